#pragma once
// Process-wide state the engine layer shares between modules.
#include "Logging/LogMacros.h"

class FOutputDeviceRedirector;

// The frame loop advances it once a frame; log lines show it modulo 1000.
extern CORE_API uint64 GFrameCounter;
// The game thread's 32-bit frame number, stepped with GFrameCounter: always its low 32 bits.
extern CORE_API uint32 GFrameNumber;

// True once the frame loop runs, until the program begins to exit.
extern CORE_API bool GIsRunning;

// The log: every UE_LOG line goes through it to the devices it holds.
extern CORE_API FOutputDeviceRedirector* GLog;

CORE_API DECLARE_LOG_CATEGORY_EXTERN(LogTemp, Log, All);
CORE_API DECLARE_LOG_CATEGORY_EXTERN(LogCore, Log, All);
CORE_API DECLARE_LOG_CATEGORY_EXTERN(LogInit, Log, All);
CORE_API DECLARE_LOG_CATEGORY_EXTERN(LogExit, Log, All);
CORE_API DECLARE_LOG_CATEGORY_EXTERN(LogExec, Warning, All);
CORE_API DECLARE_LOG_CATEGORY_EXTERN(LogConsoleResponse, Log, All);
CORE_API DECLARE_LOG_CATEGORY_EXTERN(LogConsoleManager, Log, All);
CORE_API DECLARE_LOG_CATEGORY_EXTERN(LogConfig, Log, All);
CORE_API DECLARE_LOG_CATEGORY_EXTERN(LogOutputDevice, Log, All);
CORE_API DECLARE_LOG_CATEGORY_EXTERN(LogHAL, Log, All);
