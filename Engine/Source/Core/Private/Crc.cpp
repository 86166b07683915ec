/*
 * Extends a running CRC-32 with zlib; null or empty input returns the CRC passed in.
 */
#include "Misc/Crc.h"

#include <zlib.h>

uint32 FCrc::MemCrc32(const void* Data, int32 Length, uint32 CRC)
{
	if (!Data || Length <= 0) return CRC;
	return static_cast<uint32>(crc32(CRC, static_cast<const Bytef*>(Data), static_cast<uInt>(Length)));
}
