#pragma once
// The render-thread side of textures.
#include "CoreMinimal.h"
#include "RenderResource.h"
#include "UnrealClient.h"

class UTexture;

class FTextureResource : public FTexture
{
public:
	// The owner's stable reference; InitRHI points it at the new texture.
	FTextureReferenceRHIRef TextureReferenceRHI;
	FString TextureName;

	ENGINE_API void InitRHI(FRHICommandListBase& RHICmdList) override;
	FString GetFriendlyName() const override { return TextureName; }

protected:
	// Makes TextureRHI (and the sampler); called by InitRHI.
	virtual void CreateTexture() = 0;
};

// A resource whose texture is given at creation (tests and code that make their own).
class FTextureResourceFromRHI : public FTextureResource
{
public:
	FTextureResourceFromRHI(FTextureRHIRef InTexture, FSamplerStateRHIRef InSampler) : Texture(std::move(InTexture)), Sampler(std::move(InSampler)) {}

protected:
	void CreateTexture() override
	{
		TextureRHI = Texture;
		SamplerStateRHI = Sampler;
	}

private:
	FTextureRHIRef Texture;
	FSamplerStateRHIRef Sampler;
};

class FTextureRenderTargetResource : public FTextureResource, public FRenderTarget
{
public:
	FRHITexture* GetRenderTargetTexture() const override { return TextureRHI; }
	FIntPoint GetSizeXY() const override { return FIntPoint(int32(GetSizeX()), int32(GetSizeY())); }
	FTextureRenderTargetResource* GetTextureRenderTarget2DResource() { return this; }
};
