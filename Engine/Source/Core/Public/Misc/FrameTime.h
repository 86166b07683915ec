#pragma once
// A frame and the fraction of the next one reached: the sub-frame always lies in
// [0, 0.99999994], so that the frame alone tells which whole frame a time falls in.
#include "CoreTypes.h"
#include "Misc/FrameNumber.h"

#include <cmath>
#include <limits>

struct FFrameTime
{
	static constexpr float MaxSubframe = 0.99999994f;

	FFrameNumber FrameNumber;

	constexpr FFrameTime() = default;
	constexpr FFrameTime(int32 InFrame) : FrameNumber(InFrame) {}
	constexpr FFrameTime(FFrameNumber InFrame) : FrameNumber(InFrame) {}
	FFrameTime(FFrameNumber InFrame, float InSubFrame) : FrameNumber(InFrame), SubFrame(InSubFrame)
	{
		// Out-of-range fractions are folded into the frame, so every constructor keeps the rule.
		if (!(SubFrame >= 0.0f) || SubFrame > MaxSubframe)
		{
			*this = FromDecimal(static_cast<double>(InFrame.Value) + (std::isnan(InSubFrame) ? 0.0 : static_cast<double>(InSubFrame)));
		}
	}

	FFrameNumber GetFrame() const { return FrameNumber; }
	float GetSubFrame() const { return SubFrame; }
	double AsDecimal() const { return static_cast<double>(FrameNumber.Value) + static_cast<double>(SubFrame); }
	FFrameNumber FloorToFrame() const { return FrameNumber; }
	FFrameNumber CeilToFrame() const { return SubFrame == 0.0f ? FrameNumber : FFrameNumber(FrameNumber.Value + 1); }
	FFrameNumber RoundToFrame() const { return SubFrame < 0.5f ? FrameNumber : FFrameNumber(FrameNumber.Value + 1); }

	// A decimal frame count; NaN counts as 0 and values past the int32 frame range stop at its
	// ends, so that no caller converts an undefined value.
	static FFrameTime FromDecimal(double Decimal)
	{
		if (std::isnan(Decimal))
		{
			return FFrameTime();
		}
		constexpr double Lowest = static_cast<double>(std::numeric_limits<int32>::min());
		constexpr double Highest = static_cast<double>(std::numeric_limits<int32>::max());
		if (Decimal <= Lowest)
		{
			return FFrameTime(std::numeric_limits<int32>::min());
		}
		if (Decimal >= Highest)
		{
			return FFrameTime(std::numeric_limits<int32>::max());
		}
		const double Floor = std::floor(Decimal);
		FFrameTime Result(static_cast<int32>(Floor));
		float Sub = static_cast<float>(Decimal - Floor);
		Result.SubFrame = Sub > MaxSubframe ? MaxSubframe : (Sub < 0.0f ? 0.0f : Sub);
		return Result;
	}

	friend FFrameTime operator+(const FFrameTime& A, const FFrameTime& B) { return FromDecimal(A.AsDecimal() + B.AsDecimal()); }
	friend FFrameTime operator-(const FFrameTime& A, const FFrameTime& B) { return FromDecimal(A.AsDecimal() - B.AsDecimal()); }
	friend FFrameTime operator*(const FFrameTime& A, double Scale) { return FromDecimal(A.AsDecimal() * Scale); }
	friend bool operator==(const FFrameTime& A, const FFrameTime& B) { return A.FrameNumber == B.FrameNumber && A.SubFrame == B.SubFrame; }
	friend bool operator!=(const FFrameTime& A, const FFrameTime& B) { return !(A == B); }
	friend bool operator<(const FFrameTime& A, const FFrameTime& B)
	{
		return A.FrameNumber < B.FrameNumber || (A.FrameNumber == B.FrameNumber && A.SubFrame < B.SubFrame);
	}
	friend bool operator>(const FFrameTime& A, const FFrameTime& B) { return B < A; }
	friend bool operator<=(const FFrameTime& A, const FFrameTime& B) { return !(B < A); }
	friend bool operator>=(const FFrameTime& A, const FFrameTime& B) { return !(A < B); }

private:
	float SubFrame = 0.0f;
};
