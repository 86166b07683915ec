/*
 * Exercises the update cycle of a canvas: marks collect until a frame runs, the frame turns them
 * into draw entries, entries are merged into draw calls, and these fill mesh sections or a render
 * target. FUpdateWorld supplies a world, a root canvas and a row of quads, and runs one frame in
 * its constructor, so a test starts from a drawn canvas. Statistics are running totals, so tests
 * take a value first and compare the difference afterwards. Console variables and settings belong
 * to the whole process, so a test that changes them has to put them back.
 */
#include "../VessaWidgetTestTypes.h"
#include "Components/SceneComponent.h"
#include "Core/VessaCanvas.h"
#include "Core/VessaCanvasAsyncFunctionQueue.h"
#include "Core/VessaClipNode.h"
#include "Core/VessaGUIConsoleVariables.h"
#include "Core/VessaUIDataAsTexture.h"
#include "Core/VessaUIMeshComponent.h"
#include "Core/VessaUISettings.h"
#include "Core/VessaUIManagerWorldSubsystem.h"
#include "CoreGlobals.h"
#include "Engine/TextureRenderTarget2D.h"
#include "Engine/World.h"
#include "GameFramework/Actor.h"
#include "Async/ParallelFor.h"
#include "Misc/App.h"
#include "UObject/ScriptClass.h"
#include "VessaUIMaterialProxy.h"
#include "VessaUIStats.h"
#include "Visuals/VessaText.h"

#include "VessaCanvasTestSupport.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>

using VessaWidgetTests::MakeWidget;
using VessaCanvasTests::StatCount;

namespace
{
// A world whose root widget carries a canvas (world space by default, so the widget keeps its
// size), with Count quads of 10 x 10 in a row under it.
struct FUpdateWorld
{
	explicit FUpdateWorld(int32 Count, EVessaRenderMode Mode = EVessaRenderMode::WorldSpace)
	{
		static int32 Serial = 0;
		World = UWorld::CreateWorld(EWorldType::Game, false, FName(*FString::Printf(TEXT("CanvasUpdateWorld%d"), ++Serial)));
		World->BeginPlay();
		Root = MakeWidget(World, TEXT("Root"));
		Root->SetWidth(2000.0f);
		Root->SetHeight(200.0f);
		for (int32 Index = 0; Index < Count; ++Index)
		{
			// Places quads 12 apart from the left. With 99 quads the last one lies at -990 + 98 *
			// 12 = 186, so the row stays well inside a root 2000 wide.
			Widgets.Add(AddQuad(Root, FVector2D(-990.0 + Index * 12.0, 0.0)));
		}
		UVessaWidget::RegisterHierarchy(Root);
		// The canvas comes after the quads are registered, so its first update already finds the
		// whole row.
		Canvas = Root->AddComponent<UVessaCanvas>();
		Canvas->SetRenderMode(Mode);
		Frame();
	}
	~FUpdateWorld() { World->DestroyWorld(false); }

	UVessaWidget* AddQuad(UVessaWidget* Parent, FVector2D Position)
	{
		UVessaWidget* W = MakeWidget(World, TEXT("Quad"));
		Parent->AddChild(W);
		W->SetWidth(10.0f);
		W->SetHeight(10.0f);
		W->SetAnchoredPosition(Position);
		// AddQuad fills Quads but not Widgets. The two arrays match index by index only for the
		// quads the constructor made; quads added later are found at the end of Quads alone.
		Quads.Add(static_cast<UTestQuadVisual*>(W->CreateNewVisual(UTestQuadVisual::StaticClass())));
		return W;
	}
	// A 100 x 100 holder under the root with a nested canvas of its own and one quad clipped to its
	// bounds, settled by two frames.
	UVessaCanvas* AddClippedUnderNestedCanvas(UVessaWidget*& Holder, UVessaWidget*& Clipped)
	{
		Holder = MakeWidget(World, TEXT("Holder"));
		Root->AddChild(Holder);
		Holder->SetWidth(100.0f);
		Holder->SetHeight(100.0f);
		// This quad becomes the last element of Quads, and the test of canvas settings counts on
		// that to tell it from the root's quads.
		Clipped = AddQuad(Holder, FVector2D(0.0, 0.0));
		Clipped->SetClipping(EVessaWidgetClipping::ClipToBounds);
		UVessaWidget::RegisterHierarchy(Holder);
		UVessaCanvas* Nested = Holder->AddComponent<UVessaCanvas>();
		Frame();
		Frame();
		return Nested;
	}
	// One engine frame: the manager's tick, then the end-of-frame pass.
	void Frame()
	{
		// The frame number moves first, so that the tick and the end-of-frame pass both run under
		// the new one.
		++GFrameCounter;
		World->Tick(LEVELTICK_All, 0.016f);
		World->SendAllEndOfFrameUpdates();
	}

	UWorld* World = nullptr;
	UVessaWidget* Root = nullptr;
	UVessaCanvas* Canvas = nullptr;
	TArray<UVessaWidget*> Widgets;
	TArray<UTestQuadVisual*> Quads;
};
}

TEST(VessaCanvasUpdate, FirstFramesBuildTheWidgetListAndDrawOneBatch)
{
	FUpdateWorld W(3);
	EXPECT_EQ(W.Canvas->GetWidgetList().Num(), 4) << "the canvas's own widget and its three quads";
	EXPECT_TRUE(IsValid(W.Canvas->GetUIMesh()));
	EXPECT_FALSE(W.Canvas->NeedsUpdate());
	ASSERT_EQ(W.Canvas->GetDrawCallCount(), 1);
	EXPECT_EQ(W.Canvas->GetDrawCalls()[0].Elements.Num(), 3);
	// Three quads of four vertices each give 12.
	EXPECT_EQ(W.Canvas->GetDrawCalls()[0].Vertices.Num(), 12) << "its section asked for the merged geometry";
	EXPECT_EQ(W.Canvas->GetUIMesh()->GetSections().Num(), 1) << "one section for the one draw call";
	EXPECT_GE(W.Canvas->GetUIMesh()->GetFlushCount(), 1);

	// A frame without changes submits nothing.
	const uint64 Rebuilds = StatCount(EVessaUIStatCounter::DrawCallRebuilds);
	W.Frame();
	EXPECT_EQ(StatCount(EVessaUIStatCounter::DrawCallRebuilds), Rebuilds);
	EXPECT_EQ(W.Canvas->GetDrawCallCount(), 1);
}

TEST(VessaCanvasUpdate, QueueLimitIsTheLargerOf32AndHalfTheWidgets)
{
	struct FCase
	{
		int32 Quads;
		int32 Limit;
	};
	// The widget list holds the canvas's own widget as well.
	for (const FCase& Case : {FCase{9, 32}, FCase{99, 50}})
	{
		// Nine quads and the canvas's own widget make 10, half of which is 5, so the floor of 32
		// holds. Ninety-nine quads make 100 widgets, and half of that, 50, is the larger.
		FUpdateWorld W(Case.Quads);
		ASSERT_EQ(W.Canvas->GetQueueLimit(), Case.Limit) << Case.Quads;
		for (int32 Mark = 0; Mark < Case.Limit; ++Mark)
		{
			// The index wraps around the widgets, so 32 marks over 9 widgets queue the same widget
			// several times. The queue counts marks and not distinct widgets.
			W.Canvas->MarkWidgetDirty(W.Widgets[Mark % W.Widgets.Num()], false);
		}
		EXPECT_FALSE(W.Canvas->NeedsFullUpdate()) << Case.Quads;
		EXPECT_EQ(W.Canvas->GetPartialUpdateQueue().Num(), Case.Limit) << "repeats stay queued";
		// The limit itself still fits; one mark more gives up the partial update, empties the
		// queue and asks for a full one.
		W.Canvas->MarkWidgetDirty(W.Widgets[0], false);
		EXPECT_TRUE(W.Canvas->NeedsFullUpdate()) << Case.Quads;
		EXPECT_EQ(W.Canvas->GetPartialUpdateQueue().Num(), 0);
		W.Frame();
		EXPECT_FALSE(W.Canvas->NeedsFullUpdate());
	}
}

TEST(VessaCanvasUpdate, MarksWithoutAWidgetOrDrawnElsewhereTurnFull)
{
	FUpdateWorld W(3);
	W.Canvas->MarkWidgetDirty(nullptr, false);
	EXPECT_TRUE(W.Canvas->NeedsFullUpdate());
	// A mark for a valid widget adds nothing now, because the full update already asked for will
	// visit it.
	W.Canvas->MarkWidgetDirty(W.Widgets[0], true);
	EXPECT_EQ(W.Canvas->GetPartialUpdateQueue().Num(), 0) << "nothing is queued while a full update is asked";
	W.Frame();

	// A visual drawn by a nested canvas marks structure and a full update here.
	UVessaWidget* Holder = MakeWidget(W.World, TEXT("Holder"));
	W.Root->AddChild(Holder);
	UVessaWidget* Inner = W.AddQuad(Holder, FVector2D(0.0, 0.0));
	UVessaWidget::RegisterHierarchy(Holder);
	UVessaCanvas* Nested = Holder->AddComponent<UVessaCanvas>();
	W.Frame();
	ASSERT_EQ(Inner->GetRenderCanvas(), Nested);
	// Adding the nested canvas left marks of its own. They are cleared so that the two checks
	// below can only be met by the mark that follows.
	W.Canvas->ClearUpdateMarks();
	W.Canvas->MarkVisualDirty(Inner->GetVisual());
	EXPECT_TRUE(W.Canvas->NeedsFullUpdate());
	EXPECT_TRUE(W.Canvas->HasDirtyFlags(EVessaCanvasDirtyFlags::StructureChanged));

	// The nested canvas draws at its widget's place as one child-canvas entry.
	W.Frame();
	int32 ChildEntries = 0;
	for (const FVessaCanvasDrawEntry& Entry : W.Canvas->GetCachedDrawEntries())
	{
		ChildEntries += Entry.Kind == static_cast<uint8>(EVessaUIDrawCallKind::ChildCanvas) ? 1 : 0;
	}
	EXPECT_EQ(ChildEntries, 1);
	EXPECT_EQ(W.Canvas->GetDrawCallCount(), 1) << "the child-canvas draw call is not counted";
	Nested->SetOverrideSorting(true);
	// Asks for the entries to be gathered again, since the loop below reads the list cached by the
	// last update.
	W.Canvas->MarkAllDirty(true);
	W.Frame();
	for (const FVessaCanvasDrawEntry& Entry : W.Canvas->GetCachedDrawEntries())
	{
		EXPECT_NE(Entry.Kind, static_cast<uint8>(EVessaUIDrawCallKind::ChildCanvas)) << "a canvas that sorts itself draws on its own";
	}
}

TEST(VessaCanvasUpdate, GeometryOf65535VerticesAddsNoEntry)
{
	FUpdateWorld W(2);
	for (const int32 Vertices : {65534, 65535})
	{
		// The count is a plain field that marks nothing by itself, so the visual has to be told
		// that its vertices changed.
		W.Quads[0]->VertexCount = Vertices;
		W.Quads[0]->MarkAllVerticesDirty();
		W.Frame();
		TArray<FVessaCanvasDrawEntry> Entries;
		// Gathers for this one widget into a local list, which shows the limit per widget, apart
		// from the canvas's own cached entries: 65534 vertices still give an entry, 65535 give
		// none.
		W.Canvas->GatherWidgetDrawEntries(W.Widgets[0], Entries);
		EXPECT_EQ(Entries.Num(), Vertices < 65535 ? 1 : 0) << Vertices;
	}
}

TEST(VessaCanvasUpdate, OneColourChangeReplacesOneEntryAndHidingTakesTheMergePath)
{
	// With this variable on, a partial prepare is compared with a full one and a mismatch raises
	// an ensure. It stays on for the whole test and is restored on leaving.
	VessaCanvasTests::FScopedCVar Verify(CVarVessaUIVerifyPartialPrepare, 1);
	FUpdateWorld W(40);
	// The ensure count covers the whole process, so only its growth from here on says something
	// about this test.
	const int32 Ensures = FDebug::GetNumEnsureFailures();
	// This has to be a copy: the frame below changes the cached list, and a reference would end up
	// comparing the list with itself.
	TArray<FVessaCanvasDrawEntry> Before = W.Canvas->GetCachedDrawEntries();
	ASSERT_EQ(Before.Num(), 40);

	W.Quads[7]->SetColor(FColor(10, 20, 30, 255));
	W.Canvas->MarkWidgetDirty(W.Widgets[7], true);
	W.Frame();
	const TArray<FVessaCanvasDrawEntry>& After = W.Canvas->GetCachedDrawEntries();
	ASSERT_EQ(After.Num(), 40);
	int32 Replaced = 0;
	for (int32 Index = 0; Index < After.Num(); ++Index)
	{
		// Compares elements by identity. An entry that was not touched keeps the very element it
		// had, so 39 of 40 must be the same and only index 7 differs.
		Replaced += After[Index].Element != Before[Index].Element ? 1 : 0;
	}
	EXPECT_EQ(Replaced, 1);
	EXPECT_NE(After[7].Element, Before[7].Element);
	EXPECT_FALSE(W.Canvas->AreDrawEntriesInvalid());

	// Hidden, its entry is lost: the in-place path gives way to the merge.
	W.Widgets[7]->SetWidgetActive(false);
	W.Canvas->MarkWidgetDirty(W.Widgets[7], true);
	W.Frame();
	EXPECT_EQ(W.Canvas->GetCachedDrawEntries().Num(), 39);
	W.Widgets[7]->SetWidgetActive(true);
	W.Canvas->MarkWidgetDirty(W.Widgets[7], true);
	W.Frame();
	ASSERT_EQ(W.Canvas->GetCachedDrawEntries().Num(), 40);
	// The entry returns to its place in hierarchy order, not to the end of the list, which would
	// change what is drawn over what.
	EXPECT_EQ(W.Canvas->GetCachedDrawEntries()[7].Widget.Get(), W.Widgets[7]);
	EXPECT_EQ(FDebug::GetNumEnsureFailures(), Ensures) << "every partial prepare matched a full one";
}

TEST(VessaCanvasUpdate, MovesKeepTheDrawCallsUnlessTheyCanChangeTheBatching)
{
	FUpdateWorld W(3);
	// One more quiet frame, so that nothing left over from the setup is counted after the totals
	// are taken.
	W.Frame();
	const uint64 Kept = StatCount(EVessaUIStatCounter::InPlaceRefreshes);
	const uint64 Rebuilds = StatCount(EVessaUIStatCounter::DrawCallRebuilds);

	// From (-978, 0) to (-500, 20), still inside the root: the same quads are drawn in the same
	// batch, so the vertices are refreshed and the draw call stays.
	W.Widgets[1]->SetAnchoredPosition(FVector2D(-500.0, 20.0));
	W.Frame();
	EXPECT_EQ(StatCount(EVessaUIStatCounter::InPlaceRefreshes), Kept + 1);
	EXPECT_EQ(StatCount(EVessaUIStatCounter::DrawCallRebuilds), Rebuilds);
	ASSERT_EQ(W.Canvas->GetDrawCallCount(), 1);

	// A move out of the cull rectangle changes what is drawn: rebuild.
	W.Widgets[1]->SetAnchoredPosition(FVector2D(5000.0, 0.0));
	W.Frame();
	EXPECT_EQ(StatCount(EVessaUIStatCounter::DrawCallRebuilds), Rebuilds + 1);
	ASSERT_EQ(W.Canvas->GetDrawCallCount(), 1);
	// Two of three quads are left in the draw call, and the third is listed as culled, not lost.
	EXPECT_EQ(W.Canvas->GetDrawCalls()[0].Elements.Num(), 2);
	EXPECT_EQ(W.Canvas->GetBatchResult().CulledVisuals.Num(), 1);

	// With the variable off every move rebuilds.
	VessaCanvasTests::FScopedCVar Off(CVarVessaUIRefreshMovesInPlace, 0);
	// This move stays within the root and would have been refreshed in place like the first one.
	// The total is 2 because it still counts from the start: one rebuild for the cull, one for
	// this.
	W.Widgets[0]->SetAnchoredPosition(FVector2D(-800.0, 0.0));
	W.Frame();
	EXPECT_EQ(StatCount(EVessaUIStatCounter::DrawCallRebuilds), Rebuilds + 2);
}

TEST(VessaCanvasUpdate, SuspendedRebuildsWaitUntilResumed)
{
	FUpdateWorld W(2);
	W.Canvas->SetDrawCallRebuildSuspended(true);
	W.AddQuad(W.Root, FVector2D(100.0, 0.0));
	W.Frame();
	EXPECT_EQ(W.Canvas->GetDrawCalls()[0].Elements.Num(), 2);
	// The request stays pending while rebuilds are suspended, and the old draw call with two
	// elements goes on being drawn.
	EXPECT_TRUE(W.Canvas->NeedsDrawCallRebuild());
	// Nothing is marked again after this; the pending request alone makes the next frame rebuild
	// with the third quad.
	W.Canvas->SetDrawCallRebuildSuspended(false);
	W.Frame();
	EXPECT_EQ(W.Canvas->GetDrawCalls()[0].Elements.Num(), 3);
	EXPECT_FALSE(W.Canvas->GetDrawCallRebuildSuspended());
}

TEST(VessaCanvasUpdate, DropFrameCanvasesNeverWaitAndTakeTheResultLater)
{
	FUpdateWorld W(2);
	W.Canvas->SetAllowDropFrame(true);
	W.AddQuad(W.Root, FVector2D(100.0, 0.0));
	W.Frame();
	// Whenever the worker finished, a later end-of-frame step applies the result.
	for (int32 Frame = 0; Frame < 500 && W.Canvas->GetDrawCalls()[0].Elements.Num() != 3; ++Frame)
	{
		// Gives the worker time between tries. With 500 tries of at least about a millisecond the
		// loop ends after roughly half a second even if the result does not come, and the check
		// below then fails.
		FPlatformProcess::Sleep(0.001f);
		W.Frame();
	}
	EXPECT_EQ(W.Canvas->GetDrawCalls()[0].Elements.Num(), 3);
	EXPECT_TRUE(W.Canvas->IsBatchJobPending()) << "a canvas that never waits keeps the flag";
}

TEST(VessaCanvasUpdate, RenderTargetUpdateModesDecideTheDraws)
{
	struct FCase
	{
		EVessaCanvasRenderTargetUpdateMode Mode;
		// Counts the frame of the change and the quiet frame after it. Automatic draws in both and
		// then stops, Always draws in every frame, and WhenRequest draws in neither.
		int32 DrawsAfterChangeAndOneQuietFrame;
		int32 DrawsInTwoMoreQuietFrames;
	};
	const FCase Cases[] = {
		{EVessaCanvasRenderTargetUpdateMode::Automatic, 2, 0},
		{EVessaCanvasRenderTargetUpdateMode::Always, 2, 2},
		{EVessaCanvasRenderTargetUpdateMode::WhenRequest, 0, 0},
	};
	for (const FCase& Case : Cases)
	{
		FUpdateWorld W(2, EVessaRenderMode::RenderTarget);
		W.Canvas->SetRenderTargetUpdateMode(Case.Mode);
		// Three frames let the draws caused by the setup finish before the starting count is
		// taken.
		W.Frame();
		W.Frame();
		W.Frame();
		const int32 Start = W.Canvas->GetRenderTargetDrawCount();
		W.Quads[0]->SetColor(FColor(1, 2, 3, 255));
		W.Frame();
		W.Frame();
		EXPECT_EQ(W.Canvas->GetRenderTargetDrawCount() - Start, Case.DrawsAfterChangeAndOneQuietFrame) << static_cast<int32>(Case.Mode);
		W.Frame();
		W.Frame();
		EXPECT_EQ(W.Canvas->GetRenderTargetDrawCount() - Start - Case.DrawsAfterChangeAndOneQuietFrame, Case.DrawsInTwoMoreQuietFrames)
			<< static_cast<int32>(Case.Mode);
		if (Case.Mode == EVessaCanvasRenderTargetUpdateMode::WhenRequest)
		{
			// Nothing has been drawn since Start in this mode, so the single request accounts for
			// the whole difference of 1, even though the colour changed long before.
			W.Canvas->RequestUpdateForRenderTarget();
			W.Frame();
			EXPECT_EQ(W.Canvas->GetRenderTargetDrawCount() - Start, 1);
		}
		EXPECT_TRUE(IsValid(W.Canvas->GetActualRenderTarget())) << "a target made for the canvas";
	}
}

TEST(VessaCanvasUpdate, DataRowsComeFromTheCanvasTextureAndGoBack)
{
	FUpdateWorld W(2);
	UVessaUIDataAsTexture* Texture = W.Canvas->GetWidgetPropertyDataAsTexture();
	ASSERT_TRUE(IsValid(Texture));
	EXPECT_EQ(Texture->GetRowSizeInBytes(), 64);
	W.Canvas->RegisterWidgetDataRow(W.Quads[0]);
	W.Canvas->RegisterWidgetDataRow(W.Quads[1]);
	// Kept to show below that the number survives a second registration and comes back after a
	// release.
	const int32 Row = W.Quads[0]->GetDataRow();
	EXPECT_GE(Row, 0);
	EXPECT_NE(W.Quads[1]->GetDataRow(), Row);
	W.Canvas->RegisterWidgetDataRow(W.Quads[0]);
	EXPECT_EQ(W.Quads[0]->GetDataRow(), Row) << "a listed visual with a row keeps it";
	// Releases the row and takes the visual off the canvas's list; -1 is the value that means no
	// row.
	W.Canvas->UnregisterWidgetDataRow(W.Quads[0]);
	EXPECT_EQ(W.Quads[0]->GetDataRow(), -1);
	EXPECT_FALSE(W.Canvas->GetVisualList().Contains(TWeakObjectPtr<UVessaVisual>(W.Quads[0])));
	// No other visual asked for a row in between, so the one just freed is the next to be given.
	W.Canvas->RegisterWidgetDataRow(W.Quads[0]);
	EXPECT_EQ(W.Quads[0]->GetDataRow(), Row) << "the freed row is handed out again";
}

TEST(VessaCanvasUpdate, DeferredWorkRunsAtOnceAfterShutdown)
{
	FUpdateWorld W(1);
	int32 Runs = 0;
	W.Canvas->EnqueueDeferredWork([&Runs] { ++Runs; });
	// The callable writes to a local by reference and may run on another thread, so the test waits
	// for it before reading Runs.
	W.Canvas->GetAsyncFunctionQueue()->VessaWaitForAsyncJob();
	EXPECT_EQ(Runs, 1);
	W.Canvas->ShutdownDeferredWorkQueue();
	W.Canvas->EnqueueDeferredWork([&Runs] { ++Runs; });
	EXPECT_EQ(Runs, 2) << "no queue: the callable ran on the calling thread";
}

TEST(VessaCanvasUpdate, WidgetDataPacking)
{
	struct FPair
	{
		float A, B;
		uint32 Word;
	};
	// The first value goes to the high 16 bits as a half float: 1.0 is 0x3C00 and 0.5 is 0x3800,
	// giving 0x3C003800. A first value of zero beside a second that is not zero becomes 0x0400,
	// the smallest normal half, and keeps its sign: (-0.0, 2.0) gives 0x84004000. If both are
	// zero, nothing is replaced.
	for (const FPair& Case : {FPair{1.0f, 0.5f, 0x3C003800u}, FPair{0.0f, 1.0f, 0x04003C00u}, FPair{0.0f, 0.0f, 0u}, FPair{-0.0f, 0.0f, 0x80000000u},
			 FPair{-0.0f, 2.0f, 0x84004000u}})
	{
		EXPECT_EQ(VessaPackHalfPair(Case.A, Case.B), Case.Word) << Case.A << ", " << Case.B;
	}
	const uint8 Group[4] = {1, 2, 3, 128};
	// The first byte lands in the lowest bits, so {1, 2, 3, 128} reads 0x81030201 from the top
	// down, with the 128 (0x80) in the fourth place raised to 0x81.
	EXPECT_EQ(VessaPackByteGroup(Group), 0x81030201u);
	const uint8 Plain[4] = {1, 2, 128, 7};
	EXPECT_EQ(VessaPackByteGroup(Plain), 0x07800201u) << "only the fourth byte is moved off 128";

	// The block's fields land in the nine words in their order.
	uint8 Block[60] = {};
	const float P1[2] = {1.0f, 0.5f};
	std::memcpy(Block + 0, P1, 8);
	std::memcpy(Block + 8, Group, 4);
	const float P6[2] = {0.0f, 1.0f};
	// A pair of floats takes 8 bytes and becomes one word. Offset 52 is the last pair of the 60
	// bytes, so it lands in the last word, Words[8].
	std::memcpy(Block + 52, P6, 8);
	uint32 Words[9];
	VessaEncodeWidgetDataBlock(Block, Words);
	// The block was zeroed first, so a word whose bytes were not written, such as Words[2], must
	// come out as 0.
	EXPECT_EQ(Words[0], 0x3C003800u);
	EXPECT_EQ(Words[1], 0x81030201u);
	EXPECT_EQ(Words[2], 0u);
	EXPECT_EQ(Words[8], 0x04003C00u);
}

TEST(VessaCanvasUpdate, ColourChangesRefreshVerticesOnTheGameThreadBelowTheThreshold)
{
	FUpdateWorld W(3);
	W.Frame();
	const TCHAR* Loop = TEXT("VessaUI_RefreshDrawCallVertices");
	// With 0 the parallel loop is not used; with 1 a single canvas is already enough for it.
	for (const int32 Threshold : {0, 1})
	{
		VessaCanvasTests::FScopedCVar Variable(CVarVessaUIParallelVertexRefreshMinCanvases, Threshold);
		// Loop runs are counted by name over the whole process, so only growth within this pass
		// counts.
		const int32 Loops = GetParallelForNameCount(Loop);
		const uint64 Rebuilds = StatCount(EVessaUIStatCounter::DrawCallRebuilds);
		// The colour depends on the threshold (red 40, then 41), so the second pass makes a real
		// change and not a set to the value already there.
		const FColor Colour(static_cast<uint8>(40 + Threshold), 50, 60, 255);
		W.Quads[2]->SetColor(Colour);
		W.Frame();
		W.Frame();
		EXPECT_EQ(StatCount(EVessaUIStatCounter::DrawCallRebuilds), Rebuilds) << "a colour keeps the draw calls";
		ASSERT_EQ(W.Canvas->GetDrawCallCount(), 1);
		const FVessaUIDrawCall& Call = W.Canvas->GetDrawCalls()[0];
		ASSERT_EQ(Call.Vertices.Num(), 12);
		// The quads are merged in order with four vertices each, so the third quad starts at index
		// 2 * 4 = 8.
		EXPECT_EQ(Call.Vertices[8].Color, Colour) << "the merged vertices took the new colour in place";
		// On a platform or run without worker threads the loop is not expected to start, whatever
		// the threshold is.
		const bool bParallel = Threshold == 1 && FApp::ShouldUseThreadingForPerformance();
		EXPECT_EQ(GetParallelForNameCount(Loop) > Loops, bParallel) << Threshold;
	}
}

TEST(VessaCanvasUpdate, DepthSettingsComeFromTheNearestCanvasThatSetsThem)
{
	FUpdateWorld W(1);
	UVessaWidget* Holder = MakeWidget(W.World, TEXT("Holder"));
	W.Root->AddChild(Holder);
	UVessaWidget::RegisterHierarchy(Holder);
	UVessaCanvas* Nested = Holder->AddComponent<UVessaCanvas>();
	W.Canvas->SetBlendDepth(0.25f);
	W.Canvas->SetDepthFade(3);
	// The nested canvas stores 0.75 but does not use it yet: the actual value still comes from the
	// root until the override bit is set.
	Nested->SetBlendDepth(0.75f);
	EXPECT_EQ(Nested->GetActualBlendDepth(), 0.25f) << "without its bit the nested canvas takes the root's";
	EXPECT_EQ(Nested->GetActualDepthFade(), 3);
	// The parameter is a bit mask. Only the blend depth bit is set, so the depth fade still comes
	// from the root and stays 3.
	Nested->SetOverrideParameters(static_cast<uint8>(EVessaCanvasOverrideParameters::BlendDepth));
	EXPECT_EQ(Nested->GetActualBlendDepth(), 0.75f);
	EXPECT_EQ(Nested->GetActualDepthFade(), 3);
	// NaN compares unequal to every number, so a bare inequality check would take it for a new
	// value and store it.
	Nested->SetBlendDepth(NAN);
	EXPECT_EQ(Nested->GetBlendDepth(), 0.75f) << "a NaN never counts as a change";

	// Forcing a render target makes the nested canvas a root at once and marks the parent.
	W.Frame();
	// The frame just before has used up the earlier marks, so what the parent asks for below comes
	// from this call. No frame runs in between, which shows that the change takes effect
	// immediately.
	Nested->SetForceRenderToTarget(true);
	EXPECT_TRUE(Nested->IsRootCanvas());
	EXPECT_TRUE(W.Canvas->NeedsUpdate());
	EXPECT_TRUE(W.Canvas->NeedsDrawCallRebuild());
}

namespace
{
// A text that counts the canvas's notices that it is hidden.
class UHiddenNoticeText : public UVessaText
{
	UCLASS_BODY(UHiddenNoticeText, UVessaText, VessaGUITests)

public:
	// Only counts; the call is not passed on to UVessaText.
	void OnHiddenInCanvasUpdate() override { ++HiddenNotices; }
	int32 HiddenNotices = 0;
};

// A quad that brings a material value of its own.
class UParameterQuadVisual : public UTestQuadVisual
{
	UCLASS_BODY(UParameterQuadVisual, UTestQuadVisual, VessaGUITests)

public:
	// The value 0.25 is exact in binary, so the test that looks for it in the material proxy can
	// compare with ==.
	void AddMaterialParameters(FVessaUIMaterialParameterSet& Parameters) const override { Parameters.SetScalar(TEXT("QuadGlow"), 0.25f); }
};

// Searches the entries cached by the canvas's last update, so a frame has to run after a change to
// the tree before the answer reflects it.
bool HasChildCanvasEntry(const UVessaCanvas* Canvas)
{
	for (const FVessaCanvasDrawEntry& Entry : Canvas->GetCachedDrawEntries())
	{
		if (Entry.Kind == static_cast<uint8>(EVessaUIDrawCallKind::ChildCanvas))
		{
			return true;
		}
	}
	return false;
}
}

TEST(VessaCanvasUpdate, AMovedCanvasFindsItsParentCanvasAndHidingItRebuildsTheParent)
{
	FUpdateWorld W(2);
	// The holder is not put under the root yet. It is registered as a tree of its own, so its
	// canvas begins as a root with no parent.
	UVessaWidget* Holder = MakeWidget(W.World, TEXT("Holder"));
	Holder->SetWidth(100.0f);
	Holder->SetHeight(100.0f);
	W.AddQuad(Holder, FVector2D(0.0, 0.0));
	UVessaWidget::RegisterHierarchy(Holder);
	UVessaCanvas* Moved = Holder->AddComponent<UVessaCanvas>();
	W.Frame();
	EXPECT_TRUE(Moved->IsTopLevelWidget());
	EXPECT_EQ(Moved->GetParentCanvas(), nullptr);

	// Under a quad of the root: the nearest ancestor that carries a canvas is the root.
	Holder->SetParent(W.Widgets[0]);
	// The parent link and the parent's list of children are right as soon as SetParent returns.
	// The root canvas and the draw entry are checked only after frames have run.
	EXPECT_EQ(Moved->GetParentCanvas(), W.Canvas);
	EXPECT_FALSE(Moved->IsTopLevelWidget());
	EXPECT_TRUE(W.Canvas->GetChildrenCanvasArray().Contains(TWeakObjectPtr<UVessaCanvas>(Moved)));
	W.Frame();
	W.Frame();
	EXPECT_EQ(Moved->GetRootCanvas(), W.Canvas);
	EXPECT_TRUE(HasChildCanvasEntry(W.Canvas));

	// Hidden or shown again: the parent rebuilds its draw calls.
	W.Canvas->ClearUpdateMarks();
	// The marks were cleared just before, so all three requests below are caused by the hiding
	// itself.
	Holder->SetWidgetActive(false);
	EXPECT_TRUE(W.Canvas->HasDirtyFlags(EVessaCanvasDirtyFlags::StructureChanged));
	EXPECT_TRUE(W.Canvas->NeedsDrawCallRebuild());
	EXPECT_TRUE(W.Canvas->NeedsFullUpdate());
	W.Frame();
	// Cleared again after the frame, so that showing the holder has to raise the request anew.
	W.Canvas->ClearUpdateMarks();
	Holder->SetWidgetActive(true);
	EXPECT_TRUE(W.Canvas->NeedsDrawCallRebuild()) << "shown again";
	W.Frame();

	// Out of the tree again: a root of its own.
	Holder->RemoveFromParent();
	EXPECT_EQ(Moved->GetParentCanvas(), nullptr);
	EXPECT_TRUE(Moved->IsTopLevelWidget());
	EXPECT_FALSE(W.Canvas->GetChildrenCanvasArray().Contains(TWeakObjectPtr<UVessaCanvas>(Moved)));
	W.Frame();
	EXPECT_EQ(Moved->GetRootCanvas(), Moved);
}

TEST(VessaCanvasUpdate, ClipRecordsOfANestedCanvasLiveOnTheRootsRows)
{
	FUpdateWorld W(1);
	UVessaWidget* Holder = nullptr;
	UVessaWidget* Clipped = nullptr;
	UVessaCanvas* Nested = W.AddClippedUnderNestedCanvas(Holder, Clipped);

	// A strong reference on purpose: it keeps the record alive after the widget has stopped
	// clipping, so the root's list can still be searched for it.
	const TSharedPtr<FVessaClipNode> Node = Clipped->GetClipNode();
	ASSERT_TRUE(Node.IsValid());
	EXPECT_EQ(Node->DataTexture.Get(), W.Canvas->GetClipDataAsTexture()) << "the root's rows";
	EXPECT_GE(Node->DataRowIndex, 1) << "row 0 is never handed out";
	EXPECT_TRUE(W.Canvas->GetClipDataEntries().Contains(Node));
	EXPECT_EQ(Nested->GetClipDataEntries().Num(), 0) << "only root canvases list records";

	Clipped->SetClipping(EVessaWidgetClipping::Inherit);
	W.Frame();
	EXPECT_FALSE(W.Canvas->GetClipDataEntries().Contains(Node)) << "given back when the widget stops clipping";

	// Direct calls: nothing without a widget; a handle whose widget is gone leaves alone.
	EXPECT_FALSE(Nested->RegisterClipData(nullptr).IsValid());
	const int32 Before = W.Canvas->GetClipDataEntries().Num();
	// Called on the nested canvas, but the record appears in the root's list, which is why the
	// root's count goes up by one.
	const TSharedPtr<FVessaClipNode> Handle = Nested->RegisterClipData(Clipped);
	ASSERT_TRUE(Handle.IsValid());
	EXPECT_EQ(W.Canvas->GetClipDataEntries().Num(), Before + 1);
	// The handle alone is enough to find the record and release it; the widget is not needed.
	Nested->UnregisterClipData(nullptr, Handle);
	EXPECT_EQ(W.Canvas->GetClipDataEntries().Num(), Before);
}

// Clip rows are the root's: a nested canvas has no texture for them until it becomes a root
// itself, and then its clipped widgets move onto rows of its own (row 0 still never handed out).
TEST(VessaCanvasUpdate, ANestedCanvasTakesClipRowsOnlyOnceItIsARoot)
{
	FUpdateWorld W(1);
	UVessaWidget* Holder = nullptr;
	UVessaWidget* Clipped = nullptr;
	UVessaCanvas* Nested = W.AddClippedUnderNestedCanvas(Holder, Clipped);
	ASSERT_NE(W.Canvas->GetClipDataAsTexture(), nullptr);
	EXPECT_EQ(Nested->GetClipDataAsTexture(), nullptr) << "a nested canvas draws with its root's clip rows";
	// The texture getter, unlike the one for the rows, answers for a nested canvas too, by handing
	// out the root's texture.
	EXPECT_EQ(Nested->GetClipDataTexture(), W.Canvas->GetClipDataAsTexture()->GetTexture());

	Holder->RemoveFromParent();
	W.Frame();
	W.Frame();
	ASSERT_EQ(Nested->GetRootCanvas(), Nested);
	UVessaUIDataAsTexture* Own = Nested->GetClipDataAsTexture();
	ASSERT_NE(Own, nullptr) << "a root with a clipped widget has rows of its own";
	EXPECT_EQ(Nested->GetClipDataTexture(), Own->GetTexture());
	// Fetched only after the move, because the widget has to hold a record on the new root's rows
	// by now and not the one it had before.
	const TSharedPtr<FVessaClipNode> Node = Clipped->GetClipNode();
	ASSERT_TRUE(Node.IsValid());
	EXPECT_EQ(Node->DataTexture.Get(), Own);
	EXPECT_GE(Node->DataRowIndex, 1);
	EXPECT_TRUE(Nested->GetClipDataEntries().Contains(Node));
}

namespace
{
// Rows ever handed out minus those waiting for reuse: with 12 as the next unused row and 3 rows
// free, 9 are in use. Callers compare the result with an earlier count or a lower bound, because
// the count need not equal the number of clipping widgets. Without a texture the answer is 0.
int32 ClipRowsInUse(const UVessaCanvas* Canvas)
{
	const UVessaUIDataAsTexture* Rows = const_cast<UVessaCanvas*>(Canvas)->GetClipDataAsTexture();
	return Rows ? Rows->GetNextUnusedRow() - Rows->GetFreeRows().Num() : 0;
}
}

// A list that recycles its rows as it scrolls: each frame the first clipping row is destroyed and
// a new one added at the end. Without collecting garbage the canvas still gives back every
// destroyed row's record and data row, so both stay bounded by what is on screen.
TEST(VessaCanvasUpdate, AScrolledListOfClippingRowsHoldsABoundedNumberOfClipRows)
{
	FUpdateWorld W(0);
	TArray<UVessaWidget*> Rows;
	int32 Serial = 0;
	auto AddRow = [&]() {
		// The position wraps after 100 rows and so runs from -990 to 198. Without the wrap, the
		// 308 rows made here would soon leave the root's width.
		UVessaWidget* Row = W.AddQuad(W.Root, FVector2D(-990.0 + (Serial++ % 100) * 12.0, 0.0));
		Row->SetClipping(EVessaWidgetClipping::ClipToBounds);
		Rows.Add(Row);
	};
	for (int32 Index = 0; Index < 8; ++Index)
	{
		AddRow();
	}
	W.Frame();
	W.Frame();
	const int32 Settled = ClipRowsInUse(W.Canvas);
	// Guards the limits below: if the eight rows had not taken clip rows at all, the bounded count
	// would prove nothing.
	ASSERT_GE(Settled, 8);
	for (int32 Step = 0; Step < 300; ++Step)
	{
		// One row goes and one comes in each step, so eight are alive after each. If rows were not
		// given back, 300 steps would pile up about 300 of them.
		Rows[0]->DestroyWidget();
		Rows.RemoveAt(0);
		AddRow();
		W.Frame();
	}
	// The margin of one, here and in the limit of 9 records below, leaves room for a row whose
	// release comes a step after its replacement was made.
	EXPECT_LE(ClipRowsInUse(W.Canvas), Settled + 1);
	EXPECT_LE(W.Canvas->GetClipDataEntries().Num(), 9);
}

// A clipping widget destroyed, or moved under another root canvas, gives its record and data row
// back to the canvas it leaves.
TEST(VessaCanvasUpdate, AClippingWidgetThatLeavesGivesBackItsClipRow)
{
	FUpdateWorld W(0);
	UVessaWidget* OtherRoot = MakeWidget(W.World, TEXT("OtherRoot"));
	OtherRoot->SetWidth(200.0f);
	OtherRoot->SetHeight(200.0f);
	UVessaWidget::RegisterHierarchy(OtherRoot);
	// A second root canvas in the same world, with a separate set of clip rows for the moved
	// widget to go to.
	UVessaCanvas* OtherCanvas = OtherRoot->AddComponent<UVessaCanvas>();
	OtherCanvas->SetRenderMode(EVessaRenderMode::WorldSpace);
	UVessaWidget* Doomed = W.AddQuad(W.Root, FVector2D(0.0, 0.0));
	Doomed->SetClipping(EVessaWidgetClipping::ClipToBounds);
	UVessaWidget* Moved = W.AddQuad(W.Root, FVector2D(20.0, 0.0));
	Moved->SetClipping(EVessaWidgetClipping::ClipToBounds);
	W.Frame();
	W.Frame();
	// Weak pointers, so that the test does not keep the records alive itself: once one is no
	// longer valid, the last owner has let go.
	const TWeakPtr<FVessaClipNode> DoomedNode = Doomed->GetClipNode();
	const TWeakPtr<FVessaClipNode> MovedNode = Moved->GetClipNode();
	ASSERT_TRUE(DoomedNode.IsValid());
	ASSERT_TRUE(MovedNode.IsValid());
	const int32 Before = ClipRowsInUse(W.Canvas);

	Doomed->DestroyWidget();
	W.Frame();
	EXPECT_FALSE(DoomedNode.IsValid()) << "the destroyed widget's record is gone";
	EXPECT_EQ(ClipRowsInUse(W.Canvas), Before - 1);

	Moved->SetParent(OtherRoot);
	W.Frame();
	W.Frame();
	EXPECT_FALSE(MovedNode.IsValid()) << "the moved widget's old record is gone";
	// One row less for the destroyed widget and one for the moved widget, both measured from the
	// same starting count.
	EXPECT_EQ(ClipRowsInUse(W.Canvas), Before - 2);
	ASSERT_TRUE(Moved->GetClipNode().IsValid());
	EXPECT_EQ(Moved->GetClipNode()->DataTexture.Get(), OtherCanvas->GetClipDataAsTexture()) << "rows of its new root";
	// Both clipping widgets have left the first canvas, so no record may remain in its list.
	EXPECT_EQ(W.Canvas->GetClipDataEntries().Num(), 0);
}

TEST(VessaCanvasUpdate, AHiddenTextIsToldAndAVisualAddsItsMaterialParameters)
{
	FUpdateWorld W(1);
	UVessaWidget* Label = MakeWidget(W.World, TEXT("Label"));
	W.Root->AddChild(Label);
	UHiddenNoticeText* Text = static_cast<UHiddenNoticeText*>(Label->CreateNewVisual(UHiddenNoticeText::StaticClass()));
	ASSERT_NE(Text, nullptr);
	// A full update visits every widget, so a notice sent by mistake to a visible text would show
	// up here.
	W.Canvas->MarkAllDirty(true);
	W.Frame();
	EXPECT_EQ(Text->HiddenNotices, 0) << "shown";
	Label->SetVisibility(EVessaWidgetVisibility::Hidden);
	W.Canvas->MarkAllDirty(true);
	W.Frame();
	// At least one, because more than one visit to the hidden text may happen in a frame.
	EXPECT_GE(Text->HiddenNotices, 1) << "visited while hidden";

	// Drawn with the canvas's material: the quad's own value joins the UI's in the proxy's set.
	UVessaUISettings* Settings = GetMutableDefault<UVessaUISettings>();
	// This is the class default object, shared by the whole process, so the old value is kept here
	// and put back after the sections have been read.
	const bool bSavedBuiltIn = Settings->bUseBuiltInUIShader;
	// With the built-in shader off, the canvas draws with the material set below, and the visual's
	// parameters have a material proxy to go to.
	Settings->bUseBuiltInUIShader = false;
	UMaterial* Material = NewObject<UMaterial>(GetTransientPackage());
	W.Canvas->SetDefaultMaterial(Material);
	UVessaWidget* Glow = MakeWidget(W.World, TEXT("Glow"));
	W.Root->AddChild(Glow);
	Glow->SetWidth(10.0f);
	Glow->SetHeight(10.0f);
	ASSERT_NE(Glow->CreateNewVisual(UParameterQuadVisual::StaticClass()), nullptr);
	W.Canvas->MarkAllDirty(true);
	W.Frame();
	W.Frame();
	bool bFound = false;
	for (const FVessaUIMeshSectionRef& Section : W.Canvas->GetUIMesh()->GetSections())
	{
		// A section may have no material proxy, so it is checked before its parameters are read.
		if (Section->MaterialProxy)
		{
			for (const auto& Entry : Section->MaterialProxy->GetGameThreadParameters().Scalars)
			{
				bFound |= Entry.Name == FName(TEXT("QuadGlow")) && Entry.Value == 0.25f;
			}
		}
	}
	Settings->bUseBuiltInUIShader = bSavedBuiltIn;
	EXPECT_TRUE(bFound);
}

// A settled canvas in the default size and update modes given a target at run time sizes it to
// the canvas and draws into it, though nothing else changed.
TEST(VessaCanvasUpdate, ATargetSetOnASettledCanvasIsSizedAndDrawn)
{
	FUpdateWorld W(1);
	W.Canvas->SetRenderMode(EVessaRenderMode::RenderTarget);
	// Four frames let the switch of render mode settle; the check after them confirms that a quiet
	// frame draws nothing, so a later draw must come from the new target.
	for (int32 Index = 0; Index < 4; ++Index)
	{
		W.Frame();
	}
	const int32 Draws = W.Canvas->GetRenderTargetDrawCount();
	W.Frame();
	ASSERT_EQ(W.Canvas->GetRenderTargetDrawCount(), Draws) << "settled: nothing to draw";

	UTextureRenderTarget2D* Explicit = NewObject<UTextureRenderTarget2D>(W.World);
	// A size deliberately unlike the canvas's 2000 x 200, so that the resize can be seen.
	Explicit->InitAutoFormat(64, 32);
	W.Canvas->SetRenderTarget(Explicit);
	W.Frame();
	EXPECT_EQ(Explicit->SizeX, 2000);
	EXPECT_EQ(Explicit->SizeY, 200);
	EXPECT_GT(W.Canvas->GetRenderTargetDrawCount(), Draws);
}

TEST(VessaCanvasUpdate, TheRenderTargetEventNamesTheTargetTheCanvasNowDrawsInto)
{
	FUpdateWorld W(1);
	TArray<UTextureRenderTarget2D*> Heard;
	W.Canvas->OnRenderTargetChanged.AddLambda([&Heard](UTextureRenderTarget2D* Target) { Heard.Add(Target); });
	// With Always there is a draw in each frame, so the silence over the two frames further down
	// shows that the event follows a change of target or size, not a redraw.
	W.Canvas->SetRenderTargetUpdateMode(EVessaCanvasRenderTargetUpdateMode::Always);
	W.Canvas->SetRenderMode(EVessaRenderMode::RenderTarget);
	EXPECT_EQ(Heard.Num(), 0) << "no target yet";
	W.Frame();
	UTextureRenderTarget2D* Made = W.Canvas->GetActualRenderTarget();
	ASSERT_TRUE(IsValid(Made));
	ASSERT_EQ(Heard.Num(), 1) << "made by the update";
	EXPECT_EQ(Heard[0], Made);
	W.Frame();
	W.Frame();
	EXPECT_EQ(Heard.Num(), 1) << "redraws at the same size say nothing";

	// The target follows the canvas at half resolution.
	W.Canvas->SetRenderTargetResolutionScale(0.5f);
	W.Frame();
	// The scale takes 2000 x 200 down to 1000 x 100. The target is the same object as before, yet
	// it is announced again because its size changed.
	ASSERT_EQ(Heard.Num(), 2);
	EXPECT_EQ(Heard[1], Made);
	EXPECT_EQ(Made->SizeX, 1000);
	EXPECT_EQ(Made->SizeY, 100);

	// An explicit target is named at once, and is resized to follow the canvas like its own.
	UTextureRenderTarget2D* Explicit = NewObject<UTextureRenderTarget2D>(W.World);
	Explicit->InitAutoFormat(64, 32);
	W.Canvas->SetRenderTarget(Explicit);
	// Announced inside the call, with no frame run. The next frame resizes it from 64 x 32 to 1000
	// x 100, and that makes a fourth event for the same target.
	ASSERT_EQ(Heard.Num(), 3);
	EXPECT_EQ(Heard[2], Explicit);
	W.Canvas->SetRenderTarget(Explicit);
	EXPECT_EQ(Heard.Num(), 3) << "the same target again";
	W.Frame();
	ASSERT_EQ(Heard.Num(), 4);
	EXPECT_EQ(Heard[3], Explicit);
	EXPECT_EQ(Explicit->SizeX, 1000);
	// Without it the canvas's own target is the one drawn into again.
	W.Canvas->SetRenderTarget(nullptr);
	// The canvas kept its own target while the explicit one was in use, so Made comes back at once
	// and is not made afresh.
	ASSERT_EQ(Heard.Num(), 5);
	EXPECT_EQ(Heard[4], Made);

	W.Canvas->DestroyComponent();
	// Tearing the canvas down sends a last event with a null target, which tells listeners to let
	// go of the one they hold.
	ASSERT_EQ(Heard.Num(), 6) << "torn down";
	EXPECT_EQ(Heard[5], nullptr);

	// A canvas that never had a target says nothing when it goes.
	FUpdateWorld Plain(1);
	int32 PlainHeard = 0;
	Plain.Canvas->OnRenderTargetChanged.AddLambda([&PlainHeard](UTextureRenderTarget2D*) { ++PlainHeard; });
	Plain.Canvas->DestroyComponent();
	EXPECT_EQ(PlainHeard, 0);
}

TEST(VessaCanvasUpdate, ASettingThatChangesPlacesTheVerticesOfTheCanvasVisualsAgain)
{
	FUpdateWorld W(2);
	UVessaWidget* Holder = nullptr;
	UVessaWidget* Clipped = nullptr;
	UVessaCanvas* Nested = W.AddClippedUnderNestedCanvas(Holder, Clipped);
	UTestQuadVisual* NestedQuad = W.Quads.Last();
	ASSERT_EQ(Clipped->GetRenderCanvas(), Nested);
	// A quad counts as placed while its transform bit is clear. A setting that changes must raise
	// the bit again on the visuals its canvas draws.
	const auto Placed = [](const UTestQuadVisual* Quad) { return (Quad->GetRenderDirtyFlags() & UVessaVisual::RenderDirtyTransform) == 0; };
	// Brings every quad back to the placed state between steps, so that each check sees only the
	// setting just applied. The ASSERT inside leaves the lambda alone, not the test.
	const auto Settle = [&W, &Placed] {
		for (UTestQuadVisual* Quad : W.Quads)
		{
			Quad->UpdateGeometry();
			ASSERT_TRUE(Placed(Quad));
		}
	};

	// Each runs twice: the first call changes the setting, the second finds it as it is.
	struct FCase
	{
		const char* Name;
		TFunction<void(UVessaCanvas*)> Set;
	};
	// All cases run on one canvas and their values stay, so order matters. FieldOfView leaves 45
	// behind, and ProjectionParameters repeats that 45 and changes the rest. The render scale of
	// 0.5 and the sort order of 5 are used again after the loop.
	const FCase Cases[] = {
		{"EnableDepthTest", [](UVessaCanvas* C) { C->SetEnableDepthTest(true); }},
		{"TraceChannel", [](UVessaCanvas* C) { C->SetTraceChannel(2); }},
		{"AllowDropFrame", [](UVessaCanvas* C) { C->SetAllowDropFrame(true); }},
		{"BlendDepth", [](UVessaCanvas* C) { C->SetBlendDepth(0.5f); }},
		{"DepthFade", [](UVessaCanvas* C) { C->SetDepthFade(3); }},
		{"RenderTargetUpdateMode", [](UVessaCanvas* C) { C->SetRenderTargetUpdateMode(EVessaCanvasRenderTargetUpdateMode::Always); }},
		{"RenderTargetClearColor", [](UVessaCanvas* C) { C->SetRenderTargetClearColor(FColor(255, 0, 0, 255)); }},
		{"ScreenSpaceRenderScale", [](UVessaCanvas* C) { C->SetScreenSpaceRenderScale(0.5f); }},
		{"FieldOfView", [](UVessaCanvas* C) { C->SetFieldOfView(45.0f); }},
		{"ProjectionParameters", [](UVessaCanvas* C) { C->SetProjectionParameters(ECameraProjectionMode::Orthographic, 45.0f, 1.0f, 10000.0f); }},
		{"ReferenceResolution", [](UVessaCanvas* C) { C->SetReferenceResolution(FVector2D(1920.0, 1080.0)); }},
		{"SortOrder", [](UVessaCanvas* C) { C->SetSortOrder(5); }},
		{"OverrideSorting", [](UVessaCanvas* C) { C->SetOverrideSorting(true); }},
	};
	for (const FCase& Case : Cases)
	{
		Settle();
		Case.Set(W.Canvas);
		// Leaves out the last quad, which belongs to the nested canvas and is checked on its own.
		for (int32 Index = 0; Index < W.Quads.Num() - 1; ++Index)
		{
			EXPECT_FALSE(Placed(W.Quads[Index])) << Case.Name << ", quad " << Index;
		}
		EXPECT_TRUE(Placed(NestedQuad)) << Case.Name << ": the nested canvas draws it and kept its settings";
		Settle();
		Case.Set(W.Canvas);
		for (UTestQuadVisual* Quad : W.Quads)
		{
			EXPECT_TRUE(Placed(Quad)) << Case.Name << " unchanged";
		}
	}

	// Values that come back to the stored one, clamped or not a number, change nothing either.
	Settle();
	// The loop left 0.5 and 5 in place, so this call and the sort order below repeat stored
	// values, and the NaN between them is refused.
	W.Canvas->SetScreenSpaceRenderScale(0.5f);
	W.Canvas->SetBlendDepth(std::nanf(""));
	W.Canvas->SetSortOrder(5);
	EXPECT_TRUE(Placed(W.Quads[0]));
	// 7 is clamped to 1, which differs from the stored 0.5 and so counts as a change. The 3
	// further down is clamped to the same 1 and does not, so the comparison has to be made after
	// clamping.
	W.Canvas->SetScreenSpaceRenderScale(7.0f);
	EXPECT_FALSE(Placed(W.Quads[0])) << "clamped to 1, which is new";
	Settle();
	W.Canvas->SetScreenSpaceRenderScale(3.0f);
	EXPECT_TRUE(Placed(W.Quads[0])) << "clamped to the 1 it has";

	// The nested canvas's own setting reaches its visual alone.
	Nested->SetTraceChannel(4);
	EXPECT_FALSE(Placed(NestedQuad));
	EXPECT_TRUE(Placed(W.Quads[0]));
}

TEST(VessaCanvasUpdate, APlainCanvasNeitherTicksNorHearsMovesButFollowsThemAndAScriptCanvasGetsBoth)
{
	FUpdateWorld W(1);
	UVessaUIManagerWorldSubsystem* Manager = UVessaUIManagerWorldSubsystem::Get(W.World);
	ASSERT_NE(Manager, nullptr);
	EXPECT_FALSE(W.Canvas->IsTickingEligible());
	EXPECT_FALSE(Manager->GetTickList().Contains(TWeakObjectPtr<UVessaUIBehaviour>(W.Canvas)));
	EXPECT_FALSE(W.Root->OnTransformChangedEvent.IsBound()) << "nothing else listens to the root here";
	// The widget's moves still reach the mesh, through the canvas's dirty marks.
	W.Root->SetAnchoredPosition(FVector2D(30.0, -40.0));
	W.Frame();
	ASSERT_NE(W.Canvas->GetUIMesh(), nullptr);
	// The canvas neither ticks nor listens to the move, so the mesh can only have followed through
	// the marks the move left.
	EXPECT_TRUE(W.Canvas->GetUIMesh()->GetComponentLocation().Equals(W.Root->GetWorldTransform().GetLocation(), 1e-3));

	UClass* Script = UE::CoreUObject::CreateScriptClass(UVessaCanvas::StaticClass(), TEXT("ListeningCanvas_C"));
	// Static, because the event handlers below capture nothing and still have to reach the
	// counters. They are set to 0 on each run, so repeating the test in one process starts afresh.
	static int32 ScriptTicks = 0;
	static int32 ScriptMoves = 0;
	ScriptTicks = 0;
	ScriptMoves = 0;
	UE::CoreUObject::OverrideEvent(Script, TEXT("ReceiveTick"), [](UObject*, UFunction*, void*) { ++ScriptTicks; });
	UE::CoreUObject::OverrideEvent(Script, TEXT("ReceiveOnTransformChanged"), [](UObject*, UFunction*, void*) { ++ScriptMoves; });
	UVessaWidget* Other = MakeWidget(W.World, TEXT("Other"));
	UVessaWidget::RegisterHierarchy(Other);
	// The class exists only at run time, so it is passed as a value and not as a template
	// argument.
	UVessaUIBehaviour* Scripted = Other->AddComponentInternal(Script, nullptr);
	ASSERT_NE(Scripted, nullptr);
	EXPECT_TRUE(Scripted->IsTickingEligible());
	EXPECT_TRUE(Other->OnTransformChangedEvent.IsBound());
	W.Frame();
	W.Frame();
	EXPECT_GE(ScriptTicks, 2);
	// Moves may already have been heard while the widget was set up, so only growth beyond this
	// count proves that the new position was reported.
	const int32 MovesBefore = ScriptMoves;
	Other->SetAnchoredPosition(FVector2D(5.0, 5.0));
	W.Frame();
	EXPECT_GT(ScriptMoves, MovesBefore);
}

TEST(VessaCanvasUpdate, TheMeshIsNamedAfterItsWidgetAndHangsFromTheAttachedSceneComponent)
{
	FUpdateWorld W(1);
	UVessaUIMeshComponent* Plain = W.Canvas->GetUIMesh();
	ASSERT_NE(Plain, nullptr);
	EXPECT_EQ(Plain->GetName(), FString(TEXT("Root")));
	EXPECT_EQ(Plain->GetOuter(), W.Root);
	EXPECT_EQ(Plain->GetAttachParent(), nullptr);

	// Two screens of one actor, under one widget name.
	AActor* Actor = W.World->SpawnActor<AActor>();
	ASSERT_NE(Actor, nullptr);
	USceneComponent* Anchor = NewObject<USceneComponent>(Actor, TEXT("Anchor"));
	Anchor->RegisterComponentWithWorld(W.World);
	Anchor->SetWorldLocation(FVector(100.0, 0.0, 0.0));
	UVessaCanvas* Screens[2] = {};
	// A reference to the pointer, so that each pass stores its canvas in the array.
	for (UVessaCanvas*& Screen : Screens)
	{
		UVessaWidget* Widget = MakeWidget(W.World, TEXT("Screen"));
		Widget->SetWidth(100.0f);
		Widget->SetHeight(100.0f);
		W.AddQuad(Widget, FVector2D(0.0, 0.0));
		UVessaWidget::RegisterHierarchy(Widget);
		Screen = Widget->AddComponent<UVessaCanvas>();
		// Set before the first frame, so that the mesh is made under the anchor's actor from the
		// start.
		Screen->SetAttachedRootSceneComponent(Anchor);
	}
	W.Frame();
	UVessaUIMeshComponent* First = Screens[0]->GetUIMesh();
	UVessaUIMeshComponent* Second = Screens[1]->GetUIMesh();
	ASSERT_NE(First, nullptr);
	ASSERT_NE(Second, nullptr);
	EXPECT_EQ(First->GetName(), FString(TEXT("Screen")));
	// Both meshes share the actor as outer, and two objects in one outer cannot carry the same
	// name. The second keeps the widget's name only as a prefix.
	EXPECT_NE(Second->GetName(), First->GetName());
	EXPECT_TRUE(Second->GetName().StartsWith(TEXT("Screen")));
	for (UVessaUIMeshComponent* Mesh : {First, Second})
	{
		EXPECT_EQ(Mesh->GetOuter(), Actor);
		EXPECT_EQ(Mesh->GetAttachParent(), Anchor);
		EXPECT_TRUE(Mesh->GetComponentLocation().Equals(FVector(100.0, 0.0, 0.0), 1e-3));
	}
	// The mesh moves with the component at once, and the canvas agrees a frame later.
	Anchor->SetWorldLocation(FVector(100.0, 50.0, -20.0));
	// No frame has run since the anchor moved: the mesh follows because it is attached to it.
	EXPECT_TRUE(First->GetComponentLocation().Equals(FVector(100.0, 50.0, -20.0), 1e-3));
	W.Frame();
	// After the frame the widget's own transform has taken the new place as well, so the canvas's
	// update leaves the mesh where the anchor put it and does not pull it back.
	EXPECT_TRUE(First->GetComponentLocation().Equals(Screens[0]->GetWidget()->GetWorldTransform().GetLocation(), 1e-3));
	EXPECT_TRUE(First->GetComponentLocation().Equals(FVector(100.0, 50.0, -20.0), 1e-3));
	ASSERT_TRUE(First->GetRenderRoot().IsValid());
}
