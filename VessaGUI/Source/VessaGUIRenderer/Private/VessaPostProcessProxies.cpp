// The render-to-target paths of the background blur and the background pixelate: both read the
// layer's screen, work on a copy of the element's region (or on the screen itself) and hand the
// result to the shared output step.
#include "VessaPostProcessProxies.h"

#include "GlobalShader.h"
#include "RHIStaticStates.h"
#include "VessaUIBlurPasses.h"
#include "VessaUICopyTargetPass.h"
#include "VessaUIPostProcessPasses.h"

namespace
{
// An element size in whole pixels; sizes outside the 32-bit range come out as 1.
FIntPoint ElementPixels(FVector2f PixelSize)
{
	return FIntPoint(FMath::Max(1, FMath::TruncToInt32(PixelSize.X)), FMath::Max(1, FMath::TruncToInt32(PixelSize.Y)));
}
}

// Blurs a copy of the element's region, or the screen itself when the element covers the whole
// target and has no output target of its own.
void FVessaBackgroundBlurProxy::RenderToTarget(FRDGBuilder& GraphBuilder, FRDGTextureRef SceneDepthTexture, FVessaUIRendererViewExtension* Renderer,
	TRefCountPtr<IPooledRenderTarget> LayerTarget, FGlobalShaderMap* ShaderMap, const FMatrix44f& ViewProjection, bool bHasSceneDepth,
	bool bSecondFlag, float SceneDepthBlend, int32 SceneDepthFade, const FIntRect& ViewportRect, const FVector4f& SceneDepthScaleOffset,
	const FVector4f& UVScaleOffset)
{
	// Written as a negated comparison so that a NaN strength also counts as no blur. With an
	// output target the work goes on even at zero strength, because that target still has to
	// receive its image.
	if (!(BlurStrength > 0.f) && !OutputTarget) return;
	const FVessaPostProcessScreen Screen = GetPostProcessScreen(GraphBuilder, Renderer, ShaderMap, LayerTarget);
	if (!Screen.Resolved || !ShaderMap) return;
	const FMatrix44f LocalToClip = LocalToCanvas * ViewProjection;
	const bool bFull = bFullTarget != 0;

	FRDGTextureRef Working = Screen.Resolved;
	// An output target forces a copy even at full size; without it the blur would also change the
	// screen.
	if (!bFull || OutputTarget)
	{
		FRDGTextureRef Target = CreateEffectTarget(GraphBuilder, ElementPixels(PixelSize), Screen.Resolved->Desc.Format, TEXT("VessaUIBlurEffectRenderTarget"));
		if (!Target) return;
		if (bFull)
			AddCopyTargetPass(GraphBuilder, ShaderMap, Screen.Resolved, Target, nullptr, false, false, 1.f, FRDGEventName(TEXT("VessaUICopyRenderTarget")));
		else
			CopyRenderTargetOnMeshRegion(Renderer, GraphBuilder, Target, Screen.Resolved, ShaderMap, RegionVertices, LocalToClip, bSecondFlag,
				FIntRect(0, 0, Target->Desc.Extent.X, Target->Desc.Extent.Y), UVScaleOffset);
		Working = Target;
	}
	// The blur ends up in Working, the same texture the output step reads next.
	AddBackgroundBlurPasses(GraphBuilder, ShaderMap, Working, BlurStrength, MaxDownSampleLevel);
	WritePostProcessOutput(*this, GraphBuilder, Renderer, ShaderMap, SceneDepthTexture, Screen, Working, bFull, LocalToClip, bHasSceneDepth,
		SceneDepthBlend, SceneDepthFade, SceneDepthScaleOffset, ViewportRect, nullptr);
}

// Draws the region into a target smaller than the element; the blocks appear when the output step
// enlarges it.
void FVessaBackgroundPixelateProxy::RenderToTarget(FRDGBuilder& GraphBuilder, FRDGTextureRef SceneDepthTexture,
	FVessaUIRendererViewExtension* Renderer, TRefCountPtr<IPooledRenderTarget> LayerTarget, FGlobalShaderMap* ShaderMap,
	const FMatrix44f& ViewProjection, bool bHasSceneDepth, bool bSecondFlag, float SceneDepthBlend, int32 SceneDepthFade,
	const FIntRect& ViewportRect, const FVector4f& SceneDepthScaleOffset, const FVector4f& UVScaleOffset)
{
	// Unlike the blur, this stops at zero strength even when there is an output target.
	if (!(PixelateStrength > 0.f)) return;
	const FVessaPostProcessScreen Screen = GetPostProcessScreen(GraphBuilder, Renderer, ShaderMap, LayerTarget);
	if (!Screen.Resolved || !ShaderMap) return;
	// The shrink grows with the square of the strength: 10 gives H = 1 and a scale of 0.5, so 200
	// pixels become 100. The cap is reached at strength 100, a scale of 1/101.
	const float H = FMath::Clamp(0.01f * PixelateStrength * PixelateStrength, 0.f, 100.f);
	const float Scale = 1.f / (1.f + H);
	auto Shrunk = [Scale](float Extent) {
		// Never larger than the element and never below one pixel, so the target has a valid size.
		return FMath::Max(1, FMath::Min(FMath::TruncToInt32(Scale * Extent), FMath::TruncToInt32(Extent)));
	};
	const FIntPoint Size(Shrunk(PixelSize.X), Shrunk(PixelSize.Y));
	FRDGTextureRef Target = CreateEffectTarget(GraphBuilder, Size, Screen.Resolved->Desc.Format, TEXT("VessaUIPixelateEffectRenderTarget"));
	if (!Target) return;
	const FMatrix44f LocalToClip = LocalToCanvas * ViewProjection;
	// Compares the shrunk size with the screen, so a screen-sized element that did get smaller
	// takes the mesh region path.
	const bool bCoversScreen = Size == Screen.Size;
	if (bCoversScreen)
		AddCopyTargetPass(GraphBuilder, ShaderMap, Screen.Resolved, Target, nullptr, false, false, 1.f, FRDGEventName(TEXT("VessaUICopyRenderTarget")));
	else
		CopyRenderTargetOnMeshRegion(Renderer, GraphBuilder, Target, Screen.Resolved, ShaderMap, RegionVertices, LocalToClip, bSecondFlag,
			FIntRect(0, 0, Size.X, Size.Y), UVScaleOffset);
	// Point sampling stretches the shrunk image back in visible blocks.
	WritePostProcessOutput(*this, GraphBuilder, Renderer, ShaderMap, SceneDepthTexture, Screen, Target, bCoversScreen, LocalToClip, bHasSceneDepth,
		SceneDepthBlend, SceneDepthFade, SceneDepthScaleOffset, ViewportRect, TStaticSamplerState<SF_Point, AM_Clamp, AM_Clamp, AM_Clamp>::GetRHI());
}
