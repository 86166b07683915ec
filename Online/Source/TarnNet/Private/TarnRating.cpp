/*
 * Turns match results into rating changes and ratings into displayed ranks. A rule obtained by
 * name through FindRatingRule returns one player's signed delta and stores nothing. Both rules
 * scale a score by KFactor and finish in TarnRoundHalfUp, so odd settings still end in a valid
 * int32. The rank mapper works from the Tiers table alone. The two registries are the only mutable
 * shared state.
 */
#include "TarnRating.h"

#include "TarnNetSettings.h"

#include <cmath>

namespace
{
// New players move by their own factor. With ProvisionalMatches at 10, a player with 9 matches
// gets ProvisionalK and one with 10 gets RatingK. Without settings it is 32 for everyone.
double KFactor(const FTarnRatingContext& Context, int32 Matches)
{
	if (!Context.Settings) return 32.0;
	return Matches < Context.Settings->ProvisionalMatches ? Context.Settings->ProvisionalK : Context.Settings->RatingK;
}

struct FTier
{
	const TCHAR* Name;
	int32 Low;
};
// Rows must stay in ascending order of Low: MapElo takes the last row at or below the rating and
// reads the next row's Low as the upper bound.
constexpr FTier Tiers[] = {
	{TEXT("Bronze"), 0}, {TEXT("Silver"), 1000}, {TEXT("Gold"), 1200}, {TEXT("Platinum"), 1400}, {TEXT("Diamond"), 1600}, {TEXT("Master"), 1800}, {TEXT("Grandmaster"), 2000},
};
constexpr int32 TierCount = UE_ARRAY_COUNT(Tiers);
}

// Halves go up, not away from zero: 2.5 gives 3 and -2.5 gives -2, so two opposite changes need
// not cancel out.
int32 TarnRoundHalfUp(double D)
{
	// The factors come from settings, so the product can be anything a double holds; converting
	// NaN or a value beyond int32 would be undefined.
	const double Rounded = std::floor(D + 0.5);
	// NaN has to leave before the clamp, whose comparisons cannot bound it.
	if (std::isnan(Rounded)) return 0;
	return static_cast<int32>(FMath::Clamp(Rounded, static_cast<double>(INT32_MIN), static_cast<double>(INT32_MAX)));
}

int32 FTarnEloRatingRule::ComputeDelta(const FTarnRatingContext& Context, const FGuid& /*PlayerId*/, int32 /*OldElo*/, int32 Matches, bool bFirstSide, double Expected,
	double Actual, ETarnPlayerOutcome Outcome, bool /*bWin*/, bool /*bDraw*/) const
{
	// Expected and Actual are given for the first side; the other side takes the complement. With
	// Expected 0.75 and K 32, a first-side win gives (1 - 0.75) * 32 = 8, and the loser gets (0 -
	// 0.25) * 32 = -8.
	const double E = bFirstSide ? Expected : 1.0 - Expected;
	double S;
	switch (Outcome)
	{
	case ETarnPlayerOutcome::Win: S = 1.0; break;
	case ETarnPlayerOutcome::Draw: S = 0.5; break;
	case ETarnPlayerOutcome::Loss:
	case ETarnPlayerOutcome::Forfeit:
	case ETarnPlayerOutcome::Conceded: S = 0.0; break;
	// Without an outcome of the player's own, the side's score counts.
	default: S = bFirstSide ? Actual : 1.0 - Actual; break;
	}
	double D = (S - E) * KFactor(Context, Matches);
	// A concession is a loss, not a desertion: only a forfeit pays extra.
	if (Outcome == ETarnPlayerOutcome::Forfeit && Context.Settings) D -= Context.Settings->ForfeitExtraEloPenalty;
	return TarnRoundHalfUp(D);
}

// Rates by finishing place and kills, ignoring the old rating and the expected score. Missing
// stats or a placement below 1 fall back on the result.
int32 FTarnPlacementRatingRule::ComputeDelta(const FTarnRatingContext& Context, const FGuid& PlayerId, int32 /*OldElo*/, int32 Matches, bool /*bFirstSide*/,
	double /*Expected*/, double /*Actual*/, ETarnPlayerOutcome Outcome, bool bWin, bool /*bDraw*/) const
{
	const int32 Places = Context.PlaceCount;
	// A player without reported stats has no placement yet: the result gives it one below, so a
	// winner is not rated as if it came last.
	int32 Placement = 0;
	int32 Kills = 0;
	if (Context.MatchStats)
		if (const FTarnMatchStats* Stats = Context.MatchStats->Find(PlayerId))
		{
			Placement = Stats->Placement;
			Kills = Stats->Kills;
		}
	if (Placement < 1) Placement = bWin ? 1 : Places;
	// A placement beyond the places scores below zero on purpose: it is not clamped.
	const double PlaceScore = Places > 1 ? static_cast<double>(Places - Placement) / static_cast<double>(Places - 1) : 1.0;
	const double KillScore = FMath::Clamp(Kills * 0.1, 0.0, 1.0);
	const double K = KFactor(Context, Matches);
	// The best score gives +0.5 K, last place without kills -0.5 K. First of 10 with 5 kills at K
	// 32 gives (0.15 + 0.7 - 0.5) * 32 = 11.2, rounded to 11.
	double D = (KillScore * 0.3 + PlaceScore * 0.7 - 0.5) * K;
	if (Outcome == ETarnPlayerOutcome::Forfeit || Outcome == ETarnPlayerOutcome::Conceded)
		D = -0.5 * K - (Context.Settings ? static_cast<double>(Context.Settings->ForfeitExtraEloPenalty) : 0.0);
	return TarnRoundHalfUp(D);
}

// A rating below the first tier stays in Bronze with progress 0. For 1250 the tier is Gold,
// progress is 50 / 200 = 0.25, and the division is III with one star.
FTarnRankInfo FTarnDefaultRankMapper::MapElo(int32 Elo) const
{
	int32 Tier = 0;
	for (int32 I = 0; I < TierCount; ++I)
		if (Tiers[I].Low <= Elo) Tier = I;
	const int32 Low = Tiers[Tier].Low;
	const bool bTop = Tier == TierCount - 1;
	// The top tier has no next row, so a width of 200 gives its divisions and progress a scale;
	// NextThreshold 0 marks it as the end.
	const int32 High = bTop ? Low + 200 : Tiers[Tier + 1].Low;
	FTarnRankInfo Info;
	Info.Elo = Elo;
	Info.TierName = Tiers[Tier].Name;
	Info.NextThreshold = bTop ? 0 : High;
	Info.Progress = Low < High ? FMath::Clamp(static_cast<float>(Elo - Low) / static_cast<float>(High - Low), 0.f, 1.f) : 1.f;
	const int32 Span = FMath::Max(1, (High - Low) / 3);
	// The clamp catches the remainder of the division by 3: in Bronze the span is 333, so 999
	// would give index 3.
	const int32 DivIndex = FMath::Clamp((Elo - Low) / Span, 0, 2);
	static const TCHAR* const Divisions[] = {TEXT("III"), TEXT("II"), TEXT("I")};
	Info.Division = Divisions[DivIndex];
	Info.Stars = DivIndex + 1;
	return Info;
}

FTarnFactoryRegistry<ITarnRatingRule>& TarnRatingRuleRegistry()
{
	// Built on first use, so code registering during static initialisation finds it ready.
	static FTarnFactoryRegistry<ITarnRatingRule> Registry;
	return Registry;
}

FTarnFactoryRegistry<ITarnRankMapper>& TarnRankMapperRegistry()
{
	static FTarnFactoryRegistry<ITarnRankMapper> Registry;
	return Registry;
}

void RegisterRatingRule(FName Name, FTarnFactoryRegistry<ITarnRatingRule>::FFactory Factory) { TarnRatingRuleRegistry().RegisterIfValid(Name, std::move(Factory)); }

void RegisterRankMapper(FName Name, FTarnFactoryRegistry<ITarnRankMapper>::FFactory Factory) { TarnRankMapperRegistry().RegisterIfValid(Name, std::move(Factory)); }

TSharedPtr<ITarnRatingRule> FindRatingRule(FName Name)
{
	FTarnFactoryRegistry<ITarnRatingRule>& Registry = TarnRatingRuleRegistry();
	// The built-in rules are added by a lookup that finds the registry empty.
	if (Registry.IsEmpty())
	{
		Registry.RegisterIfValid(FName(TEXT("Elo")), [] { return TSharedPtr<ITarnRatingRule>(MakeShared<FTarnEloRatingRule>()); });
		Registry.RegisterIfValid(FName(TEXT("Placement")), [] { return TSharedPtr<ITarnRatingRule>(MakeShared<FTarnPlacementRatingRule>()); });
	}
	return Registry.Create(Name);
}

// Error receives a short word for the first check that fails and is left untouched on success.
bool TarnRankMapperSelfTest(FString& Error)
{
	const FTarnDefaultRankMapper Mapper;
	const FTarnRankInfo Bronze = Mapper.MapElo(900);
	if (Bronze.TierName != TEXT("Bronze") || Bronze.Elo != 900)
	{
		Error = TEXT("bronze");
		return false;
	}
	if (Mapper.MapElo(1250).TierName != TEXT("Gold"))
	{
		Error = TEXT("gold");
		return false;
	}
	const FTarnRankInfo Master = Mapper.MapElo(1900);
	if (Master.TierName != TEXT("Master") || Master.NextThreshold == 0)
	{
		Error = TEXT("master");
		return false;
	}
	// A rating far above the last tier must come back unchanged, not cut to the table's range.
	if (Mapper.MapElo(3000).Elo != 3000)
	{
		Error = TEXT("readonly");
		return false;
	}
	return true;
}
