/*
 * Drives the life cycle of render resources and builds the small fallback textures on top of it.
 * Init, release and update act at once on the calling thread, while the Begin functions queue the
 * same calls as render commands. The one-texel textures are global resources reached through plain
 * pointers, and the system textures wrap them for use in a render graph.
 */
#include "RenderResource.h"
#include "RenderingThread.h"
#include "SystemTextures.h"

void FRenderResource::InitResource(FRHICommandListBase& RHICmdList)
{
	if (bInitialized) return;
	// The flag makes init and release safe to repeat: a second call does nothing. It is set before
	// InitRHI, so a nested call returns too.
	bInitialized = true;
	InitRHI(RHICmdList);
}

void FRenderResource::ReleaseResource()
{
	if (!bInitialized) return;
	bInitialized = false;
	ReleaseRHI();
}

void FRenderResource::UpdateRHI(FRHICommandListBase& RHICmdList)
{
	// Unlike InitResource this always rebuilds: a live resource is released first, and one never
	// initialised is simply initialised.
	if (bInitialized) ReleaseRHI();
	bInitialized = true;
	InitRHI(RHICmdList);
}

void BeginInitResource(FRenderResource* Resource)
{
	// The raw pointer is captured, so the resource must outlive the command. The same holds for
	// release and update: flush or wait on a fence before deleting it.
	ENQUEUE_RENDER_COMMAND(InitCommand)([Resource](FRHICommandListImmediate& RHICmdList) { Resource->InitResource(RHICmdList); });
}

void BeginReleaseResource(FRenderResource* Resource)
{
	ENQUEUE_RENDER_COMMAND(ReleaseCommand)([Resource] { Resource->ReleaseResource(); });
}

void BeginUpdateResourceRHI(FRenderResource* Resource)
{
	ENQUEUE_RENDER_COMMAND(UpdateCommand)([Resource](FRHICommandListImmediate& RHICmdList) { Resource->UpdateRHI(RHICmdList); });
}

FRHISamplerState* GetDefaultSampler(ESamplerFilter Filter, ESamplerAddressMode Address)
{
	// Only wrap is singled out; any other address mode gets the sampler template's default.
	// Likewise anisotropic filtering shares the trilinear sampler, and unlisted filters fall back
	// to bilinear.
	const bool bWrap = Address == AM_Wrap;
	switch (Filter)
	{
	case SF_Point: return bWrap ? TStaticSamplerState<SF_Point, AM_Wrap, AM_Wrap, AM_Wrap>::GetRHI() : TStaticSamplerState<SF_Point>::GetRHI();
	case SF_Trilinear:
	case SF_AnisotropicLinear:
		return bWrap ? TStaticSamplerState<SF_Trilinear, AM_Wrap, AM_Wrap, AM_Wrap>::GetRHI() : TStaticSamplerState<SF_Trilinear>::GetRHI();
	default:
		return bWrap ? TStaticSamplerState<SF_Bilinear, AM_Wrap, AM_Wrap, AM_Wrap>::GetRHI() : TStaticSamplerState<SF_Bilinear>::GetRHI();
	}
}

namespace
{
class FColoredTexture : public FTexture
{
public:
	FColoredTexture(const TCHAR* InName, FLinearColor InColor, bool bInArray) : Name(InName), Color(InColor), bArray(bInArray) {}
	void InitRHI(FRHICommandListBase&) override
	{
		// An array texture, even with one slice, is a different kind of resource from a plain 2D
		// one, hence the separate choice. With a single texel, every coordinate samples the same
		// colour.
		FRHITextureCreateDesc Desc = bArray ? FRHITextureCreateDesc::Create2DArray(Name, 1, 1, 1, PF_B8G8R8A8)
											: FRHITextureCreateDesc::Create2D(Name, 1, 1, PF_B8G8R8A8);
		Desc.SetFlags(TexCreate_ShaderResource);
		TextureRHI = RHICreateTexture(Desc);
		TextureRHI->Fill(Color);
		SamplerStateRHI = TStaticSamplerState<SF_Point, AM_Wrap, AM_Wrap, AM_Wrap>::GetRHI();
	}
	FString GetFriendlyName() const override { return Name; }

private:
	// Kept as a pointer, so the name must outlive the object; string literals do.
	const TCHAR* Name;
	FLinearColor Color;
	bool bArray;
};

TGlobalResource<FColoredTexture> GWhiteTextureResource(TEXT("WhiteDummy"), FLinearColor(1, 1, 1, 1), false);
TGlobalResource<FColoredTexture> GBlackTextureResource(TEXT("BlackDummy"), FLinearColor(0, 0, 0, 1), false);
TGlobalResource<FColoredTexture> GBlackArrayTextureResource(TEXT("BlackArrayDummy"), FLinearColor(0, 0, 0, 1), true);
TGlobalResource<FColoredTexture> GTransparentBlackTextureResource(TEXT("TransparentBlackDummy"), FLinearColor(0, 0, 0, 0), false);
}

FTexture* GWhiteTexture = &GWhiteTextureResource;
FTexture* GBlackTexture = &GBlackTextureResource;
FTexture* GBlackArrayTexture = &GBlackArrayTextureResource;
FTexture* GTransparentBlackTexture = &GTransparentBlackTextureResource;

FSystemTextures GSystemTextures;

FRDGTextureRef FSystemTextures::GetBlackDummy(FRDGBuilder& GraphBuilder) const
{
	// Each call makes a new wrapper, but registration matches on the RHI texture, so repeated
	// calls on one graph return the same graph texture. A null TextureRHI gives a null result.
	return GraphBuilder.RegisterExternalTexture(CreateRenderTarget(GBlackTexture->TextureRHI, TEXT("BlackDummy")), TEXT("BlackDummy"));
}

FRDGTextureRef FSystemTextures::GetWhiteDummy(FRDGBuilder& GraphBuilder) const
{
	return GraphBuilder.RegisterExternalTexture(CreateRenderTarget(GWhiteTexture->TextureRHI, TEXT("WhiteDummy")), TEXT("WhiteDummy"));
}

FRDGTextureRef FSystemTextures::GetDepthDummy(FRDGBuilder& GraphBuilder) const
{
	// Made on the first call and shared by all graphs; initialisation of a local static is
	// thread-safe.
	static FTextureRHIRef Depth = [] {
		FTextureRHIRef T = RHICreateTexture(FRHITextureCreateDesc::Create2D(TEXT("DepthDummy"), 1, 1, PF_DepthStencil)
												.SetFlags(TexCreate_DepthStencilTargetable | TexCreate_ShaderResource)
												.SetClearValue(FClearValueBinding::DepthFar));
		return T;
	}();
	return GraphBuilder.RegisterExternalTexture(CreateRenderTarget(Depth, TEXT("DepthDummy")), TEXT("DepthDummy"));
}
