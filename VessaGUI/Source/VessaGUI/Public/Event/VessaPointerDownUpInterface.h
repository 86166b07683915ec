#pragma once
// IVessaPointerDownUpInterface: presses and releases.
// A handler returns whether the event may continue to the parent widget; the event system
// passes it on only when every handler of the widget agrees.
#include "CoreMinimal.h"
#include "Event/VessaEventDispatch.h"
#include "Event/VessaPointerEventData.h"

class UVessaPointerDownUpInterface : public UInterface
{
	UINTERFACE_BODY(UVessaPointerDownUpInterface, VessaGUI)
};

class IVessaPointerDownUpInterface
{
	IINTERFACE_BODY(IVessaPointerDownUpInterface, UVessaPointerDownUpInterface)

public:
	VESSA_INTERFACE_OPERATION(OnPointerUp, "EventData")
	virtual bool OnPointerUp_Implementation(UVessaPointerEventData* EventData) { (void)EventData; return false; }
	VESSA_INTERFACE_OPERATION(OnPointerDown, "EventData")
	virtual bool OnPointerDown_Implementation(UVessaPointerEventData* EventData) { (void)EventData; return false; }

	static bool Execute_OnPointerUp(const UObject* Object, UVessaPointerEventData* EventData);
	static bool Execute_OnPointerDown(const UObject* Object, UVessaPointerEventData* EventData);
};
