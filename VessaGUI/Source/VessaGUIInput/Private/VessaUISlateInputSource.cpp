/*
 * Turns Slate's mouse, touch, key and stick events into calls on the input user that a Slate user
 * maps to. A press or key that is passed on is recorded with whether it was consumed, and its
 * release is matched against that record, so both ends get the same answer. Pointer input is
 * tested for pause, viewport and covering Slate widgets first; releases skip those tests so that a
 * press can end. Losing application focus ends what is still held. The tick notices a mouse that
 * left the viewport and scrolls with the right stick.
 */
#include "VessaUISlateInputSource.h"
#include "Core/VessaUISettings.h"
#include "Core/VessaWidget.h"
#include "Engine/Engine.h"
#include "Engine/GameViewportClient.h"
#include "Engine/World.h"
#include "Event/VessaPointerDownUpInterface.h"
#include "Event/VessaPointerEventData.h"
#include "Framework/Application/SlateApplication.h"
#include "Library/VessaUIScrollRoutines.h"
#include "VessaUIActionRouter.h"
#include "VessaUIInputSubsystem.h"
#include "VessaUIInputUser.h"

namespace
{
// Keeps fingers apart from the mouse, which is pointer 0: touch index 0 becomes 100 and index 3
// becomes 103.
constexpr int32 TouchPointerBase = 100;
// Deflections below this neither scroll nor report a device: a resting stick at 0.05 is ignored,
// one at 0.3 counts.
constexpr double StickScrollThreshold = 0.2;

UGameViewportClient* GameViewportClient()
{
	return GEngine ? GEngine->GetGameViewport() : nullptr;
}

TSharedPtr<SViewport> GameViewportWidget()
{
	const UGameViewportClient* Client = GameViewportClient();
	return Client ? Client->GetGameViewportWidget() : nullptr;
}

int32 PointerIdOf(const FPointerEvent& Event)
{
	const int32 Id = Event.IsTouchEvent() ? static_cast<int32>(Event.GetPointerIndex()) + TouchPointerBase : 0;
	return Id == 0 || !Event.IsTouchEvent() ? 0 : Id;
}

// False for a key that is no left, right or middle mouse button.
bool ButtonOf(const FPointerEvent& Event, EVessaUIMouseButtonType& OutButton)
{
	if (Event.IsTouchEvent())
	{
		// A finger has no button, so touch acts as the left one.
		OutButton = EVessaUIMouseButtonType::Left;
		return true;
	}
	const FKey& Key = Event.GetEffectingButton();
	if (Key == EKeys::LeftMouseButton)
	{
		OutButton = EVessaUIMouseButtonType::Left;
	}
	else if (Key == EKeys::RightMouseButton)
	{
		OutButton = EVessaUIMouseButtonType::Right;
	}
	else if (Key == EKeys::MiddleMouseButton)
	{
		OutButton = EVessaUIMouseButtonType::Middle;
	}
	else
	{
		return false;
	}
	return true;
}

FVector AsPoint(const FVector2D& Position)
{
	return FVector(Position.X, Position.Y, 0);
}
}

FVessaUISlateInputSource::FVessaUISlateInputSource(UVessaUIInputSubsystem* InSubsystem) : Subsystem(InSubsystem)
{
	if (const UVessaGUISettings* Settings = UVessaGUISettings::Get())
	{
		ConsumePolicy = Settings->SlateInputConsumePolicy;
	}
	if (FSlateApplication::IsInitialized())
	{
		// Slate gets a raw pointer to this object, so the destructor has to remove the binding.
		ActivationHandle = FSlateApplication::Get().OnApplicationActivationStateChanged().AddRaw(
			this, &FVessaUISlateInputSource::HandleApplicationActivationChanged);
	}
}

FVessaUISlateInputSource::~FVessaUISlateInputSource()
{
	// Slate may already be shut down at this point, and FSlateApplication::Get must not be called
	// then.
	if (ActivationHandle.IsValid() && FSlateApplication::IsInitialized())
	{
		FSlateApplication::Get().OnApplicationActivationStateChanged().Remove(ActivationHandle);
	}
}

// Shared steps -------------------------------------------------------------------------------

int32 FVessaUISlateInputSource::MapUser(int32 SlateUserIndex) const
{
	// A set MapSlateUser replaces the subsystem's mapping. Callers take a negative result as no
	// user.
	if (MapSlateUser)
	{
		return MapSlateUser(SlateUserIndex);
	}
	const UVessaUIInputSubsystem* Owner = Subsystem.Get();
	return Owner ? Owner->UserIndexForSlateUser(SlateUserIndex) : -1;
}

bool FVessaUISlateInputSource::IsGamePausedForUI() const
{
	const UVessaUIInputSubsystem* Owner = Subsystem.Get();
	const UWorld* World = Owner ? Owner->GetWorld() : nullptr;
	// Needs both a paused world and the setting that lets pause affect screen-space UI; otherwise
	// menus go on working in a paused game.
	return World && World->IsPaused() && GetDefault<UVessaUISettings>()->bScreenSpaceUIAffectByGamePause;
}

bool FVessaUISlateInputSource::ConvertPosition(const FVector2D& ScreenPosition, FVector2D& OutPosition, bool& bOutUnder) const
{
	if (ScreenToViewport)
	{
		// The function's result says whether the point is under the viewport, not whether the
		// conversion worked; the method itself fails just when there is no viewport.
		bOutUnder = ScreenToViewport(ScreenPosition, OutPosition);
		return true;
	}
	const TSharedPtr<SViewport> Viewport = GameViewportWidget();
	if (!Viewport)
	{
		return false;
	}
	const FGeometry& Geometry = Viewport->GetCachedGeometry();
	OutPosition = Geometry.AbsoluteToLocal(ScreenPosition) * static_cast<double>(Geometry.GetAccumulatedRenderTransform());
	bOutUnder = Geometry.IsUnderLocation(ScreenPosition);
	return true;
}

bool FVessaUISlateInputSource::IsBlocked(const FVector2D& ScreenPosition, int32 SlateUserIndex) const
{
	if (IsBlockedByWidget)
	{
		return IsBlockedByWidget(ScreenPosition, SlateUserIndex);
	}
	// With a replaced conversion and no replaced block test, nothing counts as covering the
	// viewport.
	if (ScreenToViewport || !FSlateApplication::IsInitialized())
	{
		return false;
	}
	const TSharedPtr<SViewport> Viewport = GameViewportWidget();
	if (!Viewport)
	{
		return false;
	}
	FSlateApplication& App = FSlateApplication::Get();
	const FWidgetPath Path = App.LocateWindowUnderMouse(ScreenPosition, App.GetInteractiveTopLevelWindows(), false, SlateUserIndex);
	// The deepest widget under the point must be the game viewport itself. Another Slate widget on
	// top, or no window there, blocks the pointer.
	return !Path.IsValid() || Path.GetLastWidget() != StaticCastSharedPtr<SWidget>(Viewport);
}

// Shared entry test for moves, presses and the wheel; on false the context may be half filled and
// must not be used. Releases make their own tests, so a press begun before a pause can still end
// during it.
bool FVessaUISlateInputSource::PreparePointer(const FPointerEvent& Event, bool bPauseTest, FPointerContext& Out) const
{
	Out.Subsystem = Subsystem.Get();
	if (!IsValid(Out.Subsystem) || Out.Subsystem->IsShuttingDown())
	{
		return false;
	}
	Out.UserIndex = MapUser(static_cast<int32>(Event.GetUserIndex()));
	// Asked before FindOrCreateInputUser, so an event for a user that may not exist does not
	// create one.
	if (Out.UserIndex < 0 || !Out.Subsystem->CanCreateInputUser(Out.UserIndex))
	{
		return false;
	}
	Out.User = Out.Subsystem->FindOrCreateInputUser(Out.UserIndex);
	if (!IsValid(Out.User) || (bPauseTest && IsGamePausedForUI()))
	{
		return false;
	}
	return ConvertPosition(Event.GetScreenSpacePosition(), Out.Position, Out.bUnderViewport);
}

// Answers by the widget that the pointer's data holds as entered at this moment. WhenOverUI is
// satisfied by such a widget alone; the remaining policy also needs a handler for pointer down and
// up to be found from it.
bool FVessaUISlateInputSource::IsPressConsumed(UVessaUIInputUser* User, int32 PointerID) const
{
	if (ConsumePolicy == EVessaUIInputConsumePolicy::Never || !IsValid(User))
	{
		return false;
	}
	const UVessaPointerEventData* Data = User->FindPointerEventData(PointerID);
	UVessaWidget* Entered = Data ? Data->EnterWidget.Get() : nullptr;
	if (!IsValid(Entered))
	{
		return false;
	}
	if (ConsumePolicy == EVessaUIInputConsumePolicy::WhenOverUI)
	{
		return true;
	}
	return UVessaUIInputUser::FindHandlerWidget(Entered, UVessaPointerDownUpInterface::StaticClass()) != nullptr;
}

bool FVessaUISlateInputSource::ShouldHandle(const FKeyEvent& Event) const
{
	// The replaced functions are asked in this order; a set ScreenToViewport alone lets keys
	// through without a focus test.
	if (ShouldHandleKey)
	{
		return ShouldHandleKey(Event);
	}
	if (ScreenToViewport)
	{
		return true;
	}
	const TSharedPtr<SViewport> Viewport = GameViewportWidget();
	// Keys are taken just while the game viewport holds this Slate user's focus, so typing into
	// another Slate widget does not drive the UI.
	return Viewport && FSlateApplication::IsInitialized()
		&& FSlateApplication::Get().GetUserFocusedWidget(Event.GetUserIndex()) == StaticCastSharedPtr<SWidget>(Viewport);
}

bool FVessaUISlateInputSource::GetRightStick(int32 UserIndex, FVector2D& OutValue) const
{
	const FStick* Stick = RightSticks.Find(UserIndex);
	if (!Stick)
	{
		return false;
	}
	// Holds the last values stored by HandleAnalogInputEvent, which are 0 for an axis that the
	// action router took.
	OutValue = FVector2D(Stick->X, Stick->Y);
	return true;
}

// Pointers -----------------------------------------------------------------------------------

bool FVessaUISlateInputSource::HandleMouseMoveEvent(FSlateApplication& SlateApp, const FPointerEvent& Event)
{
	(void)SlateApp;
	const int32 PointerID = PointerIdOf(Event);
	FPointerContext Context;
	if (!PreparePointer(Event, true, Context))
	{
		return false;
	}
	// A move event without cursor travel must not count as mouse use, or it could switch the input
	// device away from a gamepad. A delta of (0, 0) is skipped, (1, 0) is noted.
	if (PointerID == 0 && (FMath::Abs(Event.GetCursorDelta().X) > 0.0001 || FMath::Abs(Event.GetCursorDelta().Y) > 0.0001))
	{
		Context.User->NoteInputKey(EKeys::Mouse2D, Event.GetInputDeviceId());
	}
	const UVessaPointerEventData* Data = Context.User->FindPointerEventData(PointerID);
	const bool bPressed = Data && Data->bPressed;
	// A pressed pointer is followed outside the viewport and over covering widgets too, so that a
	// drag goes on.
	if (bPressed || (Context.bUnderViewport && !IsBlocked(Event.GetScreenSpacePosition(), static_cast<int32>(Event.GetUserIndex()))))
	{
		FVector2D Override;
		// An overriding module feeds the mouse itself.
		if (PointerID != 0 || !Context.User->GetOverriddenMousePosition(Override))
		{
			Context.User->SetPointerPosition(PointerID, AsPoint(Context.Position));
		}
	}
	else if (PointerID == 0)
	{
		// Just the mouse has an off-viewport state here; a finger keeps its last position.
		Context.User->MoveMouseOffViewport();
	}
	// Moves are reported as unhandled in each case, so other receivers still get them.
	return false;
}

bool FVessaUISlateInputSource::HandlePress(const FPointerEvent& Event)
{
	EVessaUIMouseButtonType Button;
	if (!ButtonOf(Event, Button))
	{
		return false;
	}
	const int32 PointerID = PointerIdOf(Event);
	FPointerContext Context;
	if (!PreparePointer(Event, true, Context) || !Context.bUnderViewport
		|| IsBlocked(Event.GetScreenSpacePosition(), static_cast<int32>(Event.GetUserIndex())))
	{
		return false;
	}
	UVessaUIInputUser* User = Context.User;
	FVector2D Position = Context.Position;
	FVector2D Override;
	if (PointerID == 0 && User->GetOverriddenMousePosition(Override))
	{
		// The overriding position is used for the press, but not written to the pointer, since its
		// source feeds the pointer itself.
		Position = Override;
	}
	else
	{
		User->SetPointerPosition(PointerID, AsPoint(Position));
	}
	User->NoteInputKey(Event.IsTouchEvent() ? EKeys::TouchKeys[0] : Event.GetEffectingButton(), Event.GetInputDeviceId());
	// Tested again because noting the key may run code that ends the user.
	if (!IsValid(User))
	{
		return false;
	}
	User->QueuePointerInput(PointerID, AsPoint(Position), true, Button, Event.IsTouchEvent());
	const FPress Press{Context.UserIndex, PointerID};
	// Recorded even if the press is not consumed; without the record HandleMouseButtonUpEvent
	// would drop the release.
	TrackedPresses.Add(Press);
	if (IsPressConsumed(User, PointerID))
	{
		// Remembered so that the release is withheld from other receivers as well; they would
		// otherwise see a release without its press.
		ConsumedPresses.Add(Press);
		return true;
	}
	return false;
}

bool FVessaUISlateInputSource::HandleMouseButtonDownEvent(FSlateApplication& SlateApp, const FPointerEvent& Event)
{
	(void)SlateApp;
	return HandlePress(Event);
}

bool FVessaUISlateInputSource::HandleMouseButtonDoubleClickEvent(FSlateApplication& SlateApp, const FPointerEvent& Event)
{
	(void)SlateApp;
	// Slate sends the second press of a double click as this event instead of a button down, so it
	// has to be handled as a press too.
	return HandlePress(Event);
}

bool FVessaUISlateInputSource::HandleMouseButtonUpEvent(FSlateApplication& SlateApp, const FPointerEvent& Event)
{
	(void)SlateApp;
	EVessaUIMouseButtonType Button;
	if (!ButtonOf(Event, Button))
	{
		return false;
	}
	const int32 PointerID = PointerIdOf(Event);
	FPointerContext Context;
	// PreparePointer is not used here: its pause test would swallow the release and leave the
	// press hanging. For the same reason neither viewport nor covering widgets are tested.
	Context.Subsystem = Subsystem.Get();
	if (!IsValid(Context.Subsystem) || Context.Subsystem->IsShuttingDown())
	{
		return false;
	}
	Context.UserIndex = MapUser(static_cast<int32>(Event.GetUserIndex()));
	const FPress Press{Context.UserIndex, PointerID};
	// A release whose press this source never forwarded belongs to someone else.
	if (Context.UserIndex < 0 || !TrackedPresses.Contains(Press))
	{
		return false;
	}
	TrackedPresses.Remove(Press);
	// The answer comes from the press, not from what lies under the pointer now.
	const bool bConsumed = ConsumedPresses.Remove(Press) > 0;
	UVessaUIInputUser* User = Context.Subsystem->FindInputUser(Context.UserIndex);
	if (!IsValid(User))
	{
		// The user is gone, but a consumed press still has its release consumed.
		return bConsumed;
	}
	FVector2D Position;
	bool bUnder = false;
	FVector2D Override;
	if (PointerID == 0 && User->GetOverriddenMousePosition(Override))
	{
		Position = Override;
	}
	else if (!ConvertPosition(Event.GetScreenSpacePosition(), Position, bUnder))
	{
		// Without a viewport to place it the release still ends the press where the pointer is.
		const UVessaPointerEventData* Data = User->FindPointerEventData(PointerID);
		// Without pointer data either, the release goes to (-1, -1).
		Position = Data ? FVector2D(Data->PointerPosition.X, Data->PointerPosition.Y) : FVector2D(-1, -1);
	}
	User->QueuePointerInput(PointerID, AsPoint(Position), false, Button, Event.IsTouchEvent());
	return bConsumed;
}

bool FVessaUISlateInputSource::HandleMouseWheelOrGestureEvent(FSlateApplication& SlateApp, const FPointerEvent& Event,
	const FPointerEvent* GestureEvent)
{
	(void)SlateApp;
	// Leaves gestures such as pinch or swipe to others, and wheel events that carry no movement.
	if ((GestureEvent && GestureEvent->GetGestureType() != EGestureEvent::None) || FMath::Abs(Event.GetWheelDelta()) <= 1e-8f)
	{
		return false;
	}
	FPointerContext Context;
	if (!PreparePointer(Event, true, Context) || !Context.bUnderViewport
		|| IsBlocked(Event.GetScreenSpacePosition(), static_cast<int32>(Event.GetUserIndex())))
	{
		return false;
	}
	UVessaUIInputUser* User = Context.User;
	User->NoteInputKey(EKeys::MouseWheelAxis, Event.GetInputDeviceId());
	if (!IsValid(User))
	{
		return false;
	}
	FVector2D Position = Context.Position;
	User->GetOverriddenMousePosition(Position);
	if (UVessaPointerEventData* Data = User->SetPointerPosition(0, AsPoint(Position)))
	{
		// The wheel always works on pointer 0, which is switched back to pointer mode in case
		// navigation input was driving it.
		User->SetPointerInputType(Data, EVessaUIPointerInputType::Pointer);
	}
	const double Delta = Event.GetWheelDelta();
	// The one wheel value goes into both axes: a delta of 1 is queued as (1, 1), and a delta of -1
	// as (-1, -1).
	User->QueueScrollInput(0, FVector2D(Delta, Delta));
	return IsPressConsumed(User, 0);
}

// Keys ---------------------------------------------------------------------------------------

bool FVessaUISlateInputSource::HandleKeyDownEvent(FSlateApplication& SlateApp, const FKeyEvent& Event)
{
	(void)SlateApp;
	UVessaUIInputSubsystem* Owner = Subsystem.Get();
	if (!IsValid(Owner) || Owner->IsShuttingDown())
	{
		return false;
	}
	const int32 UserIndex = MapUser(static_cast<int32>(Event.GetUserIndex()));
	if (UserIndex < 0 || !Owner->CanCreateInputUser(UserIndex))
	{
		return false;
	}
	const FHeldKey Held{UserIndex, Event.GetKey()};
	const FModifierKeysState& Modifiers = Event.GetModifierKeys();
	if (Event.IsRepeat())
	{
		// A repeat counts just for a key whose first press was accepted here. A key held since
		// before the viewport got the focus is left alone.
		if (!HeldKeys.Contains(Held))
		{
			return false;
		}
		UVessaUIInputUser* User = Owner->FindInputUser(UserIndex);
		if (IsValid(User) && User->RouteKeyToActions(Event.GetKey(), &Modifiers))
		{
			return true;
		}
		// Repeats reach the action router and nothing else; if it does not take one, the answer of
		// the first press is given again.
		return ConsumedKeys.Contains(Held);
	}
	// Tested for the first press and not for repeats or the release, so a key keeps its receiver
	// until it comes up.
	if (!ShouldHandle(Event) || IsGamePausedForUI())
	{
		return false;
	}
	UVessaUIInputUser* User = Owner->FindOrCreateInputUser(UserIndex);
	if (!IsValid(User))
	{
		return false;
	}
	// Added before the calls below, which may run other code, so that the key's release is
	// recognised whatever happens in them.
	HeldKeys.Add(Held);
	User->NoteInputKey(Event.GetKey(), Event.GetInputDeviceId());
	if (!IsValid(User))
	{
		return false;
	}
	bool bText = false;
	const bool bHandled = User->RouteSlateKey(Event.GetKey(), true, &Modifiers, bText);
	// Looked up after routing, which may have ended the user, so the pointer is tested first.
	const FVessaUIKeyRecord* Record = IsValid(User) ? User->GetKeyRecords().Find(Event.GetKey()) : nullptr;
	const bool bRouter = Record && Record->Code == EVessaUIKeyHandler::ActionRouter;
	// A key taken by the action router is consumed under any policy. Under Never, a key that
	// another handler took is still passed on, although the UI acted on it.
	const bool bConsumed = bRouter || (bHandled && ConsumePolicy != EVessaUIInputConsumePolicy::Never);
	if (bConsumed)
	{
		ConsumedKeys.Add(Held);
	}
	return bConsumed;
}

bool FVessaUISlateInputSource::HandleKeyUpEvent(FSlateApplication& SlateApp, const FKeyEvent& Event)
{
	(void)SlateApp;
	const int32 UserIndex = MapUser(static_cast<int32>(Event.GetUserIndex()));
	const FHeldKey Held{UserIndex, Event.GetKey()};
	// Being in HeldKeys is the whole test: the release goes through even if the game was paused or
	// the focus moved after the press.
	if (HeldKeys.Remove(Held) == 0)
	{
		return false;
	}
	// Removed along with the held key, so a later press of the same key starts without an old
	// answer.
	const bool bConsumed = ConsumedKeys.Remove(Held) > 0;
	UVessaUIInputSubsystem* Owner = Subsystem.Get();
	if (UVessaUIInputUser* User = IsValid(Owner) ? Owner->FindInputUser(UserIndex) : nullptr; IsValid(User))
	{
		const FModifierKeysState& Modifiers = Event.GetModifierKeys();
		User->HandleKeyUp(Event.GetKey(), &Modifiers);
	}
	return bConsumed;
}

bool FVessaUISlateInputSource::HandleAnalogInputEvent(FSlateApplication& SlateApp, const FAnalogInputEvent& Event)
{
	(void)SlateApp;
	UVessaUIInputSubsystem* Owner = Subsystem.Get();
	if (!IsValid(Owner) || Owner->IsShuttingDown() || !ShouldHandle(Event) || IsGamePausedForUI())
	{
		return false;
	}
	const int32 UserIndex = MapUser(static_cast<int32>(Event.GetUserIndex()));
	if (UserIndex < 0)
	{
		return false;
	}
	const FKey& Key = Event.GetKey();
	const float Value = Event.GetAnalogValue();
	UVessaUIActionRouter* Router = UVessaUIActionRouter::Get(Owner);
	const bool bRouted = Router && Router->RouteAnalog(UserIndex, Key, Value);
	// An axis used by the router is stored as 0, so one push does not also scroll: 0.6 is stored
	// as 0.6 if unrouted, else as 0.
	const double Stored = bRouted ? 0.0 : static_cast<double>(Value);
	if (Key == EKeys::Gamepad_RightX)
	{
		// Each axis arrives as its own event, so just that half of the stick is written and the
		// other keeps its value.
		RightSticks.FindOrAdd(UserIndex).X = Stored;
	}
	else if (Key == EKeys::Gamepad_RightY)
	{
		RightSticks.FindOrAdd(UserIndex).Y = Stored;
	}
	// Keeps stick noise from switching the input device. The owner is tested again because the
	// routed action may have run code that ended it.
	if (FMath::Abs(Value) >= StickScrollThreshold && IsValid(Owner) && Owner->CanCreateInputUser(UserIndex))
	{
		if (UVessaUIInputUser* User = Owner->FindOrCreateInputUser(UserIndex))
		{
			const EVessaUIInputDevice Device = Key.IsTouch() ? EVessaUIInputDevice::Touch
				: Key.IsGamepadKey()						 ? EVessaUIInputDevice::Gamepad
															 : EVessaUIInputDevice::MouseAndKeyboard;
			User->ReportInputDevice(Device, Event.GetInputDeviceId());
		}
	}
	// Stick input that no action took is passed on, even while it is stored for scrolling.
	return bRouted && ConsumePolicy != EVessaUIInputConsumePolicy::Never;
}

// Frame and activation -----------------------------------------------------------------------

void FVessaUISlateInputSource::HandleApplicationActivationChanged(bool bActive)
{
	if (bActive)
	{
		return;
	}
	// The releases may never arrive once another application is active, so what is held is ended
	// here. The tables are moved out first, because the calls below may run code that reads or
	// changes them.
	TSet<FPress> Presses = std::move(TrackedPresses);
	TSet<FHeldKey> Keys = std::move(HeldKeys);
	TrackedPresses.Reset();
	HeldKeys.Reset();
	// Old answers go too: a release that arrives later finds no record and is reported as
	// unhandled.
	ConsumedPresses.Reset();
	ConsumedKeys.Reset();
	RightSticks.Reset();
	UVessaUIInputSubsystem* Owner = Subsystem.Get();
	if (!IsValid(Owner))
	{
		return;
	}
	for (const FPress& Press : Presses)
	{
		UVessaUIInputUser* User = Owner->FindInputUser(Press.UserIndex);
		if (!IsValid(User))
		{
			continue;
		}
		// Releases at once instead of queueing, which the pause or the missing frames of an
		// inactive application could hold up.
		User->ReleasePointerNow(Press.PointerID);
		if (Press.PointerID >= TouchPointerBase)
		{
			// A touch pointer ends with its finger, so its data is dropped; the mouse's is kept.
			User->RemovePointerEventData(Press.PointerID);
		}
	}
	for (const FHeldKey& Held : Keys)
	{
		UVessaUIInputUser* User = Owner->FindInputUser(Held.UserIndex);
		const FVessaUIKeyRecord* Record = IsValid(User) ? User->GetKeyRecords().Find(Held.Key) : nullptr;
		// Without a record no handler holds this key, so there is nothing to release.
		if (!Record)
		{
			continue;
		}
		// A confirm key that pressed pointer 0 (a submit or the cursor's confirm) lets it go too.
		if (Record->Code == EVessaUIKeyHandler::Submit || Record->Code == EVessaUIKeyHandler::VirtualCursor)
		{
			User->ReleasePointerNow(0);
		}
		// Releasing the pointer may run click handlers, so the user is tested again.
		if (IsValid(User))
		{
			User->HandleKeyUp(Held.Key, nullptr);
		}
	}
}

// Polled each tick, because a mouse that has left the viewport may send no further move events to
// say so.
void FVessaUISlateInputSource::CheckMouseLeave(int32 SlateUserIndex)
{
	UVessaUIInputSubsystem* Owner = Subsystem.Get();
	if (!IsValid(Owner) || IsGamePausedForUI())
	{
		return;
	}
	const int32 UserIndex = MapUser(SlateUserIndex);
	UVessaUIInputUser* User = UserIndex >= 0 ? Owner->FindInputUser(UserIndex) : nullptr;
	if (!IsValid(User))
	{
		return;
	}
	bool bInside = false;
	if (IsMouseInsideViewport)
	{
		bInside = IsMouseInsideViewport(SlateUserIndex);
	}
	else if (ScreenToViewport)
	{
		bInside = true;
	}
	else if (const UGameViewportClient* Client = GameViewportClient())
	{
		FIntPoint Mouse;
		const FIntPoint Size = Client->GetViewportSizeInt();
		// The far edges are exclusive: at a width of 1920, X from 0 to 1919 is inside.
		bInside = Client->GetViewportMousePosition(Mouse) && Mouse.X >= 0 && Mouse.Y >= 0 && Mouse.X < Size.X && Mouse.Y < Size.Y;
	}
	const UVessaPointerEventData* Mouse = User->FindPointerEventData(0);
	// A drag keeps the mouse alive outside. The tracked press is asked as well as bPressed, so
	// that a press still waiting in the queue also counts.
	if (!bInside && Mouse && !Mouse->bPressed && !TrackedPresses.Contains(FPress{UserIndex, 0}))
	{
		User->MoveMouseOffViewport();
	}
}

void FVessaUISlateInputSource::TickStickScroll(float DeltaTime)
{
	UVessaUIInputSubsystem* Owner = Subsystem.Get();
	if (!IsValid(Owner) || RightSticks.Num() == 0 || IsGamePausedForUI())
	{
		return;
	}
	const UWorld* World = Owner->GetWorld();
	// Real time: the menus scroll at the same speed under a slowed or sped-up game.
	const double WorldStep = World ? World->GetDeltaRealTimeSeconds() : 0.0;
	// Falls back to Slate's own delta when the world is missing or reports no step.
	const double Step = WorldStep > 0.0 ? WorldStep : static_cast<double>(DeltaTime);
	const UVessaGUISettings* Settings = UVessaGUISettings::Get();
	// No settings or a negative speed give 0, so the stick scrolls nothing instead of running
	// backwards.
	const double Speed = FMath::Max(Settings ? static_cast<double>(Settings->SlateInputStickScrollSpeed) : 0.0, 0.0);
	// Scrolling may run script that changes the table.
	const TMap<int32, FStick> Sticks = RightSticks;
	for (const TPair<int32, FStick>& Entry : Sticks)
	{
		UVessaUIInputUser* User = IsValid(Owner) ? Owner->FindInputUser(Entry.Key) : nullptr;
		if (!IsValid(User) || !User->IsUIInputAllowed())
		{
			continue;
		}
		UVessaWidget* Focused = User->GetFocusedWidget();
		// A focused widget that is hidden or disabled, itself or through a parent, is not
		// scrolled.
		if (!IsValid(Focused) || !Focused->GetWidgetActiveInHierarchy() || !Focused->GetIsEnabledInHierarchy())
		{
			continue;
		}
		if (FMath::Abs(Entry.Value.X) >= StickScrollThreshold)
		{
			// Offset is speed times deflection times seconds: 1000 * 0.5 * 0.02 moves by 10.
			VessaUIScroll::ScrollByDelta(Focused, EKeys::Gamepad_RightX, FVector2D(Speed * Entry.Value.X * Step, 0));
		}
		// The horizontal scroll may have destroyed the widget, so it is tested again before the
		// vertical one.
		if (FMath::Abs(Entry.Value.Y) >= StickScrollThreshold && IsValid(Focused))
		{
			// The vertical offset is negated: the stick at 0.5 with the numbers above gives (0,
			// -10).
			VessaUIScroll::ScrollByDelta(Focused, EKeys::Gamepad_RightY, FVector2D(0, -(Speed * Entry.Value.Y * Step)));
		}
	}
}

void FVessaUISlateInputSource::Tick(const float DeltaTime, FSlateApplication& SlateApp, TSharedRef<ICursor> Cursor)
{
	(void)Cursor;
	CheckMouseLeave(SlateApp.GetUserIndexForMouse());
	TickStickScroll(DeltaTime);
}
