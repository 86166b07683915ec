/*
 * Builds small meshes through the geometry helper and compares the geometry it is bound to with
 * values worked out by hand. Each mesh test makes its own fixture, whose helper writes into the
 * fixture's geometry, so a test can edit through one and inspect the other. Vertices are held in
 * two parallel arrays, attributes and local vertices, which share one index list. The pivot test
 * calls a static function and needs no fixture.
 */
#include "Visuals/VessaUIGeometryHelper.h"

#include <gtest/gtest.h>

namespace
{
struct FHelperFixture
{
	FHelperFixture()
	{
		Helper = NewObject<UVessaUIGeometryHelper>(GetTransientPackage());
		// The helper works on the fixture's own member through its address, so this binding must
		// come before the first edit.
		Helper->BindGeometry(&Geometry);
	}
	static FVessaUIGeometryVertex Vertex(double Y, double Z)
	{
		FVessaUIGeometryVertex V;
		V.position = FVector(0.0, Y, Z);
		V.uv0 = FVector2D(Y, Z);
		return V;
	}
	FVessaUIGeometry Geometry;
	UVessaUIGeometryHelper* Helper = nullptr;
};
}

TEST(VessaUIGeometryHelper, ReadBackFollowsTheIndicesNotTheVertices)
{
	FHelperFixture F;
	for (int32 i = 0; i < 4; ++i)
	{
		// Position and UV differ for each i, so a vertex read back shows which index it came from.
		F.Helper->AddVertexSimple(FVector(0.0, i, i * 2.0), FColor(1, 2, 3, 4), FVector2D(i, 0.0));
	}
	TArray<FVessaUIGeometryVertex> Out;
	Out.Add(FHelperFixture::Vertex(9, 9));
	F.Helper->GetVertexTriangleStream(Out);
	EXPECT_EQ(Out.Num(), 1) << "no triangles, nothing read; what the output held stays";

	// Two triangles sharing an edge read back as six vertices.
	F.Helper->AddTriangle(0, 1, 2);
	F.Helper->AddTriangle(2, 1, 3);
	F.Helper->GetVertexTriangleStream(Out);
	ASSERT_EQ(Out.Num(), 7);
	// Slot 0 still holds the vertex put there beforehand, slots 1 to 3 are corners 0, 1, 2 and
	// slots 4 to 6 are corners 2, 1, 3; slot 4 is therefore vertex 2 and slot 6 is vertex 3.
	EXPECT_EQ(Out[4].position, FVector(0.0, 2.0, 4.0));
	EXPECT_EQ(Out[6].uv0, FVector2D(3.0, 0.0));
	EXPECT_EQ(Out[6].normal, FVector(-1.0, 0.0, 0.0));

	// Whatever the normal, the attribute record carries the fixed packed basis.
	F.Helper->AddVertexFull(FVector(0, 1, 1), FColor::White, FVector2D(0, 0), FVector2D(0, 0), FVector2D(0, 0), FVector2D(0, 0), FVector(0, 0, 1), FVector(1, 0, 0));
	const FVessaUIVertexAttribute& A = F.Geometry.VertexAttributes.Last();
	EXPECT_EQ((TArray<int8>{A.TangentX.X, A.TangentX.Y, A.TangentX.Z, A.TangentX.W}), (TArray<int8>{127, 0, 0, 127}));
	EXPECT_EQ((TArray<int8>{A.TangentZ.X, A.TangentZ.Y, A.TangentZ.Z, A.TangentZ.W}), (TArray<int8>{0, 0, 127, 127}));
	EXPECT_EQ(F.Geometry.LocalVertices.Last().Normal, FVector3f(0, 0, 1));
}

TEST(VessaUIGeometryHelper, StreamsMeshesAndClear)
{
	FHelperFixture F;
	for (int32 i = 0; i < 3; ++i) F.Helper->AddVertexSimple(FVector(0, i, 0), FColor::White, FVector2D(0, 0));
	TArray<FVessaUIGeometryVertex> Stream;
	for (int32 i = 0; i < 5; ++i) Stream.Add(FHelperFixture::Vertex(i, 1));
	F.Helper->AddVertexTriangleStream(Stream);
	EXPECT_EQ(F.Geometry.Indices, (TArray<uint16>{3, 4, 5, 6, 7})) << "five vertices, five indices from the vertices already there";
	EXPECT_EQ(F.Geometry.VertexAttributes.Num(), 8);

	// A mesh of four vertices without triangles, then a shorter one.
	TArray<FVessaUIGeometryVertex> Four = {FHelperFixture::Vertex(0, 0), FHelperFixture::Vertex(1, 0), FHelperFixture::Vertex(0, 1), FHelperFixture::Vertex(1, 1)};
	F.Helper->SetMesh(Four, {});
	EXPECT_EQ(F.Geometry.VertexAttributes.Num(), 4);
	EXPECT_EQ(F.Geometry.LocalVertices.Num(), 4);
	EXPECT_EQ(F.Geometry.Indices.Num(), 0);
	// SetMesh replaces the four vertices instead of appending to them. The last index does not fit
	// 16 bits and is stored as 70000 - 65536 = 4464.
	F.Helper->SetMesh({FHelperFixture::Vertex(5, 5)}, {0, 0, 70000});
	EXPECT_EQ(F.Geometry.LocalVertices.Num(), 1);
	EXPECT_EQ(F.Geometry.Indices, (TArray<uint16>{0, 0, static_cast<uint16>(70000)})) << "narrowed unchecked";
	TArray<FVessaUIGeometryVertex> Out;
	F.Helper->GetVertexTriangleStream(Out);
	// Indices are looked up one by one: both zeros give vertex 0 and 4464 is skipped, which leaves
	// two vertices.
	EXPECT_EQ(Out.Num(), 2) << "an index that names no vertex reads back nothing";

	// Set to something other than None first, so that the check below proves Clear resets the
	// layout along with the arrays.
	F.Geometry.QuadLayout = EVessaUIQuadLayout::SimpleQuad;
	F.Helper->Clear();
	EXPECT_EQ(F.Geometry.VertexAttributes.Num() + F.Geometry.LocalVertices.Num() + F.Geometry.Indices.Num(), 0);
	EXPECT_EQ(F.Geometry.QuadLayout, EVessaUIQuadLayout::None);
}

TEST(VessaUIGeometryHelper, PivotOffset)
{
	// The result is (0.5 - pivot) times the size: (0.5 - 0) * 100 = 50 and (0.5 - 1) * 50 = -25.
	EXPECT_EQ(UVessaUIGeometryHelper::CalculatePivotOffset(100.0f, 50.0f, FVector2D(0.0, 1.0)), FVector2D(50.0, -25.0));
	EXPECT_EQ(UVessaUIGeometryHelper::CalculatePivotOffset(100.0f, 50.0f, FVector2D(0.5, 0.5)), FVector2D(0.0, 0.0));
}
