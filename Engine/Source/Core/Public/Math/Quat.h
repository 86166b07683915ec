#pragma once
// TQuat: a rotation quaternion (X, Y, Z the vector part, W the scalar part). Products are
// Hamilton products: A * B rotates by B first, then by A. Q and -Q are the same rotation.
#include "CoreTypes.h"
#include "Containers/UnrealString.h"
#include "Math/MathFwd.h"
#include "Math/UnrealMathUtility.h"
#include "Math/Vector.h"
#include "Math/Rotator.h"

namespace UE::Math
{
template <typename T>
struct TQuat
{
	T X = T(0);
	T Y = T(0);
	T Z = T(0);
	T W = T(1);

	using FReal = T;

	static const TQuat Identity;

	// The default is the identity rotation.
	constexpr TQuat() = default;
	constexpr TQuat(T InX, T InY, T InZ, T InW) : X(InX), Y(InY), Z(InZ), W(InW) {}
	explicit constexpr TQuat(EForceInit) : X(0), Y(0), Z(0), W(0) {}
	explicit TQuat(const TRotator<T>& R) { *this = R.Quaternion(); }
	explicit TQuat(const TMatrix<T>& M);
	// Rotation by AngleRad radians about the unit Axis.
	TQuat(const TVector<T>& Axis, T AngleRad)
	{
		const T HalfA = T(0.5) * AngleRad;
		const T S = std::sin(HalfA);
		const T C = std::cos(HalfA);
		X = S * Axis.X; Y = S * Axis.Y; Z = S * Axis.Z; W = C;
	}
	template <typename U, typename = std::enable_if_t<!std::is_same_v<T, U>>>
	explicit constexpr TQuat(const TQuat<U>& Q) : X(T(Q.X)), Y(T(Q.Y)), Z(T(Q.Z)), W(T(Q.W)) {}

	TQuat operator*(const TQuat& Q) const
	{
		return TQuat(
			W * Q.X + X * Q.W + Y * Q.Z - Z * Q.Y,
			W * Q.Y - X * Q.Z + Y * Q.W + Z * Q.X,
			W * Q.Z + X * Q.Y - Y * Q.X + Z * Q.W,
			W * Q.W - X * Q.X - Y * Q.Y - Z * Q.Z);
	}
	TQuat& operator*=(const TQuat& Q) { *this = *this * Q; return *this; }
	TVector<T> operator*(const TVector<T>& V) const { return RotateVector(V); }
	template <typename S, typename = std::enable_if_t<std::is_arithmetic_v<S>>>
	TQuat operator*(S Scale) const { return TQuat(X * T(Scale), Y * T(Scale), Z * T(Scale), W * T(Scale)); }
	template <typename S, typename = std::enable_if_t<std::is_arithmetic_v<S>>>
	TQuat operator/(S Scale) const { const T R = T(1) / T(Scale); return TQuat(X * R, Y * R, Z * R, W * R); }
	TQuat operator+(const TQuat& Q) const { return TQuat(X + Q.X, Y + Q.Y, Z + Q.Z, W + Q.W); }
	TQuat operator-(const TQuat& Q) const { return TQuat(X - Q.X, Y - Q.Y, Z - Q.Z, W - Q.W); }
	TQuat operator-() const { return TQuat(-X, -Y, -Z, -W); }
	TQuat& operator+=(const TQuat& Q) { X += Q.X; Y += Q.Y; Z += Q.Z; W += Q.W; return *this; }
	// Exact, component by component (Q and -Q differ here; use Equals for rotations).
	bool operator==(const TQuat& Q) const { return X == Q.X && Y == Q.Y && Z == Q.Z && W == Q.W; }
	bool operator!=(const TQuat& Q) const { return !(*this == Q); }
	// The four-component dot product.
	T operator|(const TQuat& Q) const { return X * Q.X + Y * Q.Y + Z * Q.Z + W * Q.W; }

	// Same rotation within Tolerance per component, taking Q and -Q as equal.
	bool Equals(const TQuat& Q, T Tolerance = T(UE_KINDA_SMALL_NUMBER)) const
	{
		return (FMath::Abs(X - Q.X) <= Tolerance && FMath::Abs(Y - Q.Y) <= Tolerance && FMath::Abs(Z - Q.Z) <= Tolerance
				   && FMath::Abs(W - Q.W) <= Tolerance)
			|| (FMath::Abs(X + Q.X) <= Tolerance && FMath::Abs(Y + Q.Y) <= Tolerance && FMath::Abs(Z + Q.Z) <= Tolerance
				&& FMath::Abs(W + Q.W) <= Tolerance);
	}
	bool IsIdentity(T Tolerance = T(UE_SMALL_NUMBER)) const { return Equals(Identity, Tolerance); }
	bool ContainsNaN() const { return !FMath::IsFinite(X) || !FMath::IsFinite(Y) || !FMath::IsFinite(Z) || !FMath::IsFinite(W); }

	T Size() const { return std::sqrt(X * X + Y * Y + Z * Z + W * W); }
	T SizeSquared() const { return X * X + Y * Y + Z * Z + W * W; }
	bool IsNormalized() const { return FMath::Abs(T(1) - SizeSquared()) < T(UE_THRESH_QUAT_NORMALIZED); }
	// Unit length; a quaternion whose squared length is below Tolerance becomes the identity.
	void Normalize(T Tolerance = T(UE_SMALL_NUMBER))
	{
		const T SquareSum = SizeSquared();
		if (SquareSum >= Tolerance)
		{
			const T Scale = FMath::InvSqrt(SquareSum);
			X *= Scale; Y *= Scale; Z *= Scale; W *= Scale;
		}
		else
		{
			*this = Identity;
		}
	}
	TQuat GetNormalized(T Tolerance = T(UE_SMALL_NUMBER)) const { TQuat Q = *this; Q.Normalize(Tolerance); return Q; }
	// The conjugate: the inverse of a unit quaternion.
	TQuat Inverse() const { return TQuat(-X, -Y, -Z, W); }

	TVector<T> RotateVector(const TVector<T>& V) const
	{
		// v' = v + 2w(q x v) + q x (2 q x v), which is q v q* for a unit q.
		const TVector<T> Q(X, Y, Z);
		const TVector<T> TT = (Q ^ V) * T(2);
		return V + TT * W + (Q ^ TT);
	}
	TVector<T> UnrotateVector(const TVector<T>& V) const
	{
		const TVector<T> Q(-X, -Y, -Z);
		const TVector<T> TT = (Q ^ V) * T(2);
		return V + TT * W + (Q ^ TT);
	}
	TVector<T> GetAxisX() const { return RotateVector(TVector<T>(1, 0, 0)); }
	TVector<T> GetAxisY() const { return RotateVector(TVector<T>(0, 1, 0)); }
	TVector<T> GetAxisZ() const { return RotateVector(TVector<T>(0, 0, 1)); }
	TVector<T> GetForwardVector() const { return GetAxisX(); }
	TVector<T> GetRightVector() const { return GetAxisY(); }
	TVector<T> GetUpVector() const { return GetAxisZ(); }
	TVector<T> Vector() const { return GetAxisX(); }

	// Angle in radians, in [0, 2 pi].
	T GetAngle() const { return T(2) * FMath::Acos(W); }
	// Unit axis; the X axis when the rotation is (nearly) none.
	TVector<T> GetRotationAxis() const
	{
		const T SquareSum = X * X + Y * Y + Z * Z;
		if (SquareSum < T(UE_SMALL_NUMBER)) return TVector<T>(1, 0, 0);
		const T Scale = FMath::InvSqrt(SquareSum);
		return TVector<T>(X * Scale, Y * Scale, Z * Scale);
	}
	void ToAxisAndAngle(TVector<T>& Axis, T& Angle) const { Angle = GetAngle(); Axis = GetRotationAxis(); }
	// Angle in radians of the rotation that takes this one to Q.
	T AngularDistance(const TQuat& Q) const
	{
		const T InnerProd = *this | Q;
		return FMath::Acos(T(2) * InnerProd * InnerProd - T(1));
	}

	TRotator<T> Rotator() const;
	TVector<T> Euler() const { return Rotator().Euler(); }
	static TQuat MakeFromEuler(const TVector<T>& Euler) { return TRotator<T>::MakeFromEuler(Euler).Quaternion(); }
	static TQuat MakeFromRotator(const TRotator<T>& R) { return R.Quaternion(); }

	// Spherical interpolation along the shorter arc, without the final normalisation.
	static TQuat Slerp_NotNormalized(const TQuat& Quat1, const TQuat& Quat2, T Slerp)
	{
		const T RawCosom = Quat1 | Quat2;
		const T Cosom = RawCosom >= T(0) ? RawCosom : -RawCosom;
		T Scale0, Scale1;
		// Nearly parallel quaternions blend linearly; the threshold is the single-precision 0.9999.
		if (Cosom < T(0.9999f))
		{
			const T Omega = std::acos(Cosom);
			const T InvSin = T(1) / std::sin(Omega);
			Scale0 = std::sin((T(1) - Slerp) * Omega) * InvSin;
			Scale1 = std::sin(Slerp * Omega) * InvSin;
		}
		else
		{
			Scale0 = T(1) - Slerp;
			Scale1 = Slerp;
		}
		Scale1 = RawCosom >= T(0) ? Scale1 : -Scale1;
		return TQuat(Scale0 * Quat1.X + Scale1 * Quat2.X, Scale0 * Quat1.Y + Scale1 * Quat2.Y, Scale0 * Quat1.Z + Scale1 * Quat2.Z,
			Scale0 * Quat1.W + Scale1 * Quat2.W);
	}
	static TQuat Slerp(const TQuat& Quat1, const TQuat& Quat2, T Slerp) { return Slerp_NotNormalized(Quat1, Quat2, Slerp).GetNormalized(); }

	FString ToString() const { return FString::Printf(TEXT("X=%.9f Y=%.9f Z=%.9f W=%.9f"), X, Y, Z, W); }
};

template <typename T> inline const TQuat<T> TQuat<T>::Identity(0, 0, 0, 1);

template <typename T>
TRotator<T> TQuat<T>::Rotator() const
{
	// Pitch comes from the arcsine of 2(ZX - WY); near +-90 degrees yaw and roll are coupled and
	// the roll is recovered from the yaw.
	const T SingularityTest = Z * X - W * Y;
	const T YawY = T(2) * (W * Z + X * Y);
	const T YawX = T(1) - T(2) * (Y * Y + Z * Z);
	const T SingularityThreshold = T(0.4999995f);
	const T RadToDeg = T(180) / T(UE_DOUBLE_PI);
	TRotator<T> R;
	if (SingularityTest < -SingularityThreshold)
	{
		R.Pitch = T(-90);
		R.Yaw = std::atan2(YawY, YawX) * RadToDeg;
		R.Roll = TRotator<T>::NormalizeAxis(-R.Yaw - (T(2) * std::atan2(X, W) * RadToDeg));
	}
	else if (SingularityTest > SingularityThreshold)
	{
		R.Pitch = T(90);
		R.Yaw = std::atan2(YawY, YawX) * RadToDeg;
		R.Roll = TRotator<T>::NormalizeAxis(R.Yaw - (T(2) * std::atan2(X, W) * RadToDeg));
	}
	else
	{
		R.Pitch = FMath::FastAsin(T(2) * SingularityTest) * RadToDeg;
		R.Yaw = std::atan2(YawY, YawX) * RadToDeg;
		R.Roll = std::atan2(T(-2) * (W * X + Y * Z), T(1) - T(2) * (X * X + Y * Y)) * RadToDeg;
	}
	return R;
}

template <typename T>
TQuat<T> TRotator<T>::Quaternion() const
{
	// The winding is removed before halving, so a roll of 370 gives the quaternion of a roll of 10.
	const T HalfDegToRad = T(UE_DOUBLE_PI) / T(360);
	const T PitchNoWinding = FMath::Fmod(Pitch, T(360));
	const T YawNoWinding = FMath::Fmod(Yaw, T(360));
	const T RollNoWinding = FMath::Fmod(Roll, T(360));
	const T SP = std::sin(PitchNoWinding * HalfDegToRad), CP = std::cos(PitchNoWinding * HalfDegToRad);
	const T SY = std::sin(YawNoWinding * HalfDegToRad), CY = std::cos(YawNoWinding * HalfDegToRad);
	const T SR = std::sin(RollNoWinding * HalfDegToRad), CR = std::cos(RollNoWinding * HalfDegToRad);
	return TQuat<T>(
		CR * SP * SY - SR * CP * CY,
		-CR * SP * CY - SR * CP * SY,
		CR * CP * SY - SR * SP * CY,
		CR * CP * CY + SR * SP * SY);
}

template <typename T>
TRotator<T>::TRotator(const TQuat<T>& Quat) { *this = Quat.Rotator(); }

template <typename T>
TRotator<T> TRotator<T>::GetInverse() const { return Quaternion().Inverse().Rotator(); }

template <typename T>
TRotator<T> TVector<T>::ToOrientationRotator() const
{
	TRotator<T> R;
	R.Yaw = FMath::RadiansToDegrees(std::atan2(Y, X));
	R.Pitch = FMath::RadiansToDegrees(std::atan2(Z, std::sqrt(X * X + Y * Y)));
	R.Roll = T(0);
	return R;
}
template <typename T>
TRotator<T> TVector<T>::Rotation() const { return ToOrientationRotator(); }
template <typename T>
TQuat<T> TVector<T>::ToOrientationQuat() const
{
	const T YawRad = std::atan2(Y, X);
	const T PitchRad = std::atan2(Z, std::sqrt(X * X + Y * Y));
	const T SP = std::sin(PitchRad * T(0.5)), CP = std::cos(PitchRad * T(0.5));
	const T SY = std::sin(YawRad * T(0.5)), CY = std::cos(YawRad * T(0.5));
	return TQuat<T>(SP * SY, -SP * CY, CP * SY, CP * CY);
}

template <typename S, typename T, typename = std::enable_if_t<std::is_arithmetic_v<S>>>
inline TQuat<T> operator*(S Scale, const TQuat<T>& Q) { return Q * Scale; }
}

static_assert(sizeof(FQuat) == 32, "quaternion layout");
