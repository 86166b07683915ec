#include "Text/VessaClusterFontSelection.h"

#include "Fonts/VessaFontTestTypes.h"
#include "Fonts/VessaUIFontData_Bitmap.h"
#include "Internationalization/Internationalization.h"
#include "UObject/UObjectGlobals.h"

#include <gtest/gtest.h>

namespace
{
// Faces described by the characters they have: enough to drive the selection without files.
struct FFaceSet
{
	FVessaFontFallbackChain Table;
	TArray<TSet<int32>> Glyphs;
	TSet<int32> ColorFaces;

	int32 AddFace(std::initializer_list<int32> Has, bool bColor = false)
	{
		const int32 Face = Glyphs.Num();
		Glyphs.Add(TSet<int32>(Has));
		if (bColor)
		{
			ColorFaces.Add(Face);
		}
		if (Table.Entries.Num() <= Face)
		{
			Table.Entries.SetNum(Face + 1);
		}
		return Face;
	}

	FVessaClusterFontChoice Select(TArray<int32> CodePoints, int32 FaceCount, bool bWantEmoji = false, int32 Preferred = 0,
		TArray<FString> Cultures = {}, bool bAllowColor = true) const
	{
		FVessaClusterFontRequest Request;
		Request.CodePoints = CodePoints.GetData();
		Request.CodePointCount = CodePoints.Num();
		Request.PreferredFace = Preferred;
		Request.CultureNames = Cultures.GetData();
		Request.CultureNameCount = Cultures.Num();
		Request.bWantEmoji = bWantEmoji;
		Request.bAllowColorFaces = bAllowColor;
		return VessaUI::SelectClusterFace(
			Table, FaceCount, Request,
			[this](int32 Face, int32 C) { return Face >= 0 && Face < Glyphs.Num() && Glyphs[Face].Contains(C); },
			[this](int32 Face) { return ColorFaces.Contains(Face); });
	}
};

FVessaClusterFontChoice Choice(int32 Face, bool bCovers, bool bFound = true, bool bColor = false)
{
	FVessaClusterFontChoice C;
	C.Face = Face;
	C.bCoversCluster = bCovers;
	C.bFound = bFound;
	C.bColorFace = bColor;
	return C;
}
}

TEST(VessaClusterFontSelection, RangesCulturesAndPreferenceOrderTheCandidates)
{
	FFaceSet Set;
	Set.AddFace({'A', 0x4E2D});                      // 0: primary
	const int32 Ja = Set.AddFace({'A', 0x4E2D});     // 1: Japanese
	const int32 Zh = Set.AddFace({'A', 0x4E2D});     // 2: Chinese
	const int32 Plain = Set.AddFace({'B', 0x4E2D});  // 3: no cultures
	const int32 Digits = Set.AddFace({'7', 'B'});    // 4: only for digits
	Set.AddFace({'B', 'C'});                         // 5: the bold face, beyond the table's count
	Set.Table.Entries[Ja].Cultures = {TEXT("ja")};
	Set.Table.Entries[Zh].Cultures = {TEXT("zh-Hans"), TEXT("zh")};
	Set.Table.Entries[Digits].Ranges = {FInt32Interval('0', '9')};
	const TArray<FString> Chinese = {TEXT("zh-Hans-CN"), TEXT("ZH-HANS"), TEXT("zh")};

	// The primary first; then culture match, no cultures, other cultures.
	EXPECT_EQ(Set.Select({0x4E2D}, 5), Choice(0, true));
	Set.Glyphs[0].Remove(0x4E2D);
	EXPECT_EQ(Set.Select({0x4E2D}, 5, false, 0, Chinese), Choice(Zh, true));
	EXPECT_EQ(Set.Select({0x4E2D}, 5, false, 0, {TEXT("ko")}), Choice(Plain, true));
	Set.Glyphs[Plain].Remove(0x4E2D);
	EXPECT_EQ(Set.Select({0x4E2D}, 5, false, 0, {TEXT("ko")}), Choice(Ja, true));
	// A range keeps a face to the characters it names, whatever else it has.
	EXPECT_EQ(Set.Select({'B'}, 5), Choice(Plain, true));
	Set.Glyphs[Plain].Remove('B');
	EXPECT_EQ(Set.Select({'B'}, 5), Choice(0, false, false)) << "face 4 has B but is only for digits";
	EXPECT_EQ(Set.Select({'7'}, 5), Choice(Digits, true));
	// An interval the wrong way round covers nothing.
	Set.Table.Entries[Digits].Ranges = {FInt32Interval('9', '0')};
	EXPECT_EQ(Set.Select({'7'}, 5), Choice(0, false, false));

	// The styled face goes first, even past the table.
	EXPECT_EQ(Set.Select({'B'}, 5, false, 5), Choice(5, true));
	EXPECT_EQ(Set.Select({'A'}, 5, false, 5), Choice(0, true)) << "the bold face lacks A";

	// A preferred fallback goes before the primary only when its cultures match or it has none.
	Set.Table.Entries[Ja].bPreferOverPrimary = true;
	EXPECT_EQ(Set.Select({'A'}, 5, false, 0, Chinese), Choice(0, true));
	EXPECT_EQ(Set.Select({'A'}, 5, false, 0, {TEXT("ja-JP"), TEXT("ja")}), Choice(Ja, true));
	Set.Table.Entries[Ja].Cultures.Empty();
	EXPECT_EQ(Set.Select({'A'}, 5, false, 0, Chinese), Choice(Ja, true));
}

TEST(VessaClusterFontSelection, EmojiPresentationPicksTheClassOfFace)
{
	FFaceSet Set;
	Set.AddFace({'A', 0x263A, 0x1F600});                        // 0: text face
	const int32 Color = Set.AddFace({'A', 0x263A, 0xFE0F, 0x1F600}, true); // 1: colour face

	// 'A' with the emoji selector wants emoji presentation: the colour face covers both.
	EXPECT_EQ(Set.Select({'A', 0xFE0F}, 2, true), Choice(Color, true, true, true));
	// Without the colour preference either kind will do: the first that covers.
	Set.Table.bPreferColorEmoji = false;
	EXPECT_EQ(Set.Select({'A', 0xFE0F}, 2, true), Choice(0, true));
	Set.Table.bPreferColorEmoji = true;
	// A text request keeps away from a colour face that comes first.
	Set.Table.Entries[Color].bPreferOverPrimary = true;
	EXPECT_EQ(Set.Select({0x263A, 0xFE0E}, 2, false), Choice(0, true));
	// Colour faces not allowed: skipped, and nothing is called a colour face.
	EXPECT_EQ(Set.Select({0x1F600}, 2, true, 0, {}, false), Choice(0, true));

	// Only the colour face has the character: taken although a text face was wanted.
	Set.Glyphs[0].Remove(0x263A);
	EXPECT_EQ(Set.Select({0x263A}, 2, false), Choice(Color, true, true, true));
	// The other class's covering face goes before a wanted face that does not cover.
	Set.Glyphs[0].Add(0x263A);
	EXPECT_EQ(Set.Select({0x263A, 0x1F600, 'Z'}, 2, true), Choice(Color, false, true, true)) << "no face has Z";
	Set.Glyphs[Color].Add('Z');
	Set.Glyphs[Color].Remove(0x1F600);
	Set.Glyphs[0].Add('Z');
	EXPECT_EQ(Set.Select({0x263A, 0x1F600, 'Z'}, 2, true), Choice(0, true)) << "the text face covers, the colour one does not";
}

TEST(VessaClusterFontSelection, JoinersAndSelectorsNeitherDecideNorBlock)
{
	FFaceSet Set;
	Set.AddFace({'a'});
	Set.AddFace({'b'});
	// A cluster starting with a joiner takes the first candidate without testing it.
	EXPECT_EQ(Set.Select({0x200D, 'b'}, 2), Choice(1, true));
	EXPECT_EQ(Set.Select({0xFE0F}, 2), Choice(0, true));
	// Selectors, joiners and tags after the first code point need no glyph.
	EXPECT_EQ(Set.Select({'b', 0xFE0E, 0x200D, 0xE0067, 0xE0101}, 2), Choice(1, true));
	// Nothing has the character: face 0, not found.
	EXPECT_EQ(Set.Select({'q'}, 2), Choice(0, false, false));
	EXPECT_EQ(Set.Select({}, 2), Choice(0, false, false));
}

namespace
{
struct FFontChainTest : public ::testing::Test
{
	int32 SavedLayers = 0;
	FString SavedCulture;
	void SetUp() override
	{
		SavedLayers = GMaxTextureArrayLayers;
		GMaxTextureArrayLayers = 256;
		SavedCulture = FInternationalization::Get().GetCurrentCulture()->GetName();
	}
	void TearDown() override
	{
		GMaxTextureArrayLayers = SavedLayers;
		FInternationalization::Get().SetCurrentCulture(SavedCulture);
	}
	static UVessaUIFontData_Bitmap* MakeFont(const TCHAR* Path, int32 FaceIndex = 0)
	{
		UVessaUIFontData_Bitmap* Font = NewObject<UVessaUIFontData_Bitmap>();
		Font->SetFontFilePath(Path, false);
		Font->FontFace = FaceIndex;
		return Font;
	}
	static FVessaUIFontFallback Entry(UVessaUIFontData_FreeTypeRender* Font, const TCHAR* Cultures = TEXT(""))
	{
		FVessaUIFontFallback E;
		E.Font = Font;
		E.Cultures = Cultures;
		return E;
	}
};
}

TEST_F(FFontChainTest, TheCurrentCulturePicksAmongFallbacksThatHaveTheCharacter)
{
	FFixtureFace Probe(MicroHeiPath, -1);
	ASSERT_NE(Probe.Face, nullptr) << "fonts-wqy-microhei";
	ASSERT_GE(Probe.Face->num_faces, 2) << "fonts-wqy-microhei: not a collection";
	UVessaUIFontData_Bitmap* Font = MakeFont(DejaVuSansPath);
	UVessaUIFontData_Bitmap* Japanese = MakeFont(MicroHeiPath, 0);
	UVessaUIFontData_Bitmap* Chinese = MakeFont(MicroHeiPath, 1);
	Font->SetFallbacks({Entry(Japanese, TEXT("ja")), Entry(Chinese, TEXT("zh-Hans; zh"))});

	ASSERT_TRUE(FInternationalization::Get().SetCurrentCulture(TEXT("zh-CN")));
	EXPECT_EQ(Font->GetCharData(0x4E2D, 16.f, false).FontIndex, 2);
	ASSERT_TRUE(FInternationalization::Get().SetCurrentCulture(TEXT("ja-JP")));
	EXPECT_EQ(Font->GetCharData(0x4E2D, 16.f, false).FontIndex, 1);
	// The primary's own characters stay the primary's.
	EXPECT_EQ(Font->GetCharData('A', 16.f, false).FontIndex, 0);

	// A fallback preferred over the primary draws what it has.
	TArray<FVessaUIFontFallback> Entries = Font->GetFallbacks();
	Entries[1].bPreferOverPrimary = true;
	Entries[1].Cultures.Empty();
	Font->SetFallbacks(Entries);
	EXPECT_EQ(Font->GetCharData('A', 16.f, false).FontIndex, 2);
	// Limited to a range, it keeps to it.
	Entries[1].Ranges = {FInt32Interval(0x4E00, 0x9FFF)};
	Font->SetFallbacks(Entries);
	EXPECT_EQ(Font->GetCharData('A', 16.f, false).FontIndex, 0);
	EXPECT_EQ(Font->GetCharData(0x4E2D, 16.f, false).FontIndex, 2);
}

TEST_F(FFontChainTest, AFallbackThatLosesTheCharacterIsNoticedAndTheLossRecorded)
{
	UVessaUIFontData_Bitmap* Font = MakeFont(DejaVuSansPath);
	UVessaUIFontData_Bitmap* Cjk = MakeFont(MicroHeiPath);
	Font->SetFallbackFonts({Cjk});
	ASSERT_EQ(Font->GetCharData(0x4E2D, 16.f, false).FontIndex, 1);
	EXPECT_FALSE(VessaUI::HasNotedMissingCharacter(Font));

	// The fallback's file changes under it: the cached answer for index 1 goes with it.
	Cjk->SetFontFilePath(DejaVuSansPath, false);
	const FVessaUICharData After = Font->GetCharData(0x4E2D, 16.f, false);
	EXPECT_EQ(After.FontIndex, 0);
	EXPECT_EQ(After.GlyphIndex, 0u) << "the primary's missing glyph";
	EXPECT_TRUE(VessaUI::HasNotedMissingCharacter(Font));

	// Controls, spaces and joiners are never recorded as missing.
	UVessaUIFontData_Bitmap* Other = MakeFont(DejaVuSansPath);
	for (const int32 C : {0x01, 0x9F, 0x2028, 0x3000, 0x200D, 0xFEFF, 0xFE0F, 0xE0041, 0xE0100})
	{
		VessaUI::NoteMissingCharacter(Other, C);
	}
	EXPECT_FALSE(VessaUI::HasNotedMissingCharacter(Other));
	VessaUI::NoteMissingCharacter(Other, 0x10FFFD);
	EXPECT_TRUE(VessaUI::HasNotedMissingCharacter(Other));
}

TEST_F(FFontChainTest, KerningHoldsOnlyBetweenCharactersOfOneFont)
{
	UVessaUIFontData_Bitmap* Font = MakeFont(DejaVuSansPath);
	UVessaUIFontData_Bitmap* Cjk = MakeFont(MicroHeiPath);
	Font->SetFallbackFonts({Cjk});
	ASSERT_TRUE(Font->InitFont());
	ASSERT_TRUE(Font->bHasKerning) << "fonts-dejavu-core: no kerning";
	FFixtureFace Fixture(DejaVuSansPath, 0);
	FT_Set_Char_Size(Fixture.Face, 0, 20 * 64, 72, 72);
	FT_Vector K{};
	FT_Get_Kerning(Fixture.Face, FT_Get_Char_Index(Fixture.Face, 'A'), FT_Get_Char_Index(Fixture.Face, 'V'), FT_KERNING_DEFAULT, &K);
	ASSERT_NE(K.x, 0) << "fonts-dejavu-core: A and V do not kern";
	EXPECT_FLOAT_EQ(Font->GetKerning('A', 'V', 20.f), float(K.x) / 64.f);
	EXPECT_EQ(Font->GetKerning('A', 0x4E2D, 20.f), 0.f);
}
