#pragma once
// The project's input settings ([/Script/Engine.InputSettings] of the Input configuration):
// which player-input and input-component classes the engine makes for players and actors.
#include "CoreMinimal.h"
#include "Engine/DeveloperSettings.h"
#include "UObject/SoftObjectPtr.h"

class UInputComponent;
class UPlayerInput;

class UInputSettings : public UDeveloperSettings
{
	UCLASS_BODY(UInputSettings, UDeveloperSettings, Engine, CLASS_DefaultConfig, TEXT("Input"))

public:
	UInputSettings();

	UPROPERTY(DefaultPlayerInputClass, CPF_Config)
	TSoftClassPtr<UPlayerInput> DefaultPlayerInputClass;
	UPROPERTY(DefaultInputComponentClass, CPF_Config)
	TSoftClassPtr<UInputComponent> DefaultInputComponentClass;

	// The configured classes, loaded; the engine's own when a name does not resolve to a
	// class of the right kind (a warning says which).
	ENGINE_API static UClass* GetDefaultPlayerInputClass();
	ENGINE_API static UClass* GetDefaultInputComponentClass();
};

// The classes the reflected members above name: their registration needs them complete by
// the end of any file that includes this one, and including them last keeps include cycles harmless.
#include "Components/InputComponent.h"
#include "GameFramework/PlayerInput.h"
