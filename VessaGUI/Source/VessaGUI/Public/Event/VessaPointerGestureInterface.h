#pragma once
// IVessaPointerGestureInterface: pinches and swipes.
// A handler returns whether the event may continue to the parent widget; the event system
// passes it on only when every handler of the widget agrees.
#include "CoreMinimal.h"
#include "Event/VessaEventDispatch.h"
#include "Event/VessaGestureEventData.h"

class UVessaPointerGestureInterface : public UInterface
{
	UINTERFACE_BODY(UVessaPointerGestureInterface, VessaGUI)
};

class IVessaPointerGestureInterface
{
	IINTERFACE_BODY(IVessaPointerGestureInterface, UVessaPointerGestureInterface)

public:
	VESSA_INTERFACE_OPERATION(OnPointerSwipe, "EventData")
	virtual bool OnPointerSwipe_Implementation(UVessaGestureEventData* EventData) { (void)EventData; return false; }
	VESSA_INTERFACE_OPERATION(OnPointerPinch, "EventData")
	virtual bool OnPointerPinch_Implementation(UVessaGestureEventData* EventData) { (void)EventData; return false; }

	static bool Execute_OnPointerSwipe(const UObject* Object, UVessaGestureEventData* EventData);
	static bool Execute_OnPointerPinch(const UObject* Object, UVessaGestureEventData* EventData);
};
