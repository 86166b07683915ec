/*
 * Checks the list of module names that FEngineLoop::GetModuleStartupOrder returns for a given
 * project folder. Each test lays out a folder under a temporary root, points the command line at
 * it with -ProjectDir=, and then asks for the order, so the files and the switch must be in place
 * first. The command line is shared by the whole process, which is why the fixture saves it and
 * puts it back.
 */
#include "EngineLoop.h"

#include "Misc/CommandLine.h"
#include "Misc/FileHelper.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <unistd.h>

namespace
{
class ModuleStartupOrderTest : public testing::Test
{
protected:
	void SetUp() override
	{
		Root = std::filesystem::temp_directory_path() / ("mv-startup-" + std::to_string(::getpid()));
		// Descriptors left by an interrupted run with the same process id would otherwise add
		// their modules to the order.
		std::filesystem::remove_all(Root);
		SavedCommandLine = FCommandLine::Get();
	}
	void TearDown() override
	{
		FCommandLine::Set(*SavedCommandLine);
		std::filesystem::remove_all(Root);
	}
	void Write(const std::string& Rel, const char* Text)
	{
		// Also creates Root itself, which SetUp leaves absent.
		std::filesystem::create_directories((Root / Rel).parent_path());
		FFileHelper::SaveStringToFile(FString(Text), *FString((Root / Rel).string()));
	}
	void UseProject(const std::filesystem::path& Dir) { FCommandLine::Set(*(FString(TEXT("-ProjectDir=")) + FString(Dir.string()))); }
	std::filesystem::path Root;
	FString SavedCommandLine;
};

// Drops the engine's own modules, CoreUObject to UMG, the first seven names in the Shipped list
// below. The count must follow any change to that group.
TArray<FString> WithoutEngineModules(TArray<FString> Order)
{
	Order.RemoveAt(0, 7);
	return Order;
}
}

TEST_F(ModuleStartupOrderTest, FollowsPhasesThenTheProjectsPluginOrderThenItsOwnModules)
{
	Write("Game.uproject", R"({"Modules": [{"Name": "GameLate", "Type": "Runtime", "LoadingPhase": "PostDefault"}, {"Name": "GameMain", "Type": "Runtime"}, {"Name": "GameTools", "Type": "Editor"}],
		"Plugins": [{"Name": "Second", "Enabled": true}, {"Name": "First", "Enabled": true}, {"Name": "Off", "Enabled": false}]})");
	// This plugin sits directly under the project folder, not under Plugins, and is still expected
	// to be found.
	Write("First/First.uplugin", R"({"Modules": [{"Name": "FirstEarly", "Type": "Runtime", "LoadingPhase": "PreDefault"}, {"Name": "FirstMain", "Type": "Runtime"}]})");
	Write("Plugins/Second/Second.uplugin", R"({"Modules": [{"Name": "SecondMain", "Type": "Runtime"}]})");
	Write("Plugins/Off/Off.uplugin", R"({"Modules": [{"Name": "OffMain", "Type": "Runtime"}]})");
	Write("Plugins/Extra/Extra.uplugin", R"({"Modules": [{"Name": "ExtraMain", "Type": "Runtime"}]})");
	Write("Plugins/Hidden/Hidden.uplugin", R"({"EnabledByDefault": false, "Modules": [{"Name": "HiddenMain", "Type": "Runtime"}]})");
	UseProject(Root);
	// FirstEarly leads by its PreDefault phase, although the project lists Second before First.
	// Extra, which the project doesn't mention, follows the listed plugins, and GameLate comes
	// last by phase despite being written first. GameTools (Editor), Off and Hidden must be
	// absent.
	EXPECT_EQ(WithoutEngineModules(FEngineLoop::GetModuleStartupOrder()),
		TArray<FString>({TEXT("FirstEarly"), TEXT("SecondMain"), TEXT("FirstMain"), TEXT("ExtraMain"), TEXT("GameMain"), TEXT("GameLate")}));
}

TEST_F(ModuleStartupOrderTest, AProjectFolderWithoutDescriptorsStartsTheShippedModulesInTheirOrder)
{
	std::filesystem::create_directories(Root / "Empty");
	UseProject(Root / "Empty");
	const TArray<FString> Order = FEngineLoop::GetModuleStartupOrder();
	// Compared whole, engine modules included, so a change among the first seven shows up here.
	const TArray<FString> Shipped = {TEXT("CoreUObject"), TEXT("Engine"), TEXT("Net"), TEXT("RHI"), TEXT("Renderer"), TEXT("Slate"), TEXT("UMG"),
		TEXT("VessaGUI"), TEXT("VessaTween"), TEXT("VessaGUIControls"), TEXT("VessaGUIRenderer"), TEXT("VessaGUIInput"),
		TEXT("VessaGUIExtensions"), TEXT("VessaGUINiagara"), TEXT("VessaGUISamples"), TEXT("VessaLoc"),
		TEXT("TarnNet"), TEXT("TarnSessionV1"), TEXT("KVRM_FUCLB"),
		TEXT("Marrowvale"), TEXT("VessaGameplayTask"), TEXT("EbbrookInventory"), TEXT("RoduZerev")};
	EXPECT_EQ(Order, Shipped);
}
