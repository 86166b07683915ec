/*
 * Holds a line's points as plain data and derives a preferred size from their extent.
 */
#include "Extensions/2DLineRenderer/Vessa2DLineRaw.h"

void UVessa2DLineRaw::SetPoints(const TArray<FVector2D>& InPoints)
{
	const bool bSameCount = InPoints.Num() == PointArray.Num();
	PointArray = InPoints;
	// An equal count keeps the vertex and index layout, so new positions are enough; another count
	// needs everything rebuilt.
	if (bSameCount)
	{
		MarkVertexPositionDirty();
	}
	else
	{
		MarkVerticesDirty(true, true, true, true);
	}
}

namespace
{
float PreferredExtent(const TArray<FVector2D>& Points, float LineWidth, bool bVertical)
{
	if (Points.Num() < 2)
	{
		return -1.0f;
	}
	double Min = bVertical ? Points[0].Y : Points[0].X;
	double Max = Min;
	for (const FVector2D& P : Points)
	{
		const double V = bVertical ? P.Y : P.X;
		Min = FMath::Min(Min, V);
		Max = FMath::Max(Max, V);
	}
	// X values from 10 to 110 with a line width of 4 give 104. Fewer than two points, or no extent
	// at all, give -1.
	const float Extent = float(Max - Min) + LineWidth;
	return Extent > 0.0f ? Extent : -1.0f;
}
}

float UVessa2DLineRaw::GetPreferredWidth() const
{
	return PreferredExtent(PointArray, LineWidth, false);
}

float UVessa2DLineRaw::GetPreferredHeight() const
{
	return PreferredExtent(PointArray, LineWidth, true);
}
