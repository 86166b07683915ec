#pragma once
// Textures as game code refers to them: assets named by soft references. Their pixels live
// with the renderer.
#include "CoreMinimal.h"
#include "UObject/Object.h"

class UTexture : public UObject
{
	UCLASS_BODY(UTexture, UObject, Engine, CLASS_Abstract)
};

class UTexture2D : public UTexture
{
	UCLASS_BODY(UTexture2D, UTexture, Engine)
};
