// The owner's half: the port pool, starting rooms, the room files, closing, the stale-file sweep,
// the owner tick with its health polls and the reaper.
#include "EbbrookSessionManager.h"

#include "EbbrookSessionPrivate.h"
#include "EbbrookSessionProject.h"
#include "Engine/NetDriver.h"
#include "HAL/FileManager.h"
#include "HAL/PlatformTime.h"
#include "Misc/CommandLine.h"
#include "Misc/FileHelper.h"
#include "Misc/Parse.h"
#include "Misc/Paths.h"
#include "PortProbe.h"
#include "SocketSubsystem.h"
#include "Sockets.h"

namespace
{
constexpr int32 MaxPortDraws = 512;

FString RoomFolder() { return FPaths::Combine(FPaths::ProjectSavedDir(), TEXT("TarnSessions")); }

// A room's game port takes what its net driver listens on; its health port only a TCP listener.
bool ProbeRoomPort(ISocketSubsystem& Sockets, int32 Port, bool bGamePort)
{
	if (bGamePort) return UNetDriver::CanListenOnPortNow(Sockets, Port);
	FInternetAddr Any;
	Any.SetAnyAddress();
	Any.SetPort(Port);
	return CanBindPortNow(Sockets, NAME_Stream, Any);
}

// The ports the kernel hands to outgoing connections; empty when it does not say. Any of them
// may be taken by a connection between the probe and the room's own bind.
FIntPoint OutgoingPortRange()
{
	FString Text;
	TArray<FString> Fields;
	if (FFileHelper::LoadFileToString(Text, TEXT("/proc/sys/net/ipv4/ip_local_port_range"))) Text.ParseIntoArrayWS(Fields);
	if (Fields.Num() < 2 || !Fields[0].IsNumeric() || !Fields[1].IsNumeric()) return FIntPoint(1, 0);
	return FIntPoint(FCString::Atoi(*Fields[0]), FCString::Atoi(*Fields[1]));
}

bool IsRunning(FProcHandle& Handle) { return Handle.IsValid() && FPlatformProcess::IsProcRunning(Handle); }

bool IsPidRunning(int32 Pid)
{
	if (Pid < 1) return false;
	FProcHandle Handle = FPlatformProcess::OpenProcess(static_cast<uint32>(Pid));
	const bool bRunning = IsRunning(Handle);
	if (Handle.IsValid()) FPlatformProcess::CloseProc(Handle);
	return bRunning;
}
}

int32 EbbrookCommandLineHealthPort()
{
	int32 Port = 0;
	FParse::Value(FCommandLine::Get(), TEXT("SessionHealthPort="), Port);
	return Port;
}

void EbbrookRemoveTicker(FTSTicker::FDelegateHandle& Handle)
{
	const FTSTicker::FDelegateHandle Held = Handle;
	Handle.reset();
	if (Held) FTSTicker::RemoveTicker(Held);
}

void EbbrookDestroySocket(FSocket*& Socket)
{
	if (!Socket) return;
	Socket->Close();
	if (ISocketSubsystem* Sockets = ISocketSubsystem::Get()) Sockets->DestroySocket(Socket);
	else delete Socket;
	Socket = nullptr;
}

double EbbrookPollInterval()
{
	const UEbbrookSessionProject* Settings = UEbbrookSessionProject::Get();
	return FMath::Max(Settings ? static_cast<double>(EbbrookReadFinite(Settings->RoomReaperIntervalSeconds, 2.f)) : 2.0, 0.5);
}

UEbbrookSessionManager::~UEbbrookSessionManager()
{
	EbbrookRemoveTicker(OwnerTickerHandle);
	EbbrookRemoveTicker(RoomTickerHandle);
	EbbrookDestroySocket(HealthListener);
	for (auto& Pair : RoomTable) EbbrookDestroySocket(Pair.Value.PollSocket);
	for (auto& Pair : ProcessTable)
		if (Pair.Value.IsValid()) FPlatformProcess::CloseProc(Pair.Value);
}

bool UEbbrookSessionManager::IsOwnerRole() const { return !HealthListener && !bRoomMode && EbbrookCommandLineHealthPort() < 1; }

void UEbbrookSessionManager::InitSessionManager()
{
	PortPool.Empty();
	const UEbbrookSessionProject* Settings = UEbbrookSessionProject::Get();
	if (!Settings) return;
	const int32 Low = FMath::Clamp(Settings->GamePortRange.X, 1, 65535);
	const int32 High = FMath::Clamp(Settings->GamePortRange.Y, 1, 65535);
	for (int32 Port = FMath::Min(Low, High); Port <= FMath::Max(Low, High); ++Port) PortPool.Add(Port, false);
	for (const auto& Pair : RoomTable)
	{
		if (bool* Used = PortPool.Find(Pair.Value.GamePort)) *Used = true;
		if (bool* Used = PortPool.Find(Pair.Value.HealthPort)) *Used = true;
	}
	if (HealthListener || bRoomMode || EbbrookCommandLineHealthPort() >= 1) return;
	StartOwnerTick();
	SweepStaleRoomFiles();
}

bool UEbbrookSessionManager::PickPortPair(int32& OutGamePort, int32& OutHealthPort)
{
	OutGamePort = OutHealthPort = 0;
	// Ports outside the outgoing range first: only there does a probed port stay free until the
	// room binds it. The rest are drawn from when those do not give a pair.
	const FIntPoint Outgoing = OutgoingPortRange();
	TArray<int32> Preferred, Other;
	for (const auto& Pair : PortPool)
		if (!Pair.Value && Pair.Key >= 1 && Pair.Key <= 65535) (Pair.Key >= Outgoing.X && Pair.Key <= Outgoing.Y ? Other : Preferred).Add(Pair.Key);
	if (Preferred.Num() + Other.Num() < 2) return false;
	ISocketSubsystem* Sockets = ISocketSubsystem::Get();
	// Random draws that never repeat a port, so a small pool is tried whole; a port refused as
	// the game port may still serve as the health port, so each pick draws afresh.
	const auto Draw = [&](bool bGamePort, int32 Except) {
		int32 Draws = 0;
		for (const TArray<int32>* Pool : {&Preferred, &Other})
		{
			TArray<int32> Left = *Pool;
			while (Left.Num() > 0 && Draws < MaxPortDraws)
			{
				const int32 Index = FMath::RandHelper(Left.Num());
				const int32 Port = Left[Index];
				Left.RemoveAtSwap(Index, 1, false);
				if (Port == Except) continue;
				++Draws;
				if (!Sockets || ProbeRoomPort(*Sockets, Port, bGamePort)) return Port;
			}
		}
		return 0;
	};
	const int32 Game = Draw(true, 0);
	const int32 Health = Game ? Draw(false, Game) : 0;
	if (!Health) return false;
	OutGamePort = Game;
	OutHealthPort = Health;
	return true;
}

bool UEbbrookSessionManager::StartSessionService(const TSoftObjectPtr<UWorld>& ServerMap, const FString& Options, bool bUseLog, int32& OutPort,
	int32& OutHealthPort, int32& ProcessId)
{
	OutPort = OutHealthPort = ProcessId = 0;
	const UEbbrookSessionProject* Settings = UEbbrookSessionProject::Get();
	if (!Settings || ServerMap.IsNull()) return false;
	const FString Program = EbbrookSessionRoomProgram();
	if (Program.IsEmpty() || !FPaths::FileExists(Program)) return false;
	if (PortPool.IsEmpty()) InitSessionManager();
	SweepExitedProcesses();
	int32 GamePort = 0, HealthPort = 0;
	if (!PickPortPair(GamePort, HealthPort)) return false;
	const FString Map = ServerMap.GetLongPackageName();
	if (Map.IsEmpty()) return false;

	TArray<FString> Items;
	FString Given = Options.TrimStartAndEnd();
	if (Given.StartsWith(TEXT("?"))) Given.RightChopInline(1);
	if (!Given.IsEmpty()) Items.Add(Given);
	const float ConnectionTimeout = EbbrookReadFinite(Settings->RoomConnectionTimeoutSeconds, 20.f);
	if (ConnectionTimeout > 0.f) Items.Add(FString::Printf(TEXT("ConnectionTimeout=%.0f"), ConnectionTimeout));
	const FString URL = Items.IsEmpty() ? Map : Map + TEXT("?") + FString::Join(Items, TEXT("&"));

	FString CommandLine = FString::Printf(TEXT("%s -PORT=%d -SessionHealthPort=%d -RoomOwnerPID=%u"), *URL, GamePort, HealthPort, FPlatformProcess::GetCurrentProcessId());
	const FString OwnerExe = FPlatformProcess::ExecutablePath();
	if (!OwnerExe.IsEmpty()) CommandLine += FString::Printf(TEXT(" -RoomOwnerExe=\"%s\""), *OwnerExe);
	int32 Slash = INDEX_NONE, Backslash = INDEX_NONE;
	Program.FindLastChar(TEXT('/'), Slash);
	Program.FindLastChar(TEXT('\\'), Backslash);
	const int32 Cut = FMath::Max(Slash, Backslash);
	const FString ProgramDir = Cut > 0 ? Program.Left(Cut) : FString();
	if (!ProgramDir.IsEmpty())
	{
		const FString LogPath = FPaths::Combine(ProgramDir, TEXT("Saved"), TEXT("Logs"), FString::Printf(TEXT("Room_%d.log"), GamePort));
		IFileManager::Get().MakeDirectory(*FPaths::GetPath(LogPath), true);
		CommandLine += FString::Printf(TEXT(" -abslog=\"%s\""), *LogPath);
	}
	if (bUseLog) CommandLine += TEXT(" -log");

	uint32 NewPid = 0;
	FProcHandle Handle = FPlatformProcess::CreateProc(*Program, *CommandLine, true, false, false, &NewPid, 0, nullptr, nullptr);
	if (!Handle.IsValid()) return false;

	OutPort = GamePort;
	OutHealthPort = HealthPort;
	ProcessId = static_cast<int32>(NewPid);
	PortPool.FindOrAdd(GamePort) = true;
	PortPool.FindOrAdd(HealthPort) = true;
	if (FProcHandle* Old = ProcessTable.Find(ProcessId); Old && Old->IsValid()) FPlatformProcess::CloseProc(*Old);
	ProcessTable.Add(ProcessId, Handle);
	if (FSessionRoomRecord* Old = RoomTable.Find(ProcessId)) EbbrookDestroySocket(Old->PollSocket);
	FSessionRoomRecord Record;
	Record.ProcessId = ProcessId;
	Record.GamePort = GamePort;
	Record.HealthPort = HealthPort;
	Record.ProgramPath = Program;
	Record.SpawnedAt = Record.NextPollAt = FPlatformTime::Seconds();
	RoomTable.Add(ProcessId, Record);
	if (IsOwnerRole())
	{
		StartOwnerTick();
		if (ProcessId > 0)
		{
			IFileManager::Get().MakeDirectory(*RoomFolder(), true);
			FFileHelper::SaveStringToFile(
				FString::Printf(TEXT("%d|%d|%d|%u|%s\n"), ProcessId, GamePort, HealthPort, FPlatformProcess::GetCurrentProcessId(), *Program), *RoomFilePath(ProcessId));
		}
	}
	return true;
}

FString UEbbrookSessionManager::RoomFilePath(int32 ProcessId) { return FPaths::Combine(RoomFolder(), FString::Printf(TEXT("room_%d.txt"), ProcessId)); }

bool UEbbrookSessionManager::CloseRoomInternal(int32 ProcessId, const FString& Reason, bool bAnnounce)
{
	FSessionRoomRecord* Record = RoomTable.Find(ProcessId);
	FProcHandle* Handle = ProcessTable.Find(ProcessId);
	if (!Record && !Handle) return false;
	if (Record) EndHealthPoll(*Record, FPlatformTime::Seconds(), EbbrookPollInterval());
	if (Handle)
	{
		if (Handle->IsValid())
		{
			FPlatformProcess::TerminateProc(*Handle, true);
			FPlatformProcess::CloseProc(*Handle);
		}
		ProcessTable.Remove(ProcessId);
	}
	if (Record)
	{
		if (bool* Used = PortPool.Find(Record->GamePort)) *Used = false;
		if (bool* Used = PortPool.Find(Record->HealthPort)) *Used = false;
		RoomTable.Remove(ProcessId);
	}
	if (IsOwnerRole() && ProcessId > 0) IFileManager::Get().Delete(*RoomFilePath(ProcessId), false, true, true);
	if (bAnnounce) OnRoomClosed.Broadcast(ProcessId, Reason);
	return true;
}

bool UEbbrookSessionManager::CloseRoom(int32 ProcessId) { return CloseRoomInternal(ProcessId, TEXT("ClosedByOwner"), true); }
bool UEbbrookSessionManager::StopSessionService(int32 ProcessId) { return CloseRoomInternal(ProcessId, TEXT("ClosedByOwner"), true); }

void UEbbrookSessionManager::StopAllSessionServices()
{
	TArray<int32> Ids;
	RoomTable.GetKeys(Ids);
	for (const int32 Id : Ids) CloseRoomInternal(Id, TEXT("StopAll"), true);
}

void UEbbrookSessionManager::SweepExitedProcesses()
{
	TArray<int32> Gone;
	for (auto& Pair : ProcessTable)
		if (!IsRunning(Pair.Value)) Gone.Add(Pair.Key);
	for (const int32 Id : Gone) CloseRoomInternal(Id, TEXT("ProcessExited"), true);
}

void UEbbrookSessionManager::SweepStaleRoomFiles()
{
	const FString Folder = RoomFolder();
	TArray<FString> Names;
	IFileManager::Get().FindFiles(Names, *FPaths::Combine(Folder, TEXT("room_*.txt")), true, false);
	const int32 Self = static_cast<int32>(FPlatformProcess::GetCurrentProcessId());
	for (const FString& Name : Names)
	{
		const FString Path = FPaths::Combine(Folder, Name);
		FString Text;
		if (!FFileHelper::LoadFileToString(Text, *Path)) continue;
		Text.TrimStartAndEndInline();
		if (Text.IsEmpty() || Text.StartsWith(TEXT("#")))
		{
			IFileManager::Get().Delete(*Path, false, true, true);
			continue;
		}
		TArray<FString> Fields;
		Text.ParseIntoArray(Fields, TEXT("|"), true);
		if (Fields.Num() < 5)
		{
			IFileManager::Get().Delete(*Path, false, true, true);
			continue;
		}
		const int32 RoomPid = FCString::Atoi(*Fields[0]);
		const int32 OwnerPidOfFile = FCString::Atoi(*Fields[3]);
		const FString& Program = Fields[4];
		if (RoomPid <= 0 || RoomPid == Self) continue;
		if (IsPidRunning(OwnerPidOfFile)) continue;

		// The owner is gone. The id is only a number from a file: end the process only when it
		// still runs the program the file names, never whatever took the id over since.
		FProcHandle Room = FPlatformProcess::OpenProcess(static_cast<uint32>(RoomPid));
		if (IsRunning(Room))
		{
			const FString Image = FPlatformProcess::GetApplicationName(static_cast<uint32>(RoomPid));
			if (!Image.IsEmpty() && !Program.IsEmpty() && FPaths::GetCleanFilename(Image).Equals(FPaths::GetCleanFilename(Program), ESearchCase::IgnoreCase))
				FPlatformProcess::TerminateProc(Room, true);
		}
		if (Room.IsValid()) FPlatformProcess::CloseProc(Room);
		IFileManager::Get().Delete(*Path, false, true, true);
	}
}

bool UEbbrookSessionManager::QueryProcessPort(int32 ProcessId, int32& GamePort, int32& CheckPort)
{
	SweepExitedProcesses();
	const FSessionRoomRecord* Record = RoomTable.Find(ProcessId);
	GamePort = Record ? Record->GamePort : 0;
	CheckPort = Record ? Record->HealthPort : 0;
	return Record != nullptr;
}

bool UEbbrookSessionManager::IsSessionServiceRunning(int32 ProcessId)
{
	FProcHandle* Handle = ProcessTable.Find(ProcessId);
	return Handle && IsRunning(*Handle);
}

int32 UEbbrookSessionManager::GetRoomPlayerCount(int32 ProcessId) const
{
	const FSessionRoomRecord* Record = RoomTable.Find(ProcessId);
	return Record && Record->bAnswered ? Record->PlayerCount : -1;
}

int32 UEbbrookSessionManager::GetAvailablePortCount() const
{
	int32 Count = 0;
	for (const auto& Pair : PortPool)
		if (!Pair.Value) ++Count;
	return Count;
}

FString UEbbrookSessionManager::GetPublicIP() const { return EbbrookSessionPublicAddress(); }

void UEbbrookSessionManager::Deinitialize()
{
	StopSessionHealthServer();
	TArray<int32> Ids;
	RoomTable.GetKeys(Ids);
	for (const int32 Id : Ids) CloseRoomInternal(Id, TEXT("LobbyShutdown"), false);
	EbbrookRemoveTicker(OwnerTickerHandle);
	Super::Deinitialize();
}

void UEbbrookSessionManager::StartOwnerTick()
{
	if (!IsOwnerRole() || OwnerTickerHandle) return;
	TWeakObjectPtr<UEbbrookSessionManager> WeakThis(this);
	OwnerTickerHandle = FTSTicker::GetCoreTicker().AddTicker(TEXT("EbbrookSessionOwner"), 0.1f, [WeakThis](float DeltaTime) {
		UEbbrookSessionManager* Manager = WeakThis.Get();
		return Manager ? Manager->OwnerTick(DeltaTime) : false;
	});
}

bool UEbbrookSessionManager::OwnerTick(float DeltaTime)
{
	PollRooms();
	ReaperElapsed += DeltaTime;
	if (ReaperElapsed >= EbbrookPollInterval())
	{
		ReaperElapsed = 0.0;
		RunReaper();
	}
	return true;
}

void UEbbrookSessionManager::RunReaper()
{
	const double Now = FPlatformTime::Seconds();
	const UEbbrookSessionProject* Settings = UEbbrookSessionProject::Get();
	const double Startup = Settings ? EbbrookReadFinite(Settings->RoomStartupTimeoutSeconds, 120.f) : 120.0;
	const double Unresponsive = Settings ? EbbrookReadFinite(Settings->RoomUnresponsiveSeconds, 20.f) : 20.0;
	const double Lifetime = Settings ? EbbrookReadFinite(Settings->RoomMaxLifetimeMinutes, 180.f) * 60.0 : 0.0;
	const double EmptyLimit = Settings ? FMath::Max(EbbrookReadFinite(Settings->EmptyRoomGraceSeconds, 30.f) + 30.0, 60.0) : 60.0;
	TArray<int32> Ids;
	RoomTable.GetKeys(Ids);
	for (const int32 Id : Ids)
	{
		const FSessionRoomRecord* Record = RoomTable.Find(Id);
		if (!Record) continue;
		FProcHandle* Handle = ProcessTable.Find(Id);
		const TCHAR* Reason = nullptr;
		if (!Handle || !IsRunning(*Handle)) Reason = TEXT("ProcessExited");
		else if (!Record->bAnswered)
		{
			if (Startup > 0.0 && Now - Record->SpawnedAt > Startup) Reason = TEXT("StartupTimeout");
		}
		else if (Unresponsive > 0.0 && Now - Record->LastReplyAt > Unresponsive) Reason = TEXT("Unresponsive");
		else if (Lifetime > 0.0 && Now - Record->SpawnedAt > Lifetime) Reason = TEXT("LifetimeExceeded");
		else if (Record->bHadPlayer && Record->PlayerCount == 0 && Record->EmptySince > 0.0 && Now - Record->EmptySince > EmptyLimit) Reason = TEXT("EmptyRoom");
		if (Reason) CloseRoomInternal(Id, Reason, true);
	}
}

void UEbbrookSessionManager::EndHealthPoll(FSessionRoomRecord& Record, double Now, double Interval)
{
	EbbrookDestroySocket(Record.PollSocket);
	Record.PollState = 0;
	Record.NextPollAt = Now + Interval;
}

void UEbbrookSessionManager::ApplyHealthReply(FSessionRoomRecord& Record, const FString& Text, double Now)
{
	Record.LastReplyAt = Now;
	Record.bAnswered = true;
	TArray<FString> Fields;
	Text.TrimStartAndEnd().ParseIntoArray(Fields, TEXT(";"), true);
	if (Fields.Num() < 2 || !Fields[0].Equals(TEXT("OK"), ESearchCase::IgnoreCase) || !Fields[1].IsNumeric()) return;
	const int32 Players = FCString::Atoi(*Fields[1]);
	if (Players > 0)
	{
		Record.bHadPlayer = true;
		Record.EmptySince = 0.0;
	}
	else if (Record.EmptySince <= 0.0)
	{
		Record.EmptySince = Now;
	}
	Record.PlayerCount = Players;
}

void UEbbrookSessionManager::PollRooms()
{
	const double Interval = EbbrookPollInterval();
	ISocketSubsystem* Sockets = ISocketSubsystem::Get();
	for (auto& Pair : RoomTable)
	{
		FSessionRoomRecord& Record = Pair.Value;
		if (Record.HealthPort < 1) continue;
		const double Now = FPlatformTime::Seconds();
		if (Record.PollState == 0)
		{
			if (Now < Record.NextPollAt) continue;
			EbbrookDestroySocket(Record.PollSocket);
			Record.PollDeadline = Now + Interval;
			FSocket* Socket = Sockets ? Sockets->CreateSocket(NAME_Stream, TEXT("EbbrookSessionHealthPoll")) : nullptr;
			if (!Socket)
			{
				EndHealthPoll(Record, Now, Interval);
				continue;
			}
			Socket->SetNonBlocking(true);
			FInternetAddr Room;
			Room.SetLoopbackAddress();
			Room.SetPort(Record.HealthPort);
			Socket->Connect(Room);
			Record.PollSocket = Socket;
			Record.PollState = 1;
			continue;
		}
		if (!Record.PollSocket || Now > Record.PollDeadline)
		{
			EndHealthPoll(Record, Now, Interval);
			continue;
		}
		if (Record.PollState == 1)
		{
			const ESocketConnectionState State = Record.PollSocket->GetConnectionState();
			if (State == SCS_ConnectionError) EndHealthPoll(Record, Now, Interval);
			else if (State == SCS_Connected) Record.PollState = 2;
			continue;
		}
		uint32 Pending = 0;
		if (!Record.PollSocket->HasPendingData(Pending)) continue;
		uint8 Buffer[255];
		int32 Read = 0;
		if (Record.PollSocket->Recv(Buffer, sizeof(Buffer), Read) && Read > 0)
		{
			FString Text;
			for (int32 I = 0; I < Read; ++I) Text += static_cast<TCHAR>(Buffer[I]);
			ApplyHealthReply(Record, Text, Now);
		}
		EndHealthPoll(Record, Now, Interval);
	}
}
