#pragma once
// IVessaPointerScrollInterface: the mouse wheel and other scroll input.
// A handler returns whether the event may continue to the parent widget; the event system
// passes it on only when every handler of the widget agrees.
#include "CoreMinimal.h"
#include "Event/VessaEventDispatch.h"
#include "Event/VessaPointerEventData.h"

class UVessaPointerScrollInterface : public UInterface
{
	UINTERFACE_BODY(UVessaPointerScrollInterface, VessaGUI)
};

class IVessaPointerScrollInterface
{
	IINTERFACE_BODY(IVessaPointerScrollInterface, UVessaPointerScrollInterface)

public:
	VESSA_INTERFACE_OPERATION(OnPointerScroll, "EventData")
	virtual bool OnPointerScroll_Implementation(UVessaPointerEventData* EventData) { (void)EventData; return false; }

	static bool Execute_OnPointerScroll(const UObject* Object, UVessaPointerEventData* EventData);
};
