/*
 * Turns a quaternion into the row-vector matrix that rotates the same way, and places an origin in
 * the fourth row. The constructor of the first template does all the arithmetic, and the second
 * passes it a zero origin.
 */
#pragma once
// The rotation matrix of a quaternion, with an optional translation row.
#include "Math/Matrix.h"

namespace UE::Math
{
// Adds no fields to TMatrix, so Make can return the plain base type without losing anything.
template <typename T>
struct TQuatRotationTranslationMatrix : public TMatrix<T>
{
	// Q must be unit length: the 1 - (...) terms on the diagonal rely on it, and nothing here
	// normalises.
	TQuatRotationTranslationMatrix(const TQuat<T>& Q, const TVector<T>& Origin)
	{
		// Doubling first folds the factor 2 of the standard formula into each product below.
		const T X2 = Q.X + Q.X, Y2 = Q.Y + Q.Y, Z2 = Q.Z + Q.Z;
		const T XX = Q.X * X2, XY = Q.X * Y2, XZ = Q.X * Z2;
		const T YY = Q.Y * Y2, YZ = Q.Y * Z2, ZZ = Q.Z * Z2;
		const T WX = Q.W * X2, WY = Q.W * Y2, WZ = Q.W * Z2;
		// Each line fills one column. For a 90 degree turn about Z, ZZ and WZ are both 1, so the
		// first row is (0, 1, 0): X turns to Y.
		this->M[0][0] = T(1) - (YY + ZZ); this->M[1][0] = XY - WZ; this->M[2][0] = XZ + WY; this->M[3][0] = Origin.X;
		this->M[0][1] = XY + WZ; this->M[1][1] = T(1) - (XX + ZZ); this->M[2][1] = YZ - WX; this->M[3][1] = Origin.Y;
		this->M[0][2] = XZ - WY; this->M[1][2] = YZ + WX; this->M[2][2] = T(1) - (XX + YY); this->M[3][2] = Origin.Z;
		this->M[0][3] = T(0); this->M[1][3] = T(0); this->M[2][3] = T(0); this->M[3][3] = T(1);
	}
	static TMatrix<T> Make(const TQuat<T>& Q, const TVector<T>& Origin) { return TQuatRotationTranslationMatrix(Q, Origin); }
};

template <typename T>
struct TQuatRotationMatrix : public TQuatRotationTranslationMatrix<T>
{
	explicit TQuatRotationMatrix(const TQuat<T>& Q) : TQuatRotationTranslationMatrix<T>(Q, TVector<T>(0, 0, 0)) {}
	static TMatrix<T> Make(const TQuat<T>& Q) { return TQuatRotationMatrix(Q); }
};
}

using FQuatRotationTranslationMatrix = UE::Math::TQuatRotationTranslationMatrix<double>;
using FQuatRotationMatrix = UE::Math::TQuatRotationMatrix<double>;
using FQuatRotationTranslationMatrix44f = UE::Math::TQuatRotationTranslationMatrix<float>;
using FQuatRotationMatrix44f = UE::Math::TQuatRotationMatrix<float>;
