/*
 * Does four-component vector arithmetic for a scalar type T and joins the three vector types
 * together. W takes part in the operators, Dot4 and Equals, while Dot3, IsNearlyZero3 and
 * ToVector3 leave it out. Since this header sees all three types complete, it also holds the
 * bodies of the constructors that TVector and TVector2 only declare. Math/Vector.h and
 * Math/Vector2D.h therefore need not include each other.
 */
#pragma once
// TVector4: a 4-component vector; FVector4 holds doubles, FVector4f floats.
#include "CoreTypes.h"
#include "Containers/UnrealString.h"
#include "Math/MathFwd.h"
#include "Math/UnrealMathUtility.h"
#include "Math/Vector.h"
#include "Math/Vector2D.h"

namespace UE::Math
{
template <typename T>
struct TVector4
{
	// Without default initialisers here, each constructor must set all four. Their order is the
	// index order of operator[].
	T X;
	T Y;
	T Z;
	T W;

	using FReal = T;

	// As the engine's: the default is (0, 0, 0, 1).
	explicit constexpr TVector4(T InX = T(0), T InY = T(0), T InZ = T(0), T InW = T(1)) : X(InX), Y(InY), Z(InZ), W(InW) {}
	// Clears W as well, unlike the default constructor, which leaves it at 1.
	explicit constexpr TVector4(EForceInit) : X(0), Y(0), Z(0), W(0) {}
	// W defaults to 1, as for a position in homogeneous coordinates; pass 0 for a direction that
	// translation must not move.
	explicit constexpr TVector4(const TVector<T>& V, T InW = T(1)) : X(V.X), Y(V.Y), Z(V.Z), W(InW) {}
	explicit constexpr TVector4(const TVector2<T>& XY, const TVector2<T>& ZW) : X(XY.X), Y(XY.Y), Z(ZW.X), W(ZW.Y) {}
	template <typename U, typename = std::enable_if_t<!std::is_same_v<T, U>>>
	explicit constexpr TVector4(const TVector4<U>& V) : X(T(V.X)), Y(T(V.Y)), Z(T(V.Z)), W(T(V.W)) {}

	T& operator[](int32 Index) { check(Index >= 0 && Index < 4); return (&X)[Index]; }
	const T& operator[](int32 Index) const { check(Index >= 0 && Index < 4); return (&X)[Index]; }

	// W is added like the rest, so the sum of two default-built vectors has W = 2.
	TVector4 operator+(const TVector4& V) const { return TVector4(X + V.X, Y + V.Y, Z + V.Z, W + V.W); }
	TVector4 operator-(const TVector4& V) const { return TVector4(X - V.X, Y - V.Y, Z - V.Z, W - V.W); }
	TVector4 operator*(const TVector4& V) const { return TVector4(X * V.X, Y * V.Y, Z * V.Z, W * V.W); }
	TVector4 operator/(const TVector4& V) const { return TVector4(X / V.X, Y / V.Y, Z / V.Z, W / V.W); }
	template <typename S, typename = std::enable_if_t<std::is_arithmetic_v<S>>>
	TVector4 operator*(S Scale) const { return TVector4(X * T(Scale), Y * T(Scale), Z * T(Scale), W * T(Scale)); }
	// Scales W too, through one shared reciprocal; a zero Scale gives infinities or NaN.
	template <typename S, typename = std::enable_if_t<std::is_arithmetic_v<S>>>
	TVector4 operator/(S Scale) const { const T R = T(1) / T(Scale); return TVector4(X * R, Y * R, Z * R, W * R); }
	TVector4 operator-() const { return TVector4(-X, -Y, -Z, -W); }
	TVector4& operator+=(const TVector4& V) { X += V.X; Y += V.Y; Z += V.Z; W += V.W; return *this; }
	TVector4& operator-=(const TVector4& V) { X -= V.X; Y -= V.Y; Z -= V.Z; W -= V.W; return *this; }
	template <typename S, typename = std::enable_if_t<std::is_arithmetic_v<S>>>
	TVector4& operator*=(S Scale) { X *= T(Scale); Y *= T(Scale); Z *= T(Scale); W *= T(Scale); return *this; }
	bool operator==(const TVector4& V) const { return X == V.X && Y == V.Y && Z == V.Z && W == V.W; }
	bool operator!=(const TVector4& V) const { return !(*this == V); }

	// The dot product of the first three components, as the engine's Dot3.
	static T Dot3(const TVector4& A, const TVector4& B) { return A.X * B.X + A.Y * B.Y + A.Z * B.Z; }
	// Includes W: for (1, 2, 3, 1) and (4, 5, 6, 1) this is 33, where Dot3 gives 32.
	static T Dot4(const TVector4& A, const TVector4& B) { return A.X * B.X + A.Y * B.Y + A.Z * B.Z + A.W * B.W; }

	bool Equals(const TVector4& V, T Tolerance = T(UE_KINDA_SMALL_NUMBER)) const
	{
		return FMath::Abs(X - V.X) <= Tolerance && FMath::Abs(Y - V.Y) <= Tolerance && FMath::Abs(Z - V.Z) <= Tolerance
			&& FMath::Abs(W - V.W) <= Tolerance;
	}
	// Disregards W, so the default (0, 0, 0, 1) passes.
	bool IsNearlyZero3(T Tolerance = T(UE_KINDA_SMALL_NUMBER)) const
	{
		return FMath::Abs(X) <= Tolerance && FMath::Abs(Y) <= Tolerance && FMath::Abs(Z) <= Tolerance;
	}
	bool ContainsNaN() const { return !FMath::IsFinite(X) || !FMath::IsFinite(Y) || !FMath::IsFinite(Z) || !FMath::IsFinite(W); }
	// Drops W without dividing by it: (2, 4, 6, 2) gives (2, 4, 6). A caller wanting a perspective
	// divide must do it first.
	TVector<T> ToVector3() const { return TVector<T>(X, Y, Z); }

	FString ToString() const { return FString::Printf(TEXT("X=%3.3f Y=%3.3f Z=%3.3f W=%3.3f"), X, Y, Z, W); }
};

template <typename S, typename T, typename = std::enable_if_t<std::is_arithmetic_v<S>>>
inline TVector4<T> operator*(S Scale, const TVector4<T>& V) { return V * Scale; }

// Inline, so that several source files can include this header; W is discarded, as in ToVector3.
template <typename T>
inline TVector<T>::TVector(const TVector4<T>& V) : X(V.X), Y(V.Y), Z(V.Z) {}
// Lifts a 2-D vector to the height InZ: (1, 2) with 5 gives (1, 2, 5).
template <typename T>
inline TVector<T>::TVector(const TVector2<T>& V, T InZ) : X(V.X), Y(V.Y), Z(InZ) {}
template <typename T>
inline TVector2<T>::TVector2(const TVector<T>& V) : X(V.X), Y(V.Y) {}
}

// Four packed scalars, 4 * 8 and 4 * 4 bytes; code indexing from X relies on there being no gaps.
static_assert(sizeof(FVector4) == 32 && sizeof(FVector4f) == 16, "vector layout");
