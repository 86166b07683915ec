#pragma once
// The rotation matrix of a rotator: rows are the rotated X, Y and Z axes (yaw about Z, pitch
// about Y, roll about X).
#include "Math/RotationTranslationMatrix.h"

namespace UE::Math
{
template <typename T>
struct TRotationMatrix : public TRotationTranslationMatrix<T>
{
	explicit TRotationMatrix(const TRotator<T>& Rot) : TRotationTranslationMatrix<T>(Rot, TVector<T>(0, 0, 0)) {}
	static TMatrix<T> Make(const TRotator<T>& Rot) { return TRotationMatrix(Rot); }
	static TMatrix<T> Make(const TQuat<T>& Rot);
};
}

using FRotationMatrix = UE::Math::TRotationMatrix<double>;
using FRotationMatrix44f = UE::Math::TRotationMatrix<float>;

#include "Math/QuatRotationTranslationMatrix.h"

template <typename T>
UE::Math::TMatrix<T> UE::Math::TRotationMatrix<T>::Make(const TQuat<T>& Rot) { return TQuatRotationTranslationMatrix<T>(Rot, TVector<T>(0, 0, 0)); }
