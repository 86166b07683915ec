// The frame of the input user: queued input in arrival order, pointers that did not move,
// scrolls and the two-finger pinch; and the focus change every selection goes through.
#include "Core/VessaGUISettings.h"
#include "Core/VessaWidget.h"
#include "Engine/World.h"
#include "UObject/StrongObjectPtr.h"
#include "VessaEventSystem.h"
#include "VessaUIInputSubsystem.h"
#include "VessaDispatchGuard.h"
#include "VessaUIInputUser.h"
#include "VessaUINavigationStack.h"
#include "VessaUIRouting.h"

namespace
{
// Compares per axis with a tolerance of 0.0001, so rounding noise does not count as movement.
bool Differs(const FVector& A, const FVector& B)
{
	return FMath::Abs(A.X - B.X) > 1e-4 || FMath::Abs(A.Y - B.Y) > 1e-4 || FMath::Abs(A.Z - B.Z) > 1e-4;
}
}

// Entry points -------------------------------------------------------------------------------

UVessaPointerEventData* UVessaUIInputUser::SetPointerPosition(int32 PointerID, const FVector& Position)
{
	// Stores the position for the next frame and sends no pointer events itself. A real move turns
	// a navigation pointer back into an ordinary one; repeating the same position leaves the type
	// alone, so a resting mouse does not take over from the gamepad. Null means that there is no
	// record, for example after Stop.
	UVessaPointerEventData* Data = FindOrCreatePointerEventData(PointerID);
	if (!Data)
	{
		return nullptr;
	}
	if (Differs(Position, Data->PointerPosition))
	{
		SetPointerInputType(Data, EVessaUIPointerInputType::Pointer);
		MovedPointers.Add(PointerID);
	}
	Data->PointerPosition = Position;
	return Data;
}

void UVessaUIInputUser::MoveMouseOffViewport()
{
	// Pointer 0 may be driven by navigation or the virtual cursor; parking it would turn it
	// into a mouse pointer and drop the highlight it carries.
	const UVessaPointerEventData* Mouse = FindPointerEventData(0);
	if (!Mouse || Mouse->InputType != EVessaUIPointerInputType::Pointer)
	{
		return;
	}
	// An overridden mouse position is owned by the input module, so the pointer must not be parked
	// over it.
	FVector2D Override;
	if (GetOverriddenMousePosition(Override))
	{
		return;
	}
	const FVector OffViewport(-1, -1, 0);
	if (Differs(Mouse->PointerPosition, OffViewport))
	{
		SetPointerPosition(0, OffViewport);
	}
}

void UVessaUIInputUser::QueuePointerInput(int32 PointerID, const FVector& Position, bool bPressed, EVessaUIMouseButtonType Button,
	bool bRemoveAfter)
{
	if (bStopped)
	{
		return;
	}
	if (!bRayEventEnable)
	{
		// While raycasts are off, presses are dropped, but the release of a pointer that is still
		// down must take effect or it would stay pressed after they are turned on again.
		const UVessaPointerEventData* Data = FindPointerEventData(PointerID);
		if (!bPressed && Data && Data->bPressed)
		{
			ReleasePointerNow(PointerID);
		}
		return;
	}
	if (bPressed && bKeyInputActive)
	{
		SetKeyInputActive(false);
	}
	else if (bPressed)
	{
		// Key input is already off here, but visibility may still be out of date for other
		// reasons.
		UpdateFocusVisible();
	}
	FVessaUIQueuedPointerInput Entry;
	Entry.PointerID = PointerID;
	Entry.Position = Position;
	Entry.bPressed = bPressed;
	Entry.MouseButton = Button;
	Entry.bRemoveAfter = bRemoveAfter;
	// Taken on arrival, not when the frame handles the entry, so two events queued for one frame
	// keep their real distance in time.
	Entry.Time = GetPointerClock();
	QueuedPointerInput.Add(Entry);
}

void UVessaUIInputUser::QueueScrollInput(int32 PointerID, const FVector2D& Axis)
{
	if (bStopped || !bRayEventEnable)
	{
		return;
	}
	// A zero axis is still queued, since it can mark the end of a scroll, but it does not count as
	// the user switching away from keys.
	if ((Axis.X != 0.0 || Axis.Y != 0.0) && bKeyInputActive)
	{
		SetKeyInputActive(false);
	}
	QueuedScrollInput.Add({PointerID, Axis});
}

// Tracks held directions as a list with the newest last, and the last one is active. Hold A, then
// B: the list is [A, B] and B repeats. Release B and A takes over on the running schedule; release
// A as well and the schedule is cleared. Navigation itself happens later, in
// UpdateNavigationRepeat.
void UVessaUIInputUser::HandleNavigationInput(EVessaUINavigationDirection Direction, bool bPress, int32 PointerID)
{
	UVessaPointerEventData* Data = FindOrCreatePointerEventData(PointerID);
	if (!Data)
	{
		return;
	}
	if (bPress)
	{
		SetPointerInputType(Data, EVessaUIPointerInputType::Navigation);
		if (Direction == EVessaUINavigationDirection::None)
		{
			return;
		}
		// Removing before adding keeps the list free of duplicates and moves a direction pressed
		// again to the end.
		Data->HeldNavigationDirections.Remove(Direction);
		Data->HeldNavigationDirections.Add(Direction);
		Data->HeldNavigationDirection = Direction;
		// Zero means that no step has been made yet: the next update navigates at once and then
		// waits the longer-lived first interval setting.
		Data->NextNavigationRepeatTime = 0.f;
		return;
	}
	if (Direction != EVessaUINavigationDirection::None)
	{
		// Releasing a direction that is not held changes nothing, so a stray release cannot
		// disturb the active one.
		if (Data->HeldNavigationDirections.Remove(Direction) == 0)
		{
			return;
		}
	}
	else
	{
		// A release with None lets go of all directions at once.
		Data->HeldNavigationDirections.Reset();
	}
	const EVessaUINavigationDirection Current =
		Data->HeldNavigationDirections.Num() > 0 ? Data->HeldNavigationDirections.Last() : EVessaUINavigationDirection::None;
	if (Current != Data->HeldNavigationDirection)
	{
		// Falling back to a direction still held keeps its schedule.
		Data->HeldNavigationDirection = Current;
		if (Current == EVessaUINavigationDirection::None)
		{
			Data->NextNavigationRepeatTime = 0.f;
		}
	}
}

void UVessaUIInputUser::HandleNavigationTrigger(bool bPress, int32 PointerID)
{
	UVessaPointerEventData* Data = FindOrCreatePointerEventData(PointerID);
	if (!Data)
	{
		return;
	}
	if (bPress)
	{
		SetPointerInputType(Data, EVessaUIPointerInputType::Navigation);
	}
	// Times are stamped on a change of state only, so repeated press reports while the trigger is
	// down do not shift the press time or position.
	if (bPress != Data->bPressed)
	{
		if (bPress)
		{
			Data->PressTime = GetPointerClock();
			Data->PressPointerPosition = Data->PointerPosition;
		}
		else
		{
			Data->ReleaseTime = GetPointerClock();
		}
	}
	// Restarts the repeat schedule, so a direction held during the trigger steps again at the next
	// update.
	Data->NextNavigationRepeatTime = 0.f;
	Data->bPressed = bPress;
}

void UVessaUIInputUser::RequestNavigation(EVessaUINavigationDirection Direction)
{
	if (!bStopped)
	{
		PendingNavigation = Direction;
	}
}

bool UVessaUIInputUser::SetPointerInputType(UVessaPointerEventData* Data, EVessaUIPointerInputType InputType)
{
	if (!Data || Data->InputType == InputType)
	{
		return false;
	}
	Data->InputType = InputType;
	NativePointerInputTypeChangedEvent.Broadcast(Data->PointerID, InputType);
	return true;
}

void UVessaUIInputUser::SetRaycastEnabled(bool bEnable, bool bClearEvent)
{
	bRayEventEnable = bEnable;
	if (bEnable)
	{
		return;
	}
	// Dropping the queues would also lose releases that have already arrived. The pointers
	// concerned are noted first and released directly; a queued press without a release is simply
	// discarded.
	TArray<int32> Released;
	for (const FVessaUIQueuedPointerInput& Entry : QueuedPointerInput)
	{
		if (!Entry.bPressed && !Released.Contains(Entry.PointerID))
		{
			Released.Add(Entry.PointerID);
		}
	}
	QueuedPointerInput.Reset();
	QueuedScrollInput.Reset();
	for (int32 Id : Released)
	{
		ReleasePointerNow(Id);
	}
	if (bClearEvent)
	{
		const TWeakObjectPtr<UVessaUIInputUser> WeakThis(this);
		// The reset sends events, so during a dispatch it waits; the weak pointer covers a user
		// that is gone by then.
		RunOrDefer([WeakThis]() {
			UVessaUIInputUser* User = WeakThis.Get();
			if (!User)
			{
				return;
			}
			TArray<int32> Ids;
			for (const auto& Pair : User->PointerEventDataMap)
			{
				Ids.Add(Pair.Key);
			}
			Ids.Sort();
			for (int32 Id : Ids)
			{
				User->ResetPointer(Id);
			}
		});
	}
}

// The navigation stack's effective mode for this user decides. Without a stack the project setting
// does, and without settings the UI takes the keys.
bool UVessaUIInputUser::UITakesKeys() const
{
	if (const UVessaUINavigationStack* Stack = UVessaUINavigationStack::Get(this))
	{
		return Stack->GetEffectiveInputMode(UserIndex) != EVessaUIScopeInputMode::Game;
	}
	const UVessaGUISettings* Settings = UVessaGUISettings::Get();
	return !Settings || Settings->InputModeWithoutScope != EVessaUIScopeInputMode::Game;
}

// The frame ----------------------------------------------------------------------------------

void UVessaUIInputUser::ProcessQueuedPointerEntry(UVessaPointerEventData* Data)
{
	FVessaPointerRaycastResult Result;
	const bool bHit = RaycastPointer(Data, Result);
	bool bHandled = false;
	FVessaUIHitResult Hit;
	const TWeakObjectPtr<UVessaUIInputUser> WeakThis(this);
	ProcessPointer(Data, bHit, Result, bHandled, Hit);
	if (!WeakThis.IsValid())
	{
		return;
	}
	// Follows ProcessPointer, so the move mark is still set while the pointer is being processed.
	// The press records come next, since they describe the press as processing left it and are
	// what the checks at the start of the next frame compare against.
	MovedPointers.Remove(Data->PointerID);
	RememberPressRaycaster(Data);
	RememberPressedChain(Data);
	BroadcastRaycastHit(bHandled, Hit, Hit.GetWidget());
}

// Press checks come first, so that new input does not reach a press whose raycaster or widget has
// gone. Pointers are handled before scrolls and the pinch, which rely on the entered and pressed
// widgets being current. Events are sent throughout, hence the repeated test of Ended.
void UVessaUIInputUser::ProcessFrameInput()
{
	if (bStopped)
	{
		return;
	}
	const TWeakObjectPtr<UVessaUIInputUser> WeakThis(this);
	auto Ended = [&]() { return !WeakThis.IsValid() || bStopped; };

	PrunePointersOfStaleRaycasters();
	if (Ended())
	{
		return;
	}
	ValidatePressedWidgets();
	if (Ended())
	{
		return;
	}
	if (PendingNavigation != EVessaUINavigationDirection::None)
	{
		const EVessaUINavigationDirection Direction = PendingNavigation;
		// Cleared before navigating, so a request made by a handler survives until the next frame.
		// If the game has the keys, the request is dropped and not kept for later.
		PendingNavigation = EVessaUINavigationDirection::None;
		if (UITakesKeys())
		{
			if (UVessaPointerEventData* Data = FindOrCreatePointerEventData(0))
			{
				FVessaDispatchGuard Guard(this);
				SetPointerInputType(Data, EVessaUIPointerInputType::Navigation);
				NavigatePointer(Data, Direction, true);
			}
			if (Ended())
			{
				return;
			}
		}
	}

	// The queue is emptied before its entries are handled. Input that a handler queues goes to the
	// next frame and cannot change the array being looped over.
	TArray<FVessaUIQueuedPointerInput> Queue = std::move(QueuedPointerInput);
	QueuedPointerInput.Reset();
	TSet<int32> Processed;
	// Entries are processed one by one, not merged. A press and release arriving within one frame
	// thus pass through as two states, each with its own position and time, and the click is not
	// lost.
	for (const FVessaUIQueuedPointerInput& Entry : Queue)
	{
		UVessaPointerEventData* Data = FindOrCreatePointerEventData(Entry.PointerID);
		if (!IsValid(Data))
		{
			continue;
		}
		{
			FVessaDispatchGuard Guard(this);
			if (Differs(Entry.Position, Data->PointerPosition))
			{
				MovedPointers.Add(Entry.PointerID);
			}
			Data->PointerPosition = Entry.Position;
			Data->bPressed = Entry.bPressed;
			if (Entry.bPressed)
			{
				Data->PressTime = Entry.Time;
				Data->PressPointerPosition = Entry.Position;
			}
			else
			{
				Data->ReleaseTime = Entry.Time;
			}
			Data->MouseButtonType = Entry.MouseButton;
			ProcessQueuedPointerEntry(Data);
			if (Ended())
			{
				return;
			}
			Processed.Add(Entry.PointerID);
			if (Entry.bRemoveAfter && !Entry.bPressed)
			{
				// The order matters: the reset sends the closing events while the record exists,
				// the click history is kept next, and the records go last. A later pointer with
				// the same ID gets the history back in InitPointerState.
				ResetPointer(Entry.PointerID);
				RememberClickHistory(Data);
				RemovePointerRecords(Entry.PointerID);
			}
		}
		// Tested again outside the guard's scope, since calls deferred during the dispatch, a stop
		// among them, can run once it has ended.
		if (Ended())
		{
			return;
		}
	}

	// Pointers without a queued entry still need a pass, because widgets can move under a resting
	// pointer and held directions must repeat. The IDs are copied and each record looked up again,
	// as handlers may remove some on the way.
	TArray<int32> Ids;
	for (const auto& Pair : PointerEventDataMap)
	{
		Ids.Add(Pair.Key);
	}
	Ids.Sort();
	for (int32 Id : Ids)
	{
		UVessaPointerEventData* Data = FindPointerEventData(Id);
		if (Processed.Contains(Id) || !IsValid(Data))
		{
			continue;
		}
		{
			FVessaDispatchGuard Guard(this);
			if (Data->InputType == EVessaUIPointerInputType::Navigation)
			{
				UpdateNavigationRepeat(Data);
			}
			else
			{
				ProcessQueuedPointerEntry(Data);
			}
			if (Ended())
			{
				return;
			}
			MovedPointers.Remove(Id);
		}
		if (Ended())
		{
			return;
		}
	}

	TArray<FVessaUIQueuedScrollInput> Scrolls = std::move(QueuedScrollInput);
	QueuedScrollInput.Reset();
	for (const FVessaUIQueuedScrollInput& Entry : Scrolls)
	{
		// Looks the pointer up without creating it: a scroll from a pointer that has no record has
		// no target and is skipped.
		UVessaPointerEventData* Data = FindPointerEventData(Entry.PointerID);
		if (!IsValid(Data))
		{
			continue;
		}
		// The first zero after a scroll is delivered, so the receiver learns that it stopped;
		// further zeros are not. For the values 1, 0, 0 the target receives 1 and 0.
		const bool bRepeatedZero = Entry.AxisValue.IsZero() && Data->ScrollAxisValue.IsZero();
		UVessaWidget* Entered = Data->EnterWidget.Get();
		if (IsValid(Entered))
		{
			if (!bRepeatedZero)
			{
				Data->ScrollAxisValue = Entry.AxisValue;
				SendPointerScroll(Entered, Data);
			}
		}
		else if (const FVessaUIPointerTargets* Targets = PointerTargets.Find(Entry.PointerID); Targets && IsValid(Targets->HoverTarget.Get()))
		{
			if (!bRepeatedZero)
			{
				Data->ScrollAxisValue = Entry.AxisValue;
				SendEventToActor(Targets->HoverTarget.Get(), Data, EVessaUIPointerEventType::Scroll, true);
			}
		}
		if (Ended())
		{
			return;
		}
	}
	UpdatePinch();
}

// Makes one navigation step or, with direction None, updates the trigger on the current target.
// PendingFocusCause is set for the duration, so selections made by handlers on the way are also
// put down to the keys, and the earlier value is restored because steps can nest. Without bSelect
// neither the selection nor the raycast broadcast takes place, which suits a trigger that is
// merely held.
void UVessaUIInputUser::NavigatePointer(UVessaPointerEventData* Data, EVessaUINavigationDirection Direction, bool bSelect)
{
	const EVessaUIFocusCause Saved = PendingFocusCause;
	PendingFocusCause = Direction == EVessaUINavigationDirection::Next || Direction == EVessaUINavigationDirection::Prev
		? EVessaUIFocusCause::Tab
		: EVessaUIFocusCause::Navigation;
	FVessaPointerRaycastResult Result;
	const TWeakObjectPtr<UVessaUIInputUser> WeakThis(this);
	const bool bFound = ResolveNavigationTarget(Direction, Data, Result);
	if (!WeakThis.IsValid())
	{
		return;
	}
	bool bHandled = false;
	FVessaUIHitResult Hit;
	ProcessPointer(Data, bFound, Result, bHandled, Hit);
	if (!WeakThis.IsValid())
	{
		return;
	}
	if (bSelect)
	{
		UVessaWidget* Target = Result.Hit.GetWidget();
		// Selects the target only if processing accepted it and it is still the highlighted one; a
		// handler may have moved the highlight in the meantime.
		if (bHandled && Target && Target == Data->GetHighlightedComponentForNavigation())
		{
			SetSelectComponent(Target, Data, PendingFocusCause);
			if (!WeakThis.IsValid())
			{
				return;
			}
		}
		BroadcastRaycastHit(bHandled, Hit, Hit.GetWidget());
	}
	PendingFocusCause = Saved;
	UpdateFocusVisible();
}

// Does at most one thing per call, in this order: a queued tap when no direction is held, a due
// repeat, a trigger change, a held trigger. A trigger change that coincides with a repeat reaches
// ProcessPointer through that step.
void UVessaUIInputUser::UpdateNavigationRepeat(UVessaPointerEventData* Data)
{
	UWorld* World = GetWorld();
	if (!World || !Data)
	{
		return;
	}
	if (Data->HeldNavigationDirection == EVessaUINavigationDirection::None && Data->TappedNavigationQueue.Num() > 0)
	{
		const EVessaUINavigationDirection Direction = Data->TappedNavigationQueue[0];
		Data->TappedNavigationQueue.RemoveAt(0);
		NavigatePointer(Data, Direction, true);
		return;
	}
	// Game time stands still while the game is paused, and the repeats with it; the pointer clock
	// is used when that is not wanted.
	const double Now = bNavigationRepeatInGameTime ? World->GetTimeSeconds() : GetPointerClock();
	if (Data->HeldNavigationDirection != EVessaUINavigationDirection::None && Now > Data->NextNavigationRepeatTime)
	{
		// With a first interval of 0.5 and a later one of 0.1, a direction pressed at time 10
		// steps at once, again just after 10.5 and then about every 0.1. The floor of 0.01 keeps
		// an interval of zero or less from scheduling into the past.
		const float Interval = Data->NextNavigationRepeatTime == 0.f ? NavigateInputIntervalForFirstTime : NavigateInputInterval;
		Data->NextNavigationRepeatTime = static_cast<float>(Now + FMath::Max(Interval, 0.01f));
		NavigatePointer(Data, Data->HeldNavigationDirection, true);
		return;
	}
	if (Data->bPressed != Data->bWasPressed)
	{
		NavigatePointer(Data, EVessaUINavigationDirection::None, true);
	}
	else if (Data->bPressed && Data->bWasPressed)
	{
		NavigatePointer(Data, EVessaUINavigationDirection::None, false);
	}
}

// Works on exactly two pressed pointers of the Pointer type. A third finger or a lifted one ends
// the pinch, and the next pair starts over with a new start distance.
void UVessaUIInputUser::UpdatePinch()
{
	UVessaPointerEventData* First = nullptr;
	UVessaPointerEventData* Second = nullptr;
	int32 Count = 0;
	for (const auto& Pair : PointerEventDataMap)
	{
		UVessaPointerEventData* Data = Pair.Value.Get();
		if (IsValid(Data) && Data->bPressed && Data->InputType == EVessaUIPointerInputType::Pointer)
		{
			if (Count == 0)
			{
				First = Data;
			}
			else if (Count == 1)
			{
				Second = Data;
			}
			++Count;
		}
	}
	if (Count != 2)
	{
		bPinching = false;
		return;
	}
	// Ordered by ID, so the gesture's widget does not depend on the order of the map.
	UVessaPointerEventData* A = First->PointerID <= Second->PointerID ? First : Second;
	UVessaPointerEventData* B = A == First ? Second : First;
	const double Dx = A->PointerPosition.X - B->PointerPosition.X;
	const double Dy = A->PointerPosition.Y - B->PointerPosition.Y;
	const double Distance = FMath::Sqrt(Dx * Dx + Dy * Dy);
	// The first frame only sets the reference distances; there is no change to report yet.
	if (!bPinching)
	{
		bPinching = true;
		PinchStartDistance = LastPinchDistance = Distance;
		return;
	}
	const double Delta = Distance - LastPinchDistance;
	// LastPinchDistance is not updated on this path, so slow movement adds up. With a minimum of
	// 4, two moves of 3 give nothing at first and then one event with a delta of 6.
	if (FMath::Abs(Delta) < PinchMinDistanceChange)
	{
		return;
	}
	LastPinchDistance = Distance;
	if (!IsValid(PinchEventData.Get()))
	{
		PinchEventData = NewObject<UVessaGestureEventData>(this);
	}
	UVessaGestureEventData* Gesture = PinchEventData.Get();
	Gesture->GestureType = EVessaUIGestureType::Pinch;
	Gesture->UserIndex = A->UserIndex;
	Gesture->PointerIDs = {A->PointerID, B->PointerID};
	Gesture->ScreenPosition = FVector2D((A->PointerPosition.X + B->PointerPosition.X) * 0.5, (A->PointerPosition.Y + B->PointerPosition.Y) * 0.5);
	Gesture->PinchDistance = static_cast<float>(Distance);
	Gesture->PinchDistanceDelta = static_cast<float>(Delta);
	// Relative to the start of the pinch, not to the last event: from 100 to 150 gives 1.5. A
	// start distance near zero gives 1 in place of a division by it.
	Gesture->PinchScale = PinchStartDistance > 1e-4 ? static_cast<float>(Distance / PinchStartDistance) : 1.f;
	// The press widget comes first, so the gesture stays with the widget it began on when the
	// finger slides off it.
	UVessaWidget* Widget = A->PressWidget.Get() ? A->PressWidget.Get() : A->EnterWidget.Get();
	Gesture->Widget = Widget;
	if (IsValid(Widget))
	{
		FVessaDispatchGuard Guard(this);
		UVessaEventSystem::ExecuteEvent_OnPointerPinch(Widget, Gesture, true);
		if (Guard.User.IsValid())
		{
			BroadcastInputEvent(Gesture);
		}
	}
}

// Selection ----------------------------------------------------------------------------------

EVessaUIFocusCause UVessaUIInputUser::CauseForEventData(const UVessaBaseEventData* EventData)
{
	// Null, other event data and navigation pointers all count as Script here; navigation steps
	// supply their own cause through PendingFocusCause.
	const UVessaPointerEventData* Pointer = Cast<UVessaPointerEventData>(EventData);
	return Pointer && Pointer->InputType == EVessaUIPointerInputType::Pointer ? EVessaUIFocusCause::Pointer : EVessaUIFocusCause::Script;
}

void UVessaUIInputUser::SelectWithEventData(UVessaWidget* Widget, UVessaBaseEventData* EventData)
{
	SetSelectComponent(Widget, EventData, CauseForEventData(EventData));
}

void UVessaUIInputUser::SyncSelectedComponent()
{
	UVessaWidget* Focused = FocusedWidget.Get();
	for (const auto& Pair : PointerEventDataMap)
	{
		if (UVessaPointerEventData* Data = Pair.Value.Get())
		{
			Data->SelectedComponent = Focused;
		}
	}
}

// A focused widget that is hidden or not interactable keeps the focus but is not returned here.
UVessaWidget* UVessaUIInputUser::GetUsableFocusedWidget() const
{
	UVessaWidget* Focused = FocusedWidget.Get();
	return IsValid(Focused) && Focused->GetRenderVisibleInHierarchy() && Focused->GetInteractableInHierarchy() ? Focused : nullptr;
}

// Moves the focus: the new state is stored first, then the old widget gets Deselect and focus
// lost, then the new one select and focus received. Handlers may select again at any of these
// points, so the steps check a serial number. If focus goes from A to B with serial 5 and A's
// handler selects C, the counter is 6, and B receives no select event. Null clears the focus; null
// event data makes the call do nothing.
void UVessaUIInputUser::SetSelectComponent(UVessaWidget* Widget, UVessaBaseEventData* EventData, EVessaUIFocusCause Cause)
{
	if (!EventData)
	{
		return;
	}
	// Handlers may remove the pointer record that owns this data, so a strong reference keeps it
	// from being garbage collected during the call.
	TStrongObjectPtr<UVessaBaseEventData> Hold(EventData);
	const TWeakObjectPtr<UVessaUIInputUser> WeakThis(this);
	UVessaPointerEventData* AsPointer = Cast<UVessaPointerEventData>(EventData);
	const int32 PointerID = AsPointer ? AsPointer->PointerID : 0;
	const bool bAlive = IsValid(Widget);
	// Set before the comparison below, so selecting the focused widget again still updates the
	// cause. Navigating to a widget that was clicked can thus make its focus visible.
	FocusCause = !bAlive ? EVessaUIFocusCause::None
		: (PendingFocusCause != EVessaUIFocusCause::None ? PendingFocusCause : Cause);
	EventData->SelectedComponent = Widget;
	UVessaWidget* Previous = FocusedWidget.Get();
	// A weak pointer to a destroyed widget is not explicitly null, which tells a lost previous
	// widget from no previous widget.
	const bool bPreviousSet = !FocusedWidget.IsExplicitlyNull();
	if (Widget != Previous)
	{
		const int64 Serial = ++FocusChangeCounter;
		// If an outer call is still deselecting this widget, it learns here that the widget has
		// the focus again and skips the focus lost broadcast.
		for (FVessaPendingDeselect& Pending : PendingDeselects)
		{
			if (Pending.Widget.Get() == Widget)
			{
				Pending.bReselected = true;
			}
		}
		// Stored and copied to the pointers before any event, so Deselect handlers already see the
		// new focus.
		FocusedWidget = Widget;
		SyncSelectedComponent();
		if (bPreviousSet)
		{
			PendingDeselects.Add({Previous, Serial, false});
			if (IsValid(Previous))
			{
				FVessaDispatchGuard Guard(this);
				VessaUIRouting::Route(Previous, EventData, EVessaUIPointerEventType::Deselect, false);
				if (Guard.User.IsValid())
				{
					BroadcastInputEvent(EventData);
				}
			}
			if (WeakThis.IsValid())
			{
				bool bReselected = false;
				// Found by serial and not by a kept index, because nested selections add and
				// remove entries while the event is routed.
				const int32 Index = PendingDeselects.IndexOfByPredicate([Serial](const FVessaPendingDeselect& P) { return P.Counter == Serial; });
				if (Index != INDEX_NONE)
				{
					bReselected = PendingDeselects[Index].bReselected;
					PendingDeselects.RemoveAt(Index);
				}
				if (!bReselected && IsValid(Previous) && Previous != FocusedWidget.Get())
				{
					Previous->BroadcastFocusLost(UserIndex, PointerID);
				}
			}
		}
		if (WeakThis.IsValid() && !bStopped && FocusChangeCounter == Serial && IsValid(Widget) && FocusedWidget.Get() == Widget)
		{
			UVessaBaseEventData* SelectData = EventData;
			if (AsPointer)
			{
				// The Deselect handlers may have replaced the pointer's record, so the select
				// event uses the one that is in the map now.
				if (UVessaPointerEventData* Current = FindPointerEventData(PointerID))
				{
					SelectData = Current;
				}
			}
			TStrongObjectPtr<UVessaBaseEventData> HoldSelect(SelectData);
			SyncSelectedComponent();
			SendSelectEvent(Widget, SelectData);
			// The select event can itself move the focus, so focus received is sent only if this
			// change is still the latest one.
			if (WeakThis.IsValid() && !bStopped && FocusChangeCounter == Serial && FocusedWidget.Get() == Widget)
			{
				Widget->BroadcastFocusReceived(UserIndex, PointerID);
			}
		}
	}
	if (WeakThis.IsValid())
	{
		SyncSelectedComponent();
		UpdateFocusVisible();
	}
}
