/*
 * Checks the blend maths on plain numbers, with no world or widgets: the distance to a rounded
 * rectangle, the bounds of a set, its packed rows and the distance and colour read back from them.
 * Shapes are built by Box and turned into rows by Pack. EvaluateDistance is static and works from
 * the rows alone, which lets a test hand it shortened or empty rows. The tests share no state and
 * can run in any order.
 */
#include "Shapes/VessaShapeBlendSet.h"

#include "Library/VessaStyleFunctions.h"

#include <gtest/gtest.h>

#include <bit>

namespace
{
// Axes and corner radii keep the struct's defaults; a test that needs others sets them afterwards.
// Color is laid out as 0xAARRGGBB: 0x800000FF is read back below as blue with alpha 128 / 255.
FVessaShapeBlendShape Box(float X, float Y, float HalfW, float HalfH,
	EVessaShapeBlendOperation Op = EVessaShapeBlendOperation::Union, uint32 Color = 0xFFFFFFFFu)
{
	FVessaShapeBlendShape S;
	S.Center = FVector2f(X, Y);
	S.HalfSize = FVector2f(HalfW, HalfH);
	S.Operation = Op;
	S.Color = Color;
	return S;
}

TArray<FVector4f> Pack(const TArray<FVessaShapeBlendShape>& Shapes, float Smoothness)
{
	TArray<FVector4f> Rows;
	FVessaShapeBlendSet(Shapes).PackShapeRows(Smoothness, Rows);
	return Rows;
}
} // namespace

TEST(VessaRoundedRectDistance, RadiusByQuadrantLimitedToTheSmallerHalfSize)
{
	const FVector2f Half(10.f, 5.f);
	// The order by quadrant is (+x, +y), (+x, -y), (-x, -y), (-x, +y). A corner point lies sqrt(2)
	// * r from the centre of its arc and the arc lies r from it, so the distance is (sqrt(2) - 1)
	// * r, about 0.83 for radius 2.
	const FVector4f Radii(1.f, 2.f, 3.f, 40.f);
	// Just outside each corner along the diagonal: the corner's own radius decides how far.
	EXPECT_NEAR(VessaRoundedRectDistance(FVector2f(10.f, 5.f), Half, Radii), (std::sqrt(2.f) - 1.f) * 1.f, 1e-5f);
	EXPECT_NEAR(VessaRoundedRectDistance(FVector2f(10.f, -5.f), Half, Radii), (std::sqrt(2.f) - 1.f) * 2.f, 1e-5f);
	EXPECT_NEAR(VessaRoundedRectDistance(FVector2f(-10.f, -5.f), Half, Radii), (std::sqrt(2.f) - 1.f) * 3.f, 1e-5f);
	// 40 is limited to 5.
	EXPECT_NEAR(VessaRoundedRectDistance(FVector2f(-10.f, 5.f), Half, Radii), (std::sqrt(2.f) - 1.f) * 5.f, 1e-5f);
	// y = 0 belongs to the lower corners.
	EXPECT_FLOAT_EQ(VessaRoundedRectDistance(FVector2f(12.f, 0.f), Half, Radii), 2.f);
	// The nearest edge from the middle is 5 away in height, and inside the shape the distance is
	// negative.
	EXPECT_FLOAT_EQ(VessaRoundedRectDistance(FVector2f(0.f, 0.f), Half, Radii), -5.f);
}

TEST(VessaShapeBlendSet, BoundsSkipSubtractingShapes)
{
	// The axes turn the shape by 90 degrees, so its half size 4, 2 reaches 2 across and 4 in
	// height. Together with the box from 9 to 11 this gives -2 to 11 and -4 to 4, and growing by 2
	// gives -4 to 13 and -6 to 6.
	FVessaShapeBlendShape Rotated = Box(0.f, 0.f, 4.f, 2.f);
	Rotated.AxisX = FVector2f(0.f, 1.f);
	Rotated.AxisY = FVector2f(-1.f, 0.f);
	const TArray<FVessaShapeBlendShape> Shapes = {
		Rotated, Box(100.f, 100.f, 50.f, 50.f, EVessaShapeBlendOperation::Subtract), Box(10.f, 0.f, 1.f, 1.f)};
	const FBox2f Bounds = FVessaShapeBlendSet(Shapes).ComputeBounds(2.f);
	ASSERT_TRUE(Bounds.bIsValid);
	EXPECT_EQ(Bounds.Min, FVector2f(-4.f, -6.f));
	EXPECT_EQ(Bounds.Max, FVector2f(13.f, 6.f));
	// A negative smoothness counts as 0, so the bounds are not shrunk.
	EXPECT_EQ(FVessaShapeBlendSet(Shapes).ComputeBounds(-3.f).Min, FVector2f(-2.f, -4.f));

	const TArray<FVessaShapeBlendShape> OnlySubtract = {Box(0.f, 0.f, 5.f, 5.f, EVessaShapeBlendOperation::Subtract)};
	EXPECT_FALSE(FVessaShapeBlendSet(OnlySubtract).ComputeBounds(1.f).bIsValid);
	// Starts at a value that is neither a valid index here nor -1, to show that the call writes -1
	// when no shape adds area.
	int32 Index = 7;
	EXPECT_EQ(FVessaShapeBlendSet::EvaluateDistance(Pack(OnlySubtract, 0.f), FVector2f(0.f, 0.f), nullptr, &Index), 1e6f);
	EXPECT_EQ(Index, -1);
}

TEST(VessaShapeBlendSet, PackingLayout)
{
	// The axes 1, 2 and 2, 4 are parallel: the determinant 1 * 4 - 2 * 2 is 0 and there is no
	// inverse. The negative half width is packed as 0.
	FVessaShapeBlendShape Degenerate = Box(3.f, 4.f, -2.f, 6.f, EVessaShapeBlendOperation::Intersect, 0x80402010u);
	Degenerate.AxisX = FVector2f(1.f, 2.f);
	Degenerate.AxisY = FVector2f(2.f, 4.f);
	FVessaShapeBlendShape Scaled = Box(0.f, 0.f, 1.f, 1.f);
	Scaled.AxisX = FVector2f(2.f, 0.f);
	Scaled.AxisY = FVector2f(1.f, 4.f);
	Scaled.CornerRadii = FVector4f(1.f, 2.f, 3.f, 4.f);

	TArray<FVector4f> Rows;
	// The array starts longer than needed and full of nines, to show that packing replaces old
	// content and sets the length: 1 header + 2 shapes * 4 rows = 9.
	Rows.Init(FVector4f(9.f, 9.f, 9.f, 9.f), 20);
	FVessaShapeBlendSet({Degenerate, Scaled}).PackShapeRows(-1.f, Rows);
	ASSERT_EQ(Rows.Num(), 9);
	EXPECT_EQ(Rows[0], FVector4f(2.f, 0.f, 0.f, 0.f));
	EXPECT_EQ(Rows[1], FVector4f(0.f, 0.f, 0.f, 0.f)) << "parallel axes give a zero inverse";
	EXPECT_EQ(Rows[2], FVector4f(3.f, 4.f, 0.f, 6.f));
	EXPECT_EQ(Rows[4].X, 2.f);
	// The colour travels as raw bits inside a float, so it is compared as bits and not as a
	// number.
	EXPECT_EQ(std::bit_cast<uint32>(Rows[4].Y), 0x80402010u);
	// The inverse of [[2, 1], [0, 4]] is [[0.5, -0.125], [0, 0.25]].
	EXPECT_EQ(Rows[5], FVector4f(0.5f, -0.125f, 0.f, 0.25f));
	EXPECT_EQ(Rows[7], FVector4f(1.f, 2.f, 3.f, 4.f));

	// A degenerate shape maps every point to its centre.
	const TArray<FVector4f> Alone = Pack({Degenerate}, 0.f);
	const float AtCentre = FVessaShapeBlendSet::EvaluateDistance(Alone, FVector2f(3.f, 4.f));
	EXPECT_EQ(FVessaShapeBlendSet::EvaluateDistance(Alone, FVector2f(-50.f, 70.f)), AtCentre);

	// A set packs at most 32 shapes. Of these 40 the last eight are dropped without an error,
	// which leaves 1 + 32 * 4 = 129 rows and a header count of 32.
	TArray<FVessaShapeBlendShape> Many;
	for (int32 i = 0; i < 40; ++i)
	{
		Many.Add(Box(float(i) * 100.f, 0.f, 1.f, 1.f));
	}
	const TArray<FVector4f> ManyRows = Pack(Many, 1.f);
	EXPECT_EQ(ManyRows.Num(), 129);
	EXPECT_EQ(ManyRows[0].X, 32.f);
	int32 Index = -1;
	// Shape 35 is not evaluated: the nearest is shape 31.
	FVessaShapeBlendSet::EvaluateDistance(ManyRows, FVector2f(3500.f, 0.f), nullptr, &Index);
	EXPECT_EQ(Index, 31);
}

TEST(VessaShapeBlendSet, DistanceAndColourOfBlends)
{
	// Red and blue squares far apart: exactly the nearer distance and colour.
	const TArray<FVector4f> Far = Pack({Box(0.f, 0.f, 5.f, 5.f, EVessaShapeBlendOperation::Union, 0xFFFF0000u),
										   Box(100.f, 0.f, 5.f, 5.f, EVessaShapeBlendOperation::Union, 0x800000FFu)},
		2.f);
	FLinearColor Color;
	int32 Index = -1;
	// The second square starts at 95, so the point at 90 is 5 away from it and 85 from the first.
	// With such a gap the smoothness of 2 changes neither distance nor colour, so exact comparison
	// works.
	EXPECT_EQ(FVessaShapeBlendSet::EvaluateDistance(Far, FVector2f(90.f, 0.f), &Color, &Index), 5.f);
	EXPECT_EQ(Index, 1);
	EXPECT_EQ(Color, FLinearColor(0.f, 0.f, 1.f, 128.f / 255.f));
	EXPECT_EQ(FVessaShapeBlendSet::EvaluateDistance(Far, FVector2f(-7.f, 0.f), &Color), 2.f);
	EXPECT_EQ(Color, FLinearColor(1.f, 0.f, 0.f, 1.f));

	// Smoothness 0 acts as 1e-4: overlapping unions give practically the minimum.
	const TArray<FVector4f> Overlap = Pack({Box(0.f, 0.f, 5.f, 5.f), Box(6.f, 0.f, 5.f, 5.f)}, 0.f);
	// The distances are -1 to the first square and -3 to the second, and the union takes the
	// smaller.
	EXPECT_NEAR(FVessaShapeBlendSet::EvaluateDistance(Overlap, FVector2f(4.f, 0.f)), -3.f, 1e-4f);

	// A hole cut into a square, and the intersection of two overlapping squares.
	const TArray<FVector4f> Cut =
		Pack({Box(0.f, 0.f, 10.f, 10.f), Box(0.f, 0.f, 2.f, 2.f, EVessaShapeBlendOperation::Subtract)}, 0.f);
	// Subtracting takes the larger of the outer distance and the negated hole distance: max(-10,
	// 2) = 2 in the middle and max(-4, -4) = -4 at x = 6.
	EXPECT_NEAR(FVessaShapeBlendSet::EvaluateDistance(Cut, FVector2f(0.f, 0.f)), 2.f, 1e-4f);
	EXPECT_NEAR(FVessaShapeBlendSet::EvaluateDistance(Cut, FVector2f(6.f, 0.f)), -4.f, 1e-4f);
	const TArray<FVector4f> Both =
		Pack({Box(0.f, 0.f, 5.f, 5.f), Box(6.f, 0.f, 5.f, 5.f, EVessaShapeBlendOperation::Intersect)}, 0.f);
	// Intersecting takes the larger distance: -3 inside the first square, 3 outside the second.
	EXPECT_NEAR(FVessaShapeBlendSet::EvaluateDistance(Both, FVector2f(-2.f, 0.f)), 3.f, 1e-4f);

	// The sRGB curve applies to colour, not to alpha.
	const TArray<FVector4f> Grey = Pack({Box(0.f, 0.f, 1.f, 1.f, EVessaShapeBlendOperation::Union, 0x80808080u)}, 0.f);
	FVessaShapeBlendSet::EvaluateDistance(Grey, FVector2f(0.f, 0.f), &Color);
	EXPECT_NEAR(Color.R, 0.2158605f, 1e-5f);
	EXPECT_NEAR(Color.A, 128.f / 255.f, 1e-6f);
}

TEST(VessaShapeBlendSet, RowsShorterThanTheHeaderSays)
{
	TArray<FVector4f> Rows = Pack({Box(0.f, 0.f, 5.f, 5.f), Box(100.f, 0.f, 5.f, 5.f)}, 0.f);
	// Cuts the second record in half while the header still counts two shapes. The reader has to
	// go by the rows present as well as by the count, or it would read past the end.
	Rows.SetNum(1 + 4 + 2);
	int32 Index = -1;
	// Only the first shape's four rows exist, so only it is evaluated.
	EXPECT_EQ(FVessaShapeBlendSet::EvaluateDistance(Rows, FVector2f(95.f, 0.f), nullptr, &Index), 90.f);
	EXPECT_EQ(Index, 0);

	// White beforehand, so the zero colour below shows that empty rows overwrite the output.
	FLinearColor Color(1.f, 1.f, 1.f, 1.f);
	EXPECT_EQ(FVessaShapeBlendSet::EvaluateDistance({}, FVector2f(0.f, 0.f), &Color, &Index), 1e6f);
	EXPECT_EQ(Index, -1);
	EXPECT_EQ(Color, FLinearColor(0.f, 0.f, 0.f, 0.f));
}
