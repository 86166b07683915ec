#pragma once
// Turns an anti-aliased 8-bit coverage image into an 8-bit signed distance field: sub-texel edge
// points estimated from coverage and gradient, propagated over the image as nearest-edge vectors.
#include "CoreMinimal.h"

// Bytes of work memory the transform needs for a Width x Height image: a squared distance and a
// nearest edge point (three floats) per pixel.
inline int64 GetCoverageDistanceFieldWorkBytes(int32 Width, int32 Height)
{
	return int64(Width) * int64(Height) * 12;
}

// Writes Width x Height bytes at OutStride. 128 and up is inside; a texel Radius pixels inside the
// outline reads 255, one Radius pixels outside reads 0. The coverage should carry Radius zero texels
// of margin on every side. WorkMemory must hold GetCoverageDistanceFieldWorkBytes; nothing is allocated.
// A Radius of 0 or less gives the limit of the mapping: 255 inside, 0 outside.
VESSAGUI_API void ComputeCoverageDistanceField(uint8* Out, int32 OutStride, float Radius, const uint8* Coverage, int32 Width,
	int32 Height, int32 CoverageStride, float* WorkMemory);
