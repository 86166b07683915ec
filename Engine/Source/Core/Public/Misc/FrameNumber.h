/*
 * Wraps an int32 so that frame arithmetic, comparison and hashing keep their own type, with every
 * operation working directly on the one public value.
 */
#pragma once
// A whole frame on some frame rate's time line. Which rate is the holder's to know.
#include "CoreTypes.h"
#include "Templates/TypeHash.h"

struct FFrameNumber
{
	int32 Value = 0;

	constexpr FFrameNumber() = default;
	// Not explicit, so a plain integer can stand in for a frame, as in Frame + 1 or Frame < 10.
	constexpr FFrameNumber(int32 InValue) : Value(InValue) {}

	// This and the operators below are plain int32 arithmetic without saturation; the caller must
	// keep results in range.
	FFrameNumber& operator+=(FFrameNumber Other) { Value += Other.Value; return *this; }
	FFrameNumber& operator-=(FFrameNumber Other) { Value -= Other.Value; return *this; }
	FFrameNumber& operator++() { ++Value; return *this; }
	FFrameNumber& operator--() { --Value; return *this; }
	friend constexpr FFrameNumber operator+(FFrameNumber A, FFrameNumber B) { return FFrameNumber(A.Value + B.Value); }
	friend constexpr FFrameNumber operator-(FFrameNumber A, FFrameNumber B) { return FFrameNumber(A.Value - B.Value); }
	friend constexpr FFrameNumber operator-(FFrameNumber A) { return FFrameNumber(-A.Value); }
	// The factor must stand on the right: 2 * Frame does not compile, since a frame does not
	// convert back to int32.
	friend constexpr FFrameNumber operator*(FFrameNumber A, int32 B) { return FFrameNumber(A.Value * B); }
	friend constexpr bool operator==(FFrameNumber A, FFrameNumber B) { return A.Value == B.Value; }
	friend constexpr bool operator!=(FFrameNumber A, FFrameNumber B) { return A.Value != B.Value; }
	friend constexpr bool operator<(FFrameNumber A, FFrameNumber B) { return A.Value < B.Value; }
	friend constexpr bool operator>(FFrameNumber A, FFrameNumber B) { return A.Value > B.Value; }
	friend constexpr bool operator<=(FFrameNumber A, FFrameNumber B) { return A.Value <= B.Value; }
	friend constexpr bool operator>=(FFrameNumber A, FFrameNumber B) { return A.Value >= B.Value; }
	// Equal frames hash equally; -1 becomes 0xFFFFFFFF.
	friend uint32 GetTypeHash(FFrameNumber A) { return static_cast<uint32>(A.Value); }
};
