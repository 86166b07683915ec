// Match history, behaviour standing, rating counters and the rank and season queries of the
// profile service, on the memory store of a real game instance.
#include "TarnNetSettings.h"
#include "TarnPlayerState.h"
#include "TarnProfileSubsystem.h"
#include "TarnRoomSubsystem.h"
#include "TarnTestProject.h"
#include "TarnWorldFixture.h"

#include "GameFramework/GameStateBase.h"
#include "Misc/TestClock.h"

#include <gtest/gtest.h>

namespace
{
std::string U8ProfileHistory(const FString& S) { return S.ToUTF8(); }

// The order of the members matters: the store name is set to Memory before the fixture creates the
// game instance, and the service is fetched from that instance last. Destruction runs the other
// way, so the instance goes before the store setting does.
struct FProfiles
{
	UTarnNetSettings* Settings = GetMutableDefault<UTarnNetSettings>();
	TTarnScopedValue<FString> Store{Settings->ProfileStoreName, TEXT("Memory")};
	FTarnWorldFixture Fixture;
	UTarnProfileSubsystem* Profiles = UTarnProfileSubsystem::GetForGameInstance(Fixture.GameInstance);
};

// Shared by several tests that expect a player without history, so each of them needs its own
// FProfiles.
const FGuid Player(0x77, 1, 2, 3);
}

TEST(TarnProfileHistory, KeepsTheNewestFiftyAndReadsNewestFirst)
{
	FProfiles P;
	for (int32 I = 1; I <= 51; ++I)
	{
		FTarnMatchRecord Record;
		Record.MatchId = FGuid(0, 0, 0, static_cast<uint32>(I));
		// The delta doubles as a serial number, so the checks below can tell which records were
		// kept and in what order.
		Record.EloDelta = I;
		ASSERT_TRUE(P.Profiles->AppendMatchHistory(Player, Record));
	}
	TArray<FTarnMatchRecord> Records;
	ASSERT_TRUE(P.Profiles->GetMatchHistory(Player, 5, Records));
	ASSERT_EQ(Records.Num(), 5);
	// Index 0 is the newest record: the five read 51, 50, 49, 48, 47.
	for (int32 I = 0; I < 5; ++I) EXPECT_EQ(Records[I].EloDelta, 51 - I);
	// Zero asks for everything kept, not for nothing, and 100 is cut to the 50 that exist.
	for (const int32 MaxCount : {0, 100})
	{
		ASSERT_TRUE(P.Profiles->GetMatchHistory(Player, MaxCount, Records));
		ASSERT_EQ(Records.Num(), 50) << MaxCount;
		EXPECT_EQ(Records[0].EloDelta, 51);
		EXPECT_EQ(Records.Last().EloDelta, 2) << "the first record was pushed out";
	}
	// The history survives its cache: it was stored in the profile.
	P.Profiles->UnloadProfile(Player);
	ASSERT_TRUE(P.Profiles->GetMatchHistory(Player, 1, Records));
	EXPECT_EQ(Records[0].EloDelta, 51);
	EXPECT_FALSE(P.Profiles->GetMatchHistory(FGuid(), 1, Records));
}

TEST(TarnProfileHistory, BehaviourPenaltiesAndRecovery)
{
	FProfiles P;
	int32 Score = 0;
	for (int32 I = 1; I <= 5; ++I)
	{
		ASSERT_TRUE(P.Profiles->ApplyBehaviorPenalty(Player, 20, true, TEXT("forfeit")));
		Score = P.Profiles->GetBehaviorScore(Player);
		// The score runs 80, 60, 40, 20, 0 and may not fall below zero.
		EXPECT_EQ(Score, FMath::Max(100 - 20 * I, 0)) << I;
	}
	EXPECT_EQ(P.Profiles->GetNegativeReputation(Player), 5);
	// A negative amount lowers nothing and still counts a mark.
	ASSERT_TRUE(P.Profiles->ApplyBehaviorPenalty(Player, -10, false, TEXT("odd")));
	EXPECT_EQ(P.Profiles->GetBehaviorScore(Player), 0);
	EXPECT_EQ(P.Profiles->GetNegativeReputation(Player), 6);

	struct FCase
	{
		// Start and Recovery go in; Score is the expected result and Forgiven the number of marks
		// taken off.
		int32 Start, Recovery, Score, Forgiven;
	};
	// The amounts are settings: the largest one still only fills the score up.
	for (const FCase Case : {FCase{76, 5, 81, 1}, FCase{70, 5, 75, 0}, FCase{98, 5, 100, 1}, FCase{50, INT32_MAX, 100, 1}})
	{
		// A new id for each case keeps the scores apart. Reading a block that does not exist yet
		// succeeds with defaults, which are then edited and written back whole.
		const FGuid Id = FGuid::NewGuid();
		FTarnBasicProfile Basic;
		ASSERT_TRUE(P.Profiles->ReadBasicBlock(Id, FName(TEXT("Basic")), &Basic));
		Basic.BehaviorScore = Case.Start;
		Basic.NegativeReputation = 2;
		ASSERT_TRUE(P.Profiles->WriteBasicBlock(Id, FName(TEXT("Basic")), Basic));
		ASSERT_TRUE(P.Profiles->ApplyBehaviorRecovery(Id, Case.Recovery));
		EXPECT_EQ(P.Profiles->GetBehaviorScore(Id), Case.Score) << Case.Start;
		// The score after recovery decides whether a mark is forgiven: 76 + 5 = 81 takes one off,
		// 70 + 5 = 75 takes none. Even a jump from 50 to 100 removes a single mark.
		EXPECT_EQ(P.Profiles->GetNegativeReputation(Id), 2 - Case.Forgiven) << Case.Start;
	}
	{
		// A stored score below the range and the largest penalty still end at 0.
		const FGuid Id = FGuid::NewGuid();
		FTarnBasicProfile Basic;
		ASSERT_TRUE(P.Profiles->ReadBasicBlock(Id, FName(TEXT("Basic")), &Basic));
		// Taking INT32_MAX from -5 would leave the range of int32, so the result has to be limited
		// without that plain subtraction.
		Basic.BehaviorScore = -5;
		ASSERT_TRUE(P.Profiles->WriteBasicBlock(Id, FName(TEXT("Basic")), Basic));
		ASSERT_TRUE(P.Profiles->ApplyBehaviorPenalty(Id, INT32_MAX, false, TEXT("odd")));
		EXPECT_EQ(P.Profiles->GetBehaviorScore(Id), 0);
	}
	// An unreadable profile answers with the full score, so a 100 alone does not prove that a
	// profile was read.
	EXPECT_EQ(P.Profiles->GetBehaviorScore(FGuid()), 100) << "an unreadable block";
	EXPECT_FALSE(P.Profiles->ApplyBehaviorRecovery(FGuid(), 5));
}

TEST(TarnProfileHistory, ApplyRatingCountsTheMatch)
{
	FProfiles P;
	TTarnScopedValue<int32> Season(P.Settings->CurrentSeasonId, 3);
	// The rating passed in is the new total and not a change. The flags after it are win, draw and
	// forfeit, so the three calls are a win, a forfeit and a draw.
	ASSERT_TRUE(P.Profiles->ApplyRating(Player, 1040, true, false, false));
	ASSERT_TRUE(P.Profiles->ApplyRating(Player, 1010, false, false, true));
	ASSERT_TRUE(P.Profiles->ApplyRating(Player, 1010, false, true, false));
	FTarnBasicProfile Basic;
	ASSERT_TRUE(P.Profiles->ReadBasicBlock(Player, FName(TEXT("Basic")), &Basic));
	EXPECT_EQ(Basic.Elo, 1010);
	EXPECT_EQ(Basic.Matches, 3);
	EXPECT_EQ(Basic.Wins, 1);
	EXPECT_EQ(Basic.Losses, 1) << "a forfeit is a loss";
	EXPECT_EQ(Basic.Forfeits, 1);
	EXPECT_EQ(Basic.Draws, 1);
	EXPECT_EQ(Basic.SeasonMatches, 3);
	// The peak stays at 1040 although the rating then fell to 1010.
	EXPECT_EQ(Basic.SeasonPeakElo, 1040);
	EXPECT_EQ(Basic.SeasonId, 3);
	EXPECT_GT(Basic.LastRatedAtUnix, 0);
	FTarnSeasonRecord Summary;
	ASSERT_TRUE(P.Profiles->GetSeasonSummary(Player, Summary));
	EXPECT_EQ(Summary.SeasonId, 3);
	EXPECT_EQ(Summary.EndElo, 1010);
	EXPECT_EQ(Summary.PeakElo, 1040);
	EXPECT_EQ(Summary.Wins, 1);
	EXPECT_FALSE(P.Profiles->GetSeasonSummary(FGuid(), Summary));
	// A failed query resets the summary, which held season 3 before, to its defaults.
	EXPECT_EQ(Summary.SeasonId, 0);
	EXPECT_EQ(Summary.StartElo, 1000);
	EXPECT_EQ(P.Profiles->GetCurrentSeasonId(), 3);
}

TEST(TarnProfileHistory, RankInfoFallsBackToTheBuiltInMapper)
{
	FProfiles P;
	TTarnScopedValue<FString> Mapper(P.Settings->RankMapperName, TEXT("NoSuchMapper"));
	ASSERT_TRUE(P.Profiles->ApplyRating(Player, 1950, true, false, false));
	FTarnRankInfo Info;
	ASSERT_TRUE(P.Profiles->GetRankInfo(Player, Info));
	EXPECT_EQ(U8ProfileHistory(Info.TierName), "Master");
	EXPECT_EQ(U8ProfileHistory(Info.Division), "I");
	FTarnRankInfo Untouched;
	Untouched.Elo = 5;
	EXPECT_FALSE(P.Profiles->GetRankInfo(FGuid(), Untouched));
	// Here a failed query leaves the caller's value alone, unlike GetSeasonSummary, which resets
	// it.
	EXPECT_EQ(Untouched.Elo, 5);
	EXPECT_EQ(U8ProfileHistory(P.Profiles->GetStoreName()), "Memory");
}

TEST(TarnProfileHistory, ARecordCarriesDurationAndTeammates)
{
	// Declared before the fixture, so the whole test runs on the fixed date that PlayedAtUnix is
	// compared with.
	UE::Test::FTestClock Clock(FDateTime(2027, 4, 1, 8, 0, 0));
	FProfiles P;
	P.Fixture.World->SetGameState(P.Fixture.World->SpawnActor<AGameStateBase>());
	UTarnRoomSubsystem* Room = UTarnRoomSubsystem::GetForGameInstance(P.Fixture.GameInstance);
	Room->RoomMode = TEXT("2v2");
	ATarnPlayerState* States[4];
	for (int32 I = 0; I < 4; ++I)
	{
		States[I] = P.Fixture.World->SpawnActor<ATarnPlayerState>();
		States[I]->TarnPlayerId = FGuid(9, 9, 9, static_cast<uint32>(I + 1));
		// Integer division puts players 0 and 1 in team 0 and players 2 and 3 in team 1.
		States[I]->TeamId = I / 2;
		P.Fixture.World->GetGameState()->PlayerArray.Add(States[I]);
	}
	FTarnSettlement Settlement;
	Settlement.MatchId = FGuid(1, 2, 3, 4);
	// Without a start time the duration is 0.
	P.Profiles->RecordMatchForPlayer(Room, States[0], Settlement, ETarnMatchResult::TeamAWin, ETarnPlayerOutcome::Win, 16);
	// Set only after the first record is written, so that one has no start to measure from.
	Room->GameStartTime = FPlatformTime::Seconds();
	// Just past the half second: the clocks' nanoseconds need not sum to it exactly.
	Clock.AdvanceSeconds(61.501);
	P.Profiles->RecordMatchForPlayer(Room, States[3], Settlement, ETarnMatchResult::TeamAWin, ETarnPlayerOutcome::Conceded, -16);
	TArray<FTarnMatchRecord> Records;
	ASSERT_TRUE(P.Profiles->GetMatchHistory(States[0]->TarnPlayerId, 0, Records));
	ASSERT_EQ(Records.Num(), 1);
	EXPECT_EQ(Records[0].DurationSeconds, 0);
	EXPECT_EQ(U8ProfileHistory(Records[0].Mode), "2v2");
	ASSERT_EQ(Records[0].Teammates.Num(), 1);
	// The list holds the others of the same team: player 0 gets player 1, but neither itself nor
	// anyone from team 1.
	EXPECT_EQ(Records[0].Teammates[0], States[1]->TarnPlayerId);
	ASSERT_TRUE(P.Profiles->GetMatchHistory(States[3]->TarnPlayerId, 0, Records));
	// The duration is rounded to the nearest second, 61.501 to 62, while the time played below
	// drops the fraction and gives 8:01:01.
	EXPECT_EQ(Records[0].DurationSeconds, 62);
	EXPECT_EQ(Records[0].Outcome, ETarnPlayerOutcome::Conceded);
	EXPECT_EQ(Records[0].PlayedAtUnix, FDateTime(2027, 4, 1, 8, 1, 1).ToUnixTimestamp());
	// A lost concession recovers; the default penalty is for forfeits only.
	EXPECT_EQ(P.Profiles->GetBehaviorScore(States[3]->TarnPlayerId), 100);
	EXPECT_EQ(P.Profiles->GetNegativeReputation(States[3]->TarnPlayerId), 0);
}

// Changing a Basic block means reading it, editing it and writing it back. If a failed read were
// taken for a new player, that write would replace the stored rating of 1733 with defaults.
TEST(TarnProfileHistory, ADamagedBasicBlockReadsAsUnreadableAndNoWriteReplacesIt)
{
	FProfiles P;
	const FGuid Id(0x78, 4, 5, 6);
	const FName Block(TEXT("Basic"));
	FTarnBasicProfile Stored;
	ASSERT_TRUE(P.Profiles->ReadBasicBlock(Id, Block, &Stored));
	Stored.Elo = 1733;
	Stored.BehaviorScore = 64;
	ASSERT_TRUE(P.Profiles->WriteBasicBlock(Id, Block, Stored));
	int32 Version = 0, Schema = 0;
	TArray<uint8> Whole;
	ASSERT_TRUE(P.Profiles->GetOrCreateBlock(Id, Block, Version, Schema, Whole));
	ASSERT_GT(Whole.Num(), 8);
	// Cut short, as a torn write leaves it.
	TArray<uint8> Torn(Whole.GetData(), Whole.Num() / 2);
	// ApplyBlock takes the bytes as they are, so the damage shows up only when the block is read.
	ASSERT_TRUE(P.Profiles->ApplyBlock(Id, Block, 7, 1, Torn));

	FTarnBasicProfile Read;
	Read.Elo = 42;
	EXPECT_FALSE(P.Profiles->ReadBasicBlock(Id, Block, &Read));
	EXPECT_EQ(Read.Elo, 42) << "the caller's value is left as it was";
	// Each of these changes has to read the block first, so each must give up when that fails.
	EXPECT_FALSE(P.Profiles->ApplyRating(Id, 1800, true, false, false));
	EXPECT_FALSE(P.Profiles->ApplyBehaviorPenalty(Id, 5, false, TEXT("odd")));
	EXPECT_FALSE(P.Profiles->BanPlayer(Id, TEXT("gate")));
	// The ban was not stored, and an unreadable block counts as not banned.
	EXPECT_FALSE(P.Profiles->IsBanned(Id));
	TArray<uint8> After;
	ASSERT_TRUE(P.Profiles->GetOrCreateBlock(Id, Block, Version, Schema, After));
	EXPECT_EQ(After, Torn) << "what the block still holds is not overwritten with defaults";
	// Still the version given to ApplyBlock, so no later write went through.
	EXPECT_EQ(Version, 7);
}
