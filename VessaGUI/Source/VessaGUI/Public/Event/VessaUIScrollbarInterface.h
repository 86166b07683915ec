#pragma once
// IVessaUIScrollbarInterface: marks the components that can serve a scroll box as its scroll
// bar. It has no operations, so no event reaches an object through it.
#include "CoreMinimal.h"
#include "UObject/Object.h"

class UVessaUIScrollbarInterface : public UInterface
{
	UINTERFACE_BODY(UVessaUIScrollbarInterface, VessaGUI)
};

class IVessaUIScrollbarInterface
{
	IINTERFACE_BODY(IVessaUIScrollbarInterface, UVessaUIScrollbarInterface)
};
