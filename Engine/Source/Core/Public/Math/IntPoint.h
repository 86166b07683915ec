/*
 * Does component-wise arithmetic, comparison, hashing and text output on integer pairs. The
 * operators build new values, while the compound forms change the pair in place and return it for
 * chaining. Everything is computed in int32 without widening, so callers must keep results within
 * that range.
 */
#pragma once
// FIntPoint: a pair of int32 (grid cells, pixel sizes, port ranges).
#include "CoreTypes.h"
#include "Containers/UnrealString.h"
#include "Templates/TypeHash.h"

struct FIntPoint
{
	int32 X = 0;
	int32 Y = 0;

	static const FIntPoint ZeroValue;
	static const FIntPoint NoneValue;

	constexpr FIntPoint() = default;
	constexpr FIntPoint(int32 InX, int32 InY) : X(InX), Y(InY) {}
	// Being explicit, this stops a bare integer from silently becoming a point; adding 1 to both
	// parts is written P + FIntPoint(1).
	explicit constexpr FIntPoint(int32 InXY) : X(InXY), Y(InXY) {}
	explicit constexpr FIntPoint(EForceInit) : X(0), Y(0) {}

	// Returns a reference, so the component can be assigned through the index; the const overload
	// returns a copy.
	int32& operator[](int32 Index) { check(Index >= 0 && Index < 2); return Index == 0 ? X : Y; }
	int32 operator[](int32 Index) const { check(Index >= 0 && Index < 2); return Index == 0 ? X : Y; }

	constexpr bool operator==(const FIntPoint& O) const { return X == O.X && Y == O.Y; }
	constexpr bool operator!=(const FIntPoint& O) const { return !(*this == O); }
	constexpr FIntPoint operator+(const FIntPoint& O) const { return FIntPoint(X + O.X, Y + O.Y); }
	constexpr FIntPoint operator-(const FIntPoint& O) const { return FIntPoint(X - O.X, Y - O.Y); }
	constexpr FIntPoint operator*(const FIntPoint& O) const { return FIntPoint(X * O.X, Y * O.Y); }
	constexpr FIntPoint operator*(int32 Scale) const { return FIntPoint(X * Scale, Y * Scale); }
	// Integer division truncates toward zero, so -3 / 2 gives -1, not -2. Divisor must not be
	// zero.
	constexpr FIntPoint operator/(int32 Divisor) const { return FIntPoint(X / Divisor, Y / Divisor); }
	constexpr FIntPoint operator-() const { return FIntPoint(-X, -Y); }
	FIntPoint& operator+=(const FIntPoint& O) { X += O.X; Y += O.Y; return *this; }
	FIntPoint& operator-=(const FIntPoint& O) { X -= O.X; Y -= O.Y; return *this; }
	FIntPoint& operator*=(int32 Scale) { X *= Scale; Y *= Scale; return *this; }

	constexpr int32 GetMax() const { return X > Y ? X : Y; }
	constexpr int32 GetMin() const { return X < Y ? X : Y; }
	// The sum must fit in int32: (30000, 30000) gives 1,800,000,000, but (40000, 40000) would need
	// 3,200,000,000.
	constexpr int32 SizeSquared() const { return X * X + Y * Y; }
	// Components are chosen independently, so the result may equal neither input: (1,5) and (3,2)
	// give (1,2).
	static constexpr FIntPoint ComponentMin(const FIntPoint& A, const FIntPoint& B) { return FIntPoint(A.X < B.X ? A.X : B.X, A.Y < B.Y ? A.Y : B.Y); }
	static constexpr FIntPoint ComponentMax(const FIntPoint& A, const FIntPoint& B) { return FIntPoint(A.X > B.X ? A.X : B.X, A.Y > B.Y ? A.Y : B.Y); }

	FString ToString() const { return FString::Printf(TEXT("X=%d Y=%d"), X, Y); }
	// Reads "X=... Y=..." in any order and with any separators, as ToString and the configuration's
	// struct text "(X=1,Y=2)" write it; false (and unchanged) unless both are present.
	CORE_API bool InitFromString(const FString& InSourceString);
};

// Defined after the struct because the type is incomplete inside its own body; inline lets many
// source files include the definition.
inline const FIntPoint FIntPoint::ZeroValue(0, 0);
inline const FIntPoint FIntPoint::NoneValue(INDEX_NONE, INDEX_NONE);

// Hashes the same two fields that operator== compares, so equal points get equal hashes, as a map
// key requires.
inline uint32 GetTypeHash(const FIntPoint& P) { return HashCombine(GetTypeHash(P.X), GetTypeHash(P.Y)); }
