#pragma once
// Key lookup and interpolation shared by the channels.
#include "CoreMinimal.h"
#include "Misc/FrameTime.h"
#include "Curves/RichCurve.h"

namespace UE::MovieScene::Private
{
// Index of the last key at or before Time, -1 when Time lies before the first key.
inline int32 FindKeyAtOrBefore(const TArray<FFrameNumber>& Times, const FFrameTime& Time)
{
	int32 Low = 0;
	int32 High = Times.Num();
	while (Low < High)
	{
		const int32 Mid = (Low + High) / 2;
		if (FFrameTime(Times[Mid]) <= Time)
		{
			Low = Mid + 1;
		}
		else
		{
			High = Mid;
		}
	}
	return Low - 1;
}

// Keys stay sorted by time; a key at an existing time replaces the value there.
template <typename ValueType>
int32 InsertKey(TArray<FFrameNumber>& Times, TArray<ValueType>& Values, FFrameNumber Time, const ValueType& Value)
{
	int32 Index = 0;
	while (Index < Times.Num() && Times[Index] < Time)
	{
		++Index;
	}
	if (Index < Times.Num() && Times[Index] == Time)
	{
		Values[Index] = Value;
		return Index;
	}
	Times.Insert(Time, Index);
	Values.Insert(Value, Index);
	return Index;
}

// A keyed curve at Time: constant or linear between keys, the nearest key's value outside
// them, the default without keys; false when there is neither key nor default.
template <typename ValueType, typename KeyType>
bool EvaluateCurve(const TArray<FFrameNumber>& Times, const TArray<KeyType>& Keys, const ValueType& Default, bool bHasDefault,
	const FFrameTime& Time, ValueType& OutValue)
{
	if (Times.Num() == 0)
	{
		if (bHasDefault)
		{
			OutValue = Default;
		}
		return bHasDefault;
	}
	const int32 Index = FindKeyAtOrBefore(Times, Time);
	if (Index < 0)
	{
		OutValue = Keys[0].Value;
		return true;
	}
	if (Index >= Times.Num() - 1 || Keys[Index].InterpMode == RCIM_Constant || FFrameTime(Times[Index]) == Time)
	{
		OutValue = Keys[Index].Value;
		return true;
	}
	const double Span = static_cast<double>(Times[Index + 1].Value - Times[Index].Value);
	const double Alpha = (Time.AsDecimal() - static_cast<double>(Times[Index].Value)) / Span;
	OutValue = static_cast<ValueType>(static_cast<double>(Keys[Index].Value)
		+ (static_cast<double>(Keys[Index + 1].Value) - static_cast<double>(Keys[Index].Value)) * Alpha);
	return true;
}

// Keys that hold until the next one.
template <typename ValueType>
bool EvaluateSteps(const TArray<FFrameNumber>& Times, const TArray<ValueType>& Values, const ValueType& Default, bool bHasDefault,
	const FFrameTime& Time, ValueType& OutValue)
{
	if (Times.Num() == 0)
	{
		if (bHasDefault)
		{
			OutValue = Default;
		}
		return bHasDefault;
	}
	const int32 Index = FindKeyAtOrBefore(Times, Time);
	OutValue = Values[Index < 0 ? 0 : Index];
	return true;
}
}
