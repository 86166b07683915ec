/*
 * Checks how a FreeType font turns a face's tables into ascender, descender and line height at a
 * given size, and how the result follows the chosen source, the line-height type, the font index
 * and the cache. The tests of table fields patch round numbers into an in-memory DejaVuSans, build
 * a font object from the bytes and read it through Measure, so the expected pixels can be worked
 * out by hand. Patches have to come before MakeFont, which hands over the bytes as they stand. The
 * last two tests take their expected values from faces opened directly with FreeType.
 */
#include "Fonts/VessaFontTestTypes.h"

#include "Misc/FileHelper.h"
#include "UObject/UObjectGlobals.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <string>

namespace
{
// A copy of DejaVuSans whose tables the test patches; FreeType checks no checksums.
struct FPatchedFont
{
	TArray<uint8> Bytes;
	FPatchedFont() { FFileHelper::LoadFileToArray(Bytes, DejaVuSansPath); }

	// Walks the font's table directory: a big-endian count at bytes 4 and 5, then 16-byte records
	// from byte 12, each with its table's offset at byte 8. The third record thus starts at 12 +
	// 16 * 2 = 44 and its offset at 52. Returns -1 when no record has the tag.
	int32 FindTable(const char* Tag) const
	{
		const int32 Count = (Bytes[4] << 8) | Bytes[5];
		for (int32 I = 0; I < Count; ++I)
		{
			const int32 Record = 12 + 16 * I;
			if (std::memcmp(&Bytes[Record], Tag, 4) == 0)
			{
				return (Bytes[Record + 8] << 24) | (Bytes[Record + 9] << 16) | (Bytes[Record + 10] << 8) | Bytes[Record + 11];
			}
		}
		return -1;
	}
	// Field is a byte offset inside the table. Value is stored big-endian in two's complement, so
	// -200 becomes FF 38. A missing table ends this helper before it writes, but an ASSERT in a
	// helper does not end the calling test.
	void Set16(const char* Tag, int32 Field, int32 Value)
	{
		const int32 Table = FindTable(Tag);
		ASSERT_GE(Table, 0) << "fonts-dejavu-core: DejaVuSans has no " << Tag;
		Bytes[Table + Field] = uint8((Value >> 8) & 0xFF);
		Bytes[Table + Field + 1] = uint8(Value & 0xFF);
	}
	// Changes the tag alone: the table's data and all offsets stay where they are, so the face
	// still opens but has nothing under the old tag. Both tags must be four bytes long.
	void RenameTable(const char* Tag, const char* NewTag)
	{
		const int32 Count = (Bytes[4] << 8) | Bytes[5];
		for (int32 I = 0; I < Count; ++I)
		{
			if (std::memcmp(&Bytes[12 + 16 * I], Tag, 4) == 0)
			{
				std::memcpy(&Bytes[12 + 16 * I], NewTag, 4);
			}
		}
	}
	UTestFreeTypeFont* MakeFont(EVessaUIFontVerticalMetrics Source,
		EVessaUIDynamicFontLineHeightType LineHeight = EVessaUIDynamicFontLineHeightType::FromFontFace) const
	{
		UTestFreeTypeFont* Font = NewObject<UTestFreeTypeFont>();
		// The font gets its own copy, so a test can patch Bytes again for its next font without
		// altering this one.
		Font->FontBinaryArray = Bytes;
		Font->VerticalMetrics = Source;
		Font->LineHeightType = LineHeight;
		return Font;
	}
};

// hhea ascender, descender and line gap; OS/2 typo and win fields; head units per em.
constexpr int32 HheaAscender = 4, HheaDescender = 6, HheaLineGap = 8;
// Byte offsets from the start of the table, as Set16 takes them. The typo and hhea descenders are
// signed and negative below the baseline; the win descent is written as a positive number.
constexpr int32 Os2Selection = 62, Os2TypoAscender = 68, Os2TypoDescender = 70, Os2TypoLineGap = 72, Os2WinAscent = 74, Os2WinDescent = 76;
constexpr int32 HeadUnitsPerEm = 18;

struct FMetrics
{
	float A = 0, D = 0, L = 0;
	bool bOk = false;
};
// Index 0 measures the font itself and 1 its first fallback. bOk keeps the call's answer, which
// tells a refused index from metrics that happen to be zero.
FMetrics Measure(UVessaUIFontData_FreeTypeRender* Font, int32 Index, float Size)
{
	FMetrics M;
	M.bOk = Font->GetVerticalMetrics(Index, Size, M.A, M.D, M.L);
	return M;
}
}

// Size 20.48 over 2048 units makes a unit 0.01 px: 1900 gives 19 and 500 gives 5. The win fields
// have no line gap, so the line is their sum, 24.
TEST(VessaUIFontMetrics, WinMetricsScaleByTheUnitsPerEm)
{
	FPatchedFont Patched;
	ASSERT_GT(Patched.Bytes.Num(), 0) << "fonts-dejavu-core";
	Patched.Set16("head", HeadUnitsPerEm, 2048);
	Patched.Set16("OS/2", Os2WinAscent, 1900);
	Patched.Set16("OS/2", Os2WinDescent, 500);
	const FMetrics M = Measure(Patched.MakeFont(EVessaUIFontVerticalMetrics::Win), 0, 20.48f);
	ASSERT_TRUE(M.bOk);
	EXPECT_FLOAT_EQ(M.A, 19.f);
	EXPECT_FLOAT_EQ(M.D, 5.f);
	EXPECT_FLOAT_EQ(M.L, 24.f);
}

// The two extents are stretched until they add up to the size. 12 + 4 = 16 px has to fill 20, a
// factor of 1.25, which gives 15 and 5. With both at zero there is no proportion to keep, and the
// size is split four to one: 16 and 4.
TEST(VessaUIFontMetrics, FontSizeAsLineHeightSharesTheSizeInProportion)
{
	struct FCase
	{
		int32 Ascender, Descender;
		float A, D;
	};
	// At 2000 units per em and size 20 a unit is 1/100 px: 1200/400 read 12 and 4.
	for (const FCase& Case : {FCase{1200, 400, 15.f, 5.f}, FCase{0, 0, 16.f, 4.f}})
	{
		FPatchedFont Patched;
		Patched.Set16("head", HeadUnitsPerEm, 2000);
		Patched.Set16("hhea", HheaAscender, Case.Ascender);
		Patched.Set16("hhea", HheaDescender, -Case.Descender);
		Patched.Set16("hhea", HheaLineGap, 0);
		const FMetrics M = Measure(Patched.MakeFont(EVessaUIFontVerticalMetrics::Hhea, EVessaUIDynamicFontLineHeightType::FontSizeAsLineHeight), 0, 20.f);
		ASSERT_TRUE(M.bOk);
		EXPECT_FLOAT_EQ(M.A, Case.A) << Case.Ascender;
		EXPECT_FLOAT_EQ(M.D, Case.D) << Case.Ascender;
		EXPECT_FLOAT_EQ(M.L, 20.f);
	}
}

TEST(VessaUIFontMetrics, WithoutOs2EverySourceReadsTheHheaTable)
{
	FPatchedFont Patched;
	Patched.RenameTable("OS/2", "XS/2");
	// The reference for the loop below. Sources that fall back to hhea should give the very same
	// floats, hence EXPECT_EQ there without a tolerance.
	const FMetrics Hhea = Measure(Patched.MakeFont(EVessaUIFontVerticalMetrics::Hhea), 0, 17.f);
	ASSERT_TRUE(Hhea.bOk);
	for (const EVessaUIFontVerticalMetrics Source :
		{EVessaUIFontVerticalMetrics::Typo, EVessaUIFontVerticalMetrics::Win, EVessaUIFontVerticalMetrics::Platform})
	{
		const FMetrics M = Measure(Patched.MakeFont(Source), 0, 17.f);
		ASSERT_TRUE(M.bOk);
		EXPECT_EQ(M.A, Hhea.A) << int(Source);
		EXPECT_EQ(M.D, Hhea.D) << int(Source);
		EXPECT_EQ(M.L, Hhea.L) << int(Source);
	}
	// With its OS/2 table the same face answers differently by source.
	FPatchedFont Original;
	// A win ascent far from the usual, so that the two sources cannot agree merely because the
	// font file stores equal values in both tables.
	Original.Set16("OS/2", Os2WinAscent, 3000);
	const FMetrics Win = Measure(Original.MakeFont(EVessaUIFontVerticalMetrics::Win), 0, 17.f);
	EXPECT_NE(Win.A, Hhea.A);
}

TEST(VessaUIFontMetrics, TypoAndPlatformFollowTheSelectionFlag)
{
	FPatchedFont Patched;
	Patched.Set16("head", HeadUnitsPerEm, 1000);
	Patched.Set16("hhea", HheaAscender, 800);
	Patched.Set16("hhea", HheaDescender, -200);
	Patched.Set16("hhea", HheaLineGap, 300);
	Patched.Set16("OS/2", Os2TypoAscender, 700);
	Patched.Set16("OS/2", Os2TypoDescender, -300);
	Patched.Set16("OS/2", Os2TypoLineGap, 100);
	Patched.Set16("OS/2", Os2WinAscent, 900);
	Patched.Set16("OS/2", Os2WinDescent, 250);
	Patched.Set16("OS/2", Os2Selection, 0);
	const FMetrics Typo = Measure(Patched.MakeFont(EVessaUIFontVerticalMetrics::Typo), 0, 10.f);
	EXPECT_FLOAT_EQ(Typo.A, 7.f);
	EXPECT_FLOAT_EQ(Typo.D, 3.f);
	EXPECT_FLOAT_EQ(Typo.L, 11.f);
	// Without USE_TYPO_METRICS: win ascent and descent, plus whatever hhea's line exceeds them by.
	const FMetrics Platform = Measure(Patched.MakeFont(EVessaUIFontVerticalMetrics::Platform), 0, 10.f);
	// The win extents add up to 11.5 px, while hhea's line is 8 + 2 + 3 = 13. The missing 1.5 goes
	// into the line height alone; ascender and descender stay at the win values.
	EXPECT_FLOAT_EQ(Platform.A, 9.f);
	EXPECT_FLOAT_EQ(Platform.D, 2.5f);
	EXPECT_FLOAT_EQ(Platform.L, 13.f);
	Patched.Set16("OS/2", Os2Selection, 1 << 7);
	const FMetrics PlatformTypo = Measure(Patched.MakeFont(EVessaUIFontVerticalMetrics::Platform), 0, 10.f);
	EXPECT_FLOAT_EQ(PlatformTypo.A, 7.f);
	EXPECT_FLOAT_EQ(PlatformTypo.L, 11.f);
}

// The primary's Win source reads 900 and 100 as 27 and 3 px, which already fill the size of 30.
// The fallback's own Hhea setting counts only when it is measured as index 0 of itself.
TEST(VessaUIFontMetrics, AFallbackIsMeasuredByThePrimarysSettings)
{
	FPatchedFont Patched;
	Patched.Set16("head", HeadUnitsPerEm, 1000);
	Patched.Set16("OS/2", Os2WinAscent, 900);
	Patched.Set16("OS/2", Os2WinDescent, 100);
	UTestFreeTypeFont* Primary = Patched.MakeFont(EVessaUIFontVerticalMetrics::Win, EVessaUIDynamicFontLineHeightType::FontSizeAsLineHeight);
	UTestFreeTypeFont* Fallback = Patched.MakeFont(EVessaUIFontVerticalMetrics::Hhea);
	Primary->SetFallbackFonts({Fallback});
	const FMetrics ThroughPrimary = Measure(Primary, 1, 30.f);
	ASSERT_TRUE(ThroughPrimary.bOk);
	EXPECT_FLOAT_EQ(ThroughPrimary.A, 27.f);
	EXPECT_FLOAT_EQ(ThroughPrimary.D, 3.f);
	EXPECT_FLOAT_EQ(ThroughPrimary.L, 30.f);
	const FMetrics Own = Measure(Fallback, 0, 30.f);
	EXPECT_NE(Own.A, ThroughPrimary.A);
	EXPECT_FALSE(Measure(Primary, 2, 30.f).bOk) << "no bold font";
}

TEST(VessaUIFontMetrics, TheCacheKeysTheExactSize)
{
	FPatchedFont Patched;
	UTestFreeTypeFont* Font = Patched.MakeFont(EVessaUIFontVerticalMetrics::FreeType);
	const float Size = 16.f;
	// The very next float after 16. A cache that rounded its key would take both sizes for one and
	// stay at a single entry.
	const float Next = std::nextafter(Size, 100.f);
	Measure(Font, 0, Size);
	Measure(Font, 0, Size);
	EXPECT_EQ(Font->GetVerticalMetricsCacheCount(), 1);
	Measure(Font, 0, Next);
	EXPECT_EQ(Font->GetVerticalMetricsCacheCount(), 2);
	// Entries computed from the old source would be wrong for the new one, so the setter has to
	// empty the cache.
	Font->SetVerticalMetrics(EVessaUIFontVerticalMetrics::Hhea);
	EXPECT_EQ(Font->GetVerticalMetricsCacheCount(), 0);
}

TEST(VessaUIFontMetrics, FreeTypeSourceUsesTheHintedSizeMetrics)
{
	UTestFreeTypeFont* Font = NewObject<UTestFreeTypeFont>();
	Font->SetFontFilePath(DejaVuSansPath, false);
	FFixtureFace Fixture(DejaVuSansPath, 0);
	ASSERT_NE(Fixture.Face, nullptr) << "fonts-dejavu-core";
	// At 72 dpi a point is a pixel, so this sets 20 px in FreeType's 26.6 fixed point, where 64 is
	// one pixel. The kerning read further down depends on this size too.
	FT_Set_Char_Size(Fixture.Face, 0, 20 * 64, 72, 72);
	const auto& SizeMetrics = Fixture.Face->size->metrics;
	EXPECT_FLOAT_EQ(Font->GetAscender(20.f), float(SizeMetrics.ascender) / 64.f);
	EXPECT_FLOAT_EQ(Font->GetDescender(20.f), float(-SizeMetrics.descender) / 64.f);
	EXPECT_FLOAT_EQ(Font->GetLineHeight(20.f), float(SizeMetrics.height) / 64.f);
	// Half the sum of both extents, negated; dividing by 128 covers the 64 and the half. An
	// ascender of 19 px and a descender of -5 px would give -7.
	EXPECT_FLOAT_EQ(Font->GetVerticalCenterOffset(20.f), -float(SizeMetrics.ascender + SizeMetrics.descender) / 128.f);

	float UP = 0, UT = 0, SP = 0, ST = 0;
	ASSERT_TRUE(Font->GetDecorationMetrics(0, 20.f, UP, UT, SP, ST));
	const float Em = float(Fixture.Face->units_per_EM);
	// Underline values are design units scaled by size over em, not the 26.6 size metrics used
	// above.
	EXPECT_FLOAT_EQ(UP, float(Fixture.Face->underline_position) / Em * 20.f);
	EXPECT_FLOAT_EQ(UT, float(Fixture.Face->underline_thickness) / Em * 20.f);
	EXPECT_GT(SP, 0.f);
	EXPECT_GT(ST, 0.f);
	EXPECT_FALSE(Font->GetDecorationMetrics(1, 20.f, UP, UT, SP, ST));

	// DejaVuSans kerns "AV" through its kern table.
	if (FT_HAS_KERNING(Fixture.Face))
	{
		FT_Vector K{};
		FT_Get_Kerning(Fixture.Face, FT_Get_Char_Index(Fixture.Face, 'A'), FT_Get_Char_Index(Fixture.Face, 'V'), FT_KERNING_DEFAULT, &K);
		EXPECT_FLOAT_EQ(Font->GetKerning('A', 'V', 20.f), float(K.x) / 64.f);
	}
}

TEST(VessaUIFontMetrics, AFaceOfBitmapStrikesAloneIsMeasuredFromItsStrike)
{
	// A BDF face: strikes only, no hhea, no OS/2 and no units per em.
	std::string Bdf =
		"STARTFONT 2.1\nFONT -Test-Strike-Medium-R-Normal--16-160-75-75-C-80-ISO10646-1\nSIZE 16 75 75\n"
		"FONTBOUNDINGBOX 8 16 0 -4\nSTARTPROPERTIES 3\nPIXEL_SIZE 16\nFONT_ASCENT 12\nFONT_DESCENT 4\nENDPROPERTIES\n"
		"CHARS 1\nSTARTCHAR A\nENCODING 65\nSWIDTH 500 0\nDWIDTH 8 0\nBBX 8 16 0 -4\nBITMAP\n";
	for (int32 Row = 0; Row < 16; ++Row) Bdf += "FF\n";
	Bdf += "ENDCHAR\nENDFONT\n";
	FT_Library Library = nullptr;
	ASSERT_EQ(FT_Init_FreeType(&Library), 0);
	FT_Face Face = nullptr;
	// FreeType reads the caller's buffer in place, so Bdf must outlive Face.
	ASSERT_EQ(FT_New_Memory_Face(Library, reinterpret_cast<const FT_Byte*>(Bdf.data()), FT_Long(Bdf.size()), 0, &Face), 0)
		<< "libfreetype6: no BDF driver";
	ASSERT_FALSE(FT_IS_SCALABLE(Face));
	ASSERT_GT(Face->num_fixed_sizes, 0);
	ASSERT_EQ(FT_Select_Size(Face, 0), 0);
	// Taken by value, so the expectations hold even if measuring changes the face's active size.
	const FT_Size_Metrics Strike = Face->size->metrics;
	ASSERT_GT(Strike.y_ppem, 0);

	for (float Size : {16.f, 32.f, 10.f})
	{
		float A = 0.f, D = 0.f, L = 0.f;
		// Hhea is requested although the face has no such table: the strike's metrics stand in,
		// scaled linearly. With a y_ppem of 16, size 10 would scale them by 0.625.
		ASSERT_TRUE(UVessaUIFontData_FreeTypeRender::ComputeVerticalMetrics(Face, EVessaUIFontVerticalMetrics::Hhea, Size, A, D, L)) << Size;
		const float Scale = Size / float(Strike.y_ppem);
		EXPECT_FLOAT_EQ(A, float(Strike.ascender) / 64.f * Scale) << Size;
		EXPECT_FLOAT_EQ(D, float(-Strike.descender) / 64.f * Scale) << Size;
		EXPECT_FLOAT_EQ(L, float(Strike.height) / 64.f * Scale) << Size;
		EXPECT_GT(A, 0.f);
	}
	FT_Done_Face(Face);
	FT_Done_FreeType(Library);
}
