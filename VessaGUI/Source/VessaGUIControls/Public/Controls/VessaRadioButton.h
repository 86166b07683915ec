/*
 * Keeps a three-valued check state on top of a toggle component whose change handler reports only
 * on or off. SetIsChecked calls SetIsOn, which calls SetCheckedState, so the setters meet in one
 * method. Changes go out as a bool event and as a state event, each with a native twin. Group
 * membership lives in the component, not here. The class doesn't derive from the toggle control,
 * so a change made there isn't inherited.
 */
#pragma once
// UVessaRadioButton: a round box with a dot. Radio buttons exclude each other through a toggle
// group: by default each joins the first group among its ancestors, or one is set explicitly.
// Like the toggle it keeps a three-valued check state; a click on an undetermined radio button
// checks it.
#include "Controls/VessaToggle.h"

DECLARE_DYNAMIC_MULTICAST_DELEGATE_OneParam(FVessaRadioButtonChangedEvent, bool, bIsOn);
// Carries the full state, which the bool event above can't: a bool has no value for undetermined.
DECLARE_DYNAMIC_MULTICAST_DELEGATE_OneParam(FVessaRadioCheckStateChangedEvent, EVessaCheckState, CheckedState);

class UVessaRadioButton : public UVessaUIControl
{
	UCLASS_BODY(UVessaRadioButton, UVessaUIControl, VessaGUIControls)

public:
	using FNativeBoolEvent = TMulticastDelegate<void(bool)>;
	using FNativeStateEvent = TMulticastDelegate<void(EVessaCheckState)>;

	UVessaRadioButton() = default;

	void ApplyStyle_Implementation() override;
	void DeclareParts(TArray<FVessaPartDeclaration>& OutParts) override;
	void BuildDefaultParts() override;
	void OnPartsBound() override;

	UFUNCTION(GetCheckedState, FUNC_BlueprintCallable | FUNC_BlueprintPure)
	EVessaCheckState GetCheckedState() const;
	UFUNCTION(IsChecked, FUNC_BlueprintCallable | FUNC_BlueprintPure)
	bool IsChecked() const;
	UFUNCTION(GetIsOn, FUNC_BlueprintCallable | FUNC_BlueprintPure)
	bool GetIsOn() const;
	UFUNCTION(SetCheckedState, FUNC_BlueprintCallable, "InCheckedState")
	void SetCheckedState(EVessaCheckState InCheckedState);
	// Maps true to Checked and false to Unchecked. The undetermined state can't be reached from
	// here, only by passing it to SetCheckedState.
	UFUNCTION(SetIsOn, FUNC_BlueprintCallable, "bInIsOn")
	void SetIsOn(bool bInIsOn) { SetCheckedState(bInIsOn ? EVessaCheckState::Checked : EVessaCheckState::Unchecked); }
	UFUNCTION(SetIsChecked, FUNC_BlueprintCallable, "bInIsChecked")
	void SetIsChecked(bool bInIsChecked) { SetIsOn(bInIsChecked); }
	UFUNCTION(GetAcceptedMouseButtons, FUNC_BlueprintCallable | FUNC_BlueprintPure)
	int32 GetAcceptedMouseButtons() const { return AcceptedMouseButtons; }
	UFUNCTION(SetAcceptedMouseButtons, FUNC_BlueprintCallable, "InAcceptedMouseButtons")
	void SetAcceptedMouseButtons(int32 InAcceptedMouseButtons);
	UFUNCTION(GetAutoGroupWithSiblings, FUNC_BlueprintCallable | FUNC_BlueprintPure)
	bool GetAutoGroupWithSiblings() const { return bAutoGroupWithSiblings; }
	// On: joins the first live group among the ancestors when it has none yet.
	UFUNCTION(SetAutoGroupWithSiblings, FUNC_BlueprintCallable, "bInAutoGroupWithSiblings")
	void SetAutoGroupWithSiblings(bool bInAutoGroupWithSiblings);
	// Asks for the group instead of reading a field, because this class has none to read; the
	// answer is the component's.
	UFUNCTION(GetToggleGroup, FUNC_BlueprintCallable | FUNC_BlueprintPure)
	UUIToggleGroup* GetToggleGroup() const;
	// Goes to the component; the control stores nothing.
	UFUNCTION(SetToggleGroup, FUNC_BlueprintCallable, "InGroup")
	void SetToggleGroup(UUIToggleGroup* InGroup);
	UFUNCTION(GetStyle, FUNC_BlueprintCallable | FUNC_BlueprintPure)
	FVessaRadioButtonStyle GetStyle() const { return Style; }
	UFUNCTION(SetStyle, FUNC_BlueprintCallable, "InStyle")
	void SetStyle(const FVessaRadioButtonStyle& InStyle);

	void RefreshDotColor(bool bForce);

	// Null until the parts are bound, so callers that run early must check it.
	UUIToggle* GetToggleBehaviour() const { return ToggleBehaviour; }
	UVessaWidget* GetBoxNode() const { return BoxNode; }
	UVessaWidget* GetDotNode() const { return DotNode; }

	UPROPERTY(Style, CPF_Edit | CPF_BlueprintVisible)
	FVessaRadioButtonStyle Style;
	// On by default, so a radio button placed under a group needs no setup to take part in it.
	// Switch it off for one that must stay on its own.
	UPROPERTY(bAutoGroupWithSiblings, CPF_Edit | CPF_BlueprintVisible)
	bool bAutoGroupWithSiblings = true;
	// Stored apart from CheckedState, and too narrow for the third value. A direct write to either
	// field leaves the other unchanged, so at runtime go through the setters.
	UPROPERTY(bIsOn, CPF_Edit | CPF_BlueprintVisible)
	bool bIsOn = false;
	UPROPERTY(CheckedState, CPF_Edit | CPF_BlueprintVisible)
	EVessaCheckState CheckedState = EVessaCheckState::Unchecked;
	UPROPERTY(AcceptedMouseButtons, CPF_Edit | CPF_BlueprintVisible)
	int32 AcceptedMouseButtons = 1;
	UPROPERTY(OnToggleChanged, CPF_BlueprintAssignable)
	FVessaRadioButtonChangedEvent OnToggleChanged;
	FNativeBoolEvent OnToggleChangedNative;
	// Bind this one where undetermined has to be told from unchecked; OnToggleChanged and
	// OnValueChangedBP pass only a bool.
	UPROPERTY(OnCheckStateChanged, CPF_BlueprintAssignable)
	FVessaRadioCheckStateChangedEvent OnCheckStateChanged;
	FNativeStateEvent OnCheckStateChangedNative;
	UPROPERTY(OnValueChangedBP, CPF_BlueprintAssignable)
	FVessaRadioButtonChangedEvent OnValueChangedBP;

protected:
	UPROPERTY(BoxNode, CPF_Transient)
	TObjectPtr<UVessaWidget> BoxNode;
	UPROPERTY(DotNode, CPF_Transient)
	TObjectPtr<UVessaWidget> DotNode;
	// Transient, so it isn't saved with the control; the saved settings are in the editable fields
	// above and have to be applied to the component of each new instance.
	UPROPERTY(ToggleBehaviour, CPF_Transient)
	TObjectPtr<UUIToggle> ToggleBehaviour;

private:
	// Receives only on or off from the component, so the undetermined state has to be tracked by
	// the control itself.
	void HandleToggleValueChanged(bool bValue);
	// Takes the state as an argument, so the value announced is the one the caller chose.
	void RaiseCheckStateChanged(EVessaCheckState State);
};
