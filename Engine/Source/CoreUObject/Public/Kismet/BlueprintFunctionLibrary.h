#pragma once
// The base of classes that only hold static reflected functions (UFUNCTION on static methods),
// called on the class default object through ProcessEvent.
#include "UObject/Object.h"

class UBlueprintFunctionLibrary : public UObject
{
	UCLASS_BODY(UBlueprintFunctionLibrary, UObject, Engine, CLASS_Abstract)
};
