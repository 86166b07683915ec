#pragma once
// Memory for records that a pass reads by the thousand: spread over small pages, such a pass
// misses the address cache on nearly every record it touches.
#include "CoreTypes.h"

inline constexpr SIZE_T HugePageBytes = SIZE_T(2) << 20;

// Maps Bytes (a multiple of HugePageBytes) of zeroed memory that starts on a huge page's bound
// and is marked for huge pages, which the kernel may or may not grant. Null when the map fails.
// Its users keep it for the process's life.
CORE_API void* MapHugePageRegion(SIZE_T Bytes);
