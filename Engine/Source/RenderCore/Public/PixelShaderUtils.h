/*
 * Records a raster pass that covers a viewport with one pixel shader. AddFullscreenPass captures
 * everything the draw needs, and when the graph runs the pass it sets the viewport, fills in a
 * pipeline state, applies the caller's overrides, binds the parameters and draws. Parameters are
 * captured by pointer, so they must stay alive and hold their final values until then; the graph's
 * AllocParameters gives them that lifetime.
 */
#pragma once
// Full-screen pixel shader passes: a triangle over the viewport, made by a vertex shader of its
// own from the vertex id, with the texture coordinate (0, 0) at the viewport's top left.
#include "GlobalShader.h"
#include "RenderGraphBuilder.h"
#include "RHIStaticStates.h"

class FPixelShaderUtilsFullscreenVS : public FGlobalShader
{
	// Has no parameter structure and no dimensions of its own: it inherits null root metadata and
	// the empty permutation domain, so permutation 0 is the only one.
	DECLARE_GLOBAL_SHADER(FPixelShaderUtilsFullscreenVS);

public:
	FPixelShaderUtilsFullscreenVS() = default;
	explicit FPixelShaderUtilsFullscreenVS(const FShaderCompiledInitializer& I) : FGlobalShader(I) {}
};

struct FPixelShaderUtils
{
	// Draws the full-screen triangle with the bound pipeline's pixel shader.
	static void DrawFullscreenTriangle(FRHICommandList& RHICmdList, uint32 InstanceCount = 1) { RHICmdList.DrawPrimitive(0, 1, InstanceCount); }

	RENDERCORE_API static void InitFullscreenPipelineState(FRHICommandList& RHICmdList, const FGlobalShaderMap* ShaderMap,
		FRHIPixelShader* PixelShader, FGraphicsPipelineStateInitializer& Init);

	template <typename TShaderClass>
	static void AddFullscreenPass(FRDGBuilder& GraphBuilder, const FGlobalShaderMap* ShaderMap, FRDGEventName&& PassName,
		const TShaderRef<TShaderClass>& PixelShader, typename TShaderClass::FParameters* Parameters, const FIntRect& Viewport,
		FRHIBlendState* BlendState = nullptr, FRHIRasterizerState* RasterizerState = nullptr,
		FRHIDepthStencilState* DepthStencilState = nullptr, uint32 StencilRef = 0)
	{
		GraphBuilder.AddPass(std::move(PassName), Parameters, ERDGPassFlags::Raster,
			[ShaderMap, PixelShader, Parameters, Viewport, BlendState, RasterizerState, DepthStencilState, StencilRef](FRHICommandList& RHICmdList) {
				// The pass is recorded even with an unset shader; only its body is skipped.
				if (!PixelShader.IsValid()) return;
				RHICmdList.SetViewport(float(Viewport.Min.X), float(Viewport.Min.Y), 0.f, float(Viewport.Max.X), float(Viewport.Max.Y), 1.f);
				FGraphicsPipelineStateInitializer Init;
				InitFullscreenPipelineState(RHICmdList, ShaderMap, PixelShader.GetPixelShader(), Init);
				// Overrides come after InitFullscreenPipelineState so that they win over what it
				// put into Init. A null state keeps that value.
				if (BlendState) Init.BlendState = BlendState;
				if (RasterizerState) Init.RasterizerState = RasterizerState;
				if (DepthStencilState) Init.DepthStencilState = DepthStencilState;
				SetGraphicsPipelineState(RHICmdList, Init, StencilRef);
				SetShaderParameters(RHICmdList, PixelShader, PixelShader.GetPixelShader(), *Parameters);
				DrawFullscreenTriangle(RHICmdList);
			});
	}
};
