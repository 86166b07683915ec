/*
 * Declares a selectable whose boolean value is written through one private path, SetIsOnInternal,
 * with a flag that says whether listeners hear of the change. Pointer handlers feed the press
 * state and the clicks, Flip turns the current value round through the virtual SetIsOn, and
 * ApplyToggleVisuals puts the result on the transition target. The group and the toggle know each
 * other only by weak pointers, so neither keeps the other alive and both must expect the other to
 * be gone.
 */
#pragma once
// UUIToggle: an on/off value that a click flips. It counts pressing pointers like the button, so
// several fingers flip it once, shows its value on a colour, a brush or a script transition, and
// keeps its group's single selection in step with its own value.
#include "CoreMinimal.h"
#include "Containers/Set.h"
#include "Event/VessaPointerClickInterface.h"
#include "Event/VessaPointerDoubleClickInterface.h"
#include "Event/VessaUIEventDelegate.h"
#include "Geometry/VessaUIImageBrush.h"
#include "UISelectable.h"
#include "UObject/ScriptDelegates.h"
#include "UObject/WeakObjectPtr.h"

// Names are enough for the pointers below. The group and transition headers come at the end
// instead, because both include this one and would otherwise meet a class not yet declared.
class UUIToggleGroup;
class UUIToggleTransition;
class UVessaTweener;
class UVessaVisual;

DECLARE_DYNAMIC_MULTICAST_DELEGATE_OneParam(FUIToggleValueChangedEvent, bool, Value);

class UUIToggle : public UUISelectable, public IVessaPointerClickInterface, public IVessaPointerDoubleClickInterface
{
	UCLASS_BODY(UUIToggle, UUISelectable, VessaGUIControls)
	IMPLEMENTS_INTERFACE(IVessaPointerClickInterface)
	IMPLEMENTS_INTERFACE(IVessaPointerDoubleClickInterface)

public:
	using FNativeEvent = TMulticastDelegate<void()>;
	using FNativeValueEvent = TMulticastDelegate<void(bool)>;

	UUIToggle();

	void Awake() override;
	void Start() override;
	void OnDestroy() override;

	bool OnPointerEnter_Implementation(UVessaPointerEventData* EventData) override;
	bool OnPointerExit_Implementation(UVessaPointerEventData* EventData) override;
	bool OnPointerDown_Implementation(UVessaPointerEventData* EventData) override;
	bool OnPointerUp_Implementation(UVessaPointerEventData* EventData) override;
	bool OnPointerClick_Implementation(UVessaPointerEventData* EventData) override;
	bool OnPointerDoubleClick_Implementation(UVessaPointerEventData* EventData) override;

	// The notifying setter; clicks and the group go through it.
	UFUNCTION(SetIsOn, FUNC_BlueprintCallable, "Value")
	virtual void SetIsOn(bool Value);
	UFUNCTION(GetIndexInGroup, FUNC_BlueprintCallable)
	virtual int32 GetIndexInGroup();

	// Goes through the virtual SetIsOn, so a subclass that overrides it also catches this call.
	UFUNCTION(SetValue, FUNC_BlueprintCallable, "Value")
	void SetValue(bool Value) { SetIsOn(Value); }
	// Bypasses the virtual SetIsOn, so an override of that setter does not run for this call.
	UFUNCTION(SetIsOnWithoutNotify, FUNC_BlueprintCallable, "Value")
	void SetIsOnWithoutNotify(bool Value) { SetIsOnInternal(Value, false); }
	UFUNCTION(SetValueWithoutNotify, FUNC_BlueprintCallable, "Value")
	void SetValueWithoutNotify(bool Value) { SetIsOnInternal(Value, false); }
	UFUNCTION(GetValue, FUNC_BlueprintCallable)
	bool GetValue() const { return bIsOn; }
	UFUNCTION(SetOnColor, FUNC_BlueprintCallable, "Value")
	void SetOnColor(FColor Value);
	UFUNCTION(GetOnColor, FUNC_BlueprintCallable)
	FColor GetOnColor() const { return OnColor; }
	UFUNCTION(SetOffColor, FUNC_BlueprintCallable, "Value")
	void SetOffColor(FColor Value);
	UFUNCTION(GetOffColor, FUNC_BlueprintCallable)
	FColor GetOffColor() const { return OffColor; }
	UFUNCTION(SetToggleTransitionTarget, FUNC_BlueprintCallable, "Value")
	void SetToggleTransitionTarget(UVessaVisual* Value);
	// Null when no target was set or when the target has been destroyed, since the reference is
	// weak.
	UFUNCTION(GetToggleTransitionTarget, FUNC_BlueprintCallable)
	UVessaVisual* GetToggleTransitionTarget() const { return ToggleTransitionTarget.Get(); }
	UFUNCTION(SetToggleGroup, FUNC_BlueprintCallable, "InGroupComp")
	void SetToggleGroup(UUIToggleGroup* InGroupComp);
	UFUNCTION(GetToggleGroup, FUNC_BlueprintCallable)
	UUIToggleGroup* GetToggleGroup() const { return ToggleGroup.Get(); }
	// Stores the flag and nothing else: this call looks for no group and leaves ToggleGroup as it
	// is.
	UFUNCTION(SetAutoFindToggleGroupInParent, FUNC_BlueprintCallable, "InValue")
	void SetAutoFindToggleGroupInParent(bool InValue) { bAutoFindToggleGroupInParent = InValue; }

	// Native configuration of the controls that wrap the toggle.
	void SetToggleTransitionType(EUISelectableTransitionType Value) { ToggleTransitionType = Value; }
	// The inline setters around here store their value without redrawing; ApplyToggleVisuals has
	// to run before a changed brush shows.
	EUISelectableTransitionType GetToggleTransitionType() const { return ToggleTransitionType; }
	void SetCustomToggleTransition(UUIToggleTransition* Value);
	void SetOnImageBrush(const FVessaUIImageBrush& Value) { OnImageBrush = Value; }
	void SetOffImageBrush(const FVessaUIImageBrush& Value) { OffImageBrush = Value; }
	void SetToggleDuration(float Value) { ToggleDuration = Value; }
	float GetToggleDuration() const { return ToggleDuration; }
	bool IsTogglePressed() const { return bTogglePressed; }
	// Shows the value on the target; animated only once started and enabled.
	void ApplyToggleVisuals(bool bImmediate);

	UPROPERTY(ToggleTransitionTarget, CPF_Edit)
	TWeakObjectPtr<UVessaVisual> ToggleTransitionTarget;
	UPROPERTY(ToggleTransitionType, CPF_Edit)
	EUISelectableTransitionType ToggleTransitionType = EUISelectableTransitionType::Color;
	UPROPERTY(CustomToggleTransition, CPF_Edit)
	TWeakObjectPtr<UUIToggleTransition> CustomToggleTransition;
	UPROPERTY(ToggleTransitionTweener, CPF_Transient)
	TObjectPtr<UVessaTweener> ToggleTransitionTweener;
	UPROPERTY(OnColor, CPF_Edit)
	FColor OnColor = FColor(255, 255, 255, 255);
	// The same white as OnColor with alpha 0, so by default the colour transition fades the target
	// out instead of tinting it.
	UPROPERTY(OffColor, CPF_Edit)
	FColor OffColor = FColor(255, 255, 255, 0);
	UPROPERTY(OnImageBrush, CPF_Edit)
	FVessaUIImageBrush OnImageBrush;
	UPROPERTY(OffImageBrush, CPF_Edit)
	FVessaUIImageBrush OffImageBrush;
	UPROPERTY(ToggleDuration, CPF_Edit)
	float ToggleDuration = 0.2f;
	// A new toggle starts on, so with the default value its first flip turns it off.
	UPROPERTY(bIsOn, CPF_Edit)
	bool bIsOn = true;
	UPROPERTY(ToggleGroup, CPF_Edit)
	TWeakObjectPtr<UUIToggleGroup> ToggleGroup;
	UPROPERTY(bAutoFindToggleGroupInParent, CPF_Edit)
	bool bAutoFindToggleGroupInParent = false;
	// One value change has three kinds of listener: native code, script, and the delegate that can
	// be edited on the component.
	FNativeValueEvent OnValueChangedNative;
	UPROPERTY(OnValueChangedBP, CPF_BlueprintAssignable)
	FUIToggleValueChangedEvent OnValueChangedBP;
	UPROPERTY(OnValueChanged, CPF_Edit)
	FVessaUIEventDelegate OnValueChanged;
	FNativeEvent OnHoveredNative;
	FNativeEvent OnUnhoveredNative;
	FNativeEvent OnPressedNative;
	FNativeEvent OnReleasedNative;

private:
	// A silent change passes false for bNotify.
	void SetIsOnInternal(bool Value, bool bNotify);
	void Flip() { SetIsOn(!bIsOn); }

	// One flag for the whole toggle, while the set below tells pointers apart: (0, 1) and (1, 1)
	// are two entries, because two users may have the same pointer id.
	bool bTogglePressed = false;
	// (user index, pointer id) of every pointer that pressed and has not been released.
	TSet<TPair<int32, int32>> TogglePressingPointers;
};

// The reflected members above name these classes; every file that sees this one sees them whole.
#include "Interaction/UIToggleGroup.h"
#include "Interaction/UIToggleTransition.h"
