/*
 * Converts by going through double and handing the decimal frame count to FFrameTime::FromDecimal,
 * which splits it into frame and sub-frame. The conversions do not call IsValid, so callers check
 * a rate of unknown origin first.
 */
#pragma once
// A frame rate as a fraction (frames = seconds * Numerator / Denominator), and conversions of
// times between seconds and rates.
#include "CoreTypes.h"
#include "Misc/FrameTime.h"

struct FFrameRate
{
	int32 Numerator = 60000;
	int32 Denominator = 1;

	constexpr FFrameRate() = default;
	constexpr FFrameRate(int32 InNumerator, int32 InDenominator) : Numerator(InNumerator), Denominator(InDenominator) {}

	bool IsValid() const { return Numerator > 0 && Denominator > 0; }
	double AsDecimal() const { return static_cast<double>(Numerator) / static_cast<double>(Denominator); }
	double AsInterval() const { return static_cast<double>(Denominator) / static_cast<double>(Numerator); }
	double AsSeconds(const FFrameTime& Time) const { return Time.AsDecimal() * AsInterval(); }
	// NaN seconds are 0 and times beyond the frame range stop at its ends (FFrameTime::FromDecimal).
	FFrameTime AsFrameTime(double Seconds) const
	{
		// Two seconds at 30000/1001 give about 59.94: frame 59, sub-frame about 0.94.
		return FFrameTime::FromDecimal(Seconds * static_cast<double>(Numerator) / static_cast<double>(Denominator));
	}
	// Rounds down, not toward zero: -0.01 seconds at 30/1 is -0.3, hence frame -1.
	FFrameNumber AsFrameNumber(double Seconds) const { return AsFrameTime(Seconds).FloorToFrame(); }

	static FFrameTime TransformTime(const FFrameTime& Time, const FFrameRate& Source, const FFrameRate& Destination)
	{
		// Equal rates return the time untouched, with no rounding through double.
		if (Source == Destination)
		{
			return Time;
		}
		// The products are formed in double because two int32 factors can exceed int32. From 24/1
		// to 30/1 the scale is 30 / 24 = 1.25, so frame 48 becomes 60.
		const double Scale = (static_cast<double>(Destination.Numerator) * static_cast<double>(Source.Denominator))
			/ (static_cast<double>(Destination.Denominator) * static_cast<double>(Source.Numerator));
		return FFrameTime::FromDecimal(Time.AsDecimal() * Scale);
	}

	// Compares the fields, not the ratio: 30/1 and 60/2 differ here, though TransformTime then
	// scales by 1.
	friend bool operator==(const FFrameRate& A, const FFrameRate& B) { return A.Numerator == B.Numerator && A.Denominator == B.Denominator; }
	friend bool operator!=(const FFrameRate& A, const FFrameRate& B) { return !(A == B); }
};

inline FFrameTime ConvertFrameTime(const FFrameTime& Time, const FFrameRate& Source, const FFrameRate& Destination)
{
	return FFrameRate::TransformTime(Time, Source, Destination);
}
