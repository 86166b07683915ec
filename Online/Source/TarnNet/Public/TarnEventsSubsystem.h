#pragma once
// The online layer's events for game scripts: every service raises its happenings here, on
// the game instance of the world it works in. A service that finds no events object skips
// the event.
#include "CoreMinimal.h"
#include "Subsystems/GameInstanceSubsystem.h"
#include "TarnEventDelegates.h"

class UGameInstance;

#ifndef TARNNET_API
#define TARNNET_API
#endif

class UTarnEventsSubsystem : public UGameInstanceSubsystem
{
	UCLASS_BODY(UTarnEventsSubsystem, UGameInstanceSubsystem, TarnNet)

public:
	// The context's world, its game instance, then its events object; null when any link is
	// missing (never a log line).
	UFUNCTION(Get, FUNC_Static | FUNC_BlueprintCallable | FUNC_BlueprintPure, "WorldContextObject")
	TARNNET_API static UTarnEventsSubsystem* Get(const UObject* WorldContextObject);
	// The game instance's own; null without one.
	TARNNET_API static UTarnEventsSubsystem* GetForGameInstance(const UGameInstance* GameInstance);

	UPROPERTY(OnInstanceStateChanged, CPF_BlueprintAssignable)
	FTarnOnInstanceStateChanged OnInstanceStateChanged;
	UPROPERTY(OnMatchFound, CPF_BlueprintAssignable)
	FTarnOnMatchFound OnMatchFound;
	UPROPERTY(OnMatchFailed, CPF_BlueprintAssignable)
	FTarnOnMatchFailed OnMatchFailed;
	UPROPERTY(OnAssignmentReceived, CPF_BlueprintAssignable)
	FTarnOnAssignmentReceived OnAssignmentReceived;
	UPROPERTY(OnTravelArrived, CPF_BlueprintAssignable)
	FTarnOnTravelArrived OnTravelArrived;
	UPROPERTY(OnTravelFailed, CPF_BlueprintAssignable)
	FTarnOnTravelFailed OnTravelFailed;
	UPROPERTY(OnPlayerJoined, CPF_BlueprintAssignable)
	FTarnOnPlayerJoined OnPlayerJoined;
	UPROPERTY(OnPlayerLeft, CPF_BlueprintAssignable)
	FTarnOnPlayerLeft OnPlayerLeft;
	UPROPERTY(OnReadyChanged, CPF_BlueprintAssignable)
	FTarnOnReadyChanged OnReadyChanged;
	UPROPERTY(OnGameStart, CPF_BlueprintAssignable)
	FTarnOnGameStart OnGameStart;
	UPROPERTY(OnGameEnd, CPF_BlueprintAssignable)
	FTarnOnGameEnd OnGameEnd;
	UPROPERTY(OnError, CPF_BlueprintAssignable)
	FTarnOnError OnError;
	UPROPERTY(OnProfileUpdated, CPF_BlueprintAssignable)
	FTarnOnProfileUpdated OnProfileUpdated;
	UPROPERTY(OnBotJoined, CPF_BlueprintAssignable)
	FTarnOnBotJoined OnBotJoined;
	UPROPERTY(OnMatchSettled, CPF_BlueprintAssignable)
	FTarnOnMatchSettled OnMatchSettled;
	UPROPERTY(OnQueueChanged, CPF_BlueprintAssignable)
	FTarnOnQueueChanged OnQueueChanged;
	UPROPERTY(OnReadyCheckStarted, CPF_BlueprintAssignable)
	FTarnOnReadyCheckStarted OnReadyCheckStarted;
	UPROPERTY(OnPlayerDisconnected, CPF_BlueprintAssignable)
	FTarnOnPlayerDisconnected OnPlayerDisconnected;
	UPROPERTY(OnPlayerReconnected, CPF_BlueprintAssignable)
	FTarnOnPlayerReconnected OnPlayerReconnected;
	UPROPERTY(OnReconnectExpired, CPF_BlueprintAssignable)
	FTarnOnReconnectExpired OnReconnectExpired;
	UPROPERTY(OnSafeToLeave, CPF_BlueprintAssignable)
	FTarnOnSafeToLeave OnSafeToLeave;
	UPROPERTY(OnRemakeTriggered, CPF_BlueprintAssignable)
	FTarnOnRemakeTriggered OnRemakeTriggered;
	UPROPERTY(OnAfkDetected, CPF_BlueprintAssignable)
	FTarnOnAfkDetected OnAfkDetected;
	UPROPERTY(OnSurrenderVoteStarted, CPF_BlueprintAssignable)
	FTarnOnSurrenderVoteStarted OnSurrenderVoteStarted;
	UPROPERTY(OnSurrenderVoteUpdated, CPF_BlueprintAssignable)
	FTarnOnSurrenderVoteUpdated OnSurrenderVoteUpdated;
	UPROPERTY(OnSurrenderPassed, CPF_BlueprintAssignable)
	FTarnOnSurrenderPassed OnSurrenderPassed;
	UPROPERTY(OnSeriesStarted, CPF_BlueprintAssignable)
	FTarnOnSeriesStarted OnSeriesStarted;
	UPROPERTY(OnRoundEnded, CPF_BlueprintAssignable)
	FTarnOnRoundEnded OnRoundEnded;
	UPROPERTY(OnSeriesFinished, CPF_BlueprintAssignable)
	FTarnOnSeriesFinished OnSeriesFinished;
	UPROPERTY(OnSeasonChanged, CPF_BlueprintAssignable)
	FTarnOnSeasonChanged OnSeasonChanged;
	UPROPERTY(OnSpectatorJoined, CPF_BlueprintAssignable)
	FTarnOnSpectatorJoined OnSpectatorJoined;
	UPROPERTY(OnSpectatorLeft, CPF_BlueprintAssignable)
	FTarnOnSpectatorLeft OnSpectatorLeft;
	UPROPERTY(OnLateJoin, CPF_BlueprintAssignable)
	FTarnOnLateJoin OnLateJoin;
	UPROPERTY(OnTeamBalanced, CPF_BlueprintAssignable)
	FTarnOnTeamBalanced OnTeamBalanced;
	UPROPERTY(OnBotReplaced, CPF_BlueprintAssignable)
	FTarnOnBotReplaced OnBotReplaced;
};
