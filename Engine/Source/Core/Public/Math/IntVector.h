/*
 * Handles integer triples with component-wise arithmetic, exact comparison, hashing and text
 * output, all in plain int32, so sums and products must stay within that range.
 */
#pragma once
// FIntVector: three int32.
#include "CoreTypes.h"
#include "Containers/UnrealString.h"
#include "Templates/TypeHash.h"

struct FIntVector
{
	int32 X = 0;
	int32 Y = 0;
	int32 Z = 0;

	static const FIntVector ZeroValue;
	static const FIntVector NoneValue;

	constexpr FIntVector() = default;
	constexpr FIntVector(int32 InX, int32 InY, int32 InZ) : X(InX), Y(InY), Z(InZ) {}
	// Explicit, so a single integer fills all three parts just where the caller asks for it.
	explicit constexpr FIntVector(int32 InXYZ) : X(InXYZ), Y(InXYZ), Z(InXYZ) {}
	explicit constexpr FIntVector(EForceInit) : X(0), Y(0), Z(0) {}

	constexpr bool operator==(const FIntVector& O) const { return X == O.X && Y == O.Y && Z == O.Z; }
	constexpr bool operator!=(const FIntVector& O) const { return !(*this == O); }
	constexpr FIntVector operator+(const FIntVector& O) const { return FIntVector(X + O.X, Y + O.Y, Z + O.Z); }
	constexpr FIntVector operator-(const FIntVector& O) const { return FIntVector(X - O.X, Y - O.Y, Z - O.Z); }
	constexpr FIntVector operator*(int32 Scale) const { return FIntVector(X * Scale, Y * Scale, Z * Scale); }
	// Each part truncates toward zero: (7, -7, 1) / 2 gives (3, -3, 0). Divisor must not be zero.
	constexpr FIntVector operator/(int32 Divisor) const { return FIntVector(X / Divisor, Y / Divisor, Z / Divisor); }
	FIntVector& operator+=(const FIntVector& O) { X += O.X; Y += O.Y; Z += O.Z; return *this; }
	FIntVector& operator-=(const FIntVector& O) { X -= O.X; Y -= O.Y; Z -= O.Z; return *this; }

	FString ToString() const { return FString::Printf(TEXT("X=%d Y=%d Z=%d"), X, Y, Z); }
};

inline const FIntVector FIntVector::ZeroValue(0, 0, 0);
// An ordinary value used as a marker: it compares and adds like any other triple, so test for it
// before doing arithmetic.
inline const FIntVector FIntVector::NoneValue(INDEX_NONE, INDEX_NONE, INDEX_NONE);

// Folds in the three fields that operator== compares, so equal vectors hash alike.
inline uint32 GetTypeHash(const FIntVector& V) { return HashCombine(HashCombine(GetTypeHash(V.X), GetTypeHash(V.Y)), GetTypeHash(V.Z)); }
