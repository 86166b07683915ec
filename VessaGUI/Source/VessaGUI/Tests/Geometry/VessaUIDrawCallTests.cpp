/*
 * Checks how a batch draw call takes in element geometry, merges it, refreshes it in place and
 * computes its bounds. Two kinds of input feed the tests. Element and BatchOf make bare geometry
 * with chosen counts and boxes, which is enough for merging and bounds, while FDrawCallFixture
 * runs real widgets and visuals so that RefreshInPlace has snapshots to compare. A test first
 * fills a call's elements and counts, then asks for a rebuild or a bounds pass, and reads the
 * merged arrays and boxes.
 */
#include "Core/VessaCanvas.h"
#include "Core/VessaUIDrawCall.h"
#include "Core/VessaWidget.h"
#include "Visuals/VessaVisualBatchMesh.h"
#include "VessaWidgetTestTypes.h"

#include <gtest/gtest.h>

using VessaWidgetTests::MakeWidget;

// A batch mesh drawing its widget's rectangle as one quad, or as four indexless vertices.
class UTestDrawCallQuad : public UVessaVisualBatchMesh
{
	UCLASS_BODY(UTestDrawCallQuad, UVessaVisualBatchMesh, VessaGUITests)

public:
	// The four change flags are ignored and vertices and attributes are rewritten in full, so an
	// update after a change to Vertices or bIndexed reflects the new setting. With bIndexed false
	// the index list is not touched here, so the indexless case relies on G arriving with an empty
	// one.
	void OnUpdateGeometry(FVessaUIGeometry& G, bool, bool, bool, bool) override
	{
		const FVector2D Min = GetWidget()->GetLocalSpaceLeftBottomPoint();
		const FVector2D Max = GetWidget()->GetLocalSpaceRightTopPoint();
		const int32 N = Vertices;
		G.LocalVertices.SetNum(N);
		G.VertexAttributes.SetNum(N);
		for (int32 i = 0; i < N; ++i)
		{
			G.LocalVertices[i] = FVessaUILocalVertex();
			// Bit 0 of the vertex number picks right over left and bit 1 picks top over bottom, so
			// 0 is bottom-left, 1 bottom-right, 2 top-left and 3 top-right. The widget's plane is
			// Y and Z, which is why X stays 0.
			G.LocalVertices[i].Position = FVector3f(0.0f, float((i & 1) ? Max.X : Min.X), float((i & 2) ? Max.Y : Min.Y));
			G.VertexAttributes[i] = FVessaUIVertexAttribute();
			G.VertexAttributes[i].Color = GetFinalColor();
		}
		if (bIndexed)
		{
			G.Indices = {0, 3, 2, 0, 1, 3};
		}
	}
	int32 Vertices = 4;
	bool bIndexed = true;
};

namespace
{
// Builds geometry without any widget. Only attributes, indices and bounds are filled, so the
// attribute count stands for the vertex count.
TSharedPtr<FVessaUIGeometry> Element(int32 Vertices, int32 Indices, FBox2D Bounds = FBox2D(FVector2D(0, 0), FVector2D(1, 1)))
{
	TSharedPtr<FVessaUIGeometry> G = MakeShared<FVessaUIGeometry>();
	G->VertexAttributes.SetNum(Vertices);
	for (int32 i = 0; i < Indices; ++i)
	{
		// Indices cycle through the vertices to stay in range: Element(4, 6) gives 0, 1, 2, 3, 0,
		// 1. The Max keeps the modulo from dividing by zero when there are no vertices.
		G->Indices.Add(uint16(i % FMath::Max(Vertices, 1)));
	}
	G->CanvasBounds = Bounds;
	return G;
}

// Lists the elements and sums their counts but merges nothing, so the caller still has to run
// RebuildGeometry or RecalculateBounds. The elements are shared with the caller, not copied.
FVessaUIDrawCall BatchOf(const TArray<TSharedPtr<FVessaUIGeometry>>& Elements)
{
	FVessaUIDrawCall D(EVessaUIDrawCallKind::Batch);
	for (const TSharedPtr<FVessaUIGeometry>& E : Elements)
	{
		D.Elements.Add(E);
		D.VertexCount += E->VertexAttributes.Num();
		D.IndexCount += E->Indices.Num();
	}
	return D;
}

// A canvas with two 10 x 10 quads side by side, geometry built and snapshots taken.
struct FDrawCallFixture
{
	FDrawCallFixture()
	{
		Root = MakeWidget(nullptr, TEXT("Root"));
		Root->AddCanvasComponent();
		for (int32 i = 0; i < 2; ++i)
		{
			UVessaWidget* W = MakeWidget(nullptr, i == 0 ? TEXT("A") : TEXT("B"));
			Root->AddChild(W);
			W->SetWidth(10.0f);
			W->SetHeight(10.0f);
			W->SetAnchoredPosition(FVector2D(i * 20.0, 0.0));
			Widgets.Add(W);
			Quads.Add(static_cast<UTestDrawCallQuad*>(W->CreateNewVisual(UTestDrawCallQuad::StaticClass())));
		}
		// The tree has to be complete and started before the loop below builds geometry, and each
		// quad must be updated before its snapshot is taken.
		VessaWidgetTests::StartTree(Root);
		for (UTestDrawCallQuad* Q : Quads)
		{
			Q->UpdateGeometry();
			// Visuals and Elements are filled in step: entry i of one is the source of entry i of
			// the other. RefreshInPlace is tested on that pairing.
			Call.Visuals.Add(Q);
			TSharedPtr<FVessaUIGeometry> S = Q->GetGeometrySnapshot();
			Call.VertexCount += S->VertexAttributes.Num();
			Call.IndexCount += S->Indices.Num();
			Call.Elements.Add(S);
		}
		Call.RebuildGeometry();
	}

	UVessaWidget* Root = nullptr;
	TArray<UVessaWidget*> Widgets;
	TArray<UTestDrawCallQuad*> Quads;
	FVessaUIDrawCall Call{EVessaUIDrawCallKind::Batch};
};
}

TEST(VessaUIDrawCall, CanAppendTestsKindMaterialBlendClipTextureAndRoom)
{
	// Plain objects stand in for textures and materials, since these checks need nothing but two
	// distinct identities.
	UObject* Tex = NewObject<UTestBehaviour>(GetTransientPackage());
	UObject* Other = NewObject<UTestBehaviour>(GetTransientPackage());
	FVessaUIGeometry G;
	G.VertexAttributes.SetNum(10);
	G.Texture = Tex;

	FVessaUIDrawCall D(EVessaUIDrawCallKind::Batch);
	// The element brings 10 vertices, so 65524 gives a total of 65534, which is accepted, and
	// 65525 gives 65535, which is refused.
	D.VertexCount = 65524;
	EXPECT_TRUE(D.CanAppend(G)) << "an empty texture slot takes the element's texture";
	D.VertexCount = 65525;
	EXPECT_FALSE(D.CanAppend(G)) << "65535 merged vertices would be one too many";
	D.VertexCount = 0;

	struct FCase
	{
		const char* Name;
		TFunction<void(FVessaUIDrawCall&, FVessaUIGeometry&)> Change;
		bool bExpected;
	};
	const FCase Cases[] = {
		{"not a batch", [](FVessaUIDrawCall& C, FVessaUIGeometry&) { C.Kind = uint8(EVessaUIDrawCallKind::PostProcess); }, false},
		{"other material", [&](FVessaUIDrawCall& C, FVessaUIGeometry&) { C.Material = Other; }, false},
		{"other blend", [](FVessaUIDrawCall&, FVessaUIGeometry& E) { E.BlendMode = EVessaUIBlendMode::Additive; }, false},
		{"element clipped, call not", [&](FVessaUIDrawCall&, FVessaUIGeometry& E) { E.ClipMaskTexture0 = Other; }, true},
		{"call clipped, element not", [&](FVessaUIDrawCall& C, FVessaUIGeometry&) { C.ClipMaskTexture1 = Other; }, true},
		{"different clips", [&](FVessaUIDrawCall& C, FVessaUIGeometry& E) { C.ClipMaskTexture0 = Other; E.ClipMaskTexture0 = Tex; }, false},
		{"same main texture", [&](FVessaUIDrawCall& C, FVessaUIGeometry&) { C.MainTexture = Tex; }, true},
		{"other main texture", [&](FVessaUIDrawCall& C, FVessaUIGeometry&) { C.MainTexture = Other; }, false},
		{"text ignores the main slot", [&](FVessaUIDrawCall& C, FVessaUIGeometry& E) { C.MainTexture = Other; E.bIsTextGeometry = true; }, true},
		{"text against another font texture", [&](FVessaUIDrawCall& C, FVessaUIGeometry& E) { C.FontTexture = Other; E.bIsTextGeometry = true; }, false},
	};
	for (const FCase& C : Cases)
	{
		FVessaUIDrawCall Call(EVessaUIDrawCallKind::Batch);
		// Each case works on a new call and its own copy of G, so one case's change cannot leak
		// into the next.
		FVessaUIGeometry E(G);
		C.Change(Call, E);
		EXPECT_EQ(Call.CanAppend(E), C.bExpected) << C.Name;
	}
}

TEST(VessaUIDrawCall, BoundsComeFromIndexedElementsAndLayerRuns)
{
	// A lone element without indices still counts.
	FVessaUIDrawCall Lone = BatchOf({Element(4, 0, FBox2D(FVector2D(-1, -2), FVector2D(3, 4)))});
	Lone.RebuildGeometry();
	EXPECT_EQ(Lone.Vertices.Num(), 4);
	// Canvas X and Y become Y and Z of the box, which lies flat at X = 0.1. The constant is
	// widened from float because the comparison is exact and a double 0.1 would differ.
	EXPECT_EQ(Lone.ElementBounds, FBox(FVector(double(0.1f), -1, -2), FVector(double(0.1f), 3, 4)));
	EXPECT_EQ(Lone.SectionBounds, Lone.ElementBounds);

	// With two, an element without indices brings neither vertices nor bounds.
	FVessaUIDrawCall Two = BatchOf({Element(4, 6, FBox2D(FVector2D(0, 0), FVector2D(1, 1))), Element(4, 0, FBox2D(FVector2D(50, 50), FVector2D(60, 60)))});
	Two.RebuildGeometry();
	EXPECT_EQ(Two.Vertices.Num(), 4);
	EXPECT_EQ(Two.ElementBounds.Max.Y, 1.0);
	Two.RecalculateBounds();
	EXPECT_EQ(Two.ElementBounds.Max.Y, 1.0);

	// Elements under render layers: one entry per run of a layer, none in the call's own box.
	UObject* Root = NewObject<UTestBehaviour>(GetTransientPackage());
	TArray<TSharedPtr<FVessaUIGeometry>> List;
	// Zero means no layer. The runs are elements 0 and 1 (layer 2), element 3 (layer 3) and
	// element 4 (layer 2 again), so layer 2 appears twice in LayerBoxes.
	const int32 Layers[] = {2, 2, 0, 3, 2};
	for (int32 i = 0; i < 5; ++i)
	{
		TSharedPtr<FVessaUIGeometry> E = Element(4, 6, FBox2D(FVector2D(i, i), FVector2D(i + 1, i + 1)));
		if (Layers[i] != 0)
		{
			E->RenderLayerOwner = Root;
			E->RenderLayerValue = Layers[i];
		}
		List.Add(E);
	}
	FVessaUIDrawCall D = BatchOf(List);
	D.RecalculateBounds();
	ASSERT_EQ(D.LayerBoxes.Num(), 3);
	EXPECT_EQ(D.LayerBoxes[0].LayerRow, 2);
	EXPECT_EQ(D.LayerBoxes[0].Box, FBox(FVector(double(0.1f), 0, 0), FVector(double(0.1f), 2, 2)));
	EXPECT_EQ(D.LayerBoxes[1].LayerRow, 3);
	EXPECT_EQ(D.LayerBoxes[2].LayerRow, 2);
	// Element 2 is the one without a layer, so its box from 2 to 3 is the whole of the call's own
	// bounds.
	EXPECT_EQ(D.ElementBounds, FBox(FVector(double(0.1f), 2, 2), FVector(double(0.1f), 3, 3)));
}

TEST(VessaUIDrawCall, RebuildMergesIndicesWithOffsetsOnlyWhenPending)
{
	FVessaUIDrawCall D = BatchOf({Element(4, 6), Element(3, 3), Element(2, 0), Element(4, 3)});
	D.RebuildGeometryIfPending();
	EXPECT_EQ(D.Vertices.Num(), 0) << "nothing owed";
	D.bGeometryKept = true;
	D.RebuildGeometryIfPending();
	EXPECT_FALSE(D.bGeometryKept);
	EXPECT_EQ(D.Vertices.Num(), 11);
	// The second element starts at vertex 4, giving 4, 5, 6. The third has no indices, so its two
	// vertices are left out and the last element starts at 7; the total is 4 + 3 + 4 = 11.
	EXPECT_EQ(D.Indices, (TArray<uint16>{0, 1, 2, 3, 0, 1, 4, 5, 6, 7, 8, 9}));
}

TEST(VessaUIDrawCall, RefreshInPlaceCopiesOnlyChangedElements)
{
	FDrawCallFixture F;
	ASSERT_EQ(F.Call.Vertices.Num(), 8);
	EXPECT_FALSE(F.Call.RefreshInPlace()) << "no snapshot changed";

	F.Widgets[1]->SetAnchoredPosition(FVector2D(40.0, 5.0));
	F.Quads[1]->UpdateGeometry();
	// Holding the old snapshot keeps it alive, so the pointer comparison after the refresh cannot
	// be fooled by a reused address.
	const TSharedPtr<FVessaUIGeometry> Old = F.Call.Elements[1];
	F.Call.Vertices[0].Color = FColor(1, 2, 3, 4);	// a mark the refresh must not overwrite
	ASSERT_TRUE(F.Call.RefreshInPlace());
	EXPECT_NE(F.Call.Elements[1], Old);
	// Vertex 4 is the second quad's bottom-left corner: 40 - 5 = 35 across and 5 - 5 = 0 up, half
	// the 10-unit size being taken off each way.
	EXPECT_EQ(F.Call.Vertices[4].Position, FVector3f(0, 35, 0));
	EXPECT_EQ(F.Call.Vertices[0].Color, FColor(1, 2, 3, 4)) << "the unchanged element is not copied";
	EXPECT_TRUE(F.Call.bIndicesUnchanged);

	// A changed vertex count needs a structural rebuild.
	F.Quads[0]->Vertices = 3;
	F.Quads[0]->MarkAllVerticesDirty();
	F.Quads[0]->UpdateGeometry();
	EXPECT_FALSE(F.Call.RefreshInPlace());
	// Back to four vertices, so that the count mismatch is not what fails the last refresh of this
	// fixture.
	F.Quads[0]->Vertices = 4;
	F.Quads[0]->MarkAllVerticesDirty();
	F.Quads[0]->UpdateGeometry();

	// A kept draw call whose element lost its indices merges at once from its kept snapshots.
	FDrawCallFixture K;
	// Empty vertices with bGeometryKept set imitate a call that holds its snapshots but still owes
	// the merge.
	K.Call.Vertices.Reset();
	K.Call.bGeometryKept = true;
	K.Quads[1]->bIndexed = false;
	K.Quads[1]->MarkAllVerticesDirty();
	K.Quads[1]->UpdateGeometry();
	ASSERT_TRUE(K.Call.RefreshInPlace());
	EXPECT_FALSE(K.Call.bGeometryKept);
	EXPECT_EQ(K.Call.Vertices.Num(), 8) << "merged from the snapshots it kept";
	EXPECT_FALSE(K.Call.bIndicesUnchanged);
	EXPECT_EQ(K.Call.Elements[1]->Indices.Num(), 0);

	// The other way round: an element that gains indices finds no room in the merge of the
	// kept snapshots and is not written past its end.
	K.Call.bGeometryKept = true;
	K.Quads[1]->bIndexed = true;
	K.Quads[1]->MarkAllVerticesDirty();
	K.Quads[1]->UpdateGeometry();
	ASSERT_TRUE(K.Call.RefreshInPlace());
	// The merge starts over rather than adding to the earlier 8 vertices. The kept snapshot of the
	// second quad has no indices, so the first quad's 4 vertices are all it yields.
	EXPECT_EQ(K.Call.Vertices.Num(), 4);
	EXPECT_FALSE(K.Call.bIndicesUnchanged);

	// A visual that is gone fails the refresh.
	F.Widgets[1]->SetAnchoredPosition(FVector2D(60.0, 5.0));
	F.Quads[1]->UpdateGeometry();
	F.Call.Visuals[0] = nullptr;
	EXPECT_FALSE(F.Call.RefreshInPlace());
}

TEST(VessaUIDrawCall, SectionBoundsFollowLayersWithHysteresis)
{
	UObject* Root = NewObject<UTestBehaviour>(GetTransientPackage());
	TSharedPtr<FVessaUIGeometry> Plain = Element(4, 6, FBox2D(FVector2D(0, 0), FVector2D(8, 8)));
	TSharedPtr<FVessaUIGeometry> Layered = Element(4, 6, FBox2D(FVector2D(0, 0), FVector2D(8, 8)));
	Layered->RenderLayerOwner = Root;
	Layered->RenderLayerValue = 1;

	FVessaUIDrawCall NoLayers = BatchOf({Plain});
	NoLayers.RecalculateBounds();
	NoLayers.UpdateSectionBounds(nullptr);
	EXPECT_EQ(NoLayers.SectionBounds, NoLayers.ElementBounds);

	FVessaUIDrawCall D = BatchOf({Plain, Layered});
	D.RecalculateBounds();
	TArray<FMatrix44f> Table;
	// RenderLayerValue 1 selects row 1, so the table needs at least two rows.
	Table.SetNum(2);
	D.UpdateSectionBounds(&Table);
	// The layer box's centre (0.1, 4, 4) with radius half its diagonal; margin 1 (an eighth of
	// about 11.3 is more than 1).
	const double R = std::sqrt(0.25 * 128.0);
	// The sphere is about 11.31 wide and an eighth of that is 1.41, so the bounds run from about
	// -3.07 to 11.07.
	const double M = FMath::Max(1.0, (4.0 + R - (4.0 - R)) / 8.0);
	EXPECT_NEAR(D.SectionBounds.Min.Y, 4.0 - R - M, 1e-6);
	EXPECT_NEAR(D.SectionBounds.Max.Z, 4.0 + R + M, 1e-6);
	const FBox First = D.SectionBounds;

	// A small move of the layer stays inside the loose bounds: they are kept.
	Table[1].M[3][1] = 0.5f;
	D.UpdateSectionBounds(&Table);
	EXPECT_EQ(D.SectionBounds, First);

	// A move out of them, or bounds grown looser than four margins, takes new bounds.
	Table[1].M[3][1] = 40.0f;
	D.UpdateSectionBounds(&Table);
	// The unlayered element still starts at 0 and the layer now reaches 49.66, so the margin is an
	// eighth of that whole span, about 6.21, and the upper bound is about 55.86.
	EXPECT_NEAR(D.SectionBounds.Max.Y, 44.0 + R + (44.0 + R - 0.0) / 8.0, 1e-4);
	Table[1].M[3][1] = 0.0f;
	D.SectionBounds = FBox(FVector(-1000, -1000, -1000), FVector(1000, 1000, 1000));
	D.UpdateSectionBounds(&Table);
	EXPECT_EQ(D.SectionBounds, First);
}

TEST(VessaUIDrawCall, ElementTopologyComparesCountsAndIndices)
{
	TSharedPtr<FVessaUIGeometry> A = Element(4, 6);
	TSharedPtr<FVessaUIGeometry> SameShape = Element(4, 6);
	TSharedPtr<FVessaUIGeometry> OtherIndices = Element(4, 6);
	// The sixth index was 5 % 4 = 1, so this changes one index and leaves both counts equal.
	OtherIndices->Indices[5] = 0;
	EXPECT_FALSE(HasSameElementTopology({}, {})) << "empty lists differ";
	EXPECT_TRUE(HasSameElementTopology({A}, {A}));
	EXPECT_TRUE(HasSameElementTopology({A}, {SameShape}));
	EXPECT_FALSE(HasSameElementTopology({A}, {OtherIndices}));
	EXPECT_FALSE(HasSameElementTopology({A}, {Element(5, 6)}));
	EXPECT_FALSE(HasSameElementTopology({A}, {A, A}));
	EXPECT_FALSE(HasSameElementTopology({A}, {nullptr}));
}
