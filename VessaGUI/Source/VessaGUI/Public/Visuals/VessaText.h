#pragma once
// The text visual. Fonts call back into it when what it drew with changed: its fallbacks or
// metrics (layout again) or its atlas texture (rebuild the vertices against the new texels).
#include "CoreMinimal.h"
#include "Core/VessaVisual.h"

class UVessaText : public UVessaVisual
{
	UCLASS_BODY(UVessaText, UVessaVisual, VessaGUI)

public:
	virtual void OnFontChanged() { MarkAllDirty(); }
	virtual void OnFontTextureChanged() { DirtyBits |= DirtyVertices; }
};
