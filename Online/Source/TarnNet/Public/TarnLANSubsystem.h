#pragma once
// LAN discovery, hosting and joining.
#include "CoreMinimal.h"
#include "Subsystems/GameInstanceSubsystem.h"
#include "TarnEventDelegates.h"
#include "TarnRecords.h"
#include "TarnAccountRecords.h"

#ifndef TARNNET_API
#define TARNNET_API
#endif

class UGameInstance;

class UTarnLANSubsystem : public UGameInstanceSubsystem
{
	UCLASS_BODY(UTarnLANSubsystem, UGameInstanceSubsystem, TarnNet)

public:
	// Through the context's world (null instead of failing), then its game instance; null when any link is missing.
	UFUNCTION(Get, FUNC_Static | FUNC_BlueprintPure, "WorldContextObject")
	TARNNET_API static UTarnLANSubsystem* Get(const UObject* WorldContextObject);
	// The game instance's own; null without one.
	TARNNET_API static UTarnLANSubsystem* GetForGameInstance(const UGameInstance* GameInstance);

	UPROPERTY(OnRoomsUpdated, CPF_BlueprintAssignable)
	FLANRoomsUpdated OnRoomsUpdated;

	// The settings of the room being advertised and of the one waiting to be hosted.
	FTarnLANHostSettings AdvertisedSettings;
	FTarnLANHostSettings PendingHostSettings;
};
