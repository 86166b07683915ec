/*
 * Delivers UI events to the components of a widget, climbing the parent chain, and gives scripts a
 * per-player front to a shared input user. Most calls go through GetInputUser, which finds, binds
 * and caches the user for the current index; without one they do nothing or return a neutral
 * value. Tuning is kept both here and on the user, so that it can be set before a user exists.
 * BeginPlay registers with the input subsystem, while EndPlay and BeginDestroy undo that and
 * detach. An index change made during a dispatch waits until the user runs its deferred calls.
 */
#include "VessaEventSystem.h"
#include "Engine/Engine.h"
#include "Core/VessaWidget.h"
#include "Engine/GameInstance.h"
#include "Engine/LocalPlayer.h"
#include "Engine/World.h"
#include "Event/VessaPointerClickInterface.h"
#include "Event/VessaPointerDoubleClickInterface.h"
#include "Event/VessaPointerDownUpInterface.h"
#include "Event/VessaPointerDragDropInterface.h"
#include "Event/VessaPointerDragInterface.h"
#include "Event/VessaPointerEnterExitInterface.h"
#include "Event/VessaPointerGestureInterface.h"
#include "Event/VessaPointerLongPressInterface.h"
#include "Event/VessaPointerScrollInterface.h"
#include "Event/VessaPointerSelectDeselectInterface.h"
#include "GameFramework/PlayerController.h"
#include "InputCoreTypes.h"
#include "VessaBaseInputModule.h"
#include "VessaUIInputSubsystem.h"
#include "VessaUIInputUser.h"
#include "VessaUIRouting.h"

UVessaEventSystem::UVessaEventSystem()
{
	// The input subsystem's tick drives the user; the component itself never ticks.
	PrimaryComponentTick.bCanEverTick = false;
}

// Offers the event to each component of the widget that implements InterfaceClass, then moves on
// to the parent while bubbling is allowed. A handler that returns false stops the climb but not
// its siblings: with two components where the first returns false, the second is still called and
// the parent is not.
void UVessaEventSystem::RouteEvent(UVessaWidget* Widget, UVessaBaseEventData* EventData, UClass* InterfaceClass,
	bool (*Handler)(UObject*, UVessaBaseEventData*), bool bBubble)
{
	// A loop rather than recursion: a deep tree must not exhaust the stack.
	while (IsValid(Widget))
	{
		// The parent is noted before any handler runs, because a handler may destroy or move the
		// widget. It is held weakly so that its own destruction shows as null below.
		const TWeakObjectPtr<UVessaWidget> Parent(Widget->GetParent());
		// This is a copy, so handlers can add or remove components without upsetting the loop. A
		// component destroyed by an earlier handler is caught by the IsValid check.
		const TArray<UVessaUIBehaviour*> Components = Widget->GetAllComponents();
		for (UVessaUIBehaviour* Component : Components)
		{
			if (!IsValid(Component) || !Component->GetClass()->ImplementsInterface(InterfaceClass))
			{
				continue;
			}
			if (!Handler(Component, EventData))
			{
				bBubble = false;
			}
		}
		UVessaWidget* ParentWidget = Parent.Get();
		// The climb goes on only if both widgets survived and are still parent and child. A widget
		// moved by its handler ends the route instead of sending the event into a different
		// branch.
		if (!bBubble || !IsValid(Widget) || !IsValid(ParentWidget) || Widget->GetParent() != ParentWidget)
		{
			return;
		}
		Widget = ParentWidget;
	}
}

namespace VessaUIRouting
{
// Adapts a typed Execute_ function to the single handler signature RouteEvent takes. The
// static_cast is not checked at run time, so EventData must really be a DataType.
template <typename DataType, bool (*Execute)(const UObject*, DataType*)>
bool Call(UObject* Component, UVessaBaseEventData* EventData)
{
	return Execute(Component, static_cast<DataType*>(EventData));
}

void Route(UVessaWidget* Widget, UVessaBaseEventData* EventData, EVessaUIPointerEventType Type, bool bBubble)
{
	if (!EventData)
	{
		return;
	}
	// Stamped before routing so that handlers can read which event they got. The value stays on
	// the object afterwards, until the next route overwrites it.
	EventData->EventType = Type;
	// The interface class and the Execute_ function of a case must belong together: RouteEvent
	// filters components by the first, and the generated Execute_ asserts that its target
	// implements the second.
	switch (Type)
	{
	case EVessaUIPointerEventType::Enter:
		UVessaEventSystem::RouteEvent(Widget, EventData, UVessaPointerEnterExitInterface::StaticClass(),
			&Call<UVessaPointerEventData, &IVessaPointerEnterExitInterface::Execute_OnPointerEnter>, bBubble);
		break;
	case EVessaUIPointerEventType::Exit:
		UVessaEventSystem::RouteEvent(Widget, EventData, UVessaPointerEnterExitInterface::StaticClass(),
			&Call<UVessaPointerEventData, &IVessaPointerEnterExitInterface::Execute_OnPointerExit>, bBubble);
		break;
	case EVessaUIPointerEventType::Down:
		UVessaEventSystem::RouteEvent(Widget, EventData, UVessaPointerDownUpInterface::StaticClass(),
			&Call<UVessaPointerEventData, &IVessaPointerDownUpInterface::Execute_OnPointerDown>, bBubble);
		break;
	case EVessaUIPointerEventType::Up:
		UVessaEventSystem::RouteEvent(Widget, EventData, UVessaPointerDownUpInterface::StaticClass(),
			&Call<UVessaPointerEventData, &IVessaPointerDownUpInterface::Execute_OnPointerUp>, bBubble);
		break;
	case EVessaUIPointerEventType::Click:
		UVessaEventSystem::RouteEvent(Widget, EventData, UVessaPointerClickInterface::StaticClass(),
			&Call<UVessaPointerEventData, &IVessaPointerClickInterface::Execute_OnPointerClick>, bBubble);
		break;
	case EVessaUIPointerEventType::DoubleClick:
		UVessaEventSystem::RouteEvent(Widget, EventData, UVessaPointerDoubleClickInterface::StaticClass(),
			&Call<UVessaPointerEventData, &IVessaPointerDoubleClickInterface::Execute_OnPointerDoubleClick>, bBubble);
		break;
	case EVessaUIPointerEventType::LongPress:
		UVessaEventSystem::RouteEvent(Widget, EventData, UVessaPointerLongPressInterface::StaticClass(),
			&Call<UVessaPointerEventData, &IVessaPointerLongPressInterface::Execute_OnPointerLongPress>, bBubble);
		break;
	case EVessaUIPointerEventType::BeginDrag:
		UVessaEventSystem::RouteEvent(Widget, EventData, UVessaPointerDragInterface::StaticClass(),
			&Call<UVessaPointerEventData, &IVessaPointerDragInterface::Execute_OnPointerBeginDrag>, bBubble);
		break;
	case EVessaUIPointerEventType::Drag:
		UVessaEventSystem::RouteEvent(Widget, EventData, UVessaPointerDragInterface::StaticClass(),
			&Call<UVessaPointerEventData, &IVessaPointerDragInterface::Execute_OnPointerDrag>, bBubble);
		break;
	case EVessaUIPointerEventType::EndDrag:
		UVessaEventSystem::RouteEvent(Widget, EventData, UVessaPointerDragInterface::StaticClass(),
			&Call<UVessaPointerEventData, &IVessaPointerDragInterface::Execute_OnPointerEndDrag>, bBubble);
		break;
	case EVessaUIPointerEventType::DragDrop:
		UVessaEventSystem::RouteEvent(Widget, EventData, UVessaPointerDragDropInterface::StaticClass(),
			&Call<UVessaPointerEventData, &IVessaPointerDragDropInterface::Execute_OnPointerDragDrop>, bBubble);
		break;
	case EVessaUIPointerEventType::Scroll:
		UVessaEventSystem::RouteEvent(Widget, EventData, UVessaPointerScrollInterface::StaticClass(),
			&Call<UVessaPointerEventData, &IVessaPointerScrollInterface::Execute_OnPointerScroll>, bBubble);
		break;
	// Selection handlers take the base event data, so these two events can be raised without a
	// pointer behind them.
	case EVessaUIPointerEventType::Select:
		UVessaEventSystem::RouteEvent(Widget, EventData, UVessaPointerSelectDeselectInterface::StaticClass(),
			&Call<UVessaBaseEventData, &IVessaPointerSelectDeselectInterface::Execute_OnPointerSelect>, bBubble);
		break;
	case EVessaUIPointerEventType::Deselect:
		UVessaEventSystem::RouteEvent(Widget, EventData, UVessaPointerSelectDeselectInterface::StaticClass(),
			&Call<UVessaBaseEventData, &IVessaPointerSelectDeselectInterface::Execute_OnPointerDeselect>, bBubble);
		break;
	// Gestures carry their own data class, so the event object passed in for Pinch and Swipe must
	// be a UVessaGestureEventData.
	case EVessaUIPointerEventType::Pinch:
		UVessaEventSystem::RouteEvent(Widget, EventData, UVessaPointerGestureInterface::StaticClass(),
			&Call<UVessaGestureEventData, &IVessaPointerGestureInterface::Execute_OnPointerPinch>, bBubble);
		break;
	case EVessaUIPointerEventType::Swipe:
		UVessaEventSystem::RouteEvent(Widget, EventData, UVessaPointerGestureInterface::StaticClass(),
			&Call<UVessaGestureEventData, &IVessaPointerGestureInterface::Execute_OnPointerSwipe>, bBubble);
		break;
	}
}

// Gives the interface a component must implement to receive Type, using the same pairing as Route;
// a new event type has to be added to both. A value outside the cases yields null.
UClass* InterfaceFor(EVessaUIPointerEventType Type)
{
	switch (Type)
	{
	case EVessaUIPointerEventType::Enter:
	case EVessaUIPointerEventType::Exit: return UVessaPointerEnterExitInterface::StaticClass();
	case EVessaUIPointerEventType::Down:
	case EVessaUIPointerEventType::Up: return UVessaPointerDownUpInterface::StaticClass();
	case EVessaUIPointerEventType::Click: return UVessaPointerClickInterface::StaticClass();
	case EVessaUIPointerEventType::DoubleClick: return UVessaPointerDoubleClickInterface::StaticClass();
	case EVessaUIPointerEventType::LongPress: return UVessaPointerLongPressInterface::StaticClass();
	case EVessaUIPointerEventType::BeginDrag:
	case EVessaUIPointerEventType::Drag:
	case EVessaUIPointerEventType::EndDrag: return UVessaPointerDragInterface::StaticClass();
	case EVessaUIPointerEventType::DragDrop: return UVessaPointerDragDropInterface::StaticClass();
	case EVessaUIPointerEventType::Scroll: return UVessaPointerScrollInterface::StaticClass();
	case EVessaUIPointerEventType::Select:
	case EVessaUIPointerEventType::Deselect: return UVessaPointerSelectDeselectInterface::StaticClass();
	case EVessaUIPointerEventType::Pinch:
	case EVessaUIPointerEventType::Swipe: return UVessaPointerGestureInterface::StaticClass();
	}
	return nullptr;
}

// Calls one target directly: no search through components, no bubbling, and EventType is left as
// it was. The target must implement the interface that InterfaceFor names for Type, as Execute_
// asserts it.
bool CallOn(UObject* Target, UVessaBaseEventData* EventData, EVessaUIPointerEventType Type)
{
	// Callers need to pass pointer event data, since Cast turns any other class into null for the
	// handler.
	UVessaPointerEventData* Pointer = Cast<UVessaPointerEventData>(EventData);
	switch (Type)
	{
	case EVessaUIPointerEventType::Enter: return IVessaPointerEnterExitInterface::Execute_OnPointerEnter(Target, Pointer);
	case EVessaUIPointerEventType::Exit: return IVessaPointerEnterExitInterface::Execute_OnPointerExit(Target, Pointer);
	case EVessaUIPointerEventType::Down: return IVessaPointerDownUpInterface::Execute_OnPointerDown(Target, Pointer);
	case EVessaUIPointerEventType::Up: return IVessaPointerDownUpInterface::Execute_OnPointerUp(Target, Pointer);
	case EVessaUIPointerEventType::Click: return IVessaPointerClickInterface::Execute_OnPointerClick(Target, Pointer);
	case EVessaUIPointerEventType::DoubleClick: return IVessaPointerDoubleClickInterface::Execute_OnPointerDoubleClick(Target, Pointer);
	case EVessaUIPointerEventType::LongPress: return IVessaPointerLongPressInterface::Execute_OnPointerLongPress(Target, Pointer);
	case EVessaUIPointerEventType::BeginDrag: return IVessaPointerDragInterface::Execute_OnPointerBeginDrag(Target, Pointer);
	case EVessaUIPointerEventType::Drag: return IVessaPointerDragInterface::Execute_OnPointerDrag(Target, Pointer);
	case EVessaUIPointerEventType::EndDrag: return IVessaPointerDragInterface::Execute_OnPointerEndDrag(Target, Pointer);
	case EVessaUIPointerEventType::DragDrop: return IVessaPointerDragDropInterface::Execute_OnPointerDragDrop(Target, Pointer);
	case EVessaUIPointerEventType::Scroll: return IVessaPointerScrollInterface::Execute_OnPointerScroll(Target, Pointer);
	// Select, Deselect, Pinch and Swipe end here: nothing is called, and the result is the one a
	// handler gives to let an event go on.
	default: return true;
	}
}
}

// Each expansion fixes the event data type in its signature, and that type must equal the DataType
// Route uses for the same event. This is what makes the unchecked cast in Call valid:
// OnPointerPinch accepts only UVessaGestureEventData, which is what the Pinch case casts back to.
#define VESSA_EXECUTE_EVENT(Name, DataType, Type) \
	void UVessaEventSystem::ExecuteEvent_##Name(UVessaWidget* TargetWidget, DataType* EventData, bool AllowEventBubbleUp) \
	{ \
		VessaUIRouting::Route(TargetWidget, EventData, EVessaUIPointerEventType::Type, AllowEventBubbleUp); \
	}
VESSA_EXECUTE_EVENT(OnPointerEnter, UVessaPointerEventData, Enter)
VESSA_EXECUTE_EVENT(OnPointerExit, UVessaPointerEventData, Exit)
VESSA_EXECUTE_EVENT(OnPointerDown, UVessaPointerEventData, Down)
VESSA_EXECUTE_EVENT(OnPointerUp, UVessaPointerEventData, Up)
VESSA_EXECUTE_EVENT(OnPointerClick, UVessaPointerEventData, Click)
VESSA_EXECUTE_EVENT(OnPointerDoubleClick, UVessaPointerEventData, DoubleClick)
VESSA_EXECUTE_EVENT(OnPointerLongPress, UVessaPointerEventData, LongPress)
VESSA_EXECUTE_EVENT(OnPointerBeginDrag, UVessaPointerEventData, BeginDrag)
VESSA_EXECUTE_EVENT(OnPointerDrag, UVessaPointerEventData, Drag)
VESSA_EXECUTE_EVENT(OnPointerEndDrag, UVessaPointerEventData, EndDrag)
VESSA_EXECUTE_EVENT(OnPointerDragDrop, UVessaPointerEventData, DragDrop)
VESSA_EXECUTE_EVENT(OnPointerScroll, UVessaPointerEventData, Scroll)
VESSA_EXECUTE_EVENT(OnPointerSelect, UVessaBaseEventData, Select)
VESSA_EXECUTE_EVENT(OnPointerDeselect, UVessaBaseEventData, Deselect)
VESSA_EXECUTE_EVENT(OnPointerPinch, UVessaGestureEventData, Pinch)
VESSA_EXECUTE_EVENT(OnPointerSwipe, UVessaGestureEventData, Swipe)
#undef VESSA_EXECUTE_EVENT

UVessaEventSystem* UVessaEventSystem::GetVessaEventSystemInstance(UObject* WorldContextObject, int32 UserIndex)
{
	// A script that asks from an object outside any world gets told so in the log.
	if (GEngine && !GEngine->GetWorldFromContextObject(WorldContextObject, EGetWorldErrorMode::LogAndReturnNull))
	{
		return nullptr;
	}
	UVessaUIInputSubsystem* Subsystem = UVessaUIInputSubsystem::Get(WorldContextObject);
	if (!Subsystem)
	{
		return nullptr;
	}
	// A registered event system takes precedence; the subsystem is asked for an implicit one only
	// when this index has none.
	if (UVessaEventSystem* Registered = Subsystem->FindRegisteredEventSystem(UserIndex))
	{
		return Registered;
	}
	return Subsystem->FindOrCreateImplicitEventSystem(UserIndex);
}

APlayerController* UVessaEventSystem::GetPlayerControllerForUser(const UObject* WorldContextObject, int32 InUserIndex)
{
	if (!IsValid(WorldContextObject))
	{
		return nullptr;
	}
	UWorld* World = WorldContextObject->GetWorld();
	if (!World)
	{
		return nullptr;
	}
	UGameInstance* GameInstance = World->GetGameInstance();
	// The user index is a position in the game instance's list of local players. Negative values
	// are kept away from that lookup and end up with no controller.
	ULocalPlayer* Player = GameInstance && InUserIndex >= 0 ? GameInstance->GetLocalPlayerByIndex(InUserIndex) : nullptr;
	if (Player)
	{
		APlayerController* Controller = Player->PlayerController.Get();
		// A local player can outlive a world, so its controller counts only if it belongs to the
		// world asked about. There is no fallback once a local player was found.
		return Controller && Controller->GetWorld() == World ? Controller : nullptr;
	}
	// Only user 0 may borrow the world's first controller. User 1 without a local player gets null
	// rather than someone else's controller.
	return InUserIndex == 0 ? World->GetFirstPlayerController() : nullptr;
}

// Real time keeps running while the game is paused and ignores time dilation, so intervals
// measured with it stay true for the person at the controls. Without a world the clock reads 0.
double UVessaEventSystem::GetPointerClockSeconds(const UObject* WorldContextObject)
{
	const UWorld* World = WorldContextObject ? WorldContextObject->GetWorld() : nullptr;
	return World ? World->GetRealTimeSeconds() : 0.0;
}

EVessaUIInputDevice UVessaEventSystem::GetInputDeviceForKey(const FKey& InKey)
{
	// Touch is tested first, and whatever is neither touch nor gamepad, an invalid key included,
	// counts as mouse and keyboard.
	if (InKey.IsTouch())
	{
		return EVessaUIInputDevice::Touch;
	}
	return InKey.IsGamepadKey() ? EVessaUIInputDevice::Gamepad : EVessaUIInputDevice::MouseAndKeyboard;
}

EVessaUIGamepadModel UVessaEventSystem::GetGamepadModelForDeviceName(const FString& InInputDeviceName, const FString& InHardwareDeviceIdentifier)
{
	struct FEntry
	{
		const TCHAR* Needle;
		EVessaUIGamepadModel Model;
	};
	// The first matching row wins, so order matters when a text holds several needles.
	// "XInputController PS5" gives PlayStation, because the PS5 row comes before XInput.
	static const FEntry Table[] = {
		{TEXT("Sony"), EVessaUIGamepadModel::PlayStation}, {TEXT("DualSense"), EVessaUIGamepadModel::PlayStation},
		{TEXT("DualShock"), EVessaUIGamepadModel::PlayStation}, {TEXT("PlayStation"), EVessaUIGamepadModel::PlayStation},
		{TEXT("PS4"), EVessaUIGamepadModel::PlayStation}, {TEXT("PS5"), EVessaUIGamepadModel::PlayStation},
		{TEXT("Switch"), EVessaUIGamepadModel::Switch}, {TEXT("Nintendo"), EVessaUIGamepadModel::Switch},
		{TEXT("Npad"), EVessaUIGamepadModel::Switch}, {TEXT("JoyCon"), EVessaUIGamepadModel::Switch},
		{TEXT("XInput"), EVessaUIGamepadModel::Xbox}, {TEXT("Xbox"), EVessaUIGamepadModel::Xbox},
		{TEXT("GDK"), EVessaUIGamepadModel::Xbox}, {TEXT("Durango"), EVessaUIGamepadModel::Xbox},
	};
	// The space keeps a needle from matching across the seam: "X" and "box" join to "X box", which
	// does not contain "Xbox".
	const FString Joined = InInputDeviceName + TEXT(" ") + InHardwareDeviceIdentifier;
	for (const FEntry& Entry : Table)
	{
		if (Joined.Contains(Entry.Needle, ESearchCase::IgnoreCase))
		{
			return Entry.Model;
		}
	}
	// Reached when no needle matches, also when both strings are empty.
	return EVessaUIGamepadModel::Generic;
}

// Tuning -------------------------------------------------------------------------------------

namespace
{
// Written as a comparison with a fallback so that NaN, for which every comparison is false, also
// ends at 0. An input of -3 gives 0.
float AtLeastZero(float Value) { return Value > 0.f ? Value : 0.f; }
// Keeps a repeat interval from becoming zero or negative: 0.005 is raised to 0.01, and 0.5 stays.
float AtLeastInterval(float Value) { return Value > 0.01f ? Value : 0.01f; }
}

// Defines a getter and a setter for one tuning value. The getter looks only at the cached user,
// since a const read must not create or bind one, and falls back to the component's own field. The
// setter clamps, stores locally, then writes the clamped value to the user, so both hold the same
// number: SetDoubleClickTime(-1) stores 0 in each.
#define VESSA_TUNING(Type, Name, Field, Clamp) \
	Type UVessaEventSystem::Get##Name() const \
	{ \
		const UVessaUIInputUser* User = CachedInputUser.Get(); \
		return User ? User->Field : Field; \
	} \
	void UVessaEventSystem::Set##Name(Type Value) \
	{ \
		Field = Clamp(Value); \
		if (UVessaUIInputUser* User = GetInputUser()) \
		{ \
			User->Field = Field; \
		} \
	}
// Stands in as the clamp for bools and enums, which have no range to enforce.
#define VESSA_SAME(Value) (Value)
// The two navigation intervals get the 0.01 floor, while the other times and distances may be
// exactly 0.
VESSA_TUNING(float, NavigateInputIntervalForFirstTime, NavigateInputIntervalForFirstTime, AtLeastInterval)
VESSA_TUNING(float, NavigateInputInterval, NavigateInputInterval, AtLeastInterval)
VESSA_TUNING(bool, NavigationRepeatInGameTime, bNavigationRepeatInGameTime, VESSA_SAME)
VESSA_TUNING(float, DoubleClickTime, DoubleClickTime, AtLeastZero)
VESSA_TUNING(float, LongPressTime, LongPressTime, AtLeastZero)
VESSA_TUNING(float, SwipeMinDistance, SwipeMinDistance, AtLeastZero)
VESSA_TUNING(float, SwipeMaxDuration, SwipeMaxDuration, AtLeastZero)
VESSA_TUNING(float, PinchMinDistanceChange, PinchMinDistanceChange, AtLeastZero)
VESSA_TUNING(bool, ScrollNavigationTargetIntoView, bScrollNavigationTargetIntoView, VESSA_SAME)
VESSA_TUNING(bool, AnimateNavigationScroll, bAnimateNavigationScroll, VESSA_SAME)
VESSA_TUNING(EVessaUIPointerInputType, DefaultInputType, DefaultInputType, VESSA_SAME)
#undef VESSA_SAME
#undef VESSA_TUNING

bool UVessaEventSystem::GetApplyHoverCursor() const
{
	// Written out by hand, apart from the macro, because the matching setter has to do more than
	// store the value.
	const UVessaUIInputUser* User = CachedInputUser.Get();
	return User ? User->bApplyHoverCursor : bApplyHoverCursor;
}

void UVessaEventSystem::SetApplyHoverCursor(bool Value)
{
	bApplyHoverCursor = Value;
	UVessaUIInputUser* User = GetInputUser();
	// The cursor is restored only when the user's flag goes from on to off. Setting false twice
	// restores it once, and switching on leaves the cursor alone here.
	if (User && User->bApplyHoverCursor != Value)
	{
		User->bApplyHoverCursor = Value;
		if (!Value)
		{
			User->RestoreMouseCursor();
		}
	}
}

void UVessaEventSystem::SetRaycastEnable(bool bEnable, bool bClearEvent)
{
	// The enable state is remembered without a user as well, but bClearEvent is a one-time request
	// and is lost if there is none.
	bRayEventEnable = bEnable;
	if (UVessaUIInputUser* User = GetInputUser())
	{
		User->SetRaycastEnabled(bEnable, bClearEvent);
	}
}

// Copies in the opposite direction to the setters, from user to component, with no clamping and no
// write back. A tuning field added later must be added here too, or the component keeps its old
// value for it.
void UVessaEventSystem::CopyTuningFrom(const UVessaUIInputUser& User)
{
	bRayEventEnable = User.bRayEventEnable;
	bApplyHoverCursor = User.bApplyHoverCursor;
	DefaultInputType = User.DefaultInputType;
	NavigateInputIntervalForFirstTime = User.NavigateInputIntervalForFirstTime;
	NavigateInputInterval = User.NavigateInputInterval;
	bNavigationRepeatInGameTime = User.bNavigationRepeatInGameTime;
	DoubleClickTime = User.DoubleClickTime;
	LongPressTime = User.LongPressTime;
	SwipeMinDistance = User.SwipeMinDistance;
	SwipeMaxDuration = User.SwipeMaxDuration;
	PinchMinDistanceChange = User.PinchMinDistanceChange;
	bScrollNavigationTargetIntoView = User.bScrollNavigationTargetIntoView;
	bAnimateNavigationScroll = User.bAnimateNavigationScroll;
}

// User index ---------------------------------------------------------------------------------

void UVessaEventSystem::SetUserIndex(int32 Value)
{
	// Changing the index detaches from the user, which must not happen while that user is in the
	// middle of a dispatch. The change is then queued and run through Defer.
	UVessaUIInputUser* User = CachedInputUser.Get();
	if (User && User->IsDispatching())
	{
		// Compared with the queued index if there is one, otherwise with the current one. With
		// index 0 and 1 queued, asking for 1 changes nothing, while asking for 0 replaces the
		// queued 1 and later applies as no change.
		if (Value == QueuedUserIndex.Get(UserIndex))
		{
			return;
		}
		QueuedUserIndex = Value;
		// Each queued call applies whatever was written last; those after the first find nothing.
		const TWeakObjectPtr<UVessaEventSystem> WeakThis(this);
		// Captures a weak pointer because the component may be gone by the time the user runs the
		// call.
		User->Defer([WeakThis]() {
			UVessaEventSystem* EventSystem = WeakThis.Get();
			if (EventSystem && EventSystem->QueuedUserIndex.IsSet())
			{
				// The queue is emptied before the value is applied, so an index queued during the
				// apply is not erased by it.
				const int32 Queued = EventSystem->QueuedUserIndex.GetValue();
				EventSystem->QueuedUserIndex.Reset();
				EventSystem->ApplyUserIndex(Queued);
			}
		});
		return;
	}
	// Drops an older queued index, so that a deferred call still waiting cannot overwrite this
	// newer one.
	QueuedUserIndex.Reset();
	ApplyUserIndex(Value);
}

void UVessaEventSystem::ApplyUserIndex(int32 Value)
{
	if (Value == UserIndex)
	{
		return;
	}
	UVessaUIInputSubsystem* Subsystem = OwningInputSubsystem.Get();
	if (!Subsystem)
	{
		Subsystem = UVessaUIInputSubsystem::Get(this);
	}
	// A registered system leaves under its old index and joins under the new one, so UserIndex has
	// to change between RemoveEventSystem and AddEventSystem. Comparing with this matters, since
	// another system may hold the index.
	if (Subsystem && Subsystem->FindRegisteredEventSystem(UserIndex) == this)
	{
		Subsystem->RemoveEventSystem(this);
		DetachFromInputUser();
		UserIndex = Value;
		Subsystem->AddEventSystem(this);
		OwningInputSubsystem = Subsystem;
		return;
	}
	// An unregistered system has no entry to move. It has the old user forget its pointers,
	// detaches and takes the new index; the next GetInputUser call then looks up a user for it.
	if (UVessaUIInputUser* User = CachedInputUser.Get())
	{
		User->ForgetAllPointers();
	}
	DetachFromInputUser();
	UserIndex = Value;
}

// Input user ---------------------------------------------------------------------------------

UVessaUIInputUser* UVessaEventSystem::GetInputUser()
{
	// The cached user is good only while it has the same index and has not been stopped; otherwise
	// a new lookup is needed.
	UVessaUIInputUser* Cached = CachedInputUser.Get();
	if (Cached && Cached->GetUserIndex() == UserIndex && !Cached->IsStopped())
	{
		return Cached;
	}
	// A system made by the subsystem never looks up or creates a user itself. It works with the
	// one bound to it, and returns null once that one no longer fits.
	if (bCreatedBySubsystem)
	{
		return nullptr;
	}
	UVessaUIInputSubsystem* Subsystem = OwningInputSubsystem.Get();
	// The owner is set in BeginPlay, so calls made before that find the subsystem through this
	// component's context.
	if (!Subsystem)
	{
		Subsystem = UVessaUIInputSubsystem::Get(this);
	}
	UVessaUIInputUser* User = Subsystem ? Subsystem->FindOrCreateInputUser(UserIndex) : nullptr;
	if (User)
	{
		BindInputUser(User);
	}
	return User;
}

void UVessaEventSystem::BindInputUser(UVessaUIInputUser* User)
{
	// Binding the same user again is skipped, so it is not detached and added a second time. A
	// null user passes this test on purpose and ends in a plain detach.
	if (CachedInputUser.Get() == User && User)
	{
		return;
	}
	DetachFromInputUser();
	CachedInputUser = User;
	if (!User)
	{
		return;
	}
	User->AddEventSystem(this);
	// The user's module is replaced only if this system has one; otherwise the module it already
	// uses stays.
	if (CurrentInputModule.IsValid())
	{
		User->CurrentInputModule = CurrentInputModule;
	}
}

void UVessaEventSystem::DetachFromInputUser()
{
	UVessaUIInputUser* User = CachedInputUser.Get();
	// Cleared before the user is told, so code that calls back into this component during the
	// removal does not find the old user in the cache.
	CachedInputUser.Reset();
	if (!User)
	{
		return;
	}
	User->RemoveEventSystem(this);
	// Another event system may have given the user its own module meanwhile, so the module is
	// taken away only if it is this system's.
	if (CurrentInputModule.IsValid() && User->CurrentInputModule == CurrentInputModule)
	{
		User->CurrentInputModule.Reset();
	}
}

TMulticastDelegate<void(EVessaUIInputDevice)>& UVessaEventSystem::GetNativeInputDeviceChangedEvent()
{
	// The reference belongs to the user when there is one, and which user that is can change with
	// the index. Fetch it anew for each use instead of storing it.
	UVessaUIInputUser* User = GetInputUser();
	return User ? User->NativeInputDeviceChangedEvent : NativeInputDeviceChangedEvent;
}

TMulticastDelegate<void(EVessaUIGamepadModel)>& UVessaEventSystem::GetNativeGamepadModelChangedEvent()
{
	UVessaUIInputUser* User = GetInputUser();
	return User ? User->NativeGamepadModelChangedEvent : NativeGamepadModelChangedEvent;
}

// Forwarding ---------------------------------------------------------------------------------

UVessaBaseInputModule* UVessaEventSystem::GetCurrentInputModule() const
{
	// Reads the module held by this component, not the one set on the user, so the call never
	// creates or binds a user.
	UVessaBaseInputModule* Module = CurrentInputModule.Get();
	return IsValid(Module) ? Module : nullptr;
}

EVessaUIInputDevice UVessaEventSystem::GetCurrentInputDevice()
{
	UVessaUIInputUser* User = GetInputUser();
	// Without a user the answer is mouse and keyboard, the same default GetInputDeviceForKey uses
	// for other keys.
	return User ? User->GetCurrentInputDevice() : EVessaUIInputDevice::MouseAndKeyboard;
}

EVessaUIGamepadModel UVessaEventSystem::GetCurrentGamepadModel()
{
	UVessaUIInputUser* User = GetInputUser();
	return User ? User->GetGamepadModel() : EVessaUIGamepadModel::Generic;
}

bool UVessaEventSystem::RefreshGamepadModel()
{
	UVessaUIInputUser* User = GetInputUser();
	return User && User->RefreshGamepadModel();
}

bool UVessaEventSystem::ReportInputDevice(EVessaUIInputDevice InDevice)
{
	UVessaUIInputUser* User = GetInputUser();
	return User && User->ReportInputDevice(InDevice, -1);
}

void UVessaEventSystem::SetGamepadModelOverride(bool bInOverride, EVessaUIGamepadModel InModel)
{
	UVessaUIInputUser* User = GetInputUser();
	if (!User)
	{
		return;
	}
	// The flag is written first, so both calls below run with the new override state in place.
	// When the override is turned off, InModel is ignored and the model is determined afresh.
	User->bGamepadModelOverride = bInOverride;
	if (bInOverride)
	{
		User->SetGamepadModel(InModel);
	}
	else
	{
		User->RefreshGamepadModel();
	}
}

UVessaWidget* UVessaEventSystem::GetCurrentSelectedComponent(int32 InPointerID)
{
	(void)InPointerID;
	// Focus is kept per user, not per pointer, so the pointer ID has no influence on the result.
	UVessaUIInputUser* User = GetInputUser();
	return User ? User->GetFocusedWidget() : nullptr;
}

void UVessaEventSystem::SetSelectWidget(UVessaWidget* InSelectWidget, UVessaBaseEventData* EventData)
{
	if (UVessaUIInputUser* User = GetInputUser())
	{
		User->SelectWithEventData(InSelectWidget, EventData);
	}
}

void UVessaEventSystem::SetSelectComponentWithDefault(UVessaWidget* InSelectWidget)
{
	UVessaUIInputUser* User = GetInputUser();
	// Uses the data of pointer 0 as the event data, creating it if needed. Data can be non-null
	// only when User is, which is why User needs no second check below.
	UVessaPointerEventData* Data = User ? User->FindOrCreatePointerEventData(0) : nullptr;
	if (Data)
	{
		User->SelectWithEventData(InSelectWidget, Data);
	}
}

UVessaWidget* UVessaEventSystem::GetHighlightedComponentForNavigation(int32 InPointerID)
{
	UVessaUIInputUser* User = GetInputUser();
	// A query uses the plain find, so that asking about an unknown pointer does not create data
	// for it. The setter below does create it.
	UVessaPointerEventData* Data = User ? User->FindPointerEventData(InPointerID) : nullptr;
	return Data ? Data->GetHighlightedComponentForNavigation() : nullptr;
}

void UVessaEventSystem::SetHighlightedComponentForNavigation(UVessaWidget* InComp, int32 InPointerID)
{
	UVessaUIInputUser* User = GetInputUser();
	if (UVessaPointerEventData* Data = User ? User->FindOrCreatePointerEventData(InPointerID) : nullptr)
	{
		Data->SetHighlightedWidgetForNavigation(InComp);
	}
}

void UVessaEventSystem::ActivateNavigationInput(int32 InPointerID, UVessaWidget* InDefaultHighlightedComponent)
{
	UVessaUIInputUser* User = GetInputUser();
	if (UVessaPointerEventData* Data = User ? User->FindOrCreatePointerEventData(InPointerID) : nullptr)
	{
		// The input type is switched first and the highlight written last, so the given widget
		// stands whatever the switch does to the pointer. A null default is passed on as it is.
		User->SetPointerInputType(Data, EVessaUIPointerInputType::Navigation);
		Data->SetHighlightedWidgetForNavigation(InDefaultHighlightedComponent);
	}
}

bool UVessaEventSystem::SetPointerInputTypeByPointerID(int32 InPointerID, EVessaUIPointerInputType InInputType)
{
	UVessaUIInputUser* User = GetInputUser();
	UVessaPointerEventData* Data = User ? User->FindOrCreatePointerEventData(InPointerID) : nullptr;
	// False can mean that there is no user or pointer data, or that the user itself reported
	// false.
	return Data && User->SetPointerInputType(Data, InInputType);
}

UVessaPointerEventData* UVessaEventSystem::GetPointerEventData(int32 PointerID, bool bCreateIfNotExist)
{
	UVessaUIInputUser* User = GetInputUser();
	// With bCreateIfNotExist false this is a pure lookup, so callers must expect null even when a
	// user exists.
	return User ? User->FindOrCreatePointerEventData(PointerID, bCreateIfNotExist) : nullptr;
}

void UVessaEventSystem::RemovePointerEventData(int32 PointerID)
{
	if (UVessaUIInputUser* User = GetInputUser())
	{
		User->RemovePointerEventData(PointerID);
	}
}

bool UVessaEventSystem::IsPointerOverUIByPointerID(int32 PointerID)
{
	UVessaUIInputUser* User = GetInputUser();
	// An unknown pointer counts as not over the UI and gets no data created for it.
	UVessaPointerEventData* Data = User ? User->FindPointerEventData(PointerID) : nullptr;
	return Data && Data->IsPointerOverUI();
}

void UVessaEventSystem::ClearEvent()
{
	// The pointers belong to the user, so the reset also shows in any other event system bound to
	// the same one.
	if (UVessaUIInputUser* User = GetInputUser())
	{
		User->ResetAllPointers();
	}
}

APlayerController* UVessaEventSystem::GetPlayerController()
{
	// A bound user serves as the world context with its own index; otherwise the component's world
	// and index are used.
	if (UVessaUIInputUser* User = GetInputUser())
	{
		return GetPlayerControllerForUser(User, User->GetUserIndex());
	}
	return GetPlayerControllerForUser(this, UserIndex);
}

// Lifecycle ----------------------------------------------------------------------------------

void UVessaEventSystem::BeginPlay()
{
	Super::BeginPlay();
	UVessaUIInputSubsystem* Subsystem = UVessaUIInputSubsystem::Get(this);
	if (!Subsystem)
	{
		return;
	}
	// The owner is stored before registering, so a GetInputUser call made during AddEventSystem
	// already finds it. Without a subsystem the component stays unregistered, and GetInputUser
	// searches again when called.
	OwningInputSubsystem = Subsystem;
	Subsystem->AddEventSystem(this);
}

void UVessaEventSystem::EndPlay(EEndPlayReason::Type Reason)
{
	// Registration ends first, then the tie to the user, and both pointers are left empty.
	// BeginDestroy then finds no owner after a normal EndPlay.
	if (UVessaUIInputSubsystem* Subsystem = OwningInputSubsystem.Get())
	{
		Subsystem->RemoveEventSystem(this);
	}
	OwningInputSubsystem.Reset();
	DetachFromInputUser();
	Super::EndPlay(Reason);
}

void UVessaEventSystem::BeginDestroy()
{
	// Covers a component destroyed without EndPlay, whose owner is still set; only its entry is
	// dropped here, rather than going through RemoveEventSystem.
	if (UVessaUIInputSubsystem* Subsystem = OwningInputSubsystem.Get())
	{
		Subsystem->ForgetEventSystemEntry(this);
	}
	OwningInputSubsystem.Reset();
	// Repeated here because a call to GetInputUser after EndPlay can bind a user again. With
	// nothing cached it does nothing.
	DetachFromInputUser();
	Super::BeginDestroy();
}
