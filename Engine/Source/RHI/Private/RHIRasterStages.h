#pragma once
// The types the rasteriser's stages hand one another. A draw goes
//   vertex fetch and shading (RHIRasterVertices.cpp) -> FVertexShaderOutput per vertex
//   -> assembly, clipping and set-up (RHIRasterSetup.cpp) -> FSetupTriangle and its corners' interpolants
//   -> binning and the tile walk (RHIRasterTiles.cpp) -> one call per triangle and tile
//   -> quad shading (RHIRasterQuads.cpp; wireframe edges in RHIRasterLines.cpp) -> FPixelShaderOutput per pixel
//   -> the target writer (RHIRasterWriter.h) -> the target's bytes.
// RHICommandList.cpp keeps the command list and joins the stages in DrawInternal; the module's
// README.md tells the same with what passes between them.
#include "CoreTypes.h"
#include "Math/IntRect.h"
#include "RHICommandList.h"
#include "RHIPrivate.h"
#include "RHIResources.h"
#include "RHIQuadShading.h"
#include "RHIShader.h"
#include "RHIShadingDraw.h"

#include <cmath>
#include <vector>

namespace RHIRaster
{

// Marks the thread as shading one draw for as long as it lives; a lane that helps another draw
// meanwhile puts the outer draw's number back when it is done.
class FShadingDrawScope
{
public:
	explicit FShadingDrawScope(uint64 Id) : Previous(RHIShader::ShadingDrawPrivate::GShadingDrawId) { RHIShader::ShadingDrawPrivate::GShadingDrawId = Id; }
	~FShadingDrawScope() { RHIShader::ShadingDrawPrivate::GShadingDrawId = Previous; }
	FShadingDrawScope(const FShadingDrawScope&) = delete;
	FShadingDrawScope& operator=(const FShadingDrawScope&) = delete;

private:
	uint64 Previous;
};

struct FViewportState
{
	float MinX = 0, MinY = 0, MinZ = 0, MaxX = 0, MaxY = 0, MaxZ = 1;
};

// A triangle after clipping and viewport mapping: 24.8 fixed-point corners (ordered so that
// every edge function is positive inside), depth, 1/w and the corners' interpolants.
struct FSetupTriangle
{
	int64 X[3];
	int64 Y[3];
	int64 Area;
	float Z[3];
	float InvW[3];
	int32 MinX, MinY, MaxX, MaxY;	// pixel bounds, inclusive, already within the render rectangle
	bool bTopLeft[3];	// edge i runs from corner i to corner i + 1
	bool bFrontFace;
	int32 FirstInterpolant;	// into the draw's interpolant array, 3 corners of NumInterpolants
};

constexpr int32 SubPixelBits = 8;
constexpr int64 SubPixelOne = int64(1) << SubPixelBits;
constexpr int32 TileSize = 64;

struct FTarget
{
	FRHITexture* Texture = nullptr;
	int32 Mip = 0;
	int32 Slice = 0;
	const FBlendStateInitializerRHI::FRenderTarget* Blend = nullptr;
	bool bSRGB = false;
	uint32 Bpp = 0;
};
// How a target's texels are written: the 8-bit layouts most draws go to are coded inline,
// with the same rounding as the format's own encoder; everything else goes through it.
enum class ETargetLayout : uint8
{
	Generic,
	B8G8R8A8,
	R8G8B8A8,
};

// Blends the rasteriser spells out, with the same float operations as the general blend.
enum class ETargetBlend : uint8
{
	Opaque,
	Premultiplied,	// colour and alpha: One, InverseSourceAlpha, Add, all channels written
	Generic,
};

struct FTargetWriter
{
	uint8* Base = nullptr;	// the mip and slice drawn into
	int32 RowTexels = 0;
	int32 Rows = 0;
	uint32 Bpp = 0;
	EPixelFormat Format = PF_Unknown;
	ETargetLayout Layout = ETargetLayout::Generic;
	ETargetBlend BlendKind = ETargetBlend::Generic;
	const FBlendStateInitializerRHI::FRenderTarget* Blend = nullptr;
	bool bSRGB = false;
};

struct FDrawContext
{
	FTarget Targets[MaxSimultaneousRenderTargets];
	FTargetWriter Writers[MaxSimultaneousRenderTargets];
	int32 NumTargets = 0;
	FRHITexture* Depth = nullptr;
	bool bDepthWrite = false;
	ECompareFunction DepthFunc = CF_Always;
	int32 NumSamples = 1;
	uint32 AllSamples = 1;	// the mask of every sample of a pixel
	const FIntPoint* SamplePositions = nullptr;
	// The reach of the sample positions around a pixel centre, in sub-pixels.
	int64 SampleMinX = 0, SampleMaxX = 0, SampleMinY = 0, SampleMaxY = 0;
	FIntRect RenderRect;
	FPixelShaderFunction PS = nullptr;
	FPixelShaderQuadFunction QuadPS = nullptr;
	// The quad entry's run form, which the quad loop calls once a run of quads where there is one.
	FPixelShaderQuadRunFunction QuadRunPS = nullptr;
	// The run form writes every pixel it keeps: its outputs need not start as a shader finds them.
	bool bQuadRunKeptOutputs = false;
	const FRHIShaderBindings* PSBindings = nullptr;
	// One 8-bit target of one sample: a quad's pixels are written straight into its rows.
	bool bSingleFastTarget = false;
	// One 8-bit target of several samples, opaque or premultiplied: written without the general
	// writer's per-target loop.
	bool bSamplesFastTarget = false;
	// A pixel shader whose output is the same across the draw (and no depth test): shaded once,
	// that output (one copy per pixel of a quad) written wherever the draw covers.
	bool bConstantPS = false;
	bool bConstantKept = false;
	// A draw whose fills write more than the caches hold: its rows go straight to memory rather
	// than through the caches, each lane fencing them before it finishes its tile.
	bool bStreamFills = false;
	FPixelShaderOutput ConstantOut[4];
	int32 NumInterpolants = 0;
	const FSetupTriangle* Triangles = nullptr;
	int32 NumTriangles = 0;
	const FVector4f* Interpolants = nullptr;
	bool bWireframe = false;
	// The shading loops take eight lanes (the processor has them and they are on).
	bool bWideLanes = false;
	// The interpolants the quad loop works out before the quad entry runs, and those it leaves for
	// the entry to ask for (by index, in order); the general loop works out all of them.
	int32 EagerInterpolants[MaxShaderInterpolants] = {};
	int32 NumEager = 0;
	int32 LateInterpolants[MaxShaderInterpolants] = {};
	int32 NumLate = 0;
	// The quad entry reads values alone unless it asks for the rest: the derivatives of the eager
	// interpolants and the pixels' places are left for it to ask for too.
	bool bLatePlaces = false;
};

// Every interpolant by index, for the loops that work them all out.
constexpr int32 GAllInterpolants[MaxShaderInterpolants] = {0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15};

// A triangle's edge and weight terms, worked out once rather than per sample and pixel. The
// float terms are the very values the per-pixel weights were built from, so the weights keep
// their bits.
struct FTriangleTerms
{
	int64 EA[3], EB[3];	// edge i: EA * (y - Y[i]) - EB * (x - X[i])
	float FA[3], FB[3], FX[3], FY[3];
	float InvArea;
};

inline FTriangleTerms TermsOf(const FSetupTriangle& T)
{
	FTriangleTerms R;
	for (int32 I = 0; I < 3; ++I)
	{
		const int32 J = I == 2 ? 0 : I + 1;
		R.EA[I] = T.X[J] - T.X[I];
		R.EB[I] = T.Y[J] - T.Y[I];
		R.FA[I] = float(T.X[J] - T.X[I]);
		R.FB[I] = float(T.Y[J] - T.Y[I]);
		R.FX[I] = float(T.X[I]);
		R.FY[I] = float(T.Y[I]);
	}
	R.InvArea = 1.f / float(T.Area);
	return R;
}

inline bool Inside(const FSetupTriangle& T, const FTriangleTerms& R, int64 PX, int64 PY)
{
	for (int32 I = 0; I < 3; ++I)
	{
		const int64 E = R.EA[I] * (PY - T.Y[I]) - R.EB[I] * (PX - T.X[I]);
		if (E < 0 || (E == 0 && !T.bTopLeft[I])) return false;
	}
	return true;
}

// Weights of the three corners at a point: corner k's weight is the edge opposite it.
inline void Weights(const FTriangleTerms& R, float PX, float PY, float W[3])
{
	W[0] = (R.FA[1] * (PY - R.FY[1]) - R.FB[1] * (PX - R.FX[1])) * R.InvArea;
	W[1] = (R.FA[2] * (PY - R.FY[2]) - R.FB[2] * (PX - R.FX[2])) * R.InvArea;
	W[2] = 1.f - W[0] - W[1];
}

inline void Weights(const FSetupTriangle& T, float PX, float PY, float W[3]) { Weights(TermsOf(T), PX, PY, W); }

inline void InterpolateAt(const FDrawContext& C, const FSetupTriangle& T, float PX, float PY, FVector4f* Out)
{
	float W[3];
	Weights(T, PX, PY, W);
	const float P0 = W[0] * T.InvW[0], P1 = W[1] * T.InvW[1], P2 = W[2] * T.InvW[2];
	const float Sum = P0 + P1 + P2;
	const float Inv = Sum != 0.f ? 1.f / Sum : 0.f;
	const FVector4f* V = C.Interpolants + T.FirstInterpolant;
	const int32 N = C.NumInterpolants;
	for (int32 I = 0; I < N; ++I) Out[I] = (V[I] * P0 + V[N + I] * P1 + V[2 * N + I] * P2) * Inv;
}

// A pixel's outputs as a shader finds them: the targets drawn start at (0, 0, 0, 1).
inline void ResetOutput(const FDrawContext& C, FPixelShaderOutput& Out)
{
	for (int32 I = 0; I < C.NumTargets; ++I) Out.Color[I] = FVector4f(0, 0, 0, 1);
}

// A vertex stream as the command list holds it.
struct FVertexStream
{
	FRHIBuffer* Buffer = nullptr;
	uint32 Offset = 0;
};

// What shading one instance's vertices reads, and where their outputs go (one per vertex index).
struct FVertexShading
{
	const FVertexStream* Streams = nullptr;
	const FVertexDeclarationElementList* Elements = nullptr;
	FRHIVertexShader* VS = nullptr;
	const FRHIShaderBindings* Bindings = nullptr;
	int32 BaseVertexIndex = 0;
	uint32 FirstInstance = 0;
	uint32 Instance = 0;
	FVertexShaderOutput* Outputs = nullptr;
};

// A large draw's primitives are set up in runs on the workers, each into its own lists.
constexpr uint32 PrimitivesPerRun = 2048;
struct FSetupRun
{
	std::vector<FSetupTriangle> Triangles;
	std::vector<FVector4f> Interpolants;
	// The pixel bounds and area of the run's triangles, and where they go in the draw's lists.
	FIntRect Bounds;
	int64 Work = 0;
	size_t FirstTriangle = 0, FirstInterpolant = 0;
};

// What assembling and setting up primitives reads: the shaded vertices, the corners' indices, and
// the viewport, render rectangle and culling they are mapped and cut with.
struct FPrimitiveSetUp
{
	const FVertexShaderOutput* Outputs = nullptr;
	const uint32* Indices = nullptr;
	bool bStrip = false;
	int32 NumInterpolants = 0;
	FViewportState Viewport;
	FIntRect Rect;
	ERasterizerCullMode CullMode = CM_None;
};

// Scratch of one draw, kept by the command list to spare allocations between draws.
struct FDrawScratch
{
	std::vector<FVertexShaderOutput> VertexOutputs;
	std::vector<uint8> VertexDone;
	std::vector<uint32> VerticesToShade;	// each vertex the primitives use, once, in first use order
	std::vector<FSetupTriangle> Triangles;
	std::vector<FVector4f> Interpolants;
	std::vector<FSetupRun> SetupRuns;
	// Per run and tile: the run's count of triangles binned to the tile, then the place of its first.
	std::vector<int32> RunTileSlots;
	// Per run and tile: the pixels of the run's triangle boxes within the tile; per tile, the sum.
	std::vector<int64> RunTileWork;
	std::vector<int64> TileWork;
	std::vector<uint32> Indices;
	// Triangles binned by tile: the tiles' first entries into one list of triangle indices.
	std::vector<int32> TileStart;
	std::vector<int32> TileTriangles;
	std::vector<int32> ActiveTiles;
};

// Vertex stage: vertex Idx of the job's instance, fetched and shaded into its output.
void ShadeVertex(const FVertexShading& Job, uint32 Idx);
// The vertices listed, on the workers in runs where there are enough of them.
void ShadeVertexList(const FVertexShading& Job, const uint32* ToShade, int32 NumToShade, uint64 DrawId);

// Set-up stage: primitives FirstPrim up to EndPrim, in order, into the lists given; a triangle's
// first interpolant counts from the start of its list.
void SetUpPrimitives(const FPrimitiveSetUp& Job, uint32 FirstPrim, uint32 EndPrim, std::vector<FSetupTriangle>& OutTriangles,
	std::vector<FVector4f>& OutInterpolants);
// A large draw's set-up on the workers, run by run into Runs; with RunsShade each run first shades
// the vertices of its primitives (a list drawn without indices, whose primitives share none).
void SetUpInRuns(const FPrimitiveSetUp& Job, const FVertexShading* RunsShade, FSetupRun* Runs, uint32 NumPrimitives, uint64 DrawId);
// The pixel bounds of a list of set-up triangles, which is not empty, and the area of their boxes.
void BoundsAndWorkOf(const std::vector<FSetupTriangle>& Triangles, FIntRect& OutBounds, int64& OutWork);

// Tile stage: the draw's triangles (in C, and with NumSetupRuns > 0 still in the scratch's runs)
// binned to the tiles of Bounds and drawn tile by tile, the tiles in parallel where the work pays.
void RasterizeTiles(FDrawContext& C, FDrawScratch& S, const FIntRect& Bounds, int64 Work, int32 NumSetupRuns, uint64 DrawId);

// Quad stage: one triangle's pixels within one tile.
void RasterizeTriangleInTile(const FDrawContext& C, const FSetupTriangle& T, const FIntRect& Tile);
// Wireframe: one triangle's edges within one tile.
void RasterizeWireInTile(const FDrawContext& C, const FSetupTriangle& T, const FIntRect& Tile);
}
