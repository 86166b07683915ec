#pragma once
// Profiles and profile blocks.
#include "CoreMinimal.h"
#include "Subsystems/GameInstanceSubsystem.h"
#include "TarnEventDelegates.h"
#include "TarnRecords.h"

#ifndef TARNNET_API
#define TARNNET_API
#endif

class UGameInstance;

class UTarnProfileSubsystem : public UGameInstanceSubsystem
{
	UCLASS_BODY(UTarnProfileSubsystem, UGameInstanceSubsystem, TarnNet)

public:
	// Through the context's world (null instead of failing), then its game instance; null when any link is missing.
	UFUNCTION(Get, FUNC_Static | FUNC_BlueprintPure, "WorldContextObject")
	TARNNET_API static UTarnProfileSubsystem* Get(const UObject* WorldContextObject);
	// The game instance's own; null without one.
	TARNNET_API static UTarnProfileSubsystem* GetForGameInstance(const UGameInstance* GameInstance);

	UPROPERTY(OnBehaviorChanged, CPF_BlueprintAssignable)
	FTarnBehaviorChanged OnBehaviorChanged;
	UPROPERTY(OnMatchHistoryUpdated, CPF_BlueprintAssignable)
	FTarnMatchHistoryUpdated OnMatchHistoryUpdated;
};
