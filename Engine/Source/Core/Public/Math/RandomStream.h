#pragma once
// FRandomStream: a seeded linear congruential stream. Each draw advances the 32-bit state to
// state * 196314165 + 907633515; a fraction is the float in [1, 2) whose mantissa is the state's
// top 23 bits, minus 1. The same seed gives the same values on every platform.
#include "CoreTypes.h"
#include "Math/UnrealMathUtility.h"

#include <cstring>

struct FRandomStream
{
	FRandomStream() = default;
	explicit FRandomStream(int32 InSeed) { Initialize(InSeed); }

	void Initialize(int32 InSeed) { InitialSeed = InSeed; Seed = uint32(InSeed); }
	// Back to the initial seed.
	void Reset() const { Seed = uint32(InitialSeed); }
	int32 GetInitialSeed() const { return InitialSeed; }
	int32 GetCurrentSeed() const { return int32(Seed); }

	// [0, 1).
	float GetFraction() const
	{
		MutateSeed();
		const uint32 Bits = 0x3F800000U | (Seed >> 9);
		float Result;
		std::memcpy(&Result, &Bits, sizeof(Result));
		return Result - 1.0f;
	}
	float FRand() const { return GetFraction(); }
	uint32 GetUnsignedInt() const { MutateSeed(); return Seed; }
	// [0, A); 0 when A <= 0.
	int32 RandHelper(int32 A) const { return A > 0 ? FMath::TruncToInt(GetFraction() * float(A)) : 0; }
	// [Min, Max], both ends included.
	int32 RandRange(int32 Min, int32 Max) const { const int32 Range = (Max - Min) + 1; return Min + RandHelper(Range); }
	float FRandRange(float InMin, float InMax) const { return InMin + (InMax - InMin) * FRand(); }

private:
	void MutateSeed() const { Seed = Seed * 196314165U + 907633515U; }

	int32 InitialSeed = 0;
	mutable uint32 Seed = 0;
};
