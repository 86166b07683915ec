#pragma once
// IVessaPointerDragInterface: the start, steps and end of a drag.
// A handler returns whether the event may continue to the parent widget; the event system
// passes it on only when every handler of the widget agrees.
#include "CoreMinimal.h"
#include "Event/VessaEventDispatch.h"
#include "Event/VessaPointerEventData.h"

class UVessaPointerDragInterface : public UInterface
{
	UINTERFACE_BODY(UVessaPointerDragInterface, VessaGUI)
};

class IVessaPointerDragInterface
{
	IINTERFACE_BODY(IVessaPointerDragInterface, UVessaPointerDragInterface)

public:
	VESSA_INTERFACE_OPERATION(OnPointerEndDrag, "EventData")
	virtual bool OnPointerEndDrag_Implementation(UVessaPointerEventData* EventData) { (void)EventData; return false; }
	VESSA_INTERFACE_OPERATION(OnPointerDrag, "EventData")
	virtual bool OnPointerDrag_Implementation(UVessaPointerEventData* EventData) { (void)EventData; return false; }
	VESSA_INTERFACE_OPERATION(OnPointerBeginDrag, "EventData")
	virtual bool OnPointerBeginDrag_Implementation(UVessaPointerEventData* EventData) { (void)EventData; return false; }

	static bool Execute_OnPointerEndDrag(const UObject* Object, UVessaPointerEventData* EventData);
	static bool Execute_OnPointerDrag(const UObject* Object, UVessaPointerEventData* EventData);
	static bool Execute_OnPointerBeginDrag(const UObject* Object, UVessaPointerEventData* EventData);
};
