/*
 * Tests the blur building blocks directly on textures, without proxies or a screen: the pyramid,
 * the Gaussian pair and the downsample chain that uses that pair. MakeImage fills a graph texture,
 * the function under test records its passes, and the test then compares pass order, targets and
 * sizes. Execute must run before any result is read through ReadTexel. The pyramid returns its
 * levels as separate textures, while the other two write their result back into the texture they
 * were given.
 */
#include "CoreMinimal.h"
#include "GlobalShader.h"
#include "RHICommandList.h"
#include "RenderGraphBuilder.h"
#include "Templates/Function.h"
#include "VessaUIBlurPasses.h"
#include "VessaUIPostProcessTestFixture.h"

#include <gtest/gtest.h>

#include <cmath>

using VessaUIPostProcessTest::PassNames;
using VessaUIPostProcessTest::ShaderMap;

namespace
{
// Writes the pixels straight into the texture while the graph is being set up, not through a pass.
// The pass lists in these tests therefore hold nothing but what the blur functions add.
FRDGTextureRef MakeImage(FRDGBuilder& GraphBuilder, FIntPoint Size, TFunction<FLinearColor(int32, int32)> Color)
{
	FRDGTextureRef Texture = GraphBuilder.CreateTexture(
		FRDGTextureDesc::Create2D(Size, PF_FloatRGBA, FClearValueBinding::Transparent, TexCreate_RenderTargetable | TexCreate_ShaderResource),
		TEXT("VessaUI_EffectBackdrop"));
	for (int32 Y = 0; Y < Size.Y; ++Y)
		for (int32 X = 0; X < Size.X; ++X)
		{
			// The rectangle's far corner is exclusive, so this covers exactly one texel.
			const FIntRect Pixel(X, Y, X + 1, Y + 1);
			Texture->GetRHI()->Fill(Color(X, Y), 0, 0, &Pixel);
		}
	return Texture;
}
}

TEST(VessaUIBlurPyramid, LevelSizesAndPassCountsFollowTheLevelCount)
{
	struct FCase
	{
		int32 LevelCount;
		int32 Downs;
		int32 Ups;
	};
	// The level count is held between 0 and 5. Level k needs k − 1 passes to climb back to half
	// size, so n levels take n · (n − 1) / 2 ups: 3 for three levels and 10 for five.
	for (const FCase& Case : {FCase{-2, 0, 0}, FCase{0, 0, 0}, FCase{1, 1, 0}, FCase{3, 3, 3}, FCase{5, 5, 10}, FCase{9, 5, 10}})
	{
		SCOPED_TRACE(Case.LevelCount);
		FRDGBuilder GraphBuilder(FRHICommandListImmediate::Get());
		FRDGTextureRef Input = MakeImage(GraphBuilder, FIntPoint(100, 60), [](int32, int32) { return FLinearColor(0, 0, 0, 1); });
		FRDGTextureRef Levels[VessaUIBlurPyramidLevels] = {};
		AddBlurPyramid(GraphBuilder, ShaderMap(), Input, Case.LevelCount, Levels);
		const TArray<FString> Names = PassNames(GraphBuilder);
		EXPECT_EQ(VessaUIPostProcessTest::CountOf(Names, TEXT("VessaUI_BlurDown")), Case.Downs);
		EXPECT_EQ(VessaUIPostProcessTest::CountOf(Names, TEXT("VessaUI_BlurUp")), Case.Ups);
		EXPECT_EQ(Names.Num(), Case.Downs + Case.Ups);
		EXPECT_EQ(Levels[0], Input);
		for (int32 K = 1; K < VessaUIBlurPyramidLevels; ++K)
		{
			// Without any down pass each slot points at the input itself, at full size. Otherwise
			// each level from 1 on ends at half size, however deep it went, so a reader can mix
			// levels without caring about their sizes.
			if (Case.Downs == 0) { EXPECT_EQ(Levels[K], Input) << K; }
			else { EXPECT_EQ(Levels[K]->Desc.Extent, FIntPoint(50, 30)) << K; }
		}
		// Slots beyond the requested count repeat the deepest level that was built, so none is
		// left null.
		if (Case.Downs >= 1 && Case.Downs < 5) { EXPECT_EQ(Levels[Case.Downs], Levels[VessaUIBlurPyramidLevels - 1]); }
	}
}

TEST(VessaUIBlurPyramid, ThreeLevelsOn100By60HalveThenComeBackUpThroughEachSize)
{
	FRDGBuilder GraphBuilder(FRHICommandListImmediate::Get());
	FRDGTextureRef Input = MakeImage(GraphBuilder, FIntPoint(100, 60), [](int32, int32) { return FLinearColor(0, 0, 0, 1); });
	FRDGTextureRef Levels[VessaUIBlurPyramidLevels] = {};
	AddBlurPyramid(GraphBuilder, ShaderMap(), Input, 3, Levels);
	TArray<FIntPoint> Targets;
	for (FRDGPass* Pass : GraphBuilder.GetPasses())
	{
		ASSERT_EQ(Pass->GetRenderTargets().Num(), 1);
		Targets.Add(Pass->GetRenderTargets()[0].Texture->Desc.Extent);
	}
	// Odd sizes round down, 25 by 15 becoming 12 by 7. The three downs come first, then the single
	// up of level 2, then the two ups of level 3.
	const TArray<FIntPoint> Expected = {FIntPoint(50, 30), FIntPoint(25, 15), FIntPoint(12, 7), FIntPoint(50, 30), FIntPoint(25, 15), FIntPoint(50, 30)};
	EXPECT_EQ(Targets, Expected);
	const TArray<FRDGPass*>& Passes = GraphBuilder.GetPasses();
	// Level 2 is D2 brought up once; level 3 is D3 brought up twice.
	EXPECT_EQ(Levels[1], Passes[0]->GetRenderTargets()[0].Texture);
	EXPECT_EQ(Passes[3]->GetReads()[0], Passes[1]->GetRenderTargets()[0].Texture);
	EXPECT_EQ(Levels[2], Passes[3]->GetRenderTargets()[0].Texture);
	EXPECT_EQ(Passes[4]->GetReads()[0], Passes[2]->GetRenderTargets()[0].Texture);
	EXPECT_EQ(Passes[5]->GetReads()[0], Passes[4]->GetRenderTargets()[0].Texture);
	EXPECT_EQ(Levels[3], Passes[5]->GetRenderTargets()[0].Texture);
	EXPECT_EQ(Levels[4], Levels[3]);
	EXPECT_EQ(Levels[5], Levels[3]);
}

TEST(VessaUIBlurPyramid, KeepsAFlatColourAndSoftensAnEdgeMoreAtEachLevel)
{
	FRDGBuilder GraphBuilder(FRHICommandListImmediate::Get());
	const FIntPoint Size(128, 64);
	FRDGTextureRef Flat = MakeImage(GraphBuilder, Size, [](int32, int32) { return FLinearColor(0.25f, 0.5f, 0.75f, 1.f); });
	FRDGTextureRef Edge = MakeImage(GraphBuilder, Size, [](int32 X, int32) { return X < 64 ? FLinearColor(0, 0, 0, 1) : FLinearColor(1, 1, 1, 1); });
	// Both pyramids are recorded into one graph, so each call must use textures of its own.
	FRDGTextureRef FlatLevels[VessaUIBlurPyramidLevels] = {}, EdgeLevels[VessaUIBlurPyramidLevels] = {};
	AddBlurPyramid(GraphBuilder, ShaderMap(), Flat, 5, FlatLevels);
	AddBlurPyramid(GraphBuilder, ShaderMap(), Edge, 5, EdgeLevels);
	GraphBuilder.Execute();
	for (int32 K = 1; K < VessaUIBlurPyramidLevels; ++K)
	{
		// A flat image shows whether the filter weights add up to one: any other sum would
		// brighten or darken it further with each pass. The small tolerance allows for the
		// half-float format.
		const FLinearColor C = FlatLevels[K]->GetRHI()->ReadTexel(17, 9);
		EXPECT_NEAR(C.R, 0.25f, 2e-3f) << K;
		EXPECT_NEAR(C.G, 0.5f, 2e-3f) << K;
		EXPECT_NEAR(C.B, 0.75f, 2e-3f) << K;
		EXPECT_NEAR(C.A, 1.f, 2e-3f) << K;
	}
	// On the 64-wide level the edge sits between texels 31 and 32: a blurrier level carries more
	// light across it, and every level stays dark far to the left and bright far to the right.
	float Previous = 0.f;
	for (int32 K = 1; K < VessaUIBlurPyramidLevels; ++K)
	{
		FRHITexture* Level = EdgeLevels[K]->GetRHI();
		ASSERT_EQ(Level->GetSizeXY(), FIntPoint(64, 32));
		// Texel 29 is the third one on the dark side, counted from the edge, so the light found
		// there measures how far the blur reaches.
		const float Leak = Level->ReadTexel(29, 16).R;
		EXPECT_GE(Leak, Previous - 1e-4f) << K;
		Previous = Leak;
		EXPECT_LT(Level->ReadTexel(0, 16).R, 0.05f) << K;
		EXPECT_GT(Level->ReadTexel(63, 16).R, 0.95f) << K;
		// The blur is symmetric, so what the dark texel next to the edge gains the bright one
		// loses, and the two still add up to 1.
		EXPECT_NEAR(Level->ReadTexel(31, 16).R + Level->ReadTexel(32, 16).R, 1.f, 0.02f) << K;
	}
	// The steps above would also accept levels that are all alike; these two bounds demand a real
	// difference between the first level and the last.
	EXPECT_GT(Previous, 0.1f);
	EXPECT_LT(EdgeLevels[1]->GetRHI()->ReadTexel(29, 16).R, 0.05f);
}

TEST(VessaUIGaussianBlur, BlursInPlaceHorizontallyThenVertically)
{
	FRDGBuilder GraphBuilder(FRHICommandListImmediate::Get());
	const FIntPoint Size(31, 21);
	// One bright texel at the exact centre turns the output into a picture of the kernel itself,
	// and its distance from the borders keeps the edges from affecting it.
	auto Dot = [](int32 X, int32 Y) { return X == 15 && Y == 10 ? FLinearColor(1, 1, 1, 1) : FLinearColor(0, 0, 0, 0); };
	FRDGTextureRef Blurred = MakeImage(GraphBuilder, Size, Dot);
	FRDGTextureRef Untouched = MakeImage(GraphBuilder, Size, Dot);
	AddGaussianBlurPasses(Blurred, 1.f, 0.45454544f, GraphBuilder, ShaderMap());
	// Copied by value before the second blur is added, so it holds this call's two passes alone.
	const TArray<FRDGPass*> BlurPasses = GraphBuilder.GetPasses();
	ASSERT_EQ(BlurPasses.Num(), 2);
	// The horizontal pass writes to an intermediate and the vertical one writes back, since a pass
	// cannot sample the texture it is rendering to. The intermediate has to match the input in
	// size and format.
	FRDGTexture* Intermediate = BlurPasses[0]->GetRenderTargets()[0].Texture;
	EXPECT_EQ(FString(Intermediate->GetName()), FString(TEXT("VessaUIBackgroundBlurIntermediate")));
	EXPECT_EQ(Intermediate->Desc.Extent, Size);
	EXPECT_EQ(Intermediate->Desc.Format, PF_FloatRGBA);
	EXPECT_EQ(BlurPasses[0]->GetReads()[0], Blurred);
	EXPECT_EQ(BlurPasses[1]->GetReads()[0], Intermediate);
	EXPECT_EQ(BlurPasses[1]->GetRenderTargets()[0].Texture, Blurred);
	AddGaussianBlurPasses(Untouched, 0.f, 0.45454544f, GraphBuilder, ShaderMap());
	GraphBuilder.Execute();

	FRHITexture* Out = Blurred->GetRHI();
	float Total = 0.f;
	for (int32 Y = 0; Y < Size.Y; ++Y)
		for (int32 X = 0; X < Size.X; ++X) Total += Out->ReadTexel(X, Y).A;
	// Blurring spreads the dot without adding or losing light, so the sum over the image stays 1.
	EXPECT_NEAR(Total, 1.f, 0.01f);
	const float Centre = Out->ReadTexel(15, 10).A;
	EXPECT_LT(Centre, 0.2f);
	// The two passes must act alike on both axes: the four texels at distance D agree, fall
	// steadily from the centre outwards and are still above 0 at 4.
	for (int32 D = 1; D <= 4; ++D)
	{
		SCOPED_TRACE(D);
		const float Right = Out->ReadTexel(15 + D, 10).A;
		EXPECT_NEAR(Out->ReadTexel(15 - D, 10).A, Right, 1e-3f);
		EXPECT_NEAR(Out->ReadTexel(15, 10 + D).A, Right, 1e-3f);
		EXPECT_NEAR(Out->ReadTexel(15, 10 - D).A, Right, 1e-3f);
		EXPECT_LT(Right, D == 1 ? Centre : Out->ReadTexel(15 + D - 1, 10).A);
		EXPECT_GT(Right, 0.f);
	}
	// Six texels out nothing arrives any more, so the kernel is of limited width.
	EXPECT_NEAR(Out->ReadTexel(15 + 6, 10).A, 0.f, 1e-4f);

	// A strength of 0 keeps every pixel.
	for (int32 Y = 0; Y < Size.Y; ++Y)
		for (int32 X = 0; X < Size.X; ++X) ASSERT_NEAR(Untouched->GetRHI()->ReadTexel(X, Y).A, Dot(X, Y).A, 1e-3f) << X << "," << Y;
}

TEST(VessaUIBackgroundBlur, DownsampleCountIsCappedByTheLevelAndTheShortSide)
{
	struct FCase
	{
		FIntPoint Size;
		int32 MaxLevel;
		int32 Expected;
	};
	// The smaller of the two limits wins. A short side of 15 gives 0, 16 gives 1 and 64 gives 3
	// although 9 levels are allowed, whatever the long side is. A negative maximum counts as 0.
	for (const FCase& Case : {FCase{FIntPoint(512, 512), 0, 0}, FCase{FIntPoint(512, 15), 4, 0}, FCase{FIntPoint(16, 400), 4, 1},
			 FCase{FIntPoint(64, 64), 9, 3}, FCase{FIntPoint(1920, 1080), 3, 3}, FCase{FIntPoint(1920, 1080), -2, 0}})
	{
		SCOPED_TRACE(Case.Size.X * 1000 + Case.Size.Y);
		EXPECT_EQ(GetBackgroundBlurDownsampleCount(Case.Size, Case.MaxLevel), Case.Expected);
	}
}

TEST(VessaUIBackgroundBlur, FullStrengthOverThreeLevelsRunsTheChainInOrder)
{
	FRDGBuilder GraphBuilder(FRHICommandListImmediate::Get());
	// A short side of 64 allows just the three levels asked for here. The edge lies in the red
	// channel at half the width.
	FRDGTextureRef Working = MakeImage(GraphBuilder, FIntPoint(80, 64), [](int32 X, int32) { return FLinearColor(X < 40 ? 0.f : 1.f, 0, 0, 1); });
	AddBackgroundBlurPasses(GraphBuilder, ShaderMap(), Working, 1.f, 3);
	// Three copies shrink the image, then the smallest is blurred. Each step up copies onto the
	// next larger image and blurs that, so the blur pair runs four times, the last time at full
	// size. That makes 3 + 2 + 3 · 3 = 14 passes.
	const TArray<FString> Expected = {
		TEXT("VessaUICopyRenderTarget"), TEXT("VessaUICopyRenderTarget"), TEXT("VessaUICopyRenderTarget"),
		TEXT("VessaUIGaussianBlurHorizontal"), TEXT("VessaUIGaussianBlurVertical"), TEXT("VessaUICopyRenderTarget_BlendAlpha"),
		TEXT("VessaUIGaussianBlurHorizontal"), TEXT("VessaUIGaussianBlurVertical"), TEXT("VessaUICopyRenderTarget"),
		TEXT("VessaUIGaussianBlurHorizontal"), TEXT("VessaUIGaussianBlurVertical"), TEXT("VessaUICopyRenderTarget"),
		TEXT("VessaUIGaussianBlurHorizontal"), TEXT("VessaUIGaussianBlurVertical")};
	EXPECT_EQ(PassNames(GraphBuilder), Expected);
	const TArray<FRDGPass*>& Passes = GraphBuilder.GetPasses();
	TArray<FIntPoint> DownSizes;
	for (int32 I = 0; I < 3; ++I)
	{
		FRDGTexture* Down = Passes[I]->GetRenderTargets()[0].Texture;
		EXPECT_EQ(FString(Down->GetName()), FString(TEXT("VessaUI_DownsampleRT")));
		DownSizes.Add(Down->Desc.Extent);
	}
	EXPECT_EQ(DownSizes, TArray<FIntPoint>({FIntPoint(40, 32), FIntPoint(20, 16), FIntPoint(10, 8)}));
	// The smallest image goes onto the next larger one blended, which loads what is there.
	EXPECT_EQ(Passes[5]->GetReads()[0], Passes[2]->GetRenderTargets()[0].Texture);
	EXPECT_EQ(Passes[5]->GetRenderTargets()[0].Texture, Passes[1]->GetRenderTargets()[0].Texture);
	EXPECT_EQ(Passes[5]->GetRenderTargets()[0].LoadAction, ERenderTargetLoadAction::ELoad);
	// The last copy and the last vertical blur both write to the caller's texture, which is how
	// the result is returned.
	EXPECT_EQ(Passes[11]->GetRenderTargets()[0].Texture, Working);
	EXPECT_EQ(Passes[13]->GetRenderTargets()[0].Texture, Working);
	GraphBuilder.Execute();
	// The hard edge at x = 40 comes out soft, the far ends as they were.
	FRHITexture* Out = Working->GetRHI();
	EXPECT_LT(Out->ReadTexel(1, 30).R, 0.05f);
	EXPECT_GT(Out->ReadTexel(78, 30).R, 0.95f);
	// These texels lie two or three pixels from the edge on either side and would still read 0 and
	// 1 if no blur had reached them.
	EXPECT_GT(Out->ReadTexel(37, 30).R, 0.1f);
	EXPECT_LT(Out->ReadTexel(42, 30).R, 0.9f);
}

TEST(VessaUIBackgroundBlur, NoDownsampleLevelsLeaveOnlyAFinalBlurThatChangesNothing)
{
	struct FCase
	{
		FIntPoint Size;
		int32 MaxLevel;
		float Strength;
	};
	// A strength at or below zero (an element with an output target) is a plain copy, not a NaN blur.
	for (const FCase& Case : {FCase{FIntPoint(64, 64), 0, 1.f}, FCase{FIntPoint(64, 15), 5, 1.f}, FCase{FIntPoint(64, 64), 3, -1.f}})
	{
		SCOPED_TRACE(Case.Size.Y);
		FRDGBuilder GraphBuilder(FRHICommandListImmediate::Get());
		auto Checker = [](int32 X, int32 Y) { return ((X + Y) & 1) ? FLinearColor(1, 1, 1, 1) : FLinearColor(0, 0, 0, 1); };
		FRDGTextureRef Working = MakeImage(GraphBuilder, Case.Size, Checker);
		AddBackgroundBlurPasses(GraphBuilder, ShaderMap(), Working, Case.Strength, Case.MaxLevel);
		EXPECT_EQ(PassNames(GraphBuilder), TArray<FString>({TEXT("VessaUIGaussianBlurHorizontal"), TEXT("VessaUIGaussianBlurVertical")}));
		GraphBuilder.Execute();
		// The checker has the highest contrast possible between neighbours, so even a slight blur
		// would show in this comparison of each texel.
		for (int32 Y = 0; Y < Case.Size.Y; ++Y)
			for (int32 X = 0; X < Case.Size.X; ++X) ASSERT_NEAR(Working->GetRHI()->ReadTexel(X, Y).R, Checker(X, Y).R, 1e-3f) << X << "," << Y;
	}
}
