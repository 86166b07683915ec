// The canvas's part of the UI manager's two passes. In the tick every root canvas updates the
// widgets that asked (or all of them), gathers its draw entries and hands them to its batching
// worker, unless the marks allow it to keep its draw calls; at the end of the frame it takes the
// newest batching result and hands its draw calls to its UI mesh.
#include "Core/VessaCanvas.h"
#include "Core/VessaChangeStamps.h"

#include "Core/VessaCanvasAsyncFunctionQueue.h"
#include "Core/VessaGUIConsoleVariables.h"
#include "Core/VessaGUILog.h"
#include "Core/VessaObjectDeletionEpoch.h"
#include "Core/VessaUIManagerWorldSubsystem.h"
#include "Core/VessaUIMeshComponent.h"
#include "Core/VessaVisual.h"
#include "Core/VessaWidget.h"
#include "Components/SceneComponent.h"
#include "CoreGlobals.h"
#include "Engine/EngineTypes.h"
#include "Engine/World.h"
#include "GameFramework/Actor.h"
#include "HAL/PlatformProcess.h"
#include "VessaUIRendererViewExtension.h"
#include "Math/Float16.h"
#include "RHI.h"
#include "SceneViewExtension.h"
#include "UObject/UObjectGlobals.h"
#include "VessaUIStats.h"
#include "Visuals/VessaText.h"
#include "Visuals/VessaVisualBatchMesh.h"
#include "Visuals/VessaVisualDirectMesh.h"
#include "Visuals/VessaVisualPostProcess.h"

#include <algorithm>
#include <cstring>
#include <limits>

namespace
{
// Wraps IsValid, so null and an object already marked for destruction both count as not live.
bool IsLiveCanvasUpdate(const UObject* Object)
{
	return IsValid(Object);
}

// Stricter than IsLiveCanvasUpdate: a widget whose lifecycle has reached Destroyed is refused even
// while its object is still valid.
bool IsLiveWidget(const UVessaWidget* Widget)
{
	return IsValid(Widget) && Widget->GetLifecycleState() != EVessaWidgetLifecycleState::Destroyed;
}

// Compares every field that GatherWidgetDrawEntries fills in. A field added there has to be added
// here as well, or VerifyPartialEntries will not notice when it differs.
bool SameEntry(const FVessaCanvasDrawEntry& A, const FVessaCanvasDrawEntry& B)
{
	return A.Kind == B.Kind && A.Widget == B.Widget && A.Element == B.Element && A.Visual == B.Visual && A.PostProcessVisual == B.PostProcessVisual
		&& A.RectMin == B.RectMin && A.RectMax == B.RectMax && A.DirectMeshVisual == B.DirectMeshVisual && A.SectionCount == B.SectionCount
		&& A.ChildCanvas == B.ChildCanvas;
}

// Edges count as touching: bounds that end at X = 10 touch a rectangle that starts at X = 10,
// because 10 > 10 is false.
bool TouchesRect(const FBox2D& Bounds, const FVector2D& Min, const FVector2D& Max)
{
	return !(Min.X > Bounds.Max.X || Max.X < Bounds.Min.X || Min.Y > Bounds.Max.Y || Max.Y < Bounds.Min.Y);
}
}

// The worker's routine ---------------------------------------------------------------------------

FVessaUIBatchResult VessaBatchRequest(FVessaUIBatchRequest& Request)
{
	FVessaUIBatchResult Result;
	// Stamp, cull rectangle and cull flag travel back with the draw calls. CanKeepDrawCalls later
	// compares them with the current state to tell whether this result still applies.
	Result.Stamp = Request.Stamp;
	Result.CullRectMin = Request.CullRectMin;
	Result.CullRectMax = Request.CullRectMax;
	Result.bCull = Request.bCull;
	TArray<const FVessaSectionElementList*> Lists;
	Lists.Reserve(Request.LiveSectionElements.Num());
	for (const FVessaSectionElementList& List : Request.LiveSectionElements)
	{
		// Lists borrows pointers into Request.LiveSectionElements, so that array must not change
		// until BatchDrawEntries has returned.
		Lists.Add(&List);
	}
	FVessaUIBatchResultInfo Info;
	BatchDrawEntries(Request.CullRectMin, Request.CullRectMax, Request.Entries, Result.DrawCalls, Request.bCull, Lists, Info);
	Result.bNoBackMerge = Info.bNoBackMerge;
	Result.FirstBackMergeIndex = Info.FirstBackMergeIndex;
	Result.CulledVisuals = std::move(Info.CulledVisuals);
	return Result;
}

// Widget-data rows --------------------------------------------------------------------------------

uint32 VessaPackHalfPair(float A, float B)
{
	// Packs two floats as halves into one word, A in the upper 16 bits. A = 1.0 and B = 0.0 gives
	// 0x3C00 and 0x0000, so the word is 0x3C000000.
	const uint16 HighHalf = FFloat16(A).Encoded;
	const uint16 LowHalf = FFloat16(B).Encoded;
	const uint32 Raw = static_cast<uint32>(HighHalf) << 16 | LowHalf;
	// Plus and minus zero are valid 32-bit floats with no other bits set, so they pass through
	// unchanged.
	if (Raw == 0 || Raw == 0x80000000u)
	{
		return Raw;
	}
	// 0x7F80 selects the bits of the high half that become the exponent of the 32-bit float. For A
	// = 0.0 and B = 1.0 the raw word 0x00003C00 has them clear, so the high half turns into 0x0400
	// and the word into 0x04003C00. A then reads back as about 0.00006 instead of 0, while B stays
	// exact.
	uint16 High = HighHalf;
	// Exponent bits of the 32-bit word clear with anything else set would read as a denormal
	// float on the GPU: the high half becomes the smallest normal half of its sign.
	if ((HighHalf & 0x7F80u) == 0 && ((HighHalf & 0x007Fu) != 0 || LowHalf != 0))
	{
		High = static_cast<uint16>((HighHalf & 0x8000u) | 0x0400u);
	}
	return static_cast<uint32>(High) << 16 | LowHalf;
}

uint32 VessaPackByteGroup(const uint8 Bytes[4])
{
	// A fourth byte of 128 is stored as 129, so a reader gets it back one step off; other values
	// pass unchanged. The first byte lands in the lowest bits: {1, 2, 3, 4} gives 0x04030201.
	const uint8 Fourth = Bytes[3] == 128 ? 129 : Bytes[3];
	return static_cast<uint32>(Bytes[0]) | static_cast<uint32>(Bytes[1]) << 8 | static_cast<uint32>(Bytes[2]) << 16 | static_cast<uint32>(Fourth) << 24;
}

// Shrinks the 60-byte block to nine words, 36 bytes. Six float pairs of 8 bytes become one word of
// halves each, and three 4-byte groups keep their size. The offsets below cover the block without
// gaps, so moving one field means shifting those behind it, and whatever reads the row has to
// follow the same order.
void VessaEncodeWidgetDataBlock(const uint8 Block[60], uint32 OutWords[9])
{
	auto Pair = [Block](int32 Offset) {
		float A, B;
		// Copied byte by byte because the block is a plain byte array with no promise of float
		// alignment.
		std::memcpy(&A, Block + Offset, 4);
		std::memcpy(&B, Block + Offset + 4, 4);
		return VessaPackHalfPair(A, B);
	};
	OutWords[0] = Pair(0);
	OutWords[1] = VessaPackByteGroup(Block + 8);
	OutWords[2] = Pair(12);
	OutWords[3] = VessaPackByteGroup(Block + 20);
	OutWords[4] = Pair(24);
	OutWords[5] = Pair(32);
	OutWords[6] = VessaPackByteGroup(Block + 40);
	OutWords[7] = Pair(44);
	OutWords[8] = Pair(52);
}

void VessaQueueWidgetDataRow(UVessaUIDataAsTexture* Texture, int32 Row, const uint8 Block[60])
{
	// A negative row stands for no row, so nothing is written for it.
	if (!IsLiveCanvasUpdate(Texture) || Row < 0)
	{
		return;
	}
	uint32 Words[9];
	VessaEncodeWidgetDataBlock(Block, Words);
	Texture->QueueRowUpdate(4, Row, Words, int32(sizeof(Words)), 9);
}

// Clip data ------------------------------------------------------------------------------------

void UVessaCanvas::PruneClipDataEntries()
{
	// The list names the nodes whose rows this canvas writes; it must not keep them alive. A node
	// that only the list still holds was let go by its widget (it stopped clipping, moved under
	// another root canvas or was collected). A destroyed widget lets go of its node here, before
	// it is collected: its row is free for the next clipped widget at once.
	ClipDataEntries.RemoveAll([](TSharedPtr<FVessaClipNode>& Entry) {
		if (!Entry)
		{
			return true;
		}
		// Get(true) also returns an owner already marked as garbage, which a plain Get() would
		// report as null. That separates a widget being destroyed, whose row is released now, from
		// one that no longer exists, which falls through to the reference count below.
		UVessaWidget* Owner = Entry->Owner.Get(true);
		if (Owner && !IsValid(Owner))
		{
			// Its inheriting descendants, destroyed with it, may still hold the node.
			Entry->ReleaseRow();
			// The owner's pointer is dropped only if it still names this node; a different node it
			// may hold by now is left alone.
			if (Owner->ClipNode == Entry)
			{
				Owner->ClipNode.Reset();
			}
			return true;
		}
		// A count of one means the list is the last holder. The entry is taken by reference for
		// this reason: a copy would raise the count and no node would look abandoned.
		return Entry.GetSharedReferenceCount() <= 1;
	});
}

// Writes the rows of all clip nodes that survive pruning. Pruning comes first so that no row is
// written for a node whose widget has gone.
void UVessaCanvas::RefreshClipData()
{
	PruneClipDataEntries();
	if (ClipDataEntries.Num() == 0)
	{
		return;
	}
	// A batch is opened here only if none is running. If a caller has already opened one, the rows
	// join it and flushing is left to that caller.
	const bool bDeferHere = IsLiveCanvasUpdate(ClipDataAsTexture) && !ClipDataAsTexture->IsBatching();
	if (bDeferHere)
	{
		ClipDataAsTexture->BeginBatch();
	}
	// Iterates over a copy, so a change to ClipDataEntries during the writes cannot invalidate the
	// loop. The copy also keeps the nodes alive until the loop ends.
	for (const TSharedPtr<FVessaClipNode>& Node : TArray<TSharedPtr<FVessaClipNode>>(ClipDataEntries))
	{
		if (Node)
		{
			UVessaWidget::WriteClipNodeRow(*Node);
		}
	}
	if (bDeferHere)
	{
		ClipDataAsTexture->FlushPendingRowUpdates();
	}
}

// Step A --------------------------------------------------------------------------------------

void UVessaCanvas::PrepareRootCanvasUpdate()
{
	// Only a root canvas goes on from here. Nested canvases are reached through the recursion in
	// UpdateCanvas, so running them from here too would update them twice.
	if (!UpdateRootCanvas(false) || !IsRootCanvas())
	{
		return;
	}
	// A world-space canvas that is not forced to a render target is drawn by the engine's own
	// scene, so it needs no registration with a UI renderer.
	const bool bEngineMesh = !bForceRenderToTarget && CachedActualRenderMode == EVessaRenderMode::WorldSpace;
	if (!bEngineMesh)
	{
		UWorld* World = GetWorld();
		switch (GetActualRenderMode())
		{
		case EVessaRenderMode::ScreenSpaceOverlay:
			if (!HasDirtyFlags(EVessaCanvasDirtyFlags::RegisteredWithRenderer))
			{
				// The registered flag is set only once an extension was obtained. If there is none
				// yet, the next update tries again.
				if (TSharedPtr<FVessaUIRendererViewExtension> Extension = UVessaUIManagerWorldSubsystem::GetRendererViewExtension(World, true))
				{
					Extension->RegisterCanvas(this, this);
					AddDirtyFlags(EVessaCanvasDirtyFlags::RegisteredWithRenderer);
				}
			}
			// The player's viewport can move or change size without any widget being marked, so
			// its rectangle is compared with the kept size and origin on every update.
			if (ViewportPlayerIndex != -1)
			{
				const FIntRect Rect = GetViewportRect();
				if (Rect.Size() != CanvasPixelSize || Rect.Min != ViewportOrigin)
				{
					MarkViewProjectionDirty();
					UpdateCanvasSize();
					UVessaUIManagerWorldSubsystem::BumpRevision(this);
				}
			}
			break;
		case EVessaRenderMode::RenderTarget:
			if (!HasDirtyFlags(EVessaCanvasDirtyFlags::RegisteredWithRenderer))
			{
				if (TSharedPtr<FVessaUIRendererViewExtension> Renderer = GetOrCreateRenderTargetRenderer())
				{
					Renderer->RegisterCanvas(this, this);
					AddDirtyFlags(EVessaCanvasDirtyFlags::RegisteredWithRenderer);
				}
			}
			break;
		case EVessaRenderMode::WorldSpace_VessaUI:
			// Nothing is registered here; the flag just records that the renderer exists, so the
			// lookup stops. EnsureUIMesh hands that renderer to the mesh.
			if (!HasDirtyFlags(EVessaCanvasDirtyFlags::WorldRendererFound) && UVessaUIManagerWorldSubsystem::GetRendererViewExtension(World, true))
			{
				AddDirtyFlags(EVessaCanvasDirtyFlags::WorldRendererFound);
			}
			break;
		default:
			break;
		}
	}
	UpdateCanvas();
	// Asked again because the update above may have changed the hierarchy. Pruning after the
	// update also catches nodes that widgets let go of while it ran.
	if (IsRootCanvas())
	{
		PruneClipDataEntries();
	}
	if (IsRootCanvas() && ClipDataEntries.Num() > 0)
	{
		// Nodes made by this update have never had their row written: the rows are written at the
		// start of a canvas pass, so without this the frame that made them would draw unclipped.
		for (const TSharedPtr<FVessaClipNode>& Node : TArray<TSharedPtr<FVessaClipNode>>(ClipDataEntries))
		{
			// A row index below 1 counts as no row, and empty LastRowBytes as never written. Nodes
			// that already have both were handled by the regular refresh and are skipped.
			if (Node && (Node->DataRowIndex < 1 || Node->LastRowBytes.Num() == 0))
			{
				UVessaWidget::WriteClipNodeRow(*Node);
			}
		}
	}
}

// Creates the renderer on first use and keeps it for this canvas. Without a world it returns null
// and the next call tries again, so callers have to check the result.
TSharedPtr<FVessaUIRendererViewExtension> UVessaCanvas::GetOrCreateRenderTargetRenderer()
{
	if (!RenderTargetRenderer)
	{
		if (UWorld* World = GetWorld())
		{
			RenderTargetRenderer = FSceneViewExtensions::NewExtension<FVessaUIRendererViewExtension>(World, FVessaUIRendererViewExtension::ModeRenderTarget);
		}
	}
	return RenderTargetRenderer;
}

// Walks the hierarchy depth first, parent before children. The resulting position in WidgetList is
// the order that draw entries and partial updates rely on. Seen stops a widget from being listed
// twice and ends the recursion if the links form a loop.
void UVessaCanvas::AppendWidgetsOf(UVessaWidget* Widget, TSet<const UVessaWidget*>& Seen)
{
	if (!IsLiveWidget(Widget) || Seen.Contains(Widget))
	{
		return;
	}
	Seen.Add(Widget);
	WidgetList.Add(Widget);
	// The nested canvas's own widget has already been added, which gives that canvas a place among
	// its siblings. For a root R with children A, N and B, where N carries a canvas with child X,
	// the list is R, A, N, B.
	if (Widget->GetRenderCanvas() != this)
	{
		// It roots a nested canvas: that canvas lists what lies below.
		return;
	}
	for (UVessaWidget* Child : Widget->GetChildren())
	{
		AppendWidgetsOf(Child, Seen);
	}
}

void UVessaCanvas::RebuildWidgetList()
{
	WidgetList.Reset();
	TSet<const UVessaWidget*> Seen;
	AppendWidgetsOf(GetWidget(), Seen);
}

// Maps each live widget to its position in WidgetList. Dead widgets leave gaps in the numbering,
// which does no harm because only the relative order is used.
void UVessaCanvas::RebuildWidgetOrderMap()
{
	WidgetOrderMap.Reset();
	WidgetOrderMap.Reserve(WidgetList.Num());
	for (int32 Index = 0; Index < WidgetList.Num(); ++Index)
	{
		if (IsLiveCanvasUpdate(WidgetList[Index]))
		{
			WidgetOrderMap.Add(WidgetList[Index], Index);
		}
	}
	bWidgetOrderMapValid = true;
}

// Turns the queued widgets into a list without duplicates, in hierarchy order. Returning false
// makes UpdateCanvas fall back to a full update; OutWidgets is untouched in that case.
bool UVessaCanvas::PreparePartialList(TArray<UVessaWidget*>& OutWidgets)
{
	if (!bWidgetOrderMapValid)
	{
		RebuildWidgetOrderMap();
	}
	TArray<TPair<int32, UVessaWidget*>> Found;
	Found.Reserve(InProgressUpdateQueue.Num());
	for (const TWeakObjectPtr<UVessaWidget>& Weak : InProgressUpdateQueue)
	{
		UVessaWidget* Widget = Weak.Get();
		if (!IsLiveWidget(Widget))
		{
			continue;
		}
		const int32* Index = WidgetOrderMap.Find(Widget);
		if (!Index)
		{
			// After a structure change, a queued widget may have moved to another canvas and can
			// be skipped here. In the other cases a missing index means the list cannot be trusted
			// for this widget, so the partial update is given up.
			if (bDrawEntryOrderChanged && !DrawsWidget(Widget))
			{
				continue;
			}
			return false;
		}
		Found.Add(TPair<int32, UVessaWidget*>(*Index, Widget));
	}
	// Sorting by list position puts parents before their children, because the list is built
	// parent first.
	std::sort(Found.begin(), Found.end(), [](const TPair<int32, UVessaWidget*>& A, const TPair<int32, UVessaWidget*>& B) { return A.Key < B.Key; });
	int32 Last = -1;
	for (const TPair<int32, UVessaWidget*>& Pair : Found)
	{
		// The same widget queued twice has the same index, and sorting puts the copies side by
		// side: 7, 3, 7 becomes 3, 7, 7 and then 3, 7.
		if (Pair.Key != Last)
		{
			OutWidgets.Add(Pair.Value);
			Last = Pair.Key;
		}
	}
	return true;
}

void UVessaCanvas::UpdateWidget(UVessaWidget* Widget, UVessaCanvas* Root)
{
	// Clip data is refreshed before the DrawsWidget test, so a listed widget gets it even if its
	// visual is not drawn here, and before the geometry is updated. Without a root canvas it is
	// left as it is.
	if (Root)
	{
		Widget->RefreshClipNode(this);
	}
	if (!DrawsWidget(Widget))
	{
		return;
	}
	UVessaVisual* Visual = Widget->GetVisual();
	if (!IsLiveCanvasUpdate(Visual))
	{
		return;
	}
	// A hidden widget gets no geometry work. Text alone is told that it was passed over while
	// hidden.
	if (Widget->GetRenderVisibleInHierarchy())
	{
		Visual->UpdateGeometry();
	}
	else if (Visual->IsA<UVessaText>())
	{
		Visual->OnHiddenInCanvasUpdate();
	}
}

// Updates nested canvases first and then this one, if it is marked. The mark decides between a
// partial update of the queued widgets and a full pass over WidgetList, and after that between a
// new batching job and a refresh of the existing vertices. The array is copied because updating a
// child may change it.
void UVessaCanvas::UpdateCanvas()
{
	for (const TWeakObjectPtr<UVessaCanvas>& Weak : TArray<TWeakObjectPtr<UVessaCanvas>>(ChildrenCanvasArray))
	{
		UVessaCanvas* Child = Weak.Get();
		if (IsLiveCanvasUpdate(Child) && !Child->bForceRenderToTarget)
		{
			Child->UpdateCanvas();
		}
	}

	UVessaWidget* Widget = GetWidget();
	const bool bVisible = Widget && Widget->GetRenderVisibleInHierarchy();
	// WidgetVisible remembers the visibility seen by the last update. A flip in either direction
	// needs a full update, because hidden widgets have no draw entries.
	if (bVisible != HasDirtyFlags(EVessaCanvasDirtyFlags::WidgetVisible))
	{
		if (bVisible)
		{
			AddDirtyFlags(EVessaCanvasDirtyFlags::WidgetVisible);
		}
		else
		{
			ClearDirtyFlags(EVessaCanvasDirtyFlags::WidgetVisible);
		}
		AddDirtyFlags(EVessaCanvasDirtyFlags::Update);
		RequestFullUpdate();
	}

	if (HasDirtyFlags(EVessaCanvasDirtyFlags::Update))
	{
		// Cleared before the work starts, so a mark set while widgets update is not lost.
		ClearDirtyFlags(EVessaCanvasDirtyFlags::Update);
		UVessaCanvas* Root = GetRootCanvas();
		if (Root)
		{
			// A nested canvas sets this on the root during the recursion, before the root reaches
			// DecideRenderTargetRedraw at the end of its own UpdateCanvas. The target can
			// therefore show the change in the same frame.
			Root->AddDirtyFlags(EVessaCanvasDirtyFlags::RenderTargetContentChanged);
		}
		UVessaUIManagerWorldSubsystem::BumpRevision(this);
		EnsureUIMesh();

		bStructureChangedThisUpdate = false;
		if (HasDirtyFlags(EVessaCanvasDirtyFlags::StructureChanged))
		{
			ClearDirtyFlags(EVessaCanvasDirtyFlags::StructureChanged);
			RebuildWidgetList();
			// The positions in the order map belong to the old widget list. The map is rebuilt on
			// demand by whichever partial path needs it first.
			bWidgetOrderMapValid = false;
			bDrawEntryOrderChanged = true;
			bStructureChangedThisUpdate = true;
		}
		if (bStructureChangedThisUpdate)
		{
			bRenderLayerMembershipDirty = true;
		}
		// Promotions mark their subtrees, which this update then takes along.
		UpdateRenderLayerMembership();
		// The queue is moved out before any widget is updated, so a widget marked during the pass
		// lands in the fresh PartialUpdateQueue and waits for the next update. The same goes for
		// bFullUpdate, which is read and cleared before the loop.
		InProgressUpdateQueue = std::move(PartialUpdateQueue);
		PartialUpdateQueue.Reset();
		const bool bFull = bFullUpdate;
		bFullUpdate = false;

		TArray<UVessaWidget*> Partial;
		if (!bFull && PreparePartialList(Partial))
		{
			TSet<const UVessaWidget*> Visited;
			TArray<UVessaWidget*> Chain;
			auto Visit = [this, Root, &Visited](UVessaWidget* W) {
				UpdateWidget(W, Root);
				Visited.Add(W);
				// The refresh queue matters only while the cached entries are usable; once they
				// are invalid all of them are gathered again anyway.
				if (!bDrawEntriesInvalid)
				{
					EntryRefreshQueue.Add(W);
				}
			};
			for (UVessaWidget* Queued : Partial)
			{
				if (Visited.Contains(Queued))
				{
					continue;
				}
				// Clip data flows down: ancestors drawn here that were not visited go first.
				Chain.Reset();
				// Climbs from the nearest parent until it meets a visited ancestor or leaves this
				// canvas. With A above B above the queued C and none visited, Chain holds B, A and
				// is then walked backwards, so the visits run A, B, C. The limit of 1024 ends the
				// climb if the parent links form a loop.
				for (UVessaWidget* A = Queued->GetLiveParent(); A && DrawsWidget(A) && !Visited.Contains(A) && Chain.Num() < 1024; A = A->GetLiveParent())
				{
					Chain.Add(A);
				}
				for (int32 Index = Chain.Num() - 1; Index >= 0; --Index)
				{
					Visit(Chain[Index]);
				}
				Visit(Queued);
			}
			// Past the limit the cached entries are dropped and the next collection gathers
			// everything, instead of patching a long list of widgets one by one.
			if (EntryRefreshQueue.Num() > GetQueueLimit())
			{
				bDrawEntriesInvalid = true;
				EntryRefreshQueue.Reset();
			}
			FVessaUIStats::AddCounter(EVessaUIStatCounter::WidgetsUpdated, Partial.Num());
		}
		else
		{
			for (UVessaWidget* Listed : TArray<TObjectPtr<UVessaWidget>>(WidgetList))
			{
				if (IsLiveWidget(Listed))
				{
					UpdateWidget(Listed, Root);
				}
			}
			bDrawEntriesInvalid = true;
			EntryRefreshQueue.Reset();
			FVessaUIStats::AddCounter(EVessaUIStatCounter::WidgetsUpdated, WidgetList.Num());
		}
		InProgressUpdateQueue.Reset();
		if (IsLiveCanvasUpdate(WidgetPropertyDataAsTexture))
		{
			WidgetPropertyDataAsTexture->FlushPendingRowUpdates();
		}

		// Widgets that only moved do not force new batching by themselves. If CanKeepDrawCalls
		// finds that the batches still hold, the update ends in a vertex refresh; otherwise, or
		// with the console variable at 0, a rebuild is requested.
		if (bMovedWidgetsPending && !HasDirtyFlags(EVessaCanvasDirtyFlags::RebuildDrawCalls))
		{
			bMovedWidgetsPending = false;
			if (CVarVessaUIRefreshMovesInPlace.GetValueOnGameThread() == 0 || !CanKeepDrawCalls())
			{
				AddDirtyFlags(EVessaCanvasDirtyFlags::RebuildDrawCalls);
			}
		}
		// While rebuilding is suspended the RebuildDrawCalls flag stays set and only vertices are
		// refreshed. The first update after SetDrawCallRebuildSuspended(false) therefore still
		// finds the request.
		if (HasDirtyFlags(EVessaCanvasDirtyFlags::RebuildDrawCalls) && !HasDirtyFlags(EVessaCanvasDirtyFlags::RebuildSuspended))
		{
			SubmitBatchJob();
		}
		else
		{
			AddDirtyFlags(EVessaCanvasDirtyFlags::VertexRefresh);
		}
	}

	// Only the root decides about the target, and only after its children and its own widgets have
	// been updated, so that their content flags count.
	const bool bEngineMesh = !bForceRenderToTarget && CachedActualRenderMode == EVessaRenderMode::WorldSpace;
	if (CachedRootCanvas.Get() == this && !bEngineMesh && GetActualRenderMode() == EVessaRenderMode::RenderTarget)
	{
		DecideRenderTargetRedraw();
	}
}

void UVessaCanvas::SubmitBatchJob()
{
	// VertexRefresh is cleared together with the rebuild flag because new draw calls are made from
	// current geometry and need no separate refresh.
	ClearDirtyFlags(EVessaCanvasDirtyFlags::RebuildDrawCalls | EVessaCanvasDirtyFlags::VertexRefresh);
	FVessaUIStats::AddCounter(EVessaUIStatCounter::DrawCallRebuilds, 1);
	if (TryPatchDrawCalls())
	{
		// The patched draw calls stand as this frame's batching result.
		LastSubmitFrame = GFrameCounter;
		// Giving the result the same stamp as LastSubmitFrame makes it count as the latest one.
		// CanKeepDrawCalls and the vertex refresh in FinishCanvasUpdateRecursive both refuse a
		// result whose stamp differs.
		BatchResult.Stamp = GFrameCounter;
		return;
	}
	LastSubmitFrame = GFrameCounter;
	FVessaUIBatchRequest Request;
	// Layer scopes are inserted into the request's copy only. CachedDrawEntries keeps the plain
	// entries, in which each one stands for a widget and can be found by its index.
	CollectDrawEntries(Request.Entries);
	InsertLayerScopes(Request.Entries);
	GetCullRect(Request.CullRectMin, Request.CullRectMax);
	Request.bCull = ShouldCullElements();
	Request.Stamp = GFrameCounter;
	if (IsLiveCanvasUpdate(UIMesh))
	{
		// The section snapshot is taken here, before the job is submitted, so the batching routine
		// works on the request alone and never touches the mesh component.
		Request.LiveSectionElements = UIMesh->SnapshotSectionsForBatching();
	}
	if (BatchJob)
	{
		BatchJob->SubmitRequest(std::move(Request));
	}
	bBatchJobPending = true;
}

void UVessaCanvas::DecideRenderTargetRedraw()
{
	bool bRedraw = false;
	switch (RenderTargetUpdateMode)
	{
	case EVessaCanvasRenderTargetUpdateMode::Always:
		bRedraw = true;
		break;
	case EVessaCanvasRenderTargetUpdateMode::WhenRequest:
		// Only an explicit request counts in this mode. RenderTargetContentChanged is neither read
		// nor cleared, so it is still standing if the mode is switched to Automatic.
		bRedraw = HasDirtyFlags(EVessaCanvasDirtyFlags::RenderTargetRedrawRequested);
		ClearDirtyFlags(EVessaCanvasDirtyFlags::RenderTargetRedrawRequested);
		break;
	case EVessaCanvasRenderTargetUpdateMode::Automatic:
	default:
	{
		// Read before the flags are cleared, because only a real change arms the extra draw. A
		// change in frame 10 draws in frames 10 and 11; in frame 11 nothing is armed again, so
		// frame 12 is idle unless something new happens.
		const bool bChanged = HasDirtyFlags(EVessaCanvasDirtyFlags::RenderTargetContentChanged);
		bRedraw = HasDirtyFlags(EVessaCanvasDirtyFlags::RenderTargetRedrawRequested | EVessaCanvasDirtyFlags::RenderTargetContentChanged
			| EVessaCanvasDirtyFlags::RenderTargetRedrawNextFrame);
		ClearDirtyFlags(EVessaCanvasDirtyFlags::RenderTargetRedrawRequested | EVessaCanvasDirtyFlags::RenderTargetContentChanged
			| EVessaCanvasDirtyFlags::RenderTargetRedrawNextFrame);
		if (bChanged)
		{
			// Drawn in this frame and once more in the next.
			AddDirtyFlags(EVessaCanvasDirtyFlags::RenderTargetRedrawNextFrame);
		}
		break;
	}
	}
	if (!bRedraw)
	{
		return;
	}
	EnsureRenderTargetForRedraw();
	UTextureRenderTarget2D* Target = RenderTarget ? RenderTarget.Get() : AutoRenderTarget.Get();
	if (IsLiveCanvasUpdate(Target) && GetOrCreateRenderTargetRenderer())
	{
		// This only marks the draw and enlists the canvas with its manager.
		// DrawRenderTargetIfPending does the drawing, once the meshes have their new sections.
		bRenderTargetDrawPending = true;
		if (OwningManager)
		{
			OwningManager->AddRenderTargetCanvas(this);
		}
	}
}

// Gives the canvas rectangle in its own space, placed around the pivot. Each side counts as at
// least 100 units: a 400 by 50 widget with pivot (0.5, 0.5) gives (-200, -50) to (200, 50).
// Without a widget the result is a 100 by 100 square around the origin.
void UVessaCanvas::GetCullRect(FVector2D& OutMin, FVector2D& OutMax)
{
	UVessaWidget* Widget = GetWidget();
	const double W = std::max(100.0, Widget ? static_cast<double>(Widget->GetWidth()) : 0.0);
	const double H = std::max(100.0, Widget ? static_cast<double>(Widget->GetHeight()) : 0.0);
	const FVector2D Pivot = Widget ? Widget->GetPivot() : FVector2D(0.5, 0.5);
	OutMin = FVector2D(-W * Pivot.X, -H * Pivot.Y);
	OutMax = FVector2D((1.0 - Pivot.X) * W, (1.0 - Pivot.Y) * H);
}

// An ordinary nested canvas does not cull against its own rectangle, since its content may well
// reach beyond it.
bool UVessaCanvas::ShouldCullElements()
{
	return (IsRootCanvas() || bForceRenderToTarget) && bCullElementsOutsideCanvas;
}

// Checks whether batching the moved geometry again would give the same draw calls. If so,
// RefreshDrawCallVertices can overwrite the vertices in place. In doubt it returns false, which
// costs a rebuild but cannot leave wrong batches on screen.
bool UVessaCanvas::CanKeepDrawCalls()
{
	// The draw calls must come from the latest submission and from an earlier frame. If a newer
	// job is still under way, they describe an older set of entries and say nothing about the
	// current one.
	if (BatchResult.Stamp != LastSubmitFrame || BatchResult.Stamp >= GFrameCounter || bStructureChangedThisUpdate)
	{
		return false;
	}
	FVector2D CullMin, CullMax;
	GetCullRect(CullMin, CullMax);
	const bool bCull = ShouldCullElements();
	if (CullMin != BatchResult.CullRectMin || CullMax != BatchResult.CullRectMax || bCull != BatchResult.bCull)
	{
		return false;
	}
	// Deferred work is waited for before the live geometry and the draw calls are read.
	if (DeferredWorkQueue)
	{
		DeferredWorkQueue->VessaWaitForAsyncJob();
	}
	// From draw call E on, elements were merged into earlier calls on the strength of where they
	// lay, so their bounds must not change. With FirstBackMergeIndex = 3, elements of calls 0 to 2
	// may move while those of call 3 and later may not. Without such merges E is the largest int32
	// and the test never applies.
	const int32 E = BatchResult.bNoBackMerge ? std::numeric_limits<int32>::max() : BatchResult.FirstBackMergeIndex;
	for (int32 CallIndex = 0; CallIndex < BatchResult.DrawCalls.Num(); ++CallIndex)
	{
		const FVessaUIDrawCall& Call = BatchResult.DrawCalls[CallIndex];
		switch (Call.GetKind())
		{
		case EVessaUIDrawCallKind::Batch:
		{
			// Several elements that share a special blend mode or read the backdrop depend on how
			// they overlap, so a move among them always asks for new batching.
			if ((IsSpecialBlendMode(Call.BlendMode) || Call.bReadsBackdrop) && Call.Elements.Num() > 1)
			{
				return false;
			}
			for (int32 Index = 0; Index < Call.Elements.Num(); ++Index)
			{
				const UVessaVisualBatchMesh* Visual = Call.Visuals.IsValidIndex(Index) ? Cast<UVessaVisualBatchMesh>(Call.Visuals[Index].Get()) : nullptr;
				const FVessaUIGeometry* Live = Visual ? Visual->GetGeometry().Get() : nullptr;
				const FVessaUIGeometry* Element = Call.Elements[Index].Get();
				// Call.Elements holds the snapshots taken at batching time and Live is the
				// geometry now. Vertices can be overwritten in place only if the counts match, and
				// a change of render layer or backdrop use could place the element in a different
				// call.
				if (!Live || !Element || Live->VertexAttributes.Num() != Element->VertexAttributes.Num() || Live->Indices.Num() != Element->Indices.Num()
					|| Live->RenderLayerOwner != Element->RenderLayerOwner || Live->RenderLayerValue != Element->RenderLayerValue
					|| Live->bReadsBackdrop != Element->bReadsBackdrop)
				{
					return false;
				}
				// An element under a render layer is not judged by its canvas bounds, so the
				// position tests below are skipped for it.
				if (!Live->RenderLayerOwner.IsExplicitlyNull() || Live->RenderLayerValue != 0)
				{
					continue;
				}
				const bool bLiveFlat = IsWithinUICoordinateLimit(Live->LocalToCanvas);
				if (bLiveFlat != IsWithinUICoordinateLimit(Element->LocalToCanvas))
				{
					return false;
				}
				if (bLiveFlat)
				{
					// An element that has left the cull rectangle would now be culled, which
					// removes it from its draw call.
					if (bCull && !TouchesRect(Live->CanvasBounds, CullMin, CullMax))
					{
						return false;
					}
					if (CallIndex >= E && !(Live->CanvasBounds.Min == Element->CanvasBounds.Min && Live->CanvasBounds.Max == Element->CanvasBounds.Max))
					{
						return false;
					}
				}
			}
			break;
		}
		// These calls carry no geometry of this canvas, so movement cannot invalidate them. Direct
		// meshes and post-process effects reach the default case and always lead to a rebuild.
		case EVessaUIDrawCallKind::ChildCanvas:
		case EVessaUIDrawCallKind::LayerBegin:
		case EVessaUIDrawCallKind::LayerEnd:
			break;
		default:
			return false;
		}
	}
	// Culled visuals are in no draw call, so they are checked separately. Each one must still
	// exist and still lie outside the rectangle; one that has come back into view needs batching
	// to appear.
	for (const TWeakObjectPtr<UVessaVisual>& Weak : BatchResult.CulledVisuals)
	{
		const UVessaVisualBatchMesh* Visual = Cast<UVessaVisualBatchMesh>(Weak.Get());
		const FVessaUIGeometry* Live = Visual ? Visual->GetGeometry().Get() : nullptr;
		if (!Live || !Live->RenderLayerOwner.IsExplicitlyNull() || Live->RenderLayerValue != 0 || !IsWithinUICoordinateLimit(Live->LocalToCanvas) || !bCull
			|| TouchesRect(Live->CanvasBounds, CullMin, CullMax))
		{
			return false;
		}
	}
	FVessaUIStats::AddCounter(EVessaUIStatCounter::InPlaceRefreshes, 1);
	return true;
}

// Draw entries -----------------------------------------------------------------------------------

void UVessaCanvas::GatherWidgetDrawEntries(UVessaWidget* Widget, TArray<FVessaCanvasDrawEntry>& Entries)
{
	// Appends at most one entry for the widget. ApplyPartialEntryRefresh depends on this when it
	// replaces a cached entry one for one.
	if (!IsLiveWidget(Widget))
	{
		return;
	}
	if (Widget->CarriesCanvas() && Widget->GetRenderCanvas() != this)
	{
		UVessaCanvas* Nested = Widget->GetCanvasComponent();
		// A nested canvas that overrides sorting or draws into its own target is drawn separately
		// and takes no place here. An inline one leaves a placeholder, which keeps its position
		// among the neighbouring widgets.
		if (!IsLiveCanvasUpdate(Nested) || Nested->bForceRenderToTarget || Nested->bOverrideSorting)
		{
			return;
		}
		FVessaCanvasDrawEntry& Entry = Entries.AddDefaulted_GetRef();
		Entry.Kind = static_cast<uint8>(EVessaUIDrawCallKind::ChildCanvas);
		Entry.ChildCanvas = Nested;
		Entry.SectionCount = 0;
		Entry.Widget = Widget;
		return;
	}
	UVessaVisual* Visual = Widget->GetVisual();
	if (!IsLiveCanvasUpdate(Visual) || !Widget->GetRenderVisibleInHierarchy())
	{
		return;
	}
	if (Visual->GetVisualType() == EVessaVisualType::PostProcess)
	{
		UVessaVisualPostProcess* PostProcess = Cast<UVessaVisualPostProcess>(Visual);
		if (PostProcess && PostProcess->ShouldDraw())
		{
			FVessaCanvasDrawEntry& Entry = Entries.AddDefaulted_GetRef();
			Entry.Kind = static_cast<uint8>(EVessaUIDrawCallKind::PostProcess);
			Entry.PostProcessVisual = PostProcess;
			// Batching hands the rectangle to the draw call: the layer around the effect takes
			// its box from it.
			PostProcess->GetRenderDataRect(Entry.RectMin, Entry.RectMax);
			Entry.SectionCount = 0;
			Entry.Widget = Widget;
		}
		return;
	}
	if (Visual->GetVisualType() == EVessaVisualType::DirectMesh)
	{
		UVessaVisualDirectMesh* DirectMesh = Cast<UVessaVisualDirectMesh>(Visual);
		if (DirectMesh && DirectMesh->HaveValidData() && DirectMesh->HasMeshToDraw())
		{
			FVessaCanvasDrawEntry& Entry = Entries.AddDefaulted_GetRef();
			Entry.Kind = static_cast<uint8>(EVessaUIDrawCallKind::DirectMesh);
			Entry.DirectMeshVisual = DirectMesh;
			// At least one section is counted, even if the visual reports none yet.
			Entry.SectionCount = FMath::Max(1, DirectMesh->GetSectionCount());
			Entry.Widget = Widget;
		}
		return;
	}
	UVessaVisualBatchMesh* BatchMesh = Cast<UVessaVisualBatchMesh>(Visual);
	if (Visual->GetVisualType() != EVessaVisualType::BatchMesh || !BatchMesh)
	{
		// A visual of any other kind draws nothing.
		return;
	}
	const TSharedPtr<FVessaUIGeometry>& Geometry = BatchMesh->GetGeometry();
	if (!Geometry)
	{
		return;
	}
	// Waits until no other thread holds the geometry. The acquire order makes that thread's writes
	// visible before the vertices are read below.
	while (Geometry->bInUse.load(std::memory_order_acquire) != 0)
	{
		FPlatformProcess::YieldThread();
	}
	const int32 Vertices = Geometry->VertexAttributes.Num();
	// Empty geometry draws nothing, and 65535 vertices or more are left out: 65534 is the largest
	// count that gets an entry.
	if (Vertices < 1 || Vertices >= 65535)
	{
		return;
	}
	FVessaCanvasDrawEntry& Entry = Entries.AddDefaulted_GetRef();
	Entry.Kind = static_cast<uint8>(EVessaUIDrawCallKind::Batch);
	// The entry takes a snapshot instead of the live geometry, so the widget can keep changing
	// while the batching job runs.
	Entry.Element = BatchMesh->GetGeometrySnapshot();
	Entry.Visual = BatchMesh;
	Entry.SectionCount = 1;
	Entry.Widget = Widget;
}

// Brings CachedDrawEntries up to date for the queued widgets. It first tries to replace entries
// where they stand; if an entry appears, vanishes or the order changed, it merges the regathered
// widgets into the old list. False means neither worked and everything has to be gathered again.
bool UVessaCanvas::ApplyPartialEntryRefresh()
{
	if (!bWidgetOrderMapValid)
	{
		RebuildWidgetOrderMap();
	}
	// An entry whose widget is gone or no longer listed gets -1, which the merge below uses to
	// drop it.
	auto IndexOf = [this](const FVessaCanvasDrawEntry& Entry) {
		const int32* Index = WidgetOrderMap.Find(Entry.Widget.Get());
		return Index ? *Index : -1;
	};

	if (!bDrawEntryOrderChanged)
	{
		bool bInPlace = true;
		TArray<FVessaCanvasDrawEntry> Fresh;
		for (const TWeakObjectPtr<UVessaWidget>& Weak : EntryRefreshQueue)
		{
			UVessaWidget* Widget = Weak.Get();
			const int32* Index = Widget ? WidgetOrderMap.Find(Widget) : nullptr;
			if (!Index)
			{
				bInPlace = false;
				break;
			}
			// Finds the first entry whose index is not below the wanted one. This works because
			// the cached entries are sorted by widget position as long as the order has not
			// changed. For entries at 2, 5, 9 and a search for 5, Low and High close in on slot 1.
			int32 Low = 0;
			int32 High = CachedDrawEntries.Num();
			while (Low < High)
			{
				const int32 Mid = (Low + High) / 2;
				if (IndexOf(CachedDrawEntries[Mid]) < *Index)
				{
					Low = Mid + 1;
				}
				else
				{
					High = Mid;
				}
			}
			const bool bHad = Low < CachedDrawEntries.Num() && IndexOf(CachedDrawEntries[Low]) == *Index;
			Fresh.Reset();
			GatherWidgetDrawEntries(Widget, Fresh);
			// Only one entry for one entry can be replaced without shifting the others. A widget
			// that had none and still has none needs nothing. Entries already replaced before a
			// break do no harm, since the merge gathers every queued widget afresh.
			if (bHad && Fresh.Num() == 1)
			{
				CachedDrawEntries[Low] = std::move(Fresh[0]);
			}
			else if (bHad || Fresh.Num() != 0)
			{
				bInPlace = false;
				break;
			}
		}
		if (bInPlace)
		{
			return true;
		}
	}

	TArray<TPair<int32, UVessaWidget*>> Queued;
	TSet<const UVessaWidget*> QueuedSet;
	for (const TWeakObjectPtr<UVessaWidget>& Weak : EntryRefreshQueue)
	{
		UVessaWidget* Widget = Weak.Get();
		if (!Widget || QueuedSet.Contains(Widget))
		{
			continue;
		}
		const int32* Index = WidgetOrderMap.Find(Widget);
		if (!Index)
		{
			// A widget that should be drawn here but has no position cannot be placed in the
			// merge. One that this canvas no longer draws is simply left out, and its old entry is
			// dropped below.
			if (DrawsWidget(Widget))
			{
				return false;
			}
			continue;
		}
		QueuedSet.Add(Widget);
		Queued.Add(TPair<int32, UVessaWidget*>(*Index, Widget));
	}
	std::sort(Queued.begin(), Queued.end(), [](const TPair<int32, UVessaWidget*>& A, const TPair<int32, UVessaWidget*>& B) { return A.Key < B.Key; });
	TArray<FVessaCanvasDrawEntry> Merged;
	Merged.Reserve(CachedDrawEntries.Num() + Queued.Num());
	int32 Next = 0;
	int32 PreviousKept = -1;
	// Merges two sequences ordered by index. With cached entries at 1, 4, 6 and widgets 4 and 5
	// queued, entry 1 is kept, the old 4 is dropped, 4 and 5 are gathered afresh before 6, and 6
	// follows.
	for (const FVessaCanvasDrawEntry& Entry : CachedDrawEntries)
	{
		const int32 Index = IndexOf(Entry);
		if (Index < 0 || QueuedSet.Contains(Entry.Widget.Get()))
		{
			continue;
		}
		while (Next < Queued.Num() && Queued[Next].Key < Index)
		{
			GatherWidgetDrawEntries(Queued[Next++].Value, Merged);
		}
		// The kept entries must rise strictly in the current order. If widgets were reordered
		// without being queued, the old sequence is no longer valid and a full gather is needed.
		if (Index <= PreviousKept)
		{
			return false;
		}
		PreviousKept = Index;
		Merged.Add(Entry);
	}
	while (Next < Queued.Num())
	{
		GatherWidgetDrawEntries(Queued[Next++].Value, Merged);
	}
	CachedDrawEntries = std::move(Merged);
	return true;
}

void UVessaCanvas::VerifyPartialEntries()
{
	TArray<FVessaCanvasDrawEntry> Full;
	for (UVessaWidget* Widget : TArray<TObjectPtr<UVessaWidget>>(WidgetList))
	{
		GatherWidgetDrawEntries(Widget, Full);
	}
	// Entry by entry as far as both lists go; a diagnostic only, so its outcome changes nothing.
	const int32 Count = std::min(Full.Num(), CachedDrawEntries.Num());
	for (int32 Index = 0; Index < Count; ++Index)
	{
		const bool bSame = SameEntry(Full[Index], CachedDrawEntries[Index]);
		if (!bSame)
		{
			UE_LOG(LogVessaGUI, Error, TEXT("A canvas's partial prepare differs from a full one at entry %d (%d entries against %d)."), Index,
				CachedDrawEntries.Num(), Full.Num());
			ensure(bSame);
			return;
		}
	}
}

void UVessaCanvas::CollectDrawEntries(TArray<FVessaCanvasDrawEntry>& Entries)
{
	Entries.Reset();
	if (DeferredWorkQueue)
	{
		DeferredWorkQueue->VessaWaitForAsyncJob();
	}
	// ApplyPartialEntryRefresh runs last in this condition and only on a valid cache. If it
	// returns false the code falls through to the full gather, which replaces whatever it had
	// changed.
	if (!bDrawEntriesInvalid && bDrawEntriesCached && EntryRefreshQueue.Num() < GetQueueLimit() && ApplyPartialEntryRefresh())
	{
		Entries = CachedDrawEntries;
		EntryRefreshQueue.Reset();
		bDrawEntryOrderChanged = false;
		if (CVarVessaUIVerifyPartialPrepare.GetValueOnGameThread() != 0)
		{
			VerifyPartialEntries();
		}
		return;
	}
	for (UVessaWidget* Widget : TArray<TObjectPtr<UVessaWidget>>(WidgetList))
	{
		GatherWidgetDrawEntries(Widget, Entries);
	}
	// Cached before the caller adds layer scopes, so the list holds nothing but entries that
	// belong to a widget of this canvas.
	CachedDrawEntries = Entries;
	bDrawEntriesInvalid = false;
	bDrawEntriesCached = true;
	bDrawEntryOrderChanged = false;
	EntryRefreshQueue.Reset();
}

// Resources --------------------------------------------------------------------------------------

void UVessaCanvas::EnsureUIMesh()
{
	UVessaWidget* Widget = GetWidget();
	if (!Widget)
	{
		return;
	}
	// The mesh is created on the first update that finds none, and again if it was destroyed. The
	// transform below is set on every call, so the mesh follows its widget.
	if (!IsLiveCanvasUpdate(UIMesh))
	{
		UClass* MeshClass = GetValidMeshType(DefaultMeshType);
		if (!MeshClass)
		{
			MeshClass = UVessaUIMeshComponent::StaticClass();
		}
		// A canvas placed in a level through a scene component draws as part of that actor.
		USceneComponent* Attached = GetAttachedRootSceneComponent();
		AActor* AttachedActor = Attached ? Attached->GetOwner() : nullptr;
		UObject* Outer = AttachedActor ? static_cast<UObject*>(AttachedActor) : static_cast<UObject*>(Widget);
		FName Name = NAME_None;
		if (const FString DisplayName = Widget->GetDisplayName(); !DisplayName.IsEmpty())
		{
			// Two canvases of one actor may well share a widget name.
			Name = FName(*DisplayName);
			// Passing a null class finds an object of any type under that outer. Creating the mesh
			// under a name already taken would collide with that object, so a unique name is made
			// from it.
			if (StaticFindObjectFast(nullptr, Outer, Name))
			{
				Name = MakeUniqueObjectName(Outer, MeshClass, Name);
			}
		}
		UIMesh = NewObject<UVessaUIMeshComponent>(Outer, MeshClass, Name);
		if (UWorld* World = Widget->GetWorld())
		{
			UIMesh->RegisterComponentWithWorld(World);
		}
		if (Attached)
		{
			UIMesh->AttachToComponent(Attached, FAttachmentTransformRules::KeepWorldTransform);
		}
		UIMesh->SetCanvas(this);
		bRenderModeChangedForMesh = true;
	}
	UIMesh->SetWorldTransform(Widget->GetWorldTransform());
	// The renderer is assigned only after the render mode changed, the mesh was made anew or
	// ClearDrawCalls asked for it.
	if (bRenderModeChangedForMesh)
	{
		bRenderModeChangedForMesh = false;
		if (!bForceRenderToTarget && GetActualRenderMode() == EVessaRenderMode::WorldSpace)
		{
			UIMesh->SetRenderer(false, nullptr, false);
			UIMesh->SetEngineSceneMode(true);
		}
		else
		{
			UWorld* World = GetWorld();
			switch (GetActualRenderMode())
			{
			case EVessaRenderMode::ScreenSpaceOverlay:
				UIMesh->SetRenderer(true, UVessaUIManagerWorldSubsystem::GetRendererViewExtension(World, true), false);
				UIMesh->SetEngineSceneMode(false);
				break;
			case EVessaRenderMode::RenderTarget:
				// Takes the root's renderer, not one of its own, so that a nested canvas is drawn
				// into the same target as its root.
				UIMesh->SetRenderer(true, GetRootCanvas() ? GetRootCanvas()->GetOrCreateRenderTargetRenderer() : nullptr, false);
				UIMesh->SetEngineSceneMode(false);
				break;
			case EVessaRenderMode::WorldSpace_VessaUI:
				UIMesh->SetRenderer(true, UVessaUIManagerWorldSubsystem::GetRendererViewExtension(World, true), true);
				UIMesh->SetEngineSceneMode(false);
				break;
			default:
				break;
			}
		}
	}
}

void UVessaCanvas::ClearDrawCalls()
{
	if (IsLiveCanvasUpdate(UIMesh))
	{
		UIMesh->ClearSections();
		// Makes the next EnsureUIMesh assign the renderer again.
		bRenderModeChangedForMesh = true;
	}
	// SectionUploadList holds indices into this array and the flags below describe its content, so
	// all of them are reset together.
	BatchResult.DrawCalls.Empty();
	bDrawCallsAsBatched = false;
	bDrawCallSlotsBuilt = false;
	bDrawCallsPatched = false;
	SectionUploadList.Reset();
}

// Step B --------------------------------------------------------------------------------------

void UVessaCanvas::FinishCanvasUpdateRecursive(TArray<UVessaCanvas*>& R, TArray<UVessaCanvas*>& U)
{
	// The kept widget spares the lookup on every update; checking runs the lookup as well and
	// counts a disagreement, and the kept one is used all the same.
	UVessaWidget* Widget = CachedWidget;
	if (VessaGUI::IsVerifyingKeptPointers())
	{
		VessaGUI::VerifyKeptPointer(CachedWidget, GetWidget(), TEXT("a canvas's widget"));
	}
	// A canvas whose widget is not awake yet stops the walk here, so its nested canvases are not
	// finished either.
	if (!Widget || !Widget->IsAwakeOrStarted())
	{
		return;
	}
	// Children are handled first, so both lists name nested canvases before their parents. R
	// receives canvases whose vertices must be refreshed in place, U every canvas reached here
	// that has a live mesh.
	for (const TWeakObjectPtr<UVessaCanvas>& Weak : TArray<TWeakObjectPtr<UVessaCanvas>>(ChildrenCanvasArray))
	{
		UVessaCanvas* Child = Weak.Get();
		if (IsLiveCanvasUpdate(Child) && !Child->bForceRenderToTarget)
		{
			Child->FinishCanvasUpdateRecursive(R, U);
		}
	}
	if (!IsLiveCanvasUpdate(UIMesh))
	{
		return;
	}
	if (bBatchJobPending)
	{
		// Without frame dropping this blocks until the job is done, so the frame shows current
		// content. With it the flag stays set, the old draw calls remain on screen and the result
		// is looked for again on the next pass.
		if (!bAllowDropFrame)
		{
			if (BatchJob)
			{
				BatchJob->WaitForBatching();
			}
			bBatchJobPending = false;
		}
		FVessaUIBatchResult Taken;
		if (BatchJob && BatchJob->TakeBatchingResult(Taken))
		{
			if (DeferredWorkQueue)
			{
				DeferredWorkQueue->VessaWaitForAsyncJob();
			}
			// Deferred work has been waited for above, because this replaces the draw calls it may
			// still be using. Sections are matched to the new calls next, before materials are
			// bound and the section order is applied.
			BatchResult = std::move(Taken);
			bDrawCallsAsBatched = true;
			bDrawCallSlotsBuilt = false;
			bDrawCallsPatched = false;
			SyncDrawCallSections();
			BindDrawCallMaterials();
			if (HasDirtyFlags(EVessaCanvasDirtyFlags::UIMeshRefresh))
			{
				ClearDirtyFlags(EVessaCanvasDirtyFlags::UIMeshRefresh);
				UIMesh->RefreshUsedMaterials();
			}
			ApplyPendingSectionOrders();
		}
	}
	if (bDrawCallsPatched)
	{
		// The sections stand; what a batching result would refresh beside them is refreshed.
		bDrawCallsPatched = false;
		BindDrawCallMaterials();
		if (HasDirtyFlags(EVessaCanvasDirtyFlags::UIMeshRefresh))
		{
			ClearDirtyFlags(EVessaCanvasDirtyFlags::UIMeshRefresh);
			UIMesh->RefreshUsedMaterials();
		}
		ApplyPendingSectionOrders();
	}
	// A result stamped with this frame already carries current vertices. One older than the last
	// submission is about to be replaced; in that case the flag stays set and the refresh happens
	// later.
	if (HasDirtyFlags(EVessaCanvasDirtyFlags::VertexRefresh) && BatchResult.Stamp < GFrameCounter && BatchResult.Stamp == LastSubmitFrame)
	{
		ClearDirtyFlags(EVessaCanvasDirtyFlags::VertexRefresh);
		if (DeferredWorkQueue)
		{
			DeferredWorkQueue->VessaWaitForAsyncJob();
		}
		R.Add(this);
	}
	U.Add(this);
}

void UVessaCanvas::ApplyPendingSectionOrders()
{
	if (HasDirtyFlags(EVessaCanvasDirtyFlags::NeedsResort))
	{
		// An inline nested canvas just loses its flag, because its sections are ordered along with
		// those of the canvas it is drawn in.
		ClearDirtyFlags(EVessaCanvasDirtyFlags::NeedsResort);
		if (IsRootCanvas() || bOverrideSorting)
		{
			ApplySectionOrder();
		}
	}
	for (const TWeakObjectPtr<UVessaCanvas>& Weak : TArray<TWeakObjectPtr<UVessaCanvas>>(ChildrenCanvasArray))
	{
		UVessaCanvas* Child = Weak.Get();
		if (IsLiveCanvasUpdate(Child) && !Child->bForceRenderToTarget)
		{
			Child->ApplyPendingSectionOrders();
		}
	}
}

void UVessaCanvas::FlushMeshUpdates()
{
	if (!IsLiveCanvasUpdate(UIMesh))
	{
		SectionUploadList.Reset();
		bBoundsChanged = false;
		bRenderLayersTended = false;
		return;
	}
	// If the render layers were already tended in this frame, the flag is used up and the work is
	// not repeated.
	if (bRenderLayersTended)
	{
		bRenderLayersTended = false;
	}
	else if (TendRenderLayers())
	{
		PlaceRenderLayers();
		if (UVessaUIRenderLayerTable* Table = RenderLayerTable.Get(); IsLiveCanvasUpdate(Table))
		{
			Table->Flush();
		}
	}
	// Layers can move without any widget being updated, so the root is told here that its picture
	// changed. Otherwise a target in Automatic mode would not be redrawn.
	if (bRenderLayersMoved)
	{
		bRenderLayersMoved = false;
		UVessaCanvas* Root = CachedRootCanvas.Get() == this ? this : (UpdateRootCanvas(false) ? GetRootCanvas() : nullptr);
		if (Root)
		{
			Root->AddDirtyFlags(EVessaCanvasDirtyFlags::RenderTargetContentChanged);
		}
		UVessaUIManagerWorldSubsystem::BumpRevision(this);
	}
	for (const int32 Index : SectionUploadList)
	{
		// The index is checked because the draw calls may have been replaced since it was
		// recorded.
		if (BatchResult.DrawCalls.IsValidIndex(Index))
		{
			UIMesh->UpdateSectionFromDrawCall(BatchResult.DrawCalls[Index]);
		}
	}
	SectionUploadList.Reset();
	// Direct meshes can change their geometry without a new draw call, so their bounds are taken
	// as changed whenever they report a change in this frame.
	for (const TWeakObjectPtr<UObject>& Entry : PerFrameDirectMeshVisuals)
	{
		if (UVessaVisualDirectMesh* DirectMesh = Cast<UVessaVisualDirectMesh>(Entry.Get()); IsLiveCanvasUpdate(DirectMesh) && DirectMesh->HasChangedThisFrame())
		{
			bBoundsChanged = true;
		}
	}
	if (bBoundsChanged)
	{
		bBoundsChanged = false;
		UIMesh->RefreshRenderState();
	}
	UpdateLayerScopeBounds();
	// Comes last so that the section updates queued above go out together.
	UIMesh->FlushPendingSectionUpdates();
}

void UVessaCanvas::RefreshDrawCallVertices()
{
	bBoundsChanged = false;
	SectionUploadList.Reset();
	const UVessaUIRenderLayerTable* Table = RenderLayerTable.Get();
	// Without a live layer table each row counts as the identity, so bounds are computed as if no
	// layer moved them.
	auto Lookup = [Table](int32 Row) { return IsLiveCanvasUpdate(Table) ? Table->ReadRow(Row) : FMatrix44f::Identity; };
	for (int32 Index = 0; Index < BatchResult.DrawCalls.Num(); ++Index)
	{
		FVessaUIDrawCall& Call = BatchResult.DrawCalls[Index];
		if (Call.GetKind() != EVessaUIDrawCallKind::Batch)
		{
			continue;
		}
		// Kept to be restored after RecalculateBounds and to tell at the end whether the bounds
		// really changed. Only then does FlushMeshUpdates refresh the render state.
		const FBox Before = Call.SectionBounds;
		// Under layers the kept bounds are offered again, so that a close fit survives.
		if (!Call.RefreshInPlace())
		{
			continue;
		}
		// Snapshots taken without batching: a later patch must not judge against them.
		bDrawCallsAsBatched = false;
		Call.RecalculateBounds();
		Call.SectionBounds = Before;
		Call.UpdateSectionBounds(Lookup);
		if (VessaSectionBoundsChanged(Before, Call.SectionBounds))
		{
			bBoundsChanged = true;
		}
		// Vertices are written straight into an existing section where possible. If there is no
		// section or the patch is refused, the call goes on the upload list and FlushMeshUpdates
		// updates the whole section.
		if (!Call.Section || !IsLiveCanvasUpdate(UIMesh))
		{
			SectionUploadList.Add(Index);
		}
		else if (UIMesh->TryPatchMeshSection(Call.Section, Call.Elements))
		{
			UIMesh->UpdateSectionBounds(Call.Section, Call);
		}
		else
		{
			SectionUploadList.Add(Index);
		}
	}
}

// Render targets ------------------------------------------------------------------------------

void UVessaCanvas::EnsureRenderTargetForRedraw()
{
	UVessaWidget* Widget = GetWidget();
	if (!Widget)
	{
		return;
	}
	// The target's size is the widget's size times the resolution scale: 800 by 600 at 0.5 gives
	// 400 by 300. A side below 1 leaves the existing target as it is and creates none.
	const int32 W = VessaCanvasSizeToInt(static_cast<double>(Widget->GetWidth()) * RenderTargetResolutionScale);
	const int32 H = VessaCanvasSizeToInt(static_cast<double>(Widget->GetHeight()) * RenderTargetResolutionScale);
	if (W < 1 || H < 1)
	{
		return;
	}
	const int32 MaxSize = std::max(1, GMaxTextureDimensions);
	// Each side is limited on its own, so a canvas that exceeds the limit in one direction only
	// gets a target with different proportions.
	const int32 Width = std::min(W, MaxSize);
	const int32 Height = std::min(H, MaxSize);
	// An assigned target takes precedence over the automatic one. It is resized only in the
	// fit-to-canvas mode; in other modes its size is left to its owner.
	if (UTextureRenderTarget2D* Target = RenderTarget ? RenderTarget.Get() : AutoRenderTarget.Get(); IsLiveCanvasUpdate(Target))
	{
		if (RenderTargetSizeMode == EVessaCanvasRenderTargetSizeMode::RenderTargetFitToCanvas && (Target->SizeX != Width || Target->SizeY != Height))
		{
			Target->ResizeTarget(Width, Height);
			// Whoever shows the target maps its pixels: a new size is a new picture for them.
			OnRenderTargetChanged.Broadcast(Target);
		}
		return;
	}
	UTextureRenderTarget2D* Made = NewObject<UTextureRenderTarget2D>(this);
	Made->RenderTargetFormat = RTF_RGBA8;
	Made->InitAutoFormat(Width, Height);
	AutoRenderTarget = Made;
	// Sent after AutoRenderTarget is set, so a listener that asks the canvas for its target
	// already finds the new one.
	OnRenderTargetChanged.Broadcast(Made);
}

void UVessaCanvas::DrawRenderTargetIfPending()
{
	if (!bRenderTargetDrawPending)
	{
		return;
	}
	// Cleared before drawing, so one decision leads to at most one draw even if the target is gone
	// by now.
	bRenderTargetDrawPending = false;
	UTextureRenderTarget2D* Target = RenderTarget ? RenderTarget.Get() : AutoRenderTarget.Get();
	if (RenderTargetRenderer && IsLiveCanvasUpdate(Target))
	{
		SendMeshRenderStateBeforeDraw();
		RenderTargetRenderer->DrawRenderTargetCanvas(Target, RenderTargetClearColor);
		++RenderTargetDraws;
	}
}

void UVessaCanvas::SendMeshRenderStateBeforeDraw()
{
	// The renderer draws a mesh's sections only once its scene proxy exists, and the world makes
	// proxies after this draw in the same end-of-frame pass: a mesh with no proxy yet (the first
	// frame, or a root made anew this frame) would leave the target cleared for a frame.
	if (IsLiveCanvasUpdate(UIMesh) && (!UIMesh->SceneProxy || UIMesh->IsRenderStateDirty()))
	{
		UIMesh->SendRenderUpdates();
	}
	// Descends into all live children, including those forced to their own target, which the
	// update passes skip.
	for (const TWeakObjectPtr<UVessaCanvas>& Weak : ChildrenCanvasArray)
	{
		UVessaCanvas* Child = Weak.Get();
		if (IsLiveCanvasUpdate(Child) && Child != this)
		{
			Child->SendMeshRenderStateBeforeDraw();
		}
	}
}

void UVessaCanvas::RequestUpdateForRenderTarget()
{
	// On a nested canvas the request has no effect, because only the root decides about the
	// target.
	if (IsRootCanvas())
	{
		AddDirtyFlags(EVessaCanvasDirtyFlags::RenderTargetRedrawRequested);
	}
}

int32 UVessaCanvas::GetDrawCallCount() const
{
	int32 Count = 0;
	for (const FVessaUIDrawCall& Call : BatchResult.DrawCalls)
	{
		// Placeholders for nested canvases are not counted, since those canvases count their own
		// calls. Layer begin and end marks are included.
		Count += Call.GetKind() != EVessaUIDrawCallKind::ChildCanvas ? 1 : 0;
	}
	return Count;
}

void UVessaCanvas::SetDrawCallRebuildSuspended(bool Value)
{
	VessaGUI::NoteCanvasChange(this);
	if (Value == HasDirtyFlags(EVessaCanvasDirtyFlags::RebuildSuspended))
	{
		return;
	}
	if (Value)
	{
		AddDirtyFlags(EVessaCanvasDirtyFlags::RebuildSuspended);
		return;
	}
	// Resuming forces a full update, because draw calls may have fallen behind the widgets while
	// rebuilding was suspended.
	ClearDirtyFlags(EVessaCanvasDirtyFlags::RebuildSuspended);
	AddDirtyFlags(EVessaCanvasDirtyFlags::Update);
	RequestFullUpdate();
}

void UVessaCanvas::SetCullElementsOutsideCanvas(bool Value)
{
	VessaGUI::NoteCanvasChange(this);
	if (Value == bCullElementsOutsideCanvas)
	{
		return;
	}
	bCullElementsOutsideCanvas = Value;
	MarkAllDirty(true);
	NotifyVisualsOfSettingsChange();
}

void UVessaCanvas::SetRenderTargetUpdateMode(EVessaCanvasRenderTargetUpdateMode Value)
{
	VessaGUI::NoteCanvasChange(this);
	if (Value == RenderTargetUpdateMode)
	{
		return;
	}
	RenderTargetUpdateMode = Value;
	// Marked as changed so that a switch to Automatic leads to a redraw even if no widget changes.
	AddDirtyFlags(EVessaCanvasDirtyFlags::RenderTargetContentChanged);
	NotifyVisualsOfSettingsChange();
}

void UVessaCanvas::SetRenderTargetClearColor(FColor Value)
{
	VessaGUI::NoteCanvasChange(this);
	if (Value == RenderTargetClearColor)
	{
		return;
	}
	RenderTargetClearColor = Value;
	// The clear colour shows only in the target drawn by the root. The explicit request makes the
	// WhenRequest mode redraw as well.
	if (IsRootCanvas())
	{
		AddDirtyFlags(EVessaCanvasDirtyFlags::RenderTargetRedrawRequested);
		MarkAllDirty(false);
	}
	NotifyVisualsOfSettingsChange();
}

void UVessaCanvas::CollectCanvasesRecursive(TArray<UVessaCanvas*>& OutCanvases, bool bIncludeSelf)
{
	if (bIncludeSelf)
	{
		OutCanvases.Add(this);
	}
	for (const TWeakObjectPtr<UVessaCanvas>& Weak : ChildrenCanvasArray)
	{
		UVessaCanvas* Child = Weak.Get();
		// The list doubles as the record of visited canvases, so a canvas reached twice is added
		// once.
		if (IsLiveCanvasUpdate(Child) && !OutCanvases.Contains(Child))
		{
			Child->CollectCanvasesRecursive(OutCanvases, true);
		}
	}
}
