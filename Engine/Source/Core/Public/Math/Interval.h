#pragma once
// A closed integer range; it counts as valid only when Max is not below Min.
#include "CoreTypes.h"

struct FInt32Interval
{
	int32 Min = 0;
	int32 Max = 0;

	FInt32Interval() = default;
	FInt32Interval(int32 InMin, int32 InMax) : Min(InMin), Max(InMax) {}

	bool IsValid() const { return Min <= Max; }
	bool Contains(int32 Value) const { return IsValid() && Value >= Min && Value <= Max; }
	bool operator==(const FInt32Interval&) const = default;
};
