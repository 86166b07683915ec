/*
 * Checks how a popup opened through the popup layer deals with focus, the back action, pointer
 * presses and navigation roots while two users share one screen. The scene struct builds the
 * widgets, and the tests open its Menu for user 0 and then look at what changed for either user.
 * The request's two callbacks write a log line with the reason, the focus and the menu's parent at
 * the moment they run, so the order of the closing steps can be compared as text. Tests build
 * their own scene, so no state passes from one to the next.
 */
#include "Core/Components/VessaNavigationSearch.h"
#include "Library/VessaUIPopupLayer.h"
#include "Screen/VessaScreenUISubsystem.h"
#include "UISelectable.h"
#include "VessaInputTestWorld.h"
#include "VessaUINavigationScope.h"
#include "VessaUINavigationStack.h"
#include "Visuals/VessaImage.h"

#include <gtest/gtest.h>
#include <utility>

namespace VessaPopupInputTests
{
// Two local players on one screen root (the popups' host): an opener and a bystander on the
// screen, and a menu with two items in a panel, which the tests open as a popup.
struct FPopupInputScene
{
	FPopupInputScene()
	{
		FString Error;
		// The second player must exist before a test gives focus, rays or back actions to user 1.
		W.GameInstance->CreateLocalPlayer(1, Error, false);
		Host = UVessaScreenUISubsystem::GetForWorld(W.World)->GetOrCreateScreenRootForUserIndex(0);
		Opener = Item(TEXT("Opener"), Host);
		Bystander = Item(TEXT("Bystander"), Host);
		Home = W.Widget(TEXT("Home"), Host, false);
		// Menu starts under Home rather than directly under Host, so its parent tells the two
		// states apart: Host while it is open as a popup, Home once it has been put back.
		Menu = W.Widget(TEXT("Menu"), Home, false);
		First = Item(TEXT("First"), Menu);
		Second = Item(TEXT("Second"), Menu);
		W.Frame();
	}
	UVessaWidget* Item(const TCHAR* Name, UVessaWidget* Parent)
	{
		UVessaWidget* Made = W.Widget(Name, Parent, true);
		// Items share one size and zero offset, so siblings overlap. The test that needs pointer
		// hits therefore hands its own rectangles to the raycasters.
		Made->SetAnchoredPositionAndSizeDelta(FVector2D(0, 0), FVector2D(40, 40));
		Made->CreateNewVisual(UVessaImage::StaticClass());
		// The selectable makes the item a place focus can land. Home and Menu get none here, which
		// is why opening the menu is expected to focus First.
		Made->AddComponent<UUISelectable>();
		return Made;
	}
	FVessaPopupRequest Request(int32 User = 0)
	{
		FVessaPopupRequest Made;
		Made.Widget = Menu;
		Made.Opener = Opener;
		Made.UserIndex = User;
		// Both callbacks capture the scene by pointer, so the scene has to stay at its address and
		// outlive any popup opened with this request.
		Made.OnClosing = TDelegate<void(UVessaWidget*, uint8)>::CreateLambda([this](UVessaWidget*, uint8 Reason) { Note(TEXT("Closing"), Reason); });
		Made.OnClosed = TDelegate<void(UVessaWidget*, uint8)>::CreateLambda([this](UVessaWidget*, uint8 Reason) { Note(TEXT("Closed"), Reason); });
		return Made;
	}
	// "What:Reason focus=<user 0's focus> under=<the menu's parent>"
	void Note(const TCHAR* What, uint8 Reason)
	{
		// Focus and parent are read when the callback runs, not when the log is compared, which is
		// what lets the text prove the order of steps. A null widget is written as "(none)".
		Log.Add(FString::Printf(TEXT("%s:%s focus=%s under=%s"), What, *StaticEnum<EVessaPopupDismissReason>()->GetNameStringByValue(Reason),
			*Name(Focused(0)), *Name(Menu->GetParent())));
	}
	UVessaWidget* Focused(int32 User) const { return W.Subsystem->GetFocusedWidget(User); }
	static FString Name(const UVessaWidget* Widget) { return Widget ? Widget->GetDisplayName() : FString(TEXT("(none)")); }
	// Moving the array out leaves Log empty, so a call returns just the entries added since the
	// one before.
	TArray<FString> TakeLog() { return std::move(Log); }

	// Before the world: a popup still open when the world goes closes then, and its callbacks
	// write here.
	TArray<FString> Log;
	FVessaInputTestWorld W;
	UVessaWidget* Host = nullptr;
	UVessaWidget* Opener = nullptr;
	UVessaWidget* Bystander = nullptr;
	UVessaWidget* Home = nullptr;
	UVessaWidget* Menu = nullptr;
	UVessaWidget* First = nullptr;
	UVessaWidget* Second = nullptr;
};
} // namespace VessaPopupInputTests

using VessaPopupInputTests::FPopupInputScene;

TEST(VessaPopupInput, FocusMovesIntoThePopupAndBackToTheOpenerBeforeTheWidgetGoesHome)
{
	FPopupInputScene S;
	UVessaUIPopupLayer* Layer = UVessaUIPopupLayer::Get(S.W.World);
	ASSERT_TRUE(Layer);
	ASSERT_TRUE(S.W.Subsystem->SetFocusedWidget(S.Opener, 0));
	ASSERT_TRUE(S.W.Subsystem->SetFocusedWidget(S.Bystander, 1));

	// The first navigable widget, in sibling order, unless the request names one inside.
	FVessaPopupRequest Request = S.Request();
	ASSERT_TRUE(Layer->OpenPopup(Request));
	EXPECT_EQ(S.Focused(0), S.First);
	EXPECT_EQ(S.Focused(1), S.Bystander) << "another user's focus is not touched";
	ASSERT_TRUE(S.W.Subsystem->SetFocusedWidget(S.Second, 0));
	EXPECT_TRUE(Layer->OpenPopup(Request));
	EXPECT_EQ(S.Focused(0), S.Second) << "opening an open popup moves nothing";

	// Closing: the callbacks see the focus come back before the widget goes home.
	Layer->ClosePopupOf(S.Menu, EVessaPopupDismissReason::Explicit);
	// Closing runs while Second still has the focus and the menu hangs under the host. By the time
	// Closed runs, the focus is on Opener and the parent is Home.
	EXPECT_EQ(S.TakeLog(), (TArray<FString>{TEXT("Closing:Explicit focus=Second under=") + S.Host->GetDisplayName(),
		TEXT("Closed:Explicit focus=Opener under=Home")}));
	EXPECT_EQ(S.Focused(1), S.Bystander);

	struct FCase
	{
		const TCHAR* Label;
		bool bFocusOnOpen;
		UVessaWidget* Initial;
		UVessaWidget* Expected;
	};
	// An initial widget outside the menu falls back to First, as if none were named. With
	// bFocusOnOpen off, even a widget inside the menu is not focused.
	const FCase Cases[] = {
		{TEXT("initial focus inside"), true, S.Second, S.Second},
		{TEXT("initial focus outside is ignored"), true, S.Bystander, S.First},
		{TEXT("no focus on open"), false, S.Second, S.Opener},
	};
	for (const FCase& Case : Cases)
	{
		// The last case expects the focus to stay on Opener, so it has to be there before the
		// popup opens.
		ASSERT_TRUE(S.W.Subsystem->SetFocusedWidget(S.Opener, 0));
		Request.bFocusOnOpen = Case.bFocusOnOpen;
		Request.InitialFocus = Case.Initial;
		ASSERT_TRUE(Layer->OpenPopup(Request)) << TCHAR_TO_UTF8(Case.Label);
		EXPECT_EQ(S.Focused(0), Case.Expected) << TCHAR_TO_UTF8(Case.Label);
		Layer->ClosePopupOf(S.Menu, EVessaPopupDismissReason::Explicit);
		EXPECT_EQ(S.Focused(0), S.Opener) << TCHAR_TO_UTF8(Case.Label);
	}
}

TEST(VessaPopupInput, BackClosesTheTopPopupBeforeAnyScopeUnlessTheFocusIsDrawnAboveIt)
{
	FPopupInputScene S;
	UVessaUIPopupLayer* Layer = UVessaUIPopupLayer::Get(S.W.World);
	UVessaUINavigationStack* Stack = UVessaUINavigationStack::Get(S.W.World);
	ASSERT_TRUE(Layer && Stack);
	UVessaUINavigationScope* Scope = S.Bystander->AddComponent<UVessaUINavigationScope>();
	// With this set, a back action that reaches the scope closes it. An active scope that is still
	// there after a back therefore proves that something else took the action.
	Scope->SetCloseOnBack(true);
	Stack->PushScope(Scope);
	ASSERT_EQ(Stack->GetActiveScope(0), Scope);
	FVessaPopupRequest Request = S.Request();
	ASSERT_TRUE(Layer->OpenPopup(Request));

	EXPECT_TRUE(Stack->HandleBack(0));
	EXPECT_FALSE(Layer->IsPopupOpen(S.Menu));
	EXPECT_EQ(Stack->GetActiveScope(0), Scope) << "the popup took the back action";
	// Two entries are one Closing and one Closed, so the popup closed once. Taking them also
	// empties the log.
	ASSERT_EQ(S.TakeLog().Num(), 2);

	// Another user's back leaves user 0's popup alone.
	ASSERT_TRUE(Layer->OpenPopup(Request));
	// The layer is asked directly here to see its own answer: false means it leaves the action to
	// others.
	EXPECT_FALSE(Layer->HandleBack(1));
	EXPECT_TRUE(Layer->IsPopupOpen(S.Menu));

	// A dialog over the menu holds the focus: back is for it, not for the menu.
	UVessaWidget* Dialog = S.W.Widget(TEXT("Dialog"), S.Host, false);
	UVessaCanvas* DialogCanvas = Dialog->AddCanvasComponent();
	DialogCanvas->SetOverrideSorting(true);
	// The dialog needs its own sorting to be drawn above the open popup. The case rests on that
	// drawing order, not just on the focus being outside the menu.
	DialogCanvas->SetSortOrder(29500);
	UVessaWidget* Ok = S.Item(TEXT("Ok"), Dialog);
	S.W.Frame();
	ASSERT_TRUE(S.W.Subsystem->SetFocusedWidget(Ok, 0));
	EXPECT_FALSE(Layer->HandleBack(0));
	EXPECT_TRUE(Layer->IsPopupOpen(S.Menu));
	EXPECT_TRUE(Stack->HandleBack(0)) << "the scope below takes it instead";
	EXPECT_EQ(Stack->GetActiveScope(0), nullptr);
	EXPECT_TRUE(Layer->IsPopupOpen(S.Menu));
}

TEST(VessaPopupInput, AUsersSheetSwallowsItsOwnPressesAndLetsOtherUsersThrough)
{
	FPopupInputScene S;
	UVessaUIPopupLayer* Layer = UVessaUIPopupLayer::Get(S.W.World);
	FVessaPopupRequest Request = S.Request();
	ASSERT_TRUE(Layer->OpenPopup(Request));
	UVessaWidget* Sheet = nullptr;
	for (UVessaWidget* Child : S.Host->GetChildren())
	{
		// The sheet is picked out of the host's children by display name. Were there several, the
		// last one would be kept.
		Sheet = Child->GetDisplayName() == TEXT("VessaUIPopupSheet") ? Child : Sheet;
	}
	ASSERT_TRUE(Sheet);
	// The bystander lies under the sheet for both users' rays; the sheet is drawn on top.
	UTestRectRaycaster* Theirs = S.W.AddRaycaster();
	Theirs->SetUserIndex(1);
	for (UTestRectRaycaster* Rays : {S.W.Raycaster, Theirs})
	{
		Rays->AddRect(S.Bystander, 0, 0, 100, 100);
		Rays->AddRect(Sheet, 0, 0, 1000, 1000);
	}
	UVessaUIInputUser* Second = S.W.Subsystem->FindInputUser(1);
	ASSERT_TRUE(Second);
	UVessaPointerEventData* Data = Second->FindOrCreatePointerEventData(0);
	Data->PointerPosition = FVector(50, 50, 0);
	FVessaPointerRaycastResult Result;
	// The point (50, 50) lies in both rectangles, so user 1 can reach the bystander only if the
	// sheet is passed over for that user.
	ASSERT_TRUE(Second->RaycastPointer(Data, Result));
	EXPECT_EQ(Result.Hit.GetWidget(), S.Bystander) << "user 0's sheet is no block for user 1";

	// User 0's press lands on its own sheet: the menu closes and nothing else sees the press.
	S.W.Move(50, 50);
	S.W.Frame();
	// Throws away what the move caused, so the journal read below starts with the press.
	S.W.TakeJournal();
	S.W.Press(50, 50);
	S.W.Frame();
	S.W.Release(50, 50);
	S.W.Frame();
	EXPECT_FALSE(Layer->IsPopupOpen(S.Menu));
	ASSERT_EQ(S.TakeLog().Num(), 2);
	for (const FString& Entry : S.W.TakeJournal())
	{
		// Only Down and Click count as the press getting through. Other entries for the bystander
		// are not checked, since the pointer lies over it once the sheet is gone.
		EXPECT_FALSE(Entry.StartsWith(TEXT("Bystander:Down")) || Entry.StartsWith(TEXT("Bystander:Click"))) << TCHAR_TO_UTF8(*Entry);
	}
	// Closing the popup destroys its sheet instead of hiding it.
	EXPECT_FALSE(IsValid(Sheet));
}

TEST(VessaPopupInput, AnOpenPopupIsTheNavigationRootOfWhatItHoldsForItsOwnUser)
{
	FPopupInputScene S;
	UVessaUIPopupLayer* Layer = UVessaUIPopupLayer::Get(S.W.World);
	UVessaUINavigationStack* Stack = UVessaUINavigationStack::Get(S.W.World);
	FVessaPopupRequest Request = S.Request();
	ASSERT_TRUE(Layer->OpenPopup(Request));
	EXPECT_EQ(VessaNavigation::GetNavigationRoot(S.Second), S.Menu);
	// The stack is asked for a given user and finds the popup only for the one who opened it; the
	// free function above takes no user.
	EXPECT_EQ(Stack->GetNavigationRoot(S.Second, 0), S.Menu);
	EXPECT_EQ(Stack->GetNavigationRoot(S.Second, 1), nullptr) << "user 1 has no popup";
	EXPECT_NE(VessaNavigation::GetNavigationRoot(S.Bystander), S.Menu);
	Layer->ClosePopupOf(S.Menu, EVessaPopupDismissReason::Explicit);
	EXPECT_NE(VessaNavigation::GetNavigationRoot(S.Second), S.Menu);
}
