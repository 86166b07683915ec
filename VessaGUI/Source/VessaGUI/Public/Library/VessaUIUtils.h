#pragma once
// Small services several UI areas share.
#include "CoreMinimal.h"

class UTexture;
class UTexture2D;

struct VESSAGUI_API FVessaUIUtils
{
	// The plug-in's white texture, which untextured UI geometry samples. Kept alive once loaded;
	// none, with an error logged, when the content is missing or is no 2-D texture.
	static UTexture2D* GetDefaultWhiteTexture();
};

// Reads the 8-bit BGRA pixel of the texture's first mip at a UV (column floor(u * width), row
// floor(v * height), each clamped to the texture). False, leaving OutPixel untouched, when the
// texture's CPU data cannot be read; a texture of another pixel format is reported once.
VESSAGUI_API bool ReadTexturePixel(const UTexture* Texture, const FVector2D& UV, FColor& OutPixel);
