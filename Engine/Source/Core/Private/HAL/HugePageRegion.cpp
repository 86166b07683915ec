#include "HAL/HugePageRegion.h"

#include <cstdint>

#include <sys/mman.h>

#if defined(__SANITIZE_ADDRESS__)
#define MV_HUGE_PAGE_REGION_LEAK_CHECKED 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define MV_HUGE_PAGE_REGION_LEAK_CHECKED 1
#endif
#endif
#ifdef MV_HUGE_PAGE_REGION_LEAK_CHECKED
#include <sanitizer/lsan_interface.h>
#endif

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
#ifdef MV_HUGE_PAGE_REGION_LEAK_CHECKED
	// The leak checker scans the heap, stacks and globals, not mapped memory: what the records
	// here point to on the heap would read as lost while the records still hold it.
	__lsan_register_root_region(Start, Bytes);
#endif
	return Start;
}
