#pragma once
// A visual that draws nothing: a widget that needs a data row, raycasts or a place in the draw
// order without geometry of its own.
#include "CoreMinimal.h"
#include "Visuals/VessaVisualBatchMesh.h"

class UVessaVisualEmpty : public UVessaVisualBatchMesh
{
	UCLASS_BODY(UVessaVisualEmpty, UVessaVisualBatchMesh, VessaGUI)

public:
	UTexture* GetTextureToCreateGeometry() override;
};
