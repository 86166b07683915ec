#pragma once
// IVessaPointerSelectDeselectInterface: the event system selecting and deselecting the widget.
// A handler returns whether the event may continue to the parent widget; the event system
// passes it on only when every handler of the widget agrees.
#include "CoreMinimal.h"
#include "Event/VessaEventDispatch.h"
#include "Event/VessaBaseEventData.h"

class UVessaPointerSelectDeselectInterface : public UInterface
{
	UINTERFACE_BODY(UVessaPointerSelectDeselectInterface, VessaGUI)
};

class IVessaPointerSelectDeselectInterface
{
	IINTERFACE_BODY(IVessaPointerSelectDeselectInterface, UVessaPointerSelectDeselectInterface)

public:
	VESSA_INTERFACE_OPERATION(OnPointerDeselect, "EventData")
	virtual bool OnPointerDeselect_Implementation(UVessaBaseEventData* EventData) { (void)EventData; return false; }
	VESSA_INTERFACE_OPERATION(OnPointerSelect, "EventData")
	virtual bool OnPointerSelect_Implementation(UVessaBaseEventData* EventData) { (void)EventData; return false; }

	static bool Execute_OnPointerDeselect(const UObject* Object, UVessaBaseEventData* EventData);
	static bool Execute_OnPointerSelect(const UObject* Object, UVessaBaseEventData* EventData);
};
