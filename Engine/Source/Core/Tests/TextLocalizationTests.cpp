/*
 * Tests translation data from file to displayed text: the hash of source strings, the merging of
 * entries by priority, the file formats, and the manager that asks its sources and feeds
 * NSLOCTEXT. TextLocalizationProjectTest points the command line and GConfig at a temporary
 * project and puts both back afterwards, while FFixedSource supplies known answers. The last test
 * depends on its order: files and sources first, then the load, then the lookups. Two priorities
 * run in opposite directions: the lower number wins between entries, but the source with the
 * higher GetPriority is asked first.
 */
#include "CoreMinimal.h"
#include "HAL/FileManager.h"
#include "Internationalization/Internationalization.h"
#include "Internationalization/TextLocalizationManager.h"
#include "Internationalization/TextLocalizationResource.h"
#include "Misc/CommandLine.h"
#include "Misc/ConfigCacheIni.h"
#include "Misc/FileHelper.h"
#include "Misc/Paths.h"
#include "TempDirectory.h"

#include <gtest/gtest.h>

namespace
{
using FResource = FTextLocalizationResource;

// A source that hands over fixed entries and remembers what it was asked.
class FFixedSource final : public ILocalizedTextSource
{
public:
	FFixedSource(int32 InPriority, FString InNative) : Priority(InPriority), Native(std::move(InNative)) {}
	int32 GetPriority() const override { return Priority; }
	bool GetNativeCultureName(const ELocalizedTextSourceCategory Category, FString& Out) override
	{
		// An empty Native means this source has no answer, so the manager has to look further.
		if (Category != ELocalizedTextSourceCategory::Game || Native.IsEmpty()) return false;
		Out = Native;
		return true;
	}
	void GetLocalizedCultureNames(const ELocalizationLoadFlags, TSet<FString>& Out) override { Out.Add(Native.IsEmpty() ? FString(TEXT("de")) : Native); }
	void LoadLocalizedResources(const ELocalizationLoadFlags Flags, const TArray<FString>& Cultures, FResource&, FResource& Localized) override
	{
		LastCultures = Cultures;
		LastFlags = Flags;
		// Entries go in with their own number, whatever the position of the culture in the list,
		// and AddEntry settles clashes.
		for (const auto& E : Entries) Localized.AddEntry(E.Ns, E.Key, FString(E.Source), FString(E.Text), E.Priority);
	}
	EQueryLocalizedResourceResult QueryLocalizedResource(const ELocalizationLoadFlags, const TArray<FString>&, const FTextId&, FResource&, FResource&) override
	{
		return EQueryLocalizedResourceResult::NotImplemented;
	}

	struct FEntry
	{
		// The pointers are not owned; the tests fill them with literals, which outlive the source.
		const TCHAR* Ns;
		const TCHAR* Key;
		const TCHAR* Source;
		const TCHAR* Text;
		int32 Priority;
	};
	int32 Priority;
	FString Native;
	TArray<FEntry> Entries;
	TArray<FString> LastCultures;
	ELocalizationLoadFlags LastFlags = ELocalizationLoadFlags::None;
};

// A project folder with its own Game configuration, made current for one test.
class TextLocalizationProjectTest : public testing::Test
{
protected:
	void SetUp() override
	{
		// The project folder is found through -ProjectDir, so relative localization paths resolve
		// inside Temp.
		SavedCommandLine = FCommandLine::Get();
		FCommandLine::Set(*(FString(TEXT("-ProjectDir=")) + Temp.Dir()));
		SavedConfig = GConfig;
	}
	void TearDown() override
	{
		// Both go back before the refresh, so that it reloads from the former configuration.
		// GConfig must also stop pointing at Config, which is destroyed after TearDown.
		GConfig = SavedConfig;
		FCommandLine::Set(*SavedCommandLine);
		// Leave no display table of this project behind for other tests.
		FTextLocalizationManager::Get().RefreshResources();
	}
	void UseGameIni(const char* Text)
	{
		Write("Config/DefaultGame.ini", Text);
		// Config owns the object that GConfig borrows until TearDown.
		Config = std::make_unique<FConfigCacheIni>(Temp / "Config", Temp / "Saved/Config", FString());
		GConfig = Config.get();
	}
	// A failed ASSERT in here leaves just this helper; the calling test goes on.
	void Write(const char* Rel, const char* Text)
	{
		ASSERT_TRUE(FFileHelper::SaveStringToFile(FString::FromUTF8(Text), *(Temp / Rel), FFileHelper::EEncodingOptions::ForceUTF8WithoutBOM));
	}
	// Declared first and so destroyed last: the folder outlives Config.
	FTempDirectory Temp;
	FString SavedCommandLine;
	FConfigCacheIni* SavedConfig = nullptr;
	std::unique_ptr<FConfigCacheIni> Config;
};
}

TEST(TextLocalizationResourceTest, HashIsCrc32OfTheUtf16Units)
{
	EXPECT_EQ(FResource::HashString(TEXT("Play")), 0x3255b157u);
	EXPECT_EQ(FResource::HashString(TEXT("义体")), 0xcaa93af7u);
	// The CRC-32 of no bytes is 0.
	EXPECT_EQ(FResource::HashString(FString()), 0u);
}

TEST(TextLocalizationResourceTest, LowestPriorityNumberStaysAndTiesKeepTheFirst)
{
	// Numbers 5, 5 and 9 leave the first text in place; -874 then replaces text, hash, number and
	// id together.
	FResource R;
	R.AddEntry(TEXT("UI"), TEXT("Play"), TEXT("Play"), TEXT("first"), 5, TEXT("a"));
	R.AddEntry(TEXT("UI"), TEXT("Play"), TEXT("Play"), TEXT("tie"), 5, TEXT("b"));
	R.AddEntry(TEXT("UI"), TEXT("Play"), TEXT("Play"), TEXT("higher"), 9);
	ASSERT_NE(R.FindEntry(TEXT("UI"), TEXT("Play")), nullptr);
	EXPECT_EQ(R.FindEntry(TEXT("UI"), TEXT("Play"))->LocalizedString, FString(TEXT("first")));
	// This overload takes the source hash itself instead of the source text.
	R.AddEntry(TEXT("UI"), TEXT("Play"), 7u, TEXT("lower"), -874, TEXT("c"));
	const FResource::FEntry* E = R.FindEntry(TEXT("UI"), TEXT("Play"));
	EXPECT_EQ(E->LocalizedString, FString(TEXT("lower")));
	EXPECT_EQ(E->SourceStringHash, 7u);
	EXPECT_EQ(E->Priority, -874);
	EXPECT_EQ(E->LocResID, FTextKey(TEXT("c")));
	// Keys are compared exactly.
	EXPECT_EQ(R.FindEntry(TEXT("UI"), TEXT("play")), nullptr);
	EXPECT_EQ(R.FindEntry(TEXT("ui"), TEXT("Play")), nullptr);
}

TEST(TextLocalizationResourceTest, FilesRoundTripAndABadFileAddsNothing)
{
	FTempDirectory Temp;
	FResource Saved;
	Saved.AddEntry(TEXT("UI"), TEXT("Play"), TEXT("Play"), TEXT("Jouer «»"), 0);
	Saved.AddEntry(TEXT(""), TEXT("Quit"), TEXT("Exit"), TEXT("Quitter"), 0);
	ASSERT_TRUE(Saved.SaveToFile(Temp / "fr.locres"));

	FResource Loaded;
	// Number 2 beats the 3 given to LoadFromFile, so the Play entry of the file is passed over
	// while Quit is added.
	Loaded.AddEntry(TEXT("UI"), TEXT("Play"), TEXT("Play"), TEXT("kept"), 2);
	ASSERT_TRUE(Loaded.LoadFromFile(Temp / "fr.locres", 3));
	EXPECT_EQ(Loaded.FindEntry(TEXT("UI"), TEXT("Play"))->LocalizedString, FString(TEXT("kept")));
	const FResource::FEntry* Quit = Loaded.FindEntry(TEXT(""), TEXT("Quit"));
	ASSERT_NE(Quit, nullptr);
	EXPECT_EQ(Quit->LocalizedString, FString(TEXT("Quitter")));
	EXPECT_EQ(Quit->SourceStringHash, FResource::HashString(TEXT("Exit")));
	EXPECT_EQ(Quit->Priority, 3);
	EXPECT_EQ(Quit->LocResID, FTextKey(Temp / "fr.locres"));

	// The last text has a good entry before a broken one, so a loader that adds while it reads
	// would leave New behind; the count of 2 rules that out.
	const char* Bad[] = {
		"not json",
		R"({"Format": "LocRes", "Version": 2, "Entries": []})",
		R"({"Format": "LocMeta", "Version": 1, "Entries": []})",
		R"({"Format": "LocRes", "Version": 1, "Entries": [{"Namespace": "UI", "Key": "New", "Source": "N", "Text": "n"}, {"Namespace": "UI", "Key": "NoText", "Source": "x"}]})",
	};
	for (const char* Text : Bad)
	{
		ASSERT_TRUE(FFileHelper::SaveStringToFile(FString::FromUTF8(Text), *(Temp / "bad.locres")));
		EXPECT_FALSE(Loaded.LoadFromFile(Temp / "bad.locres", 0)) << Text;
		EXPECT_EQ(Loaded.Entries.Num(), 2) << Text;
	}
	EXPECT_FALSE(Loaded.LoadFromFile(Temp / "missing.locres", 0));

	// Source may be plain text in the file, in which case it is hashed on loading.
	ASSERT_TRUE(FFileHelper::SaveStringToFile(FString(TEXT(R"({"Format": "LocRes", "Version": 1, "Entries": [{"Namespace": "UI", "Key": "New", "Source": "N", "Text": "n"}]})")), *(Temp / "src.locres")));
	ASSERT_TRUE(Loaded.LoadFromFile(Temp / "src.locres", 0));
	EXPECT_EQ(Loaded.FindEntry(TEXT("UI"), TEXT("New"))->SourceStringHash, FResource::HashString(TEXT("N")));
}

TEST(TextLocalizationResourceTest, MetaDataRoundTrip)
{
	FTempDirectory Temp;
	FTextLocalizationMetaDataResource Meta;
	Meta.NativeCulture = TEXT("en");
	Meta.NativeLocRes = TEXT("en/Game.locres");
	ASSERT_TRUE(Meta.SaveToFile(Temp / "Game.locmeta"));
	FTextLocalizationMetaDataResource Read;
	ASSERT_TRUE(Read.LoadFromFile(Temp / "Game.locmeta"));
	EXPECT_EQ(Read.NativeCulture, FString(TEXT("en")));
	EXPECT_EQ(Read.NativeLocRes, FString(TEXT("en/Game.locres")));
	EXPECT_FALSE(Read.LoadFromFile(Temp / "none.locmeta"));
	// The failed load above left the earlier contents.
	EXPECT_EQ(Read.NativeCulture, FString(TEXT("en")));
}

TEST(InternationalizationTest, CultureNamesAreEveryLocaleWithDashesAndScripts)
{
	TArray<FString> Names;
	FInternationalization::Get().GetCultureNames(Names);
	// Compared with case, so that a wrong casing of the script or region part fails.
	for (const TCHAR* Name : {TEXT("en"), TEXT("fr"), TEXT("fr-CA"), TEXT("zh-Hans"), TEXT("pt-PT"), TEXT("pt-BR")})
		EXPECT_TRUE(Names.ContainsByPredicate([&](const FString& N) { return N.Equals(Name, ESearchCase::CaseSensitive); })) << TCHAR_TO_UTF8(Name);
	EXPECT_FALSE(Names.ContainsByPredicate([](const FString& N) { return N.Contains(TEXT("_")); }));
	EXPECT_FALSE(Names.ContainsByPredicate([](const FString& N) { return N.Equals(TEXT("Textures")); }));
}

TEST_F(TextLocalizationProjectTest, GameLocalizationPathsAreTakenFromTheProject)
{
	// With no configuration the call has to give an empty list; with one loaded, whatever it gives
	// passes.
	EXPECT_TRUE(FPaths::GetGameLocalizationPaths().IsEmpty() || GConfig != nullptr);
	UseGameIni("[Internationalization]\n+LocalizationPaths=Content/Localization/Game\n+LocalizationPaths=/abs/Loc\n");
	// The relative path is joined to the project folder, the absolute one is kept.
	EXPECT_EQ(FPaths::GetGameLocalizationPaths(), TArray<FString>({Temp / "Content/Localization/Game", FString(TEXT("/abs/Loc"))}));
}

TEST_F(TextLocalizationProjectTest, LoadsAskSourcesByPriorityAndTextsShowMatchingTranslations)
{
	UseGameIni("[Internationalization]\n+LocalizationPaths=Content/Localization/Game\n");
	FTextLocalizationManager& M = FTextLocalizationManager::Get();
	// The engine's own resources: fr (culture index 1) and a native-culture file.
	FResource Engine;
	Engine.AddEntry(TEXT("UI"), TEXT("Play"), TEXT("Play"), TEXT("engine fr"), 0);
	Engine.AddEntry(TEXT("UI"), TEXT("Back"), TEXT("Back"), TEXT("Retour"), 0);
	IFileManager::Get().MakeDirectory(*(Temp / "Content/Localization/Game/fr"), true);
	ASSERT_TRUE(Engine.SaveToFile(Temp / "Content/Localization/Game/fr/Game.locres"));
	FTextLocalizationMetaDataResource Meta;
	Meta.NativeCulture = TEXT("en");
	ASSERT_TRUE(Meta.SaveToFile(Temp / "Content/Localization/Game/Game.locmeta"));

	auto High = MakeShared<FFixedSource>(1000, FString());
	High->Entries = {{TEXT("UI"), TEXT("Play"), TEXT("Play"), TEXT("Jouer"), -874}, {TEXT("UI"), TEXT("Quit"), TEXT("Exit"), TEXT("Quitter"), -874}};
	auto Low = MakeShared<FFixedSource>(-5, FString(TEXT("ja")));
	Low->Entries = {{TEXT("UI"), TEXT("Play"), TEXT("Play"), TEXT("low"), -874}};
	M.RegisterTextSource(High, false);
	M.RegisterTextSource(Low, false);

	// High has no native culture to offer and Low says ja, so en comes from the Game.locmeta
	// written above and outranks Low.
	EXPECT_EQ(M.GetNativeCultureName(ELocalizedTextSourceCategory::Game), FString(TEXT("en")));
	EXPECT_EQ(M.GetNativeCultureName(ELocalizedTextSourceCategory::Editor), FString());
	// de comes from High, whose Native is empty, fr from the folder on disk and ja from Low.
	EXPECT_EQ(M.GetLocalizedCultureNames(ELocalizationLoadFlags::Game), TArray<FString>({TEXT("de"), TEXT("fr"), TEXT("ja")}));

	const uint16 Revision = M.GetTextRevision();
	int32 Broadcasts = 0;
	const FDelegateHandle H = M.OnTextRevisionChangedEvent.AddLambda([&] { ++Broadcasts; });
	M.LoadLocalizationResourcesForPrioritizedCultures({TEXT("fr-CA"), TEXT("fr")}, ELocalizationLoadFlags::Game);
	// The handler refers to the local Broadcasts and must be gone before the test ends; the second
	// load below would also raise the count.
	M.OnTextRevisionChangedEvent.Remove(H);
	// The cast makes the sum wrap as a 16-bit counter does, 65535 + 1 giving 0.
	EXPECT_EQ(M.GetTextRevision(), static_cast<uint16>(Revision + 1));
	EXPECT_EQ(Broadcasts, 1);
	EXPECT_EQ(High->LastCultures, TArray<FString>({TEXT("fr-CA"), TEXT("fr")}));
	EXPECT_EQ(High->LastFlags, ELocalizationLoadFlags::Game);

	// Equal numbers: the source asked first (higher priority) keeps its entry; the engine's
	// fr entry (number 1) loses to -874 and fills only what the others left.
	EXPECT_EQ(NSLOCTEXT("UI", "Play", "Play").ToString(), FString(TEXT("Jouer")));
	EXPECT_EQ(NSLOCTEXT("UI", "Back", "Back").ToString(), FString(TEXT("Retour")));
	// A translation made for another source is not shown.
	EXPECT_EQ(NSLOCTEXT("UI", "Quit", "Exit").ToString(), FString(TEXT("Quitter")));
	EXPECT_EQ(NSLOCTEXT("UI", "Quit", "Quit").ToString(), FString(TEXT("Quit")));
	EXPECT_EQ(*FTextInspector::GetSourceString(NSLOCTEXT("UI", "Quit", "Exit")), FString(TEXT("Exit")));
	// Namespaces are compared exactly, so ui finds nothing and the source text is shown.
	EXPECT_EQ(NSLOCTEXT("ui", "Play", "Play").ToString(), FString(TEXT("Play")));
	EXPECT_EQ(FText::FromString(TEXT("Play")).ToString(), FString(TEXT("Play")));
	const FString Source(TEXT("Exit"));
	// Without this the next comparison could pass with two null pointers. A null source there
	// skips the check of the source text.
	ASSERT_NE(M.FindDisplayString(TEXT("UI"), TEXT("Quit"), &Source), nullptr);
	EXPECT_EQ(M.FindDisplayString(TEXT("UI"), TEXT("Quit"), nullptr), M.FindDisplayString(TEXT("UI"), TEXT("Quit"), &Source));

	// A reference taken before the next load stays valid after it.
	const FString& Held = NSLOCTEXT("UI", "Play", "Play").ToString();
	// Emptied so that the next load drops Jouer, which shows that Held refers to text kept alive
	// beyond the table.
	High->Entries.Reset();
	Low->Entries.Reset();
	M.LoadLocalizationResourcesForPrioritizedCultures({TEXT("de")}, ELocalizationLoadFlags::Game);
	EXPECT_EQ(Held, FString(TEXT("Jouer")));
	EXPECT_EQ(NSLOCTEXT("UI", "Play", "Play").ToString(), FString(TEXT("Play")));
}
