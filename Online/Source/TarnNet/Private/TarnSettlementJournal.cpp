#include "TarnSettlementJournal.h"

#include "HAL/FileManager.h"
#include "Misc/FileHelper.h"
#include "Misc/Paths.h"
#include "TarnEventLog.h"

#include <utility>

namespace
{
void AddKeysOf(const FString& Line, TSet<FString>& Recorded, TSet<FString>& Keys, TSet<FString>& Instances)
{
	FString Key, Rest;
	if (!Line.Split(TEXT("|"), &Key, &Rest, ESearchCase::CaseSensitive)) return;
	FString Instance, Tail;
	if (Rest.Split(TEXT("|"), &Instance, &Tail, ESearchCase::CaseSensitive)) Instances.Add(Instance);
	Recorded.Add(Key);
	Keys.Add(Key);
}
}

bool FTarnSettlementJournal::AgeOut(bool bRecordedToo)
{
	if (JournalLines.Num() <= 2 * MaxKeptLines) return false;
	JournalLines.RemoveAt(0, JournalLines.Num() - MaxKeptLines);
	TSet<FString> Recorded;
	JournaledMatchKeys.Empty();
	JournaledInstanceIds.Empty();
	for (const FString& Line : JournalLines) AddKeysOf(Line, Recorded, JournaledMatchKeys, JournaledInstanceIds);
	if (bRecordedToo) RecordedMatchIds = std::move(Recorded);
	return true;
}

bool FTarnSettlementJournal::Rewrite() const
{
	FString Text;
	for (const FString& Line : JournalLines) Text += Line + TEXT("\r\n");
	const FString TempPath = JournalPath + TEXT(".tmp");
	if (!FFileHelper::SaveStringToFile(Text, *TempPath, FFileHelper::EEncodingOptions::ForceUTF8WithoutBOM)) return false;
	if (IFileManager::Get().Move(*JournalPath, *TempPath, true, true)) return true;
	IFileManager::Get().Delete(*TempPath, false, false, true);
	return false;
}

void FTarnSettlementJournal::Load()
{
	JournalPath = FPaths::Combine(FPaths::ProjectSavedDir(), TEXT("TarnNet"), TEXT("Settlements.log"));
	JournalLines.Empty();
	RecordedMatchIds.Empty();
	JournaledMatchKeys.Empty();
	JournaledInstanceIds.Empty();

	TArray<FString> FileLines;
	FFileHelper::LoadFileToStringArray(FileLines, *JournalPath);
	// The reader drops one byte-order mark; a file saved with more (an editor adding its own to
	// one already there) would otherwise keep the rest in its first key, which then matches no
	// result as sent and changes on the next rewrite. The recorder takes a leading U+FEFF off the
	// keys it is sent, so no key starts with one, here either.
	for (FString& Line : FileLines)
	{
		int32 Marks = 0;
		while (Marks < Line.Len() && Line[Marks] == 0xFEFF) ++Marks;
		if (Marks > 0) Line.RightChopInline(Marks);
	}
	for (const FString& Line : FileLines)
	{
		FString Key, Rest;
		if (!Line.Split(TEXT("|"), &Key, &Rest, ESearchCase::CaseSensitive)) continue;
		JournalLines.Add(Line);
	}
	if (AgeOut()) Rewrite();
	else
		for (const FString& Line : JournalLines) AddKeysOf(Line, RecordedMatchIds, JournaledMatchKeys, JournaledInstanceIds);

	TarnLogEvent(TEXT("Session"), FString::Printf(TEXT("[%s] event=%s count=%d path=%s"), TEXT("Session"), TEXT("SettlementJournalLoaded"),
		RecordedMatchIds.Num(), *JournalPath));
}
