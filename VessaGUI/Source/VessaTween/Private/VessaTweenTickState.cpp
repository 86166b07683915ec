#include "VessaTweenTickState.h"

#include "Misc/AssertionMacros.h"

#include <algorithm>
#include <functional>
#include <new>

FVessaTweenTickPool& FVessaTweenTickPool::Get()
{
	// Never destroyed: objects freed while the process exits still hand their slots back.
	static FVessaTweenTickPool* Pool = new FVessaTweenTickPool();
	return *Pool;
}

int32 FVessaTweenTickPool::Allocate()
{
	std::lock_guard<std::mutex> Guard(Lock);
	if (!FreeSlots.empty())
	{
		std::pop_heap(FreeSlots.begin(), FreeSlots.end(), std::greater<int32>());
		const int32 Slot = FreeSlots.back();
		FreeSlots.pop_back();
		return Slot;
	}
	const int32 Slot = NumSlots;
	const int32 Block = Slot >> BlockShift;
	checkf(Block < MaxBlocks, "More live tweeners than the tick records can hold");
	// On a cache line's start: a large allocation otherwise begins a few bytes past one, and every
	// other record then straddles three lines instead of two. Blocks are never freed.
	if (!Blocks[static_cast<size_t>(Block)]) Blocks[static_cast<size_t>(Block)] = new (std::align_val_t{64}) FBlock();
	++NumSlots;
	return Slot;
}

void FVessaTweenTickPool::Release(int32 Slot)
{
	if (Slot < 0) return;
	// Reset before the slot is free: dropping a callback may run code that makes tweeners.
	State(Slot) = FVessaTweenTickState();
	Key(Slot) = FVessaTweenTickKey();
	std::lock_guard<std::mutex> Guard(Lock);
	FreeSlots.push_back(Slot);
	std::push_heap(FreeSlots.begin(), FreeSlots.end(), std::greater<int32>());
}
