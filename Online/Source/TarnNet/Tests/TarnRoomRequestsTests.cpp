/*
 * Runs a room subsystem inside a real test world and checks what its requests, arrivals and
 * identity notices do to player states, timers and log lines. The fixtures write the room's fields
 * directly and seat players by hand, so a test can begin in the middle of a match without a
 * server. Time moves only when a test runs it forward, which makes every timeout exact. Each test
 * then compares three traces: the fields of the room and its players, the events caught by a
 * listener object, and the log lines written since the last read. Reading the log uses it up, so
 * the order of the reads matters as much as the order of the requests.
 */
#include "TarnEventsSubsystem.h"
#include "TarnGameMode.h"
#include "TarnJoinToken.h"
#include "TarnLobbyTestFixture.h"
#include "TarnNetSettings.h"
#include "TarnPlayerController.h"
#include "TarnPlayerState.h"
#include "TarnRoomSubsystem.h"

#include "Engine/NetConnection.h"
#include "GameFramework/GameStateBase.h"

#include <algorithm>

#include <gtest/gtest.h>

namespace
{
// Turns each event it is bound to into one line of text in a shared array, so a test can compare
// arguments, order and number of events in one step. It is a UObject with UFUNCTION handlers
// because AddDynamic can bind nothing else.
class UTarnRoomRequestsCatcherForTest : public UObject
{
	UCLASS_BODY(UTarnRoomRequestsCatcherForTest, UObject, TarnNet)

public:
	// The flag is printed as 1 or 0 and the seconds with one decimal, so the start of a 30 second
	// pause reads "pause 1 30.0".
	UFUNCTION(HandlePause, FUNC_None, "bPaused", "Remaining")
	void HandlePause(bool bPaused, float Remaining) { Seen.Add(FString::Printf(TEXT("pause %d %.1f"), bPaused ? 1 : 0, Remaining)); }
	UFUNCTION(HandleTurnTimeout, FUNC_None, "TurnIndex")
	void HandleTurnTimeout(int32 TurnIndex) { Seen.Add(FString::Printf(TEXT("turn timeout %d"), TurnIndex)); }
	UFUNCTION(HandleSurrender, FUNC_None, "TeamId", "PlayerId")
	void HandleSurrender(int32 TeamId, FGuid PlayerId) { Seen.Add(FString::Printf(TEXT("surrender %d %s"), TeamId, *PlayerId.ToString(EGuidFormats::Digits))); }
	UFUNCTION(HandleBalanced, FUNC_None, "PlayerId", "OldTeam", "NewTeam")
	void HandleBalanced(FGuid PlayerId, int32 OldTeam, int32 NewTeam)
	{
		Seen.Add(FString::Printf(TEXT("balanced %s %d->%d"), *PlayerId.ToString(EGuidFormats::Digits), OldTeam, NewTeam));
	}
	UFUNCTION(HandleAfk, FUNC_None, "PlayerId", "Seat")
	void HandleAfk(FGuid PlayerId, int32 Seat) { Seen.Add(FString::Printf(TEXT("afk %s %d"), *PlayerId.ToString(EGuidFormats::Digits), Seat)); }

	// Grows for the life of the object; no handler or test empties it. A test that keeps one
	// catcher over several rounds must expect the lines of all of them.
	TArray<FString> Seen;
};

// Gives the id as 32 hex digits without separators, the form the log lines use: FGuid(7, 0, 0, 0)
// becomes 00000007 followed by 24 zeros.
std::string Digits(const FGuid& Id) { return FString(Id.ToString(EGuidFormats::Digits)).ToUTF8(); }

// A room of the given shape in a real world, marked active without a control server, with
// players placed on seats by hand.
struct FRoomFixture
{
	// TeamCount must not be 0, as the team size is divided by it.
	explicit FRoomFixture(int32 MaxPlayers = 4, int32 TeamCount = 2)
	{
		TarnSharedTestProject();
		Room = UTarnRoomSubsystem::GetForGameInstance(World.GameInstance);
		Room->HealthPort = 1;
		Room->RoomMaxPlayers = MaxPlayers;
		Room->RoomTeamCount = TeamCount;
		// Whole division: 4 players in 2 teams give 2, 6 in 3 give 2. The lower bound of 1 keeps
		// the division in Seat valid when there are more teams than players.
		Room->RoomTeamSize = FMath::Max(MaxPlayers / TeamCount, 1);
		Room->RoomStartTime = FPlatformTime::Seconds();
		// Seat adds its players to this game state's PlayerArray, so the world needs one before
		// the first call.
		World.World->SetGameState(World.World->SpawnActor<AGameStateBase>());
	}
	// Places a player without asking the room, so no seat rule is applied and an occupied seat is
	// not noticed. The team follows from the seat: with teams of two, seat 3 is in team 3 / 2 = 1.
	// A negative seat means unseated and gives team and faction -1.
	ATarnPlayerState* Seat(uint32 Id, int32 SeatIndex)
	{
		ATarnPlayerState* State = World.World->SpawnActor<ATarnPlayerState>();
		State->TarnPlayerId = FGuid(Id, 0, 0, 0);
		State->Seat = SeatIndex;
		State->TeamId = SeatIndex < 0 ? -1 : SeatIndex / Room->RoomTeamSize;
		State->FactionId = State->TeamId;
		World.World->GetGameState()->PlayerArray.Add(State);
		return State;
	}
	// Sets only the two fields that mark a running match. Unlike TryStartGame it checks no ready
	// flags and arms no match time limit, so a test that needs that timer sets it itself.
	void Start()
	{
		Room->bMatchStarted = true;
		Room->GameStartTime = FPlatformTime::Seconds();
	}
	// Moves the platform clock and the world's timers together.
	void Run(double Seconds)
	{
		// The clock moves first, so a callback fired by the tick already reads the new time. The
		// whole span is one tick; a test that must act between two moments has to call Run in
		// smaller steps.
		Clock.AdvanceSeconds(Seconds);
		World.World->GetTimerManager().Tick(static_cast<float>(Seconds));
	}
	FTimerManager& Timers() { return World.World->GetTimerManager(); }

	// Declared before World, and so built before it and destroyed after it: the world and the
	// constructor body see only the test's time.
	UE::Test::FTestClock Clock;
	FTarnWorldFixture World;
	UTarnRoomSubsystem* Room = nullptr;
	// This is the class default object, shared by everything in the process. Tests therefore
	// change it through scoped values and not by plain assignment.
	UTarnNetSettings* Settings = GetMutableDefault<UTarnNetSettings>();
	// Next returns only what was logged since the previous call. A call whose result is dropped
	// serves to discard earlier lines.
	FTarnNewLines Lines{"Room"};
};
}

TEST(TarnRoomRequests, EachTeamPausesAsOftenAsAllowedAndNeverTwiceAtOnce)
{
	FRoomFixture F;
	TTarnScopedValue<bool> Enabled(F.Settings->bEnablePause, true);
	TTarnScopedValue<int32> Max(F.Settings->MaxPausesPerTeam, 0);
	TTarnScopedValue<float> Duration(F.Settings->PauseDurationSeconds, 0.f);
	// Not before the start, nor for a team the room does not have.
	EXPECT_FALSE(F.Room->RequestPause(0));
	F.Start();
	// The room has teams 0 and 1, so 2 is the first number past the end and -1 the first below.
	EXPECT_FALSE(F.Room->RequestPause(2));
	EXPECT_FALSE(F.Room->RequestPause(-1));
	EXPECT_TRUE(F.Lines.Next().empty());

	// A maximum of 0 still lets each team pause once; a pause of length 0 waits for Resume.
	EXPECT_TRUE(F.Room->RequestPause(0));
	EXPECT_TRUE(TarnHasLine(F.Lines.Next(), "[Room] event=PauseChanged team=0 paused=1 duration=0.0 count=1"));
	// While a pause runs, the other team and the pausing team are both refused, and without a log
	// line. The refusal costs team 1 nothing: its single pause is still granted further down.
	EXPECT_FALSE(F.Room->RequestPause(1));
	EXPECT_FALSE(F.Room->RequestPause(0));
	EXPECT_TRUE(F.Lines.Next().empty());
	// Far longer than any pause would be, to show that a duration of 0 sets no end and not an
	// immediate one.
	F.Run(1000.0);
	EXPECT_TRUE(F.Room->IsPaused());
	// An open-ended pause reports 0 remaining just as no pause would, so only IsPaused tells the
	// two apart.
	EXPECT_EQ(F.Room->GetPauseRemaining(), 0.f);
	EXPECT_TRUE(F.Room->Resume());
	EXPECT_TRUE(TarnHasLine(F.Lines.Next(), "[Room] event=PauseChanged team=0 paused=0"));
	// With nothing left to resume the call returns false, so a caller can tell a real resume from
	// an idle one.
	EXPECT_FALSE(F.Room->Resume());

	// The count outlives the pause. This refusal is logged with its reason, unlike those for a bad
	// team or a pause already running.
	EXPECT_FALSE(F.Room->RequestPause(0));
	EXPECT_TRUE(TarnHasLine(F.Lines.Next(), "[Room] event=PauseRejected team=0 reason=count"));
	EXPECT_TRUE(F.Room->RequestPause(1));
	EXPECT_TRUE(F.Room->Resume());
	EXPECT_FALSE(F.Room->RequestPause(1));
	// -1 stands for no pausing team; 0 could not, as it is a valid team.
	EXPECT_EQ(F.Room->PausedTeam, -1);
}

TEST(TarnRoomRequests, ATurnStartedDuringAPauseRunsItsWholeTimeAfterTheResume)
{
	FRoomFixture F;
	TTarnScopedValue<bool> Enabled(F.Settings->bEnablePause, true);
	TTarnScopedValue<float> Duration(F.Settings->PauseDurationSeconds, 0.f);
	TTarnScopedValue<int32> Max(F.Settings->MaxPausesPerTeam, 3);
	F.Start();
	UTarnRoomRequestsCatcherForTest* Catcher = NewObject<UTarnRoomRequestsCatcherForTest>();
	F.Room->OnTurnTimeout.AddDynamic(Catcher, &UTarnRoomRequestsCatcherForTest::HandleTurnTimeout);
	F.Room->StartTurnTimer(25.f, 1);
	// Turn 1 has 25 - 10 = 15 seconds left when the pause begins, and that rest is what the pause
	// saves.
	F.Run(10.0);
	ASSERT_TRUE(F.Room->RequestPause(0));
	// Starting a turn during the pause has to replace the saved rest of turn 1. Otherwise the
	// resume would bring back 15 seconds in place of the 20 of turn 2.
	F.Room->StartTurnTimer(20.f, 2);
	EXPECT_FALSE(F.Timers().TimerExists(F.Room->TurnTimer)) << "the pause holds the new turn too";
	F.Run(30.0);
	ASSERT_TRUE(F.Room->Resume());
	EXPECT_EQ(F.Room->GetTurnIndex(), 2);
	EXPECT_NEAR(F.Room->GetTurnRemaining(), 20.f, 0.01f);
	// 19.9 seconds is past the 15 that turn 1 had left and just short of turn 2's 20, so an event
	// here would expose either mistake. The next 0.2 seconds carry turn 2 over its end.
	F.Run(19.9);
	EXPECT_TRUE(Catcher->Seen.IsEmpty()) << "neither turn 1's rest nor turn 2 ran out yet";
	F.Run(0.2);
	EXPECT_EQ(Catcher->Seen, TArray<FString>({TEXT("turn timeout 2")}));

	// A held turn that is stopped stays stopped after the resume.
	F.Room->StartTurnTimer(20.f, 3);
	ASSERT_TRUE(F.Room->RequestPause(1));
	// The timer does not exist during the pause, so stopping must also drop the saved rest, or the
	// resume would arm turn 3 again.
	F.Room->StopTurnTimer();
	EXPECT_TRUE(TarnHasLine(F.Lines.Next(), "[Room] event=TurnStopped turn=3"));
	ASSERT_TRUE(F.Room->Resume());
	F.Run(30.0);
	EXPECT_FALSE(F.Timers().TimerExists(F.Room->TurnTimer));
	// Still only the timeout of turn 2; the 30 seconds just run would have been enough for turn 3.
	EXPECT_EQ(Catcher->Seen.Num(), 1);
}

TEST(TarnRoomRequests, APauseFreezesTheRunningClocksAndResumesThemWithTheirRest)
{
	FRoomFixture F;
	TTarnScopedValue<bool> Enabled(F.Settings->bEnablePause, true);
	TTarnScopedValue<float> Duration(F.Settings->PauseDurationSeconds, 30.f);
	TTarnScopedValue<float> Limit(F.Settings->MatchTimeLimitSeconds, 100.f);
	F.Start();
	UTarnRoomRequestsCatcherForTest* Catcher = NewObject<UTarnRoomRequestsCatcherForTest>();
	F.Room->OnTurnTimeout.AddDynamic(Catcher, &UTarnRoomRequestsCatcherForTest::HandleTurnTimeout);
	F.Room->OnPauseChanged.AddDynamic(Catcher, &UTarnRoomRequestsCatcherForTest::HandlePause);

	// The second round has no turn, to show that a resume restores only clocks that were running
	// when the pause began.
	for (const bool bTurnRunning : {true, false})
	{
		SCOPED_TRACE(bTurnRunning ? "turn running" : "no turn");
		// Lets team 1 pause in both rounds and makes the log say count=1 each time.
		F.Room->PauseCounts.Reset();
		// The time limit that ran out last round ended that game.
		F.Room->bMatchStarted = true;
		// Armed by hand because Start does not do it. The length has to agree with the limit in
		// the settings, which is what the timeout line prints.
		F.Timers().SetTimer(F.Room->MatchTimeLimitTimer, [&F]() { F.Room->OnMatchTimeLimit(); }, 100.f, false);
		if (bTurnRunning)
		{
			// These fields and the timer stand in for StartTurnTimer. The end time is left alone,
			// so the value checked after the resume must come from the resume itself.
			F.Room->TurnIndex = 4;
			F.Room->TurnDuration = 25.f;
			F.Timers().SetTimer(F.Room->TurnTimer, [&F]() { F.Room->HandleTurnTimeout(); }, 25.f, false);
		}
		F.Run(10.0);
		ASSERT_TRUE(F.Room->RequestPause(1));
		// The pause removes the timers and keeps only their rest, so the handles name no timer
		// until the resume sets new ones.
		EXPECT_FALSE(F.Timers().TimerExists(F.Room->MatchTimeLimitTimer));
		EXPECT_FALSE(F.Timers().TimerExists(F.Room->TurnTimer));
		EXPECT_NEAR(F.Room->GetPauseRemaining(), 30.f, 0.01f);
		// The frozen clocks do not run out during the pause, which ends by itself.
		F.Run(29.0);
		EXPECT_TRUE(F.Room->IsPaused());
		EXPECT_NEAR(F.Room->GetPauseRemaining(), 1.f, 0.01f);
		F.Run(1.0);
		EXPECT_FALSE(F.Room->IsPaused());
		// 100 seconds less the 10 that ran before the pause; the 30 seconds of the pause do not
		// count.
		EXPECT_NEAR(F.Timers().GetTimerRemaining(F.Room->MatchTimeLimitTimer), 90.f, 0.01f);
		EXPECT_EQ(F.Timers().TimerExists(F.Room->TurnTimer), bTurnRunning);
		if (bTurnRunning)
		{
			// The turn's end is an absolute time, so the resume has to compute it anew: now plus
			// 25 - 10 = 15 seconds. The old end would lie too early by the length of the pause.
			EXPECT_NEAR(F.Room->TurnEndTime - FPlatformTime::Seconds(), 15.0, 0.01);
			F.Run(14.9);
			EXPECT_FALSE(Catcher->Seen.Contains(TEXT("turn timeout 4")));
			F.Run(0.2);
			EXPECT_TRUE(Catcher->Seen.Contains(TEXT("turn timeout 4")));
			// A turn that ran out leaves 0 as its end time, meaning that no turn is running.
			EXPECT_EQ(F.Room->TurnEndTime, 0.0);
			// 14.9 + 0.2 + 74.8 = 89.9 seconds since the resume, the same point the other branch
			// reaches in one step: 0.1 seconds before the match limit.
			F.Run(74.8);
		}
		else
		{
			F.Run(89.9);
		}
		// Read before the last step, so that a match timeout that came too early is told apart
		// from the one due in the next 0.2 seconds.
		std::vector<std::string> Lines = F.Lines.Next();
		EXPECT_FALSE(TarnHasLine(Lines, "[Room] event=MatchTimeout"));
		F.Run(0.2);
		const std::vector<std::string> Timeout = F.Lines.Next();
		Lines.insert(Lines.end(), Timeout.begin(), Timeout.end());
		EXPECT_EQ(TarnHasLine(Lines, "[Room] event=TurnTimeout turn=4 duration=25.0s"), bTurnRunning);
		EXPECT_TRUE(TarnHasLine(Lines, "[Room] event=PauseChanged team=1 paused=1 duration=30.0 count=1"));
		EXPECT_TRUE(TarnHasLine(Lines, "[Room] event=PauseChanged team=1 paused=0"));
		EXPECT_TRUE(TarnHasLine(Timeout, "[Room] event=MatchTimeout seconds=100"));
		// -1 marks that no rest is saved. 0 would not do, because it could also be the rest of a
		// clock.
		EXPECT_EQ(F.Room->SavedTimeLimitRemaining, -1.f);
		EXPECT_EQ(F.Room->SavedTurnRemaining, -1.f);
	}
	// Both rounds in order: the second adds its pause and resume but no turn timeout. A resume is
	// announced with 0 seconds remaining.
	const TArray<FString> Expected{TEXT("pause 1 30.0"), TEXT("pause 0 0.0"), TEXT("turn timeout 4"), TEXT("pause 1 30.0"), TEXT("pause 0 0.0")};
	EXPECT_EQ(Catcher->Seen, Expected);
}

TEST(TarnRoomRequests, ASurrenderVoteOpensOnlyInATeamMatchLateEnoughAndOncePerTeam)
{
	TTarnScopedValue<bool> Enabled(GetMutableDefault<UTarnNetSettings>()->bEnableSurrenderVote, true);
	TTarnScopedValue<float> Min(GetMutableDefault<UTarnNetSettings>()->SurrenderVoteMinSeconds, 900.f);
	{
		// Two players in two teams make a team size of 1. The match has only just begun here, yet
		// the reason given is the team mode, so that check comes before the one on time. The block
		// ends this fixture, with its clock and world, before the next is built.
		FRoomFixture Duel(2, 2);
		ATarnPlayerState* A = Duel.Seat(1, 0);
		Duel.Start();
		Duel.Room->RequestSurrender(A);
		EXPECT_TRUE(TarnHasLine(Duel.Lines.Next(), "[Room] event=SurrenderRejected reason=not_team_mode teamSize=1"));
	}
	FRoomFixture F(4, 2);
	ATarnPlayerState* A = F.Seat(1, 0);
	ATarnPlayerState* B = F.Seat(2, 1);
	ATarnPlayerState* Unseated = F.Seat(3, -1);
	F.Room->RequestSurrender(A);
	EXPECT_TRUE(F.Lines.Next().empty());
	// A start whose time was not recorded counts as no time at all.
	F.Room->bMatchStarted = true;
	F.Room->RequestSurrender(A);
	EXPECT_TRUE(TarnHasLine(F.Lines.Next(), "[Room] event=SurrenderRejected reason=too_early elapsed=0s min=900s"));
	F.Start();
	// One second past the 900 set above, counted from the time Start has just recorded.
	F.Run(901.0);
	UTarnRoomRequestsCatcherForTest* Catcher = NewObject<UTarnRoomRequestsCatcherForTest>();
	UTarnEventsSubsystem::Get(F.World.World)->OnSurrenderVoteStarted.AddDynamic(Catcher, &UTarnRoomRequestsCatcherForTest::HandleSurrender);
	F.Room->RequestSurrender(Unseated);
	F.Room->RequestSurrender(A);
	F.Room->RequestSurrender(B);
	const std::vector<std::string> Lines = F.Lines.Next();
	// Three requests but two lines: the unseated player's request leaves no trace, A opens the
	// vote, and B is told that one is already active.
	ASSERT_EQ(Lines.size(), 2u);
	EXPECT_TRUE(TarnHasLine(Lines, "[Room] event=SurrenderVoteStarted team=0 by=" + Digits(A->TarnPlayerId)));
	EXPECT_TRUE(TarnHasLine(Lines, "[Room] event=SurrenderRejected reason=vote_active team=0"));
	EXPECT_EQ(Catcher->Seen, TArray<FString>{TEXT("surrender 0 ") + A->TarnPlayerId.ToString(EGuidFormats::Digits)});
	// Opening the vote counts as the opener's own yes.
	EXPECT_TRUE(F.Room->SurrenderYesVotes.FindChecked(0).Contains(A->TarnPlayerId));
}

TEST(TarnRoomRequests, ATeamSwitchTakesTheFirstFreeSeatOrSwapsWithItsHolder)
{
	TTarnScopedValue<bool> Enabled(GetMutableDefault<UTarnNetSettings>()->bEnableTeamSwitch, true);
	struct FCase
	{
		const char* Name;
		// Seats taken in team 1, which owns seats 2 and 3 in this room.
		std::vector<int32> OthersHeld;
		int32 NewSeat;
		// 1 if the switch has to trade places with a seated player, else 0; the log prints it as
		// the same number.
		int32 Swap;
	};
	const FCase Cases[] = {
		{"both held", {2, 3}, 2, 1},
		{"seat 2 free", {3}, 2, 0},
		{"only seat 3 free", {2}, 3, 0},
	};
	for (const FCase& Case : Cases)
	{
		SCOPED_TRACE(Case.Name);
		// A new room for each case, so the mover starts with no switch counted against him.
		FRoomFixture F(4, 2);
		ATarnPlayerState* Mover = F.Seat(1, 1);
		TMap<int32, ATarnPlayerState*> Holders;
		// Ids 12 and 13, clear of the mover's id 1.
		for (int32 Seat : Case.OthersHeld) Holders.Add(Seat, F.Seat(10 + Seat, Seat));
		UTarnRoomRequestsCatcherForTest* Catcher = NewObject<UTarnRoomRequestsCatcherForTest>();
		UTarnEventsSubsystem::Get(F.World.World)->OnTeamBalanced.AddDynamic(Catcher, &UTarnRoomRequestsCatcherForTest::HandleBalanced);
		ASSERT_TRUE(F.Room->RequestTeamSwitch(Mover->TarnPlayerId));
		EXPECT_EQ(Mover->Seat, Case.NewSeat);
		EXPECT_EQ(Mover->TeamId, 1);
		EXPECT_EQ(Mover->FactionId, 1);
		if (Case.Swap)
		{
			// With team 1 full, the mover takes its first seat, 2, and the holder of that seat
			// gets the mover's old seat 1, and with it team 0. Both players' team and faction must
			// change along with their seats.
			ATarnPlayerState* Displaced = Holders.FindChecked(2);
			EXPECT_EQ(Displaced->Seat, 1);
			EXPECT_EQ(Displaced->TeamId, 0);
			EXPECT_EQ(Displaced->FactionId, 0);
		}
		for (const auto& [Seat, Holder] : Holders)
		{
			// The displaced player was checked above; every other holder must still sit where he
			// was placed.
			if (Case.Swap && Seat == 2) continue;
			EXPECT_EQ(Holder->Seat, Seat);
		}
		EXPECT_TRUE(TarnHasLine(F.Lines.Next(), "[Room] event=TeamSwitched player=" + Digits(Mover->TarnPlayerId) + " oldTeam=0 newTeam=1 seat=1->" +
			std::to_string(Case.NewSeat) + " swap=" + std::to_string(Case.Swap)));
		// One event, for the player who asked, even if the swap moved a second one.
		EXPECT_EQ(Catcher->Seen, TArray<FString>{TEXT("balanced ") + Mover->TarnPlayerId.ToString(EGuidFormats::Digits) + TEXT(" 0->1")});
		EXPECT_EQ(F.Room->GetTeamSwitchCount(Mover->TarnPlayerId), 1);
		// One switch is allowed by default.
		EXPECT_FALSE(F.Room->RequestTeamSwitch(Mover->TarnPlayerId));
		EXPECT_TRUE(TarnHasLine(F.Lines.Next(), "[Room] event=TeamSwitchRejected player=" + Digits(Mover->TarnPlayerId) + " reason=count"));
	}
}

TEST(TarnRoomRequests, ATeamSwitchGoesToTheSmallestOtherTeamOnlyBeforeTheStartAndInsideItsWindow)
{
	TTarnScopedValue<bool> Enabled(GetMutableDefault<UTarnNetSettings>()->bEnableTeamSwitch, true);
	// High enough that the later refusals cannot come from the switch count.
	TTarnScopedValue<int32> Switches(GetMutableDefault<UTarnNetSettings>()->MaxTeamSwitchesPerPlayer, 5);
	// Three teams of two: team 1 holds one player, team 2 two, so team 0's player goes to team 1,
	// and on equal sizes to the lower number.
	FRoomFixture F(6, 3);
	ATarnPlayerState* Mover = F.Seat(1, 0);
	F.Seat(2, 2);
	F.Seat(3, 4);
	F.Seat(4, 5);
	ASSERT_TRUE(F.Room->RequestTeamSwitch(Mover->TarnPlayerId));
	// Seat 2, the first of team 1, is taken, so the free seat 3 is used and no one is displaced.
	EXPECT_EQ(Mover->Seat, 3);
	EXPECT_EQ(Mover->TeamId, 1);
	// Gives team 0 one player again, on seat 0. Team 2 is full with two, so the mover goes back to
	// team 0 and finds seat 1 free.
	F.Seat(5, 0);
	ASSERT_TRUE(F.Room->RequestTeamSwitch(Mover->TarnPlayerId));
	EXPECT_EQ(Mover->TeamId, 0);
	EXPECT_EQ(Mover->Seat, 1);

	// Nobody who is unknown or unseated moves, and nothing is logged for them.
	EXPECT_FALSE(F.Room->RequestTeamSwitch(FGuid(99, 0, 0, 0)));
	EXPECT_FALSE(F.Room->RequestTeamSwitch(F.Seat(6, -1)->TarnPlayerId));
	EXPECT_FALSE(F.Room->RequestTeamSwitch(FGuid()));
	// Discards the lines of the two switches that succeeded.
	F.Lines.Next();

	F.Run(121.0);
	EXPECT_FALSE(F.Room->RequestTeamSwitch(Mover->TarnPlayerId));
	EXPECT_TRUE(TarnHasLine(F.Lines.Next(), "[Room] event=TeamSwitchRejected player=" + Digits(Mover->TarnPlayerId) + " reason=window"));
	TTarnScopedValue<float> NoWindow(GetMutableDefault<UTarnNetSettings>()->TeamSwitchWindowSeconds, 0.f);
	F.Start();
	// The refusal after the start leaves no line, unlike the one for the window.
	EXPECT_FALSE(F.Room->RequestTeamSwitch(Mover->TarnPlayerId));
	EXPECT_TRUE(F.Lines.Next().empty());
	EXPECT_EQ(Mover->Seat, 1);
}

TEST(TarnRoomRequests, StatsAreKeptForAnyPlayerAndReachThePlayerStatesOfThosePresent)
{
	FRoomFixture F;
	ATarnPlayerState* Present = F.Seat(1, 0);
	ATarnPlayerState* Silent = F.Seat(2, 1);
	// A value the room was never told about, to show that the final replication overwrites it.
	Silent->MatchStats.Kills = 9;
	ATarnPlayerController* Viewer = F.World.World->SpawnActor<ATarnPlayerController>();

	// Six integers in a row, so the compiler cannot catch a swapped pair: placement, kills,
	// assists, deaths, damage, score.
	const auto Make = [](int32 Placement, int32 Kills, int32 Assists, int32 Deaths, int32 Damage, int32 Score) {
		FTarnMatchStats Stats;
		Stats.Placement = Placement;
		Stats.Kills = Kills;
		Stats.Assists = Assists;
		Stats.Deaths = Deaths;
		Stats.Damage = Damage;
		Stats.Score = Score;
		return Stats;
	};
	F.Room->ReportPlayerStats(Present->TarnPlayerId, Make(1, 7, 2, 3, 450, 1200));
	// No player state carries this id, yet the room must keep the record, for example for someone
	// who has left.
	const FGuid Absent(77, 0, 0, 0);
	F.Room->ReportPlayerStats(Absent, Make(2, 0, 0, 5, 10, 20));
	const std::vector<std::string> Lines = F.Lines.Next();
	EXPECT_TRUE(TarnHasLine(Lines, "[Room] event=StatsReported player=" + Digits(Present->TarnPlayerId) + " placement=1 kills=7 assists=2 deaths=3 damage=450 score=1200"));
	EXPECT_TRUE(TarnHasLine(Lines, "[Room] event=StatsReported player=" + Digits(Absent) + " placement=2 kills=0 assists=0 deaths=5 damage=10 score=20"));
	EXPECT_EQ(F.Room->MatchStatsByPlayer.Num(), 2);
	EXPECT_EQ(F.Room->MatchStatsByPlayer.FindChecked(Absent).Deaths, 5);

	FTarnMatchStats Read;
	ASSERT_TRUE(Viewer->GetMatchStats(Present->TarnPlayerId, Read));
	EXPECT_EQ(Read.Kills, 7);
	EXPECT_EQ(Read.Score, 1200);
	EXPECT_FALSE(Viewer->GetMatchStats(Absent, Read));
	// Read held 3 deaths from the call before, so a failed lookup also resets the caller's struct.
	// The 5 deaths the room has stored for this id do not reach the viewer either.
	EXPECT_EQ(Read.Deaths, 0);

	// At the end every present player gets the stored record, or zeros without one.
	F.Room->ReplicateMatchStats();
	// The two numbers agree by chance: the players are Present and Silent, the stored records
	// those of Present and Absent.
	EXPECT_TRUE(TarnHasLine(F.Lines.Next(), "[Room] event=StatsReplicated players=2 stats=2"));
	EXPECT_EQ(Silent->MatchStats.Kills, 0);
	EXPECT_EQ(Present->MatchStats.Damage, 450);
}

TEST(TarnRoomRequests, TheIdleWatchReportsEachSilentPlayerOnceAndSparesTheActive)
{
	FRoomFixture F(2, 2);
	TTarnScopedValue<bool> Enabled(F.Settings->bEnableAfkDetection, true);
	TTarnScopedValue<float> Timeout(F.Settings->AfkTimeoutSeconds, 10.f);
	ATarnPlayerState* Idle = F.Seat(1, 0);
	ATarnPlayerState* Active = F.Seat(2, 1);
	ATarnPlayerState* Watcher = F.Seat(3, -1);
	// Unseated and not ready, the spectator neither holds up the start nor is reported as idle,
	// although he sends no activity.
	Watcher->JoinRole = ETarnJoinRole::Spectator;
	for (ATarnPlayerState* State : {Idle, Active}) State->bReady = true;
	UTarnRoomRequestsCatcherForTest* Catcher = NewObject<UTarnRoomRequestsCatcherForTest>();
	UTarnEventsSubsystem::Get(F.World.World)->OnAfkDetected.AddDynamic(Catcher, &UTarnRoomRequestsCatcherForTest::HandleAfk);
	// The real start is needed here, because it arms the idle watch; the fixture's Start would
	// not.
	F.Room->TryStartGame();
	EXPECT_TRUE(TarnHasLine(F.Lines.Next(), "[Room] event=AfkDetectionArmed timeout=10s testTeam=-1"));
	// Steps of one second let the active player report before each tick. The idle one is reported
	// at 11 seconds, the first step beyond the limit of 10, and the remaining steps would show a
	// second report if there were one.
	for (int32 Second = 0; Second < 15; ++Second)
	{
		F.Room->ReportPlayerActivity(Active->TarnPlayerId);
		F.Run(1.0);
	}
	EXPECT_EQ(Catcher->Seen, TArray<FString>{TEXT("afk ") + Idle->TarnPlayerId.ToString(EGuidFormats::Digits) + TEXT(" 0")});
	EXPECT_TRUE(F.Room->ForfeitedPlayers.Contains(Idle->TarnPlayerId));
	EXPECT_FALSE(F.Room->ForfeitedPlayers.Contains(Active->TarnPlayerId));
	EXPECT_TRUE(TarnHasLine(F.Lines.Next(), "[Room] event=PlayerAfk player=" + Digits(Idle->TarnPlayerId) + " seat=0 idle=11s timeout=10s"));
}

TEST(TarnRoomRoster, ArrivalsFillTheSeatsInOrderOrSpreadOverTheSidesWhenBotsWillFill)
{
	struct FCase
	{
		const char* Name;
		int32 BotFill;
		// The team each arrival asks for, in order of arrival; -1 asks for none.
		std::vector<int32> Desired;
		std::vector<int32> Seats;
	};
	// Seats 0 and 1 belong to team 0, seats 2 and 3 to team 1. Without bots the seats fill in
	// order. With two bots to come, the two humans get 0 and 2, one on each side. When three ask
	// for team 1, two get 2 and 3, and the third falls back to the first free seat, 0.
	const FCase Cases[] = {
		{"no bots", 0, {-1, -1, -1, -1}, {0, 1, 2, 3}},
		{"bots fill two", 2, {-1, -1}, {0, 2}},
		{"a full team's wish", 0, {1, 1, 1}, {2, 3, 0}},
	};
	for (const FCase& Case : Cases)
	{
		SCOPED_TRACE(Case.Name);
		FRoomFixture F(4, 2);
		F.Room->RoomBotFill = Case.BotFill;
		std::vector<int32> Seats;
		for (size_t I = 0; I < Case.Desired.size(); ++I)
		{
			// Each arrival stays in the room, so the next one is seated around those before.
			ATarnPlayerState* State = F.Seat(static_cast<uint32>(I + 1), -1);
			State->DesiredTeamId = Case.Desired[I];
			F.Room->AssignSeat(State);
			Seats.push_back(State->Seat);
			EXPECT_EQ(State->TeamId, State->Seat / 2);
			// The mark goes with seat 0 and not with arriving first: in the last case the third
			// arrival gets it.
			EXPECT_EQ(State->bRoomMaster, State->Seat == 0);
		}
		EXPECT_EQ(Seats, Case.Seats);
	}

	// A fifth arrival finds no seat; a late joiner is refused before the start.
	TTarnScopedValue<bool> Late(GetMutableDefault<UTarnNetSettings>()->bAllowLateJoin, true);
	FRoomFixture F(2, 2);
	F.Seat(1, 0);
	F.Seat(2, 1);
	ATarnPlayerState* Extra = F.Seat(3, -1);
	F.Room->AssignSeat(Extra);
	ATarnPlayerState* LateJoiner = F.Seat(4, -1);
	LateJoiner->JoinRole = ETarnJoinRole::LateJoinPlayer;
	// Late joining is switched on and the room is full, yet the reason logged is
	// late_join_disabled, so the late join check comes before the search for a seat.
	F.Room->AssignSeat(LateJoiner);
	const std::vector<std::string> Lines = F.Lines.Next();
	EXPECT_TRUE(TarnHasLine(Lines, "[Room] event=JoinRejected reason=no_free_seat seat=2 max=2 player=" + FString(Extra->GetName()).ToUTF8()));
	EXPECT_TRUE(TarnHasLine(Lines, "[Room] event=JoinRejected reason=late_join_disabled player=" + FString(LateJoiner->GetName()).ToUTF8()));
	EXPECT_EQ(Extra->Seat, -1);
	EXPECT_EQ(LateJoiner->Seat, -1);
}

namespace
{
// Players that log in through the online game mode with join options, as the net driver
// hands them over, and then arrive in the room.
struct FArrivalFixture : FRoomFixture
{
	explicit FArrivalFixture(int32 MaxPlayers) : FRoomFixture(MaxPlayers, 2)
	{
		FString Error;
		World.World->SetGameMode(ATarnGameMode::StaticClass(), Error);
		Mode = World.World->GetAuthGameMode<ATarnGameMode>();
	}
	// Logs a player in and, if the game mode returns a controller, hands it to the room. The
	// result is null if the login itself failed, in which case the room hears nothing.
	APlayerController* Arrive(const FString& Options)
	{
		UNetConnection* Connection = NewObject<UNetConnection>(World.World);
		// The connection keeps its own copy of the options, split at each "?" with empty parts
		// dropped, so "?Name=a" becomes "Name=a". The room falls back on this copy when the login
		// bound no trace.
		Options.ParseIntoArray(Connection->URL.Op, TEXT("?"), true);
		FString Error;
		APlayerController* Controller = Mode->Login(Connection, FString(), Options, FString(), Error);
		if (Controller) Room->HandlePlayerArrived(Mode, Controller);
		return Controller;
	}
	ATarnGameMode* Mode = nullptr;
	FTarnNewLines Lobby{"Lobby"};
};
}

TEST(TarnRoomArrival, EachRefusalIsLoggedWithItsReasonAndSendsThePlayerBack)
{
	const FGuid RoomId(0xA, 0, 0, 1);
	const FGuid OtherRoom(0xB, 0, 0, 2);
	const UTarnNetSettings* Settings = UTarnNetSettings::Get();
	const FString Token = TarnCreateJoinToken(Settings, RoomId, FGuid(7, 0, 0, 0), ETarnJoinRole::Player, 0);
	const FString Elsewhere = TarnCreateJoinToken(Settings, OtherRoom, FGuid(8, 0, 0, 0), ETarnJoinRole::Player, 0);
	struct FCase
	{
		const char* Name;
		bool bRequireToken;
		int32 MaxPlayers;
		// Everyone but the last arrival is seated; the last is refused with the line.
		TArray<FString> Joins;
		// A text ending in "=" is completed with the last controller's name, which exists only
		// after the login.
		std::string Refusal;
	};
	// A token is used up by the first arrival that presents it, so the same one fails the second
	// time. The count in the last case includes the player being refused: 3 players against a
	// maximum of 2.
	const FCase Cases[] = {
		{"no token", true, 4, {TEXT("?Name=a")}, "reason=bad_join_token player="},
		{"a token twice", true, 4, {TEXT("?TarnMeta=:") + Token, TEXT("?TarnMeta=:") + Token}, "reason=token_reused player="},
		{"another room's token", true, 4, {TEXT("?TarnMeta=:") + Elsewhere},
			"reason=token_instance_mismatch token=" + Digits(OtherRoom) + " room=" + Digits(RoomId)},
		{"one player too many", false, 2, {TEXT(""), TEXT(""), TEXT("")}, "reason=full players=3 max=2 player="},
	};
	for (const FCase& Case : Cases)
	{
		SCOPED_TRACE(Case.Name);
		TTarnScopedValue<bool> Require(GetMutableDefault<UTarnNetSettings>()->bRequireJoinToken, Case.bRequireToken);
		FArrivalFixture F(Case.MaxPlayers);
		// Must match the room id inside the token and be set before anyone arrives, or the first
		// use of the good token would be refused as well.
		F.Room->InstanceId = RoomId.ToString(EGuidFormats::Digits);
		APlayerController* Last = nullptr;
		for (const FString& Join : Case.Joins)
		{
			Last = F.Arrive(Join);
			// Even the player who is refused gets a controller, since it is the room and not the
			// login that turns him away.
			ASSERT_NE(Last, nullptr);
		}
		const std::vector<std::string> Lines = F.Lines.Next();
		std::string Expected = "[Room] event=JoinRejected " + Case.Refusal;
		if (Expected.back() == '=') Expected += FString(Last->GetName()).ToUTF8();
		EXPECT_TRUE(TarnHasLine(Lines, Expected)) << Expected;
		EXPECT_EQ(Cast<ATarnPlayerState>(Last->PlayerState)->Seat, -1);
		const std::vector<std::string> Returns = F.Lobby.Next();
		// rfind from position 0 matches only at the start of the line, so it tests for a prefix.
		EXPECT_EQ(std::count_if(Returns.begin(), Returns.end(), [](const std::string& Line) { return Line.rfind("[Lobby] event=ReturnToLobby", 0) == 0; }), 1)
			<< "only the refused player goes back";
		EXPECT_TRUE(TarnHasLine(Returns, "[Lobby] event=ReturnToLobby url=127.0.0.1:57200"));
	}
}

TEST(TarnRoomArrival, AnArrivalWithoutABoundTraceLogsTheTraceOfItsConnection)
{
	TTarnScopedValue<bool> Require(GetMutableDefault<UTarnNetSettings>()->bRequireJoinToken, false);
	FArrivalFixture F(4);
	const FGuid Trace(0xC, 0, 0, 3);
	APlayerController* Bound = F.Arrive(TEXT("?TarnTrace=") + Trace.ToString(EGuidFormats::Digits));
	// Not a GUID, so the login binds nothing and only the connection still knows it.
	APlayerController* Unbound = F.Arrive(TEXT("?TarnTrace=probe-17"));
	const std::vector<std::string> Lines = F.Lines.Next();
	EXPECT_TRUE(TarnHasLine(Lines, "[Room] event=PlayerArrived trace=" + Digits(Trace) + " player=" + FString(Bound->GetName()).ToUTF8()));
	// The text is logged just as the connection gave it, although it is no valid GUID.
	EXPECT_TRUE(TarnHasLine(Lines, "[Room] event=PlayerArrived trace=probe-17 player=" + FString(Unbound->GetName()).ToUTF8()));
}

namespace
{
// A player state owned by a controller of the world, as a connection leaves it.
ATarnPlayerState* Connected(FRoomFixture& F, uint32 Id, int32 SeatIndex, ETarnJoinRole Role = ETarnJoinRole::Player)
{
	// Seat fills in the id, seat and team directly; the rest adds the controller that the room
	// needs to send a player back.
	ATarnPlayerState* State = F.Seat(Id, SeatIndex);
	State->JoinRole = Role;
	ATarnPlayerController* Controller = F.World.World->SpawnActor<ATarnPlayerController>();
	Controller->PlayerState = State;
	// With the line above, this links the two both ways: from the controller to its state, and
	// from the state to its owner.
	State->SetOwner(Controller);
	F.World.World->AddController(Controller);
	return State;
}

std::string NameOf(const UObject* Object) { return FString(Object->GetName()).ToUTF8(); }
}

TEST(TarnRoomAdmission, AnIdentityOtherThanTheTokensOrAlreadyInTheRoomIsSentBackAndLosesItsSeat)
{
	FRoomFixture F(4, 2);
	TTarnScopedValue<bool> Require(F.Settings->bRequireJoinToken, true);
	TTarnScopedValue<FString> Lobby(F.Settings->LobbyAddress, FString());
	// One refusal writes to three log categories, and each needs a reader of its own.
	FTarnNewLines Assign{"Assign"};
	FTarnNewLines Back{"Lobby"};

	// The token names player 7, the connection says it is player 8.
	ATarnPlayerState* Impostor = Connected(F, 8, -1);
	Impostor->TokenPlayerId = FGuid(7, 0, 0, 0);
	F.Room->NotifyPlayerIdentity(Impostor);
	EXPECT_TRUE(TarnHasLine(F.Lines.Next(), "[Room] event=JoinRejected reason=token_player_mismatch tokenPlayer=00000007000000000000000000000000 player=00000008000000000000000000000000"));
	EXPECT_TRUE(TarnHasLine(Assign.Next(), "[Assign] event=Failed code=4002 BadToken message=identity does not match join token"));
	EXPECT_TRUE(TarnHasLine(Back.Next(), "[Lobby] event=ReturnToLobby url=127.0.0.1:57200"));

	// The same player id a second time: the later connection goes, the first keeps its seat.
	ATarnPlayerState* First = Connected(F, 9, 0);
	ATarnPlayerState* Second = Connected(F, 9, 1);
	// Set so that giving up the seat has something to clear: seat, team, ready flag and room
	// master must all go back.
	Second->bReady = true;
	Second->bRoomMaster = true;
	F.Room->NotifyPlayerIdentity(Second);
	EXPECT_TRUE(TarnHasLine(F.Lines.Next(), "[Room] event=RoomSessionDuplicate player=00000009000000000000000000000000 existing=" + NameOf(First) + " new=" + NameOf(Second) +
		" released=1"));
	EXPECT_TRUE(TarnHasLine(Assign.Next(), "[Assign] event=Failed code=4003 DuplicateLogin message=already in room"));
	EXPECT_TRUE(TarnHasLine(Back.Next(), "[Lobby] event=ReturnToLobby url=127.0.0.1:57200"));
	EXPECT_EQ(First->Seat, 0);
	EXPECT_EQ(Second->Seat, -1);
	EXPECT_EQ(Second->TeamId, -1);
	EXPECT_FALSE(Second->bReady);
	EXPECT_FALSE(Second->bRoomMaster);

	// Without the token requirement a differing token id is no refusal.
	{
		TTarnScopedValue<bool> Optional(F.Settings->bRequireJoinToken, false);
		ATarnPlayerState* Free = Connected(F, 10, 2);
		// The id differs from the token's just as in the first case; only the requirement has
		// changed, and the player keeps seat 2.
		Free->TokenPlayerId = FGuid(11, 0, 0, 0);
		F.Room->NotifyPlayerIdentity(Free);
		EXPECT_EQ(Free->Seat, 2);
		EXPECT_TRUE(Assign.Next().empty());
	}
}

TEST(TarnRoomAdmission, ASpectatorsIdentityReplacesItsAnonymousEntryButListsNoOneItsRegistrationRefused)
{
	FRoomFixture F(2, 2);
	TTarnScopedValue<bool> Allowed(F.Settings->bAllowSpectators, true);
	// Two spectators of one id are not duplicates of each other.
	ATarnPlayerState* Watcher = Connected(F, 5, -1, ETarnJoinRole::Spectator);
	ATarnPlayerState* Twin = Connected(F, 5, -1, ETarnJoinRole::Spectator);
	// The invalid id is the entry of a spectator whose identity is not known yet. The first
	// identity takes its place, and the second, being equal, adds nothing, so the count stays 1.
	F.Room->Spectators = {FGuid()};
	F.Room->NotifyPlayerIdentity(Watcher);
	F.Room->NotifyPlayerIdentity(Twin);
	std::vector<std::string> Lines = F.Lines.Next();
	EXPECT_FALSE(TarnHasLine(Lines, "[Room] event=RoomSessionDuplicate"));
	EXPECT_TRUE(TarnHasLine(Lines, "[Room] event=SpectatorIdentity player=00000005000000000000000000000000 count=1"));
	EXPECT_EQ(F.Room->Spectators, TArray<FGuid>({FGuid(5, 0, 0, 0)}));

	// Spectators switched off: the late token path binds the identity before the registration
	// refuses it, and the refused spectator must not end up listed.
	TTarnScopedValue<bool> Disallowed(F.Settings->bAllowSpectators, false);
	ATarnPlayerState* Refused = Connected(F, 6, -1, ETarnJoinRole::Spectator);
	F.Room->NotifyPlayerIdentity(Refused);
	F.Room->AssignSeat(Refused);
	EXPECT_TRUE(TarnHasLine(F.Lines.Next(), "[Room] event=JoinRejected reason=spectator_disabled player=" + NameOf(Refused)));
	// The earlier spectator stays listed; switching the setting off affects only the new one.
	EXPECT_EQ(F.Room->Spectators, TArray<FGuid>({FGuid(5, 0, 0, 0)}));
}

TEST(TarnRoomRoster, TheGameWaitsForEverySeatedHumanAndArmsAClampedTimeLimit)
{
	FRoomFixture F(2, 2);
	TTarnScopedValue<bool> Limit(F.Settings->bEnableMatchTimeLimit, true);
	// Below the shortest limit the room arms: the timer gets 5 seconds, as the log line further
	// down shows.
	TTarnScopedValue<float> Seconds(F.Settings->MatchTimeLimitSeconds, 2.f);
	ATarnPlayerState* A = F.Seat(1, 0);
	ATarnPlayerState* Watcher = F.Seat(3, -1);
	Watcher->JoinRole = ETarnJoinRole::Spectator;
	Watcher->bReady = true;
	A->bReady = true;
	// A spectator fills no seat.
	F.Room->TryStartGame();
	EXPECT_FALSE(F.Room->HasGameStarted());
	ATarnPlayerState* B = F.Seat(2, 1);
	// Both seats are filled now, but B is not ready, and that alone holds back the start.
	F.Room->TryStartGame();
	EXPECT_FALSE(F.Room->HasGameStarted());
	B->bReady = true;
	F.Room->TryStartGame();
	ASSERT_TRUE(F.Room->HasGameStarted());
	std::vector<std::string> Lines = F.Lines.Next();
	EXPECT_TRUE(TarnHasLine(Lines, "[Room] event=GameStart players=2 max=2 bots=0 teams=2 [team0=1 team1=1 ]"));
	EXPECT_TRUE(TarnHasLine(Lines, "[Room] event=MatchTimeLimitArmed seconds=5"));
	// Well past the 2 seconds in the settings but short of the 5 that were armed. The timeout line
	// then still prints the configured 2.
	F.Run(4.9);
	EXPECT_FALSE(TarnHasLine(F.Lines.Next(), "[Room] event=MatchTimeout"));
	F.Run(0.2);
	EXPECT_TRUE(TarnHasLine(F.Lines.Next(), "[Room] event=MatchTimeout seconds=2"));
}

TEST(TarnRoomRequests, APlayerWithoutASeatLeavesNothingToHoldOrForfeit)
{
	FRoomFixture F;
	TTarnScopedValue<bool> Takeover(F.Settings->bBotTakeoverOnDisconnect, true);
	F.Start();
	// A window of 120 seconds would hold the seat and one of 0 would forfeit at once. A player
	// without a seat must take neither path.
	for (const float Window : {120.f, 0.f})
	{
		TTarnScopedValue<float> Reconnect(F.Settings->ReconnectWindowSeconds, Window);
		// The window goes into the id, so the two rounds use different players: 0x51 + 120 and
		// 0x51.
		ATarnPlayerState* Unseated = F.Seat(0x51 + static_cast<uint32>(Window), -1);
		F.Lines.Next();
		F.Room->HandlePlayerDisconnected(Unseated);
		EXPECT_TRUE(F.Room->DisconnectedSeats.IsEmpty()) << Window;
		EXPECT_TRUE(F.Room->ForfeitedPlayers.IsEmpty()) << Window;
		EXPECT_TRUE(F.Room->Bots.IsEmpty()) << "no Bot_Reconnect_-1";
		EXPECT_TRUE(F.Lines.Next().empty()) << Window;
	}
	// A seated player is still held.
	TTarnScopedValue<float> Reconnect(F.Settings->ReconnectWindowSeconds, 120.f);
	F.Room->HandlePlayerDisconnected(F.Seat(0x60, 1));
	EXPECT_TRUE(F.Room->DisconnectedSeats.Contains(FGuid(0x60, 0, 0, 0)));
	// The held seat is played by a bot named after its number, here 1. The assert stops the test
	// before Bots[0] could be read from an empty array.
	ASSERT_EQ(F.Room->Bots.Num(), 1);
	EXPECT_EQ(F.Room->Bots[0].DisplayName, TEXT("Bot_Reconnect_1"));
}
