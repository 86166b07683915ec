#pragma once
// What the render walk hands a post-process element when it meets one.
#include "CoreMinimal.h"
#include "RenderGraphResources.h"
#include "RenderTargetPool.h"

class FRDGBuilder;
class FGlobalShaderMap;
class FVessaUIRendererViewExtension;
struct FVessaUIWalkContext;

struct FVessaUIRenderElementContext
{
	FRDGBuilder* GraphBuilder = nullptr;
	FVessaUIRendererViewExtension* Renderer = nullptr;
	FGlobalShaderMap* ShaderMap = nullptr;
	FRDGTextureRef SceneDepthTexture = nullptr;
	// The pooled target of the layer the element draws over.
	TRefCountPtr<IPooledRenderTarget> LayerTarget;
	FMatrix44f ViewProjection = FMatrix44f::Identity;
	uint8 bHasSceneDepth = 0;
	uint8 bSecondFlag = 0;
	float SceneDepthBlend = 0.f;
	int32 SceneDepthFade = 0;
	// The view rectangle relative to the current layer's origin.
	FIntRect ViewportRect;
	FVector4f SceneDepthScaleOffset = FVector4f(1, 1, 0, 0);
	FVector4f UVScaleOffset = FVector4f(1, 1, 0, 0);
	FVessaUIWalkContext* Walk = nullptr;
	uint8 bLinear = 0;
	float SceneTime = 0.f;
};
