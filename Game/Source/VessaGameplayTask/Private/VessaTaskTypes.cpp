/*
 * Turns seconds into ticks of 100 nanoseconds, clamped to the int64 range, and reads a handle's
 * state, which is Initialized without a task.
 */
#include "VessaTaskTypes.h"

#include <cmath>
#include <limits>

namespace VessaTask
{
int64 SecondsToTicks(float Seconds)
{
	const float Scaled = Seconds * 10000000.0f + 0.5f;
	// NaN fails both comparisons and becomes 0; an infinity goes to the matching limit.
	if (!std::isfinite(Scaled)) return Scaled > 0 ? std::numeric_limits<int64>::max() : (Scaled < 0 ? std::numeric_limits<int64>::min() : 0);
	const float Floored = std::floor(Scaled);
	// 2^63 is exactly representable; anything at or beyond it saturates.
	if (Floored >= 9223372036854775808.0f) return std::numeric_limits<int64>::max();
	if (Floored <= -9223372036854775808.0f) return std::numeric_limits<int64>::min();
	return static_cast<int64>(Floored);
}
}

EVessaTaskState FVessaTaskSpecHandle::GetState() const
{
	return Task ? Task->TaskState : EVessaTaskState::EQTS_Initialized;
}
