// The widget header comes before this file's guard: it pulls in the layout classes in the order
// they build on each other, whichever of them a file includes first.
#include "Core/VessaWidget.h"
#ifndef VESSAGUI_LAYOUT_VESSALAYOUTCONTAINERUNIFORMGRIDPANEL_H
#define VESSAGUI_LAYOUT_VESSALAYOUTCONTAINERUNIFORMGRIDPANEL_H
// UVessaLayoutContainerUniformGridPanel: a grid whose cells all have the same size, the
// container's size shared evenly between the columns and rows its children use.
#include "CoreMinimal.h"
#include "Layout/VessaPanelLayoutBase.h"

class UVessaLayoutContainerUniformGridPanel : public UVessaPanelLayoutBase
{
	UCLASS_BODY(UVessaLayoutContainerUniformGridPanel, UVessaPanelLayoutBase, VessaGUI)

public:
	void ArrangeChildren() override;
	FVector2D MeasureContent(const FVessaLayoutConstraint& Width, const FVessaLayoutConstraint& Height) override;
	void GetDefaultSlotAlignment(EVessaPanelHorizontalAlignment& OutHorizontal, EVessaPanelVerticalAlignment& OutVertical) const override
	{
		OutHorizontal = EVessaPanelHorizontalAlignment::Left;
		OutVertical = EVessaPanelVerticalAlignment::Top;
	}

	UFUNCTION(SetMinDesiredSlotHeight, FUNC_BlueprintCallable, "Value")
	void SetMinDesiredSlotHeight(float Value);
	UFUNCTION(SetMinDesiredSlotWidth, FUNC_BlueprintCallable, "Value")
	void SetMinDesiredSlotWidth(float Value);
	UFUNCTION(SetPadding, FUNC_BlueprintCallable, "Value")
	void SetPadding(FMargin Value);
	UFUNCTION(SetSlotPadding, FUNC_BlueprintCallable, "Value")
	void SetSlotPadding(FMargin Value);
	UFUNCTION(SetSpacing, FUNC_BlueprintCallable, "Value")
	void SetSpacing(FVector2D Value);

protected:
	UPROPERTY(Padding, CPF_Edit)
	FMargin Padding;
	UPROPERTY(Spacing, CPF_Edit)
	FVector2D Spacing = FVector2D(0, 0);
	UPROPERTY(MinDesiredSlotWidth, CPF_Edit)
	float MinDesiredSlotWidth = 0.f;
	UPROPERTY(MinDesiredSlotHeight, CPF_Edit)
	float MinDesiredSlotHeight = 0.f;
	UPROPERTY(SlotPadding, CPF_Edit)
	FMargin SlotPadding;
};

#endif
