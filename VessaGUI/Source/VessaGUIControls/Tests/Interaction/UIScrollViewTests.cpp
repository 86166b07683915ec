#include "UIScrollViewTestWorld.h"

#include "Library/VessaUIScrollRoutines.h"

#include <cmath>
#include <gtest/gtest.h>

namespace
{
class FUIScrollViewTest : public FScrollViewWorld
{
protected:
	// Content 200 x 600 holding six 200 x 100 rows, row 0 at the top.
	void StartWithRows(bool bHorizontal = false)
	{
		for (int32 Index = 0; Index < 6; ++Index)
		{
			UVessaWidget* Row = AddWidget(*FString::Printf(TEXT("Row%d"), Index), Content);
			Row->SetWidth(200.f);
			Row->SetHeight(100.f);
			Row->SetRelativeLocation(FVector(0, 0, 250.f - 100.f * Index));
			Rows.Add(Row);
		}
		Start(200.f, 600.f, bHorizontal, true);
	}

	TArray<UVessaWidget*> Rows;
};
}

TEST_F(FUIScrollViewTest, TallContentScrollsByItsOverhangAndReportsProgress)
{
	Start(200.f, 300.f, false, true);
	EXPECT_VEC2_NEAR(Scroll->GetScrollableExtent(), 0.0, 100.0, 1e-9);
	EXPECT_NEAR(ContentTop(), 100.0, 1e-9) << "offset zero shows the top of the content";
	EXPECT_VEC2_NEAR(Scroll->GetScrollOffset(), 0.0, 0.0, 1e-9);

	Scroll->ScrollToEnd();
	EXPECT_NEAR(ContentTop(), 200.0, 1e-9) << "the content moved up by its overhang";
	EXPECT_VEC2_NEAR(Scroll->GetScrollProgress(), 0.0, 1.0, 1e-9);
	ASSERT_EQ(Notices.Num(), 1);
	EXPECT_VEC2_NEAR(Notices[0], 0.0, 1.0, 1e-9);
	EXPECT_VEC2_NEAR(Scroll->GetVerticalRange(), Scroll->GetStartPosition().Y, Scroll->GetStartPosition().Y + 100.0, 1e-9);
	EXPECT_FALSE(Scroll->CanScrollOnAxis(true));
	EXPECT_TRUE(Scroll->CanScrollOnAxis(false));

	Scroll->ScrollToStart();
	EXPECT_VEC2_NEAR(Scroll->GetScrollProgress(), 0.0, 0.0, 1e-9);
}

TEST_F(FUIScrollViewTest, OffsetsAreClampedToTheExtentOnEveryEnabledAxis)
{
	Start(300.f, 300.f);
	Scroll->SetScrollOffset(FVector2D(-5.0, 1e9));
	EXPECT_VEC2_NEAR(Scroll->GetScrollOffset(), 0.0, 100.0, 1e-6);
	EXPECT_VEC2_NEAR(Scroll->GetScrollProgress(), 0.0, 1.0, 1e-9);
	EXPECT_EQ(Notices.Num(), 1);

	Scroll->ScrollBy(FVector2D(40.0, -30.0));
	EXPECT_VEC2_NEAR(Scroll->GetScrollOffset(), 40.0, 70.0, 1e-6);
	EXPECT_VEC2_NEAR(Scroll->GetScrollProgress(), 0.4, 0.7, 1e-9);
	EXPECT_NEAR(ContentLeft(), -140.0, 1e-6) << "a forward horizontal offset moves the content left";

	Scroll->SetScrollProgress(FVector2D(2.0, 0.25));
	EXPECT_VEC2_NEAR(Scroll->GetScrollOffset(), 100.0, 25.0, 1e-6);

	// A disabled axis keeps its position whatever offset is asked.
	Scroll->SetHorizontal(false);
	Scroll->SetScrollOffset(FVector2D(0.0, 0.0));
	EXPECT_VEC2_NEAR(Scroll->GetScrollOffset(), 100.0, 0.0, 1e-6);
}

TEST_F(FUIScrollViewTest, SmallContentRestsAtTheStartOrFlippedAtTheEndAndPaddingAddsAViewport)
{
	// Content 200 x 100 in the 200 x 200 viewport of a vertical view. Padding adds one viewport
	// length per axis, the disabled horizontal one included: the extent is per axis.
	struct FCase
	{
		const TCHAR* Name;
		bool bFlip, bBack, bFront;
		double ExtentX, ExtentY, TopAtStart;
	};
	const FCase Cases[] = {
		{TEXT("plain"), false, false, false, 0.0, 0.0, 100.0},
		{TEXT("flipped"), true, false, false, 0.0, 0.0, 0.0},
		{TEXT("back padded"), false, true, false, 200.0, 200.0, -100.0},
		{TEXT("both padded"), false, true, true, 400.0, 400.0, -100.0},
		{TEXT("front padded"), false, false, true, 200.0, 200.0, 100.0},
	};
	Start(200.f, 100.f, false, true);
	for (const FCase& Case : Cases)
	{
		Scroll->SetFlipDirectionInSmallSize(Case.bFlip);
		Scroll->SetBackPadScrolling(Case.bBack);
		Scroll->SetFrontPadScrolling(Case.bFront);
		Scroll->RectRangeChanged();
		Scroll->ScrollToStart();
		EXPECT_VEC2_NEAR(Scroll->GetScrollableExtent(), Case.ExtentX, Case.ExtentY, 1e-9) << TCHAR_TO_UTF8(Case.Name);
		EXPECT_NEAR(ContentTop(), Case.TopAtStart, 1e-6) << TCHAR_TO_UTF8(Case.Name);
		Scroll->ScrollToEnd();
		EXPECT_NEAR(Scroll->GetScrollProgress().Y, Case.ExtentY > 0.0 ? 1.0 : 0.0, 1e-9) << TCHAR_TO_UTF8(Case.Name);
	}
}

TEST_F(FUIScrollViewTest, GlidesJumpForADegenerateDurationAndOtherwiseArriveOverFrames)
{
	Start(200.f, 300.f, false, true);
	for (const float Duration : {0.f, NAN, -1.f, INFINITY})
	{
		Scroll->ScrollToStart();
		Notices.Reset();
		Scroll->GlideToScrollOffset(FVector2D(0.0, 50.0), Duration);
		EXPECT_FALSE(Scroll->IsGliding()) << Duration;
		EXPECT_NEAR(Scroll->GetScrollOffset().Y, 50.0, 1e-6) << Duration;
		EXPECT_EQ(Notices.Num(), 1) << Duration;
	}

	Scroll->ScrollToStart();
	Notices.Reset();
	Scroll->GlideToScrollOffset(FVector2D(0.0, 100.0), 0.2f);
	EXPECT_TRUE(Scroll->IsGliding());
	EXPECT_TRUE(Scroll->IsScrolling());
	EXPECT_NEAR(Scroll->GetScrollOffset().Y, 0.0, 1e-6) << "nothing moves before the first frame";
	for (int32 Frame = 0; Frame < 8; ++Frame)
	{
		FInteractionWorld::Frame(0.05f);
	}
	EXPECT_FALSE(Scroll->IsGliding());
	EXPECT_NEAR(Scroll->GetScrollOffset().Y, 100.0, 1e-4);
	EXPECT_GT(Notices.Num(), 1) << "every step of the glide reports progress";
	EXPECT_NEAR(Notices.Last().Y, 1.0, 1e-6);

	// An explicit offset ends a running glide where it stands.
	Scroll->GlideToScrollOffset(FVector2D(0.0, 0.0), 0.2f);
	FInteractionWorld::Frame(0.05f);
	Scroll->SetScrollOffset(FVector2D(0.0, 80.0));
	EXPECT_FALSE(Scroll->IsGliding());
	for (int32 Frame = 0; Frame < 6; ++Frame)
	{
		FInteractionWorld::Frame(0.05f);
	}
	EXPECT_NEAR(Scroll->GetScrollOffset().Y, 80.0, 1e-6);

	// A glide to where the content already is changes nothing but still notifies once.
	Notices.Reset();
	Scroll->GlideToScrollOffset(FVector2D(0.0, 80.0), 0.2f);
	EXPECT_FALSE(Scroll->IsGliding());
	EXPECT_EQ(Notices.Num(), 1);
}

TEST_F(FUIScrollViewTest, IntoViewMovesOnlyWhatIsOutsideAndAlignsByTheDestination)
{
	StartWithRows();
	// Visible rows leave the content where it is.
	for (int32 Index : {0, 1})
	{
		EXPECT_FALSE(Scroll->CanScrollWidgetIntoView(Rows[Index])) << Index;
		EXPECT_FALSE(Scroll->ScrollWidgetIntoView(Rows[Index], false, 0.f, EVessaUIScrollDestination::IntoView, 0.f)) << Index;
		EXPECT_NEAR(Scroll->GetScrollOffset().Y, 0.0, 1e-9) << Index;
	}
	EXPECT_TRUE(Notices.IsEmpty());

	// A row below comes up to the bottom edge; one above comes down to the top edge.
	EXPECT_TRUE(Scroll->CanScrollWidgetIntoView(Rows[3]));
	EXPECT_TRUE(Scroll->ScrollWidgetIntoView(Rows[3], false, 0.f, EVessaUIScrollDestination::IntoView, 0.f));
	EXPECT_NEAR(Scroll->GetScrollOffset().Y, 200.0, 1e-6);
	EXPECT_TRUE(Scroll->ScrollWidgetIntoView(Rows[0], false, 0.f, EVessaUIScrollDestination::IntoView, 0.f));
	EXPECT_NEAR(Scroll->GetScrollOffset().Y, 0.0, 1e-6);

	struct FCase
	{
		EVessaUIScrollDestination Destination;
		int32 Row;
		float Padding;
		double Offset;
	};
	const FCase Cases[] = {
		{EVessaUIScrollDestination::TopOrLeft, 2, 0.f, 200.0},
		{EVessaUIScrollDestination::TopOrLeft, 2, 10.f, 190.0},
		{EVessaUIScrollDestination::Center, 2, 0.f, 150.0},
		{EVessaUIScrollDestination::BottomOrRight, 4, 0.f, 300.0},
		{EVessaUIScrollDestination::IntoView, 5, 20.f, 400.0},  // clamped to the end
		{EVessaUIScrollDestination::TopOrLeft, 0, 0.f, 0.0},
	};
	for (const FCase& Case : Cases)
	{
		Scroll->ScrollWidgetIntoView(Rows[Case.Row], false, 0.f, Case.Destination, Case.Padding);
		EXPECT_NEAR(Scroll->GetScrollOffset().Y, Case.Offset, 1e-6) << "row " << Case.Row << " destination " << static_cast<int32>(Case.Destination);
	}

	// Negative padding and Configured take the view's own settings.
	Scroll->SetNavigationDestination(EVessaUIScrollDestination::TopOrLeft);
	Scroll->SetNavigationScrollPadding(30.f);
	EXPECT_TRUE(Scroll->ScrollIntoView(Rows[3], false));
	EXPECT_NEAR(Scroll->GetScrollOffset().Y, 270.0, 1e-6);

	// Neither the viewport itself nor a widget outside it can be brought into view.
	UVessaWidget* Outside = AddWidget(TEXT("Outside"));
	EXPECT_FALSE(Scroll->CanScrollWidgetIntoView(View));
	EXPECT_FALSE(Scroll->CanScrollWidgetIntoView(Outside));
	EXPECT_FALSE(Scroll->CanScrollWidgetIntoView(nullptr));
}

TEST_F(FUIScrollViewTest, AChildWiderThanTheViewportIsAlignedByItsLeftEdge)
{
	// Horizontal view, content 600 wide: the child spans 100..400 from the content's left, so at
	// offset zero it starts inside the viewport and ends outside it.
	UVessaWidget* Wide = AddWidget(TEXT("Wide"), Content);
	Wide->SetWidth(300.f);
	Wide->SetHeight(200.f);
	Wide->SetRelativeLocation(FVector(0, -50.f, 0));
	UVessaWidget* Narrow = AddWidget(TEXT("Narrow"), Content);
	Narrow->SetWidth(100.f);
	Narrow->SetHeight(200.f);
	Narrow->SetRelativeLocation(FVector(0, 150.f, 0));  // 400..500 from the left
	Start(600.f, 200.f, true, false);

	EXPECT_TRUE(Scroll->ScrollWidgetIntoView(Wide, false, 0.f, EVessaUIScrollDestination::IntoView, 0.f));
	EXPECT_NEAR(Scroll->GetScrollOffset().X, 100.0, 1e-6);
	EXPECT_NEAR(Scroll->GetScrollOffset().Y, 0.0, 1e-9) << "the vertical axis is off and stays put";

	// A narrower child past the right edge is aligned by its right edge instead.
	EXPECT_TRUE(Scroll->ScrollWidgetIntoView(Narrow, false, 0.f, EVessaUIScrollDestination::IntoView, 0.f));
	EXPECT_NEAR(Scroll->GetScrollOffset().X, 300.0, 1e-6);
}

TEST_F(FUIScrollViewTest, CentringMovesOnlyTheAxesThatScroll)
{
	// Content wider than the viewport in a vertical-only view; the child sits at its left.
	UVessaWidget* Child = AddWidget(TEXT("Child"), Content);
	Child->SetWidth(50.f);
	Child->SetHeight(50.f);
	Child->SetRelativeLocation(FVector(0, -125.f, 0));
	Start(300.f, 600.f, false, true);
	const double LeftBefore = ContentLeft();

	Scroll->ScrollTo(Child, false, 0.f);
	EXPECT_NEAR(Scroll->GetScrollOffset().Y, 200.0, 1e-6) << "the child's centre is at the viewport's centre";
	EXPECT_NEAR(ContentLeft(), LeftBefore, 1e-9) << "no sideways slide in a vertical view";

	// Centring is clamped to the range.
	Child->SetRelativeLocation(FVector(0, -125.f, 275.f));
	Scroll->ScrollTo(Child, false, 0.f);
	EXPECT_NEAR(Scroll->GetScrollOffset().Y, 0.0, 1e-6);
}

TEST_F(FUIScrollViewTest, ResizingKeepsThePositionOrWithKeepProgressTheFractionSilently)
{
	Start(200.f, 300.f, false, true);
	Scroll->ScrollToEnd();
	Notices.Reset();

	// The helper on the viewport hears the content grow and re-lays the view out.
	Content->SetHeight(500.f);
	EXPECT_VEC2_NEAR(Scroll->GetScrollableExtent(), 0.0, 300.0, 1e-9);
	EXPECT_NEAR(Scroll->GetVerticalRange().Y - Scroll->GetVerticalRange().X, 300.0, 1e-6);
	EXPECT_TRUE(Notices.IsEmpty());

	Scroll->SetScrollProgress(FVector2D(0.0, 1.0));
	Scroll->SetKeepProgress(true);
	Notices.Reset();
	Content->SetHeight(700.f);
	EXPECT_NEAR(Scroll->GetScrollProgress().Y, 1.0, 1e-9);
	EXPECT_NEAR(Scroll->GetScrollOffset().Y, 500.0, 1e-6);
	EXPECT_NEAR(ContentBottom(), -100.0, 1e-6) << "the end of the content stays at the bottom edge";
	EXPECT_TRUE(Notices.IsEmpty()) << "a re-layout that keeps the progress raises nothing";
}

TEST_F(FUIScrollViewTest, AValueOutsideTheRangeReturnsIntoItOnTheNextTicks)
{
	Start(200.f, 300.f, false, true);
	const double Max = Scroll->GetVerticalRange().Y;
	Scroll->SetScrollValue(FVector2D(0.0, Max + 60.0));
	EXPECT_TRUE(Scroll->IsMoving());
	EXPECT_NEAR(Scroll->GetOverscrollOffset().Y, 60.0, 1e-6);
	EXPECT_NEAR(Scroll->GetOverscrollPercentage().Y, 30.0, 1e-6);
	for (int32 Frame = 0; Frame < 40 && Scroll->IsMoving(); ++Frame)
	{
		FInteractionWorld::Frame(0.05f);
	}
	EXPECT_FALSE(Scroll->IsMoving());
	EXPECT_EQ(Scroll->GetContentPosition().Y, Max);

	// Without the restriction a value outside the range simply stays.
	Scroll->SetRestrictRectArea(false);
	Scroll->SetScrollValue(FVector2D(0.0, Max + 60.0));
	EXPECT_FALSE(Scroll->IsMoving());
	Scroll->SetAllowOverscroll(false);
	EXPECT_EQ(Scroll->GetOverscrollOffset(), FVector2D(0, 0));
}

TEST_F(FUIScrollViewTest, TheHelperFollowsTheViewportAndLeavesWithTheView)
{
	UVessaWidget* Other = AddWidget(TEXT("Other"));
	UVessaWidget* OtherContent = AddWidget(TEXT("OtherContent"), Other);
	Start(200.f, 300.f);
	UUIScrollViewHelper* Helper = View->GetComponent<UUIScrollViewHelper>();
	ASSERT_NE(Helper, nullptr);
	EXPECT_EQ(Helper->TargetComp.Get(), Scroll);
	EXPECT_EQ(Scroll->GetContentViewport(), View);

	Scroll->SetContent(OtherContent);
	EXPECT_EQ(View->GetComponent<UUIScrollViewHelper>(), nullptr);
	ASSERT_NE(Other->GetComponent<UUIScrollViewHelper>(), nullptr);
	EXPECT_EQ(Scroll->GetContentViewport(), Other);

	// Re-parenting the content moves the helper on the next operation.
	OtherContent->SetParent(View);
	Scroll->ScrollToStart();
	EXPECT_EQ(Other->GetComponent<UUIScrollViewHelper>(), nullptr);
	EXPECT_NE(View->GetComponent<UUIScrollViewHelper>(), nullptr);

	Scroll->DestroyComponent();
	EXPECT_EQ(View->GetComponent<UUIScrollViewHelper>(), nullptr);
}

// Asking whether a child can be brought into view changes nothing, and the viewport's size is the
// content's parent's now: after a re-parenting the answers follow the new parent at once, while
// the helper moves only when the view next scrolls.
TEST_F(FUIScrollViewTest, QuestionsReadTheCurrentViewportAndChangeNothing)
{
	UVessaWidget* Wide = AddWidget(TEXT("Wide"));
	Wide->SetWidth(500.f);
	Wide->SetHeight(150.f);
	StartWithRows();
	ASSERT_NE(View->GetComponent<UUIScrollViewHelper>(), nullptr);
	Content->SetParent(Wide);
	EXPECT_EQ(Scroll->GetViewportSize(), FVector2D(500.0, 150.0));
	Scroll->CanScrollWidgetIntoView(Rows[5]);
	EXPECT_EQ(Wide->GetComponent<UUIScrollViewHelper>(), nullptr) << "a question adds no helper";
	EXPECT_NE(View->GetComponent<UUIScrollViewHelper>(), nullptr);
	EXPECT_EQ(Scroll->GetContentViewport(), View);
	Scroll->ScrollWidgetIntoView(Rows[5], false, 0.f, EVessaUIScrollDestination::IntoView, 0.f);
	EXPECT_NE(Wide->GetComponent<UUIScrollViewHelper>(), nullptr) << "scrolling renews it";
	EXPECT_EQ(Scroll->GetContentViewport(), Wide);
}

TEST_F(FUIScrollViewTest, FocusScrollingReachesTheViewThroughTheScrollableInterface)
{
	StartWithRows();
	const FVessaScrollTarget Target = VessaUIScroll::FindScrollTarget(Rows[4]);
	ASSERT_NE(Target.Scrollable, nullptr);
	EXPECT_EQ(Target.Scrollable->GetScrollWidget(), View);
	EXPECT_TRUE(Target.Scrollable->CanScroll(false));
	EXPECT_FALSE(Target.Scrollable->CanScroll(true));

	UVessaWidget* Focused = nullptr;
	Scroll->OnFocusWidgetChanged.AddLambda([&Focused](UVessaWidget* Widget) { Focused = Widget; });
	EXPECT_TRUE(VessaUIScroll::ScrollFocusedIntoView(Rows[4], false));
	EXPECT_NEAR(Scroll->GetScrollOffset().Y, 300.0, 1e-6);
	EXPECT_EQ(Focused, Rows[4]);

	Target.Scrollable->ScrollToEdge(false);
	EXPECT_NEAR(Scroll->GetScrollProgress().Y, 1.0, 1e-9);
}
