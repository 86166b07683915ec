#include "VessaUIRenderTestFixture.h"

#include "GlobalShader.h"
#include "VessaUILayerStyle.h"
#include "VessaUILayerStyleRenderData.h"
#include "VessaUIShaders.h"

#include <gtest/gtest.h>

#include <bit>
#include <cmath>
#include <limits>

namespace
{
FGlobalShaderMap* ShaderMapLayerStyleTests() { return GetGlobalShaderMap(GMaxRHIShaderPlatform); }

// A group texture with the pixels for which Covered holds opaque white (or Fill), the rest transparent.
FRDGTextureRef MakeGroup(FRDGBuilder& GraphBuilder, FIntPoint Size, TFunction<bool(int32, int32)> Covered, FLinearColor Fill = FLinearColor(1, 1, 1, 1))
{
	FRDGTextureRef Texture = GraphBuilder.CreateTexture(FRDGTextureDesc::Create2D(Size, PF_FloatRGBA, FClearValueBinding::Transparent,
															TexCreate_RenderTargetable | TexCreate_ShaderResource),
		TEXT("VessaUI_GroupTexture"));
	for (int32 Y = 0; Y < Size.Y; ++Y)
		for (int32 X = 0; X < Size.X; ++X)
		{
			const FIntRect Pixel(X, Y, X + 1, Y + 1);
			Texture->GetRHI()->Fill(Covered(X, Y) ? Fill : FLinearColor(0, 0, 0, 0), 0, 0, &Pixel);
		}
	return Texture;
}

int32 CountPasses(FRDGBuilder& GraphBuilder, const TCHAR* Prefix)
{
	int32 Count = 0;
	for (FRDGPass* Pass : GraphBuilder.GetPasses()) Count += FString(Pass->GetName()).StartsWith(Prefix) ? 1 : 0;
	return Count;
}

// One effect block of seven rows after the two header rows.
TArray<FVector4f> StyleRows(const TArray<FVector4f>& Block)
{
	TArray<FVector4f> Rows;
	Rows.Add(FVector4f(1, 0, 1, 0));
	Rows.Add(FVector4f(9, 9, 1, 0));
	for (int32 Row = 0; Row < 7; ++Row) Rows.Add(Block.IsValidIndex(Row) ? Block[Row] : FVector4f(0, 0, 0, Row == 3 ? -1.f : 0.f));
	return Rows;
}
}

TEST(VessaUIJumpFlood, RunsAnInitPassAndTheHalvingStepsThenOneMore)
{
	struct FCase
	{
		FIntPoint Size;
		int32 Steps;
	};
	for (const FCase& Case : {FCase{FIntPoint(1, 1), 1}, FCase{FIntPoint(2, 1), 2}, FCase{FIntPoint(300, 1000), 11}})
	{
		SCOPED_TRACE(Case.Steps);
		FRDGBuilder GraphBuilder(FRHICommandListImmediate::Get());
		FRDGTextureRef Group = GraphBuilder.CreateTexture(
			FRDGTextureDesc::Create2D(Case.Size, PF_FloatRGBA, FClearValueBinding::Transparent, TexCreate_RenderTargetable | TexCreate_ShaderResource),
			TEXT("VessaUI_GroupTexture"));
		EXPECT_NE(AddJumpFloodPasses(GraphBuilder, ShaderMapLayerStyleTests(), Group), nullptr);
		EXPECT_EQ(CountPasses(GraphBuilder, TEXT("VessaUIJumpFloodInit")), 1);
		EXPECT_EQ(CountPasses(GraphBuilder, TEXT("VessaUIJumpFloodStep")), Case.Steps);
	}
	FRDGBuilder GraphBuilder(FRHICommandListImmediate::Get());
	EXPECT_EQ(AddJumpFloodPasses(GraphBuilder, ShaderMapLayerStyleTests(), nullptr), nullptr);
}

TEST(VessaUIJumpFlood, TheFieldIsWithinAPixelOfTheBruteForceDistance)
{
	const FIntPoint Size(48, 36);
	auto Covered = [](int32 X, int32 Y) {
		const bool bDisc = (X - 14) * (X - 14) + (Y - 16) * (Y - 16) <= 64;
		const bool bBar = X >= 30 && X < 40 && Y >= 5 && Y < 30;
		return bDisc || bBar;
	};
	FRDGBuilder GraphBuilder(FRHICommandListImmediate::Get());
	FRDGTextureRef Group = MakeGroup(GraphBuilder, Size, Covered);
	FRDGTextureRef Field = AddJumpFloodPasses(GraphBuilder, ShaderMapLayerStyleTests(), Group);
	ASSERT_NE(Field, nullptr);
	GraphBuilder.Execute();
	float WorstError = 0.f;
	for (int32 Y = 0; Y < Size.Y; ++Y)
		for (int32 X = 0; X < Size.X; ++X)
		{
			const bool bIn = Covered(X, Y);
			float Brute = std::numeric_limits<float>::max();
			for (int32 V = 0; V < Size.Y; ++V)
				for (int32 U = 0; U < Size.X; ++U)
					if (Covered(U, V) != bIn) Brute = std::min(Brute, std::hypot(float(U - X), float(V - Y)));
			const FLinearColor Seeds = Field->GetRHI()->ReadTexel(X, Y);
			const float SeedX = bIn ? Seeds.B : Seeds.R, SeedY = bIn ? Seeds.A : Seeds.G;
			ASSERT_GE(SeedX, 0.f) << X << "," << Y;
			const float Flood = std::hypot(SeedX - (X + 0.5f), SeedY - (Y + 0.5f));
			WorstError = std::max(WorstError, std::abs(Flood - Brute));
		}
	EXPECT_LE(WorstError, 1.f);
}

TEST(VessaUILayerStyle, OuterSlotsAreClampedAndAMissingInputGivesThePlainGroup)
{
	struct FCase
	{
		int32 OuterSlotCount;
		int32 RecordCount;
		int32 Slots;
		bool bStyled;
	};
	for (const FCase& Case : {FCase{5, 9, 3, true}, FCase{-1, 9, 0, true}, FCase{2, 9, 2, true}, FCase{2, 0, 0, false}})
	{
		SCOPED_TRACE(Case.OuterSlotCount * 100 + Case.RecordCount);
		FVessaUILayerStyleRenderData Style;
		Style.Records = StyleRows({FVector4f(5, 0, 1, 0), FVector4f(1, 0, 0, 0)});
		Style.RecordCount = Case.RecordCount;
		Style.OuterSlotCount = Case.OuterSlotCount;
		Style.OuterSlotBlendModes[1] = EVessaUIBlendMode::Multiply;
		FRDGBuilder GraphBuilder(FRHICommandListImmediate::Get());
		FRDGTextureRef Group = MakeGroup(GraphBuilder, FIntPoint(4, 4), [](int32, int32) { return true; });
		const int32 PassesBefore = GraphBuilder.GetPasses().Num();
		FVessaUIStyledLayerList Layers;
		AddStyledGroupPass(Style, GraphBuilder, ShaderMapLayerStyleTests(), Group, FVessaUIStyleFrame(), Layers);
		ASSERT_EQ(Layers.Num(), Case.Slots + 1);
		EXPECT_TRUE(Layers.Last().bMain);
		EXPECT_EQ(Layers.Last().Texture == Group, !Case.bStyled);
		if (!Case.bStyled)
		{
			EXPECT_EQ(GraphBuilder.GetPasses().Num(), PassesBefore);
		}
		for (int32 Slot = 0; Slot < Case.Slots; ++Slot)
		{
			EXPECT_FALSE(Layers[Slot].bMain);
			EXPECT_EQ(FString(Layers[Slot].Texture->GetName()), TEXT("VessaUI_StyleOuterSlot"));
			EXPECT_EQ(Layers[Slot].BlendMode, Style.OuterSlotBlendModes[Slot]);
		}
		if (Case.bStyled)
		{
			FVessaUILayerStyleCompositePS::FPermutationDomain Permutation;
			Permutation.Set<FVessaUILayerStyleCompositePS::FOuterSlots>(Case.Slots);
			EXPECT_EQ(Permutation.ToDimensionValueId(), Case.Slots);
			EXPECT_EQ(FString(Layers.Last().Texture->GetName()), TEXT("VessaUI_StyledGroup"));
		}
	}
}

TEST(VessaUILayerStyle, ADropShadowAndAStrokeLandWhereTheirRowsSay)
{
	// A 10 × 10 square at (10, 10) in a 32 × 32 group; one unit is one pixel.
	auto Square = [](int32 X, int32 Y) { return X >= 10 && X < 20 && Y >= 10 && Y < 20; };
	{
		SCOPED_TRACE("drop shadow");
		FVessaUILayerStyleRenderData Style;
		// Blue, hard-edged, offset four pixels right and down, into outer channel 0.
		Style.Records = StyleRows({FVector4f(1, 0, 1, 0), FVector4f(0, 0, 1, 0), FVector4f(0, 0, 4, 4)});
		Style.RecordCount = Style.Records.Num();
		Style.OuterSlotCount = 1;
		FRDGBuilder GraphBuilder(FRHICommandListImmediate::Get());
		FRDGTextureRef Group = MakeGroup(GraphBuilder, FIntPoint(32, 32), Square);
		FVessaUIStyledLayerList Layers;
		FVessaUIStyleFrame Frame;
		AddStyledGroupPass(Style, GraphBuilder, ShaderMapLayerStyleTests(), Group, Frame, Layers);
		ASSERT_EQ(Layers.Num(), 2);
		GraphBuilder.Execute();
		FRHITexture* Shadow = Layers[0].Texture->GetRHI();
		EXPECT_NEAR(Shadow->ReadTexel(22, 22).B, 1.f, 1e-3f);
		EXPECT_NEAR(Shadow->ReadTexel(22, 22).A, 1.f, 1e-3f);
		EXPECT_NEAR(Shadow->ReadTexel(16, 16).A, 1.f, 1e-3f);
		EXPECT_NEAR(Shadow->ReadTexel(12, 12).A, 0.f, 1e-3f);
		EXPECT_NEAR(Shadow->ReadTexel(25, 25).A, 0.f, 1e-3f);
		EXPECT_NEAR(Shadow->ReadTexel(12, 8).A, 0.f, 1e-3f);
		// The styled group is the content itself.
		EXPECT_NEAR(Layers[1].Texture->GetRHI()->ReadTexel(15, 15).R, 1.f, 1e-3f);
		EXPECT_NEAR(Layers[1].Texture->GetRHI()->ReadTexel(22, 22).A, 0.f, 1e-3f);
	}
	{
		SCOPED_TRACE("outside stroke");
		FVessaUILayerStyleRenderData Style;
		// Yellow, three pixels wide, outside the edge.
		Style.Records = StyleRows({FVector4f(9, 0, 1, 0), FVector4f(1, 1, 0, 0), FVector4f(3, 0, 0, 0)});
		Style.RecordCount = Style.Records.Num();
		FRDGBuilder GraphBuilder(FRHICommandListImmediate::Get());
		FRDGTextureRef Group = MakeGroup(GraphBuilder, FIntPoint(32, 32), Square);
		FVessaUIStyledLayerList Layers;
		AddStyledGroupPass(Style, GraphBuilder, ShaderMapLayerStyleTests(), Group, FVessaUIStyleFrame(), Layers);
		ASSERT_EQ(Layers.Num(), 1);
		GraphBuilder.Execute();
		FRHITexture* Styled = Layers[0].Texture->GetRHI();
		const FLinearColor Band = Styled->ReadTexel(8, 15);	// two pixels outside the left edge
		EXPECT_NEAR(Band.R, 1.f, 1e-3f);
		EXPECT_NEAR(Band.G, 1.f, 1e-3f);
		EXPECT_NEAR(Band.B, 0.f, 1e-3f);
		EXPECT_NEAR(Band.A, 1.f, 1e-3f);
		EXPECT_NEAR(Styled->ReadTexel(4, 15).A, 0.f, 1e-3f);	// six pixels out
		EXPECT_NEAR(Styled->ReadTexel(15, 15).B, 1.f, 1e-3f);	// the white content inside
	}
}

TEST(VessaUILayerStyle, TheFrameFollowsTheProjectionOrTheTextureWithoutExtents)
{
	const FMatrix ViewProjection = FMatrix(FPlane(0, 0, 1, 0), FPlane(1, 0, 0, 0), FPlane(0, 1, 0, 0), FPlane(0, 0, 0, 1))
		* VessaUIRenderTest::OrthoProjection(100, 100);
	// Local (0, y, z) → pixel (50 + y, 50 + z): the camera sits at the world origin.
	const FVessaUIStyleFrame Frame = ComputeStyleFrame(FVector4f(10, 5, 20, 8), FMatrix::Identity, ViewProjection, FIntRect(0, 0, 100, 100),
		FIntPoint(40, 40), true, FIntPoint(64, 64));
	EXPECT_TRUE(Frame.bLinear);
	EXPECT_NEAR(Frame.PixelsPerUnit, 1.f, 1e-4f);
	EXPECT_NEAR(Frame.Frame.X, 20.f, 1e-3f);
	EXPECT_NEAR(Frame.Frame.Y, 15.f, 1e-3f);
	EXPECT_NEAR(Frame.Frame.Z, 20.f, 1e-3f);
	EXPECT_NEAR(Frame.Frame.W, 8.f, 1e-3f);
	const FVessaUIStyleFrame Flat = ComputeStyleFrame(FVector4f(10, 5, 0, 8), FMatrix::Identity, ViewProjection, FIntRect(0, 0, 100, 100),
		FIntPoint(40, 40), false, FIntPoint(30, 20));
	EXPECT_EQ(Flat.Frame, FVector4f(15, 10, 15, 10));
}

TEST(VessaUILayerStyle, APatternOverlayTilesItsTextureOverTheCoverage)
{
	// Two texels, red then blue, in a tile of 2 × 1 local units from (0, 0): one pixel per texel.
	const FColor Texels[2] = {FColor(255, 0, 0, 255), FColor(0, 0, 255, 255)};
	FVessaUILayerStyleRenderData Style;
	Style.Pattern0 = RHICreateTexture(FRHITextureCreateDesc::Create2D(TEXT("VessaUITestPattern"), 2, 1, PF_B8G8R8A8)
										  .SetFlags(TexCreate_ShaderResource)
										  .SetInitialData(Texels, sizeof(Texels)));
	TArray<FVector4f> Block = {FVector4f(3, 0, 1, 0), FVector4f(0, 0, 0, 0), FVector4f(2, 1, 0, 0), FVector4f(0, 0, 0, -1), FVector4f(-1, 0, 0, 0),
		FVector4f(0, 0, 0, 0)};
	Style.Records = StyleRows(Block);
	Style.RecordCount = Style.Records.Num();
	FRDGBuilder GraphBuilder(FRHICommandListImmediate::Get());
	FRDGTextureRef Group = MakeGroup(GraphBuilder, FIntPoint(8, 4), [](int32 X, int32) { return X < 6; });
	FVessaUIStyledLayerList Layers;
	AddStyledGroupPass(Style, GraphBuilder, ShaderMapLayerStyleTests(), Group, FVessaUIStyleFrame(), Layers);
	ASSERT_EQ(Layers.Num(), 1);
	GraphBuilder.Execute();
	FRHITexture* Styled = Layers[0].Texture->GetRHI();
	// Pixel centres fall on texel centres: red, blue, and red again where the tile repeats.
	EXPECT_NEAR(Styled->ReadTexel(0, 1).R, 1.f, 1e-3f);
	EXPECT_NEAR(Styled->ReadTexel(1, 1).B, 1.f, 1e-3f);
	EXPECT_NEAR(Styled->ReadTexel(1, 1).R, 0.f, 1e-3f);
	EXPECT_NEAR(Styled->ReadTexel(4, 1).R, 1.f, 1e-3f);
	EXPECT_NEAR(Styled->ReadTexel(5, 1).B, 1.f, 1e-3f);
	EXPECT_NEAR(Styled->ReadTexel(7, 1).A, 0.f, 1e-3f);	// outside the coverage
}

TEST(VessaUILayerStyle, AngleAndDiamondGradientOverlaysFollowTheirShapes)
{
	// A gradient whose red rises evenly from 0 to 1 over its 32 colours, so red reads as the position.
	TArray<FVector4f> Table;
	for (int32 Row = 0; Row < 8; ++Row)
	{
		float Lanes[4];
		for (int32 Lane = 0; Lane < 4; ++Lane)
		{
			const uint32 Red = uint32(FMath::RoundToInt(float(Row * 4 + Lane) * 255.f / 31.f));
			Lanes[Lane] = std::bit_cast<float>((255u << 24) | (Red << 16));
		}
		Table.Add(FVector4f(Lanes[0], Lanes[1], Lanes[2], Lanes[3]));
	}
	const struct
	{
		const char* Name;
		int32 Type;
		float Degrees;
		FVector4f Frame;
		TArray<TPair<FIntPoint, float>> Expected;
	} Cases[] = {
		// A sweep from the angle, counter-clockwise: from the left (90°) a quarter turn is left, half below.
		{"angle", 2, 90.f, FVector4f(8.5f, 8.5f, 8, 8), {{FIntPoint(4, 8), 0.25f}, {FIntPoint(8, 12), 0.5f}, {FIntPoint(12, 8), 0.75f}}},
		{"angle from the right", 2, 0.f, FVector4f(8.5f, 8.5f, 8, 8), {{FIntPoint(8, 4), 0.25f}, {FIntPoint(4, 8), 0.5f}, {FIntPoint(8, 12), 0.75f}}},
		// Rhombus rings: |x| / half width + |y| / half height, on a frame twice as wide as high.
		{"diamond", 4, 90.f, FVector4f(8.5f, 8.5f, 8, 4),
			{{FIntPoint(8, 8), 0.f}, {FIntPoint(12, 8), 0.5f}, {FIntPoint(8, 6), 0.5f}, {FIntPoint(10, 7), 0.5f}, {FIntPoint(14, 8), 0.75f}}},
	};
	for (const auto& Case : Cases)
	{
		SCOPED_TRACE(Case.Name);
		FVessaUILayerStyleRenderData Style;
		Style.Records = StyleRows({FVector4f(4, 0, 1, 0), FVector4f(0, 0, 0, 0), FVector4f(0, 0, 0, 0), FVector4f(0, 0, 0, -1),
			FVector4f(0, float(Case.Type), FMath::DegreesToRadians(Case.Degrees), 1.f), FVector4f(0, 0, 0, 0)});
		Style.Records.Append(Table);
		Style.RecordCount = Style.Records.Num();
		FRDGBuilder GraphBuilder(FRHICommandListImmediate::Get());
		FRDGTextureRef Group = MakeGroup(GraphBuilder, FIntPoint(17, 17), [](int32, int32) { return true; });
		FVessaUIStyleFrame Frame;
		Frame.Frame = Case.Frame;
		FVessaUIStyledLayerList Layers;
		AddStyledGroupPass(Style, GraphBuilder, ShaderMapLayerStyleTests(), Group, Frame, Layers);
		ASSERT_EQ(Layers.Num(), 1);
		GraphBuilder.Execute();
		for (const TPair<FIntPoint, float>& Point : Case.Expected)
		{
			EXPECT_NEAR(Layers[0].Texture->GetRHI()->ReadTexel(Point.Key.X, Point.Key.Y).R, Point.Value, 0.01f) << Point.Key.X << "," << Point.Key.Y;
		}
	}
}

TEST(VessaUILayerStyle, AGlowIsShapedByItsRangeContourAndNoise)
{
	// A 10 × 10 square at (10, 10); a red outer glow of eight pixels, spread 0: its falloff is
	// 1 − d / 8 at d pixels from the edge, 0.6875 at (22, 15) and 0.1875 at (26, 15).
	auto Square = [](int32 X, int32 Y) { return X >= 10 && X < 20 && Y >= 10 && Y < 20; };
	// Contour 0: a step from 0 to 1 half way.
	TArray<FVector4f> Step;
	for (int32 Row = 0; Row < 16; ++Row) Step.Add(Row < 8 ? FVector4f(0, 0, 0, 0) : FVector4f(1, 1, 1, 1));
	// The style is gone before the graph runs, as render data may be: the pass must not depend on it.
	auto Glow = [&](const FVector4f& R3, FVessaUIStyledLayerList& Layers, FRDGBuilder& GraphBuilder) {
		FVessaUILayerStyleRenderData Style;
		Style.Records = StyleRows({FVector4f(2, 0, 1, 0), FVector4f(1, 0, 0, 0), FVector4f(8, 0, 0, 0), R3});
		Style.Records.Append(Step);
		Style.RecordCount = Style.Records.Num();
		Style.OuterSlotCount = 1;
		FRDGTextureRef Group = MakeGroup(GraphBuilder, FIntPoint(32, 32), Square);
		AddStyledGroupPass(Style, GraphBuilder, ShaderMapLayerStyleTests(), Group, FVessaUIStyleFrame(), Layers);
	};
	const struct
	{
		const char* Name;
		FVector4f R3;
		float Near, Far;
	} Cases[] = {
		{"linear", FVector4f(0, 1, 0, -1), 0.6875f, 0.1875f},
		{"step contour", FVector4f(0, 1, 0, 0), 1.f, 0.f},
		{"half range", FVector4f(0, 0.5f, 0, -1), 0.375f, 0.f},
	};
	for (const auto& Case : Cases)
	{
		SCOPED_TRACE(Case.Name);
		FRDGBuilder GraphBuilder(FRHICommandListImmediate::Get());
		FVessaUIStyledLayerList Layers;
		Glow(Case.R3, Layers, GraphBuilder);
		ASSERT_EQ(Layers.Num(), 2);
		GraphBuilder.Execute();
		FRHITexture* Outer = Layers[0].Texture->GetRHI();
		EXPECT_NEAR(Outer->ReadTexel(22, 15).A, Case.Near, 0.02f);
		EXPECT_NEAR(Outer->ReadTexel(22, 15).R, Case.Near, 0.02f) << "premultiplied red";
		EXPECT_NEAR(Outer->ReadTexel(26, 15).A, Case.Far, 0.02f);
	}
	{
		SCOPED_TRACE("full noise");
		FRDGBuilder GraphBuilder(FRHICommandListImmediate::Get());
		FVessaUIStyledLayerList Layers;
		Glow(FVector4f(1, 1, 0, -1), Layers, GraphBuilder);
		ASSERT_EQ(Layers.Num(), 2);
		GraphBuilder.Execute();
		// Under the square the glow is whole; noise takes a different share away at each pixel.
		float Low = 1.f, High = 0.f;
		for (int32 Y = 10; Y < 20; ++Y)
			for (int32 X = 10; X < 20; ++X)
			{
				const float A = Layers[0].Texture->GetRHI()->ReadTexel(X, Y).A;
				Low = FMath::Min(Low, A);
				High = FMath::Max(High, A);
			}
		EXPECT_LT(Low, 0.3f);
		EXPECT_GT(High, 0.7f);
	}
}

TEST(VessaUILayerStyle, SatinShowsWhereTheShapeAndItsOffsetCopiesDiffer)
{
	// A white 10 × 10 square at (10, 10); a blue, hard satin offset four pixels along x.
	auto Square = [](int32 X, int32 Y) { return X >= 10 && X < 20 && Y >= 10 && Y < 20; };
	for (const bool bInvert : {false, true})
	{
		SCOPED_TRACE(bInvert ? "inverted" : "plain");
		FVessaUILayerStyleRenderData Style;
		Style.Records = StyleRows({FVector4f(6, 0, 1, bInvert ? 4.f : 0.f), FVector4f(0, 0, 1, 0), FVector4f(0, 0, 4, 0)});
		Style.RecordCount = Style.Records.Num();
		FRDGBuilder GraphBuilder(FRHICommandListImmediate::Get());
		FRDGTextureRef Group = MakeGroup(GraphBuilder, FIntPoint(32, 32), Square);
		FVessaUIStyledLayerList Layers;
		AddStyledGroupPass(Style, GraphBuilder, ShaderMapLayerStyleTests(), Group, FVessaUIStyleFrame(), Layers);
		ASSERT_EQ(Layers.Num(), 1);
		GraphBuilder.Execute();
		FRHITexture* Styled = Layers[0].Texture->GetRHI();
		// Near the right edge one copy covers the pixel and the other does not; in the middle both do.
		const float Edge = bInvert ? 1.f : 0.f, Middle = bInvert ? 0.f : 1.f;
		EXPECT_NEAR(Styled->ReadTexel(18, 15).R, Edge, 1e-3f);
		EXPECT_NEAR(Styled->ReadTexel(11, 15).R, Edge, 1e-3f) << "and near the left edge";
		EXPECT_NEAR(Styled->ReadTexel(15, 15).R, Middle, 1e-3f);
		EXPECT_NEAR(Styled->ReadTexel(15, 15).B, 1.f, 1e-3f) << "white or blue, blue stays whole";
		EXPECT_NEAR(Styled->ReadTexel(25, 15).A, 0.f, 1e-3f) << "nothing outside the shape";
	}
}

TEST(VessaUILayerStyle, ABevelLightsTheSideFacingItsLightAndShadesTheOther)
{
	// A mid-grey 20 x 20 square at (10, 10); a smooth bevel five pixels wide, white screen highlight
	// and black multiply shadow at full opacity, lit from above (90 degrees) at an altitude of 30.
	auto Square = [](int32 X, int32 Y) { return X >= 10 && X < 30 && Y >= 10 && Y < 30; };
	const float Altitude = FMath::DegreesToRadians(30.f);
	const FVector4f FromAbove(0, 0, 0, -std::cos(Altitude));
	const struct
	{
		const char* Name;
		int32 Style, Flags;
		FVector4f Light, PointLight;
		FIntPoint Bright, Dark, Plain, Empty;
	} Cases[] = {
		{"inner bevel", 0, 0, FromAbove, FVector4f(), {20, 12}, {20, 27}, {20, 20}, {20, 7}},
		{"inner bevel down", 0, 512, FromAbove, FVector4f(), {20, 27}, {20, 12}, {20, 20}, {20, 7}},
		{"outer bevel", 1, 0, FromAbove, FVector4f(), {20, 7}, {20, 32}, {20, 20}, {20, 37}},
		// A point light far to the left at the square's height lights the left side.
		{"point light", 0, 2048, FVector4f(), FVector4f(-40, 0, 10, 200), {12, 20}, {27, 20}, {20, 20}, {5, 20}},
	};
	for (const auto& Case : Cases)
	{
		SCOPED_TRACE(Case.Name);
		FVessaUILayerStyleRenderData Style;
		Style.Records = StyleRows({FVector4f(10, 9, 1, float(Case.Flags)), FVector4f(1, 1, 1, 0),
			FVector4f(5, 0, Case.Light.Z, Case.Light.W), FVector4f(1, 0.5f, std::sin(Altitude), -1), FVector4f(0, 0, 0, 1),
			FVector4f(2, -1, float(Case.Style), 0), Case.PointLight});
		Style.RecordCount = Style.Records.Num();
		FRDGBuilder GraphBuilder(FRHICommandListImmediate::Get());
		FRDGTextureRef Group = MakeGroup(GraphBuilder, FIntPoint(40, 40), Square, FLinearColor(0.5f, 0.5f, 0.5f, 1));
		FVessaUIStyleFrame Frame;
		Frame.Frame = FVector4f(20, 20, 10, 10);
		FVessaUIStyledLayerList Layers;
		AddStyledGroupPass(Style, GraphBuilder, ShaderMapLayerStyleTests(), Group, Frame, Layers);
		ASSERT_EQ(Layers.Num(), 1);
		GraphBuilder.Execute();
		FRHITexture* Styled = Layers[0].Texture->GetRHI();
		const FLinearColor Bright = Styled->ReadTexel(Case.Bright.X, Case.Bright.Y), Dark = Styled->ReadTexel(Case.Dark.X, Case.Dark.Y);
		// Outside the square the layer is transparent: compare straight colours.
		EXPECT_GT(Bright.A, 0.05f);
		EXPECT_GT(Bright.R / Bright.A, 0.6f) << "lit";
		EXPECT_GT(Dark.A, 0.05f);
		EXPECT_LT(Dark.R / Dark.A, 0.4f) << "shaded";
		EXPECT_NEAR(Styled->ReadTexel(Case.Plain.X, Case.Plain.Y).R, 0.5f, 0.01f) << "the flat middle keeps its colour";
		EXPECT_NEAR(Styled->ReadTexel(Case.Empty.X, Case.Empty.Y).A, 0.f, 1e-3f) << "beyond the bevel nothing is drawn";
	}
}

TEST(VessaUILayerStyle, ADitheredGradientVariesByLessThanAnEightBitStep)
{
	// A gradient of one colour, mid grey, over a whole 16 x 16 layer: dithered it varies from pixel
	// to pixel around the grey, by at most half an 8-bit step; plain it is the grey everywhere.
	const uint32 Grey = (255u << 24) | (128u << 16) | (128u << 8) | 128u;
	TArray<FVector4f> Table;
	for (int32 Row = 0; Row < 8; ++Row)
		Table.Add(FVector4f(std::bit_cast<float>(Grey), std::bit_cast<float>(Grey), std::bit_cast<float>(Grey), std::bit_cast<float>(Grey)));
	for (const bool bDither : {false, true})
	{
		SCOPED_TRACE(bDither ? "dithered" : "plain");
		FVessaUILayerStyleRenderData Style;
		Style.Records = StyleRows({FVector4f(4, 0, 1, bDither ? 64.f : 0.f), FVector4f(0, 0, 0, 0), FVector4f(0, 0, 0, 0), FVector4f(0, 0, 0, -1),
			FVector4f(0, 0, 0, 1.f), FVector4f(0, 0, 0, 0)});
		Style.Records.Append(Table);
		Style.RecordCount = Style.Records.Num();
		FRDGBuilder GraphBuilder(FRHICommandListImmediate::Get());
		FRDGTextureRef Group = MakeGroup(GraphBuilder, FIntPoint(16, 16), [](int32, int32) { return true; });
		FVessaUIStyledLayerList Layers;
		AddStyledGroupPass(Style, GraphBuilder, ShaderMapLayerStyleTests(), Group, FVessaUIStyleFrame(), Layers);
		ASSERT_EQ(Layers.Num(), 1);
		GraphBuilder.Execute();
		const float Expected = 128.f / 255.f;
		float Low = 1.f, High = 0.f;
		for (int32 Y = 0; Y < 16; ++Y)
			for (int32 X = 0; X < 16; ++X)
			{
				const float R = Layers[0].Texture->GetRHI()->ReadTexel(X, Y).R;
				Low = FMath::Min(Low, R);
				High = FMath::Max(High, R);
			}
		EXPECT_GE(Low, Expected - 0.5f / 255.f - 1e-3f);
		EXPECT_LE(High, Expected + 0.5f / 255.f + 1e-3f);
		if (bDither) EXPECT_GT(High - Low, 0.5f / 255.f) << "the pixels differ";
		else EXPECT_NEAR(High - Low, 0.f, 1e-4f);
	}
}

TEST(VessaUILayerStyle, AnAntiAliasedBevelContourSoftensTheStepOfASharpContour)
{
	// A mid-grey 40 x 40 square at (10, 10) under a smooth inner bevel twelve pixels wide, lit from
	// above, white screen highlight and black multiply shadow. Contour 0 is a hard step, put on the
	// bevel's profile or on its gloss. Through a hard gloss step a pixel is plain grey, white or black
	// but for the table's own interpolation; anti-aliased, pixels where the step falls lie between.
	// Each flag acts on its own contour only, and only at the step: the middle keeps its grey. The
	// step lies inside a pixel's footprint (at 26 / 63), not on a pixel boundary, where filtering
	// changes nothing.
	auto Square = [](int32 X, int32 Y) { return X >= 10 && X < 50 && Y >= 10 && Y < 50; };
	TArray<FVector4f> Step;
	for (int32 Row = 0; Row < 16; ++Row)
	{
		auto At = [Row](int32 Lane) { return Row * 4 + Lane < 26 ? 0.f : 1.f; };
		Step.Add(FVector4f(At(0), At(1), At(2), At(3)));
	}
	const float Altitude = FMath::DegreesToRadians(30.f);
	auto Picture = [&](bool bGloss, int32 Flags) {
		FVessaUILayerStyleRenderData Style;
		Style.Records = StyleRows({FVector4f(10, 9, 1, float(Flags)), FVector4f(1, 1, 1, 0), FVector4f(12, 0, 0, -std::cos(Altitude)),
			FVector4f(1, 1, std::sin(Altitude), bGloss ? -1.f : 0.f), FVector4f(0, 0, 0, 1), FVector4f(2, bGloss ? 0.f : -1.f, 0, 0), FVector4f()});
		Style.Records.Append(Step);
		Style.RecordCount = Style.Records.Num();
		FRDGBuilder GraphBuilder(FRHICommandListImmediate::Get());
		FRDGTextureRef Group = MakeGroup(GraphBuilder, FIntPoint(60, 60), Square, FLinearColor(0.5f, 0.5f, 0.5f, 1));
		FVessaUIStyleFrame Frame;
		Frame.Frame = FVector4f(30, 30, 20, 20);
		FVessaUIStyledLayerList Layers;
		AddStyledGroupPass(Style, GraphBuilder, ShaderMapLayerStyleTests(), Group, Frame, Layers);
		EXPECT_EQ(Layers.Num(), 1);
		GraphBuilder.Execute();
		TArray<float> Red;
		for (int32 Y = 10; Y < 50; ++Y)
			for (int32 X = 10; X < 50; ++X) Red.Add(Layers.Last().Texture->GetRHI()->ReadTexel(X, Y).R);
		return Red;
	};
	auto Between = [](const TArray<float>& Red) {
		int32 Count = 0;
		for (const float R : Red) Count += std::abs(R) > 0.02f && std::abs(R - 0.5f) > 0.02f && std::abs(R - 1.f) > 0.02f ? 1 : 0;
		return Count;
	};
	auto Differing = [](const TArray<float>& A, const TArray<float>& B) {
		int32 Count = 0;
		for (int32 I = 0; I < A.Num(); ++I) Count += std::abs(A[I] - B[I]) > 0.01f ? 1 : 0;
		return Count;
	};
	const struct
	{
		const char* Name;
		bool bGloss;
		int32 AntiAliasFlag;
	} Cases[] = {{"profile contour", false, 1}, {"gloss contour", true, 1024}};
	for (const auto& Case : Cases)
	{
		SCOPED_TRACE(Case.Name);
		const TArray<float> Hard = Picture(Case.bGloss, 0);
		const TArray<float> Smooth = Picture(Case.bGloss, Case.AntiAliasFlag);
		EXPECT_GT(Differing(Hard, Smooth), 0) << "the flag is read";
		EXPECT_EQ(Differing(Hard, Picture(Case.bGloss, Case.AntiAliasFlag ^ 1025)), 0) << "the other contour's flag changes nothing";
		EXPECT_NEAR(Smooth[20 * 40 + 20], 0.5f, 0.01f) << "the flat middle";
		if (Case.bGloss)
		{
			// Only the table's own interpolation between two samples leaves a pixel between hard.
			EXPECT_LE(Between(Hard), 4);
			EXPECT_GT(Between(Smooth), Between(Hard));
		}
	}
}

TEST(VessaUILayerStyle, AnInnerShadowDarkensInsideTheEdgeAndFadesInward)
{
	// A white 20 x 20 square at (6, 6); a black inner shadow four pixels deep, no offset.
	auto Square = [](int32 X, int32 Y) { return X >= 6 && X < 26 && Y >= 6 && Y < 26; };
	for (const float Choke : {0.f, 0.5f})
	{
		SCOPED_TRACE(Choke);
		FVessaUILayerStyleRenderData Style;
		Style.Records = StyleRows({FVector4f(8, 0, 1, 0), FVector4f(0, 0, 0, 0), FVector4f(4, Choke, 0, 0), FVector4f(0, 1, 0, -1)});
		Style.RecordCount = Style.Records.Num();
		FRDGBuilder GraphBuilder(FRHICommandListImmediate::Get());
		FRDGTextureRef Group = MakeGroup(GraphBuilder, FIntPoint(32, 32), Square);
		FVessaUIStyledLayerList Layers;
		AddStyledGroupPass(Style, GraphBuilder, ShaderMapLayerStyleTests(), Group, FVessaUIStyleFrame(), Layers);
		ASSERT_EQ(Layers.Num(), 1);
		GraphBuilder.Execute();
		FRHITexture* Styled = Layers[0].Texture->GetRHI();
		EXPECT_LT(Styled->ReadTexel(6, 16).R, 0.15f) << "dark at the edge";
		// 2.5 pixels in: 1 − 2.5 / 4 of the shadow without a choke; choked by half it stays whole for
		// two pixels and then falls over the other two.
		EXPECT_NEAR(Styled->ReadTexel(8, 16).R, Choke > 0.f ? 0.25f : 0.625f, 0.05f);
		EXPECT_NEAR(Styled->ReadTexel(16, 16).R, 1.f, 1e-3f) << "the middle keeps the content";
		EXPECT_NEAR(Styled->ReadTexel(16, 16).A, 1.f, 1e-3f);
	}
}
