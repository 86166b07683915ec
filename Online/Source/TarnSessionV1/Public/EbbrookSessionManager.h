#pragma once
// Starts, watches and closes room server processes on this machine for the game's own session
// flow. One class, two roles: the owner (a process without "-SessionHealthPort=") starts rooms,
// gives each a game port and a health port, polls their health and reaps them; a room (started
// with "-SessionHealthPort=") answers health polls and exits by itself when its owner is gone,
// it ran too long, it stayed empty or no player ever came. Blueprints drive it: nothing starts
// when the subsystem is created. Game thread only; nothing here logs.
#include "CoreMinimal.h"
#include "Containers/Ticker.h"
#include "Engine/World.h"
#include "HAL/PlatformProcess.h"
#include "Subsystems/GameInstanceSubsystem.h"
#include "UObject/ScriptDelegates.h"
#include "UObject/SoftObjectPtr.h"

#ifndef TARNSESSIONV1_API
#define TARNSESSIONV1_API
#endif

class FSocket;

DECLARE_DYNAMIC_MULTICAST_DELEGATE_TwoParams(FOnEbbrookRoomClosed, int32, ProcessId, const FString&, Reason);

// One started room, as the owner knows it. Times are FPlatformTime::Seconds.
struct FSessionRoomRecord
{
	int32 ProcessId = 0;
	int32 GamePort = 0;
	int32 HealthPort = 0;
	FString ProgramPath;
	double SpawnedAt = 0.0;
	// Last health reply (any reply counts).
	double LastReplyAt = 0.0;
	// Present players of the last well-formed reply; -1 before the first.
	int32 PlayerCount = -1;
	bool bHadPlayer = false;
	// First reported empty; 0 while not empty.
	double EmptySince = 0.0;
	bool bAnswered = false;
	// The owner's health poll: 0 idle, 1 connecting, 2 connected.
	FSocket* PollSocket = nullptr;
	uint8 PollState = 0;
	double PollDeadline = 0.0;
	double NextPollAt = 0.0;
};

class UEbbrookSessionManager : public UGameInstanceSubsystem
{
	UCLASS_BODY(UEbbrookSessionManager, UGameInstanceSubsystem, TarnSessionV1)

public:
	TARNSESSIONV1_API ~UEbbrookSessionManager() override;

	UPROPERTY(OnRoomClosed, CPF_BlueprintAssignable)
	FOnEbbrookRoomClosed OnRoomClosed;

	// Builds the port pool; in the owner role also starts the owner tick and ends the rooms of
	// an earlier owner that died.
	UFUNCTION(InitSessionManager, FUNC_BlueprintCallable)
	TARNSESSIONV1_API void InitSessionManager();
	// Starts one room of ServerMap; false with every output 0 when anything is missing.
	UFUNCTION(StartSessionService, FUNC_BlueprintCallable, "ServerMap", "Options", "bUseLog", "OutPort", "OutHealthPort", "ProcessId")
	TARNSESSIONV1_API bool StartSessionService(const TSoftObjectPtr<UWorld>& ServerMap, const FString& Options, bool bUseLog, int32& OutPort, int32& OutHealthPort,
		int32& ProcessId);
	UFUNCTION(CloseRoom, FUNC_BlueprintCallable, "ProcessId")
	TARNSESSIONV1_API bool CloseRoom(int32 ProcessId);
	UFUNCTION(StopSessionService, FUNC_BlueprintCallable, "ProcessId")
	TARNSESSIONV1_API bool StopSessionService(int32 ProcessId);
	UFUNCTION(StopAllSessionServices, FUNC_BlueprintCallable)
	TARNSESSIONV1_API void StopAllSessionServices();
	UFUNCTION(QueryProcessPort, FUNC_BlueprintCallable, "ProcessId", "GamePort", "CheckPort")
	TARNSESSIONV1_API bool QueryProcessPort(int32 ProcessId, int32& GamePort, int32& CheckPort);
	UFUNCTION(IsSessionServiceRunning, FUNC_BlueprintCallable, "ProcessId")
	TARNSESSIONV1_API bool IsSessionServiceRunning(int32 ProcessId);
	// -1 until the room's first health reply.
	UFUNCTION(GetRoomPlayerCount, FUNC_BlueprintCallable | FUNC_BlueprintPure | FUNC_Const, "ProcessId")
	TARNSESSIONV1_API int32 GetRoomPlayerCount(int32 ProcessId) const;
	UFUNCTION(GetAvailablePortCount, FUNC_BlueprintCallable | FUNC_BlueprintPure | FUNC_Const)
	TARNSESSIONV1_API int32 GetAvailablePortCount() const;
	UFUNCTION(GetPublicIP, FUNC_BlueprintCallable | FUNC_Const)
	TARNSESSIONV1_API FString GetPublicIP() const;
	// Room side: listens on Port (0: the command line's "-SessionHealthPort=") and starts the
	// room tick. A room that cannot bind its port exits.
	UFUNCTION(StartSessionHealthServer, FUNC_BlueprintCallable, "Port")
	TARNSESSIONV1_API bool StartSessionHealthServer(int32 Port);
	UFUNCTION(StopSessionHealthServer, FUNC_BlueprintCallable)
	TARNSESSIONV1_API void StopSessionHealthServer();

	TARNSESSIONV1_API void Deinitialize() override;

	// --- owner ---
	TARNSESSIONV1_API bool CloseRoomInternal(int32 ProcessId, const FString& Reason, bool bAnnounce);
	TARNSESSIONV1_API void SweepExitedProcesses();
	// Two distinct free ports of the pool that bind now (TCP and UDP for the game, TCP for
	// health), outside the kernel's outgoing range where the pool allows; marks nothing.
	TARNSESSIONV1_API bool PickPortPair(int32& OutGamePort, int32& OutHealthPort);
	TARNSESSIONV1_API void SweepStaleRoomFiles();
	TARNSESSIONV1_API static FString RoomFilePath(int32 ProcessId);
	TARNSESSIONV1_API void StartOwnerTick();
	TARNSESSIONV1_API bool OwnerTick(float DeltaTime);
	TARNSESSIONV1_API void RunReaper();
	TARNSESSIONV1_API void PollRooms();
	TARNSESSIONV1_API static void EndHealthPoll(FSessionRoomRecord& Record, double Now, double Interval);
	TARNSESSIONV1_API static void ApplyHealthReply(FSessionRoomRecord& Record, const FString& Text, double Now);
	// No health listener, not in room mode, no "-SessionHealthPort=" of 1 or more.
	TARNSESSIONV1_API bool IsOwnerRole() const;

	// --- room ---
	TARNSESSIONV1_API bool RoomTick(float DeltaTime);
	TARNSESSIONV1_API void ServeHealthRequests();
	TARNSESSIONV1_API int32 CountPresentPlayers() const;
	// "OK;<players>;<1 with a network driver>;<seconds listening>\n".
	TARNSESSIONV1_API FString BuildStatusLine() const;
	// Takes hold of the process OwnerPid names, if it runs the program OwnerExePath names.
	TARNSESSIONV1_API void IdentifyOwner();
	TARNSESSIONV1_API void CheckOwnerProcess();
	TARNSESSIONV1_API void CheckRoomExit();
	TARNSESSIONV1_API void ExitRoom(const FString& Reason);

	// Owner state.
	TMap<int32, bool> PortPool;
	TMap<int32, FProcHandle> ProcessTable;
	TMap<int32, FSessionRoomRecord> RoomTable;
	FTSTicker::FDelegateHandle OwnerTickerHandle;
	double ReaperElapsed = 0.0;

	// Room state.
	FSocket* HealthListener = nullptr;
	int32 HealthServerPort = 0;
	FTSTicker::FDelegateHandle RoomTickerHandle;
	bool bRoomMode = false;
	bool bExiting = false;
	double HealthServerStartTime = 0.0;
	double RoomEmptySince = 0.0;
	bool bRoomHadPlayer = false;
	double RoomCheckElapsed = 0.0;
	double LastOwnerCheckTime = 0.0;
	uint32 OwnerPid = 0;
	FString OwnerExePath;
	// The owner as identified when the watch began (OwnerPid at that time): a process id names
	// a process only while it runs, so the handle, not the id, is what is watched.
	FProcHandle OwnerProcess;
	uint32 IdentifiedOwnerPid = 0;
	// Why the room exits, once it does; read by nothing but tests and debuggers.
	FString ExitReason;
};
