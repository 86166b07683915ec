#pragma once
// The one routing of pointer events to widgets, by event kind.
#include "CoreMinimal.h"
#include "Event/VessaUIEventTypes.h"

class UVessaBaseEventData;
class UVessaWidget;

namespace VessaUIRouting
{
// Sets the kind and routes the event through the widget's implementing components.
void Route(UVessaWidget* Widget, UVessaBaseEventData* EventData, EVessaUIPointerEventType Type, bool bBubble);
// The interface that receives events of the kind.
UClass* InterfaceFor(EVessaUIPointerEventType Type);
// Calls the kind's operation on one object (an actor or a component).
bool CallOn(UObject* Target, UVessaBaseEventData* EventData, EVessaUIPointerEventType Type);
}
