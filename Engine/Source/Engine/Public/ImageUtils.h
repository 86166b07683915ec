#pragma once
// PNG images through libpng: 8-bit B, G, R, A pixels in and out.
#include "CoreMinimal.h"

class FImageUtils
{
public:
	// Compresses Width x Height pixels (row by row, top first) into PNG bytes; false on a size
	// that does not match the pixels.
	ENGINE_API static bool PNGCompressImageArray(int32 ImageWidth, int32 ImageHeight, const TArray<FColor>& SrcData, TArray<uint8>& DstData);
	// Decodes any PNG (palette, grey, 16-bit, with or without alpha) to 8-bit pixels; false on
	// bytes that are not a valid PNG.
	ENGINE_API static bool PNGDecompressImage(const TArray<uint8>& PNGData, int32& OutWidth, int32& OutHeight, TArray<FColor>& OutPixels);
};
