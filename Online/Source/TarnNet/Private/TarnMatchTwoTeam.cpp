// The two-team pass's choice: whole parties paired into two teams within a rating window that
// widens with waiting time, or a match that bots complete.
#include "TarnMatchPolicy.h"
#include "TarnMatcherSubsystem.h"

#include "TarnEventLog.h"
#include "TarnNetSettings.h"
#include "TarnPlayerController.h"

#include <functional>

namespace
{
const TCHAR* const MatchCategoryMatchTwoTeam = TEXT("Match");

struct FModeShape
{
	int32 TeamSize = 1;
	int32 TeamCount = 2;
};

// The first config whose mode matches wins, raised to at least 1 player per team and at least 2
// teams. Without settings or a match the shape is 1v1.
FModeShape ShapeOf(const UTarnNetSettings* Settings, const FString& Mode)
{
	FModeShape Shape;
	if (!Settings) return Shape;
	for (const FTarnModeConfig& Config : Settings->ModeConfigs)
		if (Config.Mode.Equals(Mode, ESearchCase::IgnoreCase))
		{
			Shape.TeamSize = FMath::Max(Config.TeamSize, 1);
			Shape.TeamCount = FMath::Max(Config.TeamCount, 2);
			break;
		}
	return Shape;
}

// The mode's entries by party, groups in the order of their first entry, entries in queue order.
TArray<TArray<int32>> GroupByParty(const TArray<FTarnQueueEntry>& Queue, const FString& Mode)
{
	TArray<TArray<int32>> Groups;
	TMap<FGuid, int32> GroupOfParty;
	for (int32 Index = 0; Index < Queue.Num(); ++Index)
	{
		if (!Queue[Index].Mode.Equals(Mode, ESearchCase::IgnoreCase)) continue;
		int32& Group = GroupOfParty.FindOrAdd(Queue[Index].PartyId, Groups.Num());
		if (Group == Groups.Num()) Groups.AddDefaulted();
		Groups[Group].Add(Index);
	}
	return Groups;
}

double AverageElo(const TArray<int32>& Members, const TArray<FTarnQueueEntry>& Queue)
{
	double Sum = 0.0;
	for (int32 Index : Members) Sum += Queue[Index].Elo;
	return Sum / FMath::Max(Members.Num(), 1);
}

bool HasFullPartyMember(const FTarnMatchSide& Side, const TArray<FTarnQueueEntry>& Queue)
{
	for (int32 Index : Side.QueueIndices)
		if (Queue[Index].bFullPartyTeam) return true;
	return false;
}

int32 WorstReputation(const FTarnMatchSide& Side, const TArray<FTarnQueueEntry>& Queue)
{
	int32 Worst = 0;
	for (int32 Index : Side.QueueIndices) Worst = FMath::Max(Worst, Queue[Index].NegativeReputation);
	return Worst;
}

TArray<FGuid> PlayerIdsOf(const FTarnMatchSide& Side, const TArray<FTarnQueueEntry>& Queue)
{
	TArray<FGuid> Ids;
	for (int32 Index : Side.QueueIndices) Ids.Add(Queue[Index].PlayerId);
	return Ids;
}
}

// Walks the subsets of parties in ascending order and keeps those whose sizes add up to exactly
// TeamSize. With team size 2 and parties of 1, 1 and 2, it yields parties 0 and 1 together (mask
// 3) and party 2 alone (mask 4).
TArray<FTarnMatchSide> TarnBuildTeamSides(const TArray<TArray<int32>>& Groups, const TArray<FTarnQueueEntry>& Queue, int32 TeamSize, double Now)
{
	TArray<FTarnMatchSide> Sides;
	// Subsets double with each further party, so only the first 10 groups take part: at most 1023
	// subsets, and mask bits 0 to 9. GroupByParty orders groups by first entry, so parties near
	// the front of the queue are the ones considered.
	const int32 Count = FMath::Min(Groups.Num(), 10);
	TArray<int32> Chosen;
	std::function<void(int32, int32)> Extend = [&](int32 First, int32 Filled)
	{
		for (int32 Group = First; Group < Count; ++Group)
		{
			const int32 Size = Groups[Group].Num();
			if (Size == 0 || Filled + Size > TeamSize) continue;
			Chosen.Add(Group);
			if (Filled + Size == TeamSize)
			{
				FTarnMatchSide& Side = Sides.AddDefaulted_GetRef();
				Side.OldestEnqueuedAt = Now;
				for (int32 Picked : Chosen)
				{
					Side.GroupMask |= 1 << Picked;
					for (int32 Index : Groups[Picked])
					{
						Side.QueueIndices.Add(Index);
						Side.OldestEnqueuedAt = FMath::Min(Side.OldestEnqueuedAt, Queue[Index].EnqueuedAt);
					}
				}
				Side.AverageElo = AverageElo(Side.QueueIndices, Queue);
			}
			else
				Extend(Group + 1, Filled + Size);
			// Undoes this choice so the next group is tried against the same partial team.
			Chosen.Pop();
		}
	};
	Extend(0, 0);
	return Sides;
}

// Scores the allowed pairs of exactly full sides over all two-team modes, lets the policy choose,
// and copies the winner into OutPlan. The queue is only read here: the matched entries are still
// in it on return.
bool UTarnMatcherSubsystem::PlanTwoTeamMatch(const TArray<FString>& Modes, double Now, FTarnMatchProposal& OutPlan)
{
	const UTarnNetSettings* Settings = UTarnNetSettings::Get();
	const double Base = Settings ? Settings->MatchBaseEloWindow : 100.0;
	const double Growth = Settings ? Settings->MatchEloGrowthPerSecond : 20.0;

	TArray<FTarnMatchProposal> Proposals;
	TArray<FTarnMatchCandidate> Candidates;
	for (const FString& Mode : Modes)
	{
		const FModeShape Shape = ShapeOf(Settings, Mode);
		if (Shape.TeamCount > 2) continue;
		TArray<TArray<int32>> Groups = GroupByParty(Queue, Mode);
		// A party too large for a team stays queued: the line repeats on every pass.
		for (int32 Group = Groups.Num() - 1; Group >= 0; --Group)
			if (Groups[Group].Num() > Shape.TeamSize)
			{
				TarnLogEvent(MatchCategoryMatchTwoTeam, FString::Printf(TEXT("[%s] event=%s reason=partyTooLarge partySize=%d teamSize=%d mode=%s"), MatchCategoryMatchTwoTeam,
												TEXT("MatchRejected"), Groups[Group].Num(), Shape.TeamSize, *Mode));
				Groups.RemoveAt(Group);
			}
		if (FMath::Min(Groups.Num(), 10) < 2) continue;

		const TArray<FTarnMatchSide> Sides = TarnBuildTeamSides(Groups, Queue, Shape.TeamSize, Now);
		for (int32 I = 0; I < Sides.Num(); ++I)
			for (int32 J = I + 1; J < Sides.Num(); ++J)
			{
				const FTarnMatchSide& A = Sides[I];
				const FTarnMatchSide& B = Sides[J];
				// A shared bit means a party would have to play on both sides.
				if (A.GroupMask & B.GroupMask) continue;
				const double Waited = Now - FMath::Min(A.OldestEnqueuedAt, B.OldestEnqueuedAt);
				const double Gap = FMath::Abs(A.AverageElo - B.AverageElo);
				// The longest wait in either side widens the window for the pair. With the
				// fallback values 100 and 20, a wait of 10 seconds allows a gap of 300.
				if (Gap > Waited * Growth + Base) continue;
				// Only the first entry of each side is put to the dimensions, so it speaks for its
				// whole side.
				if (!AreCompatible(Queue[A.QueueIndices[0]], Queue[B.QueueIndices[0]])) continue;
				if (Settings && Settings->bFullPartyOnlyVsFullParty && HasFullPartyMember(A, Queue) != HasFullPartyMember(B, Queue)) continue;
				// Waiting earns half a point a second up to 15 points, and each rating point of
				// gap costs one: 10 seconds and a gap of 40 give 5 - 40 = -35.
				double Score = FMath::Min(Waited, 30.0) * 0.5 - Gap;
				const TArray<FGuid> IdsA = PlayerIdsOf(A, Queue);
				const TArray<FGuid> IdsB = PlayerIdsOf(B, Queue);
				if (Settings && Settings->bEnableNegativeReputationDimension)
				{
					const bool bBadA = WorstReputation(A, Queue) >= Settings->NegativeReputationThreshold;
					const bool bBadB = WorstReputation(B, Queue) >= Settings->NegativeReputationThreshold;
					if (bBadA != bBadB) Score -= Settings->NegativeReputationMatchPenalty;
				}
				if (Settings && Settings->bEnableRecentOpponentPenalty) Score -= static_cast<double>(Settings->RecentOpponentPenalty) * CountRecentOpponentHits(IdsA, IdsB);

				FTarnMatchProposal& Proposal = Proposals.AddDefaulted_GetRef();
				Proposal.Mode = Mode;
				Proposal.TeamSize = Shape.TeamSize;
				Proposal.SideA = A;
				Proposal.SideB = B;
				Proposal.Score = Score;
				FTarnMatchCandidate& Candidate = Candidates.AddDefaulted_GetRef();
				Candidate.Mode = Mode;
				Candidate.TeamSize = Shape.TeamSize;
				Candidate.TeamA = IdsA;
				Candidate.TeamB = IdsB;
				Candidate.Score = Score;
				// Links the candidate back to the proposal just added, since the policy may
				// reorder or drop candidates.
				Candidate.ProposalIndex = Proposals.Num() - 1;
			}
	}

	if (Candidates.Num() > 0)
	{
		const TSharedPtr<ITarnMatchPolicy> Policy = TarnChooseMatchPolicy();
		// Counted first because SelectCandidates takes the array by non-const reference and may
		// change it.
		const int32 Offered = Candidates.Num();
		TArray<FTarnMatchCandidate> Selected;
		Policy->SelectCandidates(Candidates, Selected);
		if (Selected.Num() > 0 && Proposals.IsValidIndex(Selected[0].ProposalIndex))
		{
			OutPlan = Proposals[Selected[0].ProposalIndex];
			TarnLogEvent(MatchCategoryMatchTwoTeam, FString::Printf(TEXT("[%s] event=%s name=%s candidates=%d selected=%d score=%.1f"), MatchCategoryMatchTwoTeam, TEXT("MatchPolicy"),
											*Policy->GetName(), Offered, Selected.Num(), OutPlan.Score));
			return true;
		}
	}
	// Bot fill is a last resort: it is tried when no human match was chosen in any of the modes.
	return Settings && Settings->bEnableBotFill && PlanBotFill(Modes, Now, OutPlan);
}

// Splits the waiting parties of each mode over two sides, leaves the empty places to bots, and
// holds the best-scoring mode. For team size 3 and parties of 2 and 1, taken in that order, the
// pair goes to A and the single to B, which gives 3 humans and 3 bots.
bool UTarnMatcherSubsystem::PlanBotFill(const TArray<FString>& Modes, double Now, FTarnMatchProposal& OutPlan) const
{
	const UTarnNetSettings* Settings = UTarnNetSettings::Get();
	if (!Settings) return false;
	const double FillAfter = FMath::Max<double>(Settings->BotFillSeconds, 1.0);
	bool bHeld = false;
	for (const FString& Mode : Modes)
	{
		const int32 TeamSize = ShapeOf(Settings, Mode).TeamSize;
		TArray<TArray<int32>> Groups = GroupByParty(Queue, Mode);
		Groups.RemoveAll([TeamSize](const TArray<int32>& Group) { return Group.Num() > TeamSize; });
		TarnSortBotFillGroups(Groups, Queue);
		if (Groups.Num() < 2) continue;

		FTarnMatchSide A, B;
		for (const TArray<int32>& Group : Groups)
		{
			const bool bFitsA = A.QueueIndices.Num() + Group.Num() <= TeamSize;
			const bool bFitsB = B.QueueIndices.Num() + Group.Num() <= TeamSize;
			// When both sides have room the smaller one gets the party, A on a tie; a party that
			// fits neither is passed over.
			FTarnMatchSide* Into = bFitsA && bFitsB ? (A.QueueIndices.Num() > B.QueueIndices.Num() ? &B : &A) : bFitsA ? &A : bFitsB ? &B : nullptr;
			if (Into) Into->QueueIndices.Append(Group);
		}
		const int32 Humans = A.QueueIndices.Num() + B.QueueIndices.Num();
		if (Humans < 2 || Humans >= 2 * TeamSize) continue;
		if (Settings->bBotFillRequireHumanEachSide && (A.QueueIndices.Num() == 0 || B.QueueIndices.Num() == 0)) continue;
		if (Settings->bFullPartyOnlyVsFullParty && HasFullPartyMember(A, Queue) != HasFullPartyMember(B, Queue)) continue;
		bool bAllAllowBots = true;
		double Oldest = Now;
		for (const FTarnMatchSide* Side : {&A, &B})
			for (int32 Index : Side->QueueIndices)
			{
				// One player who refuses bots rules the whole mode out for this pass.
				bAllAllowBots &= Queue[Index].bAllowBots;
				Oldest = FMath::Min(Oldest, Queue[Index].EnqueuedAt);
			}
		if (!bAllAllowBots) continue;
		const double Waited = Now - Oldest;
		if (Waited < FillAfter) continue;
		A.AverageElo = AverageElo(A.QueueIndices, Queue);
		B.AverageElo = AverageElo(B.QueueIndices, Queue);
		A.OldestEnqueuedAt = B.OldestEnqueuedAt = Oldest;
		const int32 Bots = 2 * TeamSize - Humans;
		// Same wait and gap terms as the human pairing, plus 5 per human: 20 seconds, a gap of 50
		// and 3 humans give 10 - 50 + 15 = -25.
		const double Score = FMath::Min(Waited, 30.0) * 0.5 - FMath::Abs(A.AverageElo - B.AverageElo) + Humans * 5.0;
		// bHeld guards the comparison, since OutPlan.Score is whatever the caller left there until
		// a plan is held. A tie keeps the earlier mode.
		if (bHeld && !(Score > OutPlan.Score)) continue;
		bHeld = true;
		OutPlan = FTarnMatchProposal();
		OutPlan.Mode = Mode;
		OutPlan.TeamSize = TeamSize;
		OutPlan.Bots = Bots;
		// A and B must not be read after the move, so everything derived from them is computed
		// above.
		OutPlan.SideA = std::move(A);
		OutPlan.SideB = std::move(B);
		OutPlan.Score = Score;
		TarnLogEvent(MatchCategoryMatchTwoTeam, FString::Printf(TEXT("[%s] event=%s mode=%s teamSize=%d humans=%d bots=%d waitMs=%.0f"), MatchCategoryMatchTwoTeam, TEXT("BotFillCandidate"),
										*Mode, TeamSize, Humans, Bots, Waited * 1000.0));
	}
	return bHeld;
}

// Every dimension must accept the pair, and the first refusal ends the walk; with no dimensions
// any pair passes.
bool UTarnMatcherSubsystem::AreCompatible(const FTarnQueueEntry& A, const FTarnQueueEntry& B) const
{
	// The refusal's reason is not shown: a refused pair is simply not a candidate this pass.
	FString Reason;
	for (const TSharedRef<ITarnMatchDimension>& Dimension : Dimensions)
	{
		if (!Dimension->IsCompatible(A, B, Reason)) return false;
	}
	return true;
}
