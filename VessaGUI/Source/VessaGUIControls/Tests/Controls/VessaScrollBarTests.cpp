/*
 * Checks a scroll bar control from its default parts to its link with a scroll view. The fixture
 * turns each value notification into a line of text, and Take returns and empties that record, so
 * an expectation covers only what was raised since the previous Take. Values enter through the
 * setters, a broadcast arrow click, the inner component or the linked view, and whether events
 * follow is what tells a user-like move from a silent one.
 */
#include "Controls/VessaScrollBar.h"

#include "VessaControlTypeLookup.h"
#include "Interaction/UIScrollViewTestWorld.h"
#include "Visuals/VessaText.h"

#include <gtest/gtest.h>

namespace
{
// A 200 x 200 scroll view from the scroll view world beside a bar made by its type name, as a
// screen asset makes it; every value event of the bar lands in Events in the order raised.
class FVessaScrollBarTest : public FScrollViewWorld
{
protected:
	void SetUp() override
	{
		FScrollViewWorld::SetUp();
		UClass* BarClass = VessaControlTypeLookup_ClassOf(TEXT("ScrollBar"));
		// A fatal assertion here ends SetUp, and gtest then skips the test body, so the tests may
		// use Bar without a null check.
		ASSERT_EQ(BarClass, UVessaScrollBar::StaticClass());
		Bar = MakeControl<UVessaScrollBar>(BarClass);
		ASSERT_NE(Bar, nullptr);
		Bar->SetHeight(200.0f);
		// Three separate delegates are recorded, so the order native, script, value that the tests
		// expect is the order in which the bar broadcasts, not the order of these registrations.
		Bar->OnValueChangedNative.AddLambda([this](float Value) { Events.Add(FString::Printf(TEXT("native:%g"), Value)); });
		Listen(Bar->OnValueChanged, TEXT("script"), TEXT("OnFloat"));
		Listen(Bar->OnValueChangedBP, TEXT("value"), TEXT("OnFloat"));
	}

	UVessaScrollBar* Bar = nullptr;
};

FString VessaScrollBarTests_Describe(const UVessaWidget* Widget)
{
	// Comparing the placement as text lets one assertion cover ten numbers and print them all when
	// it fails.
	return FString::Printf(TEXT("pivot (%g, %g) anchors (%g, %g)-(%g, %g) position (%g, %g) size delta (%g, %g)"), Widget->GetPivot().X,
		Widget->GetPivot().Y, Widget->GetAnchorMin().X, Widget->GetAnchorMin().Y, Widget->GetAnchorMax().X, Widget->GetAnchorMax().Y,
		Widget->GetAnchoredPosition().X, Widget->GetAnchoredPosition().Y, Widget->GetSizeDelta().X, Widget->GetSizeDelta().Y);
}
}

TEST_F(FVessaScrollBarTest, ADefaultBarIsAThinVerticalTrackWithoutArrows)
{
	EXPECT_TRUE(Bar->GetUnboundRequiredParts().IsEmpty());
	EXPECT_FLOAT_EQ(Bar->GetWidth(), 10.0f);
	EXPECT_EQ(VessaScrollBarTests_Describe(Bar->GetTrackNode()), TEXT("pivot (0.5, 0.5) anchors (0, 0)-(1, 1) position (0, 0) size delta (0, 0)"));
	EXPECT_FALSE(Bar->GetArrowStartNode()->GetWidgetActive());
	EXPECT_FALSE(Bar->GetArrowEndNode()->GetWidgetActive());
	const UVessaText* Glyph = Cast<UVessaText>(Bar->GetArrowStartGlyphNode()->GetVisual());
	ASSERT_NE(Glyph, nullptr);
	EXPECT_EQ(Glyph->GetText().ToString(), FString(TEXT("\u25BC")));

	UUIScrollbar* Component = Bar->GetBarBehaviour();
	ASSERT_NE(Component, nullptr);
	EXPECT_EQ(Component->GetWidget(), Bar->GetTrackNode());
	EXPECT_EQ(Component->GetHandle(), Bar->GetHandleNode());
	EXPECT_EQ(Component->GetDirectionType(), EUIScrollbarDirectionType::TopToBottom);
	EXPECT_FLOAT_EQ(Component->GetSize(), 0.25f) << "the handle size reaches the component at the first style";
	EXPECT_FLOAT_EQ(Component->GetMinHandleSize(), 24.0f);
	EXPECT_EQ(Bar->GetTrackNode()->GetVisual()->GetColor(), FColor(38, 42, 52, 255));
	EXPECT_FALSE(Bar->GetArrowStartBehaviour()->GetCanNavigateHere());
}

TEST_F(FVessaScrollBarTest, ArrowsTakeRoomAtBothEndsAndTurnTheirGlyphsToThem)
{
	struct FCase
	{
		EUIScrollbarDirectionType Direction;
		const TCHAR* Track;
		const TCHAR* Start;
		const TCHAR* End;
		double StartTurn;
		double EndTurn;
	};
	// The track loses one thickness of 10 to each arrow, hence -20 along the axis, and stays
	// centred because both ends lose the same. Each arrow has pivot and anchors on the same edge,
	// so position 0 is flush with it. For BottomToTop the start arrow is the one at the top.
	const FCase Cases[] = {
		{EUIScrollbarDirectionType::LeftToRight, TEXT("pivot (0.5, 0.5) anchors (0, 0)-(1, 1) position (0, 0) size delta (-20, 0)"),
			TEXT("pivot (0, 0.5) anchors (0, 0.5)-(0, 0.5) position (0, 0) size delta (10, 10)"),
			TEXT("pivot (1, 0.5) anchors (1, 0.5)-(1, 0.5) position (0, 0) size delta (10, 10)"), -90.0, 90.0},
		{EUIScrollbarDirectionType::BottomToTop, TEXT("pivot (0.5, 0.5) anchors (0, 0)-(1, 1) position (0, 0) size delta (0, -20)"),
			TEXT("pivot (0.5, 1) anchors (0.5, 1)-(0.5, 1) position (0, 0) size delta (10, 10)"),
			TEXT("pivot (0.5, 0) anchors (0.5, 0)-(0.5, 0) position (0, 0) size delta (10, 10)"), 180.0, 0.0},
	};
	for (const FCase& Case : Cases)
	{
		// Both sides are set to 200 while the arrows are off, so the last call alone has to lay
		// out the parts and bring the cross size back to 10.
		Bar->SetShowArrows(false);
		Bar->SetDirection(Case.Direction);
		Bar->SetWidth(200.0f);
		Bar->SetHeight(200.0f);
		Bar->SetShowArrows(true);
		SCOPED_TRACE(TCHAR_TO_UTF8(Case.Track));
		EXPECT_EQ(VessaScrollBarTests_Describe(Bar->GetTrackNode()), Case.Track);
		EXPECT_TRUE(Bar->GetArrowStartNode()->GetWidgetActive());
		EXPECT_TRUE(Bar->GetArrowEndNode()->GetWidgetActive());
		EXPECT_EQ(VessaScrollBarTests_Describe(Bar->GetArrowStartNode()), Case.Start);
		EXPECT_EQ(VessaScrollBarTests_Describe(Bar->GetArrowEndNode()), Case.End);
		EXPECT_DOUBLE_EQ(Bar->GetArrowStartGlyphNode()->GetRelativeRotationEuler().Roll, Case.StartTurn);
		EXPECT_DOUBLE_EQ(Bar->GetArrowEndGlyphNode()->GetRelativeRotationEuler().Roll, Case.EndTurn);
		EXPECT_FLOAT_EQ(Cast<UVessaText>(Bar->GetArrowEndGlyphNode()->GetVisual())->GetFontSize(), 5.0f);
		const bool bHorizontal = Case.Direction == EUIScrollbarDirectionType::LeftToRight;
		EXPECT_EQ(Bar->GetSize(), bHorizontal ? FVector2D(200.0, 10.0) : FVector2D(10.0, 200.0)) << "only the size across the axis is the thickness";
	}
}

TEST_F(FVessaScrollBarTest, ArrowStepsStayInsideTheRangeAndReportLikeAUserMove)
{
	Bar->SetArrowStepSize(2.0f);
	EXPECT_FLOAT_EQ(Bar->GetArrowStepSize(), 1.0f);
	Bar->SetArrowStepSize(0.1f);
	Bar->SetMinHandleLength(-5.0f);
	EXPECT_FLOAT_EQ(Bar->GetMinHandleLength(), 0.0f);
	EXPECT_FLOAT_EQ(Bar->GetBarBehaviour()->GetMinHandleSize(), 0.0f);

	// A step of 0.1 from 0.95 would reach 1.05, so the click must stop at 1 and still report,
	// since the value did change.
	Bar->SetValueWithoutNotify(0.95f);
	EXPECT_TRUE(Take().IsEmpty());
	Bar->GetArrowEndBehaviour()->OnClickNative.Broadcast();
	EXPECT_FLOAT_EQ(Bar->GetValue(), 1.0f);
	EXPECT_EQ(Take(), TArray<FString>({TEXT("native:1"), TEXT("script:1"), TEXT("value:1")}));
	Bar->GetArrowEndBehaviour()->OnClickNative.Broadcast();
	EXPECT_TRUE(Take().IsEmpty()) << "no change at the end, no event";

	Bar->SetValueWithoutNotify(0.05f);
	Bar->GetArrowStartBehaviour()->OnClickNative.Broadcast();
	EXPECT_FLOAT_EQ(Bar->GetValue(), 0.0f);
	EXPECT_EQ(Take(), TArray<FString>({TEXT("native:0"), TEXT("script:0"), TEXT("value:0")}));

	Bar->SetValue(0.5f);
	EXPECT_EQ(Take(), TArray<FString>({TEXT("native:0.5"), TEXT("script:0.5"), TEXT("value:0.5")}));
	Bar->SetValue(1.5f);
	EXPECT_FLOAT_EQ(Bar->Value, 1.0f);
	EXPECT_EQ(Take().Num(), 3);
}

TEST_F(FVessaScrollBarTest, ALinkedBarFollowsTheViewSilentlyAndScrollsItWhenMoved)
{
	// Content of 400 in a view of 200 gives a handle of 200 / 400 = 0.5 and a scroll range of 400
	// - 200 = 200.
	Start(200.0f, 400.0f, false, true);
	Bar->SetScrollView(Scroll);
	EXPECT_EQ(Bar->GetScrollView(), Scroll);
	EXPECT_FLOAT_EQ(Bar->GetHandleSize(), 0.5f);
	EXPECT_FLOAT_EQ(Bar->GetValue(), 0.0f);

	Scroll->ScrollToEnd();
	EXPECT_FLOAT_EQ(Bar->GetValue(), 1.0f);
	EXPECT_TRUE(Take().IsEmpty()) << "the view's moves raise nothing on the bar";

	// The track's component moves as under a drag: the view follows on the bar's axis only.
	Bar->GetBarBehaviour()->SetValue(0.25f);
	// Exactly one set of events: the view moves in answer, and that move must not come back to the
	// bar as a second set.
	EXPECT_EQ(Take(), TArray<FString>({TEXT("native:0.25"), TEXT("script:0.25"), TEXT("value:0.25")}));
	EXPECT_VEC2_NEAR(Scroll->GetScrollProgress(), 0.0, 0.25, 1e-5);
	// A quarter of the 200 range is 50, so the top of the content rises from 100 to 150.
	EXPECT_NEAR(ContentTop(), 100.0 + 50.0, 1e-3);
	EXPECT_FLOAT_EQ(Bar->GetValue(), 0.25f);

	// Another view replaces the link: the first one's moves reach the bar no more.
	UVessaWidget* OtherView = AddWidget(TEXT("OtherView"));
	OtherView->SetWidth(200.0f);
	OtherView->SetHeight(200.0f);
	UVessaWidget* OtherContent = AddWidget(TEXT("OtherContent"), OtherView);
	OtherContent->SetHeight(800.0f);
	UUIScrollView* Other = OtherView->AddComponent<UUIScrollView>();
	Other->SetHorizontal(false);
	Other->SetContent(OtherContent);
	StartTree();
	Bar->SetScrollView(Other);
	EXPECT_FLOAT_EQ(Bar->GetHandleSize(), 0.25f);
	// The first view stands at 0.25, so sending it to its end is a real move; a link left behind
	// would pull the bar to 1.
	const float Followed = Bar->GetValue();
	Scroll->ScrollToEnd();
	EXPECT_FLOAT_EQ(Bar->GetValue(), Followed);
	Bar->SetScrollView(nullptr);
	// A refresh has to tolerate that no view is linked.
	Bar->RefreshFromScrollView();
	EXPECT_EQ(Bar->GetScrollView(), nullptr);
}

TEST_F(FVessaScrollBarTest, AutoHideHidesTheBarOrOnlyItsHandleWhenEverythingIsInView)
{
	// The content is shorter than the view: 200 / 150 = 1.33 is capped at a handle of 1, the state
	// in which the bar may hide.
	Start(200.0f, 150.0f, false, true);
	Bar->SetScrollView(Scroll);
	EXPECT_FLOAT_EQ(Bar->GetHandleSize(), 1.0f);
	EXPECT_TRUE(Bar->GetWidgetActive()) << "always shown by default";

	Bar->SetAlwaysShowScrollbar(false);
	EXPECT_FALSE(Bar->GetWidgetActive());
	// Keeping the track changes what is hidden: the bar comes back and only its handle goes.
	Bar->SetAlwaysShowScrollbarTrack(true);
	EXPECT_TRUE(Bar->GetWidgetActive());
	EXPECT_FALSE(Bar->GetHandleNode()->GetWidgetActive());

	Content->SetHeight(400.0f);
	Bar->RefreshFromScrollView();
	EXPECT_FLOAT_EQ(Bar->GetHandleSize(), 0.5f);
	EXPECT_TRUE(Bar->GetHandleNode()->GetWidgetActive());

	// Unlinked: the state says how much is in view, clamped but judged as given.
	Bar->SetScrollView(nullptr);
	// With the track setting still on, only the handle would hide and the check on the whole bar
	// below would fail.
	Bar->SetAlwaysShowScrollbarTrack(false);
	Bar->SetState(0.5f, 1.2f, true);
	EXPECT_FLOAT_EQ(Bar->GetHandleSize(), 1.0f);
	EXPECT_FLOAT_EQ(Bar->GetValue(), 0.5f);
	EXPECT_FALSE(Bar->GetWidgetActive());
	EXPECT_TRUE(Take().IsEmpty());

	// Asking for the bar to show always brings back one that had hidden itself.
	Bar->SetAlwaysShowScrollbar(true);
	EXPECT_TRUE(Bar->GetWidgetActive());
	EXPECT_TRUE(Bar->GetHandleNode()->GetWidgetActive());
}
