// The widget header comes before this file's guard: it pulls in the layout classes in the order
// they build on each other, whichever of them a file includes first.
#include "Core/VessaWidget.h"
#ifndef VESSAGUI_LAYOUT_VESSALAYOUTCONTAINERBORDER_H
#define VESSAGUI_LAYOUT_VESSALAYOUTCONTAINERBORDER_H
// UVessaLayoutContainerBorder: one content child inside a padding, aligned by the border; it
// tints its widget's visual with a brush colour (dimmed while disabled), tints the content and
// can mirror its picture for right-to-left text.
#include "CoreMinimal.h"
#include "Delegates/IDelegateInstance.h"
#include "Core/VessaMeshModifierMirror.h"
#include "Layout/VessaPanelLayoutBase.h"

// Builds on the panel layout base to hold a single child and to pair its layout with the look of
// its widget. Editable properties hold the settings, and public setters change them from C++ or
// Blueprint. Measuring and arranging are separate overrides: one answers with a size for given
// constraints, the other takes none and returns nothing. The colour and flip methods take no
// arguments, so they work from state the object already holds.
class UVessaLayoutContainerBorder : public UVessaPanelLayoutBase
{
	UCLASS_BODY(UVessaLayoutContainerBorder, UVessaPanelLayoutBase, VessaGUI)

public:
	// The container base answers -1, meaning no limit; a border reports room for one child.
	int32 GetMaxChildren() const override { return 1; }
	void CollectRequiredComponentClasses(TArray<UClass*>& InOutClasses) const override;
	FVessaLayoutControlAnchor GetLayoutControlAnchor(UVessaWidget* Widget) const override;
	void ArrangeChildren() override;
	FVector2D MeasureContent(const FVessaLayoutConstraint& Width, const FVessaLayoutConstraint& Height) override;
	void OnWidgetStarted() override;
	void OnWidgetStopped() override;
	void OnAttached() override;
	void OnDetached() override;

	void ApplyBrushColor();
	void ApplyContentColor();
	void UpdateFlipModifier();

	UFUNCTION(SetBrushColor, FUNC_BlueprintCallable, "Value")
	void SetBrushColor(FLinearColor Value);
	UFUNCTION(SetContentColorAndOpacity, FUNC_BlueprintCallable, "Value")
	void SetContentColorAndOpacity(FLinearColor Value);
	UFUNCTION(SetDesiredSizeScale, FUNC_BlueprintCallable, "Value")
	void SetDesiredSizeScale(FVector2D Value);
	UFUNCTION(SetFlipForRightToLeftFlowDirection, FUNC_BlueprintCallable, "Value")
	void SetFlipForRightToLeftFlowDirection(bool Value);
	UFUNCTION(SetHorizontalAlignment, FUNC_BlueprintCallable, "Value")
	void SetHorizontalAlignment(EVessaPanelHorizontalAlignment Value);
	UFUNCTION(SetVerticalAlignment, FUNC_BlueprintCallable, "Value")
	void SetVerticalAlignment(EVessaPanelVerticalAlignment Value);
	UFUNCTION(SetPadding, FUNC_BlueprintCallable, "Value")
	void SetPadding(FMargin Value);
	UFUNCTION(SetShowEffectWhenDisabled, FUNC_BlueprintCallable, "Value")
	void SetShowEffectWhenDisabled(bool Value);

	// These getters have no UFUNCTION entry, unlike the setters above, so they serve C++ callers.
	FLinearColor GetBrushColor() const { return BrushColor; }
	FLinearColor GetContentColorAndOpacity() const { return ContentColorAndOpacity; }
	bool GetShowEffectWhenDisabled() const { return bShowEffectWhenDisabled; }
	FVector2D GetDesiredSizeScale() const { return DesiredSizeScale; }
	// Null while no modifier is set and again once it has been destroyed, because it is read
	// through a weak pointer; check the result before use.
	UVessaMeshModifierMirror* GetFlipModifier() const { return FlipModifier.Get(); }

protected:
	// Weak and transient: this reference neither keeps the modifier alive nor is saved with the
	// border.
	UPROPERTY(FlipModifier, CPF_Transient)
	TWeakObjectPtr<UVessaMeshModifierMirror> FlipModifier;
	UPROPERTY(Padding, CPF_Edit)
	FMargin Padding;
	UPROPERTY(HorizontalAlignment, CPF_Edit)
	EVessaPanelHorizontalAlignment HorizontalAlignment = EVessaPanelHorizontalAlignment::Fill;
	UPROPERTY(VerticalAlignment, CPF_Edit)
	EVessaPanelVerticalAlignment VerticalAlignment = EVessaPanelVerticalAlignment::Fill;
	UPROPERTY(DesiredSizeScale, CPF_Edit)
	FVector2D DesiredSizeScale = FVector2D(1, 1);
	// Opaque white is the neutral value for a multiplied tint.
	UPROPERTY(BrushColor, CPF_Edit)
	FLinearColor BrushColor = FLinearColor(1, 1, 1, 1);
	UPROPERTY(ContentColorAndOpacity, CPF_Edit)
	FLinearColor ContentColorAndOpacity = FLinearColor(1, 1, 1, 1);
	UPROPERTY(bShowEffectWhenDisabled, CPF_Edit)
	bool bShowEffectWhenDisabled = true;
	UPROPERTY(bFlipForRightToLeftFlowDirection, CPF_Edit)
	bool bFlipForRightToLeftFlowDirection = false;

private:
	void EnsureFlipModifier();
	// Identifies one delegate binding so that exactly that binding can be removed later; a
	// default-constructed handle is invalid and stands for no binding.
	FDelegateHandle EnabledChangedHandle;
};

#endif
