// The retainer box and the invalidation box on a nested canvas of a real game world, and the
// previewer that shows a retained canvas.
#include "Extensions/VessaCanvasRenderTargetPreviewer.h"
#include "Extensions/VessaInvalidationBox.h"
#include "Extensions/VessaRetainerBox.h"
#include "Engine/TextureRenderTarget2D.h"
#include "RenderingThread.h"
#include "VessaExtensionsTestWorld.h"
#include "VessaUISectionData.h"
#include "VessaUIStats.h"
#include "Visuals/VessaTexture.h"

namespace VessaRetainerAndInvalidationBoxTests
{
uint64 DrawCallRebuilds()
{
	static uint64 Total = 0;
	Total += FVessaUIStats::TakeSnapshot().Counters[static_cast<int32>(EVessaUIStatCounter::DrawCallRebuilds)];
	return Total;
}

class FVessaBoxWorld : public VessaExtensionsTests::FExtensionsWorld
{
protected:
	void SetUp() override
	{
		FExtensionsWorld::SetUp();
		Canvas->SetRenderMode(EVessaRenderMode::ScreenSpaceOverlay);
		Box = VessaExtensionsTests::MakeWidget(World, TEXT("Box"));
		Root->AddChild(Box);
		Box->SetWidth(100.0f);
		Box->SetHeight(50.0f);
		AddImage(Box);
		VessaExtensionsTests::StartTree(Root);
		Nested = Box->AddCanvasComponent();
		Draw();
	}
	UVessaWidget* AddImage(UVessaWidget* Parent)
	{
		UVessaWidget* Image = VessaExtensionsTests::MakeWidget(World, TEXT("Image"));
		Parent->AddChild(Image);
		Image->SetWidth(20.0f);
		Image->SetHeight(20.0f);
		static_cast<UVessaTexture*>(Image->CreateNewVisual(UVessaTexture::StaticClass()))->SetTexture(WhiteTexture);
		return Image;
	}
	void Draw()
	{
		Frame(0.016f);
		World->SendAllEndOfFrameUpdates();
		FlushRenderingCommands();
	}
	UVessaWidget* Box = nullptr;
	UVessaCanvas* Nested = nullptr;
};
}

using VessaRetainerAndInvalidationBoxTests::FVessaBoxWorld;

TEST_F(FVessaBoxWorld, InvalidationBoxRebuildsOncePerInvalidation)
{
	UVessaInvalidationBox* Invalidation = Box->AddComponent<UVessaInvalidationBox>();
	ASSERT_EQ(Invalidation->GetCachedCanvas(), Nested);
	Draw();
	Draw();
	EXPECT_TRUE(Nested->GetDrawCallRebuildSuspended());

	// Frozen: a new image does not rebuild the draw calls.
	const uint64 Before = VessaRetainerAndInvalidationBoxTests::DrawCallRebuilds();
	AddImage(Box);
	Draw();
	EXPECT_EQ(VessaRetainerAndInvalidationBoxTests::DrawCallRebuilds(), Before);

	// Two invalidations in one frame cost one rebuild, after which the canvas freezes again.
	Invalidation->InvalidateCache();
	Invalidation->InvalidateCache();
	EXPECT_FALSE(Nested->GetDrawCallRebuildSuspended());
	Draw();
	Draw();
	Draw();
	EXPECT_EQ(VessaRetainerAndInvalidationBoxTests::DrawCallRebuilds(), Before + 1);
	EXPECT_TRUE(Nested->GetDrawCallRebuildSuspended());

	// Without caching it never freezes.
	Invalidation->SetCanCache(false);
	Draw();
	Draw();
	EXPECT_FALSE(Nested->GetDrawCallRebuildSuspended());
	Invalidation->SetCanCache(true);
	Draw();
	Draw();
	EXPECT_TRUE(Nested->GetDrawCallRebuildSuspended());
	Invalidation->EnsureUnregistered();
	EXPECT_FALSE(Nested->GetDrawCallRebuildSuspended());
}

TEST_F(FVessaBoxWorld, RetainerBoxClampsItsPhaseAndRestoresTheCanvasItFound)
{
	UVessaRetainerBox* Loose = NewObject<UVessaRetainerBox>(World);
	EXPECT_EQ(Loose->GetRetainedCanvas(), nullptr);
	struct FCase
	{
		int32 Phase, Count, WantPhase, WantCount;
	};
	const FCase Cases[] = {{5, 3, 2, 3}, {-1, 0, 0, 1}, {1, 3, 1, 3}, {4, 1, 0, 1}};
	for (const FCase& Case : Cases)
	{
		Loose->SetRenderingPhase(Case.Phase, Case.Count);
		EXPECT_EQ(Loose->GetPhase(), Case.WantPhase) << Case.Phase << "/" << Case.Count;
		EXPECT_EQ(Loose->GetPhaseCount(), Case.WantCount) << Case.Phase << "/" << Case.Count;
	}
	Loose->SetGroupRenderOpacity(1.5f);
	EXPECT_FLOAT_EQ(Loose->GetGroupRenderOpacity(), 1.0f);

	Nested->SetRenderTargetUpdateMode(EVessaCanvasRenderTargetUpdateMode::Always);
	const EVessaRenderMode FoundMode = Nested->GetRenderMode();
	ASSERT_NE(FoundMode, EVessaRenderMode::RenderTarget);
	UVessaRetainerBox* Retainer = Box->AddComponent<UVessaRetainerBox>();
	ASSERT_EQ(Retainer->GetRetainedCanvas(), Nested);
	EXPECT_TRUE(Nested->GetForceRenderToTarget());
	EXPECT_EQ(Nested->GetRenderMode(), EVessaRenderMode::RenderTarget);
	EXPECT_EQ(Nested->GetRenderTargetUpdateMode(), EVessaCanvasRenderTargetUpdateMode::WhenRequest);

	Retainer->EnsureUnregistered();
	EXPECT_FALSE(Nested->GetForceRenderToTarget());
	EXPECT_EQ(Nested->GetRenderMode(), FoundMode);
	EXPECT_EQ(Nested->GetRenderTargetUpdateMode(), EVessaCanvasRenderTargetUpdateMode::Always);
	// Registered again, it saves what it finds now.
	Nested->SetRenderTargetUpdateMode(EVessaCanvasRenderTargetUpdateMode::Automatic);
	Retainer->EnsureRegistered();
	EXPECT_EQ(Nested->GetRenderTargetUpdateMode(), EVessaCanvasRenderTargetUpdateMode::WhenRequest);
	Retainer->EnsureUnregistered();
	EXPECT_EQ(Nested->GetRenderTargetUpdateMode(), EVessaCanvasRenderTargetUpdateMode::Automatic);
}

TEST_F(FVessaBoxWorld, RetainerRefreshesOnItsPhaseFramesAndWhenAsked)
{
	UVessaRetainerBox* Retainer = Box->AddComponent<UVessaRetainerBox>();
	Retainer->SetRenderingPhase(1, 3);
	Draw();
	Draw();
	ASSERT_TRUE(IsValid(Nested->GetActualRenderTarget()));
	// Frame by frame: a draw exactly on the frames whose counter is 1 modulo 3.
	for (int32 K = 0; K < 6; ++K)
	{
		const int32 Before = Nested->GetRenderTargetDrawCount();
		// The world ticks before the frame counter moves on.
		const bool bPhaseFrame = GFrameCounter % 3 == 1;
		Draw();
		EXPECT_EQ(Nested->GetRenderTargetDrawCount() - Before, bPhaseFrame ? 1 : 0) << "frame " << GFrameCounter;
	}
	// A request is honoured on the next tick whatever the phase.
	while (GFrameCounter % 3 != 2)
	{
		Draw();
	}
	Retainer->RequestRender();
	const int32 Before = Nested->GetRenderTargetDrawCount();
	Draw();
	EXPECT_EQ(Nested->GetRenderTargetDrawCount() - Before, 1);
}

TEST_F(FVessaBoxWorld, RetainerDrivesThePreviewersGroupBlend)
{
	UVessaRetainerBox* Retainer = Box->AddComponent<UVessaRetainerBox>();
	Draw();
	Draw();
	UVessaWidget* PreviewWidget = nullptr;
	UVessaCanvasRenderTargetPreviewer* Previewer = MakeVisual<UVessaCanvasRenderTargetPreviewer>(100.0f, 50.0f, &PreviewWidget, TEXT("Preview"));
	Retainer->SetGroupBlendMode(EVessaUIBlendMode::Multiply);
	Retainer->SetDisplayVisual(Previewer);
	EXPECT_EQ(Previewer->GetPreviewCanvas(), Nested);
	EXPECT_TRUE(Previewer->IsGroupBlendEnabled());
	EXPECT_EQ(Previewer->GetGroupBlendMode(), EVessaUIBlendMode::Multiply);
	EXPECT_TRUE(Previewer->FillsOwnLayerSectionData());
	UTextureRenderTarget2D* Target = Nested->GetActualRenderTarget();
	ASSERT_TRUE(IsValid(Target));
	EXPECT_EQ(Previewer->GetPreviewSpriteInfo().Width, Target->SizeX);
	EXPECT_EQ(Previewer->GetPreviewSpriteInfo().Height, Target->SizeY);
	EXPECT_EQ(Previewer->GetTextureToCreateGeometry(), Target);

	// Its own section: the target composited with the group opacity times the visual's alpha.
	Retainer->SetGroupRenderOpacity(0.5f);
	Previewer->SetAlpha(0.5f);
	FVessaUISectionData Data;
	ASSERT_TRUE(Previewer->GetOwnSectionData(Data));
	EXPECT_EQ(Data.bCustomContent, 1);
	EXPECT_EQ(Data.BlendMode, uint8(EVessaUIBlendMode::Multiply));
	EXPECT_NEAR(Data.Opacity, 0.25f, 0.003f);
	EXPECT_EQ(Data.Textures.MainTexture.Get(), Target);
	ASSERT_TRUE(Data.Bounds.IsValid);
	// The previewer's left-top corner, in the root canvas's space, maps to UV (0, 0).
	const FVector4f Corner = Data.LayerMatrix.TransformFVector4(FVector4f(0.0f, -50.0f, 25.0f, 1.0f));
	EXPECT_NEAR(Corner.X, 0.0f, 1e-4f);
	EXPECT_NEAR(Corner.Y, 0.0f, 1e-4f);
	const FVector4f Opposite = Data.LayerMatrix.TransformFVector4(FVector4f(0.0f, 50.0f, -25.0f, 1.0f));
	EXPECT_NEAR(Opposite.X, 1.0f, 1e-4f);
	EXPECT_NEAR(Opposite.Y, 1.0f, 1e-4f);

	// A material takes it off the group-blend path; clearing the material puts it back.
	UMaterial* Effect = NewObject<UMaterial>(World, FName(TEXT("RetainEffect")));
	Retainer->SetEffectMaterial(Effect);
	EXPECT_FALSE(Previewer->FillsOwnLayerSectionData());
	EXPECT_FALSE(Previewer->GetOwnSectionData(Data));
	Retainer->SetEffectMaterial(nullptr);
	EXPECT_TRUE(Previewer->FillsOwnLayerSectionData());

	// Unregistering switches the group blend off.
	Retainer->EnsureUnregistered();
	EXPECT_FALSE(Previewer->IsGroupBlendEnabled());
	EXPECT_EQ(Previewer->GetGroupBlendMode(), EVessaUIBlendMode::Alpha);
	EXPECT_FLOAT_EQ(Previewer->GetGroupOpacity(), 1.0f);
	EXPECT_FALSE(Previewer->FillsOwnLayerSectionData());
}

TEST_F(FVessaBoxWorld, PreviewerOpacityAboveOneIsClampedAndAMaterialBlocksTheOwnSection)
{
	UVessaCanvasRenderTargetPreviewer* Previewer = MakeVisual<UVessaCanvasRenderTargetPreviewer>(100.0f, 50.0f);
	Previewer->SetGroupBlend(true, EVessaUIBlendMode::Multiply, 1.5f);
	EXPECT_FLOAT_EQ(Previewer->GetGroupOpacity(), 1.0f);
	EXPECT_TRUE(Previewer->FillsOwnLayerSectionData());
	// No previewed render-target canvas: no own section even with the flag.
	FVessaUISectionData Data;
	EXPECT_FALSE(Previewer->GetOwnSectionData(Data));
	Previewer->SetPreviewMaterial(NewObject<UMaterial>(World, FName(TEXT("PreviewMaterial"))));
	EXPECT_FALSE(Previewer->FillsOwnLayerSectionData());
	Previewer->SetPreviewMaterial(nullptr);
	EXPECT_TRUE(Previewer->FillsOwnLayerSectionData());
}

TEST_F(FVessaBoxWorld, ThePreviewerTakesTheSizeOfEachTargetItsCanvasDrawsInto)
{
	Nested->SetForceRenderToTarget(true);
	Nested->SetRenderMode(EVessaRenderMode::RenderTarget);
	Nested->SetRenderTargetUpdateMode(EVessaCanvasRenderTargetUpdateMode::Always);
	UVessaCanvasRenderTargetPreviewer* Previewer = MakeVisual<UVessaCanvasRenderTargetPreviewer>(100.0f, 50.0f, nullptr, TEXT("Preview"));
	Previewer->SetPreviewCanvas(Nested);
	const auto Size = [Previewer] { return FIntPoint(Previewer->GetPreviewSpriteInfo().Width, Previewer->GetPreviewSpriteInfo().Height); };

	// The target the canvas makes for itself, then the same target resized to follow the box.
	Draw();
	ASSERT_TRUE(IsValid(Nested->GetActualRenderTarget()));
	EXPECT_EQ(Size(), FIntPoint(100, 50));
	Box->SetWidth(60.0f);
	Box->SetHeight(30.0f);
	Draw();
	EXPECT_EQ(Size(), FIntPoint(60, 30));

	UTextureRenderTarget2D* Explicit = NewObject<UTextureRenderTarget2D>(World);
	Explicit->InitAutoFormat(128, 64);
	Nested->SetRenderTarget(Explicit);
	EXPECT_EQ(Size(), FIntPoint(128, 64)) << "at once";
	EXPECT_EQ(Previewer->GetTextureToCreateGeometry(), Explicit);

	// Another canvas shown: the first one's events no longer reach the previewer.
	Previewer->SetPreviewCanvas(Canvas);
	EXPECT_FALSE(Nested->OnRenderTargetChanged.IsBoundToObject(Previewer));
	EXPECT_FALSE(Nested->OnActualRenderModeChanged.IsBoundToObject(Previewer));
}

// A target its owner has resized raises no event on the canvas, and a canvas that keeps its own
// size does not resize its widget either: only the notice of a changed setting tells a previewer
// drawn by that canvas to take the target's new size.
TEST_F(FVessaBoxWorld, APreviewerFollowsTheSizeOfItsCanvasWhenTheCanvasSettingsChange)
{
	Nested->SetForceRenderToTarget(true);
	Nested->SetRenderMode(EVessaRenderMode::RenderTarget);
	UTextureRenderTarget2D* Explicit = NewObject<UTextureRenderTarget2D>(World);
	Explicit->InitAutoFormat(100, 50);
	Nested->SetRenderTarget(Explicit);
	UVessaWidget* PreviewWidget = VessaExtensionsTests::MakeWidget(World, TEXT("Preview"));
	Box->AddChild(PreviewWidget);
	PreviewWidget->SetWidth(40.0f);
	PreviewWidget->SetHeight(20.0f);
	auto* Previewer = static_cast<UVessaCanvasRenderTargetPreviewer*>(PreviewWidget->CreateNewVisual(UVessaCanvasRenderTargetPreviewer::StaticClass()));
	VessaExtensionsTests::StartTree(Root);
	ASSERT_EQ(PreviewWidget->GetRenderCanvas(), Nested);
	Previewer->SetPreviewCanvas(Nested);
	const auto Size = [Previewer] { return FIntPoint(Previewer->GetPreviewSpriteInfo().Width, Previewer->GetPreviewSpriteInfo().Height); };
	ASSERT_EQ(Size(), FIntPoint(100, 50));
	int32 TargetEvents = 0;
	Nested->OnRenderTargetChanged.AddLambda([&TargetEvents](UTextureRenderTarget2D*) { ++TargetEvents; });
	int32 ModeEvents = 0;
	Nested->OnActualRenderModeChanged.AddLambda([&ModeEvents](UVessaCanvas*, EVessaRenderMode, EVessaRenderMode) { ++ModeEvents; });
	const FIntPoint BoxSize(int32(Box->GetWidth()), int32(Box->GetHeight()));

	struct FCase
	{
		const char* Setting;
		FIntPoint TargetSize;
		TFunction<void()> Change;
	};
	const FCase Cases[] = {
		{"render-target update mode", FIntPoint(256, 128), [this] { Nested->SetRenderTargetUpdateMode(EVessaCanvasRenderTargetUpdateMode::WhenRequest); }},
		{"render-target clear colour", FIntPoint(64, 32), [this] { Nested->SetRenderTargetClearColor(FColor(255, 0, 0, 255)); }},
	};
	for (const FCase& Case : Cases)
	{
		SCOPED_TRACE(Case.Setting);
		Previewer->UpdateGeometry();
		ASSERT_EQ(Previewer->GetVertexDirtyFlags() & UVessaVisualBatchMesh::VertexDirtyUV, 0);
		const FIntPoint Before = Size();
		Explicit->ResizeTarget(uint32(Case.TargetSize.X), uint32(Case.TargetSize.Y));
		EXPECT_EQ(Size(), Before) << "nothing told it yet";
		Case.Change();
		EXPECT_EQ(Size(), Case.TargetSize);
		EXPECT_NE(Previewer->GetVertexDirtyFlags() & UVessaVisualBatchMesh::VertexDirtyUV, 0);
	}
	EXPECT_EQ(TargetEvents, 0);
	EXPECT_EQ(ModeEvents, 0);
	EXPECT_EQ(FIntPoint(int32(Box->GetWidth()), int32(Box->GetHeight())), BoxSize) << "the canvas kept its size";
	EXPECT_EQ(FIntPoint(int32(PreviewWidget->GetWidth()), int32(PreviewWidget->GetHeight())), FIntPoint(40, 20)) << "its own size kept";

	// Told to fit the target, the canvas takes the target's size at once, still without an event.
	Explicit->ResizeTarget(300, 150);
	Nested->SetRenderTargetSizeMode(EVessaCanvasRenderTargetSizeMode::CanvasFitToRenderTarget);
	EXPECT_EQ(Nested->GetCanvasPixelSize(), FIntPoint(300, 150));
	EXPECT_EQ(TargetEvents, 0);
	EXPECT_EQ(Size(), FIntPoint(300, 150));
	EXPECT_EQ(FIntPoint(int32(PreviewWidget->GetWidth()), int32(PreviewWidget->GetHeight())), FIntPoint(40, 20));
}
