// The room's roster: seats and teams, readiness and the start of the game, the join token
// submitted after arrival and the identity rules it brings.
#include "TarnRoomSubsystem.h"

#include "Engine/NetDriver.h"
#include "Engine/World.h"
#include "GameFramework/GameStateBase.h"
#include "HAL/PlatformTime.h"
#include "TarnErrorCodes.h"
#include "TarnEventLog.h"
#include "TarnEventsSubsystem.h"
#include "TarnGameMode.h"
#include "TarnJoinToken.h"
#include "TarnNetSettings.h"
#include "TarnPlayerController.h"
#include "TarnPlayerState.h"

namespace
{
const TCHAR* const RoomCategoryRoomRoster = TEXT("Room");

void LogRoomRoomRoster(const FString& Line) { TarnLogEvent(RoomCategoryRoomRoster, Line); }

FString IdTextRoomRoster(const FGuid& Id) { return Id.ToString(EGuidFormats::Digits); }

// A null entry or a player state of another class gives false, so it counts as a non-spectator.
bool IsSpectatorRoomRoster(const APlayerState* State)
{
	const ATarnPlayerState* Tarn = Cast<ATarnPlayerState>(State);
	return Tarn && Tarn->JoinRole == ETarnJoinRole::Spectator;
}

// Returns a pointer to the live array rather than a copy, so it is null without a game state and
// must not be kept beyond the current call.
const TArray<TObjectPtr<APlayerState>>* PlayerArrayOf(const UWorld* World)
{
	const AGameStateBase* GameState = World ? World->GetGameState() : nullptr;
	return GameState ? &GameState->PlayerArray : nullptr;
}

// Sends a client back to the lobby. Code 0 means no error is shown; otherwise the error goes out
// first, ahead of the message that makes the client leave. An owner that is null or another kind
// of controller is ignored.
void SendBack(AController* Owner, int32 Code, const FString& Message)
{
	ATarnPlayerController* Controller = Cast<ATarnPlayerController>(Owner);
	if (!Controller) return;
	if (Code != 0) Controller->SendClientError(Code, Message);
	UE::Net::CallRemote<&ATarnPlayerController::ClientReturnToLobby>(Controller, TEXT("ClientReturnToLobby"), UTarnRoomSubsystem::ReturnAddress());
}
}

// Counts from the player array, so seats held by entries in Bots are not included.
int32 UTarnRoomSubsystem::GetSeatedCount() const
{
	int32 Seated = 0;
	if (const auto* Players = PlayerArrayOf(GetWorld()))
		for (const APlayerState* Entry : *Players)
			if (const ATarnPlayerState* State = Cast<ATarnPlayerState>(Entry); State && State->Seat != -1) ++Seated;
	return Seated;
}

// Seats a player by role. It tries the wanted team's block, then the lowest free seat, and for a
// late joiner to a full room a bot's seat. There is no return value: a Seat still at -1 afterwards
// means that no seat was given, which is how SeatAfterJoinToken tells.
void UTarnRoomSubsystem::AssignSeat(ATarnPlayerState* P)
{
	// A player who already has a seat keeps it, so a repeated call changes nothing.
	if (!P || P->Seat != -1) return;
	const UTarnNetSettings* Settings = UTarnNetSettings::Get();
	switch (P->JoinRole)
	{
	case ETarnJoinRole::Spectator:
		RegisterSpectator(P);
		return;
	// A returning player gets the old seat back or none; a failed reclaim does not fall through to
	// the search for a new one.
	case ETarnJoinRole::ReconnectPlayer:
		if (ReclaimSeat(P))
			LogRoomRoomRoster(FString::Printf(TEXT("[%s] event=%s player=%s"), RoomCategoryRoomRoster, TEXT("ReconnectSeated"), *P->GetName()));
		else
			LogRoomRoomRoster(FString::Printf(TEXT("[%s] event=%s reason=reconnect_expired player=%s"), RoomCategoryRoomRoster, TEXT("JoinRejected"), *P->GetName()));
		return;
	case ETarnJoinRole::LateJoinPlayer:
		// Late joining needs both the setting and a match that is under way.
		if (!(Settings && Settings->bAllowLateJoin && bMatchStarted))
		{
			LogRoomRoomRoster(FString::Printf(TEXT("[%s] event=%s reason=late_join_disabled player=%s"), RoomCategoryRoomRoster, TEXT("JoinRejected"), *P->GetName()));
			return;
		}
		break;
	default:
		break;
	}

	const int32 MaxPlayers = FMath::Max(RoomMaxPlayers, 1);
	const int32 TeamCount = RoomTeamCount;
	// At least 1, because the team is later found by dividing the seat by this number.
	const int32 TeamSize = FMath::Max(RoomTeamSize, 1);
	TSet<int32> Taken;
	int32 N = 1;
	// The tally has room for 64 teams, so the bounds tests when filling it and when searching it
	// keep higher team numbers out.
	int32 TeamCounts[64] = {};
	if (const auto* Players = PlayerArrayOf(GetWorld()))
	{
		N = Players->Num();
		for (const APlayerState* Entry : *Players)
		{
			const ATarnPlayerState* Other = Cast<ATarnPlayerState>(Entry);
			if (!Other) continue;
			if (Other != P && Other->Seat != -1) Taken.Add(Other->Seat);
			if (Other->TeamId >= 0 && Other->TeamId < TeamCount && Other->TeamId < 64) ++TeamCounts[Other->TeamId];
		}
	}
	for (const FTarnBotSeat& Bot : Bots) Taken.Add(Bot.Seat);
	int32 T = P->DesiredTeamId;
	const bool bLateJoiner = P->JoinRole == ETarnJoinRole::LateJoinPlayer;
	// A late joiner without a usable team choice goes to the team with the lowest tally, and the
	// lowest number wins a tie. Other roles keep a choice of -1, which the seating for bot-filled
	// rooms below looks for.
	if (bLateJoiner && (T < 0 || T >= TeamCount))
	{
		T = 0;
		for (int32 Team = 1; Team < TeamCount && Team < 64; ++Team)
			if (TeamCounts[Team] < TeamCounts[T]) T = Team;
	}
	int32 Candidate = -1;
	if (T >= 0 && T < TeamCount)
	{
		// The team's block is cut off at the room's limit: with four seats per team and a maximum
		// of 6, team 1 offers only seats 4 and 5.
		for (int32 S = T * TeamSize; S < FMath::Min((T + 1) * TeamSize, MaxPlayers); ++S)
			if (!Taken.Contains(S))
			{
				Candidate = S;
				break;
			}
	}
	if (Candidate == -1)
	{
		// The lowest free number over the whole room. It may lie at or beyond MaxPlayers, which is
		// how the code below recognises a full room.
		int32 F = 0;
		while (Taken.Contains(F)) ++F;
		Candidate = F;
		if (T == -1 && RoomBotFill >= 1)
		{
			// Humans alternate between the first two teams, so each side gets one before the bots.
			const int32 K = FMath::Max(N - 1, 0);
			// K is the zero-based place in the order of arrival. With three seats per team,
			// arrivals 1 to 4 get seats 0, 3, 1 and 4, switching sides each time. If that seat is
			// taken or beyond the limit, the lowest free seat from above stands.
			const int32 A = K / 2 + (K % 2) * TeamSize;
			if (A < MaxPlayers && !Taken.Contains(A)) Candidate = A;
		}
	}
	UTarnEventsSubsystem* Events = UTarnEventsSubsystem::Get(this);
	if (Candidate >= MaxPlayers && bLateJoiner && Settings && Settings->bLateJoinReplaceBots && Bots.Num() > 0)
	{
		// A full room with bots: the late joiner takes a bot's seat, of its own team when it can.
		int32 Index = Bots.IndexOfByPredicate([T](const FTarnBotSeat& Bot) { return Bot.TeamId == T; });
		// No bot on the wanted team, so the first one in the list gives way instead.
		if (Index == INDEX_NONE) Index = 0;
		// This has to be a copy, since removing the entry would leave a reference pointing at the
		// wrong bot or at nothing, and its seat and name are still needed.
		const FTarnBotSeat Bot = Bots[Index];
		Bots.RemoveAt(Index);
		Candidate = Bot.Seat;
		LogRoomRoomRoster(FString::Printf(TEXT("[%s] event=%s bot=%s seat=%d team=%d player=%s"), RoomCategoryRoomRoster, TEXT("BotReplaced"), *Bot.DisplayName, Bot.Seat, Bot.TeamId, *P->GetName()));
		if (Events) Events->OnBotReplaced.Broadcast(Bot.BotId, Bot.Seat, P->TarnPlayerId);
	}
	if (Candidate >= MaxPlayers)
	{
		LogRoomRoomRoster(FString::Printf(TEXT("[%s] event=%s reason=no_free_seat seat=%d max=%d player=%s"), RoomCategoryRoomRoster, TEXT("JoinRejected"), Candidate, MaxPlayers, *P->GetName()));
		return;
	}
	P->Seat = Candidate;
	// The team follows from the seat actually given, not from the one asked for: with four seats
	// per team, seat 5 is in team 1. A player whose wanted team was full therefore ends up in the
	// team that owns the fallback seat.
	P->TeamId = Candidate / TeamSize;
	P->bRoomMaster = Candidate == 0;
	P->FactionId = FactionForTeam(P->TeamId);
	// Called directly because the server does not receive the replication callback for its own
	// change.
	P->OnRep_FactionId();
	LogRoomRoomRoster(FString::Printf(TEXT("[%s] event=%s player=%s seat=%d team=%d master=%d count=%d max=%d"), RoomCategoryRoomRoster, TEXT("SeatAssigned"), *P->GetName(), P->Seat,
		P->TeamId, P->bRoomMaster ? 1 : 0, N, MaxPlayers));
	TarnLogEvent(TEXT("Faction"), FString::Printf(TEXT("[%s] event=%s player=%s faction=%d source=%s"), TEXT("Faction"), TEXT("FactionAssigned"), *P->GetName(), P->FactionId,
		P->FactionId == P->TeamId ? TEXT("team") : TEXT("config")));
	EvaluateTeamSwitchTestSwitch();
	if (bLateJoiner)
	{
		LogRoomRoomRoster(FString::Printf(TEXT("[%s] event=%s player=%s seat=%d team=%d"), RoomCategoryRoomRoster, TEXT("LateJoinSeated"), *IdTextRoomRoster(P->TarnPlayerId), P->Seat, P->TeamId));
		// Skipped while the player's id is unknown, as listeners could not tell whom it concerns;
		// NotifyPlayerIdentity raises the same event for a late joiner with a valid id.
		if (Events && P->TarnPlayerId.IsValid()) Events->OnLateJoin.Broadcast(P->TarnPlayerId, P->Seat, P->TeamId);
	}
	if (Events) Events->OnPlayerJoined.Broadcast(P->TarnPlayerId, P->TarnDisplayName, P->Seat);
}

// Finishes a join whose token came after the player did: it lifts the deadline for the token,
// checks the room's capacity, seats the player, and sends the client back if no seat came of it.
void UTarnRoomSubsystem::SeatAfterJoinToken(ATarnPlayerController* Controller)
{
	ATarnPlayerState* State = Controller ? Controller->GetTarnPlayerState() : nullptr;
	if (!IsRoomActive() || !State) return;
	UWorld* World = GetWorld();
	// Removed before seating is tried, so the deadline no longer applies whatever the outcome.
	if (ATarnGameMode* Mode = World ? Cast<ATarnGameMode>(World->GetAuthGameMode()) : nullptr) Mode->JoinTokenDeadlines.Remove(TWeakObjectPtr<APlayerState>(State));
	int32 Count = 1;
	if (const auto* Players = PlayerArrayOf(World))
	{
		Count = 0;
		// The joining player is normally in the array already and is part of the count, hence the
		// <= below: with a maximum of 8 the eighth player passes and the ninth is refused.
		for (const APlayerState* Entry : *Players)
			if (!IsSpectatorRoomRoster(Entry)) ++Count;
	}
	const bool bSpectator = State->JoinRole == ETarnJoinRole::Spectator;
	if (bSpectator || Count <= RoomMaxPlayers)
	{
		AssignSeat(State);
		// Spectators stay at seat -1 by design, so for them a missing seat is no reason to be sent
		// back.
		if (bSpectator || State->Seat != -1) return;
	}
	else
	{
		LogRoomRoomRoster(FString::Printf(TEXT("[%s] event=%s reason=full players=%d max=%d player=%s"), RoomCategoryRoomRoster, TEXT("JoinRejected"), Count, RoomMaxPlayers, *Controller->GetName()));
	}
	SendBack(Controller, 0, FString());
}

// Starts the match once the room is full and everyone is ready. ServerSetReady calls it after each
// change, so it must be cheap to refuse and must not start twice.
void UTarnRoomSubsystem::TryStartGame()
{
	UWorld* World = GetWorld();
	const auto* Players = PlayerArrayOf(World);
	if (bMatchStarted || !Players) return;
	int32 H = 0;
	int32 R = 0;
	for (const APlayerState* Entry : *Players)
	{
		if (!Entry || IsSpectatorRoomRoster(Entry)) continue;
		++H;
		if (const ATarnPlayerState* State = Cast<ATarnPlayerState>(Entry); State && State->bReady) ++R;
	}
	const int32 B = Bots.Num();
	const int32 D = FMath::Max(RoomBotFill - B, 0);
	// H counts players, R the ready ones, B the bots present and D the bots still to be added. In
	// a room for 8 with a bot fill of 6 and no bots yet, D is 6, so two players are enough,
	// provided that both are ready. The last test keeps a room of bots alone from starting.
	if (B + D + H < RoomMaxPlayers || R < H || H < 1) return;

	// Set before the rest of the start, so that a further call arriving from one of the steps
	// below stops at the guard above.
	bMatchStarted = true;
	ResetMatchState();
	GameStartTime = FPlatformTime::Seconds();
	const UTarnNetSettings* Settings = UTarnNetSettings::Get();
	SetupSeries();
	ArmSeriesTestSwitch();
	if (Settings && Settings->bEnableAfkDetection) ArmAfkWatch();
	// The bots must be in place before the tally below, or the logged roster and team sizes would
	// lack them.
	if (D > 0) FillBots();
	TArray<int32> TeamCounts;
	TeamCounts.SetNumZeroed(FMath::Max(RoomTeamCount, 0));
	for (const APlayerState* Entry : *Players)
	{
		const ATarnPlayerState* State = Cast<ATarnPlayerState>(Entry);
		if (!State) continue;
		// Spectators and others without a team have TeamId -1, which the index check leaves out of
		// the tally.
		if (TeamCounts.IsValidIndex(State->TeamId)) ++TeamCounts[State->TeamId];
		LogRoomRoomRoster(FString::Printf(TEXT("[%s] event=%s player=%s seat=%d team=%d elo=%d bot=0"), RoomCategoryRoomRoster, TEXT("Roster"), *State->TarnDisplayName, State->Seat, State->TeamId,
			State->Elo));
	}
	for (const FTarnBotSeat& Bot : Bots)
	{
		if (TeamCounts.IsValidIndex(Bot.TeamId)) ++TeamCounts[Bot.TeamId];
		LogRoomRoomRoster(FString::Printf(TEXT("[%s] event=%s player=%s seat=%d team=%d elo=0 bot=1"), RoomCategoryRoomRoster, TEXT("Roster"), *Bot.DisplayName, Bot.Seat, Bot.TeamId));
	}
	FString Teams;
	for (int32 Team = 0; Team < TeamCounts.Num(); ++Team) Teams += FString::Printf(TEXT("team%d=%d "), Team, TeamCounts[Team]);
	LogRoomRoomRoster(FString::Printf(TEXT("[%s] event=%s players=%d max=%d bots=%d teams=%d [%s]"), RoomCategoryRoomRoster, TEXT("GameStart"), H + Bots.Num(), RoomMaxPlayers, Bots.Num(),
		RoomTeamCount, *Teams));
	ArmStartTestSwitches();
	if (Settings && Settings->bEnableMatchTimeLimit && World)
	{
		// A limit below 5 seconds is raised to 5. The handle is the same one RequestPause clears
		// and Resume arms again with the remaining time.
		const float Seconds = FMath::Max(Settings->MatchTimeLimitSeconds, 5.0f);
		const TWeakObjectPtr<UTarnRoomSubsystem> WeakThis(this);
		World->GetTimerManager().SetTimer(MatchTimeLimitTimer, [WeakThis]() {
			if (UTarnRoomSubsystem* Self = WeakThis.Get()) Self->OnMatchTimeLimit();
		}, Seconds, false);
		LogRoomRoomRoster(FString::Printf(TEXT("[%s] event=%s seconds=%.0f"), RoomCategoryRoomRoster, TEXT("MatchTimeLimitArmed"), static_cast<double>(Seconds)));
	}
	ArmMatchTestSwitches();
	// Raised before the message is built, so the lobby receives the new number along with the
	// PLAYING state.
	++StateVersion;
	PushToLobby(FString::Printf(TEXT("EVENT;instance=%s;state=PLAYING;version=%d"), *InstanceId, StateVersion));
	// The lobby's match id goes out with the start, so listeners can tell matches apart.
	if (UTarnEventsSubsystem* Events = UTarnEventsSubsystem::Get(this)) Events->OnGameStart.Broadcast(MatchId, H);
	ArmAutoEndTestSwitch();
}

// Reached through the timer armed at the start or the one Resume creates. The configured result
// decides how the match ends, and a draw is used when there are no settings.
void UTarnRoomSubsystem::OnMatchTimeLimit()
{
	const UTarnNetSettings* Settings = UTarnNetSettings::Get();
	LogRoomRoomRoster(FString::Printf(TEXT("[%s] event=%s seconds=%.0f"), RoomCategoryRoomRoster, TEXT("MatchTimeout"), Settings ? static_cast<double>(Settings->MatchTimeLimitSeconds) : 0.0));
	FinishGame(TEXT("Timeout"), Settings ? Settings->MatchTimeoutResult : ETarnMatchResult::Draw, -1);
}

// Only marks the id; the player keeps seat and team. TickAfk skips everyone in this set, so a
// player marked here is not reported as idle later.
void UTarnRoomSubsystem::MarkPlayerForfeit(FGuid PlayerId)
{
	ForfeitedPlayers.Add(PlayerId);
	LogRoomRoomRoster(FString::Printf(TEXT("[%s] event=%s player=%s"), RoomCategoryRoomRoster, TEXT("PlayerForfeitMarked"), *IdTextRoomRoster(PlayerId)));
}

// Applies the identity rules in order: the token must belong to the player, the player must not be
// in the room already, and then the bookkeeping for the role follows. The first broken rule sends
// the client back and ends the call.
void UTarnRoomSubsystem::NotifyPlayerIdentity(APlayerState* PlayerState)
{
	ATarnPlayerState* P = Cast<ATarnPlayerState>(PlayerState);
	if (!P) return;
	const UTarnNetSettings* Settings = UTarnNetSettings::Get();
	// This compares only when both ids are known, so a missing id is not taken for a mismatch.
	if (Settings && Settings->bRequireJoinToken && P->TokenPlayerId.IsValid() && P->TarnPlayerId.IsValid() && P->TokenPlayerId != P->TarnPlayerId)
	{
		LogRoomRoomRoster(FString::Printf(TEXT("[%s] event=%s reason=token_player_mismatch tokenPlayer=%s player=%s"), RoomCategoryRoomRoster, TEXT("JoinRejected"), *IdTextRoomRoster(P->TokenPlayerId),
			*IdTextRoomRoster(P->TarnPlayerId)));
		SendBack(Cast<AController>(P->GetOwner()), 4002, TEXT("identity does not match join token"));
		return;
	}
	if (P->TarnPlayerId.IsValid() && P->JoinRole != ETarnJoinRole::Spectator)
	{
		if (const auto* Players = PlayerArrayOf(GetWorld()))
			for (const APlayerState* Entry : *Players)
			{
				const ATarnPlayerState* Other = Cast<ATarnPlayerState>(Entry);
				// Spectators are exempt on both sides, so someone may watch and play under the
				// same id.
				if (!Other || Other == P || Other->JoinRole == ETarnJoinRole::Spectator || Other->TarnPlayerId != P->TarnPlayerId) continue;
				LogRoomRoomRoster(FString::Printf(TEXT("[%s] event=%s player=%s existing=%s new=%s released=1"), RoomCategoryRoomRoster, TEXT("RoomSessionDuplicate"), *IdTextRoomRoster(P->TarnPlayerId),
					*Other->GetName(), *P->GetName()));
				// The newcomer gives way and the existing player stays untouched. Clearing the
				// seat frees it for the scan in AssignSeat, and clearing the ready flag keeps it
				// out of the ready count.
				P->Seat = -1;
				P->TeamId = -1;
				P->bReady = false;
				P->bRoomMaster = false;
				SendBack(Cast<AController>(P->GetOwner()), 4003, TEXT("already in room"));
				return;
			}
	}
	if (P->JoinRole == ETarnJoinRole::Spectator)
	{
		// The identity replaces the anonymous entry a spectator was listed under. One that is not
		// listed yet is left to its registration, which alone checks whether spectators are allowed
		// and how many: listing it here would let it past both.
		const bool bListed = Spectators.Contains(FGuid()) || (P->TarnPlayerId.IsValid() && Spectators.Contains(P->TarnPlayerId));
		Spectators.RemoveAll([](const FGuid& Id) { return !Id.IsValid(); });
		// Adding only when absent keeps a repeated notification from listing the spectator twice.
		if (bListed && P->TarnPlayerId.IsValid()) Spectators.AddUnique(P->TarnPlayerId);
		LogRoomRoomRoster(FString::Printf(TEXT("[%s] event=%s player=%s count=%d"), RoomCategoryRoomRoster, TEXT("SpectatorIdentity"), *IdTextRoomRoster(P->TarnPlayerId), Spectators.Num()));
	}
	else if (P->JoinRole == ETarnJoinRole::LateJoinPlayer && P->TarnPlayerId.IsValid())
	{
		LogRoomRoomRoster(FString::Printf(TEXT("[%s] event=%s player=%s seat=%d team=%d"), RoomCategoryRoomRoster, TEXT("LateJoinIdentity"), *IdTextRoomRoster(P->TarnPlayerId), P->Seat, P->TeamId));
		if (UTarnEventsSubsystem* Events = UTarnEventsSubsystem::Get(this)) Events->OnLateJoin.Broadcast(P->TarnPlayerId, P->Seat, P->TeamId);
	}
}

// ---- The controller's server calls on the room ----

void ATarnPlayerController::ServerSetReady(bool bReady)
{
	// Asked before anything else, so a throttled call changes nothing in the room.
	if (!CheckRpcThrottle(TEXT("ready"), 0.2f)) return;
	if (GetNetMode() == NM_Client) return;
	UTarnRoomSubsystem* Room = UTarnRoomSubsystem::Get(this);
	ATarnPlayerState* State = GetTarnPlayerState();
	if (!Room || !Room->IsRoomActive() || !State || State->JoinRole == ETarnJoinRole::Spectator) return;
	State->bReady = bReady;
	LogRoomRoomRoster(FString::Printf(TEXT("[%s] event=%s player=%s seat=%d ready=%d"), RoomCategoryRoomRoster, TEXT("ReadyChanged"), *State->GetName(), State->Seat, bReady ? 1 : 0));
	if (UTarnEventsSubsystem* Events = UTarnEventsSubsystem::Get(this)) Events->OnReadyChanged.Broadcast(State->TarnPlayerId, bReady);
	// Any change may be the one that completes the conditions; when they are not met the call has
	// no effect.
	Room->TryStartGame();
}

void ATarnPlayerController::ServerReportActivity()
{
	if (!CheckRpcThrottle(TEXT("activity"), 1.0f)) return;
	const ATarnPlayerState* State = GetTarnPlayerState();
	UTarnRoomSubsystem* Room = UTarnRoomSubsystem::Get(this);
	if (GetNetMode() == NM_Client || !State || !Room) return;
	// The id comes from this controller's own player state, so a client reports activity for
	// itself alone.
	Room->ReportPlayerActivity(State->TarnPlayerId);
}

// Checks a token sent after arrival, binds its contents to the player state and hands over to the
// room for identity and seating. A refused token leaves the player state as it was and sends the
// client to the lobby with the error.
void ATarnPlayerController::ServerSubmitJoinToken(const FString& Token, const FString& Trace)
{
	if (!CheckRpcThrottle(TEXT("jointoken"), 1.0f)) return;
	ATarnPlayerState* State = GetTarnPlayerState();
	if (GetNetMode() == NM_Client || !State) return;
	// A repeated submission is simply confirmed again. Without this, the same token would be found
	// among the used ones and the seated player would be sent away.
	if (State->bJoinTokenValid)
	{
		UE::Net::CallRemote<&ATarnPlayerController::ClientJoinTokenAccepted>(this, TEXT("ClientJoinTokenAccepted"));
		return;
	}
	const UTarnNetSettings* Settings = UTarnNetSettings::Get();
	UTarnRoomSubsystem* Room = UTarnRoomSubsystem::Get(this);
	if (!Settings || !Room)
	{
		SendClientError(4002, TEXT("not in room"));
		return;
	}
	FGuid Expected;
	if (!FGuid::Parse(Room->InstanceId, Expected)) Expected = FGuid();
	FGuid TokenInstance, TokenPlayer;
	uint8 Role = 0;
	int32 Team = 0;
	FString Error;
	bool bValid = TarnValidateJoinToken(Settings->JoinTokenSecret, Token, Expected, TokenInstance, TokenPlayer, Role, Team, Error);
	// The previous secret is tried so that tokens issued before a change of secret still work. Its
	// error goes into a separate variable, so a token that fails both times is reported with the
	// reason from the current secret.
	if (!bValid && !Settings->JoinTokenPreviousSecret.IsEmpty())
	{
		FString PreviousError;
		bValid = TarnValidateJoinToken(Settings->JoinTokenPreviousSecret, Token, Expected, TokenInstance, TokenPlayer, Role, Team, PreviousError);
		if (bValid) LogRoomRoomRoster(FString::Printf(TEXT("[%s] event=%s player=%s key=previous"), RoomCategoryRoomRoster, TEXT("JoinTokenRotated"), *GetName()));
	}
	// A token is accepted once per room process, whichever way it arrives.
	const FString UsedKey = Token.ToLower();
	if (bValid && Room->UsedJoinTokens.Contains(UsedKey))
	{
		bValid = false;
		Error = TEXT("token_reused");
	}
	if (!bValid)
	{
		LogRoomRoomRoster(FString::Printf(TEXT("[%s] event=%s player=%s error=%s"), RoomCategoryRoomRoster, TEXT("JoinTokenRejectedLate"), *GetName(), *Error));
		SendClientError(4002, Error);
		UE::Net::CallRemote<&ATarnPlayerController::ClientReturnToLobby>(this, TEXT("ClientReturnToLobby"), Settings->LobbyAddress);
		return;
	}
	// Recorded only after every check has passed, so a failed attempt does not use the token up.
	Room->UsedJoinTokens.Add(UsedKey);
	// These fields must be filled before the two room calls below: NotifyPlayerIdentity compares
	// the ids and the role, and the seating reads the role and the wanted team.
	State->TokenInstanceId = TokenInstance;
	State->TokenPlayerId = TokenPlayer;
	State->JoinTokenRaw = Token;
	State->bJoinTokenValid = true;
	State->JoinRole = static_cast<ETarnJoinRole>(Role);
	// Spectators get -1, meaning no team, whatever the token says.
	State->DesiredTeamId = State->JoinRole == ETarnJoinRole::Spectator ? -1 : Team;
	// A token without a valid player id leaves the id the state already had.
	if (TokenPlayer.IsValid()) State->TarnPlayerId = TokenPlayer;
	LogRoomRoomRoster(FString::Printf(TEXT("[%s] event=%s player=%s role=%d team=%d trace=%s"), RoomCategoryRoomRoster, TEXT("JoinTokenBoundLate"), *IdTextRoomRoster(TokenPlayer), static_cast<int32>(Role),
		Team, *Trace));
	// A refusal by the identity rules sends the client back; it still goes through the seating,
	// and leaves when its client follows the return.
	Room->NotifyPlayerIdentity(State);
	Room->SeatAfterJoinToken(this);
	UE::Net::CallRemote<&ATarnPlayerController::ClientJoinTokenAccepted>(this, TEXT("ClientJoinTokenAccepted"));
}
