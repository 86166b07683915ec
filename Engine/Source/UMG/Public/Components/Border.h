#pragma once
// A frame around one child: a background colour and a content colour that tints the child.
#include "CoreMinimal.h"
#include "Components/PanelWidget.h"
#include "Math/Color.h"

class SBorder;

class UBorder : public UPanelWidget
{
	UCLASS_BODY(UBorder, UPanelWidget, UMG)

public:
	UFUNCTION(SetContentColorAndOpacity, FUNC_BlueprintCallable, "InContentColorAndOpacity")
	void SetContentColorAndOpacity(FLinearColor InContentColorAndOpacity);
	// The live Slate border's value while one exists (it may have been changed there), else
	// the property.
	FLinearColor GetContentColorAndOpacity() const;
	UFUNCTION(SetBrushColor, FUNC_BlueprintCallable, "InBrushColor")
	void SetBrushColor(FLinearColor InBrushColor);
	TSharedPtr<SBorder> GetBorderWidget() const;
	void SynchronizeProperties() override;

	UPROPERTY(ContentColorAndOpacity, CPF_Edit)
	FLinearColor ContentColorAndOpacity = FLinearColor(1, 1, 1, 1);
	UPROPERTY(BrushColor, CPF_Edit)
	FLinearColor BrushColor = FLinearColor(1, 1, 1, 1);

protected:
	TSharedRef<SWidget> RebuildWidget() override;
	UClass* GetSlotClass() const override;
	bool CanHaveMultipleChildren() const override { return false; }
	void OnSlotAdded(UPanelSlot* InSlot) override;
	void OnSlotRemoved(UPanelSlot* InSlot) override;
};

#include "Components/BorderSlot.h"
