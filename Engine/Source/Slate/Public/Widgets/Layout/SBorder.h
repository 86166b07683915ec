/*
 * By default the background is fully transparent, so the frame reports no fill until a colour with
 * some alpha is set.
 */
#pragma once
// A single-child frame painted in its background colour; its content colour tints the child.
#include "CoreMinimal.h"
#include "Widgets/SLayoutWidget.h"

class SBorder : public SCompoundWidget
{
public:
	void SetBorderBackgroundColor(const FLinearColor& InColor) { BackgroundColor = InColor; }
	const FLinearColor& GetBorderBackgroundColor() const { return BackgroundColor; }
	void SetContentColorAndOpacity(const FLinearColor& InColor) { ContentColorAndOpacity = InColor; }
	const FLinearColor& GetContentColorAndOpacity() const { return ContentColorAndOpacity; }
	bool GetPaintColor(FLinearColor& OutColor) const override
	{
		// Written even when the result is false, so callers must go by the return value.
		OutColor = BackgroundColor;
		return BackgroundColor.A > 0.0f;
	}

private:
	FLinearColor BackgroundColor = FLinearColor(0, 0, 0, 0);
	FLinearColor ContentColorAndOpacity = FLinearColor(1, 1, 1, 1);
};
