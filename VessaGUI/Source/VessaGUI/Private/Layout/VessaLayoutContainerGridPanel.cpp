/*
 * Implements two grids that read column, row and span from each child's slot. The grid panel sizes
 * tracks by their content and then shares the space left among tracks with a fill coefficient; the
 * uniform grid divides its area into equal cells. In both, measuring uses the children's desired
 * sizes alone, while arranging works from the owner's actual size. Slot values are clamped to the
 * same track limit in both phases, so a child is placed in the tracks it was counted for. Setters
 * clean their input and request a rebuild only when the stored value changes.
 */
#include "Layout/VessaLayoutContainerGridPanel.h"
#include "Layout/VessaLayoutContainerUniformGridPanel.h"
#include "Core/VessaWidget.h"

using namespace VessaLayout;

namespace
{
// The limit bounds the arrays built from slot indices and spans, so an extreme index cannot ask
// for a huge grid.
constexpr int32 MaxTracks = UVessaLayoutContainerGridPanel::MaxTracks;

void RebuildLayoutContainerGridPanel(UVessaWidget* Owner)
{
	if (Owner)
	{
		UVessaWidget::MarkLayoutForRebuild(Owner);
	}
}

TArray<float> SanitizeFill(const TArray<float>& Value)
{
	TArray<float> Result;
	// Entries past the track limit are dropped.
	const int32 Count = FMath::Min(Value.Num(), MaxTracks);
	Result.Reserve(Count);
	for (int32 Index = 0; Index < Count; ++Index)
	{
		Result.Add(SafeNonNegative(Value[Index]));
	}
	return Result;
}

FVector2D SanitizeSpacing(const FVector2D& Value)
{
	return FVector2D(std::isfinite(Value.X) ? FMath::Max(Value.X, 0.0) : 0.0, std::isfinite(Value.Y) ? FMath::Max(Value.Y, 0.0) : 0.0);
}

int32 TrackEnd(int32 Index, int32 Span)
{
	// Gives the index just past the last covered track: index 2 with span 3 ends at 5, and index
	// -4 with span 0 is treated as index 0 with span 1 and ends at 1. Both inputs are clamped
	// before the addition, so large values cannot overflow it.
	return FMath::Min(FMath::Max(1, FMath::Min(Span, MaxTracks)) + FMath::Clamp(Index, 0, MaxTracks - 1), MaxTracks);
}

// Columns (or rows) a set of children needs, starting from the fill array's length.
int32 TrackCount(const TArray<UVessaWidget*>& Children, int32 FillCount, bool bColumns)
{
	// Fill entries beyond the last child still make tracks. With no children and no fill the count
	// is 0, which callers have to allow for.
	int32 Count = FMath::Min(FillCount, MaxTracks);
	for (const UVessaWidget* Child : Children)
	{
		const UVessaPanelSlot* Slot = UVessaPanelLayoutBase::GetSlotOrDefault(Child);
		Count = FMath::Max(Count, bColumns ? TrackEnd(Slot->GetColumn(), Slot->GetColumnSpan()) : TrackEnd(Slot->GetRow(), Slot->GetRowSpan()));
	}
	return Count;
}

double SumRange(const TArray<double>& Tracks, int32 Start, int32 Count)
{
	double Sum = 0.0;
	for (int32 Index = Start; Index < Start + Count && Index < Tracks.Num(); ++Index)
	{
		Sum += Tracks[Index];
	}
	return Sum;
}
}

// Grid panel ------------------------------------------------------------------------------------

void UVessaLayoutContainerGridPanel::DistributeTrackSize(TArray<double>& Tracks, int32 Start, int32 Span, double Needed, double Gap)
{
	const int32 Count = Tracks.Num();
	if (Count == 0)
	{
		return;
	}
	// The start is pulled into the grid and the span cut to the tracks that remain. The early
	// return for an empty array keeps these bounds valid.
	Start = FMath::Clamp(Start, 0, Count - 1);
	Span = FMath::Clamp(Span, 1, Count - Start);
	// Gaps inside the span already provide part of the size, so only the rest is divided. A need
	// of 110 over 3 tracks with a gap of 10 gives (110 - 20) / 3 = 30 each.
	const double Share = FMath::Max(0.0, FMath::Max(0.f, Safe(Needed)) - FMath::Max(0.f, Safe(Gap)) * (Span - 1)) / Span;
	for (int32 Index = Start; Index < Start + Span; ++Index)
	{
		// Tracks only grow here, so the order of the children does not matter. A track that is
		// already wide does not lower the share of the others: 50, 20, 20 with a share of 30
		// becomes 50, 30, 30.
		Tracks[Index] = FMath::Max(Tracks[Index], Share);
	}
}

// Tracks without a coefficient keep their desired size, and the others split what is left in
// proportion. Desired sizes 40, 80, 0 with fill 0, 1, 3 and 200 available leave 160 free, giving
// 40, 40, 120.
TArray<double> UVessaLayoutContainerGridPanel::ResolveTrackSizes(const TArray<double>& Desired, const TArray<float>& Fill, double Available)
{
	TArray<double> Result = Desired;
	double FillSum = 0.0;
	double FixedSum = 0.0;
	// Tracks beyond the end of the fill array count as 0 and are therefore sized by content.
	auto CoefficientOf = [&Fill](int32 Index) { return Index < Fill.Num() ? static_cast<double>(SafeNonNegative(Fill[Index])) : 0.0; };
	for (int32 Index = 0; Index < Desired.Num(); ++Index)
	{
		const double Coefficient = CoefficientOf(Index);
		if (Coefficient > 1e-8)
		{
			FillSum += Coefficient;
		}
		else
		{
			FixedSum += Desired[Index];
		}
	}
	// When the content-sized tracks already use up the space, the fill tracks collapse to 0 and
	// the others keep their size, even if they overflow.
	const double Free = FMath::Max(0.0, FMath::Max(0.f, Safe(Available)) - FixedSum);
	// This check also protects the division by FillSum below.
	if (FillSum > 1e-8)
	{
		for (int32 Index = 0; Index < Result.Num(); ++Index)
		{
			const double Coefficient = CoefficientOf(Index);
			if (Coefficient > 1e-8)
			{
				// A fill track's own desire is no minimum.
				Result[Index] = Coefficient * Free / FillSum;
			}
		}
	}
	return Result;
}

void UVessaLayoutContainerGridPanel::ComputeTracks(const TArray<UVessaWidget*>& Children, TArray<double>& OutColumns, TArray<double>& OutRows)
{
	// The arrays are sized before any child is measured, so each clamped slot range falls inside
	// them.
	OutColumns.Init(0.0, TrackCount(Children, ColumnFill.Num(), true));
	OutRows.Init(0.0, TrackCount(Children, RowFill.Num(), false));
	for (UVessaWidget* Child : Children)
	{
		const UVessaPanelSlot* Slot = GetSlotOrDefault(Child);
		const FVector2D Desired = MeasureChild(Child, FVessaLayoutConstraint(), FVessaLayoutConstraint());
		// The slot's padding is part of what the child needs from its tracks.
		DistributeTrackSize(OutColumns, Slot->GetColumn(), Slot->GetColumnSpan(), Desired.X + HorizontalTotal(Slot->GetPadding()), Spacing.X);
		DistributeTrackSize(OutRows, Slot->GetRow(), Slot->GetRowSpan(), Desired.Y + VerticalTotal(Slot->GetPadding()), Spacing.Y);
	}
}

void UVessaLayoutContainerGridPanel::ArrangeChildren()
{
	UVessaWidget* Owner = GetWidget();
	if (!IsValid(Owner))
	{
		return;
	}
	TArray<UVessaWidget*> Children = CollectLayoutChildren(true);
	TArray<double> Columns;
	TArray<double> Rows;
	ComputeTracks(Children, Columns, Rows);
	const double GapX = FMath::Max(0.0, Spacing.X);
	const double GapY = FMath::Max(0.0, Spacing.Y);
	// Fill works on the room left after padding and gaps: a width of 320 with 10 on each side and
	// 3 columns 5 apart leaves 290.
	Columns = ResolveTrackSizes(Columns, ColumnFill, Owner->GetWidth() - (Padding.Left + Padding.Right) - FMath::Max(Columns.Num() - 1, 0) * GapX);
	Rows = ResolveTrackSizes(Rows, RowFill, Owner->GetHeight() - (Padding.Top + Padding.Bottom) - FMath::Max(Rows.Num() - 1, 0) * GapY);
	// Track sizes do not depend on child order, so sorting can wait until they are known.
	SortChildrenByZOrder(Owner, Children);
	// With an empty track list the upper bound of the clamps below would be -1.
	if (Children.Num() > 0 && Columns.Num() > 0 && Rows.Num() > 0)
	{
		for (UVessaWidget* Child : Children)
		{
			const UVessaPanelSlot* Slot = GetSlotOrDefault(Child);
			// The same clamping as in DistributeTrackSize puts the child in the tracks it helped
			// to size.
			const int32 Column = FMath::Clamp(Slot->GetColumn(), 0, Columns.Num() - 1);
			const int32 ColumnSpan = FMath::Max(1, FMath::Min(Slot->GetColumnSpan(), Columns.Num() - Column));
			const int32 Row = FMath::Clamp(Slot->GetRow(), 0, Rows.Num() - 1);
			const int32 RowSpan = FMath::Max(1, FMath::Min(Slot->GetRowSpan(), Rows.Num() - Row));
			// One gap is added for each track passed. With columns 40, 40, 120, a gap of 5 and
			// left padding of 10, column 2 starts at 10 + 80 + 10 = 100.
			const FVector2D Position(Column * GapX + Safe(Padding.Left) + SumRange(Columns, 0, Column), Row * GapY + Safe(Padding.Top) + SumRange(Rows, 0, Row));
			// A spanning child also covers the gaps between its tracks: the first two of those
			// columns give 40 + 40 + 5 = 85.
			const FVector2D Size((ColumnSpan - 1) * GapX + SumRange(Columns, Column, ColumnSpan), (RowSpan - 1) * GapY + SumRange(Rows, Row, RowSpan));
			ArrangeChildInSlot(Child, Position, Size);
		}
	}
	SetCachedDesiredSize(MeasureSelfUnconstrained());
}

FVector2D UVessaLayoutContainerGridPanel::MeasureContent(const FVessaLayoutConstraint& Width, const FVessaLayoutConstraint& Height)
{
	(void)Width;
	(void)Height;
	TArray<double> Columns;
	TArray<double> Rows;
	// Fill is not resolved here, so a fill track counts with its content's full desire. Only the
	// length of the fill arrays matters, because extra tracks add gaps.
	ComputeTracks(CollectLayoutChildren(false), Columns, Rows);
	const double W = FMath::Max(Columns.Num() - 1, 0) * FMath::Max(0.0, Spacing.X) + SumRange(Columns, 0, Columns.Num()) + Padding.Left + Padding.Right;
	const double H = FMath::Max(Rows.Num() - 1, 0) * FMath::Max(0.0, Spacing.Y) + SumRange(Rows, 0, Rows.Num()) + Padding.Top + Padding.Bottom;
	return FVector2D(W, H);
}

void UVessaLayoutContainerGridPanel::ClearFill()
{
	// Each setter compares for itself, so clearing arrays that are already empty requests no
	// rebuild.
	SetColumnFill(TArray<float>());
	SetRowFill(TArray<float>());
}

void UVessaLayoutContainerGridPanel::SetColumnFill(const TArray<float>& Value)
{
	TArray<float> Clean = SanitizeFill(Value);
	if (Clean != ColumnFill)
	{
		ColumnFill = std::move(Clean);
		RebuildLayoutContainerGridPanel(GetWidget());
	}
}

void UVessaLayoutContainerGridPanel::SetRowFill(const TArray<float>& Value)
{
	TArray<float> Clean = SanitizeFill(Value);
	if (Clean != RowFill)
	{
		RowFill = std::move(Clean);
		RebuildLayoutContainerGridPanel(GetWidget());
	}
}

void UVessaLayoutContainerGridPanel::SetColumnFillAt(int32 InColumnIndex, float InCoefficient)
{
	// An index outside the grid is ignored, not clamped, so it cannot overwrite the coefficient of
	// an edge track.
	if (InColumnIndex < 0 || InColumnIndex >= MaxTracks)
	{
		return;
	}
	TArray<float> Copy = ColumnFill;
	// Missing entries before the index become 0, which leaves those columns sized by content.
	// Setting index 2 on an empty array gives 0, 0 and the new coefficient, and so at least three
	// columns.
	while (Copy.Num() <= InColumnIndex)
	{
		Copy.Add(0.f);
	}
	Copy[InColumnIndex] = SafeNonNegative(InCoefficient);
	SetColumnFill(Copy);
}

void UVessaLayoutContainerGridPanel::SetRowFillAt(int32 InRowIndex, float InCoefficient)
{
	if (InRowIndex < 0 || InRowIndex >= MaxTracks)
	{
		return;
	}
	TArray<float> Copy = RowFill;
	// Rows are padded in the same way, and going through SetRowFill keeps the cleaning and the
	// change check in one place.
	while (Copy.Num() <= InRowIndex)
	{
		Copy.Add(0.f);
	}
	Copy[InRowIndex] = SafeNonNegative(InCoefficient);
	SetRowFill(Copy);
}

void UVessaLayoutContainerGridPanel::SetPadding(FMargin Value)
{
	const FMargin Clean = SafeMargin(Value);
	if (!(Clean == Padding))
	{
		Padding = Clean;
		RebuildLayoutContainerGridPanel(GetWidget());
	}
}

void UVessaLayoutContainerGridPanel::SetSpacing(FVector2D Value)
{
	// Cleaning comes first, so a negative spacing on a panel that already has 0 changes nothing.
	const FVector2D Clean = SanitizeSpacing(Value);
	if (Clean != Spacing)
	{
		Spacing = Clean;
		RebuildLayoutContainerGridPanel(GetWidget());
	}
}

// Uniform grid panel --------------------------------------------------------------------------

void UVessaLayoutContainerUniformGridPanel::ArrangeChildren()
{
	UVessaWidget* Owner = GetWidget();
	if (!IsValid(Owner))
	{
		return;
	}
	const TArray<UVessaWidget*> Children = CollectLayoutChildren(true);
	// There are no fill arrays here, so the children alone set the grid's size.
	const int32 Columns = TrackCount(Children, 0, true);
	const int32 Rows = TrackCount(Children, 0, false);
	const double GapX = FMath::Max(0.f, Safe(Spacing.X));
	const double GapY = FMath::Max(0.f, Safe(Spacing.Y));
	// A width of 340 with a padding total of 20 and 3 columns 10 apart leaves 300, so each cell is
	// 100 wide. The zero check avoids dividing by an empty grid.
	const double CellWidth = Columns > 0 ? FMath::Max(0.0, Owner->GetWidth() - HorizontalTotal(Padding) - (Columns - 1) * GapX) / Columns : 0.0;
	const double CellHeight = Rows > 0 ? FMath::Max(0.0, Owner->GetHeight() - VerticalTotal(Padding) - (Rows - 1) * GapY) / Rows : 0.0;
	for (UVessaWidget* Child : Children)
	{
		const UVessaPanelSlot* Slot = GetSlotOrDefault(Child);
		// The upper bound is never negative here, because a single child already makes the count
		// at least 1.
		const int32 Column = FMath::Clamp(Slot->GetColumn(), 0, Columns - 1);
		int32 ColumnSpan = FMath::Min(Slot->GetColumnSpan(), Columns - Column);
		// Spans of 0 or less are treated as 1, as they are in the track count.
		ColumnSpan = ColumnSpan < 2 ? 1 : ColumnSpan;
		const int32 Row = FMath::Clamp(Slot->GetRow(), 0, Rows - 1);
		int32 RowSpan = FMath::Min(Slot->GetRowSpan(), Rows - Row);
		RowSpan = RowSpan < 2 ? 1 : RowSpan;
		// SlotPadding is the panel's own inset for each cell, apart from the padding stored in a
		// child's slot. Two cells of 100 with a gap of 10 and an inset total of 8 leave 202.
		const FVector2D Size(FMath::Max(0.0, (ColumnSpan - 1) * GapX + ColumnSpan * CellWidth - HorizontalTotal(SlotPadding)),
			FMath::Max(0.0, (RowSpan - 1) * GapY + RowSpan * CellHeight - VerticalTotal(SlotPadding)));
		// Each column advances by one cell and one gap. For column 2 that is 220, plus a left
		// padding of 10 and an inset of 4, giving 234.
		const FVector2D Position((CellWidth + GapX) * Column + Safe(Padding.Left) + FMath::Max(0.f, Safe(SlotPadding.Left)),
			(CellHeight + GapY) * Row + Safe(Padding.Top) + FMath::Max(0.f, Safe(SlotPadding.Top)));
		ArrangeChildInSlot(Child, Position, Size);
	}
	SetCachedDesiredSize(MeasureSelfUnconstrained());
}

FVector2D UVessaLayoutContainerUniformGridPanel::MeasureContent(const FVessaLayoutConstraint& Width, const FVessaLayoutConstraint& Height)
{
	(void)Width;
	(void)Height;
	const double ColGap = FMath::Max(Safe(Spacing.X), 0.f);
	const double RowGap = FMath::Max(Safe(Spacing.Y), 0.f);
	// The minimum slot size is the starting value, and children can only raise it.
	double CellW = FMath::Max(Safe(MinDesiredSlotWidth), 0.f);
	double CellH = FMath::Max(Safe(MinDesiredSlotHeight), 0.f);
	int32 Columns = 0;
	int32 Rows = 0;
	for (UVessaWidget* Child : CollectLayoutChildren(false))
	{
		const UVessaPanelSlot* Slot = GetSlotOrDefault(Child);
		const FVector2D Desired = MeasureChild(Child, FVessaLayoutConstraint(), FVessaLayoutConstraint());
		const int32 Cs = FMath::Clamp(Slot->GetColumnSpan(), 1, MaxTracks);
		const int32 Rs = FMath::Clamp(Slot->GetRowSpan(), 1, MaxTracks);
		// This gives the same exclusive end as TrackEnd, so measuring and arranging agree on the
		// number of cells.
		Columns = FMath::Max(Columns, FMath::Min(Cs + FMath::Clamp(Slot->GetColumn(), 0, MaxTracks - 1), MaxTracks));
		Rows = FMath::Max(Rows, FMath::Min(Rs + FMath::Clamp(Slot->GetRow(), 0, MaxTracks - 1), MaxTracks));
		// The slot's own padding is counted here along with the panel's inset, and the gaps inside
		// the span are taken off because they are not cell space.
		double W = HorizontalTotal(SlotPadding) + Desired.X + HorizontalTotal(Slot->GetPadding()) - (Cs > 1 ? (Cs - 1) * ColGap : 0.0);
		double H = VerticalTotal(SlotPadding) + Desired.Y + VerticalTotal(Slot->GetPadding()) - (Rs > 1 ? (Rs - 1) * RowGap : 0.0);
		// A child needing 230 over 2 columns with a gap of 10 asks for 220 / 2 = 110 per cell. The
		// widest request sets the size for the whole grid.
		CellW = FMath::Max(CellW, FMath::Max(W, 0.0) / (Cs > 1 ? Cs : 1));
		CellH = FMath::Max(CellH, FMath::Max(H, 0.0) / (Rs > 1 ? Rs : 1));
	}
	// Without children both counts are 0, so only the padding remains and the minimum slot size
	// does not show.
	return FVector2D(FMath::Max(Columns - 1, 0) * ColGap + Columns * CellW + HorizontalTotal(Padding),
		FMath::Max(Rows - 1, 0) * RowGap + Rows * CellH + VerticalTotal(Padding));
}

void UVessaLayoutContainerUniformGridPanel::SetMinDesiredSlotHeight(float Value)
{
	// Cleaning before the comparison also keeps a NaN out of the field, where it would defeat the
	// change check.
	const float Clean = SafeNonNegative(Value);
	if (Clean != MinDesiredSlotHeight)
	{
		MinDesiredSlotHeight = Clean;
		RebuildLayoutContainerGridPanel(GetWidget());
	}
}

void UVessaLayoutContainerUniformGridPanel::SetMinDesiredSlotWidth(float Value)
{
	const float Clean = SafeNonNegative(Value);
	if (Clean != MinDesiredSlotWidth)
	{
		MinDesiredSlotWidth = Clean;
		RebuildLayoutContainerGridPanel(GetWidget());
	}
}

void UVessaLayoutContainerUniformGridPanel::SetPadding(FMargin Value)
{
	const FMargin Clean = SafeMargin(Value);
	if (!(Clean == Padding))
	{
		Padding = Clean;
		RebuildLayoutContainerGridPanel(GetWidget());
	}
}

void UVessaLayoutContainerUniformGridPanel::SetSlotPadding(FMargin Value)
{
	// Each side is cleaned by itself, so one bad value becomes 0 without discarding the other
	// three. The inset can therefore shrink a child but not push it beyond its cell.
	auto Side = [](float V) { return std::isfinite(V) ? FMath::Max(V, 0.f) : 0.f; };
	const FMargin Clean(Side(Value.Left), Side(Value.Top), Side(Value.Right), Side(Value.Bottom));
	if (!(Clean == SlotPadding))
	{
		SlotPadding = Clean;
		RebuildLayoutContainerGridPanel(GetWidget());
	}
}

void UVessaLayoutContainerUniformGridPanel::SetSpacing(FVector2D Value)
{
	const FVector2D Clean = SanitizeSpacing(Value);
	if (Clean != Spacing)
	{
		Spacing = Clean;
		RebuildLayoutContainerGridPanel(GetWidget());
	}
}
