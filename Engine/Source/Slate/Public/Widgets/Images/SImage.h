#pragma once
// A picture; the stand-in paints it as a rectangle of its colour and opacity.
#include "CoreMinimal.h"
#include "Widgets/SLayoutWidget.h"

class SImage : public SLayoutWidget
{
public:
	void SetColorAndOpacity(const FLinearColor& InColor) { ColorAndOpacity = InColor; }
	const FLinearColor& GetColorAndOpacity() const { return ColorAndOpacity; }
	// The picture's own size, which is what the image asks for.
	void SetImageSize(const FVector2D& InSize) { ImageSize = InSize; }
	FVector2D ComputeDesiredSize(float LayoutScaleMultiplier) const override { return ImageSize * static_cast<double>(LayoutScaleMultiplier); }
	bool GetPaintColor(FLinearColor& OutColor) const override
	{
		OutColor = ColorAndOpacity;
		return true;
	}

private:
	FLinearColor ColorAndOpacity = FLinearColor(1, 1, 1, 1);
	FVector2D ImageSize = FVector2D(0, 0);
};
