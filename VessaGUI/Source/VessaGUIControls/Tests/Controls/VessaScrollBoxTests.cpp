/*
 * Checks a scroll box that keeps a viewport, a content stack and a scroll bar in step. Measuring
 * the content decides whether it overflows, which drives the bar, the room taken from the viewport
 * and the range that turns a progress of 0 to 1 into an offset in units. The tests move the box by
 * its own calls, by a drag handed to the view or by an animation, and read from the event record
 * whether the move counted as the user's. Reading the record empties it, so set-up events are
 * taken and dropped before an exact comparison.
 */
#include "Controls/VessaScrollBox.h"

#include "VessaControlTypeLookup.h"
#include "Event/VessaPointerEventData.h"
#include "Interaction/UIScrollViewTestWorld.h"
#include "Layout/VessaLayoutContainerSizeBox.h"
#include "Library/VessaUIScrollRoutines.h"

#include <gtest/gtest.h>

namespace
{
// A 200 x 200 scroll box made by its type name; its scroll, user-scroll and bar-visibility
// events land in Events in the order raised.
class FVessaScrollBoxTest : public FInteractionWorld
{
protected:
	void SetUp() override
	{
		FInteractionWorld::SetUp();
		UClass* BoxClass = VessaControlTypeLookup_ClassOf(TEXT("ScrollBox"));
		ASSERT_EQ(BoxClass, UVessaScrollBox::StaticClass());
		Box = MakeControl<UVessaScrollBox>(BoxClass);
		ASSERT_NE(Box, nullptr);
		Box->SetWidth(200.0f);
		Box->SetHeight(200.0f);
		// Scroll entries carry the progress from 0 to 1 and user entries the offset in units: with
		// a range of 200 the same move reads scrolled 0.4 and user 80.
		Box->OnScrolledNative.AddLambda([this](float P) { Events.Add(FString::Printf(TEXT("scrolled-native:%g"), P)); });
		Listen(Box->OnScrolled, TEXT("scrolled"), TEXT("OnFloat"));
		Listen(Box->OnValueChangedBP, TEXT("value"), TEXT("OnFloat"));
		Box->OnUserScrolledNative.AddLambda([this](float O) { Events.Add(FString::Printf(TEXT("user-native:%g"), O)); });
		Listen(Box->OnUserScrolled, TEXT("user"), TEXT("OnFloat"));
		Box->OnScrollBarVisibilityChangedNative.AddLambda([this](bool bShown) { Events.Add(bShown ? TEXT("bar-native:true") : TEXT("bar-native:false")); });
		Listen(Box->OnScrollBarVisibilityChanged, TEXT("bar"), TEXT("OnBool"));
	}

	// An item whose size box reports the given size, so that the content stack measures it.
	UVessaWidget* MakeItem(float Width, float Height)
	{
		UVessaWidget* Item = NewObject<UVessaWidget>(World);
		Item->SetDisplayName(TEXT("Item"));
		auto* SizeBox = Cast<UVessaLayoutContainerSizeBox>(Item->CreateNewLayoutContainer(UVessaLayoutContainerSizeBox::StaticClass()));
		SizeBox->SetOverrideWidth(true);
		SizeBox->SetWidthOverride(Width);
		SizeBox->SetOverrideHeight(true);
		SizeBox->SetHeightOverride(Height);
		Item->SetWidth(Width);
		Item->SetHeight(Height);
		return Item;
	}

	// Negative zeros (a padding of 0 negated) print as 0.
	std::string Placement(const UVessaWidget* Widget) const
	{
		// With %g a -0.0 would print as -0 and spoil the text comparison; adding 0.0 turns it into
		// 0 and leaves other values alone.
		auto V = [](double Value) { return Value + 0.0; };
		return TCHAR_TO_UTF8(*FString::Printf(TEXT("pivot (%g, %g) anchors (%g, %g)-(%g, %g) position (%g, %g) size delta (%g, %g)"), V(Widget->GetPivot().X),
			V(Widget->GetPivot().Y), V(Widget->GetAnchorMin().X), V(Widget->GetAnchorMin().Y), V(Widget->GetAnchorMax().X), V(Widget->GetAnchorMax().Y),
			V(Widget->GetAnchoredPosition().X), V(Widget->GetAnchoredPosition().Y), V(Widget->GetSizeDelta().X), V(Widget->GetSizeDelta().Y)));
	}

	// The bar's visibility events taken from Events, the rest left out.
	TArray<FString> TakeBarEvents()
	{
		TArray<FString> Bar;
		for (const FString& Entry : Take())
		{
			if (Entry.StartsWith(TEXT("bar")))
			{
				Bar.Add(Entry);
			}
		}
		return Bar;
	}

	// Whether the track shows is judged by its alpha, not its active state: 0 leaves the handle
	// alone on view, 0.5 is the resting track and 1 the hovered one.
	float TrackAlpha() const { return Box->GetScrollBarNode()->GetTrackNode()->GetVisual()->GetColorMultiplier().A; }

	UVessaScrollBox* Box = nullptr;
};
}

TEST_F(FVessaScrollBoxTest, OverflowingContentShowsTheBarOnceAndNarrowsTheViewport)
{
	EXPECT_TRUE(Box->GetUnboundRequiredParts().IsEmpty());
	ASSERT_NE(Box->GetScrollBarNode(), nullptr);
	ASSERT_NE(Box->GetScrollView(), nullptr);
	EXPECT_EQ(Box->GetScrollView()->GetWidget(), Box->GetViewportNode());
	EXPECT_EQ(Box->GetScrollBarNode()->GetScrollView(), Box->GetScrollView());
	EXPECT_FALSE(Box->GetScrollBarNode()->GetWidgetActive()) << "nothing to scroll yet";
	EXPECT_EQ(Placement(Box->GetViewportNode()), "pivot (0.5, 0.5) anchors (0, 0)-(1, 1) position (0, 0) size delta (0, 0)");
	EXPECT_TRUE(TakeBarEvents().IsEmpty());

	ASSERT_TRUE(Box->AddContent(MakeItem(50.0f, 300.0f)));
	EXPECT_EQ(TakeBarEvents(), TArray<FString>({TEXT("bar-native:true"), TEXT("bar:true")}));
	EXPECT_TRUE(Box->GetScrollBarNode()->GetWidgetActive());
	// The bar takes 10 from the right. With a centred pivot the viewport must also move left by
	// half of that, -5, or its left edge would leave the box's.
	EXPECT_EQ(Placement(Box->GetViewportNode()), "pivot (0.5, 0.5) anchors (0, 0)-(1, 1) position (-5, 0) size delta (-10, 0)");
	EXPECT_EQ(Placement(Box->GetScrollBarNode()), "pivot (1, 0.5) anchors (1, 0)-(1, 1) position (0, 0) size delta (10, 0)");
	EXPECT_EQ(Placement(Box->GetContentNode()), "pivot (0.5, 1) anchors (0.5, 1)-(0.5, 1) position (0, 0) size delta (190, 300)");
	EXPECT_NEAR(Box->GetScrollBarNode()->GetHandleSize(), 200.0 / 300.0, 1e-6);
	EXPECT_NEAR(Box->GetViewFraction(), 200.0 / 300.0, 1e-6);
	EXPECT_FLOAT_EQ(TrackAlpha(), 0.0f) << "an auto-hiding bar shows only its handle";

	// A second measure and then more overflow leave the bar as it was, so no event may follow; the
	// end offset grows to 300 + 100 - 200 = 200.
	Box->RefreshContentExtent();
	ASSERT_TRUE(Box->AddContent(MakeItem(50.0f, 100.0f)));
	EXPECT_TRUE(TakeBarEvents().IsEmpty()) << "shown once";
	EXPECT_FLOAT_EQ(Box->GetScrollOffsetOfEnd(), 200.0f);
}

TEST_F(FVessaScrollBoxTest, TheVisibilityRuleDecidesWhetherTheBarShowsAndWhetherItHasRoom)
{
	struct FCase
	{
		EVessaScrollBoxScrollbarVisibility Rule;
		float ContentHeight;
		bool bShown;
		double Room;
		float TrackAlpha;
	};
	// Hidden still keeps 10 of room while the content overflows, though the bar is not active, and
	// gives it up when the content fits. Permanent keeps both bar and room for content that fits.
	// One box runs through the rows in order, so each later row also tests the change from the one
	// before.
	const FCase Cases[] = {
		{EVessaScrollBoxScrollbarVisibility::Hidden, 300.0f, false, 10.0, 0.0f},
		{EVessaScrollBoxScrollbarVisibility::Hidden, 100.0f, false, 0.0, 0.0f},
		{EVessaScrollBoxScrollbarVisibility::Permanent, 100.0f, true, 10.0, 0.5f},
		{EVessaScrollBoxScrollbarVisibility::AutoHide, 100.0f, false, 0.0, 0.0f},
		{EVessaScrollBoxScrollbarVisibility::AutoHide, 300.0f, true, 10.0, 0.0f},
	};
	UVessaWidget* Item = MakeItem(50.0f, 100.0f);
	ASSERT_TRUE(Box->AddContent(Item));
	for (const FCase& Case : Cases)
	{
		SCOPED_TRACE(testing::Message() << static_cast<int>(Case.Rule) << " with content " << Case.ContentHeight);
		Box->SetScrollBarVisibility(Case.Rule);
		// The height goes into the size box because that is what the content stack measures; the
		// refresh must come after it to pick the new size up.
		Cast<UVessaLayoutContainerSizeBox>(Item->GetLayoutContainer())->SetHeightOverride(Case.ContentHeight);
		Box->RefreshContentExtent();
		EXPECT_EQ(Box->GetScrollBarNode()->GetWidgetActive(), Case.bShown);
		EXPECT_EQ(Box->IsBarVisible(), Case.bShown);
		EXPECT_DOUBLE_EQ(Box->GetViewportNode()->GetSizeDelta().X, -Case.Room);
		EXPECT_FLOAT_EQ(TrackAlpha(), Case.TrackAlpha);
	}
	EXPECT_TRUE(Box->IsAlwaysShowScrollbar() == false);
	Box->SetAlwaysShowScrollbarTrack(true);
	EXPECT_FLOAT_EQ(TrackAlpha(), 0.5f);
	Box->GetScrollBarNode()->GetBarBehaviour()->OnSelectionStateChanged.Broadcast(EUISelectableSelectionState::Hovered, false);
	EXPECT_FLOAT_EQ(TrackAlpha(), 1.0f) << "the pointer over the bar shows the whole track";
	Box->GetScrollBarNode()->GetBarBehaviour()->OnSelectionStateChanged.Broadcast(EUISelectableSelectionState::Normal, false);
	EXPECT_FLOAT_EQ(TrackAlpha(), 0.5f);

	// Switching the bar off also frees its room although the content still overflows, which the
	// Hidden rule does not do.
	Box->SetShowScrollBar(false);
	EXPECT_FALSE(Box->GetScrollBarNode()->GetWidgetActive());
	EXPECT_DOUBLE_EQ(Box->GetViewportNode()->GetSizeDelta().X, 0.0);
}

TEST_F(FVessaScrollBoxTest, OnlyMovesTheBoxDidNotMakeCountAsTheUsers)
{
	ASSERT_TRUE(Box->AddContent(MakeItem(50.0f, 400.0f)));
	Frame();
	Take();

	Box->ScrollToEnd();
	EXPECT_EQ(Take(), TArray<FString>({TEXT("scrolled-native:1"), TEXT("scrolled:1"), TEXT("value:1")}));
	EXPECT_FLOAT_EQ(Box->ScrollProgress, 1.0f);
	Box->SetScrollOffset(100.0f);
	EXPECT_EQ(Take(), TArray<FString>({TEXT("scrolled-native:0.5"), TEXT("scrolled:0.5"), TEXT("value:0.5")}));

	// A drag of the viewport's content is the user's: 20 units back towards the start.
	UUIScrollView* View = Box->GetScrollView();
	UVessaWidget* Viewport = Box->GetViewportNode();
	// Local Z is the vertical axis of a widget here, so Y goes into the third component before the
	// point is taken to world space.
	auto At = [Viewport](double Y) { return Viewport->GetWorldTransform().TransformPosition(FVector(0, 0, Y)); };
	UVessaPointerEventData* Drag = Pointer();
	Drag->PressWorldPoint = At(0.0);
	Drag->WorldPoint = At(0.0);
	Drag->PressWorldToLocalTransform = Viewport->GetWorldTransform().Inverse();
	Drag->DragWidget = Viewport;
	Drag->EnterWidget = Viewport;
	ASSERT_FALSE(View->OnPointerBeginDrag_Implementation(Drag));
	// Moving down by 20 takes the offset from 100 to 80, and 80 / 200 = 0.4.
	Drag->WorldPoint = At(-20.0);
	View->OnPointerDrag_Implementation(Drag);
	const TArray<FString> Dragged = Take();
	// Only the last five entries are compared, so extra ones from the start of the drag do no
	// harm. The count is asserted first because the pointer arithmetic below would otherwise start
	// before the array.
	ASSERT_GE(Dragged.Num(), 5);
	EXPECT_EQ(TArray<FString>(Dragged.GetData() + Dragged.Num() - 5, 5),
		TArray<FString>({TEXT("scrolled-native:0.4"), TEXT("scrolled:0.4"), TEXT("value:0.4"), TEXT("user-native:80"), TEXT("user:80")}));
	EXPECT_FLOAT_EQ(Box->ScrollProgress, 0.4f);
	View->OnPointerEndDrag_Implementation(Drag);
}

TEST_F(FVessaScrollBoxTest, AnAnimationTheBoxStartedCountsAsTheUsersOnceItRunsOn)
{
	// Four items of 100 make 400 in a view of 200, so bringing the last one to the bottom edge
	// means the end offset, 200.
	UVessaWidget* Last = nullptr;
	for (int32 Index = 0; Index < 4; ++Index)
	{
		Last = MakeItem(50.0f, 100.0f);
		ASSERT_TRUE(Box->AddContent(Last));
	}
	Frame();
	Take();

	ASSERT_TRUE(Box->ScrollWidgetIntoView(Last, true, EVessaUIScrollDestination::BottomOrRight, 0.0f));
	for (const FString& Entry : Take())
	{
		EXPECT_FALSE(Entry.StartsWith(TEXT("user"))) << "raised inside the box's own call: " << TCHAR_TO_UTF8(*Entry);
	}
	// Ten frames of 0.05 give the glide half a second. They run after the call has returned, so
	// their moves no longer count as the box's own.
	for (int32 Step = 0; Step < 10; ++Step)
	{
		Frame(0.05f);
	}
	const TArray<FString> Later = Take();
	EXPECT_TRUE(Later.Contains(TEXT("user:200"))) << "the glide's own frames are not under the box's call";
	EXPECT_TRUE(Later.Contains(TEXT("scrolled:1")));
	EXPECT_FLOAT_EQ(Box->GetScrollOffset(), 200.0f);
}

TEST_F(FVessaScrollBoxTest, AProgressGivenEarlyWaitsUntilTheContentCanScroll)
{
	// With no content the range is empty: the progress is kept as asked while the offset stays 0,
	// and it is applied once 400 of content makes it 0.5 x 200 = 100.
	Box->SetScrollProgress(0.5f);
	EXPECT_FLOAT_EQ(Box->ScrollProgress, 0.5f);
	EXPECT_FLOAT_EQ(Box->GetScrollOffset(), 0.0f) << "nothing to scroll yet";
	Take();

	ASSERT_TRUE(Box->AddContent(MakeItem(50.0f, 400.0f)));
	EXPECT_FLOAT_EQ(Box->GetScrollProgress(), 0.5f);
	EXPECT_FLOAT_EQ(Box->GetScrollOffset(), 100.0f);
	EXPECT_FALSE(Take().Contains(TEXT("user:100"))) << "the box's own progress is not the user's";
	EXPECT_FLOAT_EQ(Box->GetScrollBarNode()->GetValue(), 0.5f);
}

TEST_F(FVessaScrollBoxTest, AHorizontalBoxScrollsAlongXWithTheBarAlongTheBottom)
{
	Box->SetOrientation(EVessaPanelOrientation::Horizontal);
	ASSERT_TRUE(Box->AddContent(MakeItem(500.0f, 50.0f)));
	EXPECT_EQ(Placement(Box->GetContentNode()), "pivot (0, 0.5) anchors (0, 0.5)-(0, 0.5) position (0, 0) size delta (500, 190)");
	EXPECT_EQ(Placement(Box->GetScrollBarNode()), "pivot (0.5, 0) anchors (0, 0)-(1, 0) position (0, 0) size delta (0, 10)");
	EXPECT_EQ(Placement(Box->GetViewportNode()), "pivot (0.5, 0.5) anchors (0, 0)-(1, 1) position (0, 5) size delta (0, -10)");
	EXPECT_EQ(Box->GetScrollBarNode()->GetDirection(), EUIScrollbarDirectionType::LeftToRight);
	EXPECT_FLOAT_EQ(Box->GetScrollOffsetOfEnd(), 300.0f);
	Box->SetScrollOffset(150.0f);
	EXPECT_FLOAT_EQ(Box->GetScrollProgress(), 0.5f);
	EXPECT_NEAR(Box->GetScrollView()->GetScrollOffset().X, 150.0, 1e-6);
}

TEST_F(FVessaScrollBoxTest, BarThicknessAndPaddingMoveTheBoxToItsInlineStyle)
{
	ASSERT_TRUE(Box->AddContent(MakeItem(50.0f, 400.0f)));
	ASSERT_EQ(Box->GetStyleSource(), EVessaUIStyleSource::ProjectStyleSheet);
	Box->SetScrollbarThickness(6.0f);
	EXPECT_EQ(Box->GetStyleSource(), EVessaUIStyleSource::Inline);
	// Left 1, top 2, right 3, bottom 4: the bar's length loses 2 + 4 = 6, and its centre moves up
	// by (4 - 2) / 2 = 1 because the bottom gap is the larger.
	Box->SetScrollbarPadding(FMargin(1.0f, 2.0f, 3.0f, 4.0f));
	EXPECT_FLOAT_EQ(Box->GetScrollbarThickness(), 6.0f);
	// Vertical: the bar sits R in from the right, between T and B; the viewport leaves t + L + R.
	EXPECT_EQ(Placement(Box->GetScrollBarNode()), "pivot (1, 0.5) anchors (1, 0)-(1, 1) position (-3, 1) size delta (6, -6)");
	// 6 + 1 + 3 = 10 of width goes to the bar and its side padding; the top and bottom padding do
	// not touch the viewport.
	EXPECT_EQ(Placement(Box->GetViewportNode()), "pivot (0.5, 0.5) anchors (0, 0)-(1, 1) position (-5, 0) size delta (-10, 0)");
	Box->SetScrollbarThickness(-1.0f);
	EXPECT_FLOAT_EQ(Box->GetScrollbarThickness(), 0.0f);
}

TEST_F(FVessaScrollBoxTest, SlotContentLandsInTheContentAndScrollingFindsTheViewThroughTheBox)
{
	EXPECT_EQ(Box->GetNativeSlotNames(), TArray<FName>({FName(TEXT("Content"))}));
	// Content given for the default slot before the box initialises lands in the content stack.
	UVessaScrollBox* Designed = NewObject<UVessaScrollBox>(World);
	UVessaWidget* Item = MakeItem(50.0f, 50.0f);
	ASSERT_TRUE(Designed->SetContentForNamedSlot(Designed->GetDefaultSlotName(), Item));
	Designed->Initialize();
	EXPECT_EQ(Item->GetParent(), Designed->GetContentNode());
	const FVessaScrollTarget Target = VessaUIScroll::FindScrollTarget(Box);
	// The interface part of an object with several bases can lie at another address than the
	// object itself, and static_cast makes that adjustment before the pointers are compared.
	EXPECT_EQ(Target.Scrollable, static_cast<IVessaUIScrollable*>(Box->GetScrollView()));

	TArray<UVessaWidget*> Focused;
	Box->OnFocusUpdatedNative.AddLambda([&Focused](UVessaWidget* Widget) { Focused.Add(Widget); });
	// Null, the face and the box itself must be filtered out. Item lies in the other box and still
	// gets through, so the relay does not ask whether the widget is inside this one.
	for (UVessaWidget* Candidate : {static_cast<UVessaWidget*>(nullptr), Box->GetFaceNode(), static_cast<UVessaWidget*>(Box), Item})
	{
		Box->GetScrollView()->OnFocusWidgetChanged.Broadcast(Candidate);
	}
	EXPECT_EQ(Focused, TArray<UVessaWidget*>({Item})) << "the box and its face are not news";
}
