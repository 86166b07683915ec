// The end of a match on a real room world: outcomes, settlement with the memory profile store,
// the result line's delivery, bots, reconnection, series, votes, spectators, turns and factions.
#include "TarnAdminSubsystem.h"
#include "TarnEventsSubsystem.h"
#include "TarnGameMode.h"
#include "TarnNetSettings.h"
#include "TarnPlayerController.h"
#include "TarnPlayerState.h"
#include "TarnProfileSubsystem.h"
#include "TarnRoomSubsystem.h"
#include "TarnTestProject.h"
#include "TarnWorldFixture.h"

#include "Async/Async.h"
#include "Common/TcpListener.h"
#include "GameFramework/GameStateBase.h"
#include "HAL/IConsoleManager.h"
#include "HAL/PlatformProcess.h"
#include "HAL/PlatformTime.h"
#include "Misc/CommandLine.h"
#include "Misc/OutputDevice.h"
#include "Misc/TestClock.h"
#include "TimerManager.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <limits>
#include <string>
#include <vector>

namespace
{
std::string U8GameEnd(const FString& S) { return S.ToUTF8(); }
// The 32-digit form that the log lines use for player ids.
std::string Hex(const FGuid& Id) { return U8GameEnd(Id.ToString(EGuidFormats::Digits)); }

// Matches by substring. Many needles end in a space on purpose: "event=Settlement " must not also
// count "event=SettlementSkipped".
size_t CountGameEnd(const std::vector<std::string>& Lines, const std::string& Needle)
{
	return static_cast<size_t>(std::count_if(Lines.begin(), Lines.end(), [&](const std::string& L) { return L.find(Needle) != std::string::npos; }));
}
bool Has(const std::vector<std::string>& Lines, const std::string& Needle) { return CountGameEnd(Lines, Needle) > 0; }

// The command line with extra switches for one test.
struct FScopedSwitchesGameEnd
{
	// The comma runs TarnSharedTestProject() before the command line is read, so the text saved
	// and extended here is the one in force once the shared project exists.
	explicit FScopedSwitchesGameEnd(const FString& Switches) : Old((TarnSharedTestProject(), FString(FCommandLine::Get())))
	{
		FCommandLine::Set(*(Old + TEXT(" ") + Switches));
	}
	// Puts the whole former text back. Tests declare this before their room, so the room is
	// destroyed while the switches still apply.
	~FScopedSwitchesGameEnd() { FCommandLine::Set(*Old); }
	FString Old;
};

// An active room of a real world, its profiles in memory, on its own log date.
struct FTestRoom
{
	// Lines are looked up by date, so each room needs a day and month no other room uses, or it
	// would find the other's lines. Day 3 in month 3 gives "2027.03.03". The "0" before the month
	// is fixed text, so only months 1 to 9 work.
	FTestRoom(int32 Day, int32 MaxPlayers = 2, int32 TeamCount = 2, int32 Month = 3)
		: Clock(FDateTime(2027, Month, Day, 12, 0, 0)),
		  Date("2027.0" + std::to_string(Month) + "." + std::string(Day < 10 ? "0" : "") + std::to_string(Day))
	{
		Fixture.World->SetNetMode(NM_DedicatedServer);
		// Add() and the settlement work on the game state's PlayerArray, so a game state has to
		// exist before any player does.
		Fixture.World->SetGameState(Fixture.World->SpawnActor<AGameStateBase>());
		Room = UTarnRoomSubsystem::GetForGameInstance(Fixture.GameInstance);
		Profiles = UTarnProfileSubsystem::GetForGameInstance(Fixture.GameInstance);
		// A nonzero health port is what makes the server count as a room: with 0, ForceSettle
		// refuses.
		Room->HealthPort = 1;
		Room->RoomMaxPlayers = MaxPlayers;
		Room->RoomTeamCount = TeamCount;
		// Four players in two teams give a size of 2, three in three teams a size of 1. The lower
		// bound keeps seats usable when there are fewer players than teams.
		Room->RoomTeamSize = FMath::Max(MaxPlayers / TeamCount, 1);
		Room->MatchId = FGuid(0xAA, 0xBB, 0xCC, 0xDD);
	}

	// A seated player on the team's next seat, with a controller as a login gives it.
	ATarnPlayerState* Add(const FGuid& Id, int32 Team, int32 Elo = 1000)
	{
		ATarnPlayerController* Controller = Fixture.World->SpawnActor<ATarnPlayerController>();
		ATarnPlayerState* State = Fixture.World->SpawnActor<ATarnPlayerState>();
		State->TarnPlayerId = Id;
		State->TarnDisplayName = FString::Printf(TEXT("P%d"), Fixture.World->GetGameState()->PlayerArray.Num());
		State->Elo = Elo;
		State->TeamId = Team;
		// A team's seats start at team * size, so team 1 with a size of 2 starts at seat 2. One
		// pass finds the next seat because Add() leaves each team's seats in ascending order in
		// the array. Nothing stops at the team's last seat: two players on team 0 with a size of 1
		// get seats 0 and 1.
		int32 Seat = Team * Room->RoomTeamSize;
		for (const APlayerState* Other : Fixture.World->GetGameState()->PlayerArray)
			if (Cast<ATarnPlayerState>(Other)->Seat == Seat) ++Seat;
		State->Seat = Seat;
		// Controller and state are linked both ways; the test of a lost connection finds the
		// controller through the state's owner.
		Controller->PlayerState = State;
		State->SetOwner(Controller);
		Fixture.World->AddController(Controller);
		Fixture.World->GetGameState()->PlayerArray.Add(State);
		return State;
	}

	// A finished game's delivery attempt completes on the game thread; it is run here, while
	// this room's clock still dates its lines.
	~FTestRoom()
	{
		// A short real wait gives a background delivery attempt time to finish before its
		// completion is run. This happens in the destructor's body, when the clock and the world
		// below still exist.
		FPlatformProcess::Sleep(0.02f);
		FTaskGraphInterface::Get().ProcessThreadUntilIdle(ENamedThreads::GameThread);
	}

	void Start()
	{
		// Sets the running state directly, without ready flags or TryStartGame. Whatever else a
		// test needs from a start, such as SetupSeries or the test switches, it has to call
		// itself.
		Room->bMatchStarted = true;
		Room->GameStartTime = FPlatformTime::Seconds();
	}

	// Moves the clock and the world's timers together.
	void Advance(double Seconds)
	{
		// The clock moves first, so that callbacks fired by the tick see the new time. The whole
		// step is one tick, which is why tests step to just before a deadline and then past it.
		Clock.AdvanceSeconds(Seconds);
		Fixture.World->GetTimerManager().Tick(static_cast<float>(Seconds));
	}

	// Returns a snapshot of the file, which has to be read again after further events.
	std::vector<std::string> Lines(const char* Category) const { return TarnEventLines(Category, Date); }

	// The class default object is shared by the whole process, so tests change its values through
	// TTarnScopedValue, which restores them.
	UTarnNetSettings* Settings = GetMutableDefault<UTarnNetSettings>();
	// Declared before Fixture, so the store name is already set when the fixture is constructed,
	// and it is restored only after the fixture is gone.
	TTarnScopedValue<FString> Store{Settings->ProfileStoreName, TEXT("Memory")};
	UE::Test::FTestClock Clock;
	std::string Date;
	FTarnWorldFixture Fixture;
	UTarnRoomSubsystem* Room = nullptr;
	UTarnProfileSubsystem* Profiles = nullptr;
};

const FGuid A(0xA, 0, 0, 1), B(0xB, 0, 0, 2), C(0xC, 0, 0, 3), D(0xD, 0, 0, 4);

// Reads the profile store rather than the player state, so a check through it shows that the
// settlement was really stored.
FTarnBasicProfile Basic(UTarnProfileSubsystem* Profiles, const FGuid& Id)
{
	FTarnBasicProfile Out;
	Profiles->ReadBasicBlock(Id, FName(TEXT("Basic")), &Out);
	return Out;
}
}

TEST(TarnSettlement, TwoTeamsRateBothSidesAndStoreTheProfiles)
{
	FTestRoom R(1);
	ATarnPlayerState* Winner = R.Add(A, 0);
	ATarnPlayerState* Loser = R.Add(B, 1);
	R.Start();
	// At equal ratings of 1000 a win is worth 20 and a loss costs 20. The checks below follow
	// those numbers through the player states, the log, the stored profiles and the match history.
	R.Room->FinishGame(TEXT("AutoEnd"), ETarnMatchResult::TeamWin, 0);
	EXPECT_EQ(Winner->Elo, 1020);
	EXPECT_EQ(Loser->Elo, 980);
	const std::vector<std::string> Room = R.Lines("Room");
	EXPECT_TRUE(Has(Room, "[Room] event=GameEnd reason=AutoEnd result=TeamWin match=000000AA000000BB000000CC000000DD"));
	EXPECT_TRUE(Has(Room, "[Room] event=RatingRuleReady rule=Elo version=1"));
	EXPECT_TRUE(Has(Room, "[Room] event=Settlement match=000000AA000000BB000000CC000000DD result=TeamWin winner=0 avg0=1000 avg1=1000 rated=1 forfeits=0 conceded=0 changes=2"));
	const std::vector<std::string> Profile = R.Lines("Profile");
	EXPECT_TRUE(Has(Profile, "[Profile] event=EloChanged player=" + Hex(A) + " team=0 outcome=Win old=1000 new=1020 delta=20 rule=Elo"));
	EXPECT_TRUE(Has(Profile, "[Profile] event=EloChanged player=" + Hex(B) + " team=1 outcome=Loss old=1000 new=980 delta=-20 rule=Elo"));
	const FTarnBasicProfile WinnerBasic = Basic(R.Profiles, A);
	EXPECT_EQ(WinnerBasic.Elo, 1020);
	EXPECT_EQ(WinnerBasic.Matches, 1);
	EXPECT_EQ(WinnerBasic.Wins, 1);
	EXPECT_EQ(WinnerBasic.SeasonWins, 1);
	EXPECT_EQ(WinnerBasic.SeasonPeakElo, 1020);
	EXPECT_EQ(Basic(R.Profiles, B).Losses, 1);
	TArray<FTarnMatchRecord> History;
	ASSERT_TRUE(R.Profiles->GetMatchHistory(B, 0, History));
	ASSERT_EQ(History.Num(), 1);
	EXPECT_EQ(History[0].Outcome, ETarnPlayerOutcome::Loss);
	EXPECT_EQ(History[0].EloDelta, -20);
	EXPECT_EQ(History[0].Result, ETarnMatchResult::TeamWin);
	// The room is ready again and every player goes back.
	EXPECT_EQ(CountGameEnd(Room, "event=ReturnRequested "), 2u);
	// The end of the game clears the started flag, so the same room can run another match.
	EXPECT_FALSE(R.Room->HasGameStarted());
}

TEST(TarnSettlement, MultipliersFloorsAndSkips)
{
	// Line does two jobs: it is the text the log must contain, and it selects the checks. Cases
	// with "event=Settlement " are rated and use the two deltas, the others must leave all ratings
	// alone.
	struct FCase
	{
		const char* Name;
		float WinMultiplier;
		int32 Elo;
		int32 Bots;
		bool bBothOnTeamZero;
		const char* Line;
		int32 WinnerDelta, LoserDelta;
	};
	// The multiplier touches the winner alone: 20 * 1.5 is 30 while the loser still drops 20.
	const FCase Cases[] = {
		{"win multiplier", 1.5f, 1000, 0, false, "event=Settlement ", 30, -20},
		// 110 - 20 stops at MinElo 100, and the change records -10.
		{"rating floor", 1.f, 110, 0, false, "event=Settlement ", 20, -10},
		{"bots", 1.f, 1000, 1, false, "[Room] event=SettlementSkipped reason=bots bots=1", 0, 0},
		{"missing team", 1.f, 1000, 0, true, "[Room] event=SettlementSkipped reason=missing_team team0=2 team1=0", 0, 0},
	};
	// The four cases take days 2 to 5 and the next test takes day 6, so another case here needs
	// other dates.
	int32 Day = 2;
	for (const FCase& Case : Cases)
	{
		FTestRoom R(Day++);
		TTarnScopedValue<float> Multiplier(R.Settings->WinMultiplier, Case.WinMultiplier);
		ATarnPlayerState* Winner = R.Add(A, 0, Case.Elo);
		ATarnPlayerState* Loser = R.Add(B, Case.bBothOnTeamZero ? 0 : 1, Case.Elo);
		for (int32 I = 0; I < Case.Bots; ++I) R.Room->Bots.Add(FTarnBotSeat());
		R.Start();
		FTarnSettlement Settlement;
		// SettleMatch is called directly here, so the caller has to fill in the winning team
		// beforehand.
		Settlement.WinnerTeam = 0;
		R.Room->SettleMatch(ETarnMatchResult::TeamWin, Settlement);
		EXPECT_TRUE(Has(R.Lines("Room"), Case.Line)) << Case.Name;
		// The std::string makes this a comparison of text; two const char pointers would compare
		// addresses.
		if (Case.Line == std::string("event=Settlement "))
		{
			ASSERT_EQ(Settlement.Changes.Num(), 2) << Case.Name;
			EXPECT_EQ(Settlement.Changes[0].Delta, Case.WinnerDelta) << Case.Name;
			EXPECT_EQ(Settlement.Changes[1].Delta, Case.LoserDelta) << Case.Name;
			EXPECT_EQ(Loser->Elo, Case.Elo + Case.LoserDelta) << Case.Name;
		}
		else
		{
			EXPECT_FALSE(Settlement.bRated) << Case.Name;
			EXPECT_EQ(Settlement.Changes.Num(), 0) << Case.Name;
			EXPECT_EQ(Winner->Elo, Case.Elo) << Case.Name;
			EXPECT_EQ(Loser->Elo, Case.Elo) << Case.Name;
		}
	}
}

TEST(TarnSettlement, ThreeTeamsWithAnEmptyMiddleTeam)
{
	// Three seats for three teams, with nobody on team 1. With more than two teams an empty one
	// does not skip the settlement: its average is logged as 0 and the two teams present are
	// rated.
	FTestRoom R(6, 3, 3);
	R.Add(A, 0);
	R.Add(B, 2);
	R.Start();
	FTarnSettlement Settlement;
	Settlement.WinnerTeam = 2;
	R.Room->SettleMatch(ETarnMatchResult::TeamWin, Settlement);
	// With three teams the line lists all averages in brackets instead of the avg0 and avg1 of a
	// two-team match.
	EXPECT_TRUE(Has(R.Lines("Room"), "result=TeamWin winner=2 teams=3 teamAvgs=[1000 0 1000 ] rated=1 forfeits=0 conceded=0 changes=2"));
	ASSERT_EQ(Settlement.Changes.Num(), 2);
	EXPECT_EQ(Settlement.Changes[0].Outcome, ETarnPlayerOutcome::Loss);
	EXPECT_EQ(Settlement.Changes[1].Outcome, ETarnPlayerOutcome::Win);
	EXPECT_EQ(Settlement.Changes[1].Delta, 20);
}

TEST(TarnSettlement, ARemakeRatesOnlyTheForfeitedPlayer)
{
	FTestRoom R(7, 4, 2);
	R.Add(A, 0);
	R.Add(B, 0);
	R.Add(C, 1);
	ATarnPlayerState* Leaver = R.Add(D, 1);
	// A late joiner who abandoned pays too, whatever the forfeit rule says.
	Leaver->JoinRole = ETarnJoinRole::LateJoinPlayer;
	TTarnScopedValue<bool> ForfeitRated(R.Settings->bForfeitAffectsRating, false);
	R.Start();
	R.Room->ForfeitedPlayers.Add(D);
	R.Room->FinishGame(TEXT("Remake"), ETarnMatchResult::Remake, -1);
	const std::vector<std::string> Room = R.Lines("Room");
	EXPECT_TRUE(Has(Room, "[Room] event=Settlement match=000000AA000000BB000000CC000000DD result=Remake rated=1 forfeits=1 changes=1 (others NoContest)"));
	EXPECT_TRUE(Has(R.Lines("Profile"), "event=EloChanged player=" + Hex(D) + " team=1 outcome=Forfeit old=1000 new=980 delta=-20 rule=Elo reason=remake"));
	EXPECT_EQ(Leaver->Elo, 980);
	TArray<FTarnMatchRecord> History;
	// The read succeeds even with nothing stored, so the empty list is checked separately.
	EXPECT_TRUE(R.Profiles->GetMatchHistory(A, 0, History));
	EXPECT_EQ(History.Num(), 0) << "the others get no record";
	EXPECT_EQ(R.Profiles->GetBehaviorScore(D), 80);
}

TEST(TarnSettlement, OutcomeRules)
{
	// Gives team 1 the outcome Win although the match is settled for team 0, to show that outcomes
	// are decided player by player.
	FScopedSwitchesGameEnd Switches(TEXT("-TarnNetOutcomeTeam1=Win"));
	FTestRoom R(8, 4, 2);
	ATarnPlayerState* Conceder = R.Add(A, 0);
	ATarnPlayerState* Drawer = R.Add(B, 0);
	R.Add(C, 1);
	R.Add(D, 1);
	R.Start();
	// Player A first reports a win and is then listed as conceding, so the two sources contradict
	// each other and their precedence shows.
	R.Room->ReportPlayerOutcome(A, ETarnPlayerOutcome::Win);
	R.Room->ConcededPlayers.Add(A);
	R.Room->ReportPlayerOutcome(B, ETarnPlayerOutcome::Draw);
	R.Room->ReportPlayerOutcome(FGuid(), ETarnPlayerOutcome::Win);
	FTarnSettlement Settlement;
	Settlement.WinnerTeam = 0;
	R.Room->SettleMatch(ETarnMatchResult::TeamAWin, Settlement);
	ASSERT_EQ(Settlement.Changes.Num(), 4);
	EXPECT_EQ(Settlement.Changes[0].Outcome, ETarnPlayerOutcome::Conceded) << "a concession beats a reported win";
	EXPECT_EQ(Settlement.Changes[1].Outcome, ETarnPlayerOutcome::Draw) << "a reported draw on the winning team";
	EXPECT_EQ(Settlement.Changes[2].Outcome, ETarnPlayerOutcome::Win) << "the team override";
	EXPECT_EQ(Settlement.Changes[3].Outcome, ETarnPlayerOutcome::Win);
	EXPECT_EQ(CountGameEnd(R.Lines("Room"), "event=PlayerOutcomeReported "), 2u) << "the zero id is not recorded";
	// A concession costs the same 20 as a loss, even on the winning team.
	EXPECT_EQ(Conceder->Elo, 1000 - 20);
	EXPECT_EQ(Drawer->Elo, 1000);
}

TEST(TarnSettlement, AWinnerNoTeamHasMakesEveryoneLose)
{
	FTestRoom R(9);
	R.Add(A, 0);
	R.Add(B, 1);
	R.Start();
	// Team 5 does not exist in a room of two teams. The match is still rated, nobody matches the
	// winner, and the number goes into the result line unchanged.
	R.Room->FinishGame(TEXT("AdminForceSettle"), ETarnMatchResult::TeamWin, 5);
	const std::vector<std::string> Room = R.Lines("Room");
	EXPECT_TRUE(Has(Room, "result=TeamWin winner=5 avg0=1000 avg1=1000 rated=1"));
	EXPECT_EQ(CountGameEnd(R.Lines("Profile"), "outcome=Loss old=1000"), 2u);
	EXPECT_EQ(R.Room->PendingResultLine, TEXT("RESULT;instance=;match=000000AA000000BB000000CC000000DD;winner=5;rated=1;changes=2;version=2"));
}

TEST(TarnGameEnd, ScriptEndsAreAbortedAndEndOnce)
{
	FTestRoom R(10);
	R.Add(A, 0);
	R.Add(B, 1);
	R.Start();
	R.Room->EndGame(TEXT("Script"));
	// The first call already ended the game, so this one must leave no second GameEnd line.
	R.Room->EndGame(TEXT("Again"));
	const std::vector<std::string> Room = R.Lines("Room");
	EXPECT_TRUE(Has(Room, "[Room] event=GameEnd reason=Script result=Aborted"));
	EXPECT_FALSE(Has(Room, "reason=Again"));
	EXPECT_TRUE(Has(Room, "[Room] event=SettlementSkipped reason=aborted"));
	EXPECT_EQ(CountGameEnd(Room, "event=ReturnRequested "), 2u);
	EXPECT_EQ(CountGameEnd(Room, "lobby=127.0.0.1:57200"), 2u) << "the default lobby address";
	// An aborted game still reports to the lobby, with winner -1, rated 0 and no changes.
	EXPECT_EQ(R.Room->PendingResultLine, TEXT("RESULT;instance=;match=000000AA000000BB000000CC000000DD;winner=-1;rated=0;changes=0;version=2"));

	// A game ended with no result and no rating sends no result line.
	FTestRoom None(11);
	None.Add(A, 0);
	None.Add(B, 1);
	None.Start();
	None.Room->EndGameWithResult(TEXT("Nothing"), ETarnMatchResult::None);
	EXPECT_TRUE(None.Room->PendingResultLine.IsEmpty());
	// The result lines above carry version=2, whereas an end that reports nothing leaves the
	// version at 1.
	EXPECT_EQ(None.Room->StateVersion, 1);
}

TEST(TarnGameEnd, StillDisconnectedPlayersForfeitAtTheEnd)
{
	FTestRoom R(12);
	R.Add(A, 0);
	ATarnPlayerState* Dropped = R.Add(B, 1);
	R.Start();
	R.Room->HandlePlayerDisconnected(Dropped);
	// The dropped player's own team wins here, and that player is still settled as a forfeit. The
	// end of the match closes the 120-second window early, with the reason match_end.
	R.Room->FinishGame(TEXT("AutoEnd"), ETarnMatchResult::TeamWin, 1);
	const std::vector<std::string> Room = R.Lines("Room");
	EXPECT_TRUE(Has(Room, "[Room] event=PlayerDisconnected player=" + Hex(B) + " seat=1 team=1 window=120s"));
	EXPECT_TRUE(Has(Room, "[Room] event=ReconnectExpired player=" + Hex(B) + " reason=match_end"));
	EXPECT_TRUE(Has(R.Lines("Profile"), "player=" + Hex(B) + " team=1 outcome=Forfeit"));
	EXPECT_EQ(R.Room->DisconnectedSeats.Num(), 0);
	EXPECT_EQ(R.Room->ReconnectTimers.Num(), 0);
	EXPECT_TRUE(R.Room->ForfeitedPlayers.Contains(B)) << "forfeits outlive the game";
}

TEST(TarnGameEnd, APlayerWhoseConnectionWentIsStillSettledAsForfeit)
{
	struct FCase
	{
		const char* Name;
		float Window;
	};
	// The same loss of connection with and without a reconnect window; both must end in a rated
	// forfeit.
	for (const FCase Case : {FCase{"held for a reconnect", 120.f}, FCase{"reconnection off", 0.f}})
	{
		SCOPED_TRACE(Case.Name);
		FTestRoom R(Case.Window > 0.f ? 16 : 17, 2, 2, 8);
		TTarnScopedValue<float> Window(R.Settings->ReconnectWindowSeconds, Case.Window);
		FString Error;
		// The logout event comes from the game mode, so the world needs a real one for the
		// destroyed controller to be reported.
		ASSERT_TRUE(R.Fixture.World->SetGameMode(ATarnGameMode::StaticClass(), Error)) << Error.ToUTF8();
		// Bound by hand so that this room's handler hears the logout event.
		R.Room->LogoutHandle = FGameModeEvents::GameModeLogoutEvent.AddUObject(R.Room, &UTarnRoomSubsystem::HandlePlayerLogout);
		R.Add(A, 0, 1000);
		ATarnPlayerState* Leaver = R.Add(B, 1, 1200);
		R.Start();
		// What a closed connection does: the controller goes, and its player state with it.
		AController* Controller = Cast<AController>(Leaver->GetOwner());
		ASSERT_NE(Controller, nullptr);
		Controller->Destroy();
		// With the player's state out of the array, the settlement can learn about this player
		// only from the copy the room kept.
		ASSERT_EQ(R.Fixture.World->GetGameState()->PlayerArray.Num(), 1);
		R.Room->FinishGame(TEXT("AutoEnd"), ETarnMatchResult::TeamWin, 0);
		EXPECT_TRUE(Has(R.Lines("Profile"), "player=" + Hex(B) + " team=1 outcome=Forfeit old=1200"));
		EXPECT_LT(Basic(R.Profiles, B).Elo, 1200) << "leaving a rated game costs rating";
		EXPECT_TRUE(Has(R.Lines("Room"), "rated=1 forfeits=1"));
		EXPECT_TRUE(R.Room->DepartedPlayers.IsEmpty()) << "the copies go with the settlement";
	}
}

TEST(TarnGameEnd, ASecondMatchInTheSameRoomStartsWithNothingOfTheFirst)
{
	FTestRoom R(18, 4, 2, 8);
	TTarnScopedValue<bool> Surrender(R.Settings->bEnableSurrenderVote, true);
	// With a minimum of zero seconds the surrender vote can be opened right after the start.
	TTarnScopedValue<float> MinSeconds(R.Settings->SurrenderVoteMinSeconds, 0.f);
	TTarnScopedValue<bool> Pause(R.Settings->bEnablePause, true);
	// One pause per team: a count carried over from the first match would refuse team 1's request
	// in the second.
	TTarnScopedValue<int32> MaxPauses(R.Settings->MaxPausesPerTeam, 1);
	TTarnScopedValue<float> PauseLength(R.Settings->PauseDurationSeconds, 0.f);
	ATarnPlayerState* Players[] = {R.Add(A, 0), R.Add(B, 0), R.Add(C, 1), R.Add(D, 1)};
	// The ASSERT inside a lambda leaves the lambda only, not the test.
	const auto StartNext = [&] {
		for (ATarnPlayerState* P : Players) P->bReady = true;
		R.Room->TryStartGame();
		ASSERT_TRUE(R.Room->HasGameStarted());
	};
	StartNext();
	// The first match leaves an open vote with a yes, a pause used, an outcome, a forfeit, a
	// concession and the safe-to-leave flag behind, and ends during a pause.
	R.Room->RequestSurrender(Players[0]);
	ASSERT_TRUE(R.Room->RequestPause(1));
	R.Room->ReportPlayerOutcome(C, ETarnPlayerOutcome::NoContest);
	R.Room->ForfeitedPlayers.Add(D);
	R.Room->ConcededPlayers.Add(B);
	R.Room->bSafeToLeave = true;
	R.Room->FinishGame(TEXT("AutoEnd"), ETarnMatchResult::Draw, -1);

	StartNext();
	EXPECT_FALSE(R.Room->IsPaused());
	EXPECT_TRUE(R.Room->RequestPause(1)) << "each match has its own pauses";
	ASSERT_TRUE(R.Room->Resume());
	// The first match's yes vote carries nothing into this one.
	R.Room->VoteSurrender(Players[1], true);
	EXPECT_TRUE(R.Room->HasGameStarted());
	EXPECT_FALSE(Has(R.Lines("Room"), "event=SurrenderPassed"));
	EXPECT_FALSE(R.Room->IsSafeToLeave());
	R.Room->FinishGame(TEXT("AutoEnd"), ETarnMatchResult::TeamAWin, 0);
	const std::vector<std::string> Profile = R.Lines("Profile");
	// Rated in the second match by this match's result alone.
	EXPECT_TRUE(Has(Profile, "player=" + Hex(C) + " team=1 outcome=Loss"));
	EXPECT_TRUE(Has(Profile, "player=" + Hex(D) + " team=1 outcome=Loss"));
	EXPECT_TRUE(Has(Profile, "player=" + Hex(B) + " team=0 outcome=Win"));
}

TEST(TarnSettlementDelivery, AClosedLobbyGetsThreeAttemptsThenNothing)
{
	FTestRoom R(13);
	int32 ClosedPort = 0;
	{
		// Binding to port 0 lets the system pick a free port. After Stop() nothing listens there,
		// so connections to it fail.
		FTcpListener Probe(FIPv4Endpoint(FIPv4Address::InternalLoopback, 0));
		ClosedPort = Probe.GetLocalEndpoint().Port;
		Probe.Stop();
	}
	R.Room->bPushEnabled = true;
	R.Room->LobbyControlAddress = FString::Printf(TEXT("127.0.0.1:%d"), ClosedPort);
	// Polls in real time, because the attempts use a real socket, and runs the game thread's tasks
	// so that completions reach the log. It gives up after 400 rounds of 10 ms, about 4 seconds;
	// the caller's count check then reports the failure.
	const auto WaitFor = [&R](size_t Timeouts, int32 Rounds = 400) {
		for (int32 I = 0; I < Rounds && CountGameEnd(R.Lines("Room"), "event=SettlementAckTimeout ") < Timeouts; ++I)
		{
			FPlatformProcess::Sleep(0.01f);
			FTaskGraphInterface::Get().ProcessThreadUntilIdle(ENamedThreads::GameThread);
		}
	};
	R.Room->StartSettlementDelivery(TEXT("RESULT;instance=I;match=M;winner=0;rated=1;changes=2;version=2"));
	// Each round waits for one timeout, then moves the world's timers by 1.9 seconds, which must
	// not push again, and by another 0.2, which passes the two seconds. After the third timeout
	// that last step must start nothing.
	for (size_t Attempt = 1; Attempt <= 3; ++Attempt)
	{
		WaitFor(Attempt);
		EXPECT_EQ(CountGameEnd(R.Lines("Room"), "event=SettlementAckTimeout attempt=" + std::to_string(Attempt)), 1u);
		// The retry waits its two seconds.
		R.Advance(1.9);
		EXPECT_EQ(CountGameEnd(R.Lines("Room"), "event=SettlementPush "), Attempt);
		R.Advance(0.2);
	}
	// Allows about 0.2 seconds of real time for a fourth attempt that must not come.
	WaitFor(4, 20);
	const std::vector<std::string> Room = R.Lines("Room");
	EXPECT_EQ(CountGameEnd(Room, "event=SettlementPush "), 3u);
	EXPECT_EQ(CountGameEnd(Room, "event=SettlementAckTimeout "), 3u);
	EXPECT_FALSE(R.Fixture.World->GetTimerManager().IsTimerActive(R.Room->SettlementRetryTimer));
}

TEST(TarnRoomBots, FillTakesTheLowestFreeSeats)
{
	FTestRoom R(14, 4, 2);
	// Asks for three bots although two players leave just seats 1 and 3 of four free, so the fill
	// has to stop at two.
	R.Room->RoomBotFill = 3;
	ATarnPlayerState* First = R.Add(A, 0);
	ATarnPlayerState* Second = R.Add(B, 1);
	First->Seat = 0;
	Second->Seat = 2;
	R.Room->FillBots();
	ASSERT_EQ(R.Room->GetBots().Num(), 2) << "no third seat is free";
	EXPECT_EQ(U8GameEnd(R.Room->Bots[0].DisplayName), "Bot_1");
	EXPECT_EQ(R.Room->Bots[0].Seat, 1);
	// The team follows from the seat: with two seats per team, seat 1 belongs to team 0 and seat 3
	// to team 1.
	EXPECT_EQ(R.Room->Bots[0].TeamId, 0);
	EXPECT_EQ(U8GameEnd(R.Room->Bots[1].DisplayName), "Bot_2");
	EXPECT_EQ(R.Room->Bots[1].Seat, 3);
	EXPECT_TRUE(Has(R.Lines("Room"), "[Room] event=BotSpawned name=Bot_2 seat=3 team=1"));
}

TEST(TarnRoomReconnect, TakeoverBotLeavesWhenThePlayerReclaims)
{
	FTestRoom R(15, 4, 2);
	TTarnScopedValue<bool> Takeover(R.Settings->bBotTakeoverOnDisconnect, true);
	R.Add(A, 0);
	R.Add(B, 0);
	R.Add(C, 1);
	ATarnPlayerState* Dropped = R.Add(D, 1);
	ASSERT_EQ(Dropped->Seat, 3);
	R.Start();
	R.Room->HandlePlayerDisconnected(Dropped);
	ASSERT_EQ(R.Room->Bots.Num(), 1);
	// The takeover bot is named after the seat it holds, not by the running number of filled bots.
	EXPECT_EQ(U8GameEnd(R.Room->Bots[0].DisplayName), "Bot_Reconnect_3");
	// As a fresh login would look: no seat yet, but marked ready. The reclaim must give back seat
	// and team and clear the ready flag.
	Dropped->Seat = -1;
	Dropped->bReady = true;
	EXPECT_TRUE(R.Room->TryReclaimSeat(Dropped));
	EXPECT_EQ(Dropped->Seat, 3);
	EXPECT_EQ(Dropped->TeamId, 1);
	EXPECT_FALSE(Dropped->bReady);
	EXPECT_EQ(R.Room->Bots.Num(), 0);
	const std::vector<std::string> Room = R.Lines("Room");
	EXPECT_TRUE(Has(Room, "[Room] event=BotSpawned name=Bot_Reconnect_3 seat=3 team=1 reason=takeover"));
	EXPECT_TRUE(Has(Room, "[Room] event=BotRemoved name=Bot_Reconnect_3 seat=3 reason=reconnect"));
	EXPECT_TRUE(Has(Room, "[Room] event=Reconnected player=" + Hex(D) + " seat=3 team=1"));
	// The window's timer went with the reclaim; a second claim has no seat to take.
	R.Advance(200);
	EXPECT_FALSE(Has(R.Lines("Room"), "event=ReconnectExpired "));
	EXPECT_FALSE(R.Room->ReclaimSeat(Dropped));
}

TEST(TarnRoomReconnect, ExpiryWithinTheRemakeWindowRemakesTheGame)
{
	// The two drops lie on either side of the limit: 60 + 120 is 180 seconds, which still counts
	// as inside the 180-second remake window, and 61 + 120 is 181, which does not.
	for (const double DropAt : {60.0, 61.0})
	{
		FTestRoom R(DropAt == 60.0 ? 16 : 17);
		TTarnScopedValue<bool> Takeover(R.Settings->bBotTakeoverOnDisconnect, true);
		R.Add(A, 0);
		ATarnPlayerState* Dropped = R.Add(B, 1);
		R.Start();
		R.Advance(DropAt);
		R.Room->HandlePlayerDisconnected(Dropped);
		// 119.5 and then 0.5 reach exactly the end of the 120-second window, so expiry must come
		// neither early nor late.
		R.Advance(119.5);
		EXPECT_FALSE(Has(R.Lines("Room"), "event=ReconnectExpired ")) << DropAt;
		R.Advance(0.5);
		const std::vector<std::string> Room = R.Lines("Room");
		EXPECT_TRUE(Has(Room, "[Room] event=ReconnectExpired player=" + Hex(B) + " seat=1 team=1 reason=timeout")) << DropAt;
		EXPECT_TRUE(Has(Room, "[Room] event=SafeToLeave match=000000AA000000BB000000CC000000DD reason=abandon")) << DropAt;
		EXPECT_TRUE(R.Room->IsSafeToLeave());
		if (DropAt == 60.0)
		{
			EXPECT_TRUE(Has(Room, "[Room] event=RemakeTriggered match=000000AA000000BB000000CC000000DD elapsed=180s window=180s"));
			EXPECT_TRUE(Has(Room, "[Room] event=GameEnd reason=Remake result=Remake"));
		}
		else
		{
			EXPECT_FALSE(Has(Room, "event=RemakeTriggered ")) << DropAt;
			// Outside the remake window the match goes on, although the remaining players may now
			// leave safely.
			EXPECT_TRUE(R.Room->HasGameStarted());
			EXPECT_EQ(R.Room->Bots.Num(), 1) << "one takeover bot only";
		}
	}
}

TEST(TarnRoomSeries, ABestOfThreeEndsTheGameForTheSeriesWinner)
{
	FTestRoom R(18);
	TTarnScopedValue<bool> Series(R.Settings->bEnableSeries, true);
	R.Add(A, 0);
	R.Add(B, 1);
	R.Start();
	R.Room->SetupSeries();
	// A drawn round is not counted: four rounds are ended in this test, yet r2 is logged as round
	// 2 and the series finishes with rounds=3.
	R.Room->EndRound(-1, TEXT("draw"));
	R.Room->EndRound(0, TEXT("r1"));
	R.Room->EndRound(1, TEXT("r2"));
	EXPECT_TRUE(R.Room->HasGameStarted());
	// The second win reaches winsNeeded=2 and ends the whole game, not just the round.
	R.Room->EndRound(0, TEXT("r3"));
	const std::vector<std::string> Room = R.Lines("Room");
	EXPECT_TRUE(Has(Room, "[Room] event=SeriesArmed format=1 bestOf=3 winsNeeded=2 pointsTarget=0 teams=2"));
	EXPECT_TRUE(Has(Room, "[Room] event=RoundEnded round=2 format=1 winner=1 wins=1-1 points=0-0 reason=r2"));
	EXPECT_TRUE(Has(Room, "[Room] event=SeriesFinished format=1 winner=0 wins=2-1 points=0-0 rounds=3"));
	EXPECT_TRUE(Has(Room, "[Room] event=GameEnd reason=Series result=TeamWin"));
	EXPECT_FALSE(R.Room->HasGameStarted());
}

TEST(TarnRoomSurrender, VotesCountTheTeamWithoutItsForfeitedMembers)
{
	for (const bool bForfeited : {false, true})
	{
		FTestRoom R(bForfeited ? 20 : 19, 4, 2);
		ATarnPlayerState* Opener = R.Add(A, 0);
		ATarnPlayerState* Mate = R.Add(B, 0);
		R.Add(C, 1);
		R.Add(D, 1);
		R.Start();
		// As an opened vote leaves it: the opener's yes is in.
		R.Room->SurrenderVoteTeams.Add(0);
		R.Room->SurrenderYesVotes.FindOrAdd(0).Add(A);
		if (bForfeited) R.Room->ForfeitedPlayers.Add(B);
		// Entry 2 of the array is C, added third, who plays for team 1.
		R.Room->VoteSurrender(R.Room->GetWorld()->GetGameState()->PlayerArray[2], true);
		EXPECT_FALSE(Has(R.Lines("Room"), "event=SurrenderVote ")) << "team 1 has no open vote";
		if (bForfeited)
		{
			// The opener votes yes a second time and the tally stays at 1. It passes because the
			// forfeited mate no longer counts as a member, which lowers the requirement to 1.
			R.Room->VoteSurrender(Opener, true);
			EXPECT_TRUE(Has(R.Lines("Room"), "[Room] event=SurrenderVote team=0 yes=1 required=1 members=1"));
		}
		else
		{
			// A no is logged with the tally but changes nothing: 1 yes of 2 required.
			R.Room->VoteSurrender(Mate, false);
			EXPECT_TRUE(Has(R.Lines("Room"), "[Room] event=SurrenderVote team=0 yes=1 required=2 members=2"));
			EXPECT_TRUE(R.Room->HasGameStarted());
			// The same player may turn the no into a yes, which makes 2 of 2. Team 0 gives up, so
			// the result is TeamBWin.
			R.Room->VoteSurrender(Mate, true);
		}
		const std::vector<std::string> Room = R.Lines("Room");
		EXPECT_TRUE(Has(Room, "[Room] event=SurrenderPassed team=0")) << bForfeited;
		EXPECT_TRUE(Has(Room, "[Room] event=GameEnd reason=Surrender result=TeamBWin")) << bForfeited;
	}
}

TEST(TarnRoomSettlement, MultipliersBeyondTheRangeStopAtItsEndsAndNaNChangesNothing)
{
	struct FCase
	{
		const char* Name;
		float WinMultiplier, LossMultiplier;
		int32 WinnerElo, WinnerNew, LoserNew;
	};
	// An oversized gain ends at the top of int32 and an oversized loss at the floor of 100. In the
	// infinite case the loser's multiplier is 1, which gives the usual 980. NaN moves neither side
	// but still records two changes, each with a delta of 0.
	const FCase Cases[] = {
		// 1000 plus the clamped delta would wrap past the top of int32 if it were summed there.
		{"huge", 1e30f, 1e30f, 1000, INT32_MAX, 100},
		{"infinite", std::numeric_limits<float>::infinity(), 1.f, 1000, INT32_MAX, 980},
		{"NaN", std::numeric_limits<float>::quiet_NaN(), std::numeric_limits<float>::quiet_NaN(), 1000, 1000, 1000},
	};
	int32 Day = 1;
	for (const FCase& Case : Cases)
	{
		FTestRoom R(Day++, 2, 2, 7);
		TTarnScopedValue<float> Win(R.Settings->WinMultiplier, Case.WinMultiplier);
		TTarnScopedValue<float> Loss(R.Settings->LossMultiplier, Case.LossMultiplier);
		ATarnPlayerState* Winner = R.Add(A, 0, Case.WinnerElo);
		ATarnPlayerState* Loser = R.Add(B, 1, 1000);
		R.Start();
		FTarnSettlement Settlement;
		Settlement.WinnerTeam = 0;
		R.Room->SettleMatch(ETarnMatchResult::TeamWin, Settlement);
		ASSERT_EQ(Settlement.Changes.Num(), 2) << Case.Name;
		EXPECT_EQ(Winner->Elo, Case.WinnerNew) << Case.Name;
		EXPECT_EQ(Loser->Elo, Case.LoserNew) << Case.Name;
		// The recorded delta is the change actually applied, not the one asked for: for the huge
		// case 2147483647 - 1000.
		EXPECT_EQ(static_cast<int64>(Settlement.Changes[0].Delta), static_cast<int64>(Case.WinnerNew) - Case.WinnerElo) << Case.Name;
		EXPECT_EQ(Settlement.Changes[1].Delta, Case.LoserNew - 1000) << Case.Name;
	}
}

TEST(TarnRoomSurrender, ARatioOutsideItsRangeAsksTheWholeTeamOrASingleYes)
{
	struct FCase
	{
		float Ratio;
		int32 Required;
	};
	// With two members on the team, NaN, a huge ratio and infinity all require both votes, and a
	// negative ratio still requires one.
	const FCase Cases[] = {{std::numeric_limits<float>::quiet_NaN(), 2}, {1e30f, 2}, {std::numeric_limits<float>::infinity(), 2}, {-4.f, 1}};
	int32 Day = 1;
	for (const FCase& Case : Cases)
	{
		FTestRoom R(Day++, 4, 2, 6);
		TTarnScopedValue<float> Ratio(R.Settings->SurrenderVoteYesRatio, Case.Ratio);
		ATarnPlayerState* Opener = R.Add(A, 0);
		R.Add(B, 0);
		R.Add(C, 1);
		R.Add(D, 1);
		R.Start();
		R.Room->SurrenderVoteTeams.Add(0);
		R.Room->VoteSurrender(Opener, true);
		EXPECT_TRUE(Has(R.Lines("Room"), "[Room] event=SurrenderVote team=0 yes=1 required=" + std::to_string(Case.Required) + " members=2")) << Case.Ratio;
		// A vote that passes is removed from the open ones. One yes of two required leaves it
		// open.
		EXPECT_EQ(R.Room->SurrenderVoteTeams.Contains(0), Case.Required != 1) << "a single yes carries only a vote that asks one";
	}
}

TEST(TarnRoomSurrender, AConcessionEndsOnlySmallRooms)
{
	FTestRoom Duel(21);
	Duel.Add(A, 0);
	ATarnPlayerState* Quitter = Duel.Add(B, 1);
	// Before the start a concession is ignored and not remembered, so it cannot count against the
	// player once the match runs.
	Duel.Room->PlayerConcede(Quitter);
	EXPECT_TRUE(Duel.Room->ConcededPlayers.IsEmpty()) << "nothing before the start";
	Duel.Start();
	Duel.Room->PlayerConcede(Quitter);
	EXPECT_TRUE(Has(Duel.Lines("Room"), "[Room] event=GameEnd reason=Concede result=TeamAWin"));

	FTestRoom Big(22, 6, 2);
	ATarnPlayerState* Conceder = Big.Add(A, 0);
	Big.Add(B, 1);
	Big.Start();
	// With six places the concession is only recorded: the game goes on and the player is kept for
	// the settlement.
	Big.Room->PlayerConcede(Conceder);
	EXPECT_TRUE(Big.Room->HasGameStarted());
	EXPECT_TRUE(Big.Room->ConcededPlayers.Contains(A));
}

TEST(TarnRoomSpectators, DelayLengthsListAndTheEndOfADelay)
{
	FTestRoom R(23);
	TTarnScopedValue<bool> Allow(R.Settings->bAllowSpectators, true);
	TTarnScopedValue<bool> Delay(R.Settings->bEnableSpectatorDelay, true);
	// The delay depends on the mode: none for ranked_casual, 180 seconds for 1v1.
	R.Room->RoomMode = TEXT("ranked_casual");
	EXPECT_EQ(R.Room->GetSpectatorDelaySeconds(), 0.f);
	R.Room->RoomMode = TEXT("1v1");
	EXPECT_EQ(R.Room->GetSpectatorDelaySeconds(), 180.f);
	TArray<ATarnPlayerState*> Watchers;
	// Five spectators ask for four places. They are not added to PlayerArray here, so the count
	// comes from the room's own list.
	for (uint32 I = 1; I <= 5; ++I)
	{
		ATarnPlayerState* S = R.Fixture.World->SpawnActor<ATarnPlayerState>();
		S->TarnPlayerId = FGuid(0x5, 0, 0, I);
		S->JoinRole = ETarnJoinRole::Spectator;
		R.Room->AssignSeat(S);
		Watchers.Add(S);
	}
	EXPECT_EQ(R.Room->GetSpectatorCount(), 4);
	EXPECT_TRUE(Has(R.Lines("Room"), "[Room] event=JoinRejected reason=spectator_full count=4 max=4"));
	R.Room->AssignSeat(Watchers[0]);
	EXPECT_EQ(R.Room->GetSpectatorCount(), 4) << "a listed spectator is accepted again";
	EXPECT_TRUE(R.Room->IsSpectatorDelayed(Watchers[0]->TarnPlayerId));
	// Too early for any delay to end. An end logged here would raise the total above the four
	// expected below.
	R.Room->TickSpectatorDelays();
	// Just past the delay: the clocks' nanoseconds need not sum to it exactly.
	R.Clock.AdvanceSeconds(180.01);
	EXPECT_FALSE(R.Room->IsSpectatorDelayed(Watchers[1]->TarnPlayerId));
	R.Room->TickSpectatorDelays();
	EXPECT_EQ(CountGameEnd(R.Lines("Room"), "event=SpectatorDelayEnded "), 4u);
	// The starts are dropped once their end is logged, so later ticks have nothing left to report.
	EXPECT_EQ(R.Room->SpectatorDelayStart.Num(), 0);
}

TEST(TarnRoomTurns, AReplacedTurnTimesOutOnce)
{
	FTestRoom R(24);
	// A length of zero is refused with a log line and starts no turn.
	R.Room->StartTurnTimer(0.f, 3);
	EXPECT_TRUE(Has(R.Lines("Room"), "[Room] event=TurnStartRejected seconds=0.00 turn=3"));
	R.Room->StartTurnTimer(30.f, 1);
	R.Advance(10);
	// Turn 1 would run out at 30 seconds, the same moment as turn 2 at 10 + 20. A first timer left
	// running would therefore show up as a second timeout.
	R.Room->StartTurnTimer(20.f, 2);
	EXPECT_NEAR(R.Room->GetTurnRemaining(), 20.f, 0.01f);
	R.Advance(19.9);
	EXPECT_FALSE(Has(R.Lines("Room"), "event=TurnTimeout "));
	R.Advance(0.2);
	const std::vector<std::string> Room = R.Lines("Room");
	EXPECT_EQ(CountGameEnd(Room, "event=TurnTimeout "), 1u);
	EXPECT_TRUE(Has(Room, "[Room] event=TurnTimeout turn=2 duration=20.0s"));
	EXPECT_FALSE(Has(Room, "event=TurnStopped "));
	EXPECT_EQ(R.Room->GetTurnRemaining(), 0.f);
	// The index stays on the turn that ran out; starting the next one is left to the caller.
	EXPECT_EQ(R.Room->GetTurnIndex(), 2);
}

TEST(TarnRoomFactions, ModeFactionsAtSeatingAndOverrides)
{
	FTestRoom R(25);
	FTarnModeConfig Mode;
	Mode.Mode = TEXT("1V1");
	Mode.Factions.AddDefaulted(2);
	Mode.Factions[0].FactionId = 7;
	// A negative faction id means none is configured, so the player gets the team's number, here
	// 1, and the log says source=team.
	Mode.Factions[1].FactionId = -1;
	TTarnScopedValue<TArray<FTarnModeConfig>> Modes(R.Settings->ModeConfigs, TArray<FTarnModeConfig>{Mode});
	ATarnPlayerState* First = R.Fixture.World->SpawnActor<ATarnPlayerState>();
	First->TarnPlayerId = A;
	First->DesiredTeamId = 0;
	ATarnPlayerState* Second = R.Fixture.World->SpawnActor<ATarnPlayerState>();
	Second->TarnPlayerId = B;
	Second->DesiredTeamId = 1;
	// Each player enters the array just before being seated, so the second is absent while the
	// first gets a seat.
	R.Fixture.World->GetGameState()->PlayerArray.Add(First);
	R.Room->AssignSeat(First);
	R.Fixture.World->GetGameState()->PlayerArray.Add(Second);
	R.Room->AssignSeat(Second);
	EXPECT_EQ(First->FactionId, 7);
	EXPECT_EQ(Second->FactionId, 1);
	const std::vector<std::string> Faction = R.Lines("Faction");
	EXPECT_TRUE(Has(Faction, "faction=7 source=config"));
	EXPECT_TRUE(Has(Faction, "faction=1 source=team"));
	EXPECT_TRUE(R.Room->AssignFaction(B, 42));
	EXPECT_EQ(Second->FactionId, 42);
	EXPECT_TRUE(Has(R.Lines("Faction"), "[Faction] event=FactionAssigned player=" + Hex(B) + " faction=42 source=override"));
	// Player C is not in this room, so there is nobody to give the faction to.
	EXPECT_FALSE(R.Room->AssignFaction(C, 1));
}

TEST(TarnRoomFactions, AutoBalanceMovesOnePlayerFromTheLargestTeam)
{
	FTestRoom R(26, 8, 2);
	TTarnScopedValue<bool> Switching(R.Settings->bEnableTeamSwitch, true);
	R.Room->RoomStartTime = FPlatformTime::Seconds();
	ATarnPlayerState* First = R.Add(A, 0);
	R.Add(B, 0);
	R.Add(C, 0);
	R.Add(D, 1);
	// The return value is the number of players moved. Three against one needs a single move to
	// reach two against two, and that move counts as a team switch.
	EXPECT_EQ(R.Room->AutoBalance(), 1);
	EXPECT_EQ(First->TeamId, 1) << "the first player of the largest team moves";
	EXPECT_EQ(R.Room->GetTeamSwitchCount(A), 1);
	EXPECT_EQ(R.Room->AutoBalance(), 0) << "two against two";
	// Four against two would call for another move, so the 0 below is due to the started match
	// alone.
	R.Add(FGuid(0xE, 0, 0, 5), 0);
	R.Add(FGuid(0xF, 0, 0, 6), 0);
	R.Start();
	EXPECT_EQ(R.Room->AutoBalance(), 0) << "never after the start";
}

TEST(TarnRoomSeries, TheTestRoundsPlayZeroOneZeroThreeSecondsApart)
{
	FScopedSwitchesGameEnd Switches(TEXT("-TarnNetTestSeries"));
	FTestRoom R(27);
	TTarnScopedValue<bool> Series(R.Settings->bEnableSeries, true);
	R.Add(A, 0);
	R.Add(B, 1);
	R.Start();
	R.Room->SetupSeries();
	R.Room->ArmSeriesTestSwitch();
	R.Advance(2.9);
	EXPECT_FALSE(Has(R.Lines("Room"), "event=RoundEnded "));
	// Together with the first 2.9 seconds the steps end at 5.9, 8.9, 11.9 and 14.9. The rounds due
	// at 3, 6 and 9 fall into the first three, and the last shows that no fourth round follows.
	for (int32 I = 0; I < 4; ++I) R.Advance(3.0);
	const std::vector<std::string> Room = R.Lines("Room");
	EXPECT_EQ(CountGameEnd(Room, "event=RoundEnded "), 3u);
	EXPECT_TRUE(Has(Room, "[Room] event=RoundEnded round=1 format=1 winner=0 wins=1-0 points=0-0 reason=TestSeries"));
	EXPECT_TRUE(Has(Room, "[Room] event=SeriesFinished format=1 winner=0 wins=2-1 points=0-0 rounds=3"));
	EXPECT_TRUE(Has(Room, "[Room] event=GameEnd reason=Series result=TeamWin"));
}

namespace
{
// A line typed on the room's console, as an operator would.
void Type(FTestRoom& R, const TCHAR* Line)
{
	// Console output is thrown away, so the tests judge a command by its event lines and by the
	// room's state.
	FOutputDeviceNull Ar;
	IConsoleManager::Get().ProcessUserConsoleInput(Line, Ar, R.Fixture.World);
}
}

TEST(TarnAdminForceSettle, RefusedOffARunningRoomGameAndSilentOnAClient)
{
	FTestRoom R(1, 2, 2, 5);
	R.Add(A, 0);
	R.Add(B, 1);
	UTarnAdminSubsystem* Admin = UTarnAdminSubsystem::GetForGameInstance(R.Fixture.GameInstance);
	ASSERT_NE(Admin, nullptr);
	EXPECT_FALSE(Admin->ForceSettle(0)) << "a room whose game has not started";
	R.Start();
	R.Room->HealthPort = 0;
	EXPECT_FALSE(Admin->ForceSettle(1)) << "not a room: the lobby or a plain server";
	R.Room->HealthPort = 1;
	R.Fixture.World->SetNetMode(NM_Client);
	// On a client the command must not even log a failure. The mode goes back to server before the
	// log is read.
	Type(R, TEXT("TarnNet.ForceSettle 1"));
	R.Fixture.World->SetNetMode(NM_DedicatedServer);
	// Comparing the whole list means exactly two failures, one for each refused call, and no line
	// from the client.
	EXPECT_EQ(R.Lines("Admin"), std::vector<std::string>(2, "[Admin] event=CommandFailed force_settle reason=no_active_match"));
	EXPECT_TRUE(R.Room->HasGameStarted()) << "nothing changed";
	EXPECT_FALSE(Has(R.Lines("Room"), "event=GameEnd"));
}

TEST(TarnAdminForceSettle, TheConsoleSettlesForTheGivenTeamOrTeamZero)
{
	struct FCase
	{
		const TCHAR* Line;
		int32 Winner;
	};
	// Past the end of the team list the game is still settled; the rating decides what it means.
	const FCase Cases[] = {{TEXT("TarnNet.ForceSettle"), 0}, {TEXT("TarnNet.ForceSettle abc"), 0}, {TEXT("TarnNet.ForceSettle 2x"), 0},
		{TEXT("TarnNet.ForceSettle 1"), 1}, {TEXT("TarnNet.ForceSettle 7"), 7}};
	int32 Day = 2;
	for (const FCase& Case : Cases)
	{
		FTestRoom R(Day++, 2, 2, 5);
		ATarnPlayerState* Zero = R.Add(A, 0);
		R.Add(B, 1);
		R.Start();
		Type(R, Case.Line);
		const std::string Winner = std::to_string(Case.Winner);
		EXPECT_EQ(R.Lines("Admin"), std::vector<std::string>{"[Admin] event=ForceSettle winner=" + Winner}) << U8GameEnd(Case.Line);
		const std::vector<std::string> Room = R.Lines("Room");
		EXPECT_TRUE(Has(Room, "[Room] event=GameEnd reason=AdminForceSettle result=TeamWin match=000000AA000000BB000000CC000000DD")) << U8GameEnd(Case.Line);
		EXPECT_TRUE(Has(Room, "result=TeamWin winner=" + Winner + " ")) << U8GameEnd(Case.Line);
		// Team 0 gains 20 when it is named or used as the fallback. It loses 20 to team 1 and also
		// to team 7, which nobody is on.
		EXPECT_EQ(Zero->Elo, Case.Winner == 0 ? 1020 : 980) << U8GameEnd(Case.Line);
		EXPECT_FALSE(R.Room->HasGameStarted()) << U8GameEnd(Case.Line);
	}
}

TEST(TarnAdminForceSettle, TheTestSwitchSettlesForTeamZeroASecondAfterTheStart)
{
	// The switch has to be on the command line before ArmStartTestSwitches() is called.
	FScopedSwitchesGameEnd Switches(TEXT("-TarnNetTestAdminSettle"));
	FTestRoom R(10, 2, 2, 5);
	ATarnPlayerState* Zero = R.Add(A, 0);
	R.Add(B, 1);
	R.Start();
	R.Room->ArmStartTestSwitches();
	R.Advance(0.5);
	EXPECT_TRUE(R.Lines("Admin").empty());
	// 0.5 + 0.6 passes the one-second mark. The log must then show the test command first and its
	// effect second.
	R.Advance(0.6);
	EXPECT_EQ(R.Lines("Admin"), (std::vector<std::string>{"[Admin] event=TestCommand cmd=TarnNet.ForceSettle 0", "[Admin] event=ForceSettle winner=0"}));
	EXPECT_TRUE(Has(R.Lines("Room"), "[Room] event=GameEnd reason=AdminForceSettle result=TeamWin "));
	EXPECT_EQ(Zero->Elo, 1020);
}
