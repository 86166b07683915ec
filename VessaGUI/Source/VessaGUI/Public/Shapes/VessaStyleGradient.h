#pragma once
// The colour ramp of layer-style effects (gradient overlays, glows): colour and opacity stops
// kept apart, each pair blended with a midpoint. Evaluation is a pure function that may run on
// any thread.
#include "CoreMinimal.h"
#include "UObject/NoExportTypes.h"

struct FVessaStyleGradientColorStop
{
	USTRUCT_BODY(FVessaStyleGradientColorStop, VessaGUI)

	UPROPERTY(Location, CPF_Edit)
	float Location = 0.f;
	// Where between this stop and the next the blend is half way (0.5: evenly).
	UPROPERTY(Midpoint, CPF_Edit)
	float Midpoint = 0.5f;
	UPROPERTY(Color, CPF_Edit)
	FColor Color = FColor(0, 0, 0, 0);

	FVessaStyleGradientColorStop() = default;
	FVessaStyleGradientColorStop(float InLocation, float InMidpoint, FColor InColor) : Location(InLocation), Midpoint(InMidpoint), Color(InColor) {}
	friend bool operator==(const FVessaStyleGradientColorStop&, const FVessaStyleGradientColorStop&) = default;
};

struct FVessaStyleGradientOpacityStop
{
	USTRUCT_BODY(FVessaStyleGradientOpacityStop, VessaGUI)

	UPROPERTY(Location, CPF_Edit)
	float Location = 0.f;
	UPROPERTY(Midpoint, CPF_Edit)
	float Midpoint = 0.5f;
	UPROPERTY(Opacity, CPF_Edit)
	float Opacity = 0.f;

	FVessaStyleGradientOpacityStop() = default;
	FVessaStyleGradientOpacityStop(float InLocation, float InMidpoint, float InOpacity) : Location(InLocation), Midpoint(InMidpoint), Opacity(InOpacity) {}
	friend bool operator==(const FVessaStyleGradientOpacityStop&, const FVessaStyleGradientOpacityStop&) = default;
};

struct VESSAGUI_API FVessaStyleGradient
{
	USTRUCT_BODY(FVessaStyleGradient, VessaGUI)

	// Black to white, fully opaque.
	UPROPERTY(ColorStops, CPF_Edit)
	TArray<FVessaStyleGradientColorStop> ColorStops = {
		FVessaStyleGradientColorStop(0.f, 0.5f, FColor(0, 0, 0, 255)), FVessaStyleGradientColorStop(1.f, 0.5f, FColor(255, 255, 255, 255))};
	UPROPERTY(OpacityStops, CPF_Edit)
	TArray<FVessaStyleGradientOpacityStop> OpacityStops = {
		FVessaStyleGradientOpacityStop(0.f, 0.5f, 1.f), FVessaStyleGradientOpacityStop(1.f, 0.5f, 1.f)};
	// Kept for the effects' editors; the sampling below does not use it.
	UPROPERTY(Smoothness, CPF_Edit)
	float Smoothness = 1.f;

	// The colour at a position in [0, 1] (clamped): RGB from the colour stops (white without
	// any, not clamped), alpha from the opacity stops (1 without any, clamped to [0, 1]).
	FLinearColor Evaluate(float Position) const;

	friend bool operator==(const FVessaStyleGradient&, const FVessaStyleGradient&) = default;
};
