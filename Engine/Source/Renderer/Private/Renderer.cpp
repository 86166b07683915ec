/*
 * Renders view families through a render graph, with the shaders written as C++ functions. FScene
 * takes primitives from the caller and changes its proxy list inside render commands.
 * BeginRenderingViewFamily copies the family, then enqueues a command that lets
 * AddSceneRenderPasses build a graph and executes it. With primitives present, each view gathers
 * its visible meshes, draws opaque and then translucent ones into scene textures shared by all
 * views, and copies its rect into the family target. Pass lambdas run only in Execute, so what
 * they point to is allocated from the graph or owned by the copied family.
 */
#include "SceneRendering.h"

#include "Components/PrimitiveComponent.h"
#include "LocalVertexFactory.h"
#include "Logging/LogMacros.h"
#include "PixelShaderUtils.h"
#include "RHIQuadShading.h"
#include "RHIShadingDraw.h"
#include "RenderingThread.h"
#include "SceneInterface.h"
#include "SceneViewExtension.h"
#include "UnrealClient.h"

#include "GameFramework/Actor.h"

#include <algorithm>
#include <cmath>
#include <cstring>

DEFINE_LOG_CATEGORY_STATIC(LogRenderer, Log, All);

namespace
{
// ---- the scene

class FScene final : public FSceneInterface
{
public:
	explicit FScene(UWorld* InWorld) : World(InWorld) {}
	// RemoveScene runs this as a render command, after the add and remove commands queued earlier,
	// so Proxies then holds just the proxies nobody removed. The scene owns those.
	~FScene() override
	{
		for (FPrimitiveSceneProxy* P : Proxies)
		{
			P->DestroyRenderThreadResources();
			delete P;
		}
	}

	void AddPrimitive(UPrimitiveComponent* Primitive) override
	{
		// A set SceneProxy means the primitive is already in a scene, so adding it twice does
		// nothing.
		if (!Primitive || Primitive->SceneProxy) return;
		FPrimitiveSceneProxy* Proxy = Primitive->CreateSceneProxy();
		if (!Proxy) return;
		Primitive->SceneProxy = Proxy;
		Proxy->SetScene(this);
		NumPrimitives++;
		// Captures the proxy and not the component, so the command does not depend on the
		// component still existing when it runs.
		ENQUEUE_RENDER_COMMAND(AddPrimitiveCommand)([this, Proxy] {
			Proxies.Add(Proxy);
			Proxy->CreateRenderThreadResources();
		});
	}

	void RemovePrimitive(UPrimitiveComponent* Primitive) override
	{
		if (!Primitive || !Primitive->SceneProxy) return;
		FPrimitiveSceneProxy* Proxy = Primitive->SceneProxy;
		// Cleared before the command is queued, so the component can be added again at once and
		// gets a fresh proxy while the old one waits for deletion.
		Primitive->SceneProxy = nullptr;
		NumPrimitives--;
		ENQUEUE_RENDER_COMMAND(RemovePrimitiveCommand)([this, Proxy] {
			// Taken off the list before it is freed, so no later frame can find it. Commands
			// queued earlier that use the proxy have already run by now.
			Proxies.Remove(Proxy);
			Proxy->DestroyRenderThreadResources();
			delete Proxy;
		});
	}

	void UpdatePrimitiveTransform(UPrimitiveComponent* Primitive) override
	{
		if (!Primitive || !Primitive->SceneProxy) return;
		FPrimitiveSceneProxy* Proxy = Primitive->SceneProxy;
		const FTransform& T = Primitive->GetComponentTransform();
		const FMatrix LocalToWorld = T.ToMatrixWithScale();
		// Bounds are worked out here, in world space and with an identity transform for local
		// space, and captured by value so the command never reads the component.
		const FBoxSphereBounds Bounds = Primitive->CalcBounds(T), Local = Primitive->CalcBounds(FTransform::Identity);
		ENQUEUE_RENDER_COMMAND(UpdateTransformCommand)([Proxy, LocalToWorld, Bounds, Local] { Proxy->SetTransform(LocalToWorld, Bounds, Local); });
	}

	UWorld* GetWorld() const override { return World; }
	int32 GetNumPrimitives() const override { return NumPrimitives; }
	// Copies the list. Call it on the render thread, where the add and remove commands modify
	// Proxies.
	void GetPrimitiveSceneProxies(TArray<FPrimitiveSceneProxy*>& Out) const override { Out = Proxies; }

private:
	UWorld* World;
	// Changed by the calling thread at once, so it can differ from Proxies.Num() until the queued
	// commands have run.
	int32 NumPrimitives = 0;
	TArray<FPrimitiveSceneProxy*> Proxies;	// render thread
};

// ---- base pass shaders

// Attributes as the local vertex factory binds them: 0 position, 3 colour, 4.. UVs.
void BasePassVS(const FVertexShaderInput& In, FVertexShaderOutput& Out, const FRHIShaderBindings& B)
{
	static const FName PrimitiveName(TEXT("Primitive")), ViewName(TEXT("View"));
	const FRHIUniformBuffer* Primitive = B.GetUniformBuffer(PrimitiveName);
	const FRHIUniformBuffer* View = B.GetUniformBuffer(ViewName);
	const FVector4f Local(In.Attributes[0].X, In.Attributes[0].Y, In.Attributes[0].Z, 1.f);
	// Without a Primitive buffer the position is taken as already in world space, and without a
	// View buffer the world position is used as clip position.
	const FVector4f World = Primitive ? Primitive->As<FPrimitiveUniformShaderParameters>().LocalToWorld.TransformFVector4(Local) : Local;
	Out.Position = View ? View->As<FViewUniformShaderParameters>().WorldToClip.TransformFVector4(World) : World;
	Out.Interpolants[0] = In.Attributes[3];
	// Packs two UV sets into each interpolant: sets 0 and 1 here, 2 and 3 in the next. BasePassPS
	// unpacks them with the same layout, so change both together.
	Out.Interpolants[1] = FVector4f(In.Attributes[4].X, In.Attributes[4].Y, In.Attributes[5].X, In.Attributes[5].Y);
	Out.Interpolants[2] = FVector4f(In.Attributes[6].X, In.Attributes[6].Y, In.Attributes[7].X, In.Attributes[7].Y);
	Out.NumInterpolants = 3;
}

// Rebuilds the material's inputs from the interpolants, evaluates the material and shapes the
// colour to suit the blend state that DrawMeshBatch picks for the same blend mode. Returning false
// drops the pixel, which happens without a bound material or when a masked pixel falls below the
// clip value.
bool BasePassPS(const FPixelShaderInput& In, FPixelShaderOutput& Out, const FRHIShaderBindings& B)
{
	const FMaterial* Material = GetBoundMaterial(B);
	if (!Material) return false;
	FMaterialPixelParameters P;
	const FVector4f C = In.Get(0);
	P.VertexColor = FLinearColor(C.X, C.Y, C.Z, C.W);
	for (int32 I = 0; I < 4; ++I)
	{
		// UV set 3 gives Slot = 1 + 3 / 2 = 2 and Half = 2, meaning Z and W of interpolant 2. The
		// indexing from &V.X below relies on the four floats lying next to each other.
		const int32 Slot = 1 + I / 2, Half = (I % 2) * 2;
		const FVector4f V = In.Get(Slot);
		P.TexCoords[I] = FVector2f((&V.X)[Half], (&V.X)[Half + 1]);
		// Slots the vertex shader did not write have no derivatives to read, so those entries keep
		// their defaults.
		if (Slot < In.NumInterpolants)
		{
			P.TexCoordsDDX[I] = FVector2f((&In.DDX[Slot].X)[Half], (&In.DDX[Slot].X)[Half + 1]);
			P.TexCoordsDDY[I] = FVector2f((&In.DDY[Slot].X)[Half], (&In.DDY[Slot].X)[Half + 1]);
		}
	}
	P.SvPosition = In.SvPosition;
	P.bFrontFace = In.bIsFrontFace;
	P.Proxy = GetBoundMaterialProxy(B);
	P.Material = Material;
	static const FName ViewName(TEXT("View"));
	if (const FRHIUniformBuffer* View = B.GetUniformBuffer(ViewName)) P.Time = View->As<FViewUniformShaderParameters>().GameTime;
	FMaterialPixelOutputs M;
	Material->Evaluate(P, M);
	const float Opacity = FMath::Clamp(M.Opacity, 0.f, 1.f);
	FVector4f Color(M.EmissiveColor.R, M.EmissiveColor.G, M.EmissiveColor.B, 1.f);
	switch (Material->GetBlendMode())
	{
	case BLEND_Masked:
		// A mask exactly equal to the clip value is kept.
		if (M.OpacityMask < Material->GetOpacityMaskClipValue()) return false;
		break;
	// Colour stays unmultiplied here because the translucent blend state multiplies it by source
	// alpha.
	case BLEND_Translucent: Color.W = Opacity; break;
	// Blended as premultiplied colour.
	case BLEND_Additive:
	// The blend states for these modes use a source factor of one, so opacity must be applied
	// here: emissive 2 at opacity 0.5 contributes 1.
	case BLEND_AlphaComposite: Color = FVector4f(Color.X * Opacity, Color.Y * Opacity, Color.Z * Opacity, Opacity); break;
	// The holdout blend state gives the source a factor of zero, so only this alpha has an effect.
	case BLEND_AlphaHoldout: Color.W = Opacity; break;
	default: break;
	}
	for (FVector4f& O : Out.Color) O = Color;
	return true;
}

// ---- the copy into the family target, encoding to display gamma

class FSceneColorCopyPS : public FGlobalShader
{
	DECLARE_GLOBAL_SHADER(FSceneColorCopyPS);
	SHADER_USE_PARAMETER_STRUCT(FSceneColorCopyPS, FGlobalShader);

public:
	// UVScaleBias holds the scale in XY and the offset in ZW. bEncodeSRGB is a float used as a
	// switch, on when greater than 0.
	BEGIN_SHADER_PARAMETER_STRUCT(FParameters, )
		SHADER_PARAMETER_RDG_TEXTURE(Texture2D, SceneColor)
		SHADER_PARAMETER_SAMPLER(SamplerState, SceneColorSampler)
		SHADER_PARAMETER(FVector4f, UVScaleBias)
		SHADER_PARAMETER(float, bEncodeSRGB)
		RENDER_TARGET_BINDING_SLOTS()
	END_SHADER_PARAMETER_STRUCT()
};

// Linear to sRGB for one channel. Clamping first means scene values above 1 end up as 1; a linear
// 0.5 becomes about 0.735.
float ToSRGB(float C)
{
	C = FMath::Clamp(C, 0.f, 1.f);
	return C <= 0.0031308f ? C * 12.92f : 1.055f * std::pow(C, 1.f / 2.4f) - 0.055f;
}

// The quad version and the flat colour path can produce the same pixels as this function, so a
// change to its arithmetic has to be made in SceneColorCopyQuadPS and SceneCopyFlatRegion too.
bool SceneColorCopyPS(const FPixelShaderInput& In, FPixelShaderOutput& Out, const FRHIShaderBindings& B)
{
	const FSceneColorCopyPS::FParameters& P = B.As<FSceneColorCopyPS::FParameters>();
	const FVector2f UV = In.UV(0);
	const FVector2f Source(UV.X * P.UVScaleBias.X + P.UVScaleBias.Z, UV.Y * P.UVScaleBias.Y + P.UVScaleBias.W);
	FVector4f C = RHIShader::SampleLevel(P.SceneColor ? P.SceneColor->GetRHI() : nullptr, P.SceneColorSampler, Source, 0.f);
	// Encoding also forces alpha to 1; without it the sampled alpha passes through.
	if (P.bEncodeSRGB > 0.f) C = FVector4f(ToSRGB(C.X), ToSRGB(C.Y), ToSRGB(C.Z), 1.f);
	Out.Color[0] = C;
	return true;
}

// A half-float channel whose bilinear blend of itself gives itself back bit for bit, whatever the
// weights: c x w1 + c x w2 is c for c = +0 or -0 (each product keeps the sign, the sum of two like
// zeros keeps it) and for c = 1, since w1 = 1 - w2 rounded differs from it by at most half an ulp
// below 1 and the sum then rounds back to 1 (a tie rounds to the even 1).
// The copy by quads: the source is resolved once for the four pixels and read where their
// footprints share texels, each pixel taking the pixel entry's very value.
uint32 SceneColorCopyQuadPS(const FPixelShaderInput (&In)[4], uint32 Mask, FPixelShaderOutput (&Out)[4], const FRHIShaderBindings& B)
{
	const FSceneColorCopyPS::FParameters& P = B.As<FSceneColorCopyPS::FParameters>();
	FVector2f Source[4];
	// Coordinates are computed for all four pixels, covered or not, since both readers below take
	// the whole quad.
	for (int32 I = 0; I < 4; ++I)
	{
		const FVector2f UV = In[I].UV(0);
		Source[I] = FVector2f(UV.X * P.UVScaleBias.X + P.UVScaleBias.Z, UV.Y * P.UVScaleBias.Y + P.UVScaleBias.W);
	}
	FVector4f C[4];
	const FRHITexture* SceneColor = P.SceneColor ? P.SceneColor->GetRHI() : nullptr;
	// The copy reads level 0, so a flat footprint under a point or bilinear filter is its value.
	if (!RHIShader::ReadFlatCopyQuad(RHIShader::FlatCopySourceOf(SceneColor, P.SceneColorSampler, true), Source, Mask, C))
		RHIShader::SampleLevelQuad(SceneColor, P.SceneColorSampler, Source, 0.f, Mask, C);
	for (int32 I = 0; I < 4; ++I)
	{
		// Outputs of pixels outside the mask are left untouched.
		if (!(Mask & (1u << I))) continue;
		if (P.bEncodeSRGB > 0.f) C[I] = FVector4f(ToSRGB(C[I].X), ToSRGB(C[I].Y), ToSRGB(C[I].Z), 1.f);
		Out[I].Color[0] = C[I];
	}
	// The copy drops no pixel, so the incoming coverage is returned whole.
	return Mask;
}

// The comma expression exists to run the registration during static initialisation; the constant
// itself carries no information.
const bool GSceneColorCopyQuadEntry = (RHIShader::RegisterQuadFunction(&SceneColorCopyPS, &SceneColorCopyQuadPS), true);

// The copy's colour where the scene under the view is flat, the same at every pixel: drawn once
// and written by rows.
class FSceneColorFlatPS : public FGlobalShader
{
	DECLARE_GLOBAL_SHADER(FSceneColorFlatPS);
	SHADER_USE_PARAMETER_STRUCT(FSceneColorFlatPS, FGlobalShader);

public:
	BEGIN_SHADER_PARAMETER_STRUCT(FParameters, )
		SHADER_PARAMETER(FVector4f, Color)
	END_SHADER_PARAMETER_STRUCT()
};

bool SceneColorFlatPS(const FPixelShaderInput&, FPixelShaderOutput& Out, const FRHIShaderBindings& B)
{
	Out.Color[0] = B.As<FSceneColorFlatPS::FParameters>().Color;
	return true;
}

// Registration as a constant output holds only as long as SceneColorFlatPS ignores its pixel
// input.
const bool GSceneColorFlatConstant = (RHIShader::RegisterConstantOutput(&SceneColorFlatPS), true);

// Whether the texels the copy of a view reads (its rect and the ring of texels around it that
// bilinear footprints at its edges reach) lie on one value that blending keeps; OutOther is then
// the box of texels that differ from it (empty when none do), OutColor what the copy writes where
// every footprint lies on that value: the pixel entry's own operations on the value read.
bool SceneCopyFlatRegion(const FRHITexture* Texture, const FIntRect& Rect, float bEncodeSRGB, FIntRect& OutOther, FVector4f& OutColor)
{
	if (Texture) Texture = Texture->GetReferencedTexture();
	// Half-float RGBA takes 8 bytes a texel, which lets WordAt compare a whole texel as one 64-bit
	// word. Other formats fall back to the ordinary copy.
	if (!Texture || Texture->GetFormat() != PF_FloatRGBA || Texture->GetDesc().ArraySize < 1) return false;
	const FIntPoint E = Texture->GetSizeXY();
	// Widens the rect by one texel on each side and clamps it to the texture: a rect from 0 to 64
	// in a 128 wide texture is scanned from 0 to 65.
	const int32 X0 = FMath::Max(Rect.Min.X - 1, 0), Y0 = FMath::Max(Rect.Min.Y - 1, 0);
	const int32 X1 = FMath::Min(Rect.Max.X + 1, E.X), Y1 = FMath::Min(Rect.Max.Y + 1, E.Y);
	if (X0 >= X1 || Y0 >= Y1) return false;
	const uint64 Stride = uint64(Texture->GetNumSamples()) * 8;
	const uint8* Data = Texture->GetMipData(0);
	auto WordAt = [&](int32 X, int32 Y) {
		uint64 Word = 0;
		// memcpy reads the word without assuming that the data is aligned for a uint64.
		std::memcpy(&Word, Data + (uint64(Y) * uint64(E.X) + uint64(X)) * Stride, 8);
		return Word;
	};
	// A scene nothing was drawn into since its clear holds the clear's value everywhere.
	const uint8* Uniform = Texture->GetKnownUniformTexel();
	uint64 Value = 0;
	if (Uniform) std::memcpy(&Value, Uniform, 8);
	else Value = WordAt(X0, Y0);
	FVector4f Kept;
	// Gives up unless a bilinear blend of equal texels returns the value itself; otherwise the
	// flat colour could differ from what the copy would compute.
	if (!RHIShader::BlendKeptTexelValue(PF_FloatRGBA, false, reinterpret_cast<const uint8*>(&Value), Kept)) return false;
	int32 MinX = INT32_MAX, MinY = INT32_MAX, MaxX = INT32_MIN, MaxY = INT32_MIN;
	// Skipped entirely when the texture is known to be uniform, leaving the box empty.
	for (int32 Y = Y0; Y < Y1 && !Uniform; ++Y)
	{
		// Scans inwards from both ends of the row. With V as the reference, a row V V X V X V
		// starting at 0 gives First = 2 and Last = 4, so the box spans 2 to 5 with the end
		// exclusive. Last cannot pass First, which is known to differ.
		int32 First = X0;
		while (First < X1 && WordAt(First, Y) == Value) ++First;
		if (First == X1) continue;
		int32 Last = X1 - 1;
		while (Last > First && WordAt(Last, Y) == Value) --Last;
		MinX = FMath::Min(MinX, First);
		MaxX = FMath::Max(MaxX, Last + 1);
		MinY = FMath::Min(MinY, Y);
		MaxY = FMath::Max(MaxY, Y + 1);
	}
	// MinX still at INT32_MAX means no row had a differing texel.
	OutOther = MinX == INT32_MAX ? FIntRect(0, 0, 0, 0) : FIntRect(MinX, MinY, MaxX, MaxY);
	OutColor = Kept;
	if (bEncodeSRGB > 0.f) OutColor = FVector4f(ToSRGB(OutColor.X), ToSRGB(OutColor.Y), ToSRGB(OutColor.Z), 1.f);
	return true;
}
}

IMPLEMENT_SHADER_ENTRY_POINT("/Engine/Private/BasePassVertexShader", "MainVS", &BasePassVS, TEXT("Primitive"), TEXT("View"))
IMPLEMENT_SHADER_ENTRY_POINT("/Engine/Private/BasePassPixelShader", "MainPS", &BasePassPS, TEXT("View"), TEXT("Material"), TEXT("MaterialRenderProxy"))
IMPLEMENT_MATERIAL_SHADER_TYPE(, FBasePassVS, TEXT("/Engine/Private/BasePassVertexShader"), TEXT("MainVS"), SF_Vertex);
IMPLEMENT_MATERIAL_SHADER_TYPE(, FBasePassPS, TEXT("/Engine/Private/BasePassPixelShader"), TEXT("MainPS"), SF_Pixel);
IMPLEMENT_SHADER_ENTRY_POINT("/Engine/Private/SceneColorCopy", "MainPS", &SceneColorCopyPS)
IMPLEMENT_GLOBAL_SHADER(FSceneColorCopyPS, "/Engine/Private/SceneColorCopy", "MainPS", SF_Pixel);
IMPLEMENT_SHADER_ENTRY_POINT("/Engine/Private/SceneColorCopy", "FlatPS", &SceneColorFlatPS)
IMPLEMENT_GLOBAL_SHADER(FSceneColorFlatPS, "/Engine/Private/SceneColorCopy", "FlatPS", SF_Pixel);

// ---- drawing meshes

void DrawMeshBatch(FRHICommandList& RHICmdList, const FSceneView& View, const FMeshBatch& Mesh, const FPrimitiveSceneProxy* Proxy,
	bool bDepthTest, bool bDepthWrite, bool bForceWireframe)
{
	if (!Mesh.VertexFactory || !Mesh.MaterialRenderProxy) return;
	const FMaterialRenderProxy* MaterialProxy = Mesh.MaterialRenderProxy;
	// If there is no default wireframe material, the mesh keeps its own; the rasterizer state
	// further down is wireframe either way.
	if (bForceWireframe)
		if (UMaterial* Wire = UMaterial::GetDefaultWireframeMaterial()) MaterialProxy = Wire->GetRenderProxy();
	const FMaterialRenderProxy* Fallback = nullptr;
	const FMaterial& Material = MaterialProxy->GetMaterialWithFallback(View.GetFeatureLevel(), Fallback);
	// When another proxy's material stands in, parameters must come from that proxy as well, or
	// they would not belong to the shaders being bound.
	if (Fallback) MaterialProxy = Fallback;
	TShaderRef<FBasePassVS> VS = Material.GetShader<FBasePassVS>();
	TShaderRef<FBasePassPS> PS = Material.GetShader<FBasePassPS>();
	// A mesh whose material lacks either shader is skipped without drawing.
	if (!VS.IsValid() || !PS.IsValid()) return;

	FGraphicsPipelineStateInitializer PSO;
	// The pipeline state has to describe the targets the current pass has bound.
	RHICmdList.ApplyCachedRenderTargets(PSO);
	PSO.BoundShaderState.VertexDeclarationRHI = Mesh.VertexFactory->GetDeclaration();
	PSO.BoundShaderState.VertexShaderRHI = VS.GetVertexShader();
	PSO.BoundShaderState.PixelShaderRHI = PS.GetPixelShader();
	PSO.PrimitiveType = Mesh.Type;
	switch (Material.GetBlendMode())
	{
	// Colour becomes src * a + dst * (1 - a), and target alpha is scaled by (1 - a). At a = 0.25 a
	// quarter of the source is laid over three quarters of the target.
	case BLEND_Translucent: PSO.BlendState = TStaticBlendState<CW_RGBA, BO_Add, BF_SourceAlpha, BF_InverseSourceAlpha, BO_Add, BF_Zero, BF_InverseSourceAlpha>::GetRHI(); break;
	// Adds the premultiplied colour from BasePassPS. CW_RGB leaves the target's alpha alone, as it
	// does for modulate below.
	case BLEND_Additive: PSO.BlendState = TStaticBlendState<CW_RGB, BO_Add, BF_One, BF_One>::GetRHI(); break;
	case BLEND_Modulate: PSO.BlendState = TStaticBlendState<CW_RGB, BO_Add, BF_DestColor, BF_Zero>::GetRHI(); break;
	case BLEND_AlphaComposite:
		PSO.BlendState = TStaticBlendState<CW_RGBA, BO_Add, BF_One, BF_InverseSourceAlpha, BO_Add, BF_One, BF_InverseSourceAlpha>::GetRHI();
		break;
	// Takes nothing from the source and scales both colour and alpha of the target by (1 - a),
	// cutting a hole of that strength.
	case BLEND_AlphaHoldout: PSO.BlendState = TStaticBlendState<CW_RGBA, BO_Add, BF_Zero, BF_InverseSourceAlpha, BO_Add, BF_Zero, BF_InverseSourceAlpha>::GetRHI(); break;
	default: PSO.BlendState = TStaticBlendState<>::GetRHI(); break;
	}
	const bool bWireframe = bForceWireframe || Material.IsWireframe() || Mesh.bWireframe;
	const bool bTwoSided = Material.IsTwoSided() || Mesh.bDisableBackfaceCulling;
	// Counter-clockwise is the front; a reversed mesh shows its other side.
	const ERasterizerCullMode Cull = bTwoSided ? CM_None : (Mesh.ReverseCulling ? CM_CCW : CM_CW);
	if (bWireframe)
		PSO.RasterizerState = Cull == CM_None ? TStaticRasterizerState<FM_Wireframe, CM_None>::GetRHI()
			: Cull == CM_CW ? TStaticRasterizerState<FM_Wireframe, CM_CW>::GetRHI() : TStaticRasterizerState<FM_Wireframe, CM_CCW>::GetRHI();
	else
		PSO.RasterizerState = Cull == CM_None ? TStaticRasterizerState<FM_Solid, CM_None>::GetRHI()
			: Cull == CM_CW ? TStaticRasterizerState<FM_Solid, CM_CW>::GetRHI() : TStaticRasterizerState<FM_Solid, CM_CCW>::GetRHI();
	// Turning the depth test off also turns depth writes off, even when bDepthWrite was requested.
	if (!bDepthTest || Material.ShouldDisableDepthTest()) PSO.DepthStencilState = TStaticDepthStencilState<false, CF_Always>::GetRHI();
	else if (bDepthWrite) PSO.DepthStencilState = TStaticDepthStencilState<true, CF_DepthNearOrEqual>::GetRHI();
	else PSO.DepthStencilState = TStaticDepthStencilState<false, CF_DepthNearOrEqual>::GetRHI();
	SetGraphicsPipelineState(RHICmdList, PSO);

	Mesh.VertexFactory->SetStreams(RHICmdList);
	VS->SetParameters(RHICmdList, VS.GetVertexShader(), MaterialProxy, Material, View);
	PS->SetParameters(RHICmdList, PS.GetPixelShader(), MaterialProxy, Material, View);
	for (const FMeshBatchElement& E : Mesh.Elements)
	{
		// The element's own buffer wins, then its buffer resource, then the proxy's. If all are
		// missing the buffer is null and BasePassVS uses positions as they are.
		FRHIUniformBuffer* PrimitiveUB = E.PrimitiveUniformBuffer ? E.PrimitiveUniformBuffer
			: E.PrimitiveUniformBufferResource ? E.PrimitiveUniformBufferResource->GetReference()
			: Proxy ? Proxy->GetUniformBuffer().GetReference() : nullptr;
		RHICmdList.SetShaderUniformBuffer(VS.GetVertexShader(), FName(TEXT("Primitive")), PrimitiveUB);
		// Without an index buffer BaseVertexIndex serves as the first vertex. The vertex count is
		// inclusive, so indices 0 to 3 give 4, and an instance count of 0 still draws one
		// instance.
		if (E.IndexBuffer && E.IndexBuffer->IndexBufferRHI)
			RHICmdList.DrawIndexedPrimitive(E.IndexBuffer->IndexBufferRHI, int32(E.BaseVertexIndex), 0, E.MaxVertexIndex - E.MinVertexIndex + 1,
				E.FirstIndex, E.NumPrimitives, FMath::Max(E.NumInstances, 1u));
		else RHICmdList.DrawPrimitive(E.BaseVertexIndex, E.NumPrimitives, FMath::Max(E.NumInstances, 1u));
	}
}

namespace
{
// Borrows its pointers: the mesh belongs to a collector in FFrameData and the proxy to the scene.
// Both have to stay alive until the graph has executed.
struct FVisibleMesh
{
	const FMeshBatch* Mesh;
	const FPrimitiveSceneProxy* Proxy;
	double DistanceSquared;
	int32 SortPriority;
	int32 Order;
};

BEGIN_SHADER_PARAMETER_STRUCT(FBasePassParameters, )
	RENDER_TARGET_BINDING_SLOTS()
END_SHADER_PARAMETER_STRUCT()

// Everything the graph's passes of one family need after setup.
struct FFrameData
{
	// One collector per view, kept here because the passes read its mesh batches long after
	// gathering. Holding them by pointer keeps each collector's address fixed while the array
	// grows.
	TArray<TUniquePtr<FMeshElementCollector>> Collectors;
};
}

// Adds passes without drawing anything; the caller must execute the builder, and must keep the
// family and its views alive until then. Extension hooks are called while the graph is being
// built, so passes they add land between those added here.
void AddSceneRenderPasses(FRDGBuilder& GraphBuilder, FSceneViewFamily& Family)
{
	FRHITexture* TargetRHI = Family.RenderTarget ? Family.RenderTarget->GetRenderTargetTexture() : nullptr;
	if (!TargetRHI) return;
	FRDGTextureRef Target = GraphBuilder.RegisterExternalTexture(CreateRenderTarget(TargetRHI, TEXT("ViewFamilyTexture")), TEXT("ViewFamilyTexture"));
	for (const TSharedRef<ISceneViewExtension>& E : Family.ViewExtensions) E->PreRenderViewFamily_RenderThread(GraphBuilder, Family);

	TArray<FPrimitiveSceneProxy*> Proxies;
	if (Family.Scene) Family.Scene->GetPrimitiveSceneProxies(Proxies);
	// Without primitives a view is its background: no scene textures are made or copied.
	if (Proxies.IsEmpty())
	{
		for (const FSceneView* ConstView : Family.Views)
		{
			// The family stores its views as const, but the hooks take a mutable one.
			// BeginRenderingViewFamily passes private copies, so the caller's views are not
			// modified.
			FSceneView& View = *const_cast<FSceneView*>(ConstView);
			for (const TSharedRef<ISceneViewExtension>& E : Family.ViewExtensions) E->PreRenderView_RenderThread(GraphBuilder, View);
			auto* Params = GraphBuilder.AllocParameters<FBasePassParameters>();
			// Loads the target so that other views' areas survive; the fill below touches this
			// view's rect only.
			Params->RenderTargets[0] = FRenderTargetBinding(Target, ERenderTargetLoadAction::ELoad);
			const FIntRect Rect = View.UnscaledViewRect;
			GraphBuilder.AddPass(RDG_EVENT_NAME("ClearView"), Params, ERDGPassFlags::Raster,
				[Target, Rect] { Target->GetRHI()->GetReferencedTexture()->Fill(FLinearColor(0, 0, 0, 1), 0, 0, &Rect); });
			for (const TSharedRef<ISceneViewExtension>& E : Family.ViewExtensions) E->PostRenderView_RenderThread(GraphBuilder, View);
		}
		for (const TSharedRef<ISceneViewExtension>& E : Family.ViewExtensions) E->PostRenderViewFamily_RenderThread(GraphBuilder, Family);
		return;
	}
	const FIntPoint Size = TargetRHI->GetSizeXY();
	FRDGTextureRef SceneColor = GraphBuilder.CreateTexture(
		FRDGTextureDesc::Create2D(Size, PF_FloatRGBA, FClearValueBinding::Black, TexCreate_RenderTargetable | TexCreate_ShaderResource), TEXT("SceneColor"));
	FRDGTextureRef SceneDepth = GraphBuilder.CreateTexture(FRDGTextureDesc::Create2D(Size, PF_DepthStencil, FClearValueBinding::DepthFar,
															   TexCreate_DepthStencilTargetable | TexCreate_ShaderResource),
		TEXT("SceneDepth"));
	// CreateTexture can answer null when the pool refuses a target.
	if (!SceneColor || !SceneDepth) return;
	{
		auto* Clear = GraphBuilder.AllocParameters<FBasePassParameters>();
		Clear->RenderTargets[0] = FRenderTargetBinding(SceneColor, ERenderTargetLoadAction::EClear);
		Clear->RenderTargets.DepthStencil = FDepthStencilBinding(SceneDepth, ERenderTargetLoadAction::EClear, EExclusiveDepthStencil::DepthWrite_StencilWrite);
		// The lambda is empty because the EClear load actions do the work. Clearing once for all
		// views allows the view passes to load, so one view does not wipe another.
		GraphBuilder.AddPass(RDG_EVENT_NAME("ClearSceneTextures"), Clear, ERDGPassFlags::Raster, [] {});
	}


	FFrameData* Frame = GraphBuilder.AllocObject<FFrameData>();
	const bool bWireframe = Family.IsWireframe();

	for (const FSceneView* ConstView : Family.Views)
	{
		FSceneView& View = *const_cast<FSceneView*>(ConstView);
		// Set before PreRenderView_RenderThread, so extensions can already use the scene textures
		// there.
		View.SceneColorTexture = SceneColor;
		View.SceneDepthTexture = SceneDepth;
		for (const TSharedRef<ISceneViewExtension>& E : Family.ViewExtensions) E->PreRenderView_RenderThread(GraphBuilder, View);

		// Visibility and mesh gathering.
		FMeshElementCollector& Collector = *Frame->Collectors.Add_GetRef(MakeUnique<FMeshElementCollector>(1));
		// Views are gathered one at a time, which is why the view mask is 1 and batches are read
		// from index 0 throughout.
		TArray<const FSceneView*> OneView;
		OneView.Add(&View);
		TArray<FVisibleMesh> Opaque, Translucent;
		int32 Order = 0;
		for (FPrimitiveSceneProxy* Proxy : Proxies)
		{
			if (!View.IsPrimitiveVisibleInView(Proxy->GetPrimitiveComponentId())) continue;
			const FPrimitiveViewRelevance Relevance = Proxy->GetViewRelevance(&View);
			if (!Relevance.bDrawRelevance) continue;
			const FBoxSphereBounds& B = Proxy->GetBounds();
			if (!View.ViewFrustum.IntersectBox(B.Origin, B.BoxExtent)) continue;
			// Remembers the count before this proxy adds its batches. If it was 5 and becomes 7,
			// the loop below visits 5 and 6.
			const int32 First = Collector.GetMeshBatchCount(0);
			Collector.PrimitiveProxy = Proxy;
			Proxy->GetDynamicMeshElements(OneView, Family, 1u, Collector);
			for (int32 I = First; I < Collector.GetMeshBatchCount(0); ++I)
			{
				const FMeshBatch* Mesh = Collector.MeshBatchesPerView[0][I].Mesh;
				if (!Mesh->MaterialRenderProxy) continue;
				// A mesh without a resolved material counts as opaque. In wireframe mode
				// translucent meshes join the opaque list too, so they are drawn unsorted with
				// depth writes.
				const FMaterial* M = Mesh->MaterialRenderProxy->GetIncompleteMaterialWithFallback(View.GetFeatureLevel());
				const FVisibleMesh V{Mesh, Proxy, FVector::DistSquared(B.Origin, View.ViewMatrices.GetViewOrigin()), Proxy->GetTranslucencySortPriority(), Order++};
				(M && M->IsTranslucent() && !bWireframe ? Translucent : Opaque).Add(V);
			}
		}
		// Translucency: lower sort priority first, then farther first, then in gathering order.
		std::stable_sort(Translucent.begin(), Translucent.end(), [](const FVisibleMesh& A, const FVisibleMesh& B) {
			if (A.SortPriority != B.SortPriority) return A.SortPriority < B.SortPriority;
			return A.DistanceSquared > B.DistanceSquared;
		});

		const FIntRect Rect = View.ViewRect;
		// Opaque meshes go first and write depth; translucent ones then test against that depth
		// without writing it.
		for (int32 PassIndex = 0; PassIndex < 2; ++PassIndex)
		{
			const bool bTranslucent = PassIndex == 1;
			TArray<FVisibleMesh>& List = bTranslucent ? Translucent : Opaque;
			auto* Params = GraphBuilder.AllocParameters<FBasePassParameters>();
			Params->RenderTargets[0] = FRenderTargetBinding(SceneColor, ERenderTargetLoadAction::ELoad);
			Params->RenderTargets.DepthStencil = FDepthStencilBinding(SceneDepth, ERenderTargetLoadAction::ELoad,
				bTranslucent ? EExclusiveDepthStencil::DepthRead_StencilNop : EExclusiveDepthStencil::DepthWrite_StencilWrite);
			// Moves the list into memory owned by the graph, because the local arrays are gone by
			// the time the pass runs.
			TArray<FVisibleMesh>* Meshes = GraphBuilder.AllocObject<TArray<FVisibleMesh>>(std::move(List));
			GraphBuilder.AddPass(bTranslucent ? RDG_EVENT_NAME("Translucency") : RDG_EVENT_NAME("BasePass"), Params, ERDGPassFlags::Raster,
				[&View, Meshes, Rect, bTranslucent, bWireframe](FRHICommandList& RHICmdList) {
					// Scene textures span the whole target, so the viewport confines each view to
					// its own rect.
					RHICmdList.SetViewport(float(Rect.Min.X), float(Rect.Min.Y), 0.f, float(Rect.Max.X), float(Rect.Max.Y), 1.f);
					for (const FVisibleMesh& M : *Meshes) DrawMeshBatch(RHICmdList, View, *M.Mesh, M.Proxy, true, !bTranslucent, bWireframe);
				});
		}

		// Into the family target at output resolution.
		FGlobalShaderMap* ShaderMap = GetGlobalShaderMap(View.GetFeatureLevel());
		TShaderMapRef<FSceneColorCopyPS> CopyPS(ShaderMap);
		auto* Copy = GraphBuilder.AllocParameters<FSceneColorCopyPS::FParameters>();
		Copy->SceneColor = SceneColor;
		Copy->SceneColorSampler = TStaticSamplerState<SF_Bilinear>::GetRHI();
		// Maps the viewport's 0 to 1 UVs onto the view's rect in scene colour. In a 200 x 100
		// texture with a rect from (100, 0) to (200, 100), the scale is (0.5, 1) and the bias
		// (0.5, 0), so U = 0.5 reads at 0.75, which is x = 150.
		Copy->UVScaleBias = FVector4f(float(Rect.Width()) / Size.X, float(Rect.Height()) / Size.Y, float(Rect.Min.X) / Size.X, float(Rect.Min.Y) / Size.Y);
		// An sRGB target encodes on write, so encoding in the shader as well would apply the curve
		// twice.
		Copy->bEncodeSRGB = TargetRHI->IsSRGB() ? 0.f : 1.f;
		Copy->RenderTargets[0] = FRenderTargetBinding(Target, ERenderTargetLoadAction::ELoad);
		TShaderMapRef<FSceneColorFlatPS> FlatPS(ShaderMap);
		// Its colour is filled in inside the pass, since the scene's texels are not known before
		// the earlier passes have run.
		auto* Flat = GraphBuilder.AllocParameters<FSceneColorFlatPS::FParameters>();
		const FIntRect DrawRect = View.UnscaledViewRect;
		GraphBuilder.AddPass(RDG_EVENT_NAME("CopyToViewFamily"), Copy, ERDGPassFlags::Raster,
			[ShaderMap, CopyPS, FlatPS, Copy, Flat, SceneColor, Rect, DrawRect](FRHICommandList& RHICmdList) {
				if (!CopyPS.IsValid()) return;
				RHICmdList.SetViewport(float(DrawRect.Min.X), float(DrawRect.Min.Y), 0.f, float(DrawRect.Max.X), float(DrawRect.Max.Y), 1.f);
				// Where the scene under a view copied one to one is flat, every pixel whose
				// footprints lie on it takes the same colour: that colour is drawn over the view
				// at once and the copy runs only around what differs. Each pixel within a texel of
				// its own texel reads; two keep the box clear of interpolation's last bits.
				FIntRect Other(0, 0, 0, 0);
				// SceneCopyFlatRegion comes last because it may scan the whole rect, and the
				// cheaper tests can rule it out. It also fills Other and Flat->Color, which are
				// used only when bFlat is true.
				const bool bFlat = FlatPS.IsValid() && RHIShader::IsQuadShadingEnabled() && Rect.Size() == DrawRect.Size()
					&& SceneCopyFlatRegion(SceneColor->GetRHI(), Rect, Copy->bEncodeSRGB, Other, Flat->Color);
				FGraphicsPipelineStateInitializer Init;
				if (bFlat)
				{
					FPixelShaderUtils::InitFullscreenPipelineState(RHICmdList, ShaderMap, FlatPS.GetPixelShader(), Init);
					SetGraphicsPipelineState(RHICmdList, Init, 0);
					SetShaderParameters(RHICmdList, FlatPS, FlatPS.GetPixelShader(), *Flat);
					FPixelShaderUtils::DrawFullscreenTriangle(RHICmdList);
					// Nothing differs, so the flat draw was the whole copy. The scissor has not
					// been enabled yet and needs no reset.
					if (Other.Area() <= 0) return;
					constexpr int32 Margin = 2;
					// Moves the box from scene texels to target pixels. With Rect at (0, 0),
					// DrawRect at (100, 50) and a box from (10, 10) to (20, 20), the scissor runs
					// from (108, 58) to (122, 72), then is clamped to the view.
					const FIntPoint Shift = DrawRect.Min - Rect.Min;
					const FIntRect Scissor(FMath::Max(Other.Min.X + Shift.X - Margin, DrawRect.Min.X), FMath::Max(Other.Min.Y + Shift.Y - Margin, DrawRect.Min.Y),
						FMath::Min(Other.Max.X + Shift.X + Margin, DrawRect.Max.X), FMath::Min(Other.Max.Y + Shift.Y + Margin, DrawRect.Max.Y));
					if (Scissor.Width() <= 0 || Scissor.Height() <= 0) return;
					RHICmdList.SetScissorRect(true, uint32(Scissor.Min.X), uint32(Scissor.Min.Y), uint32(Scissor.Max.X), uint32(Scissor.Max.Y));
				}
				// Starts from a fresh state, since the flat draw may have filled Init already.
				Init = FGraphicsPipelineStateInitializer();
				FPixelShaderUtils::InitFullscreenPipelineState(RHICmdList, ShaderMap, CopyPS.GetPixelShader(), Init);
				SetGraphicsPipelineState(RHICmdList, Init, 0);
				SetShaderParameters(RHICmdList, CopyPS, CopyPS.GetPixelShader(), *Copy);
				FPixelShaderUtils::DrawFullscreenTriangle(RHICmdList);
				// Later passes share this command list and would otherwise be clipped to the box.
				if (bFlat) RHICmdList.SetScissorRect(false, 0, 0, 0, 0);
			});

		for (const TSharedRef<ISceneViewExtension>& E : Family.ViewExtensions) E->PostRenderView_RenderThread(GraphBuilder, View);
	}
	for (const TSharedRef<ISceneViewExtension>& E : Family.ViewExtensions) E->PostRenderViewFamily_RenderThread(GraphBuilder, Family);
}

namespace
{
// A family copied off the game thread, with views of its own.
struct FRenderThreadFamily
{
	explicit FRenderThreadFamily(const FSceneViewFamily& In) : Family(In)
	{
		// The copied family still lists the caller's views. Dropping those pointers first ensures
		// the destructor deletes only the copies made below.
		Family.Views.Reset();
		for (const FSceneView* V : In.Views)
		{
			FSceneView* Copy = new FSceneView(*V);
			// The copied view would otherwise keep pointing at the caller's family, which may be
			// gone when the render command runs.
			Copy->Family = &Family;
			Family.Views.Add(Copy);
		}
	}
	~FRenderThreadFamily()
	{
		for (const FSceneView* V : Family.Views) delete V;
	}
	FSceneViewFamily Family;
};

class FRendererModule final : public IRendererModule
{
public:
	FSceneInterface* AllocateScene(UWorld* World) override { return new FScene(World); }
	void RemoveScene(FSceneInterface* Scene) override
	{
		// Deletion is queued behind earlier commands that captured the scene, so they finish
		// before it disappears.
		ENQUEUE_RENDER_COMMAND(DeleteScene)([Scene] { delete Scene; });
	}
	void BeginRenderingViewFamily(FSceneViewFamily* ViewFamily) override
	{
		if (!ViewFamily) return;
		// Copied on the calling thread, so the caller may discard its family and views on return.
		// The scene and render target are still shared by pointer and must live until the command
		// has run.
		FRenderThreadFamily* Copy = new FRenderThreadFamily(*ViewFamily);
		ENQUEUE_RENDER_COMMAND(FDrawSceneCommand)([Copy](FRHICommandListImmediate& RHICmdList) {
			{
				// The inner block destroys the builder before Copy is deleted, because its passes
				// hold references to the copied views.
				FRDGBuilder GraphBuilder(RHICmdList, RDG_EVENT_NAME("SceneRenderer"));
				AddSceneRenderPasses(GraphBuilder, Copy->Family);
				GraphBuilder.Execute();
			}
			delete Copy;
		});
	}
};

FRendererModule GRendererModuleInstance;
// Defined after the module instance, so it registers an object that is already constructed and
// unregisters it before that object is destroyed.
struct FRegisterRenderer
{
	FRegisterRenderer() { SetRendererModule(&GRendererModuleInstance); }
	~FRegisterRenderer() { SetRendererModule(nullptr); }
} GRegisterRenderer;
}
