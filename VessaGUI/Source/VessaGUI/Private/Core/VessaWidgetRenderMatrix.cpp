#include "Core/VessaWidget.h"

#include <cmath>

namespace
{
// The shear a widget inherits: each sheared ancestor skews in its own local frame, so its skew is
// wrapped in its world matrix and its inverse before it is chained to what lies above it.
FMatrix ComputeShear(const UVessaWidget* Widget, int32 Depth)
{
	if (!Widget || Depth > 256)
	{
		return FMatrix();
	}
	const UVessaWidget* Parent = Widget->GetParent();
	if (Parent && !IsValid(Parent))
	{
		Parent = nullptr;
	}
	const FMatrix ParentShear = Parent ? ComputeShear(Parent, Depth + 1) : FMatrix();
	if (!Widget->HasOwnRenderShear())
	{
		return ParentShear;
	}
	const FVector2D Shear = Widget->GetRenderShear();
	FMatrix S;
	S.M[2][1] = std::tan(FMath::DegreesToRadians(FMath::Clamp(Shear.X, -89.0, 89.0)));
	S.M[1][2] = std::tan(FMath::DegreesToRadians(FMath::Clamp(Shear.Y, -89.0, 89.0)));
	const FMatrix World = Widget->GetWorldTransform().ToMatrixWithScale();
	return World.Inverse() * S * World * ParentShear;
}
}

FMatrix UVessaWidget::GetRenderMatrix() const
{
	FMatrix Result = GetWorldTransform().ToMatrixWithScale();
	if (bShearInHierarchy)
	{
		Result = Result * ComputeShear(this, 0);
	}
	// Perspective needs the root canvas's projection and view location, which canvases do not
	// carry yet; until they do, a perspective widget draws without the projection.
	return Result;
}
