/*
 * Checks that an ini section fills the default object of a settings class and that new objects
 * inherit the result. FTempProject supplies the directories and the ini file, and the test points
 * GConfig at a local cache just long enough to reload the defaults from it.
 */
#include "ExampleClasses.h"
#include "Engine/DeveloperSettings.h"
#include "Misc/ConfigCacheIni.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>

namespace
{
// Has one property for each kind of value the ini text must parse into, plus one that is not
// config.
class UExampleSettings : public UDeveloperSettings
{
	UCLASS_BODY(UExampleSettings, UDeveloperSettings, CoreUObjectTests, CLASS_DefaultConfig, TEXT("Game"))
public:
	UPROPERTY(Modes, CPF_Config)
	TArray<FExampleRecord> Modes;
	UPROPERTY(Port, CPF_Config)
	int32 Port = 7777;
	UPROPERTY(Shape, CPF_Config)
	EExampleShape Shape = EExampleShape::Circle;
	UPROPERTY(Limits, CPF_Config)
	TMap<FName, int32> Limits;
	UPROPERTY(Font, CPF_Config)
	TSoftObjectPtr<UObject> Font;
	// Registered with accessors, so SetWidthCalls can show that loading goes through SetWidth.
	UPROPERTY(Width, CPF_Config, &ThisClass::GetWidth, &ThisClass::SetWidth)
	float Width = 1.f;
	// Lacks CPF_Config: the ini sets it to 5 and it must stay 1.
	UPROPERTY(NotConfig)
	int32 NotConfig = 1;

	float GetWidth() const { return Width; }
	void SetWidth(float Value) { Width = Value; ++SetWidthCalls; }
	int32 SetWidthCalls = 0;
};

struct FTempProject
{
	FTempProject()
	{
		Root = std::filesystem::temp_directory_path() / ("coreuobject-config-" + std::to_string(::getpid()));
		std::filesystem::create_directories(Root / "Config");
		std::filesystem::create_directories(Root / "Saved" / "Config");
	}
	~FTempProject() { std::filesystem::remove_all(Root); }
	void Write(const char* Name, const char* Text) { std::ofstream(Root / "Config" / Name) << Text; }
	FString Dir(const char* Sub) const { return FString((Root / Sub).string().c_str()); }
	std::filesystem::path Root;
};
}

TEST(ConfigTests, DefaultObjectLoadsStructArraysMapsEnumsAndSoftPaths)
{
	FTempProject Project;
	// The quoted comma must not split Label. The third Modes entry has a Count that is not a
	// number and is dropped whole, so three lines give two elements.
	Project.Write("DefaultGame.ini",
		"[/Script/CoreUObjectTests.ExampleSettings]\n"
		"+Modes=(Count=2,Label=\"Duel, ranked\",Shape=Square)\n"
		"+Modes=(Count=4,Label=Party)\n"
		"+Modes=(Count=oops)\n"
		"Port=9000\n"
		"Shape=Triangle\n"
		"+Limits=(Ranked, 3)\n"
		"+Limits=(Casual, 8)\n"
		"Font=/VessaGUI/DefaultFont_DistanceField.DefaultFont_DistanceField\n"
		"Width=2.5\n"
		"NotConfig=5\n");
	FConfigCacheIni Config(Project.Dir("Config"), Project.Dir("Saved/Config"), FString());
	// Config is local to the test, so GConfig must be put back before it goes out of scope.
	FConfigCacheIni* Previous = GConfig;
	GConfig = &Config;
	const UExampleSettings* Settings = GetDefault<UExampleSettings>();
	// The default object may already exist from earlier use, so it is reloaded explicitly while
	// GConfig points at the test's cache.
	GetMutableDefault<UExampleSettings>()->ReloadConfig();
	GConfig = Previous;

	ASSERT_EQ(Settings->Modes.Num(), 2);
	EXPECT_EQ(Settings->Modes[0].Count, 2);
	EXPECT_EQ(Settings->Modes[0].Label, FString(TEXT("Duel, ranked")));
	EXPECT_EQ(Settings->Modes[0].Shape, EExampleShape::Square);
	EXPECT_EQ(Settings->Modes[1].Label, FString(TEXT("Party")));
	EXPECT_EQ(Settings->Port, 9000);
	EXPECT_EQ(Settings->Shape, EExampleShape::Triangle);
	ASSERT_EQ(Settings->Limits.Num(), 2);
	EXPECT_EQ(Settings->Limits[TEXT("Casual")], 8);
	EXPECT_EQ(Settings->Font.ToString(), FString(TEXT("/VessaGUI/DefaultFont_DistanceField.DefaultFont_DistanceField")));
	EXPECT_FLOAT_EQ(Settings->Width, 2.5f);
	EXPECT_GE(Settings->SetWidthCalls, 1);
	EXPECT_EQ(Settings->NotConfig, 1);
	EXPECT_EQ(Settings->GetSectionName(), FName(TEXT("ExampleSettings")));

	// New objects of the class start from the configured defaults.
	UExampleSettings* Fresh = NewObject<UExampleSettings>();
	// GConfig is already restored here, so 9000 comes from the default object and not from reading
	// the temporary ini again.
	EXPECT_EQ(Fresh->Port, 9000);
	EXPECT_EQ(Fresh->Modes.Num(), 2);
}
