/*
 * Builds three single-axis matrices from a rotator's angles, converted from degrees to radians,
 * and multiplies them into one matrix that undoes the rotation.
 */
#pragma once
// The inverse of a rotator's rotation matrix, built as un-yaw, then un-pitch, then un-roll.
#include "Math/Matrix.h"

namespace UE::Math
{
template <typename T>
struct TInverseRotationMatrix : public TMatrix<T>
{
	explicit TInverseRotationMatrix(const TRotator<T>& Rot)
	{
		const T Y = FMath::DegreesToRadians(Rot.Yaw), P = FMath::DegreesToRadians(Rot.Pitch), R = FMath::DegreesToRadians(Rot.Roll);
		// With row vectors, a yaw of 90 makes the second row (1, 0, 0), so +Y is turned back to
		// +X.
		const TMatrix<T> YawM(TPlane<T>(std::cos(Y), -std::sin(Y), 0, 0), TPlane<T>(std::sin(Y), std::cos(Y), 0, 0), TPlane<T>(0, 0, 1, 0),
			TPlane<T>(0, 0, 0, 1));
		const TMatrix<T> PitchM(TPlane<T>(std::cos(P), 0, -std::sin(P), 0), TPlane<T>(0, 1, 0, 0), TPlane<T>(std::sin(P), 0, std::cos(P), 0),
			TPlane<T>(0, 0, 0, 1));
		const TMatrix<T> RollM(TPlane<T>(1, 0, 0, 0), TPlane<T>(0, std::cos(R), std::sin(R), 0), TPlane<T>(0, -std::sin(R), std::cos(R), 0),
			TPlane<T>(0, 0, 0, 1));
		// The leftmost factor acts first on a row vector, so this order matters. The cast assigns
		// the product to the base part, which holds all the data.
		static_cast<TMatrix<T>&>(*this) = YawM * PitchM * RollM;
	}
};
}

using FInverseRotationMatrix = UE::Math::TInverseRotationMatrix<double>;
using FInverseRotationMatrix44f = UE::Math::TInverseRotationMatrix<float>;
