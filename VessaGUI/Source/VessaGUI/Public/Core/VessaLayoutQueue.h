#pragma once
// The layout bookkeeping of a world: which widgets a running layout pass is arranging, how deep
// the pass is nested, the per-pass desired-size cache, and the container context a measure runs
// in (which child is being measured, which children had to fall back to their current size).
#include "CoreMinimal.h"
#include "Containers/Map.h"
#include "Layout/VessaLayoutTypes.h"
#include "UObject/WeakObjectPtr.h"

class UVessaWidget;

struct FVessaLayoutQueue
{
	// Raised while a pass or a measure runs; above 0 the hierarchy code treats a pass as pending
	// and the desired-size cache is live.
	int32 Depth = 0;
	TArray<TWeakObjectPtr<UVessaWidget>> Arranging;

	// The container whose pass is running, the child it is measuring, the children whose size
	// could only be taken from their current size, and a counter that stops that recording.
	TWeakObjectPtr<UVessaWidget> CurrentContainer;
	TWeakObjectPtr<UVessaWidget> CurrentMeasuredChild;
	TArray<TWeakObjectPtr<UVessaWidget>> FallbackChildren;
	int32 FallbackSuspension = 0;

	struct FContext
	{
		TWeakObjectPtr<UVessaWidget> Container;
		TWeakObjectPtr<UVessaWidget> MeasuredChild;
		TArray<TWeakObjectPtr<UVessaWidget>> Fallbacks;
		int32 Suspension = 0;
	};

	bool IsLayoutPending() const { return Depth > 0; }
	bool IsArranging(const UVessaWidget* Widget) const;

	void RaiseDepth() { ++Depth; }
	// Lowering to 0 ends the outermost pass and with it the cache.
	void LowerDepth();

	FContext SaveContext() const;
	void RestoreContext(FContext&& Saved);
	// The measure of the current measured child depends on a size that may still change.
	void RecordSizeDependency();
	bool IsFallbackChild(const UVessaWidget* Widget) const;

	// The desired-size cache: (child, width constraint, height constraint) → size. Only used
	// while Depth is above 0.
	bool FindMeasure(const UVessaWidget* Child, const FVessaLayoutConstraint& W, const FVessaLayoutConstraint& H, FVector2D& OutSize) const;
	void StoreMeasure(UVessaWidget* Child, const FVessaLayoutConstraint& W, const FVessaLayoutConstraint& H, const FVector2D& Size);
	void PurgeMeasureCache(const UVessaWidget* Child);
	void EmptyMeasureCache() { MeasureCache.Reset(); }
	int32 GetMeasureCacheSize() const;

private:
	struct FMeasureEntry
	{
		TWeakObjectPtr<UVessaWidget> Child;
		FVessaLayoutConstraint Width;
		FVessaLayoutConstraint Height;
		FVector2D Size;
	};
	// Buckets hash the weak key and the two modes, never the values, so that constraints within
	// the tolerance meet in one bucket.
	static uint32 MeasureBucket(const TWeakObjectPtr<UVessaWidget>& Child, const FVessaLayoutConstraint& W, const FVessaLayoutConstraint& H);
	TMap<uint32, TArray<FMeasureEntry>> MeasureCache;
};

// Held while a layout container writes its results into its children: the widget counts as
// receiving results, so layout marks from those writes do not climb past it.
class FVessaArrangingScope
{
public:
	FVessaArrangingScope(FVessaLayoutQueue& InQueue, UVessaWidget* InWidget);
	~FVessaArrangingScope();
	FVessaArrangingScope(const FVessaArrangingScope&) = delete;
	FVessaArrangingScope& operator=(const FVessaArrangingScope&) = delete;

private:
	FVessaLayoutQueue& Queue;
	TWeakObjectPtr<UVessaWidget> Widget;
	bool bListed = false;
};

#include "Core/VessaWidget.h"
