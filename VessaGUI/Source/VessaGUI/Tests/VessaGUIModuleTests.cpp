/*
 * Loads and unloads the module through the real module manager and checks the script packages,
 * widget types, default content and settings it brings. The settings tests write an ini text into
 * a temporary project folder, reload the settings' default object from it while GConfig points at
 * a cache built on that folder, and read the outcome through GetRendererSettings or from the
 * object itself. Registry, environment and settings are global to the process, so the tests that
 * change them put them back through scope guards or by registering a saved copy again.
 */
#include "Assets/VessaUISpriteData.h"
#include "Core/VessaScriptPackages.h"
#include "Core/VessaUISettings.h"
#include "Core/VessaWidgetTypeRegistry.h"
#include "Engine/Texture2D.h"
#include "Fonts/VessaUIFontData_BaseObject.h"
#include "Fonts/VessaUIFontData_FreeTypeRender.h"
#include "Shapes/VessaRectBlock.h"
#include "VessaGUICustomVersion.h"
#include "VessaGUIModule.h"
#include "VessaGUIRendererModule.h"

#include "Misc/ConfigCacheIni.h"
#include "Misc/Paths.h"
#include "Modules/ModuleManager.h"
#include "Serialization/CustomVersion.h"
#include "UObject/UObjectGlobals.h"
#include "UObject/UnrealType.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <new>
#include <string>
#include <utility>
#include <unistd.h>
#include <vector>

namespace
{
// Gives each registered type as "Module.Type", for example "VessaGUI.Image", in the registry's own
// order. Nothing is sorted, so a comparison with this list also checks the order.
std::vector<std::string> WidgetTypes()
{
	std::vector<std::string> Out;
	for (const FVessaWidgetTypeEntry& Entry : FVessaWidgetTypeRegistry::GetEntries())
	{
		Out.push_back(Entry.Module.ToString().ToUTF8() + "." + Entry.TypeName.ToString().ToUTF8());
	}
	return Out;
}

std::vector<std::string> Packages()
{
	std::vector<std::string> Out;
	for (const FName& Name : VessaGUI::GetScriptPackages()) Out.push_back(Name.ToString().ToUTF8());
	return Out;
}

// A project folder of the test's own whose DefaultEngine.ini holds the given text.
struct FEngineIniProject
{
	explicit FEngineIniProject(const std::string& EngineIni)
	{
		// The process id keeps test programs running at the same time apart, and the counter keeps
		// the projects of one process apart: process 4242 gets vessagui-config-4242-0, then
		// vessagui-config-4242-1.
		Root = std::filesystem::temp_directory_path() / ("vessagui-config-" + std::to_string(::getpid()) + "-" + std::to_string(Counter++));
		std::filesystem::create_directories(Root / "Config");
		std::filesystem::create_directories(Root / "Saved" / "Config");
		// The stream is a temporary, so it is flushed and closed at the end of this statement and
		// the whole text is on disk before a configuration reads it.
		std::ofstream(Root / "Config" / "DefaultEngine.ini") << EngineIni;
	}
	~FEngineIniProject() { std::filesystem::remove_all(Root); }
	FString Dir(const char* Sub) const { return FString((Root / Sub).string().c_str()); }
	std::filesystem::path Root;
	static inline int32 Counter = 0;
};

// Puts every field of the UI settings' default object back as it was when the scope began,
// whatever reloads wrote in between: later tests in the process read these settings.
struct FUISettingsRestore
{
	FUISettingsRestore()
	{
		const UVessaUISettings* Settings = GetDefault<UVessaUISettings>();
		for (TFieldIterator<FProperty> It(UVessaUISettings::StaticClass()); It; ++It)
		{
			// Each value gets a raw buffer of its own, sized and aligned as its property asks,
			// because the types are known only through reflection.
			void* Value = ::operator new(static_cast<size_t>(It->GetSize()), Alignment(**It));
			// The buffer must hold a constructed value before the copy: strings, arrays and maps
			// assign over what is already there, and raw memory is no valid value for them.
			It->InitializeValue(Value);
			It->CopyCompleteValue(Value, It->ContainerPtrToValuePtr(Settings));
			Saved.push_back({*It, Value});
		}
	}
	~FUISettingsRestore()
	{
		UVessaUISettings* Settings = GetMutableDefault<UVessaUISettings>();
		for (const auto& [Property, Value] : Saved)
		{
			// The order matters: copy the saved value back, destroy the buffer's value so that
			// strings and containers release their memory, then free the buffer itself.
			Property->CopyCompleteValue(Property->ContainerPtrToValuePtr(Settings), Value);
			Property->DestroyValue(Value);
			::operator delete(Value, Alignment(*Property));
		}
	}
	// Used for both the allocation and the release, since an aligned delete must be given the
	// alignment its new was given. A bool with alignment 1 is raised to 8, while a value that
	// needs 16 keeps 16.
	static std::align_val_t Alignment(const FProperty& Property) { return std::align_val_t(std::max<size_t>(Property.GetMinAlignment(), 8)); }
	// Owns the buffers: the constructor fills the list and the destructor empties each buffer
	// exactly once.
	std::vector<std::pair<FProperty*, void*>> Saved;
};

// Reloads the settings' default object from a configuration made of these folders.
void ReloadSettingsFrom(const FString& ConfigDir, const FString& SavedConfigDir)
{
	FConfigCacheIni Config(ConfigDir, SavedConfigDir, FString());
	FConfigCacheIni* Previous = GConfig;
	// The cache is a local, so the global may point at it only for the length of the reload.
	// Leaving it there would give later configuration reads a dangling pointer.
	GConfig = &Config;
	GetMutableDefault<UVessaUISettings>()->ReloadConfig();
	GConfig = Previous;
}
}

TEST(VessaGUIModule, StartUpListsPackagesAndInstallsTheProviderAndShutDownTakesBackPackagesProviderAndWidgetTypes)
{
	// The module's shut-down takes back the types static initialisation registered; later tests
	// in the process find them again.
	const TArray<FVessaWidgetTypeEntry> TypesBefore = FVessaWidgetTypeRegistry::GetEntries();
	// Registered before the module loads, so it must stand first in the list and must still be
	// there after the unload. The empty name on the next line must leave no entry.
	VessaGUI::RegisterScriptPackage(FName(TEXT("/Script/VessaGUIInput")));
	VessaGUI::RegisterScriptPackage(NAME_None);
	// Entries of the core module between other modules' entries.
	const std::pair<const TCHAR*, const TCHAR*> Types[] = {{TEXT("VessaGUIControls"), TEXT("Border")}, {TEXT("VessaGUI"), TEXT("Image")},
		{TEXT("VessaGUIExtensions"), TEXT("Ring")}, {TEXT("VessaGUI"), TEXT("Text")}, {TEXT("VessaGUIControls"), TEXT("Button")}};
	// The test looks at module and type names only, so one flag value and one factory function
	// serve all five entries.
	for (const auto& [Module, Type] : Types)
	{
		FVessaWidgetTypeEntry Entry;
		Entry.TypeName = FName(Type);
		Entry.Module = FName(Module);
		Entry.Flags = 1;
		Entry.Factory = &UVessaUISettings::StaticClass;
		FVessaWidgetTypeRegistry::Register(Entry);
	}
	ASSERT_NE(FModuleManager::Get().LoadModule(FName(TEXT("VessaGUI"))), nullptr);
	EXPECT_EQ(Packages(), (std::vector<std::string>{"/Script/VessaGUIInput", "/Script/VessaGUI", "/Script/VessaGUIRenderer"}));
	EXPECT_TRUE(FVessaGUIRendererModule::HasRendererSettingsProvider());

	VessaGUI::RegisterScriptPackage(FName(TEXT("/Script/VessaGUI")));
	EXPECT_EQ(Packages().size(), 3u) << "a listed package is not added twice";

	EXPECT_TRUE(FModuleManager::Get().UnloadModule(FName(TEXT("VessaGUI"))));
	EXPECT_EQ(Packages(), (std::vector<std::string>{"/Script/VessaGUIInput"})) << "other modules' packages stay";
	EXPECT_EQ(WidgetTypes(), (std::vector<std::string>{"VessaGUIControls.Border", "VessaGUIExtensions.Ring", "VessaGUIControls.Button"}))
		<< "the module's types go, the others keep their order";
	EXPECT_FALSE(FVessaGUIRendererModule::HasRendererSettingsProvider());
	// The unload leaves this package alone, as it belongs to another module, so the test takes its
	// own entry back and leaves the list empty.
	VessaGUI::UnregisterScriptPackage(FName(TEXT("/Script/VessaGUIInput")));
	EXPECT_TRUE(Packages().empty());
	for (const TCHAR* Module : {TEXT("VessaGUIControls"), TEXT("VessaGUIExtensions")}) FVessaWidgetTypeRegistry::UnregisterModule(FName(Module));
	EXPECT_TRUE(WidgetTypes().empty());
	// Registering the copies in their saved order gives back the registry's earlier sequence.
	for (const FVessaWidgetTypeEntry& Entry : TypesBefore) FVessaWidgetTypeRegistry::Register(Entry);
}

TEST(VessaGUIModule, StartUpMountsTheDefaultContentTheDrawingPathFallsBackOn)
{
	ASSERT_NE(FModuleManager::Get().LoadModule(FName(TEXT("VessaGUI"))), nullptr);
	// The paths the settings name by default (tests put objects of their own into the shared settings).
	auto Load = [](const TCHAR* Path) { return FSoftObjectPath(Path).TryLoad(); };
	// A project folder of its own, without the plug-in beside it: the content comes from the mount.
	FEngineIniProject Project("");
	const char* Kept = std::getenv(FPaths::ProjectDirEnvironmentVariable);
	// Copied into a string at once, because the setenv below may invalidate the pointer getenv
	// returned.
	const std::string KeptDir = Kept ? Kept : "";
	::setenv(FPaths::ProjectDirEnvironmentVariable, Project.Root.string().c_str(), 1);
	// Declared after the project, so it is destroyed first: the variable is back to its old value
	// before the folder is deleted, also when an assertion leaves the test early. A variable that
	// was unset becomes unset again rather than empty.
	struct FRestore
	{
		bool bHad;
		std::string Dir;
		~FRestore() { bHad ? ::setenv(FPaths::ProjectDirEnvironmentVariable, Dir.c_str(), 1) : ::unsetenv(FPaths::ProjectDirEnvironmentVariable); }
	} Restore{Kept != nullptr, KeptDir};
	ASSERT_TRUE(FPaths::ProjectDir().StartsWith(FString(Project.Root.string().c_str())));

	UTexture2D* White = Cast<UTexture2D>(Load(TEXT("/VessaGUI/Textures/VessaUIPreset_WhiteSolid.VessaUIPreset_WhiteSolid")));
	ASSERT_NE(White, nullptr);
	ASSERT_EQ(White->GetPixelFormat(), PF_B8G8R8A8);
	ASSERT_GT(White->GetSizeX() * White->GetSizeY(), 0);
	const FColor* Texels = static_cast<const FColor*>(White->GetPlatformData()->Mips[0].BulkData.LockReadOnly());
	int32 NotWhite = 0;
	// Each comparison adds 0 or 1, so a failure reports how many texels are off instead of failing
	// once for each texel.
	for (int32 I = 0; I < White->GetSizeX() * White->GetSizeY(); ++I) NotWhite += Texels[I] != FColor(255, 255, 255, 255);
	White->GetPlatformData()->Mips[0].BulkData.Unlock();
	EXPECT_EQ(NotWhite, 0) << "a tint through the white texture keeps its colour";

	UVessaUISpriteData* Sprite = Cast<UVessaUISpriteData>(Load(TEXT("/VessaGUI/VessaUIPreset_WhiteSolid.VessaUIPreset_WhiteSolid")));
	ASSERT_NE(Sprite, nullptr);
	// Compares pointers: the sprite must refer to the very texture object loaded above, not to
	// another one that looks the same.
	EXPECT_EQ(Sprite->SpriteTexture, White);
	EXPECT_EQ(Sprite->SpriteInfo.Width, White->GetSizeX());
	EXPECT_EQ(Sprite->SpriteInfo.Height, White->GetSizeY());
	EXPECT_NE(Cast<UVessaRectBlockData>(Load(TEXT("/VessaGUI/DefaultRectBlockData.DefaultRectBlockData"))), nullptr);
	auto* Font = Cast<UVessaUIFontData_FreeTypeRender>(Load(TEXT("/VessaGUI/DefaultFont_DistanceField.DefaultFont_DistanceField")));
	ASSERT_NE(Font, nullptr);
	// Texts with no font of their own still draw Chinese and colour emoji: the default font falls
	// back on a CJK face, then on the colour emoji face.
	ASSERT_EQ(Font->Fallbacks.Num(), 2);
	ASSERT_NE(Font->Fallbacks[0].Font, nullptr) << "the fallback package did not load";
	EXPECT_EQ(Font->Fallbacks[0].Font->GetPathName(), TEXT("/VessaGUI/DefaultFontCJK_DistanceField.DefaultFontCJK_DistanceField"));
	ASSERT_NE(Font->Fallbacks[1].Font, nullptr) << "the emoji fallback package did not load";
	EXPECT_EQ(Font->Fallbacks[1].Font->GetPathName(), TEXT("/VessaGUI/DefaultFontEmoji_DistanceField.DefaultFontEmoji_DistanceField"));
	// FontIndex 0 is the primary face and the fallbacks count from 1, so Fallbacks[1] answers as
	// 2. Glyph index 0 is a font's missing glyph, so the second check makes sure the face really
	// has the character.
	for (const uint32 Emoji : {0x1F44Du, 0x1F3FDu, 0x1F1EBu})
	{
		const FVessaUICharData Glyph = Font->GetCharData(Emoji, 20.f, false);
		EXPECT_EQ(Glyph.FontIndex, 2) << "U+" << std::hex << Emoji;
		EXPECT_NE(Glyph.GlyphIndex, 0u) << "U+" << std::hex << Emoji;
	}
	// These characters fit into one 16-bit unit, so walking the string gives whole code points.
	// The emoji above lie beyond 0xFFFF and are therefore written as numbers.
	for (const TCHAR Char : FString(TEXT("确认取消")))
	{
		const FVessaUICharData Glyph = Font->GetCharData(uint32(Char), 20.f, false);
		EXPECT_EQ(Glyph.FontIndex, 1) << "U+" << std::hex << uint32(Char);
		EXPECT_NE(Glyph.GlyphIndex, 0u) << "U+" << std::hex << uint32(Char);
	}
	EXPECT_EQ(Font->GetCharData(uint32('A'), 20.f, false).FontIndex, 0) << "Latin stays on the primary face";
}

TEST(VessaGUIModule, ProviderAnswersFromTheUISettings)
{
	const char* SourceDir = std::getenv("MV_SOURCE_DIR");
	ASSERT_NE(SourceDir, nullptr);
	// Declared before the folders and ahead of the first reload, so it saves the untouched
	// settings and restores them last.
	FUISettingsRestore Restore;
	FEngineIniProject Empty("");
	ReloadSettingsFrom(FString((std::string(SourceDir) + "/Config").c_str()), Empty.Dir("Saved/Config"));
	FVessaUIRendererSettings Answer = VessaGUI::GetRendererSettings();
	EXPECT_EQ(Answer.MSAASampleCount, 1) << "the project's own Engine.ini";
	EXPECT_FALSE(Answer.bFrustumCulling);
	EXPECT_EQ(Answer.PriorityInSceneViewExtension, 0);

	struct FCase
	{
		const char* Section;
		uint8 SampleCount;
		bool bFrustumCulling;
		int32 Priority;
	};
	// The sample count applies only while the method is MSAA: None with Eight answers 1, MSAA with
	// Eight answers 8. All rows name the same four keys, so no row's result hangs on what the one
	// before it left behind.
	const FCase Cases[] = {
		{"AntiAliasingMethod=MSAA\nMSAASampleCount=Two\nbFrustumCulling=False\nPriorityInSceneViewExtension=0\n", 2, false, 0},
		{"AntiAliasingMethod=None\nMSAASampleCount=Eight\nbFrustumCulling=False\nPriorityInSceneViewExtension=0\n", 1, false, 0},
		{"AntiAliasingMethod=MSAA\nMSAASampleCount=Eight\nbFrustumCulling=True\nPriorityInSceneViewExtension=-7\n", 8, true, -7},
		// Hidden is no sample count at all.
		{"AntiAliasingMethod=MSAA\nMSAASampleCount=Hidden\nbFrustumCulling=False\nPriorityInSceneViewExtension=0\n", 1, false, 0},
	};
	for (const FCase& Case : Cases)
	{
		SCOPED_TRACE(Case.Section);
		FEngineIniProject Project(std::string("[/Script/VessaGUI.VessaUISettings]\n") + Case.Section);
		ReloadSettingsFrom(Project.Dir("Config"), Project.Dir("Saved/Config"));
		Answer = VessaGUI::GetRendererSettings();
		EXPECT_EQ(Answer.MSAASampleCount, Case.SampleCount);
		EXPECT_EQ(Answer.bFrustumCulling, Case.bFrustumCulling);
		EXPECT_EQ(Answer.PriorityInSceneViewExtension, Case.Priority);
	}
}

TEST(VessaGUIModule, AtlasSettingsReadFromTheEngineConfiguration)
{
	FUISettingsRestore Restore;
	// The second key adds a map entry written as a pair of key and value. Its value names two
	// fields only, which the last checks of this test rely on.
	FEngineIniProject Project(
		"[/Script/VessaGUI.VessaUISettings]\n"
		"DefaultAtlasSetting=(AtlasTextureMaxSize=SIZE_512x512,AtlasTextureUseSRGB=False,AtlasTextureFilter=TF_Nearest,SpaceBetweenSprites=0)\n"
		"+AtlasSettingForSpecificPackingTag=(Icons, (AtlasTextureMaxSize=SIZE_4096x4096,AtlasTextureFilter=TF_Bilinear))\n");
	ReloadSettingsFrom(Project.Dir("Config"), Project.Dir("Saved/Config"));
	const UVessaUISettings* Settings = GetDefault<UVessaUISettings>();
	EXPECT_EQ(Settings->DefaultAtlasSetting.AtlasTextureMaxSize, EVessaUIAtlasTextureSizeType::SIZE_512x512);
	EXPECT_FALSE(Settings->DefaultAtlasSetting.AtlasTextureUseSRGB);
	EXPECT_EQ(Settings->DefaultAtlasSetting.AtlasTextureFilter.GetValue(), TF_Nearest);
	EXPECT_EQ(Settings->DefaultAtlasSetting.SpaceBetweenSprites, 0);
	const FVessaUIAtlasSettings* Icons = Settings->AtlasSettingForSpecificPackingTag.Find(FName(TEXT("Icons")));
	ASSERT_NE(Icons, nullptr);
	EXPECT_EQ(Icons->AtlasTextureMaxSize, EVessaUIAtlasTextureSizeType::SIZE_4096x4096);
	EXPECT_EQ(Icons->AtlasTextureFilter.GetValue(), TF_Bilinear);
	EXPECT_TRUE(Icons->AtlasTextureUseSRGB) << "fields the text leaves out keep the struct's defaults";
	// The default setting above says 0 and no sRGB, so 2 and true here show that missing fields
	// come from the struct and not from DefaultAtlasSetting.
	EXPECT_EQ(Icons->SpaceBetweenSprites, 2);
}

TEST(VessaGUIModule, CustomVersionIsRegisteredBeforeAnyModuleStarts)
{
	// Saved data records custom versions under this key, so the value has to stay the same for
	// existing assets to be read with their version.
	const FGuid Expected(0x7AE4C85F, 0x2F2C4BD9, 0x979AAB5C, 0x64E2652F);
	const FCustomVersion* Version = FCustomVersionContainer::GetRegistered().GetVersion(Expected);
	ASSERT_NE(Version, nullptr);
	EXPECT_EQ(Version->Version, 6);
	EXPECT_EQ(Version->FriendlyName, FName(TEXT("VessaGUI")));
	// The registered number and the enum's latest value are checked separately, so a new version
	// has to change both expectations.
	EXPECT_EQ(FVessaGUICustomVersion::LatestVersion, 6);
}
