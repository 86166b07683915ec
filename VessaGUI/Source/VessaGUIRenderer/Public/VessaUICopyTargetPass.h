#pragma once
// Copies one texture onto another through a full-screen pixel shader, plainly or blended with
// a constant alpha, and the indexed full-screen quad draw the copies and other passes share.
#include "GlobalShader.h"
#include "RenderGraphBuilder.h"

// Records one copy. A plain copy does not load the destination; a blending one does and
// composites with the material translucent state, or premultiplied with bPremultiplied.
// Without a sampler the source is read bilinear and clamped.
VESSAGUIRENDERER_API void AddCopyTargetPass(FRDGBuilder& GraphBuilder, const FGlobalShaderMap* ShaderMap, FRDGTextureRef Source,
	FRDGTextureRef Destination, FRHISamplerState* Sampler, bool bColorCorrect, bool bBlendAlpha, float Alpha, FRDGEventName&& EventName,
	bool bPremultiplied = false);

// The pipeline every UI post-process draw uses: solid, no culling, no depth test or write, the
// bound render targets' formats and samples.
VESSAGUIRENDERER_API void SetPostProcessPipeline(FRHICommandList& RHICmdList, FRHIVertexDeclaration* Declaration, FRHIVertexShader* VertexShader,
	FRHIPixelShader* PixelShader, FRHIBlendState* BlendState);

// Binds the full-screen quad to stream 0 and draws its two triangles.
VESSAGUIRENDERER_API void DrawFullScreenQuad(FRHICommandList& RHICmdList);
