/*
 * Declares a three-state check box that sits on top of a two-state toggle component. Control
 * enters through the setters, where SetIsChecked and SetIsOn both end in SetCheckedState, or from
 * the component through a handler that receives a bool. Results leave as paired script and native
 * events, one pair with a bool and one with the full state. The part pointers and the component
 * pointer are filled during initialisation, so the base class's order of binding, OnPartsBound and
 * first ApplyStyle matters to everything that uses them.
 */
#pragma once
// UVessaToggle: a check box. Its "Box" part carries the toggle component and the interactive
// face; inside it the "Tick" glyph, or the "Mark" image of the state's brush, shows the state.
// The check state has a third value, Undetermined, which only the control knows: the component
// is then off, and a click leaves Undetermined for Unchecked.
#include "Core/VessaUIControl.h"
#include "Interaction/UIToggle.h"
#include "Style/VessaUIStyles.h"
#include "UObject/ScriptDelegates.h"

// Unchecked and Checked share the numbers of false and true, but Undetermined is 2, so a cast to
// bool would turn it into true. Compare with Checked instead.
UENUM(EVessaCheckState, uint8, VessaGUIControls, Unchecked = 0, Checked = 1, Undetermined = 2)

DECLARE_DYNAMIC_MULTICAST_DELEGATE_OneParam(FVessaToggleChangedEvent, bool, bIsOn);
DECLARE_DYNAMIC_MULTICAST_DELEGATE_OneParam(FVessaCheckStateChangedEvent, EVessaCheckState, CheckedState);

namespace VessaControls
{
// The state a check control shows: the component's value once it has one, except that
// Undetermined is the control's own and stays until it is set otherwise.
VESSAGUICONTROLS_API EVessaCheckState ReadCheckState(const UUIToggle* Toggle, EVessaCheckState Stored);
}
DECLARE_DYNAMIC_MULTICAST_DELEGATE(FVessaToggleSimpleEvent);

class UVessaToggle : public UVessaUIControl
{
	UCLASS_BODY(UVessaToggle, UVessaUIControl, VessaGUIControls)

public:
	using FNativeBoolEvent = TMulticastDelegate<void(bool)>;
	using FNativeStateEvent = TMulticastDelegate<void(EVessaCheckState)>;
	using FNativeEvent = TMulticastDelegate<void()>;

	UVessaToggle() = default;

	// The base's SetStyleSource and SetStyleVariant run this again even for an unchanged value, so
	// nothing done here may pile up from one run to the next.
	void ApplyStyle_Implementation() override;
	// A Target that is set is an address inside this control, so the entries must not be kept
	// beyond its lifetime.
	void DeclareParts(TArray<FVessaPartDeclaration>& OutParts) override;
	// Skipped when a designed tree or a template supplies the content, so later steps cannot
	// assume that the parts were made here.
	void BuildDefaultParts() override;
	void OnPartsBound() override;

	UFUNCTION(GetCheckedState, FUNC_BlueprintCallable | FUNC_BlueprintPure)
	EVessaCheckState GetCheckedState() const;
	// A bool cannot tell three states apart; where Undetermined matters, use GetCheckedState.
	UFUNCTION(IsChecked, FUNC_BlueprintCallable | FUNC_BlueprintPure)
	bool IsChecked() const;
	UFUNCTION(GetIsOn, FUNC_BlueprintCallable | FUNC_BlueprintPure)
	bool GetIsOn() const;
	UFUNCTION(SetCheckedState, FUNC_BlueprintCallable, "InCheckedState")
	void SetCheckedState(EVessaCheckState InCheckedState);
	// True becomes Checked and false becomes Unchecked, so neither this nor SetIsChecked can ever
	// set Undetermined.
	UFUNCTION(SetIsOn, FUNC_BlueprintCallable, "bInIsOn")
	void SetIsOn(bool bInIsOn) { SetCheckedState(bInIsOn ? EVessaCheckState::Checked : EVessaCheckState::Unchecked); }
	UFUNCTION(SetIsChecked, FUNC_BlueprintCallable, "bInIsChecked")
	void SetIsChecked(bool bInIsChecked) { SetIsOn(bInIsChecked); }
	UFUNCTION(GetAcceptedMouseButtons, FUNC_BlueprintCallable | FUNC_BlueprintPure)
	int32 GetAcceptedMouseButtons() const { return AcceptedMouseButtons; }
	UFUNCTION(SetAcceptedMouseButtons, FUNC_BlueprintCallable, "InAcceptedMouseButtons")
	void SetAcceptedMouseButtons(int32 InAcceptedMouseButtons);
	UFUNCTION(GetClickMethod, FUNC_BlueprintCallable | FUNC_BlueprintPure)
	EVessaUIClickMethod GetClickMethod() const { return ClickMethod; }
	UFUNCTION(SetClickMethod, FUNC_BlueprintCallable, "InMethod")
	void SetClickMethod(EVessaUIClickMethod InMethod);
	UFUNCTION(GetTouchMethod, FUNC_BlueprintCallable | FUNC_BlueprintPure)
	EVessaUITouchMethod GetTouchMethod() const { return TouchMethod; }
	UFUNCTION(SetTouchMethod, FUNC_BlueprintCallable, "InMethod")
	void SetTouchMethod(EVessaUITouchMethod InMethod);
	UFUNCTION(GetPressMethod, FUNC_BlueprintCallable | FUNC_BlueprintPure)
	EVessaUIPressMethod GetPressMethod() const { return PressMethod; }
	UFUNCTION(SetPressMethod, FUNC_BlueprintCallable, "InMethod")
	void SetPressMethod(EVessaUIPressMethod InMethod);
	UFUNCTION(IsPressed, FUNC_BlueprintCallable | FUNC_BlueprintPure)
	bool IsPressed() const;
	// Returns a copy of the inline record, not the resolved style: with a project sheet and the
	// ProjectStyleSheet source, ResolveStyle ignores this record.
	UFUNCTION(GetStyle, FUNC_BlueprintCallable | FUNC_BlueprintPure)
	FVessaToggleStyle GetStyle() const { return Style; }
	UFUNCTION(SetStyle, FUNC_BlueprintCallable, "InStyle")
	void SetStyle(const FVessaToggleStyle& InStyle);

	// Shows the state's mark or glyph; forced, the off colour is written even when unchanged.
	void RefreshCheckVisuals(bool bForce);

	UUIToggle* GetToggleBehaviour() const { return ToggleBehaviour; }
	UVessaWidget* GetBoxNode() const { return BoxNode; }
	UVessaWidget* GetTickNode() const { return TickNode; }
	UVessaWidget* GetMarkNode() const { return MarkNode; }

	UPROPERTY(Style, CPF_Edit | CPF_BlueprintVisible)
	FVessaToggleStyle Style;
	UPROPERTY(ClickMethod, CPF_Edit | CPF_BlueprintVisible)
	EVessaUIClickMethod ClickMethod = EVessaUIClickMethod::DownAndUp;
	UPROPERTY(TouchMethod, CPF_Edit | CPF_BlueprintVisible)
	EVessaUITouchMethod TouchMethod = EVessaUITouchMethod::DownAndUp;
	UPROPERTY(PressMethod, CPF_Edit | CPF_BlueprintVisible)
	EVessaUIPressMethod PressMethod = EVessaUIPressMethod::DownAndUp;
	UPROPERTY(AcceptedMouseButtons, CPF_Edit | CPF_BlueprintVisible)
	int32 AcceptedMouseButtons = 1;
	// Writing this field directly bypasses SetCheckedState and whatever that setter does beyond
	// storing the value.
	UPROPERTY(CheckedState, CPF_Edit | CPF_BlueprintVisible)
	EVessaCheckState CheckedState = EVessaCheckState::Unchecked;
	UPROPERTY(bIsOn, CPF_Edit | CPF_BlueprintVisible)
	bool bIsOn = false;
	// Each event fires its native twin first; OnValueChangedBP has none.
	UPROPERTY(OnToggleChanged, CPF_BlueprintAssignable)
	FVessaToggleChangedEvent OnToggleChanged;
	// Not a reflected property, so only native code can bind to it.
	FNativeBoolEvent OnToggleChangedNative;
	UPROPERTY(OnCheckStateChanged, CPF_BlueprintAssignable)
	FVessaCheckStateChangedEvent OnCheckStateChanged;
	FNativeStateEvent OnCheckStateChangedNative;
	UPROPERTY(OnValueChangedBP, CPF_BlueprintAssignable)
	FVessaToggleChangedEvent OnValueChangedBP;
	UPROPERTY(OnPressed, CPF_BlueprintAssignable)
	FVessaToggleSimpleEvent OnPressed;
	FNativeEvent OnPressedNative;
	UPROPERTY(OnReleased, CPF_BlueprintAssignable)
	FVessaToggleSimpleEvent OnReleased;
	FNativeEvent OnReleasedNative;
	UPROPERTY(OnHovered, CPF_BlueprintAssignable)
	FVessaToggleSimpleEvent OnHovered;
	FNativeEvent OnHoveredNative;
	UPROPERTY(OnUnhovered, CPF_BlueprintAssignable)
	FVessaToggleSimpleEvent OnUnhovered;
	FNativeEvent OnUnhoveredNative;

protected:
	// Null until the parts are bound, and transient, so it is not saved. GetBoxNode returns it
	// unchecked, so callers must allow for null.
	UPROPERTY(BoxNode, CPF_Transient)
	TObjectPtr<UVessaWidget> BoxNode;
	UPROPERTY(TickNode, CPF_Transient)
	TObjectPtr<UVessaWidget> TickNode;
	UPROPERTY(MarkNode, CPF_Transient)
	TObjectPtr<UVessaWidget> MarkNode;
	UPROPERTY(ToggleBehaviour, CPF_Transient)
	TObjectPtr<UUIToggle> ToggleBehaviour;

private:
	// The bool means Undetermined cannot arrive by this route.
	void HandleToggleValueChanged(bool bValue);
	void CopyMethodsIntoToggle();
	void RaiseCheckStateChanged(EVessaCheckState State);

	bool bApplyingCheckedState = false;
};
