/*
 * Holds the sort settings as typed, reflected properties and turns them into a plain parameter
 * block for the renderer. MakeParameters is const and returns the block by value, so building one
 * leaves the stored settings as they were. The accessors are generated by one macro, which pairs
 * each reflected getter with a setter.
 */
#pragma once
// Sorts runs of backdrop pixels along one axis by a key (luminance, hue, ...), within a band
// of that key, in a number of passes that the strength scales.
#include "CoreMinimal.h"
#include "Visuals/VessaVisualPostProcess.h"

UENUM(EVessaPixelSortAxis, uint8, VessaGUIExtensions, Horizontal = 0, Vertical = 1)
UENUM(EVessaPixelSortInterval, uint8, VessaGUIExtensions, Threshold = 0, Random = 1, Waves = 2, None = 3)
UENUM(EVessaPixelSortKey, uint8, VessaGUIExtensions, Luminance = 0, Brightness = 1, Saturation = 2, Hue = 3, Intensity = 4, Minimum = 5, Alpha = 6)

// What the renderer gets, bounded from the stored settings.
struct FVessaPixelSortParameters
{
	// A block that nobody filled asks for no passes. Its defaults also differ from the visual's
	// own: axis 0 is Horizontal while SortAxis starts as Vertical, and the band is 0 to 1 rather
	// than 0.25 to 0.8.
	int32 Passes = 0;
	float LowThreshold = 0.0f;
	float HighThreshold = 1.0f;
	// Axis, key and interval mode are plain bytes here, so the compiler does not check them
	// against the enums; renumbering an enum value also affects whoever reads these bytes.
	uint8 Axis = 0;
	uint8 Key = 0;
	uint8 IntervalMode = 0;
	int32 IntervalLength = 2;
	float Randomness = 0.0f;
	uint8 bDescending = 0;
};

class UVessaPixelSort : public UVessaVisualPostProcess
{
	UCLASS_BODY(UVessaPixelSort, UVessaVisualPostProcess, VessaGUIExtensions)

public:
	static constexpr int32 MaxPasses = 512;

// Defines the getter inline but only declares the setter, so each use needs a Set function body
// elsewhere. Name forms the function names and Field is the member read; they differ for
// Descending, which reads bDescending.
#define VESSA_PIXEL_SORT_ACCESSORS(Type, Name, Field) \
	UFUNCTION(Get##Name, FUNC_BlueprintCallable) \
	Type Get##Name() const { return Field; } \
	UFUNCTION(Set##Name, FUNC_BlueprintCallable, "newValue") \
	void Set##Name(Type newValue);
	VESSA_PIXEL_SORT_ACCESSORS(EVessaPixelSortAxis, SortAxis, SortAxis)
	VESSA_PIXEL_SORT_ACCESSORS(EVessaPixelSortInterval, IntervalMode, IntervalMode)
	VESSA_PIXEL_SORT_ACCESSORS(int32, IntervalLength, IntervalLength)
	VESSA_PIXEL_SORT_ACCESSORS(float, Randomness, Randomness)
	VESSA_PIXEL_SORT_ACCESSORS(EVessaPixelSortKey, SortKey, SortKey)
	VESSA_PIXEL_SORT_ACCESSORS(float, SortStrength, SortStrength)
	// Kept within 1 ... 512.
	VESSA_PIXEL_SORT_ACCESSORS(int32, MaxSortPasses, MaxSortPasses)
	VESSA_PIXEL_SORT_ACCESSORS(float, ThresholdMin, ThresholdMin)
	VESSA_PIXEL_SORT_ACCESSORS(float, ThresholdMax, ThresholdMax)
	VESSA_PIXEL_SORT_ACCESSORS(bool, Descending, bDescending)
#undef VESSA_PIXEL_SORT_ACCESSORS

	FVessaPixelSortParameters MakeParameters() const;

	TSharedPtr<FVessaPostProcessRenderElementProxy> GetRenderProxy() override;
	void UpdateRenderProxy() override;
	void MarkAllDirty() override;
	void OnWidgetStarted() override;

protected:
	void PushPixelSortParameters();

	UPROPERTY(SortAxis, CPF_Edit | CPF_Protected)
	EVessaPixelSortAxis SortAxis = EVessaPixelSortAxis::Vertical;
	UPROPERTY(IntervalMode, CPF_Edit | CPF_Protected)
	EVessaPixelSortInterval IntervalMode = EVessaPixelSortInterval::Threshold;
	UPROPERTY(IntervalLength, CPF_Edit | CPF_Protected)
	int32 IntervalLength = 32;
	UPROPERTY(Randomness, CPF_Edit | CPF_Protected)
	float Randomness = 0.0f;
	UPROPERTY(SortKey, CPF_Edit | CPF_Protected)
	EVessaPixelSortKey SortKey = EVessaPixelSortKey::Luminance;
	UPROPERTY(SortStrength, CPF_Edit | CPF_Protected)
	float SortStrength = 0.5f;
	UPROPERTY(MaxSortPasses, CPF_Edit | CPF_Protected)
	int32 MaxSortPasses = 32;
	UPROPERTY(ThresholdMin, CPF_Edit | CPF_Protected)
	float ThresholdMin = 0.25f;
	UPROPERTY(ThresholdMax, CPF_Edit | CPF_Protected)
	float ThresholdMax = 0.8f;
	UPROPERTY(bDescending, CPF_Edit | CPF_Protected)
	bool bDescending = false;
};
