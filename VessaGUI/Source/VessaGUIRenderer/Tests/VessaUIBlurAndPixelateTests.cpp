/*
 * Runs the background blur and pixelate proxies on a small screen without a walk, checking the
 * recorded passes first and the pixels after Execute. Both proxies copy the region under the
 * element into a work texture, process it there and draw it back through the element's mesh; a
 * full-target blur works on the screen directly. Pass lists and texture sizes are read before the
 * graph runs, and pixels just outside the element confirm that the rest of the screen is kept.
 */
#include "CoreMinimal.h"
#include "VessaUIPostProcessPasses.h"
#include "VessaUIPostProcessTestFixture.h"

#include <gtest/gtest.h>

using namespace VessaUIPostProcessTest;

namespace
{
// Neighbouring pixels are opposite extremes, so a grey reading can only come from mixing them.
FLinearColor CheckerUIBlurAndPixelate(int32 X, int32 Y) { return ((X + Y) & 1) ? FLinearColor(1, 1, 1, 1) : FLinearColor(0, 0, 0, 1); }
}

TEST(VessaBackgroundBlurProxy, BlursOnlyTheRegionUnderTheElement)
{
	FScreenFixture Screen(FIntPoint(64, 48), CheckerUIBlurAndPixelate);
	FVessaBackgroundBlurProxy Proxy;
	SetElementQuad(Proxy, 8, 8, 40, 40);
	Proxy.BlurStrength = 1.f;
	Proxy.MaxDownSampleLevel = 2;
	FRDGBuilder GraphBuilder(FRHICommandListImmediate::Get());
	Proxy.RenderWithBackdrop(Screen.Context(GraphBuilder));
	const TArray<FString> Names = PassNames(GraphBuilder);
	ASSERT_FALSE(Names.IsEmpty());
	EXPECT_EQ(Names[0], TEXT("CopyRenderTargetOnMeshRegion"));
	EXPECT_EQ(Names.Last(), TEXT("RenderMeshOnScreen"));
	// Two copies go down, from 32 to 16 and 8 pixels, and two come back up. One of the latter is
	// the blended variant, so both names are counted together.
	EXPECT_EQ(CountOf(Names, TEXT("VessaUICopyRenderTarget")) + CountOf(Names, TEXT("VessaUICopyRenderTarget_BlendAlpha")), 4);
	const TArray<FRDGTextureRef> Work = TexturesNamed(GraphBuilder, TEXT("VessaUIBlurEffectRenderTarget"));
	ASSERT_EQ(Work.Num(), 1);
	// The work texture has the element's size, not the screen's 64 by 48.
	EXPECT_EQ(Work[0]->Desc.Extent, FIntPoint(32, 32));
	EXPECT_EQ(TexturesNamed(GraphBuilder, TEXT("VessaUI_DownsampleRT")).Num(), 2);
	GraphBuilder.Execute();

	// The checker averages to grey under the element and stays sharp around it.
	for (const FIntPoint P : {FIntPoint(20, 20), FIntPoint(21, 20), FIntPoint(30, 33)})
	{
		const FLinearColor C = Screen.Texel(P.X, P.Y);
		EXPECT_NEAR(C.R, 0.5f, 0.08f) << P.X << "," << P.Y;
		EXPECT_NEAR(C.A, 1.f, 1e-3f);
	}
	// The element covers pixels 8 to 39 on both axes, so 7 and 40 are the nearest ones outside and
	// would show a blur that spills over the edge.
	for (const FIntPoint P : {FIntPoint(7, 20), FIntPoint(40, 20), FIntPoint(20, 7), FIntPoint(20, 40), FIntPoint(60, 44)})
		ExpectNear(Screen.Texel(P.X, P.Y), CheckerUIBlurAndPixelate(P.X, P.Y));
}

TEST(VessaBackgroundBlurProxy, DrawsNothingWithoutStrengthAndNoDownsampleForSmallOrUncappedElements)
{
	FScreenFixture Screen(FIntPoint(64, 48));
	{
		FVessaBackgroundBlurProxy Proxy;
		SetElementQuad(Proxy, 8, 8, 40, 40);
		FRDGBuilder GraphBuilder(FRHICommandListImmediate::Get());
		Proxy.RenderWithBackdrop(Screen.Context(GraphBuilder));
		EXPECT_TRUE(GraphBuilder.GetPasses().IsEmpty());
	}
	struct FCase
	{
		float Size;
		int32 MaxLevel;
	};
	// Two separate reasons for no downsampling: a maximum level of 0, and a short side of 15,
	// which is too small even though five levels are allowed.
	for (const FCase& Case : {FCase{32.f, 0}, FCase{15.f, 5}})
	{
		SCOPED_TRACE(Case.Size);
		FVessaBackgroundBlurProxy Proxy;
		SetElementQuad(Proxy, 8, 8, 8 + Case.Size, 8 + Case.Size);
		Proxy.BlurStrength = 1.f;
		Proxy.MaxDownSampleLevel = Case.MaxLevel;
		FRDGBuilder GraphBuilder(FRHICommandListImmediate::Get());
		Proxy.RenderWithBackdrop(Screen.Context(GraphBuilder));
		// The Gaussian pair still runs without downsample levels, although BlurStrength is 1 and
		// the pixels come out unchanged.
		const TArray<FString> Expected = {TEXT("CopyRenderTargetOnMeshRegion"), TEXT("VessaUIGaussianBlurHorizontal"), TEXT("VessaUIGaussianBlurVertical"),
			TEXT("RenderMeshOnScreen")};
		EXPECT_EQ(PassNames(GraphBuilder), Expected);
		EXPECT_TRUE(TexturesNamed(GraphBuilder, TEXT("VessaUI_DownsampleRT")).IsEmpty());
		// A blur of strength 0 leaves the element's pixels as they were.
		GraphBuilder.Execute();
		ExpectNear(Screen.Texel(12, 12), Gradient(12, 12));
	}
}

TEST(VessaBackgroundBlurProxy, AFullTargetElementBlursTheScreenInPlace)
{
	FScreenFixture Screen(FIntPoint(64, 48), CheckerUIBlurAndPixelate);
	FVessaBackgroundBlurProxy Proxy;
	SetElementQuad(Proxy, 0, 0, 64, 48);
	// With this flag the screen is its own work texture, so both the copy out and the draw back
	// through the mesh fall away.
	Proxy.bFullTarget = 1;
	Proxy.BlurStrength = 1.f;
	Proxy.MaxDownSampleLevel = 1;
	FRDGBuilder GraphBuilder(FRHICommandListImmediate::Get());
	Proxy.RenderWithBackdrop(Screen.Context(GraphBuilder));
	EXPECT_TRUE(TexturesNamed(GraphBuilder, TEXT("VessaUIBlurEffectRenderTarget")).IsEmpty());
	const TArray<FString> Names = PassNames(GraphBuilder);
	EXPECT_EQ(CountOf(Names, TEXT("RenderMeshOnScreen")), 0);
	EXPECT_EQ(CountOf(Names, TEXT("CopyRenderTargetOnMeshRegion")), 0);
	GraphBuilder.Execute();
	EXPECT_NEAR(Screen.Texel(5, 40).R, 0.5f, 0.08f);
	EXPECT_NEAR(Screen.Texel(60, 3).R, 0.5f, 0.08f);
}

TEST(VessaBackgroundPixelateProxy, TargetSizeFollowsTheStrength)
{
	struct FCase
	{
		float Strength;
		FIntPoint Screen;
		FVector2f Element;
		FIntPoint Target;
		const TCHAR* Fill;
	};
	// Strength 10 halves each side, and 0.5 takes 1920 by 1080 to 1915 by 1077. At 0.001 the
	// target keeps the full screen size, and a plain copy fills it. No side drops below one pixel,
	// whether the strength is huge or the element is 1e12 wide and half a pixel high.
	for (const FCase& Case : {FCase{10.f, FIntPoint(400, 200), FVector2f(200, 100), FIntPoint(100, 50), TEXT("CopyRenderTargetOnMeshRegion")},
			 FCase{0.5f, FIntPoint(1920, 1080), FVector2f(1920, 1080), FIntPoint(1915, 1077), TEXT("CopyRenderTargetOnMeshRegion")},
			 FCase{0.001f, FIntPoint(64, 32), FVector2f(64, 32), FIntPoint(64, 32), TEXT("VessaUICopyRenderTarget")},
			 FCase{1e4f, FIntPoint(64, 32), FVector2f(64, 32), FIntPoint(1, 1), TEXT("CopyRenderTargetOnMeshRegion")},
			 FCase{1.f, FIntPoint(64, 32), FVector2f(1e12f, 0.5f), FIntPoint(1, 1), TEXT("CopyRenderTargetOnMeshRegion")}})
	{
		SCOPED_TRACE(Case.Strength);
		FScreenFixture Screen(Case.Screen, [](int32, int32) { return FLinearColor::Black; });
		FVessaBackgroundPixelateProxy Proxy;
		SetElementQuad(Proxy, 0, 0, Case.Element.X, Case.Element.Y);
		Proxy.PixelateStrength = Case.Strength;
		FRDGBuilder GraphBuilder(FRHICommandListImmediate::Get());
		Proxy.RenderWithBackdrop(Screen.Context(GraphBuilder));
		const TArray<FRDGTextureRef> Targets = TexturesNamed(GraphBuilder, TEXT("VessaUIPixelateEffectRenderTarget"));
		ASSERT_EQ(Targets.Num(), 1);
		EXPECT_EQ(Targets[0]->Desc.Extent, Case.Target);
		const TArray<FString> Names = PassNames(GraphBuilder);
		// The work is one pass that fills the small target and one that draws it back over the
		// element.
		ASSERT_EQ(Names.Num(), 2);
		EXPECT_EQ(Names[0], Case.Fill);
	}
	FScreenFixture Screen(FIntPoint(8, 8));
	// The strength is left at its default, for which the proxy records nothing at all.
	FVessaBackgroundPixelateProxy Off;
	SetElementQuad(Off, 0, 0, 8, 8);
	FRDGBuilder GraphBuilder(FRHICommandListImmediate::Get());
	Off.RenderWithBackdrop(Screen.Context(GraphBuilder));
	EXPECT_TRUE(GraphBuilder.GetPasses().IsEmpty());
}

TEST(VessaBackgroundPixelateProxy, StretchesTheShrunkRegionBackInBlocks)
{
	FScreenFixture Screen(FIntPoint(48, 32));
	FVessaBackgroundPixelateProxy Proxy;
	SetElementQuad(Proxy, 8, 8, 24, 24);
	Proxy.PixelateStrength = 10.f;
	FRDGBuilder GraphBuilder(FRHICommandListImmediate::Get());
	Proxy.RenderWithBackdrop(Screen.Context(GraphBuilder));
	GraphBuilder.Execute();
	// Scale 0.5: every 2 × 2 block of the element shows one colour, one of the block's own.
	for (int32 Y = 8; Y < 24; Y += 2)
		for (int32 X = 8; X < 24; X += 2)
		{
			const FLinearColor C = Screen.Texel(X, Y);
			ExpectNear(Screen.Texel(X + 1, Y), C);
			ExpectNear(Screen.Texel(X, Y + 1), C);
			ExpectNear(Screen.Texel(X + 1, Y + 1), C);
			// The gradient's red does not fall as x grows, so the block's colour must lie between
			// the reds of its left and right columns; a colour taken from a neighbouring block
			// would fall outside.
			EXPECT_GE(C.R, Gradient(X, Y).R - 1e-3f);
			EXPECT_LE(C.R, Gradient(X + 1, Y).R + 1e-3f);
		}
	// Adjacent blocks have to differ, otherwise one flat colour over the whole element would pass
	// the checks above.
	EXPECT_NE(Screen.Texel(8, 8), Screen.Texel(10, 8));
	ExpectNear(Screen.Texel(7, 8), Gradient(7, 8));
	ExpectNear(Screen.Texel(24, 8), Gradient(24, 8));
}
