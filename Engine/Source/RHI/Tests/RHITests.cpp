#include "RHITestDraw.h"
#include "RHILanes.h"
#include "RHIQuadShading.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <vector>

using namespace RHITest;

TEST(RHIPixelFormat, ImageBytesCountWholeBlocks)
{
	struct FCase
	{
		uint32 X, Y;
		EPixelFormat Format;
		uint64 Bytes;
	} Cases[] = {{256, 256, PF_DXT1, 32768}, {256, 256, PF_DXT5, 65536}, {5, 5, PF_DXT1, 32}, {5, 5, PF_B8G8R8A8, 100},
		{3, 3, PF_BC7, 16}, {4, 2, PF_FloatRGBA, 64}, {7, 1, PF_R8, 7}};
	for (const FCase& C : Cases) EXPECT_EQ(CalculateImageBytes(C.X, C.Y, 1, C.Format), C.Bytes) << TCHAR_TO_UTF8(GPixelFormats[C.Format].Name);
	EXPECT_EQ(CalculateImageBytes(4, 4, 3, PF_B8G8R8A8), 192u);
}

TEST(RHIPixelFormat, EveryUncompressedFormatRoundTripsWithinItsBits)
{
	const FLinearColor Value(1.0f, 0.5f, 0.25f, 1.0f);
	for (int32 F = 1; F < PF_MAX; ++F)
	{
		const EPixelFormat Format = EPixelFormat(F);
		if (IsBlockCompressedFormat(Format)) continue;
		uint8 Texel[16] = {};
		UE::PixelFormat::EncodeTexel(Format, Value, Texel, false);
		const FLinearColor Back = UE::PixelFormat::DecodeTexel(Format, Texel, false);
		const float Tolerance = Format == PF_R5G6B5_UNORM || Format == PF_B5G5R5A1_UNORM ? 0.02f : 0.004f;
		EXPECT_NEAR(Back.R, 1.0f, Tolerance) << TCHAR_TO_UTF8(GPixelFormats[F].Name);
		if (GPixelFormats[F].NumComponents >= 3)
		{
			EXPECT_NEAR(Back.G, 0.5f, Tolerance) << TCHAR_TO_UTF8(GPixelFormats[F].Name);
			EXPECT_NEAR(Back.B, 0.25f, Tolerance) << TCHAR_TO_UTF8(GPixelFormats[F].Name);
		}
	}
	uint8 Texel[4];
	UE::PixelFormat::EncodeTexel(PF_FloatR11G11B10, Value, Texel, false);
	const FLinearColor Back = UE::PixelFormat::DecodeTexel(PF_FloatR11G11B10, Texel, false);
	EXPECT_EQ(Back, FLinearColor(1.0f, 0.5f, 0.25f, 1.0f));
}

TEST(RHITexture, PitchesLocksAndRegionUpdates)
{
	FTextureRHIRef T = RHICreateTexture(FRHITextureCreateDesc::Create2D(TEXT("Pitch"), 10, 6, PF_B8G8R8A8).SetNumMips(3));
	ASSERT_TRUE(T.IsValid());
	uint32 Stride = 0;
	uint8* Mip0 = static_cast<uint8*>(RHILockTexture2D(T, 0, RLM_WriteOnly, Stride));
	ASSERT_NE(Mip0, nullptr);
	EXPECT_EQ(Stride, 40u);
	RHILockTexture2D(T, 2, RLM_ReadOnly, Stride);
	EXPECT_EQ(Stride, 8u);	// 10 >> 2 = 2 texels
	FTextureRHIRef Compressed = RHICreateTexture(FRHITextureCreateDesc::Create2D(TEXT("Dxt"), 10, 10, PF_DXT1));
	RHILockTexture2D(Compressed, 0, RLM_ReadOnly, Stride);
	EXPECT_EQ(Stride, 24u);	// three blocks of 8 bytes

	// Rows 3 and 4 only.
	std::vector<FColor> Source(10 * 6, FColor(9, 9, 9, 9));
	RHIUpdateTexture2D(T, 0, FUpdateTextureRegion2D(0, 3, 0, 3, 10, 2), 40, reinterpret_cast<const uint8*>(Source.data()));
	for (int32 Y = 0; Y < 6; ++Y)
	{
		FColor C;
		std::memcpy(&C, Mip0 + Y * Stride * 0 + Y * 40 + 4 * 5, 4);
		EXPECT_EQ(C.R, (Y == 3 || Y == 4) ? 9 : 0) << Y;
	}
}

TEST(RHITexture, CopyIntoSliceAndLimits)
{
	RHIInit();
	FTextureRHIRef Src = RHICreateTexture(FRHITextureCreateDesc::Create2D(TEXT("Src"), 4, 4, PF_R8G8B8A8));
	Src->Fill(FLinearColor(1, 0, 0, 1));
	FTextureRHIRef Arr = RHICreateTexture(FRHITextureCreateDesc::Create2DArray(TEXT("Arr"), 4, 4, 3, PF_R8G8B8A8));
	ASSERT_TRUE(Arr.IsValid());
	FRHICopyTextureInfo Info;
	Info.DestSliceIndex = 2;
	EXPECT_TRUE(RHICopyTexture(Src, Arr, Info));
	EXPECT_EQ(Arr->ReadTexel(3, 3, 0, 2), FLinearColor(1, 0, 0, 1));
	EXPECT_EQ(Arr->ReadTexel(3, 3, 0, 1), FLinearColor(0, 0, 0, 0));
	Info.DestSliceIndex = 3;
	EXPECT_FALSE(RHICopyTexture(Src, Arr, Info));

	EXPECT_EQ(GMaxTextureArrayLayers, 2048);
	const int32 SavedDim = GMaxTextureDimensions, SavedLayers = GMaxTextureArrayLayers;
	GMaxTextureDimensions = 64;
	GMaxTextureArrayLayers = 2;
	EXPECT_FALSE(RHICreateTexture(FRHITextureCreateDesc::Create2D(TEXT("Big"), 65, 4, PF_R8)).IsValid());
	EXPECT_FALSE(RHICreateTexture(FRHITextureCreateDesc::Create2DArray(TEXT("Deep"), 4, 4, 3, PF_R8)).IsValid());
	EXPECT_TRUE(RHICreateTexture(FRHITextureCreateDesc::Create2DArray(TEXT("Ok"), 64, 4, 2, PF_R8)).IsValid());
	GMaxTextureDimensions = SavedDim;
	GMaxTextureArrayLayers = SavedLayers;
	EXPECT_FALSE(RHICreateTexture(FRHITextureCreateDesc::Create2D(TEXT("Samples"), 4, 4, PF_R8).SetNumSamples(3)).IsValid());
}

// A clear of a target that already holds its clear value may write nothing, so every way of
// writing a texture's bytes must make the next clear write them again: the bytes after it are
// compared with a texture only ever cleared.
TEST(RHITexture, AClearAfterAnyWriteLeavesOnlyTheClearValue)
{
	RHIInit();
	const FLinearColor Clear(0.25f, 0.5f, 0.75f, 1.f), Other(1.f, 0.f, 0.f, 1.f);
	struct FWriter
	{
		const char* Name;
		void (*Write)(FRHITexture& T, const FLinearColor& Other);
	} Writers[] = {
		{"a texel written", [](FRHITexture& T, const FLinearColor& O) { T.WriteTexel(5, 7, O); }},
		{"a sample's bytes", [](FRHITexture& T, const FLinearColor&) { *T.GetSamplePtr(3, 2, 0, 0, T.GetNumSamples() - 1) ^= 0x40; }},
		{"the mip's bytes", [](FRHITexture& T, const FLinearColor&) { T.GetMipData(0)[T.GetMipBytes(0) * T.GetNumSamples() - 1] ^= 0x40; }},
		{"a part filled", [](FRHITexture& T, const FLinearColor& O) {
			 const FIntRect R(2, 3, 9, 4);
			 T.Fill(O, 0, 0, &R);
		 }},
		{"a whole fill of another value", [](FRHITexture& T, const FLinearColor& O) { T.Fill(O); }},
		{"a region updated", [](FRHITexture& T, const FLinearColor&) {
			 if (T.GetNumSamples() > 1) return T.WriteTexel(0, 0, FLinearColor::White);
			 std::vector<uint8> Source(T.GetMipPitch(0) * 2, 0x3c);
			 RHIUpdateTexture2D(&T, 0, FUpdateTextureRegion2D(4, 10, 0, 0, 6, 2), T.GetMipPitch(0), Source.data());
		 }},
		{"a lock written", [](FRHITexture& T, const FLinearColor&) {
			 if (T.GetNumSamples() > 1) return T.WriteTexel(1, 1, FLinearColor::White);
			 uint32 Stride = 0;
			 static_cast<uint8*>(RHILockTexture2D(&T, 0, RLM_WriteOnly, Stride))[Stride + 2] ^= 0x40;
		 }},
		{"a copy into it", [](FRHITexture& T, const FLinearColor& O) {
			 FTextureRHIRef Source = MakeTarget(8, 8, T.GetFormat(), O, int32(T.GetNumSamples()));
			 FRHICopyTextureInfo Info;
			 Info.DestPosition = FIntVector(20, 10, 0);
			 RHICopyTexture(Source, &T, Info);
		 }},
		{"a draw into it", [](FRHITexture& T, const FLinearColor&) {
			 FRHICommandList RHICmdList;
			 RHICmdList.BeginRenderPass(FRHIRenderPassInfo(&T, ERenderTargetActions::Load_Store), TEXT("Draw"));
			 std::vector<FVertex> V;
			 FQuadDrawer::AddQuad(V, 10.f, 5.f, 20.5f, 12.5f, FColor(10, 200, 30, 255));
			 FQuadDrawer().Draw(RHICmdList, V, TStaticBlendState<>::GetRHI());
			 RHICmdList.EndRenderPass();
		 }},
	};
	struct FTarget
	{
		EPixelFormat Format;
		int32 Samples;
	} Targets[] = {{PF_FloatRGBA, 1}, {PF_B8G8R8A8, 4}};
	for (const FTarget& Target : Targets)
	{
		FTextureRHIRef Cleared = MakeTarget(37, 23, Target.Format, Clear, Target.Samples);
		const uint64 Bytes = Cleared->GetMipBytes(0) * Cleared->GetNumSamples();
		const uint8* Expected = static_cast<const FRHITexture&>(*Cleared).GetMipData(0);
		for (const FWriter& W : Writers)
		{
			FTextureRHIRef T = MakeTarget(37, 23, Target.Format, Clear, Target.Samples);
			FRHICommandList RHICmdList;
			RHICmdList.BeginRenderPass(FRHIRenderPassInfo(T, ERenderTargetActions::Clear_Store), TEXT("Clear"));
			RHICmdList.EndRenderPass();
			// Reading the bytes keeps them known.
			EXPECT_NE(T->ReadTexel(1, 1), Other);
			const FRHITexture& Read = *T;
			EXPECT_EQ(Read.GetMipData(0)[0], Expected[0]);
			EXPECT_NE(T->GetKnownUniformTexel(), nullptr) << W.Name;
			W.Write(*T, Other);
			EXPECT_NE(std::memcmp(Read.GetMipData(0), Expected, Bytes), 0) << W.Name;
			RHICmdList.BeginRenderPass(FRHIRenderPassInfo(T, ERenderTargetActions::Clear_Store), TEXT("Clear"));
			RHICmdList.EndRenderPass();
			EXPECT_EQ(std::memcmp(Read.GetMipData(0), Expected, Bytes), 0) << W.Name << " " << Target.Samples;
		}
	}
	// A texture of more than one subresource: a fill of one mip must not stand for the others.
	FTextureRHIRef Mips = RHICreateTexture(FRHITextureCreateDesc::Create2D(TEXT("Mips"), 8, 8, PF_R8G8B8A8).SetNumMips(2));
	Mips->Fill(Clear, 1);
	Mips->Fill(Clear, 0);
	Mips->WriteTexel(1, 1, Other, 1);
	Mips->Fill(Clear, 1);
	EXPECT_EQ(Mips->ReadTexel(1, 1, 1), Mips->ReadTexel(0, 0, 0));
}

TEST(RHIBuffer, ZeroSizeIsRefusedAndReferencesCount)
{
	FRHIResourceCreateInfo Info(TEXT("Empty"));
	EXPECT_FALSE(RHICreateVertexBuffer(0, BUF_Static, Info).IsValid());
	const uint16 Indices[] = {0, 2, 3, 0, 3, 1};
	FRHIResourceCreateInfo IndexInfo(TEXT("Quad"), Indices, sizeof(Indices));
	FBufferRHIRef IB = RHICreateIndexBuffer(2, sizeof(Indices), BUF_Static, IndexInfo);
	ASSERT_TRUE(IB.IsValid());
	EXPECT_TRUE(IB->GetName() == TEXT("Quad"));
	EXPECT_EQ(IB.GetRefCount(), 1u);
	{
		FBufferRHIRef Second = IB;
		EXPECT_EQ(IB.GetRefCount(), 2u);
	}
	EXPECT_EQ(IB.GetRefCount(), 1u);
	const uint16* Locked = static_cast<const uint16*>(RHILockBuffer(IB, 0, sizeof(Indices), RLM_ReadOnly));
	EXPECT_EQ(Locked[4], 3);
	EXPECT_EQ(RHILockBuffer(IB, 8, 8, RLM_ReadOnly), nullptr);
}

namespace
{
FLinearColor BlendOnce(FRHIBlendState* Blend)
{
	FTextureRHIRef T = MakeTarget(1, 1, PF_A32B32G32R32F, FLinearColor(0.2f, 0.6f, 1.0f, 0.8f));
	FRHICommandList RHICmdList;
	RHICmdList.BeginRenderPass(FRHIRenderPassInfo(T, ERenderTargetActions::Load_Store), TEXT("Blend"));
	FQuadDrawer Drawer;
	std::vector<FVertex> V;
	// Vertex colours are bytes: 0.4 = 102, 0.2 = 51, 0.5 = 127.5; the shader needs exact values.
	FQuadDrawer::AddQuad(V, 0, 0, 1, 1, FColor(0, 0, 0, 0));
	struct FConstPS
	{
		static bool Run(const FPixelShaderInput&, FPixelShaderOutput& Out, const FRHIShaderBindings&)
		{
			Out.Color[0] = FVector4f(0.4f, 0.2f, 0.0f, 0.5f);
			return true;
		}
	};
	Drawer.PS = RHICreatePixelShader(&FConstPS::Run, TEXT("ConstPS"));
	Drawer.Draw(RHICmdList, V, Blend);
	RHICmdList.EndRenderPass();
	return T->ReadTexel(0, 0);
}
}

TEST(RHIRasterizer, BlendTable)
{
	struct FCase
	{
		const TCHAR* Name;
		FRHIBlendState* Blend;
		FLinearColor Expected;
	} Cases[] = {
		{TEXT("premultiplied"), TStaticBlendState<CW_RGBA, BO_Add, BF_One, BF_InverseSourceAlpha, BO_Add, BF_One, BF_InverseSourceAlpha>::GetRHI(),
			FLinearColor(0.5f, 0.5f, 0.5f, 0.9f)},
		{TEXT("additive"), TStaticBlendState<CW_RGBA, BO_Add, BF_One, BF_One, BO_Add, BF_Zero, BF_One>::GetRHI(), FLinearColor(0.6f, 0.8f, 1.0f, 0.8f)},
		{TEXT("screen"), TStaticBlendState<CW_RGBA, BO_Add, BF_One, BF_InverseSourceColor, BO_Add, BF_One, BF_InverseSourceAlpha>::GetRHI(),
			FLinearColor(0.52f, 0.68f, 1.0f, 0.9f)},
		{TEXT("multiply"), TStaticBlendState<CW_RGBA, BO_Add, BF_DestColor, BF_Zero, BO_Add, BF_Zero, BF_One>::GetRHI(),
			FLinearColor(0.08f, 0.12f, 0.0f, 0.8f)},
		{TEXT("exclusion"),
			TStaticBlendState<CW_RGBA, BO_Add, BF_InverseDestColor, BF_InverseSourceColor, BO_Add, BF_One, BF_InverseSourceAlpha>::GetRHI(),
			FLinearColor(0.44f, 0.56f, 1.0f, 0.9f)},
		{TEXT("translucent"), TStaticBlendState<CW_RGBA, BO_Add, BF_SourceAlpha, BF_InverseSourceAlpha, BO_Add, BF_InverseDestAlpha, BF_One>::GetRHI(),
			FLinearColor(0.3f, 0.4f, 0.5f, 0.9f)},
		{TEXT("material additive"), TStaticBlendState<CW_RGBA, BO_Add, BF_SourceAlpha, BF_One, BO_Add, BF_Zero, BF_InverseSourceAlpha>::GetRHI(),
			FLinearColor(0.4f, 0.7f, 1.0f, 0.4f)},
		{TEXT("alpha write masked"), TStaticBlendState<CW_RGB>::GetRHI(), FLinearColor(0.4f, 0.2f, 0.0f, 0.8f)},
	};
	for (const FCase& C : Cases) EXPECT_TRUE(BlendOnce(C.Blend).Equals(C.Expected, 1e-5f)) << TCHAR_TO_UTF8(C.Name) << " " << TCHAR_TO_UTF8(*BlendOnce(C.Blend).ToString());
}

TEST(RHIRasterizer, QuadEdgesFollowTheTopLeftRule)
{
	FTextureRHIRef T = MakeTarget(12, 12, PF_B8G8R8A8, FLinearColor(0, 0, 1, 1));
	FRHICommandList RHICmdList;
	RHICmdList.BeginRenderPass(FRHIRenderPassInfo(T, ERenderTargetActions::Clear_Store), TEXT("Quad"));
	FQuadDrawer Drawer;
	std::vector<FVertex> V;
	FQuadDrawer::AddQuad(V, 2, 3, 6, 7, FColor(255, 0, 0, 255));
	Drawer.Draw(RHICmdList, V, TStaticBlendState<CW_RGBA, BO_Add, BF_One, BF_InverseSourceAlpha, BO_Add, BF_One, BF_InverseSourceAlpha>::GetRHI());
	RHICmdList.EndRenderPass();
	for (int32 Y = 0; Y < 12; ++Y)
		for (int32 X = 0; X < 12; ++X)
		{
			const bool bInside = X >= 2 && X < 6 && Y >= 3 && Y < 7;
			EXPECT_EQ(T->ReadTexel(X, Y), bInside ? FLinearColor(1, 0, 0, 1) : FLinearColor(0, 0, 1, 1)) << X << "," << Y;
		}

	// Two additive quads meeting at x = 5.5 and a shared diagonal: every pixel once.
	FTextureRHIRef A = MakeTarget(12, 12, PF_A32B32G32R32F, FLinearColor(0, 0, 0, 0));
	RHICmdList.BeginRenderPass(FRHIRenderPassInfo(A, ERenderTargetActions::Clear_Store), TEXT("Shared"));
	V.clear();
	FQuadDrawer::AddQuad(V, 0.6f, 0, 5.5f, 12, FColor(0, 0, 0, 0));
	FQuadDrawer::AddQuad(V, 5.5f, 0, 12, 12, FColor(0, 0, 0, 0));
	struct FOnePS
	{
		static bool Run(const FPixelShaderInput&, FPixelShaderOutput& Out, const FRHIShaderBindings&)
		{
			Out.Color[0] = FVector4f(0.25f, 0, 0, 0);
			return true;
		}
	};
	Drawer.PS = RHICreatePixelShader(&FOnePS::Run, TEXT("OnePS"));
	Drawer.Draw(RHICmdList, V, TStaticBlendState<CW_RGBA, BO_Add, BF_One, BF_One, BO_Add, BF_One, BF_One>::GetRHI());
	RHICmdList.EndRenderPass();
	for (int32 Y = 0; Y < 12; ++Y)
		for (int32 X = 1; X < 12; ++X) EXPECT_FLOAT_EQ(A->ReadTexel(X, Y).R, 0.25f) << X << "," << Y;
	EXPECT_FLOAT_EQ(A->ReadTexel(0, 0).R, 0.0f);
}

namespace
{
bool ResolvePS(const FPixelShaderInput& In, FPixelShaderOutput& Out, const FRHIShaderBindings& B)
{
	FRHITexture* Tex = B.GetTexture(TEXT("Tex"));
	const FIntPoint P(int32(In.SvPosition.X), int32(In.SvPosition.Y));
	FVector4f Sum(0, 0, 0, 0);
	const int32 N = int32(Tex->GetNumSamples());
	for (int32 S = 0; S < N; ++S) Sum += RHIShader::LoadSample(Tex, P, S);
	Out.Color[0] = Sum / float(N);
	return true;
}
}

TEST(RHIRasterizer, FourSamplesAverageAtAnEdge)
{
	FTextureRHIRef MS = MakeTarget(16, 4, PF_B8G8R8A8, FLinearColor(0, 0, 0, 1), 4);
	ASSERT_TRUE(MS.IsValid());
	FRHICommandList RHICmdList;
	RHICmdList.BeginRenderPass(FRHIRenderPassInfo(MS, ERenderTargetActions::Clear_Store), TEXT("MSAA"));
	FQuadDrawer Drawer;
	std::vector<FVertex> V;
	FQuadDrawer::AddQuad(V, 0, 0, 10.7f, 4, FColor(255, 255, 255, 255));
	Drawer.Draw(RHICmdList, V, TStaticBlendState<>::GetRHI());
	RHICmdList.EndRenderPass();

	FTextureRHIRef Resolved = MakeTarget(16, 4, PF_B8G8R8A8, FLinearColor(0, 0, 0, 1));
	RHICmdList.BeginRenderPass(FRHIRenderPassInfo(Resolved, ERenderTargetActions::DontLoad_Store), TEXT("Resolve"));
	Drawer.PS = RHICreatePixelShader(&ResolvePS, TEXT("ResolvePS"));
	V.clear();
	FQuadDrawer::AddQuad(V, 0, 0, 16, 4, FColor(0, 0, 0, 0));
	Drawer.Draw(RHICmdList, V, TStaticBlendState<>::GetRHI(), TStaticDepthStencilState<false, CF_Always>::GetRHI(),
		TStaticRasterizerState<>::GetRHI(), MS);
	RHICmdList.EndRenderPass();
	TArray<FColor> Row;
	ASSERT_TRUE(RHIReadSurfaceData(Resolved, FIntRect(0, 1, 16, 2), Row));
	EXPECT_EQ(Row[9].R, 255);
	EXPECT_EQ(Row[10].R, 191);
	EXPECT_EQ(Row[11].R, 0);
}

namespace
{
// Fixed colours, shaded pixel by pixel: interpolation leaves no trace in wide texels.
bool RHITestUnderPS(const FPixelShaderInput&, FPixelShaderOutput& Out, const FRHIShaderBindings&)
{
	Out.Color[0] = FVector4f(0.8f, 0.15f, 0.35f, 1.f);
	return true;
}

bool RHITestOverPS(const FPixelShaderInput&, FPixelShaderOutput& Out, const FRHIShaderBindings&)
{
	Out.Color[0] = FVector4f(0.12f, 0.36f, 0.04f, 0.51f);
	return true;
}
}

// A multisampled pixel covered whole takes one blend for its samples where they hold one value;
// where an earlier draw's edge left them different, each sample blends over its own value, for
// the premultiplied blend the rasteriser spells out, a general blend, and a target of wider texels.
TEST(RHIRasterizer, AMultisampledPixelBlendsEachSampleOverItsOwnValue)
{
	struct FCase
	{
		const char* Name;
		EPixelFormat Format;
		FRHIBlendState* Blend;
		int32 Samples;
	};
	FRHIBlendState* Premultiplied = TStaticBlendState<CW_RGBA, BO_Add, BF_One, BF_InverseSourceAlpha, BO_Add, BF_One, BF_InverseSourceAlpha>::GetRHI();
	FRHIBlendState* Additive = TStaticBlendState<CW_RGBA, BO_Add, BF_One, BF_One, BO_Add, BF_Zero, BF_One>::GetRHI();
	const FCase Cases[] = {{"premultiplied, four samples", PF_B8G8R8A8, Premultiplied, 4}, {"premultiplied, eight samples", PF_R8G8B8A8, Premultiplied, 8},
		{"additive, four samples", PF_B8G8R8A8, Additive, 4}, {"premultiplied, half floats", PF_FloatRGBA, Premultiplied, 4}};
	const FLinearColor Clear(0.1f, 0.2f, 0.3f, 1.f);
	const FPixelShaderRHIRef UnderPS = RHICreatePixelShader(&RHITestUnderPS, TEXT("UnderPS"));
	const FPixelShaderRHIRef OverPS = RHICreatePixelShader(&RHITestOverPS, TEXT("OverPS"));
	auto DrawQuad = [&](FRHICommandList& RHICmdList, FQuadDrawer& Drawer, bool bUnder, float X1, float Y1, FRHIBlendState* Blend) {
		Drawer.PS = bUnder ? UnderPS : OverPS;
		std::vector<FVertex> V;
		FQuadDrawer::AddQuad(V, 0, 0, X1, Y1, FColor(0, 0, 0, 0));
		Drawer.Draw(RHICmdList, V, Blend);
	};
	for (const FCase& C : Cases)
	{
		SCOPED_TRACE(C.Name);
		FQuadDrawer Drawer;
		// The blend over each of the two values a sample can hold, drawn into single-sample targets.
		auto BlendedOver = [&](bool bUnder) {
			FTextureRHIRef One = MakeTarget(4, 4, C.Format, Clear);
			FRHICommandList RHICmdList;
			RHICmdList.BeginRenderPass(FRHIRenderPassInfo(One, ERenderTargetActions::Clear_Store), TEXT("Reference"));
			if (bUnder) DrawQuad(RHICmdList, Drawer, true, 4, 4, TStaticBlendState<>::GetRHI());
			DrawQuad(RHICmdList, Drawer, false, 4, 4, C.Blend);
			RHICmdList.EndRenderPass();
			std::vector<uint8> Bytes(One->GetBytesPerTexel());
			std::memcpy(Bytes.data(), One->GetSamplePtr(1, 1, 0, 0, 0), Bytes.size());
			return Bytes;
		};
		const std::vector<uint8> OverClear = BlendedOver(false), OverUnder = BlendedOver(true);

		FTextureRHIRef MS = MakeTarget(24, 12, C.Format, Clear, C.Samples);
		FRHICommandList RHICmdList;
		RHICmdList.BeginRenderPass(FRHIRenderPassInfo(MS, ERenderTargetActions::Clear_Store), TEXT("Samples"));
		// Edges through the pixels of column 10 and row 5.
		DrawQuad(RHICmdList, Drawer, true, 10.55f, 5.4f, TStaticBlendState<>::GetRHI());
		std::vector<std::vector<uint8>> Before;
		const uint32 Bpp = MS->GetBytesPerTexel();
		for (int32 Y = 0; Y < 12; ++Y)
			for (int32 X = 0; X < 24; ++X)
				for (int32 S = 0; S < C.Samples; ++S)
				{
					const uint8* P = MS->GetSamplePtr(X, Y, 0, 0, S);
					Before.emplace_back(P, P + Bpp);
				}
		DrawQuad(RHICmdList, Drawer, false, 24, 12, C.Blend);
		RHICmdList.EndRenderPass();

		const std::vector<uint8> UnderBytes(Before[0]);
		int32 Mixed = 0, Index = 0;
		for (int32 Y = 0; Y < 12; ++Y)
			for (int32 X = 0; X < 24; ++X)
			{
				bool bUnder = false, bClear = false;
				for (int32 S = 0; S < C.Samples; ++S, ++Index)
				{
					const bool bWasUnder = Before[size_t(Index)] == UnderBytes;
					(bWasUnder ? bUnder : bClear) = true;
					const uint8* P = MS->GetSamplePtr(X, Y, 0, 0, S);
					EXPECT_EQ(std::vector<uint8>(P, P + Bpp), bWasUnder ? OverUnder : OverClear) << X << "," << Y << " sample " << S;
				}
				Mixed += bUnder && bClear;
			}
		// The edges left pixels of both kinds of sample.
		EXPECT_GT(Mixed, 10);
	}
}

TEST(RHIRasterizer, BlendsInTheTargetsEncoding)
{
	for (const bool bSRGB : {true, false})
	{
		FTextureRHIRef T = MakeTarget(2, 2, PF_B8G8R8A8, FLinearColor(0, 0, 0, 1), 1, bSRGB);
		FRHICommandList RHICmdList;
		RHICmdList.BeginRenderPass(FRHIRenderPassInfo(T, ERenderTargetActions::Clear_Store), TEXT("Encoding"));
		FQuadDrawer Drawer;
		struct FQuarterPS
		{
			static bool Run(const FPixelShaderInput&, FPixelShaderOutput& Out, const FRHIShaderBindings&)
			{
				Out.Color[0] = FVector4f(0.25f, 0.25f, 0.25f, 0.25f);
				return true;
			}
		};
		Drawer.PS = RHICreatePixelShader(&FQuarterPS::Run, TEXT("QuarterPS"));
		std::vector<FVertex> V;
		FQuadDrawer::AddQuad(V, 0, 0, 2, 2, FColor(0, 0, 0, 0));
		Drawer.Draw(RHICmdList, V, TStaticBlendState<CW_RGBA, BO_Add, BF_One, BF_InverseSourceAlpha, BO_Add, BF_One, BF_InverseSourceAlpha>::GetRHI());
		RHICmdList.EndRenderPass();
		TArray<FColor> Pixels;
		RHIReadSurfaceData(T, FIntRect(0, 0, 1, 1), Pixels);
		EXPECT_EQ(Pixels[0].R, bSRGB ? 137 : 64);
	}
}

TEST(RHIRasterizer, TrilinearPicksTheSmallestMipForOnePixel)
{
	FTextureRHIRef Checker = RHICreateTexture(FRHITextureCreateDesc::Create2D(TEXT("Checker"), 4, 4, PF_R8G8B8A8).SetNumMips(3));
	for (int32 Y = 0; Y < 4; ++Y)
		for (int32 X = 0; X < 4; ++X) Checker->WriteTexel(X, Y, ((X + Y) & 1) ? FLinearColor::White : FLinearColor(0, 0, 0, 1), 0);
	Checker->Fill(FLinearColor(0.5f, 0.5f, 0.5f, 1.f), 1);
	Checker->Fill(FLinearColor(0.5f, 0.5f, 0.5f, 1.f), 2);
	FTextureRHIRef T = MakeTarget(4, 4, PF_A32B32G32R32F, FLinearColor(0, 0, 0, 0));
	FRHICommandList RHICmdList;
	RHICmdList.BeginRenderPass(FRHIRenderPassInfo(T, ERenderTargetActions::Clear_Store), TEXT("Mips"));
	FQuadDrawer Drawer;
	std::vector<FVertex> V;
	// Over the whole target one texel per pixel: mip 0, a checker.
	FQuadDrawer::AddQuad(V, 0, 0, 4, 4, FColor(255, 255, 255, 255));
	Drawer.Draw(RHICmdList, V, TStaticBlendState<>::GetRHI(), TStaticDepthStencilState<false, CF_Always>::GetRHI(),
		TStaticRasterizerState<>::GetRHI(), Checker, TStaticSamplerState<SF_Trilinear>::GetRHI());
	V.clear();
	FQuadDrawer::AddQuad(V, 1, 1, 2, 2, FColor(255, 255, 255, 255));
	Drawer.Draw(RHICmdList, V, TStaticBlendState<>::GetRHI(), TStaticDepthStencilState<false, CF_Always>::GetRHI(),
		TStaticRasterizerState<>::GetRHI(), Checker, TStaticSamplerState<SF_Trilinear>::GetRHI());
	RHICmdList.EndRenderPass();
	EXPECT_NEAR(T->ReadTexel(1, 1).R, 0.5f, 0.01f);
	EXPECT_NE(T->ReadTexel(0, 2).R, T->ReadTexel(1, 2).R);
	EXPECT_EQ(T->ReadTexel(0, 0).R, 0.f);
}

TEST(RHIRasterizer, ReversedDepthKeepsTheNearerInEitherOrderAndCullsByWinding)
{
	for (const bool bNearFirst : {true, false})
	{
		FTextureRHIRef T = MakeTarget(4, 4, PF_R8G8B8A8, FLinearColor(0, 0, 0, 1));
		FTextureRHIRef D = RHICreateTexture(FRHITextureCreateDesc::Create2D(TEXT("Depth"), 4, 4, PF_DepthStencil)
												.SetFlags(TexCreate_DepthStencilTargetable)
												.SetClearValue(FClearValueBinding::DepthFar));
		FRHICommandList RHICmdList;
		RHICmdList.BeginRenderPass(FRHIRenderPassInfo(T, ERenderTargetActions::Clear_Store, D,
									   EDepthStencilTargetActions::ClearDepthStencil_StoreDepthStencil),
			TEXT("Depth"));
		FQuadDrawer Drawer;
		std::vector<FVertex> Near, Far;
		FQuadDrawer::AddQuad(Near, 0, 0, 4, 4, FColor(255, 0, 0, 255), 0.9f);
		FQuadDrawer::AddQuad(Far, 0, 0, 4, 4, FColor(0, 255, 0, 255), 0.1f);
		const std::vector<FVertex>* Order[2] = {bNearFirst ? &Near : &Far, bNearFirst ? &Far : &Near};
		for (const std::vector<FVertex>* Quads : Order)
			Drawer.Draw(RHICmdList, *Quads, TStaticBlendState<>::GetRHI(), TStaticDepthStencilState<true, CF_DepthNearOrEqual>::GetRHI());
		RHICmdList.EndRenderPass();
		EXPECT_EQ(T->ReadTexel(2, 2), FLinearColor(1, 0, 0, 1)) << bNearFirst;
		EXPECT_NEAR(D->ReadTexel(2, 2).R, 0.9f, 1e-6f);
	}
	// AddQuad winds clockwise on screen.
	FTextureRHIRef T = MakeTarget(4, 4, PF_R8G8B8A8, FLinearColor(0, 0, 0, 1));
	FRHICommandList RHICmdList;
	RHICmdList.BeginRenderPass(FRHIRenderPassInfo(T, ERenderTargetActions::Clear_Store), TEXT("Cull"));
	FQuadDrawer Drawer;
	std::vector<FVertex> V;
	FQuadDrawer::AddQuad(V, 0, 0, 4, 2, FColor(255, 0, 0, 255));
	Drawer.Draw(RHICmdList, V, TStaticBlendState<>::GetRHI(), TStaticDepthStencilState<false, CF_Always>::GetRHI(),
		TStaticRasterizerState<FM_Solid, CM_CW>::GetRHI());
	V.clear();
	FQuadDrawer::AddQuad(V, 0, 2, 4, 4, FColor(0, 255, 0, 255));
	Drawer.Draw(RHICmdList, V, TStaticBlendState<>::GetRHI(), TStaticDepthStencilState<false, CF_Always>::GetRHI(),
		TStaticRasterizerState<FM_Solid, CM_CCW>::GetRHI());
	RHICmdList.EndRenderPass();
	EXPECT_EQ(T->ReadTexel(1, 0), FLinearColor(0, 0, 0, 1));
	EXPECT_EQ(T->ReadTexel(1, 3), FLinearColor(0, 1, 0, 1));
}

TEST(RHIRasterizer, WireframeDrawsOnlyEdgesAndNearClippingKeepsTheRest)
{
	FTextureRHIRef T = MakeTarget(16, 16, PF_R8G8B8A8, FLinearColor(0, 0, 0, 1));
	FRHICommandList RHICmdList;
	RHICmdList.BeginRenderPass(FRHIRenderPassInfo(T, ERenderTargetActions::Clear_Store), TEXT("Wire"));
	FQuadDrawer Drawer;
	std::vector<FVertex> V;
	FQuadDrawer::AddQuad(V, 2, 2, 14, 14, FColor(255, 255, 255, 255));
	Drawer.Draw(RHICmdList, V, TStaticBlendState<>::GetRHI(), TStaticDepthStencilState<false, CF_Always>::GetRHI(),
		TStaticRasterizerState<FM_Wireframe>::GetRHI());
	RHICmdList.EndRenderPass();
	EXPECT_EQ(T->ReadTexel(8, 2).R, 1.f);
	EXPECT_EQ(T->ReadTexel(5, 9).R, 0.f);

	// A triangle crossing the near plane (z > w) keeps its part behind it.
	FTextureRHIRef C = MakeTarget(8, 8, PF_R8G8B8A8, FLinearColor(0, 0, 0, 1));
	RHICmdList.BeginRenderPass(FRHIRenderPassInfo(C, ERenderTargetActions::Clear_Store), TEXT("Near"));
	V.clear();
	V.push_back({0, 0, 0.5f, FColor::White, 0, 0});
	V.push_back({8, 0, 0.5f, FColor::White, 0, 0});
	V.push_back({0, 8, 3.0f, FColor::White, 0, 0});
	Drawer.Draw(RHICmdList, V, TStaticBlendState<>::GetRHI());
	RHICmdList.EndRenderPass();
	EXPECT_EQ(C->ReadTexel(1, 0).R, 1.f);
	EXPECT_EQ(C->ReadTexel(0, 7).R, 0.f);
}

namespace
{
// Clip positions come in whole: (x, y) in NDC, then z and w.
void ClipVS(const FVertexShaderInput& In, FVertexShaderOutput& Out, const FRHIShaderBindings&)
{
	const FVector4f P = In.Attributes[0];
	Out.Position = FVector4f(P.X * P.W, P.Y * P.W, P.Z * P.W, P.W);
	Out.Interpolants[0] = In.Attributes[1];
	Out.NumInterpolants = 1;
}
}

TEST(RHIRasterizer, InterpolationIsPerspectiveCorrect)
{
	FTextureRHIRef T = MakeTarget(8, 2, PF_A32B32G32R32F, FLinearColor(0, 0, 0, 0));
	struct FClipVertex
	{
		float X, Y, Z, W;
		float Value;
	};
	// Left edge at w = 1 with value 0, right edge at w = 3 with value 1.
	const FClipVertex V[] = {{-1, 1, 0.5f, 1, 0}, {1, 1, 0.5f, 3, 1}, {1, -1, 0.5f, 3, 1}, {-1, 1, 0.5f, 1, 0}, {1, -1, 0.5f, 3, 1}, {-1, -1, 0.5f, 1, 0}};
	FRHIResourceCreateInfo Info(TEXT("Clip"), V, sizeof(V));
	FBufferRHIRef VB = RHICreateVertexBuffer(sizeof(V), BUF_Static, Info);
	FVertexDeclarationElementList E;
	E.Add(FVertexElement(0, 0, VET_Float4, 0, sizeof(FClipVertex)));
	E.Add(FVertexElement(0, 16, VET_Float1, 1, sizeof(FClipVertex)));
	FRHICommandList RHICmdList;
	RHICmdList.BeginRenderPass(FRHIRenderPassInfo(T, ERenderTargetActions::Clear_Store), TEXT("Perspective"));
	FGraphicsPipelineStateInitializer PSO;
	RHICmdList.ApplyCachedRenderTargets(PSO);
	FVertexShaderRHIRef VS = RHICreateVertexShader(&ClipVS, TEXT("ClipVS"));
	FPixelShaderRHIRef PS = RHICreatePixelShader(&ColorPS, TEXT("ColorPS"));
	FVertexDeclarationRHIRef Decl = RHICreateVertexDeclaration(E);
	PSO.BoundShaderState = {Decl, VS, PS};
	SetGraphicsPipelineState(RHICmdList, PSO);
	RHICmdList.SetStreamSource(0, VB, 0);
	RHICmdList.DrawPrimitive(0, 2, 1);
	RHICmdList.EndRenderPass();
	// Pixel 4's centre lies 0.5625 of the way across the screen: (t / 3) / ((1 - t) + t / 3) = 0.3.
	EXPECT_NEAR(T->ReadTexel(4, 0).R, 0.3f, 1e-4f);
	EXPECT_NEAR(T->ReadTexel(0, 1).R, (0.0625f / 3) / (0.9375f + 0.0625f / 3), 1e-4f);
}

namespace
{
// Positions alone, as ClipVS reads them; the red one writes its interpolant, the blank one only counts it.
void RHITestRedInterpolantVS(const FVertexShaderInput& In, FVertexShaderOutput& Out, const FRHIShaderBindings&)
{
	Out.Position = In.Attributes[0];
	Out.Interpolants[0] = FVector4f(1.f, 0.f, 0.f, 0.5f);
	Out.NumInterpolants = 1;
}

void RHITestBlankInterpolantVS(const FVertexShaderInput& In, FVertexShaderOutput& Out, const FRHIShaderBindings&)
{
	Out.Position = In.Attributes[0];
	Out.NumInterpolants = 1;
}
}

TEST(RHIRasterizer, AnInterpolantTheVertexShaderLeavesUnwrittenReadsAsTheDefaultInEveryDraw)
{
	// The outputs are kept from draw to draw: the blank shader's draw after the red one's must find
	// them as a fresh output has them, (0, 0, 0, 1), not as the red draw left them.
	FTextureRHIRef T = MakeTarget(4, 4, PF_A32B32G32R32F, FLinearColor(0, 0, 0, 0));
	const FVector4f V[] = {FVector4f(-1, 1, 0.5f, 1), FVector4f(1, 1, 0.5f, 1), FVector4f(1, -1, 0.5f, 1), FVector4f(-1, 1, 0.5f, 1), FVector4f(1, -1, 0.5f, 1),
		FVector4f(-1, -1, 0.5f, 1)};
	FRHIResourceCreateInfo Info(TEXT("Blank"), V, sizeof(V));
	FBufferRHIRef VB = RHICreateVertexBuffer(sizeof(V), BUF_Static, Info);
	FVertexDeclarationElementList E;
	E.Add(FVertexElement(0, 0, VET_Float4, 0, sizeof(FVector4f)));
	FVertexDeclarationRHIRef Decl = RHICreateVertexDeclaration(E);
	FVertexShaderRHIRef Red = RHICreateVertexShader(&RHITestRedInterpolantVS, TEXT("RedVS"));
	FVertexShaderRHIRef Blank = RHICreateVertexShader(&RHITestBlankInterpolantVS, TEXT("BlankVS"));
	FPixelShaderRHIRef PS = RHICreatePixelShader(&ColorPS, TEXT("ColorPS"));
	FRHICommandList RHICmdList;
	RHICmdList.BeginRenderPass(FRHIRenderPassInfo(T, ERenderTargetActions::Clear_Store), TEXT("Blank"));
	for (FRHIVertexShader* VS : {Red.GetReference(), Blank.GetReference()})
	{
		FGraphicsPipelineStateInitializer PSO;
		RHICmdList.ApplyCachedRenderTargets(PSO);
		PSO.BoundShaderState = {Decl, VS, PS};
		SetGraphicsPipelineState(RHICmdList, PSO);
		RHICmdList.SetStreamSource(0, VB, 0);
		RHICmdList.DrawPrimitive(0, 2, 1);
		if (VS == Red.GetReference())
		{
			EXPECT_EQ(T->ReadTexel(1, 2), FLinearColor(1.f, 0.f, 0.f, 0.5f));
		}
	}
	RHICmdList.EndRenderPass();
	for (int32 Y = 0; Y < 4; ++Y)
		for (int32 X = 0; X < 4; ++X)
		{
			EXPECT_EQ(T->ReadTexel(X, Y), FLinearColor(0.f, 0.f, 0.f, 1.f)) << X << ", " << Y;
		}
}

TEST(RHIRasterizer, AFullHDFrameCoversEveryPixelOnceAcrossTiles)
{
	// Additive quads meeting on edges that are not tile-aligned, each adding a quarter: every
	// pixel centre inside the union is covered exactly once, whichever tile it falls in.
	FTextureRHIRef T = MakeTarget(1920, 1080, PF_R32_FLOAT, FLinearColor(0, 0, 0, 0));
	FRHICommandList RHICmdList;
	RHICmdList.BeginRenderPass(FRHIRenderPassInfo(T, ERenderTargetActions::Clear_Store), TEXT("FullHD"));
	FQuadDrawer Drawer;
	struct FQuarterPS
	{
		static bool Run(const FPixelShaderInput&, FPixelShaderOutput& Out, const FRHIShaderBindings&)
		{
			Out.Color[0] = FVector4f(0.25f, 0, 0, 0);
			return true;
		}
	};
	Drawer.PS = RHICreatePixelShader(&FQuarterPS::Run, TEXT("QuarterPS"));
	std::vector<FVertex> V;
	const float Xs[] = {0.f, 100.3f, 700.7f, 1919.5f}, Ys[] = {0.f, 63.5f, 1080.f};
	for (int32 I = 0; I < 3; ++I)
		for (int32 J = 0; J < 2; ++J) FQuadDrawer::AddQuad(V, Xs[I], Ys[J], Xs[I + 1], Ys[J + 1], FColor(0, 0, 0, 0));
	Drawer.Draw(RHICmdList, V, TStaticBlendState<CW_RGBA, BO_Add, BF_One, BF_One, BO_Add, BF_One, BF_One>::GetRHI());
	RHICmdList.EndRenderPass();
	TArray<FLinearColor> Pixels;
	ASSERT_TRUE(RHIReadSurfaceFloatData(T, FIntRect(0, 0, 1920, 1080), Pixels));
	int32 Wrong = 0;
	for (int32 Y = 0; Y < 1080; ++Y)
		for (int32 X = 0; X < 1920; ++X)
		{
			// Centres at x + 0.5: inside up to 1919.5 exclusive, so the last column stays empty.
			const float Expected = X < 1919 ? 0.25f : 0.f;
			Wrong += Pixels[Y * 1920 + X].R != Expected ? 1 : 0;
		}
	EXPECT_EQ(Wrong, 0);
}

namespace
{
// Small triangles scattered over a target, overlapping, in vertex colours some of which are
// wholly transparent, at depths that make a depth test pass and fail.
std::vector<FVertex> ScatteredTriangles(int32 Count, int32 Width, int32 Height, uint32 Seed)
{
	std::vector<FVertex> V;
	uint32 State = Seed;
	auto Next = [&State] {
		State = State * 1664525u + 1013904223u;
		return State >> 8;
	};
	auto Unit = [&Next] { return float(Next() % 10000) / 10000.f; };
	for (int32 T = 0; T < Count; ++T)
	{
		const float CX = Unit() * Width, CY = Unit() * Height;
		for (int32 K = 0; K < 3; ++K)
		{
			const uint8 A = Next() % 3 == 0 ? 0 : uint8(Next());
			const FColor C = Next() % 4 == 0 ? FColor(0, 0, 0, 0) : FColor(uint8(Next() % (A + 1u)), uint8(Next() % (A + 1u)), uint8(Next() % (A + 1u)), A);
			V.push_back({CX + (Unit() - 0.5f) * 90.f, CY + (Unit() - 0.5f) * 90.f, Unit(), C, Unit(), Unit()});
		}
	}
	return V;
}

struct FScatterCase
{
	const char* Name;
	EPixelFormat Format;
	int32 Samples;
	bool bDepth;
	FRHIBlendState* Blend;
};

// The target's and depth's bytes after drawing the triangles in one draw, or one draw each.
std::vector<uint8> DrawScattered(const FScatterCase& Case, const std::vector<FVertex>& Triangles, bool bOneDrawEach)
{
	constexpr int32 W = 333, H = 250;
	FTextureRHIRef T = MakeTarget(W, H, Case.Format, FLinearColor(0.1f, 0.3f, 0.5f, 0.7f), Case.Samples);
	FTextureRHIRef D = RHICreateTexture(FRHITextureCreateDesc::Create2D(TEXT("ScatterDepth"), W, H, PF_DepthStencil)
											.SetFlags(TexCreate_DepthStencilTargetable)
											.SetClearValue(FClearValueBinding::DepthZero)
											.SetNumSamples(Case.Samples));
	FRHIRenderPassInfo Info(T, ERenderTargetActions::Clear_Store);
	if (Case.bDepth)
		Info = FRHIRenderPassInfo(T, ERenderTargetActions::Clear_Store, D, EDepthStencilTargetActions::ClearDepthStencil_StoreDepthStencil);
	FRHICommandList RHICmdList;
	RHICmdList.BeginRenderPass(Info, TEXT("Scatter"));
	FQuadDrawer Drawer;
	FRHIDepthStencilState* Depth = Case.bDepth ? TStaticDepthStencilState<true, CF_Greater>::GetRHI() : TStaticDepthStencilState<false, CF_Always>::GetRHI();
	if (bOneDrawEach)
		for (size_t I = 0; I < Triangles.size(); I += 3) Drawer.Draw(RHICmdList, {Triangles[I], Triangles[I + 1], Triangles[I + 2]}, Case.Blend, Depth);
	else Drawer.Draw(RHICmdList, Triangles, Case.Blend, Depth);
	RHICmdList.EndRenderPass();
	std::vector<uint8> Bytes(T->GetMipData(0), T->GetMipData(0) + T->GetMipBytes(0) * Case.Samples);
	if (Case.bDepth) Bytes.insert(Bytes.end(), D->GetMipData(0), D->GetMipData(0) + D->GetMipBytes(0) * Case.Samples);
	return Bytes;
}
}

TEST(RHIRasterizer, ADrawOfManyTrianglesLeavesTheBytesOfDrawingThemOneByOne)
{
	// One large draw has its vertices shaded and its triangles set up on the workers in runs, and
	// is binned by tile and shaded in parallel; one small draw each stays on the calling thread.
	// Both keep the triangles' order, so every byte agrees.
	FRHIBlendState* Premultiplied = TStaticBlendState<CW_RGBA, BO_Add, BF_One, BF_InverseSourceAlpha, BO_Add, BF_One, BF_InverseSourceAlpha>::GetRHI();
	FRHIBlendState* Straight = TStaticBlendState<CW_RGBA, BO_Add, BF_SourceAlpha, BF_InverseSourceAlpha, BO_Add, BF_One, BF_InverseSourceAlpha>::GetRHI();
	const FScatterCase Cases[] = {
		{"premultiplied, 8-bit", PF_B8G8R8A8, 1, false, Premultiplied},
		{"premultiplied, 4 samples, depth", PF_R8G8B8A8, 4, true, Premultiplied},
		{"opaque, 8 samples, depth", PF_B8G8R8A8, 8, true, TStaticBlendState<>::GetRHI()},
		{"straight alpha, half floats", PF_FloatRGBA, 2, false, Straight},
		{"additive, 10-bit", PF_A2B10G10R10, 1, false, TStaticBlendState<CW_RGBA, BO_Add, BF_One, BF_One, BO_Add, BF_Zero, BF_One>::GetRHI()},
	};
	// Enough vertices for several runs of vertex shading, and triangles for several runs of set-up.
	const std::vector<FVertex> Triangles = ScatteredTriangles(4600, 333, 250, 5);
	for (const FScatterCase& Case : Cases)
	{
		const std::vector<uint8> Together = DrawScattered(Case, Triangles, false);
		const std::vector<uint8> OneByOne = DrawScattered(Case, Triangles, true);
		ASSERT_EQ(Together.size(), OneByOne.size()) << Case.Name;
		size_t Differing = 0;
		for (size_t I = 0; I < Together.size(); ++I) Differing += Together[I] != OneByOne[I] ? 1 : 0;
		EXPECT_EQ(Differing, 0u) << Case.Name;
	}
}

TEST(RHIRasterizer, AWhollyTransparentSourceLeavesTheTargetOnlyWhereItsBlendAddsNothing)
{
	// Every 8-bit code in the target: a skipped write must leave each exactly as a written one.
	constexpr int32 W = 256, H = 4;
	struct FCase
	{
		const char* Name;
		FVector4f Source;
		FRHIBlendState* Blend;
		bool bChanges;
	} Cases[] = {
		{"nothing over, premultiplied", FVector4f(0, 0, 0, 0), TStaticBlendState<CW_RGBA, BO_Add, BF_One, BF_InverseSourceAlpha, BO_Add, BF_One, BF_InverseSourceAlpha>::GetRHI(), false},
		{"light with no alpha, premultiplied", FVector4f(0.5f, 0, 0, 0), TStaticBlendState<CW_RGBA, BO_Add, BF_One, BF_InverseSourceAlpha, BO_Add, BF_One, BF_InverseSourceAlpha>::GetRHI(), true},
		{"light with no alpha, additive", FVector4f(0.25f, 0.25f, 0, 0), TStaticBlendState<CW_RGBA, BO_Add, BF_One, BF_One, BO_Add, BF_Zero, BF_One>::GetRHI(), true},
		{"nothing, replacing", FVector4f(0, 0, 0, 0), TStaticBlendState<>::GetRHI(), true},
	};
	for (const FCase& Case : Cases)
	{
		FTextureRHIRef T = MakeTarget(W, H, PF_B8G8R8A8, FLinearColor(0, 0, 0, 0));
		uint8* Texels = T->GetMipData(0);
		for (int32 I = 0; I < W * H; ++I)
			for (int32 C = 0; C < 4; ++C) Texels[I * 4 + C] = uint8(I + C * 37);
		const std::vector<uint8> Before(Texels, Texels + W * H * 4);
		FRHICommandList RHICmdList;
		RHICmdList.BeginRenderPass(FRHIRenderPassInfo(T, ERenderTargetActions::Load_Store), TEXT("Transparent"));
		FQuadDrawer Drawer;
		static FVector4f GSource;
		GSource = Case.Source;
		struct FSourcePS
		{
			static bool Run(const FPixelShaderInput&, FPixelShaderOutput& Out, const FRHIShaderBindings&)
			{
				Out.Color[0] = GSource;
				return true;
			}
		};
		Drawer.PS = RHICreatePixelShader(&FSourcePS::Run, TEXT("SourcePS"));
		std::vector<FVertex> V;
		FQuadDrawer::AddQuad(V, 0, 0, W, H, FColor(0, 0, 0, 0));
		Drawer.Draw(RHICmdList, V, Case.Blend);
		RHICmdList.EndRenderPass();
		int32 Changed = 0;
		for (int32 I = 0; I < W * H * 4; ++I) Changed += Texels[I] != Before[size_t(I)] ? 1 : 0;
		if (Case.bChanges) EXPECT_GT(Changed, 0) << Case.Name;
		else EXPECT_EQ(Changed, 0) << Case.Name;
	}
}

namespace
{
// A texel read as the sampler's address mode places it, by the textbook rules.
FLinearColor RHITestAddressedTexel(const FRHITexture& T, const FSamplerStateInitializerRHI& S, int32 X, int32 Y)
{
	const FIntPoint E = T.GetSizeXY();
	auto Place = [](int32 I, int32 Size, ESamplerAddressMode Mode, bool& bOutside) {
		if (Mode == AM_Wrap) return ((I % Size) + Size) % Size;
		if (Mode == AM_Mirror)
		{
			const int32 M = ((I % (2 * Size)) + 2 * Size) % (2 * Size);
			return M < Size ? M : 2 * Size - 1 - M;
		}
		if (Mode == AM_Border && (I < 0 || I >= Size)) bOutside = true;
		return FMath::Clamp(I, 0, Size - 1);
	};
	bool bOutside = false;
	const int32 PX = Place(X, E.X, S.AddressU, bOutside), PY = Place(Y, E.Y, S.AddressV, bOutside);
	return bOutside ? S.BorderColor : T.ReadTexel(PX, PY);
}

FLinearColor RHITestReferenceSample(const FRHITexture& T, const FSamplerStateInitializerRHI& S, FVector2f UV)
{
	const FIntPoint E = T.GetSizeXY();
	const float U = UV.X * float(E.X), V = UV.Y * float(E.Y);
	if (S.Filter == SF_Point) return RHITestAddressedTexel(T, S, int32(std::floor(U)), int32(std::floor(V)));
	const float FU = U - 0.5f, FV = V - 0.5f;
	const int32 X0 = int32(std::floor(FU)), Y0 = int32(std::floor(FV));
	const float AX = FU - float(X0), AY = FV - float(Y0);
	const FLinearColor C00 = RHITestAddressedTexel(T, S, X0, Y0), C10 = RHITestAddressedTexel(T, S, X0 + 1, Y0);
	const FLinearColor C01 = RHITestAddressedTexel(T, S, X0, Y0 + 1), C11 = RHITestAddressedTexel(T, S, X0 + 1, Y0 + 1);
	return (C00 * (1.f - AX) + C10 * AX) * (1.f - AY) + (C01 * (1.f - AX) + C11 * AX) * AY;
}

FTextureRHIRef RHITestRampTexture(EPixelFormat Format, int32 W, int32 H)
{
	FTextureRHIRef T = RHICreateTexture(FRHITextureCreateDesc::Create2D(TEXT("Ramp"), W, H, Format));
	for (int32 Y = 0; Y < H; ++Y)
		for (int32 X = 0; X < W; ++X)
			T->WriteTexel(X, Y, FLinearColor(float(X * 37 % 256) / 255.f, float(Y * 91 % 256) / 255.f, float((X * 13 + Y * 7) % 256) / 255.f, float((X + Y * W) * 29 % 256) / 255.f));
	return T;
}
}

// Every read of a texture, wherever it falls against the edges, is the bilinear (or nearest)
// blend of the texels the address mode picks, in the blend's own order: the same floats.
TEST(RHISampling, ReadsAtAndPastTheEdgesBlendTheTexelsTheAddressModePicks)
{
	const EPixelFormat Formats[] = {PF_B8G8R8A8, PF_R8G8B8A8, PF_A32B32G32R32F, PF_FloatRGBA, PF_R32_FLOAT, PF_DepthStencil, PF_A2B10G10R10, PF_R8};
	const ESamplerAddressMode Modes[] = {AM_Clamp, AM_Wrap, AM_Mirror, AM_Border};
	for (EPixelFormat Format : Formats)
		for (const FIntPoint Size : {FIntPoint(3, 2), FIntPoint(1, 1), FIntPoint(5, 4)})
		{
			FTextureRHIRef T = RHITestRampTexture(Format, Size.X, Size.Y);
			for (ESamplerFilter Filter : {SF_Point, SF_Bilinear})
				for (ESamplerAddressMode ModeU : Modes)
					for (ESamplerAddressMode ModeV : {AM_Clamp, AM_Mirror, AM_Border})
					{
						FSamplerStateInitializerRHI Init;
						Init.Filter = Filter;
						Init.AddressU = ModeU;
						Init.AddressV = ModeV;
						Init.BorderColor = FLinearColor(0.25f, 0.5f, 0.75f, 1.f);
						FSamplerStateRHIRef Sampler = RHICreateSamplerState(Init);
						for (float V = -1.3f; V <= 2.3f; V += 0.23f)
							for (float U = -1.1f; U <= 2.2f; U += 0.17f)
							{
								const FVector4f Got = RHIShader::SampleLevel(T, Sampler, FVector2f(U, V), 0.f);
								const FLinearColor Want = RHITestReferenceSample(*T, Init, FVector2f(U, V));
								ASSERT_EQ(RHIShader::ToColor(Got), Want) << TCHAR_TO_UTF8(GPixelFormats[Format].Name) << " " << Size.X << "x" << Size.Y << " filter "
																		 << int32(Filter) << " modes " << int32(ModeU) << "/" << int32(ModeV) << " at " << U << ", " << V;
							}
					}
		}
}

// A quad's four reads taken together give each pixel what its own read gives: at 1:1 (the four
// footprints sharing texels), shifted by fractions, magnified, minified onto a smaller mip, over
// an edge, and for any subset of the four.
TEST(RHISampling, AQuadsReadsTakenTogetherGiveEachPixelItsOwnRead)
{
	FTextureRHIRef Mipped = RHICreateTexture(FRHITextureCreateDesc::Create2D(TEXT("Mipped"), 16, 8, PF_B8G8R8A8).SetNumMips(3));
	for (int32 Mip = 0; Mip < 3; ++Mip)
		for (int32 Y = 0; Y < (8 >> Mip); ++Y)
			for (int32 X = 0; X < (16 >> Mip); ++X)
				Mipped->WriteTexel(X, Y, FLinearColor(float((X * 53 + Mip * 40) % 256) / 255.f, float(Y * 71 % 256) / 255.f, float((X ^ Y) * 19 % 256) / 255.f, float((X + Y) * 17 % 256) / 255.f), Mip);
	FTextureRHIRef Floats = RHITestRampTexture(PF_A32B32G32R32F, 7, 5);
	FTextureRHIRef Halves = RHITestRampTexture(PF_FloatRGBA, 9, 4);
	FTextureRHIRef Srgb = RHICreateTexture(FRHITextureCreateDesc::Create2D(TEXT("Srgb"), 6, 6, PF_R8G8B8A8).SetFlags(TexCreate_SRGB));
	for (int32 Y = 0; Y < 6; ++Y)
		for (int32 X = 0; X < 6; ++X) Srgb->WriteTexel(X, Y, FLinearColor(float(X) / 6.f, float(Y) / 6.f, 0.3f, float(X + Y) / 12.f));
	struct FCase
	{
		const char* Name;
		FVector2f Origin;	// the quad's first pixel, in texels of mip 0
		float Step;			// texels of mip 0 from one pixel to the next
	} Cases[] = {{"one to one", {3.5f, 2.5f}, 1.f}, {"one to one, off centre", {4.37f, 1.81f}, 1.f}, {"magnified", {2.2f, 3.1f}, 0.31f},
		{"minified", {1.3f, 0.7f}, 2.6f}, {"over the left and top edges", {-0.4f, -0.2f}, 1.f}, {"over the right edge", {14.9f, 3.5f}, 1.f},
		{"spread", {5.1f, 2.2f}, 1.7f}};
	FSamplerStateRHIRef Bilinear = TStaticSamplerState<SF_Bilinear, AM_Clamp, AM_Wrap>::GetRHI();
	FSamplerStateRHIRef Point = TStaticSamplerState<SF_Point>::GetRHI();
	FSamplerStateRHIRef Trilinear = TStaticSamplerState<SF_Trilinear>::GetRHI();
	for (FRHITexture* T : {Mipped.GetReference(), Floats.GetReference(), Halves.GetReference(), Srgb.GetReference()})
		for (FRHISamplerState* Sampler : {Bilinear.GetReference(), Point.GetReference(), Trilinear.GetReference()})
			for (const FCase& C : Cases)
				for (uint32 Mask : {15u, 1u, 6u, 8u, 13u})
				{
					const FVector2f Texels(float(T->GetSizeXY().X), float(T->GetSizeXY().Y));
					FVector2f UV[4];
					for (int32 P = 0; P < 4; ++P)
						UV[P] = FVector2f((C.Origin.X + C.Step * float(P & 1)) / Texels.X, (C.Origin.Y + C.Step * float(P >> 1)) / Texels.Y);
					const FVector2f DX(C.Step / Texels.X, 0.f), DY(0.f, C.Step / Texels.Y);
					FVector4f Quad[4], Levelled[4];
					for (int32 P = 0; P < 4; ++P) Quad[P] = Levelled[P] = FVector4f(-1.f, -1.f, -1.f, -1.f);
					RHIShader::SampleQuad(T, Sampler, UV, DX, DY, Mask, Quad);
					RHIShader::SampleLevelQuad(T, Sampler, UV, 1.f, Mask, Levelled);
					for (int32 P = 0; P < 4; ++P)
					{
						if (!(Mask & (1u << P)))
						{
							EXPECT_EQ(Quad[P], FVector4f(-1.f, -1.f, -1.f, -1.f)) << "a pixel outside the mask is left as it was";
							continue;
						}
						EXPECT_EQ(Quad[P], RHIShader::Sample(T, Sampler, UV[P], DX, DY)) << C.Name << " pixel " << P << " mask " << Mask << " of " << Texels.X << "x" << Texels.Y;
						EXPECT_EQ(Levelled[P], RHIShader::SampleLevel(T, Sampler, UV[P], 1.f)) << C.Name << " pixel " << P << " mask " << Mask;
					}
				}
}

namespace
{
bool RHITestConstantTealPS(const FPixelShaderInput&, FPixelShaderOutput& Out, const FRHIShaderBindings&)
{
	Out.Color[0] = FVector4f(0.1f, 0.55f, 0.6f, 1.f);
	return true;
}

bool RHITestConstantDiscardPS(const FPixelShaderInput&, FPixelShaderOutput&, const FRHIShaderBindings&) { return false; }

// Part see-through, and past the unit range on two channels, so that the blend saturates.
bool RHITestConstantGlassPS(const FPixelShaderInput&, FPixelShaderOutput& Out, const FRHIShaderBindings&)
{
	Out.Color[0] = FVector4f(0.3f, 1.4f, -0.2f, 0.45f);
	return true;
}

const bool GRHITestConstantShaders =
	(RHIShader::RegisterConstantOutput(&RHITestConstantTealPS), RHIShader::RegisterConstantOutput(&RHITestConstantDiscardPS),
		RHIShader::RegisterConstantOutput(&RHITestConstantGlassPS), true);
}

// A draw whose shader says its output is the same everywhere is shaded once and written by rows
// where a tile lies inside a triangle: the bytes are those of shading every pixel, for one sample
// and four, for whole-tile, edge and sliver triangles, for a discarding shader (nothing drawn),
// through a blend and through a generic target.
TEST(RHIRasterizer, ADrawOfConstantOutputWritesTheBytesOfShadingEveryPixel)
{
	ASSERT_TRUE(GRHITestConstantShaders);
	struct FCase
	{
		const char* Name;
		FPixelShaderFunction PS;
		int32 Samples;
		EPixelFormat Format;
		bool bBlend;
	} Cases[] = {{"opaque", &RHITestConstantTealPS, 1, PF_B8G8R8A8, false}, {"opaque, four samples", &RHITestConstantTealPS, 4, PF_R8G8B8A8, false},
		{"premultiplied", &RHITestConstantTealPS, 1, PF_B8G8R8A8, true}, {"generic target", &RHITestConstantTealPS, 1, PF_FloatRGBA, false},
		{"discarding", &RHITestConstantDiscardPS, 1, PF_B8G8R8A8, false}, {"see-through over", &RHITestConstantGlassPS, 1, PF_B8G8R8A8, true},
		{"see-through over, four samples", &RHITestConstantGlassPS, 4, PF_R8G8B8A8, true}};
	for (const FCase& C : Cases)
	{
		TArray<uint8> Drawn[2];
		for (int32 Way = 0; Way < 2; ++Way)
		{
			RHIShader::SetQuadShadingEnabled(Way == 0);
			FTextureRHIRef T = MakeTarget(301, 187, C.Format, FLinearColor(0.2f, 0.3f, 0.4f, 0.5f), C.Samples);
			FRHICommandList RHICmdList;
			RHICmdList.BeginRenderPass(FRHIRenderPassInfo(T, ERenderTargetActions::Clear_Store), TEXT("Constant"));
			FQuadDrawer Drawer;
			Drawer.PS = RHICreatePixelShader(C.PS, TEXT("ConstantPS"));
			std::vector<FVertex> V;
			// Large enough for whole tiles, with edges off the pixel grid, plus a sliver and a small fan.
			FQuadDrawer::AddQuad(V, 3.3f, 1.7f, 290.6f, 180.2f, FColor(0, 0, 0, 0));
			V.insert(V.end(), {{10.f, 150.f, 0.5f, FColor(0, 0, 0, 0), 0, 0}, {280.f, 152.5f, 0.5f, FColor(0, 0, 0, 0), 0, 0},
								  {20.f, 151.2f, 0.5f, FColor(0, 0, 0, 0), 0, 0}});
			V.insert(V.end(), {{150.f, 10.f, 0.5f, FColor(0, 0, 0, 0), 0, 0}, {300.5f, 186.5f, 0.5f, FColor(0, 0, 0, 0), 0, 0},
								  {0.f, 186.9f, 0.5f, FColor(0, 0, 0, 0), 0, 0}});
			FRHIBlendState* Blend = C.bBlend ? TStaticBlendState<CW_RGBA, BO_Add, BF_One, BF_InverseSourceAlpha, BO_Add, BF_One, BF_InverseSourceAlpha>::GetRHI()
											 : TStaticBlendState<>::GetRHI();
			Drawer.Draw(RHICmdList, V, Blend);
			RHICmdList.EndRenderPass();
			// Drawn inside, the clear colour outside; nothing at all for the discarding shader.
			EXPECT_EQ(T->ReadTexel(150, 90) == T->ReadTexel(300, 0), C.PS == &RHITestConstantDiscardPS) << C.Name;
			const uint8* Bytes = T->GetMipData(0);
			Drawn[Way].Append(Bytes, int32(uint64(301) * 187 * C.Samples * T->GetBytesPerTexel()));
		}
		RHIShader::SetQuadShadingEnabled(true);
		EXPECT_TRUE(Drawn[0] == Drawn[1]) << C.Name;
	}
}

namespace
{
// The vertex colour times a texture read, as a pixel entry and as a quad entry that reads the
// four pixels together.
bool RHITestTintedTexturePS(const FPixelShaderInput& In, FPixelShaderOutput& Out, const FRHIShaderBindings& B)
{
	static const FName Tex(TEXT("Tex")), TexSampler(TEXT("TexSampler"));
	Out.Color[0] = In.Get(0) * RHIShader::Sample(B.GetTexture(Tex), B.GetSampler(TexSampler), In.UV(1), In.DUVDX(1), In.DUVDY(1));
	return true;
}

uint32 RHITestTintedTextureQuadPS(const FPixelShaderInput (&In)[4], uint32 Mask, FPixelShaderOutput (&Out)[4], const FRHIShaderBindings& B)
{
	static const FName Tex(TEXT("Tex")), TexSampler(TEXT("TexSampler"));
	const FVector2f UV[4] = {In[0].UV(1), In[1].UV(1), In[2].UV(1), In[3].UV(1)};
	FVector4f Texels[4];
	RHIShader::SampleQuad(B.GetTexture(Tex), B.GetSampler(TexSampler), UV, In[0].DUVDX(1), In[0].DUVDY(1), Mask, Texels);
	for (int32 P = 0; P < 4; ++P)
		if (Mask & (1u << P)) Out[P].Color[0] = In[P].Get(0) * Texels[P];
	return Mask;
}

// The vertex colour times the pixel's own place (x, y over the target's size, depth, 1/w), as a
// pixel entry and as a quad entry: a pixel given another pixel's place shows it.
FVector4f RHITestPlaceColor(const FPixelShaderInput& In)
{
	const FVector4f& S = In.SvPosition;
	return In.Get(0) * FVector4f(S.X / 333.f, S.Y / 250.f, S.Z, S.W * 0.75f);
}

bool RHITestPlacePS(const FPixelShaderInput& In, FPixelShaderOutput& Out, const FRHIShaderBindings&)
{
	Out.Color[0] = RHITestPlaceColor(In);
	return true;
}

uint32 RHITestPlaceQuadPS(const FPixelShaderInput (&In)[4], uint32 Mask, FPixelShaderOutput (&Out)[4], const FRHIShaderBindings&)
{
	for (int32 P = 0; P < 4; ++P)
		if (Mask & (1u << P)) Out[P].Color[0] = RHITestPlaceColor(In[P]);
	return Mask;
}

// The colour, scaled by the UV and its derivatives where the colour is more than half see-through:
// a shader that reads its second interpolant on some pixels only.
FVector4f RHITestLateUVColor(const FPixelShaderInput& In)
{
	const FVector4f C = In.Get(0);
	if (!(C.W < 0.5f)) return C;
	const FVector2f UV = In.UV(1);
	return FVector4f(C.X * UV.X, C.Y * UV.Y, C.Z * (In.DUVDX(1).X * 40.f + In.DUVDY(1).Y * 40.f), C.W);
}

bool RHITestLateUVPS(const FPixelShaderInput& In, FPixelShaderOutput& Out, const FRHIShaderBindings&)
{
	Out.Color[0] = RHITestLateUVColor(In);
	return true;
}

// Names the colour alone as read on every path, and asks for the UV only for a quad that reads it.
uint32 RHITestLateUVQuadPS(const FPixelShaderInput (&In)[4], uint32 Mask, FPixelShaderOutput (&Out)[4], const FRHIShaderBindings&)
{
	bool bReadsUV = false;
	for (int32 P = 0; P < 4; ++P) bReadsUV |= (Mask & (1u << P)) && In[P].Get(0).W < 0.5f;
	if (bReadsUV) RHIShader::CompleteQuadInterpolants(In);
	for (int32 P = 0; P < 4; ++P)
		if (Mask & (1u << P)) Out[P].Color[0] = RHITestLateUVColor(In[P]);
	return Mask;
}

// The colour where it is at least half opaque; else the colour moved by its own derivatives and
// scaled by the pixel's place and the UV: a shader that reads more than the colour's value on
// some quads only.
FVector4f RHITestLatePlaceColor(const FPixelShaderInput& In)
{
	const FVector4f C = In.Get(0);
	if (!(C.W < 0.5f)) return C;
	const FVector4f& S = In.SvPosition;
	const FVector2f UV = In.UV(1);
	return FVector4f(C.X * S.X / 333.f + In.DDX[0].X * 40.f, C.Y * S.Y / 250.f + In.DDY[0].Y * 40.f, C.Z * S.Z * UV.X, C.W * S.W * 0.75f);
}

bool RHITestLatePlacePS(const FPixelShaderInput& In, FPixelShaderOutput& Out, const FRHIShaderBindings&)
{
	Out.Color[0] = RHITestLatePlaceColor(In);
	return true;
}

// Names the colour's value alone as read on every path, and asks for the rest only for a quad that
// reads it.
uint32 RHITestLatePlaceQuadPS(const FPixelShaderInput (&In)[4], uint32 Mask, FPixelShaderOutput (&Out)[4], const FRHIShaderBindings&)
{
	bool bReadsMore = false;
	for (int32 P = 0; P < 4; ++P) bReadsMore |= (Mask & (1u << P)) && In[P].Get(0).W < 0.5f;
	if (bReadsMore) RHIShader::CompleteQuadInterpolants(In);
	for (int32 P = 0; P < 4; ++P)
		if (Mask & (1u << P)) Out[P].Color[0] = RHITestLatePlaceColor(In[P]);
	return Mask;
}

// The drawer's own positions leaned back in depth: each corner takes a w of its own, made from
// its UV, so the interpolants are weighted by 1/w and the weights by corner differ.
void RHITestLeaningVS(const FVertexShaderInput& In, FVertexShaderOutput& Out, const FRHIShaderBindings& B)
{
	RHITest::QuadVS(In, Out, B);
	const FVector4f UV = In.Attributes[2];
	const float W = 1.25f + UV.X * 0.5f + UV.Y * 0.25f;
	Out.Position = FVector4f(Out.Position.X * W, Out.Position.Y * W, Out.Position.Z * W, W);
}

// Four interpolants: the colour, the UV, and two more made from them. A shader reads the colour
// and the third on every path, and the UV and the fourth only where the colour is more than half
// see-through: the quad loop makes two of them up front and leaves two to ask for.
void RHITestFourInterpolantsVS(const FVertexShaderInput& In, FVertexShaderOutput& Out, const FRHIShaderBindings& B)
{
	RHITest::QuadVS(In, Out, B);
	const FVector4f C = In.Attributes[1], UV = In.Attributes[2];
	Out.Interpolants[2] = FVector4f(UV.X * 0.5f + 0.25f, C.Z, UV.Y * C.X, 1.f - UV.X);
	Out.Interpolants[3] = FVector4f(C.Y * UV.Y, 0.75f - UV.Y, C.W * UV.X, C.X);
	Out.NumInterpolants = 4;
}

FVector4f RHITestTwoLateColor(const FPixelShaderInput& In)
{
	const FVector4f C = In.Get(0), E = In.Get(2);
	if (!(C.W < 0.5f)) return FVector4f(C.X * E.X, C.Y * E.Y, C.Z * E.Z, C.W);
	const FVector2f UV = In.UV(1);
	const FVector4f F = In.Get(3);
	return FVector4f(E.X * UV.X + F.X * 0.5f, E.Y * UV.Y + F.Y * 0.5f, E.W * F.Z + In.DDX[3].X * 40.f, C.W * F.W + In.DDY[2].Y * 40.f);
}

bool RHITestTwoLatePS(const FPixelShaderInput& In, FPixelShaderOutput& Out, const FRHIShaderBindings&)
{
	Out.Color[0] = RHITestTwoLateColor(In);
	return true;
}

uint32 RHITestTwoLateQuadPS(const FPixelShaderInput (&In)[4], uint32 Mask, FPixelShaderOutput (&Out)[4], const FRHIShaderBindings&)
{
	bool bReadsMore = false;
	for (int32 P = 0; P < 4; ++P) bReadsMore |= (Mask & (1u << P)) && In[P].Get(0).W < 0.5f;
	if (bReadsMore) RHIShader::CompleteQuadInterpolants(In);
	for (int32 P = 0; P < 4; ++P)
		if (Mask & (1u << P)) Out[P].Color[0] = RHITestTwoLateColor(In[P]);
	return Mask;
}

// The vertex colour on every third column only; the other pixels are kept with the output left
// as the shader found it.
bool RHITestEveryThirdColumnPS(const FPixelShaderInput& In, FPixelShaderOutput& Out, const FRHIShaderBindings&)
{
	if (int32(In.SvPosition.X) % 3 == 0) Out.Color[0] = In.Get(0);
	return true;
}

uint32 RHITestEveryThirdColumnQuadPS(const FPixelShaderInput (&In)[4], uint32 Mask, FPixelShaderOutput (&Out)[4], const FRHIShaderBindings&)
{
	for (int32 P = 0; P < 4; ++P)
		if ((Mask & (1u << P)) && int32(In[P].SvPosition.X) % 3 == 0) Out[P].Color[0] = In[P].Get(0);
	return Mask;
}

// The vertex colour, every third row discarded.
bool RHITestDiscardThirdRowPS(const FPixelShaderInput& In, FPixelShaderOutput& Out, const FRHIShaderBindings&)
{
	if (int32(In.SvPosition.Y) % 3 == 1) return false;
	Out.Color[0] = In.Get(0);
	return true;
}

uint32 RHITestDiscardThirdRowQuadPS(const FPixelShaderInput (&In)[4], uint32 Mask, FPixelShaderOutput (&Out)[4], const FRHIShaderBindings&)
{
	uint32 Kept = 0;
	for (int32 P = 0; P < 4; ++P)
	{
		if (!(Mask & (1u << P)) || int32(In[P].SvPosition.Y) % 3 == 1) continue;
		Out[P].Color[0] = In[P].Get(0);
		Kept |= 1u << P;
	}
	return Kept;
}

// The tinted texture by runs: the reads of the run's quads together, each quad then tinted as the
// quad entry tints it.
void RHITestTintedTextureRunPS(const FPixelShaderQuadRun& Run, const FRHIShaderBindings& B)
{
	static const FName Tex(TEXT("Tex")), TexSampler(TEXT("TexSampler"));
	alignas(16) float TexelFloats[MaxQuadRunQuads * 4 * 4];
	FVector4f (*const Texels)[4] = reinterpret_cast<FVector4f (*)[4]>(TexelFloats);
	RHIShader::SampleQuadRun(B.GetTexture(Tex), B.GetSampler(TexSampler), Run, 1, Texels);
	for (int32 K = 0; K < Run.NumQuads; ++K)
	{
		for (int32 P = 0; P < 4; ++P)
			if (Run.Mask[K] & (1u << P)) Run.Out[K][P].Color[0] = Run.In[K][P].Get(0) * Texels[K][P];
		Run.Kept[K] = Run.Mask[K];
	}
}

// A run form that shades the run's quads last to first through the quad entry: a quad that asks
// for the interpolants left out gets its own, whichever quads of the run asked before it.
template <FPixelShaderQuadFunction Quad>
void RHITestRunBackwards(const FPixelShaderQuadRun& Run, const FRHIShaderBindings& B)
{
	for (int32 K = Run.NumQuads - 1; K >= 0; --K) Run.Kept[K] = Quad(Run.In[K], Run.Mask[K], Run.Out[K], B);
}

const bool GRHITestTintedTextureEntries = (RHIShader::RegisterQuadFunction(&RHITestTintedTexturePS, &RHITestTintedTextureQuadPS),
	RHIShader::RegisterQuadRunFunction(&RHITestTintedTextureQuadPS, &RHITestTintedTextureRunPS),
	RHIShader::RegisterQuadRunFunction(&RHITestPlaceQuadPS, &RHITestRunBackwards<&RHITestPlaceQuadPS>),
	RHIShader::RegisterQuadRunFunction(&RHITestLateUVQuadPS, &RHITestRunBackwards<&RHITestLateUVQuadPS>),
	RHIShader::RegisterQuadRunFunction(&RHITestLatePlaceQuadPS, &RHITestRunBackwards<&RHITestLatePlaceQuadPS>),
	RHIShader::RegisterQuadRunFunction(&RHITestEveryThirdColumnQuadPS, &RHITestRunBackwards<&RHITestEveryThirdColumnQuadPS>),
	RHIShader::RegisterQuadFunction(&RHITestDiscardThirdRowPS, &RHITestDiscardThirdRowQuadPS),
	RHIShader::RegisterQuadRunFunction(&RHITestDiscardThirdRowQuadPS, &RHITestRunBackwards<&RHITestDiscardThirdRowQuadPS>),
	// All but the every-third-column run write each pixel they keep; that one leaves its outputs
	// as found, and must find them as a shader does.
	RHIShader::RegisterQuadRunKeptOutputs(&RHITestTintedTextureRunPS), RHIShader::RegisterQuadRunKeptOutputs(&RHITestRunBackwards<&RHITestPlaceQuadPS>),
	RHIShader::RegisterQuadRunKeptOutputs(&RHITestRunBackwards<&RHITestLateUVQuadPS>),
	RHIShader::RegisterQuadRunKeptOutputs(&RHITestRunBackwards<&RHITestLatePlaceQuadPS>),
	RHIShader::RegisterQuadRunKeptOutputs(&RHITestRunBackwards<&RHITestDiscardThirdRowQuadPS>),
	RHIShader::RegisterQuadFunction(&RHITestEveryThirdColumnPS, &RHITestEveryThirdColumnQuadPS),
	RHIShader::RegisterQuadFunction(&RHITestPlacePS, &RHITestPlaceQuadPS), RHIShader::RegisterQuadFunction(&RHITestLateUVPS, &RHITestLateUVQuadPS),
	RHIShader::RegisterQuadInterpolantReads(&RHITestLateUVQuadPS, 1u), RHIShader::RegisterQuadFunction(&RHITestLatePlacePS, &RHITestLatePlaceQuadPS),
	RHIShader::RegisterQuadInterpolantReads(&RHITestLatePlaceQuadPS, 1u), RHIShader::RegisterQuadValueReads(&RHITestLatePlaceQuadPS),
	RHIShader::RegisterQuadFunction(&RHITestTwoLatePS, &RHITestTwoLateQuadPS), RHIShader::RegisterQuadInterpolantReads(&RHITestTwoLateQuadPS, 0b0101u),
	RHIShader::RegisterQuadRunFunction(&RHITestTwoLateQuadPS, &RHITestRunBackwards<&RHITestTwoLateQuadPS>), true);

// The ways a quad entry's draws are shaded; the last, pixel by pixel, is the one the others are
// held to.
struct FRHITestShadingWay
{
	const char* Name;
	bool bQuads, bRuns, bWide;
};
constexpr FRHITestShadingWay GRHITestShadingWays[] = {{"runs, eight lanes", true, true, true}, {"runs, four lanes", true, true, false},
	{"quads, eight lanes", true, false, true}, {"quads, four lanes", true, false, false}, {"pixel by pixel", false, false, false}};
constexpr int32 GRHITestNumShadingWays = int32(sizeof(GRHITestShadingWays) / sizeof(GRHITestShadingWays[0]));

void RHITestUseShadingWay(int32 Way)
{
	RHIShader::SetQuadShadingEnabled(GRHITestShadingWays[Way].bQuads);
	RHIShader::SetQuadRunShadingEnabled(GRHITestShadingWays[Way].bRuns);
	RHIShader::SetWideLanesEnabled(GRHITestShadingWays[Way].bWide);
}

void RHITestUseDefaultShading()
{
	RHIShader::SetQuadShadingEnabled(true);
	RHIShader::SetQuadRunShadingEnabled(true);
	RHIShader::SetWideLanesEnabled(true);
}
}

// Scattered triangles of every slope and size, overlapping, some wholly transparent, drawn with
// quad shading on (with eight lanes where the processor has them, and with four) and off: the
// quads of a quad entry and the rows of a constant output come to the bytes of shading pixel by
// pixel, whatever the target, blend, sampler and samples.
TEST(RHIRasterizer, ScatteredTrianglesShadedByQuadsAndRowsKeepThePixelByPixelBytes)
{
	ASSERT_TRUE(GRHITestTintedTextureEntries && GRHITestConstantShaders);
	FTextureRHIRef Texture = RHICreateTexture(FRHITextureCreateDesc::Create2D(TEXT("Tint"), 13, 11, PF_B8G8R8A8));
	for (int32 Y = 0; Y < 11; ++Y)
		for (int32 X = 0; X < 13; ++X)
			Texture->WriteTexel(X, Y, FLinearColor(float(X * 19 % 256) / 255.f, float(Y * 23 % 256) / 255.f, float((X * Y) % 256) / 255.f, float((X + 3 * Y) * 7 % 256) / 255.f));
	FRHIBlendState* Premultiplied = TStaticBlendState<CW_RGBA, BO_Add, BF_One, BF_InverseSourceAlpha, BO_Add, BF_One, BF_InverseSourceAlpha>::GetRHI();
	FRHIBlendState* Opaque = TStaticBlendState<>::GetRHI();
	FSamplerStateRHIRef Point = TStaticSamplerState<SF_Point, AM_Wrap, AM_Clamp>::GetRHI();
	FSamplerStateRHIRef Bilinear = TStaticSamplerState<SF_Bilinear, AM_Clamp, AM_Wrap>::GetRHI();
	struct FCase
	{
		const char* Name;
		FPixelShaderFunction PS;
		EPixelFormat Format;
		int32 Samples;
		FRHIBlendState* Blend;
		FRHISamplerState* Sampler;
		FVertexShaderFunction VS = nullptr;
		// Drawn within a scissor whose corner lies on odd pixels, so that the quads along its left
		// and top edges lie half outside it.
		bool bOddScissor = false;
	} Cases[] = {
		{"textured, premultiplied, point", &RHITestTintedTexturePS, PF_B8G8R8A8, 1, Premultiplied, Point},
		{"textured, premultiplied, bilinear", &RHITestTintedTexturePS, PF_R8G8B8A8, 1, Premultiplied, Bilinear},
		{"textured, premultiplied, point, odd scissor", &RHITestTintedTexturePS, PF_B8G8R8A8, 1, Premultiplied, Point, nullptr, true},
		{"textured, four samples, odd scissor", &RHITestTintedTexturePS, PF_B8G8R8A8, 4, Premultiplied, Bilinear, nullptr, true},
		{"textured, opaque, no sampler", &RHITestTintedTexturePS, PF_B8G8R8A8, 1, Opaque, nullptr},
		{"textured, four samples", &RHITestTintedTexturePS, PF_B8G8R8A8, 4, Premultiplied, Bilinear},
		{"textured, half floats", &RHITestTintedTexturePS, PF_FloatRGBA, 1, Premultiplied, Point},
		{"pixel places", &RHITestPlacePS, PF_B8G8R8A8, 1, Premultiplied, nullptr},
		{"pixel places, four samples", &RHITestPlacePS, PF_R8G8B8A8, 4, Premultiplied, nullptr},
		{"UV read on some quads only", &RHITestLateUVPS, PF_B8G8R8A8, 1, Premultiplied, nullptr},
		{"UV read on some quads only, four samples", &RHITestLateUVPS, PF_R8G8B8A8, 4, Premultiplied, nullptr},
		{"output left as found on most pixels", &RHITestEveryThirdColumnPS, PF_B8G8R8A8, 1, Premultiplied, nullptr},
		{"output left as found on most pixels, four samples", &RHITestEveryThirdColumnPS, PF_R8G8B8A8, 4, Premultiplied, nullptr},
		{"every third row discarded", &RHITestDiscardThirdRowPS, PF_B8G8R8A8, 1, Premultiplied, nullptr},
		{"every third row discarded, four samples, opaque", &RHITestDiscardThirdRowPS, PF_R8G8B8A8, 4, Opaque, nullptr},
		{"places and derivatives read on some quads only", &RHITestLatePlacePS, PF_B8G8R8A8, 1, Premultiplied, nullptr},
		{"places and derivatives read on some quads only, four samples", &RHITestLatePlacePS, PF_R8G8B8A8, 4, Premultiplied, nullptr},
		{"places and derivatives read on some quads only, in perspective", &RHITestLatePlacePS, PF_B8G8R8A8, 1, Premultiplied, nullptr,
			&RHITestLeaningVS},
		{"places and derivatives read on some quads only, in perspective, four samples", &RHITestLatePlacePS, PF_R8G8B8A8, 4, Premultiplied,
			nullptr, &RHITestLeaningVS},
		{"two of four interpolants read on some quads only", &RHITestTwoLatePS, PF_B8G8R8A8, 1, Premultiplied, nullptr, &RHITestFourInterpolantsVS},
		{"two of four interpolants read on some quads only, four samples", &RHITestTwoLatePS, PF_R8G8B8A8, 4, Premultiplied, nullptr,
			&RHITestFourInterpolantsVS},
		{"constant, opaque", &RHITestConstantTealPS, PF_B8G8R8A8, 1, Opaque, nullptr},
		{"constant, opaque, four samples", &RHITestConstantTealPS, PF_R8G8B8A8, 4, Opaque, nullptr},
		{"constant, opaque, eight samples", &RHITestConstantTealPS, PF_B8G8R8A8, 8, Opaque, nullptr},
		{"constant, see-through", &RHITestConstantGlassPS, PF_B8G8R8A8, 1, Premultiplied, nullptr},
	};
	// Small and large, thin and wide: the large ones span whole tiles and lie partly off the target.
	std::vector<FVertex> Triangles = ScatteredTriangles(300, 333, 250, 11);
	for (int32 K = 0; K < 12; ++K)
	{
		const float Angle = float(K) * 0.53f;
		const float CX = 40.f + float(K * 23 % 260), CY = 30.f + float(K * 37 % 190);
		const FColor C(uint8(40 + K * 17), uint8(200 - K * 9), uint8(K * 21), uint8(K % 3 == 0 ? 255 : 90 + K * 13));
		Triangles.push_back({CX - 180.f * std::cos(Angle), CY - 140.f * std::sin(Angle), 0.5f, C, -0.3f, 0.1f});
		Triangles.push_back({CX + 170.f * std::cos(Angle + 0.02f), CY + 150.f * std::sin(Angle + 0.02f), 0.5f, C, 1.4f, 0.9f});
		Triangles.push_back({CX + 3.f + K * 4.f, CY - 2.f * K, 0.5f, C, 0.6f, -0.2f});
	}
	constexpr int32 W = 333, H = 250;
	constexpr int32 Last = GRHITestNumShadingWays - 1;
	for (const FCase& Case : Cases)
	{
		std::vector<uint8> Drawn[GRHITestNumShadingWays];
		for (int32 Way = 0; Way <= Last; ++Way)
		{
			RHITestUseShadingWay(Way);
			FTextureRHIRef T = MakeTarget(W, H, Case.Format, FLinearColor(0.1f, 0.3f, 0.5f, 0.7f), Case.Samples);
			FRHICommandList RHICmdList;
			RHICmdList.BeginRenderPass(FRHIRenderPassInfo(T, ERenderTargetActions::Clear_Store), TEXT("Scatter"));
			FQuadDrawer Drawer;
			Drawer.PS = RHICreatePixelShader(Case.PS, TEXT("ScatterPS"));
			if (Case.VS) Drawer.VS = RHICreateVertexShader(Case.VS, TEXT("ScatterVS"));
			if (Case.bOddScissor) RHICmdList.SetScissorRect(true, 7, 5, W - 8, H - 6);
			Drawer.Draw(RHICmdList, Triangles, Case.Blend, TStaticDepthStencilState<false, CF_Always>::GetRHI(), TStaticRasterizerState<>::GetRHI(),
				Texture, Case.Sampler);
			RHICmdList.EndRenderPass();
			Drawn[Way].assign(T->GetMipData(0), T->GetMipData(0) + T->GetMipBytes(0) * Case.Samples);
		}
		RHITestUseDefaultShading();
		for (int32 Way = 0; Way < Last; ++Way)
		{
			ASSERT_EQ(Drawn[Way].size(), Drawn[Last].size()) << Case.Name;
			size_t Differing = 0, FirstDiffering = Drawn[Last].size();
			for (size_t I = 0; I < Drawn[Last].size(); ++I)
				if (Drawn[Way][I] != Drawn[Last][I])
				{
					FirstDiffering = FMath::Min(FirstDiffering, I);
					++Differing;
				}
			EXPECT_EQ(Differing, 0u) << Case.Name << ", " << GRHITestShadingWays[Way].Name << ", first at byte " << FirstDiffering;
		}
	}
}

// Every 8-bit code, in every channel of a texture and of the target beneath it, read and blended
// by quads (eight lanes and four) and pixel by pixel: each code reads as code / 255 to the bit,
// however it is read, so the bytes agree. Each row of the target holds each code once per channel,
// in a different order per channel and row; the texture likewise.
TEST(RHIRasterizer, EveryEightBitCodeReadsAndBlendsAlikeByQuadsAndPixelByPixel)
{
	ASSERT_TRUE(GRHITestTintedTextureEntries);
	constexpr int32 W = 256, H = 6;
	auto CodeAt = [](int32 X, int32 Y, int32 Channel) { return uint8((X * (2 * Channel + 2 * Y + 1) + 37 * Channel + 11 * Y) & 255); };
	FTextureRHIRef Texture = RHICreateTexture(FRHITextureCreateDesc::Create2D(TEXT("Codes"), W, H, PF_B8G8R8A8));
	for (int32 Y = 0; Y < H; ++Y)
		for (int32 X = 0; X < W; ++X)
			for (int32 Channel = 0; Channel < 4; ++Channel) Texture->GetMipData(0)[(Y * W + X) * 4 + Channel] = CodeAt(X, Y + 3, Channel);
	FSamplerStateRHIRef Point = TStaticSamplerState<SF_Point, AM_Clamp, AM_Clamp>::GetRHI();
	FSamplerStateRHIRef Bilinear = TStaticSamplerState<SF_Bilinear, AM_Clamp, AM_Clamp>::GetRHI();
	// Read at texel centres, a quad at a time: point and bilinear both give the texel itself.
	int32 Misread = 0;
	for (FRHISamplerState* Sampler : {Point.GetReference(), Bilinear.GetReference()})
		for (int32 Y = 0; Y + 1 < H; Y += 2)
			for (int32 X = 0; X < W; X += 2)
			{
				FVector2f UV[4];
				for (int32 P = 0; P < 4; ++P) UV[P] = FVector2f((float(X + (P & 1)) + 0.5f) / W, (float(Y + (P >> 1)) + 0.5f) / H);
				FVector4f Read[4];
				RHIShader::SampleQuad(Texture, Sampler, UV, FVector2f(1.f / W, 0.f), FVector2f(0.f, 1.f / H), 15u, Read);
				for (int32 P = 0; P < 4; ++P)
				{
					const int32 TX = X + (P & 1), TY = Y + (P >> 1);
					const FVector4f Expected(float(CodeAt(TX, TY + 3, 2)) / 255.f, float(CodeAt(TX, TY + 3, 1)) / 255.f, float(CodeAt(TX, TY + 3, 0)) / 255.f,
						float(CodeAt(TX, TY + 3, 3)) / 255.f);
					if (Read[P] != Expected && Misread++ < 4) ADD_FAILURE() << "texel " << TX << ", " << TY << " reads " << Read[P].X << " " << Read[P].Y << " " << Read[P].Z << " " << Read[P].W;
				}
			}
	EXPECT_EQ(Misread, 0);
	FRHIBlendState* Premultiplied = TStaticBlendState<CW_RGBA, BO_Add, BF_One, BF_InverseSourceAlpha, BO_Add, BF_One, BF_InverseSourceAlpha>::GetRHI();
	for (const EPixelFormat Format : {PF_B8G8R8A8, PF_R8G8B8A8})
		for (FRHISamplerState* Sampler : {Point.GetReference(), Bilinear.GetReference()})
		{
			std::vector<uint8> Drawn[3];
			for (int32 Way = 0; Way < 3; ++Way)
			{
				RHIShader::SetQuadShadingEnabled(Way < 2);
				RHIShader::SetWideLanesEnabled(Way == 0);
				FTextureRHIRef T = MakeTarget(W, H, Format, FLinearColor(0, 0, 0, 0));
				for (int32 Y = 0; Y < H; ++Y)
					for (int32 X = 0; X < W; ++X)
						for (int32 Channel = 0; Channel < 4; ++Channel) T->GetMipData(0)[(Y * W + X) * 4 + Channel] = CodeAt(X, Y, Channel);
				FRHICommandList RHICmdList;
				RHICmdList.BeginRenderPass(FRHIRenderPassInfo(T, ERenderTargetActions::Load_Store), TEXT("Codes"));
				FQuadDrawer Drawer;
				Drawer.PS = RHICreatePixelShader(&RHITestTintedTexturePS, TEXT("CodesPS"));
				std::vector<FVertex> V;
				// Texels one to one with the pixels, under a tint that leaves some of the target showing.
				FQuadDrawer::AddQuad(V, 0.f, 0.f, float(W), float(H), FColor(230, 190, 250, 170));
				Drawer.Draw(RHICmdList, V, Premultiplied, TStaticDepthStencilState<false, CF_Always>::GetRHI(), TStaticRasterizerState<>::GetRHI(), Texture,
					Sampler);
				RHICmdList.EndRenderPass();
				Drawn[Way].assign(T->GetMipData(0), T->GetMipData(0) + T->GetMipBytes(0));
			}
			RHIShader::SetQuadShadingEnabled(true);
			RHIShader::SetWideLanesEnabled(true);
			EXPECT_TRUE(Drawn[0] == Drawn[2]) << "eight lanes, format " << int32(Format) << ", sampler " << (Sampler == Point.GetReference() ? "point" : "bilinear");
			EXPECT_TRUE(Drawn[1] == Drawn[2]) << "four lanes, format " << int32(Format) << ", sampler " << (Sampler == Point.GetReference() ? "point" : "bilinear");
			// The draw changed the target: the comparison is of blends, not of untouched bytes.
			std::vector<uint8> Untouched(Drawn[2].size());
			for (int32 Y = 0; Y < H; ++Y)
				for (int32 X = 0; X < W; ++X)
					for (int32 Channel = 0; Channel < 4; ++Channel) Untouched[size_t((Y * W + X) * 4 + Channel)] = CodeAt(X, Y, Channel);
			EXPECT_FALSE(Drawn[2] == Untouched);
		}
}

// A texture drawn one texel to a pixel by point, its edges at either parity of the quad grid and
// the draw reaching past them or ending at them, so that quads read 2x2 texels just inside,
// straddling and just past each edge, and quads at the draw's edges and along the triangles'
// shared edge are partly covered: by quads (eight lanes and four) the bytes are those of reading
// pixel by pixel, under every address mode.
TEST(RHIRasterizer, ATextureDrawnOneToOneAcrossItsEdgesKeepsThePixelByPixelBytes)
{
	ASSERT_TRUE(GRHITestTintedTextureEntries);
	constexpr int32 TW = 13, TH = 11, W = 64, H = 48;
	FTextureRHIRef Texture = RHICreateTexture(FRHITextureCreateDesc::Create2D(TEXT("Edges"), TW, TH, PF_R8G8B8A8));
	for (int32 Y = 0; Y < TH; ++Y)
		for (int32 X = 0; X < TW; ++X)
			for (int32 Channel = 0; Channel < 4; ++Channel) Texture->GetMipData(0)[(Y * TW + X) * 4 + Channel] = uint8((X * 37 + Y * 91 + Channel * 59) & 255);
	FSamplerStateRHIRef Wrap = TStaticSamplerState<SF_Point, AM_Wrap, AM_Wrap>::GetRHI();
	FSamplerStateRHIRef Mirror = TStaticSamplerState<SF_Point, AM_Mirror, AM_Clamp>::GetRHI();
	FSamplerStateRHIRef Border = TStaticSamplerState<SF_Point, AM_Border, AM_Border>::GetRHI();
	FRHIBlendState* Premultiplied = TStaticBlendState<CW_RGBA, BO_Add, BF_One, BF_InverseSourceAlpha, BO_Add, BF_One, BF_InverseSourceAlpha>::GetRHI();
	struct FCase
	{
		const char* Name;
		int32 OX, OY;	// the pixel texel (0, 0) lands on
		int32 Margin;	// texels drawn past each edge
		FRHISamplerState* Sampler;
	} Cases[] = {{"even origin, wrap", 10, 8, 3, Wrap}, {"odd origin, wrap", 11, 9, 3, Wrap}, {"odd across, even down, mirror", 11, 8, 3, Mirror},
		{"even across, odd down, no sampler", 10, 9, 3, nullptr}, {"odd origin, border", 11, 9, 3, Border},
		{"odd origin, to the edges, border", 11, 9, 0, Border}, {"odd origin, to the edges, wrap", 11, 9, 0, Wrap},
		{"odd across, even down, to the edges", 11, 8, 0, nullptr}};
	for (const FCase& Case : Cases)
	{
		// UVs one texel a pixel from the origin on.
		const float X0 = float(Case.OX - Case.Margin), Y0 = float(Case.OY - Case.Margin), X1 = float(Case.OX + TW + Case.Margin),
					Y1 = float(Case.OY + TH + Case.Margin);
		auto At = [&](float X, float Y) { return FVertex{X, Y, 0.5f, FColor(250, 240, 230, 255), (X - float(Case.OX)) / TW, (Y - float(Case.OY)) / TH}; };
		const std::vector<FVertex> V = {At(X0, Y0), At(X1, Y0), At(X1, Y1), At(X0, Y0), At(X1, Y1), At(X0, Y1)};
		constexpr int32 Last = GRHITestNumShadingWays - 1;
		std::vector<uint8> Drawn[GRHITestNumShadingWays];
		for (int32 Way = 0; Way <= Last; ++Way)
		{
			RHITestUseShadingWay(Way);
			FTextureRHIRef T = MakeTarget(W, H, PF_B8G8R8A8, FLinearColor(0.2f, 0.4f, 0.6f, 0.8f));
			FRHICommandList RHICmdList;
			RHICmdList.BeginRenderPass(FRHIRenderPassInfo(T, ERenderTargetActions::Clear_Store), TEXT("Edges"));
			FQuadDrawer Drawer;
			Drawer.PS = RHICreatePixelShader(&RHITestTintedTexturePS, TEXT("EdgesPS"));
			Drawer.Draw(RHICmdList, V, Premultiplied, TStaticDepthStencilState<false, CF_Always>::GetRHI(), TStaticRasterizerState<>::GetRHI(), Texture,
				Case.Sampler);
			RHICmdList.EndRenderPass();
			Drawn[Way].assign(T->GetMipData(0), T->GetMipData(0) + T->GetMipBytes(0));
		}
		RHITestUseDefaultShading();
		for (int32 Way = 0; Way < Last; ++Way) EXPECT_TRUE(Drawn[Way] == Drawn[Last]) << Case.Name << ", " << GRHITestShadingWays[Way].Name;
	}
}

// A constant draw that writes more than the caches hold sends its rows straight to memory: the
// bytes are those of shading every pixel, for one sample and four, for two full-screen quads with
// an odd-sized, off-grid triangle over them, their rows starting anywhere on the 16-byte grid.
TEST(RHIRasterizer, AConstantDrawLargerThanTheCachesKeepsThePixelByPixelBytes)
{
	ASSERT_TRUE(GRHITestConstantShaders);
	constexpr int32 W = 1917, H = 1083;
	for (const int32 Samples : {1, 4})
	{
		std::vector<uint8> Drawn[2];
		for (int32 Way = 0; Way < 2; ++Way)
		{
			RHIShader::SetQuadShadingEnabled(Way == 0);
			FTextureRHIRef T = MakeTarget(W, H, PF_B8G8R8A8, FLinearColor(0.2f, 0.3f, 0.4f, 0.5f), Samples);
			FRHICommandList RHICmdList;
			RHICmdList.BeginRenderPass(FRHIRenderPassInfo(T, ERenderTargetActions::Clear_Store), TEXT("Large"));
			FQuadDrawer Drawer;
			Drawer.PS = RHICreatePixelShader(&RHITestConstantTealPS, TEXT("ConstantPS"));
			std::vector<FVertex> V;
			FQuadDrawer::AddQuad(V, 1.3f, 0.6f, float(W) - 2.2f, float(H) - 0.4f, FColor(0, 0, 0, 0));
			FQuadDrawer::AddQuad(V, 3.7f, 2.2f, float(W) - 5.1f, float(H) - 3.3f, FColor(0, 0, 0, 0));
			V.insert(V.end(), {{5.5f, 3.25f, 0.5f, FColor(0, 0, 0, 0), 0, 0}, {1900.75f, 1000.1f, 0.5f, FColor(0, 0, 0, 0), 0, 0},
								  {30.2f, 1080.9f, 0.5f, FColor(0, 0, 0, 0), 0, 0}});
			Drawer.Draw(RHICmdList, V, TStaticBlendState<>::GetRHI());
			RHICmdList.EndRenderPass();
			Drawn[Way].assign(T->GetMipData(0), T->GetMipData(0) + T->GetMipBytes(0) * Samples);
		}
		RHIShader::SetQuadShadingEnabled(true);
		ASSERT_EQ(Drawn[0].size(), Drawn[1].size()) << Samples;
		EXPECT_TRUE(Drawn[0] == Drawn[1]) << Samples << " samples";
	}
}
