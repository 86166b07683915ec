/*
 * Stores affine and projective transforms and composes, applies, inverts and decomposes them.
 * Vectors are multiplied in from the left, so the first three rows are the images of the X, Y and
 * Z axes, and nearly every method reads the matrix in that layout. Inverse transforms go through
 * Inverse, which builds on Determinant. Going to a quaternion uses the TQuat constructor defined
 * after the class, and it expects rows free of scale, so RemoveScaling or ExtractScaling comes
 * first on a scaled matrix.
 */
#pragma once
// TMatrix: a 4x4 matrix for row vectors. A point transforms as p x M; the translation is the
// fourth row, and A * B applies A first, then B.
#include "CoreTypes.h"
#include "Containers/UnrealString.h"
#include "Math/Axis.h"
#include "Math/MathFwd.h"
#include "Math/Plane.h"
#include "Math/Quat.h"
#include "Math/Rotator.h"
#include "Math/UnrealMathUtility.h"
#include "Math/Vector.h"
#include "Math/Vector4.h"

namespace UE::Math
{
// The 16-byte alignment adds no padding, since both 64 and 128 bytes are multiples of 16; the
// assertion at the end of the file holds this.
template <typename T>
struct alignas(16) TMatrix
{
	// Indexed as M[Row][Column], with the four elements of a row next to each other in memory.
	T M[4][4];

	using FReal = T;

	// Only declared here because TMatrix is still incomplete inside its own body; the definition
	// follows the class.
	static const TMatrix Identity;

	// The default is the identity.
	constexpr TMatrix() : M{{1, 0, 0, 0}, {0, 1, 0, 0}, {0, 0, 1, 0}, {0, 0, 0, 1}} {}
	// All zeros, which must be asked for with the tag because plain construction gives the
	// identity.
	explicit constexpr TMatrix(EForceInit) : M{{0, 0, 0, 0}, {0, 0, 0, 0}, {0, 0, 0, 0}, {0, 0, 0, 0}} {}
	// Rows.
	constexpr TMatrix(const TPlane<T>& InX, const TPlane<T>& InY, const TPlane<T>& InZ, const TPlane<T>& InW)
		: M{{InX.X, InX.Y, InX.Z, InX.W}, {InY.X, InY.Y, InY.Z, InY.W}, {InZ.X, InZ.Y, InZ.Z, InZ.W}, {InW.X, InW.Y, InW.Z, InW.W}}
	{
	}
	// Three axis rows and an origin row; the fourth column is (0, 0, 0, 1).
	constexpr TMatrix(const TVector<T>& InX, const TVector<T>& InY, const TVector<T>& InZ, const TVector<T>& InW)
		: M{{InX.X, InX.Y, InX.Z, 0}, {InY.X, InY.Y, InY.Z, 0}, {InZ.X, InZ.Y, InZ.Z, 0}, {InW.X, InW.Y, InW.Z, 1}}
	{
	}
	// Converts between precisions. It is explicit because going from double to float drops digits,
	// and it is disabled for U equal to T, where the ordinary copy applies.
	template <typename U, typename = std::enable_if_t<!std::is_same_v<T, U>>>
	explicit TMatrix(const TMatrix<U>& From)
	{
		for (int32 R = 0; R < 4; ++R)
			for (int32 C = 0; C < 4; ++C)
				M[R][C] = T(From.M[R][C]);
	}

	void SetIdentity() { *this = TMatrix(); }

	// Row R of the result is row R of this matrix carried through Other, which is why this matrix
	// acts first. The order matters: a scale by 2 times a translation by 10 takes x = 1 to 12, the
	// reverse takes it to 22.
	TMatrix operator*(const TMatrix& Other) const
	{
		TMatrix Result(ForceInit);
		for (int32 R = 0; R < 4; ++R)
			for (int32 C = 0; C < 4; ++C)
				Result.M[R][C] = M[R][0] * Other.M[0][C] + M[R][1] * Other.M[1][C] + M[R][2] * Other.M[2][C] + M[R][3] * Other.M[3][C];
		return Result;
	}
	// The product is finished in a temporary before the assignment, so M *= M reads only old
	// values.
	TMatrix& operator*=(const TMatrix& Other) { *this = *this * Other; return *this; }
	TMatrix operator+(const TMatrix& Other) const
	{
		TMatrix Result(ForceInit);
		for (int32 R = 0; R < 4; ++R)
			for (int32 C = 0; C < 4; ++C)
				Result.M[R][C] = M[R][C] + Other.M[R][C];
		return Result;
	}
	// Scales all sixteen elements, the fourth column included. Identity * 2 therefore turns a
	// position's W into 2 as well as doubling X, Y and Z; it is not a way to build a scaling
	// matrix.
	TMatrix operator*(T Other) const
	{
		TMatrix Result(ForceInit);
		for (int32 R = 0; R < 4; ++R)
			for (int32 C = 0; C < 4; ++C)
				Result.M[R][C] = M[R][C] * Other;
		return Result;
	}
	// Exact comparison; use Equals for matrices that were reached by different arithmetic.
	bool operator==(const TMatrix& Other) const
	{
		for (int32 R = 0; R < 4; ++R)
			for (int32 C = 0; C < 4; ++C)
				if (M[R][C] != Other.M[R][C]) return false;
		return true;
	}
	bool operator!=(const TMatrix& Other) const { return !(*this == Other); }
	// Tolerance is an absolute limit per element, so it weighs a large translation and a unit axis
	// alike.
	bool Equals(const TMatrix& Other, T Tolerance = T(UE_KINDA_SMALL_NUMBER)) const
	{
		for (int32 R = 0; R < 4; ++R)
			for (int32 C = 0; C < 4; ++C)
				if (FMath::Abs(M[R][C] - Other.M[R][C]) > Tolerance) return false;
		return true;
	}

	// P x M.
	TVector4<T> TransformFVector4(const TVector4<T>& P) const
	{
		// Each output component is the dot product of P with one column. W is returned as
		// computed, with no division by it, so a caller using a projection must divide.
		return TVector4<T>(
			P.X * M[0][0] + P.Y * M[1][0] + P.Z * M[2][0] + P.W * M[3][0],
			P.X * M[0][1] + P.Y * M[1][1] + P.Z * M[2][1] + P.W * M[3][1],
			P.X * M[0][2] + P.Y * M[1][2] + P.Z * M[2][2] + P.W * M[3][2],
			P.X * M[0][3] + P.Y * M[1][3] + P.Z * M[2][3] + P.W * M[3][3]);
	}
	// (V, 1) x M: the translation applies.
	TVector4<T> TransformPosition(const TVector<T>& V) const { return TransformFVector4(TVector4<T>(V.X, V.Y, V.Z, T(1))); }
	// (V, 0) x M: the translation does not apply.
	TVector4<T> TransformVector(const TVector<T>& V) const { return TransformFVector4(TVector4<T>(V.X, V.Y, V.Z, T(0))); }
	// Computes a full inverse on every call; to transform many points, keep the result of Inverse
	// and reuse it. When there is no inverse, the identity stands in and V comes back unchanged.
	TVector<T> InverseTransformPosition(const TVector<T>& V) const { return TVector<T>(Inverse().TransformPosition(V)); }
	TVector<T> InverseTransformVector(const TVector<T>& V) const { return TVector<T>(Inverse().TransformVector(V)); }

	// For a pure rotation without translation the transpose is also the inverse, at far less cost
	// than Inverse.
	TMatrix GetTransposed() const
	{
		TMatrix Result(ForceInit);
		for (int32 R = 0; R < 4; ++R)
			for (int32 C = 0; C < 4; ++C)
				Result.M[R][C] = M[C][R];
		return Result;
	}

	// Expands along the first column, with signs +, -, +, - for rows 0 to 3. When the fourth
	// column is (0, 0, 0, 1) the result equals RotDeterminant.
	T Determinant() const
	{
		return M[0][0] * (M[1][1] * (M[2][2] * M[3][3] - M[2][3] * M[3][2]) - M[2][1] * (M[1][2] * M[3][3] - M[1][3] * M[3][2])
							 + M[3][1] * (M[1][2] * M[2][3] - M[1][3] * M[2][2]))
			- M[1][0] * (M[0][1] * (M[2][2] * M[3][3] - M[2][3] * M[3][2]) - M[2][1] * (M[0][2] * M[3][3] - M[0][3] * M[3][2])
						   + M[3][1] * (M[0][2] * M[2][3] - M[0][3] * M[2][2]))
			+ M[2][0] * (M[0][1] * (M[1][2] * M[3][3] - M[1][3] * M[3][2]) - M[1][1] * (M[0][2] * M[3][3] - M[0][3] * M[3][2])
						   + M[3][1] * (M[0][2] * M[1][3] - M[0][3] * M[1][2]))
			- M[3][0] * (M[0][1] * (M[1][2] * M[2][3] - M[1][3] * M[2][2]) - M[1][1] * (M[0][2] * M[2][3] - M[0][3] * M[2][2])
						   + M[2][1] * (M[0][2] * M[1][3] - M[0][3] * M[1][2]));
	}
	// Determinant of the upper 3x3 (negative when the matrix mirrors).
	T RotDeterminant() const
	{
		// Scales of 2, 3 and 4 on the axes give 24; negating one axis gives -24.
		return M[0][0] * (M[1][1] * M[2][2] - M[1][2] * M[2][1]) - M[1][0] * (M[0][1] * M[2][2] - M[0][2] * M[2][1])
			+ M[2][0] * (M[0][1] * M[1][2] - M[0][2] * M[1][1]);
	}

	// The inverse. A matrix whose three axes all have every entry within 1e-8 of zero, or one that
	// is singular or not finite, has none: the identity is returned rather than NaNs or infinities.
	TMatrix Inverse() const
	{
		// All three axes must be tiny to stop here. A single zero axis passes this test and is
		// caught by the zero determinant below.
		if (GetScaledAxis(EAxis::X).IsNearlyZero(T(UE_SMALL_NUMBER)) && GetScaledAxis(EAxis::Y).IsNearlyZero(T(UE_SMALL_NUMBER))
			&& GetScaledAxis(EAxis::Z).IsNearlyZero(T(UE_SMALL_NUMBER)))
		{
			return TMatrix();
		}
		const T Det = Determinant();
		// Only an exact zero counts as singular. A uniform scale of 0.001 has a determinant of
		// about 1e-9 and is still inverted.
		if (Det == T(0) || !FMath::IsFinite(Det))
		{
			return TMatrix();
		}
		// Cofactors, transposed, over the determinant.
		const T(&A)[4][4] = M;
		TMatrix R(ForceInit);
		// Element [R][C] is the minor left by removing row C and column R of A, negated when R + C
		// is odd. The swapped indices do the transposing, so no separate pass is needed. Results
		// go to R rather than M because every element of A is read several times.
		R.M[0][0] = A[1][1] * (A[2][2] * A[3][3] - A[2][3] * A[3][2]) - A[1][2] * (A[2][1] * A[3][3] - A[2][3] * A[3][1]) + A[1][3] * (A[2][1] * A[3][2] - A[2][2] * A[3][1]);
		R.M[0][1] = -(A[0][1] * (A[2][2] * A[3][3] - A[2][3] * A[3][2]) - A[0][2] * (A[2][1] * A[3][3] - A[2][3] * A[3][1]) + A[0][3] * (A[2][1] * A[3][2] - A[2][2] * A[3][1]));
		R.M[0][2] = A[0][1] * (A[1][2] * A[3][3] - A[1][3] * A[3][2]) - A[0][2] * (A[1][1] * A[3][3] - A[1][3] * A[3][1]) + A[0][3] * (A[1][1] * A[3][2] - A[1][2] * A[3][1]);
		R.M[0][3] = -(A[0][1] * (A[1][2] * A[2][3] - A[1][3] * A[2][2]) - A[0][2] * (A[1][1] * A[2][3] - A[1][3] * A[2][1]) + A[0][3] * (A[1][1] * A[2][2] - A[1][2] * A[2][1]));
		R.M[1][0] = -(A[1][0] * (A[2][2] * A[3][3] - A[2][3] * A[3][2]) - A[1][2] * (A[2][0] * A[3][3] - A[2][3] * A[3][0]) + A[1][3] * (A[2][0] * A[3][2] - A[2][2] * A[3][0]));
		R.M[1][1] = A[0][0] * (A[2][2] * A[3][3] - A[2][3] * A[3][2]) - A[0][2] * (A[2][0] * A[3][3] - A[2][3] * A[3][0]) + A[0][3] * (A[2][0] * A[3][2] - A[2][2] * A[3][0]);
		R.M[1][2] = -(A[0][0] * (A[1][2] * A[3][3] - A[1][3] * A[3][2]) - A[0][2] * (A[1][0] * A[3][3] - A[1][3] * A[3][0]) + A[0][3] * (A[1][0] * A[3][2] - A[1][2] * A[3][0]));
		R.M[1][3] = A[0][0] * (A[1][2] * A[2][3] - A[1][3] * A[2][2]) - A[0][2] * (A[1][0] * A[2][3] - A[1][3] * A[2][0]) + A[0][3] * (A[1][0] * A[2][2] - A[1][2] * A[2][0]);
		R.M[2][0] = A[1][0] * (A[2][1] * A[3][3] - A[2][3] * A[3][1]) - A[1][1] * (A[2][0] * A[3][3] - A[2][3] * A[3][0]) + A[1][3] * (A[2][0] * A[3][1] - A[2][1] * A[3][0]);
		R.M[2][1] = -(A[0][0] * (A[2][1] * A[3][3] - A[2][3] * A[3][1]) - A[0][1] * (A[2][0] * A[3][3] - A[2][3] * A[3][0]) + A[0][3] * (A[2][0] * A[3][1] - A[2][1] * A[3][0]));
		R.M[2][2] = A[0][0] * (A[1][1] * A[3][3] - A[1][3] * A[3][1]) - A[0][1] * (A[1][0] * A[3][3] - A[1][3] * A[3][0]) + A[0][3] * (A[1][0] * A[3][1] - A[1][1] * A[3][0]);
		R.M[2][3] = -(A[0][0] * (A[1][1] * A[2][3] - A[1][3] * A[2][1]) - A[0][1] * (A[1][0] * A[2][3] - A[1][3] * A[2][0]) + A[0][3] * (A[1][0] * A[2][1] - A[1][1] * A[2][0]));
		R.M[3][0] = -(A[1][0] * (A[2][1] * A[3][2] - A[2][2] * A[3][1]) - A[1][1] * (A[2][0] * A[3][2] - A[2][2] * A[3][0]) + A[1][2] * (A[2][0] * A[3][1] - A[2][1] * A[3][0]));
		R.M[3][1] = A[0][0] * (A[2][1] * A[3][2] - A[2][2] * A[3][1]) - A[0][1] * (A[2][0] * A[3][2] - A[2][2] * A[3][0]) + A[0][2] * (A[2][0] * A[3][1] - A[2][1] * A[3][0]);
		R.M[3][2] = -(A[0][0] * (A[1][1] * A[3][2] - A[1][2] * A[3][1]) - A[0][1] * (A[1][0] * A[3][2] - A[1][2] * A[3][0]) + A[0][2] * (A[1][0] * A[3][1] - A[1][1] * A[3][0]));
		R.M[3][3] = A[0][0] * (A[1][1] * A[2][2] - A[1][2] * A[2][1]) - A[0][1] * (A[1][0] * A[2][2] - A[1][2] * A[2][0]) + A[0][2] * (A[1][0] * A[2][1] - A[1][1] * A[2][0]);
		const T InvDet = T(1) / Det;
		for (int32 Row = 0; Row < 4; ++Row)
			for (int32 C = 0; C < 4; ++C)
				R.M[Row][C] *= InvDet;
		return R;
	}

	TVector<T> GetOrigin() const { return TVector<T>(M[3][0], M[3][1], M[3][2]); }
	// Leaves M[3][3] alone, so the fourth column keeps its meaning.
	void SetOrigin(const TVector<T>& V) { M[3][0] = V.X; M[3][1] = V.Y; M[3][2] = V.Z; }
	// The axis with its scale still in it: the row as stored, without the fourth column. Any value
	// other than X, Y or Z gives the zero vector.
	TVector<T> GetScaledAxis(EAxis::Type Axis) const
	{
		switch (Axis)
		{
		case EAxis::X: return TVector<T>(M[0][0], M[0][1], M[0][2]);
		case EAxis::Y: return TVector<T>(M[1][0], M[1][1], M[1][2]);
		case EAxis::Z: return TVector<T>(M[2][0], M[2][1], M[2][2]);
		default: return TVector<T>(0, 0, 0);
		}
	}
	TVector<T> GetUnitAxis(EAxis::Type Axis) const { return GetScaledAxis(Axis).GetSafeNormal(); }
	// Index is 0, 1 or 2 for X, Y or Z; the origin row is refused and goes through SetOrigin. The
	// axis is stored as given, neither normalised nor made perpendicular to the others.
	void SetAxis(int32 Index, const TVector<T>& Axis)
	{
		check(Index >= 0 && Index <= 2);
		M[Index][0] = Axis.X; M[Index][1] = Axis.Y; M[Index][2] = Axis.Z;
	}
	// Length of each axis row; rows at most Tolerance long (squared) give 0.
	TVector<T> GetScaleVector(T Tolerance = T(UE_SMALL_NUMBER)) const
	{
		TVector<T> Scale(1, 1, 1);
		for (int32 I = 0; I < 3; ++I)
		{
			// A row of (3, 4, 0) has a square sum of 25 and a scale of 5. Lengths carry no sign,
			// so a mirrored matrix gives positive scales too; RotDeterminant tells the two apart.
			const T SquareSum = M[I][0] * M[I][0] + M[I][1] * M[I][1] + M[I][2] * M[I][2];
			Scale[I] = SquareSum > Tolerance ? std::sqrt(SquareSum) : T(0);
		}
		return Scale;
	}
	// Divides each axis row by its length; rows shorter than Tolerance are left.
	void RemoveScaling(T Tolerance = T(UE_SMALL_NUMBER))
	{
		for (int32 I = 0; I < 3; ++I)
		{
			// Tolerance is compared with the squared length, so the default of 1e-8 leaves rows
			// shorter than 1e-4 untouched by using a factor of 1.
			const T SquareSum = M[I][0] * M[I][0] + M[I][1] * M[I][1] + M[I][2] * M[I][2];
			const T Scale = SquareSum >= Tolerance ? FMath::InvSqrt(SquareSum) : T(1);
			M[I][0] *= Scale; M[I][1] *= Scale; M[I][2] *= Scale;
		}
	}
	// Removes and returns the length of each axis row; rows at most Tolerance long (squared) give 0
	// and are left as they are.
	TVector<T> ExtractScaling(T Tolerance = T(UE_SMALL_NUMBER))
	{
		TVector<T> Scale(0, 0, 0);
		for (int32 I = 0; I < 3; ++I)
		{
			const T SquareSum = M[I][0] * M[I][0] + M[I][1] * M[I][1] + M[I][2] * M[I][2];
			// A row of (0, 0, 2) returns 2 and becomes (0, 0, 1). A mirrored axis keeps its
			// direction, so the mirroring stays in the matrix and not in the returned scale.
			if (SquareSum > Tolerance)
			{
				const T Len = std::sqrt(SquareSum);
				Scale[I] = Len;
				const T Inv = T(1) / Len;
				M[I][0] *= Inv; M[I][1] *= Inv; M[I][2] *= Inv;
			}
		}
		return Scale;
	}
	// Neither this nor the constructor it calls divides out scale, so the axes must already be
	// unit length and perpendicular for the result to be a rotation.
	TQuat<T> ToQuat() const { return TQuat<T>(*this); }

	FString ToString() const
	{
		FString Out;
		for (int32 R = 0; R < 4; ++R)
			Out += FString::Printf(TEXT("[%g %g %g %g] "), M[R][0], M[R][1], M[R][2], M[R][3]);
		return Out;
	}
};

// Built by the default constructor, which is what makes it the identity.
template <typename T> inline const TMatrix<T> TMatrix<T>::Identity{};

// Defined here and not with TQuat because it needs the complete TMatrix. It inverts the formulas
// of TQuatRotationTranslationMatrix and ignores the translation row.
template <typename T>
TQuat<T>::TQuat(const TMatrix<T>& M)
{
	// A matrix with a zero axis has no rotation to recover.
	if (M.GetScaledAxis(EAxis::X).IsNearlyZero() || M.GetScaledAxis(EAxis::Y).IsNearlyZero() || M.GetScaledAxis(EAxis::Z).IsNearlyZero())
	{
		*this = TQuat::Identity;
		return;
	}
	// For a rotation matrix the trace is 4W² - 1, so a positive trace means W is large enough to
	// divide by.
	const T Trace = M.M[0][0] + M.M[1][1] + M.M[2][2];
	if (Trace > T(0))
	{
		// Trace + 1 is 4W², so InvS is 1 / (2W) and S is 1 / (4W). A 90 degree turn about Z has
		// trace 1, giving W = 0.7071, and Z = (1 - (-1)) * 0.35355 = 0.7071.
		const T InvS = FMath::InvSqrt(Trace + T(1));
		W = T(0.5) * (T(1) / InvS);
		const T S = T(0.5) * InvS;
		X = (M.M[1][2] - M.M[2][1]) * S;
		Y = (M.M[2][0] - M.M[0][2]) * S;
		Z = (M.M[0][1] - M.M[1][0]) * S;
	}
	else
	{
		// The largest diagonal element picks the component that is computed first.
		int32 I = 0;
		// Starting from the largest diagonal element keeps S well above zero, so the divisions
		// below do not magnify rounding errors when W is near zero.
		if (M.M[1][1] > M.M[0][0]) I = 1;
		if (M.M[2][2] > M.M[I][I]) I = 2;
		// Steps through the axes cyclically: I = 2 gives J = 0 and K = 1. The cyclic order keeps
		// the sign of W right for each choice of I.
		static constexpr int32 Next[3] = {1, 2, 0};
		const int32 J = Next[I];
		const int32 K = Next[J];
		// S is four times the square of component I. A half turn about Z has the diagonal (-1, -1,
		// 1), so I = 2, S = 4 and Qt[2] = 1, with the other components 0.
		T S = M.M[I][I] - M.M[J][J] - M.M[K][K] + T(1);
		const T InvS = FMath::InvSqrt(S);
		T Qt[4];
		Qt[I] = T(0.5) * (T(1) / InvS);
		S = T(0.5) * InvS;
		Qt[3] = (M.M[J][K] - M.M[K][J]) * S;
		Qt[J] = (M.M[I][J] + M.M[J][I]) * S;
		Qt[K] = (M.M[I][K] + M.M[K][I]) * S;
		X = Qt[0]; Y = Qt[1]; Z = Qt[2]; W = Qt[3];
	}
}
}

static_assert(sizeof(FMatrix) == 128 && sizeof(FMatrix44f) == 64, "matrix layout");
