/*
 * Holds a span as one integer, so comparison and whole-part getters are plain integer work on it.
 * The floating-point factories scale by a ticks-per-unit constant and pass through
 * TicksFromDouble, while addition and subtraction go through the saturating helpers. Totals in
 * days, hours and so on come back as doubles, which stop being exact beyond 2^53 ticks, about 28.5
 * years.
 */
#pragma once
// FTimespan: a signed count of 100-nanosecond ticks. Arithmetic saturates at MinValue and
// MaxValue rather than wrapping, so a huge configured duration means "practically forever"
// instead of a date in the past.
#include "CoreTypes.h"

#include <cmath>
#include <limits>

namespace ETimespan
{
inline constexpr int64 NanosecondsPerTick = 100;
inline constexpr int64 TicksPerMicrosecond = 10;
inline constexpr int64 TicksPerMillisecond = 10000;
inline constexpr int64 TicksPerSecond = 10000000;
inline constexpr int64 TicksPerMinute = 600000000;
inline constexpr int64 TicksPerHour = 36000000000;
inline constexpr int64 TicksPerDay = 864000000000;
inline constexpr int64 TicksPerWeek = 6048000000000;
inline constexpr int64 MaxTicks = std::numeric_limits<int64>::max();
inline constexpr int64 MinTicks = std::numeric_limits<int64>::min();
}

namespace UE::Core::Private
{
// Rounds half up to whole ticks; NaN gives 0, anything beyond the range its end.
inline int64 TicksFromDouble(double Ticks)
{
	if (std::isnan(Ticks)) return 0;
	// Halves go up, also below zero: 2.5 gives 3 and -2.5 gives -2.
	const double Floored = std::floor(Ticks + 0.5);
	// As a double this limit rounds up to 2^63, one past the largest int64, so >= is needed:
	// casting that value would be undefined.
	if (Floored >= 9223372036854775807.0) return ETimespan::MaxTicks;
	if (Floored <= -9223372036854775808.0) return ETimespan::MinTicks;
	return static_cast<int64>(Floored);
}
inline int64 SaturatingAdd(int64 X, int64 Y)
{
	int64 R;
	// A sum overflows only when both operands have the same sign, so the sign of Y tells which end
	// was passed.
	if (__builtin_add_overflow(X, Y, &R)) return Y > 0 ? ETimespan::MaxTicks : ETimespan::MinTicks;
	return R;
}
inline int64 SaturatingSub(int64 X, int64 Y)
{
	int64 R;
	// A difference overflows only when a negative Y pushes it up or a positive Y pushes it down,
	// hence the test is the reverse of the one for addition.
	if (__builtin_sub_overflow(X, Y, &R)) return Y < 0 ? ETimespan::MaxTicks : ETimespan::MinTicks;
	return R;
}
}

struct FTimespan
{
	constexpr FTimespan() = default;
	constexpr explicit FTimespan(int64 InTicks) : Ticks(InTicks) {}
	FTimespan(int32 Hours, int32 Minutes, int32 Seconds) : FTimespan(0, Hours, Minutes, Seconds) {}
	// Parts are simply summed, so they may be negative or exceed their usual range: 0 days, 25
	// hours equals 1 day, 1 hour.
	FTimespan(int32 Days, int32 Hours, int32 Minutes, int32 Seconds)
	{
		// The seconds stay below 2e14, so only the step to ticks can overflow.
		const int64 TotalSeconds = static_cast<int64>(Days) * 86400 + static_cast<int64>(Hours) * 3600
			+ static_cast<int64>(Minutes) * 60 + Seconds;
		// The builtin stores the wrapped product in Ticks even when it reports overflow, so the
		// branch must overwrite it.
		if (__builtin_mul_overflow(TotalSeconds, ETimespan::TicksPerSecond, &Ticks))
		{
			Ticks = TotalSeconds > 0 ? ETimespan::MaxTicks : ETimespan::MinTicks;
		}
	}

	static FTimespan FromDays(double Days) { return FTimespan(UE::Core::Private::TicksFromDouble(Days * ETimespan::TicksPerDay)); }
	static FTimespan FromHours(double Hours) { return FTimespan(UE::Core::Private::TicksFromDouble(Hours * ETimespan::TicksPerHour)); }
	static FTimespan FromMinutes(double Minutes) { return FTimespan(UE::Core::Private::TicksFromDouble(Minutes * ETimespan::TicksPerMinute)); }
	static FTimespan FromSeconds(double Seconds) { return FTimespan(UE::Core::Private::TicksFromDouble(Seconds * ETimespan::TicksPerSecond)); }
	static FTimespan FromMilliseconds(double Milliseconds)
	{
		return FTimespan(UE::Core::Private::TicksFromDouble(Milliseconds * ETimespan::TicksPerMillisecond));
	}

	static constexpr FTimespan Zero() { return FTimespan(0); }
	static constexpr FTimespan MaxValue() { return FTimespan(ETimespan::MaxTicks); }
	static constexpr FTimespan MinValue() { return FTimespan(ETimespan::MinTicks); }

	constexpr int64 GetTicks() const { return Ticks; }
	constexpr bool IsZero() const { return Ticks == 0; }

	// Whole parts, each truncated toward zero and carrying the sign of the span.
	int32 GetDays() const { return static_cast<int32>(Ticks / ETimespan::TicksPerDay); }
	// The remainder keeps the sign of the dividend: -90 minutes reads as -1 hour and -30 minutes,
	// so the parts add up to the span again.
	int32 GetHours() const { return static_cast<int32>((Ticks / ETimespan::TicksPerHour) % 24); }
	int32 GetMinutes() const { return static_cast<int32>((Ticks / ETimespan::TicksPerMinute) % 60); }
	int32 GetSeconds() const { return static_cast<int32>((Ticks / ETimespan::TicksPerSecond) % 60); }
	int32 GetFractionMilli() const { return static_cast<int32>((Ticks % ETimespan::TicksPerSecond) / ETimespan::TicksPerMillisecond); }

	double GetTotalDays() const { return static_cast<double>(Ticks) / ETimespan::TicksPerDay; }
	double GetTotalHours() const { return static_cast<double>(Ticks) / ETimespan::TicksPerHour; }
	double GetTotalMinutes() const { return static_cast<double>(Ticks) / ETimespan::TicksPerMinute; }
	double GetTotalSeconds() const { return static_cast<double>(Ticks) / ETimespan::TicksPerSecond; }
	double GetTotalMilliseconds() const { return static_cast<double>(Ticks) / ETimespan::TicksPerMillisecond; }

	// MinValue becomes MaxValue here, one tick short of its true size, through the unary minus.
	FTimespan GetDuration() const { return Ticks >= 0 ? *this : -*this; }

	// Negating the smallest int64 does not fit, so it is clamped; negating MinValue twice
	// therefore gives MinValue plus one tick.
	FTimespan operator-() const { return FTimespan(Ticks == ETimespan::MinTicks ? ETimespan::MaxTicks : -Ticks); }
	FTimespan operator+(const FTimespan& Other) const { return FTimespan(UE::Core::Private::SaturatingAdd(Ticks, Other.Ticks)); }
	// Subtracts directly instead of adding the negation, which would lose a tick for MinValue: -1
	// tick minus MinValue is exactly MaxValue.
	FTimespan operator-(const FTimespan& Other) const { return FTimespan(UE::Core::Private::SaturatingSub(Ticks, Other.Ticks)); }
	FTimespan& operator+=(const FTimespan& Other) { return *this = *this + Other; }
	FTimespan& operator-=(const FTimespan& Other) { return *this = *this - Other; }

	constexpr bool operator==(const FTimespan& Other) const { return Ticks == Other.Ticks; }
	constexpr bool operator!=(const FTimespan& Other) const { return Ticks != Other.Ticks; }
	constexpr bool operator<(const FTimespan& Other) const { return Ticks < Other.Ticks; }
	constexpr bool operator<=(const FTimespan& Other) const { return Ticks <= Other.Ticks; }
	constexpr bool operator>(const FTimespan& Other) const { return Ticks > Other.Ticks; }
	constexpr bool operator>=(const FTimespan& Other) const { return Ticks >= Other.Ticks; }

private:
	int64 Ticks = 0;
};
