#pragma once
// What the sprite and the texture visual share: the draw types that build the same way for both
// and the dirty marks of their fill setters.
#include "CoreMinimal.h"
#include "Assets/VessaUISpriteInfo.h"
#include "Visuals/VessaUISpriteTypes.h"

class UVessaVisualBatchMesh;
struct FVessaUIGeometry;

namespace VessaImageVisuals
{
struct FFill
{
	EVessaUISpriteFillMethod Method = EVessaUISpriteFillMethod::Horizontal;
	uint8 Origin = 0;
	bool bFlip = false;
	float Amount = 1.0f;
};

// Normal, Sliced, SlicedFrame and Filled into the geometry over the visual's widget; other draw
// types build nothing.
void Build(UVessaVisualBatchMesh& Visual, FVessaUIGeometry& G, EVessaUISpriteDrawType DrawType, const FVessaUISpriteInfo& Info,
	float PixelsPerUnitMultiplier, const FFill& Fill, bool bTriangles, bool bPositions, bool bUVs, bool bColors, const FColor* Color = nullptr);

// Floats count as equal when neither is greater than the other.
inline bool SameFloat(float A, float B) { return !(A > B) && !(B > A); }

// The marks of the fill setters, which only matter to a Filled image.
void MarkFillOriginChanged(UVessaVisualBatchMesh& Visual, EVessaUISpriteDrawType DrawType, EVessaUISpriteFillMethod Method);
void MarkFillShapeChanged(UVessaVisualBatchMesh& Visual, EVessaUISpriteDrawType DrawType);
}
