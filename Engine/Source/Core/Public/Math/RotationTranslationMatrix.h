/*
 * Writes all sixteen elements in the constructor: the rotator's axes fill rows 0 to 2, Origin
 * fills row 3, and the last column is 0, 0, 0, 1, as row vectors need.
 */
#pragma once
// Rotation by a rotator, then translation by Origin.
#include "Math/Matrix.h"

namespace UE::Math
{
template <typename T>
struct TRotationTranslationMatrix : public TMatrix<T>
{
	TRotationTranslationMatrix(const TRotator<T>& Rot, const TVector<T>& Origin)
	{
		TVector<T> Axes[3];
		Rot.GetAxes(Axes);
		for (int32 I = 0; I < 3; ++I)
		{
			this->M[I][0] = Axes[I].X; this->M[I][1] = Axes[I].Y; this->M[I][2] = Axes[I].Z; this->M[I][3] = T(0);
		}
		this->M[3][0] = Origin.X; this->M[3][1] = Origin.Y; this->M[3][2] = Origin.Z; this->M[3][3] = T(1);
	}
	// Returns the base type by value; the derived struct adds no data, so nothing is lost.
	static TMatrix<T> Make(const TRotator<T>& Rot, const TVector<T>& Origin) { return TRotationTranslationMatrix(Rot, Origin); }
};
}

using FRotationTranslationMatrix = UE::Math::TRotationTranslationMatrix<double>;
using FRotationTranslationMatrix44f = UE::Math::TRotationTranslationMatrix<float>;
