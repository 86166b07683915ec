#pragma once
// Rounding and remainders the interaction components share; their edge rules are part of how
// values look to the player (a slider at 2.5 shows 2), so they live in one place.
#include "CoreMinimal.h"

#include <cmath>

namespace UIInteractionMath
{
// Nearest integer; a fraction within 1e-8 of one half goes to the even neighbour.
inline double RoundHalfToEven(double Value)
{
	const double Lower = std::floor(Value);
	const double Fraction = Value - Lower;
	if (std::abs(Fraction - 0.5) <= 1e-8)
	{
		return std::fmod(Lower, 2.0) == 0.0 ? Lower : Lower + 1.0;
	}
	return Fraction < 0.5 ? Lower : Lower + 1.0;
}

// Remainder with the sign of the dividend; 0 for a divisor too small to divide by.
inline double FloatRemainder(double Dividend, double Divisor)
{
	if (std::abs(Divisor) <= 1e-8)
	{
		return 0.0;
	}
	return std::fmod(Dividend, Divisor);
}
}
