#pragma once
// Layer styles drawn on a group texture: a jump flood turns the group's coverage into a
// distance field, and one pass with up to four targets draws the styled group and its outer
// slots from the style's rows.
#include "CoreMinimal.h"
#include "Containers/ContainerAllocationPolicies.h"
#include "RenderGraphBuilder.h"
#include "VessaUIBlendMode.h"

class FGlobalShaderMap;
struct FVessaUILayerStyleRenderData;

struct FVessaUIStyleFrame
{
	bool bLinear = false;
	// Target pixels per local unit of the group.
	float PixelsPerUnit = 1.f;
	// Centre x, centre y, half width, half height of the style rectangle in group-texture pixels.
	FVector4f Frame = FVector4f(0, 0, 1, 1);
};

struct FVessaUIStyledLayer
{
	FRDGTextureRef Texture = nullptr;
	EVessaUIBlendMode BlendMode = EVessaUIBlendMode::Alpha;
	// The styled group itself, composited with the group's own blend mode.
	bool bMain = false;
};

using FVessaUIStyledLayerList = TArray<FVessaUIStyledLayer, TInlineAllocator<4>>;

// StyleGeometry: centre x, centre y, half extent x, half extent y in the group's local units.
VESSAGUIRENDERER_API FVessaUIStyleFrame ComputeStyleFrame(const FVector4f& StyleGeometry, const FMatrix& LocalToWorld, const FMatrix& ViewProjection,
	const FIntRect& Viewport, FIntPoint TextureOrigin, bool bLinear, FIntPoint TextureSize);

// The distance field of the group texture's coverage, or null. Each texel of the result holds
// the distance in pixels to the nearest covered texel (x) and to the nearest uncovered one (y).
VESSAGUIRENDERER_API FRDGTextureRef AddJumpFloodPasses(FRDGBuilder& GraphBuilder, FGlobalShaderMap* ShaderMap, FRDGTextureRef GroupTexture);

// Fills OutLayers: the outer slots in order, then the styled group; only the plain group
// texture when something the style needs is missing.
VESSAGUIRENDERER_API void AddStyledGroupPass(const FVessaUILayerStyleRenderData& Style, FRDGBuilder& GraphBuilder, FGlobalShaderMap* ShaderMap,
	FRDGTextureRef GroupTexture, const FVessaUIStyleFrame& Frame, FVessaUIStyledLayerList& OutLayers);
