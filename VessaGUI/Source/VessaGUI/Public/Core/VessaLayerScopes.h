#pragma once
// Layer scopes: ranges of a canvas's widget list that must be drawn into a layer of their own and
// composited as a whole (a clip source and what it clips, an element whose blend mode reads
// what lies below it). They become LayerBegin and LayerEnd entries around their entries.
#include "CoreMinimal.h"
#include "Math/Box.h"
#include "Math/Transform.h"
#include "Templates/SharedPointer.h"
#include "UObject/WeakObjectPtr.h"

struct FVessaUISectionData;
class UVessaWidget;

// Scope types: 0 clip source, 1 clipped range, 2 layer of its own, 3 blend layer (exactly one entry).
struct FVessaLayerScope
{
	int32 First = 0;
	int32 Last = 0;
	int32 Type = 0;
	TSharedPtr<FVessaUISectionData> SectionData;
	TWeakObjectPtr<UObject> LayerGroup;
	TWeakObjectPtr<UObject> LayerVisual;
	TWeakObjectPtr<UObject> LayerStyle;
	TWeakObjectPtr<UVessaWidget> Widget;
};

// Stable: by first ascending, then last descending (wider first), then type ascending. Sorted as
// neighbouring pairs, then merged bottom-up in runs that double in length.
VESSAGUI_API void VessaSortLayerScopes(TArray<FVessaLayerScope>& Scopes);

// The canvas's object index times 4096 plus the running number, in unsigned 32-bit arithmetic:
// the wrapped value for object indices from 524,288 on. Running numbers past 4095 go on in the
// range above 2^31, so that they never reach the next canvas's first indices.
VESSAGUI_API int32 VessaMakeLayerIndex(int32 ObjectIndex, int32 RunningNumber);

// Centre (in the mesh component's local space) and half size of a layer style's widget: x, y,
// half width, half height. A component scale of at most 1e-8 in magnitude gives 0 along that
// axis; the half sizes divide by the component scale raised to at least 0.0001.
VESSAGUI_API FVector4f VessaComputeLayerStyleRect(const FTransform& ComponentToWorld, const FTransform& WidgetWorld, float Width, float Height,
	const FVector2D& Pivot);
