// Players arriving in and leaving the room, and the room rules its start arms for tests.
#include "TarnRoomSubsystem.h"

#include "Engine/NetConnection.h"
#include "Engine/NetDriver.h"
#include "Engine/World.h"
#include "GameFramework/GameModeBase.h"
#include "GameFramework/GameStateBase.h"
#include "HAL/PlatformTime.h"
#include "TarnEventLog.h"
#include "TarnEventsSubsystem.h"
#include "TarnGameMode.h"
#include "TarnNetSettings.h"
#include "TarnPlayerController.h"
#include "TarnPlayerState.h"

namespace
{
const TCHAR* const RoomCategoryRoomArrivals = TEXT("Room");

void LogRoomRoomArrivals(const FString& Line) { TarnLogEvent(RoomCategoryRoomArrivals, Line); }

// A missing state or one of another class counts as not a spectator, so such an entry takes up a
// player's place in the room's count.
bool IsSpectator(const APlayerState* State)
{
	const ATarnPlayerState* Tarn = Cast<ATarnPlayerState>(State);
	return Tarn && Tarn->JoinRole == ETarnJoinRole::Spectator;
}
}

// Where a refused player is sent. The fallback is the same as in the lobby's LobbyAddressOf, so
// both sides name the same lobby when nothing is configured.
FString UTarnRoomSubsystem::ReturnAddress()
{
	const UTarnNetSettings* Settings = UTarnNetSettings::Get();
	return Settings && !Settings->LobbyAddress.IsEmpty() ? Settings->LobbyAddress : FString(TEXT("127.0.0.1:57200"));
}

// Decides whether a new arrival may stay: first the join token, then the number of players, then
// the seat. A refused player is sent back to the lobby, not disconnected here.
void UTarnRoomSubsystem::HandlePlayerArrived(AGameModeBase* GameMode, APlayerController* NewPlayer)
{
	UWorld* World = GetWorld();
	// The engine's game mode events are shared by the whole process, so arrivals in another world
	// have to be filtered out.
	if (!IsRoomActive() || !GameMode || !NewPlayer || GameMode->GetWorld() != World) return;
	ATarnPlayerState* State = Cast<ATarnPlayerState>(NewPlayer->PlayerState);
	FString Trace;
	if (State && State->TarnTraceId.IsValid())
		Trace = State->TarnTraceId.ToString(EGuidFormats::Digits);
	else if (const UNetConnection* Connection = Cast<UNetConnection>(NewPlayer->GetPlayer()))
		// A trace that did not parse at login still ties this arrival to the client's own log.
		Trace = Connection->URL.GetOption(TEXT("TarnTrace="), TEXT(""));
	LogRoomRoomArrivals(FString::Printf(TEXT("[%s] event=%s trace=%s player=%s"), RoomCategoryRoomArrivals, TEXT("PlayerArrived"), *Trace, *NewPlayer->GetName()));
	const bool bSpectator = IsSpectator(State);
	// Holds the plain pointer, which is fine only because it is called within this function. A
	// controller of another class has no such remote call and gets nothing.
	const auto SendBack = [NewPlayer]() {
		if (ATarnPlayerController* Tarn = Cast<ATarnPlayerController>(NewPlayer))
			UE::Net::CallRemote<&ATarnPlayerController::ClientReturnToLobby>(Tarn, TEXT("ClientReturnToLobby"), ReturnAddress());
	};

	// The token is still on its way by remote call, so neither a seat nor a refusal is decided
	// yet. The deadline of 15 seconds from now is left with the game mode.
	if (State && State->bJoinTokenPending && !State->bJoinTokenValid)
	{
		if (ATarnGameMode* TarnMode = Cast<ATarnGameMode>(GameMode)) TarnMode->JoinTokenDeadlines.Add(TWeakObjectPtr<APlayerState>(State), FPlatformTime::Seconds() + 15.0);
		LogRoomRoomArrivals(FString::Printf(TEXT("[%s] event=%s player=%s waiting_for_rpc timeout=15s"), RoomCategoryRoomArrivals, TEXT("JoinTokenPendingSeat"), *NewPlayer->GetName()));
		return;
	}
	const UTarnNetSettings* Settings = UTarnNetSettings::Get();
	if (State && Settings && Settings->bRequireJoinToken)
	{
		FGuid RoomInstance;
		// A room id that does not parse is set back to empty; the comparison below is made only
		// when both ids are valid.
		if (!FGuid::Parse(InstanceId, RoomInstance)) RoomInstance = FGuid();
		if (!State->bJoinTokenValid)
		{
			LogRoomRoomArrivals(FString::Printf(TEXT("[%s] event=%s reason=bad_join_token player=%s"), RoomCategoryRoomArrivals, TEXT("JoinRejected"), *NewPlayer->GetName()));
			SendBack();
			return;
		}
		if (State->TokenInstanceId.IsValid() && RoomInstance.IsValid() && State->TokenInstanceId != RoomInstance)
		{
			LogRoomRoomArrivals(FString::Printf(TEXT("[%s] event=%s reason=token_instance_mismatch token=%s room=%s"), RoomCategoryRoomArrivals, TEXT("JoinRejected"),
				*State->TokenInstanceId.ToString(EGuidFormats::Digits), *RoomInstance.ToString(EGuidFormats::Digits)));
			SendBack();
			return;
		}
		if (!State->JoinTokenRaw.IsEmpty())
		{
			// Lower case makes two spellings of one token the same key.
			const FString Key = State->JoinTokenRaw.ToLower();
			if (UsedJoinTokens.Contains(Key))
			{
				LogRoomRoomArrivals(FString::Printf(TEXT("[%s] event=%s reason=token_reused player=%s"), RoomCategoryRoomArrivals, TEXT("JoinRejected"), *NewPlayer->GetName()));
				SendBack();
				return;
			}
			// Recorded only after the checks above, so a token turned away for the wrong room is
			// not used up here.
			UsedJoinTokens.Add(Key);
		}
	}
	// The new arrival is already in PlayerArray and is counted too, hence <= below: with a maximum
	// of 10 the tenth player gives 10 and stays, the eleventh gives 11 and is refused. Spectators
	// are left out on both sides.
	int32 Count = 0;
	if (const AGameStateBase* GameState = World ? World->GetGameState() : nullptr)
		for (const APlayerState* Entry : GameState->PlayerArray)
			if (!IsSpectator(Entry)) ++Count;
	if (bSpectator || Count <= RoomMaxPlayers)
	{
		AssignSeat(State);
		// Seat -1 means that AssignSeat found none. A spectator needs no seat, so it may stay
		// either way.
		if (bSpectator || !State || State->Seat != -1) return;
		SendBack();
		return;
	}
	LogRoomRoomArrivals(FString::Printf(TEXT("[%s] event=%s reason=full players=%d max=%d player=%s"), RoomCategoryRoomArrivals, TEXT("JoinRejected"), Count, RoomMaxPlayers, *NewPlayer->GetName()));
	SendBack();
}

// Takes a spectator off the spectator lists, or records a player's departure. Before the match
// starts, leaving has no effect on results; afterwards it is a disconnect, or no contest if
// leaving has been allowed.
void UTarnRoomSubsystem::HandlePlayerLogout(AGameModeBase* GameMode, AController* Exiting)
{
	if (!IsRoomActive() || !GameMode || GameMode->GetWorld() != GetWorld()) return;
	const APlayerController* Controller = Cast<APlayerController>(Exiting);
	// A controller that is not a player's, such as an AI controller, gives no state and is
	// ignored.
	ATarnPlayerState* State = Controller ? Cast<ATarnPlayerState>(Controller->PlayerState) : nullptr;
	if (!State) return;
	if (State->JoinRole == ETarnJoinRole::Spectator)
	{
		// All three tables use the player id as key and must be cleared together, or a delayed
		// spectator would stay listed after leaving.
		Spectators.Remove(State->TarnPlayerId);
		SpectatorDelayStart.Remove(State->TarnPlayerId);
		DelayedSpectators.Remove(State->TarnPlayerId);
		LogRoomRoomArrivals(FString::Printf(TEXT("[%s] event=%s player=%s count=%d"), RoomCategoryRoomArrivals, TEXT("SpectatorLeft"), *State->TarnPlayerId.ToString(EGuidFormats::Digits),
			Spectators.Num()));
		if (UTarnEventsSubsystem* Events = UTarnEventsSubsystem::Get(this)) Events->OnSpectatorLeft.Broadcast(State->TarnPlayerId);
		return;
	}
	LogRoomRoomArrivals(FString::Printf(TEXT("[%s] event=%s player=%s seat=%d"), RoomCategoryRoomArrivals, TEXT("PlayerLeft"), *Controller->GetName(), State->Seat));
	if (bMatchStarted)
	{
		// The state goes with the connection; settlement still has to rate the one who left.
		KeepDepartedPlayer(*State);
		if (bSafeToLeave)
		{
			// Once the match was abandoned, leaving costs nothing.
			ReportPlayerOutcome(State->TarnPlayerId, ETarnPlayerOutcome::NoContest);
			LogRoomRoomArrivals(FString::Printf(TEXT("[%s] event=%s player=%s seat=%d action=leave"), RoomCategoryRoomArrivals, TEXT("SafeToLeave"), *State->TarnPlayerId.ToString(EGuidFormats::Digits),
				State->Seat));
		}
		else
		{
			HandlePlayerDisconnected(State);
		}
	}
	if (UTarnEventsSubsystem* Events = UTarnEventsSubsystem::Get(this)) Events->OnPlayerLeft.Broadcast(State->TarnPlayerId, TEXT("logout"));
}
