/*
 * Feeds pointer, scroll and key input from the Vessa event system and from scripts into a hosted
 * widget's Slate window, as a virtual Slate user. The handlers keep one state per pointer ID;
 * FindWidgetsUnder turns a pointer into window pixels and a widget path, and RoutePointerKey and
 * Tick send events along it. Components with the same VirtualUserIndex share one user, and the
 * manager's entry names one of them as Owner, whose mouse pointers alone send moves. Touches go by
 * their own down state instead. Awake has to run first, since nothing is routed without the
 * virtual user.
 */
#include "UMG/VessaUMGWidgetInteraction.h"
#include "Components/Widget.h"
#include "Core/VessaWidget.h"
#include "Engine/World.h"
#include "Event/VessaBaseRaycaster.h"
#include "InputKeyManager.h"
#include "Input/TouchMoveEvent.h"
#include "Widgets/SLayoutWidget.h"

namespace
{
bool VessaUMGWidgetInteraction_IsLive(const UObject* Object) { return Object && IsValid(Object) && !Object->IsUnreachable(); }

// Pointer IDs 100 to 109 are touch fingers 0 to 9; ID 0 is Slate's cursor pointer.
bool VessaUMGWidgetInteraction_IsTouchId(int32 PointerId) { return PointerId >= 100 && PointerId <= 109; }

// ID 103 becomes finger 3, 0 becomes the cursor index and 7 stays 7. Negative IDs become 0,
// because the result is later cast to uint32.
int32 VessaUMGWidgetInteraction_SlateIndexOf(int32 PointerId)
{
	if (VessaUMGWidgetInteraction_IsTouchId(PointerId)) return PointerId - 100;
	if (PointerId == 0) return static_cast<int32>(ETouchIndex::CursorPointerIndex);
	return PointerId < 0 ? 0 : PointerId;
}
}

// Lifecycle -------------------------------------------------------------------------------------

void UVessaUMGWidgetInteraction::Awake()
{
	Super::Awake();
	UWorld* World = GetWorld();
	const bool bPreview = World && (World->WorldType == EWorldType::EditorPreview || World->WorldType == EWorldType::GamePreview);
	// Preview worlds get no virtual user, so CanRoute stays false there and no input reaches
	// Slate.
	if (FSlateApplication::IsInitialized() && World && !bPreview && !VirtualUser)
	{
		VirtualUser = FSlateApplication::Get().FindOrCreateVirtualUser(VirtualUserIndex).ToSharedPtr();
		if (UVessaUMGWidgetInteractionManager* Found = World->GetSubsystem<UVessaUMGWidgetInteractionManager>())
		{
			FVessaUMGVirtualUserEntry& Entry = Found->Users.FindOrAdd(VirtualUserIndex);
			// OnDestroy relies on this list to find out who else still uses the virtual user.
			if (!Entry.Components.Contains(TWeakObjectPtr<UVessaUMGWidgetInteraction>(this)))
			{
				Entry.Components.Add(this);
			}
			Manager = Found;
		}
	}
	UVessaWidget* Widget = GetWidget();
	WidgetComponent = Widget ? Cast<UVessaUMGWidget>(Widget->GetVisual()) : nullptr;
	// Ticking starts off; UpdateTicking turns it on when there is a pointer to follow.
	SetCanExecuteTick(false);
}

void UVessaUMGWidgetInteraction::OnDestroy()
{
	Super::OnDestroy();
	// Components of one virtual user index share one Slate user: it goes only with the last of them.
	bool bOthersShareTheUser = false;
	if (UVessaUMGWidgetInteractionManager* Found = Manager.Get())
	{
		if (const FVessaUMGVirtualUserEntry* Entry = Found->Users.Find(VirtualUserIndex))
		{
			for (const TWeakObjectPtr<UVessaUMGWidgetInteraction>& Other : Entry->Components)
			{
				// Another component counts only while it still holds its VirtualUser, so one that
				// has been through OnDestroy does not keep the user registered.
				bOthersShareTheUser |= Other.IsValid() && Other.Get() != this && Other->VirtualUser.IsValid();
			}
		}
	}
	if (VirtualUser && FSlateApplication::IsInitialized() && !bOthersShareTheUser)
	{
		FSlateApplication::Get().UnregisterUser(VirtualUser->GetUserIndex());
	}
	VirtualUser.Reset();
	if (UVessaUMGWidgetInteractionManager* Found = Manager.Get())
	{
		if (FVessaUMGVirtualUserEntry* Entry = Found->Users.Find(VirtualUserIndex))
		{
			if (!Entry->Owner.IsValid() || Entry->Owner.Get() == this)
			{
				Entry->Owner = nullptr;
			}
			// Runs backwards because RemoveAt shifts the later elements down. Dead weak pointers
			// go along with this component, so an entry without live components can be dropped
			// whole.
			for (int32 Index = Entry->Components.Num() - 1; Index >= 0; --Index)
			{
				if (!Entry->Components[Index].IsValid() || Entry->Components[Index].Get() == this)
				{
					Entry->Components.RemoveAt(Index);
				}
			}
			if (Entry->Components.IsEmpty())
			{
				Found->Users.Remove(VirtualUserIndex);
			}
		}
	}
	Manager = nullptr;
	PrimaryPointer = nullptr;
	PointerStates.Empty();
}

// Pointer states --------------------------------------------------------------------------------

FVessaUMGPointerState& UVessaUMGWidgetInteraction::FindOrInitState(UVessaPointerEventData* EventData)
{
	FVessaUMGPointerState& State = PointerStates.FindOrAdd(EventData->PointerID);
	// The event data object is part of a pointer's identity: an ID that comes back with another
	// object starts afresh, without old pressed keys or positions. The returned reference points
	// into PointerStates and holds only until that map changes.
	if (State.EventData.Get() != EventData || !State.EventData.IsValid())
	{
		State = FVessaUMGPointerState();
		State.EventData = EventData;
		State.bIsTouch = VessaUMGWidgetInteraction_IsTouchId(EventData->PointerID);
		State.SlatePointerIndex = VessaUMGWidgetInteraction_SlateIndexOf(EventData->PointerID);
	}
	// The first live pointer becomes the one that scripted pointer input acts on.
	if (!PrimaryPointer.IsValid())
	{
		PrimaryPointer = EventData;
	}
	return State;
}

// Gives null for an unknown pointer and also for an ID whose state now belongs to another event
// data object, so a late event cannot change its successor's state.
FVessaUMGPointerState* UVessaUMGWidgetInteraction::FindStateOf(UVessaPointerEventData* EventData)
{
	if (!EventData)
	{
		return nullptr;
	}
	FVessaUMGPointerState* State = PointerStates.Find(EventData->PointerID);
	return State && State->EventData.Get() == EventData ? State : nullptr;
}

FVessaUMGPointerState* UVessaUMGWidgetInteraction::GetPrimaryState()
{
	return FindStateOf(PrimaryPointer.Get());
}

// WidgetComponent is null when the widget's visual is not a UVessaUMGWidget; such a component
// drops its input here.
bool UVessaUMGWidgetInteraction::CanRoute() const
{
	return FSlateApplication::IsInitialized() && VirtualUser.IsValid() && VessaUMGWidgetInteraction_IsLive(WidgetComponent);
}

bool UVessaUMGWidgetInteraction::OwnsVirtualUser() const
{
	const FVessaUMGVirtualUserEntry* Entry = GetManagerEntry();
	return Entry && Entry->Owner.Get() == this;
}

FVessaUMGVirtualUserEntry* UVessaUMGWidgetInteraction::GetManagerEntry() const
{
	UVessaUMGWidgetInteractionManager* Found = Manager.Get();
	return Found ? Found->Users.Find(VirtualUserIndex) : nullptr;
}

// SlatePointerIndex is 0 to 9 for a touch state, which makes it usable as an index into TouchKeys.
// A mouse pointer without event data counts as the left button. Other button types give an invalid
// key, which the down and up handlers check for.
FKey UVessaUMGWidgetInteraction::KeyOf(const FVessaUMGPointerState& State, const UVessaPointerEventData* EventData) const
{
	if (State.bIsTouch)
	{
		return EKeys::TouchKeys[State.SlatePointerIndex];
	}
	switch (EventData ? EventData->MouseButtonType : EVessaUIMouseButtonType::Left)
	{
	case EVessaUIMouseButtonType::Left: return EKeys::LeftMouseButton;
	case EVessaUIMouseButtonType::Middle: return EKeys::MiddleMouseButton;
	case EVessaUIMouseButtonType::Right: return EKeys::RightMouseButton;
	default: return FKey();
	}
}

// Takes the first live pointer in map order. With none left PrimaryPointer stays null, and
// scripted pointer input does nothing.
void UVessaUMGWidgetInteraction::ChooseNewPrimary()
{
	PrimaryPointer = nullptr;
	for (const auto& Pair : PointerStates)
	{
		if (Pair.Value.EventData.IsValid())
		{
			PrimaryPointer = Pair.Value.EventData;
			return;
		}
	}
}

// Frees the virtual user once no pointer is left here, so that the next component a pointer enters
// can claim it. OwnsVirtualUser has already shown that the entry exists, hence the unchecked
// dereference.
void UVessaUMGWidgetInteraction::ClearOwnershipIfIdle()
{
	if (PointerStates.IsEmpty() && OwnsVirtualUser())
	{
		GetManagerEntry()->Owner = nullptr;
	}
}

// The owner ticks to send hover moves; another component ticks only while one of its fingers is
// down. Call this after a change to ownership or bTouchDown, as both decide the result.
void UVessaUMGWidgetInteraction::UpdateTicking()
{
	bool bTick = OwnsVirtualUser();
	for (const auto& Pair : PointerStates)
	{
		bTick |= Pair.Value.bTouchDown;
	}
	SetCanExecuteTick(bTick);
}

// Mapping and routing ---------------------------------------------------------------------------

FWidgetPath UVessaUMGWidgetInteraction::FindWidgetsUnder(FVessaUMGPointerState& State)
{
	bIsHoveredWidgetInteractable = false;
	bIsHoveredWidgetFocusable = false;
	bIsHoveredWidgetHitTestVisible = false;
	// Taken before the new mapping, so an event built after this call carries the movement since
	// the previous lookup.
	State.LastWindowPosition = State.WindowPosition;

	TArray<FWidgetAndPointer> Found;
	UVessaPointerEventData* EventData = State.EventData.Get();
	bool bMapped = false;
	FVector WorldPoint(0, 0, 0);
	FVector LineStart(0, 0, 0);
	FVector LineEnd(0, 0, 0);
	int32 FaceIndex = -1;
	if (EventData && State.bPressed && VessaUMGWidgetInteraction_IsLive(EventData->PressRaycaster))
	{
		// A drag keeps mapping through the plane it pressed in, also beyond the host's edge.
		WorldPoint = EventData->GetWorldPointInPlane();
		FaceIndex = EventData->FaceIndex;
		LineStart = EventData->GetDragRayOrigin();
		// With origin (0, 0, 0), direction (1, 0, 0) and a ray length of 500 the line ends at
		// (500, 0, 0).
		LineEnd = LineStart + EventData->GetDragRayDirection() * static_cast<double>(EventData->PressRaycaster->GetRayLength());
		bMapped = true;
	}
	else if (EventData && VessaUMGWidgetInteraction_IsLive(EventData->Raycaster))
	{
		const UVessaBaseRaycaster* Caster = EventData->Raycaster;
		WorldPoint = EventData->WorldPoint;
		FaceIndex = EventData->FaceIndex;
		LineStart = Caster->GetRayOrigin();
		LineEnd = LineStart + Caster->GetRayDirection() * static_cast<double>(Caster->GetRayLength());
		bMapped = true;
	}
	if (bMapped && WidgetComponent)
	{
		// Starts from the old position because MapHitToWindowPixels leaves it alone when it cannot
		// map the hit; the pointer then stays where it was.
		FVector2D NewPosition = State.WindowPosition;
		WidgetComponent->MapHitToWindowPixels(FaceIndex, WorldPoint, LineStart, LineEnd, NewPosition);
		Found = WidgetComponent->FindWidgetsAtWindowPoint(NewPosition, State.LastWindowPosition);
		State.WindowPosition = NewPosition;
	}
	LocalHitLocation = State.WindowPosition;
	LastLocalHitLocation = State.LastWindowPosition;
	if (WidgetComponent)
	{
		// Hover and press effects become visible only with a redraw, and in Disabled tick mode
		// this request is what starts one.
		WidgetComponent->RequestRenderUpdate();
	}
	for (const FWidgetAndPointer& Entry : Found)
	{
		const SWidget& Widget = Entry.Widget.Get();
		const SLayoutWidget* Layout = dynamic_cast<const SLayoutWidget*>(&Widget);
		// The flags gather over the whole path, so a single matching widget anywhere in it is
		// enough.
		bIsHoveredWidgetInteractable |= Widget.IsEnabled() && Layout && Layout->IsInteractable();
		bIsHoveredWidgetFocusable |= Widget.IsEnabled() && Widget.SupportsKeyboardFocus();
		bIsHoveredWidgetHitTestVisible |= Widget.IsHitTestVisible();
	}
	return MakeWidgetPath(Found);
}

void UVessaUMGWidgetInteraction::RoutePointerKey(FVessaUMGPointerState& State, const FKey& Key, bool bPress, bool bClearPressed)
{
	const bool bTouchKey = Key.IsTouch();
	// Slate gets one press and one release per key: pressing a key already held, or releasing one
	// that is not, is dropped. bPressed is still cleared on request, or later lookups would go on
	// using the press plane.
	const bool bUnchanged = bTouchKey ? State.bTouchDown == bPress : State.PressedKeys.Contains(Key) == bPress;
	if (!CanRoute() || bUnchanged)
	{
		if (bClearPressed)
		{
			State.bPressed = false;
		}
		return;
	}
	// The lookup comes before bPressed is cleared, so a release is mapped through the same plane
	// as the drag it ends, also outside the host.
	const FWidgetPath Path = FindWidgetsUnder(State);
	if (bClearPressed)
	{
		State.bPressed = false;
	}
	if (const UVessaPointerEventData* EventData = State.EventData.Get())
	{
		State.LastPointerPosition = EventData->PointerPosition;
	}
	// An empty path leaves the remembered ones in place. Tick needs the state's path to lift a
	// finger whose event data has gone.
	if (Path.IsValid())
	{
		LastWidgetPath = FWeakWidgetPath(Path);
		State.LastWidgetPath = FWeakWidgetPath(Path);
	}
	if (bTouchKey)
	{
		State.bTouchDown = bPress;
		State.bFirstMovePending = bPress;
		if (bPress)
		{
			// A touch begins without movement, so the last position is made equal to the current
			// one.
			State.LastWindowPosition = State.WindowPosition;
		}
		else
		{
			State.LastWidgetPath.Reset();
		}
		// Comes after bTouchDown is set: a held finger keeps the component ticking even if it does
		// not own the virtual user.
		UpdateTicking();
		const FPointerEvent Event(SlateUserIndex(), uint32(State.SlatePointerIndex), State.WindowPosition, State.LastWindowPosition, bPress ? 1.0f : 0.0f,
			true, ModifierKeys);
		if (bPress)
		{
			SendPointerDownToWindow(Path, Event);
		}
		else
		{
			SendPointerUpToWindow(Path, Event);
		}
	}
	else
	{
		if (bPress)
		{
			// PressedKeys changes before the event is built, so a press lists its own key as held
			// and a release no longer does.
			State.PressedKeys.Add(Key);
		}
		else
		{
			State.PressedKeys.Remove(Key);
		}
		const FPointerEvent Event(SlateUserIndex(), uint32(State.SlatePointerIndex), State.WindowPosition, State.LastWindowPosition, State.PressedKeys, Key, 0.0f, ModifierKeys);
		if (bPress)
		{
			SendPointerDownToWindow(Path, Event);
		}
		else
		{
			SendPointerUpToWindow(Path, Event);
		}
	}
	if (bClearPressed)
	{
		State.bPressed = false;
	}
}

void UVessaUMGWidgetInteraction::SendPointerDownToWindow(const FWidgetPath& Path, const FPointerEvent& Event)
{
	FSlateApplication::Get().RoutePointerDownEvent(Path, Event);
}

void UVessaUMGWidgetInteraction::SendPointerUpToWindow(const FWidgetPath& Path, const FPointerEvent& Event)
{
	FSlateApplication::Get().RoutePointerUpEvent(Path, Event);
}

bool UVessaUMGWidgetInteraction::SendPointerMoveToWindow(const FWidgetPath& Path, const FPointerEvent& Event)
{
	return FSlateApplication::Get().RoutePointerMoveEvent(Path, Event, false);
}

// A held finger is released first, or an owner's mouse pointer sends its leave, and then the state
// is removed. The last steps depend on each other: ownership is given up only when PointerStates
// is empty, and ticking depends on ownership.
void UVessaUMGWidgetInteraction::PointerLeave(UVessaPointerEventData* EventData)
{
	FVessaUMGPointerState* State = FindStateOf(EventData);
	if (!State)
	{
		return;
	}
	if (CanRoute())
	{
		if (State->bTouchDown)
		{
			RoutePointerKey(*State, EKeys::TouchKeys[State->SlatePointerIndex], false, true);
		}
		else if (!State->bIsTouch && OwnsVirtualUser())
		{
			// An empty path makes the widgets the pointer was over hear it leave.
			LastWidgetPath.Reset();
			State->LastWidgetPath.Reset();
			const FPointerEvent Move(SlateUserIndex(), uint32(State->SlatePointerIndex), State->WindowPosition, State->LastWindowPosition, State->PressedKeys, FKey(), 0.0f, ModifierKeys);
			SendPointerMoveToWindow(FWidgetPath(), Move);
		}
	}
	PointerStates.Remove(EventData->PointerID);
	if (!PrimaryPointer.IsValid() || PrimaryPointer.Get() == EventData)
	{
		ChooseNewPrimary();
	}
	ClearOwnershipIfIdle();
	UpdateTicking();
}

// Unlike hover moves, scrolling does not ask for ownership of the virtual user.
void UVessaUMGWidgetInteraction::ScrollOnState(FVessaUMGPointerState& State, float Delta)
{
	if (!CanRoute())
	{
		return;
	}
	const FWidgetPath Path = FindWidgetsUnder(State);
	const FPointerEvent Wheel(SlateUserIndex(), uint32(State.SlatePointerIndex), State.WindowPosition, State.LastWindowPosition, State.PressedKeys, EKeys::MouseWheelAxis, Delta, ModifierKeys);
	FSlateApplication::Get().RouteMouseWheelOrGestureEvent(Path, Wheel, nullptr);
}

// Per frame -------------------------------------------------------------------------------------

void UVessaUMGWidgetInteraction::Tick(float DeltaTime)
{
	Super::Tick(DeltaTime);
	// IDs are collected first, since removing entries inside the loop would disturb the iteration.
	TArray<int32> Dead;
	for (const auto& Pair : PointerStates)
	{
		if (!Pair.Value.EventData.IsValid())
		{
			Dead.Add(Pair.Key);
		}
	}
	for (const int32 Id : Dead)
	{
		// A copy, because the map entry is gone by the time the lift is sent.
		const FVessaUMGPointerState State = PointerStates.FindRef(Id);
		PointerStates.Remove(Id);
		if (State.bTouchDown && CanRoute())
		{
			// The finger's data is gone with its release: Slate still needs to hear it lift.
			const FPointerEvent Lift(SlateUserIndex(), uint32(State.SlatePointerIndex), State.WindowPosition, State.WindowPosition, 0.0f, true, ModifierKeys);
			SendPointerUpToWindow(State.LastWidgetPath.ToWidgetPath(), Lift);
		}
	}
	if (Dead.Num() > 0)
	{
		if (!GetPrimaryState())
		{
			ChooseNewPrimary();
		}
		ClearOwnershipIfIdle();
		UpdateTicking();
	}
	if (!CanRoute())
	{
		return;
	}
	const bool bOwner = OwnsVirtualUser();
	// Routed events may call back into this component and change PointerStates, so the IDs are
	// fetched up front and each state is looked up again.
	TArray<int32> Ids;
	PointerStates.GetKeys(Ids);
	for (const int32 Id : Ids)
	{
		FVessaUMGPointerState* State = PointerStates.Find(Id);
		if (!State || !(State->bIsTouch || bOwner))
		{
			continue;
		}
		UVessaPointerEventData* EventData = State->EventData.Get();
		if (State->bIsTouch)
		{
			if (!State->bTouchDown || !EventData)
			{
				continue;
			}
			const FVector Moved = EventData->PointerPosition - State->LastPointerPosition;
			// The comparison is with the last routed position and not the last frame, so slow
			// drift adds up: steps of 0.00006 along one axis are held back once and sent on the
			// second, at 0.00012.
			if (FMath::Abs(Moved.X) <= 1e-4 && FMath::Abs(Moved.Y) <= 1e-4 && FMath::Abs(Moved.Z) <= 1e-4)
			{
				continue;
			}
			const FWidgetPath Path = FindWidgetsUnder(*State);
			State->LastPointerPosition = EventData->PointerPosition;
			if (Path.IsValid())
			{
				LastWidgetPath = FWeakWidgetPath(Path);
				State->LastWidgetPath = FWeakWidgetPath(Path);
			}
			const uint32 Index = uint32(State->SlatePointerIndex);
			const FVector2D Position = State->WindowPosition;
			const FVector2D Last = State->LastWindowPosition;
			if (State->bFirstMovePending)
			{
				// The first move after a touch press goes out twice, once with the first-move flag
				// set and once without it.
				State->bFirstMovePending = false;
				SendPointerMoveToWindow(Path, FTouchMoveEvent(SlateUserIndex(), Index, Position, Last, 1.0f, true, true, ModifierKeys));
			}
			SendPointerMoveToWindow(Path, FTouchMoveEvent(SlateUserIndex(), Index, Position, Last, 1.0f, true, false, ModifierKeys));
		}
		else
		{
			// Runs on each tick even when the pointer is still, so widgets that move under it also
			// get their hover change.
			const FWidgetPath Path = FindWidgetsUnder(*State);
			if (EventData)
			{
				State->LastPointerPosition = EventData->PointerPosition;
			}
			const FPointerEvent Move(SlateUserIndex(), uint32(State->SlatePointerIndex), State->WindowPosition, State->LastWindowPosition, State->PressedKeys, FKey(), 0.0f, ModifierKeys);
			if (Path.IsValid())
			{
				LastWidgetPath = FWeakWidgetPath(Path);
				State->LastWidgetPath = FWeakWidgetPath(Path);
			}
			else
			{
				LastWidgetPath.Reset();
				State->LastWidgetPath.Reset();
			}
			SendPointerMoveToWindow(Path, Move);
		}
	}
}

// Pointer handlers ------------------------------------------------------------------------------

bool UVessaUMGWidgetInteraction::OnPointerEnter_Implementation(UVessaPointerEventData* EventData)
{
	if (!EventData)
	{
		return bAllowEventBubbleUp;
	}
	FVessaUMGPointerState& State = FindOrInitState(EventData);
	State.bHovered = true;
	// Coming back in during a drag calls off the leave that was waiting for the release.
	State.bExitPending = false;
	if (FVessaUMGVirtualUserEntry* Entry = GetManagerEntry(); Entry && !Entry->Owner.IsValid())
	{
		// The first component entered gets the virtual user; a live owner is not replaced.
		Entry->Owner = this;
	}
	UpdateTicking();
	return bAllowEventBubbleUp;
}

bool UVessaUMGWidgetInteraction::OnPointerExit_Implementation(UVessaPointerEventData* EventData)
{
	FVessaUMGPointerState* State = FindStateOf(EventData);
	if (State && State->bPressed)
	{
		// The leave waits for the release.
		State->bExitPending = true;
	}
	else
	{
		PointerLeave(EventData);
	}
	return bAllowEventBubbleUp;
}

bool UVessaUMGWidgetInteraction::OnPointerDown_Implementation(UVessaPointerEventData* EventData)
{
	if (!EventData)
	{
		return bAllowEventBubbleUp;
	}
	FVessaUMGPointerState& State = FindOrInitState(EventData);
	const FKey Key = KeyOf(State, EventData);
	if (Key.IsValid())
	{
		// Set before routing, so that FindWidgetsUnder already maps this press through
		// PressRaycaster.
		State.bPressed = true;
		RoutePointerKey(State, Key, true, false);
	}
	return bAllowEventBubbleUp;
}

bool UVessaUMGWidgetInteraction::OnPointerUp_Implementation(UVessaPointerEventData* EventData)
{
	FVessaUMGPointerState* State = FindStateOf(EventData);
	if (!State)
	{
		return bAllowEventBubbleUp;
	}
	// Read before both flags are cleared below. The postponed leave runs after the release, so
	// widgets hear the button go up before the pointer goes away.
	const bool bLeave = State->bPressed && State->bExitPending;
	State->bExitPending = false;
	const FKey Key = KeyOf(*State, EventData);
	if (Key.IsValid())
	{
		RoutePointerKey(*State, Key, false, true);
	}
	else
	{
		// No key to release, but the drag mapping still has to end.
		State->bPressed = false;
	}
	if (bLeave)
	{
		PointerLeave(EventData);
	}
	return bAllowEventBubbleUp;
}

// Execute_ goes through the interface, so a Blueprint override of OnPointerDown is honoured as
// well.
bool UVessaUMGWidgetInteraction::OnPointerDoubleClick_Implementation(UVessaPointerEventData* EventData)
{
	// The event system sends this in place of the second press; Slate still needs the press.
	return IVessaPointerDownUpInterface::Execute_OnPointerDown(this, EventData);
}

bool UVessaUMGWidgetInteraction::OnPointerScroll_Implementation(UVessaPointerEventData* EventData)
{
	const float Delta = EventData ? static_cast<float>(EventData->ScrollAxisValue.Y) : 0.0f;
	if (FVessaUMGPointerState* State = FindStateOf(EventData))
	{
		ScrollOnState(*State, Delta);
	}
	else
	{
		// A scroll from a pointer without a state here goes to the primary pointer instead.
		ScrollWheel(Delta);
	}
	return bAllowEventBubbleUp;
}

// Scripted input --------------------------------------------------------------------------------

void UVessaUMGWidgetInteraction::PressPointerKey(FKey Key)
{
	// bPressed is not set for a scripted press, so by itself it does not switch FindWidgetsUnder
	// to the press plane. Without a primary pointer nothing happens.
	if (FVessaUMGPointerState* State = GetPrimaryState())
	{
		RoutePointerKey(*State, Key, true, false);
	}
}

void UVessaUMGWidgetInteraction::ReleasePointerKey(FKey Key)
{
	if (FVessaUMGPointerState* State = GetPrimaryState())
	{
		RoutePointerKey(*State, Key, false, false);
	}
}

bool UVessaUMGWidgetInteraction::PressKey(FKey Key, bool bRepeat)
{
	if (!CanRoute())
	{
		return false;
	}
	const uint32* KeyCode = nullptr;
	const uint32* CharCode = nullptr;
	FInputKeyManager::Get().GetCodesFromKey(Key, KeyCode, CharCode);
	uint32 Character = CharCode ? *CharCode : 0;
	if (!CharCode)
	{
		// Keys the mapping gives no character still type their control character.
		if (Key == EKeys::Tab) Character = 9;
		else if (Key == EKeys::BackSpace) Character = 8;
		else if (Key == EKeys::Enter) Character = 10;
	}
	FSlateApplication& App = FSlateApplication::Get();
	// Key down goes first and its character after it, as in real typing. A Character of 0 means
	// that the key types nothing and sends key down alone.
	const bool bDown = App.ProcessKeyDownEvent(FKeyEvent(Key, ModifierKeys, SlateUserIndex(), bRepeat, Character, KeyCode ? *KeyCode : 0));
	bool bChar = false;
	if (Character != 0)
	{
		bChar = App.ProcessKeyCharEvent(FCharacterEvent(static_cast<TCHAR>(Character), ModifierKeys, SlateUserIndex(), bRepeat));
	}
	return bDown || bChar;
}

bool UVessaUMGWidgetInteraction::ReleaseKey(FKey Key)
{
	if (!CanRoute())
	{
		return false;
	}
	const uint32* KeyCode = nullptr;
	const uint32* CharCode = nullptr;
	FInputKeyManager::Get().GetCodesFromKey(Key, KeyCode, CharCode);
	return FSlateApplication::Get().ProcessKeyUpEvent(FKeyEvent(Key, ModifierKeys, SlateUserIndex(), false, CharCode ? *CharCode : 0, KeyCode ? *KeyCode : 0));
}

bool UVessaUMGWidgetInteraction::PressAndReleaseKey(FKey Key)
{
	// Two separate calls on purpose: joined directly with ||, a handled press would skip the
	// release and leave the key down.
	const bool bPressed = PressKey(Key, false);
	const bool bReleased = ReleaseKey(Key);
	return bPressed || bReleased;
}

bool UVessaUMGWidgetInteraction::SendKeyChar(FString Characters, bool bRepeat)
{
	if (!CanRoute())
	{
		return false;
	}
	bool bHandled = false;
	for (int32 Index = 0; Index < Characters.Len(); ++Index)
	{
		// The call runs for each character even after one was handled, since |= does not
		// short-circuit. No key down or up goes with it, and an empty string returns false.
		bHandled |= FSlateApplication::Get().ProcessKeyCharEvent(FCharacterEvent(Characters[Index], ModifierKeys, SlateUserIndex(), bRepeat));
	}
	return bHandled;
}

void UVessaUMGWidgetInteraction::ScrollWheel(float ScrollDelta)
{
	if (FVessaUMGPointerState* State = GetPrimaryState())
	{
		ScrollOnState(*State, ScrollDelta);
	}
}

void UVessaUMGWidgetInteraction::SetFocus(UWidget* FocusWidget)
{
	// Needs the virtual user but not WidgetComponent, because the target is passed in. The focus
	// moves for this Slate user alone; other users keep theirs.
	if (!FSlateApplication::IsInitialized() || !VirtualUser || !VessaUMGWidgetInteraction_IsLive(FocusWidget))
	{
		return;
	}
	FSlateApplication::Get().SetUserFocus(SlateUserIndex(), FocusWidget->TakeWidget().ToSharedPtr(), EFocusCause::SetDirectly);
}
