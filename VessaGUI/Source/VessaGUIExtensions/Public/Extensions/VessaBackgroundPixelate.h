/*
 * Stores a strength and a flag for fading it with the widget, and combines the two whenever the
 * effective strength is asked for, so no derived value can go stale here.
 */
#pragma once
// Pixelates what the canvas drew beneath the widget.
#include "CoreMinimal.h"
#include "Visuals/VessaVisualPostProcess.h"

class UVessaBackgroundPixelate : public UVessaVisualPostProcess
{
	UCLASS_BODY(UVessaBackgroundPixelate, UVessaVisualPostProcess, VessaGUIExtensions)

public:
	UFUNCTION(GetPixelateStrength, FUNC_BlueprintCallable)
	float GetPixelateStrength() const { return PixelateStrength; }
	UFUNCTION(SetPixelateStrength, FUNC_BlueprintCallable, "newValue")
	void SetPixelateStrength(float newValue);
	UFUNCTION(GetApplyAlphaToStrength, FUNC_BlueprintCallable)
	bool GetApplyAlphaToStrength() const { return ApplyAlphaToStrength; }
	UFUNCTION(SetApplyAlphaToStrength, FUNC_BlueprintCallable, "newValue")
	void SetApplyAlphaToStrength(bool newValue);

	// With the default strength of 10, a final alpha of 0.5 gives 5 and an alpha of 0 gives 0;
	// with the flag off the result is 10 at any alpha.
	float GetEffectiveStrength() const { return ApplyAlphaToStrength ? PixelateStrength * GetFinalAlpha01() : PixelateStrength; }

	TSharedPtr<FVessaPostProcessRenderElementProxy> GetRenderProxy() override;
	void UpdateRenderProxy() override;
	void MarkAllDirty() override;

protected:
	UPROPERTY(PixelateStrength, CPF_Edit | CPF_Protected)
	float PixelateStrength = 10.0f;
	UPROPERTY(ApplyAlphaToStrength, CPF_Edit | CPF_Protected)
	bool ApplyAlphaToStrength = true;
};
