#pragma once
// The lobby's match queue and matcher.
#include "CoreMinimal.h"
#include "Subsystems/GameInstanceSubsystem.h"
#include "TarnEventDelegates.h"
#include "TarnRecords.h"
#include "TarnMatchmakingRecords.h"
#include "TarnTables.h"
#include "Containers/Ticker.h"
#include "UObject/WeakObjectPtr.h"

class ATarnPlayerController;

#ifndef TARNNET_API
#define TARNNET_API
#endif

class UGameInstance;

class UTarnMatcherSubsystem : public UGameInstanceSubsystem
{
	UCLASS_BODY(UTarnMatcherSubsystem, UGameInstanceSubsystem, TarnNet)

public:
	// Through the context's world (null instead of failing), then its game instance; null when any link is missing.
	UFUNCTION(Get, FUNC_Static | FUNC_BlueprintPure, "WorldContextObject")
	TARNNET_API static UTarnMatcherSubsystem* Get(const UObject* WorldContextObject);
	// The game instance's own; null without one.
	TARNNET_API static UTarnMatcherSubsystem* GetForGameInstance(const UGameInstance* GameInstance);

	// In order of joining.
	TArray<FTarnQueueEntry> Queue;
	TArray<FTarnPendingMatch> PendingMatches;
	// The controllers of each match under ready check, by match id.
	TMap<FGuid, TArray<TWeakObjectPtr<ATarnPlayerController>>> ReadyCheckPlayers;
	// Per player, the players of its recent matches, oldest first.
	TMap<FGuid, TArray<FGuid>> RecentOpponents;
	// Until when each player may not queue; overwritten, never removed.
	FTarnPlayerDeadlineMap DodgeDeadlines;
	// The matcher's tick on the core ticker.
	FTSTicker::FDelegateHandle MatcherTickerHandle;

	// Remembers the players of a formed match for each other, teammates as well as opponents:
	// each player's list gains every other player it does not hold yet (zero ids and repeats
	// in PlayerIds are skipped), then loses its oldest entries while longer than
	// RecentOpponentMemory (at least 1; 8 without settings).
	TARNNET_API void RememberMatchPlayers(const TArray<FGuid>& PlayerIds);

	TARNNET_API void Deinitialize() override;
};
