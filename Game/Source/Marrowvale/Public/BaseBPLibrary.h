#pragma once
// Small script helpers of the card game: card-list differences, the local habit slot, the
// project version and travel option strings.
#include "Kismet/BlueprintFunctionLibrary.h"
#include "MarrowvaleTypes.h"

class MARROWVALE_API UBaseBPLibrary : public UBlueprintFunctionLibrary
{
	UCLASS_BODY(UBaseBPLibrary, UBlueprintFunctionLibrary, Marrowvale)

public:
	// Appends to Removed what Last holds and Have does not, then to Add what Have holds and
	// Last does not, every occurrence; true when either output holds anything afterwards.
	UFUNCTION(CompareCards, FUNC_BlueprintCallable, "Have", "Last", "Add", "Removed")
	static bool CompareCards(TArray<FName> Have, TArray<FName> Last, TArray<FName>& Add, TArray<FName>& Removed);

	// "Habit", or the value of the process's "LocalHabitSlot=" option.
	UFUNCTION(GetLocalHabitSlotName, FUNC_BlueprintCallable | FUNC_BlueprintPure, "WorldContextObject")
	static FString GetLocalHabitSlotName(UObject* WorldContextObject);

	// The project settings' version, empty when none is configured.
	UFUNCTION(GetProjectVersion, FUNC_BlueprintCallable | FUNC_BlueprintPure)
	static FString GetProjectVersion();

	// "Key=Value?Key=Value" from the pairs with a key, keys cleaned of "?" and "=".
	UFUNCTION(MakeTravelOptions, FUNC_BlueprintCallable | FUNC_BlueprintPure, "TravelOptionPairs")
	static FString MakeTravelOptions(const TArray<FTravelOptionPair>& TravelOptionPairs);
};
