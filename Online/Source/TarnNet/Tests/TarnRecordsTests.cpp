/*
 * Pins down what the record types hold when nothing has been set, and how they copy, move, print
 * and reflect. The tests build records directly, with no world or session around them, so a
 * failure points at the type itself. Most checks guard values that other code may take as "not set
 * yet", such as -1 for a team or an invalid id. A new field or a changed default in a covered
 * record therefore has to be matched here.
 */
#include "TarnAccountRecords.h"
#include "TarnRecords.h"

#include <cstdlib>
#include <gtest/gtest.h>

namespace
{
std::string U8Records(const FString& S) { return S.ToUTF8(); }
}

TEST(TarnRecords, DefaultsOfTheMatchSideRecords)
{
	const FTarnParty Party;
	// A default id is all zero and counts as invalid, so a fresh party belongs to no leader and no
	// match until these are filled in.
	EXPECT_FALSE(Party.PartyId.IsValid());
	EXPECT_FALSE(Party.LeaderId.IsValid());
	EXPECT_FALSE(Party.MatchId.IsValid());
	EXPECT_EQ(U8Records(Party.Mode), "1v1");
	EXPECT_EQ(Party.State, ETarnPartyState::Idle);
	EXPECT_EQ(Party.MaxMembers, 5);
	EXPECT_EQ(Party.JoinPolicy, ETarnPartyJoinPolicy::InviteOnly);
	EXPECT_EQ(Party.EffectiveElo, 0);
	EXPECT_FALSE(Party.bFullPartyTeam);
	EXPECT_TRUE(Party.bRanked);

	const FTarnPartyMember Member;
	EXPECT_TRUE(Member.bOnline);
	EXPECT_FALSE(Member.bReady);
	EXPECT_FALSE(Member.bInMatch);

	EXPECT_FALSE(FTarnPartySnapshot().bValid);
	EXPECT_EQ(FTarnPartyInvite().ExpiresAtUnix, 0);
	EXPECT_EQ(FTarnFaction().FactionId, -1);

	const FTarnMatchRecord Match;
	// A fresh match record starts as NoContest, while a fresh Elo change further down starts as
	// None. The two defaults differ, so one can't stand in for the other.
	EXPECT_EQ(Match.Outcome, ETarnPlayerOutcome::NoContest);
	EXPECT_EQ(Match.Result, ETarnMatchResult::None);

	const FTarnRoundPairing Pairing;
	EXPECT_EQ(Pairing.RoundIndex, 1);
	// Team indices start at 0, so -1 is the value that can't be mistaken for a real team.
	EXPECT_EQ(Pairing.TeamA, -1);
	EXPECT_EQ(Pairing.TeamB, -1);
	const FTarnRoundResult Round;
	EXPECT_EQ(Round.RoundIndex, 0);
	EXPECT_EQ(Round.WinnerTeam, -1);

	const FTarnSeriesState Series;
	EXPECT_EQ(Series.Format, ETarnSeriesFormat::BestOf);
	EXPECT_EQ(Series.BestOf, 1);
	// One win needed from a best of one: an uninitialised series agrees with itself, but its team
	// arrays are empty until Init sizes them.
	EXPECT_EQ(Series.WinsNeeded, 1);
	EXPECT_EQ(Series.CurrentRound, 1);
	EXPECT_EQ(Series.TeamWins.Num(), 0);
	EXPECT_EQ(Series.WinnerTeam, -1);
	EXPECT_FALSE(Series.bFinished);

	const FTarnSettlement Settlement;
	EXPECT_EQ(Settlement.WinnerTeam, -1);
	EXPECT_FALSE(Settlement.bRated);
	EXPECT_EQ(FTarnEloChange().Outcome, ETarnPlayerOutcome::None);
	EXPECT_EQ(FTarnBotSeat().Seat, -1);
	EXPECT_EQ(FTarnBotSeat().TeamId, -1);
}

TEST(TarnRecords, InstanceDefaultsAndFreeCapacityNeverNegative)
{
	FTarnInstanceRecord Record;
	EXPECT_EQ(Record.State, ETarnInstanceState::Spawning);
	EXPECT_EQ(Record.CloseReason, ETarnCloseReason::None);
	EXPECT_EQ(Record.MaxPlayers, 2);
	EXPECT_EQ(Record.LastWinnerTeam, -1);
	// A default time is tick zero and means that no spawn time has been recorded.
	EXPECT_EQ(Record.SpawnedAt, FDateTime());
	EXPECT_EQ(TarnFreeCapacity(Record), 2);
	Record.ReservedPlayers = 1;
	EXPECT_EQ(TarnFreeCapacity(Record), 1);
	Record.CurrentPlayers = 2;
	// Two players plus one reservation exceed the two places, so plain subtraction would give 2 -
	// 2 - 1 = -1. The result is held at 0.
	EXPECT_EQ(TarnFreeCapacity(Record), 0);
}

TEST(TarnRecords, DefaultsOfTheAccountAndProfileRecords)
{
	const FTarnBasicProfile Basic;
	EXPECT_EQ(Basic.Elo, 1000);
	EXPECT_EQ(Basic.Level, 1);
	EXPECT_EQ(Basic.RatingVersion, 1);
	EXPECT_EQ(Basic.SeasonId, 1);
	EXPECT_EQ(Basic.SeasonStartElo, 1000);
	EXPECT_EQ(Basic.SeasonPeakElo, 1000);
	EXPECT_EQ(Basic.BehaviorScore, 100);
	// Ten counters are checked through one sum. A failure shows the total but not which counter is
	// off.
	EXPECT_EQ(Basic.Wins + Basic.Losses + Basic.Draws + Basic.Matches + Basic.Forfeits + Basic.SeasonMatches + Basic.SeasonWins +
			Basic.SeasonLosses + Basic.NegativeReputation + Basic.LeaverCount,
		0);
	EXPECT_EQ(Basic.LastRatedAtUnix, 0);
	EXPECT_FALSE(Basic.bBanned);

	const FTarnSeasonRecord Season;
	// A finished season's record starts with id 0, whereas a profile starts in season 1, so an
	// unfilled record doesn't pass for the first season.
	EXPECT_EQ(Season.SeasonId, 0);
	EXPECT_EQ(Season.StartElo, 1000);
	EXPECT_EQ(Season.EndElo, 1000);
	EXPECT_EQ(Season.PeakElo, 1000);

	const FTarnProfileBlockHeader Header;
	EXPECT_TRUE(Header.BlockId.IsNone());
	EXPECT_EQ(Header.SchemaVersion, 1);
	EXPECT_EQ(Header.Version, 0);
	EXPECT_EQ(Header.SizeBytes, 0);
	EXPECT_EQ(FTarnProfileBlock().Payload.Num(), 0);

	EXPECT_EQ(FTarnWorldProfile().WorldLevel, 1);
	EXPECT_EQ(FTarnRankInfo().Elo, 1000);
	EXPECT_EQ(FTarnRankInfo().Stars, 1);
	EXPECT_EQ(FTarnRankInfo().Progress, 0.f);
	EXPECT_EQ(FTarnDeviceEvidence().Version, 1);
	EXPECT_EQ(FTarnDeviceRecord().Version, 1);
	EXPECT_FALSE(FTarnDeviceRecord().bBanned);

	const FTarnLoginOutcome Outcome;
	// Result starts as Success although bSuccess is false. Code that reads a fresh outcome must
	// therefore look at bSuccess and not at Result alone.
	EXPECT_EQ(Outcome.Result, ETarnAccountResult::Success);
	EXPECT_FALSE(Outcome.bSuccess);

	EXPECT_TRUE(FTarnPieAccountEntry().bEnabled);
	EXPECT_EQ(FTarnEditorSessionSlot().PieIndex, -1);

	const FTarnLANHostSettings Host;
	EXPECT_EQ(U8Records(Host.RoomName), "LAN Room");
	EXPECT_EQ(U8Records(Host.Map), "/Game/Maps/PlotMap");
	EXPECT_EQ(U8Records(Host.Mode), "1v1");
	EXPECT_EQ(Host.MaxPlayers, 2);
	// Port 0 stands for no fixed choice of port.
	EXPECT_EQ(Host.GamePort, 0);
	EXPECT_FALSE(Host.bPassword);
	EXPECT_TRUE(Host.Password.IsEmpty());
}

TEST(TarnRecords, CopiesAreDeepAndMovesEmptyTheSourcesStringsAndArrays)
{
	FTarnParty Party;
	Party.Mode = TEXT("2v2");
	Party.MaxMembers = 3;
	FTarnPartyMember Member;
	Member.DisplayName = TEXT("Ada");
	Party.Members.Add(Member);

	// The copy gets its own member array and strings. Renaming its first member and adding a
	// second must leave the source with one member called Ada.
	FTarnParty Copy = Party;
	Copy.Members[0].DisplayName = TEXT("Bea");
	Copy.Members.Add(FTarnPartyMember());
	EXPECT_EQ(Party.Members.Num(), 1);
	EXPECT_EQ(U8Records(Party.Members[0].DisplayName), "Ada");

	FTarnParty Moved = std::move(Party);
	EXPECT_EQ(Moved.Members.Num(), 1);
	EXPECT_EQ(U8Records(Moved.Mode), "2v2");
	// Reading the source after the move is deliberate. Its strings and arrays have given up their
	// contents, but a plain number is merely copied by a move, so MaxMembers is still 3.
	EXPECT_TRUE(Party.Members.IsEmpty());
	EXPECT_TRUE(Party.Mode.IsEmpty());
	EXPECT_EQ(Party.MaxMembers, 3);
}

TEST(TarnRecords, EnumerationsAreWrittenByName)
{
	EXPECT_EQ(FString(LexToString(ETarnInstanceState::Spawning)).ToUTF8(), "Spawning");
	EXPECT_EQ(FString(LexToString(ETarnPlayerOutcome::NoContest)).ToUTF8(), "NoContest");
	EXPECT_EQ(FString(LexToString(ETarnCloseReason::GameFinished)).ToUTF8(), "GameFinished");
	EXPECT_EQ(FString(LexToString(ETarnJoinRole::ReconnectPlayer)).ToUTF8(), "ReconnectPlayer");
	EXPECT_EQ(FString(LexToString(ETarnAccountResult::TokenInvalid)).ToUTF8(), "TokenInvalid");
	// The number is pinned as well as the name: an enumerator inserted before this one would shift
	// it and change the meaning of values that were stored or sent as numbers.
	EXPECT_EQ(static_cast<uint8>(ETarnCloseReason::GameFinished), 10);
	EXPECT_EQ(sizeof(ETarnMatchResult), 1u);
}

// Field names and their order are compared as whole arrays, so adding, renaming or moving a
// reflected field in one of these structs fails here until the list is changed too.
TEST(TarnRecords, RecordsAreReflectedWithTheirFieldsInOrder)
{
	struct FCase { UScriptStruct* Struct; const char* Name; TArray<FString> Fields; };
	const FCase Cases[] = {
		{FTarnParty::StaticStruct(), "FTarnParty",
			{TEXT("PartyId"), TEXT("LeaderId"), TEXT("Mode"), TEXT("State"), TEXT("Members"), TEXT("MaxMembers"), TEXT("JoinPolicy"),
				TEXT("EffectiveElo"), TEXT("bFullPartyTeam"), TEXT("bRanked"), TEXT("MatchId")}},
		{FTarnSeriesState::StaticStruct(), "FTarnSeriesState",
			{TEXT("Format"), TEXT("BestOf"), TEXT("WinsNeeded"), TEXT("CurrentRound"), TEXT("TeamWins"), TEXT("TeamScores"), TEXT("PointsTarget"),
				TEXT("RoundPairings"), TEXT("bFinished"), TEXT("WinnerTeam")}},
		{FTarnProfileBlockHeader::StaticStruct(), "FTarnProfileBlockHeader", {TEXT("BlockId"), TEXT("Version"), TEXT("SchemaVersion"), TEXT("SizeBytes")}},
		{FTarnAccountToken::StaticStruct(), "FTarnAccountToken", {TEXT("Value"), TEXT("IssuedAt"), TEXT("ExpiresAt")}},
	};
	for (const FCase& Case : Cases)
	{
		TArray<FString> Names;
		// The iterator visits reflected properties, so a member declared without reflection would
		// not show up in the names.
		for (TFieldIterator<FProperty> It(Case.Struct); It; ++It) Names.Add(It->GetName());
		EXPECT_EQ(Names, Case.Fields) << Case.Name;
	}
	// A record made by reflection has the defaults of its constructor.
	UScriptStruct* Struct = FTarnParty::StaticStruct();
	// The memory is raw at this point. InitializeStruct has to construct the record in it before
	// any field may be read.
	void* Memory = std::malloc(Struct->GetCppStructOps().Size);
	Struct->InitializeStruct(Memory);
	EXPECT_EQ(static_cast<FTarnParty*>(Memory)->MaxMembers, 5);
	// Destroying comes before freeing, because the party's strings and arrays own memory of their
	// own that free knows nothing about.
	Struct->DestroyStruct(Memory);
	std::free(Memory);
}
