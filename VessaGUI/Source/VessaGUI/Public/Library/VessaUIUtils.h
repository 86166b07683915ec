#pragma once
// Small services several UI areas share.
#include "CoreMinimal.h"

class UObject;
class UTexture;
class UTexture2D;

struct VESSAGUI_API FVessaUIUtils
{
	// The plug-in's white texture, which untextured UI geometry samples. Kept alive once loaded;
	// none, with an error logged, when the content is missing or is no 2-D texture.
	static UTexture2D* GetDefaultWhiteTexture();

	// (hue in degrees, saturation, value) to an 8-bit colour, with no sRGB step: effects pick
	// hues, and the bytes are what they mean.
	static FColor HsvToColor(const FVector& Hsv);
	// An 8-bit colour, read as linear with no sRGB step, to (hue 0..360, saturation, value).
	static FVector ColorToHsv(FColor Color);

	// A new N x N 8-bit BGRA texture in the outer, one mip on the CPU, every pixel the fill value
	// (its B, G, R, A bytes in memory order as the value's low to high bytes). Null for N < 1.
	static UTexture2D* CreateSolidTexture(int32 Size, uint32 FillValue, UObject* Outer, FName Name);
};

// Channel by channel a * b / 255 in single precision, truncated: white times a colour is the
// colour, 128 times 128 is 64.
VESSAGUI_API FColor MultiplyColor(FColor A, FColor B);

// Reads the 8-bit BGRA pixel of the texture's first mip at a UV (column floor(u * width), row
// floor(v * height), each clamped to the texture). False, leaving OutPixel untouched, when the
// texture's CPU data cannot be read; a texture of another pixel format is reported once.
VESSAGUI_API bool ReadTexturePixel(const UTexture* Texture, const FVector2D& UV, FColor& OutPixel);

// Truncates toward zero as a cast does where the cast is defined; NaN gives 0 and values beyond
// the int32 range give its nearest end, where a plain cast would be undefined.
VESSAGUI_API int32 TruncateToInt32Saturating(double Value);
