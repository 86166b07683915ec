/*
 * Does the arithmetic on three-component vectors for a scalar type T: component-wise operators,
 * dot and cross products, lengths, tolerance tests and normalising. A vector is a plain value with
 * no state beyond X, Y and Z; the binary operators return new vectors, while compound assignment,
 * Normalize and the non-const index write in place. Named forms such as Cross, Dot and Dist
 * forward to the operators and size methods, which hold the formulas. The constructors from
 * TVector2 and TVector4 are only declared here; Math/Vector4.h gives their bodies, so a caller
 * must include it.
 */
#pragma once
// TVector: a 3-D vector; FVector holds doubles, FVector3f floats.
#include "CoreTypes.h"
#include "Containers/UnrealString.h"
#include "Math/MathFwd.h"
#include "Math/UnrealMathUtility.h"
#include "Templates/TypeHash.h"

namespace UE::Math
{
template <typename T>
struct TVector
{
	// Declaration order is index order: operator[] steps from X through Y to Z in memory, so these
	// must stay adjacent and of one type.
	T X = T(0);
	T Y = T(0);
	T Z = T(0);

	using FReal = T;

	// Defined below the struct, because TVector is still incomplete here and cannot be initialised
	// in place. The axes follow X forward, Y right, Z up.
	static const TVector ZeroVector;
	static const TVector OneVector;
	static const TVector UpVector;
	static const TVector DownVector;
	static const TVector ForwardVector;
	static const TVector BackwardVector;
	static const TVector RightVector;
	static const TVector LeftVector;
	static const TVector XAxisVector;
	static const TVector YAxisVector;
	static const TVector ZAxisVector;

	constexpr TVector() = default;
	// Explicit, so a bare number never turns into a vector silently; TVector(2) gives (2, 2, 2).
	explicit constexpr TVector(T InF) : X(InF), Y(InF), Z(InF) {}
	constexpr TVector(T InX, T InY, T InZ) : X(InX), Y(InY), Z(InZ) {}
	explicit constexpr TVector(EForceInit) : X(0), Y(0), Z(0) {}
	explicit TVector(const TVector2<T>& V, T InZ);
	explicit TVector(const TVector4<T>& V);
	// Converts between precisions, and is explicit because going from double to float can lose
	// digits. The constraint leaves same-type copies to the ordinary copy constructor.
	template <typename U, typename = std::enable_if_t<!std::is_same_v<T, U>>>
	explicit constexpr TVector(const TVector<U>& V) : X(T(V.X)), Y(T(V.Y)), Z(T(V.Z)) {}

	T& operator[](int32 Index) { check(Index >= 0 && Index < 3); return (&X)[Index]; }
	const T& operator[](int32 Index) const { check(Index >= 0 && Index < 3); return (&X)[Index]; }

	TVector operator+(const TVector& V) const { return TVector(X + V.X, Y + V.Y, Z + V.Z); }
	TVector operator-(const TVector& V) const { return TVector(X - V.X, Y - V.Y, Z - V.Z); }
	// Component-wise, neither dot nor cross product: (1, 2, 3) * (4, 5, 6) is (4, 10, 18).
	TVector operator*(const TVector& V) const { return TVector(X * V.X, Y * V.Y, Z * V.Z); }
	TVector operator/(const TVector& V) const { return TVector(X / V.X, Y / V.Y, Z / V.Z); }
	template <typename S, typename = std::enable_if_t<std::is_arithmetic_v<S>>>
	TVector operator*(S Scale) const { return TVector(X * T(Scale), Y * T(Scale), Z * T(Scale)); }
	// Divides once and multiplies three times, so the last bit can differ from a true
	// per-component division. A zero Scale makes R infinite: non-zero components become infinite
	// and zero ones NaN.
	template <typename S, typename = std::enable_if_t<std::is_arithmetic_v<S>>>
	TVector operator/(S Scale) const { const T R = T(1) / T(Scale); return TVector(X * R, Y * R, Z * R); }
	template <typename S, typename = std::enable_if_t<std::is_arithmetic_v<S>>>
	TVector operator+(S Bias) const { return TVector(X + T(Bias), Y + T(Bias), Z + T(Bias)); }
	template <typename S, typename = std::enable_if_t<std::is_arithmetic_v<S>>>
	TVector operator-(S Bias) const { return TVector(X - T(Bias), Y - T(Bias), Z - T(Bias)); }
	TVector operator-() const { return TVector(-X, -Y, -Z); }
	TVector& operator+=(const TVector& V) { X += V.X; Y += V.Y; Z += V.Z; return *this; }
	TVector& operator-=(const TVector& V) { X -= V.X; Y -= V.Y; Z -= V.Z; return *this; }
	TVector& operator*=(const TVector& V) { X *= V.X; Y *= V.Y; Z *= V.Z; return *this; }
	TVector& operator/=(const TVector& V) { X /= V.X; Y /= V.Y; Z /= V.Z; return *this; }
	// Scale is taken by value, so V *= V.X uses the old X throughout: (2, 3, 4) becomes (4, 6, 8).
	// A reference would see X change after the first product.
	template <typename S, typename = std::enable_if_t<std::is_arithmetic_v<S>>>
	TVector& operator*=(S Scale) { X *= T(Scale); Y *= T(Scale); Z *= T(Scale); return *this; }
	template <typename S, typename = std::enable_if_t<std::is_arithmetic_v<S>>>
	TVector& operator/=(S Scale) { const T R = T(1) / T(Scale); X *= R; Y *= R; Z *= R; return *this; }
	// Exact comparison: 0 and -0 are equal, and a vector holding NaN differs even from itself. Use
	// Equals for computed values.
	bool operator==(const TVector& V) const { return X == V.X && Y == V.Y && Z == V.Z; }
	bool operator!=(const TVector& V) const { return !(*this == V); }

	// Cross product and dot product, as the engine's ^ and |.
	TVector operator^(const TVector& V) const { return TVector(Y * V.Z - Z * V.Y, Z * V.X - X * V.Z, X * V.Y - Y * V.X); }
	// Both | and ^ bind more loosely than == and + in C++, so an expression such as (A | B) > 0
	// needs its parentheses.
	T operator|(const TVector& V) const { return X * V.X + Y * V.Y + Z * V.Z; }
	TVector Cross(const TVector& V) const { return *this ^ V; }
	T Dot(const TVector& V) const { return *this | V; }
	// Order matters, as swapping A and B negates the result. ForwardVector with RightVector gives
	// (0, 0, 1), which is UpVector.
	static TVector CrossProduct(const TVector& A, const TVector& B) { return A ^ B; }
	static T DotProduct(const TVector& A, const TVector& B) { return A | B; }

	T Size() const { return std::sqrt(X * X + Y * Y + Z * Z); }
	T Length() const { return Size(); }
	// Spares the square root; enough for comparing lengths, provided the other side is squared
	// too.
	T SizeSquared() const { return X * X + Y * Y + Z * Z; }
	T SquaredLength() const { return SizeSquared(); }
	T Size2D() const { return std::sqrt(X * X + Y * Y); }
	T SizeSquared2D() const { return X * X + Y * Y; }
	static T Dist(const TVector& A, const TVector& B) { return (B - A).Size(); }
	static T Distance(const TVector& A, const TVector& B) { return Dist(A, B); }
	static T DistSquared(const TVector& A, const TVector& B) { return (B - A).SizeSquared(); }
	// Ignores height: from (0, 0, 0) to (3, 4, 12) this gives 5, where Dist gives 13.
	static T DistXY(const TVector& A, const TVector& B) { return (B - A).Size2D(); }

	T GetMax() const { return FMath::Max(FMath::Max(X, Y), Z); }
	T GetMin() const { return FMath::Min(FMath::Min(X, Y), Z); }
	// Largest magnitude, with the sign dropped: (-5, 2, 3) gives 5, while GetMax gives 3.
	T GetAbsMax() const { return FMath::Max(FMath::Max(FMath::Abs(X), FMath::Abs(Y)), FMath::Abs(Z)); }
	T GetAbsMin() const { return FMath::Min(FMath::Min(FMath::Abs(X), FMath::Abs(Y)), FMath::Abs(Z)); }
	// 1 for components >= 0, else -1.
	TVector GetSignVector() const { return TVector(X >= T(0) ? T(1) : T(-1), Y >= T(0) ? T(1) : T(-1), Z >= T(0) ? T(1) : T(-1)); }
	TVector GetAbs() const { return TVector(FMath::Abs(X), FMath::Abs(Y), FMath::Abs(Z)); }
	TVector ComponentMin(const TVector& V) const { return TVector(FMath::Min(X, V.X), FMath::Min(Y, V.Y), FMath::Min(Z, V.Z)); }
	TVector ComponentMax(const TVector& V) const { return TVector(FMath::Max(X, V.X), FMath::Max(Y, V.Y), FMath::Max(Z, V.Z)); }

	bool IsZero() const { return X == T(0) && Y == T(0) && Z == T(0); }
	// Tests each component, not the length, so a vector with all three at Tolerance passes
	// although it is about 1.73 times as long. NaN fails the comparison and yields false.
	bool IsNearlyZero(T Tolerance = T(UE_KINDA_SMALL_NUMBER)) const
	{
		return FMath::Abs(X) <= Tolerance && FMath::Abs(Y) <= Tolerance && FMath::Abs(Z) <= Tolerance;
	}
	bool Equals(const TVector& V, T Tolerance = T(UE_KINDA_SMALL_NUMBER)) const
	{
		return FMath::Abs(X - V.X) <= Tolerance && FMath::Abs(Y - V.Y) <= Tolerance && FMath::Abs(Z - V.Z) <= Tolerance;
	}
	bool AllComponentsEqual(T Tolerance = T(UE_KINDA_SMALL_NUMBER)) const
	{
		// All three pairs are needed: with Tolerance 0.1, X = 0, Y = 0.08 and Z = -0.08 pass both
		// tests against X, but Y and Z lie 0.16 apart.
		return FMath::Abs(X - Y) <= Tolerance && FMath::Abs(X - Z) <= Tolerance && FMath::Abs(Y - Z) <= Tolerance;
	}
	// Also true for infinities, since the test is for finite values.
	bool ContainsNaN() const { return !FMath::IsFinite(X) || !FMath::IsFinite(Y) || !FMath::IsFinite(Z); }
	// Compares the squared length, which strays about twice as far from 1 as the length does: a
	// length of 1.001 is off by 0.002001 here.
	bool IsNormalized() const { return FMath::Abs(T(1) - SizeSquared()) < T(UE_THRESH_VECTOR_NORMALIZED); }

	// Unit length, or ResultIfZero when the squared length is at most Tolerance.
	TVector GetSafeNormal(T Tolerance = T(UE_SMALL_NUMBER), const TVector& ResultIfZero = ZeroVector) const
	{
		const T SquareSum = X * X + Y * Y + Z * Z;
		// An exactly unit vector is returned as it is, sparing the inverse root and any rounding.
		if (SquareSum == T(1)) return *this;
		if (SquareSum < Tolerance) return ResultIfZero;
		const T Scale = FMath::InvSqrt(SquareSum);
		return TVector(X * Scale, Y * Scale, Z * Scale);
	}
	// Flattens to the XY plane before normalising: (3, 4, 12) has SquareSum 25 and gives (0.6,
	// 0.8, 0). ResultIfZero comes back as passed, including its Z.
	TVector GetSafeNormal2D(T Tolerance = T(UE_SMALL_NUMBER), const TVector& ResultIfZero = ZeroVector) const
	{
		const T SquareSum = X * X + Y * Y;
		if (SquareSum == T(1)) return Z == T(0) ? *this : TVector(X, Y, T(0));
		if (SquareSum < Tolerance) return ResultIfZero;
		const T Scale = FMath::InvSqrt(SquareSum);
		return TVector(X * Scale, Y * Scale, T(0));
	}
	// Has no length test, so the caller must know that the vector is not zero.
	TVector GetUnsafeNormal() const { const T Scale = FMath::InvSqrt(X * X + Y * Y + Z * Z); return TVector(X * Scale, Y * Scale, Z * Scale); }
	// Normalises in place; false (and unchanged) when the squared length is at most Tolerance.
	bool Normalize(T Tolerance = T(UE_SMALL_NUMBER))
	{
		const T SquareSum = X * X + Y * Y + Z * Z;
		// NaN fails this comparison too, so such a vector stays unchanged and the result is false.
		if (SquareSum > Tolerance)
		{
			const T Scale = FMath::InvSqrt(SquareSum);
			X *= Scale; Y *= Scale; Z *= Scale;
			return true;
		}
		return false;
	}
	TVector GetClampedToMaxSize(T MaxSize) const
	{
		// Also catches a negative MaxSize, whose square below would be positive and act as a real
		// limit.
		if (MaxSize < T(UE_KINDA_SMALL_NUMBER)) return ZeroVector;
		const T VSq = SizeSquared();
		// Compares squares, so the inverse root is taken only when shortening. (6, 8, 0) with
		// MaxSize 5: 100 > 25, Scale is 0.5, result (3, 4, 0).
		if (VSq > MaxSize * MaxSize) { const T Scale = MaxSize * FMath::InvSqrt(VSq); return TVector(X * Scale, Y * Scale, Z * Scale); }
		return *this;
	}

	// The direction's rotator (pitch and yaw; roll 0). Defined in Math/Rotator.h.
	TRotator<T> Rotation() const;
	TRotator<T> ToOrientationRotator() const;
	TQuat<T> ToOrientationQuat() const;

	// Rounds to three decimals, so the text is for reading and cannot restore the exact value.
	FString ToString() const { return FString::Printf(TEXT("X=%3.3f Y=%3.3f Z=%3.3f"), X, Y, Z); }
};

template <typename T> inline const TVector<T> TVector<T>::ZeroVector(0, 0, 0);
template <typename T> inline const TVector<T> TVector<T>::OneVector(1, 1, 1);
template <typename T> inline const TVector<T> TVector<T>::UpVector(0, 0, 1);
template <typename T> inline const TVector<T> TVector<T>::DownVector(0, 0, -1);
template <typename T> inline const TVector<T> TVector<T>::ForwardVector(1, 0, 0);
template <typename T> inline const TVector<T> TVector<T>::BackwardVector(-1, 0, 0);
template <typename T> inline const TVector<T> TVector<T>::RightVector(0, 1, 0);
template <typename T> inline const TVector<T> TVector<T>::LeftVector(0, -1, 0);
template <typename T> inline const TVector<T> TVector<T>::XAxisVector(1, 0, 0);
template <typename T> inline const TVector<T> TVector<T>::YAxisVector(0, 1, 0);
template <typename T> inline const TVector<T> TVector<T>::ZAxisVector(0, 0, 1);

template <typename S, typename T, typename = std::enable_if_t<std::is_arithmetic_v<S>>>
inline TVector<T> operator*(S Scale, const TVector<T>& V) { return V * Scale; }

template <typename T>
inline uint32 GetTypeHash(const TVector<T>& V)
{
	// The :: is needed: inside this namespace the plain name finds the vector overload and hides
	// the global ones for scalars.
	return HashCombine(HashCombine(::GetTypeHash(V.X), ::GetTypeHash(V.Y)), ::GetTypeHash(V.Z));
}
}

// Three scalars without padding, 3 * 8 and 3 * 4 bytes. An extra field or a virtual method breaks
// the build here.
static_assert(sizeof(FVector) == 24 && sizeof(FVector3f) == 12, "vector layout");
