#pragma once
// Key lookup and interpolation shared by the channels.
#include "CoreMinimal.h"
#include "Misc/FrameTime.h"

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
}
