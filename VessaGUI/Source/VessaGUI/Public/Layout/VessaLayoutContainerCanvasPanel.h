// The widget header comes before this file's guard: it pulls in the layout classes in the order
// they build on each other, whichever of them a file includes first.
#include "Core/VessaWidget.h"
#ifndef VESSAGUI_LAYOUT_VESSALAYOUTCONTAINERCANVASPANEL_H
#define VESSAGUI_LAYOUT_VESSALAYOUTCONTAINERCANVASPANEL_H
// UVessaLayoutContainerCanvasPanel: leaves its children where their own anchors, pivot and
// position put them; it only sizes the children whose slot asks for automatic size, and can
// order its children by z-order.
#include "CoreMinimal.h"
#include "Layout/VessaPanelLayoutBase.h"

class UVessaLayoutContainerCanvasPanel : public UVessaPanelLayoutBase
{
	UCLASS_BODY(UVessaLayoutContainerCanvasPanel, UVessaPanelLayoutBase, VessaGUI)

public:
	FVessaLayoutControlAnchor GetLayoutControlAnchor(UVessaWidget* Widget) const override;
	void ArrangeChildren() override;
	FVector2D MeasureContent(const FVessaLayoutConstraint& Width, const FVessaLayoutConstraint& Height) override;

	UFUNCTION(SetSortChildrenByZOrder, FUNC_BlueprintCallable, "Value")
	void SetSortChildrenByZOrder(bool Value);
	bool GetSortChildrenByZOrder() const { return bSortChildrenByZOrder; }

protected:
	UPROPERTY(bSortChildrenByZOrder, CPF_Edit)
	bool bSortChildrenByZOrder = true;
};

#endif
