#pragma once
// The base of settings classes: a config class whose default object holds the values, with
// the place it takes in the settings window (container, category, section).
#include "CoreMinimal.h"
#include "UObject/Object.h"

class UDeveloperSettings : public UObject
{
	UCLASS_BODY(UDeveloperSettings, UObject, DeveloperSettings, CLASS_Abstract)

public:
	// "Project" unless a class says otherwise.
	virtual FName GetContainerName() const { return FName(TEXT("Project")); }
	// "Game" unless a class says otherwise.
	virtual FName GetCategoryName() const { return FName(TEXT("Game")); }
	// The class name unless a class says otherwise.
	virtual FName GetSectionName() const { return GetClass()->GetFName(); }
};
