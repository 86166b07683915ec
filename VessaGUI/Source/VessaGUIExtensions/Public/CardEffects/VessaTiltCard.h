#pragma once
// Tilts its widget toward the pointer and scales it up while hovered, through a damped spring,
// by offsetting the widget's render rotation and render scale. It remembers exactly what it
// applied, so switching it off or removing it leaves the widget as it found it.
#include "CoreMinimal.h"
#include "Core/VessaUIBehaviour.h"

class UVessaTiltCard : public UVessaUIBehaviour
{
	UCLASS_BODY(UVessaTiltCard, UVessaUIBehaviour, VessaGUIExtensions)

public:
	// The spring's integration step, and the longest frame it integrates.
	static constexpr float StepSeconds = 0.008333334f;
	static constexpr float MaxDeltaSeconds = 0.25f;

	UFUNCTION(IsEnabled, FUNC_BlueprintCallable)
	bool IsEnabled() const { return bEnabled; }
	// Switching off removes the tilt at once.
	UFUNCTION(SetEnabled, FUNC_BlueprintCallable, "value")
	void SetEnabled(bool value);
	UFUNCTION(SetFollowPointer, FUNC_BlueprintCallable, "value")
	void SetFollowPointer(bool value) { bFollowPointer = value; }
	// Each component is kept within -1 ... 1.
	UFUNCTION(SetTargetTilt, FUNC_BlueprintCallable, "value")
	void SetTargetTilt(FVector2D value);
	FVector2D GetTargetTilt() const { return TargetTilt; }
	UFUNCTION(GetTilt, FUNC_BlueprintCallable)
	FVector2D GetTilt() const { return Tilt; }
	float GetScale() const { return Scale; }

	// One update: the spring integrated over DeltaTime and the result applied to the widget; the
	// number of spring steps taken (for a frame of 0 or less, none: the spring snaps).
	int32 UpdateTilt(float DeltaTime);

	void OnRegister() override;
	void OnUnregister() override;
	void Tick(float DeltaTime) override;

	UPROPERTY(MaxAngle, CPF_Edit)
	float MaxAngle = 12.0f;
	UPROPERTY(HoverScale, CPF_Edit)
	float HoverScale = 1.04f;
	UPROPERTY(Stiffness, CPF_Edit)
	float Stiffness = 180.0f;
	UPROPERTY(Damping, CPF_Edit)
	float Damping = 16.0f;
	UPROPERTY(UserIndex, CPF_Edit)
	int32 UserIndex = 0;
	UPROPERTY(PointerId, CPF_Edit)
	int32 PointerId = 0;

protected:
	void FindTarget(FVector2D& OutTilt, float& OutScale) const;
	void ApplyToWidget();
	void ResetApplied();

	UPROPERTY(bEnabled, CPF_Edit | CPF_Protected)
	bool bEnabled = true;
	UPROPERTY(bFollowPointer, CPF_Edit | CPF_Protected)
	bool bFollowPointer = true;
	UPROPERTY(TargetTilt, CPF_Edit | CPF_Protected)
	FVector2D TargetTilt = FVector2D::ZeroVector;

	FVector2D Tilt = FVector2D::ZeroVector;
	FVector2D TiltVelocity = FVector2D::ZeroVector;
	float Scale = 1.0f;
	float ScaleVelocity = 0.0f;
	FRotator AppliedOffset = FRotator::ZeroRotator;
	float AppliedScale = 1.0f;
};
