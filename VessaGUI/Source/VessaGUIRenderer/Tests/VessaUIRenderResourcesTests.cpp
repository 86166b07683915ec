/*
 * Checks the renderer's shared GPU resources in two ways: by reading buffer bytes and vertex
 * layouts back, and by drawing flat-coloured textures over each other and comparing texels. The
 * blend and copy tests clear a source and a destination in a render graph, add one more pass,
 * execute, and only then read the destination. The global buffers, declarations and blend states
 * are not initialised here, so they must hold their RHI objects before a test runs.
 */
#include "VessaUICopyTargetPass.h"
#include "VessaUIPassParameters.h"
#include "VessaUIRenderResources.h"
#include "VessaUIShaders.h"

#include <gtest/gtest.h>

#include <cstring>

namespace
{
// Float channels keep results such as 0.75 exact, which the 1e-4 tolerance in ExpectColor relies
// on; 8-bit rounding could be off by about 0.002. The default size matches the 4 × 4 viewport in
// BlendOver.
FRDGTextureDesc TargetDesc(int32 Size = 4)
{
	return FRDGTextureDesc::Create2D(FIntPoint(Size, Size), PF_A32B32G32R32F, FClearValueBinding(FLinearColor(0, 0, 0, 0)),
		TexCreate_RenderTargetable | TexCreate_ShaderResource);
}

FRDGTextureRef Filled(FRDGBuilder& GraphBuilder, const TCHAR* Name, const FLinearColor& Color)
{
	FRDGTextureRef Texture = GraphBuilder.CreateTexture(TargetDesc(), Name);
	AddClearRenderTargetPass(GraphBuilder, Texture, Color);
	return Texture;
}

// Draws Source over Destination through the plain copy shaders with the given blend state.
void BlendOver(FRDGBuilder& GraphBuilder, FRDGTextureRef Source, FRDGTextureRef Destination, FRHIBlendState* Blend)
{
	auto* PassParameters = GraphBuilder.AllocParameters<FVessaUITextureReadRenderTargetParameters>();
	PassParameters->SourceTexture = Source;
	// Load keeps the colour the earlier clear pass wrote, which is the destination operand of the
	// blend.
	PassParameters->RenderTargets[0] = FRenderTargetBinding(Destination, ERenderTargetLoadAction::ELoad);
	const FGlobalShaderMap* Map = GetGlobalShaderMap(GMaxRHIFeatureLevel);
	const TShaderMapRef<FVessaUISimplePostProcessVS> VS(Map);
	const TShaderMapRef<FVessaUISimpleCopyTargetPS> PS(Map, 0);
	// The lambda runs later, inside Execute, so it captures by value. Source->GetRHI() belongs
	// inside it for the same reason: the graph provides the texture's RHI object by the time the
	// pass runs.
	GraphBuilder.AddPass(RDG_EVENT_NAME("Blend"), PassParameters, ERDGPassFlags::Raster, [=](FRHICommandList& RHICmdList) {
		RHICmdList.SetViewport(0, 0, 0, 4, 4, 1);
		FGraphicsPipelineStateInitializer Pipeline;
		RHICmdList.ApplyCachedRenderTargets(Pipeline);
		Pipeline.BlendState = Blend;
		Pipeline.RasterizerState = TStaticRasterizerState<>::GetRHI();
		Pipeline.DepthStencilState = TStaticDepthStencilState<false, CF_Always>::GetRHI();
		Pipeline.BoundShaderState.VertexDeclarationRHI = GVessaUIQuadVertexDeclaration.VertexDeclarationRHI;
		Pipeline.BoundShaderState.VertexShaderRHI = VS.GetVertexShader();
		Pipeline.BoundShaderState.PixelShaderRHI = PS.GetPixelShader();
		SetGraphicsPipelineState(RHICmdList, Pipeline);
		FVessaUISimpleCopyTargetPS::FParameters Parameters;
		Parameters.MainTex = Source->GetRHI();
		SetShaderParameters(RHICmdList, PS, PS.GetPixelShader(), Parameters);
		DrawFullScreenQuad(RHICmdList);
	});
}

void ExpectColor(const FLinearColor& Actual, const FLinearColor& Expected)
{
	EXPECT_NEAR(Actual.R, Expected.R, 1e-4f);
	EXPECT_NEAR(Actual.G, Expected.G, 1e-4f);
	EXPECT_NEAR(Actual.B, Expected.B, 1e-4f);
	EXPECT_NEAR(Actual.A, Expected.A, 1e-4f);
}

// The byte size must be a whole multiple of sizeof(T), as the vector's length rounds down while
// memcpy copies the full byte count.
template <typename T>
std::vector<T> Contents(FRHIBuffer* Buffer)
{
	std::vector<T> Out(Buffer->GetSize() / sizeof(T));
	std::memcpy(Out.data(), Buffer->GetData(), Buffer->GetSize());
	return Out;
}
}

TEST(VessaUIRenderResources, StaticBuffersHoldTheQuadAndTheNineSliceLattice)
{
	struct FCase
	{
		FRHIBuffer* Buffer;
		const char* Name;
		uint32 Size;
	};
	// Sizes are in bytes: 112 is 4 vertices of 7 floats, 12 is 6 uint16 indices, and 108 is 54
	// uint16 indices, 6 for each of the 9 slices.
	const FCase Cases[] = {
		{GVessaUIFullScreenQuadVertexBuffer.VertexBufferRHI, "VessaUIFullScreenQuadVertexBuffer", 112},
		{GVessaUIFullScreenQuadIndexBuffer.IndexBufferRHI, "VessaUIFullScreenQuadIndexBuffer", 12},
		{GVessaUIFullScreenSlicedQuadIndexBuffer.IndexBufferRHI, "VessaUIFullScreenSlicedQuadIndexBuffer", 108},
		{GVessaUIDummySceneColorResolveBuffer.VertexBufferRHI, "FVessaUIDummySceneColorResolveBuffer", 48},
	};
	for (const FCase& Case : Cases)
	{
		ASSERT_NE(Case.Buffer, nullptr) << Case.Name;
		EXPECT_EQ(std::string(TCHAR_TO_UTF8(*Case.Buffer->GetName())), Case.Name);
		EXPECT_EQ(Case.Buffer->GetSize(), Case.Size) << Case.Name;
		EXPECT_TRUE(EnumHasAnyFlags(Case.Buffer->GetUsage(), BUF_Static)) << Case.Name;
	}

	const std::vector<float> Quad = Contents<float>(GVessaUIFullScreenQuadVertexBuffer.VertexBufferRHI);
	const std::vector<uint16> Indices = Contents<uint16>(GVessaUIFullScreenQuadIndexBuffer.IndexBufferRHI);
	std::vector<std::pair<float, float>> Corners;
	// Each vertex takes seven floats with x and y first. Going through the indices checks both
	// buffers together, as two triangles sharing the diagonal from (-1, -1) to (1, 1).
	for (uint16 Index : Indices) Corners.emplace_back(Quad[Index * 7], Quad[Index * 7 + 1]);
	const std::vector<std::pair<float, float>> Expected = {{-1, -1}, {-1, 1}, {1, 1}, {-1, -1}, {1, 1}, {1, -1}};
	EXPECT_EQ(Corners, Expected);
	EXPECT_EQ(Quad[2 * 7 + 3], 0.f) << "the top left corner samples UV (0, 0)";
	EXPECT_EQ(Quad[0 * 7 + 4], 1.f);

	const std::vector<uint16> Sliced = Contents<uint16>(GVessaUIFullScreenSlicedQuadIndexBuffer.IndexBufferRHI);
	// The lattice has 4 vertices per row, so a cell starts at row * 4 + column. The last cell, (2,
	// 2), starts at 2 * 4 + 2 = 10 and uses 10, 11, 14 and 15.
	EXPECT_EQ(std::vector<uint16>(Sliced.begin(), Sliced.begin() + 6), (std::vector<uint16>{0, 5, 4, 0, 1, 5}));
	EXPECT_EQ(std::vector<uint16>(Sliced.end() - 6, Sliced.end()), (std::vector<uint16>{10, 15, 14, 10, 11, 15}));

	const FVertexDeclarationElementList& UI = GVessaUIVertexDeclaration.VertexDeclarationRHI->GetElements();
	// Fatal on a mismatch, because the checks below index element 8.
	ASSERT_EQ(UI.Num(), 9);
	EXPECT_EQ(UI[1].Type, VET_Color);
	EXPECT_EQ(UI[8].Offset, 56);
	EXPECT_EQ(UI[8].Stride, 64);
	EXPECT_EQ(GVessaUIQuadVertexDeclaration.VertexDeclarationRHI->GetElements()[2].Offset, 20);
	EXPECT_EQ(GVessaUIMeshRegionVertexDeclaration.VertexDeclarationRHI->GetElements()[1].Type, VET_Float3);
}

TEST(VessaUIRenderResources, VertexUploadMakesExactlyTheVerticesAndNoEmptyBuffer)
{
	FVessaUIVertexBuffer Buffer;
	Buffer.Vertices.SetNum(3);
	Buffer.Vertices[2].Color = FColor(1, 2, 3, 4);
	Buffer.bDropVerticesAfterUpload = true;
	Buffer.InitResource();
	ASSERT_TRUE(Buffer.VertexBufferRHI.IsValid());
	EXPECT_EQ(Buffer.VertexBufferRHI->GetSize(), 3u * 64u);
	EXPECT_EQ(std::string(TCHAR_TO_UTF8(*Buffer.VertexBufferRHI->GetName())), "VessaUIVertexBuffer");
	EXPECT_TRUE(EnumHasAllFlags(Buffer.VertexBufferRHI->GetUsage(), BUF_Dynamic | BUF_VertexBuffer));
	const FVessaUIVertex* Uploaded = reinterpret_cast<const FVessaUIVertex*>(Buffer.VertexBufferRHI->GetData());
	EXPECT_EQ(Uploaded[2].Color, FColor(1, 2, 3, 4));
	EXPECT_EQ(Buffer.Vertices.Num(), 0) << "the CPU copy goes after upload";
	// Max() is the allocated capacity, so zero means the memory was freed too, not just the count
	// reset.
	EXPECT_EQ(Buffer.Vertices.Max(), 0);

	// Again without refilling: no zero-size buffer, and the old one goes.
	Buffer.UpdateRHI(FRHICommandListImmediate::Get());
	EXPECT_FALSE(Buffer.VertexBufferRHI.IsValid());
	// A render resource has to be released before its destructor runs, even when its buffer is
	// already gone.
	Buffer.ReleaseResource();
}

TEST(VessaUIRenderResources, BlendStatesTreatAlphaAsTheirModesNeed)
{
	struct FCase
	{
		const char* Name;
		FRHIBlendState* Blend;
		FLinearColor Source, Destination, Expected;
	};
	// Worked values: screen red is 0.5 + 0.5 * (1 - 0.5) = 0.75, exclusion red is 1 * (1 - 1) + 1
	// * (1 - 1) = 0, translucent alpha over opaque is 0.5 + 1 * (1 - 0.5) = 1, and additive red is
	// 0.5 * 0.5 + 0 = 0.25.
	const FCase Cases[] = {
		{"multiply keeps destination alpha", GVessaUIMultiplyBlendState.BlendStateRHI, {0.5f, 1, 0.25f, 1}, {0.5f, 0.5f, 1, 0.25f},
			{0.25f, 0.5f, 0.25f, 0.25f}},
		{"translucent over empty writes Sa", GVessaUIMaterialTranslucentBlendState.BlendStateRHI, {1, 0, 0, 0.5f}, {0, 0, 1, 0},
			{0.5f, 0, 0.5f, 0.5f}},
		{"translucent over opaque keeps 1", GVessaUIMaterialTranslucentBlendState.BlendStateRHI, {1, 0, 0, 0.5f}, {0, 0, 1, 1},
			{0.5f, 0, 0.5f, 1}},
		{"screen accumulates alpha premultiplied", GVessaUIScreenBlendState.BlendStateRHI, {0.5f, 0, 0, 0.5f}, {0.5f, 0.5f, 0, 0.5f},
			{0.75f, 0.5f, 0, 0.75f}},
		{"exclusion accumulates alpha premultiplied", GVessaUIExclusionBlendState.BlendStateRHI, {1, 0, 0, 1}, {1, 1, 0, 0.5f},
			{0, 1, 0, 1}},
		{"material additive", GVessaUIMaterialAdditiveBlendState.BlendStateRHI, {0.5f, 0, 0, 0.5f}, {0, 0, 0.5f, 0.5f},
			{0.25f, 0, 0.5f, 0.25f}},
	};
	for (const FCase& Case : Cases)
	{
		SCOPED_TRACE(Case.Name);
		FRDGBuilder GraphBuilder(FRHICommandListImmediate::Get());
		FRDGTextureRef Source = Filled(GraphBuilder, TEXT("Source"), Case.Source);
		FRDGTextureRef Destination = Filled(GraphBuilder, TEXT("Destination"), Case.Destination);
		BlendOver(GraphBuilder, Source, Destination, Case.Blend);
		GraphBuilder.Execute();
		// One texel stands for the whole target, since both textures are flat and the quad covers
		// the full viewport.
		ExpectColor(Destination->GetRHI()->ReadTexel(1, 2), Case.Expected);
	}
}

TEST(VessaUICopyTargetPass, BlendAlphaDecidesWhatOfTheDestinationStays)
{
	const FGlobalShaderMap* Map = GetGlobalShaderMap(GMaxRHIFeatureLevel);
	struct FCase
	{
		const char* Name;
		bool bBlend;
		float Alpha;
		FLinearColor Expected;
	};
	const FLinearColor Blue(0, 0, 1, 1), HalfRed(1, 0, 0, 0.5f);
	// At alpha 1 red is 1 * 0.5 and blue is 1 * (1 - 0.5), while alpha stays 1. The plain copy
	// takes the source alpha of 0.5 as well.
	const FCase Cases[] = {
		{"alpha 0 leaves the destination", true, 0.f, Blue},
		{"alpha 1 composites by source alpha", true, 1.f, FLinearColor(0.5f, 0, 0.5f, 1)},
		{"a plain copy replaces", false, 1.f, HalfRed},
	};
	for (const FCase& Case : Cases)
	{
		SCOPED_TRACE(Case.Name);
		FRDGBuilder GraphBuilder(FRHICommandListImmediate::Get());
		FRDGTextureRef Source = Filled(GraphBuilder, TEXT("Source"), HalfRed);
		FRDGTextureRef Destination = Filled(GraphBuilder, TEXT("Destination"), Blue);
		AddCopyTargetPass(GraphBuilder, Map, Source, Destination, nullptr, false, Case.bBlend, Case.Alpha,
			Case.bBlend ? FRDGEventName(TEXT("VessaUICopyRenderTarget_BlendAlpha")) : FRDGEventName(TEXT("VessaUICopyRenderTarget")));
		// The copy was added after both clears, so it is the last pass. A blend must load the old
		// destination, while a plain copy overwrites all of it and can skip the load.
		const FRDGPass* Copy = GraphBuilder.GetPasses().Last();
		EXPECT_EQ(Copy->GetRenderTargets()[0].LoadAction, Case.bBlend ? ERenderTargetLoadAction::ELoad : ERenderTargetLoadAction::ENoAction);
		EXPECT_EQ(Copy->GetReads(), TArray<FRDGTexture*>({Source}));
		GraphBuilder.Execute();
		for (int32 Y = 0; Y < 4; ++Y)
			for (int32 X = 0; X < 4; ++X) ExpectColor(Destination->GetRHI()->ReadTexel(X, Y), Case.Expected);
	}
}
