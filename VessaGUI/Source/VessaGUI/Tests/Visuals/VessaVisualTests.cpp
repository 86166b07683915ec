/*
 * Checks how visuals turn dirty flags into geometry, data row writes, snapshots and clip shapes.
 * Most cases build a root widget with a canvas and a child that draws a quad, start the tree, mark
 * something dirty, call UpdateGeometry and read back flags, vertices or the row words queued on
 * the canvas. Geometry that went to the canvas queue has to be waited for before its vertices are
 * read. The tween cases need a world, and the script cases replace events on classes made at run
 * time.
 */
#include "Core/VessaCanvas.h"
#include "Core/VessaCanvasAsyncFunctionQueue.h"
#include "Core/VessaGUIConsoleVariables.h"
#include "Core/VessaMeshModifierBase.h"
#include "Core/VessaUIDataAsTexture.h"
#include "Core/VessaWidget.h"
#include "Engine/GameInstance.h"
#include "Engine/World.h"
#include "Engine/Texture2D.h"
#include "Misc/StringOutputDevice.h"
#include "UObject/ScriptClass.h"
#include "Visuals/VessaVisualBatchMesh.h"
#include "Visuals/VessaVisualEmpty.h"
#include "Library/VessaUIUtils.h"
#include "Materials/MaterialInterface.h"
#include "Visuals/VessaUIGeometryHelper.h"
#include "VessaUIStats.h"
#include "VessaWidgetTestTypes.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>

using VessaWidgetTests::MakeWidget;

// Reports a change of UVs and of no other channel, so a test can tell which rebuild flag came from
// the modifier and which from the mark.
class UTestUVModifier : public UVessaMeshModifierBase
{
	UCLASS_BODY(UTestUVModifier, UVessaMeshModifierBase, VessaGUITests)

public:
	void GetModifiedChannels(bool& OutTriangles, bool& OutPositions, bool& OutUVs, bool& OutColors) const override
	{
		OutTriangles = OutPositions = OutColors = false;
		OutUVs = true;
	}
};

namespace
{
// Takes the number after the first parenthesis that follows the counter's name in the printed
// stats. Printing also resets the counters, so a call returns the copies made since the call
// before it.
uint64 TakeGeometryCopies()
{
	FStringOutputDevice Out;
	FVessaUIStats::PrintAndReset(Out);
	const std::string Report = TCHAR_TO_UTF8(*Out);
	const size_t At = Report.find("GeometryCopies");
	const size_t Open = Report.find('(', At);
	// stoull stops at the first character that is not a digit, so text after the number does not
	// matter.
	return std::stoull(Report.substr(Open + 1));
}

// A root widget with a canvas and one child of 100 x 100, pivot 0.5, drawn by a test quad.
struct FQuadFixture
{
	// The tree is complete and sized before it starts. A visual whose row is still negative
	// afterwards is registered by hand, because the checks on UV1 and on the columns need a real
	// row.
	FQuadFixture()
	{
		Root = MakeWidget(nullptr, TEXT("Root"));
		Canvas = Root->AddCanvasComponent();
		Child = MakeWidget(nullptr, TEXT("Quad"));
		Root->AddChild(Child);
		Child->SetWidth(100.0f);
		Child->SetHeight(100.0f);
		Visual = static_cast<UTestQuadVisual*>(Child->CreateNewVisual(UTestQuadVisual::StaticClass()));
		VessaWidgetTests::StartTree(Root);
		if (Visual->GetDataRow() < 0)
		{
			Canvas->RegisterWidgetDataRow(Visual);
		}
	}
	// The 32-bit words the last update queued for a column of the visual's data row.
	TArray<uint32> Column(int32 X) const
	{
		TArray<uint32> Words;
		const FVessaUIDataRowBatch& Pending = Canvas->GetWidgetPropertyDataAsTexture()->GetPendingBatch();
		// Later updates replace earlier ones, so a column queued twice yields its last write and a
		// column that was not queued yields an empty array.
		for (const FVessaUIDataRowUpdate& U : Pending.GetUpdates())
		{
			if (U.X == X && U.Row == Visual->GetDataRow())
			{
				Words.SetNum(U.Count);
				// Count is in 32-bit words while memcpy takes bytes, hence the factor of 4.
				std::memcpy(Words.GetData(), Pending.GetData(U), U.Count * 4);
			}
		}
		return Words;
	}
	// Reinterprets the bits and does not convert the number: 0x3F800000 gives 1.0, not
	// 1065353216.0.
	static float AsFloat(uint32 W)
	{
		float F;
		std::memcpy(&F, &W, 4);
		return F;
	}

	UVessaWidget* Root = nullptr;
	UVessaWidget* Child = nullptr;
	UVessaCanvas* Canvas = nullptr;
	UTestQuadVisual* Visual = nullptr;
};
}

// Follows one quad through a first build, an idle update and a change of row; the stages depend on
// each other's state and have to stay in this order.
TEST(VessaVisualBatchMesh, QuadGeometryCarriesCanvasPositionsDataRowAndPropertyColumns)
{
	FQuadFixture F;
	F.Visual->SetPropertiesForMaterial(0x3);
	// The batch is opened before the update, so that the row writes are still pending when Column
	// looks for them.
	F.Canvas->GetWidgetPropertyDataAsTexture()->BeginBatch();
	F.Visual->UpdateGeometry();

	const FVessaUIGeometry& G = *F.Visual->GetGeometry();
	ASSERT_EQ(G.VertexAttributes.Num(), 4);
	// A size of 100 with pivot 0.5 puts the edges at 0 - 50 and 100 - 50. X stays 0 because the
	// quad lies in the YZ plane.
	const FVector3f Expected[4] = {FVector3f(0, -50, -50), FVector3f(0, 50, -50), FVector3f(0, -50, 50), FVector3f(0, 50, 50)};
	for (int32 i = 0; i < 4; ++i)
	{
		EXPECT_EQ(G.VertexAttributes[i].Position, Expected[i]) << i;
		// The row travels to the vertices as a float; small whole numbers are exact there, so
		// plain equality is enough.
		EXPECT_EQ(G.VertexAttributes[i].UV1.X, static_cast<float>(F.Visual->GetDataRow())) << i;
	}
	// Two triangles share the diagonal from vertex 0 to vertex 3.
	EXPECT_EQ(G.Indices, (TArray<uint16>{0, 3, 2, 0, 1, 3}));
	// V runs against Z: the lower vertices have V 1 and the upper ones V 0.
	EXPECT_EQ(G.VertexAttributes[0].UV0, FVector2f(0, 1));
	EXPECT_EQ(G.VertexAttributes[3].UV0, FVector2f(1, 0));
	EXPECT_EQ(G.bInUse.load(), 0) << "four vertices are transformed inline";
	EXPECT_EQ(G.CanvasBounds, FBox2D(FVector2D(-50, -50), FVector2D(50, 50)));
	EXPECT_EQ(F.Visual->GetLocalBoundsMin(), FVector(0, -50, -50));

	EXPECT_EQ(F.Column(0), (TArray<uint32>{0x3F000000u}));
	EXPECT_EQ(F.Column(1), (TArray<uint32>{0u})) << "clip index 0 as a float";
	const TArray<uint32> Size = F.Column(2);
	ASSERT_EQ(Size.Num(), 2);
	EXPECT_EQ(FQuadFixture::AsFloat(Size[0]), 100.0f);
	EXPECT_EQ(FQuadFixture::AsFloat(Size[1]), 100.0f);
	const TArray<uint32> Centre = F.Column(13);
	ASSERT_EQ(Centre.Num(), 2);
	EXPECT_EQ(FQuadFixture::AsFloat(Centre[0]), 0.0f);
	EXPECT_EQ(FQuadFixture::AsFloat(Centre[1]), 0.0f);
	EXPECT_EQ(F.Column(15), (TArray<uint32>{0u})) << "layer 0 differs from the reset cache of -1";
	// The update has consumed its marks. The idle update below depends on this, as a flag left
	// over would cause another build.
	EXPECT_EQ(F.Visual->GetVertexDirtyFlags() & 0x07, 0);
	EXPECT_EQ(F.Visual->GetRenderDirtyFlags(), 0);

	// A second update with nothing dirty writes no row and builds nothing.
	F.Canvas->GetWidgetPropertyDataAsTexture()->FlushPendingRowUpdates();
	// With the first batch flushed and a new one open, an update counted below can only come from
	// the second call.
	F.Canvas->GetWidgetPropertyDataAsTexture()->BeginBatch();
	const int32 Builds = F.Visual->Builds;
	F.Visual->UpdateGeometry();
	EXPECT_EQ(F.Visual->Builds, Builds);
	EXPECT_EQ(F.Canvas->GetWidgetPropertyDataAsTexture()->GetPendingUpdates().Num(), 0);

	// A new data row and a font byte: the vertices take the row, column 0 the byte.
	F.Visual->FontByte = 2;
	F.Visual->SetDataRow(7);
	// A change of row raises three render flags at once, because what was written to the old row
	// has to be written again to the new one.
	EXPECT_EQ(F.Visual->GetRenderDirtyFlags(), 0x04 | 0x08 | 0x10);
	F.Visual->UpdateGeometry();
	// G was bound before the later updates, so this also relies on the visual refilling the same
	// geometry object and not replacing it.
	EXPECT_EQ(G.VertexAttributes[2].UV1.X, 7.0f);
	// The font byte sits in bits 16 to 23: 2 << 16 is 0x00020000, which added to 0x3F000000 gives
	// 0x3F020000.
	EXPECT_EQ(F.Column(0), (TArray<uint32>{0x3F020000u}));
}

// The vertex count decides between an inline transform and a queued task. The sizes sit just
// below, on and above the threshold, which itself counts as large.
TEST(VessaVisualBatchMesh, LargeGeometriesGoToTheCanvasQueueFromTheThreshold)
{
	FQuadFixture F;
	F.Canvas->GetAsyncFunctionQueue()->Enable();
	const int32 Saved = CVarVessaUIAsyncVertexTransformMinVertices.GetValueOnGameThread();
	// The cases below are built around 256, so a different default stops the test here and not in
	// a less obvious check.
	ASSERT_EQ(Saved, 256);

	F.Visual->UpdateGeometry();
	EXPECT_FALSE(F.Canvas->GetAsyncFunctionQueue()->GetCurrentTask().IsValid()) << "4 vertices stay inline";

	struct FCase
	{
		int32 Vertices;
		bool bQueued;
	};
	for (const FCase& C : {FCase{255, false}, FCase{256, true}, FCase{300, true}})
	{
		// A new fixture for each size gives each case its own canvas and queue, so a task from an
		// earlier size cannot be mistaken for this one.
		FQuadFixture G;
		G.Canvas->GetAsyncFunctionQueue()->Enable();
		G.Visual->VertexCount = C.Vertices;
		// The offset makes the transform visible: without it, local and canvas positions would be
		// equal and a skipped transform would pass.
		G.Child->SetRelativeLocation(FVector(0, 10, 0));
		G.Visual->UpdateGeometry();
		EXPECT_EQ(G.Canvas->GetAsyncFunctionQueue()->GetCurrentTask().IsValid(), C.bQueued) << C.Vertices;
		// The worker writes the vertices, so they may be read only after this wait.
		G.Canvas->GetAsyncFunctionQueue()->VessaWaitForAsyncJob();
		const FVessaUIGeometry& Geo = *G.Visual->GetGeometry();
		EXPECT_EQ(Geo.bInUse.load(), 0);
		// The last of 300 vertices has index 299, so its Y is 299 % 100 + 10 = 109; for 256
		// vertices it is 55 + 10 = 65.
		EXPECT_EQ(Geo.VertexAttributes.Last().Position.Y, static_cast<float>((C.Vertices - 1) % 100) + 10.0f) << C.Vertices;
	}

	// 0 sends every geometry, even a quad, to the worker.
	IConsoleVariable* MinVertices = IConsoleManager::Get().FindConsoleVariable(TEXT("r.VessaUI.AsyncVertexTransformMinVertices"));
	// Read before Set, because setting a console variable also records in its flags who set it.
	const EConsoleVariableFlags SavedFlags = MinVertices->GetFlags();
	MinVertices->Set(0);
	FQuadFixture Z;
	Z.Canvas->GetAsyncFunctionQueue()->Enable();
	Z.Visual->UpdateGeometry();
	// EXPECT lets the test go on after a failure, so the variable is still restored below. An
	// ASSERT would return here and leave it at 0 for later tests.
	EXPECT_TRUE(Z.Canvas->GetAsyncFunctionQueue()->GetCurrentTask().IsValid());
	Z.Canvas->GetAsyncFunctionQueue()->VessaWaitForAsyncJob();
	MinVertices->Set(Saved);
	// Who set it last goes back too, so the variable reads as never changed.
	MinVertices->SetFlags(SavedFlags);
}

TEST(VessaVisualBatchMesh, SnapshotsAreCopiedOnlyWhenTheGeometryChanged)
{
	FQuadFixture F;
	F.Visual->UpdateGeometry();
	// Discards the copies counted so far, including those of tests that ran earlier, so the next
	// reading covers only the snapshots taken here.
	TakeGeometryCopies();
	const TSharedPtr<FVessaUIGeometry> First = F.Visual->GetGeometrySnapshot();
	ASSERT_TRUE(First.IsValid());
	EXPECT_EQ(First->LocalVertices.Num(), 0) << "snapshots leave the local vertices out";
	EXPECT_EQ(First->VertexAttributes.Num(), 4);
	// The second request returns the same object, so two requests cost the single copy counted
	// below.
	EXPECT_EQ(F.Visual->GetGeometrySnapshot(), First);
	EXPECT_EQ(TakeGeometryCopies(), 1u);

	F.Visual->SetColor(FColor(10, 20, 30, 255));
	F.Visual->UpdateGeometry();
	const TSharedPtr<FVessaUIGeometry> Second = F.Visual->GetGeometrySnapshot();
	// First still holds the old snapshot, so the new one cannot have been given its address and
	// comparing the pointers is reliable.
	EXPECT_NE(Second, First);
	EXPECT_EQ(Second->VertexAttributes[0].Color, FColor(10, 20, 30, 255));
	EXPECT_EQ(TakeGeometryCopies(), 1u);

	// A rotation and its negative are one; the quad kind is not compared.
	FVessaUIGeometry A(*Second);
	// For an unrotated quad (0, 0, 0, 1) becomes (0, 0, 0, -1): other numbers, but the same
	// rotation, so a comparison by component would wrongly report a change.
	A.LocalToCanvas.SetRotation(FQuat(-Second->LocalToCanvas.GetRotation().X, -Second->LocalToCanvas.GetRotation().Y,
		-Second->LocalToCanvas.GetRotation().Z, -Second->LocalToCanvas.GetRotation().W));
	A.QuadLayout = EVessaUIQuadLayout::None;
	EXPECT_TRUE(A.IsSameAs(*Second));
	// The render flag does take part in the comparison, unlike the quad kind changed above.
	A.bRenderFlag = false;
	EXPECT_FALSE(A.IsSameAs(*Second));
}

// The warning only reports. Indices are uint16, whose largest value is 65535, and the two counts
// lie on either side of the point where the warning begins.
TEST(VessaVisualBatchMesh, VertexCountWarningFromSixtyFiveThousandFiveHundredThirtyFive)
{
	for (const int32 Count : {65534, 65535})
	{
		FQuadFixture F;
		F.Visual->VertexCount = Count;
		F.Visual->UpdateGeometry();
		// Both counts are far above the threshold for the queue, so the geometry may still be in
		// the worker's hands until this returns.
		F.Canvas->GetAsyncFunctionQueue()->VessaWaitForAsyncJob();
		EXPECT_EQ(F.Visual->GetGeometry()->VertexAttributes.Num(), Count) << "the geometry is used unchanged";
		const FString Warning = F.Visual->GetLastVertexCountWarning().ToString();
		if (Count == 65534)
		{
			EXPECT_TRUE(Warning.IsEmpty());
		}
		else
		{
			// Only the start and the end are compared, which leaves out the part of the message
			// between them. The count appears with digit grouping, 65535 as 65,535.
			EXPECT_TRUE(Warning.StartsWith(TEXT("[UVessaVisualBatchMesh::UpdateGeometry]."))) << TCHAR_TO_UTF8(*Warning);
			EXPECT_TRUE(Warning.EndsWith(TEXT(" Too many vertex (65,535) in single UI element: Quad"))) << TCHAR_TO_UTF8(*Warning);
		}
	}
}

TEST(VessaVisualBatchMesh, DirtyMarksAndModifiers)
{
	FQuadFixture F;
	F.Visual->UpdateGeometry();
	// Clears what the first update and the tree start asked of the canvas, so the answers below
	// come from the marks made here.
	F.Canvas->ClearUpdateMarks();

	// A colour-only mark asks a redraw without a rebuild.
	F.Visual->MarkVerticesDirty(false, false, false, true);
	// Colour has its bit outside 0x07, so the zero shows that triangles, positions and UVs were
	// left unmarked.
	EXPECT_EQ(F.Visual->GetVertexDirtyFlags() & 0x07, 0);
	EXPECT_TRUE(F.Canvas->NeedsUpdate());
	EXPECT_FALSE(F.Canvas->NeedsDrawCallRebuild());
	// Moved vertices, unlike new colours, do make the canvas rebuild its draw calls.
	F.Visual->MarkVerticesDirty(false, true, false, false);
	EXPECT_TRUE(F.Canvas->NeedsDrawCallRebuild());
	F.Visual->UpdateGeometry();

	// Adding a modifier twice keeps one entry; both times everything is marked dirty.
	UTestUVModifier* Modifier = F.Child->AddComponent<UTestUVModifier>();
	// The update at the end of each pass clears the marks, so the second pass shows that adding a
	// known modifier sets them again by itself.
	for (int32 Pass = 0; Pass < 2; ++Pass)
	{
		F.Visual->AddMeshModifier(Modifier);
		EXPECT_EQ(F.Visual->GetVertexDirtyFlags() & 0x27, 0x27) << Pass;
		F.Visual->UpdateGeometry();
	}
	EXPECT_EQ(F.Visual->GetMeshModifiers().Num(), 1);

	// A modifier that changes UVs brings the UV flag to a colour-only rebuild.
	F.Visual->MarkVerticesDirty(false, false, false, true);
	F.Visual->UpdateGeometry();
	// The order is triangles, positions, UVs, colours. The mark supplied the last one and the
	// modifier's GetModifiedChannels the third.
	EXPECT_EQ(F.Visual->LastFlags, (TArray<bool>{false, false, true, true}));
	{
		FVessaClipShape Shape;
		// A clip shape describes the plain quad, which no longer matches what is drawn once a
		// modifier may reshape it; the caller gets a reason with the refusal.
		EXPECT_FALSE(F.Visual->GetClipShape(Shape));
		EXPECT_EQ(Shape.Reason, FString(TEXT("the mesh modifiers of the element under it reshape what it draws")));
	}

	F.Visual->RemoveMeshModifier(Modifier);
	F.Visual->RemoveMeshModifier(Modifier);
	EXPECT_EQ(F.Visual->GetVertexDirtyFlags() & 0x07, 0x07) << "removing an absent modifier still marks all dirty";
	EXPECT_EQ(F.Visual->GetMeshModifiers().Num(), 0);
	// Builds once without the modifier, so the clip shape asked for below describes the plain quad
	// again.
	F.Visual->UpdateGeometry();

	FVessaClipShape Shape;
	ASSERT_TRUE(F.Visual->GetClipShape(Shape));
	EXPECT_EQ(Shape.Form, 1);
	// Half of the 100 x 100 size.
	EXPECT_EQ(Shape.HalfSize, FVector2f(50.0f, 50.0f));
	EXPECT_EQ(Shape.SliceU[1], 0.0f);
	EXPECT_EQ(Shape.SliceU[2], 1.0f);
	// V falls from 1 to 0 across the slices, in step with UV0, where the bottom vertices have V 1.
	EXPECT_EQ(Shape.SliceV[0], 1.0f);
	EXPECT_EQ(Shape.SliceV[3], 0.0f);
}

// An update without a canvas must not consume the flags, or the work they stand for would be lost
// by the time a canvas is there.
TEST(VessaVisualBatchMesh, NoCanvasKeepsEveryFlag)
{
	UVessaWidget* Lone = MakeWidget(nullptr, TEXT("Lone"));
	UTestQuadVisual* Visual = static_cast<UTestQuadVisual*>(Lone->CreateNewVisual(UTestQuadVisual::StaticClass()));
	// Taken before the call, since the test compares with whatever a new visual starts with and
	// not with fixed values.
	const uint8 Vertex = Visual->GetVertexDirtyFlags();
	const uint8 Render = Visual->GetRenderDirtyFlags();
	Visual->UpdateGeometry();
	EXPECT_EQ(Visual->Builds, 0);
	EXPECT_EQ(Visual->GetVertexDirtyFlags(), Vertex);
	EXPECT_EQ(Visual->GetRenderDirtyFlags(), Render);
	FVessaClipShape Shape;
	EXPECT_FALSE(Visual->GetClipShape(Shape));
	// Tells a visual that has nothing to offer yet apart from one whose kind has no usable shape.
	EXPECT_TRUE(Shape.bNotDrawnYet);
	EXPECT_EQ(Shape.Reason, FString(TEXT("the element under it has not drawn yet")));
}

TEST(VessaVisual, AlphaColourAndDataRow)
{
	FQuadFixture F;
	struct FCase
	{
		float In;
		uint8 Byte;
	};
	// Alpha is clamped to 0..1, scaled by 255 and truncated: 0.999 gives 254.745 and so 254, and
	// 0.5 gives 127.5 and so 127. Rounding would give 255 and 128.
	for (const FCase& C : {FCase{1.7f, 255}, FCase{-2.0f, 0}, FCase{0.999f, 254}, FCase{0.5f, 127}})
	{
		F.Visual->SetAlpha(C.In);
		EXPECT_EQ(F.Visual->GetColor().A, C.Byte) << C.In;
	}
	// The loop ended on 0.5. This update clears its marks, so the same value set again below shows
	// whether an unchanged alpha leaves a mark.
	F.Visual->UpdateGeometry();
	F.Visual->SetAlpha(0.5f);
	EXPECT_EQ(F.Visual->GetRenderDirtyFlags() & 0x01, 0) << "the alpha it has already: no mark";
	F.Visual->SetColorMultiplier(FLinearColor(1, 1, 1, 1));
	EXPECT_EQ(F.Visual->GetRenderDirtyFlags() & 0x01, 0);
	F.Visual->SetColorMultiplier(FLinearColor(1, 1, 0.5f, 1));
	EXPECT_EQ(F.Visual->GetRenderDirtyFlags() & 0x01, 0x01);
	// Back to white, so that the final colour below shows the effect of the opacity alone.
	F.Visual->SetColorMultiplier(FLinearColor(1, 1, 1, 1));

	// Only the final opacity scales a white-tinted colour, truncating.
	F.Visual->SetColor(FColor(200, 100, 50, 255));
	F.Child->SetRenderOpacity(0.5f);
	// 255 * 0.5 is 127.5, cut to 127; red, green and blue stay as they were set.
	EXPECT_EQ(F.Visual->GetFinalColor(), FColor(200, 100, 50, 127));

	const int32 Row = F.Visual->GetDataRow();
	F.Visual->UpdateGeometry();
	// Setting the row it already has is no change and must not cost a rewrite.
	F.Visual->SetDataRow(Row);
	EXPECT_EQ(F.Visual->GetRenderDirtyFlags(), 0);
	F.Visual->SetDataRow(Row + 3);
	EXPECT_EQ(F.Visual->GetRenderDirtyFlags(), 0x04 | 0x08 | 0x10);
	// -1 matches no real layer, so even layer 0 counts as changed and is written to the new row.
	EXPECT_EQ(F.Visual->GetCachedLayerValue(), -1);

	FVessaClipShape Shape;
	UVessaWidget* Plain = MakeWidget(nullptr, TEXT("Plain"));
	UVessaVisual* PlainVisual = Plain->CreateNewVisual(UTestVisual::StaticClass());
	EXPECT_FALSE(PlainVisual->GetClipShape(Shape));
	// The reason names the class without its U prefix, as the engine's reflection does.
	EXPECT_EQ(Shape.Reason, FString(TEXT("a TestVisual draws no shape a clip level can follow")));

	// Created directly in the transient package, this visual has no widget whose path it could
	// show.
	UTestVisual* Orphan = NewObject<UTestVisual>(GetTransientPackage());
	EXPECT_TRUE(Orphan->GetPathDisplayName().StartsWith(TEXT("<orphan>/"))) << TCHAR_TO_UTF8(*Orphan->GetPathDisplayName());
	EXPECT_TRUE(PlainVisual->GetPathDisplayName().EndsWith(TEXT("/Plain/") + PlainVisual->GetName())) << TCHAR_TO_UTF8(*PlainVisual->GetPathDisplayName());
}

namespace
{
// Provides a playing world, which tweeners cannot be made without. Both objects are added to the
// root so that garbage collection leaves them alone during a test.
class VessaVisualTweens : public testing::Test
{
protected:
	void SetUp() override
	{
		GameInstance = NewObject<UGameInstance>(GetTransientPackage(), UGameInstance::StaticClass());
		GameInstance->AddToRoot();
		GameInstance->Init();
		World = UWorld::CreateWorld(EWorldType::Game, false, NAME_None, GameInstance);
		World->AddToRoot();
		// The game instance has to know its world before play begins.
		GameInstance->SetWorld(World);
		World->BeginPlay();
	}
	void TearDown() override
	{
		// The world goes before the game instance it was created with, and both leave the root
		// before the collection, which can then free them for the next test.
		World->DestroyWorld(false);
		World->RemoveFromRoot();
		GameInstance->Shutdown();
		GameInstance->RemoveFromRoot();
		CollectGarbage();
	}
	UGameInstance* GameInstance = nullptr;
	UWorld* World = nullptr;
};
}

TEST_F(VessaVisualTweens, AlphaFromAppliesTheStartAtOnceAndClaimsTheAlphaKey)
{
	UVessaWidget* Widget = MakeWidget(World, TEXT("Faded"));
	UVessaVisual* Visual = Widget->CreateNewVisual(UTestVisual::StaticClass());
	UVessaTweener* Tweener = Visual->AlphaFrom(0.2f, 1.0f, 0.0f, EVessaTweenEase::Linear);
	ASSERT_NE(Tweener, nullptr);
	// 0.2 * 255 is 51. No tick has run yet, so the start value was applied by the call itself.
	EXPECT_EQ(Visual->GetColor().A, 51);
	EXPECT_EQ(Tweener->replaceKey, UVessaVisual::AlphaTweenKey);
	UVessaTweener* ColorTween = Visual->ColorTo(FColor(0, 0, 0, 255), 1.0f, 0.0f, EVessaTweenEase::Linear);
	ASSERT_NE(ColorTween, nullptr);
	EXPECT_EQ(ColorTween->replaceKey, UVessaVisual::ColorTweenKey);

	// Without a world no tweener is made and the alpha stays.
	UVessaWidget* Lone = MakeWidget(nullptr, TEXT("Lone"));
	UVessaVisual* LoneVisual = Lone->CreateNewVisual(UTestVisual::StaticClass());
	EXPECT_EQ(LoneVisual->AlphaFrom(0.2f, 1.0f, 0.0f, EVessaTweenEase::Linear), nullptr);
	// Still the full default alpha, so the start value was not applied on the way to the null
	// result.
	EXPECT_EQ(LoneVisual->GetColor().A, 255);
}

// An empty visual is a batch mesh that keeps its geometry without vertices, natively as well as
// when a script subclass adds some.
TEST(VessaVisualEmpty, DrawsNothingSoAClipLevelOverItHasNothingToFollow)
{
	UVessaWidget* Root = MakeWidget(nullptr, TEXT("Root"));
	Root->AddCanvasComponent();
	UVessaWidget* Child = MakeWidget(nullptr, TEXT("Empty"));
	Root->AddChild(Child);
	UVessaVisual* Visual = Child->CreateNewVisual(UVessaVisualEmpty::StaticClass());
	VessaWidgetTests::StartTree(Root);
	EXPECT_EQ(Visual->GetVisualType(), EVessaVisualType::BatchMesh);
	Visual->UpdateGeometry();
	EXPECT_EQ(static_cast<UVessaVisualEmpty*>(Visual)->GetGeometry()->VertexAttributes.Num(), 0);
	FVessaClipShape Shape;
	EXPECT_FALSE(Visual->GetClipShape(Shape));
	// An update has run, yet a mesh without vertices gives the same answer as one that was never
	// updated.
	EXPECT_EQ(Shape.Reason, FString(TEXT("the element under it has not drawn yet")));
	EXPECT_TRUE(Shape.bNotDrawnYet);

	// A script subclass that tries to draw still draws nothing, with the white texture and no
	// material.
	UClass* Script = UE::CoreUObject::CreateScriptClass(UVessaVisualEmpty::StaticClass(), TEXT("ScriptEmptyVisual_C"));
	ASSERT_NE(Script, nullptr);
	// The lambda below captures nothing, so the material it hands out has to live in a static.
	static UMaterialInterface* ScriptMaterial = nullptr;
	ScriptMaterial = NewObject<UMaterial>();
	UE::CoreUObject::OverrideEvent(Script, TEXT("ReceiveGetMaterialToCreateGeometry"),
		[](UObject*, UFunction* F, void* Parms) { *F->GetParam<UMaterialInterface*>(Parms, TEXT("ReturnValue")) = ScriptMaterial; });
	// Tries to add a whole triangle, so the zero vertices found later are the result of the class
	// ignoring them.
	UE::CoreUObject::OverrideEvent(Script, TEXT("ReceiveOnUpdateGeometry"), [](UObject*, UFunction* F, void* Parms) {
		UVessaUIGeometryHelper* Helper = *F->GetParam<UVessaUIGeometryHelper*>(Parms, TEXT("InGeometryHelper"));
		Helper->AddVertexSimple(FVector(0, -10, -10), FColor::White, FVector2D(0, 1));
		Helper->AddVertexSimple(FVector(0, 10, -10), FColor::White, FVector2D(1, 1));
		Helper->AddVertexSimple(FVector(0, 0, 10), FColor::White, FVector2D(0.5, 0));
		Helper->AddTriangle(0, 1, 2);
	});
	UVessaWidget* Scripted = MakeWidget(nullptr, TEXT("ScriptedEmpty"));
	Root->AddChild(Scripted);
	UVessaVisualBatchMesh* ScriptVisual = static_cast<UVessaVisualBatchMesh*>(Scripted->CreateNewVisual(Script));
	ASSERT_NE(ScriptVisual, nullptr);
	// The scripted child joined after the first start, so the tree is started again to take it in.
	VessaWidgetTests::StartTree(Root);
	ScriptVisual->UpdateGeometry();
	EXPECT_EQ(ScriptVisual->GetGeometry()->VertexAttributes.Num(), 0);
	// The overridden event offers a material, but it must not reach the geometry.
	EXPECT_EQ(ScriptVisual->GetGeometry()->Material.Get(), nullptr);
	EXPECT_EQ(ScriptVisual->GetGeometry()->Texture.Get(), FVessaUIUtils::GetDefaultWhiteTexture());
}

// The class has no native drawing code: texture, vertices and triangles all come from the
// overridden events, through one helper that is kept between builds.
TEST(VessaVisualBatchMesh, AScriptClassBuildsThroughItsEventsAndTheReusedHelper)
{
	UClass* Script = UE::CoreUObject::CreateScriptClass(UVessaVisualBatchMesh::StaticClass(), TEXT("ScriptTriangleVisual_C"));
	ASSERT_NE(Script, nullptr);
	static UTexture2D* Picture = nullptr;
	static int32 BeforeCalls = 0;
	static TArray<bool> SeenFlags;
	// The statics outlive the test, so the texture and the counter are set anew for when it is run
	// again in the same process.
	Picture = UTexture2D::CreateTransient(2, 2, PF_B8G8R8A8);
	BeforeCalls = 0;
	UE::CoreUObject::OverrideEvent(Script, TEXT("ReceiveOnBeforeCreateOrUpdateGeometry"), [](UObject*, UFunction*, void*) { ++BeforeCalls; });
	UE::CoreUObject::OverrideEvent(Script, TEXT("ReceiveGetTextureToCreateGeometry"),
		[](UObject*, UFunction* F, void* Parms) { *F->GetParam<UTexture*>(Parms, TEXT("ReturnValue")) = Picture; });
	UE::CoreUObject::OverrideEvent(Script, TEXT("ReceiveOnUpdateGeometry"), [](UObject*, UFunction* F, void* Parms) {
		UVessaUIGeometryHelper* Helper = *F->GetParam<UVessaUIGeometryHelper*>(Parms, TEXT("InGeometryHelper"));
		// Keeps the flags of the latest call only, triangles first and positions second.
		SeenFlags = {*F->GetParam<bool>(Parms, TEXT("InTriangleChanged")), *F->GetParam<bool>(Parms, TEXT("InVertexPositionChanged"))};
		Helper->AddVertexSimple(FVector(0, -10, -10), FColor::White, FVector2D(0, 1));
		Helper->AddVertexSimple(FVector(0, 10, -10), FColor::White, FVector2D(1, 1));
		Helper->AddVertexSimple(FVector(0, 0, 10), FColor::White, FVector2D(0.5, 0));
		Helper->AddTriangle(0, 1, 2);
	});

	UVessaWidget* Root = MakeWidget(nullptr, TEXT("Root"));
	UVessaCanvas* Canvas = Root->AddCanvasComponent();
	UVessaWidget* Child = MakeWidget(nullptr, TEXT("Scripted"));
	Root->AddChild(Child);
	UVessaVisualBatchMesh* Visual = static_cast<UVessaVisualBatchMesh*>(Child->CreateNewVisual(Script));
	ASSERT_NE(Visual, nullptr);
	VessaWidgetTests::StartTree(Root);
	(void)Canvas;

	Visual->UpdateGeometry();
	const FVessaUIGeometry& G = *Visual->GetGeometry();
	EXPECT_EQ(BeforeCalls, 1);
	EXPECT_EQ(G.Texture.Get(), Picture);
	EXPECT_EQ(G.VertexAttributes.Num(), 3);
	EXPECT_EQ(G.Indices, (TArray<uint16>{0, 1, 2}));
	// A first build has everything to make, so both flags arrive set.
	EXPECT_EQ(SeenFlags, (TArray<bool>{true, true}));
	UVessaUIGeometryHelper* Helper = Visual->GetGeometryHelper();
	ASSERT_NE(Helper, nullptr);
	// With the visual as its outer, the helper belongs to that visual and is not shared with
	// others.
	EXPECT_EQ(Helper->GetOuter(), Visual);

	// A positions-only rebuild starts the script from an empty geometry again, with the same helper.
	Child->SetWidth(50.0f);
	Visual->UpdateGeometry();
	// A new width moves the vertices but leaves the triangles unmarked.
	EXPECT_EQ(SeenFlags, (TArray<bool>{false, true}));
	// The script adds its three vertices each time. Had the old ones been kept, there would be six
	// here.
	EXPECT_EQ(G.VertexAttributes.Num(), 3);
	EXPECT_EQ(G.Indices.Num(), 3);
	EXPECT_EQ(Visual->GetGeometryHelper(), Helper);
}
