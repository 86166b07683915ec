/*
 * Fills a visual's geometry from the cylinder and curvy-plane mesh sources and checks the
 * vertices, indices, UVs and hit tests that result. FSourceFixture owns the setup, and its Fill
 * empties the shared geometry, binds it to the source and runs the fill. Both shapes are strips of
 * columns with two vertices each, the even index at the bottom and the odd one at the top, so n
 * segments give 2 * (n + 1) vertices and 6 * n indices. In positions X is depth, Y runs along the
 * width and Z points up.
 */
#include "Core/VessaCanvas.h"
#include "Core/VessaWidget.h"
#include "Geometry/VessaUICustomMeshSource.h"
#include "Visuals/VessaVisualBatchMesh.h"
#include "VessaWidgetTestTypes.h"

#include <gtest/gtest.h>

#include <cmath>

using VessaWidgetTests::MakeWidget;

class UTestMeshSourceHost : public UVessaVisualBatchMesh
{
	UCLASS_BODY(UTestMeshSourceHost, UVessaVisualBatchMesh, VessaGUITests)
};

namespace
{
// A 400 x 100 widget with pivot (0.5, 0.5) whose visual's geometry a source fills.
struct FSourceFixture
{
	// The tree is started last, once the canvas, the size and the visual are in place.
	FSourceFixture()
	{
		Root = MakeWidget(nullptr, TEXT("Root"));
		Root->AddCanvasComponent();
		Widget = MakeWidget(nullptr, TEXT("Mesh"));
		Root->AddChild(Widget);
		Widget->SetWidth(400.0f);
		Widget->SetHeight(100.0f);
		Mesh = static_cast<UTestMeshSourceHost*>(Widget->CreateNewVisual(UTestMeshSourceHost::StaticClass()));
		VessaWidgetTests::StartTree(Root);
	}
	// What the custom-mesh visual does before every fill.
	void Fill(UVessaUICustomMeshSource* Source)
	{
		const TSharedPtr<FVessaUIGeometry>& G = Mesh->GetGeometry();
		G->LocalVertices.Reset();
		G->VertexAttributes.Reset();
		G->Indices.Reset();
		// Hit tests later read the geometry bound here, so a source that was never bound has
		// nothing to answer from.
		Source->BindSharedGeometry(G);
		Source->OnFillMesh(Mesh, true, true, true, true);
	}
	const FVessaUIGeometry& G() const { return *Mesh->GetGeometry(); }

	UVessaWidget* Root = nullptr;
	UVessaWidget* Widget = nullptr;
	UTestMeshSourceHost* Mesh = nullptr;
};
}

// The width becomes the arc's length: 400 over 45 degrees in radians is a radius of about 509.3.
// Half the arc is 22.5 degrees, which puts the edges at 509.3 * sin(22.5) = 194.9 instead of 200.
TEST(VessaUICustomMeshSource, CylinderBendsTheWidthOverItsArc)
{
	FSourceFixture F;
	UVessaCustomMeshSource_Cylinder* Cylinder = NewObject<UVessaCustomMeshSource_Cylinder>(F.Mesh);
	EXPECT_EQ(Cylinder->CylinderArcAngle, 45.0f);
	F.Fill(Cylinder);
	const FVessaUIGeometry& G = F.G();
	ASSERT_EQ(G.LocalVertices.Num(), 24) << "11 segments at 45 degrees";
	EXPECT_EQ(G.Indices.Num(), 66);
	EXPECT_EQ(G.VertexAttributes.Num(), 24);
	const float R = 400.0f / 0.7853982f;
	const float End = R * std::sin(FMath::DegreesToRadians(22.5f));
	EXPECT_NEAR(G.LocalVertices[0].Position.Y, -End, 1e-3);
	EXPECT_NEAR(G.LocalVertices[22].Position.Y, End, 1e-2);
	EXPECT_NEAR(End, 194.9f, 0.05f);
	EXPECT_EQ(G.LocalVertices[0].Position.X, 0.0f);
	EXPECT_NEAR(G.LocalVertices[22].Position.X, 0.0f, 1e-2);
	float Deepest = 0.0f;
	int32 DeepestColumn = -1;
	for (int32 J = 0; J <= 11; ++J)
	{
		if (G.LocalVertices[2 * J].Position.X > Deepest)
		{
			Deepest = G.LocalVertices[2 * J].Position.X;
			DeepestColumn = J;
		}
	}
	// Eleven segments leave no column in the exact middle. Columns 5 and 6 lie at mirrored angles,
	// and float rounding decides which one comes out deeper.
	EXPECT_TRUE(DeepestColumn == 5 || DeepestColumn == 6) << DeepestColumn;
	EXPECT_EQ(G.LocalVertices[1].Position.Z, 50.0f);
	EXPECT_EQ(G.VertexAttributes[1].UV0, FVector2f(0, 0));
	EXPECT_EQ(G.VertexAttributes[0].UV0, FVector2f(0, 1));
	EXPECT_EQ((TArray<uint16>{G.Indices[0], G.Indices[1], G.Indices[2], G.Indices[3], G.Indices[4], G.Indices[5]}), (TArray<uint16>{0, 3, 1, 0, 2, 3}));
	const FVessaUILocalVertex& L = G.LocalVertices[6];
	// The tangent is the normal turned by a quarter in the X-Y plane, so it follows the bend and
	// has no vertical part.
	EXPECT_EQ(L.Tangent, FVector3f(-L.Normal.Y, L.Normal.X, 0.0f));

	// The other sign mirrors the depths and keeps x.
	const float X6 = G.LocalVertices[6].Position.Y;
	// Copied out as plain floats, because the next Fill resets the arrays they come from.
	const float D6 = G.LocalVertices[6].Position.X;
	Cylinder->CylinderArcAngle = -45.0f;
	F.Fill(Cylinder);
	EXPECT_EQ(F.G().LocalVertices[6].Position.Y, X6);
	EXPECT_EQ(F.G().LocalVertices[6].Position.X, -D6);
	// Zero still builds the strip of a tiny arc, flat.
	Cylinder->CylinderArcAngle = 0.0f;
	F.Fill(Cylinder);
	// Ten vertices are five columns, or four segments; vertex 4 is the bottom of the middle one,
	// where a bend would show most.
	EXPECT_EQ(F.G().LocalVertices.Num(), 10);
	EXPECT_EQ(F.G().LocalVertices[4].Position.X, 0.0f);
	EXPECT_FALSE(Cylinder->SupportDrawcallBatching());
}

TEST(VessaUICustomMeshSource, CurvyPlaneClampsItsSegmentsAndFollowsTheCurve)
{
	FSourceFixture F;
	UVessaCustomMeshSource_CurvyPlane* Plane = NewObject<UVessaCustomMeshSource_CurvyPlane>(F.Mesh);
	F.Fill(Plane);
	const FVessaUIGeometry& G = F.G();
	// Ten segments by default. Vertices 10 and 11 are the bottom and top of the middle column; the
	// curve lifts it by 100 while its depth stays 0.
	ASSERT_EQ(G.LocalVertices.Num(), 22);
	EXPECT_NEAR(G.LocalVertices[10].Position.Z, -50.0f + 100.0f, 1e-3) << "the middle column is raised by the curve";
	EXPECT_NEAR(G.LocalVertices[0].Position.Z, -50.0f, 1e-4);
	EXPECT_NEAR(G.LocalVertices[21].Position.Z, 50.0f, 1e-3);
	EXPECT_EQ(G.LocalVertices[0].Position.Y, -200.0f);
	EXPECT_EQ(G.LocalVertices[11].Position.X, 0.0f);

	struct FCase
	{
		int32 Segment, Stored, Vertices;
	};
	// The fill clamps Segment to 1 to 200 and writes the result back to the property. 500 is
	// stored as 200, giving 2 * 201 = 402 vertices and 1200 indices.
	for (const FCase& C : {FCase{0, 1, 4}, FCase{1, 1, 4}, FCase{500, 200, 402}, FCase{-3, 1, 4}})
	{
		Plane->Segment = C.Segment;
		F.Fill(Plane);
		EXPECT_EQ(Plane->Segment, C.Stored) << C.Segment;
		EXPECT_EQ(F.G().LocalVertices.Num(), C.Vertices) << C.Segment;
		EXPECT_EQ(F.G().Indices.Num(), 6 * C.Stored) << C.Segment;
	}
}

TEST(VessaUICustomMeshSource, HitUVsComeFromTheTriangleUntilTheGeometryIsGone)
{
	FSourceFixture F;
	UVessaCustomMeshSource_Cylinder* Cylinder = NewObject<UVessaCustomMeshSource_Cylinder>(F.Mesh);
	// -7 lies outside the UV range, so an output that was never written can be recognised.
	FVector2D UV(-7.0, -7.0);
	EXPECT_FALSE(Cylinder->GetHitUVbyFaceIndex(F.Mesh, 0, FVector(0, 0, 0), UV)) << "nothing filled yet";
	F.Fill(Cylinder);
	const FVessaUIGeometry& G = F.G();
	// The first vertex of face 3 in world space (the widget sits at the origin of its root).
	const uint16 First = G.Indices[9];
	const FVector3f P = G.LocalVertices[First].Position;
	const FVector World = F.Widget->GetWorldTransform().TransformPosition(FVector(P.X, P.Y, P.Z));
	// Each face takes three indices, so face 3 starts at index 9. A hit exactly on a corner must
	// return that corner's UV, which spares the test any interpolation.
	ASSERT_TRUE(Cylinder->GetHitUV(F.Mesh, 3, World, FVector(), FVector(), UV));
	EXPECT_NEAR(UV.X, G.VertexAttributes[First].UV0.X, 1e-5);
	EXPECT_NEAR(UV.Y, G.VertexAttributes[First].UV0.Y, 1e-5);

	FVector2D Untouched(-7.0, -7.0);
	EXPECT_FALSE(Cylinder->GetHitUVbyFaceIndex(F.Mesh, -1, World, Untouched));
	// 66 indices make 22 faces, numbered 0 to 21.
	EXPECT_FALSE(Cylinder->GetHitUVbyFaceIndex(F.Mesh, 22, World, Untouched)) << "one past the last of 22 faces";
	EXPECT_EQ(Untouched, FVector2D(-7.0, -7.0));

	// The geometry is held weakly: once its owner lets it go, so are the hits.
	TSharedPtr<FVessaUIGeometry> Owned = MakeShared<FVessaUIGeometry>(G);
	Owned->LocalVertices = G.LocalVertices;
	// The mesh keeps its own geometry alive, so the expiry can be shown only with a copy whose
	// sole owner is this test.
	Cylinder->BindSharedGeometry(Owned);
	EXPECT_TRUE(Cylinder->GetHitUVbyFaceIndex(F.Mesh, 3, World, Untouched));
	Owned.Reset();
	EXPECT_FALSE(Cylinder->GetHitUVbyFaceIndex(F.Mesh, 3, World, Untouched));
}
