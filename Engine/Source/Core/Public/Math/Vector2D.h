/*
 * Does two-component vector arithmetic for a scalar type T, with conversions from and to FIntPoint
 * and a rotation in the plane. Operators work per component and return new values; compound
 * assignment, Normalize and the non-const index change the vector itself. Dot and Cross in their
 * member and static forms rest on | and ^, and the distance functions on Size and SizeSquared of a
 * difference. The constructor from TVector needs that type complete, so its body is in
 * Math/Vector4.h, which includes both headers.
 */
#pragma once
// TVector2: a 2-D vector; FVector2D holds doubles, FVector2f floats.
#include "CoreTypes.h"
#include "Containers/UnrealString.h"
#include "Math/MathFwd.h"
#include "Math/UnrealMathUtility.h"
#include "Math/IntPoint.h"
#include "Templates/TypeHash.h"

namespace UE::Math
{
template <typename T>
struct TVector2
{
	// Y must directly follow X, since operator[] reaches it as the element after X.
	T X = T(0);
	T Y = T(0);

	using FReal = T;

	static const TVector2 ZeroVector;
	// Both components are 1, so its length is about 1.414; Unit45Deg is the constant of length 1.
	static const TVector2 UnitVector;
	static const TVector2 Unit45Deg;

	constexpr TVector2() = default;
	explicit constexpr TVector2(T InF) : X(InF), Y(InF) {}
	constexpr TVector2(T InX, T InY) : X(InX), Y(InY) {}
	explicit constexpr TVector2(EForceInit) : X(0), Y(0) {}
	// Every int32 fits a double exactly, but a float begins to round above 16777216.
	explicit constexpr TVector2(const FIntPoint& P) : X(T(P.X)), Y(T(P.Y)) {}
	// Keeps X and Y and drops Z. Callers must include Math/Vector4.h for the body.
	explicit TVector2(const TVector<T>& V);
	template <typename U, typename = std::enable_if_t<!std::is_same_v<T, U>>>
	explicit constexpr TVector2(const TVector2<U>& V) : X(T(V.X)), Y(T(V.Y)) {}

	// The index is checked before the memory step; 0 is X and 1 is Y.
	T& operator[](int32 Index) { check(Index >= 0 && Index < 2); return (&X)[Index]; }
	const T& operator[](int32 Index) const { check(Index >= 0 && Index < 2); return (&X)[Index]; }

	TVector2 operator+(const TVector2& V) const { return TVector2(X + V.X, Y + V.Y); }
	TVector2 operator-(const TVector2& V) const { return TVector2(X - V.X, Y - V.Y); }
	TVector2 operator*(const TVector2& V) const { return TVector2(X * V.X, Y * V.Y); }
	TVector2 operator/(const TVector2& V) const { return TVector2(X / V.X, Y / V.Y); }
	template <typename S, typename = std::enable_if_t<std::is_arithmetic_v<S>>>
	TVector2 operator*(S Scale) const { return TVector2(X * T(Scale), Y * T(Scale)); }
	// One reciprocal serves both components, so results can differ in the last bit from dividing
	// each. Dividing by zero gives infinity, or NaN for a component that is 0.
	template <typename S, typename = std::enable_if_t<std::is_arithmetic_v<S>>>
	TVector2 operator/(S Scale) const { const T R = T(1) / T(Scale); return TVector2(X * R, Y * R); }
	template <typename S, typename = std::enable_if_t<std::is_arithmetic_v<S>>>
	TVector2 operator+(S A) const { return TVector2(X + T(A), Y + T(A)); }
	template <typename S, typename = std::enable_if_t<std::is_arithmetic_v<S>>>
	TVector2 operator-(S A) const { return TVector2(X - T(A), Y - T(A)); }
	TVector2 operator-() const { return TVector2(-X, -Y); }
	TVector2& operator+=(const TVector2& V) { X += V.X; Y += V.Y; return *this; }
	TVector2& operator-=(const TVector2& V) { X -= V.X; Y -= V.Y; return *this; }
	TVector2& operator*=(const TVector2& V) { X *= V.X; Y *= V.Y; return *this; }
	TVector2& operator/=(const TVector2& V) { X /= V.X; Y /= V.Y; return *this; }
	// The by-value Scale lets V *= V.X work: X is overwritten first, yet Y is still multiplied by
	// the old X.
	template <typename S, typename = std::enable_if_t<std::is_arithmetic_v<S>>>
	TVector2& operator*=(S Scale) { X *= T(Scale); Y *= T(Scale); return *this; }
	template <typename S, typename = std::enable_if_t<std::is_arithmetic_v<S>>>
	TVector2& operator/=(S Scale) { const T R = T(1) / T(Scale); X *= R; Y *= R; return *this; }
	bool operator==(const TVector2& V) const { return X == V.X && Y == V.Y; }
	bool operator!=(const TVector2& V) const { return !(*this == V); }

	// Dot product (|) and the z of the 3-D cross product (^), as the engine's.
	T operator|(const TVector2& V) const { return X * V.X + Y * V.Y; }
	// A scalar, positive when V lies counter-clockwise from this vector with Y pointing up, and
	// zero when they are parallel: (1, 0) ^ (0, 1) is 1. Swapping the operands flips the sign.
	T operator^(const TVector2& V) const { return X * V.Y - Y * V.X; }
	T Dot(const TVector2& V) const { return *this | V; }
	T Cross(const TVector2& V) const { return *this ^ V; }
	static T DotProduct(const TVector2& A, const TVector2& B) { return A | B; }
	static T CrossProduct(const TVector2& A, const TVector2& B) { return A ^ B; }

	T Size() const { return std::sqrt(X * X + Y * Y); }
	T Length() const { return Size(); }
	T SizeSquared() const { return X * X + Y * Y; }
	T SquaredLength() const { return SizeSquared(); }
	static T Distance(const TVector2& A, const TVector2& B) { return (B - A).Size(); }
	static T DistSquared(const TVector2& A, const TVector2& B) { return (B - A).SizeSquared(); }
	// Works per axis, so the result may equal neither input: (1, 5) and (3, 2) give (3, 5). With
	// Min this yields the corners of a bounding box.
	static TVector2 Max(const TVector2& A, const TVector2& B) { return TVector2(FMath::Max(A.X, B.X), FMath::Max(A.Y, B.Y)); }
	static TVector2 Min(const TVector2& A, const TVector2& B) { return TVector2(FMath::Min(A.X, B.X), FMath::Min(A.Y, B.Y)); }
	T GetMax() const { return FMath::Max(X, Y); }
	T GetMin() const { return FMath::Min(X, Y); }
	T GetAbsMax() const { return FMath::Max(FMath::Abs(X), FMath::Abs(Y)); }
	TVector2 GetAbs() const { return TVector2(FMath::Abs(X), FMath::Abs(Y)); }
	// Limits each axis on its own, which can change the direction: (10, 1) clamped to 0..5 becomes
	// (5, 1).
	TVector2 ClampAxes(T MinAxisVal, T MaxAxisVal) const
	{
		return TVector2(FMath::Clamp(X, MinAxisVal, MaxAxisVal), FMath::Clamp(Y, MinAxisVal, MaxAxisVal));
	}

	bool IsZero() const { return X == T(0) && Y == T(0); }
	bool IsNearlyZero(T Tolerance = T(UE_KINDA_SMALL_NUMBER)) const { return FMath::Abs(X) <= Tolerance && FMath::Abs(Y) <= Tolerance; }
	// Each axis may differ by up to Tolerance, inclusive; a NaN on either side gives false.
	bool Equals(const TVector2& V, T Tolerance = T(UE_KINDA_SMALL_NUMBER)) const
	{
		return FMath::Abs(X - V.X) <= Tolerance && FMath::Abs(Y - V.Y) <= Tolerance;
	}
	// Infinities count as well, not just NaN.
	bool ContainsNaN() const { return !FMath::IsFinite(X) || !FMath::IsFinite(Y); }

	// Unit length, or zero when the squared length is at most Tolerance.
	TVector2 GetSafeNormal(T Tolerance = T(UE_SMALL_NUMBER)) const
	{
		const T SquareSum = X * X + Y * Y;
		// The strict test keeps a zero vector away from the inverse root even when Tolerance is 0,
		// and sends NaN to the zero result. (3, 4) has SquareSum 25 and gives (0.6, 0.8).
		if (SquareSum > Tolerance)
		{
			const T Scale = FMath::InvSqrt(SquareSum);
			return TVector2(X * Scale, Y * Scale);
		}
		return TVector2(T(0), T(0));
	}
	// Reports nothing and sets a too-short vector to zero, whereas TVector::Normalize leaves it
	// unchanged and returns false.
	void Normalize(T Tolerance = T(UE_SMALL_NUMBER))
	{
		const T SquareSum = X * X + Y * Y;
		if (SquareSum > Tolerance) { const T Scale = FMath::InvSqrt(SquareSum); X *= Scale; Y *= Scale; return; }
		X = T(0); Y = T(0);
	}
	// Rotated counter-clockwise by AngleDeg degrees.
	TVector2 GetRotated(T AngleDeg) const
	{
		// The sine and cosine take radians. Turning (1, 0) by 90 degrees gives S = 1 and C near 0,
		// hence about (0, 1).
		const T A = FMath::DegreesToRadians(AngleDeg);
		const T S = std::sin(A);
		const T C = std::cos(A);
		return TVector2(C * X - S * Y, S * X + C * Y);
	}
	// Rounds to the nearest integer instead of truncating: (2.6, -1.2) becomes (3, -1). The values
	// must fit int32.
	FIntPoint IntPoint() const { return FIntPoint(FMath::RoundToInt32(X), FMath::RoundToInt32(Y)); }

	FString ToString() const { return FString::Printf(TEXT("X=%3.3f Y=%3.3f"), X, Y); }
};

template <typename T> inline const TVector2<T> TVector2<T>::ZeroVector(0, 0);
template <typename T> inline const TVector2<T> TVector2<T>::UnitVector(1, 1);
// The square root of one half on each axis, so the squares add up to 1 within rounding.
template <typename T> inline const TVector2<T> TVector2<T>::Unit45Deg(T(0.70710678118654752440), T(0.70710678118654752440));

// Lets the number stand on the left; it forwards to the member, so 2 * V equals V * 2.
template <typename S, typename T, typename = std::enable_if_t<std::is_arithmetic_v<S>>>
inline TVector2<T> operator*(S Scale, const TVector2<T>& V) { return V * Scale; }

// Mixes X before Y, so (1, 2) and (2, 1) are combined in different order. The :: reaches the
// scalar overloads that this name hides.
template <typename T>
inline uint32 GetTypeHash(const TVector2<T>& V) { return HashCombine(::GetTypeHash(V.X), ::GetTypeHash(V.Y)); }
}

// Guards the tightly packed pair, 2 * 8 and 2 * 4 bytes, that operator[] depends on.
static_assert(sizeof(FVector2D) == 16 && sizeof(FVector2f) == 8, "vector layout");
