/*
 * Checks the triangles, UVs and dirty flags of a filled polygon and of a free-form shape. Each
 * test sets up a visual, has its geometry built and compares positions, indices or UVs with values
 * worked out by hand. The shape tests also cover outlines that cannot be triangulated properly,
 * where a fallback still has to yield a predictable number of vertices and indices. The last test
 * moves a shape's points over time with a tweener, stepping the test world frame by frame.
 */
#include "Extensions/2DLineRenderer/Vessa2DLineRendererBase.h"
#include "Extensions/2DLineRenderer/VessaPolygon.h"
#include "Extensions/2DLineRenderer/VessaShape.h"
#include "VessaExtensionsTestWorld.h"
#include "VessaTweener.h"

#include <cmath>
#include <string_view>

using VessaExtensionsTests::FExtensionsWorld;

namespace
{
class VessaPolygonAndShape : public FExtensionsWorld
{
protected:
	// Twice the signed area of every triangle: all positive when counter-clockwise.
	static TArray<double> TriangleAreas(const FVessaUIGeometry& G)
	{
		TArray<double> Out;
		for (int32 i = 0; i + 2 < G.Indices.Num(); i += 3)
		{
			const FVector2D A = At(G, G.Indices[i]), B = At(G, G.Indices[i + 1]), C = At(G, G.Indices[i + 2]);
			Out.Add((B.X - A.X) * (C.Y - A.Y) - (B.Y - A.Y) * (C.X - A.X));
		}
		return Out;
	}
	// True when the point lies strictly to the left of all three edges of some triangle. Clockwise
	// triangles therefore never cover anything, and a point exactly on an edge shared by two
	// triangles counts as uncovered.
	static bool Covers(const FVessaUIGeometry& G, const FVector2D& P)
	{
		for (int32 i = 0; i + 2 < G.Indices.Num(); i += 3)
		{
			const FVector2D A = At(G, G.Indices[i]), B = At(G, G.Indices[i + 1]), C = At(G, G.Indices[i + 2]);
			auto Side = [&P](const FVector2D& U, const FVector2D& V) { return (V.X - U.X) * (P.Y - U.Y) - (V.Y - U.Y) * (P.X - U.X); };
			if (Side(A, B) > 0 && Side(B, C) > 0 && Side(C, A) > 0) return true;
		}
		return false;
	}
};
}

TEST_F(VessaPolygonAndShape, PolygonFansFromTheCentre)
{
	UVessaPolygon* P = MakeVisual<UVessaPolygon>(200.0f, 200.0f);
	const FVessaUIGeometry& G = Built(P);
	ASSERT_EQ(G.LocalVertices.Num(), 4);
	// Vertex 0 is the centre and 1 to 3 the rim; the last triangle goes back to vertex 1 instead
	// of repeating it.
	EXPECT_EQ(G.Indices, TArray<uint16>({0, 1, 2, 0, 2, 3, 0, 3, 1}));
	EXPECT_EQ(At(G, 0), FVector2D(0, 0));
	EXPECT_NEAR(At(G, 1).X, 100.0, 1e-4);
	// The second rim vertex is at 120 degrees: 100 x cos = -50 and 100 x sin = 86.6025.
	EXPECT_NEAR(At(G, 2).X, -50.0, 1e-3);
	EXPECT_NEAR(At(G, 2).Y, 86.6025, 1e-3);

	P->SetFullCycle(false);
	P->SetSides(1);
	const FVessaUIGeometry& Slice = Built(P);
	ASSERT_EQ(Slice.LocalVertices.Num(), 3);
	// An open polygon gets no triangle back to vertex 1. One side spans 0 to 90 degrees, so the
	// slice ends at (0, 100).
	EXPECT_EQ(Slice.Indices, TArray<uint16>({0, 1, 2}));
	EXPECT_NEAR(At(Slice, 2).X, 0.0, 1e-3);
	EXPECT_NEAR(At(Slice, 2).Y, 100.0, 1e-3);
}

TEST_F(VessaPolygonAndShape, PolygonUVModes)
{
	UVessaPolygon* P = MakeVisual<UVessaPolygon>(200.0f, 200.0f);
	FVessaUIImageBrush Brush;
	Brush.ResourceObject = WhiteTexture;
	P->SetBrush(Brush);
	// Left 0, bottom 1, right 1, top 0.
	const FVessaUIGeometry& G = Built(P);
	EXPECT_EQ(G.VertexAttributes[0].UV0, FVector2f(0.5f, 0.5f));
	// The rim vertex at 0 degrees touches the right edge at half height, hence (1, 0.5).
	EXPECT_NEAR(G.VertexAttributes[1].UV0.X, 1.0f, 1e-6f);
	EXPECT_NEAR(G.VertexAttributes[1].UV0.Y, 0.5f, 1e-6f);
	P->SetUVType(EVessaPolygonUVType::HeightCenter);
	// Changing the UV mode marks the UV stream and no other vertex stream.
	EXPECT_EQ(P->GetVertexDirtyFlags() & VessaExtensionsTests::VertexStreams, UVessaVisualBatchMesh::VertexDirtyUV);
	const FVessaUIGeometry& H = Built(P);
	EXPECT_EQ(H.VertexAttributes[0].UV0, FVector2f(0.0f, 0.5f));
	EXPECT_EQ(H.VertexAttributes[3].UV0, FVector2f(1.0f, 0.5f));
	P->SetUVType(EVessaPolygonUVType::StretchSpriteHeight);
	const FVessaUIGeometry& S = Built(P);
	// V runs from 1 at the first rim vertex to 0 at the last, in equal steps, while U stays at 1.
	EXPECT_EQ(S.VertexAttributes[1].UV0, FVector2f(1.0f, 1.0f));
	EXPECT_EQ(S.VertexAttributes[2].UV0, FVector2f(1.0f, 0.5f));
	EXPECT_EQ(S.VertexAttributes[3].UV0, FVector2f(1.0f, 0.0f));
}

TEST_F(VessaPolygonAndShape, ShapeOutlines)
{
	UVessaShape* S = MakeVisual<UVessaShape>(100.0f, 100.0f);
	const FVessaUIGeometry& Default = Built(S);
	ASSERT_EQ(Default.LocalVertices.Num(), 3);
	// Points are fractions of the 100 x 100 rectangle measured from its lower-left corner, so (0,
	// 0) becomes (-50, -50).
	EXPECT_EQ(At(Default, 0), FVector2D(-50, -50));
	EXPECT_EQ(At(Default, 1), FVector2D(50, -50));
	EXPECT_EQ(At(Default, 2), FVector2D(-50, 50));
	EXPECT_EQ(Default.Indices, TArray<uint16>({0, 1, 2}));

	const struct
	{
		const char* Name;
		TArray<FVector2D> Points;
		int32 Triangles;
	} Cases[] = {
		{"two points", {FVector2D(1, 0), FVector2D(1, 1)}, 1},
		{"no points", {}, 1},
		{"collinear", {FVector2D(0, 0), FVector2D(0.5, 0.5), FVector2D(1, 1), FVector2D(0.25, 0.25)}, 2},
		{"clockwise", {FVector2D(0, 0), FVector2D(0, 1), FVector2D(1, 1), FVector2D(1, 0)}, 2},
		{"arrow", {FVector2D(0, 0), FVector2D(0.5, 0.3), FVector2D(1, 0), FVector2D(0.5, 1)}, 2},
	};
	for (const auto& C : Cases)
	{
		S->SetPoints(C.Points);
		const FVessaUIGeometry& G = Built(S);
		// An outline of n points gives n - 2 triangles, and fewer than three points still give
		// one. The collinear outline has no proper triangulation but keeps its two triangles as a
		// fan.
		EXPECT_EQ(G.Indices.Num(), 3 * C.Triangles) << C.Name;
		EXPECT_EQ(G.LocalVertices.Num(), FMath::Max(3, C.Points.Num())) << C.Name;
		if (std::string_view(C.Name) == "no points")
		{
			for (int32 i = 0; i < 3; ++i) EXPECT_EQ(At(G, i), FVector2D(-50, -50));
		}
		if (std::string_view(C.Name) == "two points")
		{
			EXPECT_EQ(At(G, 2), FVector2D(-50, -50)) << "the missing vertex is the lower-left corner";
		}
		if (std::string_view(C.Name) == "collinear")
		{
			for (double Area : TriangleAreas(G)) EXPECT_NEAR(Area, 0.0, 1e-6) << "a fan that covers nothing";
		}
		if (std::string_view(C.Name) == "clockwise")
		{
			// Triangles come out counter-clockwise even though this outline runs clockwise.
			for (double Area : TriangleAreas(G)) EXPECT_GT(Area, 0.0);
		}
		if (std::string_view(C.Name) == "arrow")
		{
			for (double Area : TriangleAreas(G)) EXPECT_GT(Area, 0.0);
			// The notch vertex (0.5, 0.3) lands at (0, -20), so (0, -35) is below it and outside
			// the outline. A plain fan from the first vertex would not respect that dent.
			EXPECT_FALSE(Covers(G, FVector2D(0.0, -35.0))) << "the notch stays open";
			// The point is off the line x = 0 on purpose: the only diagonal that splits this arrow
			// runs along it, and Covers rejects points on an edge.
			EXPECT_TRUE(Covers(G, FVector2D(5.0, 10.0)));
		}
	}
}

TEST_F(VessaPolygonAndShape, ShapeUnitsAndTriangulationCache)
{
	UVessaShape* S = MakeVisual<UVessaShape>(200.0f, 100.0f);
	S->SetPoints({FVector2D(0, 0), FVector2D(100, 0), FVector2D(100, 50)});
	S->SetPointUnit(EVessaShapePointUnit::Pixels);
	const FVessaUIGeometry& G = Built(S);
	// Pixels count from the lower-left corner (-100, -50), so (100, 50) is the middle of the
	// rectangle.
	EXPECT_EQ(At(G, 2), FVector2D(0, 0));
	// Halfway across the brush's UV rectangle.
	const FVector4f Rect = UVessa2DLineRendererBase::GetUVRectOf(S);
	EXPECT_EQ(G.VertexAttributes[2].UV0, FVector2f(Rect.X + (Rect.Z - Rect.X) * 0.5f, Rect.Y + (Rect.W - Rect.Y) * 0.5f));

	S->SetPoints({FVector2D(0, 0), FVector2D(100, 0), FVector2D(100, 50)});
	EXPECT_EQ(S->GetVertexDirtyFlags() & VessaExtensionsTests::VertexStreams, 0) << "equal points mark nothing";
	// The array starts filled so that both clearing and appending on failure would show.
	TArray<int32> Triangles = {7, 8, 9};
	EXPECT_FALSE(UVessaShape::Triangulate({FVector2D(0, 0), FVector2D(1, 1), FVector2D(2, 2)}, Triangles));
	EXPECT_EQ(Triangles, TArray<int32>({7, 8, 9})) << "a failure appends nothing";
}

TEST_F(VessaPolygonAndShape, PointsToTweensOnlyLikeForLike)
{
	UVessaShape* S = MakeVisual<UVessaShape>(100.0f, 100.0f);
	// The default outline has three points and the target two, so there are no pairs to blend: the
	// points are set directly and no tweener is returned.
	EXPECT_EQ(S->PointsTo({FVector2D(0, 0), FVector2D(1, 1)}, 1.0f), nullptr);
	EXPECT_EQ(S->GetPoints().Num(), 2) << "jumped at once";
	// The counts match now, but a duration of zero also sets the points at once.
	EXPECT_EQ(S->PointsTo({FVector2D(1, 0), FVector2D(1, 1)}, 0.0f), nullptr);
	EXPECT_EQ(S->GetPoints()[0], FVector2D(1, 0));

	UVessaTweener* T = S->PointsTo({FVector2D(0, 0), FVector2D(0, 1)}, 1.0f, 0.0f, EVessaTweenEase::Linear);
	ASSERT_NE(T, nullptr);
	for (int32 i = 0; i < 5; ++i) Frame(0.1f);
	// Five frames of 0.1 bring X from 1 to about 0.5; the tolerance leaves room for being one
	// frame off.
	EXPECT_NEAR(S->GetPoints()[0].X, 0.5, 0.11);
	// Eight more frames make 1.3 seconds, past the end of the tween, so the target must be reached
	// exactly.
	for (int32 i = 0; i < 8; ++i) Frame(0.1f);
	EXPECT_EQ(S->GetPoints()[0], FVector2D(0, 0));
}
