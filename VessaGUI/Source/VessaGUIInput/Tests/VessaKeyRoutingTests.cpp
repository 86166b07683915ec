/*
 * Drives keys, typed characters, device reports and input modes through one simulated user's input
 * state and checks who ends up with them. A key enters either straight through RouteSlateKey,
 * whose bText output tells whether a text target took it, or through the controller followed by a
 * frame. Text targets come before navigation and focus, so the tests activate or stop a target to
 * move the same key from one receiver to the other. Results are read back from the user's key
 * records, held direction, focus and device. The Slate test also swaps process-wide state, the
 * engine pointer among it, and has to put it back in order.
 */
#include "CoreGlobals.h"
#include "UISelectable.h"
#include "Engine/Engine.h"
#include "Engine/LocalPlayer.h"
#include "Event/VessaKeyInterface.h"
#include "Framework/Application/SlateApplication.h"
#include "GameFramework/InputDeviceSubsystem.h"
#include "Layout/VessaLayoutContainerScrollBox.h"
#include "VessaGameViewportClient.h"
#include "VessaInputSettingsGuard.h"
#include "VessaInputTestWorld.h"
#include "VessaStandaloneInputEventSystemActor.h"
#include "VessaUIInputModeLibrary.h"
#include "VessaUINestedSurface.h"
#include "VessaUINavigationScope.h"
#include "VessaUINavigationStack.h"

#include <gtest/gtest.h>

// A text field stand-in: edits while bEditing, takes Backspace and Enter.
class UTestTextTarget : public UObject, public IVessaUITextInputTarget
{
	UCLASS_BODY(UTestTextTarget, UObject, VessaGUIInputTests)
	IMPLEMENTS_INTERFACE(IVessaUITextInputTarget)

public:
	UObject* GetTextInputOwner() override { return this; }
	bool IsEditingText() const override { return bEditing; }
	void StopEditingText() override { bEditing = false; }
	void HandleTextCharacter(TCHAR Character) override { Typed += Character; }
	// Replaces the caller's array instead of adding to it. Keys outside this pair, such as A, are
	// not the target's and fall through to normal routing even while it edits.
	void GetCapturedKeys(TArray<FKey>& OutKeys) const override { OutKeys = {EKeys::BackSpace, EKeys::Enter}; }
	void HandlePointerEvent(UVessaPointerEventData*) override {}
	// Accepts whatever key arrives and records it without its pressed state, so Handled counts
	// calls. A release delivered here would show up as one entry too many.
	bool HandleCapturedKey(const FKey& Key, bool, APlayerController*) override
	{
		Handled.Add(Key);
		return true;
	}
	// Starts true so a new target can take keys as soon as it is activated. Clearing it makes the
	// target give up its text while it is still the registered one.
	bool bEditing = true;
	FString Typed;
	TArray<FKey> Handled;
};

// Notes the typed characters its widget receives.
class UCharRecorder : public UVessaUIBehaviour, public IVessaKeyInterface
{
	UCLASS_BODY(UCharRecorder, UVessaUIBehaviour, VessaGUIInputTests)
	IMPLEMENTS_INTERFACE(IVessaKeyInterface)

public:
	void OnKeyChar_Implementation(UVessaKeyEventData* EventData) override
	{
		Typed += EventData->Character;
		// Without this the event would stay unconsumed, and the viewport client's InputChar is
		// expected to return true for a character the widget took.
		EventData->SetHandled();
	}
	FString Typed;
};

namespace
{
FModifierKeysState Mods(bool bShift, bool bCtrl)
{
	// The nine flags are left and right shift, control, alt and command, then caps lock. Only the
	// left-hand keys are set here, so Mods(true, false) means left Shift alone.
	return FModifierKeysState(bShift, false, bCtrl, false, false, false, false, false, false);
}

UVessaWidget* FocusedButton(FVessaInputTestWorld& W)
{
	UVessaWidget* Button = W.Widget(TEXT("Button"));
	Button->AddComponent<UUISelectable>();
	W.Raycaster->AddRect(Button, 0, 0, 100, 100);
	Button->SetFocus(0, 0);
	// Empties the journal last, so that entries from gaining focus do not mix with those the
	// calling test looks for.
	W.TakeJournal();
	return Button;
}
}

TEST(VessaKeyRouting, ATextTargetKeepsItsKeysFromPressToRelease)
{
	FVessaInputTestWorld W;
	UVessaUIInputUser* User = W.User();
	UTestTextTarget* Target = NewObject<UTestTextTarget>(W.World);
	UVessaUIInputSubsystem::ActivateTextInputTarget(Target, 0);
	ASSERT_EQ(User->GetTextInputTarget(), Target);
	bool bText = false;
	EXPECT_TRUE(User->RouteSlateKey(EKeys::Enter, true, nullptr, bText));
	EXPECT_TRUE(bText);
	// The release has to be claimed by the same receiver as the press. Otherwise normal routing
	// would see Enter come up without ever having seen it go down.
	EXPECT_TRUE(User->RouteSlateKey(EKeys::Enter, false, nullptr, bText));
	EXPECT_TRUE(bText);
	// Two events were routed but one entry is expected: the press reaches HandleCapturedKey, while
	// the release is consumed without being passed on.
	EXPECT_EQ(Target->Handled, TArray<FKey>({EKeys::Enter}));
	// A key the target does not handle goes on as usual.
	EXPECT_FALSE(User->RouteSlateKey(EKeys::A, true, nullptr, bText));
	EXPECT_FALSE(bText);
}

TEST(VessaKeyRouting, ModifiersTurnTabDirectionsAndConfirmNeedsAFocusedWidget)
{
	FVessaInputTestWorld W;
	UVessaUIInputUser* User = W.User();
	bool bText = false;
	const FModifierKeysState Shift = Mods(true, false);
	const FModifierKeysState Ctrl = Mods(false, true);
	// With Shift the Tab press is held as Prev until its release. The return value is not checked
	// here; the held direction shows the outcome.
	User->RouteSlateKey(EKeys::Tab, true, &Shift, bText);
	UVessaPointerEventData* Navigation = User->FindPointerEventData(0);
	// A fatal check, because the pointer is dereferenced on the following lines and for the rest
	// of the test.
	ASSERT_TRUE(Navigation);
	EXPECT_EQ(Navigation->HeldNavigationDirection, EVessaUINavigationDirection::Prev);
	User->RouteSlateKey(EKeys::Tab, false, &Shift, bText);
	EXPECT_EQ(Navigation->HeldNavigationDirection, EVessaUINavigationDirection::None);
	// The direction was back to None before this press, so None afterwards means that Ctrl+Tab set
	// nothing, and not that an older direction was left in place.
	EXPECT_FALSE(User->RouteSlateKey(EKeys::Tab, true, &Ctrl, bText));
	EXPECT_EQ(Navigation->HeldNavigationDirection, EVessaUINavigationDirection::None) << "Ctrl+Tab does not navigate";
	EXPECT_EQ(User->GetKeyRecords().FindRef(EKeys::Tab).Code, EVessaUIKeyHandler::Unhandled);
	EXPECT_FALSE(User->RouteSlateKey(EKeys::Enter, true, nullptr, bText)) << "nothing focused";
	EXPECT_EQ(User->GetKeyRecords().FindRef(EKeys::Enter).Code, EVessaUIKeyHandler::Unhandled);
}

TEST(VessaKeyRouting, EnterOnAFocusedButtonPressesAndClicksThroughTheNavigationPointer)
{
	FVessaInputTestWorld W;
	FocusedButton(W);
	bool bText = false;
	EXPECT_TRUE(W.User()->RouteSlateKey(EKeys::Enter, true, nullptr, bText));
	// The journal is read after a frame has run, for the press as well as the release, because
	// routing the key and delivering the pointer events are separate steps.
	W.Frame();
	EXPECT_TRUE(W.TakeJournal().Contains(TEXT("Button:Down")));
	EXPECT_TRUE(W.User()->RouteSlateKey(EKeys::Enter, false, nullptr, bText));
	W.Frame();
	const TArray<FString> Journal = W.TakeJournal();
	const int32 Up = Journal.Find(TEXT("Button:Up"));
	// Find returns INDEX_NONE, which is -1, for a missing entry. Without this check a lost Up
	// would let the next one pass: a Click at index 0 is greater than -1. A lost Click fails by
	// itself, since -1 is not greater than a valid Up.
	EXPECT_NE(Up, INDEX_NONE) << ::testing::PrintToString(Journal);
	EXPECT_GT(Journal.Find(TEXT("Button:Click")), Up) << ::testing::PrintToString(Journal);
}

TEST(VessaKeyRouting, APageKeyAtTheScrollEndMovesNothing)
{
	FVessaInputTestWorld W;
	UVessaWidget* List = W.Widget(TEXT("List"));
	List->CreateNewLayoutContainer(UVessaLayoutContainerScrollBox::StaticClass());
	// A single item gives the list nothing further to scroll to, so it already stands at its end.
	// PageDown and End must then report false, leaving the key free for others, instead of
	// claiming a scroll that did not happen.
	UVessaWidget* Item = W.Widget(TEXT("Item"), List);
	Item->SetIsFocusable(true);
	ASSERT_TRUE(Item->SetFocus(0, 0));
	bool bText = false;
	EXPECT_FALSE(W.User()->RouteSlateKey(EKeys::PageDown, true, nullptr, bText));
	EXPECT_FALSE(W.User()->RouteSlateKey(EKeys::End, true, nullptr, bText));
}

TEST(VessaKeyRouting, TypedCharactersGoToTheTextTargetElseToTheFocusedWidget)
{
	FVessaInputTestWorld W;
	UVessaGameViewportClient* Client = NewObject<UVessaGameViewportClient>(W.GameInstance);
	Client->Init(W.GameInstance, W.World);
	UVessaWidget* Field = W.Widget(TEXT("Field"));
	UCharRecorder* Recorder = Field->AddComponent<UCharRecorder>();
	Field->SetIsFocusable(true);
	// Focus is set before any character is sent, since the focused widget is the fallback receiver
	// when no text target is editing.
	ASSERT_TRUE(Field->SetFocus(0, 0));
	EXPECT_TRUE(Client->InputChar(nullptr, 0, TEXT('a')));
	UTestTextTarget* Target = NewObject<UTestTextTarget>(W.World);
	UVessaUIInputSubsystem::ActivateTextInputTarget(Target, 0);
	EXPECT_TRUE(Client->InputChar(nullptr, 0, TEXT('b')));
	// The target stays registered but no longer edits, so the next character goes back to the
	// focused widget. In sequence: 'a' to the recorder, 'b' to the target, 'c' to the recorder,
	// which gives "ac" and "b".
	Target->bEditing = false;
	EXPECT_TRUE(Client->InputChar(nullptr, 0, TEXT('c')));
	EXPECT_EQ(Recorder->Typed, TEXT("ac"));
	EXPECT_EQ(Target->Typed, TEXT("b"));
	// Input the client ignores outside the UI-only mode reaches nobody.
	Client->SetIgnoreInput(true);
	EXPECT_FALSE(Client->InputChar(nullptr, 0, TEXT('d')));
	EXPECT_EQ(Recorder->Typed, TEXT("ac"));
}

TEST(VessaKeyRouting, EveryAutoRepeatOfBackspaceReachesTheTextTarget)
{
	FVessaInputTestWorld W;
	UTestTextTarget* Target = NewObject<UTestTextTarget>(W.World);
	UVessaUIInputSubsystem::ActivateTextInputTarget(Target, 0);
	// Fetched after activation, since the component serves the active text target and is expected
	// to leave the controller's input stack when that target is cleared.
	UInputComponent* Keys = W.User()->GetTextKeysComponent();
	ASSERT_TRUE(Keys);
	// One below the largest int32, so the component is asked before practically any other on the
	// input stack. Because it does not block input, keys it has no binding for still reach the
	// components below it.
	EXPECT_EQ(Keys->Priority, 2147483646);
	EXPECT_FALSE(Keys->bBlockInput);
	for (EInputEvent Event : {IE_Pressed, IE_Repeat, IE_Repeat, IE_Repeat, IE_Released})
	{
		W.Controller->InputKey(EKeys::BackSpace, Event);
		// One frame per event keeps the repeats apart. Sent together in one frame, they could not
		// show that each is delivered separately.
		W.Frame();
	}
	EXPECT_EQ(Target->Handled.Num(), 4) << "the press and three repeats";
	UVessaUIInputSubsystem::ClearTextInputTarget(Target);
	// The stack holds weak pointers, hence the conversion. A component left behind would go on
	// capturing Backspace with no target to give it to.
	EXPECT_FALSE(W.Controller->GetInputStack().Contains(TWeakObjectPtr<UInputComponent>(Keys)));
}

TEST(VessaKeyRouting, AKeyHeldAcrossATextTargetChangeStillGetsItsRelease)
{
	FVessaInputTestWorld W;
	UTestTextTarget* First = NewObject<UTestTextTarget>(W.World);
	UTestTextTarget* Second = NewObject<UTestTextTarget>(W.World);
	UVessaUIInputSubsystem::ActivateTextInputTarget(First, 0);
	W.Controller->InputKey(EKeys::BackSpace, IE_Pressed);
	W.Frame();
	// Checked before the switch, because the later checks mean something only if the first
	// target's press was really recorded as held.
	ASSERT_TRUE(W.User()->IsTextKeyHeld(EKeys::BackSpace));
	UVessaUIInputSubsystem::ActivateTextInputTarget(Second, 0);
	EXPECT_TRUE(W.User()->IsTextKeyHeld(EKeys::BackSpace)) << "the new target's keys still owe the release";
	W.Controller->InputKey(EKeys::BackSpace, IE_Released);
	W.Frame();
	EXPECT_FALSE(W.User()->IsTextKeyHeld(EKeys::BackSpace));
	// The press belongs to First alone. Second receives neither that press nor its release, so it
	// never acts on a key that went down before it became the target.
	EXPECT_EQ(First->Handled, TArray<FKey>({EKeys::BackSpace}));
	EXPECT_TRUE(Second->Handled.IsEmpty());
}

// Devices ------------------------------------------------------------------------------------

TEST(VessaInputDevices, EachDeviceDecidesWhetherScriptFocusShows)
{
	FVessaInputTestWorld W;
	UVessaUIInputUser* User = W.User();
	UVessaWidget* Button = W.Widget(TEXT("Button"));
	Button->SetIsFocusable(true);
	ASSERT_TRUE(Button->SetFocus(0, 0));
	// The cause matters: focus set by script has no visibility of its own, so the device in use
	// decides whether it shows.
	ASSERT_EQ(User->GetFocusCause(), EVessaUIFocusCause::Script);
	struct FCase
	{
		FKey Key;
		EVessaUIInputDevice Device;
		bool bVisible;
	};
	// The order of the cases counts. A is followed by the left mouse button, which reports the
	// same device yet turns visibility from true to false, so the kind of key decides and not the
	// device alone. Enter comes last and leaves the user on mouse and keyboard for the check after
	// the loop.
	const FCase Cases[] = {
		{EKeys::A, EVessaUIInputDevice::MouseAndKeyboard, true},
		{EKeys::LeftMouseButton, EVessaUIInputDevice::MouseAndKeyboard, false},
		{EKeys::Gamepad_FaceButton_Bottom, EVessaUIInputDevice::Gamepad, true},
		{EKeys::TouchKeys[0], EVessaUIInputDevice::Touch, false},
		{EKeys::Enter, EVessaUIInputDevice::MouseAndKeyboard, true},
	};
	for (const FCase& Case : Cases)
	{
		User->ReportInputDeviceForKey(Case.Key, -1);
		EXPECT_EQ(User->GetCurrentInputDevice(), Case.Device) << TCHAR_TO_UTF8(*Case.Key.ToString());
		EXPECT_EQ(User->IsFocusVisible(), Case.bVisible) << TCHAR_TO_UTF8(*Case.Key.ToString());
	}
	int32 Changes = 0;
	User->NativeInputDeviceChangedEvent.AddLambda([&](EVessaUIInputDevice) { ++Changes; });
	// The user is already on this device after the Enter case, so the report changes nothing: it
	// returns false and the event is not broadcast.
	EXPECT_FALSE(User->ReportInputDevice(EVessaUIInputDevice::MouseAndKeyboard, -1));
	EXPECT_EQ(Changes, 0);
}

TEST(VessaInputDevices, AGamepadHidesTheCursorOnlyInTheUIOnlyMode)
{
	// Declared before the world so that it is destroyed after it; the changed setting then holds
	// for the world's whole life.
	FVessaInputSettingsGuard Settings;
	Settings->bHideCursorOnGamepad = true;
	FVessaInputTestWorld W;
	UVessaGameViewportClient* Client = NewObject<UVessaGameViewportClient>(W.GameInstance);
	// The UI-only state is kept as a flag on the viewport client, so the local player needs one
	// before the mode can be entered.
	W.Controller->GetLocalPlayer()->ViewportClient = Client;
	UVessaUIInputUser* User = W.User();
	W.Controller->bShowMouseCursor = true;
	User->ReportInputDevice(EVessaUIInputDevice::Gamepad, -1);
	EXPECT_TRUE(W.Controller->bShowMouseCursor) << "not in the UI-only mode";
	// Goes back to the mouse first, so that the next gamepad report is a real change. Reporting
	// the device already in use does nothing.
	User->ReportInputDevice(EVessaUIInputDevice::MouseAndKeyboard, -1);
	UVessaUIInputModeLibrary::SetInputModeUIOnly(W.World, nullptr, 0);
	EXPECT_TRUE(W.Controller->bShowMouseCursor);
	User->ReportInputDevice(EVessaUIInputDevice::Gamepad, -1);
	EXPECT_FALSE(W.Controller->bShowMouseCursor);
	User->ReportInputDevice(EVessaUIInputDevice::Touch, -1);
	EXPECT_FALSE(W.Controller->bShowMouseCursor) << "touch leaves the cursor alone";
	User->ReportInputDevice(EVessaUIInputDevice::MouseAndKeyboard, -1);
	EXPECT_TRUE(W.Controller->bShowMouseCursor);
	User->ReportInputDevice(EVessaUIInputDevice::Gamepad, -1);
	// The mode is entered again while the gamepad is current. Entering it with the mouse left the
	// cursor visible above, so the call has to look at the device and not simply show the cursor.
	UVessaUIInputModeLibrary::SetInputModeUIOnly(W.World, nullptr, 0);
	EXPECT_FALSE(W.Controller->bShowMouseCursor) << "entering the mode on a gamepad hides it too";
}

TEST(VessaInputDevices, AReportedDeviceIdHoldsForTheRestOfItsFrame)
{
	FVessaInputTestWorld W;
	UVessaUIInputUser* User = W.User();
	User->ReportInputDevice(EVessaUIInputDevice::Gamepad, 7);
	EXPECT_EQ(User->GetGamepadDeviceId(), 7);
	// Switches away and back because a repeated device is no change. The -1 names no device, so
	// the 7 given earlier in this frame stands.
	User->ReportInputDevice(EVessaUIInputDevice::MouseAndKeyboard, -1);
	User->ReportInputDevice(EVessaUIInputDevice::Gamepad, -1);
	EXPECT_EQ(User->GetGamepadDeviceId(), 7);
	// Advances the engine's frame number without running a frame, which is enough to end the life
	// of the reported id. The same two reports then yield 0 instead of 7.
	++GFrameCounter;
	User->ReportInputDevice(EVessaUIInputDevice::MouseAndKeyboard, -1);
	User->ReportInputDevice(EVessaUIInputDevice::Gamepad, -1);
	EXPECT_EQ(User->GetGamepadDeviceId(), 0) << "the next frame asks the platform: player 0's own pad";
}

TEST(VessaInputDevices, AGamepadModelOverrideSurvivesARefreshAndNamesPickTheFamily)
{
	FVessaInputTestWorld W;
	W.EventSystem->SetGamepadModelOverride(true, EVessaUIGamepadModel::Switch);
	// False means the model did not change: the override wins over what the refresh would find.
	EXPECT_FALSE(W.User()->RefreshGamepadModel());
	EXPECT_EQ(W.User()->GetGamepadModel(), EVessaUIGamepadModel::Switch);
	// The first name gives no family here, so the second one picks PlayStation. When both names
	// point to a family, as in the last case, the first wins.
	EXPECT_EQ(UVessaEventSystem::GetGamepadModelForDeviceName(TEXT("SDLGamepad"), TEXT("DualSense")), EVessaUIGamepadModel::PlayStation);
	EXPECT_EQ(UVessaEventSystem::GetGamepadModelForDeviceName(TEXT("xinput"), TEXT("")), EVessaUIGamepadModel::Xbox);
	EXPECT_EQ(UVessaEventSystem::GetGamepadModelForDeviceName(TEXT("Switch"), TEXT("Xbox")), EVessaUIGamepadModel::Switch);
}

TEST(VessaInputDevices, TheActorTurnsTabByTheHeldModifiers)
{
	FVessaInputTestWorld W(AVessaStandaloneInputEventSystemActor::StaticClass());
	auto* Actor = Cast<AVessaStandaloneInputEventSystemActor>(W.EventSystemActor);
	// No modifiers are passed in, unlike with RouteSlateKey. The actor reads them from the
	// controller, so the tests press the modifier there and run a frame before asking again.
	EXPECT_EQ(Actor->GetNavigationDirection(EKeys::Tab), EVessaUINavigationDirection::Next);
	W.Controller->InputKey(EKeys::LeftShift, IE_Pressed);
	W.Frame();
	EXPECT_EQ(Actor->GetNavigationDirection(EKeys::Tab), EVessaUINavigationDirection::Prev);
	// Shift reverses Tab only; an arrow key keeps its own direction.
	EXPECT_EQ(Actor->GetNavigationDirection(EKeys::Left), EVessaUINavigationDirection::Left);
	W.Controller->InputKey(EKeys::LeftShift, IE_Released);
	W.Controller->InputKey(EKeys::LeftControl, IE_Pressed);
	W.Frame();
	EXPECT_EQ(Actor->GetNavigationDirection(EKeys::Tab), EVessaUINavigationDirection::None);
}

// Slate navigation --------------------------------------------------------------------------

TEST(VessaSlateNavigation, TheUIKeepsNavigationWhateverTheViewportClientAndPassesOnWhatItLeaves)
{
	// Slate is one per process. It is created here only when absent, and shut down at the end only
	// in that case, so an application owned by someone else survives the test.
	const bool bOwnsApplication = !FSlateApplication::IsInitialized();
	if (bOwnsApplication)
	{
		FSlateApplication::Create();
	}
	UEngine* const EngineBefore = GEngine;
	UEngine* Engine = NewObject<UEngine>(GetTransientPackage());
	// Rooted so that garbage collection cannot take the engine while the test uses it;
	// RemoveFromRoot at the end is its counterpart.
	Engine->AddToRoot();
	GEngine = Engine;
	// Asked and Client are declared outside the inner block because the handler and the last check
	// use them after the world is gone.
	int32 Asked = 0;
	UGameViewportClient* Client = nullptr;
	FSlateApplication& App = FSlateApplication::Get();
	// Returns whether the key press was consumed. True means the UI kept the navigation, false
	// that Slate was free to move focus on.
	const auto Navigate = [&App]() { return App.ProcessKeyDownEvent(App.MakeKeyEvent(EKeys::Gamepad_DPad_Down)); };
	{
		FVessaInputTestWorld W;
		// The engine's own client class, not the project's: the hook alone keeps the focus.
		Client = NewObject<UGameViewportClient>(Engine);
		Client->Init(W.GameInstance, W.World);
		Engine->GameViewport = Client;
		// Bound before the first frame, so that it is already there when the subsystem hooks the
		// client and has an earlier handler to preserve. It returns false to let Slate navigate.
		Client->SetCustomNavigationEvent(FCustomNavigationHandler::CreateLambda([&Asked](const uint32, TSharedPtr<SWidget>) {
			++Asked;
			return false;
		}));
		Client->SetIgnoreInput(true);
		// Slate sends key events along the path of the focused widget, so without this the press
		// would not pass through the viewport at all.
		App.SetUserFocus(0, Client->GetGameViewportWidget());
		W.Frame();
		EXPECT_EQ(W.Subsystem->GetHookedViewportClient(), Client);

		EXPECT_FALSE(Navigate()) << "nothing focused in the UI: Slate may move on";
		EXPECT_EQ(Asked, 1) << "after the handler bound before had its say";
		UVessaWidget* Button = W.Widget(TEXT("Button"));
		Button->SetIsFocusable(true);
		ASSERT_TRUE(Button->SetFocus(0, 0));
		EXPECT_TRUE(Navigate());
		// The count stays at 1: with a widget focused the UI consumes the navigation itself, and
		// the earlier handler is not consulted.
		EXPECT_EQ(Asked, 1);
	}
	// The world ended with the block above. The press has to reach the original handler directly,
	// raising the count to 2; a hook left in place would point at a destroyed subsystem.
	EXPECT_FALSE(Navigate());
	EXPECT_EQ(Asked, 2) << "the world's end hands the handler back";
	// The global pointer is restored before the temporary engine is released, so GEngine never
	// refers to an engine that may be collected.
	GEngine = EngineBefore;
	Engine->GameViewport = nullptr;
	Engine->RemoveFromRoot();
	if (bOwnsApplication)
	{
		FSlateApplication::Shutdown();
	}
}

// Input modes ---------------------------------------------------------------------------------

TEST(VessaInputModes, TheUIOnlyModeSwitchesMoveAndLookOffOnceAndBackOn)
{
	FVessaInputTestWorld W;
	UVessaGameViewportClient* Client = NewObject<UVessaGameViewportClient>(W.GameInstance);
	W.Controller->GetLocalPlayer()->ViewportClient = Client;
	UVessaUIInputModeLibrary::SetInputModeUIOnly(W.World, nullptr, 0);
	// Called twice on purpose. The controller counts its ignore requests, so counting both calls
	// would give 2, and the single switch back would leave 1 and keep movement off.
	UVessaUIInputModeLibrary::SetInputModeUIOnly(W.World, nullptr, 0);
	EXPECT_TRUE(Client->bUIOnlyInput);
	EXPECT_TRUE(W.Controller->IsMoveInputIgnored());
	EXPECT_TRUE(W.Controller->IsLookInputIgnored());
	EXPECT_EQ(W.Controller->GetInputModeKind(), FInputModeDataBase::EKind::UIOnly);
	UVessaUIInputModeLibrary::SetInputModeGameOnly(W.World, 0);
	EXPECT_FALSE(Client->bUIOnlyInput);
	EXPECT_FALSE(W.Controller->IsMoveInputIgnored()) << "switched off once, so one switch on ends it";
	EXPECT_FALSE(W.Controller->IsLookInputIgnored());
	EXPECT_FALSE(W.Controller->bShowMouseCursor);
	UVessaUIInputModeLibrary::SetInputModeGameAndUI(W.World, nullptr, 0, EMouseLockMode::LockAlways);
	EXPECT_TRUE(W.Controller->bShowMouseCursor);
	EXPECT_EQ(W.Controller->GetMouseLockMode(), EMouseLockMode::LockAlways);
	EXPECT_FALSE(UVessaUIInputModeLibrary::GetShowMouseCursor(W.World, 5)) << "no controller for user 5";
	EXPECT_TRUE(UVessaUIInputModeLibrary::GetShowMouseCursor(W.World, 0));
}

TEST(VessaInputModes, InTheUIOnlyModeKeysStillReachTheController)
{
	FVessaInputTestWorld W;
	UVessaGameViewportClient* Client = NewObject<UVessaGameViewportClient>(W.GameInstance);
	Client->Init(W.GameInstance, W.World);
	W.Controller->GetLocalPlayer()->ViewportClient = Client;
	// Outside the UI-only mode this flag makes the client drop keys, which the A press shows. The
	// flag stays set when the mode is entered, so SpaceBar arriving is due to the mode alone.
	Client->SetIgnoreInput(true);
	Client->InputKey(FInputKeyEventArgs(nullptr, 0, EKeys::A, IE_Pressed));
	EXPECT_FALSE(W.Controller->IsInputKeyDown(EKeys::A));
	UVessaUIInputModeLibrary::SetInputModeUIOnly(W.World, nullptr, 0);
	Client->InputKey(FInputKeyEventArgs(nullptr, 0, EKeys::SpaceBar, IE_Pressed));
	EXPECT_TRUE(W.Controller->IsInputKeyDown(EKeys::SpaceBar));
	EXPECT_TRUE(Client->IgnoreInput()) << "the flag is put back";
}

TEST(VessaKeyRouting, AStoppedUserHoldsNoKeysAndRoutesNone)
{
	FVessaInputTestWorld W;
	UVessaWidget* Button = FocusedButton(W);
	// Gives the back key something to close. Without an active scope, the Escape check further
	// down would pass whether or not the user was stopped.
	UVessaUINavigationScope* Scope = W.Root(TEXT("Menu"))->AddComponent<UVessaUINavigationScope>();
	Scope->SetCloseOnBack(true);
	ASSERT_TRUE(Scope->IsScopeActive());
	bool bText = false;
	W.User()->RouteSlateKey(EKeys::A, true, nullptr, bText);
	// Uses Contains because FindRef returns a default record for a missing key and could not prove
	// that the key was held.
	ASSERT_TRUE(W.User()->GetKeyRecords().Contains(EKeys::A));
	(void)Button;

	W.User()->Stop();
	EXPECT_TRUE(W.User()->GetKeyRecords().IsEmpty()) << "the held key went with the user";
	EXPECT_FALSE(W.User()->RouteSlateKey(EKeys::Escape, true, nullptr, bText));
	EXPECT_TRUE(Scope->IsScopeActive()) << "a stopped user's back key closes nothing";
	// The record of A was dropped by Stop, so its late release matches nothing and is reported as
	// not handled.
	EXPECT_FALSE(W.User()->RouteSlateKey(EKeys::A, false, nullptr, bText));
}
