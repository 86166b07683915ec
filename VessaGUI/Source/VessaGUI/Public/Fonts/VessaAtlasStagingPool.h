#pragma once
// Staging textures the glyph atlas uploads small changed regions through: written by the CPU,
// then copied into a slice of the atlas on the GPU. Reused by extent; the render thread alone
// touches a pool, the game thread only creates it and hands it along with each upload.
#include "CoreMinimal.h"
#include "Math/IntPoint.h"
#include "RHIResources.h"

struct FVessaAtlasUploadRegion
{
	int32 Slice = 0;
	int32 MinX = 0;
	int32 MinY = 0;
	int32 MaxX = 0;
	int32 MaxY = 0;
	// Where the region's packed rows start in the upload buffer.
	int64 Offset = 0;
	// Written by locking the slice itself rather than through a staging texture.
	bool bWholeSlice = false;
};

class VESSAGUI_API FVessaAtlasStagingPool
{
public:
	// Most bytes of staging textures kept for reuse.
	static constexpr int64 MaxPooledBytes = 4194304;

	// Per axis the region's size rounded up to a multiple of 64 (at least 64), at most the slice
	// edge, so that few distinct extents exist.
	static FIntPoint GetStagingExtent(int32 Width, int32 Height, int32 SliceSize);

	// A pooled texture of exactly that extent, else a new one. A format other than the pool's
	// empties the pool first.
	FTextureRHIRef Acquire(FIntPoint Extent, EPixelFormat Format);
	// Keeps the texture for reuse unless that would hold more than MaxPooledBytes.
	void GiveBack(FTextureRHIRef StagingTexture);

	EPixelFormat GetFormat() const { return Format; }
	int64 GetPooledBytes() const { return PooledBytes; }
	int32 GetPooledCount(FIntPoint Extent) const;

private:
	int64 BytesOf(FIntPoint Extent) const;

	TMap<FIntPoint, TArray<FTextureRHIRef>> Pooled;
	EPixelFormat Format = PF_Unknown;
	int64 PooledBytes = 0;
};
