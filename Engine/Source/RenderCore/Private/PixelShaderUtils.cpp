/*
 * Sets up drawing that covers the whole viewport with one triangle: the vertex function is
 * registered under a virtual path and entry name, and the pipeline setup fetches the shader type
 * declared with that same pair and joins it to the caller's pixel shader.
 */
#include "PixelShaderUtils.h"

namespace
{
// Three corners from the vertex id: (-1, 1), (3, 1), (-1, -3) cover the viewport.
void FullscreenVS(const FVertexShaderInput& In, FVertexShaderOutput& Out, const FRHIShaderBindings&)
{
	// Ids 0, 1, 2 give U = 0, 2, 0 and V = 0, 0, 2, so id 1 lands at x = 2 * 2 - 1 = 3.
	const float U = float((In.VertexId << 1) & 2);
	const float V = float(In.VertexId & 2);
	Out.Position = FVector4f(U * 2.f - 1.f, 1.f - V * 2.f, 0.f, 1.f);
	Out.Interpolants[0] = FVector4f(U, V, 0.f, 0.f);
	Out.NumInterpolants = 1;
}
}

IMPLEMENT_SHADER_ENTRY_POINT("/Engine/Private/FullscreenVertexShader", "MainVS", &FullscreenVS)
IMPLEMENT_GLOBAL_SHADER(FPixelShaderUtilsFullscreenVS, "/Engine/Private/FullscreenVertexShader", "MainVS", SF_Vertex);

void FPixelShaderUtils::InitFullscreenPipelineState(FRHICommandList& RHICmdList, const FGlobalShaderMap* ShaderMap, FRHIPixelShader* PixelShader,
	FGraphicsPipelineStateInitializer& Init)
{
	TShaderMapRef<FPixelShaderUtilsFullscreenVS> VS(ShaderMap);
	RHICmdList.ApplyCachedRenderTargets(Init);
	Init.BlendState = TStaticBlendState<>::GetRHI();
	Init.RasterizerState = TStaticRasterizerState<>::GetRHI();
	Init.DepthStencilState = TStaticDepthStencilState<false, CF_Always>::GetRHI();
	// No vertex declaration: the corners come from the vertex id alone.
	Init.BoundShaderState.VertexDeclarationRHI = nullptr;
	Init.BoundShaderState.VertexShaderRHI = VS.GetVertexShader();
	Init.BoundShaderState.PixelShaderRHI = PixelShader;
	Init.PrimitiveType = PT_TriangleList;
}
