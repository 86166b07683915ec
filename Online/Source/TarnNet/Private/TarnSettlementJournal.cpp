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
