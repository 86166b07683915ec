#include "VessaPostProcessProxyHandle.h"
#include "Engine/TextureRenderTarget2D.h"
#include "RenderingThread.h"
#include "TextureResource.h"

namespace
{
void TakeTexture(const FTextureResource* Resource, FTextureRHIRef& OutTexture, FSamplerStateRHIRef* OutSampler)
{
	OutTexture = Resource ? Resource->TextureRHI : FTextureRHIRef();
	if (OutSampler)
	{
		*OutSampler = Resource ? Resource->SamplerStateRHI : FSamplerStateRHIRef();
	}
}
}

void FVessaPostProcessProxyHandle::UpdateElementData(FVessaPostProcessElementData&& Data) const
{
	if (!Proxy.IsValid())
	{
		return;
	}
	ENQUEUE_RENDER_COMMAND(FVessaPostProcess_UpdateData)([Proxy = Proxy, Data = std::move(Data)]() mutable {
		FVessaPostProcessRenderElementProxy& P = *Proxy;
		P.RegionVertices = std::move(Data.RegionVertices);
		P.MeshVertices = std::move(Data.MeshVertices);
		P.PixelSize = Data.PixelSize;
		P.LocalToCanvas = Data.LocalToCanvas;
		P.bFullTarget = Data.bFullTarget ? 1 : 0;
		P.Bounds = Data.Bounds;
		P.TintColor = Data.TintColor;
		P.TintMode = Data.TintMode;
		TakeTexture(Data.ClipDataTexture, P.ClipDataTexture, nullptr);
		TakeTexture(Data.ClipMaskTexture0, P.ClipMaskTexture0, &P.ClipMaskSampler0);
		TakeTexture(Data.ClipMaskTexture1, P.ClipMaskTexture1, &P.ClipMaskSampler1);
	});
}

void FVessaPostProcessProxyHandle::SetMaskTexture(FTextureResource* Resource) const
{
	if (!Proxy.IsValid())
	{
		return;
	}
	ENQUEUE_RENDER_COMMAND(FVessaPostProcess_UpdateMaskTexture)([Proxy = Proxy, Resource]() {
		TakeTexture(Resource, Proxy->MaskTexture, &Proxy->MaskSampler);
	});
}

void FVessaPostProcessProxyHandle::SetOutputTarget(UTextureRenderTarget2D* Target) const
{
	if (!Proxy.IsValid())
	{
		return;
	}
	FTextureRenderTargetResource* Resource = Target ? Target->GameThread_GetRenderTargetResource() : nullptr;
	ENQUEUE_RENDER_COMMAND(FVessaPostProcess_UpdateRenderTarget)([Proxy = Proxy, Resource]() {
		Proxy->OutputTarget = Resource ? FTextureRHIRef(Resource->GetRenderTargetTexture()) : FTextureRHIRef();
	});
}

void FVessaPostProcessProxyHandle::Release()
{
	if (!Proxy.IsValid())
	{
		return;
	}
	ENQUEUE_RENDER_COMMAND(FVessaPostProcess_ReleaseRenderProxy)([Proxy = std::move(Proxy)]() mutable { Proxy.Reset(); });
	Proxy.Reset();
}
