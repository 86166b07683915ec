/*
 * Puts a uniform or per-axis scale on the diagonal with 1 in the last corner, so (1, 1, 1) scaled
 * by (2, 3, 4) gives (2, 3, 4) and no translation is added.
 */
#pragma once
// Scale along the three axes.
#include "Math/Matrix.h"

namespace UE::Math
{
template <typename T>
struct TScaleMatrix : public TMatrix<T>
{
	explicit TScaleMatrix(T Scale)
		: TMatrix<T>(TPlane<T>(Scale, 0, 0, 0), TPlane<T>(0, Scale, 0, 0), TPlane<T>(0, 0, Scale, 0), TPlane<T>(0, 0, 0, 1))
	{
	}
	explicit TScaleMatrix(const TVector<T>& Scale)
		: TMatrix<T>(TPlane<T>(Scale.X, 0, 0, 0), TPlane<T>(0, Scale.Y, 0, 0), TPlane<T>(0, 0, Scale.Z, 0), TPlane<T>(0, 0, 0, 1))
	{
	}
	static TMatrix<T> Make(const TVector<T>& Scale) { return TScaleMatrix(Scale); }
};
}

using FScaleMatrix = UE::Math::TScaleMatrix<double>;
using FScaleMatrix44f = UE::Math::TScaleMatrix<float>;
