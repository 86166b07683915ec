// The room's heartbeat towards its lobby: the watch for a lost lobby and the HEALTH push.
#include "TarnEventLog.h"
#include "TarnNetSettings.h"
#include "TarnRoomSubsystem.h"
#include "TarnGameMode.h"
#include "TarnPlayerController.h"
#include "TarnPlayerState.h"

#include "CoreGlobals.h"
#include "Engine/NetDriver.h"
#include "Engine/World.h"
#include "GameFramework/GameStateBase.h"
#include "HAL/PlatformMisc.h"
#include "HAL/PlatformTime.h"
#include "Misc/CommandLine.h"
#include "Misc/OutputDeviceRedirector.h"
#include "Misc/Parse.h"

#include <atomic>

namespace
{
const TCHAR* const RoomCategoryRoomTick = TEXT("Room");

// Seconds of the last heartbeat debug line, for the whole process.
std::atomic<double> LastHeartbeatDebugLine{0.0};
}

// Walks the game mode's deadline map and drops an entry once its player state is gone, its token
// has been accepted or its time has run out, so a late player is handled once. A world without a
// Tarn game mode ends the pass early.
void UTarnRoomSubsystem::TickJoinTokenDeadlines(double Now)
{
	UWorld* World = GetWorld();
	ATarnGameMode* Mode = World ? Cast<ATarnGameMode>(World->GetAuthGameMode()) : nullptr;
	if (!Mode) return;
	for (auto It = Mode->JoinTokenDeadlines.CreateIterator(); It; ++It)
	{
		const ATarnPlayerState* State = Cast<ATarnPlayerState>(It->Key.Get());
		if (!State || State->bJoinTokenValid)
		{
			It.RemoveCurrent();
			continue;
		}
		// The deadline itself still counts as in time: a player due at 100.0 is sent back on the
		// first tick after it.
		if (Now <= It->Value) continue;
		// The room does not close the connection itself: the client leaves by the return.
		if (ATarnPlayerController* Controller = Cast<ATarnPlayerController>(State->GetOwner()))
		{
			TarnLogEvent(RoomCategoryRoomTick, FString::Printf(TEXT("[%s] event=%s player=%s timeout=15s"), RoomCategoryRoomTick, TEXT("JoinTokenTimeout"), *Controller->GetName()));
			UE::Net::CallRemote<&ATarnPlayerController::ClientReturnToLobby>(Controller, TEXT("ClientReturnToLobby"), ReturnAddress());
		}
		It.RemoveCurrent();
	}
}

// Returns true on every path, so the ticker stays registered even after the room has given its
// lobby up.
bool UTarnRoomSubsystem::TickRoom(float /*DeltaTime*/)
{
	if (!bPushEnabled)
	{
		return true;
	}
	if (const UWorld* World = GetWorld(); World && World->GetTimerManager().IsTimerActive(TurnTimer)) OnTurnUpdated.Broadcast(TurnIndex, GetTurnRemaining());
	TickSpectatorDelays();
	const double Now = FPlatformTime::Seconds();
	TickJoinTokenDeadlines(Now);
	const UTarnNetSettings* Settings = UTarnNetSettings::Get();
	// The 60 seconds serve only when there is no settings object; a configured zero or negative
	// value turns the lobby watch off below.
	const double Timeout = Settings ? Settings->LobbyLostTimeoutSeconds : 60.0;
	if (bLobbyLostTestArmed && Now >= LobbyLostTestTime)
	{
		// Moves the last contact back far enough to trip the watch on this very tick: a timeout of
		// 60 gives a silence of 61.
		LastLobbyContactTime = Now - Timeout - 1.0;
	}
	const double Since = Now - LastLobbyContactTime;
	if (FParse::Param(FCommandLine::Get(), TEXT("TarnNetDebugLobbyLost")) && Now - LastHeartbeatDebugLine.load() >= 5.0)
	{
		LastHeartbeatDebugLine.store(Now);
		TarnLogEvent(RoomCategoryRoomTick, FString::Printf(TEXT("[%s] event=%s last=%.0fs timeout=%.0fs"), RoomCategoryRoomTick, TEXT("LobbyHeartbeat"), Since, Timeout));
	}
	// Silence counts only once a contact time has been set, so a zero time cannot end the room.
	if (Timeout > 0.0 && LastLobbyContactTime > 0.0 && Since > Timeout)
	{
		TarnLogEvent(RoomCategoryRoomTick,
			FString::Printf(TEXT("[%s] event=%s instance=%s last=%.0fs timeout=%.0fs"), RoomCategoryRoomTick, TEXT("LobbyLost"), *InstanceId, Since, Timeout));
		// Cleared before the exit request, so later ticks stop at the top and neither log the loss
		// nor ask for the exit again.
		bPushEnabled = false;
		if (GLog)
		{
			GLog->Flush();
		}
		// False asks for an orderly exit, so the process runs on for a while after this call.
		FPlatformMisc::RequestExit(false, TEXT("TarnLobbyLost"));
		return true;
	}
	int32 Players = 0;
	if (const UWorld* World = GetWorld())
	{
		if (const AGameStateBase* GameState = World->GetGameState())
		{
			Players = GameState->PlayerArray.Num();
		}
	}
	PushToLobby(FString::Printf(TEXT("HEALTH;instance=%s;state=%s;players=%d;version=%d"), *InstanceId, bMatchStarted ? TEXT("PLAYING") : TEXT("READY"),
		Players, StateVersion));
	return true;
}
