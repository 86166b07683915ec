#pragma once
// Match policies: how the matcher turns queue entries into candidate matches and picks among
// them. Policies are made by name (the settings' MatchPolicyName) from a process-wide registry
// whose names compare ignoring case.
#include "CoreTypes.h"
#include "Containers/UnrealString.h"
#include "TarnMatchmakingRecords.h"
#include "TarnTables.h"

#ifndef TARNNET_API
#define TARNNET_API
#endif

class ITarnMatchPolicy
{
public:
	virtual ~ITarnMatchPolicy() = default;
	virtual FString GetName() const = 0;
	// Proposes matches straight from queue entries (used where no pass builds its own).
	virtual void BuildCandidates(const TArray<FTarnPolicyEntry>& Requests, TArray<FTarnMatchCandidate>& OutCandidates) const = 0;
	// Picks the candidates to form, best first; none of the picked share a player. May reorder
	// Candidates.
	virtual void SelectCandidates(TArray<FTarnMatchCandidate>& Candidates, TArray<FTarnMatchCandidate>& OutSelected) const = 0;
};

// Pairs each mode's requests alternately onto two sides and takes the best-scoring candidates
// that share no player.
class FTarnGreedyWindowPolicy : public ITarnMatchPolicy
{
public:
	TARNNET_API FString GetName() const override;
	TARNNET_API void BuildCandidates(const TArray<FTarnPolicyEntry>& Requests, TArray<FTarnMatchCandidate>& OutCandidates) const override;
	TARNNET_API void SelectCandidates(TArray<FTarnMatchCandidate>& Candidates, TArray<FTarnMatchCandidate>& OutSelected) const override;
};

using FTarnMatchPolicyRegistry = TTarnFactoryRegistry<FString, ITarnMatchPolicy>;

// Process-wide, made on first use (safe against concurrent first use) with "GreedyWindow"
// registered; after that only read, from the game thread.
TARNNET_API FTarnMatchPolicyRegistry& TarnMatchPolicyRegistry();

// The factory registered under Name (ignoring case), or null.
TARNNET_API const FTarnMatchPolicyRegistry::FFactory* FindMatchPolicyFactory(const FString& Name);

// The policy the matcher uses for one choice: the one named by MatchPolicyName ("GreedyWindow"
// when unset or empty), or a GreedyWindow policy when that name makes nothing. Never null.
TARNNET_API TSharedPtr<ITarnMatchPolicy> TarnChooseMatchPolicy();

// Builds from four "2v2" requests and selects from two copies of one candidate; false with
// OutError "candidate_count=N" or "dedup_count=N" when the policy misbehaves.
TARNNET_API bool TarnMatchPolicySelfCheck(FString& OutError);
