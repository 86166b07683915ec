#pragma once
// IVessaKeyInterface: keys, typed characters and analog axes.
// The handlers return nothing: a handler that consumes the event calls SetHandled on it, and
// the key routing then stops.
#include "CoreMinimal.h"
#include "Event/VessaEventDispatch.h"
#include "Event/VessaKeyEventData.h"

class UVessaKeyInterface : public UInterface
{
	UINTERFACE_BODY(UVessaKeyInterface, VessaGUI)
};

class IVessaKeyInterface
{
	IINTERFACE_BODY(IVessaKeyInterface, UVessaKeyInterface)

public:
	VESSA_INTERFACE_OPERATION(OnAnalogValueChanged, "EventData")
	virtual void OnAnalogValueChanged_Implementation(UVessaKeyEventData* EventData) { (void)EventData; }
	VESSA_INTERFACE_OPERATION(OnKeyChar, "EventData")
	virtual void OnKeyChar_Implementation(UVessaKeyEventData* EventData) { (void)EventData; }
	VESSA_INTERFACE_OPERATION(OnKeyUp, "EventData")
	virtual void OnKeyUp_Implementation(UVessaKeyEventData* EventData) { (void)EventData; }
	VESSA_INTERFACE_OPERATION(OnKeyDown, "EventData")
	virtual void OnKeyDown_Implementation(UVessaKeyEventData* EventData) { (void)EventData; }

	static void Execute_OnAnalogValueChanged(const UObject* Object, UVessaKeyEventData* EventData);
	static void Execute_OnKeyChar(const UObject* Object, UVessaKeyEventData* EventData);
	static void Execute_OnKeyUp(const UObject* Object, UVessaKeyEventData* EventData);
	static void Execute_OnKeyDown(const UObject* Object, UVessaKeyEventData* EventData);
};
