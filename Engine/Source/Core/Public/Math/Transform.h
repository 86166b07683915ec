/*
 * Keeps a quaternion, a translation and a scale apart, and composes, inverts and applies them
 * without building a matrix where it can. Points go through scale, rotation and translation in
 * that order, and the inverse functions undo the steps in reverse. Multiply and
 * GetRelativeTransform share one fallback for negative scales: both operands become matrices, and
 * the product is split again using a scale computed beforehand. The rotation is expected to be of
 * unit length; the setters and component constructors store what they are given, so
 * NormalizeRotation is the caller's job.
 */
#pragma once
// TTransform: scale, then rotation, then translation. A * B applies A first, then B.
// Negative scales go through matrices, since a quaternion cannot hold a mirror.
#include "CoreTypes.h"
#include "Containers/UnrealString.h"
#include "Math/Axis.h"
#include "Math/MathFwd.h"
#include "Math/Matrix.h"
#include "Math/Quat.h"
#include "Math/Rotator.h"
#include "Math/Vector.h"

namespace UE::Math
{
template <typename T>
struct TTransform
{
	// The identity quaternion. The fields are public and can be changed directly, so no check
	// guards the unit length that the matrix conversion relies on.
	TQuat<T> Rotation = TQuat<T>(0, 0, 0, 1);
	TVector<T> Translation = TVector<T>(0, 0, 0);
	TVector<T> Scale3D = TVector<T>(1, 1, 1);

	using FReal = T;

	static const TTransform Identity;

	TTransform() = default;
	explicit TTransform(const TVector<T>& InTranslation) : Translation(InTranslation) {}
	explicit TTransform(const TQuat<T>& InRotation) : Rotation(InRotation) {}
	explicit TTransform(const TRotator<T>& InRotation) : Rotation(InRotation.Quaternion()) {}
	TTransform(const TQuat<T>& InRotation, const TVector<T>& InTranslation, const TVector<T>& InScale3D = TVector<T>(1, 1, 1))
		: Rotation(InRotation), Translation(InTranslation), Scale3D(InScale3D)
	{
	}
	TTransform(const TRotator<T>& InRotation, const TVector<T>& InTranslation, const TVector<T>& InScale3D = TVector<T>(1, 1, 1))
		: Rotation(InRotation.Quaternion()), Translation(InTranslation), Scale3D(InScale3D)
	{
	}
	explicit TTransform(const TMatrix<T>& InMatrix) { SetFromMatrix(InMatrix); }
	template <typename U, typename = std::enable_if_t<!std::is_same_v<T, U>>>
	explicit TTransform(const TTransform<U>& Other)
		: Rotation(TQuat<T>(Other.Rotation)), Translation(TVector<T>(Other.Translation)), Scale3D(TVector<T>(Other.Scale3D))
	{
	}

	const TQuat<T>& GetRotation() const { return Rotation; }
	const TVector<T>& GetTranslation() const { return Translation; }
	const TVector<T>& GetLocation() const { return Translation; }
	const TVector<T>& GetScale3D() const { return Scale3D; }
	TRotator<T> Rotator() const { return Rotation.Rotator(); }
	void SetRotation(const TQuat<T>& Q) { Rotation = Q; }
	void SetTranslation(const TVector<T>& V) { Translation = V; }
	void SetLocation(const TVector<T>& V) { Translation = V; }
	void SetScale3D(const TVector<T>& V) { Scale3D = V; }
	void SetComponents(const TQuat<T>& InRotation, const TVector<T>& InTranslation, const TVector<T>& InScale3D)
	{
		Rotation = InRotation; Translation = InTranslation; Scale3D = InScale3D;
	}
	void SetIdentity() { *this = TTransform(); }

	bool IsRotationNormalized() const { return Rotation.IsNormalized(); }
	void NormalizeRotation() { Rotation.Normalize(); }
	bool ContainsNaN() const { return Rotation.ContainsNaN() || Translation.ContainsNaN() || Scale3D.ContainsNaN(); }
	bool Equals(const TTransform& Other, T Tolerance = T(UE_KINDA_SMALL_NUMBER)) const
	{
		return Rotation.Equals(Other.Rotation, Tolerance) && Translation.Equals(Other.Translation, Tolerance)
			&& Scale3D.Equals(Other.Scale3D, Tolerance);
	}
	bool Identical(const TTransform& Other) const
	{
		return Rotation == Other.Rotation && Translation == Other.Translation && Scale3D == Other.Scale3D;
	}
	T GetMaximumAxisScale() const { return Scale3D.GetAbsMax(); }
	T GetMinimumAxisScale() const { return Scale3D.GetAbsMin(); }

	// Apply this transform, then Other.
	TTransform operator*(const TTransform& Other) const { TTransform Out; Multiply(&Out, this, &Other); return Out; }
	// The temporary is needed when Other is this same object, because Multiply would otherwise
	// overwrite B's rotation before using it.
	TTransform& operator*=(const TTransform& Other) { TTransform Out; Multiply(&Out, this, &Other); *this = Out; return *this; }
	TTransform operator*(const TQuat<T>& Other) const { return *this * TTransform(Other); }

	static void Multiply(TTransform* OutTransform, const TTransform* A, const TTransform* B)
	{
		// One negative component in either operand is enough to take the matrix path, even if the
		// signs would cancel in the product.
		if (AnyHasNegativeScale(A->Scale3D, B->Scale3D))
		{
			ConstructTransformFromMatrixWithDesiredScale(A->ToMatrixWithScale(), B->ToMatrixWithScale(), A->Scale3D * B->Scale3D, *OutTransform);
			return;
		}
		// The right-hand quaternion acts first, so A's rotation comes before B's. OutTransform
		// must not be B, as the translation below still reads B's rotation and scale after these
		// writes.
		OutTransform->Rotation = B->Rotation * A->Rotation;
		// Scales multiply per component, so the shear that a non-uniform B scale causes after a
		// rotation in A is not represented.
		OutTransform->Scale3D = A->Scale3D * B->Scale3D;
		// A's origin is carried through B like any point: (10, 0, 0) with B scaling by 2, yawing
		// 90 and moving by (0, 0, 5) becomes (20, 0, 0), then (0, 20, 0), then (0, 20, 5).
		OutTransform->Translation = B->Rotation.RotateVector(B->Scale3D * A->Translation) + B->Translation;
	}

	// The inverse; exact for uniform scale. Zero scale components invert to zero.
	TTransform Inverse() const
	{
		const TQuat<T> InvRotation = Rotation.Inverse();
		const TVector<T> InvScale3D = GetSafeScaleReciprocal(Scale3D);
		// The result also scales before it rotates, so the negated translation takes the same
		// route. With scale 2 and translation (10, 0, 0) this gives scale 0.5 and translation (-5,
		// 0, 0), which sends 2p + 10 back to p.
		const TVector<T> InvTranslation = InvRotation.RotateVector(InvScale3D * -Translation);
		return TTransform(InvRotation, InvTranslation, InvScale3D);
	}

	// This transform expressed relative to Other: the R with R * Other == *this.
	TTransform GetRelativeTransform(const TTransform& Other) const
	{
		TTransform Result;
		// Other's rotation has to be of unit length for its inverse to be usable; if it is not,
		// the caller gets Identity, with no other sign of failure.
		if (!Other.IsRotationNormalized())
		{
			return Identity;
		}
		if (AnyHasNegativeScale(Scale3D, Other.Scale3D))
		{
			const TVector<T> DesiredScale3D = Scale3D * GetSafeScaleReciprocal(Other.Scale3D, T(UE_SMALL_NUMBER));
			// Multiplying by the inverse matrix of Other removes it from the right, and the wanted
			// scale is passed along because a matrix cannot tell which axes were mirrored.
			ConstructTransformFromMatrixWithDesiredScale(ToMatrixWithScale(), Other.ToMatrixWithScale().Inverse(), DesiredScale3D, Result);
			return Result;
		}
		const TVector<T> SafeRecipScale3D = GetSafeScaleReciprocal(Other.Scale3D, T(UE_SMALL_NUMBER));
		Result.Scale3D = Scale3D * SafeRecipScale3D;
		const TQuat<T> Inverse = Other.Rotation.Inverse();
		Result.Rotation = Inverse * Rotation;
		// Undoes Other's translation, rotation and scale in that order. At (10, 0, 0) relative to
		// an unrotated Other at (4, 0, 0) with scale 2, the result is (3, 0, 0), since 3 * 2 + 4
		// is 10. Where Other's scale is zero, the component becomes 0 and cannot be recovered.
		Result.Translation = Inverse.RotateVector(Translation - Other.Translation) * SafeRecipScale3D;
		return Result;
	}

	TVector<T> TransformPosition(const TVector<T>& V) const { return Rotation.RotateVector(Scale3D * V) + Translation; }
	TVector<T> TransformPositionNoScale(const TVector<T>& V) const { return Rotation.RotateVector(V) + Translation; }
	TVector<T> TransformVector(const TVector<T>& V) const { return Rotation.RotateVector(Scale3D * V); }
	TVector<T> TransformVectorNoScale(const TVector<T>& V) const { return Rotation.RotateVector(V); }
	TVector<T> InverseTransformPosition(const TVector<T>& V) const
	{
		// Dividing by the scale after unrotating reverses TransformPosition for non-uniform scales
		// too, which Inverse() cannot do in general, as its result scales first. An axis with
		// near-zero scale comes back as 0.
		return Rotation.UnrotateVector(V - Translation) * GetSafeScaleReciprocal(Scale3D);
	}
	TVector<T> InverseTransformPositionNoScale(const TVector<T>& V) const { return Rotation.UnrotateVector(V - Translation); }
	TVector<T> InverseTransformVector(const TVector<T>& V) const { return Rotation.UnrotateVector(V) * GetSafeScaleReciprocal(Scale3D); }
	TVector<T> InverseTransformVectorNoScale(const TVector<T>& V) const { return Rotation.UnrotateVector(V); }
	// Q acts first and this rotation second; InverseTransformRotation takes this rotation off
	// again.
	TQuat<T> TransformRotation(const TQuat<T>& Q) const { return Rotation * Q; }
	TQuat<T> InverseTransformRotation(const TQuat<T>& Q) const { return Rotation.Inverse() * Q; }

	// The rotated unit axis (no scale) and the rotated, scaled axis.
	TVector<T> GetUnitAxis(EAxis::Type Axis) const { return TransformVectorNoScale(UnitAxis(Axis)); }
	TVector<T> GetScaledAxis(EAxis::Type Axis) const { return TransformVector(UnitAxis(Axis)); }

	TMatrix<T> ToMatrixWithScale() const
	{
		TMatrix<T> Out;
		// Standard expansion of a unit quaternion with the doubled products shared; another length
		// would distort the axes. Each row is a rotated axis times its own scale component, which
		// is what puts scale before rotation. For yaw 90, Z and W are both the square root of one
		// half, so row 0 is (0, 1, 0) times Scale3D.X.
		const T X2 = Rotation.X + Rotation.X, Y2 = Rotation.Y + Rotation.Y, Z2 = Rotation.Z + Rotation.Z;
		const T XX2 = Rotation.X * X2, YY2 = Rotation.Y * Y2, ZZ2 = Rotation.Z * Z2;
		const T YZ2 = Rotation.Y * Z2, WX2 = Rotation.W * X2;
		const T XY2 = Rotation.X * Y2, WZ2 = Rotation.W * Z2;
		const T XZ2 = Rotation.X * Z2, WY2 = Rotation.W * Y2;
		Out.M[0][0] = (T(1) - (YY2 + ZZ2)) * Scale3D.X;
		Out.M[0][1] = (XY2 + WZ2) * Scale3D.X;
		Out.M[0][2] = (XZ2 - WY2) * Scale3D.X;
		Out.M[1][0] = (XY2 - WZ2) * Scale3D.Y;
		Out.M[1][1] = (T(1) - (XX2 + ZZ2)) * Scale3D.Y;
		Out.M[1][2] = (YZ2 + WX2) * Scale3D.Y;
		Out.M[2][0] = (XZ2 + WY2) * Scale3D.Z;
		Out.M[2][1] = (YZ2 - WX2) * Scale3D.Z;
		Out.M[2][2] = (T(1) - (XX2 + YY2)) * Scale3D.Z;
		Out.M[0][3] = Out.M[1][3] = Out.M[2][3] = T(0);
		Out.M[3][0] = Translation.X; Out.M[3][1] = Translation.Y; Out.M[3][2] = Translation.Z; Out.M[3][3] = T(1);
		return Out;
	}
	// The temporary leaves out the scale argument and so has unit scale.
	TMatrix<T> ToMatrixNoScale() const { return TTransform(Rotation, Translation).ToMatrixWithScale(); }
	// A matrix can hold the shear that inverting a rotated, non-uniform scale produces, so this
	// can differ from the matrix of Inverse().
	TMatrix<T> ToInverseMatrixWithScale() const { return ToMatrixWithScale().Inverse(); }

	// Scale from the axis lengths (a mirroring matrix puts its sign on X), rotation from the
	// remaining axes, translation from the fourth row.
	void SetFromMatrix(const TMatrix<T>& InMatrix)
	{
		// Works on a copy because ExtractScaling also strips the scale from the matrix it is
		// called on.
		TMatrix<T> M = InMatrix;
		Scale3D = M.ExtractScaling();
		if (InMatrix.Determinant() < T(0))
		{
			// Axis lengths are positive, so only the determinant reveals a mirror, and not which
			// axis had it. A scale of (1, -2, 1) without rotation comes back as (-1, 2, 1) with a
			// yaw of 180, which is the same matrix. Two negative components leave the determinant
			// positive and come back as a rotation alone.
			Scale3D.X *= T(-1);
			// Flipping the X row turns the mirrored axes into a proper rotation, which the
			// quaternion conversion below requires.
			M.SetAxis(0, -M.GetScaledAxis(EAxis::X));
		}
		Rotation = TQuat<T>(M);
		Translation = InMatrix.GetOrigin();
		Rotation.Normalize();
	}

	// 1/S per component, 0 where |S| <= Tolerance.
	static TVector<T> GetSafeScaleReciprocal(const TVector<T>& InScale, T Tolerance = T(UE_SMALL_NUMBER))
	{
		TVector<T> Safe;
		// Returning 0 avoids infinities from flattened axes: (2, 0, -4) gives (0.5, 0, -0.25).
		Safe.X = FMath::Abs(InScale.X) <= Tolerance ? T(0) : T(1) / InScale.X;
		Safe.Y = FMath::Abs(InScale.Y) <= Tolerance ? T(0) : T(1) / InScale.Y;
		Safe.Z = FMath::Abs(InScale.Z) <= Tolerance ? T(0) : T(1) / InScale.Z;
		return Safe;
	}
	static bool AnyHasNegativeScale(const TVector<T>& InScale3D, const TVector<T>& InOtherScale3D)
	{
		return InScale3D.X < T(0) || InScale3D.Y < T(0) || InScale3D.Z < T(0) || InOtherScale3D.X < T(0) || InOtherScale3D.Y < T(0)
			|| InOtherScale3D.Z < T(0);
	}

	FString ToString() const
	{
		const TRotator<T> R = Rotator();
		// The groups are translation, then pitch, yaw and roll in degrees, then scale.
		return FString::Printf(TEXT("%f,%f,%f|%f,%f,%f|%f,%f,%f"), Translation.X, Translation.Y, Translation.Z, R.Pitch, R.Yaw, R.Roll,
			Scale3D.X, Scale3D.Y, Scale3D.Z);
	}

private:
	static TVector<T> UnitAxis(EAxis::Type Axis)
	{
		// Any value other than X or Y selects the Z axis.
		return Axis == EAxis::X ? TVector<T>(1, 0, 0) : (Axis == EAxis::Y ? TVector<T>(0, 1, 0) : TVector<T>(0, 0, 1));
	}

	// Orientation from the matrix product with its scaling removed and the desired signs put back;
	// the scale is the desired one and the translation the product's.
	static void ConstructTransformFromMatrixWithDesiredScale(const TMatrix<T>& AMatrix, const TMatrix<T>& BMatrix, const TVector<T>& DesiredScale,
		TTransform& OutTransform)
	{
		// With row vectors the left matrix acts first, so this is A followed by B, as in Multiply.
		TMatrix<T> M = AMatrix * BMatrix;
		M.RemoveScaling();
		const TVector<T> SignedScale = DesiredScale.GetSignVector();
		// A mirrored axis still points backwards once its length is removed, and the sign turns it
		// round. If A only scales X by -1 and B is the identity, row 0 goes from (-1, 0, 0) to (1,
		// 0, 0); the rotation is then the identity and the mirror lives in DesiredScale alone.
		M.SetAxis(0, M.GetScaledAxis(EAxis::X) * SignedScale.X);
		M.SetAxis(1, M.GetScaledAxis(EAxis::Y) * SignedScale.Y);
		M.SetAxis(2, M.GetScaledAxis(EAxis::Z) * SignedScale.Z);
		TQuat<T> Rotation(M);
		Rotation.Normalize();
		OutTransform.Scale3D = DesiredScale;
		OutTransform.Rotation = Rotation;
		OutTransform.Translation = M.GetOrigin();
	}
};

template <typename T> inline const TTransform<T> TTransform<T>::Identity{};
}
