#pragma once
// Administration: kicks, bans, forced settlement and instance closing.
#include "CoreMinimal.h"
#include "Subsystems/GameInstanceSubsystem.h"
#include "TarnEventDelegates.h"
#include "TarnRecords.h"

#ifndef TARNNET_API
#define TARNNET_API
#endif

class UGameInstance;

class UTarnAdminSubsystem : public UGameInstanceSubsystem
{
	UCLASS_BODY(UTarnAdminSubsystem, UGameInstanceSubsystem, TarnNet)

public:
	// Through the context's world, then its game instance; null when any link is missing.
	UFUNCTION(Get, FUNC_Static | FUNC_BlueprintPure, "WorldContextObject")
	TARNNET_API static UTarnAdminSubsystem* Get(const UObject* WorldContextObject);
	// The game instance's own; null without one.
	TARNNET_API static UTarnAdminSubsystem* GetForGameInstance(const UGameInstance* GameInstance);
};
