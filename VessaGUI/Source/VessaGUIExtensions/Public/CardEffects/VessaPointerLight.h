/*
 * Keeps two sets of values for one light: the requested settings, which the setters store, and the
 * current position and intensity, which have getters of their own. UpdateLight takes the frame
 * time to bring the current values along. Styles and blocks found by LightWidget are held in weak
 * lists between updates, because the lit state sits on those other objects and has to be taken
 * back from them later.
 */
#pragma once
// A soft light that follows the pointer over its widget: it lights the bevels of the layer
// styles and reveals the borders of the rounded-rectangle blocks in the widget's subtree. What
// it lit is remembered, so whatever leaves the light is switched off in the same update.
#include "CoreMinimal.h"
#include "Core/VessaUIBehaviour.h"
#include "UObject/WeakObjectPtr.h"

class UVessaLayerStyle;
class UVessaRectBlock;
class UVessaWidget;

class UVessaPointerLight : public UVessaUIBehaviour
{
	UCLASS_BODY(UVessaPointerLight, UVessaUIBehaviour, VessaGUIExtensions)

public:
	UFUNCTION(IsEnabled, FUNC_BlueprintCallable)
	bool IsEnabled() const { return bEnabled; }
	UFUNCTION(SetEnabled, FUNC_BlueprintCallable, "value")
	void SetEnabled(bool value);
	// Only flips the flag; LightPosition is kept, so switching following off falls back to the
	// last position set by hand.
	UFUNCTION(SetFollowPointer, FUNC_BlueprintCallable, "value")
	void SetFollowPointer(bool value) { bFollowPointer = value; }
	UFUNCTION(GetLightPosition, FUNC_BlueprintCallable)
	FVector2D GetLightPosition() const { return LightPosition; }
	// Relative to the widget's centre; used while not following the pointer.
	UFUNCTION(SetLightPosition, FUNC_BlueprintCallable, "value")
	void SetLightPosition(FVector2D value);
	UFUNCTION(SetLightColor, FUNC_BlueprintCallable, "value")
	void SetLightColor(FColor value) { LightColor = value; }
	UFUNCTION(SetIntensity, FUNC_BlueprintCallable, "value")
	void SetIntensity(float value) { Intensity = FMath::Max(value, 0.0f); }
	// The floor of 1 keeps the stored radius positive: 0 or -20 both store 1, while 180 is stored
	// as it is.
	UFUNCTION(SetRadius, FUNC_BlueprintCallable, "value")
	void SetRadius(float value) { Radius = FMath::Max(value, 1.0f); }
	float GetRadius() const { return Radius; }
	UFUNCTION(SetHeight, FUNC_BlueprintCallable, "value")
	void SetHeight(float value) { Height = FMath::Max(value, 1.0f); }
	UFUNCTION(GetCurrentPosition, FUNC_BlueprintCallable)
	FVector2D GetCurrentPosition() const { return CurrentPosition; }
	UFUNCTION(GetCurrentIntensity, FUNC_BlueprintCallable)
	float GetCurrentIntensity() const { return CurrentIntensity; }

	void UpdateLight(float DeltaTime);

	void OnUnregister() override;
	void Tick(float DeltaTime) override;

	UPROPERTY(FollowSharpness, CPF_Edit)
	float FollowSharpness = 18.0f;
	UPROPERTY(FadeSpeed, CPF_Edit)
	float FadeSpeed = 6.0f;
	UPROPERTY(bLightBevels, CPF_Edit)
	bool bLightBevels = true;
	UPROPERTY(bRevealBorders, CPF_Edit)
	bool bRevealBorders = true;
	UPROPERTY(UserIndex, CPF_Edit)
	int32 UserIndex = 0;
	UPROPERTY(PointerId, CPF_Edit)
	int32 PointerId = 0;

protected:
	void ApplyLight();
	// Being const, it cannot change LitStyles or LitBlocks; it reports through the two arrays, so
	// the new set can be compared with the remembered one before replacing it.
	void LightWidget(UVessaWidget* Widget, const FVector& WorldLight, TArray<TWeakObjectPtr<UVessaLayerStyle>>& OutStyles,
		TArray<TWeakObjectPtr<UVessaRectBlock>>& OutBlocks) const;
	void ClearLight();

	UPROPERTY(bEnabled, CPF_Edit | CPF_Protected)
	bool bEnabled = true;
	UPROPERTY(bFollowPointer, CPF_Edit | CPF_Protected)
	bool bFollowPointer = true;
	UPROPERTY(LightPosition, CPF_Edit | CPF_Protected)
	FVector2D LightPosition = FVector2D::ZeroVector;
	UPROPERTY(LightColor, CPF_Edit | CPF_Protected)
	FColor LightColor = FColor(255, 255, 255, 255);
	UPROPERTY(Intensity, CPF_Edit | CPF_Protected)
	float Intensity = 1.0f;
	UPROPERTY(Radius, CPF_Edit | CPF_Protected)
	float Radius = 180.0f;
	UPROPERTY(Height, CPF_Edit | CPF_Protected)
	float Height = 80.0f;

	FVector2D CurrentPosition = FVector2D::ZeroVector;
	// Needed because zero is a valid position, the widget's centre, so CurrentPosition alone
	// cannot tell that it has not been set yet.
	bool bPositionSet = false;
	float CurrentIntensity = 0.0f;
	// The weak pointers do not keep a style alive, so an entry may have gone stale by the next
	// update and must be checked before use. Dropping a live entry without switching it off would
	// leave it lit.
	TArray<TWeakObjectPtr<UVessaLayerStyle>> LitStyles;
	TArray<TWeakObjectPtr<UVessaRectBlock>> LitBlocks;
};
