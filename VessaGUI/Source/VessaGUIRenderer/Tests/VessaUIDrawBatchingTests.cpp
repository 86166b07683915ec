// Consecutive built-in items that share their pipeline and shader parameters reach the rasteriser
// as one draw; what they draw must be what each draws alone.
#include "VessaUISectionDrawing.h"

#include "RenderGraphBuilder.h"
#include "RenderingThread.h"
#include "VessaUIRenderResources.h"

#include <gtest/gtest.h>

#include <vector>

namespace
{
// A quad in clip space in one colour, with its own vertex and index buffers.
TSharedPtr<const FVessaUIDrawBundle> BatchingQuad(float X0, float Y0, float X1, float Y1, FColor Color, EVessaUIBlendMode Mode)
{
	FVessaUIVertexBuffer Vertices;
	const FVector2f UVs[4] = {{0, 1}, {0, 0}, {1, 0}, {1, 1}};
	const FVector3f Corners[4] = {{X0, Y0, 0.5f}, {X0, Y1, 0.5f}, {X1, Y1, 0.5f}, {X1, Y0, 0.5f}};
	for (int32 Corner = 0; Corner < 4; ++Corner)
	{
		FVessaUIVertex Vertex;
		Vertex.Position = Corners[Corner];
		Vertex.Color = Color;
		Vertex.UV0 = UVs[Corner];
		Vertices.Vertices.Add(Vertex);
	}
	Vertices.InitResource();
	const uint16 Indices[6] = {0, 1, 2, 0, 2, 3};
	FRHIResourceCreateInfo CreateInfo(TEXT("BatchingIndices"), Indices, sizeof(Indices));
	auto Bundle = MakeShared<FVessaUIDrawBundle>();
	Bundle->VertexBuffer = Vertices.VertexBufferRHI;
	Bundle->IndexBuffer = RHICreateIndexBuffer(2, sizeof(Indices), BUF_Static | BUF_IndexBuffer, CreateInfo);
	Bundle->TextureSet.bHasDrawTextures = 1;
	Bundle->TextureSet.BlendMode = Mode;
	Vertices.ReleaseResource();
	return Bundle;
}

FVessaUIDrawItem BatchingItem(TSharedPtr<const FVessaUIDrawBundle> Bundle)
{
	FVessaUIDrawItem Item;
	Item.Bundle = std::move(Bundle);
	Item.VertexCount = 4;
	Item.NumPrimitives = 2;
	return Item;
}

// The bytes of an 8-bit target after the items, drawn in one pass or in a pass each.
std::vector<uint8> BatchingDrawIntoBytes(const TSharedPtr<const TArray<FVessaUIDrawItem>>& Items, bool bPassEach, FVessaUIDrawPassStats& Stats)
{
	constexpr int32 Side = 96;
	FRDGBuilder GraphBuilder(FRHICommandListImmediate::Get());
	FRDGTextureRef Texture = GraphBuilder.CreateTexture(FRDGTextureDesc::Create2D(FIntPoint(Side, Side), PF_B8G8R8A8,
		FClearValueBinding(FLinearColor(0.2f, 0.4f, 0.6f, 1)), TexCreate_RenderTargetable | TexCreate_ShaderResource), TEXT("VessaUI_BatchTarget"));
	AddClearRenderTargetPass(GraphBuilder, Texture, FLinearColor(0.2f, 0.4f, 0.6f, 1));
	const int32 Passes = bPassEach ? Items->Num() : 1;
	for (int32 Pass = 0; Pass < Passes; ++Pass)
	{
		FVessaUIDrawPassSetup Setup;
		Setup.Items = Items;
		Setup.FirstItem = bPassEach ? Pass : 0;
		Setup.EndItem = bPassEach ? Pass + 1 : Items->Num();
		Setup.Target = Texture;
		Setup.PassRect = FIntRect(0, 0, Side, Side);
		Setup.Stats = &Stats;
		AddScreenDrawPass(GraphBuilder, Setup);
	}
	GraphBuilder.Execute();
	const FRHITexture* RHI = Texture->GetRHI();
	return std::vector<uint8>(RHI->GetMipData(0), RHI->GetMipData(0) + RHI->GetMipBytes(0));
}
}

TEST(VessaUISectionDrawingBatches, ItemsSharingPipelineAndParametersDrawAsOneWithThePixelsOfEachAlone)
{
	// Overlapping half-transparent quads of their own buffers, two items over one bundle's two
	// halves, and an additive item between them that starts a batch of its own.
	auto Items = MakeShared<TArray<FVessaUIDrawItem>>();
	for (int32 I = 0; I < 40; ++I)
	{
		const float X = -1.f + float(I % 8) * 0.22f, Y = -1.f + float(I / 8) * 0.35f;
		const FColor Color(uint8(40 + I * 5), uint8(200 - I * 3), uint8(I * 6), uint8(60 + I * 4));
		Items->Add(BatchingItem(BatchingQuad(X, Y, X + 0.5f, Y + 0.45f, Color, I == 17 ? EVessaUIBlendMode::Additive : EVessaUIBlendMode::Alpha)));
	}
	const TSharedPtr<const FVessaUIDrawBundle> Shared = BatchingQuad(-0.3f, -0.3f, 0.7f, 0.6f, FColor(255, 255, 0, 100), EVessaUIBlendMode::Alpha);
	FVessaUIDrawItem FirstHalf = BatchingItem(Shared), SecondHalf = BatchingItem(Shared);
	FirstHalf.NumPrimitives = SecondHalf.NumPrimitives = 1;
	SecondHalf.FirstIndex = 3;
	Items->Insert(FirstHalf, 25);
	Items->Insert(SecondHalf, 26);

	FVessaUIDrawPassStats Together, Alone;
	const std::vector<uint8> Batched = BatchingDrawIntoBytes(Items, false, Together);
	const std::vector<uint8> OneByOne = BatchingDrawIntoBytes(Items, true, Alone);
	ASSERT_EQ(Batched.size(), OneByOne.size());
	size_t Differing = 0;
	for (size_t I = 0; I < Batched.size(); ++I) Differing += Batched[I] != OneByOne[I] ? 1 : 0;
	EXPECT_EQ(Differing, 0u);
	EXPECT_EQ(Together.ItemsDrawn, Items->Num());
	EXPECT_EQ(Alone.ItemsDrawn, Items->Num());
	EXPECT_EQ(Together.ItemsSkipped, 0);
	EXPECT_EQ(Together.PipelineStateSets, 3) << "alpha, additive, alpha again";
}
