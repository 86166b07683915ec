// The rating rules, the rank mapper, their registries and the series rules, without a room.
#include "TarnNetSettings.h"
#include "TarnRating.h"
#include "TarnRecords.h"
#include "TarnTestProject.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>

namespace
{
std::string U8Rating(const FString& S) { return S.ToUTF8(); }

// Every rating key at its default for one test.
struct FDefaultRatingSettings
{
	// Declared first because members are initialised in declaration order, and the four scoped
	// values below read through this pointer.
	UTarnNetSettings* Settings = GetMutableDefault<UTarnNetSettings>();
	TTarnScopedValue<float> RatingK{Settings->RatingK, 32.f};
	TTarnScopedValue<float> ProvisionalK{Settings->ProvisionalK, 40.f};
	TTarnScopedValue<int32> ProvisionalMatches{Settings->ProvisionalMatches, 10};
	// With no extra penalty, a forfeit costs the same as an ordinary loss until a test raises this
	// value.
	TTarnScopedValue<float> Penalty{Settings->ForfeitExtraEloPenalty, 0.f};
};
}

TEST(TarnRating, RoundingIsHalfUp)
{
	// Half up means the floor of the value plus a half, not away from zero: 2.5 gives floor(3.0) =
	// 3, while -2.5 gives floor(-2.0) = -2.
	EXPECT_EQ(TarnRoundHalfUp(2.5), 3);
	EXPECT_EQ(TarnRoundHalfUp(-2.5), -2);
	// floor(-11.52 + 0.5) = floor(-11.02) = -12. This same product comes back as the second side's
	// loss in the Elo table.
	EXPECT_EQ(TarnRoundHalfUp(-11.52), -12);
	EXPECT_EQ(TarnRoundHalfUp(20.48), 20);
	// Settings can push a product out of range: NaN reads as no change, the rest clamps.
	EXPECT_EQ(TarnRoundHalfUp(std::nan("")), 0);
	EXPECT_EQ(TarnRoundHalfUp(1e300), INT32_MAX);
	// HUGE_VAL is infinity for a double, so negative infinity lands on the lower bound like any
	// other value that is too small.
	EXPECT_EQ(TarnRoundHalfUp(-HUGE_VAL), INT32_MIN);
	// The value lies above the limit by a fraction, so the range check has to hold at the very
	// edge and not just for huge values.
	EXPECT_EQ(TarnRoundHalfUp(2147483647.2), INT32_MAX);
}

TEST(TarnRating, FactorsFromSettingsBeyondTheRangeGiveClampedOrZeroDeltas)
{
	FDefaultRatingSettings Defaults;
	FTarnRatingContext Context;
	// The context points at the same object the scoped values changed, so an assignment to a
	// setting between two calls is seen by the next ComputeDelta.
	Context.Settings = Defaults.Settings;
	const FTarnEloRatingRule Elo;
	const FTarnPlacementRatingRule Placement;
	Defaults.Settings->RatingK = 1e30f;
	// 1e30 x (1.0 - 0.5) is far beyond 32 bits, so the delta depends on the clamp in the rounding.
	// The loss in the next check runs into the opposite bound.
	EXPECT_EQ(Elo.ComputeDelta(Context, FGuid(), 1000, 10, true, 0.5, 1.0, ETarnPlayerOutcome::Win, true, false), INT32_MAX);
	EXPECT_EQ(Elo.ComputeDelta(Context, FGuid(), 1000, 10, true, 0.5, 0.0, ETarnPlayerOutcome::Loss, false, false), INT32_MIN);
	Defaults.Settings->RatingK = 32.f;
	Defaults.Settings->ForfeitExtraEloPenalty = std::numeric_limits<float>::quiet_NaN();
	// The ordinary part would be 32 x (0 - 0.5) = -16, but taking NaN from it leaves NaN, which
	// rounds to 0. A broken penalty therefore cancels the whole change, not just its own share.
	EXPECT_EQ(Elo.ComputeDelta(Context, FGuid(), 1000, 10, true, 0.5, 0.0, ETarnPlayerOutcome::Forfeit, false, false), 0);
	Defaults.Settings->ForfeitExtraEloPenalty = std::numeric_limits<float>::infinity();
	// An infinite penalty is still ordered, unlike NaN, so the sum is negative infinity and clamps
	// to the lowest value.
	EXPECT_EQ(Placement.ComputeDelta(Context, FGuid(), 1000, 10, true, 0.5, 0.0, ETarnPlayerOutcome::Forfeit, false, false), INT32_MIN);
}

// Delta is K x (score - expected), rounded half up. Expected and Actual are given from the first
// side's view, so the second side works with one minus each. A concrete outcome overrides Actual
// when the score is chosen.
TEST(TarnRating, EloRuleTable)
{
	FDefaultRatingSettings Defaults;
	FTarnRatingContext Context;
	Context.Settings = Defaults.Settings;
	const FTarnEloRatingRule Elo;
	struct FCase
	{
		const char* Name;
		int32 Matches;
		bool bFirstSide;
		double Expected, Actual;
		ETarnPlayerOutcome Outcome;
		float ForfeitPenalty;
		int32 Delta;
	};
	// Three matches are below the limit of 10, so K is 40 and a win at 0.5 gives 20; the tenth
	// match already uses 32 and gives 16. The second side's expected score is 1 - 0.64 = 0.36: a
	// loss is 32 x -0.36 = -11.52, so -12, and a win is 32 x 0.64 = 20.48, so 20. In the last row
	// Actual 0.0 means the second side scored 1, hence 16.
	const FCase Cases[] = {
		{"provisional win", 3, true, 0.5, 1.0, ETarnPlayerOutcome::Win, 0.f, 20},
		{"settled win", 10, true, 0.5, 1.0, ETarnPlayerOutcome::Win, 0.f, 16},
		{"second side loss", 10, false, 0.64, 1.0, ETarnPlayerOutcome::Loss, 0.f, -12},
		{"second side win", 10, false, 0.64, 1.0, ETarnPlayerOutcome::Win, 0.f, 20},
		{"forfeit pays the penalty", 10, true, 0.5, 0.0, ETarnPlayerOutcome::Forfeit, 10.f, -26},
		{"a concession pays none", 10, true, 0.5, 0.0, ETarnPlayerOutcome::Conceded, 10.f, -16},
		{"draw", 10, true, 0.5, 0.5, ETarnPlayerOutcome::Draw, 0.f, 0},
		{"no outcome reads the actual score", 10, false, 0.5, 0.0, ETarnPlayerOutcome::None, 0.f, 16},
	};
	for (const FCase& Case : Cases)
	{
		// Set anew for each row, so the 10 points of the forfeit and concession rows don't leak
		// into the rows after them.
		Defaults.Settings->ForfeitExtraEloPenalty = Case.ForfeitPenalty;
		EXPECT_EQ(Elo.ComputeDelta(Context, FGuid(), 1000, Case.Matches, Case.bFirstSide, Case.Expected, Case.Actual, Case.Outcome, false, false), Case.Delta) << Case.Name;
	}
	// Without settings K is 32 whatever the match count.
	Context.Settings = nullptr;
	// Zero matches would count as provisional and give 20 with settings present; the expected 16
	// shows that the fallback skips the provisional step.
	EXPECT_EQ(Elo.ComputeDelta(Context, FGuid(), 1000, 0, true, 0.5, 1.0, ETarnPlayerOutcome::Win, true, false), 16);
	EXPECT_EQ(Elo.GetName(), TEXT("Elo"));
	EXPECT_EQ(Elo.GetVersion(), 1);
}

TEST(TarnRating, PlacementRuleTable)
{
	FDefaultRatingSettings Defaults;
	TMap<FGuid, FTarnMatchStats> Stats;
	const FGuid Killer(1, 1, 1, 1), Last(2, 2, 2, 2);
	// The reference returned by Add is used at once and not kept, since the next Add may move the
	// map's elements.
	Stats.Add(Killer).Kills = 3;
	Stats.Add(Last).Placement = 5;
	FTarnRatingContext Context;
	Context.Settings = Defaults.Settings;
	// With two places the divisor, places minus one, is 1, which keeps the expected numbers easy
	// to check by hand.
	Context.PlaceCount = 2;
	Context.MatchStats = &Stats;
	const FTarnPlacementRatingRule Placement;
	struct FCase
	{
		const char* Name;
		FGuid Player;
		ETarnPlayerOutcome Outcome;
		int32 Delta;
	};
	// A winner without stats counts as first: ((2 - 1) / 1 x 0.7 - 0.5) x 32 = 6.4, so 6. A loser
	// without stats counts as last: (0 - 0.5) x 32 = -16. Three kills raise the winner's 6 to 9.
	const FCase Cases[] = {
		{"winner without stats", FGuid(), ETarnPlayerOutcome::Win, 6},
		{"loser without stats", FGuid(), ETarnPlayerOutcome::Loss, -16},
		{"winner with three kills", Killer, ETarnPlayerOutcome::Win, 9},
		{"conceded", FGuid(), ETarnPlayerOutcome::Conceded, -16},
		// Placement beyond the places is not clamped: (2 - 5) / 1 x 0.7 - 0.5 = -2.6, x 32.
		{"placement above the places", Last, ETarnPlayerOutcome::Loss, -83},
	};
	for (const FCase& Case : Cases)
	{
		const bool bWin = Case.Outcome == ETarnPlayerOutcome::Win;
		// Expected and Actual stay the same for all rows, even the losing ones, so the differences
		// in delta come from the outcome, the win flag and the stats.
		EXPECT_EQ(Placement.ComputeDelta(Context, Case.Player, 1000, 10, true, 0.5, 1.0, Case.Outcome, bWin, false), Case.Delta) << Case.Name;
	}
}

TEST(TarnRating, DefaultRankMapperTable)
{
	const FTarnDefaultRankMapper Mapper;
	struct FCase
	{
		int32 Elo;
		const char* Tier;
		const char* Division;
		int32 Stars, Next;
		float Progress;
	};
	const FCase Cases[] = {
		{999, "Bronze", "I", 3, 1000, 0.999f},
		{1000, "Silver", "III", 1, 1200, 0.f},
		{1066, "Silver", "II", 2, 1200, 0.33f},
		{1950, "Master", "I", 3, 2000, 0.75f},
		{2500, "Grandmaster", "I", 3, 0, 1.f},
		{2066, "Grandmaster", "II", 2, 0, 0.33f},
		{-50, "Bronze", "III", 1, 1000, 0.f},
		{333, "Bronze", "II", 2, 1000, 0.333f},
	};
	for (const FCase& Case : Cases)
	{
		const FTarnRankInfo Info = Mapper.MapElo(Case.Elo);
		// The input is handed back as it came: for -50 the progress is held at 0, but Elo stays
		// -50.
		EXPECT_EQ(Info.Elo, Case.Elo);
		EXPECT_EQ(U8Rating(Info.TierName), Case.Tier) << Case.Elo;
		EXPECT_EQ(U8Rating(Info.Division), Case.Division) << Case.Elo;
		EXPECT_EQ(Info.Stars, Case.Stars) << Case.Elo;
		EXPECT_EQ(Info.NextThreshold, Case.Next) << Case.Elo;
		EXPECT_NEAR(Info.Progress, Case.Progress, 0.001f) << Case.Elo;
	}
	FString Error;
	EXPECT_TRUE(TarnRankMapperSelfTest(Error)) << U8Rating(Error);
}

TEST(TarnRating, RegistryHoldsTheBuiltInsAndIgnoresNamelessEntries)
{
	// Names compare without case, so "elo" finds the rule registered as "Elo".
	const TSharedPtr<ITarnRatingRule> Elo = FindRatingRule(FName(TEXT("elo")));
	// An assertion rather than an expectation, because the next line dereferences the pointer.
	ASSERT_TRUE(Elo.IsValid());
	EXPECT_EQ(Elo->GetName(), TEXT("Elo"));
	EXPECT_FALSE(FindRatingRule(FName(TEXT("Nope"))).IsValid());
	// NAME_None is what an unset name holds, so a rule stored under it would be found by a lookup
	// that never chose a rule.
	RegisterRatingRule(NAME_None, [] { return TSharedPtr<ITarnRatingRule>(MakeShared<FTarnEloRatingRule>()); });
	EXPECT_FALSE(TarnRatingRuleRegistry().Contains(NAME_None));
}

TEST(TarnSeries, InitClampsBestOfAndResolvesAuto)
{
	struct FCase
	{
		int32 Teams;
		ETarnSeriesFormat Format;
		int32 BestOf, Target;
		ETarnSeriesFormat Resolved;
		int32 ResolvedBestOf, WinsNeeded, ResolvedTarget;
	};
	// An even count is raised to the next odd one and the result is kept between 1 and 9: 0
	// becomes 1, 4 becomes 5 and 12 becomes 9. Wins needed are half of that, rounded down, plus
	// one, so 9 needs 5. Auto picks best-of for two teams and a points race for three. Formats
	// decided by points zero both best-of numbers, and a negative target becomes 0.
	const FCase Cases[] = {
		{2, ETarnSeriesFormat::Auto, 3, 0, ETarnSeriesFormat::BestOf, 3, 2, 0},
		{2, ETarnSeriesFormat::BestOf, 0, 0, ETarnSeriesFormat::BestOf, 1, 1, 0},
		{2, ETarnSeriesFormat::BestOf, 2, 0, ETarnSeriesFormat::BestOf, 3, 2, 0},
		{2, ETarnSeriesFormat::BestOf, 4, 0, ETarnSeriesFormat::BestOf, 5, 3, 0},
		{2, ETarnSeriesFormat::BestOf, 12, 0, ETarnSeriesFormat::BestOf, 9, 5, 0},
		{3, ETarnSeriesFormat::Auto, 3, 10, ETarnSeriesFormat::PointsRace, 0, 0, 10},
		{4, ETarnSeriesFormat::RoundRobin, 3, -5, ETarnSeriesFormat::RoundRobin, 0, 0, 0},
	};
	for (const FCase& Case : Cases)
	{
		FTarnSeriesState State;
		State.Init(Case.Teams, Case.Format, Case.BestOf, Case.Target);
		EXPECT_EQ(State.Format, Case.Resolved);
		EXPECT_EQ(State.BestOf, Case.ResolvedBestOf) << Case.BestOf;
		EXPECT_EQ(State.WinsNeeded, Case.WinsNeeded) << Case.BestOf;
		EXPECT_EQ(State.PointsTarget, Case.ResolvedTarget);
		// Both arrays are sized by Init, so ApplyRoundResult can index them by team from the first
		// round on.
		EXPECT_EQ(State.TeamWins.Num(), Case.Teams);
		EXPECT_EQ(State.TeamScores.Num(), Case.Teams);
		EXPECT_EQ(State.CurrentRound, 1);
	}
}

TEST(TarnSeries, CirclePairingsKeepTheFirstTeam)
{
	const auto Text = [](const FTarnSeriesState& State) {
		std::string Out;
		for (const FTarnRoundPairing& P : State.RoundPairings)
			Out += std::to_string(P.RoundIndex) + ":" + std::to_string(P.TeamA) + "," + std::to_string(P.TeamB) + " ";
		return Out;
	};
	FTarnSeriesState State;
	State.BuildRoundPairings(4);
	// Team 0 stays in place while the others rotate by one: 0 1 2 3, then 0 3 1 2, then 0 2 3 1.
	// Each round pairs the outermost two and then the inner two, so the order within a pair
	// matters here.
	EXPECT_EQ(Text(State), "1:0,3 1:1,2 2:0,2 2:3,1 3:0,1 3:2,3 ");
	// The same state is built again, so the text also shows that old pairings are replaced and not
	// added to.
	State.BuildRoundPairings(3);
	EXPECT_EQ(Text(State), "1:0,2 2:0,1 ") << "an odd count gets N - 1 rounds";
	State.BuildRoundPairings(2);
	EXPECT_EQ(State.RoundPairings.Num(), 0);
}

TEST(TarnSeries, RoundResults)
{
	FTarnSeriesState BestOf;
	BestOf.Init(2, ETarnSeriesFormat::BestOf, 3, 0);
	// The arguments are the winning team, or -1 for a draw, then the points for a win, a draw and
	// a loss.
	BestOf.ApplyRoundResult(-1, 3, 1, 0);
	EXPECT_EQ(BestOf.CurrentRound, 1) << "a draw is ignored in best-of";
	// One win each leaves both teams short of the two needed, and the round moves from 1 to 3.
	for (const int32 W : {0, 1}) BestOf.ApplyRoundResult(W, 3, 1, 0);
	EXPECT_FALSE(BestOf.bFinished);
	EXPECT_EQ(BestOf.CurrentRound, 3);
	BestOf.ApplyRoundResult(0, 3, 1, 0);
	EXPECT_TRUE(BestOf.bFinished);
	EXPECT_EQ(BestOf.WinnerTeam, 0);
	EXPECT_EQ(BestOf.CurrentRound, 3) << "the deciding round does not advance";
	BestOf.ApplyRoundResult(1, 3, 1, 0);
	EXPECT_EQ(BestOf.TeamWins[1], 1) << "nothing after the finish";

	// Three teams racing to 10: a tie at the top above the target decides nothing.
	FTarnSeriesState Points;
	Points.Init(3, ETarnSeriesFormat::Auto, 0, 10);
	// Three wins each give 3 x 3 = 9 points, one short of the target. The draw that follows adds 1
	// to each and brings both to 10 together.
	for (const int32 W : {0, 1, 0, 1, 0, 1}) Points.ApplyRoundResult(W, 3, 1, 0);
	EXPECT_EQ(Points.TeamScores[0], 9);
	Points.ApplyRoundResult(-1, 3, 1, 0);
	EXPECT_EQ(Points.TeamScores[0], 10);
	EXPECT_EQ(Points.TeamScores[1], 10);
	EXPECT_FALSE(Points.bFinished);
	// Team 1 goes to 13 against 10. A sole leader at or above the target ends the race.
	Points.ApplyRoundResult(1, 3, 1, 0);
	EXPECT_TRUE(Points.bFinished);
	EXPECT_EQ(Points.WinnerTeam, 1);

	FTarnSeriesState WinsAndDraw;
	WinsAndDraw.Init(3, ETarnSeriesFormat::PointsRace, 0, 10);
	// Three wins make 9 and the draw adds the tenth point, so a race can also end on a round that
	// nobody won.
	for (const int32 W : {0, 0, 0, -1}) WinsAndDraw.ApplyRoundResult(W, 3, 1, 0);
	EXPECT_TRUE(WinsAndDraw.bFinished);
	EXPECT_EQ(WinsAndDraw.WinnerTeam, 0);

	FString Error;
	EXPECT_TRUE(TarnSeriesSelfTest(Error)) << U8Rating(Error);
}
