#pragma once
// The render-thread side of a post-process visual. The game thread changes it only through
// render commands; the render walk meets it as a render element and asks it to draw.
#include "CoreMinimal.h"
#include "Math/Box.h"
#include "RHIResources.h"
#include "RenderGraphResources.h"
#include "RenderTargetPool.h"
#include "UObject/Object.h"

class FRDGBuilder;
class FGlobalShaderMap;
class FVessaUIRendererViewExtension;
struct FVessaUIRenderElementContext;

// How an effect's tint meets what it drew.
UENUM(EVessaPostProcessTintMode, int32, VessaGUIRenderer, Multiply = 0, Blend = 1, Additive = 2)

// One vertex of an element's region: two three-float attributes.
struct FVessaUIMeshRegionVertex
{
	FVector3f Position = FVector3f(0, 0, 0);
	FVector3f Extra = FVector3f(0, 0, 0);
};
static_assert(sizeof(FVessaUIMeshRegionVertex) == 24);

// One vertex of an element's mesh: position and two texture coordinates.
struct FVessaUIQuadVertex
{
	FVector3f Position = FVector3f(0, 0, 0);
	FVector2f UV0 = FVector2f(0, 0);
	FVector2f UV1 = FVector2f(0, 0);
};
static_assert(sizeof(FVessaUIQuadVertex) == 28);

class VESSAGUIRENDERER_API FVessaPostProcessRenderElementProxy
{
public:
	virtual ~FVessaPostProcessRenderElementProxy() = default;
	virtual bool IsActive() const = 0;
	// The walk calls this for every render element; by default it hands the context on to
	// RenderToTarget.
	virtual void RenderWithBackdrop(const FVessaUIRenderElementContext& Context);
	// The default only lets go of the layer target that came with the call.
	virtual void RenderToTarget(FRDGBuilder& GraphBuilder, FRDGTextureRef SceneDepthTexture, FVessaUIRendererViewExtension* Renderer,
		TRefCountPtr<IPooledRenderTarget> LayerTarget, FGlobalShaderMap* ShaderMap, const FMatrix44f& ViewProjection,
		bool bHasSceneDepth, bool bSecondFlag, float SceneDepthBlend, int32 SceneDepthFade, const FIntRect& ViewportRect,
		const FVector4f& SceneDepthScaleOffset, const FVector4f& UVScaleOffset);

	FVector4f TintColor = FVector4f(1, 1, 1, 1);
	EVessaPostProcessTintMode TintMode = EVessaPostProcessTintMode::Multiply;
	FTextureRHIRef ClipDataTexture;
	FTextureRHIRef ClipMaskTexture0;
	FTextureRHIRef ClipMaskTexture1;
	FSamplerStateRHIRef ClipMaskSampler0;
	FSamplerStateRHIRef ClipMaskSampler1;
	FMatrix44f LocalToCanvas = FMatrix44f::Identity;
	TArray<FVessaUIMeshRegionVertex> RegionVertices;
	TArray<FVessaUIQuadVertex> MeshVertices;
	FVector2f PixelSize = FVector2f(0, 0);
	FTextureRHIRef MaskTexture;
	FSamplerStateRHIRef MaskSampler;
	uint8 bFullTarget = 0;
	FBox Bounds = FBox(ForceInit);
	FTextureRHIRef OutputTarget;
};
