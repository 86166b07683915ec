/*
 * Scales a single content child to suit the box, using a factor chosen by the stretch mode.
 * ArrangeChildren measures the content without limits, derives the factor, and submits an unscaled
 * size together with a layout scale. MeasureContent makes its own choice of factor to report the
 * size the box would like. Three pieces of state outlive a pass: LastContent, whose scale must be
 * reset when it is replaced, bClippingForced, and SafeZoneScale, which is refreshed on attaching,
 * on a mode change and on safe frame events.
 */
#include "Layout/VessaLayoutContainerScaleBox.h"
#include "VessaSingleContent.h"
#include "Core/VessaWidget.h"
#include "Engine/Engine.h"
#include "Engine/GameViewportClient.h"
#include "Framework/Application/SlateApplication.h"
#include "Misc/CoreDelegates.h"

using namespace VessaLayout;

namespace
{
// ScaleToFill and the single-axis modes can make the content larger than the box, so they clip.
// Plain UserSpecified can overflow too, but does not force clipping.
bool ForcesClipping(EVessaScaleBoxStretch Stretch)
{
	return Stretch == EVessaScaleBoxStretch::ScaleToFill || Stretch == EVessaScaleBoxStretch::ScaleToFitX || Stretch == EVessaScaleBoxStretch::ScaleToFitY
		|| Stretch == EVessaScaleBoxStretch::UserSpecifiedWithClipping;
}

// Reads the world scale, so ancestors' scales count as well. The absolute value drops the sign of
// a mirrored axis.
double InheritedScale(const UVessaWidget* Widget, int32 Axis)
{
	// The widget's y is the layout x, its z the layout y.
	const FVector Scale = Widget->GetWorldScale();
	return FMath::Abs(Axis == 0 ? Scale.Y : Scale.Z);
}
}

void UVessaLayoutContainerScaleBox::CollectRequiredComponentClasses(TArray<UClass*>& InOutClasses) const
{
	AddContentWidgetClass(InOutClasses);
}

FVessaLayoutControlAnchor UVessaLayoutContainerScaleBox::GetLayoutControlAnchor(UVessaWidget* Widget) const
{
	return ContentControls(GetWidget(), Widget);
}

// DownOnly turns 1.5 into 1 and keeps 0.5, while UpOnly does the opposite.
float UVessaLayoutContainerScaleBox::LimitByDirection(float Scale) const
{
	if (StretchDirection == EVessaScaleBoxStretchDirection::DownOnly)
	{
		return FMath::Min(Scale, 1.f);
	}
	if (StretchDirection == EVessaScaleBoxStretchDirection::UpOnly)
	{
		return FMath::Max(Scale, 1.f);
	}
	return Scale;
}

void UVessaLayoutContainerScaleBox::UpdateClipping()
{
	UVessaWidget* Owner = GetWidget();
	if (!IsValid(Owner))
	{
		return;
	}
	if (ForcesClipping(Stretch))
	{
		Owner->SetClippingOverride(EVessaWidgetClipping::ClipToBounds);
		// Remembers that this container set the override, so that only its own override is cleared
		// later.
		bClippingForced = true;
	}
	else if (bClippingForced)
	{
		Owner->ClearClippingOverride();
		bClippingForced = false;
	}
}

// Other modes leave the stored scale as it was, which is why SetStretch calls this again after
// switching.
void UVessaLayoutContainerScaleBox::RefreshSafeZoneScale()
{
	if (Stretch != EVessaScaleBoxStretch::ScaleBySafeZone)
	{
		return;
	}
	float Scale = 1.f;
	if (GEngine && GEngine->GetGameViewport() && FSlateApplication::IsInitialized())
	{
		FVector2D Viewport;
		GEngine->GetGameViewport()->GetViewportSize(Viewport);
		if (std::isfinite(Viewport.X) && std::isfinite(Viewport.Y) && Viewport.X > 0.0 && Viewport.Y > 0.0)
		{
			// The viewport's unsafe padding is the platform's safe zone for the viewport's size.
			FMargin Padding;
			FSlateApplication::Get().GetSafeZoneSize(Padding, Viewport);
			// The side that loses the largest share of the viewport decides. On 1920 by 1080 with
			// 96 left and right and 27 top and bottom, the shares are 0.05 and 0.025, so the scale
			// is 0.95.
			const double Worst = FMath::Max(FMath::Max(Padding.Left, Padding.Right) / Viewport.X, FMath::Max(Padding.Top, Padding.Bottom) / Viewport.Y);
			Scale = static_cast<float>(FMath::Max(0.0, 1.0 - Worst));
		}
	}
	if (Scale != SafeZoneScale)
	{
		SafeZoneScale = Scale;
		UVessaWidget::MarkLayoutForRebuild(GetWidget());
	}
}

void UVessaLayoutContainerScaleBox::OnAttached()
{
	Super::OnAttached();
	UpdateClipping();
	if (!SafeFrameHandle.IsValid())
	{
		SafeFrameHandle = FCoreDelegates::OnSafeFrameChangedEvent.AddWeakLambda(this, [this]()
		{
			RefreshSafeZoneScale();
			// RefreshSafeZoneScale requests a layout only if the scale changed. This request
			// covers the event even when it did not.
			if (Stretch == EVessaScaleBoxStretch::ScaleBySafeZone)
			{
				UVessaWidget::MarkLayoutForRebuild(GetWidget());
			}
		});
	}
	RefreshSafeZoneScale();
}

void UVessaLayoutContainerScaleBox::OnDetached()
{
	if (SafeFrameHandle.IsValid())
	{
		FCoreDelegates::OnSafeFrameChangedEvent.Remove(SafeFrameHandle);
		SafeFrameHandle.Reset();
	}
	UVessaWidget* Owner = GetWidget();
	// Content that has moved to another parent is left alone, because its scale no longer belongs
	// to this container.
	if (UVessaWidget* Last = LastContent.Get(); IsValid(Last) && IsValid(Owner) && Last->GetParent() == Owner)
	{
		Last->SetLayoutScale(1.f, 1.f);
	}
	LastContent.Reset();
	if (bClippingForced && IsValid(Owner))
	{
		Owner->ClearClippingOverride();
	}
	bClippingForced = false;
	Super::OnDetached();
}

void UVessaLayoutContainerScaleBox::ArrangeChildren()
{
	UpdateClipping();
	UVessaWidget* Owner = GetWidget();
	UVessaWidget* Content = ApplySingleContentRule(Owner, true);
	if (!IsValid(Owner))
	{
		return;
	}
	if (!IsContentLaidOut(Content))
	{
		// With nothing to arrange, the former content gets its normal scale back and is forgotten,
		// so no old factor lingers on it.
		RestoreIgnoringContent(Content);
		if (UVessaWidget* Last = LastContent.Get(); IsValid(Last) && Last->GetParent() == Owner)
		{
			Last->SetLayoutScale(1.f, 1.f);
		}
		LastContent.Reset();
		SetCachedDesiredSize(MeasureSelfUnconstrained());
		return;
	}
	UVessaPanelSlot* Slot = EnsureSlot(Content);
	if (IsValid(Slot))
	{
		// The authored values are captured before the container takes control of the geometry and
		// overwrites them.
		Slot->CaptureAuthoredLayout(false);
		Slot->SetLayoutGeometryControl(true, true, true, true);
	}
	// When the content is swapped, the previous child may still be under the owner and would
	// otherwise keep the scale set for it.
	if (UVessaWidget* Last = LastContent.Get(); IsValid(Last) && Last != Content && Last->GetParent() == Owner)
	{
		Last->SetLayoutScale(1.f, 1.f);
	}
	LastContent = Content;

	const UVessaPanelSlot* S = GetSlotOrDefault(Content);
	const FMargin& SP = S->GetPadding();
	// Measured without limits, because the ratios below compare the content's natural size with
	// the room available.
	const FVector2D Desired = MeasureChild(Content, FVessaLayoutConstraint(), FVessaLayoutConstraint());
	const double W = Owner->GetWidth();
	const double H = Owner->GetHeight();
	const double AvailW = FMath::Max(0.0, W - HorizontalTotal(Padding) - HorizontalTotal(SP));
	const double AvailH = FMath::Max(0.0, H - VerticalTotal(Padding) - VerticalTotal(SP));
	const double RatioX = Desired.X > 1e-8 ? AvailW / Desired.X : 1.0;
	double Scale = 1.0;
	switch (Stretch)
	{
	case EVessaScaleBoxStretch::UserSpecified:
	case EVessaScaleBoxStretch::UserSpecifiedWithClipping: Scale = FMath::Max(0.f, Safe(UserSpecifiedScale)); break;
	case EVessaScaleBoxStretch::ScaleBySafeZone: Scale = SafeNonNegative(SafeZoneScale); break;
	default:
		// Content with no width or no height keeps a scale of 1, since no meaningful ratio exists.
		// For a 200 by 100 area and 100 by 100 content the ratios are 2 and 1, so ScaleToFit picks
		// 1 and ScaleToFill picks 2.
		if (Desired.X > 1e-8 && Desired.Y > 1e-8)
		{
			const double RatioY = AvailH / Desired.Y;
			switch (Stretch)
			{
			case EVessaScaleBoxStretch::ScaleToFit: Scale = FMath::Min(RatioX, RatioY); break;
			case EVessaScaleBoxStretch::ScaleToFill: Scale = FMath::Max(RatioX, RatioY); break;
			case EVessaScaleBoxStretch::ScaleToFitX: Scale = RatioX; break;
			case EVessaScaleBoxStretch::ScaleToFitY: Scale = RatioY; break;
			default: break;
			}
		}
		break;
	}
	// The direction limit applies to scales derived from sizes. Explicit and safe zone scales pass
	// through unchanged, and Fill keeps its scale of 1.
	if (Stretch != EVessaScaleBoxStretch::Fill && Stretch != EVessaScaleBoxStretch::UserSpecified && Stretch != EVessaScaleBoxStretch::UserSpecifiedWithClipping
		&& Stretch != EVessaScaleBoxStretch::ScaleBySafeZone)
	{
		Scale = LimitByDirection(static_cast<float>(Scale));
	}
	double ScaleX = Scale;
	double ScaleY = Scale;
	// Dividing by the inherited scale cancels it on screen. A wanted scale of 1 under an inherited
	// 2 becomes 0.5, and an almost zero inherited scale is skipped to avoid the division.
	if (bIgnoreInheritedScale)
	{
		const double InheritedX = InheritedScale(Owner, 0);
		const double InheritedY = InheritedScale(Owner, 1);
		ScaleX = InheritedX > 1e-8 ? ScaleX / InheritedX : ScaleX;
		ScaleY = InheritedY > 1e-8 ? ScaleY / InheritedY : ScaleY;
	}
	ScaleX = SafeNonNegative(ScaleX);
	ScaleY = SafeNonNegative(ScaleY);

	// Unscaled is the size given to the widget and Scaled the space it covers after scaling.
	// Alignment below must use Scaled, and the submitted width and height must use Unscaled.
	FVector2D Unscaled = Stretch == EVessaScaleBoxStretch::Fill ? FVector2D(AvailW, AvailH) : Desired;
	FVector2D Scaled(Unscaled.X * ScaleX, Unscaled.Y * ScaleY);
	// Fill alignment picks the widget size that covers the room after scaling. With 300 available
	// and a scale of 2 the widget gets 150. A zero scale cannot cover anything, so the measured
	// size stays.
	if (S->GetHorizontalAlignment() == EVessaPanelHorizontalAlignment::Fill && ScaleX > 1e-8)
	{
		Unscaled.X = AvailW / ScaleX;
		Scaled.X = AvailW;
	}
	if (S->GetVerticalAlignment() == EVessaPanelVerticalAlignment::Fill && ScaleY > 1e-8)
	{
		Unscaled.Y = AvailH / ScaleY;
		Scaled.Y = AvailH;
	}
	const double InnerW = FMath::Max(0.0, W - HorizontalTotal(Padding));
	const double InnerH = FMath::Max(0.0, H - VerticalTotal(Padding));
	double X = Safe(SP.Left) + Safe(Padding.Left);
	if (S->GetHorizontalAlignment() == EVessaPanelHorizontalAlignment::Center)
	{
		// Centres within the box padding and then shifts by the full difference of the slot's side
		// paddings. An inner width of 300, content of 100 and slot padding of 20 left and 0 right
		// give 100 + 20 = 120, plus the box's left padding.
		X = Safe(Padding.Left) + (InnerW - Scaled.X) * 0.5 + Safe(SP.Left) - Safe(SP.Right);
	}
	else if (S->GetHorizontalAlignment() == EVessaPanelHorizontalAlignment::Right)
	{
		// If the content is wider than the room, this term is negative and the overflow goes to
		// the left.
		X += AvailW - Scaled.X;
	}
	double Y = Safe(SP.Top) + Safe(Padding.Top);
	if (S->GetVerticalAlignment() == EVessaPanelVerticalAlignment::Center)
	{
		Y = Safe(Padding.Top) + (InnerH - Scaled.Y) * 0.5 + Safe(SP.Top) - Safe(SP.Bottom);
	}
	else if (S->GetVerticalAlignment() == EVessaPanelVerticalAlignment::Bottom)
	{
		Y += AvailH - Scaled.Y;
	}
	// Mirrored last, on the covered width. In a 300 wide box, content of 100 at 20 moves to 180.
	if (IsRightToLeft())
	{
		X = W - (X + Scaled.X);
	}
	const FVector2D Pivot = Content->GetPivot();
	FVessaChildPlacement Placement;
	Placement.Widget = Content;
	// Turns the top-left, y-down position into the pivot's offset from the box centre, y up. With
	// W 300, X 20, a covered width of 100 and a pivot of 0.5, x is 20 - 150 + 50 = -80. This
	// relies on the centre anchors requested below.
	Placement.Position = FVector2D(X - W * 0.5 + Pivot.X * Scaled.X, H * 0.5 - Y - (1.0 - Pivot.Y) * Scaled.Y);
	Placement.Width = static_cast<float>(Unscaled.X);
	Placement.Height = static_cast<float>(Unscaled.Y);
	Placement.bHasLayoutScale = true;
	Placement.LayoutScale = FVector2f(static_cast<float>(ScaleX), static_cast<float>(ScaleY));
	Placement.bCenterAnchors = true;
	SubmitPlacement(Placement);
	SetCachedDesiredSize(MeasureSelfUnconstrained());
}

// ScaleToFit and ScaleToFill report the unscaled content size plus padding. The single-axis modes
// scale only the other axis, and the remaining modes scale both.
FVector2D UVessaLayoutContainerScaleBox::MeasureContent(const FVessaLayoutConstraint& Width, const FVessaLayoutConstraint& Height)
{
	UVessaWidget* Owner = GetWidget();
	UVessaWidget* Content = FindContent(Owner);
	if (!IsValid(Owner) || !IsContentLaidOut(Content))
	{
		return FVector2D(0, 0);
	}
	const FMargin& SP = GetSlotOrDefault(Content)->GetPadding();
	const FVector2D Desired = MeasureChild(Content, FVessaLayoutConstraint(), FVessaLayoutConstraint());
	double ScaleX = 1.0;
	double ScaleY = 1.0;
	const double PadX = HorizontalTotal(Padding) + HorizontalTotal(SP);
	const double PadY = VerticalTotal(Padding) + VerticalTotal(SP);
	// With a width limit of 420, padding of 20 and content of 200 by 50, the scale is 2, so the
	// height becomes 100 while the width stays 200.
	if (Stretch == EVessaScaleBoxStretch::ScaleToFitX && Desired.X > 1e-8)
	{
		const double Available = Width.IsConstrained() ? FMath::Max(0.0, Width.Value - PadX) : Owner->GetWidth() - PadX;
		ScaleX = ScaleY = SafeNonNegative(Available / Desired.X);
		if (!Width.IsConstrained())
		{
			// The answer follows the widget's own width, which a later pass may change.
			Owner->GetLayoutQueue().RecordSizeDependency();
		}
	}
	else if (Stretch == EVessaScaleBoxStretch::ScaleToFitY && Desired.Y > 1e-8)
	{
		const double Available = Height.IsConstrained() ? FMath::Max(0.0, Height.Value - PadY) : Owner->GetHeight() - PadY;
		ScaleX = ScaleY = SafeNonNegative(Available / Desired.Y);
		if (!Height.IsConstrained())
		{
			// As with the width, the result now rests on the widget's own height, so the
			// dependency has to be recorded.
			Owner->GetLayoutQueue().RecordSizeDependency();
		}
	}
	else if (Stretch == EVessaScaleBoxStretch::UserSpecified || Stretch == EVessaScaleBoxStretch::UserSpecifiedWithClipping)
	{
		ScaleX = ScaleY = SafeNonNegative(UserSpecifiedScale);
	}
	else if (Stretch == EVessaScaleBoxStretch::ScaleBySafeZone)
	{
		ScaleX = ScaleY = SafeZoneScale;
	}
	// Applies the same direction limit as ArrangeChildren, so that the measured cross size matches
	// the scale used for placing.
	if (Stretch == EVessaScaleBoxStretch::ScaleToFitX || Stretch == EVessaScaleBoxStretch::ScaleToFitY)
	{
		ScaleX = ScaleY = LimitByDirection(static_cast<float>(ScaleX));
	}
	if (bIgnoreInheritedScale && Stretch != EVessaScaleBoxStretch::ScaleToFit && Stretch != EVessaScaleBoxStretch::ScaleToFill)
	{
		const double InheritedX = InheritedScale(Owner, 0);
		const double InheritedY = InheritedScale(Owner, 1);
		ScaleX = InheritedX > 1e-8 ? ScaleX / InheritedX : ScaleX;
		ScaleY = InheritedY > 1e-8 ? ScaleY / InheritedY : ScaleY;
	}
	FVector2D Size = Desired;
	switch (Stretch)
	{
	// A scale of 0, as when there is no room yet, keeps the natural size instead of reporting
	// none.
	case EVessaScaleBoxStretch::ScaleToFitX: Size.Y = ScaleY > 0.0 ? Size.Y * ScaleY : Size.Y; break;
	case EVessaScaleBoxStretch::ScaleToFitY: Size.X = ScaleX > 0.0 ? Size.X * ScaleX : Size.X; break;
	case EVessaScaleBoxStretch::ScaleToFit:
	case EVessaScaleBoxStretch::ScaleToFill: break;
	default: Size = FVector2D(Size.X * ScaleX, Size.Y * ScaleY); break;
	}
	// Padding is added after scaling, so it keeps its size whatever the factor.
	return Size + FVector2D(PadX, PadY);
}

void UVessaLayoutContainerScaleBox::SetStretch(EVessaScaleBoxStretch Value)
{
	// A value beyond the known modes, for example from a raw cast, falls back to ScaleToFit.
	const EVessaScaleBoxStretch Clean = static_cast<uint8>(Value) > 8 ? EVessaScaleBoxStretch::ScaleToFit : Value;
	const bool bChanged = Clean != Stretch;
	Stretch = Clean;
	// Both refreshes read Stretch, so they must follow the assignment. They run even when the mode
	// is unchanged.
	UpdateClipping();
	RefreshSafeZoneScale();
	if (bChanged)
	{
		UVessaWidget::MarkLayoutForRebuild(GetWidget());
	}
}

void UVessaLayoutContainerScaleBox::SetStretchDirection(EVessaScaleBoxStretchDirection Value)
{
	// Values above 2 are treated as Both, which applies no limit.
	const EVessaScaleBoxStretchDirection Clean = static_cast<uint8>(Value) > 2 ? EVessaScaleBoxStretchDirection::Both : Value;
	if (Clean != StretchDirection)
	{
		StretchDirection = Clean;
		UVessaWidget::MarkLayoutForRebuild(GetWidget());
	}
}

void UVessaLayoutContainerScaleBox::SetUserSpecifiedScale(float Value)
{
	// Cleaned before comparing, so repeating the same unusable input does not request another
	// layout.
	const float Clean = SafeNonNegative(Value);
	if (Clean != UserSpecifiedScale)
	{
		UserSpecifiedScale = Clean;
		UVessaWidget::MarkLayoutForRebuild(GetWidget());
	}
}

void UVessaLayoutContainerScaleBox::SetIgnoreInheritedScale(bool Value)
{
	if (Value != bIgnoreInheritedScale)
	{
		bIgnoreInheritedScale = Value;
		UVessaWidget::MarkLayoutForRebuild(GetWidget());
	}
}

void UVessaLayoutContainerScaleBox::SetPadding(FMargin Value)
{
	// The comparison uses the cleaned margin, which is also what gets stored, so both sides of the
	// test follow the same rules.
	const FMargin Clean = SafeMargin(Value);
	if (!(Clean == Padding))
	{
		Padding = Clean;
		UVessaWidget::MarkLayoutForRebuild(GetWidget());
	}
}
