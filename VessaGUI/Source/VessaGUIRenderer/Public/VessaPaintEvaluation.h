#pragma once
// A gradient paint as it is evaluated, on the CPU for text and style paints and by the UI shader
// for what reads a paint-data row: the prepared form (enumerations in range, finite numbers, at
// most 16 stops whose positions never go down, stop colours premultiplied in the mixing space),
// its reading back from a row, and its colour at a point of the painted box. One evaluation
// serves both, so a gradient drawn by the shader looks as the CPU paints it.
#include "CoreMinimal.h"

#ifndef VESSAGUIRENDERER_API
#define VESSAGUIRENDERER_API
#endif

struct FVessaPaintMix
{
	float C0 = 0.f, C1 = 0.f, C2 = 0.f, A = 0.f;
	FVessaPaintMix Lerp(const FVessaPaintMix& To, float T) const
	{
		return {C0 + (To.C0 - C0) * T, C1 + (To.C1 - C1) * T, C2 + (To.C2 - C2) * T, A + (To.A - A) * T};
	}
};

// The paint's enumerations by their stored numbers (type: none, linear, radial, conic, diamond,
// corners, reflected; spread: pad, repeat, reflect; mixing: sRGB, linear, Oklab; shape: ellipse,
// circle; size: farthest corner, farthest side, closest corner, closest side, explicit).
struct FVessaPreparedPaint
{
	static constexpr int32 MaxStops = 16;
	// Texels of a paint-data row: settings (0-3), stop positions (4-7), stop colours (8-23).
	static constexpr int32 RowTexels = 32;
	uint8 Type = 0;
	uint8 Spread = 0;
	uint8 Interpolation = 0;
	uint8 Shape = 0;
	uint8 Size = 0;
	float Angle = 180.f;
	float Scale = 1.f;
	float Offset = 0.f;
	FVector2f Center = FVector2f(0.5f, 0.5f);
	FVector2f Radius = FVector2f(0.5f, 0.5f);
	int32 NumStops = 0;
	float Positions[MaxStops] = {};
	FVessaPaintMix Colors[MaxStops];
};

// What a caller adds when it paints: a phase, a turn, a shift of the centre and a stretch.
struct FVessaPaintOffsets
{
	float Phase = 0.f;
	float AngleOffset = 0.f;
	FVector2f CenterOffset = FVector2f(0.f, 0.f);
	float Scale = 1.f;
};

// What the evaluation of a paint takes from its settings, the box's aspect and the offsets:
// the same at every point of the box.
struct FVessaPaintPointSettings
{
	float Aspect = 1.f;
	float AngleDegrees = 0.f;
	float Sin = 0.f;
	float Cos = 1.f;
	FVector2f Centre = FVector2f(0.5f, 0.5f);
	// Where a linear or reflected paint is measured from, and the length it runs over.
	FVector2f From = FVector2f(0.5f, 0.5f);
	float Length = 1.f;
	// The radii of a radial or diamond paint.
	FVector2f Radii = FVector2f(1.f, 1.f);
	float Stretch = 1.f;
	float Phase = 0.f;
};

// A paint readied for many points of one box under one aspect and one set of offsets: the
// point-independent settings and each stop's colour out of the mixing space are worked out
// once. Evaluate gives what VessaPaint::Evaluate gives for the same paint, aspect and offsets,
// bit for bit. Evaluate changes nothing, so one evaluator may serve several threads.
class VESSAGUIRENDERER_API FVessaPaintEvaluator
{
public:
	FVessaPaintEvaluator() = default;
	FVessaPaintEvaluator(const FVessaPreparedPaint& InPaint, float Aspect, const FVessaPaintOffsets& Offsets = FVessaPaintOffsets());
	FLinearColor Evaluate(FVector2f Point) const;

private:
	FVessaPreparedPaint Paint;
	FVessaPaintPointSettings Settings;
	// Each stop's colour as the evaluation returns it when it lands on that stop.
	FLinearColor StopColors[FVessaPreparedPaint::MaxStops];
	// Per span from stop I to stop I + 1: bit C (0-2) when colour channel C, with alpha, is the
	// same at both ends, so that every point between has that stop's channel; bit 3 for alpha.
	uint8 SteadyChannels[FVessaPreparedPaint::MaxStops] = {};
};

namespace VessaPaint
{
// The prepared paint of a row; false (and Out untouched) for a short row or one without a type
// or stops. The row may come from anywhere a texture is written, so it is cleaned as it is read.
VESSAGUIRENDERER_API bool ReadRow(const FVector4f* Row, int32 NumTexels, FVessaPreparedPaint& Out);
// The colour (linear, straight alpha) at (u, v) in fractions of a box of the aspect ratio
// (width / height), (0, 0) top left. Without type or stops: opaque white.
VESSAGUIRENDERER_API FLinearColor Evaluate(const FVessaPreparedPaint& P, FVector2f Point, float Aspect, const FVessaPaintOffsets& Offsets = FVessaPaintOffsets());
// The radii, in box heights, of a radial or diamond paint centred at C.
VESSAGUIRENDERER_API FVector2f RadialExtent(const FVessaPreparedPaint& P, FVector2f C, float Aspect, bool bEllipse);
// One channel from and to sRGB encoding, clamped to 0..1.
VESSAGUIRENDERER_API float SrgbDecode(float C);
VESSAGUIRENDERER_API float SrgbEncode(float C);
}
