#pragma once
// Storage a thread keeps for itself between calls (buffers, caches, pools), usable at any point
// of the thread's life. A thread_local object with a destructor is destroyed with the thread's
// other thread-locals, in an order nobody chooses, and on the main thread before the static
// objects: a world or a widget tree torn down from a static's destructor, or from another
// thread-local's, then reads freed memory. The handle below is trivially destructible, so the
// runtime never destroys it; what it points to is destroyed only once every thread-local and
// every other end-of-thread handler of that thread has run, and the main thread's lives until the
// process is gone. Used again after that, it is made afresh and reclaimed the same way.
//
// Declare one per use, as constinit thread_local TThreadScratch<FMyScratch> MyScratch;
// and reach it with MyScratch.Get().
#include "CoreTypes.h"

#include <type_traits>

namespace UE::ThreadScratch::Private
{
struct FEntry
{
	void* Object = nullptr;
	void (*Destroy)(void*) = nullptr;
	FEntry* Next = nullptr;
};

// Links Entry, whose Object was just made, into the calling thread's list of objects to destroy
// at its end.
CORE_API void Adopt(FEntry& Entry);
}

template <typename T>
class TThreadScratch
{
	static_assert(!std::is_array_v<T> && !std::is_reference_v<T>, "keep an array in a struct of its own");

public:
	constexpr TThreadScratch() = default;
	TThreadScratch(const TThreadScratch&) = delete;
	TThreadScratch& operator=(const TThreadScratch&) = delete;

	// The calling thread's object, value-initialized (as a thread_local is) on first use.
	[[gnu::always_inline]] inline T& Get()
	{
		if (Entry.Object) [[likely]]
		{
			return *static_cast<T*>(Entry.Object);
		}
		return Make();
	}

private:
	[[gnu::noinline]] T& Make()
	{
		T* Made = new T();
		Entry.Object = Made;
		Entry.Destroy = [](void* Object) { delete static_cast<T*>(Object); };
		UE::ThreadScratch::Private::Adopt(Entry);
		return *Made;
	}

	UE::ThreadScratch::Private::FEntry Entry;
};
