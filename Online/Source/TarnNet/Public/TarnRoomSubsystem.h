#pragma once
// The rules of a match on a room process.
#include "CoreMinimal.h"
#include "Subsystems/GameInstanceSubsystem.h"
#include "TarnEventDelegates.h"
#include "TarnRecords.h"
#include "TarnTables.h"

#ifndef TARNNET_API
#define TARNNET_API
#endif

class UGameInstance;

class UTarnRoomSubsystem : public UGameInstanceSubsystem
{
	UCLASS_BODY(UTarnRoomSubsystem, UGameInstanceSubsystem, TarnNet)

public:
	// Through the context's world (null instead of failing), then its game instance; null when any link is missing.
	UFUNCTION(Get, FUNC_Static | FUNC_BlueprintPure, "WorldContextObject")
	TARNNET_API static UTarnRoomSubsystem* Get(const UObject* WorldContextObject);
	// The game instance's own; null without one.
	TARNNET_API static UTarnRoomSubsystem* GetForGameInstance(const UGameInstance* GameInstance);

	UPROPERTY(OnTurnStarted, CPF_BlueprintAssignable)
	FTarnTurnStarted OnTurnStarted;
	UPROPERTY(OnTurnTimeout, CPF_BlueprintAssignable)
	FTarnTurnTimeout OnTurnTimeout;
	UPROPERTY(OnTurnUpdated, CPF_BlueprintAssignable)
	FTarnTurnUpdated OnTurnUpdated;
	UPROPERTY(OnPauseChanged, CPF_BlueprintAssignable)
	FTarnPauseChanged OnPauseChanged;
	UPROPERTY(OnSpectatorDelayChanged, CPF_BlueprintAssignable)
	FTarnSpectatorDelayChanged OnSpectatorDelayChanged;

	// The room's shape until its command line says otherwise.
	FString RoomMode = TEXT("1v1");
	int32 RoomMaxPlayers = 2;
	int32 RoomTeamCount = 2;
	int32 RoomTeamSize = 1;
	int32 RoomBotFill = 0;
	int32 HealthPort = 0;
	FTarnSeriesState SeriesState;
	bool bPaused = false;
	int32 PausedTeam = -1;
	// Remainders of the turn and pause timers saved over a pause; -1 means none.
	float SavedTurnRemaining = -1.f;
	float SavedPauseRemaining = -1.f;

	// Per player: stats reported this match, outcomes reported for single players (they
	// override what the result would give), team switches done.
	TMap<FGuid, FTarnMatchStats> MatchStatsByPlayer;
	TMap<FGuid, ETarnPlayerOutcome> PlayerOutcomes;
	TMap<FGuid, int32> TeamSwitchCounts;
	// The yes voters of each team's open surrender vote.
	TMap<int32, FTarnPlayerIdSet> SurrenderYesVotes;
	// When each watched spectator's delay began; the delay's length is read anew each time.
	FTarnPlayerDeadlineMap SpectatorDelayStart;
	// Spectators whose delay still runs.
	FTarnPlayerIdSet DelayedSpectators;
	FTarnPlayerIdSet ForfeitedPlayers;
	FTarnPlayerIdSet ConcededPlayers;
};
