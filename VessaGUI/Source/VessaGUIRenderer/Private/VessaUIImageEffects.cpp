/*
 * Runs full-screen pixel shader passes over a source texture and hands back the texture that holds
 * the outcome. Apply never writes to its source: it returns a new texture of the same size and
 * format or, when there is nothing to do or a target can't be made, the latest one it has. The
 * adjust effect is a single pass fed by a packed table and an optional lookup texture, which
 * PrepareResources fetches beforehand. The stylize effect chains one pass per layer and may end by
 * mixing the stack with the source.
 */
#include "VessaUIImageEffects.h"

#include "Engine/Texture.h"
#include "GlobalShader.h"
#include "PixelShaderUtils.h"
#include "RHIStaticStates.h"
#include "RenderResource.h"
#include "TextureResource.h"
#include "VessaUIShaders.h"

namespace
{
FRHISamplerState* BilinearClampUIImageEffects() { return TStaticSamplerState<SF_Bilinear, AM_Clamp, AM_Clamp, AM_Clamp>::GetRHI(); }

// A texture of the source's size and format (and sRGB flag) for an effect pass to write.
FRDGTextureRef CreateLike(FRDGBuilder& GraphBuilder, FRDGTextureRef Source, const TCHAR* Name)
{
	ETextureCreateFlags Flags = TexCreate_RenderTargetable | TexCreate_ShaderResource;
	// Without the flag carried over, an sRGB source would be decoded on read but written back
	// without encoding, and colours would shift.
	if (EnumHasAnyFlags(Source->Desc.Flags, TexCreate_SRGB)) Flags |= TexCreate_SRGB;
	return GraphBuilder.CreateTexture(FRDGTextureDesc::Create2D(Source->Desc.Extent, Source->Desc.Format, FClearValueBinding::Transparent, Flags), Name);
}

FVector4f EffectFlags(const FVessaUIEffectContext& Context, float Opacity, uint8 Mode)
{
	// Booleans travel as 0 or 1. Opacity is held to 0..1, so 1.7 is sent as 1, while Mode goes
	// through as a plain number.
	return FVector4f(Context.bLinear ? 1.f : 0.f, Context.bOutermost ? 1.f : 0.f, FMath::Clamp(Opacity, 0.f, 1.f), float(Mode));
}

FVector4f EffectOrigin(const FVessaUIEffectContext& Context, FRDGTextureRef Source)
{
	return FVector4f(float(Context.Origin.X), float(Context.Origin.Y), float(Source->Desc.Extent.X), float(Source->Desc.Extent.Y));
}

template <typename TShader>
void AddEffectPass(FRDGBuilder& GraphBuilder, FGlobalShaderMap* ShaderMap, typename TShader::FParameters* Parameters, FRDGTextureRef Target,
	const TCHAR* Name)
{
	// The pass below covers the whole target, so its old contents need no load or clear.
	Parameters->RenderTargets[0] = FRenderTargetBinding(Target, ERenderTargetLoadAction::ENoAction);
	const TShaderMapRef<TShader> PixelShader(ShaderMap);
	FPixelShaderUtils::AddFullscreenPass(
		GraphBuilder, ShaderMap, FRDGEventName(Name), PixelShader, Parameters, FIntRect(FIntPoint(0, 0), Target->Desc.Extent));
}
}

FRHITexture* GetAdjustTable(const FVessaUIAdjustEffect& Effect, FRHICommandListImmediate&)
{
	// Built on first use and kept in the effect, so later calls bind the same texture; ramps
	// changed after that would not reach it.
	if (Effect.TableTexture) return Effect.TableTexture;
	constexpr int32 Width = FVessaAdjustmentPack::RampWidth, Rows = FVessaAdjustmentPack::MaxAdjustments;
	Effect.TableTexture = RHICreateTexture(FRHITextureCreateDesc::Create2D(TEXT("VessaUI_AdjustTable"), Width, Rows, PF_FloatRGBA)
											   .SetFlags(TexCreate_ShaderResource)
											   .SetInitialState(ERHIAccess::SRVMask | ERHIAccess::CopySrc));
	if (!Effect.TableTexture) return nullptr;
	// A packer that wrote more or fewer entries than the table holds is cut or padded with zeros.
	TArray<FFloat16Color> Table = Effect.GetPack().Ramps;
	Table.SetNumZeroed(FVessaAdjustmentPack::NumRampTexels);
	RHIUpdateTexture2D(Effect.TableTexture, 0, FUpdateTextureRegion2D(0, 0, 0, 0, Width, Rows), Width * sizeof(FFloat16Color),
		reinterpret_cast<const uint8*>(Table.GetData()));
	return Effect.TableTexture;
}

FRDGTextureRef FVessaUIAdjustEffect::Apply(FRDGBuilder& GraphBuilder, FGlobalShaderMap* ShaderMap, FRDGTextureRef Source,
	const FVessaUIEffectContext& Context) const
{
	if (Pack.Count <= 0 || !Source || !ShaderMap) return Source;
	FRDGTextureRef Target = CreateLike(GraphBuilder, Source, TEXT("VessaUI_Adjusted"));
	if (!Target) return Source;
	auto* Parameters = GraphBuilder.AllocParameters<FVessaUIAdjustPS::FParameters>();
	Parameters->VessaUI_SourceTex = Source;
	Parameters->VessaUI_EffectFlags = EffectFlags(Context, Pack.Intensity, Pack.Mode);
	Parameters->VessaUI_EffectOrigin = EffectOrigin(Context, Source);
	for (int32 Row = 0; Row < FVessaAdjustmentPack::MaxAdjustments * 4; ++Row)
	{
		// Each block is a flat run of floats, four per row: row 6 falls in block 1 at float 8, so
		// it sends floats 8 to 11.
		const float* F = &Pack.Blocks[Row / 4][(Row % 4) * 4];
		Parameters->VessaUI_AdjustRows[Row] = FVector4f(F[0], F[1], F[2], F[3]);
	}
	// The loop above sends every block, used or not, so the count goes along. A pack that claims
	// more than MaxAdjustments is held to the rows that exist.
	Parameters->VessaUI_AdjustCount = FMath::Min(Pack.Count, FVessaAdjustmentPack::MaxAdjustments);
	Parameters->VessaUI_AdjustTable = GetAdjustTable(*this, FRHICommandListImmediate::Get());
	Parameters->VessaUI_AdjustTableSampler = BilinearClampUIImageEffects();
	Parameters->VessaUI_AdjustLut = LutTexture ? LutTexture.GetReference() : GWhiteTexture->TextureRHI.GetReference();
	Parameters->VessaUI_AdjustLutSampler = LutSampler ? LutSampler.GetReference() : BilinearClampUIImageEffects();
	AddEffectPass<FVessaUIAdjustPS>(GraphBuilder, ShaderMap, Parameters, Target, TEXT("VessaUI_Adjusted"));
	return Target;
}

// Swaps the lookup texture object for its RHI texture and sampler, which Apply binds. The pointer
// is dropped at the end, so a second call would find no texture and clear both references.
void FVessaUIAdjustEffect::PrepareResources()
{
	const FTextureResource* Resource = Pack.LookupTexture.IsValid() ? Pack.LookupTexture->GetResource() : nullptr;
	LutTexture = Resource ? Resource->TextureRHI : FTextureRHIRef();
	LutSampler = Resource ? Resource->SamplerStateRHI : FSamplerStateRHIRef();
	Pack.LookupTexture.Reset();
}

FRDGTextureRef FVessaUIStylizeEffect::Apply(FRDGBuilder& GraphBuilder, FGlobalShaderMap* ShaderMap, FRDGTextureRef Source,
	const FVessaUIEffectContext& Context) const
{
	if (Data.LayerCount <= 0 || !Source || !ShaderMap) return Source;
	const int32 Layers = FMath::Min(Data.LayerCount, FVessaUIStylizeData::MaxLayers);
	FRDGTextureRef Current = Source;
	for (int32 Layer = 0; Layer < Layers; ++Layer)
	{
		// A pass can't read the texture it writes, so each layer gets a fresh target and reads the
		// one before: layer 0 reads Source, layer 1 reads layer 0's target.
		FRDGTextureRef Target = CreateLike(GraphBuilder, Source, TEXT("VessaUI_Stylized"));
		if (!Target) return Current;
		auto* Parameters = GraphBuilder.AllocParameters<FVessaUIStylizePS::FParameters>();
		Parameters->VessaUI_SourceTex = Current;
		Parameters->VessaUI_SourceSampler = BilinearClampUIImageEffects();
		// Opacity and blend mode belong to the whole stack, so each layer runs at full opacity in
		// mode 0 and the mix pass below applies them once.
		Parameters->VessaUI_EffectFlags = EffectFlags(Context, 1.f, 0);
		Parameters->VessaUI_EffectOrigin = EffectOrigin(Context, Source);
		for (int32 Row = 0; Row < FVessaUIStylizeData::RowsPerLayer; ++Row)
		{
			const FVessaUIStylizeData::FRow& R = Data.Rows[Layer * FVessaUIStylizeData::RowsPerLayer + Row];
			Parameters->VessaUI_StylizeRows[Row] = FVector4f(R.X, R.Y, R.Z, R.W);
		}
		Parameters->VessaUI_StylizeFrame = Context.Frame;
		Parameters->VessaUI_StylizeParams = FVector4f(Context.PixelScale, Context.SceneTime, 0.f, 0.f);
		AddEffectPass<FVessaUIStylizePS>(GraphBuilder, ShaderMap, Parameters, Target, TEXT("VessaUI_Stylized"));
		Current = Target;
	}
	// At full opacity in mode 0 the stack stands as it is and the mix pass is saved. Opacity 0.5,
	// or another mode, needs the untouched Source again to mix with.
	if (Data.Opacity >= 1.f && Data.EffectBlendMode == 0) return Current;
	FRDGTextureRef Mixed = CreateLike(GraphBuilder, Source, TEXT("VessaUI_StylizeMixed"));
	if (!Mixed) return Current;
	auto* Parameters = GraphBuilder.AllocParameters<FVessaUIEffectMixPS::FParameters>();
	Parameters->VessaUI_SourceTex = Source;
	Parameters->VessaUI_EffectTex = Current;
	Parameters->VessaUI_EffectFlags = EffectFlags(Context, Data.Opacity, Data.EffectBlendMode);
	Parameters->VessaUI_EffectOrigin = EffectOrigin(Context, Source);
	AddEffectPass<FVessaUIEffectMixPS>(GraphBuilder, ShaderMap, Parameters, Mixed, TEXT("VessaUI_StylizeMixed"));
	return Mixed;
}

TSharedPtr<IVessaUIEffect> CreateAdjustEffect(FVessaAdjustmentPack&& Pack) { return MakeShared<FVessaUIAdjustEffect>(std::move(Pack)); }

TSharedPtr<IVessaUIEffect> CreateStylizeEffect(const FVessaUIStylizeData& Data) { return MakeShared<FVessaUIStylizeEffect>(Data); }
