// Layer styles on group textures: the style frame, the jump flood and the styled composite.
#include "VessaUILayerStyle.h"

#include "GlobalShader.h"
#include "PixelShaderUtils.h"
#include "RHIStaticStates.h"
#include "RenderResource.h"
#include "VessaUILayerStyleRenderData.h"
#include "VessaUIShaders.h"

namespace
{
// Takes a local point through world and clip space to a viewport pixel, turning Y over since clip
// Y points up and pixel Y down. In a 1920 by 1080 viewport at 0, 0, X 0.5 and Y 0.5 after the
// divide give pixel 1440, 270.
bool ProjectToPixel(const FVector& Local, const FMatrix& LocalToWorld, const FMatrix& ViewProjection, const FIntRect& Viewport, FVector2D& Out)
{
	const FVector4 World = LocalToWorld.TransformFVector4(FVector4(Local.X, Local.Y, Local.Z, 1.0));
	const FVector4 Clip = ViewProjection.TransformFVector4(World);
	// A point at or behind the eye has no pixel. Being a negation, the test also turns away a NaN
	// W.
	if (!(Clip.W > 0.0001)) return false;
	const double X = Clip.X / Clip.W, Y = Clip.Y / Clip.W;
	Out = FVector2D(Viewport.Min.X + (X + 1.0) * 0.5 * Viewport.Width(), Viewport.Min.Y + (1.0 - Y) * 0.5 * Viewport.Height());
	return true;
}

FRDGTextureRef CreateSeeds(FRDGBuilder& GraphBuilder, FIntPoint Size)
{
	return GraphBuilder.CreateTexture(FRDGTextureDesc::Create2D(Size, PF_A32B32G32R32F, FClearValueBinding::Black,
										  TexCreate_RenderTargetable | TexCreate_ShaderResource),
		TEXT("VessaUI_StyleSeeds"));
}
}

// Finds where the styled shape sits in the texture: its centre and half sizes in texels, plus the
// scale from local units to pixels. StyleGeometry holds the centre on the local Y and Z axes, then
// the two half sizes. If one of the three points fails to project, the scale and frame keep the
// values the struct starts with.
FVessaUIStyleFrame ComputeStyleFrame(const FVector4f& StyleGeometry, const FMatrix& LocalToWorld, const FMatrix& ViewProjection, const FIntRect& Viewport,
	FIntPoint TextureOrigin, bool bLinear, FIntPoint TextureSize)
{
	FVessaUIStyleFrame Result;
	Result.bLinear = bLinear;
	const FVector Centre(0.0, StyleGeometry.X, StyleGeometry.Y);
	FVector2D C, CY, CZ;
	if (ProjectToPixel(Centre, LocalToWorld, ViewProjection, Viewport, C) && ProjectToPixel(Centre + FVector(0, 1, 0), LocalToWorld, ViewProjection, Viewport, CY)
		&& ProjectToPixel(Centre + FVector(0, 0, 1), LocalToWorld, ViewProjection, Viewport, CZ))
	{
		// The scale is the mean length on screen of one unit along Y and one along Z: 2 and 4
		// pixels give 3, so a half width of 50 becomes 150. The floor keeps it above zero when the
		// steps collapse to a point.
		Result.PixelsPerUnit = FMath::Max(0.001f, float((FVector2D::Distance(CY, C) + FVector2D::Distance(CZ, C)) * 0.5));
		Result.Frame = FVector4f(float(C.X - TextureOrigin.X), float(C.Y - TextureOrigin.Y), Result.PixelsPerUnit * StyleGeometry.Z,
			Result.PixelsPerUnit * StyleGeometry.W);
	}
	// Without two positive half sizes the frame spans the whole texture instead: 200 by 100 gives
	// centre 100, 50 and half sizes 100, 50. The projected scale is kept.
	if (StyleGeometry.Z <= 0.f || StyleGeometry.W <= 0.f)
	{
		const float W = float(FMath::Max(1, TextureSize.X)), H = float(FMath::Max(1, TextureSize.Y));
		Result.Frame = FVector4f(W / 2, H / 2, W / 2, H / 2);
	}
	return Result;
}

// Jump flooding: an init pass derives seeds from the group, then step passes spread them over
// shrinking distances. Returns the texture written last, or null if the group, the shader map, a
// shader or a seed texture is missing, which AddStyledGroupPass takes as a sign to leave the group
// unstyled.
FRDGTextureRef AddJumpFloodPasses(FRDGBuilder& GraphBuilder, FGlobalShaderMap* ShaderMap, FRDGTextureRef GroupTexture)
{
	if (!GroupTexture || !ShaderMap) return nullptr;
	const TShaderMapRef<FVessaUIJumpFloodInitPS> InitShader(ShaderMap);
	const TShaderMapRef<FVessaUIJumpFloodStepPS> StepShader(ShaderMap);
	if (!InitShader.IsValid() || !StepShader.IsValid()) return nullptr;

	const FIntPoint Size = GroupTexture->Desc.Extent;
	FRDGTextureRef Current = CreateSeeds(GraphBuilder, Size);
	if (!Current) return nullptr;
	const FIntRect Viewport(FIntPoint(0, 0), Size);
	auto* Init = GraphBuilder.AllocParameters<FVessaUIJumpFloodInitPS::FParameters>();
	Init->VessaUI_FloodSource = GroupTexture;
	Init->VessaUI_FloodParams = FVector4f(0.f, float(Size.X), float(Size.Y), 0.f);
	Init->RenderTargets[0] = FRenderTargetBinding(Current, ERenderTargetLoadAction::ENoAction);
	FPixelShaderUtils::AddFullscreenPass(GraphBuilder, ShaderMap, RDG_EVENT_NAME("VessaUIJumpFloodInit"), InitShader, Init, Viewport);

	const uint32 N = FMath::Max<uint32>(1u, uint32(FMath::Max(Size.X, Size.Y)));
	// P is the smallest power of two not below the longer side N. For N = 300, 2N - 1 is 599,
	// whose floor log is 9, so P is 512 and the steps run 256, 128 and so on down to 1.
	const uint32 P = 1u << FMath::FloorLog2(2u * N - 1u);
	TArray<uint32, TInlineAllocator<16>> Steps;
	for (uint32 Step = P / 2; Step >= 1; Step /= 2) Steps.Add(Step);
	// A second step of 1 mends some of the wrong nearest seeds that jump flooding leaves. For a 1
	// by 1 texture, where the loop adds nothing, it is the only step.
	Steps.Add(1u);

	FRDGTextureRef Other = CreateSeeds(GraphBuilder, Size);
	if (!Other) return nullptr;
	for (uint32 Step : Steps)
	{
		auto* Parameters = GraphBuilder.AllocParameters<FVessaUIJumpFloodStepPS::FParameters>();
		Parameters->VessaUI_FloodSource = Current;
		Parameters->VessaUI_FloodParams = FVector4f(float(Step), float(Size.X), float(Size.Y), 0.f);
		Parameters->RenderTargets[0] = FRenderTargetBinding(Other, ERenderTargetLoadAction::ENoAction);
		FPixelShaderUtils::AddFullscreenPass(GraphBuilder, ShaderMap, RDG_EVENT_NAME("VessaUIJumpFloodStep %u", Step), StepShader, Parameters, Viewport);
		// After the swap Current is the texture just written, which the next step reads and the
		// return hands out.
		std::swap(Current, Other);
	}
	return Current;
}

// Fills OutLayers in order, outer slots first and the styled group last. When the style can't be
// drawn, the list holds just GroupTexture as it came in.
void AddStyledGroupPass(const FVessaUILayerStyleRenderData& Style, FRDGBuilder& GraphBuilder, FGlobalShaderMap* ShaderMap, FRDGTextureRef GroupTexture,
	const FVessaUIStyleFrame& Frame, FVessaUIStyledLayerList& OutLayers)
{
	OutLayers.Reset();
	const int32 Slots = Style.GetOuterSlots();
	const int32 RecordCount = Style.GetUsableRecordCount();
	FVessaUILayerStyleCompositePS::FPermutationDomain Permutation;
	// The permutation sets how many outer targets the shader writes, so it has to agree with the
	// slots bound below. Those start at target 1, as target 0 takes the styled group.
	Permutation.Set<FVessaUILayerStyleCompositePS::FOuterSlots>(Slots);
	const TShaderMapRef<FVessaUILayerStyleCompositePS> PixelShader(ShaderMap, Permutation);
	FRDGTextureRef Field = nullptr;
	if (GroupTexture && RecordCount > 0 && PixelShader.IsValid()) Field = AddJumpFloodPasses(GraphBuilder, ShaderMap, GroupTexture);
	if (!Field)
	{
		OutLayers.Add(FVessaUIStyledLayer{GroupTexture, EVessaUIBlendMode::Alpha, true});
		return;
	}

	// Made once per style and then reused, with one texel of four floats per record. Later changes
	// to Records would not reach it.
	if (!Style.RecordTexture)
	{
		Style.RecordTexture = RHICreateTexture(FRHITextureCreateDesc::Create2D(TEXT("VessaUI_StyleRecord"), RecordCount, 1, PF_A32B32G32R32F)
												   .SetFlags(TexCreate_ShaderResource)
												   .SetInitialState(ERHIAccess::SRVMask | ERHIAccess::CopySrc)
												   .SetInitialData(Style.Records.GetData(), uint64(RecordCount) * sizeof(FVector4f)));
	}

	const FRDGTextureDesc& GroupDesc = GroupTexture->Desc;
	ETextureCreateFlags Flags = TexCreate_RenderTargetable | TexCreate_ShaderResource;
	if (EnumHasAnyFlags(GroupDesc.Flags, TexCreate_SRGB)) Flags |= TexCreate_SRGB;
	const FRDGTextureDesc Desc = FRDGTextureDesc::Create2D(GroupDesc.Extent, GroupDesc.Format, FClearValueBinding::Transparent, Flags);
	FRDGTextureRef Styled = GraphBuilder.CreateTexture(Desc, TEXT("VessaUI_StyledGroup"));
	if (!Styled)
	{
		OutLayers.Add(FVessaUIStyledLayer{GroupTexture, EVessaUIBlendMode::Alpha, true});
		return;
	}

	// The pass binds these textures by pointer and runs when the graph executes, which may be after
	// the render data that owns them has gone: the graph keeps its own references until it ends.
	GraphBuilder.AllocObject<FTextureRHIRef>(Style.RecordTexture);
	if (Style.Pattern0) GraphBuilder.AllocObject<FTextureRHIRef>(Style.Pattern0);
	if (Style.Pattern1) GraphBuilder.AllocObject<FTextureRHIRef>(Style.Pattern1);

	auto* Parameters = GraphBuilder.AllocParameters<FVessaUILayerStyleCompositePS::FParameters>();
	Parameters->VessaUI_StyleGroup = GroupTexture;
	Parameters->VessaUI_StyleField = Field;
	Parameters->VessaUI_StyleRecord = Style.RecordTexture;
	FRHISamplerState* Wrap = TStaticSamplerState<SF_Bilinear, AM_Wrap, AM_Wrap, AM_Wrap>::GetRHI();
	Parameters->VessaUI_StylePattern0 = Style.Pattern0 ? Style.Pattern0.GetReference() : GWhiteTexture->TextureRHI.GetReference();
	Parameters->VessaUI_StylePatternSampler0 = Wrap;
	Parameters->VessaUI_StylePattern1 = Style.Pattern1 ? Style.Pattern1.GetReference() : GWhiteTexture->TextureRHI.GetReference();
	Parameters->VessaUI_StylePatternSampler1 = Wrap;
	Parameters->VessaUI_StyleFrame = Frame.Frame;
	Parameters->VessaUI_StyleParams =
		FVector4f(FMath::Max(Frame.PixelsPerUnit, 0.001f), Frame.bLinear ? 1.f : 0.f, float(GroupDesc.Extent.X), float(GroupDesc.Extent.Y));
	Parameters->RenderTargets[0] = FRenderTargetBinding(Styled, ERenderTargetLoadAction::ENoAction);
	for (int32 Slot = 0; Slot < Slots; ++Slot)
	{
		FRDGTextureRef Outer = GraphBuilder.CreateTexture(Desc, TEXT("VessaUI_StyleOuterSlot"));
		if (!Outer) break;
		Parameters->RenderTargets[Slot + 1] = FRenderTargetBinding(Outer, ERenderTargetLoadAction::ENoAction);
		OutLayers.Add(FVessaUIStyledLayer{Outer, Style.OuterSlotBlendModes[Slot], false});
	}
	FPixelShaderUtils::AddFullscreenPass(GraphBuilder, ShaderMap, RDG_EVENT_NAME("VessaUILayerStyleComposite"), PixelShader, Parameters,
		FIntRect(FIntPoint(0, 0), GroupDesc.Extent));
	OutLayers.Add(FVessaUIStyledLayer{Styled, EVessaUIBlendMode::Alpha, true});
}
