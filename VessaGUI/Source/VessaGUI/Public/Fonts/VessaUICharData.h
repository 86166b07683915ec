#pragma once
// What a font answers for one glyph at one size: the quad, the pen advance and where its texels
// sit in the atlas. Returned by value.
#include "CoreMinimal.h"

struct FVessaUICharData
{
	// The glyph image including its transparent padding on both sides.
	float Width = 0.f;
	float Height = 0.f;
	// Left edge of the quad relative to the pen; top edge above the baseline.
	float BearingX = 0.f;
	float BearingY = 0.f;
	float Advance = 0.f;
	float U0 = 0.f;
	float V0 = 0.f;
	float U1 = 0.f;
	float V1 = 0.f;
	int32 AtlasSlice = 0;
	int32 FontIndex = 0;
	uint32 GlyphIndex = 0;
	// Rasterised in the background: only the advance holds yet.
	uint8 bPending = 0;
	uint8 bColor = 0;
	// With bColor: the image is white coverage from a plain bitmap strike, drawn in the text's
	// colour rather than in its own.
	uint8 bTextColored = 0;
	float ColorRasterSize = 0.f;

	bool operator==(const FVessaUICharData&) const = default;
};

// A font's answer for a small-text glyph: a hinted coverage image made at the exact pixel size,
// its four horizontal quarter-pixel phases in the four channels of each texel.
struct FVessaCoverageGlyph
{
	// Texels; never below 0.
	int32 BearingX = 0;
	int32 BearingY = 0;
	int32 Width = 0;
	int32 Height = 0;
	// The image inside its one-texel border.
	float U0 = 0.f;
	float V0 = 0.f;
	float U1 = 0.f;
	float V1 = 0.f;
	int32 AtlasSlice = 0;
	// Set in answers only: the glyph is on its way, ask again later.
	uint8 bPending = 0;
};

// What the kinds hand the text material for drawing; the kinds fill it.
struct FVessaFontRenderParams
{
	float ItalicShear = 0.f;
	bool bDistanceField = false;
	int32 SampleFontSize = 0;
	float DistanceFieldRadius = 0.f;
	float DistanceFieldSpread = 0.f;
	float AtlasTexelSize = 0.f;
	float BoldOffset = 0.f;
};
