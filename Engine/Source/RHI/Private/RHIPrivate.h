#pragma once
#include "CoreTypes.h"
#include "Logging/LogMacros.h"

DECLARE_LOG_CATEGORY_EXTERN(LogRHI, Log, All);

// Every half-float code's value as FFloat16 gives it: one table read in place of a call per channel.
const float* RHIHalfFloatValues();

// Code with eight float lanes, built for processors that have them and chosen at run time.
#if defined(__SSE2__) && defined(__x86_64__) && (defined(__GNUC__) || defined(__clang__))
#define RHI_WIDE_LANES 1
#define RHI_WIDE_TARGET __attribute__((target("avx2")))
#else
#define RHI_WIDE_LANES 0
#endif
