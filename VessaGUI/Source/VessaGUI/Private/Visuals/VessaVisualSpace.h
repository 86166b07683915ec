#pragma once
// Taking points between a widget's space and its canvas's.
#include "CoreMinimal.h"
#include "Math/Transform.h"

// P taken back through T: inverse rotation, then division by the scale, a scale component at or
// below 1e-8 giving 0 on that axis.
inline FVector InverseTransformPositionSafe(const FTransform& T, const FVector& P)
{
	const FVector Unrotated = T.GetRotation().Inverse().RotateVector(P - T.GetTranslation());
	const FVector S = T.GetScale3D();
	auto Div = [](double V, double D) { return FMath::Abs(D) <= 1e-8 ? 0.0 : V / D; };
	return FVector(Div(Unrotated.X, S.X), Div(Unrotated.Y, S.Y), Div(Unrotated.Z, S.Z));
}
