#pragma once
// A pane of glass over the backdrop: refraction, frost, tint and rim light. Its settings and render proxy are still to come: for now it is a creatable type that draws nothing.
#include "CoreMinimal.h"
#include "Visuals/VessaVisualPostProcess.h"

class UVessaGlass : public UVessaVisualPostProcess
{
	UCLASS_BODY(UVessaGlass, UVessaVisualPostProcess, VessaGUIExtensions)
};
