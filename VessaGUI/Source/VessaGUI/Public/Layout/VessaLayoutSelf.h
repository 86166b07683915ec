// The widget header comes before this file's guard: it pulls in the layout classes in the order
// they build on each other, whichever of them a file includes first.
#include "Core/VessaWidget.h"
#ifndef VESSAGUI_LAYOUT_VESSALAYOUTSELF_H
#define VESSAGUI_LAYOUT_VESSALAYOUTSELF_H
// UVessaLayoutSelf: a rule through which a widget sizes itself, apart from any container. It
// tells the parent's container what it controls and wants, and applies itself for every part
// the container leaves alone.
#include "CoreMinimal.h"
#include "Layout/VessaLayout.h"

class UVessaLayoutSelf : public UVessaLayout
{
	UCLASS_BODY(UVessaLayoutSelf, UVessaLayout, VessaGUI, CLASS_Abstract)

public:
	// The base controls nothing and says so without complaint.
	FVessaLayoutControlAnchor GetLayoutControlAnchor(UVessaWidget* Widget) const override
	{
		(void)Widget;
		return FVessaLayoutControlAnchor();
	}
	virtual void ApplyLayoutRule() {}
	// True when the rule is dirty or has never run; the layout pass then calls ApplyLayoutRule.
	bool ConsumeLayoutDirty();
	bool HasBeenApplied() const { return bApplied; }

private:
	bool bApplied = false;
};

#endif
