/*
 * Checks the pass that forms a match of two teams: how sides are built from parties, how far
 * ratings may lie apart, how a pair is scored, when bots fill up, and how dimensions veto a pair.
 * The tests put entries straight into the matcher's queue, past Enqueue, and give PlanTwoTeamMatch
 * its time as an argument. A plan names players by queue index, so PlayersOf has to read it
 * against the same, unchanged queue. Planning does not take anyone out of the queue.
 */
#include "Misc/TestClock.h"
#include "TarnMatcherSubsystem.h"
#include "TarnNetSettings.h"
#include "TarnTestProject.h"
#include "TarnWorldFixture.h"

#include <gtest/gtest.h>

namespace
{
// Party 0 gives the player a party of its own, such as 1001 for player 1; entries with the same
// non-zero Party belong together. PartySize keeps its default even then, so a test that depends on
// it sets it.
FTarnQueueEntry EntryMatchTwoTeam(uint32 Player, const TCHAR* Mode, int32 Elo, double EnqueuedAt, uint32 Party = 0)
{
	FTarnQueueEntry E;
	E.PlayerId = FGuid(Player, 0, 0, 0);
	E.PartyId = FGuid(Party ? Party : 1000 + Player, 0, 0, 0);
	E.Mode = Mode;
	E.Elo = Elo;
	E.EnqueuedAt = EnqueuedAt;
	return E;
}

FTarnModeConfig Mode(const TCHAR* Name, int32 TeamSize, int32 TeamCount = 2)
{
	FTarnModeConfig Config;
	Config.Mode = Name;
	Config.TeamSize = TeamSize;
	Config.TeamCount = TeamCount;
	return Config;
}

// Moves Seen to the end of the log, so lines of a pass that was not read turn up in the next call.
std::vector<std::string> NewLines(size_t& Seen)
{
	std::vector<std::string> All = TarnEventLines("Match", "2025.01.01");
	std::vector<std::string> New(All.begin() + static_cast<std::ptrdiff_t>(std::min(Seen, All.size())), All.end());
	Seen = All.size();
	return New;
}

TArray<uint32> PlayersOf(const FTarnMatchSide& Side, const TArray<FTarnQueueEntry>& Queue)
{
	TArray<uint32> Ids;
	for (int32 Index : Side.QueueIndices) Ids.Add(Queue[Index].PlayerId.A);
	return Ids;
}

// Starts from no configured modes and no bot fill, whatever the settings held. The tests may
// assign ModeConfigs and bEnableBotFill directly, because Modes and BotFill restore the old values
// at the end. Both use Settings and so must be declared after it.
struct FPassFixture
{
	FPassFixture() { TarnSharedTestProject(); }
	// Dates the lines; the pass itself is given its time.
	UE::Test::FTestClock Clock;
	FTarnWorldFixture World;
	UTarnMatcherSubsystem* Matcher = UTarnMatcherSubsystem::GetForGameInstance(World.GameInstance);
	UTarnNetSettings* Settings = GetMutableDefault<UTarnNetSettings>();
	TTarnScopedValue<TArray<FTarnModeConfig>> Modes{Settings->ModeConfigs, TArray<FTarnModeConfig>{}};
	TTarnScopedValue<bool> BotFill{Settings->bEnableBotFill, false};
	size_t Seen = TarnEventLines("Match", "2025.01.01").size();
};
}

TEST(TarnTwoTeamPass, TeamSidesComeDepthFirstInIndexOrder)
{
	const TArray<FTarnQueueEntry> Queue = {EntryMatchTwoTeam(1, TEXT("m"), 1000, 5), EntryMatchTwoTeam(2, TEXT("m"), 1200, 3), EntryMatchTwoTeam(3, TEXT("m"), 900, 9), EntryMatchTwoTeam(4, TEXT("m"), 1100, 9),
		EntryMatchTwoTeam(5, TEXT("m"), 1000, 1)};
	// Group sizes 1, 1, 2, 1.
	const TArray<TArray<int32>> Groups = {{0}, {1}, {2, 3}, {4}};
	const TArray<FTarnMatchSide> Sides = TarnBuildTeamSides(Groups, Queue, 2, 4.0);
	ASSERT_EQ(Sides.Num(), 4);
	// Bit i stands for group i. With two places, group 0 pairs with 1, then with 3, then 1 with 3;
	// group 2 fills a side alone, and adding it to a solo would make three.
	const int32 Masks[] = {0b0011, 0b1001, 0b1010, 0b0100};
	for (int32 I = 0; I < 4; ++I) EXPECT_EQ(Sides[I].GroupMask, Masks[I]) << I;
	EXPECT_EQ(Sides[2].QueueIndices, (TArray<int32>{1, 4}));
	EXPECT_EQ(Sides[3].QueueIndices, (TArray<int32>{2, 3}));
	EXPECT_DOUBLE_EQ(Sides[0].AverageElo, 1100.0);
	// Never later than now: group 2 joined at 9, after "now" 4.
	EXPECT_DOUBLE_EQ(Sides[3].OldestEnqueuedAt, 4.0);
	EXPECT_DOUBLE_EQ(Sides[0].OldestEnqueuedAt, 3.0);

	// Only the first ten groups take part.
	TArray<FTarnQueueEntry> Eleven;
	TArray<TArray<int32>> Solo;
	// Eleven groups of one for sides of one would give eleven sides; the limit leaves ten.
	for (int32 I = 0; I < 11; ++I)
	{
		Eleven.Add(EntryMatchTwoTeam(I + 1, TEXT("m"), 1000, 0));
		Solo.Add({I});
	}
	EXPECT_EQ(TarnBuildTeamSides(Solo, Eleven, 1, 0.0).Num(), 10);
}

TEST(TarnTwoTeamPass, TheRatingWindowWidensWithWaiting)
{
	FPassFixture F;
	F.Matcher->Queue = {EntryMatchTwoTeam(1, TEXT("1v1"), 1000, 100.0), EntryMatchTwoTeam(2, TEXT("1v1"), 1150, 100.0)};
	FTarnMatchProposal Plan;
	// 150 > 100 + 20 x 2.4.
	EXPECT_FALSE(F.Matcher->PlanTwoTeamMatch({TEXT("1v1")}, 102.4, Plan));
	// After 3 s the window is 100 + 20 x 3 = 160, which admits the gap of 150.
	ASSERT_TRUE(F.Matcher->PlanTwoTeamMatch({TEXT("1v1")}, 103.0, Plan));
	// Half a point per second waited, less the rating gap.
	EXPECT_DOUBLE_EQ(Plan.Score, 1.5 - 150.0);
	EXPECT_EQ(Plan.TeamSize, 1);
	EXPECT_EQ(Plan.Bots, 0);
	EXPECT_EQ(PlayersOf(Plan.SideA, F.Matcher->Queue), (TArray<uint32>{1}));
	EXPECT_EQ(PlayersOf(Plan.SideB, F.Matcher->Queue), (TArray<uint32>{2}));
	// One line for two passes: the one that found no match wrote none.
	EXPECT_EQ(NewLines(F.Seen), (std::vector<std::string>{"[Match] event=MatchPolicy name=GreedyWindow candidates=1 selected=1 score=-148.5"}));
}

TEST(TarnTwoTeamPass, ScoresWaitingGapReputationAndRecentOpponents)
{
	struct FCase
	{
		const char* Name;
		double Waited;
		int32 ReputationA, ReputationB;
		bool bMetBefore;
		double Score;
	};
	// Each waited second up to 30 adds 0.5. A reputation of 3 or more on just one side costs 300;
	// on both sides it costs nothing. Having met before costs 500, yet the pair is still planned.
	const FCase Cases[] = {
		{"ten seconds", 10.0, 0, 0, false, 5.0},
		{"the wait counts up to 30 s", 45.0, 0, 0, false, 15.0},
		{"only one side at the threshold", 10.0, 3, 2, false, 5.0 - 300.0},
		{"both at the threshold", 10.0, 4, 3, false, 5.0},
		{"met before", 10.0, 0, 0, true, 5.0 - 500.0},
	};
	for (const FCase& Case : Cases)
	{
		FPassFixture F;
		F.Matcher->Queue = {EntryMatchTwoTeam(1, TEXT("1v1"), 1000, 0.0), EntryMatchTwoTeam(2, TEXT("1v1"), 1000, 0.0)};
		F.Matcher->Queue[0].NegativeReputation = Case.ReputationA;
		F.Matcher->Queue[1].NegativeReputation = Case.ReputationB;
		if (Case.bMetBefore) F.Matcher->RecentOpponents.Add(FGuid(1, 0, 0, 0), {FGuid(2, 0, 0, 0)});
		FTarnMatchProposal Plan;
		// Everyone joined at 0, so the time given is the time waited.
		ASSERT_TRUE(F.Matcher->PlanTwoTeamMatch({TEXT("1v1")}, Case.Waited, Plan)) << Case.Name;
		EXPECT_DOUBLE_EQ(Plan.Score, Case.Score) << Case.Name;
	}
}

TEST(TarnTwoTeamPass, PartiesStayWholeAndTooLargeOnesAreNamedEveryPass)
{
	FPassFixture F;
	F.Settings->ModeConfigs = {Mode(TEXT("2v2"), 2)};
	// A party of three, a party of two and two solos; the party of two meets the two solos.
	F.Matcher->Queue = {EntryMatchTwoTeam(1, TEXT("2v2"), 1000, 0, 7), EntryMatchTwoTeam(2, TEXT("2v2"), 1000, 0, 7), EntryMatchTwoTeam(3, TEXT("2V2"), 1000, 0, 7), EntryMatchTwoTeam(4, TEXT("2v2"), 1000, 0, 8),
		EntryMatchTwoTeam(5, TEXT("2v2"), 1000, 0), EntryMatchTwoTeam(6, TEXT("2v2"), 1000, 0, 8), EntryMatchTwoTeam(7, TEXT("2v2"), 1000, 0)};
	FTarnMatchProposal Plan;
	// Two passes over the same queue: the second must find the same match and log the party of
	// three again.
	for (int32 Pass = 0; Pass < 2; ++Pass)
	{
		ASSERT_TRUE(F.Matcher->PlanTwoTeamMatch({TEXT("2v2")}, 10.0, Plan));
		// Players 4 and 6 stand apart in the queue and are joined by their party id.
		EXPECT_EQ(PlayersOf(Plan.SideA, F.Matcher->Queue), (TArray<uint32>{4, 6}));
		EXPECT_EQ(PlayersOf(Plan.SideB, F.Matcher->Queue), (TArray<uint32>{5, 7}));
		const std::vector<std::string> Lines = NewLines(F.Seen);
		ASSERT_EQ(Lines.size(), 2u);
		EXPECT_EQ(Lines[0], "[Match] event=MatchRejected reason=partyTooLarge partySize=3 teamSize=2 mode=2v2");
	}
	// A mode of three teams is not this pass's.
	F.Settings->ModeConfigs = {Mode(TEXT("2v2"), 2, 3)};
	EXPECT_FALSE(F.Matcher->PlanTwoTeamMatch({TEXT("2v2")}, 10.0, Plan));
	EXPECT_TRUE(NewLines(F.Seen).empty());
}

TEST(TarnTwoTeamPass, BotFillCompletesTheOldestPartiesAfterItsDelay)
{
	FPassFixture F;
	F.Settings->ModeConfigs = {Mode(TEXT("2v2"), 2)};
	F.Settings->bEnableBotFill = true;
	TTarnScopedValue<float> After(F.Settings->BotFillSeconds, 5.f);
	TTarnScopedValue<bool> EachSide(F.Settings->bBotFillRequireHumanEachSide, true);
	// Three solos that no two-against-two pairing can hold; oldest first: P1, P2, P3.
	F.Matcher->Queue = {EntryMatchTwoTeam(3, TEXT("2v2"), 1200, 3.0), EntryMatchTwoTeam(1, TEXT("2v2"), 1000, 1.0), EntryMatchTwoTeam(2, TEXT("2v2"), 1100, 2.0)};
	FTarnMatchProposal Plan;
	// The oldest joined at 1.0 and the delay is 5 s, so 6.0 is the first time that qualifies.
	EXPECT_FALSE(F.Matcher->PlanTwoTeamMatch({TEXT("2v2")}, 5.9, Plan));
	ASSERT_TRUE(F.Matcher->PlanTwoTeamMatch({TEXT("2v2")}, 6.0, Plan));
	// Oldest first, the players go to A, B, A; the fourth place is the bot's.
	EXPECT_EQ(PlayersOf(Plan.SideA, F.Matcher->Queue), (TArray<uint32>{1, 3}));
	EXPECT_EQ(PlayersOf(Plan.SideB, F.Matcher->Queue), (TArray<uint32>{2}));
	EXPECT_EQ(Plan.Bots, 1);
	// Sides made by bot fill carry no group mask, and both get the oldest join time of the whole
	// match: side B's only player joined at 2.0.
	EXPECT_EQ(Plan.SideA.GroupMask, 0);
	EXPECT_DOUBLE_EQ(Plan.SideA.OldestEnqueuedAt, 1.0);
	EXPECT_DOUBLE_EQ(Plan.SideB.OldestEnqueuedAt, 1.0);
	// min(5, 30) x 0.5 - |1100 - 1100| + 3 x 5.
	EXPECT_DOUBLE_EQ(Plan.Score, 17.5);
	EXPECT_EQ(NewLines(F.Seen), (std::vector<std::string>{"[Match] event=BotFillCandidate mode=2v2 teamSize=2 humans=3 bots=1 waitMs=5000"}));

	// A player who refuses bots keeps the match from forming.
	F.Matcher->Queue[2].bAllowBots = false;
	// Queue[2] is player 2; one refusal is enough, and the other two are not matched without that
	// player.
	EXPECT_FALSE(F.Matcher->PlanTwoTeamMatch({TEXT("2v2")}, 6.0, Plan));
}

namespace
{
// Refuses any pair holding the given player and counts how often it is asked.
class FRefusePlayerDimension : public ITarnMatchDimension
{
public:
	explicit FRefusePlayerDimension(uint32 InPlayer) : Player(InPlayer) {}
	FString GetName() const override { return TEXT("RefusePlayer"); }
	bool IsCompatible(const FTarnQueueEntry& A, const FTarnQueueEntry& B, FString& OutReason) const override
	{
		// Counted before the decision, so refusals count as well; Asked is mutable because this
		// method is const.
		++Asked;
		if (A.PlayerId.A != Player && B.PlayerId.A != Player) return true;
		OutReason = TEXT("refused");
		return false;
	}
	// The remaining answers are neutral, so that IsCompatible alone affects the outcome.
	float Distance(const FTarnQueueEntry&, const FTarnQueueEntry&) const override { return 0.f; }
	float Weight() const override { return 0.f; }
	bool IsWindowed() const override { return false; }
	bool AcceptsWait(const FTarnQueueEntry&, const FTarnQueueEntry&, double) const override { return true; }

	uint32 Player;
	mutable int32 Asked = 0;
};
}

TEST(TarnTwoTeamPass, TheMatchersDimensionsDecideWhoMayMeet)
{
	struct FCase
	{
		const char* Name;
		const TCHAR* ModeA;
		const TCHAR* ModeB;
		int32 SizeA, SizeB;
		int32 EloB;
		bool bWithDefaults;
		bool bRefuseB;
		bool bCompatible;
	};
	// The last column is the expected answer. A gap of 2000 passes here because ratings are left
	// to the window of the pass, and with no dimensions nothing can refuse, not even two modes.
	const FCase Cases[] = {
		{"one mode, one size", TEXT("2v2"), TEXT("2v2"), 1, 1, 1000, true, false, true},
		{"modes differ only in case", TEXT("2v2"), TEXT("2V2"), 1, 1, 1000, true, false, true},
		{"two modes", TEXT("2v2"), TEXT("1v1"), 1, 1, 1000, true, false, false},
		{"two party sizes", TEXT("2v2"), TEXT("2v2"), 1, 2, 1000, true, false, false},
		{"ratings far apart: only the window keeps them apart", TEXT("2v2"), TEXT("2v2"), 1, 1, 3000, true, false, true},
		{"no dimensions at all", TEXT("2v2"), TEXT("1v1"), 1, 2, 1000, false, false, true},
		{"a dimension after the defaults refuses", TEXT("2v2"), TEXT("2v2"), 1, 1, 1000, true, true, false},
	};
	for (const FCase& Case : Cases)
	{
		FPassFixture F;
		// The matcher's own start gave it the defaults: each case sets its own.
		F.Matcher->Dimensions = Case.bWithDefaults ? TarnMakeDefaultMatchDimensions() : TArray<TSharedRef<ITarnMatchDimension>>();
		// B is player 2. The defaults accept this pair, so the refusal shows that dimensions after
		// them are asked too.
		if (Case.bRefuseB) F.Matcher->Dimensions.Add(MakeShared<FRefusePlayerDimension>(2u));
		FTarnQueueEntry A = EntryMatchTwoTeam(1, Case.ModeA, 1000, 0.0);
		FTarnQueueEntry B = EntryMatchTwoTeam(2, Case.ModeB, Case.EloB, 0.0);
		A.PartySize = Case.SizeA;
		B.PartySize = Case.SizeB;
		EXPECT_EQ(F.Matcher->AreCompatible(A, B), Case.bCompatible) << Case.Name;
	}
}

TEST(TarnTwoTeamPass, ARefusingDimensionSkipsThePairAndStopsTheLaterOnes)
{
	FPassFixture F;
	// First refuses player 2. Second would accept this pair, since 99 is not queued; its count of
	// 0 shows that a refusal ends the questions.
	TSharedRef<FRefusePlayerDimension> First = MakeShared<FRefusePlayerDimension>(2u);
	TSharedRef<FRefusePlayerDimension> Second = MakeShared<FRefusePlayerDimension>(99u);
	F.Matcher->Dimensions = {First, Second};
	F.Matcher->Queue = {EntryMatchTwoTeam(1, TEXT("1v1"), 1000, 0.0), EntryMatchTwoTeam(2, TEXT("1v1"), 1000, 0.0)};
	FTarnMatchProposal Plan;
	EXPECT_FALSE(F.Matcher->PlanTwoTeamMatch({TEXT("1v1")}, 10.0, Plan));
	EXPECT_EQ(First->Asked, 1);
	EXPECT_EQ(Second->Asked, 0);

	// A third player whom no dimension refuses meets the first instead.
	F.Matcher->Queue.Add(EntryMatchTwoTeam(3, TEXT("1v1"), 1000, 0.0));
	ASSERT_TRUE(F.Matcher->PlanTwoTeamMatch({TEXT("1v1")}, 10.0, Plan));
	// 1 with 2 is refused, so the search goes on to 1 with 3.
	EXPECT_EQ(PlayersOf(Plan.SideA, F.Matcher->Queue), (TArray<uint32>{1}));
	EXPECT_EQ(PlayersOf(Plan.SideB, F.Matcher->Queue), (TArray<uint32>{3}));
}
