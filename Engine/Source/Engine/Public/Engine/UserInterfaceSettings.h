#pragma once
// The engine's user-interface settings: the scale applied to UI for a viewport size, read
// from a curve over the viewport's shortest side.
#include "CoreMinimal.h"
#include "Engine/DeveloperSettings.h"
#include "Math/IntPoint.h"

class UUserInterfaceSettings : public UDeveloperSettings
{
	UCLASS_BODY(UUserInterfaceSettings, UDeveloperSettings, Engine)

public:
	// The curve's value at the viewport's shortest side, linear between keys and held
	// beyond the ends; 1 without keys.
	ENGINE_API float GetDPIScaleBasedOnSize(FIntPoint Size) const;
	// Keys as (shortest side in pixels, scale), in any order.
	ENGINE_API void SetDPICurve(TArray<TPair<float, float>> Keys);

private:
	TArray<TPair<float, float>> DPICurveKeys = {{480.f, 0.444f}, {720.f, 0.666f}, {1080.f, 1.0f}, {8640.f, 8.0f}};
};
