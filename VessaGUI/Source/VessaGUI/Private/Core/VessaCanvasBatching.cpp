// Batching: a canvas's draw entries become its draw calls. Batch-mesh elements merge into as
// few draw calls as their materials, textures, blend modes and overlaps allow; every other
// entry draws on its own and nothing merges across it.
#include "Core/VessaCanvasDrawEntry.h"
#include "Core/VessaCanvas.h"
#include "Core/VessaUIRectQuadTree.h"
#include "HAL/PlatformTime.h"
#include "VessaUISectionData.h"
#include "VessaUIStats.h"

#include <algorithm>

// Quadtree --------------------------------------------------------------------------------

namespace
{
// Edges that only touch do not overlap: with A spanning X 0 to 10 and B 10 to 20, A.Max.X >
// B.Min.X is 10 > 10, so the answer is false and neighbours laid edge to edge stay free to merge.
bool OverlapsStrictly(const FBox2D& A, const FBox2D& B)
{
	return A.Max.X > B.Min.X && A.Min.X < B.Max.X && A.Max.Y > B.Min.Y && A.Min.Y < B.Max.Y;
}

// Shared edges count as inside, so a rect flush with a quadrant's border can still go down into
// that quadrant.
bool ContainsWithEdges(const FBox2D& Outer, const FBox2D& Inner)
{
	return Inner.Min.X >= Outer.Min.X && Inner.Max.X <= Outer.Max.X && Inner.Min.Y >= Outer.Min.Y && Inner.Max.Y <= Outer.Max.Y;
}
}

FVessaUIRectQuadTree::FVessaUIRectQuadTree(const FBox2D& InBounds, int32 InDepth)
	: Bounds(InBounds), Centre((InBounds.Min + InBounds.Max) * 0.5), Depth(InDepth)
{
}

// A leaf collects rects until it holds RectsBeforeSplit, then the next insert hands them all to
// InsertIntoChildren. At MaxDepth the list just grows, which ends the recursion when many equal
// rects are stacked on one spot.
void FVessaUIRectQuadTree::Insert(const FBox2D& Rect)
{
	if (Depth >= MaxDepth)
	{
		Rects.Add(Rect);
		return;
	}
	if (HasChildren())
	{
		InsertIntoChildren(Rect);
		return;
	}
	if (Rects.Num() < RectsBeforeSplit)
	{
		Rects.Add(Rect);
		return;
	}
	// The list is emptied before the rects are handed out again, because InsertIntoChildren puts
	// those that fit no child back into Rects while this loop runs.
	TArray<FBox2D> Held = std::move(Rects);
	Rects.Reset();
	for (const FBox2D& Old : Held)
	{
		InsertIntoChildren(Old);
	}
	InsertIntoChildren(Rect);
}

void FVessaUIRectQuadTree::InsertIntoChildren(const FBox2D& Rect)
{
	if (!HasChildren())
	{
		const FVector2D& Min = Bounds.Min;
		const FVector2D& Max = Bounds.Max;
		Children[0] = MakeUnique<FVessaUIRectQuadTree>(FBox2D(FVector2D(Min.X, Centre.Y), FVector2D(Centre.X, Max.Y)), Depth + 1);
		Children[1] = MakeUnique<FVessaUIRectQuadTree>(FBox2D(Centre, Max), Depth + 1);
		Children[2] = MakeUnique<FVessaUIRectQuadTree>(FBox2D(Min, Centre), Depth + 1);
		Children[3] = MakeUnique<FVessaUIRectQuadTree>(FBox2D(FVector2D(Centre.X, Min.Y), FVector2D(Max.X, Centre.Y)), Depth + 1);
	}
	// The tests are strict, so a rect that ends on a centre line is not cut. With the centre at X
	// 50, a rect from 10 to 50 can go to a child, while one from 40 to 60 stays in this node.
	const bool bCutX = Centre.X > Rect.Min.X && Centre.X < Rect.Max.X;
	const bool bCutY = Centre.Y > Rect.Min.Y && Centre.Y < Rect.Max.Y;
	if (!bCutX && !bCutY)
	{
		for (TUniquePtr<FVessaUIRectQuadTree>& Child : Children)
		{
			if (ContainsWithEdges(Child->Bounds, Rect))
			{
				Child->Insert(Rect);
				return;
			}
		}
	}
	// Cut by a centre line, or outside every child: the node keeps it.
	Rects.Add(Rect);
}

// The node's own rects are tested before its bounds, since a node may keep rects that lie outside
// them. Children take only rects inside their own bounds, so a query that misses this node's
// bounds can skip them.
bool FVessaUIRectQuadTree::Overlaps(const FBox2D& Rect) const
{
	if (Rects.Num() == 0 && !HasChildren())
	{
		return false;
	}
	for (const FBox2D& Own : Rects)
	{
		if (OverlapsStrictly(Rect, Own))
		{
			return true;
		}
	}
	if (HasChildren() && OverlapsStrictly(Rect, Bounds))
	{
		for (const TUniquePtr<FVessaUIRectQuadTree>& Child : Children)
		{
			if (Child->Overlaps(Rect))
			{
				return true;
			}
		}
	}
	return false;
}

// Batching --------------------------------------------------------------------------------

bool IsSpecialBlendMode(uint8 BlendMode)
{
	// Values above Luminosity count as special without asking the fixed-function test, which sees
	// only values up to it.
	return BlendMode > static_cast<uint8>(EVessaUIBlendMode::Luminosity) || !VessaUIBlendModeIsFixedFunction(static_cast<EVessaUIBlendMode>(BlendMode));
}

// Auto elements may be culled and may join calls further back than the last one. IsExplicitlyNull
// holds only for a weak pointer that refers to nothing, so an element whose layer owner has been
// destroyed still does not count as auto.
bool IsAutoBatchable(const FVessaUIGeometry& Element)
{
	return Element.RenderLayerOwner.IsExplicitlyNull() && Element.RenderLayerValue == 0 && IsWithinUICoordinateLimit(Element.LocalToCanvas);
}

namespace
{
// Builds the call list in draw order. The list may be searched backwards for a merge, and
// MergeStart and each call's bOpen flag set how far back an auto element may look.
class FBatcher
{
public:
	FBatcher(const FVector2D& InCullMin, const FVector2D& InCullMax, TArray<FVessaUIDrawCall>& InCalls, FVessaUIBatchResultInfo& InInfo)
		: CullRect(InCullMin, InCullMax), Calls(InCalls), Info(InInfo)
	{
	}

	void AddElement(FVessaCanvasDrawEntry& Entry, bool bCull)
	{
		const FVessaUIGeometry& Element = *Entry.Element;
		const bool bAuto = IsAutoBatchable(Element);
		const FBox2D& Bounds = Element.CanvasBounds;
		// Bounds that touch the cull rect's edge are kept. Elements that are not auto are never
		// culled here.
		if (bCull && bAuto
			&& (CullRect.Min.X > Bounds.Max.X || CullRect.Max.X < Bounds.Min.X || CullRect.Min.Y > Bounds.Max.Y || CullRect.Max.Y < Bounds.Min.Y))
		{
			Info.CulledVisuals.Add(Entry.Visual);
			return;
		}
		const bool bSupportsBatching = Element.bRenderFlag;
		// This must run before the element is placed, as it judges the calls as they stood without
		// it.
		if (bAuto && bSupportsBatching)
		{
			NoteBackMerge(Element);
		}
		int32 Target = INDEX_NONE;
		if (bSupportsBatching && FindMergeTarget(Element, bAuto, Target))
		{
			MergeInto(Target, Entry, bAuto);
		}
		else
		{
			AppendElementCall(Entry, bAuto);
		}
	}

	// Moving MergeStart past the new call keeps later auto elements from joining anything before
	// it.
	void AppendOwnCall(FVessaUIDrawCall&& Call)
	{
		Calls.Add(std::move(Call));
		MergeStart = Calls.Num();
	}

	void EndLayer(FVessaCanvasDrawEntry& Entry)
	{
		if (Calls.Num() > 0)
		{
			const FVessaUIDrawCall& Last = Calls.Last();
			// An empty scope draws nothing: the pair goes.
			if (Last.GetKind() == EVessaUIDrawCallKind::LayerBegin && Last.LayerSectionData && Last.LayerSectionData == Entry.LayerSectionData
				&& Last.LayerSectionData->bCustomContent == 0)
			{
				Calls.Pop();
				// MergeStart has to step back with the popped call. Left one higher, the next
				// element call would lie below it and no auto element could join it.
				MergeStart = Calls.Num();
				return;
			}
		}
		AppendOwnCall(MakeLayerCall(Entry, false));
	}

	static FVessaUIDrawCall MakeLayerCall(FVessaCanvasDrawEntry& Entry, bool bBegin)
	{
		FVessaUIDrawCall Call(bBegin ? EVessaUIDrawCallKind::LayerBegin : EVessaUIDrawCallKind::LayerEnd);
		Call.LayerSectionData = Entry.LayerSectionData;
		Call.LayerGroup = Entry.LayerGroup;
		Call.CustomSectionVisual = Entry.CustomSectionVisual;
		Call.LayerVisual = Entry.LayerVisual;
		Call.LayerStyle = Entry.LayerStyle;
		Call.bLayerBegin = bBegin;
		return Call;
	}

private:
	bool Overlaps(const FVessaUIDrawCall& Call, const FBox2D& Rect) const { return Call.QuadTree && Call.QuadTree->Overlaps(Rect); }

	// An auto element walks back from the newest call and ends up in the earliest one it can join
	// without passing under something it overlaps. With calls A and B, an element that fits only A
	// joins A if it is clear of B. If it overlaps B, the walk stops and it gets a new call.
	bool FindMergeTarget(const FVessaUIGeometry& Element, bool bAuto, int32& OutTarget) const
	{
		if (Calls.Num() == 0)
		{
			return false;
		}
		const bool bSpecial = IsSpecialBlendMode(static_cast<uint8>(Element.BlendMode)) || Element.bReadsBackdrop;
		if (!bAuto)
		{
			// An element that is not auto may join only the last call, so its place in the draw
			// order does not move.
			const FVessaUIDrawCall& Last = Calls.Last();
			if (Last.CanAppend(Element) && !(bSpecial && Overlaps(Last, Element.CanvasBounds)))
			{
				OutTarget = Calls.Num() - 1;
				return true;
			}
			return false;
		}
		int32 Candidate = INDEX_NONE;
		for (int32 Index = Calls.Num() - 1; Index >= MergeStart && Calls[Index].bOpen; --Index)
		{
			const FVessaUIDrawCall& Call = Calls[Index];
			const bool bCan = Call.CanAppend(Element);
			// At the last call the walk can reach, only a special element that may join it
			// depends on an overlap: the others end with this call either way.
			const bool bLastReachable = Index - 1 < MergeStart || !Calls[Index - 1].bOpen;
			const bool bOver = (!bLastReachable || (bCan && bSpecial)) && Overlaps(Call, Element.CanvasBounds);
			if (bCan && bOver)
			{
				if (!bSpecial)
				{
					// Joining a call it overlaps is fine for an ordinary element, since it is
					// appended after that call's elements. Going further back would put it beneath
					// them.
					OutTarget = Index;
					return true;
				}
				// A special element must not share a call with something it overlaps, nor go below
				// it, so only a later call already found as Candidate remains.
				break;
			}
			if (bCan)
			{
				Candidate = Index;
			}
			else if (bOver)
			{
				// It must draw above this one.
				break;
			}
		}
		OutTarget = Candidate;
		return Candidate != INDEX_NONE;
	}

	// Records in Info that some element could join a call before the last one, going by CanAppend
	// alone and not by overlaps. The stored index is the lowest call still open to such merges:
	// MergeStart 2 and LastClosed 3 give max(2, 4) = 4. A later note replaces it only with a
	// smaller one.
	void NoteBackMerge(const FVessaUIGeometry& Element)
	{
		const int32 Limit = std::max(MergeStart, LastClosed + 1);
		const int32 Last = Calls.Num() - 1;
		if (!(Info.bNoBackMerge || Info.FirstBackMergeIndex > Limit) || Last < MergeStart || Last < 0 || !Calls[Last].bOpen)
		{
			return;
		}
		for (int32 Index = Last - 1; Index >= MergeStart && Calls[Index].bOpen; --Index)
		{
			if (Calls[Index].CanAppend(Element))
			{
				Info.bNoBackMerge = false;
				if (Info.FirstBackMergeIndex == -1 || Info.FirstBackMergeIndex > Limit)
				{
					Info.FirstBackMergeIndex = Limit;
				}
				return;
			}
		}
	}

	static void TakeTexture(FVessaUIDrawCall& Call, const FVessaUIGeometry& Element)
	{
		// Text and other elements fill separate slots, so one call can carry a font texture beside
		// a main texture.
		TWeakObjectPtr<UObject>& Slot = Element.bIsTextGeometry ? Call.FontTexture : Call.MainTexture;
		if (Slot != Element.Texture)
		{
			Slot = Element.Texture;
			if (Element.bIsTextGeometry)
			{
				Call.FontData = Element.Font;
			}
		}
	}

	void MergeInto(int32 Target, FVessaCanvasDrawEntry& Entry, bool bAuto)
	{
		FVessaUIDrawCall& Call = Calls[Target];
		const FVessaUIGeometry& Element = *Entry.Element;
		// One element that is not auto closes the call for good, and the backward walk of auto
		// elements stops at it.
		Call.bOpen = Call.bOpen && bAuto;
		if (!bAuto)
		{
			LastClosed = std::max(LastClosed, Target);
		}
		TakeTexture(Call, Element);
		// Only a mask that is set is copied, so an element without one does not clear the mask the
		// call already has.
		if (!Element.ClipMaskTexture0.IsExplicitlyNull())
		{
			Call.ClipMaskTexture0 = Element.ClipMaskTexture0;
		}
		if (!Element.ClipMaskTexture1.IsExplicitlyNull())
		{
			Call.ClipMaskTexture1 = Element.ClipMaskTexture1;
		}
		Call.QuadTree->Insert(Element.CanvasBounds);
		Call.VertexCount += Element.VertexAttributes.Num();
		Call.IndexCount += Element.Indices.Num();
		Call.Visuals.Add(Entry.Visual);
		// The entry gives up its pointer here, so this comes last. Visuals and Elements grow
		// together and must keep matching indices, which TryPatchDrawCalls relies on.
		Call.Elements.Add(std::move(Entry.Element));
	}

	void AppendElementCall(FVessaCanvasDrawEntry& Entry, bool bAuto)
	{
		const FVessaUIGeometry& Element = *Entry.Element;
		FVessaUIDrawCall& Call = Calls.Emplace_GetRef(EVessaUIDrawCallKind::Batch);
		// The tree spans the cull rect. Bounds that reach outside it are still found, because the
		// root keeps them.
		Call.QuadTree = MakeShared<FVessaUIRectQuadTree>(CullRect, 0);
		TakeTexture(Call, Element);
		Call.Material = Element.Material;
		Call.BlendMode = static_cast<uint8>(Element.BlendMode);
		Call.bReadsBackdrop = Element.bReadsBackdrop;
		Call.ClipMaskTexture0 = Element.ClipMaskTexture0;
		Call.ClipMaskTexture1 = Element.ClipMaskTexture1;
		Call.VertexCount = Element.VertexAttributes.Num();
		Call.IndexCount = Element.Indices.Num();
		Call.QuadTree->Insert(Element.CanvasBounds);
		Call.bOpen = bAuto;
		Call.Visuals.Add(Entry.Visual);
		Call.Elements.Add(std::move(Entry.Element));
		if (!bAuto)
		{
			// The new call itself becomes the lower limit: added as index 3, it sets MergeStart to
			// 3, and being closed it also stops the walk.
			MergeStart = Calls.Num() - 1;
		}
	}

	FBox2D CullRect;
	TArray<FVessaUIDrawCall>& Calls;
	FVessaUIBatchResultInfo& Info;
	int32 MergeStart = 0;
	// Highest call that an element which is not auto has merged into, or -1 while there is none.
	int32 LastClosed = -1;
};

// Compares by identity and order: the same geometry objects in the same places. An empty list
// matches nothing.
bool SameSnapshots(const FVessaSectionElementList& List, const TArray<TSharedPtr<FVessaUIGeometry>>& Elements)
{
	if (List.Num() == 0 || List.Num() != Elements.Num())
	{
		return false;
	}
	for (int32 Index = 0; Index < List.Num(); ++Index)
	{
		if (List[Index].Get() != Elements[Index].Get())
		{
			return false;
		}
	}
	return true;
}
}

// Consumes Entries: element pointers move into the calls and the array is emptied. Both outputs
// are reset before the batcher takes references to them, so nothing from an earlier run survives.
void BatchDrawEntries(const FVector2D& CullMin, const FVector2D& CullMax, TArray<FVessaCanvasDrawEntry>& Entries,
	TArray<FVessaUIDrawCall>& OutDrawCalls, bool bCull, const TArray<const FVessaSectionElementList*>& LiveSectionElements,
	FVessaUIBatchResultInfo& OutInfo)
{
	const uint64 Start = FPlatformTime::Cycles64();
	OutDrawCalls.Reset();
	OutInfo = FVessaUIBatchResultInfo();
	FBatcher Batcher(CullMin, CullMax, OutDrawCalls, OutInfo);
	for (FVessaCanvasDrawEntry& Entry : Entries)
	{
		switch (static_cast<EVessaUIDrawCallKind>(Entry.Kind))
		{
		case EVessaUIDrawCallKind::Batch:
			if (Entry.Element)
			{
				Batcher.AddElement(Entry, bCull);
			}
			break;
		case EVessaUIDrawCallKind::PostProcess:
		{
			FVessaUIDrawCall Call(EVessaUIDrawCallKind::PostProcess);
			Call.PostProcessVisual = Entry.PostProcessVisual;
			Call.PostProcessRectMin = Entry.RectMin;
			Call.PostProcessRectMax = Entry.RectMax;
			Call.bOpen = true;
			Batcher.AppendOwnCall(std::move(Call));
			break;
		}
		case EVessaUIDrawCallKind::DirectMesh:
			// A SectionCount of 0 still gives one call, for section 0, and a count of 3 gives
			// sections 0, 1 and 2.
			for (int32 Section = 0; Section < std::max(1, Entry.SectionCount); ++Section)
			{
				FVessaUIDrawCall Call(EVessaUIDrawCallKind::DirectMesh);
				Call.DirectMeshVisual = Entry.DirectMeshVisual;
				Call.SectionIndex = static_cast<uint32>(Section);
				Call.bOpen = true;
				Batcher.AppendOwnCall(std::move(Call));
			}
			break;
		case EVessaUIDrawCallKind::ChildCanvas:
		{
			FVessaUIDrawCall Call(EVessaUIDrawCallKind::ChildCanvas);
			Call.ChildCanvas = Entry.ChildCanvas;
			Batcher.AppendOwnCall(std::move(Call));
			break;
		}
		case EVessaUIDrawCallKind::LayerBegin:
			Batcher.AppendOwnCall(FBatcher::MakeLayerCall(Entry, true));
			break;
		case EVessaUIDrawCallKind::LayerEnd:
			Batcher.EndLayer(Entry);
			break;
		default:
			break;
		}
	}
	Entries.Reset();

	// A draw call whose elements a live section already holds keeps that section's geometry.
	TArray<bool> ListTaken;
	ListTaken.SetNumZeroed(LiveSectionElements.Num());
	TArray<bool> Kept;
	Kept.SetNumZeroed(OutDrawCalls.Num());
	// Exact matches are settled for all calls before looser topology matches. In a single pass, a
	// call that merely has the same topology could take the list whose very elements a later call
	// holds. Each list serves one call at most.
	for (int32 Pass = 0; Pass < 2; ++Pass)
	{
		for (int32 CallIndex = 0; CallIndex < OutDrawCalls.Num(); ++CallIndex)
		{
			FVessaUIDrawCall& Call = OutDrawCalls[CallIndex];
			if (Kept[CallIndex] || Call.GetKind() != EVessaUIDrawCallKind::Batch)
			{
				continue;
			}
			for (int32 ListIndex = 0; ListIndex < LiveSectionElements.Num(); ++ListIndex)
			{
				const FVessaSectionElementList* List = LiveSectionElements[ListIndex];
				if (ListTaken[ListIndex] || !List)
				{
					continue;
				}
				const bool bMatch = Pass == 0 ? SameSnapshots(*List, Call.Elements) : HasSameElementTopology(*List, Call.Elements);
				if (bMatch)
				{
					ListTaken[ListIndex] = true;
					Kept[CallIndex] = true;
					break;
				}
			}
		}
	}
	for (int32 CallIndex = 0; CallIndex < OutDrawCalls.Num(); ++CallIndex)
	{
		FVessaUIDrawCall& Call = OutDrawCalls[CallIndex];
		if (Call.GetKind() != EVessaUIDrawCallKind::Batch)
		{
			continue;
		}
		if (Kept[CallIndex])
		{
			Call.RecalculateBounds();
			// The merged vertices are not built for a kept call. TryPatchDrawCalls checks this
			// flag so that it does not write into them.
			Call.bGeometryKept = true;
		}
		else
		{
			Call.RebuildGeometry();
		}
	}
	FVessaUIStats::AddStageTime(EVessaUIStatStage::Batching, FPlatformTime::Cycles64() - Start);
}
