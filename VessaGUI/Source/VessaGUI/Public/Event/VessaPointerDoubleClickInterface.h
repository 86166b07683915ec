#pragma once
// IVessaPointerDoubleClickInterface: a second click within the double-click time.
// A handler returns whether the event may continue to the parent widget; the event system
// passes it on only when every handler of the widget agrees.
#include "CoreMinimal.h"
#include "Event/VessaEventDispatch.h"
#include "Event/VessaPointerEventData.h"

class UVessaPointerDoubleClickInterface : public UInterface
{
	UINTERFACE_BODY(UVessaPointerDoubleClickInterface, VessaGUI)
};

class IVessaPointerDoubleClickInterface
{
	IINTERFACE_BODY(IVessaPointerDoubleClickInterface, UVessaPointerDoubleClickInterface)

public:
	VESSA_INTERFACE_OPERATION(OnPointerDoubleClick, "EventData")
	virtual bool OnPointerDoubleClick_Implementation(UVessaPointerEventData* EventData) { (void)EventData; return false; }

	static bool Execute_OnPointerDoubleClick(const UObject* Object, UVessaPointerEventData* EventData);
};
