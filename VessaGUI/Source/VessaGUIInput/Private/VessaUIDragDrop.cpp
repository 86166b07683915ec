/*
 * Runs drag and drop on top of the input subsystem's pointer events. A source puts an operation on
 * the event data at begin drag, the subsystem keeps one entry per user and pointer, and a target
 * takes the operation on drop. Drag events and Tick both move the visual and refresh the hovered
 * target, which is told of enter, over and leave. Overridable methods and delegate listeners can
 * end a drag midway, so entries are looked up again by key after such calls. RemoveDragEntry is
 * the common way out for an entry.
 */
#include "VessaUIDragDrop.h"

#include "Core/VessaCanvas.h"
#include "Core/VessaWidget.h"
#include "Engine/World.h"
#include "GameFramework/PlayerController.h"
#include "Engine/LocalPlayer.h"
#include "Event/VessaPointerEventData.h"
#include "Misc/App.h"
#include "VessaUIServiceLifecycle.h"
#include "Screen/VessaScreenUISubsystem.h"
#include "UserWidget/VessaUserWidget.h"
#include "VessaUIInputUser.h"

namespace
{
const FName OnDragVisualCreatedName(TEXT("OnDragVisualCreated"));

bool IsLiveOperation(const UVessaDragDropOperation* Operation)
{
	return IsValid(Operation);
}

// Drag visuals sort above the modals and below the tooltips, one band per pointer.
int32 DragVisualSortOrder(int32 PointerID)
{
	// Pointer 3 sorts at 29003, pointer -1 is held at 29000 and pointer 2000 at 29900, so a stray
	// ID cannot leave the band.
	return FMath::Clamp(29000 + PointerID, 29000, 29900);
}
}

// Drag source ---------------------------------------------------------------------------------------

UVessaDragDropOperation* UVessaUIDragSource::CreateDragOperation_Implementation(UVessaPointerEventData* EventData)
{
	(void)EventData;
	UVessaDragDropOperation* Operation = NewObject<UVessaDragDropOperation>(this);
	Operation->Tag = Tag;
	Operation->Payload = Payload;
	Operation->DragVisualClass = DragVisualClass;
	Operation->DragVisualOffset = DragVisualOffset;
	Operation->SourceWidget = GetWidget();
	return Operation;
}

bool UVessaUIDragSource::OnPointerBeginDrag_Implementation(UVessaPointerEventData* EventData)
{
	// With no event data, or no operation made, the result is true and the event goes on to the
	// parents, which may hold another source. Once an operation exists, bAllowEventBubbleUp
	// decides.
	if (!EventData)
	{
		return true;
	}
	UVessaDragDropOperation* Operation = CreateDragOperation(EventData);
	// Stored even when null, so an operation left from an earlier drag does not stay on the event
	// data.
	EventData->DragOperation = Operation;
	return IsLiveOperation(Operation) ? bAllowEventBubbleUp : true;
}

bool UVessaUIDragSource::OnPointerDrag_Implementation(UVessaPointerEventData* EventData)
{
	return EventData && IsLiveOperation(EventData->DragOperation) ? bAllowEventBubbleUp : true;
}

bool UVessaUIDragSource::OnPointerEndDrag_Implementation(UVessaPointerEventData* EventData)
{
	UVessaDragDropOperation* Operation = EventData ? EventData->DragOperation.Get() : nullptr;
	if (!IsLiveOperation(Operation))
	{
		return true;
	}
	// Cancel announces nothing after a handled drop.
	Operation->Cancel();
	return bAllowEventBubbleUp;
}

// Drop target ---------------------------------------------------------------------------------------

bool UVessaUIDropTarget::CanAcceptDrop_Implementation(UVessaDragDropOperation* Operation)
{
	if (!IsLiveOperation(Operation))
	{
		return false;
	}
	// A target without a RequiredTag takes operations with any tag; otherwise the tags must be
	// equal. The payload class is checked after that, and a null payload fails only when a class
	// is required.
	if (!RequiredTag.IsNone() && RequiredTag != Operation->Tag)
	{
		return false;
	}
	UClass* Required = RequiredPayloadClass.Get();
	if (!Required)
	{
		return true;
	}
	const UObject* Payload = Operation->Payload;
	return IsValid(Payload) && Payload->IsA(Required);
}

bool UVessaUIDropTarget::IsDragHovered() const
{
	// Entries are weak, so an operation that was collected does not count as hovering even before
	// it is pruned.
	return HoveringOperations.ContainsByPredicate([](const TWeakObjectPtr<UVessaDragDropOperation>& O) { return O.IsValid(); });
}

bool UVessaUIDropTarget::IsHoveredBy(const UVessaDragDropOperation* Operation) const
{
	return Operation && HoveringOperations.ContainsByPredicate([Operation](const TWeakObjectPtr<UVessaDragDropOperation>& O) { return O.Get() == Operation; });
}

void UVessaUIDropTarget::PruneStaleOperations()
{
	HoveringOperations.RemoveAll([](const TWeakObjectPtr<UVessaDragDropOperation>& O) { return !O.IsValid(); });
}

bool UVessaUIDropTarget::AddHoveringOperation(UVessaDragDropOperation* Operation)
{
	// True is returned only for an operation that was not in the list yet. UpdateHoveredTarget
	// relies on this to broadcast OnDragEnter once per visit.
	PruneStaleOperations();
	if (!Operation || IsHoveredBy(Operation))
	{
		return false;
	}
	HoveringOperations.Add(Operation);
	return true;
}

void UVessaUIDropTarget::LeaveOperation(UVessaDragDropOperation* Operation)
{
	const int32 Removed = Operation ? HoveringOperations.RemoveAll([Operation](const TWeakObjectPtr<UVessaDragDropOperation>& O) { return O.Get() == Operation; }) : 0;
	PruneStaleOperations();
	// Leave is announced only if the operation was really in the list, so calling this twice, or
	// for an operation that never entered, broadcasts nothing.
	if (Removed > 0 && IsLiveOperation(Operation))
	{
		OnDragLeave.Broadcast(Operation);
	}
}

bool UVessaUIDropTarget::OnPointerDragDrop_Implementation(UVessaPointerEventData* EventData)
{
	UVessaDragDropOperation* Operation = EventData ? EventData->DragOperation.Get() : nullptr;
	if (!IsLiveOperation(Operation) || !CanAcceptDrop(Operation))
	{
		return true;
	}
	// The hover ends before the drop is reported, so listeners get leave first and accepted
	// second. OnDragLeave listeners may cancel or replace the operation, which is why it is
	// checked again below.
	LeaveOperation(Operation);
	if (!EventData || EventData->DragOperation.Get() != Operation || !IsLiveOperation(Operation))
	{
		return true;
	}
	// Set before any handler runs, so a Cancel during or after the drop already sees it as
	// handled.
	Operation->bDropWasHandled = true;
	HandleAcceptedDrop(Operation);
	OnDropAccepted.Broadcast(Operation);
	if (IsLiveOperation(Operation))
	{
		Operation->OnDropHandled.Broadcast(Operation);
	}
	// False stops the event here, so a parent drop target does not take the same operation again.
	return false;
}

void UVessaUIDropTarget::OnDestroy()
{
	HoveringOperations.Reset();
	Super::OnDestroy();
}

void IVessaUIDragVisual::Execute_OnDragVisualCreated(UObject* Object, UVessaDragDropOperation* Operation)
{
	VessaEventDispatch::Dispatch<IVessaUIDragVisual, void>(Object, OnDragVisualCreatedName, &IVessaUIDragVisual::OnDragVisualCreated_Implementation,
		Operation);
}

// Subsystem -----------------------------------------------------------------------------------------

UVessaUIDragDropSubsystem* UVessaUIDragDropSubsystem::Get(const UObject* WorldContextObject)
{
	return VessaUIServiceLifecycle::FindInWorld<UVessaUIDragDropSubsystem>(WorldContextObject);
}

bool UVessaUIDragDropSubsystem::ShouldCreateSubsystem(UObject* Outer) const
{
	// Commandlets run without a player to drag anything, so the subsystem is not made for them.
	return !IsRunningCommandlet() && Super::ShouldCreateSubsystem(Outer);
}

void UVessaUIDragDropSubsystem::Initialize(FSubsystemCollectionBase& Collection)
{
	Super::Initialize(Collection);
	if (UVessaUIInputSubsystem* Input = VessaUIServiceLifecycle::Start(this, Collection, true))
	{
		InputSubsystem = Input;
		InputEventHandle = Input->NativeInputEvent.AddUObject(this, &ThisClass::HandleInputEvent);
	}
}

void UVessaUIDragDropSubsystem::Deinitialize()
{
	TeardownWorldUI();
	Super::Deinitialize();
}

void UVessaUIDragDropSubsystem::OnUIManagerTeardown(UWorld* World)
{
	(void)World;
	TeardownWorldUI();
}

void UVessaUIDragDropSubsystem::TeardownWorldUI()
{
	// Both the UI manager's teardown and Deinitialize lead here, in whichever order they come; the
	// flag makes the second call do nothing. It is set first so that leave listeners called below
	// find the subsystem already closed.
	if (bTornDown)
	{
		return;
	}
	bTornDown = true;
	if (UVessaUIInputSubsystem* Input = Cast<UVessaUIInputSubsystem>(InputSubsystem.Get()))
	{
		Input->NativeInputEvent.Remove(InputEventHandle);
	}
	InputEventHandle.Reset();
	// The keys are copied because RemoveDragEntry changes the map while this loop runs.
	TArray<FDragKey> Keys;
	Drags.GetKeys(Keys);
	for (const FDragKey& Key : Keys)
	{
		RemoveDragEntry(Key);
	}
	Drags.Reset();
}

bool UVessaUIDragDropSubsystem::IsDragging(const FVessaUIDragEntry& Entry) const
{
	const UVessaPointerEventData* Data = Entry.PointerEventData.Get();
	const UVessaDragDropOperation* Operation = Entry.Operation.Get();
	// The event data must still carry this very operation. If the pointer has moved on to another
	// drag, the old entry no longer counts as dragging and Tick removes it.
	return Data && Data->bIsDragging && IsLiveOperation(Operation) && Data->DragOperation.Get() == Operation;
}

bool UVessaUIDragDropSubsystem::IsDragInProgress() const
{
	for (const TPair<FDragKey, FVessaUIDragEntry>& Pair : Drags)
	{
		if (IsDragging(Pair.Value))
		{
			return true;
		}
	}
	return false;
}

bool UVessaUIDragDropSubsystem::IsDragInProgressForUser(int32 InUserIndex) const
{
	for (const TPair<FDragKey, FVessaUIDragEntry>& Pair : Drags)
	{
		// The first half of the key is the user index and the second half the pointer ID, so one
		// user can have several drags at once.
		if (Pair.Key.Key == InUserIndex && IsDragging(Pair.Value))
		{
			return true;
		}
	}
	return false;
}

UVessaDragDropOperation* UVessaUIDragDropSubsystem::GetDragOperationForUserPointer(int32 InUserIndex, int32 InPointerID) const
{
	const FVessaUIDragEntry* Entry = Drags.Find(FDragKey(InUserIndex, InPointerID));
	return Entry ? Entry->Operation.Get() : nullptr;
}

UVessaUIDropTarget* UVessaUIDragDropSubsystem::GetHoveredTargetForUserPointer(int32 InUserIndex, int32 InPointerID) const
{
	const FVessaUIDragEntry* Entry = Drags.Find(FDragKey(InUserIndex, InPointerID));
	return Entry ? Entry->HoveredTarget.Get() : nullptr;
}

// Events and tick -------------------------------------------------------------------------------------

void UVessaUIDragDropSubsystem::HandleInputEvent(UVessaBaseEventData* EventData)
{
	UVessaPointerEventData* Data = Cast<UVessaPointerEventData>(EventData);
	if (bTornDown || !IsValid(Data))
	{
		return;
	}
	const FDragKey Key(Data->UserIndex, Data->PointerID);
	switch (Data->EventType)
	{
	case EVessaUIPointerEventType::BeginDrag:
	{
		// An entry left from this pointer's previous drag is closed first, so its target gets its
		// leave call and its visual is destroyed before the key is used again.
		RemoveDragEntry(Key);
		UVessaDragDropOperation* Operation = Data->DragOperation.Get();
		if (!IsLiveOperation(Operation))
		{
			return;
		}
		FVessaUIDragEntry& Entry = Drags.Add(Key);
		Entry.PointerEventData = Data;
		Entry.Operation = Operation;
		CreateDragVisual(Key);
		// Making the visual can run widget code that changes Drags, so the Entry reference above
		// may be stale. The entry is found again and used only if it still belongs to this drag.
		const FVessaUIDragEntry* Now = Drags.Find(Key);
		if (Now && IsDragging(*Now) && Now->Operation.Get() == Data->DragOperation.Get())
		{
			UpdateHoveredTarget(Key);
		}
		return;
	}
	case EVessaUIPointerEventType::Drag:
		// Event data other than the one that began the drag is ignored, even if user and pointer
		// match.
		if (FVessaUIDragEntry* Entry = Drags.Find(Key); Entry && Entry->PointerEventData.Get() == Data)
		{
			UpdateDragVisualPosition(*Entry);
			UpdateHoveredTarget(Key);
		}
		return;
	case EVessaUIPointerEventType::EndDrag:
		RemoveDragEntry(Key);
		return;
	default:
		return;
	}
}

void UVessaUIDragDropSubsystem::Tick(float DeltaTime)
{
	(void)DeltaTime;
	if (bTornDown || Drags.IsEmpty())
	{
		return;
	}
	// Updating one drag can remove or add others through listeners, so the loop walks a copy of
	// the keys and finds each entry again.
	TArray<FDragKey> Keys;
	Drags.GetKeys(Keys);
	for (const FDragKey& Key : Keys)
	{
		FVessaUIDragEntry* Entry = Drags.Find(Key);
		if (!Entry)
		{
			continue;
		}
		// This also runs without pointer movement, so a widget that moves under a still pointer
		// can become the target once EnterWidget changes. Entries whose operation or event data
		// has gone are removed here even if no EndDrag event came.
		if (IsDragging(*Entry))
		{
			UpdateDragVisualPosition(*Entry);
			UpdateHoveredTarget(Key);
		}
		else
		{
			RemoveDragEntry(Key);
		}
	}
}

// Visual and targets ------------------------------------------------------------------------------------

void UVessaUIDragDropSubsystem::CreateDragVisual(const FDragKey& Key)
{
	const FVessaUIDragEntry* Entry = Drags.Find(Key);
	UVessaDragDropOperation* Operation = Entry ? Entry->Operation.Get() : nullptr;
	UVessaPointerEventData* Data = Entry ? Entry->PointerEventData.Get() : nullptr;
	UClass* VisualClass = Operation ? Operation->DragVisualClass.Get() : nullptr;
	if (!Data || !VisualClass || !VisualClass->IsChildOf(UVessaUserWidget::StaticClass()))
	{
		return;
	}
	// Tells whether this exact drag is still running. A new drag on the same key fails the test,
	// because operation and event data are compared and not just the key.
	auto StillLive = [this, Key, Operation, Data]()
	{
		const FVessaUIDragEntry* Now = Drags.Find(Key);
		return !bTornDown && Now && Now->Operation.Get() == Operation && Now->PointerEventData.Get() == Data && IsDragging(*Now);
	};
	const UVessaUIInputSubsystem* Input = Cast<UVessaUIInputSubsystem>(InputSubsystem.Get());
	// A user without a local player has no screen of its own, so its visual goes on the first
	// player's screen root.
	const int32 UserIndex = Input ? Input->ResolveControllerIndex(Data->UserIndex) : Data->UserIndex;
	UVessaScreenUISubsystem* Screens = UVessaScreenUISubsystem::GetForWorld(GetWorld());
	UVessaWidget* Root = Screens ? Screens->GetOrCreateScreenRootForUserIndex(UserIndex) : nullptr;
	if (!IsValid(Root) || !StillLive())
	{
		return;
	}
	UVessaWidget* Holder = NewObject<UVessaWidget>(this);
	// The holder must not be hit by raycasts: it follows the pointer and would otherwise cover the
	// widgets below it as the entered widget.
	Holder->SetRaycastable(EVessaWidgetRaycastableType::Disabled);
	Holder->SetDisplayName(TEXT("VessaUIDragVisual"));
	Holder->SetParent(Root);
	UVessaWidget::RegisterHierarchy(Holder);
	UVessaUserWidget* Visual = UVessaUserWidget::CreateWidgetInstance(GetWorld(), VisualClass, Holder);
	if (IsValid(Visual) && Visual->GetClass()->ImplementsInterface(UVessaUIDragVisual::StaticClass()))
	{
		IVessaUIDragVisual::Execute_OnDragVisualCreated(Visual, Operation);
	}
	if (!StillLive())
	{
		// The drag ended while the visual was being made: nothing of it stays.
		if (IsValid(Holder))
		{
			Holder->DestroyWidget();
		}
		return;
	}
	if (IsValid(Visual))
	{
		Holder->SetSizeDelta(FVector2D(Visual->GetWidth(), Visual->GetHeight()));
		Visual->SetAnchoredPosition(FVector2D(0, 0));
	}
	// The class may already have brought a canvas onto the holder; one is added only when none is
	// there.
	UVessaCanvas* Canvas = Holder->GetComponent<UVessaCanvas>();
	if (!Canvas)
	{
		Canvas = Holder->AddComponent<UVessaCanvas>();
	}
	if (Canvas)
	{
		Canvas->SetOverrideSorting(true);
		Canvas->SetSortOrder(DragVisualSortOrder(Data->PointerID), true);
	}
	// The map may have changed since the first lookup, so the entry is fetched anew before the
	// holder is stored. Until it is stored, RemoveDragEntry does not know the holder, so each exit
	// from here on has to destroy it.
	FVessaUIDragEntry* Stored = Drags.Find(Key);
	if (!Stored || !StillLive())
	{
		Holder->DestroyWidget();
		return;
	}
	Stored->DragVisualHolder = Holder;
	Stored->DragVisual = Visual;
	UpdateDragVisualPosition(*Stored);
}

void UVessaUIDragDropSubsystem::UpdateDragVisualPosition(FVessaUIDragEntry& Entry)
{
	UVessaWidget* Holder = Entry.DragVisualHolder.Get();
	const UVessaPointerEventData* Data = Entry.PointerEventData.Get();
	const UVessaDragDropOperation* Operation = Entry.Operation.Get();
	UVessaWidget* Root = Holder ? Holder->GetParent() : nullptr;
	UVessaCanvas* Canvas = Root ? Root->GetRenderCanvas() : nullptr;
	if (!Data || !Operation || !Canvas)
	{
		return;
	}
	FVector2D InCanvas;
	if (!Canvas->ConvertPositionFromViewportToCanvas(FVector2D(Data->PointerPosition.X, Data->PointerPosition.Y), InCanvas))
	{
		return;
	}
	// The subtraction moves the origin from the canvas corner to the root's centre. With a root of
	// 1920x1080, a pointer at (960, 540) and an offset of (10, 0), the holder lands at (10, 0).
	Holder->SetAnchoredPosition(InCanvas - Root->GetSize() * 0.5 + Operation->DragVisualOffset);
}

UVessaUIDropTarget* UVessaUIDragDropSubsystem::FindDropTarget(UVessaWidget* Widget, UVessaDragDropOperation* Operation)
{
	if (!IsLiveOperation(Operation))
	{
		return nullptr;
	}
	// Climbs from the entered widget to the root, so the innermost accepting target wins. A target
	// that refuses does not block one further up.
	for (UVessaWidget* Current = Widget; IsValid(Current); Current = Current->GetParent())
	{
		// CanAcceptDrop is overridable and may add or destroy components, so the targets are first
		// copied into weak pointers instead of asking them while walking the component list.
		TArray<TWeakObjectPtr<UVessaUIDropTarget>> Targets;
		for (UVessaUIBehaviour* Component : Current->GetAllComponents())
		{
			if (UVessaUIDropTarget* Target = Cast<UVessaUIDropTarget>(Component); IsValid(Target))
			{
				Targets.Add(Target);
			}
		}
		for (const TWeakObjectPtr<UVessaUIDropTarget>& Weak : Targets)
		{
			UVessaUIDropTarget* Target = Weak.Get();
			if (!Target)
			{
				continue;
			}
			const bool bAccepts = Target->CanAcceptDrop(Operation);
			// If the check ended the operation or destroyed the widget, the parent chain can no
			// longer be trusted and the search ends without a target.
			if (!IsLiveOperation(Operation) || !IsValid(Current))
			{
				return nullptr;
			}
			if (bAccepts && IsValid(Target) && Target->GetWidget() == Current)
			{
				return Target;
			}
		}
	}
	return nullptr;
}

void UVessaUIDragDropSubsystem::UpdateHoveredTarget(const FDragKey& Key)
{
	FVessaUIDragEntry* Entry = Drags.Find(Key);
	if (!Entry)
	{
		return;
	}
	UVessaPointerEventData* Data = Entry->PointerEventData.Get();
	UVessaDragDropOperation* Operation = Entry->Operation.Get();
	// The operation or its event data is gone, so the old target is let go and nothing new is
	// searched for.
	if (!Data || !IsLiveOperation(Operation))
	{
		UVessaUIDropTarget* Old = Entry->HoveredTarget.Get();
		Entry->HoveredTarget.Reset();
		if (Old)
		{
			Old->LeaveOperation(Operation);
		}
		return;
	}
	UVessaUIDropTarget* Found = FindDropTarget(Data->EnterWidget, Operation);
	// The search called CanAcceptDrop on targets, which may have changed the map; the pointer from
	// before it is not used again.
	Entry = Drags.Find(Key);
	if (!Entry || !IsLiveOperation(Operation))
	{
		return;
	}
	UVessaUIDropTarget* Old = Entry->HoveredTarget.Get();
	if (Found != Old)
	{
		// The new target is stored before anyone is told, so a listener that asks for the hovered
		// target, or removes the drag, works with the new state.
		Entry->HoveredTarget = Found;
		if (Old)
		{
			Old->LeaveOperation(Operation);
		}
		// The old target's leave listeners ran just before this and may have destroyed the new
		// target, hence the check.
		if (IsValid(Found) && Found->AddHoveringOperation(Operation))
		{
			Found->OnDragEnter.Broadcast(Operation);
		}
	}
	// Over follows enter in the same call and repeats on each update while the operation stays on
	// the target. If an enter listener made the operation leave, over is not sent.
	if (IsValid(Found) && IsLiveOperation(Operation) && Found->IsHoveredBy(Operation))
	{
		Found->OnDragOver.Broadcast(Operation);
	}
}

void UVessaUIDragDropSubsystem::RemoveDragEntry(const FDragKey& Key)
{
	// The entry leaves the map before the target is told and the visual destroyed, so a listener
	// that calls back in for the same key finds nothing and cannot close it twice.
	FVessaUIDragEntry Entry;
	if (!Drags.RemoveAndCopyValue(Key, Entry))
	{
		return;
	}
	if (UVessaUIDropTarget* Target = Entry.HoveredTarget.Get())
	{
		Target->LeaveOperation(Entry.Operation.Get());
	}
	if (UVessaWidget* Holder = Entry.DragVisualHolder.Get())
	{
		Holder->DestroyWidget();
	}
}

bool UVessaUIDragDropSubsystem::CancelActiveDragForUser(int32 InUserIndex)
{
	UVessaUIInputSubsystem* Input = Cast<UVessaUIInputSubsystem>(InputSubsystem.Get());
	UVessaUIInputUser* User = Input ? Input->FindInputUser(InUserIndex) : nullptr;
	if (!User || !IsDragInProgressForUser(InUserIndex))
	{
		return false;
	}
	// The input user ends its drags first, while the entries still exist. The loop after it
	// removes entries that this did not already take out through EndDrag.
	User->CancelDrags();
	TArray<FDragKey> Keys;
	Drags.GetKeys(Keys);
	for (const FDragKey& Key : Keys)
	{
		if (Key.Key == InUserIndex)
		{
			RemoveDragEntry(Key);
		}
	}
	return true;
}

bool UVessaUIDragDropSubsystem::CancelActiveDrag()
{
	// Users are gathered before any cancel, because cancelling changes Drags. A user dragging with
	// two pointers is listed once, as one call covers both.
	TArray<int32> Users;
	for (const TPair<FDragKey, FVessaUIDragEntry>& Pair : Drags)
	{
		if (IsDragging(Pair.Value))
		{
			Users.AddUnique(Pair.Key.Key);
		}
	}
	bool bAny = false;
	for (const int32 User : Users)
	{
		bAny |= CancelActiveDragForUser(User);
	}
	return bAny;
}
