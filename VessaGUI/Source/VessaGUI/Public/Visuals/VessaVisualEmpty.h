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
	// Even a script subclass draws nothing: no material and no geometry of its own.
	UMaterialInterface* GetMaterialToCreateGeometry() override { return nullptr; }
	void OnUpdateGeometry(FVessaUIGeometry& InGeometry, bool bTriangleChanged, bool bVertexPositionChanged, bool bVertexUVChanged,
		bool bVertexColorChanged) override
	{
		(void)InGeometry;
		(void)bTriangleChanged;
		(void)bVertexPositionChanged;
		(void)bVertexUVChanged;
		(void)bVertexColorChanged;
	}
};
