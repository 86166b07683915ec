/*
 * Checks how a canvas's ordered draw entries become draw calls, and the quad tree that answers
 * overlap queries between rectangles. The batching tests build quads with hand-set bounds, wrap
 * them in entries and run them through BatchDrawEntries, then look at the number, kind and
 * contents of the calls. An element may join an earlier call only if that leaves the picture
 * unchanged, so the order of the entries and the overlap of their bounds decide the results.
 */
#include "Core/VessaCanvasDrawEntry.h"
#include "Core/VessaUIRectQuadTree.h"
#include "Engine/Texture2D.h"

#include <gtest/gtest.h>

namespace
{
// One quad of the given rectangle, flat in the canvas plane.
TSharedPtr<FVessaUIGeometry> Quad(UObject* Texture, double MinX, double MinY, double MaxX, double MaxY,
	EVessaUIBlendMode Blend = EVessaUIBlendMode::Alpha, bool bText = false, int32 Vertices = 4)
{
	TSharedPtr<FVessaUIGeometry> G = MakeShared<FVessaUIGeometry>();
	// Only the number of vertices matters here. Their positions are not set, and the six indices
	// use the first four even when a test asks for 40000 to fill up a call.
	G->VertexAttributes.SetNum(Vertices);
	G->Indices = {0, 1, 2, 0, 2, 3};
	G->Texture = Texture;
	G->bIsTextGeometry = bText;
	G->BlendMode = Blend;
	// The rectangle exists only in these bounds, so overlap and culling in these tests are decided
	// by them.
	G->CanvasBounds = FBox2D(FVector2D(MinX, MinY), FVector2D(MaxX, MaxY));
	return G;
}

FVessaCanvasDrawEntry BatchEntry(TSharedPtr<FVessaUIGeometry> Element)
{
	FVessaCanvasDrawEntry Entry;
	Entry.Kind = uint8(EVessaUIDrawCallKind::Batch);
	Entry.Element = std::move(Element);
	return Entry;
}

FVessaCanvasDrawEntry OwnEntry(EVessaUIDrawCallKind Kind)
{
	FVessaCanvasDrawEntry Entry;
	Entry.Kind = uint8(Kind);
	return Entry;
}

// Runs the entries against a canvas rectangle from -1000 to 1000 on both axes, with no live
// sections and, unless asked for, no culling. The list is taken by value because batching uses it
// up.
TArray<FVessaUIDrawCall> Batch(TArray<FVessaCanvasDrawEntry> Entries, FVessaUIBatchResultInfo* OutInfo = nullptr, bool bCull = false)
{
	TArray<FVessaUIDrawCall> Calls;
	FVessaUIBatchResultInfo Info;
	BatchDrawEntries(FVector2D(-1000, -1000), FVector2D(1000, 1000), Entries, Calls, bCull, {}, Info);
	if (OutInfo)
	{
		*OutInfo = Info;
	}
	return Calls;
}
}

TEST(VessaCanvasBatching, ElementsMergeUnlessSomethingBetweenThemOverlaps)
{
	UObject* T1 = NewObject<UTexture2D>();
	UObject* T2 = NewObject<UTexture2D>();
	UObject* Font = NewObject<UTexture2D>();
	struct FCase
	{
		const char* Name;
		TArray<TSharedPtr<FVessaUIGeometry>> Elements;
		int32 Calls;
	};
	// Calls is the expected number of draw calls. In the first case C passes B and joins A, which
	// leaves A + C and B. In the second C covers 12 to 15 of B, so it can neither go below B nor
	// share its texture, and a third call is needed.
	const FCase Cases[] = {
		// C uses T1 and overlaps nothing of B: it joins A below B.
		{"A(T1), B(T2 over A), C(T1 clear)", {Quad(T1, 0, 0, 10, 10), Quad(T2, 5, 5, 15, 15), Quad(T1, 100, 100, 110, 110)}, 2},
		// C over B must draw above it.
		{"C over B", {Quad(T1, 0, 0, 10, 10), Quad(T2, 5, 5, 15, 15), Quad(T1, 12, 12, 20, 20)}, 3},
		// Touching edges do not overlap.
		{"C touching B", {Quad(T1, 0, 0, 10, 10), Quad(T2, 5, 5, 15, 15), Quad(T1, 15, 15, 20, 20)}, 2},
		// A special blend over an overlap reads what lies below: a call of its own.
		{"Overlay over an overlap", {Quad(T1, 0, 0, 10, 10), Quad(T1, 5, 5, 15, 15, EVessaUIBlendMode::Overlay), Quad(T1, 6, 6, 9, 9, EVessaUIBlendMode::Overlay)}, 3},
		// Screen is fixed function and joins its like.
		{"Screen over Screen", {Quad(T1, 0, 0, 10, 10), Quad(T1, 5, 5, 15, 15, EVessaUIBlendMode::Screen), Quad(T1, 6, 6, 9, 9, EVessaUIBlendMode::Screen)}, 2},
		// Text fills the font slot, an image the main slot: one call.
		{"text and image", {Quad(T1, 0, 0, 10, 10), Quad(Font, 0, 0, 10, 10, EVessaUIBlendMode::Alpha, true)}, 1},
		// 65535 merged vertices would not fit in 16-bit indices.
		{"too many vertices", {Quad(T1, 0, 0, 10, 10, EVessaUIBlendMode::Alpha, false, 40000), Quad(T1, 20, 20, 30, 30, EVessaUIBlendMode::Alpha, false, 25535)}, 2},
	};
	for (const FCase& Case : Cases)
	{
		TArray<FVessaCanvasDrawEntry> Entries;
		for (const TSharedPtr<FVessaUIGeometry>& Element : Case.Elements)
		{
			Entries.Add(BatchEntry(Element));
		}
		EXPECT_EQ(Batch(std::move(Entries)).Num(), Case.Calls) << Case.Name;
	}
}

TEST(VessaCanvasBatching, NothingMergesAcrossACallOfAnotherKind)
{
	UObject* T1 = NewObject<UTexture2D>();
	TArray<FVessaCanvasDrawEntry> Entries;
	Entries.Add(BatchEntry(Quad(T1, 0, 0, 10, 10)));
	FVessaCanvasDrawEntry Mesh = OwnEntry(EVessaUIDrawCallKind::DirectMesh);
	// A mesh entry gives one call per section, so the total is 1 + 2 + 1 + 1 + 1 = 6, and the
	// second mesh call has section index 1.
	Mesh.SectionCount = 2;
	Entries.Add(Mesh);
	Entries.Add(BatchEntry(Quad(T1, 100, 100, 110, 110)));
	Entries.Add(OwnEntry(EVessaUIDrawCallKind::PostProcess));
	// The three quads share a texture and lie clear of each other, so only the mesh and the post
	// process between them keep them apart.
	Entries.Add(BatchEntry(Quad(T1, 200, 200, 210, 210)));
	const TArray<FVessaUIDrawCall> Calls = Batch(std::move(Entries));
	ASSERT_EQ(Calls.Num(), 6);
	const EVessaUIDrawCallKind Kinds[] = {EVessaUIDrawCallKind::Batch, EVessaUIDrawCallKind::DirectMesh, EVessaUIDrawCallKind::DirectMesh,
		EVessaUIDrawCallKind::Batch, EVessaUIDrawCallKind::PostProcess, EVessaUIDrawCallKind::Batch};
	for (int32 Index = 0; Index < Calls.Num(); ++Index)
	{
		EXPECT_EQ(Calls[Index].GetKind(), Kinds[Index]) << Index;
	}
	EXPECT_EQ(Calls[2].SectionIndex, 1u);
}

TEST(VessaCanvasBatching, MergedGeometryOffsetsIndicesAndTheFirstBackMergeIsRecorded)
{
	UObject* T1 = NewObject<UTexture2D>();
	UObject* T2 = NewObject<UTexture2D>();
	FVessaUIBatchResultInfo Info;
	TArray<FVessaCanvasDrawEntry> Entries;
	Entries.Add(BatchEntry(Quad(T1, 0, 0, 10, 10)));
	Entries.Add(BatchEntry(Quad(T2, 50, 50, 60, 60)));
	Entries.Add(BatchEntry(Quad(T1, 100, 100, 110, 110)));
	const TArray<FVessaUIDrawCall> Calls = Batch(std::move(Entries), &Info);
	ASSERT_EQ(Calls.Num(), 2);
	EXPECT_EQ(Calls[0].Elements.Num(), 2);
	EXPECT_EQ(Calls[0].Vertices.Num(), 8);
	// The second quad's indices are raised by the 4 vertices already in the call: 0, 1, 2, 0, 2, 3
	// becomes 4, 5, 6, 4, 6, 7.
	EXPECT_EQ(Calls[0].Indices, (TArray<uint16>{0, 1, 2, 0, 2, 3, 4, 5, 6, 4, 6, 7}));
	EXPECT_TRUE(Calls[0].bOpen);
	// C could go back past B: a move of any element from call 0 on may change the merge.
	EXPECT_FALSE(Info.bNoBackMerge);
	EXPECT_EQ(Info.FirstBackMergeIndex, 0);
}

TEST(VessaCanvasBatching, CullingDropsOnlyElementsWhollyOutsideAndTouchingIsInside)
{
	UObject* T1 = NewObject<UTexture2D>();
	FVessaUIBatchResultInfo Info;
	TArray<FVessaCanvasDrawEntry> Entries;
	// The canvas ends at x = 1000. This quad starts right on the edge and is kept; the next starts
	// at 1001, and the third ends at y = -1001, below the edge at -1000, so both are culled.
	Entries.Add(BatchEntry(Quad(T1, 1000, 0, 1010, 10)));
	Entries.Add(BatchEntry(Quad(T1, 1001, 0, 1010, 10)));
	Entries.Add(BatchEntry(Quad(T1, 0, -1010, 10, -1001)));
	const TArray<FVessaUIDrawCall> Calls = Batch(std::move(Entries), &Info, true);
	ASSERT_EQ(Calls.Num(), 1);
	EXPECT_EQ(Calls[0].Elements.Num(), 1);
	EXPECT_EQ(Info.CulledVisuals.Num(), 2);
}

TEST(VessaCanvasBatching, LiveSectionsKeepTheirGeometry)
{
	UObject* T1 = NewObject<UTexture2D>();
	TSharedPtr<FVessaUIGeometry> A = Quad(T1, 0, 0, 10, 10);
	TSharedPtr<FVessaUIGeometry> B = Quad(T1, 20, 0, 30, 10);
	// Holds the same geometry pointers in the same order as the entries below, as a section
	// already on screen would.
	const FVessaSectionElementList Live = {A, B};
	TArray<FVessaCanvasDrawEntry> Entries;
	Entries.Add(BatchEntry(A));
	Entries.Add(BatchEntry(B));
	TArray<FVessaUIDrawCall> Calls;
	FVessaUIBatchResultInfo Info;
	// The live list is passed by address and has to outlive the call.
	BatchDrawEntries(FVector2D(-1000, -1000), FVector2D(1000, 1000), Entries, Calls, false, {&Live}, Info);
	ASSERT_EQ(Calls.Num(), 1);
	// The merged call matches the live section, so its vertices are not built again, but its
	// bounds are still worked out.
	EXPECT_TRUE(Calls[0].bGeometryKept);
	EXPECT_EQ(Calls[0].Vertices.Num(), 0);
	EXPECT_TRUE(Calls[0].SectionBounds.IsValid);
	// The entries are used up by the batching: a caller that needs them later must keep a copy.
	EXPECT_EQ(Entries.Num(), 0);
}

TEST(VessaCanvasBatching, QuadTreeSplitsAtTheFifthRectangleAndStopsAtDepthEight)
{
	FVessaUIRectQuadTree Tree(FBox2D(FVector2D(0, 0), FVector2D(256, 256)), 0);
	for (int32 Index = 0; Index < 4; ++Index)
	{
		// Four rectangles 5 wide at x = 0, 10, 20 and 30, all in one quarter of the root.
		Tree.Insert(FBox2D(FVector2D(Index * 10, 0), FVector2D(Index * 10 + 5, 5)));
	}
	EXPECT_FALSE(Tree.HasChildren());
	// The centre lines run at 128 and this one spans 120 to 136, so no child can hold it. The
	// split moves the other four down and leaves just this one in the root.
	Tree.Insert(FBox2D(FVector2D(120, 120), FVector2D(136, 136)));
	EXPECT_TRUE(Tree.HasChildren());
	// The rectangle the centre lines cut stays with the root.
	EXPECT_EQ(Tree.GetRects().Num(), 1);
	EXPECT_TRUE(Tree.Overlaps(FBox2D(FVector2D(2, 2), FVector2D(3, 3))));
	// This box fills the gap between the first rectangle, which ends at x = 5, and the second,
	// which starts at 10. It touches both, and touching is no overlap.
	EXPECT_FALSE(Tree.Overlaps(FBox2D(FVector2D(5, 0), FVector2D(10, 5))));
	EXPECT_TRUE(Tree.Overlaps(FBox2D(FVector2D(130, 130), FVector2D(131, 131))));

	// Many tiny rectangles in one corner never go deeper than 8.
	FVessaUIRectQuadTree Deep(FBox2D(FVector2D(0, 0), FVector2D(256, 256)), 0);
	for (int32 Index = 0; Index < 40; ++Index)
	{
		// Equal rectangles can't be separated by splitting. A node at depth 8 is 256 / 2^8 = 1
		// unit wide and 0.001 would still fit into a child, so only the depth limit ends the
		// descent.
		Deep.Insert(FBox2D(FVector2D(0, 0), FVector2D(0.001, 0.001)));
	}
	const FVessaUIRectQuadTree* Node = &Deep;
	while (Node->HasChildren())
	{
		// Child 2 is the quarter that holds the (0, 0) corner; the walk follows it to the leaf,
		// where all 40 must have gathered.
		Node = Node->GetChild(2);
	}
	EXPECT_EQ(Node->GetDepth(), FVessaUIRectQuadTree::MaxDepth);
	EXPECT_EQ(Node->GetRects().Num(), 40);
}
