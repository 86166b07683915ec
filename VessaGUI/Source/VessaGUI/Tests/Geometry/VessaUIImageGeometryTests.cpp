/*
 * Checks the builders that turn an image's rectangle, sprite and fill settings into vertices,
 * indices and UVs. Most tests call a builder with null canvas and visual, which leaves snapping
 * and default normals out, and compare corners read through P with hand-worked positions. The
 * snapping and normals tests use FSnapFixture for a real canvas and visual. Geometry is often
 * reused from one build to the next, so those checks also cover rebuilding over earlier contents.
 */
#include "Core/VessaCanvas.h"
#include "Core/VessaObjectDeletionEpoch.h"
#include "Core/VessaWidget.h"
#include "Geometry/VessaUIImageBrush.h"
#include "Geometry/VessaUIImageGeometry.h"
#include "VessaWidgetTestTypes.h"

#include <gtest/gtest.h>

#include <cmath>

using VessaWidgetTests::MakeWidget;

namespace
{
using B = FVessaUIImageGeometry;
const FVector2f Centre(0.5f, 0.5f);
const FColor Red(0, 0, 255, 255);

// The sprite covers half the texture each way, and its border UVs differ from its outer UVs, so a
// vertex that takes the wrong pair shows up in the comparisons. Border and Padding keep their
// defaults unless a test sets them.
FVessaUISpriteInfo Sprite(uint16 W = 32, uint16 H = 32)
{
	FVessaUISpriteInfo S;
	S.Width = W;
	S.Height = H;
	S.MinUV = FVector2f(0.25f, 0.125f);
	S.MaxUV = FVector2f(0.75f, 0.625f);
	S.BorderMinUV = FVector2f(0.3f, 0.2f);
	S.BorderMaxUV = FVector2f(0.7f, 0.6f);
	return S;
}

// Reads a vertex as a 2D point in the widget's plane, Y across and Z up.
FVector2f P(const FVessaUIGeometry& G, int32 I) { return FVector2f(G.LocalVertices[I].Position.Y, G.LocalVertices[I].Position.Z); }

// Signed area of triangle T, half the cross product of two of its edges. It is positive when the
// corners run counter-clockwise in P's plane and zero when the triangle has collapsed, so one
// number checks both winding and visibility.
double TriangleArea(const FVessaUIGeometry& G, int32 T)
{
	const FVector2f A = P(G, G.Indices[3 * T]), Bv = P(G, G.Indices[3 * T + 1]), C = P(G, G.Indices[3 * T + 2]);
	return 0.5 * ((Bv.X - A.X) * (C.Y - A.Y) - (C.X - A.X) * (Bv.Y - A.Y));
}

// A widget under a canvas whose visual the snapping asks.
struct FSnapFixture
{
	FSnapFixture()
	{
		Root = MakeWidget(nullptr, TEXT("Root"));
		Canvas = Root->AddCanvasComponent();
		Root->SetWidth(200.0f);
		Root->SetHeight(100.0f);
		Child = MakeWidget(nullptr, TEXT("Image"));
		Root->AddChild(Child);
		Child->SetWidth(10.3f);
		Child->SetHeight(10.3f);
		// Size and position are deliberately off the pixel grid, so an edge that was not snapped
		// can be told from one that was.
		Child->SetAnchoredPosition(FVector2D(0.1, 0.2));
		Visual = Child->CreateNewVisual(UTestVisual::StaticClass());
		VessaWidgetTests::StartTree(Root);
	}
	UVessaWidget* Root = nullptr;
	UVessaWidget* Child = nullptr;
	UVessaCanvas* Canvas = nullptr;
	UVessaVisual* Visual = nullptr;
};
}

TEST(VessaUIImageGeometry, BrushDefaults)
{
	const FVessaUIImageBrush Brush;
	EXPECT_EQ(Brush.DrawAs, EVessaUIImageBrushDrawType::Box);
	EXPECT_EQ(Brush.ImageSize, FVector2f(32, 32));
	EXPECT_EQ(Brush.UVRegion, FVector4f(0, 0, 1, 1));
	EXPECT_EQ(Brush.CornerRadius, FVector4f(8, 8, 8, 8));
	EXPECT_EQ(Brush.CornerSegments, 6);
	EXPECT_EQ(Brush.FillAmount, 1.0f);
	EXPECT_EQ(alignof(FVessaUIImageBrush), 16u);
	// The same side has different numbers in the two enums. The radial builders take the origin as
	// a plain number, so a value from one order must not be passed to the other.
	EXPECT_EQ(uint8(EVessaUISpriteFillOriginType_Radial180::Right), 3);
	EXPECT_EQ(uint8(EVessaUISpriteFillOriginType_Radial360::Right), 1);
}

TEST(VessaUIImageGeometry, SimpleAndSlicedQuadsWithTheirKinds)
{
	FVessaUIGeometry G;
	B::BuildSimpleQuad(G, 100, 50, FVector2f(0, 0), Sprite(), nullptr, nullptr, Red, true, true, true, true);
	EXPECT_EQ(G.LocalVertices.Num(), 4);
	EXPECT_EQ(G.Indices, (TArray<uint16>{0, 3, 2, 0, 1, 3}));
	EXPECT_EQ(G.QuadLayout, EVessaUIQuadLayout::SimpleQuad);
	// A pivot of (0, 0) puts the bottom-left vertex at the origin; with Centre the rectangle would
	// run from minus half to plus half its size.
	EXPECT_EQ(P(G, 0), FVector2f(0, 0));
	EXPECT_EQ(P(G, 3), FVector2f(100, 50));
	EXPECT_EQ(G.VertexAttributes[0].UV0, FVector2f(0.25f, 0.625f)) << "the bottom edge takes MaxUV.Y";
	EXPECT_EQ(G.VertexAttributes[3].UV0, FVector2f(0.75f, 0.125f));
	EXPECT_EQ(G.VertexAttributes[2].Color, Red);

	FVessaUISpriteInfo S = Sprite();
	// Left 8 and right 12 need 20 units, twice the width of 10 used below, which forces the
	// borders to shrink.
	S.Border = FMargin(8, 0, 12, 0);
	B::BuildSliced(G, true, 10, 40, Centre, S, nullptr, nullptr, Red, 1.0f, true, true, true, true);
	// A 4 x 4 grid of vertices, numbered row by row from the bottom-left, gives nine cells of six
	// indices each. Leaving out the centre takes 54 down to 48.
	EXPECT_EQ(G.LocalVertices.Num(), 16);
	EXPECT_EQ(G.Indices.Num(), 54);
	EXPECT_EQ(G.QuadLayout, EVessaUIQuadLayout::SlicedWithCenter);
	// Borders of 8 and 12 on a 10-wide rectangle shrink by one factor, 0.5.
	EXPECT_FLOAT_EQ(P(G, 1).X, -5.0f + 4.0f);
	// Both inner columns land on -1, so the middle column has no width but the borders do not
	// cross.
	EXPECT_FLOAT_EQ(P(G, 2).X, 5.0f - 6.0f);
	EXPECT_EQ(G.VertexAttributes[5].UV0, FVector2f(0.3f, 0.6f));
	EXPECT_EQ(G.VertexAttributes[15].UV0, FVector2f(0.75f, 0.125f));

	B::BuildSliced(G, false, 100, 40, Centre, S, nullptr, nullptr, Red, 1.0f, true, true, true, true);
	EXPECT_EQ(G.Indices.Num(), 48);
	EXPECT_EQ(G.QuadLayout, EVessaUIQuadLayout::SlicedWithoutCenter);
	for (int32 i = 0; i < 48; i += 3)
	{
		const TSet<uint16> Tri = {G.Indices[i], G.Indices[i + 1], G.Indices[i + 2]};
		// The centre cell has corners 5, 6, 9 and 10 and is split along the diagonal from 5 to 10.
		// A triangle holding both ends of that diagonal and one of the other two corners lies in
		// the centre.
		const bool bCentre = Tri.Contains(5) && (Tri.Contains(10) && (Tri.Contains(6) || Tri.Contains(9)));
		EXPECT_FALSE(bCentre) << "no triangle covers the centre cell";
	}
	// Pixels-per-unit multiplies the borders.
	B::BuildSliced(G, true, 100, 40, Centre, S, nullptr, nullptr, Red, 2.0f, true, true, true, true);
	EXPECT_FLOAT_EQ(P(G, 1).X, -50.0f + 16.0f);
}

TEST(VessaUIImageGeometry, PaddingShrinksTheQuadToTheVisiblePixels)
{
	FVessaUISpriteInfo S = Sprite(30, 20);
	S.Padding = FMargin(10, 0, 0, 20);	// left 10, bottom 20: the image is 40 x 40 with padding
	FVessaUIGeometry G;
	B::BuildSimpleQuad(G, 80, 80, FVector2f(0, 0), S, nullptr, nullptr, Red, true, true, true, true);
	// The padded image is 40 x 40 and is drawn at 80 x 80, a scale of 2, so the left padding of 10
	// moves the edge by 20 and the bottom padding of 20 moves it by 40.
	EXPECT_EQ(P(G, 0), FVector2f(20, 40));
	EXPECT_EQ(P(G, 3), FVector2f(80, 80));
}

TEST(VessaUIImageGeometry, TiledByTheSpritePixelSizeWithCutLastTiles)
{
	int32 Cols = 0, Rows = 0;
	float LastW = 0, LastH = 0;
	// Counts the whole tiles and adds one for the rest: 100 holds three tiles of 32 and leaves 4,
	// giving 4 columns; 40 holds one and leaves 8, giving 2 rows.
	B::ComputeTiling(100, 32, Cols, LastW);
	B::ComputeTiling(40, 32, Rows, LastH);
	EXPECT_EQ(Cols, 4);
	EXPECT_FLOAT_EQ(LastW, 4.0f);
	EXPECT_EQ(Rows, 2);
	EXPECT_FLOAT_EQ(LastH, 8.0f);

	const FVessaUISpriteInfo S = Sprite();
	FVessaUIGeometry G;
	B::BuildTiled(G, S, nullptr, nullptr, 100, 40, FVector2f(0, 0), Cols, Rows, LastW, LastH, Red, true, true, true, true);
	// Tiles share no vertices, because neighbours need different UVs at the same point. Eight
	// tiles make 32 vertices and 48 indices, so tile 7 starts at vertex 28 and index 42.
	EXPECT_EQ(G.LocalVertices.Num(), 32);
	EXPECT_EQ(G.Indices.Num(), 48);
	EXPECT_EQ(G.QuadLayout, EVessaUIQuadLayout::None);
	// Tile 7 is the top-right one: 4 wide, 8 high.
	EXPECT_EQ(P(G, 28), FVector2f(96, 32));
	EXPECT_EQ(P(G, 31), FVector2f(100, 40));
	EXPECT_EQ(G.Indices[42], 28);
	// A cut tile shows part of the texture instead of squeezing all of it. With 4 of 32 units
	// left, U goes from 0.3 to 0.35; with 8 of 32, V goes from 0.6 to 0.5.
	EXPECT_FLOAT_EQ(G.VertexAttributes[31].UV0.X, S.BorderMinUV.X + (S.BorderMaxUV.X - S.BorderMinUV.X) * 4.0f / 32.0f);
	EXPECT_FLOAT_EQ(G.VertexAttributes[31].UV0.Y, S.BorderMaxUV.Y + (S.BorderMinUV.Y - S.BorderMaxUV.Y) * 8.0f / 32.0f);
	EXPECT_EQ(G.VertexAttributes[0].UV0, FVector2f(S.BorderMinUV.X, S.BorderMaxUV.Y));

	// An exact multiple ends with a zero-wide column.
	B::ComputeTiling(96, 32, Cols, LastW);
	EXPECT_EQ(Cols, 4);
	EXPECT_EQ(LastW, 0.0f);
	// A zero size is a case of its own: it gives no tiles, not one empty tile.
	B::ComputeTiling(0, 32, Cols, LastW);
	EXPECT_EQ(Cols, 0);
}

TEST(VessaUIImageGeometry, LinearFillsKeepTheAnchoredEdge)
{
	struct FCase
	{
		bool bHorizontal;
		bool bFlip;
		FVector2f Min, Max;
	};
	// A 100 x 100 rectangle centred on its pivot, filled a quarter.
	const FCase Cases[] = {
		{true, false, FVector2f(25, -50), FVector2f(50, 50)},
		{true, true, FVector2f(-50, -50), FVector2f(-25, 50)},
		{false, false, FVector2f(-50, 25), FVector2f(50, 50)},
		{false, true, FVector2f(-50, -50), FVector2f(50, -25)},
	};
	for (const FCase& C : Cases)
	{
		FVessaUIGeometry G;
		B::BuildFilledLinear(G, 100, 100, Centre, Sprite(), C.bFlip, 0.25f, C.bHorizontal, nullptr, nullptr, Red, true, true, true, true);
		EXPECT_EQ(P(G, 0), C.Min) << C.bHorizontal << C.bFlip;
		EXPECT_EQ(P(G, 3), C.Max) << C.bHorizontal << C.bFlip;
	}
	FVessaUIGeometry G;
	B::BuildFilledLinear(G, 100, 100, Centre, Sprite(), false, 0.25f, true, nullptr, nullptr, Red, true, true, true, true);
	// The UVs are cropped together with the quad: the sprite is 0.5 wide in U, so the visible
	// quarter starts at 0.75 - 0.125 = 0.625.
	EXPECT_FLOAT_EQ(G.VertexAttributes[0].UV0.X, 0.75f - 0.5f * 0.25f);
	EXPECT_FLOAT_EQ(G.VertexAttributes[1].UV0.X, 0.75f);
}

TEST(VessaUIImageGeometry, RadialFillsMoveTheUnreachedVerticesOntoThePoint)
{
	const FVessaUISpriteInfo S = Sprite();
	FVessaUIGeometry G;
	// Radial90 from the bottom-left, counter-clockwise.
	B::BuildFilledRadial90(G, 100, 100, Centre, S, false, 0.25f, 0, nullptr, nullptr, Red, true, true, true, true);
	// The moving point climbs the right edge during the first half of the fill and runs left along
	// the top during the second. At 0.25 it is half way up the right edge, and both top vertices
	// wait on it.
	EXPECT_EQ(P(G, 2), FVector2f(50, 0));
	EXPECT_NEAR(P(G, 3).X, 50.0f, 1e-4);
	EXPECT_NEAR(P(G, 3).Y, 0.0f, 1e-4);
	// The UV moves with the vertex: half way between 0.625 at the bottom and 0.125 at the top is
	// 0.375.
	EXPECT_EQ(G.VertexAttributes[3].UV0, FVector2f(0.75f, 0.375f));
	B::BuildFilledRadial90(G, 100, 100, Centre, S, false, 0.5f, 0, nullptr, nullptr, Red, true, true, true, true);
	EXPECT_EQ(P(G, 2), FVector2f(50, 50));
	EXPECT_EQ(P(G, 3), FVector2f(50, 50));
	B::BuildFilledRadial90(G, 100, 100, Centre, S, false, 0.75f, 0, nullptr, nullptr, Red, true, true, true, true);
	// In the second half the top-right corner has been passed and is back in place, and the
	// top-left one follows the point alone.
	EXPECT_EQ(P(G, 2), FVector2f(0, 50));
	EXPECT_EQ(P(G, 3), FVector2f(50, 50));
	// Clockwise from the bottom-left the point first runs along the top edge.
	B::BuildFilledRadial90(G, 100, 100, Centre, S, true, 0.25f, 0, nullptr, nullptr, Red, true, true, true, true);
	EXPECT_EQ(P(G, 3), FVector2f(0, 50));
	EXPECT_EQ(P(G, 1), FVector2f(0, 50));

	// Radial180: nothing at 0, everything back in place at 1.
	B::BuildFilledRadial180(G, 100, 100, Centre, S, false, 0.0f, 0, nullptr, nullptr, Red, true, true, true, true);
	// Three triangles fan out from vertex 4, which sits in the middle of the origin edge. The
	// index list stays complete even at zero fill; the triangles vanish by collapsing to no area.
	EXPECT_EQ(G.Indices, (TArray<uint16>{4, 2, 0, 4, 3, 2, 4, 1, 3}));
	EXPECT_EQ(P(G, 4), FVector2f(0, -50));
	for (int32 T = 0; T < 3; ++T) EXPECT_EQ(TriangleArea(G, T), 0.0) << T;
	B::BuildFilledRadial180(G, 100, 100, Centre, S, false, 1.0f, 0, nullptr, nullptr, Red, true, true, true, true);
	// The last phase's fraction 3 (1 - 0.6666667) falls short of 1 by a rounding step.
	EXPECT_NEAR(P(G, 0).X, -50.0f, 1e-4);
	EXPECT_NEAR(P(G, 0).Y, -50.0f, 1e-4);
	EXPECT_EQ(P(G, 2), FVector2f(-50, 50));
	EXPECT_EQ(P(G, 3), FVector2f(50, 50));
	for (int32 T = 0; T < 3; ++T) EXPECT_GT(TriangleArea(G, T), 0.0) << T;
	B::BuildFilledRadial180(G, 100, 100, Centre, S, false, 0.5f, 1, nullptr, nullptr, Red, true, true, true, true);
	EXPECT_EQ(P(G, 4), FVector2f(-50, 0)) << "Left is 1 in the 180 order";
	// From the left edge, half a fill puts the point on the middle of the opposite edge, where
	// vertex 3 waits.
	EXPECT_NEAR(P(G, 3).X, 50.0f, 1e-4);
	EXPECT_NEAR(P(G, 3).Y, 0.0f, 1e-4);

	// Radial360 from the bottom: at 1 the first copy comes back, the other never moved.
	B::BuildFilledRadial360(G, 100, 100, Centre, S, false, 1.0f, 0, nullptr, nullptr, Red, true, true, true, true);
	// Vertices 0 to 8 form a 3 x 3 grid and 9 is a second copy of the start point. The sweep
	// begins and ends there, so one copy has to travel with the point while the other stays at the
	// start.
	EXPECT_EQ(G.Indices[1], 9);
	EXPECT_EQ(P(G, 1), FVector2f(0, -50));
	EXPECT_EQ(P(G, 9), FVector2f(0, -50));
	for (int32 T = 0; T < 8; ++T) EXPECT_GT(TriangleArea(G, T), 0.0) << T;
	// Only the last flag, the colour one, is set here, yet the fill amount has changed from 1 to
	// 0.5 and the positions must follow.
	B::BuildFilledRadial360(G, 100, 100, Centre, S, false, 0.5f, 0, nullptr, nullptr, Red, false, false, false, true);
	// Half way the point stands at the top middle: the corner behind it is back, the rest of the
	// sweep waits on the point.
	EXPECT_EQ(P(G, 8), FVector2f(50, 50)) << "a colour change rewrites the grid too";
	EXPECT_EQ(P(G, 6), FVector2f(0, 50));
	EXPECT_EQ(P(G, 0), FVector2f(0, 50));
	EXPECT_EQ(P(G, 1), FVector2f(0, 50));
	EXPECT_EQ(P(G, 9), FVector2f(0, -50));
	B::BuildFilledRadial360(G, 100, 100, Centre, S, false, 0.25f, 1, nullptr, nullptr, Red, true, true, true, true);
	// Index 19 is the second corner of triangle 6. With another origin the seam lies elsewhere in
	// the grid, so a different triangle refers to the copy.
	EXPECT_EQ(G.Indices[19], 9) << "Right is 1 in the 360 order";
}

TEST(VessaUIImageGeometry, AColourOnlyChangeTouchesOnlyTheColourBytes)
{
	FVessaUIGeometry G;
	// A full build comes first, because the colour-only call below relies on vertices and indices
	// that already exist.
	B::BuildSliced(G, true, 100, 40, Centre, Sprite(), nullptr, nullptr, Red, 1.0f, true, true, true, true);
	const FVessaUIGeometry Before(G);
	const TArray<FVessaUILocalVertex> LocalBefore = G.LocalVertices;
	const FColor Blue(255, 0, 0, 128);
	B::BuildSliced(G, true, 100, 40, Centre, Sprite(), nullptr, nullptr, Blue, 1.0f, false, false, false, true);
	EXPECT_EQ(G.Indices, Before.Indices);
	for (int32 i = 0; i < 16; ++i)
	{
		FVessaUIVertexAttribute A = G.VertexAttributes[i];
		EXPECT_EQ(A.Color, Blue);
		// Putting the old colour back into the copy lets the byte comparison cover everything else
		// in the attribute.
		A.Color = Before.VertexAttributes[i].Color;
		EXPECT_EQ(std::memcmp(&A, &Before.VertexAttributes[i], sizeof(A)), 0) << i;
		EXPECT_EQ(G.LocalVertices[i].Position, LocalBefore[i].Position);
	}
	G.SetVertexColor(Red);
	EXPECT_EQ(G.VertexAttributes[9].Color, Red);
}

TEST(VessaUIImageGeometry, SnapsToHalfUnitsAtCanvasScaleTwoButNotUnderALayer)
{
	FSnapFixture F;
	// At scale 2 one pixel is half a unit, so snapped edges lie on multiples of 0.5.
	F.Canvas->SetCanvasScale(2.0f);
	F.Child->SetPixelSnapping(EWidgetPixelSnapping::SnapToPixel);
	FVessaUIGeometry G;
	B::BuildSimpleQuad(G, 10.3f, 10.3f, Centre, Sprite(), F.Canvas, F.Visual, Red, true, true, true, true);
	for (int32 i = 0; i < 4; ++i)
	{
		// In the root canvas widget's space, from its centre.
		const double X = double(P(G, i).X) + 0.1;
		const double Y = double(P(G, i).Y) + 0.2;
		// The remainder is the signed distance to the nearest whole number, so a value just below
		// a pixel line is also close to 0, where a plain modulo would give almost 1.
		EXPECT_NEAR(std::remainder(X * 2.0, 1.0), 0.0, 1e-4) << i << " " << X;
		EXPECT_NEAR(std::remainder(Y * 2.0, 1.0), 0.0, 1e-4) << i << " " << Y;
	}
	EXPECT_NEAR(P(G, 3).X, 5.5 - 0.1, 1e-4) << "5.25 from the canvas's left rounds up to 5.5";

	// Inside a render layer nothing snaps.
	F.Child->SetOwnsRenderLayer(true);
	VessaBumpChangeCounter();
	B::BuildSimpleQuad(G, 10.3f, 10.3f, Centre, Sprite(), F.Canvas, F.Visual, Red, true, true, true, true);
	// Half of 10.3, the plain unsnapped edge.
	EXPECT_FLOAT_EQ(P(G, 3).X, 5.15f);

	// Without SnapToPixel neither.
	F.Child->SetOwnsRenderLayer(false);
	VessaBumpChangeCounter();
	F.Child->SetPixelSnapping(EWidgetPixelSnapping::Disabled);
	B::BuildSimpleQuad(G, 10.3f, 10.3f, Centre, Sprite(), F.Canvas, F.Visual, Red, true, true, true, true);
	EXPECT_FLOAT_EQ(P(G, 3).X, 5.15f);
}

TEST(VessaUIImageGeometry, DefaultNormalsWhenTheCanvasAsksExceptForTheRectBlock)
{
	FSnapFixture F;
	F.Canvas->SetRequireNormalAndTangent(true);
	FVessaUIGeometry G;
	G.LocalVertices.SetNum(4);
	// A normal that the builder does not produce serves as a mark: it must be replaced by the
	// radial build and must survive the rect block build.
	for (FVessaUILocalVertex& L : G.LocalVertices) L.Normal = FVector3f(0, 0, 1);
	B::BuildFilledRadial90(G, 10, 10, Centre, Sprite(), false, 1.0f, 0, F.Canvas, F.Visual, Red, false, false, false, true);
	for (const FVessaUILocalVertex& L : G.LocalVertices)
	{
		EXPECT_EQ(L.Normal, FVector3f(-1, 0, 0));
		EXPECT_EQ(L.Tangent, FVector3f(0, 1, 0));
	}
	// The radial build has replaced the marks, so they are set again.
	for (FVessaUILocalVertex& L : G.LocalVertices) L.Normal = FVector3f(0, 0, 1);
	B::BuildRectBlockQuad(G, false, FVector2f(0, 0), 0, 0, false, 10, 10, Centre, Sprite(), Sprite(), F.Canvas, F.Visual, Red, true, true, true, true, 0.0f);
	EXPECT_EQ(G.LocalVertices[0].Normal, FVector3f(0, 0, 1));
}

TEST(VessaUIImageGeometry, RectBlockQuadGrowsForTheShadowAndMeasuresUVsFromTheRectangle)
{
	FVessaUISpriteInfo Full;	// the full texture: (0, 0) - (1, 1)
	FVessaUISpriteInfo Body;
	Body.MinUV = FVector2f(0.5f, 0.0f);
	Body.MaxUV = FVector2f(1.0f, 0.5f);
	FVessaUIGeometry G;
	B::BuildRectBlockQuad(G, true, FVector2f(-2.83f, -2.83f), 0.0f, 4.0f, false, 100, 100, Centre, Full, Body, nullptr, nullptr, Red, true, true, true,
		true, 0.0f);
	// The quad grows on a side by the offset toward it plus half of the 4.0 argument: 2.83 + 2 =
	// 4.83 at the left and bottom. At the right and top 2 - 2.83 is negative, and the quad never
	// shrinks, so that corner stays at 50.
	EXPECT_FLOAT_EQ(P(G, 0).X, -54.83f);
	EXPECT_FLOAT_EQ(P(G, 0).Y, -54.83f);
	EXPECT_EQ(P(G, 3), FVector2f(50, 50));
	// The grown bottom-left corner lies 4.83 units left of and below the rectangle.
	EXPECT_NEAR(G.VertexAttributes[0].UV0.X, -0.0483f, 1e-6);
	EXPECT_NEAR(G.VertexAttributes[0].UV0.Y, 1.0483f, 1e-6);
	EXPECT_EQ(G.VertexAttributes[3].UV0, FVector2f(1, 0));
	// UV2 continues the body sprite's own range in the same way. Its width is 0.5, so the
	// overshoot is half as large.
	EXPECT_NEAR(G.VertexAttributes[0].UV2.X, 0.5f - 0.5f * 0.0483f, 1e-6);
	EXPECT_NEAR(G.VertexAttributes[0].UV2.Y, 0.5f + 0.5f * 0.0483f, 1e-6);

	// The soft edge adds one unit all round and rewrites the UVs on every call.
	B::BuildRectBlockQuad(G, true, FVector2f(-2.83f, -2.83f), 0.0f, 4.0f, true, 100, 100, Centre, Full, Body, nullptr, nullptr, Red, false, true, false,
		false, 0.0f);
	// The top-right corner had no growth of its own, so it shows the extra unit alone: 50 + 1 =
	// 51, and U becomes 1 + 1 / 100.
	EXPECT_FLOAT_EQ(P(G, 3).X, 51.0f);
	EXPECT_NEAR(G.VertexAttributes[3].UV0.X, 1.01f, 1e-6);

	// The outer extent and a clamp rectangle grow the quad further.
	FBox2D Clamp(FVector2D(-60, -10), FVector2D(10, 70));
	B::BuildRectBlockQuad(G, false, FVector2f(0, 0), 0, 0, false, 100, 100, Centre, Full, Body, nullptr, nullptr, Red, true, true, true, true, 5.0f,
		&Clamp);
	// Each side takes whichever reaches further: the extent of 5 gives 55 all round, and the clamp
	// rectangle wins at the left with -60 and at the top with 70.
	EXPECT_EQ(P(G, 0), FVector2f(-60, -55));
	EXPECT_EQ(P(G, 3), FVector2f(55, 70));
}
