#pragma once
// The server text log: with -TarnNetTextLog a copy of the engine's whole log output goes to
// <project log dir>/TarnServer_<Room|Lobby>_<local start time>.txt, one file per process start.
// Files of this kind older than seven days are deleted at start. Off by default, and
// -TarnNetNoTextLog wins over -TarnNetTextLog.
#include "CoreTypes.h"
#include "Containers/UnrealString.h"

#ifndef TARNNET_API
#define TARNNET_API
#endif

// Run first by the online module's start, on every role. Registers "TarnNet.ServerLogPath"
// while the text log is active.
TARNNET_API void TarnStartServerTextLog();
// Module shutdown: unregisters the command, removes the device from the log and destroys it.
TARNNET_API void TarnStopServerTextLog();
// Empty while no text log is active.
TARNNET_API FString TarnGetServerTextLogPath();

// The body of a worker-thread task: writes Text to Path whole (the engine's default text
// encoding, no append). True when the write succeeded.
TARNNET_API bool TarnWriteTextFileTask(const FString& Text, const FString& Path);
