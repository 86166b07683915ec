/*
 * Feeds navigation, scrolling, touches and mouse moves straight into the input module and checks
 * the user's pointer data and the events widgets receive. A held direction changes as soon as it
 * is reported, while steps, touches and scrolls reach widgets when W.Frame() runs. Timing and
 * distance limits are tested right at their edges, so a changed limit or comparison shows up here.
 */
#include "VessaInputTestWorld.h"

#include <gtest/gtest.h>

namespace
{
using FJournal = TArray<FString>;
}

TEST(VessaInputFrame, ReleasingALaterDirectionFallsBackToTheHeldOneKeepingItsSchedule)
{
	FVessaInputTestWorld W;
	UVessaUIInputUser* User = W.User();
	W.Module->InputNavigation(EVessaUINavigationDirection::Left, true, 0);
	UVessaPointerEventData* Data = User->FindPointerEventData(0);
	// 7 is only a marker that is easy to recognise: finding it again later shows that the schedule
	// was left alone.
	Data->NextNavigationRepeatTime = 7.f;
	W.Module->InputNavigation(EVessaUINavigationDirection::Up, true, 0);
	EXPECT_EQ(Data->HeldNavigationDirection, EVessaUINavigationDirection::Up);
	// Marked again after the Up press, so the check below covers only what the release does.
	Data->NextNavigationRepeatTime = 7.f;
	W.Module->InputNavigation(EVessaUINavigationDirection::Up, false, 0);
	EXPECT_EQ(Data->HeldNavigationDirection, EVessaUINavigationDirection::Left);
	EXPECT_EQ(Data->NextNavigationRepeatTime, 7.f);
	W.Module->InputNavigation(EVessaUINavigationDirection::Right, false, 0);
	EXPECT_EQ(Data->HeldNavigationDirection, EVessaUINavigationDirection::Left) << "a direction never pressed changes nothing";
	W.Module->InputNavigation(EVessaUINavigationDirection::Left, false, 0);
	EXPECT_EQ(Data->HeldNavigationDirection, EVessaUINavigationDirection::None);
	EXPECT_EQ(Data->NextNavigationRepeatTime, 0.f);
}

TEST(VessaInputFrame, AHeldDirectionStepsAtOnceThenAfterTheFirstIntervalThenEveryRepeat)
{
	FVessaInputTestWorld W;
	UVessaUIInputUser* User = W.User();
	TArray<double> Steps;
	// Every hit event is taken as one navigation step, and its clock time is kept.
	User->NativeRaycastHitEvent.AddLambda([&](bool, const FVessaUIHitResult&, UVessaWidget*) {
		Steps.Add(UVessaEventSystem::GetPointerClockSeconds(W.World));
	});
	W.Frame(0.01f);
	W.Module->InputNavigation(EVessaUINavigationDirection::Left, true, 0);
	// 100 frames of 10 ms make one second, with steps expected at about 0, 0.5, 0.7 and 0.9 s,
	// hence at least four.
	for (int32 I = 0; I < 100; ++I)
	{
		W.Frame(0.01f);
	}
	ASSERT_GE(Steps.Num(), 4);
	// The first step comes in the frame the press is seen; the repeats follow the intervals
	// (0.5 s, then 0.2 s), each within one 10 ms frame.
	EXPECT_NEAR(Steps[1] - Steps[0], 0.5, 0.0101);
	// The tolerance is one frame plus a little for rounding, since a step can only happen on a
	// frame.
	EXPECT_NEAR(Steps[2] - Steps[1], 0.2, 0.0101);
	EXPECT_NEAR(Steps[3] - Steps[2], 0.2, 0.0101);
}

TEST(VessaInputFrame, TappedDirectionsAreTakenOnePerFrame)
{
	FVessaInputTestWorld W;
	int32 Steps = 0;
	W.User()->NativeRaycastHitEvent.AddLambda([&](bool, const FVessaUIHitResult&, UVessaWidget*) { ++Steps; });
	// Both taps come before any frame and must be kept as two, not merged because they are equal.
	W.Module->TapNavigation(EVessaUINavigationDirection::Down, 0);
	W.Module->TapNavigation(EVessaUINavigationDirection::Down, 0);
	W.Frame();
	EXPECT_EQ(Steps, 1);
	W.Frame();
	EXPECT_EQ(Steps, 2);
	// A third frame shows that the queue is empty and a tap does not repeat like a held direction.
	W.Frame();
	EXPECT_EQ(Steps, 2);
}

TEST(VessaInputFrame, AfterScrollingOneZeroScrollIsSentAndFurtherZerosAreNot)
{
	FVessaInputTestWorld W;
	UVessaWidget* A = W.Widget(TEXT("A"));
	W.Raycaster->AddRect(A, 0, 0, 100, 100);
	W.Move(50, 50);
	W.Frame();
	W.TakeJournal();
	// The first zero tells the widget that scrolling has ended and the second adds nothing, so
	// three inputs give two events.
	const FVector2D Values[] = {FVector2D(0, 1), FVector2D(0, 0), FVector2D(0, 0)};
	for (const FVector2D& Value : Values)
	{
		W.Module->InputScroll(Value, 0);
	}
	W.Frame();
	EXPECT_EQ(W.TakeJournal(), FJournal({TEXT("A:Scroll"), TEXT("A:Scroll")}));
	EXPECT_TRUE(W.User()->FindPointerEventData(0)->ScrollAxisValue.IsZero());
}

TEST(VessaInputFrame, TouchesArePointersAboveOneHundredAndForgottenAfterRelease)
{
	FVessaInputTestWorld W;
	UVessaWidget* A = W.Widget(TEXT("A"));
	W.Raycaster->AddRect(A, 0, 0, 100, 100);
	// A finger's pointer is 100 plus its index, which keeps it apart from pointer 0 used by the
	// mouse.
	EXPECT_EQ(UVessaStandaloneInputModule::GetTouchPointerID(3), 103);
	W.Module->InputTouchTrigger(true, 3, FVector(10, 10, 0));
	W.Frame();
	ASSERT_NE(W.User()->FindPointerEventData(103), nullptr);
	W.Module->InputTouchTrigger(false, 3, FVector(10, 10, 0));
	W.Frame();
	// The pointer is dropped only after its release has been handled: the journal below still
	// shows Up, Click and Exit.
	EXPECT_EQ(W.User()->FindPointerEventData(103), nullptr);
	EXPECT_EQ(W.TakeJournal(), FJournal({TEXT("A:Enter"), TEXT("A:Down"), TEXT("A:Up"), TEXT("A:Click"), TEXT("A:Exit")}));
	// The click history outlives the finger: a second quick tap is a double tap.
	W.Module->InputTouchTrigger(true, 3, FVector(10, 10, 0));
	W.Frame();
	EXPECT_TRUE(W.TakeJournal().Contains(TEXT("A:DoubleClick")));
}

TEST(VessaInputFrame, TheMouseIsIgnoredUntilItMovesMoreThanHalfAPixel)
{
	FVessaInputTestWorld W;
	W.Module->bIgnoreMouseUntilItMoves = true;
	W.Move(10, 10);
	// Exactly 0.5 on each axis is not more than half a pixel. The straight distance would be about
	// 0.71, so the axes are judged separately.
	W.Move(10.5f, 9.5f);
	EXPECT_EQ(W.User()->FindPointerEventData(0), nullptr);
	// 0.6 away from the first position wakes the mouse. Measured from the ignored move at 10.5 it
	// would be only 0.1, so ignored moves must not shift the reference.
	W.Move(10.6f, 10);
	ASSERT_NE(W.User()->FindPointerEventData(0), nullptr);
	EXPECT_FLOAT_EQ(W.User()->FindPointerEventData(0)->PointerPosition.X, 10.6f);
	// Once awake, the mouse is followed even for a move of 0.1.
	W.Move(10.7f, 10);
	EXPECT_FLOAT_EQ(W.User()->FindPointerEventData(0)->PointerPosition.X, 10.7f);
}

TEST(VessaInputFrame, ASwipeOfExactlyTheMinimumInExactlyTheMaximumTimeCounts)
{
	FVessaInputTestWorld W;
	UVessaWidget* A = W.Widget(TEXT("A"));
	W.Raycaster->AddRect(A, 0, 0, 1000, 1000);
	W.EventSystem->SetDoubleClickTime(0.f);
	UVessaPointerEventData* Data = W.User()->FindOrCreatePointerEventData(0);
	Data->PressWidget = A;
	// Both limits are met exactly: 1.5 - 1.0 = 0.5 s and 180 - 100 = 80 units.
	Data->PressTime = 1.0;
	Data->ReleaseTime = 1.5;
	Data->PressPointerPosition = FVector(100, 100, 0);
	Data->PointerPosition = FVector(180, 100, 0);
	W.User()->DetectSwipe(Data);
	EXPECT_EQ(W.TakeJournal(), FJournal({TEXT("A:Swipe")}));
	// Breaks one limit at a time: first 79.9 units in 0.5 s, then 80 units in 0.5001 s. Neither
	// may count.
	Data->PointerPosition = FVector(179.9, 100, 0);
	W.User()->DetectSwipe(Data);
	Data->PointerPosition = FVector(180, 100, 0);
	Data->ReleaseTime = 1.5001;
	W.User()->DetectSwipe(Data);
	EXPECT_EQ(W.TakeJournal(), FJournal());
}

TEST(VessaInputFrame, TwoFingersPinchOnlyWhenTheirDistanceChangesEnough)
{
	FVessaInputTestWorld W;
	UVessaWidget* A = W.Widget(TEXT("A"));
	W.Raycaster->AddRect(A, 0, 0, 1000, 1000);
	W.Module->InputTouchTrigger(true, 0, FVector(100, 100, 0));
	W.Module->InputTouchTrigger(true, 1, FVector(200, 100, 0));
	W.Frame();
	W.TakeJournal();
	W.Module->InputTouchMoved(1, FVector(211, 100, 0));
	W.Frame();
	EXPECT_FALSE(W.TakeJournal().Contains(TEXT("A:Pinch"))) << "11 is below the 12 that makes a pinch";
	// The fingers began 100 apart and are now 112 apart. The change of 12 is measured from the
	// start; from the previous frame it would be just 1.
	W.Module->InputTouchMoved(1, FVector(212, 100, 0));
	W.Frame();
	EXPECT_TRUE(W.TakeJournal().Contains(TEXT("A:Pinch")));
}

TEST(VessaInputFrame, ARaycastSwitchedOffDropsQueuedPressesAndReleasesAtOnce)
{
	FVessaInputTestWorld W;
	UVessaWidget* A = W.Widget(TEXT("A"));
	W.Raycaster->AddRect(A, 0, 0, 100, 100);
	W.Press(10, 10);
	W.Frame();
	W.Release(10, 10);
	W.TakeJournal();
	// No frame has run since the release was queued, yet Up must arrive within this call, and
	// without a Click.
	W.EventSystem->SetRaycastEnable(false, false);
	EXPECT_EQ(W.TakeJournal(), FJournal({TEXT("A:Up")}));
	W.Press(10, 10);
	W.Frame();
	// A press made while raycasting is off leaves nothing behind, even after a frame.
	EXPECT_EQ(W.TakeJournal(), FJournal());
}

TEST(VessaInputFrame, AHoverCursorIsRestoredWhenThePointerLeaves)
{
	FVessaInputTestWorld W;
	UVessaWidget* A = W.Widget(TEXT("A"));
	A->SetCursor(EMouseCursor::Hand);
	W.Raycaster->AddRect(A, 0, 0, 100, 100);
	// Differs from the usual arrow, so the last check proves that the earlier cursor comes back
	// and not a default one.
	W.Controller->CurrentMouseCursor = static_cast<uint8>(EMouseCursor::Crosshairs);
	W.Move(10, 10);
	W.Frame();
	EXPECT_EQ(W.Controller->CurrentMouseCursor, static_cast<uint8>(EMouseCursor::Hand));
	W.Move(500, 500);
	W.Frame();
	EXPECT_EQ(W.Controller->CurrentMouseCursor, static_cast<uint8>(EMouseCursor::Crosshairs));
}
