#pragma once
// UUIListView: a recyclable scroll view that is its own data source over an array of item
// objects, binds each visible cell's entry to an item and keeps a selection with four modes.
// UUITileView lays the items out in columns of a vertical list; UUITreeView flattens root items
// and the children of expanded items into the list, each with its depth.
#include "CoreMinimal.h"
#include "Containers/Set.h"
#include "Event/VessaEventDispatch.h"
#include "Interaction/UIRecyclableScrollView.h"
#include "UObject/ScriptDelegates.h"

class UUIListEntry;

UENUM(EUIListSelectionMode, uint8, VessaGUIControls, None, Single, SingleToggle, Multi)

DECLARE_DYNAMIC_MULTICAST_DELEGATE_TwoParams(FUIListItemEvent, UObject*, Item, UUIListEntry*, Entry);
DECLARE_DYNAMIC_MULTICAST_DELEGATE_TwoParams(FUIListSelectionChangedEvent, UObject*, Item, bool, bSelected);

class UUITreeViewItem : public UInterface
{
	UINTERFACE_BODY(UUITreeViewItem, VessaGUIControls)
};

// An item object of a tree view that has children.
class IUITreeViewItem
{
	IINTERFACE_BODY(IUITreeViewItem, UUITreeViewItem)

public:
	VESSA_INTERFACE_OPERATION(GetTreeChildren, FUNC_BlueprintPure, "OutChildren")
	virtual void GetTreeChildren_Implementation(TArray<UObject*>& OutChildren) const { (void)OutChildren; }

	// The script implementation when the object's class has one, else the native one; the array
	// is left as passed in when the object has neither.
	static void Execute_GetTreeChildren(const UObject* Object, TArray<UObject*>& OutChildren);
};

class UUIListView : public UUIRecyclableScrollView, public IUIRecyclableScrollViewDataSource
{
	UCLASS_BODY(UUIListView, UUIRecyclableScrollView, VessaGUIControls)
	IMPLEMENTS_INTERFACE(IUIRecyclableScrollViewDataSource)

public:
	void Awake() override;

	// Own virtual operations, in slot order.
	virtual int32 GetItemDepth(int32 Index) const
	{
		(void)Index;
		return 0;
	}
	UFUNCTION(SetListItems, FUNC_BlueprintCallable, "InItems")
	virtual void SetListItems(const TArray<UObject*>& InItems);

	// The list's side as its own data source.
	int32 GetItemCount_Implementation() override { return Items.Num(); }
	void InitOnCreate_Implementation(UVessaUIBehaviour* Component) override;
	void SetCell_Implementation(UVessaUIBehaviour* Component, int32 Index) override;

	UFUNCTION(AddItem, FUNC_BlueprintCallable, "Item")
	void AddItem(UObject* Item);
	UFUNCTION(RemoveItem, FUNC_BlueprintCallable, "Item")
	bool RemoveItem(UObject* Item);
	UFUNCTION(GetListItems, FUNC_BlueprintCallable)
	TArray<UObject*> GetListItems() const;
	UFUNCTION(ClearListItems, FUNC_BlueprintCallable)
	void ClearListItems();
	UFUNCTION(SetItemSelection, FUNC_BlueprintCallable, "Item", "bSelected", "bClearOthers")
	void SetItemSelection(UObject* Item, bool bSelected, bool bClearOthers);
	UFUNCTION(ClearSelection, FUNC_BlueprintCallable)
	void ClearSelection();
	UFUNCTION(IsItemSelected, FUNC_BlueprintCallable, "Item")
	bool IsItemSelected(UObject* Item) const { return SelectedItems.Contains(Item); }
	UFUNCTION(GetSelectedItems, FUNC_BlueprintCallable)
	TArray<UObject*> GetSelectedItems() const;

	// An entry of this list was clicked.
	void HandleEntryClicked(UUIListEntry* Entry);
	static UUIListEntry* FindEntry(UVessaUIBehaviour* Component);

	UPROPERTY(Items, CPF_Edit)
	TArray<TObjectPtr<UObject>> Items;
	UPROPERTY(SelectionMode, CPF_Edit)
	EUIListSelectionMode SelectionMode = EUIListSelectionMode::Single;
	UPROPERTY(SelectedItems, CPF_Transient)
	TSet<TObjectPtr<UObject>> SelectedItems;
	UPROPERTY(OnEntryGenerated, CPF_BlueprintAssignable)
	FUIListItemEvent OnEntryGenerated;
	UPROPERTY(OnEntryReleased, CPF_BlueprintAssignable)
	FUIListItemEvent OnEntryReleased;
	UPROPERTY(OnItemClicked, CPF_BlueprintAssignable)
	FUIListItemEvent OnItemClicked;
	UPROPERTY(OnSelectionChanged, CPF_BlueprintAssignable)
	FUIListSelectionChangedEvent OnSelectionChanged;

protected:
	bool IsListLive() const;
	// Re-binds every entry whose selection no longer matches the list's.
	void RefreshEntries(int64 SelectionStamp, int64 ListStamp);

	int64 SelectionGeneration = 0;
};

class UUITileView : public UUIListView
{
	UCLASS_BODY(UUITileView, UUIListView, VessaGUIControls)

public:
	void Awake() override;

	UPROPERTY(NumColumns, CPF_Edit)
	int32 NumColumns = 4;
};

class UUITreeView : public UUIListView
{
	UCLASS_BODY(UUITreeView, UUIListView, VessaGUIControls)

public:
	int32 GetItemDepth(int32 Index) const override { return ItemDepths.IsValidIndex(Index) ? ItemDepths[Index] : 0; }

	UFUNCTION(SetRootItems, FUNC_BlueprintCallable, "InRootItems")
	void SetRootItems(const TArray<UObject*>& InRootItems);
	UFUNCTION(SetItemExpansion, FUNC_BlueprintCallable, "Item", "bExpanded")
	void SetItemExpansion(UObject* Item, bool bExpanded);
	UFUNCTION(ToggleItemExpansion, FUNC_BlueprintCallable, "Item")
	void ToggleItemExpansion(UObject* Item);
	UFUNCTION(IsItemExpanded, FUNC_BlueprintCallable, "Item")
	bool IsItemExpanded(UObject* Item) const { return ExpandedItems.Contains(Item); }

	UPROPERTY(RootItems, CPF_Edit)
	TArray<TObjectPtr<UObject>> RootItems;
	UPROPERTY(ExpandedItems, CPF_Transient)
	TSet<TObjectPtr<UObject>> ExpandedItems;
	UPROPERTY(ItemDepths, CPF_Transient)
	TArray<int32> ItemDepths;

private:
	void RebuildFlattened();
	void AddFlattened(UObject* Item, int32 Depth, TSet<UObject*>& Visited);
};

#include "Interaction/UIListEntry.h"
