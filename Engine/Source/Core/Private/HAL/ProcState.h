#pragma once
#include "CoreTypes.h"

#include <mutex>
#include <sys/types.h>

namespace UE::Core::Private
{
// What every copy of an FProcHandle shares.
struct FProcState
{
	pid_t Pid = 0;
	// Only our own children can be reaped and give an exit code; opened strangers are watched
	// through /proc, with their start time so a reused id is not taken for the same process.
	bool bIsChild = false;
	uint64 StartTime = 0;

	std::mutex Mutex;
	bool bReaped = false;
	int32 ReturnCode = -1;
};
}
