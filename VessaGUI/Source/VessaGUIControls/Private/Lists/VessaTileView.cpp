/*
 * Arranges the list's rows as a grid of tiles and moves navigation across it. The resolved style
 * and the viewport's cross length give the number of tiles per line, and the line count, the
 * layout and the navigation targets all rest on that one number, so what is drawn and what the
 * keys reach agree. Placement across the lines is worked out here, while the offset along the
 * scroll axis comes from the base list. Setters that change size or alignment finish with
 * ApplyStyle.
 */
#include "Lists/VessaTileView.h"

#include <cmath>
#include <limits>

namespace VessaTileViewInternal
{
// Keeps the step between tiles above zero when a negative spacing cancels out the width.
constexpr float TileViewMinPitch = 0.0001f;
}

using namespace VessaTileViewInternal;

void UVessaTileView::GetTileStyle(FVessaTileViewStyle& OutStyle) const
{
	ResolveStyle(OutStyle, Style, &VessaControls::LookupTileViewStyle);
}

// Hands the base list the part of the tile style it works with, so its row height is the tile's
// length along the scroll axis.
void UVessaTileView::GetListStyle(FVessaListStyle& OutStyle) const
{
	FVessaTileViewStyle TileStyle;
	GetTileStyle(TileStyle);
	OutStyle = TileStyle.List;
}

int32 UVessaTileView::ItemsPerLineFor(const FVessaTileViewStyle& InStyle) const
{
	const float Pitch = FMath::Max(InStyle.TileWidth + InStyle.TileSpacing, TileViewMinPitch);
	if (Pitch < 1.0f)
	{
		return 1;
	}
	const float Available = GetViewportCrossLength() - GetLeadingCrossPadding(InStyle.List) - GetTrailingCrossPadding(InStyle.List);
	// Written as a negated comparison so that a NaN length also ends up with one tile per line.
	if (!(Available > 0.0001f))
	{
		return 1;
	}
	// One spacing is added because the last tile needs none after it. With 320 available, width
	// 100 and spacing 10, 330 / 110 gives 3 tiles, where 320 / 110 would give 2.
	const double Fit = std::floor(static_cast<double>(Available + InStyle.TileSpacing) / Pitch);
	// Clamped while still a double, since converting a value beyond the int32 range is undefined.
	return static_cast<int32>(FMath::Clamp(Fit, 1.0, static_cast<double>(std::numeric_limits<int32>::max())));
}

int32 UVessaTileView::GetItemsPerLine() const
{
	FVessaTileViewStyle TileStyle;
	GetTileStyle(TileStyle);
	return ItemsPerLineFor(TileStyle);
}

int32 UVessaTileView::GetRowLineCount() const
{
	const int32 PerLine = FMath::Max(GetItemsPerLine(), 1);
	// Rounds up so that a partly filled line counts: 10 tiles at 4 per line give 13 / 4 = 3.
	return (GetRowCount() + PerLine - 1) / PerLine;
}

void UVessaTileView::LayoutRow(UVessaWidget* Row, int32 DisplayIndex, const FVessaListStyle& InStyle)
{
	if (!Row || !IsValid(Row))
	{
		return;
	}
	FVessaTileViewStyle TileStyle;
	GetTileStyle(TileStyle);
	const int32 PerLine = FMath::Max(ItemsPerLineFor(TileStyle), 1);
	const int32 Line = DisplayIndex / PerLine;
	const int32 Column = DisplayIndex % PerLine;
	const int32 OnLine = FMath::Clamp(GetRowCount() - Line * PerLine, 0, PerLine);
	const float Available = FMath::Max(GetViewportCrossLength() - GetLeadingCrossPadding(InStyle) - GetTrailingCrossPadding(InStyle), 0.0f);
	const float W = TileStyle.TileWidth;
	const float S = TileStyle.TileSpacing;
	// The space this line leaves over. With 320 available, three tiles of 90 and spacing 10 use
	// 290, so 30 is free.
	const float Free = FMath::Max(Available - (FMath::Max(OnLine, 1) * W + FMath::Max(OnLine - 1, 0) * S), 0.0f);

	float Width = W;
	float Pitch = FMath::Max(W + S, TileViewMinPitch);
	float Start = GetLeadingCrossPadding(InStyle);
	switch (TileAlignment)
	{
	case EVessaTileAlignment::EvenlyDistributed:
		if (OnLine > 1)
		{
			// Spreads the free space over the gaps: 90 + 10 + 30 / 2 = 115 puts the tiles at 0,
			// 115 and 230, and the last ends at 320.
			Pitch = W + S + Free / static_cast<float>(OnLine - 1);
		}
		else
		{
			Start += Free / 2.0f;
		}
		break;
	case EVessaTileAlignment::CenterAligned:
		Start += Free / 2.0f;
		break;
	case EVessaTileAlignment::EvenlySize:
		// Divides by the full line's count, so tiles on a short last line keep the same width as
		// the rest. Fill divides by the tiles actually on the line and stretches them.
		Width = (Available - static_cast<float>(PerLine - 1) * S) / static_cast<float>(PerLine);
		Pitch = Width + S;
		break;
	case EVessaTileAlignment::EvenlyWide:
		Pitch = Available / static_cast<float>(PerLine);
		Start += (Pitch - W) / 2.0f;
		break;
	case EVessaTileAlignment::RightAligned:
		Start += Free;
		break;
	case EVessaTileAlignment::Fill:
		Width = (Available - static_cast<float>(FMath::Max(OnLine - 1, 0)) * S) / static_cast<float>(FMath::Max(OnLine, 1));
		Pitch = Width + S;
		break;
	case EVessaTileAlignment::LeftAligned:
	default:
		break;
	}
	const double Cross = static_cast<double>(Column) * Pitch + Start;
	const double Main = GetDisplayIndexOffset(DisplayIndex);
	// Pivot and anchors sit at the parent's top left corner with Y pointing up, which is why
	// downward distances are negated below.
	Row->SetPivot(FVector2D(0.0, 1.0));
	Row->SetAnchorMin(FVector2D(0.0, 1.0));
	Row->SetAnchorMax(FVector2D(0.0, 1.0));
	if (GetOrientation() == EVessaPanelOrientation::Vertical)
	{
		Row->SetAnchoredPositionAndSizeDelta(FVector2D(Cross, -Main), FVector2D(Width, InStyle.RowHeight));
	}
	else
	{
		Row->SetAnchoredPositionAndSizeDelta(FVector2D(Main, -Cross), FVector2D(InStyle.RowHeight, Width));
	}
}

int32 UVessaTileView::GetNavigationTarget(int32 InDisplayIndex, EVessaUINavigationDirection InDirection) const
{
	const int32 Count = GetRowCount();
	if (InDisplayIndex < 0 || InDisplayIndex >= Count)
	{
		return -1;
	}
	if (InDirection == EVessaUINavigationDirection::Next || InDirection == EVessaUINavigationDirection::Prev)
	{
		const int32 Target = InDisplayIndex + (InDirection == EVessaUINavigationDirection::Next ? 1 : -1);
		return Target >= 0 && Target < Count ? Target : -1;
	}
	if (InDirection == EVessaUINavigationDirection::None)
	{
		return -1;
	}
	const int32 PerLine = FMath::Max(GetItemsPerLine(), 1);
	const int32 Line = InDisplayIndex / PerLine;
	const int32 Column = InDisplayIndex % PerLine;
	const bool bForward = InDirection == EVessaUINavigationDirection::Right || InDirection == EVessaUINavigationDirection::Down;
	const bool bHorizontalKey = InDirection == EVessaUINavigationDirection::Left || InDirection == EVessaUINavigationDirection::Right;
	// Left and Right stay within a line of a vertical list; in a horizontal list Up and Down do.
	const bool bInLine = (GetOrientation() == EVessaPanelOrientation::Vertical) == bHorizontalKey;
	const int32 Step = bForward ? 1 : -1;

	if (!bInLine)
	{
		const int32 TargetLine = Line + Step;
		if (TargetLine < 0)
		{
			return -1;
		}
		// Computed in 64 bits, since a very large PerLine times the line number could overflow
		// int32.
		const int64 Target = Column + static_cast<int64>(PerLine) * TargetLine;
		if (Target < Count)
		{
			return static_cast<int32>(Target);
		}
		// Moving on into a shorter last line lands on its last tile.
		if (static_cast<int64>(PerLine) * TargetLine >= Count)
		{
			return -1;
		}
		return static_cast<int32>(FMath::Min<int64>(static_cast<int64>(PerLine) * (Line + 2), Count) - 1);
	}

	const int32 TargetColumn = Column + Step;
	if (TargetColumn >= 0 && TargetColumn < PerLine)
	{
		const int64 Target = TargetColumn + static_cast<int64>(PerLine) * Line;
		return Target < Count ? static_cast<int32>(Target) : -1;
	}
	if (!bWrapHorizontalNavigation)
	{
		return -1;
	}
	if (!bForward)
	{
		// Going back from the first column lands on the last tile of the line before: from 8 at 4
		// per line, 4 * 2 - 1 = 7.
		return Line > 0 ? PerLine * Line - 1 : -1;
	}
	const int64 Target = static_cast<int64>(PerLine) * (Line + 1);
	return Target < Count ? static_cast<int32>(Target) : -1;
}

float UVessaTileView::GetEntryWidth() const
{
	FVessaTileViewStyle TileStyle;
	GetTileStyle(TileStyle);
	return TileStyle.TileWidth;
}

float UVessaTileView::GetEntryHeight() const
{
	FVessaTileViewStyle TileStyle;
	GetTileStyle(TileStyle);
	return TileStyle.List.RowHeight;
}

void UVessaTileView::SetEntryWidth(float InWidth)
{
	// Switches to the inline style so that the value written to Style is the one in use.
	StyleSource = EVessaUIStyleSource::Inline;
	Style.TileWidth = FMath::Max(InWidth, 1.0f);
	ApplyStyle();
}

void UVessaTileView::SetEntryHeight(float InHeight)
{
	StyleSource = EVessaUIStyleSource::Inline;
	Style.List.RowHeight = FMath::Max(InHeight, 1.0f);
	ApplyStyle();
}

void UVessaTileView::SetTileAlignment(EVessaTileAlignment InAlignment)
{
	if (TileAlignment != InAlignment)
	{
		TileAlignment = InAlignment;
		ApplyStyle();
	}
}

void UVessaTileView::SetStyle(const FVessaTileViewStyle& InStyle)
{
	Style = InStyle;
	ApplyStyle();
}
