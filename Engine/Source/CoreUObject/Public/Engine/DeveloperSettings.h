#pragma once
// UDeveloperSettings: the base of project settings objects. A subclass names its config file
// (UCLASS_BODY(..., TEXT("Game"))) and its default object holds the settings, loaded from
// [/Script/<Module>.<Class>] before game code runs.
#include "UObject/Object.h"

class UDeveloperSettings : public UObject
{
	UCLASS_BODY(UDeveloperSettings, UObject, DeveloperSettings, CLASS_Abstract)

public:
	// Where an editor would list the settings: container, category, section.
	virtual FName GetContainerName() const { return FName(TEXT("Project")); }
	virtual FName GetCategoryName() const { return CategoryName; }
	virtual FName GetSectionName() const { return SectionName.IsNone() ? GetClass()->GetFName() : SectionName; }

protected:
	FName CategoryName = FName(TEXT("Game"));
	FName SectionName;
};
