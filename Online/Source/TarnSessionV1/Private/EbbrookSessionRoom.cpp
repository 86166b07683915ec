// The room's half: the health listener and its status line, the room tick and the rules by
// which a room ends itself.
#include "EbbrookSessionManager.h"

#include "EbbrookSessionPrivate.h"
#include "EbbrookSessionProject.h"
#include "Engine/GameInstance.h"
#include "Engine/NetConnection.h"
#include "Engine/NetDriver.h"
#include "Engine/World.h"
#include "GameFramework/PlayerController.h"
#include "HAL/PlatformMisc.h"
#include "HAL/PlatformTime.h"
#include "Misc/CommandLine.h"
#include "Misc/Parse.h"
#include "Misc/Paths.h"
#include "SocketSubsystem.h"
#include "Sockets.h"

namespace
{
// Caps the replies of one tick so that a burst of polls can't hold the game thread; further
// connections wait for the next tick.
constexpr int32 MaxRequestsPerTick = 16;
constexpr double RoomCheckPeriod = 0.5;
constexpr double OwnerCheckPeriod = 2.0;
}

// A repeat call for the port already in use changes nothing, so the room's age and empty time run
// on. Another port closes the old listener first and starts all the room's clocks again.
bool UEbbrookSessionManager::StartSessionHealthServer(int32 Port)
{
	if (Port == 0) Port = EbbrookCommandLineHealthPort();
	if (Port < 1 || Port > 65535) return false;
	if (HealthListener && HealthServerPort == Port) return true;
	StopSessionHealthServer();
	ISocketSubsystem* Sockets = ISocketSubsystem::Get();
	if (!Sockets) return false;
	FSocket* Socket = Sockets->CreateSocket(NAME_Stream, TEXT("EbbrookSessionHealthServer"));
	if (!Socket) return false;
	FInternetAddr Any;
	Any.SetAnyAddress();
	Any.SetPort(Port);
	Socket->SetReuseAddr(true);
	Socket->SetNonBlocking(true);
	if (!Socket->Bind(Any) || !Socket->Listen(8))
	{
		EbbrookDestroySocket(Socket);
		HealthServerPort = 0;
		// A room that cannot be reached cannot be watched: it gives up rather than linger.
		if (EbbrookCommandLineHealthPort() >= 1) ExitRoom(TEXT("HealthPortBindFailed"));
		return false;
	}
	HealthListener = Socket;
	HealthServerPort = Port;
	HealthServerStartTime = FPlatformTime::Seconds();
	RoomEmptySince = 0.0;
	RoomCheckElapsed = 0.0;
	LastOwnerCheckTime = 0.0;
	bRoomHadPlayer = false;
	bExiting = false;
	// Cleared before parsing because FParse::Value leaves its target alone when the key is absent;
	// a restart would otherwise keep the earlier owner.
	OwnerPid = 0;
	FParse::Value(FCommandLine::Get(), TEXT("RoomOwnerPID="), OwnerPid);
	OwnerExePath.Empty();
	FParse::Value(FCommandLine::Get(), TEXT("RoomOwnerExe="), OwnerExePath);
	// Needs both values parsed above, and runs now rather than at the first check so that the
	// handle is taken as early as possible.
	IdentifyOwner();
	bRoomMode = true;
	EbbrookRemoveTicker(RoomTickerHandle);
	// The core ticker doesn't keep the manager alive: once the object is gone the callback returns
	// false, which drops the registration.
	TWeakObjectPtr<UEbbrookSessionManager> WeakThis(this);
	RoomTickerHandle = FTSTicker::GetCoreTicker().AddTicker(TEXT("EbbrookSessionRoom"), 0.1f, [WeakThis](float DeltaTime) {
		UEbbrookSessionManager* Manager = WeakThis.Get();
		return Manager ? Manager->RoomTick(DeltaTime) : false;
	});
	return true;
}

// Shared by restart and ExitRoom, so it leaves bExiting alone. Clearing IdentifiedOwnerPid
// together with the handle makes a later owner check identify the owner again.
void UEbbrookSessionManager::StopSessionHealthServer()
{
	bRoomMode = false;
	EbbrookRemoveTicker(RoomTickerHandle);
	EbbrookDestroySocket(HealthListener);
	HealthServerPort = 0;
	if (OwnerProcess.IsValid()) FPlatformProcess::CloseProc(OwnerProcess);
	IdentifiedOwnerPid = 0;
}

int32 UEbbrookSessionManager::CountPresentPlayers() const
{
	const UGameInstance* GameInstance = GetGameInstance();
	const UWorld* World = GameInstance ? GameInstance->GetWorld() : nullptr;
	if (!World) return 0;
	const UNetDriver* Driver = World->GetNetDriver();
	// Without a network driver there are no client connections to judge, so the world's player
	// controllers are counted.
	if (!Driver) return World->GetNumPlayerControllers();
	const UEbbrookSessionProject* Settings = UEbbrookSessionProject::Get();
	// A limit of 0, or a negative one raised to 0, turns the silence test off: each non-null
	// connection then counts.
	const double Limit = FMath::Max(Settings ? static_cast<double>(EbbrookReadFinite(Settings->PlayerSilenceTimeoutSeconds, 10.f)) : 10.0, 0.0);
	const double Now = FPlatformTime::Seconds();
	int32 Count = 0;
	for (const UNetConnection* Connection : Driver->ClientConnections)
	{
		if (!Connection) continue;
		const double Last = Connection->LastReceiveTime;
		// A connection that has no PlayerController yet still counts, so a client that is joining
		// keeps the room from looking empty.
		const bool bSilent = Limit > 0.0 && Connection->PlayerController && Last > 0.0 && Last <= Now && Now - Last > Limit;
		if (!bSilent) ++Count;
	}
	return Count;
}

FString UEbbrookSessionManager::BuildStatusLine() const
{
	const UGameInstance* GameInstance = GetGameInstance();
	const UWorld* World = GameInstance ? GameInstance->GetWorld() : nullptr;
	const bool bServing = World && World->GetNetDriver();
	// The cast drops the fraction: 95.8 s of listening with two players and a driver gives
	// "OK;2;1;95".
	const int32 Seconds = HealthServerStartTime > 0.0 ? static_cast<int32>(FPlatformTime::Seconds() - HealthServerStartTime) : 0;
	return FString::Printf(TEXT("OK;%d;%d;%d\n"), CountPresentPlayers(), bServing ? 1 : 0, Seconds);
}

// Connecting is the whole request: nothing is read from the client, which gets one status line and
// is closed.
void UEbbrookSessionManager::ServeHealthRequests()
{
	if (!HealthListener) return;
	for (int32 Served = 0; Served < MaxRequestsPerTick; ++Served)
	{
		bool bPending = false;
		if (!HealthListener->HasPendingConnection(bPending) || !bPending) return;
		FSocket* Client = HealthListener->Accept(TEXT("EbbrookSessionHealthClient"));
		if (!Client) return;
		const std::string Line = BuildStatusLine().ToUTF8();
		int32 Sent = 0;
		Client->Send(reinterpret_cast<const uint8*>(Line.data()), static_cast<int32>(Line.size()), Sent);
		EbbrookDestroySocket(Client);
	}
}

// Polls are answered on every tick, the exit rules only once 0.5 s has added up: with ticks of
// 0.12 s, on the fifth (0.6 s). Returning false ends the ticker, so each path that leaves the room
// exiting must do so.
bool UEbbrookSessionManager::RoomTick(float DeltaTime)
{
	if (!bRoomMode || bExiting) return false;
	ServeHealthRequests();
	RoomCheckElapsed += DeltaTime;
	if (RoomCheckElapsed < RoomCheckPeriod) return true;
	RoomCheckElapsed = 0.0;
	CheckOwnerProcess();
	if (bExiting) return false;
	CheckRoomExit();
	return !bExiting;
}

// Leaves OwnerProcess invalid when the process can't be opened or runs another program, and
// CheckOwnerProcess then takes the owner for gone. The id is recorded first, so a failed attempt
// isn't repeated for the same id.
void UEbbrookSessionManager::IdentifyOwner()
{
	if (OwnerProcess.IsValid()) FPlatformProcess::CloseProc(OwnerProcess);
	IdentifiedOwnerPid = OwnerPid;
	if (OwnerPid < 1) return;
	// The handle remembers when the process began, so a later process that is given the same id
	// after the owner ended is not taken for it.
	OwnerProcess = FPlatformProcess::OpenProcess(OwnerPid);
	if (!OwnerProcess.IsValid() || OwnerExePath.IsEmpty()) return;
	// An unreadable image name proves nothing either way; a readable one must be the owner's.
	const FString Image = FPlatformProcess::GetApplicationName(OwnerPid);
	if (!Image.IsEmpty() && !FPaths::GetCleanFilename(Image).Equals(FPaths::GetCleanFilename(OwnerExePath), ESearchCase::IgnoreCase))
		FPlatformProcess::CloseProc(OwnerProcess);
}

void UEbbrookSessionManager::CheckOwnerProcess()
{
	const UEbbrookSessionProject* Settings = UEbbrookSessionProject::Get();
	// A room started without an owner id is never ended by this rule.
	if (!Settings || !Settings->bExitWhenOwnerProcessGone || OwnerPid < 1) return;
	const double Now = FPlatformTime::Seconds();
	if (Now - LastOwnerCheckTime < OwnerCheckPeriod) return;
	LastOwnerCheckTime = Now;
	if (IdentifiedOwnerPid != OwnerPid) IdentifyOwner();
	const bool bAlive = OwnerProcess.IsValid() && FPlatformProcess::IsProcRunning(OwnerProcess);
	if (!bAlive) ExitRoom(FString::Printf(TEXT("OwnerProcessGone(pid=%d)"), static_cast<int32>(OwnerPid)));
}

void UEbbrookSessionManager::CheckRoomExit()
{
	if (bExiting) return;
	const double Now = FPlatformTime::Seconds();
	const UGameInstance* GameInstance = GetGameInstance();
	const UWorld* World = GameInstance ? GameInstance->GetWorld() : nullptr;
	const bool bServing = World && World->GetNetDriver();
	// Empty time starts only while a driver exists, so loading a map doesn't count as standing
	// empty. RoomEmptySince keeps the first empty check's time; 0 means not empty.
	if (bServing)
	{
		if (CountPresentPlayers() > 0)
		{
			bRoomHadPlayer = true;
			RoomEmptySince = 0.0;
		}
		else if (RoomEmptySince <= 0.0)
		{
			RoomEmptySince = Now;
		}
	}
	const UEbbrookSessionProject* Settings = UEbbrookSessionProject::Get();
	// Without settings the lifetime rule is off, while the two limits below fall back to 30 s and
	// 180 s. The default 180 minutes become 10800 s.
	const double Lifetime = Settings ? EbbrookReadFinite(Settings->RoomMaxLifetimeMinutes, 180.f) * 60.0 : 0.0;
	const double Grace = FMath::Max(Settings ? static_cast<double>(EbbrookReadFinite(Settings->EmptyRoomGraceSeconds, 30.f)) : 30.0, 0.0);
	const double FirstPlayer = FMath::Max(Settings ? static_cast<double>(EbbrookReadFinite(Settings->FirstPlayerTimeoutSeconds, 180.f)) : 180.0, 0.0);
	const double Age = HealthServerStartTime > 0.0 ? Now - HealthServerStartTime : 0.0;
	if (Lifetime > 0.0 && Age >= Lifetime)
	{
		ExitRoom(FString::Printf(TEXT("LifetimeExceeded(age=%.0fs)"), Age));
		return;
	}
	// The lifetime rule above also ends a room that never gets a driver; the player rules need
	// one.
	if (!bServing) return;
	if (bRoomHadPlayer)
	{
		// With a grace of 30 s, a room first seen empty at 100.5 ends at the first check from
		// 130.5 on. A grace of 0 keeps it open.
		if (Grace > 0.0 && RoomEmptySince > 0.0 && Now - RoomEmptySince >= Grace)
			ExitRoom(FString::Printf(TEXT("EmptyRoom(empty=%.0fs)"), Now - RoomEmptySince));
	}
	else if (FirstPlayer > 0.0 && Age >= FirstPlayer)
	{
		ExitRoom(FString::Printf(TEXT("NeverHadPlayer(age=%.0fs)"), Age));
	}
}

void UEbbrookSessionManager::ExitRoom(const FString& Reason)
{
	if (bExiting) return;
	// Set before anything else so that the first reason stands and the running tick stops.
	// RequestExit(false) asks for an orderly exit, so code can still run after this call.
	bExiting = true;
	ExitReason = Reason;
	StopSessionHealthServer();
	FPlatformMisc::RequestExit(false);
}
