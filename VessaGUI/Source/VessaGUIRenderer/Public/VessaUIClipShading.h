#pragma once
// The clip of a UI pixel: a widget's clip chain arrives as one row of the clip data texture, a
// run of levels that each carry a transform from the canvas widget's space, a rounded
// rectangle and, optionally, a 16-float mask block. The UI shader evaluates the row per pixel
// with these functions, and the widget hit test evaluates the same levels on the CPU with a
// zero pixel size, so that what is drawn and what is hit agree to the bit.
#include "CoreMinimal.h"
#include "Templates/Function.h"

#ifndef VESSAGUIRENDERER_API
#define VESSAGUIRENDERER_API
#endif

// Signed distance from the point to a rounded rectangle centred at the origin, negative inside.
// The radii are of the corners (+x, +y), (+x, -y), (-x, -y), (-x, +y), each limited to the smaller
// half size.
VESSAGUIRENDERER_API float VessaRoundedRectDistance(const FVector2f& Point, const FVector2f& HalfSize, const FVector4f& Radii);

// A well-mixed hash of three integers (the mix of the clip-mask noise).
VESSAGUIRENDERER_API uint32 VessaHash3(uint32 A, uint32 B, uint32 C);

namespace VessaUIClip
{
// Row sizes in texels of four floats: without any mask block, and with one somewhere.
constexpr int32 PlainRowTexels = 80;
constexpr int32 MaskRowTexels = 144;
constexpr int32 MaxLevels = 16;
constexpr int32 BlockFloats = 16;

// The flag word, float [3] of a mask block.
namespace EBlockFlag
{
enum Type : uint32
{
	KindShift = 0,
	KindMask = 0x3,
	ShapeShift = 2,
	ShapeMask = 0x7,
	SourceShift = 5,
	SourceMask = 0x3,
	ChannelShift = 7,
	ChannelMask = 0x7,
	TextureSlot1 = 1u << 10,
	PatternShift = 11,
	PatternMask = 0x7,
	Invert = 1u << 14,
	Tile = 1u << 15,
	NineSlice = 1u << 16,
	NoCentre = 1u << 17,
	Reverse = 1u << 18,
};
}

// Block kinds, shapes, sources, channels and patterns as the flag word numbers them.
enum class EBlockKind : uint8 { Mask = 0, UnderlayShape = 1, ConstantAlpha = 2 };
enum class EMaskShape : uint8 { Rect = 0, Ellipse = 1, Polygon = 2, Star = 3, Ring = 4 };
enum class EMaskSource : uint8 { None = 0, Texture = 1, Procedural = 2 };
enum class EMaskChannel : uint8 { Alpha = 0, Red = 1, Green = 2, Blue = 3, Luminance = 4 };
enum class EMaskPattern : uint8 { Linear = 0, Radial = 1, Angular = 2, Diamond = 3, Blinds = 4, Checker = 5, Noise = 6 };

// Samples the mask texture of a slot (0 or 1) at a UV; false when no texel can be read, which
// then counts as opaque white.
using FSampleMask = TFunctionRef<bool(int32 Slot, const FVector2f& UV, FLinearColor& OutColor)>;

// One level as the row stores it, in the level's own plane.
struct FVessaClipLevelShading
{
	FVector2f HalfSize = FVector2f(0.0f, 0.0f);
	// Top-right, bottom-right, bottom-left, top-left.
	FVector4f Radii = FVector4f(0.0f, 0.0f, 0.0f, 0.0f);
	bool bHasBlock = false;
	float Block[BlockFloats] = {};
};

VESSAGUIRENDERER_API float EllipseDistance(const FVector2f& P, const FVector2f& Radii);
// Distance to a regular polygon or star of N points in unit space: Outer the outer radius,
// InnerRatio the inner radius of a star as a share of it.
VESSAGUIRENDERER_API float SectorDistance(const FVector2f& Q, float N, float Outer, float InnerRatio);
VESSAGUIRENDERER_API float PatternValue(EMaskPattern Pattern, float U, float V, float Frequency, int32 Seed);

// Coverage (0 hidden, 1 shown) of a level at a point relative to its centre; PixelSize is one
// screen pixel in level units (0 for hard edges).
VESSAGUIRENDERER_API float LevelCoverage(const FVessaClipLevelShading& Level, const FVector2f& P, float PixelSize, FSampleMask SampleMask);

// Reads the level that starts at texel InOutTexel into OutLevel, with the point's position in its
// plane, and moves InOutTexel past it; false past the last level of the row.
VESSAGUIRENDERER_API bool ReadRowLevel(const FVector4f* Texels, int32 NumTexels, int32& InOutTexel, const FVector3f& CanvasPoint,
	FVessaClipLevelShading& OutLevel, FVector2f& OutPoint);

// The clip of a point in the canvas widget's space: the product of the coverages of every level
// of the row. This is what the UI material runs per pixel.
VESSAGUIRENDERER_API float RowCoverage(const FVector4f* Texels, int32 NumTexels, const FVector3f& CanvasPoint, float PixelSize, FSampleMask SampleMask);
} // namespace VessaUIClip
