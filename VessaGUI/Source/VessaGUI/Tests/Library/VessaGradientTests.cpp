/*
 * Follows gradients from text to colour: parsing with its error messages, evaluation at a point,
 * and the row of vectors that carries a gradient to the shader. The tests build their gradients
 * with Read and then evaluate them directly, or write a row and read it back as a prepared paint.
 * Points are fractions of the painted box with y running down, and the box's aspect is passed
 * beside them. The later tests tie the routes together: a colour worked out from the row must
 * match the gradient's own, and an evaluator kept for many points must match one-off evaluation
 * bit for bit.
 */
#include "Library/VessaGradient.h"
#include "VessaPaintEvaluation.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <limits>

namespace
{
// A failed parse is reported with its text and message, but the caller carries on with the
// gradient it gets. ASSERT cannot be used here, because it returns without a value and this
// function has to return one.
FVessaGradient Read(const TCHAR* Text)
{
	FVessaGradient G;
	FString Message;
	EXPECT_TRUE(FVessaGradient::ParseText(Text, G, &Message)) << TCHAR_TO_UTF8(Text) << ": " << TCHAR_TO_UTF8(*Message);
	return G;
}

// Each channel is checked on its own and none stops the test, so one run shows everything that is
// wrong with a colour.
void ExpectColor(const FLinearColor& Got, const FLinearColor& Expected, const char* What)
{
	EXPECT_NEAR(Got.R, Expected.R, 1e-4f) << What;
	EXPECT_NEAR(Got.G, Expected.G, 1e-4f) << What;
	EXPECT_NEAR(Got.B, Expected.B, 1e-4f) << What;
	EXPECT_NEAR(Got.A, Expected.A, 1e-4f) << What;
}
}

// Positions count from zero over the whole text, leading spaces included. In "linear-gradient(red
// blue)" the name and bracket take 16 characters and "red " four more, so the fault is at 20.
TEST(VessaGradientText, EachFaultIsReportedOnceWithItsPosition)
{
	struct FCase
	{
		const TCHAR* Text;
		const TCHAR* Message;
	};
	// Some rows settle which fault is named. An unclosed bracket is reported where it opens, at
	// 15, not at the end of the text. A space before the bracket counts as part of the name. A
	// bare 10 is no angle, since it has no unit, though a bare 0 is accepted.
	const FCase Cases[] = {
		{TEXT(""), TEXT("at character 0: there is no gradient: the text is empty")},
		{TEXT("   "), TEXT("at character 0: there is no gradient: the text is empty")},
		{TEXT("  red"), TEXT("at character 2: 'red' is not a gradient: one is written as a function, linear-gradient(...)")},
		{TEXT("linear-gradient(red, blue"), TEXT("at character 15: this bracket is never closed")},
		{TEXT("linear-gradient(red, blue) x"), TEXT("at character 26: there is more after the gradient's closing bracket")},
		{TEXT("linear-gradient(45deg 90deg, red)"), TEXT("at character 22: the angle is given twice")},
		{TEXT("linear-gradient(red blue)"), TEXT("at character 20: 'blue' is not a position: stops are placed in percentages")},
		{TEXT("linear-gradient(red, 50%, blue)"), TEXT("at character 21: a position with no colour: midpoint hints are not read")},
		{TEXT("linear-gradient(red,,blue)"), TEXT("at character 20: an empty argument -- two commas in a row, or one at an end")},
		{TEXT("linear-gradient(foo, red)"), TEXT("at character 16: 'foo' is not something a gradient's first argument holds (an angle, to, from, at, in, a shape or size, a radius, scale, offset); if it is the first colour, a comma is missing before it")},
		{TEXT("linear-gradient(10, red)"), TEXT("at character 16: '10' is not something a gradient's first argument holds (an angle, to, from, at, in, a shape or size, a radius, scale, offset); if it is the first colour, a comma is missing before it")},
		{TEXT("linear-gradient (red)"), TEXT("at character 0: 'linear-gradient ' is not a gradient this reads: linear-, radial-, conic-, diamond-, reflected- or corners-gradient, each with repeating- or reflecting- before it if wanted")},
		{TEXT("linear-gradient(to middle, red)"), TEXT("at character 16: 'to' needs a side: top, right, bottom or left, or two of them for a corner")},
		{TEXT("linear-gradient(in cmyk, red)"), TEXT("at character 16: 'in cmyk': the colour spaces are srgb, srgb-linear and oklab")},
		{TEXT("radial-gradient(at left right, red)"), TEXT("at character 16: 'at' needs a position: left, center, right, top, bottom and percentages, one, two or four of them")},
		{TEXT("radial-gradient(50% closest-side, red)"), TEXT("at character 20: the size is given twice")},
		{TEXT("linear-gradient(#ff0000f, red)"), TEXT("at character 16: '#ff0000f' is not a colour (#hex, rgb(), rgba(), a CSS name or transparent)")},
		{TEXT("linear-gradient(red 1% 2% 3%)"), TEXT("at character 26: a stop is a colour and at most two positions")},
	};
	for (const FCase& Case : Cases)
	{
		FVessaGradient G;
		// Set beforehand, so that a parse that wrote into the gradient before it failed would
		// show.
		G.Angle = 33.f;
		FString Message;
		EXPECT_FALSE(FVessaGradient::ParseText(Case.Text, G, &Message)) << TCHAR_TO_UTF8(Case.Text);
		EXPECT_EQ(Message, FString(Case.Message)) << TCHAR_TO_UTF8(*Message);
		EXPECT_EQ(G.Angle, 33.f) << "a failure changes nothing";
	}
}

TEST(VessaGradientText, ReadsSettingsColoursAndStops)
{
	// Names, keywords and colours are read in any letter case. "To right" is 90 degrees, and two
	// stops without positions go to the ends, 0 and 1.
	const FVessaGradient Right = Read(TEXT("Linear-Gradient(To Right, RED, #00F)"));
	EXPECT_EQ(Right.Type, EVessaPaintType::Linear);
	EXPECT_EQ(Right.Angle, 90.f);
	EXPECT_EQ(Right.Stops, TArray<FVessaGradientStop>({{0.f, FColor(255, 0, 0, 255)}, {1.f, FColor(0, 0, 255, 255)}}));

	const FVessaGradient Radial = Read(TEXT("repeating-radial-gradient(circle closest-side at left 10% top 20%, red, blue 25%)"));
	EXPECT_EQ(Radial.Spread, EVessaPaintSpread::Repeat);
	EXPECT_EQ(Radial.Shape, EVessaPaintRadialShape::Circle);
	EXPECT_EQ(Radial.Size, EVessaPaintRadialSize::ClosestSide);
	// Each percentage is measured from the edge named before it: 10% from the left and 20% from
	// the top.
	EXPECT_NEAR(Radial.Center.X, 0.1f, 1e-6f);
	EXPECT_NEAR(Radial.Center.Y, 0.2f, 1e-6f);
	ASSERT_EQ(Radial.Stops.Num(), 2);
	EXPECT_EQ(Radial.Stops[1].Position, 0.25f);

	const FVessaGradient Conic = Read(TEXT("conic-gradient(red, blue)"));
	EXPECT_EQ(Conic.Angle, 0.f);
	EXPECT_EQ(Read(TEXT("linear-gradient(0, red)")).Angle, 0.f);
	// Angles run clockwise from straight up, so the top left corner lies seven eighths of a turn
	// round: 315 degrees.
	EXPECT_EQ(Read(TEXT("linear-gradient(to left top, red)")).Angle, 315.f);
	EXPECT_NEAR(Read(TEXT("linear-gradient(0.25turn, red)")).Angle, 90.f, 1e-4f);

	const FVessaGradient None = Read(TEXT(" NONE "));
	EXPECT_EQ(None.Type, EVessaPaintType::None);
	EXPECT_FALSE(None.IsSet());
	// With brackets, "none-gradient" is read like the other types and keeps its stop.
	EXPECT_EQ(Read(TEXT("none-gradient(red)")).Stops.Num(), 1);
	// No stops at all is not an error, but the gradient then counts as not set.
	EXPECT_FALSE(Read(TEXT("linear-gradient()")).IsSet());

	// Three spellings of half transparent red must end in the same byte: half of 255 is 127.5,
	// which becomes 128, and hex 80 is 128 as it stands.
	for (const TCHAR* HalfRed : {TEXT("rgb(255 0 0 / 50%)"), TEXT("rgba(100%, 0, 0, 0.5)"), TEXT("#ff000080")})
	{
		const FVessaGradient G = Read(*FString::Printf(TEXT("linear-gradient(%s)"), HalfRed));
		ASSERT_EQ(G.Stops.Num(), 1);
		EXPECT_EQ(G.Stops[0].Color, FColor(255, 0, 0, 128)) << TCHAR_TO_UTF8(HalfRed);
	}
	// In the short form each digit is doubled, so 8 stands for 88 in hex, which is 136.
	EXPECT_EQ(Read(TEXT("linear-gradient(#f008)")).Stops[0].Color, FColor(255, 0, 0, 136));
	// The CSS name green is the darker 128, not the full 255.
	EXPECT_EQ(Read(TEXT("linear-gradient(green)")).Stops[0].Color, FColor(0, 128, 0, 255));

	auto Positions = [](const FVessaGradient& G)
	{
		TArray<float> P;
		for (const FVessaGradientStop& S : G.Stops) P.Add(S.Position);
		return P;
	};
	// A stop without a position is placed evenly between its neighbours: green lies between 0 and
	// 0.5, so it gets 0.25.
	EXPECT_EQ(Positions(Read(TEXT("linear-gradient(red, green, blue 50%, white)"))), TArray<float>({0.f, 0.25f, 0.5f, 1.f}));
	// Positions that run backwards are kept as written. They are put in order only when the
	// gradient is painted.
	EXPECT_EQ(Positions(Read(TEXT("linear-gradient(red 60%, blue 20%)"))), TArray<float>({0.6f, 0.2f}));
	// A colour with two positions becomes two stops of that colour, so two colours give three
	// stops.
	EXPECT_EQ(Positions(Read(TEXT("linear-gradient(red 10% 30%, blue)"))), TArray<float>({0.1f, 0.3f, 1.f}));
}

TEST(VessaGradientEvaluation, LinearSpreadsAndMixingSpaces)
{
	FVessaGradient RedToBlue = Read(TEXT("linear-gradient(90deg in srgb-linear, red, blue)"));
	// At 90 degrees the gradient runs from left to right, so x alone gives the position, and an
	// aspect of 2 changes nothing. A quarter of the way along, the mix is three parts red to one
	// part blue.
	ExpectColor(RedToBlue.Evaluate(FVector2f(0.25f, 0.5f), 2.f), FLinearColor(0.75f, 0.f, 0.25f, 1.f), "t 0.25");

	FVessaGradient Unset;
	ExpectColor(Unset.Evaluate(FVector2f(0.3f, 0.3f)), FLinearColor(1.f, 1.f, 1.f, 1.f), "no stops: white");

	// In sRGB mixing the result is decoded: half way between black and white is sRGB 0.5.
	const FVessaGradient Grey = Read(TEXT("linear-gradient(90deg, black, white)"));
	// Decoding sRGB 0.5 gives ((0.5 + 0.055) / 1.055) to the power 2.4, which is about 0.2140.
	EXPECT_NEAR(Grey.Evaluate(FVector2f(0.5f, 0.5f)).R, 0.2140f, 1e-4f);
	const FVessaGradient LinearGrey = Read(TEXT("linear-gradient(90deg in srgb-linear, black, white)"));
	EXPECT_NEAR(LinearGrey.Evaluate(FVector2f(0.5f, 0.5f)).R, 0.5f, 1e-5f);
	const FVessaGradient Oklab = Read(TEXT("linear-gradient(90deg in oklab, red, blue)"));
	const FVessaGradient Srgb = Read(TEXT("linear-gradient(90deg, red, blue)"));
	// Asks only that oklab takes another way between the same two colours than sRGB does; no exact
	// value is fixed here.
	EXPECT_GT(FMath::Abs(Oklab.Evaluate(FVector2f(0.5f, 0.5f)).R - Srgb.Evaluate(FVector2f(0.5f, 0.5f)).R), 0.01f);

	// Spreads repeat or mirror the stops' span: with stops at 0.2 and 0.4, 0.5 reads as 0.3.
	FVessaGradient Span = Read(TEXT("linear-gradient(90deg in srgb-linear, black 20%, white 40%)"));
	// The span is 0.2 wide and 0.5 lies one and a half spans past its start. Repeating keeps the
	// half; reflecting runs the second span backwards and also lands half way, so both give 0.5.
	Span.Spread = EVessaPaintSpread::Repeat;
	EXPECT_NEAR(Span.Evaluate(FVector2f(0.5f, 0.5f)).R, 0.5f, 1e-4f);
	Span.Spread = EVessaPaintSpread::Reflect;
	EXPECT_NEAR(Span.Evaluate(FVector2f(0.5f, 0.5f)).R, 0.5f, 1e-4f);
	// 0.7 lies two and a half spans along. The third span runs forwards again, so this is half way
	// once more.
	EXPECT_NEAR(Span.Evaluate(FVector2f(0.7f, 0.5f)).R, 0.5f, 1e-4f);

	const FVessaGradient Clear = Read(TEXT("linear-gradient(rgba(255, 255, 255, 0))"));
	// The stop is white, but none of that white may show up in the colour once alpha is 0.
	ExpectColor(Clear.Evaluate(FVector2f(0.5f, 0.5f)), FLinearColor(0.f, 0.f, 0.f, 0.f), "alpha 0 gives RGB 0");
}

TEST(VessaGradientEvaluation, ShapesExtentsAndStopLimits)
{
	const FVector2f Centre(0.5f, 0.5f);
	FVessaGradient Conic = Read(TEXT("conic-gradient(in srgb-linear, black, white)"));
	EXPECT_NEAR(Conic.Evaluate(FVector2f(0.5f, 0.1f)).R, 0.f, 1e-5f) << "straight above the centre";
	// The sweep starts straight up and goes clockwise, so the point to the right is a quarter of
	// the way round.
	EXPECT_NEAR(Conic.Evaluate(FVector2f(0.9f, 0.5f)).R, 0.25f, 1e-5f) << "right of it";

	FVessaGradient Circle = Read(TEXT("radial-gradient(circle closest-side, red, blue)"));
	// The extent is a fraction of the box. From the middle the closest side is 0.5 away, and below
	// the farthest corner is the root of 0.5 squared plus 0.5 squared, about 0.7071.
	EXPECT_NEAR(Circle.ComputeRadialExtent(1.f).X, 0.5f, 1e-6f);
	Circle.Size = EVessaPaintRadialSize::FarthestCorner;
	EXPECT_NEAR(Circle.ComputeRadialExtent(1.f).Y, 0.70710677f, 1e-6f);
	// A gradient without a radius answers with half the box, whatever the aspect.
	EXPECT_EQ(Read(TEXT("linear-gradient(red)")).ComputeRadialExtent(3.f), FVector2f(0.5f, 0.5f));
	const FVessaGradient Ring = Read(TEXT("radial-gradient(circle closest-side in srgb-linear, black, white)"));
	// The point is 0.25 from the centre and the radius is 0.5.
	EXPECT_NEAR(Ring.Evaluate(FVector2f(0.75f, 0.5f)).R, 0.5f, 1e-5f) << "half way to the closest side";
	EXPECT_NEAR(Ring.Evaluate(Centre).R, 0.f, 1e-5f);

	// Positions written backwards are raised; only the first sixteen stops count.
	const FVessaGradient Backwards = Read(TEXT("linear-gradient(90deg in srgb-linear, black 60%, white 20%)"));
	// White at 20% comes after black at 60% and is raised to 60%. Both stops then share one
	// position, which gives a hard edge between 0.59 and 0.61.
	EXPECT_NEAR(Backwards.Evaluate(FVector2f(0.59f, 0.5f)).R, 0.f, 1e-5f);
	EXPECT_NEAR(Backwards.Evaluate(FVector2f(0.61f, 0.5f)).R, 1.f, 1e-5f);
	FVessaGradient Many = Read(TEXT("linear-gradient(90deg, black)"));
	// One stop from the text and fifteen more make sixteen, all black. If the white one added next
	// were counted, the right edge would be white.
	for (int32 I = 1; I < 16; ++I) Many.Stops.Add(FVessaGradientStop(1.f, FColor(0, 0, 0, 255)));
	Many.Stops.Add(FVessaGradientStop(1.f, FColor(255, 255, 255, 255)));
	EXPECT_NEAR(Many.Evaluate(FVector2f(1.f, 0.5f)).R, 0.f, 1e-6f) << "the seventeenth stop is ignored";

	// A scale of 0 stretches as 0.0001 would: everything away from the middle pads.
	FVessaGradient Squeezed = Read(TEXT("linear-gradient(90deg, black, white)"));
	Squeezed.Scale = 0.f;
	// 0.01 from the middle, divided by 0.0001, is 100, far beyond either end. So the right side
	// takes the last colour and the left side the first.
	EXPECT_NEAR(Squeezed.Evaluate(FVector2f(0.51f, 0.5f)).R, 1.f, 1e-6f);
	EXPECT_NEAR(Squeezed.Evaluate(FVector2f(0.49f, 0.5f)).R, 0.f, 1e-6f);

	// Corners mix the first four stops bilinearly.
	const FVessaGradient Corners = Read(TEXT("corners-gradient(in srgb-linear, black, white, white, black)"));
	// The middle weighs all four corners equally, and two blacks with two whites give 0.5. The
	// point (1, 0) is the corner itself and takes a single stop.
	EXPECT_NEAR(Corners.Evaluate(Centre).R, 0.5f, 1e-5f);
	EXPECT_NEAR(Corners.Evaluate(FVector2f(1.f, 0.f)).R, 1.f, 1e-5f);
}

TEST(VessaGradientEvaluation, LinearIgnoresTheCentreButFollowsTheCentreOffset)
{
	FVessaGradient G = Read(TEXT("linear-gradient(90deg in srgb-linear, black, white)"));
	G.Center = FVector2f(0.1f, 0.9f);
	EXPECT_NEAR(G.Evaluate(FVector2f(0.5f, 0.5f)).R, 0.5f, 1e-5f) << "the box centre, not Center";
	FVessaPaintTransform Shifted;
	Shifted.CenterOffset = FVector2f(0.25f, 0.f);
	// The gradient is moved right by a quarter of the box, so the middle now reads what was at
	// 0.25.
	EXPECT_NEAR(G.Evaluate(FVector2f(0.5f, 0.5f), 1.f, Shifted).R, 0.25f, 1e-5f);
	FVessaPaintTransform Phased;
	Phased.Phase = 0.25f;
	// The phase is subtracted from the position: 0.5 less 0.25.
	EXPECT_NEAR(G.Evaluate(FVector2f(0.5f, 0.5f), 1.f, Phased).R, 0.25f, 1e-5f);
	FVessaPaintTransform Stretched;
	Stretched.Scale = 2.f;
	// The distance from the middle is divided by the scale: 0.5 / 2 + 0.5 = 0.75.
	EXPECT_NEAR(G.Evaluate(FVector2f(1.f, 0.5f), 1.f, Stretched).R, 0.75f, 1e-5f) << "scaled about the middle";
}

TEST(VessaGradientPaintRow, EncodesThePreparedGradientWithCanonicalZeros)
{
	FVessaGradient G = Read(TEXT("reflecting-radial-gradient(circle 40% in srgb-linear, rgba(255, 0, 0, 0.5) 10%, white 60%)"));
	// Negative zero compares equal to zero, so the row comparisons below cannot see it. The sign
	// check at the end, run on a copy of this gradient, can.
	G.Angle = -0.f;
	TArray<FVector4f> Row;
	// The row starts too long and full of sevens, so writing must both cut it to 32 vectors and
	// overwrite the ones the gradient does not use.
	Row.Init(FVector4f(7.f, 7.f, 7.f, 7.f), 40);
	G.WritePaintRow(Row);
	ASSERT_EQ(Row.Num(), 32);
	EXPECT_EQ(Row[0], FVector4f(2.f, 2.f, 1.f, 2.f)) << "type, spread, interpolation, stop count";
	EXPECT_EQ(Row[1], FVector4f(0.f, 1.f, 0.f, 1.f));
	EXPECT_EQ(Row[2], FVector4f(0.5f, 0.5f, 0.4f, 0.5f));
	EXPECT_EQ(Row[3], FVector4f(4.f, 0.f, 0.f, 0.f)) << "explicit size";
	// Positions are packed four to a vector from here on, which leaves room for sixteen before the
	// colours start at vector 8, one vector for each.
	EXPECT_EQ(Row[4], FVector4f(0.1f, 0.6f, 0.f, 0.f));
	// Alpha 0.5 is stored as byte 128; red is premultiplied by it.
	EXPECT_EQ(Row[8], FVector4f(128.f / 255.f, 0.f, 0.f, 128.f / 255.f));
	EXPECT_EQ(Row[9], FVector4f(1.f, 1.f, 1.f, 1.f));
	for (int32 I = 10; I < 32; ++I) EXPECT_EQ(Row[I], FVector4f(0.f, 0.f, 0.f, 0.f)) << I;

	// -0, +0 and NaN positions give the same bytes; a 17th stop is not written.
	FVessaGradient A = G, B = G;
	A.Stops[0].Position = -0.f;
	B.Stops[0].Position = std::numeric_limits<float>::quiet_NaN();
	for (int32 I = 0; I < 20; ++I) A.Stops.Add(FVessaGradientStop(1.f, FColor(0, 0, 255, 255)));
	// Taking over all of A's stops leaves the two gradients differing in the first position alone:
	// -0 in A, NaN in B.
	B.Stops = A.Stops;
	B.Stops[0].Position = std::numeric_limits<float>::quiet_NaN();
	TArray<FVector4f> RowA, RowB;
	A.WritePaintRow(RowA);
	B.WritePaintRow(RowB);
	// 22 stops by now, but the count in the row stops at sixteen.
	EXPECT_EQ(RowA[0].W, 16.f);
	ASSERT_EQ(RowA.Num(), RowB.Num());
	// The bytes are compared because == would call -0 and +0 equal and so hide a difference.
	EXPECT_EQ(std::memcmp(RowA.GetData(), RowB.GetData(), RowA.Num() * sizeof(FVector4f)), 0);
	// A zero with its sign bit set is the one thing looked for here; other negative numbers are
	// allowed.
	for (int32 I = 0; I < 32; ++I)
		for (int32 C = 0; C < 4; ++C) EXPECT_FALSE(std::signbit(RowA[I][C]) && RowA[I][C] == 0.f) << I << "." << C;
}

TEST(VessaGradientPaintRow, TheShaderReadsTheRowAsTheGradientPaints)
{
	// What the UI shader evaluates from a row must be what the gradient itself paints.
	const TCHAR* Texts[] = {
		TEXT("linear-gradient(90deg in oklab, red, blue)"),
		TEXT("repeating-radial-gradient(circle closest-side at left 10% top 20%, red, blue 25%)"),
		TEXT("conic-gradient(red, blue)"),
		TEXT("linear-gradient(red, green, blue 50%, white)"),
		TEXT("reflecting-radial-gradient(circle 40% in srgb-linear, rgba(255, 0, 0, 0.5) 10%, white 60%)"),
	};
	// The last point lies outside the box, so padding, repeating and reflecting are compared as
	// well.
	const FVector2f Points[] = {FVector2f(0.1f, 0.2f), FVector2f(0.5f, 0.5f), FVector2f(0.9f, 0.7f), FVector2f(1.3f, -0.2f)};
	for (const TCHAR* Text : Texts)
	{
		const FVessaGradient G = Read(Text);
		TArray<FVector4f> Row;
		G.WritePaintRow(Row);
		FVessaPreparedPaint Paint;
		ASSERT_TRUE(VessaPaint::ReadRow(Row.GetData(), Row.Num(), Paint)) << TCHAR_TO_UTF8(Text);
		for (const FVector2f& P : Points)
		{
			// The aspect is 2 because a square box would hide a difference in how the two sides
			// use it.
			const FLinearColor Own = G.Evaluate(P, 2.f);
			const FLinearColor Shader = VessaPaint::Evaluate(Paint, P, 2.f);
			EXPECT_NEAR(Own.R, Shader.R, 1e-6f) << TCHAR_TO_UTF8(Text);
			EXPECT_NEAR(Own.G, Shader.G, 1e-6f) << TCHAR_TO_UTF8(Text);
			EXPECT_NEAR(Own.B, Shader.B, 1e-6f) << TCHAR_TO_UTF8(Text);
			EXPECT_NEAR(Own.A, Shader.A, 1e-6f) << TCHAR_TO_UTF8(Text);
		}
	}
	// A row without a paint, or too short, is no paint.
	TArray<FVector4f> Empty;
	FVessaGradient().WritePaintRow(Empty);
	FVessaPreparedPaint Paint;
	EXPECT_FALSE(VessaPaint::ReadRow(Empty.GetData(), Empty.Num(), Paint));
	// 31 is one vector short of a full row.
	EXPECT_FALSE(VessaPaint::ReadRow(Empty.GetData(), 31, Paint));
}

TEST(VessaPaintEvaluator, GivesTheBitsOfPointByPointEvaluation)
{
	// The evaluator works the stops' colours and the point-independent settings out once and
	// takes a span's steady channels from its stop: every point must still come out bit for bit
	// as the one-off evaluation gives it, at the stops, between them and past them.
	TArray<FVessaPreparedPaint> Paints;
	// The texts mix neighbouring stops that share some or all channels, three stops at one
	// position, each spread, the different shapes and a single stop. These are the places where a
	// shortcut could part from the full calculation.
	const TCHAR* Texts[] = {
		TEXT("linear-gradient(90deg, red, blue)"),
		TEXT("linear-gradient(33deg, rgba(255, 0, 0, 0.5), rgba(255, 255, 0, 0.5) 30%, blue 60%, white)"),
		TEXT("linear-gradient(90deg in oklab, red, red 40%, blue)"),
		TEXT("linear-gradient(red 40%, blue 40%, green 40%)"),
		TEXT("repeating-radial-gradient(circle closest-side at left 10% top 20%, red, blue 25%)"),
		TEXT("reflecting-radial-gradient(circle 40% in srgb-linear, rgba(255, 0, 0, 0.5) 10%, white 60%)"),
		TEXT("conic-gradient(red, blue)"),
		TEXT("corners-gradient(red, blue, green, white)"),
		TEXT("linear-gradient(gold)"),
	};
	for (const TCHAR* Text : Texts)
	{
		TArray<FVector4f> Row;
		Read(Text).WritePaintRow(Row);
		// The new paint is filled in place. The reference must not be kept, because the next
		// addition may move the array.
		ASSERT_TRUE(VessaPaint::ReadRow(Row.GetData(), Row.Num(), Paints.AddDefaulted_GetRef())) << TCHAR_TO_UTF8(Text);
	}
	// Ends no gradient text gives: equal -0 or infinite channels, and a span of equal but
	// translucent ends.
	FVessaPreparedPaint Odd = Paints[0];
	Odd.Interpolation = 1;
	Odd.NumStops = 3;
	Odd.Positions[0] = 0.f;
	Odd.Positions[1] = 0.5f;
	Odd.Positions[2] = 1.f;
	// Mixing two equal ends does not always give the end back: infinity minus infinity is NaN, and
	// -0 plus 0 is +0. Copying the stop's channel where the one-off evaluation mixes would show in
	// the bits.
	Odd.Colors[0] = {-0.f, std::numeric_limits<float>::infinity(), 0.25f, 0.5f};
	Odd.Colors[1] = {-0.f, std::numeric_limits<float>::infinity(), 0.25f, 0.5f};
	Odd.Colors[2] = {0.5f, 0.f, 0.25f, 0.5f};
	Paints.Add(Odd);
	// The same stops again under another mixing space, since the spaces do not share all their
	// arithmetic.
	Odd.Interpolation = 0;
	Paints.Add(Odd);

	FVessaPaintOffsets Turned;
	Turned.Phase = 0.25f;
	Turned.AngleOffset = 30.f;
	Turned.CenterOffset = FVector2f(0.1f, -0.2f);
	Turned.Scale = 0.5f;
	const FVessaPaintOffsets Offsets[] = {FVessaPaintOffsets(), Turned};
	// A NaN aspect need not give a useful colour, but both ways must give the same one.
	const float Aspects[] = {1.f, 2.5f, std::numeric_limits<float>::quiet_NaN()};
	const float NaN = std::numeric_limits<float>::quiet_NaN();
	int32 Mismatches = 0;
	for (int32 Index = 0; Index < Paints.Num(); ++Index)
	{
		for (const FVessaPaintOffsets& O : Offsets)
		{
			for (const float Aspect : Aspects)
			{
				// Eleven paints, two sets of offsets and three aspects make 66 evaluators, and
				// each is asked for 731 points, so state left over from one point would show at
				// another.
				const FVessaPaintEvaluator Evaluator(Paints[Index], Aspect, O);
				auto Check = [&](FVector2f Point) {
					const FLinearColor Once = VessaPaint::Evaluate(Paints[Index], Point, Aspect, O);
					const FLinearColor Kept = Evaluator.Evaluate(Point);
					// Bits are compared because == fails on NaN and accepts -0 for +0. The counter
					// moves only on a mismatch: every one is counted, but only the first five are
					// printed.
					if (std::memcmp(&Once, &Kept, sizeof(FLinearColor)) != 0 && ++Mismatches <= 5)
					{
						ADD_FAILURE() << "paint " << Index << " at (" << Point.X << ", " << Point.Y << "): " << Once.R << " " << Once.G << " "
									  << Once.B << " " << Once.A << " against " << Kept.R << " " << Kept.G << " " << Kept.B << " " << Kept.A;
					}
				};
				// Steps of 0.05 from -0.15 to 1.15, so the grid reaches past the box on all sides
				// and also meets its edges and its middle.
				for (int32 Y = -3; Y <= 23; ++Y)
				{
					for (int32 X = -3; X <= 23; ++X) Check(FVector2f(float(X) / 20.f, float(Y) / 20.f));
				}
				Check(FVector2f(NaN, 0.5f));
				Check(FVector2f(0.5f, NaN));
			}
		}
	}
	EXPECT_EQ(Mismatches, 0);

	// The FVessaGradient path keeps one evaluator per thread: a changed gradient, aspect or
	// transform must not be painted with the last one.
	FVessaGradient G = Read(TEXT("linear-gradient(90deg in srgb-linear, red, blue)"));
	const FVector2f Quarter(0.25f, 0.5f);
	ExpectColor(G.Evaluate(Quarter, 1.f), FLinearColor(0.75f, 0.f, 0.25f, 1.f), "red to blue");
	// The gradient is changed in place, so an evaluator remembered by the gradient's address alone
	// would still paint blue.
	G.Stops[1].Color = FColor(0, 255, 0, 255);
	ExpectColor(G.Evaluate(Quarter, 1.f), FLinearColor(0.75f, 0.25f, 0.f, 1.f), "a changed stop");
	FVessaPaintTransform Phase;
	Phase.Phase = -0.25f;
	// Subtracting a phase of -0.25 moves the point from 0.25 to 0.5, an even mix of red and green.
	ExpectColor(G.Evaluate(Quarter, 1.f, Phase), FLinearColor(0.5f, 0.5f, 0.f, 1.f), "a changed phase");
	G.Angle = 0.f;
	// At angle 0 the gradient runs upwards, so a quarter down from the top is three quarters
	// along. The phase is left out again as well, and the last one must not linger.
	ExpectColor(G.Evaluate(FVector2f(0.5f, 0.25f), 2.f), FLinearColor(0.25f, 0.75f, 0.f, 1.f), "a changed angle and aspect");
}
