#pragma once
// The shape a query sweeps or overlaps with: a line, a box, a sphere or a capsule.
#include "CoreMinimal.h"

namespace ECollisionShape
{
enum Type
{
	Line,
	Box,
	Sphere,
	Capsule
};
}

struct FCollisionShape
{
	ECollisionShape::Type ShapeType = ECollisionShape::Line;
	// Box half extents; a sphere's radius in X; a capsule's radius in X and half height in Y.
	FVector Extent = FVector::ZeroVector;

	static FCollisionShape MakeBox(const FVector& BoxHalfExtent)
	{
		FCollisionShape Shape;
		Shape.ShapeType = ECollisionShape::Box;
		Shape.Extent = BoxHalfExtent;
		return Shape;
	}
	static FCollisionShape MakeSphere(float SphereRadius)
	{
		FCollisionShape Shape;
		Shape.ShapeType = ECollisionShape::Sphere;
		Shape.Extent = FVector(SphereRadius, 0, 0);
		return Shape;
	}
	bool IsLine() const { return ShapeType == ECollisionShape::Line; }
	bool IsBox() const { return ShapeType == ECollisionShape::Box; }
	bool IsSphere() const { return ShapeType == ECollisionShape::Sphere; }
	FVector GetBox() const { return IsBox() ? Extent : FVector::ZeroVector; }
	float GetSphereRadius() const { return IsSphere() ? float(Extent.X) : 0.0f; }
};
