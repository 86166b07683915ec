#pragma once
// UVessaListViewBase: the common base of the list, tile and tree views. It keeps text items,
// item objects or both, a display order of item indices, and a pool of row widgets cloned from
// the "RowTemplate" part into the "Column" part. Past a threshold only the rows the viewport
// can show (plus an overscan) exist, and scrolling moves rows to new items instead of creating
// widgets. The Y axis points up, so a vertical list places its rows at negative Y.
#include "Components/UIButton.h"
#include "Core/VessaUIControl.h"
#include "Event/VessaUIEventTypes.h"
#include "Internationalization/Text.h"
#include "Layout/VessaLayoutTypes.h"
#include "Style/VessaUIStyles.h"
#include "UObject/ScriptDelegates.h"
#include "UObject/WeakObjectPtr.h"

DECLARE_DYNAMIC_MULTICAST_DELEGATE_ThreeParams(FVessaListRowEvent, int32, ItemIndex, UVessaWidget*, Row, UObject*, Item);
DECLARE_DYNAMIC_MULTICAST_DELEGATE_OneParam(FVessaListEntriesGeneratedEvent, int32, RealizedRowCount);
DECLARE_DYNAMIC_MULTICAST_DELEGATE_OneParam(FVessaListSelectionChangedEvent, int32, SelectedIndex);

// What a pooled row was last bound to.
struct FVessaListRowState
{
	TWeakObjectPtr<UObject> Item;
	int32 ItemSetGeneration = 0;
	int32 DisplayIndex = -1;
};

class UVessaListViewBase : public UVessaUIControl
{
	UCLASS_BODY(UVessaListViewBase, UVessaUIControl, VessaGUIControls, CLASS_Abstract)

public:
	using FNativeRowEvent = TMulticastDelegate<void(int32, UVessaWidget*, UObject*)>;
	using FNativeRowsGeneratedEvent = TMulticastDelegate<void(int32)>;
	using FNativeSelectionChangedEvent = TMulticastDelegate<void(int32)>;

	UVessaListViewBase() = default;

	void ApplyStyle() override;
	void DeclareParts(TArray<FVessaPartDeclaration>& OutParts) override;
	void BuildDefaultParts() override;
	void OnPartsBound() override;

	// The list's own slots, after the control's; the views override several of them.
	virtual void SetOrientation(EVessaPanelOrientation InOrientation);
	virtual bool NavigateFromRow(int32 PoolIndex, EVessaUINavigationDirection Direction, UVessaWidget*& OutTarget);
	virtual void GetListStyle(FVessaListStyle& OutStyle) const;
	virtual void BuildVisibleItemIndices(TArray<int32>& OutIndices) const;
	virtual int32 GetItemsPerLine() const { return 1; }
	virtual void LayoutRow(UVessaWidget* Row, int32 DisplayIndex, const FVessaListStyle& InStyle);
	virtual void OnItemsReplaced(const TArray<TObjectPtr<UObject>>& PreviousItems) { (void)PreviousItems; }
	virtual int32 GetItemDepth(int32 ItemIndex) const { (void)ItemIndex; return 0; }
	virtual float GetRowIndent(int32 ItemIndex) const { (void)ItemIndex; return 0.0f; }
	virtual void PrepareRowTemplate(UVessaWidget* RowTemplate) { (void)RowTemplate; }
	virtual void OnRowCreated(UVessaWidget* Row, int32 PoolIndex) { (void)Row; (void)PoolIndex; }
	virtual void OnRowBound(UVessaWidget* Row, int32 PoolIndex, int32 ItemIndex) { (void)Row; (void)PoolIndex; (void)ItemIndex; }
	virtual int32 GetNavigationTarget(int32 DisplayIndex, EVessaUINavigationDirection Direction) const;

	// Items ---------------------------------------------------------------------------------------
	UFUNCTION(AddItem, FUNC_BlueprintCallable, "InItem")
	void AddItem(UObject* InItem);
	UFUNCTION(AddItemAt, FUNC_BlueprintCallable, "InItem", "InItemIndex")
	void AddItemAt(UObject* InItem, int32 InItemIndex);
	UFUNCTION(AddItems, FUNC_BlueprintCallable, "InItems")
	void AddItems(const TArray<UObject*>& InItems);
	UFUNCTION(AddItemsAt, FUNC_BlueprintCallable, "InItems", "InItemIndex")
	void AddItemsAt(const TArray<UObject*>& InItems, int32 InItemIndex);
	UFUNCTION(AddTextItem, FUNC_BlueprintCallable, "InItem")
	void AddTextItem(const FText& InItem);
	UFUNCTION(SetItems, FUNC_BlueprintCallable, "InItems")
	void SetItems(const TArray<FText>& InItems);
	UFUNCTION(SetItemObjects, FUNC_BlueprintCallable, "InItems")
	void SetItemObjects(const TArray<UObject*>& InItems);
	UFUNCTION(ClearListItems, FUNC_BlueprintCallable)
	void ClearListItems();
	UFUNCTION(RemoveItem, FUNC_BlueprintCallable, "InItem")
	void RemoveItem(UObject* InItem);
	UFUNCTION(RemoveItemAt, FUNC_BlueprintCallable, "InItemIndex")
	void RemoveItemAt(int32 InItemIndex);
	UFUNCTION(RemoveItems, FUNC_BlueprintCallable, "InItems")
	void RemoveItems(const TArray<UObject*>& InItems);
	UFUNCTION(GetItems, FUNC_BlueprintCallable | FUNC_BlueprintPure)
	TArray<FText> GetItems() const { return Items; }
	UFUNCTION(GetListItems, FUNC_BlueprintCallable | FUNC_BlueprintPure)
	TArray<UObject*> GetListItems() const;
	UFUNCTION(GetItemAt, FUNC_BlueprintCallable | FUNC_BlueprintPure, "InItemIndex")
	UObject* GetItemAt(int32 InItemIndex) const;
	UFUNCTION(GetNumItems, FUNC_BlueprintCallable | FUNC_BlueprintPure)
	int32 GetNumItems() const { return ItemObjects.Num() > 0 ? ItemObjects.Num() : Items.Num(); }
	UFUNCTION(GetItemCount, FUNC_BlueprintCallable | FUNC_BlueprintPure)
	int32 GetItemCount() const { return GetNumItems(); }
	UFUNCTION(GetIndexForItem, FUNC_BlueprintCallable | FUNC_BlueprintPure, "InItem")
	int32 GetIndexForItem(UObject* InItem) const;

	// Rows ----------------------------------------------------------------------------------------
	UFUNCTION(RebuildRows, FUNC_BlueprintCallable)
	void RebuildRows();
	UFUNCTION(GetRowCount, FUNC_BlueprintCallable | FUNC_BlueprintPure)
	int32 GetRowCount() const { return VisibleItemIndices.Num(); }
	UFUNCTION(GetRealizedRowCount, FUNC_BlueprintCallable | FUNC_BlueprintPure)
	int32 GetRealizedRowCount() const { return RowNodes.Num(); }
	UFUNCTION(GetRowItemIndex, FUNC_BlueprintCallable | FUNC_BlueprintPure, "InPoolIndex")
	int32 GetRowItemIndex(int32 InPoolIndex) const { return RowSourceIndices.IsValidIndex(InPoolIndex) ? RowSourceIndices[InPoolIndex] : -1; }
	UFUNCTION(GetRowWidget, FUNC_BlueprintCallable | FUNC_BlueprintPure, "InItemIndex")
	UVessaWidget* GetRowWidget(int32 InItemIndex) const;
	UFUNCTION(IsItemVisible, FUNC_BlueprintCallable | FUNC_BlueprintPure, "InItemIndex")
	bool IsItemVisible(int32 InItemIndex) const { return GetRowWidget(InItemIndex) != nullptr; }
	UFUNCTION(IsVirtualizing, FUNC_BlueprintCallable | FUNC_BlueprintPure)
	bool IsVirtualizing() const { return bVirtualizing; }
	UFUNCTION(GetRowTemplateClass, FUNC_BlueprintCallable | FUNC_BlueprintPure)
	UClass* GetRowTemplateClass() const { return RowTemplateClass; }
	UFUNCTION(SetRowTemplateClass, FUNC_BlueprintCallable, "InClass")
	void SetRowTemplateClass(UClass* InClass);
	UFUNCTION(GetVirtualizationThreshold, FUNC_BlueprintCallable | FUNC_BlueprintPure)
	int32 GetVirtualizationThreshold() const { return VirtualizationThreshold; }
	UFUNCTION(SetVirtualizationThreshold, FUNC_BlueprintCallable, "InThreshold")
	void SetVirtualizationThreshold(int32 InThreshold);
	UFUNCTION(GetVirtualizationOverscan, FUNC_BlueprintCallable | FUNC_BlueprintPure)
	int32 GetVirtualizationOverscan() const { return VirtualizationOverscan; }
	UFUNCTION(SetVirtualizationOverscan, FUNC_BlueprintCallable, "InOverscan")
	void SetVirtualizationOverscan(int32 InOverscan);
	EVessaPanelOrientation GetOrientation() const { return Orientation; }

	void UpdateVisibleRows(bool bForce);
	void BindRow(int32 PoolIndex, int32 DisplayIndex, int32 ItemIndex, const FVessaListStyle& InStyle);
	void ReleaseRow(int32 PoolIndex, bool bNotifyHover);
	void ResizeRowPool(int32 Wanted);
	int32 ComputeRealizedRowCount() const;
	float GetDisplayIndexOffset(int32 DisplayIndex) const;
	void UpdateColumnLayout(const FVessaListStyle& InStyle);
	void ApplyRowFace(int32 PoolIndex, EUISelectableSelectionState State);
	void RefreshRowColors();
	void NotifySelectionChanged();

	// The scroll position along the list axis, grown as the content moves towards its end; the
	// scroll view binding keeps it, and the rows follow through UpdateVisibleRows.
	float GetScrollOffsetAlongAxis() const { return ScrollOffset; }
	void SetScrollOffset(float InOffset);
	virtual void UpdateViewportLayout(const FVessaListStyle& InStyle) { (void)InStyle; }

	const TArray<int32>& GetSelectedIndices() const { return SelectedIndices; }
	int32 GetSelectedIndex() const { return SelectedIndex; }
	void SetSelectedIndices(const TArray<int32>& InIndices);
	const TArray<TObjectPtr<UVessaWidget>>& GetRowNodes() const { return RowNodes; }
	const TArray<int32>& GetVisibleItemIndices() const { return VisibleItemIndices; }
	int32 GetWindowStart() const { return WindowStart; }
	int32 GetRowsGeneration() const { return RowsGeneration; }
	UVessaWidget* GetColumnNode() const { return ColumnNode; }
	UVessaWidget* GetViewportNode() const { return ViewportNode; }
	UVessaWidget* GetRowTemplateNode() const { return RowTemplateNode; }

	UPROPERTY(Style, CPF_Edit | CPF_BlueprintVisible)
	FVessaListStyle Style;
	UPROPERTY(Items, CPF_Edit | CPF_BlueprintVisible)
	TArray<FText> Items;
	UPROPERTY(ItemObjects, CPF_Edit | CPF_BlueprintVisible)
	TArray<TObjectPtr<UObject>> ItemObjects;
	UPROPERTY(RowTemplateClass, CPF_Edit | CPF_BlueprintVisible)
	TObjectPtr<UClass> RowTemplateClass;
	UPROPERTY(VirtualizationThreshold, CPF_Edit | CPF_BlueprintVisible)
	int32 VirtualizationThreshold = 200;
	UPROPERTY(VirtualizationOverscan, CPF_Edit | CPF_BlueprintVisible)
	int32 VirtualizationOverscan = 2;
	UPROPERTY(Orientation, CPF_Edit | CPF_BlueprintVisible)
	EVessaPanelOrientation Orientation = EVessaPanelOrientation::Vertical;
	UPROPERTY(bAlternatingRowColors, CPF_Edit | CPF_BlueprintVisible)
	bool bAlternatingRowColors = false;

	UPROPERTY(OnRowInitialized, CPF_BlueprintAssignable)
	FVessaListRowEvent OnRowInitialized;
	UPROPERTY(OnRowGenerated, CPF_BlueprintAssignable)
	FVessaListRowEvent OnRowGenerated;
	UPROPERTY(OnRowReleased, CPF_BlueprintAssignable)
	FVessaListRowEvent OnRowReleased;
	UPROPERTY(OnRowsGenerated, CPF_BlueprintAssignable)
	FVessaListEntriesGeneratedEvent OnRowsGenerated;
	UPROPERTY(OnItemScrolledIntoView, CPF_BlueprintAssignable)
	FVessaListRowEvent OnItemScrolledIntoView;
	UPROPERTY(OnSelectionChanged, CPF_BlueprintAssignable)
	FVessaListSelectionChangedEvent OnSelectionChanged;
	FNativeRowEvent OnRowInitializedNative;
	FNativeRowEvent OnRowGeneratedNative;
	FNativeRowEvent OnRowReleasedNative;
	FNativeRowsGeneratedEvent OnRowsGeneratedNative;
	FNativeRowEvent OnItemScrolledIntoViewNative;
	FNativeSelectionChangedEvent OnSelectionChangedNative;

protected:
	UVessaWidget* CreateRow(int32 PoolIndex);
	void ApplyRowColors(UVessaWidget* Row, int32 DisplayIndex, int32 ItemIndex, const FVessaListStyle& InStyle);
	void NormalizeSelection();
	void HandleListDimensionsChanged(bool bWidthChanged, bool bHeightChanged);
	void InsertItemObjects(const TArray<UObject*>& InItems, int32 InItemIndex);
	void LockRefresh() { ++RefreshLockCount; }
	void UnlockRefresh();
	void BroadcastRowEvent(FNativeRowEvent& Native, FVessaListRowEvent& Script, int32 ItemIndex, UVessaWidget* Row, UObject* Item);
	bool RowIsUnchanged(int32 PoolIndex, int32 ItemIndex, UObject* ItemObject) const;

	UPROPERTY(ViewportNode, CPF_Transient)
	TObjectPtr<UVessaWidget> ViewportNode;
	UPROPERTY(ColumnNode, CPF_Transient)
	TObjectPtr<UVessaWidget> ColumnNode;
	UPROPERTY(RowTemplateNode, CPF_Transient)
	TObjectPtr<UVessaWidget> RowTemplateNode;
	UPROPERTY(RowNodes, CPF_Transient)
	TArray<TObjectPtr<UVessaWidget>> RowNodes;
	UPROPERTY(PoolRowTemplateClass, CPF_Transient)
	TObjectPtr<UClass> PoolRowTemplateClass;
	TArray<int32> RowSourceIndices;
	TArray<int32> VisibleItemIndices;
	TArray<FVessaListRowState> RowStates;
	bool bVirtualizing = false;
	int32 WindowStart = 0;

	TArray<int32> SelectedIndices;
	int32 SelectedIndex = -1;
	bool bSelectionChangedByNormalize = false;

	int32 ItemSetGeneration = 0;
	int32 RowsGeneration = 0;
	int32 RefreshLockCount = 0;
	bool bRebuildPending = false;
	bool bSelectionNoticePending = false;
	TSet<int32> ReportedVisibleItems;
	TSet<int32> HoveredRows;
	int32 FocusMemoryPoolIndex = -1;
	int32 FocusMemoryItemIndex = -1;
	TWeakObjectPtr<UObject> FocusMemoryItem;
	float ScrollOffset = 0.0f;
};

// The button of every row: it knows its list and its place in the pool.
class UVessaListRowButton : public UUIButton
{
	UCLASS_BODY(UVessaListRowButton, UUIButton, VessaGUIControls)

public:
	UVessaListRowButton() = default;

	UPROPERTY(OwningList, CPF_Transient)
	TObjectPtr<UVessaListViewBase> OwningList;
	UPROPERTY(PoolIndex, CPF_Transient)
	int32 PoolIndex = -1;
};
