#pragma once
// The lobby's room instances, the control channel and the settlement journal.
#include "CoreMinimal.h"
#include "Subsystems/GameInstanceSubsystem.h"
#include "TarnEventDelegates.h"
#include "TarnRecords.h"
#include "HAL/CriticalSection.h"
#include "TarnSettlementJournal.h"
#include "TarnControlQueue.h"
#include "Common/TcpListener.h"
#include "TarnControlConnections.h"
#include "Interfaces/IPv4/IPv4Endpoint.h"
#include "Templates/UniquePtr.h"
#include "Containers/Ticker.h"
#include "TarnRoomSpawner.h"

class FSocket;
class UWorld;
#include "TarnRoomInstance.h"
#include "TarnTables.h"

#ifndef TARNNET_API
#define TARNNET_API
#endif

class APlayerController;
class UGameInstance;

class UTarnSessionSubsystem : public UGameInstanceSubsystem
{
	UCLASS_BODY(UTarnSessionSubsystem, UGameInstanceSubsystem, TarnNet)

public:
	// Through the context's world (null instead of failing), then its game instance; null when any link is missing.
	UFUNCTION(Get, FUNC_Static | FUNC_BlueprintCallable | FUNC_BlueprintPure, "WorldContextObject")
	TARNNET_API static UTarnSessionSubsystem* Get(const UObject* WorldContextObject);
	// The game instance's own; null without one.
	TARNNET_API static UTarnSessionSubsystem* GetForGameInstance(const UGameInstance* GameInstance);

	// Cleared in a process that carries a room instance id: there the room service is active.
	bool bLobbySideEnabled = true;
	// Guards the slots.
	FCriticalSection SessionLock;
	// The lobby's rooms by instance id.
	TMap<FGuid, FTarnRoomInstance> RoomInstances;
	// Disconnected players whose seats are held, by player id.
	TMap<FGuid, FTarnReconnectEntry> ReconnectEntries;
	// Made by the first control command; shared with the worker that drains it.
	TSharedPtr<FTarnControlQueue> ControlQueue;
	// Per-mode counters of the round-robin room map choice (modes ignore case).
	TMap<FString, int32> RoomMapRoundRobin;
	FTarnSettlementJournal SettlementJournal;
	// The controller that last claimed each player id; a claim drops the entries of controllers
	// that are gone and the claiming controller's earlier id.
	TMap<FGuid, TWeakObjectPtr<APlayerController>> ControllersByPlayer;

	// One controller per player id, the newest winning: stores PC under the id and returns the
	// earlier live holder when it is another controller (else null). A zero id or no PC changes
	// nothing.
	TARNNET_API APlayerController* ClaimPlayerController(const FGuid& PlayerId, APlayerController* PC);

	// Reads the settlement journal back; once, at the lobby's start.
	TARNNET_API void LoadSettlementJournal();
	// The map a new room of Mode starts with.
	TARNNET_API FString ResolveRoomMap(const FString& Mode, const FString& MapOverride);
	// A join token for a player the lobby sends to a room.
	UFUNCTION(CreateJoinToken, FUNC_BlueprintCallable | FUNC_BlueprintPure | FUNC_Const, "InstanceId", "PlayerId", "Role", "TeamId")
	TARNNET_API FString CreateJoinToken(FGuid InstanceId, FGuid PlayerId, ETarnJoinRole Role, int32 TeamId) const;

	// --- Lobby start.
	// Seconds between lobby ticks.
	float TickInterval = 1.f;
	TUniquePtr<FTcpListener> LobbyControlListener;
	// Reads the listener's connections side by side and hands each message to HandlePushMessage.
	TUniquePtr<FTarnControlConnections> LobbyControlConnections;
	FDelegateHandle WorldReadyHandle;
	TARNNET_API void Initialize(FSubsystemCollectionBase& Collection) override;
	// Turns a server process without a room instance id into a lobby.
	TARNNET_API void StartLobby(UWorld* InWorld = nullptr);
	TARNNET_API void StopLobbyControlListener();

	// Delta > 0 reserves that many player slots on the instance (no capacity check), Delta < 0
	// releases up to -Delta of them, newest first. False for an unknown instance or Delta 0.
	TARNNET_API bool AdjustReservedSlots(const FGuid& InstanceId, int32 Delta);
	// Reserves one slot for a player who accepted a place on the instance and remembers whose it is:
	// its player id and the host address of its connection (empty for a local one).
	TARNNET_API bool ReserveSlotForPlayer(const FGuid& InstanceId, const FGuid& PlayerId, const FString& Address);
	// Gives back, once, the slot reserved on the instance for this player id, else the oldest one
	// accepted from this host address; false (nothing changed) when neither is held.
	TARNNET_API bool ReleaseSlotOfPlayer(const FGuid& InstanceId, const FGuid& PlayerId, const FString& Address);
	// Forgets the oldest travelling players beyond the slots still reserved.
	static void TrimTravellingPlayers(FTarnRoomInstance& Entry);
	// The same, for scripts.
	UFUNCTION(ReserveSlot, FUNC_BlueprintCallable, "InstanceId", "Delta")
	TARNNET_API bool ReserveSlot(FGuid InstanceId, int32 Delta) { return AdjustReservedSlots(InstanceId, Delta); }

	// --- Room instances: spawning, the instance tick, closing.
	// Ports handed to rooms and not yet released (by a close or a failed spawn).
	TSet<int32> UsedGamePorts;
	TSet<int32> UsedHealthPorts;
	// Chosen once, at the lobby's start (or by the first spawn without a start).
	TUniquePtr<ITarnRoomSpawner> Spawner;
	FTSTicker::FDelegateHandle InstanceTickerHandle;
	// Rooms that played and closed without a recorded settlement.
	int32 MissingSettlements = 0;
	// Engine clock seconds of the warm pool's last spawn attempt; 0 before.
	double LastWarmPoolAttempt = 0.0;

	// Starts a room process. OutPort is the game port clients travel to. False with OutError (and
	// the outputs zero) when no room was started.
	UFUNCTION(SpawnInstance, FUNC_BlueprintCallable, "Mode", "OutInstanceId", "OutPort", "OutError", "MaxPlayersOverride=0", "BotCount=0", "MatchId=()",
		"TeamCount=2", "bWarmPool=false", "MapOverride=")
	TARNNET_API bool SpawnInstance(const FString& Mode, FGuid& OutInstanceId, int32& OutPort, FString& OutError, int32 MaxPlayersOverride = 0,
		int32 BotCount = 0, FGuid MatchId = FGuid(), int32 TeamCount = 2, bool bWarmPool = false, const FString& MapOverride = FString());
	// The lowest free port of the range that no open room holds; 0 when none is.
	TARNNET_API int32 PickGamePort();
	TARNNET_API int32 PickHealthPort();
	// False for an unknown id; closing a closed room changes nothing.
	UFUNCTION(CloseInstance, FUNC_BlueprintCallable, "InstanceId", "Reason")
	TARNNET_API bool CloseInstance(FGuid InstanceId, ETarnCloseReason Reason);
	// Closed rooms too, until they are purged.
	UFUNCTION(GetInstance, FUNC_BlueprintCallable, "InstanceId", "OutRecord")
	TARNNET_API bool GetInstance(FGuid InstanceId, FTarnInstanceRecord& OutRecord) const;
	UFUNCTION(GetInstances, FUNC_BlueprintCallable | FUNC_Const)
	TARNNET_API TArray<FTarnInstanceRecord> GetInstances() const;
	// Places neither taken nor reserved, never below 0.
	UFUNCTION(GetAvailableSlots, FUNC_BlueprintCallable | FUNC_BlueprintPure | FUNC_Const, "Record")
	TARNNET_API int32 GetAvailableSlots(const FTarnInstanceRecord& Record) const;
	// Probes, follows, reaps and purges the rooms, then tops up the warm pool. Never blocks.
	TARNNET_API bool TickInstances(float DeltaTime);
	TARNNET_API void StartHealthProbe(FTarnRoomInstance& Entry);
	// Releases the ports, tells the room to stop, kills its process and marks the entry closed.
	TARNNET_API void CloseInstanceEntry(FTarnRoomInstance& Entry, ETarnCloseReason Reason);
	// Raises OnInstanceStateChanged with a copy of the record, or, while the instance map is
	// walked (AnnounceHoldDepth above 0), keeps the copy for FlushInstanceAnnouncements: a
	// listener that adds a room would otherwise move the entry the walk holds.
	TARNNET_API void AnnounceInstanceState(const FTarnInstanceRecord& Record);
	TARNNET_API void FlushInstanceAnnouncements();
	int32 AnnounceHoldDepth = 0;
	TArray<FTarnInstanceRecord> HeldAnnouncements;
	// At most one warm room started per call, and one attempt per cooldown.
	TARNNET_API void TickWarmPool();
	// The lobby's scripted administration test of the command-line switches; each step once.
	TARNNET_API void RunAdminTestHooks();
	bool bAdminCloseDone = false;
	bool bAdminKickDone = false;
	bool bAdminBanDone = false;
	bool bAdminUnbanDone = false;
	// Deletes archived room logs older than the log retention.
	TARNNET_API void CleanupInstanceLogs();

	// --- Match assignment.
	// Tells an open room which match it hosts (SETMATCH); false for an unknown or closed room or
	// a zero match.
	TARNNET_API bool AssignMatchToInstance(const FGuid& InstanceId, const FGuid& MatchId);
	// Frees the room that holds MatchId (any room when InstanceId is invalid) for the next match.
	TARNNET_API void ReleaseInstanceMatch(const FGuid& InstanceId, const FGuid& MatchId);
	// Takes the first idle, unclaimed warm room of the mode (and, with Capacity 1 or more, of
	// exactly that size) for the match.
	TARNNET_API bool ClaimWarmInstance(const FString& Mode, int32 Capacity, const FGuid& MatchId, FGuid& OutInstanceId, int32& OutGamePort);

	// --- The control client (lobby to rooms).
	// Queues a command for the room at the health port; the completion runs on the game thread
	// (at once with false for a bad port, an empty command or a full queue).
	TARNNET_API void QueueControlCommand(int32 Port, const FString& Command, TFunction<void(bool)> Completion);
	// The worker that drains the queue; it holds the queue, never the service.
	TARNNET_API static void RunControlQueue(TSharedPtr<FTarnControlQueue> Queue);
	// The completion of every match assignment.
	TARNNET_API void HandleMatchAck(const FGuid& InstanceId, const FGuid& MatchId, bool bOk);

	// --- The push receiver (rooms to lobby).
	// Guards the settlement journal's memory (its lines and sets) against the receiver's thread;
	// held only for lookups and additions, never across file work, since the game thread's close
	// path takes it too.
	FCriticalSection SettlementLock;
	// Orders the receiver's writes to the journal file; the game thread never takes it.
	FCriticalSection SettlementFileLock;
	// Test switch: the first settlement is refused once.
	bool bFailJournalOnce = false;
	bool bJournalFailedOnce = false;
	// The listener's delegate: reads one push connection, checks each line's token, stores and
	// acknowledges settlements, hands accepted lines to the game thread and closes.
	TARNNET_API bool HandlePushConnection(FSocket* Connection, const FIPv4Endpoint& Remote);
	// The same for a message already read; closes and deletes the connection.
	TARNNET_API void HandlePushMessage(FSocket* Connection, const FIPv4Endpoint& Remote, const TArray<uint8>& Buffer);
	// How long a push connection may take to send its message.
	static constexpr double PushReadSeconds = 0.25;
	// Stores a RESULT line in the journal (true also when it was stored before).
	TARNNET_API bool RecordSettlementInJournal(const FString& Line, FString& OutError);
	// One accepted push line, on the game thread.
	TARNNET_API void HandlePushLine(const FString& Line);
	// The room a disconnected player may return to; an expired entry is removed and not found.
	TARNNET_API bool FindReconnectEntry(const FGuid& PlayerId, FGuid& OutInstanceId);
	// What the pushes brought, for the status report.
	int32 SettlementCount = 0;
	int32 DuplicateSettlementCount = 0;
	int32 ReconnectCount = 0;

	// --- Metrics: the table's counts and the counters above, kept as two documents.
	// Engine clock seconds of the last snapshot; 0 before the first.
	double LastMetricsTime = 0.0;
	FString LastMetricsJson;
	FString LastMetricsPrometheus;
	// Takes a snapshot when the interval has passed since the last one (at the first call too).
	TARNNET_API void TickMetrics();
	UFUNCTION(GetMetricsJson, FUNC_BlueprintCallable | FUNC_BlueprintPure | FUNC_Const)
	FString GetMetricsJson() const { return LastMetricsJson; }
	UFUNCTION(GetMetricsPrometheus, FUNC_BlueprintCallable | FUNC_BlueprintPure | FUNC_Const)
	FString GetMetricsPrometheus() const { return LastMetricsPrometheus; }
	// Writes the documents the metrics format asks for to the export directory, in the background.
	UFUNCTION(ExportMetrics, FUNC_BlueprintCallable, "Json", "Text")
	TARNNET_API void ExportMetrics(const FString& Json, const FString& Text);

	// Commands still queued are neither sent nor answered from here on.
	TARNNET_API void Deinitialize() override;
};
