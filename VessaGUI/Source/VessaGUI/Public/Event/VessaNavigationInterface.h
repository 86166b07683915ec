#pragma once
// IVessaNavigationInterface: objects that take part in directional navigation. CanNavigateHere
// says whether navigation may land on the object; OnNavigate may handle a move itself and
// replace the object navigation goes to.
#include "CoreMinimal.h"
#include "Event/VessaEventDispatch.h"
#include "Event/VessaUIEventTypes.h"
#include "UObject/ScriptInterface.h"

class UVessaNavigationInterface : public UInterface
{
	UINTERFACE_BODY(UVessaNavigationInterface, VessaGUI)
};

class IVessaNavigationInterface
{
	IINTERFACE_BODY(IVessaNavigationInterface, UVessaNavigationInterface)

public:
	VESSA_INTERFACE_OPERATION(OnNavigate, "direction", "result")
	virtual bool OnNavigate_Implementation(EVessaUINavigationDirection direction, TScriptInterface<IVessaNavigationInterface>& result)
	{
		(void)direction;
		(void)result;
		return false;
	}
	VESSA_INTERFACE_OPERATION(CanNavigateHere, FUNC_BlueprintPure)
	virtual bool CanNavigateHere_Implementation() const { return false; }

	static bool Execute_CanNavigateHere(const UObject* Object);
	// result is read before the call and written back after it.
	static bool Execute_OnNavigate(const UObject* Object, EVessaUINavigationDirection direction, TScriptInterface<IVessaNavigationInterface>& result);
};
