#include "Core/VessaWidget.h"
#include "Core/VessaCanvas.h"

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

// The plane of one widget that asks for perspective: where its perspective origin lies, which way
// it faces, and the eye its field of view puts in front of it.
struct FVessaPerspectivePlane
{
	FVector Point = FVector::ZeroVector;
	FVector Normal = FVector::ZeroVector;
	FVector Eye = FVector::ZeroVector;
};

FVessaPerspectivePlane PerspectivePlaneOf(const UVessaWidget& Widget)
{
	FVessaPerspectivePlane Plane;
	const FTransform T = Widget.GetWorldTransform();
	const double W = Widget.GetWidth(), H = Widget.GetHeight();
	const FVector2D Origin = Widget.GetPerspectiveOrigin(), Pivot = Widget.GetPivot();
	Plane.Point = T.TransformPosition(FVector(0.0, W * Origin.X - W * Pivot.X, H * Origin.Y - H * Pivot.Y));
	const FVector N = T.TransformVector(FVector(1.0, 0.0, 0.0));
	Plane.Normal = N.SizeSquared() < 1e-8 ? FVector::ZeroVector : N.GetSafeNormal();
	const double Fov = FMath::DegreesToRadians(FMath::Clamp(double(Widget.GetPerspectiveFieldOfView()), 1.0, 179.0));
	Plane.Eye = Plane.Point - (W * 0.5 / std::tan(Fov * 0.5)) * Plane.Normal;
	return Plane;
}

// Moves a point off the plane along the line from the eye towards Q by its height over the plane,
// so that depth in front of the plane shows as the eye at Q would see it.
FMatrix ProjectThroughPlane(const FVessaPerspectivePlane& Plane, const FVector& Q)
{
	const FVector& N = Plane.Normal;
	const double O = FVector::DotProduct(Plane.Eye - Plane.Point, N);
	const FVector D = Q - Plane.Eye;
	auto Tiny = [](const FVector& V) { return FMath::Abs(V.X) <= 1e-4 && FMath::Abs(V.Y) <= 1e-4 && FMath::Abs(V.Z) <= 1e-4; };
	if (Tiny(N) || FMath::Abs(O) < 1e-4 || Tiny(D))
	{
		return FMatrix();
	}
	FMatrix M;
	const double NV[3] = {N.X, N.Y, N.Z}, DV[3] = {D.X, D.Y, D.Z};
	for (int32 I = 0; I < 3; ++I)
	{
		for (int32 J = 0; J < 3; ++J)
		{
			M.M[I][J] = (I == J ? 1.0 : 0.0) + NV[I] * DV[J] / O;
		}
	}
	const double Along = -FVector::DotProduct(Plane.Point, N) / O;
	M.M[3][0] = Along * D.X;
	M.M[3][1] = Along * D.Y;
	M.M[3][2] = Along * D.Z;
	M.M[3][3] = 1.0;
	return M;
}

// The perspective a widget draws with: one projection per widget that asks for it, from the
// innermost outwards, each seen from the next one's eye and the last from the root canvas's view.
// Planes and view are taken in world space, where the canvas's view location is.
FMatrix ComputePerspective(const UVessaWidget* Widget)
{
	TArray<FVessaPerspectivePlane> Planes;
	int32 Guard = 0;
	for (const UVessaWidget* W = Widget; W && IsValid(W) && Guard < 4096; W = W->GetParent(), ++Guard)
	{
		if (W->GetPerspective())
		{
			Planes.Add(PerspectivePlaneOf(*W));
		}
	}
	UVessaCanvas* RenderCanvas = Widget->GetRenderCanvas();
	UVessaCanvas* Root = IsValid(RenderCanvas) ? RenderCanvas->GetRootCanvas() : nullptr;
	if (Planes.IsEmpty() || !IsValid(Root) || Root->GetProjectionType() != ECameraProjectionMode::Perspective)
	{
		return FMatrix();
	}
	const EVessaRenderMode Mode = Root->GetActualRenderMode();
	if (Mode == EVessaRenderMode::WorldSpace || Mode == EVessaRenderMode::WorldSpace_VessaUI)
	{
		return FMatrix();
	}
	const FVector View = Root->GetViewLocation();
	FMatrix M;
	for (int32 Index = 0; Index < Planes.Num(); ++Index)
	{
		M = M * ProjectThroughPlane(Planes[Index], Index + 1 < Planes.Num() ? Planes[Index + 1].Eye : View);
	}
	return M;
}
}

FMatrix UVessaWidget::GetRenderMatrix() const
{
	FMatrix Result = GetWorldTransform().ToMatrixWithScale();
	if (bShearInHierarchy)
	{
		Result = Result * ComputeShear(this, 0);
	}
	if (bPerspectiveInHierarchy)
	{
		Result = Result * ComputePerspective(this);
	}
	return Result;
}

FMatrix UVessaWidget::GetInverseRenderMatrix() const
{
	const FMatrix M = GetRenderMatrix();
	for (int32 Row = 0; Row < 3; ++Row)
	{
		for (int32 Column = 0; Column < 3; ++Column)
		{
			if (FMath::Abs(M.M[Row][Column]) > 1e-8)
			{
				return M.Inverse();
			}
		}
	}
	return FMatrix::Identity;
}
