/*
 * Lays out one content child inside the owner's padded area and can force, bound or reshape its
 * size. Measuring narrows the incoming constraints by both paddings, asks the child for its size,
 * adds the paddings back and then applies override, minimum and maximum on each axis. Arranging
 * hands the padded area to the child's slot or, when a ratio limit is set, works out size and
 * position here. The setters clean their input and request a rebuild only when a stored value
 * changes.
 */
#include "Layout/VessaLayoutContainerSizeBox.h"
#include "VessaSingleContent.h"
#include "Core/VessaWidget.h"

using namespace VessaLayout;

namespace
{
// Infinity would pass through FMath::Max, so finiteness is tested first. Inputs of -5, NaN and
// infinity all give 0.
double FiniteNonNegative(double Value)
{
	return std::isfinite(Value) ? FMath::Max(Value, 0.0) : 0.0;
}

double Positive(double Value)
{
	return std::isfinite(Value) && Value > 0.0 ? Value : 0.0;
}
}

void UVessaLayoutContainerSizeBox::CollectRequiredComponentClasses(TArray<UClass*>& InOutClasses) const
{
	AddContentWidgetClass(InOutClasses);
}

FVessaLayoutControlAnchor UVessaLayoutContainerSizeBox::GetLayoutControlAnchor(UVessaWidget* Widget) const
{
	return ContentControls(GetWidget(), Widget);
}

// Reshapes Size to the ratio limit it breaks, then scales it to fit Limit. With Size and Limit
// both 400 x 100, MaxRatio 2 and both axes filled, the ratio 4 is too wide: the width-driven
// branch gives 800 x 400, the cap is 200 x 100, and scaling by 0.25 ends at 200 x 100.
FVector2D UVessaLayoutContainerSizeBox::ApplyAspectLimits(FVector2D Size, FVector2D Limit, float MinRatio, float MaxRatio, bool bFillX, bool bFillY)
{
	Size = SafeNonNegativeVector(Size);
	Limit = SafeNonNegativeVector(Limit);
	MinRatio = SafeNonNegative(MinRatio);
	MaxRatio = SafeNonNegative(MaxRatio);
	if ((MinRatio <= 0.f && MaxRatio <= 0.f) || Size.X <= 0.0 || Size.Y <= 0.0)
	{
		return Size;
	}
	const double Ratio = Size.X / Size.Y;
	const bool bTooWide = MaxRatio > 0.f && Ratio > MaxRatio;
	const bool bTooNarrow = MinRatio > 0.f && Ratio < MinRatio;
	if (!bTooWide && !bTooNarrow)
	{
		return Size;
	}
	const double Target = bTooWide ? MaxRatio : MinRatio;
	// A lone filled axis leads. When both or neither fill, the longer side of the target shape
	// leads: width for ratios from 1 up, height below 1.
	const bool bWidthDriven = (bFillX == bFillY && Target >= 1.0) || (bFillX && !bFillY);
	double NewW, NewH, MaxW, MaxH;
	if (bWidthDriven)
	{
		NewW = Target >= 1.0 ? Size.X * Target : Size.X / Target;
		NewH = NewW / Target;
		MaxW = FMath::Min(Target * Limit.Y, Limit.X);
		MaxH = MaxW / Target;
	}
	else
	{
		NewH = Target >= 1.0 ? Size.Y * Target : Size.Y / Target;
		NewW = Target * NewH;
		MaxH = FMath::Min(Limit.X / Target, Limit.Y);
		MaxW = Target * MaxH;
	}
	if (NewW > MaxW)
	{
		const double Scale = NewW > 0.0 ? MaxW / NewW : 0.0;
		NewW *= Scale;
		NewH *= Scale;
	}
	// The new size and the cap both have the target ratio, so after the width check this one has
	// only rounding left to correct.
	if (NewH > MaxH)
	{
		const double Scale = NewH > 0.0 ? MaxH / NewH : 0.0;
		NewW *= Scale;
		NewH *= Scale;
	}
	return SafeNonNegativeVector(FVector2D(NewW, NewH));
}

void UVessaLayoutContainerSizeBox::ArrangeChildren()
{
	UVessaWidget* Owner = GetWidget();
	UVessaWidget* Content = ApplySingleContentRule(Owner, false);
	if (IsContentLaidOut(Content))
	{
		const FVector2D RectPos(Safe(Padding.Left), Safe(Padding.Top));
		const FVector2D RectSize(FMath::Max(0.0, Owner->GetWidth() - HorizontalTotal(Padding)), FMath::Max(0.0, Owner->GetHeight() - VerticalTotal(Padding)));
		if (MinAspectRatio <= 0.f && MaxAspectRatio <= 0.f)
		{
			ArrangeChildInSlot(Content, RectPos, RectSize);
		}
		else if (UVessaPanelSlot* Slot = EnsureSlot(Content); IsValid(Slot))
		{
			Slot->CaptureAuthoredLayout(false);
			Slot->SetLayoutGeometryControl(true, true, true, true);
			const FMargin& SP = Slot->GetPadding();
			const double AvailW = FMath::Max(0.0, RectSize.X - HorizontalTotal(SP));
			const double AvailH = FMath::Max(0.0, RectSize.Y - VerticalTotal(SP));
			const EVessaPanelHorizontalAlignment HA = Slot->GetHorizontalAlignment();
			const EVessaPanelVerticalAlignment VA = Slot->GetVerticalAlignment();
			const bool bFillX = HA == EVessaPanelHorizontalAlignment::Fill;
			const bool bFillY = VA == EVessaPanelVerticalAlignment::Fill;
			const FVector2D Desired = MeasureChild(Content,
				FVessaLayoutConstraint::Make(static_cast<float>(AvailW), bFillX ? EVessaLayoutConstraintMode::Exactly : EVessaLayoutConstraintMode::AtMost),
				FVessaLayoutConstraint::Make(static_cast<float>(AvailH), bFillY ? EVessaLayoutConstraintMode::Exactly : EVessaLayoutConstraintMode::AtMost));
			// A filled axis takes all the space left by the slot padding; the other takes the
			// desired length, cut to that space. The ratio limit then starts from this size.
			FVector2D Size(bFillX ? AvailW : FMath::Min(AvailW, Desired.X), bFillY ? AvailH : FMath::Min(AvailH, Desired.Y));
			Size = ApplyAspectLimits(Size, FVector2D(AvailW, AvailH), MinAspectRatio, MaxAspectRatio, bFillX, bFillY);
			double X = RectPos.X + Safe(SP.Left);
			if (HA == EVessaPanelHorizontalAlignment::Fill || HA == EVessaPanelHorizontalAlignment::Center)
			{
				X = RectPos.X + (RectSize.X - Size.X) * 0.5 + Safe(SP.Left) - Safe(SP.Right);
			}
			else if (HA == EVessaPanelHorizontalAlignment::Right)
			{
				X = RectPos.X + Safe(SP.Left) + AvailW - Size.X;
			}
			double Y = RectPos.Y + Safe(SP.Top);
			if (VA == EVessaPanelVerticalAlignment::Fill || VA == EVessaPanelVerticalAlignment::Center)
			{
				Y = RectPos.Y + (RectSize.Y - Size.Y) * 0.5 + Safe(SP.Top) - Safe(SP.Bottom);
			}
			else if (VA == EVessaPanelVerticalAlignment::Bottom)
			{
				Y = RectPos.Y + Safe(SP.Top) + AvailH - Size.Y;
			}
			PlaceChild(Content, FVector2D(X, Y), Size);
		}
	}
	else
	{
		RestoreIgnoringContent(Content);
	}
	SetCachedDesiredSize(MeasureSelfUnconstrained());
}

FVector2D UVessaLayoutContainerSizeBox::MeasureContent(const FVessaLayoutConstraint& Width, const FVessaLayoutConstraint& Height)
{
	UVessaWidget* Content = FindContent(GetWidget());
	// Inactive content collapses the whole box to zero, overrides and minimum included. A box with
	// no content goes on and can still report its override, minimum or padding.
	if (IsValid(Content) && !Content->GetWidgetActive())
	{
		return FVector2D(0, 0);
	}
	const bool bLaidOut = IsContentLaidOut(Content);
	const FMargin SlotPadding = bLaidOut ? GetSlotOrDefault(Content)->GetPadding() : FMargin();
	// An override replaces the parent's constraint on its axis, so the child is measured against
	// the size the box will report. Padding comes off a constrained axis only; an unconstrained
	// one has nothing to reduce.
	auto Inner = [&](const FVessaLayoutConstraint& Given, bool bOverride, float Override, float ContainerPad, float SlotPad)
	{
		FVessaLayoutConstraint C = bOverride ? FVessaLayoutConstraint::AtMost(SafeNonNegative(Override)) : Given;
		if (!C.IsConstrained())
		{
			return C;
		}
		C = Reduced(C, ContainerPad);
		return bLaidOut ? Reduced(C, SlotPad) : C;
	};
	const FVessaLayoutConstraint W = Inner(Width, bOverrideWidth, WidthOverride, HorizontalTotal(Padding), HorizontalTotal(SlotPadding));
	const FVessaLayoutConstraint H = Inner(Height, bOverrideHeight, HeightOverride, VerticalTotal(Padding), VerticalTotal(SlotPadding));
	FVector2D ContentSize(0, 0);
	if (bLaidOut)
	{
		ContentSize = MeasureChild(Content, W, H) + FVector2D(HorizontalTotal(SlotPadding), VerticalTotal(SlotPadding));
	}
	// An override is the final length, with padding already inside it. Otherwise a minimum of 50,
	// a maximum of 80, padding of 10 and content of 100 give 110, cut to 80. A maximum of 0 means
	// no cap.
	auto Axis = [](bool bOverride, float Override, double Min, double Max, double PaddingTotal, double ContentLength)
	{
		if (bOverride)
		{
			return static_cast<double>(SafeNonNegative(Override));
		}
		double Result = FMath::Max(FiniteNonNegative(Min), PaddingTotal + ContentLength);
		if (Positive(Max) > 0.0)
		{
			Result = FMath::Min(Result, Max);
		}
		return Result;
	};
	const double ResultW = Axis(bOverrideWidth, WidthOverride, SafeNonNegative(MinDesiredSize.X), MaxDesiredSize.X, HorizontalTotal(Padding), ContentSize.X);
	const double ResultH = Axis(bOverrideHeight, HeightOverride, SafeNonNegative(MinDesiredSize.Y), MaxDesiredSize.Y, VerticalTotal(Padding), ContentSize.Y);
	return SafeNonNegativeVector(FVector2D(ResultW, ResultH));
}

void UVessaLayoutContainerSizeBox::ClearMinAspectRatio()
{
	if (MinAspectRatio != 0.f)
	{
		MinAspectRatio = 0.f;
		UVessaWidget::MarkLayoutForRebuild(GetWidget());
	}
}

void UVessaLayoutContainerSizeBox::ClearMaxAspectRatio()
{
	if (MaxAspectRatio != 0.f)
	{
		MaxAspectRatio = 0.f;
		UVessaWidget::MarkLayoutForRebuild(GetWidget());
	}
}

// Compares the cleaned value with the stored one, so input that cleans to the current value costs
// no rebuild. Clean is an expression over the generated parameter, so each use below must call it
// Value.
#define VESSA_SIZEBOX_SETTER(Name, Field, Type, Clean) \
	void UVessaLayoutContainerSizeBox::Name(Type Value) \
	{ \
		const Type Sanitised = Clean; \
		if (Sanitised != Field) \
		{ \
			Field = Sanitised; \
			UVessaWidget::MarkLayoutForRebuild(GetWidget()); \
		} \
	}

VESSA_SIZEBOX_SETTER(SetHeightOverride, HeightOverride, float, SafeNonNegative(Value))
VESSA_SIZEBOX_SETTER(SetWidthOverride, WidthOverride, float, SafeNonNegative(Value))
VESSA_SIZEBOX_SETTER(SetOverrideHeight, bOverrideHeight, bool, Value)
VESSA_SIZEBOX_SETTER(SetOverrideWidth, bOverrideWidth, bool, Value)
VESSA_SIZEBOX_SETTER(SetMaxAspectRatio, MaxAspectRatio, float, SafeNonNegative(Value))
VESSA_SIZEBOX_SETTER(SetMinAspectRatio, MinAspectRatio, float, SafeNonNegative(Value))
#undef VESSA_SIZEBOX_SETTER

void UVessaLayoutContainerSizeBox::SetPadding(FMargin Value)
{
	const FMargin Clean = SafeMargin(Value);
	if (!(Clean == Padding))
	{
		Padding = Clean;
		UVessaWidget::MarkLayoutForRebuild(GetWidget());
	}
}

void UVessaLayoutContainerSizeBox::SetMinDesiredSize(FVector2D Value)
{
	// Raising the minimum to 150 also lifts a maximum of 100 to 150; lowering the minimum later
	// does not bring the 100 back.
	const FVector2D NewMin(FiniteNonNegative(Value.X), FiniteNonNegative(Value.Y));
	// A positive maximum never stays below the minimum.
	const FVector2D NewMax(MaxDesiredSize.X > 0.0 ? FMath::Max(MaxDesiredSize.X, NewMin.X) : MaxDesiredSize.X,
		MaxDesiredSize.Y > 0.0 ? FMath::Max(MaxDesiredSize.Y, NewMin.Y) : MaxDesiredSize.Y);
	if (NewMin != MinDesiredSize || NewMax != MaxDesiredSize)
	{
		MinDesiredSize = NewMin;
		MaxDesiredSize = NewMax;
		UVessaWidget::MarkLayoutForRebuild(GetWidget());
	}
}

void UVessaLayoutContainerSizeBox::SetMaxDesiredSize(FVector2D Value)
{
	FVector2D NewMax(FiniteNonNegative(Value.X), FiniteNonNegative(Value.Y));
	// A maximum of 40 under a minimum of 60 is stored as 60, while 0 stays 0 and so removes the
	// cap.
	NewMax.X = NewMax.X > 0.0 ? FMath::Max(NewMax.X, MinDesiredSize.X) : NewMax.X;
	NewMax.Y = NewMax.Y > 0.0 ? FMath::Max(NewMax.Y, MinDesiredSize.Y) : NewMax.Y;
	if (NewMax != MaxDesiredSize)
	{
		MaxDesiredSize = NewMax;
		UVessaWidget::MarkLayoutForRebuild(GetWidget());
	}
}
