#pragma once
// The session tests' world: a temporary project (its Saved folder holds the room files), a game
// instance with its session manager and a game world, and the settings put back after each test.
#include "EbbrookSessionManager.h"
#include "EbbrookSessionProject.h"
#include "Engine/GameInstance.h"
#include "Engine/World.h"
#include "HAL/PlatformProcess.h"
#include "HAL/PlatformTime.h"
#include "Misc/CommandLine.h"
#include "UObject/UObjectGlobals.h"

#include <cstdlib>
#include <filesystem>
#include <string>

// The folder every test of the process shares; made once, before any test, and removed when the
// process ends.
inline const std::string& SessionTestProjectDir()
{
	static const std::string Dir = [] {
		// This process stands in for a game, whose engine loop seeds the generator at start:
		// unseeded, every test process on the machine would draw the same room ports.
		FMath::RandInit(static_cast<int32>(static_cast<uint32>(FPlatformTime::Cycles64()) ^ (FPlatformProcess::GetCurrentProcessId() * 2654435761u)));
		std::string Pattern = (std::filesystem::temp_directory_path() / "ebbrook-session-XXXXXX").string();
		if (!mkdtemp(Pattern.data())) return std::string();
		FCommandLine::Set(*(FString(TEXT("-ProjectDir=\"")) + FString::FromUTF8(Pattern) + TEXT("\"")));
		// A copy of its own: the handler runs after the function's statics are gone.
		static const std::string* const Removed = new std::string(Pattern);
		std::atexit([] {
			std::error_code Ignored;
			std::filesystem::remove_all(*Removed, Ignored);
		});
		return Pattern;
	}();
	return Dir;
}

inline UEbbrookSessionProject& SessionSettings() { return *GetMutableDefault<UEbbrookSessionProject>(); }

// Records what the manager announces.
class UEbbrookClosedRecorder : public UObject
{
	UCLASS_BODY(UEbbrookClosedRecorder, UObject, TarnSessionV1Tests)

public:
	UFUNCTION(HandleClosed, FUNC_None, "ProcessId", "Reason")
	void HandleClosed(int32 ProcessId, const FString& Reason) { Closed.Add(FString::Printf(TEXT("%d %s"), ProcessId, *Reason)); }
	UFUNCTION(HandleConnectable, FUNC_None)
	void HandleConnectable() { Results.Add(TEXT("connectable")); }
	UFUNCTION(HandleTimeout, FUNC_None)
	void HandleTimeout() { Results.Add(TEXT("timeout")); }

	TArray<FString> Closed;
	TArray<FString> Results;
};

struct FSessionWorld
{
	FSessionWorld()
	{
		SessionTestProjectDir();
		Saved = NewObject<UEbbrookSessionProject>();
		Saved->AddToRoot();
		CopySettings(SessionSettings(), *Saved);
		GameInstance = NewObject<UGameInstance>();
		GameInstance->AddToRoot();
		GameInstance->Init();
		World = UWorld::CreateWorld(EWorldType::Game, false, NAME_None, GameInstance);
		World->AddToRoot();
		GameInstance->SetWorld(World);
		Manager = GameInstance->GetSubsystem<UEbbrookSessionManager>();
	}
	~FSessionWorld()
	{
		World->DestroyWorld(false);
		World->RemoveFromRoot();
		GameInstance->Shutdown();
		GameInstance->RemoveFromRoot();
		CopySettings(*Saved, SessionSettings());
		Saved->RemoveFromRoot();
	}
	FSessionWorld(const FSessionWorld&) = delete;
	FSessionWorld& operator=(const FSessionWorld&) = delete;

	static void CopySettings(const UEbbrookSessionProject& From, UEbbrookSessionProject& To)
	{
		To.PublicIP = From.PublicIP;
		To.ServerProgramPath = From.ServerProgramPath;
		To.GamePortRange = From.GamePortRange;
		To.ConnectCheckTimeout = From.ConnectCheckTimeout;
		To.EmptyRoomGraceSeconds = From.EmptyRoomGraceSeconds;
		To.FirstPlayerTimeoutSeconds = From.FirstPlayerTimeoutSeconds;
		To.PlayerSilenceTimeoutSeconds = From.PlayerSilenceTimeoutSeconds;
		To.RoomMaxLifetimeMinutes = From.RoomMaxLifetimeMinutes;
		To.RoomStartupTimeoutSeconds = From.RoomStartupTimeoutSeconds;
		To.RoomUnresponsiveSeconds = From.RoomUnresponsiveSeconds;
		To.RoomReaperIntervalSeconds = From.RoomReaperIntervalSeconds;
		To.RoomConnectionTimeoutSeconds = From.RoomConnectionTimeoutSeconds;
		To.bExitWhenOwnerProcessGone = From.bExitWhenOwnerProcessGone;
		To.LocalTestServerProgramPath = From.LocalTestServerProgramPath;
		To.LocalTestPublicIP = From.LocalTestPublicIP;
		To.bForceLocalTestMode = From.bForceLocalTestMode;
	}

	UEbbrookSessionProject* Saved = nullptr;
	UGameInstance* GameInstance = nullptr;
	UWorld* World = nullptr;
	UEbbrookSessionManager* Manager = nullptr;
};
