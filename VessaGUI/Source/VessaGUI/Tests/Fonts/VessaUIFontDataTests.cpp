/*
 * Exercises a FreeType-backed font object from opening its face through fallback and style chains
 * to rendered glyphs and HarfBuzz shaping. Tests build fonts through one helper, then call setters
 * or write fields directly, and judge the effect by two counters: one for a font's own face, one
 * for the state its dependents see. Because faces open on demand, tests that measure a change
 * first call GetFace and only then record a baseline. Real fonts are read from the system's font
 * directories, so failed ASSERTs on them carry the package name. Log output is captured where the
 * only visible result is a message.
 */
#include "Fonts/VessaFontTestTypes.h"
#include "Fonts/VessaFontDependencyPass.h"

#include "Core/VessaGUISettings.h"
#include "Fonts/VessaGlyphRasterServices.h"
#include "Misc/FileHelper.h"
#include "Misc/OutputDeviceRedirector.h"
#include "UObject/UObjectGlobals.h"
#include "VessaFreshProcess.h"

#include <gtest/gtest.h>
#include <hb.h>

#include <cmath>
#include <limits>

namespace
{
// A null path skips SetFontFilePath altogether, giving a font with no file for tests that look
// only at lists, hashes or the answers given without a face.
UTestFreeTypeFont* MakeFontUIFontData(const TCHAR* Path = nullptr)
{
	UTestFreeTypeFont* Font = NewObject<UTestFreeTypeFont>();
	if (Path)
	{
		Font->SetFontFilePath(Path, false);
	}
	return Font;
}

// Registers itself as an output device for exactly its own lifetime, so the place where it is
// declared decides which messages are counted. The redirector holds the raw address, which is why
// the destructor must take it out again.
struct FLogCaptureUIFontData : public FOutputDevice
{
	TArray<FString> Lines;
	FLogCaptureUIFontData() { FOutputDeviceRedirector::Get()->AddOutputDevice(this); }
	~FLogCaptureUIFontData() override { FOutputDeviceRedirector::Get()->RemoveOutputDevice(this); }
	void Serialize(const TCHAR* Message, ELogVerbosity::Type, const FName&) override { Lines.Add(Message); }
	// Counts matching lines, not matches: a line that contains the needle twice still adds one.
	int32 Count(const TCHAR* Needle) const
	{
		int32 N = 0;
		for (const FString& Line : Lines)
		{
			N += Line.Contains(Needle) ? 1 : 0;
		}
		return N;
	}
};
}

// FaceSerial serves as the witness here: if the second GetFace tried the file again, the serial
// would be expected to move.
TEST(VessaUIFontFace, AMissingFileFailsOnceAndIsNotRetriedUntilThePathChanges)
{
	UTestFreeTypeFont* Font = MakeFontUIFontData(TEXT("/nonexistent/dir/NoSuchFont.ttf"));
	EXPECT_EQ(Font->GetFace(0), nullptr);
	EXPECT_TRUE(Font->HasFaceLoadFailed());
	// Taken after the first failure, so whatever that attempt did to the serial is already in the
	// baseline.
	const int32 Serial = Font->FaceSerial;
	EXPECT_EQ(Font->GetFace(0), nullptr);
	EXPECT_EQ(Font->FaceSerial, Serial) << "a failed load is not tried again";

	Font->SetFontFilePath(DejaVuSansPath, false);
	// The failure mark is gone as soon as the path changes, before GetFace has tried the new file.
	EXPECT_FALSE(Font->HasFaceLoadFailed());
	ASSERT_NE(Font->GetFace(0), nullptr) << "fonts-dejavu-core";
	EXPECT_TRUE(Font->IsFaceLoaded());
	EXPECT_TRUE(Font->SupportsKerning());
}

// The index is clamped at both ends and the clamped value is written back to FontFace. With a
// two-face collection, 7 becomes 1, and -3 becomes 0.
TEST(VessaUIFontFace, AFaceIndexPastTheCollectionOpensItsLastFace)
{
	// A negative face index asks FreeType only to examine the file; num_faces is filled in without
	// choosing a face.
	FFixtureFace Probe(MicroHeiPath, -1);
	ASSERT_NE(Probe.Face, nullptr) << "fonts-wqy-microhei";
	const int32 Faces = static_cast<int32>(Probe.Face->num_faces);
	// With a single face, the last index and 0 would be the same, and the test could not tell
	// clamping to the end from falling back to the first face.
	ASSERT_GT(Faces, 1) << "fonts-wqy-microhei: its .ttc should hold more than one face";
	FFixtureFace Last(MicroHeiPath, Faces - 1);
	ASSERT_NE(Last.Face, nullptr);

	UTestFreeTypeFont* Font = MakeFontUIFontData(MicroHeiPath);
	Font->FontFace = 7;
	FT_Face Face = Font->GetFace(0);
	ASSERT_NE(Face, nullptr);
	EXPECT_EQ(Font->FontFace, Faces - 1);
	EXPECT_EQ(Face->face_index, Faces - 1);
	EXPECT_STREQ(Face->family_name, Last.Face->family_name);

	UTestFreeTypeFont* Negative = MakeFontUIFontData(MicroHeiPath);
	Negative->FontFace = -3;
	ASSERT_NE(Negative->GetFace(0), nullptr);
	EXPECT_EQ(Negative->FontFace, 0);
}

TEST(VessaUIFontFace, ReplacingAFallbacksFileIsNoticedByThePrimary)
{
	UTestFreeTypeFont* Primary = MakeFontUIFontData(DejaVuSansPath);
	UTestFreeTypeFont* Fallback = MakeFontUIFontData(MicroHeiPath);
	Primary->SetFallbackFonts({Fallback});
	UCountingText* Text = NewObject<UCountingText>();
	Primary->RegisterRenderText(Text);
	// Both faces must be open before the baselines are read. Opening the fallback later would
	// itself be a change, and the exact +1 below could not be pinned on the new path.
	ASSERT_NE(Primary->GetFace(0), nullptr);
	ASSERT_NE(Primary->GetFace(1), nullptr);
	const int32 Serial = Primary->StateSerial;
	const uint32 Hash = Primary->GetFontStateHash();
	// Compared as a difference, since the text may already have been notified during the setup
	// above.
	const int32 Changed = Text->FontChanged;

	// Releasing the fallback's face visits the fonts that depend on it at once.
	Fallback->SetFontFilePath(DejaVuSansPath, false);
	EXPECT_EQ(Primary->StateSerial, Serial + 1);
	EXPECT_EQ(Text->FontChanged, Changed + 1);
	EXPECT_NE(Primary->GetFontStateHash(), Hash);

	// With nothing changed since, the next use notices nothing more.
	Primary->GetFace(1);
	Primary->GetFace(0);
	EXPECT_EQ(Primary->StateSerial, Serial + 1);
	EXPECT_EQ(Text->FontChanged, Changed + 1);
}

// A layout pass lets each font check its records once; a face replaced during the pass is still
// noticed at once, and a change the pass could not hear of is noticed by the first check after it.
TEST(VessaUIFontFace, ALayoutPassStillNoticesChangedFallbacks)
{
	UTestFreeTypeFont* Primary = MakeFontUIFontData(DejaVuSansPath);
	UTestFreeTypeFont* Fallback = MakeFontUIFontData(MicroHeiPath);
	Primary->SetFallbackFonts({Fallback});
	ASSERT_NE(Primary->GetFace(0), nullptr);
	ASSERT_NE(Primary->GetFace(1), nullptr);
	const int32 Serial = Primary->StateSerial;
	{
		// The pass lasts as long as this object, so the closing brace is what ends it and lets
		// fonts check their records again.
		const VessaUI::FFontDependencyPass Pass;
		Primary->GetFace(1);
		Fallback->SetFontFilePath(DejaVuSansPath, false);
		EXPECT_EQ(Primary->StateSerial, Serial + 1) << "a replaced face within the pass";
		// Reopens the fallback's face; together with the next call this uses up the primary's one
		// check, so the silent change that follows goes unseen until the pass ends.
		ASSERT_NE(Primary->GetFace(1), nullptr);
		Primary->GetFace(0);
		// Writing the serial directly changes the fallback without telling its dependents, unlike
		// SetFontFilePath, which reaches them at once.
		++Fallback->FaceSerial;
		Primary->GetFace(0);
		EXPECT_EQ(Primary->StateSerial, Serial + 1) << "checked once in the pass";
	}
	Primary->GetFace(0);
	EXPECT_EQ(Primary->StateSerial, Serial + 2) << "the first check after the pass";
}

// Covers the conversion from pixels to FreeType's 26.6 units, where 64 units make one pixel, and
// what emboldening does to a glyph's advance and bitmap.
TEST(VessaUIFontFace, GlyphsLoadAtTheHalfUpCharacterHeight)
{
	UTestFreeTypeFont* Font = MakeFontUIFontData(DejaVuSansPath);
	FT_Face Face = Font->GetFace(0);
	ASSERT_NE(Face, nullptr);
	// Half a pixel would be 32 units, but the result is held at a minimum of 64, one whole pixel.
	// Above that it rounds: 16.004 * 64 = 1024.256 gives 1024, and 16.008 * 64 = 1024.512 gives
	// 1025.
	EXPECT_EQ(UVessaUIFontData_FreeTypeRender::ToCharSize26Dot6(0.5f), 64);
	EXPECT_EQ(UVessaUIFontData_FreeTypeRender::ToCharSize26Dot6(16.004f), 1024);
	EXPECT_EQ(UVessaUIFontData_FreeTypeRender::ToCharSize26Dot6(16.008f), 1025);

	const uint32 Glyph = FT_Get_Char_Index(Face, 'A');
	ASSERT_NE(Glyph, 0u) << "fonts-dejavu-core: no 'A'";
	FT_GlyphSlot Plain = UVessaUIFontData_FreeTypeRender::LoadAndRenderGlyph(Face, Glyph, 20.f, 0.f);
	ASSERT_NE(Plain, nullptr);
	// Copied out before the next load: a FreeType face has one glyph slot, so rendering the bold
	// glyph overwrites what Plain points to.
	const FT_Pos PlainAdvance = Plain->metrics.horiAdvance;
	const unsigned PlainWidth = Plain->bitmap.width;
	FT_GlyphSlot Bold = UVessaUIFontData_FreeTypeRender::LoadAndRenderGlyph(Face, Glyph, 20.f, 1.2f);
	ASSERT_NE(Bold, nullptr);
	// Emboldening by 1.2 pixels widens the advance by 76.8 units, and the sum is then truncated. A
	// plain advance of 800 would become 876.
	EXPECT_EQ(Bold->metrics.horiAdvance, FT_Pos(float(PlainAdvance) + 1.2f * 64.f));
	EXPECT_GT(Bold->bitmap.width, PlainWidth);
	EXPECT_EQ(Face->size->metrics.y_ppem, 20);

	EXPECT_EQ(UVessaUIFontData_FreeTypeRender::LoadAndRenderGlyph(nullptr, Glyph, 20.f, 0.f), nullptr);
}

// The extent limit is applied to the glyph's box before rendering, so it must agree with the real
// bitmap. Each size is rendered without the limit first and then with it: a refusal must mean that
// a side really exceeds 64, and an accepted glyph must be unchanged.
TEST(VessaUIFontFace, AGlyphRefusedByItsBoxWouldNotHaveFittedAsABitmap)
{
	UTestFreeTypeFont* Font = MakeFontUIFontData(DejaVuSansPath);
	FT_Face Face = Font->GetFace(0);
	ASSERT_NE(Face, nullptr);
	constexpr int32 MaxExtent = 64;
	int32 Refused = 0;
	int32 Kept = 0;
	// Wide, tall, narrow and tiny shapes, so that either width or height can be the side that
	// crosses the limit.
	for (const char Letter : {'A', 'W', 'g', 'i', '|', '.'})
	{
		const uint32 Glyph = FT_Get_Char_Index(Face, FT_ULong(Letter));
		ASSERT_NE(Glyph, 0u) << Letter;
		for (const float Bold : {0.f, 3.f})
		{
			// The 0.75 step lands on fractional sizes as well as whole ones, where rounding a box
			// to whole pixels is most likely to disagree with the bitmap. The step is exact in
			// binary, so no error builds up.
			for (float Size = 40.f; Size <= 110.f; Size += 0.75f)
			{
				FT_GlyphSlot Whole = UVessaUIFontData_FreeTypeRender::LoadAndRenderGlyph(Face, Glyph, Size, Bold);
				ASSERT_NE(Whole, nullptr);
				// These are kept as values because the limited load below reuses the same glyph
				// slot.
				const unsigned Width = Whole->bitmap.width;
				const unsigned Rows = Whole->bitmap.rows;
				const FT_Pos Advance = Whole->metrics.horiAdvance;
				FT_GlyphSlot Within = UVessaUIFontData_FreeTypeRender::LoadAndRenderGlyph(Face, Glyph, Size, Bold, MaxExtent);
				if (Within)
				{
					++Kept;
					EXPECT_EQ(Within->bitmap.width, Width) << Letter << " at " << Size;
					EXPECT_EQ(Within->bitmap.rows, Rows) << Letter << " at " << Size;
					EXPECT_EQ(Within->metrics.horiAdvance, Advance) << Letter << " at " << Size;
				}
				else
				{
					++Refused;
					// Only one direction is checked for a refusal: one side over the limit is
					// enough, and a side of exactly 64 still fits.
					EXPECT_TRUE(Width > unsigned(MaxExtent) || Rows > unsigned(MaxExtent))
						<< Letter << " at " << Size << " refused, but its bitmap is " << Width << " x " << Rows;
				}
			}
		}
	}
	// Guards against an empty proof: if every glyph were kept, or every one refused, half of the
	// checks in the loop would never have run.
	EXPECT_GT(Refused, 0) << "the sizes cross the limit";
	EXPECT_GT(Kept, 0);

	const uint32 Glyph = FT_Get_Char_Index(Face, 'W');
	EXPECT_EQ(UVessaUIFontData_FreeTypeRender::LoadAndRenderGlyph(Face, Glyph, 30777.f, 0.f, 256), nullptr)
		<< "a huge size is refused before its bitmap is made";
	// The same glyph and limit at an ordinary size succeed, so the refusal above came from the
	// size.
	EXPECT_NE(UVessaUIFontData_FreeTypeRender::LoadAndRenderGlyph(Face, Glyph, 20.f, 0.f, 256), nullptr);
}

// Each case converts one row to one byte of coverage per pixel. Packed samples are read from the
// high bits down and stretched to 0-255: 0xB0 is 1011 in its top four bits, giving 255, 0, 255,
// 255; 0xE4 is 3, 2, 1, 0 in two-bit steps of 85; 0xF7 0x10 is 15, 7, 1 in four-bit steps of 17.
// BGRA yields its alpha byte. Pixels past the width, rows outside the bitmap and unhandled modes
// yield zeros.
TEST(VessaUIFontFace, BitmapRowsConvertToCoverageInEveryPixelMode)
{
	struct FCase
	{
		const char* Name;
		unsigned char Mode;
		std::vector<uint8> Buffer;
		int Pitch;
		unsigned Rows;
		unsigned Width;
		int32 Row;
		int32 Length;
		std::vector<uint8> Expected;
	};
	const FCase Cases[] = {
		{"mono", FT_PIXEL_MODE_MONO, {0xB0}, 1, 1, 4, 0, 4, {255, 0, 255, 255}},
		{"gray2", FT_PIXEL_MODE_GRAY2, {0xE4}, 1, 1, 4, 0, 4, {255, 170, 85, 0}},
		{"gray4", FT_PIXEL_MODE_GRAY4, {0xF7, 0x10}, 2, 1, 3, 0, 3, {255, 119, 17}},
		{"gray", FT_PIXEL_MODE_GRAY, {1, 2, 3}, 3, 1, 3, 0, 5, {1, 2, 3, 0, 0}},
		{"bgra", FT_PIXEL_MODE_BGRA, {9, 9, 9, 77, 9, 9, 9, 200}, 8, 1, 2, 0, 2, {77, 200}},
		// Negative pitch: rows stored bottom-up, so row 0 is the last one in memory.
		{"bottom-up", FT_PIXEL_MODE_GRAY, {10, 11, 20, 21}, -2, 2, 2, 0, 2, {20, 21}},
		{"top-down", FT_PIXEL_MODE_GRAY, {10, 11, 20, 21}, 2, 2, 2, 0, 2, {10, 11}},
		{"row outside", FT_PIXEL_MODE_GRAY, {10, 11}, 2, 1, 2, 1, 2, {0, 0}},
		{"other mode", FT_PIXEL_MODE_LCD, {10, 11}, 2, 1, 2, 0, 2, {0, 0}},
		{"shorter length", FT_PIXEL_MODE_MONO, {0xFF}, 1, 1, 8, 0, 3, {255, 255, 255}},
	};
	for (const FCase& Case : Cases)
	{
		FT_Bitmap Bitmap{};
		// FT_Bitmap wants a writable pointer and the case table is const, so the bytes are copied;
		// the copy must outlive the conversion call.
		std::vector<uint8> Buffer = Case.Buffer;
		Bitmap.buffer = Buffer.data();
		Bitmap.pitch = Case.Pitch;
		Bitmap.rows = Case.Rows;
		Bitmap.width = Case.Width;
		Bitmap.pixel_mode = Case.Mode;
		// Filled with a value that no case expects, so a zero in the result proves that it was
		// written and not merely left alone.
		std::vector<uint8> Out(Case.Expected.size(), 0xAB);
		UVessaUIFontData_FreeTypeRender::CopyGlyphBitmapRowAsCoverage(Bitmap, Case.Row, Out.data(), Case.Length);
		EXPECT_EQ(Out, Case.Expected) << Case.Name;
	}
	// A zeroed bitmap has no buffer and no rows. The destination is still cleared, and a null
	// destination must be tolerated too.
	FT_Bitmap Empty{};
	uint8 Out[2] = {7, 7};
	UVessaUIFontData_FreeTypeRender::CopyGlyphBitmapRowAsCoverage(Empty, 0, Out, 2);
	EXPECT_EQ(Out[0], 0);
	UVessaUIFontData_FreeTypeRender::CopyGlyphBitmapRowAsCoverage(Empty, 0, nullptr, 2);
}

TEST(VessaUIFontChain, SettersKeepOnlyRealOtherFonts)
{
	UTestFreeTypeFont* Font = MakeFontUIFontData();
	UTestFreeTypeFont* A = MakeFontUIFontData();
	UTestFreeTypeFont* B = MakeFontUIFontData();
	UCountingText* Text = NewObject<UCountingText>();
	Font->RegisterRenderText(Text);
	const int32 Serial = Font->StateSerial;
	// The null and the font itself are dropped while A and B keep their order. The whole list
	// counts as one change: one serial step and one notice to the text.
	Font->SetFallbackFonts({nullptr, Font, A, B});
	ASSERT_EQ(Font->Fallbacks.Num(), 2);
	EXPECT_EQ(Font->Fallbacks[0].Font, A);
	EXPECT_EQ(Font->Fallbacks[1].Font, B);
	EXPECT_EQ(Font->Fallbacks[0].Scale, 1.f);
	EXPECT_TRUE(Font->Fallbacks[1].Ranges.IsEmpty());
	EXPECT_EQ(Font->StateSerial, Serial + 1);
	EXPECT_EQ(Text->FontChanged, 1);
	// Index 0 is the font itself and 1 and 2 are its fallbacks, so style fonts start at 3.
	EXPECT_EQ(Font->GetStyleFontBaseIndex(), 3);

	// Unchanged vertical metrics change nothing; a new choice bumps the serial and tells texts.
	Font->SetVerticalMetrics(EVessaUIFontVerticalMetrics::FreeType);
	EXPECT_EQ(Font->StateSerial, Serial + 1);
	EXPECT_EQ(Text->FontChanged, 1);
	Font->SetVerticalMetrics(EVessaUIFontVerticalMetrics::Win);
	EXPECT_EQ(Font->StateSerial, Serial + 2);
	EXPECT_EQ(Text->FontChanged, 2);
}

// The snapshot puts the font itself first, at scale 1 and with no cultures, and the configured
// fallbacks after it, so fallback n of the list is entry n + 1.
TEST(VessaUIFontChain, TheSnapshotTrimsCulturesAndClampsScale)
{
	UTestFreeTypeFont* Font = MakeFontUIFontData();
	FVessaUIFontFallback Entry;
	Entry.Font = MakeFontUIFontData();
	// Split at semicolons, trimmed, and stripped of blank pieces, this leaves just "zh" and "ja".
	// The zero scale below is raised to 0.1.
	Entry.Cultures = TEXT("zh; ;  ja ;");
	Entry.Scale = 0.f;
	// The second interval runs backwards and so covers nothing; it is kept, so whoever reads the
	// ranges has to cope with such an entry.
	Entry.Ranges = {FInt32Interval(0x4E00, 0x9FFF), FInt32Interval(5, 1)};
	Entry.bPreferOverPrimary = true;
	Font->SetFallbacks({Entry});
	Font->bPreferColorEmoji = false;
	// The emoji flag was written straight to its field, so a setter runs once more before the
	// snapshot is read. The list is handed back to its own font and must come through intact.
	Font->SetFallbacks(Font->Fallbacks);

	const FVessaFontFallbackChain& Chain = Font->GetFallbackChain();
	ASSERT_EQ(Chain.Entries.Num(), 2);
	EXPECT_EQ(Chain.Entries[0].Scale, 1.f);
	EXPECT_TRUE(Chain.Entries[0].Cultures.IsEmpty());
	EXPECT_EQ(Chain.Entries[1].Cultures, (TArray<FString>{TEXT("zh"), TEXT("ja")}));
	EXPECT_FLOAT_EQ(Chain.Entries[1].Scale, 0.1f);
	EXPECT_EQ(Chain.Entries[1].Ranges.Num(), 2) << "ranges are copied as stored";
	EXPECT_TRUE(Chain.Entries[1].bPreferOverPrimary);
	EXPECT_FALSE(Chain.bPreferColorEmoji);
}

TEST(VessaUIFontChain, FontIndicesNameFallbacksThenStyleFonts)
{
	UTestFreeTypeFont* Font = MakeFontUIFontData(DejaVuSansPath);
	UTestFreeTypeFont* Fallback = MakeFontUIFontData(MicroHeiPath);
	UTestFreeTypeFont* Bold = MakeFontUIFontData(DejaVuSansPath);
	Font->SetFallbackFonts({Fallback});
	// With one fallback the style slots start at 2: bold is 2, italic 3 and bold italic 4. An
	// unusable slot keeps its number instead of closing the gap, so 3 and 4 exist but resolve to
	// null.
	Font->SetStyleFonts(Bold, Font, nullptr);

	EXPECT_EQ(Font->ResolveFontIndex(0), Font);
	EXPECT_EQ(Font->ResolveFontIndex(1), Fallback);
	EXPECT_EQ(Font->ResolveFontIndex(2), Bold);
	EXPECT_EQ(Font->ResolveFontIndex(3), nullptr) << "an italic font that is the font itself resolves to nothing";
	EXPECT_EQ(Font->ResolveFontIndex(4), nullptr);
	EXPECT_EQ(Font->ResolveFontIndex(5), nullptr);
	EXPECT_EQ(Font->ResolveFontIndex(-1), nullptr);

	EXPECT_EQ(Font->GetStyleOfFontIndex(2), EVessaUITextFontStyle::Bold);
	EXPECT_EQ(Font->GetStyleOfFontIndex(3), EVessaUITextFontStyle::None);
	EXPECT_EQ(Font->GetStyleOfFontIndex(1), EVessaUITextFontStyle::None);
	EXPECT_EQ(Font->SelectStyleFontIndex(true, true), 2) << "bold italic falls back to bold";
	// With no usable italic font, italic text stays on index 0, the font itself; it does not
	// borrow the bold one.
	EXPECT_EQ(Font->SelectStyleFontIndex(false, true), 0);
	EXPECT_EQ(Font->SelectStyleFontIndex(true, false), 2);
	EXPECT_EQ(Font->SelectStyleFontIndex(false, false), 0);

	// An identity pairs the resolved font with that font's FaceSerial, so either a different font
	// or a reopened face makes it compare unequal. An index that resolves to nothing gives the
	// default identity.
	const FVessaFontIdentity Identity = Font->GetFontIdentity(1);
	EXPECT_EQ(Identity.Font.Get(), Fallback);
	EXPECT_EQ(Identity.Serial, Fallback->FaceSerial);
	EXPECT_EQ(Font->GetFontIdentity(3), FVessaFontIdentity());
}

// A style font swapped in the middle of a layout pass, where the font checks its records only
// once: the glyph answers kept for that index are asked again of the new face.
TEST(VessaUIFontChain, AReplacedFontOfTheChainIsAskedAfreshForItsGlyphs)
{
	UTestFreeTypeFont* Primary = MakeFontUIFontData(DejaVuSansPath);
	UTestFreeTypeFont* Bold = MakeFontUIFontData(DejaVuSansPath);
	UTestFreeTypeFont* Emoji = MakeFontUIFontData(TEXT("/usr/share/fonts/truetype/noto/NotoColorEmoji.ttf"));
	Primary->SetStyleFonts(Bold, nullptr, nullptr);
	const int32 BoldIndex = Primary->GetStyleFontBaseIndex();
	// Opened up front, because a missing emoji file would also make HasGlyph answer false, and the
	// check below would then pass for the wrong reason.
	ASSERT_NE(Emoji->GetFace(0), nullptr) << "fonts-noto-color-emoji";
	const VessaUI::FFontDependencyPass Pass;
	ASSERT_TRUE(Primary->HasGlyph(BoldIndex, 'A'));
	ASSERT_TRUE(Primary->HasGlyph(0, 'A'));
	// Assigned to the field directly, so no setter announces the swap. The kept answers have to be
	// tied to the font that the index resolves to now, not to the index alone.
	Primary->BoldFont = Emoji;
	EXPECT_FALSE(Primary->HasGlyph(BoldIndex, 'A')) << "the emoji face has no letters";
	EXPECT_TRUE(Primary->HasGlyph(0, 'A'));
	// Swapping back must not leave the emoji font's "no" behind for this index.
	Primary->BoldFont = Bold;
	EXPECT_TRUE(Primary->HasGlyph(BoldIndex, 'A'));
}

TEST(VessaUIFontChain, TheStateHashMixesTheFaceSerialsOfOtherFonts)
{
	UTestFreeTypeFont* Font = MakeFontUIFontData();
	UTestFreeTypeFont* A = MakeFontUIFontData();
	Font->SetFallbackFonts({A});
	// The italic slot names the font itself and the other two are null, so style fonts add nothing
	// and A's serial is the only one mixed in.
	Font->SetStyleFonts(nullptr, Font, nullptr);
	A->FaceSerial = 5;
	uint32 H = static_cast<uint32>(Font->StateSerial);
	// Starts from the font's own StateSerial and folds in A's serial of 5 with wrapping 32-bit
	// arithmetic. If StateSerial were 2, the sum would be 0 + 0x9E3779B9 + 5 + 128 = 0x9E377A3E,
	// and the xor with 2 would give 0x9E377A3C.
	H ^= (H >> 2) + 0x9E3779B9u + 5u + (H << 6);
	EXPECT_EQ(Font->GetFontStateHash(), H);
}

TEST(VessaUIFontChain, OldFallbackListsMoveIntoEntriesBeforeVersionFour)
{
	// The two versions on either side of the boundary: 3 still migrates, 4 leaves both lists as
	// they are.
	for (const int32 Version : {3, 4})
	{
		UTestFreeTypeFont* Font = MakeFontUIFontData();
		UTestFreeTypeFont* A = MakeFontUIFontData();
		UTestFreeTypeFont* B = MakeFontUIFontData();
		// Unlike the setters, migration does not filter: the null keeps its place, and B ends up
		// listed twice because it was already among the entries.
		Font->FallbackFontArray = {A, nullptr, B};
		FVessaUIFontFallback Kept;
		Kept.Font = B;
		Font->Fallbacks = {Kept};
		Font->MigrateLoadedFallbacks(Version);
		if (Version < 4)
		{
			// Appended after what the entries already held.
			ASSERT_EQ(Font->Fallbacks.Num(), 4);
			EXPECT_EQ(Font->Fallbacks[0].Font, B);
			EXPECT_EQ(Font->Fallbacks[1].Font, A);
			EXPECT_EQ(Font->Fallbacks[2].Font, nullptr);
			EXPECT_EQ(Font->Fallbacks[3].Font, B);
			EXPECT_TRUE(Font->FallbackFontArray.IsEmpty());
			Font->MigrateLoadedFallbacks(Version);
			EXPECT_EQ(Font->Fallbacks.Num(), 4) << "a second run finds the old list empty";
		}
		else
		{
			EXPECT_EQ(Font->Fallbacks.Num(), 1);
			EXPECT_EQ(Font->FallbackFontArray.Num(), 3);
		}
	}
}

// In a child process: a default font found earlier in the run stays cached.
TEST(VessaUIFontData, AnUnsetDefaultFontReportsOnEveryCall)
{
	VessaWidgetTests::RunInFreshProcess([] {
		UVessaGUISettings* Settings = const_cast<UVessaGUISettings*>(UVessaGUISettings::Get());
		// The settings object is shared, so the old value is kept here and put back once the
		// messages have been counted.
		const TSoftObjectPtr<UVessaUIFontData_BaseObject> Saved = Settings->DefaultFont;
		Settings->DefaultFont = TSoftObjectPtr<UVessaUIFontData_BaseObject>();
		FLogCaptureUIFontData Log;
		EXPECT_EQ(UVessaUIFontData_BaseObject::GetDefaultFont(), nullptr);
		EXPECT_EQ(UVessaUIFontData_BaseObject::GetDefaultFont(), nullptr);
		// Two calls must give two reports: a failed lookup is neither remembered nor silenced
		// after the first time.
		EXPECT_EQ(Log.Count(TEXT("[UVessaUIFontData_BaseObject::GetDefaultFont].")), 2);
		EXPECT_EQ(Log.Count(TEXT("Load default font error! Missing some content of VessaUI plugin")), 2);
		Settings->DefaultFont = Saved;
	});
}

TEST(VessaUIFontData, TheBaseAnswersNeutrallyAndReportsItsPureOperations)
{
	UTestFreeTypeFont* Font = MakeFontUIFontData();
	UVessaUIFontData_BaseObject* Base = Font;
	// Without a face the centre offset is the size itself, which the base formulas turn into
	// an ascender of minus half the size and a descender of one and a half times it.
	EXPECT_EQ(Base->GetLineHeight(12.f), 12.f);
	EXPECT_EQ(Base->GetAscender(12.f), -6.f);
	EXPECT_EQ(Base->GetDescender(12.f), 18.f);
	EXPECT_EQ(Base->GetKerning('A', 'V', 12.f), 0.f);
	EXPECT_EQ(Base->GetSmallTextMaxPixelSize(), 0.f);
	EXPECT_EQ(Base->GetMaxRasterSize(), 200.f);
	float A = 0, D = 0, L = 0;
	// Naming the base class in the call bypasses virtual dispatch. Without it, the derived font's
	// override would answer instead of the base body under test.
	EXPECT_FALSE(Base->UVessaUIFontData_BaseObject::GetVerticalMetrics(1, 10.f, A, D, L));
	FLogCaptureUIFontData Log;
	EXPECT_EQ(Base->UVessaUIFontData_BaseObject::GetCharData('A', 10.f, false), FVessaUICharData());
	EXPECT_FALSE(Base->UVessaUIFontData_BaseObject::InitFont());
	EXPECT_EQ(Log.Count(TEXT("Pure virtual not implemented (UVessaUIFontData::GetCharData)")), 1);
	EXPECT_EQ(Log.Count(TEXT("Pure virtual not implemented (UVessaGUISpriteData_BaseObject::InitFont)")), 1);
}

TEST(VessaUIFontFace, SizesPast26Dot6SaturateInsteadOfWrapping)
{
	// Markup may ask for any number of pixels; the 26.6 forms hold about 33 million.
	struct FCase
	{
		float Size;
		int32 Scale;
		int64 CharSize;
	};
	// The largest 26.6 value an int32 can hold. 33554400 * 64 = 2147481600 still fits below it,
	// while larger sizes and infinity stop at this limit.
	constexpr int32 Most = std::numeric_limits<int32>::max();
	const FCase Cases[] = {
		{0.5f, 32, 64},
		{16.004f, 1024, 1024},
		{33554400.f, 2147481600, 2147481600},
		{31888888888.f, Most, Most},
		{std::numeric_limits<float>::max(), Most, Most},
		{std::numeric_limits<float>::infinity(), Most, Most},
		{std::numeric_limits<float>::quiet_NaN(), 0, 64},
	};
	UTestFreeTypeFont* Font = MakeFontUIFontData(DejaVuSansPath);
	for (const FCase& Case : Cases)
	{
		// The shaping scale and the character size differ at the bottom end: half a pixel shapes
		// at 32 but loads glyphs at 64, and NaN gives 0 for shaping while loading still uses the
		// one-pixel minimum.
		hb_font_t* Shaping = Font->GetHarfBuzzFont(0, Case.Size);
		ASSERT_NE(Shaping, nullptr);
		int32 X = 0;
		int32 Y = 0;
		hb_font_get_scale(Shaping, &X, &Y);
		EXPECT_EQ(X, Case.Scale) << Case.Size;
		EXPECT_EQ(Y, Case.Scale) << Case.Size;
		EXPECT_EQ(UVessaUIFontData_FreeTypeRender::ToCharSize26Dot6(Case.Size), Case.CharSize) << Case.Size;
	}
}

TEST(VessaUIFontFace, AColourStrikeFaceShapesWithItsStrikeAdvances)
{
	const TCHAR* NotoEmojiPath = TEXT("/usr/share/fonts/truetype/noto/NotoColorEmoji.ttf");
	FFixtureFace Fixture(NotoEmojiPath, 0);
	ASSERT_NE(Fixture.Face, nullptr) << "fonts-noto-color-emoji";
	// Colour fonts can also be built without bitmap strikes; such a file would open normally but
	// have no strike advances to compare with.
	ASSERT_TRUE(FT_HAS_COLOR(Fixture.Face) && FT_HAS_FIXED_SIZES(Fixture.Face)) << "fonts-noto-color-emoji: not a colour strike face";
	const uint32 Glyph = FT_Get_Char_Index(Fixture.Face, 0x1F600);
	ASSERT_NE(Glyph, 0u) << "fonts-noto-color-emoji: no U+1F600";

	UTestFreeTypeFont* Font = MakeFontUIFontData(NotoEmojiPath);
	hb_font_t* Shaping = Font->GetHarfBuzzFont(0, 32.f);
	ASSERT_NE(Shaping, nullptr);
	// HarfBuzz gives a sub-font its parent, and gives a font made directly from a face the empty
	// font, which the plain face at the end relies on.
	hb_font_t* Parent = hb_font_get_parent(Shaping);
	ASSERT_NE(Parent, nullptr) << "the strike font is a sub-font of the face's font";
	float StrikeAdvance = 0.f;
	ASSERT_TRUE(VessaUI::GetScaledStrikeAdvance(Fixture.Face, Glyph, 32.f, StrikeAdvance));
	// The scaled advance is in pixels and is rounded half up to 26.6 units: 39.84 pixels would be
	// 2549.76 units and become 2550.
	EXPECT_EQ(hb_font_get_glyph_h_advance(Shaping, Glyph), hb_position_t(std::floor(StrikeAdvance * 64.f + 0.5f)));
	// Asked again at another size, the cache answers per scale.
	Shaping = Font->GetHarfBuzzFont(0, 16.f);
	ASSERT_TRUE(VessaUI::GetScaledStrikeAdvance(Fixture.Face, Glyph, 16.f, StrikeAdvance));
	EXPECT_EQ(hb_font_get_glyph_h_advance(Shaping, Glyph), hb_position_t(std::floor(StrikeAdvance * 64.f + 0.5f)));

	// A face without strikes shapes with its own font.
	UTestFreeTypeFont* Plain = MakeFontUIFontData(DejaVuSansPath);
	hb_font_t* PlainFont = Plain->GetHarfBuzzFont(0, 32.f);
	ASSERT_NE(PlainFont, nullptr);
	EXPECT_EQ(hb_font_get_parent(PlainFont), hb_font_get_empty());
}

TEST(VessaUIFontFace, SharedBytesAreThoseTheFaceOpenedFrom)
{
	UTestFreeTypeFont* Font = MakeFontUIFontData(DejaVuSansPath);
	ASSERT_NE(Font->GetFace(0), nullptr);
	TArray<uint8> Regular, Bold;
	ASSERT_TRUE(FFileHelper::LoadFileToArray(Regular, DejaVuSansPath));
	ASSERT_TRUE(FFileHelper::LoadFileToArray(Bold, TEXT("/usr/share/fonts/truetype/dejavu/DejaVuSans-Bold.ttf")));
	TSharedPtr<const TArray<uint8>> First = Font->GetSharedFontBytes();
	ASSERT_TRUE(First.IsValid());
	EXPECT_EQ(*First, Regular);

	// The same font embedded instead: the face and the shared bytes both come from the array.
	Font->bUseExternalFileOrEmbedInToUAsset = false;
	// The path still names the regular file while the array holds the bold one, so the comparison
	// at the end shows which source was really used.
	Font->FontBinaryArray = Bold;
	// These fields were written directly and the old face is still open; it has to be released so
	// that the next GetFace opens from the array.
	Font->ReleaseFace();
	ASSERT_NE(Font->GetFace(0), nullptr);
	TSharedPtr<const TArray<uint8>> Second = Font->GetSharedFontBytes();
	ASSERT_TRUE(Second.IsValid());
	EXPECT_EQ(*Second, Bold);
}
