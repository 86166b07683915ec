// The blur pyramid and the separable Gaussian blur.
#include "VessaUIBlurPasses.h"

#include "GlobalShader.h"
#include "PixelShaderUtils.h"
#include "RHIStaticStates.h"
#include "VessaUICopyTargetPass.h"
#include "VessaUIPassParameters.h"
#include "VessaUIRenderResources.h"
#include "VessaUIShaders.h"

namespace
{
// Takes the format and the sRGB flag from Like and drops its other flags. Sizes below one are
// raised to one, so the real size has to be read back from the returned texture.
FRDGTextureRef CreateBlurTexture(FRDGBuilder& GraphBuilder, const FRDGTextureDesc& Like, FIntPoint Size, const TCHAR* Name)
{
	ETextureCreateFlags Flags = TexCreate_RenderTargetable | TexCreate_ShaderResource;
	if (EnumHasAnyFlags(Like.Flags, TexCreate_SRGB)) Flags |= TexCreate_SRGB;
	const FIntPoint Extent(FMath::Max(1, Size.X), FMath::Max(1, Size.Y));
	return GraphBuilder.CreateTexture(FRDGTextureDesc::Create2D(Extent, Like.Format, FClearValueBinding::Transparent, Flags), Name);
}

template <typename TShaderClass>
FRDGTextureRef AddPyramidPass(FRDGBuilder& GraphBuilder, FGlobalShaderMap* ShaderMap, FRDGTextureRef Source, FIntPoint TargetSize,
	float FilterScale, const TCHAR* Name)
{
	FRDGTextureRef Target = CreateBlurTexture(GraphBuilder, Source->Desc, TargetSize, Name);
	if (!Target) return nullptr;
	const FIntPoint SourceSize = Source->Desc.Extent, Size = Target->Desc.Extent;
	auto* Parameters = GraphBuilder.AllocParameters<FVessaUIPyramidParameters>();
	Parameters->VessaUI_SourceTex = Source;
	Parameters->VessaUI_SourceSampler = TStaticSamplerState<SF_Bilinear, AM_Clamp, AM_Clamp, AM_Clamp>::GetRHI();
	// The filter offset is in source UV units. On a 256 wide source a FilterScale of 1 gives
	// 1/256, one texel, and the 0.5 used on the way up gives half a texel.
	Parameters->VessaUI_FilterTexel = FVector4f(FilterScale / float(SourceSize.X), FilterScale / float(SourceSize.Y), 0.f, 0.f);
	Parameters->VessaUI_TargetTexel = FVector4f(1.f / float(Size.X), 1.f / float(Size.Y), 0.f, 1.f);
	// Nothing is loaded, because the full-screen pass covers the whole target.
	Parameters->RenderTargets[0] = FRenderTargetBinding(Target, ERenderTargetLoadAction::ENoAction);
	const TShaderMapRef<TShaderClass> PixelShader(ShaderMap);
	FPixelShaderUtils::AddFullscreenPass(GraphBuilder, ShaderMap, FRDGEventName(Name), PixelShader, Parameters, FIntRect(FIntPoint(0, 0), Size));
	return Target;
}

// Step is a UV offset with one non-zero component, which selects the blur direction. Source and
// Target must be different textures, since one is read while the other is drawn.
void AddGaussianPass(FRDGBuilder& GraphBuilder, FGlobalShaderMap* ShaderMap, FRDGTextureRef Source, FRDGTextureRef Target, FVector2f Step,
	const TCHAR* Name)
{
	auto* PassParameters = GraphBuilder.AllocParameters<FVessaUIBackgroundBlurPassParameters>();
	PassParameters->SourceTexture = Source;
	PassParameters->RenderTargets[0] = FRenderTargetBinding(Target, ERenderTargetLoadAction::ENoAction);
	const TShaderMapRef<FVessaUISimplePostProcessVS> VertexShader(ShaderMap);
	const TShaderMapRef<FVessaUIPostProcessGaussianBlurPS> PixelShader(ShaderMap);
	GraphBuilder.AddPass(FRDGEventName(Name), PassParameters, ERDGPassFlags::Raster, [=](FRHICommandList& RHICmdList) {
		if (!VertexShader.IsValid() || !PixelShader.IsValid()) return;
		const FIntPoint Size = Target->Desc.Extent;
		RHICmdList.SetViewport(0.f, 0.f, 0.f, float(Size.X), float(Size.Y), 1.f);
		SetPostProcessPipeline(
			RHICmdList, GVessaUIQuadVertexDeclaration.VertexDeclarationRHI, VertexShader.GetVertexShader(), PixelShader.GetPixelShader(), TStaticBlendState<>::GetRHI());
		FVessaUIPostProcessGaussianBlurPS::FParameters Parameters;
		Parameters.MainTex = Source->GetRHI();
		Parameters.MainTexSampler = TStaticSamplerState<SF_Bilinear, AM_Clamp, AM_Clamp, AM_Clamp>::GetRHI();
		Parameters.BlurStrength = Step;
		SetShaderParameters(RHICmdList, PixelShader, PixelShader.GetPixelShader(), Parameters);
		DrawFullScreenQuad(RHICmdList);
	});
}
}

// OutLevels[0] is the input itself. Level K is the input halved K times and then enlarged K - 1
// times, so from level 1 on the results share the half-size extent and differ only in how blurred
// they are.
void AddBlurPyramid(FRDGBuilder& GraphBuilder, FGlobalShaderMap* ShaderMap, FRDGTextureRef Input, int32 LevelCount,
	FRDGTextureRef (&OutLevels)[VessaUIBlurPyramidLevels])
{
	// With each slot preset, an early return still leaves usable textures: if the up passes fail
	// at level 3, levels 1 and 2 are kept and the rest show the unblurred input.
	for (FRDGTextureRef& Level : OutLevels) Level = Input;
	if (!Input || !ShaderMap) return;
	const int32 Count = FMath::Clamp(LevelCount, 0, VessaUIBlurPyramidLevels - 1);

	FRDGTextureRef Down[VessaUIBlurPyramidLevels] = {Input};
	for (int32 K = 1; K <= Count; ++K)
	{
		// Halving rounds down and stops at one texel, so 1920x1080 goes to 960x540, 480x270,
		// 240x135 and then 120x67.
		const FIntPoint Previous = Down[K - 1]->Desc.Extent;
		Down[K] = AddPyramidPass<FVessaUIPyramidDownPS>(
			GraphBuilder, ShaderMap, Down[K - 1], FIntPoint(FMath::Max(1, Previous.X / 2), FMath::Max(1, Previous.Y / 2)), 1.f, TEXT("VessaUI_BlurDown"));
		if (!Down[K]) return;
	}
	if (Count >= 1) OutLevels[1] = Down[1];
	for (int32 K = 2; K <= Count; ++K)
	{
		FRDGTextureRef Current = Down[K];
		// Only the extent of Down[To] is used, not its contents. For K = 3 the image grows to the
		// size of Down[2] and then to that of Down[1].
		for (int32 To = K - 1; To >= 1 && Current; --To)
			Current = AddPyramidPass<FVessaUIPyramidUpPS>(GraphBuilder, ShaderMap, Current, Down[To]->Desc.Extent, 0.5f, TEXT("VessaUI_BlurUp"));
		if (!Current) return;
		OutLevels[K] = Current;
	}
	// Levels past the count repeat the deepest one made, which is the input when Count is 0.
	for (int32 K = Count + 1; K < VessaUIBlurPyramidLevels; ++K) OutLevels[K] = OutLevels[Count];
}

// Blurs Texture in place: the horizontal pass writes an intermediate texture and the vertical pass
// writes back from it, so their order matters. Strength is clamped to 0..1, which limits the step
// to one texel.
void AddGaussianBlurPasses(FRDGTextureRef Texture, float Strength, float Exponent, FRDGBuilder& GraphBuilder, FGlobalShaderMap* ShaderMap)
{
	if (!Texture || !ShaderMap) return;
	// F is the step in texels. A Strength of 0.25 with an exponent of about 0.4545 gives about
	// 0.53.
	const float F = FMath::Pow(FMath::Clamp(Strength, 0.f, 1.f), Exponent);
	const FRDGTextureDesc& Desc = Texture->Desc;
	FRDGTextureRef Intermediate = GraphBuilder.CreateTexture(
		FRDGTextureDesc::Create2D(Desc.Extent, Desc.Format, FClearValueBinding::Black, TexCreate_RenderTargetable | TexCreate_ShaderResource),
		TEXT("VessaUIBackgroundBlurIntermediate"));
	if (!Intermediate) return;
	AddGaussianPass(GraphBuilder, ShaderMap, Texture, Intermediate, FVector2f(F / float(Desc.Extent.X), 0.f), TEXT("VessaUIGaussianBlurHorizontal"));
	AddGaussianPass(GraphBuilder, ShaderMap, Intermediate, Texture, FVector2f(0.f, F / float(Intermediate->Desc.Extent.Y)),
		TEXT("VessaUIGaussianBlurVertical"));
}

// Limits the halvings so that the shorter side stays at 8 texels or more. For 100x60, 60 / 8 is 7
// and its floored log2 is 2, leaving 15 texels; a shorter side below 16 allows none.
int32 GetBackgroundBlurDownsampleCount(FIntPoint WorkingSize, int32 MaxDownSampleLevel)
{
	// Negative sizes are raised to 0 before the cast, as they would otherwise wrap to huge
	// unsigned values.
	const uint32 Short = uint32(FMath::Max(0, FMath::Min(WorkingSize.X, WorkingSize.Y)));
	const int32 BySize = int32(FMath::FloorLog2(FMath::Max(Short / 8u, 1u)));
	return FMath::Min(FMath::Max(MaxDownSampleLevel, 0), BySize);
}

void AddBackgroundBlurPasses(FRDGBuilder& GraphBuilder, FGlobalShaderMap* ShaderMap, FRDGTextureRef Working, float BlurStrength,
	int32 MaxDownSampleLevel)
{
	if (!Working || !ShaderMap) return;
	constexpr float Exponent = 0.45454544f;
	// B spreads the strength over the N levels. With N = 4 and a strength of 0.5 it is about 2.92:
	// two halvings are made, and the fraction 0.92 sets how strongly the deeper one shows.
	const int32 N = GetBackgroundBlurDownsampleCount(Working->Desc.Extent, MaxDownSampleLevel);
	// A strength at or below zero only comes with an output target, which still gets the plain copy.
	const float B = FMath::Pow(FMath::Max(BlurStrength, 0.f), Exponent) * float(N);
	FRHISamplerState* Bilinear = TStaticSamplerState<SF_Bilinear, AM_Clamp, AM_Clamp, AM_Clamp>::GetRHI();

	TArray<FRDGTextureRef, TInlineAllocator<8>> Downsamples;
	FRDGTextureRef Previous = Working;
	for (int32 I = N; I >= 1; --I)
	{
		if (B < float(I)) continue;
		const FIntPoint Size(FMath::Max(1, Previous->Desc.Extent.X / 2), FMath::Max(1, Previous->Desc.Extent.Y / 2));
		FRDGTextureRef Down = GraphBuilder.CreateTexture(
			FRDGTextureDesc::Create2D(Size, Working->Desc.Format, FClearValueBinding::Black, TexCreate_RenderTargetable | TexCreate_ShaderResource),
			TEXT("VessaUI_DownsampleRT"));
		if (!Down) break;
		AddCopyTargetPass(GraphBuilder, ShaderMap, Previous, Down, Bilinear, false, false, 1.f, FRDGEventName(TEXT("VessaUICopyRenderTarget")));
		Downsamples.Add(Down);
		Previous = Down;
	}
	for (int32 J = N; J >= 1; --J)
	{
		// The second test skips levels that were not created because the loop above stopped early.
		if (B < float(J) || J > Downsamples.Num()) continue;
		FRDGTextureRef Blurred = Downsamples[J - 1];
		FRDGTextureRef Larger = J == 1 ? Working : Downsamples[J - 2];
		AddGaussianBlurPasses(Blurred, B - float(J), Exponent, GraphBuilder, ShaderMap);
		// True only for the deepest level in use. Its alpha grows from 0 as B passes a whole
		// number, so a new level fades in without a visible jump; shallower levels replace the
		// larger texture outright.
		if (B < float(J + 1))
		{
			const float Alpha = FMath::Pow(FMath::Clamp(B - float(J), 0.f, 1.f), Exponent);
			AddCopyTargetPass(GraphBuilder, ShaderMap, Blurred, Larger, Bilinear, false, true, Alpha,
				FRDGEventName(TEXT("VessaUICopyRenderTarget_BlendAlpha")));
		}
		else
		{
			AddCopyTargetPass(GraphBuilder, ShaderMap, Blurred, Larger, Bilinear, false, false, 1.f, FRDGEventName(TEXT("VessaUICopyRenderTarget")));
		}
	}
	// The full-size texture is blurred last, which also smooths the enlarged copy just drawn into
	// it.
	AddGaussianBlurPasses(Working, B, Exponent, GraphBuilder, ShaderMap);
}
