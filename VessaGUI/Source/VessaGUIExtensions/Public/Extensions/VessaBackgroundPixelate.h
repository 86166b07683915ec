#pragma once
// Pixelates what the canvas drew beneath the widget. Its settings and render proxy are still to come: for now it is a creatable type that draws nothing.
#include "CoreMinimal.h"
#include "Visuals/VessaVisualPostProcess.h"

class UVessaBackgroundPixelate : public UVessaVisualPostProcess
{
	UCLASS_BODY(UVessaBackgroundPixelate, UVessaVisualPostProcess, VessaGUIExtensions)
};
