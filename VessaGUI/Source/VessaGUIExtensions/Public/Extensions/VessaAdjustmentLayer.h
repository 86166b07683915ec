#pragma once
// A stack of image-editor colour adjustments applied to the backdrop or to the widget's children. Its settings and render proxy are still to come: for now it is a creatable type that draws nothing.
#include "CoreMinimal.h"
#include "Visuals/VessaVisualPostProcess.h"

class UVessaAdjustmentLayer : public UVessaVisualPostProcess
{
	UCLASS_BODY(UVessaAdjustmentLayer, UVessaVisualPostProcess, VessaGUIExtensions)
};
