/*
 * Drives a dialog control in a test world and checks the widgets it builds and the native events
 * it broadcasts. The fixture makes dialogs under the root or a given host and fires button clicks
 * directly on their behaviours. Record supplies button data for the tables of cases, and
 * FDialogLog turns broadcasts into strings whose order can be compared. Tests attach the log
 * before acting, because nothing broadcast earlier is recovered.
 */
#include "Controls/VessaDialog.h"

#include "Components/UIButton.h"
#include "Core/VessaControlNames.h"
#include "Core/VessaControlUtilities.h"
#include "Event/VessaPointerEventData.h"
#include "UIEventBlocker.h"
#include "UIEventTrigger.h"
#include "Visuals/VessaText.h"
#include "VessaControlsTestWorld.h"
#include "VessaUIModalSubsystem.h"

namespace VessaDialogTestsInternal
{
// A null Result becomes NAME_None, which stands for a button without a result. The label defaults
// to "L" for cases that look at results or button kinds alone.
FVessaDialogButton Record(const TCHAR* Result, bool bPrimary, const TCHAR* Label = TEXT("L"))
{
	FVessaDialogButton Button;
	Button.Result = Result ? FName(Result) : NAME_None;
	Button.bIsPrimary = bPrimary;
	Button.Label = FText::FromString(Label);
	return Button;
}

// Every close and click the dialog reports, native and script twins alike, in order.
struct FDialogLog
{
	// Entries read like "clicked:Confirm" or "closed:Cancel"; a NAME_None result is written as
	// "None".
	TArray<FString> Lines;

	// Both lambdas hold this log by raw pointer. After the call the log must stay at its address
	// and outlive any further broadcast of the dialog, so don't copy it and drop the original.
	void Watch(UVessaDialog* Dialog)
	{
		Dialog->OnButtonClickedNative.AddLambda([this](FName Result) { Lines.Add(TEXT("clicked:") + Result.ToString()); });
		Dialog->OnDialogClosedNative.AddLambda([this](FName Result) { Lines.Add(TEXT("closed:") + Result.ToString()); });
	}
};
}

class FVessaDialogTest : public FControlsWorld
{
protected:
	// Without a parent the dialog goes under Root. StartTree runs after the dialog is in place,
	// again for a second dialog in the same test. The cast is unchecked but keeps null as null, so
	// callers assert on the result before using it.
	UVessaDialog* MakeDialog(UVessaWidget* Parent = nullptr)
	{
		UVessaDialog* Dialog = static_cast<UVessaDialog*>(UVessaUserWidget::CreateWidgetInstance(World, UVessaDialog::StaticClass(), Parent ? Parent : Root));
		StartTree();
		return Dialog;
	}

	// Broadcasts the behaviour's click delegate itself, so no pointer event or hit test takes part
	// and even an inactive dialog can be clicked. Index goes straight into the array and must name
	// an existing button.
	static void Click(UVessaDialog* Dialog, int32 Index)
	{
		Dialog->GetButtonWidgets()[Index]->GetButtonBehaviour()->OnClickNative.Broadcast();
	}
};

TEST_F(FVessaDialogTest, DefaultsBuildTwoButtonsWhoseLabelsAndResultsDiffer)
{
	UVessaDialog* Dialog = MakeDialog();
	ASSERT_NE(Dialog, nullptr);
	EXPECT_TRUE(Dialog->GetUnboundRequiredParts().IsEmpty());
	ASSERT_EQ(Dialog->GetButtonWidgets().Num(), 2);
	// Display names follow the buttons' results, not their labels: the second widget is named
	// "Confirm" while its text is "OK".
	EXPECT_EQ(Dialog->GetButtonWidgets()[0]->GetDisplayName(), TEXT("Cancel"));
	EXPECT_EQ(Dialog->GetButtonWidgets()[1]->GetDisplayName(), TEXT("Confirm"));
	EXPECT_EQ(Dialog->Buttons[1].Label.ToString(), TEXT("OK"));
	// The default button is the primary one, and it took the primary button style.
	EXPECT_EQ(Dialog->GetDefaultButton(), Dialog->GetButtonWidgets()[1].Get());
	EXPECT_EQ(Dialog->ResolveCancelResult(), FName(TEXT("Cancel")));
	// Every button's label sits in its content slot and shows the record's label.
	UVessaWidget* Content = Dialog->GetButtonWidgets()[1]->GetContentNode();
	ASSERT_NE(Content, nullptr);
	// GetChildByIndex(0) is dereferenced next, so an empty slot has to stop the test here.
	ASSERT_GT(Content->GetChildrenCount(), 0);
	UVessaText* Label = Cast<UVessaText>(Content->GetChildByIndex(0)->GetVisual());
	ASSERT_NE(Label, nullptr);
	EXPECT_EQ(Label->GetText().ToString(), TEXT("OK"));
	// An empty title hides its part; an empty message hides its part.
	EXPECT_FALSE(Dialog->GetTitleNode()->GetWidgetActive());
	EXPECT_FALSE(Dialog->GetMessageNode()->GetWidgetActive());
	// The parts are checked right after the setters, with no frame between: a text change must
	// show its part at once.
	Dialog->SetTitle(FText::FromString(TEXT("Leave?")));
	Dialog->SetMessage(FText::FromString(TEXT("Unsaved decks are lost.")));
	EXPECT_TRUE(Dialog->GetTitleNode()->GetWidgetActive());
	EXPECT_TRUE(Dialog->GetMessageNode()->GetWidgetActive());
}

TEST_F(FVessaDialogTest, CancelResultAndDefaultButtonFollowTheRecords)
{
	using VessaDialogTestsInternal::Record;
	UVessaDialog* Dialog = MakeDialog();
	ASSERT_NE(Dialog, nullptr);
	struct FCase
	{
		const TCHAR* Name;
		TArray<FVessaDialogButton> Buttons;
		// NAME_None leaves the cancel result to be worked out from the button records.
		FName CancelResult;
		FName ExpectedCancel;
		// Index into the button widgets, or -1 where no default button is expected.
		int32 ExpectedDefault;
	};
	// Cancel takes the stated result, else the first non-primary button that has one, else the
	// last button's, else "Cancel". So P followed by a button without a result gives "Cancel", not
	// "P". The default button is the first primary one, else the last: two primaries give index 0,
	// two secondaries give 1.
	const FCase Cases[] = {
		{TEXT("no buttons"), {}, NAME_None, FName(TEXT("Cancel")), -1},
		{TEXT("stated cancel"), {Record(TEXT("No"), false), Record(TEXT("Yes"), true)}, FName(TEXT("Back")), FName(TEXT("Back")), 1},
		{TEXT("only primaries"), {Record(TEXT("A"), true), Record(TEXT("B"), true)}, NAME_None, FName(TEXT("B")), 0},
		{TEXT("no primary"), {Record(TEXT("A"), false), Record(TEXT("B"), false)}, NAME_None, FName(TEXT("A")), 1},
		{TEXT("secondary without result"), {Record(nullptr, false), Record(TEXT("Go"), true)}, NAME_None, FName(TEXT("Go")), 1},
		{TEXT("last without result"), {Record(TEXT("P"), true), Record(nullptr, true)}, NAME_None, FName(TEXT("Cancel")), 0},
	};
	// One dialog serves all rows, so each row sets both inputs and NAME_None clears the "Back" of
	// an earlier row. The check after the loop needs the last row to leave a button without a
	// result at index 1.
	for (const FCase& Case : Cases)
	{
		Dialog->SetCancelResult(Case.CancelResult);
		Dialog->SetButtons(Case.Buttons);
		EXPECT_EQ(Dialog->ResolveCancelResult(), Case.ExpectedCancel) << TCHAR_TO_UTF8(Case.Name);
		// The array is indexed just for non-negative values; with no buttons there is nothing to
		// index.
		UVessaButton* Expected = Case.ExpectedDefault >= 0 ? Dialog->GetButtonWidgets()[Case.ExpectedDefault].Get() : nullptr;
		EXPECT_EQ(Dialog->GetDefaultButton(), Expected) << TCHAR_TO_UTF8(Case.Name);
	}
	// A button without a result is named for what it is.
	EXPECT_EQ(Dialog->GetButtonWidgets()[1]->GetDisplayName(), TEXT("DialogButton"));
}

TEST_F(FVessaDialogTest, SetButtonsKeepsMatchingWidgetsAndRebuildsOnAnyDifference)
{
	using VessaDialogTestsInternal::Record;
	UVessaDialog* Dialog = MakeDialog();
	ASSERT_NE(Dialog, nullptr);
	// A copy of the array, so the old pointers are still there to compare after the dialog has
	// replaced its own.
	const TArray<TObjectPtr<UVessaButton>> Before = Dialog->GetButtonWidgets();
	// Results compare without ASCII case: the widgets stay, the labels change.
	Dialog->SetButtons({Record(TEXT("cancel"), false, TEXT("Stay")), Record(TEXT("CONFIRM"), true, TEXT("Leave"))});
	ASSERT_EQ(Dialog->GetButtonWidgets().Num(), 2);
	EXPECT_EQ(Dialog->GetButtonWidgets()[0].Get(), Before[0].Get());
	EXPECT_EQ(Dialog->GetButtonWidgets()[1].Get(), Before[1].Get());
	UVessaText* Label = Cast<UVessaText>(Dialog->GetButtonWidgets()[0]->GetContentNode()->GetChildByIndex(0)->GetVisual());
	ASSERT_NE(Label, nullptr);
	EXPECT_EQ(Label->GetText().ToString(), TEXT("Stay"));

	Dialog->SetButtons({Record(TEXT("Cancel"), false), Record(TEXT("Retry"), true)});
	ASSERT_EQ(Dialog->GetButtonWidgets().Num(), 2);
	// Just the second result changed, from Confirm to Retry, yet the first widget is new too: one
	// difference rebuilds the whole row.
	EXPECT_NE(Dialog->GetButtonWidgets()[0].Get(), Before[0].Get());
	EXPECT_EQ(Dialog->GetButtonWidgets()[1]->GetDisplayName(), TEXT("Retry"));
	// Two children and not four: the replaced buttons have left the row.
	EXPECT_EQ(Dialog->GetButtonRowNode()->GetChildrenCount(), 2);

	// The row is as tall as the taller button style and inactive without buttons.
	FVessaDialogStyle Style;
	// The heights differ so that the expected row height, max(30, 44) = 44, shows which style won.
	Style.Button.Height = 30.0f;
	Style.PrimaryButton.Height = 44.0f;
	Dialog->SetStyleSource(EVessaUIStyleSource::Inline);
	Dialog->SetStyle(Style);
	EXPECT_FLOAT_EQ(Dialog->GetButtonRowNode()->GetHeight(), 44.0f);
	EXPECT_TRUE(Dialog->GetButtonRowNode()->GetWidgetActive());
	Dialog->SetButtons({});
	EXPECT_EQ(Dialog->GetButtonRowNode()->GetChildrenCount(), 0);
	EXPECT_FALSE(Dialog->GetButtonRowNode()->GetWidgetActive());
}

TEST_F(FVessaDialogTest, EveryWayOutClosesOnceWithItsResult)
{
	using VessaDialogTestsInternal::Record;
	struct FCase
	{
		const TCHAR* Name;
		TFunction<void(UVessaDialog*)> Act;
		// Expected log lines in broadcast order, unless bAnyOrder is set.
		TArray<FString> Expected;
		// Set where two handlers of one event both write: their relative order is not the point.
		bool bAnyOrder = false;
	};
	const FCase Cases[] = {
		{TEXT("click"), [](UVessaDialog* D) { Click(D, 1); }, {TEXT("clicked:Confirm"), TEXT("closed:Confirm")}},
		{TEXT("cancel"), [](UVessaDialog* D) { D->RequestCancel(); }, {TEXT("closed:Cancel")}},
		{TEXT("submit default"), [](UVessaDialog* D) { D->SubmitDefaultButton(); }, {TEXT("clicked:Confirm"), TEXT("closed:Confirm")}},
		{TEXT("back"), [](UVessaDialog* D) { D->GetBackScope()->HandleBackAction(); }, {TEXT("closed:Cancel")}},
		{TEXT("no result"),
			[](UVessaDialog* D) {
				// A missing result doesn't keep the dialog open: the click closes it and NAME_None
				// is reported in both events.
				D->SetButtons({Record(nullptr, true)});
				Click(D, 0);
			},
			{TEXT("clicked:None"), TEXT("closed:None")}},
		// A close inside the close handlers is ignored.
		{TEXT("close in close"),
			[](UVessaDialog* D) {
				// A second close getting through would add "closed:Again" to the log.
				D->OnDialogClosedNative.AddLambda([D](FName) { D->Close(FName(TEXT("Again"))); });
				D->Close(FName(TEXT("First")));
			},
			{TEXT("closed:First")}},
		// A click handler that closes itself: the close after the click is skipped.
		{TEXT("close in click"),
			[](UVessaDialog* D) {
				// Button 0 would close with "Cancel". The handler closes with "Mine" first, so a
				// "closed:Cancel" line would mean that the dialog closed twice.
				D->OnButtonClickedNative.AddLambda([D](FName) { D->Close(FName(TEXT("Mine"))); });
				Click(D, 0);
			},
			{TEXT("clicked:Cancel"), TEXT("closed:Mine")}, true},
	};
	for (const FCase& Case : Cases)
	{
		// Closing leaves a dialog inactive, so each case starts with a new one.
		UVessaDialog* Dialog = MakeDialog();
		ASSERT_NE(Dialog, nullptr);
		ASSERT_NE(Dialog->GetBackScope(), nullptr);
		VessaDialogTestsInternal::FDialogLog Log;
		Log.Watch(Dialog);
		Case.Act(Dialog);
		TArray<FString> Lines = Log.Lines;
		TArray<FString> Expected = Case.Expected;
		if (Case.bAnyOrder)
		{
			// Sorting both sides drops the order but still catches missing, extra or repeated
			// lines.
			Lines.Sort();
			Expected.Sort();
		}
		EXPECT_EQ(std::string(TCHAR_TO_UTF8(*FString::Join(Lines, TEXT(" ")))), std::string(TCHAR_TO_UTF8(*FString::Join(Expected, TEXT(" ")))))
			<< TCHAR_TO_UTF8(Case.Name);
		EXPECT_FALSE(Dialog->GetWidgetActive()) << TCHAR_TO_UTF8(Case.Name);
		// Closed and inactive: nothing more is broadcast.
		Log.Lines.Reset();
		Dialog->Close(FName(TEXT("Late")));
		// Index 0 exists in all cases, including the one that leaves a single button. The click
		// skips input handling, so the silence has to come from the dialog itself.
		Click(Dialog, 0);
		EXPECT_TRUE(Log.Lines.IsEmpty()) << TCHAR_TO_UTF8(Case.Name);
		// Destroyed while Log is still alive, since the dialog's delegates point into it.
		Dialog->DestroyWidget();
	}
}

TEST_F(FVessaDialogTest, BackAndDimmerCancelOnlyWhileTheirFlagsAreSet)
{
	UVessaDialog* Dialog = MakeDialog();
	ASSERT_NE(Dialog, nullptr);
	VessaDialogTestsInternal::FDialogLog Log;
	Log.Watch(Dialog);
	UVessaDialogScope* Scope = Dialog->GetBackScope();
	ASSERT_NE(Scope, nullptr);
	// The dialog answers Back itself, so the scope's own closing is off.
	EXPECT_FALSE(Scope->GetCloseOnBack());
	EXPECT_TRUE(Scope->GetConfineNavigation());
	// Focus aims at the behaviour of the default button, here the primary one.
	EXPECT_EQ(Scope->GetDesiredFocusTarget(), Dialog->GetDefaultButton()->GetButtonBehaviour());

	// Clearing the flag unlinks the scope from its dialog; Back is then reported as not handled
	// and nothing closes.
	Dialog->SetCloseOnBack(false);
	EXPECT_EQ(Scope->OwnerDialog.Get(), nullptr);
	EXPECT_FALSE(Scope->HandleBackAction());
	EXPECT_TRUE(Log.Lines.IsEmpty());

	// No dimmer trigger until dimmer clicks are asked for.
	EXPECT_EQ(VessaControls::FindEventTriggerComponent(Dialog->GetDimmerNode()), nullptr);
	Dialog->SetCloseOnDimmerClick(true);
	UUIEventTrigger* Trigger = VessaControls::FindEventTriggerComponent(Dialog->GetDimmerNode());
	ASSERT_NE(Trigger, nullptr);
	// Switched off behind the dialog's back, the handler still checks the flag.
	Dialog->bCloseOnDimmerClick = false;
	Trigger->NativeOnPointerClick.Broadcast(NewObject<UVessaPointerEventData>(World));
	EXPECT_TRUE(Log.Lines.IsEmpty());
	// The same trigger now cancels, so the flag is read at click time and not when the trigger was
	// made.
	Dialog->bCloseOnDimmerClick = true;
	Trigger->NativeOnPointerClick.Broadcast(NewObject<UVessaPointerEventData>(World));
	EXPECT_EQ(Log.Lines, TArray<FString>({TEXT("closed:Cancel")}));
}

TEST_F(FVessaDialogTest, InsideAModalHostTheHostOwnsDimmingAndBack)
{
	UVessaWidget* Host = NewObject<UVessaWidget>(World);
	Root->AddChild(Host);
	// The blocker on an ancestor is what tells the dialog that a host already dims and handles
	// Back.
	Host->AddComponent<UUIEventBlocker>();
	UVessaDialog* Dialog = MakeDialog(Host);
	ASSERT_NE(Dialog, nullptr);
	EXPECT_FALSE(Dialog->GetDimmerNode()->GetWidgetActive());
	EXPECT_EQ(Dialog->GetBackScope(), nullptr);
	// The scope component is absent, not merely unlinked, so the dialog puts no second Back
	// handler under the host.
	EXPECT_EQ(Dialog->GetContentRoot()->GetComponent<UVessaDialogScope>(), nullptr);
	// Without a blocker above it the same dialog dims and takes Back.
	UVessaDialog* Free = MakeDialog();
	ASSERT_NE(Free, nullptr);
	EXPECT_TRUE(Free->GetDimmerNode()->GetWidgetActive());
	EXPECT_NE(Free->GetBackScope(), nullptr);
	// Without its dimmer the dialog keeps its scope, and so its Back handling, but no longer
	// confines navigation.
	Free->SetShowDimmer(false);
	EXPECT_FALSE(Free->GetDimmerNode()->GetWidgetActive());
	EXPECT_FALSE(Free->GetBackScope()->GetConfineNavigation());
}

TEST_F(FVessaDialogTest, BodyContentHidesTheMessage)
{
	UVessaDialog* Dialog = MakeDialog();
	ASSERT_NE(Dialog, nullptr);
	Dialog->SetMessage(FText::FromString(TEXT("Pick a deck")));
	EXPECT_TRUE(Dialog->GetMessageNode()->GetWidgetActive());
	EXPECT_FALSE(Dialog->GetBodyNode()->GetWidgetActive());
	// Content placed into the live slot shows at the next restyle.
	UVessaWidget* Slot = Dialog->FindSlotWidget(VessaControlNames::DialogBodySlot);
	ASSERT_NE(Slot, nullptr);
	UVessaWidget* Body = NewObject<UVessaWidget>(World);
	Slot->AddChild(Body);
	ASSERT_EQ(Body->GetParent(), Slot);
	// The same text again, set just to cause a restyle: that is when the filled slot is noticed
	// and the body takes the message's place.
	Dialog->SetMessage(FText::FromString(TEXT("Pick a deck")));
	EXPECT_FALSE(Dialog->GetMessageNode()->GetWidgetActive());
	EXPECT_TRUE(Dialog->GetBodyNode()->GetWidgetActive());
}
