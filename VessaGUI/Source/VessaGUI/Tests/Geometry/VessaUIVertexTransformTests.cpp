/*
 * Checks how a visual's local vertices are carried into the space of its canvas, or of the nearest
 * render layer root, and what is recorded beside them. The shared fixture builds a small started
 * tree, and the transform tests hand its canvas, a visual and a fresh quad to the same call, which
 * writes positions, bounds and layer data back into the geometry. Local positions are the input
 * and attribute positions the output, with X as depth and Y and Z as the drawing plane. The
 * remaining tests feed the packing, planar bounds and coordinate limit helpers directly, without a
 * widget tree.
 */
#include "Core/VessaCanvas.h"
#include "Core/VessaObjectDeletionEpoch.h"
#include "Core/VessaWidget.h"
#include "Geometry/VessaUIVertexTransform.h"
#include "Visuals/VessaUIGeometry.h"
#include "VessaWidgetTestTypes.h"

#include <gtest/gtest.h>

using VessaWidgetTests::MakeWidget;

namespace
{
// A canvas root with a 100 x 50 child moved to (30, 20); the child carries a plain visual.
struct FTransformFixture
{
	FTransformFixture()
	{
		Root = MakeWidget(nullptr, TEXT("Root"));
		Canvas = Root->AddCanvasComponent();
		Child = MakeWidget(nullptr, TEXT("Child"));
		Root->AddChild(Child);
		Child->SetWidth(100.0f);
		Child->SetHeight(50.0f);
		Child->SetAnchoredPosition(FVector2D(30.0, 20.0));
		Visual = Child->CreateNewVisual(UTestVisual::StaticClass());
		// The tree is started last, once the canvas, the rectangle and the visual are all in
		// place.
		VessaWidgetTests::StartTree(Root);
	}

	// Four corners of the child's rectangle as local records, their attribute records zeroed.
	static FVessaUIGeometry Quad()
	{
		FVessaUIGeometry G;
		const FVector3f P[4] = {FVector3f(0, -50, -25), FVector3f(0, 50, -25), FVector3f(0, -50, 25), FVector3f(0, 50, 25)};
		for (const FVector3f& V : P)
		{
			FVessaUILocalVertex L;
			L.Position = V;
			G.LocalVertices.Add(L);
			// Each local record gets an attribute record at the same index, and that pairing is
			// what lets a test compare input and output by index.
			G.VertexAttributes.AddDefaulted();
		}
		return G;
	}

	UVessaWidget* Root = nullptr;
	UVessaWidget* Child = nullptr;
	UVessaCanvas* Canvas = nullptr;
	UVessaVisual* Visual = nullptr;
};

// Reads the transformed position from the attribute record, not the local one, so before the
// transform has run it says nothing about the quad.
FVector3f Pos(const FVessaUIGeometry& G, int32 I) { return G.VertexAttributes[I].Position; }
}

TEST(VessaUIVertexTransform, PlainWidgetMovesIntoCanvasSpaceWithRectangleBounds)
{
	FTransformFixture F;
	FVessaUIGeometry G = FTransformFixture::Quad();
	TransformGeometryToCanvas(F.Canvas, F.Visual, G);
	// Corner 0 is local (-50, -25) plus the child's place (30, 20), which gives (-20, -5); corner
	// 3 becomes (80, 45) the same way.
	EXPECT_EQ(Pos(G, 0), FVector3f(0, -20, -5));
	EXPECT_EQ(Pos(G, 3), FVector3f(0, 80, 45));
	EXPECT_EQ(G.CanvasBounds, FBox2D(FVector2D(-20, -5), FVector2D(80, 45)));
	EXPECT_EQ(G.LocalToCanvas.GetTranslation(), FVector(0, 30, 20));
	// A weak pointer whose object has gone also reads as null, so this asks for the stronger
	// state: no owner was left in it at all.
	EXPECT_TRUE(G.RenderLayerOwner.IsExplicitlyNull());
	EXPECT_EQ(G.RenderLayerValue, 0);
	EXPECT_EQ(G.VertexAttributes[0].TangentZ.X, 0) << "no packing unless the canvas asks";
}

TEST(VessaUIVertexTransform, ACanvasThatMovesOrChangesIsInvertedAgain)
{
	// Two canvases in turn, one of them moved and scaled between transforms: the widget's place
	// on its own canvas never depends on where that canvas, or the one before, stood.
	FTransformFixture F;
	FTransformFixture Other;
	Other.Root->SetAnchoredPosition(FVector2D(-400.0, 250.0));
	struct FStep
	{
		FTransformFixture* Fixture;
		FVector2D RootPosition;
		float RootScale;
	};
	// The order matters: the fixtures alternate, the third step moves the first canvas, the fourth
	// changes only its scale, the fifth returns to a canvas that has not moved since, and the last
	// goes back to the opening pose. An inverse kept from an earlier step would show up as a wrong
	// position.
	const FStep Steps[] = {{&F, FVector2D(0.0, 0.0), 1.0f}, {&Other, FVector2D(-400.0, 250.0), 1.0f}, {&F, FVector2D(15.0, -8.0), 1.0f},
		{&F, FVector2D(15.0, -8.0), 2.0f}, {&Other, FVector2D(-400.0, 250.0), 1.0f}, {&F, FVector2D(0.0, 0.0), 1.0f}};
	int32 Index = 0;
	for (const FStep& Step : Steps)
	{
		Step.Fixture->Root->SetAnchoredPosition(Step.RootPosition);
		Step.Fixture->Root->SetRelativeScale(FVector(Step.RootScale));
		// The bump comes after the pose is set and before the transform, so a step does not run
		// under the same count as the step before it.
		VessaBumpChangeCounter();
		FVessaUIGeometry G = FTransformFixture::Quad();
		TransformGeometryToCanvas(Step.Fixture->Canvas, Step.Fixture->Visual, G);
		// A tolerance is used here because the root's offset and scale are applied and undone in
		// floating point, which need not return the exact input.
		EXPECT_TRUE(Pos(G, 0).Equals(FVector3f(0, -20, -5), 1e-4f)) << "step " << Index;
		EXPECT_TRUE(Pos(G, 3).Equals(FVector3f(0, 80, 45), 1e-4f)) << "step " << Index;
		++Index;
	}
}

TEST(VessaUIVertexTransform, RenderLayerRootsDrawInTheirOwnSpace)
{
	FTransformFixture F;
	F.Child->SetOwnsRenderLayer(true);
	F.Child->SetRenderLayerRow(5);
	VessaBumpChangeCounter();

	FVessaUIGeometry G = FTransformFixture::Quad();
	TransformGeometryToCanvas(F.Canvas, F.Visual, G);
	for (int32 i = 0; i < 4; ++i)
	{
		// The child is the layer root itself, so its own offset of (30, 20) drops out and its
		// corners keep their local values.
		EXPECT_EQ(Pos(G, i), G.LocalVertices[i].Position) << "the root's own content stays local " << i;
	}
	EXPECT_EQ(G.RenderLayerOwner.Get(), F.Child);
	EXPECT_EQ(G.RenderLayerValue, 5);
	EXPECT_TRUE(G.LocalToCanvas.Equals(FTransform()));

	// A grandchild of the root is placed relative to the root, not to the canvas.
	UVessaWidget* Inner = MakeWidget(nullptr, TEXT("Inner"));
	F.Child->AddChild(Inner);
	Inner->SetWidth(10.0f);
	Inner->SetHeight(10.0f);
	Inner->SetAnchoredPosition(FVector2D(7.0, -3.0));
	UVessaVisual* InnerVisual = Inner->CreateNewVisual(UTestVisual::StaticClass());
	VessaBumpChangeCounter();
	FVessaUIGeometry H;
	// A single default vertex at the origin is enough, since its result is then exactly the inner
	// widget's offset.
	H.LocalVertices.AddDefaulted();
	H.VertexAttributes.AddDefaulted();
	TransformGeometryToCanvas(F.Canvas, InnerVisual, H);
	// Relative to the canvas this would be (37, 17), because the layer root's (30, 20) would be
	// added.
	EXPECT_EQ(Pos(H, 0), FVector3f(0, 7, -3));
	EXPECT_EQ(H.RenderLayerOwner.Get(), F.Child);
	EXPECT_EQ(H.RenderLayerValue, 5);
	// The one vertex has no extent, so these bounds must come from the 10 x 10 rectangle around
	// (7, -3): 7 ± 5 across and -3 ± 5 up.
	EXPECT_EQ(H.CanvasBounds, FBox2D(FVector2D(2, -8), FVector2D(12, 2)));
}

TEST(VessaUIVertexTransform, DefaultNormalAndTangentPackWhenTheCanvasAsks)
{
	FTransformFixture F;
	F.Canvas->SetRequireNormalAndTangent(true);
	FVessaUIGeometry G = FTransformFixture::Quad();
	// Two attribute records more than local ones: they get default local records first.
	G.VertexAttributes.AddDefaulted(2);
	TransformGeometryToCanvas(F.Canvas, F.Visual, G);
	ASSERT_EQ(G.LocalVertices.Num(), 6);
	EXPECT_EQ(G.LocalVertices[5].Normal, FVector3f(-1, 0, 0));
	EXPECT_EQ(Pos(G, 5), FVector3f(0, 30, 20)) << "a default record sits at the widget's origin";
	for (int32 i = 0; i < 6; ++i)
	{
		const FVessaUIVertexAttribute& A = G.VertexAttributes[i];
		// All four bytes are compared together. The normal's -1 packs to -127 and the tangent's +1
		// to 127, and the two padded records must match the original four.
		EXPECT_EQ((TArray<int8>{A.TangentZ.X, A.TangentZ.Y, A.TangentZ.Z, A.TangentZ.W}), (TArray<int8>{-127, 0, 0, -127})) << i;
		EXPECT_EQ((TArray<int8>{A.TangentX.X, A.TangentX.Y, A.TangentX.Z, A.TangentX.W}), (TArray<int8>{0, 127, 0, 127})) << i;
	}

	// A child canvas that does not override the setting takes its parent's.
	UVessaWidget* Sub = MakeWidget(nullptr, TEXT("Sub"));
	F.Child->AddChild(Sub);
	UVessaCanvas* SubCanvas = Sub->AddCanvasComponent();
	SubCanvas->SetParentCanvas(F.Canvas);
	EXPECT_TRUE(SubCanvas->GetActualRequireNormalAndTangent());
	// With the override bit set the child canvas answers from its own value, which was never
	// turned on here, although the parent still says true.
	SubCanvas->SetOverrideParameters(uint8(EVessaCanvasOverrideParameters::RequireNormalAndTangent));
	EXPECT_FALSE(SubCanvas->GetActualRequireNormalAndTangent());
}

TEST(VessaUIVertexTransform, PackingRoundsHalfToEvenThenHalvesAndClamps)
{
	struct FCase
	{
		double Value;
		int8 Expected;
	};
	// The expected values agree with scaling by 127, doubling, adding 0.5, rounding half to even
	// and halving downwards. For 0.5 that is 127.5, then 128, then 64; for -0.5 it is -126.5, then
	// -126, then -63, so the two are not mirror images. Values past the range clamp to the ends of
	// int8, which is why -2 gives -128 while -1 gives -127.
	const FCase Cases[] = {{1.0, 127}, {-1.0, -127}, {0.0, 0}, {0.5, 64}, {-0.5, -63}, {2.0, 127}, {-2.0, -128}, {0.70710678, 90}};
	for (const FCase& C : Cases)
	{
		EXPECT_EQ(PackUINormalComponent(C.Value), C.Expected) << C.Value;
	}
}

TEST(VessaUIVertexTransform, ShearedWidgetsTakeTheMatrixPathAndBoundsFromTheVertices)
{
	FTransformFixture F;
	F.Canvas->SetRequireNormalAndTangent(true);
	F.Child->SetRenderShear(FVector2D(45.0, 0.0));
	// Without this the checks below could run on a widget that took the plain path.
	ASSERT_TRUE(F.Child->NeedsRenderMatrix());
	FVessaUIGeometry G = FTransformFixture::Quad();
	TransformGeometryToCanvas(F.Canvas, F.Visual, G);
	// A 45-degree shear moves each point right by its height.
	EXPECT_NEAR(Pos(G, 2).Y, -20.0f + 25.0f, 1e-4);
	EXPECT_NEAR(Pos(G, 0).Y, -20.0f - 25.0f, 1e-4);
	// The extremes are the sheared corners: corner 0 at -20 - 25 = -45 and corner 3 at 80 + 25 =
	// 105. The unsheared rectangle would have given -20 and 80.
	EXPECT_NEAR(G.CanvasBounds.Min.X, -45.0, 1e-4);
	EXPECT_NEAR(G.CanvasBounds.Max.X, 105.0, 1e-4);
	EXPECT_NEAR(G.CanvasBounds.Min.Y, -5.0, 1e-4);
	// The normals follow the plain transform, which has no shear.
	EXPECT_EQ(G.VertexAttributes[0].TangentX.Y, 127);
	EXPECT_EQ(G.VertexAttributes[0].TangentX.Z, 0);
}

TEST(VessaUIVertexTransform, PlanarBoundsOfARotatedRectangle)
{
	const FTransform T(FQuat(FVector(1, 0, 0), FMath::DegreesToRadians(90.0)), FVector(0, 10, 0));
	FVector2D Min, Max;
	// A quarter turn swaps the extents, so the 4 x 2 rectangle becomes 2 wide and 4 high around
	// (10, 0). Mapping only the two given corners would leave min above max on one axis, so the
	// result has to be sorted or built from extents.
	MapPlanarBounds(FVector2D(-2, -1), FVector2D(2, 1), FVessaUIPlanarTransform::FromTransform(T), Min, Max);
	EXPECT_NEAR(Min.X, 9.0, 1e-5);
	EXPECT_NEAR(Max.X, 11.0, 1e-5);
	EXPECT_NEAR(Min.Y, -2.0, 1e-5);
	EXPECT_NEAR(Max.Y, 2.0, 1e-5);
}

TEST(VessaUIVertexTransform, CoordinateLimitAllowsRollButNotDepthOrTilt)
{
	// Roll turns about the depth axis and the offset lies in the drawing plane, so the content
	// stays flat. One unit of depth, or 10 degrees of yaw or pitch, takes it out of that plane and
	// fails.
	EXPECT_TRUE(IsWithinUICoordinateLimit(FTransform(FRotator(0, 0, 35).Quaternion(), FVector(0, 500, -80))));
	EXPECT_FALSE(IsWithinUICoordinateLimit(FTransform(FQuat::Identity, FVector(1, 0, 0))));
	EXPECT_FALSE(IsWithinUICoordinateLimit(FTransform(FRotator(0, 10, 0).Quaternion(), FVector(0, 0, 0))));
	EXPECT_FALSE(IsWithinUICoordinateLimit(FTransform(FRotator(10, 0, 0).Quaternion(), FVector(0, 0, 0))));
}
