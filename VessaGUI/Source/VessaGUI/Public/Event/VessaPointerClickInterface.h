#pragma once
// IVessaPointerClickInterface: a press and release on the same widget.
// A handler returns whether the event may continue to the parent widget; the event system
// passes it on only when every handler of the widget agrees.
#include "CoreMinimal.h"
#include "Event/VessaEventDispatch.h"
#include "Event/VessaPointerEventData.h"

class UVessaPointerClickInterface : public UInterface
{
	UINTERFACE_BODY(UVessaPointerClickInterface, VessaGUI)
};

class IVessaPointerClickInterface
{
	IINTERFACE_BODY(IVessaPointerClickInterface, UVessaPointerClickInterface)

public:
	VESSA_INTERFACE_OPERATION(OnPointerClick, "EventData")
	virtual bool OnPointerClick_Implementation(UVessaPointerEventData* EventData) { (void)EventData; return false; }

	static bool Execute_OnPointerClick(const UObject* Object, UVessaPointerEventData* EventData);
};
