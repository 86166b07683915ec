#pragma once
// IVessaPointerLongPressInterface: a press held for the long-press time.
// A handler returns whether the event may continue to the parent widget; the event system
// passes it on only when every handler of the widget agrees.
#include "CoreMinimal.h"
#include "Event/VessaEventDispatch.h"
#include "Event/VessaPointerEventData.h"

class UVessaPointerLongPressInterface : public UInterface
{
	UINTERFACE_BODY(UVessaPointerLongPressInterface, VessaGUI)
};

class IVessaPointerLongPressInterface
{
	IINTERFACE_BODY(IVessaPointerLongPressInterface, UVessaPointerLongPressInterface)

public:
	VESSA_INTERFACE_OPERATION(OnPointerLongPress, "EventData")
	virtual bool OnPointerLongPress_Implementation(UVessaPointerEventData* EventData) { (void)EventData; return false; }

	static bool Execute_OnPointerLongPress(const UObject* Object, UVessaPointerEventData* EventData);
};
