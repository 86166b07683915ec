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
class APlayerController;

class UTarnClientSubsystem : public UGameInstanceSubsystem
{
	UCLASS_BODY(UTarnClientSubsystem, UGameInstanceSubsystem, TarnNet)

public:
	// Through the context's world (null instead of failing), then its game instance; null when any link is missing.
	UFUNCTION(Get, FUNC_Static | FUNC_BlueprintCallable | FUNC_BlueprintPure, "WorldContextObject")
	TARNNET_API static UTarnClientSubsystem* Get(const UObject* WorldContextObject);
	// The game instance's own; null without one.
	TARNNET_API static UTarnClientSubsystem* GetForGameInstance(const UGameInstance* GameInstance);

	// The room's join token still to be submitted after arrival, and its trace text.
	FString PendingJoinToken;
	FString PendingTrace;
	// The travel under way: where to go back to, the URL up to its options, its ids, its start
	// (platform seconds) and its time limit.
	FString LobbyAddress;
	FString TravelTarget;
	FGuid TravelInstanceId;
	FGuid TravelTraceId;
	double TravelStartTime = 0.0;
	float TravelTimeout = 20.f;
	bool bTravelPending = false;
	// A travel timed out and the lobby is still to hear of it.
	bool bReportTravelFailed = false;
	// The travel watchdog on the core ticker.
	FTSTicker::FDelegateHandle TravelTickerHandle;

	// Registers the travel watchdog, in every role.
	TARNNET_API void Initialize(FSubsystemCollectionBase& Collection) override;
	// The travel watchdog, every 0.5 s; true to keep ticking.
	TARNNET_API bool TickTravel(float DeltaTime);
	TARNNET_API void BeginTravel(const FString& InLobbyAddress, const FString& Url, const FGuid& InstanceId, const FGuid& TraceId, float TimeoutSeconds);
	// Every controller begin-play of a client process: the arrival of a pending travel, or the
	// report of a failed one.
	TARNNET_API void OnControllerBeginPlay(APlayerController* Controller);
	UFUNCTION(IsTravelPending, FUNC_BlueprintCallable | FUNC_BlueprintPure | FUNC_Const)
	bool IsTravelPending() const { return bTravelPending; }
	TARNNET_API void Deinitialize() override;
};
