#pragma once
// The target writer: how a pixel's shaded colour becomes the target's bytes. In come a pixel's or a
// quad's FPixelShaderOutput, the mask of its samples that passed, and its place; out go the texels
// of the render targets (and, in the depth test, the depth target's).
// Every path of a kind writes the same bytes: the 8-bit layouts most draws go to are encoded,
// decoded and blended inline, four and eight lanes at a time, each lane with the float operations
// and rounding of the general per-pixel writer (the format's own encoder and the blend state's
// factors), so that which path a pixel takes never shows in the picture.
// Inline throughout: the quad loops, which include this, take the per-pixel and per-quad writes in
// place, with no call per quad.
#include "RHIRasterStages.h"
#include "PixelFormat.h"

#if defined(__SSE2__)
#include <emmintrin.h>
#endif
#if RHI_WIDE_LANES
#include <immintrin.h>
#endif

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstring>

namespace RHIRaster
{
inline float BlendFactor(EBlendFactor F, float SrcC, float SrcA, float DstC, float DstA)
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

inline float BlendOp(EBlendOperation Op, float S, float D)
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

inline FLinearColor Blend(const FBlendStateInitializerRHI::FRenderTarget& B, const FLinearColor& S, const FLinearColor& D)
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

inline bool DepthPasses(ECompareFunction F, float Src, float Dst)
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
inline void WritePixel(const FDrawContext& C, const FPixelShaderOutput& Out, int32 X, int32 Y, uint32 Mask)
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

inline void WriteSample(const FDrawContext& C, const FPixelShaderOutput& Out, int32 X, int32 Y, int32 S) { WritePixel(C, Out, X, Y, 1u << S); }

inline bool TestDepth(const FDrawContext& C, int32 X, int32 Y, int32 S, float Z)
{
	if (!C.Depth) return true;
	float* D = reinterpret_cast<float*>(C.Depth->GetSamplePtr(X, Y, 0, 0, S));
	if (!DepthPasses(C.DepthFunc, Z, *D)) return false;
	if (C.bDepthWrite) *D = Z;
	return true;
}

inline float DepthAt(const FTriangleTerms& R, const FSetupTriangle& T, float PX, float PY)
{
	float W[3];
	Weights(R, PX, PY, W);
	return W[0] * T.Z[0] + W[1] * T.Z[1] + W[2] * T.Z[2];
}

inline float DepthAt(const FSetupTriangle& T, float PX, float PY) { return DepthAt(TermsOf(T), T, PX, PY); }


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

RHI_WIDE_TARGET inline __m128i BlendQuadPremultipliedWide(ETargetLayout Layout, const FPixelShaderOutput (&Out)[4], __m128i Texels)
{
	const __m128 Colours[4] = {_mm_loadu_ps(&Out[0].Color[0].X), _mm_loadu_ps(&Out[1].Color[0].X), _mm_loadu_ps(&Out[2].Color[0].X),
		_mm_loadu_ps(&Out[3].Color[0].X)};
	return BlendQuadPremultipliedWideOf(Layout, Colours, Texels);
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
RHI_WIDE_TARGET __attribute__((noinline)) inline void WriteQuadRunFastWide(const FTargetWriter& W, const FPixelShaderOutput (*RunOut)[4], const uint32* RunKept,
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

inline bool FillConstantRows(const FDrawContext& C, int32 X0, int32 Y0, int32 X1, int32 Y1)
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
inline bool FillConstantTriangleRows(const FDrawContext& C, const FSetupTriangle& T, const FTriangleTerms& R, int32 X0, int32 Y0, int32 X1, int32 Y1)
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

#if defined(__SSE2__)
#if RHI_WIDE_LANES
// A run's quads into the one 8-bit target of four samples, each as WriteQuadSamplesFast writes it:
// the target's rows read once for the run, and a whole quad over pixels whose samples each hold
// one value blended in place rather than by a call a quad.
RHI_WIDE_TARGET __attribute__((noinline)) inline void WriteQuadSamplesRunFastWide(const FDrawContext& C, const FPixelShaderOutput (*RunOut)[4],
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
#endif
}
