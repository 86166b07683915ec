#include "Math/Float16.h"

#include <cstring>

void FFloat16::Set(float F)
{
	uint32 Bits;
	std::memcpy(&Bits, &F, 4);
	const uint16 Sign = uint16((Bits >> 16) & 0x8000u);
	const uint32 Abs = Bits & 0x7fffffffu;

	if (Abs >= 0x7f800000u)
	{
		// Infinity stays infinity; NaN keeps its top payload bits and stays quiet and non-zero.
		Encoded = Abs > 0x7f800000u ? uint16(Sign | 0x7e00u | ((Abs >> 13) & 0x3ffu)) : uint16(Sign | 0x7c00u);
		return;
	}
	if (Abs >= 0x477ff000u)
	{
		// 65520 and above round past the largest half (65504).
		Encoded = uint16(Sign | 0x7c00u);
		return;
	}
	if (Abs < 0x38800000u)
	{
		// Below the smallest normal half: a subnormal in units of 2^-24, rounded to nearest even.
		const uint32 Exponent = Abs >> 23;
		if (Exponent < 102)
		{
			Encoded = Sign; // below 2^-25: rounds to zero
			return;
		}
		const uint32 Mantissa = (Abs & 0x7fffffu) | 0x800000u;
		const uint32 Shift = 126 - Exponent; // 14 .. 24
		uint32 Half = Mantissa >> Shift;
		const uint32 Rest = Mantissa & ((1u << Shift) - 1);
		const uint32 HalfWay = 1u << (Shift - 1);
		if (Rest > HalfWay || (Rest == HalfWay && (Half & 1u))) ++Half;
		Encoded = uint16(Sign | Half);
		return;
	}
	// Normal: rebias the exponent and round the 13 dropped mantissa bits to nearest even; a carry
	// runs into the exponent, which is what rounding up to the next power of two needs.
	uint32 Half = (Abs >> 13) - (112u << 10);
	const uint32 Rest = Abs & 0x1fffu;
	if (Rest > 0x1000u || (Rest == 0x1000u && (Half & 1u))) ++Half;
	Encoded = uint16(Sign | Half);
}

float FFloat16::GetFloat() const
{
	const uint32 Sign = uint32(Encoded & 0x8000u) << 16;
	const uint32 Exponent = (Encoded >> 10) & 0x1fu;
	uint32 Mantissa = Encoded & 0x3ffu;
	uint32 Bits;
	if (Exponent == 0x1f)
	{
		Bits = Sign | 0x7f800000u | (Mantissa << 13);
	}
	else if (Exponent != 0)
	{
		Bits = Sign | ((Exponent + 112u) << 23) | (Mantissa << 13);
	}
	else if (Mantissa == 0)
	{
		Bits = Sign;
	}
	else
	{
		// Subnormal half: normalise into a float.
		uint32 E = 113;
		while ((Mantissa & 0x400u) == 0)
		{
			Mantissa <<= 1;
			--E;
		}
		Bits = Sign | (E << 23) | ((Mantissa & 0x3ffu) << 13);
	}
	float F;
	std::memcpy(&F, &Bits, 4);
	return F;
}
