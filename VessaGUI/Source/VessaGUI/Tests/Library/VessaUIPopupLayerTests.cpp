/*
 * Google Test cases that drive the popup layer and the menu anchor through a small laid-out world.
 * FPopupScene builds a board with a home panel inside it, opens widgets as popups and turns each
 * close callback into a line of text, so a test can check which popups closed, why and in what
 * order. A typical case records a widget's place, opens it, acts on the layer by a press, a frame,
 * a close or a teardown, and then checks the log, the parents, the sort orders and the
 * click-catching sheets. Work that the layer does per frame shows only after the layout world has
 * run a frame.
 */
#include "Core/VessaCanvas.h"
#include "Layout/VessaLayoutContainerMenuAnchor.h"
#include "Layout/VessaLayoutContainerStackBox.h"
#include "Layout/VessaLayoutTestWorld.h"
#include "Layout/VessaPanelSlot.h"
#include "Library/VessaUIPopupLayer.h"
#include "UObject/GCObject.h"
#include "UObject/StrongObjectPtr.h"
#include "UObject/UObjectGlobals.h"

#include <gtest/gtest.h>
#include <utility>

using VessaLayoutTests::FLayoutWorld;

// The game's menu content event: offers whatever widget the test put in Offered.
class UMenuAnchorTestContentSource : public UObject
{
	UCLASS_BODY(UMenuAnchorTestContentSource, UObject, VessaGUITests)

public:
	// Bound by the text "MakeContent" through BindUFunction in the anchor test, so a rename here
	// has to be made in that string too.
	UFUNCTION(MakeContent, FUNC_None)
	UVessaWidget* MakeContent() { return Offered; }

	// Null until a test sets it; the anchor test changes it before each open.
	UVessaWidget* Offered = nullptr;
};

namespace
{
// A world-space board (its own popup host) with a panel inside it that holds the widgets the
// tests open as popups. Closed callbacks write "Widget:Reason" into Closed.
struct FPopupScene
{
	FPopupScene()
	{
		// No parent, so Board is a root, and the canvas added next makes it the widget that popups
		// are moved under.
		Board = W.Make(TEXT("Board"), nullptr, 1000, 1000);
		Board->AddCanvasComponent();
		Home = W.Make(TEXT("Home"), Board, 400, 400);
		// Moves Home off Board's origin, so a widget that merely kept its local offset when moved
		// from one to the other would land in a different world position.
		Home->SetAnchoredPosition(FVector2D(100, 100));
		Layer = UVessaUIPopupLayer::Get(W.World);
	}
	UVessaWidget* Make(const TCHAR* Name, UVessaWidget* Parent, double X, double Y)
	{
		UVessaWidget* Widget = W.Make(Name, Parent, 100, 80);
		Widget->SetAnchoredPosition(FVector2D(X, Y));
		return Widget;
	}
	// Shorthand for the common request fields. The defaults mean user 0, no opener, and a press
	// outside that both closes the popup and is used up.
	bool Open(UVessaWidget* Widget, UVessaWidget* Opener = nullptr, int32 User = 0,
		EVessaPopupOutsideClick OutsideClick = EVessaPopupOutsideClick::Consume)
	{
		FVessaPopupRequest Request;
		Request.Widget = Widget;
		Request.Opener = Opener;
		Request.UserIndex = User;
		Request.OutsideClick = OutsideClick;
		return Open(Request);
	}
	// Replaces whatever OnClosed the caller set, since the log depends on it; the other delegates
	// in the request are left alone. The lambda keeps a pointer to the scene, so the scene must
	// stay where it is while a popup is open.
	bool Open(FVessaPopupRequest& Request)
	{
		Request.OnClosed = TDelegate<void(UVessaWidget*, uint8)>::CreateLambda([this](UVessaWidget* Closed, uint8 Reason) {
			// The reason arrives as a plain number, and the enum's reflection data turns it into
			// the name the tests compare with, as in "Menu:Explicit". A null widget is logged as
			// "(dead)".
			const UEnum* Reasons = StaticEnum<EVessaPopupDismissReason>();
			Log.Add(FString::Printf(TEXT("%s:%s"), Closed ? *Closed->GetDisplayName() : TEXT("(dead)"), *Reasons->GetNameStringByValue(Reason)));
		});
		return Layer->OpenPopup(Request);
	}
	// Moving the array out leaves Log empty, so each call returns just what closed since the
	// previous call.
	TArray<FString> TakeLog() { return std::move(Log); }
	// The host's popup sheets, in child order.
	TArray<UVessaWidget*> Sheets(UVessaWidget* Host) const
	{
		TArray<UVessaWidget*> Found;
		for (UVessaWidget* Child : Host->GetChildren())
		{
			// Sheets are known here only by their display name, which must match the one the layer
			// gives them. IsValid skips a child that is already marked for destruction.
			if (IsValid(Child) && Child->GetDisplayName() == TEXT("VessaUIPopupSheet"))
			{
				Found.Add(Child);
			}
		}
		return Found;
	}

	// Before the world: a popup still open when the world goes closes then, and its callback
	// writes here.
	TArray<FString> Log;
	FLayoutWorld W;
	UVessaWidget* Board = nullptr;
	UVessaWidget* Home = nullptr;
	UVessaUIPopupLayer* Layer = nullptr;
};
} // namespace

// Covers the full round trip: the move under the host, the unchanged world position, the added
// canvas, and the return to the old parent and sibling index.
TEST(VessaUIPopupLayer, OpeningElevatesInPlaceAndClosingPutsTheWidgetBackExactly)
{
	FPopupScene S;
	// Menu is made between two siblings, so putting it back first or last in Home would change its
	// index and fail the test.
	UVessaWidget* Before = S.Make(TEXT("Before"), S.Home, 0, 0);
	UVessaWidget* Menu = S.Make(TEXT("Menu"), S.Home, 50, 60);
	S.Make(TEXT("After"), S.Home, 0, 0);
	const FVector WorldBefore = Menu->GetWorldLocation();
	const int32 SiblingBefore = Menu->GetSiblingIndex();
	ASSERT_NE(S.Layer, nullptr);

	ASSERT_TRUE(S.Open(Menu));
	EXPECT_EQ(Menu->GetParent(), S.Board);
	// The parent has changed from Home to Board by now, so this holds only if the local position
	// was worked out again for the new parent.
	EXPECT_TRUE(Menu->GetWorldLocation().Equals(WorldBefore, 1e-6));
	EXPECT_FLOAT_EQ(Menu->GetWidth(), 100.f);
	// Its own canvas, sorted above everything else of the board.
	UVessaCanvas* Canvas = Menu->GetComponent<UVessaCanvas>();
	ASSERT_NE(Canvas, nullptr);
	EXPECT_TRUE(Canvas->GetOverrideSorting());
	// The popup leaves one order free beneath it for the sheet that catches outside presses. The
	// same spacing gives 7 for a popup above a canvas at 5, with its sheet at 6.
	EXPECT_EQ(Canvas->GetSortOrder(), 2);
	// A second open changes nothing.
	EXPECT_TRUE(S.Open(Menu));
	EXPECT_EQ(S.Layer->GetNumPopups(), 1);

	S.Layer->ClosePopupOf(Menu, EVessaPopupDismissReason::Explicit);
	// A single entry also shows that the second open did not close the popup and open it anew.
	EXPECT_EQ(S.TakeLog(), TArray<FString>{TEXT("Menu:Explicit")});
	EXPECT_FALSE(S.Layer->IsPopupOpen(Menu));
	EXPECT_EQ(Menu->GetParent(), S.Home);
	EXPECT_EQ(Menu->GetSiblingIndex(), SiblingBefore);
	// Menu had no canvas before it was opened, so the one added for sorting must go again.
	EXPECT_EQ(Menu->GetComponent<UVessaCanvas>(), nullptr);
	(void)Before;

	// A panel drawn into its own target inside the board is no host of its own.
	UVessaWidget* Offscreen = S.Make(TEXT("Offscreen"), S.Home, 0, 0);
	Offscreen->AddCanvasComponent()->SetForceRenderToTarget(true);
	UVessaWidget* Inner = S.Make(TEXT("Inner"), Offscreen, 0, 0);
	// Makes the next check meaningful: Inner's nearest root canvas is Offscreen's, yet the popup
	// must still go to Board.
	ASSERT_EQ(Inner->GetRootCanvas(), Offscreen->GetComponent<UVessaCanvas>());
	ASSERT_TRUE(S.Open(Inner));
	EXPECT_EQ(Inner->GetParent(), S.Board);
	S.Layer->ClosePopupOf(Inner, EVessaPopupDismissReason::Explicit);
	EXPECT_EQ(Inner->GetParent(), Offscreen);
	S.TakeLog();

	// Already under its host: nothing moves and nothing is restored.
	UVessaWidget* Direct = S.Make(TEXT("Direct"), S.Board, 0, 0);
	ASSERT_TRUE(S.Open(Direct));
	S.Layer->ClosePopupOf(Direct, EVessaPopupDismissReason::Explicit);
	EXPECT_EQ(Direct->GetParent(), S.Board);
}

// The order is the highest counted canvas order plus 2, held below a ceiling of 29000.
TEST(VessaUIPopupLayer, TheSortOrderClimbsAboveTheHostsCanvasesButStaysBelowTheCeiling)
{
	FPopupScene S;
	UVessaWidget* Lifted = S.Make(TEXT("Lifted"), S.Home, 0, 0);
	UVessaCanvas* LiftedCanvas = Lifted->AddCanvasComponent();
	LiftedCanvas->SetOverrideSorting(true);
	LiftedCanvas->SetSortOrder(5);
	UVessaWidget* Menu = S.Make(TEXT("Menu"), S.Home, 0, 0);
	ASSERT_TRUE(S.Open(Menu));
	// Lifted's canvas is at 5, so the popup gets 5 + 2 = 7.
	EXPECT_EQ(Menu->GetComponent<UVessaCanvas>()->GetSortOrder(), 7);
	// The popup has to close before the next case, because opening one that is already open
	// changes nothing and would keep the old order.
	S.Layer->ClosePopupOf(Menu, EVessaPopupDismissReason::Explicit);

	// A canvas at the ceiling or above it does not count.
	LiftedCanvas->SetSortOrder(29000);
	ASSERT_TRUE(S.Open(Menu));
	// 29000 is left out of the search, so the result is the same 2 as on a board without a lifted
	// canvas.
	EXPECT_EQ(Menu->GetComponent<UVessaCanvas>()->GetSortOrder(), 2);
	S.Layer->ClosePopupOf(Menu, EVessaPopupDismissReason::Explicit);
	LiftedCanvas->SetSortOrder(28998);
	ASSERT_TRUE(S.Open(Menu));
	// 28998 still counts, but 28998 + 2 = 29000 would reach the ceiling, so the order is cut to
	// 28999.
	EXPECT_EQ(Menu->GetComponent<UVessaCanvas>()->GetSortOrder(), 28999);
}

// While the widget is away from its container, the layer holds a copy of its panel slot, so the
// padding set at home can still be read and comes back on close.
TEST(VessaUIPopupLayer, AnElevatedWidgetIsLaidOutByTheSlotItHadAtHome)
{
	FPopupScene S;
	// The container must be on Home before Menu is made there, as the test expects Menu to have a
	// slot from the start.
	S.W.Container<UVessaLayoutContainerStackBox>(S.Home);
	UVessaWidget* Menu = S.Make(TEXT("Menu"), S.Home, 0, 0);
	UVessaPanelSlot* Slot = Menu->GetPanelSlot();
	ASSERT_NE(Slot, nullptr);
	// Four different values, so that swapped or dropped sides would show.
	Slot->SetPadding(FMargin(3, 4, 5, 6));
	ASSERT_TRUE(S.Open(Menu));
	UVessaPanelSlot* Saved = S.Layer->GetSavedPanelSlot(Menu);
	ASSERT_NE(Saved, nullptr);
	EXPECT_NE(Saved, Slot);
	EXPECT_EQ(Saved->GetPadding(), FMargin(3, 4, 5, 6));
	S.Layer->ClosePopupOf(Menu, EVessaPopupDismissReason::Explicit);
	EXPECT_EQ(S.Layer->GetSavedPanelSlot(Menu), nullptr);
	// The slot is fetched again instead of using the old pointer: what must survive is the
	// padding, not the same slot object.
	ASSERT_NE(Menu->GetPanelSlot(), nullptr);
	EXPECT_EQ(Menu->GetPanelSlot()->GetPadding(), FMargin(3, 4, 5, 6));
}

// A new popup replaces the one that has both the same user and the same parent popup. The parent
// is found from the opener: a widget inside an open popup makes that popup the parent, and no
// opener makes a root popup.
TEST(VessaUIPopupLayer, PopupsReplaceTheirSiblingsPerUser)
{
	FPopupScene S;
	UVessaWidget* First = S.Make(TEXT("First"), S.Home, 0, 0);
	UVessaWidget* Item = S.Make(TEXT("Item"), First, 0, 0);
	UVessaWidget* Child = S.Make(TEXT("Child"), S.Home, 0, 0);
	UVessaWidget* OtherChild = S.Make(TEXT("OtherChild"), S.Home, 0, 0);
	UVessaWidget* Second = S.Make(TEXT("Second"), S.Home, 0, 0);
	UVessaWidget* OtherUsers = S.Make(TEXT("OtherUsers"), S.Home, 0, 0);
	ASSERT_TRUE(S.Open(First));
	ASSERT_TRUE(S.Open(OtherUsers, nullptr, 1));
	// Opened from inside First: its child, which replaces only First's other children.
	ASSERT_TRUE(S.Open(Child, Item));
	ASSERT_TRUE(S.Open(OtherChild, Item));
	// Child and OtherChild both have First as parent, so one replaces the other while First stays
	// open.
	EXPECT_EQ(S.TakeLog(), TArray<FString>{TEXT("Child:Replaced")});
	EXPECT_TRUE(S.Layer->IsPopupOpen(First));
	// A second root popup of user 0 closes the first with its children.
	ASSERT_TRUE(S.Open(Second));
	// Children close before their parent and get a reason of their own; only First itself counts
	// as replaced.
	EXPECT_EQ(S.TakeLog(), (TArray<FString>{TEXT("OtherChild:ParentClosed"), TEXT("First:Replaced")}));
	EXPECT_TRUE(S.Layer->IsPopupOpen(OtherUsers));
	EXPECT_EQ(S.Layer->GetTopPopupWidget(0), Second);
}

// The openers build the chain A, then B from inside A, then C from inside B. A press closes what
// lies above the popup it hits, topmost first, and touches only the pressing user's popups.
TEST(VessaUIPopupLayer, APressOutsideClosesThePopupsAboveIt)
{
	FPopupScene S;
	UVessaWidget* A = S.Make(TEXT("A"), S.Home, 0, 0);
	UVessaWidget* InA = S.Make(TEXT("InA"), A, 0, 0);
	UVessaWidget* B = S.Make(TEXT("B"), S.Home, 0, 0);
	UVessaWidget* InB = S.Make(TEXT("InB"), B, 0, 0);
	UVessaWidget* C = S.Make(TEXT("C"), S.Home, 0, 0);
	UVessaWidget* Stays = S.Make(TEXT("Stays"), S.Home, 0, 0);
	UVessaWidget* Theirs = S.Make(TEXT("Theirs"), S.Home, 0, 0);
	ASSERT_TRUE(S.Open(A));
	ASSERT_TRUE(S.Open(B, InA));
	ASSERT_TRUE(S.Open(C, InB));
	ASSERT_TRUE(S.Open(Theirs, nullptr, 1));
	// Inside B: only C goes.
	EXPECT_TRUE(S.Layer->HandlePointerPress(0, InB));
	EXPECT_EQ(S.TakeLog(), TArray<FString>{TEXT("C:OutsideClick")});
	// On nothing: everything of user 0, and the press is used up.
	EXPECT_TRUE(S.Layer->HandlePointerPress(0, nullptr));
	EXPECT_EQ(S.TakeLog(), (TArray<FString>{TEXT("B:OutsideClick"), TEXT("A:OutsideClick")}));
	EXPECT_TRUE(S.Layer->IsPopupOpen(Theirs));
	// User 0 has nothing left to close, so the press is free to go on, although user 1 still has a
	// popup open.
	EXPECT_FALSE(S.Layer->HandlePointerPress(0, nullptr));

	ASSERT_TRUE(S.Open(Stays, nullptr, 0, EVessaPopupOutsideClick::Ignore));
	// With Ignore the popup neither closes nor uses up the press.
	EXPECT_FALSE(S.Layer->HandlePointerPress(0, nullptr));
	EXPECT_TRUE(S.Layer->IsPopupOpen(Stays));
}

TEST(VessaUIPopupLayer, APassThroughPopupConsumesOnlyAPressOnItsOpener)
{
	FPopupScene S;
	UVessaWidget* Opener = S.Make(TEXT("Opener"), S.Home, -100, 0);
	UVessaWidget* Elsewhere = S.Make(TEXT("Elsewhere"), S.Home, 100, 0);
	UVessaWidget* Menu = S.Make(TEXT("Menu"), S.Home, 0, 0);
	ASSERT_TRUE(S.Open(Menu, Opener, 0, EVessaPopupOutsideClick::PassThrough));
	// The press that closes the menu is kept from the opener, so an opener that toggles its menu
	// would not open it again with the same press.
	EXPECT_TRUE(S.Layer->HandlePointerPress(0, Opener));
	EXPECT_EQ(S.TakeLog(), TArray<FString>{TEXT("Menu:OutsideClick")});
	ASSERT_TRUE(S.Open(Menu, Opener, 0, EVessaPopupOutsideClick::PassThrough));
	EXPECT_FALSE(S.Layer->HandlePointerPress(0, Elsewhere));
	EXPECT_EQ(S.TakeLog(), TArray<FString>{TEXT("Menu:OutsideClick")});
}

TEST(VessaUIPopupLayer, APopupFollowsItsOpenerAndClosesWhenTheOpenerIsLost)
{
	FPopupScene S;
	UVessaWidget* Opener = S.Make(TEXT("Opener"), S.Home, -100, 0);
	UVessaWidget* Menu = S.Make(TEXT("Menu"), S.Home, 0, 0);
	ASSERT_TRUE(S.Open(Menu, Opener));
	// Read after opening, because the anchored position is now relative to Board and not to Home.
	const FVector2D Start = Menu->GetAnchoredPosition();
	Opener->SetAnchoredPosition(FVector2D(-100, 25));
	S.W.Frame();
	// The popup keeps its offset from the opener: the opener moved by (0, 25), so the menu moves
	// by the same amount once a frame has run.
	EXPECT_TRUE(Menu->GetAnchoredPosition().Equals(Start + FVector2D(0, 25), 1e-6));
	Opener->SetVisibility(EVessaWidgetVisibility::Hidden);
	S.W.Frame();
	EXPECT_EQ(S.TakeLog(), TArray<FString>{TEXT("Menu:OpenerLost")});
	EXPECT_EQ(Menu->GetParent(), S.Home);

	// A popup with its own placement is asked every frame instead.
	int32 Calls = 0;
	FVessaPopupRequest Request;
	Request.Widget = Menu;
	Request.OnReposition = TDelegate<void(UVessaWidget*)>::CreateLambda([&Calls](UVessaWidget*) { ++Calls; });
	// Goes to the layer directly, so this popup has no logging callback and no opener to follow.
	ASSERT_TRUE(S.Layer->OpenPopup(Request));
	EXPECT_EQ(Calls, 1);
	S.W.Frame();
	S.W.Frame();
	// One call on opening and one for each of the two frames: 1 + 2 = 3.
	EXPECT_EQ(Calls, 3);
}

// On teardown the callbacks run and the records go, but no widget is moved and no sheet destroyed,
// since the world is about to take them all down.
TEST(VessaUIPopupLayer, WorldTeardownOnlyTellsEachPopupItClosed)
{
	FPopupScene S;
	UVessaWidget* A = S.Make(TEXT("A"), S.Home, 0, 0);
	UVessaWidget* B = S.Make(TEXT("B"), S.Home, 0, 0);
	ASSERT_TRUE(S.Open(A));
	// A different user, so B does not replace A and each of them gets its own sheet.
	ASSERT_TRUE(S.Open(B, nullptr, 1));
	const TArray<UVessaWidget*> Sheets = S.Sheets(S.Board);
	ASSERT_EQ(Sheets.Num(), 2);
	S.Layer->OnUIManagerTeardown(S.W.World);
	// The newest popup is told first.
	EXPECT_EQ(S.TakeLog(), (TArray<FString>{TEXT("B:WorldTeardown"), TEXT("A:WorldTeardown")}));
	EXPECT_EQ(A->GetParent(), S.Board);
	EXPECT_EQ(S.Sheets(S.Board), Sheets) << "the sheets are left to the world";
	EXPECT_EQ(S.Layer->GetNumPopups(), 0);
	// After the teardown the layer refuses to open popups.
	EXPECT_FALSE(S.Open(A));
}

TEST(VessaMenuAnchor, OnTheApplicationMenuStackTheMenuIsAPopupPlacedBelowTheAnchor)
{
	FPopupScene S;
	UVessaWidget* AnchorWidget = S.W.Make(TEXT("Anchor"), S.Home, 100, 30);
	UVessaLayoutContainerMenuAnchor* Anchor = S.W.Container<UVessaLayoutContainerMenuAnchor>(AnchorWidget);
	// Keeps window fitting out of the result, so the exact edge check below does not depend on
	// where the anchor lies.
	Anchor->SetFitInWindow(false);
	Anchor->SetUseApplicationMenuStack(true);
	S.W.Make(TEXT("Face"), AnchorWidget, 60, 20);
	// The second child becomes the menu content. It starts 250 wide so that the anchor's width of
	// 100 can be told apart from its own.
	UVessaWidget* Menu = S.W.Make(TEXT("Menu"), AnchorWidget, 250, 80);
	S.W.Frame();
	Anchor->SetIsOpen(true);
	S.W.Frame();
	ASSERT_TRUE(S.Layer->IsPopupOpen(Menu));
	EXPECT_EQ(Menu->GetParent(), S.Board);
	EXPECT_EQ(Anchor->GetMenuContent(), Menu);
	// A combo box menu: as wide as the anchor, its top edge on the anchor's bottom edge.
	EXPECT_FLOAT_EQ(Menu->GetWidth(), 100.f);
	// The two widgets have different parents by now, so their corners are compared in world space.
	// Local points have X at 0, the horizontal position in Y and the vertical one in Z.
	const FVector AnchorBottomLeft = AnchorWidget->GetWorldTransform().TransformPosition(
		FVector(0, AnchorWidget->GetLocalSpaceLeft(), AnchorWidget->GetLocalSpaceBottom()));
	const FVector MenuTopLeft = Menu->GetWorldTransform().TransformPosition(FVector(0, Menu->GetLocalSpaceLeft(), Menu->GetLocalSpaceTop()));
	EXPECT_TRUE(MenuTopLeft.Equals(AnchorBottomLeft, 1e-4)) << TCHAR_TO_UTF8(*MenuTopLeft.ToString()) << " vs " << TCHAR_TO_UTF8(*AnchorBottomLeft.ToString());

	// A press outside closes it; the anchor follows and takes its menu back, hidden.
	S.Layer->HandlePointerPress(0, nullptr);
	// No frame runs between the press and this check, so the anchor must react within the close
	// itself.
	EXPECT_FALSE(Anchor->IsOpen());
	EXPECT_EQ(Menu->GetParent(), AnchorWidget);
	EXPECT_TRUE(Menu->IsCollapsedByLayout());

	// Closing the anchor closes its popup.
	Anchor->SetIsOpen(true);
	ASSERT_TRUE(S.Layer->IsPopupOpen(Menu));
	Anchor->SetIsOpen(false);
	EXPECT_FALSE(S.Layer->IsPopupOpen(Menu));
	EXPECT_EQ(Menu->GetParent(), AnchorWidget);
}

// Menu content from the bound function is refused when it is the anchor or one of its ancestors,
// and a widget of the menu class is made instead. The reason for closing then decides whether that
// made widget is kept.
TEST(VessaMenuAnchor, ContentThatHoldsTheAnchorFallsBackToTheClassAndATeardownCloseKeepsTheMadeMenu)
{
	FPopupScene S;
	UVessaWidget* AnchorWidget = S.W.Make(TEXT("Anchor"), S.Home, 100, 30);
	UVessaLayoutContainerMenuAnchor* Anchor = S.W.Container<UVessaLayoutContainerMenuAnchor>(AnchorWidget);
	Anchor->SetUseApplicationMenuStack(true);
	Anchor->SetMenuClass(UVessaUserWidget::StaticClass());
	S.W.Make(TEXT("Face"), AnchorWidget, 60, 20);
	UMenuAnchorTestContentSource* Source = NewObject<UMenuAnchorTestContentSource>(S.W.World);
	Anchor->OnGetMenuContent.BindUFunction(Source, FName(TEXT("MakeContent")));
	S.W.Frame();

	// Taking the anchor itself or a widget above it as the menu would put the tree in a loop.
	for (UVessaWidget* Offered : {AnchorWidget, S.Home})
	{
		Source->Offered = Offered;
		UVessaWidget* const OfferedParent = Offered->GetParent();
		Anchor->SetIsOpen(true);
		UVessaWidget* Menu = Anchor->GetMenuContent();
		ASSERT_NE(Menu, nullptr) << TCHAR_TO_UTF8(*Offered->GetDisplayName());
		EXPECT_NE(Menu, Offered);
		EXPECT_TRUE(Menu->IsA(UVessaUserWidget::StaticClass()));
		EXPECT_TRUE(S.Layer->IsPopupOpen(Menu));
		// The refused widget must not have been moved on the way.
		EXPECT_EQ(Offered->GetParent(), OfferedParent);

		// A world teardown hides the menu the anchor made but keeps it; any other close destroys it.
		S.Layer->ClosePopupOf(Menu, EVessaPopupDismissReason::WorldTeardown);
		EXPECT_FALSE(Anchor->IsOpen());
		ASSERT_TRUE(IsValid(Menu));
		EXPECT_NE(Menu->GetLifecycleState(), EVessaWidgetLifecycleState::Destroyed);
		EXPECT_EQ(Menu->GetParent(), AnchorWidget);
		EXPECT_TRUE(Menu->IsCollapsedByLayout());
		Anchor->SetIsOpen(true);
		EXPECT_EQ(Anchor->GetMenuContent(), Menu) << "the kept menu is shown again";
		// An ordinary close of the same menu, to contrast with the teardown close above.
		Anchor->SetIsOpen(false);
		EXPECT_EQ(Menu->GetLifecycleState(), EVessaWidgetLifecycleState::Destroyed);
		S.W.Frame();
	}
}

// A sheet is a board-sized widget sorted just below a user's lowest popup. It exists only while
// that user has a popup that consumes outside presses.
TEST(VessaUIPopupLayer, ASheetUnderTheUsersPopupsCatchesPressesOnTheRestOfTheHost)
{
	FPopupScene S;
	UVessaWidget* Lifted = S.Make(TEXT("Lifted"), S.Home, 0, 0);
	UVessaCanvas* LiftedCanvas = Lifted->AddCanvasComponent();
	LiftedCanvas->SetOverrideSorting(true);
	LiftedCanvas->SetSortOrder(5);
	UVessaWidget* A = S.Make(TEXT("A"), S.Home, 0, 0);
	UVessaWidget* InA = S.Make(TEXT("InA"), A, 0, 0);
	UVessaWidget* B = S.Make(TEXT("B"), S.Home, 0, 0);
	UVessaWidget* InB = S.Make(TEXT("InB"), B, 0, 0);
	UVessaWidget* C = S.Make(TEXT("C"), S.Home, 0, 0);
	UVessaWidget* Theirs = S.Make(TEXT("Theirs"), S.Home, 0, 0);
	ASSERT_TRUE(S.Open(A));
	ASSERT_EQ(A->GetComponent<UVessaCanvas>()->GetSortOrder(), 7);
	TArray<UVessaWidget*> Sheets = S.Sheets(S.Board);
	ASSERT_EQ(Sheets.Num(), 1);
	UVessaWidget* Sheet = Sheets[0];
	UVessaCanvas* SheetCanvas = Sheet->GetComponent<UVessaCanvas>();
	ASSERT_NE(SheetCanvas, nullptr);
	// Lifted is at 5, the sheet takes 6 and A takes 7, so the sheet covers the lifted canvas but
	// not the popup.
	EXPECT_EQ(SheetCanvas->GetSortOrder(), 6);
	EXPECT_TRUE(SheetCanvas->GetOverrideSorting());
	EXPECT_FLOAT_EQ(Sheet->GetWidth(), S.Board->GetWidth());
	EXPECT_FLOAT_EQ(Sheet->GetHeight(), S.Board->GetHeight());
	EXPECT_NE(Sheet->GetVisual(), nullptr);

	// Nested popups sort above their parents and share the one sheet, kept under the lowest.
	ASSERT_TRUE(S.Open(B, InA));
	ASSERT_TRUE(S.Open(C, InB));
	EXPECT_GT(C->GetComponent<UVessaCanvas>()->GetSortOrder(), B->GetComponent<UVessaCanvas>()->GetSortOrder());
	EXPECT_EQ(S.Sheets(S.Board), TArray<UVessaWidget*>{Sheet});
	EXPECT_EQ(SheetCanvas->GetSortOrder(), 6);

	// Another user gets a sheet of its own, which is no block for user 0 and the other way round.
	ASSERT_TRUE(S.Open(Theirs, nullptr, 1));
	ASSERT_EQ(S.Sheets(S.Board).Num(), 2);
	// Picks the sheet that is not user 0's, without relying on the order of the children.
	UVessaWidget* TheirSheet = S.Sheets(S.Board)[0] == Sheet ? S.Sheets(S.Board)[1] : S.Sheets(S.Board)[0];
	EXPECT_FALSE(S.Layer->IsOtherUsersSheet(Sheet, 0));
	EXPECT_TRUE(S.Layer->IsOtherUsersSheet(Sheet, 1));
	EXPECT_TRUE(S.Layer->IsOtherUsersSheet(TheirSheet, 0));
	// InB lies in user 0's popup, but it is not a sheet, so it is no other user's sheet for user
	// 1.
	EXPECT_FALSE(S.Layer->IsOtherUsersSheet(InB, 1));

	// A press on the sheet is outside every popup: all three close, and the press is used.
	EXPECT_TRUE(S.Layer->HandlePointerPress(0, Sheet));
	EXPECT_EQ(S.TakeLog(), (TArray<FString>{TEXT("C:OutsideClick"), TEXT("B:OutsideClick"), TEXT("A:OutsideClick")}));
	EXPECT_FALSE(IsValid(Sheet)) << "no popup of user 0 is left to guard";
	EXPECT_EQ(S.Sheets(S.Board), TArray<UVessaWidget*>{TheirSheet});

	// Only popups that a press outside closes and swallows need one.
	ASSERT_TRUE(S.Open(A, nullptr, 0, EVessaPopupOutsideClick::Ignore));
	// The one sheet left is user 1's. Changing the behavior of the open popup then adds and
	// removes user 0's sheet at once, taking the count from 1 to 2 and back.
	EXPECT_EQ(S.Sheets(S.Board).Num(), 1);
	S.Layer->SetPopupDismissOnOutsideClick(A, EVessaPopupOutsideClick::Consume);
	EXPECT_EQ(S.Sheets(S.Board).Num(), 2);
	S.Layer->SetPopupDismissOnOutsideClick(A, EVessaPopupOutsideClick::PassThrough);
	EXPECT_EQ(S.Sheets(S.Board).Num(), 1);
}

TEST(VessaUIPopupLayer, APopupLeftUnderItsHostGoesHomeOnRestoreWithItsPlaceAndSlot)
{
	FPopupScene S;
	S.W.Container<UVessaLayoutContainerStackBox>(S.Home);
	S.Make(TEXT("Before"), S.Home, 0, 0);
	UVessaWidget* Menu = S.Make(TEXT("Menu"), S.Home, 0, 0);
	S.Make(TEXT("After"), S.Home, 0, 0);
	Menu->GetPanelSlot()->SetPadding(FMargin(1, 2, 3, 4));
	const int32 SiblingBefore = Menu->GetSiblingIndex();
	FVessaPopupRequest Request;
	Request.Widget = Menu;
	// The close leaves the widget under Board and the layer keeps its record, so a later Restore
	// can still send it home.
	Request.bRestoreOnClose = false;
	ASSERT_TRUE(S.Open(Request));
	S.Layer->ClosePopupOf(Menu, EVessaPopupDismissReason::Explicit);
	EXPECT_EQ(S.TakeLog(), TArray<FString>{TEXT("Menu:Explicit")});
	EXPECT_EQ(Menu->GetParent(), S.Board);
	// The record and its copy of the slot outlive a collection while the widget is away.
	const TWeakObjectPtr<UVessaPanelSlot> Saved = S.Layer->GetSavedPanelSlot(Menu);
	ASSERT_TRUE(Saved.IsValid());
	{
		// Board and Home are held for the collection, which leaves the slot copy as the thing
		// under test: it has to survive through the layer's own reference.
		const TStrongObjectPtr<UVessaWidget> Keep(S.Board);
		const TStrongObjectPtr<UVessaWidget> KeepHome(S.Home);
		CollectGarbage();
	}
	ASSERT_TRUE(Saved.IsValid());

	// Works from the record alone, as the popup is already closed, and therefore runs no close
	// callback.
	S.Layer->Restore(Menu);
	EXPECT_TRUE(S.TakeLog().IsEmpty()) << "nothing was open any more";
	EXPECT_EQ(Menu->GetParent(), S.Home);
	EXPECT_EQ(Menu->GetSiblingIndex(), SiblingBefore);
	EXPECT_EQ(Menu->GetPanelSlot()->GetPadding(), FMargin(1, 2, 3, 4));
	EXPECT_EQ(Menu->GetComponent<UVessaCanvas>(), nullptr);
	EXPECT_EQ(S.Layer->GetSavedPanelSlot(Menu), nullptr);
}

TEST(VessaUIPopupLayer, APopupWhoseWidgetDiedClosesNextFrameAndItsCallbacksGetNone)
{
	FPopupScene S;
	UVessaWidget* Menu = S.Make(TEXT("Menu"), S.Home, 0, 0);
	TArray<FString> Closing;
	FVessaPopupRequest Request;
	Request.Widget = Menu;
	// Set apart from OnClosed, which the scene's Open fills in, so both callbacks are checked for
	// the null widget.
	Request.OnClosing = TDelegate<void(UVessaWidget*, uint8)>::CreateLambda([&Closing](UVessaWidget* Widget, uint8) {
		Closing.Add(Widget ? Widget->GetDisplayName() : FString(TEXT("(dead)")));
	});
	ASSERT_TRUE(S.Open(Request));
	Menu->DestroyWidget();
	// Destroying the widget does not close its popup at once; the record stays until the next
	// frame finds the widget dead.
	EXPECT_EQ(S.Layer->GetNumPopups(), 1);
	S.W.Frame();
	EXPECT_EQ(Closing, TArray<FString>{TEXT("(dead)")});
	// A popup whose widget died is closed with the Explicit reason.
	EXPECT_EQ(S.TakeLog(), TArray<FString>{TEXT("(dead):Explicit")});
	EXPECT_EQ(S.Layer->GetNumPopups(), 0);
	EXPECT_TRUE(S.Sheets(S.Board).IsEmpty());
}

TEST(VessaUIPopupLayer, BackClosesTheTopPopupAndTabClosesTheRunOfCloseAndContinuePopups)
{
	FPopupScene S;
	UVessaWidget* Opener = S.Make(TEXT("Opener"), S.Home, 0, 0);
	UVessaWidget* A = S.Make(TEXT("A"), S.Home, 0, 0);
	UVessaWidget* InA = S.Make(TEXT("InA"), A, 0, 0);
	UVessaWidget* B = S.Make(TEXT("B"), S.Home, 0, 0);
	UVessaWidget* InB = S.Make(TEXT("InB"), B, 0, 0);
	UVessaWidget* C = S.Make(TEXT("C"), S.Home, 0, 0);
	const auto OpenWith = [&S](UVessaWidget* Widget, UVessaWidget* From, EVessaPopupTabBehavior Tab) {
		FVessaPopupRequest Request;
		Request.Widget = Widget;
		Request.Opener = From;
		Request.TabBehavior = Tab;
		return S.Open(Request);
	};
	// With no popup open, back is not used, the tab behavior falls back to Cycle and a tab has
	// nowhere to go on from.
	EXPECT_FALSE(S.Layer->HandleBack(0));
	EXPECT_EQ(S.Layer->GetTopPopupTabBehavior(0), EVessaPopupTabBehavior::Cycle);
	EXPECT_EQ(S.Layer->CloseForTab(0), nullptr);

	ASSERT_TRUE(OpenWith(A, Opener, EVessaPopupTabBehavior::Cycle));
	ASSERT_TRUE(OpenWith(B, InA, EVessaPopupTabBehavior::CloseAndContinue));
	ASSERT_TRUE(OpenWith(C, InB, EVessaPopupTabBehavior::CloseAndContinue));
	EXPECT_EQ(S.Layer->GetTopPopupTabBehavior(0), EVessaPopupTabBehavior::CloseAndContinue);
	// User 1 has no popup, so the same fallback applies whatever user 0 has open.
	EXPECT_EQ(S.Layer->GetTopPopupTabBehavior(1), EVessaPopupTabBehavior::Cycle);
	EXPECT_TRUE(S.Layer->HandleBack(0));
	EXPECT_EQ(S.TakeLog(), TArray<FString>{TEXT("C:Back")});
	// Puts C back, so that the tab below meets a run of two popups, C and B, above A.
	ASSERT_TRUE(OpenWith(C, InB, EVessaPopupTabBehavior::CloseAndContinue));

	// C and B go; the move goes on from B's opener, inside A, which keeps cycling.
	EXPECT_EQ(S.Layer->CloseForTab(0), InA);
	EXPECT_EQ(S.TakeLog(), (TArray<FString>{TEXT("C:Tab"), TEXT("B:Tab")}));
	EXPECT_TRUE(S.Layer->IsPopupOpen(A));
	// A is now on top and cycles, so the tab closes nothing and returns null.
	EXPECT_EQ(S.Layer->CloseForTab(0), nullptr);
	EXPECT_TRUE(S.Layer->IsPopupOpen(A));

	// An opener that died leaves the move nowhere to go on from.
	ASSERT_TRUE(OpenWith(B, InA, EVessaPopupTabBehavior::CloseAndContinue));
	InA->DestroyWidget();
	// No frame has run since the opener died, so it is the tab that closes B here and not the
	// check for lost openers.
	EXPECT_EQ(S.Layer->CloseForTab(0), nullptr);
	EXPECT_FALSE(S.Layer->IsPopupOpen(B));
}

// A widget destroyed while raised never comes back for its placement: the record and the slot
// copy it kept must not stay for the rest of the session.
TEST(VessaUIPopupLayer, APlacementOfAWidgetThatDiedRaisedIsDropped)
{
	FPopupScene S;
	S.W.Container<UVessaLayoutContainerStackBox>(S.Home);
	UVessaWidget* Doomed = S.Make(TEXT("Doomed"), S.Home, 0, 0);
	// Raises the widget without opening a popup, so only the placement record is involved.
	ASSERT_TRUE(S.Layer->Elevate(Doomed));
	TWeakObjectPtr<UVessaPanelSlot> Saved = S.Layer->GetSavedPanelSlot(Doomed);
	ASSERT_TRUE(Saved.IsValid());
	Doomed->DestroyWidget();
	// What the layer hands the collector: the dead widget's copy must not be among it.
	struct FHeld : FReferenceCollector
	{
		void HandleObjectReference(UObject*& Object, const UObject*) override { Held.Add(Object); }
		TArray<UObject*> Held;
	};
	FHeld Before;
	UVessaUIPopupLayer::AddReferencedObjects(S.Layer, Before);
	EXPECT_FALSE(Before.Held.Contains(Saved.Get())) << "nothing keeps the copy of a widget that died raised";

	UVessaWidget* Next = S.Make(TEXT("Next"), S.Home, 0, 0);
	ASSERT_TRUE(S.Layer->Elevate(Next));
	FHeld After;
	UVessaUIPopupLayer::AddReferencedObjects(S.Layer, After);
	// The counterpart to the check above: a living raised widget's copy is reported, so the dead
	// one's absence is not just a collector that saw nothing.
	EXPECT_TRUE(After.Held.Contains(S.Layer->GetSavedPanelSlot(Next)));
	EXPECT_NE(S.Layer->GetSavedPanelSlot(Next), nullptr);
	S.Layer->Restore(Next);
	EXPECT_EQ(Next->GetParent(), S.Home);
}
