/*
 * Runs the scroll routines with stick deltas, pages, edge jumps and focus changes, and checks both
 * the returned bool and the offset left behind. Two kinds of container are covered: a component
 * that implements the scrollable interface, played by a small double whose public fields the tests
 * set directly, and a real scroll box after a layout frame. The calls start from a widget below
 * the container, which the routine has to find itself. Steps build on the offset left by earlier
 * ones, so reordering them changes the expected numbers.
 */
#include "Core/VessaUIBehaviour.h"
#include "Core/VessaUIScrollable.h"
#include "Layout/VessaLayoutContainerScrollBox.h"
#include "Layout/VessaLayoutTestTypes.h"
#include "Layout/VessaLayoutTestWorld.h"
#include "Library/VessaUIScrollRoutines.h"

#include <gtest/gtest.h>

// A scroll view in miniature: an offset clamped to a range, on the axes it allows.
class UTestScrollable : public UVessaUIBehaviour, public IVessaUIScrollable
{
	UCLASS_BODY(UTestScrollable, UVessaUIBehaviour, VessaGUITests)
	IMPLEMENTS_INTERFACE(IVessaUIScrollable)

public:
	UVessaWidget* GetScrollWidget() const override { return GetWidget(); }
	bool CanScrollWidgetIntoView(UVessaWidget*) const override { return bWouldReveal; }
	// Records bAnimated even when the answer is false, so a test can see what the routine passed
	// on.
	bool ScrollWidgetIntoViewOnFocus(UVessaWidget*, bool bAnimated) override
	{
		LastAnimated = bAnimated;
		return bWouldReveal;
	}
	EVessaUIScrollWhenFocusChanges GetScrollWhenFocusChanges() const override { return FocusMode; }
	void OnDescendantFocused(UVessaWidget* Widget) override { Focused.Add(Widget); }
	bool IsGamepadScrollingEnabled() const override { return bGamepad; }
	FKey GetAnalogMouseWheelKey() const override { return AnalogKey; }
	// An axis with a range of 0.01 or less counts as not scrollable, so the default range of (0,
	// 1000) scrolls vertically only.
	bool CanScroll(bool bHorizontal) const override { return bHorizontal ? Range.X > 0.01 : Range.Y > 0.01; }
	FVector2D GetScrollOffset() const override { return Offset; }
	void ScrollBy(const FVector2D& Delta) override
	{
		// Clamping can swallow a delta without a sign of it, as nothing is returned: the caller
		// has to compare the offset before and after.
		Offset.X = FMath::Clamp(Offset.X + Delta.X, 0.0, Range.X);
		Offset.Y = FMath::Clamp(Offset.Y + Delta.Y, 0.0, Range.Y);
	}
	void ScrollToEdge(bool bToStart) override { Offset = bToStart ? FVector2D(0, 0) : Range; }

	FVector2D Offset = FVector2D(0, 0);
	// The largest offset on each axis, not the size of the content.
	FVector2D Range = FVector2D(0, 1000);
	FKey AnalogKey;
	bool bGamepad = true;
	bool bWouldReveal = false;
	bool LastAnimated = false;
	EVessaUIScrollWhenFocusChanges FocusMode = EVessaUIScrollWhenFocusChanges::AnimatedScroll;
	TArray<UVessaWidget*> Focused;
};

namespace VessaUIScrollRoutinesTests
{
struct FScrollScene
{
	FScrollScene()
	{
		View = W.Make(TEXT("View"), nullptr, 200, 300);
		Scrollable = View->AddComponent<UTestScrollable>();
		Item = W.Make(TEXT("Item"), View);
	}
	VessaLayoutTests::FLayoutWorld W;
	UVessaWidget* View = nullptr;
	UTestScrollable* Scrollable = nullptr;
	UVessaWidget* Item = nullptr;
};
} // namespace VessaUIScrollRoutinesTests

using VessaUIScrollRoutinesTests::FScrollScene;

TEST(VessaUIScrollRoutines, AScrollableComponentIsFoundAndMovesByDeltaPageAndEdge)
{
	FScrollScene S;
	const FVessaScrollTarget Target = VessaUIScroll::FindScrollTarget(S.Item);
	ASSERT_EQ(Target.Scrollable, static_cast<IVessaUIScrollable*>(S.Scrollable));
	// A target found through the interface leaves ScrollBox null; the scroll box test below covers
	// the other member.
	EXPECT_EQ(Target.ScrollBox, nullptr);

	// The double itself would move by 1e-4, so the refusal has to come from the routine.
	EXPECT_FALSE(VessaUIScroll::ScrollByDelta(S.Item, EKeys::Gamepad_RightY, FVector2D(0, 1e-4))) << "below the dead band";
	EXPECT_TRUE(VessaUIScroll::ScrollByDelta(S.Item, EKeys::Gamepad_RightY, FVector2D(0, 40)));
	EXPECT_EQ(S.Scrollable->Offset, FVector2D(0, 40));
	// Parked at the end: 1000.005 clamps back to 1000, which must be reported as no movement.
	S.Scrollable->Offset = FVector2D(0, 1000);
	EXPECT_FALSE(VessaUIScroll::ScrollByDelta(S.Item, EKeys::Gamepad_RightY, FVector2D(0, 0.005))) << "clamped: it moved 0";

	// The container's own key wins; without one any key scrolls; no gamepad scrolling, nothing.
	S.Scrollable->Offset = FVector2D(0, 0);
	// The key only decides whether the stick counts. The axis comes from the delta, so a RightX
	// key still scrolls vertically by 40.
	S.Scrollable->AnalogKey = EKeys::Gamepad_RightX;
	EXPECT_FALSE(VessaUIScroll::ScrollByDelta(S.Item, EKeys::Gamepad_RightY, FVector2D(0, 40)));
	EXPECT_TRUE(VessaUIScroll::ScrollByDelta(S.Item, EKeys::Gamepad_RightX, FVector2D(0, 40)));
	// The key still matches here, so this switch alone explains the refusal.
	S.Scrollable->bGamepad = false;
	EXPECT_FALSE(VessaUIScroll::ScrollByDelta(S.Item, EKeys::Gamepad_RightX, FVector2D(0, 40)));

	// A page is the scrolled widget's height on the vertical axis.
	S.Scrollable->Offset = FVector2D(0, 0);
	EXPECT_TRUE(VessaUIScroll::ScrollByPage(S.Item, 1.f, false));
	EXPECT_EQ(S.Scrollable->Offset, FVector2D(0, 300));
	EXPECT_FALSE(VessaUIScroll::ScrollByPage(S.Item, 0.f, false));
	EXPECT_TRUE(VessaUIScroll::ScrollToEdge(S.Item, false));
	EXPECT_EQ(S.Scrollable->Offset, FVector2D(0, 1000));
	EXPECT_FALSE(VessaUIScroll::ScrollToEdge(S.Item, false)) << "already there";
	// The offset is 1000, so there is room to go back; only the zero height makes this page move
	// nothing.
	S.View->SetSizeDelta(FVector2D(200, 0));
	EXPECT_FALSE(VessaUIScroll::ScrollByPage(S.Item, -1.f, false)) << "a page of size 0";
}

TEST(VessaUIScrollRoutines, FocusAsksEveryScrollableAndTellsItWhoTookFocus)
{
	FScrollScene S;
	UVessaWidget* Deep = S.W.Make(TEXT("Deep"), S.Item);
	EXPECT_FALSE(VessaUIScroll::CanScrollIntoView(Deep));
	S.Scrollable->bWouldReveal = true;
	EXPECT_TRUE(VessaUIScroll::CanScrollIntoView(Deep));
	EXPECT_TRUE(VessaUIScroll::ScrollFocusedIntoView(Deep, true));
	EXPECT_TRUE(S.Scrollable->LastAnimated);
	// bWouldReveal is still true, so the false result below comes from the mode.
	S.Scrollable->FocusMode = EVessaUIScrollWhenFocusChanges::NoScroll;
	EXPECT_FALSE(VessaUIScroll::ScrollFocusedIntoView(Deep, true));
	// Two focus calls leave two entries, while the CanScrollIntoView queries add none.
	EXPECT_EQ(S.Scrollable->Focused, (TArray<UVessaWidget*>{Deep, Deep})) << "told whatever its setting";

	TArray<FVessaScrollTarget> Containers;
	VessaUIScroll::CollectScrollContainers(Deep, Containers);
	ASSERT_EQ(Containers.Num(), 1);
	EXPECT_EQ(Containers[0].Scrollable, static_cast<IVessaUIScrollable*>(S.Scrollable));
}

TEST(VessaUIScrollRoutines, AScrollBoxMovesAlongItsOwnAxisByStickPageAndEdge)
{
	// A box 300 high over content 1000 high: it scrolls 0 to 700, vertically.
	VessaLayoutTests::FLayoutWorld W;
	UVessaWidget* View = W.Make(TEXT("View"), nullptr, 100, 300);
	UVessaLayoutContainerScrollBox* Box = W.Container<UVessaLayoutContainerScrollBox>(View);
	UVessaWidget* Content = W.Make(TEXT("Content"), View, 100, 10);
	// The content is made 10 high, but the frame applies the wanted 1000, which gives the maximum
	// offset of 1000 - 300 = 700.
	W.Rule<UFixedSizeRule>(Content)->Wanted = FVector2D(100, 1000);
	UVessaWidget* Item = W.Make(TEXT("Item"), Content, 100, 20);
	W.Frame();
	ASSERT_EQ(Box->GetMaxScrollOffset(), 700.f);
	ASSERT_EQ(VessaUIScroll::FindScrollTarget(Item).ScrollBox, Box);

	// Without a key of its own the box takes any stick, and only the component along its axis.
	EXPECT_FALSE(VessaUIScroll::ScrollByDelta(Item, EKeys::Gamepad_RightX, FVector2D(40, 0)));
	// The same stick with its 40 on the other component scrolls, so the key does not pick the
	// axis.
	EXPECT_TRUE(VessaUIScroll::ScrollByDelta(Item, EKeys::Gamepad_RightX, FVector2D(0, 40)));
	EXPECT_EQ(Box->GetScrollOffset(), 40.f);
	Box->AnalogMouseWheelKey = EKeys::Gamepad_RightY;
	EXPECT_FALSE(VessaUIScroll::ScrollByDelta(Item, EKeys::Gamepad_RightX, FVector2D(0, 40))) << "another stick is ignored";
	EXPECT_TRUE(VessaUIScroll::ScrollByDelta(Item, EKeys::Gamepad_RightY, FVector2D(0, 40)));
	EXPECT_EQ(Box->GetScrollOffset(), 80.f);

	// A page is the box's own height; an animated page aims at the clamped end.
	EXPECT_TRUE(VessaUIScroll::ScrollByPage(Item, 1.f, false));
	// 80 plus one page of 300.
	EXPECT_EQ(Box->GetScrollOffset(), 380.f);
	// Two pages from 380 would reach 980, past the maximum of 700. No frame runs before the
	// checks, so the offset has not moved yet.
	EXPECT_TRUE(VessaUIScroll::ScrollByPage(Item, 2.f, true));
	EXPECT_TRUE(Box->IsAnimatingScroll());
	EXPECT_EQ(Box->GetScrollOffset(), 380.f) << "an animated page starts from where the box is";
	Box->SetScrollOffset(700.f);
	EXPECT_FALSE(VessaUIScroll::ScrollByPage(Item, 1.f, true)) << "already at the end";

	EXPECT_TRUE(VessaUIScroll::ScrollToEdge(Item, true));
	EXPECT_EQ(Box->GetScrollOffset(), 0.f);
	EXPECT_FALSE(VessaUIScroll::ScrollToEdge(Item, true)) << "already there";
	EXPECT_TRUE(VessaUIScroll::ScrollToEdge(Item, false));
	EXPECT_EQ(Box->GetScrollOffset(), 700.f);
}
