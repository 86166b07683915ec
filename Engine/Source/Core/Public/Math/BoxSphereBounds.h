#pragma once
// FBoxSphereBounds: a box (origin and half extent) and a sphere around the same origin.
#include "CoreTypes.h"
#include "Containers/UnrealString.h"
#include "Math/Box.h"
#include "Math/Matrix.h"
#include "Math/Transform.h"
#include "Math/Vector.h"

struct FBoxSphereBounds
{
	FVector Origin = FVector(0, 0, 0);
	FVector BoxExtent = FVector(0, 0, 0);
	double SphereRadius = 0.0;

	FBoxSphereBounds() = default;
	explicit FBoxSphereBounds(EForceInit) {}
	FBoxSphereBounds(const FVector& InOrigin, const FVector& InBoxExtent, double InSphereRadius)
		: Origin(InOrigin), BoxExtent(InBoxExtent), SphereRadius(InSphereRadius)
	{
	}
	// The box's centre and half extent, with the sphere through its corners.
	explicit FBoxSphereBounds(const FBox& Box)
	{
		Box.GetCenterAndExtents(Origin, BoxExtent);
		SphereRadius = BoxExtent.Size();
	}

	FBox GetBox() const { return FBox(Origin - BoxExtent, Origin + BoxExtent); }
	FVector GetBoxExtrema(bool bMax) const { return bMax ? Origin + BoxExtent : Origin - BoxExtent; }

	// The bounds of the transformed box; the sphere scales by the largest axis length and never
	// exceeds the new box's corner distance.
	FBoxSphereBounds TransformBy(const FMatrix& M) const
	{
		FBoxSphereBounds Result;
		Result.Origin = FVector(M.TransformPosition(Origin));
		Result.BoxExtent = FVector(0, 0, 0);
		for (int32 Axis = 0; Axis < 3; ++Axis)
		{
			const FVector Row(M.M[Axis][0], M.M[Axis][1], M.M[Axis][2]);
			Result.BoxExtent += Row.GetAbs() * BoxExtent[Axis];
		}
		const double MaxAxisSquared = FMath::Max3(M.GetScaledAxis(EAxis::X).SizeSquared(), M.GetScaledAxis(EAxis::Y).SizeSquared(),
			M.GetScaledAxis(EAxis::Z).SizeSquared());
		Result.SphereRadius = FMath::Min(std::sqrt(MaxAxisSquared) * SphereRadius, Result.BoxExtent.Size());
		return Result;
	}
	FBoxSphereBounds TransformBy(const FTransform& Transform) const { return TransformBy(Transform.ToMatrixWithScale()); }

	FString ToString() const
	{
		return FString::Printf(TEXT("Origin=%s, BoxExtent=(%s), SphereRadius=(%f)"), Origin.ToString(), BoxExtent.ToString(), SphereRadius);
	}
};
