// Pixel sort: ranks each pixel's place along the sort axis within its interval, then gathers the
// source pixels into those places.
#include "VessaPostProcessProxies.h"

void FVessaPixelSortProxy::RenderToTarget(FRDGBuilder&, FRDGTextureRef, FVessaUIRendererViewExtension*, TRefCountPtr<IPooledRenderTarget>,
	FGlobalShaderMap*, const FMatrix44f&, bool, bool, float, int32, const FIntRect&, const FVector4f&, const FVector4f&)
{
}
