#pragma once
// A stack of stylize layers (CRT, glitch, halftone, ...) applied to the backdrop or to the widget's children. Its settings and render proxy are still to come: for now it is a creatable type that draws nothing.
#include "CoreMinimal.h"
#include "Visuals/VessaVisualPostProcess.h"

class UVessaStylizeEffect : public UVessaVisualPostProcess
{
	UCLASS_BODY(UVessaStylizeEffect, UVessaVisualPostProcess, VessaGUIExtensions)
};
