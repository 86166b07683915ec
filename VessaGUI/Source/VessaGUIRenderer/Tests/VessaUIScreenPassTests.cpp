/*
 * Drives the screen-space UI extension through a render fixture and checks both the texels it
 * leaves in a small target and the graph passes it records to get there. The usual path is to
 * register a canvas with its view provider, add quad roots, push the state to the render thread
 * with a flush, then render a view of a test family. Provider settings such as scale or depth test
 * are set before that push. Callbacks passed to Render inspect the graph by pass and texture name,
 * so renaming a pass or texture in the renderer breaks these checks.
 */
#include "Engine/TextureRenderTarget2D.h"
#include "RenderingThread.h"
#include "TextureResource.h"
#include "UObject/UObjectGlobals.h"
#include "VessaUIRenderTestFixture.h"
#include "VessaUIStats.h"

#include <gtest/gtest.h>

using namespace VessaUIRenderTest;

namespace
{
const FColor Red(255, 0, 0, 255);
const FColor Green(0, 255, 0, 255);


// A screen-space canvas with one root and its camera over a Width × Height target.
struct FScreenFixtureUIScreenPass : FExtensionFixture
{
	// The base fixture is constructed first, so Extension already exists when the body registers
	// the canvas. The extension is given the address of Provider, which is why tests can still
	// change its fields between construction and Apply.
	FScreenFixtureUIScreenPass(int32 Width, int32 Height, uint8 SampleCount = 1) : FExtensionFixture(SampleCount), Provider(Width, Height)
	{
		Canvas = NewObject<UObject>();
		Extension->RegisterCanvas(Canvas, &Provider);
	}
	// The root is passed by address and tied to the canvas by weak id, so callers keep the root in
	// a local variable for as long as they render.
	void AddRoot(FTestRoot& Root) { Extension->AddScreenItem(&Root, FVessaUICanvasWeakId::FromObject(Canvas)); }
	// Call this after the roots are added and the provider is configured. The flush makes the
	// render thread finish the queued commands before a test goes on to render.
	void Apply()
	{
		Extension->SetScreenSpaceViewParameter();
		FlushRenderingCommands();
	}
	FTestViewProvider Provider;
	UObject* Canvas = nullptr;
};

FTestRoot QuadRoot(float X0, float Y0, float X1, float Y1, FColor Color, EVessaUIBlendMode Mode = EVessaUIBlendMode::Alpha)
{
	FTestRoot Root;
	FSection& Section = Root.Sections.AddDefaulted_GetRef();
	Section.Items.Add(QuadItem(X0, Y0, X1, Y1, Color, Mode));
	return Root;
}
}

TEST(VessaUIScreenPass, AWorldWithoutRenderRootsPreparesNothingAndCountsNoRun)
{
	FScreenFixtureUIScreenPass F(32, 16);
	F.Apply();
	FTestTarget Target(32, 16);
	FTestFamily Family(Target, {FIntRect(0, 0, 32, 16)});
	// The result is dropped on purpose: the call starts a new counting interval, so the later
	// snapshot holds only the runs of the render in between.
	FVessaUIStats::TakeSnapshot();
	// Starting from -1 makes the test fail if the callback never runs, since 0 is the expected
	// answer.
	int32 Passes = -1;
	F.Render(Family.View(0), [&](FRDGBuilder& GraphBuilder) { Passes = GraphBuilder.GetPasses().Num(); });
	EXPECT_EQ(Passes, 0);
	EXPECT_EQ(FVessaUIStats::TakeSnapshot().StageRuns[int32(EVessaUIStatStage::RenderRecord)], 0u);
}

TEST(VessaUIScreenPass, MultisamplingDrawsIntoTheIntermediateAndResolvesElseDrawsStraightIn)
{
	struct FCase
	{
		uint8 SampleCount;
		bool bIntermediate;
	};
	// Sample counts 1 and 0 both mean no multisampling, so neither may produce an intermediate
	// texture or a resolve pass.
	for (const FCase& Case : {FCase{4, true}, FCase{2, true}, FCase{1, false}, FCase{0, false}})
	{
		SCOPED_TRACE(int32(Case.SampleCount));
		FScreenFixtureUIScreenPass F(32, 16, Case.SampleCount);
		FTestRoot Root = QuadRoot(4, 4, 20, 12, Red);
		F.AddRoot(Root);
		F.Apply();
		FTestTarget Target(32, 16);
		FTestFamily Family(Target, {FIntRect(0, 0, 32, 16)});
		FVessaUIStats::TakeSnapshot();
		// The flags start false and the source and destination flags are set only inside a resolve
		// pass, so one expected value, bIntermediate, serves all four checks.
		bool bMSAA = false, bResolve = false, bSource = false, bDestination = false;
		F.Render(Family.View(0), [&](FRDGBuilder& GraphBuilder) {
			bMSAA = HasTextureNamed(GraphBuilder, TEXT("VessaUI_MSAA_RenderTarget"));
			bResolve = HasPassNamed(GraphBuilder, TEXT("VessaUIResolve"));
			for (FRDGPass* Pass : GraphBuilder.GetPasses())
			{
				if (FString(Pass->GetName()) != TEXT("VessaUIResolve")) continue;
				bSource = Pass->GetReads().Num() == 1 && Pass->GetReads()[0]->Desc.NumSamples == Case.SampleCount;
				// Comparing the RHI textures proves that the resolve writes straight into the
				// family's target and not into another copy.
				bDestination = Pass->GetRenderTargets().Num() == 1 && Pass->GetRenderTargets()[0].Texture->GetRHI() == Target.Texture;
			}
		});
		EXPECT_EQ(bMSAA, Case.bIntermediate);
		EXPECT_EQ(bResolve, Case.bIntermediate);
		EXPECT_EQ(bSource, Case.bIntermediate);
		EXPECT_EQ(bDestination, Case.bIntermediate);
		// The quad lands in the final target either way, and what was there before stays.
		ExpectTexel(Target.Texel(10, 8), FLinearColor(1, 0, 0, 1));
		// Column 25 lies right of the quad, which spans 4 to 20, so it still shows the target's
		// opaque black.
		ExpectTexel(Target.Texel(25, 8), FLinearColor(0, 0, 0, 1));
		EXPECT_EQ(FVessaUIStats::TakeSnapshot().StageRuns[int32(EVessaUIStatStage::RenderRecord)], 1u);
	}
}

TEST(VessaUIScreenPass, ResolveAveragesTheSamplesOfAnEdgePixel)
{
	FScreenFixtureUIScreenPass F(16, 16, 4);
	// A triangle edge through pixel centres leaves some of their samples uncovered.
	FTestRoot Root = QuadRoot(2.5f, 2.5f, 9.5f, 9.5f, Red);
	F.AddRoot(Root);
	F.Apply();
	FTestTarget Target(16, 16);
	FTestFamily Family(Target, {FIntRect(0, 0, 16, 16)});
	F.Render(Family.View(0));
	// Pixel column 2 has its centre at 2.5, exactly on the quad's left edge, while row 5 is well
	// inside vertically. Only part of the four samples is red, so the average over black falls
	// strictly between the two colours; without a resolve it would be 0 or 1.
	const float Edge = Target.Texel(2, 5).R;
	EXPECT_GT(Edge, 0.1f);
	EXPECT_LT(Edge, 0.9f);
	ExpectTexel(Target.Texel(5, 5), FLinearColor(1, 0, 0, 1));
}

TEST(VessaUIScreenPass, RenderScaleShrinksOnlyWhatSurvivesScaling)
{
	struct FCase
	{
		const char* Name;
		int32 Width, Height;
		float Scale;
		bool bDepthTest;
		EVessaUIBlendMode Mode;
		FIntPoint Expected;	// (0, 0): no intermediate
	};
	// Half of 1920 × 1080 gives 960 × 540. A scale of 0.05 would give 96 × 54, but the expected
	// 192 × 108 shows it held at 0.1. A one-pixel target cannot get smaller, and a depth test or a
	// Multiply item turns scaling off even at 0.5.
	const FCase Cases[] = {
		{"half", 1920, 1080, 0.5f, false, EVessaUIBlendMode::Alpha, FIntPoint(960, 540)},
		{"below the floor", 1920, 1080, 0.05f, false, EVessaUIBlendMode::Alpha, FIntPoint(192, 108)},
		{"one pixel", 1, 1, 0.9995f, false, EVessaUIBlendMode::Alpha, FIntPoint(0, 0)},
		{"depth test", 64, 64, 0.5f, true, EVessaUIBlendMode::Alpha, FIntPoint(0, 0)},
		{"multiply", 64, 64, 0.5f, false, EVessaUIBlendMode::Multiply, FIntPoint(0, 0)},
	};
	for (const FCase& Case : Cases)
	{
		SCOPED_TRACE(Case.Name);
		FScreenFixtureUIScreenPass F(Case.Width, Case.Height);
		F.Provider.RenderScale = Case.Scale;
		F.Provider.bDepthTest = Case.bDepthTest;
		// A one-pixel quad is enough here, because the checks look at the graph's textures and
		// passes and not at the picture.
		FTestRoot Root = QuadRoot(0, 0, 1, 1, Red, Case.Mode);
		F.AddRoot(Root);
		F.Apply();
		FTestTarget Target(Case.Width, Case.Height);
		FTestFamily Family(Target, {FIntRect(0, 0, Case.Width, Case.Height)});
		// Found keeps (0, 0) when no texture has the scaled target's name, which is the table's
		// value for no intermediate.
		FIntPoint Found(0, 0);
		bool bComposite = false;
		F.Render(Family.View(0), [&](FRDGBuilder& GraphBuilder) {
			for (FRDGTexture* Texture : GraphBuilder.GetTextures())
			{
				if (FString(Texture->GetName()) == TEXT("VessaUI_ScreenSpaceRenderScale")) Found = Texture->Desc.Extent;
			}
			bComposite = HasPassNamed(GraphBuilder, TEXT("VessaUIRenderScaleComposite"));
		}, false);
		EXPECT_EQ(Found, Case.Expected);
		EXPECT_EQ(bComposite, Case.Expected != FIntPoint(0, 0));
	}
}

TEST(VessaUIScreenPass, ARenderScaledPassIsCompositedBackAtFullSize)
{
	FScreenFixtureUIScreenPass F(64, 32);
	F.Provider.RenderScale = 0.5f;
	FTestRoot Root = QuadRoot(16, 8, 48, 24, Red);
	F.AddRoot(Root);
	F.Apply();
	FTestTarget Target(64, 32);
	FTestFamily Family(Target, {FIntRect(0, 0, 64, 32)});
	F.Render(Family.View(0));
	// At scale 0.5 the quad covers 8 to 24 by 4 to 12 of a 32 × 16 intermediate. Red at (32, 16)
	// and black at (4, 4) show it was stretched back to its full-size place; the wider tolerance
	// allows for the resampling.
	ExpectTexel(Target.Texel(32, 16), FLinearColor(1, 0, 0, 1), 1e-2f);
	ExpectTexel(Target.Texel(4, 4), FLinearColor(0, 0, 0, 1), 1e-2f);
}

TEST(VessaUIScreenPass, CaptureAndReflectionViewsGetNoScreenSpaceUI)
{
	FScreenFixtureUIScreenPass F(16, 16);
	FTestRoot Root = QuadRoot(0, 0, 16, 16, Red);
	F.AddRoot(Root);
	F.Apply();
	// One flag is set per round, on a fresh target, so each kind of view has to suppress the UI by
	// itself. The root covers the whole canvas, so any drawing would turn the centre red.
	for (int32 Kind = 0; Kind < 4; ++Kind)
	{
		FTestTarget Target(16, 16);
		FTestFamily Family(Target, {FIntRect(0, 0, 16, 16)});
		FSceneView& View = Family.View(0);
		View.bIsSceneCapture = Kind == 0;
		View.bIsReflectionCapture = Kind == 1;
		View.bIsPlanarReflection = Kind == 2;
		View.bIsVirtualTexture = Kind == 3;
		F.Render(View);
		ExpectTexel(Target.Texel(8, 8), FLinearColor(0, 0, 0, 1));
	}
}

TEST(VessaUIScreenPass, CaptureAndReflectionViewsDrawWithGammaOne)
{
	FScreenFixtureUIScreenPass F(16, 16);
	FTestRoot Root = QuadRoot(0, 0, 16, 16, Red);
	F.AddRoot(Root);
	F.Apply();
	struct FCase
	{
		const char* Name;
		bool bSceneCapture, bReflectionCapture, bPlanarReflection;
		float Gamma;
	};
	for (const FCase& Case : {FCase{"ordinary view", false, false, false, 2.2f}, FCase{"scene capture", true, false, false, 1.f},
			 FCase{"reflection capture", false, true, false, 1.f}, FCase{"planar reflection", false, false, true, 1.f}})
	{
		FTestTarget Target(16, 16);
		FTestFamily Family(Target, {FIntRect(0, 0, 16, 16)});
		FSceneView& View = Family.View(0);
		View.bIsSceneCapture = Case.bSceneCapture;
		View.bIsReflectionCapture = Case.bReflectionCapture;
		View.bIsPlanarReflection = Case.bPlanarReflection;
		FRDGBuilder GraphBuilder(FRHICommandListImmediate::Get());
		FVessaUIRenderTargetInfo Info;
		// PrepareTarget is called directly because Render draws no screen-space UI for these
		// views, which would leave no picture to judge the gamma by. The assertion stops the test
		// before Info is read unfilled.
		ASSERT_TRUE(F.Extension->PrepareTarget(GraphBuilder, View, Info, nullptr)) << Case.Name;
		EXPECT_FLOAT_EQ(Info.Gamma, Case.Gamma) << Case.Name;
	}
}

TEST(VessaUIScreenPass, SplitScreenViewsDrawTheirPlayersCanvasesAndTheFullScreenOnesOnceInTheLastView)
{
	// The plain fixture is used because this test needs three canvases, each with its own
	// provider. Full keeps its default ControllerId, which makes its canvas belong to no single
	// player.
	FExtensionFixture F;
	FTestViewProvider Full(32, 16), PlayerA(32, 16), PlayerB(32, 16);
	PlayerA.ControllerId = 0;
	PlayerB.ControllerId = 1;
	UObject* FullCanvas = NewObject<UObject>();
	UObject* CanvasA = NewObject<UObject>();
	UObject* CanvasB = NewObject<UObject>();
	F.Extension->RegisterCanvas(FullCanvas, &Full);
	F.Extension->RegisterCanvas(CanvasA, &PlayerA);
	F.Extension->RegisterCanvas(CanvasB, &PlayerB);
	// Player canvases cover their whole camera; the full-screen canvas a strip in the middle.
	FTestRoot RootA = QuadRoot(0, 0, 32, 16, Red);
	FTestRoot RootB = QuadRoot(0, 0, 32, 16, FColor(0, 0, 255, 255));
	// Columns 14 to 18 straddle the border between the views at 16. Additive blending keeps the
	// player colour below visible: green over red gives yellow, green over blue gives cyan.
	FTestRoot RootFull = QuadRoot(14, 0, 18, 16, Green, EVessaUIBlendMode::Additive);
	F.Extension->AddScreenItem(&RootA, FVessaUICanvasWeakId::FromObject(CanvasA));
	F.Extension->AddScreenItem(&RootB, FVessaUICanvasWeakId::FromObject(CanvasB));
	F.Extension->AddScreenItem(&RootFull, FVessaUICanvasWeakId::FromObject(FullCanvas));
	F.Extension->SetScreenSpaceViewParameter();
	FlushRenderingCommands();

	FTestTarget Target(32, 16);
	FTestFamily Family(Target, {FIntRect(0, 0, 16, 16), FIntRect(16, 0, 32, 16)}, {0, 1});
	F.Render(Family.View(0));
	// Player 0's canvas in its half only; nothing full-screen yet.
	ExpectTexel(Target.Texel(4, 8), FLinearColor(1, 0, 0, 1));
	// Column 15 lies inside the strip, so pure red here shows that the full-screen canvas waits
	// for the last view.
	ExpectTexel(Target.Texel(15, 8), FLinearColor(1, 0, 0, 1));
	ExpectTexel(Target.Texel(24, 8), FLinearColor(0, 0, 0, 1));
	F.Render(Family.View(1));
	ExpectTexel(Target.Texel(24, 8), FLinearColor(0, 0, 1, 1));
	// The full-screen strip was added once, over both halves.
	ExpectTexel(Target.Texel(15, 8), FLinearColor(1, 1, 0, 1));
	ExpectTexel(Target.Texel(16, 8), FLinearColor(0, 1, 1, 1));
	ExpectTexel(Target.Texel(4, 8), FLinearColor(1, 0, 0, 1));
}

TEST(VessaUIRenderTargetCanvas, ClearsThroughTheSRGBTableAndDrawsWithGammaOne)
{
	FExtensionFixture F;
	auto Extension = FSceneViewExtensions::NewExtension<FVessaUIRendererViewExtension>(F.World, FVessaUIRendererViewExtension::ModeRenderTarget);
	FTestViewProvider Provider(4, 4);
	UObject* Canvas = NewObject<UObject>();
	Extension->RegisterCanvas(Canvas, &Provider);
	FTestRoot Root;
	// The section has no items, so the texel read back below is the clear colour alone.
	Root.Sections.AddDefaulted();
	Extension->AddScreenItem(&Root, FVessaUICanvasWeakId::FromObject(Canvas));

	UTextureRenderTarget2D* RenderTarget = NewObject<UTextureRenderTarget2D>();
	RenderTarget->InitCustomFormat(4, 4, PF_FloatRGBA, true);
	RenderTarget->UpdateResourceImmediate(true);
	Extension->DrawRenderTargetCanvas(RenderTarget, FColor(255, 128, 0, 128));
	FlushRenderingCommands();
	FRHITexture* Texture = RenderTarget->GameThread_GetRenderTargetResource()->GetRenderTargetTexture();
	// Green 128 goes through the sRGB curve to 0.2158605, where a plain 2.2 power would give about
	// 0.2195. Alpha is not converted: 128 / 255 is 0.50196.
	ExpectTexel(Texture->ReadTexel(1, 1), FLinearColor(1.0f, 0.2158605f, 0.0f, 0.50196f));

	FTestTarget Unused(4, 4);
	FTestFamily Family(Unused, {FIntRect(0, 0, 4, 4)});
	FRDGBuilder GraphBuilder(FRHICommandListImmediate::Get());
	FVessaUIRenderTargetInfo Info;
	ASSERT_TRUE(Extension->PrepareTarget(GraphBuilder, Family.View(0), Info, nullptr));
	EXPECT_EQ(Info.Gamma, 1.f);
	// The family was built over another target, so this shows that the extension in render-target
	// mode replaces the view's target with the one given to DrawRenderTargetCanvas.
	EXPECT_EQ(Info.TargetTexture, Texture);
	EXPECT_EQ(Info.ViewRect, FIntRect(0, 0, 4, 4));
}

TEST(VessaUIScreenPass, ADepthTestedCanvasBindsItsDepthToBaseLayerPassesAndClearsItOnce)
{
	FScreenFixtureUIScreenPass F(16, 16);
	F.Provider.bDepthTest = true;
	FTestRoot Root;
	Root.Sections.AddDefaulted_GetRef().Items.Add(QuadItem(0, 0, 8, 8, Red));
	// A group between two batches splits the base layer's drawing into two passes.
	FSection& Begin = Root.Sections.AddDefaulted_GetRef();
	// This section opens layer 3 and the End section, with the same index but without bLayerBegin,
	// closes it. The green quad between them belongs to the layer, not to the base.
	Begin.Kind = 2;
	Begin.bLayerBegin = true;
	Begin.Layer.LayerIndex = 3;
	Begin.Layer.Bounds = FBox(FVector(-1, 0, 0), FVector(1, 16, 16));
	Root.Sections.AddDefaulted_GetRef().Items.Add(QuadItem(4, 4, 12, 12, Green));
	FSection& End = Root.Sections.AddDefaulted_GetRef();
	End.Kind = 2;
	End.Layer.LayerIndex = 3;
	Root.Sections.AddDefaulted_GetRef().Items.Add(QuadItem(8, 8, 16, 16, Red));
	F.AddRoot(Root);
	F.Apply();
	FTestTarget Target(16, 16);
	FTestFamily Family(Target, {FIntRect(0, 0, 16, 16)});
	TArray<ERenderTargetLoadAction> DepthActions;
	int32 DrawsWithoutDepth = 0;
	F.Render(Family.View(0), [&](FRDGBuilder& GraphBuilder) {
		EXPECT_TRUE(HasTextureNamed(GraphBuilder, TEXT("VessaUIScreenSpaceDepthTexture")));
		for (FRDGPass* Pass : GraphBuilder.GetPasses())
		{
			if (FString(Pass->GetName()) != TEXT("VessaUIScreenDraw")) continue;
			bool bDepth = false;
			for (const FRDGPass::FTargetRecord& Record : Pass->GetRenderTargets())
			{
				if (!Record.bDepth) continue;
				bDepth = true;
				DepthActions.Add(Record.LoadAction);
			}
			// Only the layer's own pass may lack depth, so the count must end at 1.
			DrawsWithoutDepth += bDepth ? 0 : 1;
		}
	});
	// Asserting the count first keeps the two index reads below in range.
	ASSERT_EQ(DepthActions.Num(), 2);
	EXPECT_EQ(DepthActions[0], ERenderTargetLoadAction::EClear);
	// The second base pass has to load the depth: clearing again would discard what the first one
	// wrote.
	EXPECT_EQ(DepthActions[1], ERenderTargetLoadAction::ELoad);
	EXPECT_EQ(DrawsWithoutDepth, 1);
	ExpectTexel(Target.Texel(2, 2), FLinearColor(1, 0, 0, 1));
	// Red covers 0 to 8 and the layer's green 4 to 12, so (6, 6) lies in both and shows the later
	// green, while (2, 2) lies in the first quad only.
	ExpectTexel(Target.Texel(6, 6), FLinearColor(0, 1, 0, 1));
}
