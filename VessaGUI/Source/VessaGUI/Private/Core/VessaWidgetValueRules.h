#pragma once
// How the widget's setters tell a change: a value changes only when the new one is less or greater
// than the stored one, so a NaN never applies; a rotation is stored with its rotator view; and a
// widget whose parent lays out its children leaves its rectangle to that layout. Shared by the
// widget's rectangle and transform files.
#include "Core/VessaWidget.h"
#include "CoreMinimal.h"
#include "Layout/VessaLayoutContainer.h"

namespace VessaWidgetValueRules
{
inline bool DiffersWidget(double A, double B)
{
	return A < B || A > B;
}
inline bool DiffersWidget(const FVector2D& A, const FVector2D& B)
{
	return DiffersWidget(A.X, B.X) || DiffersWidget(A.Y, B.Y);
}
inline bool DiffersWidget(const FVector& A, const FVector& B)
{
	return DiffersWidget(A.X, B.X) || DiffersWidget(A.Y, B.Y) || DiffersWidget(A.Z, B.Z);
}
inline bool DiffersWidget(const FRotator& A, const FRotator& B)
{
	return DiffersWidget(A.Pitch, B.Pitch) || DiffersWidget(A.Yaw, B.Yaw) || DiffersWidget(A.Roll, B.Roll);
}
inline bool DiffersWidget(const FQuat& A, const FQuat& B)
{
	return DiffersWidget(A.X, B.X) || DiffersWidget(A.Y, B.Y) || DiffersWidget(A.Z, B.Z) || DiffersWidget(A.W, B.W);
}

inline float ToFloat(double Value)
{
	return static_cast<float>(Value);
}

// Writes the relative rotation and its rotator view together, so the invariant between the
// two holds after every store.
inline FRotator RotatorFromQuat(const FQuat& Q)
{
	return Q.Rotator();
}

inline bool ParentHasContainer(const UVessaWidget* Widget)
{
	const UVessaWidget* P = Widget->GetParent();
	return IsValid(P) && IsValid(P->GetLayoutContainer());
}
}
