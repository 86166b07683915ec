/*
 * Builds 2D line visuals from known points and checks the vertices, triangles, UVs, dirty flags
 * and preferred sizes that come out. A test sets points and options on a line, calls Built, which
 * updates the geometry and returns a reference to it, and reads corners back through At as (Y, Z)
 * pairs. Each point yields two vertices, the right-hand one at the even index and the left-hand
 * one at the odd index after it, with cap vertices following those of the points. Unless a test
 * changes them, the width is 10 and the offset 0.5, so the sides lie 5 units from the points.
 * Because the geometry belongs to the line, a value wanted from before a change has to be read
 * before the next Built.
 */
#include "Extensions/2DLineRenderer/Vessa2DLineChildrenAsPoints.h"
#include "Extensions/2DLineRenderer/Vessa2DLineRaw.h"
#include "VessaExtensionsTestWorld.h"
#include "VessaTweener.h"

#include <cmath>

using VessaExtensionsTests::FExtensionsWorld;
using VessaExtensionsTests::VertexStreams;

namespace
{
class Vessa2DLine : public FExtensionsWorld
{
protected:
	// Sets the end type explicitly, so the expected counts do not rest on the class's default, but
	// leaves width and offset at their defaults. The first setters in
	// SettersMarkOnlyWhatTheyChange show those defaults to be 10 and 0.5.
	UVessa2DLineRaw* Line(const TArray<FVector2D>& Points, EVessa2DLineRenderer_EndType EndType = EVessa2DLineRenderer_EndType::None)
	{
		UVessa2DLineRaw* L = MakeVisual<UVessa2DLineRaw>(200.0f, 200.0f);
		L->SetPoints(Points);
		L->SetEndType(EndType);
		return L;
	}
	// A brush of a plain 32 x 32 texture: no sprite, so the caps come from the image size.
	static void UseTextureBrush(UVessa2DLineRaw* L, UTexture2D* Texture)
	{
		// The cap size follows ImageSize, not the texels: WhiteTexture is really 2 x 2, yet the
		// caps come out 16 long, half of the 32 given here.
		FVessaUIImageBrush Brush;
		Brush.ResourceObject = Texture;
		Brush.ImageSize = FVector2f(32.0f, 32.0f);
		L->SetBrush(Brush);
	}
};
}

TEST_F(Vessa2DLine, TooFewPointsDrawNothingWhateverTheEnds)
{
	for (EVessa2DLineRenderer_EndType End :
		{EVessa2DLineRenderer_EndType::None, EVessa2DLineRenderer_EndType::Cap, EVessa2DLineRenderer_EndType::ConnectStartAndEnd})
	{
		// One point has no direction to offset its two vertices along, so it must give the same
		// empty mesh as no points. The closing and cap modes add geometry of their own and must
		// not do so here either.
		for (int32 Count : {0, 1})
		{
			TArray<FVector2D> Points;
			if (Count == 1) Points.Add(FVector2D(3.0, 4.0));
			const FVessaUIGeometry& G = Built(Line(Points, End));
			EXPECT_EQ(G.LocalVertices.Num(), 0);
			EXPECT_EQ(G.Indices.Num(), 0);
		}
	}
}

TEST_F(Vessa2DLine, CountsAndTrianglesFollowTheEndType)
{
	const TArray<FVector2D> Three = {FVector2D(-50, 0), FVector2D(0, 0), FVector2D(50, 0)};
	const struct
	{
		EVessa2DLineRenderer_EndType End;
		int32 Vertices;
		// The last indices of the mesh. For None they are the second segment's quad; for the other
		// two they are what the end type adds after both segments.
		TArray<uint16> TailIndices;
	} Cases[] = {
		{EVessa2DLineRenderer_EndType::None, 6, {2, 4, 5, 2, 5, 3}},
		{EVessa2DLineRenderer_EndType::ConnectStartAndEnd, 6, {4, 0, 1, 4, 1, 5}},
		{EVessa2DLineRenderer_EndType::Cap, 10, {4, 6, 7, 4, 7, 5, 8, 0, 1, 8, 1, 9}},
	};
	for (const auto& C : Cases)
	{
		const FVessaUIGeometry& G = Built(Line(Three, C.End));
		ASSERT_EQ(G.LocalVertices.Num(), C.Vertices);
		// Two segments give 12 indices. The closing quad adds 6, making 18, and two caps add 12,
		// making 24. For None the tail is already part of the 12, so its 6 are taken off again.
		EXPECT_EQ(G.Indices.Num(), 12 + C.TailIndices.Num() - (C.End == EVessa2DLineRenderer_EndType::None ? 6 : 0));
		const int32 Tail = G.Indices.Num() - C.TailIndices.Num();
		for (int32 i = 0; i < C.TailIndices.Num(); ++i)
		{
			EXPECT_EQ(G.Indices[Tail + i], C.TailIndices[i]) << int32(C.End) << " index " << Tail + i;
		}
		// The first triangle 0, 2, 3 fixes the winding: right-hand start, right-hand end,
		// left-hand end. The tails above repeat that pattern, for example 4, 0, 1 for the quad
		// that joins the last point to the first.
		EXPECT_EQ(G.Indices[0], 0);
		EXPECT_EQ(G.Indices[1], 2);
		EXPECT_EQ(G.Indices[2], 3);
	}
}

TEST_F(Vessa2DLine, TwoPointsClosedAreOneSquareCutQuad)
{
	// A closing quad would run back over the only segment, so two points get none: 6 indices
	// instead of 12. The ends are cut square at the points and not mitred.
	const FVessaUIGeometry& G = Built(Line({FVector2D(-100, 0), FVector2D(100, 0)}, EVessa2DLineRenderer_EndType::ConnectStartAndEnd));
	ASSERT_EQ(G.LocalVertices.Num(), 4);
	EXPECT_EQ(G.Indices.Num(), 6);
	// Travelling along +Y the right-hand side is -Z.
	EXPECT_EQ(At(G, 0), FVector2D(-100, -5));
	EXPECT_EQ(At(G, 1), FVector2D(-100, 5));
	EXPECT_EQ(At(G, 2), FVector2D(100, -5));
	EXPECT_EQ(At(G, 3), FVector2D(100, 5));
}

TEST_F(Vessa2DLine, JoinsMitreAlongTheBisectorUpToFourTimesTheWidth)
{
	// A right angle: both corner vertices 5 * sqrt(2) from the point.
	{
		// The line runs along +Y and then +Z. The right-hand sides are (0, -5) and (5, 0), and the
		// corner that lies on both offset edges is (5, -5), about 7.07 from the point.
		const FVessaUIGeometry& G = Built(Line({FVector2D(-50, 0), FVector2D(0, 0), FVector2D(0, 50)}));
		EXPECT_NEAR(At(G, 2).X, 5.0, 1e-4);
		EXPECT_NEAR(At(G, 2).Y, -5.0, 1e-4);
		EXPECT_NEAR(At(G, 3).X, -5.0, 1e-4);
		EXPECT_NEAR(At(G, 3).Y, 5.0, 1e-4);
		EXPECT_NEAR(At(G, 2).Size(), 5.0 * std::sqrt(2.0), 1e-4);
	}
	// About 11 degrees between the segments: 1 / sin(5.7 deg) is far above 4, so 4 x 5.
	{
		// The mitre length is half the width over the sine of half the angle, here about 5 x 10.1
		// = 51 units. The limit cuts it to 20 on both sides, which keeps sharp turns from throwing
		// out long spikes.
		const FVessaUIGeometry& G = Built(Line({FVector2D(-50, 0), FVector2D(0, 0), FVector2D(-50, 10)}));
		EXPECT_NEAR(At(G, 2).Size(), 20.0, 1e-3);
		EXPECT_NEAR(At(G, 3).Size(), 20.0, 1e-3);
	}
	// A straight run keeps the plain width; a repeated point keeps the direction it came with.
	{
		// Points 1 and 2 coincide, so the segment between them has no direction of its own. Their
		// right-hand vertices, 2 and 4, must still both land at (0, -5).
		const FVessaUIGeometry& G = Built(Line({FVector2D(-50, 0), FVector2D(0, 0), FVector2D(0, 0), FVector2D(50, 0)}));
		EXPECT_EQ(At(G, 2), FVector2D(0, -5));
		EXPECT_EQ(At(G, 4), FVector2D(0, -5));
	}
}

TEST_F(Vessa2DLine, WidthOffsetMovesTheWholeWidthToOneSide)
{
	UVessa2DLineRaw* L = Line({FVector2D(-50, 0), FVector2D(50, 0)});
	// The offset is the share of the width that goes to the right-hand side: 0 puts all 10 units
	// on the left, 0.5 splits them and 1 puts all of them on the right.
	L->SetLineWidthOffset(0.0f);
	const FVessaUIGeometry& G = Built(L);
	EXPECT_EQ(At(G, 0), FVector2D(-50, 0)) << "right-hand vertices on the points";
	EXPECT_EQ(At(G, 1), FVector2D(-50, 10));
	// Out-of-range offsets are clamped, so 7 acts as 1. The checks on G are done by now, since the
	// next Built updates the same line's geometry.
	L->SetLineWidthOffset(7.0f);
	EXPECT_FLOAT_EQ(L->GetLineWidthOffset(), 1.0f);
	const FVessaUIGeometry& H = Built(L);
	EXPECT_EQ(At(H, 0), FVector2D(-50, -10));
	EXPECT_EQ(At(H, 1), FVector2D(-50, 0));
}

TEST_F(Vessa2DLine, ShortFirstSegmentPointsAlongY)
{
	// The two points are 0.00001 apart along Z, too short to take a direction from, so +Y stands
	// in. Following the real direction would have put vertex 0 at (5, 0) instead of (0, -5).
	const FVessaUIGeometry& G = Built(Line({FVector2D(0, 0), FVector2D(0, 0.00001)}));
	EXPECT_EQ(At(G, 0), FVector2D(0, -5));
	EXPECT_EQ(At(G, 1), FVector2D(0, 5));
}

TEST_F(Vessa2DLine, CapsComeFromTheBrushAndScaleWithTheWidth)
{
	UVessa2DLineRaw* L = Line({FVector2D(-100, 0), FVector2D(100, 0)}, EVessa2DLineRenderer_EndType::Cap);
	UseTextureBrush(L, WhiteTexture);
	const FVessaUIGeometry& G = Built(L);
	ASSERT_EQ(G.LocalVertices.Num(), 8);
	// The cap vertices come after the four of the points, the end cap's pair before the start
	// cap's. Each pair lies 16 units beyond its point, along the line: 100 + 16 = 116.
	EXPECT_EQ(At(G, 4), FVector2D(116, -5)) << "end cap, half the 32-high image";
	EXPECT_EQ(At(G, 5), FVector2D(116, 5));
	EXPECT_EQ(At(G, 6), FVector2D(-116, -5)) << "start cap";
	EXPECT_EQ(At(G, 7), FVector2D(-116, 5));
	// The brush's UV region (0, 0, 1, 1) reads as left 0, bottom 1, right 1, top 0.
	EXPECT_EQ(G.VertexAttributes[0].UV0, FVector2f(0.0f, 0.5f));
	// U runs from 0 on the right-hand side to 1 on the left. V is 0.5 along the line itself, 1 at
	// the outer edge of the end cap and 0 at that of the start cap, so each cap shows one half of
	// the image.
	EXPECT_EQ(G.VertexAttributes[1].UV0, FVector2f(1.0f, 0.5f));
	EXPECT_EQ(G.VertexAttributes[4].UV0, FVector2f(0.0f, 1.0f));
	EXPECT_EQ(G.VertexAttributes[7].UV0, FVector2f(1.0f, 0.0f));

	L->SetEndCapSizeAffectByLineWidth(true);
	EXPECT_EQ(At(Built(L), 4), FVector2D(110, -5)) << "16 x 10 / 16";

	// The default white sprite (4 x 4, no border) gives half its height.
	L->SetBrush_VessaUISprite(White);
	L->SetEndCapSizeAffectByLineWidth(false);
	EXPECT_EQ(At(Built(L), 4), FVector2D(102, -5));
	White->SpriteInfo.Border = FMargin(0.0f, 0.0f, 0.0f, 3.0f);
	// The border was written straight into the sprite data, so no setter of the line has run to
	// mark it. Without this call the line has no notice that its caps changed.
	L->MarkAllVerticesDirty();
	EXPECT_EQ(At(Built(L), 4), FVector2D(103, -5)) << "a sliced sprite: its bottom border";
}

TEST_F(Vessa2DLine, SettersMarkOnlyWhatTheyChange)
{
	UVessa2DLineRaw* L = Line({FVector2D(-100, 0), FVector2D(100, 0)});
	// Masks out other bits, so that the comparisons below see just the position, UV and triangle
	// streams.
	auto Dirty = [L]() { return L->GetVertexDirtyFlags() & VertexStreams; };
	// Building clears the flags that creation and the first setters left behind. The later Built
	// calls do the same, so each check sees the marks of one step alone.
	Built(L);
	ASSERT_EQ(Dirty(), 0);
	L->SetLineWidth(10.0f);
	L->SetLineWidthOffset(0.5f);
	L->SetEndType(EVessa2DLineRenderer_EndType::None);
	EXPECT_EQ(Dirty(), 0) << "equal values mark nothing";
	EXPECT_EQ(L->GetRenderDirtyFlags() & UVessaVisual::RenderDirtyColor, 0);

	// A negative width is clamped to 0. That still differs from the old 10, so the positions are
	// marked.
	L->SetLineWidth(-3.0f);
	EXPECT_EQ(L->GetLineWidth(), 0.0f);
	EXPECT_EQ(Dirty(), UVessaVisualBatchMesh::VertexDirtyPosition);
	Built(L);

	L->SetPoints({FVector2D(-10, 0), FVector2D(10, 0)});
	EXPECT_EQ(Dirty(), UVessaVisualBatchMesh::VertexDirtyPosition) << "same count: positions only";
	Built(L);
	// A third point changes the vertex count from 4 to 6, so the triangles and UVs have to be
	// rebuilt too.
	L->SetPoints({FVector2D(-10, 0), FVector2D(0, 0), FVector2D(10, 0)});
	EXPECT_NE(L->GetVertexDirtyFlags() & UVessaVisualBatchMesh::VertexDirtyTriangles, 0);
	EXPECT_NE(L->GetVertexDirtyFlags() & UVessaVisualBatchMesh::VertexDirtyUV, 0);
	EXPECT_EQ(Built(L).LocalVertices.Num(), 6);
}

TEST_F(Vessa2DLine, RawLinePrefersItsPointsExtentPlusWidth)
{
	UVessa2DLineRaw* L = Line({FVector2D(-100, 0), FVector2D(100, 0)});
	// The points span 200 by 0 units, and the width of 10 is added on both axes, giving 210 by 10.
	EXPECT_FLOAT_EQ(L->GetPreferredWidth(), 210.0f);
	EXPECT_FLOAT_EQ(L->GetPreferredHeight(), 10.0f);
	L->SetLineWidth(0.0f);
	// The points have no height and the width is now 0, so the sum is 0 and -1 is reported in its
	// place.
	EXPECT_FLOAT_EQ(L->GetPreferredHeight(), -1.0f);
	// The width is still 0 here, so a single point leaves nothing on the horizontal axis either.
	L->SetPoints({FVector2D(1, 1)});
	EXPECT_FLOAT_EQ(L->GetPreferredWidth(), -1.0f);
}

TEST_F(Vessa2DLine, WidthTweenReplacesTheLastOneAndReachesItsEnd)
{
	UVessa2DLineRaw* L = Line({FVector2D(-100, 0), FVector2D(100, 0)});
	UVessaTweener* First = L->LineWidthTo(30.0f, 1.0f, 0.0f, EVessaTweenEase::Linear);
	ASSERT_NE(First, nullptr);
	UVessaTweener* Second = L->LineWidthTo(20.0f, 1.0f, 0.0f, EVessaTweenEase::Linear);
	ASSERT_NE(Second, nullptr);
	// Twelve frames of 0.1 add up to 1.2, past the duration of 1 given to both tweens. The first
	// aims at 30, so a first tween still writing the width could show as a value other than 20.
	for (int32 i = 0; i < 12; ++i) Frame(0.1f);
	EXPECT_FLOAT_EQ(L->GetLineWidth(), 20.0f);
}

TEST_F(Vessa2DLine, ChildrenLineFollowsItsChildrenUntilTheyLeave)
{
	UVessaWidget* Host = nullptr;
	// Host receives the widget that carries the line. It is the children of this widget that serve
	// as the points.
	UVessa2DLineChildrenAsPoints* L = MakeVisual<UVessa2DLineChildrenAsPoints>(200.0f, 200.0f, &Host);
	L->SetEndType(EVessa2DLineRenderer_EndType::None);
	UVessaWidget* A = VessaExtensionsTests::MakeWidget(World, TEXT("A"));
	UVessaWidget* B = VessaExtensionsTests::MakeWidget(World, TEXT("B"));
	Host->AddChild(A);
	Host->AddChild(B);
	// MakeVisual started the tree before A and B joined it, so it is started again to reach them.
	VessaExtensionsTests::StartTree(Root);
	A->SetRelativeLocation(FVector(0, -40, 0));
	B->SetRelativeLocation(FVector(0, 40, 20));
	const FVessaUIGeometry& G = Built(L);
	ASSERT_EQ(G.LocalVertices.Num(), 4);
	EXPECT_EQ(L->GetSubscribedChildren().Num(), 2);
	// The segment runs (80, 20) and is about 82.46 long. Its right-hand normal is (20, -80) /
	// 82.46, so vertex 2 lies at 40 + 5 x 0.2425, about 41.21.
	EXPECT_NEAR(At(G, 2).X, 40.0 + 5.0 * 20.0 / std::sqrt(80.0 * 80.0 + 20.0 * 20.0), 1e-4);

	// Moves reach the line through the children's transform events, sent with the frame.
	EXPECT_TRUE(B->GetTransformChangedEvent().IsBoundToObject(L));
	B->SetRelativeLocation(FVector(0, 60, 0));
	Frame();
	EXPECT_EQ(At(Built(L), 2), FVector2D(60, -5));

	UVessaWidget* C = VessaExtensionsTests::MakeWidget(World, TEXT("C"));
	Root->AddChild(C);
	// C hangs under Root and not under Host, so B stays alive in the tree but is no longer one of
	// the line's points. The next build has to drop the subscription as well as the point.
	B->SetParent(C);
	Built(L);
	EXPECT_EQ(L->GetSubscribedChildren().Num(), 1);
	EXPECT_EQ(L->GetGeometry()->LocalVertices.Num(), 0) << "one child left: no line";
	EXPECT_FALSE(B->GetTransformChangedEvent().IsBoundToObject(L)) << "the line no longer follows B";
}
