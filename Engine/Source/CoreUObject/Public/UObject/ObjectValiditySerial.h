#pragma once
// A serial that moves on whenever an object may stop (or start) being valid: marked as garbage
// or cleared of it, found unreachable by a collection, or its slot in the object array freed;
// and whenever an object moves to another outer. Code that checks many objects (or their
// outers) every frame notes the serial once it found them all valid; while it reads the same
// value again, every object it saw is still as it saw it.
#include "CoreTypes.h"

#include <atomic>

namespace UE::CoreUObject
{
// Atomic: a collector may free objects off the game thread.
COREUOBJECT_API extern std::atomic<uint64> GObjectValiditySerial;

inline uint64 GetObjectValiditySerial() { return GObjectValiditySerial.load(std::memory_order_acquire); }

// For the object system, wherever it changes what the serial stands for.
inline void NoteObjectValidityChange() { GObjectValiditySerial.fetch_add(1, std::memory_order_acq_rel); }
}
