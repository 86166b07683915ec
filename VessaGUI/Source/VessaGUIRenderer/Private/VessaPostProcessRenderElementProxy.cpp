/*
 * Gives post-process elements their default drawing: RenderWithBackdrop unpacks the context into
 * the arguments of RenderToTarget, so a kind that needs no backdrop can override just the latter.
 */
#include "VessaPostProcessRenderElementProxy.h"

#include "VessaUIRenderElementContext.h"

void FVessaPostProcessRenderElementProxy::RenderWithBackdrop(const FVessaUIRenderElementContext& Context)
{
	// Needs a context with its GraphBuilder set.
	RenderToTarget(*Context.GraphBuilder, Context.SceneDepthTexture, Context.Renderer, Context.LayerTarget, Context.ShaderMap,
		Context.ViewProjection, Context.bHasSceneDepth != 0, Context.bSecondFlag != 0, Context.SceneDepthBlend, Context.SceneDepthFade,
		Context.ViewportRect, Context.SceneDepthScaleOffset, Context.UVScaleOffset);
}

void FVessaPostProcessRenderElementProxy::RenderToTarget(FRDGBuilder&, FRDGTextureRef, FVessaUIRendererViewExtension*,
	TRefCountPtr<IPooledRenderTarget> LayerTarget, FGlobalShaderMap*, const FMatrix44f&, bool, bool, float, int32, const FIntRect&,
	const FVector4f&, const FVector4f&)
{
	// The base draws nothing and just gives up its own reference to the layer.
	LayerTarget.SafeRelease();
}
