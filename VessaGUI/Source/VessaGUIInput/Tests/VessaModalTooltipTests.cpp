/*
 * Checks the modal and tooltip services of a simulated world: stacking, sort order, focus, result
 * callbacks and the rules for showing and hiding. Modals are opened with a small one-button
 * dialog, and results arrive through callbacks that the tests collect in lists. Tooltips are
 * driven by pointer moves, presses and fixed-length frames, or opened directly with
 * ShowTooltipFor, and then looked up as user 0's holder. Both services build their widgets under a
 * screen root or canvas, so the tests inspect parents, sort orders and positions there. Sort
 * orders tie the two together: modals end at 28900, below the tooltip's 30000.
 */
#include "Core/VessaCanvas.h"
#include "Core/VessaGUISettings.h"
#include "Screen/VessaScreenUISubsystem.h"
#include "UISelectable.h"
#include "UserWidget/VessaUserWidget.h"
#include "VessaInputTestWorld.h"
#include "VessaSettingRestore.h"
#include "VessaUIModalSubsystem.h"
#include "VessaUINavigationStack.h"
#include "VessaUITooltipSubsystem.h"
#include "Visuals/VessaImage.h"
#include "Visuals/VessaText.h"

#include <gtest/gtest.h>

// A dialog with one button.
class UTestDialog : public UVessaUserWidget
{
	UCLASS_BODY(UTestDialog, UVessaUserWidget, VessaGUIInputTests)

public:
	void NativeOnInitialized() override
	{
		Super::NativeOnInitialized();
		// Shares the dialog's outer, so both belong to the same owner, and becomes its child at
		// the end. As the dialog's only selectable it is the one place where focus can land, which
		// lets the tests compare against it.
		Button = NewObject<UVessaWidget>(GetOuter());
		Button->SetDisplayName(TEXT("DialogButton"));
		Button->AddComponent<UUISelectable>();
		Button->SetParent(this);
	}
	UVessaWidget* Button = nullptr;
};

// When its widget goes, other users' pointers enter widgets: the tooltip service makes their
// states, enough of them to move its table.
class UOtherUsersOnDestroy : public UVessaUIBehaviour
{
	UCLASS_BODY(UOtherUsersOnDestroy, UVessaUIBehaviour, VessaGUIInputTests)

public:
	void OnDestroy() override
	{
		// Starts at 1 so that user 0, whose state the tests watch, gets no event of its own. A
		// hundred new entries force the table to grow while the holder is being destroyed, so a
		// reference to user 0's state kept across the destruction would dangle.
		for (int32 User = 1; User <= 100 && Input; ++User)
		{
			UVessaPointerEventData* Data = NewObject<UVessaPointerEventData>(Input);
			Data->UserIndex = User;
			Data->EventType = EVessaUIPointerEventType::Enter;
			Input->NativeInputEvent.Broadcast(Data);
		}
		Super::OnDestroy();
	}
	// Null until the test sets it, and the loop then does not run. It has to be assigned before
	// the holder is hidden.
	UVessaUIInputSubsystem* Input = nullptr;
};

namespace
{
UVessaCanvas* CanvasOf(UVessaWidget* Widget)
{
	return Widget ? Widget->GetComponent<UVessaCanvas>() : nullptr;
}
}

TEST(VessaModals, ModalsStackSortAboveTheScreensAndReportTheirResults)
{
	FVessaInputTestWorld W;
	UVessaUIModalSubsystem* Modals = UVessaUIModalSubsystem::Get(W.World);
	ASSERT_NE(Modals, nullptr);
	TArray<FString> Results;
	// Builds a callback that tags the result with its dialog's name, for example "Upper:Back".
	// Results is captured by reference, so the list has to outlive the modals.
	auto Note = [&Results](const TCHAR* Who) { return [&Results, Who](FName Result) { Results.Add(FString(Who) + TEXT(":") + Result.ToString()); }; };

	UVessaUserWidget* Lower = Modals->ShowModalNative(UTestDialog::StaticClass(), Note(TEXT("Lower")), 0);
	ASSERT_NE(Lower, nullptr);
	// Read before the second modal opens, because GetTopScrim gives only the topmost one and would
	// then return the upper dialog's scrim.
	UVessaWidget* LowerScrim = Modals->GetTopScrim(0);
	UVessaUserWidget* Upper = Modals->ShowModalNative(UTestDialog::StaticClass(), Note(TEXT("Upper")), 0);
	UVessaWidget* UpperScrim = Modals->GetTopScrim(0);
	ASSERT_NE(LowerScrim, nullptr);
	EXPECT_EQ(LowerScrim->GetDisplayName(), TEXT("VessaUIModalScrim"));
	EXPECT_EQ(CanvasOf(LowerScrim)->GetSortOrder(), 25000);
	// The order rises by 100 for each modal already open for the user: 25000 for the first, 25100
	// for the second. This puts the upper scrim over the whole lower dialog.
	EXPECT_EQ(CanvasOf(UpperScrim)->GetSortOrder(), 25100);
	EXPECT_EQ(Modals->GetActiveModalWidget(0), Upper);
	EXPECT_EQ(W.User()->GetFocusedWidget(), Cast<UTestDialog>(Upper)->Button) << "focus went into the new dialog";
	EXPECT_EQ(Modals->GetModalDepth(1), 0);
	Modals->ShowModalNative(UTestDialog::StaticClass(), nullptr, 1);
	EXPECT_EQ(Modals->GetModalDepth(0), 2) << "user 1's modal leaves user 0's stack alone";
	EXPECT_TRUE(Modals->IsAnyModalActive());

	// Back closes only the top one; focus returns to the dialog below.
	UVessaUINavigationStack* Stack = UVessaUINavigationStack::Get(W.World);
	EXPECT_TRUE(Stack->HandleBack(0));
	EXPECT_EQ(Results, TArray<FString>({TEXT("Upper:Back")}));
	EXPECT_EQ(Modals->GetModalDepth(0), 1);
	// The scrim goes together with its dialog; one left behind would go on covering the dialog
	// below.
	EXPECT_FALSE(IsValid(UpperScrim));
	EXPECT_EQ(W.User()->GetFocusedWidget(), Cast<UTestDialog>(Lower)->Button);

	Results.Reset();
	Modals->ShowModalNative(UTestDialog::StaticClass(), Note(TEXT("Second")), 0);
	Modals->CloseAllModals(FName(TEXT("Done")), 0);
	// Lower is still open from the first half, so closing everything reports two results. The one
	// opened last comes first, the reverse of the opening order.
	EXPECT_EQ(Results, TArray<FString>({TEXT("Second:Done"), TEXT("Lower:Done")})) << "top first";
	EXPECT_FALSE(Modals->IsModalActive(0));
	EXPECT_FALSE(IsValid(LowerScrim));
}

TEST(VessaModals, FromTheFortiethModalTheScrimSortsAt28900)
{
	FVessaInputTestWorld W;
	UVessaUIModalSubsystem* Modals = UVessaUIModalSubsystem::Get(W.World);
	TArray<int32> Orders;
	// Runs one past the cap: index 38 gives 25000 + 38 * 100 = 28800 and index 39 gives 28900.
	// Index 40 would reach 29000 but is held at 28900.
	for (int32 Index = 0; Index < 41; ++Index)
	{
		Modals->ShowModalNative(UTestDialog::StaticClass(), nullptr, 0);
		Orders.Add(CanvasOf(Modals->GetTopScrim(0))->GetSortOrder());
	}
	EXPECT_EQ(Orders[38], 28800);
	EXPECT_EQ(Orders[39], 28900);
	EXPECT_EQ(Orders[40], 28900);
}

TEST(VessaModals, AClassThatIsNoUserWidgetReportsInvalidAndBuildsNothing)
{
	FVessaInputTestWorld W;
	UVessaUIModalSubsystem* Modals = UVessaUIModalSubsystem::Get(W.World);
	TArray<FName> Results;
	EXPECT_EQ(Modals->ShowModalNative(UVessaWidget::StaticClass(), [&](FName R) { Results.Add(R); }, 0), nullptr);
	EXPECT_EQ(Modals->ShowModalNative(nullptr, [&](FName R) { Results.Add(R); }, 0), nullptr);
	// Both refusals have already reported when the calls return, since no frame runs in between. A
	// caller waiting for a result therefore gets one even though no dialog was made.
	EXPECT_EQ(Results, TArray<FName>({FName(TEXT("Invalid")), FName(TEXT("Invalid"))}));
	EXPECT_EQ(Modals->GetModalDepth(0), 0);
	UVessaWidget* Root = UVessaScreenUISubsystem::GetForWorld(W.World)->GetOrCreateScreenRootForUserIndex(0);
	// Looks for a leftover scrim, which would cover the screen with no dialog to close it. The
	// depth check alone would not notice that.
	for (UVessaWidget* Child : Root->GetChildren())
	{
		EXPECT_NE(Child->GetDisplayName(), TEXT("VessaUIModalScrim"));
	}
}

TEST(VessaModals, APressOnTheScrimReachesNothingBelowIt)
{
	FVessaInputTestWorld W;
	UVessaWidget* Below = W.Widget(TEXT("Below"));
	// Covers the press point (50, 50), so without the scrim this widget would be the one hit.
	W.Raycaster->AddRect(Below, 0, 0, 200, 200);
	UVessaUIModalSubsystem* Modals = UVessaUIModalSubsystem::Get(W.World);
	Modals->ShowModalNative(UTestDialog::StaticClass(), nullptr, 0);
	UVessaWidget* Scrim = Modals->GetTopScrim(0);
	UVessaWidget* Root = Scrim->GetParent();
	// Records on the scrim's parent, so a press that bubbles up past the scrim leaves an entry as
	// well.
	Root->AddComponent<UEventRecorder>();
	W.Raycaster->AddRect(Scrim, 0, 0, 1920, 1080);
	// Clears what opening the dialog wrote, so that only the press and release below are judged.
	W.TakeJournal();
	W.Press(50, 50);
	W.Frame();
	W.Release(50, 50);
	W.Frame();
	for (const FString& Entry : W.TakeJournal())
	{
		EXPECT_FALSE(Entry.StartsWith(TEXT("Below:"))) << TCHAR_TO_UTF8(*Entry);
		// Applies to any widget, not just the one below: a Down or Click recorded by the root
		// would mean that the scrim let the press bubble up.
		EXPECT_FALSE(Entry.EndsWith(TEXT(":Down")) || Entry.EndsWith(TEXT(":Click"))) << TCHAR_TO_UTF8(*Entry);
	}
}

TEST(VessaModals, TeardownDestroysModalsWithoutCallingBack)
{
	int32 Calls = 0;
	// Weak, so it can tell after the block whether the scrim was destroyed without keeping it
	// alive.
	TWeakObjectPtr<UVessaWidget> Scrim;
	{
		FVessaInputTestWorld W;
		UVessaUIModalSubsystem* Modals = UVessaUIModalSubsystem::Get(W.World);
		Modals->ShowModalNative(UTestDialog::StaticClass(), [&Calls](FName) { ++Calls; }, 0);
		Scrim = Modals->GetTopScrim(0);
		ASSERT_TRUE(Scrim.IsValid());
	}
	// The caller's objects may be gone when a world ends, so teardown drops the callbacks instead
	// of reporting a result.
	EXPECT_EQ(Calls, 0);
	EXPECT_FALSE(Scrim.IsValid());
}

// Tooltips -------------------------------------------------------------------------------------------

namespace
{
struct FTooltipWorld : FVessaInputTestWorld
{
	FTooltipWorld()
	{
		// The base constructor has already run, so World exists and its subsystems can be looked
		// up here.
		Tooltips = UVessaUITooltipSubsystem::Get(World);
		ScreenRoot = UVessaScreenUISubsystem::GetForWorld(World)->GetOrCreateScreenRootForUserIndex(0);
		// A 1920 x 1080 view, as a player's viewport would give it.
		if (UVessaCanvas* Canvas = ScreenRoot ? ScreenRoot->GetRenderCanvas() : nullptr)
		{
			// Fixes the canvas size, so positions do not depend on a real window. UpdateCanvasSize
			// applies it at once instead of leaving it for a later frame.
			Canvas->SetOverrideViewportSize(true, FIntPoint(1920, 1080));
			Canvas->UpdateCanvasSize();
		}
	}
	UVessaWidget* OnScreen(const TCHAR* Name, UVessaWidget* Parent, float Left, float Top, float Right, float Bottom)
	{
		// A null Parent means the screen root. The rectangle given to the raycaster only decides
		// pointer hits; it does not size or place the widget.
		UVessaWidget* Made = Widget(Name, Parent ? Parent : ScreenRoot);
		Raycaster->AddRect(Made, Left, Top, Right, Bottom);
		return Made;
	}
	UVessaWidget* Holder() const { return Tooltips->FindTooltipHolder(0); }
	float HoverTime() const
	{
		const FVessaUITooltipUserState* State = Tooltips->FindUserState(0);
		// Gives 0 both for a user without a state and for one whose rest has just begun. The state
		// is looked up anew on each call, since the table can move its entries.
		return State ? State->HoverTime : 0.f;
	}
	UVessaUITooltipSubsystem* Tooltips = nullptr;
	UVessaWidget* ScreenRoot = nullptr;
};
}

TEST(VessaTooltips, ShownOnTheFrameTheRestReachesTheDelayBesideThePointer)
{
	FTooltipWorld W;
	ASSERT_NE(W.Tooltips, nullptr);
	ASSERT_NE(W.ScreenRoot, nullptr);
	UVessaWidget* Button = W.OnScreen(TEXT("Button"), nullptr, 900, 500, 1000, 560);
	Button->SetToolTipText(FText::FromString(TEXT("Opens the map")));
	W.Move(950, 530);
	float Before = 0.f;
	int32 Frames = 0;
	for (; Frames < 60 && !W.Holder(); ++Frames)
	{
		// Keeps the rest time from before the frame that shows the tooltip. Before under 0.5 and
		// the time after at or above it pin the tooltip to the first frame possible. The limit of
		// 60 frames is one second, twice the delay.
		Before = W.HoverTime();
		W.Frame(1.f / 60.f);
	}
	UVessaWidget* Holder = W.Holder();
	ASSERT_NE(Holder, nullptr);
	EXPECT_LT(Before, 0.5f) << "nothing before the rest reached the delay";
	EXPECT_GE(W.HoverTime(), 0.5f);
	EXPECT_EQ(Holder->GetDisplayName(), TEXT("VessaUITooltip"));
	EXPECT_EQ(Holder->GetPivot(), FVector2D(0, 1));
	EXPECT_EQ(CanvasOf(Holder)->GetSortOrder(), 30000);
	ASSERT_EQ(Holder->GetChildren().Num(), 1);
	EXPECT_EQ(Holder->GetChildren()[0]->GetDisplayName(), TEXT("VessaUITooltipText"));
	FVector2D InCanvas;
	ASSERT_TRUE(W.ScreenRoot->GetRenderCanvas()->ConvertPositionFromViewportToCanvas(FVector2D(950, 530), InCanvas));
	// The canvas position counts from a corner and the anchored position from the centre, so half
	// the root's size is taken off. The offset then puts the bubble 18 to the right and 22 below,
	// as Y points up.
	const FVector2D Expected = InCanvas - W.ScreenRoot->GetSize() * 0.5 + FVector2D(18, -22);
	EXPECT_NEAR(Holder->GetAnchoredPosition().X, Expected.X, 1e-3);
	EXPECT_NEAR(Holder->GetAnchoredPosition().Y, Expected.Y, 1e-3);

	// A press hides it until the pointer leaves and comes back.
	W.Press(950, 530);
	W.Frame(1.f / 60.f);
	W.Release(950, 530);
	EXPECT_EQ(W.Holder(), nullptr);
	// Another full second, twice the delay: a rest timer that merely restarted after the press
	// would have shown the tooltip again by now.
	for (int32 Frame = 0; Frame < 60; ++Frame)
	{
		W.Frame(1.f / 60.f);
	}
	EXPECT_EQ(W.Holder(), nullptr) << "suppressed while the pointer stays";
	// Outside the button's rectangle. The frame that follows lets the service see the pointer
	// leave, which is what ends the suppression.
	W.Move(10, 10);
	W.Frame(1.f / 60.f);
	W.Move(950, 530);
	// 40 frames of 1/60 s are about 0.67 s, enough to pass the 0.5 s delay once more.
	for (int32 Frame = 0; Frame < 40; ++Frame)
	{
		W.Frame(1.f / 60.f);
	}
	EXPECT_NE(W.Holder(), nullptr) << "back on the button after leaving it";
}

TEST(VessaTooltips, AParentsTextServesItsChildAndShowTooltipForIsImmediate)
{
	FTooltipWorld W;
	UVessaWidget* Panel = W.OnScreen(TEXT("Panel"), nullptr, 0, 0, 400, 400);
	Panel->SetToolTipText(FText::FromString(TEXT("Inventory")));
	UVessaWidget* Slot = W.OnScreen(TEXT("Slot"), Panel, 10, 10, 50, 50);
	// The search climbs from the widget under the pointer to the nearest parent with text, and
	// gives null when it finds none, as for the screen root.
	EXPECT_EQ(UVessaUITooltipSubsystem::FindTooltipSource(Slot), Panel);
	EXPECT_EQ(UVessaUITooltipSubsystem::FindTooltipSource(W.ScreenRoot), nullptr);

	// ShowTooltipFor does not climb: it takes the given widget's own text or shows nothing. A
	// caller that wants the parent's text has to pass the widget found by FindTooltipSource.
	W.Tooltips->ShowTooltipFor(Slot);
	EXPECT_EQ(W.Holder(), nullptr) << "the slot has no text of its own";
	W.Tooltips->ShowTooltipFor(Panel);
	ASSERT_NE(W.Holder(), nullptr) << "at once, without the delay";
	W.Tooltips->HideTooltipForUser(0);
	EXPECT_EQ(W.Holder(), nullptr);
}

TEST(VessaTooltips, TheBubbleKeepsItsMinimumWidthAndANavigationTooltipSitsAtTheCorner)
{
	// The value sits on the class default object, which other tests in the process read too, so it
	// is changed through a restoring wrapper. The wrapper is declared before the world and thus
	// outlives it.
	TSettingRestore<float> Restore(GetMutableDefault<UVessaGUISettings>()->TooltipMaxWidth);
	Restore.Value = 40.f;
	FTooltipWorld W;
	UVessaWidget* Button = W.Widget(TEXT("Button"), W.ScreenRoot);
	Button->SetWidth(100);
	Button->SetHeight(40);
	// The position is the button's centre: with a width of 100 and a height of 40, the right edge
	// lies at -200 + 50 = -150 and the bottom edge at 100 - 20 = 80.
	Button->SetAnchoredPosition(FVector2D(-200, 100));
	Button->SetToolTipText(FText::FromString(TEXT("A long explanation of what this button does")));
	W.Tooltips->ShowTooltipFor(Button);
	UVessaWidget* Holder = W.Holder();
	ASSERT_NE(Holder, nullptr);
	// The maximum of 40 set above is below the minimum, and the minimum wins: the text is 50 wide.
	// The holder adds 20 around it, which makes 70.
	EXPECT_FLOAT_EQ(Holder->GetChildren()[0]->GetWidth(), 50.f);
	EXPECT_FLOAT_EQ(Holder->GetWidth(), 70.f);
	// Bottom-right corner of the button in the root's centred space, (-150, 80), then the offset.
	EXPECT_NEAR(Holder->GetAnchoredPosition().X, -150 + 18, 1e-3);
	// With the offset the bubble ends up at (-132, 58). The pointer plays no part, as this tooltip
	// was asked for directly.
	EXPECT_NEAR(Holder->GetAnchoredPosition().Y, 80 - 22, 1e-3);
}

TEST(VessaTooltips, AWorldSpaceSourceHangsItsTooltipUnderItsRootCanvasWidget)
{
	FTooltipWorld W;
	UVessaWidget* Board = W.Widget(TEXT("Board"));
	UVessaCanvas* Canvas = Board->AddComponent<UVessaCanvas>();
	// A world-space canvas has its own place in the scene, so a tooltip under the screen root
	// would not line up with it. Card has no canvas itself; the holder goes to Board, its root
	// canvas widget.
	Canvas->SetRenderMode(EVessaRenderMode::WorldSpace);
	UVessaWidget* Card = W.Widget(TEXT("Card"), Board);
	Card->SetToolTipText(FText::FromString(TEXT("Fireball")));
	W.Tooltips->ShowTooltipFor(Card);
	ASSERT_NE(W.Holder(), nullptr);
	EXPECT_EQ(W.Holder()->GetParent(), Board);
}

TEST(VessaTooltips, TouchNeverShowsTooltipsAndATouchPressHidesOne)
{
	FTooltipWorld W;
	UVessaWidget* Button = W.OnScreen(TEXT("Button"), nullptr, 0, 0, 100, 100);
	Button->SetToolTipText(FText::FromString(TEXT("Tip")));
	W.Module->InputTouchTrigger(true, 0, FVector(50, 50, 0));
	// One second of rest, twice the delay, would show the tooltip for a mouse pointer.
	for (int32 Frame = 0; Frame < 60; ++Frame)
	{
		W.Frame(1.f / 60.f);
	}
	EXPECT_EQ(W.Holder(), nullptr) << "a finger resting on the button shows nothing";
	W.Module->InputTouchTrigger(false, 0, FVector(50, 50, 0));
	W.Frame(1.f / 60.f);

	// Opened directly, because touch alone never brings a tooltip up and there would be nothing to
	// hide.
	W.Tooltips->ShowTooltipFor(Button);
	ASSERT_NE(W.Holder(), nullptr);
	// A different finger from the one that was just lifted, so this counts as a first press and
	// not as the second tap tried further down.
	W.Module->InputTouchTrigger(true, 1, FVector(50, 50, 0));
	W.Frame(1.f / 60.f);
	EXPECT_EQ(W.Holder(), nullptr) << "a touch press hides it";
	W.Module->InputTouchTrigger(false, 1, FVector(50, 50, 0));
	W.Frame(1.f / 60.f);

	// The same finger again right after its tap: that press comes as a double click.
	W.Tooltips->ShowTooltipFor(Button);
	ASSERT_NE(W.Holder(), nullptr);
	W.Module->InputTouchTrigger(true, 1, FVector(50, 50, 0));
	W.Frame(1.f / 60.f);
	// A check for the plain press event alone would miss this one, since it arrives as a double
	// click.
	EXPECT_EQ(W.Holder(), nullptr) << "a quick second tap hides it too";
	W.Module->InputTouchTrigger(false, 1, FVector(50, 50, 0));
	W.Frame(1.f / 60.f);
}

TEST(VessaTooltips, TheFirstSelectableIsNeverOneInsideAnOpenTooltip)
{
	FTooltipWorld W;
	UVessaWidget* Source = W.Widget(TEXT("Source"), W.ScreenRoot);
	Source->SetToolTipText(FText::FromString(TEXT("Explains")));
	W.Tooltips->ShowTooltipFor(Source);
	UVessaWidget* Holder = W.Holder();
	ASSERT_NE(Holder, nullptr);
	// A selectable inside the tooltip registers first and stands further left and up.
	UVessaWidget* Inside = W.Widget(TEXT("Inside"), Holder, false);
	// Y points up, so (-800, 400) is left of and above the button at (0, 0). Sorting by position
	// alone would choose this one.
	Inside->SetAnchoredPositionAndSizeDelta(FVector2D(-800, 400), FVector2D(40, 40));
	Inside->CreateNewVisual(UVessaImage::StaticClass());
	Inside->AddComponent<UUISelectable>();
	UVessaWidget* Button = W.Widget(TEXT("Button"), W.ScreenRoot, false);
	Button->SetAnchoredPositionAndSizeDelta(FVector2D(0, 0), FVector2D(40, 40));
	Button->CreateNewVisual(UVessaImage::StaticClass());
	UUISelectable* Outside = Button->AddComponent<UUISelectable>();
	W.Frame();
	// The tooltip must still be open here. Had the frame closed it, the inner selectable would be
	// gone and the check below would prove nothing.
	ASSERT_EQ(W.Holder(), Holder);
	EXPECT_EQ(UUISelectable::FindFirstSelectable(W.World, nullptr), Outside);
}

TEST(VessaTooltips, AHolderWhoseDestructionAddsOtherUsersLeavesThisUsersStateWhole)
{
	FTooltipWorld W;
	UVessaWidget* First = W.OnScreen(TEXT("First"), nullptr, 900, 500, 1000, 560);
	UVessaWidget* Second = W.OnScreen(TEXT("Second"), nullptr, 1100, 500, 1200, 560);
	First->SetToolTipText(FText::FromString(TEXT("First")));
	Second->SetToolTipText(FText::FromString(TEXT("Second")));
	// Moves over a source, waits up to a second for its tooltip and arms the holder with the
	// component that adds users when it is destroyed. X is 950 for First and 1150 for Second; 530
	// lies inside both rectangles. Returns false if no tooltip came.
	auto ShowOver = [&W](float X)
	{
		W.Move(X, 530);
		for (int32 Frame = 0; Frame < 60 && !W.Holder(); ++Frame)
		{
			W.Frame(1.f / 60.f);
		}
		if (W.Holder())
		{
			W.Holder()->AddComponent<UOtherUsersOnDestroy>()->Input = W.Subsystem;
		}
		return W.Holder() != nullptr;
	};

	// Moving to another source hides the shown tooltip inside the frame's refresh.
	ASSERT_TRUE(ShowOver(950));
	W.Move(1150, 530);
	W.Frame(1.f / 60.f);
	EXPECT_EQ(W.Holder(), nullptr);
	// The old rest was over 0.5 s. Exactly one frame here means that user 0's time was reset and
	// counted on in the live entry, after the table had grown in the middle of the refresh.
	EXPECT_NEAR(W.HoverTime(), 1.f / 60.f, 1e-5f) << "the rest on the new source counts from this frame";
	// User 100 is the last one the component adds, so its state proves that the loop ran to the
	// end during the destruction.
	EXPECT_NE(W.Tooltips->FindUserState(100), nullptr);

	// A press that comes with the move hides it and keeps the new source's quiet while the
	// pointer stays.
	ASSERT_TRUE(ShowOver(950));
	W.Move(1150, 530);
	// Move and press fall into the same frame, so one pass has to change the source, destroy the
	// old holder and mark the new source as suppressed. A mark written to an outdated entry would
	// be lost, and the tooltip would appear within the 60 frames.
	W.Press(1150, 530);
	W.Frame(1.f / 60.f);
	W.Release(1150, 530);
	for (int32 Frame = 0; Frame < 60; ++Frame)
	{
		W.Frame(1.f / 60.f);
	}
	EXPECT_EQ(W.Holder(), nullptr) << "suppressed while the pointer stays";

	ASSERT_TRUE(ShowOver(950));
	// Hides outside a frame's refresh and without naming a user, so the same destruction is also
	// run through the direct call.
	W.Tooltips->HideTooltip();
	EXPECT_EQ(W.Holder(), nullptr);
}
