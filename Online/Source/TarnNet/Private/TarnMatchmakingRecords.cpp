/*
 * Orders queue groups, party groups, teams and match candidates for matchmaking. Groups and teams
 * hold indices into a queue array, which are checked before use, so a stale index is skipped or
 * read as time zero. Callers get reordered arrays, team numbers written into the entries, or a
 * clash-free candidate list.
 */
#include "TarnMatchmakingRecords.h"

#include "Containers/Set.h"

#include <algorithm>

void TarnSortBotFillGroups(TArray<TArray<int32>>& Groups, const TArray<FTarnQueueEntry>& Queue)
{
	auto FirstJoined = [&Queue](const TArray<int32>& Group)
	{
		// An empty group or bad first index yields 0.0 and sorts ahead of real join times.
		return Group.Num() > 0 && Queue.IsValidIndex(Group[0]) ? Queue[Group[0]].EnqueuedAt : 0.0;
	};
	std::sort(Groups.begin(), Groups.end(), [&](const TArray<int32>& A, const TArray<int32>& B) { return FirstJoined(A) < FirstJoined(B); });
}

void TarnSortPartyGroups(TArray<FTarnPartyGroup>& Groups)
{
	std::sort(Groups.begin(), Groups.end(), [](const FTarnPartyGroup& A, const FTarnPartyGroup& B)
	{
		if (A.Size != B.Size) return A.Size > B.Size;
		return A.OldestEnqueuedAt < B.OldestEnqueuedAt;
	});
}

TArray<int32> TarnNumberTeamsByAverageElo(const TArray<TArray<int32>>& Teams, TArray<FTarnQueueEntry>& Entries, int32 TeamSize)
{
	TArray<double> Average;
	for (const TArray<int32>& Team : Teams)
	{
		double Sum = 0.0;
		for (int32 Index : Team)
			if (Entries.IsValidIndex(Index)) Sum += Entries[Index].Elo;
		// Divides by the nominal size: one 1500 player in a team of two averages 750.
		Average.Add(TeamSize >= 1 ? Sum / TeamSize : 0.0);
	}
	TArray<int32> Order;
	for (int32 T = 0; T < Teams.Num(); ++T) Order.Add(T);
	std::sort(Order.begin(), Order.end(), [&Average](int32 A, int32 B) { return Average[A] < Average[B]; });
	// Team 0 has the lowest average.
	for (int32 K = 0; K < Order.Num(); ++K)
		for (int32 Index : Teams[Order[K]])
			if (Entries.IsValidIndex(Index)) Entries[Index].Team = K;
	return Order;
}

TArray<FTarnMatchCandidate> TarnSelectCandidates(TArray<FTarnMatchCandidate> Candidates)
{
	std::sort(Candidates.begin(), Candidates.end(), [](const FTarnMatchCandidate& A, const FTarnMatchCandidate& B) { return A.Score > B.Score; });
	TArray<FTarnMatchCandidate> Accepted;
	TSet<FGuid> Taken;
	// Greedy by score: a candidate sharing a player with an accepted one is dropped whole.
	for (FTarnMatchCandidate& Candidate : Candidates)
	{
		bool bClash = false;
		for (const FGuid& Id : Candidate.TeamA) bClash |= Taken.Contains(Id);
		for (const FGuid& Id : Candidate.TeamB) bClash |= Taken.Contains(Id);
		if (bClash) continue;
		for (const FGuid& Id : Candidate.TeamA) Taken.Add(Id);
		for (const FGuid& Id : Candidate.TeamB) Taken.Add(Id);
		Accepted.Add(std::move(Candidate));
	}
	return Accepted;
}
