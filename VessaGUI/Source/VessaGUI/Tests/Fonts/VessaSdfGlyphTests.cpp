/*
 * Tests the distance field generator, first on outlines built from rectangles, whose true
 * distances and areas are simple arithmetic, then on glyphs of a real font. A field holds three
 * channels whose median gives the shape, and a fourth with the true distance; in both, values
 * above 127 are inside. The checks cover overlap area, contour direction, framing, bold, size
 * limits and advances, and end by comparing a field with FreeType's rendering of the same glyph.
 */
#include "Fonts/VessaFontTestTypes.h"
#include "Fonts/VessaSdfGlyph.h"

#include FT_OUTLINE_H

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <vector>

namespace
{
// An outline of axis-aligned rectangles in font units, each clockwise (y up) unless reversed.
struct FBoxOutline
{
	std::vector<FT_Vector> Points;
	std::vector<char> Tags;
	std::vector<short> Ends;
	// Points into the three vectors above instead of owning anything, so it is valid only while
	// this object lives, and a copy's Outline would still refer to the original.
	FT_Outline Outline{};

	FBoxOutline(std::initializer_list<std::array<FT_Pos, 4>> Boxes, bool bReversed = false)
	{
		for (const std::array<FT_Pos, 4>& B : Boxes)
		{
			// Each box is left, bottom, right, top. The corners go up the left side, across the
			// top and down the right, which is clockwise with y up.
			std::vector<FT_Vector> Corners = {{B[0], B[1]}, {B[0], B[3]}, {B[2], B[3]}, {B[2], B[1]}};
			if (bReversed)
			{
				std::reverse(Corners.begin(), Corners.end());
			}
			for (const FT_Vector& C : Corners)
			{
				Points.push_back(C);
				Tags.push_back(FT_CURVE_TAG_ON);
			}
			// A contour is closed by the index of its last point: two boxes give 3 and 7.
			Ends.push_back(short(Points.size() - 1));
		}
		// The pointers are taken only after the last push_back, since a growing vector may move
		// its storage.
		Outline.n_points = short(Points.size());
		Outline.n_contours = short(Ends.size());
		Outline.points = Points.data();
		Outline.tags = Tags.data();
		Outline.contours = Ends.data();
	}
};

// The middle of the three colour channels, which is how such a field is read: 10, 200 and 120 give
// max(10, min(200, 120)) = 120.
float MedianOf(const uint8* Texel)
{
	const float B = Texel[0], G = Texel[1], R = Texel[2];
	return std::max(std::min(R, G), std::min(std::max(R, G), B));
}
}

TEST(VessaSdfGlyph, OverlapIsMeasuredInSquarePixels)
{
	// Two squares of 1000 units overlapping by 500 x 500 at 0.05 px per unit: 625 px².
	FBoxOutline Overlapping({{{0, 0, 1000, 1000}}, {{500, 500, 1500, 1500}}});
	FVessaSdfGlyph Field;
	ASSERT_TRUE(VessaUI::GenerateMtsdfGlyph(&Overlapping.Outline, 0.05, 16.f, 0.f, Field));
	EXPECT_NEAR(Field.OverlapArea, 625.f, 625.f * 0.03f);
	// The shared area reads inside, in every form of the field.
	const int32 X = int32(std::lround(25.0 - Field.Left + 12.5));
	const int32 Y = int32(std::lround(Field.Top - 37.5));
	const uint8* Centre = Field.Pixels.GetData() + (int64(Y) * Field.Width + X) * 4;
	EXPECT_GT(Centre[3], 127);
	EXPECT_GT(MedianOf(Centre), 127.f);

	// The gap of 200 units is 10 px, less than the spread, so the two distance ranges meet
	// although the shapes do not. Field is used again, and the area from the first outline must
	// not survive.
	FBoxOutline Apart({{{0, 0, 1000, 1000}}, {{1200, 0, 2200, 1000}}});
	ASSERT_TRUE(VessaUI::GenerateMtsdfGlyph(&Apart.Outline, 0.05, 16.f, 0.f, Field));
	EXPECT_EQ(Field.OverlapArea, 0.f);
}

TEST(VessaSdfGlyph, ReversedContoursGiveTheSameField)
{
	FBoxOutline Usual({{{0, 0, 1000, 600}}, {{200, 800, 900, 1400}}});
	FBoxOutline Reversed({{{0, 0, 1000, 600}}, {{200, 800, 900, 1400}}}, true);
	FVessaSdfGlyph A, B;
	ASSERT_TRUE(VessaUI::GenerateMtsdfGlyph(&Usual.Outline, 0.05, 8.f, 0.f, A));
	ASSERT_TRUE(VessaUI::GenerateMtsdfGlyph(&Reversed.Outline, 0.05, 8.f, 0.f, B));
	// The sizes must agree before the loop, which indexes both fields with A's dimensions.
	ASSERT_EQ(A.Width, B.Width);
	ASSERT_EQ(A.Height, B.Height);
	EXPECT_EQ(A.Left, B.Left);
	EXPECT_EQ(A.Top, B.Top);
	int32 Mismatches = 0;
	for (int32 I = 0; I < A.Width * A.Height; ++I)
	{
		const uint8* TA = A.Pixels.GetData() + I * 4;
		const uint8* TB = B.Pixels.GetData() + I * 4;
		// Each texel may differ by one level of rounding; the comparison adds 1 for any larger
		// difference.
		Mismatches += std::abs(int32(TA[3]) - int32(TB[3])) > 1 || std::fabs(MedianOf(TA) - MedianOf(TB)) > 1.f;
	}
	EXPECT_EQ(Mismatches, 0);
}

TEST(VessaSdfGlyph, FramingBoldAndLimits)
{
	// 1000 units at 0.05 px per unit is 50 px; the spread adds 16 on each side, plus one.
	FBoxOutline Square({{{0, 0, 1000, 1000}}});
	FVessaSdfGlyph Plain;
	ASSERT_TRUE(VessaUI::GenerateMtsdfGlyph(&Square.Outline, 0.05, 16.f, 0.f, Plain));
	// 50 + 2 * 16 + 1 = 83. The extra pixel is split in half between the sides, which is why Left
	// is -16.5 and Top is 50 + 16.5.
	EXPECT_EQ(Plain.Width, 83);
	EXPECT_EQ(Plain.Height, 83);
	EXPECT_FLOAT_EQ(Plain.Left, -16.5f);
	EXPECT_FLOAT_EQ(Plain.Top, 66.5f);
	EXPECT_EQ(Plain.Pixels.Num(), 83 * 83 * 4);
	// Bold 1 px at 0.05 px per unit widens the outline by 20 units: one pixel.
	FBoxOutline Again({{{0, 0, 1000, 1000}}});
	// Bold moves the points of the outline it is given, as the width of 1020 below shows, so it
	// gets a square of its own and the first one stays as built.
	FVessaSdfGlyph Bold;
	ASSERT_TRUE(VessaUI::GenerateMtsdfGlyph(&Again.Outline, 0.05, 16.f, 1.f, Bold));
	EXPECT_EQ(Again.Points[2].x - Again.Points[0].x, 1020);
	EXPECT_EQ(Bold.Width, 84);

	// Inside above 127, outside below 128, in the true distance and the median alike.
	for (int32 Y = 0; Y < Plain.Height; ++Y)
	{
		for (int32 X = 0; X < Plain.Width; ++X)
		{
			const double Px = Plain.Left + X + 0.5;
			const double Py = Plain.Top - Y - 0.5;
			// Distance to the nearest side, positive inside the square and negative outside.
			const double Inside = std::min({Px, 50.0 - Px, Py, 50.0 - Py});
			const uint8* T = Plain.Pixels.GetData() + (int64(Y) * Plain.Width + X) * 4;
			// Texel centres fall on whole pixels here, so column 16 lies exactly on the left edge.
			// Those texels may round either way and match neither branch.
			if (Inside > 0.1)
			{
				EXPECT_GT(T[3], 127) << X << "," << Y;
				EXPECT_GT(MedianOf(T), 127.f) << X << "," << Y;
			}
			else if (Inside < -0.1)
			{
				EXPECT_LT(T[3], 128) << X << "," << Y;
				EXPECT_LT(MedianOf(T), 128.f) << X << "," << Y;
			}
		}
	}

	// A field past 4096 px fails, empty.
	FBoxOutline Huge({{{0, 0, 100000, 1000}}});
	FVessaSdfGlyph TooWide;
	EXPECT_FALSE(VessaUI::GenerateMtsdfGlyph(&Huge.Outline, 0.05, 16.f, 0.f, TooWide));
	EXPECT_EQ(TooWide.Width, 0);
	EXPECT_EQ(TooWide.Pixels.Num(), 0);
	EXPECT_FALSE(VessaUI::GenerateMtsdfGlyph(&Square.Outline, 0.0, 16.f, 0.f, TooWide));
}

TEST(VessaSdfGlyph, FaceGlyphsMatchTheirCoverage)
{
	FFixtureFace Fixture(DejaVuSansPath, 0);
	ASSERT_NE(Fixture.Face, nullptr) << "fonts-dejavu-core";
	FT_Face Face = Fixture.Face;
	// The expected advances below divide by 2048.
	ASSERT_EQ(Face->units_per_EM, 2048) << "fonts-dejavu-core: DejaVuSans units per em";

	// A space has no outline points: an empty field and its advance.
	const FT_UInt Space = FT_Get_Char_Index(Face, ' ');
	ASSERT_NE(Space, 0u);
	FVessaSdfGlyph Field;
	ASSERT_TRUE(VessaUI::GenerateSdfGlyph(Face, Space, 64.f, 16.f, 0.f, Field));
	EXPECT_EQ(Field.Width, 0);
	ASSERT_EQ(FT_Load_Glyph(Face, Space, FT_LOAD_NO_SCALE), 0);
	// FT_LOAD_NO_SCALE leaves the advance in font units; times 64 px per em over 2048 units it is
	// in pixels.
	EXPECT_FLOAT_EQ(Field.Advance, float(Face->glyph->advance.x * 64.0 / 2048.0));

	// Bold 1 at 0.05 px per unit (102.4 px per em) adds one pixel of advance.
	const FT_UInt G = FT_Get_Char_Index(Face, 'g');
	FVessaSdfGlyph Plain, Bold;
	ASSERT_TRUE(VessaUI::GenerateSdfGlyph(Face, G, 102.4f, 8.f, 0.f, Plain));
	ASSERT_TRUE(VessaUI::GenerateSdfGlyph(Face, G, 102.4f, 8.f, 1.f, Bold));
	EXPECT_NEAR(Bold.Advance - Plain.Advance, 1.f, 1e-4f);

	// Against FreeType's own unhinted rendering: pixels fully covered read inside, pixels with
	// no coverage around them read outside.
	const FT_UInt O = FT_Get_Char_Index(Face, '&');
	ASSERT_TRUE(VessaUI::GenerateSdfGlyph(Face, O, 64.f, 16.f, 0.f, Field));
	// 64 px per em, the same scale as the field, so one field texel compares with one bitmap
	// pixel.
	ASSERT_EQ(FT_Set_Char_Size(Face, 0, 64 * 64, 72, 72), 0);
	ASSERT_EQ(FT_Load_Glyph(Face, O, FT_LOAD_NO_HINTING | FT_LOAD_RENDER), 0);
	const FT_Bitmap& Bitmap = Face->glyph->bitmap;
	const int32 BW = int32(Bitmap.width), BH = int32(Bitmap.rows);
	auto CoverageAt = [&](int32 X, int32 Y) -> int32
	{
		// The field reaches past the bitmap by its spread, and everything out there has no
		// coverage. Rows are stepped by pitch because it can be larger than the width.
		return (X < 0 || Y < 0 || X >= BW || Y >= BH) ? 0 : Bitmap.buffer[Y * Bitmap.pitch + X];
	};
	int32 Checked = 0;
	for (int32 Y = 0; Y < Field.Height; ++Y)
	{
		for (int32 X = 0; X < Field.Width; ++X)
		{
			// Takes the texel's centre into bitmap coordinates. Both Top values are heights above
			// the baseline, so their difference gives the row counted downwards.
			const double Px = Field.Left + X + 0.5 - Face->glyph->bitmap_left;
			const double Py = Face->glyph->bitmap_top - (Field.Top - Y - 0.5);
			const int32 BX = int32(std::floor(Px)), BY = int32(std::floor(Py));
			int32 Min = 255, Max = 0;
			// The lowest and highest coverage of the 3 x 3 pixels around the texel tell whether it
			// is well away from the outline; texels near an edge are left unchecked.
			for (int32 DY = -1; DY <= 1; ++DY)
			{
				for (int32 DX = -1; DX <= 1; ++DX)
				{
					Min = std::min(Min, CoverageAt(BX + DX, BY + DY));
					Max = std::max(Max, CoverageAt(BX + DX, BY + DY));
				}
			}
			const uint8* T = Field.Pixels.GetData() + (int64(Y) * Field.Width + X) * 4;
			if (CoverageAt(BX, BY) == 255 && Min == 255)
			{
				EXPECT_GT(T[3], 127);
				EXPECT_GT(MedianOf(T), 127.f);
				++Checked;
			}
			else if (Max == 0)
			{
				EXPECT_LT(T[3], 128);
				EXPECT_LT(MedianOf(T), 128.f);
				++Checked;
			}
		}
	}
	// More than half of the field must have been compared, so the test cannot pass by skipping
	// nearly everything.
	EXPECT_GT(Checked, Field.Width * Field.Height / 2);
}
