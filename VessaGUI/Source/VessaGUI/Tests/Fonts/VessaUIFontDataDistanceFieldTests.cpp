/*
 * Distance-field fonts keep one image per glyph at a sample size of 64 and scale it to whatever
 * size is asked for, and these tests check that arithmetic against FreeType and worked numbers.
 * The glyph mesh expansion decides how much of the field around a glyph its quad keeps, so tests
 * set it before asking for characters. Metrics, kerning and advances are measured at the sample
 * size and scaled the same way. The last two tests load font assets from JSON, one for the
 * conversion of old bold ratios and one for the default font.
 */
#include "Fonts/VessaFontTestTypes.h"
#include "Fonts/VessaUIFontData_DistanceField.h"
#include "Fonts/VessaSdfGlyph.h"

#include "CoreGlobals.h"
#include "Misc/PackageName.h"
#include "UObject/UObjectGlobals.h"

#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <fstream>
#include <string>
#include <unistd.h>

namespace
{
// An expansion of 0 trims the quads to the least field the material needs. Tests that want the
// whole padded image raise it afterwards.
UVessaUIFontData_DistanceField* MakeDejaVuField(EVessaUISdfSource Source)
{
	UVessaUIFontData_DistanceField* Font = NewObject<UVessaUIFontData_DistanceField>();
	Font->SdfSource = Source;
	Font->FontFilePath = DejaVuSansPath;
	Font->bUseRelativeFilePath = false;
	Font->bUseExternalFileOrEmbedInToUAsset = true;
	Font->SetGlyphMeshExpansion(0.f);
	return Font;
}

// The fixture's 64-pixel rendering of a character, read through FreeType.
struct FRendered
{
	int32 Width = 0;
	int32 Height = 0;
};
// An independent measure of the glyph, taken without the font class. On failure it reports and
// returns zeros, so callers check the width before they build on it.
FRendered RenderWithFreeType(uint32 Char, int32 Size)
{
	FRendered Out;
	FFixtureFace Fixture(DejaVuSansPath, 0);
	if (!Fixture.Face)
	{
		// ADD_FAILURE is used because the ASSERT macros return without a value and cannot stand in
		// a function that returns one.
		ADD_FAILURE() << "fonts-dejavu-core: DejaVuSans.ttf does not open";
		return Out;
	}
	// At 72 dpi one point is one pixel, and sizes are in 1/64 points, so 64 pixels are passed as
	// 4096.
	FT_Set_Char_Size(Fixture.Face, 0, Size * 64, 72, 72);
	if (FT_Load_Char(Fixture.Face, Char, FT_LOAD_RENDER) != 0)
	{
		ADD_FAILURE() << "fonts-dejavu-core: no glyph for " << Char;
		return Out;
	}
	Out.Width = int32(Fixture.Face->glyph->bitmap.width);
	Out.Height = int32(Fixture.Face->glyph->bitmap.rows);
	return Out;
}
}

TEST(VessaUIFontDataDistanceField, ConstructionAndKindAnswers)
{
	UVessaUIFontData_DistanceField* Font = MakeDejaVuField(EVessaUISdfSource::OutlineMultiChannel);
	EXPECT_EQ(Font->RectPackCellSizeType, EVessaUIAtlasTextureSizeType::SIZE_512x512);
	EXPECT_EQ(Font->GetAtlasCellSize(), 512);
	// The field reaches 16 pixels to either side of the outline, 32 in all. The padding ratio
	// below is the same radius over the sample size, 16 / 64 = 0.25.
	EXPECT_FLOAT_EQ(Font->GetDistanceFieldRange(), 32.f);
	EXPECT_FLOAT_EQ(Font->GetMaxRasterSize(), std::numeric_limits<float>::max());
	EXPECT_FALSE(Font->UsesVertexColorDirectly());
	EXPECT_FALSE(Font->IsPixelImageFont());
	EXPECT_EQ(Font->GetRenderKind(), 3);
	EXPECT_TRUE(Font->SupportsColorGlyphs());
	EXPECT_FLOAT_EQ(Font->GetFieldPaddingRatio(), 0.25f);
	float Sample = 0, Radius = 0, Bold = 0;
	ASSERT_TRUE(Font->GetAsyncRasterParams(true, Sample, Radius, Bold));
	EXPECT_FLOAT_EQ(Sample, 64.f);
	EXPECT_FLOAT_EQ(Radius, 16.f);
	// With bold asked for, the strength is given in sample-size pixels: 64 × 0.04 = 2.56.
	EXPECT_FLOAT_EQ(Bold, 64.f * 0.04f);
	// The result is the sample size to lay out with, not the expansion of 3 that went in.
	// SampleScale is its inverse and turns sample-size pixels into fractions of the font size.
	EXPECT_FLOAT_EQ(Font->SetGlyphMeshExpansion(3.f), 64.f);
	EXPECT_FLOAT_EQ(Font->SampleScale, 1.f / 64.f);

	FVessaFontRenderParams Params;
	Font->GetRenderParams(Params, 0.f);
	EXPECT_TRUE(Params.bDistanceField);
	// Without expansion the spread is 2 % of the sample size, 64 × 0.02 = 1.28. The request for
	// 100 below is held at the radius of 16, since the image has no field beyond it.
	EXPECT_NEAR(Params.DistanceFieldSpread, 1.28f, 1e-5f);
	EXPECT_NEAR(Params.ItalicShear, std::tan(15.0 * M_PI / 180.0), 1e-6);
	// Half the bold ratio of 0.04: the edge moves outwards on both sides of a stroke, so the two
	// halves add up to the full widening.
	EXPECT_FLOAT_EQ(Params.BoldOffset, 0.02f);
	Font->GetRenderParams(Params, 100.f);
	EXPECT_FLOAT_EQ(Params.DistanceFieldSpread, 16.f);

	// A size of its own overrides the project's maximum; 0 defers to it.
	const float Global = Font->GetSmallTextMaxPixelSize();
	EXPECT_GT(Global, 0.f);
	Font->SmallTextMaxPixelSize = 10.f;
	EXPECT_FLOAT_EQ(Font->GetSmallTextMaxPixelSize(), 10.f);

	// The source is switched on the same object, and the answers follow at once. A single-channel
	// field has no colour glyphs, no small-text coverage and no worker rasterising.
	Font->SdfSource = EVessaUISdfSource::BitmapSingleChannel;
	EXPECT_EQ(Font->GetRenderKind(), 2);
	EXPECT_FALSE(Font->SupportsColorGlyphs());
	EXPECT_FALSE(Font->UsesSmallTextCoverage());
	EXPECT_FALSE(Font->GetAsyncRasterParams(false, Sample, Radius, Bold));
}

TEST(VessaUIFontDataDistanceField, SingleChannelGlyphsArePaddedByTheRadiusAndTrimmedPerText)
{
	const FRendered H = RenderWithFreeType('H', 64);
	ASSERT_GT(H.Width, 0);
	UVessaUIFontData_DistanceField* Font = MakeDejaVuField(EVessaUISdfSource::BitmapSingleChannel);
	// 20 is more than the radius of 16, so nothing is trimmed. The image is FreeType's bitmap with
	// 16 texels of field on each side, which is where the 32 comes from.
	Font->SetGlyphMeshExpansion(20.f);
	const FVessaUICharData Full = Font->GetCharData('H', 64.f, false);
	// Nothing trimmed at an expansion of 20: the whole padded image.
	EXPECT_FLOAT_EQ(Full.Width, float(H.Width + 32));
	EXPECT_FLOAT_EQ(Full.Height, float(H.Height + 32));
	EXPECT_EQ(Font->GetAtlasCellSize(), 512);

	// At 0 the quad keeps k = 1.28 texels of field: T = 14.72 goes from every side.
	Font->SetGlyphMeshExpansion(0.f);
	const FVessaUICharData Trimmed = Font->GetCharData('H', 64.f, false);
	EXPECT_NEAR(Trimmed.Width, float(H.Width + 32) - 2.f * 14.72f, 1e-3f);
	// Trimming moves the left edge right and the top edge down, so BearingX grows while BearingY
	// shrinks. The texture coordinates move by the same 14.72 texels, or the glyph would appear
	// stretched or shifted.
	EXPECT_NEAR(Trimmed.BearingX - Full.BearingX, 14.72f, 1e-3f);
	EXPECT_NEAR(Full.BearingY - Trimmed.BearingY, 14.72f, 1e-3f);
	EXPECT_NEAR(Trimmed.U0 - Full.U0, 14.72f / float(Font->GetAtlasSliceSize()), 1e-6f);

	// One entry and one cell serve every size; the quad scales with it.
	const FVessaUICharData Small = Font->GetCharData('H', 12.f, false);
	const FVessaUICharData Large = Font->GetCharData('H', 48.f, false);
	EXPECT_EQ(Font->GetCachedCharDataCount(), 1);
	EXPECT_EQ(Small.U0, Large.U0);
	EXPECT_EQ(Small.AtlasSlice, Large.AtlasSlice);
	EXPECT_NEAR(Large.Width, 4.f * Small.Width, 1e-4f);
	EXPECT_NEAR(Large.Advance, 4.f * Small.Advance, 1e-4f);

	// A radius below 2 % of the sample size leaves a negative trim: quads grow past the image.
	UVessaUIFontData_DistanceField* Thin = MakeDejaVuField(EVessaUISdfSource::BitmapSingleChannel);
	// The quad still needs 1.28 texels of field but the image has only 1, so the trim is 1 - 1.28
	// = -0.28. The width becomes the bitmap plus 2 for the padding plus 2 × 0.28.
	Thin->SDFRadius = 1;
	const FVessaUICharData Grown = Thin->GetCharData('H', 64.f, false);
	EXPECT_NEAR(Grown.Width, float(H.Width + 2) + 2.f * 0.28f, 1e-3f);

	// Bold is drawn by the material: the same image, a wider advance.
	const FVessaUICharData Bold = Font->GetCharData('H', 64.f, true);
	EXPECT_EQ(Font->GetCachedCharDataCount(), 1);
	// 64 × 0.04 = 2.56 pixels of extra advance, while the entry count shows that no second image
	// was made.
	EXPECT_NEAR(Bold.Advance - Trimmed.Advance, 64.f * 0.04f, 1e-4f);

	// A field rasterised bold on its own is emboldened at the sample size and spaced by it.
	FFixtureFace Fixture(DejaVuSansPath, 0);
	ASSERT_NE(Fixture.Face, nullptr);
	const uint32 GlyphH = FT_Get_Char_Index(Fixture.Face, 'H');
	FVessaGlyphImage Plain, Emboldened;
	ASSERT_TRUE(Font->RasterizeGlyph(0, GlyphH, 64.f, false, Plain));
	ASSERT_TRUE(Font->RasterizeGlyph(0, GlyphH, 64.f, true, Emboldened));
	// FreeType keeps advances in 1/64 pixels. 2.56 is 163.84 of those units and gets rounded to a
	// whole one, so the tolerance is one unit.
	EXPECT_NEAR(Emboldened.Advance - Plain.Advance, 64.f * 0.04f, 1.f / 64.f);

	// Every reset measures again.
	Font->GetLineHeight(32.f);
	Font->GetVerticalCenterOffset(32.f);
	// Both values are filled first, so that the reset has something to clear. -1 marks a value not
	// measured yet.
	EXPECT_NE(Font->LineHeight, -1.f);
	EXPECT_NE(Font->VerticalOffset, -1.f);
	Font->ResetAtlas();
	EXPECT_EQ(Font->LineHeight, -1.f);
	EXPECT_EQ(Font->VerticalOffset, -1.f);
	EXPECT_EQ(Font->GetCachedCharDataCount(), 0);
}

TEST(VessaUIFontDataDistanceField, MetricsAreTheSampleSizesScaled)
{
	UVessaUIFontData_DistanceField* Font = MakeDejaVuField(EVessaUISdfSource::BitmapSingleChannel);
	float A64 = 0, D64 = 0, L64 = 0, A16 = 0, D16 = 0, L16 = 0;
	ASSERT_TRUE(Font->GetVerticalMetrics(0, 64.f, A64, D64, L64));
	ASSERT_TRUE(Font->GetVerticalMetrics(0, 16.f, A16, D16, L16));
	EXPECT_NEAR(A16 * 4.f, A64, 1e-4f);
	EXPECT_NEAR(L16 * 4.f, L64, 1e-4f);
	EXPECT_NEAR(Font->GetLineHeight(16.f), L16, 1e-5f);
	EXPECT_NEAR(Font->GetVerticalCenterOffset(32.f) * 2.f, Font->GetVerticalCenterOffset(64.f), 1e-4f);
	Font->AdditionalVerticalOffset = 2.f;
	ASSERT_TRUE(Font->GetVerticalMetrics(0, 32.f, A16, D16, L16));
	// The additional offset is in sample-size pixels and is applied before scaling, so at size 32
	// the 2 becomes 1. It comes off the ascender and goes onto the descender, which leaves their
	// sum unchanged.
	EXPECT_NEAR(A16, (A64 - 2.f) * 0.5f, 1e-4f);
	EXPECT_NEAR(D16, (D64 + 2.f) * 0.5f, 1e-4f);
	// Kerning of the fixture's pair at the sample size, scaled and cached.
	const float K64 = Font->GetKerning('A', 'V', 64.f);
	EXPECT_NEAR(Font->GetKerning('A', 'V', 32.f) * 2.f, K64, 1e-5f);
}

TEST(VessaUIFontDataDistanceField, MetricsAskedBeforeAnyLayoutAreScaledAlready)
{
	// Built by hand and not with MakeDejaVuField, because that helper calls SetGlyphMeshExpansion.
	// Metrics asked for before that call must already be scaled.
	UVessaUIFontData_DistanceField* Early = NewObject<UVessaUIFontData_DistanceField>();
	Early->SdfSource = EVessaUISdfSource::BitmapSingleChannel;
	Early->FontFilePath = DejaVuSansPath;
	Early->bUseRelativeFilePath = false;
	Early->bUseExternalFileOrEmbedInToUAsset = true;
	UVessaUIFontData_DistanceField* Laid = MakeDejaVuField(EVessaUISdfSource::BitmapSingleChannel);
	float A = 0, D = 0, L = 0, LaidA = 0, LaidD = 0, LaidL = 0;
	ASSERT_TRUE(Early->GetVerticalMetrics(0, 32.f, A, D, L));
	ASSERT_TRUE(Laid->GetVerticalMetrics(0, 32.f, LaidA, LaidD, LaidL));
	EXPECT_NEAR(A, LaidA, 1e-4f);
	EXPECT_NEAR(L, LaidL, 1e-4f);
	// Comparing the two fonts would miss a mistake they share, so the line height is also held
	// against a fixed bound.
	EXPECT_LT(L, 64.f) << "a 32-pixel line, not one measured at 64 and never scaled";
	EXPECT_NEAR(Early->GetVerticalCenterOffset(32.f), Laid->GetVerticalCenterOffset(32.f), 1e-4f);
	EXPECT_NEAR(Early->GetKerning('A', 'V', 32.f), Laid->GetKerning('A', 'V', 32.f), 1e-5f);
}

TEST(VessaUIFontDataDistanceField, MultiChannelGlyphsComeFromTheOutline)
{
	// A new frame, so that the synchronous budget is this test's alone.
	++GFrameCounter;
	UVessaUIFontData_DistanceField* Font = MakeDejaVuField(EVessaUISdfSource::OutlineMultiChannel);
	Font->SetGlyphMeshExpansion(20.f);
	const FVessaUICharData O = Font->GetCharData('O', 64.f, false);
	// The padding alone is 16 texels on both sides, 32 in all. Anything wider shows that the
	// outline itself was drawn.
	EXPECT_GT(O.Width, 32.f);
	EXPECT_GT(O.Advance, 0.f);
	// The texels fill exactly one slice at four bytes each.
	EXPECT_EQ(Font->GetAtlasCpuTexels().Num(), Font->GetAtlasSliceSize() * Font->GetAtlasSliceSize() * 4);
	// A space has no outline and so no quad, but it must still move the pen on.
	const FVessaUICharData Space = Font->GetCharData(' ', 64.f, false);
	EXPECT_EQ(Space.Width, 0.f);
	EXPECT_GT(Space.Advance, 0.f);
}

TEST(VessaUIFontDataDistanceField, OldAssetsHalveTheOldBoldRatio)
{
	// The process id in the name keeps test runs that overlap from sharing a directory.
	const std::filesystem::path Root = std::filesystem::temp_directory_path() / ("vessagui-df-" + std::to_string(::getpid()));
	std::filesystem::create_directories(Root / "Fonts");
	FPackageName::RegisterMountPoint(TEXT("/DistanceFieldTests/"), FString(Root.string().c_str()) + TEXT("/"));
	struct FCase
	{
		const char* Name;
		int32 Version;
		float Saved;
		float Loaded;
	};
	// Files older than version 2 that hold the old default of 0.08 load with 0.04. 0.08005 still
	// counts as that default and gives 0.04, not its own half of 0.040025. 0.09 is another value
	// and stays, and so does 0.08 in a version 2 file.
	for (const FCase& Case : {FCase{"A", 1, 0.08f, 0.04f}, FCase{"B", 1, 0.08005f, 0.04f}, FCase{"C", 1, 0.09f, 0.09f}, FCase{"D", 2, 0.08f, 0.08f},
			 FCase{"E", 0, 0.08f, 0.04f}})
	{
		SCOPED_TRACE(Case.Name);
		const std::string Text = R"({ "CustomVersions": { "VessaGUI": )" + std::to_string(Case.Version) + R"( }, "Objects": [
			{ "Class": "/Script/VessaGUI.VessaUIFontData_DistanceField", "Name": "Font", "Properties": { "BoldRatio": )"
			+ std::to_string(Case.Saved) + " } } ] }";
		// The stream is a temporary that closes at the end of this statement, so the file is
		// complete before LoadObject reads it.
		std::ofstream(Root / "Fonts" / (std::string(Case.Name) + ".json"), std::ios::binary) << Text;
		// The part after the dot is the object's name in the JSON. Each case has a file of its
		// own, so no case is answered with the object loaded for an earlier one.
		const FString Path = FString(TEXT("/DistanceFieldTests/Fonts/")) + FString(Case.Name) + TEXT(".Font");
		UVessaUIFontData_DistanceField* Font = LoadObject<UVessaUIFontData_DistanceField>(nullptr, *Path);
		ASSERT_NE(Font, nullptr);
		EXPECT_NEAR(Font->BoldRatio, Case.Loaded, 1e-6f);
	}
	FPackageName::UnRegisterMountPoint(TEXT("/DistanceFieldTests/"), FString(Root.string().c_str()) + TEXT("/"));
	std::filesystem::remove_all(Root);
}

// In a child process: the default font stays cached for the rest of a run once found.
TEST(VessaUIFontDataDistanceField, TheShippedDefaultFontIsADistanceFieldFont)
{
	// In this style the child starts the test program afresh and runs just this test. It therefore
	// carries over neither the threads nor the cached default font of the parent.
	GTEST_FLAG_SET(death_test_style, "threadsafe");
	// Only the exit code comes back from the child, so all conditions are folded into it. The
	// font's kind is checked before the cast, the face must really load, and a second
	// GetDefaultFont call must return the same object.
	EXPECT_EXIT(
		{
			UVessaUIFontData_BaseObject* Default = UVessaUIFontData_BaseObject::GetDefaultFont();
			const bool bKind = Default && Default->IsA(UVessaUIFontData_DistanceField::StaticClass());
			UVessaUIFontData_DistanceField* Font = bKind ? static_cast<UVessaUIFontData_DistanceField*>(Default) : nullptr;
			const bool bOk = Font && Font->SdfSource == EVessaUISdfSource::OutlineMultiChannel && Font->InitFont() && Font->IsFaceLoaded()
				&& Default == UVessaUIFontData_BaseObject::GetDefaultFont();
			std::exit(bOk ? 0 : 1);
		},
		::testing::ExitedWithCode(0), "")
		<< "VessaGUI/Content/DefaultFont_DistanceField.json over fonts-dejavu-core";
}
