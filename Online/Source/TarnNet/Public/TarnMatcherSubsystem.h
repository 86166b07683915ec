#pragma once
// The lobby's match queue and matcher.
#include "CoreMinimal.h"
#include "Subsystems/GameInstanceSubsystem.h"
#include "TarnEventDelegates.h"
#include "TarnRecords.h"
#include "TarnMatchmakingRecords.h"
#include "TarnMatchDimension.h"
#include "TarnTables.h"
#include "Containers/Ticker.h"
#include "UObject/WeakObjectPtr.h"

class ATarnPlayerController;
class APlayerController;

#ifndef TARNNET_API
#define TARNNET_API
#endif

class UGameInstance;

// The one rating a party queues with: 0 without ratings; Average drops the fraction; Weighted
// is floor(0.7 x max + 0.3 x integer average + 0.5); Max (and any other value) the largest.
TARNNET_API int32 AggregatePartyElo(const TArray<int32>& Ratings, ETarnPartyEloMode Mode);

// 980 and 1020 give 1020, 1000 and 1014; false with OutError "max", "average" or "weighted".
TARNNET_API bool TarnPartyEloSelfCheck(FString& OutError);
// A memory of A:[B], B:[A] counts one hit for A against B and none against a third player;
// false with OutError "recent_hit" or "recent_miss".
TARNNET_API bool TarnRecentOpponentSelfCheck(FString& OutError);

// Every way of filling one team of TeamSize exactly with whole groups (each a list of queue
// indices) among the first min(Groups, 10): depth first, in lexicographic order of the chosen
// group indices. Each side's oldest time is never later than Now.
TARNNET_API TArray<FTarnMatchSide> TarnBuildTeamSides(const TArray<TArray<int32>>& Groups, const TArray<FTarnQueueEntry>& Queue, int32 TeamSize, double Now);

// The multi-team packer's search: fills each of TeamCount teams with whole parties (sorted as
// the packer sorts them) whose sizes add up to exactly TeamSize. OutTeams[t] lists the party
// indices of team t in the order placed. False when no packing exists or the search would
// take more than NodeLimit steps (then OutTeams is empty).
TARNNET_API bool TarnPackParties(const TArray<FTarnPartyGroup>& Parties, int32 TeamCount, int32 TeamSize, TArray<TArray<int32>>& OutTeams, int32 NodeLimit = 50000);

// The teams text of a packed match: per team in search order "[team<number>:", per party
// "party<size>(" with each member's controller name (or "None") and a blank, ") ", then "] ".
TARNNET_API FString TarnPackedTeamsText(const TArray<TArray<int32>>& Teams, const TArray<int32>& TeamNumbers, const TArray<FTarnPartyGroup>& Parties,
	const TArray<FTarnQueueEntry>& Queue);

class UTarnMatcherSubsystem : public UGameInstanceSubsystem
{
	UCLASS_BODY(UTarnMatcherSubsystem, UGameInstanceSubsystem, TarnNet)

public:
	// Through the context's world (null instead of failing), then its game instance; null when any link is missing.
	UFUNCTION(Get, FUNC_Static | FUNC_BlueprintCallable | FUNC_BlueprintPure, "WorldContextObject")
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
	// When each player of RecentOpponents was last matched (monotonic seconds): a lobby that runs
	// for weeks must not keep every player it ever matched.
	TMap<FGuid, double> RecentOpponentsSeenAt;
	double RecentOpponentsPrunedAt = 0.0;
	// A player's memory goes once it has not been matched for this long, and past this many
	// players the longest unmatched go first.
	static constexpr double RecentOpponentsMaxAgeSeconds = 6.0 * 3600.0;
	static constexpr int32 RecentOpponentsMaxPlayers = 100000;
	TARNNET_API void PruneRecentOpponents(double Now);
	// Until when each player may not queue; overwritten, never removed.
	FTarnPlayerDeadlineMap DodgeDeadlines;
	// What two sides' first players must agree on to meet, asked in order; the matcher's start
	// registers Mode, PartySize and Elo. Empty, nothing keeps two sides apart.
	TArray<TSharedRef<ITarnMatchDimension>> Dimensions;
	// The matcher's tick on the core ticker.
	FTSTicker::FDelegateHandle MatcherTickerHandle;
	// Players waiting for an automatic party, per mode (modes ignore case), in arrival order.
	TMap<FString, TArray<TWeakObjectPtr<APlayerController>>> AutoPartyPools;
	// The queue length last announced with OnQueueChanged.
	int32 LastQueueCount = 0;
	bool bReadyLogged = false;
	double LastWaitingLogTime = 0.0;

	UFUNCTION(GetQueueCount, FUNC_BlueprintCallable | FUNC_BlueprintPure)
	TARNNET_API int32 GetQueueCount() const { return Queue.Num(); }

	// Appends the controller's entry (server side only). PartyId zero: a party of its own; Elo
	// above 0 replaces the player's rating. False, with a line, while the player's dodge
	// deadline is ahead or while this controller already has an entry (of any mode).
	TARNNET_API bool Enqueue(ATarnPlayerController* Controller, const FString& Mode, const FGuid& PartyId, int32 Elo, bool bFullPartyTeam);
	// Removes the controller's entries (a null controller: the entries whose controller is
	// gone); true when any went.
	TARNNET_API bool CancelQueue(ATarnPlayerController* Controller);
	// Drops the entries that waited longer than the maximum wait and tells each one's player.
	TARNNET_API void ExpireQueue();
	// Puts the player under the dodge cooldown when the penalty is enabled.
	TARNNET_API void ApplyDodgePenalty(const FGuid& PlayerId);
	// One choice of the two-team pass over the current queue: the best pairing of whole parties
	// of all two-team modes in Modes (as the match policy picks it), else, with bot fill on, the
	// best match that bots complete. False when there is none. Writes the pass's rejection,
	// policy and bot-fill lines.
	TARNNET_API bool PlanTwoTeamMatch(const TArray<FString>& Modes, double Now, FTarnMatchProposal& OutPlan);

	// The bot-filled choice of the two-team pass; writes a "BotFillCandidate" line for each
	// better one found.
	TARNNET_API bool PlanBotFill(const TArray<FString>& Modes, double Now, FTarnMatchProposal& OutPlan) const;
	// Whether every one of the matcher's dimensions lets the first players of two sides meet;
	// the first that refuses decides, and the later ones are not asked.
	TARNNET_API bool AreCompatible(const FTarnQueueEntry& A, const FTarnQueueEntry& B) const;

	// Ends a match's ready check: each of its players still connected gets the failure notice.
	TARNNET_API void FailReadyCheck(const FGuid& MatchId, int32 Code, const FString& Message);
	// Forgets the match's ready-check players once none of them has its check open any more.
	TARNNET_API void ForgetAnsweredReadyCheck(const FGuid& MatchId);

	// Remembers the players of a formed match for each other, teammates as well as opponents:
	// each player's list gains every other player it does not hold yet (zero ids and repeats
	// in PlayerIds are skipped), then loses its oldest entries while longer than
	// RecentOpponentMemory (at least 1; 8 without settings).
	TARNNET_API void RememberMatchPlayers(const TArray<FGuid>& PlayerIds);
	// The same over the player ids of the controllers' player states, in controller order;
	// controllers without one are skipped. Called when a match is declared found.
	TARNNET_API void RecordRecentOpponents(const TArray<ATarnPlayerController*>& Controllers);
	// For each player of TeamA with a memory, one per player of TeamB that it holds. Only
	// TeamA's memories are consulted.
	TARNNET_API int32 CountRecentOpponentHits(const TArray<FGuid>& TeamA, const TArray<FGuid>& TeamB) const;

	// --- Start and tick.
	// Waits for the game instance's world when the service starts before it.
	FDelegateHandle WorldReadyHandle;
	TARNNET_API void Initialize(FSubsystemCollectionBase& Collection) override;
	// Registers the dimensions and the matcher tick; nothing on a client.
	TARNNET_API void StartMatcher(UWorld* InWorld = nullptr);
	// The matcher's periodic run; true to keep ticking.
	TARNNET_API bool TickMatcher(float DeltaTime);

	// --- Carrying formed matches to their rooms.
	// Advances every pending match: its SETMATCH acknowledgement, the wait for its room, the
	// hand-off to the players' ready checks, or its rejection. Walks from the last to the first.
	TARNNET_API void ProcessPendingMatches();
	// Removes the pending match and tells its players (nothing for an index outside the list).
	TARNNET_API void RejectPendingMatch(int32 Index, int32 Code, const FString& Reason);

	TARNNET_API void Deinitialize() override;

	// Forms up to eight two-team matches from the queue; writes "Waiting" now and then while
	// nothing can be matched.
	TARNNET_API void MatchTwoTeamModes();
	// Forms at most one match of three or more teams by packing whole parties.
	TARNNET_API void PackMultiTeamModes();
	// Takes a chosen two-team plan out of the queue and binds it to a room: a ready room, a warm
	// room or a new one. The players leave the queue even when no room is found (then false).
	TARNNET_API bool FormTwoTeamMatch(const FTarnMatchProposal& Plan, double Now);
	// Pools the controller for an automatic party of PartySize in Mode; when the pool holds
	// enough players, the first PartySize of them are queued under one new party id.
	TARNNET_API void AutoPartyJoin(APlayerController* Controller, int32 PartySize, const FString& Mode);
};
