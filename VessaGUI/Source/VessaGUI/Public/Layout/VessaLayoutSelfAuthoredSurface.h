// The widget header comes before this file's guard: it pulls in the layout classes in the order
// they build on each other, whichever of them a file includes first.
#include "Core/VessaWidget.h"
#ifndef VESSAGUI_LAYOUT_VESSALAYOUTSELFAUTHOREDSURFACE_H
#define VESSAGUI_LAYOUT_VESSALAYOUTSELFAUTHOREDSURFACE_H
// UVessaLayoutSelfAuthoredSurface: reports the size the widget was authored with as its
// desired size, for the axes that are not stretched.
#include "CoreMinimal.h"
#include "Layout/VessaLayoutSelf.h"

class UVessaLayoutSelfAuthoredSurface : public UVessaLayoutSelf
{
	UCLASS_BODY(UVessaLayoutSelfAuthoredSurface, UVessaLayoutSelf, VessaGUI)

public:
	FVessaLayoutControlAnchor GetLayoutControlAnchor(UVessaWidget* Widget) const override;
	FVector2D GetDesiredSize() override { return ComputeDesiredSize(); }

private:
	FVector2D ComputeDesiredSize() const;
};

#endif
