/*
 * Checks when a text input begins and ends editing, what it submits on the way out, and which keys
 * it takes or leaves to others. Listeners write value, submit and activation events into one log,
 * so a single Take comparison checks both the events and their order; many tests call Take after
 * typing to drop the change events before the step they are about. Settings objects are shared
 * beyond a single test, so the tests that alter them save the old values and put them back at the
 * end.
 */
#include "Core/VessaGUISettings.h"
#include "Core/VessaUISettings.h"
#include "Engine/LocalPlayer.h"
#include "GameFramework/PlayerController.h"
#include "Event/VessaPointerEventData.h"
#include "UITextInputTestTypes.h"
#include "VessaUIInputSubsystem.h"
#include "VessaUIInputUser.h"

#include <gtest/gtest.h>

namespace
{
class FUITextInputActivationTest : public FTextInputWorld
{
protected:
	void SetUp() override
	{
		FTextInputWorld::SetUp();
		ListenToEvents();
		// Added after ListenToEvents, yet the tests expect it before the "submit" entry, so that
		// order is the field's own and not the order of binding.
		Input->OnSubmitNative.AddLambda([this](const FString& Value) { Events.Add(TEXT("submitNative:") + Value); });
	}
	// Sends press, release and click with the same event object, the sequence of one whole mouse
	// click.
	void Click()
	{
		UVessaPointerEventData* Mouse = Pointer();
		Input->OnPointerDown_Implementation(Mouse);
		Input->OnPointerUp_Implementation(Mouse);
		Input->OnPointerClick_Implementation(Mouse);
	}
	UVessaUIInputUser* InputUser() const
	{
		// The result is null when there is no subsystem, so a test has to check it before use.
		const UVessaUIInputSubsystem* Subsystem = UVessaUIInputSubsystem::Get(World);
		return Subsystem ? Subsystem->FindInputUser(0) : nullptr;
	}
	// Get hands out a const object. The cast lets a test switch a setting, which then holds for
	// every later user of that object until it is put back.
	UVessaGUISettings* Settings() const { return const_cast<UVessaGUISettings*>(UVessaGUISettings::Get()); }
};
}

TEST_F(FUITextInputActivationTest, AClickActivatesAndTheActivationEventComesLast)
{
	Input->SetTextWithoutNotify(TEXT("abc"));
	// This listener adds nothing to the expected list, which shows that activation raises no value
	// change.
	Input->OnValueChangedNative.AddLambda([this](const FString&) { Events.Add(TEXT("changeNative")); });
	Click();
	EXPECT_TRUE(Input->IsInputActive());
	EXPECT_EQ(Take(), TArray<FString>({TEXT("active:true")}));
	EXPECT_EQ(UUITextInput::GetActiveTextInputForPlayer(World, 0), Input);
	EXPECT_EQ(UUITextInput::GetActiveTextInput(), Input);

	// Activating again only moves the caret to the end.
	Key(TEXT("Home"));
	Input->ActivateInput(nullptr);
	EXPECT_EQ(Caret(), 3);
	EXPECT_TRUE(Take().IsEmpty());

	// Nothing was submitted in this activation, so leaving submits.
	Input->DeactivateInput(true);
	EXPECT_EQ(Take(), TArray<FString>({TEXT("submitNative:abc"), TEXT("submit:abc"), TEXT("active:false")}));
	EXPECT_EQ(UUITextInput::GetActiveTextInputForPlayer(World, 0), nullptr);
}

TEST_F(FUITextInputActivationTest, EnterSubmitsOnceAndDeactivates)
{
	Start(TEXT("ab"));
	Type(TEXT("c"));
	Take();
	Key(TEXT("Enter"));
	// Leaving a field submits by itself, but Enter has already done so, hence one pair of submit
	// events and not two.
	EXPECT_EQ(Take(), TArray<FString>({TEXT("submitNative:abc"), TEXT("submit:abc"), TEXT("active:false")}));
	EXPECT_FALSE(Input->IsInputActive());
}

TEST_F(FUITextInputActivationTest, EnterWithoutLeavingSubmitsAgainOnlyAfterAChange)
{
	Input->SetClearKeyboardFocusOnCommit(false);
	Start(TEXT("ab"));
	Take();
	Key(TEXT("Enter"));
	EXPECT_EQ(Take(), TArray<FString>({TEXT("submitNative:ab"), TEXT("submit:ab")}));
	ASSERT_TRUE(Input->IsInputActive());
	// The text was submitted by Enter and has not changed since, so leaving adds no second submit.
	Input->DeactivateInput(true);
	EXPECT_EQ(Take(), TArray<FString>({TEXT("active:false")}));

	Start(TEXT("ab"));
	Key(TEXT("Enter"));
	// A change after Enter makes the text due again, and leaving submits it.
	Type(TEXT("x"));
	Take();
	Input->DeactivateInput(true);
	EXPECT_EQ(Take(), TArray<FString>({TEXT("submitNative:abx"), TEXT("submit:abx"), TEXT("active:false")}));
}

TEST_F(FUITextInputActivationTest, CancelWithRevertRestoresAndSubmitsTheOldTextOnce)
{
	Input->SetRevertTextOnEscape(true);
	Start(TEXT("old"));
	Type(TEXT("er"));
	Take();
	Input->CancelInput();
	// The restored text is announced as a change first, then submitted, and the activation event
	// closes the list.
	EXPECT_EQ(Take(), TArray<FString>({TEXT("change:old"), TEXT("submitNative:old"), TEXT("submit:old"), TEXT("active:false")}));
	EXPECT_EQ(Input->GetText(), TEXT("old"));

	Start(TEXT("old"));
	Take();
	// Cancelling an untouched field submits nothing here, whereas DeactivateInput on an untouched
	// field does submit.
	Input->CancelInput();
	EXPECT_EQ(Take(), TArray<FString>({TEXT("active:false")})) << "nothing to submit";

	// Without revert the edit stays and deactivation submits it.
	Input->SetRevertTextOnEscape(false);
	Start(TEXT("old"));
	Type(TEXT("!"));
	Take();
	Input->StopEditingText();
	EXPECT_EQ(Take(), TArray<FString>({TEXT("submitNative:old!"), TEXT("submit:old!"), TEXT("active:false")}));
}

TEST_F(FUITextInputActivationTest, TabLeavesTheFieldAndAsksForTheNextOrPrevious)
{
	Start(TEXT("a"));
	Type(TEXT("b"));
	Take();
	EXPECT_TRUE(Input->HandleKeyWithModifierBits(EKeys::Tab, 0));
	EXPECT_EQ(Take(), TArray<FString>({TEXT("submitNative:ab"), TEXT("submit:ab"), TEXT("active:false")}));
	ASSERT_NE(InputUser(), nullptr);
	// The field does not move the focus itself: it leaves the direction as a pending request on
	// the input user.
	EXPECT_EQ(InputUser()->GetPendingNavigation(), EVessaUINavigationDirection::Next);

	Start(TEXT("a"));
	EXPECT_TRUE(Input->HandleKeyWithModifierBits(EKeys::Tab, 2));
	EXPECT_EQ(InputUser()->GetPendingNavigation(), EVessaUINavigationDirection::Prev) << "right shift";

	// Tab with alt or control is refused, so it stays available to others and the field remains
	// active.
	Start(TEXT("a"));
	EXPECT_FALSE(Input->HandleKeyWithModifierBits(EKeys::Tab, 16)) << "alt";
	EXPECT_FALSE(Input->HandleKeyWithModifierBits(EKeys::Tab, Ctrl));
	EXPECT_TRUE(Input->IsInputActive());

	// A multi-line field that types tabs keeps the key, and the host's tab character after it.
	Input->DeactivateInput(false);
	Input->SetAllowMultiLine(true);
	Input->SetTabTypesTabCharacter(true);
	Start(TEXT("a"));
	EXPECT_TRUE(Input->HandleKeyWithModifierBits(EKeys::Tab, 0));
	Type(TEXT("\t"));
	// One tab and not two: taking the key inserts nothing, and the character arrives separately.
	EXPECT_EQ(Input->GetText(), TEXT("a\t"));
	EXPECT_TRUE(Input->IsInputActive());
}

TEST_F(FUITextInputActivationTest, ConsumedKeysAreTheEditKeysLessIgnoredAndTabByItsRule)
{
	// Drops gamepad keys from the list, since the confirm keys come from the settings and would
	// make the counts below depend on them. Gamepad_Special_Right is still counted.
	auto Keyboard = [this]() {
		TArray<FKey> Keys;
		Input->GetConsumedKeys(Keys);
		TArray<FKey> Out;
		for (const FKey& Key : Keys)
		{
			if (!Key.IsGamepadKey() || Key == EKeys::Gamepad_Special_Right) Out.Add(Key);
		}
		return Out;
	};
	const TArray<FKey> All = Keyboard();
	// An exact count, so adding or removing an edit key means changing this number and the 96
	// below, which is 98 less the two ignored keys.
	EXPECT_EQ(All.Num(), 98);
	// The odd spellings are the engine's own key names. A key built from a corrected spelling
	// would not be valid, hence the second check.
	for (const TCHAR* Name : {TEXT("Asterix"), TEXT("LeftParantheses"), TEXT("RightParantheses"), TEXT("Tab"), TEXT("NumPadNine"), TEXT("F10")})
	{
		EXPECT_TRUE(All.Contains(FKey(Name))) << TCHAR_TO_UTF8(Name);
		EXPECT_TRUE(FKey(Name).IsValid()) << TCHAR_TO_UTF8(Name);
	}
	TArray<FKey> WithGamepad;
	Input->GetConsumedKeys(WithGamepad);
	for (const FKey& Key : Settings()->ConfirmKeys)
	{
		if (Key.IsValid() && Key.IsGamepadKey())
		{
			EXPECT_TRUE(WithGamepad.Contains(Key)) << TCHAR_TO_UTF8(*Key.ToString());
		}
	}

	Input->SetIgnoreKeys({FKey(TEXT("A")), EKeys::Tab});
	EXPECT_EQ(Keyboard().Num(), 96);
	// Clears the ignored keys, so that the checks on Tab below depend only on the setting and the
	// field's own rule.
	Input->SetIgnoreKeys({});

	const bool bSaved = Settings()->bTabNavigation;
	Settings()->bTabNavigation = false;
	EXPECT_FALSE(Keyboard().Contains(EKeys::Tab));
	Input->SetAllowMultiLine(true);
	Input->SetTabTypesTabCharacter(true);
	EXPECT_TRUE(Keyboard().Contains(EKeys::Tab)) << "a field that types tabs keeps the key";
	// A failed EXPECT does not leave the test, so the setting is restored in that case too.
	Settings()->bTabNavigation = bSaved;
}

TEST_F(FUITextInputActivationTest, ActivationPlacesTheCaretAndHidesThePlaceholder)
{
	UVessaWidget* Hint = AddWidget(TEXT("Hint"));
	Input->SetPlaceHolder(Hint);
	EXPECT_TRUE(Hint->GetWidgetActive()) << "inactive and empty";
	Input->SetSelectAllWhenActivateInput(true);
	Start(TEXT("hello"));
	EXPECT_FALSE(Hint->GetWidgetActive());
	EXPECT_TRUE(Input->IsAnyTextSelected());
	// Copying shows how far the selection reaches: the clipboard must hold the whole text.
	Key(TEXT("C"), Ctrl);
	EXPECT_EQ(Clipboard(), TEXT("hello"));
	Input->DeactivateInput(false);
	EXPECT_FALSE(Input->IsAnyTextSelected());

	Input->SetSelectAllWhenActivateInput(false);
	Input->SetIsCaretMovedWhenGainFocus(false);
	Input->SetTextWithoutNotify(TEXT("abc"));
	Input->ActivateInput(nullptr);
	EXPECT_EQ(Caret(), 0) << "the old caret stays";
	// The placeholder needs a field that is both empty and inactive, so it is checked only after
	// the deactivation.
	Input->SetText(TEXT(""));
	Input->DeactivateInput(false);
	EXPECT_TRUE(Hint->GetWidgetActive());
}

TEST_F(FUITextInputActivationTest, InactiveOrIgnoredKeysAreNotTaken)
{
	Input->SetTextWithoutNotify(TEXT("a"));
	EXPECT_FALSE(Input->HandleKeyWithModifierBits(FKey(TEXT("B")), 0));
	EXPECT_FALSE(Input->HandleCharacter(TEXT('b')));
	EXPECT_EQ(Input->GetText(), TEXT("a"));
	Input->SetIgnoreKeys({FKey(TEXT("B"))});
	Start(TEXT("a"));
	EXPECT_FALSE(Input->HandleKeyWithModifierBits(FKey(TEXT("B")), 0));
	// The key handler types the letter itself, so C without modifiers turns "a" into "ac", and the
	// ignored B leaves no trace.
	EXPECT_TRUE(Input->HandleKeyWithModifierBits(FKey(TEXT("C")), 0));
	EXPECT_EQ(Input->GetText(), TEXT("ac"));
}

// While the game is paused a field answers keys by the rule of what it is drawn on: a field in a
// nested canvas (which keeps its own world-space default) of a screen overlay is screen-space UI.
TEST_F(FUITextInputActivationTest, APausedGameLeavesKeysToFieldsByTheirRootCanvasKind)
{
	FString Error;
	ULocalPlayer* Player = GameInstance->CreateLocalPlayer(0, Error, false);
	ASSERT_NE(Player, nullptr) << TCHAR_TO_UTF8(*Error);
	APlayerController* Controller = World->SpawnActor<APlayerController>();
	Player->PlayerController = Controller;
	Controller->SetPlayer(Player);
	Controller->InitInputSystem();
	UVessaWidget* Panel = AddWidget(TEXT("Panel"));
	// The nested canvas is world space in both cases, so a field that looked at its nearest canvas
	// instead of the root would fail the overlay case.
	Panel->AddCanvasComponent()->SetRenderMode(EVessaRenderMode::WorldSpace);
	Field->SetParent(Panel);
	StartTree();
	Frame();
	// Makes sure that the field is really drawn by the nested canvas; otherwise the cases would
	// not test the way up to the root.
	ASSERT_EQ(Field->GetRenderCanvas(), Panel->GetCanvasComponent());

	UVessaUISettings* UISettings = GetMutableDefault<UVessaUISettings>();
	const bool bScreenBefore = UISettings->bScreenSpaceUIAffectByGamePause;
	const bool bWorldBefore = UISettings->bWorldSpaceUIAffectByGamePause;
	// The two flags are opposite, so the result shows which kind of canvas the field took itself
	// for.
	UISettings->bScreenSpaceUIAffectByGamePause = false;
	UISettings->bWorldSpaceUIAffectByGamePause = true;
	struct FCase
	{
		EVessaRenderMode RootMode;
		bool bTaken;
	};
	for (const FCase& Case : {FCase{EVessaRenderMode::ScreenSpaceOverlay, true}, FCase{EVessaRenderMode::WorldSpace, false}})
	{
		SCOPED_TRACE(testing::Message() << "root mode " << static_cast<int32>(Case.RootMode));
		Root->GetCanvasComponent()->SetRenderMode(Case.RootMode);
		Start(TEXT("ab"));
		// Paused only around the key, so that activation and the starting text are not affected by
		// it.
		World->SetPaused(true);
		EXPECT_EQ(Input->HandleKeyFromPlayerInput(FKey(TEXT("BackSpace")), Controller), Case.bTaken);
		World->SetPaused(false);
		EXPECT_EQ(Input->GetText(), Case.bTaken ? TEXT("a") : TEXT("ab"));
	}
	// The ASSERT checks all come before the flags are changed, so none of them can leave the test
	// with the shared defaults altered.
	UISettings->bScreenSpaceUIAffectByGamePause = bScreenBefore;
	UISettings->bWorldSpaceUIAffectByGamePause = bWorldBefore;
}
