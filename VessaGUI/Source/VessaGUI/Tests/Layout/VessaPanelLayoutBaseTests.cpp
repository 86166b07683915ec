#include "VessaLayoutTestTypes.h"
#include "VessaLayoutTestWorld.h"
#include "Layout/VessaLayoutContainerSizeBox.h"
#include "Layout/VessaLayoutContainerStackBox.h"

using namespace VessaLayoutTests;

namespace
{
UFixedSizeRule* Fixed(FLayoutWorld& W, UVessaWidget* Widget, double Width, double Height)
{
	UFixedSizeRule* Rule = W.Rule<UFixedSizeRule>(Widget);
	Rule->Wanted = FVector2D(Width, Height);
	return Rule;
}
}

TEST(VessaPanelLayoutBase, MeasureChildAppliesConstraintsAfterTheSlotLimits)
{
	FLayoutWorld W;
	UVessaWidget* Root = W.Make(TEXT("Root"), nullptr, 400, 400);
	UVessaLayoutContainerVerticalBox* Box = W.Container<UVessaLayoutContainerVerticalBox>(Root);
	UVessaWidget* Child = W.Make(TEXT("Child"), Root);
	Fixed(W, Child, 20, 70);
	Child->GetPanelSlot()->SetMinDesiredSize(FVector2D(50, 0));
	Child->GetPanelSlot()->SetMaxDesiredSize(FVector2D(30, 0));

	// Exactly wins over everything; the minimum wins over a smaller maximum; AtMost comes last.
	EXPECT_EQ(Box->MeasureChild(Child, FVessaLayoutConstraint::Exactly(123), FVessaLayoutConstraint::Exactly(7)), FVector2D(123, 7));
	EXPECT_EQ(Box->GetChildDesiredSize(Child), FVector2D(50, 70));
	EXPECT_EQ(Box->MeasureChild(Child, FVessaLayoutConstraint::AtMost(40), FVessaLayoutConstraint::Unconstrained()), FVector2D(40, 70));
}

TEST(VessaPanelLayoutBase, ACentredChildSubtractsWholeMarginsAndRightToLeftMirrors)
{
	FLayoutWorld W;
	UVessaWidget* Root = W.Make(TEXT("Root"), nullptr, 100, 100);
	UVessaLayoutContainerVerticalBox* Box = W.Container<UVessaLayoutContainerVerticalBox>(Root);
	UVessaWidget* Child = W.Make(TEXT("Child"), Root);
	Fixed(W, Child, 40, 10);
	UVessaPanelSlot* Slot = Box->EnsureSlot(Child);
	Slot->SetPadding(FMargin(10, 0, 0, 0));
	Slot->SetHorizontalAlignment(EVessaPanelHorizontalAlignment::Center);
	Box->ArrangeChildInSlot(Child, FVector2D(0, 0), FVector2D(100, 100));
	EXPECT_DOUBLE_EQ(TopLeftInParent(Child).X, 40.0);
	EXPECT_EQ(Child->GetWidth(), 40.f);

	// Placed at x 0 with width 30 in a right-to-left container: the right edges meet.
	Root->SetFlowDirectionPreference(EVessaFlowDirectionPreference::RightToLeft);
	Box->PlaceChild(Child, FVector2D(0, 0), FVector2D(30, 10));
	EXPECT_DOUBLE_EQ(TopLeftInParent(Child).X + Child->GetWidth(), 100.0);
	EXPECT_EQ(Child->GetAnchorMin(), FVector2D(0.5, 0.5));
}

TEST(VessaPanelLayoutBase, AChildKnownOnlyByItsCurrentSizeGetsOneFollowUpPass)
{
	FLayoutWorld W;
	UVessaWidget* Root = W.Make(TEXT("Root"), nullptr, 200, 400);
	UCountingStackBox* Box = W.Container<UCountingStackBox>(Root);
	UVessaWidget* Child = W.Make(TEXT("Child"), Root, 100, 10);
	UFixedSizeRule* Rule = Fixed(W, Child, 80, -1);
	Rule->bHeightFollowsWidth = true;
	Box->EnsureSlot(Child)->SetHorizontalAlignment(EVessaPanelHorizontalAlignment::Left);
	W.Frame();
	// The first pass measured with the old width of 100; the follow-up sees the new one.
	EXPECT_EQ(Box->Arranges, 2);
	EXPECT_EQ(Child->GetWidth(), 80.f);
	EXPECT_EQ(Child->GetHeight(), 40.f);

	// Every pass now changes the width again: still only one follow-up.
	Box->Arranges = 0;
	Rule->Wanted.X = 60;
	UVessaWidget::MarkLayoutForRebuild(Root);
	W.Frame();
	EXPECT_EQ(Box->Arranges, 2);
	W.Frame();
	EXPECT_EQ(Box->Arranges, 2);
}

TEST(VessaPanelLayoutBase, NaturalSizeOfAWidgetInACycleIsUnknown)
{
	FLayoutWorld W;
	UVessaWidget* Root = W.Make(TEXT("Root"), nullptr, 100, 100);
	UFixedSizeRule* Rule = Fixed(W, Root, 30, 30);
	Rule->bAskOwnNaturalSize = true;
	UVessaWidget* Child = W.Make(TEXT("Child"), Root, 10, 10);
	Fixed(W, Child, 25, 35);
	// The rule's question about its own widget meets the widget again and gets no size, so
	// the children decide.
	EXPECT_EQ(UVessaPanelLayoutBase::ComputeNaturalSize(Root, FVessaLayoutConstraint(), FVessaLayoutConstraint()), FVector2D(25, 35));
	EXPECT_EQ(Rule->InnerAnswer, FVector2D(-1, -1));
}

TEST(VessaPanelLayoutBase, ASingleContentContainerIsRefusedOnAWidgetWithTwoChildren)
{
	FLayoutWorld W;
	UVessaWidget* Root = W.Make(TEXT("Root"));
	W.Make(TEXT("A"), Root);
	W.Make(TEXT("B"), Root);
	EXPECT_EQ(Root->CreateNewLayoutContainer(UVessaLayoutContainerSizeBox::StaticClass()), nullptr);
	EXPECT_NE(Root->CreateNewLayoutContainer(UVessaLayoutContainerVerticalBox::StaticClass()), nullptr);
}

TEST(VessaPanelLayoutBase, ABaseLayoutReportsItsUnimplementedControlQuery)
{
	FLayoutWorld W;
	UVessaWidget* Root = W.Make(TEXT("Root"));
	UFixedSizeRule* Rule = Fixed(W, Root, 1, 1);
	FLogCapture Log;
	const FVessaLayoutControlAnchor Controls = Rule->UVessaLayout::GetLayoutControlAnchor(Root);
	EXPECT_FALSE(Controls.ControlsAnything());
	EXPECT_EQ(Log.Count(TEXT("Pure virtual not implemented (UVessaLayout::GetLayoutControlAnchor)")), 1);
	EXPECT_FALSE(Rule->UVessaLayoutSelf::GetLayoutControlAnchor(Root).ControlsAnything());
	EXPECT_EQ(Log.Count(TEXT("Pure virtual")), 1);
}

// A box laid out at zero width squeezes what it holds; moved under a wide box, the same widgets
// are laid out again from their own sizes, whether the leaf moves itself or rides along under a
// moved parent, and whether it fills its slot or keeps to its own width.
TEST(VessaPanelLayoutBase, AWidgetMovedToAnotherParentIsLaidOutAgainByIt)
{
	struct FCase
	{
		const TCHAR* Name;
		bool bMoveTheLeafItself;
		EVessaPanelHorizontalAlignment Alignment;
		float WidthAfterMove;
	};
	const FCase Cases[] = {
		{TEXT("leaf that fills, moved"), true, EVessaPanelHorizontalAlignment::Fill, 200.f},
		{TEXT("leaf at its own width, moved"), true, EVessaPanelHorizontalAlignment::Left, 60.f},
		{TEXT("leaf that fills, under a moved row"), false, EVessaPanelHorizontalAlignment::Fill, 200.f},
		{TEXT("leaf at its own width, under a moved row"), false, EVessaPanelHorizontalAlignment::Left, 60.f},
	};
	for (const FCase& Case : Cases)
	{
		SCOPED_TRACE(TCHAR_TO_UTF8(Case.Name));
		FLayoutWorld W;
		UVessaWidget* Narrow = W.Make(TEXT("Narrow"), nullptr, 0, 300);
		W.Container<UVessaLayoutContainerVerticalBox>(Narrow);
		UVessaWidget* Wide = W.Make(TEXT("Wide"), nullptr, 200, 300);
		W.Container<UVessaLayoutContainerVerticalBox>(Wide);
		UVessaWidget* Row = W.Make(TEXT("Row"), Narrow, 80, 30);
		W.Container<UVessaLayoutContainerVerticalBox>(Row);
		UVessaWidget* Leaf = W.Make(TEXT("Leaf"), Row, 60, 30);
		Leaf->GetPanelSlot()->SetHorizontalAlignment(Case.Alignment);
		W.Frame();
		ASSERT_EQ(Row->GetWidth(), 0.f);
		ASSERT_EQ(Leaf->GetWidth(), 0.f);

		UVessaWidget* Moved = Case.bMoveTheLeafItself ? Leaf : Row;
		ASSERT_TRUE(Moved->TrySetParent(Wide, false, -1));
		if (Case.bMoveTheLeafItself)
		{
			Leaf->GetPanelSlot()->SetHorizontalAlignment(Case.Alignment);
		}
		W.Frame();
		EXPECT_EQ(Leaf->GetWidth(), Case.WidthAfterMove);
		EXPECT_EQ(Leaf->GetHeight(), 30.f);
		if (!Case.bMoveTheLeafItself)
		{
			EXPECT_EQ(Row->GetWidth(), 200.f);
		}
	}
}
