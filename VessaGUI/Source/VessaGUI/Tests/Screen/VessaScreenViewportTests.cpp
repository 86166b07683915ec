/*
 * Puts widgets on screen as pages of the screen subsystem and checks their names, parents, sort
 * orders and events. Each test builds its own world, so page names start again at __Viewport_0.
 * Widgets reach the screen through the subsystem or through a user widget's own viewport calls,
 * and both paths are checked against the same page records. Sort orders are read twice where it
 * matters: from the widget as drawn and from the page that remembers what was asked for.
 */
#include "VessaScreenTestWorld.h"

#include <gtest/gtest.h>

TEST(VessaScreenViewport, WidgetsGetCountedNamesAndComeBackOnlyReSorted)
{
	FVessaScreenTestWorld Setup(TEXT("ScreenWorldViewport"));
	UVessaWidget* First = Setup.Widget(TEXT("First"));
	UVessaWidget* Second = Setup.Widget(TEXT("Second"));
	Setup.Screen->AddToViewport(First, 3);
	Setup.Screen->AddToViewport(Second, 4);
	// Take also empties the journal, so each later comparison sees only the events since the one
	// before.
	EXPECT_EQ(Setup.Take(), TArray<FString>({TEXT("Created:__Viewport_0"), TEXT("Shown:__Viewport_0"), TEXT("Created:__Viewport_1"),
								TEXT("Shown:__Viewport_1")}));
	EXPECT_EQ(Setup.Screen->GetUI(TEXT("__Viewport_0")), First);
	EXPECT_EQ(Setup.Screen->GetUI(TEXT("__Viewport_1")), Second);
	// Viewport pages can be found by name but do not join the page stack.
	EXPECT_TRUE(Setup.Screen->GetUIStack(nullptr).IsEmpty());
	EXPECT_TRUE(First->IsInViewport());

	Setup.Screen->SetUIVisible(TEXT("__Viewport_0"), false);
	EXPECT_EQ(Setup.Take(), TArray<FString>({TEXT("Hidden:__Viewport_0")}));
	Setup.Screen->AddToViewport(First, 9);
	// No second Created event: the widget is still page __Viewport_0, which is shown again and
	// moves from order 3 to 9.
	EXPECT_EQ(Setup.Take(), TArray<FString>({TEXT("Shown:__Viewport_0")}));
	EXPECT_EQ(Setup.SortOrderOf(First), 9);
	EXPECT_EQ(Setup.Screen->FindPage(TEXT("__Viewport_0"))->SortOrder, 9);

	// A name game code took is skipped.
	Setup.Screen->RegisterUI(TEXT("__Viewport_2"), Setup.Widget(TEXT("Named")), 1);
	UVessaWidget* Third = Setup.Widget(TEXT("Third"));
	Setup.Screen->AddToViewport(Third, 1);
	EXPECT_EQ(Setup.Screen->GetUI(TEXT("__Viewport_3")), Third);

	// Screen roots and dead widgets are not pages.
	Setup.Screen->AddToViewport(Setup.Screen->GetOrCreateScreenRootForUserIndex(0), 1);
	Setup.Screen->AddToViewport(nullptr, 1);
	// The four are __Viewport_0, __Viewport_1, the registered __Viewport_2 and __Viewport_3.
	EXPECT_EQ(Setup.Screen->GetAllUINames().Num(), 4);

	Setup.Screen->RemoveFromViewport(Setup.Widget(TEXT("Stranger")));
	// Drops everything journaled since the re-sort, so that only the removal of Second is
	// compared.
	Setup.Take();
	Setup.Screen->RemoveFromViewport(Second);
	EXPECT_EQ(Setup.Take(), TArray<FString>({TEXT("Hidden:__Viewport_1"), TEXT("Removed:__Viewport_1")}));
	EXPECT_FALSE(IsValid(Second) && Second->IsAwakeOrStarted());
	EXPECT_FALSE(Setup.Screen->IsInViewport(Second));
	EXPECT_FALSE(Second->IsInViewport());
}

TEST(VessaScreenViewport, SortOrdersAreClampedToTheCanvasRange)
{
	FVessaScreenTestWorld Setup(TEXT("ScreenWorldClamp"));
	// The limits are those of a signed 16-bit number: 40000 becomes 32767, while -5 passes
	// unchanged.
	const TPair<int32, int32> Cases[] = {{40000, 32767}, {-40000, -32768}, {32767, 32767}, {-5, -5}};
	for (const TPair<int32, int32>& Case : Cases)
	{
		UVessaWidget* Page = Setup.Widget(TEXT("Page"));
		Setup.Screen->AddToViewport(Page, Case.Key);
		EXPECT_EQ(Setup.SortOrderOf(Page), Case.Value) << Case.Key;
		// The page keeps the order it was given.
		EXPECT_EQ(Setup.Screen->FindPage(Setup.Screen->GetAllUINames().Last())->SortOrder, Case.Key);
		// With this page gone, Last() in the next round can only name that round's page.
		Setup.Screen->RemoveFromViewport(Page);
	}
}

TEST(VessaScreenViewport, AStackedPageAddedToTheViewportIsReSortedUntilItsStackRefreshes)
{
	FVessaScreenTestWorld Setup(TEXT("ScreenWorldStackedViewport"));
	UVessaWidget* A = Setup.Widget(TEXT("A"));
	UVessaWidget* B = Setup.Widget(TEXT("B"));
	Setup.Screen->PushUI(TEXT("A"), A, EVessaUIScreenPageCachePolicy::DestroyOnPop, false);
	Setup.Screen->AddToViewport(A, 5);
	EXPECT_EQ(Setup.SortOrderOf(A), 5);
	EXPECT_TRUE(Setup.Screen->IsUIInStack(TEXT("A")));
	Setup.Screen->PushUI(TEXT("B"), B, EVessaUIScreenPageCachePolicy::DestroyOnPop, false);
	// Pushing B refreshes the stack, which numbers its pages from 1000 in steps of 10, so A loses
	// the 5 it was given.
	EXPECT_EQ(Setup.SortOrderOf(A), 1000);
	EXPECT_EQ(Setup.SortOrderOf(B), 1010);
}

TEST(VessaScreenViewport, PlayerScreensTakeTheGivenPlayersRoot)
{
	FVessaScreenTestWorld Setup(TEXT("ScreenWorldPlayerScreen"));
	APlayerController* Second = Setup.Controllers[1];
	UVessaWidget* SecondRoot = Setup.Screen->GetOrCreateScreenRootForUserIndex(1);

	UVessaWidget* Plain = Setup.Widget(TEXT("Plain"));
	Setup.Screen->AddToPlayerScreen(Plain, Second, 2);
	EXPECT_EQ(Plain->GetParent(), SecondRoot);
	// The index follows from the controller passed in, here the second one, and not from a default
	// player.
	EXPECT_EQ(Setup.Screen->FindPage(TEXT("__Viewport_0"))->PlayerIndex, 1);

	UVessaUserWidget* Card = Setup.UserWidget(TEXT("Card"));
	Setup.Screen->AddToPlayerScreen(Card, Second, 2);
	// A user widget also remembers the controller as its owner, besides being parented to that
	// player's root.
	EXPECT_EQ(Card->GetStoredOwningPlayer(), Second);
	EXPECT_EQ(Card->GetParent(), SecondRoot);
	EXPECT_EQ(Setup.Screen->FindPage(TEXT("__Viewport_1"))->PlayerIndex, 1);

	UVessaUserWidget* Made = Setup.Screen->CreateWidgetOnScreen(UVessaUserWidget::StaticClass(), 5, Second);
	ASSERT_NE(Made, nullptr);
	EXPECT_EQ(Made->GetParent(), SecondRoot);
	EXPECT_EQ(Made->GetStoredOwningPlayer(), Second);
	EXPECT_EQ(Setup.SortOrderOf(Made), 5);
	EXPECT_TRUE(Made->IsInViewport());
	// A class that is not a user widget is refused with null.
	EXPECT_EQ(Setup.Screen->CreateWidgetOnScreen(UVessaWidget::StaticClass(), 5, Second), nullptr);
}

TEST(VessaScreenViewport, AUserWidgetPlacesItselfAndGoesBackToTheStretch)
{
	FVessaScreenTestWorld Setup(TEXT("ScreenWorldUserViewport"));
	UVessaUserWidget* Panel = Setup.UserWidget(TEXT("Panel"));
	UVessaUserWidget* Nested = Setup.UserWidget(TEXT("Nested"));
	Panel->AddChild(Nested);
	// A widget inside another one that is no page stays where it is.
	Nested->AddToViewport(1);
	EXPECT_EQ(Nested->GetParent(), Panel);
	EXPECT_FALSE(Setup.Screen->IsInViewport(Nested));

	Panel->AddToViewport(1);
	ASSERT_TRUE(Setup.Screen->IsInViewport(Panel));
	Panel->AddToViewport(8);
	EXPECT_EQ(Setup.SortOrderOf(Panel), 8);
	// Already being a page does not count as a failure.
	EXPECT_TRUE(Panel->AddToPlayerScreen(8));

	// Each call lands on a layout value of the widget: alignment becomes the pivot, position the
	// anchored position and size the size delta.
	Panel->SetAnchorsInViewport(FVector2D(0.5, 0.5), FVector2D(0.5, 0.5));
	Panel->SetDesiredSizeInViewport(FVector2D(400, 300));
	Panel->SetPositionInViewport(FVector2D(20, 10));
	Panel->SetAlignmentInViewport(FVector2D(0, 1));
	EXPECT_TRUE(Setup.Screen->GetPageHasCustomPlacement(Panel));
	// Placed again with a new order, it keeps what it was given.
	Panel->AddToViewport(9);
	EXPECT_EQ(Panel->GetAnchorMin(), FVector2D(0.5, 0.5));
	EXPECT_EQ(Panel->GetSizeDelta(), FVector2D(400, 300));
	EXPECT_EQ(Panel->GetAnchoredPosition(), FVector2D(20, 10));
	EXPECT_EQ(Panel->GetPivot(), FVector2D(0, 1));

	// Anchors from (0,0) to (1,1) with no offset and no size delta fill the parent again. The sort
	// order is not part of the placement and stays 9.
	Panel->ClearPlacementInViewport();
	EXPECT_FALSE(Setup.Screen->GetPageHasCustomPlacement(Panel));
	EXPECT_EQ(Panel->GetAnchorMin(), FVector2D(0, 0));
	EXPECT_EQ(Panel->GetAnchorMax(), FVector2D(1, 1));
	EXPECT_EQ(Panel->GetSizeDelta(), FVector2D(0, 0));
	EXPECT_EQ(Panel->GetAnchoredPosition(), FVector2D(0, 0));
	EXPECT_EQ(Setup.SortOrderOf(Panel), 9);
}

TEST(VessaScreenViewport, WithoutAnyPlayerAUserWidgetHasNoPlayerScreen)
{
	FVessaScreenTestWorld Setup(TEXT("ScreenWorldNobody"), 0);
	UVessaUserWidget* Panel = Setup.UserWidget(TEXT("Panel"));
	// With no controller in the world there is no owning player whose screen could be used, so the
	// call reports false and adds no page.
	EXPECT_FALSE(Panel->AddToPlayerScreen(1));
	EXPECT_FALSE(Setup.Screen->IsInViewport(Panel));
	// The plain viewport still works: the page goes to player 0.
	Panel->AddToViewport(1);
	EXPECT_TRUE(Setup.Screen->IsInViewport(Panel));
	EXPECT_EQ(Panel->GetParent(), Setup.Screen->GetOrCreateScreenRootForUserIndex(0));
}
