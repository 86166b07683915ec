#pragma once
// FVessaCanvasDrawEntry: one drawable thing of a canvas in drawing order, the input of
// batching; BatchDrawEntries turns a canvas's entries into its draw calls on a worker thread.
#include "CoreMinimal.h"
#include "Core/VessaUIDrawCall.h"
#include "Templates/SharedPointer.h"
#include "UObject/WeakObjectPtr.h"

class UVessaVisual;
class UVessaWidget;

struct FVessaCanvasDrawEntry
{
	uint8 Kind = 0;
	TSharedPtr<FVessaUIGeometry> Element;
	TWeakObjectPtr<UVessaVisual> Visual;
	TWeakObjectPtr<UObject> PostProcessVisual;
	FVector2D RectMin = FVector2D(0.0, 0.0);
	FVector2D RectMax = FVector2D(0.0, 0.0);
	TWeakObjectPtr<UObject> DirectMeshVisual;
	int32 SectionCount = 1;
	TWeakObjectPtr<UVessaCanvas> ChildCanvas;
	TSharedPtr<FVessaUISectionData> LayerSectionData;
	TWeakObjectPtr<UObject> LayerGroup;
	TWeakObjectPtr<UObject> CustomSectionVisual;
	TWeakObjectPtr<UObject> LayerVisual;
	TWeakObjectPtr<UObject> LayerStyle;
	TWeakObjectPtr<UVessaWidget> Widget;
};

// What batching tells the keep-or-rebuild decision besides the draw calls.
struct FVessaUIBatchResultInfo
{
	bool bNoBackMerge = true;
	int32 FirstBackMergeIndex = -1;
	TArray<TWeakObjectPtr<UVessaVisual>> CulledVisuals;
};

// The element lists of the mesh component's live sections: a draw call whose list matches one
// keeps that section's geometry instead of merging its own.
using FVessaSectionElementList = TArray<TSharedPtr<FVessaUIGeometry>>;

// Merges the entries into draw calls. Consumes the entries; reads nothing of the canvas.
VESSAGUI_API void BatchDrawEntries(const FVector2D& CullMin, const FVector2D& CullMax, TArray<FVessaCanvasDrawEntry>& Entries,
	TArray<FVessaUIDrawCall>& OutDrawCalls, bool bCull, const TArray<const FVessaSectionElementList*>& LiveSectionElements,
	FVessaUIBatchResultInfo& OutInfo);

// Alpha, Additive, Multiply, Dissolve, Screen and Exclusion blend in fixed function; every other
// mode reads what lies below it.
VESSAGUI_API bool IsSpecialBlendMode(uint8 BlendMode);
// No render layer and flat in the canvas plane: the element may be culled, merged into earlier
// draw calls and leave its draw call open.
VESSAGUI_API bool IsAutoBatchable(const FVessaUIGeometry& Element);
