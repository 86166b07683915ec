/*
 * Checks scrolling in a box whose content is longer than its window: clamping, the scrollbar
 * mirror, animation, flings, drags, scrolling to a child and hit testing. The helper struct builds
 * a box with one child of adjustable length and runs a frame, so the limits are known when a test
 * begins. The offset a caller asks for is kept apart from the one in effect, which each layout
 * derives again from the content length. Time-based motion is driven by calling the physics tick
 * directly with a chosen step.
 */
#include "VessaLayoutTestTypes.h"
#include "VessaLayoutTestWorld.h"
#include "Event/VessaUIScrollbarInterface.h"
#include "Layout/VessaLayoutContainerScrollBox.h"
#include "Visuals/VessaImage.h"
#include "Visuals/VessaVisualEmpty.h"

using namespace VessaLayoutTests;

// A bar that keeps what the box last told it.
class UScrollBoxTests_Bar : public UVessaUIBehaviour, public IVessaUIScrollbarInterface
{
	UCLASS_BODY(UScrollBoxTests_Bar, UVessaUIBehaviour, VessaGUITests)
	IMPLEMENTS_INTERFACE(IVessaUIScrollbarInterface)

public:
	void SetScrollbarValueAndSize(float InValue, float InSize, bool bNotify) override
	{
		Value = InValue;
		Size = InSize;
		// The flag is sticky, so a single notifying call during a test stays visible after later
		// silent ones.
		bNotified |= bNotify;
	}
	bool bNotified = false;
	// Both values start at -1, outside the 0 to 1 range the tests expect, so a bar that was never
	// told anything stands out.
	float Value = -1.f;
	float Size = -1.f;
};

namespace
{
struct FScroll
{
	FLayoutWorld W;
	UVessaWidget* Root = nullptr;
	UVessaLayoutContainerScrollBox* Box = nullptr;
	UFixedSizeRule* Content = nullptr;

	FScroll(double Viewport, double ContentLength)
	{
		Root = W.Make(TEXT("Scroll"), nullptr, 100, Viewport);
		Box = W.Container<UVessaLayoutContainerScrollBox>(Root);
		UVessaWidget* Child = W.Make(TEXT("Content"), Root, 100, 10);
		Content = W.Rule<UFixedSizeRule>(Child);
		Content->Wanted = FVector2D(100, ContentLength);
		// The frame stores the content length; until a layout has run there is none to work out a
		// scroll limit from.
		W.Frame();
	}
};
}

TEST(VessaScrollBox, TheRequestedOffsetOutlivesShrinkingContent)
{
	FScroll S(300, 1000);
	EXPECT_EQ(S.Box->GetMaxScrollOffset(), 700.f);
	EXPECT_EQ(S.Root->GetEffectiveClipping(), EVessaWidgetClipping::ClipToBounds);
	S.Box->SetScrollOffset(900);
	// The limit is 1000 - 300 = 700, so 700 is in effect while the request for 900 is remembered.
	// At a length of 1300 the limit becomes 1000 and the 900 fits again.
	EXPECT_EQ(S.Box->GetScrollOffset(), 700.f);
	S.W.Frame();
	// The child moved up by the offset.
	EXPECT_DOUBLE_EQ(TopLeftInParent(S.Root->GetChildren()[0]).Y, -700.0);
	S.Content->Wanted.Y = 1300;
	// Wanted is a plain field, so writing it tells the layout nothing and the rebuild has to be
	// requested.
	UVessaWidget::MarkLayoutForRebuild(S.Root);
	S.W.Frame();
	EXPECT_EQ(S.Box->GetScrollOffset(), 900.f);
	// Along the scroll axis the box asks for no room of its own, however long the content is.
	EXPECT_EQ(S.Box->GetDesiredSize().Y, 0.0);
}

// The bar follows the offset each layout restores, and its visibility rule the content's length.
TEST(VessaScrollBox, TheBarFollowsTheRestoredOffsetAndItsVisibilityRule)
{
	FScroll S(300, 1300);
	// The bar is made without a parent, outside the box's tree, so the box does not lay it out as
	// content.
	UVessaWidget* BarWidget = S.W.Make(TEXT("Bar"), nullptr, 10, 300);
	UScrollBoxTests_Bar* Bar = BarWidget->AddComponent<UScrollBoxTests_Bar>();
	S.Box->SetScrollbar(Bar);
	S.Box->SetScrollOffset(900);
	S.W.Frame();
	EXPECT_FLOAT_EQ(Bar->Value, 0.9f);
	struct FStep
	{
		double Content;
		float Offset;
		float Value;
		bool bShown;
	};
	const FStep Steps[] = {
		{1000, 700.f, 1.f, true},  // shrunk: the offset is clamped, the request kept
		{1300, 900.f, 0.9f, true}, // grown back: the request is restored, and the bar with it
		{200, 0.f, 0.f, false},    // all of it fits: an auto-hidden bar goes
		{1300, 900.f, 0.9f, true},
	};
	// No step sets an offset. What returns after the shrunken and fitting lengths can only be the
	// 900 requested before the loop.
	for (const FStep& Step : Steps)
	{
		SCOPED_TRACE(testing::Message() << "content " << Step.Content);
		S.Content->Wanted.Y = Step.Content;
		UVessaWidget::MarkLayoutForRebuild(S.Root);
		S.W.Frame();
		EXPECT_EQ(S.Box->GetScrollOffset(), Step.Offset);
		EXPECT_FLOAT_EQ(Bar->Value, Step.Value);
		EXPECT_EQ(BarWidget->GetWidgetActive(), Step.bShown);
	}
	// The handle's size is the window over the content, taken at the last step's length of 1300.
	EXPECT_FLOAT_EQ(Bar->Size, 300.f / 1300.f);
	EXPECT_FALSE(Bar->bNotified) << "the box mirrors itself into the bar silently";
	// The content is still 1300 long here, so only the rule can hide the bar, and it does so
	// without waiting for a frame.
	S.Box->SetScrollbarVisibility(EVessaScrollBoxScrollbarVisibility::Hidden);
	EXPECT_FALSE(BarWidget->GetWidgetActive()) << "hidden whatever the content";
	S.Box->SetScrollbarVisibility(EVessaScrollBoxScrollbarVisibility::Permanent);
	S.Content->Wanted.Y = 200;
	UVessaWidget::MarkLayoutForRebuild(S.Root);
	S.W.Frame();
	EXPECT_TRUE(BarWidget->GetWidgetActive()) << "a permanent bar stays when everything fits";
}

TEST(VessaScrollBox, AnimatedScrollingApproachesByTheInterpolationSpeed)
{
	FScroll S(300, 1000);
	S.Box->SetScrollOffset(600);
	S.Box->SetScrollOffsetAnimated(700);
	ASSERT_TRUE(S.Box->IsAnimatingScroll());
	S.Box->TickScrollPhysics(1.f / 60.f);
	// One step covers a quarter of the 100 left, which agrees with a speed of 15 per second times
	// a sixtieth of a second.
	EXPECT_NEAR(S.Box->GetScrollOffset(), 625.f, 1e-3);
	S.Box->SetScrollOffset(700);
	// The target is 0.04 away and also past the end at 700, so there is nothing left to approach
	// and no animation may start.
	S.Box->SetScrollOffsetAnimated(700.04f);
	EXPECT_FALSE(S.Box->IsAnimatingScroll());
}

// In the ease-curve mode the offset follows the ease over the set duration from where the
// animation started, and lands on the target exactly when the time is up.
TEST(VessaScrollBox, AnEaseCurveAnimationFollowsItsEaseOverItsDuration)
{
	struct FCase
	{
		const char* Name;
		EVessaTweenEase Ease;
		float Duration;
		TArray<float> Offsets; // after each 0.125 s tick; the last one ends the animation
	};
	// Linear covers 0.125 / 0.5, a quarter of the 100, on each tick. Out-cubic at half its time
	// gives 1 - 0.5³ = 0.875, hence 687.5. A zero duration still starts an animation, which ends
	// on its first tick and not inside the call that began it.
	const FCase Cases[] = {
		{"linear over half a second", EVessaTweenEase::Linear, 0.5f, {625.f, 650.f, 675.f, 700.f}},
		{"out-cubic over a quarter second", EVessaTweenEase::OutCubic, 0.25f, {687.5f, 700.f}},
		{"no duration finishes on the first tick", EVessaTweenEase::OutCubic, 0.f, {700.f}},
	};
	for (const FCase& Case : Cases)
	{
		SCOPED_TRACE(Case.Name);
		FScroll S(300, 1000);
		S.Box->ScrollAnimationMode = EVessaScrollAnimationMode::EaseCurve;
		S.Box->ScrollAnimationEase = Case.Ease;
		S.Box->SetScrollAnimationDuration(Case.Duration);
		S.Box->SetScrollOffset(600);
		S.Box->SetScrollOffsetAnimated(700);
		for (int32 Tick = 0; Tick < Case.Offsets.Num(); ++Tick)
		{
			ASSERT_TRUE(S.Box->IsAnimatingScroll()) << "before tick " << Tick;
			// A step of 0.125 is exact in binary, so the ticks add up to the duration with no
			// remainder that could call for one more.
			S.Box->TickScrollPhysics(0.125f);
			EXPECT_NEAR(S.Box->GetScrollOffset(), Case.Offsets[Tick], 1e-3) << "tick " << Tick;
		}
		EXPECT_FALSE(S.Box->IsAnimatingScroll());
		// The comparison is exact, unlike those in the loop, because the end must be the target
		// itself and not the last eased value.
		EXPECT_EQ(S.Box->GetScrollOffset(), 700.f);
	}
}

TEST(VessaScrollBox, AFlingPastTheEndSpringsBackToExactlyZero)
{
	FScroll S(300, 1000);
	S.Box->SetScrollOffset(690);
	S.Box->SetScrollVelocity(3000);
	// The step would carry the offset by 3000 / 60 = 50 to 740; 10 of that reaches the end and the
	// rest has to go somewhere.
	S.Box->TickScrollPhysics(1.f / 60.f);
	EXPECT_EQ(S.Box->GetScrollOffset(), 700.f);
	// The rest of the step is overscroll, not clamped to the limit.
	EXPECT_GT(S.Box->GetOverscroll(), 0.f);
	// The cap of 600 ticks, ten seconds of motion, turns a spring that never settles into a failed
	// check instead of an endless loop.
	for (int32 Tick = 0; Tick < 600 && S.Box->GetOverscroll() != 0.f; ++Tick)
	{
		S.Box->TickScrollPhysics(1.f / 60.f);
	}
	EXPECT_EQ(S.Box->GetOverscroll(), 0.f);
	EXPECT_EQ(S.Box->GetScrollVelocity(), 0.f);

	S.Box->SetAllowOverscroll(false);
	S.Box->SetScrollOffset(690);
	S.Box->SetScrollVelocity(3000);
	S.Box->TickScrollPhysics(1.f / 60.f);
	// With overscroll off, hitting the end drops the speed in the same tick; otherwise the box
	// would keep pushing against its limit.
	EXPECT_EQ(S.Box->GetScrollVelocity(), 0.f);
	EXPECT_EQ(S.Box->GetOverscroll(), 0.f);
}

TEST(VessaScrollBox, DraggingPastTheStartIsDampedAndDraggingBackScrolls)
{
	FScroll S(300, 1000);
	S.Box->ApplyDragDelta(-60);
	EXPECT_EQ(S.Box->GetOverscroll(), -60.f);
	// The first 60 counted in full because nothing was stretched yet. With 60 already pulled, the
	// same drag adds only 30.
	S.Box->ApplyDragDelta(-60);
	EXPECT_EQ(S.Box->GetOverscroll(), -90.f);
	// Dragging back is not damped: 90 of the 100 undoes the overscroll and the remaining 10
	// scrolls the content.
	S.Box->ApplyDragDelta(100);
	EXPECT_EQ(S.Box->GetOverscroll(), 0.f);
	EXPECT_EQ(S.Box->GetScrollOffset(), 10.f);
}

TEST(VessaScrollBox, FractionsAndScrollingIntoView)
{
	{
		FScroll S(100, 300);
		EXPECT_FLOAT_EQ(S.Box->GetViewFraction(), 1.f / 3.f);
		S.Box->SetScrollOffset(100);
		EXPECT_FLOAT_EQ(S.Box->GetViewOffsetFraction(), 0.5f);
		// The bar at half of 200 puts the offset at 100.
		S.Box->SetScrollOffset(0);
		S.Box->HandleScrollbarValueChanged(0.5f);
		EXPECT_EQ(S.Box->GetScrollOffset(), 100.f);
		// Configured is not kept as the stored destination; IntoView takes its place.
		S.Box->SetNavigationDestination(EVessaUIScrollDestination::Configured);
		EXPECT_EQ(S.Box->NavigationDestination, EVessaUIScrollDestination::IntoView);
	}
	{
		// Three children of 100 in a 150 window.
		FLayoutWorld W;
		UVessaWidget* Root = W.Make(TEXT("Scroll"), nullptr, 100, 150);
		UVessaLayoutContainerScrollBox* Box = W.Container<UVessaLayoutContainerScrollBox>(Root);
		TArray<UVessaWidget*> Items;
		for (int32 I = 0; I < 3; ++I)
		{
			Items.Add(W.Make(TEXT("Item"), Root, 100, 100));
			W.Rule<UFixedSizeRule>(Items.Last())->Wanted = FVector2D(100, 100);
		}
		// Asked before any layout, the window is the widget's own height all the same.
		ASSERT_EQ(Box->GetViewFraction(), 1.f) << "no layout has stored the content yet";
		float Before = 0.f;
		// The third item spans 200 to 300, so its bottom meets the window's at 300 - 150 = 150.
		// The second has its middle at 150 and is centred at 150 - 75 = 75.
		EXPECT_TRUE(Box->ComputeScrollIntoView(Items[2], Before, EVessaUIScrollDestination::BottomOrRight, 0.f));
		EXPECT_FLOAT_EQ(Before, 150.f);
		EXPECT_TRUE(Box->ComputeScrollIntoView(Items[1], Before, EVessaUIScrollDestination::Center, 0.f));
		EXPECT_FLOAT_EQ(Before, 75.f);
		W.Frame();
		// The first item is already in full view at offset 0, so there is nothing to scroll.
		EXPECT_FALSE(Box->CanScrollWidgetIntoView(Items[0]));
		EXPECT_TRUE(Box->ScrollWidgetIntoView(Items[2], false, EVessaUIScrollDestination::IntoView, 0.f));
		EXPECT_EQ(Box->GetScrollOffset(), 150.f);
	}
	{
		FLayoutWorld W;
		UVessaWidget* Root = W.Make(TEXT("Empty"), nullptr, 100, 100);
		UVessaLayoutContainerScrollBox* Box = W.Container<UVessaLayoutContainerScrollBox>(Root);
		W.Frame();
		// Empty content counts as fully visible and unscrolled, which keeps both fractions defined
		// where a plain division would be 0 by 0.
		EXPECT_EQ(Box->GetViewFraction(), 1.f);
		EXPECT_EQ(Box->GetViewOffsetFraction(), 0.f);
	}
}

TEST(VessaScrollBox, AStartedScrollBoxTakesHitsThroughAnInvisibleImage)
{
	FScroll S(300, 1000);
	// The helper creates no visual, so whatever is found here was added by the box.
	UVessaVisual* Image = S.Root->GetVisual();
	ASSERT_NE(Image, nullptr);
	EXPECT_TRUE(Image->IsA<UVessaImage>());
	// Alpha 0 keeps the image unseen while its rectangle still takes hits, so drags that start
	// between children reach the box.
	EXPECT_EQ(Image->GetColor().A, 0);
	EXPECT_TRUE(Image->GetRaycastTarget());
	EXPECT_EQ(Image->GetRaycastType(), EVessaVisualRaycastType::Rect);

	// A visual of its own is kept.
	FLayoutWorld W;
	UVessaWidget* Owned = W.Make(TEXT("Owned"), nullptr, 100, 100);
	UVessaVisual* Mine = Owned->CreateNewVisual(UVessaVisualEmpty::StaticClass());
	W.Container<UVessaLayoutContainerScrollBox>(Owned);
	W.Frame();
	// The box adds its image only where the widget has no visual yet, and must not replace one the
	// widget brought along.
	EXPECT_EQ(Owned->GetVisual(), Mine);
}
