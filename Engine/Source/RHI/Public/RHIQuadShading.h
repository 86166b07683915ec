#pragma once
// Shading a 2x2 quad in one call. A pixel shader may come with a quad entry that shades the four
// pixels of a quad side by side, with what is constant for the draw worked out once rather than
// per pixel. The rasteriser calls it in place of the pixel entry; it must give each pixel the
// very bytes the pixel entry gives, so that a picture does not depend on which one ran.
#include "CoreTypes.h"
#include "Math/IntPoint.h"
#include "Math/Vector2D.h"
#include "Math/Vector4.h"
#include "PixelFormat.h"
#include "RHIShader.h"

#include <cstdint>

// Pixel P of the quad lies at (x + (P & 1), y + (P >> 1)); In[P] is what the pixel entry would
// be given there, the derivatives shared by all four. Mask holds the pixels to shade (those the
// triangle covers; the others are helpers whose interpolants only lend the derivatives). The
// entry returns the pixels it keeps, a subset of Mask, each with its output in Out[P].
using FPixelShaderQuadFunction = uint32 (*)(const FPixelShaderInput (&In)[4], uint32 Mask, FPixelShaderOutput (&Out)[4],
	const FRHIShaderBindings& Bindings);

// A run of quads of one triangle along one row of a tile, shaded in one call rather than one a
// quad: quad K's pixels are In[K], laid out as the quad entry takes them, Mask[K] the pixels of it
// to shade, and the entry stores in Kept[K] the pixels it keeps (a subset of Mask[K]), each with its
// output in Out[K][P]. Each quad must come out as the quad entry would shade it alone; the run's
// quads are all shaded before any of them is written, so an entry whose reads could meet the
// draw's own writes registers no run form. CompleteQuadInterpolants(In[K]) works for any quad of
// the run, in any order.
inline constexpr int32 MaxQuadRunQuads = 16;	// the most quads a run holds
struct FPixelShaderQuadRun
{
	const FPixelShaderInput (*In)[4] = nullptr;
	const uint32* Mask = nullptr;
	FPixelShaderOutput (*Out)[4] = nullptr;
	uint32* Kept = nullptr;
	int32 NumQuads = 0;
};
using FPixelShaderQuadRunFunction = void (*)(const FPixelShaderQuadRun& Run, const FRHIShaderBindings& Bindings);

namespace RHIShader
{
// Pairs a pixel entry with its quad entry; draws whose pixel shader runs Pixel shade by quads.
RHI_API void RegisterQuadFunction(FPixelShaderFunction Pixel, FPixelShaderQuadFunction Quad);
// The quad entry paired with a pixel entry, or null; null too while quad shading is off.
RHI_API FPixelShaderQuadFunction FindQuadFunction(FPixelShaderFunction Pixel);
// Quad shading is on by default; turned off, every pixel runs its pixel entry. Tests compare the
// two this way.
RHI_API void SetQuadShadingEnabled(bool bEnabled);
RHI_API bool IsQuadShadingEnabled();

// Pairs a quad entry with its run form; where the quad loop shades runs of quads it then calls the
// run form once a run. What is registered for the quad entry (its reads) holds for the run form.
RHI_API void RegisterQuadRunFunction(FPixelShaderQuadFunction Quad, FPixelShaderQuadRunFunction Run);
// The run form paired with a quad entry, or null; null too while run shading is off.
RHI_API FPixelShaderQuadRunFunction FindQuadRunFunction(FPixelShaderQuadFunction Quad);
// Run shading is on by default; turned off, every quad runs its quad entry. Tests compare the two
// this way.
RHI_API void SetQuadRunShadingEnabled(bool bEnabled);
RHI_API bool IsQuadRunShadingEnabled();
// Each output of a run starts as a shader finds it, (0, 0, 0, 1), for a pixel kept unwritten to
// show. A run form that, on every path, writes the output of every pixel it keeps at every target
// the draw writes may say so: the quad loop then hands it the outputs as the last run left them.
RHI_API void RegisterQuadRunKeptOutputs(FPixelShaderQuadRunFunction Run);
RHI_API bool HasQuadRunKeptOutputs(FPixelShaderQuadRunFunction Run);

// A quad entry that reads some interpolants only on some of its paths may name those it reads on
// every path (Reads, bit I for interpolant I). Where the quad loop runs it, only those are worked
// out (values and derivatives) before it is called, and the entry, on a path that reads any other,
// first calls CompleteQuadInterpolants(In), which works out the rest, to the bit as they would
// have been. Without a word from the entry, every interpolant is worked out.
RHI_API void RegisterQuadInterpolantReads(FPixelShaderQuadFunction Quad, uint32 Reads);
RHI_API uint32 FindQuadInterpolantReads(FPixelShaderQuadFunction Quad);
// A quad entry may further say that on every path that does not call CompleteQuadInterpolants it
// reads the values of interpolants alone: neither their derivatives nor the pixels' SvPosition.
// Where the quad loop runs it, those are then left out too, and CompleteQuadInterpolants works them
// out with the rest, to the bit as they would have been.
RHI_API void RegisterQuadValueReads(FPixelShaderQuadFunction Quad);
RHI_API bool HasQuadValueReads(FPixelShaderQuadFunction Quad);
// Works out the interpolants the quad loop left out of In, the quad being shaded on this thread;
// nothing where it left none out (In then holds every one already).
RHI_API void CompleteQuadInterpolants(const FPixelShaderInput (&In)[4]);

// A pixel entry whose output is the same at every pixel of a draw (it reads the draw's bindings,
// never its input) may say so: its draws are shaded once, and that colour goes to every covered
// sample, rows at a time where a tile lies wholly inside a triangle. Off with quad shading.
RHI_API void RegisterConstantOutput(FPixelShaderFunction Pixel);
RHI_API bool HasConstantOutput(FPixelShaderFunction Pixel);

// Sample for the pixels of Mask of a quad, the texture, sampler and mip resolved once for the
// four: Out[P] is Sample(Texture, Sampler, UV[P], DUVDX, DUVDY, Slice).
RHI_API void SampleQuad(const FRHITexture* Texture, const FRHISamplerState* Sampler, const FVector2f (&UV)[4], FVector2f DUVDX, FVector2f DUVDY,
	uint32 Mask, FVector4f (&Out)[4], int32 Slice = 0);
// SampleQuad for every quad of a run at interpolant I of its pixels (x and y, as UV(I) reads them),
// the texture and sampler resolved once for the run: Out[K] is what SampleQuad(Texture, Sampler,
// {In[K][P].UV(I)}, In[K][0].DUVDX(I), In[K][0].DUVDY(I), Mask[K], Out[K], Slice) gives quad K.
RHI_API void SampleQuadRun(const FRHITexture* Texture, const FRHISamplerState* Sampler, const FPixelShaderQuadRun& Run, int32 I, FVector4f (*Out)[4],
	int32 Slice = 0);
// The same, each read going straight to the run's output: Run.Out[K][P].Color[Target] for the
// pixels of Mask[K].
RHI_API void SampleQuadRunToOutputs(const FRHITexture* Texture, const FRHISamplerState* Sampler, const FPixelShaderQuadRun& Run, int32 I, int32 Target,
	int32 Slice = 0);
// The same at a given mip level: Out[P] is SampleLevel(Texture, Sampler, UV[P], Level, Slice).
RHI_API void SampleLevelQuad(const FRHITexture* Texture, const FRHISamplerState* Sampler, const FVector2f (&UV)[4], float Level, uint32 Mask,
	FVector4f (&Out)[4], int32 Slice = 0);

// The top left texels of the bilinear footprints of the pixels of Mask, each placed as the bilinear
// read places it: the truncation of UV x extent - 1/2, one less where it rounded up; a place past
// the int32 range (or NaN) truncates to INT32_MIN, which no bounds test passes. False where Mask
// holds none of the four pixels. Inline: the flat-read tests ask it once a quad.
inline bool FlatFootprintCorners(FIntPoint Extent, const FVector2f (&UV)[4], uint32 Mask, int32& MinX, int32& MinY, int32& MaxX, int32& MaxY)
{
	auto Floor = [](float V)
	{
		const int32 I = int32(V);
		return I != INT32_MIN && float(I) > V ? I - 1 : I;
	};
	MinX = MinY = INT32_MAX;
	MaxX = MaxY = INT32_MIN;
	for (int32 I = 0; I < 4; ++I)
	{
		if (!(Mask & (1u << I))) continue;
		const int32 X = Floor(UV[I].X * float(Extent.X) - 0.5f), Y = Floor(UV[I].Y * float(Extent.Y) - 0.5f);
		MinX = X < MinX ? X : MinX;
		MaxX = X > MaxX ? X : MaxX;
		MinY = Y < MinY ? Y : MinY;
		MaxY = Y > MaxY ? Y : MaxY;
	}
	return MinX != INT32_MAX;
}

// Copies over flat colour read their source without sampling where every bilinear footprint of
// the pixels of Mask lies on texels of one value: this finds that texel. Data holds Extent texels
// a row, Stride bytes apart, each compared over its first TexelBytes bytes. Null where a footprint
// leaves the texture or reaches a texel of another value; a point read of the same UV lies in the
// same footprint, so it is that texel too.
RHI_API const uint8* FindFlatFootprintTexel(const uint8* Data, FIntPoint Extent, uint64 Stride, int32 TexelBytes, const FVector2f (&UV)[4],
	uint32 Mask);

// The value of a texel every channel of which a bilinear blend gives back bit for bit, whatever
// its weights: c x w1 + c x w2 is c for c = 0 (and -0) and for c = 1, since w1 = 1 - w2 rounded
// differs from it by at most half an ulp below 1 and the sum rounds back to 1. Half floats and
// 8-bit RGBA or BGRA (colour through the sRGB table where bSRGB), as the sampler decodes them;
// false for any other texel or format.
RHI_API bool BlendKeptTexelValue(EPixelFormat Format, bool bSRGB, const uint8* Texel, FVector4f& Out);

// A copy's source as its flat quads read it, resolved once per draw and thread. bLevelZero: the
// copy reads level 0 (SampleLevelQuad), which a point or bilinear filter reads by footprints;
// else it reads by derivatives (SampleQuad), which every filter of a one-mip texture does. Data
// is null where the texture, its format or the filter has no such footprints: every quad is then
// sampled.
struct FFlatCopySource
{
	const FRHITexture* Bound = nullptr;
	const FRHISamplerState* Sampler = nullptr;
	uint64 Draw = 0;
	bool bLevelZero = false;
	const uint8* Data = nullptr;
	FIntPoint Extent = FIntPoint(0, 0);
	uint64 Stride = 0;
	int32 TexelBytes = 0;
	EPixelFormat Format = PF_Unknown;
	bool bSRGB = false;
};
RHI_API const FFlatCopySource& FlatCopySourceOf(const FRHITexture* Texture, const FRHISamplerState* Sampler, bool bLevelZero);
// The reads of a quad whose footprints all lie on texels of one blend-kept value (a cleared
// target, a flat fill): each read is that value. False, with nothing written, where a footprint
// leaves the texture or holds other texels.
RHI_API bool ReadFlatCopyQuad(const FFlatCopySource& Source, const FVector2f (&UV)[4], uint32 Mask, FVector4f (&Out)[4]);
}
