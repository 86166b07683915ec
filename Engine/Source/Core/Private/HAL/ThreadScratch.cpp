#include "HAL/ThreadScratch.h"

#include <pthread.h>

static_assert(std::is_trivially_destructible_v<TThreadScratch<int>>, "the runtime must find nothing to destroy at a thread's end");

namespace UE::ThreadScratch::Private
{
namespace
{
// The thread's objects, last made first. Plain pointers: nothing here is destroyed by the
// runtime behind the list's back.
constinit thread_local FEntry* GEntries = nullptr;

// A destructor that uses some thread's scratch makes it again; past this many rounds the rest is
// left to the next round the C library runs, if any.
constexpr int32 MaxRounds = 4;

// Runs after the thread's thread_local destructors (the C library calls key destructors last),
// and not at all for the main thread ending the process: exit() calls none, so the main
// thread's scratch serves the static destructors too.
void DestroyThreadEntries(void*)
{
	for (int32 Round = 0; GEntries && Round < MaxRounds; ++Round)
	{
		FEntry* List = GEntries;
		GEntries = nullptr;
		while (List)
		{
			FEntry* Entry = List;
			List = Entry->Next;
			void* Object = Entry->Object;
			// Cleared before the object goes, so that its destructor, or any after it, that
			// reaches the same scratch gets a new object instead of the one being destroyed.
			Entry->Object = nullptr;
			Entry->Next = nullptr;
			Entry->Destroy(Object);
		}
	}
}

// False when the process is out of keys: threads then keep their scratch until it ends, which
// costs memory per thread ended and breaks nothing.
bool EndOfThreadKey(pthread_key_t& Out)
{
	struct FKey
	{
		pthread_key_t Key{};
		bool bMade = false;
	};
	static const FKey Made = []
	{
		FKey Key;
		Key.bMade = pthread_key_create(&Key.Key, &DestroyThreadEntries) == 0;
		return Key;
	}();
	Out = Made.Key;
	return Made.bMade;
}
}

void Adopt(FEntry& Entry)
{
	if (!GEntries)
	{
		// A non-null value is what makes the C library call the destructor at the thread's end;
		// setting it again inside that destructor asks for one more round.
		pthread_key_t Key;
		if (EndOfThreadKey(Key))
		{
			pthread_setspecific(Key, &GEntries);
		}
	}
	Entry.Next = GEntries;
	GEntries = &Entry;
}
}
