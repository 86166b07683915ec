#pragma once
// UVessaTextInput: the styled single- or multi-line text field. Its parts are the field box
// ("Field", which carries the text input component), the placeholder, a clipping area holding
// the edited text and an error line over it. The control keeps the configuration and the error
// line; the component does the editing, the caret, the placeholder's visibility and the menus.
// Almost every setter stores its property and passes it on at once when the part or the
// component is there; ApplyStyle passes everything again, so the order in which a screen sets
// properties and binds parts does not matter.
#include "Core/VessaUIControl.h"
#include "Interaction/UITextInput.h"
#include "Style/VessaUIStyles.h"
#include "Visuals/VessaText.h"

class UMaterialInterface;
class UVessaTextInputCustomValidation;

DECLARE_DYNAMIC_MULTICAST_DELEGATE_OneParam(FVessaTextInputChangedEvent, const FString&, Text);

class UVessaTextInput : public UVessaUIControl
{
	UCLASS_BODY(UVessaTextInput, UVessaUIControl, VessaGUIControls)

public:
	using FNativeTextEvent = TMulticastDelegate<void(const FString&)>;

	UVessaTextInput() = default;

	void ApplyStyle_Implementation() override;
	void DeclareParts(TArray<FVessaPartDeclaration>& OutParts) override;
	void BuildDefaultParts() override;
	void OnPartsBound() override;

	// Passed on to the component ------------------------------------------------------------
	UFUNCTION(SetAllowContextMenu, FUNC_BlueprintCallable, "bInAllowContextMenu")
	void SetAllowContextMenu(bool bInAllowContextMenu);
	UFUNCTION(SetAutoActivateInputWhenNavigateIn, FUNC_BlueprintCallable, "bInAutoActivate")
	void SetAutoActivateInputWhenNavigateIn(bool bInAutoActivate);
	UFUNCTION(SetClearKeyboardFocusOnCommit, FUNC_BlueprintCallable, "bInClearKeyboardFocusOnCommit")
	void SetClearKeyboardFocusOnCommit(bool bInClearKeyboardFocusOnCommit);
	UFUNCTION(SetCustomValidation, FUNC_BlueprintCallable, "InCustomValidation")
	void SetCustomValidation(UVessaTextInputCustomValidation* InCustomValidation);
	UFUNCTION(SetDisplayType, FUNC_BlueprintCallable, "InDisplayType")
	void SetDisplayType(EUITextInputDisplayType InDisplayType);
	UFUNCTION(SetIsPassword, FUNC_BlueprintCallable, "bInIsPassword")
	void SetIsPassword(bool bInIsPassword);
	UFUNCTION(SetIgnoreKeys, FUNC_BlueprintCallable, "InIgnoreKeys")
	void SetIgnoreKeys(const TArray<FKey>& InIgnoreKeys);
	UFUNCTION(SetInputType, FUNC_BlueprintCallable, "InInputType")
	void SetInputType(EUITextInputType InInputType);
	UFUNCTION(SetIsCaretMovedWhenGainFocus, FUNC_BlueprintCallable, "bInIsCaretMovedWhenGainFocus")
	void SetIsCaretMovedWhenGainFocus(bool bInIsCaretMovedWhenGainFocus);
	UFUNCTION(SetIsReadOnly, FUNC_BlueprintCallable, "bInReadOnly")
	void SetIsReadOnly(bool bInReadOnly);
	UFUNCTION(SetKeyboardType, FUNC_BlueprintCallable, "InKeyboardType")
	void SetKeyboardType(EVirtualKeyboardType InKeyboardType);
	UFUNCTION(SetMaxLength, FUNC_BlueprintCallable, "InMaxLength")
	void SetMaxLength(int32 InMaxLength);
	UFUNCTION(SetMultiLineSubmitFunctionKeys, FUNC_BlueprintCallable, "InKeys")
	void SetMultiLineSubmitFunctionKeys(const TArray<FKey>& InKeys);
	UFUNCTION(SetPasswordChar, FUNC_BlueprintCallable, "InPasswordChar")
	void SetPasswordChar(const FString& InPasswordChar);
	UFUNCTION(SetRevertTextOnEscape, FUNC_BlueprintCallable, "bInRevertTextOnEscape")
	void SetRevertTextOnEscape(bool bInRevertTextOnEscape);
	UFUNCTION(SetSelectAllTextOnCommit, FUNC_BlueprintCallable, "bInSelectAllTextOnCommit")
	void SetSelectAllTextOnCommit(bool bInSelectAllTextOnCommit);
	UFUNCTION(SetSelectAllWhenActivateInput, FUNC_BlueprintCallable, "bInSelectAll")
	void SetSelectAllWhenActivateInput(bool bInSelectAll);
	UFUNCTION(SetSubmitWhenDeactivate, FUNC_BlueprintCallable, "bInSubmitWhenDeactivate")
	void SetSubmitWhenDeactivate(bool bInSubmitWhenDeactivate);
	UFUNCTION(SetTabTypesTabCharacter, FUNC_BlueprintCallable, "bInTabTypesTabCharacter")
	void SetTabTypesTabCharacter(bool bInTabTypesTabCharacter);
	// The component raises its change notification.
	UFUNCTION(SetText, FUNC_BlueprintCallable, "InText")
	void SetText(const FString& InText);
	UFUNCTION(SetTextOverflowPolicy, FUNC_BlueprintCallable, "InOverflowPolicy")
	void SetTextOverflowPolicy(ETextOverflowPolicy InOverflowPolicy);
	UFUNCTION(SetVirtualKeyboardDismissAction, FUNC_BlueprintCallable, "InDismissAction")
	void SetVirtualKeyboardDismissAction(EVirtualKeyboardDismissAction InDismissAction);
	UFUNCTION(SetVirtualKeyboardTrigger, FUNC_BlueprintCallable, "InTrigger")
	void SetVirtualKeyboardTrigger(EVirtualKeyboardTrigger InTrigger);

	// Applied to the text parts -------------------------------------------------------------
	UFUNCTION(SetLanguage, FUNC_BlueprintCallable, "InLanguage")
	void SetLanguage(const FString& InLanguage);
	UFUNCTION(SetLastLineAlign, FUNC_BlueprintCallable, "InLastLineAlign")
	void SetLastLineAlign(EVessaTextLastLineAlign InLastLineAlign);
	UFUNCTION(SetSmallTextRaster, FUNC_BlueprintCallable, "InSmallTextRaster")
	void SetSmallTextRaster(EVessaTextSmallTextRaster InSmallTextRaster);
	UFUNCTION(SetTabSize, FUNC_BlueprintCallable, "InTabSize")
	void SetTabSize(float InTabSize);
	UFUNCTION(SetTextFlowDirection, FUNC_BlueprintCallable, "InFlowDirection")
	void SetTextFlowDirection(EVessaTextFlowDirection InFlowDirection);
	UFUNCTION(SetTextJustify, FUNC_BlueprintCallable, "InTextJustify")
	void SetTextJustify(EVessaTextJustify InTextJustify);
	// The error line keeps its right alignment.
	UFUNCTION(SetJustification, FUNC_BlueprintCallable, "InJustification")
	void SetJustification(EVessaUITextParagraphHorizontalAlign InJustification);

	// Others --------------------------------------------------------------------------------
	UFUNCTION(SetStyle, FUNC_BlueprintCallable, "InStyle")
	void SetStyle(const FVessaTextInputStyle& InStyle);
	// Writes the inline style's font only; a sheet style hides it.
	UFUNCTION(SetFont, FUNC_BlueprintCallable, "InFont")
	void SetFont(UVessaUIFontData_BaseObject* InFont);
	UFUNCTION(GetFont, FUNC_BlueprintCallable | FUNC_BlueprintPure)
	UVessaUIFontData_BaseObject* GetFont() const { return Style.Font; }
	UFUNCTION(SetPlaceholder, FUNC_BlueprintCallable, "InPlaceholder")
	void SetPlaceholder(const FText& InPlaceholder);
	UFUNCTION(SetHintText, FUNC_BlueprintCallable, "InHintText")
	void SetHintText(const FText& InHintText) { SetPlaceholder(InHintText); }
	UFUNCTION(GetPlaceholder, FUNC_BlueprintCallable | FUNC_BlueprintPure)
	FText GetPlaceholder() const { return Placeholder; }
	UFUNCTION(GetHintText, FUNC_BlueprintCallable | FUNC_BlueprintPure)
	FText GetHintText() const { return Placeholder; }
	UFUNCTION(SetMultiLine, FUNC_BlueprintCallable, "bInMultiLine")
	void SetMultiLine(bool bInMultiLine);
	UFUNCTION(SetMinimumDesiredWidth, FUNC_BlueprintCallable, "InMinimumDesiredWidth")
	void SetMinimumDesiredWidth(float InMinimumDesiredWidth);
	UFUNCTION(SetMinDesiredWidth, FUNC_BlueprintCallable, "InMinDesiredWidth")
	void SetMinDesiredWidth(float InMinDesiredWidth) { SetMinimumDesiredWidth(InMinDesiredWidth); }
	// The Text part's own material, not kept by the control.
	UFUNCTION(SetFontMaterial, FUNC_BlueprintCallable, "InMaterial")
	void SetFontMaterial(UMaterialInterface* InMaterial);
	UFUNCTION(GetFontMaterial, FUNC_BlueprintCallable | FUNC_BlueprintPure)
	UMaterialInterface* GetFontMaterial() const;
	UFUNCTION(SetError, FUNC_BlueprintCallable, "InError")
	void SetError(const FText& InError);
	UFUNCTION(ClearError, FUNC_BlueprintCallable)
	void ClearError();
	UFUNCTION(GetError, FUNC_BlueprintCallable | FUNC_BlueprintPure)
	FText GetError() const { return ErrorText; }
	UFUNCTION(HasError, FUNC_BlueprintCallable | FUNC_BlueprintPure)
	bool HasError() const { return !ErrorText.IsEmpty(); }
	// The component's text while one is bound.
	UFUNCTION(GetText, FUNC_BlueprintCallable | FUNC_BlueprintPure)
	FString GetText() const;
	UFUNCTION(IsAnyTextSelected, FUNC_BlueprintCallable | FUNC_BlueprintPure)
	bool IsAnyTextSelected() const;
	UFUNCTION(SelectAllText, FUNC_BlueprintCallable)
	void SelectAllText();

	// Getters of the stored properties ------------------------------------------------------
	UFUNCTION(GetStyle, FUNC_BlueprintCallable | FUNC_BlueprintPure)
	FVessaTextInputStyle GetStyle() const { return Style; }
	UFUNCTION(GetIsPassword, FUNC_BlueprintCallable | FUNC_BlueprintPure)
	bool GetIsPassword() const { return DisplayType == EUITextInputDisplayType::Password; }
	UFUNCTION(GetMultiLine, FUNC_BlueprintCallable | FUNC_BlueprintPure)
	bool GetMultiLine() const { return bMultiLine; }
	bool IsMultiLine() const { return bMultiLine; }
	UFUNCTION(GetIsReadOnly, FUNC_BlueprintCallable | FUNC_BlueprintPure)
	bool GetIsReadOnly() const { return bReadOnly; }
	UFUNCTION(GetInputType, FUNC_BlueprintCallable | FUNC_BlueprintPure)
	EUITextInputType GetInputType() const { return InputType; }
	UFUNCTION(GetCustomValidation, FUNC_BlueprintCallable | FUNC_BlueprintPure)
	UVessaTextInputCustomValidation* GetCustomValidation() const { return CustomValidation; }
	UFUNCTION(GetDisplayType, FUNC_BlueprintCallable | FUNC_BlueprintPure)
	EUITextInputDisplayType GetDisplayType() const { return DisplayType; }
	UFUNCTION(GetPasswordChar, FUNC_BlueprintCallable | FUNC_BlueprintPure)
	FString GetPasswordChar() const { return PasswordChar; }
	UFUNCTION(GetMaxLength, FUNC_BlueprintCallable | FUNC_BlueprintPure)
	int32 GetMaxLength() const { return MaxLength; }
	UFUNCTION(GetIgnoreKeys, FUNC_BlueprintCallable | FUNC_BlueprintPure)
	TArray<FKey> GetIgnoreKeys() const { return IgnoreKeys; }
	UFUNCTION(GetMultiLineSubmitFunctionKeys, FUNC_BlueprintCallable | FUNC_BlueprintPure)
	TArray<FKey> GetMultiLineSubmitFunctionKeys() const { return MultiLineSubmitFunctionKeys; }
	UFUNCTION(GetTabTypesTabCharacter, FUNC_BlueprintCallable | FUNC_BlueprintPure)
	bool GetTabTypesTabCharacter() const { return bTabTypesTabCharacter; }
	UFUNCTION(GetSelectAllWhenActivateInput, FUNC_BlueprintCallable | FUNC_BlueprintPure)
	bool GetSelectAllWhenActivateInput() const { return bSelectAllWhenActivateInput; }
	UFUNCTION(GetAutoActivateInputWhenNavigateIn, FUNC_BlueprintCallable | FUNC_BlueprintPure)
	bool GetAutoActivateInputWhenNavigateIn() const { return bAutoActivateInputWhenNavigateIn; }
	UFUNCTION(GetSubmitWhenDeactivate, FUNC_BlueprintCallable | FUNC_BlueprintPure)
	bool GetSubmitWhenDeactivate() const { return bSubmitWhenDeactivate; }
	UFUNCTION(GetAllowContextMenu, FUNC_BlueprintCallable | FUNC_BlueprintPure)
	bool GetAllowContextMenu() const { return bAllowContextMenu; }
	UFUNCTION(GetRevertTextOnEscape, FUNC_BlueprintCallable | FUNC_BlueprintPure)
	bool GetRevertTextOnEscape() const { return bRevertTextOnEscape; }
	UFUNCTION(GetClearKeyboardFocusOnCommit, FUNC_BlueprintCallable | FUNC_BlueprintPure)
	bool GetClearKeyboardFocusOnCommit() const { return bClearKeyboardFocusOnCommit; }
	UFUNCTION(GetSelectAllTextOnCommit, FUNC_BlueprintCallable | FUNC_BlueprintPure)
	bool GetSelectAllTextOnCommit() const { return bSelectAllTextOnCommit; }
	UFUNCTION(GetIsCaretMovedWhenGainFocus, FUNC_BlueprintCallable | FUNC_BlueprintPure)
	bool GetIsCaretMovedWhenGainFocus() const { return bIsCaretMovedWhenGainFocus; }
	UFUNCTION(GetJustification, FUNC_BlueprintCallable | FUNC_BlueprintPure)
	EVessaUITextParagraphHorizontalAlign GetJustification() const { return Justification; }
	UFUNCTION(GetMinimumDesiredWidth, FUNC_BlueprintCallable | FUNC_BlueprintPure)
	float GetMinimumDesiredWidth() const { return MinimumDesiredWidth; }
	float GetMinDesiredWidth() const { return MinimumDesiredWidth; }
	UFUNCTION(GetTextFlowDirection, FUNC_BlueprintCallable | FUNC_BlueprintPure)
	EVessaTextFlowDirection GetTextFlowDirection() const { return TextFlowDirection; }
	UFUNCTION(GetLanguage, FUNC_BlueprintCallable | FUNC_BlueprintPure)
	FString GetLanguage() const { return Language; }
	UFUNCTION(GetTabSize, FUNC_BlueprintCallable | FUNC_BlueprintPure)
	float GetTabSize() const { return TabSize; }
	UFUNCTION(GetTextJustify, FUNC_BlueprintCallable | FUNC_BlueprintPure)
	EVessaTextJustify GetTextJustify() const { return TextJustify; }
	UFUNCTION(GetLastLineAlign, FUNC_BlueprintCallable | FUNC_BlueprintPure)
	EVessaTextLastLineAlign GetLastLineAlign() const { return LastLineAlign; }
	UFUNCTION(GetSmallTextRaster, FUNC_BlueprintCallable | FUNC_BlueprintPure)
	EVessaTextSmallTextRaster GetSmallTextRaster() const { return SmallTextRaster; }
	UFUNCTION(GetTextOverflowPolicy, FUNC_BlueprintCallable | FUNC_BlueprintPure)
	ETextOverflowPolicy GetTextOverflowPolicy() const { return OverflowPolicy; }
	UFUNCTION(GetKeyboardType, FUNC_BlueprintCallable | FUNC_BlueprintPure)
	EVirtualKeyboardType GetKeyboardType() const { return KeyboardType; }
	FVirtualKeyboardOptions GetVirtualKeyboardOptions() const { return VirtualKeyboardOptions; }
	UFUNCTION(GetVirtualKeyboardTrigger, FUNC_BlueprintCallable | FUNC_BlueprintPure)
	EVirtualKeyboardTrigger GetVirtualKeyboardTrigger() const { return VirtualKeyboardTrigger; }
	UFUNCTION(GetVirtualKeyboardDismissAction, FUNC_BlueprintCallable | FUNC_BlueprintPure)
	EVirtualKeyboardDismissAction GetVirtualKeyboardDismissAction() const { return VirtualKeyboardDismissAction; }

	UVessaWidget* GetBackgroundNode() const { return BackgroundNode; }
	UVessaWidget* GetPlaceholderNode() const { return PlaceholderNode; }
	UVessaWidget* GetClipNode() const { return ClipNode; }
	UVessaWidget* GetTextNode() const { return TextNode; }
	UVessaWidget* GetErrorNode() const { return ErrorNode; }
	UUITextInput* GetInputBehaviour() const { return InputBehaviour; }

	UPROPERTY(Style, CPF_Edit | CPF_BlueprintVisible)
	FVessaTextInputStyle Style;
	UPROPERTY(Text, CPF_Edit | CPF_BlueprintVisible)
	FString Text;
	UPROPERTY(Placeholder, CPF_Edit | CPF_BlueprintVisible)
	FText Placeholder;

protected:
	UPROPERTY(bMultiLine, CPF_Edit | CPF_BlueprintVisible)
	bool bMultiLine = false;
	UPROPERTY(InputType, CPF_Edit | CPF_BlueprintVisible)
	EUITextInputType InputType = EUITextInputType::Standard;
	UPROPERTY(CustomValidation, CPF_Edit | CPF_BlueprintVisible | CPF_Instanced)
	TObjectPtr<UVessaTextInputCustomValidation> CustomValidation;
	UPROPERTY(DisplayType, CPF_Edit | CPF_BlueprintVisible)
	EUITextInputDisplayType DisplayType = EUITextInputDisplayType::Standard;
	UPROPERTY(PasswordChar, CPF_Edit | CPF_BlueprintVisible)
	FString PasswordChar = TEXT("*");
	UPROPERTY(bReadOnly, CPF_Edit | CPF_BlueprintVisible)
	bool bReadOnly = false;
	UPROPERTY(MaxLength, CPF_Edit | CPF_BlueprintVisible)
	int32 MaxLength = 0;
	UPROPERTY(IgnoreKeys, CPF_Edit | CPF_BlueprintVisible)
	TArray<FKey> IgnoreKeys;
	UPROPERTY(MultiLineSubmitFunctionKeys, CPF_Edit | CPF_BlueprintVisible)
	TArray<FKey> MultiLineSubmitFunctionKeys;
	UPROPERTY(bTabTypesTabCharacter, CPF_Edit | CPF_BlueprintVisible)
	bool bTabTypesTabCharacter = false;
	UPROPERTY(bSelectAllWhenActivateInput, CPF_Edit | CPF_BlueprintVisible)
	bool bSelectAllWhenActivateInput = true;
	UPROPERTY(bAutoActivateInputWhenNavigateIn, CPF_Edit | CPF_BlueprintVisible)
	bool bAutoActivateInputWhenNavigateIn = false;
	UPROPERTY(bSubmitWhenDeactivate, CPF_Edit | CPF_BlueprintVisible)
	bool bSubmitWhenDeactivate = true;
	UPROPERTY(bAllowContextMenu, CPF_Edit | CPF_BlueprintVisible)
	bool bAllowContextMenu = true;
	UPROPERTY(bRevertTextOnEscape, CPF_Edit | CPF_BlueprintVisible)
	bool bRevertTextOnEscape = false;
	UPROPERTY(bClearKeyboardFocusOnCommit, CPF_Edit | CPF_BlueprintVisible)
	bool bClearKeyboardFocusOnCommit = true;
	UPROPERTY(bSelectAllTextOnCommit, CPF_Edit | CPF_BlueprintVisible)
	bool bSelectAllTextOnCommit = false;
	UPROPERTY(bIsCaretMovedWhenGainFocus, CPF_Edit | CPF_BlueprintVisible)
	bool bIsCaretMovedWhenGainFocus = true;
	UPROPERTY(Justification, CPF_Edit | CPF_BlueprintVisible)
	EVessaUITextParagraphHorizontalAlign Justification = EVessaUITextParagraphHorizontalAlign::Left;
	UPROPERTY(MinimumDesiredWidth, CPF_Edit | CPF_BlueprintVisible)
	float MinimumDesiredWidth = 0.0f;
	UPROPERTY(TextFlowDirection, CPF_Edit | CPF_BlueprintVisible)
	EVessaTextFlowDirection TextFlowDirection = EVessaTextFlowDirection::Auto;
	UPROPERTY(Language, CPF_Edit | CPF_BlueprintVisible)
	FString Language;
	UPROPERTY(TabSize, CPF_Edit | CPF_BlueprintVisible)
	float TabSize = 8.0f;
	UPROPERTY(TextJustify, CPF_Edit | CPF_BlueprintVisible)
	EVessaTextJustify TextJustify = EVessaTextJustify::Auto;
	UPROPERTY(LastLineAlign, CPF_Edit | CPF_BlueprintVisible)
	EVessaTextLastLineAlign LastLineAlign = EVessaTextLastLineAlign::Auto;
	UPROPERTY(SmallTextRaster, CPF_Edit | CPF_BlueprintVisible)
	EVessaTextSmallTextRaster SmallTextRaster = EVessaTextSmallTextRaster::Auto;
	UPROPERTY(OverflowPolicy, CPF_Edit | CPF_BlueprintVisible)
	ETextOverflowPolicy OverflowPolicy = ETextOverflowPolicy::Clip;
	UPROPERTY(KeyboardType, CPF_Edit | CPF_BlueprintVisible)
	EVirtualKeyboardType KeyboardType = EVirtualKeyboardType::Default;
	UPROPERTY(VirtualKeyboardOptions, CPF_Edit | CPF_BlueprintVisible)
	FVirtualKeyboardOptions VirtualKeyboardOptions;
	UPROPERTY(VirtualKeyboardTrigger, CPF_Edit | CPF_BlueprintVisible)
	EVirtualKeyboardTrigger VirtualKeyboardTrigger = EVirtualKeyboardTrigger::OnAllFocusEvents;
	UPROPERTY(VirtualKeyboardDismissAction, CPF_Edit | CPF_BlueprintVisible)
	EVirtualKeyboardDismissAction VirtualKeyboardDismissAction = EVirtualKeyboardDismissAction::TextCommitOnDismiss;

public:
	UPROPERTY(OnTextChanged, CPF_BlueprintAssignable)
	FVessaTextInputChangedEvent OnTextChanged;
	// Right after OnTextChanged, with the same text.
	UPROPERTY(OnValueChangedBP, CPF_BlueprintAssignable)
	FVessaTextInputChangedEvent OnValueChangedBP;
	UPROPERTY(OnSubmitted, CPF_BlueprintAssignable)
	FVessaTextInputChangedEvent OnSubmitted;
	// Right after OnSubmitted, with the same text.
	UPROPERTY(OnTextCommitted, CPF_BlueprintAssignable)
	FVessaTextInputChangedEvent OnTextCommitted;
	FNativeTextEvent OnTextChangedNative;
	FNativeTextEvent OnSubmittedNative;
	FNativeTextEvent OnTextCommittedNative;

protected:
	UPROPERTY(BackgroundNode, CPF_Transient)
	TObjectPtr<UVessaWidget> BackgroundNode;
	UPROPERTY(PlaceholderNode, CPF_Transient)
	TObjectPtr<UVessaWidget> PlaceholderNode;
	UPROPERTY(ClipNode, CPF_Transient)
	TObjectPtr<UVessaWidget> ClipNode;
	UPROPERTY(TextNode, CPF_Transient)
	TObjectPtr<UVessaWidget> TextNode;
	UPROPERTY(ErrorNode, CPF_Transient)
	TObjectPtr<UVessaWidget> ErrorNode;
	UPROPERTY(ErrorText, CPF_Transient)
	FText ErrorText;
	UPROPERTY(InputBehaviour, CPF_Transient)
	TObjectPtr<UUITextInput> InputBehaviour;

private:
	// The text parts that exist with a text visual: Text, Placeholder, Error, in that order.
	template <typename FunctorType>
	void ForEachTextPart(FunctorType&& Apply);
	void ApplyTextPartSettings(UVessaText* Visual, FColor Color, const FVessaTextInputStyle& Resolved, EVessaUITextParagraphHorizontalAlign Align);
	void RefreshErrorPart();
	void ApplyMinimumDesiredWidth();
	void HandleValueChanged(const FString& Value);
	void HandleSubmit(const FString& Value);
};
