#pragma once
// One render layer of a canvas as the render walk reads it: what opens a layer group and how
// it is composited back. Copied by value; copies share the two shared pointers and carry the
// texture set's counted references, moves take them.
#include "CoreMinimal.h"
#include "Math/Box.h"
#include "Templates/SharedPointer.h"
#include "VessaDrawTextureSet.h"

class IVessaUIEffect;
struct FVessaUILayerStyleRenderData;

struct FVessaUISectionData
{
	// 0 group, style, custom or blend layer; 1 clip source whose result the parent keeps;
	// 2 clipped layer that composites over the kept result of the same index.
	int32 Kind = 0;
	int32 LayerIndex = 0;
	uint8 BlendMode = 0;
	float Opacity = 1.f;
	FBox Bounds = FBox(ForceInit);
	FMatrix LayerTransform = FMatrix::Identity;
	// The group mask's clip-data row; 0 without a group mask.
	uint64 MaskData = 0;
	// Slot 0: a ready texture; slot 3: clip data; slots 7 and 8: the group mask's textures.
	FVessaDrawTextureSet Textures;
	// The layer's content is this record alone (the ready texture in slot 0, or nothing).
	uint8 bCustomContent = 0;
	FMatrix44f LayerMatrix = FMatrix44f::Identity;
	// The effect applied to the group texture before it is composited.
	TSharedPtr<const IVessaUIEffect> LayerData;
	// The layer style drawn on the group texture.
	TSharedPtr<const FVessaUILayerStyleRenderData> EffectData;
	// Centre x, centre y, half size x, half size y of the style's widget in local units.
	FVector4f LayerStyleRect = FVector4f(0, 0, 0, 0);
};
