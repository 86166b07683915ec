/*
 * Builds what a render test needs, from quads and targets to view families and a world with its
 * extension, and runs that extension outside the normal frame loop. A quad's coordinates are
 * target pixels because the camera set up for each view maps the plane x = 0 straight onto the
 * target. The extension fixture changes process-wide hooks and restores them when it is destroyed,
 * so tests do not affect each other.
 */
#include "VessaUIRenderTestFixture.h"

#include "RenderingThread.h"

#include <gtest/gtest.h>

namespace VessaUIRenderTest
{
TSharedPtr<const FVessaUIDrawBundle> MakeQuadBundle(float X0, float Y0, float X1, float Y1, FColor Color, EVessaUIBlendMode Mode)
{
	FVessaUIVertexBuffer Vertices;
	const FVector2f UVs[4] = {{0, 0}, {0, 1}, {1, 1}, {1, 0}};
	// World y carries the pixel column and world z the row. The order runs around the quad, so the
	// indices below split it along the diagonal from corner 0 to corner 2.
	const FVector3f Corners[4] = {{0, X0, Y0}, {0, X0, Y1}, {0, X1, Y1}, {0, X1, Y0}};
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
	FRHIResourceCreateInfo CreateInfo(TEXT("TestIndices"), Indices, sizeof(Indices));
	auto Bundle = MakeShared<FVessaUIDrawBundle>();
	// The bundle has to take the buffer before ReleaseResource drops the local object's reference
	// to it.
	Bundle->VertexBuffer = Vertices.VertexBufferRHI;
	Bundle->IndexBuffer = RHICreateIndexBuffer(2, sizeof(Indices), BUF_Static | BUF_IndexBuffer, CreateInfo);
	Bundle->TextureSet.bHasDrawTextures = 1;
	Bundle->TextureSet.BlendMode = Mode;
	Vertices.ReleaseResource();
	return Bundle;
}

FVessaUIDrawItem QuadItem(float X0, float Y0, float X1, float Y1, FColor Color, EVessaUIBlendMode Mode)
{
	FVessaUIDrawItem Item;
	Item.Bundle = MakeQuadBundle(X0, Y0, X1, Y1, Color, Mode);
	Item.VertexCount = 4;
	Item.NumPrimitives = 2;
	return Item;
}

FTestTarget::FTestTarget(int32 Width, int32 Height, EPixelFormat Format, FLinearColor Clear)
{
	Texture = RHICreateTexture(FRHITextureCreateDesc::Create2D(TEXT("VessaUITestTarget"), Width, Height, Format)
								   .SetFlags(TexCreate_RenderTargetable | TexCreate_ShaderResource)
								   .SetClearValue(FClearValueBinding(Clear)));
	// SetClearValue only records a value with the texture; this fill makes untouched texels really
	// read as Clear.
	Texture->Fill(Clear, 0, 0, nullptr);
}

namespace
{
FSceneViewFamily::ConstructionValues Values(FTestTarget& Target)
{
	return FSceneViewFamily::ConstructionValues(&Target, nullptr, FEngineShowFlags(ESFIM_Game));
}
}

FTestFamily::FTestFamily(FTestTarget& Target, const TArray<FIntRect>& Rects, const TArray<int32>& Players) : Family(Values(Target))
{
	// The camera spans the whole target, not the view's rectangle, so views with different
	// rectangles share one projection.
	const FIntPoint Size = Target.GetSizeXY();
	for (int32 Index = 0; Index < Rects.Num(); ++Index)
	{
		FSceneViewInitOptions Options;
		Options.ViewFamily = &Family;
		Options.ViewOrigin = CameraOrigin(Size.X, Size.Y);
		Options.ViewRotationMatrix = FMatrix(FPlane(0, 0, 1, 0), FPlane(1, 0, 0, 0), FPlane(0, 1, 0, 0), FPlane(0, 0, 0, 1));
		// With a width of 8, world y = 0 gives 2 / 8 * (0 - 4) = -1, the left edge, and y = 8
		// gives 1. The height term is negative, so z = 0 lands at the top. Depth is 0.5 for every
		// point.
		Options.ProjectionMatrix = OrthoProjection(Size.X, Size.Y);
		Options.SetViewRectangle(Rects[Index]);
		Options.PlayerIndex = Players.IsValidIndex(Index) ? Players[Index] : INDEX_NONE;
		// The family context owns its views and deletes them when it is destroyed.
		Family.Views.Add(new FSceneView(Options));
	}
}

FExtensionFixture::FExtensionFixture(uint8 SampleCount, bool bFrustumCulling)
{
	static int32 Serial = 0;
	// The provider outlives this constructor, so it captures both settings by value.
	FVessaGUIRendererModule::SetRendererSettingsProvider([SampleCount, bFrustumCulling]() {
		FVessaUIRendererSettings Settings;
		Settings.MSAASampleCount = SampleCount;
		Settings.bFrustumCulling = bFrustumCulling;
		return Settings;
	});
	World = UWorld::CreateWorld(EWorldType::Game, false, FName(*FString::Printf(TEXT("RenderWorld%d"), ++Serial)));
	Extension = FSceneViewExtensions::NewExtension<FVessaUIRendererViewExtension>(World, FVessaUIRendererViewExtension::ModeWorld);
}

FExtensionFixture::~FExtensionFixture()
{
	// Queued render commands may still use the extension or the world, so they must finish before
	// anything is torn down.
	FlushRenderingCommands();
	FVessaGUIRendererModule::SetRendererSettingsProvider(nullptr);
	GRenderTargetPool.SetFailureInjection(nullptr);
	World->DestroyWorld(false);
}

void FExtensionFixture::Render(FSceneView& View, TFunction<void(FRDGBuilder&)> Inspect, bool bExecute)
{
	// RenderUI is called directly from here, so updates queued by the test must land first or the
	// graph would be built from old state.
	FlushRenderingCommands();
	FRDGBuilder GraphBuilder(FRHICommandListImmediate::Get());
	Extension->RenderUI(GraphBuilder, View);
	if (Inspect) Inspect(GraphBuilder);
	if (bExecute) GraphBuilder.Execute();
}

void ExpectTexel(const FLinearColor& Actual, const FLinearColor& Expected, float Tolerance)
{
	EXPECT_NEAR(Actual.R, Expected.R, Tolerance);
	EXPECT_NEAR(Actual.G, Expected.G, Tolerance);
	EXPECT_NEAR(Actual.B, Expected.B, Tolerance);
	EXPECT_NEAR(Actual.A, Expected.A, Tolerance);
}

FString PooledName(FRDGTextureRef Texture)
{
	return Texture && Texture->GetRHI() ? Texture->GetRHI()->GetName() : FString();
}

bool HasTextureNamed(FRDGBuilder& GraphBuilder, const TCHAR* Name)
{
	for (FRDGTexture* Texture : GraphBuilder.GetTextures())
	{
		// A texture can carry one name in the graph and another on its RHI object, so a match on
		// either counts.
		if (FString(Texture->GetName()) == Name || PooledName(Texture) == Name) return true;
	}
	return false;
}

bool HasPassNamed(FRDGBuilder& GraphBuilder, const TCHAR* Name)
{
	for (FRDGPass* Pass : GraphBuilder.GetPasses())
	{
		if (FString(Pass->GetName()) == Name) return true;
	}
	return false;
}
}
