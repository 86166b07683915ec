/*
 * Keeps process-wide counters that let a cache compare a remembered number with the current one to
 * see whether something changed. The deletion epoch rises when the engine reports a deleted
 * object, once EnsureObjectDeletionTracking has installed the listener, and also on explicit
 * bumps. The other stamps rise through their bump functions, and a culture change can be wired to
 * the hierarchy stamp.
 */
#include "Core/VessaObjectDeletionEpoch.h"
#include "Core/VessaGeometryStamp.h"
#include "Core/VessaHierarchyStamp.h"
#include "Internationalization/Internationalization.h"
#include "Core/VessaGUIConsoleVariables.h"
#include "UObject/UObjectArray.h"
#include <atomic>
#include <mutex>

namespace
{
// The engine may report deletions from a collector thread, so the counters are atomics.
std::atomic<int64> GDeletionEpoch{1};
std::atomic<bool> GTracking{false};
std::atomic<int64> GVerifyFailures{0};
std::atomic<int64> GChangeCounter{1};
std::mutex GTrackingLock;

class FVessaDeletionListener final : public FUObjectArray::FUObjectDeleteListener
{
public:
	void NotifyUObjectDeleted(const UObjectBase*, int32) override { GDeletionEpoch.fetch_add(1); }
	void OnUObjectArrayShutdown() override
	{
		GUObjectArray.RemoveUObjectDeleteListener(this);
		// Clearing the flag keeps a later StopObjectDeletionTracking from removing the listener a
		// second time.
		GTracking.store(false);
	}
};

FVessaDeletionListener& GetListener()
{
	static FVessaDeletionListener Listener;
	return Listener;
}
}

namespace VessaGUI
{
int64 GetObjectDeletionEpoch()
{
	// The counter starts at 1 and only rises, so 0 is not a real epoch: it means that deletions
	// are not being tracked.
	return GTracking.load(std::memory_order_acquire) ? GDeletionEpoch.load(std::memory_order_acquire) : 0;
}

int64 EnsureObjectDeletionTracking()
{
	if (!GTracking.load(std::memory_order_acquire))
	{
		std::lock_guard<std::mutex> Guard(GTrackingLock);
		// Two threads can both pass the first test; this second one, under the lock, lets just one
		// of them add the listener.
		if (!GTracking.load())
		{
			GUObjectArray.AddUObjectDeleteListener(&GetListener());
			// Deletions before this point went uncounted, so the epoch moves on and older
			// remembered numbers stop matching. It must happen before the release store, so that a
			// thread that sees tracking on also sees the new epoch.
			GDeletionEpoch.fetch_add(1);
			GTracking.store(true, std::memory_order_release);
		}
	}
	return GDeletionEpoch.load(std::memory_order_acquire);
}

void BumpObjectDeletionEpoch()
{
	GDeletionEpoch.fetch_add(1);
}

void StopObjectDeletionTracking()
{
	{
		std::lock_guard<std::mutex> Guard(GTrackingLock);
		if (GTracking.load())
		{
			GTracking.store(false);
			GUObjectArray.RemoveUObjectDeleteListener(&GetListener());
		}
	}
	// Bumped even if tracking was already off, so numbers remembered before the stop no longer
	// match.
	GDeletionEpoch.fetch_add(1);
}

void VerifyKeptPointer(const void* Kept, const void* Live, const TCHAR* Label)
{
	(void)Label;
	if (IsVerifyingKeptPointers() && Kept != Live)
	{
		GVerifyFailures.fetch_add(1);
	}
}

bool IsVerifyingKeptPointers()
{
	return GVessaUIVerifyKeptPointers.Get() != 0;
}

int64 GetKeptPointerVerificationFailures()
{
	return GVerifyFailures.load();
}
}

int64 GetVessaChangeCounter()
{
	// Relaxed order keeps the number itself whole but orders no other memory, so another thread
	// may see a new stamp before the data it stands for.
	return GChangeCounter.load(std::memory_order_relaxed);
}

void VessaBumpChangeCounter()
{
	GChangeCounter.fetch_add(1, std::memory_order_relaxed);
}

namespace VessaGUI
{
namespace
{
std::atomic<int64> GGeometryStamp{1};
std::atomic<int64> GHitTestStamp{1};
}

int64 GetGeometryStamp()
{
	return GGeometryStamp.load(std::memory_order_relaxed);
}

void BumpGeometryStamp()
{
	GGeometryStamp.fetch_add(1, std::memory_order_relaxed);
}

int64 GetHitTestStamp()
{
	return GHitTestStamp.load(std::memory_order_relaxed);
}

void BumpHitTestStamp()
{
	GHitTestStamp.fetch_add(1, std::memory_order_relaxed);
}

namespace
{
std::atomic<int64> GHierarchyStamp{1};
std::once_flag GHierarchyStampCultureOnce;
}

int64 GetHierarchyStamp()
{
	return GHierarchyStamp.load(std::memory_order_relaxed);
}

void BumpHierarchyStamp()
{
	GHierarchyStamp.fetch_add(1, std::memory_order_relaxed);
}

void WatchCultureForHierarchyStamp()
{
	// Bound once for the process and never removed: the culture object outlives every module.
	std::call_once(GHierarchyStampCultureOnce, [] { FInternationalization::Get().OnCultureChanged().AddStatic(&BumpHierarchyStamp); });
}
}
