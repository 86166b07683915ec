/*
 * Calls a UUIButton's pointer handlers by hand and checks which notices come out, in which order
 * and how often. For hover, unhover, press, release, click and double click the fixture hangs up a
 * native and a BP listener, and both append a line to the shared Events list. Take() hands over
 * the lines gathered since its last call, so a test drains it before the step it wants to measure.
 */
#include "Components/UIButton.h"

#include "Engine/LocalPlayer.h"
#include "Event/VessaPointerEventData.h"
#include "GameFramework/ForceFeedbackEffect.h"
#include "GameFramework/PlayerController.h"
#include "VessaSelectableStyle.h"
#include "VessaInteractionTestTypes.h"

#include <gtest/gtest.h>

namespace
{
class FUIButtonTest : public FInteractionWorld
{
protected:
	void SetUp() override
	{
		FInteractionWorld::SetUp();
		Button = AddWidgetWith<UUIButton>(TEXT("Button"));
		StartTree();
		// Listeners go on after StartTree, so nothing raised while the tree starts is recorded.
		// Each pair writes different lines, which lets the expectations tell the native listener
		// from the BP one.
		Button->OnHoveredNative.AddLambda([this] { Events.Add(TEXT("hovered")); });
		Listen(Button->OnHoveredBP, TEXT("hoveredBP"));
		Button->OnUnhoveredNative.AddLambda([this] { Events.Add(TEXT("unhovered")); });
		Listen(Button->OnUnhoveredBP, TEXT("unhoveredBP"));
		Button->OnPressedNative.AddLambda([this] { Events.Add(TEXT("pressed")); });
		Listen(Button->OnPressedBP, TEXT("pressedBP"));
		Button->OnReleasedNative.AddLambda([this] { Events.Add(TEXT("released")); });
		Listen(Button->OnReleasedBP, TEXT("releasedBP"));
		Button->OnClickNative.AddLambda([this] { Events.Add(TEXT("click")); });
		Listen(Button->OnClickBP, TEXT("clickBP"));
		Button->OnDoubleClickNative.AddLambda([this] { Events.Add(TEXT("double")); });
		// Kept because the double-click test gives this listener a Hook that destroys the widget
		// in the middle of the broadcast.
		DoubleBP = Listen(Button->OnDoubleClickBP, TEXT("doubleBP"));
	}

	// Sends all three events whatever the click method is. The button decides which of them raises
	// the click, so the same calls give the click before the release for MouseDown and after it
	// for the other methods.
	void Click(UVessaPointerEventData* Data)
	{
		Button->OnPointerDown_Implementation(Data);
		Button->OnPointerUp_Implementation(Data);
		Button->OnPointerClick_Implementation(Data);
	}

	UUIButton* Button = nullptr;
	UInteractionListener* DoubleBP = nullptr;
};
}

TEST_F(FUIButtonTest, TheClickComesAtTheMomentItsMethodNamesAndNativeListenersHearFirst)
{
	struct FCase
	{
		EVessaUIClickMethod Method;
		TArray<FString> Expected;
	};
	const FCase Cases[] = {
		{EVessaUIClickMethod::DownAndUp, {TEXT("pressed"), TEXT("pressedBP"), TEXT("released"), TEXT("releasedBP"), TEXT("click"), TEXT("clickBP")}},
		{EVessaUIClickMethod::MouseDown, {TEXT("pressed"), TEXT("pressedBP"), TEXT("click"), TEXT("clickBP"), TEXT("released"), TEXT("releasedBP")}},
		{EVessaUIClickMethod::MouseUp, {TEXT("pressed"), TEXT("pressedBP"), TEXT("released"), TEXT("releasedBP"), TEXT("click"), TEXT("clickBP")}},
		{EVessaUIClickMethod::PreciseClick, {TEXT("pressed"), TEXT("pressedBP"), TEXT("released"), TEXT("releasedBP"), TEXT("click"), TEXT("clickBP")}},
	};
	for (const FCase& Case : Cases)
	{
		Button->SetClickMethod(Case.Method);
		UVessaPointerEventData* Mouse = Pointer();
		Button->OnPointerEnter_Implementation(Mouse);
		EXPECT_EQ(Take(), TArray<FString>({TEXT("hovered"), TEXT("hoveredBP")}));
		Click(Mouse);
		EXPECT_EQ(Take(), Case.Expected) << "method " << static_cast<int32>(Case.Method);
		Button->OnPointerExit_Implementation(Mouse);
		EXPECT_EQ(Take(), TArray<FString>({TEXT("unhovered"), TEXT("unhoveredBP")}));
	}

	// A precise click does not come after a drag; the plain one does.
	UVessaPointerEventData* Dragging = Pointer();
	// The loop's last row left the method at PreciseClick, and this check depends on that; a row
	// added after it would change what is tested here.
	Dragging->bIsDragging = true;
	Click(Dragging);
	EXPECT_EQ(Take(), TArray<FString>({TEXT("pressed"), TEXT("pressedBP"), TEXT("released"), TEXT("releasedBP")}));
	Button->SetClickMethod(EVessaUIClickMethod::DownAndUp);
	Click(Dragging);
	EXPECT_EQ(Take().Last(), TEXT("clickBP"));
}

TEST_F(FUIButtonTest, FingersMakeOnePressAndTheLastLiftReleasesAndClicksOnce)
{
	UVessaPointerEventData* First = Pointer(100);
	UVessaPointerEventData* Second = Pointer(101);
	Button->OnPointerDown_Implementation(First);
	Button->OnPointerDown_Implementation(Second);
	Button->OnPointerUp_Implementation(First);
	// Finger 101 is still down, so the lift and click of finger 100 raise nothing and the button
	// stays pressed. Only the lift of 101 releases.
	Button->OnPointerClick_Implementation(First);
	EXPECT_EQ(Take(), TArray<FString>({TEXT("pressed"), TEXT("pressedBP")}));
	EXPECT_TRUE(Button->IsButtonPressed());
	Button->OnPointerUp_Implementation(Second);
	Button->OnPointerClick_Implementation(Second);
	EXPECT_EQ(Take(), TArray<FString>({TEXT("released"), TEXT("releasedBP"), TEXT("click"), TEXT("clickBP")}));
	EXPECT_FALSE(Button->IsButtonPressed());

	// A press the button ignored leaves nothing for its release to report.
	Button->SetInteractable(false);
	// The button is made interactable again before the lift, so a silent lift is due to the press
	// that was never taken and not to the button being switched off.
	Button->OnPointerDown_Implementation(First);
	Button->SetInteractable(true);
	Button->OnPointerUp_Implementation(First);
	Button->OnPointerClick_Implementation(First);
	EXPECT_EQ(Take(), TArray<FString>({TEXT("click"), TEXT("clickBP")})) << "only the click event itself clicks";
}

TEST_F(FUIButtonTest, AMouseButtonOutsideTheMaskBubblesAndRaisesNothing)
{
	// The mask holds one bit per button, at the position of its enum value. Only the bit for Left
	// is set, so each event from Right must be passed on, with true as the answer.
	Button->SetAcceptedMouseButtons(1 << static_cast<int32>(EVessaUIMouseButtonType::Left));
	UVessaPointerEventData* Right = Pointer();
	Right->MouseButtonType = EVessaUIMouseButtonType::Right;
	EXPECT_TRUE(Button->OnPointerDown_Implementation(Right));
	EXPECT_TRUE(Button->OnPointerClick_Implementation(Right));
	EXPECT_TRUE(Button->OnPointerDoubleClick_Implementation(Right));
	EXPECT_TRUE(Button->OnPointerUp_Implementation(Right));
	EXPECT_TRUE(Take().IsEmpty());
	EXPECT_FALSE(Button->IsButtonPressed());
}

TEST_F(FUIButtonTest, ADoubleClickIsAClickThenTheDoubleClickThenTheSecondPress)
{
	UVessaPointerEventData* Mouse = Pointer();
	Click(Mouse);
	// The double click takes the place of the second down: the handler raises the double click and
	// then presses by itself, so only up and click follow here.
	EXPECT_FALSE(Button->OnPointerDoubleClick_Implementation(Mouse));
	Button->OnPointerUp_Implementation(Mouse);
	Button->OnPointerClick_Implementation(Mouse);
	EXPECT_EQ(Take(), TArray<FString>({TEXT("pressed"), TEXT("pressedBP"), TEXT("released"), TEXT("releasedBP"), TEXT("click"), TEXT("clickBP"),
						  TEXT("double"), TEXT("doubleBP"), TEXT("pressed"), TEXT("pressedBP"), TEXT("released"), TEXT("releasedBP"),
						  TEXT("click"), TEXT("clickBP")}));

	// A listener that destroys the button stops the second press.
	Button->AllowEventBubbleUp = true;
	// The hook runs from inside the button's own broadcast. After it no pressed line may follow,
	// and the handler still answers true.
	UVessaWidget* Widget = Button->GetWidget();
	DoubleBP->Hook = [Widget] { Widget->DestroyWidget(); };
	EXPECT_TRUE(Button->OnPointerDoubleClick_Implementation(Pointer()));
	EXPECT_EQ(Take(), TArray<FString>({TEXT("double"), TEXT("doubleBP")}));
}

TEST_F(FUIButtonTest, NestedClicksSeeTheirOwnEventDataAndTheOldValueComesBack)
{
	UVessaPointerEventData* Outer = Pointer(1);
	UVessaPointerEventData* Inner = Pointer(2);
	int32 Depth = 0;
	// Added last, this listener hears the click first.
	Button->OnClickNative.AddLambda([this, &Depth, Outer, Inner] {
		Events.Add(Button->GetCurrentClickEventData() == Outer ? TEXT("outer") : Button->GetCurrentClickEventData() == Inner ? TEXT("inner") : TEXT("other"));
		if (Depth++ == 0)
		{
			Button->OnPointerClick_Implementation(Inner);
			Events.Add(Button->GetCurrentClickEventData() == Outer ? TEXT("outer again") : TEXT("lost"));
		}
	});
	Button->OnPointerClick_Implementation(Outer);
	// The outer click reaches the added listener, which runs the whole inner click (inner, click,
	// clickBP) before it reads the outer data again; only then do the outer click's remaining
	// listeners run. Depth is 1 by the inner call, so the nesting stops there.
	EXPECT_EQ(Take(), TArray<FString>({TEXT("outer"), TEXT("inner"), TEXT("click"), TEXT("clickBP"), TEXT("outer again"), TEXT("click"), TEXT("clickBP")}));
	EXPECT_EQ(Button->GetCurrentClickEventData(), nullptr);
}

// The click's rumble goes to the user who clicked: with two local players, the second one's click
// plays on the second controller and leaves the first, the button's owner, alone.
TEST_F(FUIButtonTest, TheClickRumblesThePadOfTheUserWhoClicked)
{
	APlayerController* Controllers[2] = {};
	for (int32 Index = 0; Index < 2; ++Index)
	{
		FString Error;
		ULocalPlayer* Player = GameInstance->CreateLocalPlayer(Index, Error, false);
		ASSERT_NE(Player, nullptr) << TCHAR_TO_UTF8(*Error);
		Controllers[Index] = World->SpawnActor<APlayerController>();
		Player->PlayerController = Controllers[Index];
		Controllers[Index]->SetPlayer(Player);
	}
	UVessaSelectableStyle* Style = NewObject<UVessaSelectableStyle>(World);
	Style->ClickedForceFeedback = NewObject<UForceFeedbackEffect>(World);
	Button->SetStyle(Style);
	struct FCase
	{
		int32 User;
		int32 OnFirst;
		int32 OnSecond;
	};
	// The counts add up over the rows. User 1 clicks first, giving 0 and 1; user 0 then brings the
	// first pad to 1 while the second stays at 1.
	for (const FCase& Case : {FCase{1, 0, 1}, FCase{0, 1, 1}})
	{
		UVessaPointerEventData* Data = Pointer(0);
		Data->UserIndex = Case.User;
		Click(Data);
		EXPECT_EQ(Controllers[0]->GetForceFeedbackPlayCount(), Case.OnFirst) << "user " << Case.User;
		EXPECT_EQ(Controllers[1]->GetForceFeedbackPlayCount(), Case.OnSecond) << "user " << Case.User;
	}
}
