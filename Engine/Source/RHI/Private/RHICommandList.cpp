#include "RHICommandList.h"
#include "HAL/ThreadScratch.h"
#include "RHILanes.h"
#include "RHIPrivate.h"
#include "RHIQuadShading.h"
#include "RHIShadingDraw.h"

#include "Async/ParallelFor.h"
#include "Tasks/Task.h"
#include "Math/Float16.h"
#include "Math/PackedNormal.h"

#if defined(__SSE2__)
#include <emmintrin.h>
#endif
#if RHI_WIDE_LANES
#include <immintrin.h>
#endif

#include <algorithm>
#include <atomic>
#include <bit>
#include <cmath>
#include <cstring>
#include <memory>
#include <unordered_map>
#include <vector>

namespace
{
std::atomic<uint64> GRHINextShadingDrawId{1};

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

struct FShaderSlot
{
	FRHIShaderBindings Bindings;
	std::vector<uint8> RootStorage;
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

float BlendFactor(EBlendFactor F, float SrcC, float SrcA, float DstC, float DstA)
{
	switch (F)
	{
	case BF_Zero: return 0.f;
	case BF_One: return 1.f;
	case BF_SourceColor: return SrcC;
	case BF_InverseSourceColor: return 1.f - SrcC;
	case BF_SourceAlpha: return SrcA;
	case BF_InverseSourceAlpha: return 1.f - SrcA;
	case BF_DestAlpha: return DstA;
	case BF_InverseDestAlpha: return 1.f - DstA;
	case BF_DestColor: return DstC;
	case BF_InverseDestColor: return 1.f - DstC;
	}
	return 0.f;
}

float BlendOp(EBlendOperation Op, float S, float D)
{
	switch (Op)
	{
	case BO_Add: return S + D;
	case BO_Subtract: return S - D;
	case BO_ReverseSubtract: return D - S;
	case BO_Min: return S < D ? S : D;
	case BO_Max: return S > D ? S : D;
	}
	return S + D;
}

FLinearColor Blend(const FBlendStateInitializerRHI::FRenderTarget& B, const FLinearColor& S, const FLinearColor& D)
{
	FLinearColor Out;
	const float* SC = &S.R;
	const float* DC = &D.R;
	float* OC = &Out.R;
	for (int32 C = 0; C < 3; ++C)
	{
		const float SF = BlendFactor(B.ColorSrcBlend, SC[C], S.A, DC[C], D.A);
		const float DF = BlendFactor(B.ColorDestBlend, SC[C], S.A, DC[C], D.A);
		OC[C] = BlendOp(B.ColorBlendOp, SC[C] * SF, DC[C] * DF);
	}
	const float SF = BlendFactor(B.AlphaSrcBlend, S.A, S.A, D.A, D.A);
	const float DF = BlendFactor(B.AlphaDestBlend, S.A, S.A, D.A, D.A);
	Out.A = BlendOp(B.AlphaBlendOp, S.A * SF, D.A * DF);
	if (B.ColorWriteMask != CW_RGBA)
	{
		if (!(B.ColorWriteMask & CW_RED)) Out.R = D.R;
		if (!(B.ColorWriteMask & CW_GREEN)) Out.G = D.G;
		if (!(B.ColorWriteMask & CW_BLUE)) Out.B = D.B;
		if (!(B.ColorWriteMask & CW_ALPHA)) Out.A = D.A;
	}
	return Out;
}

bool DepthPasses(ECompareFunction F, float Src, float Dst)
{
	switch (F)
	{
	case CF_Less: return Src < Dst;
	case CF_LessEqual: return Src <= Dst;
	case CF_Greater: return Src > Dst;
	case CF_GreaterEqual: return Src >= Dst;
	case CF_Equal: return Src == Dst;
	case CF_NotEqual: return Src != Dst;
	case CF_Never: return false;
	default: return true;
	}
}

FVector4f FetchAttribute(EVertexElementType Type, const uint8* P)
{
	float F[4] = {0, 0, 0, 1};
	switch (Type)
	{
	case VET_Float1: std::memcpy(F, P, 4); break;
	case VET_Float2: std::memcpy(F, P, 8); break;
	case VET_Float3: std::memcpy(F, P, 12); break;
	case VET_Float4: std::memcpy(F, P, 16); break;
	case VET_PackedNormal:
		for (int32 I = 0; I < 4; ++I) F[I] = float(int8(P[I])) / 127.f;
		break;
	case VET_UByte4:
		for (int32 I = 0; I < 4; ++I) F[I] = float(P[I]);
		break;
	case VET_UByte4N:
		for (int32 I = 0; I < 4; ++I) F[I] = float(P[I]) / 255.f;
		break;
	case VET_Color:
		F[0] = P[2] / 255.f;
		F[1] = P[1] / 255.f;
		F[2] = P[0] / 255.f;
		F[3] = P[3] / 255.f;
		break;
	case VET_Half2:
	case VET_Half4:
	{
		uint16 H[4] = {0, 0, 0, 0};
		std::memcpy(H, P, Type == VET_Half2 ? 4 : 8);
		for (int32 I = 0; I < (Type == VET_Half2 ? 2 : 4); ++I) F[I] = FFloat16::FromBits(H[I]);
		break;
	}
	case VET_UInt: { uint32 U; std::memcpy(&U, P, 4); F[0] = float(U); break; }
	default: break;
	}
	return FVector4f(F[0], F[1], F[2], F[3]);
}

uint32 ElementBytes(EVertexElementType Type)
{
	switch (Type)
	{
	case VET_Float1: case VET_PackedNormal: case VET_UByte4: case VET_UByte4N: case VET_Color: case VET_Half2: case VET_UInt: return 4;
	case VET_Float2: case VET_Half4: return 8;
	case VET_Float3: return 12;
	case VET_Float4: return 16;
	default: return 0;
	}
}

// Clip-space vertex with its interpolants, for clipping.
struct FClipVertex
{
	FVector4f Pos;
	FVector4f Interp[MaxShaderInterpolants];
};
}

struct FRHICommandList::FState
{
	FGraphicsPipelineStateInitializer PSO;
	bool bHasPSO = false;
	FViewportState Viewport;
	bool bScissor = false;
	FIntRect Scissor;
	struct FStream
	{
		FRHIBuffer* Buffer = nullptr;
		uint32 Offset = 0;
	} Streams[MaxVertexStreams];
	std::unordered_map<FRHIResource*, FShaderSlot> Shaders;
	// Scratch of one draw, kept to spare allocations between draws.
	std::vector<FVertexShaderOutput> VertexOutputs;
	std::vector<uint8> VertexDone;
	std::vector<uint32> VerticesToShade;	// each vertex the primitives use, once, in first use order
	std::vector<FSetupTriangle> Triangles;
	std::vector<FVector4f> Interpolants;
	// A large draw's primitives are set up in runs on the workers, each into its own lists.
	struct FSetupRun
	{
		std::vector<FSetupTriangle> Triangles;
		std::vector<FVector4f> Interpolants;
		// The pixel bounds and area of the run's triangles, and where they go in the draw's lists.
		FIntRect Bounds;
		int64 Work = 0;
		size_t FirstTriangle = 0, FirstInterpolant = 0;
	};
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

constinit thread_local uint64 RHIShader::ShadingDrawPrivate::GShadingDrawId RHI_STARTUP_THREAD_LOCAL = 0;

FRHICommandList::FRHICommandList() : State(new FState) {}
FRHICommandList::~FRHICommandList() { delete State; }

FRHICommandListImmediate& FRHICommandListImmediate::Get()
{
	static FRHICommandListImmediate Immediate;
	return Immediate;
}

int32 FRHIRenderPassInfo::GetNumColorRenderTargets() const
{
	int32 N = 0;
	for (const FColorEntry& E : ColorRenderTargets)
		if (E.RenderTarget) N++;
	return N;
}

FRHIShaderBindings& FRHICommandList::BindingsFor(FRHIResource* Shader) { return State->Shaders[Shader].Bindings; }

void FRHICommandList::SetRenderTargetsNoLoad(const FRHIRenderPassInfo& InInfo)
{
	FRHIRenderPassInfo Info = InInfo;
	for (auto& E : Info.ColorRenderTargets)
		if (E.RenderTarget) E.RenderTarget = E.RenderTarget->GetReferencedTexture();
	if (Info.DepthStencilRenderTarget.DepthStencilTarget)
		Info.DepthStencilRenderTarget.DepthStencilTarget = Info.DepthStencilRenderTarget.DepthStencilTarget->GetReferencedTexture();
	RenderPass = Info;
	bInsideRenderPass = true;
	State->bHasPSO = false;
	State->bScissor = false;
	State->Shaders.clear();
	for (auto& S : State->Streams) S = {};
	FRHITexture* First = nullptr;
	for (const auto& E : Info.ColorRenderTargets)
		if (E.RenderTarget && !First) First = E.RenderTarget;
	if (!First) First = Info.DepthStencilRenderTarget.DepthStencilTarget;
	const FIntPoint E = First ? First->GetDesc().GetMipExtent(Info.ColorRenderTargets[0].MipIndex) : FIntPoint(0, 0);
	State->Viewport = {0.f, 0.f, 0.f, float(E.X), float(E.Y), 1.f};
}

void FRHICommandList::BeginRenderPass(const FRHIRenderPassInfo& Info, const TCHAR* Name)
{
	if (bInsideRenderPass) UE_LOG(LogRHI, Error, TEXT("Render pass \"%s\" begun inside another; the other ends"), Name ? Name : TEXT(""));
	SetRenderTargetsNoLoad(Info);
	for (const auto& E : RenderPass.ColorRenderTargets)
	{
		if (!E.RenderTarget || GetLoadAction(E.Action) != ERenderTargetLoadAction::EClear) continue;
		const FClearValueBinding& C = E.RenderTarget->GetClearBinding();
		const FLinearColor Value = C.Kind == FClearValueBinding::EKind::Color ? C.Color : FLinearColor::Transparent;
		E.RenderTarget->Fill(Value, E.MipIndex, FMath::Max(E.ArraySlice, 0));
	}
	const auto& D = RenderPass.DepthStencilRenderTarget;
	if (D.DepthStencilTarget
		&& (D.Action == EDepthStencilTargetActions::ClearDepthStencil_StoreDepthStencil
			|| D.Action == EDepthStencilTargetActions::ClearDepthStencil_DontStoreDepthStencil))
	{
		const FClearValueBinding& C = D.DepthStencilTarget->GetClearBinding();
		D.DepthStencilTarget->Fill(FLinearColor(C.Kind == FClearValueBinding::EKind::DepthStencil ? C.Depth : 0.f, 0, 0, 0));
	}
}

void FRHICommandList::EndRenderPass()
{
	bInsideRenderPass = false;
	RenderPass = FRHIRenderPassInfo();
}

void FRHICommandList::SetViewport(float MinX, float MinY, float MinZ, float MaxX, float MaxY, float MaxZ)
{
	State->Viewport = {MinX, MinY, MinZ, MaxX, MaxY, MaxZ};
}

void FRHICommandList::SetScissorRect(bool bEnable, uint32 MinX, uint32 MinY, uint32 MaxX, uint32 MaxY)
{
	State->bScissor = bEnable;
	State->Scissor = FIntRect(int32(MinX), int32(MinY), int32(MaxX), int32(MaxY));
}

void FRHICommandList::ApplyCachedRenderTargets(FGraphicsPipelineStateInitializer& Init) const
{
	Init.RenderTargetsEnabled = 0;
	Init.NumSamples = 1;
	for (int32 I = 0; I < MaxSimultaneousRenderTargets; ++I)
	{
		FRHITexture* T = RenderPass.ColorRenderTargets[I].RenderTarget;
		Init.RenderTargetFormats[I] = T ? T->GetFormat() : PF_Unknown;
		if (T)
		{
			Init.RenderTargetsEnabled = uint32(I + 1);
			Init.NumSamples = uint16(T->GetNumSamples());
		}
	}
	FRHITexture* D = RenderPass.DepthStencilRenderTarget.DepthStencilTarget;
	Init.DepthStencilTargetFormat = D ? D->GetFormat() : PF_Unknown;
	if (D && !Init.RenderTargetsEnabled) Init.NumSamples = uint16(D->GetNumSamples());
}

void FRHICommandList::SetGraphicsPipelineState(const FGraphicsPipelineStateInitializer& Init, uint32)
{
	State->PSO = Init;
	State->bHasPSO = true;
	// Shaders learn their permutation from the object the pipeline binds.
	if (FRHIVertexShader* VS = Init.BoundShaderState.VertexShaderRHI) BindingsFor(VS).PermutationId = VS->PermutationId;
	if (FRHIPixelShader* PS = Init.BoundShaderState.PixelShaderRHI) BindingsFor(PS).PermutationId = PS->PermutationId;
}

void FRHICommandList::SetStreamSource(uint32 StreamIndex, FRHIBuffer* VertexBuffer, uint32 Offset)
{
	if (StreamIndex >= uint32(MaxVertexStreams)) return;
	State->Streams[StreamIndex] = {VertexBuffer, Offset};
}

void FRHICommandList::SetShaderParameters(FRHIResource* Shader, const FShaderParametersMetadata* Layout, const void* Parameters)
{
	if (!Shader) return;
	FShaderSlot& Slot = State->Shaders[Shader];
	if (!Layout || !Parameters)
	{
		Slot.Bindings.RootData = nullptr;
		Slot.Bindings.RootLayout = nullptr;
		return;
	}
	Slot.RootStorage.assign(static_cast<const uint8*>(Parameters), static_cast<const uint8*>(Parameters) + Layout->GetSize());
	Slot.Bindings.RootData = Slot.RootStorage.data();
	Slot.Bindings.RootLayout = Layout;
}

void FRHICommandList::SetShaderValue(FRHIResource* Shader, FName Name, const void* Value, uint32 NumBytes)
{
	if (!Shader || !Value) return;
	FLooseShaderParameter& P = State->Shaders[Shader].Bindings.Loose.FindOrAdd(Name);
	P.NumBytes = FMath::Min(NumBytes, uint32(sizeof(P.Bytes)));
	std::memcpy(P.Bytes, Value, P.NumBytes);
}

void FRHICommandList::SetShaderTexture(FRHIResource* Shader, FName Name, FRHITexture* Texture)
{
	if (Shader) State->Shaders[Shader].Bindings.Loose.FindOrAdd(Name).Texture = Texture;
}

void FRHICommandList::SetShaderSampler(FRHIResource* Shader, FName Name, FRHISamplerState* Sampler)
{
	if (Shader) State->Shaders[Shader].Bindings.Loose.FindOrAdd(Name).Sampler = Sampler;
}

void FRHICommandList::SetShaderUniformBuffer(FRHIResource* Shader, FName Name, FRHIUniformBuffer* Buffer)
{
	if (Shader) State->Shaders[Shader].Bindings.Loose.FindOrAdd(Name).UniformBuffer = Buffer;
}

void FRHICommandList::DrawPrimitive(uint32 BaseVertexIndex, uint32 NumPrimitives, uint32 NumInstances)
{
	DrawInternal(nullptr, int32(BaseVertexIndex), 0, 0, 0, NumPrimitives, NumInstances);
}

void FRHICommandList::DrawIndexedPrimitive(FRHIBuffer* IndexBuffer, int32 BaseVertexIndex, uint32 FirstInstance, uint32 NumVertices,
	uint32 StartIndex, uint32 NumPrimitives, uint32 NumInstances)
{
	if (!IndexBuffer)
	{
		UE_LOG(LogRHI, Error, TEXT("Indexed draw without an index buffer"));
		return;
	}
	DrawInternal(IndexBuffer, BaseVertexIndex, FirstInstance, NumVertices, StartIndex, NumPrimitives, NumInstances);
}

namespace
{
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

FTriangleTerms TermsOf(const FSetupTriangle& T)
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

void InterpolateAt(const FDrawContext& C, const FSetupTriangle& T, float PX, float PY, FVector4f* Out)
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

// Saturated and rounded to nearest as the format encoder does; the value is never negative
// after saturation, so truncation is the floor.
inline uint8 EncodeUnorm8(float V)
{
	const float S = V == V ? (V < 0.f ? 0.f : (V > 1.f ? 1.f : V)) : 0.f;
	return uint8(uint32(S * 255.f + 0.5f));
}

// The texel's four bytes as one word in memory order, put together in registers: written whole,
// a later read of it is not held up waiting on four byte stores.
inline uint32 PackFast(ETargetLayout Layout, const FLinearColor& V)
{
	static_assert(std::endian::native == std::endian::little, "texel words are put together in little-endian order");
	const uint32 First = EncodeUnorm8(Layout == ETargetLayout::B8G8R8A8 ? V.B : V.R);
	const uint32 Third = EncodeUnorm8(Layout == ETargetLayout::B8G8R8A8 ? V.R : V.B);
	return First | (uint32(EncodeUnorm8(V.G)) << 8) | (Third << 16) | (uint32(EncodeUnorm8(V.A)) << 24);
}

#if !defined(__SSE2__)
inline void EncodeFast(ETargetLayout Layout, const FLinearColor& V, uint8* P)
{
	const uint32 Word = PackFast(Layout, V);
	std::memcpy(P, &Word, 4);
}
#endif

// float(B) / 255.f for every code, made when compiling: a table read in place of a division per channel.
struct FRasterUnormTable
{
	float Values[256];
	constexpr FRasterUnormTable() : Values()
	{
		for (int32 B = 0; B < 256; ++B) Values[B] = float(B) / 255.f;
	}
};
constexpr FRasterUnormTable GRasterUnorm8;

#if !defined(__SSE2__)
inline FLinearColor DecodeFast(ETargetLayout Layout, const uint8* P)
{
	const float* U = GRasterUnorm8.Values;
	if (Layout == ETargetLayout::B8G8R8A8) return FLinearColor(U[P[2]], U[P[1]], U[P[0]], U[P[3]]);
	return FLinearColor(U[P[0]], U[P[1]], U[P[2]], U[P[3]]);
}
#endif

inline FLinearColor BlendPremultiplied(const FLinearColor& S, const FLinearColor& D)
{
	const float K = 1.f - S.A;
	return FLinearColor(S.R + D.R * K, S.G + D.G * K, S.B + D.B * K, S.A + D.A * K);
}

// The source over one 8-bit texel, premultiplied: the four channels side by side, each with the
// operations of the scalar blend and encoder (a NaN saturates to 0 as there, and truncation of a
// value in 0.5 .. 255.5 is the floor the encoder takes), so the word comes out the same.
inline void BlendPremultipliedInPlace(ETargetLayout Layout, const FLinearColor& Src, uint8* P)
{
#if defined(__SSE2__)
	const float* U = GRasterUnorm8.Values;
	const float K = 1.f - Src.A;
	// Channels in the texel's memory order.
	const __m128 S = Layout == ETargetLayout::B8G8R8A8 ? _mm_setr_ps(Src.B, Src.G, Src.R, Src.A) : _mm_setr_ps(Src.R, Src.G, Src.B, Src.A);
	const __m128 D = _mm_setr_ps(U[P[0]], U[P[1]], U[P[2]], U[P[3]]);
	const __m128 Blended = _mm_add_ps(S, _mm_mul_ps(D, _mm_set1_ps(K)));
	const __m128 Saturated = _mm_min_ps(_mm_max_ps(Blended, _mm_setzero_ps()), _mm_set1_ps(1.f));
	const __m128i Codes = _mm_cvttps_epi32(_mm_add_ps(_mm_mul_ps(Saturated, _mm_set1_ps(255.f)), _mm_set1_ps(0.5f)));
	const __m128i Bytes = _mm_packus_epi16(_mm_packs_epi32(Codes, Codes), _mm_setzero_si128());
	const uint32 Word = uint32(_mm_cvtsi128_si32(Bytes));
	std::memcpy(P, &Word, 4);
#else
	EncodeFast(Layout, BlendPremultiplied(Src, DecodeFast(Layout, P)), P);
#endif
}

// Whether every sample of a pixel holds the bytes of its first.
inline bool SamplesAlike(const uint8* Pixel, int32 NumSamples, uint32 Bpp)
{
#if defined(__SSE2__)
	if (Bpp == 4 && NumSamples == 4)
	{
		const __m128i Words = _mm_loadu_si128(reinterpret_cast<const __m128i*>(Pixel));
		return _mm_movemask_epi8(_mm_cmpeq_epi32(Words, _mm_shuffle_epi32(Words, 0))) == 0xffff;
	}
#endif
	if (Bpp == 4)
	{
		uint32 First = 0;
		std::memcpy(&First, Pixel, 4);
		for (int32 S = 1; S < NumSamples; ++S)
		{
			uint32 Word = 0;
			std::memcpy(&Word, Pixel + uint64(S) * 4u, 4);
			if (Word != First) return false;
		}
		return true;
	}
	for (int32 S = 1; S < NumSamples; ++S)
		if (std::memcmp(Pixel, Pixel + uint64(S) * Bpp, Bpp) != 0) return false;
	return true;
}

inline void CopyFirstSample(uint8* Pixel, int32 NumSamples, uint32 Bpp)
{
#if defined(__SSE2__)
	if (Bpp == 4 && NumSamples == 4)
	{
		int32 First = 0;
		std::memcpy(&First, Pixel, 4);
		_mm_storeu_si128(reinterpret_cast<__m128i*>(Pixel), _mm_set1_epi32(First));
		return;
	}
#endif
	for (int32 S = 1; S < NumSamples; ++S) std::memcpy(Pixel + uint64(S) * Bpp, Pixel, Bpp);
}

// One pixel's shaded colour into the samples of its mask that passed the depth test.
void WritePixel(const FDrawContext& C, const FPixelShaderOutput& Out, int32 X, int32 Y, uint32 Mask)
{
	for (int32 I = 0; I < C.NumTargets; ++I)
	{
		const FTargetWriter& T = C.Writers[I];
		if (!T.Base) continue;
		uint8* Pixel = T.Base + (uint64(Y) * uint64(T.RowTexels) + uint64(X)) * uint64(C.NumSamples) * T.Bpp;
		const FLinearColor Src = RHIShader::ToColor(Out.Color[I]);
		if (T.BlendKind == ETargetBlend::Opaque)
		{
			// Every sample takes the same bytes: encoded once.
			if (T.Layout != ETargetLayout::Generic)
			{
				const uint32 Word = PackFast(T.Layout, Src);
				for (int32 S = 0; S < C.NumSamples; ++S)
					if (Mask & (1u << S)) std::memcpy(Pixel + S * 4, &Word, 4);
				continue;
			}
			uint8 Encoded[16];
			UE::PixelFormat::EncodeTexel(T.Format, Src, Encoded, T.bSRGB);
			for (int32 S = 0; S < C.NumSamples; ++S)
				if (Mask & (1u << S)) std::memcpy(Pixel + S * T.Bpp, Encoded, T.Bpp);
			continue;
		}
		// A pixel drawn whole whose samples hold one value takes one blend, copied to the rest:
		// the same source over the same bytes gives the same bytes.
		const bool bAlike = C.NumSamples > 1 && Mask == C.AllSamples && SamplesAlike(Pixel, C.NumSamples, T.Bpp);
		if (T.BlendKind == ETargetBlend::Premultiplied && T.Layout != ETargetLayout::Generic)
		{
			// Nothing over a texel leaves its code as it was: 8-bit codes come back from their
			// linear value unchanged.
			if (Src.R == 0.f && Src.G == 0.f && Src.B == 0.f && Src.A == 0.f) continue;
			if (bAlike)
			{
				BlendPremultipliedInPlace(T.Layout, Src, Pixel);
				CopyFirstSample(Pixel, C.NumSamples, 4);
				continue;
			}
			for (int32 S = 0; S < C.NumSamples; ++S)
			{
				if (!(Mask & (1u << S))) continue;
				uint8* P = Pixel + S * T.Bpp;
				BlendPremultipliedInPlace(T.Layout, Src, P);
			}
			continue;
		}
		for (int32 S = 0; S < (bAlike ? 1 : C.NumSamples); ++S)
		{
			if (!(Mask & (1u << S))) continue;
			uint8* P = Pixel + S * T.Bpp;
			const FLinearColor Dst = UE::PixelFormat::DecodeTexel(T.Format, P, T.bSRGB);
			const FLinearColor Blended = T.BlendKind == ETargetBlend::Premultiplied ? BlendPremultiplied(Src, Dst) : Blend(*T.Blend, Src, Dst);
			UE::PixelFormat::EncodeTexel(T.Format, Blended, P, T.bSRGB);
		}
		if (bAlike) CopyFirstSample(Pixel, C.NumSamples, T.Bpp);
	}
}

void WriteSample(const FDrawContext& C, const FPixelShaderOutput& Out, int32 X, int32 Y, int32 S) { WritePixel(C, Out, X, Y, 1u << S); }

bool TestDepth(const FDrawContext& C, int32 X, int32 Y, int32 S, float Z)
{
	if (!C.Depth) return true;
	float* D = reinterpret_cast<float*>(C.Depth->GetSamplePtr(X, Y, 0, 0, S));
	if (!DepthPasses(C.DepthFunc, Z, *D)) return false;
	if (C.bDepthWrite) *D = Z;
	return true;
}

float DepthAt(const FTriangleTerms& R, const FSetupTriangle& T, float PX, float PY)
{
	float W[3];
	Weights(R, PX, PY, W);
	return W[0] * T.Z[0] + W[1] * T.Z[1] + W[2] * T.Z[2];
}

float DepthAt(const FSetupTriangle& T, float PX, float PY) { return DepthAt(TermsOf(T), T, PX, PY); }

// A pixel's outputs as a shader finds them: the targets drawn start at (0, 0, 0, 1).
inline void ResetOutput(const FDrawContext& C, FPixelShaderOutput& Out)
{
	for (int32 I = 0; I < C.NumTargets; ++I) Out.Color[I] = FVector4f(0, 0, 0, 1);
}

// The samples of a pixel's mask that pass the depth test (all of them without depth).
inline uint32 DepthPassed(const FDrawContext& C, const FTriangleTerms& R, const FSetupTriangle& T, const FPixelShaderInput& In, int32 PX, int32 PY,
	uint32 Mask)
{
	if (!C.Depth) return Mask;
	uint32 Passed = Mask;
	const float CX = float(PX * SubPixelOne + SubPixelOne / 2), CY = float(PY * SubPixelOne + SubPixelOne / 2);
	for (int32 S = 0; S < C.NumSamples; ++S)
	{
		if (!(Passed & (1u << S))) continue;
		const float Z = C.NumSamples == 1 ? In.SvPosition.Z
			: DepthAt(R, T, CX + C.SamplePositions[S].X * float(SubPixelOne / 16), CY + C.SamplePositions[S].Y * float(SubPixelOne / 16));
		if (!TestDepth(C, PX, PY, S, Z)) Passed &= ~(1u << S);
	}
	return Passed;
}

// One pixel into the one 8-bit, single-sample target, as WritePixel writes it there.
inline void WritePixelFast(const FTargetWriter& W, const FPixelShaderOutput& Out, int32 X, int32 Y)
{
	uint8* P = W.Base + (uint64(Y) * uint64(W.RowTexels) + uint64(X)) * 4u;
	const FLinearColor Src = RHIShader::ToColor(Out.Color[0]);
	if (W.BlendKind == ETargetBlend::Opaque)
	{
		const uint32 Word = PackFast(W.Layout, Src);
		std::memcpy(P, &Word, 4);
		return;
	}
	if (Src.R == 0.f && Src.G == 0.f && Src.B == 0.f && Src.A == 0.f) return;
	BlendPremultipliedInPlace(W.Layout, Src, P);
}

#if defined(__SSE2__)
// Four 8-bit codes over 255, each the very float(code) / 255.f of the table: the product with the
// double nearest 1/255 lies far closer to code / 255 than any float rounding boundary does (a
// boundary is a fraction of a power of two, code / 255 never is), so rounding it to float gives
// the correctly rounded quotient, without a division's latency.
inline __m128 RasterUnormOfCodes(__m128i Codes)
{
	const __m128d Scale = _mm_set1_pd(1.0 / 255.0);
	const __m128 Low = _mm_cvtpd_ps(_mm_mul_pd(_mm_cvtepi32_pd(Codes), Scale));
	const __m128 High = _mm_cvtpd_ps(_mm_mul_pd(_mm_cvtepi32_pd(_mm_shuffle_epi32(Codes, _MM_SHUFFLE(1, 0, 3, 2))), Scale));
	return _mm_movelh_ps(Low, High);
}

// A colour's four floats (x, y, z, w) moved to the order of the texel's bytes.
inline __m128 RasterChannelsInTexelOrder(ETargetLayout Layout, __m128 Color)
{
	return Layout == ETargetLayout::B8G8R8A8 ? _mm_shuffle_ps(Color, Color, _MM_SHUFFLE(3, 0, 1, 2)) : Color;
}

// A quad's four outputs as 8-bit texel words in pixel order, each as PackFast packs it.
inline __m128i EncodeQuadOpaque(ETargetLayout Layout, const FPixelShaderOutput (&Out)[4])
{
	__m128 V[4];
	for (int32 P = 0; P < 4; ++P) V[P] = RasterChannelsInTexelOrder(Layout, _mm_loadu_ps(&Out[P].Color[0].X));
	// As EncodeUnorm8: a NaN saturates to 0 (max takes its second operand then), the rest is
	// clamped and rounded by truncating value + 0.5.
	__m128i Codes[4];
	for (int32 P = 0; P < 4; ++P)
	{
		const __m128 Saturated = _mm_min_ps(_mm_max_ps(V[P], _mm_setzero_ps()), _mm_set1_ps(1.f));
		Codes[P] = _mm_cvttps_epi32(_mm_add_ps(_mm_mul_ps(Saturated, _mm_set1_ps(255.f)), _mm_set1_ps(0.5f)));
	}
	return _mm_packus_epi16(_mm_packs_epi32(Codes[0], Codes[1]), _mm_packs_epi32(Codes[2], Codes[3]));
}

// A quad's four sources over four 8-bit texels (their words in pixel order), premultiplied, side by
// side, each as BlendPremultipliedInPlace blends it; a source of nothing, which that leaves alone,
// comes out here as the texel's own code again.
inline __m128i BlendQuadPremultiplied(ETargetLayout Layout, const FPixelShaderOutput (&Out)[4], __m128i Texels)
{
	const __m128i Zero = _mm_setzero_si128();
	const __m128i Words16[2] = {_mm_unpacklo_epi8(Texels, Zero), _mm_unpackhi_epi8(Texels, Zero)};
	__m128i Codes[4];
	for (int32 P = 0; P < 4; ++P)
	{
		const __m128 Color = _mm_loadu_ps(&Out[P].Color[0].X);
		const __m128 S = RasterChannelsInTexelOrder(Layout, Color);
		const __m128 K = _mm_sub_ps(_mm_set1_ps(1.f), _mm_shuffle_ps(Color, Color, _MM_SHUFFLE(3, 3, 3, 3)));
		const __m128i Halves = (P & 1) ? _mm_unpackhi_epi16(Words16[P >> 1], Zero) : _mm_unpacklo_epi16(Words16[P >> 1], Zero);
		const __m128 D = RasterUnormOfCodes(Halves);
		const __m128 Blended = _mm_add_ps(S, _mm_mul_ps(D, K));
		const __m128 Saturated = _mm_min_ps(_mm_max_ps(Blended, _mm_setzero_ps()), _mm_set1_ps(1.f));
		Codes[P] = _mm_cvttps_epi32(_mm_add_ps(_mm_mul_ps(Saturated, _mm_set1_ps(255.f)), _mm_set1_ps(0.5f)));
	}
	return _mm_packus_epi16(_mm_packs_epi32(Codes[0], Codes[1]), _mm_packs_epi32(Codes[2], Codes[3]));
}
#endif

#if defined(__SSE2__)
// Interpolant I of the quad's four pixels, and its derivatives across and down the quad.
// A quad's block holds its pixels' interpolants one pixel after another (N each), then the N
// derivatives across and the N down.
inline void StoreQuadInterpolant(int32 I, int32 N, __m128 R0, __m128 R1, __m128 R2, __m128 R3, FVector4f* Block)
{
	_mm_store_ps(&Block[I].X, R0);
	_mm_store_ps(&Block[N + I].X, R1);
	_mm_store_ps(&Block[2 * N + I].X, R2);
	_mm_store_ps(&Block[3 * N + I].X, R3);
	_mm_store_ps(&Block[4 * N + I].X, _mm_sub_ps(R1, R0));
	_mm_store_ps(&Block[5 * N + I].X, _mm_sub_ps(R2, R0));
}

// The same without the derivatives, for a quad entry that asks for them where it reads them.
template <bool bDerivatives>
inline void StoreQuadInterpolantAs(int32 I, int32 N, __m128 R0, __m128 R1, __m128 R2, __m128 R3, FVector4f* Block)
{
	if constexpr (bDerivatives) StoreQuadInterpolant(I, N, R0, R1, R2, R3, Block);
	else
	{
		_mm_store_ps(&Block[I].X, R0);
		_mm_store_ps(&Block[N + I].X, R1);
		_mm_store_ps(&Block[2 * N + I].X, R2);
		_mm_store_ps(&Block[3 * N + I].X, R3);
	}
}

// A quad's interpolants, the four pixels side by side: pixel P's lanes take
// ((A * P0[P] + B * P1[P]) + C * P2[P]) * Inv[P] for the corners A, B, C of each, the operations of
// the scalar sum in its order; each interpolant's corners are read once for the four, and its
// derivatives taken from the values as they are made.
// Without bScale every pixel's Inv is exactly 1, and the product by it, which gives back its
// operand bit for bit, is left out.
// Only the interpolants of Indices (Count of them) are made; without bDerivatives, their values alone.
template <bool bScale = true, bool bDerivatives = true>
inline void InterpolateQuadLanes(const FVector4f* V, int32 N, const int32* Indices, int32 Count, __m128 Q0, __m128 Q1, __m128 Q2, __m128 InvL,
	FVector4f* Block)
{
	const __m128 S00 = _mm_shuffle_ps(Q0, Q0, 0x00), S10 = _mm_shuffle_ps(Q1, Q1, 0x00), S20 = _mm_shuffle_ps(Q2, Q2, 0x00), SI0 = _mm_shuffle_ps(InvL, InvL, 0x00);
	const __m128 S01 = _mm_shuffle_ps(Q0, Q0, 0x55), S11 = _mm_shuffle_ps(Q1, Q1, 0x55), S21 = _mm_shuffle_ps(Q2, Q2, 0x55), SI1 = _mm_shuffle_ps(InvL, InvL, 0x55);
	const __m128 S02 = _mm_shuffle_ps(Q0, Q0, 0xaa), S12 = _mm_shuffle_ps(Q1, Q1, 0xaa), S22 = _mm_shuffle_ps(Q2, Q2, 0xaa), SI2 = _mm_shuffle_ps(InvL, InvL, 0xaa);
	const __m128 S03 = _mm_shuffle_ps(Q0, Q0, 0xff), S13 = _mm_shuffle_ps(Q1, Q1, 0xff), S23 = _mm_shuffle_ps(Q2, Q2, 0xff), SI3 = _mm_shuffle_ps(InvL, InvL, 0xff);
	for (int32 J = 0; J < Count; ++J)
	{
		// All of them (the commonest call) by their own count, which the loop is specialised for.
		const int32 I = Count == N ? J : Indices[J];
		const __m128 A = _mm_loadu_ps(&V[I].X), B = _mm_loadu_ps(&V[N + I].X), Cc = _mm_loadu_ps(&V[2 * N + I].X);
		const __m128 T0 = _mm_add_ps(_mm_add_ps(_mm_mul_ps(A, S00), _mm_mul_ps(B, S10)), _mm_mul_ps(Cc, S20));
		const __m128 T1 = _mm_add_ps(_mm_add_ps(_mm_mul_ps(A, S01), _mm_mul_ps(B, S11)), _mm_mul_ps(Cc, S21));
		const __m128 T2 = _mm_add_ps(_mm_add_ps(_mm_mul_ps(A, S02), _mm_mul_ps(B, S12)), _mm_mul_ps(Cc, S22));
		const __m128 T3 = _mm_add_ps(_mm_add_ps(_mm_mul_ps(A, S03), _mm_mul_ps(B, S13)), _mm_mul_ps(Cc, S23));
		const __m128 R0 = bScale ? _mm_mul_ps(T0, SI0) : T0, R1 = bScale ? _mm_mul_ps(T1, SI1) : T1;
		const __m128 R2 = bScale ? _mm_mul_ps(T2, SI2) : T2, R3 = bScale ? _mm_mul_ps(T3, SI3) : T3;
		StoreQuadInterpolantAs<bDerivatives>(I, N, R0, R1, R2, R3, Block);
	}
}
#endif

#if RHI_WIDE_LANES
// Eight lanes as the compiler's own vectors, which a loop built for both widths may hold: where it
// is inlined into a function built for eight lanes they take eight-lane instructions.
typedef float FFloat8 __attribute__((vector_size(32)));
typedef int32 FInt8 __attribute__((vector_size(32)));
typedef long long FInt64x4 __attribute__((vector_size(32)));
#endif

#if RHI_WIDE_LANES
// Eight codes over 255, each the very float(code) / 255.f of the table: the division of an exact
// float by 255 is correctly rounded as the table's own was, eight lanes at once.
RHI_WIDE_TARGET inline __m256 RasterUnormOfCodesWide(__m256i Codes) { return _mm256_div_ps(_mm256_cvtepi32_ps(Codes), _mm256_set1_ps(255.f)); }

// BlendQuadPremultiplied with two pixels in each eight-lane register: every lane does what its
// channel takes there, in the same order, so the words come out the same. Colours[P] is pixel P's
// output; inline, for the eight-lane loops to take in place of a call a quad.
RHI_WIDE_TARGET __attribute__((always_inline)) inline __m128i BlendQuadPremultipliedWideOf(ETargetLayout Layout, const __m128 (&Colours)[4], __m128i Texels)
{
	__m256 S[2], K[2];
	for (int32 Pair = 0; Pair < 2; ++Pair)
	{
		const __m256 Colors = _mm256_insertf128_ps(_mm256_castps128_ps256(Colours[2 * Pair]), Colours[2 * Pair + 1], 1);
		S[Pair] = Layout == ETargetLayout::B8G8R8A8 ? _mm256_permute_ps(Colors, _MM_SHUFFLE(3, 0, 1, 2)) : Colors;
		K[Pair] = _mm256_sub_ps(_mm256_set1_ps(1.f), _mm256_permute_ps(Colors, _MM_SHUFFLE(3, 3, 3, 3)));
	}
	const __m256i Codes01 = _mm256_cvtepu8_epi32(Texels);
	const __m256i Codes23 = _mm256_cvtepu8_epi32(_mm_unpackhi_epi64(Texels, Texels));
	const __m256 D[2] = {RasterUnormOfCodesWide(Codes01), RasterUnormOfCodesWide(Codes23)};
	__m128i Codes[4];
	for (int32 Pair = 0; Pair < 2; ++Pair)
	{
		const __m256 Blended = _mm256_add_ps(S[Pair], _mm256_mul_ps(D[Pair], K[Pair]));
		const __m256 Saturated = _mm256_min_ps(_mm256_max_ps(Blended, _mm256_setzero_ps()), _mm256_set1_ps(1.f));
		const __m256i Rounded = _mm256_cvttps_epi32(_mm256_add_ps(_mm256_mul_ps(Saturated, _mm256_set1_ps(255.f)), _mm256_set1_ps(0.5f)));
		Codes[2 * Pair] = _mm256_castsi256_si128(Rounded);
		Codes[2 * Pair + 1] = _mm256_extracti128_si256(Rounded, 1);
	}
	return _mm_packus_epi16(_mm_packs_epi32(Codes[0], Codes[1]), _mm_packs_epi32(Codes[2], Codes[3]));
}

RHI_WIDE_TARGET __m128i BlendQuadPremultipliedWide(ETargetLayout Layout, const FPixelShaderOutput (&Out)[4], __m128i Texels)
{
	const __m128 Colours[4] = {_mm_loadu_ps(&Out[0].Color[0].X), _mm_loadu_ps(&Out[1].Color[0].X), _mm_loadu_ps(&Out[2].Color[0].X),
		_mm_loadu_ps(&Out[3].Color[0].X)};
	return BlendQuadPremultipliedWideOf(Layout, Colours, Texels);
}

// Interpolant I of a quad from its corners' rows A, B, C into the quad's block's rows: pixels 0
// and 1 from the first four weights (the corners' and the reciprocal's), 2 and 3 from the last.
// In the compiler's own vectors, so that the quad loop, built for both widths, takes it inline
// (it would not inline one built for eight lanes): inlined into the loop built for eight lanes,
// it is eight-lane code.
template <bool bScale, bool bDerivatives>
[[gnu::always_inline]] inline void InterpolateQuadOneWide(const FVector4f* A, const FVector4f* B, const FVector4f* C, FVector4f* const (&Rows)[6],
	const FFloat8 (&Weights)[8], int64 I)
{
	const __m128 A4 = _mm_loadu_ps(&A[I].X), B4 = _mm_loadu_ps(&B[I].X), C4 = _mm_loadu_ps(&C[I].X);
	const FFloat8 CA = __builtin_shufflevector(A4, A4, 0, 1, 2, 3, 0, 1, 2, 3);
	const FFloat8 CB = __builtin_shufflevector(B4, B4, 0, 1, 2, 3, 0, 1, 2, 3);
	const FFloat8 CC = __builtin_shufflevector(C4, C4, 0, 1, 2, 3, 0, 1, 2, 3);
	const FFloat8 TopSum = (CA * Weights[0] + CB * Weights[1]) + CC * Weights[2];
	const FFloat8 BottomSum = (CA * Weights[4] + CB * Weights[5]) + CC * Weights[6];
	FFloat8 Top = TopSum, Bottom = BottomSum;
	if constexpr (bScale)
	{
		Top = TopSum * Weights[3];
		Bottom = BottomSum * Weights[7];
	}
	const __m128 R0 = __builtin_shufflevector(Top, Top, 0, 1, 2, 3), R1 = __builtin_shufflevector(Top, Top, 4, 5, 6, 7);
	const __m128 R2 = __builtin_shufflevector(Bottom, Bottom, 0, 1, 2, 3), R3 = __builtin_shufflevector(Bottom, Bottom, 4, 5, 6, 7);
	_mm_store_ps(&Rows[0][I].X, R0);
	_mm_store_ps(&Rows[1][I].X, R1);
	_mm_store_ps(&Rows[2][I].X, R2);
	_mm_store_ps(&Rows[3][I].X, R3);
	if constexpr (bDerivatives)
	{
		_mm_store_ps(&Rows[4][I].X, _mm_sub_ps(R1, R0));
		_mm_store_ps(&Rows[5][I].X, _mm_sub_ps(R2, R0));
	}
}

// A quad's interpolants as the four-lane loop makes them, two pixels to a register: pixel P's
// lanes take ((A * P0[P] + B * P1[P]) + C * P2[P]) * Inv[P] for the corners A, B, C of each.
template <bool bScale = true, bool bDerivatives = true>
RHI_WIDE_TARGET inline void InterpolateQuadWide(const FVector4f* V, int32 N, const int32* Indices, int32 Count, __m128 Q0, __m128 Q1, __m128 Q2,
	__m128 Inv, FVector4f* Block)
{
	// Pixels 0 and 1 (2 and 3) each over four lanes.
	const __m256i TopLanes = _mm256_setr_epi32(0, 0, 0, 0, 1, 1, 1, 1), BottomLanes = _mm256_setr_epi32(2, 2, 2, 2, 3, 3, 3, 3);
	const __m256 W0 = _mm256_castps128_ps256(Q0), W1 = _mm256_castps128_ps256(Q1), W2 = _mm256_castps128_ps256(Q2), WI = _mm256_castps128_ps256(Inv);
	const __m256 S0Top = _mm256_permutevar8x32_ps(W0, TopLanes), S1Top = _mm256_permutevar8x32_ps(W1, TopLanes);
	const __m256 S2Top = _mm256_permutevar8x32_ps(W2, TopLanes), SITop = _mm256_permutevar8x32_ps(WI, TopLanes);
	const __m256 S0Bottom = _mm256_permutevar8x32_ps(W0, BottomLanes), S1Bottom = _mm256_permutevar8x32_ps(W1, BottomLanes);
	const __m256 S2Bottom = _mm256_permutevar8x32_ps(W2, BottomLanes), SIBottom = _mm256_permutevar8x32_ps(WI, BottomLanes);
	for (int32 J = 0; J < Count; ++J)
	{
		// All of them (the commonest call) by their own count, which the loop is specialised for.
		const int32 I = Count == N ? J : Indices[J];
		const __m256 A = _mm256_broadcast_ps(reinterpret_cast<const __m128*>(&V[I].X));
		const __m256 B = _mm256_broadcast_ps(reinterpret_cast<const __m128*>(&V[N + I].X));
		const __m256 Cc = _mm256_broadcast_ps(reinterpret_cast<const __m128*>(&V[2 * N + I].X));
		const __m256 TopSum = _mm256_add_ps(_mm256_add_ps(_mm256_mul_ps(A, S0Top), _mm256_mul_ps(B, S1Top)), _mm256_mul_ps(Cc, S2Top));
		const __m256 BottomSum = _mm256_add_ps(_mm256_add_ps(_mm256_mul_ps(A, S0Bottom), _mm256_mul_ps(B, S1Bottom)), _mm256_mul_ps(Cc, S2Bottom));
		const __m256 Top = bScale ? _mm256_mul_ps(TopSum, SITop) : TopSum;
		const __m256 Bottom = bScale ? _mm256_mul_ps(BottomSum, SIBottom) : BottomSum;
		const __m128 R0 = _mm256_castps256_ps128(Top), R1 = _mm256_extractf128_ps(Top, 1);
		const __m128 R2 = _mm256_castps256_ps128(Bottom), R3 = _mm256_extractf128_ps(Bottom, 1);
		StoreQuadInterpolantAs<bDerivatives>(I, N, R0, R1, R2, R3, Block);
	}
}

// The same for some of a quad's interpolants (Count of them, Indices): every one is read and
// written at one offset from each of the corners' and the pixels' rows, so a step costs one index
// and no address arithmetic of its own.
template <bool bScale = true, bool bDerivatives = true>
[[gnu::always_inline]] inline void InterpolateQuadSubsetWide(const FVector4f* V, int32 N, const int32* Indices, int32 Count, __m128 Q0, __m128 Q1,
	__m128 Q2, __m128 Inv, FVector4f* Block)
{
	// Pixels 0 and 1 (2 and 3) each over four lanes.
	const FFloat8 Weights[8] = {__builtin_shufflevector(Q0, Q0, 0, 0, 0, 0, 1, 1, 1, 1), __builtin_shufflevector(Q1, Q1, 0, 0, 0, 0, 1, 1, 1, 1),
		__builtin_shufflevector(Q2, Q2, 0, 0, 0, 0, 1, 1, 1, 1), __builtin_shufflevector(Inv, Inv, 0, 0, 0, 0, 1, 1, 1, 1),
		__builtin_shufflevector(Q0, Q0, 2, 2, 2, 2, 3, 3, 3, 3), __builtin_shufflevector(Q1, Q1, 2, 2, 2, 2, 3, 3, 3, 3),
		__builtin_shufflevector(Q2, Q2, 2, 2, 2, 2, 3, 3, 3, 3), __builtin_shufflevector(Inv, Inv, 2, 2, 2, 2, 3, 3, 3, 3)};
	FVector4f* const Rows[6] = {Block, Block + N, Block + 2 * N, Block + 3 * N, Block + 4 * N, Block + 5 * N};
	const FVector4f* const CornerB = V + N;
	const FVector4f* const CornerC = V + 2 * N;
	for (int32 J = 0; J < Count; ++J) InterpolateQuadOneWide<bScale, bDerivatives>(V, CornerB, CornerC, Rows, Weights, int64(Indices[J]));
}
#endif

// The kept pixels of a quad into the one 8-bit, single-sample target. A whole opaque quad is
// encoded as one: its four words in two stores of two, one per row.
template <bool bWide = false>
[[gnu::always_inline]] inline void WriteQuadFastInline(const FTargetWriter& W, const FPixelShaderOutput (&Out)[4], uint32 Kept, int32 QX, int32 QY)
{
#if defined(__SSE2__)
	if (Kept == 15u && W.BlendKind == ETargetBlend::Opaque)
	{
		uint8* Row0 = W.Base + (uint64(QY) * uint64(W.RowTexels) + uint64(QX)) * 4u;
		uint8* Row1 = Row0 + uint64(W.RowTexels) * 4u;
		const __m128i Bytes = EncodeQuadOpaque(W.Layout, Out);
		_mm_storel_epi64(reinterpret_cast<__m128i*>(Row0), Bytes);
		_mm_storel_epi64(reinterpret_cast<__m128i*>(Row1), _mm_unpackhi_epi64(Bytes, Bytes));
		return;
	}
	if (Kept == 15u && W.BlendKind == ETargetBlend::Premultiplied)
	{
		// Nothing over all four leaves their codes as they are.
		const __m128 NoSource = _mm_setzero_ps();
		const int32 Nothing = _mm_movemask_ps(_mm_cmpeq_ps(_mm_loadu_ps(&Out[0].Color[0].X), NoSource))
			& _mm_movemask_ps(_mm_cmpeq_ps(_mm_loadu_ps(&Out[1].Color[0].X), NoSource))
			& _mm_movemask_ps(_mm_cmpeq_ps(_mm_loadu_ps(&Out[2].Color[0].X), NoSource))
			& _mm_movemask_ps(_mm_cmpeq_ps(_mm_loadu_ps(&Out[3].Color[0].X), NoSource));
		if (Nothing == 15) return;
		uint8* Row0 = W.Base + (uint64(QY) * uint64(W.RowTexels) + uint64(QX)) * 4u;
		uint8* Row1 = Row0 + uint64(W.RowTexels) * 4u;
		const __m128i Top = _mm_loadl_epi64(reinterpret_cast<const __m128i*>(Row0));
		const __m128i Bottom = _mm_loadl_epi64(reinterpret_cast<const __m128i*>(Row1));
		const __m128i Texels = _mm_unpacklo_epi64(Top, Bottom);
#if RHI_WIDE_LANES
		const __m128i Bytes = bWide ? BlendQuadPremultipliedWide(W.Layout, Out, Texels) : BlendQuadPremultiplied(W.Layout, Out, Texels);
#else
		const __m128i Bytes = BlendQuadPremultiplied(W.Layout, Out, Texels);
#endif
		_mm_storel_epi64(reinterpret_cast<__m128i*>(Row0), Bytes);
		_mm_storel_epi64(reinterpret_cast<__m128i*>(Row1), _mm_unpackhi_epi64(Bytes, Bytes));
		return;
	}
#endif
	for (int32 P = 0; P < 4; ++P)
		if (Kept & (1u << P)) WritePixelFast(W, Out[P], QX + (P & 1), QY + (P >> 1));
}

#if RHI_WIDE_LANES
// One kept pixel of a quad not kept whole, as WritePixelFast blends it premultiplied: its codes
// decoded by the division the table was made with, in place of a table read a channel.
RHI_WIDE_TARGET __attribute__((always_inline)) inline void BlendPixelPremultipliedWide(ETargetLayout Layout, __m128 Color, uint8* P)
{
	// Nothing over the pixel leaves it as it is.
	if (_mm_movemask_ps(_mm_cmpeq_ps(Color, _mm_setzero_ps())) == 15) return;
	const __m128 S = RasterChannelsInTexelOrder(Layout, Color);
	const __m128 K = _mm_sub_ps(_mm_set1_ps(1.f), _mm_shuffle_ps(Color, Color, _MM_SHUFFLE(3, 3, 3, 3)));
	uint32 Word = 0;
	std::memcpy(&Word, P, 4);
	const __m128 D = _mm_div_ps(_mm_cvtepi32_ps(_mm_cvtepu8_epi32(_mm_cvtsi32_si128(int32(Word)))), _mm_set1_ps(255.f));
	const __m128 Blended = _mm_add_ps(S, _mm_mul_ps(D, K));
	const __m128 Saturated = _mm_min_ps(_mm_max_ps(Blended, _mm_setzero_ps()), _mm_set1_ps(1.f));
	const __m128i Codes = _mm_cvttps_epi32(_mm_add_ps(_mm_mul_ps(Saturated, _mm_set1_ps(255.f)), _mm_set1_ps(0.5f)));
	Word = uint32(_mm_cvtsi128_si32(_mm_packus_epi16(_mm_packs_epi32(Codes, Codes), _mm_setzero_si128())));
	std::memcpy(P, &Word, 4);
}
#endif

#if RHI_WIDE_LANES
// A run's quads into the one 8-bit, single-sample target, each as WriteQuadFastInline writes it:
// the target's rows and kind are read once for the run (a quad's writes could alias them, so
// each quad would read them again), and a whole premultiplied quad is blended in place rather
// than by a call a quad. A quad kept in part is blended whole too where all four of its pixels
// lie in the target, and only its kept pixels' words are taken from the blend: the others are
// stored back as they were read. No other thread writes them meanwhile, as a tile's quads are
// its own, and every lane takes the steps of a pixel blended alone.
RHI_WIDE_TARGET __attribute__((noinline)) void WriteQuadRunFastWide(const FTargetWriter& W, const FPixelShaderOutput (*RunOut)[4], const uint32* RunKept,
	const uint32* RunCovered, const int32* RunX, int32 NumRun, int32 QY)
{
	if (W.BlendKind != ETargetBlend::Premultiplied)
	{
		for (int32 K = 0; K < NumRun; ++K) WriteQuadFastInline<true>(W, RunOut[K], RunKept[K] & RunCovered[K], RunX[K], QY);
		return;
	}
	const ETargetLayout Layout = W.Layout;
	const uint64 RowBytes = uint64(W.RowTexels) * 4u;
	uint8* const Row0 = W.Base + uint64(QY) * RowBytes;
	const __m128i Magnitudes = _mm_set1_epi32(0x7fffffff);
	const __m128i PixelBits = _mm_setr_epi32(1, 2, 4, 8);
	// The last column a quad may start at with both its columns in the target; none with the row below outside it.
	const int32 LastWholeX = QY + 1 < W.Rows ? W.RowTexels - 2 : -1;
	for (int32 K = 0; K < NumRun; ++K)
	{
		const uint32 Kept = RunKept[K] & RunCovered[K];
		const FPixelShaderOutput (&Out)[4] = RunOut[K];
		if (Kept != 15u)
		{
			uint8* const Top = Row0 + uint64(RunX[K]) * 4u;
			if (Kept && RunX[K] <= LastWholeX)
			{
				const __m128 Colours[4] = {_mm_loadu_ps(&Out[0].Color[0].X), _mm_loadu_ps(&Out[1].Color[0].X), _mm_loadu_ps(&Out[2].Color[0].X),
					_mm_loadu_ps(&Out[3].Color[0].X)};
				uint8* const Bottom = Top + RowBytes;
				const __m128i Texels = _mm_unpacklo_epi64(
					_mm_loadl_epi64(reinterpret_cast<const __m128i*>(Top)), _mm_loadl_epi64(reinterpret_cast<const __m128i*>(Bottom)));
				const __m128i KeptWords = _mm_cmpeq_epi32(_mm_and_si128(_mm_set1_epi32(int32(Kept)), PixelBits), PixelBits);
				const __m128i Bytes = _mm_blendv_epi8(Texels, BlendQuadPremultipliedWideOf(Layout, Colours, Texels), KeptWords);
				_mm_storel_epi64(reinterpret_cast<__m128i*>(Top), Bytes);
				_mm_storel_epi64(reinterpret_cast<__m128i*>(Bottom), _mm_unpackhi_epi64(Bytes, Bytes));
				continue;
			}
			for (int32 P = 0; P < 4; ++P)
				if (Kept & (1u << P)) BlendPixelPremultipliedWide(Layout, _mm_loadu_ps(&Out[P].Color[0].X), Top + (P >> 1) * RowBytes + (P & 1) * 4);
			continue;
		}
		const __m128 Colours[4] = {_mm_loadu_ps(&Out[0].Color[0].X), _mm_loadu_ps(&Out[1].Color[0].X), _mm_loadu_ps(&Out[2].Color[0].X),
			_mm_loadu_ps(&Out[3].Color[0].X)};
		// Nothing over all four (each channel 0 or -0) leaves their codes as they are.
		const __m128i Bits =
			_mm_and_si128(_mm_castps_si128(_mm_or_ps(_mm_or_ps(Colours[0], Colours[1]), _mm_or_ps(Colours[2], Colours[3]))), Magnitudes);
		if (_mm_testz_si128(Bits, Bits)) continue;
		uint8* const Top = Row0 + uint64(RunX[K]) * 4u;
		uint8* const Bottom = Top + RowBytes;
		const __m128i Texels =
			_mm_unpacklo_epi64(_mm_loadl_epi64(reinterpret_cast<const __m128i*>(Top)), _mm_loadl_epi64(reinterpret_cast<const __m128i*>(Bottom)));
		const __m128i Bytes = BlendQuadPremultipliedWideOf(Layout, Colours, Texels);
		_mm_storel_epi64(reinterpret_cast<__m128i*>(Top), Bytes);
		_mm_storel_epi64(reinterpret_cast<__m128i*>(Bottom), _mm_unpackhi_epi64(Bytes, Bytes));
	}
}
#endif

// The same, left for the compiler to place: the quad-by-quad loop weighs it among the rest.
template <bool bWide = false>
inline void WriteQuadFast(const FTargetWriter& W, const FPixelShaderOutput (&Out)[4], uint32 Kept, int32 QX, int32 QY)
{
	WriteQuadFastInline<bWide>(W, Out, Kept, QX, QY);
}

// One pixel into the samples of its mask of the one 8-bit multisampled target, as WritePixel
// writes it there.
inline void WritePixelSamplesFast(const FDrawContext& C, const FPixelShaderOutput& Out, int32 X, int32 Y, uint32 Mask)
{
	const FTargetWriter& W = C.Writers[0];
	const int32 NumSamples = C.NumSamples;
	uint8* Pixel = W.Base + (uint64(Y) * uint64(W.RowTexels) + uint64(X)) * uint64(NumSamples) * 4u;
	const FLinearColor Src = RHIShader::ToColor(Out.Color[0]);
	if (W.BlendKind == ETargetBlend::Opaque)
	{
		const uint32 Word = PackFast(W.Layout, Src);
		for (int32 S = 0; S < NumSamples; ++S)
			if (Mask & (1u << S)) std::memcpy(Pixel + S * 4, &Word, 4);
		return;
	}
	if (Src.R == 0.f && Src.G == 0.f && Src.B == 0.f && Src.A == 0.f) return;
	if (Mask == C.AllSamples && SamplesAlike(Pixel, NumSamples, 4))
	{
		BlendPremultipliedInPlace(W.Layout, Src, Pixel);
		CopyFirstSample(Pixel, NumSamples, 4);
		return;
	}
	for (int32 S = 0; S < NumSamples; ++S)
		if (Mask & (1u << S)) BlendPremultipliedInPlace(W.Layout, Src, Pixel + S * 4);
}

#if defined(__SSE2__)
// Each of a quad's four texel words into the four samples of its pixel.
inline void StoreQuadSamples(uint8* const (&Pixels)[4], __m128i Words)
{
	_mm_storeu_si128(reinterpret_cast<__m128i*>(Pixels[0]), _mm_shuffle_epi32(Words, 0x00));
	_mm_storeu_si128(reinterpret_cast<__m128i*>(Pixels[1]), _mm_shuffle_epi32(Words, 0x55));
	_mm_storeu_si128(reinterpret_cast<__m128i*>(Pixels[2]), _mm_shuffle_epi32(Words, 0xaa));
	_mm_storeu_si128(reinterpret_cast<__m128i*>(Pixels[3]), _mm_shuffle_epi32(Words, 0xff));
}

// Loads a whole quad's four 4-sample pixels and says whether each pixel's samples all hold one value,
// the case a blend of the first samples alone answers for every sample.
inline bool LoadQuadSamplesAlike(uint8* const (&Pixels)[4], __m128i (&Samples)[4])
{
	int32 Alike = 0xffff;
	for (int32 P = 0; P < 4; ++P)
	{
		Samples[P] = _mm_loadu_si128(reinterpret_cast<const __m128i*>(Pixels[P]));
		Alike &= _mm_movemask_epi8(_mm_cmpeq_epi32(Samples[P], _mm_shuffle_epi32(Samples[P], 0)));
	}
	return Alike == 0xffff;
}
#endif

// The kept pixels of a quad into the one 8-bit multisampled target. A quad drawn whole with four
// samples is encoded as one where it is opaque, and blended as one over four pixels whose
// samples each hold one value: the pixels' first samples side by side, each result copied to
// the pixel's other samples.
template <bool bWide = false>
inline void WriteQuadSamplesFast(const FDrawContext& C, const FPixelShaderOutput (&Out)[4], uint32 Kept, const uint32 (&Masks)[4], int32 QX, int32 QY)
{
#if defined(__SSE2__)
	const FTargetWriter& W = C.Writers[0];
	if (C.NumSamples == 4 && Kept == 15u && (Masks[0] & Masks[1] & Masks[2] & Masks[3]) == 15u)
	{
		uint8* Row0 = W.Base + (uint64(QY) * uint64(W.RowTexels) + uint64(QX)) * 16u;
		uint8* Row1 = Row0 + uint64(W.RowTexels) * 16u;
		uint8* const Pixels[4] = {Row0, Row0 + 16, Row1, Row1 + 16};
		if (W.BlendKind == ETargetBlend::Opaque)
		{
			const __m128i Bytes = EncodeQuadOpaque(W.Layout, Out);
			StoreQuadSamples(Pixels, Bytes);
			return;
		}
		__m128i Samples[4];
		if (LoadQuadSamplesAlike(Pixels, Samples))
		{
			// The four first samples in pixel order.
			const __m128i Firsts = _mm_unpacklo_epi64(_mm_unpacklo_epi32(Samples[0], Samples[1]), _mm_unpacklo_epi32(Samples[2], Samples[3]));
#if RHI_WIDE_LANES
			const __m128i Bytes = bWide ? BlendQuadPremultipliedWide(W.Layout, Out, Firsts) : BlendQuadPremultiplied(W.Layout, Out, Firsts);
#else
			const __m128i Bytes = BlendQuadPremultiplied(W.Layout, Out, Firsts);
#endif
			StoreQuadSamples(Pixels, Bytes);
			return;
		}
	}
#endif
	for (int32 P = 0; P < 4; ++P)
		if (Kept & (1u << P)) WritePixelSamplesFast(C, Out[P], QX + (P & 1), QY + (P >> 1), Masks[P]);
}

// Pixels X0..X1 of rows Y0..Y1 wholly covered by a draw of constant output into one opaque 8-bit
// target: every sample of every pixel takes the output's word, written as rows. False, with
// nothing written, where the target needs more than that.
// Words words of one value from Dst on; streamed past the caches when asked, in the aligned
// stretch of them.
inline void FillWords(uint8* Dst, uint64 Words, uint32 Word, bool bStream)
{
	uint64 K = 0;
#if defined(__SSE2__)
	const __m128i Four = _mm_set1_epi32(int32(Word));
	if (bStream && Words >= 8 && (reinterpret_cast<uintptr_t>(Dst) & 3u) == 0)
	{
		for (; K < Words && (reinterpret_cast<uintptr_t>(Dst + K * 4) & 15u) != 0; ++K) std::memcpy(Dst + K * 4, &Word, 4);
		for (; K + 4 <= Words; K += 4) _mm_stream_si128(reinterpret_cast<__m128i*>(Dst + K * 4), Four);
	}
	for (; K + 4 <= Words; K += 4) _mm_storeu_si128(reinterpret_cast<__m128i*>(Dst + K * 4), Four);
#else
	(void)bStream;
#endif
	for (; K < Words; ++K) std::memcpy(Dst + K * 4, &Word, 4);
}

inline void FenceStreamedFills(const FDrawContext& C)
{
#if defined(__SSE2__)
	if (C.bStreamFills) _mm_sfence();
#else
	(void)C;
#endif
}

bool FillConstantRows(const FDrawContext& C, int32 X0, int32 Y0, int32 X1, int32 Y1)
{
	const FTargetWriter& W = C.Writers[0];
	if (C.NumTargets != 1 || !W.Base || W.Layout == ETargetLayout::Generic || W.BlendKind != ETargetBlend::Opaque) return false;
	const uint32 Word = PackFast(W.Layout, RHIShader::ToColor(C.ConstantOut[0].Color[0]));
	const uint64 Words = uint64(X1 - X0 + 1) * uint64(C.NumSamples);
	for (int32 Y = Y0; Y <= Y1; ++Y)
	{
		uint8* Row = W.Base + (uint64(Y) * uint64(W.RowTexels) + uint64(X0)) * uint64(C.NumSamples) * 4u;
		FillWords(Row, Words, Word, C.bStreamFills);
	}
	FenceStreamedFills(C);
	return true;
}

// Floor of A / B for B > 0.
inline int64 FloorDivPositive(int64 A, int64 B) { return A >= 0 ? A / B : -((-A + B - 1) / B); }

// Pixels X0..X1 of rows Y0..Y1 of a draw of constant output into one opaque 8-bit target, where
// the triangle covers only part of them; every covered sample takes the output's word. Along a
// row an edge's value at a sample falls by a fixed step a pixel, so the pixels where a sample
// passes all three edges are one run, found in integers as exactly as the sample test decides
// each of them; the pixels every sample covers are filled as rows. False, with nothing written,
// where the target needs more than that.
bool FillConstantTriangleRows(const FDrawContext& C, const FSetupTriangle& T, const FTriangleTerms& R, int32 X0, int32 Y0, int32 X1, int32 Y1)
{
	const FTargetWriter& W = C.Writers[0];
	if (C.NumTargets != 1 || !W.Base || W.Layout == ETargetLayout::Generic || W.BlendKind != ETargetBlend::Opaque || C.NumSamples > 16) return false;
	const uint32 Word = PackFast(W.Layout, RHIShader::ToColor(C.ConstantOut[0].Color[0]));
	const int32 NumSamples = C.NumSamples;
	// A sample passes edge i where its value reaches 0 on a top-left edge, 1 on any other.
	const int64 Bias[3] = {T.bTopLeft[0] ? 0 : 1, T.bTopLeft[1] ? 0 : 1, T.bTopLeft[2] ? 0 : 1};
	const int64 Step[3] = {R.EB[0] * SubPixelOne, R.EB[1] * SubPixelOne, R.EB[2] * SubPixelOne};
	int64 First[16], Last[16];
	for (int32 Y = Y0; Y <= Y1; ++Y)
	{
		int64 AnyFirst = int64(X1) + 1, AnyLast = int64(X0) - 1, AllFirst = X0, AllLast = X1;
		for (int32 S = 0; S < NumSamples; ++S)
		{
			const int64 PX = int64(X0) * SubPixelOne + SubPixelOne / 2 + C.SamplePositions[S].X * (SubPixelOne / 16);
			const int64 PY = int64(Y) * SubPixelOne + SubPixelOne / 2 + C.SamplePositions[S].Y * (SubPixelOne / 16);
			int64 SFirst = X0, SLast = X1;
			for (int32 I = 0; I < 3; ++I)
			{
				// The value at pixel X0 + K is E0 - Step * K; it passes while that reaches Bias.
				const int64 E0 = R.EA[I] * (PY - T.Y[I]) - R.EB[I] * (PX - T.X[I]);
				if (Step[I] > 0) SLast = FMath::Min(SLast, int64(X0) + FloorDivPositive(E0 - Bias[I], Step[I]));
				else if (Step[I] < 0) SFirst = FMath::Max(SFirst, int64(X0) - FloorDivPositive(E0 - Bias[I], -Step[I]));
				else if (E0 < Bias[I]) SLast = int64(X0) - 1;
			}
			First[S] = SFirst;
			Last[S] = SLast;
			AllFirst = FMath::Max(AllFirst, SFirst);
			AllLast = FMath::Min(AllLast, SLast);
			if (SFirst > SLast) continue;
			AnyFirst = FMath::Min(AnyFirst, SFirst);
			AnyLast = FMath::Max(AnyLast, SLast);
		}
		if (AnyFirst > AnyLast) continue;
		uint8* Row = W.Base + uint64(Y) * uint64(W.RowTexels) * uint64(NumSamples) * 4u;
		auto Partly = [&](int64 From, int64 To) {
			for (int64 X = From; X <= To; ++X)
				for (int32 S = 0; S < NumSamples; ++S)
					if (X >= First[S] && X <= Last[S]) std::memcpy(Row + (uint64(X) * uint64(NumSamples) + uint64(S)) * 4u, &Word, 4);
		};
		if (AllFirst > AllLast)
		{
			Partly(AnyFirst, AnyLast);
			continue;
		}
		Partly(AnyFirst, AllFirst - 1);
		uint8* Whole = Row + uint64(AllFirst) * uint64(NumSamples) * 4u;
		FillWords(Whole, uint64(AllLast - AllFirst + 1) * uint64(NumSamples), Word, C.bStreamFills);
		Partly(AllLast + 1, AnyLast);
	}
	FenceStreamedFills(C);
	return true;
}

// Along a row of quads, quad K's upper bound on edge I is High[I] - K * Step[I]; the quads no edge
// leaves wholly outside (every bound at 0 or above) are one run of K in 0 .. LastQuad, found in
// integers exactly as the test per quad finds them. False when there are none.
inline bool QuadRunOfRow(const int64 (&High)[3], const int64 (&Step)[3], int64 LastQuad, int64& OutFirst, int64& OutLast)
{
	int64 First = 0, Last = LastQuad;
	for (int32 I = 0; I < 3; ++I)
	{
		if (Step[I] > 0) Last = FMath::Min(Last, High[I] < 0 ? int64(-1) : High[I] / Step[I]);
		else if (Step[I] < 0) First = FMath::Max(First, High[I] >= 0 ? int64(0) : (-High[I] - Step[I] - 1) / -Step[I]);
		else if (High[I] < 0) Last = -1;
	}
	OutFirst = First;
	OutLast = Last;
	return First <= Last;
}

// Asks for the cache lines of pixels XFrom..XTo of row Y of an 8-bit target, to be written.
inline void PrefetchTargetRow(const FTargetWriter& W, uint64 PixelBytes, int32 Y, int32 XFrom, int32 XTo)
{
	const uint8* Row = W.Base + uint64(Y) * uint64(W.RowTexels) * PixelBytes;
	const uintptr_t First = reinterpret_cast<uintptr_t>(Row + uint64(XFrom) * PixelBytes) & ~uintptr_t(63);
	const uintptr_t Last = reinterpret_cast<uintptr_t>(Row + uint64(XTo) * PixelBytes + PixelBytes - 1);
	for (uintptr_t Line = First; Line <= Last; Line += 64) __builtin_prefetch(reinterpret_cast<const void*>(Line), 1, 3);
}

#if defined(__SSE2__)
// A quad's weights as its interpolants take them: the three corners' (Q0, Q1, Q2) and the
// reciprocal of their sum, pixel by pixel (without bScale the reciprocals are all exactly 1); and
// the four pixels' depths and 1/w.
struct FQuadWeights
{
	__m128 Q0, Q1, Q2, Inv, Depth, Sum;
	bool bScale;
};

// The quad loop's terms of the weights, four lanes each: the triangle's, and those of the row
// being shaded.
struct FQuadWeightTerms
{
	__m128 InvArea, FB1, FX1, FB2, FX2, IW0, IW1, IW2, Z0, Z1, Z2;
	__m128 RowA1, RowA2;
};

// The terms for quad row QY of a triangle, as the quad loop makes them.
inline void MakeQuadWeightTerms(const FSetupTriangle& T, const FTriangleTerms& R, int32 QY, FQuadWeightTerms& L)
{
	L.InvArea = _mm_set1_ps(R.InvArea);
	L.FB1 = _mm_set1_ps(R.FB[1]);
	L.FX1 = _mm_set1_ps(R.FX[1]);
	L.FB2 = _mm_set1_ps(R.FB[2]);
	L.FX2 = _mm_set1_ps(R.FX[2]);
	L.IW0 = _mm_set1_ps(T.InvW[0]);
	L.IW1 = _mm_set1_ps(T.InvW[1]);
	L.IW2 = _mm_set1_ps(T.InvW[2]);
	L.Z0 = _mm_set1_ps(T.Z[0]);
	L.Z1 = _mm_set1_ps(T.Z[1]);
	L.Z2 = _mm_set1_ps(T.Z[2]);
	const float FY0 = float(QY * SubPixelOne + SubPixelOne / 2), FYB = float((QY + 1) * SubPixelOne + SubPixelOne / 2);
	const __m128 PY = _mm_setr_ps(FY0, FY0, FYB, FYB);
	L.RowA1 = _mm_mul_ps(_mm_set1_ps(R.FA[1]), _mm_sub_ps(PY, _mm_set1_ps(R.FY[1])));
	L.RowA2 = _mm_mul_ps(_mm_set1_ps(R.FA[2]), _mm_sub_ps(PY, _mm_set1_ps(R.FY[2])));
}

// The weights of the quad whose first column is QX, in the row of the terms, made by the
// operations the quad loop makes them with, in their order, so their bits are the loop's: a quad
// that asks for its interpolants late has them made again from its place rather than kept for
// it, which most quads would never read.
inline FQuadWeights QuadWeightsAt(const FQuadWeightTerms& L, int32 QX)
{
	const __m128 One = _mm_set1_ps(1.f);
	const int32 FX0 = QX * int32(SubPixelOne) + int32(SubPixelOne / 2), FXB = FX0 + int32(SubPixelOne);
	const __m128 PX = _mm_cvtepi32_ps(_mm_setr_epi32(FX0, FXB, FX0, FXB));
	const __m128 V0 = _mm_mul_ps(_mm_sub_ps(L.RowA1, _mm_mul_ps(L.FB1, _mm_sub_ps(PX, L.FX1))), L.InvArea);
	const __m128 V1 = _mm_mul_ps(_mm_sub_ps(L.RowA2, _mm_mul_ps(L.FB2, _mm_sub_ps(PX, L.FX2))), L.InvArea);
	const __m128 V2 = _mm_sub_ps(_mm_sub_ps(One, V0), V1);
	FQuadWeights W;
	W.Q0 = _mm_mul_ps(V0, L.IW0);
	W.Q1 = _mm_mul_ps(V1, L.IW1);
	W.Q2 = _mm_mul_ps(V2, L.IW2);
	W.Sum = _mm_add_ps(_mm_add_ps(W.Q0, W.Q1), W.Q2);
	const bool bUnitSums = _mm_movemask_ps(_mm_cmpeq_ps(W.Sum, One)) == 15;
	W.Inv = bUnitSums ? One : _mm_and_ps(_mm_div_ps(One, W.Sum), _mm_cmpneq_ps(W.Sum, _mm_setzero_ps()));
	W.bScale = !bUnitSums;
	W.Depth = _mm_add_ps(_mm_add_ps(_mm_mul_ps(V0, L.Z0), _mm_mul_ps(V1, L.Z1)), _mm_mul_ps(V2, L.Z2));
	return W;
}

// The quad the thread's quad entry is shading, while the interpolants it left out can still be
// worked out: its block and its place in the run, and the triangle's corners and terms.
struct FLateQuadInterpolants
{
	FVector4f* Block = nullptr;
	int32 Quad = 0;
	const FVector4f* Corners = nullptr;
	// The triangle, and its weights' terms as made for row TermsQY (none yet where it is odd):
	// made at the first quad of a row that asks.
	const FSetupTriangle* Triangle = nullptr;
	const FTriangleTerms* TriangleTerms = nullptr;
	FQuadWeightTerms* Terms = nullptr;
	int32 TermsQY = 1;
	// The run's quads' first columns, and its row.
	const int32* RunX = nullptr;
	int32 QY = 0;
	const int32* Indices = nullptr;
	int32 Count = 0;
	int32 NumInterpolants = 0;
	bool bWide = false;
	// With bPlaces, the eager interpolants' derivatives and the pixels' places are left out too:
	// the run's inputs, by quad, and the interpolants made.
	bool bPlaces = false;
	FPixelShaderInput (*RunIn)[4] = nullptr;
	const int32* Eager = nullptr;
	int32 NumEager = 0;
	// While a run form shades a run of RunQuads quads: their blocks, BlockVectors apart from
	// RunBlocks on, each made whole at most once (RunDone, bit K for quad K).
	FVector4f* RunBlocks = nullptr;
	int32 BlockVectors = 0;
	int32 RunQuads = 0;
	uint32 RunDone = 0;
};
constinit thread_local FLateQuadInterpolants GLateQuadInterpolants RHI_STARTUP_THREAD_LOCAL;

// How many quads the thread lately shaded with interpolants left out, and how many of them asked
// for the rest.
struct FLateQuadUse
{
	uint32 Shaded = 0;
	uint32 Completed = 0;
	uint32 Skipped = 0;
};
constinit thread_local FLateQuadUse GLateQuadUse RHI_STARTUP_THREAD_LOCAL;

// A thread's room for the quad loop's run of quads: each quad's interpolants and derivatives (a
// block of 6 x N vectors), its pixels' inputs pointing into them, and the outputs of the quad being
// written. The inputs' pointers hold for as long as the count of interpolants and the facing do.
struct FQuadRunScratch
{
	static constexpr int32 RunQuads = MaxQuadRunQuads;
	alignas(16) float BlockFloats[RunQuads * 6 * MaxShaderInterpolants * 4];
	FPixelShaderInput In[RunQuads][4];
	FPixelShaderOutput Out[4];
	FQuadWeightTerms WeightTerms;
	int32 NumInterpolants = -1;
	bool bFrontFace = false;
	// A run form's outputs and kept pixels, quad by quad.
	FPixelShaderOutput RunOut[RunQuads][4];
	uint32 RunKept[RunQuads];
};

FQuadRunScratch& QuadRunScratch()
{
	constinit thread_local TThreadScratch<FQuadRunScratch> Scratch;
	return Scratch.Get();
}
#endif

#if defined(__SSE2__)
// The draws most frames are made of: a quad entry into one 8-bit target of one sample, with no
// depth. The quads and their floats are those of the general loop; what differs is how they are
// reached. The edges are stepped from quad to quad in integers, exact as the products they stand
// for; the parts of a quad's input that do not change are set once; and the four pixels' values
// go side by side through the lanes, each lane with the operations a single pixel takes.
// With bWide the interpolants and the blend take eight lanes, each doing what its lane of the
// four-lane loop does. With bSamples the target is the one 8-bit multisampled target: a quad's
// samples are covered as the general loop covers them and written as it writes them there.
#if RHI_WIDE_LANES
// A run's quads into the one 8-bit target of four samples, each as WriteQuadSamplesFast writes it:
// the target's rows read once for the run, and a whole quad over pixels whose samples each hold
// one value blended in place rather than by a call a quad.
RHI_WIDE_TARGET __attribute__((noinline)) void WriteQuadSamplesRunFastWide(const FDrawContext& C, const FPixelShaderOutput (*RunOut)[4],
	const uint32* RunKept, const uint32* RunCovered, const uint32 (*RunMasks)[4], const int32* RunX, int32 NumRun, int32 QY)
{
	const FTargetWriter& W = C.Writers[0];
	if (C.NumSamples != 4 || W.BlendKind != ETargetBlend::Premultiplied)
	{
		for (int32 K = 0; K < NumRun; ++K) WriteQuadSamplesFast<true>(C, RunOut[K], RunKept[K] & RunCovered[K], RunMasks[K], RunX[K], QY);
		return;
	}
	const ETargetLayout Layout = W.Layout;
	const uint64 RowBytes = uint64(W.RowTexels) * 16u;
	uint8* const Row0 = W.Base + uint64(QY) * RowBytes;
	for (int32 K = 0; K < NumRun; ++K)
	{
		const uint32 Kept = RunKept[K] & RunCovered[K];
		const uint32 (&Masks)[4] = RunMasks[K];
		const FPixelShaderOutput (&Out)[4] = RunOut[K];
		if (Kept == 15u && (Masks[0] & Masks[1] & Masks[2] & Masks[3]) == 15u)
		{
			uint8* const Top = Row0 + uint64(RunX[K]) * 16u;
			uint8* const Pixels[4] = {Top, Top + 16, Top + RowBytes, Top + RowBytes + 16};
			__m128i Samples[4];
			if (LoadQuadSamplesAlike(Pixels, Samples))
			{
				const __m128 Colours[4] = {_mm_loadu_ps(&Out[0].Color[0].X), _mm_loadu_ps(&Out[1].Color[0].X), _mm_loadu_ps(&Out[2].Color[0].X),
					_mm_loadu_ps(&Out[3].Color[0].X)};
				// The four first samples in pixel order.
				const __m128i Firsts = _mm_unpacklo_epi64(_mm_unpacklo_epi32(Samples[0], Samples[1]), _mm_unpacklo_epi32(Samples[2], Samples[3]));
				StoreQuadSamples(Pixels, BlendQuadPremultipliedWideOf(Layout, Colours, Firsts));
				continue;
			}
		}
		// The pixel by pixel writes are plain code: the eight-lane state is left clean for them.
		_mm256_zeroupper();
		WriteQuadSamplesFast<true>(C, Out, Kept, Masks, RunX[K], QY);
	}
}
#endif

// A run of the quad loop shaded by the run form in one call, then written quad by quad; kept out
// of the loop, whose quad-by-quad shading it would otherwise weigh down.
template <bool bWide, bool bSamples>
[[gnu::noinline]] void ShadeQuadRunForm(const FDrawContext& C, FQuadRunScratch& Scratch, const uint32* RunCovered, const uint32 (*RunMasks)[4], const int32* RunX,
	int32 NumRun, int32 QY, bool bLate)
{
	FPixelShaderOutput (*const RunOut)[4] = Scratch.RunOut;
	if (!C.bQuadRunKeptOutputs)
		for (int32 K = 0; K < NumRun; ++K)
			for (int32 P = 0; P < 4; ++P) RunOut[K][P].Color[0] = FVector4f(0, 0, 0, 1);
	FLateQuadInterpolants& Late = GLateQuadInterpolants;
	if (bLate)
	{
		Late.Block = nullptr;
		Late.RunBlocks = reinterpret_cast<FVector4f*>(Scratch.BlockFloats);
		Late.BlockVectors = 6 * C.NumInterpolants;
		Late.RunQuads = NumRun;
		Late.RunDone = 0;
		Late.QY = QY;
	}
	const FPixelShaderQuadRun Run{Scratch.In, RunCovered, RunOut, Scratch.RunKept, NumRun};
	C.QuadRunPS(Run, *C.PSBindings);
	if (bLate) Late.RunQuads = 0;
#if RHI_WIDE_LANES
	if constexpr (bWide && !bSamples)
	{
		WriteQuadRunFastWide(C.Writers[0], RunOut, Scratch.RunKept, RunCovered, RunX, NumRun, QY);
		return;
	}
	if constexpr (bWide && bSamples)
	{
		WriteQuadSamplesRunFastWide(C, RunOut, Scratch.RunKept, RunCovered, RunMasks, RunX, NumRun, QY);
		return;
	}
#endif
	for (int32 K = 0; K < NumRun; ++K)
	{
		const uint32 Kept = Scratch.RunKept[K] & RunCovered[K];
		if constexpr (bSamples) WriteQuadSamplesFast<bWide>(C, RunOut[K], Kept, RunMasks[K], RunX[K], QY);
		else WriteQuadFastInline<bWide>(C.Writers[0], RunOut[K], Kept, RunX[K], QY);
	}
}

// bLate: the quad entry is left interpolants to ask for; bRunForm: it has a run form. Both are
// fixed for the call, and a loop built for each carries none of the other's work in its registers.
template <bool bWide, bool bSamples, bool bLate, bool bRunForm>
[[gnu::always_inline]] inline void RasterizeQuadEntryInTileAs(const FDrawContext& C, const FSetupTriangle& T, const FTriangleTerms& R, const FIntRect& Tile,
	int32 X0, int32 Y0, int32 X1, int32 Y1, bool bTileInside)
{
	const int32 N = C.NumInterpolants;
	const int32 LowX = FMath::Max(Tile.Min.X, T.MinX), LowY = FMath::Max(Tile.Min.Y, T.MinY);
	// A run of covered quads is set up first and shaded after: each quad's inputs are long made
	// when its shader reads them, and the set-up of the next quads does not wait on the shading
	// of the last.
	constexpr int32 RunQuads = FQuadRunScratch::RunQuads;
	const int32 BlockVectors = 6 * N;
	// The run's inputs and outputs stay with the thread from one call to the next: made anew each
	// call, clearing them would cost more than shading a small triangle's quads.
	FQuadRunScratch& Scratch = QuadRunScratch();
	FVector4f* const Blocks = reinterpret_cast<FVector4f*>(Scratch.BlockFloats);
	FPixelShaderInput (&RunIn)[RunQuads][4] = Scratch.In;
	FPixelShaderOutput (&Out)[4] = Scratch.Out;
	int32 RunX[RunQuads];
	uint32 RunCovered[RunQuads];
	uint32 RunMasks[bSamples ? RunQuads : 1][4];
	int32 NumRun = 0;
	if (Scratch.NumInterpolants != N || Scratch.bFrontFace != T.bFrontFace)
	{
		for (int32 K = 0; K < RunQuads; ++K)
			for (int32 P = 0; P < 4; ++P)
			{
				FPixelShaderInput& In = RunIn[K][P];
				In.Interpolants = Blocks + K * BlockVectors + P * N;
				In.DDX = Blocks + K * BlockVectors + 4 * N;
				In.DDY = Blocks + K * BlockVectors + 5 * N;
				In.NumInterpolants = N;
				In.bIsFrontFace = T.bFrontFace;
			}
		Scratch.NumInterpolants = N;
		Scratch.bFrontFace = T.bFrontFace;
	}
	const FVector4f* V = C.Interpolants + T.FirstInterpolant;
	const __m128 InvArea = _mm_set1_ps(R.InvArea);
	const __m128 FA1 = _mm_set1_ps(R.FA[1]), FB1 = _mm_set1_ps(R.FB[1]), FX1 = _mm_set1_ps(R.FX[1]), FY1 = _mm_set1_ps(R.FY[1]);
	const __m128 FA2 = _mm_set1_ps(R.FA[2]), FB2 = _mm_set1_ps(R.FB[2]), FX2 = _mm_set1_ps(R.FX[2]), FY2 = _mm_set1_ps(R.FY[2]);
	const __m128 IW0 = _mm_set1_ps(T.InvW[0]), IW1 = _mm_set1_ps(T.InvW[1]), IW2 = _mm_set1_ps(T.InvW[2]);
	const __m128 Z0 = _mm_set1_ps(T.Z[0]), Z1 = _mm_set1_ps(T.Z[1]), Z2 = _mm_set1_ps(T.Z[2]);
	const __m128 One = _mm_set1_ps(1.f);
#if RHI_WIDE_LANES
	// The same twice over, for two quads at once.
	const FFloat8 InvAreax2 = __builtin_shufflevector(InvArea, InvArea, 0, 1, 2, 3, 0, 1, 2, 3);
	const FFloat8 FB1x2 = __builtin_shufflevector(FB1, FB1, 0, 1, 2, 3, 0, 1, 2, 3), FX1x2 = __builtin_shufflevector(FX1, FX1, 0, 1, 2, 3, 0, 1, 2, 3);
	const FFloat8 FB2x2 = __builtin_shufflevector(FB2, FB2, 0, 1, 2, 3, 0, 1, 2, 3), FX2x2 = __builtin_shufflevector(FX2, FX2, 0, 1, 2, 3, 0, 1, 2, 3);
	const FFloat8 IW0x2 = __builtin_shufflevector(IW0, IW0, 0, 1, 2, 3, 0, 1, 2, 3), IW1x2 = __builtin_shufflevector(IW1, IW1, 0, 1, 2, 3, 0, 1, 2, 3);
	const FFloat8 IW2x2 = __builtin_shufflevector(IW2, IW2, 0, 1, 2, 3, 0, 1, 2, 3);
	const FFloat8 Z0x2 = __builtin_shufflevector(Z0, Z0, 0, 1, 2, 3, 0, 1, 2, 3), Z1x2 = __builtin_shufflevector(Z1, Z1, 0, 1, 2, 3, 0, 1, 2, 3);
	const FFloat8 Z2x2 = __builtin_shufflevector(Z2, Z2, 0, 1, 2, 3, 0, 1, 2, 3), Onex2 = __builtin_shufflevector(One, One, 0, 1, 2, 3, 0, 1, 2, 3);
	// Edge I passes at a quad's pixel P where its value at the first pixel plus EdgeOffsets[I][P]
	// is above EdgeFloors[I]: reaches 0 on a top-left edge, 1 on any other.
	FInt64x4 EdgeOffsets[3], EdgeFloors[3];
	for (int32 I = 0; I < 3; ++I)
	{
		const int64 Across = R.EB[I] * SubPixelOne, Down = R.EA[I] * SubPixelOne, Floor = T.bTopLeft[I] ? -1 : 0;
		EdgeOffsets[I] = FInt64x4{0, -Across, Down, Down - Across};
		EdgeFloors[I] = FInt64x4{Floor, Floor, Floor, Floor};
	}
	// The weights of quads AheadX0, AheadX0 + 2 .. before AheadEnd of the row, made ahead: Q0, Q1,
	// Q2, their sums, the sums' reciprocals and the depths, each quad's four lanes; bit K of
	// AheadUnits where quad K's sums are all exactly 1.
	constexpr int32 AheadQuads = 16;
	alignas(32) float Ahead[6][AheadQuads][4];
	int32 AheadX0 = 0, AheadEnd = 0;
	uint32 AheadUnits = 0;
#endif
	const FTargetWriter& W = C.Writers[0];
	const int64 SX = C.SamplePositions[0].X * (SubPixelOne / 16), SY = C.SamplePositions[0].Y * (SubPixelOne / 16);
	const uint64 PixelBytes = uint64(C.NumSamples) * 4u;
	int32 RowsPrefetchedTo = Y0;
	// The quads of the run in the order they were met, each shaded and written as the loop of one
	// quad at a time would.
	FLateQuadInterpolants& Late = GLateQuadInterpolants;
	FLateQuadUse& Use = GLateQuadUse;
	const bool bLatePlaces = bLate && C.bLatePlaces;
	const int32* const Eager = bLate ? C.EagerInterpolants : GAllInterpolants;
	const int32 NumEager = bLate ? C.NumEager : N;
	if (bLate)
	{
		Late.Corners = V;
		Late.Triangle = &T;
		Late.TriangleTerms = &R;
		Late.Terms = &Scratch.WeightTerms;
		Late.TermsQY = 1;
		Late.RunX = RunX;
		Late.Indices = C.LateInterpolants;
		Late.Count = C.NumLate;
		Late.NumInterpolants = N;
		Late.bWide = bWide;
		Late.bPlaces = bLatePlaces;
		Late.RunIn = RunIn;
		Late.Eager = Eager;
		Late.NumEager = NumEager;
	}
	auto ShadeRun = [&](int32 QY) {
		if (bLate)
		{
			Use.Shaded += uint32(NumRun);
			Late.QY = QY;
		}
		for (int32 K = 0; K < NumRun; ++K)
		{
			const uint32 Covered = RunCovered[K];
			// All four start as a shader finds them: the writes read only the covered ones, and
			// four plain stores cost less than a guess per pixel at the partly covered quads.
			for (int32 P = 0; P < 4; ++P) Out[P].Color[0] = FVector4f(0, 0, 0, 1);
			if (bLate)
			{
				Late.Block = Blocks + K * BlockVectors;
				Late.Quad = K;
			}
			const uint32 Kept = C.QuadPS(RunIn[K], Covered, Out, *C.PSBindings) & Covered;
			if (bLate) Late.Block = nullptr;
			if constexpr (bSamples) WriteQuadSamplesFast<bWide>(C, Out, Kept, RunMasks[K], RunX[K], QY);
			else WriteQuadFast<bWide>(W, Out, Kept, RunX[K], QY);
		}
		NumRun = 0;
	};
	for (int32 QY = Y0; QY <= Y1; QY += 2)
	{
		// Each edge over the box of the row's first quad, as the general loop finds it there; a
		// step of one quad moves both x bounds by two pixels.
		int64 Low[3] = {0, 0, 0}, High[3] = {0, 0, 0}, Step[3] = {0, 0, 0};
		if (!bTileInside)
		{
			const int64 BX0 = int64(X0) * SubPixelOne + SubPixelOne / 2 + C.SampleMinX;
			const int64 BX1 = int64(X0 + 1) * SubPixelOne + SubPixelOne / 2 + C.SampleMaxX;
			const int64 BY0 = int64(QY) * SubPixelOne + SubPixelOne / 2 + C.SampleMinY;
			const int64 BY1 = int64(QY + 1) * SubPixelOne + SubPixelOne / 2 + C.SampleMaxY;
			for (int32 I = 0; I < 3; ++I)
			{
				const int64 A = R.EA[I], B = R.EB[I];
				Low[I] = A * ((A > 0 ? BY0 : BY1) - T.Y[I]) - B * ((B > 0 ? BX1 : BX0) - T.X[I]);
				High[I] = A * ((A > 0 ? BY1 : BY0) - T.Y[I]) - B * ((B > 0 ? BX0 : BX1) - T.X[I]);
				Step[I] = B * 2 * SubPixelOne;
			}
		}
		// The quads of the row that some edge leaves wholly outside are skipped without a visit, and
		// those every edge holds wholly inside (every lower bound above 0) are one run of them too,
		// found by the same integer test on the lower bounds less 1.
		int32 RowX0 = X0, RowX1 = X1, FullX0 = X0, FullX1 = X1;
		if (!bTileInside)
		{
			const int64 LastQuad = int64(X1 - X0) / 2;
			int64 First = 0, Last = 0;
			if (!QuadRunOfRow(High, Step, LastQuad, First, Last)) continue;
			RowX0 = X0 + int32(First) * 2;
			RowX1 = FMath::Min(X1, X0 + int32(Last) * 2 + 1);
			const int64 Inner[3] = {Low[0] - 1, Low[1] - 1, Low[2] - 1};
			int64 FullFirst = 0, FullLast = 0;
			if (QuadRunOfRow(Inner, Step, LastQuad, FullFirst, FullLast))
			{
				FullX0 = X0 + int32(FullFirst) * 2;
				FullX1 = X0 + int32(FullLast) * 2;
			}
			else FullX0 = X1 + 1;
		}
		const float FY0 = float(QY * SubPixelOne + SubPixelOne / 2), FYB = float((QY + 1) * SubPixelOne + SubPixelOne / 2);
		const __m128 PY = _mm_setr_ps(FY0, FY0, FYB, FYB);
		// The parts of the weights that hold along the row.
		const __m128 RowA1 = _mm_mul_ps(FA1, _mm_sub_ps(PY, FY1)), RowA2 = _mm_mul_ps(FA2, _mm_sub_ps(PY, FY2));
#if RHI_WIDE_LANES
		const FFloat8 RowA1x2 = __builtin_shufflevector(RowA1, RowA1, 0, 1, 2, 3, 0, 1, 2, 3);
		const FFloat8 RowA2x2 = __builtin_shufflevector(RowA2, RowA2, 0, 1, 2, 3, 0, 1, 2, 3);
		AheadEnd = RowX0;
		// Each edge's value at the sample of the row's first quad (at X0), as the test per pixel finds it.
		int64 RowEdges[3] = {0, 0, 0};
		if (bWide && !bTileInside)
		{
			const int64 CX = int64(X0) * SubPixelOne + SubPixelOne / 2 + SX, CY = int64(QY) * SubPixelOne + SubPixelOne / 2 + SY;
			for (int32 I = 0; I < 3; ++I) RowEdges[I] = R.EA[I] * (CY - T.Y[I]) - R.EB[I] * (CX - T.X[I]);
		}
#endif
		const bool bRowInside = QY >= LowY && QY + 1 <= Y1;
		// The full quads of the row with all four pixels inside the tile and the triangle's box.
		const int32 WholeX0 = bRowInside ? FMath::Max(FullX0, LowX) : X1 + 1, WholeX1 = FMath::Min(FullX1, X1 - 1);
		const __m128 PixelRowCentres = _mm_add_ps(_mm_cvtepi32_ps(_mm_setr_epi32(QY, QY, QY + 1, QY + 1)), _mm_set1_ps(0.5f));
		// A target far larger than the caches is met at rows apart: its next quad row is asked
		// for while this one is shaded, over the span this one covers.
		if (RowsPrefetchedTo < QY + 4)
		{
			for (int32 Y = FMath::Max(QY, RowsPrefetchedTo); Y <= FMath::Min(Y1, QY + 3); ++Y)
				PrefetchTargetRow(W, PixelBytes, Y, RowX0, FMath::Min(RowX1 + 1, X1));
			RowsPrefetchedTo = QY + 4;
		}
		for (int32 QX = RowX0; QX <= RowX1; QX += 2)
		{
			const bool bFull = QX >= FullX0 && QX <= FullX1;
			uint32 Covered = 0;
			uint32 Masks[4] = {0, 0, 0, 0};
			if (QX >= WholeX0 && QX <= WholeX1)
			{
				Covered = 15u;
				if constexpr (bSamples) Masks[0] = Masks[1] = Masks[2] = Masks[3] = C.AllSamples;
			}
			else if constexpr (bSamples)
			{
				for (int32 P = 0; P < 4; ++P)
				{
					const int32 PX = QX + (P & 1), PY2 = QY + (P >> 1);
					if (PX < LowX || PY2 < LowY || PX > X1 || PY2 > Y1) continue;
					if (bFull) Masks[P] = C.AllSamples;
					else
					{
						const int64 CX = int64(PX) * SubPixelOne + SubPixelOne / 2, CY = int64(PY2) * SubPixelOne + SubPixelOne / 2;
						for (int32 S = 0; S < C.NumSamples; ++S)
							if (Inside(T, R, CX + C.SamplePositions[S].X * (SubPixelOne / 16), CY + C.SamplePositions[S].Y * (SubPixelOne / 16)))
								Masks[P] |= 1u << S;
					}
					if (Masks[P]) Covered |= 1u << P;
				}
			}
			else
			{
				// The pixels within the tile and the triangle's box, and of those the ones whose
				// sample passes all three edges. An edge's value falls by a fixed step a pixel across
				// and rises by one down, so the four values are stepped from the first pixel's, in
				// integers: the very values the test of each sample finds, without a product or an
				// early way out per pixel.
				const bool bCol0 = QX >= LowX && QX <= X1, bCol1 = QX + 1 >= LowX && QX + 1 <= X1;
				const bool bRow0 = QY >= LowY && QY <= Y1, bRow1 = QY + 1 >= LowY && QY + 1 <= Y1;
				Covered = (bCol0 && bRow0 ? 1u : 0u) | (bCol1 && bRow0 ? 2u : 0u) | (bCol0 && bRow1 ? 4u : 0u) | (bCol1 && bRow1 ? 8u : 0u);
#if RHI_WIDE_LANES
				if (bWide && !bFull && Covered)
				{
					// The same, the four pixels of an edge side by side: each lane's value is the
					// one the test of its sample finds, stepped from the row's first quad.
					const int64 Cols = int64(QX - X0) * SubPixelOne;
					FInt64x4 Passed = EdgeOffsets[0] + (RowEdges[0] - R.EB[0] * Cols) > EdgeFloors[0];
					Passed &= EdgeOffsets[1] + (RowEdges[1] - R.EB[1] * Cols) > EdgeFloors[1];
					Passed &= EdgeOffsets[2] + (RowEdges[2] - R.EB[2] * Cols) > EdgeFloors[2];
					const __m128i Low = __builtin_shufflevector(Passed, Passed, 0, 1), High = __builtin_shufflevector(Passed, Passed, 2, 3);
					Covered &= uint32(_mm_movemask_pd(_mm_castsi128_pd(Low))) | uint32(_mm_movemask_pd(_mm_castsi128_pd(High))) << 2;
				}
				else
#endif
				if (!bFull)
				{
					const int64 CX = int64(QX) * SubPixelOne + SubPixelOne / 2 + SX, CY = int64(QY) * SubPixelOne + SubPixelOne / 2 + SY;
					for (int32 I = 0; I < 3; ++I)
					{
						// A sample passes where the value reaches 0 on a top-left edge, 1 on any other.
						const int64 Bias = T.bTopLeft[I] ? 0 : 1;
						const int64 E = R.EA[I] * (CY - T.Y[I]) - R.EB[I] * (CX - T.X[I]);
						const int64 Across = R.EB[I] * SubPixelOne, Down = R.EA[I] * SubPixelOne;
						Covered &= (E >= Bias ? 1u : 0u) | (E - Across >= Bias ? 2u : 0u) | (E + Down >= Bias ? 4u : 0u) | (E + Down - Across >= Bias ? 8u : 0u);
					}
				}
			}
			if (!Covered) continue;
			__m128 Q0, Q1, Q2, Sum, Inv, Depth;
			bool bUnitSums;
#if RHI_WIDE_LANES
			if constexpr (bWide)
			{
				if (QX >= AheadEnd)
				{
					// The weights of the next quads of the row, two quads to eight lanes, each lane
					// doing what its lane of the four-lane form below does. Made in one short loop
					// ahead of the quads that take them, the long chain of each does not hold up
					// the quad loop, whose stores would otherwise wait on it quad after quad.
					AheadX0 = QX;
					AheadEnd = FMath::Min(RowX1 + 1, QX + 2 * AheadQuads);
					AheadUnits = 0;
					for (int32 K = 0; AheadX0 + 2 * K < AheadEnd; K += 2)
					{
						const int32 PX0 = AheadX0 + 2 * K;
						const FInt8 Cols = {PX0, PX0 + 1, PX0, PX0 + 1, PX0 + 2, PX0 + 3, PX0 + 2, PX0 + 3};
						const FFloat8 PX = __builtin_convertvector(Cols * int32(SubPixelOne) + int32(SubPixelOne / 2), FFloat8);
						const FFloat8 V0 = (RowA1x2 - FB1x2 * (PX - FX1x2)) * InvAreax2;
						const FFloat8 V1 = (RowA2x2 - FB2x2 * (PX - FX2x2)) * InvAreax2;
						const FFloat8 V2 = (Onex2 - V0) - V1;
						const FFloat8 P0 = V0 * IW0x2, P1 = V1 * IW1x2, P2 = V2 * IW2x2;
						const FFloat8 S = (P0 + P1) + P2;
						const __m128 SLow = __builtin_shufflevector(S, S, 0, 1, 2, 3), SHigh = __builtin_shufflevector(S, S, 4, 5, 6, 7);
						const uint32 Units = uint32(_mm_movemask_ps(_mm_cmpeq_ps(SLow, One))) | uint32(_mm_movemask_ps(_mm_cmpeq_ps(SHigh, One))) << 4;
						AheadUnits |= ((Units & 15u) == 15u ? 1u : 0u) << K | (Units >> 4 == 15u ? 1u : 0u) << (K + 1);
						// A sum of exactly 1 takes 1 from the division too: one division serves both.
						const FFloat8 I = Units == 0xffu ? Onex2 : FFloat8(FInt8(Onex2 / S) & (S != 0.f));
						std::memcpy(Ahead[0][K], &P0, sizeof(P0));
						std::memcpy(Ahead[1][K], &P1, sizeof(P1));
						std::memcpy(Ahead[2][K], &P2, sizeof(P2));
						std::memcpy(Ahead[4][K], &I, sizeof(I));
						// The places' depths and 1/w, where the loop puts the places together.
						if (!bLatePlaces)
						{
							std::memcpy(Ahead[3][K], &S, sizeof(S));
							const FFloat8 D = (V0 * Z0x2 + V1 * Z1x2) + V2 * Z2x2;
							std::memcpy(Ahead[5][K], &D, sizeof(D));
						}
					}
				}
				const int32 K = (QX - AheadX0) >> 1;
				Q0 = _mm_load_ps(Ahead[0][K]);
				Q1 = _mm_load_ps(Ahead[1][K]);
				Q2 = _mm_load_ps(Ahead[2][K]);
				Inv = _mm_load_ps(Ahead[4][K]);
				Sum = Depth = One;
				if (!bLatePlaces)
				{
					Sum = _mm_load_ps(Ahead[3][K]);
					Depth = _mm_load_ps(Ahead[5][K]);
				}
				bUnitSums = (AheadUnits >> K & 1u) != 0;
			}
			else
#endif
			{
				const float FX0 = float(QX * SubPixelOne + SubPixelOne / 2), FXB = float((QX + 1) * SubPixelOne + SubPixelOne / 2);
				const __m128 PX = _mm_setr_ps(FX0, FXB, FX0, FXB);
				const __m128 V0 = _mm_mul_ps(_mm_sub_ps(RowA1, _mm_mul_ps(FB1, _mm_sub_ps(PX, FX1))), InvArea);
				const __m128 V1 = _mm_mul_ps(_mm_sub_ps(RowA2, _mm_mul_ps(FB2, _mm_sub_ps(PX, FX2))), InvArea);
				const __m128 V2 = _mm_sub_ps(_mm_sub_ps(One, V0), V1);
				Q0 = _mm_mul_ps(V0, IW0);
				Q1 = _mm_mul_ps(V1, IW1);
				Q2 = _mm_mul_ps(V2, IW2);
				Sum = _mm_add_ps(_mm_add_ps(Q0, Q1), Q2);
				// 0 where the sum is 0; a NaN sum compares unequal and takes its quotient, as the scalar test does.
				// A flat draw's weights mostly sum to exactly 1, whose reciprocal is 1: the division, the
				// longest wait of the quad, is left out for the quads where all four do.
				bUnitSums = _mm_movemask_ps(_mm_cmpeq_ps(Sum, One)) == 15;
				Inv = bUnitSums ? One : _mm_and_ps(_mm_div_ps(One, Sum), _mm_cmpneq_ps(Sum, _mm_setzero_ps()));
				// Depth and 1/w of the four, as the general loop sums them.
				Depth = _mm_add_ps(_mm_add_ps(_mm_mul_ps(V0, Z0), _mm_mul_ps(V1, Z1)), _mm_mul_ps(V2, Z2));
			}
			if (!bLatePlaces)
			{
				// Each pixel's (x + 0.5, y + 0.5, depth, 1/w), the four columns turned into rows.
				__m128 Xs = _mm_add_ps(_mm_cvtepi32_ps(_mm_setr_epi32(QX, QX + 1, QX, QX + 1)), _mm_set1_ps(0.5f)), Ys = PixelRowCentres;
				__m128 Depths = Depth, Recips = Sum;
				_MM_TRANSPOSE4_PS(Xs, Ys, Depths, Recips);
				FPixelShaderInput (&In)[4] = RunIn[NumRun];
				_mm_storeu_ps(&In[0].SvPosition.X, Xs);
				_mm_storeu_ps(&In[1].SvPosition.X, Ys);
				_mm_storeu_ps(&In[2].SvPosition.X, Depths);
				_mm_storeu_ps(&In[3].SvPosition.X, Recips);
			}
			FVector4f* Block = Blocks + NumRun * BlockVectors;
#if RHI_WIDE_LANES
			if constexpr (bWide)
			{
				// A draw with interpolants left out makes the others by their indices.
				if (bLatePlaces)
				{
					if (bUnitSums) InterpolateQuadSubsetWide<false, false>(V, N, Eager, NumEager, Q0, Q1, Q2, Inv, Block);
					else InterpolateQuadSubsetWide<true, false>(V, N, Eager, NumEager, Q0, Q1, Q2, Inv, Block);
				}
				else if (bLate)
				{
					if (bUnitSums) InterpolateQuadSubsetWide<false>(V, N, Eager, NumEager, Q0, Q1, Q2, Inv, Block);
					else InterpolateQuadSubsetWide(V, N, Eager, NumEager, Q0, Q1, Q2, Inv, Block);
				}
				else if (bUnitSums) InterpolateQuadWide<false>(V, N, Eager, NumEager, Q0, Q1, Q2, Inv, Block);
				else InterpolateQuadWide(V, N, Eager, NumEager, Q0, Q1, Q2, Inv, Block);
			}
			else
#endif
			{
				if (bLatePlaces)
				{
					if (bUnitSums) InterpolateQuadLanes<false, false>(V, N, Eager, NumEager, Q0, Q1, Q2, Inv, Block);
					else InterpolateQuadLanes<true, false>(V, N, Eager, NumEager, Q0, Q1, Q2, Inv, Block);
				}
				else if (bUnitSums) InterpolateQuadLanes<false>(V, N, Eager, NumEager, Q0, Q1, Q2, Inv, Block);
				else InterpolateQuadLanes(V, N, Eager, NumEager, Q0, Q1, Q2, Inv, Block);
			}
			RunX[NumRun] = QX;
			RunCovered[NumRun] = Covered;
			if constexpr (bSamples)
				for (int32 P = 0; P < 4; ++P) RunMasks[NumRun][P] = Masks[P];
			if (++NumRun < RunQuads) continue;
			if constexpr (bRunForm)
			{
				if (bLate) Use.Shaded += uint32(NumRun);
				ShadeQuadRunForm<bWide, bSamples>(C, Scratch, RunCovered, RunMasks, RunX, NumRun, QY, bLate);
				NumRun = 0;
			}
			else ShadeRun(QY);
		}
		if constexpr (bRunForm)
		{
			if (NumRun)
			{
				if (bLate) Use.Shaded += uint32(NumRun);
				ShadeQuadRunForm<bWide, bSamples>(C, Scratch, RunCovered, RunMasks, RunX, NumRun, QY, bLate);
				NumRun = 0;
			}
		}
		else ShadeRun(QY);
	}
}

template <bool bWide, bool bSamples>
[[gnu::always_inline]] inline void RasterizeQuadEntryInTile(const FDrawContext& C, const FSetupTriangle& T, const FTriangleTerms& R, const FIntRect& Tile,
	int32 X0, int32 Y0, int32 X1, int32 Y1, bool bTileInside)
{
	// Where most quads lately shaded on this thread asked for the rest (text, blocks), they are all
	// worked out with the others, in the run: asked for one at a time, they would wait on what the
	// quad loop has just stored. A quad in eight still leaves them out, so that the count follows
	// the draws as they change.
	FLateQuadUse& Use = GLateQuadUse;
	if (Use.Shaded >= 4096)
	{
		Use.Shaded /= 2;
		Use.Completed /= 2;
	}
	const bool bMostlyCompleted = Use.Completed * 4 > Use.Shaded && Use.Shaded >= 16;
	const bool bLate = (C.NumLate || C.bLatePlaces) && !(bMostlyCompleted && (Use.Skipped++ & 7u) != 0);
	if (bLate)
	{
		if (C.QuadRunPS) RasterizeQuadEntryInTileAs<bWide, bSamples, true, true>(C, T, R, Tile, X0, Y0, X1, Y1, bTileInside);
		else RasterizeQuadEntryInTileAs<bWide, bSamples, true, false>(C, T, R, Tile, X0, Y0, X1, Y1, bTileInside);
	}
	else if (C.QuadRunPS) RasterizeQuadEntryInTileAs<bWide, bSamples, false, true>(C, T, R, Tile, X0, Y0, X1, Y1, bTileInside);
	else RasterizeQuadEntryInTileAs<bWide, bSamples, false, false>(C, T, R, Tile, X0, Y0, X1, Y1, bTileInside);
}

// The loop of four lanes, and of eight built for the processors that have them: the interpolation
// of eight lanes is then part of the loop rather than a call a quad, whose values the call would
// have had to keep in memory across it. Without the instructions that fuse a product into a sum,
// every lane takes the operations it takes in the loop of four.
template <bool bSamples>
void RasterizeQuadEntryInTileNarrow(const FDrawContext& C, const FSetupTriangle& T, const FTriangleTerms& R, const FIntRect& Tile, int32 X0, int32 Y0,
	int32 X1, int32 Y1, bool bTileInside)
{
	RasterizeQuadEntryInTile<false, bSamples>(C, T, R, Tile, X0, Y0, X1, Y1, bTileInside);
}

#if RHI_WIDE_LANES
RHI_WIDE_TARGET void RasterizeQuadEntryInTileWide(const FDrawContext& C, const FSetupTriangle& T, const FTriangleTerms& R, const FIntRect& Tile, int32 X0,
	int32 Y0, int32 X1, int32 Y1, bool bTileInside)
{
	if (C.bSamplesFastTarget) RasterizeQuadEntryInTile<true, true>(C, T, R, Tile, X0, Y0, X1, Y1, bTileInside);
	else RasterizeQuadEntryInTile<true, false>(C, T, R, Tile, X0, Y0, X1, Y1, bTileInside);
}
#endif
#endif

#if defined(__SSE2__)
void CompleteLateQuadInterpolants(const FPixelShaderInput (&In)[4])
{
	FLateQuadInterpolants& Late = GLateQuadInterpolants;
	if (Late.RunQuads)
	{
		// A quad of the run a run form shades: found by its block.
		const uintptr_t Offset = reinterpret_cast<uintptr_t>(In[0].Interpolants) - reinterpret_cast<uintptr_t>(Late.RunBlocks);
		const uintptr_t BlockBytes = uintptr_t(Late.BlockVectors) * sizeof(FVector4f);
		if (!In[0].Interpolants || BlockBytes == 0 || Offset % BlockBytes != 0 || Offset / BlockBytes >= uintptr_t(Late.RunQuads)) return;
		const int32 K = int32(Offset / BlockBytes);
		if (Late.RunDone & (1u << K)) return;
		Late.RunDone |= 1u << K;
		Late.Block = Late.RunBlocks + K * Late.BlockVectors;
		Late.Quad = K;
	}
	if (!Late.Block || In[0].Interpolants != Late.Block) return;
	const int32 QX = Late.RunX[Late.Quad], QY = Late.QY;
	if (Late.TermsQY != QY)
	{
		MakeQuadWeightTerms(*Late.Triangle, *Late.TriangleTerms, QY, *Late.Terms);
		Late.TermsQY = QY;
	}
	const FQuadWeights W = QuadWeightsAt(*Late.Terms, QX);
	const __m128 Q0 = W.Q0, Q1 = W.Q1, Q2 = W.Q2, Inv = W.Inv;
	const int32 N = Late.NumInterpolants;
#if RHI_WIDE_LANES
	if (Late.bWide)
	{
		if (W.bScale) InterpolateQuadWide(Late.Corners, N, Late.Indices, Late.Count, Q0, Q1, Q2, Inv, Late.Block);
		else InterpolateQuadWide<false>(Late.Corners, N, Late.Indices, Late.Count, Q0, Q1, Q2, Inv, Late.Block);
	}
	else
#endif
	{
		if (W.bScale) InterpolateQuadLanes(Late.Corners, N, Late.Indices, Late.Count, Q0, Q1, Q2, Inv, Late.Block);
		else InterpolateQuadLanes<false>(Late.Corners, N, Late.Indices, Late.Count, Q0, Q1, Q2, Inv, Late.Block);
	}
	if (Late.bPlaces)
	{
		// The derivatives from the values as stored, the very operands the quad loop takes them from.
		FVector4f* Block = Late.Block;
		for (int32 J = 0; J < Late.NumEager; ++J)
		{
			const int32 I = Late.Eager[J];
			const __m128 R0 = _mm_load_ps(&Block[I].X), R1 = _mm_load_ps(&Block[N + I].X), R2 = _mm_load_ps(&Block[2 * N + I].X);
			_mm_store_ps(&Block[4 * N + I].X, _mm_sub_ps(R1, R0));
			_mm_store_ps(&Block[5 * N + I].X, _mm_sub_ps(R2, R0));
		}
		// Each pixel's (x + 0.5, y + 0.5, depth, 1/w), as the quad loop puts them together.
		FPixelShaderInput (&Pixels)[4] = Late.RunIn[Late.Quad];
		__m128 Xs = _mm_add_ps(_mm_cvtepi32_ps(_mm_setr_epi32(QX, QX + 1, QX, QX + 1)), _mm_set1_ps(0.5f));
		__m128 Ys = _mm_add_ps(_mm_cvtepi32_ps(_mm_setr_epi32(QY, QY, QY + 1, QY + 1)), _mm_set1_ps(0.5f));
		__m128 Depths = W.Depth, Recips = W.Sum;
		_MM_TRANSPOSE4_PS(Xs, Ys, Depths, Recips);
		_mm_storeu_ps(&Pixels[0].SvPosition.X, Xs);
		_mm_storeu_ps(&Pixels[1].SvPosition.X, Ys);
		_mm_storeu_ps(&Pixels[2].SvPosition.X, Depths);
		_mm_storeu_ps(&Pixels[3].SvPosition.X, Recips);
	}
	// Made once: the entry may ask again.
	Late.Block = nullptr;
	++GLateQuadUse.Completed;
}
#endif

void RasterizeTriangleInTile(const FDrawContext& C, const FSetupTriangle& T, const FIntRect& Tile)
{
	const int32 X0 = FMath::Max(T.MinX, Tile.Min.X) & ~1;
	const int32 Y0 = FMath::Max(T.MinY, Tile.Min.Y) & ~1;
	const int32 X1 = FMath::Min(T.MaxX, Tile.Max.X - 1);
	const int32 Y1 = FMath::Min(T.MaxY, Tile.Max.Y - 1);
	if (X0 > X1 || Y0 > Y1) return;
	const FTriangleTerms R = TermsOf(T);
	const int32 N = C.NumInterpolants;
	const uint32 AllSamples = C.NumSamples >= 32 ? ~0u : (1u << C.NumSamples) - 1u;
	const int32 LowX = FMath::Max(Tile.Min.X, T.MinX), LowY = FMath::Max(Tile.Min.Y, T.MinY);
	// The part of the tile the triangle's box covers, wholly inside the triangle: every quad there
	// is full, with no edge to test. An edge being linear, its extremes over the box holding every
	// sample lie on the box's corners.
	bool bTileInside = true;
	{
		const int64 BX0 = int64(LowX) * SubPixelOne + SubPixelOne / 2 + C.SampleMinX;
		const int64 BX1 = int64(X1) * SubPixelOne + SubPixelOne / 2 + C.SampleMaxX;
		const int64 BY0 = int64(LowY) * SubPixelOne + SubPixelOne / 2 + C.SampleMinY;
		const int64 BY1 = int64(Y1) * SubPixelOne + SubPixelOne / 2 + C.SampleMaxY;
		for (int32 I = 0; I < 3 && bTileInside; ++I)
		{
			const int64 A = R.EA[I], B = R.EB[I];
			bTileInside = A * ((A > 0 ? BY0 : BY1) - T.Y[I]) - B * ((B > 0 ? BX1 : BX0) - T.X[I]) > 0;
		}
	}
	if (C.bConstantPS)
	{
		if (!C.bConstantKept) return;
		if (bTileInside ? FillConstantRows(C, LowX, LowY, X1, Y1) : FillConstantTriangleRows(C, T, R, LowX, LowY, X1, Y1)) return;
	}
#if defined(__SSE2__)
	else if (C.QuadPS && !C.Depth && (C.bSingleFastTarget || C.bSamplesFastTarget))
	{
#if RHI_WIDE_LANES
		if (C.bWideLanes)
		{
			RasterizeQuadEntryInTileWide(C, T, R, Tile, X0, Y0, X1, Y1, bTileInside);
			return;
		}
#endif
		if (C.bSamplesFastTarget) RasterizeQuadEntryInTileNarrow<true>(C, T, R, Tile, X0, Y0, X1, Y1, bTileInside);
		else RasterizeQuadEntryInTileNarrow<false>(C, T, R, Tile, X0, Y0, X1, Y1, bTileInside);
		return;
	}
#endif
	// The quad's interpolants pixel after pixel, then their derivatives across and down.
	alignas(16) float BlockFloats[6 * MaxShaderInterpolants * 4];
	FVector4f* const Block = reinterpret_cast<FVector4f*>(BlockFloats);
	FVector4f* const DDX = Block + 4 * N;
	FVector4f* const DDY = Block + 5 * N;
	FPixelShaderInput In[4];
	FPixelShaderOutput Out[4];
	for (int32 QY = Y0; QY <= Y1; QY += 2)
	{
		// The run of the row's quads that no edge leaves wholly outside, from the edges over the
		// box of the row's first quad; the others are not visited.
		int32 RowX0 = X0, RowX1 = X1;
		if (!bTileInside)
		{
			const int64 BX0 = int64(X0) * SubPixelOne + SubPixelOne / 2 + C.SampleMinX;
			const int64 BX1 = int64(X0 + 1) * SubPixelOne + SubPixelOne / 2 + C.SampleMaxX;
			const int64 BY0 = int64(QY) * SubPixelOne + SubPixelOne / 2 + C.SampleMinY;
			const int64 BY1 = int64(QY + 1) * SubPixelOne + SubPixelOne / 2 + C.SampleMaxY;
			int64 High[3], Step[3];
			for (int32 I = 0; I < 3; ++I)
			{
				const int64 A = R.EA[I], B = R.EB[I];
				High[I] = A * ((A > 0 ? BY1 : BY0) - T.Y[I]) - B * ((B > 0 ? BX0 : BX1) - T.X[I]);
				Step[I] = B * 2 * SubPixelOne;
			}
			int64 First = 0, Last = 0;
			if (!QuadRunOfRow(High, Step, int64(X1 - X0) / 2, First, Last)) continue;
			RowX0 = X0 + int32(First) * 2;
			RowX1 = FMath::Min(X1, X0 + int32(Last) * 2 + 1);
		}
		for (int32 QX = RowX0; QX <= RowX1; QX += 2)
		{
			// The edges over the box holding every sample of the quad: a quad wholly inside or
			// outside an edge needs no test per sample.
			bool bFull = true, bNone = false;
			if (!bTileInside)
			{
				const int64 BX0 = int64(QX) * SubPixelOne + SubPixelOne / 2 + C.SampleMinX;
				const int64 BX1 = int64(QX + 1) * SubPixelOne + SubPixelOne / 2 + C.SampleMaxX;
				const int64 BY0 = int64(QY) * SubPixelOne + SubPixelOne / 2 + C.SampleMinY;
				const int64 BY1 = int64(QY + 1) * SubPixelOne + SubPixelOne / 2 + C.SampleMaxY;
				for (int32 I = 0; I < 3; ++I)
				{
					const int64 A = R.EA[I], B = R.EB[I];
					const int64 Low = A * ((A > 0 ? BY0 : BY1) - T.Y[I]) - B * ((B > 0 ? BX1 : BX0) - T.X[I]);
					const int64 High = A * ((A > 0 ? BY1 : BY0) - T.Y[I]) - B * ((B > 0 ? BX0 : BX1) - T.X[I]);
					if (High < 0)
					{
						bNone = true;
						break;
					}
					if (Low <= 0) bFull = false;
				}
			}
			if (bNone) continue;
			uint32 Masks[4] = {0, 0, 0, 0};
			bool bAny = false;
			if (bFull && QX >= LowX && QX + 1 <= X1 && QY >= LowY && QY + 1 <= Y1)
			{
				// Wholly inside the triangle and the tile: every sample of every pixel.
				Masks[0] = Masks[1] = Masks[2] = Masks[3] = AllSamples;
				bAny = true;
			}
			else
			{
				for (int32 P = 0; P < 4; ++P)
				{
					const int32 PX = QX + (P & 1), PY = QY + (P >> 1);
					if (PX < Tile.Min.X || PY < Tile.Min.Y || PX > X1 || PY > Y1 || PX < T.MinX || PY < T.MinY) continue;
					if (bFull) Masks[P] = AllSamples;
					else
					{
						const int64 CX = int64(PX) * SubPixelOne + SubPixelOne / 2, CY = int64(PY) * SubPixelOne + SubPixelOne / 2;
						for (int32 S = 0; S < C.NumSamples; ++S)
							if (Inside(T, R, CX + C.SamplePositions[S].X * (SubPixelOne / 16), CY + C.SamplePositions[S].Y * (SubPixelOne / 16)))
								Masks[P] |= 1u << S;
					}
					bAny |= Masks[P] != 0;
				}
			}
			if (!bAny) continue;
			if (C.bConstantPS)
			{
				// Nothing to interpolate: the one output goes to the covered samples.
				if (C.bSingleFastTarget)
				{
					const uint32 Covered = (Masks[0] ? 1u : 0u) | (Masks[1] ? 2u : 0u) | (Masks[2] ? 4u : 0u) | (Masks[3] ? 8u : 0u);
					WriteQuadFast(C.Writers[0], C.ConstantOut, Covered, QX, QY);
					continue;
				}
				for (int32 P = 0; P < 4; ++P)
				{
					if (!Masks[P]) continue;
					if (C.bSamplesFastTarget) WritePixelSamplesFast(C, C.ConstantOut[P], QX + (P & 1), QY + (P >> 1), Masks[P]);
					else WritePixel(C, C.ConstantOut[P], QX + (P & 1), QY + (P >> 1), Masks[P]);
				}
				continue;
			}
			// The whole quad is shaded for its derivatives, as hardware shades helper pixels. Its
			// four pixels go side by side, each with the operations a single pixel takes.
			float QuadW[4][3];
			float Persp[3][4], Inv[4];
			{
				const float FX0 = float(QX * SubPixelOne + SubPixelOne / 2), FX1 = float((QX + 1) * SubPixelOne + SubPixelOne / 2);
				const float FY0 = float(QY * SubPixelOne + SubPixelOne / 2), FY1 = float((QY + 1) * SubPixelOne + SubPixelOne / 2);
				const float PXs[4] = {FX0, FX1, FX0, FX1}, PYs[4] = {FY0, FY0, FY1, FY1};
				alignas(16) float W0[4], W1[4], W2[4];
#if defined(__SSE2__)
				{
					// The four pixels in the lanes, each lane with the scalar operations in their order.
					const __m128 PX = _mm_setr_ps(PXs[0], PXs[1], PXs[2], PXs[3]), PY = _mm_setr_ps(PYs[0], PYs[1], PYs[2], PYs[3]);
					const __m128 InvArea = _mm_set1_ps(R.InvArea);
					const __m128 V0 = _mm_mul_ps(_mm_sub_ps(_mm_mul_ps(_mm_set1_ps(R.FA[1]), _mm_sub_ps(PY, _mm_set1_ps(R.FY[1]))),
													 _mm_mul_ps(_mm_set1_ps(R.FB[1]), _mm_sub_ps(PX, _mm_set1_ps(R.FX[1])))),
						InvArea);
					const __m128 V1 = _mm_mul_ps(_mm_sub_ps(_mm_mul_ps(_mm_set1_ps(R.FA[2]), _mm_sub_ps(PY, _mm_set1_ps(R.FY[2]))),
													 _mm_mul_ps(_mm_set1_ps(R.FB[2]), _mm_sub_ps(PX, _mm_set1_ps(R.FX[2])))),
						InvArea);
					const __m128 V2 = _mm_sub_ps(_mm_sub_ps(_mm_set1_ps(1.f), V0), V1);
					const __m128 Q0 = _mm_mul_ps(V0, _mm_set1_ps(T.InvW[0])), Q1 = _mm_mul_ps(V1, _mm_set1_ps(T.InvW[1])),
								 Q2 = _mm_mul_ps(V2, _mm_set1_ps(T.InvW[2]));
					const __m128 Sum = _mm_add_ps(_mm_add_ps(Q0, Q1), Q2);
					// 0 where the sum is 0; a NaN sum compares unequal and takes its quotient, as the scalar test does.
					const __m128 Quotient = _mm_and_ps(_mm_div_ps(_mm_set1_ps(1.f), Sum), _mm_cmpneq_ps(Sum, _mm_setzero_ps()));
					_mm_store_ps(W0, V0);
					_mm_store_ps(W1, V1);
					_mm_store_ps(W2, V2);
					_mm_storeu_ps(Persp[0], Q0);
					_mm_storeu_ps(Persp[1], Q1);
					_mm_storeu_ps(Persp[2], Q2);
					_mm_storeu_ps(Inv, Quotient);
				}
				for (int32 P = 0; P < 4; ++P)
				{
					QuadW[P][0] = W0[P];
					QuadW[P][1] = W1[P];
					QuadW[P][2] = W2[P];
				}
#else
				for (int32 P = 0; P < 4; ++P)
				{
					W0[P] = (R.FA[1] * (PYs[P] - R.FY[1]) - R.FB[1] * (PXs[P] - R.FX[1])) * R.InvArea;
					W1[P] = (R.FA[2] * (PYs[P] - R.FY[2]) - R.FB[2] * (PXs[P] - R.FX[2])) * R.InvArea;
					W2[P] = 1.f - W0[P] - W1[P];
				}
				for (int32 P = 0; P < 4; ++P)
				{
					Persp[0][P] = W0[P] * T.InvW[0];
					Persp[1][P] = W1[P] * T.InvW[1];
					Persp[2][P] = W2[P] * T.InvW[2];
					const float Sum = Persp[0][P] + Persp[1][P] + Persp[2][P];
					Inv[P] = Sum != 0.f ? 1.f / Sum : 0.f;
					QuadW[P][0] = W0[P];
					QuadW[P][1] = W1[P];
					QuadW[P][2] = W2[P];
				}
#endif
				const FVector4f* V = C.Interpolants + T.FirstInterpolant;
#if RHI_WIDE_LANES
				if (C.bWideLanes)
					InterpolateQuadWide(V, N, GAllInterpolants, N, _mm_loadu_ps(Persp[0]), _mm_loadu_ps(Persp[1]), _mm_loadu_ps(Persp[2]), _mm_loadu_ps(Inv), Block);
				else
#endif
#if defined(__SSE2__)
					InterpolateQuadLanes(V, N, GAllInterpolants, N, _mm_loadu_ps(Persp[0]), _mm_loadu_ps(Persp[1]), _mm_loadu_ps(Persp[2]), _mm_loadu_ps(Inv), Block);
#else
				{
					for (int32 P = 0; P < 4; ++P)
						for (int32 I = 0; I < N; ++I) Block[P * N + I] = (V[I] * Persp[0][P] + V[N + I] * Persp[1][P] + V[2 * N + I] * Persp[2][P]) * Inv[P];
					for (int32 I = 0; I < N; ++I)
					{
						DDX[I] = Block[N + I] - Block[I];
						DDY[I] = Block[2 * N + I] - Block[I];
					}
				}
#endif
			}
			for (int32 P = 0; P < 4; ++P)
			{
				const int32 PX = QX + (P & 1), PY = QY + (P >> 1);
				FPixelShaderInput& PixelIn = In[P];
				PixelIn.Interpolants = Block + P * N;
				PixelIn.DDX = DDX;
				PixelIn.DDY = DDY;
				PixelIn.NumInterpolants = N;
				PixelIn.bIsFrontFace = T.bFrontFace;
				const float* W = QuadW[P];
				PixelIn.SvPosition = FVector4f(PX + 0.5f, PY + 0.5f, W[0] * T.Z[0] + W[1] * T.Z[1] + W[2] * T.Z[2],
					W[0] * T.InvW[0] + W[1] * T.InvW[1] + W[2] * T.InvW[2]);
			}
			const uint32 Covered = (Masks[0] ? 1u : 0u) | (Masks[1] ? 2u : 0u) | (Masks[2] ? 4u : 0u) | (Masks[3] ? 8u : 0u);
			if (C.QuadPS)
			{
				// The shader takes the quad at once; depth and writes follow pixel by pixel.
				for (int32 P = 0; P < 4; ++P)
					if (Covered & (1u << P)) ResetOutput(C, Out[P]);
				const uint32 Kept = C.QuadPS(In, Covered, Out, *C.PSBindings) & Covered;
				if (!C.Depth && C.bSingleFastTarget)
				{
					WriteQuadFast(C.Writers[0], Out, Kept, QX, QY);
					continue;
				}
				if (!C.Depth && C.bSamplesFastTarget)
				{
					WriteQuadSamplesFast(C, Out, Kept, Masks, QX, QY);
					continue;
				}
				for (int32 P = 0; P < 4; ++P)
				{
					if (!(Kept & (1u << P))) continue;
					const int32 PX = QX + (P & 1), PY = QY + (P >> 1);
					const uint32 Passed = DepthPassed(C, R, T, In[P], PX, PY, Masks[P]);
					if (Passed) WritePixel(C, Out[P], PX, PY, Passed);
				}
				continue;
			}
			for (int32 P = 0; P < 4; ++P)
			{
				if (!Masks[P]) continue;
				const int32 PX = QX + (P & 1), PY = QY + (P >> 1);
				if (C.PS)
				{
					ResetOutput(C, Out[P]);
					if (!C.PS(In[P], Out[P], *C.PSBindings)) continue;
				}
				const uint32 Passed = DepthPassed(C, R, T, In[P], PX, PY, Masks[P]);
				if (!C.PS || !Passed) continue;
				if (C.bSingleFastTarget) WritePixelFast(C.Writers[0], Out[P], PX, PY);
				else if (!C.Depth && C.bSamplesFastTarget) WritePixelSamplesFast(C, Out[P], PX, PY, Passed);
				else WritePixel(C, Out[P], PX, PY, Passed);
			}
		}
	}
}

// Wireframe: each edge as a one-pixel line stepped along its major axis.
void RasterizeWireInTile(const FDrawContext& C, const FSetupTriangle& T, const FIntRect& Tile)
{
	FVector4f Interp[MaxShaderInterpolants];
	FVector4f Zero[MaxShaderInterpolants];
	for (FVector4f& Z : Zero) Z = FVector4f(0, 0, 0, 0);
	for (int32 I = 0; I < 3; ++I)
	{
		const int32 J = I == 2 ? 0 : I + 1;
		const float AX = float(T.X[I]) / SubPixelOne, AY = float(T.Y[I]) / SubPixelOne;
		const float BX = float(T.X[J]) / SubPixelOne, BY = float(T.Y[J]) / SubPixelOne;
		const int32 Steps = FMath::Max(1, int32(std::ceil(FMath::Max(std::fabs(BX - AX), std::fabs(BY - AY)))));
		for (int32 S = 0; S <= Steps; ++S)
		{
			const float F = float(S) / float(Steps);
			const int32 PX = int32(std::floor(AX + (BX - AX) * F)), PY = int32(std::floor(AY + (BY - AY) * F));
			if (!Tile.Contains(FIntPoint(PX, PY)) || PX < T.MinX || PX > T.MaxX || PY < T.MinY || PY > T.MaxY) continue;
			const float CX = float(PX * SubPixelOne + SubPixelOne / 2), CY = float(PY * SubPixelOne + SubPixelOne / 2);
			InterpolateAt(C, T, CX, CY, Interp);
			FPixelShaderInput In;
			In.Interpolants = Interp;
			In.DDX = In.DDY = Zero;
			In.NumInterpolants = C.NumInterpolants;
			In.bIsFrontFace = T.bFrontFace;
			const float Z = DepthAt(T, CX, CY);
			In.SvPosition = FVector4f(PX + 0.5f, PY + 0.5f, Z, 1.f);
			FPixelShaderOutput Out;
			if (C.PS && !C.PS(In, Out, *C.PSBindings)) continue;
			for (int32 Smp = 0; Smp < C.NumSamples; ++Smp)
				if (TestDepth(C, PX, PY, Smp, Z) && C.PS) WriteSample(C, Out, PX, PY, Smp);
		}
	}
}

int32 ClipPolygon(FClipVertex* In, int32 Count, FClipVertex* Out, int32 NumInterp, const FVector4f& Plane)
{
	int32 N = 0;
	for (int32 I = 0; I < Count; ++I)
	{
		const FClipVertex& A = In[I];
		const FClipVertex& B = In[(I + 1) % Count];
		const float DA = FVector4f::Dot4(A.Pos, Plane), DB = FVector4f::Dot4(B.Pos, Plane);
		if (DA >= 0.f) Out[N++] = A;
		if ((DA >= 0.f) != (DB >= 0.f))
		{
			const float F = DA / (DA - DB);
			FClipVertex& V = Out[N++];
			V.Pos = A.Pos + (B.Pos - A.Pos) * F;
			for (int32 K = 0; K < NumInterp; ++K) V.Interp[K] = A.Interp[K] + (B.Interp[K] - A.Interp[K]) * F;
		}
	}
	return N;
}

// The pixel bounds of a list of set-up triangles, which is not empty, and the area of their boxes.
void BoundsAndWorkOf(const std::vector<FSetupTriangle>& Triangles, FIntRect& OutBounds, int64& OutWork)
{
	const FSetupTriangle& T0 = Triangles[0];
	OutBounds = FIntRect(T0.MinX, T0.MinY, T0.MaxX + 1, T0.MaxY + 1);
	OutWork = 0;
	for (const FSetupTriangle& T : Triangles)
	{
		OutBounds.Union(FIntRect(T.MinX, T.MinY, T.MaxX + 1, T.MaxY + 1));
		OutWork += int64(T.MaxX - T.MinX + 1) * int64(T.MaxY - T.MinY + 1);
	}
}
}

void RHIShader::CompleteQuadInterpolants(const FPixelShaderInput (&In)[4])
{
#if defined(__SSE2__)
	CompleteLateQuadInterpolants(In);
#else
	(void)In;
#endif
}

void FRHICommandList::DrawInternal(FRHIBuffer* IndexBuffer, int32 BaseVertexIndex, uint32 FirstInstance, uint32 NumVertices,
	uint32 StartIndex, uint32 NumPrimitives, uint32 NumInstances)
{
	FState& S = *State;
	if (!bInsideRenderPass || !S.bHasPSO || !S.PSO.BoundShaderState.VertexShaderRHI)
	{
		UE_LOG(LogRHI, Error, TEXT("Draw outside a render pass or without a pipeline and vertex shader"));
		return;
	}
	if (NumPrimitives == 0 || NumInstances == 0) return;
	NumDraws++;
	const uint64 DrawId = GRHINextShadingDrawId.fetch_add(1, std::memory_order_relaxed);
	const FShadingDrawScope DrawScope(DrawId);

	FDrawContext C;
	FIntPoint Extent(0, 0);
	bool bExtentSet = false;
	static const FBlendStateInitializerRHI::FRenderTarget OpaqueBlend;
	for (int32 I = 0; I < MaxSimultaneousRenderTargets; ++I)
	{
		const auto& E = RenderPass.ColorRenderTargets[I];
		if (!E.RenderTarget) continue;
		FTarget& T = C.Targets[I];
		T.Texture = E.RenderTarget;
		T.Mip = E.MipIndex;
		T.Slice = FMath::Max(E.ArraySlice, 0);
		T.Blend = S.PSO.BlendState ? &S.PSO.BlendState->GetTarget(I) : &OpaqueBlend;
		T.bSRGB = T.Texture->IsSRGB();
		T.Bpp = T.Texture->GetBytesPerTexel();
		C.NumTargets = I + 1;
		const FIntPoint TE = T.Texture->GetDesc().GetMipExtent(T.Mip);
		if (IsBlockCompressedFormat(T.Texture->GetFormat())) T.Texture = nullptr;
		if (!bExtentSet)
		{
			Extent = TE;
			C.NumSamples = int32(E.RenderTarget->GetNumSamples());
			bExtentSet = true;
		}
		else if (TE != Extent || int32(E.RenderTarget->GetNumSamples()) != C.NumSamples)
		{
			UE_LOG(LogRHI, Error, TEXT("Draw refused: render targets differ in size or samples"));
			return;
		}
	}
	const auto& DepthEntry = RenderPass.DepthStencilRenderTarget;
	const FDepthStencilStateInitializerRHI DepthInit = S.PSO.DepthStencilState ? S.PSO.DepthStencilState->Initializer : FDepthStencilStateInitializerRHI();
	if (DepthEntry.DepthStencilTarget && (DepthInit.DepthTest != CF_Always || DepthInit.bEnableDepthWrite))
	{
		FRHITexture* D = DepthEntry.DepthStencilTarget;
		if (!bExtentSet)
		{
			Extent = D->GetSizeXY();
			C.NumSamples = int32(D->GetNumSamples());
			bExtentSet = true;
		}
		if (D->GetSizeXY() == Extent && int32(D->GetNumSamples()) == C.NumSamples && D->GetFormat() == PF_DepthStencil)
		{
			C.Depth = D;
			C.DepthFunc = DepthInit.DepthTest;
			C.bDepthWrite = DepthInit.bEnableDepthWrite && IsDepthWrite(DepthEntry.ExclusiveDepthStencil);
		}
		else UE_LOG(LogRHI, Error, TEXT("Depth target \"%s\" does not match the colour targets; drawn without depth"), *D->GetName());
	}
	if (!bExtentSet) return;
	RHIGetSamplePositions(C.NumSamples, C.SamplePositions);
	C.AllSamples = C.NumSamples >= 32 ? ~0u : (1u << C.NumSamples) - 1u;
	for (int32 Smp = 0; Smp < C.NumSamples; ++Smp)
	{
		const int64 SX = C.SamplePositions[Smp].X * (SubPixelOne / 16), SY = C.SamplePositions[Smp].Y * (SubPixelOne / 16);
		C.SampleMinX = Smp == 0 ? SX : FMath::Min(C.SampleMinX, SX);
		C.SampleMaxX = Smp == 0 ? SX : FMath::Max(C.SampleMaxX, SX);
		C.SampleMinY = Smp == 0 ? SY : FMath::Min(C.SampleMinY, SY);
		C.SampleMaxY = Smp == 0 ? SY : FMath::Max(C.SampleMaxY, SY);
	}
	for (int32 I = 0; I < C.NumTargets; ++I)
	{
		const FTarget& T = C.Targets[I];
		FTargetWriter& W = C.Writers[I];
		if (!T.Texture) continue;
		W.Base = T.Texture->GetMipData(T.Mip, T.Slice);
		W.RowTexels = T.Texture->GetDesc().GetMipExtent(T.Mip).X;
		W.Rows = T.Texture->GetDesc().GetMipExtent(T.Mip).Y;
		W.Bpp = T.Bpp;
		W.Format = T.Texture->GetFormat();
		W.bSRGB = T.bSRGB;
		W.Layout = T.bSRGB ? ETargetLayout::Generic
			: W.Format == PF_B8G8R8A8 ? ETargetLayout::B8G8R8A8
			: W.Format == PF_R8G8B8A8 ? ETargetLayout::R8G8B8A8
									  : ETargetLayout::Generic;
		W.Blend = T.Blend;
		const FBlendStateInitializerRHI::FRenderTarget& B = *T.Blend;
		W.BlendKind = B.IsOpaque() ? ETargetBlend::Opaque
			: (B.ColorBlendOp == BO_Add && B.ColorSrcBlend == BF_One && B.ColorDestBlend == BF_InverseSourceAlpha && B.AlphaBlendOp == BO_Add
				  && B.AlphaSrcBlend == BF_One && B.AlphaDestBlend == BF_InverseSourceAlpha && B.ColorWriteMask == CW_RGBA)
			? ETargetBlend::Premultiplied
			: ETargetBlend::Generic;
	}
	C.bSingleFastTarget = C.NumTargets == 1 && C.NumSamples == 1 && C.Writers[0].Base && C.Writers[0].Layout != ETargetLayout::Generic
		&& C.Writers[0].BlendKind != ETargetBlend::Generic;
	C.bSamplesFastTarget = C.NumTargets == 1 && C.NumSamples > 1 && C.NumSamples <= 16 && C.Writers[0].Base
		&& C.Writers[0].Layout != ETargetLayout::Generic && C.Writers[0].BlendKind != ETargetBlend::Generic && C.Writers[0].Bpp == 4;
	const FRasterizerStateInitializerRHI Raster = S.PSO.RasterizerState ? S.PSO.RasterizerState->Initializer : FRasterizerStateInitializerRHI();
	C.bWireframe = Raster.FillMode == FM_Wireframe;
	C.bWideLanes = RHIShader::AreWideLanesEnabled();

	const FViewportState& VP = S.Viewport;
	FIntRect Rect(int32(std::floor(VP.MinX)), int32(std::floor(VP.MinY)), int32(std::ceil(VP.MaxX)), int32(std::ceil(VP.MaxY)));
	Rect.Clip(FIntRect(0, 0, Extent.X, Extent.Y));
	if (S.bScissor) Rect.Clip(S.Scissor);
	if (Rect.Width() <= 0 || Rect.Height() <= 0) return;
	C.RenderRect = Rect;

	FRHIVertexShader* VS = S.PSO.BoundShaderState.VertexShaderRHI;
	FRHIPixelShader* PS = S.PSO.BoundShaderState.PixelShaderRHI;
	static const FRHIShaderBindings NoBindings;
	auto Found = S.Shaders.find(VS);
	const FRHIShaderBindings& VSBindings = Found != S.Shaders.end() ? Found->second.Bindings : NoBindings;
	if (PS)
	{
		auto FoundPS = S.Shaders.find(PS);
		C.PS = PS->Function;
		C.QuadPS = RHIShader::FindQuadFunction(PS->Function);
		C.QuadRunPS = C.QuadPS ? RHIShader::FindQuadRunFunction(C.QuadPS) : nullptr;
		C.bQuadRunKeptOutputs = RHIShader::HasQuadRunKeptOutputs(C.QuadRunPS);
		C.bConstantPS = !C.Depth && RHIShader::HasConstantOutput(PS->Function);
		C.PSBindings = FoundPS != S.Shaders.end() ? &FoundPS->second.Bindings : &NoBindings;
	}
	const FVertexDeclarationElementList* Elements =
		S.PSO.BoundShaderState.VertexDeclarationRHI ? &S.PSO.BoundShaderState.VertexDeclarationRHI->GetElements() : nullptr;

	// Corner indices of the primitives, before the base vertex is added.
	const bool bStrip = S.PSO.PrimitiveType == PT_TriangleStrip;
	const uint32 NumIndices = bStrip ? NumPrimitives + 2 : NumPrimitives * 3;
	std::vector<uint32>& Indices = S.Indices;
	Indices.resize(NumIndices);
	if (IndexBuffer)
	{
		const uint32 Stride = IndexBuffer->GetStride() == 4 ? 4 : 2;
		if (uint64(StartIndex + NumIndices) * Stride > IndexBuffer->GetSize())
		{
			UE_LOG(LogRHI, Error, TEXT("Draw refused: indices beyond index buffer \"%s\""), *IndexBuffer->GetName());
			return;
		}
		const uint8* Data = IndexBuffer->GetData() + uint64(StartIndex) * Stride;
		for (uint32 I = 0; I < NumIndices; ++I)
		{
			if (Stride == 4) std::memcpy(&Indices[I], Data + I * 4, 4);
			else
			{
				uint16 V;
				std::memcpy(&V, Data + I * 2, 2);
				Indices[I] = V;
			}
		}
	}
	else
		for (uint32 I = 0; I < NumIndices; ++I) Indices[I] = I;
	// Without indices the last corner is the largest.
	uint32 MaxIndex = IndexBuffer ? 0u : NumIndices - 1;
	if (IndexBuffer)
		for (uint32 V : Indices) MaxIndex = FMath::Max(MaxIndex, V);
	(void)NumVertices;

	// A large draw's set-up is split among the workers in runs of primitives. A list drawn without
	// indices gives each primitive three vertices of its own, so there each run shades the vertices
	// of its primitives before it sets them up, without a join between the two.
	constexpr uint32 PrimitivesPerRun = 2048;
	const bool bParallelSetUp = NumPrimitives >= 2 * PrimitivesPerRun;
	const bool bRunsShadeVertices = bParallelSetUp && !IndexBuffer && !bStrip;

	for (uint32 Instance = 0; Instance < NumInstances; ++Instance)
	{
		// Vertex shading, once per vertex the primitives use.
		S.VertexOutputs.resize(MaxIndex + 1);
		if (!bRunsShadeVertices)
		{
			S.VertexDone.assign(MaxIndex + 1, 0);
			S.VerticesToShade.clear();
			for (uint32 Idx : Indices)
			{
				if (S.VertexDone[Idx]) continue;
				S.VertexDone[Idx] = 1;
				S.VerticesToShade.push_back(Idx);
			}
		}
		auto ShadeVertex = [&S, &VSBindings, VS, Elements, BaseVertexIndex, FirstInstance, Instance](uint32 Idx) {
			FVertexShaderInput In;
			for (FVector4f& A : In.Attributes) A = FVector4f(0, 0, 0, 1);
			const int64 VertexId = int64(BaseVertexIndex) + Idx;
			In.VertexId = uint32(VertexId);
			In.InstanceId = Instance;
			if (Elements)
				for (const FVertexElement& E : *Elements)
				{
					const auto& Stream = S.Streams[E.StreamIndex];
					if (!Stream.Buffer) continue;
					const uint64 Element = E.bUseInstanceIndex ? uint64(FirstInstance + Instance) : uint64(VertexId);
					const uint64 Offset = Stream.Offset + E.Offset + E.Stride * Element;
					if (Offset + ElementBytes(E.Type) > Stream.Buffer->GetSize()) continue;
					In.Attributes[E.AttributeIndex] = FetchAttribute(E.Type, Stream.Buffer->GetData() + Offset);
				}
			// Reset where it lies: assigning a fresh output builds it aside and copies it over,
			// twice the stores for the same bytes.
			FVertexShaderOutput& Out = S.VertexOutputs[Idx];
			Out.Position = FVector4f(0, 0, 0, 1);
			for (FVector4f& I : Out.Interpolants) I = FVector4f(0, 0, 0, 1);
			Out.NumInterpolants = 0;
			VS->Function(In, Out, VSBindings);
			Out.NumInterpolants = FMath::Clamp(Out.NumInterpolants, 0, MaxShaderInterpolants);
		};
		// Each vertex writes its own output, so a large draw's vertices are shaded on the workers
		// in runs; a small one's are not worth handing over.
		constexpr int32 VerticesPerLane = 2048;
		const int32 NumToShade = bRunsShadeVertices ? 0 : int32(S.VerticesToShade.size());
		// The first vertex tells the draw's count of interpolants before the runs start: shaded
		// here, the others by the runs.
		if (bRunsShadeVertices) ShadeVertex(0);
		else if (NumToShade >= 2 * VerticesPerLane)
		{
			const uint32* ToShade = S.VerticesToShade.data();
			ParallelFor(TEXT("RHIVertexShading"), (NumToShade + VerticesPerLane - 1) / VerticesPerLane, 1,
				[&ShadeVertex, ToShade, NumToShade, DrawId](int32 Run) {
					const FShadingDrawScope LaneScope(DrawId);
					const int32 End = FMath::Min(NumToShade, (Run + 1) * VerticesPerLane);
					for (int32 K = Run * VerticesPerLane; K < End; ++K) ShadeVertex(ToShade[K]);
				});
		}
		else
			for (uint32 Idx : S.VerticesToShade) ShadeVertex(Idx);
		C.NumInterpolants = S.VertexOutputs[Indices[0]].NumInterpolants;
		const int32 N = C.NumInterpolants;
		{
			const uint32 Reads = C.QuadPS ? RHIShader::FindQuadInterpolantReads(C.QuadPS) : ~0u;
			C.bLatePlaces = C.QuadPS && RHIShader::HasQuadValueReads(C.QuadPS);
			C.NumEager = C.NumLate = 0;
			for (int32 I = 0; I < N; ++I)
			{
				if (Reads & (1u << I)) C.EagerInterpolants[C.NumEager++] = I;
				else C.LateInterpolants[C.NumLate++] = I;
			}
		}
		if (C.bConstantPS)
		{
			// Shaded once: the shader reads no input, so any pixel's does.
			FVector4f NoInterpolants[MaxShaderInterpolants];
			for (FVector4f& Z : NoInterpolants) Z = FVector4f(0, 0, 0, 0);
			FPixelShaderInput In;
			In.Interpolants = In.DDX = In.DDY = NoInterpolants;
			In.NumInterpolants = N;
			In.SvPosition = FVector4f(float(Rect.Min.X) + 0.5f, float(Rect.Min.Y) + 0.5f, 0.f, 1.f);
			ResetOutput(C, C.ConstantOut[0]);
			C.bConstantKept = C.PS(In, C.ConstantOut[0], *C.PSBindings);
			for (int32 P = 1; P < 4; ++P) C.ConstantOut[P] = C.ConstantOut[0];
		}

		// Assembly, clipping against near, far and a guard band, and set-up.
		static const FVector4f Planes[] = {FVector4f(0, 0, -1, 1), FVector4f(0, 0, 1, 0), FVector4f(1, 0, 0, 4), FVector4f(-1, 0, 0, 4),
			FVector4f(0, 1, 0, 4), FVector4f(0, -1, 0, 4), FVector4f(0, 0, 0, 1)};
		const float VW = VP.MaxX - VP.MinX, VH = VP.MaxY - VP.MinY;
		// Primitives FirstPrim up to EndPrim, in order, into the lists given; a triangle's first
		// interpolant counts from the start of its list.
		auto SetUp = [&S, &Raster, &VP, &Rect, &Indices, bStrip, N, VW, VH](uint32 FirstPrim, uint32 EndPrim, std::vector<FSetupTriangle>& OutTriangles,
						 std::vector<FVector4f>& OutInterpolants) {
			// Clipping room for every primitive of the run, made once: a primitive writes the
			// corners it reads.
			FClipVertex BufA[12], BufB[12];
			OutInterpolants.reserve(size_t(EndPrim - FirstPrim) * 3 * size_t(N));
			for (uint32 P = FirstPrim; P < EndPrim; ++P)
			{
				uint32 Corner[3];
				if (bStrip)
				{
					Corner[0] = Indices[P];
					Corner[1] = Indices[P + 1 + (P & 1)];
					Corner[2] = Indices[P + 2 - (P & 1)];
				}
				else
					for (int32 K = 0; K < 3; ++K) Corner[K] = Indices[P * 3 + K];
				for (int32 K = 0; K < 3; ++K)
				{
					const FVertexShaderOutput& O = S.VertexOutputs[Corner[K]];
					BufA[K].Pos = O.Position;
					for (int32 I = 0; I < N; ++I) BufA[K].Interp[I] = O.Interpolants[I];
				}
				int32 Count = 3;
				FClipVertex* Cur = BufA;
				FClipVertex* Next = BufB;
				bool bAllInside = true;
				for (const FVector4f& Plane : Planes)
					for (int32 K = 0; K < 3; ++K) bAllInside &= FVector4f::Dot4(BufA[K].Pos, Plane) >= 0.f;
				if (!bAllInside)
					for (const FVector4f& Plane : Planes)
					{
						Count = ClipPolygon(Cur, Count, Next, N, Plane);
						std::swap(Cur, Next);
						if (Count < 3) break;
					}
				if (Count < 3) continue;
				for (int32 K = 0; K < Count; ++K)
					if (Cur[K].Pos.W <= 0.f) Cur[K].Pos.W = 1e-7f;
				for (int32 K = 1; K + 1 < Count; ++K)
				{
					const FClipVertex* V[3] = {&Cur[0], &Cur[K], &Cur[K + 1]};
					FSetupTriangle T;
					for (int32 I = 0; I < 3; ++I)
					{
						const float InvW = 1.f / V[I]->Pos.W;
						const float SX = VP.MinX + (V[I]->Pos.X * InvW * 0.5f + 0.5f) * VW;
						const float SY = VP.MinY + (0.5f - V[I]->Pos.Y * InvW * 0.5f) * VH;
						T.X[I] = int64(std::llround(double(SX) * SubPixelOne));
						T.Y[I] = int64(std::llround(double(SY) * SubPixelOne));
						T.Z[I] = VP.MinZ + V[I]->Pos.Z * InvW * (VP.MaxZ - VP.MinZ);
						T.InvW[I] = InvW;
					}
					int64 Area = (T.X[1] - T.X[0]) * (T.Y[2] - T.Y[0]) - (T.Y[1] - T.Y[0]) * (T.X[2] - T.X[0]);
					if (Area == 0) continue;
					// Positive area is clockwise on a y-down screen.
					const bool bClockwise = Area > 0;
					if ((Raster.CullMode == CM_CW && bClockwise) || (Raster.CullMode == CM_CCW && !bClockwise)) continue;
					T.bFrontFace = !bClockwise;
					int32 Order[3] = {0, 1, 2};
					if (!bClockwise)
					{
						std::swap(T.X[1], T.X[2]);
						std::swap(T.Y[1], T.Y[2]);
						std::swap(T.Z[1], T.Z[2]);
						std::swap(T.InvW[1], T.InvW[2]);
						std::swap(Order[1], Order[2]);
						Area = -Area;
					}
					T.Area = Area;
					for (int32 I = 0; I < 3; ++I)
					{
						const int32 J = I == 2 ? 0 : I + 1;
						const int64 DX = T.X[J] - T.X[I], DY = T.Y[J] - T.Y[I];
						T.bTopLeft[I] = (DY == 0 && DX > 0) || DY < 0;
					}
					const int64 MinX = FMath::Min(T.X[0], FMath::Min(T.X[1], T.X[2])), MaxX = FMath::Max(T.X[0], FMath::Max(T.X[1], T.X[2]));
					const int64 MinY = FMath::Min(T.Y[0], FMath::Min(T.Y[1], T.Y[2])), MaxY = FMath::Max(T.Y[0], FMath::Max(T.Y[1], T.Y[2]));
					T.MinX = FMath::Max(int32(MinX >> SubPixelBits), Rect.Min.X);
					T.MinY = FMath::Max(int32(MinY >> SubPixelBits), Rect.Min.Y);
					T.MaxX = FMath::Min(int32(MaxX >> SubPixelBits), Rect.Max.X - 1);
					T.MaxY = FMath::Min(int32(MaxY >> SubPixelBits), Rect.Max.Y - 1);
					if (T.MinX > T.MaxX || T.MinY > T.MaxY) continue;
					T.FirstInterpolant = int32(OutInterpolants.size());
					// Corner values as they are; the weights carry 1/w for perspective.
					for (int32 I = 0; I < 3; ++I)
						for (int32 K2 = 0; K2 < N; ++K2) OutInterpolants.push_back(V[Order[I]]->Interp[K2]);
					OutTriangles.push_back(T);
				}
			}
		};
		// A large draw's set-up reads vertex outputs the workers made (or make, run by run), and
		// is itself split among them in runs; the runs' triangles then follow one another in the
		// primitives' order.
		if (bParallelSetUp)
		{
			const int32 NumRuns = int32((NumPrimitives + PrimitivesPerRun - 1) / PrimitivesPerRun);
			if (S.SetupRuns.size() < size_t(NumRuns)) S.SetupRuns.resize(size_t(NumRuns));
			FState::FSetupRun* Runs = S.SetupRuns.data();
			ParallelFor(TEXT("RHITriangleSetup"), NumRuns, 1, [&SetUp, &ShadeVertex, Runs, NumPrimitives, bRunsShadeVertices, DrawId](int32 Run) {
				const uint32 First = uint32(Run) * PrimitivesPerRun, End = FMath::Min(NumPrimitives, uint32(Run + 1) * PrimitivesPerRun);
				if (bRunsShadeVertices)
				{
					const FShadingDrawScope LaneScope(DrawId);
					for (uint32 Vertex = FMath::Max(First * 3, 1u); Vertex < End * 3; ++Vertex) ShadeVertex(Vertex);
				}
				FState::FSetupRun& Out = Runs[Run];
				Out.Triangles.clear();
				Out.Interpolants.clear();
				SetUp(First, End, Out.Triangles, Out.Interpolants);
				Out.Work = 0;
				if (!Out.Triangles.empty()) BoundsAndWorkOf(Out.Triangles, Out.Bounds, Out.Work);
			});
		}
		else
		{
			S.Triangles.clear();
			S.Interpolants.clear();
			SetUp(0, NumPrimitives, S.Triangles, S.Interpolants);
		}
		// The draw's bounds and area; a large draw's runs found theirs, and their lists are put
		// together further on, on the workers, with the binning.
		const int32 NumSetupRuns = bParallelSetUp ? int32((NumPrimitives + PrimitivesPerRun - 1) / PrimitivesPerRun) : 0;
		FState::FSetupRun* const SetupRuns = S.SetupRuns.data();
		size_t NumTris = 0, NumInterps = 0;
		FIntRect Bounds;
		int64 Work = 0;
		if (bParallelSetUp)
		{
			for (int32 Run = 0; Run < NumSetupRuns; ++Run)
			{
				FState::FSetupRun& R = SetupRuns[Run];
				R.FirstTriangle = NumTris;
				R.FirstInterpolant = NumInterps;
				if (R.Triangles.empty()) continue;
				if (NumTris == 0) Bounds = R.Bounds;
				else Bounds.Union(R.Bounds);
				Work += R.Work;
				NumTris += R.Triangles.size();
				NumInterps += R.Interpolants.size();
			}
			if (NumTris == 0) continue;
			// Sized only when the count changes: a draw drawn again fills the lists it had.
			if (S.Triangles.size() != NumTris) S.Triangles.resize(NumTris);
			if (S.Interpolants.size() != NumInterps) S.Interpolants.resize(NumInterps);
		}
		else
		{
			if (S.Triangles.empty()) continue;
			BoundsAndWorkOf(S.Triangles, Bounds, Work);
		}
		C.Triangles = S.Triangles.data();
		C.NumTriangles = int32(S.Triangles.size());
		C.Interpolants = S.Interpolants.data();

		// Tiles of the covered area run in parallel; each keeps the draw's order of triangles
		// and visits only the triangles binned to it.
		constexpr int64 StreamedFillBytes = int64(32) << 20;
		C.bStreamFills = C.bConstantPS && Work * C.NumSamples * 4 > StreamedFillBytes;
		const int32 TX0 = (Bounds.Min.X & ~1), TY0 = (Bounds.Min.Y & ~1);
		const int32 TilesX = (Bounds.Max.X - TX0 + TileSize - 1) / TileSize, TilesY = (Bounds.Max.Y - TY0 + TileSize - 1) / TileSize;
		const int32 NumTiles = TilesX * TilesY;
		auto TileRect = [TX0, TY0, TilesX, &Bounds](int32 TileIndex) {
			const int32 X = TX0 + (TileIndex % TilesX) * TileSize, Y = TY0 + (TileIndex / TilesX) * TileSize;
			FIntRect Tile(X, Y, X + TileSize, Y + TileSize);
			Tile.Clip(Bounds);
			return Tile;
		};
		auto RasterizeIn = [&C](const FSetupTriangle& T, const FIntRect& Tile) {
			if (C.bWireframe) RasterizeWireInTile(C, T, Tile);
			else RasterizeTriangleInTile(C, T, Tile);
		};
		// Small draws are not worth handing to the workers.
		constexpr int64 ParallelWork = 64 * 64 * 4;
		const bool bParallelTiles = !(NumTiles <= 2 || Work * C.NumSamples < ParallelWork);
		// Wireframe edges draw only within their triangle's bounds, so they bin as filled triangles do.
		auto TileRange = [TX0, TY0, TilesX, TilesY](const FSetupTriangle& T, int32& OutX0, int32& OutY0, int32& OutX1, int32& OutY1) {
			OutX0 = FMath::Clamp((T.MinX - TX0) / TileSize, 0, TilesX - 1);
			OutX1 = FMath::Clamp((T.MaxX - TX0) / TileSize, 0, TilesX - 1);
			OutY0 = FMath::Clamp((T.MinY - TY0) / TileSize, 0, TilesY - 1);
			OutY1 = FMath::Clamp((T.MaxY - TY0) / TileSize, 0, TilesY - 1);
		};
		// The pixels of [Min, Max] within tile column (bX) or row Index: a triangle's share of a
		// tile's work is the part of its box inside the tile.
		auto TileOverlap = [TX0, TY0](int32 Min, int32 Max, int32 bX, int32 Index) {
			const int32 Start = (bX ? TX0 : TY0) + Index * TileSize;
			return FMath::Max(0, FMath::Min(Max + 1, Start + TileSize) - FMath::Max(Min, Start));
		};
		if (bParallelSetUp)
		{
			// Each run copies its lists into the draw's and counts its triangles by tile; the
			// counts set each run's place in every tile's list, in the runs' order, and each run
			// then bins its own triangles there: a tile's list keeps the draw's order.
			if (bParallelTiles)
			{
				S.RunTileSlots.assign(size_t(NumSetupRuns) * size_t(NumTiles), 0);
				S.RunTileWork.assign(size_t(NumSetupRuns) * size_t(NumTiles), 0);
			}
			int32* const Slots = S.RunTileSlots.data();
			int64* const RunWork = S.RunTileWork.data();
			FSetupTriangle* const Triangles = S.Triangles.data();
			FVector4f* const Interpolants = S.Interpolants.data();
			ParallelFor(TEXT("RHITriangleLists"), NumSetupRuns, 1,
				[&TileRange, &TileOverlap, SetupRuns, Triangles, Interpolants, Slots, RunWork, NumTiles, TilesX, bParallelTiles](int32 Run) {
				const FState::FSetupRun& R = SetupRuns[Run];
				const int32 Offset = int32(R.FirstInterpolant);
				FSetupTriangle* Out = Triangles + R.FirstTriangle;
				int32* Counts = Slots + size_t(Run) * size_t(NumTiles);
				int64* Work = RunWork + size_t(Run) * size_t(NumTiles);
				for (const FSetupTriangle& In : R.Triangles)
				{
					FSetupTriangle& T = *Out++;
					T = In;
					T.FirstInterpolant += Offset;
					if (!bParallelTiles) continue;
					int32 BX0, BY0, BX1, BY1;
					TileRange(T, BX0, BY0, BX1, BY1);
					for (int32 Y = BY0; Y <= BY1; ++Y)
					{
						const int32 Rows = TileOverlap(T.MinY, T.MaxY, 0, Y);
						for (int32 X = BX0; X <= BX1; ++X)
						{
							Counts[Y * TilesX + X]++;
							Work[Y * TilesX + X] += int64(Rows) * TileOverlap(T.MinX, T.MaxX, 1, X);
						}
					}
				}
				if (!R.Interpolants.empty()) std::memcpy(Interpolants + R.FirstInterpolant, R.Interpolants.data(), R.Interpolants.size() * sizeof(FVector4f));
			});
		}
		if (!bParallelTiles)
		{
			for (int32 I = 0; I < NumTiles; ++I)
			{
				const FIntRect Tile = TileRect(I);
				for (const FSetupTriangle& T : S.Triangles) RasterizeIn(T, Tile);
			}
			continue;
		}
		S.TileStart.assign(size_t(NumTiles) + 1, 0);
		if (bParallelSetUp)
		{
			// Each tile's list starts after the ones before it; within it each run's part after the
			// runs before it. The slots turn from counts into those places.
			int32 Next = 0;
			S.TileWork.assign(size_t(NumTiles), 0);
			for (int32 I = 0; I < NumTiles; ++I)
			{
				S.TileStart[size_t(I)] = Next;
				for (int32 Run = 0; Run < NumSetupRuns; ++Run)
				{
					int32& Slot = S.RunTileSlots[size_t(Run) * size_t(NumTiles) + size_t(I)];
					const int32 Count = Slot;
					Slot = Next;
					Next += Count;
					S.TileWork[size_t(I)] += S.RunTileWork[size_t(Run) * size_t(NumTiles) + size_t(I)];
				}
			}
			S.TileStart[size_t(NumTiles)] = Next;
			S.TileTriangles.resize(size_t(Next));
			int32* const Slots = S.RunTileSlots.data();
			int32* const TileTriangles = S.TileTriangles.data();
			ParallelFor(TEXT("RHITriangleBins"), NumSetupRuns, 1, [&TileRange, SetupRuns, Slots, TileTriangles, NumTiles, TilesX](int32 Run) {
				const FState::FSetupRun& R = SetupRuns[Run];
				int32* Fill = Slots + size_t(Run) * size_t(NumTiles);
				int32 Index = int32(R.FirstTriangle);
				for (const FSetupTriangle& T : R.Triangles)
				{
					int32 BX0, BY0, BX1, BY1;
					TileRange(T, BX0, BY0, BX1, BY1);
					for (int32 Y = BY0; Y <= BY1; ++Y)
						for (int32 X = BX0; X <= BX1; ++X) TileTriangles[Fill[Y * TilesX + X]++] = Index;
					++Index;
				}
			});
			S.ActiveTiles.clear();
			for (int32 I = 0; I < NumTiles; ++I)
				if (S.TileStart[size_t(I) + 1] > S.TileStart[size_t(I)]) S.ActiveTiles.push_back(I);
		}
		else
		{
			S.TileWork.assign(size_t(NumTiles), 0);
			for (const FSetupTriangle& T : S.Triangles)
			{
				int32 BX0, BY0, BX1, BY1;
				TileRange(T, BX0, BY0, BX1, BY1);
				for (int32 Y = BY0; Y <= BY1; ++Y)
				{
					const int32 Rows = TileOverlap(T.MinY, T.MaxY, 0, Y);
					for (int32 X = BX0; X <= BX1; ++X)
					{
						S.TileStart[size_t(Y * TilesX + X) + 1]++;
						S.TileWork[size_t(Y * TilesX + X)] += int64(Rows) * TileOverlap(T.MinX, T.MaxX, 1, X);
					}
				}
			}
			for (int32 I = 0; I < NumTiles; ++I) S.TileStart[size_t(I) + 1] += S.TileStart[size_t(I)];
			S.TileTriangles.resize(size_t(S.TileStart[size_t(NumTiles)]));
			std::vector<int32>& Fill = S.ActiveTiles;
			Fill.assign(S.TileStart.begin(), S.TileStart.end() - 1);
			for (int32 Index = 0; Index < C.NumTriangles; ++Index)
			{
				int32 BX0, BY0, BX1, BY1;
				TileRange(S.Triangles[size_t(Index)], BX0, BY0, BX1, BY1);
				for (int32 Y = BY0; Y <= BY1; ++Y)
					for (int32 X = BX0; X <= BX1; ++X) S.TileTriangles[size_t(Fill[size_t(Y * TilesX + X)]++)] = Index;
			}
			Fill.clear();
			for (int32 I = 0; I < NumTiles; ++I)
				if (S.TileStart[size_t(I) + 1] > S.TileStart[size_t(I)]) Fill.push_back(I);
		}
		// The heavier tiles go first: the last tiles taken, which decide when the draw ends, are
		// then the lighter ones, and the lanes finish close together. The tiles are ranked in
		// quarters of the heaviest's work, each quarter in the grid's order, which keeps a lane's
		// neighbouring tiles (and their triangles) together. Tiles own their pixels, so the order
		// they are drawn in changes nothing drawn.
		{
			const int64* TileWork = S.TileWork.data();
			int64 Heaviest = 0;
			for (int32 I : S.ActiveTiles) Heaviest = FMath::Max(Heaviest, TileWork[I]);
			auto Rank = [TileWork, Heaviest](int32 I) { return TileWork[I] * 4 / (Heaviest + 1); };
			std::sort(S.ActiveTiles.begin(), S.ActiveTiles.end(), [&Rank](int32 A, int32 B) {
				const int64 RA = Rank(A), RB = Rank(B);
				return RA != RB ? RA > RB : A < B;
			});
		}
		const int32* Binned = S.TileTriangles.data();
		const int32* Starts = S.TileStart.data();
		const int32* Active = S.ActiveTiles.data();
		// Each lane takes the next tile as it finishes one, so a lane held up by the machine keeps
		// back one tile rather than a share of them.
		const int32 NumActive = int32(S.ActiveTiles.size());
		const int32 Lanes = FMath::Min(NumActive, UE::Tasks::GetNumWorkerThreads() + 1);
		std::atomic<int32> NextSlot{0};
		ParallelFor(TEXT("RHIRasterTiles"), Lanes, 1, [&C, &TileRect, &RasterizeIn, &NextSlot, NumActive, Binned, Starts, Active, DrawId](int32) {
			const FShadingDrawScope LaneScope(DrawId);
			for (;;)
			{
				const int32 Slot = NextSlot.fetch_add(1, std::memory_order_relaxed);
				if (Slot >= NumActive) return;
				const int32 TileIndex = Active[Slot];
				const FIntRect Tile = TileRect(TileIndex);
				for (int32 K = Starts[TileIndex]; K < Starts[TileIndex + 1]; ++K) RasterizeIn(C.Triangles[Binned[K]], Tile);
			}
		});
	}
}
