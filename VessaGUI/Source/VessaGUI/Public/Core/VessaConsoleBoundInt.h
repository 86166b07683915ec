#pragma once
// A module integer that a console variable is bound to. The console writes it on whatever
// thread sets the variable, and text layout work reads it on workers, so both sides go through
// relaxed atomic access: a reader sees the old or the new value, never a torn one, and no lock
// is taken on the hot path.
#include "CoreTypes.h"

#include <atomic>

class FVessaConsoleBoundInt
{
public:
	constexpr explicit FVessaConsoleBoundInt(int32 InitialValue) : Value(InitialValue) {}
	FVessaConsoleBoundInt(const FVessaConsoleBoundInt&) = delete;
	FVessaConsoleBoundInt& operator=(const FVessaConsoleBoundInt&) = delete;

	int32 Get() const { return std::atomic_ref<int32>(Value).load(std::memory_order_relaxed); }
	operator int32() const { return Get(); }

	// Only for binding the console variable, whose stores are relaxed atomic stores as well.
	int32& GetConsoleStorage() { return Value; }

private:
	alignas(std::atomic_ref<int32>::required_alignment) mutable int32 Value;
};
