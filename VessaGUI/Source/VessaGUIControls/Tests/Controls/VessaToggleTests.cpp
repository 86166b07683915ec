/*
 * Exercises the toggle and the radio button: their three check states, the on/off flag derived
 * from them, and the events raised on each change. Record subscribes to a control's events and
 * writes them as strings into the shared Events list, which Take returns and empties, so both the
 * set and the order of events can be compared. State changes come from setters or from Click,
 * which drives the toggle component directly. The two controls differ in which events they raise
 * and in what order, and the expected lists pin that down.
 */
#include "Controls/VessaRadioButton.h"
#include "Controls/VessaToggle.h"

#include "Core/VessaWidgetTypeRegistry.h"
#include "Event/VessaPointerEventData.h"
#include "Interaction/VessaInteractionTestTypes.h"
#include "Visuals/VessaText.h"

// A script listener for the check-state events, which carry the state rather than a number.
class UVessaToggleTestsStateListener : public UObject
{
	UCLASS_BODY(UVessaToggleTestsStateListener, UObject, VessaGUIControlsTests)

public:
	// Bound by name through BindUFunction in Record, so this name and the string there have to
	// stay the same.
	UFUNCTION(OnState, FUNC_None, "State")
	void OnState(EVessaCheckState State);

	// Points at the fixture's list and is not owned. It has to be set before the first event,
	// because OnState writes through it without a check.
	TArray<FString>* Events = nullptr;
	FString Tag;
};

namespace
{
// Walks the widget registry for the type name and asks the entry's factory for the class, skipping
// entries without a factory. An unknown name gives null. Tests that use it therefore cover the
// class the registry offers, not one they name themselves.
UClass* VessaToggleTests_ClassOf(const TCHAR* TypeName)
{
	for (const FVessaWidgetTypeEntry& Entry : FVessaWidgetTypeRegistry::GetEntries())
	{
		if (Entry.TypeName == FName(TypeName) && Entry.Factory)
		{
			return Entry.Factory();
		}
	}
	return nullptr;
}

// The default branch covers Unchecked and any value outside the enum, so a name always comes back.
const TCHAR* VessaToggleTests_StateName(EVessaCheckState State)
{
	switch (State)
	{
	case EVessaCheckState::Checked: return TEXT("Checked");
	case EVessaCheckState::Undetermined: return TEXT("Undetermined");
	default: return TEXT("Unchecked");
	}
}
}

void UVessaToggleTestsStateListener::OnState(EVessaCheckState State)
{
	// With the tag "a.state" and a checked radio button this adds "a.state:Checked".
	Events->Add(Tag + TEXT(":") + VessaToggleTests_StateName(State));
}

namespace
{
class FVessaToggleControlTest : public FInteractionWorld
{
protected:
	// Writes every event of the control into Events: "state:X", "toggleNative:b", "toggle:b",
	// "value:b".
	template <typename TControl>
	void Record(TControl* Control, const TCHAR* Prefix)
	{
		// The lambdas run long after Record has returned, so they capture this string by value
		// instead of the caller's pointer.
		const FString P(Prefix);
		Control->OnCheckStateChangedNative.AddLambda([this, P](EVessaCheckState State) { Events.Add(P + TEXT("stateNative:") + VessaToggleTests_StateName(State)); });
		UVessaToggleTestsStateListener* Listener = NewObject<UVessaToggleTestsStateListener>(World);
		Listener->Events = &Events;
		Listener->Tag = P + TEXT("state");
		FScriptDelegate Bound;
		Bound.BindUFunction(Listener, FName(TEXT("OnState")));
		Control->OnCheckStateChanged.Add(Bound);
		Control->OnToggleChangedNative.AddLambda([this, P](bool bOn) { Events.Add(P + TEXT("toggleNative:") + (bOn ? TEXT("true") : TEXT("false"))); });
		Listen(Control->OnToggleChanged, *(P + TEXT("toggle")), TEXT("OnBool"));
		Listen(Control->OnValueChangedBP, *(P + TEXT("value")), TEXT("OnBool"));
	}

	// Sends down, up and click with one event object, straight to the component. No hit test is
	// involved, so the position of the control does not matter.
	void Click(UUIToggle* Toggle)
	{
		UVessaPointerEventData* Mouse = Pointer();
		Toggle->OnPointerDown_Implementation(Mouse);
		Toggle->OnPointerUp_Implementation(Mouse);
		Toggle->OnPointerClick_Implementation(Mouse);
	}

	FString TickText(const UVessaToggle* Toggle) const
	{
		return Cast<UVessaText>(Toggle->GetTickNode()->GetVisual())->GetText().ToString();
	}
};
}

TEST_F(FVessaToggleControlTest, ToggleEventsFollowTheCheckStateInTheirOrder)
{
	UVessaToggle* Toggle = MakeControl<UVessaToggle>(VessaToggleTests_ClassOf(TEXT("Toggle")));
	ASSERT_NE(Toggle, nullptr);
	Record(Toggle, TEXT(""));
	EXPECT_EQ(Toggle->GetCheckedState(), EVessaCheckState::Unchecked);
	EXPECT_FALSE(Toggle->GetToggleBehaviour()->GetValue());
	EXPECT_EQ(Toggle->GetToggleBehaviour()->GetOffColor().A, 0) << "the tick is hidden by its transparent off colour";
	EXPECT_FLOAT_EQ(Toggle->GetWidth(), 26.0f);

	struct FStep
	{
		EVessaCheckState Set;
		TArray<FString> Events;
	};
	// Each step starts from the state the previous one left, so the rows cannot be reordered.
	// State events come with every real change, and setting Checked twice gives none. Toggle
	// events come only when the on flag flips: Undetermined counts as off, so going from there to
	// Unchecked is silent for them. Leaving Checked for Undetermined raises the toggle events but
	// no value event.
	const FStep Steps[] = {
		{EVessaCheckState::Checked, {TEXT("stateNative:Checked"), TEXT("state:Checked"), TEXT("toggleNative:true"), TEXT("toggle:true"), TEXT("value:true")}},
		{EVessaCheckState::Checked, {}},
		{EVessaCheckState::Undetermined, {TEXT("stateNative:Undetermined"), TEXT("state:Undetermined"), TEXT("toggleNative:false"), TEXT("toggle:false")}},
		{EVessaCheckState::Unchecked, {TEXT("stateNative:Unchecked"), TEXT("state:Unchecked")}},
		{EVessaCheckState::Undetermined, {TEXT("stateNative:Undetermined"), TEXT("state:Undetermined")}},
		{EVessaCheckState::Checked, {TEXT("stateNative:Checked"), TEXT("state:Checked"), TEXT("toggleNative:true"), TEXT("toggle:true"), TEXT("value:true")}},
		{EVessaCheckState::Unchecked, {TEXT("stateNative:Unchecked"), TEXT("state:Unchecked"), TEXT("toggleNative:false"), TEXT("toggle:false"), TEXT("value:false")}},
	};
	for (const FStep& Step : Steps)
	{
		Toggle->SetCheckedState(Step.Set);
		EXPECT_EQ(Take(), Step.Events) << TCHAR_TO_UTF8(VessaToggleTests_StateName(Step.Set));
		EXPECT_EQ(Toggle->GetCheckedState(), Step.Set);
		EXPECT_EQ(Toggle->GetIsOn(), Step.Set == EVessaCheckState::Checked);
	}

	// Undetermined shows the em dash in the checked colour; a click clears it, checking nothing.
	Toggle->SetCheckedState(EVessaCheckState::Undetermined);
	// Discards the events of this change so that the click below is seen alone.
	Take();
	EXPECT_EQ(TickText(Toggle), TEXT("\u2014"));
	EXPECT_EQ(Toggle->GetToggleBehaviour()->GetOffColor(), FVessaToggleStyle().TickChecked);
	Click(Toggle->GetToggleBehaviour());
	EXPECT_EQ(Take(), TArray<FString>({TEXT("stateNative:Unchecked"), TEXT("state:Unchecked")}));
	EXPECT_EQ(Toggle->GetCheckedState(), EVessaCheckState::Unchecked);
	EXPECT_FALSE(Toggle->GetIsOn());
	EXPECT_EQ(TickText(Toggle), TEXT("\u2713"));
	Click(Toggle->GetToggleBehaviour());
	EXPECT_EQ(Take(), TArray<FString>({TEXT("stateNative:Checked"), TEXT("state:Checked"), TEXT("toggleNative:true"), TEXT("toggle:true"), TEXT("value:true")}));
}

TEST_F(FVessaToggleControlTest, ACheckedBrushShowsItsMarkInPlaceOfTheGlyphAndStoredStatesReconcile)
{
	UVessaToggle* Toggle = MakeControl<UVessaToggle>();
	FVessaToggleStyle Marked;
	Marked.CheckedBrush.Image = White;
	// Controls start on the project style sheet, so this one is switched to its inline style
	// before it is given one.
	Toggle->SetStyleSource(EVessaUIStyleSource::Inline);
	Toggle->SetStyle(Marked);
	EXPECT_FALSE(Toggle->GetMarkNode()->GetWidgetActive());
	Toggle->SetIsOn(true);
	EXPECT_TRUE(Toggle->GetMarkNode()->GetWidgetActive());
	EXPECT_FALSE(Toggle->GetTickNode()->GetWidgetActive());
	EXPECT_FLOAT_EQ(Toggle->GetMarkNode()->GetWidth(), 14.0f) << "no image size: the tick size";
	// The size is not square and the height is read, so 18 can be neither the 14 fallback nor the
	// image width of 20.
	Marked.CheckedBrush.ImageSize = FVector2D(20.0, 18.0);
	Toggle->SetStyle(Marked);
	EXPECT_FLOAT_EQ(Toggle->GetMarkNode()->GetHeight(), 18.0f);

	// An on flag stored beside Unchecked lifts the state to Checked when the style applies.
	UVessaToggle* Stored = MakeControl<UVessaToggle>();
	// Writes the fields directly, past the setters, to make a pair that SetCheckedState would not
	// leave behind: on, yet Unchecked. ApplyStyle has to settle it and bring the component along.
	Stored->CheckedState = EVessaCheckState::Unchecked;
	Stored->bIsOn = true;
	Stored->ApplyStyle();
	EXPECT_EQ(Stored->GetCheckedState(), EVessaCheckState::Checked);
	EXPECT_TRUE(Stored->GetToggleBehaviour()->GetValue());
}

TEST_F(FVessaToggleControlTest, RadioButtonsGroupWithTheirSiblingsAndCheckFromUndetermined)
{
	UVessaWidget* Group = AddWidget(TEXT("Group"));
	// The group component is put on the parent before the buttons are made under it, since they
	// look for it among their ancestors.
	Group->AddComponent(UUIToggleGroup::StaticClass());
	UClass* Class = VessaToggleTests_ClassOf(TEXT("RadioButton"));
	ASSERT_NE(Class, nullptr);
	UVessaRadioButton* A = static_cast<UVessaRadioButton*>(UVessaUserWidget::CreateWidgetInstance(World, Class, Group));
	UVessaRadioButton* B = static_cast<UVessaRadioButton*>(UVessaUserWidget::CreateWidgetInstance(World, Class, Group));
	StartTree();
	Frame();
	ASSERT_NE(A->GetToggleGroup(), nullptr) << "found among the ancestors";
	EXPECT_EQ(A->GetToggleGroup(), B->GetToggleGroup());
	Record(A, TEXT("a."));
	Record(B, TEXT("b."));

	A->SetIsOn(true);
	// Drops the events of checking A, so that what follows shows just the effect of checking B.
	Take();
	B->SetIsOn(true);
	const TArray<FString> Seen = Take();
	// Checking B also unchecks A, so events of both are mixed in the list. The checks ask for
	// presence and leave the order between the two buttons open.
	EXPECT_TRUE(Seen.Contains(TEXT("a.state:Unchecked")));
	EXPECT_TRUE(Seen.Contains(TEXT("a.toggle:false")));
	EXPECT_FALSE(Seen.Contains(TEXT("b.toggleNative:true"))) << "the radio's handler has no native on/off twin";
	EXPECT_TRUE(Seen.Contains(TEXT("b.value:true")));
	EXPECT_FALSE(A->IsChecked());

	// Undetermined from Checked also raises the value event; a click then checks it.
	B->SetCheckedState(EVessaCheckState::Undetermined);
	// Unlike the toggle, a radio button does raise its value event, with false, when it goes from
	// Checked to Undetermined.
	EXPECT_EQ(Take(), TArray<FString>({TEXT("b.stateNative:Undetermined"), TEXT("b.state:Undetermined"), TEXT("b.toggleNative:false"), TEXT("b.toggle:false"),
						  TEXT("b.value:false")}));
	EXPECT_EQ(B->GetToggleBehaviour()->GetOffColor(), FVessaRadioButtonStyle().DotChecked);
	Click(B->GetToggleBehaviour());
	EXPECT_EQ(B->GetCheckedState(), EVessaCheckState::Checked);
	// A click takes another path than SetCheckedState: the value event comes before the toggle
	// event, and the native on/off event is absent. The toggle goes from Undetermined to Unchecked
	// on a click, while the radio button becomes Checked.
	EXPECT_EQ(Take(), TArray<FString>({TEXT("b.stateNative:Checked"), TEXT("b.state:Checked"), TEXT("b.value:true"), TEXT("b.toggle:true")}));

	// Turning grouping on later finds the group for a button that has none.
	UVessaRadioButton* Loner = static_cast<UVessaRadioButton*>(UVessaUserWidget::CreateWidgetInstance(World, Class, Group));
	// The button sits under the same parent, so its group is removed and grouping switched off to
	// make it a loner. Switching grouping on again must repeat the search and find the group of A.
	Loner->SetToggleGroup(nullptr);
	Loner->SetAutoGroupWithSiblings(false);
	EXPECT_EQ(Loner->GetToggleGroup(), nullptr);
	Loner->SetAutoGroupWithSiblings(true);
	EXPECT_EQ(Loner->GetToggleGroup(), A->GetToggleGroup());
}
