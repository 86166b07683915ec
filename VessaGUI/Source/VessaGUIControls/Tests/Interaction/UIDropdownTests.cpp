/*
 * Takes a UUIDropdown through opening, choosing, closing and destruction in a small widget tree,
 * and checks its events, caption, rows and the list's place in that tree. Show builds the rows
 * from the template, announces the list and has the popup layer lift it out of the dropdown's
 * widget. Hide announces the closing at once, but the list goes home and the hidden notice comes
 * only after the fade, which the tests wait out with eight frames. Events gathers the notices, and
 * Take() empties it between steps.
 */
#include "Interaction/UIDropdown.h"

#include "Core/VessaUIInputServices.h"
#include "Engine/LocalPlayer.h"
#include "Event/VessaBaseEventData.h"
#include "Event/VessaPointerEventData.h"
#include "GameFramework/PlayerController.h"
#include "Library/VessaUIPopupLayer.h"
#include "VessaInteractionTestTypes.h"

#include <gtest/gtest.h>

namespace
{
// A dropdown of 200 x 30 in the middle of the 800 x 600 root, for local player 0. Its list is
// "List" (200 x 110) with a "Viewport" inset 10 from the list's height and the rows' parent
// "Content" inside; the row template carries a toggle, the item component and a "Label" text.
class FUIDropdownTest : public FInteractionWorld
{
protected:
	void SetUp() override
	{
		FInteractionWorld::SetUp();
		FString Error;
		ULocalPlayer* Player = GameInstance->CreateLocalPlayer(0, Error, false);
		APlayerController* Controller = World->SpawnActor<APlayerController>();
		Player->PlayerController = Controller;
		Controller->SetPlayer(Player);

		DropdownWidget = Place(AddWidget(TEXT("Dropdown")), FVector2D(0, 0), FVector2D(200, 30));
		Caption = static_cast<UVessaText*>(AddWidget(TEXT("Caption"), DropdownWidget)->CreateNewVisual(UVessaText::StaticClass()));
		List = Place(AddWidget(TEXT("List"), DropdownWidget), FVector2D(0, 0), FVector2D(200, 110));
		Viewport = AddWidget(TEXT("Viewport"), List);
		Viewport->SetHorizontalAndVerticalAnchorMinMax(FVector2D(0, 0), FVector2D(1, 1), false, false);
		// Anchored to both ends of the list, the viewport is as tall as the list less 10: 100 for
		// a list of 110. That fixed 10 is the frame which the height checks count on.
		Viewport->SetAnchoredPositionAndSizeDelta(FVector2D(0, 0), FVector2D(0, -10));
		Content = Place(AddWidget(TEXT("Content"), Viewport), FVector2D(0, 0), FVector2D(200, 60));
		UVessaWidget* Template = Place(AddWidget(TEXT("Template"), Content), FVector2D(0, 0), FVector2D(200, 20));
		Template->CreateNewVisual(UVessaImage::StaticClass());
		UUIToggle* Toggle = Template->AddComponent<UUIToggle>();
		Toggle->SetToggleTransitionTarget(Template->GetVisual());
		Item = Template->AddComponent<UUIDropdownItemComponent>();
		Item->SetToggle(Toggle);
		Item->SetText(static_cast<UVessaText*>(AddWidget(TEXT("Label"), Template)->CreateNewVisual(UVessaText::StaticClass())));

		Dropdown = DropdownWidget->AddComponent<UUIDropdown>();
		Dropdown->SetListRoot(List);
		Dropdown->SetItemTemplate(Item);
		Dropdown->SetCaptionText(Caption);
		Dropdown->SetOptions({Option(TEXT("A")), Option(TEXT("B")), Option(TEXT("C"))});
		Dropdown->OnValueChangedNative.AddLambda([this](int32 Value) { Events.Add(FString::Printf(TEXT("native:%d"), Value)); });
		Listen(Dropdown->OnValueChangedBP, TEXT("BP"), TEXT("OnInt"));
		Dropdown->OnListVisibilityChanged.AddLambda([this](bool bShown) { Events.Add(bShown ? TEXT("shown") : TEXT("closing")); });
		Dropdown->OnListHidden.AddLambda([this] { Events.Add(TEXT("hidden")); });
		// The list needs its height of 110 before this call, as the dropdown reads its maximum
		// height from the list root when it awakes. The frame and Take() after it leave each test
		// an empty event list.
		StartTree();
		Frame();
		Take();
	}

	// Both anchors sit at the parent's centre, so Size is the widget's real size and Position its
	// offset from that centre, with y growing upwards.
	static UVessaWidget* Place(UVessaWidget* Widget, FVector2D Position, FVector2D Size)
	{
		Widget->SetHorizontalAndVerticalAnchorMinMax(FVector2D(0.5, 0.5), FVector2D(0.5, 0.5), false, false);
		Widget->SetAnchoredPositionAndSizeDelta(Position, Size);
		return Widget;
	}
	static FUIDropdownOptionData Option(const TCHAR* Text)
	{
		FUIDropdownOptionData Made;
		Made.Text = FText::FromString(Text);
		return Made;
	}
	void Frames(int32 Count)
	{
		for (int32 Index = 0; Index < Count; ++Index)
		{
			Frame();
		}
	}
	TArray<UUIDropdownItemComponent*> Rows() const { return Dropdown->GetCreatedItemArray(); }
	UVessaWidget* RowWidget(int32 Index) const { return Rows()[Index]->GetWidget(); }
	// The row's texts and toggle states as "A,b,c": upper case for the row that is on.
	FString RowStates() const
	{
		FString Out;
		for (const UUIDropdownItemComponent* Row : Rows())
		{
			const FString Label = Row->GetText()->GetText().ToString();
			// Case carries the toggle state, so option texts in these tests have to be letters; a
			// digit would read the same on or off.
			Out += (Out.IsEmpty() ? TEXT("") : TEXT(",")) + (Row->GetToggle()->GetValue() ? Label.ToUpper() : Label.ToLower());
		}
		return Out;
	}
	void ClickRow(int32 Index) { Rows()[Index]->GetToggle()->OnPointerClick_Implementation(Pointer()); }
	FString CaptionString() const { return Caption->GetText().ToString(); }

	UVessaWidget* DropdownWidget = nullptr;
	UVessaWidget* List = nullptr;
	UVessaWidget* Viewport = nullptr;
	UVessaWidget* Content = nullptr;
	UVessaText* Caption = nullptr;
	UUIDropdownItemComponent* Item = nullptr;
	UUIDropdown* Dropdown = nullptr;
};
}

TEST_F(FUIDropdownTest, ShowAndHideRunOnceAndAShowDuringTheFadeOutReopens)
{
	EXPECT_FALSE(List->GetWidgetActive()) << "the list starts closed";
	EXPECT_FLOAT_EQ(Dropdown->GetMaxHeight(), 110.0f) << "taken from the list root at awake";
	EXPECT_EQ(CaptionString(), TEXT("A"));

	Dropdown->Show();
	Dropdown->Show();
	EXPECT_EQ(Take(), TArray<FString>({TEXT("shown")}));
	EXPECT_TRUE(List->GetWidgetActive());
	EXPECT_TRUE(Dropdown->IsOpenedInPopupLayer());
	ASSERT_EQ(Rows().Num(), 3);
	EXPECT_EQ(RowWidget(2)->GetDisplayName(), TEXT("Item_2"));
	EXPECT_EQ(RowStates(), TEXT("A,b,c"));
	EXPECT_FALSE(Item->GetWidget()->GetWidgetActive()) << "the template stays hidden";
	Frames(8);
	EXPECT_FLOAT_EQ(List->GetRenderOpacity(), 1.0f);

	// Closing fades out with the list locked against pointers and navigation.
	const EVessaWidgetRaycastableType Raycastable = List->GetRaycastable();
	// The raycast type was read before this call because closing overwrites it with Disabled;
	// reopening has to bring that earlier value back.
	Dropdown->Hide();
	Dropdown->Hide();
	EXPECT_EQ(Take(), TArray<FString>({TEXT("closing")}));
	EXPECT_EQ(List->GetRaycastable(), EVessaWidgetRaycastableType::Disabled);
	EXPECT_FALSE(Rows()[1]->GetToggle()->GetCanNavigateHere());
	// Two frames land inside the fade and eight go past its end, so the opacity has to be strictly
	// between 0 and 1 here.
	Frames(2);
	const float MidFade = List->GetRenderOpacity();
	EXPECT_GT(MidFade, 0.0f);
	EXPECT_LT(MidFade, 1.0f);

	// Opening again mid-fade: the fade-out never finishes, the lock comes off, the list fades in.
	Dropdown->Show();
	EXPECT_EQ(Take(), TArray<FString>({TEXT("shown")}));
	EXPECT_EQ(List->GetRaycastable(), Raycastable);
	EXPECT_TRUE(Rows()[1]->GetToggle()->GetCanNavigateHere());
	EXPECT_EQ(Rows().Num(), 3) << "clean rows are kept";
	Frames(8);
	EXPECT_TRUE(Take().IsEmpty()) << "no hidden notice from the old fade";
	EXPECT_TRUE(List->GetWidgetActive());
	EXPECT_FLOAT_EQ(List->GetRenderOpacity(), 1.0f);

	Dropdown->Hide();
	Frames(8);
	EXPECT_EQ(Take(), TArray<FString>({TEXT("closing"), TEXT("hidden")}));
	EXPECT_FALSE(List->GetWidgetActive());
	EXPECT_FLOAT_EQ(List->GetRenderOpacity(), 0.0f);
	EXPECT_EQ(List->GetParent(), DropdownWidget) << "back at home after the fade";
}

TEST_F(FUIDropdownTest, ARowCommitsItsOptionAndTheCurrentRowClosesWithoutEvents)
{
	Dropdown->Show();
	Take();
	ClickRow(2);
	EXPECT_EQ(Take(), TArray<FString>({TEXT("native:2"), TEXT("BP:2"), TEXT("closing")}));
	EXPECT_EQ(CaptionString(), TEXT("C"));
	EXPECT_EQ(RowStates(), TEXT("a,b,C"));
	Frames(8);
	Take();

	Dropdown->Show();
	// This row's toggle is already on. The click must neither switch it off nor announce a value;
	// it only closes the list.
	ClickRow(2);
	EXPECT_EQ(Take(), TArray<FString>({TEXT("shown"), TEXT("closing")}));
	EXPECT_EQ(RowStates(), TEXT("a,b,C")) << "the clicked row still shows the value";
	Frames(8);
	Take();

	struct FCase
	{
		const TCHAR* Label;
		bool bNotify;
		int32 Value;
		TArray<FString> Events;
		const TCHAR* Caption;
		const TCHAR* Rows;
	};
	const FCase Cases[] = {
		{TEXT("the current value"), true, 2, {}, TEXT("C"), TEXT("a,b,C")},
		{TEXT("without notice"), false, 1, {}, TEXT("B"), TEXT("a,B,c")},
		{TEXT("outside the options"), true, 7, {TEXT("native:7"), TEXT("BP:7")}, TEXT(""), TEXT("a,b,c")},
	};
	for (const FCase& Case : Cases)
	{
		// The cases build on each other: the value goes from 2 to 1 and then to 7. With only 0 to
		// 2 in the options, 7 is still announced, but the caption turns empty and no row is on.
		Case.bNotify ? Dropdown->SetValue(Case.Value) : Dropdown->SetValueWithoutNotify(Case.Value);
		EXPECT_EQ(Take(), Case.Events) << TCHAR_TO_UTF8(Case.Label);
		EXPECT_EQ(CaptionString(), Case.Caption) << TCHAR_TO_UTF8(Case.Label);
		EXPECT_EQ(RowStates(), Case.Rows) << TCHAR_TO_UTF8(Case.Label);
	}
	EXPECT_TRUE(Dropdown->GetCurrentOption().Text.IsEmpty());
}

TEST_F(FUIDropdownTest, AutomaticSidesFollowTheRoomLeftOnTheRootCanvas)
{
	struct FCase
	{
		const TCHAR* Label;
		FVector2D Position;
		EUIDropdownVerticalPosition Vertical;
		EUIDropdownHorizontalPosition Horizontal;
		bool bOverlap;
		FVector2D AnchorMin;
		FVector2D Pivot;
	};
	// The root spans -400 to 400 across and -300 to 300 upwards. At y = -230 the dropdown's lower
	// edge is at -245, leaving 55 for a list of 70, so it opens above: its bottom (pivot 0) meets
	// the dropdown's top (anchor 1). At x = 250 the right edge is at 350, leaving 50 for a width
	// of 200, so the list goes left. With overlap, Bottom hangs the list from the dropdown's top
	// edge (anchor 1, pivot 1) instead of its lower one.
	const FCase Cases[] = {
		{TEXT("room below and to the right"), FVector2D(0, 0), EUIDropdownVerticalPosition::Automatic, EUIDropdownHorizontalPosition::Automatic, false,
			FVector2D(1, 0), FVector2D(0, 1)},
		{TEXT("no room below"), FVector2D(0, -230), EUIDropdownVerticalPosition::Automatic, EUIDropdownHorizontalPosition::Center, false,
			FVector2D(0.5, 1), FVector2D(0.5, 0)},
		{TEXT("no room to the right"), FVector2D(250, 0), EUIDropdownVerticalPosition::Bottom, EUIDropdownHorizontalPosition::Automatic, false,
			FVector2D(0, 0), FVector2D(1, 1)},
		{TEXT("covering the dropdown"), FVector2D(0, 0), EUIDropdownVerticalPosition::Bottom, EUIDropdownHorizontalPosition::Left, true,
			FVector2D(0, 1), FVector2D(1, 1)},
		{TEXT("above, covering"), FVector2D(0, 0), EUIDropdownVerticalPosition::Top, EUIDropdownHorizontalPosition::Right, true,
			FVector2D(1, 0), FVector2D(0, 0)},
		{TEXT("middle"), FVector2D(0, 0), EUIDropdownVerticalPosition::Middle, EUIDropdownHorizontalPosition::Center, false,
			FVector2D(0.5, 0.5), FVector2D(0.5, 0.5)},
	};
	// The placement is read when the list announces itself, before the popup layer lifts it.
	FVector2D SeenAnchorMin, SeenPivot, SeenSize;
	Dropdown->OnListVisibilityChanged.AddLambda([&](bool bShown) {
		if (bShown)
		{
			SeenAnchorMin = List->GetAnchorMin();
			SeenPivot = List->GetPivot();
			SeenSize = List->GetSize();
		}
	});
	for (const FCase& Case : Cases)
	{
		DropdownWidget->SetAnchoredPosition(Case.Position);
		Dropdown->SetVerticalPosition(Case.Vertical);
		Dropdown->SetHorizontalPosition(Case.Horizontal);
		Dropdown->SetVerticalOverlap(Case.bOverlap);
		// Lets the move take effect before Show measures the room.
		Frame();
		Dropdown->Show();
		EXPECT_EQ(SeenAnchorMin, Case.AnchorMin) << TCHAR_TO_UTF8(Case.Label);
		EXPECT_EQ(SeenPivot, Case.Pivot) << TCHAR_TO_UTF8(Case.Label);
		EXPECT_EQ(SeenSize, FVector2D(200, 70)) << TCHAR_TO_UTF8(Case.Label) << ": three rows of 20 under a frame of 10";
		// The list has to be closed and home again before the next row; a Show on an open list
		// would not announce itself, and the Seen values would be those of the row before.
		Dropdown->Hide();
		Frames(8);
	}
}

TEST_F(FUIDropdownTest, TabCommitsTheFocusedRowOnlyWhenTheDropdownAsksForIt)
{
	UVessaUIInputServices* Services = UVessaUIInputServices::Get(World);
	UVessaUIPopupLayer* Layer = UVessaUIPopupLayer::Get(World);
	ASSERT_TRUE(Services && Layer);
	for (const bool bCommit : {true, false})
	{
		// Puts the value back to 0 without an event, so the second pass does not start from the 1
		// committed by the first.
		Dropdown->SetValueWithoutNotify(0);
		Dropdown->SetTabCommitsHighlightedRow(bCommit);
		Dropdown->OnPointerClick_Implementation(Pointer());
		ASSERT_TRUE(Layer->IsPopupOpen(List));
		Frame();
		Take();
		ASSERT_TRUE(Services->SetFocusedWidget(RowWidget(1), 0));
		Layer->CloseForTab(0);
		const TArray<FString> Expected = bCommit ? TArray<FString>({TEXT("native:1"), TEXT("BP:1"), TEXT("closing")}) : TArray<FString>({TEXT("closing")});
		EXPECT_EQ(Take(), Expected) << (bCommit ? "on" : "off");
		EXPECT_EQ(Dropdown->GetValue(), bCommit ? 1 : 0);
		EXPECT_FALSE(Dropdown->IsListShown());
		Frames(8);
		EXPECT_EQ(Take(), TArray<FString>({TEXT("hidden")}));
		EXPECT_EQ(List->GetParent(), DropdownWidget);
	}

	// Back closes the list without a commit.
	Dropdown->Show();
	Frame();
	// Row 2 has the focus while the value is 0, so a commit on Back would show as 2.
	ASSERT_TRUE(Services->SetFocusedWidget(RowWidget(2), 0));
	Take();
	EXPECT_TRUE(Layer->HandleBack(0));
	EXPECT_EQ(Take(), TArray<FString>({TEXT("closing")}));
	EXPECT_EQ(Dropdown->GetValue(), 0);
}

TEST_F(FUIDropdownTest, OptionsAddedWhileOpenShowAtOnceAndWhileClosedAtTheNextShow)
{
	Dropdown->Show();
	Dropdown->AddOptions({Option(TEXT("D"))});
	EXPECT_EQ(RowStates(), TEXT("A,b,c,d"));
	Dropdown->Hide();
	Frames(8);
	Dropdown->SetOptions({Option(TEXT("X")), Option(TEXT("Y"))});
	EXPECT_EQ(RowStates(), TEXT("A,b,c,d")) << "closed: the rows wait";
	EXPECT_EQ(CaptionString(), TEXT("X"));
	Dropdown->Show();
	EXPECT_EQ(RowStates(), TEXT("X,y"));
	TArray<UVessaWidget*> Children;
	// Counts the widgets under Content instead of asking the dropdown, so old rows that were
	// dropped from its array but left in the tree would be found. The template has another name
	// and is not counted.
	Content->CollectDescendants(Children, false);
	int32 RowCount = 0;
	for (const UVessaWidget* Child : Children)
	{
		RowCount += Child->GetDisplayName().StartsWith(TEXT("Item_")) ? 1 : 0;
	}
	EXPECT_EQ(RowCount, 2) << "the former rows are gone";
}

TEST_F(FUIDropdownTest, ListenersThatChangeTheOptionsOrCloseTheListStopTheBuildTheyInterrupt)
{
	// A first row that replaces the options: the pass starts over once with the new ones.
	bool bReplaced = false;
	// Runs for each row while the list is being built. The flag is set before SetOptions because
	// the restarted pass comes through row 0 again and would otherwise replace the options without
	// end.
	Dropdown->ItemCustomDataFunction.BindLambda([&](int32 Index, UUIDropdownItemComponent*, UVessaWidget*) {
		if (Index == 0 && !bReplaced)
		{
			bReplaced = true;
			Dropdown->SetOptions({Option(TEXT("P")), Option(TEXT("Q"))});
		}
	});
	Dropdown->Show();
	EXPECT_EQ(RowStates(), TEXT("P,q"));
	Dropdown->Hide();
	Frames(8);

	// A row that closes the list: the build stops, and the next show builds it whole.
	bool bClosed = false;
	Dropdown->ItemCustomDataFunction.BindLambda([&](int32 Index, UUIDropdownItemComponent*, UVessaWidget*) {
		if (Index == 0 && !bClosed)
		{
			bClosed = true;
			Dropdown->Hide();
		}
	});
	// Clean rows are kept on Show, and then the row function would not run; marking them forces
	// the build that the Hide inside it interrupts.
	Dropdown->MarkRecreateList();
	Take();
	Dropdown->Show();
	EXPECT_FALSE(Dropdown->IsListShown());
	EXPECT_EQ(Take(), TArray<FString>({TEXT("closing")})) << "the interrupted open never announces itself";
	Frames(8);
	Dropdown->Show();
	EXPECT_EQ(RowStates(), TEXT("P,q"));
	EXPECT_TRUE(Dropdown->IsListShown());
}

TEST_F(FUIDropdownTest, TheListIsNeverTallerThanItsRowsAndAlwaysRefitted)
{
	Dropdown->SetMaxHeight(100.0f);
	// Rows' part c inside a frame x = 10, against a limit of 100 on the rows' part.
	struct FCase
	{
		float Rows;
		float Expected;
	};
	// Expected is the smaller of rows and limit, plus the frame of 10: 95 gives 105, while 150 is
	// cut to 100 and gives 110. The last row comes after the tallest one and shows that the list
	// shrinks again.
	const FCase Cases[] = {
		{50.0f, 60.0f},
		{89.0f, 99.0f},
		{90.0f, 100.0f}, // rows plus frame equal the limit
		{95.0f, 105.0f}, // rows below the limit, rows plus frame above it
		{100.0f, 110.0f},
		{150.0f, 110.0f},
		{30.0f, 40.0f},
	};
	float RowsHeight = 0.0f;
	// Sets the height of Content directly, so that the test and not the three template rows
	// decides how tall the rows' part is.
	Dropdown->ItemCustomDataFunction.BindLambda([&](int32, UUIDropdownItemComponent*, UVessaWidget*) { Content->SetHeight(RowsHeight); });
	for (const FCase& Case : Cases)
	{
		RowsHeight = Case.Rows;
		Dropdown->MarkRecreateList();
		Dropdown->Show();
		EXPECT_FLOAT_EQ(List->GetHeight(), Case.Expected) << "rows " << Case.Rows;
		Dropdown->Hide();
		Frames(8);
	}
}

TEST_F(FUIDropdownTest, SelectingSomethingOutsideClosesTheListAndDestroyingTheDropdownTakesTheListAlong)
{
	UVessaWidget* Outside = AddWidget(TEXT("Outside"));
	StartTree();
	Dropdown->Show();
	Take();
	UVessaBaseEventData* Deselect = NewObject<UVessaBaseEventData>(World);
	// SelectedComponent names the newly selected widget. A row is no longer below the dropdown's
	// widget once the list is lifted out, yet selecting it must not close the list.
	Deselect->SelectedComponent = RowWidget(1);
	Dropdown->OnPointerDeselect_Implementation(Deselect);
	Deselect->SelectedComponent = DropdownWidget;
	Dropdown->OnPointerDeselect_Implementation(Deselect);
	EXPECT_TRUE(Dropdown->IsListShown()) << "a row or the dropdown itself keeps it open";
	Deselect->SelectedComponent = Outside;
	Dropdown->OnPointerDeselect_Implementation(Deselect);
	EXPECT_FALSE(Dropdown->IsListShown());
	Frames(8);

	// Destroyed while open and lifted into the popup layer: closed at once, gone with its home.
	Dropdown->Show();
	// The list must hang outside the dropdown's widget here; otherwise it would simply go as a
	// child, and the check would prove nothing about the lifted case.
	ASSERT_NE(List->GetParent(), DropdownWidget);
	Take();
	DropdownWidget->DestroyWidget();
	// No frame runs between the destruction and this check, so both notices have to come at once,
	// without a fade.
	EXPECT_EQ(Take(), TArray<FString>({TEXT("closing"), TEXT("hidden")}));
	EXPECT_EQ(List->GetLifecycleState(), EVessaWidgetLifecycleState::Destroyed);
	EXPECT_FALSE(UVessaUIPopupLayer::Get(World)->IsPopupOpen(List));
	Frames(8);
}
