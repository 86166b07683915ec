#pragma once
// How the lobby starts a room: a real process of the server executable, or one of two stand-ins
// for tests and dry runs (one that refuses every start, one that pretends to start a room that
// is always running).
#include "CoreTypes.h"
#include "Containers/UnrealString.h"
#include "HAL/PlatformProcess.h"
#include "HAL/ProcessJob.h"
#include "Templates/UniquePtr.h"

#ifndef TARNNET_API
#define TARNNET_API
#endif

// The environment variable a spawned room reads the lobby's control token from. The command
// line of every process can be read by every local user; its environment only by its owner.
// A room started by hand may still be given -TarnControlToken=.
inline constexpr const char* TarnControlTokenEnvironmentVariable = "TARNNET_CONTROL_TOKEN";

class ITarnRoomSpawner
{
public:
	virtual ~ITarnRoomSpawner() = default;
	// "Process", "LogOnly" or "Mock".
	virtual FString GetName() const = 0;
	// Starts ExePath with the command line Args and ControlToken in its environment (none when
	// empty); false with OutError when nothing started.
	virtual bool Spawn(const FString& ExePath, const FString& Args, const FString& ControlToken, uint32& OutPid, FProcHandle& OutHandle,
		FString& OutError) = 0;
	virtual bool IsRunning(FProcHandle& Handle) = 0;
	// Ends a running process with everything it started, and lets go of the handle.
	virtual void Terminate(FProcHandle& Handle) = 0;
	// -1 while running, without a handle, or when no code is known.
	virtual int32 GetExitCode(FProcHandle& Handle) = 0;
};

// Starts the room executable. Every room it starts is tied to a job that ends the rooms when the
// lobby process ends, however it ends.
class TARNNET_API FTarnProcessSpawner : public ITarnRoomSpawner
{
public:
	FTarnProcessSpawner();
	FString GetName() const override { return TEXT("Process"); }
	bool Spawn(const FString& ExePath, const FString& Args, const FString& ControlToken, uint32& OutPid, FProcHandle& OutHandle,
		FString& OutError) override;
	bool IsRunning(FProcHandle& Handle) override;
	void Terminate(FProcHandle& Handle) override;
	int32 GetExitCode(FProcHandle& Handle) override;
	// Makes the job once; without it rooms still start but may outlive the lobby.
	void EnsureJobObject();

	TUniquePtr<FProcessJob> Job;
};

// Refuses every start with "log_only_spawner".
class TARNNET_API FTarnLogOnlySpawner : public ITarnRoomSpawner
{
public:
	FString GetName() const override { return TEXT("LogOnly"); }
	bool Spawn(const FString&, const FString&, const FString&, uint32& OutPid, FProcHandle& OutHandle, FString& OutError) override;
	bool IsRunning(FProcHandle&) override { return false; }
	void Terminate(FProcHandle&) override {}
	int32 GetExitCode(FProcHandle&) override { return -1; }
};

// Pretends: process id 999999, no process, always running.
class TARNNET_API FTarnMockSpawner : public ITarnRoomSpawner
{
public:
	FString GetName() const override { return TEXT("Mock"); }
	bool Spawn(const FString&, const FString&, const FString&, uint32& OutPid, FProcHandle& OutHandle, FString& OutError) override;
	bool IsRunning(FProcHandle&) override { return true; }
	void Terminate(FProcHandle&) override {}
	int32 GetExitCode(FProcHandle&) override { return -1; }
};

// The spawner a "TarnNetTestSpawner=" value names (ignoring case): "Log" the log-only one, "Mock"
// the mock, anything else the process spawner.
TARNNET_API TUniquePtr<ITarnRoomSpawner> TarnMakeRoomSpawner(const FString& Kind);

// Text as one argument of a process command line, by the rules the process start splits by: as it
// is when it holds no blank, tab or double quote, else enclosed in double quotes with each quote
// and the backslashes before it (or before the closing quote) escaped.
TARNNET_API FString TarnQuoteProcessArgument(const FString& Text);
