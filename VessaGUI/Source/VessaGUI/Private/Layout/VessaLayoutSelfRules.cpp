// The three layout-self rules: aspect ratio, authored surface and spacer.
#include "Layout/VessaLayoutSelfAspectRatio.h"
#include "Layout/VessaLayoutSelfAuthoredSurface.h"
#include "Layout/VessaLayoutSelfSpacer.h"
#include "Layout/VessaPanelLayoutBase.h"
#include "Core/VessaWidget.h"

#include <cfloat>

using namespace VessaLayout;

namespace
{
double PositiveOrZero(double Value)
{
	return std::isfinite(Value) && Value > 0.0 ? Value : 0.0;
}

// Asks the parent's container which parts of this widget's rect it drives. The rules below leave
// those parts alone, so that parent and rule don't overwrite each other.
FVessaLayoutControlAnchor ParentControls(const UVessaWidget* Widget)
{
	const UVessaWidget* Parent = IsValid(Widget) ? Widget->GetParent() : nullptr;
	UVessaLayoutContainer* Container = IsValid(Parent) ? Parent->GetLayoutContainer() : nullptr;
	return IsValid(Container) ? Container->GetLayoutControlAnchor(const_cast<UVessaWidget*>(Widget)) : FVessaLayoutControlAnchor();
}
}

// Aspect ratio ----------------------------------------------------------------------------------

float UVessaLayoutSelfAspectRatio::SanitizeRatio(float Value)
{
	// NaN and infinity become 1, while zero and negative values are raised to 0.0001, so the
	// divisions by the ratio below never divide by zero.
	return std::isfinite(Value) ? FMath::Clamp(Value, 0.0001f, FLT_MAX) : 1.f;
}

FVessaLayoutControlAnchor UVessaLayoutSelfAspectRatio::GetLayoutControlAnchor(UVessaWidget* Widget) const
{
	if (!IsValid(Widget) || Widget != GetWidget())
	{
		return FVessaLayoutControlAnchor();
	}
	// Only the derived axis is claimed when one side controls the other; the two parent modes
	// claim the whole rect.
	switch (AspectRatioType)
	{
	case EVessaLayoutAspectRatioType::WidthControlHeight: return FVessaLayoutControlAnchor::Make(false, false, false, true);
	case EVessaLayoutAspectRatioType::HeightControlWidth: return FVessaLayoutControlAnchor::Make(false, false, true, false);
	case EVessaLayoutAspectRatioType::FitInParent:
	case EVessaLayoutAspectRatioType::EnvelopeParent: return FVessaLayoutControlAnchor::All();
	default: return FVessaLayoutControlAnchor();
	}
}

UVessaLayoutSelfAspectRatio::FResult UVessaLayoutSelfAspectRatio::ComputeAspectRatioResult() const
{
	FResult Result;
	const UVessaWidget* Widget = GetWidget();
	if (!IsValid(Widget))
	{
		return Result;
	}
	const float Ratio = SanitizeRatio(AspectRatio);
	const double W = PositiveOrZero(Widget->GetWidth());
	const double H = PositiveOrZero(Widget->GetHeight());
	const FVessaLayoutControlAnchor Parent = ParentControls(Widget);
	Result.DesiredSize = FVector2D(W, H);
	switch (AspectRatioType)
	{
	case EVessaLayoutAspectRatioType::WidthControlHeight:
		// A width of 300 with a ratio of 1.5 gives a height of 200. The desired size is filled in
		// even when the parent controls the height; only the flag to write it is withheld.
		Result.DesiredSize.Y = FMath::Max(0.0, W / Ratio);
		Result.bSetHeight = !Parent.bControlsHeight;
		break;
	case EVessaLayoutAspectRatioType::HeightControlWidth:
		Result.DesiredSize.X = FMath::Max(0.0, H * Ratio);
		Result.bSetWidth = !Parent.bControlsWidth;
		break;
	case EVessaLayoutAspectRatioType::FitInParent:
	case EVessaLayoutAspectRatioType::EnvelopeParent:
	{
		const UVessaWidget* ParentWidget = Widget->GetParent();
		if (!IsValid(ParentWidget))
		{
			break;
		}
		double PW = PositiveOrZero(ParentWidget->GetWidth());
		double PH = PositiveOrZero(ParentWidget->GetHeight());
		// With a 400 x 200 parent and a ratio of 1 the parent is wider. Fit takes the height and
		// gives 200 x 200, which stays inside; envelope takes the width and gives 400 x 400, which
		// covers it.
		const bool bWider = PW > PH * Ratio;
		const bool bFit = AspectRatioType == EVessaLayoutAspectRatioType::FitInParent;
		if (bWider == bFit)
		{
			// Fit a wide parent, or envelope a tall one: the width follows the height.
			PW = PH * Ratio;
		}
		else
		{
			PH = PW / Ratio;
		}
		Result.DesiredSize = FVector2D(PW, PH);
		const FVector2D Pivot = Widget->GetPivot();
		// Offsets the pivot so that the rect itself is centred in the parent: a pivot X of 0 and a
		// width of 200 give -100.
		Result.Position = FVector2D((Pivot.X - 0.5) * PW, (Pivot.Y - 0.5) * PH);
		// Position and size are each all or nothing: if the parent controls one axis, neither axis
		// is written.
		Result.bSetPosition = !(Parent.bControlsPositionX || Parent.bControlsPositionY);
		Result.bSetSize = !(Parent.bControlsWidth || Parent.bControlsHeight);
		break;
	}
	default: break;
	}
	return Result;
}

void UVessaLayoutSelfAspectRatio::ApplyLayoutRule()
{
	UVessaWidget* Widget = GetWidget();
	if (!IsValid(Widget) || bApplying)
	{
		return;
	}
	// The setters below can lead back into OnDimensionsChanged, which would apply the rule again
	// without this flag. It has to be cleared on every way out past this point.
	bApplying = true;
	const FResult Result = ComputeAspectRatioResult();
	AspectRatio = SanitizeRatio(AspectRatio);
	if (Result.bSetWidth)
	{
		Widget->SetWidth(static_cast<float>(Result.DesiredSize.X));
	}
	if (Result.bSetHeight)
	{
		Widget->SetHeight(static_cast<float>(Result.DesiredSize.Y));
	}
	if (Result.bSetPosition)
	{
		// The computed position is an offset from the parent's centre, so the anchors must be
		// centred before it is set.
		Widget->SetHorizontalAnchorMinMax(FVector2D(0.5, 0.5), false, false);
		Widget->SetVerticalAnchorMinMax(FVector2D(0.5, 0.5), false, false);
		Widget->SetAnchoredPosition(Result.Position);
	}
	if (Result.bSetSize)
	{
		Widget->SetSizeDelta(Result.DesiredSize);
	}
	CachedDesiredSize = FVector2f(static_cast<float>(Result.DesiredSize.X), static_cast<float>(Result.DesiredSize.Y));
	bApplying = false;
}

FVector2D UVessaLayoutSelfAspectRatio::GetDesiredSize(const FVessaLayoutConstraint& Width, const FVessaLayoutConstraint& Height)
{
	FVector2D Desired = ComputeAspectRatioResult().DesiredSize;
	const UVessaWidget* Widget = GetWidget();
	const float Ratio = SanitizeRatio(AspectRatio);
	// The current length under a constraint: Exactly is known, anything else depends on the
	// size the widget has now, which a follow-up pass may still change.
	auto Constrained = [Widget](const FVessaLayoutConstraint& Constraint, double Current)
	{
		if (Constraint.Mode == EVessaLayoutConstraintMode::Exactly)
		{
			return static_cast<double>(Constraint.Value);
		}
		double Length = PositiveOrZero(Current);
		if (Constraint.Mode == EVessaLayoutConstraintMode::AtMost)
		{
			Length = FMath::Min(Length, static_cast<double>(FMath::Max(Constraint.Value, 0.f)));
		}
		if (IsValid(Widget))
		{
			// Tells the running pass that this answer came from the current size, so PerformLayout
			// can schedule another pass if the placement changes that size.
			const_cast<UVessaWidget*>(Widget)->GetLayoutQueue().RecordSizeDependency();
		}
		return Length;
	};
	if (IsValid(Widget) && AspectRatioType == EVessaLayoutAspectRatioType::WidthControlHeight)
	{
		// Exactly 300 at a ratio of 1.5 answers 200, whatever the widget's present width is. Only
		// the derived axis is replaced; the other keeps its current length, and ComputeNaturalSize
		// ignores it because this rule doesn't claim it.
		Desired.Y = FMath::Max(0.f, Safe(Constrained(Width, Widget->GetWidth()) / Ratio));
	}
	else if (IsValid(Widget) && AspectRatioType == EVessaLayoutAspectRatioType::HeightControlWidth)
	{
		Desired.X = FMath::Max(0.f, Safe(Constrained(Height, Widget->GetHeight()) * Ratio));
	}
	return Desired;
}

void UVessaLayoutSelfAspectRatio::OnDimensionsChanged(bool bWidthChanged, bool bHeightChanged, bool bOtherChanged)
{
	(void)bWidthChanged;
	(void)bHeightChanged;
	(void)bOtherChanged;
	if (!bApplying)
	{
		ApplyLayoutRule();
	}
}

void UVessaLayoutSelfAspectRatio::SetAspectRatio(float Value)
{
	const float Clean = SanitizeRatio(Value);
	// Comparing the sanitized value means that setting -1 twice triggers one rebuild, since both
	// calls end up as 0.0001.
	if (Clean == AspectRatio)
	{
		return;
	}
	AspectRatio = Clean;
	ApplyLayoutRule();
	UVessaWidget::MarkLayoutForRebuild(GetWidget());
}

void UVessaLayoutSelfAspectRatio::SetAspectRatioType(EVessaLayoutAspectRatioType Value)
{
	if (Value == AspectRatioType)
	{
		return;
	}
	AspectRatioType = Value;
	ApplyLayoutRule();
	UVessaWidget::MarkLayoutForRebuild(GetWidget());
}

// Authored surface ---------------------------------------------------------------------------

FVector2D UVessaLayoutSelfAuthoredSurface::ComputeDesiredSize() const
{
	const UVessaWidget* Widget = GetWidget();
	if (!IsValid(Widget))
	{
		return FVector2D(0, 0);
	}
	const UVessaPanelSlot* Slot = Widget->GetPanelSlot();
	if (IsValid(Slot) && Slot->HasAuthoredGeometry())
	{
		return FVector2D(Slot->GetAuthoredDesiredSizeFallback());
	}
	const FVessaUIAnchorData& A = Widget->GetAnchorData();
	// On a stretched axis SizeDelta is an offset to the anchored span and not a length, so that
	// axis answers 0.
	return FVector2D(A.AnchorMin.X == A.AnchorMax.X ? FMath::Max(0.0, A.SizeDelta.X) : 0.0, A.AnchorMin.Y == A.AnchorMax.Y ? FMath::Max(0.0, A.SizeDelta.Y) : 0.0);
}

FVessaLayoutControlAnchor UVessaLayoutSelfAuthoredSurface::GetLayoutControlAnchor(UVessaWidget* Widget) const
{
	if (!IsValid(Widget) || Widget != GetWidget())
	{
		return FVessaLayoutControlAnchor();
	}
	const FVector2D Desired = ComputeDesiredSize();
	// An axis without a positive size isn't claimed, which leaves it open for the container,
	// visual or children in ComputeNaturalSize.
	return FVessaLayoutControlAnchor::Make(false, false, Desired.X > 0.0, Desired.Y > 0.0);
}

// Spacer --------------------------------------------------------------------------------------

void UVessaLayoutSelfSpacer::ApplyLayoutRule()
{
	UVessaWidget* Widget = GetWidget();
	if (!IsValid(Widget))
	{
		return;
	}
	// The spacer writes just the axes that the parent's container doesn't drive.
	const FVessaLayoutControlAnchor Parent = ParentControls(Widget);
	if (!Parent.bControlsWidth)
	{
		Widget->SetWidth(static_cast<float>(Size.X));
	}
	if (!Parent.bControlsHeight)
	{
		Widget->SetHeight(static_cast<float>(Size.Y));
	}
}
