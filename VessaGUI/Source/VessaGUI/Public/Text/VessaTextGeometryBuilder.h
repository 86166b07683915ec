#pragma once
// Turns a laid-out text into the mesh the UI renders: per drawn glyph its drop copy, outline
// copies, distance-field effect layers and face, then underlines and strikethroughs, every
// vertex coloured or tagged for the text paints. The index array is cut into one region per
// layer so that the whole text draws layer by layer (every shadow below every face).
#include "CoreMinimal.h"
#include "Text/VessaTextBuildParams.h"
#include "Text/VessaTextLayoutResult.h"
#include "Visuals/VessaUIGeometry.h"
#include "Visuals/VessaUITextCharProperty.h"

namespace VessaUI
{
// 16-bit indices reach 65535: no text draws more quads than this.
inline constexpr int32 MaxTextQuads = 16383;

// Rebuilds the geometry and the per-character ranges (one per visible character, in number
// order) from scratch. Game thread.
VESSAGUI_API void BuildTextGeometry(const FVessaTextLayoutResult& Result, const FVessaTextBuildParams& Params, FVessaUIGeometry& Geometry,
	TArray<FVessaUITextCharProperty>& CharRanges);

// Whether some text of this process had more quads than fit; set once, never cleared.
VESSAGUI_API bool HasTextQuadLimitBeenHit();
} // namespace VessaUI
