#pragma once
// A frame time together with the rate it counts in.
#include "Misc/FrameRate.h"

struct FQualifiedFrameTime
{
	FFrameTime Time;
	FFrameRate Rate;

	FQualifiedFrameTime() = default;
	FQualifiedFrameTime(const FFrameTime& InTime, const FFrameRate& InRate) : Time(InTime), Rate(InRate) {}
	double AsSeconds() const { return Rate.AsSeconds(Time); }
	FFrameTime ConvertTo(const FFrameRate& Destination) const { return FFrameRate::TransformTime(Time, Rate, Destination); }
};
