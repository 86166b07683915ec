/*
 * Runs a whole engine on a 64 by 32 split-screen viewport and checks the rendered pixels, the
 * calls made to view extensions and the lifetime of scene proxies. The fixture starts the engine,
 * puts two players at the origin facing +X and gives each of them half the width. Tests add flat
 * quads through components whose proxies hand mesh batches to the renderer, then call Frame(),
 * which ticks once, waits for the render thread and reads the picture back. Proxies copy size and
 * material when they are built, so AddQuad sets both before it registers the component. Some tests
 * need several fresh worlds and call TearDown and SetUp themselves.
 */
#include "SceneRendering.h"

#include "Components/PrimitiveComponent.h"
#include "Engine/Engine.h"
#include "Engine/GameInstance.h"
#include "Engine/GameViewportClient.h"
#include "Engine/LocalPlayer.h"
#include "Engine/World.h"
#include "Engine/WorldRenderTime.h"
#include "GameFramework/Actor.h"
#include "GameFramework/PlayerController.h"
#include "HAL/FileManager.h"
#include "ImageUtils.h"
#include "LocalVertexFactory.h"
#include "Materials/MaterialInterface.h"
#include "Misc/FileHelper.h"
#include "Misc/Paths.h"
#include "RHIQuadShading.h"
#include "RenderingThread.h"
#include "SceneInterface.h"
#include "SceneViewExtension.h"
#include "UObject/UObjectGlobals.h"

#include <gtest/gtest.h>

#include <atomic>

// A square facing the camera (-X), Size wide, drawn with its material.
class UTestQuadComponent : public UPrimitiveComponent
{
	UCLASS_BODY(UTestQuadComponent, UPrimitiveComponent, RendererTests)

public:
	// Half the side length in world units. The proxy copies it on construction, so a later change
	// shows up in the bounds but not in the drawn quad until a new proxy is made.
	float HalfSize = 50.f;
	FPrimitiveSceneProxy* CreateSceneProxy() override;
	FBoxSphereBounds CalcBounds(const FTransform& LocalToWorld) const override
	{
		// Only the location is taken from the transform. The sphere radius is the box's half
		// diagonal, about 70.7 for a HalfSize of 50, so it still reaches the corners when the quad
		// is rolled.
		const FVector Extent(1.0, HalfSize, HalfSize);
		return FBoxSphereBounds(LocalToWorld.GetLocation(), Extent, Extent.Size());
	}
};

namespace
{
class FTestQuadProxy final : public FPrimitiveSceneProxy
{
public:
	FTestQuadProxy(const UTestQuadComponent* C) : FPrimitiveSceneProxy(C), HalfSize(C->HalfSize)
	{
		UMaterialInterface* M = C->GetMaterial(0);
		// Without a material the quad falls back to the default surface material and counts as
		// opaque. Both choices are fixed here, so a change of material needs a new proxy.
		Material = M ? M->GetRenderProxy() : UMaterial::GetDefaultMaterial(MD_Surface)->GetRenderProxy();
		bTranslucent = M && M->GetBlendMode() == BLEND_Translucent;
	}
	SIZE_T GetTypeHash() const override { return 1; }
	void CreateRenderThreadResources() override
	{
		TArray<FDynamicMeshVertex> V;
		const float H = HalfSize;
		// Corners run top left, top right, bottom left, bottom right as seen by a camera looking
		// along +X, with Y to the right and Z up.
		V.Add(FDynamicMeshVertex(FVector3f(0, -H, H), FVector2f(0, 0), FColor::White));
		V.Add(FDynamicMeshVertex(FVector3f(0, H, H), FVector2f(1, 0), FColor::White));
		V.Add(FDynamicMeshVertex(FVector3f(0, -H, -H), FVector2f(0, 1), FColor::White));
		V.Add(FDynamicMeshVertex(FVector3f(0, H, -H), FVector2f(1, 1), FColor::White));
		Buffers.InitFromDynamicVertex(&Factory, V);
		Buffers.InitResources();
		Factory.InitResource();
		// Two triangles share the diagonal from corner 0 to corner 3: 0-1-3 is the upper right
		// half and 0-3-2 the lower left.
		const uint16 Indices[] = {0, 1, 3, 0, 3, 2};
		FRHIResourceCreateInfo Info(TEXT("TestQuadIndices"), Indices, sizeof(Indices));
		// The stride of 2 is the size of one uint16 index; the six indices take 12 bytes.
		IndexBuffer.IndexBufferRHI = RHICreateIndexBuffer(2, sizeof(Indices), BUF_Static, Info);
	}
	void DestroyRenderThreadResources() override
	{
		// The factory goes before the buffers it reads from, the reverse of the order in which
		// they were initialised.
		Factory.ReleaseResource();
		Buffers.ReleaseResources();
	}
	FPrimitiveViewRelevance GetViewRelevance(const FSceneView* View) const override
	{
		FPrimitiveViewRelevance R = FPrimitiveSceneProxy::GetViewRelevance(View);
		// Exactly one of the two flags is set, so the quad is never claimed by both the opaque and
		// the translucent drawing.
		R.bOpaque = !bTranslucent;
		R.bNormalTranslucency = bTranslucent;
		return R;
	}
	void GetDynamicMeshElements(const TArray<const FSceneView*>& Views, const FSceneViewFamily&, uint32 VisibilityMap,
		FMeshElementCollector& Collector) const override
	{
		for (int32 I = 0; I < Views.Num(); ++I)
		{
			if (!(VisibilityMap & (1u << I))) continue;
			FMeshBatch& Mesh = Collector.AllocateMesh();
			// The batch points at members of this proxy, so the proxy must stay alive until the
			// batch has been drawn.
			Mesh.VertexFactory = &Factory;
			Mesh.MaterialRenderProxy = Material;
			Mesh.Elements[0].IndexBuffer = &IndexBuffer;
			Mesh.Elements[0].NumPrimitives = 2;
			Mesh.Elements[0].MaxVertexIndex = 3;
			Collector.AddMesh(I, Mesh);
		}
	}

private:
	float HalfSize;
	const FMaterialRenderProxy* Material;
	bool bTranslucent = false;
	FStaticMeshVertexBuffers Buffers;
	FLocalVertexFactory Factory;
	FIndexBuffer IndexBuffer;
};

// Records which views were set up and how many were rendered. Rendered is atomic because the
// render thread increments it; the tests read it and bSawSceneTextures after Frame() has flushed
// that thread.
class FRecordingExtension : public FWorldSceneViewExtension
{
public:
	FRecordingExtension(const FAutoRegister& Reg, UWorld* World) : FWorldSceneViewExtension(Reg, World) {}
	void SetupView(FSceneViewFamily&, FSceneView& View) override { SetupPlayers.Add(View.PlayerIndex); }
	void PostRenderView_RenderThread(FRDGBuilder&, FSceneView& View) override
	{
		Rendered++;
		bSawSceneTextures = bSawSceneTextures || View.HasSceneTextures();
	}
	TArray<int32> SetupPlayers;
	std::atomic<int32> Rendered{0};
	bool bSawSceneTextures = false;
};

// Makes an unlit material, so the expected pixels follow from Color alone. It is two-sided, so the
// winding of the quad cannot cull it. For translucent materials the alpha of Color is the opacity.
UMaterial* MakeMaterial(FLinearColor Color, EBlendMode Blend)
{
	UMaterial* M = NewObject<UMaterial>(GetTransientPackage(), UMaterial::StaticClass());
	M->BlendMode = Blend;
	M->ShadingModel = MSM_Unlit;
	M->TwoSided = true;
	M->VectorParameterDefaults.Add(FName(TEXT("Color")), Color);
	return M;
}

class SceneRendererTest : public testing::Test
{
protected:
	void SetUp() override
	{
		Engine = NewObject<UEngine>(GetTransientPackage(), UGameEngine::StaticClass());
		// The fixture is not a UObject, so its raw pointer would not keep the engine from being
		// garbage collected; the root set does.
		Engine->AddToRoot();
		Engine->Init();
		GEngine = Engine;
		FString Error;
		ASSERT_TRUE(Engine->Start(FURL(TEXT("/Game/Maps/Arena")), false, Error)) << TCHAR_TO_UTF8(*Error);
		World = Engine->GetGameInstance()->GetWorld();
		ASSERT_NE(World->Scene, nullptr);
		Engine->GetGameViewport()->SetViewportSize(FIntPoint(64, 32));
		ULocalPlayer* First = Engine->GetGameInstance()->GetFirstGamePlayer();
		ULocalPlayer* Second = Engine->GetGameInstance()->CreateLocalPlayer(1, Error, true);
		ASSERT_NE(Second, nullptr);
		// Sizes and origins are fractions of the viewport: 64 by 32 becomes two 32 by 32 views,
		// the second starting at x = 32.
		First->Size = Second->Size = FVector2D(0.5, 1.0);
		Second->Origin = FVector2D(0.5, 0.0);
		for (ULocalPlayer* LP : {First, Second})
		{
			// Both players share one position and direction, so both halves show the same picture
			// unless a test hides something from one of them.
			LP->PlayerController->SetActorLocation(FVector::ZeroVector);
			LP->PlayerController->SetControlRotation(FRotator::ZeroRotator);
		}
		Players[0] = First->PlayerController;
		Players[1] = Second->PlayerController;
	}
	void TearDown() override
	{
		// Commands already queued may still use the scene, so they finish before the engine shuts
		// down. The second flush, at the end, runs whatever the shutdown and the collection have
		// queued.
		FlushRenderingCommands();
		Engine->PreExit();
		Engine->RemoveFromRoot();
		GEngine = nullptr;
		// Reset here as well as in the test that sets it, so a test that stops early does not
		// leave the next one without rendering.
		GUsingNullRHI = false;
		CollectGarbage();
		FlushRenderingCommands();
	}
	// Registers the component last, so that the proxy is built with the final size, material and
	// location.
	UTestQuadComponent* AddQuad(FVector Location, float HalfSize, UMaterialInterface* Material)
	{
		AActor* Actor = World->SpawnActor<AActor>();
		UTestQuadComponent* Quad = NewObject<UTestQuadComponent>(Actor, UTestQuadComponent::StaticClass());
		Quad->HalfSize = HalfSize;
		Quad->SetMaterial(0, Material);
		Actor->SetRootComponent(Quad);
		Quad->SetWorldLocation(Location);
		Quad->RegisterComponent();
		return Quad;
	}
	// Advances the world by one thirtieth of a second and returns the picture, or an empty array
	// when there is no viewport or it has no picture yet. The flush must come before the read, and
	// it also settles the recording extension's counters.
	TArray<FColor> Frame()
	{
		Engine->Tick(1.f / 30.f);
		FlushRenderingCommands();
		TArray<FColor> Pixels;
		FViewport* Viewport = Engine->GetGameViewport()->Viewport;
		if (Viewport && Viewport->HasPicture()) Viewport->ReadPixels(Pixels);
		return Pixels;
	}
	UEngine* Engine = nullptr;
	UWorld* World = nullptr;
	APlayerController* Players[2] = {};
};

// The row stride is fixed at 64, so this fits only pictures of that width. There is no bounds
// check: the array must not be empty.
FColor At(const TArray<FColor>& Pixels, int32 X, int32 Y) { return Pixels[Y * 64 + X]; }
}

// Defined down here because it needs the complete FTestQuadProxy, whose constructor in turn needs
// the complete component.
FPrimitiveSceneProxy* UTestQuadComponent::CreateSceneProxy() { return new FTestQuadProxy(this); }

TEST_F(SceneRendererTest, ASplitScreenFrameDrawsDepthTranslucencyAndHiddenPrimitivesIntoAPNG)
{
	// The near and far quads are added in both orders. The picture must be the same, which holds
	// only if depth, not the order of adding, decides what is in front.
	for (const bool bNearFirst : {true, false})
	{
		if (!bNearFirst)
		{
			TearDown();
			SetUp();
		}
		TSharedRef<FRecordingExtension> Recorder = FSceneViewExtensions::NewExtension<FRecordingExtension>(World);
		UMaterial* Red = MakeMaterial(FLinearColor(1, 0, 0, 1), BLEND_Opaque);
		UMaterial* Green = MakeMaterial(FLinearColor(0, 1, 0, 1), BLEND_Opaque);
		UMaterial* Blue = MakeMaterial(FLinearColor(0, 0, 1, 0.5f), BLEND_Translucent);
		UMaterial* Yellow = MakeMaterial(FLinearColor(1, 1, 0, 1), BLEND_Opaque);
		if (bNearFirst) AddQuad(FVector(100, 0, 0), 25.f, Red);
		AddQuad(FVector(200, 0, 0), 100.f, Green);
		if (!bNearFirst) AddQuad(FVector(100, 0, 0), 25.f, Red);
		AddQuad(FVector(50, -37.5, 0), 12.5f, Blue);
		UTestQuadComponent* Hidden = AddQuad(FVector(80, 50, 0), 10.f, Yellow);
		Players[1]->HiddenPrimitiveComponents.Add(Hidden);

		const TArray<FColor> Pixels = Frame();
		ASSERT_EQ(Pixels.Num(), 64 * 32);
		const FString Png = FPaths::Combine(FPaths::ProjectSavedDir(), TEXT("SceneRendererTest.png"));
		TArray<uint8> Bytes;
		ASSERT_TRUE(FImageUtils::PNGCompressImageArray(64, 32, Pixels, Bytes));
		ASSERT_TRUE(FFileHelper::SaveArrayToFile(Bytes, *Png));
		TArray<uint8> Read;
		ASSERT_TRUE(FFileHelper::LoadFileToArray(Read, *Png));
		int32 W = 0, H = 0;
		TArray<FColor> Decoded;
		ASSERT_TRUE(FImageUtils::PNGDecompressImage(Read, W, H, Decoded));
		ASSERT_EQ(W, 64);
		ASSERT_EQ(H, 32);
		EXPECT_TRUE(Decoded == Pixels);

		for (int32 ViewX : {0, 32})
		{
			// The expected pixels fit a 90-degree view, where an offset y at distance x lands on
			// column 16 + 16 * y / x. Red (25 at 100) spans columns 12 to 20, green (100 at 200)
			// spans 8 to 24, and blue (-37.5 ± 12.5 at 50) spans 0 to 8, clear of the green.
			EXPECT_EQ(At(Decoded, ViewX + 16, 16), FColor(255, 0, 0, 255)) << ViewX << " " << bNearFirst;	// near in front
			EXPECT_EQ(At(Decoded, ViewX + 10, 10), FColor(0, 255, 0, 255)) << ViewX;	// far around it
			EXPECT_EQ(At(Decoded, ViewX + 1, 1), FColor(0, 0, 0, 255)) << ViewX;	// background
			// Blending happens in linear space: half of blue 1 over black is 0.5, which sRGB
			// encodes as about 0.735, or 188 of 255.
			EXPECT_EQ(At(Decoded, ViewX + 4, 16), FColor(0, 0, 188, 255)) << ViewX;	// half blue over black
		}
		// Yellow (50 ± 10 at 80) spans columns 24 to 28, just outside the green. The second player
		// hides it, so the same pixel in the right half shows the background.
		EXPECT_EQ(At(Decoded, 26, 16), FColor(255, 255, 0, 255));
		EXPECT_EQ(At(Decoded, 32 + 26, 16), FColor(0, 0, 0, 255));
		EXPECT_EQ(Recorder->SetupPlayers, TArray<int32>({0, 1}));
		EXPECT_EQ(Recorder->Rendered.load(), 2);
		EXPECT_TRUE(Recorder->bSawSceneTextures);
	}
}

TEST_F(SceneRendererTest, NullRHIFramesDrawNothingAndAskNoExtension)
{
	TSharedRef<FRecordingExtension> Recorder = FSceneViewExtensions::NewExtension<FRecordingExtension>(World);
	AddQuad(FVector(100, 0, 0), 25.f, MakeMaterial(FLinearColor(1, 0, 0, 1), BLEND_Opaque));
	GUsingNullRHI = true;
	for (int32 I = 0; I < 3; ++I) EXPECT_TRUE(Frame().IsEmpty());
	EXPECT_EQ(Engine->GetGameViewport()->Viewport, nullptr);
	EXPECT_TRUE(Recorder->SetupPlayers.IsEmpty());
	EXPECT_EQ(Recorder->Rendered.load(), 0);
	EXPECT_EQ(GetWorldLastRenderTime(World), 0.0);
	// Resources behave as ever: the scene still holds the quad's proxy.
	EXPECT_EQ(World->Scene->GetNumPrimitives(), 1);

	GUsingNullRHI = false;
	for (int32 I = 0; I < 3; ++I) EXPECT_FALSE(Frame().IsEmpty());
	// Three frames of two views each. The total is exactly 6 only because the null frames before
	// added nothing.
	EXPECT_EQ(Recorder->SetupPlayers.Num(), 6);
	EXPECT_EQ(Recorder->Rendered.load(), 6);
	// Work that only matters while the world is seen reads when it was last drawn.
	EXPECT_DOUBLE_EQ(GetWorldLastRenderTime(World), World->GetTimeSeconds());
}

TEST_F(SceneRendererTest, ExtensionsAreHeldWeaklyAndRunByPriority)
{
	struct FPriorityExtension : FSceneViewExtensionBase
	{
		FPriorityExtension(const FAutoRegister& R, int32 InPriority) : FSceneViewExtensionBase(R), Priority(InPriority) {}
		int32 GetPriority() const override { return Priority; }
		int32 Priority;
	};
	const int32 Before = FSceneViewExtensions::GetNumKnownExtensions();
	// Held as a TSharedPtr because a TSharedRef cannot be reset to let the extension go.
	TSharedPtr<FPriorityExtension> Low = FSceneViewExtensions::NewExtension<FPriorityExtension>(1).ToSharedPtr();
	TSharedRef<FPriorityExtension> High = FSceneViewExtensions::NewExtension<FPriorityExtension>(5);
	TArray<TSharedRef<ISceneViewExtension>> Active = FSceneViewExtensions::GatherActiveExtensions(FSceneViewExtensionContext());
	int32 HighIndex = -1, LowIndex = -1;
	for (int32 I = 0; I < Active.Num(); ++I)
	{
		// Compared as interface pointers, since a base subobject need not share the address of the
		// whole object.
		if (&Active[I].Get() == static_cast<ISceneViewExtension*>(&High.Get())) HighIndex = I;
		if (&Active[I].Get() == static_cast<ISceneViewExtension*>(Low.Get())) LowIndex = I;
	}
	// The gathered array holds strong references. Unless it is emptied first, resetting Low would
	// not destroy the extension and the count below would stay at Before + 2.
	Active.Empty();
	EXPECT_LT(HighIndex, LowIndex);
	Low.Reset();
	EXPECT_EQ(FSceneViewExtensions::GetNumKnownExtensions(), Before + 1);
}

TEST_F(SceneRendererTest, DirtyRenderStateRemakesTheProxyAtTheEndOfTheFrame)
{
	UTestQuadComponent* Quad = AddQuad(FVector(100, 0, 0), 25.f, MakeMaterial(FLinearColor(1, 0, 0, 1), BLEND_Opaque));
	EXPECT_EQ(At(Frame(), 16, 16), FColor(255, 0, 0, 255));
	const FPrimitiveSceneProxy* First = Quad->SceneProxy;
	Quad->SetMaterial(0, MakeMaterial(FLinearColor(0, 1, 0, 1), BLEND_Opaque));
	EXPECT_EQ(Quad->SceneProxy, First);	// not before the frame ends
	EXPECT_EQ(At(Frame(), 16, 16), FColor(0, 255, 0, 255));
	EXPECT_NE(Quad->SceneProxy, First);
	// A move only sends the transform: the proxy stays.
	const FPrimitiveSceneProxy* Second = Quad->SceneProxy;
	// At distance 100, a height of 60 ± 25 puts the quad at about rows 2 to 10, so row 4 is green
	// and the centre row 16 is empty.
	Quad->SetWorldLocation(FVector(100, 0, 60));
	const TArray<FColor> Moved = Frame();
	EXPECT_EQ(Quad->SceneProxy, Second);
	EXPECT_EQ(At(Moved, 16, 16), FColor(0, 0, 0, 255));
	EXPECT_EQ(At(Moved, 16, 4), FColor(0, 255, 0, 255));
	EXPECT_EQ(World->Scene->GetNumPrimitives(), 1);
}

// The copy into the view's target reads flat regions of the scene without blending them; what it
// writes must be what the pixel entry's bilinear reads give, on flat colours it may take whole
// (black, pure red, a negative zero), flat colours it may not (grey, negative, out of half range),
// the edges between them, translucency, views that do not start on an even pixel, and a scene
// whose only primitive lies out of sight.
TEST_F(SceneRendererTest, TheSceneCopyDrawsTheSameBytesByQuadsAsPixelByPixel)
{
	struct FCase
	{
		FIntPoint Size;
		bool bShapes;
	};
	// Half of 62 is 31, so the second view starts on an odd column; at 61 the split falls at 30.5,
	// between two pixels.
	const FCase Cases[] = {{FIntPoint(64, 32), true}, {FIntPoint(61, 35), true}, {FIntPoint(62, 30), false}};
	for (const FCase& Case : Cases)
	{
		Engine->GetGameViewport()->SetViewportSize(Case.Size);
		if (Case.bShapes)
		{
			AddQuad(FVector(300, 0, 0), 200.f, MakeMaterial(FLinearColor(1, 0, 0, 1), BLEND_Opaque));
			AddQuad(FVector(200, -40, 20), 20.f, MakeMaterial(FLinearColor(-0.f, 1, 0, 1), BLEND_Opaque));
			AddQuad(FVector(200, 30, 30), 17.f, MakeMaterial(FLinearColor(0.3f, 0.3f, 0.3f, 1), BLEND_Opaque));
			// 100000 is beyond 65504, the largest finite half float, and the other two channels
			// lie below 0 and above 1.
			AddQuad(FVector(200, 30, -30), 13.f, MakeMaterial(FLinearColor(-0.5f, 2.f, 100000.f, 1), BLEND_Opaque));
			AddQuad(FVector(100, 0, 0), 9.f, MakeMaterial(FLinearColor(0, 0, 1, 0.5f), BLEND_Translucent));
			AddQuad(FVector(250, 0, -60), 40.f, MakeMaterial(FLinearColor(0, 0, 0, 1), BLEND_Opaque))->SetWorldRotation(FRotator(0, 0, 30));
		}
		else
		{
			AddQuad(FVector(-100, 0, 0), 10.f, MakeMaterial(FLinearColor(1, 1, 1, 1), BLEND_Opaque));
		}
		// The switch outlasts the frame, so the pixel-by-pixel picture is taken first and quad
		// shading is on again afterwards. Nothing in the scene is changed between the two frames,
		// so the switch is the only intended difference.
		RHIShader::SetQuadShadingEnabled(false);
		const TArray<FColor> PixelByPixel = Frame();
		RHIShader::SetQuadShadingEnabled(true);
		const TArray<FColor> ByQuads = Frame();
		// Two empty pictures would compare equal, so the size is checked first.
		ASSERT_EQ(PixelByPixel.Num(), Case.Size.X * Case.Size.Y);
		EXPECT_TRUE(ByQuads == PixelByPixel) << Case.Size.X << "x" << Case.Size.Y;
		// The frame shows the flat colours it was made to test.
		int32 Red = 0, Black = 0;
		for (const FColor& C : ByQuads)
		{
			Red += C == FColor(255, 0, 0, 255);
			Black += C == FColor(0, 0, 0, 255);
		}
		EXPECT_EQ(Red > 0, Case.bShapes) << Case.Size.X << "x" << Case.Size.Y;
		EXPECT_GT(Black, 0);
		if (!Case.bShapes)
		{
			EXPECT_EQ(Black, ByQuads.Num());
		}
		// Gives the next case an empty world. After the last case, the extra SetUp leaves a live
		// engine for the fixture's own TearDown.
		TearDown();
		SetUp();
	}
}

// The scene textures come back from the pool each frame holding the last frame's bytes: a frame
// that draws nothing after frames that drew must still show only the background, and a far quad
// must not be hidden by the depth of a near one that has gone.
TEST_F(SceneRendererTest, FramesThatDrawLessThanTheFrameBeforeShowOnlyWhatTheyDraw)
{
	UTestQuadComponent* Near = AddQuad(FVector(100, 0, 0), 25.f, MakeMaterial(FLinearColor(1, 0, 0, 1), BLEND_Opaque));
	UTestQuadComponent* Far = AddQuad(FVector(200, 0, 0), 100.f, MakeMaterial(FLinearColor(0, 1, 0, 1), BLEND_Opaque));
	const FColor Red(255, 0, 0, 255), Green(0, 255, 0, 255), Black(0, 0, 0, 255);
	EXPECT_EQ(At(Frame(), 16, 16), Red);
	Near->SetWorldLocation(FVector(-100, 0, 0));	// behind the players
	const TArray<FColor> FarOnly = Frame();
	EXPECT_EQ(At(FarOnly, 16, 16), Green);
	EXPECT_EQ(At(FarOnly, 32 + 16, 16), Green);
	EXPECT_EQ(At(FarOnly, 1, 1), Black);
	Far->SetWorldLocation(FVector(-200, 0, 0));
	// The second round follows a frame that itself drew nothing, so the background must hold
	// without any drawing just before it.
	for (int32 Repeat = 0; Repeat < 2; ++Repeat)
	{
		const TArray<FColor> Empty = Frame();
		ASSERT_EQ(Empty.Num(), 64 * 32);
		int32 NotBlack = 0;
		for (const FColor& C : Empty) NotBlack += C != Black;
		EXPECT_EQ(NotBlack, 0) << Repeat;
	}
	Near->SetWorldLocation(FVector(100, 0, 0));
	// Drawing must resume after the empty frames, with the near quad again in front of where the
	// far one stood.
	EXPECT_EQ(At(Frame(), 16, 16), Red);
}
