#pragma once
#include "CoreTypes.h"
#include "Logging/LogMacros.h"

DECLARE_LOG_CATEGORY_EXTERN(LogRHI, Log, All);

// Every half-float code's value as FFloat16 gives it: one table read in place of a call per channel.
const float* RHIHalfFloatValues();
