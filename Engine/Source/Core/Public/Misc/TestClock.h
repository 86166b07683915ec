#pragma once
// A clock for tests: while an FTestClock lives, FDateTime::UtcNow, FDateTime::Now,
// FPlatformTime::Seconds and the cycle counters all read it instead of the system, in every
// thread. It stands still until the test moves it.
//
//   UE::Test::FTestClock Clock(FDateTime(2025, 3, 7, 23, 59, 59), FTimespan::FromHours(8));
//   Clock.Advance(FTimespan::FromSeconds(2));   // wall clock and monotonic seconds move together
//   Clock.SetLocalOffset(FTimespan::FromHours(-5));  // the machine "changes time zone"
//   Clock.SetUtcNow(...);                        // the wall clock jumps; monotonic time does not
//
// Clocks nest: the newest one is read, and destroying it brings back the one before
// (destroy them in reverse order). Monotonic seconds start at 1000, not 0, because callers keep
// zero to mean "not yet".
#include "CoreTypes.h"
#include "Misc/DateTime.h"
#include "Misc/Timespan.h"

#include <atomic>

namespace UE::Test
{
class FTestClock
{
public:
	explicit FTestClock(FDateTime StartUtc = FDateTime(2025, 1, 1), FTimespan LocalOffset = FTimespan::Zero(),
		double StartSeconds = 1000.0);
	~FTestClock();
	FTestClock(const FTestClock&) = delete;
	FTestClock& operator=(const FTestClock&) = delete;

	// Monotonic time cannot run backwards, so a negative span moves nothing; SetUtcNow moves the
	// wall clock alone, in either direction.
	void Advance(FTimespan Span);
	void AdvanceSeconds(double Seconds) { Advance(FTimespan::FromSeconds(Seconds)); }
	void SetUtcNow(FDateTime Utc) { UtcTicks.store(Utc.GetTicks()); }
	void SetLocalOffset(FTimespan Offset) { OffsetTicks.store(Offset.GetTicks()); }

	FDateTime GetUtcNow() const { return FDateTime(UtcTicks.load()); }
	FTimespan GetLocalOffset() const { return FTimespan(OffsetTicks.load()); }
	// Monotonic time in nanoseconds.
	uint64 GetNanoseconds() const { return MonotonicNanos.load(); }

private:
	std::atomic<int64> UtcTicks;
	std::atomic<int64> OffsetTicks;
	std::atomic<uint64> MonotonicNanos;
	FTestClock* Previous;
};

// The clock in use, or null for the system's.
FTestClock* GetActiveTestClock();
}
