// The widget header comes before this file's guard: it pulls in the layout classes in the order
// they build on each other, whichever of them a file includes first.
#include "Core/VessaWidget.h"
#ifndef VESSAGUI_LAYOUT_VESSALAYOUTCONTAINEROVERLAY_H
#define VESSAGUI_LAYOUT_VESSALAYOUTCONTAINEROVERLAY_H
// UVessaLayoutContainerOverlay: stacks all children on top of each other in one padded
// rectangle, in z-order.
#include "CoreMinimal.h"
#include "Layout/VessaPanelLayoutBase.h"

class UVessaLayoutContainerOverlay : public UVessaPanelLayoutBase
{
	UCLASS_BODY(UVessaLayoutContainerOverlay, UVessaPanelLayoutBase, VessaGUI)

public:
	void ArrangeChildren() override;
	FVector2D MeasureContent(const FVessaLayoutConstraint& Width, const FVessaLayoutConstraint& Height) override;
	void GetDefaultSlotAlignment(EVessaPanelHorizontalAlignment& OutHorizontal, EVessaPanelVerticalAlignment& OutVertical) const override
	{
		OutHorizontal = EVessaPanelHorizontalAlignment::Left;
		OutVertical = EVessaPanelVerticalAlignment::Top;
	}

	UFUNCTION(SetPadding, FUNC_BlueprintCallable, "Value")
	void SetPadding(FMargin Value);
	FMargin GetPadding() const { return Padding; }

protected:
	UPROPERTY(Padding, CPF_Edit)
	FMargin Padding;
};

#endif
