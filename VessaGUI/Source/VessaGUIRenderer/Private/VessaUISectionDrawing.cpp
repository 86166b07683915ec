/*
 * Turns ranges of UI draw items into raster passes of the render graph, for screen canvases and
 * for canvases in the world. AddScreenDrawPass and AddWorldDrawPass record statistics, bind the
 * targets and capture the setup; when the graph executes, the pass body builds an FPassContext and
 * hands its item ranges to DrawItems. Built-in items are prepared, gathered while they match and
 * submitted as one draw, whereas material items are drawn singly. Both paths set pipelines on the
 * same command list, so each resets the other's cached key. The items and the view are held by
 * pointer and must outlive the graph's execution.
 */
#include "VessaUISectionDrawing.h"

#include "HAL/ThreadScratch.h"
#include "Logging/LogMacros.h"
#include "MaterialShader.h"
#include "SceneView.h"
#include "VessaUIMaterialShaders.h"
#include "VessaUIPassParameters.h"
#include "VessaUIRenderResources.h"
#include "VessaUIShaders.h"
#include "VessaUIStats.h"

#include <cstring>
#include <new>

DEFINE_LOG_CATEGORY_STATIC(LogVessaUIRenderer, Log, All);

namespace
{
// One key for each combination of three bits: 1 for world, 2 for depth fade, 4 for backdrop.
// PrepareBuiltInDraw builds the key and uses it as an index into the arrays below.
constexpr int32 NumBuiltInKeys = 8;

struct FBuiltInCache
{
	TShaderRef<FVessaUIBaseVS> VertexShaders[NumBuiltInKeys];
	TShaderRef<FVessaUIBasePS> PixelShaders[NumBuiltInKeys];
	// Set even when the lookup found no valid shader, so a missing shader is looked up once per
	// pass and not for each item.
	bool bFetched[NumBuiltInKeys] = {};
	// A value that no draw builds, so the first built-in item of a pass sets its pipeline.
	uint64 LastPipelineKey = ~0ull;
};

struct FMaterialCache
{
	// World passes: per pixel-shader choice (plain, depth fade), the last material looked up.
	const FMaterial* LastMaterial[2] = {nullptr, nullptr};
	TShaderRef<FVessaUIScreenRenderVS> VertexShader[2];
	TShaderRef<FVessaUIScreenRenderPS> PixelShader[2];
	// Null matches no material being drawn. SubmitBuiltInPipeline puts it back to null to force
	// the next material item to set its pipeline.
	const FMaterial* LastPipelineMaterial = nullptr;
	uint32 LastPipelineKey = ~0u;
	// Made by the first material item of a world pass and reused after that, since the scene depth
	// texture does not change within a pass.
	FUniformBufferRHIRef SceneDepthBuffer;
};

// Everything one pass execution works with.
struct FPassContext
{
	FPassContext(const FVessaUIDrawPassSetup& InSetup, FRHICommandList& InRHICmdList, const FGlobalShaderMap* InShaderMap)
		: Setup(InSetup), RHICmdList(InRHICmdList), ShaderMap(InShaderMap)
	{
	}

	// Refers to the copy held by the pass's lambda, which exists for as long as the pass body
	// runs.
	const FVessaUIDrawPassSetup& Setup;
	FRHICommandList& RHICmdList;
	const FGlobalShaderMap* ShaderMap;
	bool bWorld = false;
	// This and the depth fade change from one canvas range to the next; a screen pass leaves both
	// at zero.
	float BlendDepth = 0.f;
	int32 DepthFade = 0;
	FRHITexture* SceneDepth = nullptr;
	FRHITexture* Backdrop = nullptr;
	FBuiltInCache BuiltIn;
	FMaterialCache Material;
	FVessaUIDrawPassStats LocalStats;

	// Without a caller's counters the counts go to a local set that is dropped with the context,
	// so the drawing code needs no null checks.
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
	// An index outside the list means the item was not merged and owns its buffers. Merging is
	// followed one step: an item merged into item 3 draws item 3's bundle and range.
	const FVessaUIDrawItem& Owner = Items.IsValidIndex(Item.MergedInto) ? Items[Item.MergedInto] : Item;
	FDrawRange Range;
	Range.Bundle = Owner.Bundle.Get();
	Range.FirstIndex = Owner.FirstIndex;
	Range.NumPrimitives = Owner.NumPrimitives;
	if (bWorld && Item.PrimitiveRanges.Num() > 0)
	{
		// The ranges are drawn as one run from the owner's first index: ranges of 4 and 6
		// triangles give 10.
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
	// Zero or a negative gamma counts as 2.2, which avoids a division by zero. Gamma 2.2 gives (1,
	// 0.4545) and gamma 1 gives (2.2, 1).
	const float Safe = Gamma > 0.f ? Gamma : 2.2f;
	return FVector4f(2.2f / Safe, 1.f / Safe, 0.f, 0.f);
}

bool HasOwnBlendState(EVessaUIBlendMode Mode)
{
	return VessaUIBlendModeIsFixedFunction(Mode);
}

FRHIBlendState* PremultipliedBlend()
{
	// The result is source + target * (1 - source alpha), for colour already multiplied by its
	// alpha. A source of 0.5 with alpha 0.5 over 0.2 gives 0.5 + 0.1 = 0.6.
	return TStaticBlendState<CW_RGBA, BO_Add, BF_One, BF_InverseSourceAlpha, BO_Add, BF_One, BF_InverseSourceAlpha>::GetRHI();
}

FRHIBlendState* BuiltInBlendState(EVessaUIBlendMode Mode)
{
	switch (Mode)
	{
	// Colours add up, while the alpha factors zero and one leave the target's alpha as it was.
	case EVessaUIBlendMode::Additive: return TStaticBlendState<CW_RGBA, BO_Add, BF_One, BF_One, BO_Add, BF_Zero, BF_One>::GetRHI();
	case EVessaUIBlendMode::Multiply: return GVessaUIMultiplyBlendState.BlendStateRHI;
	case EVessaUIBlendMode::Screen: return GVessaUIScreenBlendState.BlendStateRHI;
	case EVessaUIBlendMode::Exclusion: return GVessaUIExclusionBlendState.BlendStateRHI;
	// Modes without a fixed-function state land here; PrepareBuiltInDraw has by then either
	// replaced the mode with Alpha or left the blending to the shader.
	default: return PremultipliedBlend();
	}
}

FRHIBlendState* MaterialBlendState(EBlendMode Mode)
{
	switch (Mode)
	{
	case BLEND_Translucent: return GVessaUIMaterialTranslucentBlendState.BlendStateRHI;
	case BLEND_Additive: return GVessaUIMaterialAdditiveBlendState.BlendStateRHI;
	// Multiplies the target's colour by the source. The write mask leaves out alpha, so the
	// target's coverage is kept.
	case BLEND_Modulate: return TStaticBlendState<CW_RGB, BO_Add, BF_Zero, BF_SourceColor>::GetRHI();
	case BLEND_AlphaComposite: return PremultipliedBlend();
	// Adds nothing and scales the target's colour and alpha by 1 - source alpha, so a source alpha
	// of 1 cuts a hole.
	case BLEND_AlphaHoldout: return TStaticBlendState<CW_RGBA, BO_Add, BF_Zero, BF_InverseSourceAlpha, BO_Add, BF_Zero, BF_InverseSourceAlpha>::GetRHI();
	// Opaque and masked materials overwrite the target.
	default: return TStaticBlendState<>::GetRHI();
	}
}

FRHIRasterizerState* RasterizerState(bool bWireframe, ERasterizerCullMode Cull)
{
	// Static states are template instances, so fill and cull mode cannot be passed in at run time
	// and each pair is written out.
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
	// Expects a bundle with both buffers; PrepareBuiltInDraw and DrawMaterialSection turn away
	// items that lack them before coming here.
	RHICmdList.SetStreamSource(0, Range.Bundle->VertexBuffer, 0);
	RHICmdList.DrawIndexedPrimitive(Range.Bundle->IndexBuffer, 0, 0, VertexCount, Range.FirstIndex, Range.NumPrimitives, 1);
}

// Shader parameters built into zeroed storage, so that two sets holding the same values hold
// the same bytes and can be compared as the shader reads them.
template <typename ParametersType>
struct TComparableParameters
{
	alignas(ParametersType) uint8 Bytes[sizeof(ParametersType)] = {};
	ParametersType* Parameters = nullptr;

	TComparableParameters() { Parameters = new (Bytes) ParametersType; }
	~TComparableParameters() { Parameters->~ParametersType(); }
	// A memberwise copy would leave the pointer aimed at the other object's bytes, so copying is
	// ruled out.
	TComparableParameters(const TComparableParameters&) = delete;
	TComparableParameters& operator=(const TComparableParameters&) = delete;
	ParametersType& operator*() { return *Parameters; }
	// Compares textures and samplers by pointer and numbers by bit pattern. Equal values with
	// different bits, such as 0 and -0, count as different, which costs an extra draw but does not
	// change the picture.
	bool SameAs(const TComparableParameters& Other) const { return std::memcmp(Bytes, Other.Bytes, sizeof(Bytes)) == 0; }
};

// A built-in item ready to draw: its pipeline, its shaders' parameters and its buffers.
struct FBuiltInDraw
{
	FDrawRange Range;
	uint32 VertexCount = 0;
	uint64 PipelineKey = 0;
	// The mode that selects the blend state. It can differ from the mode passed to the shader in
	// VessaUI_BlendParams.
	EVessaUIBlendMode Mode = EVessaUIBlendMode::Alpha;
	int32 Key = 0;
	TComparableParameters<FVessaUIBaseVS::FParameters> VertexParameters;
	TComparableParameters<FVessaUIBasePS::FParameters> PixelParameters;

	// Drawing the other in the same draw gives the same pixels: the same pipeline and parameters.
	bool BatchesWith(const FBuiltInDraw& Other) const
	{
		// The matrix and the textures are part of the parameters, so items with another transform
		// or another atlas do not batch.
		return PipelineKey == Other.PipelineKey && VertexParameters.SameAs(Other.VertexParameters) && PixelParameters.SameAs(Other.PixelParameters);
	}
};

bool PrepareBuiltInDraw(FPassContext& Context, const FVessaUIDrawItem& Item, FBuiltInDraw& Draw)
{
	// Works out all that a draw needs without touching the command list, so the caller can compare
	// it with the pending batch first. On failure the item is counted as skipped and the draft has
	// not been written to.
	const FDrawRange Range = RangeOf(*Context.Setup.Items, Item, Context.bWorld);
	if (!Range.Bundle || !Range.Bundle->VertexBuffer || !Range.Bundle->IndexBuffer)
	{
		++Context.Stats().ItemsSkipped;
		return false;
	}
	const FVessaDrawTextureSet& Textures = Range.Bundle->TextureSet;
	const bool bBackdrop = Context.Backdrop != nullptr;
	EVessaUIBlendMode Mode = Textures.BlendMode;
	// A mode without a fixed-function state needs the backdrop in its shader; when the pass has
	// none, the item falls back to plain alpha blending.
	if (!bBackdrop && !HasOwnBlendState(Mode)) Mode = EVessaUIBlendMode::Alpha;
	// A draw that reads its backdrop for parts of itself works out the whole blend in its shader,
	// its own mode included, so it adds by premultiplied blending whatever its mode.
	const EVessaUIBlendMode StateMode = bBackdrop && Textures.bReadsBackdrop ? EVessaUIBlendMode::Alpha : Mode;

	// A world item with depth fade over a backdrop gets 1 + 2 + 4 = 7, a screen item over a
	// backdrop gets 4. The fade bit is set only together with the world bit.
	const int32 Key = (Context.bWorld ? 1 : 0) + (Context.bWorld && Context.DepthFade > 0 ? 2 : 0) + (bBackdrop ? 4 : 0);
	FBuiltInCache& Cache = Context.BuiltIn;
	if (!Cache.bFetched[Key])
	{
		FVessaUIBasePS::FPermutationDomain Permutation;
		Permutation.Set<FVessaUIBasePS::FWorldSpace>((Key & 1) != 0);
		Permutation.Set<FVessaUIBasePS::FDepthFade>((Key & 2) != 0);
		Permutation.Set<FVessaUIBasePS::FBackdrop>((Key & 4) != 0);
		// The vertex shader has no permutations here; it is stored per key so that one index
		// serves both arrays.
		Cache.VertexShaders[Key] = TShaderMapRef<FVessaUIBaseVS>(Context.ShaderMap);
		Cache.PixelShaders[Key] = TShaderMapRef<FVessaUIBasePS>(Context.ShaderMap, Permutation);
		Cache.bFetched[Key] = true;
	}
	if (!Cache.VertexShaders[Key].IsValid() || !Cache.PixelShaders[Key].IsValid())
	{
		++Context.Stats().ItemsSkipped;
		return false;
	}
	Draw.Range = Range;
	Draw.VertexCount = Item.VertexCount;
	Draw.Mode = StateMode;
	Draw.Key = Key;
	// Packs the state into separate bit fields: blend mode from bit 0, depth test at bit 8,
	// section flag at bit 9, shader key from bit 10 and primitive type from bit 16. A new piece of
	// pipeline state must get bits here, or items that differ in it would share a pipeline.
	Draw.PipelineKey = uint64(StateMode) | (uint64(Context.Setup.bDepthTest) << 8) | (uint64(Item.SectionFlags & 1) << 9) | (uint64(Key) << 10)
		| (uint64(PT_TriangleList) << 16);

	FVessaUIBaseVS::FParameters& VertexParameters = *Draw.VertexParameters;
	VertexParameters.VessaUI_MVP = ModelViewProjection(Context, Item);
	VertexParameters.VessaUI_RenderLayerTable = OrDefault(Textures.RenderLayerTableRHI, GBlackTexture);
	VertexParameters.VessaUI_RenderLayerWidgetData = OrDefault(Textures.WidgetPropertyDataRHI, GBlackTexture);

	const FIntRect& Rect = Context.Setup.PassRect;
	FVessaUIBasePS::FParameters& Parameters = *Draw.PixelParameters;
	Parameters.VessaUI_GammaValues = GammaValues(Context.Setup.Gamma);
	Parameters.VessaUI_FontAtlasInfo = Textures.FontAtlasInfo;
	// Null textures and samplers are replaced by engine defaults, so each slot has something
	// bound.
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
	// Point sampling keeps true depths: filtering across an edge would return a depth that lies on
	// neither surface.
	Parameters.VessaUI_SceneDepthTexSampler = GetDefaultSampler(SF_Point, AM_Clamp);
	Parameters.VessaUI_SceneDepthTextureScaleOffset = Context.Setup.SceneDepthScaleOffset;
	// Screen items get zeros here, so these values cannot split their batches.
	Parameters.VessaUI_SceneDepthBlend = Context.bWorld ? Context.BlendDepth : 0.f;
	Parameters.VessaUI_SceneDepthFade = Context.bWorld ? Context.DepthFade : 0;
	// The lower bound of 1 avoids a division by zero for an empty rectangle. A pass of 1920 by
	// 1080 gives 1/1920 and 1/1080.
	Parameters.VessaUI_ViewSizeInv = FVector2f(1.f / float(FMath::Max(Rect.Width(), 1)), 1.f / float(FMath::Max(Rect.Height(), 1)));
	// Passes the item's blend mode and not the state mode, since the shader has to know which
	// blend to compute. Two items that both use the alpha state but differ in mode therefore
	// differ in parameters and are not batched.
	Parameters.VessaUI_BlendParams = FVector4f(float(uint8(Mode)), bBackdrop && Context.Setup.bDrawsIntoViewTarget ? 1.f : 0.f,
		bBackdrop ? float(Context.Setup.BackdropOrigin.X) : 0.f, bBackdrop ? float(Context.Setup.BackdropOrigin.Y) : 0.f);
	Parameters.VessaUI_BackdropTex = OrDefault(Context.Backdrop, GBlackTexture);
	return true;
}

// Vertices and indices of consecutive items drawn as one, kept from batch to batch and frame to
// frame by the thread that draws them.
struct FBatchStaging
{
	// The buffers and arrays keep their capacity between batches, so a steady load stops
	// allocating.
	FBufferRHIRef Vertices;
	FBufferRHIRef Indices;
	TArray<uint8> VertexBytes;
	TArray<uint32> IndexValues;
};

FBatchStaging& BatchStaging()
{
	// Each thread has its own staging set, so pass bodies recorded on different threads do not
	// write into one another's batch and need no lock.
	constinit thread_local TThreadScratch<FBatchStaging> StagingOfThread;
	return StagingOfThread.Get();
}

// Grows a staging buffer to hold at least the bytes asked for; it never shrinks.
FRHIBuffer* StagingBuffer(FBufferRHIRef& Buffer, uint32 Bytes, bool bIndices)
{
	// The old contents are not carried over, because the caller rewrites the buffer for each
	// batch.
	if (!Buffer || Buffer->GetSize() < Bytes)
	{
		// Starts at 64 KiB and at least doubles after that: 1,000 bytes create 65,536, a later
		// 70,000 create 131,072, and 300,000 then create 300,000 because doubling is not enough.
		const uint32 Size = FMath::Max(Bytes, Buffer ? Buffer->GetSize() * 2 : 64u * 1024u);
		FRHIResourceCreateInfo CreateInfo(bIndices ? TEXT("VessaUIBatchIndices") : TEXT("VessaUIBatchVertices"));
		Buffer = bIndices ? RHICreateIndexBuffer(4, Size, BUF_Dynamic | BUF_IndexBuffer, CreateInfo)
						  : RHICreateVertexBuffer(Size, BUF_Dynamic | BUF_VertexBuffer, CreateInfo);
	}
	return Buffer.GetReference();
}

// The indices of a draw range as 32-bit values; false when the range lies outside its buffer or
// names a vertex its vertex buffer does not hold whole, which only a draw of its own reads as the
// rasteriser does.
bool AppendRangeIndices(const FDrawRange& Range, uint32 BaseVertex, uint32 NumVertices, TArray<uint32>& Out)
{
	// Widens to 32 bits because the gathered vertices can pass the 65,535 that a 16-bit index
	// reaches. A false result can leave part of the range in Out, so the caller must then discard
	// everything it gathered.
	const FRHIBuffer* IndexBuffer = Range.Bundle->IndexBuffer;
	const uint32 Stride = IndexBuffer->GetStride() == 4 ? 4 : 2;
	// Counted in 64 bits, since three times a large primitive count would wrap in 32.
	const uint64 Count = uint64(Range.NumPrimitives) * 3;
	// Tested before the data pointer is formed. Two triangles from index 6 with 16-bit indices
	// need (6 + 6) * 2 = 24 bytes.
	if ((uint64(Range.FirstIndex) + Count) * Stride > IndexBuffer->GetSize()) return false;
	const uint8* Data = IndexBuffer->GetData() + uint64(Range.FirstIndex) * Stride;
	for (uint64 I = 0; I < Count; ++I)
	{
		uint32 Value = 0;
		// Copied by bytes, so the index data need not be aligned for its type.
		if (Stride == 4) std::memcpy(&Value, Data + I * 4, 4);
		else
		{
			uint16 Short = 0;
			std::memcpy(&Short, Data + I * 2, 2);
			Value = Short;
		}
		if (Value >= NumVertices) return false;
		// Moves the index past the vertices gathered before: index 5 with a base of 100 becomes
		// 105.
		Out.Add(Value + BaseVertex);
	}
	return true;
}

void SubmitBuiltInPipeline(FPassContext& Context, const FBuiltInDraw& Draw)
{
	FBuiltInCache& Cache = Context.BuiltIn;
	// An equal key means that pipeline is still set, because the material path resets the key
	// whenever it sets its own.
	if (Draw.PipelineKey == Cache.LastPipelineKey) return;
	FRHICommandList& RHICmdList = Context.RHICmdList;
	FGraphicsPipelineStateInitializer Pipeline;
	// Takes the formats of the targets the pass has bound, which the pipeline must match.
	RHICmdList.ApplyCachedRenderTargets(Pipeline);
	Pipeline.BlendState = BuiltInBlendState(Draw.Mode);
	Pipeline.RasterizerState = TStaticRasterizerState<FM_Solid, CM_None>::GetRHI();
	// Depth is tested but not written. The engine's depth is reversed, nearer being greater, hence
	// the greater-or-equal test.
	Pipeline.DepthStencilState = Context.Setup.bDepthTest ? TStaticDepthStencilState<false, CF_GreaterEqual>::GetRHI()
														  : TStaticDepthStencilState<false, CF_Always>::GetRHI();
	Pipeline.BoundShaderState.VertexDeclarationRHI = GVessaUIVertexDeclaration.VertexDeclarationRHI;
	Pipeline.BoundShaderState.VertexShaderRHI = Cache.VertexShaders[Draw.Key].GetVertexShader();
	Pipeline.BoundShaderState.PixelShaderRHI = Cache.PixelShaders[Draw.Key].GetPixelShader();
	Pipeline.PrimitiveType = PT_TriangleList;
	SetGraphicsPipelineState(RHICmdList, Pipeline);
	Cache.LastPipelineKey = Draw.PipelineKey;
	// The list now holds a built-in pipeline: the next material item must set its own again.
	Context.Material.LastPipelineMaterial = nullptr;
	++Context.Stats().PipelineStateSets;
}

// Draws a run of items that batch with the first: state is set once, and a run of more than one
// item goes in one draw over their vertices and indices gathered into the staging buffers. The
// rasteriser keeps a draw's triangles in order, so the pixels are those of the items one by one.
void SubmitBuiltInBatch(FPassContext& Context, const FBuiltInDraw& First, const TArray<FDrawRange>& Ranges, int32 NumItems)
{
	FRHICommandList& RHICmdList = Context.RHICmdList;
	// The pipeline comes first, since the parameters set below belong to the shaders it binds.
	SubmitBuiltInPipeline(Context, First);
	const TShaderRef<FVessaUIBaseVS>& VertexShader = Context.BuiltIn.VertexShaders[First.Key];
	const TShaderRef<FVessaUIBasePS>& PixelShader = Context.BuiltIn.PixelShaders[First.Key];
	SetShaderParameters(RHICmdList, VertexShader, VertexShader.GetVertexShader(), *First.VertexParameters.Parameters);
	SetShaderParameters(RHICmdList, PixelShader, PixelShader.GetPixelShader(), *First.PixelParameters.Parameters);
	// A single item is drawn from its own buffers, which saves the copy.
	if (Ranges.Num() <= 1)
	{
		DrawRange(RHICmdList, First.Range, First.VertexCount);
		Context.Stats().ItemsDrawn += NumItems;
		return;
	}
	FBatchStaging& Staging = BatchStaging();
	Staging.VertexBytes.Reset();
	Staging.IndexValues.Reset();
	const uint32 Stride = uint32(sizeof(FVessaUIVertex));
	const FVessaUIDrawBundle* LastBundle = nullptr;
	// Where the current bundle's vertices start among the gathered ones, and how many it has.
	// After bundles of 100 and 40 vertices a third starts at 140.
	uint32 LastBase = 0, LastCount = 0;
	bool bGathered = true;
	for (const FDrawRange& Range : Ranges)
	{
		// Items of one bundle share its vertices: they are copied once for the run of them.
		if (Range.Bundle != LastBundle)
		{
			const FRHIBuffer* Vertices = Range.Bundle->VertexBuffer;
			LastBase = uint32(Staging.VertexBytes.Num()) / Stride;
			// The division drops an incomplete vertex at the end, which keeps the gathered bytes a
			// multiple of the stride and the next base exact.
			LastCount = Vertices->GetSize() / Stride;
			// Copies the bundle's whole vertex buffer, because a range's indices may name any
			// vertex in it.
			Staging.VertexBytes.Append(Vertices->GetData(), int32(LastCount * Stride));
			LastBundle = Range.Bundle;
		}
		// Once a range has failed, the remaining ones are not read, as the gathered indices are no
		// longer used.
		bGathered = bGathered && AppendRangeIndices(Range, LastBase, LastCount, Staging.IndexValues);
	}
	if (!bGathered)
	{
		// A range past its index buffer: each item is drawn on its own, as the rasteriser refuses it.
		for (const FDrawRange& Range : Ranges) DrawRange(RHICmdList, Range, First.VertexCount);
		Context.Stats().ItemsDrawn += NumItems;
		return;
	}
	// Both buffers are sized before anything is copied, since growing one replaces it and the
	// pointer has to be taken from the new one.
	FRHIBuffer* Vertices = StagingBuffer(Staging.Vertices, uint32(Staging.VertexBytes.Num()), false);
	FRHIBuffer* Indices = StagingBuffer(Staging.Indices, uint32(Staging.IndexValues.Num()) * 4u, true);
	std::memcpy(Vertices->GetData(), Staging.VertexBytes.GetData(), size_t(Staging.VertexBytes.Num()));
	std::memcpy(Indices->GetData(), Staging.IndexValues.GetData(), size_t(Staging.IndexValues.Num()) * 4u);
	RHICmdList.SetStreamSource(0, Vertices, 0);
	// The indices already include their bases, so the base vertex is 0; three indices make one
	// triangle.
	RHICmdList.DrawIndexedPrimitive(Indices, 0, 0, uint32(Staging.VertexBytes.Num()) / Stride, 0, uint32(Staging.IndexValues.Num()) / 3u, 1);
	Context.Stats().ItemsDrawn += NumItems;
}

void DumpMaterialDraw(const FPassContext& Context, int32 Index, const TCHAR* Outcome)
{
	// Logs material draws of screen passes, and just while the dump switch is on.
	if (Context.bWorld || !VessaUIDumpMaterialDraws()) return;
	UE_LOG(LogVessaUIRenderer, Log, TEXT("VessaUI material draw: item %d %s"), Index, Outcome);
}

void DrawMaterialSection(FPassContext& Context, const FVessaUIDrawItem& Item, int32 Index, bool bWireframeSwitch)
{
	// Counts the item as skipped and logs why. It returns void, so each early exit below can
	// return its call directly.
	auto Skip = [&Context, Index](const TCHAR* Why) {
		DumpMaterialDraw(Context, Index, Why);
		++Context.Stats().ItemsSkipped;
	};
	// The wireframe pass draws each item with the pass's own material, built-in items included,
	// and ignores the item's proxy.
	const FMaterialRenderProxy* Proxy = bWireframeSwitch ? Context.Setup.WireframeMaterialProxy : Item.MaterialRenderProxy;
	if (!Proxy) return Skip(TEXT("skipped: no material proxy"));
	// The material found here may lack the UI shaders, so their validity is tested before anything
	// is bound.
	const FMaterial* Material = Proxy->GetIncompleteMaterialWithFallback(Context.FeatureLevel());
	if (!Material) return Skip(TEXT("skipped: no material"));
	const FDrawRange Range = RangeOf(*Context.Setup.Items, Item, Context.bWorld);
	if (!Range.Bundle || !Range.Bundle->VertexBuffer || !Range.Bundle->IndexBuffer) return Skip(TEXT("skipped: no vertex buffer"));
	FRHIUniformBuffer* ViewBuffer = Context.Setup.View ? Context.Setup.View->GetOrCreateViewUniformBuffer() : nullptr;
	// This also covers a missing view, so the code below may dereference the view without testing
	// it again.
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
		// Depth fade and plain drawing have a slot each, so canvases that alternate between them
		// do not evict each other's shaders.
		if (Cache.LastMaterial[Choice] != Material)
		{
			Cache.LastMaterial[Choice] = Material;
			Cache.VertexShader[Choice] = Material->GetShader<FVessaUIScreenRenderVS>();
			// The world shaders are stored under the type of the screen shader, so that one
			// variable serves both passes. The casts further down rely on this choice.
			Cache.PixelShader[Choice] = Choice ? TShaderRef<FVessaUIScreenRenderPS>(Material->GetShader<FVessaUIWorldRenderDepthFadePS>().GetShader())
											   : TShaderRef<FVessaUIScreenRenderPS>(Material->GetShader<FVessaUIWorldRenderPS>().GetShader());
		}
		VertexShader = Cache.VertexShader[Choice];
		PixelShader = Cache.PixelShader[Choice];
	}
	if (!VertexShader.IsValid() || !PixelShader.IsValid()) return Skip(TEXT("skipped: material has no UI shaders"));

	FRHICommandList& RHICmdList = Context.RHICmdList;
	// Bit 0 is wireframe, bit 1 the section flag and bit 2 the depth fade shader, so wireframe
	// with fade gives 5. The depth test is left out because it is the same for the whole pass.
	const uint32 PipelineKey = uint32(bWireframeSwitch) | (uint32(Item.SectionFlags & 1) << 1) | (uint32(Choice) << 2);
	if (Material != Cache.LastPipelineMaterial || PipelineKey != Cache.LastPipelineKey)
	{
		const EBlendMode Blend = Material->GetBlendMode();
		// Opaque and masked materials cover what lies behind them, so with the depth test on they
		// also write depth; the others just test it.
		const bool bOpaque = Blend == BLEND_Opaque || Blend == BLEND_Masked;
		FGraphicsPipelineStateInitializer Pipeline;
		RHICmdList.ApplyCachedRenderTargets(Pipeline);
		Pipeline.BlendState = MaterialBlendState(Blend);
		// The setup's switch comes before the material's own wishes: with the test off even an
		// opaque material neither tests nor writes depth.
		if (!Context.Setup.bDepthTest) Pipeline.DepthStencilState = TStaticDepthStencilState<false, CF_Always>::GetRHI();
		else if (bOpaque) Pipeline.DepthStencilState = TStaticDepthStencilState<true, CF_GreaterEqual>::GetRHI();
		else if (Material->ShouldDisableDepthTest()) Pipeline.DepthStencilState = TStaticDepthStencilState<false, CF_Always>::GetRHI();
		else Pipeline.DepthStencilState = TStaticDepthStencilState<false, CF_GreaterEqual>::GetRHI();
		// The section flag swaps which winding is culled; a two-sided material culls neither.
		const ERasterizerCullMode Cull = Material->IsTwoSided() ? CM_None : ((Item.SectionFlags & 1) ? CM_CCW : CM_CW);
		Pipeline.RasterizerState = RasterizerState(Material->IsWireframe() || bWireframeSwitch, Cull);
		Pipeline.BoundShaderState.VertexDeclarationRHI = GVessaUIVertexDeclaration.VertexDeclarationRHI;
		Pipeline.BoundShaderState.VertexShaderRHI = VertexShader.GetVertexShader();
		Pipeline.BoundShaderState.PixelShaderRHI = PixelShader.GetPixelShader();
		Pipeline.PrimitiveType = PT_TriangleList;
		SetGraphicsPipelineState(RHICmdList, Pipeline);
		Cache.LastPipelineMaterial = Material;
		Cache.LastPipelineKey = PipelineKey;
		// The list now holds a material's pipeline: the next built-in item must set its own again.
		Context.BuiltIn.LastPipelineKey = ~0ull;
		++Context.Stats().PipelineStateSets;
	}

	const FVessaDrawTextureSet& Textures = Range.Bundle->TextureSet;
	FRHIVertexShader* VertexRHI = VertexShader.GetVertexShader();
	FRHIPixelShader* PixelRHI = PixelShader.GetPixelShader();
	// Parameters are set for each item even when the pipeline was kept, because items with the
	// same material can differ in proxy and textures.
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
			// Marked for a single frame, which suffices because the cache that holds it ends with
			// the pass.
			Cache.SceneDepthBuffer = TUniformBufferRef<FVessaUIWorldRenderDepthTexUB>::CreateUniformBufferImmediate(DepthTex, UniformBuffer_SingleFrame);
		}
		RHICmdList.SetShaderUniformBuffer(PixelRHI, FName(TEXT("VessaUIWorldRenderDepthTexUB")), Cache.SceneDepthBuffer);
		// Valid because in a world pass both choices above fetched a world shader. The depth fade
		// parameter exists on the derived class alone, so it is set only for that choice.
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
	// Clamping lets a caller pass a range that overshoots the list; an empty or inverted one draws
	// nothing.
	First = FMath::Max(First, 0);
	End = FMath::Min(End, Items.Num());
	if (Context.Setup.bDrawNormal)
	{
		// Built-in items wait in a batch while the next ones share its pipeline and parameters.
		FBuiltInDraw Drafts[2];
		// Index of the draft that heads the pending batch. The other draft is where the next item
		// is prepared for comparison.
		int32 Current = 0;
		bool bPending = false;
		int32 PendingItems = 0;
		TArray<FDrawRange> Ranges;
		// Does nothing when no batch is pending, so it can be called before each material item and
		// at the end.
		auto Flush = [&]() {
			if (bPending) SubmitBuiltInBatch(Context, Drafts[Current], Ranges, PendingItems);
			bPending = false;
			PendingItems = 0;
			Ranges.Reset();
		};
		for (int32 Index = First; Index < End; ++Index)
		{
			if (!Items[Index].bBuiltIn)
			{
				// The pending items come earlier in the list, so they must be drawn before this
				// one or the overlap order would change.
				Flush();
				DrawMaterialSection(Context, Items[Index], Index, false);
				continue;
			}
			FBuiltInDraw& Next = Drafts[bPending ? 1 - Current : Current];
			// Rebuilt in place because a draft cannot be assigned, and its parameter bytes have to
			// be zero again for the comparison to hold.
			Next.~FBuiltInDraw();
			new (&Next) FBuiltInDraw;
			// A skipped item draws nothing, so it does not end the pending batch.
			if (!PrepareBuiltInDraw(Context, Items[Index], Next)) continue;
			// For items A, A, B the first A heads the batch in draft 0, the second is prepared in
			// draft 1 and matches, and B then overwrites draft 1. B differs, so the two A are
			// drawn and draft 1 becomes the new head.
			if (bPending && !Drafts[Current].BatchesWith(Next))
			{
				Flush();
				Current = 1 - Current;
			}
			bPending = true;
			++PendingItems;
			Ranges.Add(Next.Range);
		}
		// Draws the last batch, which no later item would end.
		Flush();
	}
	// Runs after the normal draw, so with both switches on the wireframe lies over the filled
	// items.
	if (Context.Setup.bDrawWireframe)
		for (int32 Index = First; Index < End; ++Index) DrawMaterialSection(Context, Items[Index], Index, true);
}

void SetPassViewport(FRHICommandList& RHICmdList, const FIntRect& Rect)
{
	RHICmdList.SetViewport(float(Rect.Min.X), float(Rect.Min.Y), 0.f, float(Rect.Max.X), float(Rect.Max.Y), 1.f);
}

// The body of a screen draw pass, run when the graph executes it.
void ExecuteScreenDrawPass(const FVessaUIDrawPassSetup& Setup, const FGlobalShaderMap* ShaderMap, FRHICommandList& RHICmdList)
{
	// Starts each pass with empty caches, since nothing is known about the pipeline an earlier
	// pass left behind.
	FPassContext Context(Setup, RHICmdList, ShaderMap);
	Context.Backdrop = Setup.bBackdropValid && Setup.Backdrop ? Setup.Backdrop->GetRHI() : nullptr;
	SetPassViewport(RHICmdList, Setup.PassRect);
	DrawItems(Context, Setup.FirstItem, Setup.EndItem);
}

// The body of a world draw pass: each canvas range with its own blend depth and depth fade.
void ExecuteWorldDrawPass(const FVessaUIWorldDrawPassSetup& Setup, const FGlobalShaderMap* ShaderMap, FRHICommandList& RHICmdList)
{
	FPassContext Context(Setup, RHICmdList, ShaderMap);
	Context.bWorld = true;
	Context.Backdrop = Setup.bBackdropValid && Setup.Backdrop ? Setup.Backdrop->GetRHI() : nullptr;
	// The graph's textures are resolved to RHI textures here, inside the pass that declared them,
	// and not while the graph is being built.
	Context.SceneDepth = Setup.SceneDepth ? Setup.SceneDepth->GetRHI() : nullptr;
	SetPassViewport(RHICmdList, Setup.PassRect);
	for (const FVessaUIWorldCanvasRange& Range : Setup.CanvasRanges)
	{
		// The caches live on across canvases, so neighbouring canvases with the same material
		// share its pipeline, while these two values reach the shader with each item.
		Context.BlendDepth = Range.BlendDepth;
		Context.DepthFade = Range.DepthFade;
		DrawItems(Context, Range.FirstItem, Range.EndItem);
	}
}

// Shared by the screen and world parameter types, which both have a backdrop slot and render
// targets.
template <typename ParametersType>
void BindTargets(ParametersType& Parameters, const FVessaUIDrawPassSetup& Setup)
{
	// Declaring the texture makes the graph order this pass after the one that writes it.
	Parameters.BackdropTexture = Setup.bBackdropValid ? Setup.Backdrop : nullptr;
	// Loads the target instead of clearing it, because the UI is drawn over what is already there.
	Parameters.RenderTargets[0] = FRenderTargetBinding(Setup.Target, ERenderTargetLoadAction::ELoad);
	if (Setup.DepthTarget)
		Parameters.RenderTargets.DepthStencil =
			FDepthStencilBinding(Setup.DepthTarget, Setup.bClearDepthTarget ? ERenderTargetLoadAction::EClear : ERenderTargetLoadAction::ELoad,
				EExclusiveDepthStencil::DepthWrite_StencilWrite);
}
}

void RecordDrawBatchStats(const TArray<FVessaUIDrawItem>& Items, int32 FirstItem, int32 EndItem)
{
	// Uses the same clamping as DrawItems, so both see the same items. From 2 to 5 counts three
	// items: 2, 3 and 4.
	FirstItem = FMath::Max(FirstItem, 0);
	EndItem = FMath::Min(EndItem, Items.Num());
	if (EndItem <= FirstItem) return;
	uint64 Vertices = 0;
	for (int32 Index = FirstItem; Index < EndItem; ++Index) Vertices += Items[Index].VertexCount;
	// Counted while the graph is built, so items that are skipped or batched during execution are
	// included one by one.
	FVessaUIStats::AddCounter(EVessaUIStatCounter::BatchesRecorded, uint64(EndItem - FirstItem));
	FVessaUIStats::AddCounter(EVessaUIStatCounter::VerticesRecorded, Vertices);
}

void AddScreenDrawPass(FRDGBuilder& GraphBuilder, const FVessaUIDrawPassSetup& Setup)
{
	if (!Setup.Items || !Setup.Target) return;
	RecordDrawBatchStats(*Setup.Items, Setup.FirstItem, Setup.EndItem);
	// Allocated from the graph, which keeps the parameters alive until the pass has run.
	FVessaUIBackdropDrawPassParameters* PassParameters = GraphBuilder.AllocParameters<FVessaUIBackdropDrawPassParameters>();
	BindTargets(*PassParameters, Setup);
	const FGlobalShaderMap* ShaderMap = GetGlobalShaderMap(Setup.View ? Setup.View->GetFeatureLevel() : GMaxRHIFeatureLevel);
	// The lambda holds the setup by value because it runs after this function has returned.
	GraphBuilder.AddPass(RDG_EVENT_NAME("VessaUIScreenDraw"), PassParameters, ERDGPassFlags::Raster,
		[Setup, ShaderMap](FRHICommandList& RHICmdList) { ExecuteScreenDrawPass(Setup, ShaderMap, RHICmdList); });
}

void AddWorldDrawPass(FRDGBuilder& GraphBuilder, const FVessaUIWorldDrawPassSetup& Setup)
{
	if (!Setup.Items || !Setup.Target) return;
	// Counted per canvas range, so items of the list that no range covers are left out.
	for (const FVessaUIWorldCanvasRange& Range : Setup.CanvasRanges) RecordDrawBatchStats(*Setup.Items, Range.FirstItem, Range.EndItem);
	FVessaUIWorldRenderPSParameter* PassParameters = GraphBuilder.AllocParameters<FVessaUIWorldRenderPSParameter>();
	// The pass body reads this texture through the setup, so it has to be declared to the graph
	// here as well.
	PassParameters->SceneDepthTex = Setup.SceneDepth;
	BindTargets(*PassParameters, Setup);
	const FGlobalShaderMap* ShaderMap = GetGlobalShaderMap(Setup.View ? Setup.View->GetFeatureLevel() : GMaxRHIFeatureLevel);
	GraphBuilder.AddPass(RDG_EVENT_NAME("VessaUIWorldDraw"), PassParameters, ERDGPassFlags::Raster,
		[Setup, ShaderMap](FRHICommandList& RHICmdList) { ExecuteWorldDrawPass(Setup, ShaderMap, RHICmdList); });
}
