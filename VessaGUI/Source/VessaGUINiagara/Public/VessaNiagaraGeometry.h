#pragma once
// Particle records to UI geometry: the destination of one section, the matrices that take
// particle positions to the canvas, and the sprite builder.
#include "VessaNiagaraTypes.h"
#include "VessaUIRenderResources.h"

struct FVessaNiagaraBuildTarget
{
	TArray<FVessaUIVertex>* Vertices = nullptr;
	TArray<uint16>* Indices = nullptr;
	int32 VertexCount = 0;
	int32 IndexCount = 0;
	bool bCapacityGrown = false;
	// Minimum X, Y, Z and maximum X, Y, Z.
	double Bounds[6] = {0, 0, 0, 0, 0, 0};
	bool bBoundsValid = false;
	int32 DroppedParticles = 0;
};

// M takes particle space to the element (with translation row), X the element to the canvas.
struct FVessaNiagaraBuildSpace
{
	FMatrix44f M = FMatrix44f::Identity;
	FMatrix44f X = FMatrix44f::Identity;
	float PixelsPerUnit = 1.0f;
	bool bFlattenDepth = true;
};

struct FVessaNiagaraRibbonPoint
{
	FVector2f Point = FVector2f(0.0f, 0.0f);
	float Depth = 0.0f;
	float Width = 0.0f;
	FVector4f Color = FVector4f(1.0f, 1.0f, 1.0f, 1.0f);
	float U0 = 0.0f;
	float U1 = 0.0f;
	FVector4f DynamicParameter = FVector4f(0.0f, 0.0f, 0.0f, 0.0f);
};

struct FVessaNiagaraRibbonStrip
{
	TArray<FVessaNiagaraRibbonPoint> Points;
	float IntensityScale = 1.0f;
	int32 FirstVertex = 0;
	int32 FirstIndex = 0;
};

namespace VessaNiagara
{
inline constexpr int32 MaxSprites = 16383;
// The packed tangents of every particle vertex: X = (1, 0, 0), Z = (0, 0, 1), fourth byte 127.
inline constexpr uint32 PackedTangentX = 0x7F00007Fu;
inline constexpr uint32 PackedTangentZ = 0x7F7F0000u;

// (X, Y, Z, W) times M, row-vector convention.
inline FVector4f TransformRow(const FMatrix44f& M, float X, float Y, float Z, float W)
{
	return FVector4f(X * M.M[0][0] + Y * M.M[1][0] + Z * M.M[2][0] + W * M.M[3][0], X * M.M[0][1] + Y * M.M[1][1] + Z * M.M[2][1] + W * M.M[3][1],
		X * M.M[0][2] + Y * M.M[1][2] + Z * M.M[2][2] + W * M.M[3][2], X * M.M[0][3] + Y * M.M[1][3] + Z * M.M[2][3] + W * M.M[3][3]);
}
// Grows the arrays to hold N vertices and Indices indices (64 at least, else powers of two).
VESSAGUINIAGARA_API void ReserveGeometry(FVessaNiagaraBuildTarget& Target, int32 NumVertices, int32 NumIndices);
// One invisible triangle, so that an empty section still holds valid geometry.
VESSAGUINIAGARA_API void WriteEmptyGeometry(FVessaNiagaraBuildTarget& Target, const FVessaNiagaraPaintTint& Tint);
// The draw order of the particles: kept (0), stable ascending (1) or descending (2) by SortKey.
VESSAGUINIAGARA_API TArray<int32> SortSprites(const TArray<FVessaNiagaraSpriteParticle>& Particles, uint8 SortMode);
VESSAGUINIAGARA_API void BuildSprites(const TArray<FVessaNiagaraSpriteParticle>& Particles, const FVessaNiagaraSpriteSettings& Settings,
	const FVessaNiagaraBuildSpace& Space, const FVessaNiagaraPaintTint& Tint, FVessaNiagaraBuildTarget& Target);
// Particle indices per ribbon: grouped by key, ordered by key as signed values, at most
// MaxRibbons when that is 1 or more, each ordered by link order.
VESSAGUINIAGARA_API TArray<TArray<int32>> GroupRibbons(const TArray<FVessaNiagaraRibbonParticle>& Particles, int32 MaxRibbons);
// Degrees between the segments that meet at point I; 0 at the ends.
VESSAGUINIAGARA_API float RibbonTurnAngle(const TArray<FVector2f>& Polyline, int32 I);
VESSAGUINIAGARA_API FVector2f RibbonSplinePoint(const TArray<FVector2f>& Polyline, int32 Segment, float S, float Tension);
VESSAGUINIAGARA_API void BuildRibbons(const TArray<FVessaNiagaraRibbonParticle>& Particles, const FVessaNiagaraRibbonSettings& Settings,
	const FVessaNiagaraBuildSpace& Space, const FVessaNiagaraPaintTint& Tint, FVessaNiagaraBuildTarget& Target);
// The packed intensity scale of a colour whose largest tinted channel is MaxChannel.
VESSAGUINIAGARA_API float IntensityScale(float MaxChannel);
}
