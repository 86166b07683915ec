/*
 * Stores the layout settings of one widget inside a panel and remembers the rectangle that widget
 * had before layout took it over. CaptureAuthoredLayout saves the anchor data,
 * SetLayoutGeometryControl records which parts layout now drives, and RestoreAuthoredLayout writes
 * just those parts back. Setters for fields held on the slot return early when nothing changes and
 * otherwise call Invalidate, which picks the widget to mark dirty. Anchors, pivot, position,
 * offsets and size are not held here: their getters and setters go straight to the child widget,
 * and do nothing or return a default without a valid one.
 */
#include "Layout/VessaPanelSlot.h"
#include "Core/VessaWidget.h"

#include <cmath>

using namespace VessaLayout;

namespace
{
// Turns NaN, infinities and negative numbers into 0, so the stored fallback size can be used
// without another check: 120 stays 120, -5 becomes 0.
float PositiveOrZeroPanelSlot(float Value)
{
	return std::isfinite(Value) && Value > 0.f ? Value : 0.f;
}

// The finite test has to come before the Max, because infinity would otherwise pass through as a
// huge limit. 30 stays 30, while -4, NaN and infinity give 0.
double NonNegativeFinite(double Value)
{
	return std::isfinite(Value) ? FMath::Max(Value, 0.0) : 0.0;
}
}

// Takes the child's current anchor data as the authored state. It must run before layout writes to
// the child, or the saved rectangle would be the one layout made.
void UVessaPanelSlot::CaptureAuthoredLayout(bool bForce)
{
	// Without bForce the first capture stands, so repeated layout passes cannot replace the
	// authored values with computed ones.
	if (bHasAuthoredGeometry && !bForce)
	{
		return;
	}
	UVessaWidget* Child = GetWidget();
	if (!IsValid(Child))
	{
		return;
	}
	AuthoredAnchorData = Child->GetAnchorData();
	bHasAuthoredGeometry = true;
	// Right after a capture the child and the saved data agree, so there is nothing to put back
	// and no part counts as driven by layout.
	bLayoutGeometryApplied = false;
	LayoutGeometryControlMask = 0;
	AuthoredDesiredSizeFallback = FVector2f(PositiveOrZeroPanelSlot(Child->GetWidth()), PositiveOrZeroPanelSlot(Child->GetHeight()));
}

// Packs the driven parts into four bits: X is 1, Y is 2, width is 4 and height is 8. Control over
// X and width gives 1 | 4 = 5. The mask is replaced, not merged, so a caller has to pass the full
// set of parts every time.
void UVessaPanelSlot::SetLayoutGeometryControl(bool bX, bool bY, bool bWidth, bool bHeight)
{
	CaptureAuthoredLayout(false);
	// Stays false when there was no valid child to capture, so an unforced restore then has
	// nothing to act on.
	bLayoutGeometryApplied = bHasAuthoredGeometry;
	LayoutGeometryControlMask = static_cast<uint8>((bX ? 1 : 0) | (bY ? 2 : 0) | (bWidth ? 4 : 0) | (bHeight ? 8 : 0));
}

// Forgets the saved rectangle without touching the child. The next capture, even an unforced one,
// then takes the child's values at that moment.
void UVessaPanelSlot::ResetAuthoredGeometry()
{
	bHasAuthoredGeometry = false;
	bLayoutGeometryApplied = false;
	LayoutGeometryControlMask = 0;
	AuthoredAnchorData = FVessaUIAnchorData();
	AuthoredDesiredSizeFallback = FVector2f(0.f, 0.f);
}

void UVessaPanelSlot::SyncAuthoredSize()
{
	UVessaWidget* Child = GetWidget();
	if (!IsValid(Child))
	{
		return;
	}
	bHasAuthoredGeometry = true;
	AuthoredDesiredSizeFallback = FVector2f(PositiveOrZeroPanelSlot(Child->GetWidth()), PositiveOrZeroPanelSlot(Child->GetHeight()));
}

// Writes back the authored parts named by the mask and keeps the child's current values for the
// rest. With mask 5 the X anchors, X position and width are restored, while Y and height stay as
// they are. An unforced call works just when layout control was recorded. The result is true only
// if the child's anchor data was really changed.
bool UVessaPanelSlot::RestoreAuthoredLayout(bool bForce)
{
	if (!bHasAuthoredGeometry || (!bForce && !bLayoutGeometryApplied))
	{
		return false;
	}
	// An empty mask means all four parts (15), which is what a forced restore gets when no control
	// was recorded. It is read here because the field is cleared two lines below.
	const uint8 Mask = LayoutGeometryControlMask == 0 ? 15 : LayoutGeometryControlMask;
	// Cleared before the child is checked, so the control record ends even if the child is gone,
	// and a second unforced call returns false.
	bLayoutGeometryApplied = false;
	LayoutGeometryControlMask = 0;
	UVessaWidget* Child = GetWidget();
	if (!IsValid(Child))
	{
		return false;
	}
	const FVessaUIAnchorData Current = Child->GetAnchorData();
	FVessaUIAnchorData Data = Current;
	if (Mask & 1)
	{
		Data.AnchorMin.X = AuthoredAnchorData.AnchorMin.X;
		Data.AnchorMax.X = AuthoredAnchorData.AnchorMax.X;
		Data.AnchoredPosition.X = AuthoredAnchorData.AnchoredPosition.X;
	}
	if (Mask & 2)
	{
		Data.AnchorMin.Y = AuthoredAnchorData.AnchorMin.Y;
		Data.AnchorMax.Y = AuthoredAnchorData.AnchorMax.Y;
		Data.AnchoredPosition.Y = AuthoredAnchorData.AnchoredPosition.Y;
	}
	if (Mask & 4)
	{
		Data.SizeDelta.X = AuthoredAnchorData.SizeDelta.X;
	}
	if (Mask & 8)
	{
		Data.SizeDelta.Y = AuthoredAnchorData.SizeDelta.Y;
	}
	// Skips the setter when the child already has these values, so callers see false and the child
	// is not written needlessly.
	if (Data == Current)
	{
		return false;
	}
	Child->SetAnchorData(Data);
	return true;
}

// Applies the maximum first and the minimum second, so the minimum wins when they conflict: width
// 50 with maximum 40 and minimum 60 becomes 40, then 60. A limit that is zero, negative or not
// finite is ignored, separately for each axis.
FVector2D UVessaPanelSlot::ApplyDesiredSizeLimits(const FVector2D& Size) const
{
	FVector2D Result = Size;
	if (std::isfinite(MaxDesiredSize.X) && MaxDesiredSize.X > 0.0)
	{
		Result.X = FMath::Min(Result.X, MaxDesiredSize.X);
	}
	if (std::isfinite(MaxDesiredSize.Y) && MaxDesiredSize.Y > 0.0)
	{
		Result.Y = FMath::Min(Result.Y, MaxDesiredSize.Y);
	}
	if (std::isfinite(MinDesiredSize.X) && MinDesiredSize.X > 0.0)
	{
		Result.X = FMath::Max(Result.X, MinDesiredSize.X);
	}
	if (std::isfinite(MinDesiredSize.Y) && MinDesiredSize.Y > 0.0)
	{
		Result.Y = FMath::Max(Result.Y, MinDesiredSize.Y);
	}
	return Result;
}

// Getters -------------------------------------------------------------------------------------

FVector2D UVessaPanelSlot::GetAlignment() const
{
	const UVessaWidget* Child = GetWidget();
	// The pivot stands in for alignment. Without a child the answer is the centre, not the corner.
	return IsValid(Child) ? Child->GetPivot() : FVector2D(0.5, 0.5);
}

FAnchors UVessaPanelSlot::GetAnchors() const
{
	FAnchors Result;
	if (const UVessaWidget* Child = GetWidget(); IsValid(Child))
	{
		Result.Minimum = Child->GetAnchorMin();
		Result.Maximum = Child->GetAnchorMax();
	}
	return Result;
}

FVessaUIAnchorData UVessaPanelSlot::GetLayout() const
{
	const UVessaWidget* Child = GetWidget();
	return IsValid(Child) ? Child->GetAnchorData() : FVessaUIAnchorData();
}

FMargin UVessaPanelSlot::GetOffsets() const
{
	const UVessaWidget* Child = GetWidget();
	return IsValid(Child) ? Child->GetAnchorOffset() : FMargin();
}

FVector2D UVessaPanelSlot::GetPosition() const
{
	const UVessaWidget* Child = GetWidget();
	return IsValid(Child) ? Child->GetAnchoredPosition() : FVector2D(0, 0);
}

FVector2D UVessaPanelSlot::GetSize() const
{
	const UVessaWidget* Child = GetWidget();
	return IsValid(Child) ? Child->GetSizeDelta() : FVector2D(0, 0);
}

// Setters -------------------------------------------------------------------------------------

void UVessaPanelSlot::Invalidate(EVessaLayoutInvalidation Reason)
{
	UVessaWidget* Child = GetWidget();
	if (!IsValid(Child))
	{
		return;
	}
	// Arrange marks the child itself; every other reason goes on to the parent below.
	if (Reason == EVessaLayoutInvalidation::Arrange)
	{
		UVessaWidget::MarkLayoutDirty(Child, true);
		return;
	}
	// A changed measure can alter how the parent places its other children, so the parent is
	// marked. A child without a valid parent is marked itself.
	UVessaWidget* Parent = Child->GetParent();
	UVessaWidget::MarkLayoutDirty(IsValid(Parent) ? Parent : Child, false);
}

void UVessaPanelSlot::NotifySlotChanged(EVessaLayoutInvalidation Reason)
{
	Invalidate(Reason);
}

void UVessaPanelSlot::SetPadding(FMargin Value)
{
	// The cleaned value is what gets compared and stored, so input that cleans to the present
	// padding causes no new layout.
	const FMargin Safe = SafeMargin(Value);
	if (Safe == Padding)
	{
		return;
	}
	Padding = Safe;
	Invalidate(EVessaLayoutInvalidation::Measure);
}

void UVessaPanelSlot::SetHorizontalAlignment(EVessaPanelHorizontalAlignment Value)
{
	if (Value == HorizontalAlignment)
	{
		return;
	}
	HorizontalAlignment = Value;
	Invalidate(EVessaLayoutInvalidation::Arrange);
}

void UVessaPanelSlot::SetVerticalAlignment(EVessaPanelVerticalAlignment Value)
{
	if (Value == VerticalAlignment)
	{
		return;
	}
	VerticalAlignment = Value;
	Invalidate(EVessaLayoutInvalidation::Arrange);
}

void UVessaPanelSlot::SetSizeRule(EVessaPanelSizeRule Value)
{
	if (Value == SizeRule)
	{
		return;
	}
	SizeRule = Value;
	Invalidate(EVessaLayoutInvalidation::Arrange);
}

void UVessaPanelSlot::SetFillWeight(float Value)
{
	const float Safe = SafeNonNegative(Value);
	if (Safe == FillWeight)
	{
		return;
	}
	FillWeight = Safe;
	Invalidate(EVessaLayoutInvalidation::Arrange);
}

void UVessaPanelSlot::SetRow(int32 Value)
{
	// Keeps the index in 0 to 4095: -3 becomes 0 and 5000 becomes 4095. Comparing after the clamp
	// means a repeated out-of-range value does not invalidate again.
	const int32 Clamped = FMath::Clamp(Value, 0, 4095);
	if (Clamped == Row)
	{
		return;
	}
	Row = Clamped;
	Invalidate(EVessaLayoutInvalidation::Measure);
}

void UVessaPanelSlot::SetColumn(int32 Value)
{
	const int32 Clamped = FMath::Clamp(Value, 0, 4095);
	if (Clamped == Column)
	{
		return;
	}
	Column = Clamped;
	Invalidate(EVessaLayoutInvalidation::Measure);
}

void UVessaPanelSlot::SetRowSpan(int32 Value)
{
	// A span covers at least one row, so 0 and negatives become 1; the upper end is 4096, the
	// number of valid row indices.
	const int32 Clamped = FMath::Clamp(Value, 1, 4096);
	if (Clamped == RowSpan)
	{
		return;
	}
	RowSpan = Clamped;
	Invalidate(EVessaLayoutInvalidation::Measure);
}

void UVessaPanelSlot::SetColumnSpan(int32 Value)
{
	const int32 Clamped = FMath::Clamp(Value, 1, 4096);
	if (Clamped == ColumnSpan)
	{
		return;
	}
	ColumnSpan = Clamped;
	Invalidate(EVessaLayoutInvalidation::Measure);
}

void UVessaPanelSlot::SetZOrder(int32 Value)
{
	if (Value == ZOrder)
	{
		return;
	}
	ZOrder = Value;
	Invalidate(EVessaLayoutInvalidation::Arrange);
}

void UVessaPanelSlot::SetAutoSize(bool Value)
{
	if (Value == bAutoSize)
	{
		return;
	}
	bAutoSize = Value;
	Invalidate(EVessaLayoutInvalidation::Measure);
}

void UVessaPanelSlot::SetMinDesiredSize(FVector2D Value)
{
	// Zero means no minimum in ApplyDesiredSizeLimits, so passing a negative or non-finite
	// component removes the limit on that axis.
	const FVector2D Clean(NonNegativeFinite(Value.X), NonNegativeFinite(Value.Y));
	if (Clean == MinDesiredSize)
	{
		return;
	}
	MinDesiredSize = Clean;
	Invalidate(EVessaLayoutInvalidation::Measure);
}

// Zero means unlimited here, not a size of zero: (0, 40) caps the height at 40 and leaves the
// width free.
void UVessaPanelSlot::SetMaxDesiredSize(FVector2D Value)
{
	const FVector2D Clean(NonNegativeFinite(Value.X), NonNegativeFinite(Value.Y));
	if (Clean == MaxDesiredSize)
	{
		return;
	}
	MaxDesiredSize = Clean;
	Invalidate(EVessaLayoutInvalidation::Measure);
}

void UVessaPanelSlot::SetFillEmptySpace(bool Value)
{
	if (Value == bFillEmptySpace)
	{
		return;
	}
	bFillEmptySpace = Value;
	Invalidate(EVessaLayoutInvalidation::Arrange);
}

void UVessaPanelSlot::SetFillSpanWhenLessThan(float Value)
{
	const float Safe = SafeNonNegative(Value);
	if (Safe == FillSpanWhenLessThan)
	{
		return;
	}
	FillSpanWhenLessThan = Safe;
	Invalidate(EVessaLayoutInvalidation::Measure);
}

void UVessaPanelSlot::SetNewLine(bool Value)
{
	if (Value == bForceNewLine)
	{
		return;
	}
	bForceNewLine = Value;
	Invalidate(EVessaLayoutInvalidation::Measure);
}

void UVessaPanelSlot::SetNudge(FVector2D Value)
{
	const FVector2D Safe = SafeVector(Value);
	if (Safe == Nudge)
	{
		return;
	}
	Nudge = Safe;
	Invalidate(EVessaLayoutInvalidation::Arrange);
}

// Writes the child's pivot and stores nothing on the slot, so a call made before there is a child
// is lost.
void UVessaPanelSlot::SetAlignment(FVector2D InAlignment)
{
	if (UVessaWidget* Child = GetWidget(); IsValid(Child))
	{
		Child->SetPivot(SafeVector(InAlignment));
	}
}

void UVessaPanelSlot::SetAnchors(FAnchors InAnchors)
{
	if (UVessaWidget* Child = GetWidget(); IsValid(Child))
	{
		Child->SetHorizontalAndVerticalAnchorMinMax(InAnchors.Minimum, InAnchors.Maximum, false, false);
	}
}

void UVessaPanelSlot::SetMinimum(FVector2D InMinimumAnchors)
{
	if (UVessaWidget* Child = GetWidget(); IsValid(Child))
	{
		Child->SetAnchorMin(InMinimumAnchors);
	}
}

void UVessaPanelSlot::SetMaximum(FVector2D InMaximumAnchors)
{
	if (UVessaWidget* Child = GetWidget(); IsValid(Child))
	{
		Child->SetAnchorMax(InMaximumAnchors);
	}
}

void UVessaPanelSlot::SetLayout(const FVessaUIAnchorData& InLayout)
{
	if (UVessaWidget* Child = GetWidget(); IsValid(Child))
	{
		Child->SetAnchorData(InLayout);
	}
}

void UVessaPanelSlot::SetOffsets(FMargin InOffsets)
{
	if (UVessaWidget* Child = GetWidget(); IsValid(Child))
	{
		Child->SetAnchorOffset(SafeMargin(InOffsets));
	}
}

void UVessaPanelSlot::SetPosition(FVector2D InPosition)
{
	if (UVessaWidget* Child = GetWidget(); IsValid(Child))
	{
		Child->SetAnchoredPosition(SafeVector(InPosition));
	}
}

// Sets the child's size delta, the same value GetSize reads. The desired size limits are not
// applied to it.
void UVessaPanelSlot::SetSize(FVector2D InSize)
{
	if (UVessaWidget* Child = GetWidget(); IsValid(Child))
	{
		Child->SetSizeDelta(SafeVector(InSize));
	}
}
