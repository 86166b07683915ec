#pragma once
// What a canvas hands to its batching worker and what it gets back. A request owns its draw
// entries and a copy of the element lists of the mesh component's live sections (sections may
// change while a job runs when the canvas allows dropped frames); the worker moves these records
// whole and never looks inside.
#include "CoreTypes.h"
#include "Core/VessaCanvasDrawEntry.h"
#include "Math/Vector2D.h"

struct FVessaUIBatchRequest
{
	TArray<FVessaCanvasDrawEntry> Entries;
	// Cull rectangle in canvas space.
	FVector2D CullRectMin = FVector2D(0.0, 0.0);
	FVector2D CullRectMax = FVector2D(0.0, 0.0);
	// The engine frame counter when the request was made.
	uint64 Stamp = 0;
	bool bCull = false;
	TArray<FVessaSectionElementList> LiveSectionElements;
};

// A default result is the empty one: no draw calls, nothing to merge back into.
struct FVessaUIBatchResult
{
	TArray<FVessaUIDrawCall> DrawCalls;
	// Copied from the request it answers.
	uint64 Stamp = 0;
	FVector2D CullRectMin = FVector2D(0.0, 0.0);
	FVector2D CullRectMax = FVector2D(0.0, 0.0);
	bool bCull = false;
	bool bNoBackMerge = true;
	int32 FirstBackMergeIndex = -1;
	TArray<TWeakObjectPtr<UVessaVisual>> CulledVisuals;
};

// The worker's routine: batches the request's entries into a result.
VESSAGUI_API FVessaUIBatchResult VessaBatchRequest(FVessaUIBatchRequest& Request);
