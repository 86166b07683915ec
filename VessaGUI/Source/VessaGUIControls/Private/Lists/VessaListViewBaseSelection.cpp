// The list's selection: modes, toggles, ranges, requests for items that do not exist yet, the
// reaction to row clicks and hover, navigation between rows, and bringing an item into view.
#include "Lists/VessaListViewBase.h"

#include "Core/VessaControlUtilities.h"
#include "Core/VessaUIInputServices.h"
#include "Event/VessaKeyEventData.h"
#include "GameFramework/PlayerController.h"
#include "Interaction/UIScrollView.h"
#include "Lists/VessaListViewBaseInternal.h"
#include "VessaUIInputKeyConfig.h"
#include "VessaUIInputSubsystem.h"

using namespace VessaListViewBaseInternal;

// Queries and notices ---------------------------------------------------------------------------

bool UVessaListViewBase::IsItemSelectableOrNavigable(int32 InItemIndex) const
{
	// Tested before the query runs, so a bound delegate is handed only indices that lie inside the
	// list.
	if (InItemIndex < 0 || InItemIndex >= GetNumItems())
	{
		return false;
	}
	// A query whose object died counts as none: everything may be chosen.
	if (OnIsItemSelectableOrNavigable.IsBound())
	{
		return OnIsItemSelectableOrNavigable.Execute(InItemIndex, GetItemAt(InItemIndex));
	}
	return true;
}

// Items come in the order of SelectedIndices, not in list order. Indices whose item has no object
// are skipped, so the result can be shorter than the selection and positions in the two arrays
// need not match.
TArray<UObject*> UVessaListViewBase::GetSelectedItems() const
{
	TArray<UObject*> Out;
	for (int32 Index : SelectedIndices)
	{
		if (UObject* Item = GetItemAt(Index))
		{
			Out.Add(Item);
		}
	}
	return Out;
}

void UVessaListViewBase::BroadcastSelectionChanged()
{
	// Copied first because a handler may change the selection while it runs; the later delegates
	// still report the same index as the first.
	const int32 Index = SelectedIndex;
	OnSelectionChangedNative.Broadcast(Index);
	OnSelectionChanged.Broadcast(Index);
	OnValueChangedBP.Broadcast(Index);
}

// Row colours are refreshed before the broadcast, so handlers run with the rows already showing
// the new selection.
void UVessaListViewBase::SelectionNotice()
{
	RefreshRowColors();
	BroadcastSelectionChanged();
}

// The deferring form of SelectionNotice. While a refresh lock is held it only raises a flag, so
// many changes under the lock leave a single pending notice.
void UVessaListViewBase::NotifySelectionChanged()
{
	if (RefreshLockCount > 0)
	{
		bSelectionNoticePending = true;
		return;
	}
	SelectionNotice();
}

void UVessaListViewBase::EndInertiaOnSelection()
{
	if (bClearScrollVelocityOnSelection && ScrollBehaviour)
	{
		ScrollBehaviour->EndInertialScrolling();
	}
}

// Changing the selection ------------------------------------------------------------------------

void UVessaListViewBase::SetItemSelection(int32 InItemIndex, bool bInSelected, bool bInClearOthers)
{
	// Only selecting asks whether the item may be chosen. Deselecting skips that test, so an item
	// that became unselectable after it was picked can still be taken out.
	if (SelectionMode == EUIListSelectionMode::None || InItemIndex < 0 || InItemIndex >= GetNumItems()
		|| (bInSelected && !IsItemSelectableOrNavigable(InItemIndex)))
	{
		return;
	}
	// A direct choice overrides a request still waiting for its item and ends the current range.
	// Callers that want this item as the new anchor must set RangeAnchorIndex after this call, not
	// before.
	PendingSelectedIndex = -1;
	RangeAnchorIndex = -1;
	EndInertiaOnSelection();

	const int32 OldSelected = SelectedIndex;
	bool bChanged = false;
	// Modes other than Multi drop the other items even when the caller did not ask for it, which
	// keeps them at one selected item.
	if (bInSelected && (bInClearOthers || SelectionMode != EUIListSelectionMode::Multi))
	{
		bChanged |= SelectedIndices.RemoveAll([InItemIndex](int32 Index) { return Index != InItemIndex; }) > 0;
	}
	const bool bWasSelected = SelectedIndices.Contains(InItemIndex);
	if (bInSelected && !bWasSelected)
	{
		SelectedIndices.Add(InItemIndex);
		bChanged = true;
	}
	else if (!bInSelected && bWasSelected)
	{
		SelectedIndices.Remove(InItemIndex);
		bChanged = true;
	}
	// Selecting an item that is already in the set still makes it the current one: with {2, 5} and
	// 5 current, selecting 2 without clearing leaves the set alone, moves SelectedIndex to 2 and
	// sends a notice.
	if (bInSelected && SelectedIndices.Contains(InItemIndex))
	{
		SelectedIndex = InItemIndex;
	}
	else if (!SelectedIndices.Contains(OldSelected))
	{
		// Reached only when the current item is no longer in the set. Taking 7 out of {2, 5, 7}
		// while 7 is current falls back to 2; taking out 5 leaves 7 current.
		SelectedIndex = SelectedIndices.Num() > 0 ? SelectedIndices[0] : -1;
	}
	if (bChanged || SelectedIndex != OldSelected)
	{
		SelectionNotice();
	}
}

void UVessaListViewBase::SetSelectedIndexWithoutNotify(int32 InIndex)
{
	const int32 Count = GetNumItems();
	const bool bInRange = InIndex >= 0 && InIndex < Count;
	// An item that exists but may not be chosen leaves the selection untouched, whereas an index
	// outside the list goes on and clears it.
	if (SelectionMode == EUIListSelectionMode::None || (bInRange && !IsItemSelectableOrNavigable(InIndex)))
	{
		return;
	}
	RangeAnchorIndex = -1;
	// An index past the items waits for them while the list is empty, or always when kept.
	PendingSelectedIndex = InIndex >= Count && (Count == 0 || bAllowKeepPreselectedItems) ? InIndex : -1;
	// A waiting index is not yet the selection. With an empty list and InIndex 4,
	// PendingSelectedIndex becomes 4 and SelectedIndex -1, until NormalizeSelection runs with at
	// least five items.
	SelectedIndex = bInRange ? InIndex : -1;
	SelectedIndices.Reset();
	if (SelectedIndex != -1)
	{
		SelectedIndices.Add(SelectedIndex);
	}
	RefreshRowColors();
}

// Only SelectedIndex is compared, so asking for the index that is already current sends no notice.
void UVessaListViewBase::SetSelectedIndex(int32 InIndex)
{
	const int32 Old = SelectedIndex;
	SetSelectedIndexWithoutNotify(InIndex);
	if (SelectedIndex != Old)
	{
		SelectionNotice();
	}
}

// Takes the indices as given, without testing range, mode or selectability here. The last one
// becomes current: {4, 1, 3} gives 3.
void UVessaListViewBase::SetSelectedIndices(const TArray<int32>& InIndices)
{
	PendingSelectedIndex = -1;
	RangeAnchorIndex = -1;
	SelectedIndices = InIndices;
	SelectedIndex = SelectedIndices.Num() > 0 ? SelectedIndices.Last() : -1;
	RebuildRows();
}

void UVessaListViewBase::ClearSelection()
{
	// Dropped ahead of the early return, so a request for an item that does not exist yet is
	// cancelled even when nothing is selected.
	PendingSelectedIndex = -1;
	RangeAnchorIndex = -1;
	if (SelectedIndices.IsEmpty() && SelectedIndex == -1)
	{
		return;
	}
	SelectedIndices.Reset();
	SelectedIndex = -1;
	SelectionNotice();
}

void UVessaListViewBase::SetSelectionMode(EUIListSelectionMode InMode)
{
	if (SelectionMode == InMode)
	{
		return;
	}
	// The set is saved along with the index, since leaving Multi can shrink the set while the
	// current item stays the same.
	const int32 OldSelected = SelectedIndex;
	const TArray<int32> OldIndices = SelectedIndices;
	SelectionMode = InMode;
	NormalizeSelection();
	RefreshRowColors();
	if (SelectedIndex != OldSelected || SelectedIndices != OldIndices)
	{
		// The broadcast on the next line covers this change, so the flag that NormalizeSelection
		// may have raised is lowered again.
		bSelectionChangedByNormalize = false;
		BroadcastSelectionChanged();
	}
}

void UVessaListViewBase::SetAllowKeepPreselectedItems(bool bInAllow)
{
	bAllowKeepPreselectedItems = bInAllow;
	if (!bInAllow)
	{
		KeptSelectedIndices.Reset();
		// Once there are items, only the keep setting lets an index past the end wait. An empty
		// list goes on waiting for its first items either way.
		if (ItemObjects.Num() > 0 || Items.Num() > 0)
		{
			PendingSelectedIndex = -1;
		}
	}
}

void UVessaListViewBase::SetEnableFixedLineOffset(bool bInEnable)
{
	bEnableFixedLineOffset = bInEnable;
	if (SelectedIndex != -1)
	{
		ScrollItemIntoView(SelectedIndex, false);
	}
}

void UVessaListViewBase::SetFixedLineScrollOffset(float InOffset)
{
	// The offset is a share of the viewport length: 0 aims the selected row at the start of the
	// viewport, 0.5 at its middle.
	FixedLineScrollOffset = FMath::Clamp(InOffset, 0.0f, 1.0f);
	if (bEnableFixedLineOffset && SelectedIndex != -1)
	{
		ScrollItemIntoView(SelectedIndex, false);
	}
}

// Brings the selection back in line with the current item count and mode. Afterwards SelectedIndex
// is -1 or a member of SelectedIndices, each remaining index is in range, and modes other than
// Multi hold at most one. It broadcasts nothing itself; a waiting request that takes effect raises
// bSelectionChangedByNormalize instead.
void UVessaListViewBase::NormalizeSelection()
{
	const int32 Count = GetNumItems();
	auto InRange = [Count](int32 Index) { return Index >= 0 && Index < Count; };
	// Must be read before the set is pruned below. It tells a selected item that has just vanished
	// from an index that was preset without ever being in the set.
	const bool bCurrentWasSelected = SelectedIndices.Contains(SelectedIndex);

	// Parks selected indices whose items are gone and brings them back when the list grows. With
	// {1, 6} and four items, 6 moves to the kept list and 1 stays; once there are seven items, 6
	// rejoins the set. Parking has to come before the RemoveAll that drops the same indices.
	if (bAllowKeepPreselectedItems)
	{
		// Runs backwards because RemoveAt shifts the later entries down, and a forward walk would
		// skip one after each removal.
		for (int32 At = KeptSelectedIndices.Num() - 1; At >= 0; --At)
		{
			const int32 Kept = KeptSelectedIndices[At];
			if (InRange(Kept))
			{
				SelectedIndices.AddUnique(Kept);
				KeptSelectedIndices.RemoveAt(At);
			}
		}
		for (int32 Index : SelectedIndices)
		{
			if (!InRange(Index))
			{
				KeptSelectedIndices.AddUnique(Index);
			}
		}
	}
	SelectedIndices.RemoveAll([&InRange](int32 Index) { return !InRange(Index); });

	if (SelectionMode == EUIListSelectionMode::None)
	{
		SelectedIndices.Reset();
		PendingSelectedIndex = -1;
		SelectedIndex = -1;
		return;
	}
	// A current index past the end that was never in the set is a preset one, so it becomes a
	// waiting request under the same conditions as in SetSelectedIndexWithoutNotify.
	if (SelectedIndex >= Count && !bCurrentWasSelected && !SelectedIndices.Contains(SelectedIndex) && !KeptSelectedIndices.Contains(SelectedIndex)
		&& (Count == 0 || bAllowKeepPreselectedItems))
	{
		PendingSelectedIndex = SelectedIndex;
	}
	const int32 Pending = PendingSelectedIndex;
	if (Pending != -1 && Count > 0)
	{
		if (Pending < Count)
		{
			// Used up before the selectability test, so a request for an item that may not be
			// chosen is not tried again on the next pass.
			PendingSelectedIndex = -1;
			// Without this test, a request for the item that is already the sole selection would
			// be reported as a change.
			const bool bAlreadyThere = SelectedIndices.Num() == 1 && SelectedIndices[0] == Pending && SelectedIndex == Pending;
			if (!bAlreadyThere && IsItemSelectableOrNavigable(Pending))
			{
				SelectedIndices = {Pending};
				SelectedIndex = Pending;
				bSelectionChangedByNormalize = true;
			}
		}
		else if (!bAllowKeepPreselectedItems)
		{
			PendingSelectedIndex = -1;
		}
	}
	// Covers a SelectedIndex that is valid but missing from the set. In Multi it joins the others;
	// in the other modes it replaces them.
	if (InRange(SelectedIndex) && !SelectedIndices.Contains(SelectedIndex))
	{
		if (SelectionMode != EUIListSelectionMode::Multi)
		{
			SelectedIndices.Reset();
		}
		SelectedIndices.Add(SelectedIndex);
	}
	if (SelectionMode != EUIListSelectionMode::Multi && SelectedIndices.Num() > 1)
	{
		// The current item wins over the first: {2, 5, 7} with 5 current becomes {5}, but {2} if
		// the current one is not in the set.
		const int32 Keep = SelectedIndices.Contains(SelectedIndex) ? SelectedIndex : SelectedIndices[0];
		SelectedIndices = {Keep};
	}
	if (!SelectedIndices.Contains(SelectedIndex))
	{
		SelectedIndex = SelectedIndices.Num() > 0 ? SelectedIndices[0] : -1;
	}
}

void UVessaListViewBase::SelectRange(int32 InItemIndex, bool bClearFirst)
{
	const int32 Count = GetNumItems();
	auto InRange = [Count](int32 Index) { return Index >= 0 && Index < Count; };
	if (SelectionMode == EUIListSelectionMode::None || !InRange(InItemIndex))
	{
		return;
	}
	// From here both ends are positions in VisibleItemIndices rather than item indices. An item
	// that is not displayed cannot end a range, and nothing has been changed yet at this point.
	const int32 To = VisibleItemIndices.Find(InItemIndex);
	if (To == INDEX_NONE)
	{
		return;
	}
	// The stored anchor comes first, then the current item, then the first item. It is saved again
	// so that successive ranges turn around the same item: with anchor 3, a range to 6 followed by
	// a clearing range to 1 covers 1 to 3.
	const int32 Anchor = InRange(RangeAnchorIndex) ? RangeAnchorIndex : (InRange(SelectedIndex) ? SelectedIndex : (Count == 0 ? -1 : 0));
	RangeAnchorIndex = Anchor;
	int32 From = VisibleItemIndices.Find(Anchor);
	if (From == INDEX_NONE)
	{
		// An anchor that is not displayed, such as one under a collapsed parent, makes the range
		// start at the first row. Position 0 exists because To was found.
		From = 0;
	}
	PendingSelectedIndex = -1;
	EndInertiaOnSelection();

	const TArray<int32> Before = SelectedIndices;
	const int32 OldSelected = SelectedIndex;
	if (bClearFirst)
	{
		SelectedIndices.Reset();
	}
	// The range runs in display order, so a tree's collapsed children stay out of it.
	const int32 Step = To >= From ? 1 : -1;
	// Has no end condition because Step leads from From towards To, so the break is reached in
	// either direction, and after one pass when both are equal. Display order 0, 4, 5, 1 with
	// anchor 4 and target 1 adds 4, 5 and 1.
	for (int32 Position = From;; Position += Step)
	{
		const int32 Item = VisibleItemIndices[Position];
		if (IsItemSelectableOrNavigable(Item) && !SelectedIndices.Contains(Item))
		{
			SelectedIndices.Add(Item);
		}
		if (Position == To)
		{
			break;
		}
	}
	// If the item at the far end may not be chosen and is not in the set, the last item of the set
	// becomes current.
	SelectedIndex = SelectedIndices.Contains(InItemIndex) ? InItemIndex : (SelectedIndices.Num() > 0 ? SelectedIndices.Last() : -1);
	if (SelectedIndices != Before || SelectedIndex != OldSelected)
	{
		SelectionNotice();
	}
}

void UVessaListViewBase::SelectAll()
{
	if (SelectionMode != EUIListSelectionMode::Multi)
	{
		return;
	}
	PendingSelectedIndex = -1;
	const int32 OldSelected = SelectedIndex;
	bool bChanged = false;
	// Walks all items rather than the displayed ones, so collapsed children are selected here
	// although SelectRange leaves them out.
	for (int32 Item = 0; Item < GetNumItems(); ++Item)
	{
		if (!SelectedIndices.Contains(Item) && IsItemSelectableOrNavigable(Item))
		{
			SelectedIndices.Add(Item);
			bChanged = true;
		}
	}
	if (!SelectedIndices.Contains(SelectedIndex))
	{
		SelectedIndex = SelectedIndices.Num() > 0 ? SelectedIndices[0] : -1;
	}
	if (bChanged || SelectedIndex != OldSelected)
	{
		SelectionNotice();
	}
}

// Bringing items into view ----------------------------------------------------------------------

bool UVessaListViewBase::ScrollItemIntoView(int32 InItemIndex, bool bInAnimate)
{
	// The result is true only when the offset was set or a glide was started. False also covers a
	// row that is already where it should be.
	if (!ScrollBehaviour)
	{
		return false;
	}
	const int32 Position = VisibleItemIndices.Find(InItemIndex);
	if (Position == INDEX_NONE || !IsLiveObject(ViewportNode))
	{
		return false;
	}
	const bool bVertical = Orientation == EVessaPanelOrientation::Vertical;
	const float Viewport = GetViewportLength(true);
	if (Viewport <= 0.0001f)
	{
		return false;
	}
	FVessaListStyle ListStyle;
	GetListStyle(ListStyle);
	const float Line = GetDisplayIndexOffset(Position);
	const float Height = ListStyle.RowHeight;
	// While a glide runs, its end is where the list will be.
	const float Current = bAnimatedScrollActive && ScrollBehaviour->IsScrolling() ? AnimatedScrollTarget : GetScrollOffsetAlongAxis();
	// Moves as little as possible unless a fixed line is set. With a viewport of 300, rows of 50
	// and Current 0, a row at 400 gives 400 + 50 - 300 = 150, its end on the viewport's end. With
	// a fixed offset of 0.5 the target is 400 - 150 = 250.
	float Target;
	if (bEnableFixedLineOffset)
	{
		Target = Line - FMath::Clamp(FixedLineScrollOffset, 0.0f, 1.0f) * Viewport;
	}
	else if (Line < Current)
	{
		Target = Line;
	}
	else if (Line + Height <= Current + Viewport)
	{
		Target = Current;
	}
	else
	{
		// A row longer than the viewport shows its start.
		Target = Viewport >= Height ? Line + Height - Viewport : Line;
	}
	// Rows near the start can ask for a negative offset: a row at 50 with half of a 300 viewport
	// before it gives -100, which becomes 0.
	Target = FMath::Max(Target, 0.0f);
	if (FMath::Abs(Target - Current) <= 0.01f)
	{
		return false;
	}
	if (!bInAnimate || !bEnableScrollAnimation)
	{
		// Lowered before the jump, so the next call measures from the real offset and not from the
		// end of an abandoned glide.
		bAnimatedScrollActive = false;
		SetScrollOffsetAlongAxis(Target);
		return true;
	}
	const FVector2D Extent = ScrollBehaviour->GetScrollableExtent();
	bAnimatedScrollActive = true;
	// Held within the scrollable extent because later calls read this value as Current while the
	// glide runs.
	AnimatedScrollTarget = FMath::Clamp(Target, 0.0f, FMath::Max(static_cast<float>(bVertical ? Extent.Y : Extent.X), 0.0f));
	// The time argument is the inverse of the speed: 4 gives 0.25. The floor of 0.01 keeps a speed
	// of zero from dividing by zero and caps the result at 100.
	ScrollBehaviour->GlideToScrollOffset(bVertical ? FVector2D(0.0, Target) : FVector2D(Target, 0.0), 1.0f / FMath::Max(ScrollingAnimationInterpolationSpeed, 0.01f));
	return true;
}

void UVessaListViewBase::NavigateToIndex(int32 InItemIndex)
{
	if (!IsItemSelectableOrNavigable(InItemIndex))
	{
		return;
	}
	if (bSelectItemOnNavigation && SelectionMode != EUIListSelectionMode::None)
	{
		SetSelectedIndex(InItemIndex);
	}
	else
	{
		EndInertiaOnSelection();
	}
	ScrollItemIntoView(InItemIndex, true);
}

// Rows: clicks and hover ------------------------------------------------------------------------

void UVessaListViewBase::GetPointerModifierKeys(const UVessaPointerEventData* EventData, bool& bOutShift, bool& bOutCtrl) const
{
	// Cleared first, so an event without a player controller counts as a click with no modifiers.
	bOutShift = false;
	bOutCtrl = false;
	const APlayerController* Controller = EventData ? UVessaUIInputSubsystem::GetPlayerControllerForUser(this, EventData->UserIndex) : nullptr;
	if (!Controller)
	{
		return;
	}
	bOutShift = Controller->IsInputKeyDown(EKeys::LeftShift) || Controller->IsInputKeyDown(EKeys::RightShift);
	// The Command keys count as Ctrl, so toggling by click also works with the usual modifier on a
	// Mac.
	bOutCtrl = Controller->IsInputKeyDown(EKeys::LeftControl) || Controller->IsInputKeyDown(EKeys::RightControl)
		|| Controller->IsInputKeyDown(EKeys::LeftCommand) || Controller->IsInputKeyDown(EKeys::RightCommand);
}

void UVessaListViewBase::HandleRowClicked(int32 PoolIndex)
{
	if (!RowSourceIndices.IsValidIndex(PoolIndex) || RowSourceIndices[PoolIndex] == -1)
	{
		return;
	}
	// Copied out because selection handlers may cause rows to be rebound, after which this slot
	// could stand for another item.
	const int32 Item = RowSourceIndices[PoolIndex];
	switch (SelectionMode)
	{
	case EUIListSelectionMode::Single:
		SetItemSelection(Item, true, true);
		break;
	case EUIListSelectionMode::SingleToggle:
		SetItemSelection(Item, !IsItemSelected(Item), true);
		break;
	case EUIListSelectionMode::Multi:
	{
		const bool bSelectable = IsItemSelectableOrNavigable(Item);
		const UUIButton* Button = RowNodes.IsValidIndex(PoolIndex) ? VessaControls::FindButtonComponent(RowNodes[PoolIndex]) : nullptr;
		const UVessaPointerEventData* EventData = Button ? Button->GetCurrentClickEventData() : nullptr;
		if (IsTouchPointer(EventData))
		{
			// A tap adds without clearing and never takes an item away.
			SetItemSelection(Item, true, false);
			// SetItemSelection has just reset the anchor, so it is set afterwards, and only for an
			// item that may be chosen.
			if (bSelectable)
			{
				RangeAnchorIndex = Item;
			}
			break;
		}
		bool bShift = false;
		bool bCtrl = false;
		GetPointerModifierKeys(EventData, bShift, bCtrl);
		// Shift takes precedence over Ctrl, and a Shift click adds its range to what is already
		// selected.
		if (bShift)
		{
			if (bSelectable)
			{
				SelectRange(Item, false);
			}
		}
		else if (bCtrl)
		{
			const bool bWasSelected = IsItemSelected(Item);
			SetItemSelection(Item, !bWasSelected, false);
			// An unselectable item that was selected can still be toggled off, and then it too
			// becomes the anchor.
			if (bSelectable || bWasSelected)
			{
				RangeAnchorIndex = Item;
			}
		}
		else
		{
			SetItemSelection(Item, true, true);
			if (bSelectable)
			{
				RangeAnchorIndex = Item;
			}
		}
		break;
	}
	default:
		break;
	}
	// Sent in each mode, None included, and after the selection was handled, so click handlers can
	// read the new state.
	UObject* Object = GetItemAt(Item);
	OnItemClickedNative.Broadcast(Item, Object);
	OnItemClicked.Broadcast(Item, Object);
}

void UVessaListViewBase::HandleRowDoubleClicked(int32 PoolIndex)
{
	if (!RowSourceIndices.IsValidIndex(PoolIndex) || RowSourceIndices[PoolIndex] == -1)
	{
		return;
	}
	const int32 Item = RowSourceIndices[PoolIndex];
	UObject* Object = GetItemAt(Item);
	OnItemDoubleClickedNative.Broadcast(Item, Object);
	OnItemDoubleClicked.Broadcast(Item, Object);
}

bool UVessaListViewBase::IsRowFocused(int32 PoolIndex) const
{
	const UUISelectable* Button = RowNodes.IsValidIndex(PoolIndex) ? VessaControls::FindButtonComponent(RowNodes[PoolIndex]) : nullptr;
	return Button && Button->IsFocused();
}

void UVessaListViewBase::ClearFocusMemory()
{
	FocusMemoryPoolIndex = -1;
	FocusMemoryItemIndex = -1;
	// An explicit null, unlike a pointer whose object died, tells ResolveRowItemIndex to go by the
	// index.
	FocusMemoryItem = nullptr;
}

void UVessaListViewBase::HandleRowStateChanged(int32 PoolIndex, EUISelectableSelectionState State)
{
	// Pressed counts as hovered, so pressing the row under the pointer is not reported as leaving
	// it.
	const bool bHovered = State == EUISelectableSelectionState::Hovered || State == EUISelectableSelectionState::Pressed;
	// Stands before the early return below because the memory may have to go even when the hover
	// state does not change.
	if (PoolIndex == FocusMemoryPoolIndex)
	{
		// A recycled row that keeps focus stays remembered while the pointer leaves it.
		if (bHovered || !IsRowFocused(PoolIndex))
		{
			ClearFocusMemory();
		}
	}
	if (bHovered == HoveredRows.Contains(PoolIndex))
	{
		return;
	}
	if (bHovered)
	{
		HoveredRows.Add(PoolIndex);
	}
	else
	{
		HoveredRows.Remove(PoolIndex);
	}
	if (RowSourceIndices.IsValidIndex(PoolIndex) && RowSourceIndices[PoolIndex] != -1)
	{
		const int32 Item = RowSourceIndices[PoolIndex];
		UObject* Object = GetItemAt(Item);
		OnItemIsHoveredChangedNative.Broadcast(Item, Object, bHovered);
		OnItemIsHoveredChanged.Broadcast(Item, Object, bHovered);
	}
}

// Focus -----------------------------------------------------------------------------------------

bool UVessaListViewBase::FocusSelectedRow()
{
	if (SelectedIndex == -1)
	{
		return false;
	}
	// Nothing is scrolled here, so a selected item without a live row widget gives false.
	UVessaWidget* Row = GetRowWidget(SelectedIndex);
	return IsLiveObject(Row) && Row->SetKeyboardFocus();
}

void UVessaListViewBase::HandleScrollViewFocus(UVessaWidget* Widget)
{
	// Reacts only when the list itself or its face took focus. Without that test, focusing any
	// other row would throw focus back to the selected one.
	if (bReturnFocusToSelection && Widget && (Widget == this || Widget == FaceNode))
	{
		FocusSelectedRow();
	}
}

UVessaWidget* UVessaListViewBase::GetTabNavigationEntry(bool bForward)
{
	int32 Target = -1;
	// Tabbing in prefers the selected row. Otherwise the first selectable item from the side of
	// entry is taken: with four rows, going backwards starts at position 3.
	if (VisibleItemIndices.Contains(SelectedIndex) && IsItemSelectableOrNavigable(SelectedIndex))
	{
		Target = SelectedIndex;
	}
	else
	{
		const int32 Count = VisibleItemIndices.Num();
		for (int32 Step = 0; Step < Count && Target == -1; ++Step)
		{
			const int32 Item = VisibleItemIndices[bForward ? Step : Count - 1 - Step];
			if (IsItemSelectableOrNavigable(Item))
			{
				Target = Item;
			}
		}
	}
	if (Target == -1)
	{
		return nullptr;
	}
	// Jumps without a glide before the row is looked up, since in a recycled pool an item out of
	// view may have no widget.
	ScrollItemIntoView(Target, false);
	UVessaWidget* Row = GetRowWidget(Target);
	if (IsLiveObject(Row))
	{
		ClearFocusMemory();
	}
	return Row;
}

// A focused row can be recycled to show another item. Navigation then starts from the item
// remembered for that slot, provided it is still displayed, and otherwise from the item the row
// shows now.
int32 UVessaListViewBase::ResolveRowItemIndex(int32 PoolIndex) const
{
	const int32 Own = GetRowItemIndex(PoolIndex);
	if (PoolIndex == -1 || PoolIndex != FocusMemoryPoolIndex)
	{
		return Own;
	}
	int32 Remembered = -1;
	if (UObject* Item = FocusMemoryItem.Get())
	{
		// Looked up by object, so the item is found even if its index changed. If the object has
		// died, neither branch applies and the row's own item is used.
		Remembered = GetIndexForItem(Item);
	}
	else if (FocusMemoryItem.IsExplicitlyNull() && FocusMemoryItemIndex < GetNumItems())
	{
		Remembered = FocusMemoryItemIndex;
	}
	return Remembered != -1 && VisibleItemIndices.Contains(Remembered) ? Remembered : Own;
}

// Navigation ------------------------------------------------------------------------------------

int32 UVessaListViewBase::GetNavigationTarget(int32 DisplayIndex, EVessaUINavigationDirection Direction) const
{
	// Positions here are display positions. Only the two directions along the scroll axis give a
	// target; the others return -1.
	const int32 Step = FMath::Max(GetItemsPerLine(), 1);
	const bool bVertical = Orientation == EVessaPanelOrientation::Vertical;
	int32 Target = -1;
	if ((bVertical && Direction == EVessaUINavigationDirection::Up) || (!bVertical && Direction == EVessaUINavigationDirection::Left))
	{
		Target = DisplayIndex - Step;
	}
	else if ((bVertical && Direction == EVessaUINavigationDirection::Down) || (!bVertical && Direction == EVessaUINavigationDirection::Right))
	{
		Target = DisplayIndex + Step;
	}
	return Target >= 0 && Target < VisibleItemIndices.Num() ? Target : -1;
}

// Takes a row slot and returns an item index, working in display positions in between. If position
// 3 may not be chosen, Down from 2 in a plain vertical list lands on 4.
int32 UVessaListViewBase::FindNavigationTarget(int32 PoolIndex, EVessaUINavigationDirection Direction)
{
	const int32 Start = ResolveRowItemIndex(PoolIndex);
	if (Start == -1)
	{
		return -1;
	}
	const int32 From = VisibleItemIndices.Find(Start);
	if (From == INDEX_NONE)
	{
		return -1;
	}
	const int32 Count = VisibleItemIndices.Num();
	int32 Position = GetNavigationTarget(From, Direction);
	// Unselectable items are stepped over, at most once round the whole list.
	for (int32 Round = 0; Round < Count; ++Round)
	{
		if (Position < 0 || Position >= Count)
		{
			return -1;
		}
		if (IsItemSelectableOrNavigable(VisibleItemIndices[Position]))
		{
			break;
		}
		Position = GetNavigationTarget(Position, Direction);
	}
	if (Position < 0 || Position >= Count)
	{
		return -1;
	}
	const int32 Item = VisibleItemIndices[Position];
	// Tested once more because the loop can also end by running out of rounds, with Position still
	// on an unselectable item.
	return IsItemSelectableOrNavigable(Item) ? Item : -1;
}

// Does not move focus itself but hands the row's button to the caller. The focus memory is dropped
// because the slot's present item is now the right starting point.
bool UVessaListViewBase::FocusItemRow(int32 InItemIndex, TScriptInterface<IVessaNavigationInterface>& OutResult)
{
	UVessaWidget* Row = GetRowWidget(InItemIndex);
	if (!IsLiveObject(Row))
	{
		return false;
	}
	UUIButton* Button = VessaControls::FindButtonComponent(Row);
	if (!IsLiveObject(Button))
	{
		return false;
	}
	OutResult = TScriptInterface<IVessaNavigationInterface>(Button);
	ClearFocusMemory();
	return true;
}

bool UVessaListViewBase::SelectAndFocusItem(int32 InItemIndex, TScriptInterface<IVessaNavigationInterface>& OutResult)
{
	if (InItemIndex < 0 || InItemIndex >= GetNumItems())
	{
		return false;
	}
	if (bSelectItemOnNavigation)
	{
		SetItemSelection(InItemIndex, true, true);
		// The selection call may have been refused by the mode or the query, and it has reset the
		// anchor, so the anchor is set only once the item is really selected.
		if (IsItemSelected(InItemIndex))
		{
			RangeAnchorIndex = InItemIndex;
		}
	}
	else
	{
		EndInertiaOnSelection();
	}
	// Done without a glide so that the row can be bound to the item before FocusItemRow looks for
	// it.
	ScrollItemIntoView(InItemIndex, false);
	return FocusItemRow(InItemIndex, OutResult);
}

bool UVessaListViewBase::NavigateFromRow(int32 PoolIndex, EVessaUINavigationDirection Direction, TScriptInterface<IVessaNavigationInterface>& OutResult)
{
	if (Direction == EVessaUINavigationDirection::Next || Direction == EVessaUINavigationDirection::Prev)
	{
		return false;
	}
	const int32 Target = FindNavigationTarget(PoolIndex, Direction);
	if (Target < 0 || Target >= GetNumItems())
	{
		return false;
	}
	return SelectAndFocusItem(Target, OutResult);
}

bool UVessaListRowButton::OnNavigate_Implementation(EVessaUINavigationDirection Direction, TScriptInterface<IVessaNavigationInterface>& Result)
{
	// When the list finds no target, for example at its last row, the button's default navigation
	// takes over.
	if (Direction != EVessaUINavigationDirection::None && OwningList && OwningList->NavigateFromRow(PoolIndex, Direction, Result))
	{
		return true;
	}
	return Super::OnNavigate_Implementation(Direction, Result);
}

// Keys ------------------------------------------------------------------------------------------

bool UVessaListViewBase::NativeOnKeyDown(UVessaKeyEventData* EventData)
{
	if (Super::NativeOnKeyDown(EventData))
	{
		return true;
	}
	if (!EventData || SelectionMode != EUIListSelectionMode::Multi || EventData->bAltDown || !GetInteractableInHierarchy())
	{
		return false;
	}
	// Climbs from the focused widget to the row that contains it. Stopping at any list view keeps
	// keys pressed inside a list nested in a row from changing this outer one.
	int32 PoolIndex = INDEX_NONE;
	UVessaWidget* Step = EventData->FocusedWidget;
	for (int32 Depth = 0; Depth < MaxRowSearchDepth && Step && PoolIndex == INDEX_NONE; ++Depth)
	{
		if (Step == this || Cast<UVessaListViewBase>(Step))
		{
			break;
		}
		PoolIndex = RowNodes.Find(Step);
		Step = Step->GetParent();
	}
	if (PoolIndex == INDEX_NONE)
	{
		return false;
	}
	const bool bShift = EventData->bShiftDown;
	const bool bCtrl = EventData->bCtrlDown;
	if (EventData->Key == EKeys::A && bCtrl && !bShift)
	{
		SelectAll();
		return true;
	}
	if (!bSelectItemOnNavigation || (!bShift && !bCtrl))
	{
		return false;
	}
	const EVessaUINavigationDirection Direction = FVessaUIInputKeyConfig::Get().GetDirectionForKey(EventData->Key);
	if (Direction != EVessaUINavigationDirection::Left && Direction != EVessaUINavigationDirection::Right && Direction != EVessaUINavigationDirection::Up
		&& Direction != EVessaUINavigationDirection::Down)
	{
		return false;
	}
	const int32 Target = FindNavigationTarget(PoolIndex, Direction);
	if (Target == -1)
	{
		return false;
	}
	if (bShift)
	{
		// Shift alone replaces the selection with the range, and Ctrl with Shift adds to it. With
		// anchor 3, Shift+Down twice gives 3 to 5, and Shift+Up then shrinks it to 3 to 4.
		SelectRange(Target, !bCtrl);
	}
	else
	{
		SetItemSelection(Target, true, false);
		RangeAnchorIndex = Target;
	}
	ScrollItemIntoView(Target, false);
	TScriptInterface<IVessaNavigationInterface> Result;
	// FocusItemRow only returns the button, so focus is set here, for the user whose key it was.
	if (FocusItemRow(Target, Result))
	{
		UVessaUIBehaviour* Component = Cast<UVessaUIBehaviour>(Result.GetObject());
		UVessaUIInputServices* Services = UVessaUIInputServices::Get(this);
		if (Component && Services)
		{
			Services->SetFocusedWidget(Component->GetWidget(), EventData->UserIndex);
		}
	}
	// The key counts as handled even if no row could take focus, because the selection has already
	// been processed.
	return true;
}
