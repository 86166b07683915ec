/*
 * Recycles staging textures by extent, so uploads of similar size can share one. A caller rounds
 * its size with GetStagingExtent, takes a texture with Acquire and returns it with GiveBack. The
 * pool holds one pixel format at a time, and PooledBytes counts only the textures lying idle in
 * it, not those handed out.
 */
#include "Fonts/VessaAtlasStagingPool.h"

#include "RHI.h"

namespace
{
int32 RoundUpTo64(int32 Value, int32 Limit)
{
	// With a limit of 1024, 65 becomes 128 and 0 becomes 64; with a limit of 100, 65 becomes 100.
	const int32 Rounded = FMath::Max((Value + 63) / 64 * 64, 64);
	return FMath::Min(Rounded, Limit);
}
}

FIntPoint FVessaAtlasStagingPool::GetStagingExtent(int32 Width, int32 Height, int32 SliceSize)
{
	return FIntPoint(RoundUpTo64(Width, SliceSize), RoundUpTo64(Height, SliceSize));
}

int64 FVessaAtlasStagingPool::BytesOf(FIntPoint Extent) const
{
	return int64(Extent.X) * Extent.Y * GPixelFormats[Format].BlockBytes;
}

FTextureRHIRef FVessaAtlasStagingPool::Acquire(FIntPoint Extent, EPixelFormat InFormat)
{
	if (InFormat != Format)
	{
		Pooled.Empty();
		PooledBytes = 0;
		Format = InFormat;
	}
	if (TArray<FTextureRHIRef>* Textures = Pooled.Find(Extent); Textures && Textures->Num() > 0)
	{
		FTextureRHIRef Taken = Textures->Pop();
		PooledBytes -= BytesOf(Extent);
		return Taken;
	}
	FRHITextureCreateDesc Desc = FRHITextureCreateDesc::Create2D(TEXT("VessaUIFontAtlasStaging"), Extent.X, Extent.Y, Format);
	Desc.SetNumMips(1).SetNumSamples(1).SetFlags(TexCreate_ShaderResource).SetInitialState(ERHIAccess::CopySrc);
	return RHICreateTexture(Desc);
}

void FVessaAtlasStagingPool::GiveBack(FTextureRHIRef StagingTexture)
{
	if (!StagingTexture)
	{
		return;
	}
	const FIntPoint Extent = StagingTexture->GetSizeXY();
	const int64 Bytes = BytesOf(Extent);
	// A texture taken before a format change, or one that would pass the byte budget, is dropped
	// here by letting its reference go.
	if (StagingTexture->GetFormat() != Format || PooledBytes + Bytes > MaxPooledBytes)
	{
		return;
	}
	PooledBytes += Bytes;
	Pooled.FindOrAdd(Extent).Add(std::move(StagingTexture));
}

int32 FVessaAtlasStagingPool::GetPooledCount(FIntPoint Extent) const
{
	const TArray<FTextureRHIRef>* Textures = Pooled.Find(Extent);
	return Textures ? Textures->Num() : 0;
}
