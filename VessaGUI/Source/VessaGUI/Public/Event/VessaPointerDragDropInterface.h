#pragma once
// IVessaPointerDragDropInterface: a drag released over the widget.
// A handler returns whether the event may continue to the parent widget; the event system
// passes it on only when every handler of the widget agrees.
#include "CoreMinimal.h"
#include "Event/VessaEventDispatch.h"
#include "Event/VessaPointerEventData.h"

class UVessaPointerDragDropInterface : public UInterface
{
	UINTERFACE_BODY(UVessaPointerDragDropInterface, VessaGUI)
};

class IVessaPointerDragDropInterface
{
	IINTERFACE_BODY(IVessaPointerDragDropInterface, UVessaPointerDragDropInterface)

public:
	VESSA_INTERFACE_OPERATION(OnPointerDragDrop, "EventData")
	virtual bool OnPointerDragDrop_Implementation(UVessaPointerEventData* EventData) { (void)EventData; return false; }

	static bool Execute_OnPointerDragDrop(const UObject* Object, UVessaPointerEventData* EventData);
};
