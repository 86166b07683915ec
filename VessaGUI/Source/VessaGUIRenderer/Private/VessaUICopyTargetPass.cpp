#include "VessaUICopyTargetPass.h"

#include "VessaUIPassParameters.h"
#include "VessaUIRenderResources.h"
#include "VessaUIShaders.h"

#include "PixelFormat.h"
#include "RHIQuadShading.h"
#include "RHIResources.h"

#include <cstring>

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

namespace VessaUICopyTargetFlat
{
// The value every read of a copy's source gives, where the source holds one texel throughout
// whose channels are each 0 or 1: a bilinear blend of equal values by weights summing to one
// gives either back bit for bit, and a clamped read past an edge reads the same texel. False for
// any other source, found at the first texel that differs.
bool FlatSourceValue(const FRHITexture* Bound, FLinearColor& OutValue)
{
	const FRHITexture* Texture = Bound ? Bound->GetReferencedTexture() : nullptr;
	if (!Texture || Texture->GetNumMips() != 1 || Texture->GetNumSamples() != 1 || Texture->GetDesc().ArraySize != 1) return false;
	const EPixelFormat Format = Texture->GetFormat();
	const bool bEightBit = Format == PF_B8G8R8A8 || Format == PF_R8G8B8A8;
	const uint32 Bytes = bEightBit ? 4u : Format == PF_FloatRGBA ? 8u : 0u;
	const FIntPoint Extent = Texture->GetSizeXY();
	if (Bytes == 0 || Texture->GetBytesPerTexel() != Bytes || Extent.X <= 0 || Extent.Y <= 0) return false;
	const uint8* Data = Texture->GetMipData(0);
	if (!Data) return false;
	float C[4];
	for (int32 K = 0; K < 4; ++K)
	{
		if (bEightBit)
		{
			const uint8 Code = Data[K];
			if (Code != 0 && Code != 255) return false;
			// Alpha is linear; colour goes through the sRGB table where the texture is sRGB.
			C[K] = Texture->IsSRGB() && K != 3 ? FLinearColor::sRGBToLinearTable[Code] : float(Code) / 255.f;
			if (C[K] != 0.f && C[K] != 1.f) return false;
		}
		else
		{
			uint16 Half = 0;
			std::memcpy(&Half, Data + 2 * K, 2);
			if (Half != 0x0000u && Half != 0x3C00u) return false;
			C[K] = Half ? 1.f : 0.f;
		}
	}
	const size_t RowBytes = size_t(Extent.X) * Bytes;
	for (size_t Offset = Bytes; Offset < RowBytes; Offset += Bytes)
		if (std::memcmp(Data + Offset, Data, Bytes) != 0) return false;
	for (int32 Y = 1; Y < Extent.Y; ++Y)
		if (std::memcmp(Data + size_t(Y) * RowBytes, Data, RowBytes) != 0) return false;
	OutValue = Format == PF_B8G8R8A8 ? FLinearColor(C[2], C[1], C[0], C[3]) : FLinearColor(C[0], C[1], C[2], C[3]);
	return true;
}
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

			// A plain copy of a source of one 0-or-1 texel (a cleared scene) writes that value to
			// every sample the full-screen quad covers, all of them: the target is filled with it
			// directly. Shading pixel by pixel draws, so that tests compare the two.
			FLinearColor Flat;
			if (!bBlendAlpha && !bColorCorrect && !Sampler && RHIShader::IsQuadShadingEnabled()
				&& VessaUICopyTargetFlat::FlatSourceValue(Source->GetRHI(), Flat))
			{
				FRHITexture* Target = Destination->GetRHI() ? Destination->GetRHI()->GetReferencedTexture() : nullptr;
				const EPixelFormat TargetFormat = Target ? Target->GetFormat() : PF_Unknown;
				if (Target && Target->GetDesc().ArraySize == 1
					&& (TargetFormat == PF_B8G8R8A8 || TargetFormat == PF_R8G8B8A8 || TargetFormat == PF_FloatRGBA))
				{
					Target->Fill(Flat, 0, 0);
					return;
				}
			}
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
