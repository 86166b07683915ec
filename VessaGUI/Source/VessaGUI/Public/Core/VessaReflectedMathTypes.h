#pragma once
// The engine's math and identity structs as reflected structs, so that widget properties of
// these types take part in reflection (animation tracks, bindings, text import). They are
// registered under the engine's own package, as the engine's no-export types are.
#include "CoreMinimal.h"
#include "UObject/Object.h"
#include "Layout/Margin.h"
#include "UObject/NoExportTypes.h"

namespace UE::Math
{
UE_REFLECT_EXTERNAL_STRUCT(FVector, CoreUObject, X, Y, Z)
UE_REFLECT_EXTERNAL_STRUCT(FVector2D, CoreUObject, X, Y)
UE_REFLECT_EXTERNAL_STRUCT(FVector4f, CoreUObject, X, Y, Z, W)
UE_REFLECT_EXTERNAL_STRUCT(FQuat, CoreUObject, X, Y, Z, W)
UE_REFLECT_EXTERNAL_STRUCT(FRotator, CoreUObject, Pitch, Yaw, Roll)
}
UE_REFLECT_EXTERNAL_STRUCT(FMargin, CoreUObject, Left, Top, Right, Bottom)
UE_REFLECT_EXTERNAL_STRUCT(FLinearColor, CoreUObject, R, G, B, A)
UE_REFLECT_EXTERNAL_STRUCT(FColor, CoreUObject, B, G, R, A)
