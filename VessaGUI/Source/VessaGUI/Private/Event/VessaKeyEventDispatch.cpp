/*
 * Offers one key event to the behaviours of a widget and then to those of its ancestors, stopping
 * at the first that sets bHandled on the shared event object. A true result means that the event
 * was handled.
 */
#include "Event/VessaKeyEventDispatch.h"
#include "Core/VessaUIBehaviour.h"
#include "Core/VessaWidget.h"
#include "Event/VessaKeyEventData.h"
#include "Event/VessaKeyInterface.h"

namespace VessaKeyEventDispatch
{
namespace
{
// Bounds the climb, so that a loop in the parent links cannot hang the dispatch.
constexpr int32 MaxWidgetsWalked = 256;
}

bool DispatchKeyEvent(UVessaWidget* Widget, UVessaKeyEventData* EventData)
{
	if (!EventData)
	{
		return false;
	}
	EventData->FocusedWidget = Widget;
	int32 Visited = 0;
	for (UVessaWidget* W = Widget; W && IsValid(W) && Visited < MaxWidgetsWalked; W = W->GetParent(), ++Visited)
	{
		if (DispatchKeyEventToWidget(W, EventData))
		{
			return true;
		}
	}
	return false;
}

bool DispatchKeyEventToWidget(UVessaWidget* Widget, UVessaKeyEventData* EventData)
{
	if (!EventData)
	{
		return false;
	}
	// An event handled before the call returns true without reaching any behaviour.
	if (EventData->bHandled || !IsValid(Widget))
	{
		return EventData->bHandled;
	}
	// The list is held by value, so a handler that changes the widget's behaviours does not
	// disturb this loop.
	const TArray<UVessaUIBehaviour*> Components = Widget->GetAllComponents();
	for (UVessaUIBehaviour* Component : Components)
	{
		if (!IsValid(Component) || !Component->GetClass()->ImplementsInterface(UVessaKeyInterface::StaticClass()))
		{
			continue;
		}
		switch (EventData->KeyEventType)
		{
		case EVessaUIKeyEventType::KeyDown: IVessaKeyInterface::Execute_OnKeyDown(Component, EventData); break;
		case EVessaUIKeyEventType::KeyUp: IVessaKeyInterface::Execute_OnKeyUp(Component, EventData); break;
		case EVessaUIKeyEventType::KeyChar: IVessaKeyInterface::Execute_OnKeyChar(Component, EventData); break;
		case EVessaUIKeyEventType::AnalogValueChanged: IVessaKeyInterface::Execute_OnAnalogValueChanged(Component, EventData); break;
		}
		if (EventData->bHandled)
		{
			return true;
		}
	}
	return false;
}
}
