#pragma once
// Multi-channel distance fields of glyph outlines: three channels of a multi-channel field and
// one true distance, with the glyph's placement and how much its contours overlap.
#include "CoreMinimal.h"

struct FT_FaceRec_;
struct FT_Outline_;
typedef struct FT_FaceRec_* FT_Face;
typedef struct FT_Outline_ FT_Outline;

struct FVessaSdfGlyph
{
	// 0 for an empty glyph.
	int32 Width = 0;
	int32 Height = 0;
	// From the pen to the bitmap's left edge; from the baseline up to its top edge.
	float Left = 0.f;
	float Top = 0.f;
	// Bold widening included.
	float Advance = 0.f;
	// Width x Height texels of blue, green, red, alpha: three field channels and the true
	// distance. 128 and up lies inside the outline.
	TArray<uint8> Pixels;
	// Square pixels covered twice or more by the glyph's own contours.
	float OverlapArea = 0.f;
};

namespace VessaUI
{
// A field of a glyph at EmSize pixels per em reaching Spread pixels either side of the outline.
// Changes the face's glyph slot: one caller per face at a time.
VESSAGUI_API bool GenerateSdfGlyph(FT_Face Face, uint32 GlyphIndex, float EmSize, float Spread, float Bold, FVessaSdfGlyph& Out);
// The same from an outline in font units; Scale is pixels per font unit. Advance stays 0.
// Bold widens the outline in place.
VESSAGUI_API bool GenerateMtsdfGlyph(FT_Outline* Outline, double Scale, float Spread, float Bold, FVessaSdfGlyph& Out);
}
