/*
 * Checks that a class derived from UDeveloperSettings gets a default object carrying its in-class
 * defaults, and that its placement names and class flags come out as expected.
 */
#include "Engine/DeveloperSettings.h"
#include "UObject/UObjectGlobals.h"

#include <gtest/gtest.h>

namespace
{
class UExampleSettings : public UDeveloperSettings
{
	UCLASS_BODY(UExampleSettings, UDeveloperSettings, DeveloperSettings, TEXT("Game"))

public:
	FName GetCategoryName() const override { return FName(TEXT("Example")); }

	UPROPERTY(Limit, CPF_Config)
	int32 Limit = 7;
};
}

TEST(DeveloperSettingsTests, DefaultObjectCarriesTheDefaultsAndThePlacement)
{
	const UExampleSettings* Settings = GetDefault<UExampleSettings>();
	ASSERT_NE(Settings, nullptr);
	EXPECT_EQ(Settings->Limit, 7);
	EXPECT_TRUE(Settings->GetClass()->IsConfigClass());
	EXPECT_EQ(Settings->GetContainerName(), FName(TEXT("Project")));
	EXPECT_EQ(Settings->GetCategoryName(), FName(TEXT("Example")));
	// Neither this name nor the container is overridden above: the section is expected to be the
	// class name without its U.
	EXPECT_EQ(Settings->GetSectionName(), FName(TEXT("ExampleSettings")));
	EXPECT_TRUE(UDeveloperSettings::StaticClass()->HasAnyClassFlags(CLASS_Abstract));
}
