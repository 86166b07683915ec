/*
 * Checks how a stack box divides its main axis among automatic and weighted children, how it
 * measures itself, and what it gives back when it lets a child go. The helper struct owns a layout
 * world with one box and adds children with a fixed wish, a size rule and a weight. Tests set up
 * slots, run a frame and read the resulting rectangles, or ask for the desired size without a
 * frame. The last test builds its tree by hand, because its child must be placed before the box
 * exists.
 */
#include "VessaLayoutTestTypes.h"
#include "VessaLayoutTestWorld.h"
#include "Layout/VessaLayoutContainerStackBox.h"

using namespace VessaLayoutTests;

namespace
{
// Children and Rules grow together, so one index names a child and the rule that answers for its
// size.
struct FStack
{
	FLayoutWorld W;
	UVessaWidget* Root = nullptr;
	UVessaLayoutContainerStackBox* Box = nullptr;
	TArray<UVessaWidget*> Children;
	TArray<UFixedSizeRule*> Rules;

	explicit FStack(double Width, double Height, UClass* BoxClass = UVessaLayoutContainerVerticalBox::StaticClass())
	{
		Root = W.Make(TEXT("Root"), nullptr, Width, Height);
		Box = Cast<UVessaLayoutContainerStackBox>(Root->CreateNewLayoutContainer(BoxClass));
	}
	// The child starts at 10 x 10 and its wish lives in the rule, so a size of 10 afterwards would
	// mean the box had not driven it. The slot is returned so that a test can add padding in the
	// same statement.
	UVessaPanelSlot* Add(double DesiredW, double DesiredH, EVessaPanelSizeRule Rule = EVessaPanelSizeRule::Auto, float Weight = 1.f)
	{
		UVessaWidget* Child = W.Make(*FString::Printf(TEXT("Child%d"), Children.Num()), Root, 10, 10);
		UFixedSizeRule* Fixed = W.Rule<UFixedSizeRule>(Child);
		Fixed->Wanted = FVector2D(DesiredW, DesiredH);
		Children.Add(Child);
		Rules.Add(Fixed);
		UVessaPanelSlot* Slot = Box->EnsureSlot(Child);
		Slot->SetSizeRule(Rule);
		Slot->SetFillWeight(Weight);
		return Slot;
	}
};
}

TEST(VessaStackBox, FillChildrenShareWhatTheAutoChildrenAndSpacingLeave)
{
	FStack S(100, 300);
	S.Box->SetSpacing(10);
	S.Add(30, 50);
	S.Add(30, 999, EVessaPanelSizeRule::Fill, 1);
	S.Add(30, 999, EVessaPanelSizeRule::Fill, 3);
	S.W.Frame();
	const float Heights[] = {50.f, 57.5f, 172.5f};
	// Positions are centres measured from the middle of the box, upwards positive. The fill
	// children share 300 - 50 - 2 x 10 = 230 as 57.5 and 172.5. The first centre is 150 - 25 =
	// 125, the second 150 - 60 - 28.75 = 61.25, the third 150 - 127.5 - 86.25 = -63.75.
	const double Ys[] = {125.0, 61.25, -63.75};
	for (int32 I = 0; I < 3; ++I)
	{
		EXPECT_FLOAT_EQ(S.Children[I]->GetHeight(), Heights[I]) << I;
		EXPECT_DOUBLE_EQ(S.Children[I]->GetAnchoredPosition().Y, Ys[I]) << I;
		EXPECT_FLOAT_EQ(S.Children[I]->GetWidth(), 100.f) << I;
	}
	EXPECT_TRUE(S.Children[1]->GetPanelSlot()->IsLayoutGeometryApplied());
	EXPECT_EQ(S.Children[1]->GetPanelSlot()->GetLayoutGeometryControlMask(), 15);
}

TEST(VessaStackBox, FillChildrenWithoutWeightCollapseToTheirPadding)
{
	FStack S(100, 300);
	S.Add(30, 20, EVessaPanelSizeRule::Fill, 0)->SetPadding(FMargin(0, 5, 0, 5));
	S.Add(30, 20, EVessaPanelSizeRule::Fill, 0);
	S.W.Frame();
	EXPECT_EQ(S.Children[0]->GetHeight(), 0.f);
	EXPECT_EQ(S.Children[1]->GetHeight(), 0.f);
	// With weights adding up to 0 there is no share to hand out, and the wish of 20 is not a
	// fallback. The first child still occupies its 5 above and 5 below, so the second begins at
	// 10.
	EXPECT_DOUBLE_EQ(TopLeftInParent(S.Children[1]).Y, 10.0);
}

TEST(VessaStackBox, AHorizontalBoxInRightToLeftFlowPutsItsFirstChildOnTheRight)
{
	FStack S(200, 50, UVessaLayoutContainerHorizontalBox::StaticClass());
	EXPECT_EQ(S.Box->GetOrientation(), EVessaPanelOrientation::Horizontal);
	S.Add(60, 50);
	S.Add(40, 50);
	S.Root->SetFlowDirectionPreference(EVessaFlowDirectionPreference::RightToLeft);
	S.W.Frame();
	// The first child fills 140 to 200 and the second continues leftwards from 100 to 140, so the
	// free space ends up on the left.
	EXPECT_DOUBLE_EQ(TopLeftInParent(S.Children[0]).X, 140.0);
	EXPECT_DOUBLE_EQ(TopLeftInParent(S.Children[1]).X, 100.0);
}

TEST(VessaStackBox, MeasureAddsSpacingAndPaddingAndGivesFillChildrenTheirShareOfALimit)
{
	{
		FStack S(100, 100);
		S.Box->SetSpacing(5);
		S.Box->SetPadding(FMargin(10));
		S.Add(30, 20);
		S.Add(45, 30);
		// Across the axis the widest child counts, 45 + 20 of padding; along it everything adds
		// up, 20 + 30 + 5 + 20.
		EXPECT_EQ(S.Box->GetDesiredSize(), FVector2D(65, 75));
	}
	{
		FStack S(100, 100);
		S.Add(10, 40);
		S.Add(10, 500, EVessaPanelSizeRule::Fill, 1);
		S.Add(10, 500, EVessaPanelSizeRule::Fill, 3);
		// The automatic child takes 40 of the 100, and the remaining 60 is split 1 to 3, so the
		// fill children are asked with limits of 15 and 45.
		S.Box->GetDesiredSize(FVessaLayoutConstraint(), FVessaLayoutConstraint::AtMost(100));
		// Guards the Last calls below, which need a non-empty array.
		ASSERT_FALSE(S.Rules[1]->Asked.IsEmpty());
		EXPECT_TRUE(S.Rules[1]->Asked.Last().Value.Matches(FVessaLayoutConstraint::AtMost(15)));
		EXPECT_TRUE(S.Rules[2]->Asked.Last().Value.Matches(FVessaLayoutConstraint::AtMost(45)));
		// Without a limit along the axis a fill child is measured like an auto child.
		EXPECT_EQ(S.Box->GetDesiredSize().Y, 1040.0);
	}
}

TEST(VessaStackBox, SettersSanitiseAndIgnoreTheirStoredValue)
{
	FStack S(100, 100);
	S.Box->SetSpacing(-4);
	EXPECT_EQ(S.Box->GetSpacing(), 0.f);
	S.Box->SetOrientation(static_cast<EVessaPanelOrientation>(7));
	EXPECT_EQ(S.Box->GetOrientation(), EVessaPanelOrientation::Vertical);
	// Each side is cleaned by itself: NaN becomes 0, the huge value is cut to 1e9, and -3
	// survives, since padding may be negative where spacing may not.
	S.Box->SetPadding(FMargin(NAN, -3, 2e12f, 1));
	EXPECT_EQ(S.Box->GetPadding(), FMargin(0, -3, 1e9f, 1));
}

TEST(VessaStackBox, ABoxThatItsParentIgnoresStillLaysOutAgainWhenAChildLeaves)
{
	// The ignore flag takes the box out of its own parent's layout, not its children out of the box.
	FStack S(100, 300);
	S.Root->SetIgnoreLayout(true);
	S.Add(30, 50);
	S.Add(30, 50);
	S.W.Frame();
	ASSERT_DOUBLE_EQ(TopLeftInParent(S.Children[1]).Y, 50.0);
	// Nothing is marked for rebuild by hand, so the detach itself has to make the next frame lay
	// the box out.
	ASSERT_TRUE(S.Children[0]->TrySetParent(nullptr));
	S.W.Frame();
	EXPECT_DOUBLE_EQ(TopLeftInParent(S.Children[1]).Y, 0.0);
}

TEST(VessaStackBox, AChildGetsItsOwnGeometryBackOnlyFromWhatTheBoxDrove)
{
	// The child is placed by hand before its parent becomes a box.
	FLayoutWorld W;
	UVessaWidget* Root = W.Make(TEXT("Root"), nullptr, 100, 300);
	UVessaWidget* Child = W.Make(TEXT("Child"), Root, 40, 20);
	Child->SetAnchoredPosition(FVector2D(5, 7));
	const FVessaUIAnchorData Authored = Child->GetAnchorData();
	UVessaLayoutContainerVerticalBox* Box = W.Container<UVessaLayoutContainerVerticalBox>(Root);
	UVessaPanelSlot* Slot = Box->EnsureSlot(Child);
	ASSERT_EQ(Child->GetAnchorData(), Authored);

	// Moved by hand before the box ever placed it: the hand's position is the child's own.
	Child->SetAnchoredPosition(FVector2D(50, 50));
	// Without force the restore refuses, because the box has not yet driven this child and the
	// hand-set (50, 50) must not be lost. With force it goes back to the rectangle captured when
	// the slot was made.
	EXPECT_FALSE(Slot->RestoreAuthoredLayout(false));
	EXPECT_EQ(Child->GetAnchoredPosition(), FVector2D(50, 50));
	EXPECT_TRUE(Slot->RestoreAuthoredLayout(true));
	EXPECT_EQ(Child->GetAnchorData(), Authored);

	// The box lays the child across its width; taking the box away gives the child its rectangle back.
	W.Frame();
	// Proves the box really changed the width, so that the restore below has something to undo.
	ASSERT_DOUBLE_EQ(Child->GetWidth(), 100.0);
	// The rectangle has to come back with the removal itself, as no frame runs before the checks.
	Root->RemoveLayoutContainer();
	EXPECT_EQ(Child->GetAnchorData(), Authored);
	EXPECT_DOUBLE_EQ(Child->GetWidth(), 40.0);
}
