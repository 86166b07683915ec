// The render-item walk: its layer stack, group textures and the group composite, and the
// region copies and projections the walk and the backdrop effects share.
#include "VessaUIRenderItemWalk.h"

#include "GlobalShader.h"
#include "RHIStaticStates.h"
#include "SceneView.h"
#include "SystemTextures.h"
#include "VessaPostProcessRenderElementProxy.h"
#include "VessaUIEffect.h"
#include "VessaUILayerStyle.h"
#include "VessaUIPassParameters.h"
#include "VessaUIRenderElementContext.h"
#include "VessaUIRenderResources.h"
#include "VessaUIRenderRootInterface.h"
#include "VessaUIRendererViewExtension.h"
#include "VessaUISectionData.h"
#include "VessaUISectionDrawing.h"
#include "VessaUIShaders.h"
#include "VessaUIStats.h"

#include <limits>

namespace
{
// Smallest clip-space W that is still projected. At or below it a point lies at or behind the eye,
// where dividing by W would blow up or mirror the position, so both projection functions test
// against it before calling ClipToPixel.
constexpr double MinClipWUIRenderItemWalk = 0.0001;

// Rectangles are half open, so two that merely share an edge do not overlap. Every empty outcome
// collapses to the zero rectangle, which keeps negative widths out of later size calculations.
FIntRect Intersect(const FIntRect& A, const FIntRect& B)
{
	FIntRect R(FMath::Max(A.Min.X, B.Min.X), FMath::Max(A.Min.Y, B.Min.Y), FMath::Min(A.Max.X, B.Max.X), FMath::Min(A.Max.Y, B.Max.Y));
	if (R.Max.X <= R.Min.X || R.Max.Y <= R.Min.Y) return FIntRect(0, 0, 0, 0);
	return R;
}

bool IsEmpty(const FIntRect& R) { return R.Width() <= 0 || R.Height() <= 0; }

// Requires W to have been checked by the caller. Clip Y points up while pixel Y points down, hence
// the opposite signs: with a viewport starting at 100 and 800 wide, X of 0 lands on pixel 500, and
// Y of 1 lands on the viewport's top edge.
FVector2D ClipToPixel(const FVector4& Clip, const FIntRect& Viewport)
{
	const double X = Clip.X / Clip.W, Y = Clip.Y / Clip.W;
	return FVector2D((X + 1.0) * 0.5 * Viewport.Width() + Viewport.Min.X, (0.5 - Y * 0.5) * Viewport.Height() + Viewport.Min.Y);
}

// The group formats that cannot hold straight coverage well enough become half floats.
EPixelFormat GroupTextureFormat(EPixelFormat ParentFormat, bool& bOutKept)
{
	switch (ParentFormat)
	{
	case PF_FloatRGB:
	case PF_A2B10G10R10:
	case PF_FloatR11G11B10:
	case PF_R5G6B5_UNORM:
	case PF_B5G5R5A1_UNORM:
		// Tells the caller that the format was replaced, so that it does not carry the parent's
		// sRGB flag over to a half-float texture.
		bOutKept = false;
		return PF_FloatRGBA;
	default:
		bOutKept = true;
		return ParentFormat;
	}
}

FRHISamplerState* BilinearClamp() { return TStaticSamplerState<SF_Bilinear, AM_Clamp, AM_Clamp, AM_Clamp>::GetRHI(); }

FRHITexture* OrDefault(FRHITexture* Texture, FRHITexture* Fallback) { return Texture ? Texture : Fallback; }

// What a pop hands the composite pass.
struct FCompositeContext
{
	// Holds references to the walk, the popped entry and its parent, so a context must not outlive
	// the pop that builds it. Passes copy out the values they need before they are recorded.
	FCompositeContext(FVessaUIWalkContext& InWalk, const FVessaUILayerEntry& InPopped, FVessaUILayerEntry& InParent)
		: Walk(InWalk), Popped(InPopped), Parent(InParent)
	{
	}
	FVessaUIWalkContext& Walk;
	const FVessaUILayerEntry& Popped;
	FVessaUILayerEntry& Parent;
	FRDGTextureRef Underlay = nullptr;
	FIntPoint UnderlayOrigin = FIntPoint(0, 0);
	FIntRect Viewport = FIntRect(0, 0, 0, 0);
	// Offset of the walk's viewport in the parent's texels, followed by its width and height.
	// Together with ClipToCanvas it lets the shader go from a target pixel back to the group's own
	// plane.
	FVector4f ViewportRect = FVector4f(0, 0, 1, 1);
	FMatrix44f ClipToCanvas = FMatrix44f::Identity;
	bool bClip = false;
	bool bOutermost = false;
};

// Draws one texture of a popped group into its parent. Fixed-function modes leave the mixing to
// the blend state; other modes first copy the parent's pixels so the shader can read them. It can
// run several times for one pop, and each such call copies again, so a later styled layer sees the
// earlier ones.
void AddGroupCompositePass(const FCompositeContext& Context, FRDGTextureRef GroupTexture, EVessaUIBlendMode Mode)
{
	FRDGBuilder& GraphBuilder = Context.Walk.GraphBuilder;
	const FVessaUILayerEntry& Popped = Context.Popped;
	FIntPoint BackdropOrigin(0, 0);
	FRDGTextureRef Backdrop = nullptr;
	if (!VessaUIBlendModeIsFixedFunction(Mode))
	{
		// The composite reads its backdrop only at the pixels it draws, the group's rectangle: a
		// multisampled parent need not be resolved anywhere else.
		Backdrop = CopyTargetRegion(GraphBuilder, Context.Parent, Popped.ValidRect, TEXT("VessaUI_GroupBackdrop"), BackdropOrigin, true);
		// Without a backdrop copy the shader cannot compute this mode, so the group is drawn with
		// plain alpha blending instead of vanishing.
		if (!Backdrop) Mode = EVessaUIBlendMode::Alpha;
	}

	// Allocated by the graph builder, which keeps it alive until execution; the lambda can
	// therefore capture the pointer and read the textures back from it.
	FVessaUICompositePassParameters* PassParameters = GraphBuilder.AllocParameters<FVessaUICompositePassParameters>();
	// A ready texture is a plain RHI texture the graph does not track, so it is bound directly to
	// the shader and left out of the pass dependencies.
	PassParameters->GroupTexture = Popped.bUsesReadyTexture ? nullptr : GroupTexture;
	PassParameters->UnderlayTexture = Context.Underlay;
	PassParameters->BackdropTexture = Backdrop;
	PassParameters->RenderTargets[0] = FRenderTargetBinding(Context.Parent.Target, ERenderTargetLoadAction::ELoad);

	const FIntPoint ParentOrigin = Context.Parent.Origin;
	FVessaUICompositePS::FParameters Shader;
	Shader.VessaUI_GroupTexSampler = Popped.TextureSet.MainSamplerRHI ? Popped.TextureSet.MainSamplerRHI.GetReference() : BilinearClamp();
	Shader.VessaUI_CanvasToUV = Popped.CanvasToUV;
	// Origins are given in the parent's texels. A parent starting at (100, 50) and a group
	// starting at (140, 80) give (40, 30), the amount to subtract from a target pixel to find the
	// group's texel.
	Shader.VessaUI_CompositeOrigins = FVector4f(float(Popped.Origin.X - ParentOrigin.X), float(Popped.Origin.Y - ParentOrigin.Y),
		Context.Underlay ? float(Context.UnderlayOrigin.X - ParentOrigin.X) : 0.f, Context.Underlay ? float(Context.UnderlayOrigin.Y - ParentOrigin.Y) : 0.f);
	Shader.VessaUI_CompositeParams = FVector4f(float(uint8(Mode)), FMath::Clamp(Popped.Opacity, 0.f, 1.f), Context.Walk.bLinear ? 1.f : 0.f,
		Context.bOutermost ? 1.f : 0.f);
	Shader.VessaUI_CompositeFlags = FVector4f(Context.Underlay ? 1.f : 0.f, float(BackdropOrigin.X), float(BackdropOrigin.Y), 0.f);
	Shader.VessaUI_ClipDataTex = OrDefault(Popped.TextureSet.ClipDataRHI, GBlackTexture->TextureRHI.GetReference());
	Shader.VessaUI_MaskTex0 = OrDefault(Popped.TextureSet.ClipMask0RHI, GWhiteTexture->TextureRHI.GetReference());
	Shader.VessaUI_MaskTexSampler0 = Popped.TextureSet.ClipMask0SamplerRHI ? Popped.TextureSet.ClipMask0SamplerRHI.GetReference() : BilinearClamp();
	Shader.VessaUI_MaskTex1 = OrDefault(Popped.TextureSet.ClipMask1RHI, GWhiteTexture->TextureRHI.GetReference());
	Shader.VessaUI_MaskTexSampler1 = Popped.TextureSet.ClipMask1SamplerRHI ? Popped.TextureSet.ClipMask1SamplerRHI.GetReference() : BilinearClamp();
	Shader.VessaUI_MaskClipCoordinate = Popped.MaskClipCoordinate;
	Shader.VessaUI_ClipToCanvas = Context.ClipToCanvas;
	Shader.VessaUI_ViewportRect = Context.ViewportRect;
	FRHITexture* ReadyTexture = Popped.bUsesReadyTexture ? Popped.TextureSet.MainTextureRHI.GetReference() : nullptr;

	FVessaUICompositePS::FPermutationDomain Permutation;
	Permutation.Set<FVessaUICompositePS::FBackdrop>(Backdrop != nullptr);
	Permutation.Set<FVessaUICompositePS::FClip>(Context.bClip);
	Permutation.Set<FVessaUICompositePS::FReadyTexture>(Popped.bUsesReadyTexture != 0);
	FGlobalShaderMap* ShaderMap = GetGlobalShaderMap(EShaderPlatform(Context.Walk.ShaderPlatform));
	const TShaderMapRef<FVessaUICompositeVS> VertexShader(ShaderMap);
	const TShaderMapRef<FVessaUICompositePS> PixelShader(ShaderMap, Permutation);
	const FIntRect Viewport = Context.Viewport;
	// Copied into a local because Popped refers to an entry owned by the pop, which has ended by
	// the time the lambda runs.
	const bool bReady = Popped.bUsesReadyTexture != 0;

	GraphBuilder.AddPass(RDG_EVENT_NAME("VessaUIGroupComposite"), PassParameters, ERDGPassFlags::Raster,
		[=](FRHICommandList& RHICmdList) mutable {
			if (!VertexShader.IsValid() || !PixelShader.IsValid()) return;
			RHICmdList.SetViewport(float(Viewport.Min.X), float(Viewport.Min.Y), 0.f, float(Viewport.Max.X), float(Viewport.Max.Y), 1.f);
			FGraphicsPipelineStateInitializer Pipeline;
			RHICmdList.ApplyCachedRenderTargets(Pipeline);
			switch (Mode)
			{
			case EVessaUIBlendMode::Additive:
				// Colour is added, while the alpha factors of zero and one leave the parent's
				// coverage as it was.
				Pipeline.BlendState = TStaticBlendState<CW_RGBA, BO_Add, BF_One, BF_One, BO_Add, BF_Zero, BF_One>::GetRHI();
				break;
			case EVessaUIBlendMode::Multiply: Pipeline.BlendState = GVessaUIMultiplyBlendState.BlendStateRHI; break;
			case EVessaUIBlendMode::Screen: Pipeline.BlendState = GVessaUIScreenBlendState.BlendStateRHI; break;
			case EVessaUIBlendMode::Exclusion: Pipeline.BlendState = GVessaUIExclusionBlendState.BlendStateRHI; break;
			default:
				// Source colour is taken as already multiplied by alpha, so it is added whole and
				// only the destination is scaled. Modes computed in the shader from a backdrop
				// also end here.
				Pipeline.BlendState = TStaticBlendState<CW_RGBA, BO_Add, BF_One, BF_InverseSourceAlpha, BO_Add, BF_One, BF_InverseSourceAlpha>::GetRHI();
				break;
			}
			Pipeline.RasterizerState = TStaticRasterizerState<FM_Solid, CM_None>::GetRHI();
			Pipeline.DepthStencilState = TStaticDepthStencilState<false, CF_Always>::GetRHI();
			Pipeline.BoundShaderState.VertexDeclarationRHI = nullptr;
			Pipeline.BoundShaderState.VertexShaderRHI = VertexShader.GetVertexShader();
			Pipeline.BoundShaderState.PixelShaderRHI = PixelShader.GetPixelShader();
			Pipeline.PrimitiveType = PT_TriangleList;
			SetGraphicsPipelineState(RHICmdList, Pipeline);

			// Graph textures get their RHI resource during execution, so these bindings are filled
			// in here, in the lambda's own copy of the parameters; that is why the lambda is
			// mutable.
			Shader.VessaUI_GroupTex = bReady ? OrDefault(ReadyTexture, GBlackTexture->TextureRHI.GetReference())
											 : (GroupTexture ? GroupTexture->GetRHI() : GBlackTexture->TextureRHI.GetReference());
			Shader.VessaUI_UnderlayTex = PassParameters->UnderlayTexture.GetTexture() ? PassParameters->UnderlayTexture.GetTexture()->GetRHI() : GBlackTexture->TextureRHI.GetReference();
			Shader.VessaUI_BackdropTex = PassParameters->BackdropTexture.GetTexture() ? PassParameters->BackdropTexture.GetTexture()->GetRHI() : GBlackTexture->TextureRHI.GetReference();
			SetShaderParameters(RHICmdList, PixelShader, PixelShader.GetPixelShader(), Shader);
			RHICmdList.DrawPrimitive(0, 1, 1);
		});
}
}

FVessaUIWalkContext::FVessaUIWalkContext(FRDGBuilder& InGraphBuilder, FVessaUIRendererViewExtension* InRenderer, FRDGTextureRef Target,
	TRefCountPtr<IPooledRenderTarget> PooledTarget, const FIntRect& InViewportRect, uint8 SampleCount, const FMatrix& InViewProjection,
	bool bInDrawsIntoViewTarget, bool bInLinear, int32 InShaderPlatform)
	: GraphBuilder(InGraphBuilder), Renderer(InRenderer), ViewportRect(InViewportRect), ViewProjection(InViewProjection),
	  DrawsIntoViewTarget(bInDrawsIntoViewTarget ? 1 : 0), bLinear(bInLinear ? 1 : 0), ShaderPlatform(InShaderPlatform)
{
	// The base layer stays at index 0 for the whole walk, as popping stops when one layer is left.
	// Without a target its valid rectangle runs from zero to the viewport's maximum, which still
	// gives child rectangles something to be cut against.
	FVessaUILayerEntry& Base = Layers.AddDefaulted_GetRef();
	Base.Target = Target;
	Base.PooledTarget = std::move(PooledTarget);
	Base.ValidRect = Target ? FIntRect(FIntPoint(0, 0), Target->Desc.Extent) : FIntRect(FIntPoint(0, 0), InViewportRect.Max);
	Base.SampleCount = SampleCount;
}

// Returns a conservative pixel rectangle for a 3D box, cut to the viewport. Invalid bounds, or any
// corner at or behind the eye, give the whole viewport, because the projected corners would no
// longer enclose the box.
FIntRect ProjectBoundsToPixelRect(const FBox& Bounds, const FMatrix& ViewProjection, const FIntRect& Viewport)
{
	if (!Bounds.IsValid) return Viewport;
	double MinX = std::numeric_limits<double>::max(), MinY = std::numeric_limits<double>::max();
	double MaxX = -std::numeric_limits<double>::max(), MaxY = -std::numeric_limits<double>::max();
	for (int32 Corner = 0; Corner < 8; ++Corner)
	{
		// The three low bits of the index choose minimum or maximum per axis: corner 5 is binary
		// 101, so it takes the maximum X, minimum Y and maximum Z.
		const FVector Point((Corner & 1) ? Bounds.Max.X : Bounds.Min.X, (Corner & 2) ? Bounds.Max.Y : Bounds.Min.Y,
			(Corner & 4) ? Bounds.Max.Z : Bounds.Min.Z);
		const FVector4 Clip = ViewProjection.TransformFVector4(FVector4(Point.X, Point.Y, Point.Z, 1.0));
		if (Clip.W <= MinClipWUIRenderItemWalk) return Viewport;
		const FVector2D Pixel = ClipToPixel(Clip, Viewport);
		MinX = FMath::Min(MinX, Pixel.X);
		MinY = FMath::Min(MinY, Pixel.Y);
		MaxX = FMath::Max(MaxX, Pixel.X);
		MaxY = FMath::Max(MaxY, Pixel.Y);
	}
	// A corner just in front of the eye projects far outside any int32; only the part near the
	// viewport can survive the intersection, so clamp there before converting.
	const auto Near = [](double Value, int32 Low, int32 High) { return FMath::Clamp(Value, double(Low) - 2.0, double(High) + 2.0); };
	// The slack of two pixels keeps an offscreen box empty after the growth below. With a right
	// edge of 1920, a box far to the right clamps to 1922, its minimum becomes 1921 and the
	// intersection is empty; clamping to 1920 itself would leave a one-pixel strip.
	MinX = Near(MinX, Viewport.Min.X, Viewport.Max.X);
	MaxX = Near(MaxX, Viewport.Min.X, Viewport.Max.X);
	MinY = Near(MinY, Viewport.Min.Y, Viewport.Max.Y);
	MaxY = Near(MaxY, Viewport.Min.Y, Viewport.Max.Y);
	// One pixel of growth on each side beyond the rounding covers edge filtering and the loss from
	// converting to float.
	const FIntRect Grown(FMath::FloorToInt32(float(MinX)) - 1, FMath::FloorToInt32(float(MinY)) - 1, FMath::CeilToInt32(float(MaxX)) + 1,
		FMath::CeilToInt32(float(MaxY)) + 1);
	return Intersect(Grown, Viewport);
}

bool ProjectPointToPixel(const FVector& Point, const FMatrix& ViewProjection, const FIntRect& Viewport, FVector2D& OutPixel)
{
	const FVector4 Clip = ViewProjection.TransformFVector4(FVector4(Point.X, Point.Y, Point.Z, 1.0));
	if (Clip.W <= MinClipWUIRenderItemWalk) return false;
	OutPixel = ClipToPixel(Clip, Viewport);
	return true;
}

// Copies part of a layer so a pass can read it while drawing into that layer. Rect is in the
// walk's pixel space and is moved into the layer's texels by its origin. OutCopyOrigin is the
// target texel that matches texel (0, 0) of the returned texture, so readers must subtract it.
// Returns null when there is no target or the rectangle misses the layer.
FRDGTextureRef CopyTargetRegion(FRDGBuilder& GraphBuilder, const FVessaUILayerEntry& Layer, const FIntRect& Rect, const TCHAR* Name,
	FIntPoint& OutCopyOrigin, bool bOnlyRect)
{
	OutCopyOrigin = FIntPoint(0, 0);
	if (Layer.bTargetless || !Layer.Target) return nullptr;
	const FIntRect Clipped = Intersect(Rect, Layer.ValidRect);
	const FIntRect Local(Clipped.Min - Layer.Origin, Clipped.Max - Layer.Origin);
	if (IsEmpty(Clipped) || IsEmpty(Local)) return nullptr;
	FVessaUIStats::AddCounter(EVessaUIStatCounter::BackdropCopies, 1);

	const FRDGTextureDesc& TargetDesc = Layer.Target->Desc;
	const bool bSRGB = EnumHasAnyFlags(TargetDesc.Flags, TexCreate_SRGB);
	// A multisampled target is resolved into a texture of the full extent, so positions match the
	// target one to one and the origin stays (0, 0). With bOnlyRect just the requested rectangle
	// is written, and the caller must not read outside it.
	if (TargetDesc.NumSamples > 1)
	{
		ETextureCreateFlags Flags = TexCreate_ShaderResource | TexCreate_RenderTargetable;
		if (bSRGB) Flags |= TexCreate_SRGB;
		FRDGTextureRef Resolved = GraphBuilder.CreateTexture(FRDGTextureDesc::Create2D(TargetDesc.Extent, TargetDesc.Format, FClearValueBinding::None, Flags), Name);
		if (!Resolved) return nullptr;
		AddMSAAResolvePass(GraphBuilder, Layer.Target, Resolved, bOnlyRect ? Local : FIntRect(FIntPoint(0, 0), TargetDesc.Extent),
			uint8(TargetDesc.NumSamples), GMaxRHIShaderPlatform);
		return Resolved;
	}
	ETextureCreateFlags Flags = TexCreate_ShaderResource;
	if (bSRGB) Flags |= TexCreate_SRGB;
	// The copy is just as large as the region. For a target region from (300, 200) to (400, 260)
	// it is 100 by 60 and the origin returned is (300, 200).
	FRDGTextureRef Copy = GraphBuilder.CreateTexture(FRDGTextureDesc::Create2D(Local.Size(), TargetDesc.Format, FClearValueBinding::None, Flags), Name);
	if (!Copy) return nullptr;
	FRHICopyTextureInfo CopyInfo;
	CopyInfo.Size = FIntVector(Local.Width(), Local.Height(), 1);
	CopyInfo.SourcePosition = FIntVector(Local.Min.X, Local.Min.Y, 0);
	AddCopyTexturePass(GraphBuilder, Layer.Target, Copy, CopyInfo);
	OutCopyOrigin = Local.Min;
	return Copy;
}

void AddMSAAResolvePass(FRDGBuilder& GraphBuilder, FRDGTextureRef Source, FRDGTextureRef Destination, const FIntRect& Rect, uint8 SampleCount,
	EShaderPlatform ShaderPlatform)
{
	if (!Source || !Destination) return;
	// The shader has variants for 2, 4 and 8 samples. Any other count, including 1, adds no pass
	// and leaves Destination as it was.
	if (SampleCount != 2 && SampleCount != 4 && SampleCount != 8) return;
	FVessaUIResolveParameters* PassParameters = GraphBuilder.AllocParameters<FVessaUIResolveParameters>();
	PassParameters->MainTex = Source;
	PassParameters->RenderTargets[0] = FRenderTargetBinding(Destination, ERenderTargetLoadAction::ELoad);
	FVessaUIResolveShaderPS::FPermutationDomain Permutation;
	Permutation.Set<FVessaUIResolveShaderPS::FSampleCountKind>(SampleCount == 2 ? 2 : SampleCount == 4 ? 1 : 0);
	FGlobalShaderMap* ShaderMap = GetGlobalShaderMap(ShaderPlatform);
	const TShaderMapRef<FVessaUIResolveShaderVS> VertexShader(ShaderMap);
	const TShaderMapRef<FVessaUIResolveShaderPS> PixelShader(ShaderMap, Permutation);
	GraphBuilder.AddPass(RDG_EVENT_NAME("VessaUIResolve"), PassParameters, ERDGPassFlags::Raster, [=](FRHICommandList& RHICmdList) {
		if (!VertexShader.IsValid() || !PixelShader.IsValid()) return;
		const FIntPoint Size = Destination->Desc.Extent;
		RHICmdList.SetViewport(0.f, 0.f, 0.f, float(Size.X), float(Size.Y), 1.f);
		// The viewport spans the whole destination so that source and destination texels line up,
		// and the scissor limits what is written to Rect. It is switched off again at the end so
		// later draws on this command list are not cut.
		RHICmdList.SetScissorRect(true, Rect.Min.X, Rect.Min.Y, Rect.Max.X, Rect.Max.Y);
		FGraphicsPipelineStateInitializer Pipeline;
		RHICmdList.ApplyCachedRenderTargets(Pipeline);
		Pipeline.BlendState = TStaticBlendState<>::GetRHI();
		Pipeline.RasterizerState = TStaticRasterizerState<>::GetRHI();
		Pipeline.DepthStencilState = TStaticDepthStencilState<false, CF_Always>::GetRHI();
		Pipeline.BoundShaderState.VertexDeclarationRHI = nullptr;
		Pipeline.BoundShaderState.VertexShaderRHI = VertexShader.GetVertexShader();
		Pipeline.BoundShaderState.PixelShaderRHI = PixelShader.GetPixelShader();
		Pipeline.PrimitiveType = PT_TriangleList;
		SetGraphicsPipelineState(RHICmdList, Pipeline);
		FVessaUIResolveShaderPS::FParameters Parameters;
		Parameters.Tex = Source->GetRHI();
		SetShaderParameters(RHICmdList, PixelShader, PixelShader.GetPixelShader(), Parameters);
		RHICmdList.SetStreamSource(0, GVessaUIDummySceneColorResolveBuffer.VertexBufferRHI, 0);
		RHICmdList.DrawPrimitive(0, 1, 1);
		RHICmdList.SetScissorRect(false, 0, 0, 0, 0);
	});
}

// Adds an entry for every begin marker, even when the group cannot be drawn. Such a group is
// marked targetless, which makes draws into it and its composite do nothing, while its end marker
// still finds a matching entry and the nesting stays intact.
void PushGroupLayer(FVessaUIWalkContext& Walk, const FVessaUISectionData& Record)
{
	const FVessaUILayerEntry& Parent = Walk.Top();
	FVessaUILayerEntry Entry;
	Entry.GroupKind = uint8(FMath::Clamp(Record.Kind, 0, 2));
	Entry.GroupId = Record.LayerIndex;
	Entry.BlendMode = EVessaUIBlendMode(Record.BlendMode);
	Entry.Opacity = Record.Opacity;
	Entry.Bounds = Record.Bounds;
	Entry.LocalToWorld = Record.LayerTransform;
	Entry.MaskClipCoordinate = float(Record.MaskData);
	Entry.TextureSet = Record.Textures;
	Entry.bUsesReadyTexture = Record.bCustomContent ? 1 : 0;
	Entry.CanvasToUV = Record.LayerMatrix;
	Entry.GroupEffect = Record.LayerData;
	Entry.LayerStyle = Record.EffectData;
	Entry.StyleGeometry = Record.LayerStyleRect;
	// Everything nested inside a group that is not drawn is skipped too.
	Entry.bTargetless = Parent.bTargetless;

	// A kind 2 group is composited against the texture of the kind 1 group popped just before it
	// under the same parent, matched by id. If that one left no texture, this group would have
	// nothing to work with and gets no target.
	if (Entry.GroupKind == 2 && !(Parent.RememberedTexture && Parent.RememberedId == Entry.GroupId)) Entry.bTargetless = 1;
	FIntRect Rect(0, 0, 0, 0);
	if (!Entry.bTargetless)
	{
		// Valid rectangles of all layers share the walk's pixel space, whatever their nesting;
		// Origin is what converts them to texels of a particular texture. Cutting against the
		// parent avoids allocating pixels that could not be composited.
		Rect = Intersect(ProjectBoundsToPixelRect(Entry.Bounds, Walk.ViewProjection, Walk.ViewportRect), Parent.ValidRect);
		if (IsEmpty(Rect)) Entry.bTargetless = 1;
		else Entry.ValidRect = Rect;
	}
	if (!Entry.bTargetless)
	{
		if (Entry.bUsesReadyTexture)
		{
			// A ready texture needs no target of its own, just the place where it will be
			// composited.
			Entry.Origin = Rect.Min;
			if (!Entry.TextureSet.MainTextureRHI) Entry.bTargetless = 1;
		}
		else
		{
			bool bKept = true;
			const EPixelFormat ParentFormat = Parent.Target ? Parent.Target->Desc.Format : PF_B8G8R8A8;
			const EPixelFormat Format = GroupTextureFormat(ParentFormat, bKept);
			ETextureCreateFlags Flags = TexCreate_ShaderResource | TexCreate_RenderTargetable;
			// The flag follows the parent so both store colour the same way, unless the format was
			// replaced.
			if (bKept && Parent.Target && EnumHasAnyFlags(Parent.Target->Desc.Flags, TexCreate_SRGB)) Flags |= TexCreate_SRGB;
			const FRDGTextureDesc Desc = FRDGTextureDesc::Create2D(Rect.Size(), Format, FClearValueBinding::Transparent, Flags);
			TRefCountPtr<IPooledRenderTarget> Pooled;
			// The texture comes from the pool, not from a graph-only allocation, because elements
			// drawn inside the group receive the layer as a pooled target and ask it for its RHI
			// texture while passes are still being recorded.
			if (GRenderTargetPool.FindFreeElement(Walk.GraphBuilder.RHICmdList, Desc, Pooled, TEXT("VessaUI_GroupTexture")) && Pooled)
			{
				Entry.Target = Walk.GraphBuilder.RegisterExternalTexture(Pooled, TEXT("VessaUI_GroupTexture"));
				Entry.PooledTarget = Pooled;
				Entry.OwnedPass = Pooled;
				Entry.SampleCount = 1;
				Entry.Origin = Rect.Min;
				// A pooled texture may still hold an earlier use's pixels, and the group's draws
				// do not cover all of it, so it must start fully transparent.
				AddClearRenderTargetPass(Walk.GraphBuilder, Entry.Target, FLinearColor(0, 0, 0, 0));
			}
			else
			{
				Entry.bTargetless = 1;
			}
		}
	}
	// Adding can reallocate the array, so the Parent reference taken above must not be used after
	// this line.
	Walk.Layers.Add(std::move(Entry));
}

// Average length in pixels of one local unit along the group's Y and Z axes, measured at its
// centre. Projected lengths of 3 and 5 pixels give 4. The result is at least 0.001, so it is safe
// to divide by, and is 1 when one of the points cannot be projected.
float ProjectedPixelScale(const FVessaUILayerEntry& Layer, const FMatrix& ViewProjection, const FIntRect& Viewport)
{
	const FVector Centre = Layer.Bounds.IsValid ? Layer.Bounds.GetCenter() : Layer.LocalToWorld.GetOrigin();
	// One local unit along each axis, scale included: effects measure in the group's own units,
	// as a backdrop effect does, so a canvas scale sizes both alike.
	const FVector AxisY = Layer.LocalToWorld.GetScaledAxis(EAxis::Y);
	const FVector AxisZ = Layer.LocalToWorld.GetScaledAxis(EAxis::Z);
	FVector2D C, Y, Z;
	if (!ProjectPointToPixel(Centre, ViewProjection, Viewport, C) || !ProjectPointToPixel(Centre + AxisY, ViewProjection, Viewport, Y)
		|| !ProjectPointToPixel(Centre + AxisZ, ViewProjection, Viewport, Z))
	{
		return 1.f;
	}
	return FMath::Max(0.001f, float((FVector2D::Distance(C, Y) + FVector2D::Distance(C, Z)) * 0.5));
}

// Takes the top group off the stack and draws it into the layer below, after its effect and style.
// The draw batch must have been submitted before this, since items recorded afterwards would land
// in the parent.
void PopGroupLayer(FVessaUIWalkContext& Walk)
{
	if (Walk.Layers.Num() <= 1) return;
	FVessaUILayerEntry Popped = std::move(Walk.Layers.Last());
	Walk.Layers.Pop();
	FVessaUILayerEntry& Parent = Walk.Top();

	FRDGTextureRef Underlay = nullptr;
	FIntPoint UnderlayOrigin(0, 0);
	if (Popped.GroupKind == 1)
	{
		// This bookkeeping comes before the early return below, so a kind 1 group that draws
		// nothing still replaces what the parent remembered. Otherwise a following kind 2 group
		// could pick up a texture from an older pair.
		Parent.RememberedTexture = Popped.bTargetless ? nullptr : Popped.Target;
		Parent.RememberedOrigin = Popped.Origin;
		Parent.RememberedId = Popped.GroupId;
		Parent.bRememberedTargetless = Popped.bTargetless;
	}
	else if (Popped.GroupKind == 2)
	{
		if (Popped.GroupId == Parent.RememberedId)
		{
			Underlay = Parent.RememberedTexture;
			UnderlayOrigin = Parent.RememberedOrigin;
		}
		// Cleared even when the ids differ, so a remembered texture serves at most one kind 2
		// group.
		Parent.RememberedTexture = nullptr;
		Parent.RememberedId = 0;
	}

	const bool bHasContent = !Popped.bTargetless && (Popped.Target || Popped.bUsesReadyTexture);
	if (!bHasContent || Parent.bTargetless || !Parent.Target || (Popped.GroupKind == 2 && !Underlay)) return;

	++Walk.CompositeCount;
	FVessaUIStats::AddCounter(EVessaUIStatCounter::GroupsComposited, 1);

	FCompositeContext Context(Walk, Popped, Parent);
	Context.Underlay = Underlay;
	Context.UnderlayOrigin = UnderlayOrigin;
	// The composite draws just the group's rectangle, shifted into the parent's texels.
	Context.Viewport = FIntRect(Popped.ValidRect.Min - Parent.Origin, Popped.ValidRect.Max - Parent.Origin);
	Context.ViewportRect = FVector4f(float(Walk.ViewportRect.Min.X - Parent.Origin.X), float(Walk.ViewportRect.Min.Y - Parent.Origin.Y),
		float(FMath::Max(1, Walk.ViewportRect.Width())), float(FMath::Max(1, Walk.ViewportRect.Height())));
	// Inverts the path from the group's local space to clip space, so the shader can find the
	// canvas position of a pixel for clipping. The conversion to float comes after the inversion.
	Context.ClipToCanvas = FMatrix44f((Popped.LocalToWorld * Walk.ViewProjection).Inverse());
	Context.bClip = Popped.MaskClipCoordinate > 0.5f && Popped.TextureSet.ClipDataRHI;
	// True when the group lands in the base layer and that layer is the view's own target. The
	// count is read after the pop, so 1 means the parent is the base.
	Context.bOutermost = Walk.DrawsIntoViewTarget && Walk.Layers.Num() == 1;

	FRDGTextureRef Texture = Popped.Target;
	FGlobalShaderMap* ShaderMap = GetGlobalShaderMap(EShaderPlatform(Walk.ShaderPlatform));
	if (Popped.GroupEffect && !Popped.bUsesReadyTexture)
	{
		FVessaUIEffectContext EffectContext;
		EffectContext.bLinear = Walk.bLinear != 0;
		// The effect writes to an intermediate texture, not to the view, so it is not outermost
		// even when the composite that follows is.
		EffectContext.bOutermost = false;
		EffectContext.SceneTime = Walk.SceneTime;
		EffectContext.Origin = Popped.Origin;
		EffectContext.Frame = FVector4f(0.f, 0.f, float(Popped.ValidRect.Width()), float(Popped.ValidRect.Height()));
		EffectContext.PixelScale = ProjectedPixelScale(Popped, Walk.ViewProjection, Walk.ViewportRect);
		Popped.GroupEffect->EnsurePrepared();
		// An effect that returns nothing leaves the group's own texture in use.
		if (FRDGTextureRef Result = Popped.GroupEffect->Apply(Walk.GraphBuilder, ShaderMap, Texture, EffectContext)) Texture = Result;
	}

	// Runs after the effect, so the style is built from the processed texture.
	if (Popped.LayerStyle && !Popped.bUsesReadyTexture)
	{
		const FVessaUIStyleFrame Frame = ComputeStyleFrame(Popped.StyleGeometry, Popped.LocalToWorld, Walk.ViewProjection, Walk.ViewportRect,
			Popped.Origin, Walk.bLinear != 0, Popped.ValidRect.Size());
		FVessaUIStyledLayerList Styled;
		AddStyledGroupPass(*Popped.LayerStyle, Walk.GraphBuilder, ShaderMap, Texture, Frame, Styled);
		if (!Styled.IsEmpty())
		{
			// Layers are composited in list order, back to front as they overlap. The main one
			// uses the group's blend mode and the rest use their own; all of them take the group's
			// opacity and clip from the shared context. An empty list falls through to the
			// ordinary composite.
			for (const FVessaUIStyledLayer& Layer : Styled)
			{
				AddGroupCompositePass(Context, Layer.Texture, Layer.bMain ? Popped.BlendMode : Layer.BlendMode);
			}
			return;
		}
	}
	AddGroupCompositePass(Context, Texture, Popped.BlendMode);
}

void PopToBaseLayer(FVessaUIWalkContext& Walk)
{
	while (Walk.Layers.Num() > 1) PopGroupLayer(Walk);
}

namespace
{
// The draw-call runs collected since the last submission, drawn as one pass into the top layer.
class FDrawBatcher
{
public:
	// Keeps references to the walk and the settings, so both must outlive the batcher.
	FDrawBatcher(FVessaUIWalkContext& InWalk, const FVessaUIWalkDrawSettings& InSettings) : Walk(InWalk), Settings(InSettings) {}

	// Collects the run's draw items and batches them for the current top layer. Records gathered
	// beforehand are moved out of PreCollected, leaving the canvas's list spent.
	void AddRun(const FVessaUIWalkCanvas& Canvas, const FVessaUISectionRun& Run, TArray<FVessaUIDrawItem>* PreCollected)
	{
		const FVessaUILayerEntry& Layer = Walk.Top();
		if (Layer.bTargetless || !Layer.Target || !Settings.View) return;
		TArray<FVessaUIDrawItem> Collected;
		if (PreCollected) Collected = std::move(*PreCollected);
		else Canvas.Root->CollectDrawRecords(*Settings.View, Run.SectionProxies, Collected);
		const bool bWireframe = Settings.Info && Settings.Info->bWireframe;
		for (FVessaUIDrawItem& Item : Collected)
		{
			// Wireframe drawing ignores blend modes, so it needs no backdrop copy and everything
			// stays in one batch.
			if (!bWireframe && NeedsBackdrop(Item))
			{
				// Items queued so far lie beneath this one. They must be recorded first, or the
				// backdrop copy would miss them and they would be drawn on top.
				Submit();
				DrawWithBackdrop(Canvas, std::move(Item));
				continue;
			}
			Append(Canvas, std::move(Item));
		}
	}

	// Records the batch into whatever layer is on top now, so it has to be called before a push, a
	// pop or an element pass. The recorded setup shares the item array, so the pointer is released
	// here instead of the array being emptied.
	void Submit()
	{
		if (!Items || Items->IsEmpty())
		{
			Items.Reset();
			Ranges.Reset();
			LastRoot = nullptr;
			return;
		}
		Record(Items, 0, Items->Num(), nullptr, FIntPoint(0, 0));
		Items.Reset();
		Ranges.Reset();
		LastRoot = nullptr;
	}

private:
	// Without valid bounds there is no region to copy, so such an item goes through the normal
	// batch even if its blend mode would read the backdrop.
	static bool NeedsBackdrop(const FVessaUIDrawItem& Item)
	{
		if (!Item.bBuiltIn || !Item.BackdropBounds.IsValid || !Item.Bundle) return false;
		return Item.Bundle->TextureSet.bReadsBackdrop || !VessaUIBlendModeIsFixedFunction(Item.Bundle->TextureSet.BlendMode);
	}

	// World-space batches also track which items belong to which canvas, because depth blend and
	// fade can differ between them. Three items from one canvas and two from another give the
	// ranges 0 to 3 and 3 to 5, with the end excluded.
	void Append(const FVessaUIWalkCanvas& Canvas, FVessaUIDrawItem&& Item)
	{
		const bool bNewRange = Settings.bWorldSpace
			&& (Ranges.IsEmpty() || LastRoot != Canvas.Root || Ranges.Last().BlendDepth != Canvas.BlendDepth || Ranges.Last().DepthFade != Canvas.DepthFade);
		// A batch holds at most 64 ranges. Submitting empties the lists, so the item that would
		// open the next range starts a new batch at index 0.
		if (bNewRange && Ranges.Num() == 64) Submit();
		if (!Items)
		{
			Items = MakeShared<TArray<FVessaUIDrawItem>>();
			if (Settings.bWorldSpace) Items->Reserve(128);
		}
		const int32 Index = Items->Num();
		Items->Add(std::move(Item));
		if (!Settings.bWorldSpace) return;
		if (bNewRange || Ranges.IsEmpty())
		{
			Ranges.Add(FVessaUIWorldCanvasRange{Index, Index + 1, Canvas.BlendDepth, Canvas.DepthFade});
			LastRoot = Canvas.Root;
		}
		Ranges.Last().EndItem = Index + 1;
	}

	void DrawWithBackdrop(const FVessaUIWalkCanvas& Canvas, FVessaUIDrawItem&& Item)
	{
		const FIntRect Rect = ProjectBoundsToPixelRect(Item.BackdropBounds, Walk.ViewProjection, Walk.ViewportRect);
		FIntPoint CopyOrigin;
		FRDGTextureRef Copy = CopyTargetRegion(Walk.GraphBuilder, Walk.Top(), Rect, TEXT("VessaUI_ElementBackdrop"), CopyOrigin);
		// Without a copy the draw call is left out this frame: the copy fails only when the
		// layer has no target or the bounds miss it, so nothing visible is lost.
		if (!Copy) return;
		auto Single = MakeShared<TArray<FVessaUIDrawItem>>();
		Single->Add(std::move(Item));
		// Record reads the Ranges member, so it is swapped for a single range covering this one
		// item and put back afterwards.
		TArray<FVessaUIWorldCanvasRange> Kept = std::move(Ranges);
		Ranges.Reset();
		if (Settings.bWorldSpace) Ranges.Add(FVessaUIWorldCanvasRange{0, 1, Canvas.BlendDepth, Canvas.DepthFade});
		Record(Single, 0, 1, Copy, CopyOrigin);
		Ranges = std::move(Kept);
	}

	void Record(const TSharedPtr<TArray<FVessaUIDrawItem>>& InItems, int32 First, int32 End, FRDGTextureRef Backdrop, FIntPoint BackdropOrigin)
	{
		const FVessaUILayerEntry& Layer = Walk.Top();
		if (Layer.bTargetless || !Layer.Target) return;
		const bool bBase = Walk.Layers.Num() == 1;
		// Fills the part both setups share; the world setup is passed as its base type and then
		// gets its ranges and scene depth added.
		auto Fill = [&](FVessaUIDrawPassSetup& Setup) {
			Setup.Items = InItems;
			Setup.FirstItem = First;
			Setup.EndItem = End;
			Setup.Target = Layer.Target;
			Setup.Backdrop = Backdrop;
			Setup.BackdropOrigin = BackdropOrigin;
			Setup.bBackdropValid = Backdrop != nullptr;
			Setup.bDrawsIntoViewTarget = Walk.DrawsIntoViewTarget && bBase;
			// The pass rectangle is the full viewport seen from the layer's texture, so the
			// projection is the same in every layer. With a 1920 by 1080 viewport and a layer
			// origin of (300, 200) it runs from (-300, -200) to (1620, 880).
			Setup.PassRect = FIntRect(Walk.ViewportRect.Min - Layer.Origin, Walk.ViewportRect.Max - Layer.Origin);
			Setup.View = Settings.View;
			if (const FVessaUIRenderTargetInfo* Info = Settings.Info)
			{
				Setup.Gamma = Info->Gamma;
				Setup.SceneDepthScaleOffset = Info->SceneDepthScaleOffset;
				Setup.WireframeMaterialProxy = Info->WireframeMaterialProxy;
				Setup.bDrawNormal = !Info->bWireframe;
				Setup.bDrawWireframe = Info->bWireframe;
			}
			// The depth target matches the base target's pixels, not those of a group texture, so
			// depth testing applies to the base layer alone. The first such pass clears it and
			// later ones keep the depth already written, across canvases.
			if (bBase && Settings.DepthTarget)
			{
				Setup.DepthTarget = Settings.DepthTarget;
				Setup.bDepthTest = true;
				Setup.bClearDepthTarget = !bDepthCleared;
				bDepthCleared = true;
			}
		};
		if (Settings.bWorldSpace)
		{
			FVessaUIWorldDrawPassSetup Setup;
			Fill(Setup);
			Setup.CanvasRanges = Ranges;
			Setup.SceneDepth = Settings.SceneDepth;
			AddWorldDrawPass(Walk.GraphBuilder, Setup);
		}
		else
		{
			FVessaUIDrawPassSetup Setup;
			Fill(Setup);
			AddScreenDrawPass(Walk.GraphBuilder, Setup);
		}
	}

	FVessaUIWalkContext& Walk;
	const FVessaUIWalkDrawSettings& Settings;
	TSharedPtr<TArray<FVessaUIDrawItem>> Items;
	TArray<FVessaUIWorldCanvasRange> Ranges;
	IVessaUIRenderRoot* LastRoot = nullptr;
	bool bDepthCleared = false;
};

// Hands the current layer to the post-process elements of a run. The batch must be submitted
// first, since elements read what has been drawn so far.
void RenderElements(FVessaUIWalkContext& Walk, const FVessaUIWalkDrawSettings& Settings, const FVessaUIWalkCanvas& Canvas,
	const FVessaUISectionRun& Run)
{
	const FVessaUILayerEntry& Layer = Walk.Top();
	if (Layer.bTargetless || !Layer.Target) return;
	const FVessaUILayerEntry& Base = Walk.Layers[0];
	const FVector4f S = Settings.Info ? Settings.Info->StereoScaleOffset : FVector4f(1, 1, 0, 0);
	FVector4f UVScaleOffset = S;
	if (Walk.Layers.Num() > 1 && Base.Target)
	{
		const float W0 = float(Base.Target->Desc.Extent.X), H0 = float(Base.Target->Desc.Extent.Y);
		const float W1 = float(FMath::Max(1, Layer.Target->Desc.Extent.X)), H1 = float(FMath::Max(1, Layer.Target->Desc.Extent.Y));
		// Rescales coordinates meant for the base target so they address the group's smaller
		// texture. With identity input, a 1920 by 1080 base and a 480 by 270 group at (960, 540),
		// the scale is 4 and the offset -2, so 0.5 on the base maps to 0 and 0.75 to 1.
		UVScaleOffset = FVector4f(W0 * S.X / W1, H0 * S.Y / H1, (W0 * S.Z - float(Layer.Origin.X)) / W1, (H0 * S.W - float(Layer.Origin.Y)) / H1);
	}
	for (FVessaUIRenderSectionProxy* Section : Run.SectionProxies)
	{
		TSharedPtr<FVessaPostProcessRenderElementProxy> Proxy = Canvas.Root->GetPostProcessRenderProxy(Section);
		if (!Proxy) continue;
		FVessaUIRenderElementContext Context;
		Context.GraphBuilder = &Walk.GraphBuilder;
		Context.Renderer = Walk.Renderer;
		Context.ShaderMap = GetGlobalShaderMap(EShaderPlatform(Walk.ShaderPlatform));
		// Screen-space walks get no scene depth, with blend and fade zeroed to match.
		Context.SceneDepthTexture = Settings.bWorldSpace ? Settings.SceneDepth : nullptr;
		// A walk without a multisampled target of its own draws straight into the canvas's or the
		// view's texture, which is then the screen the element reads.
		Context.LayerTarget = Walk.Top().PooledTarget ? Walk.Top().PooledTarget : TRefCountPtr<IPooledRenderTarget>(Layer.Target->GetPooledRenderTarget());
		Context.ViewProjection = FMatrix44f(Walk.ViewProjection);
		Context.bHasSceneDepth = Settings.bWorldSpace ? 1 : 0;
		Context.SceneDepthBlend = Settings.bWorldSpace ? Canvas.BlendDepth : 0.f;
		Context.SceneDepthFade = Settings.bWorldSpace ? Canvas.DepthFade : 0;
		Context.ViewportRect = FIntRect(Walk.ViewportRect.Min - Walk.Top().Origin, Walk.ViewportRect.Max - Walk.Top().Origin);
		if (Settings.Info) Context.SceneDepthScaleOffset = Settings.Info->SceneDepthScaleOffset;
		Context.UVScaleOffset = UVScaleOffset;
		Context.Walk = &Walk;
		Context.bLinear = Walk.bLinear;
		Context.SceneTime = Walk.SceneTime;
		Proxy->RenderWithBackdrop(Context);
	}
}

// A begin marker pushes a group. An end marker searches from the top for the nearest entry with
// its id and pops down through it, so groups left open inside are closed and composited first:
// with 1 and 2 open, ending 1 pops 2, then 1. An id that is not on the stack changes nothing.
void HandleGroupMarkers(FVessaUIWalkContext& Walk, const FVessaUIWalkCanvas& Canvas, const FVessaUISectionRun& Run)
{
	for (FVessaUIRenderSectionProxy* Section : Run.SectionProxies)
	{
		bool bBegin = false;
		const FVessaUISectionData* Record = Canvas.Root->GetLayerSectionData(Section, bBegin);
		if (!Record) continue;
		if (bBegin)
		{
			PushGroupLayer(Walk, *Record);
			continue;
		}
		// The base layer is never a group, so the search stops above it.
		for (int32 Index = Walk.Layers.Num() - 1; Index >= 1; --Index)
		{
			if (Walk.Layers[Index].GroupId != Record->LayerIndex) continue;
			while (Walk.Layers.Num() > Index) PopGroupLayer(Walk);
			break;
		}
	}
}
}

// Draws the canvases in array order. Mesh runs gather in one batch that can span several runs and
// canvases; elements and group markers force a submission because they read or change the current
// layer.
void DrawRenderItems(FVessaUIWalkContext& Walk, const FVessaUIWalkDrawSettings& Settings, TArray<FVessaUIWalkCanvas>& Canvases)
{
	FDrawBatcher Batcher(Walk, Settings);
	for (FVessaUIWalkCanvas& Canvas : Canvases)
	{
		if (!Canvas.Root) continue;
		for (int32 RunIndex = 0; RunIndex < Canvas.Runs.Num(); ++RunIndex)
		{
			const FVessaUISectionRun& Run = Canvas.Runs[RunIndex];
			if (Run.SectionProxies.IsEmpty()) continue;
			// A run can belong to another root than the canvas, and its sections must be looked up
			// there; depth settings still come from the canvas.
			IVessaUIRenderRoot* Owner = Run.Owner ? Run.Owner : Canvas.Root;
			FVessaUIWalkCanvas RunCanvas;
			RunCanvas.Root = Owner;
			RunCanvas.BlendDepth = Canvas.BlendDepth;
			RunCanvas.DepthFade = Canvas.DepthFade;
			switch (EVessaUISectionRunKind(Run.RunKind))
			{
			case EVessaUISectionRunKind::Mesh:
				// Collected items are matched to runs by index, so skipping an empty run must not
				// shift the counter. A run without an entry collects its items on demand.
				Batcher.AddRun(RunCanvas, Run, Canvas.RunItems.IsValidIndex(RunIndex) ? &Canvas.RunItems[RunIndex] : nullptr);
				break;
			case EVessaUISectionRunKind::PostProcess:
				Batcher.Submit();
				RenderElements(Walk, Settings, RunCanvas, Run);
				break;
			case EVessaUISectionRunKind::Layer:
				Batcher.Submit();
				HandleGroupMarkers(Walk, RunCanvas, Run);
				break;
			default: break;
			}
		}
		// Groups left open are closed here so the next canvas does not draw into them. Their
		// pending items are submitted first, while the group is still on top.
		if (Walk.Layers.Num() > 1)
		{
			Batcher.Submit();
			PopToBaseLayer(Walk);
		}
	}
	// Records what is left in the batch after the last canvas; without it the trailing mesh items
	// would not be drawn.
	Batcher.Submit();
}
