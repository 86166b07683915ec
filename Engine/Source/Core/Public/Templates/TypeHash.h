/*
 * Turns integers, enums, floating-point values and pointers into 32-bit hashes, which the combine
 * functions merge for compound keys.
 */
#pragma once
// GetTypeHash for the value types and the engine's two ways of combining hashes.
#include "CoreTypes.h"

#include <cstring>
#include <type_traits>

// Unsigned arithmetic wraps by definition, and the order of the arguments matters.
inline uint32 HashCombine(uint32 A, uint32 C)
{
	// Bob Jenkins' mix, as the engine does it.
	uint32 B = 0x9e3779b9;
	A += B;
	A -= B; A -= C; A ^= (C >> 13);
	B -= C; B -= A; B ^= (A << 8);
	C -= A; C -= B; C ^= (B >> 13);
	A -= B; A -= C; A ^= (C >> 12);
	B -= C; B -= A; B ^= (A << 16);
	C -= A; C -= B; C ^= (B >> 5);
	A -= B; A -= C; A ^= (C >> 3);
	B -= C; B -= A; B ^= (A << 10);
	C -= A; C -= B; C ^= (B >> 15);
	return C;
}

// Also depends on order: (1, 0) gives 0x9e3779f8, (0, 1) gives 0x9e3779ba.
inline uint32 HashCombineFast(uint32 A, uint32 B) { return A ^ (B + 0x9e3779b9 + (A << 6) + (A >> 2)); }

inline uint32 PointerHash(const void* Key)
{
	// Drops the low four bits, so 0x1000 and 0x1008 both become 0x100.
	const UPTRINT P = reinterpret_cast<UPTRINT>(Key) >> 4;
	// Widened first, because shifting a 32-bit UPTRINT by 32 would be undefined.
	return static_cast<uint32>(P) + static_cast<uint32>(static_cast<uint64>(P) >> 32) * 23;
}

template <typename T>
inline std::enable_if_t<std::is_integral_v<T> && (sizeof(T) <= 4), uint32> GetTypeHash(T Value)
{
	return static_cast<uint32>(Value);
}
template <typename T>
inline std::enable_if_t<std::is_integral_v<T> && (sizeof(T) == 8), uint32> GetTypeHash(T Value)
{
	const uint64 V = static_cast<uint64>(Value);
	// Values below 2^32 hash to themselves; 2^32 gives 23.
	return static_cast<uint32>(V) + static_cast<uint32>(V >> 32) * 23;
}
template <typename T>
inline std::enable_if_t<std::is_enum_v<T>, uint32> GetTypeHash(T Value)
{
	return GetTypeHash(static_cast<std::underlying_type_t<T>>(Value));
}
inline uint32 GetTypeHash(float Value)
{
	uint32 Bits;
	// Copies the bits, so 1.0f gives 0x3F800000 and fractions count.
	std::memcpy(&Bits, &Value, 4);
	return Bits;
}
inline uint32 GetTypeHash(double Value)
{
	uint64 Bits;
	std::memcpy(&Bits, &Value, 8);
	return GetTypeHash(Bits);
}
inline uint32 GetTypeHash(const void* Ptr) { return PointerHash(Ptr); }
// Hashes the address, even for a TCHAR*, never the text.
template <typename T>
inline uint32 GetTypeHash(T* Ptr) { return PointerHash(Ptr); }

class FString;
// Case-insensitive over ASCII letters, to agree with FString's ==.
CORE_API uint32 GetTypeHash(const FString& S);
