#pragma once
// TPlane: the points P with (X, Y, Z) | P == W; (X, Y, Z) is the normal.
#include "CoreTypes.h"
#include "Math/MathFwd.h"
#include "Math/Vector.h"
#include "Math/Vector4.h"

namespace UE::Math
{
template <typename T>
struct TPlane : public TVector<T>
{
	T W = T(0);

	using FReal = T;

	constexpr TPlane() = default;
	constexpr TPlane(T InX, T InY, T InZ, T InW) : TVector<T>(InX, InY, InZ), W(InW) {}
	explicit constexpr TPlane(const TVector4<T>& V) : TVector<T>(V.X, V.Y, V.Z), W(V.W) {}
	constexpr TPlane(const TVector<T>& InNormal, T InW) : TVector<T>(InNormal), W(InW) {}
	// Through InBase with normal InNormal (not normalised here).
	TPlane(const TVector<T>& InBase, const TVector<T>& InNormal) : TVector<T>(InNormal), W(InBase | InNormal) {}
	// Through three points, with the unit normal of (B - A) x (C - A).
	TPlane(const TVector<T>& A, const TVector<T>& B, const TVector<T>& C)
		: TVector<T>(((B - A) ^ (C - A)).GetSafeNormal()), W(A | static_cast<const TVector<T>&>(*this)) {}
	explicit constexpr TPlane(EForceInit) : TVector<T>(ForceInit), W(0) {}
	template <typename U, typename = std::enable_if_t<!std::is_same_v<T, U>>>
	explicit constexpr TPlane(const TPlane<U>& P) : TVector<T>(T(P.X), T(P.Y), T(P.Z)), W(T(P.W)) {}

	// Signed distance of P from the plane, scaled by the normal's length.
	T PlaneDot(const TVector<T>& P) const { return this->X * P.X + this->Y * P.Y + this->Z * P.Z - W; }
	TVector<T> GetNormal() const { return TVector<T>(this->X, this->Y, this->Z); }
	TVector<T> GetOrigin() const { return GetNormal() * W; }
	TPlane Flip() const { return TPlane(-this->X, -this->Y, -this->Z, -W); }

	bool operator==(const TPlane& V) const { return this->X == V.X && this->Y == V.Y && this->Z == V.Z && W == V.W; }
	bool operator!=(const TPlane& V) const { return !(*this == V); }
	bool Equals(const TPlane& V, T Tolerance = T(UE_KINDA_SMALL_NUMBER)) const
	{
		return TVector<T>::Equals(V, Tolerance) && FMath::Abs(W - V.W) <= Tolerance;
	}
};
}

static_assert(sizeof(FPlane) == 32, "plane layout");
