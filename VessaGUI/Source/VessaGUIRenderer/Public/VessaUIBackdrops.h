#pragma once
// Effect backdrops: the copy of what the current layer holds under a post-process element, and
// the composite that draws the processed copy back over the element.
#include "CoreMinimal.h"
#include "VessaPostProcessProxies.h"
#include "VessaUIShaders.h"

struct FVessaUIRenderElementContext;

// Copies the current layer under the element's projected bounds, grown by PixelMargin pixels plus
// CaptureMargin local units, into "VessaUI_EffectBackdrop". False when there is no walk, the layer
// has no target, the element has fewer than 4 vertices or nothing of it lands in the viewport.
VESSAGUIRENDERER_API bool CaptureEffectBackdrop(const FVessaUIRenderElementContext& Context, const FVessaPostProcessRenderElementProxy& Proxy,
	float CaptureMargin, int32 PixelMargin, FVessaBackdropCapture& OutCapture);

// Draws the element's first quad into the current layer, the pixel shader mixing the capture and
// its levels by the block's kind. Missing levels read the capture.
VESSAGUIRENDERER_API void AddBackdropCompositePass(const FVessaUIRenderElementContext& Context, const FVessaPostProcessRenderElementProxy& Proxy,
	const FVessaBackdropCapture& Capture, const FVessaBackdropCompositeParams& Params);

// The composite's shader parameters and pixel-shader permutation for these inputs.
VESSAGUIRENDERER_API void GetBackdropCompositeParameters(const FVessaUIRenderElementContext& Context, const FVessaPostProcessRenderElementProxy& Proxy,
	const FVessaBackdropCapture& Capture, const FVessaBackdropCompositeParams& Params, FVessaUIBackdropCompositePS::FParameters& OutParameters,
	FVessaUIBackdropCompositePS::FPermutationDomain& OutPermutation);
