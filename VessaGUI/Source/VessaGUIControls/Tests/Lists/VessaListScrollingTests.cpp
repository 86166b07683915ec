/*
 * Tests how a list scrolls: its default parts, when the bar and edge shadows show, wheel steps,
 * settings passed to the scroll view, orientation, and the notices sent on the way. The fixture
 * records notices as strings in Events, and ScrollNotices empties that log and keeps the scroll,
 * rest and touch ones. The expected numbers rest on a viewport 200 wide and 300 high, rows 40 long
 * and a bar 10 thick, so 20 rows are 800 long and leave 500 to scroll.
 */
#include "Controls/VessaScrollBar.h"
#include "Interaction/UIScrollView.h"
#include "Interaction/UIScrollbar.h"
#include "Event/VessaBaseRaycaster.h"
#include "Lists/VessaListTestWorld.h"

class FVessaListScrollingTest : public FVessaListViewBaseTest
{
protected:
	void SetUp() override
	{
		FVessaListViewBaseTest::SetUp();
		// The thickness reaches the bar through ApplyStyle. The tests count on it: a vertical list
		// with room set aside for the bar has a viewport 200 - 10 = 190 wide.
		List->Style.Bar.Thickness = 10.0f;
		List->ApplyStyle();
		List->OnListViewScrolledNative.AddLambda([this](float Offset, float) { Events.Add(FString::Printf(TEXT("scrolled:%g"), Offset)); });
		List->OnListViewFinishedScrollingNative.AddLambda([this](float Offset, float) { Events.Add(FString::Printf(TEXT("rest:%g"), Offset)); });
		List->OnListViewTouchStartNative.AddLambda([this](float, float) { Events.Add(TEXT("touch:start")); });
		List->OnListViewTouchMoveNative.AddLambda([this](float, float) { Events.Add(TEXT("touch:move")); });
		List->OnListViewTouchEndNative.AddLambda([this](float, float) { Events.Add(TEXT("touch:end")); });
		// Empties the log of whatever the set-up itself caused, so a test starts with its own
		// notices.
		Take();
	}

	TArray<FString> ScrollNotices()
	{
		// Take hands over the whole log, so notices of other kinds are dropped here and cannot be
		// read afterwards. Tests also call this just to clear the log.
		return Take().FilterByPredicate([](const FString& E) {
			return E.StartsWith(TEXT("scrolled:")) || E.StartsWith(TEXT("rest:")) || E.StartsWith(TEXT("touch:"));
		});
	}

	// One wheel notch towards the end, sent to the scroll view under the pointer.
	void WheelDown()
	{
		UVessaPointerEventData* Data = Pointer(0);
		Data->ScrollAxisValue = FVector2D(0.0, -1.0);
		// The event goes straight to the scroll view with no raycast before it, so the widget
		// under the pointer is filled in by hand.
		Data->EnterWidget = List->GetViewportNode();
		List->GetScrollView()->OnPointerScroll_Implementation(Data);
	}
};

TEST_F(FVessaListScrollingTest, TheDefaultTreeHangsTheColumnInAScrollViewAndAddsAQuietScrollBarBesideTheViewport)
{
	UVessaWidget* Face = List->GetFaceNode();
	ASSERT_NE(Face, nullptr);
	ASSERT_EQ(Face->GetChildrenCount(), 2);
	EXPECT_EQ(Face->GetChildByIndex(0), List->GetViewportNode());
	UVessaScrollBar* Bar = List->GetScrollBarNode();
	ASSERT_NE(Bar, nullptr);
	EXPECT_EQ(Face->GetChildByIndex(1), Bar);
	EXPECT_EQ(Bar->GetScrollView(), List->GetScrollView());
	EXPECT_EQ(Bar->GetTabNavigation(), EVessaWidgetTabNavigation::None);
	ASSERT_NE(Bar->GetBarBehaviour(), nullptr);
	EXPECT_FALSE(Bar->GetBarBehaviour()->GetCanNavigateHere()) << "navigation moves between rows, never onto the bar";
	EXPECT_EQ(Bar->GetStyleSource(), EVessaUIStyleSource::Inline);
	EXPECT_FLOAT_EQ(Bar->GetStyle().Thickness, 10.0f) << "the bar wears the list's own bar style";

	UUIScrollView* Scroll = List->GetScrollView();
	ASSERT_NE(Scroll, nullptr);
	EXPECT_EQ(Scroll->GetContent(), List->GetColumnNode());
	EXPECT_TRUE(Scroll->Vertical);
	EXPECT_FALSE(Scroll->Horizontal);
	EXPECT_EQ(Scroll->CoordinateMode, EVessaScrollCoordinateMode::AnchoredPosition);
	// The template stays inactive, so it does not show up as a row of its own.
	EXPECT_FALSE(List->GetRowTemplateNode()->GetWidgetActive());
}

TEST_F(FVessaListScrollingTest, AScrollBarPartOfAnotherClassIsIgnoredAndTheListStillWorks)
{
	UClass* Designed = VessaControlsTests::MakeDesignedClass(
		TEXT("ListScrollingTestsPlainBar"), UListViewBaseTests_List::StaticClass(), {TEXT("Face"), TEXT("Viewport"), TEXT("Column"), TEXT("RowTemplate"), TEXT("ScrollBar")});
	UListViewBaseTests_List* Plain = MakeControl<UListViewBaseTests_List>(Designed);
	ASSERT_NE(Plain, nullptr);
	// The bar is optional: refusing the part leaves no required part unbound. GetScrollBarNode
	// then returns null, which code using it has to expect.
	EXPECT_TRUE(Plain->GetUnboundRequiredParts().IsEmpty());
	EXPECT_EQ(Plain->GetScrollBarNode(), nullptr);
	Plain->SetItems(Texts(4));
	EXPECT_EQ(Plain->GetRealizedRowCount(), 4);
}

TEST_F(FVessaListScrollingTest, TheBarIsShownByItsVisibilityButAHiddenBarStillKeepsItsRoom)
{
	struct FCase
	{
		bool bShow;
		EVessaScrollBoxScrollbarVisibility Visibility;
		int32 Items;
		bool bBarActive;
		double ViewportWidth;
	};
	// Twenty rows are 800 long and overflow the 300, three are 120 and fit. Overflow takes the 10
	// of room even with a Hidden bar, Permanent takes it without overflow, and switching the bar
	// off overrides Permanent.
	const FCase Cases[] = {
		{true, EVessaScrollBoxScrollbarVisibility::AutoHide, 20, true, 190.0},
		{true, EVessaScrollBoxScrollbarVisibility::AutoHide, 3, false, 200.0},
		{true, EVessaScrollBoxScrollbarVisibility::Permanent, 3, true, 190.0},
		{true, EVessaScrollBoxScrollbarVisibility::Hidden, 20, false, 190.0},
		{true, EVessaScrollBoxScrollbarVisibility::Hidden, 3, false, 200.0},
		{false, EVessaScrollBoxScrollbarVisibility::Permanent, 20, false, 200.0},
	};
	for (const FCase& Case : Cases)
	{
		SCOPED_TRACE(testing::Message() << "shown " << Case.bShow << ", visibility " << static_cast<int32>(Case.Visibility) << ", " << Case.Items << " items");
		List->SetShowScrollBar(Case.bShow);
		List->SetScrollBarVisibility(Case.Visibility);
		List->SetItems(Texts(Case.Items));
		UVessaWidget* Viewport = List->GetViewportNode();
		EXPECT_EQ(List->GetScrollBarNode()->GetWidgetActive(), Case.bBarActive);
		EXPECT_NEAR(Viewport->GetWidth(), Case.ViewportWidth, 1e-3);
		// In a vertical list just the width gives way. Taking 10 from the right moves the
		// viewport's centre by half of that, to -5.
		EXPECT_NEAR(Viewport->GetHeight(), 300.0, 1e-3);
		// The room is taken on the right: the viewport's left edge stays where the list's is.
		EXPECT_NEAR(Viewport->GetAnchoredPosition().X, -(200.0 - Case.ViewportWidth) / 2.0, 1e-3);
	}
	UVessaScrollBar* Bar = List->GetScrollBarNode();
	// The last case left the bar inactive, but its layout can still be read: pinned to the right
	// edge and stretched over the full height.
	EXPECT_EQ(Bar->GetAnchorMin(), FVector2D(1.0, 0.0));
	EXPECT_EQ(Bar->GetAnchorMax(), FVector2D(1.0, 1.0));
	EXPECT_NEAR(Bar->GetWidth(), 10.0, 1e-3);
}

// The list hears of its resize before its parts do; a resize with nothing set after it must
// still size the pool and decide the bar by the new length.
TEST_F(FVessaListScrollingTest, AResizeAloneSizesThePoolAndTheBarByTheNewLength)
{
	// With no overscan the pool is just what the length needs, here ceil(300 / 40) + 1 = 9, and
	// 201 items are enough not to limit it.
	List->SetVirtualizationOverscan(0);
	List->SetItems(Texts(201));
	ASSERT_EQ(List->GetRealizedRowCount(), 9);
	SetViewportLength(600.0f);
	EXPECT_EQ(List->GetRealizedRowCount(), 16) << "ceil(600 / 40) + 1: fewer leave empty lines when scrolled";
	SetViewportLength(100.0f);
	// ceil(100 / 40) + 1 = 4, so the pool shrinks as well as grows.
	EXPECT_EQ(List->GetRealizedRowCount(), 4);

	// Five rows are 200 long: the bar shows while the list is shorter than that, and only then.
	List->SetScrollBarVisibility(EVessaScrollBoxScrollbarVisibility::AutoHide);
	SetViewportLength(300.0f);
	List->SetItems(Texts(5));
	UVessaScrollBar* Bar = List->GetScrollBarNode();
	ASSERT_FALSE(Bar->GetWidgetActive());
	// No setter follows the resize, so the bar can only appear because the resize itself compared
	// 200 with the new length of 100.
	SetViewportLength(100.0f);
	EXPECT_TRUE(Bar->GetWidgetActive());
	EXPECT_NEAR(List->GetViewportNode()->GetWidth(), 190.0, 1e-3);
	SetViewportLength(300.0f);
	EXPECT_FALSE(Bar->GetWidgetActive());
	EXPECT_NEAR(List->GetViewportNode()->GetWidth(), 200.0, 1e-3);
}

TEST_F(FVessaListScrollingTest, AWheelNotchScrollsOneLinePitchTimesTheMultiplier)
{
	List->SetItems(Texts(20));
	WheelDown();
	EXPECT_FLOAT_EQ(List->GetScrollOffset(), 40.0f);

	// Written to the style with no ApplyStyle after it, and the notch still counts it: (40 + 5) *
	// 2 = 90.
	List->Style.RowSpacing = 5.0f;
	List->SetWheelScrollMultiplier(2.0f);
	// Back to the top, so that the offset read next is that of a single notch.
	List->ScrollToTop();
	WheelDown();
	EXPECT_FLOAT_EQ(List->GetScrollOffset(), 90.0f);

	// A negative multiplier becomes 0, which stops the wheel instead of turning its direction
	// round.
	List->SetWheelScrollMultiplier(-4.0f);
	EXPECT_FLOAT_EQ(List->GetWheelScrollMultiplier(), 0.0f);
	EXPECT_FLOAT_EQ(List->GetScrollView()->ScrollSensitivity, 0.0f);
}

TEST_F(FVessaListScrollingTest, SettingsReachTheScrollViewAndOutOfRangeValuesAreKeptInBounds)
{
	UUIScrollView* Scroll = List->GetScrollView();
	// The duration is one divided by the speed. Speed 0 is raised to 0.01, giving 1 / 0.01 = 100
	// where 0 would have no usable result.
	List->SetScrollingAnimationInterpolationSpeed(0.0f);
	EXPECT_FLOAT_EQ(List->GetScrollingAnimationInterpolationSpeed(), 0.01f);
	EXPECT_FLOAT_EQ(Scroll->WheelScrollAnimationDuration, 100.0f);

	List->SetScrollIntoViewDestination(EVessaUIScrollDestination::Center);
	// Configured is not taken as a destination for the list; the earlier choice, Center, stays in
	// force.
	List->SetScrollIntoViewDestination(EVessaUIScrollDestination::Configured);
	EXPECT_EQ(List->GetScrollIntoViewDestination(), EVessaUIScrollDestination::Center);
	EXPECT_EQ(Scroll->NavigationDestination, EVessaUIScrollDestination::Center);

	// Touch glides only come with scroll animation as a whole.
	List->SetEnableTouchAnimatedScrolling(true);
	// The touch setting is remembered while animation is off and takes effect once animation is
	// turned on, so the two setters may come in either order.
	EXPECT_FALSE(Scroll->bAnimateTouchScrolling);
	List->SetEnableScrollAnimation(true);
	EXPECT_TRUE(Scroll->bAnimateTouchScrolling);
	EXPECT_TRUE(Scroll->bAnimateWheelScrolling);

	List->SetEnableRightClickScrolling(false);
	List->SetAllowOverscroll(false);
	List->SetConsumeMouseWheel(EVessaScrollBoxConsumeMouseWheel::Never);
	EXPECT_FALSE(Scroll->bAllowRightClickDragScrolling);
	EXPECT_FALSE(Scroll->bAllowOverscroll);
	EXPECT_EQ(Scroll->ConsumeMouseWheel, EVessaScrollBoxConsumeMouseWheel::Never);
	// A style change pushes everything again and keeps what was set.
	List->ApplyStyle();
	EXPECT_FALSE(Scroll->bAllowRightClickDragScrolling);
	EXPECT_FLOAT_EQ(Scroll->WheelScrollAnimationDuration, 100.0f);
}

TEST_F(FVessaListScrollingTest, TurningTheListResetsTheOffsetAndRebuildsAlongTheOtherAxis)
{
	List->SetItems(Texts(20));
	List->SetScrollOffset(120.0f);
	Take();
	List->SetOrientation(EVessaPanelOrientation::Vertical);
	EXPECT_FLOAT_EQ(List->GetScrollOffset(), 120.0f);
	EXPECT_TRUE(Take().IsEmpty()) << "the same orientation does nothing";

	// The old offset of 120 was measured along the other axis, so it goes back to 0 and the rows
	// are built again.
	List->SetOrientation(EVessaPanelOrientation::Horizontal);
	EXPECT_FLOAT_EQ(List->GetScrollOffset(), 0.0f);
	EXPECT_TRUE(Take().Contains(TEXT("rows:20")));
	UUIScrollView* Scroll = List->GetScrollView();
	EXPECT_TRUE(Scroll->Horizontal);
	EXPECT_FALSE(Scroll->Vertical);
	// Rows now run along the width (800 > 200): the bar sits along the bottom and takes its room there.
	UVessaWidget* Viewport = List->GetViewportNode();
	EXPECT_NEAR(Viewport->GetWidth(), 200.0, 1e-3);
	EXPECT_NEAR(Viewport->GetHeight(), 290.0, 1e-3);
	UVessaScrollBar* Bar = List->GetScrollBarNode();
	EXPECT_EQ(Bar->GetDirection(), EUIScrollbarDirectionType::LeftToRight);
	// Both anchors have Y at 0, the bottom edge, and X runs from 0 to 1 over the full width. The
	// height loses the 10 this time: 300 - 10 = 290.
	EXPECT_EQ(Bar->GetAnchorMin(), FVector2D(0.0, 0.0));
	EXPECT_EQ(Bar->GetAnchorMax(), FVector2D(1.0, 0.0));
	EXPECT_TRUE(Bar->GetWidgetActive());
}

TEST_F(FVessaListScrollingTest, ShadowsMarkTheEdgesThatHaveMoreBeyondThem)
{
	List->SetItems(Texts(20)); // 800 long in a viewport of 300: 500 to scroll
	EXPECT_EQ(List->GetShadowStartNode(), nullptr) << "no shadows until they are wanted";
	// Set before the shadows exist, and the widgets made by the next call already have this
	// thickness.
	List->SetShadowBrushThickness(8.0f);
	List->SetEnableShadowBrush(true);
	UVessaWidget* Start = List->GetShadowStartNode();
	UVessaWidget* End = List->GetShadowEndNode();
	ASSERT_NE(Start, nullptr);
	ASSERT_NE(End, nullptr);
	EXPECT_EQ(Start->GetParent(), List->GetViewportNode());
	EXPECT_EQ(List->GetViewportNode()->FindChildByDisplayName(TEXT("ShadowStart")), Start);
	EXPECT_EQ(List->GetViewportNode()->FindChildByDisplayName(TEXT("ShadowEnd")), End);
	EXPECT_NEAR(Start->GetHeight(), 8.0, 1e-3);
	EXPECT_EQ(Start->GetAnchorMin(), FVector2D(0.0, 1.0)) << "along the top edge";
	EXPECT_EQ(End->GetAnchorMax(), FVector2D(1.0, 0.0)) << "along the bottom edge";

	struct FCase
	{
		float Offset;
		bool bStart;
		bool bEnd;
	};
	// At 0 there is more below only, at 200 on both sides, and 500 is the very end (800 - 300),
	// with more above only.
	const FCase Cases[] = {{0.0f, false, true}, {200.0f, true, true}, {500.0f, true, false}};
	for (const FCase& Case : Cases)
	{
		List->SetScrollOffset(Case.Offset);
		EXPECT_EQ(Start->GetWidgetActive(), Case.bStart) << Case.Offset;
		EXPECT_EQ(End->GetWidgetActive(), Case.bEnd) << Case.Offset;
	}

	List->ScrollToTop();
	List->SetItems(Texts(3));
	EXPECT_FALSE(Start->GetWidgetActive()) << "content that fits has no edges to mark";
	EXPECT_FALSE(End->GetWidgetActive());

	List->SetItems(Texts(20));
	// At the top of twenty rows the end shadow would normally show, so it is this switch that
	// hides it.
	List->SetEnableShadowBrush(false);
	EXPECT_FALSE(End->GetWidgetActive());
	EXPECT_EQ(List->GetShadowEndNode(), End) << "turning shadows off keeps the widgets";
}

// The shadows paint over the edge rows but leave them the pointer: what the pointer's ray meets
// first in either strip is the row beneath it.
TEST_F(FVessaListScrollingTest, ShadowsLeaveThePointerToTheRowsUnderThem)
{
	List->SetItems(Texts(20));
	List->SetShadowBrushThickness(12.0f);
	List->SetEnableShadowBrush(true);
	List->SetScrollOffset(200.0f); // rows from 200 to 500 in view, both edges shadowed
	ASSERT_TRUE(List->GetShadowStartNode()->GetWidgetActive());
	ASSERT_TRUE(List->GetShadowEndNode()->GetWidgetActive());
	UVessaWidget* Viewport = List->GetViewportNode();
	UVessaCanvas* Canvas = Viewport->GetRenderCanvas();
	ASSERT_NE(Canvas, nullptr);
	// Keys are heights above the viewport's centre, 150 from either edge. With the offset of 200
	// added, 144 lies at 206 and 206 / 40 falls in row 5; -144 lies at 494, in row 12.
	const TPair<double, int32> Cases[] = {
		{144.0, 5},  // 6 below the top edge: 206 down the column
		{-144.0, 12}, // 6 above the bottom edge: 494 down the column
	};
	for (const TPair<double, int32>& Case : Cases)
	{
		SCOPED_TRACE(testing::Message() << "at " << Case.Key);
		const FVector Point = Viewport->GetWorldTransform().TransformPosition(FVector(0.0, 0.0, Case.Key));
		TArray<UVessaVisual*> Candidates;
		TArray<FVessaUIHitResult> Hits;
		// The ray crosses the list's plane along X, from 100 in front of the point to 100 behind
		// it. The candidates are gathered first and then sorted, so Hits[0] is what the pointer
		// meets first.
		UVessaBaseRaycaster::GatherRaycastCandidates(Canvas, Point - FVector(100.0, 0.0, 0.0), Point + FVector(100.0, 0.0, 0.0), Candidates);
		UVessaBaseRaycaster::BuildSortedHits(Candidates, Point - FVector(100.0, 0.0, 0.0), Point + FVector(100.0, 0.0, 0.0), Hits);
		ASSERT_FALSE(Hits.IsEmpty());
		UVessaWidget* Row = List->GetRowWidget(Case.Value);
		ASSERT_NE(Row, nullptr);
		UVessaWidget* Hit = Hits[0].GetWidget();
		// The hit may be a part inside the row, so the search climbs to the row. A shadow is a
		// child of the viewport; climbing from it passes the row by and ends at the list, which
		// fails the check.
		while (Hit && Hit != Row && Hit != List)
		{
			Hit = Hit->GetParent();
		}
		EXPECT_EQ(Hit, Row) << "first hit: " << (Hits[0].GetWidget() ? TCHAR_TO_UTF8(*Hits[0].GetWidget()->GetDisplayName()) : "none");
	}
}

TEST_F(FVessaListScrollingTest, ScrollNoticesComeToRestOnlyWhenNothingHoldsTheListMoving)
{
	List->SetItems(Texts(20));
	ScrollNotices();
	// With nothing holding the list, a set offset is a finished move: the rest notice follows at
	// once.
	List->SetScrollOffset(80.0f);
	EXPECT_EQ(ScrollNotices(), TArray<FString>({TEXT("scrolled:80"), TEXT("rest:80")}));

	// A drag under a finger: moves are no rest until the finger lifts.
	struct FPhase
	{
		uint8 Phase;
		bool bTouch;
		TArray<FString> Expected;
	};
	// Phase 0 starts a drag, 1 moves it and 2 ends it. The end reports rest before touch:end, a
	// drag without touch sends no touch notices but still comes to rest, and the unknown phase 7
	// does nothing.
	const FPhase Phases[] = {
		{0, true, {TEXT("touch:start")}},
		{1, true, {TEXT("touch:move")}},
		{2, true, {TEXT("rest:80"), TEXT("touch:end")}},
		{0, false, {}},
		{2, false, {TEXT("rest:80")}},
		{7, true, {}},
	};
	for (const FPhase& Step : Phases)
	{
		List->HandleScrollInteraction(Step.Phase, Step.bTouch);
		EXPECT_EQ(ScrollNotices(), Step.Expected) << "phase " << static_cast<int32>(Step.Phase) << (Step.bTouch ? " touch" : "");
	}
	// This leaves a drag held, with no end phase after it, so the same kind of offset change as at
	// the start now reports the move without a rest.
	List->HandleScrollInteraction(1, true);
	ScrollNotices();
	List->SetScrollOffset(120.0f);
	EXPECT_EQ(ScrollNotices(), TArray<FString>({TEXT("scrolled:120")})) << "a held drag is not at rest";
}
