/*
 * Checks toggles and their group: which toggle is selected, in what order the events arrive, and
 * how the transition colour follows the state. The fixture subscribes native and script listeners
 * to the group and to three toggles, all writing into one list, so a single comparison covers both
 * kinds of event and their order. Take empties that list, so each check sees only what happened
 * since the last one.
 */
#include "Interaction/UIToggle.h"

#include "Event/VessaPointerEventData.h"
#include "Shapes/VessaRectBlock.h"
#include "VessaInteractionTestTypes.h"

#include <gtest/gtest.h>

namespace
{
// A group on "Group" with three toggles under it, A, B and C, the first of them on.
class FUIToggleTest : public FInteractionWorld
{
protected:
	void SetUp() override
	{
		FInteractionWorld::SetUp();
		Group = AddWidgetWith<UUIToggleGroup>(TEXT("Group"));
		Group->OnValueChangedNative.AddLambda([this](int32 Index) { Events.Add(FString::Printf(TEXT("group:%d"), Index)); });
		Listen(Group->OnValueChangedBP, TEXT("groupBP"), TEXT("OnInt"));
		for (const TCHAR* Name : {TEXT("A"), TEXT("B"), TEXT("C")})
		{
			UUIToggle* Toggle = AddWidgetWith<UUIToggle>(Name, Group->GetWidget());
			// The list is empty only for the first toggle, so A alone starts on.
			Toggle->bIsOn = Toggles.IsEmpty();
			Toggle->SetAutoFindToggleGroupInParent(true);
			// The lambda outlives this loop pass, so it captures its own copy of the name.
			const FString Tag(Name);
			Toggle->OnValueChangedNative.AddLambda([this, Tag](bool bOn) { Events.Add(Tag + (bOn ? TEXT(":true") : TEXT(":false"))); });
			Listen(Toggle->OnValueChangedBP, *(Tag + TEXT("BP")), TEXT("OnBool"));
			Toggles.Add(Toggle);
		}
		StartTree();
		Frame();
		// Drops whatever was raised while starting, so each test begins with an empty list.
		Take();
	}

	// Sends the whole press, lift and click, since a toggle acts on the click and keeps track of
	// the pointers held on it.
	void Click(UUIToggle* Toggle)
	{
		UVessaPointerEventData* Mouse = Pointer();
		Toggle->OnPointerDown_Implementation(Mouse);
		Toggle->OnPointerUp_Implementation(Mouse);
		Toggle->OnPointerClick_Implementation(Mouse);
	}

	UUIToggleGroup* Group = nullptr;
	TArray<UUIToggle*> Toggles;
};
}

TEST_F(FUIToggleTest, AClickMovesTheSelectionPreviousOffThenIndexThenClickedOn)
{
	ASSERT_EQ(Group->GetSelectedItem(), Toggles[0]);
	EXPECT_EQ(Toggles[0]->GetToggleGroup(), Group) << "found on the parent at awake";
	Click(Toggles[2]);
	// Native comes before script for each event. A goes off first, the group then reports index 2,
	// and C speaks last.
	EXPECT_EQ(Take(), TArray<FString>({TEXT("A:false"), TEXT("ABP:false"), TEXT("group:2"), TEXT("groupBP:2"), TEXT("C:true"), TEXT("CBP:true")}));
	EXPECT_EQ(Group->GetSelectedItem(), Toggles[2]);
	EXPECT_FALSE(Toggles[0]->GetValue());

	// Setting without notice still moves the group and the previous toggle speaks.
	Toggles[1]->SetIsOnWithoutNotify(true);
	// B itself is missing from the list: only its own notice is held back.
	EXPECT_EQ(Take(), TArray<FString>({TEXT("C:false"), TEXT("CBP:false"), TEXT("group:1"), TEXT("groupBP:1")}));
	Toggles[1]->SetIsOn(true);
	EXPECT_TRUE(Take().IsEmpty()) << "the current value raises nothing";

	// Two fingers flip once, on the last lift.
	UVessaPointerEventData* First = Pointer(100);
	UVessaPointerEventData* Second = Pointer(101);
	Toggles[0]->OnPointerDown_Implementation(First);
	Toggles[0]->OnPointerDown_Implementation(Second);
	Toggles[0]->OnPointerUp_Implementation(First);
	Toggles[0]->OnPointerClick_Implementation(First);
	EXPECT_TRUE(Take().IsEmpty());
	Toggles[0]->OnPointerUp_Implementation(Second);
	Toggles[0]->OnPointerClick_Implementation(Second);
	EXPECT_EQ(Take().Last(), TEXT("ABP:true"));
}

TEST_F(FUIToggleTest, TheSelectedToggleGoesOffOnlyWhenTheGroupAllowsNone)
{
	Group->SetAllowNoneSelected(false);
	// A is the selected toggle, so clicking it asks for no selection, which the group refuses
	// without any event.
	Click(Toggles[0]);
	EXPECT_TRUE(Take().IsEmpty());
	EXPECT_TRUE(Toggles[0]->GetValue());

	Group->SetAllowNoneSelected(true);
	Click(Toggles[0]);
	// -1 stands for no selection. Going off by a click, the group reports before the toggle, the
	// reverse of the order for a toggle that is replaced.
	EXPECT_EQ(Take(), TArray<FString>({TEXT("group:-1"), TEXT("groupBP:-1"), TEXT("A:false"), TEXT("ABP:false")}));
	EXPECT_EQ(Group->GetSelectedItem(), nullptr);
}

TEST_F(FUIToggleTest, ClearingTheSelectionSwitchesTheToggleOffWhetherOrNotNoneIsAllowed)
{
	Group->ClearSelection();
	// With none allowed, the group reports -1 twice, before and after A's own events; with none
	// disallowed, as below, it reports once, after the toggle.
	EXPECT_EQ(Take(), TArray<FString>({TEXT("group:-1"), TEXT("groupBP:-1"), TEXT("A:false"), TEXT("ABP:false"), TEXT("group:-1"), TEXT("groupBP:-1")}));

	Toggles[1]->SetIsOn(true);
	Take();
	Group->SetAllowNoneSelected(false);
	Group->ClearSelection();
	EXPECT_EQ(Take(), TArray<FString>({TEXT("B:false"), TEXT("BBP:false"), TEXT("group:-1"), TEXT("groupBP:-1")}));
	EXPECT_FALSE(Toggles[1]->GetValue()) << "the group reports none only once the toggle is off";
	EXPECT_EQ(Group->GetSelectedItem(), nullptr);
	// Nothing is selected any more, so a second clear raises nothing.
	Group->ClearSelection();
	EXPECT_TRUE(Take().IsEmpty());
}

TEST_F(FUIToggleTest, IndicesFollowTreeOrderAndDestroyingTheSelectionIsSilent)
{
	EXPECT_EQ(Group->GetToggleIndex(Toggles[2]), 2);
	// Moving C to the front makes the order C, A, B, so the indices come from the widget tree and
	// not from the order of joining.
	Toggles[2]->GetWidget()->SetSiblingIndex(0);
	EXPECT_EQ(Group->GetToggleIndex(Toggles[2]), 0);
	EXPECT_EQ(Group->GetToggleIndex(Toggles[0]), 1);
	EXPECT_EQ(Toggles[1]->GetIndexInGroup(), 2);
	EXPECT_EQ(Group->GetToggleByIndex(0), Toggles[2]);
	EXPECT_EQ(Group->GetToggleByIndex(-1), nullptr);
	EXPECT_EQ(Group->GetToggleByIndex(3), nullptr);
	EXPECT_EQ(Group->GetToggleIndex(nullptr), -1);

	// A was selected. Its removal leaves C, B, so index 2 is empty and B drops to 1, and no
	// listener hears of it.
	Toggles[0]->GetWidget()->DestroyWidget();
	EXPECT_EQ(Group->GetSelectedItem(), nullptr);
	EXPECT_TRUE(Take().IsEmpty());
	EXPECT_EQ(Group->GetToggleByIndex(2), nullptr);
	EXPECT_EQ(Group->GetToggleIndex(Toggles[1]), 1);
}

TEST_F(FUIToggleTest, AToggleJoiningOnTakesTheSelectionAndLeavingNotifies)
{
	UUIToggleGroup* Other = AddWidgetWith<UUIToggleGroup>(TEXT("Other"));
	StartTree();
	// Only a native listener is added, so this group writes one entry per event, without a script
	// twin.
	Other->OnValueChangedNative.AddLambda([this](int32 Index) { Events.Add(FString::Printf(TEXT("other:%d"), Index)); });
	Toggles[0]->SetToggleGroup(Other);
	// A is on when it moves: the old group loses its selection, and the new one selects it at
	// index 0 without A changing value.
	EXPECT_EQ(Take(), TArray<FString>({TEXT("group:-1"), TEXT("groupBP:-1"), TEXT("other:0")}));
	Toggles[1]->SetIsOn(true);
	Take();
	// A toggle that is on and joins takes over and switches the other off.
	Toggles[1]->SetToggleGroup(Other);
	// B leaves its group first, then A is switched off in the new one, and B's index 1 is reported
	// last.
	EXPECT_EQ(Take(), TArray<FString>({TEXT("group:-1"), TEXT("groupBP:-1"), TEXT("A:false"), TEXT("ABP:false"), TEXT("other:1")}));
	EXPECT_EQ(Other->GetSelectedItem(), Toggles[1]);
	Other->DeselectToggle(Toggles[1]);
	EXPECT_EQ(Take(), TArray<FString>({TEXT("other:-1")}));
	EXPECT_TRUE(Toggles[1]->GetValue()) << "deselecting leaves the value alone";
}

TEST_F(FUIToggleTest, ColoursShowAtOnceBeforeStartOrWithoutDurationAndTweenOtherwise)
{
	UVessaWidget* Check = AddWidget(TEXT("Check"));
	UVessaRectBlock* Mark = static_cast<UVessaRectBlock*>(Check->CreateNewVisual(UVessaRectBlock::StaticClass()));
	ASSERT_NE(Mark, nullptr);
	// Without a group above it, this toggle can be switched off freely.
	UUIToggle* Toggle = AddWidgetWith<UUIToggle>(TEXT("Lone"));
	Toggle->SetToggleTransitionTarget(Mark);
	Toggle->SetIsOn(false);
	EXPECT_EQ(Mark->GetColor(), FColor(255, 255, 255, 0)) << "not started: at once";
	StartTree();
	Frame();
	Toggle->SetIsOn(true);
	EXPECT_EQ(Mark->GetColor().A, 0) << "started: the change is animated";
	Frame(0.1f);
	EXPECT_GT(Mark->GetColor().A, 0);
	EXPECT_LT(Mark->GetColor().A, 255);
	// 0.25 s have now passed since the change, enough for the tween to finish; at 0.1 s it was
	// still under way.
	Frame(0.15f);
	EXPECT_EQ(Mark->GetColor(), FColor(255, 255, 255, 255));
	Toggle->SetIsOn(false);
	Frame(0.1f);
	ASSERT_GT(Mark->GetColor().A, 0) << "half way down";
	Toggle->SetToggleDuration(0.f);
	Toggle->SetIsOn(true);
	EXPECT_EQ(Mark->GetColor(), FColor(255, 255, 255, 255)) << "no duration: at once";
	// Time is let pass so that a fade-out left running would show by overwriting the colour.
	Frame(0.2f);
	EXPECT_EQ(Mark->GetColor(), FColor(255, 255, 255, 255)) << "the running tween was killed";
	Toggle->SetIsOn(false);
	// The toggle is off and the duration is zero, so a new off colour shows at once.
	Toggle->SetOffColor(FColor(10, 20, 30, 40));
	EXPECT_EQ(Mark->GetColor(), FColor(10, 20, 30, 40));
	Toggle->SetOnColor(FColor(1, 2, 3, 4));
	EXPECT_EQ(Mark->GetColor(), FColor(10, 20, 30, 40)) << "the on colour waits for the on state";
}
