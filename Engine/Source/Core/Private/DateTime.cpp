/*
 * Converts between a tick count that starts at 0001-01-01, calendar fields, Unix seconds and text.
 * Ticks is the state the getters work from: they split it with floored division and go through
 * CivilFromDays for dates, while the constructor goes the other way through DaysFromCivil.
 * Formatting is built on those getters, and ISO 8601 parsing checks its fields with Validate
 * before it calls the constructor. Both current-time functions ask the active test clock first and
 * read the system clock when there is none.
 */
#include "Misc/DateTime.h"

#include "Misc/TestClock.h"

#include <ctime>
#include <string>

namespace
{
// Days from 0001-01-01 to 1970-01-01, the same number DaysFromCivil(1970, 1, 1) gives.
constexpr int64 UnixEpochTicks = 719162 * ETimespan::TicksPerDay;

// Rounds towards negative infinity where plain division rounds towards zero: FloorDiv(-1, 400) is
// -1 and FloorMod(-1, 400) is 399. For a positive divisor the remainder is thus never negative.
int64 FloorDiv(int64 X, int64 Y) { return X / Y - ((X % Y != 0) && ((X < 0) != (Y < 0))); }
int64 FloorMod(int64 X, int64 Y) { return X - FloorDiv(X, Y) * Y; }

// Days since 0001-01-01 of a proleptic Gregorian date (Howard Hinnant's civil calendar algorithm).
int64 DaysFromCivil(int64 Y, int64 M, int64 D)
{
	// The year is counted from March, so January and February belong to the year before and a leap
	// day falls at the very end, where it shifts no other month.
	Y -= M <= 2;
	const int64 Era = FloorDiv(Y, 400);
	const int64 YearOfEra = Y - Era * 400;
	// March becomes month 0 and February month 11; (153 * m + 2) / 5 gives the days before month
	// m, with its pattern of 30 and 31. January is m = 10, so 1532 / 5 = 306.
	const int64 DayOfYear = (153 * (M + (M > 2 ? -3 : 9)) + 2) / 5 + D - 1;
	const int64 DayOfEra = YearOfEra * 365 + YearOfEra / 4 - YearOfEra / 100 + DayOfYear;
	// An era of 400 years has 146097 days. The 306 days from March to December of year 0 are taken
	// off so that 0001-01-01 is day 0: Era 0, DayOfEra 306, result 0.
	return Era * 146097 + DayOfEra - 306;
}

// Inverse of DaysFromCivil, with the same March-based year. Day 0 gives Z = 306, DayOfYear 306 and
// MonthPart 1532 / 153 = 10, which is day 1, month 1 and, after the carry for January, year 1.
void CivilFromDays(int64 Days, int32& OutYear, int32& OutMonth, int32& OutDay)
{
	const int64 Z = Days + 306;
	const int64 Era = FloorDiv(Z, 146097);
	const int64 DayOfEra = Z - Era * 146097;
	// Takes the leap days out before dividing by 365. The last term matters on the final day of an
	// era: 146096 - 100 + 4 - 1 = 145999 gives year 399, where 146000 would give 400.
	const int64 YearOfEra = (DayOfEra - DayOfEra / 1460 + DayOfEra / 36524 - DayOfEra / 146096) / 365;
	const int64 DayOfYear = DayOfEra - (365 * YearOfEra + YearOfEra / 4 - YearOfEra / 100);
	const int64 MonthPart = (5 * DayOfYear + 2) / 153;
	OutDay = static_cast<int32>(DayOfYear - (153 * MonthPart + 2) / 5 + 1);
	OutMonth = static_cast<int32>(MonthPart < 10 ? MonthPart + 3 : MonthPart - 9);
	OutYear = static_cast<int32>(YearOfEra + Era * 400 + (OutMonth <= 2));
}

FDateTime Clamped(int64 Ticks)
{
	if (Ticks < FDateTime::MinValue().GetTicks()) return FDateTime::MinValue();
	if (Ticks > FDateTime::MaxValue().GetTicks()) return FDateTime::MaxValue();
	return FDateTime(Ticks);
}

// Cursor over a null-terminated string. A failed read leaves P where it was, so the caller can try
// another form at the same place.
struct FIsoReader
{
	const TCHAR* P;

	bool Digits(int32 Count, int32& Out)
	{
		Out = 0;
		for (int32 I = 0; I < Count; ++I)
		{
			// The terminator is not a digit either, so a string that is too short fails here
			// before anything beyond its end is read.
			if (P[I] < u'0' || P[I] > u'9') return false;
			Out = Out * 10 + (P[I] - u'0');
		}
		P += Count;
		return true;
	}
	bool Char(TCHAR C)
	{
		if (*P != C) return false;
		++P;
		return true;
	}
};
}

FDateTime::FDateTime(int32 Year, int32 Month, int32 Day, int32 Hour, int32 Minute, int32 Second, int32 Millisecond)
{
	// Invalid fields trip the ensure and leave tick 0, the start of 0001-01-01, instead of a date
	// that has rolled over into another month.
	if (!ensure(Validate(Year, Month, Day, Hour, Minute, Second, Millisecond)))
	{
		Ticks = 0;
		return;
	}
	Ticks = DaysFromCivil(Year, Month, Day) * ETimespan::TicksPerDay + Hour * ETimespan::TicksPerHour
		+ Minute * ETimespan::TicksPerMinute + Second * ETimespan::TicksPerSecond + Millisecond * ETimespan::TicksPerMillisecond;
}

bool FDateTime::IsLeapYear(int32 Year)
{
	return (Year % 4 == 0) && ((Year % 100 != 0) || (Year % 400 == 0));
}

int32 FDateTime::DaysInMonth(int32 Year, int32 Month)
{
	static const int32 Days[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
	// No day can be valid in a month that does not exist, hence 0; the check also keeps the table
	// index within 0 to 11.
	if (Month < 1 || Month > 12) return 0;
	return (Month == 2 && IsLeapYear(Year)) ? 29 : Days[Month - 1];
}

bool FDateTime::Validate(int32 Year, int32 Month, int32 Day, int32 Hour, int32 Minute, int32 Second, int32 Millisecond)
{
	// The month is tested before DaysInMonth is asked. 2023-02-29 fails because that month has 28
	// days, and a leap second written as 60 is refused.
	return Year >= 1 && Year <= 9999 && Month >= 1 && Month <= 12 && Day >= 1 && Day <= DaysInMonth(Year, Month)
		&& Hour >= 0 && Hour <= 23 && Minute >= 0 && Minute <= 59 && Second >= 0 && Second <= 59
		&& Millisecond >= 0 && Millisecond <= 999;
}

FDateTime FDateTime::UtcNow()
{
	if (UE::Test::FTestClock* Clock = UE::Test::GetActiveTestClock())
	{
		return Clock->GetUtcNow();
	}
	timespec Ts;
	clock_gettime(CLOCK_REALTIME, &Ts);
	// One tick is 100 nanoseconds, so tv_nsec / 100 is the part below a second.
	return FDateTime(UnixEpochTicks + static_cast<int64>(Ts.tv_sec) * ETimespan::TicksPerSecond + Ts.tv_nsec / 100);
}

FDateTime FDateTime::Now()
{
	if (UE::Test::FTestClock* Clock = UE::Test::GetActiveTestClock())
	{
		return Clock->GetUtcNow() + Clock->GetLocalOffset();
	}
	timespec Ts;
	clock_gettime(CLOCK_REALTIME, &Ts);
	// The offset of this very instant, so daylight saving changes show at once.
	tm Local;
	const time_t Seconds = Ts.tv_sec;
	// If the local time cannot be worked out the offset is 0 and the result equals UTC.
	const int64 Offset = localtime_r(&Seconds, &Local) ? static_cast<int64>(Local.tm_gmtoff) : 0;
	return FDateTime(UnixEpochTicks + (static_cast<int64>(Ts.tv_sec) + Offset) * ETimespan::TicksPerSecond + Ts.tv_nsec / 100);
}

FDateTime FDateTime::GetDate() const { return FDateTime(FloorDiv(Ticks, ETimespan::TicksPerDay) * ETimespan::TicksPerDay); }

FTimespan FDateTime::GetTimeOfDay() const { return FTimespan(FloorMod(Ticks, ETimespan::TicksPerDay)); }

void FDateTime::GetDate(int32& OutYear, int32& OutMonth, int32& OutDay) const
{
	CivilFromDays(FloorDiv(Ticks, ETimespan::TicksPerDay), OutYear, OutMonth, OutDay);
}

int32 FDateTime::GetYear() const
{
	int32 Y, M, D;
	GetDate(Y, M, D);
	return Y;
}

int32 FDateTime::GetMonth() const
{
	int32 Y, M, D;
	GetDate(Y, M, D);
	return M;
}

int32 FDateTime::GetDay() const
{
	int32 Y, M, D;
	GetDate(Y, M, D);
	return D;
}

int32 FDateTime::GetDayOfYear() const
{
	int32 Y, M, D;
	GetDate(Y, M, D);
	// Counted from 1: February 1st is 31 days after January 1st and gives 32.
	return static_cast<int32>(FloorDiv(Ticks, ETimespan::TicksPerDay) - DaysFromCivil(Y, 1, 1) + 1);
}

// The remainder drops the larger units and the division drops the smaller ones; minute, second and
// millisecond work alike.
int32 FDateTime::GetHour() const { return static_cast<int32>(FloorMod(Ticks, ETimespan::TicksPerDay) / ETimespan::TicksPerHour); }

int32 FDateTime::GetHour12() const
{
	// Midnight and noon both leave 0 and read as 12, while 13 reads as 1.
	const int32 H = GetHour() % 12;
	return H == 0 ? 12 : H;
}

int32 FDateTime::GetMinute() const { return static_cast<int32>(FloorMod(Ticks, ETimespan::TicksPerHour) / ETimespan::TicksPerMinute); }

int32 FDateTime::GetSecond() const { return static_cast<int32>(FloorMod(Ticks, ETimespan::TicksPerMinute) / ETimespan::TicksPerSecond); }

int32 FDateTime::GetMillisecond() const
{
	return static_cast<int32>(FloorMod(Ticks, ETimespan::TicksPerSecond) / ETimespan::TicksPerMillisecond);
}

int64 FDateTime::ToUnixTimestamp() const { return (Ticks - UnixEpochTicks) / ETimespan::TicksPerSecond; }

FDateTime FDateTime::FromUnixTimestamp(int64 UnixTime)
{
	// The limits are compared in seconds, before the multiplication, so a huge UnixTime is clamped
	// instead of overflowing the tick count.
	const int64 MinSeconds = -UnixEpochTicks / ETimespan::TicksPerSecond;
	const int64 MaxSeconds = (MaxValue().GetTicks() - UnixEpochTicks) / ETimespan::TicksPerSecond;
	if (UnixTime <= MinSeconds) return MinValue();
	if (UnixTime > MaxSeconds) return MaxValue();
	return FDateTime(UnixEpochTicks + UnixTime * ETimespan::TicksPerSecond);
}

FDateTime FDateTime::operator+(const FTimespan& Span) const
{
	// Two steps: the saturating add keeps the sum from wrapping around int64, then Clamped brings
	// it into the range of valid dates.
	return Clamped(UE::Core::Private::SaturatingAdd(Ticks, Span.GetTicks()));
}

namespace
{
// The digits of printf's "%0Nd", written in place: a store writes tens of thousands of times,
// and a formatted print per field costs more than the rest of the line.
void DateTimeAppendPadded(std::u16string& Out, int32 Value, int32 Width)
{
	char16_t Digits[12];
	int32 Count = 0;
	// Negated as unsigned, since negating the smallest int32 as a signed value would overflow.
	uint32 Magnitude = Value < 0 ? 0u - static_cast<uint32>(Value) : static_cast<uint32>(Value);
	do
	{
		// Digits come out lowest first and are appended in reverse below. The loop body runs at
		// least once, so zero still yields one digit.
		Digits[Count++] = static_cast<char16_t>(u'0' + Magnitude % 10);
		Magnitude /= 10;
	} while (Magnitude != 0);
	// The sign takes one place of the width: -5 in width 3 becomes "-05".
	if (Value < 0)
	{
		Out.push_back(u'-');
		--Width;
	}
	for (int32 Pad = Count; Pad < Width; ++Pad) Out.push_back(u'0');
	while (Count > 0) Out.push_back(Digits[--Count]);
}
}

FString FDateTime::ToString() const { return ToString(TEXT("%Y.%m.%d-%H.%M.%S")); }

// No conversion takes place: the Z is literal text, so the value has to be in UTC already.
// Anything below a millisecond is left out.
FString FDateTime::ToIso8601() const { return ToString(TEXT("%Y-%m-%dT%H:%M:%S.%sZ")); }

FString FDateTime::ToString(const TCHAR* Format) const
{
	FString Result;
	// A null format gives an empty string.
	if (!Format) return Result;
	int32 Year, Month, Day;
	GetDate(Year, Month, Day);
	std::u16string& Text = Result.GetStdString();
	Text.reserve(32);
	for (const TCHAR* P = Format; *P; ++P)
	{
		if (*P != u'%')
		{
			Text.push_back(*P);
			continue;
		}
		++P;
		switch (*P)
		{
		case u'a': Text.append(IsMorning() ? u"am" : u"pm"); break;
		case u'A': Text.append(IsMorning() ? u"AM" : u"PM"); break;
		case u'd': DateTimeAppendPadded(Text, Day, 2); break;
		case u'D': DateTimeAppendPadded(Text, GetDayOfYear(), 3); break;
		case u'm': DateTimeAppendPadded(Text, Month, 2); break;
		case u'y': DateTimeAppendPadded(Text, Year % 100, 2); break;
		case u'Y': DateTimeAppendPadded(Text, Year, 4); break;
		case u'h': DateTimeAppendPadded(Text, GetHour12(), 2); break;
		case u'H': DateTimeAppendPadded(Text, GetHour(), 2); break;
		case u'M': DateTimeAppendPadded(Text, GetMinute(), 2); break;
		case u'S': DateTimeAppendPadded(Text, GetSecond(), 2); break;
		case u's': DateTimeAppendPadded(Text, GetMillisecond(), 3); break;
		// A lone % at the end of the format. Returning here keeps the loop's increment from
		// stepping past the terminator.
		case 0: return Result;
		// An unknown letter stands for itself, which also makes "%%" print one percent sign.
		default: Text.push_back(*P); break;
		}
	}
	return Result;
}

// Accepts a date, optionally with hours and minutes, then seconds, then a fraction, and after any
// of these an optional Z or offset. Text without either is taken as UTC. OutDateTime is written
// only on success.
bool FDateTime::ParseIso8601(const TCHAR* DateTimeString, FDateTime& OutDateTime)
{
	if (!DateTimeString) return false;
	FIsoReader R{DateTimeString};
	int32 Year, Month, Day, Hour = 0, Minute = 0, Second = 0;
	int64 Fraction = 0;
	if (!R.Digits(4, Year) || !R.Char(u'-') || !R.Digits(2, Month) || !R.Char(u'-') || !R.Digits(2, Day)) return false;
	if (R.Char(u'T'))
	{
		if (!R.Digits(2, Hour) || !R.Char(u':') || !R.Digits(2, Minute)) return false;
		if (R.Char(u':'))
		{
			if (!R.Digits(2, Second)) return false;
			if (R.Char(u'.') || R.Char(u','))
			{
				// Any number of digits; what lies below one tick is dropped.
				int64 Scale = ETimespan::TicksPerSecond;
				int32 Count = 0;
				for (; *R.P >= u'0' && *R.P <= u'9'; ++R.P, ++Count)
				{
					if (Scale > 1)
					{
						// Scale is the value of the current digit in ticks: in ".25" the 2 adds
						// 2000000 and the 5 adds 500000. After seven digits it is 1 and further
						// digits are merely counted.
						Scale /= 10;
						Fraction += (*R.P - u'0') * Scale;
					}
				}
				if (Count == 0) return false;
			}
		}
	}
	int64 OffsetTicks = 0;
	if (R.Char(u'Z'))
	{
	}
	else if (*R.P == u'+' || *R.P == u'-')
	{
		const bool bNegative = *R.P == u'-';
		++R.P;
		int32 OffsetHours, OffsetMinutes = 0;
		if (!R.Digits(2, OffsetHours)) return false;
		// The minutes of the offset may be missing or follow with or without a colon: +02, +02:00
		// and +0200 mean the same.
		if (R.Char(u':'))
		{
			if (!R.Digits(2, OffsetMinutes)) return false;
		}
		else if (*R.P >= u'0' && *R.P <= u'9')
		{
			if (!R.Digits(2, OffsetMinutes)) return false;
		}
		if (OffsetHours > 23 || OffsetMinutes > 59) return false;
		OffsetTicks = OffsetHours * ETimespan::TicksPerHour + OffsetMinutes * ETimespan::TicksPerMinute;
		if (bNegative) OffsetTicks = -OffsetTicks;
	}
	if (*R.P != 0) return false;
	// Must come before the constructor, which would trip its ensure and turn bad fields into tick
	// 0.
	if (!Validate(Year, Month, Day, Hour, Minute, Second, 0)) return false;

	const int64 Local = FDateTime(Year, Month, Day, Hour, Minute, Second).GetTicks() + Fraction;
	// The offset says how far local time is ahead of UTC, so it is subtracted: 02:00+02:00 is
	// 00:00 UTC.
	const int64 Utc = Local - OffsetTicks;
	// An offset can push a valid local date out of range, for example the first hour of year 1
	// with +02:00.
	if (Utc < MinValue().GetTicks() || Utc > MaxValue().GetTicks()) return false;
	OutDateTime = FDateTime(Utc);
	return true;
}
