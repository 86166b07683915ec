/*
 * Tests how the view extension keeps its canvases, picks the full-view camera, queues sorting and
 * decides when it is active. Each test builds its own world and world-mode extension, then drives
 * the extension through its public calls. State set on the game thread reaches the render thread
 * through queued commands, so tests flush before reading the render-thread copy or the command
 * log.
 */
#include "VessaUIRenderTestFixture.h"

#include "Engine/World.h"
#include "RenderingThread.h"
#include "SceneViewExtension.h"
#include "UnrealClient.h"
#include "UObject/UObjectGlobals.h"
#include "VessaCanvasViewProvider.h"
#include "VessaGUIRendererModule.h"

#include <gtest/gtest.h>

using VessaUIRenderTest::FTestViewProvider;

namespace
{
// The extension context below is given only a viewport, so this client is its link to a world.
struct FTestViewportClient : FViewportClient
{
	explicit FTestViewportClient(UWorld* InWorld) : World(InWorld) {}
	UWorld* GetWorld() const override { return World; }
	UWorld* World;
};

struct FWorldExtensionFixture
{
	FWorldExtensionFixture()
	{
		static int32 Serial = 0;
		World = UWorld::CreateWorld(EWorldType::Game, false, FName(*FString::Printf(TEXT("ExtensionWorld%d"), ++Serial)));
		Extension = FSceneViewExtensions::NewExtension<FVessaUIRendererViewExtension>(World, FVessaUIRendererViewExtension::ModeWorld);
	}
	~FWorldExtensionFixture()
	{
		// Commands that still refer to the extension must finish before its world goes away.
		FlushRenderingCommands();
		World->DestroyWorld(false);
	}
	UWorld* World = nullptr;
	TSharedPtr<FVessaUIRendererViewExtension> Extension;
};
}

TEST(VessaUIRendererViewExtension, RegistrationKeepsOrderSkipsDuplicatesAndDropsDeadCanvases)
{
	FWorldExtensionFixture F;
	FTestViewProvider Provider;
	UObject* A = NewObject<UObject>();
	UObject* B = NewObject<UObject>();
	UObject* C = NewObject<UObject>();
	F.Extension->RegisterCanvas(A, &Provider);
	F.Extension->RegisterCanvas(B, &Provider);
	F.Extension->RegisterCanvas(A, &Provider);
	F.Extension->RegisterCanvas(nullptr, &Provider);
	F.Extension->RegisterCanvas(C, nullptr);
	// Only the first A and B count: the second A is a duplicate, and a null canvas or null
	// provider is refused.
	EXPECT_EQ(F.Extension->GetRegisteredCanvasCount(), 2);

	A->MarkAsGarbage();
	F.Extension->RegisterCanvas(C, &Provider);
	// A is dropped as garbage while C joins, leaving B and C, so the count is 2 again rather than
	// 3.
	EXPECT_EQ(F.Extension->GetRegisteredCanvasCount(), 2);
	F.Extension->UnregisterCanvas(B);
	EXPECT_EQ(F.Extension->GetRegisteredCanvasCount(), 1);
	F.Extension->UnregisterCanvas(C);
	EXPECT_EQ(F.Extension->GetRegisteredCanvasCount(), 0);
}

TEST(VessaUIRendererViewExtension, FullViewCameraPrefersAWholeViewportCanvasElseTheFirstSplitScreenOne)
{
	FWorldExtensionFixture F;
	FTestViewProvider Split;
	Split.ControllerId = 0;
	Split.Location = FVector(1, 2, 3);
	FTestViewProvider Full;
	Full.Location = FVector(10, 20, 30);
	Full.bDepthTest = true;
	Full.RenderScale = 0.5f;
	UObject* SplitCanvas = NewObject<UObject>();
	UObject* FullCanvas = NewObject<UObject>();

	F.Extension->RegisterCanvas(SplitCanvas, &Split);
	F.Extension->SetScreenSpaceViewParameter();
	// A split-screen canvas has a controller id, here 0; INDEX_NONE, the provider's default,
	// stands for the whole viewport. With no whole-viewport canvas registered, the full view
	// borrows the split one's camera.
	EXPECT_EQ(F.Extension->GetFullViewPassState().ViewOrigin, FVector(1, 2, 3));
	ASSERT_EQ(F.Extension->GetSplitScreenEntries().Num(), 1);
	EXPECT_EQ(F.Extension->GetSplitScreenEntries()[0].PlayerIndex, 0);

	F.Extension->RegisterCanvas(FullCanvas, &Full);
	F.Extension->SetScreenSpaceViewParameter();
	FlushRenderingCommands();
	const FVessaUIScreenPassState& State = F.Extension->GetFullViewPassState_RenderThread();
	// Full was registered second and still wins, so the choice does not follow registration order
	// alone.
	EXPECT_EQ(State.ViewOrigin, FVector(10, 20, 30));
	EXPECT_TRUE(State.bDepthTest);
	EXPECT_FLOAT_EQ(State.RenderScale, 0.5f);
	// A camera at (10, 20, 30) looking along +x: the world point 5 units ahead is at view depth 5.
	const FVector4f Clip = State.ViewProjection.TransformFVector4(FVector4f(15, 20, 30, 1));
	// Full keeps the identity projection, so clip space equals view space here. World x becomes
	// view depth, 15 - 10 = 5; without that axis swap the 5 would show up in X.
	EXPECT_NEAR(Clip.X, 0.f, 1e-4f);
	EXPECT_NEAR(Clip.Y, 0.f, 1e-4f);
	EXPECT_NEAR(Clip.Z, 5.f, 1e-4f);
}

TEST(VessaUIRendererViewExtension, DepthAndSortRequestsGoThroughTheSortCommand)
{
	FWorldExtensionFixture F;
	UObject* Canvas = NewObject<UObject>();
	SetRenderCommandLogging(true);
	F.Extension->UpdateCanvasDepthParams(Canvas, 4.f, 3);
	F.Extension->RequestScreenSort();
	FlushRenderingCommands();
	const TArray<FString> Log = TakeRenderCommandLog();
	// Logging is a global switch, so it is turned off again for the tests that follow.
	SetRenderCommandLogging(false);
	int32 SortCommands = 0;
	for (const FString& Name : Log) SortCommands += Name == TEXT("VessaUIRender_SortRenderPriority") ? 1 : 0;
	// Each request queues its own sort and the two are not merged. The canvas was never
	// registered, yet its depth update still counts.
	EXPECT_EQ(SortCommands, 2);
}

TEST(VessaUIRendererViewExtension, OnlyTheWorldModeIsActiveAndOnlyInItsOwnWorld)
{
	FWorldExtensionFixture F;
	// This extension shares the fixture's world and differs only in mode, so the mode alone must
	// keep it out of the active list. The local reference keeps it alive, as the engine's registry
	// holds extensions weakly.
	auto RenderTargetMode = FSceneViewExtensions::NewExtension<FVessaUIRendererViewExtension>(F.World, FVessaUIRendererViewExtension::ModeRenderTarget);
	FTestViewportClient Client(F.World);
	FViewport Viewport;
	Viewport.SetClient(&Client);
	FSceneViewExtensionContext Context(&Viewport);
	const TArray<TSharedRef<ISceneViewExtension>> Active = FSceneViewExtensions::GatherActiveExtensions(Context);
	bool bWorldModeActive = false, bTargetModeActive = false;
	for (const TSharedRef<ISceneViewExtension>& E : Active)
	{
		// Both sides are compared as interface pointers, since a base class can sit at a different
		// address from the full object.
		bWorldModeActive |= &E.Get() == static_cast<ISceneViewExtension*>(F.Extension.Get());
		bTargetModeActive |= &E.Get() == static_cast<ISceneViewExtension*>(&RenderTargetMode.Get());
	}
	EXPECT_TRUE(bWorldModeActive);
	EXPECT_FALSE(bTargetModeActive);

	UWorld* Other = UWorld::CreateWorld(EWorldType::Game, false, FName(TEXT("OtherExtensionWorld")));
	FTestViewportClient OtherClient(Other);
	FViewport OtherViewport;
	OtherViewport.SetClient(&OtherClient);
	// The same extension is asked about a viewport of another world, so only the world differs
	// from the active case above.
	EXPECT_FALSE(F.Extension->IsActiveThisFrame(FSceneViewExtensionContext(&OtherViewport)));
	Other->DestroyWorld(false);
}
