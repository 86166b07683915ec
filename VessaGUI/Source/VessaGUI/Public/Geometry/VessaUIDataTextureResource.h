#pragma once
// The render side of a data texture: the CPU copy of its texels, patched row by row by render
// commands and uploaded one region per run of changed rows.
#include "CoreMinimal.h"
#include "Geometry/VessaUIDataTexture.h"
#include "TextureResource.h"

#include <atomic>

class VESSAGUI_API FVessaUIDataTextureResource : public FTextureResource
{
public:
	FVessaUIDataTextureResource(FName InTextureName, int32 InWidth, int32 InHeight, EPixelFormat InPixelFormat, int32 InBytesPerTexel);

	void ReleaseRHI() override;
	FString GetFriendlyName() const override { return TextureFName.ToString(); }
	uint32 GetSizeX() const override { return uint32(Width); }
	uint32 GetSizeY() const override { return uint32(Height); }

	// Render thread.
	void ApplyRowUpdates(const FVessaUIDataRowBatch& Batch);
	void Resize(int32 NewHeight);
	const TArray<uint8>& GetCpuTexels() const { return CpuTexels; }
	// Texture-region uploads made so far, for the upload statistics.
	uint64 GetRegionUploadCount() const { return RegionUploads.load(std::memory_order_relaxed); }

protected:
	void CreateTexture() override;

private:
	FName TextureFName;
	int32 Width = 0;
	int32 Height = 0;
	EPixelFormat PixelFormat = PF_Unknown;
	int32 BytesPerTexel = 0;
	TArray<uint8> CpuTexels;
	std::atomic<uint64> RegionUploads{0};
};
