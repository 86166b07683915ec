#pragma once
// Draws a static mesh inside the UI through a mesh section of its own. Its mesh and cache data are still to come: for now it is a creatable type without valid data.
#include "CoreMinimal.h"
#include "Visuals/VessaVisualDirectMesh.h"

class UVessaStaticMesh : public UVessaVisualDirectMesh
{
	UCLASS_BODY(UVessaStaticMesh, UVessaVisualDirectMesh, VessaGUIExtensions)
};
