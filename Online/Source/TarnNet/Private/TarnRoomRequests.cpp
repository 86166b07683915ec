// What players and the game ask of a running room: pauses, the opening of a surrender vote,
// team switches before the start, activity for the idle watch and match statistics.
#include "TarnRoomSubsystem.h"

#include "Engine/NetDriver.h"
#include "Engine/World.h"
#include "GameFramework/GameStateBase.h"
#include "HAL/PlatformTime.h"
#include "Misc/CommandLine.h"
#include "Misc/Parse.h"
#include "TarnEventLog.h"
#include "TarnEventsSubsystem.h"
#include "TarnNetSettings.h"
#include "TarnPlayerController.h"
#include "TarnPlayerState.h"

#include <limits>

namespace
{
const TCHAR* const RoomCategoryRoomRequests = TEXT("Room");

void LogRoomRoomRequests(const FString& Line) { TarnLogEvent(RoomCategoryRoomRequests, Line); }

FString IdTextRoomRequests(const FGuid& Id) { return Id.ToString(EGuidFormats::Digits); }

// Scans the game state's player array for the given id. An invalid id is refused before the scan,
// because it would otherwise match a player whose own id is not set yet. The result is null
// without a world, a game state or a match, so a non-null result also proves that the world and
// its game state exist.
ATarnPlayerState* FindPlayer(const UWorld* World, const FGuid& PlayerId)
{
	const AGameStateBase* GameState = World ? World->GetGameState() : nullptr;
	if (!GameState || !PlayerId.IsValid()) return nullptr;
	for (APlayerState* Entry : GameState->PlayerArray)
		if (ATarnPlayerState* State = Cast<ATarnPlayerState>(Entry); State && State->TarnPlayerId == PlayerId) return State;
	return nullptr;
}

// The remaining time of a running timer, or -1 when there is none to keep.
float RunningRemaining(const FTimerManager& Timers, FTimerHandle Handle)
{
	// A timer that exists but is paused counts as none too, so RequestPause saves -1 for it and
	// Resume will not start it again.
	return Timers.TimerExists(Handle) && !Timers.IsTimerPaused(Handle) ? Timers.GetTimerRemaining(Handle) : -1.f;
}
}

// Halts the match clocks by noting how much time each has left and then clearing them; Resume
// builds new timers from those notes. False means nothing changed, and of the refusals only a
// used-up allowance is logged.
bool UTarnRoomSubsystem::RequestPause(int32 TeamId)
{
	const UTarnNetSettings* Settings = UTarnNetSettings::Get();
	UWorld* World = GetWorld();
	// Refusing while already paused protects the saved times: the timers are gone by then, so a
	// second pass would overwrite both with -1 and Resume would restore nothing. The team range
	// check keeps the index into PauseCounts valid.
	if (!Settings || !Settings->bEnablePause || !bMatchStarted || bPaused || TeamId < 0 || TeamId >= RoomTeamCount) return false;
	// The counters are sized on first use and again if the number of teams has changed, which sets
	// all of them back to zero.
	if (PauseCounts.Num() != RoomTeamCount)
	{
		PauseCounts.Init(0, RoomTeamCount);
	}
	// A setting of 0 or less still grants one pause: with 0 the first request compares 0 >= 1 and
	// passes, the second compares 1 >= 1 and is refused.
	if (PauseCounts[TeamId] >= FMath::Max(1, Settings->MaxPausesPerTeam))
	{
		LogRoomRoomRequests(FString::Printf(TEXT("[%s] event=%s team=%d reason=count"), RoomCategoryRoomRequests, TEXT("PauseRejected"), TeamId));
		return false;
	}
	bPaused = true;
	PausedTeam = TeamId;
	++PauseCounts[TeamId];
	if (World)
	{
		FTimerManager& Timers = World->GetTimerManager();
		// Both times must be read before the timers are cleared, since a cleared timer no longer
		// exists and would read as -1.
		SavedTimeLimitRemaining = RunningRemaining(Timers, MatchTimeLimitTimer);
		SavedTurnRemaining = RunningRemaining(Timers, TurnTimer);
		Timers.ClearTimer(MatchTimeLimitTimer);
		Timers.ClearTimer(TurnTimer);
	}
	// A negative duration is treated as 0, and 0 means an open-ended pause: no end time, no resume
	// timer, and play stays paused until Resume is called.
	const float Duration = FMath::Max(Settings->PauseDurationSeconds, 0.f);
	PauseEndTime = 0.0;
	if (Duration > 0.f)
	{
		// GetPauseRemaining counts down to this clock value; ending the pause is the job of the
		// timer set below.
		PauseEndTime = FPlatformTime::Seconds() + Duration;
		if (World)
		{
			// The timer belongs to the world and may outlive this subsystem, so the callback holds
			// a weak pointer and does nothing once the object is gone.
			const TWeakObjectPtr<UTarnRoomSubsystem> WeakThis(this);
			World->GetTimerManager().SetTimer(PauseResumeTimer, [WeakThis]() {
				if (UTarnRoomSubsystem* Self = WeakThis.Get()) Self->Resume();
			}, Duration, false);
		}
	}
	LogRoomRoomRequests(FString::Printf(TEXT("[%s] event=%s team=%d paused=1 duration=%.1f count=%d"), RoomCategoryRoomRequests, TEXT("PauseChanged"), TeamId, static_cast<double>(Duration),
		PauseCounts[TeamId]));
	OnPauseChanged.Broadcast(true, Duration);
	return true;
}

// Ends the pause, either from the timer that RequestPause set or from a direct call. Whichever
// comes second finds bPaused false and returns without logging or broadcasting again.
bool UTarnRoomSubsystem::Resume()
{
	if (!bPaused) return false;
	bPaused = false;
	if (UWorld* World = GetWorld())
	{
		FTimerManager& Timers = World->GetTimerManager();
		// Needed when the pause is ended early, so that its automatic resume does not stay
		// pending.
		Timers.ClearTimer(PauseResumeTimer);
		const TWeakObjectPtr<UTarnRoomSubsystem> WeakThis(this);
		// Only what was left is armed again: a limit with 240 seconds to go when the pause began
		// gets 240 seconds now, not its full length. A saved -1 means that no timer was running,
		// so none is started.
		if (SavedTimeLimitRemaining > 0.f)
		{
			Timers.SetTimer(MatchTimeLimitTimer, [WeakThis]() {
				if (UTarnRoomSubsystem* Self = WeakThis.Get()) Self->OnMatchTimeLimit();
			}, SavedTimeLimitRemaining, false);
		}
		if (SavedTurnRemaining > 0.f)
		{
			// The platform clock kept running during the pause, so the old end time is stale and
			// is worked out anew from the remaining seconds.
			TurnEndTime = FPlatformTime::Seconds() + SavedTurnRemaining;
			Timers.SetTimer(TurnTimer, [WeakThis]() {
				if (UTarnRoomSubsystem* Self = WeakThis.Get()) Self->HandleTurnTimeout();
			}, SavedTurnRemaining, false);
		}
	}
	LogRoomRoomRequests(FString::Printf(TEXT("[%s] event=%s team=%d paused=0"), RoomCategoryRoomRequests, TEXT("PauseChanged"), PausedTeam));
	// The saved values are cleared only after the timers have used them, and PausedTeam only after
	// the log line above has printed it.
	SavedTimeLimitRemaining = -1.f;
	SavedTurnRemaining = -1.f;
	PauseEndTime = 0.0;
	PausedTeam = -1;
	OnPauseChanged.Broadcast(false, 0.f);
	return true;
}

float UTarnRoomSubsystem::GetPauseRemaining() const
{
	// An open-ended pause also gives 0, so this value alone does not tell whether the room is
	// paused.
	if (!bPaused || PauseEndTime <= 0.0) return 0.f;
	// Clamped at 0 because the resume timer can fire slightly after the end time has passed.
	return static_cast<float>(FMath::Max(PauseEndTime - FPlatformTime::Seconds(), 0.0));
}

// Opens a surrender vote for the requester's team and counts the requester as its first yes. The
// caller gets no result: a disabled feature, a match not yet started or a missing team ends it
// silently, while the other refusals are logged.
void UTarnRoomSubsystem::RequestSurrender(APlayerState* PlayerState)
{
	const ATarnPlayerState* Requester = Cast<ATarnPlayerState>(PlayerState);
	const UTarnNetSettings* Settings = UTarnNetSettings::Get();
	if (!Requester || !Settings || !Settings->bEnableSurrenderVote || !bMatchStarted) return;
	// A vote needs exactly two teams and more than one seat in each.
	if (RoomTeamSize <= 1 || RoomTeamCount != 2)
	{
		LogRoomRoomRequests(FString::Printf(TEXT("[%s] event=%s reason=not_team_mode teamSize=%d"), RoomCategoryRoomRequests, TEXT("SurrenderRejected"), RoomTeamSize));
		return;
	}
	const int32 Team = Requester->TeamId;
	if (Team < 0) return;
	// With no start time recorded the elapsed time is 0, so a configured minimum refuses the vote.
	// With a minimum of 300, a request at 120 seconds is refused and one at exactly 300 passes; a
	// minimum of 0 or less turns the check off.
	const double Elapsed = GameStartTime > 0.0 ? FPlatformTime::Seconds() - GameStartTime : 0.0;
	if (Settings->SurrenderVoteMinSeconds > 0.f && Elapsed < Settings->SurrenderVoteMinSeconds)
	{
		LogRoomRoomRequests(FString::Printf(TEXT("[%s] event=%s reason=too_early elapsed=%.0fs min=%.0fs"), RoomCategoryRoomRequests, TEXT("SurrenderRejected"), Elapsed,
			static_cast<double>(Settings->SurrenderVoteMinSeconds)));
		return;
	}
	// One vote per team can be open at a time; the other team's vote does not block this one.
	if (SurrenderVoteTeams.Contains(Team))
	{
		LogRoomRoomRequests(FString::Printf(TEXT("[%s] event=%s reason=vote_active team=%d"), RoomCategoryRoomRequests, TEXT("SurrenderRejected"), Team));
		return;
	}
	SurrenderVoteTeams.Add(Team);
	SurrenderYesVotes.FindOrAdd(Team).Add(Requester->TarnPlayerId);
	LogRoomRoomRequests(FString::Printf(TEXT("[%s] event=%s team=%d by=%s"), RoomCategoryRoomRequests, TEXT("SurrenderVoteStarted"), Team, *IdTextRoomRequests(Requester->TarnPlayerId)));
	if (UTarnEventsSubsystem* Events = UTarnEventsSubsystem::Get(this)) Events->OnSurrenderVoteStarted.Broadcast(Team, Requester->TarnPlayerId);
}

// Moves a seated player to another team before the match starts. It picks the target team, then
// looks for that team's lowest free seat, and trades places with the holder of its first seat when
// there is none. Nothing is changed until all checks have passed.
bool UTarnRoomSubsystem::RequestTeamSwitch(FGuid PlayerId)
{
	const UTarnNetSettings* Settings = UTarnNetSettings::Get();
	if (!Settings || !Settings->bEnableTeamSwitch || bMatchStarted || !PlayerId.IsValid()) return false;
	const FString Player = IdTextRoomRequests(PlayerId);
	// The window counts from RoomStartTime, and a window of 0 or less, or a room with no start
	// time, leaves switching open until the match begins.
	if (Settings->TeamSwitchWindowSeconds > 0.f && RoomStartTime > 0.0 && FPlatformTime::Seconds() - RoomStartTime > Settings->TeamSwitchWindowSeconds)
	{
		LogRoomRoomRequests(FString::Printf(TEXT("[%s] event=%s player=%s reason=window"), RoomCategoryRoomRequests, TEXT("TeamSwitchRejected"), *Player));
		return false;
	}
	// As with pauses, a setting below 1 still allows one switch.
	if (GetTeamSwitchCount(PlayerId) >= FMath::Max(1, Settings->MaxTeamSwitchesPerPlayer))
	{
		LogRoomRoomRequests(FString::Printf(TEXT("[%s] event=%s player=%s reason=count"), RoomCategoryRoomRequests, TEXT("TeamSwitchRejected"), *Player));
		return false;
	}
	UWorld* World = GetWorld();
	ATarnPlayerState* Mover = FindPlayer(World, PlayerId);
	if (!Mover || Mover->Seat < 0 || Mover->TeamId < 0) return false;
	// The world and game state need no further test here, because FindPlayer could not have
	// returned a player without them.
	const TArray<TObjectPtr<APlayerState>>& Players = World->GetGameState()->PlayerArray;
	const int32 OldTeam = Mover->TeamId;
	int32 Target = -1;
	if (RoomTeamCount == 2)
	{
		Target = OldTeam == 0 ? 1 : 0;
	}
	else if (RoomTeamCount >= 1)
	{
		// With more than two teams the one with the fewest players wins, and the strict comparison
		// below gives ties to the lowest number. For a mover from team 0 and counts of 3, 1 and 1,
		// the target is team 1. If the mover's team is the only one, the target stays -1 and the
		// request is refused.
		int32 Fewest = std::numeric_limits<int32>::max();
		for (int32 Team = 0; Team < RoomTeamCount; ++Team)
		{
			if (Team == OldTeam) continue;
			int32 Count = 0;
			for (const APlayerState* Entry : Players)
				if (const ATarnPlayerState* State = Cast<ATarnPlayerState>(Entry); State && State->TeamId == Team) ++Count;
			if (Count < Fewest)
			{
				Fewest = Count;
				Target = Team;
			}
		}
	}
	if (Target < 0 || Target == OldTeam) return false;
	const int32 TeamSize = FMath::Max(RoomTeamSize, 1);
	// Seats form one block per team, the same layout AssignSeat relies on: with four seats per
	// team, team 1 owns seats 4 to 7.
	const int32 First = Target * TeamSize;
	const int32 Last = (Target + 1) * TeamSize - 1;
	if (Last < First)
	{
		LogRoomRoomRequests(FString::Printf(TEXT("[%s] event=%s player=%s reason=full"), RoomCategoryRoomRequests, TEXT("TeamSwitchRejected"), *Player));
		return false;
	}
	// Kept before the mover is changed, since the swap hands this seat on and the log prints it.
	const int32 OldSeat = Mover->Seat;
	ATarnPlayerState* LowestHolder = nullptr;
	int32 NewSeat = -1;
	// Stops at the first seat nobody holds. The holder of the block's first seat is remembered on
	// the way, in case the search finds nothing.
	for (int32 Seat = First; Seat <= Last && NewSeat < 0; ++Seat)
	{
		ATarnPlayerState* Holder = nullptr;
		for (APlayerState* Entry : Players)
			if (ATarnPlayerState* State = Cast<ATarnPlayerState>(Entry); State && State->Seat == Seat)
			{
				Holder = State;
				break;
			}
		if (!Holder) NewSeat = Seat;
		else if (Seat == First) LowestHolder = Holder;
	}
	const bool bSwap = NewSeat < 0;
	if (bSwap)
	{
		// Every seat of the team is held: its first holder takes the mover's place.
		NewSeat = First;
		// LowestHolder cannot be null here: no free seat was found, so the first seat was held
		// too. With two seats per team, a mover from seat 0 into a team holding seats 2 and 3
		// takes seat 2, while its holder goes to seat 0 and becomes room master.
		LowestHolder->Seat = OldSeat;
		LowestHolder->TeamId = OldTeam;
		LowestHolder->FactionId = OldTeam;
		LowestHolder->bRoomMaster = OldSeat == 0;
		// The engine runs C++ replication callbacks on receiving clients, not on the server that
		// sets the value, so the server calls it by hand.
		LowestHolder->OnRep_FactionId();
	}
	Mover->TeamId = Target;
	Mover->FactionId = Target;
	Mover->Seat = NewSeat;
	Mover->bRoomMaster = NewSeat == 0;
	Mover->OnRep_FactionId();
	// Only the player who asked is charged; one displaced by a swap keeps the full allowance.
	++TeamSwitchCounts.FindOrAdd(PlayerId);
	LogRoomRoomRequests(FString::Printf(TEXT("[%s] event=%s player=%s oldTeam=%d newTeam=%d seat=%d->%d swap=%d"), RoomCategoryRoomRequests, TEXT("TeamSwitched"), *Player, OldTeam, Target, OldSeat,
		NewSeat, bSwap ? 1 : 0));
	if (UTarnEventsSubsystem* Events = UTarnEventsSubsystem::Get(this)) Events->OnTeamBalanced.Broadcast(PlayerId, OldTeam, Target);
	return true;
}

// Stamps the player's seat with the current time, replacing the older stamp that TickAfk compares
// against. An unknown id is ignored.
void UTarnRoomSubsystem::ReportPlayerActivity(FGuid PlayerId)
{
	if (const ATarnPlayerState* State = FindPlayer(GetWorld(), PlayerId)) LastActivityBySeat.Add(State->Seat, FPlatformTime::Seconds());
}

void UTarnRoomSubsystem::ReportPlayerStats(FGuid PlayerId, const FTarnMatchStats& Stats)
{
	// Kept even for a player who is not here (yet, or any more): the settlement reads the table.
	MatchStatsByPlayer.Add(PlayerId, Stats);
	// A player who is present also gets a copy on the player state, which is where GetMatchStats
	// reads from.
	if (ATarnPlayerState* State = FindPlayer(GetWorld(), PlayerId))
	{
		State->MatchStats = Stats;
		State->OnRep_MatchStats();
	}
	LogRoomRoomRequests(FString::Printf(TEXT("[%s] event=%s player=%s placement=%d kills=%d assists=%d deaths=%d damage=%d score=%d"), RoomCategoryRoomRequests, TEXT("StatsReported"), *IdTextRoomRequests(PlayerId),
		Stats.Placement, Stats.Kills, Stats.Assists, Stats.Deaths, Stats.Damage, Stats.Score));
}

// Gives each player present a fresh time stamp, so idleness counts from this moment, and starts
// the check that runs once a second. TryStartGame calls it after setting bMatchStarted, without
// which TickAfk does nothing.
void UTarnRoomSubsystem::ArmAfkWatch()
{
	const UTarnNetSettings* Settings = UTarnNetSettings::Get();
	UWorld* World = GetWorld();
	if (!Settings || !World) return;
	LastActivityBySeat.Reset();
	AfkTestTeam = -1;
	// The parse leaves the variable alone when the switch is absent, so the -1 set just before
	// stands for no test.
	FParse::Value(FCommandLine::Get(), TEXT("TarnNetTestAfkTeam="), AfkTestTeam);
	const double Now = FPlatformTime::Seconds();
	if (const AGameStateBase* GameState = World->GetGameState())
		for (const APlayerState* Entry : GameState->PlayerArray)
			if (const ATarnPlayerState* State = Cast<ATarnPlayerState>(Entry))
			{
				// The test's idle team starts out past the timeout, so the first tick reports it.
				const bool bTestIdle = AfkTestTeam >= 0 && State->TeamId == AfkTestTeam;
				// With a timeout of 60 the idle team is stamped 61 seconds back, which already
				// exceeds the limit.
				LastActivityBySeat.Add(State->Seat, bTestIdle ? Now - Settings->AfkTimeoutSeconds - 1.0 : Now);
			}
	const TWeakObjectPtr<UTarnRoomSubsystem> WeakThis(this);
	// Setting a timer on a handle already in use replaces the old one, so arming again does not
	// stack checks.
	World->GetTimerManager().SetTimer(AfkTimer, [WeakThis]() {
		if (UTarnRoomSubsystem* Self = WeakThis.Get()) Self->TickAfk();
	}, 1.0f, true);
	LogRoomRoomRequests(FString::Printf(TEXT("[%s] event=%s timeout=%.0fs testTeam=%d"), RoomCategoryRoomRequests, TEXT("AfkDetectionArmed"), static_cast<double>(Settings->AfkTimeoutSeconds),
		AfkTestTeam));
}

void UTarnRoomSubsystem::TickAfk()
{
	const UTarnNetSettings* Settings = UTarnNetSettings::Get();
	const UWorld* World = GetWorld();
	const AGameStateBase* GameState = World ? World->GetGameState() : nullptr;
	if (!Settings || !Settings->bEnableAfkDetection || !bMatchStarted || !GameState) return;
	const double Now = FPlatformTime::Seconds();
	UTarnEventsSubsystem* Events = UTarnEventsSubsystem::Get(this);
	for (const APlayerState* Entry : GameState->PlayerArray)
	{
		const ATarnPlayerState* State = Cast<ATarnPlayerState>(Entry);
		if (!State || !State->TarnPlayerId.IsValid()) continue;
		const FGuid& Id = State->TarnPlayerId;
		// Forfeited players have been dealt with already, and neither disconnected players nor
		// spectators are expected to act.
		if (ForfeitedPlayers.Contains(Id) || DisconnectedSeats.Contains(Id) || State->JoinRole == ETarnJoinRole::Spectator) continue;
		// During a test everyone outside the chosen team is refreshed on each tick and so cannot
		// time out.
		if (AfkTestTeam >= 0 && State->TeamId != AfkTestTeam)
		{
			LastActivityBySeat.Add(State->Seat, Now);
			continue;
		}
		const double* Last = LastActivityBySeat.Find(State->Seat);
		// A seat without a stamp is not treated as idle, and a player idle for exactly the timeout
		// is still within it.
		if (!Last || Now - *Last <= Settings->AfkTimeoutSeconds) continue;
		// Forfeited for the rest of the match, so it is reported once.
		ForfeitedPlayers.Add(Id);
		LogRoomRoomRequests(FString::Printf(TEXT("[%s] event=%s player=%s seat=%d idle=%.0fs timeout=%.0fs"), RoomCategoryRoomRequests, TEXT("PlayerAfk"), *IdTextRoomRequests(Id), State->Seat, Now - *Last,
			static_cast<double>(Settings->AfkTimeoutSeconds)));
		if (Events) Events->OnAfkDetected.Broadcast(Id, State->Seat);
	}
}

// Copies the stored table onto the player states of everyone present. A player with no entry gets
// default statistics, which wipes whatever the state held before.
void UTarnRoomSubsystem::ReplicateMatchStats()
{
	const UWorld* World = GetWorld();
	const AGameStateBase* GameState = World ? World->GetGameState() : nullptr;
	int32 Updated = 0;
	if (GameState)
		for (APlayerState* Entry : GameState->PlayerArray)
		{
			ATarnPlayerState* State = Cast<ATarnPlayerState>(Entry);
			if (!State || !State->TarnPlayerId.IsValid()) continue;
			const FTarnMatchStats* Stored = MatchStatsByPlayer.Find(State->TarnPlayerId);
			State->MatchStats = Stored ? *Stored : FTarnMatchStats();
			State->OnRep_MatchStats();
			++Updated;
		}
	// The two numbers can differ, because the table also keeps players who are absent.
	LogRoomRoomRequests(FString::Printf(TEXT("[%s] event=%s players=%d stats=%d"), RoomCategoryRoomRequests, TEXT("StatsReplicated"), Updated, MatchStatsByPlayer.Num()));
}

// OutStats is written either way, with defaults when the player is not found, so the return value
// is what separates empty statistics from an unknown player.
bool ATarnPlayerController::GetMatchStats(FGuid PlayerId, FTarnMatchStats& OutStats) const
{
	const ATarnPlayerState* State = FindPlayer(GetWorld(), PlayerId);
	OutStats = State ? State->MatchStats : FTarnMatchStats();
	return State != nullptr;
}

int32 ATarnPlayerController::GetFaction(FGuid PlayerId) const
{
	const ATarnPlayerState* State = FindPlayer(GetWorld(), PlayerId);
	return State ? State->FactionId : -1;
}

void ATarnPlayerController::RequestBasicProfile()
{
	// Only the controller of the local player sends the request; a server's copy of a remote
	// player's controller does nothing.
	if (!IsLocalController()) return;
	UE::Net::CallRemote<&ATarnPlayerController::ServerRequestProfileBlock>(this, TEXT("ServerRequestProfileBlock"), FName(TEXT("Basic")), 0);
}
