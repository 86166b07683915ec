/*
 * Counts a ray as hitting a batch mesh visual only where the chosen colour channel of the pixel
 * under it exceeds a threshold.
 */
#include "Extensions/VessaVisualCustomRaycast_VisiblePixel.h"

#include "Visuals/VessaVisualBatchMesh.h"

bool UVessaVisualCustomRaycast_VisiblePixel::Raycast(UVessaVisual* Visual, const FVector& LocalStart, const FVector& LocalEnd, FVector& OutLocalHitPoint,
	FVector& OutLocalHitNormal)
{
	UVessaVisualBatchMesh* Mesh = Cast<UVessaVisualBatchMesh>(Visual);
	if (!Mesh)
	{
		return false;
	}
	FVector2D UV;
	FColor Pixel;
	if (!GetRaycastPixelFromUIBatchMeshVisual(Mesh, LocalStart, LocalEnd, UV, Pixel, OutLocalHitPoint, OutLocalHitNormal))
	{
		return false;
	}
	uint8 Value = Pixel.R;
	switch (PixelChannel)
	{
	case 1: Value = Pixel.G; break;
	case 2: Value = Pixel.B; break;
	case 3: Value = Pixel.A; break;
	default: break;
	}
	// Strictly greater: at a threshold of 0.5 a value of 128 hits and 127 misses.
	return float(Value) * (1.0f / 255.0f) > VisibilityThreshold;
}
