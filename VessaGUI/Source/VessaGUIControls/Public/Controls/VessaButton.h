/*
 * Keeps a button's settings as its own fields and leaves the pointer work to a UUIButton on the
 * face. Settings go down from the fields to that component; its events come back up and are raised
 * again here, so listeners bind to the control and need not look for the component. The component
 * exists only once the parts are there, so the fields are what holds the settings until then.
 */
#pragma once
// UVessaButton: a styled button. Its "Face" part carries the button component, shows the button
// style per interaction state and pads the optional "Content" part, a named slot for whatever
// the button shows; the button forwards the component's click, press, release and hover.
#include "Components/UIButton.h"
#include "Core/VessaUIControl.h"
#include "Math/Color.h"
#include "Style/VessaUIStyles.h"
#include "UObject/ScriptDelegates.h"
#include "VessaUIDragDrop.h"

// Carries no parameters, so a listener that needs the pointer behind a click asks
// GetButtonBehaviour for GetCurrentClickEventData, and does so during the click, because the
// earlier value is put back afterwards.
DECLARE_DYNAMIC_MULTICAST_DELEGATE(FVessaButtonClickedEvent);

class UVessaButton : public UVessaUIControl
{
	UCLASS_BODY(UVessaButton, UVessaUIControl, VessaGUIControls)

public:
	using FNativeEvent = TMulticastDelegate<void()>;

	// The node and component pointers start out null here and stay so until the parts are bound.
	UVessaButton() = default;

	TArray<FName> GetNativeSlotNames() const override;
	FName GetDefaultSlotName() const override;
	void ApplyStyle_Implementation() override;
	void DeclareParts(TArray<FVessaPartDeclaration>& OutParts) override;
	void BuildDefaultParts() override;
	void OnPartsBound() override;

	UFUNCTION(SetStyle, FUNC_BlueprintCallable, "InStyle")
	void SetStyle(const FVessaButtonStyle& InStyle);
	// A copy: changes to it reach the button only through SetStyle.
	UFUNCTION(GetStyle, FUNC_BlueprintCallable | FUNC_BlueprintPure)
	FVessaButtonStyle GetStyle() const { return Style; }
	// The tint of the interactive face; repaints at once.
	UFUNCTION(SetBackgroundColor, FUNC_BlueprintCallable, "InBackgroundColor")
	void SetBackgroundColor(FColor InBackgroundColor);
	UFUNCTION(GetBackgroundColor, FUNC_BlueprintCallable | FUNC_BlueprintPure)
	FColor GetBackgroundColor() const { return BackgroundColor; }
	// Only the alpha is used: the control's render opacity.
	UFUNCTION(SetColorAndOpacity, FUNC_BlueprintCallable, "InColorAndOpacity")
	void SetColorAndOpacity(FLinearColor InColorAndOpacity);
	UFUNCTION(GetColorAndOpacity, FUNC_BlueprintCallable | FUNC_BlueprintPure)
	FLinearColor GetColorAndOpacity() const { return ColorAndOpacity; }
	UFUNCTION(SetClickMethod, FUNC_BlueprintCallable, "InMethod")
	void SetClickMethod(EVessaUIClickMethod InMethod);
	UFUNCTION(GetClickMethod, FUNC_BlueprintCallable | FUNC_BlueprintPure)
	EVessaUIClickMethod GetClickMethod() const { return ClickMethod; }
	UFUNCTION(SetTouchMethod, FUNC_BlueprintCallable, "InMethod")
	void SetTouchMethod(EVessaUITouchMethod InMethod);
	UFUNCTION(GetTouchMethod, FUNC_BlueprintCallable | FUNC_BlueprintPure)
	EVessaUITouchMethod GetTouchMethod() const { return TouchMethod; }
	UFUNCTION(SetPressMethod, FUNC_BlueprintCallable, "InMethod")
	void SetPressMethod(EVessaUIPressMethod InMethod);
	UFUNCTION(GetPressMethod, FUNC_BlueprintCallable | FUNC_BlueprintPure)
	EVessaUIPressMethod GetPressMethod() const { return PressMethod; }
	UFUNCTION(SetAcceptedMouseButtons, FUNC_BlueprintCallable, "InAcceptedMouseButtons")
	void SetAcceptedMouseButtons(int32 InAcceptedMouseButtons);
	UFUNCTION(GetAcceptedMouseButtons, FUNC_BlueprintCallable | FUNC_BlueprintPure)
	int32 GetAcceptedMouseButtons() const { return AcceptedMouseButtons; }
	// The face becomes a drag source while this is on; turning it off destroys the source.
	UFUNCTION(SetAllowDragDrop, FUNC_BlueprintCallable, "bInAllowDragDrop")
	void SetAllowDragDrop(bool bInAllowDragDrop);
	UFUNCTION(GetAllowDragDrop, FUNC_BlueprintCallable | FUNC_BlueprintPure)
	bool GetAllowDragDrop() const { return bAllowDragDrop; }
	// Null while drag and drop is off. Do not keep the pointer across SetAllowDragDrop(false),
	// which destroys the source.
	UFUNCTION(GetDragSource, FUNC_BlueprintCallable | FUNC_BlueprintPure)
	UVessaUIDragSource* GetDragSource() const { return DragSource; }
	// The control has no pressed flag of its own; that state lives in the component, which derives
	// it from the pointers holding it down.
	UFUNCTION(IsPressed, FUNC_BlueprintCallable | FUNC_BlueprintPure)
	bool IsPressed() const;
	// Also the way to the double click, which the component raises but this control has no event
	// for.
	UUIButton* GetButtonBehaviour() const { return ButtonBehaviour; }
	UVessaWidget* GetFaceNode() const { return FaceNode; }
	UVessaWidget* GetContentNode() const { return ContentNode; }

	UPROPERTY(Style, CPF_Edit | CPF_BlueprintVisible)
	FVessaButtonStyle Style;
	// Assigning the field directly repaints nothing; SetBackgroundColor does both.
	UPROPERTY(BackgroundColor, CPF_Edit | CPF_BlueprintVisible)
	FColor BackgroundColor = FColor(255, 255, 255, 255);
	// A value of (1, 0, 0, 0.5) therefore gives half opacity and no red tint.
	UPROPERTY(ColorAndOpacity, CPF_Edit | CPF_BlueprintVisible)
	FLinearColor ColorAndOpacity = FLinearColor(1.0f, 1.0f, 1.0f, 1.0f);
	UPROPERTY(bAllowDragDrop, CPF_Edit | CPF_BlueprintVisible)
	bool bAllowDragDrop = false;
	// The click, touch and press methods are separate enum types with a field each, so changing
	// one leaves the other two as they were.
	UPROPERTY(ClickMethod, CPF_Edit | CPF_BlueprintVisible)
	EVessaUIClickMethod ClickMethod = EVessaUIClickMethod::DownAndUp;
	UPROPERTY(TouchMethod, CPF_Edit | CPF_BlueprintVisible)
	EVessaUITouchMethod TouchMethod = EVessaUITouchMethod::DownAndUp;
	UPROPERTY(PressMethod, CPF_Edit | CPF_BlueprintVisible)
	EVessaUIPressMethod PressMethod = EVessaUIPressMethod::DownAndUp;
	UPROPERTY(AcceptedMouseButtons, CPF_Edit | CPF_BlueprintVisible)
	int32 AcceptedMouseButtons = 1;
	// Each event fires its native twin first.
	UPROPERTY(OnClicked, CPF_BlueprintAssignable)
	FVessaButtonClickedEvent OnClicked;
	// The component counts pointers, so two fingers on the button give one OnPressed and one
	// OnReleased, not two of each.
	UPROPERTY(OnPressed, CPF_BlueprintAssignable)
	FVessaButtonClickedEvent OnPressed;
	UPROPERTY(OnReleased, CPF_BlueprintAssignable)
	FVessaButtonClickedEvent OnReleased;
	UPROPERTY(OnHovered, CPF_BlueprintAssignable)
	FVessaButtonClickedEvent OnHovered;
	UPROPERTY(OnUnhovered, CPF_BlueprintAssignable)
	FVessaButtonClickedEvent OnUnhovered;
	// A native listener runs before the script ones, so they already see whatever state it
	// changed.
	FNativeEvent OnClickedNative;
	FNativeEvent OnPressedNative;
	FNativeEvent OnReleasedNative;
	FNativeEvent OnHoveredNative;
	FNativeEvent OnUnhoveredNative;

protected:
	UPROPERTY(FaceNode, CPF_Transient)
	TObjectPtr<UVessaWidget> FaceNode;
	// The Content part is optional, so this can stay null even after the parts are bound.
	UPROPERTY(ContentNode, CPF_Transient)
	TObjectPtr<UVessaWidget> ContentNode;
	// Carried by the face, so it has to change together with FaceNode whenever other parts are
	// bound.
	UPROPERTY(ButtonBehaviour, CPF_Transient)
	TObjectPtr<UUIButton> ButtonBehaviour;
	UPROPERTY(DragSource, CPF_Transient)
	TObjectPtr<UVessaUIDragSource> DragSource;

private:
	// Takes no arguments, so the fields must hold the new values before the call. A newly bound
	// component knows nothing of them until they are copied, and neither does the current one
	// after a direct write to a field.
	void CopyMethodsIntoButton();
	// Goes by bAllowDragDrop, so store the flag first and call this afterwards.
	void UpdateDragSource();
};
