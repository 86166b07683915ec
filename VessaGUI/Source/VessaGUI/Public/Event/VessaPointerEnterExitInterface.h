#pragma once
// IVessaPointerEnterExitInterface: the pointer entering and leaving the widget.
// A handler returns whether the event may continue to the parent widget; the event system
// passes it on only when every handler of the widget agrees.
#include "CoreMinimal.h"
#include "Event/VessaEventDispatch.h"
#include "Event/VessaPointerEventData.h"

class UVessaPointerEnterExitInterface : public UInterface
{
	UINTERFACE_BODY(UVessaPointerEnterExitInterface, VessaGUI)
};

class IVessaPointerEnterExitInterface
{
	IINTERFACE_BODY(IVessaPointerEnterExitInterface, UVessaPointerEnterExitInterface)

public:
	VESSA_INTERFACE_OPERATION(OnPointerExit, "EventData")
	virtual bool OnPointerExit_Implementation(UVessaPointerEventData* EventData) { (void)EventData; return false; }
	VESSA_INTERFACE_OPERATION(OnPointerEnter, "EventData")
	virtual bool OnPointerEnter_Implementation(UVessaPointerEventData* EventData) { (void)EventData; return false; }

	static bool Execute_OnPointerExit(const UObject* Object, UVessaPointerEventData* EventData);
	static bool Execute_OnPointerEnter(const UObject* Object, UVessaPointerEventData* EventData);
};
