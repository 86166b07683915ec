/*
 * Being enabled decides whether the button reacts to presses, while the focusable flag governs
 * keyboard focus alone.
 */
#pragma once
// A pressable single-child widget painted in its colour; it takes keyboard focus.
#include "CoreMinimal.h"
#include "Widgets/SLayoutWidget.h"

class SButton : public SCompoundWidget
{
public:
	void SetColorAndOpacity(const FLinearColor& InColor) { ColorAndOpacity = InColor; }
	const FLinearColor& GetColorAndOpacity() const { return ColorAndOpacity; }
	bool SupportsKeyboardFocus() const override { return bFocusable; }
	void SetIsFocusable(bool bInFocusable) { bFocusable = bInFocusable; }
	bool IsInteractable() const override { return IsEnabled(); }
	bool GetPaintColor(FLinearColor& OutColor) const override
	{
		OutColor = ColorAndOpacity;
		// Reports a fill even for a colour with zero alpha, unlike SBorder.
		return true;
	}

private:
	FLinearColor ColorAndOpacity = FLinearColor(1, 1, 1, 1);
	bool bFocusable = true;
};
