/*
 * Checks the parts that decide who meets whom, without running a server: the rating of a party,
 * the memory of recent opponents, the policy that turns queued requests into candidates and picks
 * among them, and the registry that hands policies out. Small builders make ids, requests and
 * candidates from plain numbers, so the expected teams read as numbers. The memory tests take a
 * matcher from a world fixture and look straight into its maps. Settings are one object for the
 * whole process, so a test that changes them puts the old value back.
 */
#include "TarnMatchPolicy.h"
#include "TarnMatcherSubsystem.h"
#include "TarnNetSettings.h"
#include "TarnPlayerController.h"
#include "TarnPlayerState.h"
#include "TarnWorldFixture.h"

#include "Misc/TestClock.h"

#include <gtest/gtest.h>

#include <thread>
#include <vector>

namespace
{
// N becomes the first word of the guid. Count from 1: Id(0) would be the invalid guid.
FGuid Id(uint32 N) { return FGuid(N, 0, 0, 0); }

// Each player gets a party of its own, player 1 party 101, so requests from this helper are solos.
FTarnPolicyEntry Request(uint32 Player, const TCHAR* Mode, double Elo)
{
	FTarnPolicyEntry R;
	R.PlayerId = Id(Player);
	R.PartyId = Id(100 + Player);
	R.Mode = Mode;
	R.Elo = Elo;
	return R;
}

FTarnMatchCandidate Candidate(double Score, std::initializer_list<uint32> A, std::initializer_list<uint32> B)
{
	FTarnMatchCandidate C;
	C.Score = Score;
	for (uint32 N : A) C.TeamA.Add(Id(N));
	for (uint32 N : B) C.TeamB.Add(Id(N));
	return C;
}

// Swaps the policy name for one scope. The destructor puts the old name back even when an ASSERT
// leaves the test early, so later tests do not inherit it.
struct FPolicyNameScope
{
	explicit FPolicyNameScope(const TCHAR* Name) : Saved(GetMutableDefault<UTarnNetSettings>()->MatchPolicyName)
	{
		GetMutableDefault<UTarnNetSettings>()->MatchPolicyName = Name;
	}
	~FPolicyNameScope() { GetMutableDefault<UTarnNetSettings>()->MatchPolicyName = Saved; }
	FString Saved;
};
}

TEST(TarnPartyElo, AggregatesByModeInIntegers)
{
	struct FCase
	{
		TArray<int32> Ratings;
		int32 Max, Average, Weighted;
	};
	// Weighted is 0.7 of the maximum plus 0.3 of the average, rounded: {1500, 900, 1200} gives
	// 1050 + 360 = 1410. A party without ratings gives 0 in every mode.
	const FCase Cases[] = {
		{{980, 1020}, 1020, 1000, 1014},
		// The average drops its fraction before weighting: floor(700.7 + 300 + 0.5).
		{{1000, 1001}, 1001, 1000, 1001},
		{{1234}, 1234, 1234, 1234},
		{{}, 0, 0, 0},
		{{1500, 900, 1200}, 1500, 1200, 1410},
	};
	for (const FCase& Case : Cases)
	{
		EXPECT_EQ(AggregatePartyElo(Case.Ratings, ETarnPartyEloMode::Max), Case.Max);
		EXPECT_EQ(AggregatePartyElo(Case.Ratings, ETarnPartyEloMode::Average), Case.Average);
		EXPECT_EQ(AggregatePartyElo(Case.Ratings, ETarnPartyEloMode::Weighted), Case.Weighted);
		// An unknown mode acts as Max.
		EXPECT_EQ(AggregatePartyElo(Case.Ratings, static_cast<ETarnPartyEloMode>(7)), Case.Max);
	}
	// Starts non-empty so that the checks below also prove that a passing self-check clears the
	// text.
	FString Error = TEXT("stale");
	EXPECT_TRUE(TarnPartyEloSelfCheck(Error));
	EXPECT_TRUE(Error.IsEmpty());
}

TEST(TarnRecentOpponents, HitsCountThroughTeamAsMemoriesOnly)
{
	FTarnWorldFixture Fixture;
	UTarnMatcherSubsystem* Matcher = UTarnMatcherSubsystem::GetForGameInstance(Fixture.GameInstance);
	Matcher->RecentOpponents.Add(Id(1), {Id(2), Id(3)});
	EXPECT_EQ(Matcher->CountRecentOpponentHits({Id(1)}, {Id(2), Id(3), Id(4)}), 2);
	// Player 2 has no memory of its own: nothing is counted from its side.
	EXPECT_EQ(Matcher->CountRecentOpponentHits({Id(2)}, {Id(1)}), 0);
	// Player 1 remembers 3 and player 2 remembers nobody, so the sum over the team is 1.
	EXPECT_EQ(Matcher->CountRecentOpponentHits({Id(1), Id(2)}, {Id(3)}), 1);
	EXPECT_EQ(Matcher->CountRecentOpponentHits({}, {Id(3)}), 0);
	FString Error;
	EXPECT_TRUE(TarnRecentOpponentSelfCheck(Error));
	EXPECT_TRUE(Error.IsEmpty());
}

TEST(TarnRecentOpponents, RecordedFromControllersWithPlayerStatesOnly)
{
	FTarnWorldFixture Fixture;
	UTarnMatcherSubsystem* Matcher = UTarnMatcherSubsystem::GetForGameInstance(Fixture.GameInstance);
	UTarnNetSettings* Settings = GetMutableDefault<UTarnNetSettings>();
	const int32 SavedMemory = Settings->RecentOpponentMemory;
	Settings->RecentOpponentMemory = 2;
	TArray<ATarnPlayerController*> Controllers;
	for (uint32 N = 1; N <= 4; ++N)
	{
		ATarnPlayerController* Controller = Fixture.World->SpawnActor<ATarnPlayerController>();
		ATarnPlayerState* State = Fixture.World->SpawnActor<ATarnPlayerState>();
		State->TarnPlayerId = Id(N);
		Controller->PlayerState = State;
		Controllers.Add(Controller);
	}
	// Without a player state, and a missing controller: skipped.
	Controllers.Insert(Fixture.World->SpawnActor<ATarnPlayerController>(), 1);
	// The list is now player 1, a controller without a state, players 2 to 4 and a null: six
	// entries that must leave four memories.
	Controllers.Add(nullptr);
	Matcher->RecordRecentOpponents(Controllers);
	// A of A, B, C, D with a memory of 2: B, the oldest, is dropped.
	EXPECT_EQ(Matcher->RecentOpponents.FindChecked(Id(1)), (TArray<FGuid>{Id(3), Id(4)}));
	EXPECT_EQ(Matcher->RecentOpponents.FindChecked(Id(4)), (TArray<FGuid>{Id(2), Id(3)}));
	EXPECT_EQ(Matcher->RecentOpponents.Num(), 4);
	// EXPECT does not leave the test, so a failed comparison above still reaches this line.
	Settings->RecentOpponentMemory = SavedMemory;
}

TEST(TarnRecentOpponents, MemoriesAgeOutAndTheTableKeepsItsBound)
{
	UE::Test::FTestClock Clock;
	FTarnWorldFixture Fixture;
	UTarnMatcherSubsystem* Matcher = UTarnMatcherSubsystem::GetForGameInstance(Fixture.GameInstance);
	const double MaxAge = UTarnMatcherSubsystem::RecentOpponentsMaxAgeSeconds;
	Matcher->RememberMatchPlayers({Id(1), Id(2)});
	Clock.AdvanceSeconds(MaxAge - 120.0);
	Matcher->RememberMatchPlayers({Id(3), Id(1)});
	// This brings the time to one second past MaxAge since the first match, but only 121 s since
	// the second.
	Clock.AdvanceSeconds(121.0);
	// Player 2 was last matched longer ago than the memory lasts; 1 and 3 were matched since.
	Matcher->RememberMatchPlayers({Id(5), Id(6)});
	EXPECT_EQ(Matcher->RecentOpponents.Find(Id(2)), nullptr);
	// Expiry drops player 2's own row only; the id stays in the memory of player 1.
	EXPECT_EQ(Matcher->RecentOpponents.FindChecked(Id(1)), (TArray<FGuid>{Id(2), Id(3)}));
	EXPECT_EQ(Matcher->RecentOpponents.Num(), 4);
	EXPECT_EQ(Matcher->RecentOpponentsSeenAt.Num(), 4);
	EXPECT_EQ(Matcher->CountRecentOpponentHits({Id(1)}, {Id(3)}), 1);

	// Over the bound, the longest unmatched make room at once.
	const int32 Bound = UTarnMatcherSubsystem::RecentOpponentsMaxPlayers;
	Clock.AdvanceSeconds(1.0);
	// These rows go in without a time. With the four from before and the two of the next call the
	// table would hold Bound + 4, so four must go. The fillers stay and have times afterwards,
	// which shows that a row without a time is not taken for the oldest.
	for (int32 N = 0; N < Bound - 2; ++N) Matcher->RecentOpponents.Add(FGuid(7, 0, 0, uint32(N)), {Id(1)});
	Clock.AdvanceSeconds(1.0);
	Matcher->RememberMatchPlayers({Id(8), Id(9)});
	EXPECT_EQ(Matcher->RecentOpponents.Num(), Bound);
	EXPECT_EQ(Matcher->RecentOpponentsSeenAt.Num(), Bound);
	for (const uint32 N : {1u, 3u, 5u, 6u}) EXPECT_EQ(Matcher->RecentOpponents.Find(Id(N)), nullptr) << N;
	EXPECT_NE(Matcher->RecentOpponents.Find(Id(8)), nullptr);
	EXPECT_NE(Matcher->RecentOpponents.Find(Id(9)), nullptr);
}

TEST(TarnGreedyWindow, BuildsOneAlternatingCandidatePerModeIgnoringCase)
{
	const FTarnGreedyWindowPolicy Policy;
	TArray<FTarnMatchCandidate> Candidates;
	// Players 1, 2, 3 and 4 of one mode go to A, B, A, B in request order; player 5 in between
	// belongs to another mode and does not shift the turn.
	Policy.BuildCandidates({Request(1, TEXT("2v2"), 1000), Request(2, TEXT("2v2"), 1001), Request(5, TEXT("1v1"), 1500), Request(3, TEXT("2V2"), 1002),
							   Request(4, TEXT("2v2"), 1003)},
		Candidates);
	// The lone 1v1 request yields nothing.
	ASSERT_EQ(Candidates.Num(), 1);
	const FTarnMatchCandidate& C = Candidates[0];
	EXPECT_EQ(C.Mode, TEXT("2v2"));
	// FString's == ignores case, so this line is the one that pins the spelling of the first
	// request.
	EXPECT_TRUE(C.Mode.Equals(TEXT("2v2"), ESearchCase::CaseSensitive));
	EXPECT_EQ(C.TeamSize, 1);
	EXPECT_EQ(C.TeamA, (TArray<FGuid>{Id(1), Id(3)}));
	EXPECT_EQ(C.TeamB, (TArray<FGuid>{Id(2), Id(4)}));
	// The score is the sum of the ratings: 1000 + 1001 + 1002 + 1003.
	EXPECT_DOUBLE_EQ(C.Score, 4006.0);
	EXPECT_EQ(C.ProposalIndex, -1);

	// Stale output is replaced, and modes keep the order they first appear in.
	Policy.BuildCandidates({Request(1, TEXT("b"), 1), Request(2, TEXT("a"), 1), Request(3, TEXT("a"), 1), Request(4, TEXT("B"), 1)}, Candidates);
	ASSERT_EQ(Candidates.Num(), 2);
	EXPECT_EQ(Candidates[0].Mode, TEXT("b"));
	EXPECT_EQ(Candidates[1].Mode, TEXT("a"));
	Policy.BuildCandidates({}, Candidates);
	EXPECT_EQ(Candidates.Num(), 0);
}

TEST(TarnGreedyWindow, SelectsTheBestCandidatesThatShareNoPlayer)
{
	const FTarnGreedyWindowPolicy Policy;
	struct FCase
	{
		const char* Name;
		TArray<FTarnMatchCandidate> Candidates;
		TArray<double> SelectedScores;
	};
	// Picking goes from the highest score down and skips a candidate with a player already taken.
	// In the chain, 9 takes 1 and 2, 8 falls out over player 2, and 7 still gets in, because a
	// skipped candidate does not tie up player 3.
	const FCase Cases[] = {
		{"same players", {Candidate(5, {1}, {2}), Candidate(10, {1}, {2})}, {10}},
		{"one shared player, across sides", {Candidate(3, {1}, {2}), Candidate(7, {3}, {1})}, {7}},
		{"disjoint, best first", {Candidate(1, {1}, {2}), Candidate(9, {3}, {4}), Candidate(4, {5}, {6})}, {9, 4, 1}},
		{"a chain keeps the first and third", {Candidate(9, {1}, {2}), Candidate(8, {2}, {3}), Candidate(7, {3}, {4})}, {9, 7}},
		{"none", {}, {}},
	};
	for (const FCase& Case : Cases)
	{
		TArray<FTarnMatchCandidate> Candidates = Case.Candidates;
		// A leftover that must vanish: if the output were appended to, 99 would head the scores.
		TArray<FTarnMatchCandidate> Selected = {Candidate(99, {9}, {9})};
		Policy.SelectCandidates(Candidates, Selected);
		TArray<double> Scores;
		for (const FTarnMatchCandidate& C : Selected) Scores.Add(C.Score);
		EXPECT_EQ(Scores, Case.SelectedScores) << Case.Name;
	}
}

TEST(TarnMatchPolicyRegistry, FindsGreedyWindowIgnoringCaseAndFallsBackToIt)
{
	EXPECT_EQ(TarnMatchPolicyRegistry().Num(), 1);
	ASSERT_NE(FindMatchPolicyFactory(TEXT("greedywindow")), nullptr);
	EXPECT_EQ((*FindMatchPolicyFactory(TEXT("GREEDYWINDOW")))()->GetName(), TEXT("GreedyWindow"));
	EXPECT_EQ(FindMatchPolicyFactory(TEXT("Nearest")), nullptr);
	EXPECT_EQ(FindMatchPolicyFactory(TEXT("")), nullptr);
	for (const TCHAR* Name : {TEXT("greedywindow"), TEXT("NoSuchPolicy"), TEXT("")})
	{
		FPolicyNameScope Scope(Name);
		const TSharedPtr<ITarnMatchPolicy> Policy = TarnChooseMatchPolicy();
		ASSERT_TRUE(Policy.IsValid()) << FString(Name).ToUTF8();
		EXPECT_EQ(Policy->GetName(), TEXT("GreedyWindow"));
	}
	// Each choice gets an object of its own.
	EXPECT_NE(TarnChooseMatchPolicy().Get(), TarnChooseMatchPolicy().Get());
	FString Error = TEXT("stale");
	EXPECT_TRUE(TarnMatchPolicySelfCheck(Error));
	EXPECT_TRUE(Error.IsEmpty());
}

TEST(TarnMatchPolicyRegistry, ConcurrentLookupsSeeOneRegistry)
{
	std::vector<std::thread> Threads;
	// Sized before the first thread starts, so the threads write to separate elements and the
	// vector does not move under them.
	std::vector<FTarnMatchPolicyRegistry*> Seen(8, nullptr);
	// T is captured by value because the loop goes on changing it while the threads run.
	for (size_t T = 0; T < Seen.size(); ++T) Threads.emplace_back([&Seen, T] { Seen[T] = &TarnMatchPolicyRegistry(); });
	for (std::thread& Thread : Threads) Thread.join();
	for (FTarnMatchPolicyRegistry* Registry : Seen) EXPECT_EQ(Registry, &TarnMatchPolicyRegistry());
}
