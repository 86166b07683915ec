#pragma once
// The lobby matcher's working records and the orderings its two match-forming paths share.
// Internal to the lobby: neither reflected nor sent. Times are engine clock seconds, only ever
// compared with each other; queue indices are positions in the matcher's queue.
#include "CoreTypes.h"
#include "Containers/Array.h"
#include "Containers/UnrealString.h"
#include "Misc/Guid.h"
#include "UObject/WeakObjectPtr.h"

class ATarnPlayerController;

#ifndef TARNNET_API
#define TARNNET_API
#endif

// One player waiting for a match.
struct FTarnQueueEntry
{
	FGuid PlayerId;
	// The queueing connection: one entry per controller; cancelling removes the controller's entry.
	TWeakObjectPtr<ATarnPlayerController> Controller;
	FString Mode;
	// The party's EffectiveElo for a member queued with its party (when 1 or more), else the
	// player's rating; 1000 without a player state.
	int32 Elo = 1000;
	double EnqueuedAt = 0.0;
	// New for every queue join.
	FGuid TraceId;
	// A player queueing alone gets a party id of its own, so every entry has one.
	FGuid PartyId;
	// -1 while waiting.
	int32 Team = -1;
	bool bAllowBots = true;
	bool bFullPartyTeam = false;
	int32 NegativeReputation = 0;
	// Every entry counts one player; entries of one party are grouped by PartyId.
	int32 PartySize = 1;
};

// The queue entries of one party within one mode, as the multi-team packer sees them.
struct FTarnPartyGroup
{
	FGuid PartyId;
	TArray<int32> QueueIndices;
	int32 Size = 0;
	double OldestEnqueuedAt = 0.0;
	double AverageElo = 0.0;
};

// A possible team of the two-team matcher, made of whole party groups of a window of at most 10.
struct FTarnMatchSide
{
	// Bit i: group i of the window. Two sides can meet only when their masks share no bit.
	int32 GroupMask = 0;
	TArray<int32> QueueIndices;
	double AverageElo = 0.0;
	double OldestEnqueuedAt = 0.0;
};

struct FTarnMatchProposal
{
	FString Mode;
	int32 TeamSize = 0;
	FTarnMatchSide SideA;
	FTarnMatchSide SideB;
	// Seats left to bots; 0 unless made by bot fill.
	int32 Bots = 0;
	// Larger is better.
	double Score = 0.0;
};

// What a match policy chooses from.
struct FTarnMatchCandidate
{
	FString Mode;
	int32 TeamSize = 0;
	TArray<FGuid> TeamA;
	TArray<FGuid> TeamB;
	double Score = 0.0;
	// The proposal the candidate was made from; -1 when a policy built it itself.
	int32 ProposalIndex = -1;
};

// The compact queue view a match policy may build candidates from.
struct FTarnPolicyEntry
{
	FGuid PlayerId;
	FGuid PartyId;
	FString Mode;
	double Elo = 0.0;
	// Carried along; no built policy reads it.
	int32 PartySize = 1;
};

// A match formed and waiting for its room instance.
struct FTarnPendingMatch
{
	FGuid MatchId;
	FGuid InstanceId;
	FString Mode;
	int32 TeamSize = 0;
	int32 TeamCount = 2;
	int32 BotCount = 0;
	int32 HumansA = 0;
	int32 HumansB = 0;
	// An already running instance must acknowledge the assignment before the players travel.
	bool bAwaitingSetMatchAck = false;
	int32 SetMatchAttempts = 0;
	// 0 until first sent (CreatedAt counts until then).
	double LastSetMatchSentAt = 0.0;
	TArray<FTarnQueueEntry> Entries;
	double CreatedAt = 0.0;
};

// The orderings. All sorts are unstable: equal keys end in no defined order.

// 1. Party groups for a bot-filled match (each a list of queue indices in queue order): by the
// EnqueuedAt of each group's first entry, longest-waiting first.
TARNNET_API void TarnSortBotFillGroups(TArray<TArray<int32>>& Groups, const TArray<FTarnQueueEntry>& Queue);

// 2. Party groups of the multi-team packer: largest first, equal sizes longest-waiting first.
TARNNET_API void TarnSortPartyGroups(TArray<FTarnPartyGroup>& Groups);

// 3. Team numbering of the multi-team packer. Teams[t] holds the indices (into Entries) of the
// entries placed in filled team t. Team number k goes to the team at position k when the
// teams are ordered by sum of Elo / TeamSize ascending (0 when TeamSize is below 1); every entry
// of it gets Team = k. Returns the filled teams in numbering order.
TARNNET_API TArray<int32> TarnNumberTeamsByAverageElo(const TArray<TArray<int32>>& Teams, TArray<FTarnQueueEntry>& Entries, int32 TeamSize);

// 4. A policy's choice: candidates by Score descending, each accepted unless one of its players
// is already in an accepted one; the accepted in order of acceptance.
TARNNET_API TArray<FTarnMatchCandidate> TarnSelectCandidates(TArray<FTarnMatchCandidate> Candidates);
