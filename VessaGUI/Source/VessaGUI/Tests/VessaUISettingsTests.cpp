/*
 * Checks how the UI settings are read: the accessor functions clamp raw values, packing tags fall
 * back to a default entry, and the project settings carry their expected defaults. The first two
 * tests write to the one mutable settings object shared by the whole process. They therefore hold
 * an FSettingsScope, which copies the fields on entry and restores them on exit.
 */
#include "Core/VessaGUISettings.h"
#include "Core/VessaUISettings.h"

#include <gtest/gtest.h>

namespace
{
// Sets fields of the settings object for one test and puts them back afterwards.
struct FSettingsScope
{
	FSettingsScope() : Settings(GetMutableDefault<UVessaUISettings>()), Saved(*Settings) {}
	// Restoring in the destructor also covers a test that leaves early. A field changed by a test
	// is only put back if it appears here as well as in FSaved and its constructor.
	~FSettingsScope()
	{
		Settings->MaxCoverageCells = Saved.MaxCoverageCells;
		Settings->CoverageGlyphSyncBudgetPerFrame = Saved.CoverageGlyphSyncBudgetPerFrame;
		Settings->MaxFontAtlasSlices = Saved.MaxFontAtlasSlices;
		Settings->AtlasSettingForSpecificPackingTag = Saved.AtlasSettingForSpecificPackingTag;
		Settings->DefaultAtlasSetting = Saved.DefaultAtlasSetting;
	}
	// Holds plain copies of the fields tests may change, the map included, so later edits to the
	// settings object do not reach the saved values.
	struct FSaved
	{
		explicit FSaved(const UVessaUISettings& S)
			: MaxCoverageCells(S.MaxCoverageCells), CoverageGlyphSyncBudgetPerFrame(S.CoverageGlyphSyncBudgetPerFrame),
			  MaxFontAtlasSlices(S.MaxFontAtlasSlices), AtlasSettingForSpecificPackingTag(S.AtlasSettingForSpecificPackingTag),
			  DefaultAtlasSetting(S.DefaultAtlasSetting) {}
		int32 MaxCoverageCells;
		int32 CoverageGlyphSyncBudgetPerFrame;
		int32 MaxFontAtlasSlices;
		TMap<FName, FVessaUIAtlasSettings> AtlasSettingForSpecificPackingTag;
		FVessaUIAtlasSettings DefaultAtlasSetting;
	};
	// Must stay declared before Saved: members are initialised in declaration order, and Saved is
	// built by reading through this pointer.
	UVessaUISettings* Settings;
	FSaved Saved;
};
}

TEST(VessaUISettings, ReadersClampAsTheyRead)
{
	FSettingsScope Scope;
	struct FCase
	{
		int32 Cells;
		int32 ExpectedCells;
	};
	// Values below 1 are raised to 1, so 0 and -7 both read as 1, while 1, 2 and 4 come back
	// unchanged.
	for (const FCase& Case : {FCase{0, 1}, FCase{1, 1}, FCase{2, 2}, FCase{-7, 1}, FCase{4, 4}})
	{
		Scope.Settings->MaxCoverageCells = Case.Cells;
		EXPECT_EQ(VessaUISettings::GetMaxCoverageCells(), Case.ExpectedCells) << Case.Cells;
	}
	// This budget has its floor at 0 rather than 1, so zero remains a legal value.
	Scope.Settings->CoverageGlyphSyncBudgetPerFrame = -5;
	EXPECT_EQ(VessaUISettings::GetCoverageGlyphSyncBudgetPerFrame(), 0);
	Scope.Settings->CoverageGlyphSyncBudgetPerFrame = 48;
	EXPECT_EQ(VessaUISettings::GetCoverageGlyphSyncBudgetPerFrame(), 48);

	Scope.Settings->MaxFontAtlasSlices = 8;
	// The argument is an upper limit on the setting: with 8 configured, a limit of 4 gives 4. The
	// result never drops below 1, whether the zero comes from the limit or, as in the last check,
	// from the setting.
	EXPECT_EQ(VessaUISettings::GetMaxFontAtlasSlices(4), 4);
	EXPECT_EQ(VessaUISettings::GetMaxFontAtlasSlices(0), 1);
	Scope.Settings->MaxFontAtlasSlices = 0;
	EXPECT_EQ(VessaUISettings::GetMaxFontAtlasSlices(16), 1);
}

TEST(VessaUISettings, PackingTagsUseTheirOwnEntryElseTheDefault)
{
	FSettingsScope Scope;
	// Other tests may have loaded a configuration into the settings; start from the class defaults.
	Scope.Settings->DefaultAtlasSetting = FVessaUIAtlasSettings();
	// The tag map is not emptied here, so this name must be one that no entry uses.
	const FName Unknown(TEXT("NoSuchTag"));
	EXPECT_EQ(VessaUISettings::GetAtlasMaxSize(Unknown), 2048);
	EXPECT_EQ(VessaUISettings::GetSpaceBetweenSprites(Unknown), 2);
	EXPECT_TRUE(VessaUISettings::GetAtlasUseSRGB(Unknown));
	EXPECT_EQ(VessaUISettings::GetAtlasFilter(Unknown), TextureFilter::TF_Trilinear);

	FVessaUIAtlasSettings Small;
	Small.AtlasTextureMaxSize = EVessaUIAtlasTextureSizeType::SIZE_512x512;
	// Zero differs from the default spacing of 2, so reading 0 back shows that an entry's zero is
	// taken as a real value and not as unset.
	Small.SpaceBetweenSprites = 0;
	Scope.Settings->AtlasSettingForSpecificPackingTag.Add(FName(TEXT("Icons")), Small);
	EXPECT_EQ(VessaUISettings::GetAtlasMaxSize(FName(TEXT("Icons"))), 512);
	EXPECT_EQ(VessaUISettings::GetSpaceBetweenSprites(FName(TEXT("Icons"))), 0);
}

TEST(VessaUISettings, ProjectSettingsDefaults)
{
	const UVessaGUISettings* Settings = UVessaGUISettings::Get();
	ASSERT_NE(Settings, nullptr);
	// The defaults are checked by count and position, so adding or reordering keys in the settings
	// class means updating these lines.
	EXPECT_EQ(Settings->DirectionKeys.Num(), 13);
	EXPECT_EQ(Settings->DirectionKeys[4].Key, EKeys::Tab);
	EXPECT_EQ(Settings->DirectionKeys[4].Direction, EVessaUINavigationDirection::Next);
	EXPECT_EQ(Settings->PageKeys.Num(), 4);
	EXPECT_FLOAT_EQ(Settings->PageKeys[0].Pages, -1.f);
	// Black with an alpha of 160 out of 255, about 63 percent opaque.
	EXPECT_EQ(Settings->ModalScrimColor, FColor(0, 0, 0, 160));
	EXPECT_EQ(Settings->DefaultFont.ToString(), FString(TEXT("/VessaGUI/DefaultFont_DistanceField.DefaultFont_DistanceField")));
	// The two classes use different config names, so their values are kept under VessaGUI and
	// Engine respectively.
	EXPECT_EQ(UVessaGUISettings::StaticClass()->GetConfigName(), FName(TEXT("VessaGUI")));
	EXPECT_EQ(UVessaUISettings::StaticClass()->GetConfigName(), FName(TEXT("Engine")));
}
