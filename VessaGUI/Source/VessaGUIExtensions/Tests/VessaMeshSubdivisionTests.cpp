#include "Extensions/2DLineRenderer/VessaShape.h"
#include "VessaExtensionsTestWorld.h"
#include "Visuals/VessaTexture.h"
#include "Visuals/VessaUIGeometry.h"

#include <cmath>
#include <set>

using VessaExtensionsTests::FExtensionsWorld;

namespace
{
class VessaMeshSubdivision : public FExtensionsWorld
{
protected:
	// The mesh arrays of a built visual, as a deformer would receive them.
	static FVessaUIGeometry MeshOf(UVessaVisualBatchMesh* Visual)
	{
		const FVessaUIGeometry& Source = Built(Visual);
		FVessaUIGeometry G;
		G.LocalVertices = Source.LocalVertices;
		G.VertexAttributes = Source.VertexAttributes;
		G.Indices = Source.Indices;
		return G;
	}
	FVessaUIGeometry TextureQuad(float Width, float Height)
	{
		UVessaTexture* Visual = MakeVisual<UVessaTexture>(Width, Height, nullptr, TEXT("Quad"));
		Visual->SetTexture(WhiteTexture);
		FVessaUIGeometry G = MeshOf(Visual);
		EXPECT_EQ(G.LocalVertices.Num(), 4);
		EXPECT_EQ(G.Indices.Num(), 6);
		return G;
	}
	// A filled outline in the widget's own units (from its lower-left corner).
	FVessaUIGeometry ShapeMesh(float Width, float Height, const TArray<FVector2D>& Points)
	{
		UVessaShape* Shape = MakeVisual<UVessaShape>(Width, Height, nullptr, TEXT("Shape"));
		Shape->SetPointUnit(EVessaShapePointUnit::Pixels);
		Shape->SetPoints(Points);
		return MeshOf(Shape);
	}
	// The geometry's own copy leaves the local vertices behind (they never go to the renderer).
	static FVessaUIGeometry CopyOf(const FVessaUIGeometry& G)
	{
		FVessaUIGeometry Out;
		Out.LocalVertices = G.LocalVertices;
		Out.VertexAttributes = G.VertexAttributes;
		Out.Indices = G.Indices;
		return Out;
	}
	static FVessaSubdivisionSettings Cells(float Length, bool bColumnsOnly = false, int32 Budget = 8192)
	{
		FVessaSubdivisionSettings S;
		S.CellLength = Length;
		S.bColumnsOnly = bColumnsOnly;
		S.VertexBudget = Budget;
		return S;
	}
	// Blended positions are weighted sums: equal to a thousandth.
	static std::set<float> Distinct(const FVessaUIGeometry& G, bool bZ)
	{
		std::set<float> Out;
		for (const FVessaUILocalVertex& V : G.LocalVertices)
		{
			Out.insert(std::round((bZ ? V.Position.Z : V.Position.Y) * 1000.0f) / 1000.0f);
		}
		return Out;
	}
	static float Turn(const FVessaUIGeometry& G, int32 Triangle)
	{
		const FVector3f A = G.LocalVertices[G.Indices[Triangle * 3]].Position;
		const FVector3f B = G.LocalVertices[G.Indices[Triangle * 3 + 1]].Position;
		const FVector3f C = G.LocalVertices[G.Indices[Triangle * 3 + 2]].Position;
		return (B.Y - A.Y) * (C.Z - A.Z) - (B.Z - A.Z) * (C.Y - A.Y);
	}
	// Every triangle turns the way the first source triangle did, none is degenerate.
	static void ExpectWinding(const FVessaUIGeometry& G, float SourceTurn)
	{
		for (int32 t = 0; t < G.Indices.Num() / 3; ++t)
		{
			EXPECT_GT(Turn(G, t) * SourceTurn, 0.0f) << "triangle " << t;
		}
	}
};
}

TEST_F(VessaMeshSubdivision, QuadIsCutAlongTheGridFromItsCorner)
{
	// 20 x 10 centred: Y -10..10, Z -5..5; the grid starts at the lower-left corner.
	FVessaUIGeometry G = TextureQuad(20.0f, 10.0f);
	const float SourceTurn = Turn(G, 0);
	const FVessaUIGeometry Before = CopyOf(G);
	TArray<int32> Map;
	EXPECT_EQ(G.Subdivide(Cells(8.0f), &Map), 8);
	EXPECT_EQ(G.LocalVertices.Num(), 12);
	EXPECT_EQ(G.VertexAttributes.Num(), 12);
	EXPECT_EQ(G.Indices.Num(), 12 * 3);
	EXPECT_EQ(Distinct(G, false), (std::set<float>{-10.0f, -2.0f, 6.0f, 10.0f}));
	EXPECT_EQ(Distinct(G, true), (std::set<float>{-5.0f, 3.0f, 5.0f}));
	ExpectWinding(G, SourceTurn);

	// The corners stay where they were; every new vertex names the bottom-left corner and
	// carries the bilinear UV of its place.
	int32 BottomLeft = -1;
	for (int32 i = 0; i < 4; ++i)
	{
		EXPECT_EQ(G.LocalVertices[i].Position, Before.LocalVertices[i].Position);
		EXPECT_EQ(Map[i], i);
		if (Before.LocalVertices[i].Position.Y == -10.0f && Before.LocalVertices[i].Position.Z == -5.0f)
		{
			BottomLeft = i;
		}
	}
	ASSERT_GE(BottomLeft, 0);
	const FVector2f UVAtBottomLeft = Before.VertexAttributes[BottomLeft].UV0;
	FVector2f UVSpan(0.0f, 0.0f);
	for (int32 i = 0; i < 4; ++i)
	{
		if (Before.LocalVertices[i].Position.Y == 10.0f && Before.LocalVertices[i].Position.Z == 5.0f)
		{
			UVSpan = Before.VertexAttributes[i].UV0 - UVAtBottomLeft;
		}
	}
	ASSERT_EQ(Map.Num(), 12);
	for (int32 i = 4; i < 12; ++i)
	{
		EXPECT_EQ(Map[i], BottomLeft) << i;
		const FVector3f P = G.LocalVertices[i].Position;
		const float U = (P.Y + 10.0f) / 20.0f, V = (P.Z + 5.0f) / 10.0f;
		EXPECT_NEAR(G.VertexAttributes[i].UV0.X, UVAtBottomLeft.X + U * UVSpan.X, 1e-5f) << i;
		EXPECT_NEAR(G.VertexAttributes[i].UV0.Y, UVAtBottomLeft.Y + V * UVSpan.Y, 1e-5f) << i;
		EXPECT_EQ(G.LocalVertices[i].Normal, Before.LocalVertices[0].Normal) << "equal in all corners: passed through";
	}
}

TEST_F(VessaMeshSubdivision, ColumnsOnlyAndNearEdgeLines)
{
	FVessaUIGeometry G = TextureQuad(20.0f, 10.0f);
	const float SourceTurn = Turn(G, 0);
	EXPECT_EQ(G.Subdivide(Cells(8.0f, true)), 4);
	EXPECT_EQ(G.Indices.Num(), 6 * 3);
	EXPECT_EQ(Distinct(G, false), (std::set<float>{-10.0f, -2.0f, 6.0f, 10.0f}));
	EXPECT_EQ(Distinct(G, true), (std::set<float>{-5.0f, 5.0f}));
	ExpectWinding(G, SourceTurn);

	// The second grid line falls 0.005 inside the right edge, within a thousandth of the cell.
	FVessaUIGeometry Narrow = TextureQuad(16.005f, 8.0f);
	EXPECT_EQ(Narrow.Subdivide(Cells(8.0f, true)), 2);
	EXPECT_EQ(Distinct(Narrow, false).size(), 3u);
	// A cell as wide as the quad cuts nothing, and the quad comes back as one cell.
	FVessaUIGeometry Whole = TextureQuad(8.0f, 8.0f);
	EXPECT_EQ(Whole.Subdivide(Cells(8.0f)), 0);
	EXPECT_EQ(Whole.Indices.Num(), 6);
	ExpectWinding(Whole, Turn(Whole, 0));
}

TEST_F(VessaMeshSubdivision, BudgetTooSmallLeavesTheMeshAndAnIdentityMap)
{
	FVessaUIGeometry G = TextureQuad(200.0f, 100.0f);
	const TArray<uint16> Indices = G.Indices;
	TArray<int32> Map = {7, 7};
	EXPECT_EQ(G.Subdivide(Cells(1.0f, false, 3), &Map), 0);
	EXPECT_EQ(G.LocalVertices.Num(), 4);
	EXPECT_EQ(G.Indices, Indices);
	EXPECT_EQ(Map, (TArray<int32>{0, 1, 2, 3}));

	// A tight budget grows the cell until the cuts fit.
	FVessaUIGeometry Tight = TextureQuad(200.0f, 100.0f);
	const int32 Added = Tight.Subdivide(Cells(1.0f, false, 30));
	EXPECT_GT(Added, 0);
	EXPECT_LE(Tight.LocalVertices.Num(), 30);
	// A budget above what 16-bit indices reach counts as 65534.
	FVessaUIGeometry Huge = TextureQuad(400.0f, 400.0f);
	Huge.Subdivide(Cells(0.1f, false, 1000000));
	// 0.25 grows nine times to 1.8626: 214 cuts a side, 216 x 216 points; one step less would
	// need 270 x 270.
	EXPECT_EQ(Huge.LocalVertices.Num(), 216 * 216);
}

TEST_F(VessaMeshSubdivision, LooseTrianglesSplitEvenly)
{
	struct FCase
	{
		const char* Name;
		float Width, Height, Cell;
		int32 Added, Triangles;
	};
	// Legs 60 and 80: the longest edge is 100. Ten splits per edge give 66 points and 100
	// triangles; a hundred would exceed the cap of 64 (65 * 66 / 2 points).
	const FCase Cases[] = {
		{"ten splits", 60.0f, 80.0f, 10.0f, 63, 100},
		{"capped at 64", 60.0f, 80.0f, 1.0f, 65 * 66 / 2 - 3, 64 * 64},
		{"one split copies it", 60.0f, 80.0f, 100.0f, 0, 1},
	};
	for (const FCase& C : Cases)
	{
		FVessaUIGeometry G = ShapeMesh(C.Width, C.Height, {FVector2D(0, 0), FVector2D(C.Width, 0), FVector2D(0, C.Height)});
		ASSERT_EQ(G.Indices.Num(), 3) << C.Name;
		const float SourceTurn = Turn(G, 0);
		const int32 First = G.Indices[0];
		TArray<int32> Map;
		EXPECT_EQ(G.Subdivide(Cells(C.Cell), &Map), C.Added) << C.Name;
		EXPECT_EQ(G.Indices.Num(), C.Triangles * 3) << C.Name;
		ExpectWinding(G, SourceTurn);
		ASSERT_EQ(Map.Num(), 3 + C.Added) << C.Name;
		for (int32 i = 3; i < Map.Num(); ++i)
		{
			ASSERT_EQ(Map[i], First) << C.Name << " vertex " << i;
		}
	}

	// The two triangles of a diamond share four vertices but no axis-aligned box: loose. The
	// shared diagonal of 20 is the longest edge, so each splits twice: three new points each.
	FVessaUIGeometry Diamond = ShapeMesh(20.0f, 20.0f, {FVector2D(0, 10), FVector2D(10, 0), FVector2D(20, 10), FVector2D(10, 20)});
	ASSERT_EQ(Diamond.Indices.Num(), 6);
	const int32 FirstCorners[2] = {Diamond.Indices[0], Diamond.Indices[3]};
	const float SourceTurn = Turn(Diamond, 0);
	TArray<int32> Map;
	EXPECT_EQ(Diamond.Subdivide(Cells(10.0f), &Map), 6);
	EXPECT_EQ(Diamond.Indices.Num(), 8 * 3);
	ExpectWinding(Diamond, SourceTurn);
	ASSERT_EQ(Map.Num(), 10);
	for (int32 i = 4; i < 10; ++i)
	{
		EXPECT_EQ(Map[i], FirstCorners[(i - 4) / 3]) << i;
	}
}

TEST_F(VessaMeshSubdivision, BlendedColoursRoundHalvesUpAndEqualValuesPassThrough)
{
	FVessaUIGeometry G = TextureQuad(20.0f, 10.0f);
	FPackedNormal Marked;
	Marked.X = 5;
	int32 BottomLeft = 0;
	for (int32 i = 0; i < 4; ++i)
	{
		FVessaUIVertexAttribute& A = G.VertexAttributes[i];
		const bool bRight = G.LocalVertices[i].Position.Y > 0.0f;
		A.Color = FColor(bRight ? 255 : 0, 7, bRight ? 3 : 0, 255);
		A.UV3 = FVector2f(0.3f, 0.7f);
		if (!bRight && G.LocalVertices[i].Position.Z < 0.0f)
		{
			BottomLeft = i;
			A.TangentX = Marked;
		}
	}
	// One column cut at the middle: u = 0.5 on the new vertices.
	ASSERT_EQ(G.Subdivide(Cells(10.0f, true)), 2);
	for (int32 i = 4; i < 6; ++i)
	{
		const FVessaUIVertexAttribute& A = G.VertexAttributes[i];
		EXPECT_EQ(G.LocalVertices[i].Position.Y, 0.0f);
		EXPECT_EQ(A.Color, FColor(128, 7, 2, 255)) << "127.5 rounds up, 1.5 rounds up, equal green and alpha stay";
		EXPECT_EQ(A.UV3, FVector2f(0.3f, 0.7f));
		EXPECT_EQ(A.TangentX, Marked) << "the packed frame comes from the first corner";
	}
	EXPECT_EQ(G.VertexAttributes[BottomLeft].Color, FColor(0, 7, 0, 255));
}

TEST_F(VessaMeshSubdivision, PlanarDeformationMovesPointsAndTurnsTangents)
{
	FVessaUIGeometry G = TextureQuad(20.0f, 10.0f);
	G.LocalVertices[0].Tangent = FVector3f(0.25f, 2.0f, 0.0f);
	G.LocalVertices[1].Tangent = FVector3f(0.0f, 0.0f, 0.0f);
	const FVessaUIGeometry Before = CopyOf(G);
	// A quarter turn about the origin: (Y, Z) -> (-Z, Y).
	G.ApplyPlanarDeformation([](const FVector2f& P) { return FVector2f(-P.Y, P.X); });
	for (int32 i = 0; i < 4; ++i)
	{
		const FVector3f Was = Before.LocalVertices[i].Position;
		EXPECT_EQ(G.LocalVertices[i].Position, FVector3f(Was.X, -Was.Z, Was.Y)) << i;
		EXPECT_EQ(G.LocalVertices[i].Normal, Before.LocalVertices[i].Normal) << i;
	}
	// A tangent of length 2 along +Y turns to +Z keeping its length and its depth part.
	EXPECT_NEAR(G.LocalVertices[0].Tangent.X, 0.25f, 0.0f);
	EXPECT_NEAR(G.LocalVertices[0].Tangent.Y, 0.0f, 1e-4f);
	EXPECT_NEAR(G.LocalVertices[0].Tangent.Z, 2.0f, 1e-4f);
	EXPECT_EQ(G.LocalVertices[1].Tangent, FVector3f(0.0f, 0.0f, 0.0f)) << "no direction to turn";

	// A mapping that squashes everything to one point gives no direction: tangents stay.
	FVessaUIGeometry Flat = TextureQuad(20.0f, 10.0f);
	const FVector3f Tangent = Flat.LocalVertices[2].Tangent;
	Flat.ApplyPlanarDeformation([](const FVector2f&) { return FVector2f(3.0f, 4.0f); });
	EXPECT_EQ(Flat.LocalVertices[2].Position.Y, 3.0f);
	EXPECT_EQ(Flat.LocalVertices[2].Tangent, Tangent);
}
