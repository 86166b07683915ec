/*
 * Checks the post-process proxies from two sides: the render commands their handles send, and the
 * render graph passes that find the layer and write a result over it. Handle setters only queue
 * work, so the command tests flush before they read proxy state. The graph tests look at pass
 * names while the graph is being built, then execute it and compare texels with the known picture.
 * Pixels outside an element, or masked out of it, are expected to keep their gradient colour.
 */
#include "CoreMinimal.h"
#include "Engine/Texture2D.h"
#include "RenderingThread.h"
#include "TextureResource.h"
#include "VessaPostProcessProxyHandle.h"
#include "VessaUIEffect.h"
#include "VessaUIPostProcessPasses.h"
#include "VessaUIPostProcessTestFixture.h"

#include <gtest/gtest.h>

using namespace VessaUIPostProcessTest;

namespace
{
// Passes its source through unchanged and counts preparations, so a test can tell one
// PrepareResources call from two.
struct FCountingEffect : IVessaUIEffect
{
	FRDGTextureRef Apply(FRDGBuilder&, FGlobalShaderMap*, FRDGTextureRef Source, const FVessaUIEffectContext&) const override { return Source; }
	void PrepareResources() override { ++Prepared; }
	int32 Prepared = 0;
};

// Raises the caller's flag on destruction. The flag is held by reference and must outlive the
// proxy, including any queued command that still owns it.
struct FDyingGlass : FVessaGlassProxy
{
	explicit FDyingGlass(bool& bInDied) : bDied(bInDied) {}
	~FDyingGlass() override { bDied = true; }
	bool& bDied;
};

// Returns the names of the render commands that Send queues, in order. The first flush keeps
// earlier commands out of the log; the second runs Send's commands while logging is still on, so
// proxy state can be read as soon as this returns.
TArray<FString> RunLogged(TFunction<void()> Send)
{
	FlushRenderingCommands();
	SetRenderCommandLogging(true);
	Send();
	FlushRenderingCommands();
	SetRenderCommandLogging(false);
	return TakeRenderCommandLog();
}

FTextureRHIRef SolidTexture(FIntPoint Size, FLinearColor Color) { return MakeTexture(Size, [Color](int32, int32) { return Color; }); }
}

TEST(VessaPostProcessCommands, EachCommandRunsUnderItsNameAndOnlyOnItsKind)
{
	auto Blur = MakeShared<FVessaBackgroundBlurProxy>();
	auto Pixelate = MakeShared<FVessaBackgroundPixelateProxy>();
	auto Glass = MakeShared<FVessaGlassProxy>();
	auto Sort = MakeShared<FVessaPixelSortProxy>();
	const FVessaPostProcessProxyHandle BlurHandle(Blur), PixelateHandle(Pixelate), GlassHandle(Glass), SortHandle(Sort);
	FVessaGlassParams Params;
	Params.Frost = 0.5f;
	Params.ShapeRows = {FVector4f(1, 2, 3, 4)};

	// Seven calls give six log entries: the setter on the wrong kind is still logged, while the
	// one on the empty handle queues nothing.
	const TArray<FString> Log = RunLogged([&] {
		BlurHandle.SetBlurStrength(0.75f);
		// Runs after the plain strength command and overwrites it, so the proxy ends at 0.5 rather
		// than 0.75.
		BlurHandle.SetBlurStrengthAndLevel(0.5f, 4);
		PixelateHandle.SetPixelateStrength(12.f);
		GlassHandle.UpdateParameters(Params);
		SortHandle.SetPixelSortParameters(3, FVector2f(0.1f, 0.9f), 0, 2, 1, 16, 0.25f, true);
		// Sent to the wrong kind: queued, but the proxy is left alone.
		PixelateHandle.SetBlurStrength(9.f);
		FVessaPostProcessProxyHandle().SetBlurStrength(1.f);
	});
	const TArray<FString> Expected = {TEXT("FVessaBackgroundBlur_UpdateData"), TEXT("FVessaBackgroundBlur_UpdateData"),
		TEXT("FVessaBackgroundPixelate_UpdateData"), TEXT("FVessaGlass_Update"), TEXT("FVessaPixelSort_UpdateData"),
		TEXT("FVessaBackgroundBlur_UpdateData")};
	EXPECT_EQ(Log, Expected);
	EXPECT_EQ(Blur->BlurStrength, 0.5f);
	EXPECT_EQ(Blur->MaxDownSampleLevel, 4);
	// Still 12, not the 9 that the blur command carried to this proxy.
	EXPECT_EQ(Pixelate->PixelateStrength, 12.f);
	EXPECT_EQ(Glass->Glass.Frost, 0.5f);
	ASSERT_EQ(Glass->Glass.ShapeRows.Num(), 1);
	EXPECT_EQ(Glass->Glass.ShapeRows[0], FVector4f(1, 2, 3, 4));
	EXPECT_EQ(Sort->Passes, 3);
	EXPECT_EQ(Sort->Band, FVector2f(0.1f, 0.9f));
	EXPECT_EQ(Sort->SortAxis, 0);
	EXPECT_EQ(Sort->SortKey, 2);
	EXPECT_EQ(Sort->IntervalMode, 1);
	EXPECT_EQ(Sort->IntervalLength, 16);
	EXPECT_EQ(Sort->Randomness, 0.25f);
	EXPECT_TRUE(Sort->bDescending);
}

TEST(VessaPostProcessCommands, KindsAreActiveByTheirOwnRules)
{
	EXPECT_FALSE(FVessaBackgroundBlurProxy().IsActive());
	EXPECT_FALSE(FVessaBackgroundPixelateProxy().IsActive());
	EXPECT_TRUE(FVessaGlassProxy().IsActive());
	EXPECT_FALSE(FVessaBackdropEffectProxy().IsActive());
	FVessaPixelSortProxy Sort;
	EXPECT_FALSE(Sort.IsActive());
	// Passes alone switches the sort on here, since the default band is not empty.
	Sort.Passes = 2;
	EXPECT_TRUE(Sort.IsActive());
	// A band whose ends meet selects nothing, so the sort is inactive even with two passes set.
	Sort.Band = FVector2f(0.5f, 0.5f);
	EXPECT_FALSE(Sort.IsActive());
	FVessaGlassProxy Clear;
	// Glass is active by default, unlike the other kinds here; zero opacity turns it off.
	Clear.Glass.Opacity = 0.f;
	EXPECT_FALSE(Clear.IsActive());
}

TEST(VessaPostProcessCommands, AnEffectIsPreparedOnceBeforeItIsHeldAndNoneDeactivates)
{
	auto Proxy = MakeShared<FVessaBackdropEffectProxy>();
	const FVessaPostProcessProxyHandle Handle(Proxy);
	auto Effect = MakeShared<FCountingEffect>();
	// Setting the same effect twice sends two commands but must prepare it just once.
	const TArray<FString> Log = RunLogged([&] {
		Handle.SetEffect(Effect);
		Handle.SetEffect(Effect);
	});
	EXPECT_EQ(Log, TArray<FString>({TEXT("FVessaBackdropEffect_Update"), TEXT("FVessaBackdropEffect_Update")}));
	EXPECT_EQ(Effect->Prepared, 1);
	EXPECT_TRUE(Proxy->IsActive());
	// The walk's own guard does not prepare it a second time either.
	Effect->EnsurePrepared();
	EXPECT_EQ(Effect->Prepared, 1);

	// Clearing is queued as well, so the flush has to come before the checks.
	Handle.SetEffect(nullptr);
	FlushRenderingCommands();
	EXPECT_FALSE(Proxy->IsActive());
	// Only the local pointer is left, which shows that neither the proxy nor a finished command
	// still holds the effect.
	EXPECT_EQ(Effect.GetSharedReferenceCount(), 1);
}

TEST(VessaPostProcessCommands, TheStrengthMapKeepsOnlyTheTexturesRenderReferences)
{
	auto Proxy = MakeShared<FVessaBackgroundBlurProxy>();
	const FVessaPostProcessProxyHandle Handle(Proxy);
	UTexture2D* Texture = UTexture2D::CreateTransient(4, 4);
	Texture->UpdateResource();
	// The resource is initialised on the render thread, so its RHI texture and sampler can be
	// compared only after this flush.
	FlushRenderingCommands();
	ASSERT_NE(Texture->GetResource(), nullptr);

	FVessaBlurStrengthBlock Block;
	Block.Kind = EVessaBlurStrengthMapKind::Texture;
	Block.Texture = Texture;
	Block.Seed = 77;
	EXPECT_EQ(RunLogged([&] { Handle.SetStrengthMap(Block); }), TArray<FString>({TEXT("FVessaBackgroundBlur_UpdateStrengthMap")}));
	EXPECT_EQ(Proxy->StrengthTexture, Texture->GetResource()->TextureRHI);
	EXPECT_EQ(Proxy->StrengthSampler, Texture->GetResource()->SamplerStateRHI);
	// The proxy's copy of the block drops the UTexture2D pointer and keeps the RHI references
	// instead, so render code does not depend on the lifetime of a game-thread object. Plain
	// fields such as Seed and Kind come through unchanged.
	EXPECT_EQ(Proxy->StrengthMap.Texture, nullptr);
	EXPECT_EQ(Proxy->StrengthMap.Seed, 77);
	EXPECT_EQ(Proxy->StrengthMap.Kind, EVessaBlurStrengthMapKind::Texture);

	// Kind still says Texture here; a null texture alone must clear both the texture and the
	// sampler left by the previous block.
	Block.Texture = nullptr;
	Handle.SetStrengthMap(Block);
	FlushRenderingCommands();
	EXPECT_FALSE(Proxy->StrengthTexture.IsValid());
	EXPECT_FALSE(Proxy->StrengthSampler.IsValid());
}

TEST(VessaPostProcessCommands, ReleaseEmptiesTheHandleAndTheProxyDiesOnTheRenderThread)
{
	bool bDied = false;
	// The proxy is made as a temporary, so the test keeps no reference of its own that would hold
	// it alive past the release.
	FVessaPostProcessProxyHandle Handle(TSharedPtr<FVessaPostProcessRenderElementProxy>(MakeShared<FDyingGlass>(bDied)));
	FlushRenderingCommands();
	EXPECT_EQ(RunLogged([&] {
		// The handle is empty at once, but the queued command keeps the proxy alive until it runs,
		// in the flush after this lambda.
		Handle.Release();
		EXPECT_FALSE(Handle.IsValid());
		EXPECT_FALSE(bDied);
	}),
		TArray<FString>({TEXT("FVessaPostProcess_ReleaseRenderProxy")}));
	EXPECT_TRUE(bDied);
}

TEST(VessaPostProcessScreen, FindsTheLayerInTheGraphRegistersItOrResolvesIt)
{
	FScreenFixture Known(FIntPoint(8, 8));
	{
		FRDGBuilder GraphBuilder(FRHICommandListImmediate::Get());
		// Registered under another name first: the lookup must return this same graph texture
		// instead of registering the target again.
		FRDGTextureRef Registered = GraphBuilder.RegisterExternalTexture(Known.Pooled, TEXT("VessaUITestLayer"));
		const FVessaPostProcessScreen Screen = GetPostProcessScreen(GraphBuilder, nullptr, ShaderMap(), Known.Pooled);
		EXPECT_EQ(Screen.Screen, Registered);
		EXPECT_EQ(Screen.Resolved, Registered);
		EXPECT_EQ(Screen.SampleCount, 1);
		EXPECT_EQ(Screen.Size, FIntPoint(8, 8));
	}
	{
		// A new graph does not know the target, so the lookup registers it under its own name. A
		// single-sampled target needs no resolve, hence no pass.
		FRDGBuilder GraphBuilder(FRHICommandListImmediate::Get());
		const FVessaPostProcessScreen Screen = GetPostProcessScreen(GraphBuilder, nullptr, ShaderMap(), Known.Pooled);
		ASSERT_NE(Screen.Screen, nullptr);
		EXPECT_EQ(FString(Screen.Screen->GetName()), TEXT("VessaUIPostProcessScreen"));
		EXPECT_TRUE(GraphBuilder.GetPasses().IsEmpty());
	}
	{
		// With four samples the resolved texture is a separate single-sampled one. It has contents
		// only once the graph has executed, and pixel (5, 3) must then read (5/64, 3/64, 0.5, 1).
		FScreenFixture Multisampled(FIntPoint(8, 8), Gradient, 4);
		FRDGBuilder GraphBuilder(FRHICommandListImmediate::Get());
		const FVessaPostProcessScreen Screen = GetPostProcessScreen(GraphBuilder, nullptr, ShaderMap(), Multisampled.Pooled);
		EXPECT_EQ(Screen.SampleCount, 4);
		ASSERT_NE(Screen.Resolved, Screen.Screen);
		EXPECT_EQ(FString(Screen.Resolved->GetName()), TEXT("VessaUIPostProcessScreenResolved"));
		EXPECT_EQ(Screen.Resolved->Desc.NumSamples, 1);
		GraphBuilder.Execute();
		ExpectNear(Screen.Resolved->GetRHI()->ReadTexel(5, 3), Gradient(5, 3));
	}
	// A null layer target yields a null Screen, which callers can test for.
	FRDGBuilder GraphBuilder(FRHICommandListImmediate::Get());
	EXPECT_EQ(GetPostProcessScreen(GraphBuilder, nullptr, ShaderMap(), nullptr).Screen, nullptr);
}

TEST(VessaPostProcessOutput, TheRegionCopyHoldsTheScreenUnderTheElement)
{
	FScreenFixture Screen(FIntPoint(48, 40));
	FVessaBackgroundBlurProxy Proxy;
	SetElementQuad(Proxy, 10, 6, 30, 22);
	FRDGBuilder GraphBuilder(FRHICommandListImmediate::Get());
	FRDGTextureRef Source = GraphBuilder.RegisterExternalTexture(Screen.Pooled, TEXT("VessaUITestLayer"));
	// The target is the size of the quad, 30 - 10 by 22 - 6, so one region texel matches one
	// screen pixel and no filtering blurs the comparison.
	FRDGTextureRef Destination = CreateEffectTarget(GraphBuilder, FIntPoint(20, 16), PF_FloatRGBA, TEXT("VessaUITestRegion"));
	CopyRenderTargetOnMeshRegion(nullptr, GraphBuilder, Destination, Source, ShaderMap(), Proxy.RegionVertices, PixelViewProjection(Screen.Size), false,
		FIntRect(0, 0, 20, 16), FVector4f(1, 1, 0, 0));
	EXPECT_EQ(PassNames(GraphBuilder), TArray<FString>({TEXT("CopyRenderTargetOnMeshRegion")}));
	GraphBuilder.Execute();
	// The four corners catch a flip or an offset by one. The inner point (7, 9) must hold screen
	// pixel (17, 15), which is (17/64, 15/64, 0.5, 1).
	for (const FIntPoint P : {FIntPoint(0, 0), FIntPoint(19, 0), FIntPoint(0, 15), FIntPoint(19, 15), FIntPoint(7, 9)})
	{
		SCOPED_TRACE(P.X * 100 + P.Y);
		ExpectNear(Destination->GetRHI()->ReadTexel(P.X, P.Y), Gradient(10 + P.X, 6 + P.Y));
	}
}

TEST(VessaPostProcessOutput, TheMeshPathTintsOnlyThePixelsUnderTheElement)
{
	struct FCase
	{
		EVessaPostProcessTintMode Mode;
		FVector4f Tint;
		FLinearColor Expected;
	};
	const FLinearColor Source(0.4f, 0.6f, 0.8f, 1.f);
	// Tint alpha sets how strongly the tint acts. Multiply with black at 0.5 scales by half: 0.4
	// becomes 0.2. Blend with red at 0.5 gives 0.4 * 0.5 + 1 * 0.5 = 0.7 in red and 0.6 * 0.5 =
	// 0.3 in green. Additive adds 0.2 to red and green. Alpha is expected to stay 1 throughout.
	for (const FCase& Case : {FCase{EVessaPostProcessTintMode::Multiply, FVector4f(1, 1, 1, 1), Source},
			 FCase{EVessaPostProcessTintMode::Multiply, FVector4f(0.5f, 0.f, 1.f, 1.f), FLinearColor(0.2f, 0.f, 0.8f, 1.f)},
			 FCase{EVessaPostProcessTintMode::Multiply, FVector4f(0.f, 0.f, 0.f, 0.5f), FLinearColor(0.2f, 0.3f, 0.4f, 1.f)},
			 FCase{EVessaPostProcessTintMode::Blend, FVector4f(1.f, 0.f, 0.f, 0.5f), FLinearColor(0.7f, 0.3f, 0.4f, 1.f)},
			 FCase{EVessaPostProcessTintMode::Additive, FVector4f(0.2f, 0.2f, 0.f, 1.f), FLinearColor(0.6f, 0.8f, 0.8f, 1.f)}})
	{
		SCOPED_TRACE(int32(Case.Mode));
		FScreenFixture Screen(FIntPoint(32, 24));
		FVessaBackgroundBlurProxy Proxy;
		SetElementQuad(Proxy, 4, 4, 12, 10);
		Proxy.TintMode = Case.Mode;
		Proxy.TintColor = Case.Tint;
		FRDGBuilder GraphBuilder(FRHICommandListImmediate::Get());
		const FVessaPostProcessScreen Out = GetPostProcessScreen(GraphBuilder, nullptr, ShaderMap(), Screen.Pooled);
		FRDGTextureRef Result = GraphBuilder.RegisterExternalTexture(CreateRenderTarget(SolidTexture(FIntPoint(8, 6), Source), TEXT("R")), TEXT("R"));
		WritePostProcessOutput(Proxy, GraphBuilder, nullptr, ShaderMap(), nullptr, Out, Result, false, PixelViewProjection(Screen.Size), false, 0.f, 0,
			FVector4f(1, 1, 0, 0), FIntRect(0, 0, 32, 24), nullptr);
		EXPECT_EQ(PassNames(GraphBuilder), TArray<FString>({TEXT("RenderMeshOnScreen")}));
		GraphBuilder.Execute();
		// First and last pixels of the half-open quad [4, 12) × [4, 10); the loop below takes the
		// pixels just past each edge, plus a distant one.
		ExpectNear(Screen.Texel(4, 4), Case.Expected);
		ExpectNear(Screen.Texel(11, 9), Case.Expected);
		for (const FIntPoint P : {FIntPoint(3, 4), FIntPoint(12, 9), FIntPoint(4, 3), FIntPoint(11, 10), FIntPoint(30, 20)})
			ExpectNear(Screen.Texel(P.X, P.Y), Gradient(P.X, P.Y));
	}
}

TEST(VessaPostProcessOutput, AnOutputTargetTakesTheColourCorrectedResultAndTheScreenIsUntouched)
{
	FScreenFixture Screen(FIntPoint(16, 16));
	FVessaBackgroundBlurProxy Proxy;
	SetElementQuad(Proxy, 2, 2, 10, 10);
	// Setting an output target sends the result there through a colour-correcting copy, in place
	// of the mesh draw on the screen.
	Proxy.OutputTarget = SolidTexture(FIntPoint(8, 8), FLinearColor(0, 0, 0, 0));
	FRDGBuilder GraphBuilder(FRHICommandListImmediate::Get());
	const FVessaPostProcessScreen Out = GetPostProcessScreen(GraphBuilder, nullptr, ShaderMap(), Screen.Pooled);
	FRDGTextureRef Result = GraphBuilder.RegisterExternalTexture(CreateRenderTarget(SolidTexture(FIntPoint(8, 8), FLinearColor(0.25f, 0.5f, 1.f, 1.f)), TEXT("R")), TEXT("R"));
	WritePostProcessOutput(Proxy, GraphBuilder, nullptr, ShaderMap(), nullptr, Out, Result, false, PixelViewProjection(Screen.Size), false, 0.f, 0,
		FVector4f(1, 1, 0, 0), FIntRect(0, 0, 16, 16), nullptr);
	EXPECT_EQ(PassNames(GraphBuilder), TArray<FString>({TEXT("VessaUICopyRenderTarget_ColorCorrect")}));
	EXPECT_EQ(TexturesNamed(GraphBuilder, TEXT("VessaUIPostProcessOutputTarget")).Num(), 1);
	GraphBuilder.Execute();
	// Colour is raised to 1 / 2.2, so 0.25 becomes about 0.533 and 0.5 about 0.730, while 1 and
	// the alpha stay as they are.
	ExpectNear(Proxy.OutputTarget->ReadTexel(3, 5), FLinearColor(FMath::Pow(0.25f, 1.f / 2.2f), FMath::Pow(0.5f, 1.f / 2.2f), 1.f, 1.f));
	// Steps of three reach pixels both inside and outside the quad, so a stray draw of the element
	// would show up as well.
	for (int32 Y = 0; Y < 16; Y += 3)
		for (int32 X = 0; X < 16; X += 3) ExpectNear(Screen.Texel(X, Y), Gradient(X, Y));
}

TEST(VessaPostProcessOutput, AFullTargetResultGoesOverTheScreenUnlessItIsTheScreen)
{
	FScreenFixture Screen(FIntPoint(16, 16));
	// No quad is set on this proxy: a full-target result is copied over the whole screen without
	// using the element's mesh.
	FVessaBackgroundBlurProxy Proxy;
	{
		FRDGBuilder GraphBuilder(FRHICommandListImmediate::Get());
		const FVessaPostProcessScreen Out = GetPostProcessScreen(GraphBuilder, nullptr, ShaderMap(), Screen.Pooled);
		// The result already is the screen, so there is nothing to copy and no pass may be added.
		WritePostProcessOutput(Proxy, GraphBuilder, nullptr, ShaderMap(), nullptr, Out, Out.Screen, true, PixelViewProjection(Screen.Size), false, 0.f, 0,
			FVector4f(1, 1, 0, 0), FIntRect(0, 0, 16, 16), nullptr);
		EXPECT_TRUE(GraphBuilder.GetPasses().IsEmpty());
	}
	FRDGBuilder GraphBuilder(FRHICommandListImmediate::Get());
	const FVessaPostProcessScreen Out = GetPostProcessScreen(GraphBuilder, nullptr, ShaderMap(), Screen.Pooled);
	// Smaller than the screen on purpose: the 4 by 4 result has to stretch over all 16 by 16
	// pixels, so opposite corners are checked.
	FRDGTextureRef Result = GraphBuilder.RegisterExternalTexture(CreateRenderTarget(SolidTexture(FIntPoint(4, 4), FLinearColor(0, 1, 0, 1)), TEXT("R")), TEXT("R"));
	WritePostProcessOutput(Proxy, GraphBuilder, nullptr, ShaderMap(), nullptr, Out, Result, true, PixelViewProjection(Screen.Size), false, 0.f, 0,
		FVector4f(1, 1, 0, 0), FIntRect(0, 0, 16, 16), nullptr);
	EXPECT_EQ(PassNames(GraphBuilder), TArray<FString>({TEXT("VessaUICopyRenderTarget")}));
	GraphBuilder.Execute();
	ExpectNear(Screen.Texel(0, 0), FLinearColor(0, 1, 0, 1));
	ExpectNear(Screen.Texel(15, 15), FLinearColor(0, 1, 0, 1));
}

TEST(VessaPostProcessOutput, TheElementMaskCutsTheResultAndALostMaskBindsWhite)
{
	UTexture2D* Mask = UTexture2D::CreateTransient(16, 1);
	Mask->UpdateResource();
	FlushRenderingCommands();
	ASSERT_NE(Mask->GetResource(), nullptr);
	// The left half of the element is masked out, the right half kept.
	for (int32 X = 0; X < 16; ++X)
		Mask->GetResource()->TextureRHI->GetReferencedTexture()->WriteTexel(X, 0, FLinearColor(1, 1, 1, X < 8 ? 0.f : 1.f));

	// The second round sets the mask and then clears it, to show that the earlier mask does not
	// linger and that the element is drawn whole.
	for (const bool bLost : {false, true})
	{
		SCOPED_TRACE(bLost);
		auto Proxy = MakeShared<FVessaBackgroundBlurProxy>();
		// The element covers the whole 16 by 8 screen, so mask column X lies over screen column X
		// and the cut falls between columns 7 and 8.
		SetElementQuad(*Proxy, 0, 0, 16, 8);
		const FVessaPostProcessProxyHandle Handle(Proxy);
		Handle.SetMaskTexture(Mask->GetResource());
		if (bLost) Handle.SetMaskTexture(nullptr);
		FlushRenderingCommands();
		EXPECT_EQ(Proxy->MaskTexture.IsValid(), !bLost);

		FScreenFixture Screen(FIntPoint(16, 8));
		FRDGBuilder GraphBuilder(FRHICommandListImmediate::Get());
		const FVessaPostProcessScreen Out = GetPostProcessScreen(GraphBuilder, nullptr, ShaderMap(), Screen.Pooled);
		FRDGTextureRef Result = GraphBuilder.RegisterExternalTexture(CreateRenderTarget(SolidTexture(FIntPoint(16, 8), FLinearColor(1, 0, 0, 1)), TEXT("R")), TEXT("R"));
		WritePostProcessOutput(*Proxy, GraphBuilder, nullptr, ShaderMap(), nullptr, Out, Result, false, PixelViewProjection(Screen.Size), false, 0.f, 0,
			FVector4f(1, 1, 0, 0), FIntRect(0, 0, 16, 8), TStaticSamplerState<SF_Point, AM_Clamp, AM_Clamp, AM_Clamp>::GetRHI());
		GraphBuilder.Execute();
		ExpectNear(Screen.Texel(12, 4), FLinearColor(1, 0, 0, 1));
		// Column 2 is under the zero-alpha half: the screen shows through while the mask is bound,
		// and red once white stands in for it. Column 12 is red in both rounds.
		ExpectNear(Screen.Texel(2, 4), bLost ? FLinearColor(1, 0, 0, 1) : Gradient(2, 4));
	}
}
