#pragma once
// A waitable event. Auto-reset (the default): Trigger releases one waiter, or the next one to
// wait, and the event resets itself. Manual-reset: once triggered it releases every waiter
// until Reset().
#include "CoreTypes.h"

#include <condition_variable>
#include <limits>
#include <mutex>

class FEvent
{
public:
	explicit FEvent(bool bInManualReset = false) : bManualReset(bInManualReset) {}
	FEvent(const FEvent&) = delete;
	FEvent& operator=(const FEvent&) = delete;

	bool IsManualReset() const { return bManualReset; }
	CORE_API void Trigger();
	CORE_API void Reset();
	// True when the event was triggered, false when WaitTimeMs passed first.
	CORE_API bool Wait(uint32 WaitTimeMs = std::numeric_limits<uint32>::max());

private:
	std::mutex Mutex;
	std::condition_variable Condition;
	bool bTriggered = false;
	const bool bManualReset;
};
