/*
 * Wraps a 32-bit and a 64-bit atomic integer so that threads can count together without a lock.
 * Each update is one atomic read-modify-write, and its return value belongs to that call alone, so
 * callers should decide on it rather than on a later GetValue.
 */
#pragma once
// Atomic counters with the engine's return conventions: Increment and Decrement return the new
// value; Add, Subtract and Set return the old one.
#include "CoreTypes.h"

#include <atomic>

class FThreadSafeCounter
{
public:
	using IntegerType = int32;
	FThreadSafeCounter() = default;
	explicit FThreadSafeCounter(int32 Value) : Counter(Value) {}
	// std::atomic cannot be copied, so the copy starts from a snapshot of the other's value and
	// counts independently afterwards.
	FThreadSafeCounter(const FThreadSafeCounter& Other) : Counter(Other.GetValue()) {}
	FThreadSafeCounter& operator=(const FThreadSafeCounter&) = delete;

	int32 Increment() { return Counter.fetch_add(1) + 1; }
	// fetch_sub gives the value before the change, hence the extra - 1: two threads decrementing
	// from 2 get 1 and 0, so just one sees zero.
	int32 Decrement() { return Counter.fetch_sub(1) - 1; }
	int32 Add(int32 Amount) { return Counter.fetch_add(Amount); }
	int32 Subtract(int32 Amount) { return Counter.fetch_sub(Amount); }
	int32 Set(int32 Value) { return Counter.exchange(Value); }
	int32 Reset() { return Counter.exchange(0); }
	int32 GetValue() const { return Counter.load(); }

private:
	std::atomic<int32> Counter{0};
};

class FThreadSafeCounter64
{
public:
	using IntegerType = int64;
	FThreadSafeCounter64() = default;
	explicit FThreadSafeCounter64(int64 Value) : Counter(Value) {}
	FThreadSafeCounter64(const FThreadSafeCounter64& Other) : Counter(Other.GetValue()) {}
	FThreadSafeCounter64& operator=(const FThreadSafeCounter64&) = delete;

	int64 Increment() { return Counter.fetch_add(1) + 1; }
	int64 Decrement() { return Counter.fetch_sub(1) - 1; }
	int64 Add(int64 Amount) { return Counter.fetch_add(Amount); }
	int64 Subtract(int64 Amount) { return Counter.fetch_sub(Amount); }
	int64 Set(int64 Value) { return Counter.exchange(Value); }
	// Reads and clears in one step, so an increment from another thread lands either in the
	// returned count or in the new one.
	int64 Reset() { return Counter.exchange(0); }
	int64 GetValue() const { return Counter.load(); }

private:
	std::atomic<int64> Counter{0};
};
