// The program the session tests start as a room and as an owner, doing what a game's scripts
// would with the session manager:
//   room:  TarnSessionTestRoom <map URL> -PORT=<g> -SessionHealthPort=<h> -RoomOwnerPID=<pid> ...
//          a dedicated server that starts its health server once it is up;
//   owner: TarnSessionTestRoom -SessionOwner -ProjectDir=<dir>
//          starts one room of /Game/Maps/Arena with the options ?Listen, then idles.
// Either gives up after a minute, so that a failed test leaves nothing running. A room logs why
// it ended (its log is the "-abslog=" file the owner names), so a test can tell the rules apart.
#include "EbbrookSessionManager.h"
#include "Engine/Engine.h"
#include "Engine/GameInstance.h"
#include "EngineLoop.h"
#include "HAL/PlatformMisc.h"
#include "Misc/App.h"
#include "Misc/CommandLine.h"
#include "Misc/Parse.h"
#include "Logging/LogMacros.h"

DEFINE_LOG_CATEGORY_STATIC(LogSessionTestRoom, Log, All);

int main(int argc, char** argv)
{
	FEngineLoop EngineLoop;
	if (int32 Code = EngineLoop.PreInit(argc, argv)) return Code;
	const bool bOwner = FParse::Param(FCommandLine::Get(), TEXT("SessionOwner"));
	SetRunningDedicatedServer(!bOwner);
	if (int32 Code = EngineLoop.Init()) return Code;
	UGameInstance* GameInstance = GEngine ? GEngine->GetGameInstance() : nullptr;
	UEbbrookSessionManager* Manager = GameInstance ? GameInstance->GetSubsystem<UEbbrookSessionManager>() : nullptr;
	if (!Manager) return 3;
	if (bOwner)
	{
		Manager->InitSessionManager();
		int32 GamePort = 0, HealthPort = 0, Pid = 0;
		if (!Manager->StartSessionService(TSoftObjectPtr<UWorld>(FSoftObjectPath(TEXT("/Game/Maps/Arena.Arena"))), TEXT("?Listen"), false, GamePort, HealthPort, Pid))
			return 4;
	}
	else if (!Manager->StartSessionHealthServer(0))
	{
		UE_LOG(LogSessionTestRoom, Display, TEXT("RoomExit reason=%s"), Manager->ExitReason.IsEmpty() ? TEXT("HealthServerNotStarted") : *Manager->ExitReason);
		return 5;
	}
	FTSTicker::GetCoreTicker().AddTicker(TEXT("GiveUp"), 60.f, [](float) {
		FPlatformMisc::RequestExit(false);
		return false;
	});
	while (EngineLoop.ShouldContinue()) EngineLoop.Tick();
	if (!bOwner) UE_LOG(LogSessionTestRoom, Display, TEXT("RoomExit reason=%s"), Manager->ExitReason.IsEmpty() ? TEXT("none") : *Manager->ExitReason);
	EngineLoop.Exit();
	return EngineLoop.GetExitCode();
}
