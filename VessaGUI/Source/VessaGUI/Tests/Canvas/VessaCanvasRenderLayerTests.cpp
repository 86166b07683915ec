/*
 * Steps a canvas through frames by hand and checks when a moving widget gains a render layer, when
 * it loses it, and how rows of the layer table are handed out, written, uploaded and reused. The
 * canvas tests build an FLayerWorld, which has already run two frames, then step it with Frame or
 * MoveFrame and compare stat counters read before and after. The table tests work on a bare table
 * that belongs to no world. The counters and GFrameCounter are process-wide and keep rising from
 * test to test, so expectations are differences, not absolute values.
 */
#include "../VessaWidgetTestTypes.h"
#include "Core/VessaCanvas.h"
#include "Core/VessaGUIConsoleVariables.h"
#include "Core/VessaObjectDeletionEpoch.h"
#include "Core/VessaUIManagerWorldSubsystem.h"
#include "Core/VessaUIRenderLayerTable.h"
#include "CoreGlobals.h"
#include "Engine/World.h"
#include "RHI.h"
#include "UObject/UObjectGlobals.h"
#include "VessaUIStats.h"

#include "VessaCanvasTestSupport.h"

#include <gtest/gtest.h>

#include <cmath>

using VessaWidgetTests::MakeWidget;
using VessaCanvasTests::StatCount;

namespace
{
// An overlay canvas (drawn by the UI renderer, so layers are allowed) with one moving panel
// holding two quads, and a still quad beside it.
struct FLayerWorld
{
	FLayerWorld()
	{
		// Shared by all instances, so each world in the process gets a name of its own, from
		// RenderLayerWorld1 on.
		static int32 Serial = 0;
		World = UWorld::CreateWorld(EWorldType::Game, false, FName(*FString::Printf(TEXT("RenderLayerWorld%d"), ++Serial)));
		World->BeginPlay();
		Root = MakeWidget(World, TEXT("Root"));
		Root->SetWidth(400.0f);
		Root->SetHeight(300.0f);
		Panel = MakeWidget(World, TEXT("Panel"));
		Root->AddChild(Panel);
		Panel->SetWidth(100.0f);
		Panel->SetHeight(100.0f);
		AddQuad(Panel, FVector2D(-20.0, 0.0));
		AddQuad(Panel, FVector2D(20.0, 0.0));
		AddQuad(Root, FVector2D(150.0, 0.0));
		UVessaWidget::RegisterHierarchy(Root);
		Canvas = Root->AddComponent<UVessaCanvas>();
		Canvas->SetRenderMode(EVessaRenderMode::ScreenSpaceOverlay);
		// No viewport here: an overlay canvas would cull everything outside its 2 x 2 pixels.
		Canvas->SetCullElementsOutsideCanvas(false);
		// The first build happens here, before a test reads the counters it will compare against.
		Frame();
		Frame();
	}
	~FLayerWorld() { World->DestroyWorld(false); }

	void AddQuad(UVessaWidget* Parent, FVector2D Position)
	{
		UVessaWidget* W = MakeWidget(World, TEXT("Quad"));
		Parent->AddChild(W);
		W->SetWidth(10.0f);
		W->SetHeight(10.0f);
		W->SetAnchoredPosition(Position);
		W->CreateNewVisual(UTestQuadVisual::StaticClass());
	}
	void Frame()
	{
		// No engine loop runs, so the counter moves only here or in a test body. The wait of a
		// freed table row is measured by it.
		++GFrameCounter;
		World->Tick(LEVELTICK_All, 0.016f);
		World->SendAllEndOfFrameUpdates();
	}
	// Moves the panel by one unit and runs the frame.
	void MoveFrame()
	{
		// Step is raised before it is used, so the x offsets run 1, 2, 3 and no two calls set the
		// same value. Setting an equal translation would not be a move.
		Panel->SetRenderTranslation(FVector(++Step, 0.0, 0.0));
		Frame();
	}
	// Can be null, so have a layer in place before using the result.
	UVessaUIRenderLayerTable* Table() const
	{
		UVessaUIManagerWorldSubsystem* Manager = UVessaUIManagerWorldSubsystem::Get(World);
		return Manager ? Manager->FindRenderLayerTable() : nullptr;
	}

	UWorld* World = nullptr;
	UVessaWidget* Root = nullptr;
	UVessaWidget* Panel = nullptr;
	UVessaCanvas* Canvas = nullptr;
	double Step = 0.0;
};

UVessaUIRenderLayerTable* NewTable()
{
	return NewObject<UVessaUIRenderLayerTable>(GetTransientPackage());
}

// Unreal keeps the translation in the fourth matrix row: Translation(5, 6) puts 5 in M[3][0] and 6
// in M[3][1].
FMatrix44f Translation(float X, float Y)
{
	FMatrix44f M = FMatrix44f::Identity;
	M.M[3][0] = X;
	M.M[3][1] = Y;
	return M;
}
}

// One move leaves the panel a plain widget. The layer is there after a second move in a row and
// one still frame.
TEST(VessaCanvasRenderLayers, ChangesOnConsecutiveFramesPromoteAndLaterMovesOnlyWriteTheRow)
{
	FLayerWorld W;
	ASSERT_TRUE(W.Canvas->GetUIMesh() && W.Canvas->GetUIMesh()->IsDrawnByUIRenderer());
	const uint64 Promotions = StatCount(EVessaUIStatCounter::RenderLayerPromotions);
	W.MoveFrame();
	EXPECT_FALSE(W.Panel->OwnsRenderLayer());
	W.MoveFrame();
	W.Frame();
	ASSERT_TRUE(W.Panel->OwnsRenderLayer());
	EXPECT_EQ(StatCount(EVessaUIStatCounter::RenderLayerPromotions), Promotions + 1);
	EXPECT_EQ(W.Panel->GetRenderLayerRow(), 1) << "the first row after the identity";
	ASSERT_EQ(W.Canvas->GetRenderLayers().Num(), 1);
	ASSERT_NE(W.Table(), nullptr);

	// The promotion rebuilt the geometry under the layer; from here on a move is the row alone.
	W.MoveFrame();
	FMatrix44f Row = W.Table()->ReadRow(1);
	for (int32 Move = 0; Move < 3; ++Move)
	{
		// Read again on each pass, so a failure names the move that caused it.
		const uint64 Rebuilds = StatCount(EVessaUIStatCounter::DrawCallRebuilds);
		const uint64 Uploads = StatCount(EVessaUIStatCounter::SectionUploads);
		const uint64 Moves = StatCount(EVessaUIStatCounter::RenderLayerMoves);
		W.MoveFrame();
		EXPECT_EQ(StatCount(EVessaUIStatCounter::DrawCallRebuilds), Rebuilds) << Move;
		EXPECT_EQ(StatCount(EVessaUIStatCounter::SectionUploads), Uploads) << Move;
		EXPECT_EQ(StatCount(EVessaUIStatCounter::RenderLayerMoves), Moves + 1) << Move;
		ASSERT_EQ(W.Table()->GetLastFlushRegions().Num(), 1) << Move;
		// A region is the first row and the number of rows, so (1, 1) is row 1 alone: one matrix
		// of sixteen floats.
		EXPECT_EQ(W.Table()->GetLastFlushRegions()[0], FIntPoint(1, 1)) << "one 64-byte region: row 1";
		EXPECT_FALSE(W.Table()->ReadRow(1) == Row) << "the row follows the panel";
		Row = W.Table()->ReadRow(1);
	}
}

// The moves fall on frames 0, 2, 4 and so on to 10, each followed by a still frame that breaks the
// run before it reaches two.
TEST(VessaCanvasRenderLayers, EveryOtherFrameNeverPromotes)
{
	FLayerWorld W;
	for (int32 Frame = 0; Frame < 12; ++Frame)
	{
		if (Frame % 2 == 0)
		{
			W.MoveFrame();
		}
		else
		{
			W.Frame();
		}
		EXPECT_FALSE(W.Panel->OwnsRenderLayer()) << Frame;
	}
	// Six moves were made and the last frame was still, yet the streak is 1: a move after a gap
	// starts the count again, and a still frame does not clear it at once.
	EXPECT_EQ(W.Panel->GetRenderTransformChangeStreak(), 1);
}

TEST(VessaCanvasRenderLayers, StillLayersAreDemotedAndSwitchingLayersOffRemovesThemAll)
{
	FLayerWorld W;
	W.MoveFrame();
	W.MoveFrame();
	W.Frame();
	ASSERT_TRUE(W.Panel->OwnsRenderLayer());
	const uint64 Demotions = StatCount(EVessaUIStatCounter::RenderLayerDemotions);
	// With the still frame before the first assertion this makes 56 still frames. The next loop
	// allows 20 more and stops once the layer is gone, so the exact frame of the demotion is left
	// open.
	for (int32 Frame = 0; Frame < 55; ++Frame)
	{
		W.Frame();
	}
	EXPECT_TRUE(W.Panel->OwnsRenderLayer()) << "held still for fewer than 60 frames";
	for (int32 Frame = 0; Frame < 20 && W.Panel->OwnsRenderLayer(); ++Frame)
	{
		W.Frame();
	}
	EXPECT_FALSE(W.Panel->OwnsRenderLayer());
	EXPECT_EQ(W.Panel->GetRenderLayerRow(), 0);
	EXPECT_EQ(StatCount(EVessaUIStatCounter::RenderLayerDemotions), Demotions + 1);
	// Row 0 does not count as used, so losing the only layer brings the count to 0.
	EXPECT_EQ(W.Table()->GetUsedRows(), 0);

	// An Always widget is a layer as soon as the canvas looks again; switching layers off takes
	// it back, and switching them on makes it one again.
	W.Panel->SetRenderLayerMode(EVessaWidgetRenderLayer::Always);
	W.Frame();
	ASSERT_TRUE(W.Panel->OwnsRenderLayer());
	{
		VessaCanvasTests::FScopedCVar Off(CVarVessaUIRenderLayers, 0);
		W.Canvas->MarkAllDirty(false);
		W.Frame();
		EXPECT_FALSE(W.Panel->OwnsRenderLayer());
		EXPECT_EQ(W.Canvas->GetRenderLayers().Num(), 0);
		EXPECT_EQ(W.Canvas->GetRenderLayerCandidates().Num(), 0);
	}
	// Nothing marks the canvas dirty this time; two plain frames are enough for the layer to
	// return.
	W.Frame();
	W.Frame();
	EXPECT_TRUE(W.Panel->OwnsRenderLayer());
}

TEST(VessaUIRenderLayerTable, RowZeroIsTheIdentityAndFreedRowsWaitEightFrames)
{
	UVessaUIRenderLayerTable* Table = NewTable();
	EXPECT_EQ(Table->ReadRow(0), FMatrix44f::Identity);
	const int32 A = Table->AllocateRow();
	const int32 B = Table->AllocateRow();
	EXPECT_EQ(A, 1);
	EXPECT_EQ(B, 2);
	EXPECT_EQ(Table->ReadRow(A), FMatrix44f::Identity) << "a new row starts as the identity";
	Table->WriteRow(A, Translation(5.f, 6.f));
	EXPECT_EQ(Table->ReadRow(A), Translation(5.f, 6.f));

	// Row 0 and rows never handed out are left alone.
	Table->FreeRow(0);
	Table->FreeRow(40);
	Table->WriteRow(0, Translation(1.f, 1.f));
	// Still A and B: freeing row 0 or a row nobody holds must not lower the count.
	EXPECT_EQ(Table->GetUsedRows(), 2);
	EXPECT_EQ(Table->ReadRow(0), FMatrix44f::Identity);
	EXPECT_FALSE(Table->IsRowDirty(40));

	const uint64 Freed = GFrameCounter;
	Table->FreeRow(A);
	EXPECT_EQ(Table->GetUsedRows(), 1);
	// These are frames F + 1 to F + 7. Flushing on each of them shows that a flush does not cut
	// the wait short.
	for (uint64 Frame = 0; Frame < 7; ++Frame)
	{
		++GFrameCounter;
		Table->Flush();
		EXPECT_NE(Table->AllocateRow(), A) << "frame F + " << (GFrameCounter - Freed);
	}
	++GFrameCounter;
	Table->Flush();
	EXPECT_EQ(Table->AllocateRow(), A) << "matured at F + 8";
}

TEST(VessaUIRenderLayerTable, FlushUploadsOneRegionPerRunOfDirtyRows)
{
	UVessaUIRenderLayerTable* Table = NewTable();
	for (int32 Row = 1; Row <= 10; ++Row)
	{
		Table->AllocateRow();
	}
	// Clears what the ten allocations left dirty, so that the next flush carries only the four
	// rows written below.
	Table->Flush();
	for (const int32 Row : {3, 4, 5, 9})
	{
		Table->WriteRow(Row, Translation(float(Row), 0.f));
	}
	const uint64 Regions = StatCount(EVessaUIStatCounter::DataTextureUpdates);
	const uint64 Bytes = StatCount(EVessaUIStatCounter::UploadedBytes);
	Table->Flush();
	ASSERT_EQ(Table->GetLastFlushRegions().Num(), 2);
	EXPECT_EQ(Table->GetLastFlushRegions()[0], FIntPoint(3, 3)) << "rows 3 to 5: 192 bytes";
	EXPECT_EQ(Table->GetLastFlushRegions()[1], FIntPoint(9, 1)) << "row 9: 64 bytes";
	EXPECT_EQ(StatCount(EVessaUIStatCounter::DataTextureUpdates), Regions + 2);
	// Four rows of 64 bytes, 192 + 64. Rows 6 to 8 lie between the two runs and are not sent
	// along.
	EXPECT_EQ(StatCount(EVessaUIStatCounter::UploadedBytes), Bytes + 256);
	EXPECT_FALSE(Table->IsRowDirty(4));
	Table->Flush();
	// Each flush replaces the list of regions, even when it has nothing to upload.
	EXPECT_EQ(Table->GetLastFlushRegions().Num(), 0) << "nothing written since";
}

TEST(VessaUIRenderLayerTable, AFullTableRefusesNewRowsButHandsOutMaturedOnes)
{
	const int32 SavedMax = GMaxTextureDimensions;
	// Lowered before the table is made, so that it is full after 63 rows, row 0 being the
	// identity. The limit is an engine global and is put back at the end for the tests that
	// follow.
	GMaxTextureDimensions = 64;
	UVessaUIRenderLayerTable* Table = NewTable();
	for (int32 Row = 1; Row < 64; ++Row)
	{
		ASSERT_EQ(Table->AllocateRow(), Row);
	}
	// Row 0 is never handed out, which leaves 0 free to mean that there is no row.
	EXPECT_EQ(Table->AllocateRow(), 0) << "128 rows would pass the largest texture";
	EXPECT_EQ(Table->GetUsedRows(), 63);
	Table->FreeRow(17);
	// A jump of eight frames with a single flush is enough: the wait goes by frame numbers, not by
	// the number of flushes.
	GFrameCounter += 8;
	Table->Flush();
	EXPECT_EQ(Table->AllocateRow(), 17);
	// The limit is read again when a row is asked for, so the earlier refusal does not stick.
	// Capacity goes from 64 to 128 and row 64 is the first of the new half.
	GMaxTextureDimensions = 256;
	EXPECT_EQ(Table->AllocateRow(), 64) << "room to double";
	EXPECT_EQ(Table->GetRowCapacity(), 128);
	GMaxTextureDimensions = SavedMax;
}

TEST(VessaCanvasRenderLayers, RemovingTheCanvasReleasesItsLayersAndTheirRows)
{
	FLayerWorld W;
	W.MoveFrame();
	W.MoveFrame();
	W.Frame();
	ASSERT_TRUE(W.Panel->OwnsRenderLayer());
	const int32 Row = W.Panel->GetRenderLayerRow();
	ASSERT_NE(Row, 0);
	UVessaUIRenderLayerTable* Table = W.Table();
	ASSERT_NE(Table, nullptr);
	const int32 Used = Table->GetUsedRows();

	// The world and its table outlive the canvas, so a row not given back here would stay in use
	// for as long as the world does.
	W.Root->RemoveComponent(W.Canvas);
	EXPECT_FALSE(W.Panel->OwnsRenderLayer()) << "the widget draws as a plain widget again";
	EXPECT_EQ(W.Panel->GetRenderLayerRow(), 0);
	EXPECT_EQ(W.Canvas->GetRenderLayers().Num(), 0);
	EXPECT_EQ(W.Canvas->GetRenderLayerCandidates().Num(), 0);
	EXPECT_EQ(Table->GetUsedRows(), Used - 1) << "the row went back to the world's table";
}

TEST(VessaCanvasRenderLayers, UnderTheCheckALayerWidgetGoneToGarbageIsCountedAndDroppedWithItsRow)
{
	FLayerWorld W;
	W.MoveFrame();
	W.MoveFrame();
	W.Frame();
	ASSERT_TRUE(W.Panel->OwnsRenderLayer());
	UVessaUIRenderLayerTable* Table = W.Table();
	ASSERT_NE(Table, nullptr);
	const int32 Used = Table->GetUsedRows();
	// A reference into the variable's own storage: the write below takes effect at once, and Saved
	// has to be written back by hand.
	int32& Verify = GVessaUIVerifyKeptPointers.GetConsoleStorage();
	const int32 Saved = Verify;
	Verify = 1;
	const int64 Failures = VessaGUI::GetKeptPointerVerificationFailures();
	// Garbage but not yet deleted: the deletion count has not moved, so the kept pointer and the
	// fresh look-up disagree.
	W.Panel->MarkAsGarbage();
	// The frame on which the check meets the widget is not fixed; 16 is an upper limit, and the
	// loop ends once the layer is dropped.
	for (int32 Frame = 0; Frame < 16 && W.Canvas->GetRenderLayers().Num() > 0; ++Frame)
	{
		W.Frame();
	}
	Verify = Saved;
	EXPECT_EQ(W.Canvas->GetRenderLayers().Num(), 0);
	EXPECT_EQ(Table->GetUsedRows(), Used - 1);
	// Asks only for a rise, because the same pointer may be counted more than once before it is
	// dropped.
	EXPECT_GT(VessaGUI::GetKeptPointerVerificationFailures(), Failures);
}
