#pragma once
// The platform's clocks. Seconds and the cycle counters are monotonic: they never jump with the
// wall clock and are only meaningful compared with each other. A test can replace them
// (with the wall clock) by a clock it advances by hand: UE::Test::FTestClock, Misc/TestClock.h.
#include "CoreTypes.h"

struct FPlatformTime
{
	// Monotonic seconds; always well above zero, so zero can keep meaning "never".
	static double Seconds();
	// Microseconds; wraps after about 71 minutes, so only short differences mean anything.
	static uint32 Cycles();
	// Nanoseconds.
	static uint64 Cycles64();
	static double GetSecondsPerCycle() { return 1e-6; }
	static double GetSecondsPerCycle64() { return 1e-9; }
	static double ToMilliseconds(uint32 CycleDiff) { return CycleDiff * GetSecondsPerCycle() * 1000.0; }
	static double ToSeconds(uint32 CycleDiff) { return CycleDiff * GetSecondsPerCycle(); }
	static double ToMilliseconds64(uint64 CycleDiff) { return static_cast<double>(CycleDiff) * GetSecondsPerCycle64() * 1000.0; }
	static double ToSeconds64(uint64 CycleDiff) { return static_cast<double>(CycleDiff) * GetSecondsPerCycle64(); }
};
