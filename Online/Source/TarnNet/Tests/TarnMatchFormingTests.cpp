/*
 * Runs the matcher's two passes, one for two-team modes and one for modes with more teams, on a
 * clock that stands still until a test moves it. A typical test fills the queue and the room table
 * directly, drains the event log, runs a pass or a tick, and then compares log lines, broadcasts,
 * pending matches and queue length. A formed match leaves the queue even when no room takes it, so
 * a missing room costs its players their place.
 */
#include "HAL/PlatformTime.h"
#include "Misc/TestClock.h"
#include "TarnEventsSubsystem.h"
#include "TarnMatcherSubsystem.h"
#include "TarnNetSettings.h"
#include "TarnPlayerController.h"
#include "TarnSessionSubsystem.h"
#include "TarnTestModes.h"
#include "TarnTestProject.h"
#include "TarnWorldFixture.h"

#include <gtest/gtest.h>

namespace
{
std::string Utf8(const FString& Text);

// Keeps what the events broadcast, in order: a failure becomes one string of code and reason, such
// as "6003 noServer", so a test can compare the whole list.
class UTarnMatchEventsCatcherForTest : public UObject
{
	UCLASS_BODY(UTarnMatchEventsCatcherForTest, UObject, TarnNet)

public:
	UFUNCTION(HandleFailed, FUNC_None, "Code", "Reason")
	void HandleFailed(int32 Code, const FString& Reason) { Failures.push_back(std::to_string(Code) + " " + Utf8(Reason)); }
	UFUNCTION(HandleQueue, FUNC_None, "QueueSize")
	void HandleQueue(int32 QueueSize) { QueueSizes.push_back(QueueSize); }

	std::vector<std::string> Failures;
	std::vector<int32> QueueSizes;
};

std::string Utf8(const FString& Text) { return TCHAR_TO_UTF8(*Text); }

// A lobby's matcher and session service on the test clock, with the settings the passes read.
struct FFormingFixture
{
	FFormingFixture()
	{
		TarnSharedTestProject();
		// The fixture holds the catcher by a raw pointer, which does not keep a UObject from
		// garbage collection; rooting it does, until the destructor takes it out again.
		Catcher->AddToRoot();
		UTarnEventsSubsystem* Events = UTarnEventsSubsystem::GetForGameInstance(World.GameInstance);
		Events->OnMatchFailed.AddDynamic(Catcher, &UTarnMatchEventsCatcherForTest::HandleFailed);
		Events->OnQueueChanged.AddDynamic(Catcher, &UTarnMatchEventsCatcherForTest::HandleQueue);
	}
	~FFormingFixture() { Catcher->RemoveFromRoot(); }
	// A queued player of a party (0: a party of its own), waiting since Waited seconds ago.
	ATarnPlayerController* Queue(const TCHAR* Name, const TCHAR* Mode, int32 Elo, double Waited, uint32 Party = 0)
	{
		FActorSpawnParameters Params;
		Params.Name = FName(Name);
		ATarnPlayerController* Controller = World.World->SpawnActor<ATarnPlayerController>(nullptr, Params);
		FTarnQueueEntry& Entry = Matcher->Queue.AddDefaulted_GetRef();
		Entry.PlayerId = FGuid(++NextPlayer, 0, 0, 0);
		Entry.Controller = Controller;
		// Solo ids start above 1000 to stay clear of the small party numbers that tests pass in:
		// the third player, if alone, gets 1003, while party 3 gets 3.
		Entry.PartyId = FGuid(Party ? Party : 1000 + NextPlayer, 0, 0, 0);
		Entry.Mode = Mode;
		Entry.Elo = Elo;
		// Back-dating the entry gives it a wait without moving the clock.
		Entry.EnqueuedAt = FPlatformTime::Seconds() - Waited;
		return Controller;
	}
	// A running room of a mode with places for Capacity players.
	FGuid ReadyRoom(int32 Capacity, const TCHAR* Mode = TEXT("1v1"))
	{
		const FGuid Id = FGuid::NewGuid();
		FTarnRoomInstance& Room = Session->RoomInstances.Add(Id, FTarnRoomInstance(FPlatformTime::Seconds(), false, true));
		Room.Record.InstanceId = Id;
		Room.Record.State = ETarnInstanceState::Ready;
		// Has to equal the seats of the match: a room with more is passed over like one with
		// fewer.
		Room.Record.MaxPlayers = Capacity;
		Room.Record.Mode = Mode;
		return Id;
	}
	std::vector<std::string> Lines()
	{
		// The log is read whole each time, and Seen marks how much of it was handed out before. If
		// the log has become shorter than Seen, the min makes the slice empty instead of starting
		// it past the end.
		std::vector<std::string> All = TarnEventLines("Match", "2025.01.01");
		std::vector<std::string> New(All.begin() + static_cast<std::ptrdiff_t>(std::min(Seen, All.size())), All.end());
		Seen = All.size();
		return New;
	}
	// Calls Lines(), so lines of other events are consumed too and a later call will not return
	// them. The space after the name keeps "Match" from also finding "MatchTeams".
	std::vector<std::string> Lines(const std::string& Event)
	{
		std::vector<std::string> Of;
		for (const std::string& Line : Lines())
			if (Line.find("event=" + Event + " ") != std::string::npos) Of.push_back(Line);
		return Of;
	}

	// Members are built in this order and destroyed in reverse, so the clock is in place before
	// the world exists and outlives it. The subsystem pointers need the world's game instance, and
	// the overrides need Settings.
	UE::Test::FTestClock Clock;
	FTarnWorldFixture World;
	UTarnMatcherSubsystem* Matcher = UTarnMatcherSubsystem::GetForGameInstance(World.GameInstance);
	UTarnSessionSubsystem* Session = UTarnSessionSubsystem::GetForGameInstance(World.GameInstance);
	UTarnMatchEventsCatcherForTest* Catcher = NewObject<UTarnMatchEventsCatcherForTest>();
	UTarnNetSettings* Settings = GetMutableDefault<UTarnNetSettings>();
	// 1v1 has no entry and is still matched with one player a side. "3x2" and "flat" are each
	// listed twice with different team counts, since the first entry is the one that counts: three
	// teams for "3x2", two for "flat".
	TTarnScopedValue<TArray<FTarnModeConfig>> Modes{Settings->ModeConfigs,
		TArray<FTarnModeConfig>{TarnTestMode(TEXT("2v2"), 2), TarnTestMode(TEXT("3x2"), 2, 3), TarnTestMode(TEXT("3x2"), 2, 2), TarnTestMode(TEXT("flat"), 2, 2), TarnTestMode(TEXT("flat"), 2, 3)}};
	// With spawning off, a match that finds no ready room ends as noServer instead of trying to
	// start one.
	TTarnScopedValue<bool> AutoSpawn{Settings->bAutoSpawnForMatch, false};
	TTarnScopedValue<bool> BotFill{Settings->bEnableBotFill, false};
	TTarnScopedValue<bool> RecentPenalty{Settings->bEnableRecentOpponentPenalty, false};
	TTarnScopedValue<float> MaxWait{Settings->MatchMaxWaitSeconds, 45.f};
	uint32 NextPlayer = 0;
	size_t Seen = TarnEventLines("Match", "2025.01.01").size();
};
}

TEST(TarnMatchForming, AMatchWithoutARoomHasLeftTheQueueAndIsNotPutBack)
{
	FFormingFixture F;
	F.Queue(TEXT("Ann"), TEXT("1v1"), 1000, 20.0);
	F.Queue(TEXT("Ben"), TEXT("1v1"), 1010, 20.0);
	F.Queue(TEXT("Cid"), TEXT("1v1"), 1500, 20.0);
	// Drops the lines written so far, so the comparison below sees those of the pass alone.
	F.Lines();
	F.Matcher->MatchTwoTeamModes();
	// Three solos yield one match: the pair 10 points apart is taken and 1500 stays.
	EXPECT_EQ(F.Matcher->GetQueueCount(), 1);
	EXPECT_EQ(F.Matcher->Queue[0].Elo, 1500);
	EXPECT_TRUE(F.Matcher->PendingMatches.IsEmpty());
	EXPECT_EQ(F.Lines(), (std::vector<std::string>{"[Match] event=MatchPolicy name=GreedyWindow candidates=3 selected=1 score=0.0",
							 "[Match] event=MatchTeams teamSize=1 humansA=1 humansB=1 bots=0 teamA=[Ann(1000) ] teamB=[Ben(1010) ] avgA=1000 avgB=1010",
							 "[Match] event=MatchRejected reason=noServer queue=1 required=2"}));
	EXPECT_EQ(F.Catcher->Failures, (std::vector<std::string>{"6003 noServer"}));
	// Nobody is told and nobody comes back: the next pass sees only the one left.
	F.Matcher->MatchTwoTeamModes();
	EXPECT_EQ(F.Matcher->GetQueueCount(), 1);
	EXPECT_EQ(F.Catcher->Failures.size(), 1u);
}

// Five players for two teams of two: four leave, so the line has queue=1, counted after they were
// removed, and required=4.
TEST(TarnMatchForming, NoServerLineNamesTheQueueLeftAndTheSeatsNeeded)
{
	FFormingFixture F;
	F.Queue(TEXT("Ann"), TEXT("2v2"), 1000, 20.0);
	F.Queue(TEXT("Ben"), TEXT("2v2"), 1000, 20.0);
	F.Queue(TEXT("Cid"), TEXT("2v2"), 1000, 20.0);
	F.Queue(TEXT("Dee"), TEXT("2v2"), 1000, 20.0);
	F.Queue(TEXT("Eve"), TEXT("2v2"), 1000, 20.0);
	F.Lines();
	F.Matcher->MatchTwoTeamModes();
	const std::vector<std::string> Lines = F.Lines();
	ASSERT_FALSE(Lines.empty());
	EXPECT_EQ(Lines.back(), "[Match] event=MatchRejected reason=noServer queue=1 required=4");
	// The pass ended with the failed match: the one player left is not waited on in this tick.
	EXPECT_EQ(F.Matcher->GetQueueCount(), 1);
}

TEST(TarnMatchForming, AReadyRoomTakesTheMatchAndEightAreFormedATick)
{
	FFormingFixture F;
	TArray<FGuid> Rooms;
	for (int32 I = 0; I < 10; ++I) Rooms.Add(F.ReadyRoom(2));
	const FGuid Room = Rooms[0];
	// Ten 1v1 pairs; the pass sees the ten oldest groups at a time.
	for (int32 I = 0; I < 20; ++I) F.Queue(*FString::Printf(TEXT("P%02d"), I), TEXT("1v1"), 1000, 20.0);
	F.Lines();
	F.Matcher->MatchTwoTeamModes();
	// One pass forms at most eight matches: 16 of the 20 players go and 4 stay, enough for the two
	// matches of the next pass, which brings the total to 10.
	ASSERT_EQ(F.Matcher->PendingMatches.Num(), 8);
	EXPECT_EQ(F.Matcher->GetQueueCount(), 4);
	// A reference into the array, so it is read before the second pass, which adds matches and may
	// move the elements.
	const FTarnPendingMatch& First = F.Matcher->PendingMatches[0];
	EXPECT_EQ(First.InstanceId, Room);
	EXPECT_TRUE(First.bAwaitingSetMatchAck);
	EXPECT_EQ(First.TeamCount, 2);
	EXPECT_EQ(First.HumansA, 1);
	EXPECT_EQ(First.HumansB, 1);
	EXPECT_EQ(First.Mode, TEXT("1v1"));
	ASSERT_EQ(First.Entries.Num(), 2);
	EXPECT_EQ(First.Entries[0].Team, 0);
	EXPECT_EQ(First.Entries[1].Team, 1);
	EXPECT_DOUBLE_EQ(First.CreatedAt, FPlatformTime::Seconds());
	const std::vector<std::string> Acks = F.Lines("MatchPendingAck");
	ASSERT_EQ(Acks.size(), 8u);
	EXPECT_NE(Acks[0].find(" match=" + Utf8(First.MatchId.ToString(EGuidFormats::Digits)) + " instance=" + Utf8(Room.ToString(EGuidFormats::Digits)) +
							   " teamSize=1 bots=0 players=2 waiting=setmatch_ack"),
		std::string::npos)
		<< Acks[0];
	EXPECT_NE(F.Matcher->PendingMatches[0].MatchId, F.Matcher->PendingMatches[1].MatchId);
	// Each match has a room of its own.
	TSet<FGuid> Used;
	for (const FTarnPendingMatch& Match : F.Matcher->PendingMatches) Used.Add(Match.InstanceId);
	EXPECT_EQ(Used.Num(), 8);

	F.Matcher->MatchTwoTeamModes();
	EXPECT_EQ(F.Matcher->PendingMatches.Num(), 10);
	EXPECT_EQ(F.Matcher->GetQueueCount(), 0);
}

TEST(TarnMatchForming, AReadyRoomHoldsOneMatchAndTakesOnlyItsOwnModeAndSize)
{
	FFormingFixture F;
	const FGuid Duel = F.ReadyRoom(2);
	const FGuid Four = F.ReadyRoom(4, TEXT("2v2"));
	// Two 1v1 matches in one tick: the second may neither replace the first nor go to the
	// four-seat room of another mode, where it would never start.
	for (int32 I = 0; I < 4; ++I) F.Queue(*FString::Printf(TEXT("D%d"), I), TEXT("1v1"), 1000, 20.0);
	F.Lines();
	F.Matcher->MatchTwoTeamModes();
	ASSERT_EQ(F.Matcher->PendingMatches.Num(), 1);
	// Copied, not referenced: later passes add to PendingMatches, and the match id is still needed
	// after them.
	const FTarnPendingMatch First = F.Matcher->PendingMatches[0];
	EXPECT_EQ(First.InstanceId, Duel);
	EXPECT_EQ(F.Session->RoomInstances[Duel].HeldMatchId, First.MatchId);
	EXPECT_FALSE(F.Session->RoomInstances[Four].HeldMatchId.IsValid());
	// The second pair was formed and dequeued, then refused, hence queue=0 while the 2v2 room
	// stands free.
	EXPECT_EQ(F.Lines("MatchRejected"), (std::vector<std::string>{"[Match] event=MatchRejected reason=noServer queue=0 required=2"}));
	// The room's SETMATCH stays that of its first match.
	EXPECT_FALSE(F.Session->AssignMatchToInstance(Duel, FGuid(9, 9, 9, 9)));
	EXPECT_EQ(F.Session->RoomInstances[Duel].AckedMatchId, First.MatchId);

	// A 2v2 fits the four-seat room.
	for (int32 I = 0; I < 4; ++I) F.Queue(*FString::Printf(TEXT("Q%d"), I), TEXT("2v2"), 1000, 20.0);
	F.Matcher->MatchTwoTeamModes();
	ASSERT_EQ(F.Matcher->PendingMatches.Num(), 2);
	EXPECT_EQ(F.Matcher->PendingMatches[1].InstanceId, Four);

	// The first match's result frees its room for the next 1v1.
	F.Session->HandlePushLine(FString::Printf(TEXT("RESULT;instance=%s;match=%s;winner=0;rated=1"), *Duel.ToString(EGuidFormats::Digits), *First.MatchId.ToString(EGuidFormats::Digits)));
	EXPECT_FALSE(F.Session->RoomInstances[Duel].HeldMatchId.IsValid());
	for (int32 I = 0; I < 2; ++I) F.Queue(*FString::Printf(TEXT("R%d"), I), TEXT("1v1"), 1000, 20.0);
	F.Matcher->MatchTwoTeamModes();
	// Three, because the result frees the room but leaves the first match in the matcher's pending
	// list.
	ASSERT_EQ(F.Matcher->PendingMatches.Num(), 3);
	EXPECT_EQ(F.Matcher->PendingMatches[2].InstanceId, Duel);
}

TEST(TarnMatchForming, RoomsTooSmallOrBotMatchesGoElsewhere)
{
	struct FCase
	{
		const char* Name;
		int32 Capacity;
		const TCHAR* Mode;
		bool bBots;
		std::string Rejected;
	};
	const FCase Cases[] = {
		{"a room with too few places", 1, TEXT("1v1"), false, "[Match] event=MatchRejected reason=noServer queue=0 required=2"},
		{"a room of more seats", 4, TEXT("1v1"), false, "[Match] event=MatchRejected reason=noServer queue=0 required=2"},
		{"a room of another mode", 2, TEXT("duel"), false, "[Match] event=MatchRejected reason=noServer queue=0 required=2"},
		// A match with bots needs a room spawned with them, never a running one.
		{"bots and no automatic spawn", 4, TEXT("2v2"), true, "[Match] event=MatchRejected reason=noServer queue=0 required=4"},
	};
	for (const FCase& Case : Cases)
	{
		SCOPED_TRACE(Case.Name);
		FFormingFixture F;
		F.ReadyRoom(Case.Capacity, Case.Mode);
		// With bots, two humans waiting for 2v2 make a match, the other two seats going to bots.
		// The room of that case fits by mode and seats, so it is the bots that rule it out.
		TTarnScopedValue<bool> Bots{F.Settings->bEnableBotFill, Case.bBots};
		TTarnScopedValue<float> FillAfter{F.Settings->BotFillSeconds, 1.f};
		F.Queue(TEXT("Ann"), Case.bBots ? TEXT("2v2") : TEXT("1v1"), 1000, 20.0);
		// Ben has just joined, and a gap of 400 is far outside a fresh window; Ann's 20 s of
		// waiting widen it enough for the pair to match.
		F.Queue(TEXT("Ben"), Case.bBots ? TEXT("2v2") : TEXT("1v1"), 1400, 0.0);
		F.Lines();
		F.Matcher->MatchTwoTeamModes();
		EXPECT_TRUE(F.Matcher->PendingMatches.IsEmpty());
		const std::vector<std::string> Lines = F.Lines();
		ASSERT_FALSE(Lines.empty());
		EXPECT_EQ(Lines.back(), Case.Rejected);
	}
}

TEST(TarnMatchForming, AFailedSpawnIsRejectedWithItsError)
{
	FFormingFixture F;
	TTarnScopedValue<bool> AutoSpawn{F.Settings->bAutoSpawnForMatch, true};
	TTarnScopedValue<int32> MaxInstances{F.Settings->MaxInstances, 1};
	TTarnScopedValue<FString> Map{F.Settings->RoomMapPackage, FString(TEXT("/Game/Maps/Room"))};
	// The one room allowed is busy: too small for the match.
	F.ReadyRoom(1);
	F.Queue(TEXT("Ann"), TEXT("1v1"), 1000, 20.0);
	F.Queue(TEXT("Ben"), TEXT("1v1"), 1000, 20.0);
	F.Lines();
	F.Matcher->MatchTwoTeamModes();
	// The (1/1) is one room present out of one allowed: a room counts against the limit even if it
	// cannot take the match. The broadcast carries the error itself, not the word spawnFailed.
	EXPECT_EQ(F.Lines("MatchRejected"), (std::vector<std::string>{"[Match] event=MatchRejected reason=spawnFailed error=at_capacity (1/1)"}));
	EXPECT_EQ(F.Catcher->Failures, (std::vector<std::string>{"6003 at_capacity (1/1)"}));
	EXPECT_EQ(F.Matcher->GetQueueCount(), 0);
}

TEST(TarnMatchForming, WaitingIsWrittenWhenNothingMatchesAtMostEveryTenSeconds)
{
	FFormingFixture F;
	F.Queue(TEXT("Ann"), TEXT("1v1"), 1000, 0.0);
	F.Queue(TEXT("Ben"), TEXT("1v1"), 1150, 0.0);
	F.Queue(TEXT("Cid"), TEXT("2v2"), 1000, 0.0);
	F.Lines();
	F.Matcher->MatchTwoTeamModes();
	EXPECT_EQ(F.Lines("Waiting"), (std::vector<std::string>{"[Match] event=Waiting queue=3 modes=2"}));
	F.Clock.AdvanceSeconds(1.0);
	F.Matcher->MatchTwoTeamModes();
	// After 1 s there is still no match, so it is the ten-second limit that holds the line back.
	EXPECT_TRUE(F.Lines("Waiting").empty());
	// 1000 against 1150 fits the window from 2.5 s on; the match that fails for want of a room
	// ends the pass without a waiting line.
	F.Clock.AdvanceSeconds(9.5);
	F.Matcher->MatchTwoTeamModes();
	// 10.5 s have passed since the first line, so the limit no longer hides it; the failed match
	// does. Cid is the one left.
	EXPECT_TRUE(F.Lines("Waiting").empty());
	EXPECT_EQ(F.Matcher->GetQueueCount(), 1);
}

TEST(TarnMatchForming, TheTickAnnouncesTheQueueOnceWithItsLengthAfterBothPasses)
{
	FFormingFixture F;
	F.Matcher->StartMatcher(F.World.World);
	F.ReadyRoom(2);
	F.ReadyRoom(6, TEXT("3x2"));
	F.Lines();
	F.Matcher->TickMatcher(0.f);
	const std::vector<std::string> Ready = F.Lines("MatcherReady");
	EXPECT_EQ(Ready, (std::vector<std::string>{"[Match] event=MatcherReady dimensions=3 modeConfigs=5 teamSize2v2=2 teamSize5v5=1"}));
	EXPECT_TRUE(F.Catcher->QueueSizes.empty());

	F.Queue(TEXT("Ann"), TEXT("1v1"), 1000, 20.0);
	F.Queue(TEXT("Ben"), TEXT("1v1"), 1000, 20.0);
	F.Queue(TEXT("Cid"), TEXT("1v1"), 1000, 0.0);
	for (int32 I = 0; I < 6; ++I) F.Queue(*FString::Printf(TEXT("T%d"), I), TEXT("3x2"), 1000, 0.0);
	// Nine are queued: the two-team pass takes 2, the multi-team pass 6, and 1 stays. An
	// announcement after each pass would have left two sizes in the catcher.
	F.Matcher->TickMatcher(0.f);
	// Both passes formed their match before the one announcement.
	EXPECT_EQ(F.Catcher->QueueSizes, (std::vector<int32>{1}));
	EXPECT_EQ(F.Matcher->PendingMatches.Num(), 2);
	F.Matcher->TickMatcher(0.f);
	EXPECT_EQ(F.Catcher->QueueSizes, (std::vector<int32>{1}));
	EXPECT_TRUE(F.Lines("MatcherReady").empty());
}

TEST(TarnMultiTeamForming, PacksOneMatchATickAndNumbersTheTeamsByRating)
{
	FFormingFixture F;
	F.ReadyRoom(6, TEXT("3x2"));
	const int32 Elos[] = {1100, 1100, 1000, 1000, 1200, 1200};
	// Waits fall from 10 s to 5 s, so P1 to P6 are the oldest, in that order, and are packed ahead
	// of the Q players, who have not waited.
	for (int32 I = 0; I < 6; ++I) F.Queue(*FString::Printf(TEXT("P%d"), I + 1), TEXT("3x2"), Elos[I], 10.0 - I);
	for (int32 I = 0; I < 6; ++I) F.Queue(*FString::Printf(TEXT("Q%d"), I + 1), TEXT("3X2"), 1000, 0.0);
	F.Lines();
	F.Matcher->PackMultiTeamModes();
	ASSERT_EQ(F.Matcher->PendingMatches.Num(), 1);
	// The Q players stay queued: one pass packs one match, even with enough players for another.
	EXPECT_EQ(F.Matcher->GetQueueCount(), 6);
	const FTarnPendingMatch& Match = F.Matcher->PendingMatches[0];
	EXPECT_EQ(Match.TeamCount, 3);
	EXPECT_EQ(Match.TeamSize, 2);
	EXPECT_EQ(Match.HumansA, 0);
	EXPECT_EQ(Match.HumansB, 0);
	EXPECT_TRUE(Match.bAwaitingSetMatchAck);
	TArray<int32> Teams;
	for (const FTarnQueueEntry& Entry : Match.Entries) Teams.Add(Entry.Team);
	// Teams come out of the search as P1+P2, P3+P4 and P5+P6, with averages 1100, 1000 and 1200.
	// Numbers go up with the average, so the middle pair is team 0.
	EXPECT_EQ(Teams, (TArray<int32>{1, 1, 0, 0, 2, 2}));
	const std::vector<std::string> Lines = F.Lines();
	ASSERT_EQ(Lines.size(), 2u);
	EXPECT_EQ(Lines[0], "[Match] event=MatchTeams mode=3x2 teamSize=2 teamCount=3 players=6 teams=[team1:party1(P1 ) party1(P2 ) ] [team0:party1(P3 ) party1(P4 ) ] "
						"[team2:party1(P5 ) party1(P6 ) ] ");
	EXPECT_EQ(Lines[1].rfind("[Match] event=MatchPendingAck trace=", 0), 0u);
	EXPECT_NE(Lines[1].find(" teamSize=2 teamCount=3 players=6 waiting=setmatch_ack"), std::string::npos);
}

TEST(TarnMultiTeamForming, PartiesThatCannotFillEveryTeam)
{
	struct FCase
	{
		const char* Name;
		std::vector<int32> Sizes;
		std::vector<std::string> Lines;
		int32 QueueLeft;
	};
	// Four parties for three teams are tried and the failure is logged. Two parties cannot cover
	// three teams, and no line is written. In {3, 1, 1} the three exceeds the team size of 2,
	// which leaves two parties, so that is silent too. With {2, 2, 2, 1} the pairs fill all six
	// seats and leave the queue, but there is no room for them.
	const FCase Cases[] = {
		{"four solos for six seats", {1, 1, 1, 1}, {"[Match] event=MatchRejected reason=multi_no_pack mode=3x2 parties=4 teamSize=2"}, 4},
		{"two parties for three teams", {2, 2}, {}, 4},
		{"a party too large waits without a line", {3, 1, 1}, {}, 5},
		{"three pairs and a solo: the solo stays", {2, 2, 2, 1}, {"MatchTeams", "[Match] event=MatchRejected reason=noServer mode=3x2 required=6"}, 1},
	};
	for (const FCase& Case : Cases)
	{
		SCOPED_TRACE(Case.Name);
		FFormingFixture F;
		// Starts at 1 because Queue reads 0 as a party of its own for each player.
		uint32 Party = 1;
		for (int32 Size : Case.Sizes)
		{
			for (int32 I = 0; I < Size; ++I) F.Queue(*FString::Printf(TEXT("M%u_%d"), Party, I), TEXT("3x2"), 1000, 1.0, Party);
			++Party;
		}
		F.Lines();
		F.Matcher->PackMultiTeamModes();
		std::vector<std::string> Lines = F.Lines();
		for (std::string& Line : Lines)
			if (Line.rfind("[Match] event=MatchTeams ", 0) == 0) Line = "MatchTeams";
		EXPECT_EQ(Lines, Case.Lines);
		EXPECT_EQ(F.Matcher->GetQueueCount(), Case.QueueLeft);
		EXPECT_TRUE(F.Matcher->PendingMatches.IsEmpty());
	}
}

TEST(TarnMultiTeamForming, OnlyTheFirstConfigurationOfAModeCounts)
{
	FFormingFixture F;
	F.ReadyRoom(6, TEXT("flat"));
	// "flat" is first configured with two teams: neither the pass nor its line sees it.
	for (int32 I = 0; I < 6; ++I) F.Queue(*FString::Printf(TEXT("P%d"), I + 1), TEXT("flat"), 1000, 1.0);
	F.Lines();
	F.Matcher->PackMultiTeamModes();
	// A fitting room and six players are there, so the silence comes from the configuration: the
	// two teams of the first entry hide the three of the second.
	EXPECT_TRUE(F.Lines().empty());
	EXPECT_EQ(F.Matcher->GetQueueCount(), 6);
}
