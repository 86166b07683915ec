/*
 * Sends keys and axes through a player controller into event system actors and checks which keys
 * they bind, how settings change that, and what the focused or pointed-at widget receives. A test
 * queues input on W.Controller, runs W.Frame() to have it processed, then reads the journal, the
 * user's current device or a recorder component. Taking the journal empties it, so tests take it
 * once to discard setup noise and again for the result. Settings and actions have to be in place
 * before an actor is set up, because it makes its bindings then.
 */
#include "UISelectable.h"
#include "Components/InputComponent.h"
#include "Core/VessaUISettings.h"
#include "EnhancedInputComponent.h"
#include "EnhancedPlayerInput.h"
#include "Event/VessaKeyEventData.h"
#include "Event/VessaKeyInterface.h"
#include "InputAction.h"
#include "InputMappingContext.h"
#include "VessaEnhancedInputEventSystemActor.h"
#include "VessaInputSettingsGuard.h"
#include "VessaInputTestWorld.h"
#include "VessaSettingRestore.h"
#include "VessaStandaloneInputEventSystemActor.h"
#include "VessaUIInputKeyConfig.h"

#include <gtest/gtest.h>

// Notes the analog values its widget receives as "Key=Value"; takes them when bTake.
class UAnalogRecorder : public UVessaUIBehaviour, public IVessaKeyInterface
{
	UCLASS_BODY(UAnalogRecorder, UVessaUIBehaviour, VessaGUIInputTests)
	IMPLEMENTS_INTERFACE(IVessaKeyInterface)

public:
	void OnAnalogValueChanged_Implementation(UVessaKeyEventData* EventData) override
	{
		// One decimal keeps the text stable enough for exact comparison: 0.5 on Gamepad_LeftX is
		// noted as "Gamepad_LeftX=0.5".
		Seen.Add(FString::Printf(TEXT("%s=%.1f"), *EventData->Key.ToString(), EventData->AnalogValue));
		// Noting comes before this choice, so a value is recorded whether or not it is marked
		// handled.
		if (bTake)
		{
			EventData->SetHandled();
		}
	}
	bool bTake = true;
	TArray<FString> Seen;
};

namespace
{
// Counts bindings whose key and event both match. Modifiers of the chord are not compared, so a
// Ctrl+Enter binding would count as one for Enter.
int32 CountKeyBindings(const UInputComponent* Input, const FKey& Key, EInputEvent Event)
{
	int32 Count = 0;
	for (const FInputKeyBinding& Binding : Input->KeyBindings)
	{
		Count += Binding.Chord.Key == Key && Binding.KeyEvent == Event ? 1 : 0;
	}
	return Count;
}

// Presses and releases a key with a frame after each, so that the press is processed by itself and
// the release is finished when the call returns.
void Tap(FVessaInputTestWorld& W, const FKey& Key)
{
	W.Controller->InputKey(Key, IE_Pressed);
	W.Frame();
	W.Controller->InputKey(Key, IE_Released);
	W.Frame();
}
}

TEST(VessaEventSystemActor, TheStandaloneActorCarriesItsPartsAndBindsTheDefaultKeysOnce)
{
	FVessaInputTestWorld W(AVessaStandaloneInputEventSystemActor::StaticClass());
	auto* Actor = Cast<AVessaStandaloneInputEventSystemActor>(W.EventSystemActor);
	ASSERT_TRUE(Actor);
	EXPECT_EQ(Actor->GetEventSystem()->GetFName(), FName(TEXT("EventSystem")));
	EXPECT_EQ(Actor->GetInputModule()->GetFName(), FName(TEXT("VessaStandaloneInputModule")));
	ASSERT_TRUE(Actor->GetRootComponent());
	EXPECT_EQ(Actor->GetRootComponent()->GetFName(), FName(TEXT("DefaultSceneRoot")));
	EXPECT_EQ(Actor->AutoReceiveInput, EAutoReceiveInput::Player0);
	EXPECT_EQ(Actor->GamepadScrollSpeed, 1500.f);
	// Compares the objects and not their names: the module the event system works with must be the
	// actor's own part.
	EXPECT_EQ(W.EventSystem->GetCurrentInputModule(), Actor->GetInputModule());
	// Confirm 3, directions 13 (Tab among them), pages 4, extents 2, tab switches 2; the back
	// keys come through AnyKey.
	EXPECT_EQ(Actor->GetBoundKeys().Num(), 24);
	EXPECT_TRUE(Actor->GetBoundKeys().Contains(EKeys::Tab));
	EXPECT_FALSE(Actor->GetBoundKeys().Contains(EKeys::Escape));
	UInputComponent* Input = Actor->InputComponent;
	ASSERT_TRUE(Input);
	// A second binding for the same key and event would run the handler twice for one press, hence
	// exactly 1.
	EXPECT_EQ(CountKeyBindings(Input, EKeys::Enter, IE_Pressed), 1);
	EXPECT_EQ(CountKeyBindings(Input, EKeys::AnyKey, IE_Pressed), 1);
	EXPECT_EQ(Input->TouchBindings.Num(), 3);
	EXPECT_EQ(Input->AxisKeyBindings.Num(), 7) << "six gamepad axes and the wheel";
	// The UI has to work while the game is paused, and a binding that consumed its key would keep
	// it from input components lower in the stack.
	for (const FInputKeyBinding& Binding : Input->KeyBindings)
	{
		EXPECT_TRUE(Binding.bExecuteWhenPaused);
		EXPECT_FALSE(Binding.bConsumeInput);
	}
}

TEST(VessaEventSystemActor, AKeyBothConfirmingAndSteeringIsBoundAndProcessedOnce)
{
	FVessaInputSettingsGuard Settings;
	FVessaUIDirectionKey Entry;
	Entry.Key = EKeys::Enter;
	Entry.Direction = EVessaUINavigationDirection::Down;
	// Enter now has two roles: it steers down through this entry and still confirms. The entry
	// must be added before the world below is built, since the actor's bindings are checked right
	// after.
	Settings->DirectionKeys.Add(Entry);
	FVessaInputTestWorld W(AVessaStandaloneInputEventSystemActor::StaticClass());
	auto* Actor = Cast<AVessaStandaloneInputEventSystemActor>(W.EventSystemActor);
	EXPECT_EQ(CountKeyBindings(Actor->InputComponent, EKeys::Enter, IE_Pressed), 1);
	UVessaWidget* Button = W.Widget(TEXT("Button"));
	Button->AddComponent<UUISelectable>();
	W.Raycaster->AddRect(Button, 0, 0, 100, 100);
	ASSERT_TRUE(Button->SetFocus(0, 0));
	// Drops what focusing the button caused, so the count below covers the tap alone.
	W.TakeJournal();
	Tap(W, EKeys::Enter);
	const TArray<FString> Journal = W.TakeJournal();
	// Filters for Down because the tap may journal other entries too, such as the release.
	// Handling Enter once for each role would show as a second Down.
	EXPECT_EQ(Journal.FilterByPredicate([](const FString& E) { return E == TEXT("Button:Down"); }).Num(), 1) << ::testing::PrintToString(Journal);
}

TEST(VessaEventSystemActor, KeyConfigurationFollowsTheSettings)
{
	FVessaInputSettingsGuard Settings;
	Settings->bTabNavigation = false;
	{
		// The actor lives only in this block. The checks after it ask the key configuration
		// directly and need no world.
		FVessaInputTestWorld W(AVessaStandaloneInputEventSystemActor::StaticClass());
		auto* Actor = Cast<AVessaStandaloneInputEventSystemActor>(W.EventSystemActor);
		EXPECT_FALSE(Actor->GetBoundKeys().Contains(EKeys::Tab));
		// Switching tab navigation off takes away one key and nothing else: 24 - 1 = 23.
		EXPECT_EQ(Actor->GetBoundKeys().Num(), 23);
	}
	// The platform's accept button confirms with no confirm keys at all and is no back key
	// even when listed as one; its back button is a back key even when listed as confirming.
	Settings->ConfirmKeys = {EKeys::Gamepad_FaceButton_Right};
	// Of these three only Escape survives: the bottom face button is the accept button and the
	// last key is invalid. The platform's back button joins it, which gives the 2 expected below.
	Settings->BackKeys = {EKeys::Gamepad_FaceButton_Bottom, EKeys::Escape, FKey(TEXT("NoSuchKey"))};
	// This reference is read only until the settings change again. Each later check calls Get()
	// anew to see the new values.
	const FVessaUIInputKeyConfig& Config = FVessaUIInputKeyConfig::Get();
	EXPECT_TRUE(Config.IsConfirmKey(EKeys::Gamepad_FaceButton_Bottom));
	EXPECT_FALSE(Config.IsConfirmKey(EKeys::Gamepad_FaceButton_Right));
	EXPECT_TRUE(Config.IsBackKey(EKeys::Gamepad_FaceButton_Right));
	EXPECT_FALSE(Config.IsBackKey(EKeys::Gamepad_FaceButton_Bottom));
	EXPECT_EQ(Config.GetBackKeys().Num(), 2) << "the invalid key is left out";
	Settings->ConfirmKeys.Reset();
	// With an empty list the platform's accept button is the only confirm key left.
	EXPECT_EQ(FVessaUIInputKeyConfig::Get().GetConfirmKeys(), TArray<FKey>({EKeys::Gamepad_FaceButton_Bottom}));
	Settings->bUsePlatformAcceptBack = false;
	// With the platform buttons off as well, nothing is put in place of the empty list, so no key
	// confirms.
	EXPECT_TRUE(FVessaUIInputKeyConfig::Get().GetConfirmKeys().IsEmpty());
	// The step is signed: -1 for the left shoulder, 1 for the right, and 0 for a key that switches
	// no tabs.
	EXPECT_EQ(FVessaUIInputKeyConfig::Get().GetTabKeyStep(EKeys::Gamepad_LeftShoulder), -1);
	EXPECT_EQ(FVessaUIInputKeyConfig::Get().GetTabKeyStep(EKeys::Gamepad_RightShoulder), 1);
	EXPECT_EQ(FVessaUIInputKeyConfig::Get().GetTabKeyStep(EKeys::Enter), 0);
}

TEST(VessaEventSystemActor, AModifierReleasedAloneRoutesNothing)
{
	FVessaInputSettingsGuard Settings;
	// Makes the modifier the only listed confirm key, so that its press has a reason to reach the
	// button.
	Settings->ConfirmKeys = {EKeys::LeftShift};
	FVessaInputTestWorld W(AVessaStandaloneInputEventSystemActor::StaticClass());
	UVessaWidget* Button = W.Widget(TEXT("Button"));
	Button->AddComponent<UUISelectable>();
	W.Raycaster->AddRect(Button, 0, 0, 100, 100);
	ASSERT_TRUE(Button->SetFocus(0, 0));
	W.Controller->InputKey(EKeys::LeftShift, IE_Pressed);
	W.Frame();
	// Proves that the press arrived. Without this the last check would also pass if the shift key
	// had never been routed at all.
	ASSERT_TRUE(W.User()->GetKeyRecords().Contains(EKeys::LeftShift));
	W.TakeJournal();
	W.Controller->InputKey(EKeys::LeftShift, IE_Released);
	W.Frame();
	EXPECT_TRUE(W.User()->GetKeyRecords().Contains(EKeys::LeftShift)) << "the release went nowhere";
	EXPECT_FALSE(W.TakeJournal().Contains(TEXT("Button:Up")));
}

TEST(VessaEventSystemActor, AnEnhancedActorBindsItsActionsOnlyOnAnEnhancedComponent)
{
	// Both runs set up the same actor with the same two actions; only the kind of input component
	// differs.
	for (const bool bEnhanced : {false, true})
	{
		FVessaInputTestWorld W;
		FActorSpawnParameters Params;
		// Deferring leaves a gap before FinishSpawning in which the actions and the input
		// component can be set. Set after it, they would come too late for the bindings made while
		// spawning finishes.
		Params.bDeferConstruction = true;
		auto* Actor = Cast<AVessaEnhancedInputEventSystemActor>(W.World->SpawnActor(AVessaEnhancedInputEventSystemActor::StaticClass(), nullptr, Params));
		ASSERT_TRUE(Actor);
		Actor->AutoReceiveInput = EAutoReceiveInput::Player0;
		Actor->TriggerLeftAction = NewObject<UInputAction>(Actor);
		Actor->MouseWheelAction = NewObject<UInputAction>(Actor);
		// In the other run InputComponent is left alone, and the actor must come out of
		// FinishSpawning with one of its own.
		if (bEnhanced)
		{
			Actor->InputComponent = NewObject<UEnhancedInputComponent>(Actor);
			Actor->InputComponent->RegisterComponent();
		}
		Actor->FinishSpawning(FTransform::Identity);
		UInputComponent* Input = Actor->InputComponent;
		ASSERT_TRUE(Input);
		// The left button is left to its action, so no direct key binding may exist, not even in
		// the run where the action cannot be bound.
		EXPECT_EQ(CountKeyBindings(Input, EKeys::LeftMouseButton, IE_Pressed), 0) << bEnhanced;
		EXPECT_EQ(Input->TouchBindings.Num(), 3);
		EXPECT_EQ(Input->AxisKeyBindings.Num(), 6) << "the gamepad axes, no wheel";
		EXPECT_EQ(CountKeyBindings(Input, EKeys::AnyKey, IE_Pressed), 1);
		EXPECT_EQ(Actor->GetBoundKeys().Num(), 24);
		// The cast gives null for a plain component, and the count then falls back to 0 instead of
		// reading through the null pointer.
		const UEnhancedInputComponent* Enhanced = Cast<UEnhancedInputComponent>(Input);
		EXPECT_EQ(Enhanced ? Enhanced->GetActionEventBindings().Num() : 0, bEnhanced ? 4 : 0)
			<< "three trigger events of the left action and the wheel; the missing actions are skipped";
	}
}

TEST(VessaEventSystemActor, EveryGamepadAxisReachesTheFocusedWidgetAsAnAnalogValue)
{
	FVessaInputTestWorld W(AVessaStandaloneInputEventSystemActor::StaticClass());
	UVessaWidget* Panel = W.Widget(TEXT("Panel"), nullptr, false);
	// The panel has no selectable, so it is made focusable by hand for SetFocus to succeed.
	Panel->SetIsFocusable(true);
	UAnalogRecorder* Recorder = Panel->AddComponent<UAnalogRecorder>();
	ASSERT_TRUE(Panel->SetFocus(0, 0));
	const FKey Axes[] = {EKeys::Gamepad_LeftX, EKeys::Gamepad_LeftY, EKeys::Gamepad_RightX, EKeys::Gamepad_RightY,
		EKeys::Gamepad_LeftTriggerAxis, EKeys::Gamepad_RightTriggerAxis};
	TArray<FString> Expected;
	for (const FKey& Axis : Axes)
	{
		// Each axis gets a frame of its own, which fixes the order in which values arrive.
		W.Controller->InputKey(FInputKeyParams(Axis, 0.5, 0.f, 1, true));
		W.Frame();
		Expected.Add(FString::Printf(TEXT("%s=0.5"), *Axis.ToString()));
	}
	// Comparing whole arrays also rules out extras: six axes must give six entries, with no repeat
	// of an earlier axis in a later frame.
	EXPECT_EQ(Recorder->Seen, Expected);
}

namespace
{
// The enhanced actor as a level holds it: its left trigger mapped to the left mouse button
// and a gamepad stick click (a key no navigation binding takes), firing also while the game
// is paused, and the pointer parked over a button.
struct FEnhancedTriggerWorld
{
	FEnhancedTriggerWorld()
	{
		// Mapping contexts are evaluated by the enhanced player input, so it must be in place
		// before the actor is spawned and adds its context.
		W.Controller->PlayerInput = NewObject<UEnhancedPlayerInput>(W.Controller);
		FActorSpawnParameters Params;
		Params.bDeferConstruction = true;
		Actor = Cast<AVessaEnhancedInputEventSystemActor>(W.World->SpawnActor(AVessaEnhancedInputEventSystemActor::StaticClass(), nullptr, Params));
		UInputAction* Trigger = NewObject<UInputAction>(Actor);
		// Lets the action fire during a pause. Otherwise the engine itself would hold it back, and
		// the pause test could not tell whether the actor blocks it.
		Trigger->bTriggerWhenPaused = true;
		Actor->TriggerLeftAction = Trigger;
		Actor->MappingContext = NewObject<UInputMappingContext>(Actor);
		Actor->MappingContext->MapKey(Trigger, EKeys::LeftMouseButton);
		// Two keys of different devices share one action. The action's value does not say which
		// key caused it, so the device has to be worked out from the mapped keys.
		Actor->MappingContext->MapKey(Trigger, EKeys::Gamepad_LeftThumbstick);
		Actor->InputComponent = NewObject<UEnhancedInputComponent>(Actor);
		Actor->InputComponent->RegisterComponent();
		Actor->FinishSpawning(FTransform::Identity);
		Actor->GetInputModule()->SetOverrideMousePosition(true);
		// (50, 50) lies inside the button's 0 to 100 rectangle, and the override keeps it there
		// without any mouse movement.
		Actor->GetInputModule()->SetOverridePointerPosition(FVector2D(50, 50));
		W.Raycaster->AddRect(W.Widget(TEXT("Button")), 0, 0, 100, 100);
		// Lets the pointer settle on the button first. The entries this causes are then thrown
		// away, so each test starts with an empty journal.
		W.Frame();
		W.TakeJournal();
	}
	EVessaUIInputDevice Device() const { return W.User()->GetCurrentInputDevice(); }
	void Key(const FKey& Key, EInputEvent Event) { W.Controller->InputKey(Key, Event); }
	// The presses and releases the button saw; a press soon after a click comes as a double click.
	TArray<FString> Presses()
	{
		// Empties the whole journal: each call returns only what came since the last one, and
		// entries of other kinds are lost.
		TArray<FString> Out;
		for (const FString& Entry : W.TakeJournal())
		{
			if (Entry == TEXT("Button:Down") || Entry == TEXT("Button:DoubleClick"))
			{
				Out.Add(TEXT("Down"));
			}
			else if (Entry == TEXT("Button:Up"))
			{
				Out.Add(TEXT("Up"));
			}
		}
		return Out;
	}

	FVessaInputTestWorld W;
	// Belongs to the world in W, so the pointer is good only as long as W lives.
	AVessaEnhancedInputEventSystemActor* Actor = nullptr;
};
}

TEST(VessaEventSystemActor, AnEnhancedTriggerNotesTheDeviceOfItsKeyOnPressReleaseAndATapWithinAFrame)
{
	FEnhancedTriggerWorld F;
	ASSERT_TRUE(F.Actor);
	// The stick can only prove a change of device if the user does not start out on the gamepad.
	ASSERT_EQ(F.Device(), EVessaUIInputDevice::MouseAndKeyboard);
	F.Key(EKeys::Gamepad_LeftThumbstick, IE_Pressed);
	F.W.Frame();
	EXPECT_EQ(F.Device(), EVessaUIInputDevice::Gamepad);
	EXPECT_EQ(F.Presses(), TArray<FString>({TEXT("Down")}));

	// The mouse moves while the stick stays clicked; letting go of the stick is gamepad input again.
	F.W.User()->ReportInputDevice(EVessaUIInputDevice::MouseAndKeyboard, -1);
	F.Key(EKeys::Gamepad_LeftThumbstick, IE_Released);
	F.W.Frame();
	EXPECT_EQ(F.Device(), EVessaUIInputDevice::Gamepad) << "the release names the key no longer down";
	EXPECT_EQ(F.Presses(), TArray<FString>({TEXT("Up")}));

	// A click that starts and ends within one frame is mouse input and a whole press.
	F.Key(EKeys::LeftMouseButton, IE_Pressed);
	F.Key(EKeys::LeftMouseButton, IE_Released);
	F.W.Frame();
	EXPECT_EQ(F.Device(), EVessaUIInputDevice::MouseAndKeyboard);
	// The journal is read two frames later, so a release that is handed on after its press is
	// still counted.
	F.W.Frame();
	F.W.Frame();
	EXPECT_EQ(F.Presses(), TArray<FString>({TEXT("Down"), TEXT("Up")}));
}

TEST(VessaEventSystemActor, AnEnhancedTriggerIsBlockedOnlyWhileTheGameIsPausedForTheUI)
{
	// The setting sits on the class default object, which the whole process shares, so a changed
	// value would leak into later tests.
	TSettingRestore<bool> AffectByPause(GetMutableDefault<UVessaUISettings>()->bScreenSpaceUIAffectByGamePause);
	struct FRow
	{
		bool bAffectByPause;
		bool bPaused;
	};
	// Only the first row has both conditions and is blocked. Each of the others lacks one, which
	// shows that neither is enough alone.
	for (const FRow Row : {FRow{true, true}, FRow{false, true}, FRow{true, false}})
	{
		const bool bBlocked = Row.bAffectByPause && Row.bPaused;
		SCOPED_TRACE(testing::Message() << "affect by pause " << Row.bAffectByPause << ", paused " << Row.bPaused);
		GetMutableDefault<UVessaUISettings>()->bScreenSpaceUIAffectByGamePause = Row.bAffectByPause;
		FEnhancedTriggerWorld F;
		ASSERT_TRUE(F.Actor);
		// Starts from the gamepad so that a left mouse press must change the device; if it stays
		// on gamepad, the trigger was blocked.
		F.W.User()->ReportInputDevice(EVessaUIInputDevice::Gamepad, -1);
		F.W.World->SetPaused(Row.bPaused);
		F.Key(EKeys::LeftMouseButton, IE_Pressed);
		F.W.Frame();
		EXPECT_EQ(F.Device(), bBlocked ? EVessaUIInputDevice::Gamepad : EVessaUIInputDevice::MouseAndKeyboard) << "press";
		// Set back again, or the device noted by the press would hide whether the release notes
		// one.
		F.W.User()->ReportInputDevice(EVessaUIInputDevice::Gamepad, -1);
		F.Key(EKeys::LeftMouseButton, IE_Released);
		F.W.Frame();
		EXPECT_EQ(F.Device(), bBlocked ? EVessaUIInputDevice::Gamepad : EVessaUIInputDevice::MouseAndKeyboard) << "release";
		// Resuming gives anything held back a chance to come through. The blocked row still
		// expects no entries, so its input is dropped and not postponed.
		F.W.World->SetPaused(false);
		F.W.Frame();
		EXPECT_EQ(F.Presses(), bBlocked ? TArray<FString>() : TArray<FString>({TEXT("Down"), TEXT("Up")}));

		// A button held when the pause begins is let go in the UI also while blocked.
		F.Key(EKeys::LeftMouseButton, IE_Pressed);
		F.W.Frame();
		// The game is running at this press, so the button goes down in every row.
		EXPECT_EQ(F.Presses(), TArray<FString>({TEXT("Down")}));
		F.W.World->SetPaused(Row.bPaused);
		F.Key(EKeys::LeftMouseButton, IE_Released);
		F.W.Frame();
		F.W.World->SetPaused(false);
		F.W.Frame();
		// The blocked row expects the release too: without it the button would stay pressed in the
		// UI after the key is up.
		EXPECT_EQ(F.Presses(), TArray<FString>({TEXT("Up")}));
	}
}
