/*
 * Opens, selects in and closes a dropdown control in a test world, and compares what it reports
 * with a journal of strings. SetUp binds native and script listeners to the same journal, so a
 * test sees both kinds in the order they were told. Tests call Take to read and empty the journal
 * between steps, Open to click the face, and CloseAndSettle before they check the closed state or
 * open the list again.
 */
#include "Controls/VessaDropdown.h"

#include "Engine/LocalPlayer.h"
#include "GameFramework/PlayerController.h"
#include "Interaction/VessaInteractionTestTypes.h"
#include "Library/VessaUIPopupLayer.h"
#include "Shapes/VessaRectBlock.h"
#include "Visuals/VessaText.h"

// A dropdown control 200 wide in the middle of the root, for local player 0 (the popups' user),
// with every event written into the event list.
class FVessaDropdownTest : public FInteractionWorld
{
protected:
	// The base set-up comes first, as World and GameInstance are used right after it. The local
	// player and its controller are joined before the control is made, so that popups have a user
	// from the start.
	void SetUp() override
	{
		FInteractionWorld::SetUp();
		FString Error;
		ULocalPlayer* Player = GameInstance->CreateLocalPlayer(0, Error, false);
		APlayerController* Controller = World->SpawnActor<APlayerController>();
		Player->PlayerController = Controller;
		Controller->SetPlayer(Player);
		Dropdown = MakeControl<UVessaDropdown>();
		ASSERT_NE(Dropdown, nullptr);
		Dropdown->SetWidth(200.0f);
		// Bound before anything a test adds. Native listeners run last-bound first, so a listener
		// added by a test hears an event ahead of this journal entry.
		Dropdown->OnSelectionChangedNative.AddLambda([this](int32 Index) { Events.Add(FString::Printf(TEXT("native:%d"), Index)); });
		Listen(Dropdown->OnSelectionChanged, TEXT("selection"), TEXT("OnInt"));
		Listen(Dropdown->OnValueChangedBP, TEXT("value"), TEXT("OnInt"));
		Dropdown->OnOpeningNative.AddLambda([this] { Events.Add(TEXT("native:opening")); });
		Listen(Dropdown->OnOpening, TEXT("opening"));
		Dropdown->OnClosedNative.AddLambda([this] { Events.Add(TEXT("native:closed")); });
		Listen(Dropdown->OnClosed, TEXT("closed"));
		Frame();
	}

	static TArray<FText> Texts(std::initializer_list<const TCHAR*> Items)
	{
		TArray<FText> Out;
		for (const TCHAR* Item : Items)
		{
			Out.Add(FText::FromString(Item));
		}
		return Out;
	}
	// Calls the click handler on the behaviour directly, without a hit test, then runs one frame
	// so that the list is laid out before its geometry is read.
	void Open()
	{
		Dropdown->GetDropdownBehaviour()->OnPointerClick_Implementation(Pointer());
		Frame();
	}
	// Hiding is not finished at once. The eight frames let the list leave the popup layer and
	// return under the face, which tests check next. It is also used after a chosen row has
	// already begun the closing.
	void CloseAndSettle()
	{
		Dropdown->GetDropdownBehaviour()->Hide();
		for (int32 Index = 0; Index < 8; ++Index)
		{
			Frame();
		}
	}
	// Rows exist once the list has been opened and can still be read after it closes. Index is
	// unchecked.
	UVessaWidget* Row(int32 Index) const { return Dropdown->GetDropdownBehaviour()->GetCreatedItemArray()[Index]->GetWidget(); }
	// The world point of a widget's rectangle at the fraction (0..1 across, 0..1 up).
	static FVector WorldPoint(const UVessaWidget* Widget, double U, double V)
	{
		// Interpolates between the edges: with left -100 and right 100, a U of 0.5 gives -100 +
		// 200 * 0.5 = 0.
		const double X = Widget->GetLocalSpaceLeft() + (Widget->GetLocalSpaceRight() - Widget->GetLocalSpaceLeft()) * U;
		const double Y = Widget->GetLocalSpaceBottom() + (Widget->GetLocalSpaceTop() - Widget->GetLocalSpaceBottom()) * V;
		// A widget's plane is local Y (across) and Z (up), with X as its depth; that is why
		// callers compare the Y and Z of the result.
		return Widget->GetWorldTransform().TransformPosition(FVector(0.0, X, Y));
	}

	UVessaDropdown* Dropdown = nullptr;
};

TEST_F(FVessaDropdownTest, TheOpenListShowsUpToMaxVisibleRowsRightUnderTheFace)
{
	ASSERT_TRUE(Dropdown->GetUnboundRequiredParts().IsEmpty());
	EXPECT_FLOAT_EQ(Dropdown->GetHeight(), 34.0f);
	EXPECT_FALSE(Dropdown->GetListNode()->GetWidgetActive());
	EXPECT_FALSE(Dropdown->GetItemTemplateNode()->GetWidgetActive());
	Dropdown->SetMaxVisibleItems(5);
	struct FCase
	{
		int32 Options;
		float Height;
	};
	// Rows are 30 high and at most 5 show: 3 options give 3 * 30 = 90, 8 are cut to 5 * 30 = 150,
	// and an empty list still keeps one row's height, 30.
	for (const FCase Case : {FCase{3, 90.0f}, FCase{8, 150.0f}, FCase{0, 30.0f}})
	{
		TArray<FText> Options;
		for (int32 Index = 0; Index < Case.Options; ++Index)
		{
			Options.Add(FText::FromString(FString::Printf(TEXT("Option %d"), Index)));
		}
		Dropdown->SetOptions(Options);
		// Empties the journal so that the next check sees just what opening wrote.
		Take();
		Open();
		EXPECT_EQ(Take(), TArray<FString>({TEXT("native:opening"), TEXT("opening")})) << Case.Options;
		EXPECT_TRUE(Dropdown->IsOpen());
		UVessaWidget* List = Dropdown->GetListNode();
		ASSERT_TRUE(UVessaUIPopupLayer::Get(World)->IsPopupOpen(List));
		EXPECT_FLOAT_EQ(List->GetHeight(), Case.Height) << Case.Options;
		EXPECT_FLOAT_EQ(List->GetWidth(), 200.0f);
		EXPECT_EQ(Dropdown->CollectRows().Num(), Case.Options);
		// The list hangs from the middle of the face's bottom edge wherever the layer put it.
		const FVector FaceBottom = WorldPoint(Dropdown->GetFaceNode(), 0.5, 0.0);
		const FVector ListTop = WorldPoint(List, 0.5, 1.0);
		EXPECT_NEAR(ListTop.Y, FaceBottom.Y, 0.02) << Case.Options;
		EXPECT_NEAR(ListTop.Z, FaceBottom.Z, 0.02) << Case.Options;
		CloseAndSettle();
		EXPECT_EQ(Take(), TArray<FString>({TEXT("native:closed"), TEXT("closed")}));
		EXPECT_FALSE(Dropdown->IsOpen());
		EXPECT_EQ(List->GetParent(), Dropdown->GetFaceNode()) << "back home once hidden";
	}

	// Values below one are raised to 1, which leaves a maximum height of 1 * 30 = 30.
	for (const int32 Wanted : {0, -4})
	{
		Dropdown->SetMaxVisibleItems(Wanted);
		EXPECT_EQ(Dropdown->GetMaxVisibleItems(), 1) << Wanted;
	}
	EXPECT_FLOAT_EQ(Dropdown->GetDropdownBehaviour()->GetMaxHeight(), 30.0f);
}

TEST_F(FVessaDropdownTest, TheSelectionIsTheControlsOwnAndEachChangeIsToldTwiceInOrder)
{
	Dropdown->SetOptions(Texts({TEXT("Fire"), TEXT("Water"), TEXT("Earth")}));
	Take();
	// One change writes three lines: the native event, then the two script events.
	Dropdown->SetSelectedIndex(2);
	EXPECT_EQ(Take(), TArray<FString>({TEXT("native:2"), TEXT("selection:2"), TEXT("value:2")}));
	EXPECT_TRUE(Dropdown->GetSelectedOption().EqualTo(FText::FromString(TEXT("Earth"))));
	EXPECT_EQ(Cast<UVessaText>(Dropdown->GetCaptionNode()->GetVisual())->GetText().ToString(), TEXT("Earth"));

	Dropdown->SetSelectedOption(FText::FromString(TEXT("Air")));
	EXPECT_TRUE(Take().IsEmpty()) << "not an option: nothing changes";
	EXPECT_EQ(Dropdown->GetSelectedIndex(), 2);
	// With two options left, the kept index 2 points past the end. The selected option then reads
	// as empty text, and no event is sent, because the index itself did not change.
	EXPECT_TRUE(Dropdown->RemoveOption(FText::FromString(TEXT("Earth"))));
	EXPECT_FALSE(Dropdown->RemoveOption(FText::FromString(TEXT("Earth"))));
	EXPECT_EQ(Dropdown->GetSelectedIndex(), 2) << "removal keeps the index";
	EXPECT_TRUE(Dropdown->GetSelectedOption().IsEmpty());
	Dropdown->ClearOptions();
	EXPECT_EQ(Dropdown->GetSelectedIndex(), 2);
	EXPECT_EQ(Dropdown->GetOptionCount(), 0);
	EXPECT_TRUE(Take().IsEmpty());

	// The options were cleared above, so 9 names no row at all; it is neither clamped nor refused,
	// and it is told like any other change.
	Dropdown->SetSelectedIndex(9);
	EXPECT_EQ(Dropdown->GetDropdownBehaviour()->GetValue(), 9) << "any index is passed on";
	// Clearing selects -1, and that is a change with its own three lines.
	Dropdown->ClearSelection();
	EXPECT_EQ(Take(), TArray<FString>({TEXT("native:9"), TEXT("selection:9"), TEXT("value:9"), TEXT("native:-1"), TEXT("selection:-1"), TEXT("value:-1")}));
	EXPECT_EQ(Dropdown->GetSelectedIndex(), -1);
}

// A listener that starts a newer notice ends the older one: the newer selection is told whole and
// the older one's remaining listeners hear nothing; a list closed while it is opening stays closed.
TEST_F(FVessaDropdownTest, AListenerThatChangesTheStateEndsTheOlderNotice)
{
	Dropdown->SetOptions(Texts({TEXT("Fire"), TEXT("Water"), TEXT("Earth")}));
	bool bRedirected = false;
	// Runs ahead of the journal and selects 2 from inside the notice for 1. The nested notice has
	// index 2 and so passes through here without another redirect; the flag also limits the
	// redirect to one.
	Dropdown->OnSelectionChangedNative.AddLambda([this, &bRedirected](int32 Index) {
		if (Index == 1 && !bRedirected)
		{
			bRedirected = true;
			Dropdown->SetSelectedIndex(2);
		}
	});
	Take();
	Dropdown->SetSelectedIndex(1);
	// Native listeners are called last-bound first: the journal hears the first notice after the
	// newer one is told whole, and its script listeners never hear it.
	EXPECT_EQ(Take(), TArray<FString>({TEXT("native:2"), TEXT("selection:2"), TEXT("value:2"), TEXT("native:1")}));
	// The outer call for 1 finishes last but must not write its index back over the newer one.
	EXPECT_EQ(Dropdown->GetSelectedIndex(), 2);

	// Hides the list while its opening is still being announced. The checks below look for single
	// entries rather than a whole sequence, as the closing is reported in the middle of the
	// opening.
	Dropdown->OnOpeningNative.AddLambda([this] { Dropdown->GetDropdownBehaviour()->Hide(); });
	Open();
	const TArray<FString> Seen = Take();
	EXPECT_FALSE(Seen.Contains(TEXT("opening"))) << "the opening was over before its script listeners were told";
	EXPECT_TRUE(Seen.Contains(TEXT("native:closed")));
	EXPECT_FALSE(Dropdown->IsOpen());
}

TEST_F(FVessaDropdownTest, AChosenRowReportsItselfAndEachRowsCheckMarkShowsItsOwnState)
{
	Dropdown->SetOptions(Texts({TEXT("Fire"), TEXT("Water"), TEXT("Earth")}));
	const UVessaText* TemplateLabel = Cast<UVessaText>(Dropdown->GetItemTemplateNode()->FindChildByDisplayName(TEXT("ItemLabel"))->GetVisual());
	// Read before the list opens, so that it can show afterwards whether filling the rows changed
	// the template.
	const FString TemplateText = TemplateLabel->GetText().ToString();
	Open();
	Take();
	Row(1)->GetComponent<UUIToggle>()->OnPointerClick_Implementation(Pointer());
	// The selection is told in full before the closing, so a close listener already finds the new
	// index.
	EXPECT_EQ(Take(), TArray<FString>({TEXT("native:1"), TEXT("selection:1"), TEXT("value:1"), TEXT("native:closed"), TEXT("closed")}));
	EXPECT_EQ(Dropdown->GetSelectedIndex(), 1);
	CloseAndSettle();

	const FVessaDropdownStyle Defaults;
	FColor Clear = Defaults.CheckColor;
	// An unchecked row keeps its mark active and draws it with zero alpha; tests of the mark must
	// look at its colour, not at whether it is active.
	Clear.A = 0;
	for (int32 Index = 0; Index < 3; ++Index)
	{
		UVessaWidget* Check = Row(Index)->FindChildByDisplayName(TEXT("ItemCheck"));
		ASSERT_NE(Check, nullptr);
		EXPECT_EQ(Check->GetVisual()->GetColor(), Index == 1 ? Defaults.CheckColor : Clear) << Index;
		const UVessaText* Label = Cast<UVessaText>(Row(Index)->FindChildByDisplayName(TEXT("ItemLabel"))->GetVisual());
		EXPECT_EQ(Label->GetText().ToString(), Dropdown->GetOptionAtIndex(Index).ToString());
	}
	UVessaWidget* TemplateCheck = Dropdown->GetItemTemplateNode()->FindChildByDisplayName(TEXT("ItemCheck"));
	EXPECT_EQ(TemplateLabel->GetText().ToString(), TemplateText) << "the rows' labels are their own, not the template's";
	// Separate visuals mean that colouring the mark of row 1 leaves the template's mark alone.
	EXPECT_NE(TemplateCheck->GetVisual(), Row(1)->FindChildByDisplayName(TEXT("ItemCheck"))->GetVisual());
}

TEST_F(FVessaDropdownTest, RowsShowTheirIconAndTheContentOfAUserWidgetClass)
{
	UTexture2D* Icon = VessaControlsTests::MakeTexture(4, 4);
	Dropdown->SetOptions(Texts({TEXT("Sword"), TEXT("Shield"), TEXT("Bow")}));
	// Two icons for three options: row 1 has a null icon and row 2 lies beyond the array. Both
	// must hide the icon part.
	Dropdown->SetOptionIcons({Icon, nullptr});
	TArray<int32> Generated;
	// No real size is negative, so the comparison below fails if row 0 is never announced.
	FVector2D IconSize(-1.0, -1.0);
	// The size is measured inside the callback, because a later layout pass could correct a wrong
	// one and hide the mistake.
	Dropdown->OnItemGeneratedNative.AddLambda([&](int32 Index, UVessaWidget* Made) {
		Generated.Add(Index);
		if (Index == 0)
		{
			const UVessaWidget* IconWidget = Made->FindChildByDisplayName(TEXT("ItemIcon"), true);
			IconSize = FVector2D(IconWidget->GetWidth(), IconWidget->GetHeight());
		}
	});
	Open();
	// One announcement per row, in index order.
	EXPECT_EQ(Generated, TArray<int32>({0, 1, 2}));
	struct FCase
	{
		int32 Row;
		bool bIcon;
	};
	for (const FCase Case : {FCase{0, true}, FCase{1, false}, FCase{2, false}})
	{
		UVessaWidget* IconWidget = Row(Case.Row)->FindChildByDisplayName(TEXT("ItemIcon"), true);
		ASSERT_NE(IconWidget, nullptr);
		EXPECT_EQ(IconWidget->GetWidgetActive(), Case.bIcon) << Case.Row << (Case.Row == 2 ? ": beyond the icons" : "");
	}
	UVessaWidget* Shown = Row(0)->FindChildByDisplayName(TEXT("ItemIcon"), true);
	EXPECT_EQ(IconSize, FVector2D(18.0, 18.0)) << "0.6 of the item height, square, by the time the row is announced";
	EXPECT_EQ(Cast<UVessaRectBlock>(Shown->GetVisual())->GetBodyTexture(), Icon);
	// The open list has been laid out in the popup layer by now; a further pass must not change the icon either.
	EXPECT_EQ(FVector2D(Shown->GetWidth(), Shown->GetHeight()), FVector2D(18.0, 18.0)) << "after the open list's layout";
	// Forces another layout of the row, in case that pass would stretch the icon away from 0.6 *
	// 30 = 18.
	UVessaWidget::MarkLayoutForRebuild(Row(0));
	Frame();
	EXPECT_EQ(FVector2D(Shown->GetWidth(), Shown->GetHeight()), FVector2D(18.0, 18.0)) << "after another layout pass of the row";
	CloseAndSettle();

	// A class that is no user widget counts as none; a user-widget class fills every row.
	Dropdown->SetItemTemplateClass(UVessaWidget::StaticClass());
	Open();
	EXPECT_EQ(Row(0)->FindChildByDisplayName(TEXT("ItemContent")), nullptr);
	CloseAndSettle();
	UVessaWidgetGeneratedClass* Content = VessaControlsTests::MakeDesignedClass(TEXT("DropdownTestsRowContent"), UVessaUserWidget::StaticClass(), {TEXT("Picture")});
	Dropdown->SetItemTemplateClass(Content);
	// Rows outlast a close, so the list is marked for recreation; the next opening then makes rows
	// that hold the new content.
	Dropdown->GetDropdownBehaviour()->MarkRecreateList();
	Open();
	for (int32 Index = 0; Index < 3; ++Index)
	{
		UVessaWidget* Made = Row(Index)->FindChildByDisplayName(TEXT("ItemContent"));
		ASSERT_NE(Made, nullptr) << Index;
		EXPECT_TRUE(Made->IsA(Content));
		// The content takes the place of the built-in label, which stays in the row but is
		// inactive.
		EXPECT_FALSE(Row(Index)->FindChildByDisplayName(TEXT("ItemLabel"), true)->GetWidgetActive());
	}
}

TEST_F(FVessaDropdownTest, TheClosedListKeepsItsFullHeightAndRowsPressWithTheFaceColour)
{
	FVessaDropdownStyle Style;
	// With six visible rows the maximum height becomes 6 * 20 = 120.
	Style.ItemHeight = 20.0f;
	// Colours that differ from one another let the checks tell which style field reached which
	// toggle state.
	Style.FacePressed = FColor(1, 2, 3, 255);
	Style.ItemHovered = FColor(4, 5, 6, 255);
	Dropdown->SetStyleSource(EVessaUIStyleSource::Inline);
	Dropdown->SetStyle(Style);
	Dropdown->SetOptions(Texts({TEXT("Fire"), TEXT("Water")}));
	UUIDropdown* Behaviour = Dropdown->GetDropdownBehaviour();
	EXPECT_EQ(Behaviour->GetAcceptedMouseButtons(), 1) << "only the primary button opens the list";
	EXPECT_FLOAT_EQ(Behaviour->GetMaxHeight(), 120.0f);
	// Closed, the list stands at the full six rows whatever the option count.
	EXPECT_FLOAT_EQ(Dropdown->GetListNode()->GetHeight(), 120.0f);

	Open();
	// Opening shrinks the list to its two options, 2 * 20 = 40.
	EXPECT_FLOAT_EQ(Dropdown->GetListNode()->GetHeight(), 40.0f);
	for (int32 Index = 0; Index < 2; ++Index)
	{
		const UUIToggle* Toggle = Row(Index)->GetComponent<UUIToggle>();
		ASSERT_NE(Toggle, nullptr);
		// A row takes its pressed colour from the face, its hovered colour from the item and its
		// normal colour from the list background, so changing the face's pressed colour changes
		// the rows as well.
		EXPECT_EQ(Toggle->GetPressedColor(), Style.FacePressed) << Index;
		EXPECT_EQ(Toggle->GetHoveredColor(), Style.ItemHovered) << Index;
		EXPECT_EQ(Toggle->GetNormalColor(), Style.ListBackground) << Index;
		EXPECT_FLOAT_EQ(Row(Index)->GetHeight(), 20.0f) << Index;
	}
	CloseAndSettle();
	EXPECT_FLOAT_EQ(Dropdown->GetListNode()->GetHeight(), 120.0f) << "hidden, the default placement returns";
}
