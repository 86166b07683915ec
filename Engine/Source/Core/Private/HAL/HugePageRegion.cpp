#include "HAL/HugePageRegion.h"

#include <cstdint>

#include <sys/mman.h>

void* MapHugePageRegion(SIZE_T Bytes)
{
	// Mapped with room to spare and trimmed, so that the region starts on a huge page's bound.
	const SIZE_T Mapped = Bytes + HugePageBytes;
	void* Map = mmap(nullptr, Mapped, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
	if (Map == MAP_FAILED)
	{
		return nullptr;
	}
	char* const Begin = static_cast<char*>(Map);
	char* const Start = reinterpret_cast<char*>((reinterpret_cast<std::uintptr_t>(Begin) + HugePageBytes - 1) & ~(std::uintptr_t(HugePageBytes) - 1));
	if (Start != Begin)
	{
		munmap(Begin, SIZE_T(Start - Begin));
	}
	char* const End = Start + Bytes;
	if (char* const MapEnd = Begin + Mapped; MapEnd != End)
	{
		munmap(End, SIZE_T(MapEnd - End));
	}
	madvise(Start, Bytes, MADV_HUGEPAGE);
	return Start;
}
