#pragma once
// The engine's text direction functions, on ICU's bidirectional algorithm: the base direction of
// a text and its runs of one direction.
#include "CoreTypes.h"
#include "Containers/Array.h"

enum class ETextDirection : uint8
{
	LeftToRight,
	RightToLeft,
	// Only as the answer of ComputeTextDirection for a text holding both directions.
	Mixed,
};

struct FTextDirectionInfo
{
	// UTF-16 offset and length of the run within the text.
	int32 StartIndex = 0;
	int32 Length = 0;
	ETextDirection TextDirection = ETextDirection::LeftToRight;
};

namespace TextBiDi
{
// Right to left only when the first strong character is right to left; a text without a strong
// character counts as left to right.
CORE_API ETextDirection ComputeBaseDirection(const TCHAR* Text, int32 Length);
// Cuts the text into runs of one direction, in logical order, resolved against the given base
// direction (left to right or right to left). Returns the text's overall direction; a text the
// algorithm cannot read comes back as one run of the base direction.
CORE_API ETextDirection ComputeTextDirection(const TCHAR* Text, int32 Length, ETextDirection BaseDirection,
	TArray<FTextDirectionInfo>& OutRuns);
} // namespace TextBiDi
