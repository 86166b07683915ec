#include "VessaTweenTickState.h"

#include "HAL/HugePageRegion.h"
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
	// Blocks are never freed.
	if (!Blocks[static_cast<size_t>(Block)]) Blocks[static_cast<size_t>(Block)] = new (CarveBlock()) FBlock();
	++NumSlots;
	return Slot;
}

void* FVessaTweenTickPool::CarveBlock()
{
	if (RegionCursor == RegionEnd)
	{
		// A tick of one type among several reads every few records across all the blocks: on
		// small pages that cost a page walk for nearly every record it stepped. The region's start
		// is a huge page's bound, so a cache line's too: a record that began a few bytes past one
		// would straddle three lines instead of two.
		char* const Start = static_cast<char*>(MapHugePageRegion(RegionBytes));
		if (!Start) throw std::bad_alloc();
		RegionCursor = Start;
		RegionEnd = Start + RegionBytes;
	}
	void* Block = RegionCursor;
	RegionCursor += sizeof(FBlock);
	return Block;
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
