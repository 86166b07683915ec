#pragma once
// Profiles and profile blocks.
#include "CoreMinimal.h"
#include "Subsystems/GameInstanceSubsystem.h"
#include "TarnEventDelegates.h"
#include "TarnRecords.h"
#include "TarnProfileStore.h"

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

	// The blocks a profile may hold, by block id.
	TMap<FName, FTarnProfileBlockDefinition> BlockDefinitions;
	// Owned; chosen when the service starts.
	TSharedPtr<ITarnProfileStore> Store;
	// Profiles loaded so far, by player id.
	TMap<FGuid, FTarnProfileData> Profiles;

	// Drops the cache without saving (every change was saved when made), the store and the
	// block definitions.
	TARNNET_API void Deinitialize() override;
};
