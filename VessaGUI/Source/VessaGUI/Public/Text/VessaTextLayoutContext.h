#pragma once
// The text engine's entry: one layout of a parameter set into a result.
#include "CoreMinimal.h"
#include "Core/VessaTextLayoutParams.h"
#include "Text/VessaTextIncrementalLayoutState.h"
#include "Text/VessaTextLayoutResult.h"

namespace VessaUI
{
// Lays the parameters out into the result. StateSlot is the holder's kept state, or null. A text
// without a live font gets an empty result with a new serial.
VESSAGUI_API void LayoutText(const FVessaTextLayoutParams& Params, FVessaTextLayoutResult& Result,
	TUniquePtr<FVessaTextIncrementalLayoutState>* StateSlot);
} // namespace VessaUI
