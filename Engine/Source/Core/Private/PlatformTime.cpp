#include "HAL/PlatformTime.h"

#include "Misc/TestClock.h"

#include <ctime>

namespace
{
std::atomic<UE::Test::FTestClock*> GActiveTestClock{nullptr};

uint64 SystemMonotonicNanos()
{
	timespec Ts;
	clock_gettime(CLOCK_MONOTONIC, &Ts);
	return static_cast<uint64>(Ts.tv_sec) * 1000000000ull + static_cast<uint64>(Ts.tv_nsec);
}

// CLOCK_MONOTONIC counts from boot, which may be only seconds ago in a fresh container; the
// offset keeps readings far from the zero that callers use for "never".
constexpr double MonotonicBaseSeconds = 16777216.0;
}

namespace UE::Test
{
FTestClock* GetActiveTestClock() { return GActiveTestClock.load(std::memory_order_acquire); }

FTestClock::FTestClock(FDateTime StartUtc, FTimespan LocalOffset, double StartSeconds)
	: UtcTicks(StartUtc.GetTicks())
	, OffsetTicks(LocalOffset.GetTicks())
	, MonotonicNanos(StartSeconds > 0 ? static_cast<uint64>(StartSeconds * 1e9 + 0.5) : 0)
	, Previous(GActiveTestClock.load())
{
	GActiveTestClock.store(this, std::memory_order_release);
}

FTestClock::~FTestClock()
{
	FTestClock* Expected = this;
	const bool bWasActive = GActiveTestClock.compare_exchange_strong(Expected, Previous);
	checkf(bWasActive, "test clocks must be destroyed newest first");
}

void FTestClock::Advance(FTimespan Span)
{
	const int64 Ticks = Span.GetTicks() > 0 ? Span.GetTicks() : 0;
	UtcTicks.store((FDateTime(UtcTicks.load()) + FTimespan(Ticks)).GetTicks());
	MonotonicNanos.fetch_add(static_cast<uint64>(Ticks) * ETimespan::NanosecondsPerTick);
}
}

double FPlatformTime::Seconds()
{
	if (UE::Test::FTestClock* Clock = UE::Test::GetActiveTestClock())
	{
		return static_cast<double>(Clock->GetNanoseconds()) * 1e-9;
	}
	return MonotonicBaseSeconds + static_cast<double>(SystemMonotonicNanos()) * 1e-9;
}

uint64 FPlatformTime::Cycles64()
{
	if (UE::Test::FTestClock* Clock = UE::Test::GetActiveTestClock())
	{
		return Clock->GetNanoseconds();
	}
	return SystemMonotonicNanos();
}

uint32 FPlatformTime::Cycles() { return static_cast<uint32>(Cycles64() / 1000); }
