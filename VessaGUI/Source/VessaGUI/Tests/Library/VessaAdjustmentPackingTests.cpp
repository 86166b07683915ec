/*
 * Packs small stacks of adjustments and checks the result float by float and texel by texel. Make
 * gives an adjustment its default settings, a test changes the fields it is about, and
 * PackAdjustments turns the stack into a count, blocks of 16 floats and ramp rows of half-float
 * colours. Float 0 of a block tells its kind, and a ramp lies in the row with the index of its
 * block. Some tests reuse one pack, so a result must not depend on what an earlier call left
 * there.
 */
#include "Library/VessaAdjustmentPacking.h"

#include "Curves/CurveFloat.h"
#include "Library/VessaStyleFunctions.h"
#include "UObject/UObjectGlobals.h"

#include <gtest/gtest.h>

#include <limits>

namespace
{
FVessaAdjustment Make(EVessaAdjustmentType Type, bool bEnabled = true)
{
	FVessaAdjustment A;
	A.Type = Type;
	A.bEnabled = bEnabled;
	return A;
}

// Ramps is one flat array stored row after row: row 1, index 255 is element RampWidth + 255. The
// row is the index of a block, not a position in the stack that was packed.
const FFloat16Color& Texel(const FVessaAdjustmentPack& Pack, int32 Row, int32 Index)
{
	return Pack.Ramps[Row * FVessaAdjustmentPack::RampWidth + Index];
}

// Red, green and blue of a texel as half-float bits, then alpha.
TArray<uint16> Bits(const FFloat16Color& T) { return {T.R.Encoded, T.G.Encoded, T.B.Encoded, T.A.Encoded}; }
}

TEST(VessaAdjustmentPacking, BlocksFollowTheEnabledAdjustmentsInOrder)
{
	using enum EVessaAdjustmentType;
	TArray<FVessaAdjustment> Stack;
	// Eight thresholds, then an invert. The ninth is of another kind, so it would show in a block
	// if the limit of eight let it through.
	for (int32 I = 0; I < 9; ++I) Stack.Add(Make(I == 8 ? Invert : Threshold));
	// The three entries to skip go between the thresholds, not after them, so a skipped one that
	// left a gap would break the run of 13s checked below.
	Stack.Insert(Make(Levels, false), 3);
	Stack.Insert(Make(None), 5);
	Stack.Insert(Make(EVessaAdjustmentType(200)), 6);
	FVessaAdjustmentPack Pack;
	PackAdjustments(Stack, 3.f, 200, Pack);
	EXPECT_EQ(Pack.Count, 8) << "the ninth is ignored; no kind, a disabled one and one the table does not know take no block";
	for (int32 I = 0; I < 8; ++I) EXPECT_EQ(Pack.Blocks[I][0], 13.f) << I;
	EXPECT_EQ(Pack.Blocks[0][1], 0.5f);
	// An intensity of 3 is lowered to 1, and the -1 further down is raised to 0; the mode is
	// passed on unchanged.
	EXPECT_EQ(Pack.Intensity, 1.f);
	EXPECT_EQ(Pack.Mode, 200);
	EXPECT_EQ(Pack.Ramps.Num(), 2048);
	EXPECT_EQ(Pack.Padding[0] | Pack.Padding[1] | Pack.Padding[2], 0);

	// Packing again starts over; a disabled adjustment takes neither a block nor a ramp row.
	const FVessaAdjustment CurvesAdjustment = Make(EVessaAdjustmentType::Curves);
	PackAdjustments({Make(BrightnessContrast), Make(Levels, false), CurvesAdjustment}, -1.f, 7, Pack);
	EXPECT_EQ(Pack.Count, 2);
	EXPECT_EQ(Pack.Blocks[1][0], 3.f);
	EXPECT_EQ(Pack.Blocks[1][1], 1.f) << "its ramp row is its block";
	// The first call left a threshold's 13 in block 2. The 0 shows that blocks past the new count
	// are cleared.
	EXPECT_EQ(Pack.Blocks[2][0], 0.f);
	EXPECT_EQ(Pack.Intensity, 0.f);
	PackAdjustments({Make(Invert)}, std::numeric_limits<float>::quiet_NaN(), 7, Pack);
	EXPECT_TRUE(Pack.Intensity >= 0.f && Pack.Intensity <= 1.f) << "a value that is no number is clamped too";
	// Packing the lone invert replaced the curves, so the stack is packed once more before its
	// ramp is read.
	PackAdjustments({Make(BrightnessContrast), Make(Levels, false), CurvesAdjustment}, -1.f, 7, Pack);
	EXPECT_EQ(Pack.Ramps.Num(), 2048);
	// 0x3C00 is 1.0 as a half float: curves without any curve set map the last texel to itself.
	EXPECT_EQ(Texel(Pack, 1, 255).R.Encoded, 0x3C00);
	EXPECT_EQ(Texel(Pack, 0, 255).R.Encoded, 0) << "no ramp for a block without one";
}

TEST(VessaAdjustmentPacking, EachKindWritesItsOwnFloats)
{
	using enum EVessaAdjustmentType;
	FVessaAdjustment Balance = Make(ColorBalance);
	Balance.Shadows = FVector3f(1.f, 2.f, 3.f);
	Balance.Midtones = FVector3f(4.f, 5.f, 6.f);
	Balance.Highlights = FVector3f(8.f, 9.f, 10.f);
	FVessaAdjustment Mono = Make(BlackAndWhite);
	Mono.TintColor = FColor(255, 51, 0, 255);
	Mono.TintStrength = 2.f;
	FVessaAdjustment Mixer = Make(ChannelMixer);
	Mixer.MixConstants = FVector3f(0.1f, 0.2f, 0.3f);
	Mixer.bMonochrome = true;
	FVessaAdjustment Filter = Make(PhotoFilter);
	Filter.Density = -1.f;
	Filter.bPreserveLuminosity = false;
	FVessaAdjustment Hue = Make(HueSaturation);
	Hue.bColorize = true;

	FVessaAdjustmentPack Pack;
	PackAdjustments({Balance, Mono, Mixer, Filter, Make(Levels), Hue}, 0.5f, 0, Pack);
	ASSERT_EQ(Pack.Count, 6);
	// Copies the 16 floats so that a failure prints the whole block. The comparison is exact, so a
	// change in how a value is computed can fail here by a single bit.
	const auto Block = [&Pack](int32 I) { return TArray<float>(Pack.Blocks[I], 16); };
	// The three colour groups start at floats 1, 4 and 8. Float 7 lies between the second and the
	// third and is not part of either.
	EXPECT_EQ(Block(0), TArray<float>({7, 1, 2, 3, 4, 5, 6, 1, 8, 9, 10, 0, 0, 0, 0, 1}));
	// The tint's bytes are divided by 255, so 51 becomes 0.2. The strength of 2 does not reach the
	// block as a 2.
	EXPECT_EQ(Block(1), TArray<float>({8, 0.4f, 0.6f, 0.4f, 0.6f, 0.2f, 0.8f, 0, 1.f, 0.2f, 0.f, 1.f, 0, 0, 0, 1}));
	EXPECT_EQ(Block(2), TArray<float>({10, 1, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0.1f, 0.2f, 0.3f, 1}));
	EXPECT_EQ(Block(3), TArray<float>({9, 236.f / 255.f, 138.f / 255.f, 0, 0, 0, 0, 0, 0, 0, 0, 1, 0, 0, 0, 1}));
	EXPECT_EQ(Block(4), TArray<float>({2, 0, 1, 1, 0, 1, 0, 0, 0, 0, 0, 1, 0, 0, 0, 1}));
	// Colorize is the 1 at float 4; the floats before it stay at 0 because Make leaves the other
	// settings at their defaults.
	EXPECT_EQ(Block(5), TArray<float>({5, 0, 0, 0, 1, 0, 0, 0, 0, 0, 0, 1, 0, 0, 0, 1}));
}

TEST(VessaAdjustmentPacking, PosterizeLevelsAndLookupTables)
{
	using enum EVessaAdjustmentType;
	TArray<FVessaAdjustment> Stack;
	for (int32 Levels : {0, 1, 2, 3, 7})
	{
		FVessaAdjustment A = Make(Posterize);
		A.PosterizeLevels = Levels;
		Stack.Add(A);
	}
	UTexture2D* First = NewObject<UTexture2D>();
	UTexture2D* Second = NewObject<UTexture2D>();
	FVessaAdjustment Empty = Make(LookupTable);
	// Without a texture this entry still takes a block and keeps its intensity; it is passed over
	// when the texture is chosen.
	Empty.Intensity = 0.25f;
	FVessaAdjustment A = Make(LookupTable);
	A.LookupTable = First;
	A.Intensity = 1.5f;
	FVessaAdjustment B = Make(LookupTable);
	B.LookupTable = Second;
	B.Intensity = 0.5f;
	Stack.Append({Empty, A, B});

	FVessaAdjustmentPack Pack;
	PackAdjustments(Stack, 1.f, 0, Pack);
	ASSERT_EQ(Pack.Count, 8);
	// Fewer than two levels are raised to 2, so 0, 1 and 2 give the same block, while 3 and 7 stay
	// as they are.
	const float Expected[] = {2, 2, 2, 3, 7};
	for (int32 I = 0; I < 5; ++I) EXPECT_EQ(Pack.Blocks[I][1], Expected[I]) << I;
	EXPECT_EQ(Pack.LookupTexture.Get(), First) << "the first lookup table there is";
	EXPECT_EQ(Pack.Blocks[5][1], 0.25f);
	// 1.5 is clamped to 1.
	EXPECT_EQ(Pack.Blocks[6][1], 1.f);
	EXPECT_EQ(Pack.Blocks[7][1], 0.5f);
}

TEST(VessaAdjustmentPacking, RampsFromCurvesAndGradients)
{
	using enum EVessaAdjustmentType;
	// Keyless curves, and no curve at all, pass the input through.
	FVessaAdjustment Keyless = Make(Curves);
	Keyless.Curve = NewObject<UCurveLinearColor>();
	Keyless.MasterCurve = NewObject<UCurveFloat>();
	FVessaAdjustment Shaped = Make(Curves);
	Shaped.MasterCurve = NewObject<UCurveFloat>();
	Shaped.MasterCurve->FloatCurve.AddKey(0.f, 1.f);
	Shaped.MasterCurve->FloatCurve.AddKey(1.f, 0.f);
	Shaped.Curve = NewObject<UCurveLinearColor>();
	Shaped.Curve->FloatCurves[0].AddKey(0.f, 0.f);
	Shaped.Curve->FloatCurves[0].AddKey(1.f, 0.5f);
	// The blue curve is a constant 3, above the range, and has to arrive as 1. Green gets no key
	// and passes its input through.
	Shaped.Curve->FloatCurves[2].AddKey(0.f, 3.f);

	FVessaAdjustment Grey = Make(GradientMap);
	Grey.Gradient.Type = EVessaPaintType::Linear;
	FVessaAdjustment Mapped = Make(GradientMap);
	ASSERT_TRUE(FVessaGradient::ParseText(TEXT("repeating-radial-gradient(in srgb-linear, black, white 50%)"), Mapped.Gradient));
	Mapped.Gradient.Scale = 4.f;
	Mapped.bReverse = true;

	FVessaAdjustmentPack Pack;
	PackAdjustments({Keyless, Make(Curves), Shaped, Grey, Mapped}, 1.f, 0, Pack);
	ASSERT_EQ(Pack.Count, 5);
	for (int32 Row : {0, 1})
	{
		// 128 / 255 is about 0.50196, and the nearest half float is 0x3804.
		EXPECT_EQ(Bits(Texel(Pack, Row, 128)), TArray<uint16>({0x3804, 0x3804, 0x3804, 0x3C00})) << Row;
		EXPECT_EQ(Bits(Texel(Pack, Row, 255)), TArray<uint16>({0x3C00, 0x3C00, 0x3C00, 0x3C00})) << Row;
		EXPECT_EQ(Bits(Texel(Pack, Row, 0)), TArray<uint16>({0, 0, 0, 0x3C00})) << Row;
	}
	// The master curve turns the input round before the channel curves read it.
	EXPECT_EQ(Bits(Texel(Pack, 2, 0)), TArray<uint16>({0x3800, 0x3C00, 0x3C00, 0x3C00}));
	// Input 1 becomes 0 in the master curve, so red and green read 0. At input 0 the master gives
	// 1, and red reads its key of 0.5, which is 0x3800.
	EXPECT_EQ(Bits(Texel(Pack, 2, 255)), TArray<uint16>({0, 0, 0x3C00, 0x3C00}));

	// A gradient map without stops is grey.
	EXPECT_EQ(Bits(Texel(Pack, 3, 128)), TArray<uint16>({0x3804, 0x3804, 0x3804, 0x3C00}));
	// The map runs left to right over the stops whatever the gradient's kind, spread and
	// scale; linear mixing, then sRGB encoding.
	EXPECT_EQ(Pack.Blocks[4][1], 4.f);
	// Reversing is only a flag in the block. The ramp itself still runs from black at texel 0 to
	// white.
	EXPECT_EQ(Pack.Blocks[4][2], 1.f);
	EXPECT_EQ(Bits(Texel(Pack, 4, 0)), TArray<uint16>({0, 0, 0, 0x3C00}));
	// If the gradient repeated, texel 255 would have wrapped round to black again.
	EXPECT_EQ(Bits(Texel(Pack, 4, 255)), TArray<uint16>({0x3C00, 0x3C00, 0x3C00, 0x3C00})) << "padded past 50%";
	const float Quarter = Texel(Pack, 4, 64).R.GetFloat();
	// Texel 64 lies at 64 / 255, about 0.251. White is reached at 0.5, so the linear value is
	// twice that, 0.502, and about 0.737 once encoded. The tolerance leaves room for half-float
	// rounding.
	EXPECT_NEAR(Quarter, LinearToSrgb(FVector3f(2.f * 64.f / 255.f, 0.f, 0.f)).X, 1e-3f);
}
