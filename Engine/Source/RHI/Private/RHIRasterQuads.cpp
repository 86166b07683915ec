// Quad shading: one triangle's pixels within one tile. In comes a set-up triangle and the tile;
// out go shaded pixels, handed to the target writer. Pixels are shaded in 2x2 quads so that a
// shader can take derivatives across them. A triangle goes one of three ways: a draw of constant
// output fills its covered rows (RHIRasterWriter.h); a quad entry into one 8-bit target (one
// sample or several) runs the quad loops below, four lanes wide or eight; everything else takes
// the general loop of RasterizeTriangleInTile, pixel by pixel and sample by sample.
// What every way keeps: a pixel's weights, interpolants, depth and coverage are the very floats the
// general loop makes (the edges are stepped in exact integers, the lanes take each pixel's
// operations in its order), so the picture does not depend on the way a triangle took, on the
// lanes the processor has, nor on whether a quad entry asked for its late interpolants.
#include "RHIRasterWriter.h"
#include "HAL/ThreadScratch.h"
#include "RHILanes.h"
#include "RHIQuadShading.h"

namespace RHIRaster
{
// The quad loops' own helpers, for this file alone: the loops take them inline.
namespace
{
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
}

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
}

void RHIShader::CompleteQuadInterpolants(const FPixelShaderInput (&In)[4])
{
#if defined(__SSE2__)
	RHIRaster::CompleteLateQuadInterpolants(In);
#else
	(void)In;
#endif
}
