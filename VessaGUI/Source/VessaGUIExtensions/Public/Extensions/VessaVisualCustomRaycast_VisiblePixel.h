#pragma once
// Lets a pointer hit an image only where its texture shows: the chosen channel of the texel under
// the pointer must be above a threshold, so transparent parts of an image take no clicks.
#include "CoreMinimal.h"
#include "Visuals/VessaVisualCustomRaycast.h"

class UVessaVisualCustomRaycast_VisiblePixel : public UVessaVisualCustomRaycast
{
	UCLASS_BODY(UVessaVisualCustomRaycast_VisiblePixel, UVessaVisualCustomRaycast, VessaGUIExtensions)

public:
	UFUNCTION(GetVisibilityThreshold, FUNC_BlueprintCallable)
	float GetVisibilityThreshold() const { return VisibilityThreshold; }
	UFUNCTION(SetVisibilityThreshold, FUNC_BlueprintCallable, "value")
	void SetVisibilityThreshold(float value) { VisibilityThreshold = value; }
	UFUNCTION(GetPixelChannel, FUNC_BlueprintCallable)
	uint8 GetPixelChannel() const { return PixelChannel; }
	UFUNCTION(SetPixelChannel, FUNC_BlueprintCallable, "value")
	void SetPixelChannel(uint8 value) { PixelChannel = value; }

	bool Raycast(UVessaVisual* Visual, const FVector& LocalStart, const FVector& LocalEnd, FVector& OutLocalHitPoint, FVector& OutLocalHitNormal) override;

protected:
	// A texel counts when its channel / 255 is strictly above this.
	UPROPERTY(VisibilityThreshold, CPF_Edit | CPF_Protected)
	float VisibilityThreshold = 0.1f;
	// 0 red, 1 green, 2 blue, 3 alpha; any other value tests red.
	UPROPERTY(PixelChannel, CPF_Edit | CPF_Protected)
	uint8 PixelChannel = 3;
};
