#pragma once
// Draws one visual's geometry with the built-in UI shader on the CPU renderer, as the canvas's
// screen pass would draw that one item, and reads the target back: picture tests compare pixels
// of what the shader made of the geometry and its rows, without a canvas batch in between.
#include "Math/Color.h"
#include "Math/IntPoint.h"
#include "Templates/Function.h"
#include "VessaDrawTextureSet.h"

struct FVessaUIGeometry;


namespace VessaPictureTests
{
// The geometry's local units are pixels, local (0, 0) is the target's centre and local y points
// up. BindTextures fills the draw's texture set (called on the render thread). Pixels come row
// by row from the top; empty when the geometry has no triangles.
TArray<FLinearColor> DrawGeometryPicture(const FVessaUIGeometry& Geometry, FIntPoint Size, const FLinearColor& Background,
	TFunctionRef<void(FVessaDrawTextureSet&)> BindTextures);

// The pixel at local (x, y) (y up) of a picture drawn by DrawGeometryPicture, clamped to it.
inline FLinearColor PictureAt(const TArray<FLinearColor>& Pixels, FIntPoint Size, float X, float Y)
{
	const int32 Px = FMath::Clamp(int32(Size.X * 0.5f + X), 0, Size.X - 1);
	const int32 Py = FMath::Clamp(int32(Size.Y * 0.5f - Y), 0, Size.Y - 1);
	return Pixels[Py * Size.X + Px];
}
}
