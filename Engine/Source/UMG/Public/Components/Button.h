/*
 * Declares a single-child panel backed by an SButton, which plugs into the base class through
 * overrides for building, synchronising and slot changes.
 */
#pragma once
// A pressable frame around one child, tinted by its colour and opacity.
#include "CoreMinimal.h"
#include "Components/PanelWidget.h"
#include "Math/Color.h"

class SButton;

class UButton : public UPanelWidget
{
	UCLASS_BODY(UButton, UPanelWidget, UMG)

public:
	UFUNCTION(SetColorAndOpacity, FUNC_BlueprintCallable, "InColorAndOpacity")
	void SetColorAndOpacity(FLinearColor InColorAndOpacity);
	TSharedPtr<SButton> GetButtonWidget() const;
	void SynchronizeProperties() override;

	UPROPERTY(ColorAndOpacity, CPF_Edit)
	FLinearColor ColorAndOpacity = FLinearColor(1, 1, 1, 1);
	UPROPERTY(IsFocusable, CPF_Edit)
	bool IsFocusable = true;

protected:
	TSharedRef<SWidget> RebuildWidget() override;
	UClass* GetSlotClass() const override;
	// Makes AddChild return null while a child is held, so the old child must be removed before
	// another is added.
	bool CanHaveMultipleChildren() const override { return false; }
	void OnSlotAdded(UPanelSlot* InSlot) override;
	void OnSlotRemoved(UPanelSlot* InSlot) override;
};

#include "Components/ButtonSlot.h"
