#include "Core/VessaMeshModifierBase.h"

#include "Visuals/VessaUIGeometry.h"

#include <cmath>
#include <cstring>

void FVessaUIGeometry::PrepareCopiedVertices(int32 FirstVertex)
{
	for (int32 Index = FMath::Max(FirstVertex, 0); Index < VertexAttributes.Num(); ++Index)
	{
		FVessaUIVertexAttribute& Attribute = VertexAttributes[Index];
		// A copy is never painted: its paint coordinate goes.
		std::memset(Attribute.ExtraData, 0, sizeof(Attribute.ExtraData));
		if (bIsTextGeometry)
		{
			// Keep the face code without its paint slot; a colour glyph's face becomes a copy's.
			float& Layer = Attribute.UV2.X;
			Layer -= 128.0f * std::floor(Layer / 128.0f + 0.5f);
			if (Layer >= -8.5f && Layer < -0.5f)
			{
				Layer = -33.0f;
			}
		}
	}
}
