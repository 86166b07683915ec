#pragma once
// The text visual. Fonts call back into it when what it drew with changed: its fallbacks or
// metrics (layout again) or its atlas texture (rebuild the vertices against the new texels).
#include "CoreMinimal.h"
#include "Visuals/VessaVisualBatchMesh.h"

class UVessaText : public UVessaVisualBatchMesh
{
	UCLASS_BODY(UVessaText, UVessaVisualBatchMesh, VessaGUI)

public:
	virtual void OnFontChanged() { MarkAllDirty(); }
	virtual void OnFontTextureChanged()
	{
		MarkVerticesDirty(true, true, true, true);
		MarkTextureDirty();
		RenderDirtyFlags |= RenderDirtyPropertyData;
	}
};
