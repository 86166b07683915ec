#pragma once
// The online module "TarnNet". Its start announces the versions this process speaks in the
// "Module" event log, makes the engine's network-version handshake an exact match of the API
// version (or the one forced with -TarnNetForcedApiVersion=), checks the settings, reports the
// match policy, runs the start-up self-tests asked for on the command line and registers the
// two debugging commands. Its shut-down undoes the registrations and closes the server text log.
#include "CoreTypes.h"
#include "Containers/Array.h"
#include "Containers/UnrealString.h"
#include "Modules/ModuleInterface.h"

#ifndef TARNNET_API
#define TARNNET_API
#endif

class UWorld;

// What this build speaks; the lobby passes the API version to its rooms.
inline constexpr int32 TarnApiVersion = 1;
inline constexpr int32 TarnProtocolVersion = 1;

class FTarnNetModule : public IModuleInterface
{
public:
	TARNNET_API void StartupModule() override;
	TARNNET_API void ShutdownModule() override;
};

// 0 when not forced. Set once at start-up, before the version hooks are bound.
TARNNET_API uint32 TarnGetForcedApiVersion();
// Set by -TarnNetSelfTest at start-up; read by the end-to-end self-test.
TARNNET_API bool TarnIsSelfTestArmed();
// Stops a self-test that failed; the next tick ends it.
TARNNET_API void TarnDisarmSelfTest();

// The command-line self-tests, in their fixed order; each writes one line, pass or fail.
TARNNET_API void TarnRunStartupSelfTests();
// The end-to-end self-test's step on the core ticker; true to keep ticking.
TARNNET_API bool TarnSelfTestTick();

// "TarnNet.DebugAssign [Mode]": a room spawned without a match ("1v1" by default).
TARNNET_API void TarnDebugAssign(const TArray<FString>& Args, UWorld* World);
// "TarnNet.Status": the instance table and the queue length, one line per record.
TARNNET_API void TarnLogStatusSnapshot(UWorld* World);
