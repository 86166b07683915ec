#pragma once
// UVessaDragDropOperation: the payload of a drag and drop. The drag-and-drop service gives it
// its fields and its cancel; pointer event data only refer to it.
#include "CoreMinimal.h"
#include "UObject/Object.h"

class UVessaDragDropOperation : public UObject
{
	UCLASS_BODY(UVessaDragDropOperation, UObject, VessaGUI)
};
