// A draw-call rebuild that costs what changed. When the widgets queued since the last rebuild
// still draw one batch element each, and each new element batches exactly as the one it
// replaces (same references, flags, bounds and triangles; only its vertices differ), batching
// every entry again would give the same draw calls with those elements swapped in. The canvas
// swaps them into the kept draw calls instead and patches their vertex ranges, so a colour
// change among thousands of widgets touches those widgets' entries only.
#include "Core/VessaCanvas.h"

#include "Core/VessaCanvasAsyncFunctionQueue.h"
#include "Core/VessaCanvasDrawEntry.h"
#include "Core/VessaGUIConsoleVariables.h"
#include "Core/VessaUIDrawCall.h"
#include "Core/VessaUIMeshComponent.h"
#include "Core/VessaVisual.h"
#include "Core/VessaWidget.h"
#include "CoreGlobals.h"
#include "HAL/PlatformTime.h"
#include "VessaUIStats.h"
#include "Visuals/VessaUIGeometry.h"

#include <cstring>

namespace VessaDrawCallPatch
{
// Everything batching reads from an element to cull it, merge it or keep it apart, and the
// triangles the merged index list was made from.
bool BatchesAlike(const FVessaUIGeometry& A, const FVessaUIGeometry& B)
{
	if (A.VertexAttributes.Num() != B.VertexAttributes.Num() || A.Indices.Num() != B.Indices.Num()
		|| (A.Indices.Num() > 0 && std::memcmp(A.Indices.GetData(), B.Indices.GetData(), A.Indices.Num() * sizeof(uint16)) != 0))
	{
		return false;
	}
	if (A.Texture != B.Texture || A.Font != B.Font || A.Material != B.Material || A.bIsTextGeometry != B.bIsTextGeometry || A.bRenderFlag != B.bRenderFlag
		|| A.BlendMode != B.BlendMode || A.bReadsBackdrop != B.bReadsBackdrop || A.ClipMaskTexture0 != B.ClipMaskTexture0
		|| A.ClipMaskTexture1 != B.ClipMaskTexture1 || A.RenderLayerOwner != B.RenderLayerOwner || A.RenderLayerValue != B.RenderLayerValue
		|| A.QuadLayout != B.QuadLayout)
	{
		return false;
	}
	if (A.CanvasBounds.bIsValid != B.CanvasBounds.bIsValid || A.CanvasBounds.Min != B.CanvasBounds.Min || A.CanvasBounds.Max != B.CanvasBounds.Max)
	{
		return false;
	}
	return IsWithinUICoordinateLimit(A.LocalToCanvas) == IsWithinUICoordinateLimit(B.LocalToCanvas);
}

// The merge's rule: an element adds vertices when it has triangles or is the call's only one.
bool AddsVertices(const FVessaUIGeometry& Element, int32 NumElements)
{
	return NumElements == 1 || Element.Indices.Num() > 0;
}
}

bool UVessaCanvas::TryPatchDrawCalls()
{
	using namespace VessaDrawCallPatch;
	// Only a result that answers the latest request, taken and touched by nothing but patches,
	// with entries that can be refreshed in place and no layer scope among them.
	if (!bDrawCallsAsBatched || bBatchJobPending || !bLayerScopesAbsent || bStructureChangedThisUpdate || bDrawEntriesInvalid || !bDrawEntriesCached
		|| bDrawEntryOrderChanged || EntryRefreshQueue.Num() >= GetQueueLimit() || BatchResult.Stamp != LastSubmitFrame || BatchResult.Stamp >= GFrameCounter
		|| !IsValid(UIMesh))
	{
		return false;
	}
	FVector2D CullMin, CullMax;
	GetCullRect(CullMin, CullMax);
	if (CullMin != BatchResult.CullRectMin || CullMax != BatchResult.CullRectMax || ShouldCullElements() != BatchResult.bCull)
	{
		return false;
	}
	const uint64 Start = FPlatformTime::Cycles64();
	if (DeferredWorkQueue)
	{
		DeferredWorkQueue->VessaWaitForAsyncJob();
	}
	if (!bWidgetOrderMapValid)
	{
		RebuildWidgetOrderMap();
	}
	if (!bDrawCallSlotsBuilt)
	{
		DrawCallSlots.Reset();
		for (int32 CallIndex = 0; CallIndex < BatchResult.DrawCalls.Num(); ++CallIndex)
		{
			const FVessaUIDrawCall& Call = BatchResult.DrawCalls[CallIndex];
			if (Call.GetKind() != EVessaUIDrawCallKind::Batch || Call.Visuals.Num() != Call.Elements.Num())
			{
				continue;
			}
			int32 Vertex = 0;
			for (int32 Index = 0; Index < Call.Elements.Num(); ++Index)
			{
				const FVessaUIGeometry* Element = Call.Elements[Index].Get();
				if (!Element)
				{
					continue;
				}
				DrawCallSlots.Add(Call.Visuals[Index].Get(), FVessaDrawCallSlot{CallIndex, Index, Vertex});
				if (AddsVertices(*Element, Call.Elements.Num()))
				{
					Vertex += Element->VertexAttributes.Num();
				}
			}
		}
		bDrawCallSlotsBuilt = true;
	}

	auto OrderOf = [this](const FVessaCanvasDrawEntry& Entry) {
		const int32* Index = WidgetOrderMap.Find(Entry.Widget.Get());
		return Index ? *Index : -1;
	};
	struct FPatch
	{
		int32 EntryIndex = 0;
		FVessaDrawCallSlot Slot;
		FVessaCanvasDrawEntry Entry;
	};
	TArray<FPatch> Patches;
	Patches.Reserve(EntryRefreshQueue.Num());
	TArray<FVessaCanvasDrawEntry> Fresh;
	for (const TWeakObjectPtr<UVessaWidget>& Weak : EntryRefreshQueue)
	{
		UVessaWidget* Widget = Weak.Get();
		const int32* Order = Widget ? WidgetOrderMap.Find(Widget) : nullptr;
		if (!Order)
		{
			return false;
		}
		int32 Low = 0;
		int32 High = CachedDrawEntries.Num();
		while (Low < High)
		{
			const int32 Mid = (Low + High) / 2;
			if (OrderOf(CachedDrawEntries[Mid]) < *Order)
			{
				Low = Mid + 1;
			}
			else
			{
				High = Mid;
			}
		}
		const bool bHad = Low < CachedDrawEntries.Num() && OrderOf(CachedDrawEntries[Low]) == *Order;
		Fresh.Reset();
		GatherWidgetDrawEntries(Widget, Fresh);
		if (!bHad && Fresh.Num() == 0)
		{
			continue;
		}
		if (!bHad || Fresh.Num() != 1)
		{
			return false;
		}
		const FVessaCanvasDrawEntry& Old = CachedDrawEntries[Low];
		FVessaCanvasDrawEntry& New = Fresh[0];
		const uint8 BatchKind = static_cast<uint8>(EVessaUIDrawCallKind::Batch);
		if (Old.Kind != BatchKind || New.Kind != BatchKind || !New.Element || Old.Visual != New.Visual || Old.Widget != New.Widget
			|| !KeepsLayerScopesAbsent(Widget, New))
		{
			return false;
		}
		// A visual that is in no draw call was culled or drew nothing: let batching decide again.
		const FVessaDrawCallSlot* Slot = DrawCallSlots.Find(New.Visual.Get());
		if (!Slot || !BatchResult.DrawCalls.IsValidIndex(Slot->Call))
		{
			return false;
		}
		const FVessaUIDrawCall& Call = BatchResult.DrawCalls[Slot->Call];
		if (!Call.Elements.IsValidIndex(Slot->Element) || !Call.Visuals.IsValidIndex(Slot->Element) || Call.Visuals[Slot->Element] != New.Visual)
		{
			return false;
		}
		const FVessaUIGeometry* Held = Call.Elements[Slot->Element].Get();
		if (!Held || !BatchesAlike(*Held, *New.Element))
		{
			return false;
		}
		if (!Call.bGeometryKept && AddsVertices(*New.Element, Call.Elements.Num())
			&& Slot->Vertex + New.Element->VertexAttributes.Num() > Call.Vertices.Num())
		{
			return false;
		}
		FPatch& Patch = Patches.AddDefaulted_GetRef();
		Patch.EntryIndex = Low;
		Patch.Slot = *Slot;
		Patch.Entry = std::move(New);
	}

	TArray<int32> Touched;
	for (FPatch& Patch : Patches)
	{
		FVessaUIDrawCall& Call = BatchResult.DrawCalls[Patch.Slot.Call];
		TSharedPtr<FVessaUIGeometry>& Held = Call.Elements[Patch.Slot.Element];
		if (Held != Patch.Entry.Element)
		{
			const FVessaUIGeometry& New = *Patch.Entry.Element;
			// A call whose merge is still owed makes it from the elements when it is needed.
			if (!Call.bGeometryKept && AddsVertices(New, Call.Elements.Num()) && New.VertexAttributes.Num() > 0)
			{
				std::memcpy(Call.Vertices.GetData() + Patch.Slot.Vertex, New.VertexAttributes.GetData(),
					New.VertexAttributes.Num() * sizeof(FVessaUIVertexAttribute));
			}
			Held = Patch.Entry.Element;
			Touched.AddUnique(Patch.Slot.Call);
		}
		CachedDrawEntries[Patch.EntryIndex] = std::move(Patch.Entry);
	}
	EntryRefreshQueue.Reset();
	bDrawEntryOrderChanged = false;
	if (CVarVessaUIVerifyPartialPrepare.GetValueOnGameThread() != 0)
	{
		VerifyPartialEntries();
	}
	for (const int32 CallIndex : Touched)
	{
		FVessaUIDrawCall& Call = BatchResult.DrawCalls[CallIndex];
		if (!Call.Section || !UIMesh->TryPatchMeshSection(Call.Section, Call.Elements))
		{
			SectionUploadList.AddUnique(CallIndex);
		}
	}
	bDrawCallsPatched = true;
	FVessaUIStats::AddStageTime(EVessaUIStatStage::Batching, FPlatformTime::Cycles64() - Start);
	return true;
}
