/*
 * Checks the lookup helpers in VessaControls, a widget spec initialiser and the link between a
 * scroll bar and a scroll box. The tests build small widget trees in the world that the fixture
 * supplies, then compare the component returned with the exact pointer that was added. The scroll
 * box test also needs StartTree and Frame to run before it reads any scroll range, because its
 * numbers come from a finished layout.
 */
#include "Core/VessaControlUtilities.h"

#include "Components/UIButton.h"
#include "Core/VessaPartInit.h"
#include "Core/VessaWidgetSpec.h"
#include "Interaction/UIRecyclableScrollView.h"
#include "Interaction/UIScrollView.h"
#include "Interaction/UIScrollbar.h"
#include "Interaction/UIToggle.h"
#include "Interaction/VessaInteractionTestTypes.h"
#include "Layout/VessaLayoutContainerScrollBox.h"
#include "Layout/VessaLayoutContainerSizeBox.h"
#include "UIEventBlocker.h"

class FVessaControlUtilitiesTest : public FInteractionWorld
{
};

TEST_F(FVessaControlUtilitiesTest, LookupsFindTheFirstComponentAndAddAButtonOnce)
{
	UVessaWidget* Widget = AddWidget(TEXT("Face"));
	// A null widget is expected to give null back, with no attempt to add a button.
	EXPECT_EQ(VessaControls::FindOrAddButtonComponent(nullptr), nullptr);
	EXPECT_EQ(VessaControls::FindScrollViewComponent(Widget), nullptr);
	EXPECT_EQ(VessaControls::FindToggleComponent(Widget), nullptr);
	UUIButton* Added = VessaControls::FindOrAddButtonComponent(Widget);
	ASSERT_NE(Added, nullptr);
	// The same pointer must come back, and the count below shows that no second button was
	// attached behind it.
	EXPECT_EQ(VessaControls::FindOrAddButtonComponent(Widget), Added);
	EXPECT_EQ(Widget->GetComponents(UUIButton::StaticClass()).Num(), 1) << "a second call finds the first button";

	UUIScrollView* View = Widget->AddComponent<UUIScrollView>();
	UUIToggle* Toggle = AddWidgetWith<UUIToggle>(TEXT("Check"));
	EXPECT_EQ(VessaControls::FindScrollViewComponent(Widget), View);
	EXPECT_EQ(VessaControls::FindToggleComponent(Toggle->GetWidget()), Toggle);
	// The toggle sits on its own widget, so a lookup on Widget must still miss it.
	EXPECT_EQ(VessaControls::FindToggleComponent(Widget), nullptr);

	// A recyclable view is a scroll view too; a plain scroll view is not a recyclable one.
	UVessaWidget* ListWidget = AddWidget(TEXT("List"));
	UUIRecyclableScrollView* Recyclable = ListWidget->AddComponent<UUIRecyclableScrollView>();
	EXPECT_EQ(VessaControls::FindRecyclableScrollViewComponent(ListWidget), Recyclable);
	// The general lookup must accept a derived class, while the recyclable lookup on Widget below
	// must reject the plain base class.
	EXPECT_EQ(VessaControls::FindScrollViewComponent(ListWidget), Recyclable);
	EXPECT_EQ(VessaControls::FindRecyclableScrollViewComponent(Widget), nullptr);
}

TEST_F(FVessaControlUtilitiesTest, TheBlockerWalkSkipsTheWidgetOnRequestAndEndsAtADeadParent)
{
	UVessaWidget* Top = AddWidget(TEXT("Top"));
	UVessaWidget* Middle = AddWidget(TEXT("Middle"), Top);
	UVessaWidget* Leaf = AddWidget(TEXT("Leaf"), Middle);
	// Middle gets no blocker on purpose: a walk from Leaf that skips Leaf's own blocker has to
	// climb two levels to reach Top.
	UUIEventBlocker* TopBlocker = Top->AddComponent<UUIEventBlocker>();
	UUIEventBlocker* LeafBlocker = Leaf->AddComponent<UUIEventBlocker>();
	EXPECT_EQ(VessaControls::FindEventBlockerInParents(Leaf, true), LeafBlocker);
	EXPECT_EQ(VessaControls::FindEventBlockerInParents(Leaf, false), TopBlocker) << "its own blocker is skipped";
	EXPECT_EQ(VessaControls::FindEventBlockerInParents(nullptr, true), nullptr);

	// Top and its blocker stay alive, so the null expected next can only come from the walk
	// stopping at Middle.
	Middle->MarkAsGarbage();
	EXPECT_EQ(VessaControls::FindEventBlockerInParents(Leaf, false), nullptr) << "the walk never passes a dead parent";
	// The dead parent does not matter here, since the blocker on Leaf itself is found before any
	// climbing.
	EXPECT_EQ(VessaControls::FindEventBlockerInParents(Leaf, true), LeafBlocker);
}

TEST_F(FVessaControlUtilitiesTest, ScrollVerticalOnlyTurnsTheHorizontalAxisOff)
{
	FVessaWidgetSpec Spec;
	Spec.Name = FName(TEXT("ListRoot"));
	// The initialiser is passed as a function pointer, and its effect is read back from the built
	// component rather than from the spec.
	Spec.WithScrollView(&VessaPartInit::ScrollVerticalOnly);
	UVessaWidget* Built = FVessaWidgetSpec::CreateUnder(World, std::move(Spec), Root);
	ASSERT_NE(Built, nullptr);
	UUIScrollView* View = VessaControls::FindScrollViewComponent(Built);
	ASSERT_NE(View, nullptr);
	EXPECT_FALSE(View->Horizontal);
	EXPECT_TRUE(View->Vertical);
}

// A scroll box of 100 showing 300 of content, driven by a real scroll bar.
TEST_F(FVessaControlUtilitiesTest, AScrollbarComponentFollowsAndDrivesAScrollBox)
{
	UVessaWidget* Scroll = AddWidget(TEXT("Scroll"));
	Scroll->SetWidth(100.0f);
	Scroll->SetHeight(100.0f);
	auto* Box = Cast<UVessaLayoutContainerScrollBox>(Scroll->CreateNewLayoutContainer(UVessaLayoutContainerScrollBox::StaticClass()));
	ASSERT_NE(Box, nullptr);
	UVessaWidget* Content = AddWidget(TEXT("Content"), Scroll);
	auto* Size = Cast<UVessaLayoutContainerSizeBox>(Content->CreateNewLayoutContainer(UVessaLayoutContainerSizeBox::StaticClass()));
	// The override is what gives the content a fixed height of 300, three times the 100 of the
	// view.
	Size->SetOverrideHeight(true);
	Size->SetHeightOverride(300.0f);
	UUIScrollbar* Bar = AddWidgetWith<UUIScrollbar>(TEXT("Bar"));
	StartTree();
	Frame();
	// Content height less view height is 300 - 100 = 200. This is an assertion because the later
	// offsets and bar values are fractions of this range.
	ASSERT_FLOAT_EQ(Box->GetMaxScrollOffset(), 200.0f);

	Box->SetScrollbar(Bar);
	EXPECT_EQ(Box->Scrollbar.Get(), Bar) << "the bar serves as a scroll box's bar";
	// The bar's size is the visible share of the content: 100 / 300 = 1/3.
	EXPECT_FLOAT_EQ(Bar->GetSize(), 1.0f / 3.0f);
	EXPECT_FLOAT_EQ(Bar->GetValue(), 0.0f);

	int32 BarEvents = 0;
	Bar->OnValueChangedNative.AddLambda([&BarEvents](float) { ++BarEvents; });
	Box->SetScrollOffset(100.0f);
	// The bar's value is offset over range: 100 / 200 = 0.5.
	EXPECT_FLOAT_EQ(Bar->GetValue(), 0.5f);
	EXPECT_EQ(BarEvents, 0) << "mirroring the box raises no bar event";

	// Going back to the top first makes the bar's move to 1 a real change, which must take the box
	// to 1 * 200 = 200.
	Box->SetScrollOffset(0.0f);
	BarEvents = 0;
	Bar->SetValue(1.0f);
	EXPECT_FLOAT_EQ(Box->GetScrollOffset(), 200.0f) << "moving the bar scrolls the box";
	EXPECT_FLOAT_EQ(Bar->GetValue(), 1.0f);
}
