// Season roll and rating decay of a resumed profile.
#include "Misc/CommandLine.h"
#include "Misc/Parse.h"
#include "TarnEventLog.h"
#include "TarnEventsSubsystem.h"
#include "TarnNetSettings.h"
#include "TarnProfileSubsystem.h"
#include "TarnRating.h"
#include "TarnUnixTime.h"

#include <cmath>

namespace
{
constexpr int64 SecondsPerDay = 86400;
constexpr int32 ResetCentre = 1000;
constexpr int32 MaxRolledElo = 100000;
constexpr int32 MaxSeasonHistory = 8;
}

// Rolls the season first and decays second, so decay works on the rolled rating. Both steps edit
// the caller's profile in place, and the returned value is its rating afterwards; without settings
// nothing is touched.
int32 UTarnProfileSubsystem::ApplySeasonRollAndDecay(const FGuid& PlayerId, FTarnBasicProfile& Basic)
{
	const UTarnNetSettings* Settings = UTarnNetSettings::Get();
	if (!Settings) return Basic.Elo;
	UTarnEventsSubsystem* Events = UTarnEventsSubsystem::GetForGameInstance(GetGameInstance());
	const FString Player = PlayerId.ToString(EGuidFormats::Digits);
	const int64 Now = TarnNowUnixSeconds();

	int64 LastActive = Basic.LastRatedAtUnix;
	// A profile with no rated match counts its idle time from its creation. If that is unset too,
	// LastActive stays below 1 and both decay steps are skipped.
	if (LastActive < 1 && Basic.CreatedAt.GetTicks() != 0) LastActive = TarnToUnixSeconds(Basic.CreatedAt);
	bool bChanged = false;

	const int32 CurrentSeason = FMath::Max(1, Settings->CurrentSeasonId);
	// However many seasons were missed, one roll covers them: a profile from season 2 resumed in
	// season 5 gets a single record, for season 2, and moves straight to 5.
	if (Settings->bEnableSeasonReset && Basic.SeasonId < CurrentSeason)
	{
		FTarnSeasonRecord Record;
		Record.SeasonId = Basic.SeasonId;
		Record.StartElo = Basic.SeasonStartElo;
		Record.EndElo = Basic.Elo;
		// The stored peak may lag behind the current rating, so the higher of the two is archived.
		Record.PeakElo = FMath::Max(Basic.Elo, Basic.SeasonPeakElo);
		Record.Matches = Basic.SeasonMatches;
		Record.Wins = Basic.SeasonWins;
		Record.Losses = Basic.SeasonLosses;
		Basic.SeasonHistory.Add(Record);
		while (Basic.SeasonHistory.Num() > MaxSeasonHistory) Basic.SeasonHistory.RemoveAt(0);

		// NaN is no factor at all: it pulls as far as 0 does.
		const float Raw = Settings->SeasonResetSoftFactor;
		const float Factor = Raw == Raw ? FMath::Clamp(Raw, 0.f, 1.f) : 0.f;
		const int32 OldElo = Basic.Elo;
		// Pulls the rating towards the centre: with factor 0.5, 1600 becomes 1300 and 800 becomes
		// 900. A factor of 1 keeps the distance, 0 lands on the centre. MinElo is applied last and
		// so wins over the ceiling.
		const int32 NewElo = FMath::Max(FMath::Min(TarnRoundHalfUp(ResetCentre + static_cast<double>(Factor) * (static_cast<double>(OldElo) - ResetCentre)),
											MaxRolledElo),
			Settings->MinElo);
		Basic.SeasonId = CurrentSeason;
		Basic.SeasonStartElo = NewElo;
		Basic.SeasonMatches = Basic.SeasonWins = Basic.SeasonLosses = 0;
		Basic.SeasonPeakElo = NewElo;
		Basic.Elo = NewElo;
		TarnLogEvent(TEXT("Profile"), FString::Printf(TEXT("[%s] event=%s player=%s season=%d old=%d new=%d factor=%.2f archived=%d"), TEXT("Profile"),
										  TEXT("SeasonRolled"), *Player, CurrentSeason, OldElo, NewElo, Factor, Basic.SeasonHistory.Num()));
		if (Events) Events->OnSeasonChanged.Broadcast(PlayerId, CurrentSeason, OldElo, NewElo, TEXT("roll"));
		bChanged = true;
	}

	if (FParse::Param(FCommandLine::Get(), TEXT("TarnNetForceDecay")) && LastActive > 0)
	{
		// Five days past the limit, so the decay below sees exactly five chargeable days, whatever
		// the limit is.
		LastActive = Now - (static_cast<int64>(Settings->SeasonDecayAfterDays) + 5) * SecondsPerDay;
		Basic.LastRatedAtUnix = LastActive;
		TarnLogEvent(TEXT("Profile"), FString::Printf(TEXT("[%s] event=%s player=%s"), TEXT("Profile"), TEXT("SeasonDecayForced"), *Player));
	}

	if (Settings->bEnableSeasonDecay && LastActive > 0)
	{
		// Worked out afresh from the same last rated match at every resume: each resume of one
		// idle spell lowers the rating again, until a rated match or MinElo stops it.
		const int64 IdleDays = (Now - LastActive) / SecondsPerDay;
		// Only whole days past the limit are charged. With a limit of 14 and 3 points a day, 14
		// idle days cost nothing and 20 cost 6 * 3 = 18, unless SeasonDecayMaxElo is lower.
		if (IdleDays > Settings->SeasonDecayAfterDays)
		{
			const double Points = static_cast<double>(IdleDays - Settings->SeasonDecayAfterDays) * Settings->SeasonDecayPointsPerDay;
			const int32 Drop = FMath::Min(TarnRoundHalfUp(Points), Settings->SeasonDecayMaxElo);
			if (Drop > 0)
			{
				const int32 OldElo = Basic.Elo;
				// Decay never raises a rating that already sits below MinElo.
				const int32 NewElo = FMath::Min(OldElo, FMath::Max(OldElo - Drop, Settings->MinElo));
				Basic.Elo = NewElo;
				TarnLogEvent(TEXT("Profile"), FString::Printf(TEXT("[%s] event=%s player=%s old=%d new=%d idleDays=%lld drop=%d"), TEXT("Profile"),
												  TEXT("SeasonDecay"), *Player, OldElo, NewElo, static_cast<long long>(IdleDays), OldElo - NewElo));
				if (Events) Events->OnSeasonChanged.Broadcast(PlayerId, Basic.SeasonId, OldElo, NewElo, TEXT("decay"));
				bChanged = true;
			}
		}
	}

	// One write covers both the roll and the decay; a resume that changed neither writes nothing.
	if (bChanged) WriteBasicBlock(PlayerId, FName(TEXT("Basic")), Basic);
	Basic.SeasonPeakElo = FMath::Max(Basic.SeasonPeakElo, Basic.Elo);
	return Basic.Elo;
}
