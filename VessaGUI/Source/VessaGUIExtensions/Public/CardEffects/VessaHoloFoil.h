#pragma once
// Puts a holographic foil material on its widget's image, sprite, texture or rounded-rectangle
// visual and feeds it a view direction from the pointer, from a tilt card on the same widget or
// from a set value. The rainbow band is drawn from a gradient into a 256 x 1 texture.
#include "CoreMinimal.h"
#include "Core/VessaUIBehaviour.h"
#include "Engine/Texture2D.h"
#include "Materials/MaterialInterface.h"
#include "Shapes/VessaStyleGradient.h"

UENUM(EVessaHoloFoilView, uint8, VessaGUIExtensions, Pointer = 0, Tilt = 1, Manual = 2)

class UVessaHoloFoil : public UVessaUIBehaviour
{
	UCLASS_BODY(UVessaHoloFoil, UVessaUIBehaviour, VessaGUIExtensions)

public:
	UVessaHoloFoil();

	static constexpr int32 RainbowWidth = 256;
	static const TCHAR* const RectMaterialPath;
	static const TCHAR* const MaterialPath;

	UFUNCTION(IsEnabled, FUNC_BlueprintCallable)
	bool IsEnabled() const { return bEnabled; }
	UFUNCTION(SetEnabled, FUNC_BlueprintCallable, "value")
	void SetEnabled(bool value);
	// Never below 0.
	UFUNCTION(SetIntensity, FUNC_BlueprintCallable, "value")
	void SetIntensity(float value);
	float GetIntensity() const { return Intensity; }
	UFUNCTION(SetViewSource, FUNC_BlueprintCallable, "value")
	void SetViewSource(EVessaHoloFoilView value) { ViewSource = value; }
	UFUNCTION(SetManualView, FUNC_BlueprintCallable, "value")
	void SetManualView(FVector2D value) { ManualView = value; }
	UFUNCTION(GetCurrentView, FUNC_BlueprintCallable)
	FVector2D GetCurrentView() const { return CurrentView; }
	UMaterialInstanceDynamic* GetFoilMaterial() const { return FoilMaterial; }
	UTexture2D* GetRainbowTexture() const { return RainbowTexture; }

	// The view moves toward its target and the material gets the view and pattern.
	void UpdateFoil(float DeltaTime);

	void OnRegister() override;
	void OnUnregister() override;
	void Tick(float DeltaTime) override;

	UPROPERTY(FoilMask, CPF_Edit)
	TObjectPtr<UTexture> FoilMask;
	UPROPERTY(Rainbow, CPF_Edit)
	FVessaStyleGradient Rainbow;
	UPROPERTY(BandFrequency, CPF_Edit)
	float BandFrequency = 2.5f;
	// Degrees.
	UPROPERTY(BandAngle, CPF_Edit)
	float BandAngle = 35.0f;
	UPROPERTY(SparkleIntensity, CPF_Edit)
	float SparkleIntensity = 1.0f;
	UPROPERTY(SparkleCells, CPF_Edit)
	float SparkleCells = 48.0f;
	UPROPERTY(SparkleDensity, CPF_Edit)
	float SparkleDensity = 0.08f;
	// Per second.
	UPROPERTY(ViewSharpness, CPF_Edit)
	float ViewSharpness = 12.0f;
	UPROPERTY(UserIndex, CPF_Edit)
	int32 UserIndex = 0;
	UPROPERTY(PointerId, CPF_Edit)
	int32 PointerId = 0;

protected:
	void ApplyFoil();
	void RemoveFoil();
	void FillRainbowTexture();
	FVector2D FindTargetView() const;

	UPROPERTY(bEnabled, CPF_Edit | CPF_Protected)
	bool bEnabled = true;
	UPROPERTY(ViewSource, CPF_Edit | CPF_Protected)
	EVessaHoloFoilView ViewSource = EVessaHoloFoilView::Pointer;
	UPROPERTY(ManualView, CPF_Edit | CPF_Protected)
	FVector2D ManualView = FVector2D::ZeroVector;
	UPROPERTY(Intensity, CPF_Edit | CPF_Protected)
	float Intensity = 0.7f;
	UPROPERTY(FoilMaterial, CPF_Transient | CPF_Protected)
	TObjectPtr<UMaterialInstanceDynamic> FoilMaterial;
	UPROPERTY(RainbowTexture, CPF_Transient | CPF_Protected)
	TObjectPtr<UTexture2D> RainbowTexture;

	FVector2D CurrentView = FVector2D::ZeroVector;
};
