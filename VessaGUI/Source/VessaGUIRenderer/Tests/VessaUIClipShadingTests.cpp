#include "VessaUIClipShading.h"

#include <gtest/gtest.h>

#include <cmath>

using namespace VessaUIClip;

namespace
{
const auto NoTexture = [](int32, const FVector2f&, FLinearColor&) { return false; };

FVessaClipLevelShading MaskLevel(EMaskShape Shape, float HalfX, float HalfY)
{
	FVessaClipLevelShading Level;
	Level.HalfSize = FVector2f(HalfX, HalfY);
	Level.bHasBlock = true;
	Level.Block[3] = static_cast<float>(static_cast<uint32>(Shape) << EBlockFlag::ShapeShift);
	Level.Block[8] = 0.5f;
	Level.Block[9] = 0.5f;
	Level.Block[12] = 1.0f / (2.0f * HalfX);
	Level.Block[13] = 1.0f / (2.0f * HalfY);
	return Level;
}
} // namespace

TEST(VessaUIClipShading, EdgesAreHalfCoveredAndCornersFollowTheirRadius)
{
	FVessaClipLevelShading Level;
	Level.HalfSize = FVector2f(50.0f, 20.0f);
	// Top-right 30 is more than the smaller half size and is held to 20.
	Level.Radii = FVector4f(30.0f, 0.0f, 0.0f, 0.0f);
	EXPECT_FLOAT_EQ(LevelCoverage(Level, FVector2f(50.0f, 0.0f), 0.0f, NoTexture), 0.5f) << "a point on the edge";
	EXPECT_FLOAT_EQ(LevelCoverage(Level, FVector2f(50.001f, 0.0f), 0.0f, NoTexture), 0.0f);
	EXPECT_FLOAT_EQ(LevelCoverage(Level, FVector2f(49.0f, -19.0f), 0.0f, NoTexture), 1.0f) << "the bottom-right corner is square";
	EXPECT_FLOAT_EQ(LevelCoverage(Level, FVector2f(49.0f, 19.0f), 0.0f, NoTexture), 0.0f) << "cut by the clamped radius";
	const float Diagonal = 20.0f / std::sqrt(2.0f);
	EXPECT_FLOAT_EQ(LevelCoverage(Level, FVector2f(30.0f + Diagonal - 0.01f, Diagonal - 0.01f), 0.0f, NoTexture), 1.0f);
	// One pixel of softness spreads the edge over a pixel.
	EXPECT_NEAR(LevelCoverage(Level, FVector2f(49.75f, 0.0f), 1.0f, NoTexture), 0.75f, 1e-5f);
}

TEST(VessaUIClipShading, ShapesPatternsAndDistances)
{
	EXPECT_FLOAT_EQ(EllipseDistance(FVector2f(0.0f, 0.0f), FVector2f(10.0f, 4.0f)), -4.0f);
	EXPECT_NEAR(EllipseDistance(FVector2f(10.0f, 0.0f), FVector2f(10.0f, 4.0f)), 0.0f, 1e-5f);
	EXPECT_LT(EllipseDistance(FVector2f(9.0f, 0.0f), FVector2f(10.0f, 4.0f)), 0.0f);
	EXPECT_GT(EllipseDistance(FVector2f(0.0f, 5.0f), FVector2f(10.0f, 4.0f)), 0.0f);

	// A square (four sides) of unit outer radius, turned so that a vertex points up.
	EXPECT_NEAR(SectorDistance(FVector2f(0.0f, 1.0f), 4.0f, 1.0f, std::cos(3.14159265f / 4.0f)), 0.0f, 1e-5f);
	EXPECT_LT(SectorDistance(FVector2f(0.0f, 0.5f), 4.0f, 1.0f, std::cos(3.14159265f / 4.0f)), 0.0f);
	EXPECT_GT(SectorDistance(FVector2f(0.6f, 0.6f), 4.0f, 1.0f, std::cos(3.14159265f / 4.0f)), 0.0f);

	struct FCase
	{
		EMaskPattern Pattern;
		float U, V, Frequency;
		float Expected;
	};
	const FCase Cases[] = {
		{EMaskPattern::Linear, 0.25f, 0.9f, 8.0f, 0.25f},
		{EMaskPattern::Radial, 0.5f, 1.0f, 8.0f, 1.0f},
		{EMaskPattern::Angular, 1.0f, 0.5f, 8.0f, 0.25f},
		{EMaskPattern::Diamond, 0.75f, 0.25f, 8.0f, 1.0f},
		{EMaskPattern::Blinds, 0.3f, 0.0f, 2.0f, 0.6f},
		{EMaskPattern::Checker, 0.6f, 0.1f, 2.0f, 1.0f},
		{EMaskPattern::Checker, 0.6f, 0.6f, 2.0f, 0.0f},
	};
	for (const FCase& Case : Cases)
	{
		EXPECT_NEAR(PatternValue(Case.Pattern, Case.U, Case.V, Case.Frequency, 0), Case.Expected, 1e-5f) << static_cast<int32>(Case.Pattern);
	}
	// Noise is the corner hash on the lattice points and stays in [0, 1).
	EXPECT_FLOAT_EQ(PatternValue(EMaskPattern::Noise, 0.25f, 0.5f, 4.0f, 7), (VessaHash3(1, 2, 7) & 0xFFFFFFu) / 16777216.0f);
	EXPECT_NE(PatternValue(EMaskPattern::Noise, 0.25f, 0.5f, 4.0f, 7), PatternValue(EMaskPattern::Noise, 0.25f, 0.5f, 4.0f, 8));
}

TEST(VessaUIClipShading, MaskBlocksFeatherInvertAndSampleTheirTexture)
{
	FVessaClipLevelShading Rect = MaskLevel(EMaskShape::Rect, 50.0f, 50.0f);
	Rect.Block[4] = 10.0f; // left feather
	EXPECT_NEAR(LevelCoverage(Rect, FVector2f(-45.0f, 0.0f), 0.0f, NoTexture), 0.5f, 1e-5f);
	EXPECT_FLOAT_EQ(LevelCoverage(Rect, FVector2f(0.0f, 0.0f), 0.0f, NoTexture), 1.0f);
	Rect.Block[3] += static_cast<float>(EBlockFlag::Invert);
	EXPECT_FLOAT_EQ(LevelCoverage(Rect, FVector2f(0.0f, 0.0f), 0.0f, NoTexture), 0.0f);

	FVessaClipLevelShading Ellipse = MaskLevel(EMaskShape::Ellipse, 50.0f, 50.0f);
	EXPECT_FLOAT_EQ(LevelCoverage(Ellipse, FVector2f(0.0f, 0.0f), 0.0f, NoTexture), 1.0f);
	EXPECT_FLOAT_EQ(LevelCoverage(Ellipse, FVector2f(45.0f, 45.0f), 0.0f, NoTexture), 0.0f) << "inside the rectangle, outside the ellipse";

	// A textured mask reads its slot at the frame's UV: the left half of the texture is clear.
	FVessaClipLevelShading Textured = MaskLevel(EMaskShape::Rect, 50.0f, 50.0f);
	Textured.Block[3] += static_cast<float>((static_cast<uint32>(EMaskSource::Texture) << EBlockFlag::SourceShift) | EBlockFlag::TextureSlot1);
	int32 SeenSlot = -1;
	auto HalfClear = [&SeenSlot](int32 Slot, const FVector2f& UV, FLinearColor& Out) {
		SeenSlot = Slot;
		Out = FLinearColor(1.0f, 1.0f, 1.0f, UV.X < 0.5f ? 0.0f : 1.0f);
		return true;
	};
	EXPECT_FLOAT_EQ(LevelCoverage(Textured, FVector2f(-25.0f, 0.0f), 0.0f, HalfClear), 0.0f);
	EXPECT_FLOAT_EQ(LevelCoverage(Textured, FVector2f(25.0f, 0.0f), 0.0f, HalfClear), 1.0f);
	EXPECT_EQ(SeenSlot, 1);
	EXPECT_FLOAT_EQ(LevelCoverage(Textured, FVector2f(25.0f, 0.0f), 0.0f, NoTexture), 1.0f) << "an unreadable texel counts as opaque";
}
