// The widget header comes before this file's guard: it pulls in the layout classes in the order
// they build on each other, whichever of them a file includes first.
#include "Core/VessaWidget.h"
#ifndef VESSAGUI_LAYOUT_VESSALAYOUT_H
#define VESSAGUI_LAYOUT_VESSALAYOUT_H
// UVessaLayout: the base of the two layout sub-objects a widget may own. A layout container
// arranges the widget's children; a layout-self rule sizes or places the widget itself. Both
// carry a dirty flag that the widget core sets and the layout pass consumes, and both tell the
// parent's container which parts of a widget's rectangle they own and what size they want.
#include "CoreMinimal.h"
#include "Core/VessaWidgetSubObjectBehaviour.h"
#include "Layout/VessaLayoutTypes.h"

class UVessaWidget;

class UVessaLayout : public UVessaWidgetSubObjectBehaviour
{
	UCLASS_BODY(UVessaLayout, UVessaWidgetSubObjectBehaviour, VessaGUI, CLASS_Abstract)

public:
	// Which of Widget's position and size this object decides. Every concrete class answers.
	UFUNCTION(GetLayoutControlAnchor, FUNC_BlueprintCallable, "Widget")
	virtual FVessaLayoutControlAnchor GetLayoutControlAnchor(UVessaWidget* Widget) const
		PURE_VIRTUAL(UVessaLayout::GetLayoutControlAnchor, (void)Widget; return FVessaLayoutControlAnchor(););
	virtual FVector2D GetDesiredSize(const FVessaLayoutConstraint& Width, const FVessaLayoutConstraint& Height)
	{
		(void)Width;
		(void)Height;
		return GetDesiredSize();
	}
	virtual FVector2D GetDesiredSize() { return FVector2D(0, 0); }
	// Asks the next layout pass to run this object again.
	virtual void InvalidateLayout() { bLayoutDirty = true; }

	bool IsLayoutDirty() const { return bLayoutDirty; }
	void ClearLayoutDirty() { bLayoutDirty = false; }
	virtual void OnWidgetTransformChanged() {}

protected:
	UPROPERTY(bLayoutDirty, CPF_Transient)
	bool bLayoutDirty = false;
};

#endif
