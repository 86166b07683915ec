#pragma once
// Float to integer conversions for values that eases, loops and asset settings can push out of
// range: a plain cast of NaN or of a value beyond int32 is undefined, so these saturate first.
#include "CoreMinimal.h"

#include <cmath>
#include <limits>

// Truncates toward zero; NaN gives 0 and values beyond the int32 range give its nearest end.
inline int32 VessaTruncToInt32Saturated(double Value)
{
	if (std::isnan(Value))
	{
		return 0;
	}
	if (Value <= double(std::numeric_limits<int32>::min()))
	{
		return std::numeric_limits<int32>::min();
	}
	if (Value >= double(std::numeric_limits<int32>::max()))
	{
		return std::numeric_limits<int32>::max();
	}
	return static_cast<int32>(Value);
}
