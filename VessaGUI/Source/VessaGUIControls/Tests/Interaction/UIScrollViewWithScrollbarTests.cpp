/*
 * Ties a scroll view to a vertical scrollbar and checks both directions: scrolling or resizing the
 * content must update the bar's size and value without raising the bar's events, and setting the
 * bar's value must scroll the content and tell the view's listeners. SetUp builds the widgets but
 * gives the content no height. The tests pass one to Start, and its ratio to the 200 high viewport
 * yields the expected numbers.
 */
#include "Interaction/UIScrollViewWithScrollbar.h"

#include "VessaInteractionTestTypes.h"

#include <gtest/gtest.h>

namespace
{
// Box (the view's widget) holds the 200 x 200 viewport with its content and a vertical bar
// 10 x 200 whose handle travels top to bottom.
class FUIScrollViewWithScrollbarTest : public FInteractionWorld
{
protected:
	void SetUp() override
	{
		FInteractionWorld::SetUp();
		Box = AddWidget(TEXT("Box"));
		Box->SetWidth(210.f);
		Box->SetHeight(200.f);
		View = AddWidget(TEXT("View"), Box);
		View->SetWidth(200.f);
		View->SetHeight(200.f);
		Content = AddWidget(TEXT("Content"), View);
		Content->SetWidth(200.f);
		BarWidget = AddWidget(TEXT("Bar"), Box);
		BarWidget->SetWidth(10.f);
		BarWidget->SetHeight(200.f);
		Handle = AddWidget(TEXT("Handle"), BarWidget);
		Bar = BarWidget->AddComponent<UUIScrollbar>();
		Bar->SetDirectionType(EUIScrollbarDirectionType::TopToBottom);
		Bar->SetHandle(Handle);
		Bar->OnValueChangedNative.AddLambda([this](float) { ++BarEvents; });
		Scroll = Box->AddComponent<UUIScrollViewWithScrollbar>();
		Scroll->SetHorizontal(false);
		Scroll->VerticalScrollbar = Bar;
	}

	// Sets the height before the content is handed over and the tree starts, then scrolls to the
	// start so that a test begins at progress 0.
	void Start(float ContentHeight)
	{
		Content->SetHeight(ContentHeight);
		Scroll->SetContent(Content);
		StartTree();
		Scroll->ScrollToStart();
	}

	UVessaWidget* Box = nullptr;
	UVessaWidget* View = nullptr;
	UVessaWidget* Content = nullptr;
	UVessaWidget* BarWidget = nullptr;
	UVessaWidget* Handle = nullptr;
	UUIScrollbar* Bar = nullptr;
	UUIScrollViewWithScrollbar* Scroll = nullptr;
	int32 BarEvents = 0;
};
}

TEST_F(FUIScrollViewWithScrollbarTest, TheBarShowsTheVisibleShareAndFollowsTheProgressSilently)
{
	Start(400.f);
	EXPECT_TRUE(BarWidget->GetWidgetActive());
	// 200 of 400 is visible, so the size is 0.5 and the handle takes that share of the 200 track,
	// 100.
	EXPECT_FLOAT_EQ(Bar->GetSize(), 0.5f);
	EXPECT_FLOAT_EQ(Bar->GetValue(), 0.f);
	EXPECT_FLOAT_EQ(Handle->GetHeight(), 100.f);

	Scroll->SetScrollOffset(FVector2D(0.0, 50.0));
	// The scrollable part is 400 - 200 = 200, so an offset of 50 is 50 / 200 = 0.25.
	EXPECT_FLOAT_EQ(Bar->GetValue(), 0.25f);
	Scroll->ScrollToEnd();
	EXPECT_FLOAT_EQ(Bar->GetValue(), 1.f);
	EXPECT_EQ(BarEvents, 0) << "the view moves the bar without its events";

	// Growing the content shrinks the handle.
	Content->SetHeight(800.f);
	EXPECT_FLOAT_EQ(Bar->GetSize(), 0.25f);
}

TEST_F(FUIScrollViewWithScrollbarTest, MovingTheBarScrollsTheContentFromTheStart)
{
	Start(400.f);
	int32 ViewEvents = 0;
	Scroll->OnValueChangedNative.AddLambda([&ViewEvents](FVector2D) { ++ViewEvents; });
	Bar->SetValue(0.5f);
	// Half of the scrollable 200. The offset is measured from the start of the content.
	EXPECT_NEAR(Scroll->GetScrollOffset().Y, 100.0, 1e-4);
	EXPECT_NEAR(Scroll->GetScrollProgress().Y, 0.5, 1e-6);
	// One event for one move: the bar and the view do not keep setting each other off.
	EXPECT_EQ(ViewEvents, 1);
	Bar->SetValue(0.f);
	EXPECT_NEAR(Scroll->GetScrollOffset().Y, 0.0, 1e-4);

	// A drag that starts on the bar is the bar's, not the content's.
	EXPECT_FALSE(Scroll->CanDragWidget(BarWidget));
	EXPECT_FALSE(Scroll->CanDragWidget(Handle));
	EXPECT_TRUE(Scroll->CanDragWidget(Content));
}

TEST_F(FUIScrollViewWithScrollbarTest, FittingContentHidesAnAutoHideBarAndKeepsAPermanentOneWhole)
{
	Start(150.f);
	EXPECT_FALSE(BarWidget->GetWidgetActive());
	Scroll->SetVerticalScrollbarVisibility(EVessaUIScrollViewScrollbarVisibility::Permanent);
	EXPECT_TRUE(BarWidget->GetWidgetActive());
	// 200 / 150 would exceed 1, so the size stops at 1 and the handle fills the track.
	EXPECT_FLOAT_EQ(Bar->GetSize(), 1.f);
	EXPECT_FLOAT_EQ(Handle->GetHeight(), 200.f);

	// Content that outgrows the viewport shows the AutoHide bar again.
	Scroll->SetVerticalScrollbarVisibility(EVessaUIScrollViewScrollbarVisibility::AutoHide);
	EXPECT_FALSE(BarWidget->GetWidgetActive());
	Content->SetHeight(250.f);
	EXPECT_TRUE(BarWidget->GetWidgetActive());
	// 200 / 250 = 0.8.
	EXPECT_FLOAT_EQ(Bar->GetSize(), 0.8f);
}
