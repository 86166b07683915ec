#include "Interfaces/IPluginManager.h"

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
		Root = std::filesystem::temp_directory_path() / ("mv-plugins-" + std::to_string(::getpid()));
		std::filesystem::remove_all(Root);
		Write("VessaGUI/VessaGUI.uplugin", R"({"FriendlyName": "Vessa GUI", "CanContainContent": true})");
		Write("Plugins/Tools/Extra/Extra.uplugin", R"({"EnabledByDefault": false})");
		Write("Mods/CardPack/CardPack.uplugin", R"({"CanContainContent": true})");
		Write("Broken/Broken.uplugin", "{ not json");
		SavedCommandLine = FCommandLine::Get();
		FCommandLine::Set(*(FString(TEXT("-ProjectDir=")) + FString(Root.string())));
		IPluginManager::Get().RefreshPluginsList();
	}
	void TearDown() override
	{
		FCommandLine::Set(*SavedCommandLine);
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
	EXPECT_FALSE(Extra->IsEnabled());
	ASSERT_TRUE(PM.FindPlugin(TEXT("CardPack")).IsValid());
	EXPECT_EQ(PM.FindPlugin(TEXT("CardPack"))->GetType(), EPluginType::Mod);
	EXPECT_FALSE(PM.FindPlugin(TEXT("Broken")).IsValid());

	TArray<FString> Enabled;
	for (const TSharedRef<IPlugin>& P : PM.GetEnabledPlugins()) Enabled.Add(P->GetName());
	EXPECT_EQ(Enabled, TArray<FString>({TEXT("VessaGUI"), TEXT("CardPack")}));
}

TEST_F(PluginManagerTest, MountAndUnmountEventsWhileRunning)
{
	IPluginManager& PM = IPluginManager::Get();
	TArray<FString> Events;
	const FDelegateHandle A = PM.OnNewPluginCreated().AddLambda([&](IPlugin& P) { Events.Add(TEXT("created ") + P.GetName()); });
	const FDelegateHandle B = PM.OnNewPluginMounted().AddLambda([&](IPlugin& P) { Events.Add(TEXT("mounted ") + P.GetName()); });
	const FDelegateHandle C = PM.OnPluginUnmounted().AddLambda([&](IPlugin& P) { Events.Add(TEXT("unmounted ") + P.GetName()); });

	Write("Mods/Late/Late.uplugin", "{}");
	FString Reason;
	EXPECT_TRUE(PM.AddToPluginsList(FString((Root / "Mods/Late/Late.uplugin").string()), &Reason));
	EXPECT_FALSE(PM.AddToPluginsList(FString((Root / "Mods/Late/Late.uplugin").string()), &Reason));
	EXPECT_TRUE(Reason.Contains(TEXT("known already")));
	EXPECT_TRUE(PM.MountExplicitlyLoadedPlugin(TEXT("Late")));
	EXPECT_FALSE(PM.MountExplicitlyLoadedPlugin(TEXT("Late")));
	EXPECT_TRUE(PM.UnmountExplicitlyLoadedPlugin(TEXT("Late"), &Reason));
	EXPECT_FALSE(PM.UnmountExplicitlyLoadedPlugin(TEXT("Late"), &Reason));
	EXPECT_EQ(Events, TArray<FString>({TEXT("created Late"), TEXT("mounted Late"), TEXT("unmounted Late")}));
	PM.OnNewPluginCreated().Remove(A);
	PM.OnNewPluginMounted().Remove(B);
	PM.OnPluginUnmounted().Remove(C);
}
