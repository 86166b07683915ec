// The operator's view of the lobby's instance table and its debug spawn.
#include "Engine/GameInstance.h"
#include "Engine/World.h"
#include "Misc/DateTime.h"
#include "TarnEventLog.h"
#include "TarnMatcherSubsystem.h"
#include "TarnNetModule.h"
#include "TarnSessionSubsystem.h"

namespace
{
// A non-null result also proves that World is non-null, which lets callers test only the result
// before using World.
UTarnSessionSubsystem* SessionsOf(const UWorld* World)
{
	return World ? UTarnSessionSubsystem::GetForGameInstance(World->GetGameInstance()) : nullptr;
}

// Gives 0 for a missing world or matcher as well as for an empty queue.
int32 QueueLength(const UWorld* World)
{
	const UTarnMatcherSubsystem* Matcher = World ? UTarnMatcherSubsystem::GetForGameInstance(World->GetGameInstance()) : nullptr;
	return Matcher ? Matcher->Queue.Num() : 0;
}
}

// Logs one summary line, then one line per instance; without a session subsystem it logs nothing.
void TarnLogStatusSnapshot(UWorld* World)
{
	const UTarnSessionSubsystem* Sessions = SessionsOf(World);
	if (!Sessions) return;
	const TArray<FTarnInstanceRecord> Records = Sessions->GetInstances();
	TarnLogEvent(TEXT("Status"), FString::Printf(TEXT("[%s] event=%s netmode=%d instances=%d queue=%d"), TEXT("Status"), TEXT("Snapshot"),
		static_cast<int32>(World->GetNetMode()), Records.Num(), QueueLength(World)));
	// Taken once so that all ages in a snapshot are measured against the same instant.
	const FDateTime Now = FDateTime::UtcNow();
	for (const FTarnInstanceRecord& R : Records)
	{
		// Zero ticks mean no spawn time was set, so the age is 0 instead of a span counted from
		// the calendar's start.
		const double Age = R.SpawnedAt.GetTicks() > 0 ? (Now - R.SpawnedAt).GetTotalSeconds() : 0.0;
		// Players read as current+reserved/max, for example 1+1/2. The arguments must keep the
		// order of the format's fields.
		TarnLogEvent(TEXT("Status"),
			FString::Printf(TEXT("[%s] event=%s id=%s state=%s reason=%s pid=%d game=%d health=%d players=%d+%d/%d mode=%s map=%s age=%.0fs winner=%d rated=%d"),
				TEXT("Status"), TEXT("Instance"), *R.InstanceId.ToString(EGuidFormats::Short), LexToString(R.State), LexToString(R.CloseReason), R.Pid, R.GamePort,
				R.HealthPort, R.CurrentPlayers, R.ReservedPlayers, R.MaxPlayers, *R.Mode, *R.MapPackage, Age, R.LastWinnerTeam, R.bLastRated ? 1 : 0));
	}
}

// Spawns an instance for the mode in the first argument, or 1v1 without arguments; further
// arguments are ignored.
void TarnDebugAssign(const TArray<FString>& Args, UWorld* World)
{
	UTarnSessionSubsystem* Sessions = SessionsOf(World);
	if (!Sessions) return;
	const FString Mode = Args.IsEmpty() ? FString(TEXT("1v1")) : Args[0];
	FGuid InstanceId;
	int32 Port = 0;
	FString Error;
	if (Sessions->SpawnInstance(Mode, InstanceId, Port, Error, 0, 0, FGuid(), 2, false, FString()))
	{
		// The id is written in the Digits format here but in Short by the status lines, so the
		// same instance appears under two different texts in the log.
		TarnLogEvent(TEXT("Session"), FString::Printf(TEXT("[%s] event=%s instance=%s port=%d mode=%s"), TEXT("Session"), TEXT("DebugAssignSpawned"),
			*InstanceId.ToString(EGuidFormats::Digits), Port, *Mode));
	}
	else
	{
		TarnLogEvent(TEXT("Session"), FString::Printf(TEXT("[%s] event=%s mode=%s error=%s"), TEXT("Session"), TEXT("DebugAssignFailed"), *Mode, *Error));
	}
}
