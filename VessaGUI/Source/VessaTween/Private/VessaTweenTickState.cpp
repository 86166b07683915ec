#include "VessaTweenTickState.h"

#include "Misc/AssertionMacros.h"

#include <algorithm>
#include <cstdint>
#include <functional>
#include <new>

#include <sys/mman.h>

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
		// Mapped with room to spare and trimmed, so that the region starts on a huge page's bound
		// (and so on a cache line's: a record that began a few bytes past one would straddle three
		// lines instead of two).
		const size_t Mapped = RegionBytes * 2;
		void* Map = mmap(nullptr, Mapped, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
		if (Map == MAP_FAILED) throw std::bad_alloc();
		char* const Begin = static_cast<char*>(Map);
		char* const Start = reinterpret_cast<char*>((reinterpret_cast<std::uintptr_t>(Begin) + RegionBytes - 1) & ~(std::uintptr_t(RegionBytes) - 1));
		if (Start != Begin) munmap(Begin, static_cast<size_t>(Start - Begin));
		char* const End = Start + RegionBytes;
		if (char* const MapEnd = Begin + Mapped; MapEnd != End) munmap(End, static_cast<size_t>(MapEnd - End));
		// A tick of one type among several reads every few records across all the blocks: on
		// small pages that cost a page walk for nearly every record it stepped.
		madvise(Start, RegionBytes, MADV_HUGEPAGE);
		RegionCursor = Start;
		RegionEnd = End;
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
