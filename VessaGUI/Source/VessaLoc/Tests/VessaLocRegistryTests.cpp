/*
 * Runs the registry and its module against real project folders in the temporary directory, and
 * checks which roots, cultures and texts the engine would receive. A test usually writes plug-ins,
 * .qloc files and settings, calls StartModule, and then asks the registry directly or goes through
 * the engine's text manager. The command line, GConfig, the plug-in list and the current culture
 * are shared by the whole process, so SetUp replaces or refreshes what it needs and TearDown puts
 * it back. Expected texts carry their priority, as in 'Jouer @-938', which shows the root and the
 * culture place that won.
 */
#include "VessaLocModule.h"
#include "VessaLocTextSource.h"
#include "VessaLocTestUtil.h"

#include "HAL/FileManager.h"
#include "Interfaces/IPluginManager.h"
#include "Internationalization/Internationalization.h"
#include "Internationalization/TextLocalizationManager.h"
#include "Internationalization/TextLocalizationResource.h"
#include "Misc/CommandLine.h"
#include "Misc/ConfigCacheIni.h"
#include "Misc/FileHelper.h"
#include "Misc/Paths.h"
#include "Modules/ModuleManager.h"

#include <gtest/gtest.h>

#include <atomic>
#include <filesystem>
#include <memory>
#include <thread>

using Lines = std::vector<std::string>;

namespace
{
// A project folder of its own for each test, made the current project, with the module started
// on it when the test asks.
class VessaLocRegistryTest : public testing::Test
{
protected:
	void SetUp() override
	{
		// The process id keeps test programs running at the same time apart, and the counter does
		// so for the tests of one process. A folder left by an earlier process with the same id is
		// removed next.
		Root = std::filesystem::temp_directory_path() / ("vessaloc-project-" + std::to_string(::getpid()) + "-" + std::to_string(++Counter));
		std::filesystem::remove_all(Root);
		std::filesystem::create_directories(Root);
		SavedCommandLine = FCommandLine::Get();
		// The project folder is taken from the command line, so this comes before the plug-in
		// refresh below, which has to search the new project.
		FCommandLine::Set(*(FString(TEXT("-ProjectDir=")) + Dir()));
		SavedConfig = GConfig;
		// An empty configuration, so no LocalizationPaths from elsewhere can hide a resource root.
		UseGameIni("");
		FModuleManager::Get().LoadModule(TEXT("Projects"));
		IPluginManager::Get().RefreshPluginsList();
	}
	void TearDown() override
	{
		// Module is null when the test never started it or has already shut it down. The shutdown
		// comes first, while the test's configuration and folder still exist.
		if (Module) Module->ShutdownModule();
		Module.reset();
		FInternationalization::Get().SetCurrentCulture(TEXT("en"));
		// Config is destroyed with the fixture, so the global must point back to the saved object
		// before that happens.
		GConfig = SavedConfig;
		FCommandLine::Set(*SavedCommandLine);
		// Only after the command line is restored, since the refresh searches the project that is
		// current at that moment.
		IPluginManager::Get().RefreshPluginsList();
		std::filesystem::remove_all(Root);
	}

	FString Dir() const { return FString(Root.string()); }
	FString Path(const char* Rel) const { return FString((Root / Rel).string()); }
	void Write(const char* Rel, const char* Text)
	{
		std::filesystem::create_directories((Root / Rel).parent_path());
		// A fatal failure in a helper returns from the helper only; the test itself runs on,
		// though it is marked as failed.
		ASSERT_TRUE(FFileHelper::SaveStringToFile(U8(Text), *Path(Rel), FFileHelper::EEncodingOptions::ForceUTF8WithoutBOM));
	}
	void MakeDir(const char* Rel) { std::filesystem::create_directories(Root / Rel); }
	// A plug-in folder with its descriptor, and a Qloc folder unless told otherwise.
	void Plugin(const std::string& Folder, const std::string& Name, bool bQloc = true)
	{
		Write((Folder + "/" + Name + ".uplugin").c_str(), "{}");
		if (bQloc) MakeDir((Folder + "/Qloc").c_str());
	}
	void UseGameIni(const char* Text)
	{
		Write("Config/DefaultGame.ini", Text);
		// The assignment destroys the previous configuration, to which GConfig still points, so
		// the next line has to follow directly.
		Config = std::make_unique<FConfigCacheIni>(Path("Config"), Path("Saved/Config"), FString());
		GConfig = Config.get();
	}
	void StartModule()
	{
		// Plug-ins written since SetUp become known here. A test therefore creates those it wants
		// found at start-up before it calls StartModule.
		IPluginManager::Get().RefreshPluginsList();
		Module = std::make_unique<FVessaLocModule>();
		Module->StartupModule();
		Registry = Module->GetRegistry();
		ASSERT_TRUE(Registry.IsValid());
	}
	Lines Roots() const
	{
		Lines Out;
		for (const FVessaLocRoot& R : Registry->GetRoots()) Out.push_back(R.Name.ToUTF8() + " " + std::to_string(R.Priority) + (R.IsResource ? " resource" : ""));
		return Out;
	}
	FTextLocalizationResource Load(const TArray<FString>& Cultures, ELocalizationLoadFlags Flags = ELocalizationLoadFlags::Game)
	{
		FTextLocalizationResource Native, Localized;
		Registry->LoadLocalizedResources(Flags, Cultures, Native, Localized);
		// The registry puts sources as well as translations into the localized resource, so the
		// native one has to stay empty at each load.
		EXPECT_TRUE(Native.IsEmpty());
		return Localized;
	}
	// Gives 'text @priority', or 'none' for a missing entry. For the first culture in the chain
	// and the project root the number is 64 * 0 - 1 - 937 = -938; a source standing in for itself
	// there has 0x7FFFFFFF - 1 = 2147483646.
	static std::string TextOf(const FTextLocalizationResource& R, const TCHAR* Ns, const TCHAR* Key)
	{
		const FTextLocalizationResource::FEntry* E = R.FindEntry(Ns, Key);
		return E ? E->LocalizedString.ToUTF8() + " @" + std::to_string(E->Priority) : std::string("none");
	}
	static void SetTime(const std::filesystem::path& File, std::filesystem::file_time_type Time) { std::filesystem::last_write_time(File, Time); }

	static inline int32 Counter = 0;
	std::filesystem::path Root;
	FString SavedCommandLine;
	FConfigCacheIni* SavedConfig = nullptr;
	std::unique_ptr<FConfigCacheIni> Config;
	std::unique_ptr<FVessaLocModule> Module;
	// Shared with the module, so it stays alive after Module is reset and the tests can still
	// question it after the shutdown.
	TSharedPtr<FVessaLocTextSource> Registry;
};

// One entry for each way of handing over: Play has a translation of its present source, Quit has
// one made for the earlier source 'Exit', and Only has no translation and goes over as its own
// source.
const char* const FrenchUi =
	"qloc 1\nnamespace UI\n"
	"Play { src \"Play\" text \"Jouer\" }\n"
	"Quit { src \"Quit\" prev \"Exit\" text \"Quitter\" }\n"
	"Only { src \"Only\" }\n";
}

// Follows the root list through mounting and unmounting. While Late is enabled, discovery sorts it
// before M, which moves M from 2 to 3; Late's run-time root has 3 as well, and is listed behind M.
TEST_F(VessaLocRegistryTest, RootsOfPluginsProjectAndModsAndThoseMountedWhileRunning)
{
	// The names show that plug-ins are sorted without regard to case: by character code 'B' would
	// come before 'a'.
	Plugin("B", "B");
	Plugin("a", "a");
	Plugin("NoTexts", "NoTexts", false);
	Plugin("Mods/M", "M");
	MakeDir("Qloc");
	StartModule();
	const Lines AtStart = {"Plugin.a 0", "Plugin.B 0", "Project 1", "Mod.M 2"};
	EXPECT_EQ(Roots(), AtStart);
	EXPECT_EQ(Module->GetNextModPriority(), 3);

	IPluginManager& PM = IPluginManager::Get();
	FTextLocalizationManager& M = FTextLocalizationManager::Get();
	Plugin("Mods/Late", "Late");
	const uint16 Revision = M.GetTextRevision();
	ASSERT_TRUE(PM.AddToPluginsList(Path("Mods/Late/Late.uplugin")));
	// Adding the plug-in causes one reload of the texts. The cast is needed because Revision + 1
	// is computed as int and would not wrap from 65535 to 0 as the counter does.
	EXPECT_EQ(M.GetTextRevision(), static_cast<uint16>(Revision + 1));
	// Mounting it is a second event for the same folder: nothing more.
	ASSERT_TRUE(PM.MountExplicitlyLoadedPlugin(TEXT("Late")));
	EXPECT_EQ(M.GetTextRevision(), static_cast<uint16>(Revision + 1));
	ASSERT_EQ(Registry->GetRuntimeRoots().Num(), 1);
	EXPECT_EQ(Registry->GetRuntimeRoots()[0].Priority, 3);
	EXPECT_EQ(Registry->GetRuntimeRoots()[0].Dir, Path("Mods/Late/Qloc"));
	EXPECT_EQ(Module->GetNextModPriority(), 4);
	// Now enabled, Late is also found as a mod (sorting before M); its run-time root replaces that.
	EXPECT_EQ(Roots(), (Lines{"Plugin.a 0", "Plugin.B 0", "Project 1", "Mod.M 3", "Mod.Late 3"}));

	ASSERT_TRUE(PM.UnmountExplicitlyLoadedPlugin(TEXT("Late")));
	EXPECT_EQ(M.GetTextRevision(), static_cast<uint16>(Revision + 2));
	EXPECT_TRUE(Registry->GetRuntimeRoots().IsEmpty());
	EXPECT_EQ(Roots(), AtStart);

	// A plug-in enabled at start-up and mounted again ranks as the newest mod in its place.
	PM.OnNewPluginMounted().Broadcast(*PM.FindPlugin(TEXT("a")));
	// Late had used 3, and its unmounting gave no number back, so this root gets 4. It has the
	// same folder as 'Plugin.a 0' and replaces that root instead of standing beside it.
	EXPECT_EQ(Roots(), (Lines{"Plugin.B 0", "Project 1", "Mod.M 2", "Mod.a 4"}));
	// Unmounting a plug-in found at start-up touches only run-time roots.
	PM.OnPluginUnmounted().Broadcast(*PM.FindPlugin(TEXT("B")));
	EXPECT_EQ(Roots(), (Lines{"Plugin.B 0", "Project 1", "Mod.M 2", "Mod.a 4"}));
	// A plug-in without a Qloc folder is no root, mounted or not.
	PM.OnNewPluginMounted().Broadcast(*PM.FindPlugin(TEXT("NoTexts")));
	// The one root left is that of a, mounted above.
	EXPECT_EQ(Registry->GetRuntimeRoots().Num(), 1);
}

TEST_F(VessaLocRegistryTest, ResourceRootOfAProjectWithoutQloc)
{
	StartModule();
	// No Qloc folder and no built resources yet, hence no root. The same registry finds one
	// further down without a restart, because roots are looked for at each call.
	EXPECT_EQ(Roots(), Lines{});
	FTextLocalizationMetaDataResource Meta;
	Meta.NativeCulture = TEXT("en");
	Meta.NativeLocRes = TEXT("en/VessaLoc.locres");
	MakeDir("Content/Localization/VessaLoc/en");
	MakeDir("Content/Localization/VessaLoc/fr");
	MakeDir("Content/Localization/VessaLoc/de");
	ASSERT_TRUE(Meta.SaveToFile(Path("Content/Localization/VessaLoc/VessaLoc.locmeta")));
	FTextLocalizationResource Native, French;
	Native.AddEntry(TEXT("UI"), TEXT("Play"), TEXT("Play"), TEXT("Play"), 0);
	// Back is missing from the French resource, so only the native one can supply it, as a source
	// with the low rank checked below.
	Native.AddEntry(TEXT("UI"), TEXT("Back"), TEXT("Back"), TEXT("Back"), 0);
	French.AddEntry(TEXT("UI"), TEXT("Play"), TEXT("Play"), TEXT("Jouer"), 0);
	ASSERT_TRUE(Native.SaveToFile(Path("Content/Localization/VessaLoc/en/VessaLoc.locres")));
	ASSERT_TRUE(French.SaveToFile(Path("Content/Localization/VessaLoc/fr/VessaLoc.locres")));
	EXPECT_EQ(Roots(), (Lines{"Project 1 resource"}));

	FString Culture;
	EXPECT_TRUE(Registry->GetNativeCultureName(ELocalizedTextSourceCategory::Game, Culture));
	EXPECT_EQ(Culture.ToUTF8(), "en");
	TSet<FString> Cultures;
	Registry->GetLocalizedCultureNames(ELocalizationLoadFlags::Game, Cultures);
	// de has no VessaLoc.locres.
	EXPECT_EQ(Cultures.Num(), 2);
	EXPECT_TRUE(Cultures.Contains(TEXT("en")) && Cultures.Contains(TEXT("fr")));
	const FTextLocalizationResource Loaded = Load({TEXT("fr")});
	EXPECT_EQ(TextOf(Loaded, TEXT("UI"), TEXT("Play")), "Jouer @-938");
	EXPECT_EQ(TextOf(Loaded, TEXT("UI"), TEXT("Back")), "Back @2147483646");

	// The engine loads that folder itself when the game's configuration names it.
	UseGameIni("[Internationalization]\n+LocalizationPaths=Content/Localization/VessaLoc/\n");
	EXPECT_EQ(Roots(), Lines{});
}

TEST_F(VessaLocRegistryTest, FeedHandsOverTranslationsAndSourcesInCultureAndRootOrder)
{
	Write("Qloc/qloc.ini", "[VessaLoc]\nSourceCulture=en\nTargetCultures=fr\n[Fallback]\nfr-CA=fr\n");
	Write("Qloc/fr/ui.qloc", FrenchUi);
	// Gives the engine a French resource of its own for the same key, with the text 'moteur'. Its
	// priority 0 loses to the registry's negative number, so 'Jouer' must be shown at the end.
	UseGameIni("[Internationalization]\n+LocalizationPaths=Content/Localization/Game\n");
	FTextLocalizationResource Engine;
	Engine.AddEntry(TEXT("UI"), TEXT("Play"), TEXT("Play"), TEXT("moteur"), 0);
	MakeDir("Content/Localization/Game/fr");
	ASSERT_TRUE(Engine.SaveToFile(Path("Content/Localization/Game/fr/Game.locres")));
	StartModule();

	EXPECT_EQ(FVessaLocTextSource::BuildCultureChain({TEXT("fr-CA")}, Registry->GetSettings().Fallbacks), TArray<FString>({TEXT("fr-CA"), TEXT("fr")}));
	const FTextLocalizationResource R = Load({TEXT("fr-CA")});
	const FTextLocalizationResource::FEntry* Play = R.FindEntry(TEXT("UI"), TEXT("Play"));
	ASSERT_NE(Play, nullptr);
	EXPECT_EQ(Play->LocalizedString.ToUTF8(), "Jouer");
	// There is no fr-CA folder, so the text comes from fr, second in the chain: 64 * 1 - 1 - 937 =
	// -874.
	EXPECT_EQ(Play->Priority, -874);
	EXPECT_EQ(Play->LocResID, FTextKey(Path("Qloc/fr/ui.qloc")));
	EXPECT_EQ(Play->SourceStringHash, FTextLocalizationResource::HashString(TEXT("Play")));
	// With a prev the hash is made from that older source, since it is the one the translation was
	// written for. The engine compares this hash with the source in the code before it shows a
	// translation.
	EXPECT_EQ(R.FindEntry(TEXT("UI"), TEXT("Quit"))->SourceStringHash, FTextLocalizationResource::HashString(TEXT("Exit")));
	EXPECT_EQ(TextOf(R, TEXT("UI"), TEXT("Only")), "Only @2147483646");
	for (const TCHAR* Key : {TEXT("Play"), TEXT("Quit"), TEXT("Only")})
	{
		const TOptional<FVessaLocSourceRecord> Record = Registry->FindSourceRecord(TEXT("UI"), Key);
		ASSERT_TRUE(Record.IsSet());
		// The record holds the current src, so for Quit it is 'Quit' and not the prev 'Exit'.
		EXPECT_EQ(Record->Source, FString(Key));
		EXPECT_EQ(Record->RootPriority, 1);
	}

	FString Native;
	EXPECT_TRUE(Registry->GetNativeCultureName(ELocalizedTextSourceCategory::Game, Native));
	EXPECT_EQ(Native.ToUTF8(), "en");
	EXPECT_FALSE(Registry->GetNativeCultureName(ELocalizedTextSourceCategory::Engine, Native));
	TSet<FString> Cultures;
	Registry->GetLocalizedCultureNames(ELocalizationLoadFlags::Game, Cultures);
	EXPECT_EQ(Cultures.Num(), 2);
	EXPECT_TRUE(Cultures.Contains(TEXT("en")) && Cultures.Contains(TEXT("fr")));

	// Through the engine: the culture change loads, and texts show what they were made for.
	ASSERT_TRUE(FInternationalization::Get().SetCurrentCulture(TEXT("fr-CA")));
	EXPECT_EQ(NSLOCTEXT("UI", "Play", "Play").ToString().ToUTF8(), "Jouer");
	// Code that still says 'Exit' matches the hash and gets the translation. Code that already
	// says 'Quit' does not, and the next line shows its own source instead of an outdated
	// translation.
	EXPECT_EQ(NSLOCTEXT("UI", "Quit", "Exit").ToString().ToUTF8(), "Quitter");
	EXPECT_EQ(NSLOCTEXT("UI", "Quit", "Quit").ToString().ToUTF8(), "Quit");
	EXPECT_EQ(NSLOCTEXT("UI", "Only", "Only").ToString().ToUTF8(), "Only");
	EXPECT_EQ(FTextLocalizationManager::Get().GetNativeCultureName(ELocalizedTextSourceCategory::Game).ToUTF8(), "en");
}

TEST_F(VessaLocRegistryTest, CultureChainFollowsFallbacksOnce)
{
	struct FCase
	{
		TArray<FString> Cultures;
		TArray<TPair<FString, FString>> Fallbacks;
		TArray<FString> Expected;
	};
	using P = TPair<FString, FString>;
	// Fallbacks come after the engine's whole list, so pt stays ahead of pt-BR. The circle pt-PT,
	// pt-BR, es, pt-PT ends because pt-PT is already in the chain. In the third case the fallback
	// of fr-CA is taken first, since the chain's order counts and not that of the pairs; its
	// spelling 'EN' stays, and the 'en' of fr is dropped as the same culture.
	const FCase Cases[] = {
		{{TEXT("pt-PT"), TEXT("pt")}, {P(TEXT("pt-PT"), TEXT("pt-BR"))}, {TEXT("pt-PT"), TEXT("pt"), TEXT("pt-BR")}},
		{{TEXT("pt-PT"), TEXT("pt")}, {P(TEXT("pt-PT"), TEXT("pt-BR")), P(TEXT("pt-BR"), TEXT("es")), P(TEXT("es"), TEXT("pt-PT"))},
			{TEXT("pt-PT"), TEXT("pt"), TEXT("pt-BR"), TEXT("es")}},
		{{TEXT("fr-CA"), TEXT("fr")}, {P(TEXT("FR"), TEXT("en")), P(TEXT("fr-ca"), TEXT("EN"))}, {TEXT("fr-CA"), TEXT("fr"), TEXT("EN")}},
		{{TEXT("de")}, {}, {TEXT("de")}},
	};
	for (const FCase& C : Cases) EXPECT_EQ(FVessaLocTextSource::BuildCultureChain(C.Cultures, C.Fallbacks), C.Expected);
}

TEST_F(VessaLocRegistryTest, WhichFilesAndRootsContribute)
{
	Plugin("Extra", "Extra");
	Plugin("Mods/Alpha", "Alpha");
	Plugin("Mods/Beta", "Beta");
	MakeDir("Qloc");
	const char* One = "qloc 1\nnamespace UI\nPlay { src \"Play\" text \"%s\" }\n";
	auto Entry = [&](const char* Rel, const char* Text) {
		char Buf[256];
		std::snprintf(Buf, sizeof Buf, One, Text);
		Write(Rel, Buf);
	};
	// Four roots give the same key, so the text found shows which root won. The folders are then
	// removed from the highest root down.
	Entry("Extra/Qloc/fr/ui.qloc", "plug-in");
	Entry("Qloc/fr/a/ui.qloc", "project");
	Entry("Mods/Alpha/Qloc/fr/ui.qloc", "alpha");
	Entry("Mods/Beta/Qloc/FR/ui.qloc", "beta");
	Write("Qloc/de/_draft.qloc", "qloc 1\nnamespace UI\nA { src \"A\" text \"underscore\" }\n");
	Write("Qloc/de/terms.qloc", "qloc 1\nterms\nnamespace UI\nB { src \"B\" text \"terms\" }\n");
	// The unquoted 'oops' makes the reading fail, and then the whole file is left out, including
	// the correct entry C before it.
	Write("Qloc/de/broken.qloc", "qloc 1\nnamespace UI\nC { src \"C\" text \"broken\" }\nD { text oops }\n");
	Write("Qloc/de/ok.QLOC", "qloc 1\nnamespace UI\nE { src \"E\" text \"e\" }\nF { text \"no src\" }\n");
	Write("Qloc/de/Sub/notes.txt", "not a qloc file");
	StartModule();
	EXPECT_EQ(Roots(), (Lines{"Plugin.Extra 0", "Project 1", "Mod.Alpha 2", "Mod.Beta 3"}));

	// Beta's FR folder is found for fr; the later-named mod wins, then alpha, the project, the plug-in.
	FTextLocalizationResource R = Load({TEXT("fr")});
	// Beta has root priority 3: 64 * 0 - 3 - 937 = -940, the lowest number and so the winner. Each
	// root below it adds one.
	EXPECT_EQ(TextOf(R, TEXT("UI"), TEXT("Play")), "beta @-940");
	std::filesystem::remove_all(Root / "Mods/Beta/Qloc/FR");
	EXPECT_EQ(TextOf(Load({TEXT("fr")}), TEXT("UI"), TEXT("Play")), "alpha @-939");
	std::filesystem::remove_all(Root / "Mods/Alpha/Qloc/fr");
	EXPECT_EQ(TextOf(Load({TEXT("fr")}), TEXT("UI"), TEXT("Play")), "project @-938");
	// The project's source record stays even once the plug-in's lower root gives the text.
	std::filesystem::remove_all(Root / "Qloc/fr");
	R = Load({TEXT("fr")});
	EXPECT_EQ(TextOf(R, TEXT("UI"), TEXT("Play")), "plug-in @-937");
	// 3 is the priority of Beta, which gave this source at the first load. Later loads from lower
	// roots do not replace the record.
	EXPECT_EQ(Registry->FindSourceRecord(TEXT("UI"), TEXT("Play"))->RootPriority, 3);

	R = Load({TEXT("de")});
	EXPECT_EQ(TextOf(R, TEXT("UI"), TEXT("A")), "none");
	EXPECT_EQ(TextOf(R, TEXT("UI"), TEXT("B")), "none");
	EXPECT_EQ(TextOf(R, TEXT("UI"), TEXT("C")), "none");
	EXPECT_EQ(TextOf(R, TEXT("UI"), TEXT("E")), "e @-938");
	EXPECT_EQ(TextOf(R, TEXT("UI"), TEXT("F")), "none");
	// The source table is never emptied: fr's Play still stands as its own source (of Beta, R 3).
	EXPECT_EQ(TextOf(R, TEXT("UI"), TEXT("Play")), "Play @2147483644");

	// Without a game flag the registry adds nothing; ForceLocalizedGame on its own counts as one,
	// as the next line shows.
	EXPECT_TRUE(Load({TEXT("de")}, ELocalizationLoadFlags::Editor | ELocalizationLoadFlags::Engine).IsEmpty());
	EXPECT_EQ(TextOf(Load({TEXT("de")}, ELocalizationLoadFlags::ForceLocalizedGame), TEXT("UI"), TEXT("E")), "e @-938");
	TSet<FString> Cultures;
	Registry->GetLocalizedCultureNames(ELocalizationLoadFlags::Editor, Cultures);
	EXPECT_EQ(Cultures.Num(), 0);

	// After shut-down the registry still answers but loads add nothing.
	Module->ShutdownModule();
	Module.reset();
	EXPECT_TRUE(Load({TEXT("de")}).IsEmpty());
	FString Native;
	EXPECT_TRUE(Registry->GetNativeCultureName(ELocalizedTextSourceCategory::Game, Native));
	// No qloc.ini was written, so this is the default source culture of the settings.
	EXPECT_EQ(Native.ToUTF8(), "zh-Hans");
}

TEST_F(VessaLocRegistryTest, FilesAreReadAgainOnlyWhenTheirTimeOrSizeChanges)
{
	MakeDir("Qloc");
	const auto File = Root / "Qloc/fr/x.qloc";
	Write("Qloc/fr/x.qloc", "qloc 1\nculture de\nnamespace UI\nPlay { src \"Play\" text \"aaaa\" }\n");
	// Taken before the file is rewritten, so that later steps can set exactly this time again and
	// leave the size and time as they were.
	const auto Time = std::filesystem::last_write_time(File);
	StartModule();
	// Its culture line says de; it serves its folder's culture.
	EXPECT_EQ(TextOf(Load({TEXT("fr")}), TEXT("UI"), TEXT("Play")), "aaaa @-938");
	// The de folder does not exist, so the culture line has no effect. The source that the fr load
	// recorded stands in.
	EXPECT_EQ(TextOf(Load({TEXT("de")}), TEXT("UI"), TEXT("Play")), "Play @2147483646");

	// Same size, same time: the old texts stay.
	Write("Qloc/fr/x.qloc", "qloc 1\nculture de\nnamespace UI\nPlay { src \"Play\" text \"bbbb\" }\n");
	SetTime(File, Time);
	EXPECT_EQ(TextOf(Load({TEXT("fr")}), TEXT("UI"), TEXT("Play")), "aaaa @-938");
	SetTime(File, Time + std::chrono::seconds(5));
	EXPECT_EQ(TextOf(Load({TEXT("fr")}), TEXT("UI"), TEXT("Play")), "bbbb @-938");

	// A failed reading is remembered as well, until the file changes.
	Write("Qloc/fr/x.qloc", "qloc 1\nculture de\nnamespace UI\nPlay { src \"Play\" text  cccc  }\n");
	// The two extra spaces take the place of the quotes, so the size equals that of the corrected
	// text written next. With the same time set again, that correction goes unnoticed until the
	// time moves on to 20 seconds.
	SetTime(File, Time + std::chrono::seconds(10));
	// Only the source known from before stands in.
	EXPECT_EQ(TextOf(Load({TEXT("fr")}), TEXT("UI"), TEXT("Play")), "Play @2147483646");
	Write("Qloc/fr/x.qloc", "qloc 1\nculture de\nnamespace UI\nPlay { src \"Play\" text \"cccc\" }\n");
	SetTime(File, Time + std::chrono::seconds(10));
	EXPECT_EQ(TextOf(Load({TEXT("fr")}), TEXT("UI"), TEXT("Play")), "Play @2147483646");
	SetTime(File, Time + std::chrono::seconds(20));
	EXPECT_EQ(TextOf(Load({TEXT("fr")}), TEXT("UI"), TEXT("Play")), "cccc @-938");

	// A file differing only in case is another file here.
	Write("Qloc/fr/X.qloc", "qloc 1\nnamespace UI\nOther { src \"O\" text \"o\" }\n");
	const FTextLocalizationResource Both = Load({TEXT("fr")});
	EXPECT_EQ(TextOf(Both, TEXT("UI"), TEXT("Other")), "o @-938");
	EXPECT_EQ(TextOf(Both, TEXT("UI"), TEXT("Play")), "cccc @-938");

	// Settings follow qloc.ini's time stamp.
	EXPECT_EQ(Registry->GetSettings().SourceCulture.ToUTF8(), "zh-Hans");
	Write("Qloc/qloc.ini", "[VessaLoc]\nSourceCulture=ja\n");
	// The missing qloc.ini had given the defaults. The new file has another time stamp, so the
	// settings are read again without a restart.
	EXPECT_EQ(Registry->GetSettings().SourceCulture.ToUTF8(), "ja");
}

TEST_F(VessaLocRegistryTest, CultureNamesAreTheEnginesAndFoldersAreReportedAsSpelt)
{
	for (const char* Name : {"fr", "zh-Hans", "ZH-hans", "pt-BR", "fr-CA"}) EXPECT_TRUE(FVessaLocTextSource::IsCultureName(U8(Name))) << Name;
	// The underscore form is refused as a folder name, and so is a well-formed name that the
	// engine has no culture for.
	for (const char* Name : {"", "Textures", "fr_CA", "xx-YY"}) EXPECT_FALSE(FVessaLocTextSource::IsCultureName(U8(Name))) << Name;
	MakeDir("Qloc/zh-hans");
	MakeDir("Qloc/Textures");
	// Only folders count as cultures, so de must not appear in the result.
	Write("Qloc/de", "a file named like a culture");
	StartModule();
	TSet<FString> Cultures;
	Registry->GetLocalizedCultureNames(ELocalizationLoadFlags::Game, Cultures);
	Lines Names;
	for (const FString& C : Cultures) Names.push_back(C.ToUTF8());
	// The order of a TSet is not something to rely on, so the names are sorted before they are
	// compared.
	std::sort(Names.begin(), Names.end());
	// The settings' default source culture and the folder, as spelt on disk, are one culture.
	EXPECT_EQ(Names, (Lines{"zh-hans"}));
}

TEST_F(VessaLocRegistryTest, EventsAfterTheModuleIsGoneDoNothing)
{
	Plugin("Mods/Late", "Late");
	StartModule();
	// Shut down while the plug-in manager's module is not loaded: the subscriptions stay.
	FModuleManager::Get().UnloadModule(TEXT("Projects"));
	Module->ShutdownModule();
	Module.reset();
	FModuleManager::Get().LoadModule(TEXT("Projects"));
	// Read after the shutdown and the module reload, so a reload of texts caused by those steps
	// cannot be mistaken for one caused by the events below.
	const uint16 Revision = FTextLocalizationManager::Get().GetTextRevision();
	IPluginManager::Get().OnNewPluginMounted().Broadcast(*IPluginManager::Get().FindPlugin(TEXT("Late")));
	IPluginManager::Get().OnPluginUnmounted().Broadcast(*IPluginManager::Get().FindPlugin(TEXT("Late")));
	EXPECT_EQ(FTextLocalizationManager::Get().GetTextRevision(), Revision);
	EXPECT_TRUE(Registry->GetRuntimeRoots().IsEmpty());
}

TEST_F(VessaLocRegistryTest, MountsFromAnotherThreadDuringLoads)
{
	MakeDir("Qloc");
	Write("Qloc/fr/ui.qloc", FrenchUi);
	Plugin("Mods/Late", "Late");
	Write("Mods/Late/Qloc/fr/late.qloc", "qloc 1\nnamespace UI\nPlay { src \"Play\" text \"Tard\" }\n");
	StartModule();
	IPlugin& Late = *IPluginManager::Get().FindPlugin(TEXT("Late"));
	std::atomic<bool> bDone{false};
	// Each round adds a run-time root and removes it again while the main thread loads. The flag
	// is set last, so the loop below keeps loading for as long as events are sent.
	std::thread Mounter([&] {
		for (int32 I = 0; I < 50; ++I)
		{
			IPluginManager::Get().OnNewPluginMounted().Broadcast(Late);
			IPluginManager::Get().OnPluginUnmounted().Broadcast(Late);
		}
		bDone = true;
	});
	int32 Loads = 0;
	// Goes on until the other thread is done, but for at least five loads, so something is checked
	// even if that thread finishes first.
	while (!bDone || Loads < 5)
	{
		const FTextLocalizationResource R = Load({TEXT("fr")});
		const std::string Play = TextOf(R, TEXT("UI"), TEXT("Play"));
		// Either the mod is mounted at that moment or it is not; never half of it.
		EXPECT_TRUE(Play == "Jouer @-938" || Play.rfind("Tard @", 0) == 0) << Play;
		// Only the project has Quit, so a mount must never change it. A load that saw an
		// incomplete list of roots could lose it.
		EXPECT_EQ(TextOf(R, TEXT("UI"), TEXT("Quit")), "Quitter @-938");
		++Loads;
	}
	// Joined before the final check: the last event sent is an unmount, so no run-time root may be
	// left.
	Mounter.join();
	EXPECT_TRUE(Registry->GetRuntimeRoots().IsEmpty());
}

TEST_F(VessaLocRegistryTest, LoadingWarnsOfAForeignCultureLineAndOfTextsWithoutSource)
{
	MakeDir("Qloc");
	Write("Qloc/fr/w.qloc", "qloc 1\nculture de\nnamespace UI\nPlay { src \"Play\" text \"Jouer\" }\nLone { text \"Seul\" }\n");
	StartModule();
	TArray<FVessaLocDiagnostic> Diagnostics;
	// Comes before the load of fr below. A file already in the cache is not read again, and then
	// there would be no diagnostics to collect.
	ASSERT_TRUE(Registry->LoadDocument(Path("Qloc/fr/w.qloc"), TEXT("fr"), &Diagnostics).IsValid());
	ASSERT_EQ(Diagnostics.Num(), 2);
	EXPECT_EQ(Diagnostics[0].Code, 1012);
	EXPECT_EQ(Diagnostics[0].Severity, EVessaLocSeverity::Warning);
	EXPECT_EQ(Diagnostics[0].Line, 0);
	EXPECT_EQ(Diagnostics[0].Message.ToUTF8(), "the file says 'culture de' but is in the fr folder; it is loaded as fr");
	EXPECT_EQ(Diagnostics[1].Code, 1014);
	EXPECT_EQ(Diagnostics[1].Line, 5);
	EXPECT_EQ(Diagnostics[1].Message.ToUTF8(), "'Lone' has a text but no src; it is not loaded until it has one");
	// Warnings only: the file serves its folder, the lone text is not handed over.
	const FTextLocalizationResource French = Load({TEXT("fr")});
	EXPECT_EQ(TextOf(French, TEXT("UI"), TEXT("Play")), "Jouer @-938");
	EXPECT_EQ(TextOf(French, TEXT("UI"), TEXT("Lone")), "none");

	// A culture line that matches its folder, in any case, warns of nothing.
	Write("Qloc/fr/v.qloc", "qloc 1\nculture FR\nnamespace UI\nOk { src \"Ok\" text \"D'accord\" }\n");
	Diagnostics.Reset();
	ASSERT_TRUE(Registry->LoadDocument(Path("Qloc/fr/v.qloc"), TEXT("fr"), &Diagnostics).IsValid());
	EXPECT_EQ(Diagnostics.Num(), 0);
}
