/*
 * Drives a lobby's session service and matcher through the life of a formed match: assignment to a
 * room, the room's acknowledgement, the ready check, then a reserved place or a rejection with its
 * code. The fixture puts matches straight into the matcher's pending list, moves the test clock by
 * hand and runs one matcher pass at a time, so timeouts need no real waiting. Outcomes are read
 * both from the services' state and from the event lines written since the last read. One test
 * starts a real server process instead of the mock and has to wait in real time for its answers.
 */
#include "TarnLobbyTestFixture.h"
#include "TarnPlayerController.h"
#include "TarnPlayerState.h"

#include "Async/Async.h"
#include "HAL/PlatformProcess.h"

#include <gtest/gtest.h>

namespace
{
// The form ids take in the event lines: 32 hex digits without separators, so FGuid(9, 9, 9, 2)
// reads 00000009000000090000000900000002.
std::string DigitsMatchAssignment(const FGuid& Id) { return FString(Id.ToString(EGuidFormats::Digits)).ToUTF8(); }

// Adds players, hand-made matches and readers for two more log categories to the lobby fixture.
// Its members are built after the base, so the readers skip lines written while the lobby was set
// up.
struct FAssignFixture : FTarnLobbyFixture
{
	// The number becomes the first word of the player's id and the rest stays zero, so player 2 is
	// logged as 00000002 followed by 24 zeros. Two controllers made with the same number count as
	// the same player.
	ATarnPlayerController* Player(uint32 Id, int32 Elo)
	{
		ATarnPlayerController* Controller = World.World->SpawnActor<ATarnPlayerController>();
		ATarnPlayerState* State = World.World->SpawnActor<ATarnPlayerState>();
		State->TarnPlayerId = FGuid(Id, 0, 0, 0);
		State->Elo = Elo;
		Controller->PlayerState = State;
		return Controller;
	}
	// A formed 1v1 of A against B for the room, as the matcher's passes leave it.
	FTarnPendingMatch& Pending(const FGuid& InstanceId, bool bAwaitingAck, ATarnPlayerController* A, ATarnPlayerController* B, int32 EloA = 1000,
		int32 EloB = 1100)
	{
		// The returned reference points into the array and may dangle once another match is added
		// or a pass removes this one, so callers copy MatchId out at once.
		FTarnPendingMatch& Match = Matcher->PendingMatches.AddDefaulted_GetRef();
		Match.MatchId = FGuid::NewGuid();
		Match.InstanceId = InstanceId;
		Match.Mode = TEXT("1v1");
		Match.TeamSize = 1;
		Match.HumansA = 1;
		Match.HumansB = 1;
		Match.bAwaitingSetMatchAck = bAwaitingAck;
		Match.CreatedAt = FPlatformTime::Seconds();
		// A is put on team 0 and B on team 1, one human each, in line with TeamSize and the human
		// counts above. The Elo of the entry comes from the arguments, not from the player state,
		// so the two can differ.
		for (const auto& [Controller, Elo, Team] : {std::tuple{A, EloA, 0}, std::tuple{B, EloB, 1}})
		{
			FTarnQueueEntry& Entry = Match.Entries.AddDefaulted_GetRef();
			Entry.Controller = Controller;
			Entry.Elo = Elo;
			Entry.Team = Team;
			// Queued two seconds before the match was formed, which keeps the players' waiting
			// time distinct from the match's own in the logged figures.
			Entry.EnqueuedAt = Match.CreatedAt - 2.0;
		}
		// Without an awaited acknowledgement the session is not told of the match at all, and the
		// next matcher pass can hand it out directly if the room is ready.
		if (bAwaitingAck) Session->AssignMatchToInstance(InstanceId, Match.MatchId);
		return Match;
	}
	// One session tick after a mock spawn is enough for matches to be handed to the room; no
	// health probe has to be answered.
	FGuid ReadyRoom()
	{
		const FGuid Id = Spawn();
		Tick(0.1);
		return Id;
	}
	// Runs the matcher's pass without calling the session's TickInstances, unlike Tick, so a test
	// decides separately when each side sees the new time.
	void Process(double Seconds)
	{
		Clock.AdvanceSeconds(Seconds);
		Matcher->ProcessPendingMatches();
	}
	FTarnNewLines MatchLines{"Match"};
	FTarnNewLines AssignLines{"Assign"};
};
}

TEST(TarnMatchAssignment, AnAcknowledgedMatchIsHandedToItsPlayers)
{
	FAssignFixture F;
	const FGuid Room = F.ReadyRoom();
	ATarnPlayerController* A = F.Player(1, 1000);
	ATarnPlayerController* B = F.Player(2, 1100);
	const FGuid Match = F.Pending(Room, true, A, B).MatchId;
	EXPECT_TRUE(TarnHasLine(F.Lines.Next(), "[Session] event=MatchAssignedToInstance instance=" + DigitsMatchAssignment(Room) + " match=" + DigitsMatchAssignment(Match) + " warm=0"));
	// The room refused; only an acknowledgement of this match counts.
	F.Session->HandleMatchAck(Room, Match, false);
	// The refusal must leave the match pending. This wait and the next add up to 5.2 s, by which
	// time the first of two resends has to be logged.
	F.Process(5.0);
	EXPECT_EQ(F.Matcher->PendingMatches.Num(), 1);
	F.Process(0.2);
	EXPECT_TRUE(TarnHasLine(F.MatchLines.Next(), "[Match] event=MatchAckRetry match=" + DigitsMatchAssignment(Match) + " instance=" + DigitsMatchAssignment(Room) + " attempt=1/2"));
	// A positive answer that names another match must not release this one.
	F.Session->HandleMatchAck(Room, FGuid(7, 7, 7, 7), true);
	F.Process(0.1);
	EXPECT_EQ(F.Matcher->PendingMatches.Num(), 1);
	F.Session->HandleMatchAck(Room, Match, true);
	EXPECT_TRUE(TarnHasLine(F.Lines.Next(), "[Session] event=MatchAck instance=" + DigitsMatchAssignment(Room) + " match=" + DigitsMatchAssignment(Match) + " ok=1"));
	F.Process(0.1);
	EXPECT_EQ(F.Matcher->PendingMatches.Num(), 0);
	// Kept in a variable because Next hands out each line once, and three checks need this batch.
	const std::vector<std::string> Lines = F.MatchLines.Next();
	EXPECT_TRUE(TarnHasLine(Lines, "[Match] event=MatchAckReady match=" + DigitsMatchAssignment(Match)));
	// The wait is the sum of the four passes since the match was formed: 5.0 + 0.2 + 0.1 + 0.1 =
	// 5.4 s.
	EXPECT_TRUE(TarnHasLine(Lines, "[Match] event=MatchPendingReady match=" + DigitsMatchAssignment(Match) + " instance=" + DigitsMatchAssignment(Room) + " players=2 teamSize=1 bots=0 waited=5.4s"));
	bool bFound = false;
	for (const std::string& Line : Lines)
		if (Line.rfind("[Match] event=MatchFound trace=", 0) == 0)
		{
			bFound = true;
			// By the usual Elo formula 1000 against 1100 gives 1 / (1 + 10^(100/400)), about 0.36,
			// which is marked as low quality. The wait is 5.4 s pending plus the 2 s in the queue
			// before, 7400 ms. The trace id is not known beforehand, so the rest of the line is
			// searched for behind it.
			EXPECT_NE(Line.find(" match=" + DigitsMatchAssignment(Match) + " teamSize=1 bots=0 players=2 avgA=1000 avgB=1100 mode=1v1 winrate=0.36 waitMs=7400 lowQuality=1 instance=" +
						  DigitsMatchAssignment(Room)),
				std::string::npos)
				<< Line;
		}
	EXPECT_TRUE(bFound);
	// Has to be an ASSERT: indexing the map with a missing key on the next line would stop the
	// whole test program.
	ASSERT_TRUE(F.Matcher->ReadyCheckPlayers.Contains(Match));
	EXPECT_EQ(F.Matcher->ReadyCheckPlayers[Match].Num(), 2);
	// Both met: each remembers the other.
	EXPECT_TRUE(F.Matcher->RecentOpponents.FindOrAdd(FGuid(1, 0, 0, 0)).Contains(FGuid(2, 0, 0, 0)));

	// Equal sides are a fair match.
	const FGuid Fair = F.Pending(Room, false, A, B, 1200, 1200).MatchId;
	// No acknowledgement is awaited here, so a single pass takes the match to MatchFound.
	F.Process(0.1);
	bFound = false;
	for (const std::string& Line : F.MatchLines.Next())
		if (Line.rfind("[Match] event=MatchFound trace=", 0) == 0 && Line.find(DigitsMatchAssignment(Fair)) != std::string::npos)
			bFound = Line.find(" winrate=0.50 ") != std::string::npos && Line.find(" lowQuality=0 ") != std::string::npos;
	EXPECT_TRUE(bFound);
}

TEST(TarnMatchAssignment, AMatchWhosePlayersAllAcceptedIsNoLongerHeldForItsReadyCheck)
{
	FAssignFixture F;
	const FGuid Room = F.ReadyRoom();
	ATarnPlayerController* A = F.Player(1, 1000);
	ATarnPlayerController* B = F.Player(2, 1000);
	// Skips the acknowledgement, so one pass brings the match to its ready check.
	const FGuid Match = F.Pending(Room, false, A, B).MatchId;
	F.Process(0.1);
	ASSERT_TRUE(F.Matcher->ReadyCheckPlayers.Contains(Match));
	A->ServerReadyCheckReply(true);
	EXPECT_TRUE(F.Matcher->ReadyCheckPlayers.Contains(Match)) << "B may still decline and undo the match";
	B->ServerReadyCheckReply(true);
	EXPECT_FALSE(F.Matcher->ReadyCheckPlayers.Contains(Match)) << "one entry a match for the lobby's life otherwise";
}

TEST(TarnMatchAssignment, RejectionsTellThePlayersWhy)
{
	// One way for a pending match to fail, with the reason and code that both the match's line and
	// the players' line must carry.
	struct FCase
	{
		const char* Name;
		int32 Retries;
		bool bAwaitingAck;
		// Runs after the match is pending, so the failure hits a match that is already formed and
		// not one refused at the start.
		std::function<void(FAssignFixture&, const FGuid& Room, ATarnPlayerController* B)> Arrange;
		// Seconds until the rejecting pass. The case with resends covers them in eleven rounds of
		// 5.1 s: ten that each resend and one that gives up.
		double Wait;
		std::string Reason;
		std::string Code;
	};
	const FCase Cases[] = {
		{"no resend allowed", 0, true, [](FAssignFixture&, const FGuid&, ATarnPlayerController*) {}, 5.1, "setmatch ack timeout", "6001 MatchTimeout"},
		{"resends used up", 20, true, [](FAssignFixture&, const FGuid&, ATarnPlayerController*) {}, 5.1 * 11, "setmatch ack timeout", "6001 MatchTimeout"},
		{"room gone", 2, false, [](FAssignFixture& F, const FGuid& Room, ATarnPlayerController*) { F.Session->RoomInstances.Remove(Room); }, 0.1,
			"instance lost", "6003 NoInstance"},
		{"room closed", 2, false, [](FAssignFixture& F, const FGuid& Room, ATarnPlayerController*) { F.Session->CloseInstance(Room, ETarnCloseReason::EmptyRoom); },
			0.1, "instance closed before ready", "6003 NoInstance"},
		// Playing without ever being Ready in the lobby's view: the match waits it out.
		{"room never ready", 2, false,
			[](FAssignFixture& F, const FGuid& Room, ATarnPlayerController*) { F.Entry(Room).Record.State = ETarnInstanceState::Playing; }, 90.5,
			"instance startup timeout", "6003 NoInstance"},
		{"player gone", 2, false, [](FAssignFixture&, const FGuid&, ATarnPlayerController* B) { B->Destroy(); }, 0.1, "player left before ready",
			"6009 ReadyDisconnected"},
	};
	for (const FCase& Case : Cases)
	{
		// A new lobby for each case, since the arrangements remove or close rooms and destroy
		// players.
		FAssignFixture F;
		// Declared after the fixture, so it is destroyed first, while the lobby is still there.
		TTarnScopedValue<int32> Retries(F.Settings->SetMatchAckRetryCount, Case.Retries);
		const FGuid Room = F.ReadyRoom();
		ATarnPlayerController* A = F.Player(1, 1000);
		ATarnPlayerController* B = F.Player(2, 1000);
		const FGuid Match = F.Pending(Room, Case.bAwaitingAck, A, B).MatchId;
		Case.Arrange(F, Room, B);
		if (Case.Retries > 0 && Case.bAwaitingAck)
		{
			// Ten resends at most, however many the setting allows.
			for (int Round = 0; Round < 10; ++Round) F.Process(5.1);
			// The tenth resend still gets its own time to be answered; only the round after it
			// rejects the match.
			EXPECT_EQ(F.Matcher->PendingMatches.Num(), 1) << Case.Name;
			// The setting allows 20, yet the line must read 10/10: the limit is applied to the
			// total shown as well as to the resends.
			EXPECT_TRUE(TarnHasLine(F.MatchLines.Next(), "[Match] event=MatchAckRetry match=" + DigitsMatchAssignment(Match) + " instance=" + DigitsMatchAssignment(Room) + " attempt=10/10"))
				<< Case.Name;
		}
		F.Process(Case.bAwaitingAck && Case.Retries > 0 ? 5.1 : Case.Wait);
		EXPECT_EQ(F.Matcher->PendingMatches.Num(), 0) << Case.Name;
		EXPECT_TRUE(TarnHasLine(F.MatchLines.Next(), "[Match] event=MatchRejected match=" + DigitsMatchAssignment(Match) + " reason=" + Case.Reason + " code=" + Case.Code))
			<< Case.Name;
		EXPECT_TRUE(TarnHasLine(F.AssignLines.Next(), "[Assign] event=Failed code=" + Case.Code + " message=" + Case.Reason)) << Case.Name;
		if (Case.Reason == "instance startup timeout")
		{
			// The startup timeout closes the room together with the match. Entry uses FindChecked,
			// so the closed room must still be in the map here.
			EXPECT_EQ(F.Entry(Room).Record.CloseReason, ETarnCloseReason::StartupTimeout);
		}
	}
}

TEST(TarnMatchAssignment, AWarmRoomIsClaimedOnlyForItsModeAndExactSize)
{
	FAssignFixture F;
	const FGuid Warm = F.Spawn(TEXT("2v2"), 4, true);
	F.Tick(0.1);
	FGuid Id;
	int32 Port = 0;
	// The size fits and the mode does not; the next claim has the right mode but asks for 3 places
	// in a room of 4, and a larger room is no substitute.
	EXPECT_FALSE(F.Session->ClaimWarmInstance(TEXT("1v1"), 4, FGuid(), Id, Port));
	EXPECT_FALSE(F.Session->ClaimWarmInstance(TEXT("2v2"), 3, FGuid(), Id, Port));
	// A failed claim leaves the caller's id unset.
	EXPECT_FALSE(Id.IsValid());
	const FGuid Match = FGuid::NewGuid();
	// Modes are compared without regard to case, and the line below shows the claimer's spelling,
	// 2V2, not the one the room was spawned with.
	ASSERT_TRUE(F.Session->ClaimWarmInstance(TEXT("2V2"), 4, Match, Id, Port));
	EXPECT_EQ(Id, Warm);
	EXPECT_EQ(Port, F.Entry(Warm).Record.GamePort);
	EXPECT_TRUE(F.Entry(Warm).bClaimed);
	// A claim that names a match counts as acknowledged at once, with no separate answer from the
	// room.
	EXPECT_EQ(F.Entry(Warm).AckedMatchId, Match);
	EXPECT_TRUE(F.Entry(Warm).LastResultKey.IsEmpty());
	EXPECT_TRUE(TarnHasLine(F.Lines.Next(), "[Session] event=WarmClaimed instance=" + DigitsMatchAssignment(Warm) + " port=" + std::to_string(Port) +
		" mode=2V2 capacity=4 match=" + DigitsMatchAssignment(Match)));
	// Claimed once only; assigning needs an open room and a match.
	EXPECT_FALSE(F.Session->ClaimWarmInstance(TEXT("2v2"), 0, FGuid(), Id, Port));
	EXPECT_FALSE(F.Session->AssignMatchToInstance(Warm, FGuid()));
	EXPECT_FALSE(F.Session->AssignMatchToInstance(FGuid(5, 5, 5, 5), Match));
	F.Session->CloseInstance(Warm, ETarnCloseReason::ClosedByOwner);
	EXPECT_FALSE(F.Session->AssignMatchToInstance(Warm, Match));
}

// A real room, told its match over the control channel, withholds its first two answers.
TEST(TarnMatchAssignment, ARealRoomAcknowledgesAfterTwoDroppedAnswers)
{
	FAssignFixture F;
	// Replaced before the spawn, because the fixture's mock starts no process that could answer.
	F.Session->Spawner = MakeUnique<FTarnProcessSpawner>();
	F.Settings->ExtraServerArgs = TEXT("-TarnNetTestDropControlAck=2");
	const FGuid Room = F.Spawn();
	// The argument is wanted for this one room, so it is cleared as soon as the room is spawned.
	F.Settings->ExtraServerArgs.Empty();
	// A reference into the session's room map, which holds only while no room is added or removed;
	// this test spawns just the one.
	FTarnRoomInstance& Entry = F.Entry(Room);
	// Each round moves the test clock by about half a second and also sleeps for real, since the
	// server process starts up in real time. The limit of 200 rounds makes a room that never gets
	// ready fail the ASSERT below instead of hanging.
	for (int Round = 0; Round < 200 && Entry.Record.State == ETarnInstanceState::Spawning; ++Round)
	{
		F.ProbeRound(0.5);
		FPlatformProcess::Sleep(0.05f);
	}
	ASSERT_EQ(Entry.Record.State, ETarnInstanceState::Ready);
	const FGuid Match = FGuid::NewGuid();
	// Drops the lines of the startup, so the retries counted below belong to this assignment.
	F.Lines.Next();
	ASSERT_TRUE(F.Session->AssignMatchToInstance(Room, Match));
	for (int Step = 0; Step < 200 && !Entry.bMatchAcked; ++Step)
	{
		// The test runs on the game thread, so tasks queued for that thread wait until they are
		// pumped here; sleeping alone would not deliver the acknowledgement.
		FTaskGraphInterface::Get().ProcessThreadUntilIdle(ENamedThreads::GameThread);
		FPlatformProcess::Sleep(0.02f);
	}
	ASSERT_TRUE(Entry.bMatchAcked);
	EXPECT_EQ(Entry.AckedMatchId, Match);
	const std::vector<std::string> Lines = F.Lines.Next();
	int Retries = 0;
	for (const std::string& Line : Lines) Retries += Line.rfind("[Session] event=ControlRetry req=", 0) == 0 && Line.find(" op=SETMATCH attempt=") != std::string::npos;
	// Two withheld answers mean two retries, so the acknowledgement has to arrive on attempt 3.
	EXPECT_EQ(Retries, 2);
	bool bAck = false;
	for (const std::string& Line : Lines)
		bAck |= Line.rfind("[Session] event=ControlAck req=", 0) == 0 && Line.find(" op=SETMATCH transport=binary attempt=3") != std::string::npos;
	EXPECT_TRUE(bAck);
	EXPECT_TRUE(TarnHasLine(Lines, "[Session] event=MatchAck instance=" + DigitsMatchAssignment(Room) + " match=" + DigitsMatchAssignment(Match) + " ok=1"));
	// The room's own log, written to the project folder it shares with the test, shows that the
	// process itself took the match and not just that the lobby recorded it.
	const std::string RoomLog = TarnCategoryLog(TarnSharedTestProject().Path, "Room");
	EXPECT_NE(RoomLog.find("event=MatchAssigned match=" + DigitsMatchAssignment(Match)), std::string::npos);
}

TEST(TarnMatchAssignment, OneOfThreeReadyChecksTimingOutRejectsTheMatchForThoseStillAsked)
{
	FAssignFixture F;
	TTarnScopedValue<bool> Penalty(F.Settings->bEnableDodgePenalty, true);
	// The players here answer only when the test says so.
	TTarnScopedValue<bool> Manual(F.Settings->bAutoAcceptReadyCheck, false);
	const FGuid Room = F.ReadyRoom();
	// Raised before the record is copied out, so the room and the record given to the players both
	// have three places.
	F.Entry(Room).Record.MaxPlayers = 3;
	FTarnInstanceRecord Record;
	ASSERT_TRUE(F.Session->GetInstance(Room, Record));
	const FGuid Match = FGuid::NewGuid();
	TArray<ATarnPlayerController*> Players;
	for (uint32 Id : {1u, 2u, 3u})
	{
		ATarnPlayerController* Player = F.Player(Id, 1000);
		// The checks are started without a matcher pass, so the players must also be listed under
		// the match by hand below; a rejection reaches the others through that list. The last word
		// of each trace tells the players apart.
		Player->StartReadyCheck(Record, Match, FGuid(9, 9, 9, Id), 0);
		F.Matcher->ReadyCheckPlayers.FindOrAdd(Match).Add(Player);
		Players.Add(Player);
	}
	// Opened after the checks have started, so their opening lines are not counted.
	FTarnNewLines Ready{"Ready"};
	const int32 Reserved = F.Entry(Room).Record.ReservedPlayers;
	Players[0]->ServerReadyCheckReply(true);
	EXPECT_EQ(F.Entry(Room).Record.ReservedPlayers, Reserved + 1);
	F.Clock.AdvanceSeconds(11.0);
	// The ready check runs on a world timer, which does not follow the test clock, so both are
	// moved by the same amount. At 11 s the check is still open and the third player can accept.
	F.World.World->GetTimerManager().Tick(11.0f);
	Players[2]->ServerReadyCheckReply(true);
	// Discards the lines of the two acceptances, so that the time-out must be the only line of the
	// next batch.
	Ready.Next();
	// The second never answers.
	F.Clock.AdvanceSeconds(1.1);
	// Now 12.1 s in, past the limit of the one check still open.
	F.World.World->GetTimerManager().Tick(1.1f);
	const std::vector<std::string> Lines = Ready.Next();
	const std::string Name = FString(Players[1]->GetName()).ToUTF8();
	EXPECT_TRUE(TarnHasLine(Lines, "[Ready] event=ReadyCheckTimeout trace=00000009000000090000000900000002 instance=" + DigitsMatchAssignment(Room) + " player=" + Name +
		" code=6007 ReadyTimeout"));
	// Both who accepted were already assigned: the rejection tells nobody else.
	EXPECT_EQ(Lines.size(), 1u);
	EXPECT_TRUE(TarnHasLine(F.MatchLines.Next(), "[Match] event=DodgePenalty player=00000002000000000000000000000000 cooldown=60s"));
	// The time-out does not take back the places of the two who accepted.
	EXPECT_EQ(F.Entry(Room).Record.ReservedPlayers, Reserved + 2);

	// With one of them still asked, the time-out reaches it as 6007, and the dodger cannot queue again.
	const FGuid Second = FGuid::NewGuid();
	ATarnPlayerController* Waiting = F.Player(4, 1000);
	ATarnPlayerController* Silent = F.Player(5, 1000);
	for (ATarnPlayerController* Player : {Waiting, Silent})
	{
		Player->StartReadyCheck(Record, Second, FGuid(8, 8, 8, 8), 1);
		F.Matcher->ReadyCheckPlayers.FindOrAdd(Second).Add(Player);
	}
	// Calls the timer's handler directly, so no time has to pass for this second match.
	Silent->OnReadyCheckTimeout();
	EXPECT_TRUE(TarnHasLine(Ready.Next(), "[Ready] event=ReadyCheckFailed trace=00000008000000080000000800000008 player=" + FString(Waiting->GetName()).ToUTF8() +
		" code=6007 ReadyTimeout message=ready check timeout"));
	EXPECT_FALSE(Waiting->ReadyCheckInstanceId.IsValid());
	EXPECT_TRUE(TarnHasLine(F.MatchLines.Next(), "[Match] event=MatchRejected match=" + DigitsMatchAssignment(Second) + " reason=readyCheckFailed code=6007 ReadyTimeout"));
	// The player's own time-out has put it on cooldown, so it is turned away at the queue.
	Silent->ServerEnqueueMatch(TEXT("1v1"));
	EXPECT_TRUE(TarnHasLine(F.AssignLines.Next(), "[Assign] event=Failed code=6006 PenaltyCooldown"));
}

TEST(TarnMatchAssignment, AnAcceptanceForARoomThatFilledOrStartedReservesNothing)
{
	FAssignFixture F;
	const FGuid Room = F.ReadyRoom();
	FTarnInstanceRecord Record;
	ASSERT_TRUE(F.Session->GetInstance(Room, Record));
	// Two ways the room can stop being open between the start of the ready check and the answer:
	// the game has begun, or the places are taken.
	const std::function<void(FTarnRoomInstance&)> Changes[] = {
		[](FTarnRoomInstance& Entry) { Entry.Record.State = ETarnInstanceState::Playing; },
		[](FTarnRoomInstance& Entry) { Entry.Record.CurrentPlayers = Entry.Record.MaxPlayers; },
	};
	for (const auto& Change : Changes)
	{
		ATarnPlayerController* Player = F.Player(7, 1000);
		// An empty match id leaves the matcher out of it, so the outcome depends on the room
		// alone.
		Player->StartReadyCheck(Record, FGuid(), FGuid(7, 7, 7, 7), -1);
		// Taken before the change, both to compare the reservations against and to put the room
		// back at the end of the round; otherwise the second change would meet a room that is
		// already playing.
		const FTarnInstanceRecord Saved = F.Entry(Room).Record;
		Change(F.Entry(Room));
		FTarnNewLines Ready{"Ready"};
		Player->ServerReadyCheckReply(true);
		EXPECT_TRUE(TarnHasLine(Ready.Next(), "[Ready] event=ReadyCheckFailed trace=00000007000000070000000700000007 instance=" + DigitsMatchAssignment(Room) + " player=" +
			FString(Player->GetName()).ToUTF8() + " code=6003 "));
		EXPECT_TRUE(TarnHasLine(F.AssignLines.Next(), "[Assign] event=Failed code=6003 NoInstance message=instance no longer available"));
		EXPECT_EQ(F.Entry(Room).Record.ReservedPlayers, Saved.ReservedPlayers);
		EXPECT_FALSE(Player->ReadyCheckInstanceId.IsValid());
		F.Entry(Room).Record = Saved;
	}
}

TEST(TarnMatchAssignment, ATravelFailureReportGivesBackOnlyThePlaceTheReportersAcceptanceReservedAndOnlyOnce)
{
	FAssignFixture F;
	const FGuid Room = F.ReadyRoom();
	const FGuid OtherRoom = F.ReadyRoom();
	FTarnInstanceRecord Record;
	ASSERT_TRUE(F.Session->GetInstance(Room, Record));
	for (const uint32 Id : {7u, 9u})
	{
		ATarnPlayerController* Accepting = F.Player(Id, 1000);
		Accepting->StartReadyCheck(Record, FGuid(), FGuid::NewGuid(), -1);
		Accepting->ServerReadyCheckReply(true);
	}
	ASSERT_EQ(F.Entry(Room).Record.ReservedPlayers, 2);

	// The report comes from the controller of the way back, so only the player id ties it to the
	// acceptance. Reports for places never reserved for the caller change nothing.
	struct FReport
	{
		uint32 PlayerId;
		FGuid Instance;
		const char* Event;
		int32 ReservedAfter;
	};
	// The order matters, as the rounds share one room: the reservations go 2, 2, 1, 1, 0. The
	// fourth row repeats the third and must be ignored, because player 7's place is already gone.
	const FReport Reports[] = {
		{8u, Room, "ReportFailedIgnored", 2},
		{7u, OtherRoom, "ReportFailedIgnored", 2},
		{7u, Room, "ReportFailedHandled", 1},
		{7u, Room, "ReportFailedIgnored", 1},
		{9u, Room, "ReportFailedHandled", 0},
	};
	for (const FReport& Report : Reports)
	{
		FTarnNewLines Travel{"Travel"};
		// A new controller that shares nothing but the player id with the one that accepted.
		ATarnPlayerController* Back = F.Player(Report.PlayerId, 1000);
		Back->ServerReportTravelFailed(Report.Instance);
		const std::vector<std::string> Lines = Travel.Next();
		// Must stop the test when it fails, because Lines[0] is read next.
		ASSERT_EQ(Lines.size(), 1u) << Report.PlayerId;
		EXPECT_EQ(Lines[0].rfind(std::string("[Travel] event=") + Report.Event + " instance=" + DigitsMatchAssignment(Report.Instance) + " player=" +
			FString(Back->GetName()).ToUTF8(), 0), 0u) << Lines[0];
		EXPECT_EQ(F.Entry(Room).Record.ReservedPlayers, Report.ReservedAfter) << Report.PlayerId;
		EXPECT_EQ(F.Entry(OtherRoom).Record.ReservedPlayers, 0);
	}

	// The connection of the way back has a new player id until the guest identity is restored:
	// without a place under its id, the oldest place accepted from its host is given back.
	ASSERT_TRUE(F.Session->ReserveSlotForPlayer(Room, FGuid(20, 0, 0, 0), TEXT("10.0.0.5")));
	ASSERT_TRUE(F.Session->ReserveSlotForPlayer(Room, FGuid(21, 0, 0, 0), TEXT("10.0.0.6")));
	EXPECT_FALSE(F.Session->ReleaseSlotOfPlayer(Room, FGuid(30, 0, 0, 0), TEXT("10.0.0.7")));
	// An unknown host releases nothing, and neither does an empty one, so a caller without an
	// address cannot take somebody else's place.
	EXPECT_FALSE(F.Session->ReleaseSlotOfPlayer(Room, FGuid(30, 0, 0, 0), FString()));
	// The id is unknown but the host matches the first reservation, which is given back. The same
	// host with another id then finds nothing left.
	EXPECT_TRUE(F.Session->ReleaseSlotOfPlayer(Room, FGuid(30, 0, 0, 0), TEXT("10.0.0.5")));
	EXPECT_FALSE(F.Session->ReleaseSlotOfPlayer(Room, FGuid(31, 0, 0, 0), TEXT("10.0.0.5")));
	// The reports above ended at 0; two places reserved and one released leave 1, and it must be
	// the one from the other host.
	EXPECT_EQ(F.Entry(Room).Record.ReservedPlayers, 1);
	EXPECT_EQ(F.Entry(Room).TravellingPlayers.Num(), 1);
	EXPECT_EQ(F.Entry(Room).TravellingPlayers[0].Address, FString(TEXT("10.0.0.6")));
}
