#pragma once
// Sleeping, yielding, and starting and watching child processes.
//
// Children never go through a shell: the parameter string is split into arguments by the
// Windows quoting rules the callers write their command lines for (see CreateProc). Each child
// runs in a process group of its own (group id = its pid), so a tree kill can take the whole
// group. A child is reaped exactly once, by whichever call first sees it end; every handle to
// it then reports the same exit code. No SIGCHLD handler is installed: children of other code
// in the process are never waited for here.
#include "CoreTypes.h"
#include "Containers/UnrealString.h"
#include "Containers/Array.h"

#include <memory>

namespace UE::Core::Private { struct FProcState; }

// A handle to a process started by CreateProc or opened by OpenProcess. Copies share the
// process; CloseProc releases this copy. A handle does not keep the process alive, and closing
// it does not end the process.
struct FProcHandle
{
	FProcHandle() = default;
	bool IsValid() const { return State != nullptr; }
	void Reset() { State.reset(); }

private:
	friend struct FPlatformProcess;
	friend class FProcessJob;
	explicit FProcHandle(std::shared_ptr<UE::Core::Private::FProcState> InState) : State(std::move(InState)) {}
	std::shared_ptr<UE::Core::Private::FProcState> State;
};

struct CORE_API FPlatformProcess
{
	static void Sleep(float Seconds);
	static void SleepNoStats(float Seconds);
	static void YieldThread();

	// Starts URL (a path, or a bare name looked up on PATH) with Parms split into arguments by
	// the Windows rules: blanks and tabs separate arguments, double quotes group, 2n backslashes
	// before a quote give n backslashes and a quote that groups, 2n+1 give n backslashes and a
	// literal quote, backslashes elsewhere are literal, and "" inside quotes is one literal quote.
	// The child's standard input reads PipeReadChild (or /dev/null); its output and error go to
	// PipeWriteChild (or /dev/null). A detached child gets a session of its own and keeps
	// running when its parent ends; any child may be given to an FProcessJob instead. Hidden
	// flags have nothing to hide on this platform. PriorityModifier -2..2 maps to lower or
	// higher scheduling priority (raising it may be refused; the child still starts).
	// Returns an invalid handle when the program cannot be started (missing, not executable,
	// or the working directory cannot be entered).
	static FProcHandle CreateProc(const TCHAR* URL, const TCHAR* Parms, bool bLaunchDetached, bool bLaunchHidden,
		bool bLaunchReallyHidden, uint32* OutProcessID, int32 PriorityModifier, const TCHAR* OptionalWorkingDirectory,
		void* PipeWriteChild, void* PipeReadChild = nullptr);

	// True while the process has not ended. Never waits.
	static bool IsProcRunning(FProcHandle& ProcessHandle);
	static bool IsApplicationRunning(uint32 ProcessId);
	// Blocks until the process has ended.
	static void WaitForProc(FProcHandle& ProcessHandle);
	// Ends the process at once (it cannot refuse). With KillTree its process group and every
	// descendant found through the parent links go with it.
	static void TerminateProc(FProcHandle& ProcessHandle, bool KillTree = false);
	// True once the process has ended and its code is known. A normal exit gives its exit status;
	// a death by signal gives 128 + the signal number (SIGKILL: 137), as a shell reports it.
	// While the process runs, or for a process that is not our child, *ReturnCode is -1 and the
	// result false.
	static bool GetProcReturnCode(FProcHandle& ProcHandle, int32* ReturnCode);
	static void CloseProc(FProcHandle& ProcessHandle);
	// A handle to a running process by id; invalid when there is none.
	static FProcHandle OpenProcess(uint32 ProcessID);
	// The full path of the process's executable, by the name it was started under (a symbolic
	// link it was started through is kept); empty when it cannot be read.
	static FString GetApplicationName(uint32 ProcessId);
	static uint32 GetCurrentProcessId();
	// The full path of this process's executable (as GetApplicationName gives it), and its file name.
	static const TCHAR* ExecutablePath();
	static const TCHAR* ExecutableName(bool bRemoveExtension = true);

	// An anonymous pipe: the read end is this process's (ReadPipe never blocks), the write end
	// goes to a child as PipeWriteChild.
	static bool CreatePipe(void*& ReadPipe, void*& WritePipe);
	// Whatever has arrived so far, as UTF-8 text; empty when nothing has.
	static FString ReadPipe(void* ReadPipe);
	static void ClosePipe(void* ReadPipe, void* WritePipe);
};
