#pragma once
// UVessaTreeView: the list base showing its items as a hierarchy. Every item has a depth; a
// collapsed item hides the deeper items that follow it, and each row carries a twisty that
// expands or collapses its item. The items can also come from root objects and their children
// (a callback or the items' own tree interface), flattened depth first. A tree is always
// vertical.
#include "Containers/Set.h"
#include "Lists/VessaListViewBase.h"

DECLARE_DYNAMIC_MULTICAST_DELEGATE_TwoParams(FVessaTreeExpansionChangedEvent, int32, ItemIndex, bool, bExpanded);
DECLARE_DYNAMIC_DELEGATE_TwoParams(FVessaTreeGetItemChildren, UObject*, Item, TArray<UObject*>&, OutChildren);

class UVessaTreeView : public UVessaListViewBase
{
	UCLASS_BODY(UVessaTreeView, UVessaListViewBase, VessaGUIControls)

public:
	using FNativeExpansionChangedEvent = TMulticastDelegate<void(int32, bool)>;

	UVessaTreeView() = default;

	void DeclareParts(TArray<FVessaPartDeclaration>& OutParts) override;
	void SetOrientation(EVessaPanelOrientation InOrientation) override;
	// Left collapses an open item or climbs to its parent; Right opens a closed item or steps
	// into its first child. Where neither applies, focus stays on the item's own row.
	bool NavigateFromRow(int32 PoolIndex, EVessaUINavigationDirection Direction, TScriptInterface<IVessaNavigationInterface>& OutResult) override;
	void GetListStyle(FVessaListStyle& OutStyle) const override;
	void BuildVisibleItemIndices(TArray<int32>& OutIndices) const override;
	void OnItemsReplaced(const TArray<TObjectPtr<UObject>>& PreviousItems) override;
	int32 GetItemDepth(int32 ItemIndex) const override;
	float GetRowContentIndent(int32 ItemIndex) const override;
	void PrepareRowTemplate(UVessaWidget* RowTemplate) override;
	void OnRowCreated(UVessaWidget* Row, int32 PoolIndex) override;
	void OnRowBound(UVessaWidget* Row, int32 PoolIndex, int32 ItemIndex) override;

	// The tree style in effect: the sheet's, the sheet's under the inline overrides, or the inline one.
	void GetTreeStyle(FVessaTreeViewStyle& OutStyle) const;

	UFUNCTION(SetRootItems, FUNC_BlueprintCallable, "InRootItems")
	void SetRootItems(const TArray<UObject*>& InRootItems);
	// Flattens RootItems again. A children query that refreshes or replaces the items meanwhile
	// ends this refresh without a change.
	UFUNCTION(RefreshTree, FUNC_BlueprintCallable)
	void RefreshTree();
	UFUNCTION(SetItemsWithDepths, FUNC_BlueprintCallable, "InItems", "InDepths")
	void SetItemsWithDepths(const TArray<FText>& InItems, const TArray<int32>& InDepths);
	UFUNCTION(SetItemDepths, FUNC_BlueprintCallable, "InDepths")
	void SetItemDepths(const TArray<int32>& InDepths);
	UFUNCTION(GetItemDepths, FUNC_BlueprintCallable | FUNC_BlueprintPure)
	TArray<int32> GetItemDepths() const { return ItemDepths; }
	UFUNCTION(SetItemExpanded, FUNC_BlueprintCallable, "InItemIndex", "bInExpanded")
	void SetItemExpanded(int32 InItemIndex, bool bInExpanded);
	UFUNCTION(SetItemExpansion, FUNC_BlueprintCallable, "InItemIndex", "bInExpanded")
	void SetItemExpansion(int32 InItemIndex, bool bInExpanded) { SetItemExpanded(InItemIndex, bInExpanded); }
	UFUNCTION(ToggleItemExpansion, FUNC_BlueprintCallable, "InItemIndex")
	void ToggleItemExpansion(int32 InItemIndex);
	// True also for leaves and for indices without an item.
	UFUNCTION(IsItemExpanded, FUNC_BlueprintCallable | FUNC_BlueprintPure, "InItemIndex")
	bool IsItemExpanded(int32 InItemIndex) const { return !CollapsedItems.Contains(InItemIndex); }
	// The next item is deeper.
	UFUNCTION(ItemHasChildren, FUNC_BlueprintCallable | FUNC_BlueprintPure, "InItemIndex")
	bool ItemHasChildren(int32 InItemIndex) const;
	UFUNCTION(CollapseAll, FUNC_BlueprintCallable)
	void CollapseAll();
	UFUNCTION(ExpandAll, FUNC_BlueprintCallable)
	void ExpandAll();
	// Raises no expansion event.
	UFUNCTION(SetCollapsedItems, FUNC_BlueprintCallable, "InCollapsed")
	void SetCollapsedItems(const TSet<int32>& InCollapsed);
	UFUNCTION(GetCollapsedItems, FUNC_BlueprintCallable | FUNC_BlueprintPure)
	TSet<int32> GetCollapsedItems() const { return CollapsedItems; }
	// The indent of the item's level alone; bound rows start their content past the twisty too.
	UFUNCTION(GetRowIndent, FUNC_BlueprintCallable | FUNC_BlueprintPure, "InItemIndex")
	float GetRowIndent(int32 InItemIndex) const;
	UFUNCTION(GetStyle, FUNC_BlueprintCallable | FUNC_BlueprintPure)
	FVessaTreeViewStyle GetStyle() const { return Style; }
	UFUNCTION(SetStyle, FUNC_BlueprintCallable, "InStyle")
	void SetStyle(const FVessaTreeViewStyle& InStyle);

	UVessaWidget* GetTwistyTemplateNode() const { return TwistyTemplateNode; }
	UVessaWidget* GetTwistyGlyphTemplateNode() const { return TwistyGlyphTemplateNode; }
	const TSet<TObjectPtr<UObject>>& GetCollapsedItemObjects() const { return CollapsedItemObjects; }

	UPROPERTY(Style, CPF_Edit | CPF_BlueprintVisible)
	FVessaTreeViewStyle Style;
	UPROPERTY(ItemDepths, CPF_Edit | CPF_BlueprintVisible)
	TArray<int32> ItemDepths;
	UPROPERTY(CollapsedItems, CPF_Edit | CPF_BlueprintVisible)
	TSet<int32> CollapsedItems;
	UPROPERTY(CollapsedItemObjects, CPF_Transient)
	TSet<TObjectPtr<UObject>> CollapsedItemObjects;
	UPROPERTY(OnItemExpansionChanged, CPF_BlueprintAssignable)
	FVessaTreeExpansionChangedEvent OnItemExpansionChanged;
	FNativeExpansionChangedEvent OnItemExpansionChangedNative;
	UPROPERTY(RootItems, CPF_Edit | CPF_BlueprintVisible)
	TArray<TObjectPtr<UObject>> RootItems;
	UPROPERTY(OnGetItemChildren, CPF_BlueprintVisible)
	FVessaTreeGetItemChildren OnGetItemChildren;

protected:
	UPROPERTY(TwistyTemplateNode, CPF_Transient)
	TObjectPtr<UVessaWidget> TwistyTemplateNode;
	UPROPERTY(TwistyGlyphTemplateNode, CPF_Transient)
	TObjectPtr<UVessaWidget> TwistyGlyphTemplateNode;

private:
	// The nearest earlier item with a smaller depth, -1 for a root or an index without an item.
	int32 FindParentItem(int32 InItemIndex) const;
	void BroadcastExpansion(int32 ItemIndex, bool bExpanded);
	// Adds the item and its descendants depth first; false when a refresh or an item
	// replacement ran meanwhile, or the tree went away.
	bool VisitTreeItem(UObject* Item, int32 Depth, int32 Generation, TSet<UObject*>& Visited, TArray<UObject*>& OutItems, TArray<int32>& OutDepths);

	int32 RefreshGeneration = 0;
};
