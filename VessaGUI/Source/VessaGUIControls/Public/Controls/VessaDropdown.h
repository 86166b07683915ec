#pragma once
// UVessaDropdown: the styled control for choosing one of a list of texts. The dropdown component
// on its face does the interaction (opening the list as a popup, one row per option made from the
// item template, the chosen index); the control keeps the options, icons and selection, paints
// the parts from its style, sizes the open list to the options and puts it under the face, dresses
// each row (its icon, optional content of a user-widget class) and turns the component's events
// into its own.
#include "Core/VessaUIControl.h"
#include "Interaction/UIDropdown.h"
#include "Internationalization/Text.h"
#include "Style/VessaUIStyles.h"
#include "Templates/SubclassOf.h"
#include "UObject/ScriptDelegates.h"

DECLARE_DYNAMIC_MULTICAST_DELEGATE_OneParam(FVessaDropdownChangedEvent, int32, SelectedIndex);
DECLARE_DYNAMIC_MULTICAST_DELEGATE(FVessaDropdownSimpleEvent);
DECLARE_DYNAMIC_MULTICAST_DELEGATE_TwoParams(FVessaDropdownItemEvent, int32, ItemIndex, UVessaWidget*, Item);

class UVessaDropdown : public UVessaUIControl
{
	UCLASS_BODY(UVessaDropdown, UVessaUIControl, VessaGUIControls)

public:
	UVessaDropdown() = default;

	void ApplyStyle_Implementation() override;
	void DeclareParts(TArray<FVessaPartDeclaration>& OutParts) override;
	void BuildDefaultParts() override;
	void OnPartsBound() override;
	void PopulateParts() override { RefreshOptions(); }

	UFUNCTION(SetOptions, FUNC_BlueprintCallable, "InOptions")
	void SetOptions(const TArray<FText>& InOptions);
	UFUNCTION(GetOptions, FUNC_BlueprintCallable | FUNC_BlueprintPure)
	TArray<FText> GetOptions() const { return Options; }
	UFUNCTION(AddOption, FUNC_BlueprintCallable, "InOption")
	void AddOption(const FText& InOption);
	// The selection keeps its index, whatever option now stands there.
	UFUNCTION(RemoveOption, FUNC_BlueprintCallable, "InOption")
	bool RemoveOption(const FText& InOption);
	UFUNCTION(ClearOptions, FUNC_BlueprintCallable)
	void ClearOptions();
	UFUNCTION(SetOptionIcons, FUNC_BlueprintCallable, "InIcons")
	void SetOptionIcons(const TArray<UObject*>& InIcons);
	UFUNCTION(RefreshOptions, FUNC_BlueprintCallable)
	void RefreshOptions();
	UFUNCTION(FindOptionIndex, FUNC_BlueprintCallable | FUNC_BlueprintPure, "InOption")
	int32 FindOptionIndex(const FText& InOption) const;
	UFUNCTION(GetOptionAtIndex, FUNC_BlueprintCallable | FUNC_BlueprintPure, "InIndex")
	FText GetOptionAtIndex(int32 InIndex) const;
	UFUNCTION(GetOptionCount, FUNC_BlueprintCallable | FUNC_BlueprintPure)
	int32 GetOptionCount() const { return Options.Num(); }
	// Any index is taken as it is and handed to the component.
	UFUNCTION(SetSelectedIndex, FUNC_BlueprintCallable, "InIndex")
	void SetSelectedIndex(int32 InIndex);
	UFUNCTION(SetSelectedOption, FUNC_BlueprintCallable, "InOption")
	void SetSelectedOption(const FText& InOption);
	UFUNCTION(ClearSelection, FUNC_BlueprintCallable)
	void ClearSelection();
	UFUNCTION(GetSelectedIndex, FUNC_BlueprintCallable | FUNC_BlueprintPure)
	int32 GetSelectedIndex() const;
	UFUNCTION(GetSelectedOption, FUNC_BlueprintCallable | FUNC_BlueprintPure)
	FText GetSelectedOption() const { return GetOptionAtIndex(GetSelectedIndex()); }
	UFUNCTION(SetMaxVisibleItems, FUNC_BlueprintCallable, "InMaxVisibleItems")
	void SetMaxVisibleItems(int32 InMaxVisibleItems);
	UFUNCTION(GetMaxVisibleItems, FUNC_BlueprintCallable | FUNC_BlueprintPure)
	int32 GetMaxVisibleItems() const { return MaxVisibleItems; }
	UFUNCTION(SetHasDownArrow, FUNC_BlueprintCallable, "bInHasDownArrow")
	void SetHasDownArrow(bool bInHasDownArrow);
	UFUNCTION(GetHasDownArrow, FUNC_BlueprintCallable | FUNC_BlueprintPure)
	bool GetHasDownArrow() const { return bHasDownArrow; }
	UFUNCTION(SetTabCommitsHighlightedRow, FUNC_BlueprintCallable, "bInTabCommitsHighlightedRow")
	void SetTabCommitsHighlightedRow(bool bInTabCommitsHighlightedRow);
	UFUNCTION(GetTabCommitsHighlightedRow, FUNC_BlueprintCallable | FUNC_BlueprintPure)
	bool GetTabCommitsHighlightedRow() const { return bTabCommitsHighlightedRow; }
	// A class that is no user widget counts as none.
	UFUNCTION(SetItemTemplateClass, FUNC_BlueprintCallable, "InItemTemplateClass")
	void SetItemTemplateClass(TSubclassOf<UObject> InItemTemplateClass);
	UFUNCTION(GetItemTemplateClass, FUNC_BlueprintCallable | FUNC_BlueprintPure)
	TSubclassOf<UObject> GetItemTemplateClass() const { return ItemTemplateClass; }
	UFUNCTION(SetStyle, FUNC_BlueprintCallable, "InStyle")
	void SetStyle(const FVessaDropdownStyle& InStyle);
	UFUNCTION(GetStyle, FUNC_BlueprintCallable | FUNC_BlueprintPure)
	FVessaDropdownStyle GetStyle() const { return Style; }
	UFUNCTION(IsOpen, FUNC_BlueprintCallable | FUNC_BlueprintPure)
	bool IsOpen() const { return bIsOpen; }

	UUIDropdown* GetDropdownBehaviour() const { return DropdownBehaviour; }
	UVessaWidget* GetFaceNode() const { return FaceNode; }
	UVessaWidget* GetCaptionNode() const { return CaptionNode; }
	UVessaWidget* GetArrowNode() const { return ArrowNode; }
	UVessaWidget* GetListNode() const { return ListNode; }
	UVessaWidget* GetItemTemplateNode() const { return ItemTemplateNode; }
	// The generated rows, in order: the live children of the list's columns but the template.
	TArray<UVessaWidget*> CollectRows() const;

	UPROPERTY(Style, CPF_Edit | CPF_BlueprintVisible)
	FVessaDropdownStyle Style;
	UPROPERTY(Options, CPF_Edit | CPF_BlueprintVisible)
	TArray<FText> Options;
	UPROPERTY(SelectedIndex, CPF_Edit | CPF_BlueprintVisible)
	int32 SelectedIndex = 0;
	UPROPERTY(MaxVisibleItems, CPF_Edit | CPF_BlueprintVisible)
	int32 MaxVisibleItems = 6;
	// A texture or sprite per option, by index; may be shorter than the options.
	UPROPERTY(OptionIcons, CPF_Edit | CPF_BlueprintVisible)
	TArray<TObjectPtr<UObject>> OptionIcons;
	UPROPERTY(bHasDownArrow, CPF_Edit | CPF_BlueprintVisible)
	bool bHasDownArrow = true;
	UPROPERTY(bTabCommitsHighlightedRow, CPF_Edit | CPF_BlueprintVisible)
	bool bTabCommitsHighlightedRow = true;
	// Each fires its native twin first; OnValueChangedBP follows OnSelectionChanged.
	UPROPERTY(OnSelectionChanged, CPF_BlueprintAssignable)
	FVessaDropdownChangedEvent OnSelectionChanged;
	UPROPERTY(OnOpening, CPF_BlueprintAssignable)
	FVessaDropdownSimpleEvent OnOpening;
	UPROPERTY(OnClosed, CPF_BlueprintAssignable)
	FVessaDropdownSimpleEvent OnClosed;
	UPROPERTY(OnValueChangedBP, CPF_BlueprintAssignable)
	FVessaDropdownChangedEvent OnValueChangedBP;
	UPROPERTY(ItemTemplateClass, CPF_Edit | CPF_BlueprintVisible)
	TSubclassOf<UObject> ItemTemplateClass;
	UPROPERTY(OnItemGenerated, CPF_BlueprintAssignable)
	FVessaDropdownItemEvent OnItemGenerated;

	TMulticastDelegate<void(int32)> OnSelectionChangedNative;
	TMulticastDelegate<void()> OnOpeningNative;
	TMulticastDelegate<void()> OnClosedNative;
	TMulticastDelegate<void(int32, UVessaWidget*)> OnItemGeneratedNative;

protected:
	UPROPERTY(FaceNode, CPF_Transient)
	TObjectPtr<UVessaWidget> FaceNode;
	UPROPERTY(CaptionNode, CPF_Transient)
	TObjectPtr<UVessaWidget> CaptionNode;
	UPROPERTY(ArrowNode, CPF_Transient)
	TObjectPtr<UVessaWidget> ArrowNode;
	UPROPERTY(ListNode, CPF_Transient)
	TObjectPtr<UVessaWidget> ListNode;
	UPROPERTY(ItemTemplateNode, CPF_Transient)
	TObjectPtr<UVessaWidget> ItemTemplateNode;
	UPROPERTY(DropdownBehaviour, CPF_Transient)
	TObjectPtr<UUIDropdown> DropdownBehaviour;

private:
	UClass* GetEffectiveItemTemplateClass() const;
	// MaxVisibleItems rows clamped to the option count, at least one, each ItemHeight high.
	float GetListHeight(const FVessaDropdownStyle& Resolved) const;
	void StyleRow(UVessaWidget* Row, const FVessaDropdownStyle& Resolved) const;
	void LayoutColumns(const FVessaDropdownStyle& Resolved) const;
	void ApplyDefaultListPlacement(const FVessaDropdownStyle& Resolved) const;
	void HandleItemCreated(int32 Index, UVessaWidget* Row);
	void HandleValueChanged(int32 Value);
	void HandleOpenChanged(bool bOpen);
	void HandleListHidden();
	void PositionList(UVessaWidget* List);

	bool bPlacedByPopup = false;
	bool bIsOpen = false;
	// Bumped by each selection and open-state notice: a listener that starts a newer one ends the older.
	int64 SelectionSerial = 0;
	int64 OpenSerial = 0;
};
