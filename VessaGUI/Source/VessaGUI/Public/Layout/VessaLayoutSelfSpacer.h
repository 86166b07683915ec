// The widget header comes before this file's guard: it pulls in the layout classes in the order
// they build on each other, whichever of them a file includes first.
#include "Core/VessaWidget.h"
#ifndef VESSAGUI_LAYOUT_VESSALAYOUTSELFSPACER_H
#define VESSAGUI_LAYOUT_VESSALAYOUTSELFSPACER_H
// UVessaLayoutSelfSpacer: a fixed-size gap, sized by itself wherever the parent's container
// leaves the size alone.
#include "CoreMinimal.h"
#include "Layout/VessaLayoutSelf.h"

class UVessaLayoutSelfSpacer : public UVessaLayoutSelf
{
	UCLASS_BODY(UVessaLayoutSelfSpacer, UVessaLayoutSelf, VessaGUI)

public:
	FVessaLayoutControlAnchor GetLayoutControlAnchor(UVessaWidget* Widget) const override
	{
		return Widget == GetWidget() ? FVessaLayoutControlAnchor::Make(false, false, true, true) : FVessaLayoutControlAnchor();
	}
	FVector2D GetDesiredSize() override { return FVector2D(static_cast<float>(Size.X), static_cast<float>(Size.Y)); }
	void ApplyLayoutRule() override;

	UPROPERTY(Size, CPF_Edit)
	FVector2D Size = FVector2D(32, 32);
};

#endif
