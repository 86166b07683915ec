/*
 * An abstract subsystem base with typed access to a game instance and its own world lookup.
 */
#pragma once
#include "CoreMinimal.h"
#include "Subsystems/Subsystem.h"

class UGameInstance;

class UGameInstanceSubsystem : public USubsystem
{
	UCLASS_BODY(UGameInstanceSubsystem, USubsystem, Engine, CLASS_Abstract)

public:
	UGameInstance* GetGameInstance() const;
	UWorld* GetWorld() const override;
};
