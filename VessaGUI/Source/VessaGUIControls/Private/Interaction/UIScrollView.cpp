/*
 * Moves a content widget inside its parent, the viewport, and reports the result as a 0 to 1
 * progress on two axes. Sizes and edges give a start position and a scrollable extent, and
 * UpdateLayout turns these into the ranges that ClampToRange and UpdateProgress read. Scroll calls
 * make sure of the viewport, work out a target, then either write it at once or hand it to a
 * tween; both routes end in SetContentPosition and UpdateProgress. A helper component placed on
 * the viewport calls back when sizes change, so that the ranges are worked out again. Positions
 * are in the content's own coordinates, while offsets grow from zero at the start as the content
 * moves left or up.
 */
#include "Interaction/UIScrollView.h"

#include "Core/VessaGUIControlsModule.h"
#include "Core/VessaWidget.h"
#include "VessaTweenBPLibrary.h"
#include "VessaValueTweeners.h"

#include <limits>

namespace UIScrollViewLocal
{
// Below this a length or an extent counts as nothing to scroll.
constexpr double RangeTolerance = 0.01;
// Into-view moves of this size or less count as already in place, so no glide is started for them.
constexpr double MoveTolerance = 1e-4;
// How far the content may sit from the last snapped write and still be taken as unmoved by anyone
// else.
constexpr double SnapMemoryTolerance = 1e-4;
constexpr float IntoViewAnimationDuration = 0.25f;

// A widget can still be a valid object while it is being torn down, so the lifecycle state is
// checked as well.
bool IsLiveWidget(const UVessaWidget* Widget)
{
	return IsValid(Widget) && !Widget->IsUnreachable() && Widget->GetLifecycleState() != EVessaWidgetLifecycleState::Destroyed;
}
}

// The parameter type has to match the FVector2D progress that RaiseValueChanged fires.
UUIScrollView::UUIScrollView() : OnValueChanged(EVessaUIEventDelegateParameterType::Vector2)
{
}

// Readiness --------------------------------------------------------------------------------------

bool UUIScrollView::EnsureContentParent()
{
	UVessaWidget* ContentWidget = Content.Get();
	if (!GetWidget() || !IsValid(ContentWidget))
	{
		return false;
	}
	UVessaWidget* Parent = ContentWidget->GetParent();
	// The content can be reparented at any time. The helper then sits on the old viewport and the
	// ranges describe the old sizes, so both are dropped before the new parent is adopted.
	if (Parent != ContentParent.Get())
	{
		RemoveHelper();
		ContentParent = Parent;
		bLayoutValid = false;
	}
	UVessaWidget* Viewport = ContentParent.Get();
	if (!IsValid(Viewport))
	{
		return false;
	}
	if (!RangeHelper.IsValid())
	{
		UUIScrollViewHelper* Helper = Cast<UUIScrollViewHelper>(Viewport->AddComponent(UUIScrollViewHelper::StaticClass()));
		RangeHelper = Helper;
		if (Helper)
		{
			// The helper finds its way back through this link; with none set it destroys itself on
			// its next relayout.
			Helper->TargetComp = this;
		}
	}
	// True means that content and viewport are usable. It does not promise a helper, since the
	// cast above may have given null.
	return true;
}

void UUIScrollView::RemoveHelper()
{
	if (UUIScrollViewHelper* Helper = RangeHelper.Get())
	{
		// The link is cut before the component is destroyed, so a late callback from the helper
		// cannot start a relayout here.
		Helper->TargetComp = nullptr;
		Helper->DestroyComponent();
	}
	RangeHelper = nullptr;
}

// Sizes and positions ----------------------------------------------------------------------------

FVector2D UUIScrollView::GetContentSize() const
{
	const UVessaWidget* ContentWidget = Content.Get();
	return IsValid(ContentWidget) ? FVector2D(ContentWidget->GetWidth(), ContentWidget->GetHeight()) : FVector2D(0, 0);
}

FVector2D UUIScrollView::GetViewportSize() const
{
	// The viewport is the content's parent now, not the one remembered at the last layout.
	const UVessaWidget* ContentWidget = Content.Get();
	const UVessaWidget* Viewport = IsValid(ContentWidget) ? ContentWidget->GetParent() : nullptr;
	return IsValid(Viewport) ? FVector2D(Viewport->GetWidth(), Viewport->GetHeight()) : FVector2D(0, 0);
}

// How far the content can travel on each axis, never negative. Each pad adds one whole viewport:
// content 300 wide in a viewport of 100 gives 200, or 400 with both pads on. The Horizontal and
// Vertical switches are not consulted, so callers must do that.
FVector2D UUIScrollView::GetScrollableExtent() const
{
	const FVector2D ContentSize = GetContentSize();
	const FVector2D ViewportSize = GetViewportSize();
	FVector2D Extent(FMath::Max(ContentSize.X - ViewportSize.X, 0.0), FMath::Max(ContentSize.Y - ViewportSize.Y, 0.0));
	if (bBackPadScrolling)
	{
		Extent += ViewportSize;
	}
	if (bFrontPadScrolling)
	{
		Extent += ViewportSize;
	}
	return Extent;
}

// Finds the position at which the content's left and top edges meet the viewport's. The gap
// between the edges is measured from where the content is now and added to its current position,
// so the answer stays the same while the content scrolls. With the viewport's left at -50 and the
// content's left at -80, Dx is 30 and the start lies 30 to the right.
FVector2D UUIScrollView::GetStartPosition() const
{
	const UVessaWidget* ContentWidget = Content.Get();
	const UVessaWidget* Viewport = ContentParent.Get();
	if (!IsValid(ContentWidget))
	{
		return FVector2D(0, 0);
	}
	// The start follows where the content actually sits, so a snapped write does not shift it.
	const FVector Location = ContentWidget->GetRelativeLocation();
	// The widget plane is Y and Z of the relative location, so Location.Y is the horizontal
	// coordinate and Location.Z the vertical one.
	const FVector2D Raw = CoordinateMode == EVessaScrollCoordinateMode::AnchoredPosition ? ContentWidget->GetAnchoredPosition() : FVector2D(Location.Y, Location.Z);
	if (!IsValid(Viewport))
	{
		return Raw;
	}
	double Dx = Viewport->GetLocalSpaceLeft() - (ContentWidget->GetLocalSpaceLeft() + Location.Y);
	double Dy = Viewport->GetLocalSpaceTop() - (ContentWidget->GetLocalSpaceTop() + Location.Z);
	const double ViewportWidth = Viewport->GetWidth();
	const double ViewportHeight = Viewport->GetHeight();
	if (FlipDirectionInSmallSize)
	{
		// Content smaller than the viewport is lined up with the right and bottom edges instead.
		// Up is positive, which is why Dy shrinks where Dx grows.
		if (ViewportWidth > ContentWidget->GetWidth())
		{
			Dx += ViewportWidth - ContentWidget->GetWidth();
		}
		if (ViewportHeight > ContentWidget->GetHeight())
		{
			Dy -= ViewportHeight - ContentWidget->GetHeight();
		}
	}
	if (bBackPadScrolling)
	{
		// The start moves one viewport right and down, leaving an empty viewport ahead of the
		// content. GetScrollableExtent adds the same length, so the far end of the range stays
		// put.
		Dx += ViewportWidth;
		Dy -= ViewportHeight;
	}
	return Raw + FVector2D(Dx, Dy);
}

FVector2D UUIScrollView::GetContentPosition() const
{
	const UVessaWidget* ContentWidget = Content.Get();
	if (!IsValid(ContentWidget))
	{
		return FVector2D(0, 0);
	}
	FVector2D Raw;
	if (CoordinateMode == EVessaScrollCoordinateMode::AnchoredPosition)
	{
		Raw = ContentWidget->GetAnchoredPosition();
	}
	else
	{
		const FVector Location = ContentWidget->GetRelativeLocation();
		Raw = FVector2D(Location.Y, Location.Z);
	}
	// Callers see the position they asked for, not the pixel it was rounded to, as long as nothing
	// else has moved the content since.
	if (bSnapped && CVarVessaGUIScrollSnapToDevicePixels.GetValueOnGameThread() != 0
		&& FMath::Abs(Raw.X - SnapSnappedPosition.X) <= UIScrollViewLocal::SnapMemoryTolerance
		&& FMath::Abs(Raw.Y - SnapSnappedPosition.Y) <= UIScrollViewLocal::SnapMemoryTolerance)
	{
		return SnapRequestedPosition;
	}
	return Raw;
}

void UUIScrollView::SetContentPosition(const FVector2D& Position)
{
	UVessaWidget* ContentWidget = Content.Get();
	if (!IsValid(ContentWidget))
	{
		return;
	}
	// The snap memory is cleared first. Otherwise an unsnapped write landing near an old snapped
	// position would read back as the old request.
	bSnapped = false;
	FVector2D Written = Position;
	FVector2D Snapped;
	if (CVarVessaGUIScrollSnapToDevicePixels.GetValueOnGameThread() != 0 && SnapToDevicePixels(Position, Snapped))
	{
		SnapRequestedPosition = Position;
		SnapSnappedPosition = Snapped;
		bSnapped = true;
		Written = Snapped;
	}
	if (CoordinateMode == EVessaScrollCoordinateMode::AnchoredPosition)
	{
		ContentWidget->SetAnchoredPosition(Written);
	}
	else
	{
		// Location.X is depth, outside the scrolling plane, and is written back as it was.
		const FVector Location = ContentWidget->GetRelativeLocation();
		ContentWidget->SetRelativeLocation(FVector(Location.X, Written.X, Written.Y));
	}
}

FVector2D UUIScrollView::GetScrollOffset() const
{
	const FVector2D Start = GetStartPosition();
	const FVector2D Position = GetContentPosition();
	// The signs differ because scrolling forward moves content left, towards lower X, but up,
	// towards higher Y. From a start of (0, 0), a position of (-50, 50) is an offset of (50, 50).
	return FVector2D(Start.X - Position.X, Position.Y - Start.Y);
}

// Uses the ranges stored by the last UpdateLayout, so callers that need current limits must run
// that first. An axis without an active range passes through unchanged.
FVector2D UUIScrollView::ClampToRange(const FVector2D& Position) const
{
	FVector2D Out = Position;
	if (bHorizontalRangeActive)
	{
		Out.X = FMath::Clamp(Out.X, HorizontalMin, HorizontalMax);
	}
	if (bVerticalRangeActive)
	{
		Out.Y = FMath::Clamp(Out.Y, VerticalMin, VerticalMax);
	}
	return Out;
}

// Ranges, layout and progress --------------------------------------------------------------------

void UUIScrollView::UpdateHorizontalRange()
{
	// The start is the upper limit here, as content travels left. With a start of 0 and an extent
	// of 200 the range is -200 to 0.
	const double Start = GetStartPosition().X;
	HorizontalMin = Start - GetScrollableExtent().X;
	HorizontalMax = Start;
}

void UUIScrollView::UpdateVerticalRange()
{
	const double Start = GetStartPosition().Y;
	// Content travels up, so the start is the lower limit: a start of 0 and an extent of 200 give
	// 0 to 200.
	VerticalMin = Start;
	VerticalMax = Start + GetScrollableExtent().Y;
}

void UUIScrollView::UpdateLayout()
{
	if (bLayoutValid || !EnsureContentParent())
	{
		return;
	}
	// Set only once a viewport has been found. When there is none the flag stays false and a later
	// call tries again.
	bLayoutValid = true;
	// ClampToRange and UpdateProgress go by these copies, so a changed axis switch reaches them
	// only through a new layout.
	bHorizontalRangeActive = Horizontal;
	bVerticalRangeActive = Vertical;
	if (Horizontal)
	{
		UpdateHorizontalRange();
	}
	if (Vertical)
	{
		UpdateVerticalRange();
	}
	if (KeepProgress)
	{
		// The stored progress wins over the current position: at 0.5, an extent growing from 200
		// to 400 moves the content from offset 100 to offset 200. Listeners are not told, as the
		// progress itself has not changed.
		ApplyProgress();
		return;
	}
	if (RestrictRectArea)
	{
		const FVector2D Position = GetContentPosition();
		const FVector2D Clamped = ClampToRange(Position);
		if (FMath::Abs(Position.X - Clamped.X) > UIScrollViewLocal::RangeTolerance || FMath::Abs(Position.Y - Clamped.Y) > UIScrollViewLocal::RangeTolerance)
		{
			// Content left outside the new range is not pulled back here; it is only marked as
			// moving.
			bMoving = true;
		}
	}
	// The position stays and the progress is derived from it, without notifying listeners about a
	// mere layout change.
	UpdateProgress(false);
}

void UUIScrollView::RectRangeChanged()
{
	InvalidateAndUpdateLayout();
}

void UUIScrollView::RaiseValueChanged()
{
	OnValueChangedNative.Broadcast(Progress);
	OnValueChangedBP.Broadcast(Progress);
	OnValueChanged.FireEvent(Progress);
}

void UUIScrollView::UpdateProgress(bool bNotify)
{
	const FVector2D Offset = GetScrollOffset();
	const FVector2D Extent = GetScrollableExtent();
	if (bHorizontalRangeActive)
	{
		// Offset 50 in an extent of 200 gives 0.25. Overscroll is clamped to 0 or 1, and an extent
		// too small to scroll gives 0 rather than a division by almost zero. An axis with no
		// active range keeps its last value.
		Progress.X = Extent.X > UIScrollViewLocal::RangeTolerance ? FMath::Clamp(Offset.X / Extent.X, 0.0, 1.0) : 0.0;
	}
	if (bVerticalRangeActive)
	{
		Progress.Y = Extent.Y > UIScrollViewLocal::RangeTolerance ? FMath::Clamp(Offset.Y / Extent.Y, 0.0, 1.0) : 0.0;
	}
	if (bNotify)
	{
		RaiseValueChanged();
	}
}

// The reverse of UpdateProgress: places the content from the stored progress. With a start of 0
// and an extent of 200, progress 0.25 puts X at -50 and Y at 50. It raises no event, so callers
// that want one follow it with UpdateProgress(true).
void UUIScrollView::ApplyProgress()
{
	if (!EnsureContentParent())
	{
		return;
	}
	const FVector2D Start = GetStartPosition();
	const FVector2D Extent = GetScrollableExtent();
	FVector2D Position = GetContentPosition();
	if (Horizontal)
	{
		Progress.X = FMath::Clamp(Progress.X, 0.0, 1.0);
		Position.X = Start.X - Progress.X * Extent.X;
	}
	if (Vertical)
	{
		Progress.Y = FMath::Clamp(Progress.Y, 0.0, 1.0);
		Position.Y = Start.Y + Progress.Y * Extent.Y;
	}
	SetContentPosition(Position);
	bMoving = false;
}

// Queries ----------------------------------------------------------------------------------------

FVector2D UUIScrollView::GetOverscrollOffset() const
{
	if (!bAllowOverscroll)
	{
		return FVector2D(0, 0);
	}
	const FVector2D Offset = GetScrollOffset();
	const FVector2D Extent = GetScrollableExtent();
	// Negative before the start, positive past the end, zero within the range. With an extent of
	// 200, offset -10 gives -10 and offset 230 gives 30.
	auto Over = [](double O, double E) { return O < 0.0 ? O : (O > E ? O - E : 0.0); };
	return FVector2D(Over(Offset.X, Extent.X), Over(Offset.Y, Extent.Y));
}

FVector2D UUIScrollView::GetOverscrollPercentage() const
{
	if (!bAllowOverscroll)
	{
		return FVector2D(0, 0);
	}
	const FVector2D Over = GetOverscrollOffset();
	const FVector2D ViewportSize = GetViewportSize();
	// Percent of the viewport, not of the content: 30 past the end of a viewport of 100 is 30. A
	// viewport with no size gives 0.
	return FVector2D(ViewportSize.X > 1e-8 ? Over.X * 100.0 / ViewportSize.X : 0.0, ViewportSize.Y > 1e-8 ? Over.Y * 100.0 / ViewportSize.Y : 0.0);
}

bool UUIScrollView::CanScrollOnAxis(bool bInHorizontalAxis) const
{
	const FVector2D Extent = GetScrollableExtent();
	return bInHorizontalAxis ? Horizontal && Extent.X > UIScrollViewLocal::RangeTolerance : Vertical && Extent.Y > UIScrollViewLocal::RangeTolerance;
}

bool UUIScrollView::IsScrolling() const
{
	// Counts pending movement, leftover velocity and a running glide, so it can be true while no
	// drag is going on.
	return bMoving || FMath::Abs(Velocity.X) > 0.0001 || FMath::Abs(Velocity.Y) > 0.0001 || IsGliding();
}

bool UUIScrollView::CanDragWidget(UVessaWidget* Widget) const
{
	const UVessaWidget* Owner = GetWidget();
	// The scroll view's own widget counts as well as anything below it, whether or not that lies
	// inside the content.
	return UIScrollViewLocal::IsLiveWidget(Widget) && Owner && (Widget == Owner || Widget->IsChildOf(Owner));
}

// Setters ----------------------------------------------------------------------------------------

void UUIScrollView::SetContent(UVessaWidget* Value)
{
	if (Content.Get() == Value)
	{
		return;
	}
	// The helper must go while it still belongs to the old content's viewport. Clearing
	// ContentParent then makes the next layout look up the parent afresh.
	RemoveHelper();
	Content = Value;
	ContentParent = nullptr;
	InvalidateAndUpdateLayout();
}

// Setters for fields that feed the ranges or the placement. An equal value returns without a
// relayout, so repeated calls cost nothing.
#define UISCROLLVIEW_RELAYOUT_SETTER(Function, Field)                                                                                                \
	void UUIScrollView::Function(decltype(Field) Value)                                                                                              \
	{                                                                                                                                                \
		if (Field != Value)                                                                                                                          \
		{                                                                                                                                            \
			Field = Value;                                                                                                                           \
			InvalidateAndUpdateLayout();                                                                                                             \
		}                                                                                                                                            \
	}

UISCROLLVIEW_RELAYOUT_SETTER(SetHorizontal, Horizontal)
UISCROLLVIEW_RELAYOUT_SETTER(SetVertical, Vertical)
UISCROLLVIEW_RELAYOUT_SETTER(SetCoordinateMode, CoordinateMode)
UISCROLLVIEW_RELAYOUT_SETTER(SetBackPadScrolling, bBackPadScrolling)
UISCROLLVIEW_RELAYOUT_SETTER(SetFrontPadScrolling, bFrontPadScrolling)
UISCROLLVIEW_RELAYOUT_SETTER(SetCanScrollInSmallSize, CanScrollInSmallSize)
UISCROLLVIEW_RELAYOUT_SETTER(SetKeepProgress, KeepProgress)

#undef UISCROLLVIEW_RELAYOUT_SETTER

void UUIScrollView::SetAllowOverscroll(bool Value)
{
	if (bAllowOverscroll != Value)
	{
		bAllowOverscroll = Value;
		// The content may sit past its range: the next ticks bring it back.
		if (!Value && RestrictRectArea)
		{
			bMoving = true;
		}
	}
}

void UUIScrollView::SetRestrictRectArea(bool Value)
{
	if (RestrictRectArea != Value)
	{
		RestrictRectArea = Value;
		if (Value)
		{
			// Turning the restriction on does not move the content by itself; it only marks it as
			// moving. Turning it off leaves any movement under way alone.
			bMoving = true;
		}
	}
}

// Scrolling --------------------------------------------------------------------------------------

void UUIScrollView::SetScrollOffset(FVector2D InOffset)
{
	if (!EnsureContentParent())
	{
		return;
	}
	// Brings stale ranges up to date before the target is worked out, as a layout may itself move
	// the content when KeepProgress is on.
	UpdateLayout();
	const FVector2D Start = GetStartPosition();
	const FVector2D Extent = GetScrollableExtent();
	FVector2D Target = GetContentPosition();
	if (Horizontal)
	{
		// Clamped to the extent even when overscroll is allowed, so this call cannot place content
		// past its ends. An axis that is switched off keeps its position.
		Target.X = Start.X - FMath::Clamp(InOffset.X, 0.0, Extent.X);
	}
	if (Vertical)
	{
		Target.Y = Start.Y + FMath::Clamp(InOffset.Y, 0.0, Extent.Y);
	}
	// A glide left running would overwrite the new position on its next step, and leftover
	// velocity would count as scrolling.
	StopGlide();
	bMoving = false;
	Velocity = FVector2D(0, 0);
	SetContentPosition(Target);
	UpdateProgress(true);
}

void UUIScrollView::ScrollBy(const FVector2D& Delta)
{
	// Relative to the current offset and clamped by SetScrollOffset: adding 50 at offset 180 of
	// 200 stops at 200.
	SetScrollOffset(GetScrollOffset() + Delta);
}

void UUIScrollView::ScrollToStart()
{
	SetScrollOffset(FVector2D(0, 0));
}

void UUIScrollView::ScrollToEnd()
{
	SetScrollOffset(GetScrollableExtent());
}

void UUIScrollView::ScrollToEdge(bool bToStart)
{
	if (bToStart)
	{
		ScrollToStart();
	}
	else
	{
		ScrollToEnd();
	}
}

void UUIScrollView::SetScrollProgress(FVector2D Value)
{
	if (!EnsureContentParent())
	{
		return;
	}
	// Has to come before Progress is assigned, because a layout without KeepProgress recalculates
	// Progress from the position and would discard the requested value.
	UpdateLayout();
	StopGlide();
	Progress = FVector2D(FMath::Clamp(Value.X, 0.0, 1.0), FMath::Clamp(Value.Y, 0.0, 1.0));
	bMoving = false;
	Velocity = FVector2D(0, 0);
	ApplyProgress();
	UpdateProgress(true);
}

// Takes a raw content position in the current coordinate mode, not an offset. Unlike
// SetScrollOffset it writes the value unclamped; if the restriction is on and the value lies
// outside the range, the content is marked as moving on the enabled axes.
void UUIScrollView::SetScrollValue(FVector2D Value)
{
	if (!EnsureContentParent())
	{
		return;
	}
	UpdateLayout();
	StopGlide();
	FVector2D Position = GetContentPosition();
	if (Horizontal)
	{
		Position.X = Value.X;
		Velocity.X = 0.0;
	}
	if (Vertical)
	{
		Position.Y = Value.Y;
		Velocity.Y = 0.0;
	}
	// The clamped value serves only as a test of whether the position is out of range; the
	// position written below is the one asked for.
	const FVector2D Clamped = ClampToRange(Position);
	if (RestrictRectArea
		&& (FMath::Abs(Clamped.X - Position.X) > UIScrollViewLocal::RangeTolerance || FMath::Abs(Clamped.Y - Position.Y) > UIScrollViewLocal::RangeTolerance))
	{
		bMoving = true;
		bGestureHorizontal = Horizontal;
		bGestureVertical = Vertical;
	}
	else
	{
		bMoving = false;
	}
	SetContentPosition(Position);
	UpdateProgress(true);
}

bool UUIScrollView::IsGliding() const
{
	const UVessaTweener* Tween = GlideTween.Get();
	// A tween object can outlive its run, so a valid pointer alone does not mean that a glide is
	// still going.
	return IsValid(Tween) && !Tween->killed && !Tween->removedFromManager;
}

void UUIScrollView::StopGlide()
{
	if (UVessaTweener* Tween = GlideTween.Get())
	{
		if (IsValid(Tween))
		{
			Tween->Kill(false);
		}
	}
	GlideTween = nullptr;
}

// Common end of the animated and the immediate scroll calls. The target is used as given, so
// callers clamp it beforehand. If no animation is wanted, or no tween could be made, the content
// jumps to the target and listeners hear once.
void UUIScrollView::GlideTo(const FVector2D& Target, bool bAnimate, float Duration)
{
	StopGlide();
	bMoving = false;
	Velocity = FVector2D(0, 0);
	if (bAnimate)
	{
		TWeakObjectPtr<UUIScrollView> WeakThis(this);
		UVessaTweenerVector2D* Tween = UVessaTweenBPLibrary::Vector2To(
			this, FVessaTweenVector2GetterFunction::CreateWeakLambda(this, [WeakThis]() {
				const UUIScrollView* Self = WeakThis.Get();
				return Self ? Self->GetContentPosition() : FVector2D(0, 0);
			}),
			FVessaTweenVector2SetterFunction::CreateWeakLambda(this, [WeakThis](const FVector2D& Value) {
				UUIScrollView* Self = WeakThis.Get();
				if (!IsValid(Self))
				{
					return;
				}
				// On the last step the glide is forgotten before listeners are called. They then
				// see IsGliding as false, and a new glide started from a handler is not wiped out
				// afterwards.
				if (const UVessaTweener* Running = Self->GlideTween.Get(); Running && Running->elapsedTime >= Running->duration)
				{
					Self->GlideTween = nullptr;
				}
				Self->SetContentPosition(Value);
				// Listeners are told on each step of the glide, not just at its end.
				Self->UpdateProgress(true);
			}),
			Target, Duration);
		if (Tween)
		{
			UVessaWidget::SetWidgetTweenerAffectByGamePauseAndTimeDilation(GetWidget(), Tween);
			GlideTween = Tween;
			GlideTarget = Target;
			return;
		}
	}
	SetContentPosition(Target);
	UpdateProgress(true);
}

void UUIScrollView::GlideToScrollOffset(FVector2D InOffset, float InDuration)
{
	// A zero, negative, infinite or NaN duration cannot be animated, so it falls through to the
	// immediate SetScrollOffset.
	if (InDuration > 0.f && FMath::IsFinite(InDuration))
	{
		if (!EnsureContentParent())
		{
			return;
		}
		UpdateLayout();
		const FVector2D Start = GetStartPosition();
		const FVector2D Extent = GetScrollableExtent();
		const FVector2D Position = GetContentPosition();
		FVector2D Target = Position;
		if (Horizontal)
		{
			Target.X = Start.X - FMath::Clamp(InOffset.X, 0.0, Extent.X);
		}
		if (Vertical)
		{
			Target.Y = Start.Y + FMath::Clamp(InOffset.Y, 0.0, Extent.Y);
		}
		// When the target is already reached no tween is made. The fall-through still stops any
		// running glide and notifies listeners.
		if (FMath::Abs(Target.X - Position.X) > UIScrollViewLocal::RangeTolerance || FMath::Abs(Target.Y - Position.Y) > UIScrollViewLocal::RangeTolerance)
		{
			GlideTo(Target, true, InDuration);
			return;
		}
	}
	SetScrollOffset(InOffset);
}

// Centres the child in the viewport as far as the range allows, so a child near either end of the
// content stays off centre.
void UUIScrollView::ScrollTo(UVessaWidget* InChild, bool InEaseAnimation, float InAnimationDuration)
{
	if (!UIScrollViewLocal::IsLiveWidget(InChild) || !EnsureContentParent())
	{
		return;
	}
	UpdateLayout();
	UVessaWidget* Viewport = ContentParent.Get();
	UVessaWidget* ContentWidget = Content.Get();
	if (!IsValid(Viewport) || !IsValid(ContentWidget))
	{
		return;
	}
	const FVector2D ChildCentre = InChild->GetLocalSpaceCenter();
	const FVector World = InChild->GetWorldTransform().TransformPosition(FVector(0, ChildCentre.X, ChildCentre.Y));
	const FVector InContent = ContentWidget->GetWorldTransform().InverseTransformPosition(World);
	const FVector Location = ContentWidget->GetRelativeLocation();
	// Adding the content's location turns a point in content space into one in viewport space.
	// This step takes in the content's offset but not its rotation or scale.
	const FVector2D InViewport(InContent.Y + Location.Y, InContent.Z + Location.Z);
	const FVector2D Position = GetContentPosition();
	// The content moves by the gap between the two centres: a child centre at (30, -80) with the
	// viewport centre at (0, 0) shifts it by (-30, 80).
	FVector2D Target = Position + (Viewport->GetLocalSpaceCenter() - InViewport);
	// An axis that does not scroll stays where it is: centring must not slide a vertical list
	// sideways.
	if (!Horizontal)
	{
		Target.X = Position.X;
	}
	if (!Vertical)
	{
		Target.Y = Position.Y;
	}
	GlideTo(ClampToRange(Target), InEaseAnimation, InAnimationDuration);
}

// Works out where the content must go to show the child and returns false if nothing would move.
// In that case OutPosition holds the current position. Clamping uses the ranges of the last
// layout.
bool UUIScrollView::ComputeIntoViewPosition(UVessaWidget* InChild, EVessaUIScrollDestination InDestination, float InPadding, FVector2D& OutPosition) const
{
	// A question only: the helper and the layout flag are the scrolling call's to renew.
	OutPosition = GetContentPosition();
	const UVessaWidget* ContentWidget = Content.Get();
	UVessaWidget* Viewport = GetWidget() && IsValid(ContentWidget) ? ContentWidget->GetParent() : nullptr;
	if (!UIScrollViewLocal::IsLiveWidget(InChild))
	{
		return false;
	}
	if (!IsValid(Viewport) || InChild == Viewport || !InChild->IsChildOf(Viewport))
	{
		return false;
	}
	const FTransform ChildToWorld = InChild->GetWorldTransform();
	const FTransform ViewportToWorld = Viewport->GetWorldTransform();
	const FVector Scale = ViewportToWorld.GetScale3D();
	const bool bDegenerate = FMath::Abs(Scale.X) < 1e-8 || FMath::Abs(Scale.Y) < 1e-8 || FMath::Abs(Scale.Z) < 1e-8;
	double MinX = std::numeric_limits<double>::max();
	double MinY = std::numeric_limits<double>::max();
	// lowest() is the most negative double, whereas min() is the smallest positive one and would
	// spoil the maximum for a child at negative coordinates.
	double MaxX = std::numeric_limits<double>::lowest();
	double MaxY = std::numeric_limits<double>::lowest();
	const double Left = InChild->GetLocalSpaceLeft();
	const double Right = InChild->GetLocalSpaceRight();
	const double Bottom = InChild->GetLocalSpaceBottom();
	const double Top = InChild->GetLocalSpaceTop();
	// All four corners are needed because a rotated child can have any of them as its outermost
	// point; the result is its upright bounding box.
	for (const FVector2D Corner : {FVector2D(Left, Bottom), FVector2D(Left, Top), FVector2D(Right, Top), FVector2D(Right, Bottom)})
	{
		const FVector World = ChildToWorld.TransformPosition(FVector(0, Corner.X, Corner.Y));
		// A viewport scale close to zero has no usable inverse, so the corners then stay in world
		// coordinates.
		const FVector Local = bDegenerate ? World : ViewportToWorld.InverseTransformPosition(World);
		MinX = FMath::Min(MinX, Local.Y);
		MaxX = FMath::Max(MaxX, Local.Y);
		MinY = FMath::Min(MinY, Local.Z);
		MaxY = FMath::Max(MaxY, Local.Z);
	}
	// Negative padding asks for the configured NavigationScrollPadding, and the outer Max keeps a
	// negative setting from widening the viewport.
	const double Pad = FMath::Max(InPadding < 0.f ? NavigationScrollPadding : InPadding, 0.f);
	const EVessaUIScrollDestination Destination = InDestination == EVessaUIScrollDestination::Configured ? NavigationDestination : InDestination;
	const double L = Viewport->GetLocalSpaceLeft() + Pad;
	const double R = Viewport->GetLocalSpaceRight() - Pad;
	const double B = Viewport->GetLocalSpaceBottom() + Pad;
	const double T = Viewport->GetLocalSpaceTop() - Pad;
	double MoveX = 0.0;
	double MoveY = 0.0;
	if (Horizontal)
	{
		switch (Destination)
		{
		case EVessaUIScrollDestination::TopOrLeft: MoveX = L - MinX; break;
		case EVessaUIScrollDestination::BottomOrRight: MoveX = R - MaxX; break;
		case EVessaUIScrollDestination::Center: MoveX = (L + R - (MinX + MaxX)) * 0.5; break;
		default:
			// Moves as little as needed. With L = -50 and R = 50, a child from 60 to 80 fits and
			// is pulled left by 30 to touch the right edge. A child from 40 to 200 is too wide, so
			// its left edge is shown, a move of -90.
			if (MinX >= L && MaxX <= R)
			{
				MoveX = 0.0;
			}
			else if (MinX >= L && MaxX > R && MaxX - MinX <= R - L)
			{
				MoveX = R - MaxX;
			}
			else
			{
				MoveX = L - MinX;
			}
			break;
		}
	}
	if (Vertical)
	{
		switch (Destination)
		{
		case EVessaUIScrollDestination::TopOrLeft: MoveY = T - MaxY; break;
		case EVessaUIScrollDestination::BottomOrRight: MoveY = B - MinY; break;
		case EVessaUIScrollDestination::Center: MoveY = (B + T - (MinY + MaxY)) * 0.5; break;
		default:
			// The same idea with up as positive. With B = -50 and T = 50, a child from 60 to 80
			// moves down by 30, and one from -80 to -60 moves up by 30.
			if (MinY >= B && MaxY <= T)
			{
				MoveY = 0.0;
			}
			else if (MinY >= B && MaxY > T && MaxY - MinY <= T - B)
			{
				MoveY = T - MaxY;
			}
			else
			{
				MoveY = B - MinY;
			}
			break;
		}
	}
	const FVector2D Current = OutPosition;
	// An unmoved axis still comes back into its range; an axis without a range stays put.
	const FVector2D Target = ClampToRange(Current + FVector2D(MoveX, MoveY));
	if (FMath::Abs(Target.X - Current.X) <= UIScrollViewLocal::MoveTolerance && FMath::Abs(Target.Y - Current.Y) <= UIScrollViewLocal::MoveTolerance)
	{
		return false;
	}
	OutPosition = Target;
	return true;
}

bool UUIScrollView::CanScrollWidgetIntoView(UVessaWidget* Widget) const
{
	FVector2D Target;
	// Asks with the same destination and padding as the focus call, so the answer matches what
	// that call would do with the present layout.
	return ComputeIntoViewPosition(Widget, EVessaUIScrollDestination::Configured, -1.f, Target);
}

bool UUIScrollView::ScrollWidgetIntoView(UVessaWidget* InChild, bool InEaseAnimation, float InAnimationDuration, EVessaUIScrollDestination InDestination, float InPadding)
{
	if (!EnsureContentParent())
	{
		return false;
	}
	FVector2D Target;
	if (!ComputeIntoViewPosition(InChild, InDestination, InPadding, Target))
	{
		return false;
	}
	// The target was already clamped by ComputeIntoViewPosition, as GlideTo requires.
	GlideTo(Target, InEaseAnimation, InAnimationDuration);
	return true;
}

bool UUIScrollView::ScrollWidgetIntoViewOnFocus(UVessaWidget* Widget, bool bAnimated)
{
	return ScrollWidgetIntoView(Widget, bAnimated, UIScrollViewLocal::IntoViewAnimationDuration, EVessaUIScrollDestination::Configured, -1.f);
}

bool UUIScrollView::ScrollIntoView(UVessaWidget* Widget, bool bAnimate)
{
	return ScrollWidgetIntoView(Widget, bAnimate, UIScrollViewLocal::IntoViewAnimationDuration, EVessaUIScrollDestination::Configured, -1.f);
}

// Lifecycle --------------------------------------------------------------------------------------

void UUIScrollView::Awake()
{
	Super::Awake();
	if (UVessaWidget* Owner = GetWidget())
	{
		// Content is larger than its viewport whenever there is something to scroll, so drawing is
		// limited to this widget's bounds. OnDestroy takes the override back.
		Owner->SetClippingOverride(EVessaWidgetClipping::ClipToBounds);
	}
	bGestureHorizontal = false;
	bGestureVertical = false;
	bDragging = false;
	// Forces the layout below to run in full whatever the flag held before.
	bLayoutValid = false;
	UpdateLayout();
	SetCanExecuteTick(true);
}

void UUIScrollView::OnEnable()
{
	Super::OnEnable();
	InvalidateAndUpdateLayout();
}

void UUIScrollView::OnTransformChanged()
{
	Super::OnTransformChanged();
	InvalidateAndUpdateLayout();
}

void UUIScrollView::OnDimensionsChanged(bool PivotChanged, bool WidthChanged, bool HeightChanged)
{
	Super::OnDimensionsChanged(PivotChanged, WidthChanged, HeightChanged);
	InvalidateAndUpdateLayout();
}

void UUIScrollView::OnUnregister()
{
	// The helper lives on the viewport widget, not on this component's own, so it has to be
	// removed explicitly.
	RemoveHelper();
	Super::OnUnregister();
}

void UUIScrollView::OnDestroy()
{
	if (UVessaWidget* Owner = GetWidget())
	{
		Owner->ClearClippingOverride();
	}
	// Harmless after OnUnregister has done the same, since RemoveHelper does nothing once the link
	// is empty.
	RemoveHelper();
	Super::OnDestroy();
}

// Helper -----------------------------------------------------------------------------------------

void UUIScrollViewHelper::Relayout()
{
	UUIScrollView* Target = TargetComp.Get();
	if (!IsValid(Target))
	{
		// The scroll view is gone, so the helper has nothing left to serve and removes itself from
		// the viewport.
		TargetComp = nullptr;
		DestroyComponent();
		return;
	}
	Target->RectRangeChanged();
}

void UUIScrollViewHelper::OnDimensionsChanged(bool PivotChanged, bool WidthChanged, bool HeightChanged)
{
	Super::OnDimensionsChanged(PivotChanged, WidthChanged, HeightChanged);
	Relayout();
}

void UUIScrollViewHelper::OnChildDimensionsChanged(UVessaWidget* Child, bool PivotChanged, bool WidthChanged, bool HeightChanged)
{
	Super::OnChildDimensionsChanged(Child, PivotChanged, WidthChanged, HeightChanged);
	// The content is a child of the viewport, so its size changes arrive here and alter the
	// extent. A change of pivot alone does not cause a relayout by this route.
	if (WidthChanged || HeightChanged)
	{
		Relayout();
	}
}
