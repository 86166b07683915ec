#pragma once
// The time types as the movie scene stores them: frame numbers, rates and frame ranges.
#include "CoreMinimal.h"
#include "Math/Range.h"
#include "Misc/FrameRate.h"
#include "Misc/QualifiedFrameTime.h"
#include "UObject/Object.h"

UE_REFLECT_EXTERNAL_STRUCT(FFrameNumber, MovieScene, Value)
UE_REFLECT_EXTERNAL_STRUCT(FFrameRate, MovieScene, Numerator, Denominator)

// A range of frames kept as its two bounds, each a type (ERangeBoundTypes) and a value.
struct FMovieSceneFrameRange
{
	USTRUCT_BODY(FMovieSceneFrameRange, MovieScene)

	FMovieSceneFrameRange() = default;
	FMovieSceneFrameRange(const TRange<FFrameNumber>& Range) { Set(Range); }

	TRange<FFrameNumber> Get() const
	{
		return TRange<FFrameNumber>(MakeBound(LowerType, LowerValue), MakeBound(UpperType, UpperValue));
	}
	void Set(const TRange<FFrameNumber>& Range)
	{
		LowerType = static_cast<uint8>(Range.GetLowerBound().GetType());
		LowerValue = Range.GetLowerBound().IsOpen() ? 0 : Range.GetLowerBoundValue().Value;
		UpperType = static_cast<uint8>(Range.GetUpperBound().GetType());
		UpperValue = Range.GetUpperBound().IsOpen() ? 0 : Range.GetUpperBoundValue().Value;
	}

	UPROPERTY(LowerType)
	uint8 LowerType = ERangeBoundTypes::Inclusive;
	UPROPERTY(LowerValue)
	int32 LowerValue = 0;
	UPROPERTY(UpperType)
	uint8 UpperType = ERangeBoundTypes::Exclusive;
	UPROPERTY(UpperValue)
	int32 UpperValue = 0;

private:
	static TRangeBound<FFrameNumber> MakeBound(uint8 Type, int32 Value)
	{
		switch (Type)
		{
		case ERangeBoundTypes::Inclusive: return TRangeBound<FFrameNumber>::Inclusive(FFrameNumber(Value));
		case ERangeBoundTypes::Exclusive: return TRangeBound<FFrameNumber>::Exclusive(FFrameNumber(Value));
		default: return TRangeBound<FFrameNumber>::Open();
		}
	}
};

namespace UE::MovieScene
{
// The first frame inside a range's lower bound, and the first frame past its upper bound.
inline FFrameNumber DiscreteInclusiveLower(const TRange<FFrameNumber>& Range)
{
	const auto& Bound = Range.GetLowerBound();
	return Bound.IsExclusive() ? Bound.GetValue() + 1 : Bound.GetValue();
}
inline FFrameNumber DiscreteExclusiveUpper(const TRange<FFrameNumber>& Range)
{
	const auto& Bound = Range.GetUpperBound();
	return Bound.IsInclusive() ? Bound.GetValue() + 1 : Bound.GetValue();
}
}
