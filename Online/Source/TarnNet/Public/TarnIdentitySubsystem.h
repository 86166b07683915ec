#pragma once
// Identity providers and identity assignment after login.
#include "CoreMinimal.h"
#include "Subsystems/GameInstanceSubsystem.h"
#include "TarnEventDelegates.h"
#include "TarnRecords.h"

#ifndef TARNNET_API
#define TARNNET_API
#endif

class UGameInstance;

class UTarnIdentitySubsystem : public UGameInstanceSubsystem
{
	UCLASS_BODY(UTarnIdentitySubsystem, UGameInstanceSubsystem, TarnNet)

public:
	// Through the context's world (null instead of failing), then its game instance; null when any link is missing.
	UFUNCTION(Get, FUNC_Static | FUNC_BlueprintPure, "WorldContextObject")
	TARNNET_API static UTarnIdentitySubsystem* Get(const UObject* WorldContextObject);
	// The game instance's own; null without one.
	TARNNET_API static UTarnIdentitySubsystem* GetForGameInstance(const UGameInstance* GameInstance);

	// The identity assignment on the engine's post-login event; unset on a network client.
	FDelegateHandle PostLoginHandle;

	TARNNET_API void Deinitialize() override;
};
