#include "TarnSettlementJournal.h"

#include "Misc/FileHelper.h"
#include "Misc/Paths.h"
#include "TarnEventLog.h"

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
		FString Instance, Tail;
		if (Rest.Split(TEXT("|"), &Instance, &Tail, ESearchCase::CaseSensitive)) JournaledInstanceIds.Add(Instance);
		RecordedMatchIds.Add(Key);
		JournaledMatchKeys.Add(Key);
		JournalLines.Add(Line);
	}

	TarnLogEvent(TEXT("Session"), FString::Printf(TEXT("[%s] event=%s count=%d path=%s"), TEXT("Session"), TEXT("SettlementJournalLoaded"),
		RecordedMatchIds.Num(), *JournalPath));
}
