#pragma once
// The client side of assignment and travel.
#include "CoreMinimal.h"
#include "Subsystems/GameInstanceSubsystem.h"
#include "TarnEventDelegates.h"
#include "TarnRecords.h"
#include "Containers/Ticker.h"

#ifndef TARNNET_API
#define TARNNET_API
#endif

class UGameInstance;

class UTarnClientSubsystem : public UGameInstanceSubsystem
{
	UCLASS_BODY(UTarnClientSubsystem, UGameInstanceSubsystem, TarnNet)

public:
	// Through the context's world (null instead of failing), then its game instance; null when any link is missing.
	UFUNCTION(Get, FUNC_Static | FUNC_BlueprintPure, "WorldContextObject")
	TARNNET_API static UTarnClientSubsystem* Get(const UObject* WorldContextObject);
	// The game instance's own; null without one.
	TARNNET_API static UTarnClientSubsystem* GetForGameInstance(const UGameInstance* GameInstance);

	// How long a travel to a room may take before the watchdog gives up.
	float TravelTimeoutSeconds = 20.f;
	// The travel watchdog on the core ticker.
	FTSTicker::FDelegateHandle TravelTickerHandle;

	// Registers the travel watchdog, in every role.
	TARNNET_API void Initialize(FSubsystemCollectionBase& Collection) override;
	// The travel watchdog, every 0.5 s; true to keep ticking.
	TARNNET_API bool TickTravel(float DeltaTime);
	TARNNET_API void Deinitialize() override;
};
