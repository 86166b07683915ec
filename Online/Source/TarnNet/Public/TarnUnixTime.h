#pragma once
// Stored and transmitted times of the online layer are whole Unix seconds (UTC).
#include "CoreTypes.h"
#include "Misc/DateTime.h"

#ifndef TARNNET_API
#define TARNNET_API
#endif

// Whole seconds from 1970-01-01 00:00:00 to a UTC date-time, truncated toward zero.
TARNNET_API int64 TarnToUnixSeconds(const FDateTime& UtcDateTime);
TARNNET_API int64 TarnNowUnixSeconds();
