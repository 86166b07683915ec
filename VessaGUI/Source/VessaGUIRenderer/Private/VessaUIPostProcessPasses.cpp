/*
 * Records the render-graph passes that carry a post-process element's result to its destination,
 * along with the helpers that supply its inputs. GetPostProcessScreen turns the layer's pooled
 * target into a graph texture plus a single-sampled version to read, CopyRenderTargetOnMeshRegion
 * copies a region of a source into an effect texture, and WritePostProcessOutput puts the finished
 * texture into an output target, onto the element's mesh or over the whole screen. Passes are
 * recorded now and run later, so their lambdas capture vertices and matrices by value. Vertex
 * buffers are created inside the lambdas, when the pass executes.
 */
#include "VessaUIPostProcessPasses.h"

#include "GlobalShader.h"
#include "RHIStaticStates.h"
#include "RenderResource.h"
#include "VessaUICopyTargetPass.h"
#include "VessaUIPassParameters.h"
#include "VessaUIRenderItemWalk.h"
#include "VessaUIRenderResources.h"
#include "VessaUIShaders.h"

namespace
{
FRHISamplerState* BilinearClampUIPostProcessPasses() { return TStaticSamplerState<SF_Bilinear, AM_Clamp, AM_Clamp, AM_Clamp>::GetRHI(); }

// Accepts any reference type that can be tested as a bool and has GetReference. Callers pass white
// as the fallback for masks and black for clip data, so the shader slot is bound to a real texture
// even when the proxy has none.
template <typename T>
FRHITexture* OrDefaultUIPostProcessPasses(const T& Texture, FTexture* Fallback)
{
	return Texture ? Texture.GetReference() : Fallback->TextureRHI.GetReference();
}

FRHISamplerState* OrBilinearUIPostProcessPasses(FRHISamplerState* Sampler) { return Sampler ? Sampler : BilinearClampUIPostProcessPasses(); }

// Callers create the buffer inside the pass lambda because a volatile buffer lasts for a single
// frame. The byte size is count times stride, so an empty array would ask for a zero-sized buffer;
// both callers rule that out by requiring at least four vertices.
template <typename TVertex>
FBufferRHIRef MakeVolatileVertexBufferUIPostProcessPasses(const TCHAR* Name, const TArray<TVertex>& Vertices)
{
	const uint32 Size = uint32(Vertices.Num()) * uint32(sizeof(TVertex));
	FRHIResourceCreateInfo CreateInfo(Name, Vertices.GetData(), Size);
	return RHICreateVertexBuffer(Size, BUF_Volatile | BUF_VertexBuffer, CreateInfo);
}

FRDGTextureRef FindOrRegister(FRDGBuilder& GraphBuilder, FRHITexture* Texture, const TCHAR* Name)
{
	// Reusing the graph's existing entry keeps one graph texture per RHI texture, so this pass is
	// ordered after earlier passes that wrote the same target. A new pooled wrapper is made only
	// when the graph does not know the texture yet.
	if (FRDGTextureRef Found = GraphBuilder.FindExternalTexture(Texture)) return Found;
	return GraphBuilder.RegisterExternalTexture(CreateRenderTarget(Texture, Name), Name);
}

void AddRenderMeshOnScreenPass(const FVessaPostProcessRenderElementProxy& Proxy, FRDGBuilder& GraphBuilder, FGlobalShaderMap* ShaderMap,
	FRDGTextureRef SceneDepthTexture, const FVessaPostProcessScreen& Screen, FRDGTextureRef Result, const FMatrix44f& LocalToClip,
	bool bHasSceneDepth, float SceneDepthBlend, int32 SceneDepthFade, const FVector4f& SceneDepthScaleOffset, const FIntRect& ViewportRect,
	FRHISamplerState* Sampler)
{
	// The draw below takes two triangles from the shared quad index buffer, so fewer than four
	// vertices cannot form the quad and no pass is added.
	if (Proxy.MeshVertices.Num() < 4) return;
	// Depth needs both the caller's flag and a texture. This one value drives the pass parameters
	// and the depth permutations of both shaders, which keeps the vertex and pixel stages in
	// agreement.
	const bool bDepth = bHasSceneDepth && SceneDepthTexture;
	auto* PassParameters = GraphBuilder.AllocParameters<FVessaUIPostProcessRenderMeshParameters>();
	PassParameters->SceneDepthTex = bDepth ? SceneDepthTexture : nullptr;
	PassParameters->MeshRegionTexture = Result;
	// The screen is loaded, not cleared, because the mesh covers just part of it and what was
	// drawn earlier must stay around and beneath it.
	PassParameters->RenderTargets[0] = FRenderTargetBinding(Screen.Screen, ERenderTargetLoadAction::ELoad);

	FVessaUIRenderMeshVS::FPermutationDomain VSPermutation;
	VSPermutation.Set<FVessaUIRenderMeshVS::FSceneDepth>(bDepth);
	FVessaUIRenderMeshPS::FPermutationDomain PSPermutation;
	PSPermutation.Set<FVessaUIRenderMeshPS::FSceneDepth>(bDepth);
	PSPermutation.Set<FVessaUIRenderMeshPS::FMaskTexture>(Proxy.MaskTexture.IsValid());
	// Fading builds on the depth comparison, so it is off without depth even for a positive fade;
	// with depth, a fade of 0 also selects the variant without it.
	PSPermutation.Set<FVessaUIRenderMeshPS::FDepthFade>(bDepth && SceneDepthFade > 0);
	const TShaderMapRef<FVessaUIRenderMeshVS> VertexShader(ShaderMap, VSPermutation);
	const TShaderMapRef<FVessaUIRenderMeshPS> PixelShader(ShaderMap, PSPermutation);

	FVessaUIRenderMeshVS::FParameters VSParameters;
	VSParameters.LocalToClip = LocalToClip;
	VSParameters.LocalToWorld = Proxy.LocalToCanvas;
	FVessaUIRenderMeshPS::FParameters PSParameters;
	PSParameters.MainTex = Result->GetRHI();
	PSParameters.MainTexSampler = OrBilinearUIPostProcessPasses(Sampler);
	PSParameters.TintColor = Proxy.TintColor;
	PSParameters.TintMode = int32(Proxy.TintMode);
	PSParameters.MaskTex = OrDefaultUIPostProcessPasses(Proxy.MaskTexture, GWhiteTexture);
	PSParameters.MaskTexSampler = OrBilinearUIPostProcessPasses(Proxy.MaskSampler);
	PSParameters.ClipDataTex = OrDefaultUIPostProcessPasses(Proxy.ClipDataTexture, GBlackTexture);
	PSParameters.VessaUI_MaskTex0 = OrDefaultUIPostProcessPasses(Proxy.ClipMaskTexture0, GWhiteTexture);
	PSParameters.VessaUI_MaskTexSampler0 = OrBilinearUIPostProcessPasses(Proxy.ClipMaskSampler0);
	PSParameters.VessaUI_MaskTex1 = OrDefaultUIPostProcessPasses(Proxy.ClipMaskTexture1, GWhiteTexture);
	PSParameters.VessaUI_MaskTexSampler1 = OrBilinearUIPostProcessPasses(Proxy.ClipMaskSampler1);
	PSParameters.SceneDepthTex = bDepth ? SceneDepthTexture->GetRHI() : GBlackTexture->TextureRHI.GetReference();
	PSParameters.SceneDepthTexSampler = BilinearClampUIPostProcessPasses();
	PSParameters.SceneDepthTextureScaleOffset = SceneDepthScaleOffset;
	PSParameters.SceneDepthBlend = SceneDepthBlend;
	PSParameters.SceneDepthFade = SceneDepthFade;
	// The lower bound of 1 avoids dividing by zero for an empty viewport. A 1920 by 1080 viewport
	// gives 1/1920 and 1/1080.
	PSParameters.ViewSizeInv = FVector2f(1.f / float(FMath::Max(1, ViewportRect.Width())), 1.f / float(FMath::Max(1, ViewportRect.Height())));

	// The pass keeps its own references: the proxy may change before the graph runs.
	const TArray<FVessaUIQuadVertex> Vertices = Proxy.MeshVertices;
	const FTextureRHIRef KeepMask = Proxy.MaskTexture, KeepClip = Proxy.ClipDataTexture, KeepMask0 = Proxy.ClipMaskTexture0,
						 KeepMask1 = Proxy.ClipMaskTexture1;
	// A [=] lambda captures only the variables its body names. The casts to void inside the lambda
	// are what pull these references in; removing them as dead code would drop the references
	// before the pass runs.
	const FSamplerStateRHIRef KeepSamplers[3] = {Proxy.MaskSampler, Proxy.ClipMaskSampler0, Proxy.ClipMaskSampler1};
	GraphBuilder.AddPass(RDG_EVENT_NAME("RenderMeshOnScreen"), PassParameters, ERDGPassFlags::Raster,
		[=](FRHICommandList& RHICmdList) {
			(void)KeepMask, (void)KeepClip, (void)KeepMask0, (void)KeepMask1, (void)KeepSamplers;
			if (!VertexShader.IsValid() || !PixelShader.IsValid()) return;
			RHICmdList.SetViewport(float(ViewportRect.Min.X), float(ViewportRect.Min.Y), 0.f, float(ViewportRect.Max.X), float(ViewportRect.Max.Y), 1.f);
			SetPostProcessPipeline(
				RHICmdList, GVessaUIQuadVertexDeclaration.VertexDeclarationRHI, VertexShader.GetVertexShader(), PixelShader.GetPixelShader(), GVessaUIMaterialTranslucentBlendState.BlendStateRHI);
			SetShaderParameters(RHICmdList, VertexShader, VertexShader.GetVertexShader(), VSParameters);
			SetShaderParameters(RHICmdList, PixelShader, PixelShader.GetPixelShader(), PSParameters);
			FBufferRHIRef Buffer = MakeVolatileVertexBufferUIPostProcessPasses(TEXT("RenderMeshOnScreen"), Vertices);
			RHICmdList.SetStreamSource(0, Buffer, 0);
			RHICmdList.DrawIndexedPrimitive(GVessaUIFullScreenQuadIndexBuffer.IndexBufferRHI, 0, 0, uint32(Vertices.Num()), 0, 2, 1);
		});
}
}

FRDGTextureRef CreateEffectTarget(FRDGBuilder& GraphBuilder, FIntPoint Size, EPixelFormat Format, const TCHAR* Name)
{
	// A zero or negative size would not make a valid texture, so each axis is raised to at least
	// 1: (0, 5) becomes (1, 5).
	const FIntPoint Extent(FMath::Max(1, Size.X), FMath::Max(1, Size.Y));
	return GraphBuilder.CreateTexture(
		FRDGTextureDesc::Create2D(Extent, Format, FClearValueBinding::Black, TexCreate_RenderTargetable | TexCreate_ShaderResource), Name);
}

// Returns a default result when the layer has no usable texture, and callers detect that by
// testing Screen. Otherwise Screen is the texture to draw into and Resolved the one to sample;
// they are the same texture for a single-sampled target.
FVessaPostProcessScreen GetPostProcessScreen(FRDGBuilder& GraphBuilder, FVessaUIRendererViewExtension*, FGlobalShaderMap*,
	const TRefCountPtr<IPooledRenderTarget>& LayerTarget)
{
	FVessaPostProcessScreen Result;
	if (!LayerTarget || !LayerTarget->GetRHI()) return Result;
	// The layer's texture may already be in this graph, since the walk registers group textures
	// itself, so it is looked up before being registered.
	Result.Screen = GraphBuilder.FindExternalTexture(LayerTarget->GetRHI());
	if (!Result.Screen) Result.Screen = GraphBuilder.RegisterExternalTexture(LayerTarget, TEXT("VessaUIPostProcessScreen"));
	if (!Result.Screen) return Result;
	Result.SampleCount = uint8(Result.Screen->Desc.NumSamples);
	Result.Size = Result.Screen->Desc.Extent;
	Result.Resolved = Result.Screen;
	// A multisampled target is resolved over its full extent into a new texture of the same size
	// and format. Resolved is therefore a snapshot taken at this point in the pass order: later
	// draws into Screen do not show up in it. If the texture cannot be created, Resolved stays
	// equal to Screen.
	if (Result.SampleCount > 1)
	{
		FRDGTextureRef Resolved = GraphBuilder.CreateTexture(FRDGTextureDesc::Create2D(Result.Size, Result.Screen->Desc.Format,
			FClearValueBinding::Black, TexCreate_RenderTargetable | TexCreate_ShaderResource), TEXT("VessaUIPostProcessScreenResolved"));
		if (Resolved)
		{
			AddMSAAResolvePass(GraphBuilder, Result.Screen, Resolved, FIntRect(FIntPoint(0, 0), Result.Size), Result.SampleCount, GMaxRHIShaderPlatform);
			Result.Resolved = Resolved;
		}
	}
	return Result;
}

// Draws the region quad into Destination while sampling Source. LocalToClip, the scale and offset
// and the render-target flag all reach the pixel shader's parameter struct, and a nonzero
// PixelShaderSwitch selects the other shader permutation.
void CopyRenderTargetOnMeshRegion(FVessaUIRendererViewExtension*, FRDGBuilder& GraphBuilder, FRDGTextureRef Destination, FRDGTextureRef Source,
	FGlobalShaderMap* ShaderMap, const TArray<FVessaUIMeshRegionVertex>& RegionVertices, const FMatrix44f& LocalToClip, bool bRenderTarget,
	const FIntRect& Rect, const FVector4f& TextureScaleOffset, int32 PixelShaderSwitch)
{
	if (!Destination || !Source || !ShaderMap) return;
	auto* PassParameters = GraphBuilder.AllocParameters<FVessaUITextureReadRenderTargetParameters>();
	PassParameters->SourceTexture = Source;
	// The clear happens when the pass begins, before the vertex count is tested in the lambda.
	// With fewer than four vertices Destination therefore ends up cleared and empty, not left with
	// old content.
	PassParameters->RenderTargets[0] = FRenderTargetBinding(Destination, ERenderTargetLoadAction::EClear);

	FVessaUICopyMeshRegionPS::FPermutationDomain Permutation;
	Permutation.Set<FVessaUICopyMeshRegionPS::FRegionSwitch>(PixelShaderSwitch != 0);
	const TShaderMapRef<FVessaUICopyMeshRegionVS> VertexShader(ShaderMap);
	const TShaderMapRef<FVessaUICopyMeshRegionPS> PixelShader(ShaderMap, Permutation);
	// Copied because the caller's array may change or be gone by the time the graph executes the
	// lambda.
	const TArray<FVessaUIMeshRegionVertex> Vertices = RegionVertices;
	GraphBuilder.AddPass(RDG_EVENT_NAME("CopyRenderTargetOnMeshRegion"), PassParameters, ERDGPassFlags::Raster,
		[=](FRHICommandList& RHICmdList) {
			if (!VertexShader.IsValid() || !PixelShader.IsValid() || Vertices.Num() < 4) return;
			RHICmdList.SetViewport(float(Rect.Min.X), float(Rect.Min.Y), 0.f, float(Rect.Min.X + Rect.Max.X), float(Rect.Min.Y + Rect.Max.Y), 1.f);
			// The default blend state overwrites, so the region receives the sampled colour
			// unchanged by the cleared background.
			SetPostProcessPipeline(
				RHICmdList, GVessaUIMeshRegionVertexDeclaration.VertexDeclarationRHI, VertexShader.GetVertexShader(), PixelShader.GetPixelShader(), TStaticBlendState<>::GetRHI());
			FVessaUICopyMeshRegionPS::FParameters Parameters;
			Parameters.MainTex = Source->GetRHI();
			Parameters.MainTexSampler = BilinearClampUIPostProcessPasses();
			Parameters.MainTextureScaleOffset = TextureScaleOffset;
			Parameters.LocalToClip = LocalToClip;
			Parameters.IsRenderTarget = bRenderTarget ? 1.f : 0.f;
			SetShaderParameters(RHICmdList, PixelShader, PixelShader.GetPixelShader(), Parameters);
			FBufferRHIRef Buffer = MakeVolatileVertexBufferUIPostProcessPasses(TEXT("CopyRenderTargetOnMeshRegion"), Vertices);
			RHICmdList.SetStreamSource(0, Buffer, 0);
			RHICmdList.DrawIndexedPrimitive(GVessaUIFullScreenQuadIndexBuffer.IndexBufferRHI, 0, 0, 4, 0, 2, 1);
		});
}

// Picks one of three destinations in a fixed order. An output target on the proxy wins and leaves
// the screen untouched; without one, a partial result is drawn through the element's mesh, and a
// full-target result is copied over the whole screen.
void WritePostProcessOutput(const FVessaPostProcessRenderElementProxy& Proxy, FRDGBuilder& GraphBuilder, FVessaUIRendererViewExtension*,
	FGlobalShaderMap* ShaderMap, FRDGTextureRef SceneDepthTexture, const FVessaPostProcessScreen& Screen, FRDGTextureRef Result, bool bFullTarget,
	const FMatrix44f& LocalToClip, bool bHasSceneDepth, float SceneDepthBlend, int32 SceneDepthFade, const FVector4f& SceneDepthScaleOffset,
	const FIntRect& ViewportRect, FRHISamplerState* Sampler)
{
	if (!Result || !ShaderMap) return;
	if (Proxy.OutputTarget)
	{
		FRDGTextureRef Output = FindOrRegister(GraphBuilder, Proxy.OutputTarget, TEXT("VessaUIPostProcessOutputTarget"));
		AddCopyTargetPass(GraphBuilder, ShaderMap, Result, Output, Sampler, true, false, 1.f, FRDGEventName(TEXT("VessaUICopyRenderTarget_ColorCorrect")));
		return;
	}
	// Tested after the output target branch, because writing to an output target does not need a
	// screen.
	if (!Screen.Screen) return;
	if (!bFullTarget)
	{
		AddRenderMeshOnScreenPass(Proxy, GraphBuilder, ShaderMap, SceneDepthTexture, Screen, Result, LocalToClip, bHasSceneDepth, SceneDepthBlend,
			SceneDepthFade, SceneDepthScaleOffset, ViewportRect, Sampler);
		return;
	}
	// An effect that worked directly in the screen texture is already in place, and a pass cannot
	// read and write the same texture for the copy.
	if (Result != Screen.Screen)
		AddCopyTargetPass(GraphBuilder, ShaderMap, Result, Screen.Screen, Sampler, false, false, 1.f, FRDGEventName(TEXT("VessaUICopyRenderTarget")));
}
