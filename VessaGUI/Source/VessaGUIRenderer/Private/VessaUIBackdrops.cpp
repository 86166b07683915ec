// Effect backdrops: the copy of what lies under a glass, strength-mapped blur or effect element,
// its blur pyramid or effect, and the composite that draws the result back over the element.
#include "VessaPostProcessProxies.h"

#include "VessaUIRenderElementContext.h"

void FVessaBackgroundBlurProxy::RenderWithBackdrop(const FVessaUIRenderElementContext& Context)
{
	FVessaPostProcessRenderElementProxy::RenderWithBackdrop(Context);
}

void FVessaGlassProxy::RenderWithBackdrop(const FVessaUIRenderElementContext&) {}

void FVessaBackdropEffectProxy::RenderWithBackdrop(const FVessaUIRenderElementContext&) {}
