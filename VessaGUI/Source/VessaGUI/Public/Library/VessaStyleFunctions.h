#pragma once
// Small functions the layer styles, shape blending, gradients and effects share: named gradient
// presets behind a process-wide parse cache, light angles as offsets, sRGB transfer, a hash of
// three integers and the loading of soft references.
#include "CoreMinimal.h"
#include "UObject/Object.h"
#include "UObject/SoftObjectPtr.h"
#include "Templates/Casts.h"
// The rounded-rectangle distance and the noise hash are the UI shader's own.
#include "VessaUIClipShading.h"

struct FVessaGradient;
class UTexture;

// Looks the name up in the project's gradient presets and reads its text through the cache;
// true when the preset exists and reads.
VESSAGUI_API bool FindGradientPreset(FName Name, FVessaGradient& OutGradient);
// Reads a gradient text once per process: later calls copy the cached result (a text that does
// not read stays cached as such). Any thread.
VESSAGUI_API bool ParseGradientCached(const FString& Text, FVessaGradient& OutGradient);

// The offset of an effect lit from that angle: it points away from the light.
VESSAGUI_API FVector2f AngleDistanceToOffset(float AngleDegrees, float Distance);
// The texture's surface size, each side at least 1; (1, 1) without a texture.
VESSAGUI_API FVector2f GetTextureSurfaceSize(const UTexture* Texture);

// Per channel, clamped to [0, 1] first: the sRGB decode and encode curves.
VESSAGUI_API FVector3f SrgbToLinear(const FVector3f& Color);
VESSAGUI_API FVector3f LinearToSrgb(const FVector3f& Color);

// The referenced object, loaded synchronously when needed; null when nothing is referenced or
// it cannot be loaded.
VESSAGUI_API UObject* VessaLoadSoftObject(const FSoftObjectPtr& Reference);
template <typename T>
T* VessaLoadSoftObject(const TSoftObjectPtr<T>& Reference)
{
	return Cast<T>(VessaLoadSoftObject(Reference.GetSoftObjectPtr()));
}
