/*
 * Checks the sorting, numbering and selection helpers of matchmaking, and the default values of
 * the records they work on. Small builders fill in just the fields a test needs, and the tests
 * hand the records over out of order. Groups and teams are lists of indices into an array of queue
 * entries, so the results are compared by index, and elsewhere by party tag or score.
 */
#include "TarnMatchmakingRecords.h"

#include <gtest/gtest.h>

namespace
{
FTarnQueueEntry EntryMatchmakingRecords(double EnqueuedAt, int32 Elo = 1000)
{
	FTarnQueueEntry E;
	E.EnqueuedAt = EnqueuedAt;
	E.Elo = Elo;
	return E;
}

// Tag becomes the first part of PartyId, so a test can tell after sorting which group ended up
// where.
FTarnPartyGroup Group(int32 Size, double Oldest, uint32 Tag)
{
	FTarnPartyGroup G;
	G.Size = Size;
	G.OldestEnqueuedAt = Oldest;
	G.PartyId = FGuid(Tag, 0, 0, 0);
	return G;
}

// A number stands for one player: the same number in two candidates, in either team, makes them
// overlap.
FTarnMatchCandidate CandidateMatchmakingRecords(double Score, std::initializer_list<uint32> A, std::initializer_list<uint32> B)
{
	FTarnMatchCandidate C;
	C.Score = Score;
	for (uint32 Id : A) C.TeamA.Add(FGuid(Id, 0, 0, 0));
	for (uint32 Id : B) C.TeamB.Add(FGuid(Id, 0, 0, 0));
	return C;
}
}

TEST(TarnMatchmakingOrderings, BotFillGroupsLongestWaitingPartyFirst)
{
	const TArray<FTarnQueueEntry> Queue = {EntryMatchmakingRecords(30), EntryMatchmakingRecords(10), EntryMatchmakingRecords(20), EntryMatchmakingRecords(5)};
	TArray<TArray<int32>> Groups = {{0}, {1, 3}, {2}};
	// The sort keys are Queue[0]=30, Queue[1]=10 and Queue[2]=20, which gives the order {1, 3},
	// {2}, {0}.
	TarnSortBotFillGroups(Groups, Queue);
	// The group's first entry counts, not its oldest: {1, 3} waits since 10.
	ASSERT_EQ(Groups.Num(), 3);
	EXPECT_EQ(Groups[0][0], 1);
	EXPECT_EQ(Groups[1][0], 2);
	EXPECT_EQ(Groups[2][0], 0);
}

TEST(TarnMatchmakingOrderings, PackerGroupsLargestFirstThenLongestWaiting)
{
	TArray<FTarnPartyGroup> Groups = {Group(2, 5.0, 1), Group(3, 50.0, 2), Group(2, 1.0, 3), Group(1, 0.5, 4)};
	// Size outranks waiting time: the group of 3 leads although it joined last (50.0), and the
	// group of 1 is last although it joined first (0.5). Time decides only between the two groups
	// of 2.
	TarnSortPartyGroups(Groups);
	EXPECT_EQ(Groups[0].PartyId.A, 2u);
	EXPECT_EQ(Groups[1].PartyId.A, 3u);
	EXPECT_EQ(Groups[2].PartyId.A, 1u);
	EXPECT_EQ(Groups[3].PartyId.A, 4u);
}

TEST(TarnMatchmakingOrderings, PackerTeamsNumberedByAverageRatingAscending)
{
	// Team size 2; sums 2400, 2000 and 2200.
	TArray<FTarnQueueEntry> Entries = {EntryMatchmakingRecords(0, 1200), EntryMatchmakingRecords(0, 1200), EntryMatchmakingRecords(0, 900), EntryMatchmakingRecords(0, 1100), EntryMatchmakingRecords(0, 1000), EntryMatchmakingRecords(0, 1200)};
	const TArray<TArray<int32>> Teams = {{0, 1}, {2, 3}, {4, 5}};
	// The averages are 1200, 1000 and 1100. The result lists team indices by rank, while the
	// numbers themselves are written into Entries.
	const TArray<int32> Order = TarnNumberTeamsByAverageElo(Teams, Entries, 2);
	EXPECT_EQ(Order, (TArray<int32>{1, 2, 0}));
	// An entry's number is the position of its team in Order: entries 0 and 1 form team 0, which
	// stands at position 2.
	const int32 Expected[] = {2, 2, 0, 0, 1, 1};
	for (int32 I = 0; I < 6; ++I) EXPECT_EQ(Entries[I].Team, Expected[I]) << I;

	// A team size below 1 gives every team the average 0; numbers are still all handed out.
	TArray<FTarnQueueEntry> Two = {EntryMatchmakingRecords(0, 1500), EntryMatchmakingRecords(0, 900)};
	const TArray<int32> Any = TarnNumberTeamsByAverageElo({{0}, {1}}, Two, 0);
	EXPECT_EQ(Any.Num(), 2);
	EXPECT_NE(Two[0].Team, Two[1].Team);
}

TEST(TarnMatchmakingOrderings, PolicySelectionTakesTheBestAndSkipsSharedPlayers)
{
	// 5 and 10 share player 2 (in different lists): only 10. 7 shares nothing and comes second.
	const TArray<FTarnMatchCandidate> Result =
		TarnSelectCandidates({CandidateMatchmakingRecords(5, {1}, {2}), CandidateMatchmakingRecords(10, {2, 3}, {4}), CandidateMatchmakingRecords(7, {5}, {6}), CandidateMatchmakingRecords(6, {6}, {7})});
	// Score 6 drops out as well, because player 6 already plays in the candidate with score 7.
	ASSERT_EQ(Result.Num(), 2);
	EXPECT_EQ(Result[0].Score, 10);
	EXPECT_EQ(Result[1].Score, 7);
	EXPECT_EQ(TarnSelectCandidates({}).Num(), 0);
}

TEST(TarnMatchmakingRecords, Defaults)
{
	const FTarnQueueEntry Queued;
	// Numbers are handed out from 0, so "no team yet" has to be -1.
	EXPECT_EQ(Queued.Team, -1);
	EXPECT_FALSE(Queued.Controller.IsValid());
	EXPECT_EQ(Queued.Elo, 1000);
	EXPECT_TRUE(Queued.bAllowBots);
	EXPECT_FALSE(Queued.bFullPartyTeam);
	const FTarnPendingMatch Pending;
	EXPECT_FALSE(Pending.bAwaitingSetMatchAck);
	EXPECT_EQ(Pending.SetMatchAttempts, 0);
	EXPECT_EQ(Pending.LastSetMatchSentAt, 0.0);
	EXPECT_EQ(FTarnMatchCandidate().ProposalIndex, -1);
}
