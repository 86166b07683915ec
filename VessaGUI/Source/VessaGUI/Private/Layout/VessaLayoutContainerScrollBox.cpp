/*
 * Scrolls a column or row of children inside a clipped viewport by shifting where they are
 * arranged. A layout pass measures the children, derives content length, viewport length and
 * maximum offset, and places each child at its start minus offset and overscroll. Drags, the
 * scrollbar, animations, inertia and scroll-into-view requests change that state and queue another
 * pass instead of moving children themselves. Offset changes go through SetScrollOffset, which
 * keeps the requested offset apart from the clamped one. Until the first layout marks the extent
 * valid there is no upper limit on the offset.
 */
#include "Layout/VessaLayoutContainerScrollBox.h"
#include "Visuals/VessaImage.h"
#include "Core/Components/VessaScrollBoxInputHandler.h"
#include "Core/VessaGUIConsoleVariables.h"
#include "Core/VessaGUILog.h"
#include "Core/VessaUIManagerWorldSubsystem.h"
#include "Event/VessaUIScrollbarInterface.h"
#include "Core/VessaWidget.h"
#include "Engine/World.h"
#include "VessaTweenEase.h"

#include <cfloat>

namespace
{
// NaN and infinity become 0 and large values are held to plus or minus 1e9, so one bad input
// cannot spread through the sums and divisions of the layout.
float SanitizeLength(float Value)
{
	return FMath::IsFinite(Value) ? FMath::Clamp(Value, -1e9f, 1e9f) : 0.f;
}

float SignOf(float Value)
{
	return Value > 0.f ? 1.f : (Value < 0.f ? -1.f : 0.f);
}
}

float UVessaLayoutContainerScrollBox::AxisLength(const UVessaWidget* Widget) const
{
	return Orientation == EVessaPanelOrientation::Vertical ? Widget->GetHeight() : Widget->GetWidth();
}

// Outside a game world this does nothing, so neither the image nor the handler is created there.
void UVessaLayoutContainerScrollBox::OnWidgetStarted()
{
	UVessaWidget* Widget = GetWidget();
	const UWorld* World = Widget ? Widget->GetWorld() : nullptr;
	if (!IsValid(Widget) || !World || !World->IsGameWorld())
	{
		return;
	}
	// An invisible image takes the hits for dragging the content, also between the children.
	if (!IsValid(Widget->GetVisual()))
	{
		if (UVessaVisual* Image = Widget->CreateNewVisual(UVessaImage::StaticClass()))
		{
			Image->SetColor(FColor(0, 0, 0, 0));
			Image->SetRaycastType(EVessaVisualRaycastType::Rect);
			Image->SetRaycastTarget(true);
		}
	}
	if (!InputHandler.IsValid())
	{
		// An input handler already on the widget is reused, so starting again does not add a
		// second one.
		UVessaScrollBoxInputHandler* Handler = Widget->GetComponent<UVessaScrollBoxInputHandler>();
		if (!Handler)
		{
			Handler = Widget->AddComponent<UVessaScrollBoxInputHandler>();
		}
		if (Handler)
		{
			Handler->TargetLayout = this;
			InputHandler = Handler;
		}
	}
}

// Destroys the handler even if it was found on the widget and not added here. OnDetached does the
// same; the reset pointer makes whichever runs second do nothing.
void UVessaLayoutContainerScrollBox::OnWidgetStopped()
{
	if (UVessaScrollBoxInputHandler* Handler = InputHandler.Get())
	{
		Handler->DestroyComponent();
	}
	InputHandler.Reset();
}

void UVessaLayoutContainerScrollBox::OnAttached()
{
	Super::OnAttached();
	if (UVessaWidget* Widget = GetWidget(); IsValid(Widget))
	{
		// Scrolled children are arranged at positions before or beyond the box, so without
		// clipping they would show outside it. The flag records that the override was set here,
		// and OnDetached clears it only then.
		Widget->SetClippingOverride(EVessaWidgetClipping::ClipToBounds);
		bClippingForced = true;
	}
}

void UVessaLayoutContainerScrollBox::OnDetached()
{
	UVessaWidget* Widget = GetWidget();
	if (bClippingForced && IsValid(Widget))
	{
		Widget->ClearClippingOverride();
	}
	bClippingForced = false;
	if (UVessaScrollBoxInputHandler* Handler = InputHandler.Get())
	{
		Handler->DestroyComponent();
	}
	InputHandler.Reset();
	Super::OnDetached();
}

// While the flag is set, TickScrollPhysics returns at once, so animation, inertia and spring-back
// wait until the drag ends.
void UVessaLayoutContainerScrollBox::SetDragging(bool bInDragging)
{
	if (CVarVessaGUIScrollBoxTrace.GetValueOnGameThread() != 0 && bInDragging != bDragging)
	{
		UE_LOG(LogVessaGUI, Log, TEXT("ScrollBox %s: dragging %s at offset %.2f"), *GetPathName(), bInDragging ? TEXT("starts") : TEXT("ends"), ScrollOffset);
	}
	bDragging = bInDragging;
}

// Works in two passes: the first measures every child and totals the fixed space, the second
// shares what is left among the Fill children and places them all. Starts are in widget
// coordinates with leading padding included and no scroll applied, while ContentLength leaves the
// padding out because the viewport passed in has it removed too.
UVessaLayoutContainerScrollBox::FContentLayout UVessaLayoutContainerScrollBox::ComputeScrollContentLayout(const TArray<UVessaWidget*>& Children, double ViewportLength, double CrossLength)
{
	const bool bVertical = Orientation == EVessaPanelOrientation::Vertical;
	const double Gap = FMath::Max(SanitizeLength(Spacing), 0.f);
	const double Vp = FMath::Max(SanitizeLength(static_cast<float>(ViewportLength)), 0.f);
	// Each enabled pad adds one whole viewport of empty space, so with a viewport of 200 the back
	// pad starts the first child 200 further on and lengthens the content by 200.
	const double Back = bBackPadScrolling ? Vp : 0.0;
	const double Front = bFrontPadScrolling ? Vp : 0.0;
	const int32 Count = Children.Num();
	TArray<double> Sizes;
	TArray<double> Margins;
	Sizes.SetNum(Count);
	Margins.SetNum(Count);
	double Fixed = FMath::Max(Count - 1, 0) * Gap;
	double DesiredFills = 0.0;
	double WeightSum = 0.0;
	for (int32 I = 0; I < Count; ++I)
	{
		const UVessaPanelSlot* Slot = GetSlotOrDefault(Children[I]);
		const FMargin& P = Slot->GetPadding();
		const double Margin = bVertical ? VessaLayout::VerticalTotal(P) : VessaLayout::HorizontalTotal(P);
		const double CrossMargin = bVertical ? VessaLayout::HorizontalTotal(P) : VessaLayout::VerticalTotal(P);
		const bool bCrossFill = bVertical ? Slot->GetHorizontalAlignment() == EVessaPanelHorizontalAlignment::Fill
										  : Slot->GetVerticalAlignment() == EVessaPanelVerticalAlignment::Fill;
		// Across the scroll axis a child gets the box width less its own margins, exactly when it
		// is aligned Fill and as an upper bound otherwise. Along the scroll axis the viewport is
		// not passed on, so a child may measure longer than the window.
		const FVessaLayoutConstraint Cross = FVessaLayoutConstraint::Make(static_cast<float>(FMath::Max(CrossLength - CrossMargin, 0.0)),
			bCrossFill ? EVessaLayoutConstraintMode::Exactly : EVessaLayoutConstraintMode::AtMost);
		const FVector2D Desired = bVertical ? MeasureChild(Children[I], Cross, FVessaLayoutConstraint()) : MeasureChild(Children[I], FVessaLayoutConstraint(), Cross);
		const double Along = bVertical ? Desired.Y : Desired.X;
		// Keeps size plus margin from going below zero when margins are negative: a child of 10
		// with a margin of -30 gets size 30 and so takes up 0, instead of pulling the following
		// children back by 20.
		Sizes[I] = FMath::Max(FMath::Max(Along + Margin, 0.0) - Margin, 0.0);
		Margins[I] = Margin;
		Fixed += Margin;
		if (Slot->GetSizeRule() == EVessaPanelSizeRule::Fill)
		{
			DesiredFills += Sizes[I];
			WeightSum += FMath::Max(SanitizeLength(Slot->GetFillWeight()), 0.f);
		}
		else
		{
			Fixed += Sizes[I];
		}
	}
	// Fill children share the space left in the viewport, but at least the sum of their desired
	// sizes. With a viewport of 300, a gap of 10, a fixed child of 100 and a Fill child wanting
	// 50, Free is 190; with a viewport of 120 only 10 is left, so Free is 50 and the box scrolls.
	const double Free = FMath::Max(Vp - Fixed, DesiredFills);
	FContentLayout Layout;
	double Cursor = (bVertical ? SanitizeLength(Padding.Top) : SanitizeLength(Padding.Left)) + Back;
	// Content sums the desired sizes, not the stretched ones, so a Fill child that grows into
	// spare room does not create a scroll range by itself.
	double Content = FMath::Max(Count - 1, 0) * Gap + Back + Front;
	for (int32 I = 0; I < Count; ++I)
	{
		const UVessaPanelSlot* Slot = GetSlotOrDefault(Children[I]);
		double Length = Sizes[I];
		if (Slot->GetSizeRule() == EVessaPanelSizeRule::Fill)
		{
			// Weights that sum to zero would divide by zero, so such Fill children start from
			// length 0. The slot's size limits are applied afterwards in either case.
			Length = WeightSum <= 1e-8 ? 0.0 : Free * FMath::Max(SanitizeLength(Slot->GetFillWeight()), 0.f) / WeightSum;
			const FVector2D Limited = Slot->ApplyDesiredSizeLimits(bVertical ? FVector2D(0, Length) : FVector2D(Length, 0));
			Length = bVertical ? Limited.Y : Limited.X;
		}
		Length = FMath::Max(Length + Margins[I], 0.0);
		Layout.Starts.Add(Cursor);
		Layout.Lengths.Add(Length);
		Cursor += Length + Gap;
		Content += Sizes[I] + Margins[I];
	}
	Layout.ContentLength = Content;
	return Layout;
}

// The order matters: the extent is computed first, then the offset is clamped to it, then the
// scrollbar is told, and only then are children placed with the final offset.
void UVessaLayoutContainerScrollBox::ArrangeChildren()
{
	UVessaWidget* Widget = GetWidget();
	if (!IsValid(Widget))
	{
		return;
	}
	const bool bVertical = Orientation == EVessaPanelOrientation::Vertical;
	const TArray<UVessaWidget*> Children = CollectLayoutChildren(true);
	const double Viewport = FMath::Max(0.0, AxisLength(Widget) - (bVertical ? VessaLayout::VerticalTotal(Padding) : VessaLayout::HorizontalTotal(Padding)));
	const double Cross = FMath::Max(0.0, (bVertical ? Widget->GetWidth() : Widget->GetHeight()) - (bVertical ? VessaLayout::HorizontalTotal(Padding) : VessaLayout::VerticalTotal(Padding)));
	const FContentLayout Layout = ComputeScrollContentLayout(Children, Viewport, Cross);
	ContentLength = static_cast<float>(Layout.ContentLength);
	ViewportLength = static_cast<float>(Viewport);
	// Content shorter than the viewport gives 0, which the other methods read as nothing to
	// scroll.
	MaxScrollOffset = FMath::Max(0.f, ContentLength - ViewportLength);
	if (!bExtentValid)
	{
		// An offset written before the first layout (by an asset, say) is applied now.
		RequestedOffset = FMath::Max(SanitizeLength(ScrollOffset), 0.f);
		bExtentValid = true;
	}
	// Clamped first: a bar synced from the old offset would stay where it was when the content
	// grows back and the remembered offset is restored.
	ScrollOffset = FMath::Clamp(RequestedOffset, 0.f, MaxScrollOffset);
	SyncScrollbar();
	// When the content has shrunk until it fits there is no end left to pull past, so leftover
	// overscroll and velocity are dropped before they shift the children.
	if (MaxScrollOffset <= 1e-4f && Overscroll != 0.f)
	{
		Overscroll = 0.f;
		Velocity = 0.f;
	}
	// Positive overscroll pushes the children past the end and negative overscroll pulls them past
	// the start. An offset of 300 with overscroll 15 places a child that starts at 320 at position
	// 5.
	const double Shift = ScrollOffset + Overscroll;
	for (int32 I = 0; I < Children.Num(); ++I)
	{
		const double Start = Layout.Starts[I] - Shift;
		if (bVertical)
		{
			ArrangeChildInSlot(Children[I], FVector2D(SanitizeLength(Padding.Left), Start), FVector2D(Cross, Layout.Lengths[I]));
		}
		else
		{
			ArrangeChildInSlot(Children[I], FVector2D(Start, SanitizeLength(Padding.Top)), FVector2D(Layout.Lengths[I], Cross));
		}
	}
	SetCachedDesiredSize(MeasureSelfUnconstrained());
}

// Along the scroll axis only the padding is reported, so a long list does not make the box ask for
// its full length; the other axis still follows the children.
FVector2D UVessaLayoutContainerScrollBox::MeasureContent(const FVessaLayoutConstraint& Width, const FVessaLayoutConstraint& Height)
{
	const bool bVertical = Orientation == EVessaPanelOrientation::Vertical;
	FVector2D Size = bVertical ? Super::MeasureContent(Width, FVessaLayoutConstraint()) : Super::MeasureContent(FVessaLayoutConstraint(), Height);
	if (bVertical)
	{
		Size.Y = VessaLayout::VerticalTotal(Padding);
	}
	else
	{
		Size.X = VessaLayout::HorizontalTotal(Padding);
	}
	return Size;
}

// The visible share of the content, which sizes the scrollbar handle: a viewport of 200 over
// content of 800 gives 0.25. Empty content counts as fully visible.
float UVessaLayoutContainerScrollBox::GetViewFraction() const
{
	return ContentLength <= 1e-4f ? 1.f : FMath::Clamp(ViewportLength / ContentLength, 0.f, 1.f);
}

float UVessaLayoutContainerScrollBox::GetViewOffsetFraction() const
{
	return MaxScrollOffset <= 1e-4f ? 0.f : FMath::Clamp(ScrollOffset / MaxScrollOffset, 0.f, 1.f);
}

// Signed like Overscroll: -20 in a viewport of 200 is -10 percent.
float UVessaLayoutContainerScrollBox::GetOverscrollPercentage() const
{
	return ViewportLength <= 1e-4f ? 0.f : Overscroll / ViewportLength * 100.f;
}

void UVessaLayoutContainerScrollBox::SyncScrollbar()
{
	// While a value from the bar is being handled, the offset change it causes must not be written
	// back to the bar.
	if (bSyncingScrollbar)
	{
		return;
	}
	UVessaUIBehaviour* Bar = Scrollbar.Get();
	IVessaUIScrollbarInterface* Interface = Cast<IVessaUIScrollbarInterface>(Bar);
	if (!Bar || !Interface)
	{
		return;
	}
	// Subscribing happens here on the first sync with a bar, and SubscribedScrollbar keeps the
	// repeated syncs of later layouts from adding the handler again. The weak binding does not
	// keep this box alive.
	if (SubscribedScrollbar.Get() != Bar)
	{
		if (IVessaUIScrollbarInterface::FValueChanged* Event = Interface->GetScrollbarValueChangedEvent())
		{
			ScrollbarHandle = Event->AddWeakLambda(this, [this](float Value) { HandleScrollbarValueChanged(Value); });
		}
		SubscribedScrollbar = Bar;
	}
	if (UVessaWidget* BarWidget = Bar->GetWidget(); IsValid(BarWidget))
	{
		// Permanent leaves the active state alone here; SetScrollbarVisibility turns the bar back
		// on when switching to it.
		if (ScrollbarVisibility == EVessaScrollBoxScrollbarVisibility::AutoHide)
		{
			BarWidget->SetWidgetActive(MaxScrollOffset > 1e-4f);
		}
		else if (ScrollbarVisibility == EVessaScrollBoxScrollbarVisibility::Hidden)
		{
			BarWidget->SetWidgetActive(false);
		}
	}
	// The size stays just under 1 even when everything fits.
	Interface->SetScrollbarValueAndSize(GetViewOffsetFraction(), FMath::Max(FMath::Min(GetViewFraction(), 0.9999f), 0.f), false);
}

// Maps the bar value onto the scroll range, so 0.25 with a maximum offset of 600 gives 150. Taking
// hold of the bar ends animation, inertia and overscroll. Listeners are told even if the offset
// did not change, unlike in UserScrollBy.
void UVessaLayoutContainerScrollBox::HandleScrollbarValueChanged(float InValue)
{
	if (bSyncingScrollbar || MaxScrollOffset <= 1e-4f)
	{
		return;
	}
	bSyncingScrollbar = true;
	const bool bHadOverscroll = Overscroll != 0.f;
	Velocity = 0.f;
	Overscroll = 0.f;
	bAnimating = false;
	// SetScrollOffset queues a layout only when the offset changes, so removed overscroll needs
	// its own request.
	if (bHadOverscroll)
	{
		RequestRelayout();
	}
	SetScrollOffset(FMath::Clamp(SanitizeLength(InValue), 0.f, 1.f) * MaxScrollOffset);
	OnUserScrolled.Broadcast(ScrollOffset);
	bSyncingScrollbar = false;
}

void UVessaLayoutContainerScrollBox::SetScrollbar(UVessaUIBehaviour* Value)
{
	if (Value == Scrollbar.Get())
	{
		return;
	}
	// A behaviour without the scrollbar interface is refused and the current bar stays; null is
	// accepted and disconnects it.
	if (Value && !Cast<IVessaUIScrollbarInterface>(Value))
	{
		return;
	}
	// The old subscription has to go before the new bar is synced, or the old bar would keep
	// scrolling this box.
	if (IVessaUIScrollbarInterface* Old = Cast<IVessaUIScrollbarInterface>(SubscribedScrollbar.Get()))
	{
		if (IVessaUIScrollbarInterface::FValueChanged* Event = Old->GetScrollbarValueChangedEvent())
		{
			Event->Remove(ScrollbarHandle);
		}
	}
	SubscribedScrollbar.Reset();
	ScrollbarHandle.Reset();
	Scrollbar = Value;
	SyncScrollbar();
}

void UVessaLayoutContainerScrollBox::SetScrollbarVisibility(EVessaScrollBoxScrollbarVisibility Value)
{
	if (Value == ScrollbarVisibility)
	{
		return;
	}
	ScrollbarVisibility = Value;
	if (Value == EVessaScrollBoxScrollbarVisibility::Permanent)
	{
		if (UVessaUIBehaviour* Bar = Scrollbar.Get(); Bar && IsValid(Bar->GetWidget()))
		{
			Bar->GetWidget()->SetWidgetActive(true);
		}
	}
	SyncScrollbar();
}

// Finds the offset that shows the widget and returns true only if it differs from the current one.
// The layout is computed afresh, so it also works before the first arrange. On an early exit
// OutOffset holds the current offset.
bool UVessaLayoutContainerScrollBox::ComputeScrollIntoView(UVessaWidget* InWidget, float& OutOffset, EVessaUIScrollDestination Destination, float PaddingValue)
{
	OutOffset = ScrollOffset;
	UVessaWidget* Owner = GetWidget();
	if (!IsValid(Owner) || !IsValid(InWidget))
	{
		return false;
	}
	// The ancestor of the widget that is a direct child of the box.
	UVessaWidget* Direct = InWidget;
	// The whole direct child is brought into view, even when the request names something deep
	// inside it. A widget outside the box runs out of parents and is rejected below.
	while (IsValid(Direct) && Direct->GetParent() != Owner)
	{
		Direct = Direct->GetParent();
	}
	if (!IsValid(Direct))
	{
		return false;
	}
	FVessaLayoutQueue& Queue = Owner->GetLayoutQueue();
	// Paired with LowerDepth after the measuring; an early return added between the two would
	// leave the depth raised.
	Queue.RaiseDepth();
	const bool bVertical = Orientation == EVessaPanelOrientation::Vertical;
	const TArray<UVessaWidget*> Children = CollectLayoutChildren(false);
	const double Cross = FMath::Max(0.0, (bVertical ? Owner->GetWidth() : Owner->GetHeight()) - (bVertical ? VessaLayout::HorizontalTotal(Padding) : VessaLayout::VerticalTotal(Padding)));
	// The window as the widget stands now, also before its first layout stored one.
	const double Viewport = FMath::Max(0.0, AxisLength(Owner) - (bVertical ? VessaLayout::VerticalTotal(Padding) : VessaLayout::HorizontalTotal(Padding)));
	const FContentLayout Layout = ComputeScrollContentLayout(Children, Viewport, Cross);
	Queue.LowerDepth();
	const int32 Index = Children.IndexOfByKey(Direct);
	if (Index == INDEX_NONE)
	{
		return false;
	}
	const double Start = Layout.Starts[Index];
	const double Length = Layout.Lengths[Index];
	// Negative padding selects the configured navigation padding, which is how
	// CanScrollWidgetIntoView asks for it.
	const float Pad = FMath::Max(0.f, PaddingValue < 0.f ? NavigationScrollPadding : PaddingValue);
	const EVessaUIScrollDestination Where = Destination == EVessaUIScrollDestination::Configured ? NavigationDestination : Destination;
	double Target = ScrollOffset;
	switch (Where)
	{
	case EVessaUIScrollDestination::TopOrLeft: Target = Start - Pad; break;
	case EVessaUIScrollDestination::BottomOrRight: Target = Start + Length - Viewport + Pad; break;
	case EVessaUIScrollDestination::Center: Target = Start + (Length - Viewport) * 0.5; break;
	default:
		// Moves as little as needed. With a viewport of 200, offset 100 and no padding, a child at
		// 350 of length 40 ends at 390, past 300, so the target is 190. A child too long for the
		// window is aligned by its start, and one already in view returns false.
		if (Start < ScrollOffset + Pad)
		{
			Target = Start - Pad;
		}
		else if (Start + Length > ScrollOffset + Viewport - Pad)
		{
			const double Window = FMath::Max(0.0, Viewport - 2.0 * Pad);
			Target = Length <= Window ? Start + Length - Viewport + Pad : Start - Pad;
		}
		else
		{
			return false;
		}
		break;
	}
	// The maximum offset has no meaning before the first layout, so the target stays unbounded
	// here and SetScrollOffset at least keeps it from going negative.
	if (bExtentValid)
	{
		Target = FMath::Clamp(Target, 0.0, static_cast<double>(MaxScrollOffset));
	}
	OutOffset = static_cast<float>(Target);
	return FMath::Abs(OutOffset - ScrollOffset) > 1e-8f;
}

bool UVessaLayoutContainerScrollBox::CanScrollWidgetIntoView(UVessaWidget* InWidget)
{
	float Offset = 0.f;
	return ComputeScrollIntoView(InWidget, Offset, EVessaUIScrollDestination::Configured, -1.f);
}

bool UVessaLayoutContainerScrollBox::ScrollWidgetIntoView(UVessaWidget* InWidget, bool bAnimateScroll, EVessaUIScrollDestination InDestination, float InPadding)
{
	float Target = 0.f;
	if (!ComputeScrollIntoView(InWidget, Target, InDestination, InPadding))
	{
		return false;
	}
	if (bAnimateScroll)
	{
		const float Before = GetAnimatedScrollTarget();
		const float Limit = bExtentValid ? MaxScrollOffset : FLT_MAX;
		const float Clean = FMath::Max(FMath::Min(SanitizeLength(Target), Limit), 0.f);
		if (FMath::Abs(Clean - ScrollOffset) > 0.05f)
		{
			SetScrollOffsetAnimated(Clean);
		}
		else
		{
			bAnimating = false;
			SetScrollOffset(Clean);
		}
		// Compares the animated targets, not the offsets, because the animation has not moved
		// anything yet. A request that leaves the target as it was returns false.
		return FMath::Abs(GetAnimatedScrollTarget() - Before) > 1e-8f;
	}
	const float Before = ScrollOffset;
	bAnimating = false;
	SetScrollOffset(Target);
	return FMath::Abs(ScrollOffset - Before) > 1e-8f;
}

namespace
{
float NonNegativeLength(float Value)
{
	return FMath::Max(SanitizeLength(Value), 0.f);
}
}

void UVessaLayoutContainerScrollBox::SetAllowOverscroll(bool Value)
{
	if (Value == bAllowOverscroll)
	{
		return;
	}
	bAllowOverscroll = Value;
	// Overscroll in progress snaps back at once, without the spring.
	if (!Value && Overscroll != 0.f)
	{
		Overscroll = 0.f;
		RequestRelayout();
	}
}

void UVessaLayoutContainerScrollBox::SetOverscrollLimit(float Value)
{
	OverscrollLimit = NonNegativeLength(Value);
	const float Clamped = FMath::Clamp(Overscroll, -OverscrollLimit, OverscrollLimit);
	if (Clamped != Overscroll)
	{
		Overscroll = Clamped;
		RequestRelayout();
	}
}

void UVessaLayoutContainerScrollBox::SetEnableInertia(bool Value)
{
	if (Value == bEnableInertia)
	{
		return;
	}
	bEnableInertia = Value;
	if (!Value)
	{
		Velocity = 0.f;
	}
}

void UVessaLayoutContainerScrollBox::SetBackPadScrolling(bool Value)
{
	if (Value != bBackPadScrolling)
	{
		bBackPadScrolling = Value;
		RequestRelayout();
	}
}

void UVessaLayoutContainerScrollBox::SetFrontPadScrolling(bool Value)
{
	if (Value != bFrontPadScrolling)
	{
		bFrontPadScrolling = Value;
		RequestRelayout();
	}
}

void UVessaLayoutContainerScrollBox::SetNavigationDestination(EVessaUIScrollDestination Value)
{
	// Configured means "whatever is configured here", so it cannot be the configuration.
	if (Value != EVessaUIScrollDestination::Configured)
	{
		NavigationDestination = Value;
	}
}

// Negative and non-finite values become 0 in all of these setters. An interpolation speed of 0
// makes the animation jump to its target on the next tick, and a deceleration rate of 0 lets
// inertia run without slowing.
void UVessaLayoutContainerScrollBox::SetScrollSensitivity(float Value) { ScrollSensitivity = NonNegativeLength(Value); }
void UVessaLayoutContainerScrollBox::SetWheelScrollMultiplier(float Value) { WheelScrollMultiplier = NonNegativeLength(Value); }
void UVessaLayoutContainerScrollBox::SetDecelerationRate(float Value) { DecelerationRate = NonNegativeLength(Value); }
void UVessaLayoutContainerScrollBox::SetScrollAnimationDuration(float Value) { ScrollAnimationDuration = NonNegativeLength(Value); }
void UVessaLayoutContainerScrollBox::SetScrollAnimationInterpolationSpeed(float Value) { ScrollAnimationInterpolationSpeed = NonNegativeLength(Value); }
void UVessaLayoutContainerScrollBox::SetNavigationScrollPadding(float Value) { NavigationScrollPadding = NonNegativeLength(Value); }

// Queues the widget with the UI manager and arranges nothing itself, so several changes in a row
// can each call it.
void UVessaLayoutContainerScrollBox::RequestRelayout()
{
	InvalidateLayout();
	UVessaWidget* Widget = GetWidget();
	if (IsValid(Widget))
	{
		if (UVessaUIManagerWorldSubsystem* Manager = UVessaUIManagerWorldSubsystem::Get(Widget->GetWorld()))
		{
			Manager->AddPendingWidget(Widget);
		}
	}
}

void UVessaLayoutContainerScrollBox::SetScrollOffset(float Value)
{
	const float Limit = bExtentValid ? MaxScrollOffset : FLT_MAX;
	const float Wanted = FMath::Max(SanitizeLength(Value), 0.f);
	// The offset asked for survives content changes: a list that grows back restores it.
	RequestedOffset = Wanted;
	const float NewOffset = FMath::Min(Wanted, Limit);
	if (FMath::Abs(ScrollOffset - NewOffset) > 1e-8f)
	{
		ScrollOffset = NewOffset;
		RequestRelayout();
		SyncScrollbar();
	}
}

// Reports whether the clamped offset really moved. Callers that need the unused part of Delta
// compare the offset before and after.
bool UVessaLayoutContainerScrollBox::ScrollBy(float Delta)
{
	const float Before = ScrollOffset;
	SetScrollOffset(ScrollOffset + Delta);
	return FMath::Abs(ScrollOffset - Before) > 1e-8f;
}

// The event fires only on real movement, so pushing against an end stays silent.
bool UVessaLayoutContainerScrollBox::UserScrollBy(float Delta)
{
	const bool bMoved = ScrollBy(Delta);
	if (bMoved)
	{
		OnUserScrolled.Broadcast(ScrollOffset);
	}
	return bMoved;
}

void UVessaLayoutContainerScrollBox::SetScrollOffsetAnimated(float Value)
{
	const float Limit = bExtentValid ? MaxScrollOffset : FLT_MAX;
	const float Target = FMath::Max(FMath::Min(SanitizeLength(Value), Limit), 0.f);
	// A distance this small is applied directly, and any running animation is cancelled so that it
	// cannot pull the offset away again.
	if (FMath::Abs(Target - ScrollOffset) <= 0.05f)
	{
		bAnimating = false;
		SetScrollOffset(Target);
		return;
	}
	AnimationTarget = Target;
	Velocity = 0.f;
	AnimationElapsed = 0.f;
	// Starts from where the content stands now, so a new target given in mid-animation continues
	// without a jump.
	AnimationStart = ScrollOffset;
	bAnimating = true;
}

void UVessaLayoutContainerScrollBox::SetScrollVelocity(float Value)
{
	Velocity = SanitizeLength(Value);
}

void UVessaLayoutContainerScrollBox::StopScrolling()
{
	const bool bHadOverscroll = Overscroll != 0.f;
	Velocity = 0.f;
	Overscroll = 0.f;
	bAnimating = false;
	if (bHadOverscroll)
	{
		RequestRelayout();
	}
}

bool UVessaLayoutContainerScrollBox::IsScrolling() const
{
	return bAnimating || FMath::Abs(Velocity) > 1e-8f || FMath::Abs(Overscroll) > 1e-8f;
}

// ApplyDragDelta does not consult this, so whoever turns a gesture into a delta has to apply the
// mirroring.
bool UVessaLayoutContainerScrollBox::IsScrollGestureMirrored() const
{
	const UVessaWidget* Widget = GetWidget();
	return Orientation == EVessaPanelOrientation::Horizontal && IsValid(Widget)
		&& Widget->GetResolvedFlowDirection() == EVessaFlowDirection::RightToLeft;
}

// A positive delta raises the offset. The drag first works off existing overscroll, then scrolls
// the content, and what the content cannot take becomes new overscroll.
void UVessaLayoutContainerScrollBox::ApplyDragDelta(float InDelta)
{
	const float Delta = SanitizeLength(InDelta);
	if (FMath::Abs(Delta) <= 1e-8f)
	{
		return;
	}
	if (CVarVessaGUIScrollBoxTrace.GetValueOnGameThread() != 0)
	{
		UE_LOG(LogVessaGUI, Log, TEXT("ScrollBox %s: drag %.2f at offset %.2f overscroll %.2f"), *GetPathName(), Delta, ScrollOffset, Overscroll);
	}
	bAnimating = false;
	if (!bAllowOverscroll || OverscrollLimit <= 1e-4f || !bExtentValid || MaxScrollOffset <= 1e-4f)
	{
		UserScrollBy(Delta);
		return;
	}
	const float Limit = FMath::Max(OverscrollLimit, 1e-4f);
	if (FMath::Abs(Overscroll) > 0.5f)
	{
		// Overscroll belongs to an end the content is resting on. If the offset has since left
		// that end, the overscroll is dropped and the delta is handled as an ordinary drag below.
		const bool bStaleEnd = Overscroll > 0.f && ScrollOffset < MaxScrollOffset - 1e-4f;
		const bool bStaleStart = Overscroll < 0.f && ScrollOffset > 1e-4f;
		if (bStaleEnd || bStaleStart)
		{
			Overscroll = 0.f;
		}
		else
		{
			// Pulling further out gets harder towards the limit: with limit 100 and overscroll 40
			// a delta of 10 counts as 6, giving 46. Pulling back is not damped, so overscroll 5
			// with a delta of -20 leaves -15 to scroll the content.
			const float Resistance = FMath::Clamp(1.f - FMath::Abs(Overscroll) / Limit, 0.f, 1.f);
			const float New = SignOf(Delta) != SignOf(Overscroll) ? Overscroll + Delta : Overscroll + Resistance * Delta;
			if (FMath::Abs(New) > 1e-8f && SignOf(New) != SignOf(Overscroll))
			{
				// Dragged back through the end: the rest scrolls the content.
				Overscroll = 0.f;
				UserScrollBy(New);
			}
			else
			{
				Overscroll = FMath::Clamp(New, -Limit, Limit);
			}
			RequestRelayout();
			return;
		}
	}
	if (FMath::Abs(Overscroll) > 1e-8f)
	{
		Overscroll = 0.f;
	}
	const float Before = ScrollOffset;
	UserScrollBy(Delta);
	// The part the content could not absorb: at offset 295 of 300 a delta of 20 moves 5 and leaves
	// 15 as overscroll. Remainders up to 0.5 are ignored.
	const float Rest = Delta - (ScrollOffset - Before);
	if (FMath::Abs(Rest) > 0.5f)
	{
		Overscroll = FMath::Clamp(Rest, -Limit, Limit);
		RequestRelayout();
	}
}

// Advances one thing per tick, in this order: a running animation, then inertia while there is no
// overscroll, then the overscroll itself.
void UVessaLayoutContainerScrollBox::TickScrollPhysics(float DeltaTime)
{
	if (DeltaTime <= 0.f || bDragging)
	{
		return;
	}
	// With the trace on, a tick that changed the state says so when it ends.
	struct FTrace
	{
		UVessaLayoutContainerScrollBox* Box;
		bool bOn;
		float Offset, Velocity, Overscroll;
		// Logging from the destructor covers every return path below without repeating the check
		// at each.
		~FTrace()
		{
			if (bOn && (Offset != Box->ScrollOffset || Velocity != Box->Velocity || Overscroll != Box->Overscroll))
			{
				UE_LOG(LogVessaGUI, Log, TEXT("ScrollBox %s: tick offset %.2f velocity %.2f overscroll %.2f"), *Box->GetPathName(), Box->ScrollOffset, Box->Velocity, Box->Overscroll);
			}
		}
	} Trace{this, CVarVessaGUIScrollBoxTrace.GetValueOnGameThread() != 0, ScrollOffset, Velocity, Overscroll};
	if (bAnimating)
	{
		if (ScrollAnimationMode == EVessaScrollAnimationMode::EaseCurve)
		{
			AnimationElapsed += DeltaTime;
			const float Duration = FMath::Max(ScrollAnimationDuration, 1e-4f);
			const float T = FMath::Min(AnimationElapsed, Duration);
			const FVessaEaseFunction Ease = MakeEaseFunction(ScrollAnimationEase);
			const float Change = AnimationTarget - AnimationStart;
			// The ease function takes change, start, time and duration in that order; without one
			// the motion is linear, so from 100 to 300 it stands at 200 halfway.
			SetScrollOffset(Ease ? Ease(Change, AnimationStart, T, Duration) : AnimationStart + (T / Duration) * Change);
			if (AnimationElapsed >= Duration)
			{
				// Sets the exact target, since a curve need not end precisely on it.
				SetScrollOffset(AnimationTarget);
				bAnimating = false;
			}
		}
		else
		{
			const float Speed = ScrollAnimationInterpolationSpeed;
			const float Diff = AnimationTarget - ScrollOffset;
			// Covers a share of the remaining distance each tick: speed 10 and a tick of 0.016
			// cover 16 percent, so 100 left becomes 84. Because the steps keep shrinking, the last
			// 0.05 is closed in one go below.
			const float Next = Speed > 0.f && Diff * Diff >= 1e-8f ? ScrollOffset + FMath::Clamp(Speed * DeltaTime, 0.f, 1.f) * Diff : AnimationTarget;
			SetScrollOffset(Next);
			if (FMath::Abs(ScrollOffset - AnimationTarget) <= 0.05f)
			{
				SetScrollOffset(AnimationTarget);
				bAnimating = false;
			}
		}
		return;
	}
	if (FMath::Abs(Overscroll) <= 1e-8f)
	{
		if (bEnableInertia && FMath::Abs(Velocity) > 1e-8f)
		{
			// With a rate of 0.1 and a tick of 0.02 a tenth is lost: 1000 becomes 900 and the step
			// is 18. The clamp keeps a long tick from reversing the direction.
			Velocity -= FMath::Clamp(DecelerationRate * 50.f * DeltaTime, 0.f, 1.f) * Velocity;
			if (FMath::Abs(Velocity) > 1e-8f)
			{
				const float Step = Velocity * DeltaTime;
				const float Before = ScrollOffset;
				// Inertia uses ScrollBy, so OnUserScrolled does not fire for it.
				ScrollBy(Step);
				const float Rest = Step - (ScrollOffset - Before);
				if (FMath::Abs(Rest) > 0.5f)
				{
					// Hit an end.
					if (bAllowOverscroll && OverscrollLimit > 1e-4f && bExtentValid && MaxScrollOffset > 1e-4f)
					{
						// Velocity is kept here, so the next tick carries on in the overscroll
						// branch and brakes there.
						Overscroll = Rest;
					}
					else
					{
						Velocity = 0.f;
					}
				}
				RequestRelayout();
				return;
			}
		}
		// With inertia off, a velocity set from outside is discarded here.
		Velocity = 0.f;
		return;
	}
	if (FMath::Abs(Velocity) > 1e-8f && SignOf(Velocity) == SignOf(Overscroll))
	{
		// Still moving outwards, the overscroll brakes like a spring: velocity 1000, overscroll 10
		// and a tick of 0.01 give 950 and 19.5. Once the velocity no longer points outwards, the
		// branch below takes over.
		Velocity -= SignOf(Velocity) * 500.f * FMath::Abs(Overscroll) * DeltaTime;
		Overscroll += Velocity * DeltaTime;
	}
	else
	{
		Velocity = 0.f;
		// Eases back by a share of what remains, 16 percent for a tick of 0.016, and snaps to 0
		// below 0.1 because the decay alone would only approach it.
		Overscroll -= FMath::Clamp(10.f * DeltaTime, 0.f, 1.f) * Overscroll;
		if (FMath::Abs(Overscroll) < 0.1f)
		{
			Overscroll = 0.f;
		}
	}
	RequestRelayout();
}
