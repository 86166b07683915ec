#pragma once
// A grid inventory on an actor: a list of item stacks placed on the cells of an X by Y grid,
// numbered row by row from the item count. Operations report through their results and
// never log.
#include "Components/ActorComponent.h"
#include "InventoryBaseItem.h"
#include "InventoryTypes.h"
#include "UObject/WildcardValue.h"

class EBBROOKINVENTORY_API UCP_Inventory : public UActorComponent
{
	UCLASS_BODY(UCP_Inventory, UActorComponent, EbbrookInventory)

public:
	UCP_Inventory();
	~UCP_Inventory() override = default;

	UPROPERTY(OnInventoryDataRefresh, CPF_BlueprintAssignable)
	FComponentDelegaet OnInventoryDataRefresh;
	UPROPERTY(OnInventoryDataSort, CPF_BlueprintAssignable)
	FComponentDelegaetSort OnInventoryDataSort;
	UPROPERTY(ItemDatas, CPF_Edit | CPF_EditConst | CPF_DisableEditOnInstance | EbbrookInventoryFields::ScriptReadOnly)
	TArray<UInventoryBaseItem*> ItemDatas;
	// X the number of columns (below 1: one endless row), Y the number of rows (below 1: no limit).
	UPROPERTY(InventorySize, EbbrookInventoryFields::DefaultsReadWrite)
	FIntPoint InventorySize = FIntPoint(0, 0);
	UPROPERTY(IsEnablePage, EbbrookInventoryFields::DefaultsReadWrite)
	bool IsEnablePage = false;
	// Storage for scripts; no native operation reads or writes it.
	UPROPERTY(SaveData, EbbrookInventoryFields::ScriptReadOnly)
	FInventorySaveData SaveData;

	// Placement and simple operations ---------------------------------------------------------------
	// The cell the next item would take; false (LocationOut untouched) when the grid is full.
	// PageOut is always written.
	UFUNCTION(CanPutItem, FUNC_BlueprintCallable, "LocationOut", "PageOut")
	bool CanPutItem(FIntPoint& LocationOut, int32& PageOut);
	UFUNCTION(GetItemDatas, FUNC_BlueprintCallable)
	TArray<UInventoryBaseItem*> GetItemDatas();
	// Empties the list; the items are neither destroyed nor told.
	UFUNCTION(ClearInventoryData, FUNC_BlueprintCallable)
	void ClearInventoryData();
	UFUNCTION(RefreshInventoryDataByFuc, FUNC_BlueprintCallable)
	void RefreshInventoryDataByFuc();
	// Lays the items out again in list order; items that no longer fit leave the list.
	UFUNCTION(ResetItemXY, FUNC_BlueprintCallable)
	void ResetItemXY();
	// Writes one field of the item's data when Variable has that field's type, then reports the
	// item changed either way.
	UFUNCTION(SetItemValue, FUNC_BlueprintCallable, "InItem", "Param", "Variable")
	void SetItemValue(UInventoryBaseItem* InItem, EItemSaveSingleEnum Param, const FWildcardValue& Variable);
	UFUNCTION(BuildInventorySaveData, FUNC_BlueprintCallable)
	FInventorySaveData BuildInventorySaveData();
	// Replaces the list by new items made from the save, each where it was saved.
	UFUNCTION(LoadInventorySaveData, FUNC_BlueprintCallable, "InSaveData")
	void LoadInventorySaveData(FInventorySaveData InSaveData);

	// Giving, merging and removing ------------------------------------------------------------------
	// Gives Count units of InClass, onto existing stacks first when UseStack is set; returns the
	// stack that took the last units, or none, with the units that found no place in Residue.
	UFUNCTION(GiveItemByClass, FUNC_BlueprintCallable, "Residue", "InClass", "Count", "UseStack")
	UInventoryBaseItem* GiveItemByClass(int32& Residue, TSubclassOf<UInventoryBaseItem> InClass, int32 Count, bool UseStack);
	// Gives Count units per entry (or, with Count below 1, the entry's AllCount), stacking.
	UFUNCTION(GiveItemByClassBatch, FUNC_BlueprintCallable, "InClass", "AllCount", "Count")
	bool GiveItemByClassBatch(TArray<TSubclassOf<UInventoryBaseItem>> InClass, TArray<int32> AllCount, int32 Count);
	UFUNCTION(MergeItemSBYClass, FUNC_BlueprintCallable, "Class")
	void MergeItemSBYClass(TSubclassOf<UInventoryBaseItem> Class);
	UFUNCTION(RemoveItemByClass, FUNC_BlueprintCallable, "InClass")
	void RemoveItemByClass(TSubclassOf<UInventoryBaseItem> InClass);
	UFUNCTION(RemoveItemByItem, FUNC_BlueprintCallable, "InItem")
	void RemoveItemByItem(UInventoryBaseItem* InItem);

	// Using ---------------------------------------------------------------------------------------
	UFUNCTION(UseItem, FUNC_BlueprintCallable, "ResidueNeed", "InItem", "Count", "UseOther")
	bool UseItem(int32& ResidueNeed, UInventoryBaseItem* InItem, int32 Count, bool UseOther);
	UFUNCTION(UseItemByClass, FUNC_BlueprintCallable, "ResidueNeed", "InClass", "Count")
	bool UseItemByClass(int32& ResidueNeed, TSubclassOf<UInventoryBaseItem> InClass, int32 Count);

	// Sorting: the items of MapSin take cells 0, 1, 2, ... in the order of one attribute ----------
	UFUNCTION(SortItemXYByCount, FUNC_BlueprintCallable, "MapSin", "Reverse")
	void SortItemXYByCount(TArray<UInventoryBaseItem*> MapSin, bool Reverse);
	UFUNCTION(SortItemXYByDurability, FUNC_BlueprintCallable, "MapSin", "Reverse")
	void SortItemXYByDurability(TArray<UInventoryBaseItem*> MapSin, bool Reverse);
	UFUNCTION(SortItemXYByInput, FUNC_BlueprintCallable, "MapSin", "Reverse")
	void SortItemXYByInput(TArray<UInventoryBaseItem*> MapSin, bool Reverse);
	UFUNCTION(SortItemXYByLevel, FUNC_BlueprintCallable, "MapSin", "Reverse")
	void SortItemXYByLevel(TArray<UInventoryBaseItem*> MapSin, bool Reverse);
	UFUNCTION(SortItemXYByPrice, FUNC_BlueprintCallable, "MapSin", "Reverse")
	void SortItemXYByPrice(TArray<UInventoryBaseItem*> MapSin, bool Reverse);
	UFUNCTION(SortItemXYByPriority, FUNC_BlueprintCallable, "MapSin", "Reverse")
	void SortItemXYByPriority(TArray<UInventoryBaseItem*> MapSin, bool Reverse);
	UFUNCTION(SortItemXYByQuality, FUNC_BlueprintCallable, "MapSin", "Reverse")
	void SortItemXYByQuality(TArray<UInventoryBaseItem*> MapSin, bool Reverse);
	UFUNCTION(SortItemXYByWeight, FUNC_BlueprintCallable, "MapSin", "Reverse")
	void SortItemXYByWeight(TArray<UInventoryBaseItem*> MapSin, bool Reverse);

	// The placement rule for the N-th item: its cell and page, and whether it fits.
	bool PlaceItemAt(int32 N, FIntPoint& OutCell, int32& OutPage) const;

private:
	UInventoryBaseItem* AddNewStack(UClass* InClass, int32 Count);
	// Takes the need from the stacks in order, marking the ones used up; the stack used in part
	// is told through PartlyUsed. Returns what remains of the need.
	int64 WalkStacks(const TArray<UInventoryBaseItem*>& Stacks, int64 Need, TArray<UInventoryBaseItem*>& Marked,
		void (*PartlyUsed)(UInventoryBaseItem*));
	static void UnmarkStacks(const TArray<UInventoryBaseItem*>& Marked);
	void DestroyMarkedStacks(UInventoryBaseItem* UsedItem);
	TArray<UInventoryBaseItem*> StacksOfExactClass(const UClass* InClass) const;
	template <typename KeyGreaterOrEqual>
	void SortByKey(const TArray<UInventoryBaseItem*>& MapSin, bool Reverse, KeyGreaterOrEqual GreaterOrEqual);
	// Makes the list the items of Order that fit, in order, each at its new cell.
	void LayOut(const TArray<UInventoryBaseItem*>& Order);
	// Gives the items of Order their cells as LayOut does, leaving the list as it was.
	void PlaceInOrder(const TArray<UInventoryBaseItem*>& Order);
};
