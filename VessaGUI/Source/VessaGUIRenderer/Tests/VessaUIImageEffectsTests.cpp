#include "CoreMinimal.h"
#include "Engine/Texture2D.h"
#include "RenderingThread.h"
#include "TextureResource.h"
#include "VessaUIImageEffects.h"
#include "VessaUIPostProcessTestFixture.h"

#include <gtest/gtest.h>

using namespace VessaUIPostProcessTest;

namespace
{
FRDGTextureRef Picture(FRDGBuilder& GraphBuilder, FIntPoint Size, const FPicture& Colour)
{
	return GraphBuilder.RegisterExternalTexture(CreateRenderTarget(MakeTexture(Size, Colour), TEXT("VessaUITestSource")), TEXT("VessaUITestSource"));
}

FRDGTextureRef Solid(FRDGBuilder& GraphBuilder, FLinearColor Colour) { return Picture(GraphBuilder, FIntPoint(4, 4), [Colour](int32, int32) { return Colour; }); }

FVessaAdjustmentPack OneAdjustment(std::initializer_list<float> Block, float Intensity = 1.f)
{
	FVessaAdjustmentPack Pack;
	Pack.Count = 1;
	int32 I = 0;
	for (float F : Block) Pack.Blocks[0][I++] = F;
	Pack.Intensity = Intensity;
	Pack.Ramps.SetNumZeroed(FVessaAdjustmentPack::NumRampTexels);
	return Pack;
}

FVessaUIStylizeData Layers(std::initializer_list<FVector4f> FirstRows, float Opacity = 1.f, uint8 Mode = 0)
{
	FVessaUIStylizeData Data;
	Data.LayerCount = int32(FirstRows.size());
	int32 G = 0;
	for (const FVector4f& Row : FirstRows) Data.Rows[3 * G++] = {Row.X, Row.Y, Row.Z, Row.W};
	Data.Opacity = Opacity;
	Data.EffectBlendMode = Mode;
	return Data;
}

FLinearColor ApplyAndRead(const IVessaUIEffect& Effect, FLinearColor Colour, bool bLinear = false, FIntPoint At = FIntPoint(1, 1))
{
	FRDGBuilder GraphBuilder(FRHICommandListImmediate::Get());
	FRDGTextureRef Source = Solid(GraphBuilder, Colour);
	FVessaUIEffectContext Context;
	Context.bLinear = bLinear;
	Context.bOutermost = true;
	Context.Frame = FVector4f(0, 0, 4, 4);
	FRDGTextureRef Result = Effect.Apply(GraphBuilder, ShaderMap(), Source, Context);
	GraphBuilder.Execute();
	return Result->GetRHI()->ReadTexel(At.X, At.Y);
}
}

TEST(VessaUIAdjustEffect, NothingPackedOrNoSourceReturnsTheSourceWithoutAPass)
{
	const FVessaUIAdjustEffect Empty{FVessaAdjustmentPack()};
	const FVessaUIAdjustEffect Invert(OneAdjustment({11}));
	FRDGBuilder GraphBuilder(FRHICommandListImmediate::Get());
	FRDGTextureRef Source = Solid(GraphBuilder, FLinearColor::Red);
	EXPECT_EQ(Empty.Apply(GraphBuilder, ShaderMap(), Source, FVessaUIEffectContext()), Source);
	EXPECT_EQ(Invert.Apply(GraphBuilder, ShaderMap(), nullptr, FVessaUIEffectContext()), nullptr);
	EXPECT_TRUE(GraphBuilder.GetPasses().IsEmpty());
	FRDGTextureRef Adjusted = Invert.Apply(GraphBuilder, ShaderMap(), Source, FVessaUIEffectContext());
	ASSERT_NE(Adjusted, Source);
	EXPECT_EQ(FString(Adjusted->GetName()), TEXT("VessaUI_Adjusted"));
	EXPECT_EQ(PassNames(GraphBuilder), TArray<FString>({TEXT("VessaUI_Adjusted")}));
}

TEST(VessaUIAdjustEffect, TheTableIsPaddedOrCutTo2048Entries)
{
	for (const int32 Entries : {300, 3000})
	{
		SCOPED_TRACE(Entries);
		FVessaAdjustmentPack Pack = OneAdjustment({11});
		Pack.Ramps.SetNum(Entries);
		for (int32 I = 0; I < Entries; ++I) Pack.Ramps[I] = FFloat16Color(FLinearColor(float(I) / 4096.f, 0.5f, 0.25f, 1.f));
		const FVessaUIAdjustEffect Effect(std::move(Pack));
		FRHITexture* Table = GetAdjustTable(Effect, FRHICommandListImmediate::Get());
		ASSERT_NE(Table, nullptr);
		EXPECT_EQ(GetAdjustTable(Effect, FRHICommandListImmediate::Get()), Table);
		EXPECT_EQ(Table->GetSizeXY(), FIntPoint(256, 8));
		EXPECT_EQ(Table->GetFormat(), PF_FloatRGBA);
		// Entry i is texel (i % 256, i / 256).
		EXPECT_NEAR(Table->ReadTexel(43, 1).R, 299.f / 4096.f, 1e-4f);
		EXPECT_NEAR(Table->ReadTexel(43, 1).G, 0.5f, 1e-3f);
		if (Entries == 300) { ExpectNear(Table->ReadTexel(44, 1), FLinearColor(0, 0, 0, 0)); }
		else { EXPECT_NEAR(Table->ReadTexel(255, 7).R, 2047.f / 4096.f, 1e-3f); }
	}
}

TEST(VessaUIAdjustEffect, AdjustmentsOverAKnownColour)
{
	const FLinearColor In(0.2f, 0.4f, 0.9f, 1.f);
	const float L = 0.3f * 0.2f + 0.59f * 0.4f + 0.11f * 0.9f;
	struct FCase
	{
		const char* Name;
		FVessaAdjustmentPack Pack;
		FLinearColor Expected;
	};
	FVessaAdjustmentPack Curves = OneAdjustment({3, 0});
	for (int32 I = 0; I < 256; ++I) Curves.Ramps[I] = FFloat16Color(FLinearColor(float(I) / 255.f * 0.5f, 1.f, float(I) / 255.f, 1.f));
	FVessaAdjustmentPack Two = OneAdjustment({11});
	Two.Count = 2;
	Two.Blocks[1][0] = 13;
	Two.Blocks[1][1] = 0.5f;
	FCase Cases[] = {
		{"invert", OneAdjustment({11}), FLinearColor(0.8f, 0.6f, 0.1f, 1.f)},
		{"half-opacity invert", OneAdjustment({11}, 0.5f), FLinearColor(0.5f, 0.5f, 0.5f, 1.f)},
		{"brightness", OneAdjustment({1, 0.1f, 0.f}), FLinearColor(0.3f, 0.5f, 1.f, 1.f)},
		{"threshold", OneAdjustment({13, L - 0.01f}), FLinearColor(1, 1, 1, 1)},
		{"posterize", OneAdjustment({12, 2}), FLinearColor(0, 0, 1, 1)},
		{"monochrome mixer", OneAdjustment({10, 1, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0.1f, 0, 0, 1}), FLinearColor(0.3f, 0.3f, 0.3f, 1.f)},
		{"curves", Curves, FLinearColor(0.1f, 1.f, 0.9f, 1.f)},
		{"invert then threshold", Two, FLinearColor(1, 1, 1, 1)},
	};
	for (FCase& Case : Cases)
	{
		SCOPED_TRACE(Case.Name);
		const FVessaUIAdjustEffect Effect(std::move(Case.Pack));
		ExpectNear(ApplyAndRead(Effect, In), Case.Expected, 6e-3f);
	}
}

TEST(VessaUIAdjustEffect, InvertsInDisplayEncodingOnALinearTarget)
{
	const FVessaUIAdjustEffect Effect(OneAdjustment({11}));
	const FLinearColor Out = ApplyAndRead(Effect, FLinearColor(0.5f, 0.f, 1.f, 1.f), true);
	EXPECT_NEAR(Out.R, FMath::Pow(1.f - FMath::Pow(0.5f, 1.f / 2.2f), 2.2f), 3e-3f);
	EXPECT_NEAR(Out.G, 1.f, 3e-3f);
	EXPECT_NEAR(Out.B, 0.f, 3e-3f);
}

TEST(VessaUIAdjustEffect, TheLookupTableReadsThePreparedTextureAndWhiteMeansNone)
{
	// A 2-cell table whose every texel is pure green.
	UTexture2D* Lut = UTexture2D::CreateTransient(4, 2, PF_FloatRGBA);
	Lut->UpdateResource();
	FlushRenderingCommands();
	ASSERT_NE(Lut->GetResource(), nullptr);
	Lut->GetResource()->TextureRHI->GetReferencedTexture()->Fill(FLinearColor(0, 1, 0, 1));

	FVessaAdjustmentPack Pack = OneAdjustment({15, 1.f});
	Pack.LookupTexture = Lut;
	FVessaAdjustmentPack Copy = Pack;
	FVessaUIAdjustEffect Prepared(std::move(Copy));
	Prepared.EnsurePrepared();
	EXPECT_TRUE(Prepared.LutTexture.IsValid());
	EXPECT_FALSE(Prepared.GetPack().LookupTexture.IsValid());
	ExpectNear(ApplyAndRead(Prepared, FLinearColor(0.2f, 0.4f, 0.6f, 1.f)), FLinearColor(0, 1, 0, 1));

	// Not prepared: the slot binds white, which is no table, and the colour passes unchanged.
	const FVessaUIAdjustEffect Unprepared(std::move(Pack));
	ExpectNear(ApplyAndRead(Unprepared, FLinearColor(0.2f, 0.4f, 0.6f, 1.f)), FLinearColor(0.2f, 0.4f, 0.6f, 1.f));
}

TEST(VessaUIStylizeEffect, OpacityOneAndModeZeroReturnTheLastLayerAndAnythingElseMixes)
{
	struct FCase
	{
		float Opacity;
		uint8 Mode;
		int32 Mixes;
		FLinearColor Expected;
	};
	// Two posterize layers of 2 levels: 0.3 → 0, 0.7 → 1.
	const FLinearColor In(0.3f, 0.7f, 0.3f, 1.f);
	for (const FCase& Case : {FCase{1.f, 0, 0, FLinearColor(0, 1, 0, 1)}, FCase{0.5f, 0, 1, FLinearColor(0.15f, 0.85f, 0.15f, 1.f)},
			 FCase{1.f, 2, 1, FLinearColor(0.f, 0.7f, 0.f, 1.f)}})
	{
		SCOPED_TRACE(Case.Opacity + Case.Mode);
		const FVessaUIStylizeEffect Effect(Layers({FVector4f(8, 2, 0, 0), FVector4f(8, 2, 0, 0)}, Case.Opacity, Case.Mode));
		FRDGBuilder GraphBuilder(FRHICommandListImmediate::Get());
		FRDGTextureRef Source = Solid(GraphBuilder, In);
		FVessaUIEffectContext Context;
		Context.bOutermost = true;
		FRDGTextureRef Result = Effect.Apply(GraphBuilder, ShaderMap(), Source, Context);
		const TArray<FString> Names = PassNames(GraphBuilder);
		EXPECT_EQ(CountOf(Names, TEXT("VessaUI_Stylized")), 2);
		EXPECT_EQ(CountOf(Names, TEXT("VessaUI_StylizeMixed")), Case.Mixes);
		const TArray<FRDGTextureRef> Stylized = TexturesNamed(GraphBuilder, TEXT("VessaUI_Stylized"));
		ASSERT_EQ(Stylized.Num(), 2);
		if (Case.Mixes == 0) { EXPECT_EQ(Result, Stylized.Last()); }
		else { EXPECT_EQ(FString(Result->GetName()), TEXT("VessaUI_StylizeMixed")); }
		GraphBuilder.Execute();
		ExpectNear(Result->GetRHI()->ReadTexel(2, 2), Case.Expected);
	}
	const FVessaUIStylizeEffect None(Layers({}));
	FRDGBuilder GraphBuilder(FRHICommandListImmediate::Get());
	FRDGTextureRef Source = Solid(GraphBuilder, In);
	EXPECT_EQ(None.Apply(GraphBuilder, ShaderMap(), Source, FVessaUIEffectContext()), Source);
	EXPECT_TRUE(GraphBuilder.GetPasses().IsEmpty());
}

TEST(VessaUIStylizeEffect, AVignetteDarkensTheCornersOfTheFrameOnly)
{
	FVessaUIStylizeData Data = Layers({FVector4f(7, 1.f, 0.5f, 0.2f)});
	Data.Rows[1] = {0.f, 0.f, 0.f, 0.f};
	Data.CaptureMargin = 3.f;
	const FVessaUIStylizeEffect Effect(Data);
	EXPECT_EQ(Effect.GetCaptureMargin(), 3.f);
	FRDGBuilder GraphBuilder(FRHICommandListImmediate::Get());
	FRDGTextureRef Source = Picture(GraphBuilder, FIntPoint(40, 40), [](int32, int32) { return FLinearColor(1, 1, 1, 1); });
	FVessaUIEffectContext Context;
	Context.bOutermost = true;
	Context.Frame = FVector4f(0, 0, 40, 40);
	FRDGTextureRef Result = Effect.Apply(GraphBuilder, ShaderMap(), Source, Context);
	GraphBuilder.Execute();
	ExpectNear(Result->GetRHI()->ReadTexel(20, 20), FLinearColor(1, 1, 1, 1));
	ExpectNear(Result->GetRHI()->ReadTexel(0, 0), FLinearColor(0, 0, 0, 1));
	EXPECT_LT(Result->GetRHI()->ReadTexel(36, 20).R, Result->GetRHI()->ReadTexel(28, 20).R + 1e-4f);
}

TEST(VessaPixelSortProxy, InactiveOrEmptyBandAddsNoPass)
{
	FScreenFixture Screen(FIntPoint(16, 8));
	for (const FVector2f Band : {FVector2f(0.25f, 0.8f), FVector2f(0.5f, 0.5f)})
	{
		FVessaPixelSortProxy Proxy;
		SetElementQuad(Proxy, 0, 0, 16, 8);
		Proxy.Passes = Band.X == 0.25f ? 0 : 4;
		Proxy.Band = Band;
		FRDGBuilder GraphBuilder(FRHICommandListImmediate::Get());
		Proxy.RenderWithBackdrop(Screen.Context(GraphBuilder));
		EXPECT_TRUE(GraphBuilder.GetPasses().IsEmpty());
	}
}

TEST(VessaPixelSortProxy, ARowOfDistinctLuminancesComesOutSortedWithinItsInterval)
{
	// Row values out of order in the middle eight pixels; the outer pixels lie outside the band.
	const float Values[16] = {0.f, 0.f, 0.f, 0.f, 0.7f, 0.3f, 0.6f, 0.2f, 0.5f, 0.4f, 0.65f, 0.35f, 1.f, 1.f, 1.f, 1.f};
	FScreenFixture Screen(FIntPoint(16, 4), [&](int32 X, int32) { return FLinearColor(Values[X], Values[X], Values[X], 1.f); });
	FVessaPixelSortProxy Proxy;
	SetElementQuad(Proxy, 0, 0, 16, 4);
	Proxy.Passes = 16;
	Proxy.Band = FVector2f(0.1f, 0.9f);
	Proxy.SortAxis = 0;
	FRDGBuilder GraphBuilder(FRHICommandListImmediate::Get());
	Proxy.RenderWithBackdrop(Screen.Context(GraphBuilder));
	const TArray<FString> Expected = {TEXT("CopyRenderTargetOnMeshRegion"), TEXT("VessaUIPixelSortRank"), TEXT("VessaUIPixelSortGather"),
		TEXT("RenderMeshOnScreen")};
	EXPECT_EQ(PassNames(GraphBuilder), Expected);
	const TArray<FRDGTextureRef> Destinations = TexturesNamed(GraphBuilder, TEXT("VessaUIPixelSortDestinations"));
	ASSERT_EQ(Destinations.Num(), 1);
	EXPECT_EQ(Destinations[0]->Desc.Format, PF_R32_FLOAT);
	GraphBuilder.Execute();
	const float Sorted[8] = {0.2f, 0.3f, 0.35f, 0.4f, 0.5f, 0.6f, 0.65f, 0.7f};
	for (int32 Y = 0; Y < 4; ++Y)
	{
		for (int32 X = 0; X < 4; ++X) EXPECT_NEAR(Screen.Texel(X, Y).R, 0.f, 1e-3f);
		for (int32 X = 0; X < 8; ++X) EXPECT_NEAR(Screen.Texel(4 + X, Y).R, Sorted[X], 2e-3f) << X;
		for (int32 X = 12; X < 16; ++X) EXPECT_NEAR(Screen.Texel(X, Y).R, 1.f, 1e-3f);
	}
}

TEST(VessaPixelSortProxy, AHalfPixelWideElementSortsAOnePixelRegion)
{
	FScreenFixture Screen(FIntPoint(8, 8));
	FVessaPixelSortProxy Proxy;
	SetElementQuad(Proxy, 2, 0, 2.5f, 8);
	Proxy.Passes = 3;
	FRDGBuilder GraphBuilder(FRHICommandListImmediate::Get());
	Proxy.RenderWithBackdrop(Screen.Context(GraphBuilder));
	for (const TCHAR* Name : {TEXT("VessaUIPixelSortSource"), TEXT("VessaUIPixelSortDestinations"), TEXT("VessaUIPixelSortResult")})
	{
		const TArray<FRDGTextureRef> Found = TexturesNamed(GraphBuilder, Name);
		ASSERT_EQ(Found.Num(), 1);
		EXPECT_EQ(Found[0]->Desc.Extent, FIntPoint(1, 8));
	}
}
