/*
 * Checks where a tab move lands, in a world that orders its stops by widget hierarchy. The fixture
 * builds panels and buttons, asks the resolver for the next or previous stop and can walk a whole
 * scope into a string of names. Layout and activity settle when a frame runs, so tests run one
 * after building their widgets and before asking. The tests start with plain order and panel
 * modes, then add what can hold a move: navigation scopes, popups and tooltips. The last ones go
 * through the input user, where a move changes focus, and through the entry into user widgets.
 */
#include "Core/Components/VessaWidgetNavigation.h"
#include "Event/VessaUIScrollbarInterface.h"
#include "Library/VessaUIPopupLayer.h"
#include "Screen/VessaScreenUISubsystem.h"
#include "UISelectable.h"
#include "VessaInputSettingsGuard.h"
#include "VessaInputTestWorld.h"
#include "VessaSettingRestore.h"
#include "VessaUINavigationScope.h"
#include "VessaUINavigationStack.h"
#include "VessaUITabNavigation.h"
#include "VessaUITooltipSubsystem.h"
#include "UserWidget/VessaUserWidget.h"
#include "Visuals/VessaImage.h"

#include <gtest/gtest.h>

// Stands for a scroll bar: tab order leaves bars to the pointer.
class UTabTestScrollbar : public UVessaUIBehaviour, public IVessaUIScrollbarInterface
{
	UCLASS_BODY(UTabTestScrollbar, UVessaUIBehaviour, VessaGUIInputTests)
	IMPLEMENTS_INTERFACE(IVessaUIScrollbarInterface)
};

namespace VessaTabNavigationTests
{
struct FTabWorld : FVessaInputTestWorld
{
	FTabWorld()
	{
		// The guard and the restorer are members, so they have saved the old values before this
		// body overwrites them. Wrapping is on from here; tests that need a dead end turn it off
		// themselves.
		Settings->TabOrder = EVessaUITabOrder::Hierarchy;
		Settings->bTabWrapsAtScreenEnd = true;
		Screen = Root(TEXT("Screen"));
		Frame();
	}

	UVessaWidget* Panel(const TCHAR* Name, UVessaWidget* Parent, EVessaWidgetTabNavigation Mode = EVessaWidgetTabNavigation::Continue)
	{
		// A panel gets no selectable, so it is no stop itself; its mode shapes how the buttons
		// inside it are visited. A null parent means the screen.
		UVessaWidget* Made = Widget(Name, Parent ? Parent : Screen, false);
		Made->SetTabNavigation(Mode);
		return Made;
	}
	UVessaWidget* Button(const TCHAR* Name, UVessaWidget* Parent = nullptr)
	{
		UVessaWidget* Made = Widget(Name, Parent ? Parent : Screen, false);
		// Buttons get the same place and size, so a test's expected order comes from the hierarchy
		// or the tab index and not from geometry.
		Made->SetAnchoredPositionAndSizeDelta(FVector2D(0, 0), FVector2D(40, 40));
		Made->CreateNewVisual(UVessaImage::StaticClass());
		Made->AddComponent<UUISelectable>();
		return Made;
	}
	// A selectable's own lookup: never closes popups.
	UVessaWidget* Move(UVessaWidget* From, bool bReverse = false)
	{
		// The last argument says whether the move may close a popup. The result is null where the
		// move has nowhere to go.
		return VessaTabNavigation::ResolveTabNavigation(World, 0, From, bReverse, false).Widget;
	}
	// Tests compare names where a failure should be readable; a null widget gets a name of its
	// own, so two dead ends compare equal.
	FString Name(const UVessaWidget* Widget) const { return Widget ? Widget->GetDisplayName() : FString(TEXT("(none)")); }
	// Every stop of the scope from its first one on, by Next moves, until one comes back.
	FString Walk(UVessaWidget* Scope)
	{
		FVessaTabScope TabScope;
		TabScope.Kind = EVessaTabScopeKind::Root;
		TabScope.Widget = Scope;
		UVessaWidget* At = VessaTabNavigation::FindFirstTabStop(TabScope);
		TArray<UVessaWidget*> Seen;
		FString Out;
		// Ends at a dead end, at a stop already seen, or after 20 stops. With A, B and C wrapping,
		// the move from C gives A again and the result is "A B C".
		while (At && !Seen.Contains(At) && Seen.Num() < 20)
		{
			Seen.Add(At);
			Out += (Out.IsEmpty() ? TEXT("") : TEXT(" ")) + Name(At);
			At = Move(At);
		}
		return Out;
	}

	FVessaInputSettingsGuard Settings;
	// The guard does not keep this setting, so it is saved here. A member initialiser runs before
	// the constructor's body, which sets the value to true.
	TSettingRestore<bool> WrapRestore{GetMutableDefault<UVessaGUISettings>()->bTabWrapsAtScreenEnd};
	UVessaWidget* Screen = nullptr;
};
}

using VessaTabNavigationTests::FTabWorld;

TEST(VessaTabNavigation, ThreeButtonsStepAndWrapAtTheScreenEndOnlyWhenAsked)
{
	FTabWorld W;
	UVessaWidget* A = W.Button(TEXT("A"));
	UVessaWidget* B = W.Button(TEXT("B"));
	UVessaWidget* C = W.Button(TEXT("C"));
	W.Frame();
	struct FCase
	{
		bool bWraps;
		UVessaWidget* From;
		bool bReverse;
		UVessaWidget* Expected;
	};
	// Wrapping matters just at the ends: A to B is the same either way, while Next from C gives A
	// with it and nothing without it.
	const FCase Cases[] = {
		{true, A, false, B},
		{true, C, false, A},
		{true, A, true, C},
		{true, B, true, A},
		{false, A, false, B},
		{false, C, false, nullptr},
		{false, A, true, nullptr},
	};
	for (const FCase& Case : Cases)
	{
		// Changed between moves without a new frame, so the resolver has to read the setting at
		// the time of the move.
		W.Settings->bTabWrapsAtScreenEnd = Case.bWraps;
		EXPECT_EQ(W.Name(W.Move(Case.From, Case.bReverse)), W.Name(Case.Expected))
			<< TCHAR_TO_UTF8(*W.Name(Case.From)) << (Case.bReverse ? " Prev" : " Next") << (Case.bWraps ? " wrapping" : "");
	}
	// The selectable's own lookup goes the same way and answers itself at a dead end.
	W.Settings->bTabWrapsAtScreenEnd = false;
	UUISelectable* SelectA = UUISelectable::GetSelectableOfWidget(A);
	EXPECT_EQ(SelectA->FindSelectableOnNext(), UUISelectable::GetSelectableOfWidget(B));
	UUISelectable* SelectC = UUISelectable::GetSelectableOfWidget(C);
	// C is the last stop and wrapping is off. The resolver gives null here, but the selectable
	// answers with itself, so a caller of this lookup stays where it is.
	EXPECT_EQ(SelectC->FindSelectableOnNext(), SelectC);
}

TEST(VessaTabNavigation, TabIndexSortsSiblingsStablyWithNegativesFirst)
{
	FTabWorld W;
	// The buttons are made with the indexes 2, 0, -1 and 0. Sorting gives -1, 0, 0, 2, and the two
	// zeros keep the order in which they were made.
	W.Button(TEXT("Two"))->SetTabIndex(2);
	W.Button(TEXT("ZeroA"));
	W.Button(TEXT("MinusOne"))->SetTabIndex(-1);
	W.Button(TEXT("ZeroB"));
	W.Frame();
	EXPECT_EQ(W.Walk(W.Screen), TEXT("MinusOne ZeroA ZeroB Two"));
}

TEST(VessaTabNavigation, AOncePanelIsOneStopEnteredAtItsEnds)
{
	FTabWorld W;
	UVessaWidget* A = W.Button(TEXT("A"));
	UVessaWidget* Group = W.Panel(TEXT("Group"), nullptr, EVessaWidgetTabNavigation::Once);
	UVessaWidget* First = W.Button(TEXT("First"), Group);
	UVessaWidget* Last = W.Button(TEXT("Last"), Group);
	UVessaWidget* C = W.Button(TEXT("C"));
	W.Frame();
	// Next enters the group at its first button, while Prev from C enters it at its last.
	EXPECT_EQ(W.Move(A), First);
	EXPECT_EQ(W.Move(C, true), Last);
	EXPECT_EQ(W.Move(First), C) << "Next from inside leaves the group";
	EXPECT_EQ(W.Move(Last, true), A);
	// Last is missing because Next from First already leaves the group. It is reached by going
	// backwards from C.
	EXPECT_EQ(W.Walk(W.Screen), TEXT("A First C"));
}

TEST(VessaTabNavigation, CycleWrapsInsideItsPanelAndContainedStopsAtTheEnds)
{
	FTabWorld W;
	// With the screen's wrap off, the wrap seen below can come from the panel's Cycle mode alone.
	W.Settings->bTabWrapsAtScreenEnd = false;
	W.Button(TEXT("Before"));
	UVessaWidget* Panel = W.Panel(TEXT("Panel"), nullptr);
	UVessaWidget* X = W.Button(TEXT("X"), Panel);
	UVessaWidget* Y = W.Button(TEXT("Y"), Panel);
	W.Button(TEXT("After"));
	W.Frame();

	Panel->SetTabNavigation(EVessaWidgetTabNavigation::Cycle);
	EXPECT_EQ(W.Move(X), Y);
	EXPECT_EQ(W.Move(Y), X);
	EXPECT_EQ(W.Move(X, true), Y);

	Panel->SetTabNavigation(EVessaWidgetTabNavigation::Contained);
	EXPECT_EQ(W.Move(X), Y);
	// Contained keeps the move inside just as Cycle does, but Y is the last button and there is no
	// way round, so the move ends with null.
	EXPECT_EQ(W.Move(Y), nullptr);
	EXPECT_EQ(W.Move(X, true), nullptr);

	Panel->SetTabNavigation(EVessaWidgetTabNavigation::Continue);
	// The same move from Y leaves the panel once its mode is Continue, so the earlier results came
	// from the mode and not from the layout.
	EXPECT_EQ(W.Name(W.Move(Y)), TEXT("After"));
}

TEST(VessaTabNavigation, SkippedWidgetsTakeTheirSubtreesAlong)
{
	FTabWorld W;
	W.Button(TEXT("A"));
	UVessaWidget* NoTabs = W.Panel(TEXT("NoTabs"), nullptr, EVessaWidgetTabNavigation::None);
	W.Button(TEXT("InNoTabs"), NoTabs);
	UVessaWidget* Hidden = W.Panel(TEXT("Hidden"), nullptr);
	W.Button(TEXT("InHidden"), Hidden);
	UVessaWidget* Inactive = W.Panel(TEXT("Inactive"), nullptr);
	W.Button(TEXT("InInactive"), Inactive);
	UVessaWidget* Bar = W.Button(TEXT("Bar"));
	W.Button(TEXT("InBar"), Bar);
	UVessaWidget* NotAStop = W.Button(TEXT("NotAStop"));
	W.Button(TEXT("InNotAStop"), NotAStop);
	W.Button(TEXT("B"));
	// Four ways of being left out with all children: mode None, hidden, inactive and a scroll bar.
	// Bar also carries a selectable, so it is the scrollbar interface that keeps it and InBar out.
	Hidden->SetVisibility(EVessaWidgetVisibility::Hidden);
	Inactive->SetWidgetActive(false);
	Bar->AddComponent<UTabTestScrollbar>();
	// A widget that is no stop itself still lets its children be stops.
	NotAStop->SetIsTabStop(false);
	W.Frame();
	// InNotAStop is the exception: its parent has just lost its own stop, not its place in the
	// walk.
	EXPECT_EQ(W.Walk(W.Screen), TEXT("A InNotAStop B"));
}

TEST(VessaTabNavigation, AStopWhoseCentreIsClippedAwayIsSkipped)
{
	FTabWorld W;
	W.Button(TEXT("A"));
	UVessaWidget* Strip = W.Panel(TEXT("Strip"), nullptr);
	// The strip is 80 x 20 around its centre, so it shows y from -10 to 10. Clipping has to be on,
	// or Tall would count as visible.
	Strip->SetAnchoredPositionAndSizeDelta(FVector2D(0, 0), FVector2D(80, 20));
	Strip->SetClipping(EVessaWidgetClipping::ClipToBounds);
	// Both stand on the strip's lower-left corner by their own lower-left pivot; the tall one's
	// centre lies above the strip, the small one's inside it.
	auto Place = [](UVessaWidget* Widget, double Width, double Height) {
		Widget->SetPivot(FVector2D(0, 0));
		Widget->SetAnchoredPositionAndSizeDelta(FVector2D(-40, -10), FVector2D(Width, Height));
	};
	// Tall starts at (-40, -10) and is 80 x 60, so its centre is at (0, 20), above the strip's
	// edge at 10. Part of it still shows, but the centre decides. Small has its centre at (-30,
	// 0), well inside.
	Place(W.Button(TEXT("Tall"), Strip), 80, 60);
	Place(W.Button(TEXT("Small"), Strip), 20, 20);
	W.Button(TEXT("B"));
	W.Frame();
	EXPECT_EQ(W.Walk(W.Screen), TEXT("A Small B"));
}

TEST(VessaTabNavigation, WidgetRulesStopWrapOrNameTheTarget)
{
	FTabWorld W;
	W.Settings->bTabWrapsAtScreenEnd = false;
	UVessaWidget* A = W.Button(TEXT("A"));
	UVessaWidget* B = W.Button(TEXT("B"));
	UVessaWidget* C = W.Button(TEXT("C"));
	W.Frame();

	// A rule belongs to one direction. Next from A stops although B follows, while Prev is
	// untouched and ends for lack of a wrap.
	A->GetOrCreateNavigation()->SetRule(EVessaUINavigationDirection::Next, EVessaUINavigationRule::Stop);
	EXPECT_EQ(W.Move(A), nullptr);
	EXPECT_EQ(W.Move(A, true), nullptr) << "Prev has no rule and no wrap";

	C->GetOrCreateNavigation()->SetRule(EVessaUINavigationDirection::Next, EVessaUINavigationRule::Wrap);
	EXPECT_EQ(W.Move(C), A) << "wraps without the screen setting";

	// The hierarchy would lead from B back to A; the explicit target replaces that with C.
	B->GetOrCreateNavigation()->SetExplicitTarget(EVessaUINavigationDirection::Prev, C);
	EXPECT_EQ(W.Move(B, true), C);

	// A selectable that closes the direction keeps the move where it is.
	UUISelectable* Closed = UUISelectable::GetSelectableOfWidget(B);
	Closed->SetNavigationNext(EUISelectableNavigationMode::None);
	EXPECT_EQ(W.Move(B), nullptr);
	// A closed direction gives null here, unlike a dead end with an open direction, where the
	// selectable answers with itself.
	EXPECT_EQ(Closed->FindSelectableOnNext(), nullptr);
}

TEST(VessaTabNavigation, AConfiningScopeKeepsTheMoveInsideAndPullsFocusIn)
{
	FTabWorld W;
	W.Settings->bTabWrapsAtScreenEnd = false;
	UVessaWidget* Outside = W.Button(TEXT("Outside"));
	UVessaWidget* Dialog = W.Panel(TEXT("Dialog"), nullptr);
	UVessaWidget* Ok = W.Button(TEXT("Ok"), Dialog);
	UVessaWidget* Cancel = W.Button(TEXT("Cancel"), Dialog);
	UVessaUINavigationScope* Scope = Dialog->AddComponent<UVessaUINavigationScope>();
	W.Frame();
	UVessaUINavigationStack::Get(W.World)->PushScope(Scope);
	ASSERT_EQ(UVessaUINavigationStack::Get(W.World)->GetActiveScope(0), Scope);

	EXPECT_EQ(W.Move(Cancel), Ok) << "a confining scope wraps";
	EXPECT_EQ(W.Move(Ok, true), Cancel);
	// The widget outside still has neighbours of its own in the screen, but the active scope
	// overrides them and takes the move in at its first stop, or at its last when going backwards.
	EXPECT_EQ(W.Move(Outside), Ok) << "from outside, the scope's first stop";
	EXPECT_EQ(W.Move(Outside, true), Cancel);
	Scope->SetConfineNavigation(false);
	// Without confinement the scope no longer wraps. Cancel is then just the last stop of a screen
	// that does not wrap either.
	EXPECT_EQ(W.Move(Cancel), nullptr);
}

TEST(VessaTabNavigation, AnOpenPopupHoldsTheMoveAndIsNoStopOutsideIt)
{
	FTabWorld W;
	UVessaWidget* Opener = W.Button(TEXT("Opener"));
	UVessaWidget* Menu = W.Panel(TEXT("Menu"), nullptr);
	UVessaWidget* One = W.Button(TEXT("One"), Menu);
	UVessaWidget* Two = W.Button(TEXT("Two"), Menu);
	W.Frame();
	UVessaUIPopupLayer* Layer = UVessaUIPopupLayer::Get(W.World);
	ASSERT_TRUE(Layer);
	FVessaPopupRequest Request;
	// The menu is the widget the popup holds, and the opener is the place outside it that a move
	// can start from.
	Request.Widget = Menu;
	Request.Opener = Opener;
	ASSERT_TRUE(Layer->OpenPopup(Request));
	W.Frame();

	EXPECT_EQ(W.Move(Two), One) << "inside the popup, wrapping";
	EXPECT_EQ(W.Move(One, true), Two);
	EXPECT_EQ(W.Move(Opener), One) << "focus outside jumps in";

	// Once the popup is no longer the user's, the screen's order skips it.
	FVessaTabCollection Collection;
	VessaTabNavigation::InitTabCollection(Collection, W.Screen, nullptr);
	// An open popup is listed as excluded, so a walk through the screen does not find its buttons
	// a second time in the hierarchy.
	EXPECT_TRUE(Collection.ExcludedPopups.Contains(Menu));
	Layer->ClosePopupOf(Menu, EVessaPopupDismissReason::Explicit);
	EXPECT_EQ(W.Move(Opener), One) << "closed: back in the screen's order";
	// The menu is an ordinary panel again and Two is the last stop of the screen, so the fixture's
	// wrap setting leads back to Opener.
	EXPECT_EQ(W.Move(Two), Opener);
}

TEST(VessaTabNavigation, TabOnACloseAndContinuePopupClosesItAndGoesOnAfterItsOpener)
{
	FTabWorld W;
	// This test builds on the screen root that the subsystem keeps for user 0 and not on the
	// fixture's own screen, so the move that leaves the popup goes on in that user's screen.
	UVessaWidget* Host = UVessaScreenUISubsystem::GetForWorld(W.World)->GetOrCreateScreenRootForUserIndex(0);
	ASSERT_TRUE(Host);
	W.Button(TEXT("Before"), Host);
	UVessaWidget* Opener = W.Button(TEXT("Opener"), Host);
	UVessaWidget* After = W.Button(TEXT("After"), Host);
	// The menu sits after After in the hierarchy. Going on from the menu's own place would
	// therefore not give After; the move has to restart from the opener.
	UVessaWidget* Holder = W.Panel(TEXT("Holder"), Host);
	UVessaWidget* Menu = W.Panel(TEXT("Menu"), Holder);
	UVessaWidget* One = W.Button(TEXT("One"), Menu);
	UVessaWidget* Two = W.Button(TEXT("Two"), Menu);
	W.Frame();
	UVessaUIPopupLayer* Layer = UVessaUIPopupLayer::Get(W.World);
	FVessaPopupRequest Request;
	Request.Widget = Menu;
	Request.Opener = Opener;
	Request.TabBehavior = EVessaPopupTabBehavior::CloseAndContinue;
	ASSERT_TRUE(Layer->OpenPopup(Request));
	W.Frame();

	// A selectable's own lookup only asks: the popup holds the move and stays open.
	EXPECT_EQ(W.Move(Two), One);
	ASSERT_TRUE(Layer->IsPopupOpen(Menu));
	// The tab key closes it and the move continues in the screen from the opener.
	const FVessaTabNavigationResult Forward = VessaTabNavigation::ResolveTabNavigation(W.World, 0, Two, false, true);
	EXPECT_TRUE(Forward.bClosedPopup);
	EXPECT_FALSE(Layer->IsPopupOpen(Menu));
	EXPECT_EQ(W.Name(Forward.Widget), TEXT("After"));
	ASSERT_TRUE(Layer->OpenPopup(Request));
	// One is the popup's first stop, so Prev leaves it too. From Opener the previous stop is
	// Before.
	const FVessaTabNavigationResult Backward = VessaTabNavigation::ResolveTabNavigation(W.World, 0, One, true, true);
	EXPECT_TRUE(Backward.bClosedPopup);
	EXPECT_EQ(W.Name(Backward.Widget), TEXT("Before"));

	// A cycling popup keeps the tab key inside even from input.
	Request.TabBehavior = EVessaPopupTabBehavior::Cycle;
	// The two moves above closed the popup, so the request is opened again, now with the other
	// behaviour. The move from Two has to come round to One and leave it open.
	ASSERT_TRUE(Layer->OpenPopup(Request));
	const FVessaTabNavigationResult Cycled = VessaTabNavigation::ResolveTabNavigation(W.World, 0, Two, false, true);
	EXPECT_FALSE(Cycled.bClosedPopup);
	EXPECT_EQ(Cycled.Widget, One);
	EXPECT_TRUE(Layer->IsPopupOpen(Menu));
	(void)After;
}

TEST(VessaTabNavigation, AMoveOnACanvasDrawnAboveThePopupIsNotHeldByIt)
{
	FTabWorld W;
	UVessaWidget* Host = UVessaScreenUISubsystem::GetForWorld(W.World)->GetOrCreateScreenRootForUserIndex(0);
	ASSERT_TRUE(Host);
	UVessaWidget* Opener = W.Button(TEXT("Opener"), Host);
	UVessaWidget* Holder = W.Panel(TEXT("Holder"), Host);
	UVessaWidget* Menu = W.Panel(TEXT("Menu"), Holder);
	UVessaWidget* One = W.Button(TEXT("One"), Menu);
	W.Button(TEXT("Two"), Menu);
	// A dialog over the open menu, on a canvas of the same screen sorted above it.
	UVessaWidget* Dialog = W.Panel(TEXT("Dialog"), Host);
	UVessaCanvas* DialogCanvas = Dialog->AddCanvasComponent();
	// The canvas needs its own sorting switched on so that its order counts against that of the
	// popup.
	DialogCanvas->SetOverrideSorting(true);
	DialogCanvas->SetSortOrder(29500);
	UVessaWidget* Ok = W.Button(TEXT("Ok"), Dialog);
	UVessaWidget* Cancel = W.Button(TEXT("Cancel"), Dialog);
	W.Frame();
	UVessaUIPopupLayer* Layer = UVessaUIPopupLayer::Get(W.World);
	FVessaPopupRequest Request;
	Request.Widget = Menu;
	Request.Opener = Opener;
	ASSERT_TRUE(Layer->OpenPopup(Request));
	W.Frame();
	// The rest of the test rests on this: the dialog must really be drawn above the menu, and the
	// opener below it.
	ASSERT_TRUE(Layer->IsAbovePopup(Ok, Menu));
	EXPECT_FALSE(Layer->IsAbovePopup(Opener, Menu)) << "under the popup's canvas";

	const FVessaTabNavigationResult FromDialog = VessaTabNavigation::ResolveTabNavigation(W.World, 0, Ok, false, true);
	// Closing was allowed and the popup is open, yet the move is resolved in another scope,
	// because its starting widget lies above the popup. It goes from Ok to Cancel and the menu
	// stays open.
	EXPECT_NE(FromDialog.Scope.Kind, EVessaTabScopeKind::Popup);
	EXPECT_EQ(FromDialog.Widget, Cancel);
	EXPECT_TRUE(Layer->IsPopupOpen(Menu));
	// Below the dialog the popup holds the move as before.
	EXPECT_EQ(VessaTabNavigation::ResolveTabNavigation(W.World, 0, Opener, false, true).Widget, One);
}

TEST(VessaTabNavigation, AnOpenTooltipIsNeverAStop)
{
	FTabWorld W;
	UVessaWidget* ScreenRoot = UVessaScreenUISubsystem::GetForWorld(W.World)->GetOrCreateScreenRootForUserIndex(0);
	ASSERT_TRUE(ScreenRoot);
	UVessaWidget* Source = W.Button(TEXT("Source"), ScreenRoot);
	Source->SetToolTipText(FText::FromString(TEXT("Help")));
	W.Frame();
	UVessaUITooltipSubsystem* Tooltips = UVessaUITooltipSubsystem::Get(W.World);
	Tooltips->ShowTooltipFor(Source);
	UVessaWidget* Holder = Tooltips->FindTooltipHolder(0);
	ASSERT_TRUE(Holder);
	// Even a tooltip that could take focus.
	Holder->AddComponent<UUISelectable>();
	W.Frame();
	ASSERT_TRUE(Tooltips->FindTooltipHolder(0));
	FVessaTabCollection Plain;
	Plain.bRequireStarted = true;
	// This collection was not set up from the screen, so it knows of no open tooltip, and the
	// holder passes as a stop. The walk below then leaves it out for being the tooltip.
	ASSERT_TRUE(VessaTabNavigation::IsTabStop(Holder, Plain)) << "a stop but for being the open tooltip";
	// Source is the one stop left, so with wrapping on the move from it comes back to it and the
	// walk ends.
	EXPECT_EQ(W.Walk(ScreenRoot), TEXT("Source"));
}

TEST(VessaTabNavigation, GroupEntryFollowsAtMostEightNestedGroups)
{
	FTabWorld W;
	UVessaWidget* A = W.Button(TEXT("A"));
	UVessaWidget* Parent = nullptr;
	TArray<UVessaWidget*> Groups;
	for (int32 Level = 0; Level < 10; ++Level)
	{
		// The first group goes on the screen and each later one into the group before it, so G0
		// holds G1 and so on down to G9, which holds Deep.
		Parent = W.Panel(*FString::Printf(TEXT("G%d"), Level), Parent, EVessaWidgetTabNavigation::Once);
		Groups.Add(Parent);
	}
	W.Button(TEXT("Deep"), Parent);
	W.Frame();
	bool bHook = false;
	// Eight steps down from G0 reach G8, and the search stops there with the group itself. From G7
	// the way is G8, G9 and Deep, three steps, so it arrives.
	EXPECT_EQ(VessaTabNavigation::EnterTabGroup(Groups[0], false, true, bHook), Groups[8]);
	EXPECT_FALSE(bHook);
	// Three levels are entered all the way.
	EXPECT_EQ(W.Name(VessaTabNavigation::EnterTabGroup(Groups[7], false, true, bHook)), TEXT("Deep"));
	(void)A;
}

TEST(VessaTabNavigation, TheInputUsersTabMovesFocusAndReportsWhetherTheKeyWasUsed)
{
	FTabWorld W;
	W.Settings->bTabWrapsAtScreenEnd = false;
	UVessaWidget* A = W.Button(TEXT("A"));
	UVessaWidget* B = W.Button(TEXT("B"));
	W.Frame();
	UVessaUIInputUser* User = W.User();
	UVessaPointerEventData* Data = User->FindOrCreatePointerEventData(0);
	User->SetPointerInputType(Data, EVessaUIPointerInputType::Navigation);
	User->NavigatePointer(Data, EVessaUINavigationDirection::Next, true);
	EXPECT_EQ(User->GetFocusedWidget(), A) << "nothing focused: the first stop";
	User->NavigatePointer(Data, EVessaUINavigationDirection::Next, true);
	EXPECT_EQ(User->GetFocusedWidget(), B);
	// B is the last stop and the screen does not wrap. The move finds no target, and focus must
	// stay on B and not be cleared.
	User->NavigatePointer(Data, EVessaUINavigationDirection::Next, true);
	EXPECT_EQ(User->GetFocusedWidget(), B) << "at the end focus stays";

	// The Tab key is used only while a move would land somewhere.
	bool bText = false;
	// The focus is on the last stop, so the key has nowhere to go and is reported as unused; the
	// caller can pass it on.
	EXPECT_FALSE(User->RouteSlateKey(EKeys::Tab, true, nullptr, bText));
	// The key is let go before the next press, so that Shift and Tab below count as a new press
	// and not as a held key.
	User->RouteSlateKey(EKeys::Tab, false, nullptr, bText);
	// The first flag is the left Shift key. With it held, Tab goes backwards, and from B there is
	// a stop to land on.
	const FModifierKeysState Shift(true, false, false, false, false, false, false, false, false);
	EXPECT_TRUE(User->RouteSlateKey(EKeys::Tab, true, &Shift, bText));
	// The answer about the key comes at once, but the focus is checked after a frame has carried
	// out the move.
	W.Frame();
	User->RouteSlateKey(EKeys::Tab, false, &Shift, bText);
	EXPECT_EQ(User->GetFocusedWidget(), A);
}

TEST(VessaTabNavigation, TheUserHasANavigationTargetOnlyWhereANextMoveLands)
{
	FTabWorld W;
	W.Settings->bTabWrapsAtScreenEnd = false;
	W.Frame();
	UVessaUIInputUser* User = W.User();
	ASSERT_NE(User, nullptr);
	// The screen holds no button yet, so there is not even a first stop to begin at.
	EXPECT_FALSE(User->HasNavigationTarget()) << "nothing focused and no stop in the user's roots";
	UVessaWidget* A = W.Button(TEXT("A"));
	UVessaWidget* B = W.Button(TEXT("B"));
	W.Frame();
	// Without focus a Next move starts at the first stop of the user's roots.
	EXPECT_TRUE(User->HasNavigationTarget()) << "nothing focused, but the roots hold a stop";
	ASSERT_TRUE(A->SetFocus(0, 0));
	EXPECT_TRUE(User->HasNavigationTarget());
	ASSERT_TRUE(B->SetFocus(0, 0));
	EXPECT_FALSE(User->HasNavigationTarget()) << "the last stop, and the screen does not wrap";
	W.Settings->bTabWrapsAtScreenEnd = true;
	// The focus has not moved from B; the setting alone turns the dead end into a move to A.
	EXPECT_TRUE(User->HasNavigationTarget());
}

TEST(VessaTabNavigation, AUserWidgetIsEnteredAtItsOwnFirstNavigableWidgetNotANestedOnes)
{
	FTabWorld W;
	UVessaUserWidget* Outer = NewObject<UVessaUserWidget>(W.World);
	Outer->SetDisplayName(TEXT("Outer"));
	Outer->SetParent(W.Screen);
	// The widget gets its parent before it is registered, so it joins the tree in its final place.
	UVessaWidget::RegisterHierarchy(Outer);
	UVessaUserWidget* Nested = NewObject<UVessaUserWidget>(W.World);
	Nested->SetDisplayName(TEXT("Nested"));
	Nested->SetParent(Outer);
	UVessaWidget::RegisterHierarchy(Nested);
	Nested->SetAnchoredPositionAndSizeDelta(FVector2D(0, 0), FVector2D(40, 40));
	Nested->CreateNewVisual(UVessaImage::StaticClass());
	// The nested widget is navigable itself and stands before Panel in the hierarchy, so a plain
	// search through the children would stop at it.
	Nested->AddComponent<UUISelectable>();
	W.Button(TEXT("InNested"), Nested);
	UVessaWidget* Panel = W.Panel(TEXT("Panel"), Outer);
	W.Button(TEXT("Own"), Panel);
	W.Frame();
	// Outer has no selectable, so its content is searched. Nested and its InNested are passed over
	// because they belong to another user widget, which leaves Own, although it comes later and
	// lies one panel deeper.
	EXPECT_EQ(W.Name(VessaTabNavigation::ResolveTabOrigin(Outer)), TEXT("Own"));
	EXPECT_EQ(W.Name(VessaTabNavigation::ResolveTabOrigin(Nested)), TEXT("Nested")) << "navigable itself";
}
