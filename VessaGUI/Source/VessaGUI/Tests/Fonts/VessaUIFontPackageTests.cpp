#include "Fonts/VessaFontTestTypes.h"
#include "Fonts/VessaUIFontData_Bitmap.h"
#include "Fonts/VessaUIFontData_DistanceField.h"
#include "Visuals/VessaText.h"

#include "Engine/FontFace.h"
#include "Internationalization/Internationalization.h"
#include "Misc/FileHelper.h"

#include "UObject/Class.h"
#include "Misc/PackageName.h"
#include "UObject/SavePackage.h"
#include "UObject/UObjectGlobals.h"
#include "VessaGUICustomVersion.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <unistd.h>

namespace
{
// A font package written by hand: three old-style fallbacks and, at version 4, one entry.
std::string FontPackage(const char* Versions)
{
	return std::string(R"({ )") + Versions + R"( "Objects": [
	{ "Class": "/Script/VessaGUITests.TestFreeTypeFont", "Name": "A" },
	{ "Class": "/Script/VessaGUITests.TestFreeTypeFont", "Name": "B" },
	{ "Class": "/Script/VessaGUITests.TestFreeTypeFont", "Name": "Font", "Properties": {
		"FallbackFontArray": [ "/FontTests/Fonts/P.A", "/FontTests/Fonts/P.B", "/FontTests/Fonts/P.A" ],
		"Fallbacks": [ { "Font": "/FontTests/Fonts/P.B", "Scale": 2.0 } ] } } ] })";
}

struct FFontContent
{
	std::filesystem::path Root;
	FFontContent()
	{
		Root = std::filesystem::temp_directory_path() / ("vessagui-font-packages-" + std::to_string(::getpid()));
		std::filesystem::create_directories(Root / "Fonts");
		FPackageName::RegisterMountPoint(TEXT("/FontTests/"), FString(Root.string().c_str()) + TEXT("/"));
	}
	~FFontContent()
	{
		FPackageName::UnRegisterMountPoint(TEXT("/FontTests/"), FString(Root.string().c_str()) + TEXT("/"));
		std::filesystem::remove_all(Root);
	}
	template <typename T = UTestFreeTypeFont>
	T* Load(const char* Name, const std::string& Text) const
	{
		std::ofstream(Root / "Fonts" / (std::string(Name) + ".json"), std::ios::binary) << Text;
		const FString Path = FString(TEXT("/FontTests/Fonts/")) + FString(Name) + TEXT(".Font");
		return LoadObject<T>(nullptr, *Path);
	}
};
}

TEST(VessaUIFontPackage, OldFallbackListsMoveIntoEntriesOnLoad)
{
	FFontContent Content;
	struct FCase
	{
		const char* Name;
		const char* Versions;
		int32 Fallbacks;
		int32 OldList;
	};
	// No record reads as version 0, which is older than the fallback entries. The old list is
	// appended after the entries the package stored, which stay first.
	for (const FCase& Case : {FCase{"P", R"("CustomVersions": { "VessaGUI": 3 },)", 4, 0}, FCase{"Q", R"("CustomVersions": { "VessaGUI": 4 },)", 1, 3},
			 FCase{"R", "", 4, 0}})
	{
		UTestFreeTypeFont* Font = Content.Load(Case.Name, FontPackage(Case.Versions));
		ASSERT_NE(Font, nullptr) << Case.Name;
		ASSERT_EQ(Font->Fallbacks.Num(), Case.Fallbacks) << Case.Name;
		EXPECT_EQ(Font->FallbackFontArray.Num(), Case.OldList) << Case.Name;
		EXPECT_EQ(Font->Fallbacks[0].Scale, 2.f) << Case.Name;
		if (Case.Fallbacks == 4)
		{
			EXPECT_EQ(Font->Fallbacks[1].Scale, 1.f) << "entries take the structure's defaults";
			EXPECT_EQ(Font->Fallbacks[1].Font, Font->Fallbacks[3].Font);
			EXPECT_NE(Font->Fallbacks[1].Font, nullptr) << Case.Name;
		}
	}
}

// A font of today saved without a version record (as a hand-written package is) keeps the
// fallback entries it stores: there is no old list to move into them.
TEST(VessaUIFontPackage, AFontWithoutAVersionRecordKeepsItsFallbackEntries)
{
	FFontContent Content;
	UTestFreeTypeFont* Font = Content.Load("U", R"({ "Objects": [
	{ "Class": "/Script/VessaGUITests.TestFreeTypeFont", "Name": "B" },
	{ "Class": "/Script/VessaGUITests.TestFreeTypeFont", "Name": "Font", "Properties": {
		"Fallbacks": [ { "Font": "/FontTests/Fonts/U.B", "Scale": 2.0 } ] } } ] })");
	ASSERT_NE(Font, nullptr);
	ASSERT_EQ(Font->Fallbacks.Num(), 1);
	EXPECT_NE(Font->Fallbacks[0].Font, nullptr);
	EXPECT_EQ(Font->Fallbacks[0].Scale, 2.f);
}

// A distance-field font saved before the bold ratio was halved: a ratio within 1e-4 of 0.08
// (0.0801 included) becomes 0.04, others keep theirs, and newer data is never changed.
TEST(VessaUIFontPackage, AnOldDistanceFieldBoldRatioOfPointZeroEightIsHalvedOnLoad)
{
	FFontContent Content;
	struct FCase
	{
		const char* Name;
		int32 Version;
		const char* Ratio;
		float Expected;
	};
	for (const FCase& Case : {FCase{"D1", 1, "0.08", 0.04f}, FCase{"D2", 1, "0.0801", 0.04f}, FCase{"D3", 1, "0.0799", 0.04f},
			 FCase{"D4", 1, "0.09", 0.09f}, FCase{"D5", 2, "0.08", 0.08f}, FCase{"D6", 1, "0.0802", 0.0802f}})
	{
		const std::string Package = std::string(R"({ "CustomVersions": { "VessaGUI": )") + std::to_string(Case.Version)
			+ R"( }, "Objects": [ { "Class": "/Script/VessaGUI.VessaUIFontData_DistanceField", "Name": "Font", "Properties": { "BoldRatio": )"
			+ Case.Ratio + " } } ] }";
		UVessaUIFontData_DistanceField* Font = Content.Load<UVessaUIFontData_DistanceField>(Case.Name, Package);
		ASSERT_NE(Font, nullptr) << Case.Name;
		EXPECT_FLOAT_EQ(Font->BoldRatio, Case.Expected) << Case.Ratio << " at version " << Case.Version;
	}
}

// A text visual saved before texts stopped being raycast targets by default loads as a target
// unless its data stored the flag; one saved at version 6 keeps the new default.
TEST(VessaUIFontPackage, AnOldTextLoadsAsARaycastTargetUnlessItStoredTheFlag)
{
	FFontContent Content;
	struct FCase
	{
		const char* Name;
		const char* Versions;
		const char* Properties;
		bool bExpected;
	};
	for (const FCase& Case : {FCase{"T5", R"("CustomVersions": { "VessaGUI": 5 },)", "{}", true},
			 FCase{"T5Stored", R"("CustomVersions": { "VessaGUI": 5 },)", R"({ "bRaycastTarget": false })", false},
			 FCase{"T6", R"("CustomVersions": { "VessaGUI": 6 },)", "{}", false}, FCase{"T0", "", "{}", true}})
	{
		const std::string Package = std::string("{ ") + Case.Versions
			+ R"( "Objects": [ { "Class": "/Script/VessaGUI.VessaText", "Name": "Font", "Properties": )" + Case.Properties + " } ] }";
		UVessaText* Text = Content.Load<UVessaText>(Case.Name, Package);
		ASSERT_NE(Text, nullptr) << Case.Name;
		EXPECT_EQ(Text->GetRaycastTarget(), Case.bExpected) << Case.Name;
	}
}

TEST(VessaUIFontPackage, ASavedFontRecordsItsVersionAndLoadsBackUnchanged)
{
	FFontContent Content;
	const std::string Current = std::string(R"("CustomVersions": { "VessaGUI": )") + std::to_string(FVessaGUICustomVersion::LatestVersion) + " },";
	UTestFreeTypeFont* Font = Content.Load("S", FontPackage(Current.c_str()));
	ASSERT_NE(Font, nullptr);
	ASSERT_EQ(Font->Fallbacks.Num(), 1);
	Font->FallbackFontArray.Empty();

	const std::filesystem::path Saved = Content.Root / "Fonts" / "T.json";
	ASSERT_TRUE(UE::CoreUObject::SavePackage(Font->GetOutermost(), UTF8_TO_TCHAR(Saved.string().c_str())));
	std::ifstream In(Saved, std::ios::binary);
	const std::string Text((std::istreambuf_iterator<char>(In)), std::istreambuf_iterator<char>());
	EXPECT_NE(Text.find("\"VessaGUI\": " + std::to_string(FVessaGUICustomVersion::LatestVersion)), std::string::npos) << Text;

	// Read as current data, the entries stay; read as old data they would give way to the empty old list.
	UTestFreeTypeFont* Again = LoadObject<UTestFreeTypeFont>(nullptr, TEXT("/FontTests/Fonts/T.Font"));
	ASSERT_NE(Again, nullptr);
	ASSERT_EQ(Again->Fallbacks.Num(), 1);
	EXPECT_EQ(Again->Fallbacks[0].Scale, 2.f);
}

// A culture font takes its engine face from the current culture when it loads and again at each
// culture change, reading that face's bytes: the glyphs follow the culture.
TEST(VessaUIFontPackage, ACultureFontDrawsWithTheFaceOfTheCurrentCulture)
{
	FFontContent Content;
	const FString SavedCulture = FInternationalization::Get().GetCurrentCulture()->GetName();
	ASSERT_TRUE(FInternationalization::Get().SetCurrentCulture(TEXT("en")));
	UFontFace* Sans = NewObject<UFontFace>(GetTransientPackage(), TEXT("CultureTestSans"));
	UFontFace* Mono = NewObject<UFontFace>(GetTransientPackage(), TEXT("CultureTestMono"));
	ASSERT_TRUE(FFileHelper::LoadFileToArray(Sans->FontFaceData, DejaVuSansPath)) << "fonts-dejavu-core";
	ASSERT_TRUE(FFileHelper::LoadFileToArray(Mono->FontFaceData, TEXT("/usr/share/fonts/truetype/dejavu/DejaVuSansMono.ttf")))
		<< "fonts-dejavu-core";
	const std::string Package = std::string(R"({ "Objects": [ { "Class": "/Script/VessaGUI.VessaUIFontData_Bitmap", "Name": "Font",
		"Properties": { "FontType": "EngineFont", "bCultureFont": true, "CultureFontMap": [ [ "EN", ")")
		+ TCHAR_TO_UTF8(*Sans->GetPathName()) + R"(" ], [ "de", ")" + TCHAR_TO_UTF8(*Mono->GetPathName()) + R"(" ] ] } } ] })";
	UVessaUIFontData_Bitmap* Font = Content.Load<UVessaUIFontData_Bitmap>("Culture", Package);
	ASSERT_NE(Font, nullptr);
	EXPECT_EQ(Font->EngineFont, Sans) << "culture names compare without case";

	auto Narrower = [Font]() { return Font->GetCharData('i', 20.f, false).Advance < Font->GetCharData('m', 20.f, false).Advance; };
	ASSERT_TRUE(FInternationalization::Get().SetCurrentCulture(TEXT("de")));
	EXPECT_EQ(Font->EngineFont, Mono);
	EXPECT_EQ(Font->FontBinaryArray.Num(), Mono->FontFaceData.Num());
	EXPECT_GT(Font->GetCharData('i', 20.f, false).Advance, 0.f);
	EXPECT_FALSE(Narrower()) << "a monospaced face";
	ASSERT_TRUE(FInternationalization::Get().SetCurrentCulture(TEXT("fr")));
	EXPECT_EQ(Font->EngineFont, Mono) << "a culture without an entry keeps the face";
	ASSERT_TRUE(FInternationalization::Get().SetCurrentCulture(TEXT("en")));
	EXPECT_EQ(Font->EngineFont, Sans);
	EXPECT_TRUE(Narrower());
	FInternationalization::Get().SetCurrentCulture(SavedCulture);
}
