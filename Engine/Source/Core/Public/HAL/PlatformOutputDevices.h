#pragma once
// The log's devices for the running program. The executable calls SetupOutputDevices once,
// after the command line and the project name are set:
//   the log file: -abslog=<path> when given (rooms get one per port), else
//                 <project>/Saved/Logs/<project name>.log;
//   standard output: with -log, every log line as written to the file.
// Lines logged before the call are written to both as well.
#include "Containers/UnrealString.h"

class FOutputDeviceFile;

struct FPlatformOutputDevices
{
	CORE_API static FString GetAbsoluteLogFilename();
	CORE_API static void SetupOutputDevices();
	// The log file device, once set up; null before.
	CORE_API static FOutputDeviceFile* GetLog();
	// Flushes and closes every device of the log; at program exit.
	CORE_API static void TearDown();
};
