/*
 * Groups match requests by mode into candidates, narrows a candidate list to a selection, and
 * keeps a registry that turns a policy name into a policy object. A caller asks
 * TarnChooseMatchPolicy for a policy; it looks up the configured name and gets the object from
 * that name's factory, with the greedy policy as fallback. The two-team pass builds its own
 * candidates and uses just the selection half. The self check runs both halves on made-up
 * requests.
 */
#include "TarnMatchPolicy.h"

#include "Containers/Map.h"
#include "TarnNetSettings.h"

FString FTarnGreedyWindowPolicy::GetName() const { return TEXT("GreedyWindow"); }

void FTarnGreedyWindowPolicy::BuildCandidates(const TArray<FTarnPolicyEntry>& Requests, TArray<FTarnMatchCandidate>& OutCandidates) const
{
	OutCandidates.Reset();
	// Mode keys compare ignoring case; groups keep the order their mode first appears in.
	TMap<FString, int32> GroupOfMode;
	TArray<TArray<int32>> Groups;
	for (int32 Index = 0; Index < Requests.Num(); ++Index)
	{
		// A mode seen for the first time gets Groups.Num() as its index, which is one past the
		// end; that equality is the sign to add the group.
		int32& Group = GroupOfMode.FindOrAdd(Requests[Index].Mode, Groups.Num());
		if (Group == Groups.Num()) Groups.AddDefaulted();
		Groups[Group].Add(Index);
	}
	for (const TArray<int32>& Group : Groups)
	{
		if (Group.Num() < 2) continue;
		FTarnMatchCandidate& Candidate = OutCandidates.AddDefaulted_GetRef();
		Candidate.Mode = Requests[Group[0]].Mode;
		Candidate.TeamSize = 1;
		for (int32 Position = 0; Position < Group.Num(); ++Position)
		{
			const FTarnPolicyEntry& Request = Requests[Group[Position]];
			(Position % 2 == 0 ? Candidate.TeamA : Candidate.TeamB).Add(Request.PlayerId);
			Candidate.Score += Request.Elo;
		}
		// No proposal stands behind this candidate; the IsValidIndex test in PlanTwoTeamMatch
		// turns -1 away.
		Candidate.ProposalIndex = -1;
	}
}

void FTarnGreedyWindowPolicy::SelectCandidates(TArray<FTarnMatchCandidate>& Candidates, TArray<FTarnMatchCandidate>& OutSelected) const
{
	OutSelected = TarnSelectCandidates(Candidates);
}

FTarnMatchPolicyRegistry& TarnMatchPolicyRegistry()
{
	// A function-local static: its one-time construction is safe against concurrent first use.
	static FTarnMatchPolicyRegistry Registry = []
	{
		FTarnMatchPolicyRegistry Made;
		Made.Register(TEXT("GreedyWindow"), [] { return TSharedPtr<ITarnMatchPolicy>(MakeShared<FTarnGreedyWindowPolicy>()); });
		return Made;
	}();
	return Registry;
}

const FTarnMatchPolicyRegistry::FFactory* FindMatchPolicyFactory(const FString& Name) { return TarnMatchPolicyRegistry().Find(Name); }

TSharedPtr<ITarnMatchPolicy> TarnChooseMatchPolicy()
{
	const UTarnNetSettings* Settings = UTarnNetSettings::Get();
	const FString Name = Settings && !Settings->MatchPolicyName.IsEmpty() ? Settings->MatchPolicyName : FString(TEXT("GreedyWindow"));
	const FTarnMatchPolicyRegistry::FFactory* Factory = FindMatchPolicyFactory(Name);
	// An unknown name, an unset factory and a factory that returns null all end in the greedy
	// policy, so the result is never null.
	TSharedPtr<ITarnMatchPolicy> Policy = Factory && *Factory ? (*Factory)() : TSharedPtr<ITarnMatchPolicy>();
	if (!Policy) Policy = MakeShared<FTarnGreedyWindowPolicy>();
	return Policy;
}

bool TarnMatchPolicySelfCheck(FString& OutError)
{
	OutError.Reset();
	FTarnGreedyWindowPolicy Policy;
	TArray<FTarnPolicyEntry> Requests;
	for (int32 Rating = 1000; Rating <= 1003; ++Rating)
	{
		FTarnPolicyEntry& Request = Requests.AddDefaulted_GetRef();
		Request.PlayerId = FGuid::NewGuid();
		Request.PartyId = FGuid::NewGuid();
		Request.Mode = TEXT("2v2");
		Request.Elo = Rating;
		Request.PartySize = 1;
	}
	TArray<FTarnMatchCandidate> Candidates;
	Policy.BuildCandidates(Requests, Candidates);
	if (Candidates.Num() != 1)
	{
		OutError = FString::Printf(TEXT("candidate_count=%d"), Candidates.Num());
		return false;
	}
	// Both copies name the same four players, so a selection that uses a player once can keep just
	// one.
	TArray<FTarnMatchCandidate> Copies = {Candidates[0], Candidates[0]};
	Copies[0].Score = 10.0;
	Copies[1].Score = 5.0;
	TArray<FTarnMatchCandidate> Selected;
	Policy.SelectCandidates(Copies, Selected);
	if (Selected.Num() != 1)
	{
		OutError = FString::Printf(TEXT("dedup_count=%d"), Selected.Num());
		return false;
	}
	return true;
}
