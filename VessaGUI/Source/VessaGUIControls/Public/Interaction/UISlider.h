/*
 * Holds a number between two bounds and mirrors it in a fill and a handle. SetValue and
 * SetValueWithoutNotify meet in SetValueClamped, where a flag decides whether listeners hear of
 * the change. Pointer and controller capture are tracked by two separate flags, with begin and end
 * events of their own, so a listener can tell a value still being held from one that has been let
 * go.
 */
#pragma once
// UUISlider: a value between a minimum and a maximum, optionally whole and stepped, shown by a
// handle and a fill. A pointer holds it while pressing or dragging; a controller holds it after a
// submit press so that navigation along it changes the value instead of moving focus away.
#include "CoreMinimal.h"
#include "Event/VessaPointerDragInterface.h"
#include "Event/VessaUIEventDelegate.h"
#include "UISelectable.h"
#include "UObject/ScriptDelegates.h"
#include "UObject/WeakObjectPtr.h"

// A type of its own although it has the same names as the scrollbar's enum; the two do not convert
// into each other. A direction added here also needs a place in IsHorizontal and IsReversed, or it
// counts as vertical and not reversed.
UENUM(EUISliderDirectionType, uint8, VessaGUIControls, LeftToRight, RightToLeft, BottomToTop, TopToBottom)

DECLARE_DYNAMIC_MULTICAST_DELEGATE_OneParam(FUISliderValueChangedEvent, float, Value);

class UUISlider : public UUISelectable, public IVessaPointerDragInterface
{
	UCLASS_BODY(UUISlider, UUISelectable, VessaGUIControls)
	IMPLEMENTS_INTERFACE(IVessaPointerDragInterface)

public:
	using FNativeEvent = TMulticastDelegate<void()>;
	using FNativeValueEvent = TMulticastDelegate<void(float)>;

	UUISlider();

	void Start() override;
	void OnDisable() override;
	void OnInteractableChanged(bool Interactable) override;
	void OnDimensionsChanged(bool PivotChanged, bool WidthChanged, bool HeightChanged) override;
	void OnChildDimensionsChanged(UVessaWidget* Child, bool PivotChanged, bool WidthChanged, bool HeightChanged) override;

	bool OnPointerDown_Implementation(UVessaPointerEventData* EventData) override;
	bool OnPointerUp_Implementation(UVessaPointerEventData* EventData) override;
	bool OnPointerDeselect_Implementation(UVessaBaseEventData* EventData) override;
	bool OnPointerBeginDrag_Implementation(UVessaPointerEventData* EventData) override;
	bool OnPointerDrag_Implementation(UVessaPointerEventData* EventData) override;
	bool OnPointerEndDrag_Implementation(UVessaPointerEventData* EventData) override;
	bool OnNavigate_Implementation(EVessaUINavigationDirection Direction, TScriptInterface<IVessaNavigationInterface>& Result) override;

	UFUNCTION(GetValue, FUNC_BlueprintCallable)
	float GetValue() const { return Value; }
	UFUNCTION(GetMinValue, FUNC_BlueprintCallable)
	float GetMinValue() const { return MinValue; }
	UFUNCTION(GetMaxValue, FUNC_BlueprintCallable)
	float GetMaxValue() const { return MaxValue; }
	UFUNCTION(GetWholeNumber, FUNC_BlueprintCallable)
	bool GetWholeNumber() const { return WholeNumbers; }
	UFUNCTION(GetFill, FUNC_BlueprintCallable)
	UVessaWidget* GetFill() const { return Fill.Get(); }
	UFUNCTION(GetHandle, FUNC_BlueprintCallable)
	UVessaWidget* GetHandle() const { return Handle.Get(); }
	UFUNCTION(GetDirectionType, FUNC_BlueprintCallable)
	EUISliderDirectionType GetDirectionType() const { return DirectionType; }
	UFUNCTION(GetNavigationChangeInterval, FUNC_BlueprintCallable)
	float GetNavigationChangeInterval() const { return NavigationChangeInterval; }
	UFUNCTION(GetStepSize, FUNC_BlueprintCallable)
	float GetStepSize() const { return StepSize; }
	UFUNCTION(GetMouseUsesStep, FUNC_BlueprintCallable)
	bool GetMouseUsesStep() const { return MouseUsesStep; }
	UFUNCTION(GetRequiresControllerLock, FUNC_BlueprintCallable)
	bool GetRequiresControllerLock() const { return RequiresControllerLock; }
	UFUNCTION(IsControllerCaptured, FUNC_BlueprintCallable)
	bool IsControllerCaptured() const { return bControllerCaptured; }
	UFUNCTION(IsMouseCaptured, FUNC_BlueprintCallable)
	bool IsMouseCaptured() const { return bMouseCaptured; }
	// Reports the flag set by SetLocked and nothing else. RequiresControllerLock and the capture
	// flags are separate, so a slider held by a controller can still return false here.
	UFUNCTION(IsLocked, FUNC_BlueprintCallable)
	bool IsLocked() const { return bLocked; }
	// The value as a fraction of the range; 0 for an empty range.
	float GetNormalizedValue() const;

	// Differs from SetValueWithoutNotify in the flag alone, so both forms accept and limit values
	// in the same way.
	UFUNCTION(SetValue, FUNC_BlueprintCallable, "InValue")
	void SetValue(float InValue) { SetValueClamped(InValue, true); }
	UFUNCTION(SetValueWithoutNotify, FUNC_BlueprintCallable, "InValue")
	void SetValueWithoutNotify(float InValue) { SetValueClamped(InValue, false); }
	UFUNCTION(SetMinValue, FUNC_BlueprintCallable, "InMinValue", "KeepRelativeValue", "FireEvent")
	void SetMinValue(float InMinValue, bool KeepRelativeValue, bool FireEvent);
	// Keeping the relative value means holding the fraction and not the number. With a range of 0
	// to 10 and a value of 5, raising the maximum to 20 makes the value 10 if the fraction is
	// kept, and leaves it at 5 otherwise.
	UFUNCTION(SetMaxValue, FUNC_BlueprintCallable, "InMaxValue", "KeepRelativeValue", "FireEvent")
	void SetMaxValue(float InMaxValue, bool KeepRelativeValue, bool FireEvent);
	UFUNCTION(SetWholeNumbers, FUNC_BlueprintCallable, "InValue")
	void SetWholeNumbers(bool InValue);
	UFUNCTION(SetDirectionType, FUNC_BlueprintCallable, "InDirection")
	void SetDirectionType(EUISliderDirectionType InDirection);
	UFUNCTION(SetFill, FUNC_BlueprintCallable, "InFill")
	void SetFill(UVessaWidget* InFill);
	UFUNCTION(SetHandle, FUNC_BlueprintCallable, "InHandle")
	void SetHandle(UVessaWidget* InHandle);
	// Negative steps become 0. The current value is not touched, so it may lie between two steps
	// of the new size until it next changes.
	UFUNCTION(SetStepSize, FUNC_BlueprintCallable, "InValue")
	void SetStepSize(float InValue) { StepSize = FMath::Max(InValue, 0.f); }
	UFUNCTION(SetMouseUsesStep, FUNC_BlueprintCallable, "InValue")
	void SetMouseUsesStep(bool InValue) { MouseUsesStep = InValue; }
	// Stores the flag and does nothing more: a capture already in progress is not ended by this
	// call.
	UFUNCTION(SetLocked, FUNC_BlueprintCallable, "InValue")
	void SetLocked(bool InValue) { bLocked = InValue; }
	// Stored as given, unlike the scrollbar's setter, which clamps to 0..1. A slider's range can
	// be wider than that, so the same limit would not fit here.
	UFUNCTION(SetNavigationChangeInterval, FUNC_BlueprintCallable, "InValue")
	void SetNavigationChangeInterval(float InValue) { NavigationChangeInterval = InValue; }
	UFUNCTION(SetRequiresControllerLock, FUNC_BlueprintCallable, "InValue")
	void SetRequiresControllerLock(bool InValue);
	UFUNCTION(SetControllerCaptured, FUNC_BlueprintCallable, "InValue")
	void SetControllerCaptured(bool InValue);

	void SetValueClamped(float InValue, bool bNotify);
	void UpdateVisuals();

	UPROPERTY(Value, CPF_Edit)
	float Value = 0.f;
	// Together with MaxValue this turns the value into a fraction: in a range of 10 to 30, a value
	// of 15 is (15 - 10) / (30 - 10) = 0.25. Equal bounds would divide by zero, which is why an
	// empty range is a case of its own.
	UPROPERTY(MinValue, CPF_Edit)
	float MinValue = 0.f;
	UPROPERTY(MaxValue, CPF_Edit)
	float MaxValue = 1.f;
	UPROPERTY(WholeNumbers, CPF_Edit)
	bool WholeNumbers = false;
	UPROPERTY(Fill, CPF_Edit)
	TWeakObjectPtr<UVessaWidget> Fill;
	UPROPERTY(Handle, CPF_Edit)
	TWeakObjectPtr<UVessaWidget> Handle;
	UPROPERTY(DirectionType, CPF_Edit)
	EUISliderDirectionType DirectionType = EUISliderDirectionType::LeftToRight;
	UPROPERTY(NavigationChangeInterval, CPF_Edit)
	float NavigationChangeInterval = 0.1f;
	// With the default range of 0 to 1 this gives 100 steps. It is an absolute amount, so a range
	// of 0 to 10 has 1000 steps unless the size is changed too.
	UPROPERTY(StepSize, CPF_Edit)
	float StepSize = 0.01f;
	UPROPERTY(MouseUsesStep, CPF_Edit)
	bool MouseUsesStep = false;
	UPROPERTY(RequiresControllerLock, CPF_Edit)
	bool RequiresControllerLock = true;
	// Transient like bMouseCaptured: a capture belongs to the running session and is not saved
	// with the slider.
	UPROPERTY(bControllerCaptured, CPF_Transient)
	bool bControllerCaptured = false;
	UPROPERTY(bMouseCaptured, CPF_Transient)
	bool bMouseCaptured = false;
	UPROPERTY(bLocked, CPF_Edit)
	bool bLocked = false;
	// Fill and handle each have an area of their own, since the two widgets may sit under
	// different parents.
	UPROPERTY(FillArea, CPF_Transient)
	TWeakObjectPtr<UVessaWidget> FillArea;
	UPROPERTY(HandleArea, CPF_Transient)
	TWeakObjectPtr<UVessaWidget> HandleArea;
	UPROPERTY(OnValueChangedBP, CPF_BlueprintAssignable)
	FUISliderValueChangedEvent OnValueChangedBP;
	UPROPERTY(OnValueChanged, CPF_Edit)
	FVessaUIEventDelegate OnValueChanged;
	// The four capture events carry no argument, so a listener that needs the number has to ask
	// GetValue. They are native events without a Blueprint counterpart here.
	FNativeEvent OnMouseCaptureBeginNative;
	FNativeEvent OnMouseCaptureEndNative;
	FNativeEvent OnControllerCaptureBeginNative;
	FNativeEvent OnControllerCaptureEndNative;
	FNativeValueEvent OnValueChangedNative;

private:
	bool IsHorizontal() const { return DirectionType == EUISliderDirectionType::LeftToRight || DirectionType == EUISliderDirectionType::RightToLeft; }
	// TopToBottom counts as reversed because positions are y-up: the minimum then lies at the
	// upper edge, where the coordinate is largest.
	bool IsReversed() const { return DirectionType == EUISliderDirectionType::RightToLeft || DirectionType == EUISliderDirectionType::TopToBottom; }
	// Rounding can leave the range, so the bounds have to be applied after it: with a maximum of
	// 2.6, the value 2.6 rounds to 3. The method is const and returns the result, which the caller
	// has to store.
	float RoundAndClamp(float InValue) const;
	// Takes both ends even when one changes, so the old and new ranges can be compared. A fraction
	// that is to be kept has to be worked out before MinValue and MaxValue are overwritten.
	void SetBound(float NewMin, float NewMax, bool KeepRelativeValue, bool FireEvent);
	void PointerToValue(const UVessaPointerEventData* EventData);
	void EndControllerCapture();
	void EndMouseCapture();
	void BeginMouseCapture();
	// Static, so the answer depends on the event data and not on the state of this slider.
	static bool IsDragCapturingPointer(const UVessaPointerEventData* EventData);
};
