/*
 * Drives a list through clicks, keys, navigation calls and setters, then checks what ends up
 * selected, focused, hovered or scrolled into view. The fixture inherits a journal of row and
 * selection events; Notices and Take hand over its entries and empty it, so an expectation covers
 * only what happened since the last such call. Items must be set before a click, because Click
 * goes through the button of the row showing the item. Modifiers for clicks are held on a player
 * controller, while KeyDown writes them into the event itself.
 */
#include "Event/VessaKeyEventData.h"
#include "Lists/VessaListTestWorld.h"

class FVessaListSelectionTest : public FVessaListViewBaseTest
{
protected:
	// Items the query refuses can be neither chosen nor landed on.
	void Refuse(std::initializer_list<int32> Items)
	{
		// Each call binds a fresh query in place of the previous one, so refusals do not add up
		// over several calls.
		UListViewBaseTests_Query* Query = NewObject<UListViewBaseTests_Query>(World);
		Query->Refused.Append(TArray<int32>(Items));
		FVessaListItemSelectableQuery Bound;
		// Bound by name, so the text has to match the UFUNCTION on the query class.
		Bound.BindUFunction(Query, FName(TEXT("IsSelectable")));
		List->OnIsItemSelectableOrNavigable = Bound;
	}

	// Hands the key straight to the list's handler, with Focused as the widget the key came from;
	// the result tells whether the list consumed it.
	bool KeyDown(const FKey& Key, UVessaWidget* Focused, bool bShift, bool bCtrl)
	{
		UVessaKeyEventData* Event = NewObject<UVessaKeyEventData>(World);
		Event->Key = Key;
		Event->bIsPressed = true;
		Event->bShiftDown = bShift;
		Event->bCtrlDown = bCtrl;
		Event->FocusedWidget = Focused;
		return static_cast<UVessaUserWidget*>(List)->NativeOnKeyDown(Event);
	}

	// NavigateFromRow takes a position in the row pool, not an item index. Gives -1 when no row
	// shows the item or its button is of another class.
	int32 PoolIndexOf(int32 ItemIndex)
	{
		const UVessaListRowButton* Button = Cast<UVessaListRowButton>(RowButton(ItemIndex));
		return Button ? Button->PoolIndex : -1;
	}
};

TEST_F(FVessaListSelectionTest, AnIndexAskedForBeforeItsItemExistsWaitsForIt)
{
	List->SetSelectedIndex(5);
	EXPECT_EQ(List->GetSelectedIndex(), -1);
	EXPECT_EQ(List->GetPendingSelectedIndex(), 5);
	EXPECT_TRUE(Notices().IsEmpty());
	List->SetItemObjects(Objects(10));
	EXPECT_EQ(List->GetSelectedIndex(), 5);
	EXPECT_EQ(List->GetSelectedIndices(), TArray<int32>({5}));
	EXPECT_EQ(Notices(), TArray<FString>({TEXT("selection:5")}));

	// One object at a time: the first rebuild finds index 5 out of range and drops the request.
	List->ClearListItems();
	Take();
	List->SetSelectedIndex(5);
	// Objects names its widgets by prefix and index inside the same World, so each batch in this
	// test has its own prefix to avoid a clash of names.
	for (UObject* Object : Objects(6, TEXT("One")))
	{
		List->AddItem(Object);
	}
	EXPECT_EQ(List->GetSelectedIndex(), -1);
	EXPECT_TRUE(Notices().IsEmpty());

	// Kept requests wait for the sixth item.
	List->ClearListItems();
	List->SetAllowKeepPreselectedItems(true);
	Take();
	List->SetSelectedIndex(5);
	const TArray<UObject*> Six = Objects(6, TEXT("Kept"));
	// Five items give indices 0 to 4, so 5 is still out of range when the loop ends.
	for (int32 Index = 0; Index < 5; ++Index)
	{
		List->AddItem(Six[Index]);
	}
	EXPECT_EQ(List->GetSelectedIndex(), -1);
	EXPECT_TRUE(Notices().IsEmpty());
	List->AddItem(Six[5]);
	EXPECT_EQ(List->GetSelectedIndex(), 5);
	EXPECT_EQ(Notices(), TArray<FString>({TEXT("selection:5")}));
}

TEST_F(FVessaListSelectionTest, ARowClickSelectsAsTheModeSays)
{
	struct FCase
	{
		EUIListSelectionMode Mode;
		TArray<int32> AfterFirst;
		TArray<int32> AfterSecond;
	};
	const FCase Cases[] = {
		{EUIListSelectionMode::None, {}, {}},
		{EUIListSelectionMode::Single, {2}, {2}},
		{EUIListSelectionMode::SingleToggle, {2}, {}}, // the second click takes it away
		{EUIListSelectionMode::Multi, {2}, {2}},
	};
	List->SetItems(Texts(4));
	for (const FCase& Case : Cases)
	{
		SCOPED_TRACE(static_cast<int32>(Case.Mode));
		// Without this, item 2 would still be selected from the Single case, and the first click
		// in SingleToggle would remove it instead of selecting it.
		List->ClearSelection();
		List->SetSelectionMode(Case.Mode);
		Take();
		Click(2);
		EXPECT_EQ(List->GetSelectedIndices(), Case.AfterFirst);
		Click(2);
		EXPECT_EQ(List->GetSelectedIndices(), Case.AfterSecond);
	}
	// Every click is announced, whatever the mode, after its selection.
	int32 Clicked = 0;
	// Clicked is captured by reference, so this handler may run only while the test body does.
	List->OnItemClickedNative.AddLambda([&Clicked](int32 Item, UObject*) { Clicked += Item == 3 ? 1 : 0; });
	List->SetSelectionMode(EUIListSelectionMode::None);
	Click(3);
	EXPECT_EQ(Clicked, 1);
	EXPECT_EQ(List->GetSelectedIndex(), -1);
}

TEST_F(FVessaListSelectionTest, MultiClicksExtendWithShiftToggleWithCtrlAndOnlyAddOnTouch)
{
	List->SetSelectionMode(EUIListSelectionMode::Multi);
	List->SetItems(Texts(6));
	Refuse({2});
	Click(0);
	// The click reads the modifier from the controller, so the key must go down before it and be
	// let go after it, or later clicks would extend too.
	Hold(EKeys::LeftShift);
	Click(4);
	Let(EKeys::LeftShift);
	// The range runs from the anchor and leaves the refused item out.
	EXPECT_EQ(List->GetSelectedIndices(), TArray<int32>({0, 1, 3, 4}));
	EXPECT_EQ(List->GetSelectedIndex(), 4);

	Hold(EKeys::RightControl);
	Click(4);
	EXPECT_EQ(List->GetSelectedIndices(), TArray<int32>({0, 1, 3}));
	EXPECT_EQ(List->GetSelectedIndex(), 0) << "the primary index falls back to the first entry";
	// Shift wins over Ctrl: the range from the new anchor (4) down to 1 is added.
	Hold(EKeys::LeftShift);
	// Item 0 lies outside the range 1 to 4; that it stays selected shows the range joins the old
	// selection rather than replacing it.
	Click(1);
	Let(EKeys::LeftShift);
	Let(EKeys::RightControl);
	EXPECT_EQ(List->GetSelectedIndices(), TArray<int32>({0, 1, 3, 4}));

	// A finger on a selected row keeps it and everything else.
	Click(3, 150);
	EXPECT_EQ(List->GetSelectedIndices(), TArray<int32>({0, 1, 3, 4}));
	EXPECT_EQ(List->GetSelectedIndex(), 3);
	// Pointer id 150 makes this a touch, which only adds. The same click with the default id 0
	// would leave just item 5 selected.
	Click(5, 150);
	EXPECT_EQ(List->GetSelectedIndices(), TArray<int32>({0, 1, 3, 4, 5}));
	// A plain click starts over.
	Take();
	Click(1);
	EXPECT_EQ(List->GetSelectedIndices(), TArray<int32>({1}));
	EXPECT_EQ(Notices(), TArray<FString>({TEXT("selection:1")}));
	// The selected row takes the selected colour, the others their normal one.
	EXPECT_EQ(List->GetRowWidget(1)->GetVisual()->GetColor(), List->Style.RowSelected);
	EXPECT_EQ(List->GetRowWidget(0)->GetVisual()->GetColor(), List->Style.RowNormal);
}

TEST_F(FVessaListSelectionTest, ModeChangesAndIndexListsFollowTheModeWithOneNoticeAtMost)
{
	List->SetItems(Texts(10));
	List->SetSelectionMode(EUIListSelectionMode::Multi);
	Take();
	// The last index given becomes the primary one, here 7, and setting the list this way raises
	// no notice.
	List->SetSelectedIndices({2, 7});
	EXPECT_EQ(List->GetSelectedIndices(), TArray<int32>({2, 7}));
	EXPECT_EQ(List->GetSelectedIndex(), 7);
	EXPECT_TRUE(Notices().IsEmpty());

	List->SetSelectedIndices({1, 3, 5});
	// The primary index was 5 before and stays 5, yet a notice is due because 1 and 3 drop out.
	List->SetSelectionMode(EUIListSelectionMode::Single);
	EXPECT_EQ(List->GetSelectedIndices(), TArray<int32>({5}));
	EXPECT_EQ(Notices(), TArray<FString>({TEXT("selection:5")}));
	List->SetSelectionMode(EUIListSelectionMode::SingleToggle);
	EXPECT_TRUE(Notices().IsEmpty()) << "nothing changed";

	// In a single mode the rebuild keeps only the primary index.
	List->SetSelectedIndices({2, 7, 40});
	EXPECT_EQ(List->GetSelectedIndices(), TArray<int32>({2})) << "the primary index 40 is past the items: the first entry is kept";
	List->SetSelectionMode(EUIListSelectionMode::None);
	EXPECT_TRUE(List->GetSelectedIndices().IsEmpty());
	EXPECT_EQ(List->GetSelectedIndex(), -1);
	// Covers both steps since the journal was last emptied: setting the indices added nothing, and
	// mode None announced the loss of item 2 once.
	EXPECT_EQ(Notices(), TArray<FString>({TEXT("selection:-1")}));
	List->SetSelectedIndex(3);
	EXPECT_EQ(List->GetSelectedIndex(), -1) << "no selection in mode None";
}

TEST_F(FVessaListSelectionTest, CtrlAAndShiftOrCtrlArrowsSelectFromTheFocusedRowInMultiOnly)
{
	// Enough items to virtualise: only the first 13 have rows at the start, so select-all has to
	// walk the items and not the rows.
	List->SetItems(Texts(500));
	ASSERT_TRUE(List->IsVirtualizing());
	Refuse({7});
	// Any widget inside a row counts as that row.
	UVessaWidget* Label = List->GetRowWidget(0)->FindChildByDisplayName(TEXT("RowLabel"));
	EXPECT_FALSE(KeyDown(EKeys::A, Label, false, true)) << "Single mode leaves the keys alone";
	EXPECT_TRUE(List->GetSelectedIndices().IsEmpty());

	List->SetSelectionMode(EUIListSelectionMode::Multi);
	EXPECT_FALSE(KeyDown(EKeys::A, List, false, true)) << "the list itself is no row";
	EXPECT_FALSE(KeyDown(EKeys::A, Label, true, true)) << "Shift+Ctrl+A is not select-all";
	EXPECT_TRUE(KeyDown(EKeys::A, Label, false, true));
	EXPECT_EQ(List->GetNumItemsSelected(), 499) << "every item but the refused one, shown or not";
	EXPECT_FALSE(List->IsItemSelected(7));
	EXPECT_TRUE(List->IsItemSelected(499));

	List->ClearSelection();
	Click(5);
	EXPECT_FALSE(KeyDown(EKeys::Down, List->GetRowWidget(5), false, false)) << "a plain arrow is the row button's own navigation";
	EXPECT_TRUE(KeyDown(EKeys::Down, List->GetRowWidget(5), true, false));
	// The test names the focused row itself. Down from 6 skips the refused 7 and lands on 8, and
	// the range from anchor 5 to 8 without 7 gives 5, 6, 8.
	EXPECT_TRUE(KeyDown(EKeys::Down, List->GetRowWidget(6), true, false));
	EXPECT_EQ(List->GetSelectedIndices(), TArray<int32>({5, 6, 8})) << "Shift+Down steps over the refused item and extends from the anchor";
	EXPECT_TRUE(KeyDown(EKeys::Up, List->GetRowWidget(5), false, true));
	// Indices come back in the order they were added, not sorted, so 4 stands last.
	EXPECT_EQ(List->GetSelectedIndices(), TArray<int32>({5, 6, 8, 4})) << "Ctrl+Up adds without clearing";
	EXPECT_EQ(List->GetRangeAnchorIndex(), 4);
	EXPECT_FALSE(KeyDown(EKeys::Up, List->GetRowWidget(0), true, false)) << "nothing above the first row";
}

TEST_F(FVessaListSelectionTest, ScrollingAnItemIntoViewMovesOnlyAsFarAsNeeded)
{
	List->SetItems(Texts(500));
	ASSERT_NE(List->GetScrollView(), nullptr);
	EXPECT_FALSE(List->ScrollItemIntoView(3, false)) << "already in view";
	EXPECT_FLOAT_EQ(List->GetScrollOffset(), 0.0f);
	// Below: its end meets the viewport's end, and the rows follow.
	EXPECT_TRUE(List->ScrollItemIntoView(20, false));
	// Item 20 spans 800 to 840, and 840 less the viewport's 300 gives 540.
	EXPECT_FLOAT_EQ(List->GetScrollOffset(), 21.0f * 40.0f - 300.0f);
	EXPECT_TRUE(List->IsItemVisible(20));
	// Above: its start meets the viewport's start.
	EXPECT_TRUE(List->ScrollItemIntoView(10, false));
	// Item 10 starts at 400, above the current offset of 540, so the view moves back just that
	// far.
	EXPECT_FLOAT_EQ(List->GetScrollOffset(), 400.0f);
	EXPECT_FALSE(List->ScrollItemIntoView(600, false)) << "no such item";
	// A fixed line offset of one half puts the line at the middle.
	List->SetEnableFixedLineOffset(true);
	EXPECT_TRUE(List->ScrollItemIntoView(30, false));
	EXPECT_FLOAT_EQ(List->GetScrollOffset(), 30.0f * 40.0f - 150.0f);
	EXPECT_TRUE(List->ScrollItemIntoView(1, false));
	// Item 1 starts at 40; less half the viewport that would be -110, which is held at 0.
	EXPECT_FLOAT_EQ(List->GetScrollOffset(), 0.0f) << "never before the start";
}

TEST_F(FVessaListSelectionTest, RowNavigationSkipsRefusedItemsAndStopsAtTheEnds)
{
	List->SetItems(Texts(5));
	Refuse({2});
	Take();
	TScriptInterface<IVessaNavigationInterface> Result;
	UUIButton* From = RowButton(1);
	ASSERT_NE(From, nullptr);
	// Goes through the row button, which passes the request to the list; the cases below call the
	// list directly.
	EXPECT_TRUE(IVessaNavigationInterface::Execute_OnNavigate(From, EVessaUINavigationDirection::Down, Result));
	EXPECT_EQ(Result.GetObject(), RowButton(3));
	EXPECT_EQ(List->GetSelectedIndex(), 3) << "navigation selects";
	EXPECT_EQ(Notices(), TArray<FString>({TEXT("selection:3")}));

	struct FCase
	{
		int32 FromItem;
		EVessaUINavigationDirection Direction;
	};
	// The first two have no neighbour in that direction; Left and Next are not taken up even
	// though item 1 has neighbours on both sides.
	const FCase NotHandled[] = {
		{4, EVessaUINavigationDirection::Down}, {0, EVessaUINavigationDirection::Up},
		{1, EVessaUINavigationDirection::Left}, {1, EVessaUINavigationDirection::Next}};
	for (const FCase& Case : NotHandled)
	{
		EXPECT_FALSE(List->NavigateFromRow(PoolIndexOf(Case.FromItem), Case.Direction, Result)) << Case.FromItem << " " << static_cast<int32>(Case.Direction);
	}
	// Without selecting on navigation the focus moves and the selection stays.
	List->SetSelectItemOnNavigation(false);
	// Up from 3 passes over the refused 2 and reaches 1.
	EXPECT_TRUE(List->NavigateFromRow(PoolIndexOf(3), EVessaUINavigationDirection::Up, Result));
	EXPECT_EQ(Result.GetObject(), RowButton(1));
	EXPECT_EQ(List->GetSelectedIndex(), 3);
}

TEST_F(FVessaListSelectionTest, TabFocusEntersAtTheSelectedRowOrTheFirstOneThatMayBeChosen)
{
	EXPECT_EQ(List->GetTabNavigation(), EVessaWidgetTabNavigation::Once);
	List->SetItems(Texts(5));
	Refuse({0, 4});
	// True enters from the top and false from the bottom, so with 0 and 4 refused the entries are
	// 1 and 3.
	EXPECT_EQ(List->GetTabNavigationEntry(true), List->GetRowWidget(1));
	EXPECT_EQ(List->GetTabNavigationEntry(false), List->GetRowWidget(3));
	List->SetSelectedIndex(2);
	// Without a selection this direction would give row 3; the selected row takes precedence.
	EXPECT_EQ(List->GetTabNavigationEntry(false), List->GetRowWidget(2));
}

TEST_F(FVessaListSelectionTest, HoverFollowsTheItemWhenItsRowIsRecycled)
{
	List->SetItems(Texts(500));
	TArray<FString> Hover;
	List->OnItemIsHoveredChangedNative.AddLambda([&Hover](int32 Item, UObject*, bool bHovered) {
		Hover.Add(FString::Printf(TEXT("%d:%s"), Item, bHovered ? TEXT("in") : TEXT("out")));
	});
	UUIButton* Button = RowButton(0);
	ASSERT_NE(Button, nullptr);
	Button->OnPointerEnter_Implementation(Pointer());
	EXPECT_EQ(Hover, TArray<FString>({TEXT("0:in")}));
	// Three lines down the row of item 0 shows item 13; the pointer still rests on it.
	List->SetScrollOffset(3.0f * 40.0f);
	EXPECT_EQ(List->GetRowWidget(13), Button->GetWidget());
	EXPECT_EQ(Hover, TArray<FString>({TEXT("0:in"), TEXT("0:out"), TEXT("13:in")}));
	Button->OnPointerExit_Implementation(Pointer());
	EXPECT_EQ(Hover.Last(), TEXT("13:out"));
}
