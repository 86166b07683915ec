#pragma once
// Textures as game code refers to them: assets named by soft references. Their pixels live
// with the renderer.
#include "CoreMinimal.h"
#include "UObject/Object.h"

class UTexture : public UObject
{
	UCLASS_BODY(UTexture, UObject, Engine, CLASS_Abstract)

public:
	// The size of the surface the texture draws with, in texels; 0 while it has none.
	virtual float GetSurfaceWidth() const { return 0.f; }
	virtual float GetSurfaceHeight() const { return 0.f; }
};

class UTexture2D : public UTexture
{
	UCLASS_BODY(UTexture2D, UTexture, Engine)
};
