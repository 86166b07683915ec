#pragma once
// Render resources: objects whose RHI side is made by InitRHI and dropped by ReleaseRHI, and
// global ones that exist for the life of the program.
#include "CoreTypes.h"
#include "RHI.h"
#include "RHICommandList.h"
#include "RHIStaticStates.h"

class FRenderResource
{
public:
	FRenderResource() = default;
	FRenderResource(const FRenderResource&) = delete;
	FRenderResource& operator=(const FRenderResource&) = delete;
	virtual ~FRenderResource() = default;

	virtual void InitRHI(FRHICommandListBase&) {}
	virtual void ReleaseRHI() {}
	virtual FString GetFriendlyName() const { return TEXT("undefined"); }

	// On the render thread (or wherever the caller stands: the RHI takes resources from any thread).
	RENDERCORE_API void InitResource(FRHICommandListBase& RHICmdList);
	void InitResource() { InitResource(FRHICommandListImmediate::Get()); }
	RENDERCORE_API void ReleaseResource();
	RENDERCORE_API void UpdateRHI(FRHICommandListBase& RHICmdList);
	bool IsInitialized() const { return bInitialized; }

private:
	bool bInitialized = false;
};

// Queued to the render thread.
RENDERCORE_API void BeginInitResource(FRenderResource* Resource);
RENDERCORE_API void BeginReleaseResource(FRenderResource* Resource);
RENDERCORE_API void BeginUpdateResourceRHI(FRenderResource* Resource);

// A static resource made as the program starts (the RHI needs no device here) and released at
// its end.
template <typename ResourceType>
class TGlobalResource : public ResourceType
{
public:
	template <typename... Args>
	explicit TGlobalResource(Args&&... InArgs) : ResourceType(std::forward<Args>(InArgs)...)
	{
		this->InitResource();
	}
	~TGlobalResource() override { this->ReleaseResource(); }
};

class FVertexBuffer : public FRenderResource
{
public:
	FBufferRHIRef VertexBufferRHI;
	void ReleaseRHI() override { VertexBufferRHI.SafeRelease(); }
	FString GetFriendlyName() const override { return TEXT("FVertexBuffer"); }
};

class FIndexBuffer : public FRenderResource
{
public:
	FBufferRHIRef IndexBufferRHI;
	void ReleaseRHI() override { IndexBufferRHI.SafeRelease(); }
	FString GetFriendlyName() const override { return TEXT("FIndexBuffer"); }
};

class FVertexDeclarationResource : public FRenderResource
{
public:
	FVertexDeclarationRHIRef VertexDeclarationRHI;
	void ReleaseRHI() override { VertexDeclarationRHI.SafeRelease(); }
};

// A texture with the sampler it is read with.
class FTexture : public FRenderResource
{
public:
	FTextureRHIRef TextureRHI;
	FSamplerStateRHIRef SamplerStateRHI;
	FSamplerStateRHIRef DeferredPassSamplerStateRHI;
	bool bSRGB = false;

	virtual uint32 GetSizeX() const { return TextureRHI ? uint32(TextureRHI->GetSizeXY().X) : 0; }
	virtual uint32 GetSizeY() const { return TextureRHI ? uint32(TextureRHI->GetSizeXY().Y) : 0; }
	FRHITexture* GetTexture2DRHI() const { return TextureRHI; }
	void ReleaseRHI() override
	{
		TextureRHI.SafeRelease();
		SamplerStateRHI.SafeRelease();
		DeferredPassSamplerStateRHI.SafeRelease();
	}
	FString GetFriendlyName() const override { return TEXT("FTexture"); }
};

// One-texel textures that stand in for missing ones.
RENDERCORE_API extern FTexture* GWhiteTexture;
RENDERCORE_API extern FTexture* GBlackTexture;
RENDERCORE_API extern FTexture* GBlackArrayTexture;
RENDERCORE_API extern FTexture* GTransparentBlackTexture;

// The shared samplers: point, bilinear and trilinear, clamped or wrapped.
RENDERCORE_API FRHISamplerState* GetDefaultSampler(ESamplerFilter Filter = SF_Bilinear, ESamplerAddressMode Address = AM_Clamp);
