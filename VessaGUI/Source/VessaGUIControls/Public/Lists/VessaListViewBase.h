/*
 * Turns a set of items into a small number of row widgets and keeps selection, focus, scrolling
 * and dragging consistent while those widgets change items. Data runs from the item arrays through
 * BuildVisibleItemIndices into the display order, and from there through BindRow into the row
 * pool. Input runs the other way: row components report their pool index, and the list works out
 * the item behind it. Derived views change the order, the layout and the navigation by overriding
 * the virtual slots, while the pool and the selection stay here. Refreshes can be held back by a
 * counted lock, with pending flags that remember what was asked for meanwhile.
 */
#pragma once
// UVessaListViewBase: the common base of the list, tile and tree views. It keeps text items,
// item objects or both, a display order of item indices, and a pool of row widgets cloned from
// the "RowTemplate" part into the "Column" part. Past a threshold only the rows the viewport
// can show (plus an overscan) exist, and scrolling moves rows to new items instead of creating
// widgets. The Y axis points up, so a vertical list places its rows at negative Y.
#include "Components/UIButton.h"
#include "Controls/VessaScrollBar.h"
#include "Core/VessaUIControl.h"
#include "Event/VessaDragDropOperation.h"
#include "Event/VessaNavigationInterface.h"
#include "Event/VessaUIEventTypes.h"
// Both kinds of list select by the same modes, declared with the interaction list.
#include "Interaction/UIListView.h"
#include "Internationalization/Text.h"
#include "Layout/VessaLayoutTypes.h"
#include "Style/VessaUIStyles.h"
#include "Templates/SubclassOf.h"
#include "UObject/ScriptDelegates.h"
#include "UObject/ScriptInterface.h"
#include "UObject/WeakObjectPtr.h"
#include "UserWidget/VessaUserWidget.h"

// Pointers to these need no more than the name. The scroll view's own header is included at the
// very end, after the classes here are complete.
class UUIScrollView;
class UVessaKeyEventData;
class UVessaPointerEventData;

// The drop zone travels with the accept-drop event, so a handler can tell inserting beside an item
// from dropping onto it. The finger setting below decides whether a finger drag on a row scrolls
// the list or picks the row up.
UENUM(EVessaItemDropZone, uint8, VessaGUIControls, AboveItem = 0, OntoItem = 1, BelowItem = 2)
UENUM(EVessaListFingerDrag, uint8, VessaGUIControls, ScrollList = 0, PickUpRow = 1)

DECLARE_DYNAMIC_MULTICAST_DELEGATE_ThreeParams(FVessaListRowEvent, int32, ItemIndex, UVessaWidget*, Row, UObject*, Item);
DECLARE_DYNAMIC_MULTICAST_DELEGATE_OneParam(FVessaListEntriesGeneratedEvent, int32, RealizedRowCount);
// The payload is one index even in a list with several selected items; handlers that need them all
// read GetSelectedIndices.
DECLARE_DYNAMIC_MULTICAST_DELEGATE_OneParam(FVessaListSelectionChangedEvent, int32, SelectedIndex);
DECLARE_DYNAMIC_MULTICAST_DELEGATE_TwoParams(FVessaListItemEvent, int32, ItemIndex, UObject*, Item);
DECLARE_DYNAMIC_MULTICAST_DELEGATE_ThreeParams(FVessaListItemHoverEvent, int32, ItemIndex, UObject*, Item, bool, bIsHovered);
// Shared by the scroll and the touch events, so each handler gets the offset and the view fraction
// without asking the list.
DECLARE_DYNAMIC_MULTICAST_DELEGATE_TwoParams(FVessaListScrolledEvent, float, CurrentOffset, float, ViewFraction);
DECLARE_DYNAMIC_MULTICAST_DELEGATE_ThreeParams(FVessaListItemDragEvent, int32, ItemIndex, UObject*, Item, UVessaDragDropOperation*, Operation);
DECLARE_DYNAMIC_MULTICAST_DELEGATE_FourParams(FVessaListItemDropEvent, int32, ItemIndex, UObject*, Item, UVessaDragDropOperation*, Operation, EVessaItemDropZone, DropZone);
DECLARE_DYNAMIC_MULTICAST_DELEGATE_OneParam(FVessaListDraggingStateEvent, bool, bIsDragging);
// A query with a return value, hence a single-bound delegate: binding a second function replaces
// the first.
DECLARE_DYNAMIC_DELEGATE_RetVal_TwoParams(bool, FVessaListItemSelectableQuery, int32, ItemIndex, UObject*, Item);

// What a pooled row was last bound to.
struct FVessaListRowState
{
	// Weak, so a pooled row does not keep a removed item alive, and a destroyed item reads as null
	// here.
	TWeakObjectPtr<UObject> Item;
	// Counterpart of the list's counter of the same name. It lets a row bound under an earlier
	// item set be told from a current one even when its index is the same, which matters for text
	// items, as they have no object to compare.
	int32 ItemSetGeneration = 0;
	// -1 until the row has been given a place in the display order.
	int32 DisplayIndex = -1;
};

// Three index spaces are in use and must not be mixed. An item index points into the item arrays,
// a display index into VisibleItemIndices, and a pool index into RowNodes. If VisibleItemIndices
// is {4, 7, 9}, display index 1 means item 7, and the widget showing it may have yet another pool
// index. In all three, -1 stands for none.
class UVessaListViewBase : public UVessaUIControl
{
	// Abstract, so only derived views can be created.
	UCLASS_BODY(UVessaListViewBase, UVessaUIControl, VessaGUIControls, CLASS_Abstract)

public:
	using FNativeRowEvent = TMulticastDelegate<void(int32, UVessaWidget*, UObject*)>;
	using FNativeRowsGeneratedEvent = TMulticastDelegate<void(int32)>;
	using FNativeSelectionChangedEvent = TMulticastDelegate<void(int32)>;
	using FNativeItemEvent = TMulticastDelegate<void(int32, UObject*)>;
	using FNativeItemHoverEvent = TMulticastDelegate<void(int32, UObject*, bool)>;
	using FNativeScrolledEvent = TMulticastDelegate<void(float, float)>;
	using FNativeItemDragEvent = TMulticastDelegate<void(int32, UObject*, UVessaDragDropOperation*)>;
	using FNativeItemDropEvent = TMulticastDelegate<void(int32, UObject*, UVessaDragDropOperation*, EVessaItemDropZone)>;
	using FNativeDraggingStateEvent = TMulticastDelegate<void(bool)>;

	// Tab focus that arrives at the list goes to one of its rows.
	UVessaListViewBase();

	void ApplyStyle_Implementation() override;
	void DeclareParts(TArray<FVessaPartDeclaration>& OutParts) override;
	void BuildDefaultParts() override;
	void OnPartsBound() override;
	void PopulateParts() override;

	// The list's own slots, after the control's; the views override several of them.
	UFUNCTION(SetOrientation, FUNC_BlueprintCallable, "InOrientation")
	virtual void SetOrientation(EVessaPanelOrientation InOrientation);
	// The row is named by its pool index, because that is the place a row button stores about
	// itself.
	virtual bool NavigateFromRow(int32 PoolIndex, EVessaUINavigationDirection Direction, TScriptInterface<IVessaNavigationInterface>& OutResult);
	// A view with an inline style of its own overrides this, as UVessaListView does. Code in the
	// list should ask here and not read a style field, which the base does not have.
	virtual void GetListStyle(FVessaListStyle& OutStyle) const;
	// Decides both which items get a place and in what order. An override may leave items out: 10
	// items with 3 left out give 7 display places, and GetRowCount then says 7 while GetNumItems
	// still says 10.
	virtual void BuildVisibleItemIndices(TArray<int32>& OutIndices) const;
	// The base puts one item on a line. For a view that overrides it with 4, 10 items take 3
	// lines, the last holding 2.
	virtual int32 GetItemsPerLine() const { return 1; }
	// Takes the display index because a row's place depends on the order shown, not on where its
	// item sits in the arrays or which pooled widget it is.
	virtual void LayoutRow(UVessaWidget* Row, int32 DisplayIndex, const FVessaListStyle& InStyle);
	// Hands over the items as they were before, so that a view which keeps state per item can
	// carry it across. The base has no such state and does nothing.
	virtual void OnItemsReplaced(const TArray<TObjectPtr<UObject>>& PreviousItems) { (void)PreviousItems; }
	// 0 is the top level, which is right for each item of a flat list; a view with nested items
	// overrides it.
	virtual int32 GetItemDepth(int32 ItemIndex) const { (void)ItemIndex; return 0; }
	// How far a bound row's content and label start from the row's leading edge, before the inset.
	virtual float GetRowContentIndent(int32 ItemIndex) const { (void)ItemIndex; return 0.0f; }
	// This hook and the next two differ in how often they matter for a widget. The template is
	// what rows are cloned from, a created row is one widget, and a bound row is that widget with
	// an item on it. Anything that depends on the item belongs in OnRowBound, since the same
	// widget is given to other items later.
	virtual void PrepareRowTemplate(UVessaWidget* RowTemplate) { (void)RowTemplate; }
	virtual void OnRowCreated(UVessaWidget* Row, int32 PoolIndex) { (void)Row; (void)PoolIndex; }
	virtual void OnRowBound(UVessaWidget* Row, int32 PoolIndex, int32 ItemIndex) { (void)Row; (void)PoolIndex; (void)ItemIndex; }
	// Works in display indices, so a view can step by its own geometry without knowing which
	// widgets exist at the moment.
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
	// Returns a copy of the texts, so editing the result leaves the list unchanged. The objects
	// are not part of it; GetListItems gives those.
	UFUNCTION(GetItems, FUNC_BlueprintCallable | FUNC_BlueprintPure)
	TArray<FText> GetItems() const { return Items; }
	// Builds a new array of plain pointers on each call; keep the result instead of calling this
	// inside a loop.
	UFUNCTION(GetListItems, FUNC_BlueprintCallable | FUNC_BlueprintPure)
	TArray<UObject*> GetListItems() const;
	UFUNCTION(GetItemAt, FUNC_BlueprintCallable | FUNC_BlueprintPure, "InItemIndex")
	UObject* GetItemAt(int32 InItemIndex) const;
	// Objects take precedence over texts: 3 objects and 5 texts count as 3 items, and the texts
	// count only when there are no objects at all.
	UFUNCTION(GetNumItems, FUNC_BlueprintCallable | FUNC_BlueprintPure)
	int32 GetNumItems() const { return ItemObjects.Num() > 0 ? ItemObjects.Num() : Items.Num(); }
	// The same number under a second name. It counts items, not rows, so items left out of the
	// display order are included.
	UFUNCTION(GetItemCount, FUNC_BlueprintCallable | FUNC_BlueprintPure)
	int32 GetItemCount() const { return GetNumItems(); }
	UFUNCTION(GetIndexForItem, FUNC_BlueprintCallable | FUNC_BlueprintPure, "InItem")
	int32 GetIndexForItem(UObject* InItem) const;

	// Rows ----------------------------------------------------------------------------------------
	UFUNCTION(RebuildRows, FUNC_BlueprintCallable)
	void RebuildRows();
	// Counts places in the display order, not widgets. A virtualized list may report 1000 here and
	// 15 from GetRealizedRowCount.
	UFUNCTION(GetRowCount, FUNC_BlueprintCallable | FUNC_BlueprintPure)
	int32 GetRowCount() const { return VisibleItemIndices.Num(); }
	// The size of the pool, and so the upper bound for pool indices.
	UFUNCTION(GetRealizedRowCount, FUNC_BlueprintCallable | FUNC_BlueprintPure)
	int32 GetRealizedRowCount() const { return RowNodes.Num(); }
	// Translates a pool index into an item index. An index outside the pool gives -1 and no error,
	// so callers holding a stale pool index have to test for that.
	UFUNCTION(GetRowItemIndex, FUNC_BlueprintCallable | FUNC_BlueprintPure, "InPoolIndex")
	int32 GetRowItemIndex(int32 InPoolIndex) const { return RowSourceIndices.IsValidIndex(InPoolIndex) ? RowSourceIndices[InPoolIndex] : -1; }
	// Null while the item has no widget, which in a virtualized list is the normal state of most
	// items. Don't keep the pointer: after scrolling the same widget can show another item.
	UFUNCTION(GetRowWidget, FUNC_BlueprintCallable | FUNC_BlueprintPure, "InItemIndex")
	UVessaWidget* GetRowWidget(int32 InItemIndex) const;
	// Visible here means that a row widget exists. Overscan rows count too, so the answer can be
	// true for an item just outside the viewport.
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
	// Together with the overscan this decides how many widgets exist, so a change can alter the
	// pool and make earlier pool indices meaningless.
	UFUNCTION(SetVirtualizationThreshold, FUNC_BlueprintCallable, "InThreshold")
	void SetVirtualizationThreshold(int32 InThreshold);
	UFUNCTION(GetVirtualizationOverscan, FUNC_BlueprintCallable | FUNC_BlueprintPure)
	int32 GetVirtualizationOverscan() const { return VirtualizationOverscan; }
	UFUNCTION(SetVirtualizationOverscan, FUNC_BlueprintCallable, "InOverscan")
	void SetVirtualizationOverscan(int32 InOverscan);
	UFUNCTION(GetOrientation, FUNC_BlueprintCallable | FUNC_BlueprintPure)
	EVessaPanelOrientation GetOrientation() const { return Orientation; }

	// The item bound to a pooled row, -1 outside the pool: what the views ask of a row.
	int32 GetRowSourceIndex(int32 InPoolIndex) const { return GetRowItemIndex(InPoolIndex); }
	// The inset a row's content and label get on both sides of the list's cross axis.
	static FMargin GetDefaultContentPadding() { return FMargin(10.0f, 0.0f, 10.0f, 0.0f); }
	// The cross axis of the list: the paddings at its two ends and the viewport's length on it.
	float GetLeadingCrossPadding(const FVessaListStyle& InStyle) const;
	float GetTrailingCrossPadding(const FVessaListStyle& InStyle) const;
	float GetViewportCrossLength() const;
	// The viewport's length along (or across) the list's axis, read through the anchors from the
	// list's own size (see the definition).
	float GetViewportLength(bool bAlongAxis) const;

	// The step that follows scrolling: it works on the window of rows and not on the item arrays,
	// so a change of the items themselves needs RebuildRows.
	void UpdateVisibleRows(bool bForce);
	// Gets the pool, display and item index together, since none of them can be derived from the
	// others while rows are being moved. The style is passed in so that a pass over many rows
	// works with one resolved style.
	void BindRow(int32 PoolIndex, int32 DisplayIndex, int32 ItemIndex, const FVessaListStyle& InStyle);
	void ReleaseRow(int32 PoolIndex, bool bNotifyHover);
	// Shrinking can destroy the widget a drag started from; bDragRowDestroyed and
	// FinishDragOfDestroyedRow exist for that case. Pool indices at or above the new size are no
	// longer valid afterwards.
	void ResizeRowPool(int32 Wanted);
	// Only computes the number and changes nothing; ResizeRowPool is what brings the pool to a
	// wanted size.
	int32 ComputeRealizedRowCount() const;
	// Depends on the display index alone, so a position can be found for items that have no
	// widget, as scrolling to a far item requires.
	float GetDisplayIndexOffset(int32 DisplayIndex) const;
	void UpdateColumnLayout(const FVessaListStyle& InStyle);
	void ApplyRowFace(int32 PoolIndex, EUISelectableSelectionState State);
	void RefreshRowColors();
	void NotifySelectionChanged();

	virtual void UpdateViewportLayout(const FVessaListStyle& InStyle);
	void UpdateScrollShadows(const FVessaListStyle& InStyle);
	void PushScrollSettings();

	// Selection ------------------------------------------------------------------------------------
	UFUNCTION(GetSelectedIndex, FUNC_BlueprintCallable | FUNC_BlueprintPure)
	int32 GetSelectedIndex() const { return SelectedIndex; }
	UFUNCTION(SetSelectedIndex, FUNC_BlueprintCallable, "InIndex")
	void SetSelectedIndex(int32 InIndex);
	// For code that mirrors a value from elsewhere: using the notifying setter there could send
	// the change back to where it came from.
	UFUNCTION(SetSelectedIndexWithoutNotify, FUNC_BlueprintCallable, "InIndex")
	void SetSelectedIndexWithoutNotify(int32 InIndex);
	UFUNCTION(GetSelectedIndices, FUNC_BlueprintCallable | FUNC_BlueprintPure)
	TArray<int32> GetSelectedIndices() const { return SelectedIndices; }
	// Takes the indices as they are; the rebuild that follows brings them within the rules.
	UFUNCTION(SetSelectedIndices, FUNC_BlueprintCallable, "InIndices")
	void SetSelectedIndices(const TArray<int32>& InIndices);
	// Returns objects, so it is of use for lists filled with item objects; for text items read
	// GetSelectedIndices.
	UFUNCTION(GetSelectedItems, FUNC_BlueprintCallable | FUNC_BlueprintPure)
	TArray<UObject*> GetSelectedItems() const;
	// Counts the stored entries as they are. Right after SetSelectedIndices, entries that the
	// rebuild will drop can still be included.
	UFUNCTION(GetNumItemsSelected, FUNC_BlueprintCallable | FUNC_BlueprintPure)
	int32 GetNumItemsSelected() const { return SelectedIndices.Num(); }
	// Tests for -1 first, because SetSelectedIndices stores what it is given: a -1 in that array
	// must not make "no item" count as selected. The search is linear in the number of selected
	// items.
	UFUNCTION(IsItemSelected, FUNC_BlueprintCallable | FUNC_BlueprintPure, "InItemIndex")
	bool IsItemSelected(int32 InItemIndex) const { return InItemIndex != -1 && SelectedIndices.Contains(InItemIndex); }
	UFUNCTION(SetItemSelection, FUNC_BlueprintCallable, "InItemIndex", "bInSelected", "bInClearOthers")
	void SetItemSelection(int32 InItemIndex, bool bInSelected, bool bInClearOthers);
	UFUNCTION(ClearSelection, FUNC_BlueprintCallable)
	void ClearSelection();
	UFUNCTION(GetSelectionMode, FUNC_BlueprintCallable | FUNC_BlueprintPure)
	EUIListSelectionMode GetSelectionMode() const { return SelectionMode; }
	UFUNCTION(SetSelectionMode, FUNC_BlueprintCallable, "InMode")
	void SetSelectionMode(EUIListSelectionMode InMode);
	// Const, but it may run script through the bound query, so keep calls to it out of tight loops
	// and don't assume it has no side effects.
	UFUNCTION(IsItemSelectableOrNavigable, FUNC_BlueprintCallable, "InItemIndex")
	bool IsItemSelectableOrNavigable(int32 InItemIndex) const;
	UFUNCTION(NavigateToIndex, FUNC_BlueprintCallable, "InItemIndex")
	void NavigateToIndex(int32 InItemIndex);
	// Always asks for animation and drops the result. Call ScrollItemIntoView to jump at once or
	// to learn the outcome.
	UFUNCTION(ScrollIndexIntoView, FUNC_BlueprintCallable, "InItemIndex")
	void ScrollIndexIntoView(int32 InItemIndex) { ScrollItemIntoView(InItemIndex, true); }
	UFUNCTION(ScrollItemIntoView, FUNC_BlueprintCallable, "InItemIndex", "bInAnimate")
	bool ScrollItemIntoView(int32 InItemIndex, bool bInAnimate);
	UFUNCTION(FocusSelectedRow, FUNC_BlueprintCallable)
	bool FocusSelectedRow();
	UFUNCTION(GetSelectItemOnNavigation, FUNC_BlueprintCallable | FUNC_BlueprintPure)
	bool GetSelectItemOnNavigation() const { return bSelectItemOnNavigation; }
	// Stores the choice for later navigation; the present selection and focus are not touched.
	UFUNCTION(SetSelectItemOnNavigation, FUNC_BlueprintCallable, "bInSelect")
	void SetSelectItemOnNavigation(bool bInSelect) { bSelectItemOnNavigation = bInSelect; }
	UFUNCTION(GetClearScrollVelocityOnSelection, FUNC_BlueprintCallable | FUNC_BlueprintPure)
	bool GetClearScrollVelocityOnSelection() const { return bClearScrollVelocityOnSelection; }
	UFUNCTION(SetClearScrollVelocityOnSelection, FUNC_BlueprintCallable, "bInClear")
	void SetClearScrollVelocityOnSelection(bool bInClear) { bClearScrollVelocityOnSelection = bInClear; }
	UFUNCTION(GetReturnFocusToSelection, FUNC_BlueprintCallable | FUNC_BlueprintPure)
	bool GetReturnFocusToSelection() const { return bReturnFocusToSelection; }
	UFUNCTION(SetReturnFocusToSelection, FUNC_BlueprintCallable, "bInReturn")
	void SetReturnFocusToSelection(bool bInReturn) { bReturnFocusToSelection = bInReturn; }
	UFUNCTION(GetAllowKeepPreselectedItems, FUNC_BlueprintCallable | FUNC_BlueprintPure)
	bool GetAllowKeepPreselectedItems() const { return bAllowKeepPreselectedItems; }
	UFUNCTION(SetAllowKeepPreselectedItems, FUNC_BlueprintCallable, "bInAllow")
	void SetAllowKeepPreselectedItems(bool bInAllow);
	UFUNCTION(GetEnableFixedLineOffset, FUNC_BlueprintCallable | FUNC_BlueprintPure)
	bool GetEnableFixedLineOffset() const { return bEnableFixedLineOffset; }
	UFUNCTION(SetEnableFixedLineOffset, FUNC_BlueprintCallable, "bInEnable")
	void SetEnableFixedLineOffset(bool bInEnable);
	UFUNCTION(GetFixedLineScrollOffset, FUNC_BlueprintCallable | FUNC_BlueprintPure)
	float GetFixedLineScrollOffset() const { return FixedLineScrollOffset; }
	UFUNCTION(SetFixedLineScrollOffset, FUNC_BlueprintCallable, "InOffset")
	void SetFixedLineScrollOffset(float InOffset);

	// What other parts of the list and the views build on.
	void BroadcastSelectionChanged();
	// Only one end of the range is passed. The other is the remembered anchor, RangeAnchorIndex,
	// so the result depends on what was selected before this call.
	void SelectRange(int32 InItemIndex, bool bClearFirst);
	void SelectAll();
	// The pool index is good only for the present binding. Resolve it to an item before anything
	// that may rebuild or scroll, or the rest of the handler can act on another item.
	void HandleRowClicked(int32 PoolIndex);
	void HandleRowDoubleClicked(int32 PoolIndex);
	void HandleRowStateChanged(int32 PoolIndex, EUISelectableSelectionState State);
	void HandleScrollViewFocus(UVessaWidget* Widget);
	// The item a row stands for; a recycled row that had focus still stands for its old item
	// while that item is shown, so navigation goes on from where focus was.
	int32 ResolveRowItemIndex(int32 PoolIndex) const;
	// Starts from a pooled row and answers for the list as a whole, so the target may be an item
	// without a widget; FocusItemRow takes it from there by item index.
	int32 FindNavigationTarget(int32 PoolIndex, EVessaUINavigationDirection Direction);
	bool FocusItemRow(int32 InItemIndex, TScriptInterface<IVessaNavigationInterface>& OutResult);
	bool SelectAndFocusItem(int32 InItemIndex, TScriptInterface<IVessaNavigationInterface>& OutResult);
	// Shift and Ctrl (or Command) as the pointer's user holds them; both false without either.
	void GetPointerModifierKeys(const UVessaPointerEventData* EventData, bool& bOutShift, bool& bOutCtrl) const;
	int32 GetRangeAnchorIndex() const { return RangeAnchorIndex; }
	int32 GetPendingSelectedIndex() const { return PendingSelectedIndex; }
	int32 GetFocusMemoryPoolIndex() const { return FocusMemoryPoolIndex; }

	UVessaWidget* GetTabNavigationEntry(bool bForward) override;

	// Drag and drop --------------------------------------------------------------------------------
	UFUNCTION(GetAllowDragging, FUNC_BlueprintCallable | FUNC_BlueprintPure)
	bool GetAllowDragging() const { return bAllowDragging; }
	// Not inline like the plain setters further down: the rows carry drag components, so a change
	// has to reach them as well.
	UFUNCTION(SetAllowDragging, FUNC_BlueprintCallable, "bInAllow")
	void SetAllowDragging(bool bInAllow);
	UFUNCTION(GetAllowDragDrop, FUNC_BlueprintCallable | FUNC_BlueprintPure)
	bool GetAllowDragDrop() const { return bAllowDragDrop; }
	UFUNCTION(SetAllowDragDrop, FUNC_BlueprintCallable, "bInAllow")
	void SetAllowDragDrop(bool bInAllow);
	UFUNCTION(GetFingerDrag, FUNC_BlueprintCallable | FUNC_BlueprintPure)
	EVessaListFingerDrag GetFingerDrag() const { return FingerDrag; }
	// These store only: rows keep what they were given until they are attached again.
	UFUNCTION(SetFingerDrag, FUNC_BlueprintCallable, "InFingerDrag")
	void SetFingerDrag(EVessaListFingerDrag InFingerDrag) { FingerDrag = InFingerDrag; }
	UFUNCTION(SetDragOperationTag, FUNC_BlueprintCallable, "InTag")
	void SetDragOperationTag(FName InTag) { DragOperationTag = InTag; }
	UFUNCTION(SetDragDropVisualEntryClass, FUNC_BlueprintCallable, "InClass")
	void SetDragDropVisualEntryClass(UClass* InClass) { DragDropVisualEntryClass = InClass; }
	// Kept for the asset's sake; operations are always plain drag-and-drop operations.
	UFUNCTION(SetDragDropOperationClass, FUNC_BlueprintCallable, "InClass")
	void SetDragDropOperationClass(UClass* InClass) { DragDropOperationClass = InClass; }
	UFUNCTION(SetDragDropVisualPivot, FUNC_BlueprintCallable, "InPivot")
	void SetDragDropVisualPivot(FVector2D InPivot) { DragDropVisualPivot = InPivot; }
	UFUNCTION(SetDragDropVisualOffset, FUNC_BlueprintCallable, "InOffset")
	void SetDragDropVisualOffset(FVector2D InOffset) { DragDropVisualOffset = InOffset; }
	UFUNCTION(GetEnableDragEdgeScrolling, FUNC_BlueprintCallable | FUNC_BlueprintPure)
	bool GetEnableDragEdgeScrolling() const { return bEnableDragEdgeScrolling; }
	UFUNCTION(SetEnableDragEdgeScrolling, FUNC_BlueprintCallable, "bInEnable")
	void SetEnableDragEdgeScrolling(bool bInEnable);
	UFUNCTION(GetDragEdgeScrollBandSize, FUNC_BlueprintCallable | FUNC_BlueprintPure)
	float GetDragEdgeScrollBandSize() const { return DragEdgeScrollBandSize; }
	// Negative sizes become 0, so -5 is stored as 0. Only this setter clamps; a value written
	// straight to the property is taken as it is.
	UFUNCTION(SetDragEdgeScrollBandSize, FUNC_BlueprintCallable, "InSize")
	void SetDragEdgeScrollBandSize(float InSize) { DragEdgeScrollBandSize = FMath::Max(InSize, 0.0f); }
	UFUNCTION(GetDragEdgeScrollSpeed, FUNC_BlueprintCallable | FUNC_BlueprintPure)
	float GetDragEdgeScrollSpeed() const { return DragEdgeScrollSpeed; }
	// Clamped like the band size: a negative speed would otherwise turn the scrolling round and
	// move away from the edge the pointer is at.
	UFUNCTION(SetDragEdgeScrollSpeed, FUNC_BlueprintCallable, "InSpeed")
	void SetDragEdgeScrollSpeed(float InSpeed) { DragEdgeScrollSpeed = FMath::Max(InSpeed, 0.0f); }
	UFUNCTION(GetIsDraggingListItem, FUNC_BlueprintCallable | FUNC_BlueprintPure)
	bool GetIsDraggingListItem() const { return bDragInProgress; }
	UFUNCTION(GetDraggedItemIndex, FUNC_BlueprintCallable | FUNC_BlueprintPure)
	int32 GetDraggedItemIndex() const { return DraggedItemIndex; }
	// The script name for CancelActiveDrag, whose result is passed on.
	UFUNCTION(CancelListViewDragDrop, FUNC_BlueprintCallable)
	bool CancelListViewDragDrop() { return CancelActiveDrag(); }
	// Static, as it needs nothing from a list. Both values are shares of the row's length, so the
	// same edge fraction suits short and tall rows alike.
	UFUNCTION(ResolveDropZone, FUNC_Static | FUNC_BlueprintCallable | FUNC_BlueprintPure, "InFractionAlongRow", "InEdgeFraction")
	static EVessaItemDropZone ResolveDropZone(float InFractionAlongRow, float InEdgeFraction);

	// What the row components call.
	void AttachRowDragDrop(UVessaWidget* Row, int32 PoolIndex);
	// Brings rows that already exist up to the current drag settings. The inline setters that only
	// store do not call it, so a change made through them needs this before existing rows follow
	// it.
	void ReattachRowDragDrop();
	void HandleRowDragDetected(int32 PoolIndex, UVessaDragDropOperation* Operation);
	// Takes the operation as well, so the drag that ends can be matched against the one recorded
	// in ActiveDragOperation.
	void FinishRowDrag(UVessaDragDropOperation* Operation);
	bool CancelActiveDrag();
	bool AcceptDropOnRow(int32 PoolIndex, UVessaDragDropOperation* Operation, EVessaItemDropZone Zone);
	EVessaItemDropZone ResolveRowDropZoneAtPoint(int32 PoolIndex, const FVector& WorldPoint) const;
	void HandleRowDragEnter(int32 PoolIndex, UVessaDragDropOperation* Operation);
	void HandleRowDragLeave(int32 PoolIndex, UVessaDragDropOperation* Operation);
	void HandleRowDragOver(int32 PoolIndex, UVessaDragDropOperation* Operation);
	// The result tells whether a point was found; don't use OutPoint after false.
	bool FindDragPointerWorldPoint(const UVessaDragDropOperation* Operation, FVector& OutPoint) const;
	bool IsWorldPointInViewport(const FVector& WorldPoint) const;
	// +1 towards the end, -1 towards the start, 0 away from both edge bands or outside.
	int32 GetDragEdgeScrollDirection(const FVector& WorldPoint) const;
	void StopDragEdgeScrolling();
	bool IsEdgeScrollActive() const { return bEdgeScrollActive; }

	// Scrolling ------------------------------------------------------------------------------------
	UFUNCTION(GetScrollOffset, FUNC_BlueprintCallable | FUNC_BlueprintPure)
	float GetScrollOffset() const { return GetScrollOffsetAlongAxis(); }
	UFUNCTION(SetScrollOffset, FUNC_BlueprintCallable, "InOffset")
	void SetScrollOffset(float InOffset) { SetScrollOffsetAlongAxis(InOffset); }
	UFUNCTION(EndInertialScrolling, FUNC_BlueprintCallable)
	void EndInertialScrolling();
	UFUNCTION(GetViewFraction, FUNC_BlueprintCallable | FUNC_BlueprintPure)
	float GetViewFraction() const;
	UFUNCTION(ScrollToTop, FUNC_BlueprintCallable)
	void ScrollToTop();
	UFUNCTION(ScrollToBottom, FUNC_BlueprintCallable)
	void ScrollToBottom();
	UFUNCTION(GetOverscroll, FUNC_BlueprintCallable | FUNC_BlueprintPure)
	float GetOverscroll() const;
	UFUNCTION(GetShowScrollBar, FUNC_BlueprintCallable | FUNC_BlueprintPure)
	bool GetShowScrollBar() const { return bShowScrollBar; }
	UFUNCTION(SetShowScrollBar, FUNC_BlueprintCallable, "bInShow")
	void SetShowScrollBar(bool bInShow);
	UFUNCTION(GetScrollBarVisibility, FUNC_BlueprintCallable | FUNC_BlueprintPure)
	EVessaScrollBoxScrollbarVisibility GetScrollBarVisibility() const { return ScrollBarVisibility; }
	UFUNCTION(SetScrollBarVisibility, FUNC_BlueprintCallable, "InVisibility")
	void SetScrollBarVisibility(EVessaScrollBoxScrollbarVisibility InVisibility);
	UFUNCTION(GetWheelScrollMultiplier, FUNC_BlueprintCallable | FUNC_BlueprintPure)
	float GetWheelScrollMultiplier() const { return WheelScrollMultiplier; }
	UFUNCTION(SetWheelScrollMultiplier, FUNC_BlueprintCallable, "InMultiplier")
	void SetWheelScrollMultiplier(float InMultiplier);
	UFUNCTION(GetConsumeMouseWheel, FUNC_BlueprintCallable | FUNC_BlueprintPure)
	EVessaScrollBoxConsumeMouseWheel GetConsumeMouseWheel() const { return ConsumeMouseWheel; }
	UFUNCTION(SetConsumeMouseWheel, FUNC_BlueprintCallable, "InConsume")
	void SetConsumeMouseWheel(EVessaScrollBoxConsumeMouseWheel InConsume);
	UFUNCTION(GetAllowOverscroll, FUNC_BlueprintCallable | FUNC_BlueprintPure)
	bool GetAllowOverscroll() const { return bAllowOverscroll; }
	UFUNCTION(SetAllowOverscroll, FUNC_BlueprintCallable, "bInAllow")
	void SetAllowOverscroll(bool bInAllow);
	UFUNCTION(GetEnableTouchScrolling, FUNC_BlueprintCallable | FUNC_BlueprintPure)
	bool GetEnableTouchScrolling() const { return bEnableTouchScrolling; }
	UFUNCTION(SetEnableTouchScrolling, FUNC_BlueprintCallable, "bInEnable")
	void SetEnableTouchScrolling(bool bInEnable);
	UFUNCTION(GetEnableRightClickScrolling, FUNC_BlueprintCallable | FUNC_BlueprintPure)
	bool GetEnableRightClickScrolling() const { return bEnableRightClickScrolling; }
	UFUNCTION(SetEnableRightClickScrolling, FUNC_BlueprintCallable, "bInEnable")
	void SetEnableRightClickScrolling(bool bInEnable);
	UFUNCTION(GetIsPointerScrollingEnabled, FUNC_BlueprintCallable | FUNC_BlueprintPure)
	bool GetIsPointerScrollingEnabled() const { return bIsPointerScrollingEnabled; }
	UFUNCTION(SetIsPointerScrollingEnabled, FUNC_BlueprintCallable, "bInEnable")
	void SetIsPointerScrollingEnabled(bool bInEnable);
	UFUNCTION(GetIsGamepadScrollingEnabled, FUNC_BlueprintCallable | FUNC_BlueprintPure)
	bool GetIsGamepadScrollingEnabled() const { return bIsGamepadScrollingEnabled; }
	UFUNCTION(SetIsGamepadScrollingEnabled, FUNC_BlueprintCallable, "bInEnable")
	void SetIsGamepadScrollingEnabled(bool bInEnable);
	UFUNCTION(GetScrollIntoViewDestination, FUNC_BlueprintCallable | FUNC_BlueprintPure)
	EVessaUIScrollDestination GetScrollIntoViewDestination() const { return ScrollIntoViewDestination; }
	UFUNCTION(SetScrollIntoViewDestination, FUNC_BlueprintCallable, "InDestination")
	void SetScrollIntoViewDestination(EVessaUIScrollDestination InDestination);
	UFUNCTION(GetEnableScrollAnimation, FUNC_BlueprintCallable | FUNC_BlueprintPure)
	bool GetEnableScrollAnimation() const { return bEnableScrollAnimation; }
	UFUNCTION(SetEnableScrollAnimation, FUNC_BlueprintCallable, "bInEnable")
	void SetEnableScrollAnimation(bool bInEnable);
	UFUNCTION(GetEnableTouchAnimatedScrolling, FUNC_BlueprintCallable | FUNC_BlueprintPure)
	bool GetEnableTouchAnimatedScrolling() const { return bEnableTouchAnimatedScrolling; }
	UFUNCTION(SetEnableTouchAnimatedScrolling, FUNC_BlueprintCallable, "bInEnable")
	void SetEnableTouchAnimatedScrolling(bool bInEnable);
	UFUNCTION(GetScrollingAnimationInterpolationSpeed, FUNC_BlueprintCallable | FUNC_BlueprintPure)
	float GetScrollingAnimationInterpolationSpeed() const { return ScrollingAnimationInterpolationSpeed; }
	UFUNCTION(SetScrollingAnimationInterpolationSpeed, FUNC_BlueprintCallable, "InSpeed")
	void SetScrollingAnimationInterpolationSpeed(float InSpeed);
	UFUNCTION(GetEnableShadowBrush, FUNC_BlueprintCallable | FUNC_BlueprintPure)
	bool GetEnableShadowBrush() const { return bEnableShadowBrush; }
	UFUNCTION(SetEnableShadowBrush, FUNC_BlueprintCallable, "bInEnable")
	void SetEnableShadowBrush(bool bInEnable);
	UFUNCTION(SetShadowBrush, FUNC_BlueprintCallable, "InShadowBrush")
	void SetShadowBrush(const FVessaUIFaceBrush& InShadowBrush);
	UFUNCTION(GetShadowBrushThickness, FUNC_BlueprintCallable | FUNC_BlueprintPure)
	float GetShadowBrushThickness() const { return ShadowBrushThickness; }
	UFUNCTION(SetShadowBrushThickness, FUNC_BlueprintCallable, "InThickness")
	void SetShadowBrushThickness(float InThickness);
	UFUNCTION(GetAlternatingRowColors, FUNC_BlueprintCallable | FUNC_BlueprintPure)
	bool GetAlternatingRowColors() const { return bAlternatingRowColors; }
	UFUNCTION(SetAlternatingRowColors, FUNC_BlueprintCallable, "bInAlternate")
	void SetAlternatingRowColors(bool bInAlternate);
	float GetScrollOffsetAlongAxis() const;
	void SetScrollOffsetAlongAxis(float InOffset);
	bool IsContentLongerThanViewport() const;
	UUIScrollView* GetScrollView() const { return ScrollBehaviour; }
	void HandleScrollProgressChanged(FVector2D Progress);
	void HandleScrollInteraction(uint8 Phase, bool bTouch);
	// This and the next getter return references to the live arrays, not copies. A rebuild or a
	// scroll may change them, so don't hold on to them or run script while looping over them.
	const TArray<TObjectPtr<UVessaWidget>>& GetRowNodes() const { return RowNodes; }
	const TArray<int32>& GetVisibleItemIndices() const { return VisibleItemIndices; }
	int32 GetWindowStart() const { return WindowStart; }
	// Compare it before and after a call that can run script: a different number means the rows
	// were rebuilt in between.
	int32 GetRowsGeneration() const { return RowsGeneration; }
	UVessaWidget* GetFaceNode() const { return FaceNode; }
	UVessaWidget* GetColumnNode() const { return ColumnNode; }
	UVessaWidget* GetViewportNode() const { return ViewportNode; }
	UVessaWidget* GetRowTemplateNode() const { return RowTemplateNode; }
	UVessaWidget* GetRowLabelNode() const { return RowLabelNode; }
	// Null when the part is some other widget, so test it before use.
	UVessaScrollBar* GetScrollBarNode() const { return ScrollBarNode; }
	UVessaWidget* GetShadowStartNode() const { return ShadowStartNode; }
	UVessaWidget* GetShadowEndNode() const { return ShadowEndNode; }

	// Texts and objects share one item index but need not be equally long. With 3 objects and 1
	// text, index 2 is a valid item while Items[2] is out of range, so check each array before
	// reading it.
	UPROPERTY(Items, CPF_Edit | CPF_BlueprintVisible)
	TArray<FText> Items;
	// These references keep the item objects alive; the row states, the dragged item and the focus
	// memory refer to them only weakly.
	UPROPERTY(ItemObjects, CPF_Edit | CPF_BlueprintVisible)
	TArray<TObjectPtr<UObject>> ItemObjects;
	UPROPERTY(RowTemplateClass, CPF_Edit | CPF_BlueprintVisible)
	TSubclassOf<UVessaUserWidget> RowTemplateClass;
	// A higher value keeps more widgets alive and rebinds less while scrolling; a lower one does
	// the reverse.
	UPROPERTY(VirtualizationThreshold, CPF_Edit | CPF_BlueprintVisible)
	int32 VirtualizationThreshold = 200;
	// Spare rows past what the viewport can show, so a small scroll meets rows already bound and
	// no gap at the edge.
	UPROPERTY(VirtualizationOverscan, CPF_Edit | CPF_BlueprintVisible)
	int32 VirtualizationOverscan = 2;
	UPROPERTY(Orientation, CPF_Edit | CPF_BlueprintVisible)
	EVessaPanelOrientation Orientation = EVessaPanelOrientation::Vertical;
	UPROPERTY(bAlternatingRowColors, CPF_Edit | CPF_BlueprintVisible)
	bool bAlternatingRowColors = false;
	// Kept beside SelectedIndices, not derived from it, so the two can disagree if a field is
	// written directly. Change the selection through the setters.
	UPROPERTY(SelectedIndex, CPF_Edit | CPF_BlueprintVisible)
	int32 SelectedIndex = -1;
	UPROPERTY(SelectionMode, CPF_Edit | CPF_BlueprintVisible)
	EUIListSelectionMode SelectionMode = EUIListSelectionMode::Single;
	UPROPERTY(SelectedIndices, CPF_Edit | CPF_BlueprintVisible)
	TArray<int32> SelectedIndices;
	UPROPERTY(bSelectItemOnNavigation, CPF_Edit | CPF_BlueprintVisible)
	bool bSelectItemOnNavigation = true;
	UPROPERTY(bAllowKeepPreselectedItems, CPF_Edit | CPF_BlueprintVisible)
	bool bAllowKeepPreselectedItems = false;
	UPROPERTY(bClearScrollVelocityOnSelection, CPF_Edit | CPF_BlueprintVisible)
	bool bClearScrollVelocityOnSelection = false;
	UPROPERTY(bReturnFocusToSelection, CPF_Edit | CPF_BlueprintVisible)
	bool bReturnFocusToSelection = false;
	UPROPERTY(bEnableFixedLineOffset, CPF_Edit | CPF_BlueprintVisible)
	bool bEnableFixedLineOffset = false;
	UPROPERTY(FixedLineScrollOffset, CPF_Edit | CPF_BlueprintVisible)
	float FixedLineScrollOffset = 0.5f;
	UPROPERTY(OnIsItemSelectableOrNavigable, CPF_Edit | CPF_BlueprintVisible)
	FVessaListItemSelectableQuery OnIsItemSelectableOrNavigable;
	// Picking rows up and accepting drops are two separate switches: a list can be a source only,
	// a target only, or both.
	UPROPERTY(bAllowDragging, CPF_Edit | CPF_BlueprintVisible)
	bool bAllowDragging = false;
	UPROPERTY(bAllowDragDrop, CPF_Edit | CPF_BlueprintVisible)
	bool bAllowDragDrop = false;
	UPROPERTY(FingerDrag, CPF_Edit | CPF_BlueprintVisible)
	EVessaListFingerDrag FingerDrag = EVessaListFingerDrag::ScrollList;
	UPROPERTY(DragDropVisualPivot, CPF_Edit | CPF_BlueprintVisible)
	FVector2D DragDropVisualPivot = FVector2D(0.5, 0.5);
	UPROPERTY(DragDropVisualOffset, CPF_Edit | CPF_BlueprintVisible)
	FVector2D DragDropVisualOffset = FVector2D(0.0, 0.0);
	UPROPERTY(DragDropVisualEntryClass, CPF_Edit | CPF_BlueprintVisible)
	TSubclassOf<UVessaUserWidget> DragDropVisualEntryClass;
	UPROPERTY(DragDropOperationClass, CPF_Edit | CPF_BlueprintVisible)
	TObjectPtr<UClass> DragDropOperationClass;
	UPROPERTY(DragOperationTag, CPF_Edit | CPF_BlueprintVisible)
	FName DragOperationTag;
	UPROPERTY(bEnableDragEdgeScrolling, CPF_Edit | CPF_BlueprintVisible)
	bool bEnableDragEdgeScrolling = false;
	UPROPERTY(DragEdgeScrollBandSize, CPF_Edit | CPF_BlueprintVisible)
	float DragEdgeScrollBandSize = 24.0f;
	UPROPERTY(DragEdgeScrollSpeed, CPF_Edit | CPF_BlueprintVisible)
	float DragEdgeScrollSpeed = 600.0f;
	// A counted reference, so the operation outlives the row it came from while the drag is
	// recorded. Transient, as a drag is never part of a saved asset.
	UPROPERTY(ActiveDragOperation, CPF_Transient)
	TObjectPtr<UVessaDragDropOperation> ActiveDragOperation;
	UPROPERTY(bEnableScrollAnimation, CPF_Edit | CPF_BlueprintVisible)
	bool bEnableScrollAnimation = false;
	UPROPERTY(ScrollingAnimationInterpolationSpeed, CPF_Edit | CPF_BlueprintVisible)
	float ScrollingAnimationInterpolationSpeed = 6.667f;
	UPROPERTY(bEnableTouchAnimatedScrolling, CPF_Edit | CPF_BlueprintVisible)
	bool bEnableTouchAnimatedScrolling = false;
	UPROPERTY(bShowScrollBar, CPF_Edit | CPF_BlueprintVisible)
	bool bShowScrollBar = true;
	UPROPERTY(ScrollBarVisibility, CPF_Edit | CPF_BlueprintVisible)
	EVessaScrollBoxScrollbarVisibility ScrollBarVisibility = EVessaScrollBoxScrollbarVisibility::AutoHide;
	// 1 leaves the wheel step as it is.
	UPROPERTY(WheelScrollMultiplier, CPF_Edit | CPF_BlueprintVisible)
	float WheelScrollMultiplier = 1.0f;
	UPROPERTY(ConsumeMouseWheel, CPF_Edit | CPF_BlueprintVisible)
	EVessaScrollBoxConsumeMouseWheel ConsumeMouseWheel = EVessaScrollBoxConsumeMouseWheel::WhenScrollingPossible;
	UPROPERTY(bAllowOverscroll, CPF_Edit | CPF_BlueprintVisible)
	bool bAllowOverscroll = true;
	UPROPERTY(bEnableTouchScrolling, CPF_Edit | CPF_BlueprintVisible)
	bool bEnableTouchScrolling = true;
	UPROPERTY(bEnableRightClickScrolling, CPF_Edit | CPF_BlueprintVisible)
	bool bEnableRightClickScrolling = true;
	UPROPERTY(ScrollIntoViewDestination, CPF_Edit | CPF_BlueprintVisible)
	EVessaUIScrollDestination ScrollIntoViewDestination = EVessaUIScrollDestination::IntoView;
	UPROPERTY(bIsPointerScrollingEnabled, CPF_Edit | CPF_BlueprintVisible)
	bool bIsPointerScrollingEnabled = true;
	UPROPERTY(bIsGamepadScrollingEnabled, CPF_Edit | CPF_BlueprintVisible)
	bool bIsGamepadScrollingEnabled = true;
	UPROPERTY(bEnableShadowBrush, CPF_Edit | CPF_BlueprintVisible)
	bool bEnableShadowBrush = false;
	UPROPERTY(ShadowBrush, CPF_Edit | CPF_BlueprintVisible)
	FVessaUIFaceBrush ShadowBrush;
	UPROPERTY(ShadowBrushThickness, CPF_Edit | CPF_BlueprintVisible)
	float ShadowBrushThickness = 12.0f;

	// The script events from here on have native twins further down, and the broadcast helpers
	// take both at once. A new event needs both halves to fit that pattern.
	UPROPERTY(OnRowInitialized, CPF_BlueprintAssignable)
	FVessaListRowEvent OnRowInitialized;
	UPROPERTY(OnRowGenerated, CPF_BlueprintAssignable)
	FVessaListRowEvent OnRowGenerated;
	// The place to undo what a handler attached when the row was generated, because the widget may
	// go on to serve another item.
	UPROPERTY(OnRowReleased, CPF_BlueprintAssignable)
	FVessaListRowEvent OnRowReleased;
	UPROPERTY(OnRowsGenerated, CPF_BlueprintAssignable)
	FVessaListEntriesGeneratedEvent OnRowsGenerated;
	UPROPERTY(OnItemScrolledIntoView, CPF_BlueprintAssignable)
	FVessaListRowEvent OnItemScrolledIntoView;
	UPROPERTY(OnSelectionChanged, CPF_BlueprintAssignable)
	FVessaListSelectionChangedEvent OnSelectionChanged;
	// Same signature as OnSelectionChanged, and the one script event in this group without a
	// native twin; native code listens to OnSelectionChangedNative.
	UPROPERTY(OnValueChangedBP, CPF_BlueprintAssignable)
	FVessaListSelectionChangedEvent OnValueChangedBP;
	UPROPERTY(OnItemClicked, CPF_BlueprintAssignable)
	FVessaListItemEvent OnItemClicked;
	UPROPERTY(OnItemDoubleClicked, CPF_BlueprintAssignable)
	FVessaListItemEvent OnItemDoubleClicked;
	// Start and end of hovering share this event; the flag tells them apart.
	UPROPERTY(OnItemIsHoveredChanged, CPF_BlueprintAssignable)
	FVessaListItemHoverEvent OnItemIsHoveredChanged;
	UPROPERTY(OnItemDragDetected, CPF_BlueprintAssignable)
	FVessaListItemDragEvent OnItemDragDetected;
	UPROPERTY(OnItemDragEnter, CPF_BlueprintAssignable)
	FVessaListItemDragEvent OnItemDragEnter;
	UPROPERTY(OnItemDragLeave, CPF_BlueprintAssignable)
	FVessaListItemDragEvent OnItemDragLeave;
	UPROPERTY(OnItemAcceptDrop, CPF_BlueprintAssignable)
	FVessaListItemDropEvent OnItemAcceptDrop;
	UPROPERTY(OnItemDragCancelled, CPF_BlueprintAssignable)
	FVessaListItemDragEvent OnItemDragCancelled;
	UPROPERTY(OnDraggingStateChanged, CPF_BlueprintAssignable)
	FVessaListDraggingStateEvent OnDraggingStateChanged;
	UPROPERTY(OnListViewScrolled, CPF_BlueprintAssignable)
	FVessaListScrolledEvent OnListViewScrolled;
	UPROPERTY(OnListViewFinishedScrolling, CPF_BlueprintAssignable)
	FVessaListScrolledEvent OnListViewFinishedScrolling;
	UPROPERTY(OnListViewTouchStart, CPF_BlueprintAssignable)
	FVessaListScrolledEvent OnListViewTouchStart;
	UPROPERTY(OnListViewTouchMove, CPF_BlueprintAssignable)
	FVessaListScrolledEvent OnListViewTouchMove;
	UPROPERTY(OnListViewTouchEnd, CPF_BlueprintAssignable)
	FVessaListScrolledEvent OnListViewTouchEnd;
	FNativeRowEvent OnRowInitializedNative;
	FNativeRowEvent OnRowGeneratedNative;
	FNativeRowEvent OnRowReleasedNative;
	FNativeRowsGeneratedEvent OnRowsGeneratedNative;
	FNativeRowEvent OnItemScrolledIntoViewNative;
	FNativeSelectionChangedEvent OnSelectionChangedNative;
	FNativeItemEvent OnItemClickedNative;
	FNativeItemEvent OnItemDoubleClickedNative;
	FNativeItemHoverEvent OnItemIsHoveredChangedNative;
	FNativeItemDragEvent OnItemDragDetectedNative;
	FNativeItemDragEvent OnItemDragEnterNative;
	FNativeItemDragEvent OnItemDragLeaveNative;
	FNativeItemDropEvent OnItemAcceptDropNative;
	FNativeItemDragEvent OnItemDragCancelledNative;
	FNativeDraggingStateEvent OnDraggingStateChangedNative;
	FNativeScrolledEvent OnListViewScrolledNative;
	FNativeScrolledEvent OnListViewFinishedScrollingNative;
	FNativeScrolledEvent OnListViewTouchStartNative;
	FNativeScrolledEvent OnListViewTouchMoveNative;
	FNativeScrolledEvent OnListViewTouchEndNative;

protected:
	bool NativeOnKeyDown(UVessaKeyEventData* EventData) override;
	UVessaWidget* CreateRow(int32 PoolIndex);
	// Needs both indices. Stripes have to follow the display order, or items 0, 2 and 4 shown in a
	// row would all look even, while the selection is stored by item index.
	void ApplyRowColors(UVessaWidget* Row, int32 DisplayIndex, int32 ItemIndex, const FVessaListStyle& InStyle);
	void NormalizeSelection();
	void HandleListDimensionsChanged(bool bWidthChanged, bool bHeightChanged);
	void InsertItemObjects(const TArray<UObject*>& InItems, int32 InItemIndex);
	// A count and not a flag, so locked sections can nest: after two locks and one unlock the
	// count is 1 and refreshing is still held back. Each call needs exactly one UnlockRefresh, on
	// early returns too.
	void LockRefresh() { ++RefreshLockCount; }
	void UnlockRefresh();
	// Takes the native and the script event as a pair, so both kinds of listener get the same
	// arguments.
	void BroadcastRowEvent(FNativeRowEvent& Native, FVessaListRowEvent& Script, int32 ItemIndex, UVessaWidget* Row, UObject* Item);
	// The index alone would not do: once item 0 is removed, index 0 means the former item 1. That
	// is why the object is passed along with it.
	bool RowIsUnchanged(int32 PoolIndex, int32 ItemIndex, UObject* ItemObject) const;
	// Row colours, then the two selection events.
	void SelectionNotice();
	void BroadcastScrollEvent(FNativeScrolledEvent& Native, FVessaListScrolledEvent& Script);
	void BroadcastDragEvent(FNativeItemDragEvent& Native, FVessaListItemDragEvent& Script, int32 ItemIndex, UObject* Item, UVessaDragDropOperation* Operation);
	void BroadcastDraggingState(bool bIsDragging);
	// A row whose drag was recorded was destroyed by the pool: the drag ends with its operation.
	void FinishDragOfDestroyedRow();
	void ClearFocusMemory();
	void EndInertiaOnSelection();
	bool IsRowFocused(int32 PoolIndex) const;

	// The part pointers below are found anew for each instance and are not saved, so they can be
	// null before the parts are bound.
	UPROPERTY(FaceNode, CPF_Transient)
	TObjectPtr<UVessaWidget> FaceNode;
	UPROPERTY(ViewportNode, CPF_Transient)
	TObjectPtr<UVessaWidget> ViewportNode;
	UPROPERTY(ColumnNode, CPF_Transient)
	TObjectPtr<UVessaWidget> ColumnNode;
	UPROPERTY(RowTemplateNode, CPF_Transient)
	TObjectPtr<UVessaWidget> RowTemplateNode;
	UPROPERTY(RowLabelNode, CPF_Transient)
	TObjectPtr<UVessaWidget> RowLabelNode;
	// Entry i here, in RowSourceIndices and in RowStates describes the same row, so the three must
	// grow and shrink together.
	UPROPERTY(RowNodes, CPF_Transient)
	TArray<TObjectPtr<UVessaWidget>> RowNodes;
	// The class the present pool was built from. When it differs from RowTemplateClass, the pooled
	// widgets are of the wrong kind and cannot simply be bound again.
	UPROPERTY(PoolRowTemplateClass, CPF_Transient)
	TSubclassOf<UVessaUserWidget> PoolRowTemplateClass;
	UPROPERTY(RowSourceIndices, CPF_Transient)
	TArray<int32> RowSourceIndices;
	// The display index is the position and the item index is the value.
	UPROPERTY(VisibleItemIndices, CPF_Transient)
	TArray<int32> VisibleItemIndices;
	// Not reflected, and it need not be: the object reference inside is weak, so the garbage
	// collector has nothing to follow.
	TArray<FVessaListRowState> RowStates;
	UPROPERTY(bVirtualizing, CPF_Transient)
	bool bVirtualizing = false;
	UPROPERTY(WindowStart, CPF_Transient)
	int32 WindowStart = 0;

	UPROPERTY(ScrollBehaviour, CPF_Transient)
	TObjectPtr<UUIScrollView> ScrollBehaviour;
	// Kept only when the "ScrollBar" part is a scroll bar control.
	UPROPERTY(ScrollBarNode, CPF_Transient)
	TObjectPtr<UVessaScrollBar> ScrollBarNode;
	UPROPERTY(ShadowStartNode, CPF_Transient)
	TObjectPtr<UVessaWidget> ShadowStartNode;
	UPROPERTY(ShadowEndNode, CPF_Transient)
	TObjectPtr<UVessaWidget> ShadowEndNode;

	// An item index, not a display index, so it goes stale when items are inserted or removed
	// before it.
	int32 RangeAnchorIndex = -1;
	int32 PendingSelectedIndex = -1;
	TArray<int32> KeptSelectedIndices;
	bool bSelectionChangedByNormalize = false;
	// Has a meaning only while bAnimatedScrollActive is set, since 0 is itself a valid offset and
	// cannot stand for "no target".
	float AnimatedScrollTarget = 0.0f;
	bool bAnimatedScrollActive = false;
	bool bPointerInteractionActive = false;
	bool bApplyingEdgeScroll = false;
	bool bEdgeScrollActive = false;
	// Negative for "no time yet", which a clock counting up from zero can never give.
	double LastEdgeScrollTime = -1.0;
	bool bDragInProgress = false;
	// A drag is remembered by item index, by row and by object, because they can drift apart: edge
	// scrolling may rebind the row, and a change of the items may shift the index.
	int32 DraggedItemIndex = -1;
	int32 DraggedRowIndex = -1;
	TWeakObjectPtr<UObject> DraggedItem;
	bool bDragRowDestroyed = false;

	// Counts changes of the items, while RowsGeneration below is a separate count for the rows.
	// Both are meant to be compared for equality; their size says nothing.
	int32 ItemSetGeneration = 0;
	int32 RowsGeneration = 0;
	int32 RefreshLockCount = 0;
	// These two flags remember work put off under the lock. Being flags, they merge repeated
	// requests: five changes in one locked section leave one rebuild to do.
	bool bRebuildPending = false;
	bool bSelectionNoticePending = false;
	// Kept between updates, so that an item which stays in view need not be announced again.
	TSet<int32> ReportedVisibleItems;
	// A set, because several pointers can be over different rows at the same time.
	TSet<int32> HoveredRows;
	// Focus sits on a widget, and a recycled widget changes its item. These three fields keep
	// which row had focus and which item it stood for, with the object to recognise the item by
	// when indices have shifted.
	int32 FocusMemoryPoolIndex = -1;
	int32 FocusMemoryItemIndex = -1;
	TWeakObjectPtr<UObject> FocusMemoryItem;
};

// The button of every row: it knows its list and its place in the pool.
class UVessaListRowButton : public UUIButton
{
	UCLASS_BODY(UVessaListRowButton, UUIButton, VessaGUIControls)

public:
	UVessaListRowButton();

	// The list moves between its rows itself; elsewhere the selectable's own rules apply.
	bool OnNavigate_Implementation(EVessaUINavigationDirection Direction, TScriptInterface<IVessaNavigationInterface>& Result) override;

	// Typed as the base, so the same button serves list, tile and tree views. The list and its
	// rows refer to each other, which garbage collection copes with.
	UPROPERTY(OwningList, CPF_Transient)
	TObjectPtr<UVessaListViewBase> OwningList;
	// The row's place in the pool, which scrolling leaves alone while the item changes. Ask the
	// list through GetRowItemIndex for the item each time, and don't store it here.
	UPROPERTY(PoolIndex, CPF_Transient)
	int32 PoolIndex = -1;
};

// The reflected members above name this class; every file that sees this one sees it whole.
#include "Interaction/UIScrollView.h"
