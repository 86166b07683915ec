#pragma once
// The lobby's queue of control commands for its rooms. The session service adds to it on the
// game thread and one worker drains it, so the queue is shared between them and carries its
// own lock: a worker still running when the session service is gone keeps the queue, and
// the lock with it, alive.
#include "CoreTypes.h"
#include <atomic>
#include "Containers/Array.h"
#include "Containers/UnrealString.h"
#include "HAL/CriticalSection.h"
#include "Templates/Function.h"

// One queued command for a room's control port. Taking a request out of the queue destroys
// its texts and its completion with it; the requests behind it move up, so the queue keeps
// its order.
struct FTarnControlRequest
{
	int32 Port = 0;
	FString Command;
	FString Token;
	// Told whether the room acknowledged; may be empty.
	TFunction<void(bool)> Completion;
};

struct FTarnControlQueue
{
	// Guards every member below.
	FCriticalSection Lock;
	// First in, first out.
	TArray<FTarnControlRequest> Requests;
	bool bWorkerRunning = false;
	// Set when the session service shuts down: new commands are dropped and the worker stops,
	// cutting the command it is sending short between attempts. Read without the lock there.
	std::atomic<bool> bShuttingDown = false;
};
