// Pixel sort: ranks each pixel's place along the sort axis within its interval, then gathers the
// source pixels into those places.
#include "GlobalShader.h"
#include "RHIStaticStates.h"
#include "VessaPostProcessProxies.h"
#include "VessaUICopyTargetPass.h"
#include "VessaUIPassParameters.h"
#include "VessaUIPostProcessPasses.h"
#include "VessaUIRenderResources.h"
#include "VessaUIShaders.h"

namespace
{
// Adds one full-screen draw that writes Target. PassParameters tells the graph what the pass
// touches, while Parameters holds the shader's own values, set when the pass runs.
template <typename TShader, typename TPassParameters>
void AddSortPass(FRDGBuilder& GraphBuilder, FGlobalShaderMap* ShaderMap, TPassParameters* PassParameters, FRDGTextureRef Target,
	const typename TShader::FParameters& Parameters, const TCHAR* Name)
{
	PassParameters->RenderTargets[0] = FRenderTargetBinding(Target, ERenderTargetLoadAction::ENoAction);
	const TShaderMapRef<FVessaUISimplePostProcessVS> VertexShader(ShaderMap);
	const TShaderMapRef<TShader> PixelShader(ShaderMap);
	// The lambda runs when the graph executes, after the caller's locals are gone, so it captures
	// by value; that copies Parameters too, although it is a reference here.
	GraphBuilder.AddPass(FRDGEventName(Name), PassParameters, ERDGPassFlags::Raster, [=](FRHICommandList& RHICmdList) {
		if (!VertexShader.IsValid() || !PixelShader.IsValid()) return;
		const FIntPoint Size = Target->Desc.Extent;
		RHICmdList.SetViewport(0.f, 0.f, 0.f, float(Size.X), float(Size.Y), 1.f);
		SetPostProcessPipeline(RHICmdList, GVessaUIQuadVertexDeclaration.VertexDeclarationRHI, VertexShader.GetVertexShader(),
			PixelShader.GetPixelShader(), TStaticBlendState<>::GetRHI());
		SetShaderParameters(RHICmdList, PixelShader, PixelShader.GetPixelShader(), Parameters);
		DrawFullScreenQuad(RHICmdList);
	});
}
}

// Copies the screen, or the mesh's region of it, to Source, ranks the pixels into Destinations,
// gathers them into Result and writes that out. It returns before adding a sort pass if the effect
// is inactive, the shader map or resolved screen is missing, or a target can't be made.
void FVessaPixelSortProxy::RenderToTarget(FRDGBuilder& GraphBuilder, FRDGTextureRef SceneDepthTexture, FVessaUIRendererViewExtension* Renderer,
	TRefCountPtr<IPooledRenderTarget> LayerTarget, FGlobalShaderMap* ShaderMap, const FMatrix44f& ViewProjection, bool bHasSceneDepth,
	bool bSecondFlag, float SceneDepthBlend, int32 SceneDepthFade, const FIntRect& ViewportRect, const FVector4f& SceneDepthScaleOffset,
	const FVector4f& UVScaleOffset)
{
	if (!IsActive() || !ShaderMap) return;
	const FVessaPostProcessScreen Screen = GetPostProcessScreen(GraphBuilder, Renderer, ShaderMap, LayerTarget);
	if (!Screen.Resolved) return;
	// A region takes its size from PixelSize, cut to whole pixels and at least 1: 127.9 by 0.4
	// becomes 127 by 1.
	const FIntPoint Size = bFullTarget ? Screen.Size
									   : FIntPoint(FMath::Max(1, FMath::TruncToInt32(PixelSize.X)), FMath::Max(1, FMath::TruncToInt32(PixelSize.Y)));
	const EPixelFormat Format = Screen.Resolved->Desc.Format;
	FRDGTextureRef Source = CreateEffectTarget(GraphBuilder, Size, Format, TEXT("VessaUIPixelSortSource"));
	// Places need a format of their own: an 8-bit screen channel has just 256 levels, too few for
	// a long line of pixels.
	FRDGTextureRef Destinations = CreateEffectTarget(GraphBuilder, Size, PF_R32_FLOAT, TEXT("VessaUIPixelSortDestinations"));
	FRDGTextureRef Result = CreateEffectTarget(GraphBuilder, Size, Format, TEXT("VessaUIPixelSortResult"));
	if (!Source || !Destinations || !Result) return;
	const FMatrix44f LocalToClip = LocalToCanvas * ViewProjection;
	// Both branches leave Source filled at Size, so the sort passes need not know which one ran.
	if (bFullTarget)
		AddCopyTargetPass(GraphBuilder, ShaderMap, Screen.Resolved, Source, nullptr, false, false, 1.f, FRDGEventName(TEXT("VessaUICopyRenderTarget")));
	else
		CopyRenderTargetOnMeshRegion(Renderer, GraphBuilder, Source, Screen.Resolved, ShaderMap, RegionVertices, LocalToClip, bSecondFlag,
			FIntRect(0, 0, Size.X, Size.Y), UVScaleOffset);

	// Filtering would blend neighbouring colours and, worse, neighbouring places into ones that no
	// pixel was given, so both passes read exact texels.
	FRHISamplerState* Point = TStaticSamplerState<SF_Point, AM_Clamp, AM_Clamp, AM_Clamp>::GetRHI();
	const FVector2f RegionSize(float(Size.X), float(Size.Y));
	const float Axis = SortAxis != 0 ? 1.f : 0.f;

	FVessaUIPostProcessPixelSortRankPS::FParameters Rank;
	Rank.MainTex = Source->GetRHI();
	Rank.MainTexSampler = Point;
	Rank.RegionSize = RegionSize;
	Rank.Band = Band;
	Rank.SortAxis = Axis;
	Rank.SortKey = float(SortKey);
	Rank.Descending = bDescending ? 1.f : 0.f;
	// The gather below gets the same radius and axis; with others it would look for pixels where
	// the rank pass did not send them.
	Rank.SearchRadius = float(Passes);
	Rank.IntervalParams = FVector4f(float(IntervalMode), float(IntervalLength), Randomness, 0.f);
	auto* RankPass = GraphBuilder.AllocParameters<FVessaUIPixelSortPassParameters>();
	RankPass->SourceTexture = Source;
	AddSortPass<FVessaUIPostProcessPixelSortRankPS>(GraphBuilder, ShaderMap, RankPass, Destinations, Rank, TEXT("VessaUIPixelSortRank"));

	FVessaUIPostProcessPixelSortGatherPS::FParameters Gather;
	Gather.MainTex = Source->GetRHI();
	Gather.MainTexSampler = Point;
	Gather.DestinationTex = Destinations->GetRHI();
	Gather.DestinationTexSampler = Point;
	Gather.RegionSize = RegionSize;
	Gather.SortAxis = Axis;
	Gather.SearchRadius = float(Passes);
	auto* GatherPass = GraphBuilder.AllocParameters<FVessaUIPixelSortGatherParameters>();
	GatherPass->SourceTexture = Source;
	// Naming Destinations as an input here makes the graph run the rank pass first.
	GatherPass->DestinationTexture = Destinations;
	AddSortPass<FVessaUIPostProcessPixelSortGatherPS>(GraphBuilder, ShaderMap, GatherPass, Result, Gather, TEXT("VessaUIPixelSortGather"));

	WritePostProcessOutput(*this, GraphBuilder, Renderer, ShaderMap, SceneDepthTexture, Screen, Result, bFullTarget, LocalToClip, bHasSceneDepth,
		SceneDepthBlend, SceneDepthFade, SceneDepthScaleOffset, ViewportRect, Point);
}
