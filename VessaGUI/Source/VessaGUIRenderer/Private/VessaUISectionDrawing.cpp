#include "VessaUISectionDrawing.h"

#include "Logging/LogMacros.h"
#include "MaterialShader.h"
#include "SceneView.h"
#include "VessaUIMaterialShaders.h"
#include "VessaUIPassParameters.h"
#include "VessaUIRenderResources.h"
#include "VessaUIShaders.h"
#include "VessaUIStats.h"

DEFINE_LOG_CATEGORY_STATIC(LogVessaUIRenderer, Log, All);

namespace
{
constexpr int32 NumBuiltInKeys = 8;

struct FBuiltInCache
{
	TShaderRef<FVessaUIBaseVS> VertexShaders[NumBuiltInKeys];
	TShaderRef<FVessaUIBasePS> PixelShaders[NumBuiltInKeys];
	bool bFetched[NumBuiltInKeys] = {};
	uint64 LastPipelineKey = ~0ull;
};

struct FMaterialCache
{
	// World passes: per pixel-shader choice (plain, depth fade), the last material looked up.
	const FMaterial* LastMaterial[2] = {nullptr, nullptr};
	TShaderRef<FVessaUIScreenRenderVS> VertexShader[2];
	TShaderRef<FVessaUIScreenRenderPS> PixelShader[2];
	const FMaterial* LastPipelineMaterial = nullptr;
	uint32 LastPipelineKey = ~0u;
	FUniformBufferRHIRef SceneDepthBuffer;
};

// Everything one pass execution works with.
struct FPassContext
{
	FPassContext(const FVessaUIDrawPassSetup& InSetup, FRHICommandList& InRHICmdList, const FGlobalShaderMap* InShaderMap)
		: Setup(InSetup), RHICmdList(InRHICmdList), ShaderMap(InShaderMap)
	{
	}

	const FVessaUIDrawPassSetup& Setup;
	FRHICommandList& RHICmdList;
	const FGlobalShaderMap* ShaderMap;
	bool bWorld = false;
	float BlendDepth = 0.f;
	int32 DepthFade = 0;
	FRHITexture* SceneDepth = nullptr;
	FRHITexture* Backdrop = nullptr;
	FBuiltInCache BuiltIn;
	FMaterialCache Material;
	FVessaUIDrawPassStats LocalStats;

	FVessaUIDrawPassStats& Stats() { return Setup.Stats ? *Setup.Stats : LocalStats; }
	ERHIFeatureLevel::Type FeatureLevel() const { return Setup.View ? Setup.View->GetFeatureLevel() : GMaxRHIFeatureLevel; }
};

// The buffers and draw range of an item, through the item it was merged into.
struct FDrawRange
{
	const FVessaUIDrawBundle* Bundle = nullptr;
	uint32 FirstIndex = 0;
	uint32 NumPrimitives = 0;
};

FDrawRange RangeOf(const TArray<FVessaUIDrawItem>& Items, const FVessaUIDrawItem& Item, bool bWorld)
{
	const FVessaUIDrawItem& Owner = Items.IsValidIndex(Item.MergedInto) ? Items[Item.MergedInto] : Item;
	FDrawRange Range;
	Range.Bundle = Owner.Bundle.Get();
	Range.FirstIndex = Owner.FirstIndex;
	Range.NumPrimitives = Owner.NumPrimitives;
	if (bWorld && Item.PrimitiveRanges.Num() > 0)
	{
		Range.NumPrimitives = 0;
		for (const FVessaUIPrimitiveRange& Primitives : Item.PrimitiveRanges) Range.NumPrimitives += Primitives.NumPrimitives;
	}
	return Range;
}

FRHITexture* OrDefault(FRHITexture* Texture, FTexture* Default)
{
	return Texture ? Texture : Default->TextureRHI.GetReference();
}

FRHISamplerState* OrDefault(FRHISamplerState* Sampler)
{
	return Sampler ? Sampler : GetDefaultSampler(SF_Bilinear, AM_Clamp);
}

FVector4f GammaValues(float Gamma)
{
	const float Safe = Gamma > 0.f ? Gamma : 2.2f;
	return FVector4f(2.2f / Safe, 1.f / Safe, 0.f, 0.f);
}

bool HasOwnBlendState(EVessaUIBlendMode Mode)
{
	return VessaUIBlendModeIsFixedFunction(Mode);
}

FRHIBlendState* PremultipliedBlend()
{
	return TStaticBlendState<CW_RGBA, BO_Add, BF_One, BF_InverseSourceAlpha, BO_Add, BF_One, BF_InverseSourceAlpha>::GetRHI();
}

FRHIBlendState* BuiltInBlendState(EVessaUIBlendMode Mode)
{
	switch (Mode)
	{
	case EVessaUIBlendMode::Additive: return TStaticBlendState<CW_RGBA, BO_Add, BF_One, BF_One, BO_Add, BF_Zero, BF_One>::GetRHI();
	case EVessaUIBlendMode::Multiply: return GVessaUIMultiplyBlendState.BlendStateRHI;
	case EVessaUIBlendMode::Screen: return GVessaUIScreenBlendState.BlendStateRHI;
	case EVessaUIBlendMode::Exclusion: return GVessaUIExclusionBlendState.BlendStateRHI;
	default: return PremultipliedBlend();
	}
}

FRHIBlendState* MaterialBlendState(EBlendMode Mode)
{
	switch (Mode)
	{
	case BLEND_Translucent: return GVessaUIMaterialTranslucentBlendState.BlendStateRHI;
	case BLEND_Additive: return GVessaUIMaterialAdditiveBlendState.BlendStateRHI;
	case BLEND_Modulate: return TStaticBlendState<CW_RGB, BO_Add, BF_Zero, BF_SourceColor>::GetRHI();
	case BLEND_AlphaComposite: return PremultipliedBlend();
	case BLEND_AlphaHoldout: return TStaticBlendState<CW_RGBA, BO_Add, BF_Zero, BF_InverseSourceAlpha, BO_Add, BF_Zero, BF_InverseSourceAlpha>::GetRHI();
	default: return TStaticBlendState<>::GetRHI();
	}
}

FRHIRasterizerState* RasterizerState(bool bWireframe, ERasterizerCullMode Cull)
{
	switch (Cull)
	{
	case CM_CW: return bWireframe ? TStaticRasterizerState<FM_Wireframe, CM_CW>::GetRHI() : TStaticRasterizerState<FM_Solid, CM_CW>::GetRHI();
	case CM_CCW: return bWireframe ? TStaticRasterizerState<FM_Wireframe, CM_CCW>::GetRHI() : TStaticRasterizerState<FM_Solid, CM_CCW>::GetRHI();
	default: return bWireframe ? TStaticRasterizerState<FM_Wireframe, CM_None>::GetRHI() : TStaticRasterizerState<FM_Solid, CM_None>::GetRHI();
	}
}

FMatrix44f ModelViewProjection(const FPassContext& Context, const FVessaUIDrawItem& Item)
{
	// Multiplied in doubles: world positions far from the origin keep their precision.
	const FMatrix ViewProjection = Context.Setup.View ? Context.Setup.View->ViewMatrices.GetViewProjectionMatrix() : FMatrix::Identity;
	return FMatrix44f(Item.LocalToWorld * ViewProjection);
}

void DrawRange(FRHICommandList& RHICmdList, const FDrawRange& Range, uint32 VertexCount)
{
	RHICmdList.SetStreamSource(0, Range.Bundle->VertexBuffer, 0);
	RHICmdList.DrawIndexedPrimitive(Range.Bundle->IndexBuffer, 0, 0, VertexCount, Range.FirstIndex, Range.NumPrimitives, 1);
}

void DrawBuiltInSection(FPassContext& Context, const FVessaUIDrawItem& Item)
{
	const FDrawRange Range = RangeOf(*Context.Setup.Items, Item, Context.bWorld);
	if (!Range.Bundle || !Range.Bundle->VertexBuffer || !Range.Bundle->IndexBuffer)
	{
		++Context.Stats().ItemsSkipped;
		return;
	}
	const FVessaDrawTextureSet& Textures = Range.Bundle->TextureSet;
	const bool bBackdrop = Context.Backdrop != nullptr;
	EVessaUIBlendMode Mode = Textures.BlendMode;
	if (!bBackdrop && !HasOwnBlendState(Mode)) Mode = EVessaUIBlendMode::Alpha;

	const int32 Key = (Context.bWorld ? 1 : 0) + (Context.bWorld && Context.DepthFade > 0 ? 2 : 0) + (bBackdrop ? 4 : 0);
	FBuiltInCache& Cache = Context.BuiltIn;
	if (!Cache.bFetched[Key])
	{
		FVessaUIBasePS::FPermutationDomain Permutation;
		Permutation.Set<FVessaUIBasePS::FWorldSpace>((Key & 1) != 0);
		Permutation.Set<FVessaUIBasePS::FDepthFade>((Key & 2) != 0);
		Permutation.Set<FVessaUIBasePS::FBackdrop>((Key & 4) != 0);
		Cache.VertexShaders[Key] = TShaderMapRef<FVessaUIBaseVS>(Context.ShaderMap);
		Cache.PixelShaders[Key] = TShaderMapRef<FVessaUIBasePS>(Context.ShaderMap, Permutation);
		Cache.bFetched[Key] = true;
	}
	const TShaderRef<FVessaUIBaseVS>& VertexShader = Cache.VertexShaders[Key];
	const TShaderRef<FVessaUIBasePS>& PixelShader = Cache.PixelShaders[Key];
	if (!VertexShader.IsValid() || !PixelShader.IsValid())
	{
		++Context.Stats().ItemsSkipped;
		return;
	}

	FRHICommandList& RHICmdList = Context.RHICmdList;
	const uint64 PipelineKey = uint64(Mode) | (uint64(Context.Setup.bDepthTest) << 8) | (uint64(Item.SectionFlags & 1) << 9) | (uint64(Key) << 10)
		| (uint64(PT_TriangleList) << 16);
	if (PipelineKey != Cache.LastPipelineKey)
	{
		FGraphicsPipelineStateInitializer Pipeline;
		RHICmdList.ApplyCachedRenderTargets(Pipeline);
		Pipeline.BlendState = BuiltInBlendState(Mode);
		Pipeline.RasterizerState = TStaticRasterizerState<FM_Solid, CM_None>::GetRHI();
		Pipeline.DepthStencilState = Context.Setup.bDepthTest ? TStaticDepthStencilState<false, CF_GreaterEqual>::GetRHI()
															  : TStaticDepthStencilState<false, CF_Always>::GetRHI();
		Pipeline.BoundShaderState.VertexDeclarationRHI = GVessaUIVertexDeclaration.VertexDeclarationRHI;
		Pipeline.BoundShaderState.VertexShaderRHI = VertexShader.GetVertexShader();
		Pipeline.BoundShaderState.PixelShaderRHI = PixelShader.GetPixelShader();
		Pipeline.PrimitiveType = PT_TriangleList;
		SetGraphicsPipelineState(RHICmdList, Pipeline);
		Cache.LastPipelineKey = PipelineKey;
		++Context.Stats().PipelineStateSets;
	}

	FVessaUIBaseVS::FParameters VertexParameters;
	VertexParameters.VessaUI_MVP = ModelViewProjection(Context, Item);
	VertexParameters.VessaUI_RenderLayerTable = OrDefault(Textures.RenderLayerTableRHI, GBlackTexture);
	VertexParameters.VessaUI_RenderLayerWidgetData = OrDefault(Textures.WidgetPropertyDataRHI, GBlackTexture);
	SetShaderParameters(RHICmdList, VertexShader, VertexShader.GetVertexShader(), VertexParameters);

	const FIntRect& Rect = Context.Setup.PassRect;
	FVessaUIBasePS::FParameters Parameters;
	Parameters.VessaUI_GammaValues = GammaValues(Context.Setup.Gamma);
	Parameters.VessaUI_FontAtlasInfo = Textures.FontAtlasInfo;
	Parameters.VessaUI_MainTex = OrDefault(Textures.MainTextureRHI, GWhiteTexture);
	Parameters.VessaUI_MainTexSampler = OrDefault(Textures.MainSamplerRHI);
	Parameters.VessaUI_FontTex = OrDefault(Textures.FontTextureRHI, GBlackArrayTexture);
	Parameters.VessaUI_FontTexSampler = OrDefault(Textures.FontSamplerRHI);
	Parameters.VessaUI_WidgetDataTex = OrDefault(Textures.WidgetPropertyDataRHI, GBlackTexture);
	Parameters.VessaUI_ClipDataTex = OrDefault(Textures.ClipDataRHI, GBlackTexture);
	Parameters.VessaUI_RectBlockDataTex = OrDefault(Textures.RectBlockDataRHI, GBlackTexture);
	Parameters.VessaUI_PaintDataTex = OrDefault(Textures.PaintDataRHI, GBlackTexture);
	Parameters.VessaUI_MaskTex0 = OrDefault(Textures.ClipMask0RHI, GWhiteTexture);
	Parameters.VessaUI_MaskTexSampler0 = OrDefault(Textures.ClipMask0SamplerRHI);
	Parameters.VessaUI_MaskTex1 = OrDefault(Textures.ClipMask1RHI, GWhiteTexture);
	Parameters.VessaUI_MaskTexSampler1 = OrDefault(Textures.ClipMask1SamplerRHI);
	Parameters.VessaUI_SceneDepthTex = OrDefault(Context.SceneDepth, GBlackTexture);
	Parameters.VessaUI_SceneDepthTexSampler = GetDefaultSampler(SF_Point, AM_Clamp);
	Parameters.VessaUI_SceneDepthTextureScaleOffset = Context.Setup.SceneDepthScaleOffset;
	Parameters.VessaUI_SceneDepthBlend = Context.bWorld ? Context.BlendDepth : 0.f;
	Parameters.VessaUI_SceneDepthFade = Context.bWorld ? Context.DepthFade : 0;
	Parameters.VessaUI_ViewSizeInv = FVector2f(1.f / float(FMath::Max(Rect.Width(), 1)), 1.f / float(FMath::Max(Rect.Height(), 1)));
	Parameters.VessaUI_BlendParams = FVector4f(float(uint8(Mode)), bBackdrop && Context.Setup.bDrawsIntoViewTarget ? 1.f : 0.f,
		bBackdrop ? float(Context.Setup.BackdropOrigin.X) : 0.f, bBackdrop ? float(Context.Setup.BackdropOrigin.Y) : 0.f);
	Parameters.VessaUI_BackdropTex = OrDefault(Context.Backdrop, GBlackTexture);
	SetShaderParameters(RHICmdList, PixelShader, PixelShader.GetPixelShader(), Parameters);

	DrawRange(RHICmdList, Range, Item.VertexCount);
	++Context.Stats().ItemsDrawn;
}

void DumpMaterialDraw(const FPassContext& Context, int32 Index, const TCHAR* Outcome)
{
	if (Context.bWorld || !VessaUIDumpMaterialDraws()) return;
	UE_LOG(LogVessaUIRenderer, Log, TEXT("VessaUI material draw: item %d %s"), Index, Outcome);
}

void DrawMaterialSection(FPassContext& Context, const FVessaUIDrawItem& Item, int32 Index, bool bWireframeSwitch)
{
	auto Skip = [&Context, Index](const TCHAR* Why) {
		DumpMaterialDraw(Context, Index, Why);
		++Context.Stats().ItemsSkipped;
	};
	const FMaterialRenderProxy* Proxy = bWireframeSwitch ? Context.Setup.WireframeMaterialProxy : Item.MaterialRenderProxy;
	if (!Proxy) return Skip(TEXT("skipped: no material proxy"));
	const FMaterial* Material = Proxy->GetIncompleteMaterialWithFallback(Context.FeatureLevel());
	if (!Material) return Skip(TEXT("skipped: no material"));
	const FDrawRange Range = RangeOf(*Context.Setup.Items, Item, Context.bWorld);
	if (!Range.Bundle || !Range.Bundle->VertexBuffer || !Range.Bundle->IndexBuffer) return Skip(TEXT("skipped: no vertex buffer"));
	FRHIUniformBuffer* ViewBuffer = Context.Setup.View ? Context.Setup.View->GetOrCreateViewUniformBuffer() : nullptr;
	if (!ViewBuffer) return Skip(TEXT("skipped: no view uniform buffer"));

	// Screen passes look the shaders up per item; world passes keep them while the material stays.
	const int32 Choice = Context.bWorld && Context.DepthFade > 0 ? 1 : 0;
	FMaterialCache& Cache = Context.Material;
	TShaderRef<FVessaUIScreenRenderVS> VertexShader;
	TShaderRef<FVessaUIScreenRenderPS> PixelShader;
	if (!Context.bWorld)
	{
		VertexShader = Material->GetShader<FVessaUIScreenRenderVS>();
		PixelShader = Material->GetShader<FVessaUIScreenRenderPS>();
	}
	else
	{
		if (Cache.LastMaterial[Choice] != Material)
		{
			Cache.LastMaterial[Choice] = Material;
			Cache.VertexShader[Choice] = Material->GetShader<FVessaUIScreenRenderVS>();
			Cache.PixelShader[Choice] = Choice ? TShaderRef<FVessaUIScreenRenderPS>(Material->GetShader<FVessaUIWorldRenderDepthFadePS>().GetShader())
											   : TShaderRef<FVessaUIScreenRenderPS>(Material->GetShader<FVessaUIWorldRenderPS>().GetShader());
		}
		VertexShader = Cache.VertexShader[Choice];
		PixelShader = Cache.PixelShader[Choice];
	}
	if (!VertexShader.IsValid() || !PixelShader.IsValid()) return Skip(TEXT("skipped: material has no UI shaders"));

	FRHICommandList& RHICmdList = Context.RHICmdList;
	const uint32 PipelineKey = uint32(bWireframeSwitch) | (uint32(Item.SectionFlags & 1) << 1) | (uint32(Choice) << 2);
	if (Material != Cache.LastPipelineMaterial || PipelineKey != Cache.LastPipelineKey)
	{
		const EBlendMode Blend = Material->GetBlendMode();
		const bool bOpaque = Blend == BLEND_Opaque || Blend == BLEND_Masked;
		FGraphicsPipelineStateInitializer Pipeline;
		RHICmdList.ApplyCachedRenderTargets(Pipeline);
		Pipeline.BlendState = MaterialBlendState(Blend);
		if (!Context.Setup.bDepthTest) Pipeline.DepthStencilState = TStaticDepthStencilState<false, CF_Always>::GetRHI();
		else if (bOpaque) Pipeline.DepthStencilState = TStaticDepthStencilState<true, CF_GreaterEqual>::GetRHI();
		else if (Material->ShouldDisableDepthTest()) Pipeline.DepthStencilState = TStaticDepthStencilState<false, CF_Always>::GetRHI();
		else Pipeline.DepthStencilState = TStaticDepthStencilState<false, CF_GreaterEqual>::GetRHI();
		const ERasterizerCullMode Cull = Material->IsTwoSided() ? CM_None : ((Item.SectionFlags & 1) ? CM_CCW : CM_CW);
		Pipeline.RasterizerState = RasterizerState(Material->IsWireframe() || bWireframeSwitch, Cull);
		Pipeline.BoundShaderState.VertexDeclarationRHI = GVessaUIVertexDeclaration.VertexDeclarationRHI;
		Pipeline.BoundShaderState.VertexShaderRHI = VertexShader.GetVertexShader();
		Pipeline.BoundShaderState.PixelShaderRHI = PixelShader.GetPixelShader();
		Pipeline.PrimitiveType = PT_TriangleList;
		SetGraphicsPipelineState(RHICmdList, Pipeline);
		Cache.LastPipelineMaterial = Material;
		Cache.LastPipelineKey = PipelineKey;
		++Context.Stats().PipelineStateSets;
	}

	const FVessaDrawTextureSet& Textures = Range.Bundle->TextureSet;
	FRHIVertexShader* VertexRHI = VertexShader.GetVertexShader();
	FRHIPixelShader* PixelRHI = PixelShader.GetPixelShader();
	VertexShader->SetParameters(RHICmdList, VertexRHI, Proxy, *Material, *Context.Setup.View);
	SetTextureParameter(RHICmdList, VertexRHI, VertexShader->RenderLayerTableParameter, OrDefault(Textures.RenderLayerTableRHI, GBlackTexture));
	SetTextureParameter(RHICmdList, VertexRHI, VertexShader->RenderLayerWidgetDataParameter, OrDefault(Textures.WidgetPropertyDataRHI, GBlackTexture));
	PixelShader->SetParameters(RHICmdList, PixelRHI, Proxy, *Material, *Context.Setup.View);
	SetShaderValue(RHICmdList, PixelRHI, PixelShader->VessaUIGammaValuesParameter, GammaValues(Context.Setup.Gamma));
	if (Context.bWorld)
	{
		if (!Cache.SceneDepthBuffer)
		{
			FVessaUIWorldRenderDepthTexUB DepthTex;
			DepthTex._SceneDepthTex = OrDefault(Context.SceneDepth, GBlackTexture);
			DepthTex._SceneDepthTexSampler = GetDefaultSampler(SF_Point, AM_Clamp);
			Cache.SceneDepthBuffer = TUniformBufferRef<FVessaUIWorldRenderDepthTexUB>::CreateUniformBufferImmediate(DepthTex, UniformBuffer_SingleFrame);
		}
		RHICmdList.SetShaderUniformBuffer(PixelRHI, FName(TEXT("VessaUIWorldRenderDepthTexUB")), Cache.SceneDepthBuffer);
		const FVessaUIWorldRenderPS* World = static_cast<const FVessaUIWorldRenderPS*>(PixelShader.GetShader());
		SetShaderValue(RHICmdList, PixelRHI, World->SceneDepthBlendParameter, Context.BlendDepth);
		SetShaderValue(RHICmdList, PixelRHI, World->SceneDepthTextureScaleOffsetParameter, Context.Setup.SceneDepthScaleOffset);
		if (Choice) SetShaderValue(RHICmdList, PixelRHI, static_cast<const FVessaUIWorldRenderDepthFadePS*>(World)->SceneDepthFadeParameter, Context.DepthFade);
	}

	DrawRange(RHICmdList, Range, Item.VertexCount);
	DumpMaterialDraw(Context, Index, bWireframeSwitch ? TEXT("drawn with the wireframe material") : TEXT("drawn"));
	++Context.Stats().ItemsDrawn;
}

void DrawItems(FPassContext& Context, int32 First, int32 End)
{
	const TArray<FVessaUIDrawItem>& Items = *Context.Setup.Items;
	First = FMath::Max(First, 0);
	End = FMath::Min(End, Items.Num());
	if (Context.Setup.bDrawNormal)
	{
		for (int32 Index = First; Index < End; ++Index)
		{
			if (Items[Index].bBuiltIn) DrawBuiltInSection(Context, Items[Index]);
			else DrawMaterialSection(Context, Items[Index], Index, false);
		}
	}
	if (Context.Setup.bDrawWireframe)
		for (int32 Index = First; Index < End; ++Index) DrawMaterialSection(Context, Items[Index], Index, true);
}

void SetPassViewport(FRHICommandList& RHICmdList, const FIntRect& Rect)
{
	RHICmdList.SetViewport(float(Rect.Min.X), float(Rect.Min.Y), 0.f, float(Rect.Max.X), float(Rect.Max.Y), 1.f);
}

template <typename ParametersType>
void BindTargets(ParametersType& Parameters, const FVessaUIDrawPassSetup& Setup)
{
	Parameters.BackdropTexture = Setup.bBackdropValid ? Setup.Backdrop : nullptr;
	Parameters.RenderTargets[0] = FRenderTargetBinding(Setup.Target, ERenderTargetLoadAction::ELoad);
	if (Setup.DepthTarget)
		Parameters.RenderTargets.DepthStencil =
			FDepthStencilBinding(Setup.DepthTarget, Setup.bClearDepthTarget ? ERenderTargetLoadAction::EClear : ERenderTargetLoadAction::ELoad,
				EExclusiveDepthStencil::DepthWrite_StencilWrite);
}
}

void RecordDrawBatchStats(const TArray<FVessaUIDrawItem>& Items, int32 FirstItem, int32 EndItem)
{
	FirstItem = FMath::Max(FirstItem, 0);
	EndItem = FMath::Min(EndItem, Items.Num());
	if (EndItem <= FirstItem) return;
	uint64 Vertices = 0;
	for (int32 Index = FirstItem; Index < EndItem; ++Index) Vertices += Items[Index].VertexCount;
	FVessaUIStats::AddCounter(EVessaUIStatCounter::BatchesRecorded, uint64(EndItem - FirstItem));
	FVessaUIStats::AddCounter(EVessaUIStatCounter::VerticesRecorded, Vertices);
}

void AddScreenDrawPass(FRDGBuilder& GraphBuilder, const FVessaUIDrawPassSetup& Setup)
{
	if (!Setup.Items || !Setup.Target) return;
	RecordDrawBatchStats(*Setup.Items, Setup.FirstItem, Setup.EndItem);
	FVessaUIBackdropDrawPassParameters* PassParameters = GraphBuilder.AllocParameters<FVessaUIBackdropDrawPassParameters>();
	BindTargets(*PassParameters, Setup);
	const FGlobalShaderMap* ShaderMap = GetGlobalShaderMap(Setup.View ? Setup.View->GetFeatureLevel() : GMaxRHIFeatureLevel);
	GraphBuilder.AddPass(RDG_EVENT_NAME("VessaUIScreenDraw"), PassParameters, ERDGPassFlags::Raster, [Setup, ShaderMap](FRHICommandList& RHICmdList) {
		FPassContext Context(Setup, RHICmdList, ShaderMap);
		Context.Backdrop = Setup.bBackdropValid && Setup.Backdrop ? Setup.Backdrop->GetRHI() : nullptr;
		SetPassViewport(RHICmdList, Setup.PassRect);
		DrawItems(Context, Setup.FirstItem, Setup.EndItem);
	});
}

void AddWorldDrawPass(FRDGBuilder& GraphBuilder, const FVessaUIWorldDrawPassSetup& Setup)
{
	if (!Setup.Items || !Setup.Target) return;
	for (const FVessaUIWorldCanvasRange& Range : Setup.CanvasRanges) RecordDrawBatchStats(*Setup.Items, Range.FirstItem, Range.EndItem);
	FVessaUIWorldRenderPSParameter* PassParameters = GraphBuilder.AllocParameters<FVessaUIWorldRenderPSParameter>();
	PassParameters->SceneDepthTex = Setup.SceneDepth;
	BindTargets(*PassParameters, Setup);
	const FGlobalShaderMap* ShaderMap = GetGlobalShaderMap(Setup.View ? Setup.View->GetFeatureLevel() : GMaxRHIFeatureLevel);
	GraphBuilder.AddPass(RDG_EVENT_NAME("VessaUIWorldDraw"), PassParameters, ERDGPassFlags::Raster, [Setup, ShaderMap](FRHICommandList& RHICmdList) {
		FPassContext Context(Setup, RHICmdList, ShaderMap);
		Context.bWorld = true;
		Context.Backdrop = Setup.bBackdropValid && Setup.Backdrop ? Setup.Backdrop->GetRHI() : nullptr;
		Context.SceneDepth = Setup.SceneDepth ? Setup.SceneDepth->GetRHI() : nullptr;
		SetPassViewport(RHICmdList, Setup.PassRect);
		for (const FVessaUIWorldCanvasRange& Range : Setup.CanvasRanges)
		{
			Context.BlendDepth = Range.BlendDepth;
			Context.DepthFade = Range.DepthFade;
			DrawItems(Context, Range.FirstItem, Range.EndItem);
		}
	});
}
