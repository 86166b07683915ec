#pragma once
// The response curve of layer-style effects: a preset shape, or custom points joined by
// Hermite segments with optional corners. Maps [0, 1] onto [0, 1]; pure, any thread.
#include "CoreMinimal.h"
#include "UObject/NoExportTypes.h"

UENUM(EVessaStyleContourShape, uint8, VessaGUI, Linear, Cone, ConeInverted, CoveDeep, CoveShallow, Gaussian, HalfRound, Ring,
	RingDouble, RollingSlope, RoundedSteps, Sawtooth, Custom)

struct FVessaStyleContourPoint
{
	USTRUCT_BODY(FVessaStyleContourPoint, VessaGUI)

	UPROPERTY(Input, CPF_Edit)
	float Input = 0.f;
	UPROPERTY(Output, CPF_Edit)
	float Output = 0.f;
	// A corner breaks the curve: its segments leave and arrive along the straight line.
	UPROPERTY(bCorner, CPF_Edit)
	bool bCorner = false;

	FVessaStyleContourPoint() = default;
	FVessaStyleContourPoint(float InInput, float InOutput, bool bInCorner = false) : Input(InInput), Output(InOutput), bCorner(bInCorner) {}
	friend bool operator==(const FVessaStyleContourPoint&, const FVessaStyleContourPoint&) = default;
};

struct VESSAGUI_API FVessaStyleContour
{
	USTRUCT_BODY(FVessaStyleContour, VessaGUI)

	UPROPERTY(Shape, CPF_Edit)
	EVessaStyleContourShape Shape = EVessaStyleContourShape::Linear;
	UPROPERTY(Points, CPF_Edit)
	TArray<FVessaStyleContourPoint> Points;

	float Evaluate(float Input) const;
	// True when the contour is the identity, so callers may skip it.
	bool IsLinear() const;

	friend bool operator==(const FVessaStyleContour&, const FVessaStyleContour&) = default;
};

// A preset shape at x (clamped to [0, 1]); Linear, Custom and unknown shapes give x.
VESSAGUI_API float EvaluateContourPreset(EVessaStyleContourShape Shape, float X);
