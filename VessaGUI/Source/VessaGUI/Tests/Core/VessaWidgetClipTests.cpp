/*
 * Checks the clip nodes that widgets get under a canvas, the texel rows packed from them and the
 * hit test that has to agree with those rows. FClipTree builds the widgets, Refresh walks them to
 * bring their nodes up to date, and WriteClipNodeRow packs a node together with its ancestors'
 * levels. Changed settings mark widgets dirty, so the tests refresh before they look at new nodes,
 * rows or hits. The last test covers reading a single texture pixel.
 */
#include "Core/VessaCanvas.h"
#include "Core/VessaClipNode.h"
#include "Core/VessaUIDataAsTexture.h"
#include "Core/VessaWidget.h"
#include "Engine/Texture2D.h"
#include "Library/VessaUIUtils.h"
#include "Visuals/VessaVisualBatchMesh.h"
#include "VessaUIClipShading.h"
#include "VessaWidgetTestTypes.h"

#include <gtest/gtest.h>

#include <cstring>

using VessaWidgetTests::MakeWidget;

namespace
{
// A root with a canvas, the canvas's clip data texture (row 0 kept back) and a copy of the
// canvas's record list as of the last refresh.
struct FClipTree
{
	FClipTree()
	{
		Root = MakeWidget(nullptr, TEXT("Root"));
		Root->SetWidth(1000.0f);
		Root->SetHeight(1000.0f);
		Canvas = Root->AddCanvasComponent();
	}
	// Makes a square widget centred on its position within the parent. A size of 300 at the origin
	// covers -150 to 150, which the points and half sizes in the tests are worked out from.
	UVessaWidget* Add(UVessaWidget* Parent, const TCHAR* Name, float Size, EVessaWidgetClipping Mode, FVector2D Position = FVector2D(0, 0))
	{
		UVessaWidget* W = MakeWidget(nullptr, Name);
		Parent->AddChild(W);
		W->SetWidth(Size);
		W->SetHeight(Size);
		W->SetAnchoredPosition(Position);
		W->SetClipping(Mode);
		return W;
	}
	// The canvas rebuild: every dirty widget, parents first.
	void Refresh()
	{
		// Starting the tree is left to the first refresh, after the test has added its widgets,
		// and happens once.
		if (!bStarted)
		{
			VessaWidgetTests::StartTree(Root);
			bStarted = true;
			// The canvas registers with the started tree and takes its rows then.
			Data = Canvas->GetClipDataAsTexture();
			// An open batch keeps row updates in the queue, where the tests can count them through
			// GetPendingUpdates.
			Data->BeginBatch();
		}
		RefreshFrom(Root);
	}
	void RefreshFrom(UVessaWidget* W)
	{
		// The parent comes first because a child's node links to its parent's node, or is that
		// very node when the child inherits.
		W->RefreshClipNode(Canvas);
		Nodes = Canvas->GetClipDataEntries();
		for (UVessaWidget* Child : W->GetChildren())
		{
			RefreshFrom(Child);
		}
	}
	void ClearQueue()
	{
		// Empties the queue and opens a new batch, so the next count starts at 0 and later writes
		// are queued again.
		Data->FlushPendingRowUpdates();
		Data->BeginBatch();
	}
	static TArray<FVector4f> Texels(const FVessaClipNode& Node)
	{
		TArray<FVector4f> Out;
		// A texel is four floats, 16 bytes. The bytes are copied over instead of being read
		// through a float pointer, which would raise alignment and aliasing questions.
		Out.SetNum(Node.LastRowBytes.Num() / 16);
		std::memcpy(Out.GetData(), Node.LastRowBytes.GetData(), Out.Num() * 16);
		return Out;
	}

	UVessaWidget* Root = nullptr;
	UVessaCanvas* Canvas = nullptr;
	UVessaUIDataAsTexture* Data = nullptr;
	TArray<TSharedPtr<FVessaClipNode>> Nodes;
	bool bStarted = false;
};

// Makes an uncompressed white texture whose alpha comes from the callback. The bytes of a pixel
// are blue, green, red, alpha, so alpha is at offset 3.
UTexture2D* MakeMaskTexture(const TCHAR* Name, TFunctionRef<uint8(int32 X, int32 Y)> Alpha, int32 Size = 4)
{
	UTexture2D* Texture = UTexture2D::CreateTransient(Size, Size, PF_B8G8R8A8, FName(Name));
	uint8* Bytes = static_cast<uint8*>(Texture->GetPlatformData()->Mips[0].BulkData.Lock(LOCK_READ_WRITE));
	for (int32 Y = 0; Y < Size; ++Y)
	{
		for (int32 X = 0; X < Size; ++X)
		{
			// Rows follow each other without padding: with a side of 4, pixel (2, 1) starts at
			// byte (1 * 4 + 2) * 4 = 24.
			uint8* P = Bytes + (Y * Size + X) * 4;
			P[0] = P[1] = P[2] = 255;
			P[3] = Alpha(X, Y);
		}
	}
	Texture->GetPlatformData()->Mips[0].BulkData.Unlock();
	return Texture;
}

// HitTest keeps its default, so a test in which the alpha should decide hits has to set it as
// well.
FVessaClipMask TextureMask(UTexture2D* Texture)
{
	FVessaClipMask Mask;
	Mask.Source = EVessaClipMaskSource::Texture;
	Mask.Texture = Texture;
	return Mask;
}

// A sampler that delivers nothing, enough for rows whose mask is computed and has no texture to
// read.
const auto SampleNothing = [](int32, const FVector2f&, FLinearColor&) { return false; };
} // namespace

TEST(VessaWidgetClip, NestedLevelsWriteOneRowAndOnlyChangesAreQueued)
{
	FClipTree T;
	UVessaWidget* A = T.Add(T.Root, TEXT("A"), 300.0f, EVessaWidgetClipping::ClipToBounds);
	UVessaWidget* B = T.Add(A, TEXT("B"), 200.0f, EVessaWidgetClipping::ClipToBounds);
	UVessaWidget* C = T.Add(B, TEXT("C"), 100.0f, EVessaWidgetClipping::ClipToBounds, FVector2D(10.0, 20.0));
	UVessaWidget* D = T.Add(C, TEXT("D"), 50.0f, EVessaWidgetClipping::Inherit);
	T.Refresh();

	const TSharedPtr<FVessaClipNode> Node = C->GetClipNode();
	ASSERT_TRUE(Node.IsValid());
	EXPECT_EQ(Node->Parent, B->GetClipNode());
	EXPECT_EQ(B->GetClipNode()->Parent, A->GetClipNode());
	EXPECT_EQ(D->GetClipNode(), Node) << "an inheriting widget shares its parent's node";
	EXPECT_EQ(T.Nodes.Num(), 3) << "and makes no node or row of its own";
	// Row 0 is kept back, so A, B and C take rows 1, 2 and 3.
	EXPECT_EQ(Node->DataRowIndex, 3);

	UVessaWidget::WriteClipNodeRow(*Node);
	ASSERT_EQ(T.Data->GetPendingUpdates().Num(), 1);
	EXPECT_EQ(T.Data->GetPendingUpdates()[0].Row, 3);
	EXPECT_EQ(T.Data->GetPendingUpdates()[0].Count, 80);
	TArray<FVector4f> Row = FClipTree::Texels(*Node);
	ASSERT_EQ(Row.Num(), 80);
	// C is moved by (10, 20): its level maps canvas points back by that much.
	EXPECT_EQ(Row[1], FVector4f(0.0f, 1.0f, 0.0f, -10.0f));
	EXPECT_EQ(Row[2], FVector4f(0.0f, 0.0f, 1.0f, -20.0f));
	// Levels are packed innermost first, five texels each as long as there is no mask, with the
	// half size in the fourth: C at 3, B at 8, A at 13. The three fill texels 0 to 14 of the 80
	// and the rest has to be zero.
	EXPECT_EQ(Row[3], FVector4f(50.0f, 50.0f, 0.0f, 1.0f));
	EXPECT_EQ(Row[8], FVector4f(100.0f, 100.0f, 0.0f, 1.0f));
	EXPECT_EQ(Row[13], FVector4f(150.0f, 150.0f, 0.0f, 1.0f));
	for (int32 Texel = 15; Texel < 80; ++Texel)
	{
		EXPECT_EQ(Row[Texel], FVector4f(0.0f, 0.0f, 0.0f, 0.0f)) << Texel;
	}

	T.ClearQueue();
	// The node still has the bytes of its last write, and an equal row is not queued again.
	UVessaWidget::WriteClipNodeRow(*Node);
	EXPECT_EQ(T.Data->GetPendingUpdates().Num(), 0) << "unchanged settings queue nothing";

	FVessaClipMask Ellipse;
	Ellipse.Shape = EVessaClipMaskShape::Ellipse;
	// C's row contains B's level, so a mask on B makes C's row out of date too. The links between
	// the nodes do not change, which is why C keeps its node.
	B->SetClipMask(Ellipse);
	EXPECT_TRUE(B->IsClipDirty());
	EXPECT_TRUE(C->IsClipDirty()) << "descendants that intersect follow";
	T.Refresh();
	EXPECT_EQ(C->GetClipNode(), Node) << "a new mask keeps the chain";
	UVessaWidget::WriteClipNodeRow(*Node);
	ASSERT_EQ(T.Data->GetPendingUpdates().Num(), 1);
	EXPECT_EQ(T.Data->GetPendingUpdates()[0].Count, 144);
	Row = FClipTree::Texels(*Node);
	ASSERT_EQ(Row.Num(), 144);
	EXPECT_EQ(Row[3].Z, 0.0f);
	EXPECT_EQ(Row[8], FVector4f(100.0f, 100.0f, 1.0f, 1.0f)) << "B's level is followed by its mask block";
	EXPECT_EQ(Row[10].W, 4.0f) << "flags: a mask block of shape Ellipse";
	// B's five texels and four of mask block push A's level to 5 + 9 = 14, so its half size moves
	// from 13 to 17.
	EXPECT_EQ(Row[17], FVector4f(150.0f, 150.0f, 0.0f, 1.0f)) << "B took nine texels";
}

TEST(VessaWidgetClip, HitTestFollowsTheModesAndCountsEdgesAsInside)
{
	FClipTree T;
	UVessaWidget* A = T.Add(T.Root, TEXT("A"), 300.0f, EVessaWidgetClipping::ClipToBounds);
	UVessaWidget* C = T.Add(A, TEXT("C"), 100.0f, EVessaWidgetClipping::ClipToBounds, FVector2D(150.0, 0.0));
	T.Refresh();

	struct FCase
	{
		EVessaWidgetClipping Mode;
		double Y;
		bool bVisible;
	};
	// A covers -150 to 150 and C covers 100 to 200. With both in force 100 to 150 is visible, so
	// 180 fails on A and 90 on C. Without intersecting, A is dropped and 180 passes. Inherit
	// leaves A alone in force, so 90 passes. Disabled drops both, and even 400 passes.
	const FCase Cases[] = {
		{EVessaWidgetClipping::ClipToBounds, 120.0, true},
		{EVessaWidgetClipping::ClipToBounds, 150.0, true},
		{EVessaWidgetClipping::ClipToBounds, 180.0, false},
		{EVessaWidgetClipping::ClipToBounds, 90.0, false},
		{EVessaWidgetClipping::ClipToBoundsWithoutIntersecting, 180.0, true},
		{EVessaWidgetClipping::ClipToBoundsWithoutIntersecting, 90.0, false},
		{EVessaWidgetClipping::Inherit, 90.0, true},
		{EVessaWidgetClipping::Inherit, 180.0, false},
		{EVessaWidgetClipping::Disabled, 400.0, true},
	};
	for (const FCase& Case : Cases)
	{
		C->SetClipping(Case.Mode);
		T.Refresh();
		EXPECT_EQ(C->IsPointVisibleOnClip(FVector(0.0, Case.Y, 0.0)), Case.bVisible) << static_cast<int32>(Case.Mode) << " at " << Case.Y;
	}

	// Corners larger than half the rectangle are held to it: a full circle of radius 150.
	C->SetClipping(EVessaWidgetClipping::Inherit);
	A->SetClippingCornerRadius(FVector4f(400.0f, 400.0f, 400.0f, 400.0f));
	T.Refresh();
	// The point (100, 100) is 141.4 from the centre and inside a radius of 150, (110, 110) is
	// 155.6 away and outside, and (150, 0) lies on the edge, which counts as inside.
	EXPECT_TRUE(C->IsPointVisibleOnClip(FVector(0.0, 100.0, 100.0)));
	EXPECT_FALSE(C->IsPointVisibleOnClip(FVector(0.0, 110.0, 110.0)));
	EXPECT_TRUE(C->IsPointVisibleOnClip(FVector(0.0, 150.0, 0.0)));
}

TEST(VessaWidgetClip, SettingsMarkOnlyWhatDependsOnThem)
{
	FClipTree T;
	UVessaWidget* A = T.Add(T.Root, TEXT("A"), 300.0f, EVessaWidgetClipping::ClipToBounds);
	UVessaWidget* Inheriting = T.Add(A, TEXT("Inheriting"), 100.0f, EVessaWidgetClipping::Inherit);
	UVessaWidget* Own = T.Add(A, TEXT("Own"), 100.0f, EVessaWidgetClipping::ClipToBoundsWithoutIntersecting);
	UVessaWidget* UnderOwn = T.Add(Own, TEXT("UnderOwn"), 50.0f, EVessaWidgetClipping::Inherit);
	T.Refresh();
	ASSERT_FALSE(Inheriting->IsClipDirty());

	// A margin changes the numbers of a level but not which nodes are linked, so A is dirty while
	// its chain is not.
	A->SetClippingMargin(FMargin(5.0f));
	EXPECT_TRUE(A->IsClipDirty());
	EXPECT_FALSE(A->IsClipChainDirty());
	EXPECT_TRUE(Inheriting->IsClipDirty());
	EXPECT_FALSE(Own->IsClipDirty()) << "a subtree that ignores its ancestors' clip is left alone";
	EXPECT_FALSE(UnderOwn->IsClipDirty());
	T.Refresh();

	// The same effective mode through a layout's override: nothing to redo.
	Inheriting->SetClippingOverride(EVessaWidgetClipping::ClipToBounds);
	// The override turns Inherit into a clip of its own, so this widget needs a new node. The two
	// calls after the refresh leave the effective mode at ClipToBounds and mark nothing.
	EXPECT_TRUE(Inheriting->IsClipChainDirty());
	T.Refresh();
	Inheriting->SetClipping(EVessaWidgetClipping::ClipToBounds);
	EXPECT_FALSE(Inheriting->IsClipDirty());
	Inheriting->ClearClippingOverride();
	EXPECT_FALSE(Inheriting->IsClipDirty()) << "its own mode is no longer Inherit";

	// A plain Rect mask is not enabled and changes no texture.
	FVessaClipMask Plain;
	EXPECT_FALSE(Plain.IsEnabled());
	// A threshold alone does not enable the mask, while inverting it does.
	Plain.Threshold = 0.25f;
	EXPECT_FALSE(Plain.IsEnabled());
	Plain.bInvert = true;
	EXPECT_TRUE(Plain.IsEnabled());
}

TEST(VessaWidgetClip, OnlyTheOuterTwoTextureMasksGetSlots)
{
	FClipTree T;
	UTexture2D* Textures[3];
	UVessaWidget* Widgets[3];
	UVessaWidget* Parent = T.Root;
	const TCHAR* Names[3] = {TEXT("Outer"), TEXT("Middle"), TEXT("Inner")};
	for (int32 Index = 0; Index < 3; ++Index)
	{
		Textures[Index] = MakeMaskTexture(Names[Index], [](int32, int32) { return uint8(255); });
		// Sides of 300, 200 and 100, each widget inside the one before.
		Widgets[Index] = T.Add(Parent, Names[Index], 300.0f - 100.0f * Index, EVessaWidgetClipping::ClipToBounds);
		Widgets[Index]->SetClipMask(TextureMask(Textures[Index]));
		Parent = Widgets[Index];
	}
	T.Refresh();
	FVessaClipNode& Inner = *Widgets[2]->GetClipNode();
	UVessaWidget::WriteClipNodeRow(Inner);

	TArray<FVessaClipLevel> Levels;
	UVessaWidget::GatherClipLevels(Inner, Levels);
	ASSERT_EQ(Levels.Num(), 3);
	// Levels run from the innermost at 0 to the outermost at 2, while slots are handed out from
	// the outermost inwards. The third texture gets -1, and the node records that in its
	// diagnostic flags.
	EXPECT_EQ(Levels[2].TextureSlot, 0);
	EXPECT_EQ(Levels[1].TextureSlot, 1);
	EXPECT_EQ(Levels[0].TextureSlot, -1);
	EXPECT_EQ(Inner.MaskTextures[0].Get(), Textures[0]);
	EXPECT_EQ(Inner.MaskTextures[1].Get(), Textures[1]);
	EXPECT_EQ(Inner.DiagnosticFlags, FVessaClipNode::DiagnosticTextureWithoutSlot);
	const TArray<FVector4f> Row = FClipTree::Texels(Inner);
	// A level's mask block starts after its five texels and has its flags in the W of its first
	// texel, stored as a float. The inner block is therefore at 5, the middle level at 9 and its
	// block at 14.
	const uint32 InnerFlags = static_cast<uint32>(Row[5].W);
	EXPECT_EQ((InnerFlags >> VessaUIClip::EBlockFlag::SourceShift) & 3u, 0u) << "the innermost is packed without its texture";
	const uint32 MiddleFlags = static_cast<uint32>(Row[14].W);
	EXPECT_EQ((MiddleFlags >> VessaUIClip::EBlockFlag::SourceShift) & 3u, 1u);
	EXPECT_NE(MiddleFlags & VessaUIClip::EBlockFlag::TextureSlot1, 0u);

	UTexture* Region0 = nullptr;
	UTexture* Region1 = nullptr;
	UVessaWidget::GatherClipRegions(&Inner, Region0, Region1);
	EXPECT_EQ(Region0, Textures[0]);
	EXPECT_EQ(Region1, Textures[1]);
}

TEST(VessaWidgetClip, MasksAgreeBetweenTheHitTestAndTheShaderRow)
{
	FClipTree T;
	UVessaWidget* A = T.Add(T.Root, TEXT("A"), 200.0f, EVessaWidgetClipping::ClipToBounds, FVector2D(30.0, -10.0));
	FVessaClipMask Noise;
	Noise.Source = EVessaClipMaskSource::Procedural;
	Noise.Pattern = EVessaClipMaskPattern::Noise;
	Noise.Frequency = 4.0f;
	Noise.Seed = 11;
	Noise.Rotation = 30.0f;
	Noise.HitTest = EVessaClipMaskHitTest::Mask;
	A->SetClipMask(Noise);
	T.Refresh();
	FVessaClipNode& Node = *A->GetClipNode();
	UVessaWidget::WriteClipNodeRow(Node);
	const TArray<FVector4f> Row = FClipTree::Texels(Node);
	ASSERT_EQ(Row.Num(), 144);

	int32 Shown = 0;
	int32 Hidden = 0;
	// A covers -70 to 130 by -110 to 90. The grid stays 5 inside those edges, so the mask alone
	// decides at its 784 points.
	for (int32 Y = -65; Y <= 125; Y += 7)
	{
		for (int32 Z = -105; Z <= 85; Z += 7)
		{
			const FVector Point(0.0, Y, Z);
			const bool bCpu = A->IsPointVisibleOnClip(Point);
			const float Shader = VessaUIClip::RowCoverage(Row.GetData(), Row.Num(), FVector3f(0.0f, Y, Z), 0.0f, SampleNothing);
			// Away from the 0.5 line the two must agree exactly.
			if (FMath::Abs(Shader - 0.5f) > 1e-4f)
			{
				EXPECT_EQ(bCpu, Shader >= 0.5f) << Y << ", " << Z << ": " << Shader;
			}
			(bCpu ? Shown : Hidden) += 1;
		}
	}
	// Both outcomes have to be common; agreement on a mask that shows or hides everything would
	// prove little.
	EXPECT_GT(Shown, 50);
	EXPECT_GT(Hidden, 50);

	// Hit-tested by its bounds, the same mask lets every point of the rectangle through.
	Noise.HitTest = EVessaClipMaskHitTest::Bounds;
	A->SetClipMask(Noise);
	T.Refresh();
	EXPECT_TRUE(A->IsPointVisibleOnClip(FVector(0.0, 30.0, -10.0)));
	EXPECT_TRUE(A->IsPointVisibleOnClip(FVector(0.0, 125.0, 85.0)));
	// Just past the edge at 130: the rectangle still clips when the mask is ignored.
	EXPECT_FALSE(A->IsPointVisibleOnClip(FVector(0.0, 131.0, 0.0)));
}

TEST(VessaWidgetClip, PolygonAndTextureMasksInTheHitTest)
{
	FClipTree T;
	UVessaWidget* A = T.Add(T.Root, TEXT("A"), 100.0f, EVessaWidgetClipping::ClipToBounds);
	FVessaClipMask Triangle;
	Triangle.Shape = EVessaClipMaskShape::Polygon;
	Triangle.Sides = 3;
	A->SetClipMask(Triangle);
	T.Refresh();
	EXPECT_TRUE(A->IsPointVisibleOnClip(FVector(0.0, 45.0, 45.0))) << "Bounds ignores the polygon";
	Triangle.HitTest = EVessaClipMaskHitTest::Mask;
	A->SetClipMask(Triangle);
	T.Refresh();
	// (45, 45) is inside the square with half side 50 but outside the triangle, whose top vertex
	// points towards positive Z.
	EXPECT_FALSE(A->IsPointVisibleOnClip(FVector(0.0, 45.0, 45.0)));
	EXPECT_TRUE(A->IsPointVisibleOnClip(FVector(0.0, 0.0, 0.0)));
	EXPECT_TRUE(A->IsPointVisibleOnClip(FVector(0.0, 0.0, 49.0)) ) << "near the top vertex";

	// The left half of the mask texture is clear; a mask without a readable texture is opaque.
	UTexture2D* HalfClear = MakeMaskTexture(TEXT("HalfClear"), [](int32 X, int32) { return uint8(X < 2 ? 0 : 255); });
	FVessaClipMask Textured = TextureMask(HalfClear);
	Textured.HitTest = EVessaClipMaskHitTest::Mask;
	A->SetClipMask(Textured);
	T.Refresh();
	// -25 lies a quarter of the way across and falls in the clear column 1 of 4; 25 lies at three
	// quarters, in the opaque column 3.
	EXPECT_FALSE(A->IsPointVisibleOnClip(FVector(0.0, -25.0, 0.0)));
	EXPECT_TRUE(A->IsPointVisibleOnClip(FVector(0.0, 25.0, 0.0)));
	UTexture2D* Compressed = UTexture2D::CreateTransient(4, 4, PF_DXT5, FName(TEXT("Compressed")));
	Textured.Texture = Compressed;
	A->SetClipMask(Textured);
	T.Refresh();
	// The same point was hidden by the readable texture above.
	EXPECT_TRUE(A->IsPointVisibleOnClip(FVector(0.0, -25.0, 0.0)));
}

TEST(VessaWidgetClip, ClipToBelowFollowsTheFirstEarlierSiblingThatDoesNotClipItself)
{
	FClipTree T;
	UVessaWidget* Group = T.Add(T.Root, TEXT("Group"), 400.0f, EVessaWidgetClipping::Inherit);
	UVessaWidget* Under = T.Add(Group, TEXT("Under"), 100.0f, EVessaWidgetClipping::Inherit);
	UTestQuadVisual* Quad = static_cast<UTestQuadVisual*>(Under->CreateNewVisual(UTestQuadVisual::StaticClass()));
	UVessaWidget* First = T.Add(Group, TEXT("First"), 300.0f, EVessaWidgetClipping::Inherit);
	UVessaWidget* Second = T.Add(Group, TEXT("Second"), 300.0f, EVessaWidgetClipping::Inherit);
	First->SetClipToBelow(true);
	Second->SetClipToBelow(true);
	EXPECT_EQ(First->FindClipToBelowUnderlay(), Under);
	// The search passes over First, which clips to below itself, and goes on to Under.
	EXPECT_EQ(Second->FindClipToBelowUnderlay(), Under) << "consecutive clip-to-below siblings share one underlay";
	EXPECT_EQ(Under->FindClipToBelowUnderlay(), nullptr);
	T.Refresh();

	const TSharedPtr<FVessaClipNode> Node = First->GetClipNode();
	ASSERT_TRUE(Node.IsValid());
	EXPECT_EQ(Node->Kind, FVessaClipNode::KindUnderlay);
	EXPECT_EQ(Node->Underlay.Get(), Under);
	EXPECT_NE(Second->GetClipNode(), Node) << "each has its node, over the same underlay";
	EXPECT_EQ(Second->GetClipNode()->Underlay.Get(), Under);

	// Before the underlay has drawn it offers no level.
	UVessaWidget::WriteClipNodeRow(*Node);
	// 80 is the length without a mask block. Once UpdateGeometry has given the visual its shape,
	// the row grows to 144.
	EXPECT_EQ(FClipTree::Texels(*Node).Num(), 80);
	Quad->UpdateGeometry();
	UVessaWidget::WriteClipNodeRow(*Node);
	const TArray<FVector4f> Row = FClipTree::Texels(*Node);
	ASSERT_EQ(Row.Num(), 144);
	// The half size of 50 is Under's, not the 150 of First. That is also why 60 is hidden below
	// although First itself reaches that far.
	EXPECT_EQ(Row[3], FVector4f(50.0f, 50.0f, 1.0f, 1.0f));
	const uint32 Flags = static_cast<uint32>(Row[5].W);
	EXPECT_EQ(Flags & 3u, 1u) << "an underlay-shape block";
	EXPECT_NE(Flags & VessaUIClip::EBlockFlag::NineSlice, 0u);
	EXPECT_TRUE(First->IsPointVisibleOnClip(FVector(0.0, 40.0, 0.0)));
	EXPECT_FALSE(First->IsPointVisibleOnClip(FVector(0.0, 60.0, 0.0)));

	// Turning the underlay into a clip-to-below sibling itself moves the others on.
	Under->SetClipToBelow(true);
	EXPECT_TRUE(First->IsClipChainDirty());
	// Under no longer qualifies and nothing stands before it, so no underlay is left.
	EXPECT_EQ(First->FindClipToBelowUnderlay(), nullptr);
}

TEST(VessaUIUtils, ReadTexturePixelClampsAndRefusesWhatItCannotRead)
{
	// The alpha numbers the pixels row by row from 0 to 15, so a result tells which pixel was
	// read.
	UTexture2D* Texture = MakeMaskTexture(TEXT("Ramp"), [](int32 X, int32 Y) { return uint8(Y * 4 + X); });
	struct FCase
	{
		double U, V;
		uint8 Alpha;
	};
	// Coordinates are scaled by 4, cut to whole pixels and held within 0 to 3: (1, 1) reads pixel
	// (3, 3) = 15, (-0.5, 2) reads (0, 3) = 12, and (0.6, 0.3) gives 2.4 and 1.2, so (2, 1) = 6.
	const FCase Cases[] = {{0.0, 0.0, 0}, {1.0, 1.0, 15}, {-0.5, 2.0, 12}, {0.6, 0.3, 6}};
	for (const FCase& Case : Cases)
	{
		FColor Pixel(1, 2, 3, 4);
		ASSERT_TRUE(ReadTexturePixel(Texture, FVector2D(Case.U, Case.V), Pixel));
		EXPECT_EQ(Pixel, FColor(255, 255, 255, Case.Alpha)) << Case.U << ", " << Case.V;
	}
	// Odd values that would give away a write: a refused read has to leave the output as it was.
	FColor Untouched(1, 2, 3, 4);
	EXPECT_FALSE(ReadTexturePixel(UTexture2D::CreateTransient(4, 4, PF_DXT5), FVector2D(0.5, 0.5), Untouched));
	EXPECT_FALSE(ReadTexturePixel(nullptr, FVector2D(0.5, 0.5), Untouched));
	EXPECT_EQ(Untouched, FColor(1, 2, 3, 4));
}
