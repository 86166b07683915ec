/*
 * Turns a list of UObject items into pooled row entries on top of the recyclable scroll view, and
 * adds selection, a tile layout and a tree. Unless a live data source was already set, the list
 * serves as its own, so the scroll view calls back into SetCell, which binds one item to one
 * entry. A click goes from the entry to its owner list, which announces it and then changes the
 * selection by mode. The tree flattens its expanded nodes into the same item array. Handlers may
 * re-enter all this, so cell and selection passes compare generation counters after outside calls
 * and stop when superseded.
 */
#include "Interaction/UIListView.h"

#include "Core/VessaWidget.h"
#include "Interaction/UIListEntry.h"

namespace UIListViewLocal
{
const FName GetTreeChildrenName(TEXT("GetTreeChildren"));
// Per-line counts are 16-bit: a larger column count keeps the largest that fits.
constexpr int32 MaxColumns = 65535;

// IsValid already rejects null and objects marked for destruction; the second test also rejects
// those the garbage collector has found unreachable but not yet freed.
bool ListIsLive(const UObject* Object)
{
	return IsValid(Object) && !Object->IsUnreachable();
}
}

using namespace UIListViewLocal;

// A script or reflected override wins over the native implementation. With a null object, or one
// that offers neither, OutChildren keeps what the caller put in.
void IUITreeViewItem::Execute_GetTreeChildren(const UObject* ConstObject, TArray<UObject*>& OutChildren)
{
	using namespace UE::CoreUObject::Private;
	UObject* Object = const_cast<UObject*>(ConstObject);
	if (!Object)
	{
		return;
	}
	if (UFunction* Function = VessaEventDispatch::FindCallable(Object, GetTreeChildrenName, UUITreeViewItem::StaticClass()))
	{
		TParamBlock<TArray<UObject*>> Block(OutChildren);
		Object->ProcessEvent(Function, Block.GetData());
		OutChildren = Block.Get<0>();
		return;
	}
	if (IUITreeViewItem* Native = VessaEventDispatch::NativeOf<IUITreeViewItem>(Object))
	{
		Native->GetTreeChildren_Implementation(OutChildren);
	}
}

// Entry ------------------------------------------------------------------------------------------

bool UUIListEntry::OnPointerClick_Implementation(UVessaPointerEventData* EventData)
{
	(void)EventData;
	if (UUIListView* Owner = OwnerList.Get(); ListIsLive(Owner))
	{
		Owner->HandleEntryClicked(this);
	}
	return true;
}

// Every field is written before the first script call, so a handler that reads the entry sees the
// new binding. bWasSelected belongs to the entry, not the item: a selected entry reused for an
// unselected item reports a change to false.
void UUIListEntry::Assign(UUIListView* InOwner, UObject* InItem, int32 InIndex, int32 InDepth, bool bInSelected)
{
	const bool bWasSelected = bSelected;
	OwnerList = InOwner;
	Item = InItem;
	ItemIndex = InIndex;
	TreeDepth = InDepth;
	bSelected = bInSelected;
	ReceiveOnListItemAssigned(InItem, InIndex, bInSelected);
	// A script handler may have re-bound the entry meanwhile: then its news is stale.
	if (ListIsLive(this) && OwnerList.Get() == InOwner && Item == InItem && ItemIndex == InIndex && bSelected == bInSelected && bInSelected != bWasSelected)
	{
		ReceiveOnSelectionChanged(bInSelected);
	}
}

// Brings the entry to its unbound state, a null item at index -1. An entry that was selected also
// hears that it no longer is, after the same staleness check as in Assign.
void UUIListEntry::ResetForList(UUIListView* InOwner)
{
	const bool bWasSelected = bSelected;
	OwnerList = InOwner;
	Item = nullptr;
	ItemIndex = -1;
	TreeDepth = 0;
	bSelected = false;
	ReceiveOnListItemAssigned(nullptr, -1, false);
	if (ListIsLive(this) && OwnerList.Get() == InOwner && !Item && ItemIndex == -1 && !bSelected && bWasSelected)
	{
		ReceiveOnSelectionChanged(false);
	}
}

// List: data source ------------------------------------------------------------------------------

UUIListEntry* UUIListView::FindEntry(UVessaUIBehaviour* Component)
{
	if (!ListIsLive(Component))
	{
		return nullptr;
	}
	// The component handed over by the pool may be the entry itself or another component on the
	// same widget, hence the second lookup through the widget.
	if (UUIListEntry* Entry = Cast<UUIListEntry>(Component))
	{
		return Entry;
	}
	UVessaWidget* Widget = Component->GetWidget();
	return Widget ? Widget->GetComponent<UUIListEntry>() : nullptr;
}

// bDestroying covers the span in which teardown has begun but the object still counts as valid.
bool UUIListView::IsListLive() const
{
	return ListIsLive(this) && !bDestroying;
}

void UUIListView::InitOnCreate_Implementation(UVessaUIBehaviour* Component)
{
	if (UUIListEntry* Entry = FindEntry(Component))
	{
		Entry->ResetForList(this);
	}
}

// For a new item the order is release of the old one, assignment, then the generated event.
// Setting the same item again only reassigns it, without the other two events. An index outside
// Items is ignored.
void UUIListView::SetCell_Implementation(UVessaUIBehaviour* Component, int32 Index)
{
	UUIListEntry* Entry = FindEntry(Component);
	if (!Entry || !Items.IsValidIndex(Index))
	{
		return;
	}
	UObject* Item = Items[Index];
	UObject* Old = Entry->Item;
	// The counter moves on each rebuild, clear or cell pass. If a handler caused one, this entry
	// may already hold newer content that must not be overwritten.
	const int64 ListStamp = ListGeneration;
	if (ListIsLive(Old) && Old != Item)
	{
		OnEntryReleased.Broadcast(Old, Entry);
		if (!IsListLive() || !ListIsLive(Entry) || ListGeneration != ListStamp)
		{
			return;
		}
	}
	// Selection is looked up per item in SelectedItems, so it survives an entry being recycled for
	// other rows.
	Entry->Assign(this, Item, Index, GetItemDepth(Index), SelectedItems.Contains(Item));
	if (IsListLive() && ListIsLive(Entry) && ListGeneration == ListStamp && Item != Old)
	{
		OnEntryGenerated.Broadcast(Item, Entry);
	}
}

// List: items ------------------------------------------------------------------------------------

void UUIListView::Awake()
{
	if (!ListIsLive(DataSource))
	{
		DataSource = this;
	}
	bInfiniteLoop = false;
	if (UVessaWidget* Owner = GetWidget())
	{
		Owner->SetIsFocusable(true);
	}
	Super::Awake();
}

void UUIListView::AddItem(UObject* Item)
{
	// Duplicates are accepted. Two rows with the same object share one selection state, because
	// selection is held per object.
	if (!ListIsLive(Item))
	{
		return;
	}
	Items.Add(Item);
	RecreateList();
}

// Removes every occurrence of the item. When there was none it returns false and skips the
// rebuild. The item leaves the selection without an OnSelectionChanged broadcast.
bool UUIListView::RemoveItem(UObject* Item)
{
	const int32 Before = Items.Num();
	Items.RemoveAll([Item](const TObjectPtr<UObject>& Entry) { return Entry == Item; });
	if (Items.Num() == Before)
	{
		return false;
	}
	SelectedItems.Remove(Item);
	RecreateList();
	return true;
}

void UUIListView::SetListItems(const TArray<UObject*>& InItems)
{
	Items.Reset();
	for (UObject* Item : InItems)
	{
		if (ListIsLive(Item))
		{
			Items.Add(Item);
		}
	}
	// Collected first and removed afterwards, because the set must not change while it is being
	// iterated. Items present in both the old and new lists stay selected.
	TArray<UObject*> Gone;
	for (const TObjectPtr<UObject>& Selected : SelectedItems)
	{
		if (!Items.Contains(Selected))
		{
			Gone.Add(Selected);
		}
	}
	for (UObject* Item : Gone)
	{
		SelectedItems.Remove(Item);
	}
	RecreateList();
}

TArray<UObject*> UUIListView::GetListItems() const
{
	TArray<UObject*> Out;
	for (const TObjectPtr<UObject>& Item : Items)
	{
		Out.Add(Item);
	}
	return Out;
}

// Destroys the cells at once instead of rebuilding. ClearAllCells advances ListGeneration, which
// also stops a selection pass that is still running.
void UUIListView::ClearListItems()
{
	Items.Reset();
	SelectedItems.Reset();
	ClearAllCells();
}

TArray<UObject*> UUIListView::GetSelectedItems() const
{
	TArray<UObject*> Out;
	for (const TObjectPtr<UObject>& Item : SelectedItems)
	{
		Out.Add(Item);
	}
	return Out;
}

// List: selection --------------------------------------------------------------------------------

void UUIListView::HandleEntryClicked(UUIListEntry* Entry)
{
	UObject* Item = ListIsLive(Entry) ? Entry->Item.Get() : nullptr;
	if (!ListIsLive(Item))
	{
		return;
	}
	// Announced before the selection changes, so a handler still reads the old selection.
	// SetItemSelection checks the item again, as the handler may have removed it.
	OnItemClicked.Broadcast(Item, Entry);
	switch (SelectionMode)
	{
	// With A selected, clicking B gives {B} in both single modes and {A, B} in Multi. Clicking A
	// again keeps {A} in Single but empties the selection in SingleToggle.
	case EUIListSelectionMode::Single: SetItemSelection(Item, true, true); break;
	case EUIListSelectionMode::SingleToggle: SetItemSelection(Item, !IsItemSelected(Item), true); break;
	case EUIListSelectionMode::Multi: SetItemSelection(Item, !IsItemSelected(Item), false); break;
	default: break;
	}
}

void UUIListView::SetItemSelection(UObject* Item, bool bSelected, bool bClearOthers)
{
	if (SelectionMode == EUIListSelectionMode::None || !ListIsLive(Item) || !Items.Contains(Item))
	{
		return;
	}
	// Outdates any selection pass further up the stack; a nested call from a handler outdates this
	// one in the same way.
	const int64 SelectionStamp = ++SelectionGeneration;
	const int64 ListStamp = ListGeneration;
	auto StillCurrent = [&]() { return IsListLive() && SelectionGeneration == SelectionStamp && ListGeneration == ListStamp; };
	// The single modes drop the others even when bClearOthers is false. Deselecting an item never
	// touches the rest.
	if (bSelected && (bClearOthers || SelectionMode == EUIListSelectionMode::Single || SelectionMode == EUIListSelectionMode::SingleToggle))
	{
		// A snapshot, since handlers may alter the set during the loop. Each member is removed
		// before its broadcast, so the handler no longer finds it selected.
		const TArray<TObjectPtr<UObject>> Others = SelectedItems.Array();
		for (UObject* Other : Others)
		{
			if (Other == Item)
			{
				continue;
			}
			SelectedItems.Remove(Other);
			OnSelectionChanged.Broadcast(Other, false);
			if (!StillCurrent() || !ListIsLive(Item) || !Items.Contains(Item) || SelectionMode == EUIListSelectionMode::None)
			{
				return;
			}
		}
	}
	const bool bWasSelected = SelectedItems.Contains(Item);
	if (bSelected)
	{
		SelectedItems.Add(Item);
	}
	else
	{
		SelectedItems.Remove(Item);
	}
	if (bWasSelected != bSelected)
	{
		OnSelectionChanged.Broadcast(Item, bSelected);
		if (!StillCurrent())
		{
			return;
		}
	}
	RefreshEntries(SelectionStamp, ListStamp);
}

// The set is emptied before the first broadcast, so handlers start from an empty selection instead
// of watching it shrink.
void UUIListView::ClearSelection()
{
	const int64 SelectionStamp = ++SelectionGeneration;
	const int64 ListStamp = ListGeneration;
	const TArray<TObjectPtr<UObject>> Former = SelectedItems.Array();
	SelectedItems.Reset();
	for (UObject* Member : Former)
	{
		OnSelectionChanged.Broadcast(Member, false);
		if (!IsListLive() || SelectionGeneration != SelectionStamp || ListGeneration != ListStamp)
		{
			return;
		}
	}
	RefreshEntries(SelectionStamp, ListStamp);
}

void UUIListView::RefreshEntries(int64 SelectionStamp, int64 ListStamp)
{
	// Works on a copy because Assign runs script that can rebuild the pool. Only entries whose
	// flag differs from SelectedItems are reassigned.
	const TArray<FUIRecyclableScrollViewCellContainer> Cells = CacheCellList;
	for (const FUIRecyclableScrollViewCellContainer& Cell : Cells)
	{
		UUIListEntry* Entry = FindEntry(Cell.CellComponent);
		if (!Entry)
		{
			continue;
		}
		const bool bShouldBeSelected = SelectedItems.Contains(Entry->Item);
		if (Entry->bSelected != bShouldBeSelected)
		{
			Entry->Assign(this, Entry->Item, Entry->ItemIndex, Entry->TreeDepth, bShouldBeSelected);
			if (!IsListLive() || SelectionGeneration != SelectionStamp || ListGeneration != ListStamp)
			{
				return;
			}
		}
	}
}

// Tile view --------------------------------------------------------------------------------------

void UUITileView::Awake()
{
	// Vertical scrolling makes Columns the per-line count. The clamp turns 0 into 1 and 70000 into
	// 65535 before the cast to 16 bits.
	Horizontal = false;
	Vertical = true;
	Columns = static_cast<uint16>(FMath::Clamp(NumColumns, 1, MaxColumns));
	Super::Awake();
}

// Tree view --------------------------------------------------------------------------------------

void UUITreeView::AddFlattened(UObject* Item, int32 Depth, TSet<UObject*>& Visited)
{
	// Depth-first, parent before children. Visited admits each object once, which also ends cycles
	// such as a node listing itself as a child. With roots A and D, and A expanded to B and C,
	// Items is A, B, C, D and ItemDepths is 0, 1, 1, 0; both arrays must grow together.
	if (!ListIsLive(Item) || Visited.Contains(Item))
	{
		return;
	}
	Visited.Add(Item);
	Items.Add(Item);
	ItemDepths.Add(Depth);
	if (ExpandedItems.Contains(Item) && Item->GetClass()->ImplementsInterface(UUITreeViewItem::StaticClass()))
	{
		TArray<UObject*> Children;
		IUITreeViewItem::Execute_GetTreeChildren(Item, Children);
		for (UObject* Child : Children)
		{
			AddFlattened(Child, Depth + 1, Visited);
		}
	}
}

void UUITreeView::RebuildFlattened()
{
	Items.Reset();
	ItemDepths.Reset();
	TSet<UObject*> Visited;
	// Copied because fetching children can run script that replaces the root items.
	const TArray<TObjectPtr<UObject>> Roots = RootItems;
	for (UObject* Root : Roots)
	{
		AddFlattened(Root, 0, Visited);
	}
	RecreateList();
}

// ExpandedItems is left alone, so a node that returns with the new roots is still expanded.
void UUITreeView::SetRootItems(const TArray<UObject*>& InRootItems)
{
	RootItems.Reset();
	for (UObject* Item : InRootItems)
	{
		if (ListIsLive(Item))
		{
			RootItems.Add(Item);
		}
	}
	RebuildFlattened();
}

// The item need not be visible now: its expansion is remembered and applies once flattening
// reaches it.
void UUITreeView::SetItemExpansion(UObject* Item, bool bExpanded)
{
	if (!ListIsLive(Item))
	{
		return;
	}
	if (bExpanded)
	{
		ExpandedItems.Add(Item);
	}
	else
	{
		ExpandedItems.Remove(Item);
	}
	RebuildFlattened();
}

void UUITreeView::ToggleItemExpansion(UObject* Item)
{
	if (!ListIsLive(Item))
	{
		return;
	}
	SetItemExpansion(Item, !ExpandedItems.Contains(Item));
}
