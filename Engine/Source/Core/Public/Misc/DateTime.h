#pragma once
// FDateTime: 100-nanosecond ticks since 0001-01-01 00:00:00 in the proleptic Gregorian calendar.
// It carries no time zone: Now() is the local wall clock, UtcNow() universal time, and the caller
// keeps track of which one a value holds. Both clocks can be replaced by a test clock
// (UE::Test::FTestClock in Misc/TestClock.h).
// Adding a span saturates at MinValue and MaxValue.
#include "CoreTypes.h"
#include "Containers/UnrealString.h"
#include "Misc/Timespan.h"

struct FDateTime
{
	constexpr FDateTime() = default;
	constexpr explicit FDateTime(int64 InTicks) : Ticks(InTicks) {}
	// Components that Validate refuses make the zero date (and an ensure).
	FDateTime(int32 Year, int32 Month, int32 Day, int32 Hour = 0, int32 Minute = 0, int32 Second = 0, int32 Millisecond = 0);

	static FDateTime Now();
	static FDateTime UtcNow();
	static constexpr FDateTime MinValue() { return FDateTime(0); }
	// 9999-12-31 23:59:59.9999999
	static constexpr FDateTime MaxValue() { return FDateTime(3652059 * ETimespan::TicksPerDay - 1); }

	static bool Validate(int32 Year, int32 Month, int32 Day, int32 Hour, int32 Minute, int32 Second, int32 Millisecond);
	static bool IsLeapYear(int32 Year);
	static int32 DaysInMonth(int32 Year, int32 Month);
	static int32 DaysInYear(int32 Year) { return IsLeapYear(Year) ? 366 : 365; }

	constexpr int64 GetTicks() const { return Ticks; }
	FDateTime GetDate() const;
	FTimespan GetTimeOfDay() const;
	void GetDate(int32& OutYear, int32& OutMonth, int32& OutDay) const;
	int32 GetYear() const;
	int32 GetMonth() const;
	int32 GetDay() const;
	int32 GetDayOfYear() const;
	int32 GetHour() const;
	int32 GetHour12() const;
	int32 GetMinute() const;
	int32 GetSecond() const;
	int32 GetMillisecond() const;
	bool IsMorning() const { return GetHour() < 12; }
	bool IsAfternoon() const { return GetHour() >= 12; }

	// Whole seconds since 1970-01-01 00:00:00, truncated toward zero.
	int64 ToUnixTimestamp() const;
	// Saturates at MinValue and MaxValue for stamps outside the representable years.
	static FDateTime FromUnixTimestamp(int64 UnixTime);

	// "%Y-%m-%dT%H:%M:%S.%sZ": milliseconds, truncated; the value is taken to be UTC.
	FString ToIso8601() const;
	// "YYYY-MM-DD", optionally followed by "Thh:mm", ":ss" and a fraction of any length, then
	// optionally "Z" or an offset "+hh:mm", "-hh:mm", "+hhmm" or "+hh". An offset is removed, so the
	// result is UTC. Nothing may follow. OutDateTime is written only on success.
	static bool ParseIso8601(const TCHAR* DateTimeString, FDateTime& OutDateTime);

	// "%Y.%m.%d-%H.%M.%S"
	FString ToString() const;
	// %Y year (four digits), %y (two), %m month, %d day, %D day of the year (three digits), %H hour,
	// %h hour on the 12-hour clock, %M minute, %S second, %s millisecond (three digits), %a am/pm,
	// %A AM/PM. Any other character after '%' is written as itself ("%%" gives "%").
	FString ToString(const TCHAR* Format) const;

	FDateTime operator+(const FTimespan& Span) const;
	FDateTime operator-(const FTimespan& Span) const { return *this + (-Span); }
	FTimespan operator-(const FDateTime& Other) const { return FTimespan(UE::Core::Private::SaturatingSub(Ticks, Other.Ticks)); }
	FDateTime& operator+=(const FTimespan& Span) { return *this = *this + Span; }
	FDateTime& operator-=(const FTimespan& Span) { return *this = *this - Span; }

	constexpr bool operator==(const FDateTime& Other) const { return Ticks == Other.Ticks; }
	constexpr bool operator!=(const FDateTime& Other) const { return Ticks != Other.Ticks; }
	constexpr bool operator<(const FDateTime& Other) const { return Ticks < Other.Ticks; }
	constexpr bool operator<=(const FDateTime& Other) const { return Ticks <= Other.Ticks; }
	constexpr bool operator>(const FDateTime& Other) const { return Ticks > Other.Ticks; }
	constexpr bool operator>=(const FDateTime& Other) const { return Ticks >= Other.Ticks; }

private:
	int64 Ticks = 0;
};

inline FString LexToString(const FDateTime& Value) { return Value.ToString(); }
