#pragma once
// Filters that pick items out of a list by one attribute (the result keeps the input order),
// and the cell swap of two items.
#include "InventoryBaseItem.h"
#include "Kismet/BlueprintFunctionLibrary.h"

class UPDA_InventoryType;

class EBBROOKINVENTORY_API UInventoryFUClibrary : public UBlueprintFunctionLibrary
{
	UCLASS_BODY(UInventoryFUClibrary, UBlueprintFunctionLibrary, EbbrookInventory)

public:
	// The marker a use gives the stacks it consumed.
	static const TCHAR* const DestroyMarker;

	UFUNCTION(SwapItemXY, FUNC_BlueprintCallable, "Item1", "Item2")
	static void SwapItemXY(UInventoryBaseItem* Item1, UInventoryBaseItem* Item2);

	UFUNCTION(FilterItemSBYClass, FUNC_BlueprintCallable, "MapsIN", "Class")
	static TArray<UInventoryBaseItem*> FilterItemSBYClass(TArray<UInventoryBaseItem*> MapsIN, TSubclassOf<UInventoryBaseItem> Class);
	UFUNCTION(FilterItemSBYCount, FUNC_BlueprintCallable, "MapsIN", "CountRange")
	static TArray<UInventoryBaseItem*> FilterItemSBYCount(TArray<UInventoryBaseItem*> MapsIN, FIntPoint CountRange);
	UFUNCTION(FilterItemSBYDurability, FUNC_BlueprintCallable, "MapsIN", "DurabilityRange")
	static TArray<UInventoryBaseItem*> FilterItemSBYDurability(TArray<UInventoryBaseItem*> MapsIN, FIntPoint DurabilityRange);
	UFUNCTION(FilterItemSBYLevel, FUNC_BlueprintCallable, "MapsIN", "LevelRange")
	static TArray<UInventoryBaseItem*> FilterItemSBYLevel(TArray<UInventoryBaseItem*> MapsIN, FIntPoint LevelRange);
	UFUNCTION(FilterItemSBYPrice, FUNC_BlueprintCallable, "MapsIN", "PriceRange")
	static TArray<UInventoryBaseItem*> FilterItemSBYPrice(TArray<UInventoryBaseItem*> MapsIN, FIntPoint PriceRange);
	UFUNCTION(FilterItemSBYPriority, FUNC_BlueprintCallable, "MapsIN", "PriorityRange")
	static TArray<UInventoryBaseItem*> FilterItemSBYPriority(TArray<UInventoryBaseItem*> MapsIN, FIntPoint PriorityRange);
	UFUNCTION(FilterItemSBYQuality, FUNC_BlueprintCallable, "MapsIN", "QualityRange")
	static TArray<UInventoryBaseItem*> FilterItemSBYQuality(TArray<UInventoryBaseItem*> MapsIN, FIntPoint QualityRange);
	UFUNCTION(FilterItemSBYWeight, FUNC_BlueprintCallable, "MapsIN", "WeightRange")
	static TArray<UInventoryBaseItem*> FilterItemSBYWeight(TArray<UInventoryBaseItem*> MapsIN, FVector2D WeightRange);
	// With no type, the items without a type pass.
	UFUNCTION(FilterItemSBYType, FUNC_BlueprintCallable, "MapsIN", "Type")
	static TArray<UInventoryBaseItem*> FilterItemSBYType(TArray<UInventoryBaseItem*> MapsIN, UPDA_InventoryType* Type);
	// A component below 0 matches any column or row; both below 0 match nothing.
	UFUNCTION(FilterItemSBYLocation, FUNC_BlueprintCallable, "MapsIN", "Location")
	static TArray<UInventoryBaseItem*> FilterItemSBYLocation(TArray<UInventoryBaseItem*> MapsIN, FVector2D Location);
	UFUNCTION(FilterItemSBYName, FUNC_BlueprintCallable, "MapsIN", "Name", "Precise")
	static TArray<UInventoryBaseItem*> FilterItemSBYName(TArray<UInventoryBaseItem*> MapsIN, FText Name, bool Precise);
	// An item is listed once for every (entry, keyword) pair where the keyword contains the
	// entry in any letter case.
	UFUNCTION(FilterItemSBYKeyWord, FUNC_BlueprintCallable, "MapsIN", "KeyWord")
	static TArray<UInventoryBaseItem*> FilterItemSBYKeyWord(TArray<UInventoryBaseItem*> MapsIN, TArray<FString> KeyWord);
	// An item is listed once for every class of Class its RelatedItem holds.
	UFUNCTION(FilterItemSBYRelatedItem, FUNC_BlueprintCallable, "MapsIN", "Class")
	static TArray<UInventoryBaseItem*> FilterItemSBYRelatedItem(TArray<UInventoryBaseItem*> MapsIN, TArray<TSubclassOf<UInventoryBaseItem>> Class);
	UFUNCTION(FilterItemSBYDate, FUNC_BlueprintCallable, "MapsIN", "YearRange", "MounthRange", "DayRange")
	static TArray<UInventoryBaseItem*> FilterItemSBYDate(TArray<UInventoryBaseItem*> MapsIN, FVector2D YearRange, FVector2D MounthRange, FVector2D DayRange);
};
