/*
 * Routes keyboard, controller, pointer and motion input to widgets and keeps the state this needs:
 * users, focus, cursor, windows, captures and held buttons. Except for character events, input
 * goes first to the registered pre-processors, which can consume it. What remains goes to the
 * user's focused widget for keys, and for pointers to the capturing widget or the one under the
 * pointer. Controller messages become key and analog events and join the same path. Create has to
 * run before Get.
 */
#include "Framework/Application/SlateApplication.h"

#include "GenericPlatform/GenericTextInputMethodSystem.h"
#include "Widgets/Input/IVirtualKeyboardEntry.h"

#include <memory>

namespace
{
// Null until Create runs and again after Shutdown; IsInitialized and Get both read this one
// pointer.
std::unique_ptr<FSlateApplication>& CurrentApplication()
{
	static std::unique_ptr<FSlateApplication> Application;
	return Application;
}

// The platform cursor is the mouse user's cursor.
class FSlateCursor : public ICursor
{
public:
	// Stores only a reference and no position of its own, so the cursor must not be used once the
	// application is gone.
	explicit FSlateCursor(FSlateApplication& InApplication) : Application(InApplication) {}
	FVector2D GetPosition() const override { return Application.GetCursorPos(); }
	void SetPosition(int32 X, int32 Y) override { Application.SetCursorPos(FVector2D(X, Y)); }

private:
	FSlateApplication& Application;
};

bool IsNavigationKey(const FKey& Key)
{
	return Key == EKeys::Left || Key == EKeys::Right || Key == EKeys::Up || Key == EKeys::Down || Key == EKeys::Tab
		|| Key == EKeys::Gamepad_DPad_Left || Key == EKeys::Gamepad_DPad_Right || Key == EKeys::Gamepad_DPad_Up
		|| Key == EKeys::Gamepad_DPad_Down || Key == EKeys::Gamepad_LeftStick_Left || Key == EKeys::Gamepad_LeftStick_Right
		|| Key == EKeys::Gamepad_LeftStick_Up || Key == EKeys::Gamepad_LeftStick_Down;
}
}

bool FSlateApplication::IsInitialized()
{
	return CurrentApplication() != nullptr;
}

FSlateApplication& FSlateApplication::Get()
{
	check(IsInitialized());
	return *CurrentApplication();
}

void FSlateApplication::Create()
{
	// A second call keeps the existing application with its users and windows.
	if (!CurrentApplication())
	{
		CurrentApplication() = std::make_unique<FSlateApplication>();
	}
}

void FSlateApplication::Shutdown()
{
	// The pointer becomes null before the object is destroyed, so focus queries made during
	// teardown already find no application and report no focus.
	CurrentApplication().reset();
}

// The cursor receives the application while it is still being constructed, which works because
// FSlateCursor's constructor stores the reference and reads nothing through it.
FSlateApplication::FSlateApplication()
	: PlatformCursor(MakeShared<FSlateCursor>(*this)), TextInputMethodSystem(MakeShared<FGenericTextInputMethodSystem>().ToSharedPtr())
{
}

FSlateApplication::~FSlateApplication() = default;

// Scales the horizontal margins by the width ratio and the vertical ones by the height ratio. With
// a 1920x1080 display, a left margin of 96 and an override of 960x540, ScaleX is 0.5 and the left
// margin comes out as 48.
void FSlateApplication::GetSafeZoneSize(FMargin& OutSafeZone, const FVector2D& OverrideSize) const
{
	OutSafeZone = DisplaySafeZone;
	// Without a positive size on both axes the margins go out unscaled, which also keeps zero out
	// of the divisions below.
	if (OverrideSize.X <= 0.0 || OverrideSize.Y <= 0.0 || DisplaySize.X <= 0.0 || DisplaySize.Y <= 0.0)
	{
		return;
	}
	const float ScaleX = static_cast<float>(OverrideSize.X / DisplaySize.X);
	const float ScaleY = static_cast<float>(OverrideSize.Y / DisplaySize.Y);
	OutSafeZone = FMargin(DisplaySafeZone.Left * ScaleX, DisplaySafeZone.Top * ScaleY, DisplaySafeZone.Right * ScaleX, DisplaySafeZone.Bottom * ScaleY);
}

void FSlateApplication::SetDisplaySafeZone(const FVector2D& InDisplaySize, const FMargin& SafeZone)
{
	DisplaySize = InDisplaySize;
	DisplaySafeZone = SafeZone;
}

// Pre-processors ------------------------------------------------------------------------------

bool FSlateApplication::RegisterInputPreProcessor(TSharedPtr<IInputProcessor> InputProcessor, const int32 Index)
{
	// Refusing duplicates means a processor is offered an event at most once.
	if (!InputProcessor || PreProcessors.Contains(InputProcessor))
	{
		return false;
	}
	if (Index == INDEX_NONE || Index >= PreProcessors.Num())
	{
		PreProcessors.Add(InputProcessor);
	}
	else
	{
		// With three processors, index 1 inserts before the second, 3 or more appends, and a
		// negative index other than INDEX_NONE, such as -5, is raised to 0 and goes to the front.
		PreProcessors.Insert(InputProcessor, FMath::Max(Index, 0));
	}
	return true;
}

void FSlateApplication::UnregisterInputPreProcessor(TSharedPtr<IInputProcessor> InputProcessor)
{
	PreProcessors.Remove(InputProcessor);
}

// Offers an event to the pre-processors in list order and stops at the first that returns true;
// the caller then treats the event as consumed.
template <typename FunctorType>
bool FSlateApplication::RunPreProcessors(FunctorType&& Handler)
{
	// Walking a copy lets handlers register or unregister processors without disturbing the loop,
	// and its shared pointers keep them alive until the end. One added by a handler is first
	// offered the next event.
	const TArray<TSharedPtr<IInputProcessor>> Snapshot = PreProcessors;
	for (const TSharedPtr<IInputProcessor>& Processor : Snapshot)
	{
		// One that was unregistered by an earlier handler of this event no longer sees it.
		if (Processor && PreProcessors.Contains(Processor) && Handler(*Processor))
		{
			return true;
		}
	}
	return false;
}

// Keys ----------------------------------------------------------------------------------------

bool FSlateApplication::ProcessKeyDownEvent(const FKeyEvent& InKeyEvent)
{
	// Recorded before any handler runs, so a consumed key still counts in the state that later
	// events copy.
	ModifierKeys.SetKeyDown(InKeyEvent.GetKey(), true);
	if (RunPreProcessors([&](IInputProcessor& P) { return P.HandleKeyDownEvent(*this, InKeyEvent); }))
	{
		return true;
	}
	const TSharedPtr<SWidget> Focused = GetUserFocusedWidget(InKeyEvent.GetUserIndex());
	if (Focused && Focused->IsVisible() && Focused->OnKeyDown(Focused->GetCachedGeometry(), InKeyEvent).IsEventHandled())
	{
		return true;
	}
	// Reached when the focused widget is missing, hidden or left the key unhandled.
	return RouteNavigation(InKeyEvent);
}

bool FSlateApplication::RouteNavigation(const FKeyEvent& KeyEvent)
{
	// An unhandled navigation key would move the user's focus on to the next widget. The only
	// focus holder that gets a say is the game viewport; what it keeps, Slate leaves alone.
	if (!IsNavigationKey(KeyEvent.GetKey()))
	{
		return false;
	}
	const TSharedPtr<SWidget> Focused = GetUserFocusedWidget(KeyEvent.GetUserIndex());
	const TSharedPtr<SViewport> Viewport = GameViewport.Pin();
	// Focus is tested for null first: with no focus and an expired viewport both pointers are null
	// and would compare equal. Past this check the viewport is known to exist.
	if (!Focused || Focused.Get() != Viewport.Get())
	{
		return false;
	}
	const TSharedPtr<ISlateViewport> Interface = Viewport->GetViewportInterface().Pin();
	// A viewport without a live interface leaves the key unhandled.
	return Interface && Interface->OnNavigation(KeyEvent.GetUserIndex(), TSharedPtr<SWidget>());
}

bool FSlateApplication::ProcessKeyUpEvent(const FKeyEvent& InKeyEvent)
{
	// Cleared ahead of the pre-processors, so that a consumed release cannot leave a key recorded
	// as held.
	ModifierKeys.SetKeyDown(InKeyEvent.GetKey(), false);
	if (RunPreProcessors([&](IInputProcessor& P) { return P.HandleKeyUpEvent(*this, InKeyEvent); }))
	{
		return true;
	}
	const TSharedPtr<SWidget> Focused = GetUserFocusedWidget(InKeyEvent.GetUserIndex());
	return Focused && Focused->IsVisible() && Focused->OnKeyUp(Focused->GetCachedGeometry(), InKeyEvent).IsEventHandled();
}

bool FSlateApplication::ProcessKeyCharEvent(const FCharacterEvent& InCharacterEvent)
{
	const TSharedPtr<SWidget> Focused = GetUserFocusedWidget(InCharacterEvent.GetUserIndex());
	return Focused && Focused->IsVisible() && Focused->OnKeyChar(Focused->GetCachedGeometry(), InCharacterEvent).IsEventHandled();
}

bool FSlateApplication::ProcessAnalogInputEvent(const FAnalogInputEvent& InAnalogInputEvent)
{
	if (RunPreProcessors([&](IInputProcessor& P) { return P.HandleAnalogInputEvent(*this, InAnalogInputEvent); }))
	{
		return true;
	}
	const TSharedPtr<SWidget> Focused = GetUserFocusedWidget(InAnalogInputEvent.GetUserIndex());
	return Focused && Focused->IsVisible() && Focused->OnAnalogValueChanged(Focused->GetCachedGeometry(), InAnalogInputEvent).IsEventHandled();
}

// Pointers ------------------------------------------------------------------------------------

TSharedPtr<SWidget> FSlateApplication::FindPointerTarget(const FPointerEvent& Event) const
{
	// A pointer that pressed on a widget keeps talking to it until it lets go.
	for (const FCapture& Capture : Captures)
	{
		// Both indices must match, so several users or fingers can each hold their own widget. If
		// the capturing widget no longer exists, the hit test below decides instead.
		if (Capture.UserIndex == Event.GetUserIndex() && Capture.PointerIndex == Event.GetPointerIndex())
		{
			if (const TSharedPtr<SWidget> Captor = Capture.Widget.Pin())
			{
				return Captor;
			}
		}
	}
	// The last widget of the path is the overlay that was hit, or the window itself if none was;
	// outside all windows the result is null.
	return LocateWindowUnderMouse(Event.GetScreenSpacePosition(), Windows, false, static_cast<int32>(Event.GetUserIndex())).GetLastWidget();
}

void FSlateApplication::SetCapture(const FPointerEvent& Event, const TSharedPtr<SWidget>& Widget)
{
	// Dropping the old entry first keeps at most one capture per user and pointer. A null widget
	// therefore just releases.
	ReleaseCapture(Event);
	if (Widget)
	{
		Captures.Add(FCapture{Event.GetUserIndex(), Event.GetPointerIndex(), Widget});
	}
}

void FSlateApplication::ReleaseCapture(const FPointerEvent& Event)
{
	Captures.RemoveAll([&Event](const FCapture& C) { return C.UserIndex == Event.GetUserIndex() && C.PointerIndex == Event.GetPointerIndex(); });
}

void FSlateApplication::NoteCursorMove(const FPointerEvent& Event)
{
	// Touches do not move the stored cursor.
	if (Event.IsTouchEvent())
	{
		return;
	}
	const TSharedRef<FSlateUser> User = GetOrCreateUser(static_cast<int32>(Event.GetUserIndex()));
	// Saved before the overwrite: a move from (10, 10) to (30, 10) leaves (10, 10) as the previous
	// position.
	User->PreviousCursorPosition = User->CursorPosition;
	User->CursorPosition = Event.GetScreenSpacePosition();
}

bool FSlateApplication::ProcessMouseMoveEvent(const FPointerEvent& MouseEvent)
{
	// Done first, so pre-processors already find the new position in the user's record, and a
	// consumed move is still recorded.
	NoteCursorMove(MouseEvent);
	if (RunPreProcessors([&](IInputProcessor& P) { return P.HandleMouseMoveEvent(*this, MouseEvent); }))
	{
		return true;
	}
	const TSharedPtr<SWidget> Target = FindPointerTarget(MouseEvent);
	if (!Target)
	{
		return false;
	}
	const FReply Reply = MouseEvent.IsTouchEvent() ? Target->OnTouchMoved(Target->GetCachedGeometry(), MouseEvent)
												   : Target->OnMouseMove(Target->GetCachedGeometry(), MouseEvent);
	return Reply.IsEventHandled();
}

bool FSlateApplication::ProcessMouseButtonDownEvent(const FPointerEvent& MouseEvent)
{
	NoteCursorMove(MouseEvent);
	// Held buttons are recorded before a pre-processor can end the call, because the release code
	// uses this set to decide when the capture ends. Touches are kept out of it.
	if (!MouseEvent.IsTouchEvent() && MouseEvent.GetEffectingButton().IsValid())
	{
		PressedMouseButtons.Add(MouseEvent.GetEffectingButton());
	}
	if (RunPreProcessors([&](IInputProcessor& P) { return P.HandleMouseButtonDownEvent(*this, MouseEvent); }))
	{
		return true;
	}
	// Hit tests directly instead of asking FindPointerTarget, so a new press goes to what lies
	// under the pointer now, even if another widget still holds a capture.
	const TSharedPtr<SWidget> Target =
		LocateWindowUnderMouse(MouseEvent.GetScreenSpacePosition(), Windows, false, static_cast<int32>(MouseEvent.GetUserIndex())).GetLastWidget();
	if (!Target)
	{
		return false;
	}
	// Clicking into a focusable widget gives it the user's focus, as on the desktop.
	if (Target->SupportsKeyboardFocus())
	{
		SetUserFocus(MouseEvent.GetUserIndex(), Target, EFocusCause::Mouse);
	}
	// Taken before the widget's handler runs and regardless of its reply, so the moves and the
	// release that follow reach this widget even when the pointer has left it.
	SetCapture(MouseEvent, Target);
	const FReply Reply = MouseEvent.IsTouchEvent() ? Target->OnTouchStarted(Target->GetCachedGeometry(), MouseEvent)
												   : Target->OnMouseButtonDown(Target->GetCachedGeometry(), MouseEvent);
	return Reply.IsEventHandled();
}

bool FSlateApplication::ProcessMouseButtonUpEvent(const FPointerEvent& MouseEvent)
{
	NoteCursorMove(MouseEvent);
	if (!MouseEvent.IsTouchEvent())
	{
		// Removed before the set is counted below. With left and right held, releasing left leaves
		// one button and the capture stays; releasing right empties the set and ends it.
		PressedMouseButtons.Remove(MouseEvent.GetEffectingButton());
	}
	// The pre-processors see the release first; the capture only ends after the widget got it.
	if (RunPreProcessors([&](IInputProcessor& P) { return P.HandleMouseButtonUpEvent(*this, MouseEvent); }))
	{
		// A consumed release has to end the capture too, or the pointer would stay tied to the
		// widget it pressed.
		if (MouseEvent.IsTouchEvent() || PressedMouseButtons.Num() == 0)
		{
			ReleaseCapture(MouseEvent);
		}
		return true;
	}
	// The lookup must come before the release below, since the capture is what leads back to the
	// pressed widget when the pointer has moved off it. The shared pointer then keeps the target
	// alive for its handler.
	const TSharedPtr<SWidget> Target = FindPointerTarget(MouseEvent);
	if (MouseEvent.IsTouchEvent() || PressedMouseButtons.Num() == 0)
	{
		ReleaseCapture(MouseEvent);
	}
	if (!Target)
	{
		return false;
	}
	const FReply Reply = MouseEvent.IsTouchEvent() ? Target->OnTouchEnded(Target->GetCachedGeometry(), MouseEvent)
												   : Target->OnMouseButtonUp(Target->GetCachedGeometry(), MouseEvent);
	return Reply.IsEventHandled();
}

bool FSlateApplication::ProcessMouseButtonDoubleClickEvent(const FPointerEvent& MouseEvent)
{
	NoteCursorMove(MouseEvent);
	// The double click counts as a press of its own: the button is recorded as held and the target
	// captures the pointer, but focus is left as it is.
	if (MouseEvent.GetEffectingButton().IsValid())
	{
		PressedMouseButtons.Add(MouseEvent.GetEffectingButton());
	}
	if (RunPreProcessors([&](IInputProcessor& P) { return P.HandleMouseButtonDoubleClickEvent(*this, MouseEvent); }))
	{
		return true;
	}
	const TSharedPtr<SWidget> Target =
		LocateWindowUnderMouse(MouseEvent.GetScreenSpacePosition(), Windows, false, static_cast<int32>(MouseEvent.GetUserIndex())).GetLastWidget();
	if (!Target)
	{
		return false;
	}
	SetCapture(MouseEvent, Target);
	return Target->OnMouseButtonDoubleClick(Target->GetCachedGeometry(), MouseEvent).IsEventHandled();
}

bool FSlateApplication::ProcessMouseWheelOrGestureEvent(const FPointerEvent& InWheelEvent, const FPointerEvent* InGestureEvent)
{
	if (RunPreProcessors([&](IInputProcessor& P) { return P.HandleMouseWheelOrGestureEvent(*this, InWheelEvent, InGestureEvent); }))
	{
		return true;
	}
	// A captured pointer sends its wheel events to the captor. The gesture event is seen by the
	// pre-processors only; widgets get the wheel event alone.
	const TSharedPtr<SWidget> Target = FindPointerTarget(InWheelEvent);
	return Target && Target->OnMouseWheel(Target->GetCachedGeometry(), InWheelEvent).IsEventHandled();
}

bool FSlateApplication::ProcessMotionDetectedEvent(const FMotionEvent& MotionEvent)
{
	// Motion has no widget route, so it stays unhandled unless a pre-processor takes it.
	return RunPreProcessors([&](IInputProcessor& P) { return P.HandleMotionDetectedEvent(*this, MotionEvent); });
}

bool FSlateApplication::ProcessTouchStartedEvent(const FPointerEvent& TouchEvent)
{
	// Touches share the mouse path, where IsTouchEvent selects the touch callbacks and skips the
	// cursor and held-button records.
	return ProcessMouseButtonDownEvent(TouchEvent);
}

bool FSlateApplication::ProcessTouchMovedEvent(const FPointerEvent& TouchEvent)
{
	return ProcessMouseMoveEvent(TouchEvent);
}

bool FSlateApplication::ProcessTouchEndedEvent(const FPointerEvent& TouchEvent)
{
	return ProcessMouseButtonUpEvent(TouchEvent);
}

void FSlateApplication::ProcessApplicationActivationEvent(bool InAppActivated)
{
	// Repeated notices are dropped, so listeners hear of real changes only.
	if (bAppIsActive == InAppActivated)
	{
		return;
	}
	bAppIsActive = InAppActivated;
	if (!InAppActivated)
	{
		// The platform sends no releases to an application in the background.
		Captures.Reset();
		PressedMouseButtons.Reset();
		ModifierKeys = FModifierKeysState();
	}
	// Sent last, so listeners find the new flag and, on deactivation, the input state already
	// cleared.
	ActivationStateChangedEvent.Broadcast(InAppActivated);
}

void FSlateApplication::Tick(float DeltaTime)
{
	// Copied so that a processor may change the list during its tick. Unlike event handling, no
	// processor can stop the ones after it.
	const TArray<TSharedPtr<IInputProcessor>> Snapshot = PreProcessors;
	for (const TSharedPtr<IInputProcessor>& Processor : Snapshot)
	{
		if (Processor && PreProcessors.Contains(Processor))
		{
			Processor->Tick(DeltaTime, *this, PlatformCursor);
		}
	}
}

FKeyEvent FSlateApplication::MakeKeyEvent(const FKey& Key, int32 UserIndex, bool bIsRepeat, uint32 Character) const
{
	// A negative user index becomes 0; cast directly, -1 would turn into 4294967295.
	return FKeyEvent(Key, ModifierKeys, static_cast<uint32>(FMath::Max(UserIndex, 0)), bIsRepeat, Character);
}

FPointerEvent FSlateApplication::MakeMouseEvent(const FVector2D& ScreenPosition, const FKey& EffectingButton, float WheelDelta) const
{
	TSet<FKey> Pressed = PressedMouseButtons;
	// The stored cursor position goes in beside the new one, so the event has to be built before
	// it is processed, as NoteCursorMove then overwrites the stored value.
	return FPointerEvent(static_cast<uint32>(GetUserIndexForMouse()), ScreenPosition, GetCursorPos(), Pressed, EffectingButton, WheelDelta,
		ModifierKeys);
}

// Users and focus -----------------------------------------------------------------------------

TSharedPtr<FSlateUser> FSlateApplication::GetUser(int32 UserIndex) const
{
	const TSharedPtr<FSlateUser>* Found = Users.Find(UserIndex);
	return Found ? *Found : TSharedPtr<FSlateUser>();
}

// Use this where a user must exist; GetUser returns null for an unknown index and adds nothing.
TSharedRef<FSlateUser> FSlateApplication::GetOrCreateUser(int32 UserIndex)
{
	if (const TSharedPtr<FSlateUser>* Found = Users.Find(UserIndex))
	{
		return Found->ToSharedRef();
	}
	const TSharedRef<FSlateUser> User = MakeShared<FSlateUser>(UserIndex);
	Users.Add(UserIndex, User.ToSharedPtr());
	return User;
}

bool FSlateApplication::SetUserFocus(uint32 UserIndex, const TSharedPtr<SWidget>& WidgetToFocus, EFocusCause ReasonFocusIsChanging)
{
	// Refused before a user is created or changed, so a failed call leaves the old focus in place.
	// Null passes through and clears the focus.
	if (WidgetToFocus && (!WidgetToFocus->SupportsKeyboardFocus() || !WidgetToFocus->IsVisible()))
	{
		return false;
	}
	const TSharedRef<FSlateUser> User = GetOrCreateUser(static_cast<int32>(UserIndex));
	const TSharedPtr<SWidget> Old = User->FocusedWidget.Pin();
	// Focusing the same widget again succeeds without callbacks and keeps the cause recorded
	// earlier.
	if (Old.Get() == WidgetToFocus.Get())
	{
		return true;
	}
	// Stored before either callback, so a widget that asks about focus inside OnFocusLost already
	// sees the new state. The old widget is told before the new one.
	User->FocusedWidget = WidgetToFocus;
	User->FocusCause = ReasonFocusIsChanging;
	if (Old)
	{
		Old->OnFocusLost(static_cast<int32>(UserIndex), ReasonFocusIsChanging);
	}
	if (WidgetToFocus)
	{
		WidgetToFocus->OnFocusReceived(static_cast<int32>(UserIndex), ReasonFocusIsChanging);
	}
	return true;
}

void FSlateApplication::SetAllUserFocus(const TSharedPtr<SWidget>& WidgetToFocus, EFocusCause ReasonFocusIsChanging)
{
	// Makes sure at least user 0 takes part.
	GetOrCreateUser(0);
	TArray<int32> Indices;
	// The indices are copied because focus callbacks can create users and so change the map during
	// the loop.
	Users.GetKeys(Indices);
	for (const int32 Index : Indices)
	{
		SetUserFocus(static_cast<uint32>(Index), WidgetToFocus, ReasonFocusIsChanging);
	}
}

void FSlateApplication::SetAllUserFocusToGameViewport(EFocusCause ReasonFocusIsChanging)
{
	// The request and its cause are recorded even when no game viewport is there to take the
	// focus.
	++GameViewportFocusRequests;
	LastGameViewportFocusCause = ReasonFocusIsChanging;
	if (const TSharedPtr<SViewport> Viewport = GetGameViewport())
	{
		SetAllUserFocus(Viewport, ReasonFocusIsChanging);
	}
}

// Controller input from the platform, handed on as the key events of the device's user.
class FSlateControllerMessageHandler : public FGenericApplicationMessageHandler
{
public:
	explicit FSlateControllerMessageHandler(FSlateApplication& InApplication) : Application(InApplication) {}

	bool OnControllerButtonPressed(FName KeyName, FPlatformUserId PlatformUserId, FInputDeviceId InputDeviceId, bool IsRepeat) override
	{
		// Recorded before dispatch, so the message is kept whether or not anything handles it.
		Record(EControllerMessageKind::Pressed, KeyName, PlatformUserId, InputDeviceId, IsRepeat, 0.f);
		return Application.ProcessKeyDownEvent(FKeyEvent(FKey(KeyName), Application.GetModifierKeys(), UserIndexOf(PlatformUserId), IsRepeat));
	}
	bool OnControllerButtonReleased(FName KeyName, FPlatformUserId PlatformUserId, FInputDeviceId InputDeviceId, bool IsRepeat) override
	{
		Record(EControllerMessageKind::Released, KeyName, PlatformUserId, InputDeviceId, IsRepeat, 0.f);
		return Application.ProcessKeyUpEvent(FKeyEvent(FKey(KeyName), Application.GetModifierKeys(), UserIndexOf(PlatformUserId), IsRepeat));
	}
	bool OnControllerAnalog(FName KeyName, FPlatformUserId PlatformUserId, FInputDeviceId InputDeviceId, float AnalogValue) override
	{
		Record(EControllerMessageKind::Analog, KeyName, PlatformUserId, InputDeviceId, false, AnalogValue);
		return Application.ProcessAnalogInputEvent(
			FAnalogInputEvent(FKey(KeyName), Application.GetModifierKeys(), UserIndexOf(PlatformUserId), false, AnalogValue));
	}

private:
	static uint32 UserIndexOf(FPlatformUserId PlatformUserId)
	{
		const int32 Index = IPlatformInputDeviceMapper::Get().GetUserIndexForPlatformUser(PlatformUserId);
		// Platform users with a negative index are treated as user 0.
		return Index < 0 ? 0u : static_cast<uint32>(Index);
	}
	void Record(EControllerMessageKind Kind, FName KeyName, FPlatformUserId User, FInputDeviceId Device, bool bRepeat, float Value)
	{
		// Bounded like the announcements: a long run keeps the newest.
		constexpr int32 MaxKept = 256;
		// Trimming before the add caps the list: at 256 entries the oldest goes, leaving 255, and
		// the new one makes 256 again.
		if (Application.ControllerMessages.Num() >= MaxKept)
		{
			Application.ControllerMessages.RemoveAt(0);
		}
		Application.ControllerMessages.Add(FControllerMessage{Kind, KeyName, User, Device, bRepeat, Value});
	}
	FSlateApplication& Application;
};

FGenericApplicationMessageHandler& FSlateApplication::GetMessageHandler()
{
	// Built on first request and reused afterwards; the handler refers back to this application
	// and must not outlive it.
	if (!MessageHandler)
	{
		MessageHandler = MakeShared<FSlateControllerMessageHandler>(*this).ToSharedPtr();
	}
	return *MessageHandler;
}

void FSlateApplication::ClearUserFocus(uint32 UserIndex, EFocusCause ReasonFocusIsChanging)
{
	SetUserFocus(UserIndex, TSharedPtr<SWidget>(), ReasonFocusIsChanging);
}

void FSlateApplication::ClearAllUserFocus(EFocusCause ReasonFocusIsChanging)
{
	SetAllUserFocus(TSharedPtr<SWidget>(), ReasonFocusIsChanging);
}

TSharedPtr<SWidget> FSlateApplication::GetUserFocusedWidget(uint32 UserIndex) const
{
	const TSharedPtr<FSlateUser> User = GetUser(static_cast<int32>(UserIndex));
	return User ? User->GetFocusedWidget() : TSharedPtr<SWidget>();
}

FVector2D FSlateApplication::GetCursorPos() const
{
	const TSharedPtr<FSlateUser> User = GetCursorUser();
	// Without a cursor user the origin is reported.
	return User ? User->GetCursorPosition() : FVector2D(0, 0);
}

FVector2D FSlateApplication::GetLastCursorPos() const
{
	const TSharedPtr<FSlateUser> User = GetCursorUser();
	return User ? User->GetPreviousCursorPosition() : FVector2D(0, 0);
}

void FSlateApplication::SetCursorPos(const FVector2D& MouseCoordinate)
{
	// Changes the stored position only, creating the mouse user if needed; no move event reaches
	// pre-processors or widgets.
	const TSharedRef<FSlateUser> User = GetOrCreateUser(GetUserIndexForMouse());
	User->PreviousCursorPosition = User->CursorPosition;
	User->CursorPosition = MouseCoordinate;
}

// Windows -------------------------------------------------------------------------------------

void FSlateApplication::AddWindow(const TSharedRef<SWindow>& Window)
{
	// Removing first keeps the window listed once and moves it to the end, where hit testing
	// treats it as topmost.
	Windows.Remove(Window);
	Windows.Add(Window);
}

void FSlateApplication::RemoveWindow(const TSharedRef<SWindow>& Window)
{
	Windows.Remove(Window);
	if (MainWindow.Get() == &Window.Get())
	{
		// With this cleared, the next RegisterGameViewport builds a new main window.
		MainWindow.Reset();
	}
}

FWidgetPath FSlateApplication::LocateWindowUnderMouse(const FVector2D& ScreenspaceMouseCoordinate, const TArray<TSharedRef<SWindow>>& InWindows,
	bool bIgnoreEnabledStatus, int32 /*UserIndex*/) const
{
	// Windows later in the list lie over earlier ones, and so do a window's later widgets.
	for (int32 WindowIndex = InWindows.Num() - 1; WindowIndex >= 0; --WindowIndex)
	{
		const TSharedRef<SWindow>& Window = InWindows[WindowIndex];
		if (!Window->IsVisible() || !Window->GetCachedGeometry().IsUnderLocation(ScreenspaceMouseCoordinate))
		{
			continue;
		}
		const TArray<TSharedRef<SWidget>>& Overlays = Window->GetOverlays();
		for (int32 Index = Overlays.Num() - 1; Index >= 0; --Index)
		{
			const TSharedRef<SWidget>& Widget = Overlays[Index];
			// A disabled widget does not block the point: the search goes on to the widgets
			// beneath it, unless bIgnoreEnabledStatus is set.
			if (Widget->IsHitTestVisible() && (bIgnoreEnabledStatus || Widget->IsEnabled())
				&& Widget->GetCachedGeometry().IsUnderLocation(ScreenspaceMouseCoordinate))
			{
				return FWidgetPath({StaticCastSharedRef<SWidget>(Window), Widget});
			}
		}
		// The topmost visible window under the point ends the search even if none of its overlays
		// is hit, so windows behind it get nothing.
		return FWidgetPath({StaticCastSharedRef<SWidget>(Window)});
	}
	return FWidgetPath();
}

void FSlateApplication::RegisterGameViewport(const TSharedRef<SViewport>& InViewport)
{
	if (!MainWindow)
	{
		MainWindow = MakeShared<SWindow>().ToSharedPtr();
		// Takes the display size as it is now, so SetDisplaySafeZone should come before the first
		// registration.
		MainWindow->SetCachedGeometry(FGeometry(FVector2D(0, 0), DisplaySize, 1.0f));
		MainWindow->SetTag(FName(TEXT("MainWindow")));
		AddWindow(MainWindow.ToSharedRef());
	}
	// The overlays are taken out and put back so that the new viewport comes first and lies
	// beneath the others. From old viewport, A, B the result is new viewport, A, B.
	TArray<TSharedRef<SWidget>> Overlays = MainWindow->GetOverlays();
	for (const TSharedRef<SWidget>& Existing : Overlays)
	{
		MainWindow->RemoveOverlay(Existing);
	}
	const TSharedPtr<SViewport> Previous = GameViewport.Pin();
	MainWindow->AddOverlay(InViewport);
	for (const TSharedRef<SWidget>& Existing : Overlays)
	{
		if (&Existing.Get() != Previous.Get())
		{
			MainWindow->AddOverlay(Existing);
		}
	}
	GameViewport = InViewport;
	SetAllUserFocus(InViewport.ToSharedPtr(), EFocusCause::SetDirectly);
}

void FSlateApplication::UnregisterGameViewport()
{
	// Pinned before the reset below, since the viewport is needed to find its overlay. The main
	// window and its other overlays stay.
	const TSharedPtr<SViewport> Viewport = GameViewport.Pin();
	if (Viewport && MainWindow)
	{
		MainWindow->RemoveOverlay(Viewport.ToSharedRef());
	}
	GameViewport.Reset();
}

TSharedPtr<SWindow> FSlateApplication::FindWidgetWindow(TSharedRef<const SWidget> InWidget) const
{
	for (const TSharedRef<SWindow>& Window : Windows)
	{
		// A window counts as its own window; otherwise only direct overlays are compared, and a
		// widget found in neither place gives null.
		if (static_cast<const SWidget*>(&Window.Get()) == &InWidget.Get())
		{
			return Window.ToSharedPtr();
		}
		for (const TSharedRef<SWidget>& Widget : Window->GetOverlays())
		{
			if (&Widget.Get() == &InWidget.Get())
			{
				return Window.ToSharedPtr();
			}
		}
	}
	return TSharedPtr<SWindow>();
}

// Text input methods and the on-screen keyboard --------------------------------------------

ITextInputMethodSystem* FSlateApplication::GetTextInputMethodSystem() const
{
	return TextInputMethodSystem.Get();
}

void FSlateApplication::ShowVirtualKeyboard(bool bShow, int32 UserIndex, TSharedPtr<IVirtualKeyboardEntry> TextEntryWidget)
{
	bVirtualKeyboardShown = bShow;
	VirtualKeyboardUserIndex = UserIndex;
	// Hiding drops the entry even if the caller passes one.
	VirtualKeyboardEntry = bShow ? TextEntryWidget : TSharedPtr<IVirtualKeyboardEntry>();
}

// Widget focus queries ------------------------------------------------------------------------

TOptional<EFocusCause> SWidget::HasUserFocus(int32 UserIndex) const
{
	// Widgets can be asked while no application exists, when Get would fail its check. Unset means
	// no focus; a set value carries the cause.
	if (!FSlateApplication::IsInitialized())
	{
		return TOptional<EFocusCause>();
	}
	const TSharedPtr<FSlateUser> User = FSlateApplication::Get().GetUser(UserIndex);
	if (User && User->HasFocus(this))
	{
		return User->GetFocusCause();
	}
	return TOptional<EFocusCause>();
}

bool SWidget::HasAnyUserFocus() const
{
	return FSlateApplication::IsInitialized() && FSlateApplication::Get().IsFocusedByAnyUser(this);
}

bool FSlateApplication::IsFocusedByAnyUser(const SWidget* Widget) const
{
	// Focus is kept per user, so several users can share one widget; the first match is enough.
	for (const auto& Pair : Users)
	{
		if (Pair.Value && Pair.Value->HasFocus(Widget))
		{
			return true;
		}
	}
	return false;
}
