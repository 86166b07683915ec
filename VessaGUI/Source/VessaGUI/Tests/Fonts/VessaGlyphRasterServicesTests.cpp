/*
 * Checks the glyph rendering services against independent references: FreeType's own rendering,
 * hand-computed sizes, and fonts assembled byte by byte. Coverage glyphs are compared phase by
 * phase with a shifted FreeType outline, and strike glyphs with the raw strike's measurements. For
 * layered colour, helpers add COLR, CPAL and SVG tables to a plain font, write it to a temporary
 * file, and the test opens that file like any other face. Several checks load glyphs into the same
 * face that the services use, so values needed later are copied out first.
 */
#include "Fonts/VessaFontTestTypes.h"
#include "Fonts/VessaGlyphRasterServices.h"

#include FT_OUTLINE_H

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <string>
#include <unistd.h>
#include <vector>

namespace
{
const TCHAR* NotoEmojiPath = TEXT("/usr/share/fonts/truetype/noto/NotoColorEmoji.ttf");

// The centre of the coverage in byte Phase, over the whole image, in pixels.
double CoverageCentroid(const VessaUI::FVessaCoverageGlyph& Glyph, int32 Phase)
{
	double Sum = 0.0, Weighted = 0.0;
	for (int32 Y = 0; Y < Glyph.Height; ++Y)
	{
		for (int32 X = 0; X < Glyph.Width; ++X)
		{
			const double V = Glyph.Pixels[(Y * Glyph.Width + X) * 4 + Phase];
			Sum += V;
			// The half puts each sample at the centre of its column, so coverage only in column 2
			// gives 2.5. An image without coverage gives 0 instead of a division by zero.
			Weighted += V * (X + 0.5);
		}
	}
	return Sum > 0.0 ? Weighted / Sum : 0.0;
}

// Big-endian table bytes.
struct FTableBytes
{
	std::vector<uint8_t> Bytes;
	// Keeps the low 16 bits, high byte first: 0x1234 becomes 12 34. Returning the object lets a
	// whole table be written as one chain in field order.
	FTableBytes& U16(uint32_t V)
	{
		Bytes.push_back(uint8_t(V >> 8));
		Bytes.push_back(uint8_t(V));
		return *this;
	}
	FTableBytes& U32(uint32_t V)
	{
		U16(V >> 16);
		return U16(V & 0xFFFF);
	}
	FTableBytes& Text(const std::string& S)
	{
		Bytes.insert(Bytes.end(), S.begin(), S.end());
		return *this;
	}
};

// The font at Source with more tables written into its table directory, as a file of its own.
std::string WriteFontWithTables(const char* Source, std::vector<std::pair<uint32_t, std::vector<uint8_t>>> Tables, const char* Name)
{
	// An sfnt file is a 12-byte header, one 16-byte record per table, then the table data. Adding
	// records makes the directory longer, which pushes all the old data back, so the directory is
	// rebuilt while the data itself is copied unchanged.
	std::ifstream In(Source, std::ios::binary);
	std::vector<uint8_t> Font((std::istreambuf_iterator<char>(In)), std::istreambuf_iterator<char>());
	auto Get16 = [&Font](size_t At) { return uint32_t(Font[At] << 8 | Font[At + 1]); };
	auto Get32 = [&Font](size_t At) { return uint32_t(Font[At]) << 24 | uint32_t(Font[At + 1]) << 16 | uint32_t(Font[At + 2]) << 8 | Font[At + 3]; };
	const uint32_t Count = Get16(4);
	const uint32_t Added = uint32_t(Tables.size());
	struct FRecord
	{
		uint32_t Tag, Sum, Offset, Length;
	};
	std::vector<FRecord> Records;
	for (uint32_t T = 0; T < Count; ++T)
	{
		const size_t At = 12 + 16 * T;
		// Table offsets count from the start of the file, so each old one moves by the size of the
		// new records: with two tables added, 1000 becomes 1032.
		Records.push_back({Get32(At), Get32(At + 4), Get32(At + 8) + 16 * Added, Get32(At + 12)});
	}
	std::vector<uint8_t> Out(Font.begin(), Font.begin() + 12);
	// The table count is the big-endian pair at bytes 4 and 5; a reader would not look at the
	// added records if it stayed as it was.
	Out[4] = uint8_t((Count + Added) >> 8);
	Out[5] = uint8_t(Count + Added);
	std::vector<uint8_t> Tail(Font.begin() + 12 + 16 * Count, Font.end());
	// End is the file position just past what has been laid out so far, and moves on with each
	// added table.
	uint32_t End = uint32_t(12 + 16 * (Count + Added) + Tail.size());
	std::vector<uint8_t> Appended;
	for (const auto& [Tag, Bytes] : Tables)
	{
		// Tables start on a multiple of four: an End of 101 gives 104, and the three bytes between
		// are filled with zeros.
		const uint32_t Offset = (End + 3) & ~3u;
		// Appended begins where the old data stops, so that position is subtracted to turn a file
		// offset into an index here.
		Appended.resize(Offset - uint32_t(12 + 16 * (Count + Added) + Tail.size()), 0);
		Appended.insert(Appended.end(), Bytes.begin(), Bytes.end());
		Records.push_back({Tag, 0, Offset, uint32_t(Bytes.size())});
		End = Offset + uint32_t(Bytes.size());
	}
	// The directory is kept in ascending tag order, as the format requires. Sorting moves only the
	// records; the data can stay where it is because each record carries its own offset.
	std::sort(Records.begin(), Records.end(), [](const FRecord& A, const FRecord& B) { return A.Tag < B.Tag; });
	FTableBytes Directory;
	for (const FRecord& R : Records)
	{
		Directory.U32(R.Tag).U32(R.Sum).U32(R.Offset).U32(R.Length);
	}
	Out.insert(Out.end(), Directory.Bytes.begin(), Directory.Bytes.end());
	Out.insert(Out.end(), Tail.begin(), Tail.end());
	Out.insert(Out.end(), Appended.begin(), Appended.end());
	// The process id keeps test runs going on at the same time from writing over each other's
	// fonts. Removing the file is left to the caller.
	const std::string Path = (std::filesystem::temp_directory_path() / (std::string("vessa-") + Name + "-" + std::to_string(::getpid()) + ".ttf")).string();
	// The stream is a temporary, so it is flushed and closed at the end of this statement, before
	// the path is handed out to be opened.
	std::ofstream(Path, std::ios::binary).write(reinterpret_cast<const char*>(Out.data()), std::streamsize(Out.size()));
	return Path;
}

// Packs the first letter into the highest byte, as the directory stores it: 'C', 'P', 'A', 'L'
// gives 0x4350414C. The inner casts keep a negative char from spreading its sign bits over the
// other letters.
constexpr uint32_t TableTag(char A, char B, char C, char D)
{
	return uint32_t(uint8_t(A)) << 24 | uint32_t(uint8_t(B)) << 16 | uint32_t(uint8_t(C)) << 8 | uint8_t(D);
}
} // namespace

// Sizes round up to a bucket, but an excess of up to 1/64 is forgiven: 1.015625 is exactly 1 +
// 1/64 and stays at 1, while 2.02 goes to 3. The buckets lie further apart as sizes grow, with 33
// going to 34, 65 to 68 and 129 to 136. Results are held between 1 and 256, even for a negative
// size.
TEST(VessaGlyphRasterServices, ColorSizesFallIntoBuckets)
{
	struct FCase
	{
		float Size;
		int32 Bucket;
	};
	for (const FCase& Case : {FCase{0.5f, 1}, FCase{1.015625f, 1}, FCase{2.01f, 2}, FCase{2.02f, 3}, FCase{32.f, 32}, FCase{33.f, 34},
			 FCase{34.f, 34}, FCase{65.f, 68}, FCase{129.f, 136}, FCase{256.f, 256}, FCase{300.f, 256}, FCase{-4.f, 1}})
	{
		EXPECT_EQ(VessaUI::QuantizeColorGlyphSize(Case.Size), Case.Bucket) << Case.Size;
	}
}

TEST(VessaGlyphRasterServices, CoverageHoldsFourQuarterPixelPhases)
{
	FFixtureFace Fixture(DejaVuSansPath, 0);
	ASSERT_NE(Fixture.Face, nullptr) << "fonts-dejavu-core";
	FT_Face Face = Fixture.Face;
	const FT_UInt Bar = FT_Get_Char_Index(Face, '|');
	ASSERT_NE(Bar, 0u) << "fonts-dejavu-core: no '|'";
	// Find the size at which the unhinted bar's box spans exactly two pixels, from the face.
	int32 Size = 0;
	// Tries 8 to 40 px in quarter-pixel steps and keeps the first match.
	for (int32 Candidate = 8 * 64; Candidate <= 40 * 64 && Size == 0; Candidate += 16)
	{
		FT_Set_Char_Size(Face, 0, Candidate, 72, 72);
		FT_Load_Glyph(Face, Bar, FT_LOAD_NO_HINTING | FT_LOAD_NO_BITMAP);
		FT_BBox Box;
		FT_Outline_Get_CBox(&Face->glyph->outline, &Box);
		// Integer division rounds toward zero, so a negative edge needs its own form to round
		// down: -10 gives -((10 + 63) / 64) = -1. The right edge rounds up, 70 giving 2.
		const FT_Pos Left = Box.xMin >= 0 ? Box.xMin / 64 : -((-Box.xMin + 63) / 64);
		const FT_Pos Right = (Box.xMax + 63) / 64;
		// The bar is thinner than a pixel yet touches two columns, so its width in the image is
		// known beforehand.
		if (Right - Left == 2 && (Box.xMax - Box.xMin) < 64)
		{
			Size = Candidate;
		}
	}
	ASSERT_NE(Size, 0) << "fonts-dejavu-core: no size makes '|' two pixels wide";
	FVessaCoverageRasterRequest Request;
	Request.Size = Size;
	Request.Hinting = 2;
	VessaUI::FVessaCoverageGlyph Glyph;
	ASSERT_TRUE(VessaUI::RenderCoverageGlyph(Face, Bar, Request, Glyph));
	// Two columns for the bar and one more, which is room enough for the largest shift of three
	// quarters of a pixel.
	EXPECT_EQ(Glyph.Width, 3);
	EXPECT_GT(Glyph.Height, 0);
	EXPECT_EQ(Glyph.Pixels.Num(), Glyph.Width * Glyph.Height * 4);
	EXPECT_FALSE(Glyph.bAutohinted);
	// Byte 0 is unshifted: the last column (the extra one) is empty there.
	double LastColumn = 0.0;
	for (int32 Y = 0; Y < Glyph.Height; ++Y)
	{
		// The index is column 2 of a row of three texels, byte 0.
		LastColumn += Glyph.Pixels[(Y * 3 + 2) * 4 + 0];
	}
	EXPECT_EQ(LastColumn, 0.0);
	// Byte k is FreeType's own rendering of the outline moved k quarter pixels right.
	for (const int32 Phase : {0, 3})
	{
		// The glyph is loaded again for each phase because the translation below changes the
		// outline in place, and the shifts would otherwise add up.
		FT_Set_Char_Size(Face, 0, Size, 72, 72);
		FT_Load_Glyph(Face, Bar, FT_LOAD_NO_HINTING | FT_LOAD_NO_BITMAP | FT_LOAD_IGNORE_TRANSFORM | FT_LOAD_NO_AUTOHINT);
		// Moves the image's lower left corner to the origin, where the FreeType target starts.
		// Outline units are 64ths of a pixel, so phase 3 adds 48, or 0.75 px.
		FT_Outline_Translate(&Face->glyph->outline, -Glyph.Left * 64 + 16 * Phase, -(Glyph.Top - Glyph.Height) * 64);
		std::vector<uint8> Expected(size_t(Glyph.Width * Glyph.Height), 0);
		FT_Bitmap Target{};
		Target.rows = unsigned(Glyph.Height);
		Target.width = unsigned(Glyph.Width);
		// A positive pitch puts the top row first, the same row order as Glyph.Pixels, so both can
		// be walked with one index.
		Target.pitch = Glyph.Width;
		Target.buffer = Expected.data();
		Target.num_grays = 256;
		Target.pixel_mode = FT_PIXEL_MODE_GRAY;
		ASSERT_EQ(FT_Outline_Get_Bitmap(Fixture.Library, &Face->glyph->outline, &Target), 0);
		for (int32 I = 0; I < Glyph.Width * Glyph.Height; ++I)
		{
			EXPECT_EQ(Glyph.Pixels[I * 4 + Phase], Expected[size_t(I)]) << "phase " << Phase << " texel " << I;
		}
	}
	// The true shift is 0.75 px; asking for just over 0.5 leaves room for rounding to 8 bits.
	EXPECT_GT(CoverageCentroid(Glyph, 3), CoverageCentroid(Glyph, 0) + 0.5);

	// The auto-hinter when asked for, and refusals.
	Request.Hinting = 1;
	ASSERT_TRUE(VessaUI::RenderCoverageGlyph(Face, Bar, Request, Glyph));
	EXPECT_TRUE(Glyph.bAutohinted);
	Request.Size = 0;
	EXPECT_FALSE(VessaUI::RenderCoverageGlyph(Face, Bar, Request, Glyph));
	// Glyph still held the auto-hinted picture from the call before, so a refusal has to clear the
	// output as well as return false.
	EXPECT_EQ(Glyph.Width, 0);
	Request.Size = 12 * 64;
	EXPECT_FALSE(VessaUI::RenderCoverageGlyph(Face, FT_Get_Char_Index(Face, ' '), Request, Glyph)) << "a space has no outline";
	Request.Size = 2000 * 64;
	EXPECT_FALSE(VessaUI::RenderCoverageGlyph(Face, FT_Get_Char_Index(Face, 'W'), Request, Glyph)) << "wider than 1023";
}

// INSTCTRL is opcode 0x8E, but the same byte may also be data following a push instruction. The
// scan therefore has to step over each push's operands, whose length comes either from the opcode
// or from a count byte.
TEST(VessaGlyphRasterServices, InstctrlIsFoundOnlyOutsidePushData)
{
	struct FCase
	{
		std::vector<uint8> Program;
		bool bFound;
	};
	// In the sixth case 0xB1 pushes two bytes, 01 and 02, so the 0x8E after them is an
	// instruction. With 0x41 the count is in words: a count of 1 skips two bytes, and the third
	// 0x8E is found. The last program ends where its count should be, and has to give false
	// without a read past the end.
	const FCase Cases[] = {
		{{0x8E}, true},
		{{0xB0, 0x8E}, false},                    // PUSHB[0] pushes the byte
		{{0xB8, 0x8E, 0x8E, 0x8E}, true},         // PUSHW[0] pushes one word, then INSTCTRL
		{{0x40, 0x02, 0x8E, 0x8E}, false},        // NPUSHB of two bytes
		{{0x41, 0x01, 0x8E, 0x8E, 0x8E}, true},   // NPUSHW of one word, then INSTCTRL
		{{0xB1, 0x01, 0x02, 0x8E}, true},
		{{0x40}, false},                          // a count past the end
	};
	for (const FCase& Case : Cases)
	{
		EXPECT_EQ(VessaUI::ProgramHasInstctrl(Case.Program.data(), int64(Case.Program.size())), Case.bFound);
	}
}

TEST(VessaGlyphRasterServices, ColourStrikesAreReducedNeverEnlarged)
{
	FFixtureFace Fixture(NotoEmojiPath, 0);
	ASSERT_NE(Fixture.Face, nullptr) << "fonts-noto-color-emoji: NotoColorEmoji.ttf does not open";
	FT_Face Face = Fixture.Face;
	ASSERT_TRUE(FT_HAS_COLOR(Face)) << "fonts-noto-color-emoji: no colour flag";
	ASSERT_GE(Face->num_fixed_sizes, 1) << "fonts-noto-color-emoji: no strikes";
	ASSERT_TRUE(VessaUI::HasColorStrikes(Face)) << "fonts-noto-color-emoji: no CBLC table";
	// y_ppem is in 64ths of a pixel; S is the strike's size in whole pixels.
	const double S = Face->available_sizes[0].y_ppem / 64.0;
	// The strike must be clearly larger than 32 px, or the first request below would not be a
	// reduction.
	ASSERT_GT(S, 40.0) << "fonts-noto-color-emoji: strike size";
	const FT_UInt Smile = FT_Get_Char_Index(Face, 0x1F600);
	ASSERT_NE(Smile, 0u) << "fonts-noto-color-emoji: no U+1F600";
	// The kinds seen in these tests are 1 for strikes, 2 for colour layers, 3 for an SVG document
	// alone and 0 for no colour.
	EXPECT_EQ(VessaUI::ClassifyColorGlyph(Face, Smile), 1);
	EXPECT_EQ(VessaUI::SelectStrike(Face, 32.f), 0);

	ASSERT_EQ(FT_Select_Size(Face, 0), 0);
	ASSERT_EQ(FT_Load_Glyph(Face, Smile, FT_LOAD_COLOR), 0);
	// Taken as values now, because the next glyph loaded into this face replaces the slot they
	// come from.
	const int32 W = int32(Face->glyph->bitmap.width);
	const int32 H = int32(Face->glyph->bitmap.rows);
	const double StrikeAdvance = Face->glyph->advance.x / 64.0;

	FVessaColorGlyph Glyph;
	ASSERT_TRUE(VessaUI::RenderColorGlyph(Face, Smile, FVessaColorRasterRequest{32, 0.f}, Glyph));
	EXPECT_EQ(Glyph.Kind, 1);
	EXPECT_FLOAT_EQ(Glyph.Size, 32.f);
	const double Scale = 32.0 / S;
	// The reduced size rounds up and gains a one-pixel margin on each side. A bitmap 136 px wide
	// in a 109 px strike would give 39.93, so 40 + 2 = 42. The small subtraction stops
	// floating-point noise from turning an exact width into one pixel more.
	EXPECT_EQ(Glyph.Width, int32(std::ceil(W * Scale - 1e-6)) + 2);
	EXPECT_EQ(Glyph.Height, int32(std::ceil(H * Scale - 1e-6)) + 2);
	EXPECT_NEAR(Glyph.Advance, StrikeAdvance * Scale, 1e-3);
	// The margin stays transparent; the reduced picture is not.
	EXPECT_EQ(Glyph.Pixels[3], 0);
	int64 Alpha = 0;
	for (int32 I = 3; I < Glyph.Pixels.Num(); I += 4)
	{
		Alpha += Glyph.Pixels[I];
	}
	EXPECT_GT(Alpha, 0);
	float Advance = 0.f;
	// The advance can also be had without drawing, and must agree with the drawn glyph's or text
	// would shift between the two.
	ASSERT_TRUE(VessaUI::GetScaledStrikeAdvance(Face, Smile, 32.f, Advance));
	EXPECT_NEAR(Advance, StrikeAdvance * Scale, 1e-3);

	// A request above the strike's size gets the strike at its own size, and Glyph.Size reports S
	// so that the caller can scale.
	ASSERT_TRUE(VessaUI::RenderColorGlyph(Face, Smile, FVessaColorRasterRequest{160, 0.25f}, Glyph));
	EXPECT_FLOAT_EQ(Glyph.Size, float(S));
	// The second request value widens the margin by a fraction of the drawn size: for a 109 px
	// strike, 1 + ceil(27.25) = 29 on each side.
	const int32 Margin = 1 + int32(std::ceil(S * 0.25));
	EXPECT_EQ(Glyph.Width, W + 2 * Margin);
	EXPECT_NEAR(Glyph.Advance, StrikeAdvance, 1e-3);

	// A face without colour gives no colour glyph.
	FFixtureFace Plain(DejaVuSansPath, 0);
	EXPECT_FALSE(VessaUI::RenderColorGlyph(Plain.Face, FT_Get_Char_Index(Plain.Face, 'A'), FVessaColorRasterRequest{32, 0.f}, Glyph));
	EXPECT_EQ(VessaUI::ClassifyColorGlyph(Plain.Face, FT_Get_Char_Index(Plain.Face, 'A')), 0);
	// Without strikes there is no index to give, so the answer is -1.
	EXPECT_EQ(VessaUI::SelectStrike(Plain.Face, 32.f), -1);
}

TEST(VessaGlyphRasterServices, StrikeChoiceTakesTheExactThenTheNextLarger)
{
	// Only the strike table is read: a face record carrying strikes of 20, 64 and 109 pixels.
	FT_Bitmap_Size Sizes[3]{};
	// Deliberately out of order, so that taking the first or last entry, or trusting the table to
	// be sorted, fails some case.
	const int32 Ppem[3] = {64, 20, 109};
	for (int32 I = 0; I < 3; ++I)
	{
		Sizes[I].y_ppem = Ppem[I] * 64;
	}
	FT_FaceRec Face{};
	Face.num_fixed_sizes = 3;
	Face.available_sizes = Sizes;
	struct FCase
	{
		float Size;
		int32 Ppem;
	};
	// 40 skips 20 for the next larger, 64. 200 has nothing larger and falls back to the largest,
	// 109, while 10 takes the smallest, 20.
	for (const FCase& Case : {FCase{40.f, 64}, FCase{100.f, 109}, FCase{200.f, 109}, FCase{20.f, 20}, FCase{10.f, 20}, FCase{64.f, 64}})
	{
		const int32 Strike = VessaUI::SelectStrike(&Face, Case.Size);
		// Has to stop the test here, since Strike is used as an index on the next line.
		ASSERT_GE(Strike, 0);
		EXPECT_EQ(Ppem[Strike], Case.Ppem) << Case.Size;
	}
}

// A glyph drawn by colour layers that also has an SVG document (fonts often carry both) is
// drawn from its layers exactly as the same glyph without the document; a glyph with only a
// document is told apart by the document index alone.
TEST(VessaGlyphRasterServices, ColourLayersAreDrawnEvenWhenTheGlyphHasAnSvgDocument)
{
	FFixtureFace Plain(DejaVuSansPath, 0);
	ASSERT_NE(Plain.Face, nullptr);
	const uint32_t A = FT_Get_Char_Index(Plain.Face, 'A');
	const uint32_t O = FT_Get_Char_Index(Plain.Face, 'O');
	const uint32_t I = FT_Get_Char_Index(Plain.Face, 'I');
	const uint32_t B = FT_Get_Char_Index(Plain.Face, 'B');
	// 'A' is an 'O' in red under a 'B' in the text colour under an 'I' in blue.
	FTableBytes Colr;
	// The header is 14 bytes, so the single base record starts at 14 and, being 6 bytes long, puts
	// the layers at 20. The last field is the number of layers.
	Colr.U16(0).U16(1).U32(14).U32(20).U16(3);
	Colr.U16(A).U16(0).U16(3);
	// Layers are listed from the bottom up as a glyph and a palette entry; 0xFFFF stands for the
	// text colour instead of an entry.
	Colr.U16(O).U16(0).U16(B).U16(0xFFFF).U16(I).U16(1);
	FTableBytes Cpal;
	// One palette of two colours. The 12-byte header and one 2-byte palette index put the colours
	// at offset 14.
	Cpal.U16(0).U16(2).U16(1).U16(2).U32(14).U16(0);
	// Colours are stored blue, green, red, alpha, so the first is red and the second blue.
	Cpal.Bytes.insert(Cpal.Bytes.end(), {0, 0, 255, 255, 255, 0, 0, 255});
	const std::string Document = "<svg xmlns=\"http://www.w3.org/2000/svg\"><rect width=\"10\" height=\"10\"/></svg>";
	FTableBytes Svg;
	Svg.U16(0).U32(10).U32(0);
	// Two 12-byte entries after a 2-byte count put the document at 26, counted from the start of
	// this list. Both entries share that document; 'B' has it without having layers of its own.
	Svg.U16(2).U16(A).U16(A).U32(26).U32(uint32_t(Document.size())).U16(B).U16(B).U32(26).U32(uint32_t(Document.size())).Text(Document);
	const uint32_t ColrTag = TableTag('C', 'O', 'L', 'R'), CpalTag = TableTag('C', 'P', 'A', 'L'), SvgTag = TableTag('S', 'V', 'G', ' ');
	const std::string LayersOnly = WriteFontWithTables("/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf", {{ColrTag, Colr.Bytes}, {CpalTag, Cpal.Bytes}}, "colr");
	const std::string WithSvg = WriteFontWithTables("/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf", {{ColrTag, Colr.Bytes}, {CpalTag, Cpal.Bytes}, {SvgTag, Svg.Bytes}}, "colr-svg");
	FFixtureFace Layers(UTF8_TO_TCHAR(LayersOnly.c_str()), 0);
	FFixtureFace Both(UTF8_TO_TCHAR(WithSvg.c_str()), 0);
	ASSERT_NE(Layers.Face, nullptr);
	ASSERT_NE(Both.Face, nullptr);
	ASSERT_TRUE(FT_HAS_COLOR(Layers.Face));
	ASSERT_TRUE(FT_HAS_COLOR(Both.Face));

	EXPECT_EQ(VessaUI::ClassifyColorGlyph(Layers.Face, A), 2);
	EXPECT_EQ(VessaUI::ClassifyColorGlyph(Both.Face, A), 2);
	EXPECT_EQ(VessaUI::ClassifyColorGlyph(Both.Face, B), 3) << "a document and no layers";
	// 'O' serves only as a layer of 'A'; that does not make it a colour glyph itself.
	EXPECT_EQ(VessaUI::ClassifyColorGlyph(Both.Face, O), 0);

	for (const int32 Size : {24, 64})
	{
		SCOPED_TRACE(Size);
		FVessaColorGlyph FromLayers, FromBoth;
		ASSERT_TRUE(VessaUI::RenderColorGlyph(Layers.Face, A, FVessaColorRasterRequest{Size, 0.125f}, FromLayers));
		ASSERT_TRUE(VessaUI::RenderColorGlyph(Both.Face, A, FVessaColorRasterRequest{Size, 0.125f}, FromBoth));
		EXPECT_EQ(FromBoth.Kind, 2);
		EXPECT_EQ(FromBoth.Width, FromLayers.Width);
		EXPECT_EQ(FromBoth.Height, FromLayers.Height);
		EXPECT_FLOAT_EQ(FromBoth.Left, FromLayers.Left);
		EXPECT_FLOAT_EQ(FromBoth.Top, FromLayers.Top);
		EXPECT_FLOAT_EQ(FromBoth.Advance, FromLayers.Advance);
		EXPECT_TRUE(FromBoth.Pixels == FromLayers.Pixels) << "the same pixels as FreeType's own layer drawing";
		int32 Red = 0, Blue = 0, Black = 0;
		for (int32 P = 0; P + 3 < FromBoth.Pixels.Num(); P += 4)
		{
			const uint8* C = FromBoth.Pixels.GetData() + P;
			// Pixels are blue, green, red, alpha. Only fully opaque texels count, which leaves out
			// the blended outer edges, and each of the three layers has to remain visible
			// somewhere. The layer in the text colour comes out black.
			Red += C[3] == 255 && C[2] == 255 && C[0] == 0 ? 1 : 0;
			Blue += C[3] == 255 && C[0] == 255 && C[2] == 0 ? 1 : 0;
			Black += C[3] == 255 && C[0] == 0 && C[1] == 0 && C[2] == 0 ? 1 : 0;
		}
		EXPECT_GT(Red, 0);
		EXPECT_GT(Blue, 0);
		EXPECT_GT(Black, 0);
	}
	std::filesystem::remove(LayersOnly);
	std::filesystem::remove(WithSvg);
}
