/*
 * Turns one geometry into a small picture through the real screen draw pass and hands back its
 * pixels. The game thread queues one render command that converts the vertices, builds a single
 * draw item, clears a float target, draws into it and copies the texels out. The caller then waits
 * for that command, so the function behaves like an ordinary synchronous call.
 */
#include "VessaGeometryPicture.h"

#include "Visuals/VessaUIGeometry.h"
#include "RHI.h"
#include "RenderGraphBuilder.h"
#include "RenderingThread.h"
#include "VessaUIRenderResources.h"
#include "VessaUISectionDrawing.h"

#include <cstring>

namespace VessaPictureTests
{
TArray<FLinearColor> DrawGeometryPicture(const FVessaUIGeometry& G, FIntPoint Size, const FLinearColor& Background,
	TFunctionRef<void(FVessaDrawTextureSet&)> BindTextures)
{
	TArray<FLinearColor> Pixels;
	if (G.Indices.IsEmpty()) return Pixels;
	// Capturing by reference is only valid because FlushRenderingCommands below waits for this
	// command: Pixels, G and BindTextures all live in the caller's frame.
	ENQUEUE_RENDER_COMMAND(DrawGeometryPicture)([&](FRHICommandListImmediate& RHICmdList) {
		FVessaUIVertexBuffer Vertices;
		// Positions and attributes are parallel arrays, so VertexAttributes needs at least as many
		// entries as LocalVertices.
		for (int32 V = 0; V < G.LocalVertices.Num(); ++V)
		{
			const FVessaUIVertexAttribute& A = G.VertexAttributes[V];
			const FVector3f& L = G.LocalVertices[V].Position;
			FVessaUIVertex Vertex;
			// Maps centred pixel units to clip space. With a 200 by 100 target, local y 50 and z
			// 25 become 0.5 and 0.5; local x is dropped and depth is fixed at 0.5.
			Vertex.Position = FVector3f(L.Y / (Size.X * 0.5f), L.Z / (Size.Y * 0.5f), 0.5f);
			Vertex.Color = A.Color;
			Vertex.UV0 = A.UV0;
			Vertex.UV1 = A.UV1;
			Vertex.UV2 = A.UV2;
			Vertex.UV3 = A.UV3;
			// The copy length comes from the destination, so ExtraData must hold at least that
			// many bytes.
			std::memcpy(&Vertex.Extra, A.ExtraData, sizeof(Vertex.Extra));
			Vertices.Vertices.Add(Vertex);
		}
		Vertices.InitResource();
		const uint32 IndexBytes = uint32(G.Indices.Num() * sizeof(uint16));
		FRHIResourceCreateInfo CreateInfo(TEXT("VessaUI_PictureIndices"), G.Indices.GetData(), IndexBytes);
		auto Bundle = MakeShared<FVessaUIDrawBundle>();
		// The bundle takes its reference to the vertex buffer before ReleaseResource below lets go
		// of the wrapper's own.
		Bundle->VertexBuffer = Vertices.VertexBufferRHI;
		Bundle->IndexBuffer = RHICreateIndexBuffer(2, IndexBytes, BUF_Static | BUF_IndexBuffer, CreateInfo);
		Bundle->TextureSet.bHasDrawTextures = 1;
		BindTextures(Bundle->TextureSet);
		Vertices.ReleaseResource();
		FVessaUIDrawItem Item;
		Item.Bundle = Bundle;
		Item.VertexCount = uint32(G.LocalVertices.Num());
		// Three indices make a triangle, so 6 indices give 2 primitives.
		Item.NumPrimitives = uint32(G.Indices.Num() / 3);

		FRDGBuilder GraphBuilder(RHICmdList);
		FVessaUIDrawPassSetup Setup;
		Setup.Items = MakeShared<const TArray<FVessaUIDrawItem>>(TArray<FVessaUIDrawItem>{Item});
		Setup.EndItem = 1;
		Setup.Target = GraphBuilder.CreateTexture(FRDGTextureDesc::Create2D(Size, PF_A32B32G32R32F, FClearValueBinding(Background),
			TexCreate_RenderTargetable | TexCreate_ShaderResource), TEXT("VessaUI_PictureTarget"));
		// The geometry need not cover the target, so pixels it leaves untouched must already hold
		// the background.
		AddClearRenderTargetPass(GraphBuilder, Setup.Target, Background);
		Setup.PassRect = FIntRect(0, 0, Size.X, Size.Y);
		AddScreenDrawPass(GraphBuilder, Setup);
		GraphBuilder.Execute();
		// Reading has to follow Execute, which runs the passes. Rows are the outer loop, so pixel
		// (X, Y) lands at Y * Size.X + X, the index PictureAt uses.
		for (int32 Y = 0; Y < Size.Y; ++Y)
		{
			for (int32 X = 0; X < Size.X; ++X) Pixels.Add(Setup.Target->GetRHI()->ReadTexel(X, Y));
		}
	});
	FlushRenderingCommands();
	return Pixels;
}
}
