#pragma once
// Hits a ring, or a sector of one, around the centre of the widget's rectangle.
#include "CoreMinimal.h"
#include "Visuals/VessaVisualCustomRaycast.h"

class UVessaRingSectorRaycast : public UVessaVisualCustomRaycast
{
	UCLASS_BODY(UVessaRingSectorRaycast, UVessaVisualCustomRaycast, VessaGUI)

public:
	bool Raycast(UVessaVisual* Visual, const FVector& LocalStart, const FVector& LocalEnd, FVector& OutLocalHitPoint, FVector& OutLocalHitNormal) override;

	// Degrees in [0, 360), from the upward axis towards the right (X horizontal, Y vertical).
	UFUNCTION(AngleOfLocalPoint, FUNC_BlueprintCallable | FUNC_BlueprintPure | FUNC_Static, "InLocalPoint")
	static float AngleOfLocalPoint(FVector2D InLocalPoint);
	UFUNCTION(IsAngleInSweep, FUNC_BlueprintCallable | FUNC_BlueprintPure | FUNC_Static, "InAngle", "InStartAngle", "InSweepAngle")
	static bool IsAngleInSweep(float InAngle, float InStartAngle, float InSweepAngle);

	UPROPERTY(InnerRadius, CPF_Edit)
	float InnerRadius = 0.0f;
	// 0 sets no outer limit.
	UPROPERTY(OuterRadius, CPF_Edit)
	float OuterRadius = 0.0f;
	UPROPERTY(StartAngle, CPF_Edit)
	float StartAngle = 0.0f;
	UPROPERTY(SweepAngle, CPF_Edit)
	float SweepAngle = 360.0f;
};
