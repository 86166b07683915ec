// Rows picked up and dropped: the list puts a drag source and a drop target on each row, turns
// their callbacks into item events, finds where on a row a drop lands, and scrolls while a drag
// rests near the viewport's start or end edge. The input layer runs the drag itself.
#include "Lists/VessaListViewBase.h"

#include "Engine/World.h"
#include "Interaction/UIScrollView.h"
#include "Library/VessaUIWidgetLibrary.h"
#include "Lists/VessaListRowDragSource.h"
#include "Lists/VessaListRowDropTarget.h"
#include "Lists/VessaListViewBaseInternal.h"
#include "VessaUIInputSubsystem.h"
#include "VessaUIInputUser.h"

using namespace VessaListViewBaseInternal;

namespace VessaListViewBaseDragDropInternal
{
// The share of a row at either end that counts as above or below the item.
constexpr float RowEdgeFraction = 0.25f;

bool IsLiveOperationObject(const UVessaDragDropOperation* Operation)
{
	return IsLiveObject(Operation);
}

// A point in the widget's own plane: x to the right, y up.
FVector2D LocalPointOf(const UVessaWidget* Widget, const FVector& WorldPoint)
{
	// The inverse transform takes out the widget's place, turn and scale, so the result can be
	// compared with its local edges and size. Local X, the depth, is dropped: a point in front of
	// the widget counts as lying on it.
	const FVector Local = Widget->GetWorldTransform().InverseTransformPosition(WorldPoint);
	return FVector2D(Local.Y, Local.Z);
}
}

using namespace VessaListViewBaseDragDropInternal;

// Settings --------------------------------------------------------------------------------------

void UVessaListViewBase::SetAllowDragging(bool bInAllow)
{
	if (bAllowDragging == bInAllow)
	{
		return;
	}
	// The flag must change before ReattachRowDragDrop, because AttachRowDragDrop reads it.
	// Switched on, every pooled row gets a drag source; switched off, the sources stay and refuse
	// new drags through GetAllowDragging, so a drag already under way has to be cancelled
	// separately.
	bAllowDragging = bInAllow;
	ReattachRowDragDrop();
	if (!bInAllow)
	{
		CancelActiveDrag();
	}
}

void UVessaListViewBase::SetAllowDragDrop(bool bInAllow)
{
	if (bAllowDragDrop == bInAllow)
	{
		return;
	}
	bAllowDragDrop = bInAllow;
	ReattachRowDragDrop();
	if (!bInAllow)
	{
		// Unlike SetAllowDragging, this leaves a running drag alone. The drag can still end, but
		// CanAcceptDrop and AcceptDropOnRow now refuse these rows.
		StopDragEdgeScrolling();
	}
}

void UVessaListViewBase::SetEnableDragEdgeScrolling(bool bInEnable)
{
	if (bEnableDragEdgeScrolling == bInEnable)
	{
		return;
	}
	bEnableDragEdgeScrolling = bInEnable;
	if (!bInEnable)
	{
		StopDragEdgeScrolling();
	}
}

EVessaItemDropZone UVessaListViewBase::ResolveDropZone(float InFractionAlongRow, float InEdgeFraction)
{
	// With an edge of 0.25, 0.1 is above, 0.8 is below, and 0.25 and 0.75 are both onto, since the
	// comparisons are strict. Capping the edge at 0.5 keeps the two bands from overlapping; at
	// that cap only the exact middle is onto.
	const float Fraction = FMath::Clamp(InFractionAlongRow, 0.0f, 1.0f);
	const float Edge = FMath::Clamp(InEdgeFraction, 0.0f, 0.5f);
	if (Fraction < Edge)
	{
		return EVessaItemDropZone::AboveItem;
	}
	if (Fraction > 1.0f - Edge)
	{
		return EVessaItemDropZone::BelowItem;
	}
	return EVessaItemDropZone::OntoItem;
}

// Row components --------------------------------------------------------------------------------

void UVessaListViewBase::AttachRowDragDrop(UVessaWidget* Row, int32 PoolIndex)
{
	// This can run again for the same row: components already there are found and their fields
	// written afresh. ReattachRowDragDrop depends on that.
	if (!IsLiveObject(Row))
	{
		return;
	}
	// Switching a flag off leaves the components where they are; their callbacks read the flags.
	if (bAllowDragging)
	{
		UVessaListRowDragSource* Source = Cast<UVessaListRowDragSource>(Row->GetComponent(UVessaListRowDragSource::StaticClass()));
		if (!Source)
		{
			Source = Cast<UVessaListRowDragSource>(Row->AddComponent(UVessaListRowDragSource::StaticClass()));
		}
		if (Source)
		{
			// The component stores the pool slot, not the item. The item is looked up through
			// GetRowItemIndex when an event arrives, so a row that now shows another item needs no
			// new setup here.
			Source->OwningList = this;
			Source->PoolIndex = PoolIndex;
			Source->Tag = DragOperationTag;
			// A drag visual class that is not a user widget class comes back as null, and the row
			// template then serves as the visual.
			UClass* VisualClass = EffectiveUserWidgetClass(DragDropVisualEntryClass);
			Source->DragVisualClass = VisualClass ? VisualClass : RowTemplateClass.Get();
			Source->DragVisualOffset = DragDropVisualOffset;
			Source->bAllowEventBubbleUp = false;
		}
	}
	if (bAllowDragDrop)
	{
		UVessaListRowDropTarget* Target = Cast<UVessaListRowDropTarget>(Row->GetComponent(UVessaListRowDropTarget::StaticClass()));
		if (!Target)
		{
			Target = Cast<UVessaListRowDropTarget>(Row->AddComponent(UVessaListRowDropTarget::StaticClass()));
			if (Target)
			{
				// Handlers are bound only when the target is newly added; binding on each pass
				// would make one drag event arrive several times. They are bound by name, so
				// renaming a handler means changing its text here too.
				const TPair<FVessaUIDragDropOperationEvent*, const TCHAR*> Bindings[] = {
					{&Target->OnDragEnter, TEXT("HandleDragEnter")}, {&Target->OnDragLeave, TEXT("HandleDragLeave")}, {&Target->OnDragOver, TEXT("HandleDragOver")}};
				for (const TPair<FVessaUIDragDropOperationEvent*, const TCHAR*>& Binding : Bindings)
				{
					FScriptDelegate Handler;
					Handler.BindUFunction(Target, FName(Binding.Value));
					Binding.Key->Add(Handler);
				}
			}
		}
		if (Target)
		{
			Target->OwningList = this;
			Target->RequiredTag = NAME_None;
			Target->PoolIndex = PoolIndex;
		}
	}
}

void UVessaListViewBase::ReattachRowDragDrop()
{
	for (int32 PoolIndex = 0; PoolIndex < RowNodes.Num(); ++PoolIndex)
	{
		AttachRowDragDrop(RowNodes[PoolIndex], PoolIndex);
	}
}

UVessaDragDropOperation* UVessaListRowDragSource::CreateDragOperation_Implementation(UVessaPointerEventData* EventData)
{
	// The base class builds the operation first so that the list can fill in its payload and
	// source row. A null operation is still passed on, and the list records the drag without one.
	UVessaDragDropOperation* Operation = Super::CreateDragOperation_Implementation(EventData);
	if (OwningList)
	{
		OwningList->HandleRowDragDetected(PoolIndex, Operation);
	}
	return Operation;
}

bool UVessaListRowDragSource::OnPointerBeginDrag_Implementation(UVessaPointerEventData* EventData)
{
	// A finger that scrolls the list passes the drag up to the scroll view.
	if (!OwningList || !OwningList->GetAllowDragging() || (IsTouchPointer(EventData) && OwningList->GetFingerDrag() != EVessaListFingerDrag::PickUpRow))
	{
		// The base class is not called on this path. Only touch pointers are asked about the
		// finger setting; for other pointers the allow flag alone decides.
		return true;
	}
	return Super::OnPointerBeginDrag_Implementation(EventData);
}

bool UVessaListRowDragSource::OnPointerEndDrag_Implementation(UVessaPointerEventData* EventData)
{
	// The base class ends the drag before the list clears its record, and its answer is kept to be
	// returned afterwards.
	const bool bResult = Super::OnPointerEndDrag_Implementation(EventData);
	if (OwningList)
	{
		OwningList->FinishRowDrag(EventData ? EventData->DragOperation.Get() : nullptr);
	}
	return bResult;
}

bool UVessaListRowDropTarget::CanAcceptDrop_Implementation(UVessaDragDropOperation* Operation)
{
	// A target without a list refuses every drop. The list's flag is read at the time of the call,
	// which is why targets may stay on their rows after dropping is switched off.
	return OwningList && OwningList->GetAllowDragDrop() && Super::CanAcceptDrop_Implementation(Operation);
}

bool UVessaListRowDropTarget::OnPointerDragDrop_Implementation(UVessaPointerEventData* EventData)
{
	UVessaDragDropOperation* Operation = EventData ? EventData->DragOperation.Get() : nullptr;
	if (!IsLiveOperationObject(Operation))
	{
		return true;
	}
	if (OwningList)
	{
		// The zone comes from the pointer's position at the moment of the drop, not from an
		// earlier drag-over. The base class runs only after the list has accepted and told its
		// listeners; a target without a list goes straight to the base class.
		const EVessaItemDropZone Zone = OwningList->ResolveRowDropZoneAtPoint(PoolIndex, EventData->GetWorldPointInPlane());
		if (!OwningList->AcceptDropOnRow(PoolIndex, Operation, Zone))
		{
			return true;
		}
	}
	return Super::OnPointerDragDrop_Implementation(EventData);
}

void UVessaListRowDropTarget::HandleDragEnter(UVessaDragDropOperation* Operation)
{
	if (OwningList)
	{
		OwningList->HandleRowDragEnter(PoolIndex, Operation);
	}
}

void UVessaListRowDropTarget::HandleDragLeave(UVessaDragDropOperation* Operation)
{
	if (OwningList)
	{
		OwningList->HandleRowDragLeave(PoolIndex, Operation);
	}
}

void UVessaListRowDropTarget::HandleDragOver(UVessaDragDropOperation* Operation)
{
	if (OwningList)
	{
		OwningList->HandleRowDragOver(PoolIndex, Operation);
	}
}

// The recorded drag -----------------------------------------------------------------------------

void UVessaListViewBase::BroadcastDragEvent(FNativeItemDragEvent& Native, FVessaListItemDragEvent& Script, int32 ItemIndex, UObject* Item, UVessaDragDropOperation* Operation)
{
	// Native listeners hear each event before script ones. Both get the same index and object,
	// read before the first call, even if a native listener changes the list.
	Native.Broadcast(ItemIndex, Item, Operation);
	Script.Broadcast(ItemIndex, Item, Operation);
}

void UVessaListViewBase::BroadcastDraggingState(bool bIsDragging)
{
	OnDraggingStateChangedNative.Broadcast(bIsDragging);
	OnDraggingStateChanged.Broadcast(bIsDragging);
}

void UVessaListViewBase::HandleRowDragDetected(int32 PoolIndex, UVessaDragDropOperation* Operation)
{
	const int32 Item = GetRowItemIndex(PoolIndex);
	UObject* Object = GetItemAt(Item);
	UVessaWidget* Row = RowNodes.IsValidIndex(PoolIndex) ? RowNodes[PoolIndex].Get() : nullptr;
	if (Operation)
	{
		Operation->Payload = Object;
		Operation->SourceWidget = Row;
		// A row 200 wide and 40 high with pivot (0.5, 0.5) and no extra offset gives (-100, 20).
		// If the row is gone, the operation keeps the offset it came with.
		if (IsLiveObject(Row))
		{
			// The pivot's point of the row stays under the pointer.
			Operation->DragVisualOffset = FVector2D(DragDropVisualOffset.X - Row->GetWidth() * DragDropVisualPivot.X,
				Row->GetHeight() * DragDropVisualPivot.Y + DragDropVisualOffset.Y);
		}
	}
	// The list records one drag: a second pointer's drag still carries its row, but it neither
	// takes over the record nor is announced, so the first drag's end still finds its own.
	if (bDragInProgress && ActiveDragOperation && ActiveDragOperation != Operation)
	{
		return;
	}
	// The whole record is written before anyone is told, so a listener that asks the list finds
	// the drag in place. A drag recorded without an operation does not hold the record: the next
	// one replaces it.
	bDragInProgress = true;
	DraggedItemIndex = Item;
	DraggedRowIndex = PoolIndex;
	DraggedItem = Object;
	ActiveDragOperation = Operation;
	BroadcastDragEvent(OnItemDragDetectedNative, OnItemDragDetected, Item, Object, Operation);
	BroadcastDraggingState(true);
}

void UVessaListViewBase::FinishRowDrag(UVessaDragDropOperation* Operation)
{
	// The operations are compared only when both exist. A null operation therefore ends the
	// recorded drag, and so does the list's own operation as passed by CancelActiveDrag.
	if (bDragInProgress && ActiveDragOperation && Operation && ActiveDragOperation != Operation)
	{
		// Another pointer's drag, never recorded: the recorded one goes on.
		return;
	}
	// This comes before the check for a recorded drag because HandleRowDragOver scrolls for any
	// operation over the rows, recorded or not.
	StopDragEdgeScrolling();
	if (!bDragInProgress)
	{
		return;
	}
	// The outcome, index and item are copied out and the record is cleared before the broadcasts.
	// A listener that calls CancelActiveDrag then finds no drag, so the end is not announced
	// twice.
	const bool bHandled = Operation && Operation->bDropWasHandled;
	const int32 Item = DraggedItemIndex;
	UObject* Object = DraggedItem.Get();
	bDragInProgress = false;
	DraggedItemIndex = -1;
	DraggedRowIndex = -1;
	DraggedItem = nullptr;
	bDragRowDestroyed = false;
	ActiveDragOperation = nullptr;
	// AcceptDropOnRow marks the operation as handled, so an accepted drop raises no cancel event.
	// The change of dragging state is announced either way.
	if (!bHandled)
	{
		BroadcastDragEvent(OnItemDragCancelledNative, OnItemDragCancelled, Item, Object, Operation);
	}
	BroadcastDraggingState(false);
}

bool UVessaListViewBase::CancelActiveDrag()
{
	if (!bDragInProgress)
	{
		return false;
	}
	// If the cancel reaches the row's drag source, OnPointerEndDrag finishes the record and the
	// check below is skipped. The result is the library's answer, so it can be false even though
	// the record was closed here.
	const bool bCancelled = UVessaUIWidgetLibrary::CancelDragDrop(this);
	// Without input services nobody ends the drag for us.
	if (bDragInProgress)
	{
		FinishRowDrag(ActiveDragOperation);
	}
	return bCancelled;
}

void UVessaListViewBase::FinishDragOfDestroyedRow()
{
	if (bDragRowDestroyed)
	{
		// FinishRowDrag returns before it clears this flag when no drag is recorded, so the flag
		// is lowered here first.
		bDragRowDestroyed = false;
		FinishRowDrag(ActiveDragOperation);
	}
}

// Over and onto rows ----------------------------------------------------------------------------

void UVessaListViewBase::HandleRowDragEnter(int32 PoolIndex, UVessaDragDropOperation* Operation)
{
	const int32 Item = GetRowItemIndex(PoolIndex);
	// A pooled row that shows no item stays silent.
	if (Item != -1)
	{
		BroadcastDragEvent(OnItemDragEnterNative, OnItemDragEnter, Item, GetItemAt(Item), Operation);
	}
}

void UVessaListViewBase::HandleRowDragLeave(int32 PoolIndex, UVessaDragDropOperation* Operation)
{
	const int32 Item = GetRowItemIndex(PoolIndex);
	if (Item == -1)
	{
		return;
	}
	BroadcastDragEvent(OnItemDragLeaveNative, OnItemDragLeave, Item, GetItemAt(Item), Operation);
	FVector Point;
	// Moving from one row to its neighbour inside the viewport keeps the edge scroll going; it
	// stops when the pointer is outside or cannot be found. Point has a value only after the
	// search succeeds, so the search must stay first.
	if (bEdgeScrollActive && (!FindDragPointerWorldPoint(Operation, Point) || !IsWorldPointInViewport(Point)))
	{
		StopDragEdgeScrolling();
	}
}

void UVessaListViewBase::HandleRowDragOver(int32 PoolIndex, UVessaDragDropOperation* Operation)
{
	(void)PoolIndex;
	UWorld* World = GetWorld();
	// A band or speed of zero or less turns edge scrolling off. Each way out also stops a scroll
	// already running, so its finish is still announced.
	if (!bEnableDragEdgeScrolling || DragEdgeScrollBandSize <= 0.0f || DragEdgeScrollSpeed <= 0.0f || !ScrollBehaviour || !IsLiveObject(ViewportNode) || !World)
	{
		StopDragEdgeScrolling();
		return;
	}
	// Every row under the drag hears about it; the list scrolls once a frame.
	const double Now = World->GetTimeSeconds();
	// Exact comparison works because the world's time stays the same within a frame.
	if (Now == LastEdgeScrollTime)
	{
		return;
	}
	LastEdgeScrollTime = Now;
	FVector Point;
	const int32 Direction = FindDragPointerWorldPoint(Operation, Point) ? GetDragEdgeScrollDirection(Point) : 0;
	if (Direction == 0)
	{
		StopDragEdgeScrolling();
		return;
	}
	// A progress notice raised during this call sees the flag and does not report that scrolling
	// finished, which would otherwise happen on every step. The flag has to drop straight
	// afterwards, or later scrolls would not report their finish from there.
	bApplyingEdgeScroll = true;
	// At a speed of 600 and a frame of 0.02 seconds the offset moves by 12, towards the end for
	// direction 1 and towards the start for -1.
	SetScrollOffsetAlongAxis(GetScrollOffsetAlongAxis() + static_cast<float>(Direction) * DragEdgeScrollSpeed * World->GetDeltaSeconds());
	bApplyingEdgeScroll = false;
	bEdgeScrollActive = true;
}

bool UVessaListViewBase::FindDragPointerWorldPoint(const UVessaDragDropOperation* Operation, FVector& OutPoint) const
{
	// The operation is matched by identity against the dragging pointers of every input user, and
	// the first match wins. On failure OutPoint is left untouched.
	const UVessaUIInputSubsystem* Input = UVessaUIInputSubsystem::Get(this);
	if (!Input || !Operation)
	{
		return false;
	}
	TArray<UVessaUIInputUser*> Users;
	Input->GetAllInputUsers(Users);
	for (const UVessaUIInputUser* User : Users)
	{
		if (!User)
		{
			continue;
		}
		for (const TPair<int32, TObjectPtr<UVessaPointerEventData>>& Entry : User->GetPointerEventDataMap())
		{
			const UVessaPointerEventData* Data = Entry.Value;
			if (IsLiveObject(Data) && Data->bIsDragging && Data->DragOperation == Operation)
			{
				OutPoint = Data->GetWorldPointInPlane();
				return true;
			}
		}
	}
	return false;
}

bool UVessaListViewBase::IsWorldPointInViewport(const FVector& WorldPoint) const
{
	if (!IsLiveObject(ViewportNode))
	{
		return false;
	}
	const FVector2D Local = LocalPointOf(ViewportNode, WorldPoint);
	return Local.X >= ViewportNode->GetLocalSpaceLeft() && Local.X <= ViewportNode->GetLocalSpaceRight() && Local.Y >= ViewportNode->GetLocalSpaceBottom()
		&& Local.Y <= ViewportNode->GetLocalSpaceTop();
}

int32 UVessaListViewBase::GetDragEdgeScrollDirection(const FVector& WorldPoint) const
{
	// A pointer outside the viewport does not scroll the list. This check also covers a missing
	// viewport, which the code below reads without asking again.
	if (!IsWorldPointInViewport(WorldPoint))
	{
		return 0;
	}
	const FVector2D Local = LocalPointOf(ViewportNode, WorldPoint);
	const bool bVertical = Orientation == EVessaPanelOrientation::Vertical;
	// Y points up, so a vertical list starts at the top. With a band of 40 in a viewport 400 high,
	// 30 below the top gives -1 and 30 above the bottom gives 1. In one only 60 high, the middle
	// is 30 from both edges and gives 1.
	const double ToStart = bVertical ? ViewportNode->GetLocalSpaceTop() - Local.Y : Local.X - ViewportNode->GetLocalSpaceLeft();
	const double ToEnd = bVertical ? Local.Y - ViewportNode->GetLocalSpaceBottom() : ViewportNode->GetLocalSpaceRight() - Local.X;
	// Near both edges of a short viewport the nearer one wins, the end on a tie.
	if (ToEnd < DragEdgeScrollBandSize && ToEnd <= ToStart)
	{
		return 1;
	}
	return ToStart < DragEdgeScrollBandSize ? -1 : 0;
}

void UVessaListViewBase::StopDragEdgeScrolling()
{
	// Callers may call this at any time: only a running edge scroll is announced as finished, and
	// only once, because the flag drops before the broadcast.
	if (!bEdgeScrollActive)
	{
		return;
	}
	bEdgeScrollActive = false;
	BroadcastScrollEvent(OnListViewFinishedScrollingNative, OnListViewFinishedScrolling);
}

EVessaItemDropZone UVessaListViewBase::ResolveRowDropZoneAtPoint(int32 PoolIndex, const FVector& WorldPoint) const
{
	const UVessaWidget* Row = RowNodes.IsValidIndex(PoolIndex) ? RowNodes[PoolIndex].Get() : nullptr;
	const bool bVertical = Orientation == EVessaPanelOrientation::Vertical;
	const float Length = IsLiveObject(Row) ? (bVertical ? Row->GetHeight() : Row->GetWidth()) : 0.0f;
	// A missing or flat row has no ends to tell apart, and its length could not be divided by.
	if (Length <= 0.0001f)
	{
		return EVessaItemDropZone::OntoItem;
	}
	const FVector2D Local = LocalPointOf(Row, WorldPoint);
	// In a vertical list, a point 6 below the top of a row 40 high gives 0.15 and lands above; 34
	// below gives 0.85 and lands below. Points past the row's ends are clamped to them.
	const double Along = bVertical ? Row->GetLocalSpaceTop() - Local.Y : Local.X - Row->GetLocalSpaceLeft();
	return ResolveDropZone(FMath::Clamp(static_cast<float>(Along / Length), 0.0f, 1.0f), RowEdgeFraction);
}

bool UVessaListViewBase::AcceptDropOnRow(int32 PoolIndex, UVessaDragDropOperation* Operation, EVessaItemDropZone Zone)
{
	// Scrolling stops before the checks, so a refused drop ends it as well.
	StopDragEdgeScrolling();
	const int32 Item = GetRowItemIndex(PoolIndex);
	if (!bAllowDragDrop || Item == -1)
	{
		return false;
	}
	if (Operation)
	{
		// FinishRowDrag reads this mark later to tell a drop from a cancelled drag, so it is set
		// only once the row is known to hold an item.
		Operation->bDropWasHandled = true;
	}
	UObject* Object = GetItemAt(Item);
	OnItemAcceptDropNative.Broadcast(Item, Object, Operation, Zone);
	OnItemAcceptDrop.Broadcast(Item, Object, Operation, Zone);
	return true;
}
