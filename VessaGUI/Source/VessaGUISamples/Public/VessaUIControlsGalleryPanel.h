#pragma once
// The native half of the controls gallery: the showcase's model plus a short log of the events the
// gallery's controls raise, newest first. At initialisation it fills the screen's dropdown
// ("NativeDropdown") with its options and its ring menu ("GalleryWheel") with its items.
#include "CoreMinimal.h"
#include "VessaUIShowcasePanel.h"

class UVessaUIControlsGalleryPanel : public UVessaUIShowcasePanel
{
	UCLASS_BODY(UVessaUIControlsGalleryPanel, UVessaUIShowcasePanel, VessaGUISamples, CLASS_Abstract)

public:
	static constexpr int32 MaxEventLines = 4;

	UFUNCTION(LogEvent, FUNC_BlueprintCallable, "InLine")
	void LogEvent(const FString& InLine);
	UFUNCTION(OnGalleryButton, FUNC_BlueprintCallable)
	void OnGalleryButton();
	UFUNCTION(OnGallerySecondButton, FUNC_BlueprintCallable)
	void OnGallerySecondButton();
	UFUNCTION(OnGalleryChipDropped, FUNC_BlueprintCallable, "InOperation")
	void OnGalleryChipDropped(UVessaDragDropOperation* InOperation);
	UFUNCTION(OnGalleryToggle, FUNC_BlueprintCallable, "InValue")
	void OnGalleryToggle(bool InValue);
	UFUNCTION(HandleGallerySpin, FUNC_BlueprintCallable, "InValue")
	void HandleGallerySpin(float InValue);
	UFUNCTION(OnGalleryWheelPick, FUNC_BlueprintCallable, "InIndex", "InTag")
	void OnGalleryWheelPick(int32 InIndex, FName InTag);
	UFUNCTION(GetClickTotalText, FUNC_BlueprintCallable | FUNC_BlueprintPure)
	FText GetClickTotalText() const;
	UFUNCTION(GetEventLogText, FUNC_BlueprintCallable | FUNC_BlueprintPure)
	FText GetEventLogText() const;

	void NativeOnInitialized() override;

	// A state slot for the blueprint's toggle; the native side never writes it.
	UPROPERTY(bGalleryToggle, CPF_Edit | CPF_BlueprintVisible)
	bool bGalleryToggle = false;
	UPROPERTY(GalleryClickTotal, CPF_BlueprintVisible)
	int32 GalleryClickTotal = 0;
	UPROPERTY(EventLines, CPF_BlueprintVisible)
	TArray<FString> EventLines;
};
