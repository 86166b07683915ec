// The scroll view's drags, wheel, inertia and device-pixel snapping.
#include "Core/VessaCanvas.h"
#include "Core/VessaWidget.h"
#include "Engine/TextureRenderTarget2D.h"
#include "Engine/World.h"
#include "Event/VessaPointerEventData.h"
#include "Interaction/UIScrollView.h"
#include "VessaUIInputSubsystem.h"
#include "VessaUIInputUser.h"

namespace UIScrollViewInputLocal
{
// Thresholds are single-precision values; positions are compared after narrowing to float.
constexpr float RangeTolerance = 0.01f;
constexpr float MotionFloor = 0.0001f;
constexpr float DecelerationMultiplier = 50.f;
constexpr float BrakeMultiplier = 50.f;
constexpr float ElasticRate = 10.f;
constexpr float WriteThreshold = 0.001f;
constexpr double ReleaseStaleness = 0.1;
constexpr float TimeFloor = 1e-8f;

// Narrowing happens before the comparison and the test is strict, so a value equal to the
// threshold does not exceed it.
bool Exceeds(double Value, float Threshold)
{
	return FMath::Abs(static_cast<float>(Value)) > Threshold;
}

double Sign(double Value)
{
	return Value > 0.0 ? 1.0 : (Value < 0.0 ? -1.0 : 0.0);
}

// These values go out as the first argument of OnDragStateChanged, so listeners depend on the
// numbers.
enum EDragPhase : uint8 { Begin = 0, Drag = 1, End = 2 };
}

using namespace UIScrollViewInputLocal;

// Prefers the undilated frame time and falls back to the game delta when that is zero. The floor
// keeps the result positive, because callers divide by it to get a velocity.
float UUIScrollView::GetRealDeltaSeconds() const
{
	const UWorld* World = GetWorld();
	float Seconds = 0.f;
	if (World)
	{
		Seconds = World->GetDeltaRealTimeSeconds() > 0.f ? World->GetDeltaRealTimeSeconds() : World->GetDeltaSeconds();
	}
	return FMath::Max(Seconds, TimeFloor);
}

// With no event, subsystem or input user the answer is false, so the pointer is then handled as a
// mouse.
bool UUIScrollView::IsUserOnTouch(const UVessaPointerEventData* EventData) const
{
	const UVessaUIInputSubsystem* Subsystem = EventData ? UVessaUIInputSubsystem::Get(this) : nullptr;
	const UVessaUIInputUser* User = Subsystem ? Subsystem->FindInputUser(EventData->UserIndex) : nullptr;
	return User && User->GetCurrentInputDevice() == EVessaUIInputDevice::Touch;
}

// Measures from LastDragWorldPoint, which the caller has to advance itself. The transform is the
// one captured at press time, so the content moving during the drag does not feed back into the
// measurement. Local Y and Z become the view's x and y.
FVector2D UUIScrollView::GetPointerMovement(const UVessaPointerEventData* EventData) const
{
	const FVector Delta = EventData->GetWorldPointInPlane() - LastDragWorldPoint;
	// A direction, not a point: scale and rotation only.
	const FTransform& ToLocal = EventData->PressWorldToLocalTransform;
	const FVector Local = ToLocal.GetRotation().RotateVector(ToLocal.GetScale3D() * Delta);
	return FVector2D(Local.Y, Local.Z);
}

// Sets the gesture flags that drags, the wheel and inertia all read. When one axis has to be
// chosen the larger movement wins, and a tie such as (3, 3) goes to vertical because the test is
// strict.
void UUIScrollView::LockDragAxis(const FVector2D& Movement)
{
	if (OnlyOneDirection && Horizontal && Vertical)
	{
		bGestureHorizontal = FMath::Abs(Movement.X) > FMath::Abs(Movement.Y);
		bGestureVertical = !bGestureHorizontal;
	}
	else
	{
		bGestureHorizontal = Horizontal;
		bGestureVertical = Vertical;
	}
}

// Judges the position before the step, so a step that starts in range counts in full even if it
// crosses the edge. With a range of 0 to 100 and a damper of 0.5, a move of 20 from 95 reaches
// 115, and the next move of 10 adds only 5.
float UUIScrollView::GetDragFactor(bool bHorizontalAxis, double Position) const
{
	const double Lo = bHorizontalAxis ? HorizontalMin : VerticalMin;
	const double Hi = bHorizontalAxis ? HorizontalMax : VerticalMax;
	if (!RestrictRectArea || (Position >= Lo && Position <= Hi))
	{
		return 1.f;
	}
	return bAllowOverscroll ? OutOfRangeDamper : 0.f;
}

// Drags ------------------------------------------------------------------------------------------

bool UUIScrollView::OnPointerBeginDrag_Implementation(UVessaPointerEventData* EventData)
{
	// Clears the gesture so that later drag and end events leave the content alone, and returns
	// true so the event can go on to an enclosing view.
	auto Decline = [this]() {
		bDragging = false;
		bGestureHorizontal = false;
		bGestureVertical = false;
		return true;
	};
	if (!EventData || !bIsPointerScrollingEnabled)
	{
		return Decline();
	}
	const bool bTouch = IsUserOnTouch(EventData);
	const bool bRight = !bTouch && EventData->MouseButtonType == EVessaUIMouseButtonType::Right;
	if ((bRight && !bAllowRightClickDragScrolling) || (bTouch && !bEnableTouchScrolling))
	{
		return Decline();
	}
	// A right-button drag needs something to scroll even when CanScrollInSmallSize is set. Only
	// enabled axes count towards that.
	if (bRight || !CanScrollInSmallSize)
	{
		const FVector2D Extent = GetScrollableExtent();
		if (!((Horizontal && Exceeds(Extent.X, RangeTolerance)) || (Vertical && Exceeds(Extent.Y, RangeTolerance))))
		{
			return Decline();
		}
	}
	// CanDragWidget is overridden by the scrollbar variant to refuse drags that start on one of
	// its bars.
	if (!EnsureContentParent() || !CanDragWidget(EventData->DragWidget))
	{
		return Decline();
	}
	// Starting from the press point makes the next call return the whole movement since the press,
	// which is what the axis decisions below need.
	LastDragWorldPoint = EventData->PressWorldPoint;
	const FVector2D Movement = GetPointerMovement(EventData);
	// A single-axis view leaves a drag across its axis to an enclosing view.
	if (Horizontal && !Vertical && FMath::Abs(Movement.X) < FMath::Abs(Movement.Y))
	{
		return Decline();
	}
	// Both axis tests are strict, so an exact diagonal stays with this view.
	if (Vertical && !Horizontal && FMath::Abs(Movement.X) > FMath::Abs(Movement.Y))
	{
		return Decline();
	}
	// A right-button drag keeps the press point, so that its first step includes the movement
	// made before the drag threshold was passed.
	if (!bRight)
	{
		// For other drags the first step then measures zero, and the content does not jump by the
		// distance covered before the drag began.
		LastDragWorldPoint = EventData->GetWorldPointInPlane();
	}
	LockDragAxis(Movement);
	bDragging = true;
	// The drag takes over from a running glide or inertia, which would otherwise keep writing the
	// position as well.
	StopGlide();
	bMoving = false;
	Velocity = FVector2D(0, 0);
	// A negative time means no step has moved yet. OnPointerEndDrag checks for it, so a velocity
	// left from an earlier gesture is not reused.
	LastDragMoveTime = -1.0;
	OnDragStateChanged.Broadcast(EDragPhase::Begin, bTouch);
	// Runs the first step at once, so listeners get Begin followed directly by Drag. Its return
	// value is not needed here.
	OnPointerDrag_Implementation(EventData);
	return AllowEventBubbleUp;
}

bool UUIScrollView::OnPointerDrag_Implementation(UVessaPointerEventData* EventData)
{
	if (!EventData || !IsValid(Content.Get()))
	{
		return AllowEventBubbleUp;
	}
	const FVector2D Movement = GetPointerMovement(EventData);
	// Advanced before the bDragging check, so the reference point follows the pointer even while
	// this view has declined the drag.
	LastDragWorldPoint = EventData->GetWorldPointInPlane();
	if (!bDragging)
	{
		return true;
	}
	OnDragStateChanged.Broadcast(EDragPhase::Drag, IsUserOnTouch(EventData));
	// A step without movement leaves the last velocity and its time untouched, and the release
	// uses that age to tell a fling from a held pointer. Moving 5 units in 0.02 s records 250
	// units per second.
	if (Exceeds(Movement.X, MotionFloor) || Exceeds(Movement.Y, MotionFloor))
	{
		LastDragVelocity = Movement / GetRealDeltaSeconds();
		const UWorld* World = GetWorld();
		LastDragMoveTime = World ? World->GetRealTimeSeconds() : 0.0;
	}
	FVector2D Position = GetContentPosition();
	if (bGestureHorizontal)
	{
		Position.X += GetDragFactor(true, Position.X) * Movement.X;
	}
	if (bGestureVertical)
	{
		Position.Y += GetDragFactor(false, Position.Y) * Movement.Y;
	}
	// GetDragFactor lets a step cross the edge in full, so without overscroll the result still has
	// to be clamped.
	if (RestrictRectArea && !bAllowOverscroll)
	{
		if (bGestureHorizontal)
		{
			Position.X = FMath::Clamp(Position.X, HorizontalMin, HorizontalMax);
		}
		if (bGestureVertical)
		{
			Position.Y = FMath::Clamp(Position.Y, VerticalMin, VerticalMax);
		}
	}
	// Content that fits its viewport is pinned to the start position on that axis, whatever the
	// pointer did.
	if (!CanScrollInSmallSize)
	{
		const FVector2D Extent = GetScrollableExtent();
		const FVector2D Start = GetStartPosition();
		if (bHorizontalRangeActive && !Exceeds(Extent.X, RangeTolerance))
		{
			Position.X = Start.X;
		}
		if (bVerticalRangeActive && !Exceeds(Extent.Y, RangeTolerance))
		{
			Position.Y = Start.Y;
		}
	}
	// Cleared on each step, because a call such as SetVelocity can restart inertia in the middle
	// of a drag.
	bMoving = false;
	SetContentPosition(Position);
	UpdateProgress(true);
	return AllowEventBubbleUp;
}

bool UUIScrollView::OnPointerEndDrag_Implementation(UVessaPointerEventData* EventData)
{
	if (!EventData || !IsValid(Content.Get()))
	{
		return AllowEventBubbleUp;
	}
	if (!bDragging)
	{
		return true;
	}
	bDragging = false;
	const bool bTouch = IsUserOnTouch(EventData);
	// Covers only the movement since the last drag step, since that step already advanced
	// LastDragWorldPoint.
	FVector2D Release = GetPointerMovement(EventData) / GetRealDeltaSeconds();
	const UWorld* World = GetWorld();
	const double Now = World ? World->GetRealTimeSeconds() : 0.0;
	// The release event itself rarely moves: the last real step tells the fling, unless the
	// pointer has been held still since.
	if (!Exceeds(Release.X, MotionFloor) && !Exceeds(Release.Y, MotionFloor) && LastDragMoveTime >= 0.0 && Now - LastDragMoveTime <= ReleaseStaleness)
	{
		// With the last movement at 10.00 s, a release at 10.05 s still flings, while one at 10.20
		// s keeps its near-zero velocity.
		Release = LastDragVelocity;
	}
	if (!CanScrollInSmallSize)
	{
		const FVector2D Extent = GetScrollableExtent();
		if (!Exceeds(Extent.X, RangeTolerance))
		{
			Release.X = 0.0;
		}
		if (!Exceeds(Extent.Y, RangeTolerance))
		{
			Release.Y = 0.0;
		}
	}
	if (bGestureHorizontal)
	{
		Velocity.X = Release.X;
		// Set even when the velocity is zero, because UpdateInertia also pulls overscrolled
		// content back. If there is nothing to do, it clears the flag on its first step.
		bMoving = true;
	}
	if (bGestureVertical)
	{
		Velocity.Y = Release.Y;
		bMoving = true;
	}
	// A moving touch release swaps inertia for a glide to the projected end point, clamped to the
	// range. At 400 units per second and a duration of 0.25 s the target lies 100 units ahead. A
	// still release keeps the inertia path, which handles the return from overscroll.
	if (bAnimateTouchScrolling && bTouch && (Exceeds(Release.X, MotionFloor) || Exceeds(Release.Y, MotionFloor)))
	{
		const FVector2D Target = ClampToRange(GetContentPosition() + Velocity * WheelScrollAnimationDuration);
		bMoving = false;
		Velocity = FVector2D(0, 0);
		GlideTo(Target, true, WheelScrollAnimationDuration);
	}
	OnDragStateChanged.Broadcast(EDragPhase::End, bTouch);
	return AllowEventBubbleUp;
}

// Wheel ------------------------------------------------------------------------------------------

bool UUIScrollView::OnPointerScroll_Implementation(UVessaPointerEventData* EventData)
{
	if (!EventData)
	{
		return AllowEventBubbleUp;
	}
	const FVector2D Axis = EventData->ScrollAxisValue;
	if (!EnsureContentParent() || !CanDragWidget(EventData->EnterWidget) || (Axis.X == 0.0 && Axis.Y == 0.0))
	{
		return AllowEventBubbleUp;
	}
	// Returning true passes the wheel on to an enclosing view.
	if (ConsumeMouseWheel == EVessaScrollBoxConsumeMouseWheel::Never || !bIsPointerScrollingEnabled)
	{
		return true;
	}
	// Has to precede the reads of start position and extent below, which the whole calculation
	// rests on.
	UpdateLayout();
	LockDragAxis(Axis);
	const FVector2D Start = GetStartPosition();
	const FVector2D Extent = GetScrollableExtent();
	const bool bGliding = IsGliding();
	// During a glide the next notch counts from the glide's target, so quick notches add up. If a
	// glide to 100 has reached 40, another notch of 100 aims at 200, not 140.
	const FVector2D From = bGliding ? GlideTarget : GetContentPosition();
	// Turns a position into an offset that grows from 0 at the start. The x axis is mirrored
	// because content moves left to scroll right: start (0, 0) and position (-30, 50) give the
	// offset (30, 50).
	const FVector2D Current(Start.X - From.X, From.Y - Start.Y);
	const double Multiplier = FMath::Max(WheelScrollMultiplier, 0.f);
	FVector2D Next = Current;
	// A progress step uses only the wheel's direction and a share of the extent: 0.1 of 500 at
	// multiplier 1 is 50 units per event. Otherwise the distance follows the wheel amount, so
	// sensitivity 20 and an axis value of -2 add 40.
	const bool bByProgress = WheelProgressStep > 1e-8f;
	if (bGestureHorizontal)
	{
		Next.X = bByProgress ? Current.X - Sign(Axis.X) * WheelProgressStep * Multiplier * Extent.X : Current.X - ScrollSensitivity * Multiplier * Axis.X;
	}
	if (bGestureVertical)
	{
		Next.Y = bByProgress ? Current.Y - Sign(Axis.Y) * WheelProgressStep * Multiplier * Extent.Y : Current.Y - ScrollSensitivity * Multiplier * Axis.Y;
	}
	// The wheel does not overscroll, even where dragging may.
	Next.X = FMath::Clamp(Next.X, 0.0, Extent.X);
	Next.Y = FMath::Clamp(Next.Y, 0.0, Extent.Y);
	const bool bChanged = Exceeds(Next.X - Current.X, RangeTolerance) || Exceeds(Next.Y - Current.Y, RangeTolerance);
	if (!bChanged)
	{
		// At its end the view lets the wheel reach an enclosing one, unless it always keeps it.
		return ConsumeMouseWheel == EVessaScrollBoxConsumeMouseWheel::Always ? AllowEventBubbleUp : true;
	}
	if (bAnimateWheelScrolling)
	{
		// An axis outside this gesture keeps From, so a glide already running on it still reaches
		// its end.
		FVector2D Target = From;
		if (bGestureHorizontal)
		{
			Target.X = Start.X - Next.X;
		}
		if (bGestureVertical)
		{
			Target.Y = Start.Y + Next.Y;
		}
		GlideTo(ClampToRange(Target), true, WheelScrollAnimationDuration);
	}
	else
	{
		SetScrollOffset(Next);
	}
	return AllowEventBubbleUp;
}

// Motion from outside ----------------------------------------------------------------------------

void UUIScrollView::SetScrollDelta(FVector2D Value)
{
	if (!EnsureContentParent())
	{
		return;
	}
	UpdateLayout();
	// The glide has to stop before the position is read and changed, or it would compete with the
	// new one.
	StopGlide();
	const double Seconds = GetRealDeltaSeconds();
	FVector2D Position = GetContentPosition();
	if (Horizontal)
	{
		// The damped step feeds both position and velocity, so motion carries on at the speed
		// actually shown. A step of 10 in 0.02 s leaves 500 units per second.
		const double Step = GetDragFactor(true, Position.X) * Value.X;
		// UpdateInertia zeroes the velocity of an axis whose gesture flag is off, so the flag has
		// to be set along with the velocity.
		bGestureHorizontal = true;
		bMoving = true;
		Position.X += Step;
		Velocity.X = Step / Seconds;
	}
	if (Vertical)
	{
		const double Step = GetDragFactor(false, Position.Y) * Value.Y;
		bGestureVertical = true;
		bMoving = true;
		Position.Y += Step;
		Velocity.Y = Step / Seconds;
	}
	if (RestrictRectArea && !bAllowOverscroll)
	{
		Position = ClampToRange(Position);
	}
	SetContentPosition(Position);
	UpdateProgress(true);
}

void UUIScrollView::SetVelocity(FVector2D Value)
{
	if (!EnsureContentParent())
	{
		return;
	}
	StopGlide();
	Velocity = Value;
	if (Exceeds(Value.X, MotionFloor) || Exceeds(Value.Y, MotionFloor))
	{
		bMoving = true;
		// Opens every enabled axis, replacing a single-axis lock left by an earlier gesture.
		bGestureHorizontal = Horizontal;
		bGestureVertical = Vertical;
	}
	else
	{
		// A value under the floor stops the motion at once. EndInertialScrolling is the call that
		// lets a return from overscroll run on.
		bMoving = false;
	}
}

// Drops the velocity but keeps ticking while the content is out of range, so it still springs
// back. At 120 with a maximum of 100, bMoving ends up true; at 80 it ends up false.
void UUIScrollView::EndInertialScrolling()
{
	Velocity = FVector2D(0, 0);
	const FVector2D Position = GetContentPosition();
	const FVector2D Clamped = ClampToRange(Position);
	bMoving = RestrictRectArea && (Exceeds(Clamped.X - Position.X, RangeTolerance) || Exceeds(Clamped.Y - Position.Y, RangeTolerance));
}

// Inertia ----------------------------------------------------------------------------------------

void UUIScrollView::Tick(float DeltaTime)
{
	Super::Tick(DeltaTime);
	if (bMoving)
	{
		const UWorld* World = GetWorld();
		const float Real = World ? World->GetDeltaRealTimeSeconds() : 0.f;
		// Real time comes first here too, with the tick's own delta as the fallback.
		UpdateInertia(Real > 0.f ? Real : DeltaTime);
	}
}

// Advances one axis in place: outside the range it brakes or springs back, inside it the velocity
// decays. bStill is only ever set to true here, so both axes can share it and either one keeps the
// motion alive.
void UUIScrollView::StepAxis(double& X, double Target, double Lo, double Hi, double& V, float DeltaTime, bool bHard, bool& bStill) const
{
	const double D = X - Target;
	if (RestrictRectArea && Exceeds(D, RangeTolerance))
	{
		if (!bHard && V != 0.0 && Sign(V) == Sign(D))
		{
			// Still heading outward: brake harder the further out it is.
			V -= FMath::Abs(D) * BrakeMultiplier * Sign(V) * DeltaTime;
			// With D = 20, V = 600 and a step of 0.01 s, the brake takes off 10 and X moves 5.9
			// further out. If the brake exceeds V, the sign flips and the next step takes the
			// elastic branch.
			X += V * DeltaTime;
			bStill = true;
		}
		else
		{
			// The return ignores any remaining velocity and shrinks the overshoot exponentially,
			// so its pace does not depend on frame rate. An overshoot of 20 is about 7.4 after 0.1
			// s.
			V = 0.0;
			const double Remaining = D * FMath::Exp(-ElasticRate * DeltaTime);
			if (FMath::Abs(static_cast<float>(Remaining)) >= RangeTolerance)
			{
				X = Target + Remaining;
				bStill = true;
			}
			else
			{
				// Lands exactly on the edge and leaves bStill alone, which lets the motion end.
				X = Target;
			}
		}
		return;
	}
	if (Exceeds(V, RangeTolerance))
	{
		// A DecelerateRate of 0.1 gives a decay of 5 per second, so 1000 drops to about 905 after
		// 0.02 s. The lower bound of 0 keeps a negative rate from speeding the content up.
		V *= FMath::Exp(-FMath::Max(DecelerateRate * DecelerationMultiplier, 0.f) * DeltaTime);
		X += V * DeltaTime;
		// Without overscroll the content stops dead at the edge. Otherwise it may cross, and the
		// next step brakes it in the branch above.
		if (bHard && (X < Lo || X > Hi))
		{
			X = FMath::Clamp(X, Lo, Hi);
			V = 0.0;
		}
		else
		{
			bStill = true;
		}
	}
	else
	{
		V = 0.0;
	}
}

void UUIScrollView::UpdateInertia(float DeltaTime)
{
	// Written as a negated test so that a NaN delta ends the motion as well.
	if (!IsValid(Content.Get()) || !(DeltaTime > 0.f))
	{
		bMoving = false;
		return;
	}
	const FVector2D Before = GetContentPosition();
	const FVector2D Target = ClampToRange(Before);
	const bool bHard = RestrictRectArea && !bAllowOverscroll;
	bool bStill = false;
	FVector2D After = Before;
	// An axis needs both its gesture flag and an active range to move; otherwise its velocity is
	// discarded.
	if (bGestureHorizontal && bHorizontalRangeActive)
	{
		StepAxis(After.X, Target.X, HorizontalMin, HorizontalMax, Velocity.X, DeltaTime, bHard, bStill);
	}
	else
	{
		Velocity.X = 0.0;
	}
	if (bGestureVertical && bVerticalRangeActive)
	{
		StepAxis(After.Y, Target.Y, VerticalMin, VerticalMax, Velocity.Y, DeltaTime, bHard, bStill);
	}
	else
	{
		Velocity.Y = 0.0;
	}
	// Tiny changes are not written, yet the velocity goes on decaying. At 0.05 units per second a
	// 0.016 s step is 0.0008, so the content rests while the motion runs out.
	if (Exceeds(After.X - Before.X, WriteThreshold) || Exceeds(After.Y - Before.Y, WriteThreshold))
	{
		SetContentPosition(After);
		UpdateProgress(true);
	}
	bMoving = bStill;
}

// Device pixels ----------------------------------------------------------------------------------

bool UUIScrollView::SnapToDevicePixels(const FVector2D& Requested, FVector2D& OutSnapped) const
{
	// Set first, so the caller has a usable position even when the result is false.
	OutSnapped = Requested;
	UVessaWidget* ContentWidget = Content.Get();
	UVessaWidget* Parent = IsValid(ContentWidget) ? ContentWidget->GetParent() : nullptr;
	UVessaCanvas* Canvas = IsValid(Parent) ? Parent->GetRenderCanvas() : nullptr;
	UVessaCanvas* RootCanvas = IsValid(Canvas) ? Canvas->GetRootCanvas() : nullptr;
	UVessaWidget* CanvasWidget = IsValid(RootCanvas) ? RootCanvas->GetWidget() : nullptr;
	if (!IsValid(CanvasWidget))
	{
		return false;
	}
	const EVessaRenderMode Mode = RootCanvas->GetActualRenderMode();
	const UWorld* World = CanvasWidget->GetWorld();
	const bool bRenderTarget = Mode == EVessaRenderMode::RenderTarget;
	const bool bScreen = Mode == EVessaRenderMode::ScreenSpaceOverlay && World && World->IsGameWorld();
	if (!bRenderTarget && !bScreen)
	{
		return false;
	}
	if (ContentWidget->HasRenderTransform() || ContentWidget->HasInheritedPerspective())
	{
		return false;
	}
	double Width = 0.0;
	double Height = 0.0;
	if (bRenderTarget)
	{
		// With no target present, the fit-to-canvas mode allows its size to be worked out from the
		// canvas and the resolution scale.
		if (const UTextureRenderTarget2D* Target = RootCanvas->GetActualRenderTarget())
		{
			Width = Target->SizeX;
			Height = Target->SizeY;
		}
		else if (RootCanvas->GetRenderTargetSizeMode() == EVessaCanvasRenderTargetSizeMode::RenderTargetFitToCanvas)
		{
			Width = CanvasWidget->GetWidth() * RootCanvas->GetRenderTargetResolutionScale();
			Height = CanvasWidget->GetHeight() * RootCanvas->GetRenderTargetResolutionScale();
		}
	}
	else
	{
		const FIntPoint Viewport = RootCanvas->GetViewportSize();
		Width = Viewport.X;
		Height = Viewport.Y;
	}
	if (!(Width > 0.0) || !(Height > 0.0))
	{
		return false;
	}
	const FVector2D Raw = CoordinateMode == EVessaScrollCoordinateMode::AnchoredPosition
		? ContentWidget->GetAnchoredPosition()
		: FVector2D(ContentWidget->GetRelativeLocation().Y, ContentWidget->GetRelativeLocation().Z);
	// Projects the requested place without moving the widget: the difference from the current
	// coordinates is added to the relative location, whichever coordinate mode is in use.
	const FVector2D Delta = Requested - Raw;
	const FVector Origin = ContentWidget->GetRelativeLocation() + FVector(0, Delta.X, Delta.Y);
	const FTransform ParentToWorld = Parent->GetWorldTransform();
	const FMatrix ViewProjection = RootCanvas->GetViewProjectionMatrix();
	auto Project = [&](const FVector& Local, FVector2D& OutPixel) {
		const FVector4 Clip = ViewProjection.TransformFVector4(FVector4(ParentToWorld.TransformPosition(Local), 1.0));
		// A point at or behind the view plane has no usable projection, and dividing by its W
		// would give a meaningless pixel.
		if (!(Clip.W > 1e-8))
		{
			return false;
		}
		// Clip x from -1 to 1 maps to 0 to Width, and y is counted from the top edge as 0 down to
		// -Height. At 1920 by 1080 the centre is (960, -540).
		OutPixel = FVector2D((Clip.X / Clip.W + 1.0) * 0.5 * Width, (Clip.Y / Clip.W - 1.0) * 0.5 * Height);
		return true;
	};
	FVector2D At;
	FVector2D StepX;
	FVector2D StepY;
	// Two further points, one unit along each local axis, reveal how many pixels a unit covers.
	if (!Project(Origin, At) || !Project(Origin + FVector(0, 1, 0), StepX) || !Project(Origin + FVector(0, 0, 1), StepY))
	{
		return false;
	}
	const double PixelsPerUnitX = StepX.X - At.X;
	const double PixelsPerUnitY = StepY.Y - At.Y;
	// A nearly flat mapping would turn a fraction of a pixel into a huge correction in the
	// divisions below.
	if (FMath::Abs(PixelsPerUnitX) <= 1e-4 || FMath::Abs(PixelsPerUnitY) <= 1e-4)
	{
		return false;
	}
	// A rotated mapping has no whole pixels to land on along the axes.
	if (FMath::Abs(StepX.Y - At.Y) > 0.001 || FMath::Abs(StepY.X - At.X) > 0.001)
	{
		return false;
	}
	if (Horizontal)
	{
		// Rounds to the nearest whole pixel and converts the difference back to units. At pixel
		// 100.3 with 2 pixels per unit, the correction is -0.3 / 2 = -0.15.
		OutSnapped.X += (FMath::FloorToDouble(At.X + 0.5) - At.X) / PixelsPerUnitX;
	}
	if (Vertical)
	{
		OutSnapped.Y += (FMath::FloorToDouble(At.Y + 0.5) - At.Y) / PixelsPerUnitY;
	}
	return true;
}
