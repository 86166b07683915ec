/*
 * Places children one after another along one axis, with a gap between them. Both passes first
 * total the fixed lengths (gaps, slot paddings and auto-sized children) and then divide what
 * remains among Fill children by weight. Small axis helpers turn width and height into main and
 * cross, so the same code serves both orientations. Measuring reports what the children ask for,
 * while arranging works from the owner's current size and ends by refreshing the cached desired
 * size.
 */
#include "Layout/VessaLayoutContainerStackBox.h"
#include "Core/VessaWidget.h"

using namespace VessaLayout;

namespace
{
float MainTotal(const FMargin& Margin, bool bVertical)
{
	return bVertical ? VerticalTotal(Margin) : HorizontalTotal(Margin);
}

float CrossTotal(const FMargin& Margin, bool bVertical)
{
	return bVertical ? HorizontalTotal(Margin) : VerticalTotal(Margin);
}

double MainOf(const FVector2D& Size, bool bVertical)
{
	return bVertical ? Size.Y : Size.X;
}

double CrossOf(const FVector2D& Size, bool bVertical)
{
	return bVertical ? Size.X : Size.Y;
}
}

void UVessaLayoutContainerStackBox::Rebuild()
{
	if (UVessaWidget* Owner = GetWidget())
	{
		UVessaWidget::MarkLayoutForRebuild(Owner);
	}
}

void UVessaLayoutContainerStackBox::SetOrientation(EVessaPanelOrientation Value)
{
	// Any raw value above 1 falls back to Vertical before it is compared or stored.
	const EVessaPanelOrientation Clean = static_cast<uint8>(Value) > 1 ? EVessaPanelOrientation::Vertical : Value;
	if (Clean == Orientation)
	{
		return;
	}
	Orientation = Clean;
	Rebuild();
}

void UVessaLayoutContainerStackBox::SetPadding(FMargin Value)
{
	const FMargin Clean = SafeMargin(Value);
	if (Clean == Padding)
	{
		return;
	}
	Padding = Clean;
	Rebuild();
}

void UVessaLayoutContainerStackBox::SetSpacing(float Value)
{
	const float Clean = SafeNonNegative(Value);
	if (Clean == Spacing)
	{
		return;
	}
	Spacing = Clean;
	Rebuild();
}

void UVessaLayoutContainerStackBox::ArrangeChildren()
{
	UVessaWidget* Owner = GetWidget();
	if (!IsValid(Owner))
	{
		return;
	}
	const bool bVertical = IsVertical();
	const TArray<UVessaWidget*> Children = CollectLayoutChildren(true);
	const float Gap = FMath::Max(0.f, Safe(Spacing));
	const FVector2D OwnerSize(Owner->GetWidth(), Owner->GetHeight());
	const double MainAvailable = FMath::Max(0.0, MainOf(OwnerSize, bVertical) - MainTotal(Padding, bVertical));
	const double CrossAvailable = FMath::Max(0.0, CrossOf(OwnerSize, bVertical) - CrossTotal(Padding, bVertical));

	// The main axis stays unconstrained so that an auto child can report its natural length. A
	// child that fills the cross axis is measured at exactly the cross length it will get, because
	// its main length may depend on it.
	auto MeasureAuto = [&](UVessaWidget* Child, const UVessaPanelSlot* Slot)
	{
		const bool bCrossFill = bVertical ? Slot->GetHorizontalAlignment() == EVessaPanelHorizontalAlignment::Fill
										  : Slot->GetVerticalAlignment() == EVessaPanelVerticalAlignment::Fill;
		const FVessaLayoutConstraint Cross = FVessaLayoutConstraint::Make(
			static_cast<float>(FMath::Max(0.0, CrossAvailable - CrossTotal(Slot->GetPadding(), bVertical))),
			bCrossFill ? EVessaLayoutConstraintMode::Exactly : EVessaLayoutConstraintMode::AtMost);
		const FVessaLayoutConstraint Main = FVessaLayoutConstraint::Unconstrained();
		return MainOf(bVertical ? MeasureChild(Child, Cross, Main) : MeasureChild(Child, Main, Cross), bVertical);
	};

	// With 300 available, a gap of 10, one auto child of 80 and two Fill children of weights 1 and
	// 3, all without padding, Fixed is 20 + 80 = 100. The 200 left is shared as 50 and 150.
	double Fixed = FMath::Max(Children.Num() - 1, 0) * Gap;
	double WeightSum = 0.0;
	TArray<double> AutoLengths;
	AutoLengths.SetNum(Children.Num());
	for (int32 Index = 0; Index < Children.Num(); ++Index)
	{
		const UVessaPanelSlot* Slot = GetSlotOrDefault(Children[Index]);
		Fixed += MainTotal(Slot->GetPadding(), bVertical);
		if (Slot->GetSizeRule() == EVessaPanelSizeRule::Fill)
		{
			WeightSum += FMath::Max(0.f, Safe(Slot->GetFillWeight()));
		}
		else
		{
			AutoLengths[Index] = MeasureAuto(Children[Index], Slot);
			Fixed += AutoLengths[Index];
		}
	}

	double Cursor = bVertical ? Safe(Padding.Top) : Safe(Padding.Left);
	// When the fixed parts exceed the owner, nothing is left for Fill children, and the auto
	// children keep their measured lengths and run past the end.
	const double Free = FMath::Max(0.0, MainAvailable - Fixed);
	for (int32 Index = 0; Index < Children.Num(); ++Index)
	{
		UVessaWidget* Child = Children[Index];
		const UVessaPanelSlot* Slot = GetSlotOrDefault(Child);
		double Length = AutoLengths[Index];
		if (Slot->GetSizeRule() == EVessaPanelSizeRule::Fill)
		{
			// The threshold avoids a division by zero when all Fill weights are 0; those children
			// then get no length.
			Length = WeightSum <= 1e-8 ? 0.0 : FMath::Max(0.f, Safe(Slot->GetFillWeight())) * Free / WeightSum;
		}
		// The slot rectangle includes the child's padding. Negative padding could push it below
		// zero, hence the clamp.
		const double Extent = FMath::Max(0.0, Length + MainTotal(Slot->GetPadding(), bVertical));
		if (bVertical)
		{
			ArrangeChildInSlot(Child, FVector2D(Safe(Padding.Left), Cursor), FVector2D(CrossAvailable, Extent));
		}
		else
		{
			ArrangeChildInSlot(Child, FVector2D(Cursor, Safe(Padding.Top)), FVector2D(Extent, CrossAvailable));
		}
		Cursor += Extent + Gap;
	}
	SetCachedDesiredSize(MeasureSelfUnconstrained());
}

FVector2D UVessaLayoutContainerStackBox::MeasureContent(const FVessaLayoutConstraint& Width, const FVessaLayoutConstraint& Height)
{
	const bool bVertical = IsVertical();
	const float Gap = FMath::Max(Safe(Spacing), 0.f);
	const float MainPadding = MainTotal(Padding, bVertical);
	const float CrossPadding = CrossTotal(Padding, bVertical);
	const FVessaLayoutConstraint& CrossIn = bVertical ? Width : Height;
	const FVessaLayoutConstraint& MainIn = bVertical ? Height : Width;
	const bool bHasCross = CrossIn.IsConstrained();
	const bool bHasMain = MainIn.IsConstrained();
	// Negative padding counts as 0 here, so it cannot widen the space offered to the children.
	const float CrossLimit = bHasCross ? FMath::Max(Safe(CrossIn.Value) - FMath::Max(CrossPadding, 0.f), 0.f) : 0.f;
	const float MainLimit = bHasMain ? FMath::Max(Safe(MainIn.Value) - FMath::Max(MainPadding, 0.f), 0.f) : 0.f;

	const TArray<UVessaWidget*> Children = CollectLayoutChildren(false);
	double Total = FMath::Max(Children.Num() - 1, 0) * Gap;
	double CrossMax = 0.0;
	double WeightSum = 0.0;
	auto Measure = [&](UVessaWidget* Child, const UVessaPanelSlot* Slot, const FVessaLayoutConstraint& Main)
	{
		const float CrossMargin = CrossTotal(Slot->GetPadding(), bVertical);
		// The bound is "at most" even for a child that fills the cross axis, so the stack reports
		// the cross size its children need rather than the size on offer.
		const FVessaLayoutConstraint Cross = bHasCross ? FVessaLayoutConstraint::AtMost(FMath::Max(CrossLimit - CrossMargin, 0.f)) : FVessaLayoutConstraint::Unconstrained();
		const FVector2D Desired = bVertical ? MeasureChild(Child, Cross, Main) : MeasureChild(Child, Main, Cross);
		Total += MainOf(Desired, bVertical);
		CrossMax = FMath::Max(CrossMax, CrossOf(Desired, bVertical) + CrossMargin);
	};
	TArray<UVessaWidget*> Deferred;
	for (UVessaWidget* Child : Children)
	{
		const UVessaPanelSlot* Slot = GetSlotOrDefault(Child);
		Total += MainTotal(Slot->GetPadding(), bVertical);
		// Sharing by weight needs a known main length. Without one, a Fill child is measured like
		// an auto child, at its natural length.
		if (Slot->GetSizeRule() == EVessaPanelSizeRule::Fill && bHasMain)
		{
			WeightSum += FMath::Max(Safe(Slot->GetFillWeight()), 0.f);
			Deferred.Add(Child);
			continue;
		}
		Measure(Child, Slot, FVessaLayoutConstraint::Unconstrained());
	}
	// Must be computed before the loop, since Measure adds each deferred child to Total and would
	// otherwise shrink the share of the next one.
	const double Remaining = FMath::Max(MainLimit - Total, 0.0);
	for (UVessaWidget* Child : Deferred)
	{
		const UVessaPanelSlot* Slot = GetSlotOrDefault(Child);
		const double Limit = WeightSum > 1e-8 ? FMath::Max(Safe(Slot->GetFillWeight()), 0.f) * Remaining / WeightSum : 0.0;
		Measure(Child, Slot, FVessaLayoutConstraint::AtMost(static_cast<float>(Limit)));
	}
	const double Main = Total + MainPadding;
	const double Cross = CrossMax + CrossPadding;
	return bVertical ? FVector2D(Cross, Main) : FVector2D(Main, Cross);
}
