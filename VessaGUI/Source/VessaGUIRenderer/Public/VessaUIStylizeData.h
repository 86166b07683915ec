#pragma once
// A stylize stack packed for the UI material: a fixed 416-byte parameter block, laid out so that it
// can be copied into the shader's constant buffer as it stands.
#include "CoreMinimal.h"

#include <cstddef>

struct FVessaUIStylizeData
{
	static constexpr int32 MaxLayers = 8;
	static constexpr int32 RowsPerLayer = 3;
	static constexpr int32 NumRows = MaxLayers * RowsPerLayer;

	struct FRow
	{
		float X = 0.f;
		float Y = 0.f;
		float Z = 0.f;
		float W = 0.f;
	};

	// Packed layers, 0..8.
	int32 LayerCount = 0;
	// Keeps the rows on a 16-byte boundary; never read.
	uint8 Reserved0[12] = {};
	// Rows A, B, C of slot i are 3i, 3i + 1 and 3i + 2.
	FRow Rows[NumRows] = {};
	// How far beyond its rectangle the effect samples: the sum of the packed layers' extents.
	float CaptureMargin = 0.f;
	// 0..1.
	float Opacity = 0.f;
	// An EVessaUIBlendMode value, stored as the caller gave it.
	uint8 EffectBlendMode = 0;
	uint8 Reserved1[7] = {};
};

static_assert(sizeof(FVessaUIStylizeData) == 416);
static_assert(offsetof(FVessaUIStylizeData, Rows) == 16);
static_assert(offsetof(FVessaUIStylizeData, CaptureMargin) == 400);
static_assert(offsetof(FVessaUIStylizeData, Opacity) == 404);
static_assert(offsetof(FVessaUIStylizeData, EffectBlendMode) == 408);
