/*
 * Checks dates, spans and clocks, all counted in ticks of 100 nanoseconds, with dates starting
 * from 0001-01-01. Most tests walk a table of inputs and exact results, so a new case is usually
 * one more row. Arithmetic and conversions that leave the range are expected to stop at its ends,
 * and a refused parse to leave its output alone. The clock tests swap in a test clock for the
 * length of a scope. The system clock tests at the end need no such clock alive, and one of them
 * changes the TZ variable of the whole process for a moment.
 */
#include "CoreMinimal.h"
#include "Misc/TestClock.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <ctime>
#include <thread>

namespace
{
// Uses EXPECT because gtest's ASSERT macros need a function returning void. After a failed parse
// the caller still gets a value, so its own comparison runs and may report a second failure.
FDateTime ParsedOrFail(const TCHAR* Text)
{
	FDateTime Out;
	EXPECT_TRUE(FDateTime::ParseIso8601(Text, Out)) << FString(Text).ToUTF8();
	return Out;
}
}

TEST(FDateTimeTest, CalendarRoundTripsEveryDayOfEveryYear)
{
	// Each day from 0001-01-01 to 9999-12-31 breaks into a date that builds the same day again,
	// and consecutive days step through the calendar one day at a time.
	int32 PrevYear = 0, PrevMonth = 12, PrevDay = 31;
	// MaxValue is one tick short of the next midnight, so the division rounds down to the index of
	// 9999-12-31, which is 3652058.
	const int64 LastDay = FDateTime::MaxValue().GetTicks() / ETimespan::TicksPerDay;
	for (int64 Day = 0; Day <= LastDay; ++Day)
	{
		const FDateTime Date(Day * ETimespan::TicksPerDay);
		int32 Y, M, D;
		Date.GetDate(Y, M, D);
		// Exactly three steps are allowed: the next day of the month, the first of the next month
		// after a full month, or 1 January after 31 December. The starting values stand for the
		// day before 0001-01-01, so the first turn passes by the third.
		const bool bNextDay = (Y == PrevYear && M == PrevMonth && D == PrevDay + 1)
			|| (Y == PrevYear && M == PrevMonth + 1 && D == 1 && PrevDay == FDateTime::DaysInMonth(PrevYear, PrevMonth))
			|| (Y == PrevYear + 1 && M == 1 && D == 1 && PrevMonth == 12 && PrevDay == 31);
		// Asserts rather than expects, as one calendar error could otherwise repeat for millions
		// of days.
		ASSERT_TRUE(bNextDay) << Y << "-" << M << "-" << D;
		ASSERT_EQ(FDateTime(Y, M, D).GetTicks(), Date.GetTicks());
		PrevYear = Y;
		PrevMonth = M;
		PrevDay = D;
	}
	EXPECT_EQ(PrevYear, 9999);
}

TEST(FDateTimeTest, LeapYearsAndMonthLengths)
{
	// 1900 divides by 100 but not by 400, so it is no leap year, while 2000 is. Month 13 does not
	// exist and gives 0 days.
	const struct { int32 Year, Month, Days; } Cases[] = {
		{1900, 2, 28}, {2000, 2, 29}, {2024, 2, 29}, {2025, 2, 28}, {2025, 1, 31}, {2025, 4, 30}, {2025, 12, 31}, {2025, 13, 0},
	};
	for (const auto& C : Cases)
	{
		EXPECT_EQ(FDateTime::DaysInMonth(C.Year, C.Month), C.Days) << C.Year << "-" << C.Month;
	}
	EXPECT_TRUE(FDateTime::IsLeapYear(2000));
	EXPECT_FALSE(FDateTime::IsLeapYear(2100));
	EXPECT_EQ(FDateTime::DaysInYear(2024), 366);
}

TEST(FDateTimeTest, ComponentsTicksAndUnixTime)
{
	const FDateTime T(2025, 3, 7, 21, 5, 9, 42);
	EXPECT_EQ(T.GetYear(), 2025);
	EXPECT_EQ(T.GetMonth(), 3);
	EXPECT_EQ(T.GetDay(), 7);
	// 31 days of January, 28 of February and 7 of March.
	EXPECT_EQ(T.GetDayOfYear(), 66);
	EXPECT_EQ(T.GetHour(), 21);
	EXPECT_EQ(T.GetHour12(), 9);
	EXPECT_EQ(T.GetMinute(), 5);
	EXPECT_EQ(T.GetSecond(), 9);
	EXPECT_EQ(T.GetMillisecond(), 42);
	EXPECT_EQ(T.GetDate(), FDateTime(2025, 3, 7));
	EXPECT_EQ(T.GetTimeOfDay(), FTimespan(21, 5, 9) + FTimespan::FromMilliseconds(42));

	EXPECT_EQ(FDateTime(1970, 1, 1).GetTicks(), 621355968000000000);
	EXPECT_EQ(FDateTime::MaxValue().GetTicks(), 3155378975999999999);
	// The last two rows tell truncation from flooring: half a second before 1970 gives 0, where
	// flooring would give -1.
	const struct { FDateTime Time; int64 Unix; } Unix[] = {
		{FDateTime(1970, 1, 1), 0},
		{FDateTime(2001, 9, 9, 1, 46, 40), 1000000000},
		{FDateTime(2038, 1, 19, 3, 14, 7), 2147483647},
		{FDateTime(1969, 12, 31, 23, 59, 59), -1},
		// Truncated toward zero, on both sides of 1970.
		{FDateTime(1970, 1, 1, 0, 0, 1, 999), 1},
		{FDateTime(1969, 12, 31, 23, 59, 59, 500), 0},
	};
	for (const auto& U : Unix)
	{
		EXPECT_EQ(U.Time.ToUnixTimestamp(), U.Unix) << U.Time.ToIso8601().ToUTF8();
	}
	EXPECT_EQ(FDateTime::FromUnixTimestamp(1000000000), FDateTime(2001, 9, 9, 1, 46, 40));
	// The seconds from 0001-01-01 to 1970-01-01, negated, land exactly on the first tick.
	EXPECT_EQ(FDateTime::FromUnixTimestamp(-62135596800), FDateTime::MinValue());
	// At ten million ticks a second these counts do not fit in 64 bits, so they must be clamped
	// and not wrap around.
	EXPECT_EQ(FDateTime::FromUnixTimestamp(INT64_MAX), FDateTime::MaxValue());
	EXPECT_EQ(FDateTime::FromUnixTimestamp(INT64_MIN), FDateTime::MinValue());
}

TEST(FDateTimeTest, ToIso8601WritesMilliseconds)
{
	// The row with 9999 extra ticks is 0.9999 ms past midnight and still prints .000.
	const struct { FDateTime Time; const TCHAR* Text; } Cases[] = {
		{FDateTime::MinValue(), TEXT("0001-01-01T00:00:00.000Z")},
		{FDateTime(1970, 1, 1), TEXT("1970-01-01T00:00:00.000Z")},
		{FDateTime(2000, 2, 29, 23, 59, 59, 999), TEXT("2000-02-29T23:59:59.999Z")},
		{FDateTime(2025, 3, 7, 9, 15, 2, 481), TEXT("2025-03-07T09:15:02.481Z")},
		// Below a millisecond is dropped, not rounded.
		{FDateTime(FDateTime(2025, 3, 7).GetTicks() + 9999), TEXT("2025-03-07T00:00:00.000Z")},
		{FDateTime::MaxValue(), TEXT("9999-12-31T23:59:59.999Z")},
	};
	for (const auto& C : Cases)
	{
		EXPECT_EQ(C.Time.ToIso8601(), FString(C.Text));
	}
}

TEST(FDateTimeTest, ParseIso8601AcceptedForms)
{
	// A text without a zone is read as UTC. An offset is subtracted to reach UTC: 17:15 at +08:00
	// is 09:15, and 01:00 on 1 March at +02:00 falls on 28 February. Fractions keep seven digits,
	// one per tick, and further digits are cut: .123456789 gives 1234567 ticks.
	const struct { const TCHAR* Text; FDateTime Expected; } Cases[] = {
		{TEXT("2025-03-07T09:15:02.481Z"), FDateTime(2025, 3, 7, 9, 15, 2, 481)},
		{TEXT("2025-03-07T09:15:02Z"), FDateTime(2025, 3, 7, 9, 15, 2)},
		{TEXT("2025-03-07T09:15:02"), FDateTime(2025, 3, 7, 9, 15, 2)},
		{TEXT("2025-03-07T09:15"), FDateTime(2025, 3, 7, 9, 15, 0)},
		{TEXT("2025-03-07"), FDateTime(2025, 3, 7)},
		{TEXT("2025-03-07T17:15:02.481+08:00"), FDateTime(2025, 3, 7, 9, 15, 2, 481)},
		{TEXT("2025-03-07T04:15:02-05:00"), FDateTime(2025, 3, 7, 9, 15, 2)},
		{TEXT("2025-03-07T14:45:02+0530"), FDateTime(2025, 3, 7, 9, 15, 2)},
		{TEXT("2025-03-07T10:15:02+01"), FDateTime(2025, 3, 7, 9, 15, 2)},
		{TEXT("2025-03-01T01:00:00+02:00"), FDateTime(2025, 2, 28, 23, 0, 0)},
		{TEXT("2025-03-07T09:15:02.5Z"), FDateTime(2025, 3, 7, 9, 15, 2, 500)},
		{TEXT("2025-03-07T09:15:02.1234567Z"), FDateTime(FDateTime(2025, 3, 7, 9, 15, 2).GetTicks() + 1234567)},
		{TEXT("2025-03-07T09:15:02.123456789Z"), FDateTime(FDateTime(2025, 3, 7, 9, 15, 2).GetTicks() + 1234567)},
		{TEXT("0001-01-01T00:00:00.000Z"), FDateTime::MinValue()},
	};
	for (const auto& C : Cases)
	{
		EXPECT_EQ(ParsedOrFail(C.Text), C.Expected) << FString(C.Text).ToUTF8();
	}

	// A token that never expires is stored as MaxValue: it reads back in the year 9999, no
	// longer the largest value but still far beyond now.
	const FDateTime Never = ParsedOrFail(*FDateTime::MaxValue().ToIso8601());
	// The text ends in .999, so the 9999 ticks below a millisecond are lost on the way.
	EXPECT_NE(Never, FDateTime::MaxValue());
	EXPECT_EQ(Never.GetYear(), 9999);
	EXPECT_GT(Never, FDateTime::UtcNow());

	// These times are whole milliseconds, so nothing is lost and the round trip is exact.
	for (const FDateTime& T : {FDateTime(2025, 3, 7, 9, 15, 2, 481), FDateTime(1999, 12, 31, 23, 59, 59, 1)})
	{
		EXPECT_EQ(ParsedOrFail(*T.ToIso8601()), T);
	}
}

TEST(FDateTimeTest, ParseIso8601RefusesAndKeepsTheOutput)
{
	// Each row breaks one kind of rule: missing or short fields, days that are not in the
	// calendar, hours, minutes or seconds past their range, stray characters, and malformed
	// offsets. The last two are well formed, but their offset moves the instant out of range.
	const TCHAR* const Bad[] = {
		TEXT(""),
		TEXT("2025"),
		TEXT("2025-3-07"),
		TEXT("25-03-07"),
		TEXT("2025-02-29"),
		TEXT("2024-02-30"),
		TEXT("2025-13-01"),
		TEXT("2025-00-10"),
		TEXT("0000-01-01"),
		TEXT("2025-03-07T24:00:00Z"),
		TEXT("2025-03-07T09:60:00Z"),
		TEXT("2025-03-07T09:15:60Z"),
		TEXT("2025-03-07T9:15:02Z"),
		TEXT("2025-03-07T09:15:02.Z"),
		TEXT("2025-03-07T09:15:02Zjunk"),
		TEXT("2025-03-07T09:15:02 "),
		TEXT(" 2025-03-07T09:15:02"),
		TEXT("2025-03-07 09:15:02"),
		TEXT("2025-03-07T09:15:02+24:00"),
		TEXT("2025-03-07T09:15:02+05:60"),
		TEXT("2025-03-07T09:15:02+5"),
		TEXT("2025-03-07T09:15:02+05:"),
		TEXT("0001-01-01T00:00:00+01:00"), // before the first representable instant
		TEXT("9999-12-31T23:59:59-01:00"), // after the last
	};
	const FDateTime Kept(2020, 1, 1);
	for (const TCHAR* Text : Bad)
	{
		// Set again for each text, so a write by one refused parse cannot hide behind another.
		FDateTime Out = Kept;
		EXPECT_FALSE(FDateTime::ParseIso8601(Text, Out)) << FString(Text).ToUTF8();
		EXPECT_EQ(Out, Kept) << FString(Text).ToUTF8();
	}
	FDateTime Out = Kept;
	EXPECT_FALSE(FDateTime::ParseIso8601(nullptr, Out));
}

TEST(FDateTimeTest, ToStringFormats)
{
	const FDateTime Evening(2025, 3, 7, 21, 5, 9, 42);
	const FDateTime Midnight(2025, 3, 7);
	const FDateTime Noon(2025, 12, 31, 12, 0, 0);
	// A null Format selects the ToString overload without arguments. %h is a 12-hour clock, so
	// midnight and noon both print 12; %D is the day of the year and %s the milliseconds, each
	// padded to three digits. An unknown letter stands for itself and a lone % at the end is
	// dropped, so "%Q%" gives "Q".
	const struct { FDateTime Time; const TCHAR* Format; const TCHAR* Text; } Cases[] = {
		{Evening, nullptr, TEXT("2025.03.07-21.05.09")},
		{Evening, TEXT("%Y%m%d_%H%M%S"), TEXT("20250307_210509")},
		{Evening, TEXT("%Y%m%d-%H%M%S"), TEXT("20250307-210509")},
		{Evening, TEXT("%Y.%m.%d"), TEXT("2025.03.07")},
		{Evening, TEXT("%d/%m/%y %h:%M %A %a %D %s 100%%"), TEXT("07/03/25 09:05 PM pm 066 042 100%")},
		{Midnight, TEXT("%h %a"), TEXT("12 am")},
		{Noon, TEXT("%h %A %D"), TEXT("12 PM 365")},
		{FDateTime(5, 1, 2), TEXT("%Y %y"), TEXT("0005 05")},
		{Evening, TEXT("%Q%"), TEXT("Q")},
	};
	for (const auto& C : Cases)
	{
		EXPECT_EQ(C.Format ? C.Time.ToString(C.Format) : C.Time.ToString(), FString(C.Text));
	}
}

TEST(FDateTimeTest, ArithmeticWithSpansSaturates)
{
	const FDateTime Start(2025, 1, 1);
	// The literal is too large for 32 bits, so the product is computed in 64.
	EXPECT_EQ((Start + FTimespan::FromDays(30)).GetTicks() - Start.GetTicks(), 30 * 864000000000);
	EXPECT_EQ(Start + FTimespan::FromDays(31), FDateTime(2025, 2, 1));
	EXPECT_EQ(FDateTime(2025, 2, 1) - Start, FTimespan::FromDays(31));
	EXPECT_EQ(Start - FTimespan::FromHours(1), FDateTime(2024, 12, 31, 23, 0, 0));
	FDateTime Moving = Start;
	Moving += FTimespan::FromSeconds(90);
	Moving -= FTimespan::FromSeconds(30);
	// Up 90 seconds and down 30 leaves one minute.
	EXPECT_EQ(Moving, FDateTime(2025, 1, 1, 0, 1, 0));

	// A lifetime of any configured length lands on the last instant, not in the past.
	EXPECT_EQ(Start + FTimespan::FromDays(2147483647.0), FDateTime::MaxValue());
	EXPECT_EQ(FDateTime::MaxValue() + FTimespan::FromDays(1), FDateTime::MaxValue());
	EXPECT_EQ(Start + FTimespan::MaxValue(), FDateTime::MaxValue());
	// A single tick below the minimum is enough to test the lower edge.
	EXPECT_EQ(FDateTime::MinValue() - FTimespan(1), FDateTime::MinValue());
	EXPECT_EQ(Start - FTimespan::MaxValue(), FDateTime::MinValue());
	// MinValue is tick 0, so the difference has the same count as MaxValue itself.
	EXPECT_EQ(FDateTime::MaxValue() - FDateTime::MinValue(), FTimespan(FDateTime::MaxValue().GetTicks()));
}

TEST(FTimespanTest, ConversionsRoundHalfUpAndSaturate)
{
	// Constructor parts are simply summed, so -1 day and +1 second is -86399 seconds. Values too
	// large for a span stop at its limits, NaN becomes 0, and negating the minimum gives the
	// maximum. The lowest day count is written as -2147483647 - 1 because 2147483648 alone does
	// not fit in an int32.
	const struct { FTimespan Span; int64 Ticks; } Cases[] = {
		{FTimespan::FromSeconds(1.5), 15000000},
		{FTimespan::FromSeconds(0), 0},
		{FTimespan::FromSeconds(-1.5), -15000000},
		{FTimespan::FromMilliseconds(250), 2500000},
		{FTimespan::FromMilliseconds(0.00005), 1},   // half a tick rounds up
		{FTimespan::FromMilliseconds(-0.00005), 0},  // and toward +infinity below zero
		{FTimespan::FromMinutes(2), 1200000000},
		{FTimespan::FromHours(1), ETimespan::TicksPerHour},
		{FTimespan::FromDays(1), 864000000000},
		{FTimespan(1, 2, 3), 37230000000},
		{FTimespan(1, 2, 3, 4), 937840000000},
		{FTimespan(-1, 0, 0, 1), -863990000000},
		{FTimespan(2147483647, 23, 59, 59), ETimespan::MaxTicks},
		{FTimespan(-2147483647 - 1, 0, 0, 0), ETimespan::MinTicks},
		{FTimespan::FromSeconds(1e300), ETimespan::MaxTicks},
		{FTimespan::FromSeconds(-1e300), ETimespan::MinTicks},
		{FTimespan::FromSeconds(std::nan("")), 0},
		{FTimespan::MaxValue() + FTimespan(1), ETimespan::MaxTicks},
		{FTimespan::MinValue() - FTimespan(1), ETimespan::MinTicks},
		{-FTimespan::MinValue(), ETimespan::MaxTicks},
	};
	for (const auto& C : Cases)
	{
		EXPECT_EQ(C.Span.GetTicks(), C.Ticks);
	}

	const FTimespan Span = FTimespan(1, 2, 3, 4) + FTimespan::FromMilliseconds(567);
	EXPECT_EQ(Span.GetDays(), 1);
	// The parts are remainders, not totals: this span is a little over 26 hours long, but its
	// hours part is 2.
	EXPECT_EQ(Span.GetHours(), 2);
	EXPECT_EQ(Span.GetMinutes(), 3);
	EXPECT_EQ(Span.GetSeconds(), 4);
	EXPECT_EQ(Span.GetFractionMilli(), 567);
	EXPECT_DOUBLE_EQ(FTimespan::FromSeconds(90).GetTotalMinutes(), 1.5);
	EXPECT_DOUBLE_EQ(FTimespan::FromMilliseconds(1500).GetTotalSeconds(), 1.5);
	EXPECT_DOUBLE_EQ(FTimespan::FromSeconds(2).GetTotalMilliseconds(), 2000.0);
	EXPECT_DOUBLE_EQ(FTimespan::FromHours(36).GetTotalDays(), 1.5);
	EXPECT_EQ((-FTimespan::FromSeconds(5)).GetDuration(), FTimespan::FromSeconds(5));
	// Each part of a negative span carries the sign.
	EXPECT_EQ((-Span).GetHours(), -2);
	EXPECT_TRUE(FTimespan::Zero().IsZero());
	EXPECT_LT(FTimespan::FromSeconds(1), FTimespan::FromSeconds(2));
}

TEST(FTestClockTest, ReplacesEveryClockUntilDestroyed)
{
	{
		// Local time is UTC plus the given offset, so eight hours later it is already 07:59:59.900
		// on the 8th.
		UE::Test::FTestClock Clock(FDateTime(2025, 3, 7, 23, 59, 59, 900), FTimespan::FromHours(8));
		EXPECT_EQ(FDateTime::UtcNow(), FDateTime(2025, 3, 7, 23, 59, 59, 900));
		EXPECT_EQ(FDateTime::Now(), FDateTime(2025, 3, 8, 7, 59, 59, 900));
		EXPECT_DOUBLE_EQ(FPlatformTime::Seconds(), 1000.0);
		// 1000 seconds read as 10^12, so one 64-bit cycle is a nanosecond here.
		EXPECT_EQ(FPlatformTime::Cycles64(), 1000000000000ull);
		EXPECT_DOUBLE_EQ((FDateTime::Now() - FDateTime::UtcNow()).GetTotalMinutes(), 480.0);

		// It stands still until moved.
		EXPECT_EQ(FDateTime::UtcNow(), FDateTime(2025, 3, 7, 23, 59, 59, 900));

		// 0.2 seconds from 59.900 crosses midnight, so the date has to roll over too.
		Clock.AdvanceSeconds(0.2);
		EXPECT_EQ(FDateTime::UtcNow().ToIso8601(), FString(TEXT("2025-03-08T00:00:00.100Z")));
		EXPECT_DOUBLE_EQ(FPlatformTime::Seconds(), 1000.2);
		// The 32-bit counter runs in microseconds: 1000.2 s is 1000200000.
		EXPECT_EQ(FPlatformTime::Cycles(), 1000200000u);
		EXPECT_DOUBLE_EQ(FPlatformTime::ToSeconds64(FPlatformTime::Cycles64() - 1000000000000ull), 0.2);

		// Wall-clock jumps leave monotonic time alone, and monotonic time never runs back.
		Clock.SetUtcNow(FDateTime(2020, 1, 1));
		// A negative advance moves neither clock: UTC stays at the time just set, and the
		// monotonic seconds at 1000.2.
		Clock.Advance(FTimespan::FromSeconds(-5));
		EXPECT_EQ(FDateTime::UtcNow(), FDateTime(2020, 1, 1));
		EXPECT_DOUBLE_EQ(FPlatformTime::Seconds(), 1000.2);

		Clock.SetLocalOffset(FTimespan::FromMinutes(-330));
		// 330 minutes behind UTC is 5 hours 30 back from midnight, into the previous year.
		EXPECT_EQ(FDateTime::Now(), FDateTime(2019, 12, 31, 18, 30, 0));

		// Other threads read the same clock.
		FDateTime Seen;
		std::thread Reader([&Seen] { Seen = FDateTime::UtcNow(); });
		// Joining first makes it certain that the thread has finished writing Seen before it is
		// read.
		Reader.join();
		EXPECT_EQ(Seen, FDateTime(2020, 1, 1));

		{
			// A nested clock takes over until its scope ends; then the outer one is back with the
			// time it had, not the system time.
			UE::Test::FTestClock Inner(FDateTime(2030, 6, 1), FTimespan::Zero(), 50.0);
			EXPECT_EQ(FDateTime::UtcNow(), FDateTime(2030, 6, 1));
			EXPECT_DOUBLE_EQ(FPlatformTime::Seconds(), 50.0);
		}
		EXPECT_EQ(FDateTime::UtcNow(), FDateTime(2020, 1, 1));
	}
	// Back on the system clock.
	EXPECT_LE(std::llabs(FDateTime::UtcNow().ToUnixTimestamp() - static_cast<int64>(std::time(nullptr))), 2);
}

TEST(FPlatformTimeTest, SystemClocksAreMonotonicAndAgree)
{
	const double S0 = FPlatformTime::Seconds();
	const uint64 C0 = FPlatformTime::Cycles64();
	EXPECT_GT(S0, 1.0);
	// The sleep lasts at least 30 ms, and the bounds of 25 ms leave some slack. No upper bound is
	// checked, as the scheduler may wake the thread late.
	std::this_thread::sleep_for(std::chrono::milliseconds(30));
	const double S1 = FPlatformTime::Seconds();
	const uint64 C1 = FPlatformTime::Cycles64();
	EXPECT_GE(S1 - S0, 0.025);
	EXPECT_GE(FPlatformTime::ToSeconds64(C1 - C0), 0.025);
	// Seconds and cycles are read one after the other, so they can only agree within a tolerance.
	EXPECT_NEAR(FPlatformTime::ToSeconds64(C1 - C0), S1 - S0, 0.01);
	EXPECT_NEAR(static_cast<double>(C1 - C0) * FPlatformTime::GetSecondsPerCycle64(), S1 - S0, 0.01);
}

TEST(FPlatformTimeTest, SystemLocalTimeFollowsTheTimeZone)
{
	const char* OldTz = std::getenv("TZ");
	// Copied into a string because setenv may invalidate the pointer that getenv returned.
	const std::string Saved = OldTz ? OldTz : "";
	// POSIX writes the offset west of Greenwich: "XST-8" is eight hours ahead of UTC.
	setenv("TZ", "XST-8", 1);
	// Makes the C library read TZ again; the same is needed after restoring it.
	tzset();
	const FTimespan Offset = FDateTime::Now() - FDateTime::UtcNow();
	// Restored before the check, so the zone does not leak into later tests. A variable that was
	// absent is unset, since an empty TZ does not mean the same as none.
	if (OldTz) setenv("TZ", Saved.c_str(), 1); else unsetenv("TZ");
	tzset();
	// The two times are read a moment apart, so the offset may be off by up to 0.1 minutes, six
	// seconds.
	EXPECT_NEAR(Offset.GetTotalMinutes(), 480.0, 0.1);
}
