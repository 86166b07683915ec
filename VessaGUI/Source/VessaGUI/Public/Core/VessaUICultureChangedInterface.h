#pragma once
// The culture-change notice's interface, apart from the UI manager that sends it, so that a
// user widget can implement it wherever its header is first reached from (the widget and
// manager headers reach each other through their end-of-file includes).
#include "CoreMinimal.h"
#include "Event/VessaEventDispatch.h"
#include "UObject/Class.h"

// Objects told when the world's culture or localized texts change.
class UVessaUICultureChangedInterface : public UInterface
{
	UINTERFACE_BODY(UVessaUICultureChangedInterface, VessaGUI)
};

class IVessaUICultureChangedInterface
{
	IINTERFACE_BODY(IVessaUICultureChangedInterface, UVessaUICultureChangedInterface)

public:
	VESSA_INTERFACE_OPERATION(OnCultureChanged)
	virtual void OnCultureChanged_Implementation() {}
	// Through the object's script implementation when its class has one, else its native one.
	static void Execute_OnCultureChanged(UObject* Object);
};
