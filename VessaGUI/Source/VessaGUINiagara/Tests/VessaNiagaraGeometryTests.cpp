// The sprite and ribbon builders on hand-made particle records: exact vertices, indices,
// packing, chunking and limits.
#include "Async/ParallelFor.h"
#include "VessaNiagaraGeometry.h"

#include <gtest/gtest.h>

#include <cmath>

namespace
{
// Target keeps raw pointers to the two arrays beside it, so a copied or moved FTargetArrays would
// still point into the old object. Build one in place for each result.
struct FTargetArrays
{
	FTargetArrays()
	{
		Target.Vertices = &Vertices;
		Target.Indices = &Indices;
	}
	TArray<FVessaUIVertex> Vertices;
	TArray<uint16> Indices;
	FVessaNiagaraBuildTarget Target;
};

TArray<FVessaNiagaraSpriteParticle> Sprites(int32 N)
{
	TArray<FVessaNiagaraSpriteParticle> P;
	P.SetNum(N);
	for (int32 I = 0; I < N; ++I)
	{
		P[I].Position = FVector3f(float(I), 0.0f, 0.0f);
		P[I].Size = FVector2f(2.0f, 2.0f);
		P[I].SortKey = float(I);
	}
	return P;
}

// Plane XZ at one pixel per unit: x to the right, z up, y away from the reader.
FVessaNiagaraBuildSpace PlaneXZ(float PPU = 1.0f)
{
	FVessaNiagaraBuildSpace S;
	S.M = FMatrix44f(ForceInit);
	// Vectors are rows here, so row i says where particle axis i goes: x to element Y, y to
	// negative X, z to Z. At one pixel per unit (3, 4, 5) becomes (-4, 3, 5). The remaining
	// off-diagonal terms must stay zero, hence the ForceInit above.
	S.M.M[0][1] = PPU;
	S.M.M[1][0] = -PPU;
	S.M.M[2][2] = PPU;
	S.M.M[3][3] = 1.0f;
	S.PixelsPerUnit = PPU;
	return S;
}
}

TEST(VessaNiagaraSprites, ChunksQuadsAndIndicesFollowTheCountOfSprites)
{
	// 255 and 256 sit on either side of the switch to parallel building; 300 goes past it by an
	// uneven amount.
	struct FCase
	{
		int32 N;
		bool bParallel;
	};
	for (const FCase& Case : {FCase{255, false}, FCase{256, true}, FCase{300, true}})
	{
		FTargetArrays A;
		// The counter is read as an exact number, so a run left over from the 256 case would spoil
		// the 1 expected for 300.
		ResetParallelForNames();
		VessaNiagara::BuildSprites(Sprites(Case.N), FVessaNiagaraSpriteSettings(), PlaneXZ(), FVessaNiagaraPaintTint(), A.Target);
		EXPECT_EQ(GetParallelForNameCount(TEXT("VessaNiagara_BuildSprites")), Case.bParallel ? 1 : 0) << Case.N;
		EXPECT_EQ(A.Target.VertexCount, 4 * Case.N);
		EXPECT_EQ(A.Target.IndexCount, 6 * Case.N);
		EXPECT_EQ(A.Target.DroppedParticles, 0);
		// Every quad, including those of the last, short chunk, is written.
		const int32 Last = Case.N - 1;
		// Four vertices per quad put the last of 300 sprites at 1196. Its triangles are (1196,
		// 1199, 1198) and (1196, 1197, 1199), which share the diagonal between corners 0 and 3.
		const uint16 B = uint16(4 * Last);
		const TArray<uint16> Expected = {B, uint16(B + 3), uint16(B + 2), B, uint16(B + 1), uint16(B + 3)};
		for (int32 K = 0; K < 6; ++K) EXPECT_EQ(A.Indices[6 * Last + K], Expected[K]) << Case.N;
		EXPECT_FLOAT_EQ(A.Vertices[4 * Last].Position.Y, float(Last) - 1.0f) << "corner (0, 1) is left of the centre";
		EXPECT_FLOAT_EQ(A.Vertices[4 * Last].Position.Z, -1.0f) << "and below it";
		// Bounds[1] is the lowest Y and Bounds[4] the highest. For 300 sprites that is 0 - 1 = -1
		// and 299 + 1 = 300.
		EXPECT_FLOAT_EQ(A.Target.Bounds[1], -1.0f);
		EXPECT_FLOAT_EQ(A.Target.Bounds[4], float(Last) + 1.0f);
	}
	FTargetArrays A;
	VessaNiagara::BuildSprites(Sprites(300), FVessaNiagaraSpriteSettings(), PlaneXZ(), FVessaNiagaraPaintTint(), A.Target);
	// The array's length is its capacity. The number of vertices to draw is VertexCount, 1,200
	// here, and the two must not be confused.
	EXPECT_EQ(A.Vertices.Num(), 2048) << "1,200 vertices in a power-of-two array";
}

TEST(VessaNiagaraSprites, OverTheCapTheLastInDrawOrderIsDropped)
{
	FTargetArrays A;
	FVessaNiagaraSpriteSettings Descending;
	Descending.SortMode = 2;
	// 16,384 quads would take 65,536 vertices; the 16,383 that are kept take 65,532.
	VessaNiagara::BuildSprites(Sprites(16384), Descending, PlaneXZ(), FVessaNiagaraPaintTint(), A.Target);
	EXPECT_EQ(A.Target.VertexCount, 4 * 16383);
	EXPECT_EQ(A.Target.DroppedParticles, 1);
	EXPECT_FLOAT_EQ(A.Vertices[0].Position.Y, 16383.0f - 1.0f) << "the highest key draws first";
	// Bounds cover just the sprites that were kept: sprite 1 starts at 0, whereas sprite 0 would
	// have pulled the minimum to -1.
	EXPECT_FLOAT_EQ(A.Target.Bounds[1], 1.0f - 1.0f) << "sprite 0, last in draw order, is the one dropped";
}

TEST(VessaNiagaraSprites, SortingIsStableBothWays)
{
	// With keys 2, 1, 2, 1 each key occurs twice, so the result shows how ties are settled. Mode 0
	// keeps read order, 1 sorts ascending and 2 descending.
	TArray<FVessaNiagaraSpriteParticle> P = Sprites(4);
	P[0].SortKey = 2.0f;
	P[1].SortKey = 1.0f;
	P[2].SortKey = 2.0f;
	P[3].SortKey = 1.0f;
	EXPECT_EQ(VessaNiagara::SortSprites(P, 0), (TArray<int32>{0, 1, 2, 3}));
	EXPECT_EQ(VessaNiagara::SortSprites(P, 1), (TArray<int32>{1, 3, 0, 2}));
	// Descending is not the ascending result reversed, which would be 2, 0, 3, 1. Equal keys stay
	// in read order.
	EXPECT_EQ(VessaNiagara::SortSprites(P, 2), (TArray<int32>{0, 2, 1, 3}));
}

TEST(VessaNiagaraSprites, BrightColoursArePackedWithTheirIntensity)
{
	struct FCase
	{
		FVector4f Color;
		float Scale;
		FLinearColor Vertex;
	};
	// The vertex colour is the particle's colour divided by Scale, then clamped. A peak of 1.01
	// takes the next sixteenth up, 17/16 = 1.0625, as a scale of 1 would clip it. The scale stops
	// at 255, so 1000 / 255 still clips to 1. Alpha is not divided: 0.5 stays, and 3 clamps to 1.
	const FCase Cases[] = {
		{FVector4f(2.0f, 0.5f, 0.5f, 1.0f), 2.0f, FLinearColor(1.0f, 0.25f, 0.25f, 1.0f)},
		{FVector4f(1.01f, 0.0f, 0.0f, 3.0f), 1.0625f, FLinearColor(1.01f / 1.0625f, 0.0f, 0.0f, 1.0f)},
		{FVector4f(0.5f, 0.25f, 1.0f, 0.5f), 1.0f, FLinearColor(0.5f, 0.25f, 1.0f, 0.5f)},
		{FVector4f(1000.0f, 0.0f, 0.0f, 1.0f), 255.0f, FLinearColor(1.0f, 0.0f, 0.0f, 1.0f)},
	};
	for (const FCase& Case : Cases)
	{
		TArray<FVessaNiagaraSpriteParticle> P = Sprites(1);
		P[0].Color = Case.Color;
		FTargetArrays A;
		VessaNiagara::BuildSprites(P, FVessaNiagaraSpriteSettings(), PlaneXZ(), FVessaNiagaraPaintTint(), A.Target);
		// The peak is taken over red, green and blue. The second case has alpha 3 and still gets a
		// scale of 1.0625.
		EXPECT_FLOAT_EQ(VessaNiagara::IntensityScale(FMath::Max(Case.Color.X, FMath::Max(Case.Color.Y, Case.Color.Z))), Case.Scale);
		EXPECT_EQ(A.Vertices[0].Color, Case.Vertex.ToFColor(true)) << Case.Color.X;
		// UV3.X holds the scale as whole sixteenths: 2 gives 32, 1.0625 gives 17 and 255 gives
		// 4080. That leaves the fraction free for the sub-image blend.
		EXPECT_FLOAT_EQ(A.Vertices[0].UV3.X, std::floor(16.0f * Case.Scale + 0.5f)) << Case.Color.X;
	}
}

TEST(VessaNiagaraSprites, SubImageCellsBlendIntoTheNextWithoutWrapping)
{
	FVessaNiagaraSpriteSettings Sheet;
	Sheet.SubImageColumns = 4;
	Sheet.SubImageRows = 2;
	Sheet.bSubImageBlend = true;
	TArray<FVessaNiagaraSpriteParticle> P = Sprites(2);
	// Cell 5 of a sheet with four columns is 5 = 1 * 4 + 1, so row 1, column 1. The .25 is how far
	// to blend towards cell 6.
	P[0].SubImageIndex = 5.25f;
	P[1].SubImageIndex = 7.0f;
	FTargetArrays A;
	VessaNiagara::BuildSprites(P, Sheet, PlaneXZ(), FVessaNiagaraPaintTint(), A.Target);
	// Corner 2 is (u, v) = (0, 0): the cell's top-left.
	EXPECT_EQ(A.Vertices[2].UV0, FVector2f(0.25f, 0.5f)) << "cell 5: column 1, row 1";
	EXPECT_EQ(A.Vertices[2].UV2, FVector2f(0.5f, 0.5f)) << "cell 6";
	// The whole part, 16, is an intensity of 1. The blend is multiplied by 255/256 so that even
	// one close to 1 cannot carry into the whole part.
	EXPECT_FLOAT_EQ(A.Vertices[2].UV3.X, 16.0f + 0.25f * 0.99609375f);
	// Cell 8 would be row 2, column 0, so v = 2/2 = 1. It is not wrapped to cell 0, and with a
	// whole index the blend towards it is zero.
	EXPECT_EQ(A.Vertices[4 + 2].UV2, FVector2f(0.0f, 1.0f)) << "after the last cell: row 2, beyond the sheet";
	EXPECT_FLOAT_EQ(A.Vertices[4 + 2].UV3.X, 16.0f);
}

TEST(VessaNiagaraSprites, AlignmentRotationPivotAndNegativeSizes)
{
	// Builds a single sprite into a fresh target and returns its four corners in vertex order. At
	// 10 pixels per unit a size of 2 by 1 gives 20 by 10 pixels, so the corners lie 10 and 5 from
	// the centre.
	auto Corners = [](const FVessaNiagaraSpriteParticle& R, const FVessaNiagaraSpriteSettings& S) {
		FTargetArrays A;
		VessaNiagara::BuildSprites(TArray<FVessaNiagaraSpriteParticle>{R}, S, PlaneXZ(10.0f), FVessaNiagaraPaintTint(), A.Target);
		TArray<FVector3f> Out;
		for (int32 K = 0; K < 4; ++K) Out.Add(A.Vertices[K].Position);
		return Out;
	};
	FVessaNiagaraSpriteParticle Plain;
	Plain.Size = FVector2f(2.0f, 1.0f);
	const FVessaNiagaraSpriteSettings Unaligned;
	FVessaNiagaraSpriteSettings ByVelocity;
	ByVelocity.Alignment = 1;
	EXPECT_EQ(Corners(Plain, ByVelocity), Corners(Plain, Unaligned)) << "zero velocity draws unaligned";
	FVessaNiagaraSpriteParticle Negative = Plain;
	// The sign of a size is ignored; the sprite is not mirrored, since even the order of its
	// corners stays the same.
	Negative.Size = FVector2f(-2.0f, -1.0f);
	EXPECT_EQ(Corners(Negative, Unaligned), Corners(Plain, Unaligned));
	// Unaligned: corner (0, 1) at (-10, -5) with 10 pixels per unit.
	EXPECT_EQ(Corners(Plain, Unaligned)[0], FVector3f(0.0f, -10.0f, -5.0f));
	// Moving up: the top edge (v = 0) points up, as unaligned.
	FVessaNiagaraSpriteParticle Up = Plain;
	Up.Velocity = FVector3f(0.0f, 0.0f, 3.0f);
	EXPECT_EQ(Corners(Up, ByVelocity), Corners(Plain, Unaligned));
	// Moving right: the top edge points right.
	FVessaNiagaraSpriteParticle Right = Plain;
	Right.Velocity = FVector3f(3.0f, 0.0f, 0.0f);
	const TArray<FVector3f> R = Corners(Right, ByVelocity);
	// Unaligned, corner (0, 0) is at (-10, 5) in (Y, Z). A clockwise quarter turn maps (y, z) to
	// (z, -y), which gives (5, 10).
	EXPECT_NEAR(R[2].Y, 5.0f, 1e-5f) << "corner (0, 0) leads";
	EXPECT_NEAR(R[2].Z, 10.0f, 1e-5f);
	// 90 degrees turns the unaligned sprite clockwise: its top edge then points right.
	FVessaNiagaraSpriteParticle Turned = Plain;
	Turned.Rotation = 90.0f;
	const TArray<FVector3f> T = Corners(Turned, Unaligned);
	for (int32 K = 0; K < 4; ++K)
	{
		EXPECT_NEAR(T[K].Y, R[K].Y, 1e-4f) << K;
		EXPECT_NEAR(T[K].Z, R[K].Z, 1e-4f) << K;
	}
	FVessaNiagaraSpriteParticle Pivot = Plain;
	// The pivot is given in the same (u, v) terms as the corners. Moving it to (0, 1) shifts the
	// sprite by (10, 5), taking corner 0 from (-10, -5) onto the particle's position.
	Pivot.PivotOffset = FVector2f(0.0f, 1.0f);
	EXPECT_EQ(Corners(Pivot, Unaligned)[0], FVector3f(0.0f, 0.0f, 0.0f)) << "pivot at corner (0, 1)";
}

TEST(VessaNiagaraSprites, ReserveGrowsInPowersOfTwoAndEmptySectionsKeepOneInvisibleTriangle)
{
	FTargetArrays A;
	struct FCase
	{
		int32 Vertices;
		int32 Size;
		bool bGrown;
	};
	// The cases share one target, so their order matters. 3 takes the smallest size, 64; 65 no
	// longer fits and doubles it; 200 goes to 256; 100 then finds 256 and leaves it, as the arrays
	// do not shrink.
	for (const FCase& Case : {FCase{3, 64, true}, FCase{64, 64, false}, FCase{65, 128, true}, FCase{200, 256, true}, FCase{100, 256, false}})
	{
		// Cleared before each call so that growth in one case is not read as growth in the next.
		A.Target.bCapacityGrown = false;
		VessaNiagara::ReserveGeometry(A.Target, Case.Vertices, 1);
		EXPECT_EQ(A.Vertices.Num(), Case.Size) << Case.Vertices;
		EXPECT_EQ(A.Target.bCapacityGrown, Case.bGrown) << Case.Vertices;
	}
	FVessaNiagaraPaintTint Tint;
	Tint.RowValue = 7.0f;
	VessaNiagara::BuildSprites({}, FVessaNiagaraSpriteSettings(), PlaneXZ(), Tint, A.Target);
	EXPECT_EQ(A.Target.VertexCount, 3);
	EXPECT_EQ(A.Target.IndexCount, 3);
	// The placeholder triangle does not count towards the bounds, so a caller has to check
	// bBoundsValid before using them.
	EXPECT_FALSE(A.Target.bBoundsValid);
	for (int32 K = 0; K < 3; ++K)
	{
		EXPECT_EQ(A.Vertices[K].Color, FColor(0, 0, 0, 0));
		EXPECT_EQ(A.Vertices[K].Position, FVector3f(0.0f, 0.0f, 0.0f));
		// RowValue goes into UV1.X, and the invisible triangle carries it too.
		EXPECT_EQ(A.Vertices[K].UV1, FVector2f(7.0f, 0.0f));
		EXPECT_EQ(A.Vertices[K].PackedNormal, VessaNiagara::PackedTangentX);
		EXPECT_EQ(A.Indices[K], K);
	}
}

namespace
{
// Makes a ribbon point in the y = 0 plane. Key picks the ribbon and Link the place along it; a
// width of 2 puts the edges one unit either side of the centre line.
FVessaNiagaraRibbonParticle RibbonPoint(float X, float Z, uint64 Key, float Link)
{
	FVessaNiagaraRibbonParticle P;
	P.Position = FVector3f(X, 0.0f, Z);
	P.RibbonKey = Key;
	P.LinkOrder = Link;
	P.Width = 2.0f;
	return P;
}
}

TEST(VessaNiagaraRibbons, GroupedBySignedKeyCappedAndOrderedByLink)
{
	// As an unsigned number -3 would be the largest key and come last. Compared as signed, the
	// keys run -3, 5, 9, so particle 1 forms the first group.
	TArray<FVessaNiagaraRibbonParticle> P = {RibbonPoint(0, 0, 5, 2), RibbonPoint(0, 0, uint64(int64(-3)), 0), RibbonPoint(0, 0, 9, 0),
		RibbonPoint(0, 0, 5, 1), RibbonPoint(0, 0, 5, 1)};
	// A limit of 0 means no limit. The limit of 2 below cuts the three groups to two.
	const TArray<TArray<int32>> All = VessaNiagara::GroupRibbons(P, 0);
	ASSERT_EQ(All.Num(), 3);
	EXPECT_EQ(All[0], (TArray<int32>{1}));
	EXPECT_EQ(All[1], (TArray<int32>{3, 4, 0})) << "link order, equal links in read order";
	EXPECT_EQ(All[2], (TArray<int32>{2}));
	EXPECT_EQ(VessaNiagara::GroupRibbons(P, 2).Num(), 2);
}

TEST(VessaNiagaraRibbons, TurnsAreSubdividedAndStraightRibbonsAreNot)
{
	FVessaNiagaraRibbonSettings Auto;
	Auto.TessellationFactor = 16;
	Auto.TessellationAngle = 15.0f;
	FTargetArrays Straight;
	VessaNiagara::BuildRibbons({RibbonPoint(0, 0, 1, 0), RibbonPoint(10, 0, 1, 1), RibbonPoint(20, 0, 1, 2)}, Auto, PlaneXZ(), FVessaNiagaraPaintTint(), Straight.Target);
	EXPECT_EQ(Straight.Target.VertexCount, 6);
	EXPECT_EQ(Straight.Target.IndexCount, 12);
	FTargetArrays Corner;
	VessaNiagara::BuildRibbons({RibbonPoint(0, 0, 1, 0), RibbonPoint(10, 0, 1, 1), RibbonPoint(10, 10, 1, 2)}, Auto, PlaneXZ(), FVessaNiagaraPaintTint(), Corner.Target);
	// 90 degrees at 15 per step makes 6 steps in each of the two segments. With the end point that
	// is 13 points of two vertices each, 26 in all.
	EXPECT_EQ(Corner.Target.VertexCount, 2 * (6 + 6 + 1)) << "six points on each side of the right angle, then the end";
	EXPECT_FLOAT_EQ(VessaNiagara::RibbonTurnAngle({FVector2f(0, 0), FVector2f(10, 0), FVector2f(10, 10)}, 1), 90.0f);
	// Side 0 lies to the left of the direction of travel, half the width away.
	EXPECT_EQ(Straight.Vertices[0].Position, FVector3f(0.0f, 0.0f, 1.0f));
	EXPECT_EQ(Straight.Vertices[1].Position, FVector3f(0.0f, 0.0f, -1.0f));
	// Point i owns vertices 2i and 2i + 1, so the first segment uses 0 to 3 and its first triangle
	// is (1, 2, 0).
	EXPECT_EQ(Straight.Indices[0], 1);
	EXPECT_EQ(Straight.Indices[1], 2);
	EXPECT_EQ(Straight.Indices[2], 0);
	FTargetArrays One;
	// One point has no segment to draw. The result is the same three-vertex placeholder as for no
	// sprites, and the particle is not counted as dropped.
	VessaNiagara::BuildRibbons({RibbonPoint(0, 0, 1, 0)}, Auto, PlaneXZ(), FVessaNiagaraPaintTint(), One.Target);
	EXPECT_EQ(One.Target.VertexCount, 3) << "a lone particle draws nothing";
	EXPECT_EQ(One.Target.DroppedParticles, 0);
}

TEST(VessaNiagaraRibbons, UVsIntensityAndDrawDirection)
{
	FVessaNiagaraRibbonSettings Tiled;
	Tiled.UV0.Distribution = 2;
	Tiled.UV0.TilingLength = 50.0f;
	Tiled.UV1.Distribution = 0;
	Tiled.bBackToFront = true;
	TArray<FVessaNiagaraRibbonParticle> P = {RibbonPoint(0, 0, 1, 0), RibbonPoint(100, 0, 1, 1), RibbonPoint(200, 0, 1, 2)};
	// The brightest point sets one scale for the whole ribbon: 3 * 16 = 48 at all six vertices.
	// Being equal at both ends of a segment, the packed value stays unchanged when interpolated.
	// The white end points are divided by 3 as well.
	P[1].Color = FVector4f(3.0f, 1.5f, 0.0f, 1.0f);
	FTargetArrays A;
	VessaNiagara::BuildRibbons(P, Tiled, PlaneXZ(), FVessaNiagaraPaintTint(), A.Target);
	EXPECT_FLOAT_EQ(A.Vertices[0].UV0.X, 0.0f);
	EXPECT_FLOAT_EQ(A.Vertices[4].UV0.X, 4.0f) << "200 units over tiles of 50";
	EXPECT_FLOAT_EQ(A.Vertices[5].UV0.Y, 1.0f) << "side 1";
	EXPECT_FLOAT_EQ(A.Vertices[2].UV2.X, 0.5f) << "the second channel uniform";
	for (int32 K = 0; K < 6; ++K) EXPECT_FLOAT_EQ(A.Vertices[K].UV3.X, 48.0f) << K;
	EXPECT_EQ(A.Vertices[2].Color, FLinearColor(1.0f, 0.5f, 0.0f, 1.0f).ToFColor(true)) << "colours divided by 3";
	EXPECT_EQ(A.Vertices[0].Color, FLinearColor(1.0f / 3.0f, 1.0f / 3.0f, 1.0f / 3.0f, 1.0f).ToFColor(true));
	// The last segment starts at point 1, whose vertices start at 2. Drawn front to back, the
	// first index would be 1.
	EXPECT_EQ(A.Indices[0], 2 + 1) << "back to front: the last segment first";
}

TEST(VessaNiagaraRibbons, ARibbonReachingTheVertexLimitIsDroppedAndTheRestDrawn)
{
	const FVessaNiagaraRibbonSettings Disabled;
	struct FCase
	{
		int32 LongPoints;
		int32 Vertices;
		int32 Dropped;
	};
	// 32,768 points need 65,536 vertices: dropped, the short ribbon after it drawn. 32,767 fit,
	// and then the short ribbon would reach the limit.
	for (const FCase& Case : {FCase{32768, 6, 32768}, FCase{32767, 65534, 3}})
	{
		TArray<FVessaNiagaraRibbonParticle> P;
		// The long ribbon has the lower key and so is handled first. Its link orders stay distinct
		// because a float holds whole numbers of this size exactly.
		for (int32 I = 0; I < Case.LongPoints; ++I) P.Add(RibbonPoint(float(I), 0, 1, float(I)));
		for (int32 I = 0; I < 3; ++I) P.Add(RibbonPoint(float(I), 0, 2, float(I)));
		FTargetArrays A;
		VessaNiagara::BuildRibbons(P, Disabled, PlaneXZ(), FVessaNiagaraPaintTint(), A.Target);
		EXPECT_EQ(A.Target.VertexCount, Case.Vertices) << Case.LongPoints;
		// Particles are counted here, not ribbons. In the second case 65,534 + 6 would pass the
		// limit, so the short ribbon's 3 points are dropped.
		EXPECT_EQ(A.Target.DroppedParticles, Case.Dropped) << Case.LongPoints;
	}
}

TEST(VessaNiagaraRibbons, FourRibbonsOrMoreAreWrittenInParallel)
{
	// Three ribbons are written serially; four is the smallest count that goes parallel.
	for (const int32 Count : {3, 4})
	{
		TArray<FVessaNiagaraRibbonParticle> P;
		for (int32 R = 0; R < Count; ++R)
			for (int32 I = 0; I < 2; ++I) P.Add(RibbonPoint(float(I), float(R), uint64(R), float(I)));
		FTargetArrays A;
		ResetParallelForNames();
		VessaNiagara::BuildRibbons(P, FVessaNiagaraRibbonSettings(), PlaneXZ(), FVessaNiagaraPaintTint(), A.Target);
		EXPECT_EQ(GetParallelForNameCount(TEXT("VessaNiagara_BuildRibbons")), Count >= 4 ? 1 : 0) << Count;
		EXPECT_EQ(A.Target.VertexCount, 4 * Count);
		// Two points take 4 vertices and 6 indices, so with four ribbons the last one starts at
		// index 18 with the value 12 + 1 = 13. Ranges that overlapped would let parallel writers
		// overwrite each other.
		EXPECT_EQ(A.Indices[6 * (Count - 1)], 4 * (Count - 1) + 1) << "each strip its own range";
	}
}
