#pragma once
// Allocation policy tags. Containers that honour a policy read its inline element count; the
// others accept the tag so that declarations keep the engine's form.
#include "CoreTypes.h"

struct FDefaultAllocator
{
	static constexpr uint32 NumInlineElements = 0;
};

template <uint32 InNumInlineElements, typename SecondaryAllocator = FDefaultAllocator>
struct TInlineAllocator
{
	static constexpr uint32 NumInlineElements = InNumInlineElements;
};

struct FDefaultSetAllocator {};

// A bit array keeps four 32-bit words (128 bits) inline unless told otherwise.
using FDefaultBitArrayAllocator = TInlineAllocator<4>;
