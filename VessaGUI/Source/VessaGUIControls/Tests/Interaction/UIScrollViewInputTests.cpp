/*
 * Drives a scroll view with hand-made drags, wheel notches and velocities, then checks the offset,
 * the velocity and whether the event bubbles. Each test calls StartMoving before it sends input,
 * places pointer data in the viewport's space and calls the handlers directly. A drag goes begin,
 * drag, end on the same data object, and later frames play out whatever inertia or elastic return
 * is left. Handlers return false to keep an event and true to let it bubble. Offsets run from 0 at
 * the start to the content length minus the 200-unit viewport, so 300-high content scrolls by 100.
 */
#include "UIScrollViewTestWorld.h"

#include "Core/VessaCanvas.h"
#include "Core/VessaGUIControlsModule.h"

#include <cmath>
#include <gtest/gtest.h>

namespace
{
// Adds motion helpers to the shared scroll world. Time passes here only through explicit frames,
// so expected speeds can be worked out from the step and the frame length.
class FUIScrollViewInputTest : public FScrollViewWorld
{
protected:
	// Starts the view and runs one frame, so that the world has a frame time to divide by.
	void StartMoving(float ContentWidth, float ContentHeight, bool bHorizontal, bool bVertical)
	{
		Start(ContentWidth, ContentHeight, bHorizontal, bVertical);
		FInteractionWorld::Frame(0.05f);
		// The extra frame may have raised notices of its own; clearing them lets a test count just
		// what its input causes.
		Notices.Reset();
	}

	// Ticks until the view rests (or the frame budget runs out); the lowest and highest
	// vertical offsets seen on the way.
	FVector2D RunUntilRest(int32 MaxFrames = 200)
	{
		// X holds the lowest offset and Y the highest. Both begin at the current offset, so a view
		// already at rest returns that value twice.
		FVector2D Seen(Scroll->GetScrollOffset().Y, Scroll->GetScrollOffset().Y);
		for (int32 Frame = 0; Frame < MaxFrames && Scroll->IsMoving(); ++Frame)
		{
			FInteractionWorld::Frame(0.05f);
			Seen.X = FMath::Min(Seen.X, Scroll->GetScrollOffset().Y);
			Seen.Y = FMath::Max(Seen.Y, Scroll->GetScrollOffset().Y);
		}
		return Seen;
	}

	// Moves only the current point and leaves the press point alone. Nothing scrolls until a
	// handler is called with the data.
	void MoveTo(UVessaPointerEventData* Data, double X, double Y) { Data->WorldPoint = ViewPoint(FVector2D(X, Y)); }
};
}

TEST_F(FUIScrollViewInputTest, DragsMoveOneToOneInsideTheRangeAndByTheDamperOutside)
{
	StartMoving(200.f, 300.f, false, true);
	TArray<uint8> Phases;
	Scroll->OnDragStateChanged.AddLambda([&Phases](uint8 Phase, bool bTouch) {
		EXPECT_FALSE(bTouch);
		Phases.Add(Phase);
	});
	// The pointer is already 5 units from the press when the drag begins. Later steps count from
	// 5, so moving to 25 scrolls by 20 and not by 25.
	UVessaPointerEventData* Drag = DragPointer(FVector2D(0, 0), FVector2D(0, 5));
	EXPECT_FALSE(Scroll->OnPointerBeginDrag_Implementation(Drag)) << "a taken drag does not bubble";
	EXPECT_TRUE(Scroll->IsDragging());
	EXPECT_NEAR(Scroll->GetScrollOffset().Y, 0.0, 1e-9) << "the movement before the drag began is not applied";

	MoveTo(Drag, 0, 25);
	Scroll->OnPointerDrag_Implementation(Drag);
	EXPECT_NEAR(Scroll->GetScrollOffset().Y, 20.0, 1e-6);
	// The step is 25 to -75, which is -100, taken from offset 20. It crosses the edge at 0
	// undamped because damping is decided by where a step starts.
	MoveTo(Drag, 0, -75);
	Scroll->OnPointerDrag_Implementation(Drag);
	EXPECT_NEAR(Scroll->GetScrollOffset().Y, -80.0, 1e-6) << "a step that starts inside moves fully";
	// This step of -20 starts at -80, outside the range, so half of it is applied: -80 - 10 = -90.
	MoveTo(Drag, 0, -95);
	Scroll->OnPointerDrag_Implementation(Drag);
	EXPECT_NEAR(Scroll->GetScrollOffset().Y, -90.0, 1e-6) << "outside the range the default damper halves the step";
	EXPECT_NEAR(Scroll->GetOverscrollOffset().Y, -90.0, 1e-6);
	EXPECT_FALSE(Notices.IsEmpty());

	Scroll->OnPointerEndDrag_Implementation(Drag);
	EXPECT_FALSE(Scroll->IsDragging());
	// Phase 0 opens the drag and 2 closes it. Phase 1 arrives four times, once more than the
	// number of drag calls made here.
	EXPECT_EQ(Phases, (TArray<uint8>{0, 1, 1, 1, 1, 2}));
	RunUntilRest();
	EXPECT_FALSE(Scroll->IsMoving());
	// Exact equality is intended: the return must land on the edge value itself, not merely come
	// close to it.
	EXPECT_EQ(Scroll->GetScrollOffset().Y, 0.0) << "the elastic return ends exactly on the edge";
}

TEST_F(FUIScrollViewInputTest, WithoutOverscrollTheContentNeverLeavesItsRange)
{
	StartMoving(200.f, 300.f, false, true);
	Scroll->SetAllowOverscroll(false);
	UVessaPointerEventData* Drag = DragPointer(FVector2D(0, 0), FVector2D(0, -5));
	ASSERT_FALSE(Scroll->OnPointerBeginDrag_Implementation(Drag));
	FVector2D Seen(0, 0);
	// Each step is clamped on its own and the excess is forgotten. From -5 the offsets are 0, 0,
	// 100, 100 and then 80, because the last step of -20 counts from the edge and not from the
	// distance the pointer overran.
	for (const double Y : {-50.0, -120.0, 60.0, 400.0, 380.0})
	{
		MoveTo(Drag, 0, Y);
		Scroll->OnPointerDrag_Implementation(Drag);
		Seen.X = FMath::Min(Seen.X, Scroll->GetScrollOffset().Y);
		Seen.Y = FMath::Max(Seen.Y, Scroll->GetScrollOffset().Y);
	}
	EXPECT_NEAR(Scroll->GetScrollOffset().Y, 80.0, 1e-6);
	// A fast release towards the end coasts into the edge and stops there.
	MoveTo(Drag, 0, 440.0);
	Scroll->OnPointerEndDrag_Implementation(Drag);
	const FVector2D Coast = RunUntilRest();
	EXPECT_GE(FMath::Min(Seen.X, Coast.X), 0.0);
	EXPECT_LE(FMath::Max(Seen.Y, Coast.Y), 100.0);
	EXPECT_NEAR(Scroll->GetScrollOffset().Y, 100.0, 1e-9);
	EXPECT_EQ(Scroll->GetVelocity(), FVector2D(0, 0));
}

TEST_F(FUIScrollViewInputTest, AFlingDecaysByTheDecelerationRatePerSecond)
{
	// The very tall content keeps the end far away, so the edge cannot influence the decay being
	// measured.
	StartMoving(200.f, 100000.f, false, true);
	Scroll->SetVelocity(FVector2D(0.0, 1000.0));
	EXPECT_TRUE(Scroll->IsMoving());
	// Twenty frames of 0.05 s make one second, so the exponent checked below is the decay rate per
	// second itself.
	for (int32 Frame = 0; Frame < 20; ++Frame)
	{
		FInteractionWorld::Frame(0.05f);
	}
	EXPECT_NEAR(Scroll->GetVelocity().Y / 1000.0, std::exp(-6.75), 1e-5);
	// Continuous decay would cover about 1000 / 6.75 = 148 units; the bound of 100 leaves room for
	// frame stepping. About 1.2 units per second remain, which still counts as moving.
	EXPECT_GT(Scroll->GetScrollOffset().Y, 100.0);
	EXPECT_TRUE(Scroll->IsMoving());

	// The rate scales the decay; a zero rate coasts at constant speed.
	Scroll->SetDecelerateRate(0.f);
	Scroll->SetVelocity(FVector2D(0.0, 200.0));
	const double Before = Scroll->GetScrollOffset().Y;
	FInteractionWorld::Frame(0.05f);
	// Without decay, one frame moves the content by 200 * 0.05 = 10 units.
	EXPECT_NEAR(Scroll->GetScrollOffset().Y - Before, 10.0, 1e-6);
	EXPECT_NEAR(Scroll->GetVelocity().Y, 200.0, 1e-9);

	Scroll->EndInertialScrolling();
	EXPECT_FALSE(Scroll->IsMoving());
	EXPECT_EQ(Scroll->GetVelocity(), FVector2D(0, 0));
}

TEST_F(FUIScrollViewInputTest, AFlingPastTheEndBrakesThenSnapsBackExactly)
{
	StartMoving(200.f, 300.f, false, true);
	Scroll->ScrollToEnd();
	// The range is in content position, not in offset, so the loop compares it with
	// GetContentPosition.
	const double Max = Scroll->GetVerticalRange().Y;
	Scroll->SetVelocity(FVector2D(0.0, 400.0));
	double Peak = Max;
	double Previous = Max;
	double PreviousVelocity = 400.0;
	bool bReturning = false;
	for (int32 Frame = 0; Frame < 200 && Scroll->IsMoving(); ++Frame)
	{
		FInteractionWorld::Frame(0.02f);
		const double Position = Scroll->GetContentPosition().Y;
		const double Speed = Scroll->GetVelocity().Y;
		Peak = FMath::Max(Peak, Position);
		// Latches on the first frame that moves back. It must be worked out before Previous is
		// updated, and it splits the run into a braking part, where speed strictly falls, and a
		// returning part, where position may not rise again.
		bReturning = bReturning || Position < Previous;
		if (!bReturning)
		{
			EXPECT_LT(Speed, PreviousVelocity) << "braking, frame " << Frame;
			PreviousVelocity = Speed;
		}
		else
		{
			EXPECT_LE(Position, Previous) << "returning, frame " << Frame;
			EXPECT_LE(Speed, 0.0) << "returning, frame " << Frame;
		}
		Previous = Position;
	}
	// Without this check the test would also pass if the fling stopped dead at the edge and never
	// left the range.
	EXPECT_GT(Peak, Max + 1.0) << "it overshot";
	EXPECT_FALSE(Scroll->IsMoving());
	EXPECT_EQ(Scroll->GetContentPosition().Y, Max);
}

TEST_F(FUIScrollViewInputTest, AReleaseAfterHoldingStillLeavesNoInertia)
{
	StartMoving(200.f, 1000.f, false, true);
	struct FCase
	{
		const TCHAR* Name;
		// Frames run between the last drag step and the release, with the pointer not moving.
		int32 StillFrames;
		bool bCoasts;
	};
	for (const FCase& Case : {FCase{TEXT("released at once"), 1, true}, FCase{TEXT("held 0.15 s"), 3, false}})
	{
		// Both cases restart at 300 of an 800-unit range, far enough from either edge that neither
		// clamping nor elastic return affects the coast.
		Scroll->SetScrollOffset(FVector2D(0.0, 300.0));
		UVessaPointerEventData* Drag = DragPointer(FVector2D(0, 0), FVector2D(0, 5));
		ASSERT_FALSE(Scroll->OnPointerBeginDrag_Implementation(Drag));
		MoveTo(Drag, 0, 15);
		Scroll->OnPointerDrag_Implementation(Drag);
		for (int32 Frame = 0; Frame < Case.StillFrames; ++Frame)
		{
			FInteractionWorld::Frame(0.05f);
		}
		Scroll->OnPointerEndDrag_Implementation(Drag);
		if (Case.bCoasts)
		{
			// The pointer went from 5 to 15, so 10 units over a single 0.05 s frame give 200 units
			// per second.
			EXPECT_NEAR(Scroll->GetVelocity().Y, 10.0 / 0.05, 1e-3) << TCHAR_TO_UTF8(Case.Name);
		}
		else
		{
			EXPECT_EQ(Scroll->GetVelocity(), FVector2D(0, 0)) << TCHAR_TO_UTF8(Case.Name);
		}
		const double Released = Scroll->GetScrollOffset().Y;
		RunUntilRest();
		// Ties the outcome to the case in both directions: a coasting release must travel more
		// than one unit further, and a held one must not.
		EXPECT_EQ(Scroll->GetScrollOffset().Y > Released + 1.0, Case.bCoasts) << TCHAR_TO_UTF8(Case.Name);
	}
}

TEST_F(FUIScrollViewInputTest, TheWheelStepsByDistanceOrByProgressAndBubblesAtTheEnd)
{
	StartMoving(200.f, 300.f, false, true);
	// Sends one notch over the content and passes on the handler's answer. Negative values scroll
	// towards the end, positive ones towards the start.
	auto Wheel = [this](double Y) {
		UVessaPointerEventData* Data = Pointer();
		Data->EnterWidget = Content;
		Data->ScrollAxisValue = FVector2D(0.0, Y);
		return Scroll->OnPointerScroll_Implementation(Data);
	};
	// Wheel up at the start: nothing to do.
	EXPECT_TRUE(Wheel(1.0)) << "WhenScrollingPossible lets an enclosing view have it";
	Scroll->SetConsumeMouseWheel(EVessaScrollBoxConsumeMouseWheel::Always);
	EXPECT_FALSE(Wheel(1.0)) << "Always keeps it";
	Scroll->SetConsumeMouseWheel(EVessaScrollBoxConsumeMouseWheel::Never);
	EXPECT_TRUE(Wheel(-1.0));
	EXPECT_NEAR(Scroll->GetScrollOffset().Y, 0.0, 1e-9) << "Never ignores the wheel";
	Scroll->SetConsumeMouseWheel(EVessaScrollBoxConsumeMouseWheel::WhenScrollingPossible);
	// None of the three consume modes has moved the content so far, so no progress was reported
	// either.
	EXPECT_TRUE(Notices.IsEmpty());

	EXPECT_FALSE(Wheel(-1.0));
	EXPECT_NEAR(Scroll->GetScrollOffset().Y, 40.0, 1e-6) << "one notch is the sensitivity";
	Scroll->SetWheelScrollMultiplier(0.5f);
	// Half the multiplier halves the notch: 40 + 20 = 60.
	Wheel(-1.0);
	EXPECT_NEAR(Scroll->GetScrollOffset().Y, 60.0, 1e-6);

	Scroll->ScrollToStart();
	Scroll->SetWheelScrollMultiplier(1.f);
	Scroll->SetWheelProgressStep(0.25f);
	// With a progress step set, only the sign of the wheel value counts: -3 and -0.1 both advance
	// by 0.25 * 100 = 25.
	Wheel(-3.0);
	EXPECT_NEAR(Scroll->GetScrollOffset().Y, 25.0, 1e-6) << "a quarter of the extent whatever the magnitude";
	Wheel(-0.1);
	EXPECT_NEAR(Scroll->GetScrollOffset().Y, 50.0, 1e-6);
	Wheel(-1.0);
	Wheel(-1.0);
	EXPECT_NEAR(Scroll->GetScrollOffset().Y, 100.0, 1e-6);
	EXPECT_TRUE(Wheel(-1.0)) << "at the end the wheel bubbles";

	// A widget outside the view is not its business.
	UVessaPointerEventData* Outside = Pointer();
	Outside->EnterWidget = Root;
	// Wheel up could scroll back from 100, so the unchanged offset shows that the event was
	// ignored and not stopped by an edge.
	Outside->ScrollAxisValue = FVector2D(0.0, 1.0);
	EXPECT_FALSE(Scroll->OnPointerScroll_Implementation(Outside));
	EXPECT_NEAR(Scroll->GetScrollOffset().Y, 100.0, 1e-6);
}

TEST_F(FUIScrollViewInputTest, AnimatedWheelStepsAddUpFromTheGlideTarget)
{
	StartMoving(200.f, 500.f, false, true);
	Scroll->SetAnimateWheelScrolling(true);
	// No frame runs between the notches, so the second arrives while the content is still at 0.
	// Adding to the glide target gives 40 + 40 = 80; adding to the current offset would end at 40.
	for (int32 Notch = 0; Notch < 2; ++Notch)
	{
		UVessaPointerEventData* Data = Pointer();
		Data->EnterWidget = View;
		Data->ScrollAxisValue = FVector2D(0.0, -1.0);
		Scroll->OnPointerScroll_Implementation(Data);
	}
	EXPECT_TRUE(Scroll->IsGliding());
	for (int32 Frame = 0; Frame < 6; ++Frame)
	{
		FInteractionWorld::Frame(0.05f);
	}
	EXPECT_NEAR(Scroll->GetScrollOffset().Y, 80.0, 1e-4);
}

TEST_F(FUIScrollViewInputTest, AZeroFrameTimeStopsTheMotion)
{
	StartMoving(200.f, 1000.f, false, true);
	Scroll->SetVelocity(FVector2D(0.0, 300.0));
	const FVector2D Before = Scroll->GetContentPosition();
	// Called directly because the case needs a frame time of exactly zero. Motion must end without
	// shifting the content.
	Scroll->UpdateInertia(0.f);
	EXPECT_FALSE(Scroll->IsMoving());
	EXPECT_EQ(Scroll->GetContentPosition(), Before);
}

TEST_F(FUIScrollViewInputTest, ExternalDeltasMoveLikeADragAndCoast)
{
	StartMoving(200.f, 1000.f, false, true);
	Scroll->SetScrollDelta(FVector2D(7.0, 12.0));
	EXPECT_NEAR(Scroll->GetScrollOffset().Y, 12.0, 1e-6);
	EXPECT_NEAR(Scroll->GetScrollOffset().X, 0.0, 1e-9) << "the disabled axis stays";
	// The delta is divided by the frame time left by StartMoving: 12 / 0.05 = 240 units per
	// second.
	EXPECT_NEAR(Scroll->GetVelocity().Y, 12.0 / 0.05, 1e-3);
	EXPECT_TRUE(Scroll->IsMoving());
	FInteractionWorld::Frame(0.05f);
	EXPECT_GT(Scroll->GetScrollOffset().Y, 12.0);

	// Past the start the same delta is damped.
	Scroll->SetScrollOffset(FVector2D(0, 0));
	// The first delta starts on the edge and applies in full, to -10. The second starts outside
	// and is halved, to -15.
	Scroll->SetScrollDelta(FVector2D(0.0, -10.0));
	Scroll->SetScrollDelta(FVector2D(0.0, -10.0));
	EXPECT_NEAR(Scroll->GetScrollOffset().Y, -15.0, 1e-6);
}

TEST_F(FUIScrollViewInputTest, ASingleAxisViewLeavesACrossingDragToTheEnclosingView)
{
	// Outer: a horizontal view over a 600-wide strip; the vertical view sits inside the strip.
	UVessaWidget* Outer = AddWidget(TEXT("Outer"));
	Outer->SetWidth(200.f);
	Outer->SetHeight(200.f);
	UVessaWidget* Strip = AddWidget(TEXT("Strip"), Outer);
	Strip->SetWidth(600.f);
	Strip->SetHeight(200.f);
	// The hierarchy and the outer view must be set up before StartMoving, which starts the whole
	// tree but configures and rewinds only the inner view.
	View->SetParent(Strip);
	UUIScrollView* OuterScroll = Outer->AddComponent<UUIScrollView>();
	OuterScroll->SetVertical(false);
	OuterScroll->SetContent(Strip);
	StartMoving(200.f, 300.f, false, true);
	OuterScroll->ScrollToStart();

	// The movement is 20 sideways against 3 vertically, so the vertical view declines it and the
	// same data can then be offered to the outer view.
	UVessaPointerEventData* Sideways = DragPointer(FVector2D(0, 0), FVector2D(-20, 3));
	EXPECT_TRUE(Scroll->OnPointerBeginDrag_Implementation(Sideways)) << "declined: the drag bubbles";
	EXPECT_FALSE(Scroll->IsDragging());
	EXPECT_TRUE(Scroll->OnPointerDrag_Implementation(Sideways));
	EXPECT_FALSE(OuterScroll->OnPointerBeginDrag_Implementation(Sideways));
	EXPECT_TRUE(OuterScroll->IsDragging());
	// Moving left from -20 to -60 raises the horizontal offset by 40, since forward scrolling
	// shifts the content left.
	MoveTo(Sideways, -60, 3);
	OuterScroll->OnPointerDrag_Implementation(Sideways);
	EXPECT_NEAR(OuterScroll->GetScrollOffset().X, 40.0, 1e-6);
	EXPECT_NEAR(Scroll->GetScrollOffset().Y, 0.0, 1e-9);

	// The same view takes a drag along its axis; right-button drags obey their switch.
	UVessaPointerEventData* Along = DragPointer(FVector2D(0, 0), FVector2D(1, 10));
	EXPECT_FALSE(Scroll->OnPointerBeginDrag_Implementation(Along));
	EXPECT_TRUE(Scroll->IsDragging());
	Scroll->OnPointerEndDrag_Implementation(Along);
	UVessaPointerEventData* Right = DragPointer(FVector2D(0, 0), FVector2D(0, 10));
	Right->MouseButtonType = EVessaUIMouseButtonType::Right;
	Scroll->SetAllowRightClickDragScrolling(false);
	EXPECT_TRUE(Scroll->OnPointerBeginDrag_Implementation(Right));
	Scroll->SetAllowRightClickDragScrolling(true);
	EXPECT_FALSE(Scroll->OnPointerBeginDrag_Implementation(Right));
	// The 10 units between press and begin are applied at once here, unlike the first test's drag,
	// which dropped its 5.
	EXPECT_NEAR(Scroll->GetScrollOffset().Y, 10.0, 1e-6) << "a right-button drag applies the movement since the press";
}

TEST_F(FUIScrollViewInputTest, SnappingPutsTheContentOnWholePixelsUnlessTheMappingIsRotated)
{
	UVessaCanvas* Canvas = Root->GetCanvasComponent();
	ASSERT_NE(Canvas, nullptr);
	// A screen-space canvas of a game world over an 800 x 600 viewport: one unit is one pixel.
	Canvas->SetRenderMode(EVessaRenderMode::ScreenSpaceOverlay);
	Canvas->SetOverrideViewportSize(true, FIntPoint(800, 600));
	StartMoving(200.f, 1000.f, false, true);
	CVarVessaGUIScrollSnapToDevicePixels->Set(1);
	// The console variable is shared by the whole process, so it is cleared on leaving the test;
	// otherwise later tests would see snapped positions.
	struct FRestore
	{
		~FRestore() { CVarVessaGUIScrollSnapToDevicePixels->Set(0); }
	} Restore;

	const double Start = Scroll->GetStartPosition().Y;
	Scroll->SetScrollOffset(FVector2D(0.0, 10.3));
	EXPECT_NEAR(Scroll->GetScrollOffset().Y, 10.3, 1e-9) << "callers read back what they asked for";
	// Measures how far the content widget really moved from its start. A request of 10.3 must give
	// a whole number within half a pixel, which is 10.
	const double Written = Content->GetRelativeLocation().Z - Start;
	EXPECT_NEAR(Written, std::round(Written), 1e-6) << "the content itself sits on a whole pixel";
	EXPECT_NEAR(Written, 10.3, 0.5 + 1e-9);

	// Under a rotated mapping there are no axis-aligned pixels to land on.
	View->SetRelativeRotationEuler(FRotator(0.0, 0.0, 30.0));
	Scroll->SetScrollOffset(FVector2D(0.0, 20.3));
	EXPECT_NEAR(Content->GetRelativeLocation().Z - Scroll->GetStartPosition().Y, 20.3, 1e-6);

	// Switched off, the position is written as asked.
	View->SetRelativeRotationEuler(FRotator(0.0, 0.0, 0.0));
	CVarVessaGUIScrollSnapToDevicePixels->Set(0);
	Scroll->SetScrollOffset(FVector2D(0.0, 30.3));
	EXPECT_NEAR(Content->GetRelativeLocation().Z - Scroll->GetStartPosition().Y, 30.3, 1e-6);
}
