/*
 * Stores an orientation as three independent angles and derives directions and rotated vectors
 * from them on demand. ClampAxis is the base of all range handling: NormalizeAxis builds on it,
 * and the tolerant comparisons build on NormalizeAxis. GetAxes does the trigonometry for
 * RotateVector and UnrotateVector, which recompute the axes on each call. Arithmetic works on the
 * raw angles and never wraps them, so callers that need a fixed range have to normalise
 * afterwards.
 */
#pragma once
// TRotator: pitch (about Y), yaw (about Z) and roll (about X), in degrees. A rotator keeps the
// angles it was given (370 stays 370); the conversions remove the winding.
#include "CoreTypes.h"
#include "Containers/UnrealString.h"
#include "Math/MathFwd.h"
#include "Math/UnrealMathUtility.h"
#include "Math/Vector.h"

namespace UE::Math
{
template <typename T>
struct TRotator
{
	T Pitch = T(0);
	T Yaw = T(0);
	T Roll = T(0);

	using FReal = T;

	static const TRotator ZeroRotator;

	constexpr TRotator() = default;
	explicit constexpr TRotator(T InF) : Pitch(InF), Yaw(InF), Roll(InF) {}
	// The argument order is pitch, yaw, roll, which differs from the X, Y, Z order of Euler().
	constexpr TRotator(T InPitch, T InYaw, T InRoll) : Pitch(InPitch), Yaw(InYaw), Roll(InRoll) {}
	explicit constexpr TRotator(EForceInit) : Pitch(0), Yaw(0), Roll(0) {}
	explicit TRotator(const TQuat<T>& Quat);
	// The constraint leaves same-type copies to the implicit copy constructor; explicit makes a
	// narrowing from double to float visible at the call.
	template <typename U, typename = std::enable_if_t<!std::is_same_v<T, U>>>
	explicit constexpr TRotator(const TRotator<U>& R) : Pitch(T(R.Pitch)), Yaw(T(R.Yaw)), Roll(T(R.Roll)) {}

	TRotator operator+(const TRotator& R) const { return TRotator(Pitch + R.Pitch, Yaw + R.Yaw, Roll + R.Roll); }
	TRotator operator-(const TRotator& R) const { return TRotator(Pitch - R.Pitch, Yaw - R.Yaw, Roll - R.Roll); }
	template <typename S, typename = std::enable_if_t<std::is_arithmetic_v<S>>>
	TRotator operator*(S Scale) const { return TRotator(Pitch * T(Scale), Yaw * T(Scale), Roll * T(Scale)); }
	template <typename S, typename = std::enable_if_t<std::is_arithmetic_v<S>>>
	TRotator& operator*=(S Scale) { Pitch *= T(Scale); Yaw *= T(Scale); Roll *= T(Scale); return *this; }
	TRotator& operator+=(const TRotator& R) { Pitch += R.Pitch; Yaw += R.Yaw; Roll += R.Roll; return *this; }
	TRotator& operator-=(const TRotator& R) { Pitch -= R.Pitch; Yaw -= R.Yaw; Roll -= R.Roll; return *this; }
	// Exact comparison of the stored angles: 370 and 10 differ here, although Equals accepts them.
	bool operator==(const TRotator& R) const { return Pitch == R.Pitch && Yaw == R.Yaw && Roll == R.Roll; }
	bool operator!=(const TRotator& R) const { return !(*this == R); }

	TRotator& Add(T DeltaPitch, T DeltaYaw, T DeltaRoll) { Pitch += DeltaPitch; Yaw += DeltaYaw; Roll += DeltaRoll; return *this; }

	// Comparisons on the normalised difference, so 370 equals 10.
	bool IsNearlyZero(T Tolerance = T(UE_KINDA_SMALL_NUMBER)) const
	{
		return FMath::Abs(NormalizeAxis(Pitch)) <= Tolerance && FMath::Abs(NormalizeAxis(Yaw)) <= Tolerance
			&& FMath::Abs(NormalizeAxis(Roll)) <= Tolerance;
	}
	bool IsZero() const { return ClampAxis(Pitch) == T(0) && ClampAxis(Yaw) == T(0) && ClampAxis(Roll) == T(0); }
	bool Equals(const TRotator& R, T Tolerance = T(UE_KINDA_SMALL_NUMBER)) const
	{
		// The difference is wrapped, not the inputs, so 359 and 1 give 358, then -2, and are 2
		// degrees apart. Angles are compared one by one: pitch 180 with roll 180 is the same
		// orientation as yaw 180, yet the two are not equal here.
		return FMath::Abs(NormalizeAxis(Pitch - R.Pitch)) <= Tolerance && FMath::Abs(NormalizeAxis(Yaw - R.Yaw)) <= Tolerance
			&& FMath::Abs(NormalizeAxis(Roll - R.Roll)) <= Tolerance;
	}
	// Infinite angles also give true, since the test is for finiteness.
	bool ContainsNaN() const { return !FMath::IsFinite(Pitch) || !FMath::IsFinite(Yaw) || !FMath::IsFinite(Roll); }

	// Each angle into [0, 360).
	TRotator Clamp() const { return TRotator(ClampAxis(Pitch), ClampAxis(Yaw), ClampAxis(Roll)); }
	// Each angle into (-180, 180].
	TRotator GetNormalized() const { TRotator R = *this; R.Normalize(); return R; }
	TRotator GetDenormalized() const { return Clamp(); }
	void Normalize() { Pitch = NormalizeAxis(Pitch); Yaw = NormalizeAxis(Yaw); Roll = NormalizeAxis(Roll); }
	TRotator GetInverse() const;

	// Unit direction of the rotated X axis (roll has no effect).
	TVector<T> Vector() const
	{
		// Whole turns are dropped while still in degrees, where 360 is exact, which keeps the
		// radian argument small.
		const T PitchNoWinding = FMath::Fmod(Pitch, T(360));
		const T YawNoWinding = FMath::Fmod(Yaw, T(360));
		const T SP = std::sin(FMath::DegreesToRadians(PitchNoWinding)), CP = std::cos(FMath::DegreesToRadians(PitchNoWinding));
		const T SY = std::sin(FMath::DegreesToRadians(YawNoWinding)), CY = std::cos(FMath::DegreesToRadians(YawNoWinding));
		// Yaw 90 with pitch 0 gives (0, 1, 0); pitch 90 gives (0, 0, 1), so positive pitch points
		// up the Z axis.
		return TVector<T>(CP * CY, CP * SY, SP);
	}
	// (Roll, Pitch, Yaw) as X, Y, Z.
	TVector<T> Euler() const { return TVector<T>(Roll, Pitch, Yaw); }
	// Undoes Euler(): Y holds the pitch, Z the yaw and X the roll.
	static TRotator MakeFromEuler(const TVector<T>& Euler) { return TRotator(Euler.Y, Euler.Z, Euler.X); }

	TQuat<T> Quaternion() const;

	// V times the rotation matrix of this rotator (the rows are the rotated X, Y and Z axes).
	TVector<T> RotateVector(const TVector<T>& V) const
	{
		TVector<T> Axes[3];
		GetAxes(Axes);
		return Axes[0] * V.X + Axes[1] * V.Y + Axes[2] * V.Z;
	}
	TVector<T> UnrotateVector(const TVector<T>& V) const
	{
		TVector<T> Axes[3];
		GetAxes(Axes);
		// The axes are orthonormal, so the dot product with each one multiplies by the transpose,
		// which is the inverse rotation.
		return TVector<T>(V | Axes[0], V | Axes[1], V | Axes[2]);
	}
	// The rows of the engine's rotation matrix: yaw about Z, pitch about Y, roll about X.
	void GetAxes(TVector<T> (&Axes)[3]) const
	{
		const T P = FMath::DegreesToRadians(Pitch), Y = FMath::DegreesToRadians(Yaw), R = FMath::DegreesToRadians(Roll);
		const T SP = std::sin(P), CP = std::cos(P), SY = std::sin(Y), CY = std::cos(Y), SR = std::sin(R), CR = std::cos(R);
		// This row is the same formula as Vector(). With yaw 90 alone the rows become (0, 1, 0),
		// (-1, 0, 0) and (0, 0, 1).
		Axes[0] = TVector<T>(CP * CY, CP * SY, SP);
		Axes[1] = TVector<T>(SR * SP * CY - CR * SY, SR * SP * SY + CR * CY, -SR * CP);
		Axes[2] = TVector<T>(-(CR * SP * CY + SR * SY), CY * SR - CR * SP * SY, CR * CP);
	}

	static T ClampAxis(T Angle)
	{
		// Fmod keeps the sign of its first argument, hence the correction below: -90 stays -90 and
		// then becomes 270, while 370 becomes 10.
		Angle = FMath::Fmod(Angle, T(360));
		if (Angle < T(0)) Angle += T(360);
		return Angle;
	}
	static T NormalizeAxis(T Angle)
	{
		Angle = ClampAxis(Angle);
		// The strict comparison keeps 180 positive: 190 becomes -170, and -180 arrives here as 180
		// and stays.
		if (Angle > T(180)) Angle -= T(360);
		return Angle;
	}

	FString ToString() const { return FString::Printf(TEXT("P=%f Y=%f R=%f"), Pitch, Yaw, Roll); }
};

template <typename T> inline const TRotator<T> TRotator<T>::ZeroRotator(0, 0, 0);

template <typename S, typename T, typename = std::enable_if_t<std::is_arithmetic_v<S>>>
inline TRotator<T> operator*(S Scale, const TRotator<T>& R) { return R * Scale; }
}

// Three doubles of 8 bytes without padding; adding a member or changing the scalar type stops the
// build here.
static_assert(sizeof(FRotator) == 24, "rotator layout");

// The quaternion completes the rotator's conversions.
#include "Math/Quat.h"
