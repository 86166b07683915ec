#pragma once
// CRC-32 as zlib computes it (IEEE 802.3, reflected, 0xEDB88320): MemCrc32 of "123456789" is
// 0xCBF43926. Passing the result of one call as CRC to the next hashes the buffers as one.
#include "CoreTypes.h"

struct FCrc
{
	static uint32 MemCrc32(const void* Data, int32 Length, uint32 CRC = 0);
};
