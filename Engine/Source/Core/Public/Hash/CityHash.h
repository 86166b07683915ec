#pragma once
// CityHash64, version 1.1 of Google's published algorithm (Geoff Pike and Jyrki Alakuijala,
// 2011), over raw bytes read little-endian. Values are stable across runs and machines, so they
// may be stored and compared between processes.
#include "CoreTypes.h"

uint64 CityHash64(const char* Buffer, uint32 Length);
