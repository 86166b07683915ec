/*
 * Checks the conversion of an 8-bit coverage image into a distance field held in bytes, where the
 * edge sits near 128 and the value ramps to 0 outside and 255 inside over the radius. Small images
 * are built by hand and passed through one helper, which supplies the output and scratch buffers.
 */
#include "Fonts/VessaCoverageDistanceField.h"

#include <gtest/gtest.h>

#include <vector>

namespace
{
struct FImage
{
	int32 W, H;
	std::vector<uint8> Pixels;
	FImage(int32 InW, int32 InH) : W(InW), H(InH), Pixels(size_t(InW) * InH, 0) {}
	uint8& At(int32 X, int32 Y) { return Pixels[size_t(Y) * W + X]; }
};

// The work size is reported in bytes, so it is divided by 4 to count floats. Both images are
// tightly packed, which is why the width doubles as the row stride.
FImage Field(const FImage& Coverage, float Radius)
{
	FImage Out(Coverage.W, Coverage.H);
	std::vector<float> Work(size_t(GetCoverageDistanceFieldWorkBytes(Coverage.W, Coverage.H) / 4));
	ComputeCoverageDistanceField(Out.Pixels.data(), Out.W, Radius, Coverage.Pixels.data(), Coverage.W, Coverage.H, Coverage.W, Work.data());
	return Out;
}
}

TEST(VessaCoverageDistanceField, ZeroCoverageGivesAZeroField)
{
	const FImage Out = Field(FImage(17, 9), 4.0f);
	for (const uint8 V : Out.Pixels)
	{
		ASSERT_EQ(V, 0);
	}
}

TEST(VessaCoverageDistanceField, AFilledBlockFallsOffAcrossTheRadius)
{
	// A 20 x 20 block, fully covered, with 8 texels of margin; radius 4.
	const int32 Margin = 8, Size = 20, R = 4;
	FImage C(Size + 2 * Margin, Size + 2 * Margin);
	for (int32 Y = Margin; Y < Margin + Size; ++Y)
	{
		for (int32 X = Margin; X < Margin + Size; ++X)
		{
			C.At(X, Y) = 255;
		}
	}
	FImage Out = Field(C, float(R));
	const int32 Mid = Margin + Size / 2;
	EXPECT_EQ(Out.At(Mid, Mid), 255);
	EXPECT_EQ(Out.At(Margin + R + 1, Mid), 255);
	// The first outside texel seeds the edge half a texel away; R texels further out reads 0.
	EXPECT_EQ(Out.At(Margin - 1 - R, Mid), 0);
	EXPECT_LT(Out.At(Margin - 1, Mid), 128);
	// On a linear ramp that reaches 0 four texels out, half a texel outside gives 0.5 - 0.5 / 8 =
	// 0.4375, about 112, inside this window.
	EXPECT_GT(Out.At(Margin - 1, Mid), 64);
	// Monotone across the edge along the middle row.
	for (int32 X = 1; X < Mid; ++X)
	{
		EXPECT_LE(Out.At(X - 1, Mid), Out.At(X, Mid)) << X;
	}
	// The outer ring is neither seeded nor updated.
	for (int32 X = 0; X < C.W; ++X)
	{
		EXPECT_EQ(Out.At(X, 0), 0);
		EXPECT_EQ(Out.At(X, C.H - 1), 0);
	}
}

TEST(VessaCoverageDistanceField, AHalfCoveredEdgeTexelSitsAtTheMiddle)
{
	FImage C(24, 24);
	for (int32 X = 0; X < 24; ++X)
	{
		for (int32 Y = 12; Y < 24; ++Y)
		{
			C.At(X, Y) = 255;
		}
		C.At(X, 11) = 128;
	}
	FImage Out = Field(C, 3.0f);
	// Columns near the border are left out, since the outer ring holds no distances.
	for (int32 X = 2; X < 22; ++X)
	{
		const uint8 V = Out.At(X, 11);
		EXPECT_TRUE(V == 127 || V == 128) << X << ": " << int(V);
	}
}

TEST(VessaCoverageDistanceField, ARadiusOfZeroThresholdsAtHalfCoverage)
{
	FImage C(4, 1);
	C.Pixels = {0, 127, 128, 255};
	// A negative radius must act like zero.
	for (const float R : {0.0f, -2.0f})
	{
		const FImage Out = Field(C, R);
		EXPECT_EQ(Out.Pixels, (std::vector<uint8>{0, 0, 255, 255}));
	}
}
