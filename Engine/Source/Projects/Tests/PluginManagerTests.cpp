/*
 * Runs the process-wide plug-in manager against a throw-away project folder and checks what it
 * finds, mounts and reports. The fixture writes a few descriptor files, points the command line's
 * -ProjectDir at them and refreshes the manager; tearing down puts the command line back and
 * refreshes again, so the manager's list does not carry over to later tests. Tests that write
 * further descriptors must refresh or add them by hand, because the manager has already looked at
 * the folder. The descriptor test parses text alone and needs neither the folder nor the manager.
 */
#include "Interfaces/IPluginManager.h"
#include "ProjectDescriptor.h"

#include "Misc/CommandLine.h"
#include "Misc/FileHelper.h"
#include "Misc/Paths.h"

#include <gtest/gtest.h>

#include <filesystem>

namespace
{
class PluginManagerTest : public testing::Test
{
protected:
	void SetUp() override
	{
		// The process id keeps test processes that run at the same time in folders of their own;
		// the removal below clears what an earlier run with the same id may have left.
		Root = std::filesystem::temp_directory_path() / ("mv-plugins-" + std::to_string(::getpid()));
		std::filesystem::remove_all(Root);
		Write("VessaGUI/VessaGUI.uplugin", R"({"FriendlyName": "Vessa GUI", "CanContainContent": true})");
		Write("Plugins/Tools/Extra/Extra.uplugin", R"({"EnabledByDefault": false})");
		Write("Mods/CardPack/CardPack.uplugin", R"({"CanContainContent": true})");
		// A descriptor that does not parse must be left out without hiding the good ones beside
		// it.
		Write("Broken/Broken.uplugin", "{ not json");
		// Copied before the command line is replaced, since TearDown restores it from here.
		SavedCommandLine = FCommandLine::Get();
		FCommandLine::Set(*(FString(TEXT("-ProjectDir=")) + FString(Root.string())));
		// The manager outlives the tests, so it sees the new folder only once told to look again,
		// after the command line names it.
		IPluginManager::Get().RefreshPluginsList();
	}
	void TearDown() override
	{
		FCommandLine::Set(*SavedCommandLine);
		// Refreshed after the command line is restored, so the manager looks in the former project
		// folder and not in the one about to be deleted.
		IPluginManager::Get().RefreshPluginsList();
		std::filesystem::remove_all(Root);
	}
	void Write(const std::string& Rel, const char* Text)
	{
		std::filesystem::create_directories((Root / Rel).parent_path());
		FFileHelper::SaveStringToFile(FString(Text), *FString((Root / Rel).string()));
	}
	std::filesystem::path Root;
	FString SavedCommandLine;
};
}

TEST_F(PluginManagerTest, DiscoversDescriptorsWithTheirTypesAndFolders)
{
	IPluginManager& PM = IPluginManager::Get();
	// Lower case on purpose: the lookup must ignore case, while the paths below keep the spelling
	// of the descriptor.
	TSharedPtr<IPlugin> Vessa = PM.FindPlugin(TEXT("vessagui"));
	ASSERT_TRUE(Vessa.IsValid());
	EXPECT_EQ(Vessa->GetFriendlyName(), FString(TEXT("Vessa GUI")));
	EXPECT_EQ(Vessa->GetBaseDir(), FString((Root / "VessaGUI").string()));
	EXPECT_EQ(Vessa->GetContentDir(), FString((Root / "VessaGUI/Content").string()));
	EXPECT_EQ(Vessa->GetMountedAssetPath(), FString(TEXT("/VessaGUI/")));
	EXPECT_EQ(Vessa->GetType(), EPluginType::Project);
	EXPECT_TRUE(Vessa->IsEnabled());

	TSharedPtr<IPlugin> Extra = PM.FindPlugin(TEXT("Extra"));
	ASSERT_TRUE(Extra.IsValid());
	// A plug-in disabled by default is still discovered and can be found; it is just missing from
	// the enabled list below.
	EXPECT_FALSE(Extra->IsEnabled());
	ASSERT_TRUE(PM.FindPlugin(TEXT("CardPack")).IsValid());
	EXPECT_EQ(PM.FindPlugin(TEXT("CardPack"))->GetType(), EPluginType::Mod);
	EXPECT_FALSE(PM.FindPlugin(TEXT("Broken")).IsValid());

	TArray<FString> Enabled;
	for (const TSharedRef<IPlugin>& P : PM.GetEnabledPlugins()) Enabled.Add(P->GetName());
	// The order is checked too: the top-level project folder comes before the one under Mods/.
	EXPECT_EQ(Enabled, TArray<FString>({TEXT("VessaGUI"), TEXT("CardPack")}));
}

TEST_F(PluginManagerTest, MountAndUnmountEventsWhileRunning)
{
	IPluginManager& PM = IPluginManager::Get();
	TArray<FString> Events;
	const FDelegateHandle A = PM.OnNewPluginCreated().AddLambda([&](IPlugin& P) { Events.Add(TEXT("created ") + P.GetName()); });
	const FDelegateHandle B = PM.OnNewPluginMounted().AddLambda([&](IPlugin& P) { Events.Add(TEXT("mounted ") + P.GetName()); });
	const FDelegateHandle C = PM.OnPluginUnmounted().AddLambda([&](IPlugin& P) { Events.Add(TEXT("unmounted ") + P.GetName()); });

	// Written after SetUp's refresh, so the plug-in is unknown until it is added by file name.
	Write("Mods/Late/Late.uplugin", "{}");
	FString Reason;
	EXPECT_TRUE(PM.AddToPluginsList(FString((Root / "Mods/Late/Late.uplugin").string()), &Reason));
	// The same file again is refused by its plug-in name, and the reason says so.
	EXPECT_FALSE(PM.AddToPluginsList(FString((Root / "Mods/Late/Late.uplugin").string()), &Reason));
	EXPECT_TRUE(Reason.Contains(TEXT("known already")));
	EXPECT_TRUE(PM.MountExplicitlyLoadedPlugin(TEXT("Late")));
	EXPECT_FALSE(PM.MountExplicitlyLoadedPlugin(TEXT("Late")));
	EXPECT_TRUE(PM.UnmountExplicitlyLoadedPlugin(TEXT("Late"), &Reason));
	EXPECT_FALSE(PM.UnmountExplicitlyLoadedPlugin(TEXT("Late"), &Reason));
	// Exactly three events: the refused second add, mount and unmount must not reach the
	// listeners.
	EXPECT_EQ(Events, TArray<FString>({TEXT("created Late"), TEXT("mounted Late"), TEXT("unmounted Late")}));
	// The lambdas refer to the local Events, so they must leave the manager before this test
	// returns. The checks above are EXPECTs, which let a failing test get this far.
	PM.OnNewPluginCreated().Remove(A);
	PM.OnNewPluginMounted().Remove(B);
	PM.OnPluginUnmounted().Remove(C);
}

TEST_F(PluginManagerTest, PluginDescriptorsCarryTheirModules)
{
	Write("Plugins/Two/Two.uplugin", R"({"Modules": [{"Name": "TwoCore", "Type": "Runtime"}, {"Name": "TwoLate", "Type": "ClientOnly", "LoadingPhase": "PostDefault"}]})");
	IPluginManager::Get().RefreshPluginsList();
	TSharedPtr<IPlugin> Two = IPluginManager::Get().FindPlugin(TEXT("Two"));
	ASSERT_TRUE(Two.IsValid());
	const TArray<FModuleDescriptor>& Modules = Two->GetDescriptor().Modules;
	ASSERT_EQ(Modules.Num(), 2);
	EXPECT_EQ(Modules[0].Name, FName(TEXT("TwoCore")));
	// The first entry gives no phase and so reads as Default; the second names its own.
	EXPECT_EQ(Modules[0].LoadingPhase, ELoadingPhase::Default);
	EXPECT_EQ(Modules[1].Type, EHostType::ClientOnly);
	EXPECT_EQ(Modules[1].LoadingPhase, ELoadingPhase::PostDefault);
}

TEST(DescriptorTest, ReadsModuleEntriesAndRefusesBadOnes)
{
	struct FCase
	{
		const char* Text;
		bool bOk;
		const TCHAR* ReasonPart;
	};
	// Case 0 must stay the full, valid entry, as the checks after the loop read it again. The
	// failing cases break one rule each and name the part of the reason they expect.
	const FCase Cases[] = {
		{R"({"Modules": [{"Name": "A", "Type": "Runtime", "LoadingPhase": "PreDefault"}], "Plugins": [{"Name": "P", "Enabled": false}]})", true, TEXT("")},
		{R"({})", true, TEXT("")},
		{R"({"Modules": [{"Type": "Runtime"}]})", false, TEXT("no \"Name\"")},
		{R"({"Modules": [{"Name": "A"}]})", false, TEXT("no \"Type\"")},
		{R"({"Modules": [{"Name": "A", "Type": "Sideways"}]})", false, TEXT("unknown type")},
		{R"({"Modules": [{"Name": "A", "Type": "Runtime", "LoadingPhase": "Soon"}]})", false, TEXT("unknown loading phase")},
		{R"({"Modules": {"Name": "A"}})", false, TEXT("not an array")},
		{R"({"Plugins": [{"Enabled": true}]})", false, TEXT("plug-in entry")},
		{R"([1, 2])", false, TEXT("not a JSON object")},
	};
	for (const FCase& Case : Cases)
	{
		// A new descriptor and reason for each case, so nothing read earlier can satisfy a later
		// check.
		FProjectDescriptor Project;
		FString Reason;
		EXPECT_EQ(Project.Read(FString(Case.Text), Reason), Case.bOk) << Case.Text;
		EXPECT_TRUE(Reason.Contains(Case.ReasonPart)) << Case.Text << " gave " << TCHAR_TO_UTF8(*Reason);
	}
	FProjectDescriptor Project;
	FString Reason;
	ASSERT_TRUE(Project.Read(FString(Cases[0].Text), Reason));
	ASSERT_EQ(Project.Modules.Num(), 1);
	EXPECT_EQ(Project.Modules[0].LoadingPhase, ELoadingPhase::PreDefault);
	ASSERT_EQ(Project.Plugins.Num(), 1);
	EXPECT_FALSE(Project.Plugins[0].bEnabled);
}
