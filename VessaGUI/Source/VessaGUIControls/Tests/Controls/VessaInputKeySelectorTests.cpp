/*
 * Covers a control that listens for a key press and stores it as a chord. Most cases turn real
 * capture off and pass presses straight to NotifyKeyPressed or NotifyChordPressed, which return
 * whether the press was consumed. The last case turns capture on for a spawned player controller
 * and inspects the input actor that the selector creates for it. The fixture records listening
 * changes, chords and keys in one list, because their order matters: listening ends before the new
 * selection is reported.
 */
#include "Controls/VessaInputKeySelector.h"

#include "Components/InputComponent.h"
#include "Core/VessaUISettings.h"
#include "GameFramework/PlayerController.h"
#include "Visuals/VessaText.h"
#include "VessaControlsTestWorld.h"

#include <limits>

namespace VessaInputKeySelectorTestsInternal
{
// Letters the engine's key constants do not name.
const FKey KeyK(TEXT("K"));
const FKey KeyB(TEXT("B"));
}

class FVessaInputKeySelectorTest : public FControlsWorld
{
protected:
	void SetUp() override
	{
		FControlsWorld::SetUp();
		Selector = MakeControl<UVessaInputKeySelector>();
		ASSERT_NE(Selector, nullptr);
		// Capture needs an owning player; most cases feed presses in themselves.
		Selector->SetCaptureKeysWhileListening(false);
		// Bound first, so that in a case which adds its own listening handler the recorded events
		// still come from this one as well.
		Selector->OnIsListeningChangedNative.AddLambda([this](bool bListening) { Events.Add(bListening ? TEXT("listening") : TEXT("idle")); });
		Selector->OnChordSelectedNative.AddLambda([this](FInputChord Chord) { Events.Add(TEXT("chord:") + Chord.GetInputText().ToString()); });
		Selector->OnKeySelectedNative.AddLambda([this](FKey Key) { Events.Add(TEXT("key:") + Key.ToString()); });
	}

	FString Label() const
	{
		const UVessaText* Text = Cast<UVessaText>(Selector->GetLabelNode()->GetVisual());
		return Text ? Text->GetText().ToString() : FString(TEXT("no text"));
	}

	UVessaInputKeySelector* Selector = nullptr;
	// Grows over a whole case unless the case resets it; there is no automatic clearing between
	// steps.
	TArray<FString> Events;
};

TEST_F(FVessaInputKeySelectorTest, ModifiersWaitForAKeyAndTheLabelFollowsTheState)
{
	EXPECT_EQ(Label(), TEXT("Unbound"));
	// Starts listening the way a user does, through the button; the later steps call
	// BeginListening instead.
	Selector->GetButtonBehaviour()->OnClickNative.Broadcast();
	EXPECT_TRUE(Selector->GetIsListening());
	EXPECT_EQ(Label(), TEXT("Press a key..."));
	// Shift alone is consumed and keeps listening; the key with it finishes the chord.
	EXPECT_TRUE(Selector->NotifyKeyPressed(EKeys::LeftShift));
	EXPECT_TRUE(Selector->GetIsListening());
	EXPECT_TRUE(Selector->NotifyChordPressed(FInputChord(VessaInputKeySelectorTestsInternal::KeyK, true)));
	EXPECT_FALSE(Selector->GetIsListening());
	EXPECT_EQ(Selector->GetSelectedChord(), FInputChord(VessaInputKeySelectorTestsInternal::KeyK, true));
	EXPECT_EQ(Selector->GetSelectedKey(), VessaInputKeySelectorTestsInternal::KeyK);
	EXPECT_EQ(Label(), TEXT("Shift+K"));
	// The idle event comes before the chord and the key, so a listener that hears the selection
	// already sees the control at rest. The Shift press alone added nothing.
	EXPECT_EQ(Events, TArray<FString>({TEXT("listening"), TEXT("idle"), TEXT("chord:Shift+K"), TEXT("key:K")}));

	// Choosing the same chord again says nothing.
	Events.Reset();
	Selector->SetSelectedChord(FInputChord(VessaInputKeySelectorTestsInternal::KeyK, true));
	EXPECT_TRUE(Events.IsEmpty());

	// Without modifiers, Shift is a key like any other; the label reads the key's words.
	Selector->SetAllowModifierKeys(false);
	Selector->BeginListening();
	// The same key that was only held back before is now a complete choice and ends the listening.
	EXPECT_TRUE(Selector->NotifyKeyPressed(EKeys::LeftShift));
	EXPECT_EQ(Selector->GetSelectedKey(), EKeys::LeftShift);
	EXPECT_EQ(Label(), TEXT("Left Shift"));
	// The engine's names for players, not the registered name split into words.
	Selector->SetSelectedChord(FInputChord(FKey(TEXT("NumPadSeven")), false, true, true));
	EXPECT_EQ(Label(), TEXT("Ctrl+Alt+Num 7"));

	// Own texts replace the built-in ones; empty ones bring them back.
	Selector->SetNoKeyText(FText::FromString(TEXT("None")));
	// A default FKey is no valid key, so this clears the selection and the label falls back to the
	// no-key text.
	Selector->SetSelectedKey(FKey());
	EXPECT_EQ(Label(), TEXT("None"));
	Selector->SetNoKeyText(FText());
	EXPECT_EQ(Label(), TEXT("Unbound"));
}

TEST_F(FVessaInputKeySelectorTest, EscapeGamepadAndInvalidKeysAreHandledByTheirRules)
{
	// One press with the two rules in force, and what is expected of it: whether it was consumed,
	// whether listening goes on, and which key is selected afterwards.
	struct FCase
	{
		const TCHAR* Name;
		bool bEscapeCancels;
		bool bAllowGamepad;
		FKey Key;
		bool bConsumed;
		bool bStillListening;
		FKey Selected;
	};
	// Refused and cancelling presses both leave A selected, but they differ in the rest: a cancel
	// is consumed and ends the listening, a refusal is neither. The second row shows that
	// cancelling comes before the gamepad rule, since the back button cancels although gamepad
	// keys are not allowed.
	const FCase Cases[] = {
		{TEXT("escape cancels"), true, true, EKeys::Escape, true, false, EKeys::A},
		{TEXT("gamepad back cancels"), true, false, EKeys::Gamepad_FaceButton_Right, true, false, EKeys::A},
		{TEXT("escape selected when it does not cancel"), false, true, EKeys::Escape, true, false, EKeys::Escape},
		{TEXT("gamepad refused"), true, false, EKeys::Gamepad_FaceButton_Bottom, false, true, EKeys::A},
		{TEXT("gamepad allowed"), true, true, EKeys::Gamepad_FaceButton_Bottom, true, false, EKeys::Gamepad_FaceButton_Bottom},
		{TEXT("no key"), true, true, FKey(), false, true, EKeys::A},
		{TEXT("unknown key"), true, true, FKey(TEXT("NotAKey")), false, true, EKeys::A},
	};
	for (const FCase& Case : Cases)
	{
		// Earlier rows may have selected another key, so each row starts again from A.
		Selector->SetSelectedKey(EKeys::A);
		Selector->SetEscapeCancels(Case.bEscapeCancels);
		Selector->SetAllowGamepadKeys(Case.bAllowGamepad);
		Selector->BeginListening();
		EXPECT_EQ(Selector->NotifyKeyPressed(Case.Key), Case.bConsumed) << TCHAR_TO_UTF8(Case.Name);
		EXPECT_EQ(Selector->GetIsListening(), Case.bStillListening) << TCHAR_TO_UTF8(Case.Name);
		EXPECT_EQ(Selector->GetSelectedKey(), Case.Selected) << TCHAR_TO_UTF8(Case.Name);
		// A refused key leaves the control listening; this ends it, so that the next row begins
		// from idle.
		Selector->CancelListening();
	}
	// Nothing is taken while not listening.
	EXPECT_FALSE(Selector->NotifyKeyPressed(VessaInputKeySelectorTestsInternal::KeyB));
	EXPECT_EQ(Selector->GetSelectedKey(), EKeys::A);
}

TEST_F(FVessaInputKeySelectorTest, AListeningHandlersSelectionWinsOverThePendingOne)
{
	Selector->OnIsListeningChangedNative.AddLambda([this](bool bListening) {
		if (!bListening)
		{
			// Runs when listening has ended but K is not stored yet. The selector must notice that
			// the selection changed in between and drop K, instead of overwriting Z.
			Selector->SetSelectedKey(EKeys::Z);
		}
	});
	Selector->BeginListening();
	EXPECT_TRUE(Selector->NotifyKeyPressed(VessaInputKeySelectorTestsInternal::KeyK));
	EXPECT_EQ(Selector->GetSelectedKey(), EKeys::Z);
	EXPECT_FALSE(Events.Contains(TEXT("key:K")));
	EXPECT_TRUE(Events.Contains(TEXT("key:Z")));
}

TEST_F(FVessaInputKeySelectorTest, ListeningNeedsAnActiveControlAndEndsWhenItIsDisabled)
{
	Selector->SetWidgetActive(false);
	// An inactive control refuses quietly: the event list at the end holds only the one pair from
	// the second attempt.
	Selector->BeginListening();
	EXPECT_FALSE(Selector->GetIsListening());
	Selector->SetWidgetActive(true);
	Selector->BeginListening();
	ASSERT_TRUE(Selector->GetIsListening());
	Selector->SetWidgetActive(false);
	EXPECT_FALSE(Selector->GetIsListening());
	EXPECT_EQ(Events, TArray<FString>({TEXT("listening"), TEXT("idle")}));
}

TEST_F(FVessaInputKeySelectorTest, CaptureBindsKeysAboveEverythingForTheOwningPlayer)
{
	APlayerController* Controller = World->SpawnActor<APlayerController>();
	ASSERT_NE(Controller, nullptr);
	Selector->SetOwningPlayer(Controller);
	Selector->SetCaptureKeysWhileListening(true);
	// With gamepad keys off, the only gamepad bindings expected are those that cancel.
	Selector->SetAllowGamepadKeys(false);
	Selector->BeginListening();
	AActor* Agent = Selector->GetInputAgent();
	ASSERT_NE(Agent, nullptr);
	UInputComponent* Input = Agent->InputComponent;
	ASSERT_NE(Input, nullptr);
	// Input components are asked in order of priority, so the highest possible value lets the
	// capture see a key before the game's own bindings.
	EXPECT_EQ(Input->Priority, std::numeric_limits<int32>::max());

	const FInputKeyBinding* KBinding = nullptr;
	bool bEveryBindingConsumesAndRunsPaused = true;
	TArray<FKey> Bound;
	for (const FInputKeyBinding& Binding : Input->KeyBindings)
	{
		Bound.Add(Binding.Chord.Key);
		// The flags are folded into one value, so a single wrong binding makes the check after the
		// loop fail.
		bEveryBindingConsumesAndRunsPaused &= Binding.bConsumeInput && Binding.bExecuteWhenPaused && Binding.KeyEvent == IE_Pressed;
		if (Binding.Chord.Key == VessaInputKeySelectorTestsInternal::KeyK)
		{
			// Points into the component's own binding list, so it is good only as long as the
			// capture lives.
			KBinding = &Binding;
		}
	}
	EXPECT_TRUE(bEveryBindingConsumesAndRunsPaused);
	// Mouse buttons, axes, the any-key and (here) gamepad keys are left to others, except a
	// gamepad key that cancels.
	for (const FKey& Key : {EKeys::LeftMouseButton, EKeys::MouseX, EKeys::AnyKey, EKeys::Gamepad_FaceButton_Bottom, EKeys::Gamepad_LeftX})
	{
		EXPECT_FALSE(Bound.Contains(Key)) << TCHAR_TO_UTF8(*Key.ToString());
	}
	EXPECT_TRUE(Bound.Contains(EKeys::Gamepad_FaceButton_Right));
	EXPECT_TRUE(Bound.Contains(EKeys::Escape));
	ASSERT_NE(KBinding, nullptr);
	// As the controller does, the handler runs from a copy: it may end the capture it came from.
	const FInputActionUnifiedDelegate PressK = KBinding->KeyDelegate;

	// While a pause holds this kind of UI, presses are ignored.
	UVessaUISettings* Settings = GetMutableDefault<UVessaUISettings>();
	// These settings belong to the class default object, which the whole process shares, so the
	// old values are kept and put back before the case goes on.
	const bool bScreen = Settings->bScreenSpaceUIAffectByGamePause;
	const bool bWorld = Settings->bWorldSpaceUIAffectByGamePause;
	Settings->bScreenSpaceUIAffectByGamePause = true;
	Settings->bWorldSpaceUIAffectByGamePause = true;
	World->SetPaused(true);
	// The press is run directly, as if the key had arrived during the pause; the control must
	// neither select it nor stop listening.
	PressK.Execute(VessaInputKeySelectorTestsInternal::KeyK);
	EXPECT_TRUE(Selector->GetIsListening());
	Settings->bScreenSpaceUIAffectByGamePause = bScreen;
	Settings->bWorldSpaceUIAffectByGamePause = bWorld;
	World->SetPaused(false);

	// A weak pointer can be asked after the actor is gone and does not keep it alive.
	const TWeakObjectPtr<AActor> WeakAgent = Agent;
	PressK.Execute(VessaInputKeySelectorTestsInternal::KeyK);
	EXPECT_FALSE(Selector->GetIsListening());
	EXPECT_EQ(Selector->GetSelectedKey(), VessaInputKeySelectorTestsInternal::KeyK);
	// Listening ended, so the capture actor went with it.
	EXPECT_EQ(Selector->GetInputAgent(), nullptr);
	// The actor may already be collected or may still be waiting for its destruction to finish;
	// both count as gone.
	EXPECT_TRUE(!WeakAgent.IsValid() || WeakAgent->IsActorBeingDestroyed());
}
