// Pixel sort in two passes along the sort axis (SortAxis 0: along rows, 1: along columns).
//
// - Rank: a pixel whose luminance lies inside Band belongs to the run of such pixels around it,
//   cut into intervals of at most min(IntervalLength, SearchRadius + 1) pixels, so that no pixel
//   moves further than SearchRadius. Interval mode 0 starts the intervals at the region's edge,
//   1 shifts them per line by a hash × Randomness, 2 shifts them along a wave over the lines. The
//   pixel's destination is its interval's start plus the number of the interval's pixels whose
//   key (0 luminance, 1 hue, 2 saturation, 3 red, 4 green, 5 blue) sorts before its own (ties by
//   position, so each place is taken once). Pixels outside the band stay where they are.
// - Gather: each pixel takes the source pixel, within SearchRadius along the axis, whose
//   destination is its own position (itself when none is).
#include "VessaUIShaders.h"
#include "VessaUIShaderMath.h"

#include <algorithm>
#include <cmath>

namespace
{
struct FLine
{
	const FRHITexture* Texture;
	FIntPoint Pixel;
	bool bColumns;
	int32 Length;
	int32 Position() const { return bColumns ? Pixel.Y : Pixel.X; }
	int32 Other() const { return bColumns ? Pixel.X : Pixel.Y; }
	FVector4f At(int32 I) const { return RHIShader::Load(Texture, bColumns ? FIntPoint(Pixel.X, I) : FIntPoint(I, Pixel.Y)); }
};

float Luma(const FVector4f& C) { return VessaUIShaderMath::Luminance(C.X, C.Y, C.Z); }

float Key(const FVector4f& C, int32 Kind)
{
	const float Max = std::max({C.X, C.Y, C.Z}), Min = std::min({C.X, C.Y, C.Z}), D = Max - Min;
	switch (Kind)
	{
	case 1:
	{
		if (D <= 1e-6f) return 0.f;
		float H = Max == C.X ? std::fmod((C.Y - C.Z) / D + 6.f, 6.f) : (Max == C.Y ? (C.Z - C.X) / D + 2.f : (C.X - C.Y) / D + 4.f);
		return H / 6.f;
	}
	case 2: return Max <= 1e-6f ? 0.f : D / Max;
	case 3: return C.X;
	case 4: return C.Y;
	case 5: return C.Z;
	default: return Luma(C);
	}
}

uint32 Hash(uint32 V)
{
	V = (V ^ 61u) ^ (V >> 16);
	V *= 9u;
	V ^= V >> 4;
	V *= 0x27d4eb2du;
	return V ^ (V >> 15);
}

bool RankPS(const FPixelShaderInput& In, FPixelShaderOutput& Out, const FRHIShaderBindings& Bindings)
{
	const FVessaUIPostProcessPixelSortRankPS::FParameters& P = Bindings.As<FVessaUIPostProcessPixelSortRankPS::FParameters>();
	const bool bColumns = P.SortAxis > 0.5f;
	const FLine Line{P.MainTex, FIntPoint(int32(In.SvPosition.X), int32(In.SvPosition.Y)), bColumns,
		std::max(1, int32(bColumns ? P.RegionSize.Y : P.RegionSize.X))};
	const int32 I = Line.Position();
	Out.Color[0] = FVector4f(float(I), 0.f, 0.f, 1.f);
	auto InBand = [&](const FVector4f& C) {
		const float L = Luma(C);
		return L >= P.Band.X && L <= P.Band.Y;
	};
	const FVector4f Own = Line.At(I);
	if (!InBand(Own)) return true;

	const int32 Radius = std::max(0, int32(P.SearchRadius));
	const int32 Length = std::max(1, std::min(std::max(int32(P.IntervalParams.Y), 2), Radius + 1));
	int32 Offset = 0;
	const int32 Mode = int32(P.IntervalParams.X);
	const float Randomness = std::clamp(P.IntervalParams.Z, 0.f, 1.f);
	if (Mode == 1) Offset = int32(float(Hash(uint32(Line.Other())) % 1024u) / 1024.f * Randomness * float(Length));
	else if (Mode == 2) Offset = int32((0.5f + 0.5f * std::sin(float(Line.Other()) * 0.2f)) * std::max(Randomness, 0.5f) * float(Length));
	const int32 Chunk = (I + Offset) / Length;
	const int32 ChunkStart = std::max(0, Chunk * Length - Offset), ChunkEnd = std::min(Line.Length, (Chunk + 1) * Length - Offset);

	int32 Start = I, End = I + 1;
	while (Start > ChunkStart && InBand(Line.At(Start - 1))) --Start;
	while (End < ChunkEnd && InBand(Line.At(End))) ++End;
	const int32 Kind = int32(P.SortKey);
	const bool bDescending = P.Descending > 0.5f;
	const float OwnKey = Key(Own, Kind);
	int32 Rank = 0;
	for (int32 J = Start; J < End; ++J)
	{
		if (J == I) continue;
		const float K = Key(Line.At(J), Kind);
		const bool bBefore = bDescending ? K > OwnKey : K < OwnKey;
		if (bBefore || (K == OwnKey && J < I)) ++Rank;
	}
	Out.Color[0] = FVector4f(float(Start + Rank), 0.f, 0.f, 1.f);
	return true;
}

bool GatherPS(const FPixelShaderInput& In, FPixelShaderOutput& Out, const FRHIShaderBindings& Bindings)
{
	const FVessaUIPostProcessPixelSortGatherPS::FParameters& P = Bindings.As<FVessaUIPostProcessPixelSortGatherPS::FParameters>();
	const bool bColumns = P.SortAxis > 0.5f;
	const FIntPoint Pixel(int32(In.SvPosition.X), int32(In.SvPosition.Y));
	const FLine Source{P.MainTex, Pixel, bColumns, std::max(1, int32(bColumns ? P.RegionSize.Y : P.RegionSize.X))};
	const FLine Destinations{P.DestinationTex, Pixel, bColumns, Source.Length};
	const int32 I = Source.Position();
	const int32 Radius = std::max(0, int32(P.SearchRadius));
	Out.Color[0] = Source.At(I);
	for (int32 J = std::max(0, I - Radius); J <= std::min(Source.Length - 1, I + Radius); ++J)
	{
		if (int32(std::lround(Destinations.At(J).X)) == I)
		{
			Out.Color[0] = Source.At(J);
			break;
		}
	}
	return true;
}
}

IMPLEMENT_SHADER_ENTRY_POINT("/Plugin/VessaGUI/Private/PostProcess/VessaUIPostProcessPixelSort", "RankPS", &RankPS)
IMPLEMENT_SHADER_ENTRY_POINT("/Plugin/VessaGUI/Private/PostProcess/VessaUIPostProcessPixelSort", "GatherPS", &GatherPS)
