#include "VessaUICopyTargetPass.h"

#include "VessaUIPassParameters.h"
#include "VessaUIRenderResources.h"
#include "VessaUIShaders.h"

void DrawFullScreenQuad(FRHICommandList& RHICmdList)
{
	RHICmdList.SetStreamSource(0, GVessaUIFullScreenQuadVertexBuffer.VertexBufferRHI, 0);
	RHICmdList.DrawIndexedPrimitive(GVessaUIFullScreenQuadIndexBuffer.IndexBufferRHI, 0, 0, 4, 0, 2, 1);
}

void SetPostProcessPipeline(FRHICommandList& RHICmdList, FRHIVertexDeclaration* Declaration, FRHIVertexShader* VertexShader,
	FRHIPixelShader* PixelShader, FRHIBlendState* BlendState)
{
	FGraphicsPipelineStateInitializer Pipeline;
	RHICmdList.ApplyCachedRenderTargets(Pipeline);
	Pipeline.BlendState = BlendState;
	Pipeline.RasterizerState = TStaticRasterizerState<FM_Solid, CM_None>::GetRHI();
	Pipeline.DepthStencilState = TStaticDepthStencilState<false, CF_Always>::GetRHI();
	Pipeline.BoundShaderState.VertexDeclarationRHI = Declaration;
	Pipeline.BoundShaderState.VertexShaderRHI = VertexShader;
	Pipeline.BoundShaderState.PixelShaderRHI = PixelShader;
	Pipeline.PrimitiveType = PT_TriangleList;
	SetGraphicsPipelineState(RHICmdList, Pipeline);
}

void AddCopyTargetPass(FRDGBuilder& GraphBuilder, const FGlobalShaderMap* ShaderMap, FRDGTextureRef Source, FRDGTextureRef Destination,
	FRHISamplerState* Sampler, bool bColorCorrect, bool bBlendAlpha, float Alpha, FRDGEventName&& EventName, bool bPremultiplied)
{
	if (!Source || !Destination) return;
	FVessaUITextureReadRenderTargetParameters* PassParameters = GraphBuilder.AllocParameters<FVessaUITextureReadRenderTargetParameters>();
	PassParameters->SourceTexture = Source;
	PassParameters->RenderTargets[0] =
		FRenderTargetBinding(Destination, bBlendAlpha ? ERenderTargetLoadAction::ELoad : ERenderTargetLoadAction::ENoAction);

	FVessaUISimpleCopyTargetPS::FPermutationDomain Permutation;
	Permutation.Set<FVessaUISimpleCopyTargetPS::FColorCorrection>(bColorCorrect);
	Permutation.Set<FVessaUISimpleCopyTargetPS::FBlendAlpha>(bBlendAlpha);
	const TShaderMapRef<FVessaUISimplePostProcessVS> VertexShader(ShaderMap);
	const TShaderMapRef<FVessaUISimpleCopyTargetPS> PixelShader(ShaderMap, Permutation);
	FRHISamplerState* SourceSampler = Sampler ? Sampler : GetDefaultSampler(SF_Bilinear, AM_Clamp);

	GraphBuilder.AddPass(std::move(EventName), PassParameters, ERDGPassFlags::Raster,
		[=](FRHICommandList& RHICmdList) {
			if (!VertexShader.IsValid() || !PixelShader.IsValid()) return;
			const FIntPoint Size = Destination->Desc.Extent;
			RHICmdList.SetViewport(0.f, 0.f, 0.f, float(Size.X), float(Size.Y), 1.f);

			FRHIBlendState* Blend = GVessaUIMaterialTranslucentBlendState.BlendStateRHI;
			if (!bBlendAlpha) Blend = TStaticBlendState<>::GetRHI();
			else if (bPremultiplied)
				Blend = TStaticBlendState<CW_RGBA, BO_Add, BF_One, BF_InverseSourceAlpha, BO_Add, BF_One, BF_InverseSourceAlpha>::GetRHI();
			SetPostProcessPipeline(RHICmdList, GVessaUIQuadVertexDeclaration.VertexDeclarationRHI, VertexShader.GetVertexShader(),
				PixelShader.GetPixelShader(), Blend);

			FVessaUISimpleCopyTargetPS::FParameters Parameters;
			Parameters.MainTex = Source->GetRHI();
			Parameters.MainTexSampler = SourceSampler;
			Parameters.BlendAlpha = Alpha;
			SetShaderParameters(RHICmdList, PixelShader, PixelShader.GetPixelShader(), Parameters);
			DrawFullScreenQuad(RHICmdList);
		});
}
