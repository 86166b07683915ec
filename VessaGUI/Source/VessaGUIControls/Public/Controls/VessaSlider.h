/*
 * Wraps a slider component in a styled control. Before the component exists, the control's own
 * fields answer for the value and its range; afterwards the component does, and the fields serve
 * as the settings it was given. Changes of value, whether from a drag, a controller or SetValue,
 * come back through OnSliderValueChanged and go out as native and Blueprint events. Direction
 * decides which way the track, fill and handle are laid out.
 */
#pragma once
// UVessaSlider: a styled slider. A "Track", a "Fill" inside its "FillArea" and a "Handle" inside
// its "HandleArea" lie across the track thickness for the chosen direction; the slider component
// on the content root owns the value (range, whole numbers, steps, dragging, controller capture)
// and the control re-raises its events as its own.
#include "Core/VessaUIControl.h"
#include "Interaction/UISlider.h"
#include "Math/Color.h"
#include "Style/VessaUIStyles.h"
#include "UObject/ScriptDelegates.h"

DECLARE_DYNAMIC_MULTICAST_DELEGATE(FVessaSliderCaptureEvent);
DECLARE_DYNAMIC_MULTICAST_DELEGATE_OneParam(FVessaSliderValueChangedEvent, float, Value);

class UVessaSlider : public UVessaUIControl
{
	UCLASS_BODY(UVessaSlider, UVessaUIControl, VessaGUIControls)

public:
	using FNativeEvent = TMulticastDelegate<void()>;
	using FNativeValueEvent = TMulticastDelegate<void(float)>;

	UVessaSlider() = default;

	void ApplyStyle_Implementation() override;
	void DeclareParts(TArray<FVessaPartDeclaration>& OutParts) override;
	void BuildDefaultParts() override;
	void OnPartsBound() override;

	// The value getters read the component once there is one.
	UFUNCTION(GetValue, FUNC_BlueprintCallable | FUNC_BlueprintPure)
	float GetValue() const { return SliderBehaviour ? SliderBehaviour->GetValue() : Value; }
	// Once there is a component the MinValue field is no longer consulted, so assigning the field
	// alone does not change this answer. The same holds for Value and MaxValue.
	UFUNCTION(GetMinValue, FUNC_BlueprintCallable | FUNC_BlueprintPure)
	float GetMinValue() const { return SliderBehaviour ? SliderBehaviour->GetMinValue() : MinValue; }
	UFUNCTION(GetMaxValue, FUNC_BlueprintCallable | FUNC_BlueprintPure)
	float GetMaxValue() const { return SliderBehaviour ? SliderBehaviour->GetMaxValue() : MaxValue; }
	// Not clamped: a value outside the range gives a fraction outside 0..1; an empty range gives 0.
	UFUNCTION(GetNormalizedValue, FUNC_BlueprintCallable | FUNC_BlueprintPure)
	float GetNormalizedValue() const;
	// The component is tested first, so without one the answer is false and nothing is
	// dereferenced.
	UFUNCTION(IsControllerCaptured, FUNC_BlueprintCallable | FUNC_BlueprintPure)
	bool IsControllerCaptured() const { return SliderBehaviour && SliderBehaviour->IsControllerCaptured(); }
	// Unlike the value and range, the settings from here on are answered from the control's fields
	// even when there is a component.
	UFUNCTION(GetDirection, FUNC_BlueprintCallable | FUNC_BlueprintPure)
	EUISliderDirectionType GetDirection() const { return Direction; }
	UFUNCTION(GetIndentHandle, FUNC_BlueprintCallable | FUNC_BlueprintPure)
	bool GetIndentHandle() const { return bIndentHandle; }
	UFUNCTION(GetMouseUsesStep, FUNC_BlueprintCallable | FUNC_BlueprintPure)
	bool GetMouseUsesStep() const { return bMouseUsesStep; }
	UFUNCTION(GetNavigationChangeInterval, FUNC_BlueprintCallable | FUNC_BlueprintPure)
	float GetNavigationChangeInterval() const { return NavigationChangeInterval; }
	UFUNCTION(GetRequiresControllerLock, FUNC_BlueprintCallable | FUNC_BlueprintPure)
	bool GetRequiresControllerLock() const { return bRequiresControllerLock; }
	UFUNCTION(GetSliderBarColor, FUNC_BlueprintCallable | FUNC_BlueprintPure)
	FColor GetSliderBarColor() const { return SliderBarColor; }
	UFUNCTION(GetSliderHandleColor, FUNC_BlueprintCallable | FUNC_BlueprintPure)
	FColor GetSliderHandleColor() const { return SliderHandleColor; }
	UFUNCTION(GetStepSize, FUNC_BlueprintCallable | FUNC_BlueprintPure)
	float GetStepSize() const { return StepSize; }
	UFUNCTION(GetWholeNumbers, FUNC_BlueprintCallable | FUNC_BlueprintPure)
	bool GetWholeNumbers() const { return bWholeNumbers; }
	UFUNCTION(IsLocked, FUNC_BlueprintCallable | FUNC_BlueprintPure)
	bool IsLocked() const { return bLocked; }
	// Returns a copy of the inline style. Changing the copy does nothing until it is handed back
	// through SetStyle.
	UFUNCTION(GetStyle, FUNC_BlueprintCallable | FUNC_BlueprintPure)
	FVessaSliderStyle GetStyle() const { return Style; }

	// Raises the value events when the component's value changes.
	UFUNCTION(SetValue, FUNC_BlueprintCallable, "InValue")
	void SetValue(float InValue);
	// The range setters move the value into the new range without raising its events.
	UFUNCTION(SetMinValue, FUNC_BlueprintCallable, "InMinValue")
	void SetMinValue(float InMinValue);
	// With a value of 8 in 0..10, lowering the maximum to 5 moves the value to 5 and raises no
	// value event. A display that follows the events has to read GetValue again after changing the
	// range.
	UFUNCTION(SetMaxValue, FUNC_BlueprintCallable, "InMaxValue")
	void SetMaxValue(float InMaxValue);
	UFUNCTION(SetWholeNumbers, FUNC_BlueprintCallable, "bInWholeNumbers")
	void SetWholeNumbers(bool bInWholeNumbers);
	UFUNCTION(SetStepSize, FUNC_BlueprintCallable, "InStepSize")
	void SetStepSize(float InStepSize);
	UFUNCTION(SetLocked, FUNC_BlueprintCallable, "bInLocked")
	void SetLocked(bool bInLocked);
	UFUNCTION(SetMouseUsesStep, FUNC_BlueprintCallable, "bInMouseUsesStep")
	void SetMouseUsesStep(bool bInMouseUsesStep);
	UFUNCTION(SetNavigationChangeInterval, FUNC_BlueprintCallable, "InInterval")
	void SetNavigationChangeInterval(float InInterval);
	UFUNCTION(SetRequiresControllerLock, FUNC_BlueprintCallable, "bInRequiresControllerLock")
	void SetRequiresControllerLock(bool bInRequiresControllerLock);
	// Changing between a horizontal and a vertical direction also swaps the axis across which the
	// track thickness is measured, so the parts have to be laid out anew and not just mirrored.
	UFUNCTION(SetDirection, FUNC_BlueprintCallable, "InDirection")
	void SetDirection(EUISliderDirectionType InDirection);
	UFUNCTION(SetIndentHandle, FUNC_BlueprintCallable, "bInIndentHandle")
	void SetIndentHandle(bool bInIndentHandle);
	// The colour is a factor, so white leaves the style's colour as it is. A channel of 128 over a
	// style channel of 200 gives about 100, since 200 * 128 / 255 is 100.4. A factor can darken a
	// colour but not brighten it.
	UFUNCTION(SetSliderBarColor, FUNC_BlueprintCallable, "InSliderBarColor")
	void SetSliderBarColor(FColor InSliderBarColor);
	// One factor for the whole set of handle colours, so the handle's states keep their
	// differences from one another unless a channel is 0, which makes that channel equal in all of
	// them.
	UFUNCTION(SetSliderHandleColor, FUNC_BlueprintCallable, "InSliderHandleColor")
	void SetSliderHandleColor(FColor InSliderHandleColor);
	UFUNCTION(SetStyle, FUNC_BlueprintCallable, "InStyle")
	void SetStyle(const FVessaSliderStyle& InStyle);

	// The component itself, null until there is one. A setting changed directly on it is not
	// copied into the control's fields by this accessor, so the control's setters are the better
	// way in.
	UUISlider* GetSliderBehaviour() const { return SliderBehaviour; }
	UVessaWidget* GetTrackNode() const { return TrackNode; }
	UVessaWidget* GetFillNode() const { return FillNode; }
	UVessaWidget* GetFillAreaNode() const { return FillAreaNode; }
	UVessaWidget* GetHandleNode() const { return HandleNode; }
	UVessaWidget* GetHandleAreaNode() const { return HandleAreaNode; }

	UPROPERTY(Style, CPF_Edit | CPF_BlueprintVisible)
	FVessaSliderStyle Style;
	UPROPERTY(bLocked, CPF_Edit | CPF_BlueprintVisible)
	bool bLocked = false;
	// Multiplies the track colour.
	UPROPERTY(SliderBarColor, CPF_Edit | CPF_BlueprintVisible)
	FColor SliderBarColor = FColor(255, 255, 255, 255);
	// Multiplies the five handle colours.
	UPROPERTY(SliderHandleColor, CPF_Edit | CPF_BlueprintVisible)
	FColor SliderHandleColor = FColor(255, 255, 255, 255);
	// Keeps the handle inside the track's ends.
	UPROPERTY(bIndentHandle, CPF_Edit | CPF_BlueprintVisible)
	bool bIndentHandle = true;
	UPROPERTY(Direction, CPF_Edit | CPF_BlueprintVisible)
	EUISliderDirectionType Direction = EUISliderDirectionType::LeftToRight;
	// The value to begin with. GetValue leaves this field aside as soon as the component exists,
	// so use GetValue for the present one.
	UPROPERTY(Value, CPF_Edit | CPF_BlueprintVisible)
	float Value = 0.0f;
	// Together with MaxValue this gives the scale for GetNormalizedValue: in the range 2..6 a
	// value of 5 gives (5 - 2) / (6 - 2) = 0.75. Equal ends would divide by zero, which is why
	// that case is answered with 0.
	UPROPERTY(MinValue, CPF_Edit | CPF_BlueprintVisible)
	float MinValue = 0.0f;
	UPROPERTY(MaxValue, CPF_Edit | CPF_BlueprintVisible)
	float MaxValue = 1.0f;
	// On the default range 0..1 whole numbers leave just two values, 0 and 1, so the range usually
	// has to be widened along with this.
	UPROPERTY(bWholeNumbers, CPF_Edit | CPF_BlueprintVisible)
	bool bWholeNumbers = false;
	UPROPERTY(NavigationChangeInterval, CPF_Edit | CPF_BlueprintVisible)
	float NavigationChangeInterval = 0.1f;
	UPROPERTY(StepSize, CPF_Edit | CPF_BlueprintVisible)
	float StepSize = 0.01f;
	UPROPERTY(bMouseUsesStep, CPF_Edit | CPF_BlueprintVisible)
	bool bMouseUsesStep = false;
	UPROPERTY(bRequiresControllerLock, CPF_Edit | CPF_BlueprintVisible)
	bool bRequiresControllerLock = true;
	// Each fires its native twin first; OnValueChangedBP follows OnValueChanged.
	UPROPERTY(OnMouseCaptureBegin, CPF_BlueprintAssignable)
	FVessaSliderCaptureEvent OnMouseCaptureBegin;
	UPROPERTY(OnMouseCaptureEnd, CPF_BlueprintAssignable)
	FVessaSliderCaptureEvent OnMouseCaptureEnd;
	// Mouse and controller captures have separate pairs of events. A listener that treats one
	// capture as one edit, for example for undo, has to bind both pairs.
	UPROPERTY(OnControllerCaptureBegin, CPF_BlueprintAssignable)
	FVessaSliderCaptureEvent OnControllerCaptureBegin;
	UPROPERTY(OnControllerCaptureEnd, CPF_BlueprintAssignable)
	FVessaSliderCaptureEvent OnControllerCaptureEnd;
	UPROPERTY(OnValueChanged, CPF_BlueprintAssignable)
	FVessaSliderValueChangedEvent OnValueChanged;
	// Reports the same change as OnValueChanged, so bind one of the two; a handler on both runs
	// twice.
	UPROPERTY(OnValueChangedBP, CPF_BlueprintAssignable)
	FVessaSliderValueChangedEvent OnValueChangedBP;
	FNativeEvent OnMouseCaptureBeginNative;
	FNativeEvent OnMouseCaptureEndNative;
	FNativeEvent OnControllerCaptureBeginNative;
	FNativeEvent OnControllerCaptureEndNative;
	FNativeValueEvent OnValueChangedNative;

protected:
	UPROPERTY(TrackNode, CPF_Transient)
	TObjectPtr<UVessaWidget> TrackNode;
	UPROPERTY(FillNode, CPF_Transient)
	TObjectPtr<UVessaWidget> FillNode;
	UPROPERTY(FillAreaNode, CPF_Transient)
	TObjectPtr<UVessaWidget> FillAreaNode;
	UPROPERTY(HandleNode, CPF_Transient)
	TObjectPtr<UVessaWidget> HandleNode;
	UPROPERTY(HandleAreaNode, CPF_Transient)
	TObjectPtr<UVessaWidget> HandleAreaNode;
	// The switch for the value getters. From the moment it is set they ask the component, so the
	// stored value and range have to be handed over along with it, or the getters would jump to
	// the component's own defaults.
	UPROPERTY(SliderBehaviour, CPF_Transient)
	TObjectPtr<UUISlider> SliderBehaviour;

private:
	// Tells the axis and not the sense: LeftToRight and RightToLeft both give true, and any other
	// direction counts as vertical. Code that needs to know which end is the minimum has to look
	// at Direction.
	bool IsHorizontal() const { return Direction == EUISliderDirectionType::LeftToRight || Direction == EUISliderDirectionType::RightToLeft; }
	// Listens to the component, so the control's events follow what the component accepted and not
	// what a caller asked for.
	void OnSliderValueChanged(float NewValue);
};
