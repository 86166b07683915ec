#pragma once
// The render-thread steps every post-process element shares: the screen it reads, the copy of its
// region into a work texture, and the step that puts its result back (through its own mesh, into
// its output target, or over the whole target).
#include "CoreMinimal.h"
#include "RenderGraphBuilder.h"
#include "RenderTargetPool.h"
#include "VessaPostProcessRenderElementProxy.h"

class FGlobalShaderMap;
class FVessaUIRendererViewExtension;

struct FVessaPostProcessScreen
{
	// The layer target as a graph texture, and its single-sample form (Screen when not multisampled).
	FRDGTextureRef Screen = nullptr;
	FRDGTextureRef Resolved = nullptr;
	uint8 SampleCount = 1;
	FIntPoint Size = FIntPoint(0, 0);
};

// The layer target as the graph knows it (registered when it does not yet), resolved when
// multisampled. Screen is null without a layer target.
VESSAGUIRENDERER_API FVessaPostProcessScreen GetPostProcessScreen(FRDGBuilder& GraphBuilder, FVessaUIRendererViewExtension* Renderer,
	FGlobalShaderMap* ShaderMap, const TRefCountPtr<IPooledRenderTarget>& LayerTarget);

// Clears Destination and draws the element's region of Source into it: each region vertex puts its
// local point (projected by LocalToClip and mapped by TextureScaleOffset into Source) at its clip
// position in Destination. Rect is min x, min y, width, height of the viewport.
VESSAGUIRENDERER_API void CopyRenderTargetOnMeshRegion(FVessaUIRendererViewExtension* Renderer, FRDGBuilder& GraphBuilder,
	FRDGTextureRef Destination, FRDGTextureRef Source, FGlobalShaderMap* ShaderMap, const TArray<FVessaUIMeshRegionVertex>& RegionVertices,
	const FMatrix44f& LocalToClip, bool bRenderTarget, const FIntRect& Rect, const FVector4f& TextureScaleOffset, int32 PixelShaderSwitch = 0);

// Puts an element's result where it belongs: into the proxy's output target (colour-corrected, the
// screen untouched), else through the element's mesh onto the screen, else (full target) over the
// whole screen unless the result is the screen itself. Without a sampler the result is read
// bilinear and clamped.
VESSAGUIRENDERER_API void WritePostProcessOutput(const FVessaPostProcessRenderElementProxy& Proxy, FRDGBuilder& GraphBuilder,
	FVessaUIRendererViewExtension* Renderer, FGlobalShaderMap* ShaderMap, FRDGTextureRef SceneDepthTexture, const FVessaPostProcessScreen& Screen,
	FRDGTextureRef Result, bool bFullTarget, const FMatrix44f& LocalToClip, bool bHasSceneDepth, float SceneDepthBlend, int32 SceneDepthFade,
	const FVector4f& SceneDepthScaleOffset, const FIntRect& ViewportRect, FRHISamplerState* Sampler);

// An effect target: at least 1 × 1, render-targetable and shader-readable, cleared to black.
VESSAGUIRENDERER_API FRDGTextureRef CreateEffectTarget(FRDGBuilder& GraphBuilder, FIntPoint Size, EPixelFormat Format, const TCHAR* Name);
