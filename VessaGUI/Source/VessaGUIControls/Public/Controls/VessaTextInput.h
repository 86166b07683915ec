#pragma once
// UVessaTextInput: the styled text field. Its "Background" part is the field box and carries the
// text input component; ApplyStyle paints the box and the component's state colours from the
// text input style.
#include "Interaction/UITextInput.h"
#include "Core/VessaUIControl.h"
#include "Style/VessaUIStyles.h"

class UVessaTextInput : public UVessaUIControl
{
	UCLASS_BODY(UVessaTextInput, UVessaUIControl, VessaGUIControls)

public:
	UVessaTextInput() = default;

	void ApplyStyle() override;
	void DeclareParts(TArray<FVessaPartDeclaration>& OutParts) override;
	void BuildDefaultParts() override;
	void OnPartsBound() override;

	UFUNCTION(SetStyle, FUNC_BlueprintCallable, "InStyle")
	void SetStyle(const FVessaTextInputStyle& InStyle);
	UFUNCTION(GetStyle, FUNC_BlueprintCallable | FUNC_BlueprintPure)
	FVessaTextInputStyle GetStyle() const { return Style; }
	bool IsMultiLine() const { return bMultiLine; }
	UVessaWidget* GetBackgroundNode() const { return BackgroundNode; }
	UUITextInput* GetInputBehaviour() const { return InputBehaviour; }

	UPROPERTY(Style, CPF_Edit | CPF_BlueprintVisible)
	FVessaTextInputStyle Style;

protected:
	UPROPERTY(bMultiLine, CPF_Edit | CPF_BlueprintVisible)
	bool bMultiLine = false;
	UPROPERTY(BackgroundNode, CPF_Transient)
	TObjectPtr<UVessaWidget> BackgroundNode;
	UPROPERTY(InputBehaviour, CPF_Transient)
	TObjectPtr<UUITextInput> InputBehaviour;
};
