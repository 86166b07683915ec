#pragma once
// The render-item walk that both the screen-space and the world-space passes run: a stack of
// layers, the base layer being the pass's target and every open layer group a texture of its
// own sized to the group's projected bounds. Draw-call runs draw into the top layer, render
// elements draw their effects over it, and group markers open and close layers; closing a
// layer composites its texture onto the one below.
#include "CoreMinimal.h"
#include "Containers/ContainerAllocationPolicies.h"
#include "Math/Box.h"
#include "RenderGraphBuilder.h"
#include "RenderTargetPool.h"
#include "Templates/SharedPointer.h"
#include "VessaDrawTextureSet.h"
#include "VessaUIBlendMode.h"
#include "VessaUIRenderRootInterface.h"

class FSceneView;
class FVessaUIRendererViewExtension;
class IVessaUIEffect;
class IVessaUIRenderRoot;
struct FVessaUILayerStyleRenderData;
struct FVessaUIRenderTargetInfo;
struct FVessaUISectionData;

struct FVessaUILayerEntry
{
	FRDGTextureRef Target = nullptr;
	TRefCountPtr<IPooledRenderTarget> PooledTarget;
	// Where the layer's pixel (0, 0) lies in viewport pixels.
	FIntPoint Origin = FIntPoint(0, 0);
	// Viewport pixels, min inclusive, max exclusive.
	FIntRect ValidRect = FIntRect(0, 0, 0, 0);
	uint8 SampleCount = 1;
	// The layer's children are not drawn: culled, failed allocation or a target-less parent.
	uint8 bTargetless = 0;
	// 0 plain group, 1 remembered group, 2 dependent group.
	uint8 GroupKind = 0;
	int32 GroupId = 0;
	EVessaUIBlendMode BlendMode = EVessaUIBlendMode::Alpha;
	float Opacity = 1.f;
	FBox Bounds = FBox(ForceInit);
	FMatrix LocalToWorld = FMatrix::Identity;
	float MaskClipCoordinate = 0.f;
	FVessaDrawTextureSet TextureSet;
	uint8 bUsesReadyTexture = 0;
	FMatrix44f CanvasToUV = FMatrix44f::Identity;
	TSharedPtr<const IVessaUIEffect> GroupEffect;
	TSharedPtr<const FVessaUILayerStyleRenderData> LayerStyle;
	FVector4f StyleGeometry = FVector4f(0, 0, 0, 0);
	// The last remembered group popped onto this layer.
	FRDGTextureRef RememberedTexture = nullptr;
	FIntPoint RememberedOrigin = FIntPoint(0, 0);
	int32 RememberedId = 0;
	uint8 bRememberedTargetless = 0;
	TRefCountPtr<IPooledRenderTarget> OwnedPass;
};

struct VESSAGUIRENDERER_API FVessaUIWalkContext
{
	// Pushes the base layer over Target (or, without one, over the viewport).
	FVessaUIWalkContext(FRDGBuilder& InGraphBuilder, FVessaUIRendererViewExtension* InRenderer, FRDGTextureRef Target,
		TRefCountPtr<IPooledRenderTarget> PooledTarget, const FIntRect& InViewportRect, uint8 SampleCount, const FMatrix& InViewProjection,
		bool bInDrawsIntoViewTarget, bool bInLinear, int32 InShaderPlatform);

	FVessaUILayerEntry& Top() { return Layers.Last(); }
	const FVessaUILayerEntry& Top() const { return Layers.Last(); }

	FRDGBuilder& GraphBuilder;
	FVessaUIRendererViewExtension* Renderer = nullptr;
	TArray<FVessaUILayerEntry, TInlineAllocator<4>> Layers;
	FIntRect ViewportRect;
	FMatrix ViewProjection = FMatrix::Identity;
	uint8 DrawsIntoViewTarget = 0;
	uint8 bLinear = 0;
	int32 ShaderPlatform = 0;
	int32 CompositeCount = 0;
	float SceneTime = 0.f;
};

// The pixel rectangle the box covers in the viewport, one pixel wider on each side and clamped
// to it; the whole viewport when the box is not valid or reaches behind the camera.
VESSAGUIRENDERER_API FIntRect ProjectBoundsToPixelRect(const FBox& Bounds, const FMatrix& ViewProjection, const FIntRect& Viewport);
// False when the point lies behind the camera.
VESSAGUIRENDERER_API bool ProjectPointToPixel(const FVector& Point, const FMatrix& ViewProjection, const FIntRect& Viewport, FVector2D& OutPixel);

// A copy of what the layer holds under Rect (viewport pixels), named Name; OutCopyOrigin is
// where the copy's texel (0, 0) lies in the layer. A multisampled layer is resolved into a
// texture of its size, so its origin is (0, 0): whole, or with bOnlyRect only under Rect, for a
// reader that reads nothing else of it. Null when the layer has no target or the rectangle misses
// it.
VESSAGUIRENDERER_API FRDGTextureRef CopyTargetRegion(FRDGBuilder& GraphBuilder, const FVessaUILayerEntry& Layer, const FIntRect& Rect,
	const TCHAR* Name, FIntPoint& OutCopyOrigin, bool bOnlyRect = false);

// Averages the samples of Source into Destination inside Rect; only for 2, 4 and 8 samples.
VESSAGUIRENDERER_API void AddMSAAResolvePass(FRDGBuilder& GraphBuilder, FRDGTextureRef Source, FRDGTextureRef Destination,
	const FIntRect& Rect, uint8 SampleCount, EShaderPlatform ShaderPlatform);

VESSAGUIRENDERER_API void PushGroupLayer(FVessaUIWalkContext& Walk, const FVessaUISectionData& Record);
VESSAGUIRENDERER_API void PopGroupLayer(FVessaUIWalkContext& Walk);
// Pops every layer above the base layer.
VESSAGUIRENDERER_API void PopToBaseLayer(FVessaUIWalkContext& Walk);
// Target pixels per local unit of the layer's plane; 1 when it cannot be projected.
VESSAGUIRENDERER_API float ProjectedPixelScale(const FVessaUILayerEntry& Layer, const FMatrix& ViewProjection, const FIntRect& Viewport);

// One canvas of a walk: its render root, the runs it gathered and, in world space, its depth
// values. RunItems, when filled, holds the draw items already collected for each mesh run.
struct FVessaUIWalkCanvas
{
	IVessaUIRenderRoot* Root = nullptr;
	float BlendDepth = 0.f;
	int32 DepthFade = 0;
	TArray<FVessaUISectionRun> Runs;
	TArray<TArray<FVessaUIDrawItem>> RunItems;
};

// How the walk's draw-call runs are drawn.
struct FVessaUIWalkDrawSettings
{
	const FSceneView* View = nullptr;
	const FVessaUIRenderTargetInfo* Info = nullptr;
	bool bWorldSpace = false;
	// Screen space: the depth texture of the base layer and whether its pipelines test depth.
	FRDGTextureRef DepthTarget = nullptr;
	// The scene depth the world-space draws test against.
	FRDGTextureRef SceneDepth = nullptr;
};

// Draws the canvases' render items in order; what a canvas leaves open is closed after it.
VESSAGUIRENDERER_API void DrawRenderItems(FVessaUIWalkContext& Walk, const FVessaUIWalkDrawSettings& Settings,
	TArray<FVessaUIWalkCanvas>& Canvases);
