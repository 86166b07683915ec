/*
 * Tests the party packing on its own, without running a matcher pass. Parties of given sizes go
 * in, and out come teams as lists of party indices, each team filled exactly. A second step turns
 * those into queue indices, ranks the teams by average rating and writes them as the log text.
 */
#include "TarnMatcherSubsystem.h"
#include "TarnMatchmakingRecords.h"
#include "TarnPlayerController.h"
#include "TarnWorldFixture.h"

#include <gtest/gtest.h>

namespace
{
// Queue indices run on from party to party: sizes {2, 1} give {0, 1} and {2}.
TArray<FTarnPartyGroup> Parties(std::initializer_list<int32> Sizes)
{
	TArray<FTarnPartyGroup> Out;
	int32 Next = 0;
	for (int32 Size : Sizes)
	{
		FTarnPartyGroup& Party = Out.AddDefaulted_GetRef();
		Party.Size = Size;
		for (int32 I = 0; I < Size; ++I) Party.QueueIndices.Add(Next++);
	}
	return Out;
}
}

TEST(TarnMultiTeamPacking, FillsEveryTeamExactlyWithWholeParties)
{
	struct FCase
	{
		const char* Name;
		TArray<FTarnPartyGroup> Parties;
		int32 TeamCount, TeamSize;
		bool bPacked;
		TArray<TArray<int32>> Teams;
	};
	const FCase Cases[] = {
		{"2, 2, 1, 1 into three teams of two", Parties({2, 2, 1, 1}), 3, 2, true, {{0}, {1}, {2, 3}}},
		{"three pairs and a solo: the solo stays", Parties({2, 2, 2, 1}), 3, 2, true, {{0}, {1}, {2}}},
		{"six solos", Parties({1, 1, 1, 1, 1, 1}), 3, 2, true, {{0, 1}, {2, 3}, {4, 5}}},
		{"fewer players than seats", Parties({1, 1, 1, 1}), 3, 2, false, {}},
		{"sizes that cannot add up", Parties({2, 2, 2}), 3, 3, false, {}},
		// Larger parties first: the three fills a team alone, each pair takes a solo.
		{"a mix of sizes", Parties({3, 2, 2, 1, 1}), 3, 3, true, {{0}, {1, 3}, {2, 4}}},
	};
	for (const FCase& Case : Cases)
	{
		// Starts with a leftover so that each case also shows the output being replaced, and left
		// empty on failure.
		TArray<TArray<int32>> Teams = {{99}};
		EXPECT_EQ(TarnPackParties(Case.Parties, Case.TeamCount, Case.TeamSize, Teams), Case.bPacked) << Case.Name;
		EXPECT_EQ(Teams, Case.Teams) << Case.Name;
	}
}

TEST(TarnMultiTeamPacking, GivesUpPastTheNodeLimit)
{
	// Twenty solos for four teams of six cannot fit; the full search would run long.
	TArray<FTarnPartyGroup> Solos;
	for (int32 I = 0; I < 20; ++I) Solos.Append(Parties({1}));
	TArray<TArray<int32>> Teams;
	EXPECT_FALSE(TarnPackParties(Solos, 4, 6, Teams, 1000));
	EXPECT_TRUE(Teams.IsEmpty());
	// A packing that needs more steps than allowed is refused as well.
	EXPECT_TRUE(TarnPackParties(Parties({1, 1, 1, 1, 1, 1}), 3, 2, Teams, 10));
	// A solution exists, as the ten-step call shows, so false can also mean that the search was
	// cut short.
	EXPECT_FALSE(TarnPackParties(Parties({1, 1, 1, 1, 1, 1}), 3, 2, Teams, 5));
}

TEST(TarnMultiTeamPacking, TeamsNumberedByAverageAndWrittenInSearchOrder)
{
	FTarnWorldFixture World;
	TArray<FTarnQueueEntry> Queue;
	const int32 Elos[] = {1100, 1100, 1000, 1000, 1200, 1200};
	for (int32 I = 0; I < 6; ++I)
	{
		FActorSpawnParameters Params;
		Params.Name = FName(*FString::Printf(TEXT("P%d"), I + 1));
		FTarnQueueEntry& Entry = Queue.AddDefaulted_GetRef();
		Entry.Controller = World.World->SpawnActor<ATarnPlayerController>(nullptr, Params);
		Entry.Elo = Elos[I];
	}
	const TArray<FTarnPartyGroup> Solos = Parties({1, 1, 1, 1, 1, 1});
	TArray<TArray<int32>> Teams;
	ASSERT_TRUE(TarnPackParties(Solos, 3, 2, Teams));
	TArray<TArray<int32>> Members;
	for (const TArray<int32>& Team : Teams)
	{
		TArray<int32>& Of = Members.AddDefaulted_GetRef();
		// Teams hold party indices, while the rating step needs queue indices, so each party is
		// expanded to its members.
		for (int32 Party : Team) Of.Append(Solos[Party].QueueIndices);
	}
	const TArray<int32> Order = TarnNumberTeamsByAverageElo(Members, Queue, 2);
	TArray<int32> Numbers;
	Numbers.SetNum(Order.Num());
	// Order lists team positions from the lowest average up, so it is inverted to get the number
	// of each team. Averages 1100, 1000 and 1200 give Order {1, 0, 2}: the team at position 1 gets
	// number 0.
	for (int32 K = 0; K < Order.Num(); ++K) Numbers[Order[K]] = K;
	EXPECT_EQ(Numbers, (TArray<int32>{1, 0, 2}));
	EXPECT_EQ(TarnPackedTeamsText(Teams, Numbers, Solos, Queue),
		TEXT("[team1:party1(P1 ) party1(P2 ) ] [team0:party1(P3 ) party1(P4 ) ] [team2:party1(P5 ) party1(P6 ) ] "));
	// A member whose controller has gone is written as None.
	Queue[0].Controller = nullptr;
	EXPECT_TRUE(TarnPackedTeamsText(Teams, Numbers, Solos, Queue).StartsWith(TEXT("[team1:party1(None ) ")));
}
