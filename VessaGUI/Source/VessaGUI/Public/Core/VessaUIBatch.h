#pragma once
// What a canvas hands to its batching worker and what it gets back. The canvas update adds
// the draw entries, the live section element lists, the draw calls and the culled visuals;
// the worker moves these records whole and never looks inside.
#include "CoreTypes.h"
#include "Math/Vector2D.h"

struct FVessaUIBatchRequest
{
	// Cull rectangle in canvas space.
	FVector2D CullRectMin = FVector2D(0.0, 0.0);
	FVector2D CullRectMax = FVector2D(0.0, 0.0);
	// The engine frame counter when the request was made.
	uint64 Stamp = 0;
	bool bCull = false;
};

// A default result is the empty one: no draw calls, nothing to merge back into.
struct FVessaUIBatchResult
{
	// Copied from the request it answers.
	uint64 Stamp = 0;
	FVector2D CullRectMin = FVector2D(0.0, 0.0);
	FVector2D CullRectMax = FVector2D(0.0, 0.0);
	bool bCull = false;
	bool bNoBackMerge = true;
	int32 FirstBackMergeIndex = -1;
};
