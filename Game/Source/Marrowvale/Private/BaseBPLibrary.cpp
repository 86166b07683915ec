/*
 * Implements script helpers that keep no state of their own: the card and travel helpers work from
 * their arguments alone, the slot name comes from the process command line and the version from
 * the loaded game configuration.
 */
#include "BaseBPLibrary.h"

#include "Misc/CommandLine.h"
#include "Misc/ConfigCacheIni.h"
#include "Misc/Parse.h"

bool UBaseBPLibrary::CompareCards(TArray<FName> Have, TArray<FName> Last, TArray<FName>& Add, TArray<FName>& Removed)
{
	// Contains ignores how often a card occurs: Have {B, B} against Last {B} reports nothing.
	for (const FName& Card : Last)
		if (!Have.Contains(Card)) Removed.Add(Card);
	for (const FName& Card : Have)
		if (!Last.Contains(Card)) Add.Add(Card);
	return Add.Num() > 0 || Removed.Num() > 0;
}

FString UBaseBPLibrary::GetLocalHabitSlotName(UObject* /*WorldContextObject*/)
{
	FString SlotName(TEXT("Habit"));
	FString FromCommandLine;
	// An unquoted value stops at a separator such as a comma, so "A,B" yields "A".
	if (FParse::Value(FCommandLine::Get(), TEXT("LocalHabitSlot="), FromCommandLine, /*bShouldStopOnSeparator=*/true)) SlotName = FromCommandLine;
	return SlotName;
}

FString UBaseBPLibrary::GetProjectVersion()
{
	FString Version;
	if (GConfig) GConfig->GetString(TEXT("/Script/EngineSettings.GeneralProjectSettings"), TEXT("ProjectVersion"), Version, GGameIni);
	return Version;
}

FString UBaseBPLibrary::MakeTravelOptions(const TArray<FTravelOptionPair>& TravelOptionPairs)
{
	FString Options;
	for (const FTravelOptionPair& Pair : TravelOptionPairs)
	{
		FString Key = Pair.Key.TrimStartAndEnd();
		if (Key.IsEmpty()) continue;
		// Only the key is cleaned, after the emptiness test: values may carry "?" as they stand.
		Key.ReplaceInline(TEXT("?"), TEXT(""), ESearchCase::CaseSensitive);
		Key.ReplaceInline(TEXT("="), TEXT(""), ESearchCase::CaseSensitive);
		const FString Formatted = FString::Printf(TEXT("%s=%s"), *Key, *Pair.Value.TrimStartAndEnd());
		// The separator goes in front of later pairs, so the result never starts with one.
		if (Options.IsEmpty()) Options = Formatted;
		else Options += TEXT("?") + Formatted;
	}
	return Options;
}
