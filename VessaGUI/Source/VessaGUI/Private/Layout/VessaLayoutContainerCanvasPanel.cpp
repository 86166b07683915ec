/*
 * Holds two panels that differ in how much of a child they control. The canvas leaves children
 * where their own anchors put them and sets a size only on auto-sized ones, while the overlay
 * gives its children one shared padded rectangle. Both arrange first and then cache an
 * unconstrained measure as the desired size. In both, that size follows the largest child on each
 * axis, not the sum.
 */
#include "Layout/VessaLayoutContainerCanvasPanel.h"
#include "Layout/VessaLayoutContainerOverlay.h"
#include "Core/VessaWidget.h"

using namespace VessaLayout;

FVessaLayoutControlAnchor UVessaLayoutContainerCanvasPanel::GetLayoutControlAnchor(UVessaWidget* Widget) const
{
	const UVessaWidget* Owner = GetWidget();
	if (!IsValid(Widget) || !IsValid(Owner) || Widget->GetParent() != Owner || Widget->GetIgnoreLayout())
	{
		return FVessaLayoutControlAnchor();
	}
	// Position always stays with the child; width and height are taken over only when its slot is
	// auto-sized.
	const bool bAuto = GetSlotOrDefault(Widget)->GetAutoSize();
	return FVessaLayoutControlAnchor::Make(false, false, bAuto, bAuto);
}

void UVessaLayoutContainerCanvasPanel::SetSortChildrenByZOrder(bool Value)
{
	if (Value != bSortChildrenByZOrder)
	{
		bSortChildrenByZOrder = Value;
		if (UVessaWidget* Owner = GetWidget())
		{
			UVessaWidget::MarkLayoutForRebuild(Owner);
		}
	}
}

void UVessaLayoutContainerCanvasPanel::ArrangeChildren()
{
	UVessaWidget* Owner = GetWidget();
	if (!IsValid(Owner))
	{
		return;
	}
	TArray<UVessaWidget*> Children = CollectLayoutChildren(true);
	for (UVessaWidget* Child : Children)
	{
		// This pointer may be null, so settings are read through GetSlotOrDefault and only a real
		// slot is written to.
		UVessaPanelSlot* Slot = Child->GetPanelSlot();
		if (GetSlotOrDefault(Child)->GetAutoSize())
		{
			if (IsValid(Slot))
			{
				Slot->SetLayoutGeometryControl(false, false, true, true);
			}
			// No limits are passed, so the child reports its natural size, which the placement
			// then applies without moving it.
			const FVector2D Desired = MeasureChild(Child, FVessaLayoutConstraint(), FVessaLayoutConstraint());
			FVessaChildPlacement Placement;
			Placement.Widget = Child;
			Placement.Width = static_cast<float>(Desired.X);
			Placement.Height = static_cast<float>(Desired.Y);
			Placement.bKeepPosition = true;
			SubmitPlacement(Placement);
		}
		else if (IsValid(Slot))
		{
			// If an earlier pass wrote this child's size, the authored layout is put back;
			// otherwise the present layout is recorded as the authored one. Recording while layout
			// geometry is still applied would save the computed size as if it had been authored.
			if (Slot->IsLayoutGeometryApplied())
			{
				Slot->RestoreAuthoredLayout(false);
			}
			else
			{
				Slot->CaptureAuthoredLayout(true);
			}
			// A later measure must see the restored size.
			Owner->GetLayoutQueue().PurgeMeasureCache(Child);
		}
	}
	if (bSortChildrenByZOrder)
	{
		SortChildrenByZOrder(Owner, Children);
	}
	SetCachedDesiredSize(MeasureSelfUnconstrained());
}

FVector2D UVessaLayoutContainerCanvasPanel::MeasureContent(const FVessaLayoutConstraint& Width, const FVessaLayoutConstraint& Height)
{
	(void)Width;
	(void)Height;
	FVector2D Result(0, 0);
	for (UVessaWidget* Child : CollectLayoutChildren(false))
	{
		const UVessaPanelSlot* Slot = GetSlotOrDefault(Child);
		FVector2D Size;
		if (Slot->GetAutoSize())
		{
			Size = MeasureChild(Child, FVessaLayoutConstraint(), FVessaLayoutConstraint());
		}
		else if (Slot->IsLayoutGeometryApplied() && Slot->HasAuthoredGeometry())
		{
			// A measure can come before the arrange that restores a child no longer auto-sized.
			// Its live size is then still the computed one, so the authored size is used.
			Size = FVector2D(Slot->GetAuthoredDesiredSizeFallback());
		}
		else
		{
			Size = FVector2D(SafeNonNegative(Child->GetWidth()), SafeNonNegative(Child->GetHeight()));
		}
		// Only a child pinned to an edge (both anchors exactly 0 or exactly 1) adds its offset.
		const FVessaUIAnchorData& A = Child->GetAnchorData();
		const FMargin Offsets = Child->GetAnchorOffset();
		double OffsetX = 0.0;
		if (A.AnchorMin.X == A.AnchorMax.X && (A.AnchorMin.X == 0.0 || A.AnchorMin.X == 1.0))
		{
			// A child 100 wide pinned to the left with an offset of 20 asks for 120, while a
			// centred or stretched one asks for its width alone.
			OffsetX = A.AnchorMin.X == 0.0 ? Offsets.Left : Offsets.Right;
		}
		double OffsetY = 0.0;
		if (A.AnchorMin.Y == A.AnchorMax.Y && (A.AnchorMin.Y == 0.0 || A.AnchorMin.Y == 1.0))
		{
			// Vertical anchors count from the bottom, so 0 pairs with the bottom offset and 1 with
			// the top.
			OffsetY = A.AnchorMin.Y == 0.0 ? Offsets.Bottom : Offsets.Top;
		}
		// The absolute value lets an offset count as distance from the edge whatever its sign: -20
		// also adds 20.
		Result.X = FMath::Max(Result.X, FMath::Abs(OffsetX) + Size.X);
		Result.Y = FMath::Max(Result.Y, FMath::Abs(OffsetY) + Size.Y);
	}
	return Result;
}

// Overlay -------------------------------------------------------------------------------------

void UVessaLayoutContainerOverlay::SetPadding(FMargin Value)
{
	const FMargin Clean = SafeMargin(Value);
	if (!(Clean == Padding))
	{
		Padding = Clean;
		if (UVessaWidget* Owner = GetWidget())
		{
			UVessaWidget::MarkLayoutForRebuild(Owner);
		}
	}
}

void UVessaLayoutContainerOverlay::ArrangeChildren()
{
	UVessaWidget* Owner = GetWidget();
	if (!IsValid(Owner))
	{
		return;
	}
	const FVector2D Position(Safe(Padding.Left), Safe(Padding.Top));
	// Padding larger than the owner gives an empty slot, not a negative one.
	const FVector2D Size(FMath::Max(0.0, Owner->GetWidth() - HorizontalTotal(Padding)), FMath::Max(0.0, Owner->GetHeight() - VerticalTotal(Padding)));
	TArray<UVessaWidget*> Children = CollectLayoutChildren(true);
	SortChildrenByZOrder(Owner, Children);
	for (UVessaWidget* Child : Children)
	{
		// Children receive the same rectangle, so the z-order sort above settles which one covers
		// the others.
		ArrangeChildInSlot(Child, Position, Size);
	}
	SetCachedDesiredSize(MeasureSelfUnconstrained());
}

FVector2D UVessaLayoutContainerOverlay::MeasureContent(const FVessaLayoutConstraint& Width, const FVessaLayoutConstraint& Height)
{
	// The constraint shrinks twice, by the panel's padding here and by each slot's padding below,
	// so a child is measured against the room it can really get.
	const FVessaLayoutConstraint InnerW = Reduced(Width, HorizontalTotal(Padding));
	const FVessaLayoutConstraint InnerH = Reduced(Height, VerticalTotal(Padding));
	FVector2D Result(0, 0);
	for (UVessaWidget* Child : CollectLayoutChildren(false))
	{
		const FMargin& SlotPadding = GetSlotOrDefault(Child)->GetPadding();
		const FVector2D Desired = MeasureChild(Child, Reduced(InnerW, HorizontalTotal(SlotPadding)), Reduced(InnerH, VerticalTotal(SlotPadding)));
		// Children wanting 100 and 60 with slot padding totals of 0 and 50 give 110; a panel
		// padding total of 20 then makes 130.
		Result.X = FMath::Max(Result.X, Desired.X + HorizontalTotal(SlotPadding));
		Result.Y = FMath::Max(Result.Y, Desired.Y + VerticalTotal(SlotPadding));
	}
	return Result + FVector2D(HorizontalTotal(Padding), VerticalTotal(Padding));
}
