/*
 * Exercises the path from capturing the screen behind an element, through an effect or blur
 * pyramid, to the composite pass that draws the result under the element. FWalkFixture ties a
 * screen, a graph builder and a walk together, and its Context is what the proxies and
 * CaptureEffectBackdrop receive. Tests read pass names and texture sizes while the graph is still
 * only recorded, and look at pixels after Execute. Screens are mostly chosen large enough for the
 * grown copy to fit, so that the expected sizes are not cut by the viewport.
 */
#include "CoreMinimal.h"
#include "VessaUIBackdrops.h"
#include "VessaUIImageEffects.h"
#include "VessaUIPostProcessTestFixture.h"
#include "VessaUIRenderItemWalk.h"

#include <gtest/gtest.h>

#include <cstring>

using namespace VessaUIPostProcessTest;

namespace
{
// Black where X + Y is even and white where it is odd, so (48, 32) is 0 and (49, 32) is 1. Two
// neighbours that both read about 0.5 therefore prove averaging, which a single texel would not.
FLinearColor Checker(int32 X, int32 Y) { return ((X + Y) & 1) ? FLinearColor(1, 1, 1, 1) : FLinearColor(0, 0, 0, 1); }

// A walk over the screen as its base layer, and the element context it hands out.
struct FWalkFixture
{
	FWalkFixture(FScreenFixture& InScreen, const FMatrix44f& InViewProjection)
		: Screen(InScreen), GraphBuilder(FRHICommandListImmediate::Get()), ViewProjection(InViewProjection),
		  Walk(GraphBuilder, nullptr, GraphBuilder.RegisterExternalTexture(Screen.Pooled, TEXT("VessaUITestLayer")), Screen.Pooled,
			  FIntRect(0, 0, Screen.Size.X, Screen.Size.Y), 1, ToMatrix(InViewProjection), true, false, int32(GMaxRHIShaderPlatform))
	{
	}
	// With the plain pixel projection one canvas unit covers one target pixel, so quads can be
	// given in pixels.
	explicit FWalkFixture(FScreenFixture& InScreen) : FWalkFixture(InScreen, PixelViewProjection(InScreen.Size)) {}

	// Copies element by element with rows and columns kept in place, because the walk takes an
	// FMatrix while the element context takes an FMatrix44f.
	static FMatrix ToMatrix(const FMatrix44f& M)
	{
		FMatrix Out;
		for (int32 R = 0; R < 4; ++R)
			for (int32 C = 0; C < 4; ++C) Out.M[R][C] = M.M[R][C];
		return Out;
	}
	// Builds a new context on each call, so a test may change its copy, for instance clear Walk,
	// without touching the fixture. The context points at the fixture's walk and must not outlive
	// it.
	FVessaUIRenderElementContext Context()
	{
		FVessaUIRenderElementContext C = Screen.Context(GraphBuilder);
		C.ViewProjection = ViewProjection;
		C.Walk = &Walk;
		return C;
	}
	// Returns null both for no capture and for more than one, so a non-null result also proves
	// that the backdrop was copied exactly once.
	FRDGTextureRef Backdrop()
	{
		const TArray<FRDGTextureRef> Found = TexturesNamed(GraphBuilder, TEXT("VessaUI_EffectBackdrop"));
		return Found.Num() == 1 ? Found[0] : nullptr;
	}

	// The order of these members matters: C++ initialises them as declared, and Walk is built from
	// Screen and GraphBuilder, so it has to stay last.
	FScreenFixture& Screen;
	FRDGBuilder GraphBuilder;
	FMatrix44f ViewProjection;
	FVessaUIWalkContext Walk;
};

void ExpectRect(const FVector4f& Actual, const FVector4f& Expected)
{
	EXPECT_NEAR(Actual.X, Expected.X, 1e-4f);
	EXPECT_NEAR(Actual.Y, Expected.Y, 1e-4f);
	EXPECT_NEAR(Actual.Z, Expected.Z, 1e-4f);
	EXPECT_NEAR(Actual.W, Expected.W, 1e-4f);
}

// Hands its source back unchanged and keeps the context it was given, so a test can set the
// capture margin and then see where the proxy placed the effect.
struct FMarginEffect : IVessaUIEffect
{
	explicit FMarginEffect(float InMargin) : Margin(InMargin) {}
	FRDGTextureRef Apply(FRDGBuilder&, FGlobalShaderMap*, FRDGTextureRef Source, const FVessaUIEffectContext& InContext) const override
	{
		Seen = InContext;
		return Source;
	}
	float GetCaptureMargin() const override { return Margin; }
	float Margin;
	// Mutable because Apply is const and still has to record its argument.
	mutable FVessaUIEffectContext Seen;
};

// One adjustment block at full intensity; the test that uses it expects a colour channel c to come
// out as 1 − c with alpha 1.
FVessaAdjustmentPack InvertPack()
{
	FVessaAdjustmentPack Pack;
	Pack.Count = 1;
	Pack.Blocks[0][0] = 11;
	Pack.Intensity = 1.f;
	return Pack;
}
}

TEST(VessaBackdropCapture, GrowsByThePixelMarginAndTheScaledCaptureMargin)
{
	struct FCase
	{
		float CaptureMargin;
		int32 PixelMargin;
		// Expected growth on each side: the pixel margin plus the capture margin in pixels,
		// rounded up, and never below 0. So 2.2 gives 3, 2 with a pixel margin of 5 gives 7, and
		// −4 with −3 gives 0.
		int32 Grow;
	};
	for (const FCase& Case : {FCase{0.f, 0, 0}, FCase{2.f, 0, 2}, FCase{2.2f, 0, 3}, FCase{2.f, 5, 7}, FCase{-4.f, -3, 0}})
	{
		SCOPED_TRACE(Case.CaptureMargin);
		FScreenFixture Screen(FIntPoint(128, 96));
		FWalkFixture Walk(Screen);
		FVessaGlassProxy Proxy;
		SetElementQuad(Proxy, 40, 30, 80, 60);
		FVessaBackdropCapture Capture;
		ASSERT_TRUE(CaptureEffectBackdrop(Walk.Context(), Proxy, Case.CaptureMargin, Case.PixelMargin, Capture));
		EXPECT_NEAR(Capture.PixelScale, 1.f, 1e-4f);
		// The projected bounds reach one pixel past the element on each side.
		EXPECT_EQ(Capture.CopyOrigin, FIntPoint(39 - Case.Grow, 29 - Case.Grow));
		EXPECT_EQ(Capture.ViewportOrigin, Capture.CopyOrigin);
		// The element is 40 by 30, or 42 by 32 with its rim. A growth of 7 makes the copy 56 by
		// 46, starting at (32, 22), with the element at (8, 8) inside it.
		EXPECT_EQ(Capture.Texture->Desc.Extent, FIntPoint(42 + 2 * Case.Grow, 32 + 2 * Case.Grow));
		ExpectRect(Capture.ElementRect, FVector4f(float(1 + Case.Grow), float(1 + Case.Grow), 40.f, 30.f));
		EXPECT_EQ(FString(Capture.Texture->GetName()), TEXT("VessaUI_EffectBackdrop"));
	}
}

TEST(VessaBackdropCapture, IsClampedToTheViewportAndFailsWithoutWalkTargetOrVertices)
{
	FScreenFixture Screen(FIntPoint(64, 48));
	{
		FWalkFixture Walk(Screen);
		FVessaGlassProxy Proxy;
		SetElementQuad(Proxy, -20, 40, 30, 70);
		FVessaBackdropCapture Capture;
		ASSERT_TRUE(CaptureEffectBackdrop(Walk.Context(), Proxy, 0.f, 10, Capture));
		// Margin 10 and the rim ask for x from −31 to 41 and y from 29 to 81. Cut to the 64 by 48
		// viewport, that leaves x 0 to 41 and y 29 to 48, a copy of 41 by 19.
		EXPECT_EQ(Capture.CopyOrigin, FIntPoint(0, 29));
		EXPECT_EQ(Capture.Texture->Desc.Extent, FIntPoint(41, 19));

		// Three vertices do not make a quad. SetElementQuad then restores the mesh, so that the
		// next failure comes from the position alone: 100 to 120 lies outside the screen even with
		// the margin.
		Proxy.MeshVertices.SetNum(3);
		EXPECT_FALSE(CaptureEffectBackdrop(Walk.Context(), Proxy, 0.f, 1, Capture));
		SetElementQuad(Proxy, 100, 100, 120, 120);
		EXPECT_FALSE(CaptureEffectBackdrop(Walk.Context(), Proxy, 0.f, 1, Capture));
		FVessaUIRenderElementContext NoWalk = Walk.Context();
		NoWalk.Walk = nullptr;
		SetElementQuad(Proxy, 10, 10, 20, 20);
		EXPECT_FALSE(CaptureEffectBackdrop(NoWalk, Proxy, 0.f, 1, Capture));
		// This changes the fixture's own walk and not a copy, so it has to come after the other
		// cases.
		Walk.Walk.Top().bTargetless = 1;
		EXPECT_FALSE(CaptureEffectBackdrop(Walk.Context(), Proxy, 0.f, 1, Capture));
	}
}

TEST(VessaBackdropCapture, ACornerBehindTheCameraCopiesTheViewportAndFramesTheVerticesThatProject)
{
	FScreenFixture Screen(FIntPoint(64, 48));
	// w = 1 − x: a vertex at x = 2 lies behind the camera.
	FMatrix44f ViewProjection = PixelViewProjection(Screen.Size);
	// Vectors are rows here, so M[0][3] is the share of x in w. Vertices at x = 0 keep w = 1,
	// while the one moved to x = 2 gets 1 − 2 = −1.
	ViewProjection.M[0][3] = -1.f;
	FWalkFixture Walk(Screen, ViewProjection);
	FVessaGlassProxy Proxy;
	SetElementQuad(Proxy, 10, 8, 30, 20);
	Proxy.MeshVertices[3].Position.X = 2.f;
	FVessaBackdropCapture Capture;
	ASSERT_TRUE(CaptureEffectBackdrop(Walk.Context(), Proxy, 0.f, 1, Capture));
	EXPECT_EQ(Capture.CopyOrigin, FIntPoint(0, 0));
	EXPECT_EQ(Capture.Texture->Desc.Extent, FIntPoint(64, 48));
	// Any three corners of a rectangle still span its full bounds, so the frame stays 20 by 12 at
	// (10, 8) although one vertex is left out.
	ExpectRect(Capture.ElementRect, FVector4f(10.f, 8.f, 20.f, 12.f));
}

TEST(VessaGlassProxy, FrostBuildsTheFullPyramidWithTheWidestMargin)
{
	struct FCase
	{
		float Frost;
		float Refraction;
		int32 Grow;
		int32 Downs;
		int32 Ups;
	};
	// Five levels need a margin of 3 · 32 + 1 = 97 pixels, and 5 downs with 0 + 1 + 2 + 3 + 4 = 10
	// ups. Refraction adds its 18 pixels on top; without frost the margin is 1 and no pyramid is
	// built.
	for (const FCase& Case : {FCase{0.5f, 0.f, 97, 5, 10}, FCase{0.5f, 18.f, 97 + 18, 5, 10}, FCase{0.f, 18.f, 1 + 18, 0, 0}})
	{
		SCOPED_TRACE(Case.Grow);
		FScreenFixture Screen(FIntPoint(512, 384));
		FWalkFixture Walk(Screen);
		FVessaGlassProxy Proxy;
		SetElementQuad(Proxy, 200, 150, 260, 190);
		Proxy.Glass.Frost = Case.Frost;
		Proxy.Glass.Refraction = Case.Refraction;
		Proxy.RenderWithBackdrop(Walk.Context());
		FRDGTextureRef Backdrop = Walk.Backdrop();
		ASSERT_NE(Backdrop, nullptr);
		EXPECT_EQ(Backdrop->Desc.Extent, FIntPoint(62 + 2 * Case.Grow, 42 + 2 * Case.Grow));
		const TArray<FString> Names = PassNames(Walk.GraphBuilder);
		EXPECT_EQ(CountOf(Names, TEXT("VessaUI_BlurDown")), Case.Downs);
		EXPECT_EQ(CountOf(Names, TEXT("VessaUI_BlurUp")), Case.Ups);
		ASSERT_EQ(CountOf(Names, TEXT("VessaUIBackdropComposite")), 1);
		EXPECT_EQ(Names.Last(), TEXT("VessaUIBackdropComposite"));
		if (Case.Frost == 0.f)
		{
			// Without frost every level is the copy itself.
			for (FRDGTextureRef Read : Walk.GraphBuilder.GetPasses().Last()->GetReads())
			{
				if (Read) { EXPECT_EQ(Read, Backdrop); }
			}
		}
	}
}

TEST(VessaGlassProxy, ComposesTheGlassOverTheElementOnlyAndAtMost129ShapeRows)
{
	FScreenFixture Screen(FIntPoint(96, 64), Checker);
	FWalkFixture Walk(Screen);
	FVessaGlassProxy Proxy;
	SetElementQuad(Proxy, 16, 16, 80, 48);
	Proxy.Glass.Frost = 1.f;
	// Highlight and shadow are switched off so that the frost alone changes the colours under the
	// element.
	Proxy.Glass.HighlightStrength = 0.f;
	Proxy.Glass.ShadowStrength = 0.f;
	Proxy.RenderWithBackdrop(Walk.Context());
	Walk.GraphBuilder.Execute();
	// The frosted middle averages the checker; outside the element it stays as it was.
	EXPECT_NEAR(Screen.Texel(48, 32).R, 0.5f, 0.1f);
	EXPECT_NEAR(Screen.Texel(49, 32).R, 0.5f, 0.1f);
	// The quad's far edges are exclusive: it covers x 16 to 79 and y 16 to 47, so 80 and 48 are
	// the first pixels outside.
	for (const FIntPoint P : {FIntPoint(15, 32), FIntPoint(80, 32), FIntPoint(48, 15), FIntPoint(48, 48), FIntPoint(2, 2)})
		ExpectNear(Screen.Texel(P.X, P.Y), Checker(P.X, P.Y));

	FVessaBackdropCapture Capture;
	Capture.Texture = Walk.Backdrop();
	FVessaBackdropCompositeParams Params;
	Params.Kind = EVessaBackdropKind::Glass;
	Params.Glass.ShapeMode = 1;
	// One row more than the shader parameters take: the last one has to be dropped while row 128
	// still arrives.
	for (int32 I = 0; I < 130; ++I) Params.Glass.ShapeRows.Add(FVector4f(float(I), 0, 0, 0));
	FVessaUIBackdropCompositePS::FParameters Parameters;
	FVessaUIBackdropCompositePS::FPermutationDomain Permutation;
	GetBackdropCompositeParameters(Walk.Context(), Proxy, Capture, Params, Parameters, Permutation);
	// The permutation id combines the kind and the shape mode: Glass gives 2 and shape mode 1 adds
	// 12. The procedural blur test below gets 1 for Blur.
	EXPECT_EQ(Permutation.ToDimensionValueId(), 2 + 12);
	EXPECT_EQ(Parameters.VessaUI_GlassShapeRows[128], FVector4f(128, 0, 0, 0));
	Params.Glass.ShapeMode = 0;
	GetBackdropCompositeParameters(Walk.Context(), Proxy, Capture, Params, Parameters, Permutation);
	EXPECT_EQ(Permutation.ToDimensionValueId(), 2);
	// Parameters still holds the rows of the call before, so this also shows that shape mode 0
	// overwrites them instead of leaving row 5 at (5, 0, 0, 0).
	EXPECT_EQ(Parameters.VessaUI_GlassShapeRows[5], FVector4f(0, 0, 0, 1));
}

TEST(VessaGlassProxy, NoOpacityDrawsNothing)
{
	FScreenFixture Screen(FIntPoint(32, 32));
	FWalkFixture Walk(Screen);
	FVessaGlassProxy Proxy;
	SetElementQuad(Proxy, 4, 4, 20, 20);
	Proxy.Glass.Opacity = 0.f;
	Proxy.RenderWithBackdrop(Walk.Context());
	EXPECT_TRUE(Walk.GraphBuilder.GetPasses().IsEmpty());
}

TEST(VessaBackgroundBlurProxy, AStrengthMapGoesThroughThePyramidAndNoneThroughTheTarget)
{
	struct FCase
	{
		EVessaBlurStrengthMapKind Kind;
		int32 MaxLevel;
		int32 Levels;
	};
	// With a map the level count is MaxLevel held between 1 and 5, so 9 becomes 5 and 0 becomes 1.
	// MaxDownSampleLevel stays at 2 throughout and does not limit the pyramid.
	for (const FCase& Case : {FCase{EVessaBlurStrengthMapKind::None, 5, 0}, FCase{EVessaBlurStrengthMapKind::Linear, 3, 3},
			 FCase{EVessaBlurStrengthMapKind::Radial, 9, 5}, FCase{EVessaBlurStrengthMapKind::Linear, 0, 1}})
	{
		SCOPED_TRACE(Case.MaxLevel);
		FScreenFixture Screen(FIntPoint(320, 256));
		FWalkFixture Walk(Screen);
		FVessaBackgroundBlurProxy Proxy;
		SetElementQuad(Proxy, 140, 110, 180, 140);
		Proxy.BlurStrength = 1.f;
		Proxy.MaxDownSampleLevel = 2;
		Proxy.StrengthMap.Kind = Case.Kind;
		Proxy.StrengthMap.MaxLevel = Case.MaxLevel;
		Proxy.RenderWithBackdrop(Walk.Context());
		const TArray<FString> Names = PassNames(Walk.GraphBuilder);
		if (Case.Kind == EVessaBlurStrengthMapKind::None)
		{
			EXPECT_EQ(CountOf(Names, TEXT("VessaUIBackdropComposite")), 0);
			EXPECT_EQ(CountOf(Names, TEXT("RenderMeshOnScreen")), 1);
			continue;
		}
		const int32 L = Case.Levels;
		EXPECT_EQ(CountOf(Names, TEXT("VessaUI_BlurDown")), L);
		EXPECT_EQ(CountOf(Names, TEXT("VessaUI_BlurUp")), L * (L - 1) / 2);
		EXPECT_EQ(CountOf(Names, TEXT("VessaUIBackdropComposite")), 1);
		// The margin doubles with each level: three levels give 3 · 8 + 1 = 25 pixels, so the copy
		// measures 92 by 82.
		const int32 Grow = 3 * (1 << L) + 1;
		ASSERT_NE(Walk.Backdrop(), nullptr);
		EXPECT_EQ(Walk.Backdrop()->Desc.Extent, FIntPoint(42 + 2 * Grow, 32 + 2 * Grow));
	}
}

TEST(VessaBackgroundBlurProxy, ALinearStrengthMapBlursOneSideOnly)
{
	FScreenFixture Screen(FIntPoint(128, 64), Checker);
	FWalkFixture Walk(Screen);
	FVessaBackgroundBlurProxy Proxy;
	SetElementQuad(Proxy, 16, 8, 112, 56);
	Proxy.BlurStrength = 1.f;
	Proxy.StrengthMap.Kind = EVessaBlurStrengthMapKind::Linear;
	// The ramp runs from the middle of the left edge to the middle of the right edge. Texel 17
	// sits about 2 % along it and stays nearly sharp; texel 108 sits about 96 % along and is
	// almost fully blurred.
	Proxy.StrengthMap.Points = FVector4f(0.f, 0.5f, 1.f, 0.5f);
	Proxy.StrengthMap.MaxLevel = 3;
	Proxy.RenderWithBackdrop(Walk.Context());
	Walk.GraphBuilder.Execute();
	ExpectNear(Screen.Texel(17, 30), Checker(17, 30), 0.05f);
	EXPECT_NEAR(Screen.Texel(108, 30).R, 0.5f, 0.1f);
	EXPECT_NEAR(Screen.Texel(109, 30).R, 0.5f, 0.1f);
	ExpectNear(Screen.Texel(120, 30), Checker(120, 30));
}

TEST(VessaBackgroundBlurProxy, AProceduralMapSendsTheSeedsBitsUnchanged)
{
	FScreenFixture Screen(FIntPoint(32, 32));
	FWalkFixture Walk(Screen);
	FVessaBackgroundBlurProxy Proxy;
	SetElementQuad(Proxy, 4, 4, 20, 20);
	FVessaBackdropCapture Capture;
	ASSERT_TRUE(CaptureEffectBackdrop(Walk.Context(), Proxy, 0.f, 1, Capture));
	FVessaBackdropCompositeParams Params;
	Params.Kind = EVessaBackdropKind::Blur;
	Params.StrengthMapKind = int32(EVessaBlurStrengthMapKind::Procedural);
	// As a float this pattern is a NaN, so a numeric conversion on the way to the shader could
	// alter it. The bits are compared as an integer because a NaN never equals itself.
	Params.Seed = 0x7fc00001;
	Params.LevelCount = 9;
	FVessaUIBackdropCompositePS::FParameters Parameters;
	FVessaUIBackdropCompositePS::FPermutationDomain Permutation;
	GetBackdropCompositeParameters(Walk.Context(), Proxy, Capture, Params, Parameters, Permutation);
	int32 Bits = 0;
	std::memcpy(&Bits, &Parameters.VessaUI_StrengthPoints.X, sizeof(Bits));
	EXPECT_EQ(Bits, 0x7fc00001);
	// A level count of 9 is cut to 5 before it is sent.
	EXPECT_EQ(Parameters.VessaUI_StrengthParams.Z, 5.f);
	// Every missing level reads the capture.
	EXPECT_EQ(Parameters.VessaUI_Level3, Capture.Texture->GetRHI());
	EXPECT_EQ(Permutation.ToDimensionValueId(), 1);
}

// A canvas scale of 2 puts two target pixels under each of the canvas's units: an effect on the
// backdrop and one on a group of children measure the same two pixels per unit.
TEST(VessaBackdropCapture, BackdropAndGroupEffectsMeasureOnePixelScaleUnderACanvasScale)
{
	FScreenFixture Screen(FIntPoint(128, 96));
	FWalkFixture Walk(Screen);
	const FMatrix44f CanvasScale(FScaleMatrix(FVector(2, 2, 2)));
	FVessaGlassProxy Proxy;
	SetElementQuad(Proxy, 10, 8, 30, 24);
	Proxy.LocalToCanvas = CanvasScale;
	FVessaBackdropCapture Capture;
	ASSERT_TRUE(CaptureEffectBackdrop(Walk.Context(), Proxy, 0.f, 1, Capture));
	EXPECT_NEAR(Capture.PixelScale, 2.f, 1e-4f);

	FVessaUILayerEntry Group;
	Group.LocalToWorld = FMatrix(CanvasScale);
	// These bounds already include the canvas scale: the element's 10 to 30 by 8 to 24 becomes 20
	// to 60 by 16 to 48, so both measurements cover the same pixels.
	Group.Bounds = FBox(FVector(0, 20, 16), FVector(0, 60, 48));
	EXPECT_NEAR(ProjectedPixelScale(Group, Walk.Walk.ViewProjection, Walk.Walk.ViewportRect), Capture.PixelScale, 1e-4f);
	// A ForceInit box is empty and has no centre to measure at, so the scale is taken at the
	// origin; this projection gives 2 everywhere.
	Group.Bounds = FBox(ForceInit);
	EXPECT_NEAR(ProjectedPixelScale(Group, Walk.Walk.ViewProjection, Walk.Walk.ViewportRect), 2.f, 1e-4f) << "measured at the origin";
}

TEST(VessaBackdropEffectProxy, AppliesItsEffectToTheCaptureAndComposesItUnderTheElement)
{
	FScreenFixture Screen(FIntPoint(64, 48));
	FWalkFixture Walk(Screen);
	FVessaBackdropEffectProxy Proxy;
	SetElementQuad(Proxy, 10, 12, 40, 30);
	Proxy.Effect = CreateAdjustEffect(InvertPack());
	Proxy.RenderWithBackdrop(Walk.Context());
	const TArray<FString> Names = PassNames(Walk.GraphBuilder);
	EXPECT_EQ(CountOf(Names, TEXT("VessaUI_Adjusted")), 1);
	EXPECT_EQ(Names.Last(), TEXT("VessaUIBackdropComposite"));
	Walk.GraphBuilder.Execute();
	for (const FIntPoint P : {FIntPoint(10, 12), FIntPoint(39, 29), FIntPoint(25, 20)})
	{
		const FLinearColor G = Gradient(P.X, P.Y);
		ExpectNear(Screen.Texel(P.X, P.Y), FLinearColor(1.f - G.R, 1.f - G.G, 1.f - G.B, 1.f));
	}
	for (const FIntPoint P : {FIntPoint(9, 12), FIntPoint(40, 29), FIntPoint(25, 11), FIntPoint(25, 30)})
		ExpectNear(Screen.Texel(P.X, P.Y), Gradient(P.X, P.Y));

	// The first graph has already executed, so the proxy without an effect gets a screen and walk
	// of its own. It must record no pass, not even the copy.
	FScreenFixture Other(FIntPoint(64, 48));
	FWalkFixture Second(Other);
	FVessaBackdropEffectProxy Empty;
	SetElementQuad(Empty, 10, 12, 40, 30);
	Empty.RenderWithBackdrop(Second.Context());
	EXPECT_TRUE(Second.GraphBuilder.GetPasses().IsEmpty());
}

TEST(VessaBackdropEffectProxy, TheEffectSeesTheCapturesPlaceAndItsMarginGrowsTheCopy)
{
	FScreenFixture Screen(FIntPoint(64, 48));
	FWalkFixture Walk(Screen);
	FVessaBackdropEffectProxy Proxy;
	SetElementQuad(Proxy, 10, 12, 40, 30);
	// The test keeps its own reference so that it can read Seen afterwards. Apply runs while the
	// passes are recorded, so no Execute is needed.
	auto Effect = MakeShared<FMarginEffect>(2.2f);
	Proxy.Effect = Effect;
	Proxy.RenderWithBackdrop(Walk.Context());
	// Pixel margin 1 and 2.2 units at one pixel each: 4 pixels beyond the one-pixel rim.
	EXPECT_EQ(Effect->Seen.Origin, FIntPoint(5, 7));
	// Frame holds two corners, unlike ElementRect, which holds a corner and a size: the 30 by 18
	// element at (5, 5) ends at (35, 23).
	ExpectRect(Effect->Seen.Frame, FVector4f(5.f, 5.f, 35.f, 23.f));
	EXPECT_NEAR(Effect->Seen.PixelScale, 1.f, 1e-4f);
	EXPECT_TRUE(Effect->Seen.bOutermost);
}
