#pragma once
// UVessaExpandableArea: a collapsible section. A clickable header (an expand mark, a label or
// custom header content) sits above a content area that opens and closes with a linear height
// animation. The control sets its own height to the header plus the visible content, so the
// layouts around it move with the animation; the content can be capped at a maximum height.
#include "Components/UIButton.h"
#include "Core/VessaUIControl.h"
#include "Internationalization/Text.h"
#include "Style/VessaUIStyles.h"
#include "UObject/ScriptDelegates.h"

DECLARE_DYNAMIC_MULTICAST_DELEGATE_OneParam(FVessaExpandableAreaExpansionChangedEvent, bool, bIsExpanded);

class UVessaExpandableArea : public UVessaUIControl
{
	UCLASS_BODY(UVessaExpandableArea, UVessaUIControl, VessaGUIControls)

public:
	using FNativeExpansionEvent = TMulticastDelegate<void(bool)>;

	UVessaExpandableArea() = default;

	TArray<FName> GetNativeSlotNames() const override;
	FName GetDefaultSlotName() const override;
	void NativeTick(float DeltaTime) override;
	void ApplyStyle_Implementation() override;
	void DeclareParts(TArray<FVessaPartDeclaration>& OutParts) override;
	void BuildDefaultParts() override;
	void OnPartsBound() override;

	UFUNCTION(SetIsExpanded, FUNC_BlueprintCallable, "bInIsExpanded")
	void SetIsExpanded(bool bInIsExpanded);
	UFUNCTION(GetIsExpanded, FUNC_BlueprintCallable | FUNC_BlueprintPure)
	bool GetIsExpanded() const { return bIsExpanded; }
	UFUNCTION(ToggleExpansion, FUNC_BlueprintCallable)
	void ToggleExpansion() { SetIsExpanded(!bIsExpanded); }
	// 0 shows the content at its full height.
	UFUNCTION(SetMaxHeight, FUNC_BlueprintCallable, "InMaxHeight")
	void SetMaxHeight(float InMaxHeight);
	UFUNCTION(GetMaxHeight, FUNC_BlueprintCallable | FUNC_BlueprintPure)
	float GetMaxHeight() const { return MaxHeight; }
	// Takes effect at the next change of state; a running animation keeps its pace.
	UFUNCTION(SetExpansionDuration, FUNC_BlueprintCallable, "InExpansionDuration")
	void SetExpansionDuration(float InExpansionDuration);
	UFUNCTION(GetExpansionDuration, FUNC_BlueprintCallable | FUNC_BlueprintPure)
	float GetExpansionDuration() const { return ExpansionDuration; }
	UFUNCTION(SetLabel, FUNC_BlueprintCallable, "InLabel")
	void SetLabel(const FText& InLabel);
	UFUNCTION(GetLabel, FUNC_BlueprintCallable | FUNC_BlueprintPure)
	FText GetLabel() const { return Label; }
	// Replaces everything in the content area with the widget (or with nothing); the widgets
	// taken out are detached, not destroyed.
	UFUNCTION(SetContent, FUNC_BlueprintCallable, "InContent")
	void SetContent(UVessaWidget* InContent);
	UFUNCTION(GetContent, FUNC_BlueprintCallable | FUNC_BlueprintPure)
	UVessaWidget* GetContent() const;
	UFUNCTION(SetStyle, FUNC_BlueprintCallable, "InStyle")
	void SetStyle(const FVessaExpandableAreaStyle& InStyle);
	UFUNCTION(GetStyle, FUNC_BlueprintCallable | FUNC_BlueprintPure)
	FVessaExpandableAreaStyle GetStyle() const { return Style; }

	float GetExpansionAlpha() const { return ExpansionAlpha; }
	bool IsExpansionAnimating() const { return bExpansionAnimating; }
	UUIButton* GetHeaderBehaviour() const { return HeaderBehaviour; }
	UVessaWidget* GetRootNode() const { return RootNode; }
	UVessaWidget* GetHeaderNode() const { return HeaderNode; }
	UVessaWidget* GetHeaderRowNode() const { return HeaderRowNode; }
	UVessaWidget* GetArrowNode() const { return ArrowNode; }
	UVessaWidget* GetArrowMarkNode() const { return ArrowMarkNode; }
	UVessaWidget* GetLabelNode() const { return LabelNode; }
	UVessaWidget* GetContentNode() const { return ContentNode; }
	UVessaWidget* GetHeaderSlotNode() const { return HeaderSlotNode; }

	UPROPERTY(Style, CPF_Edit | CPF_BlueprintVisible)
	FVessaExpandableAreaStyle Style;
	UPROPERTY(Label, CPF_Edit | CPF_BlueprintVisible)
	FText Label;
	UPROPERTY(bIsExpanded, CPF_Edit | CPF_BlueprintVisible)
	bool bIsExpanded = true;
	UPROPERTY(MaxHeight, CPF_Edit | CPF_BlueprintVisible)
	float MaxHeight = 0.0f;
	UPROPERTY(ExpansionDuration, CPF_Edit | CPF_BlueprintVisible)
	float ExpansionDuration = 0.0f;
	// Fires its native twin first; OnValueChangedBP follows both.
	UPROPERTY(OnExpansionChanged, CPF_BlueprintAssignable)
	FVessaExpandableAreaExpansionChangedEvent OnExpansionChanged;
	UPROPERTY(OnValueChangedBP, CPF_BlueprintAssignable)
	FVessaExpandableAreaExpansionChangedEvent OnValueChangedBP;
	FNativeExpansionEvent OnExpansionChangedNative;

protected:
	UPROPERTY(RootNode, CPF_Transient)
	TObjectPtr<UVessaWidget> RootNode;
	UPROPERTY(HeaderNode, CPF_Transient)
	TObjectPtr<UVessaWidget> HeaderNode;
	UPROPERTY(HeaderRowNode, CPF_Transient)
	TObjectPtr<UVessaWidget> HeaderRowNode;
	UPROPERTY(ArrowNode, CPF_Transient)
	TObjectPtr<UVessaWidget> ArrowNode;
	UPROPERTY(ArrowMarkNode, CPF_Transient)
	TObjectPtr<UVessaWidget> ArrowMarkNode;
	UPROPERTY(LabelNode, CPF_Transient)
	TObjectPtr<UVessaWidget> LabelNode;
	UPROPERTY(ContentNode, CPF_Transient)
	TObjectPtr<UVessaWidget> ContentNode;
	UPROPERTY(HeaderBehaviour, CPF_Transient)
	TObjectPtr<UUIButton> HeaderBehaviour;
	UPROPERTY(HeaderSlotNode, CPF_Transient)
	TObjectPtr<UVessaWidget> HeaderSlotNode;
	UPROPERTY(ExpansionAlpha, CPF_Transient)
	float ExpansionAlpha = 1.0f;
	UPROPERTY(bExpansionAnimating, CPF_Transient)
	bool bExpansionAnimating = false;

private:
	void RefreshExpansion();
	void UpdateHeight();
	void MoveFocusOutOfContent();

	// The content's height before the slot's cap cut it, so that a capped measurement during
	// the animation still knows how far the content reaches.
	float NaturalContentHeight = 0.0f;
	// Raised by every change of state, so the broadcast can tell that a handler changed it again.
	int64 ExpansionSerial = 0;
};
