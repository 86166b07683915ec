// What the lobby does with its rooms after their start: the instance tick (health probes, state,
// reservations, the empty reap, the purge, the warm pool), the close path and the queries.
#include "TarnControlClient.h"
#include "TarnControlFrame.h"
#include "TarnEventLog.h"
#include "TarnEventsSubsystem.h"
#include "TarnNetSettings.h"
#include "TarnSessionSubsystem.h"

#include "Async/Async.h"
#include "Engine/World.h"
#include "HAL/PlatformTime.h"
#include "Misc/ScopeLock.h"

namespace
{
const TCHAR* const SessionCategoryInstanceLifecycle = TEXT("Session");

void LogSessionInstanceLifecycle(const FString& Line) { TarnLogEvent(SessionCategoryInstanceLifecycle, Line); }

// A room whose HEALTH pushes are younger than this is not probed.
constexpr double FreshPushSeconds = 5.0;

FString Digits(const FGuid& Id) { return Id.ToString(EGuidFormats::Digits); }

void Announce(UTarnSessionSubsystem& Session, const FTarnInstanceRecord& Record) { Session.AnnounceInstanceState(Record); }

// The tick's settings, read afresh every tick.
struct FInstanceTickSettings
{
	double ProbeInterval = 1.0;
	double StartupTimeout = 60.0;
	int32 FailureThreshold = 5;
	bool bEmptyReap = false;
	double EmptyGrace = 30.0;
	double ReservationTimeout = 60.0;
	double ClosedRetention = 60.0;

	// Without settings the defaults above stand, so no empty room is reaped. The floors keep a
	// very small or negative setting from taking effect: a probe interval of 0.05 becomes 0.2 and
	// a failure threshold of 0 becomes 1. StartupTimeout and EmptyGrace are taken as they are.
	FInstanceTickSettings()
	{
		if (const UTarnNetSettings* Settings = UTarnNetSettings::Get())
		{
			ProbeInterval = FMath::Max(Settings->ProbeIntervalSeconds, 0.2f);
			StartupTimeout = Settings->StartupTimeoutSeconds;
			FailureThreshold = FMath::Max(Settings->HealthFailureThreshold, 1);
			bEmptyReap = Settings->bEnableEmptyReap;
			EmptyGrace = Settings->EmptyGraceSeconds;
			ReservationTimeout = FMath::Max(Settings->ReservationTimeoutSeconds, 10.f);
			ClosedRetention = FMath::Max(Settings->ClosedRetentionSeconds, 5.f);
		}
	}
};

// Takes a finished probe's reply; false while none is in flight or it is still running.
bool TakeProbeReply(FTarnRoomInstance& Entry, FTarnHealthReply& OutReply)
{
	// IsReady is false both for a probe still running and for no probe at all, so the tick never
	// waits here.
	if (!Entry.PendingProbe.IsReady())
	{
		return false;
	}
	OutReply = Entry.PendingProbe.Get();
	Entry.PendingProbe.Reset();
	return true;
}
}

// Tells listeners of a state change at once, or keeps a copy while a hold is on. The copy has the
// record as it was at the call, so two changes in one tick reach listeners as two events, in
// order.
void UTarnSessionSubsystem::AnnounceInstanceState(const FTarnInstanceRecord& Record)
{
	if (AnnounceHoldDepth > 0)
	{
		HeldAnnouncements.Add(Record);
		return;
	}
	if (UTarnEventsSubsystem* Events = UTarnEventsSubsystem::GetForGameInstance(GetGameInstance()))
		Events->OnInstanceStateChanged.Broadcast(Record.InstanceId, Record.State, Record.CloseReason);
}

void UTarnSessionSubsystem::FlushInstanceAnnouncements()
{
	if (AnnounceHoldDepth > 0) return;
	// Listeners may announce again; those go out in the next round of this loop.
	while (!HeldAnnouncements.IsEmpty())
	{
		const TArray<FTarnInstanceRecord> Batch = std::move(HeldAnnouncements);
		HeldAnnouncements.Reset();
		for (const FTarnInstanceRecord& Record : Batch) AnnounceInstanceState(Record);
	}
}

// Keeps at most one probe in flight for a room. A mock room or one with no health port is not
// probed.
void UTarnSessionSubsystem::StartHealthProbe(FTarnRoomInstance& Entry)
{
	if (Entry.PendingProbe.IsValid() || Entry.Record.HealthPort < 1 || Entry.bMock)
	{
		return;
	}
	Entry.LastProbeClock = FPlatformTime::Seconds();
	// The port is captured by value: the worker never touches Entry, which may change or be purged
	// before the reply comes.
	Entry.PendingProbe = Async(EAsyncExecution::ThreadPool, [Port = Entry.Record.HealthPort]() { return TarnProbeRoomHealth(Port); });
}

// Walks the rooms once: closed ones are only checked for purging, starting ones wait for a first
// good answer, and running ones have their players, state, reservations and empty time brought up
// to date. A running room with neither a fresh push nor a new answer skips those updates this
// tick. Announcements, purges and the warm pool follow the walk.
bool UTarnSessionSubsystem::TickInstances(float /*DeltaTime*/)
{
	const double Now = FPlatformTime::Seconds();
	const FInstanceTickSettings Tick;
	TArray<FGuid> Purge;
	// A listener could open or close rooms, and a change to RoomInstances would break the loop, so
	// events wait until the loop is over.
	++AnnounceHoldDepth;
	for (auto& Pair : RoomInstances)
	{
		FTarnRoomInstance& Entry = Pair.Value;
		FTarnInstanceRecord& Record = Entry.Record;
		const FString Instance = Digits(Pair.Key);
		if (Record.State == ETarnInstanceState::Closed)
		{
			// Closed rooms stay for a while so that queries can still find the close reason.
			// Closed at 500 with a retention of 60, a room is dropped by the first tick after 560.
			if (Entry.ClosedClock > 0.0 && Now - Entry.ClosedClock > Tick.ClosedRetention)
			{
				Purge.Add(Pair.Key);
			}
			continue;
		}
		// A mock room has no process to ask about and counts as alive; without a Spawner, a real
		// one counts as dead.
		const bool bAlive = Entry.bMock || (Spawner && Spawner->IsRunning(Entry.ProcessHandle));
		FTarnHealthReply Reply;
		if (Record.State == ETarnInstanceState::Spawning)
		{
			if (!bAlive)
			{
				CloseInstanceEntry(Entry, ETarnCloseReason::SpawnFailed);
				continue;
			}
			if (Entry.bMock)
			{
				Record.State = ETarnInstanceState::Ready;
				Record.CurrentPlayers = 0;
				Entry.ReadyClock = Now;
				LogSessionInstanceLifecycle(FString::Printf(TEXT("[%s] event=%s instance=%s state=READY elapsed=%.2fs mock=1"), SessionCategoryInstanceLifecycle, TEXT("HealthFirstOK"),
					*Instance, Now - Entry.SpawnClock));
				Announce(*this, Record);
				continue;
			}
			// A failed answer before the first good one counts for nothing: only the start-up
			// timeout ends a room that never answers.
			if (TakeProbeReply(Entry, Reply) && Reply.bOk)
			{
				const bool bPlaying = Reply.State.Equals(TEXT("PLAYING"), ESearchCase::IgnoreCase);
				Record.State = bPlaying ? ETarnInstanceState::Playing : ETarnInstanceState::Ready;
				Entry.bPlayed |= bPlaying;
				Entry.ReadyClock = Now;
				Record.CurrentPlayers = Reply.Players;
				LogSessionInstanceLifecycle(FString::Printf(TEXT("[%s] event=%s instance=%s gamePort=%d healthPort=%d players=%d state=%s elapsed=%.2fs"), SessionCategoryInstanceLifecycle,
					TEXT("HealthFirstOK"), *Instance, Record.GamePort, Record.HealthPort, Reply.Players, *Reply.State, Now - Entry.SpawnClock));
				Announce(*this, Record);
				continue;
			}
			if (!Entry.PendingProbe.IsValid() && Now - Entry.LastProbeClock >= Tick.ProbeInterval)
			{
				StartHealthProbe(Entry);
			}
			if (Now - Entry.SpawnClock > Tick.StartupTimeout)
			{
				LogSessionInstanceLifecycle(FString::Printf(TEXT("[%s] event=%s instance=%s port=%d timeout=%.1fs"), SessionCategoryInstanceLifecycle, TEXT("StartupTimeout"), *Instance,
					Record.GamePort, Tick.StartupTimeout));
				CloseInstanceEntry(Entry, ETarnCloseReason::StartupTimeout);
			}
			continue;
		}

		if (!bAlive)
		{
			CloseInstanceEntry(Entry, ETarnCloseReason::Unresponsive);
			continue;
		}
		int32 Players = 0;
		FString StateText;
		// A push at 100 spares the room new probes until 105. During that time the record's own
		// count and state stand in for an answer, as they do for a mock room.
		const bool bFresh = Entry.bPushHealth && Now - Entry.LastPushClock < FreshPushSeconds;
		if (Entry.bMock || bFresh)
		{
			Players = Record.CurrentPlayers;
			StateText = Record.State == ETarnInstanceState::Playing ? TEXT("PLAYING") : TEXT("READY");
		}
		else
		{
			if (!Entry.PendingProbe.IsValid() && Now - Entry.LastProbeClock >= Tick.ProbeInterval)
			{
				StartHealthProbe(Entry);
			}
			if (!TakeProbeReply(Entry, Reply))
			{
				continue;
			}
			if (!Reply.bOk)
			{
				// Counts failures in a row, since a good answer sets it back to 0. With a
				// threshold of 5, the fifth closes the room.
				++Entry.HealthFailures;
				LogSessionInstanceLifecycle(FString::Printf(TEXT("[%s] event=%s instance=%s failures=%d/%d"), SessionCategoryInstanceLifecycle, TEXT("HealthProbeFailed"), *Instance,
					Entry.HealthFailures, Tick.FailureThreshold));
				if (Entry.HealthFailures >= Tick.FailureThreshold)
				{
					LogSessionInstanceLifecycle(FString::Printf(TEXT("[%s] event=%s instance=%s failures=%d threshold=%d"), SessionCategoryInstanceLifecycle, TEXT("RoomUnresponsive"),
						*Instance, Entry.HealthFailures, Tick.FailureThreshold));
					CloseInstanceEntry(Entry, ETarnCloseReason::Unresponsive);
				}
				continue;
			}
			Players = Reply.Players;
			StateText = Reply.State;
		}

		// A good answer.
		Entry.HealthFailures = 0;
		// From 2 players to 5 gives 3 arrivals; with 2 reservations the loop uses both and stops.
		// A falling count is negative and uses none. For pushed and mock rooms Players was taken
		// from the record, so this is 0.
		const int32 Arrived = Players - Record.CurrentPlayers;
		Record.CurrentPlayers = Players;
		// Arriving players use up their reservations, oldest first.
		for (int32 Index = 0; Index < Arrived && Entry.ReservationTimes.Num() > 0; ++Index)
		{
			Entry.ReservationTimes.RemoveAt(0);
			Record.ReservedPlayers = FMath::Max(Record.ReservedPlayers - 1, 0);
		}
		Entry.bHadPlayers |= Players > 0;
		if (StateText.Equals(TEXT("PLAYING"), ESearchCase::IgnoreCase))
		{
			Entry.bPlayed = true;
			if (Record.State != ETarnInstanceState::Playing)
			{
				Record.State = ETarnInstanceState::Playing;
				Announce(*this, Record);
			}
		}
		else if (StateText.Equals(TEXT("READY"), ESearchCase::IgnoreCase) && Record.State == ETarnInstanceState::Playing)
		{
			Record.State = ETarnInstanceState::Ready;
			Entry.EmptySince = -1.0;
			LogSessionInstanceLifecycle(FString::Printf(TEXT("[%s] event=%s instance=%s players=%d reserved=%d"), SessionCategoryInstanceLifecycle, TEXT("InstanceReadyAgain"), *Instance,
				Record.CurrentPlayers, Record.ReservedPlayers));
			Announce(*this, Record);
		}
		// Several can run out in one tick. Made at 100 with a timeout of 60, a reservation goes at
		// the first check after 160.
		while (Entry.ReservationTimes.Num() > 0 && Now - Entry.ReservationTimes[0] > Tick.ReservationTimeout)
		{
			Entry.ReservationTimes.RemoveAt(0);
			Record.ReservedPlayers = FMath::Max(Record.ReservedPlayers - 1, 0);
			LogSessionInstanceLifecycle(FString::Printf(TEXT("[%s] event=%s instance=%s healthPort=%d reserved=%d"), SessionCategoryInstanceLifecycle, TEXT("ReservationExpired"), *Instance,
				Record.HealthPort, Record.ReservedPlayers));
		}
		TrimTravellingPlayers(Entry);
		// A warm room nobody has claimed is meant to stand empty; reaping it would drain the pool.
		const bool bReapable = Tick.bEmptyReap && (!Entry.bWarm || Entry.bClaimed);
		if (bReapable && Record.CurrentPlayers + Record.ReservedPlayers < 1)
		{
			// EmptySince is below 0 while the room is in use and otherwise holds the time it was
			// first seen empty. With a grace of 30, a room seen empty at 200 closes at the first
			// check after 230; a player or reservation seen in between resets it.
			if (Entry.EmptySince >= 0.0 && Now - Entry.EmptySince > Tick.EmptyGrace)
			{
				CloseInstanceEntry(Entry, ETarnCloseReason::EmptyRoom);
			}
			else if (Entry.EmptySince < 0.0)
			{
				Entry.EmptySince = Now;
				if (Entry.bHadPlayers)
				{
					LogSessionInstanceLifecycle(FString::Printf(TEXT("[%s] event=%s instance=%s port=%d current=%d reserved=%d grace=%.1fs"), SessionCategoryInstanceLifecycle, TEXT("RoomEmpty"),
						*Instance, Record.GamePort, Record.CurrentPlayers, Record.ReservedPlayers, Tick.EmptyGrace));
				}
			}
		}
		else
		{
			Entry.EmptySince = -1.0;
		}
	}
	--AnnounceHoldDepth;
	FlushInstanceAnnouncements();
	for (const FGuid& Id : Purge)
	{
		RoomInstances.Remove(Id);
		LogSessionInstanceLifecycle(FString::Printf(TEXT("[%s] event=%s instance=%s"), SessionCategoryInstanceLifecycle, TEXT("InstancePurged"), *Digits(Id)));
	}
	TickWarmPool();
	TickMetrics();
	RunAdminTestHooks();
	return true;
}

// Ends a room and turns its record into a closed one: ports freed, stop sent, process terminated,
// missing result counted, state announced. A second call returns at once, so nothing is freed or
// counted twice. The entry stays in RoomInstances until TickInstances purges it, which lets the
// tick call this inside its loop.
void UTarnSessionSubsystem::CloseInstanceEntry(FTarnRoomInstance& Entry, ETarnCloseReason Reason)
{
	FTarnInstanceRecord& Record = Entry.Record;
	if (Record.State == ETarnInstanceState::Closed)
	{
		return;
	}
	const FString Instance = Digits(Record.InstanceId);
	const ETarnInstanceState From = Record.State;
	UsedGamePorts.Remove(Record.GamePort);
	UsedHealthPorts.Remove(Record.HealthPort);
	if (Record.HealthPort > 0)
	{
		const FString Token = TarnLobbyControlToken();
		const FString Line = Token.IsEmpty() ? FString(TEXT("STOP\n")) : FString::Printf(TEXT("STOP;token=%s\n"), *Token);
		// Sent from a worker so that a slow or dead room does not hold up the caller; port and
		// line are copies because the entry may be gone by then.
		Async(EAsyncExecution::ThreadPool, [Port = Record.HealthPort, Line]() { TarnSendControlLine(Port, Line); });
		LogSessionInstanceLifecycle(FString::Printf(TEXT("[%s] event=%s instance=%s healthPort=%d queued=1"), SessionCategoryInstanceLifecycle, TEXT("StopCommand"), *Instance, Record.HealthPort));
	}
	if (Spawner)
	{
		// Both are read before Terminate ends the process. A running process has no exit code yet,
		// so -1 is logged.
		const bool bAlive = Spawner->IsRunning(Entry.ProcessHandle);
		const int32 ExitCode = bAlive ? -1 : Spawner->GetExitCode(Entry.ProcessHandle);
		LogSessionInstanceLifecycle(FString::Printf(TEXT("[%s] event=%s instance=%s pid=%d exitCode=%d aliveBeforeStop=%d"), SessionCategoryInstanceLifecycle, TEXT("ProcessExit"), *Instance,
			Record.Pid, ExitCode, bAlive ? 1 : 0));
		// The STOP line may never be read: a running room is ended at once.
		Spawner->Terminate(Entry.ProcessHandle);
		if (bAlive)
		{
			LogSessionInstanceLifecycle(FString::Printf(TEXT("[%s] event=%s instance=%s pid=%d reason=close"), SessionCategoryInstanceLifecycle, TEXT("ProcessForced"), *Instance, Record.Pid));
		}
	}
	// Only a room seen playing owes a result. It counts as missing unless the journal has the
	// instance or the close came from StopAll or LobbyShutdown.
	if (Entry.bPlayed && !Entry.bResultReceived)
	{
		bool bRecorded = false;
		{
			FScopeLock Lock(&SettlementLock);
			bRecorded = SettlementJournal.JournaledInstanceIds.Contains(Instance);
		}
		if (!bRecorded && Reason != ETarnCloseReason::StopAll && Reason != ETarnCloseReason::LobbyShutdown)
		{
			++MissingSettlements;
			LogSessionInstanceLifecycle(FString::Printf(TEXT("[%s] event=%s instance=%s match=%s from=%s reason=%s players=%d"), SessionCategoryInstanceLifecycle, TEXT("SettlementMissing"),
				*Instance, *Entry.LastResultKey, LexToString(From), LexToString(Reason), Record.CurrentPlayers));
		}
	}
	Record.CloseReason = Reason;
	Record.State = ETarnInstanceState::Closed;
	Entry.ClosedClock = FPlatformTime::Seconds();
	Entry.ReservationTimes.Empty();
	Entry.TravellingPlayers.Empty();
	Record.ReservedPlayers = 0;
	LogSessionInstanceLifecycle(FString::Printf(TEXT("[%s] event=%s instance=%s from=%s reason=%s port=%d players=%d"), SessionCategoryInstanceLifecycle, TEXT("RoomReap"), *Instance,
		LexToString(From), LexToString(Reason), Record.GamePort, Record.CurrentPlayers));
	Announce(*this, Record);
}

// True means the instance is known, even if it was closed already; a second reason does not
// replace the first.
bool UTarnSessionSubsystem::CloseInstance(FGuid InstanceId, ETarnCloseReason Reason)
{
	FTarnRoomInstance* Entry = RoomInstances.Find(InstanceId);
	if (!Entry)
	{
		return false;
	}
	CloseInstanceEntry(*Entry, Reason);
	return true;
}

bool UTarnSessionSubsystem::GetInstance(FGuid InstanceId, FTarnInstanceRecord& OutRecord) const
{
	const FTarnRoomInstance* Entry = RoomInstances.Find(InstanceId);
	if (!Entry)
	{
		return false;
	}
	OutRecord = Entry->Record;
	return true;
}

TArray<FTarnInstanceRecord> UTarnSessionSubsystem::GetInstances() const
{
	TArray<FTarnInstanceRecord> Records;
	Records.Reserve(RoomInstances.Num());
	for (const auto& Pair : RoomInstances)
	{
		Records.Add(Pair.Value.Record);
	}
	return Records;
}

// Reservations take slots as players do: 8 places, 3 reserved and 4 present leave 1. The floor of
// 0 covers an overfull room.
int32 UTarnSessionSubsystem::GetAvailableSlots(const FTarnInstanceRecord& Record) const
{
	return FMath::Max(Record.MaxPlayers - Record.ReservedPlayers - Record.CurrentPlayers, 0);
}

// Starts at most one room a call, and no sooner than the cooldown after the last attempt, so a
// pool of 3 fills over several cooldowns.
void UTarnSessionSubsystem::TickWarmPool()
{
	const UTarnNetSettings* Settings = UTarnNetSettings::Get();
	const UWorld* World = GetWorld();
	if (!Settings || !Settings->bEnableWarmPool || !World || World->GetNetMode() == NM_Client)
	{
		return;
	}
	const double Now = FPlatformTime::Seconds();
	if (Now - LastWarmPoolAttempt < FMath::Max<double>(Settings->WarmPoolCooldownSeconds, 2.0))
	{
		return;
	}
	int32 Live = 0;
	int32 Starting = 0;
	int32 Idle = 0;
	for (const auto& Pair : RoomInstances)
	{
		const FTarnRoomInstance& Entry = Pair.Value;
		const FTarnInstanceRecord& Record = Entry.Record;
		if (Record.State == ETarnInstanceState::Closed)
		{
			continue;
		}
		++Live;
		// A claimed warm room no longer belongs to the pool, but it has been counted in Live,
		// which MaxInstances limits.
		if (!Entry.bWarm || Entry.bClaimed)
		{
			continue;
		}
		Starting += Record.State == ETarnInstanceState::Spawning ? 1 : 0;
		Idle += Record.State == ETarnInstanceState::Ready && Record.CurrentPlayers == 0 && Record.ReservedPlayers == 0 ? 1 : 0;
	}
	const int32 Target = FMath::Max(Settings->WarmPoolSize, 0);
	// Starting rooms count towards the target, or each cooldown would start another while the
	// first ones boot. With a target of 2, one idle and one starting are enough. A MaxInstances
	// below 1 sets no limit.
	if (Idle + Starting >= Target || (Settings->MaxInstances >= 1 && Live >= Settings->MaxInstances))
	{
		return;
	}
	// Used when no config matches the mode; the first match wins. Teams of 5 with a count of 2
	// give a capacity of 10, the defaults 2.
	int32 TeamSize = 1;
	int32 TeamCount = 2;
	for (const FTarnModeConfig& Config : Settings->ModeConfigs)
	{
		if (Config.Mode.Equals(Settings->WarmPoolMode, ESearchCase::IgnoreCase))
		{
			TeamSize = FMath::Max(Config.TeamSize, 1);
			TeamCount = FMath::Max(Config.TeamCount, 2);
			break;
		}
	}
	const int32 Capacity = FMath::Max(TeamSize * TeamCount, 1);
	FGuid InstanceId;
	int32 Port = 0;
	FString Error;
	const bool bStarted = SpawnInstance(Settings->WarmPoolMode, InstanceId, Port, Error, Capacity, 0, FGuid(), TeamCount, true, FString());
	// A failed start counts as an attempt too: the next one waits for the cooldown.
	LastWarmPoolAttempt = Now;
	if (bStarted)
	{
		LogSessionInstanceLifecycle(FString::Printf(TEXT("[%s] event=%s instance=%s port=%d mode=%s capacity=%d target=%d"), SessionCategoryInstanceLifecycle, TEXT("WarmPoolSpawn"),
			*Digits(InstanceId), Port, *Settings->WarmPoolMode, Capacity, Target));
	}
	else
	{
		LogSessionInstanceLifecycle(FString::Printf(TEXT("[%s] event=%s error=%s"), SessionCategoryInstanceLifecycle, TEXT("WarmPoolFailed"), *Error));
	}
}
