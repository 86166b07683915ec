/*
 * Carries the settings of a post-process element over to its proxy on the render thread. Each
 * setter packs its values into a render command that shares ownership of the proxy, so the fields
 * change in the order the commands were queued and the proxy outlives them. Setters meant for one
 * kind of element go through EnqueueFor, which checks the real type when the command runs. Without
 * a proxy the calls do nothing, which is also the state after Release.
 */
#include "VessaPostProcessProxyHandle.h"
#include "Engine/Texture.h"
#include "Engine/TextureRenderTarget2D.h"
#include "RenderingThread.h"
#include "TextureResource.h"
#include "VessaUIEffect.h"

namespace
{
// Takes counted references to the resource's present texture and sampler. A null resource clears
// both outputs, so an earlier texture does not linger.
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
	// The lambda is mutable so that the vertex arrays can be moved on into the proxy instead of
	// copied. The texture resources travel as plain pointers that are read when the command runs,
	// so they must live until then.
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
	// The resource is fetched here because this accessor belongs to the game thread; the command
	// gets just the resource pointer. A null target clears the output target.
	FTextureRenderTargetResource* Resource = Target ? Target->GameThread_GetRenderTargetResource() : nullptr;
	ENQUEUE_RENDER_COMMAND(FVessaPostProcess_UpdateRenderTarget)([Proxy = Proxy, Resource]() {
		Proxy->OutputTarget = Resource ? FTextureRHIRef(Resource->GetRenderTargetTexture()) : FTextureRHIRef();
	});
}

namespace
{
// Runs Body on the render thread when the proxy is of kind T.
template <typename T, typename F>
void EnqueueFor(const TSharedPtr<FVessaPostProcessRenderElementProxy>& Proxy, const TCHAR* Name, F&& Body)
{
	if (!Proxy.IsValid())
	{
		return;
	}
	::UE::RenderCommand::FEnqueuer{Name}([Proxy = Proxy, Body = std::forward<F>(Body)]() mutable {
		// A setter of another kind is dropped silently: SetBlurStrength on a glass proxy changes
		// nothing. The check waits for the render thread along with the write.
		if (T* Kind = dynamic_cast<T*>(Proxy.Get()))
		{
			Body(*Kind);
		}
	});
}
}

void FVessaPostProcessProxyHandle::SetEffect(TSharedPtr<IVessaUIEffect> Effect) const
{
	EnqueueFor<FVessaBackdropEffectProxy>(Proxy, TEXT("FVessaBackdropEffect_Update"), [Effect = std::move(Effect)](FVessaBackdropEffectProxy& P) mutable {
		// The effect is prepared before the proxy can draw with it. A null effect is stored too
		// and switches the element off.
		if (Effect)
		{
			Effect->EnsurePrepared();
		}
		P.Effect = std::move(Effect);
	});
}

void FVessaPostProcessProxyHandle::SetStrengthMap(const FVessaBlurStrengthBlock& Block) const
{
	// The render thread reads the texture's resource, never the game object.
	const FTextureResource* Resource = Block.Texture ? Block.Texture->GetResource() : nullptr;
	EnqueueFor<FVessaBackgroundBlurProxy>(Proxy, TEXT("FVessaBackgroundBlur_UpdateStrengthMap"), [Block, Resource](FVessaBackgroundBlurProxy& P) {
		TakeTexture(Resource, P.StrengthTexture, &P.StrengthSampler);
		P.StrengthMap = Block;
		// The copied block still carries the game object's pointer; clearing it leaves the proxy
		// with the texture and sampler references alone.
		P.StrengthMap.Texture = nullptr;
	});
}

void FVessaPostProcessProxyHandle::SetBlurStrength(float Strength) const
{
	EnqueueFor<FVessaBackgroundBlurProxy>(Proxy, TEXT("FVessaBackgroundBlur_UpdateData"), [Strength](FVessaBackgroundBlurProxy& P) {
		P.BlurStrength = Strength;
	});
}

void FVessaPostProcessProxyHandle::SetBlurStrengthAndLevel(float Strength, int32 MaxDownSampleLevel) const
{
	EnqueueFor<FVessaBackgroundBlurProxy>(Proxy, TEXT("FVessaBackgroundBlur_UpdateData"), [Strength, MaxDownSampleLevel](FVessaBackgroundBlurProxy& P) {
		P.BlurStrength = Strength;
		// Strength and level change in one command, so no drawing sees one without the other.
		// SetBlurStrength leaves the level as it is.
		P.MaxDownSampleLevel = MaxDownSampleLevel;
	});
}

void FVessaPostProcessProxyHandle::SetPixelateStrength(float Strength) const
{
	EnqueueFor<FVessaBackgroundPixelateProxy>(Proxy, TEXT("FVessaBackgroundPixelate_UpdateData"), [Strength](FVessaBackgroundPixelateProxy& P) {
		P.PixelateStrength = Strength;
	});
}

void FVessaPostProcessProxyHandle::UpdateParameters(const FVessaGlassParams& Params) const
{
	EnqueueFor<FVessaGlassProxy>(Proxy, TEXT("FVessaGlass_Update"), [Params](FVessaGlassProxy& P) { P.Glass = Params; });
}

void FVessaPostProcessProxyHandle::SetPixelSortParameters(int32 Passes, FVector2f Band, uint8 SortAxis, uint8 SortKey, uint8 IntervalMode,
	int32 IntervalLength, float Randomness, bool bDescending) const
{
	// All values are captured by copy and written in a single command, so a sort never runs with a
	// mixture of old and new settings.
	EnqueueFor<FVessaPixelSortProxy>(Proxy, TEXT("FVessaPixelSort_UpdateData"),
		[=](FVessaPixelSortProxy& P) {
			P.Passes = Passes;
			P.Band = Band;
			P.SortAxis = SortAxis;
			P.SortKey = SortKey;
			P.IntervalMode = IntervalMode;
			P.IntervalLength = IntervalLength;
			P.Randomness = Randomness;
			P.bDescending = bDescending;
		});
}

void FVessaPostProcessProxyHandle::Release()
{
	if (!Proxy.IsValid())
	{
		return;
	}
	// The handle's reference moves into the command, so it is dropped on the render thread after
	// the updates queued before it. The proxy itself goes when its last owner lets go.
	ENQUEUE_RENDER_COMMAND(FVessaPostProcess_ReleaseRenderProxy)([Proxy = std::move(Proxy)]() mutable { Proxy.Reset(); });
	Proxy.Reset();
}
