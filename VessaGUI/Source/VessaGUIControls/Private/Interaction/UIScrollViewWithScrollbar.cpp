/*
 * Keeps up to two scrollbars and the scroll position in step, in both directions. A bar's native
 * value event moves the content, while range and progress updates push value and size back through
 * calls that raise no event, so the two sides do not loop. Bindings are made lazily: range,
 * progress and dimension updates each try to complete them, and the recorded bar widget marks an
 * axis as bound.
 */
#include "Interaction/UIScrollViewWithScrollbar.h"

#include "Core/VessaWidget.h"
#include "Interaction/UIScrollbar.h"

namespace UIScrollViewWithScrollbarLocal
{
bool IsLive(const UVessaWidget* Widget)
{
	return IsValid(Widget) && !Widget->IsUnreachable() && Widget->GetLifecycleState() != EVessaWidgetLifecycleState::Destroyed;
}

// A bar that is gone contains nothing. Widget has to be non-null whenever the bar is live.
bool IsInside(const UVessaWidget* Widget, const UVessaWidget* Bar)
{
	return IsLive(Bar) && (Widget == Bar || Widget->IsChildOf(Bar));
}
}

bool UUIScrollViewWithScrollbar::BindAxis(bool bHorizontalAxis)
{
	TWeakObjectPtr<UVessaWidget>& Recorded = bHorizontalAxis ? HorizontalScrollbarWidget : VerticalScrollbarWidget;
	// A live recorded widget means the axis is already bound, which makes repeated calls cheap.
	if (UIScrollViewWithScrollbarLocal::IsLive(Recorded.Get()))
	{
		return true;
	}
	UUIScrollbar* Bar = (bHorizontalAxis ? HorizontalScrollbar : VerticalScrollbar).Get();
	UVessaWidget* BarWidget = IsValid(Bar) ? Bar->GetWidget() : nullptr;
	if (!BarWidget)
	{
		// Nothing is recorded on failure, so the next update tries again.
		return false;
	}
	FDelegateHandle& Handle = bHorizontalAxis ? HorizontalBarHandle : VerticalBarHandle;
	// A bar bound before (its widget since destroyed) must not call this axis twice.
	Bar->OnValueChangedNative.Remove(Handle);
	// The weak binding is not called once this view is destroyed, and the stored handle lets a
	// later rebind remove it.
	Handle = Bar->OnValueChangedNative.AddWeakLambda(this, [this, bHorizontalAxis](float Value) { OnBarValueChanged(bHorizontalAxis, Value); });
	Recorded = BarWidget;
	return true;
}

// True requires a bound bar on each enabled axis; callers skip their syncing otherwise. The &=
// does not short-circuit, so a missing horizontal bar does not keep the vertical one from being
// bound.
bool UUIScrollViewWithScrollbar::EnsureScrollbarBindings()
{
	if (!Horizontal && !Vertical)
	{
		return false;
	}
	bool bAll = true;
	if (Horizontal)
	{
		bAll &= BindAxis(true);
	}
	if (Vertical)
	{
		bAll &= BindAxis(false);
	}
	return bAll;
}

void UUIScrollViewWithScrollbar::OnBarValueChanged(bool bHorizontalAxis, float Value)
{
	if (!IsValid(Content.Get()))
	{
		return;
	}
	// A glide or inertia still running would carry the content away from where the bar puts it.
	StopGlide();
	bMoving = false;
	const double T = FMath::Clamp(Value, 0.f, 1.f);
	FVector2D Position = GetContentPosition();
	if (bHorizontalAxis)
	{
		// UpdateProgress passes progress on to a bar only when its axis is active.
		bHorizontalRangeActive = true;
		// Value 0 is the start, which is the range's right end.
		Position.X = HorizontalMax - T * (HorizontalMax - HorizontalMin);
	}
	else
	{
		bVerticalRangeActive = true;
		// With a range of 0 to 400, a value of 0.25 gives 100. The horizontal formula runs the
		// other way: -400 to 0 gives -100.
		Position.Y = VerticalMin + T * (VerticalMax - VerticalMin);
	}
	SetContentPosition(Position);
	// This comes back to the bar through SetValueWithoutNotify, so the handler is not entered
	// again.
	UpdateProgress(true);
}

void UUIScrollViewWithScrollbar::SyncBar(bool bHorizontalAxis)
{
	UUIScrollbar* Bar = (bHorizontalAxis ? HorizontalScrollbar : VerticalScrollbar).Get();
	UVessaWidget* BarWidget = (bHorizontalAxis ? HorizontalScrollbarWidget : VerticalScrollbarWidget).Get();
	if (!IsValid(Bar) || !IsValid(BarWidget))
	{
		return;
	}
	const FVector2D ContentSize = GetContentSize();
	const FVector2D ViewportSize = GetViewportSize();
	const double ContentLength = bHorizontalAxis ? ContentSize.X : ContentSize.Y;
	const double ViewportLength = bHorizontalAxis ? ViewportSize.X : ViewportSize.Y;
	const EVessaUIScrollViewScrollbarVisibility Visibility = bHorizontalAxis ? HorizontalScrollbarVisibility : VerticalScrollbarVisibility;
	BarWidget->SetWidgetActive(ContentLength > ViewportLength || Visibility == EVessaUIScrollViewScrollbarVisibility::Permanent);
	// The handle shows the visible share: 300 of 1200 gives 0.25. Content of almost no length
	// gives a full handle instead of a division by zero.
	const float Size = ContentLength > 1e-4 ? FMath::Clamp(static_cast<float>(ViewportLength / ContentLength), 0.f, 1.f) : 1.f;
	const float Value = FMath::Clamp(static_cast<float>(bHorizontalAxis ? Progress.X : Progress.Y), 0.f, 1.f);
	// Passing false matters: an event would reach OnBarValueChanged, which stops glides and
	// rewrites the position.
	Bar->SetValueAndSize(Value, Size, false);
}

void UUIScrollViewWithScrollbar::UpdateHorizontalRange()
{
	// The base runs first, so the bar is synced from the state it leaves behind.
	Super::UpdateHorizontalRange();
	if (EnsureScrollbarBindings())
	{
		SyncBar(true);
	}
}

void UUIScrollViewWithScrollbar::UpdateVerticalRange()
{
	Super::UpdateVerticalRange();
	if (EnsureScrollbarBindings())
	{
		SyncBar(false);
	}
}

void UUIScrollViewWithScrollbar::UpdateProgress(bool bNotify)
{
	Super::UpdateProgress(bNotify);
	if (!EnsureScrollbarBindings())
	{
		return;
	}
	// Bars hidden in the hierarchy are skipped here; SyncBar sets their value when the range is
	// next updated.
	auto Follow = [](UUIScrollbar* Bar, const UVessaWidget* BarWidget, double Value) {
		if (IsValid(Bar) && IsValid(BarWidget) && BarWidget->GetWidgetActiveInHierarchy())
		{
			Bar->SetValueWithoutNotify(FMath::Clamp(static_cast<float>(Value), 0.f, 1.f));
		}
	};
	if (bHorizontalRangeActive)
	{
		Follow(HorizontalScrollbar.Get(), HorizontalScrollbarWidget.Get(), Progress.X);
	}
	if (bVerticalRangeActive)
	{
		Follow(VerticalScrollbar.Get(), VerticalScrollbarWidget.Get(), Progress.Y);
	}
}

// The wheel handler asks this as well, so turning the wheel over a bar does not scroll the content
// either.
bool UUIScrollViewWithScrollbar::CanDragWidget(UVessaWidget* Widget) const
{
	if (!Super::CanDragWidget(Widget))
	{
		return false;
	}
	// Dragging a bar moves the bar's handle, never the content under it.
	return !UIScrollViewWithScrollbarLocal::IsInside(Widget, HorizontalScrollbarWidget.Get())
		&& !UIScrollViewWithScrollbarLocal::IsInside(Widget, VerticalScrollbarWidget.Get());
}

void UUIScrollViewWithScrollbar::OnDimensionsChanged(bool PivotChanged, bool WidthChanged, bool HeightChanged)
{
	Super::OnDimensionsChanged(PivotChanged, WidthChanged, HeightChanged);
	EnsureScrollbarBindings();
}

void UUIScrollViewWithScrollbar::SetHorizontalScrollbarVisibility(EVessaUIScrollViewScrollbarVisibility Value)
{
	if (HorizontalScrollbarVisibility != Value)
	{
		HorizontalScrollbarVisibility = Value;
		// Going through the range update lets SyncBar apply the new visibility to the bar's
		// widget.
		UpdateHorizontalRange();
	}
}

void UUIScrollViewWithScrollbar::SetVerticalScrollbarVisibility(EVessaUIScrollViewScrollbarVisibility Value)
{
	if (VerticalScrollbarVisibility != Value)
	{
		VerticalScrollbarVisibility = Value;
		UpdateVerticalRange();
	}
}
