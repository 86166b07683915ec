// Command-line switches that script a match for automated end-to-end runs. Each acts through
// the room's ordinary operations at a fixed time after the game's start.
#include "TarnRoomSubsystem.h"

#include "Engine/Engine.h"
#include "Engine/World.h"
#include "GameFramework/GameStateBase.h"
#include "HAL/IConsoleManager.h"
#include "Misc/CommandLine.h"
#include "Misc/OutputDevice.h"
#include "Misc/Parse.h"
#include "TarnEventLog.h"
#include "TarnPlayerState.h"

namespace
{
const TCHAR* const RoomCategoryRoomTestSwitches = TEXT("Room");

void LogRoomRoomTestSwitches(const FString& Line) { TarnLogEvent(RoomCategoryRoomTestSwitches, Line); }

FString IdTextRoomTestSwitches(const FGuid& Id) { return Id.ToString(EGuidFormats::Digits); }

// The first player state matching, in player-array order.
template <typename Predicate>
ATarnPlayerState* FindPlayerRoomTestSwitches(const UWorld* World, Predicate&& Matches)
{
	// A null world or a missing game state ends in null, so callers need only one check. Entries
	// of another player state class are skipped.
	if (const AGameStateBase* GameState = World ? World->GetGameState() : nullptr)
		for (APlayerState* Entry : GameState->PlayerArray)
			if (ATarnPlayerState* P = Cast<ATarnPlayerState>(Entry); P && Matches(*P)) return P;
	return nullptr;
}

// A team switch given as a value, >= 0; -1 when absent or negative.
int32 TeamSwitch(const TCHAR* Name)
{
	int32 Team = -1;
	return FParse::Value(FCommandLine::Get(), Name, Team) && Team >= 0 ? Team : -1;
}
}

// Each switch is read on its own, so several may be combined in one run. Statistics are reported
// at once, the other switches work through one-shot timers.
void UTarnRoomSubsystem::ArmStartTestSwitches()
{
	UWorld* World = GetWorld();
	if (!World) return;
	const TCHAR* CommandLine = FCommandLine::Get();
	const TWeakObjectPtr<UTarnRoomSubsystem> WeakThis(this);
	if (FParse::Param(CommandLine, TEXT("TarnNetTestStats")))
	{
		// One set of figures serves for all players, so a script can expect the same numbers for
		// each of them.
		FTarnMatchStats Stats;
		Stats.Placement = 1;
		Stats.Kills = 3;
		Stats.Assists = 2;
		Stats.Deaths = 1;
		Stats.Damage = 0;
		Stats.Score = 100;
		// The ids are gathered before anything is reported, so the player array is not being
		// walked while ReportPlayerStats runs.
		TArray<FGuid> Ids;
		if (const AGameStateBase* GameState = World->GetGameState())
			for (APlayerState* Entry : GameState->PlayerArray)
				if (const ATarnPlayerState* P = Cast<ATarnPlayerState>(Entry)) Ids.Add(P->TarnPlayerId);
		for (const FGuid& Id : Ids) ReportPlayerStats(Id, Stats);
	}
	if (FParse::Param(CommandLine, TEXT("TarnNetTestPause")))
	{
		// The pause is asked for after 1 s and the resume after 5 s, both counted from this call,
		// which leaves 4 s of timer time between them.
		World->GetTimerManager().SetTimer(
			TestPauseTimer,
			[WeakThis]() {
				if (UTarnRoomSubsystem* Self = WeakThis.Get()) Self->RequestPause(0);
			},
			1.f, false);
		World->GetTimerManager().SetTimer(
			TestResumeTimer,
			[WeakThis]() {
				if (UTarnRoomSubsystem* Self = WeakThis.Get()) Self->Resume();
			},
			5.f, false);
	}
	if (FParse::Param(CommandLine, TEXT("TarnNetTestAdminSettle")))
	{
		World->GetTimerManager().SetTimer(
			TestAdminSettleTimer,
			[WeakThis]() {
				// Subsystem and world are both looked up again when the timer fires, since either
				// may be gone by then.
				UTarnRoomSubsystem* Self = WeakThis.Get();
				UWorld* Alive = Self ? Self->GetWorld() : nullptr;
				if (!Alive) return;
				TarnLogEvent(TEXT("Admin"), FString::Printf(TEXT("[%s] event=%s cmd=TarnNet.ForceSettle 0"), TEXT("Admin"), TEXT("TestCommand")));
				// As an operator typing it.
				FOutputDeviceNull Ar;
				// Goes through the engine's command handling, so the console command itself is
				// tested and not just the method behind it. Without an engine object the console
				// manager takes the same text.
				if (GEngine) GEngine->Exec(Alive, TEXT("TarnNet.ForceSettle 0"), Ar);
				else IConsoleManager::Get().ProcessUserConsoleInput(TEXT("TarnNet.ForceSettle 0"), Ar, Alive);
			},
			1.f, false);
	}
}

void UTarnRoomSubsystem::ArmMatchTestSwitches()
{
	UWorld* World = GetWorld();
	if (!World) return;
	FTimerManager& Timers = World->GetTimerManager();
	const TWeakObjectPtr<UTarnRoomSubsystem> WeakThis(this);

	// Team 0 is a valid team, so the test is for 0 or more and not for a non-zero value.
	if (const int32 Team = TeamSwitch(TEXT("TarnNetAutoConcedeTeam=")); Team >= 0)
	{
		Timers.SetTimer(
			AutoConcedeTimer,
			[WeakThis, Team]() {
				UTarnRoomSubsystem* Self = WeakThis.Get();
				// The player is looked up when the timer fires, not when it is armed, so someone
				// who joined the team in between can be found. With nobody on the team nothing
				// happens.
				ATarnPlayerState* P = Self ? FindPlayerRoomTestSwitches(Self->GetWorld(), [Team](const ATarnPlayerState& S) { return S.TeamId == Team; }) : nullptr;
				if (!P) return;
				LogRoomRoomTestSwitches(FString::Printf(TEXT("[%s] event=%s player=%s team=%d"), RoomCategoryRoomTestSwitches, TEXT("AutoConcede"), *IdTextRoomTestSwitches(P->TarnPlayerId), Team));
				Self->PlayerConcede(P);
			},
			3.f, false);
	}

	if (const int32 Team = TeamSwitch(TEXT("TarnNetTestReconnectTeam=")); Team >= 0)
	{
		LogRoomRoomTestSwitches(FString::Printf(TEXT("[%s] event=%s team=%d"), RoomCategoryRoomTestSwitches, TEXT("TestReconnectArmed"), Team));
		const ATarnPlayerState* Target = FindPlayerRoomTestSwitches(World, [Team](const ATarnPlayerState& S) { return S.TeamId == Team; });
		// The seat is noted while the player is surely in place. Drop and claim both search by
		// this number, so they hit the same seat even if the player state is a different object by
		// then. It is -1 when the team has no player.
		TestReconnectSeat = Target ? Target->Seat : -1;
		Timers.SetTimer(
			TestReconnectDropTimer,
			[WeakThis]() {
				UTarnRoomSubsystem* Self = WeakThis.Get();
				if (!Self) return;
				const int32 Seat = Self->TestReconnectSeat;
				LogRoomRoomTestSwitches(FString::Printf(TEXT("[%s] event=%s seat=%d"), RoomCategoryRoomTestSwitches, TEXT("TestReconnectFired"), Seat));
				const UWorld* Alive = Self->GetWorld();
				if (ATarnPlayerState* P = FindPlayerRoomTestSwitches(Alive, [Seat](const ATarnPlayerState& S) { return S.Seat == Seat; }))
				{
					LogRoomRoomTestSwitches(FString::Printf(TEXT("[%s] event=%s player=%s"), RoomCategoryRoomTestSwitches, TEXT("TestReconnectDisconnect"), *IdTextRoomTestSwitches(P->TarnPlayerId)));
					// The connection stays up: only the room's bookkeeping sees a drop.
					Self->HandlePlayerDisconnected(P);
					return;
				}
				const AGameStateBase* GameState = Alive ? Alive->GetGameState() : nullptr;
				LogRoomRoomTestSwitches(FString::Printf(TEXT("[%s] event=%s seat=%d players=%d"), RoomCategoryRoomTestSwitches, TEXT("TestReconnectNoTarget"), Seat, GameState ? GameState->PlayerArray.Num() : 0));
			},
			3.f, false);
		// Claims the seat at 6 s, three seconds after the drop at 3 s, so the reconnect window has
		// to be longer than that for the claim to succeed.
		Timers.SetTimer(
			TestReconnectClaimTimer,
			[WeakThis]() {
				UTarnRoomSubsystem* Self = WeakThis.Get();
				if (!Self) return;
				const int32 Seat = Self->TestReconnectSeat;
				// This switch tests the other outcome: the drop still happens, but the seat is
				// left unclaimed so that the room must deal with the absence.
				if (FParse::Param(FCommandLine::Get(), TEXT("TarnNetTestReconnectNoClaim")))
				{
					LogRoomRoomTestSwitches(FString::Printf(TEXT("[%s] event=%s seat=%d"), RoomCategoryRoomTestSwitches, TEXT("TestReconnectSkipClaim"), Seat));
					return;
				}
				if (ATarnPlayerState* P = FindPlayerRoomTestSwitches(Self->GetWorld(), [Seat](const ATarnPlayerState& S) { return S.Seat == Seat; }))
				{
					LogRoomRoomTestSwitches(FString::Printf(TEXT("[%s] event=%s player=%s"), RoomCategoryRoomTestSwitches, TEXT("TestReconnectClaim"), *IdTextRoomTestSwitches(P->TarnPlayerId)));
					Self->ReclaimSeat(P);
				}
			},
			6.f, false);
	}
	ArmSurrenderTestSwitch(Timers);
}

// Plays a surrender in two steps: the first player found on the team asks for it at 3 s, and the
// whole team votes yes at 4 s. The vote has to come second, as it needs a request to vote on.
void UTarnRoomSubsystem::ArmSurrenderTestSwitch(FTimerManager& Timers)
{
	const int32 Team = TeamSwitch(TEXT("TarnNetTestSurrenderTeam="));
	if (Team < 0) return;
	const TWeakObjectPtr<UTarnRoomSubsystem> WeakThis(this);
	Timers.SetTimer(
		TestSurrenderRequestTimer,
		[WeakThis, Team]() {
			// A subsystem that is gone gives a null player, and the request is skipped.
			UTarnRoomSubsystem* Self = WeakThis.Get();
			if (ATarnPlayerState* P = Self ? FindPlayerRoomTestSwitches(Self->GetWorld(), [Team](const ATarnPlayerState& S) { return S.TeamId == Team; }) : nullptr)
				Self->RequestSurrender(P);
		},
		3.f, false);
	Timers.SetTimer(
		TestSurrenderVoteTimer,
		[WeakThis, Team]() {
			UTarnRoomSubsystem* Self = WeakThis.Get();
			const UWorld* World = Self ? Self->GetWorld() : nullptr;
			const AGameStateBase* GameState = World ? World->GetGameState() : nullptr;
			if (!GameState) return;
			// A passing vote ends the game and stops this walk's later votes from counting.
			TArray<TWeakObjectPtr<APlayerState>> Voters;
			for (APlayerState* Entry : GameState->PlayerArray)
				if (const ATarnPlayerState* P = Cast<ATarnPlayerState>(Entry); P && P->TeamId == Team) Voters.Add(Entry);
			// Walks the copied list, so a vote that changes the player array cannot disturb the
			// loop. The weak pointers drop a voter who was destroyed by an earlier vote.
			for (const TWeakObjectPtr<APlayerState>& Voter : Voters)
				if (APlayerState* Alive = Voter.Get()) Self->VoteSurrender(Alive, true);
		},
		4.f, false);
}

void UTarnRoomSubsystem::ArmAutoEndTestSwitch()
{
	UWorld* World = GetWorld();
	float Seconds = 0.f;
	// Written as "not greater than zero", so a value that is not a number is refused along with
	// zero and negatives.
	if (!World || !FParse::Value(FCommandLine::Get(), TEXT("TarnNetAutoEndGame="), Seconds) || !(Seconds > 0.f)) return;
	LogRoomRoomTestSwitches(FString::Printf(TEXT("[%s] event=%s seconds=%.1f"), RoomCategoryRoomTestSwitches, TEXT("AutoEndArmed"), static_cast<double>(Seconds)));
	const TWeakObjectPtr<UTarnRoomSubsystem> WeakThis(this);
	World->GetTimerManager().SetTimer(
		AutoEndTimer,
		[WeakThis]() {
			UTarnRoomSubsystem* Self = WeakThis.Get();
			if (!Self) return;
			const TCHAR* CommandLine = FCommandLine::Get();
			// Read when the end fires, so a script may still change its mind.
			int32 WinnerTeam = -1;
			// A winning team named by number goes first and hides TarnNetAutoWinner. A value of 2
			// here means that team 2 wins, whereas 2 in the other switch means a draw.
			if (FParse::Value(CommandLine, TEXT("TarnNetAutoWinnerTeam="), WinnerTeam) && WinnerTeam >= 0)
			{
				Self->FinishGame(TEXT("AutoEnd"), ETarnMatchResult::TeamWin, WinnerTeam);
				return;
			}
			// Starts at -1, so a run without the switch falls through to Aborted, as does any
			// number other than 0, 1 or 2.
			int32 Winner = -1;
			FParse::Value(CommandLine, TEXT("TarnNetAutoWinner="), Winner);
			const ETarnMatchResult Result = Winner == 0 ? ETarnMatchResult::TeamAWin
										  : Winner == 1 ? ETarnMatchResult::TeamBWin
										  : Winner == 2 ? ETarnMatchResult::Draw
														: ETarnMatchResult::Aborted;
			Self->FinishGame(TEXT("AutoEnd"), Result, -1);
		},
		Seconds, false);
}

// Meant to be called repeatedly while the room fills. It acts once, when exactly two player states
// are present and the match has not started; with one or three it returns and leaves the flag
// clear for a later call.
void UTarnRoomSubsystem::EvaluateTeamSwitchTestSwitch()
{
	UWorld* World = GetWorld();
	const AGameStateBase* GameState = World ? World->GetGameState() : nullptr;
	if (bTestTeamSwitchFired || bMatchStarted || !GameState || GameState->PlayerArray.Num() != 2 || !FParse::Param(FCommandLine::Get(), TEXT("TarnNetTestTeamSwitch")))
		return;
	// Set before the timer is armed, so another call within the 0.2 s does not restart the timer
	// or ask for a second switch.
	bTestTeamSwitchFired = true;
	const TWeakObjectPtr<UTarnRoomSubsystem> WeakThis(this);
	World->GetTimerManager().SetTimer(
		TestTeamSwitchTimer,
		[WeakThis]() {
			UTarnRoomSubsystem* Self = WeakThis.Get();
			// Takes the first player whose id is valid, since the request is made by id and not by
			// player state.
			if (const ATarnPlayerState* P = Self ? FindPlayerRoomTestSwitches(Self->GetWorld(), [](const ATarnPlayerState& S) { return S.TarnPlayerId.IsValid(); }) : nullptr)
				Self->RequestTeamSwitch(P->TarnPlayerId);
		},
		0.2f, false);
}
