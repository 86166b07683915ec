// The rules of a running match on the room: bots, reconnection, surrender and concession,
// spectators and their view delay, the turn timer and factions.
#include "TarnRoomSubsystem.h"

#include "Engine/NetDriver.h"
#include "Engine/World.h"
#include "GameFramework/GameStateBase.h"
#include "HAL/PlatformTime.h"
#include "TarnEventLog.h"
#include "TarnEventsSubsystem.h"
#include "TarnNetSettings.h"
#include "TarnPlayerController.h"
#include "TarnPlayerState.h"
#include "TarnUnixTime.h"

#include <cmath>

namespace
{
// Runs the server-side rules of a match in progress, keyed mostly by player id so that they hold
// while a player state is gone. A disconnect parks the seat in DisconnectedSeats and starts a
// timer; then either ReclaimSeat or HandleReconnectExpired takes the entry out, and whichever
// comes first settles the seat. Surrender, concession and an early abandon all end in FinishGame.
// Spectator delays and turns are measured against FPlatformTime, while pauses reach the turn
// through bPaused and SavedTurnRemaining. The controller calls at the end check the room before
// they hand their player state to it.
const TCHAR* const RoomCategoryRoomRules = TEXT("Room");

void LogRoomRoomRules(const FString& Line) { TarnLogEvent(RoomCategoryRoomRules, Line); }

FString IdTextRoomRules(const FGuid& Id) { return Id.ToString(EGuidFormats::Digits); }

// Points at the live array, not a copy. Null means there is no world or no game state yet:
// FillBots then treats the seats as free, while AssignFaction and AutoBalance give up.
const TArray<TObjectPtr<APlayerState>>* PlayerArrayOfRoomRules(const UWorld* World)
{
	const AGameStateBase* GameState = World ? World->GetGameState() : nullptr;
	return GameState ? &GameState->PlayerArray : nullptr;
}

// OutRoom may be set even when the result is false, as for a room that is not active, so callers
// use it only after true. On a client it is left untouched.
bool IsActiveRoomCall(const ATarnPlayerController& Controller, UTarnRoomSubsystem*& OutRoom)
{
	if (Controller.GetNetMode() == NM_Client) return false;
	OutRoom = UTarnRoomSubsystem::Get(&Controller);
	return OutRoom && OutRoom->IsRoomActive();
}
}

// ---- Bots ----

void UTarnRoomSubsystem::FillBots()
{
	// Seats held by players in the game state. A Seat of -1 marks someone without one, such as a
	// spectator, and blocks nothing.
	TSet<int32> Taken;
	if (const auto* Players = PlayerArrayOfRoomRules(GetWorld()))
		for (const APlayerState* Entry : *Players)
			if (const ATarnPlayerState* P = Cast<ATarnPlayerState>(Entry); P && P->Seat != -1) Taken.Add(P->Seat);
	// Keeps the division below from hitting zero when the room has no team size.
	const int32 TeamSize = FMath::Max(RoomTeamSize, 1);
	// The target is a total of bots, not a number to add, so a second call with enough bots
	// already in place does nothing.
	const int32 Target = FMath::Min(RoomBotFill, RoomMaxPlayers);
	UTarnEventsSubsystem* Events = UTarnEventsSubsystem::Get(this);
	while (Bots.Num() < Target)
	{
		// The lowest free seat is taken, and the team follows from it. With team size 2, four
		// seats and humans on 0 and 2, a fill of 2 puts bots on seats 1 and 3, in teams 0 and 1.
		int32 Seat = 0;
		while (Taken.Contains(Seat)) ++Seat;
		// Humans and bots together may want more seats than there are: the fill stops quietly.
		if (Seat >= RoomMaxPlayers) break;
		FTarnBotSeat Bot;
		Bot.BotId = FGuid::NewGuid();
		// The number counts bots, not seats: in the example above, the bot on seat 3 is Bot_2.
		Bot.DisplayName = FString::Printf(TEXT("Bot_%d"), Bots.Num() + 1);
		Bot.Seat = Seat;
		Bot.TeamId = Seat / TeamSize;
		Taken.Add(Seat);
		Bots.Add(Bot);
		LogRoomRoomRules(FString::Printf(TEXT("[%s] event=%s name=%s seat=%d team=%d"), RoomCategoryRoomRules, TEXT("BotSpawned"), *Bot.DisplayName, Bot.Seat, Bot.TeamId));
		if (Events) Events->OnBotJoined.Broadcast(Bot.BotId, Bot.DisplayName, Bot.Seat, Bot.TeamId);
	}
}

// Reached both at the disconnect and at the expiry of the window. The check for a bot already on
// the seat makes the second call harmless when the first one placed it. The team is passed in
// because the player state may no longer exist at expiry.
void UTarnRoomSubsystem::SpawnTakeoverBot(int32 Seat, int32 TeamId)
{
	for (const FTarnBotSeat& Existing : Bots)
		if (Existing.Seat == Seat) return;
	FTarnBotSeat Bot;
	Bot.BotId = FGuid::NewGuid();
	Bot.DisplayName = FString::Printf(TEXT("Bot_Reconnect_%d"), Seat);
	Bot.Seat = Seat;
	Bot.TeamId = TeamId;
	Bots.Add(Bot);
	LogRoomRoomRules(FString::Printf(TEXT("[%s] event=%s name=%s seat=%d team=%d reason=takeover"), RoomCategoryRoomRules, TEXT("BotSpawned"), *Bot.DisplayName, Seat, TeamId));
	if (UTarnEventsSubsystem* Events = UTarnEventsSubsystem::Get(this)) Events->OnBotJoined.Broadcast(Bot.BotId, Bot.DisplayName, Seat, TeamId);
}

// ---- Reconnection ----

void UTarnRoomSubsystem::HandlePlayerDisconnected(ATarnPlayerState* P)
{
	// Only a seated player holds a place the match can keep, hand to a bot or forfeit.
	if (!bMatchStarted || !P || P->Seat < 0 || !P->TarnPlayerId.IsValid() || DisconnectedSeats.Contains(P->TarnPlayerId)) return;
	const FGuid Id = P->TarnPlayerId;
	const FString Player = IdTextRoomRules(Id);
	const UTarnNetSettings* Settings = UTarnNetSettings::Get();
	const float Window = Settings ? Settings->ReconnectWindowSeconds : 0.f;
	const bool bTakeover = Settings && Settings->bBotTakeoverOnDisconnect;
	// Without a window there is nothing to reclaim: the id goes straight to ForfeitedPlayers, no
	// timer starts and the lobby is not told to expect a return.
	if (Window <= 0.f)
	{
		ForfeitedPlayers.Add(Id);
		LogRoomRoomRules(FString::Printf(TEXT("[%s] event=%s player=%s seat=%d reason=reconnect_disabled"), RoomCategoryRoomRules, TEXT("PlayerLeftMatch"), *Player, P->Seat));
		if (bTakeover) SpawnTakeoverBot(P->Seat, P->TeamId);
		return;
	}
	// Seat and team are copied here because ReclaimSeat writes them back into a player state that
	// may be a new one.
	DisconnectedSeats.Add(Id, FTarnDisconnectedSeat{P->Seat, P->TeamId, FPlatformTime::Seconds()});
	LogRoomRoomRules(FString::Printf(TEXT("[%s] event=%s player=%s seat=%d team=%d window=%.0fs"), RoomCategoryRoomRules, TEXT("PlayerDisconnected"), *Player, P->Seat, P->TeamId,
		static_cast<double>(Window)));
	// The lobby gets an absolute Unix time with the fraction of the window dropped: a window of
	// 90.5 seconds is announced as now plus 90.
	PushToLobby(FString::Printf(TEXT("DISCONNECT;instance=%s;player=%s;expires=%lld"), *InstanceId, *Player,
		static_cast<long long>(TarnNowUnixSeconds() + static_cast<int64>(Window))));
	if (UTarnEventsSubsystem* Events = UTarnEventsSubsystem::Get(this)) Events->OnPlayerDisconnected.Broadcast(Id, P->Seat);
	if (bTakeover) SpawnTakeoverBot(P->Seat, P->TeamId);
	if (UWorld* World = GetWorld())
	{
		FTimerHandle& Handle = ReconnectTimers.FindOrAdd(Id);
		// The timer carries the id rather than the player state, so it can fire after that object
		// is gone. It is a one-shot of at least one second, so a window of 0.4 still waits 1.
		World->GetTimerManager().SetTimer(Handle, FTimerDelegate::CreateUObject(this, &UTarnRoomSubsystem::HandleReconnectExpired, Id), FMath::Max(Window, 1.f), false);
	}
}

// Matches the returning player by TarnPlayerId, which must therefore be set before the call. False
// means that no seat was restored and the player state is unchanged.
bool UTarnRoomSubsystem::ReclaimSeat(ATarnPlayerState* P)
{
	const UTarnNetSettings* Settings = UTarnNetSettings::Get();
	if (!P || !P->TarnPlayerId.IsValid() || !Settings || Settings->ReconnectWindowSeconds <= 0.f) return false;
	const FGuid Id = P->TarnPlayerId;
	FTarnDisconnectedSeat Held;
	// Taking the entry out is what claims the seat: a second claim, or an expiry that comes
	// afterwards, finds nothing and stops.
	if (!DisconnectedSeats.RemoveAndCopyValue(Id, Held)) return false;
	if (FTimerHandle* Timer = ReconnectTimers.Find(Id))
	{
		if (UWorld* World = GetWorld()) World->GetTimerManager().ClearTimer(*Timer);
		ReconnectTimers.Remove(Id);
	}
	for (int32 I = Bots.Num() - 1; I >= 0; --I)
	{
		if (Bots[I].Seat != Held.Seat) continue;
		LogRoomRoomRules(FString::Printf(TEXT("[%s] event=%s name=%s seat=%d reason=reconnect"), RoomCategoryRoomRules, TEXT("BotRemoved"), *Bots[I].DisplayName, Bots[I].Seat));
		Bots.RemoveAt(I);
	}
	ForfeitedPlayers.Remove(Id);
	P->Seat = Held.Seat;
	P->TeamId = Held.TeamId;
	P->bReady = false;
	LogRoomRoomRules(FString::Printf(TEXT("[%s] event=%s player=%s seat=%d team=%d"), RoomCategoryRoomRules, TEXT("Reconnected"), *IdTextRoomRules(Id), Held.Seat, Held.TeamId));
	PushToLobby(FString::Printf(TEXT("RECONNECTED;instance=%s;player=%s"), *InstanceId, *IdTextRoomRules(Id)));
	if (UTarnEventsSubsystem* Events = UTarnEventsSubsystem::Get(this))
	{
		// Listeners hear both events, so one that only follows joins also learns that the player
		// is back.
		Events->OnPlayerReconnected.Broadcast(Id, Held.Seat);
		Events->OnPlayerJoined.Broadcast(Id, P->TarnDisplayName, Held.Seat);
	}
	return true;
}

bool UTarnRoomSubsystem::TryReclaimSeat(APlayerState* PlayerState) { return ReclaimSeat(Cast<ATarnPlayerState>(PlayerState)); }

// The window ran out. The player is forfeited first, and then the match is either ended as a
// remake or carried on, with a bot on the seat if the settings ask for one.
void UTarnRoomSubsystem::HandleReconnectExpired(FGuid PlayerId)
{
	FTarnDisconnectedSeat Held;
	if (!DisconnectedSeats.RemoveAndCopyValue(PlayerId, Held)) return;
	ReconnectTimers.Remove(PlayerId);
	ForfeitedPlayers.Add(PlayerId);
	LogRoomRoomRules(FString::Printf(TEXT("[%s] event=%s player=%s seat=%d team=%d reason=timeout"), RoomCategoryRoomRules, TEXT("ReconnectExpired"), *IdTextRoomRules(PlayerId), Held.Seat, Held.TeamId));
	PushToLobby(FString::Printf(TEXT("RECONNECTED;instance=%s;player=%s;expired=1"), *InstanceId, *IdTextRoomRules(PlayerId)));
	UTarnEventsSubsystem* Events = UTarnEventsSubsystem::Get(this);
	if (Events) Events->OnReconnectExpired.Broadcast(PlayerId);
	const UTarnNetSettings* Settings = UTarnNetSettings::Get();
	if (Settings)
	{
		if (Settings->bSafeToLeaveOnAbandon)
		{
			bSafeToLeave = true;
			LogRoomRoomRules(FString::Printf(TEXT("[%s] event=%s match=%s reason=abandon"), RoomCategoryRoomRules, TEXT("SafeToLeave"), *IdTextRoomRules(MatchId)));
			if (Events) Events->OnSafeToLeave.Broadcast();
		}
		const double Elapsed = FPlatformTime::Seconds() - GameStartTime;
		// Measured when the window expires, not at the disconnect, so the reconnect wait counts
		// towards it. With a remake window of 120 and a reconnect window of 60, a player dropping
		// at second 50 expires at 110 and triggers a remake; one dropping at 70 expires at 130 and
		// does not.
		if (Settings->bEnableRemake && GameStartTime > 0.0 && Elapsed <= Settings->RemakeWindowSeconds)
		{
			LogRoomRoomRules(FString::Printf(TEXT("[%s] event=%s match=%s elapsed=%.0fs window=%.0fs"), RoomCategoryRoomRules, TEXT("RemakeTriggered"), *IdTextRoomRules(MatchId), Elapsed,
				static_cast<double>(Settings->RemakeWindowSeconds)));
			if (Events) Events->OnRemakeTriggered.Broadcast(TEXT("abandon"));
			FinishGame(TEXT("Remake"), ETarnMatchResult::Remake, -1);
			// The game is over, so no bot is put on the seat.
			return;
		}
		if (Settings->bBotTakeoverOnDisconnect) SpawnTakeoverBot(Held.Seat, Held.TeamId);
	}
}

// ---- Surrender and concession ----

void UTarnRoomSubsystem::VoteSurrender(APlayerState* PlayerState, bool bYes)
{
	const UTarnNetSettings* Settings = UTarnNetSettings::Get();
	ATarnPlayerState* P = Cast<ATarnPlayerState>(PlayerState);
	if (!Settings || !P || !bMatchStarted) return;
	const int32 Team = P->TeamId;
	if (!SurrenderVoteTeams.Contains(Team)) return;
	// A set keyed by player id: voting yes twice counts once, and a later no takes the yes back.
	FTarnPlayerIdSet& Yes = SurrenderYesVotes.FindOrAdd(Team);
	if (bYes) Yes.Add(P->TarnPlayerId);
	else Yes.Remove(P->TarnPlayerId);
	// Forfeited players are left out of the team size, so a team that lost members needs fewer yes
	// votes.
	int32 Members = 0;
	if (const auto* Players = PlayerArrayOfRoomRules(GetWorld()))
		for (const APlayerState* Entry : *Players)
			if (const ATarnPlayerState* Other = Cast<ATarnPlayerState>(Entry); Other && Other->TeamId == Team && !ForfeitedPlayers.Contains(Other->TarnPlayerId)) ++Members;
	Members = FMath::Max(Members, 1);
	// The ratio is a setting: it is limited before the conversion, a NaN or oversized one asking
	// the whole team rather than letting one yes carry the vote.
	const double Wanted = std::ceil(Members * static_cast<double>(Settings->SurrenderVoteYesRatio));
	// With 5 members, a ratio of 0.5 gives 2.5, rounded up to 3. A ratio of 0 still needs 1, and a
	// ratio of 2 is held at 5. The negated comparison is what sends NaN to the whole team, since
	// NaN compares false.
	const int32 Required = !(Wanted < Members) ? Members : Wanted > 1.0 ? static_cast<int32>(Wanted) : 1;
	// Yes votes of players who left or forfeited still count.
	const int32 YesCount = Yes.Num();
	LogRoomRoomRules(FString::Printf(TEXT("[%s] event=%s team=%d yes=%d required=%d members=%d"), RoomCategoryRoomRules, TEXT("SurrenderVote"), Team, YesCount, Required, Members));
	UTarnEventsSubsystem* Events = UTarnEventsSubsystem::Get(this);
	if (Events) Events->OnSurrenderVoteUpdated.Broadcast(Team, YesCount, Required);
	if (YesCount < Required) return;
	// The vote is closed before the broadcast and FinishGame, so a vote arriving from a listener
	// finds no open entry. Yes refers into the map entry removed next and must not be used after
	// that; YesCount was copied for this reason.
	SurrenderVoteTeams.Remove(Team);
	SurrenderYesVotes.Remove(Team);
	LogRoomRoomRules(FString::Printf(TEXT("[%s] event=%s team=%d yes=%d required=%d"), RoomCategoryRoomRules, TEXT("SurrenderPassed"), Team, YesCount, Required));
	if (Events) Events->OnSurrenderPassed.Broadcast(Team);
	FinishGame(TEXT("Surrender"), Team == 0 ? ETarnMatchResult::TeamBWin : ETarnMatchResult::TeamAWin, -1);
}

void UTarnRoomSubsystem::PlayerConcede(APlayerState* PlayerState)
{
	ATarnPlayerState* P = Cast<ATarnPlayerState>(PlayerState);
	if (!bMatchStarted || !P) return;
	// Recorded before FinishGame can run, so the concession is already there when the game ends.
	ConcededPlayers.Add(P->TarnPlayerId);
	LogRoomRoomRules(FString::Printf(TEXT("[%s] event=%s player=%s team=%d"), RoomCategoryRoomRules, TEXT("PlayerConceded"), *IdTextRoomRules(P->TarnPlayerId), P->TeamId));
	// In a larger room the game goes on; the concession only reaches the settlement.
	if (RoomMaxPlayers <= 2) FinishGame(TEXT("Concede"), P->TeamId == 0 ? ETarnMatchResult::TeamBWin : ETarnMatchResult::TeamAWin, -1);
}

// ---- Spectators ----

void UTarnRoomSubsystem::RegisterSpectator(ATarnPlayerState* P)
{
	if (!P) return;
	const UTarnNetSettings* Settings = UTarnNetSettings::Get();
	if (!Settings || !Settings->bAllowSpectators)
	{
		LogRoomRoomRules(FString::Printf(TEXT("[%s] event=%s reason=spectator_disabled player=%s"), RoomCategoryRoomRules, TEXT("JoinRejected"), *P->GetName()));
		return;
	}
	const FGuid Id = P->TarnPlayerId;
	// Someone already on the list passes even when it is full, so registering again is not refused
	// for the player's own place.
	if (!Spectators.Contains(Id) && Spectators.Num() >= Settings->MaxSpectators)
	{
		LogRoomRoomRules(FString::Printf(TEXT("[%s] event=%s reason=spectator_full count=%d max=%d"), RoomCategoryRoomRules, TEXT("JoinRejected"), Spectators.Num(), Settings->MaxSpectators));
		return;
	}
	Spectators.AddUnique(Id);
	// With Seat at -1, FillBots sees the place as free and HandlePlayerDisconnected does not park
	// it.
	P->Seat = -1;
	P->TeamId = -1;
	P->bReady = false;
	StartSpectatorDelay(Id);
	LogRoomRoomRules(FString::Printf(TEXT("[%s] event=%s player=%s count=%d"), RoomCategoryRoomRules, TEXT("SpectatorJoined"), *IdTextRoomRules(Id), Spectators.Num()));
	if (UTarnEventsSubsystem* Events = UTarnEventsSubsystem::Get(this)) Events->OnSpectatorJoined.Broadcast(Id, P->TarnDisplayName);
}

// Worked out on each call from the current settings, so changing them also changes delays already
// running. The casual value applies to a mode name that contains the word in any letter case, and
// a negative setting counts as no delay.
float UTarnRoomSubsystem::GetSpectatorDelaySeconds() const
{
	const UTarnNetSettings* Settings = UTarnNetSettings::Get();
	if (!Settings || !Settings->bEnableSpectatorDelay) return 0.f;
	const float Seconds = RoomMode.Contains(TEXT("Casual"), ESearchCase::IgnoreCase) ? Settings->SpectatorDelayCasualSeconds : Settings->SpectatorDelaySeconds;
	return FMath::Max(Seconds, 0.f);
}

void UTarnRoomSubsystem::StartSpectatorDelay(const FGuid& PlayerId)
{
	const float Delay = GetSpectatorDelaySeconds();
	if (Delay <= 0.f || !PlayerId.IsValid()) return;
	// Add overwrites an earlier start, so registering again begins the delay anew.
	SpectatorDelayStart.Add(PlayerId, FPlatformTime::Seconds());
	LogRoomRoomRules(FString::Printf(TEXT("[%s] event=%s player=%s delay=%.1f"), RoomCategoryRoomRules, TEXT("SpectatorDelayStarted"), *IdTextRoomRules(PlayerId), static_cast<double>(Delay)));
	OnSpectatorDelayChanged.Broadcast(PlayerId, true, Delay);
}

// Derived from the start time: with a delay of 30 begun 12 seconds ago, 18 remain. A player
// without an entry gets 0, the same answer as for a delay that is over.
float UTarnRoomSubsystem::GetSpectatorDelayRemaining(FGuid PlayerId) const
{
	const double* Start = SpectatorDelayStart.Find(PlayerId);
	const float Delay = GetSpectatorDelaySeconds();
	if (!Start || Delay <= 0.f) return 0.f;
	return static_cast<float>(FMath::Max(Delay - (FPlatformTime::Seconds() - *Start), 0.0));
}

// Finds the moment a delay ends by comparing two ticks: DelayedSpectators remembers who was still
// waiting at an earlier one, and a successful Remove marks the change to zero.
void UTarnRoomSubsystem::TickSpectatorDelays()
{
	// The listeners hear of ended delays after the walk: one that starts a delay would add to
	// the map under the loop.
	TArray<FGuid> Ended;
	for (const TPair<FGuid, double>& Entry : SpectatorDelayStart)
	{
		if (GetSpectatorDelayRemaining(Entry.Key) > 0.f)
		{
			DelayedSpectators.Add(Entry.Key);
		}
		else if (DelayedSpectators.Remove(Entry.Key) > 0)
		{
			// A delay no tick saw running ends silently and keeps its entry.
			Ended.Add(Entry.Key);
			LogRoomRoomRules(FString::Printf(TEXT("[%s] event=%s player=%s"), RoomCategoryRoomRules, TEXT("SpectatorDelayEnded"), *IdTextRoomRules(Entry.Key)));
		}
	}
	// The old entries go before the first broadcast. If a listener restarts a delay for one of
	// these ids, its new entry is not deleted.
	for (const FGuid& Id : Ended) SpectatorDelayStart.Remove(Id);
	for (const FGuid& Id : Ended) OnSpectatorDelayChanged.Broadcast(Id, false, 0.f);
}

// ---- Turn timer and factions ----

void UTarnRoomSubsystem::StartTurnTimer(float Seconds, int32 InTurnIndex)
{
	UWorld* World = GetWorld();
	// The negated comparison rejects NaN along with zero and negative durations.
	if (!IsRoomActive() || !(Seconds > 0.f) || !World)
	{
		LogRoomRoomRules(FString::Printf(TEXT("[%s] event=%s seconds=%.2f turn=%d"), RoomCategoryRoomRules, TEXT("TurnStartRejected"), static_cast<double>(Seconds), InTurnIndex));
		return;
	}
	FTimerManager& Timers = World->GetTimerManager();
	// A running turn is replaced without a stop line.
	Timers.ClearTimer(TurnTimer);
	TurnDuration = Seconds;
	TurnIndex = InTurnIndex;
	TurnEndTime = FPlatformTime::Seconds() + Seconds;
	if (bPaused)
	{
		// Started during a pause, the turn waits with its whole time for the resume, which would
		// otherwise bring back the previous turn's rest in its place.
		SavedTurnRemaining = Seconds;
	}
	else
	{
		Timers.SetTimer(TurnTimer, FTimerDelegate::CreateUObject(this, &UTarnRoomSubsystem::HandleTurnTimeout), Seconds, false);
	}
	LogRoomRoomRules(FString::Printf(TEXT("[%s] event=%s turn=%d duration=%.1fs"), RoomCategoryRoomRules, TEXT("TurnStarted"), TurnIndex, static_cast<double>(Seconds)));
	OnTurnStarted.Broadcast(TurnIndex, Seconds);
}

// Runs when the one-shot timer fires, not when a turn is stopped or replaced.
void UTarnRoomSubsystem::HandleTurnTimeout()
{
	LogRoomRoomRules(FString::Printf(TEXT("[%s] event=%s turn=%d duration=%.1fs"), RoomCategoryRoomRules, TEXT("TurnTimeout"), TurnIndex, static_cast<double>(TurnDuration)));
	// Cleared before the broadcast, because a listener may start the next turn from it and a later
	// reset would wipe that turn's end time.
	TurnEndTime = 0.0;
	// The index stays: the next turn is the game's to start.
	OnTurnTimeout.Broadcast(TurnIndex);
}

void UTarnRoomSubsystem::StopTurnTimer()
{
	UWorld* World = GetWorld();
	if (!World) return;
	FTimerManager& Timers = World->GetTimerManager();
	// A turn a pause holds is stopped too, or the resume would start it again.
	const bool bHeld = bPaused && SavedTurnRemaining > 0.f;
	if (Timers.IsTimerActive(TurnTimer) || bHeld)
	{
		Timers.ClearTimer(TurnTimer);
		LogRoomRoomRules(FString::Printf(TEXT("[%s] event=%s turn=%d"), RoomCategoryRoomRules, TEXT("TurnStopped"), TurnIndex));
	}
	// A negative rest means that no turn is held.
	if (bHeld) SavedTurnRemaining = -1.f;
	TurnEndTime = 0.0;
}

// Gives 0 while the timer is not active, which includes a turn started during a pause.
float UTarnRoomSubsystem::GetTurnRemaining() const
{
	const UWorld* World = GetWorld();
	if (!World || TurnEndTime <= 0.0 || !World->GetTimerManager().IsTimerActive(TurnTimer)) return 0.f;
	return static_cast<float>(FMath::Max(TurnEndTime - FPlatformTime::Seconds(), 0.0));
}

// Maps a team to the faction configured for the room's mode, falling back to the team number. With
// factions 5 and -1 configured, team 0 gets 5, team 1 gets 1, and team 2, beyond the list, gets 2.
int32 UTarnRoomSubsystem::FactionForTeam(int32 TeamId) const
{
	const UTarnNetSettings* Settings = UTarnNetSettings::Get();
	if (!Settings) return TeamId;
	for (const FTarnModeConfig& Config : Settings->ModeConfigs)
	{
		if (!Config.Mode.Equals(RoomMode, ESearchCase::IgnoreCase)) continue;
		// The first entry of a name wins.
		if (!Config.Factions.IsValidIndex(TeamId)) return TeamId;
		const int32 Faction = Config.Factions[TeamId].FactionId;
		return Faction == -1 ? TeamId : Faction;
	}
	return TeamId;
}

bool UTarnRoomSubsystem::AssignFaction(FGuid PlayerId, int32 FactionId)
{
	const auto* Players = PlayerArrayOfRoomRules(GetWorld());
	if (!IsRoomActive() || !PlayerId.IsValid() || !Players) return false;
	for (APlayerState* Entry : *Players)
	{
		ATarnPlayerState* P = Cast<ATarnPlayerState>(Entry);
		if (!P || P->TarnPlayerId != PlayerId) continue;
		P->FactionId = FactionId;
		// In C++ a replication callback does not run on the server when the value is set there, so
		// it is called by hand.
		P->OnRep_FactionId();
		TarnLogEvent(TEXT("Faction"), FString::Printf(TEXT("[%s] event=%s player=%s faction=%d source=override"), TEXT("Faction"), TEXT("FactionAssigned"), *IdTextRoomRules(PlayerId),
			FactionId));
		return true;
	}
	return false;
}

// Moves at most one player per call and returns how many moved, so evening out a larger gap takes
// repeated calls. It works only before the match starts.
int32 UTarnRoomSubsystem::AutoBalance()
{
	const UTarnNetSettings* Settings = UTarnNetSettings::Get();
	const auto* Players = PlayerArrayOfRoomRules(GetWorld());
	if (!Settings || !Settings->bEnableTeamSwitch || bMatchStarted || !Players || RoomTeamCount < 1) return 0;
	TArray<int32> Counts;
	Counts.SetNumZeroed(RoomTeamCount);
	// Players without a valid team, such as spectators at -1, are not counted.
	for (const APlayerState* Entry : *Players)
		if (const ATarnPlayerState* P = Cast<ATarnPlayerState>(Entry); P && Counts.IsValidIndex(P->TeamId)) ++Counts[P->TeamId];
	// Strict comparisons keep the lowest team number on a tie. Counts of 4, 1 and 2 make team 0
	// the largest and team 1 the smallest.
	int32 Largest = 0, Smallest = 0;
	for (int32 Team = 1; Team < Counts.Num(); ++Team)
	{
		if (Counts[Team] > Counts[Largest]) Largest = Team;
		if (Counts[Team] < Counts[Smallest]) Smallest = Team;
	}
	// A gap of one cannot be improved: moving a player from 2 against 1 would only give 1 against
	// 2.
	if (Counts[Largest] - Counts[Smallest] <= 1) return 0;
	// The first player found in the largest team is the one asked to move. If that request is
	// refused, no other player is tried.
	for (const APlayerState* Entry : *Players)
		if (const ATarnPlayerState* P = Cast<ATarnPlayerState>(Entry); P && P->TeamId == Largest)
			// The move uses up the player's own switch allowance.
			return RequestTeamSwitch(P->TarnPlayerId) ? 1 : 0;
	return 0;
}

// ---- The controller's server calls of the match rules ----

void ATarnPlayerController::ServerRequestSurrender()
{
	if (!CheckRpcThrottle(TEXT("surrender"), 2.0f)) return;
	UTarnRoomSubsystem* Room = nullptr;
	if (IsActiveRoomCall(*this, Room)) Room->RequestSurrender(PlayerState);
}

void ATarnPlayerController::ServerVoteSurrender(bool bYes)
{
	if (!CheckRpcThrottle(TEXT("vote"), 0.5f)) return;
	UTarnRoomSubsystem* Room = nullptr;
	if (IsActiveRoomCall(*this, Room)) Room->VoteSurrender(PlayerState, bYes);
}

void ATarnPlayerController::ServerConcede()
{
	UTarnRoomSubsystem* Room = nullptr;
	if (!IsActiveRoomCall(*this, Room)) return;
	LogRoomRoomRules(FString::Printf(TEXT("[%s] event=%s player=%s"), RoomCategoryRoomRules, TEXT("ConcedeRequested"), *GetName()));
	Room->PlayerConcede(PlayerState);
}

// The claim carries no seat or id from the client: ReclaimSeat looks up the hold by the id in this
// controller's own player state.
void ATarnPlayerController::ServerClaimReconnect()
{
	UTarnRoomSubsystem* Room = nullptr;
	if (IsActiveRoomCall(*this, Room)) Room->ReclaimSeat(GetTarnPlayerState());
}
