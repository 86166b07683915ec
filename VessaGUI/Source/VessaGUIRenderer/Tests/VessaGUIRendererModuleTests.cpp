/*
 * Checks the module's settings provider, its shader directory mapping at start-up and its
 * registration by name. The provider slot and the mappings are shared by the whole process, so the
 * first test needs the slot empty when it begins and empties it again at its end, while the second
 * needs the mapping absent until its own StartupModule calls. That second test writes throwaway
 * projects to disk, points the command line at one after another and refreshes the plug-in list
 * before each start-up.
 */
#include "VessaGUIRendererModule.h"

#include "Interfaces/IPluginManager.h"
#include "Misc/CommandLine.h"
#include "Misc/Paths.h"
#include "Modules/ModuleManager.h"
#include "Shader.h"

#include <gtest/gtest.h>

#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <string>

TEST(VessaGUIRendererModule, ProviderSlotAnswersDefaultsWhenEmptyAndReleasesReplacedProviders)
{
	FVessaUIRendererSettings Answer = FVessaGUIRendererModule::GetRendererSettings();
	EXPECT_FALSE(FVessaGUIRendererModule::HasRendererSettingsProvider());
	EXPECT_EQ(Answer.MSAASampleCount, 1);
	EXPECT_TRUE(Answer.bFrustumCulling);
	EXPECT_EQ(Answer.PriorityInSceneViewExtension, 0);

	// Each living copy of the provider lambda holds one reference to this int, so the use count
	// falls back to 1 only when no copy of the provider is left.
	auto Captured = std::make_shared<int>(4);
	FVessaGUIRendererModule::SetRendererSettingsProvider([Captured] {
		FVessaUIRendererSettings Out;
		Out.MSAASampleCount = static_cast<uint8>(*Captured);
		Out.bFrustumCulling = false;
		Out.PriorityInSceneViewExtension = -3;
		return Out;
	});
	Answer = FVessaGUIRendererModule::GetRendererSettings();
	EXPECT_EQ(Answer.MSAASampleCount, 4);
	EXPECT_FALSE(Answer.bFrustumCulling);
	EXPECT_EQ(Answer.PriorityInSceneViewExtension, -3);

	FVessaGUIRendererModule::SetRendererSettingsProvider([] { return FVessaUIRendererSettings{2, true, 0}; });
	EXPECT_EQ(Captured.use_count(), 1) << "the replaced provider was destroyed";
	EXPECT_EQ(FVessaGUIRendererModule::GetRendererSettings().MSAASampleCount, 2);

	// Setting null empties the slot, which brings the defaults back and leaves no provider behind
	// for other tests in the process.
	FVessaGUIRendererModule::SetRendererSettingsProvider(nullptr);
	EXPECT_FALSE(FVessaGUIRendererModule::HasRendererSettingsProvider());
	EXPECT_EQ(FVessaGUIRendererModule::GetRendererSettings().MSAASampleCount, 1);
}

TEST(VessaGUIRendererModule, StartupMapsTheShaderDirectoryOnceAndOnlyWithThePlugin)
{
	namespace fs = std::filesystem;
	const FString Virtual = TEXT("/Plugin/VessaGUI");
	const FString SavedCommandLine = FCommandLine::Get();
	FModuleManager::Get().LoadModule(TEXT("Projects"));
	// The refresh has to follow the command line change, because the FindPlugin calls after it
	// must see the new project's plug-ins.
	auto UseProject = [](const fs::path& Root) {
		FCommandLine::Set(*(FString(TEXT("-ProjectDir=")) + FString(Root.string())));
		IPluginManager::Get().RefreshPluginsList();
	};
	// The process id keeps test runs side by side in separate folders, and a folder left by an
	// earlier run is removed before use.
	const fs::path Base = fs::temp_directory_path() / ("vessaguirenderer-startup-" + std::to_string(::getpid()));
	fs::remove_all(Base);
	fs::create_directories(Base / "Bare");
	for (const char* Project : {"First", "Second"})
	{
		fs::create_directories(Base / Project / "VessaGUI");
		std::ofstream(Base / Project / "VessaGUI" / "VessaGUI.uplugin") << R"({"FileVersion": 3, "FriendlyName": "VessaGUI", "CanContainContent": true, "EnabledByDefault": true})";
	}
	ASSERT_FALSE(AllShaderSourceDirectoryMappings().Contains(Virtual)) << "nothing maps it before start-up";

	FVessaGUIRendererModule Module;
	UseProject(Base / "Bare");
	ASSERT_FALSE(IPluginManager::Get().FindPlugin(TEXT("VessaGUI")));
	Module.StartupModule();
	EXPECT_FALSE(AllShaderSourceDirectoryMappings().Contains(Virtual)) << "no plug-in, no mapping";

	UseProject(Base / "First");
	ASSERT_TRUE(IPluginManager::Get().FindPlugin(TEXT("VessaGUI")));
	Module.StartupModule();
	const FString* Mapped = AllShaderSourceDirectoryMappings().Find(Virtual);
	ASSERT_NE(Mapped, nullptr);
	EXPECT_EQ(*Mapped, FPaths::Combine(IPluginManager::Get().FindPlugin(TEXT("VessaGUI"))->GetBaseDir(), TEXT("Shaders")));
	// Copied by value, since the pointer leads into the map that the next StartupModule call works
	// on.
	const FString FirstMapping = *Mapped;

	UseProject(Base / "Second");
	Module.StartupModule();
	EXPECT_EQ(*AllShaderSourceDirectoryMappings().Find(Virtual), FirstMapping) << "an existing mapping is kept";

	FCommandLine::Set(*SavedCommandLine);
	IPluginManager::Get().RefreshPluginsList();
	fs::remove_all(Base);
}

TEST(VessaGUIRendererModule, IsRegisteredStaticallyByName)
{
	IModuleInterface* Module = FModuleManager::Get().LoadModule(TEXT("VessaGUIRenderer"));
	ASSERT_NE(Module, nullptr);
	EXPECT_NE(dynamic_cast<FVessaGUIRendererModule*>(Module), nullptr);
}
