// The lobby's scripted administration test: command-line switches make the lobby run operator
// commands on its own console, each at most once per process, so automated runs exercise the
// commands without an operator.
#include "Engine/Engine.h"
#include "Engine/World.h"
#include "GameFramework/GameStateBase.h"
#include "HAL/IConsoleManager.h"
#include "Misc/CommandLine.h"
#include "Misc/OutputDevice.h"
#include "Misc/Parse.h"
#include "TarnEventLog.h"
#include "TarnPlayerState.h"
#include "TarnSessionSubsystem.h"
#include "TimerManager.h"

namespace
{
// Logged first, then run exactly as a typed line.
void RunTestCommand(UWorld* World, const FString& Command)
{
	TarnLogEvent(TEXT("Admin"), FString::Printf(TEXT("[%s] event=%s cmd=%s"), TEXT("Admin"), TEXT("TestCommand"), *Command));
	// The console output of the command is discarded; what a test run can observe is what the
	// command logs or changes.
	FOutputDeviceNull Ar;
	if (GEngine) GEngine->Exec(World, *Command, Ar);
	else IConsoleManager::Get().ProcessUserConsoleInput(*Command, Ar, World);
}

// A GUID option of the command line; an unparsable or zero value counts as absent.
FGuid GuidOption(const TCHAR* Name)
{
	FString Text;
	FGuid Id;
	if (!FParse::Value(FCommandLine::Get(), Name, Text) || !FGuid::Parse(Text, Id)) return FGuid();
	return Id;
}

bool Switch(const TCHAR* Name) { return FParse::Param(FCommandLine::Get(), Name); }

// Schedules a single unban. The handle is local, so nothing can cancel the timer later, and the
// caller must pass a non-null world.
void ArmTestUnban(UWorld* World, const FGuid& PlayerId, float Seconds)
{
	FTimerHandle Handle;
	// The timer can outlive the world when the game instance owns the timer manager, hence the
	// weak pointer and the check when it fires.
	TWeakObjectPtr<UWorld> WeakWorld(World);
	World->GetTimerManager().SetTimer(Handle, [WeakWorld, PlayerId] {
		if (UWorld* Alive = WeakWorld.Get()) RunTestCommand(Alive, FString::Printf(TEXT("TarnNet.Unban %s"), *PlayerId.ToString(EGuidFormats::Digits)));
	}, Seconds, false);
}
}

// Meant to be called repeatedly: a step whose condition is not met yet, such as a ready instance
// or a known player, leaves its done flag clear and is tried again on the next call.
void UTarnSessionSubsystem::RunAdminTestHooks()
{
	UWorld* World = GetWorld();
	if (!World || World->GetNetMode() == NM_Client) return;
	if (!bAdminCloseDone && Switch(TEXT("TarnNetTestAdminClose")))
	{
		for (const TPair<FGuid, FTarnRoomInstance>& Pair : RoomInstances)
		{
			if (Pair.Value.Record.State != ETarnInstanceState::Ready) continue;
			// Set before the command runs, and the loop is left right after it, because closing an
			// instance may change the map being walked.
			bAdminCloseDone = true;
			RunTestCommand(World, FString::Printf(TEXT("TarnNet.CloseInstance %s"), *Pair.Key.ToString(EGuidFormats::Digits)));
			break;
		}
	}
	if (!bAdminUnbanDone)
	{
		const FGuid UnbanId = GuidOption(TEXT("TarnNetTestUnbanId="));
		if (UnbanId.IsValid())
		{
			bAdminUnbanDone = true;
			RunTestCommand(World, FString::Printf(TEXT("TarnNet.Unban %s"), *UnbanId.ToString(EGuidFormats::Digits)));
		}
	}
	const FGuid GateId = GuidOption(TEXT("TarnNetTestAdminBanId="));
	if (GateId.IsValid() && !bAdminBanDone)
	{
		// Shares its flag with the switch-driven ban at the end, so whichever comes first rules
		// out the other.
		bAdminBanDone = true;
		RunTestCommand(World, FString::Printf(TEXT("TarnNet.Ban %s audit_gate"), *GateId.ToString(EGuidFormats::Digits)));
		ArmTestUnban(World, GateId, 180.f);
	}
	// The first player with a valid id replaces the option's id, which remains the target only
	// while no such player is present.
	FGuid Target = GateId;
	if (const AGameStateBase* GameState = World->GetGameState())
	{
		for (APlayerState* Each : GameState->PlayerArray)
		{
			const ATarnPlayerState* State = Cast<ATarnPlayerState>(Each);
			if (State && State->TarnPlayerId.IsValid())
			{
				Target = State->TarnPlayerId;
				break;
			}
		}
	}
	if (!Target.IsValid()) return;
	// Fixed before the kick, so a ban in the same pass still names the same player.
	const FString TargetText = Target.ToString(EGuidFormats::Digits);
	if (!bAdminKickDone && Switch(TEXT("TarnNetTestAdminKick")))
	{
		bAdminKickDone = true;
		RunTestCommand(World, FString::Printf(TEXT("TarnNet.Kick %s"), *TargetText));
	}
	// With both ban switches given the gate one wins, and the unban comes after 180 seconds
	// instead of 2.
	const bool bGate = Switch(TEXT("TarnNetTestAdminBanGate"));
	if (!bAdminBanDone && (bGate || Switch(TEXT("TarnNetTestAdminBan"))))
	{
		bAdminBanDone = true;
		RunTestCommand(World, FString::Printf(TEXT("TarnNet.Ban %s audit_test"), *TargetText));
		ArmTestUnban(World, Target, bGate ? 180.f : 2.f);
	}
}
