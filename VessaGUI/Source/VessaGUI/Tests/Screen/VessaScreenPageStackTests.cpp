/*
 * Exercises the page stack a screen keeps for each player, and the refresh that places, sorts,
 * shows or hides its pages. Tests drive the screen with named widgets and compare the journal,
 * drained by Take, with the exact order of notices, so a misplaced notice fails like a missing
 * one. A refresh works from the top page down, which is why Shown for a new top comes before
 * Hidden for the page below. Stacked pages sort at 1000 plus 10 for each page beneath them. Later
 * tests change pages from outside and expect the next refresh to restore them.
 */
#include "VessaScreenTestWorld.h"

#include "Core/VessaUIDataAsTexture.h"
#include "Engine/Texture.h"
#include "UObject/UObjectIterator.h"

#include <gtest/gtest.h>

namespace
{
// A page's widget counts as gone when it is null or marked as garbage, or when it is still a valid
// object that is no longer awake or started. Testing validity first keeps the second call off a
// dead object.
bool IsGone(const UVessaWidget* Widget)
{
	return !IsValid(Widget) || !Widget->IsAwakeOrStarted();
}

// Hiding a page sets two things, its visibility and its active flag, and a page that has just one
// of them does not pass. The widget must be alive, as it is read without a check.
bool IsCollapsedAndInactive(const UVessaWidget* Widget)
{
	return Widget->GetVisibility() == EVessaWidgetVisibility::Collapsed && !Widget->GetWidgetActive();
}

// Live objects of the class made inside the world: what a world's pages hold.
template <typename T>
int32 CountObjectsInWorld(const UWorld* World)
{
	// The object range covers every live object of the class in the process, including those of
	// other worlds that are not collected yet. Filtering by outer keeps them out of the count.
	int32 Count = 0;
	for (T* Object : TObjectRange<T>())
	{
		Count += Object->IsIn(World) ? 1 : 0;
	}
	return Count;
}
}

// Follows two pages through a push, a push on top and a push of the lower page again. The last one
// reorders the stack instead of adding an entry, so the depth stays 2 and no Created notice is
// repeated.
TEST(VessaScreenPageStack, PushingHidesWhatLiesBelowAndPushingAgainMovesAPageToTheTop)
{
	FVessaScreenTestWorld Setup(TEXT("ScreenWorldPush"));
	UVessaWidget* A = Setup.Widget(TEXT("A"));
	UVessaWidget* B = Setup.Widget(TEXT("B"));
	Setup.Screen->PushUI(TEXT("A"), A, EVessaUIScreenPageCachePolicy::DestroyOnPop, true);
	EXPECT_EQ(Setup.Take(), TArray<FString>({TEXT("Created:A"), TEXT("Shown:A"), TEXT("Stack:None>A")}));
	Setup.Screen->PushUI(TEXT("B"), B, EVessaUIScreenPageCachePolicy::DestroyOnPop, true);
	// B is shown before A is hidden, and the stack notice closes the refresh, once both pages have
	// reached their new state.
	EXPECT_EQ(Setup.Take(), TArray<FString>({TEXT("Created:B"), TEXT("Shown:B"), TEXT("Hidden:A"), TEXT("Stack:A>B")}));

	UVessaWidget* Root = Setup.Screen->GetOrCreateScreenRootForUserIndex(0);
	EXPECT_EQ(A->GetParent(), Root);
	EXPECT_EQ(B->GetParent(), Root);
	// The first page has nothing beneath it and sorts at 1000; the second has one page beneath it
	// and sorts at 1000 + 10 = 1010.
	EXPECT_EQ(Setup.SortOrderOf(A), 1000);
	EXPECT_EQ(Setup.SortOrderOf(B), 1010);
	EXPECT_TRUE(A->GetComponent<UVessaCanvas>()->GetOverrideSorting());
	EXPECT_TRUE(IsCollapsedAndInactive(A));
	EXPECT_TRUE(Setup.Screen->IsUIShowing(TEXT("B")));
	EXPECT_EQ(Setup.Screen->GetPageState(TEXT("A")), EVessaUIScreenPageState::Inactive);
	EXPECT_EQ(Setup.Screen->GetPageState(TEXT("B")), EVessaUIScreenPageState::Active);
	// Stacked pages are stretched over the root.
	EXPECT_EQ(B->GetAnchorMin(), FVector2D(0, 0));
	EXPECT_EQ(B->GetAnchorMax(), FVector2D(1, 1));
	EXPECT_EQ(B->GetSizeDelta(), FVector2D(0, 0));

	Setup.Screen->PushUI(TEXT("A"), A, EVessaUIScreenPageCachePolicy::DestroyOnPop, true);
	EXPECT_EQ(Setup.Screen->GetUIStack(nullptr), TArray<FName>({TEXT("B"), TEXT("A")}));
	// Both orders are worked out again from the new positions: B drops from 1010 to 1000 and A
	// rises from 1000 to 1010.
	EXPECT_EQ(Setup.SortOrderOf(B), 1000);
	EXPECT_EQ(Setup.SortOrderOf(A), 1010);
	EXPECT_EQ(Setup.Take(), TArray<FString>({TEXT("Shown:A"), TEXT("Hidden:B"), TEXT("Stack:B>A")}));
	EXPECT_EQ(Setup.Screen->GetTopUI(nullptr), FName(TEXT("A")));
	EXPECT_EQ(Setup.Screen->GetStackDepth(nullptr), 2);
	// The second player's stack is its own.
	EXPECT_EQ(Setup.Screen->GetStackDepth(Setup.Controllers[1]), 0);
}

TEST(VessaScreenPageStack, CanvasesInsideAPageMoveWithItsSortOrder)
{
	FVessaScreenTestWorld Setup(TEXT("ScreenWorldNestedSort"));
	UVessaWidget* A = Setup.Widget(TEXT("A"));
	UVessaWidget* B = Setup.Widget(TEXT("B"));
	UVessaWidget* Badge = Setup.Widget(TEXT("Badge"));
	A->AddChild(Badge);
	UVessaCanvas* BadgeCanvas = Badge->AddCanvasComponent();
	// The badge sorts by its own canvas instead of following its parent, so moving the page's
	// canvas alone would leave it behind.
	BadgeCanvas->SetOverrideSorting(true);
	BadgeCanvas->SetSortOrder(5);
	// The page's new canvas starts at 0: the badge keeps its distance of 5 above it.
	Setup.Screen->PushUI(TEXT("A"), A, EVessaUIScreenPageCachePolicy::DestroyOnPop, true);
	EXPECT_EQ(Setup.SortOrderOf(A), 1000);
	// The page moved from 0 to 1000, and the same shift takes the badge from 5 to 1005.
	EXPECT_EQ(BadgeCanvas->GetSortOrder(), 1005);
	Setup.Screen->PushUI(TEXT("B"), B, EVessaUIScreenPageCachePolicy::DestroyOnPop, false);
	// A moves above B, from 1000 to 1010. The badge must gain just that difference of 10; adding
	// the full sort order again would send it far past 1015.
	Setup.Screen->PushUI(TEXT("A"), A, EVessaUIScreenPageCachePolicy::DestroyOnPop, true);
	EXPECT_EQ(Setup.SortOrderOf(A), 1010);
	EXPECT_EQ(BadgeCanvas->GetSortOrder(), 1015);
}

// The hide flag belongs to the page that was pushed with it and acts on what lies below that page.
// C passes false and spares B, while B passed true and goes on hiding A.
TEST(VessaScreenPageStack, APageThatDoesNotHideLeavesThePageBelowShown)
{
	FVessaScreenTestWorld Setup(TEXT("ScreenWorldOverlay"));
	UVessaWidget* A = Setup.Widget(TEXT("A"));
	UVessaWidget* B = Setup.Widget(TEXT("B"));
	UVessaWidget* C = Setup.Widget(TEXT("C"));
	Setup.Screen->PushUI(TEXT("A"), A, EVessaUIScreenPageCachePolicy::DestroyOnPop, true);
	Setup.Screen->PushUI(TEXT("B"), B, EVessaUIScreenPageCachePolicy::DestroyOnPop, true);
	Setup.Screen->PushUI(TEXT("C"), C, EVessaUIScreenPageCachePolicy::DestroyOnPop, false);
	EXPECT_TRUE(Setup.Screen->IsUIShowing(TEXT("C")));
	EXPECT_TRUE(Setup.Screen->IsUIShowing(TEXT("B")));
	// B still hides what lies below it.
	EXPECT_FALSE(Setup.Screen->IsUIShowing(TEXT("A")));
	// Two pages lie beneath C, so it sorts at 1000 + 2 x 10, whether or not those pages are shown.
	EXPECT_EQ(Setup.SortOrderOf(C), 1020);
}

// The policy decides what popping does to a page. DestroyOnPop ends the widget and removes its
// name, while KeepAlive takes it off the stack, hides it and leaves it registered for a later
// push.
TEST(VessaScreenPageStack, PoppingEndsOrKeepsAPageByItsCachePolicy)
{
	FVessaScreenTestWorld Setup(TEXT("ScreenWorldPop"));
	UVessaWidget* Base = Setup.Widget(TEXT("Base"));
	UVessaWidget* Kept = Setup.Widget(TEXT("Kept"));
	UVessaWidget* Gone = Setup.Widget(TEXT("Gone"));
	// Popping an empty stack does nothing and records no notice.
	Setup.Screen->PopUI(nullptr);
	EXPECT_TRUE(Setup.Take().IsEmpty());

	Setup.Screen->PushUI(TEXT("Base"), Base, EVessaUIScreenPageCachePolicy::DestroyOnPop, true);
	Setup.Screen->PushUI(TEXT("Kept"), Kept, EVessaUIScreenPageCachePolicy::KeepAlive, true);
	Setup.Screen->PushUI(TEXT("Gone"), Gone, EVessaUIScreenPageCachePolicy::DestroyOnPop, true);
	Setup.Take();

	Setup.Screen->PopUI(nullptr);
	// The popped page is hidden and removed before the page beneath it is shown, and the stack
	// notice comes last.
	EXPECT_EQ(Setup.Take(), TArray<FString>({TEXT("Hidden:Gone"), TEXT("Removed:Gone"), TEXT("Shown:Kept"), TEXT("Stack:Gone>Kept")}));
	EXPECT_TRUE(IsGone(Gone));
	EXPECT_EQ(Setup.Screen->GetPageState(TEXT("Gone")), EVessaUIScreenPageState::Unloaded);

	// The first controller and a null player reach the same stack: the pages were pushed with no
	// player named, and this pop still finds Kept on top.
	Setup.Screen->PopUI(Setup.Controllers[0]);
	// There is no Removed notice for Kept, which tells this pop apart from the one before it.
	EXPECT_EQ(Setup.Take(), TArray<FString>({TEXT("Hidden:Kept"), TEXT("Shown:Base"), TEXT("Stack:Kept>Base")}));
	EXPECT_FALSE(IsGone(Kept));
	EXPECT_TRUE(IsCollapsedAndInactive(Kept));
	EXPECT_EQ(Setup.Screen->GetPageState(TEXT("Kept")), EVessaUIScreenPageState::Inactive);
	// Being registered and being stacked are separate: the name has left the stack, yet GetUI
	// still finds its widget.
	EXPECT_FALSE(Setup.Screen->IsUIInStack(TEXT("Kept")));
	EXPECT_EQ(Setup.Screen->GetUI(TEXT("Kept")), Kept);

	// The kept page comes back as the same widget.
	Setup.Screen->PushUI(TEXT("Kept"), Kept, EVessaUIScreenPageCachePolicy::KeepAlive, true);
	EXPECT_EQ(Setup.Screen->GetUI(TEXT("Kept")), Kept);
	EXPECT_TRUE(Setup.Screen->IsUIShowing(TEXT("Kept")));
	// The return of a kept page is announced as Shown without Created, because its registration
	// never ended.
	EXPECT_EQ(Setup.Take(), TArray<FString>({TEXT("Shown:Kept"), TEXT("Hidden:Base"), TEXT("Stack:Base>Kept")}));
}

// Taking several pages down must look like one change from outside: there is a single stack
// notice, from the old top to the final one, with no stop at the pages in between.
TEST(VessaScreenPageStack, PopToAndClearTakeTheStackDownInOneRefresh)
{
	FVessaScreenTestWorld Setup(TEXT("ScreenWorldPopTo"));
	UVessaWidget* A = Setup.Widget(TEXT("A"));
	UVessaWidget* B = Setup.Widget(TEXT("B"));
	UVessaWidget* C = Setup.Widget(TEXT("C"));
	Setup.Screen->PushUI(TEXT("A"), A, EVessaUIScreenPageCachePolicy::KeepAlive, true);
	Setup.Screen->PushUI(TEXT("B"), B, EVessaUIScreenPageCachePolicy::DestroyOnPop, true);
	Setup.Screen->PushUI(TEXT("C"), C, EVessaUIScreenPageCachePolicy::KeepAlive, true);
	Setup.Take();

	// An unknown name returns false and leaves all three pages stacked, so a failed call does not
	// pop anything on its way down.
	EXPECT_FALSE(Setup.Screen->PopToUI(TEXT("Nowhere")));
	EXPECT_EQ(Setup.Screen->GetStackDepth(nullptr), 3);
	EXPECT_TRUE(Setup.Take().IsEmpty());

	EXPECT_TRUE(Setup.Screen->PopToUI(TEXT("A")));
	EXPECT_EQ(Setup.Screen->GetUIStack(nullptr), TArray<FName>({TEXT("A")}));
	// B was hidden under C already: it leaves without a second hidden notice.
	EXPECT_EQ(Setup.Take(), TArray<FString>({TEXT("Hidden:C"), TEXT("Removed:B"), TEXT("Shown:A"), TEXT("Stack:C>A")}));
	EXPECT_TRUE(IsGone(B));
	EXPECT_FALSE(IsGone(C));

	Setup.Screen->PushUI(TEXT("C"), C, EVessaUIScreenPageCachePolicy::KeepAlive, true);
	Setup.Take();
	// Passing false leaves the two KeepAlive pages registered. A was hidden under C already, so C
	// alone gets a Hidden notice.
	Setup.Screen->ClearStack(false, nullptr);
	EXPECT_EQ(Setup.Take(), TArray<FString>({TEXT("Hidden:C"), TEXT("Stack:C>None")}));
	EXPECT_EQ(Setup.Screen->GetAllUINames(), TArray<FName>({TEXT("A"), TEXT("C")}));
	EXPECT_TRUE(IsCollapsedAndInactive(A));

	Setup.Screen->PushUI(TEXT("A"), A, EVessaUIScreenPageCachePolicy::KeepAlive, true);
	Setup.Screen->PushUI(TEXT("C"), C, EVessaUIScreenPageCachePolicy::KeepAlive, true);
	Setup.Take();
	Setup.Screen->ClearStack(true, nullptr);
	// Passing true ends the pages in spite of their KeepAlive policy. They go from the bottom up
	// here, and A, hidden under C already, is removed without a Hidden notice.
	EXPECT_EQ(Setup.Take(), TArray<FString>({TEXT("Removed:A"), TEXT("Hidden:C"), TEXT("Removed:C"), TEXT("Stack:C>None")}));
	EXPECT_TRUE(IsGone(A));
	EXPECT_TRUE(IsGone(C));
}

// A widget holds one page name at a time, and a name holds one widget. The test breaks each half
// of that rule in turn, then tries to register the screen root itself.
TEST(VessaScreenPageStack, RegistrationsMoveBetweenNamesAndSkipScreenRoots)
{
	FVessaScreenTestWorld Setup(TEXT("ScreenWorldNames"));
	UVessaWidget* Panel = Setup.Widget(TEXT("Panel"));
	Setup.Screen->RegisterUI(TEXT("First"), Panel, 7);
	EXPECT_EQ(Setup.Take(), TArray<FString>({TEXT("Created:First"), TEXT("Shown:First")}));
	// A registered page sorts at exactly the order it was given, with no stack position added.
	EXPECT_EQ(Setup.SortOrderOf(Panel), 7);
	EXPECT_FALSE(Setup.Screen->IsUIInStack(TEXT("First")));

	Setup.Screen->RegisterUI(TEXT("Second"), Panel, 8);
	// The widget carries on under the new name, so First is removed without a Hidden notice and
	// the widget is not ended.
	EXPECT_EQ(Setup.Take(), TArray<FString>({TEXT("Removed:First"), TEXT("Created:Second"), TEXT("Shown:Second")}));
	EXPECT_FALSE(IsGone(Panel));
	EXPECT_EQ(Setup.Screen->GetUI(TEXT("First")), nullptr);
	EXPECT_EQ(Setup.Screen->GetUI(TEXT("Second")), Panel);

	// Another widget under a taken name ends the page that held it.
	UVessaWidget* Other = Setup.Widget(TEXT("Other"));
	Setup.Screen->RegisterUI(TEXT("Second"), Other, 9);
	// This time the widget behind the name changes. The old page is hidden and removed before the
	// new one is created, which is why the same name appears in all four notices.
	EXPECT_EQ(Setup.Take(), TArray<FString>({TEXT("Hidden:Second"), TEXT("Removed:Second"), TEXT("Created:Second"), TEXT("Shown:Second")}));
	EXPECT_TRUE(IsGone(Panel));

	UVessaWidget* Root = Setup.Screen->GetOrCreateScreenRootForUserIndex(0);
	// The root is the parent of the pages, so making it a page of its own would put it beneath
	// itself. Both calls refuse it silently, leaving no name, no stack entry and no notice.
	Setup.Screen->RegisterUI(TEXT("Root"), Root, 1);
	Setup.Screen->PushUI(TEXT("Root"), Root, EVessaUIScreenPageCachePolicy::DestroyOnPop, true);
	EXPECT_TRUE(Setup.Take().IsEmpty());
	EXPECT_EQ(Setup.Screen->GetUI(TEXT("Root")), nullptr);
	EXPECT_TRUE(Setup.Screen->GetUIStack(nullptr).IsEmpty());

	Setup.Screen->RemoveUI(TEXT("Second"));
	EXPECT_EQ(Setup.Take(), TArray<FString>({TEXT("Hidden:Second"), TEXT("Removed:Second")}));
	EXPECT_TRUE(IsGone(Other));
}

TEST(VessaScreenPageStack, APageDestroyedElsewhereLeavesAtTheNextRefresh)
{
	FVessaScreenTestWorld Setup(TEXT("ScreenWorldPurge"));
	UVessaWidget* A = Setup.Widget(TEXT("A"));
	UVessaWidget* B = Setup.Widget(TEXT("B"));
	Setup.Screen->PushUI(TEXT("A"), A, EVessaUIScreenPageCachePolicy::DestroyOnPop, true);
	Setup.Screen->PushUI(TEXT("B"), B, EVessaUIScreenPageCachePolicy::DestroyOnPop, true);
	Setup.Take();
	// The widget is destroyed directly, so the screen is not asked to remove the page and still
	// has its entry.
	B->DestroyWidget();
	// The query already passes over the dead page, although its Removed notice waits for the next
	// refresh.
	EXPECT_EQ(Setup.Screen->GetTopUI(nullptr), FName(TEXT("A")));
	UVessaWidget* C = Setup.Widget(TEXT("C"));
	Setup.Screen->PushUI(TEXT("C"), C, EVessaUIScreenPageCachePolicy::DestroyOnPop, false);
	// B gets Removed without Hidden, since its widget was gone before the refresh. A returns
	// because the page that hid it has left and C hides nothing. The notice names A, not B, as the
	// former top.
	EXPECT_EQ(Setup.Take(), TArray<FString>({TEXT("Created:C"), TEXT("Removed:B"), TEXT("Shown:C"), TEXT("Shown:A"), TEXT("Stack:A>C")}));
	EXPECT_EQ(Setup.Screen->GetUIStack(nullptr), TArray<FName>({TEXT("A"), TEXT("C")}));
	// C takes the second place and sorts at 1010, not 1020, because the dead page no longer counts
	// as a position.
	EXPECT_EQ(Setup.SortOrderOf(C), 1010);
}

TEST(VessaScreenPageStack, ForgettingAPageLeavesItsWidgetAlone)
{
	FVessaScreenTestWorld Setup(TEXT("ScreenWorldForget"));
	UVessaWidget* A = Setup.Widget(TEXT("A"));
	UVessaWidget* B = Setup.Widget(TEXT("B"));
	UVessaWidget* Label = Setup.Widget(TEXT("Label"));
	B->AddChild(Label);
	Setup.Screen->PushUI(TEXT("A"), A, EVessaUIScreenPageCachePolicy::DestroyOnPop, true);
	Setup.Screen->PushUI(TEXT("B"), B, EVessaUIScreenPageCachePolicy::DestroyOnPop, true);
	EXPECT_TRUE(Label->IsInViewport());
	EXPECT_TRUE(B->IsInViewport());
	Setup.Take();

	// Label is a child inside a page, not a page itself, so there is nothing to forget and the
	// call returns false.
	EXPECT_FALSE(Setup.Screen->ForgetPage(Label));
	// Taking a page off its root forgets it; the widget stays as it is.
	EXPECT_TRUE(B->RemoveFromParent());
	// Listeners hear the same notices as for a page that is popped and ended, and A is shown
	// again.
	EXPECT_EQ(Setup.Take(), TArray<FString>({TEXT("Hidden:B"), TEXT("Removed:B"), TEXT("Shown:A"), TEXT("Stack:B>A")}));
	EXPECT_FALSE(IsGone(B));
	// Hidden was announced for B, yet its activity and visibility are untouched: the screen gives
	// the widget up without altering it.
	EXPECT_TRUE(B->GetWidgetActive());
	EXPECT_EQ(B->GetVisibility(), EVessaWidgetVisibility::Visible);
	EXPECT_EQ(B->GetParent(), nullptr);
	EXPECT_FALSE(B->IsInViewport());
	// Label never left B; it is out of the viewport because its parent is.
	EXPECT_FALSE(Label->IsInViewport());
	EXPECT_EQ(Setup.Screen->GetUIStack(nullptr), TArray<FName>({TEXT("A")}));
	// A widget that is no page comes off its parent as before.
	A->AddChild(Label);
	EXPECT_TRUE(Label->RemoveFromParent());
	EXPECT_TRUE(Setup.Take().IsEmpty());
}

// A handler may push while the refresh that called it is still running. The stack must come out as
// if both pushes had been made one after the other, with no page left in a half-finished state.
TEST(VessaScreenPageStack, AHandlerThatPushesWhileAPageIsShownGetsOneConsistentStack)
{
	FVessaScreenTestWorld Setup(TEXT("ScreenWorldReentry"));
	UVessaWidget* A = Setup.Widget(TEXT("A"));
	UVessaWidget* Popup = Setup.Widget(TEXT("Popup"));
	Setup.Journal->OnShown = [&Setup, Popup](FName Name)
	{
		// Testing the stack for Popup keeps the handler from pushing again if A is announced as
		// shown more than once.
		if (Name == FName(TEXT("A")) && !Setup.Screen->IsUIInStack(TEXT("Popup")))
		{
			Setup.Screen->PushUI(TEXT("Popup"), Popup, EVessaUIScreenPageCachePolicy::DestroyOnPop, true);
		}
	};
	Setup.Screen->PushUI(TEXT("A"), A, EVessaUIScreenPageCachePolicy::DestroyOnPop, true);
	// The handler is removed before the checks, so nothing it does can change the stack while it
	// is being examined.
	Setup.Journal->OnShown = nullptr;
	EXPECT_EQ(Setup.Screen->GetUIStack(nullptr), TArray<FName>({TEXT("A"), TEXT("Popup")}));
	EXPECT_EQ(Setup.SortOrderOf(A), 1000);
	EXPECT_EQ(Setup.SortOrderOf(Popup), 1010);
	EXPECT_TRUE(Setup.Screen->IsUIShowing(TEXT("Popup")));
	// A was shown when its handler ran, but the page pushed by that handler hides it, so the
	// finished refresh must leave it collapsed.
	EXPECT_TRUE(IsCollapsedAndInactive(A));
	EXPECT_EQ(Setup.Screen->GetPageState(TEXT("A")), EVessaUIScreenPageState::Inactive);
	const TArray<FString> Events = Setup.Take();
	ASSERT_FALSE(Events.IsEmpty());
	// One stack notice covers both pushes, running from the state before the outer push to the
	// final top. A was the top just for a moment and is not announced as such.
	EXPECT_EQ(Events.Last(), FString(TEXT("Stack:None>Popup")));
	EXPECT_EQ(Events.FilterByPredicate([](const FString& E) { return E.StartsWith(TEXT("Stack:")); }).Num(), 1);
}

// The inner push touches a different player's stack from the one being refreshed. Its own refresh
// has to follow, or that player's page would be created but neither shown nor announced.
TEST(VessaScreenPageStack, AnotherPlayersStackChangedInsideARefreshIsStillAnnounced)
{
	FVessaScreenTestWorld Setup(TEXT("ScreenWorldOtherPlayer"));
	UVessaWidget* Mine = Setup.Widget(TEXT("Mine"));
	UVessaUserWidget* Theirs = Setup.UserWidget(TEXT("Theirs"));
	Theirs->SetOwningPlayer(Setup.Controllers[1]);
	Setup.Journal->OnShown = [&Setup, Theirs](FName Name)
	{
		// The handler reacts to Mine alone, so the Shown notice for Theirs does not start another
		// push.
		if (Name == FName(TEXT("Mine")))
		{
			Setup.Screen->PushUI(TEXT("Theirs"), Theirs, EVessaUIScreenPageCachePolicy::DestroyOnPop, true);
		}
	};
	Setup.Screen->PushUI(TEXT("Mine"), Mine, EVessaUIScreenPageCachePolicy::DestroyOnPop, true);
	Setup.Journal->OnShown = nullptr;
	// Created:Theirs is recorded inside the handler, while its Shown and Stack notices wait until
	// the first player's stack has been announced.
	EXPECT_EQ(Setup.Take(), TArray<FString>({TEXT("Created:Mine"), TEXT("Shown:Mine"), TEXT("Created:Theirs"), TEXT("Stack:None>Mine"),
								TEXT("Shown:Theirs"), TEXT("Stack:None>Theirs")}));
	EXPECT_TRUE(Setup.Screen->IsUIShowing(TEXT("Theirs")));
	EXPECT_EQ(Setup.Screen->GetTopUI(Setup.Controllers[1]), FName(TEXT("Theirs")));
}

TEST(VessaScreenPageStack, NamesAreListedByTextWithLettersFoldedToOneCase)
{
	FVessaScreenTestWorld Setup(TEXT("ScreenWorldSort"));
	// The names mix cases and are not in order. Plain character order would give Alpha, Zed, _x,
	// alpha2, beta, because capitals come before the underscore and small letters after it.
	for (const TCHAR* Name : {TEXT("beta"), TEXT("Zed"), TEXT("alpha2"), TEXT("_x"), TEXT("Alpha")})
	{
		Setup.Screen->RegisterUI(Name, Setup.Widget(Name), 1);
	}
	// The underscore comes first because it sorts before small letters; folding to capitals would
	// put it last. Alpha precedes alpha2 because it is the shorter of two names that otherwise
	// agree.
	EXPECT_EQ(Setup.Screen->GetAllUINames(), TArray<FName>({TEXT("_x"), TEXT("Alpha"), TEXT("alpha2"), TEXT("beta"), TEXT("Zed")}));
}

TEST(VessaScreenPageStack, TheCustomPlacementSwitchKeepsOrRestoresTheStretch)
{
	FVessaScreenTestWorld Setup(TEXT("ScreenWorldPlacement"));
	UVessaWidget* Page = Setup.Widget(TEXT("Page"));
	// The switch belongs to a page, so it fails for a widget that has not been pushed yet.
	EXPECT_FALSE(Setup.Screen->SetPageHasCustomPlacement(Page, true));
	Setup.Screen->PushUI(TEXT("Page"), Page, EVessaUIScreenPageCachePolicy::DestroyOnPop, true);
	ASSERT_TRUE(Setup.Screen->SetPageHasCustomPlacement(Page, true));
	EXPECT_TRUE(Setup.Screen->GetPageHasCustomPlacement(Page));
	Page->SetHorizontalAndVerticalAnchorMinMax(FVector2D(0.5, 0.5), FVector2D(0.5, 0.5), false, false);
	Page->SetSizeDelta(FVector2D(300, 200));
	Page->SetAnchoredPosition(FVector2D(10, 20));
	// A stack refresh places the page again, keeping what it was given.
	Setup.Screen->PushUI(TEXT("Page"), Page, EVessaUIScreenPageCachePolicy::DestroyOnPop, true);
	EXPECT_EQ(Page->GetSizeDelta(), FVector2D(300, 200));
	EXPECT_EQ(Page->GetAnchoredPosition(), FVector2D(10, 20));
	// Turning the switch off stretches the page again at once, with no push needed in between.
	ASSERT_TRUE(Setup.Screen->SetPageHasCustomPlacement(Page, false));
	EXPECT_EQ(Page->GetAnchorMin(), FVector2D(0, 0));
	EXPECT_EQ(Page->GetAnchorMax(), FVector2D(1, 1));
	EXPECT_EQ(Page->GetSizeDelta(), FVector2D(0, 0));
	EXPECT_EQ(Page->GetAnchoredPosition(), FVector2D(0, 0));
	// Custom placement covers anchors, size and position; the sort order still comes from the
	// stack.
	EXPECT_EQ(Setup.SortOrderOf(Page), 1000);
}

// RemoveAllUI goes across players and ignores the KeepAlive policy. It ends the pages first and
// then announces the stacks, one notice for each player's stack that lost its top.
TEST(VessaScreenPageStack, RemovingEverythingEndsEveryPlayersPages)
{
	FVessaScreenTestWorld Setup(TEXT("ScreenWorldRemoveAll"));
	UVessaUserWidget* Mine = Setup.UserWidget(TEXT("Mine"));
	UVessaUserWidget* Theirs = Setup.UserWidget(TEXT("Theirs"));
	Theirs->SetOwningPlayer(Setup.Controllers[1]);
	Setup.Screen->PushUI(TEXT("Mine"), Mine, EVessaUIScreenPageCachePolicy::KeepAlive, true);
	Setup.Screen->PushUI(TEXT("Theirs"), Theirs, EVessaUIScreenPageCachePolicy::KeepAlive, true);
	EXPECT_EQ(Theirs->GetParent(), Setup.Screen->GetOrCreateScreenRootForUserIndex(1));
	EXPECT_EQ(Setup.Screen->GetTopUI(Setup.Controllers[1]), FName(TEXT("Theirs")));
	// Each player's stack starts at 1000.
	EXPECT_EQ(Setup.SortOrderOf(Theirs), 1000);
	Setup.Take();
	Setup.Screen->RemoveAllUI();
	// The two stack notices come after the last Removed, so a listener that hears the first of
	// them finds the second player's page gone as well.
	EXPECT_EQ(Setup.Take(), TArray<FString>({TEXT("Hidden:Mine"), TEXT("Removed:Mine"), TEXT("Hidden:Theirs"), TEXT("Removed:Theirs"),
								TEXT("Stack:Mine>None"), TEXT("Stack:Theirs>None")}));
	EXPECT_TRUE(IsGone(Mine));
	EXPECT_TRUE(IsGone(Theirs));
}

// Sort orders are stored in 16 bits: a stack deep enough to go past 32,767 keeps its top pages
// at the bound.
TEST(VessaScreenPageStack, PagesStackedPastTheSortOrderBoundStayAtTheBound)
{
	FVessaScreenTestWorld Setup(TEXT("ScreenWorldDeepStack"));
	// 1000 + 10 x 3177 is the first sort order past 32,767.
	constexpr int32 Depth = 3179;
	TArray<UVessaWidget*> Pages;
	for (int32 Index = 0; Index < Depth; ++Index)
	{
		const FString Name = FString::Printf(TEXT("Deep%d"), Index);
		Pages.Add(Setup.Widget(*Name));
		Setup.Screen->PushUI(FName(*Name), Pages.Last(), EVessaUIScreenPageCachePolicy::DestroyOnPop, false);
	}
	ASSERT_EQ(Setup.Screen->GetStackDepth(nullptr), Depth);
	EXPECT_EQ(Setup.SortOrderOf(Pages[0]), 1000);
	// 1000 + 10 x 3176 = 32760 still fits. The next page would need 32770 and is held at 32767, as
	// is the one after it at 32780.
	EXPECT_EQ(Setup.SortOrderOf(Pages[3176]), 32760);
	EXPECT_EQ(Setup.SortOrderOf(Pages[3177]), 32767);
	EXPECT_EQ(Setup.SortOrderOf(Pages[3178]), 32767);
	// The last two pages share a sort order, but the top is taken from the stack's own order, so
	// the newest page is still the one reported.
	EXPECT_EQ(Setup.Screen->GetTopUI(nullptr), FName(TEXT("Deep3178")));
}

// A page's canvas sorts it among its siblings; the root's canvas holds the textures they draw
// with. Pushing more pages (hiding or not, kept or not) adds no texture and no data texture.
TEST(VessaScreenPageStack, PushedPagesTakeNoTextureOfTheirOwn)
{
	FVessaScreenTestWorld Setup(TEXT("ScreenWorldPageTextures"));
	Setup.Screen->PushUI(TEXT("First"), Setup.Widget(TEXT("First")), EVessaUIScreenPageCachePolicy::DestroyOnPop, true);
	// A frame is run before counting, so the textures the root needs are part of the baseline and
	// are not mistaken for ones added by the later pages.
	Setup.Frame();
	const int32 Textures = CountObjectsInWorld<UTexture>(Setup.World);
	const int32 DataTextures = CountObjectsInWorld<UVessaUIDataAsTexture>(Setup.World);
	// A baseline of at least one keeps the later comparison meaningful: with none at all, 0 would
	// equal 0 even if the count found nothing it was meant to find.
	EXPECT_GE(DataTextures, 1) << "the screen root's clip rows";

	TArray<UVessaWidget*> Pages;
	for (int32 Index = 0; Index < 64; ++Index)
	{
		const FString Name = FString::Printf(TEXT("Page%d"), Index);
		Pages.Add(Setup.Widget(*Name));
		// The two remainders mix policy with hiding. Index 0 is ended on pop and hides, 1 is kept
		// and does not hide, 2 is ended and does not hide, and 3 is kept and hides, so all four
		// pairs occur.
		Setup.Screen->PushUI(FName(*Name), Pages.Last(),
			Index % 2 ? EVessaUIScreenPageCachePolicy::KeepAlive : EVessaUIScreenPageCachePolicy::DestroyOnPop, Index % 3 == 0);
	}
	Setup.Frame();
	// 64 pages from the loop and the one pushed before the baseline make 65.
	ASSERT_EQ(Setup.Screen->GetStackDepth(nullptr), 65);
	EXPECT_EQ(CountObjectsInWorld<UTexture>(Setup.World), Textures);
	EXPECT_EQ(CountObjectsInWorld<UVessaUIDataAsTexture>(Setup.World), DataTextures);
	for (const UVessaWidget* Page : Pages)
	{
		const UVessaCanvas* Canvas = Page->GetComponent<UVessaCanvas>();
		ASSERT_NE(Canvas, nullptr);
		// Equal totals could also come from one texture added and another dropped, so each page's
		// canvas is checked for clip data of its own as well.
		EXPECT_EQ(Canvas->GetClipDataAsTexture(), nullptr) << TCHAR_TO_UTF8(*Page->GetDisplayName());
	}
}

namespace
{
// After an overlay that hides nothing was pushed over two pages: the changed page stands on the
// root again exactly as a placement leaves it, the bottom page hidden and the top one shown.
void ExpectPutBackUnderAnOverlay(FVessaScreenTestWorld& Setup, UVessaWidget* Changed, int32 SortOrder, UVessaWidget* Bottom, UVessaWidget* Top)
{
	// Asking for the root again gives the parent to compare with, which is what catches a page
	// left under the widget it was moved to.
	UVessaWidget* Root = Setup.Screen->GetOrCreateScreenRootForUserIndex(0);
	EXPECT_EQ(Changed->GetParent(), Root);
	EXPECT_EQ(Changed->GetAnchorMin(), FVector2D(0, 0));
	EXPECT_EQ(Changed->GetAnchorMax(), FVector2D(1, 1));
	EXPECT_EQ(Changed->GetSizeDelta(), FVector2D(0, 0));
	EXPECT_EQ(Changed->GetAnchoredPosition(), FVector2D(0, 0));
	// A failed assertion here leaves this helper, not the test that called it, and spares the next
	// lines a null canvas.
	ASSERT_NE(Changed->GetComponent<UVessaCanvas>(), nullptr);
	EXPECT_TRUE(Changed->GetComponent<UVessaCanvas>()->GetOverrideSorting());
	EXPECT_EQ(Setup.SortOrderOf(Changed), SortOrder);
	// Both pages are checked whichever one was changed, so putting one back must not disturb the
	// other.
	EXPECT_TRUE(IsCollapsedAndInactive(Bottom));
	EXPECT_TRUE(Top->GetWidgetActive());
	EXPECT_EQ(Top->GetVisibility(), EVessaWidgetVisibility::Visible);
}
}

// Whatever was done to a page from outside since the last refresh, the next refresh of its
// stack (here: a push on top) puts it back as the stack holds it: on the root, stretched, at its
// sort order, shown or hidden by its place. Every page's change serial moves with the refresh.
TEST(VessaScreenPageStack, ARefreshPutsBackWhatWasChangedOnAPageFromOutside)
{
	struct FCase
	{
		const char* Label;
		// 0: the bottom page (hidden), 1: the page on top (shown).
		int32 Target;
		// The world is passed along with the widget because the parent case has to make a second
		// widget to move the page to.
		TFunction<void(FVessaScreenTestWorld&, UVessaWidget*)> Change;
	};
	const FCase Cases[] = {
		{"anchors", 0, [](FVessaScreenTestWorld&, UVessaWidget* W) { W->SetHorizontalAndVerticalAnchorMinMax(FVector2D(0.5, 0.5), FVector2D(0.5, 0.5), false, false); }},
		{"size", 1, [](FVessaScreenTestWorld&, UVessaWidget* W) { W->SetSizeDelta(FVector2D(40, 30)); }},
		{"position", 0, [](FVessaScreenTestWorld&, UVessaWidget* W) { W->SetAnchoredPosition(FVector2D(7, 9)); }},
		{"sort order", 0, [](FVessaScreenTestWorld&, UVessaWidget* W) { W->GetComponent<UVessaCanvas>()->SetSortOrder(3, true); }},
		{"override sorting", 1, [](FVessaScreenTestWorld&, UVessaWidget* W) { W->GetComponent<UVessaCanvas>()->SetOverrideSorting(false); }},
		{"parent", 0, [](FVessaScreenTestWorld& S, UVessaWidget* W) { W->SetParent(S.Widget(TEXT("Elsewhere")), false, -1); }},
		{"shown while hidden", 0, [](FVessaScreenTestWorld&, UVessaWidget* W) {
			 W->SetWidgetActive(true);
			 W->SetVisibility(EVessaWidgetVisibility::Visible);
		 }},
		{"deactivated while shown", 1, [](FVessaScreenTestWorld&, UVessaWidget* W) { W->SetWidgetActive(false); }},
		{"collapsed while shown", 1, [](FVessaScreenTestWorld&, UVessaWidget* W) { W->SetVisibility(EVessaWidgetVisibility::Collapsed); }},
		// The canvas a refresh found for a page is not trusted once it is gone or replaced.
		{"canvas removed", 0, [](FVessaScreenTestWorld&, UVessaWidget* W) { W->RemoveComponent(W->GetComponent<UVessaCanvas>()); }},
		{"canvas replaced", 1, [](FVessaScreenTestWorld&, UVessaWidget* W) {
			 W->RemoveComponent(W->GetComponent<UVessaCanvas>());
			 W->AddCanvasComponent();
		 }},
	};
	for (const FCase& Case : Cases)
	{
		// The label is added to failure messages, which otherwise could not tell which entry of
		// the table they come from.
		SCOPED_TRACE(Case.Label);
		// Each case gets its own world, so a change that was not put back cannot leak into the
		// next one.
		FVessaScreenTestWorld Setup(TEXT("ScreenWorldOutsideChange"));
		UVessaWidget* Bottom = Setup.Widget(TEXT("Bottom"));
		UVessaWidget* Top = Setup.Widget(TEXT("Top"));
		UVessaWidget* Overlay = Setup.Widget(TEXT("Overlay"));
		Setup.Screen->PushUI(TEXT("Bottom"), Bottom, EVessaUIScreenPageCachePolicy::KeepAlive, true);
		Setup.Screen->PushUI(TEXT("Top"), Top, EVessaUIScreenPageCachePolicy::KeepAlive, true);
		// The serials are read before the change, as the values that the refresh must move past.
		const int64 BottomSerial = Setup.Screen->FindPage(TEXT("Bottom"))->Serial;
		const int64 TopSerial = Setup.Screen->FindPage(TEXT("Top"))->Serial;
		UVessaWidget* Changed = Case.Target == 0 ? Bottom : Top;
		Case.Change(Setup, Changed);

		// The overlay hides nothing: the page that was on top stays shown.
		Setup.Screen->PushUI(TEXT("Overlay"), Overlay, EVessaUIScreenPageCachePolicy::KeepAlive, false);
		// Bottom has nothing beneath it and belongs at 1000, Top at 1010. Overlay goes above both
		// and shifts neither.
		ExpectPutBackUnderAnOverlay(Setup, Changed, Case.Target == 0 ? 1000 : 1010, Bottom, Top);
		EXPECT_EQ(Setup.Screen->GetPageState(TEXT("Bottom")), EVessaUIScreenPageState::Inactive);
		EXPECT_EQ(Setup.Screen->GetPageState(TEXT("Top")), EVessaUIScreenPageState::Active);
		EXPECT_GT(Setup.Screen->FindPage(TEXT("Bottom"))->Serial, BottomSerial);
		EXPECT_GT(Setup.Screen->FindPage(TEXT("Top"))->Serial, TopSerial);
	}
}

// A refresh passes over a page it found placed and settled before, as long as nothing about the
// page's widget changed since. Each setter below changes something the refresh reads; after a
// refresh that found both pages as they should be, the change must still be put back.
TEST(VessaScreenPageStack, EverySetterARefreshReadsMakesTheNextRefreshLookAgain)
{
	using FChange = TFunction<void(FVessaScreenTestWorld&, UVessaWidget*)>;
	struct FCase
	{
		const char* Label;
		// 0: the bottom page (hidden), 1: the page on top (shown).
		int32 Target;
		FChange Change;
	};
	// The targets vary so that hidden and shown pages are both covered. Width and height are set
	// relative to their present value, because a fixed number could happen to equal it and change
	// nothing.
	const FCase Cases[] = {
		{"SetAnchorMin", 0, [](FVessaScreenTestWorld&, UVessaWidget* W) { W->SetAnchorMin(FVector2D(0.25, 0.25)); }},
		{"SetAnchorMax", 1, [](FVessaScreenTestWorld&, UVessaWidget* W) { W->SetAnchorMax(FVector2D(0.75, 0.5)); }},
		{"SetAnchorData", 0, [](FVessaScreenTestWorld&, UVessaWidget* W) {
			 // The anchor data is a copy, so editing it has no effect on the widget until it is
			 // handed back through the setter, and that setter is what the case is about.
			 FVessaUIAnchorData Data = W->GetAnchorData();
			 Data.AnchorMin = FVector2D(0.1, 0.2);
			 W->SetAnchorData(Data);
		 }},
		{"SetVerticalAnchorMinMax", 1, [](FVessaScreenTestWorld&, UVessaWidget* W) { W->SetVerticalAnchorMinMax(FVector2D(0.5, 0.5), true, false); }},
		{"SetHorizontalAnchoredPosition", 0, [](FVessaScreenTestWorld&, UVessaWidget* W) { W->SetHorizontalAnchoredPosition(12.0f); }},
		{"SetVerticalAnchoredPosition", 1, [](FVessaScreenTestWorld&, UVessaWidget* W) { W->SetVerticalAnchoredPosition(-5.0f); }},
		{"SetWidth", 0, [](FVessaScreenTestWorld&, UVessaWidget* W) { W->SetWidth(W->GetWidth() - 30.0f); }},
		{"SetHeight", 1, [](FVessaScreenTestWorld&, UVessaWidget* W) { W->SetHeight(W->GetHeight() - 20.0f); }},
		{"SetAnchorOffsetLeft", 0, [](FVessaScreenTestWorld&, UVessaWidget* W) { W->SetAnchorOffsetLeft(8.0f); }},
		{"SetAnchoredPositionAndSizeDelta", 1, [](FVessaScreenTestWorld&, UVessaWidget* W) {
			 W->SetAnchoredPositionAndSizeDelta(FVector2D(3, 4), FVector2D(-10, -10));
		 }},
		{"SetPositionAndSizeForLayoutAnimation", 0, [](FVessaScreenTestWorld&, UVessaWidget* W) {
			 W->SetPositionAndSizeForLayoutAnimation(FVector2D(6, 6), FVector2D(50, 50));
		 }},
		{"SetParent", 0, [](FVessaScreenTestWorld& S, UVessaWidget* W) { W->SetParent(S.Widget(TEXT("Elsewhere")), false, -1); }},
		{"SetWidgetActive", 1, [](FVessaScreenTestWorld&, UVessaWidget* W) { W->SetWidgetActive(false); }},
		{"SetWidgetActive on a hidden page", 0, [](FVessaScreenTestWorld&, UVessaWidget* W) { W->SetWidgetActive(true); }},
		{"SetVisibility", 1, [](FVessaScreenTestWorld&, UVessaWidget* W) { W->SetVisibility(EVessaWidgetVisibility::Hidden); }},
		{"SetVisibility on a hidden page", 0, [](FVessaScreenTestWorld&, UVessaWidget* W) { W->SetVisibility(EVessaWidgetVisibility::Visible); }},
		{"SetShown", 1, [](FVessaScreenTestWorld&, UVessaWidget* W) { W->SetShown(false); }},
		{"canvas SetSortOrder", 1, [](FVessaScreenTestWorld&, UVessaWidget* W) { W->GetComponent<UVessaCanvas>()->SetSortOrder(4, false); }},
		{"canvas SetOverrideSorting", 0, [](FVessaScreenTestWorld&, UVessaWidget* W) { W->GetComponent<UVessaCanvas>()->SetOverrideSorting(false); }},
		{"canvas removed", 1, [](FVessaScreenTestWorld&, UVessaWidget* W) { W->RemoveComponent(W->GetComponent<UVessaCanvas>()); }},
	};
	for (const FCase& Case : Cases)
	{
		SCOPED_TRACE(Case.Label);
		FVessaScreenTestWorld Setup(TEXT("ScreenWorldKeptRefresh"));
		UVessaWidget* Bottom = Setup.Widget(TEXT("Bottom"));
		UVessaWidget* Top = Setup.Widget(TEXT("Top"));
		UVessaWidget* Overlay = Setup.Widget(TEXT("Overlay"));
		Setup.Screen->PushUI(TEXT("Bottom"), Bottom, EVessaUIScreenPageCachePolicy::KeepAlive, true);
		Setup.Screen->PushUI(TEXT("Top"), Top, EVessaUIScreenPageCachePolicy::KeepAlive, true);
		// Two refreshes that find both pages placed and settled: the second one keeps them.
		Setup.Screen->PushUI(TEXT("Overlay"), Overlay, EVessaUIScreenPageCachePolicy::KeepAlive, false);
		// Overlay is KeepAlive, so the pop merely hides it and the same widget can be pushed
		// again, here and after the change.
		Setup.Screen->PopUI(nullptr);
		Setup.Screen->PushUI(TEXT("Overlay"), Overlay, EVessaUIScreenPageCachePolicy::KeepAlive, false);
		Setup.Screen->PopUI(nullptr);
		UVessaWidget* Changed = Case.Target == 0 ? Bottom : Top;
		// The change comes after the last settling refresh. Made earlier, it would be put back by
		// one of those, and the test would not show that a settled page is looked at again.
		Case.Change(Setup, Changed);

		Setup.Screen->PushUI(TEXT("Overlay"), Overlay, EVessaUIScreenPageCachePolicy::KeepAlive, false);
		ExpectPutBackUnderAnOverlay(Setup, Changed, Case.Target == 0 ? 1000 : 1010, Bottom, Top);
		EXPECT_TRUE(Overlay->GetWidgetActive());
		// Overlay is the third page and sorts at 1000 + 2 x 10, also in the cases where a page
		// below had lost its canvas or its parent.
		EXPECT_EQ(Setup.SortOrderOf(Overlay), 1020);
	}
}

// A page widget marked as garbage without being torn down moves no epoch; the refresh still
// finds it and drops its page, as a purge of every page would.
TEST(VessaScreenPageStack, APageMarkedAsGarbageIsDroppedByTheNextRefresh)
{
	FVessaScreenTestWorld Setup(TEXT("ScreenWorldGarbagePage"));
	UVessaWidget* Bottom = Setup.Widget(TEXT("Bottom"));
	UVessaWidget* Top = Setup.Widget(TEXT("Top"));
	UVessaWidget* Overlay = Setup.Widget(TEXT("Overlay"));
	Setup.Screen->PushUI(TEXT("Bottom"), Bottom, EVessaUIScreenPageCachePolicy::KeepAlive, true);
	Setup.Screen->PushUI(TEXT("Top"), Top, EVessaUIScreenPageCachePolicy::KeepAlive, true);
	Setup.Screen->PushUI(TEXT("Overlay"), Overlay, EVessaUIScreenPageCachePolicy::KeepAlive, false);
	Setup.Screen->PopUI(nullptr);
	Setup.Take();
	// The mark makes the widget invalid without destroying it through the screen or the widget's
	// own call, so neither of those tells the stack that the page has ended.
	Top->MarkAsGarbage();
	Setup.Screen->PushUI(TEXT("Overlay"), Overlay, EVessaUIScreenPageCachePolicy::KeepAlive, false);
	// Overlay was pushed above Top, yet the stack holds two names, so the dead page was dropped by
	// that same push.
	EXPECT_EQ(Setup.Screen->GetUIStack(nullptr), TArray<FName>({TEXT("Bottom"), TEXT("Overlay")}));
	EXPECT_EQ(Setup.Screen->FindPage(TEXT("Top")), nullptr);
	// Bottom had been hidden by Top. With Top dropped and Overlay hiding nothing, it has to be
	// shown again.
	EXPECT_TRUE(Bottom->GetWidgetActive());
	EXPECT_EQ(Bottom->GetVisibility(), EVessaWidgetVisibility::Visible);
}

// A refresh that finds the pages above a page settled runs no handler before it reaches that
// page; an activity or visibility changed on it from outside must still be put back then.
TEST(VessaScreenPageStack, ARefreshThatChangesNothingAboveAPageStillPutsBackItsActivity)
{
	struct FCase
	{
		const char* Label;
		// 0: the bottom page (hidden), 1: the page on top (shown).
		int32 Target;
		// These changes touch activity or visibility alone, so the widget is all they need.
		TFunction<void(UVessaWidget*)> Change;
	};
	const FCase Cases[] = {
		{"top deactivated", 1, [](UVessaWidget* W) { W->SetWidgetActive(false); }},
		{"top hidden", 1, [](UVessaWidget* W) { W->SetVisibility(EVessaWidgetVisibility::Hidden); }},
		{"bottom activated", 0, [](UVessaWidget* W) { W->SetWidgetActive(true); }},
		{"bottom made visible", 0, [](UVessaWidget* W) { W->SetVisibility(EVessaWidgetVisibility::Visible); }},
	};
	for (const FCase& Case : Cases)
	{
		SCOPED_TRACE(Case.Label);
		FVessaScreenTestWorld Setup(TEXT("ScreenWorldSettledAbove"));
		UVessaWidget* Bottom = Setup.Widget(TEXT("Bottom"));
		UVessaWidget* Top = Setup.Widget(TEXT("Top"));
		Setup.Screen->PushUI(TEXT("Bottom"), Bottom, EVessaUIScreenPageCachePolicy::KeepAlive, true);
		Setup.Screen->PushUI(TEXT("Top"), Top, EVessaUIScreenPageCachePolicy::KeepAlive, true);
		// Pushing the top page again changes nothing: these refreshes find every page settled.
		Setup.Screen->PushUI(TEXT("Top"), Top, EVessaUIScreenPageCachePolicy::KeepAlive, true);
		Setup.Screen->PushUI(TEXT("Top"), Top, EVessaUIScreenPageCachePolicy::KeepAlive, true);
		// Everything is settled by now, so this is the one difference the next push can find.
		Case.Change(Case.Target == 0 ? Bottom : Top);

		// Pushing the page that is already on top leaves the order as it is, so nothing but the
		// outside change gives this refresh work to do.
		Setup.Screen->PushUI(TEXT("Top"), Top, EVessaUIScreenPageCachePolicy::KeepAlive, true);
		EXPECT_TRUE(IsCollapsedAndInactive(Bottom));
		EXPECT_TRUE(Top->GetWidgetActive());
		EXPECT_EQ(Top->GetVisibility(), EVessaWidgetVisibility::Visible);
		EXPECT_EQ(Setup.Screen->GetPageState(TEXT("Bottom")), EVessaUIScreenPageState::Inactive);
		EXPECT_EQ(Setup.Screen->GetPageState(TEXT("Top")), EVessaUIScreenPageState::Active);
	}
}

// The pages below the one a refresh shows are settled after its handlers ran; what those
// handlers did to a page further down must be seen there: an activity or visibility changed on
// it is put back, and a page whose widget they marked as garbage counts no change.
TEST(VessaScreenPageStack, WhatAShownPagesHandlerDoesToAPageBelowIsSeenByTheSameRefresh)
{
	struct FCase
	{
		const char* Label;
		TFunction<void(UVessaWidget*)> Change;
		// Set for the case whose widget is dead afterwards. It has different expectations, because
		// there is no page left to put back.
		bool bMarksGarbage;
	};
	const FCase Cases[] = {
		{"activated", [](UVessaWidget* W) { W->SetWidgetActive(true); }, false},
		{"made visible", [](UVessaWidget* W) { W->SetVisibility(EVessaWidgetVisibility::Visible); }, false},
		{"shown", [](UVessaWidget* W) {
			 W->SetWidgetActive(true);
			 W->SetVisibility(EVessaWidgetVisibility::Visible);
		 }, false},
		{"marked as garbage", [](UVessaWidget* W) { W->MarkAsGarbage(); }, true},
	};
	for (const FCase& Case : Cases)
	{
		SCOPED_TRACE(Case.Label);
		FVessaScreenTestWorld Setup(TEXT("ScreenWorldHandlerBelow"));
		UVessaWidget* Bottom = Setup.Widget(TEXT("Bottom"));
		UVessaWidget* Middle = Setup.Widget(TEXT("Middle"));
		UVessaWidget* Top = Setup.Widget(TEXT("Top"));
		Setup.Screen->PushUI(TEXT("Bottom"), Bottom, EVessaUIScreenPageCachePolicy::KeepAlive, true);
		Setup.Screen->PushUI(TEXT("Middle"), Middle, EVessaUIScreenPageCachePolicy::KeepAlive, true);
		// Pushes and pops that find the pages below settled, so that the next refresh trusts them.
		for (int32 Round = 0; Round < 2; ++Round)
		{
			Setup.Screen->PushUI(TEXT("Top"), Top, EVessaUIScreenPageCachePolicy::KeepAlive, true);
			Setup.Screen->PopUI(nullptr);
		}
		// Taken once the rounds above have settled Bottom, so a later difference comes from the
		// push under test.
		const int64 BottomSerial = Setup.Screen->FindPage(TEXT("Bottom"))->Serial;
		Setup.Journal->OnShown = [&Case, Bottom](FName Name)
		{
			// The handler acts on Top's notice alone, which falls before the refresh reaches
			// Bottom. The captured case and widget outlive it, as it is cleared within the same
			// loop pass.
			if (Name == FName(TEXT("Top")))
			{
				Case.Change(Bottom);
			}
		};
		// Top is shown first, then Middle hidden, then Bottom reached.
		Setup.Screen->PushUI(TEXT("Top"), Top, EVessaUIScreenPageCachePolicy::KeepAlive, true);
		Setup.Journal->OnShown = nullptr;
		EXPECT_TRUE(Top->GetWidgetActive());
		EXPECT_TRUE(IsCollapsedAndInactive(Middle));
		if (Case.bMarksGarbage)
		{
			// The refresh that was running leaves the dead page's entry in place with its serial
			// unmoved; the entry can still be found by name until the next refresh.
			EXPECT_EQ(Setup.Screen->FindPage(TEXT("Bottom"))->Serial, BottomSerial);
			Setup.Screen->PopUI(nullptr);
			// The pop takes Top off the stack and its refresh drops Bottom, so one call leaves
			// Middle alone out of three pages.
			EXPECT_EQ(Setup.Screen->GetUIStack(nullptr), TArray<FName>({TEXT("Middle")}));
			// The checks below ask for a hidden but living Bottom, which this case no longer has.
			continue;
		}
		EXPECT_TRUE(IsCollapsedAndInactive(Bottom));
		EXPECT_EQ(Setup.Screen->GetPageState(TEXT("Bottom")), EVessaUIScreenPageState::Inactive);
		// The serial moves even though Bottom ends up hidden as it began: the handler's change was
		// noticed and undone, not passed over.
		EXPECT_GT(Setup.Screen->FindPage(TEXT("Bottom"))->Serial, BottomSerial);
	}
}
