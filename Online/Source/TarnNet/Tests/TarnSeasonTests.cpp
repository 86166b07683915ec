/*
 * Runs profiles through ApplySeasonRollAndDecay under a fixed clock and checks the new rating, the
 * archived season, the announced change and the stored Basic block. A roll pulls the rating
 * towards 1000 by a factor and archives the old season, while decay takes points off for idle days
 * beyond a limit. Each test sets the shared default settings through FScopedSeasonSettings, which
 * puts them back, and keeps profiles in the memory store. The call changes the profile it is
 * given, so calling it twice on one profile builds on the first result.
 */
#include "TarnEventsSubsystem.h"
#include "TarnNetSettings.h"
#include "TarnProfileSubsystem.h"
#include "TarnTestProject.h"
#include "TarnUnixTime.h"
#include "TarnWorldFixture.h"

#include "Misc/CommandLine.h"
#include "Misc/TestClock.h"

#include <gtest/gtest.h>

#include <algorithm>

namespace
{
// Dynamic delegates bind to a UObject and call its function by name, so a plain struct or lambda
// could not listen here.
class USeasonListenerForTest : public UObject
{
	UCLASS_BODY(USeasonListenerForTest, UObject, TarnNet)

public:
	// The names are listed in the order of the parameters below, and the two have to be kept in
	// step.
	UFUNCTION(HandleSeason, FUNC_None, "PlayerId", "SeasonId", "OldElo", "NewElo", "Reason")
	void HandleSeason(FGuid PlayerId, int32 SeasonId, int32 OldElo, int32 NewElo, const FString& Reason)
	{
		// Gives the text that ExpectHeard is compared with, such as "2 1400 1200 roll" for season,
		// old rating, new rating and reason.
		Heard.Add(FString::Printf(TEXT("%d %d %d %s"), SeasonId, OldElo, NewElo, *Reason));
		(void)PlayerId;
	}
	TArray<FString> Heard;
};

// The season and decay settings of one case, put back afterwards.
struct FScopedSeasonSettings
{
	// Must stay the first member: members are initialised in declaration order and those below
	// read through this pointer.
	UTarnNetSettings* S = GetMutableDefault<UTarnNetSettings>();
	// Setting the flag to its present value changes nothing yet, but records it, so a test may
	// then write to S freely and still have it restored. The members below work the same way,
	// except Store, which really switches the profile store.
	TTarnScopedValue<bool> Reset{S->bEnableSeasonReset, S->bEnableSeasonReset};
	TTarnScopedValue<int32> Season{S->CurrentSeasonId, S->CurrentSeasonId};
	TTarnScopedValue<float> Factor{S->SeasonResetSoftFactor, S->SeasonResetSoftFactor};
	TTarnScopedValue<int32> MinElo{S->MinElo, S->MinElo};
	TTarnScopedValue<bool> Decay{S->bEnableSeasonDecay, S->bEnableSeasonDecay};
	TTarnScopedValue<int32> AfterDays{S->SeasonDecayAfterDays, S->SeasonDecayAfterDays};
	TTarnScopedValue<int32> PerDay{S->SeasonDecayPointsPerDay, S->SeasonDecayPointsPerDay};
	TTarnScopedValue<int32> MaxDrop{S->SeasonDecayMaxElo, S->SeasonDecayMaxElo};
	TTarnScopedValue<FString> Store{S->ProfileStoreName, TEXT("Memory")};
};

const FDateTime Today(2026, 8, 20, 12, 0, 0);
constexpr int64 Day = 86400;
}

TEST(TarnSeason, RollAndDecayCases)
{
	struct FCase
	{
		const char* Name;
		bool bReset;
		int32 CurrentSeason;
		float Factor;
		int32 ProfileSeason;
		int32 Elo;
		int32 History;
		bool bDecay;
		int64 IdleDays;  // -1: never rated and no creation time
		int32 ExpectElo;
		int32 ExpectSeason;
		int32 ExpectHistory;
		const char* ExpectHeard;
	};
	// A roll gives 1000 + (Elo - 1000) * Factor, with the factor held to 0..1 and halves rounded
	// up: 1400 at 0.5 gives 1200, and 999 gives 999.5 and so 1000. Decay takes 5 points per idle
	// day beyond 14, at most 200: 20 days cost 6 * 5 = 30, while 100 days would cost 430 and are
	// cut to 200. Neither goes below MinElo.
	const FCase Cases[] = {
		{"soft reset halves the distance", true, 2, 0.5f, 1, 1400, 0, false, 0, 1200, 2, 1, "2 1400 1200 roll"},
		{"1000.5 rounds up", true, 2, 0.5f, 1, 1001, 0, false, 0, 1001, 2, 1, "2 1001 1001 roll"},
		{"999.5 rounds up", true, 2, 0.5f, 1, 999, 0, false, 0, 1000, 2, 1, "2 999 1000 roll"},
		{"a factor above 1 acts as 1", true, 3, 1.5f, 1, 1400, 0, false, 0, 1400, 3, 1, "3 1400 1400 roll"},
		{"a factor below 0 acts as 0", true, 3, -1.f, 1, 1400, 0, false, 0, 1000, 3, 1, "3 1400 1000 roll"},
		{"the ninth record drops the oldest", true, 2, 0.5f, 1, 1400, 8, false, 0, 1200, 2, 8, "2 1400 1200 roll"},
		{"the current season does not roll", true, 2, 0.5f, 2, 1400, 0, false, 0, 1400, 2, 0, ""},
		{"a later season does not roll", true, 2, 0.5f, 5, 1400, 0, false, 0, 1400, 5, 0, ""},
		{"reset off", false, 2, 0.5f, 1, 1400, 0, false, 0, 1400, 1, 0, ""},
		{"the rolled rating stops at MinElo", true, 2, 0.f, 1, 1400, 0, false, 0, 1000, 2, 1, "2 1400 1000 roll"},
		{"14 idle days drop nothing", false, 1, 0.5f, 1, 1500, 0, true, 14, 1500, 1, 0, ""},
		{"20 idle days drop 30", false, 1, 0.5f, 1, 1500, 0, true, 20, 1470, 1, 0, "1 1500 1470 decay"},
		{"100 idle days drop the most, 200", false, 1, 0.5f, 1, 1500, 0, true, 100, 1300, 1, 0, "1 1500 1300 decay"},
		{"decay stops at MinElo", false, 1, 0.5f, 1, 150, 0, true, 100, 100, 1, 0, "1 150 100 decay"},
		{"never rated and no creation time never decays", false, 1, 0.5f, 1, 1500, 0, true, -1, 1500, 1, 0, ""},
	};
	for (const FCase& Case : Cases)
	{
		SCOPED_TRACE(Case.Name);
		UE::Test::FTestClock Clock(Today);
		FScopedSeasonSettings Settings;
		Settings.S->bEnableSeasonReset = Case.bReset;
		Settings.S->CurrentSeasonId = Case.CurrentSeason;
		Settings.S->SeasonResetSoftFactor = Case.Factor;
		Settings.S->MinElo = 100;
		Settings.S->bEnableSeasonDecay = Case.bDecay;
		Settings.S->SeasonDecayAfterDays = 14;
		Settings.S->SeasonDecayPointsPerDay = 5;
		Settings.S->SeasonDecayMaxElo = 200;
		// Picked out by the case's name, so renaming that case means changing this text as well.
		if (std::string(Case.Name) == "the rolled rating stops at MinElo") Settings.S->MinElo = 1000;

		FTarnWorldFixture Fixture;
		UTarnProfileSubsystem* Profiles = UTarnProfileSubsystem::GetForGameInstance(Fixture.GameInstance);
		USeasonListenerForTest* Listener = NewObject<USeasonListenerForTest>();
		UTarnEventsSubsystem::GetForGameInstance(Fixture.GameInstance)->OnSeasonChanged.AddDynamic(Listener, &USeasonListenerForTest::HandleSeason);

		FTarnBasicProfile Basic;
		Basic.Elo = Case.Elo;
		Basic.SeasonId = Case.ProfileSeason;
		Basic.SeasonStartElo = 1100;
		Basic.SeasonPeakElo = 1450;
		Basic.SeasonMatches = 9;
		Basic.SeasonWins = 5;
		Basic.SeasonLosses = 4;
		for (int32 I = 0; I < Case.History; ++I)
		{
			FTarnSeasonRecord Old;
			// Ids run 0, -1, -2 and so on from the oldest, so once a ninth record pushes out the
			// first, the front of the list must hold -1.
			Old.SeasonId = -I;
			Basic.SeasonHistory.Add(Old);
		}
		// For -1 the time keeps its default of 0, which means never rated.
		if (Case.IdleDays >= 0) Basic.LastRatedAtUnix = TarnToUnixSeconds(Today) - Case.IdleDays * Day;
		const FGuid Player = FGuid::NewGuid();
		EXPECT_EQ(Profiles->ApplySeasonRollAndDecay(Player, Basic), Case.ExpectElo);
		EXPECT_EQ(Basic.Elo, Case.ExpectElo);
		EXPECT_EQ(Basic.SeasonId, Case.ExpectSeason);
		EXPECT_EQ(Basic.SeasonHistory.Num(), Case.ExpectHistory);
		// An unchanged profile announces nothing, and the empty string then matches the empty
		// ExpectHeard.
		const FString Heard = Listener->Heard.Num() ? Listener->Heard[0] : FString();
		EXPECT_EQ(Heard.ToUTF8(), Case.ExpectHeard);
		const bool bRolled = std::string(Case.ExpectHeard).find("roll") != std::string::npos;
		if (bRolled)
		{
			const FTarnSeasonRecord& Last = Basic.SeasonHistory.Last();
			EXPECT_EQ(Last.SeasonId, Case.ProfileSeason);
			EXPECT_EQ(Last.StartElo, 1100);
			EXPECT_EQ(Last.EndElo, Case.Elo);
			// The archived peak takes in the closing rating too, so a season that ended above its
			// recorded peak would still be kept correctly.
			EXPECT_EQ(Last.PeakElo, std::max(Case.Elo, 1450));
			EXPECT_EQ(Last.Matches, 9);
			EXPECT_EQ(Last.Wins, 5);
			// The new season starts with no matches, and with the rolled rating as both its start
			// and its peak.
			EXPECT_EQ(Basic.SeasonMatches, 0);
			EXPECT_EQ(Basic.SeasonStartElo, Case.ExpectElo);
			EXPECT_EQ(Basic.SeasonPeakElo, Case.ExpectElo);
			if (Case.History == 8)
			{
				EXPECT_EQ(Basic.SeasonHistory[0].SeasonId, -1) << "the oldest went";
			}
		}
		// A changed profile is written back to its Basic block; an unchanged one is not.
		FTarnBasicProfile Stored;
		// A player whose profile was never written may have no cache entry, so the pointer is
		// tested before it is used.
		const bool bStored = Profiles->FindCachedProfile(Player) && Profiles->FindCachedProfile(Player)->Contains(FName(TEXT("Basic")));
		EXPECT_EQ(bStored, Heard.Len() > 0);
		if (bStored)
		{
			ASSERT_TRUE(Profiles->ReadBasicBlock(Player, FName(TEXT("Basic")), &Stored));
			EXPECT_EQ(Stored.Elo, Case.ExpectElo);
		}
	}
}

TEST(TarnSeason, DecayIsWorkedOutAfreshAtEveryResumeAndForcedDecayNeedsAPlayedMatch)
{
	UE::Test::FTestClock Clock(Today);
	FScopedSeasonSettings Settings;
	Settings.S->bEnableSeasonReset = false;
	Settings.S->bEnableSeasonDecay = true;
	Settings.S->MinElo = 100;
	Settings.S->SeasonDecayAfterDays = 14;
	Settings.S->SeasonDecayPointsPerDay = 5;
	Settings.S->SeasonDecayMaxElo = 200;
	FTarnWorldFixture Fixture;
	UTarnProfileSubsystem* Profiles = UTarnProfileSubsystem::GetForGameInstance(Fixture.GameInstance);

	FTarnBasicProfile Basic;
	Basic.Elo = 1500;
	Basic.LastRatedAtUnix = TarnToUnixSeconds(Today) - 20 * Day;
	const FGuid Player = FGuid::NewGuid();
	EXPECT_EQ(Profiles->ApplySeasonRollAndDecay(Player, Basic), 1470);
	// The last rated time stays 20 days back, so the same 6 days beyond the limit cost another 30
	// points.
	EXPECT_EQ(Profiles->ApplySeasonRollAndDecay(Player, Basic), 1440) << "the same idle spell lowers it again";
	EXPECT_EQ(Basic.LastRatedAtUnix, TarnToUnixSeconds(Today) - 20 * Day) << "decay does not move the last rated time";

	// A created profile that never played counts from its creation.
	FTarnBasicProfile Created;
	Created.Elo = 1500;
	Created.CreatedAt = Today - FTimespan::FromDays(30);
	// With no rated match the 30 days since creation count: 16 beyond the limit at 5 points each
	// make 80.
	EXPECT_EQ(Profiles->ApplySeasonRollAndDecay(FGuid::NewGuid(), Created), 1420);

	// Changed by hand for the rest of the test and put back on the last line. The EXPECT checks
	// between go on after a failure, so that line is still reached; an ASSERT there could skip it.
	const FString SavedCommandLine = FCommandLine::Get();
	FCommandLine::Set(*(SavedCommandLine + TEXT(" -TarnNetForceDecay")));
	FTarnBasicProfile Played;
	Played.Elo = 1500;
	Played.LastRatedAtUnix = TarnToUnixSeconds(Today) - Day;
	EXPECT_EQ(Profiles->ApplySeasonRollAndDecay(FGuid::NewGuid(), Played), 1475) << "5 days past the limit, 5 points each";
	// The forced option moves the last rated time back to 14 + 5 = 19 days ago, although the match
	// was played only yesterday.
	EXPECT_EQ(Played.LastRatedAtUnix, TarnToUnixSeconds(Today) - 19 * Day);
	EXPECT_EQ(Profiles->ApplySeasonRollAndDecay(FGuid::NewGuid(), Played), 1450);
	FTarnBasicProfile Never;
	Never.Elo = 1500;
	// With neither a rated match nor a creation time there is nothing to count from, so even the
	// forced option leaves the rating and the time alone.
	EXPECT_EQ(Profiles->ApplySeasonRollAndDecay(FGuid::NewGuid(), Never), 1500);
	EXPECT_EQ(Never.LastRatedAtUnix, 0);
	FCommandLine::Set(*SavedCommandLine);
}
