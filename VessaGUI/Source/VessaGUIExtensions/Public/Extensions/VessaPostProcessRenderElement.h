#pragma once
// Widgets and texts that draw with the output of a post-process visual rendered into a target.
// Their material binding is still to come: for now they are creatable types that draw as their
// bases do.
#include "CoreMinimal.h"
#include "Visuals/VessaText.h"
#include "Visuals/VessaVisualBatchMesh.h"

class UVessaPostProcessRenderElement : public UVessaVisualBatchMesh
{
	UCLASS_BODY(UVessaPostProcessRenderElement, UVessaVisualBatchMesh, VessaGUIExtensions)
};

class UVessaPostProcessRenderElement_Text : public UVessaText
{
	UCLASS_BODY(UVessaPostProcessRenderElement_Text, UVessaText, VessaGUIExtensions)
};
