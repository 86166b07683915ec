/*
 * Marks a widget as a slot for a single child: the content is the first live child under it, and
 * the slot name is worked out from the owning widget on each call.
 */
#include "Library/VessaNamedSlot.h"
#include "Core/VessaWidget.h"
#include "Library/VessaContentSlots.h"
#include "UserWidget/VessaWidgetTree.h"

UVessaNamedSlot::UVessaNamedSlot()
{
	bAcceptsSeveral = false;
	bIsDefaultSlot = false;
	SkipNativeTick(StaticClass());
	SkipNativeTransformNotify(StaticClass());
}

UVessaWidget* UVessaNamedSlot::GetSlotContent() const
{
	return VessaContentSlots::FirstLiveChild(GetWidget());
}

FName UVessaNamedSlot::GetSlotName() const
{
	const UVessaWidget* Owner = GetWidget();
	return IsValid(Owner) ? VessaUI::MakeWidgetVariableName(Owner) : NAME_None;
}
