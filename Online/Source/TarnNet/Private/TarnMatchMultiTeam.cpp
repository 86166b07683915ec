// The multi-team pass's packing: whole parties into every team of a mode, each exactly full,
// by a bounded backtracking search.
#include "TarnMatcherSubsystem.h"

#include "TarnPlayerController.h"

#include <functional>

// Fill tops up one team and PackTeam opens the next, so a dead end in a later team backs into the
// earlier ones and tries other parties there. OutTeams holds indices into Parties, and is empty on
// failure. With two teams of 3 and party sizes 2, 2, 1, 1, team 0 takes parties 0 and 2, and team
// 1 takes 1 and 3.
bool TarnPackParties(const TArray<FTarnPartyGroup>& Parties, int32 TeamCount, int32 TeamSize, TArray<TArray<int32>>& OutTeams, int32 NodeLimit)
{
	OutTeams.Reset();
	OutTeams.SetNum(TeamCount);
	TArray<bool> Used;
	Used.SetNum(Parties.Num());
	int32 Nodes = 0;
	// Declared ahead of Fill because the two call each other; it must be assigned before the first
	// call.
	std::function<bool(int32)> PackTeam;
	std::function<bool(int32, int32, int32)> Fill = [&](int32 Remaining, int32 Start, int32 Team) -> bool
	{
		if (++Nodes > NodeLimit) return false;
		if (Remaining == 0) return PackTeam(Team + 1);
		for (int32 Party = Start; Party < Parties.Num(); ++Party)
		{
			if (Used[Party] || Parties[Party].Size > Remaining) continue;
			Used[Party] = true;
			OutTeams[Team].Add(Party);
			// Starting at Party + 1 tries each set of parties once, not once per order.
			if (Fill(Remaining - Parties[Party].Size, Party + 1, Team)) return true;
			OutTeams[Team].Pop();
			Used[Party] = false;
			// Past the limit every further branch fails too: stop at once.
			if (Nodes > NodeLimit) return false;
		}
		return false;
	};
	PackTeam = [&](int32 Team) { return Team >= TeamCount || Fill(TeamSize, 0, Team); };
	if (TeamCount >= 1 && PackTeam(0)) return true;
	OutTeams.Reset();
	return false;
}

FString TarnPackedTeamsText(const TArray<TArray<int32>>& Teams, const TArray<int32>& TeamNumbers, const TArray<FTarnPartyGroup>& Parties,
	const TArray<FTarnQueueEntry>& Queue)
{
	FString Text;
	for (int32 Team = 0; Team < Teams.Num(); ++Team)
	{
		Text += FString::Printf(TEXT("[team%d:"), TeamNumbers.IsValidIndex(Team) ? TeamNumbers[Team] : Team);
		for (int32 Party : Teams[Team])
		{
			Text += FString::Printf(TEXT("party%d("), Parties[Party].Size);
			for (int32 Index : Parties[Party].QueueIndices)
			{
				// Controllers are held weakly, so one that is gone prints as None.
				const ATarnPlayerController* Controller = Queue.IsValidIndex(Index) ? Queue[Index].Controller.Get() : nullptr;
				Text += (Controller ? Controller->GetName() : FString(TEXT("None"))) + TEXT(" ");
			}
			Text += TEXT(") ");
		}
		Text += TEXT("] ");
	}
	return Text;
}
