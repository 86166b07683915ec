#pragma once
// A single-child box that may fix its desired width and height.
#include "CoreMinimal.h"
#include "Widgets/SLayoutWidget.h"

class SBox : public SCompoundWidget
{
public:
	// Zero or less: no override on that axis.
	void SetWidthOverride(float InWidth) { WidthOverride = InWidth; }
	void SetHeightOverride(float InHeight) { HeightOverride = InHeight; }
	SLATE_API FVector2D ComputeDesiredSize(float LayoutScaleMultiplier) const override;

private:
	float WidthOverride = 0.0f;
	float HeightOverride = 0.0f;
};
