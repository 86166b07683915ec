/*
 * Replaces the global plain and aligned forms of operator new, single and array, so that they go
 * through one function that adds one to a shared counter and then allocates. The matching deletes
 * only free: the counter never goes down, so a difference of two readings counts requests, not
 * live blocks.
 */
#pragma once
// Counts every allocation of the benchmark program that includes this (in its one source file):
// GAllocations read before and after a frame gives the allocations of that frame.
#include <atomic>
#include <cstdint>
#include <cstdlib>
#include <new>

namespace
{
std::atomic<uint64_t> GAllocations{0};

void* CountedAlloc(std::size_t Size, std::size_t Alignment)
{
	GAllocations.fetch_add(1, std::memory_order_relaxed);
	// aligned_alloc wants a size that is a multiple of the alignment, so 40 bytes at alignment 32
	// become 64. A plain request for zero bytes takes one, as new must not return null.
	void* P = Alignment > alignof(std::max_align_t) ? std::aligned_alloc(Alignment, (Size + Alignment - 1) / Alignment * Alignment) : std::malloc(Size ? Size : 1);
	if (!P) throw std::bad_alloc();
	return P;
}
}

void* operator new(std::size_t Size) { return CountedAlloc(Size, alignof(std::max_align_t)); }
void* operator new[](std::size_t Size) { return CountedAlloc(Size, alignof(std::max_align_t)); }
void* operator new(std::size_t Size, std::align_val_t Align) { return CountedAlloc(Size, static_cast<std::size_t>(Align)); }
void* operator new[](std::size_t Size, std::align_val_t Align) { return CountedAlloc(Size, static_cast<std::size_t>(Align)); }
void operator delete(void* P) noexcept { std::free(P); }
void operator delete[](void* P) noexcept { std::free(P); }
void operator delete(void* P, std::size_t) noexcept { std::free(P); }
void operator delete[](void* P, std::size_t) noexcept { std::free(P); }
void operator delete(void* P, std::align_val_t) noexcept { std::free(P); }
void operator delete[](void* P, std::align_val_t) noexcept { std::free(P); }
void operator delete(void* P, std::size_t, std::align_val_t) noexcept { std::free(P); }
void operator delete[](void* P, std::size_t, std::align_val_t) noexcept { std::free(P); }
