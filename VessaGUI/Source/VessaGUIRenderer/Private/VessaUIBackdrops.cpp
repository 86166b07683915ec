// Effect backdrops: the copy of what lies under a glass, strength-mapped blur or effect element,
// its blur pyramid or effect, and the composite that draws the result back over the element.
#include "VessaUIBackdrops.h"

#include "GlobalShader.h"
#include "RHIStaticStates.h"
#include "RenderResource.h"
#include "VessaUIBlurPasses.h"
#include "VessaUICopyTargetPass.h"
#include "VessaUIEffect.h"
#include "VessaUIPassParameters.h"
#include "VessaUIRenderElementContext.h"
#include "VessaUIRenderItemWalk.h"
#include "VessaUIRenderResources.h"
#include "VessaUIShaders.h"

#include <cstring>

namespace
{
// The loop that fills the shader's glass rows writes this many entries, so the shader parameter
// array must hold at least as many.
constexpr int32 MaxGlassShapeRows = 129;

FRHISamplerState* BilinearClamp() { return TStaticSamplerState<SF_Bilinear, AM_Clamp, AM_Clamp, AM_Clamp>::GetRHI(); }

// A rectangle without width or height counts as empty, as does an inverted one.
bool IsEmptyRect(const FIntRect& R) { return R.Max.X <= R.Min.X || R.Max.Y <= R.Min.Y; }

FIntRect ClampToViewport(const FIntRect& R, const FIntRect& Viewport)
{
	FIntRect Out(FMath::Max(R.Min.X, Viewport.Min.X), FMath::Max(R.Min.Y, Viewport.Min.Y), FMath::Min(R.Max.X, Viewport.Max.X),
		FMath::Min(R.Max.Y, Viewport.Max.Y));
	// A rectangle wholly outside the viewport would come out inverted. X from 120 to 150 against a
	// viewport ending at 100 gives 120..100, which is raised to 120..120 and so reads as empty.
	Out.Max.X = FMath::Max(Out.Max.X, Out.Min.X);
	Out.Max.Y = FMath::Max(Out.Max.Y, Out.Min.Y);
	return Out;
}

// W is dropped without a divide, so LocalToCanvas is taken to be free of perspective.
FVector ToCanvas(const FMatrix44f& LocalToCanvas, const FVector3f& Local)
{
	const FVector4f P = LocalToCanvas.TransformFVector4(FVector4f(Local.X, Local.Y, Local.Z, 1.f));
	return FVector(P.X, P.Y, P.Z);
}

// Gives a shader slot the fallback when the element has no texture of its own, so that the slot is
// never left unbound.
template <typename T>
FRHITexture* OrDefault(const T& Texture, FTexture* Fallback)
{
	return Texture ? Texture.GetReference() : Fallback->TextureRHI.GetReference();
}

FRHISamplerState* OrBilinear(FRHISamplerState* Sampler) { return Sampler ? Sampler : BilinearClamp(); }

// The walk draws into the view's own target with only its base layer open.
bool IsOutermost(const FVessaUIRenderElementContext& Context)
{
	return Context.Walk && Context.Walk->DrawsIntoViewTarget && Context.Walk->Layers.Num() == 1;
}

// Pixels needed around the element so that blurring does not run into the edge of the copy. The
// reach doubles with each level: 1 for no levels, 7 for one, 97 for five.
int32 PyramidPixelMargin(int32 Levels) { return Levels <= 0 ? 1 : 3 * (1 << Levels) + 1; }
}

// Copies the part of the top layer under the element, widened by both margins, and describes where
// the copy lies. CaptureMargin is in the element's own units, PixelMargin in pixels. OutCapture is
// filled only when the result is true.
bool CaptureEffectBackdrop(const FVessaUIRenderElementContext& Context, const FVessaPostProcessRenderElementProxy& Proxy, float CaptureMargin,
	int32 PixelMargin, FVessaBackdropCapture& OutCapture)
{
	if (!Context.Walk || !Context.GraphBuilder) return false;
	FVessaUIWalkContext& Walk = *Context.Walk;
	const FVessaUILayerEntry& Layer = Walk.Top();
	const int32 Count = Proxy.MeshVertices.Num();
	// A layer without a target has nothing to copy, and fewer than four vertices make no quad.
	if (Layer.bTargetless || !Layer.Target || Count < 4) return false;

	// Two extents are gathered: the canvas bounds decide what to copy, while the pixel extremes
	// become the exact element rectangle.
	FBox Bounds(ForceInit);
	FVector3f Centroid(0.f, 0.f, 0.f);
	bool bAnyProjected = false;
	double MinX = 0, MinY = 0, MaxX = 0, MaxY = 0;
	for (const FVessaUIQuadVertex& Vertex : Proxy.MeshVertices)
	{
		const FVector Point = ToCanvas(Proxy.LocalToCanvas, Vertex.Position);
		Bounds += Point;
		Centroid += Vertex.Position / float(Count);
		FVector2D Pixel;
		// A vertex that cannot be projected is left out of the pixel extremes, but it already
		// counts in the bounds and the centroid.
		if (!ProjectPointToPixel(Point, Walk.ViewProjection, Walk.ViewportRect, Pixel)) continue;
		if (!bAnyProjected)
		{
			MinX = MaxX = Pixel.X;
			MinY = MaxY = Pixel.Y;
			bAnyProjected = true;
		}
		MinX = FMath::Min(MinX, Pixel.X);
		MinY = FMath::Min(MinY, Pixel.Y);
		MaxX = FMath::Max(MaxX, Pixel.X);
		MaxY = FMath::Max(MaxY, Pixel.Y);
	}

	// Pixels per local unit, measured at the centroid by stepping one unit along local Y and one
	// along Z and averaging: steps of 2 and 4 pixels give 3. It stays 1 if any of the three points
	// cannot be projected.
	float PixelScale = 1.f;
	FVector2D C, Y, Z;
	if (ProjectPointToPixel(ToCanvas(Proxy.LocalToCanvas, Centroid), Walk.ViewProjection, Walk.ViewportRect, C)
		&& ProjectPointToPixel(ToCanvas(Proxy.LocalToCanvas, Centroid + FVector3f(0.f, 1.f, 0.f)), Walk.ViewProjection, Walk.ViewportRect, Y)
		&& ProjectPointToPixel(ToCanvas(Proxy.LocalToCanvas, Centroid + FVector3f(0.f, 0.f, 1.f)), Walk.ViewProjection, Walk.ViewportRect, Z))
	{
		PixelScale = FMath::Max(float(0.5 * (FVector2D::Distance(C, Y) + FVector2D::Distance(C, Z))), 0.001f);
	}

	FIntRect Rect = ProjectBoundsToPixelRect(Bounds, Walk.ViewProjection, Walk.ViewportRect);
	if (IsEmptyRect(Rect)) return false;
	// The element's margin is turned into pixels and rounded up: a margin of 10 at scale 1.5 with
	// a pixel margin of 7 grows each side by 22.
	const int32 Grow = FMath::Max(PixelMargin, 0) + FMath::CeilToInt32(PixelScale * FMath::Max(CaptureMargin, 0.f));
	// Near the viewport's edge the margin is cut off, so the copy may have less room there than
	// was asked for.
	Rect = ClampToViewport(FIntRect(Rect.Min - FIntPoint(Grow, Grow), Rect.Max + FIntPoint(Grow, Grow)), Walk.ViewportRect);
	if (IsEmptyRect(Rect)) return false;

	FIntPoint CopyOrigin;
	FRDGTextureRef Copy = CopyTargetRegion(*Context.GraphBuilder, Layer, Rect, TEXT("VessaUI_EffectBackdrop"), CopyOrigin);
	if (!Copy) return false;
	OutCapture.Texture = Copy;
	OutCapture.CopyOrigin = CopyOrigin;
	// CopyOrigin counts from the corner of the layer's target; adding the layer's origin gives the
	// place in the viewport, the space of the projected pixels.
	OutCapture.ViewportOrigin = CopyOrigin + Layer.Origin;
	OutCapture.PixelScale = PixelScale;
	// Left, top, width and height within the copy. If no vertex could be projected, the whole copy
	// stands for the element.
	OutCapture.ElementRect = bAnyProjected ? FVector4f(float(MinX - OutCapture.ViewportOrigin.X), float(MinY - OutCapture.ViewportOrigin.Y),
												  float(MaxX - MinX), float(MaxY - MinY))
										   : FVector4f(0.f, 0.f, float(Copy->Desc.Extent.X), float(Copy->Desc.Extent.Y));
	return true;
}

void GetBackdropCompositeParameters(const FVessaUIRenderElementContext& Context, const FVessaPostProcessRenderElementProxy& Proxy,
	const FVessaBackdropCapture& Capture, const FVessaBackdropCompositeParams& Params, FVessaUIBackdropCompositePS::FParameters& Out,
	FVessaUIBackdropCompositePS::FPermutationDomain& OutPermutation)
{
	FRDGTextureRef Levels[6];
	// Missing levels fall back to the plain copy, so all six slots are bound whatever the kind of
	// backdrop or the number of levels built.
	for (int32 I = 0; I < 6; ++I) Levels[I] = Params.Levels[I] ? Params.Levels[I] : Capture.Texture;
	const bool bDepth = Context.bHasSceneDepth && Context.SceneDepthTexture;
	// Shape rows count only for glass in shape mode 1 with rows present. The same flag picks the
	// shader permutation and fills the rows below, so the two cannot disagree.
	const bool bGlassRows = Params.Kind == EVessaBackdropKind::Glass && Params.Glass.ShapeMode == 1 && !Params.Glass.ShapeRows.IsEmpty();
	OutPermutation.Set<FVessaUIBackdropCompositePS::FBackdropKind>(int32(Params.Kind));
	OutPermutation.Set<FVessaUIBackdropCompositePS::FSceneDepth>(bDepth);
	OutPermutation.Set<FVessaUIBackdropCompositePS::FElementMask>(Proxy.MaskTexture.IsValid());
	OutPermutation.Set<FVessaUIBackdropCompositePS::FGlassShape>(bGlassRows);
	const FIntPoint CopySize = Capture.Texture->Desc.Extent;
	Out.VessaUI_BackdropTex = Capture.Texture->GetRHI();
	Out.VessaUI_BackdropOrigin = FVector4f(float(Capture.CopyOrigin.X), float(Capture.CopyOrigin.Y), float(CopySize.X), float(CopySize.Y));
	// Holds the outermost flag, the linear flag and the element's size in pixels, in that order.
	Out.VessaUI_BackdropFlags = FVector4f(IsOutermost(Context) ? 1.f : 0.f, Context.bLinear ? 1.f : 0.f, Proxy.PixelSize.X, Proxy.PixelSize.Y);
	Out.VessaUI_LevelSampler = BilinearClamp();
	Out.VessaUI_Level0 = Levels[0]->GetRHI();
	Out.VessaUI_Level1 = Levels[1]->GetRHI();
	Out.VessaUI_Level2 = Levels[2]->GetRHI();
	Out.VessaUI_Level3 = Levels[3]->GetRHI();
	Out.VessaUI_Level4 = Levels[4]->GetRHI();
	Out.VessaUI_Level5 = Levels[5]->GetRHI();
	Out.ClipDataTex = OrDefault(Proxy.ClipDataTexture, GBlackTexture);
	Out.VessaUI_MaskTex0 = OrDefault(Proxy.ClipMaskTexture0, GWhiteTexture);
	Out.VessaUI_MaskTexSampler0 = OrBilinear(Proxy.ClipMaskSampler0);
	Out.VessaUI_MaskTex1 = OrDefault(Proxy.ClipMaskTexture1, GWhiteTexture);
	Out.VessaUI_MaskTexSampler1 = OrBilinear(Proxy.ClipMaskSampler1);
	Out.MaskTex = OrDefault(Proxy.MaskTexture, GWhiteTexture);
	Out.MaskTexSampler = OrBilinear(Proxy.MaskSampler);
	// Must follow the same condition as the depth permutation; without depth, black stands in.
	Out.SceneDepthTex = bDepth ? Context.SceneDepthTexture->GetRHI() : GBlackTexture->TextureRHI.GetReference();
	Out.SceneDepthTexSampler = TStaticSamplerState<SF_Point, AM_Clamp, AM_Clamp, AM_Clamp>::GetRHI();
	Out.SceneDepthTextureScaleOffset = Context.SceneDepthScaleOffset;
	Out.SceneDepthBlend = Context.SceneDepthBlend;
	Out.SceneDepthFade = Context.SceneDepthFade;
	const FIntRect Viewport = Context.ViewportRect;
	// An empty viewport counts as one pixel, which avoids dividing by zero.
	Out.ViewSizeInv = FVector2f(1.f / float(FMath::Max(Viewport.Width(), 1)), 1.f / float(FMath::Max(Viewport.Height(), 1)));
	// Level slots are numbered 0 to 5, so the count is held to 5 as the highest index.
	Out.VessaUI_StrengthParams = FVector4f(Params.BlurStrength, float(Params.StrengthMapKind), float(FMath::Clamp(Params.LevelCount, 0, 5)), float(Params.Channel));
	if (Params.StrengthMapKind == int32(EVessaBlurStrengthMapKind::Procedural))
	{
		// The seed travels as its own bits: a float of that value would lose them.
		float SeedBits;
		std::memcpy(&SeedBits, &Params.Seed, sizeof(SeedBits));
		// A procedural map has no use for points, so the seed takes the first component of their
		// slot.
		Out.VessaUI_StrengthPoints = FVector4f(SeedBits, 0.f, 0.f, 0.f);
	}
	else
	{
		Out.VessaUI_StrengthPoints = Params.StrengthPoints;
	}
	Out.VessaUI_StrengthRange = FVector4f(Params.StartStrength, Params.EndStrength, float(Params.Pattern), Params.Frequency);
	Out.VessaUI_StrengthTex = OrDefault(Params.StrengthTexture, GWhiteTexture);
	Out.VessaUI_StrengthSampler = OrBilinear(Params.StrengthSampler);
	const FVessaGlassParams& G = Params.Glass;
	Out.VessaUI_GlassCorners = G.CornerRadii;
	Out.VessaUI_GlassRefraction = FVector4f(G.EdgeWidth, G.Refraction, float(G.Profile), G.Frost);
	Out.VessaUI_GlassTint = FVector4f(G.GlassTint.X, G.GlassTint.Y, G.GlassTint.Z, G.GlassTintStrength);
	Out.VessaUI_GlassTone = FVector4f(G.Saturation, G.Brightness, G.Opacity, G.Dispersion);
	Out.VessaUI_GlassHighlight = FVector4f(G.HighlightColor.X, G.HighlightColor.Y, G.HighlightColor.Z, G.HighlightStrength);
	Out.VessaUI_GlassLight = FVector4f(G.HighlightWidth, G.LightAngle, G.ShadowWidth, G.ShadowStrength);
	// Unused rows get a fixed value, so the whole array is defined. Rows beyond the limit are
	// dropped.
	for (int32 Row = 0; Row < MaxGlassShapeRows; ++Row)
		Out.VessaUI_GlassShapeRows[Row] = bGlassRows && Row < G.ShapeRows.Num() ? G.ShapeRows[Row] : FVector4f(0.f, 0.f, 0.f, 1.f);
}

// Draws the element's quad into the top layer with the captured or processed backdrop. The levels
// must already be in Params, as the pass reads them in graph order.
void AddBackdropCompositePass(const FVessaUIRenderElementContext& Context, const FVessaPostProcessRenderElementProxy& Proxy,
	const FVessaBackdropCapture& Capture, const FVessaBackdropCompositeParams& Params)
{
	if (!Context.Walk || !Context.GraphBuilder || !Capture.Texture || Proxy.MeshVertices.Num() < 4) return;
	FRDGBuilder& GraphBuilder = *Context.GraphBuilder;
	const FVessaUILayerEntry& Layer = Context.Walk->Top();
	if (!Layer.Target) return;
	// Without a shader map in the context, the one for the current platform is used.
	FGlobalShaderMap* ShaderMap = Context.ShaderMap ? Context.ShaderMap : GetGlobalShaderMap(GMaxRHIShaderPlatform);
	const bool bDepth = Context.bHasSceneDepth && Context.SceneDepthTexture;

	auto* PassParameters = GraphBuilder.AllocParameters<FVessaUIBackdropCompositePassParameters>();
	// Declares to the graph which textures the pass reads, so that it runs after the passes that
	// write them. The shader itself gets them through PS.
	PassParameters->Backdrop = Capture.Texture;
	// The same fallback as in GetBackdropCompositeParameters; the two must agree, or the shader
	// would read a texture the graph was not told about.
	auto Level = [&](int32 I) { return Params.Levels[I] ? Params.Levels[I] : Capture.Texture; };
	PassParameters->Level0 = Level(0);
	PassParameters->Level1 = Level(1);
	PassParameters->Level2 = Level(2);
	PassParameters->Level3 = Level(3);
	PassParameters->Level4 = Level(4);
	PassParameters->Level5 = Level(5);
	PassParameters->SceneDepth = bDepth ? Context.SceneDepthTexture : nullptr;
	// Loading keeps what the layer already shows outside the element.
	PassParameters->RenderTargets[0] = FRenderTargetBinding(Layer.Target, ERenderTargetLoadAction::ELoad);

	FVessaUIBackdropCompositeVS::FParameters VS;
	VS.LocalToClip = Proxy.LocalToCanvas * Context.ViewProjection;
	FVessaUIBackdropCompositePS::FParameters PS;
	FVessaUIBackdropCompositePS::FPermutationDomain Permutation;
	GetBackdropCompositeParameters(Context, Proxy, Capture, Params, PS, Permutation);
	const TShaderMapRef<FVessaUIBackdropCompositeVS> VertexShader(ShaderMap);
	const TShaderMapRef<FVessaUIBackdropCompositePS> PixelShader(ShaderMap, Permutation);
	const FIntRect Viewport = Context.ViewportRect;

	// The pass runs after this returns: it keeps its own vertices and references.
	const TArray<FVessaUIQuadVertex> Vertices = Proxy.MeshVertices;
	// A lambda with a default capture takes only what its body names; that is why the body
	// mentions both arrays. Without the mention the references would end with this call.
	const FTextureRHIRef Keep[5] = {Proxy.MaskTexture, Proxy.ClipDataTexture, Proxy.ClipMaskTexture0, Proxy.ClipMaskTexture1, Params.StrengthTexture};
	const FSamplerStateRHIRef KeepSamplers[4] = {Proxy.MaskSampler, Proxy.ClipMaskSampler0, Proxy.ClipMaskSampler1, Params.StrengthSampler};
	GraphBuilder.AddPass(FRDGEventName(TEXT("VessaUIBackdropComposite")), PassParameters, ERDGPassFlags::Raster,
		[=](FRHICommandList& RHICmdList) {
			(void)Keep, (void)KeepSamplers;
			if (!VertexShader.IsValid() || !PixelShader.IsValid()) return;
			RHICmdList.SetViewport(float(Viewport.Min.X), float(Viewport.Min.Y), 0.f, float(Viewport.Max.X), float(Viewport.Max.Y), 1.f);
			// The default blend state overwrites, so the shader's output replaces the pixels under
			// the quad instead of being blended with them.
			SetPostProcessPipeline(RHICmdList, GVessaUIQuadVertexDeclaration.VertexDeclarationRHI, VertexShader.GetVertexShader(),
				PixelShader.GetPixelShader(), TStaticBlendState<>::GetRHI());
			SetShaderParameters(RHICmdList, VertexShader, VertexShader.GetVertexShader(), VS);
			SetShaderParameters(RHICmdList, PixelShader, PixelShader.GetPixelShader(), PS);
			const uint32 Size = uint32(Vertices.Num()) * uint32(sizeof(FVessaUIQuadVertex));
			FRHIResourceCreateInfo CreateInfo(TEXT("VessaUIBackdropComposite"), Vertices.GetData(), Size);
			// A volatile buffer made for this one draw and filled from the captured vertices as it
			// is created.
			FBufferRHIRef Buffer = RHICreateVertexBuffer(Size, BUF_Volatile | BUF_VertexBuffer, CreateInfo);
			RHICmdList.SetStreamSource(0, Buffer, 0);
			// Two triangles through the shared quad indices, which is why fewer than four vertices
			// are refused earlier.
			RHICmdList.DrawIndexedPrimitive(GVessaUIFullScreenQuadIndexBuffer.IndexBufferRHI, 0, 0, uint32(Vertices.Num()), 0, 2, 1);
		});
}

void FVessaGlassProxy::RenderWithBackdrop(const FVessaUIRenderElementContext& Context)
{
	if (!IsActive() || !Context.GraphBuilder) return;
	// Clear glass needs no blur: with zero levels the capture margin shrinks from 97 pixels to 1.
	const int32 Levels = Glass.Frost > 0.f ? 5 : 0;
	FVessaBackdropCapture Capture;
	// Refraction shows pixels from beside the element, and dispersion pushes them further: a
	// refraction of 10 with a dispersion of 0.5 needs a margin of 15. Absolute values make inward
	// and outward bending count alike.
	if (!CaptureEffectBackdrop(Context, *this, (FMath::Abs(Glass.Dispersion) + 1.f) * FMath::Abs(Glass.Refraction), PyramidPixelMargin(Levels), Capture))
		return;
	FVessaBackdropCompositeParams Params;
	Params.Kind = EVessaBackdropKind::Glass;
	Params.Glass = Glass;
	AddBlurPyramid(*Context.GraphBuilder, Context.ShaderMap, Capture.Texture, Levels, Params.Levels);
	AddBackdropCompositePass(Context, *this, Capture, Params);
}

void FVessaBackgroundBlurProxy::RenderWithBackdrop(const FVessaUIRenderElementContext& Context)
{
	// Only a mapped blur needs the composite, where the strength can differ from pixel to pixel.
	// Without a map, outside a walk, or with an output or full target, the base class leads to
	// RenderToTarget and its uniform blur.
	if (StrengthMap.Kind == EVessaBlurStrengthMapKind::None || !Context.Walk || OutputTarget || bFullTarget)
	{
		FVessaPostProcessRenderElementProxy::RenderWithBackdrop(Context);
		return;
	}
	// Tested after the fallback, because RenderToTarget has its own rule for zero strength with an
	// output target.
	if (!(BlurStrength > 0.f) || !Context.GraphBuilder) return;
	// At least one blurred level is built, and no more than the composite has slots for.
	const int32 Levels = FMath::Clamp(StrengthMap.MaxLevel, 1, 5);
	FVessaBackdropCapture Capture;
	if (!CaptureEffectBackdrop(Context, *this, 0.f, PyramidPixelMargin(Levels), Capture)) return;
	FVessaBackdropCompositeParams Params;
	Params.Kind = EVessaBackdropKind::Blur;
	Params.BlurStrength = BlurStrength;
	Params.StrengthMapKind = int32(StrengthMap.Kind);
	Params.StrengthPoints = StrengthMap.Points;
	Params.StartStrength = StrengthMap.StartStrength;
	Params.EndStrength = StrengthMap.EndStrength;
	Params.Channel = StrengthMap.Channel;
	Params.Pattern = StrengthMap.Pattern;
	Params.Frequency = StrengthMap.Frequency;
	Params.Seed = StrengthMap.Seed;
	Params.LevelCount = Levels;
	Params.StrengthTexture = StrengthTexture;
	Params.StrengthSampler = StrengthSampler;
	// Fills Params.Levels, so it has to come before the composite pass that reads them.
	AddBlurPyramid(*Context.GraphBuilder, Context.ShaderMap, Capture.Texture, Levels, Params.Levels);
	AddBackdropCompositePass(Context, *this, Capture, Params);
}

void FVessaBackdropEffectProxy::RenderWithBackdrop(const FVessaUIRenderElementContext& Context)
{
	if (!Effect || !Context.GraphBuilder) return;
	FVessaBackdropCapture Capture;
	// One pixel is added to the margin the effect asks for, the same as for a backdrop without
	// blur levels.
	if (!CaptureEffectBackdrop(Context, *this, Effect->GetCaptureMargin(), 1, Capture)) return;
	FVessaUIEffectContext EffectContext;
	EffectContext.bLinear = Context.bLinear != 0;
	EffectContext.bOutermost = IsOutermost(Context);
	EffectContext.SceneTime = Context.SceneTime;
	EffectContext.Origin = Capture.ViewportOrigin;
	// The effect reads its frame as min and max corners.
	const FVector4f& R = Capture.ElementRect;
	EffectContext.Frame = FVector4f(R.X, R.Y, R.X + R.Z, R.Y + R.W);
	EffectContext.PixelScale = Capture.PixelScale;
	FVessaBackdropCompositeParams Params;
	Params.Kind = EVessaBackdropKind::Effect;
	// Repeated before each use, so Apply does not depend on SetEffect having prepared the effect.
	Effect->EnsurePrepared();
	// The effect's image takes the place of level 0. If Apply returns null, the composite falls
	// back to the untouched copy.
	Params.Levels[0] = Effect->Apply(*Context.GraphBuilder, Context.ShaderMap, Capture.Texture, EffectContext);
	AddBackdropCompositePass(Context, *this, Capture, Params);
}
