#pragma once
// Shows the render target of another canvas as a quad. Its preview settings are still to come: for now it is a creatable type that draws nothing.
#include "CoreMinimal.h"
#include "Visuals/VessaVisualBatchMesh.h"

class UVessaCanvasRenderTargetPreviewer : public UVessaVisualBatchMesh
{
	UCLASS_BODY(UVessaCanvasRenderTargetPreviewer, UVessaVisualBatchMesh, VessaGUIExtensions)
};
