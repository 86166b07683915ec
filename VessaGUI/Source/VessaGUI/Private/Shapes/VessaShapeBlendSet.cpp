/*
 * Turns shape records into a bounding box and a flat array of float rows, and evaluates the
 * blended signed distance from such rows. PackShapeRows and EvaluateDistance share one layout, a
 * header with count and smoothness followed by a fixed block per shape, so a change to one needs
 * the same change in the other. Shapes combine in array order, each acting on the result so far,
 * which makes their order significant.
 */
#include "Shapes/VessaShapeBlendSet.h"

#include "Library/VessaStyleFunctions.h"

#include <bit>
#include <cmath>

namespace
{
int32 RoundHalfUp(float Value)
{
	return FMath::FloorToInt32(Value + 0.5f);
}

FLinearColor DecodeColor(uint32 Bits)
{
	const FVector3f Srgb(float((Bits >> 16) & 0xFF) / 255.f, float((Bits >> 8) & 0xFF) / 255.f, float(Bits & 0xFF) / 255.f);
	const FVector3f Linear = SrgbToLinear(Srgb);
	// Alpha is already linear, so it skips the sRGB curve.
	return FLinearColor(Linear.X, Linear.Y, Linear.Z, float(Bits >> 24) / 255.f);
}
} // namespace

FBox2f FVessaShapeBlendSet::ComputeBounds(float Padding) const
{
	FBox2f Box;
	for (int32 i = 0; i < Num; ++i)
	{
		const FVessaShapeBlendShape& S = Shapes[i];
		// Subtracting removes area and cannot widen the box.
		if (S.Operation == EVessaShapeBlendOperation::Subtract)
		{
			continue;
		}
		// Half extents of the axis-aligned box around a rotated rectangle. A half size of (10, 5)
		// turned by 90 degrees gives (5, 10).
		const FVector2f Extent(FMath::Abs(S.AxisX.X) * S.HalfSize.X + FMath::Abs(S.AxisY.X) * S.HalfSize.Y,
			FMath::Abs(S.AxisX.Y) * S.HalfSize.X + FMath::Abs(S.AxisY.Y) * S.HalfSize.Y);
		Box += S.Center - Extent;
		Box += S.Center + Extent;
	}
	if (Box.bIsValid)
	{
		const float Grow = FMath::Max(Padding, 0.f);
		Box.Min -= FVector2f(Grow, Grow);
		Box.Max += FVector2f(Grow, Grow);
	}
	return Box;
}

void FVessaShapeBlendSet::PackShapeRows(float Smoothness, TArray<FVector4f>& OutRows) const
{
	const int32 Count = FMath::Clamp(Num, 0, MaxShapes);
	OutRows.SetNum(1 + RowsPerShape * Count, false);
	OutRows[0] = FVector4f(float(Count), FMath::Max(Smoothness, 0.f), 0.f, 0.f);
	for (int32 i = 0; i < Count; ++i)
	{
		const FVessaShapeBlendShape& S = Shapes[i];
		// M = [[AxisX.x, AxisY.x], [AxisX.y, AxisY.y]]
		const float M00 = S.AxisX.X;
		const float M01 = S.AxisY.X;
		const float M10 = S.AxisX.Y;
		const float M11 = S.AxisY.Y;
		const float Det = M00 * M11 - M01 * M10;
		// A collapsed shape gets a zero inverse instead of a division by zero. For a scale of 2 on
		// both axes, Det is 4 and the first row becomes (0.5, 0, 0, 0.5).
		const float InvDet = FMath::Abs(Det) > 1e-8f ? 1.f / Det : 0.f;
		FVector4f* Row = &OutRows[1 + RowsPerShape * i];
		Row[0] = FVector4f(InvDet * M11, -InvDet * M01, -InvDet * M10, InvDet * M00);
		Row[1] = FVector4f(S.Center.X, S.Center.Y, FMath::Max(S.HalfSize.X, 0.f), FMath::Max(S.HalfSize.Y, 0.f));
		Row[2] = S.CornerRadii;
		// The colour's bits are stored unchanged, because converting a 32-bit integer to float
		// would round away low bits.
		Row[3] = FVector4f(float(uint8(S.Operation)), std::bit_cast<float>(S.Color), 0.f, 0.f);
	}
}

float FVessaShapeBlendSet::EvaluateDistance(
	const TArray<FVector4f>& Rows, const FVector2f& Point, FLinearColor* OutColor, int32* OutNearestIndex)
{
	// The header's count is only trusted as far as the rows behind it exist.
	int32 Count = 0;
	float K = 1e-4f;
	if (!Rows.IsEmpty())
	{
		Count = FMath::Clamp(RoundHalfUp(Rows[0].X), 0, MaxShapes);
		Count = FMath::Min(Count, (Rows.Num() - 1) / RowsPerShape);
		// K is a divisor below, so zero smoothness becomes a tiny blend width, which gives a
		// nearly hard edge.
		K = FMath::Max(Rows[0].Y, 1e-4f);
	}
	if (Count == 0)
	{
		if (OutColor)
		{
			*OutColor = FLinearColor(0.f, 0.f, 0.f, 0.f);
		}
		if (OutNearestIndex)
		{
			*OutNearestIndex = -1;
		}
		return 1e6f;
	}

	float Nearest = 1e30f;
	int32 NearestIndex = -1;
	float D = 0.f;
	FLinearColor C;
	for (int32 i = 0; i < Count; ++i)
	{
		const FVector4f* Row = &Rows[1 + RowsPerShape * i];
		const FVector2f Rel(Point.X - Row[1].X, Point.Y - Row[1].Y);
		const FVector2f Local(Row[0].X * Rel.X + Row[0].Y * Rel.Y, Row[0].Z * Rel.X + Row[0].W * Rel.Y);
		const float Dist = VessaRoundedRectDistance(Local, FVector2f(Row[1].Z, Row[1].W), Row[2]);
		// The sRGB decode is the costly part; hit tests that only want the distance skip it.
		const FLinearColor ShapeColor = OutColor ? DecodeColor(std::bit_cast<uint32>(Row[3].Y)) : FLinearColor();
		const int32 Op = RoundHalfUp(Row[3].X);
		const bool bSubtract = Op == int32(EVessaShapeBlendOperation::Subtract);

		// Compares the raw distance before blending. On a tie the earlier shape stays nearest.
		if (!bSubtract && Dist < Nearest)
		{
			Nearest = Dist;
			NearestIndex = i;
		}
		if (i == 0)
		{
			// The first shape has nothing to combine with: a subtracting one leaves empty space,
			// and any other operation simply places the shape.
			D = bSubtract ? 1e6f : Dist;
			C = ShapeColor;
			continue;
		}
		if (bSubtract)
		{
			// Smooth maximum of D and -Dist. With D = -5, Dist = -3 and K = 2, H is 0 and D
			// becomes 3, so a point 3 deep in the hole ends up 3 outside. The colour stays as it
			// was.
			const float H = FMath::Clamp(0.5f + 0.5f * (Dist + D) / K, 0.f, 1.f);
			D = H * (Dist + D) - Dist + K * H * (1.f - H);
			continue;
		}
		float H;
		if (Op == int32(EVessaShapeBlendOperation::Intersect))
		{
			// Smooth maximum: a point must lie inside both shapes to remain inside.
			H = FMath::Clamp(0.5f + 0.5f * (D - Dist) / K, 0.f, 1.f);
			D = Dist + H * (D - Dist) + K * H * (1.f - H);
		}
		else
		{
			// Smooth minimum that fills the seam by up to K / 4. With D = Dist = 1 and K = 4, H is
			// 0.5 and D becomes 0, which puts the point on the edge.
			H = FMath::Clamp(0.5f + 0.5f * (Dist - D) / K, 0.f, 1.f);
			D = Dist + H * (D - Dist) - K * H * (1.f - H);
		}
		// H weighs the colour so far, so 1 keeps it and 0 takes this shape's colour.
		C = FLinearColor(ShapeColor.R + H * (C.R - ShapeColor.R), ShapeColor.G + H * (C.G - ShapeColor.G),
			ShapeColor.B + H * (C.B - ShapeColor.B), ShapeColor.A + H * (C.A - ShapeColor.A));
	}
	if (OutColor)
	{
		*OutColor = C;
	}
	if (OutNearestIndex)
	{
		*OutNearestIndex = NearestIndex;
	}
	return D;
}
