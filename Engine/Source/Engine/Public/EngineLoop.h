#pragma once
// The program's life: pre-initialisation (command line, project paths, configuration, log),
// initialisation (modules, engine), the frame loop, and the orderly exit.
//
// One frame: the core ticker; the worlds; the game-thread task queue; console lines (those of
// -ExecCmds at the first frame, then those read from standard input); the frame counter.
#include "CoreTypes.h"
#include "Containers/Array.h"
#include "Containers/UnrealString.h"
#include "Math/IntPoint.h"

#include <atomic>
#include <memory>
#include <mutex>



class FEngineLoop
{
public:
	ENGINE_API FEngineLoop();
	ENGINE_API ~FEngineLoop();

	// 0 to go on; otherwise the exit code to end with (the reason is printed already).
	ENGINE_API int32 PreInit(int32 ArgC, const char* const* ArgV);
	ENGINE_API int32 Init();
	ENGINE_API void Tick();
	ENGINE_API void Exit();
	// True while the loop should run another frame.
	ENGINE_API bool ShouldContinue() const;
	ENGINE_API int32 GetExitCode() const;
	// Runs PreInit, Init, the loop and Exit; returns the process's exit code.
	ENGINE_API int32 Run(int32 ArgC, const char* const* ArgV);

	// Modules start in this order: the engine layer's own, then, loading phase by phase, the
	// modules of the plug-ins the project's descriptor enables (in its order, then the other
	// plug-ins enabled by default) and the project's own. The descriptors are the project
	// folder's, else the install's. Any other registered module starts after them.
	ENGINE_API static TArray<FString> GetModuleStartupOrder();

	// Seconds the last frame advanced the clocks by.
	double GetDeltaSeconds() const { return DeltaSeconds; }

private:
	void ExecuteConsoleLine(const FString& Line);
	void StartStandardInputReader();

	bool bEchoConsoleResponses = true;
	FString StartURL;
	FIntPoint ViewportSize = FIntPoint(1920, 1080);
	bool bResolutionGiven = false;
	TArray<FString> PendingExecCmds;
	double FixedDeltaTime = 0.0;
	double LastTime = 0.0;
	double DeltaSeconds = 0.0;
	int64 MaxFrames = -1;
	int64 FramesRun = 0;
	bool bInitialized = false;
	bool bExited = false;

	struct FInputQueue
	{
		std::mutex Mutex;
		TArray<FString> Lines;
		std::atomic<bool> bClosed{false};
	};
	std::shared_ptr<FInputQueue> Input;
};
