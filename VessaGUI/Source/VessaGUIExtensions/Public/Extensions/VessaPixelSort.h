#pragma once
// Sorts runs of backdrop pixels by brightness. Its settings and render proxy are still to come: for now it is a creatable type that draws nothing.
#include "CoreMinimal.h"
#include "Visuals/VessaVisualPostProcess.h"

class UVessaPixelSort : public UVessaVisualPostProcess
{
	UCLASS_BODY(UVessaPixelSort, UVessaVisualPostProcess, VessaGUIExtensions)
};
