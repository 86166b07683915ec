#pragma once
// FFloat16: an IEEE half-precision number. Conversion from float rounds to the nearest value
// (ties to even), overflows to infinity and keeps NaN a NaN.
#include "CoreTypes.h"

struct FFloat16
{
	uint16 Encoded = 0;

	constexpr FFloat16() = default;
	FFloat16(float F) { Set(F); }
	static constexpr FFloat16 FromBits(uint16 Bits) { FFloat16 H; H.Encoded = Bits; return H; }

	FFloat16& operator=(float F) { Set(F); return *this; }
	operator float() const { return GetFloat(); }
	bool operator==(const FFloat16& O) const { return Encoded == O.Encoded; }
	bool operator!=(const FFloat16& O) const { return Encoded != O.Encoded; }

	CORE_API void Set(float F);
	CORE_API float GetFloat() const;
	bool IsNaN() const { return (Encoded & 0x7c00) == 0x7c00 && (Encoded & 0x03ff) != 0; }
};

static_assert(sizeof(FFloat16) == 2, "half layout");
