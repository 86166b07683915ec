// Texture reads for shaders: texel decoding, filtered sampling with mips and address modes, a
// quad's four reads at once (four and eight lanes), point reads of whole blocks, the flat reads
// of a texture copied texel for texel, and Load. Every quad and lane path returns the floats the
// single-read path returns for each pixel: the decoding tables, the filter's weights and the order
// of its products are the same, so a picture does not depend on which path sampled it.
#include "RHIShader.h"
#include "RHIPrivate.h"
#include "RHIQuadShading.h"
#include "RHIShadingDraw.h"

#if defined(__SSE2__)
#include <emmintrin.h>
#endif
#if RHI_WIDE_LANES
#include <immintrin.h>
#endif

#include "RHILanes.h"

#include <atomic>
#include <bit>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <mutex>
#include <utility>
#include <vector>

namespace RHIShader
{
namespace
{
int32 Address(int32 I, int32 Size, ESamplerAddressMode Mode, bool& bBorder)
{
	switch (Mode)
	{
	case AM_Wrap: { const int32 M = I % Size; return M < 0 ? M + Size : M; }
	case AM_Mirror:
	{
		const int32 Period = 2 * Size;
		int32 M = I % Period;
		if (M < 0) M += Period;
		return M < Size ? M : Period - 1 - M;
	}
	case AM_Border:
		if (I < 0 || I >= Size) bBorder = true;
		return FMath::Clamp(I, 0, Size - 1);
	default: return FMath::Clamp(I, 0, Size - 1);
	}
}

// The layouts the UI's textures and data rows use, decoded in place; the rest go through the
// format's decoder. Each gives the decoder's very values.
enum class ETexelLayout : uint8
{
	Generic,
	B8G8R8A8,
	R8G8B8A8,
	R8,
	FloatRGBA,
	A32B32G32R32F,
	R32F,	// one float: the float formats of one channel and depth
};

ETexelLayout LayoutOf(EPixelFormat Format)
{
	switch (Format)
	{
	case PF_B8G8R8A8: return ETexelLayout::B8G8R8A8;
	case PF_R8G8B8A8: return ETexelLayout::R8G8B8A8;
	case PF_R8: return ETexelLayout::R8;
	case PF_FloatRGBA: return ETexelLayout::FloatRGBA;
	case PF_A32B32G32R32F: return ETexelLayout::A32B32G32R32F;
	case PF_R32_FLOAT:
	case PF_DepthStencil: return ETexelLayout::R32F;
	default: return ETexelLayout::Generic;
	}
}

// One mip of a texture as the sampler reads it, looked up once per draw rather than per texel.
struct FMipView
{
	const uint8* Data = nullptr;
	FIntPoint Extent = FIntPoint(0, 0);
	uint64 TexelStride = 0;	// a texel's bytes times the samples it holds: texels read sample 0
	EPixelFormat Format = PF_Unknown;
	bool bSRGB = false;
	ETexelLayout Layout = ETexelLayout::Generic;
	const float* Half = nullptr;	// the half-float values, for the layouts that hold them

	FMipView() = default;
	FMipView(const FRHITexture* T, int32 Mip, int32 Slice)
		: Data(T->GetMipData(Mip, Slice)), Extent(T->GetDesc().GetMipExtent(Mip)),
		  TexelStride(uint64(T->GetNumSamples()) * T->GetBytesPerTexel()), Format(T->GetFormat()), bSRGB(T->IsSRGB()),
		  Layout(LayoutOf(Format)), Half(Layout == ETexelLayout::FloatRGBA ? RHIHalfFloatValues() : nullptr)
	{
	}
};

// float(B) / 255.f for every code, made when compiling: a table read in place of a division per channel.
struct FUnormTable
{
	float Values[256];
	constexpr FUnormTable() : Values()
	{
		for (int32 B = 0; B < 256; ++B) Values[B] = float(B) / 255.f;
	}
};
constexpr FUnormTable GRHIShaderUnorm8;

inline float DecodeChannel(uint8 B, bool bSRGB) { return bSRGB ? FLinearColor::sRGBToLinearTable[B] : GRHIShaderUnorm8.Values[B]; }

inline FLinearColor DecodeIn(ETexelLayout Layout, EPixelFormat Format, bool bSRGB, const float* Half, const uint8* P)
{
	switch (Layout)
	{
	case ETexelLayout::B8G8R8A8: return FLinearColor(DecodeChannel(P[2], bSRGB), DecodeChannel(P[1], bSRGB), DecodeChannel(P[0], bSRGB), GRHIShaderUnorm8.Values[P[3]]);
	case ETexelLayout::R8G8B8A8: return FLinearColor(DecodeChannel(P[0], bSRGB), DecodeChannel(P[1], bSRGB), DecodeChannel(P[2], bSRGB), GRHIShaderUnorm8.Values[P[3]]);
	case ETexelLayout::R8: return FLinearColor(DecodeChannel(P[0], bSRGB), 0.f, 0.f, 1.f);
	case ETexelLayout::FloatRGBA:
	{
		uint16 H[4];
		std::memcpy(H, P, 8);
		return FLinearColor(Half[H[0]], Half[H[1]], Half[H[2]], Half[H[3]]);
	}
	case ETexelLayout::A32B32G32R32F:
	{
		FLinearColor C;
		std::memcpy(&C, P, 16);
		return C;
	}
	case ETexelLayout::R32F:
	{
		float F;
		std::memcpy(&F, P, 4);
		return FLinearColor(F, 0.f, 0.f, 1.f);
	}
	default: return UE::PixelFormat::DecodeTexel(Format, P, bSRGB);
	}
}

inline FLinearColor DecodeAt(const FMipView& M, const uint8* P) { return DecodeIn(M.Layout, M.Format, M.bSRGB, M.Half, P); }

FLinearColor Fetch(const FMipView& M, const FSamplerStateInitializerRHI& S, int32 X, int32 Y)
{
	bool bBorder = false;
	X = Address(X, M.Extent.X, S.AddressU, bBorder);
	Y = Address(Y, M.Extent.Y, S.AddressV, bBorder);
	if (bBorder) return S.BorderColor;
	return DecodeAt(M, M.Data + (uint64(Y) * uint64(M.Extent.X) + uint64(X)) * M.TexelStride);
}

#if defined(__SSE2__)
// Four 8-bit codes over 255, each the very float(code) / 255.f of the table: the product with the
// double nearest 1/255 lies far closer to code / 255 than any float rounding boundary does (a
// boundary is a fraction of a power of two, code / 255 never is), so rounding it to float gives
// the correctly rounded quotient, without a division's latency.
[[gnu::always_inline]] inline __m128 RHIShaderUnormOfCodes(__m128i Codes)
{
	const __m128d Scale = _mm_set1_pd(1.0 / 255.0);
	const __m128 Low = _mm_cvtpd_ps(_mm_mul_pd(_mm_cvtepi32_pd(Codes), Scale));
	const __m128 High = _mm_cvtpd_ps(_mm_mul_pd(_mm_cvtepi32_pd(_mm_shuffle_epi32(Codes, _MM_SHUFFLE(1, 0, 3, 2))), Scale));
	return _mm_movelh_ps(Low, High);
}

// A texel's four channels in one register, in the texel's memory order, with the decoder's values.
inline __m128 TexelChannels(const FMipView& M, const uint8* P)
{
	if (M.Layout == ETexelLayout::A32B32G32R32F) return _mm_loadu_ps(reinterpret_cast<const float*>(P));
	if (M.Layout == ETexelLayout::FloatRGBA)
	{
		uint16 H[4];
		std::memcpy(H, P, 8);
		return _mm_setr_ps(M.Half[H[0]], M.Half[H[1]], M.Half[H[2]], M.Half[H[3]]);
	}
	if (M.bSRGB)
	{
		// Colour through the sRGB table, alpha linear, as DecodeIn reads them.
		const float* L = FLinearColor::sRGBToLinearTable;
		return _mm_setr_ps(L[P[0]], L[P[1]], L[P[2]], GRHIShaderUnorm8.Values[P[3]]);
	}
	int32 Word = 0;
	std::memcpy(&Word, P, 4);
	const __m128i Bytes = _mm_unpacklo_epi16(_mm_unpacklo_epi8(_mm_cvtsi32_si128(Word), _mm_setzero_si128()), _mm_setzero_si128());
	return RHIShaderUnormOfCodes(Bytes);
}

// The bilinear blend of four texels' channels (top left, top right, bottom left, bottom right),
// side by side with the scalar blend's operations in its order.
inline FLinearColor BlendChannels(const FMipView& M, __m128 C00, __m128 C10, __m128 C01, __m128 C11, float AX, float AY)
{
	const __m128 WX0 = _mm_set1_ps(1.f - AX), WX1 = _mm_set1_ps(AX);
	const __m128 Top = _mm_add_ps(_mm_mul_ps(C00, WX0), _mm_mul_ps(C10, WX1));
	const __m128 Bottom = _mm_add_ps(_mm_mul_ps(C01, WX0), _mm_mul_ps(C11, WX1));
	const __m128 Result = _mm_add_ps(_mm_mul_ps(Top, _mm_set1_ps(1.f - AY)), _mm_mul_ps(Bottom, _mm_set1_ps(AY)));
	alignas(16) float Lanes[4];
	_mm_store_ps(Lanes, Result);
	if (M.Layout == ETexelLayout::B8G8R8A8) return FLinearColor(Lanes[2], Lanes[1], Lanes[0], Lanes[3]);
	return FLinearColor(Lanes[0], Lanes[1], Lanes[2], Lanes[3]);
}

FLinearColor BilinearOf(const FMipView& M, const uint8* P00, const uint8* P10, const uint8* P01, const uint8* P11, float AX, float AY)
{
	return BlendChannels(M, TexelChannels(M, P00), TexelChannels(M, P10), TexelChannels(M, P01),
		TexelChannels(M, P11), AX, AY);
}
#endif

inline bool HasSideBySideBlend(ETexelLayout Layout)
{
#if defined(__SSE2__)
	return Layout == ETexelLayout::A32B32G32R32F || Layout == ETexelLayout::FloatRGBA || Layout == ETexelLayout::B8G8R8A8 || Layout == ETexelLayout::R8G8B8A8;
#else
	(void)Layout;
	return false;
#endif
}

FLinearColor BilinearAt(const FMipView& M, const uint8* P00, const uint8* P10, const uint8* P01, const uint8* P11, float AX, float AY)
{
#if defined(__SSE2__)
	if (HasSideBySideBlend(M.Layout)) return BilinearOf(M, P00, P10, P01, P11, AX, AY);
#endif
	const FLinearColor C00 = DecodeAt(M, P00), C10 = DecodeAt(M, P10), C01 = DecodeAt(M, P01), C11 = DecodeAt(M, P11);
	return (C00 * (1.f - AX) + C10 * AX) * (1.f - AY) + (C01 * (1.f - AX) + C11 * AX) * AY;
}

// int32(std::floor(V)) without a rounding call: the truncation, one less where it rounded up. A
// value past the int32 range (or NaN) truncates to the same indefinite INT32_MIN the floor's
// conversion gives.
inline int32 FloorToTexel(float V)
{
	const int32 I = int32(V);
	return I != INT32_MIN && float(I) > V ? I - 1 : I;
}

#if defined(__SSE2__)
// FloorToTexel of four values side by side: the truncation, one less in the lanes where it
// rounded up and did not come out as INT32_MIN.
[[gnu::always_inline]] inline __m128i FloorToTexel4(__m128 V)
{
	const __m128i I = _mm_cvttps_epi32(V);
	const __m128i Indefinite = _mm_cmpeq_epi32(I, _mm_set1_epi32(INT32_MIN));
	const __m128i RoundedUp = _mm_castps_si128(_mm_cmpgt_ps(_mm_cvtepi32_ps(I), V));
	return _mm_add_epi32(I, _mm_andnot_si128(Indefinite, RoundedUp));
}

// The four pixels' places in a mip, as SampleMip places each: nearest texels (Offset 0) or the
// top left texels of the bilinear footprints (Offset 0.5) with the weights towards the next.
// The four pixels' nearest texels, kept in registers for the tests that follow.
inline void PlaceQuadNearest(const FMipView& M, const FVector2f (&UV)[4], __m128i& OutX, __m128i& OutY)
{
	const __m128 U01 = _mm_unpacklo_ps(_mm_load_ss(&UV[0].X), _mm_load_ss(&UV[1].X)), U23 = _mm_unpacklo_ps(_mm_load_ss(&UV[2].X), _mm_load_ss(&UV[3].X));
	const __m128 V01 = _mm_unpacklo_ps(_mm_load_ss(&UV[0].Y), _mm_load_ss(&UV[1].Y)), V23 = _mm_unpacklo_ps(_mm_load_ss(&UV[2].Y), _mm_load_ss(&UV[3].Y));
	OutX = FloorToTexel4(_mm_mul_ps(_mm_movelh_ps(U01, U23), _mm_set1_ps(float(M.Extent.X))));
	OutY = FloorToTexel4(_mm_mul_ps(_mm_movelh_ps(V01, V23), _mm_set1_ps(float(M.Extent.Y))));
}

inline void PlaceQuad(const FMipView& M, const FVector2f (&UV)[4], float Offset, int32 (&X)[4], int32 (&Y)[4], float (&AX)[4], float (&AY)[4])
{
	// One float at a time: a shader has just written these, and a wider read across its writes
	// would wait for them to reach the cache.
	const __m128 U01 = _mm_unpacklo_ps(_mm_load_ss(&UV[0].X), _mm_load_ss(&UV[1].X)), U23 = _mm_unpacklo_ps(_mm_load_ss(&UV[2].X), _mm_load_ss(&UV[3].X));
	const __m128 V01 = _mm_unpacklo_ps(_mm_load_ss(&UV[0].Y), _mm_load_ss(&UV[1].Y)), V23 = _mm_unpacklo_ps(_mm_load_ss(&UV[2].Y), _mm_load_ss(&UV[3].Y));
	const __m128 U = _mm_mul_ps(_mm_movelh_ps(U01, U23), _mm_set1_ps(float(M.Extent.X)));
	const __m128 V = _mm_mul_ps(_mm_movelh_ps(V01, V23), _mm_set1_ps(float(M.Extent.Y)));
	const __m128 FU = Offset != 0.f ? _mm_sub_ps(U, _mm_set1_ps(Offset)) : U;
	const __m128 FV = Offset != 0.f ? _mm_sub_ps(V, _mm_set1_ps(Offset)) : V;
	const __m128i IX = FloorToTexel4(FU), IY = FloorToTexel4(FV);
	_mm_storeu_si128(reinterpret_cast<__m128i*>(X), IX);
	_mm_storeu_si128(reinterpret_cast<__m128i*>(Y), IY);
	_mm_storeu_ps(AX, _mm_sub_ps(FU, _mm_cvtepi32_ps(IX)));
	_mm_storeu_ps(AY, _mm_sub_ps(FV, _mm_cvtepi32_ps(IY)));
}
#endif

inline const uint8* TexelAt(const FMipView& M, int32 X, int32 Y)
{
	return M.Data + (uint64(Y) * uint64(M.Extent.X) + uint64(X)) * M.TexelStride;
}

FLinearColor SampleMip(const FMipView& M, const FSamplerStateInitializerRHI& S, FVector2f UV, bool bLinear)
{
	const FIntPoint E = M.Extent;
	const float U = UV.X * float(E.X);
	const float V = UV.Y * float(E.Y);
	if (!bLinear)
	{
		const int32 X = FloorToTexel(U), Y = FloorToTexel(V);
		// Inside the mip every address mode leaves the texel where it is.
		if (X >= 0 && Y >= 0 && X < E.X && Y < E.Y) return DecodeAt(M, TexelAt(M, X, Y));
		return Fetch(M, S, X, Y);
	}
	const float FU = U - 0.5f;
	const float FV = V - 0.5f;
	const int32 X0 = FloorToTexel(FU);
	const int32 Y0 = FloorToTexel(FV);
	const float AX = FU - float(X0);
	const float AY = FV - float(Y0);
	if (X0 >= 0 && Y0 >= 0 && X0 + 1 < E.X && Y0 + 1 < E.Y)
	{
		// All four inside: every address mode leaves them where they are.
		const uint8* P00 = TexelAt(M, X0, Y0);
		const uint8* P01 = P00 + uint64(E.X) * M.TexelStride;
		return BilinearAt(M, P00, P00 + M.TexelStride, P01, P01 + M.TexelStride, AX, AY);
	}
	if (S.AddressU != AM_Border && S.AddressV != AM_Border)
	{
		// Without a border every texel of the four is one of the mip's, at its column and row as
		// the address modes place them one axis at a time.
		bool bBorder = false;
		const int32 XA = Address(X0, E.X, S.AddressU, bBorder), XB = Address(X0 + 1, E.X, S.AddressU, bBorder);
		const int32 YA = Address(Y0, E.Y, S.AddressV, bBorder), YB = Address(Y0 + 1, E.Y, S.AddressV, bBorder);
		return BilinearAt(M, TexelAt(M, XA, YA), TexelAt(M, XB, YA), TexelAt(M, XA, YB), TexelAt(M, XB, YB), AX, AY);
	}
	const FLinearColor C00 = Fetch(M, S, X0, Y0);
	const FLinearColor C10 = Fetch(M, S, X0 + 1, Y0);
	const FLinearColor C01 = Fetch(M, S, X0, Y0 + 1);
	const FLinearColor C11 = Fetch(M, S, X0 + 1, Y0 + 1);
	return (C00 * (1.f - AX) + C10 * AX) * (1.f - AY) + (C01 * (1.f - AX) + C11 * AX) * AY;
}

const FSamplerStateInitializerRHI& SamplerOf(const FRHISamplerState* Sampler)
{
	static const FSamplerStateInitializerRHI PointClamp = [] {
		FSamplerStateInitializerRHI I;
		I.AddressU = I.AddressV = I.AddressW = AM_Clamp;
		return I;
	}();
	return Sampler ? Sampler->Initializer : PointClamp;
}

bool Readable(const FRHITexture*& T, int32& Slice)
{
	if (T) T = T->GetReferencedTexture();
	if (!T) return false;
	const EPixelFormat Format = T->GetFormat();
	if (IsValidPixelFormat(Format) && GPixelFormats[Format].BlockSizeX > 1) return false;
	Slice = FMath::Clamp(Slice, 0, int32(T->GetDesc().ArraySize) - 1);
	return true;
}
}

namespace
{
// What sampling one bound texture through one sampler comes to for a draw: the texture behind
// the binding, the sampler's state and each mip's view, resolved once per draw and thread rather
// than per read. Within a draw the bindings and the textures they reach stay as they are.
struct FSampleSource
{
	static constexpr int32 MaxMips = 16;
	const FRHITexture* Bound = nullptr;	// as the shader passed it
	const FRHISamplerState* Sampler = nullptr;
	int32 BoundSlice = 0;
	uint64 DrawId = 0;
	const FRHITexture* Texture = nullptr;	// the referenced texture; null when it cannot be read
	int32 Slice = 0;
	const FSamplerStateInitializerRHI* State = nullptr;
	int32 MaxMip = 0;
	FIntPoint Extent = FIntPoint(0, 0);
	bool bLinear = false;
	bool bTrilinear = false;
	bool bWide = false;	// the eight lanes are on for this draw's reads
	uint32 ResolvedMips = 0;
	FMipView Mips[MaxMips];

	void Resolve(const FRHITexture* InBound, const FRHISamplerState* InSampler, int32 InSlice, uint64 InDrawId)
	{
		Bound = InBound;
		Sampler = InSampler;
		BoundSlice = InSlice;
		DrawId = InDrawId;
		ResolvedMips = 0;
		State = &SamplerOf(InSampler);
		bLinear = State->Filter != SF_Point && State->Filter != SF_AnisotropicPoint;
		bTrilinear = State->Filter == SF_Trilinear || State->Filter == SF_AnisotropicLinear;
		bWide = AreWideLanesEnabled();
		Texture = InBound;
		Slice = InSlice;
		if (!Readable(Texture, Slice)) Texture = nullptr;
		MaxMip = Texture ? FMath::Min(int32(Texture->GetNumMips()), MaxMips) - 1 : 0;
		Extent = Texture ? Texture->GetSizeXY() : FIntPoint(0, 0);
	}

	const FMipView& Mip(int32 Index)
	{
		if (!(ResolvedMips & (1u << Index)))
		{
			Mips[Index] = FMipView(Texture, Index, Slice);
			ResolvedMips |= 1u << Index;
		}
		return Mips[Index];
	}
};

constexpr int32 SampleSourceSlots = 4;
struct FSampleSourceCache
{
	FSampleSource Slots[SampleSourceSlots];
	FSampleSource Outside;	// reads made outside any draw, resolved at each read
	int32 Next = 0;
};

constinit thread_local FSampleSourceCache GSampleSources RHI_STARTUP_THREAD_LOCAL;

// The thread's source for this binding in the draw it shades; outside a draw, resolved anew.
FSampleSource& SourceFor(const FRHITexture* T, const FRHISamplerState* Sampler, int32 Slice)
{
	const uint64 DrawId = GetShadingDrawId();
	FSampleSourceCache& Cache = GSampleSources;
	if (DrawId == 0)
	{
		Cache.Outside.Resolve(T, Sampler, Slice, 0);
		return Cache.Outside;
	}
	for (FSampleSource& Source : Cache.Slots)
		if (Source.Bound == T && Source.DrawId == DrawId && Source.Sampler == Sampler && Source.BoundSlice == Slice) return Source;
	FSampleSource& Source = Cache.Slots[Cache.Next];
	Cache.Next = (Cache.Next + 1) % SampleSourceSlots;
	Source.Resolve(T, Sampler, Slice, DrawId);
	return Source;
}

FVector4f SampleLevelOf(FSampleSource& Src, FVector2f UV, float Level)
{
	if (!Src.Texture) return FVector4f(0, 0, 0, 0);
	const FSamplerStateInitializerRHI& S = *Src.State;
	const int32 MaxMip = Src.MaxMip;
	Level = FMath::Clamp(Level, 0.f, float(MaxMip));
	if (Src.bTrilinear)
	{
		const int32 M0 = int32(std::floor(Level));
		const int32 M1 = FMath::Min(M0 + 1, MaxMip);
		const float F = Level - float(M0);
		const FLinearColor A = SampleMip(Src.Mip(M0), S, UV, true);
		if (F <= 0.f || M1 == M0) return ToVector(A);
		return ToVector(A * (1.f - F) + SampleMip(Src.Mip(M1), S, UV, true) * F);
	}
	return ToVector(SampleMip(Src.Mip(FMath::Clamp(int32(std::floor(Level + 0.5f)), 0, MaxMip)), S, UV, Src.bLinear));
}

// The mip level the UV derivatives pick, as the texture's size and mips say.
float LevelOf(const FSampleSource& Src, FVector2f DX, FVector2f DY)
{
	if (Src.MaxMip <= 0) return 0.f;
	const FIntPoint E = Src.Extent;
	const float LX = (DX.X * E.X) * (DX.X * E.X) + (DX.Y * E.Y) * (DX.Y * E.Y);
	const float LY = (DY.X * E.X) * (DY.X * E.X) + (DY.Y * E.Y) * (DY.Y * E.Y);
	const float L = FMath::Max(LX, LY);
	return L > 0.f ? 0.5f * std::log2(L) : 0.f;
}
}

namespace
{
// A quad's four reads of one mip, each what SampleMip gives it; where the four bilinear
// footprints lie within one 3x3 block of texels inside the mip (a quad drawn near 1:1, whose
// neighbours share a column or row of texels), those nine are decoded once.
inline void StoreRead(FLinearColor& Out, const FLinearColor& C) { Out = C; }
inline void StoreRead(FVector4f& Out, const FLinearColor& C) { Out = ToVector(C); }

#if defined(__SSE2__)
// A texel's channels in memory order (as TexelChannels reads them) stored as its colour.
template <typename TOut>
inline void StoreChannels(const FMipView& M, TOut& Out, __m128 Channels)
{
	static_assert(sizeof(TOut) == 4 * sizeof(float), "a colour of four floats in channel order");
	if (M.Layout == ETexelLayout::B8G8R8A8) Channels = _mm_shuffle_ps(Channels, Channels, _MM_SHUFFLE(3, 0, 1, 2));
	_mm_storeu_ps(reinterpret_cast<float*>(&Out), Channels);
}
#endif

#if RHI_WIDE_LANES
// The four texels of a quad read 1:1 from an 8-bit texture of four channels, two pairs on two
// rows (RowBytes apart), eight codes at a time: each code's float(code) / 255.f is the correctly
// rounded quotient the decoder's table holds. Each pixel's colour goes to its four floats, in
// colour order (the texel's bytes are B, G, R, A where bBGRA).
RHI_WIDE_TARGET void ReadRowPairsWide(bool bBGRA, const uint8* Top, uint64 RowBytes, float* Out0, float* Out1, float* Out2, float* Out3)
{
	const __m256 Scale = _mm256_set1_ps(255.f);
	__m256 Upper = _mm256_div_ps(_mm256_cvtepi32_ps(_mm256_cvtepu8_epi32(_mm_loadl_epi64(reinterpret_cast<const __m128i*>(Top)))), Scale);
	__m256 Lower = _mm256_div_ps(_mm256_cvtepi32_ps(_mm256_cvtepu8_epi32(_mm_loadl_epi64(reinterpret_cast<const __m128i*>(Top + RowBytes)))), Scale);
	if (bBGRA)
	{
		Upper = _mm256_permute_ps(Upper, _MM_SHUFFLE(3, 0, 1, 2));
		Lower = _mm256_permute_ps(Lower, _MM_SHUFFLE(3, 0, 1, 2));
	}
	_mm_storeu_ps(Out0, _mm256_castps256_ps128(Upper));
	_mm_storeu_ps(Out1, _mm256_extractf128_ps(Upper, 1));
	_mm_storeu_ps(Out2, _mm256_castps256_ps128(Lower));
	_mm_storeu_ps(Out3, _mm256_extractf128_ps(Lower, 1));
}
#endif

// TOut is FLinearColor, or FVector4f for reads that go straight to the shader. With bWide the
// processor's eight lanes may be used.
template <typename TOut>
void SampleMipQuad(const FMipView& M, const FSamplerStateInitializerRHI& S, const FVector2f (&UV)[4], bool bLinear, uint32 Mask, TOut (&Out)[4],
	bool bWide = false)
{
	static_assert(sizeof(TOut) == 4 * sizeof(float), "a colour of four floats in channel order");
	(void)bWide;
#if defined(__SSE2__)
	if (bLinear && HasSideBySideBlend(M.Layout) && Mask)
	{
		const FIntPoint E = M.Extent;
		int32 X0[4], Y0[4];
		float AX[4], AY[4];
		int32 MinX = INT32_MAX, MinY = INT32_MAX, MaxX = INT32_MIN, MaxY = INT32_MIN;
		PlaceQuad(M, UV, 0.5f, X0, Y0, AX, AY);
		for (int32 P = 0; P < 4; ++P)
		{
			if (!(Mask & (1u << P))) continue;
			MinX = FMath::Min(MinX, X0[P]);
			MaxX = FMath::Max(MaxX, X0[P]);
			MinY = FMath::Min(MinY, Y0[P]);
			MaxY = FMath::Max(MaxY, Y0[P]);
		}
		if (MinX >= 0 && MinY >= 0 && MaxX - MinX <= 1 && MaxY - MinY <= 1 && MaxX + 1 < E.X && MaxY + 1 < E.Y)
		{
			const int32 Columns = MaxX - MinX + 2, Rows = MaxY - MinY + 2;
			__m128 Block[3][3];
			for (int32 R = 0; R < Rows; ++R)
			{
				const uint8* Row = TexelAt(M, MinX, MinY + R);
				for (int32 K = 0; K < Columns; ++K) Block[R][K] = TexelChannels(M, Row + uint64(K) * M.TexelStride);
			}
			for (int32 P = 0; P < 4; ++P)
			{
				if (!(Mask & (1u << P))) continue;
				const int32 K = X0[P] - MinX, R = Y0[P] - MinY;
				StoreRead(Out[P], BlendChannels(M, Block[R][K], Block[R][K + 1], Block[R + 1][K], Block[R + 1][K + 1], AX[P], AY[P]));
			}
			return;
		}
	}
#endif
	if (!bLinear)
	{
		// Nearest texels, each inside the mip read in place as SampleMip reads it.
		const FIntPoint E = M.Extent;
#if defined(__SSE2__)
		// As PlaceQuad places them with no offset (x times the extent, then the floor).
		__m128i IX, IY;
		PlaceQuadNearest(M, UV, IX, IY);
		// Laid as a quad read 1:1: x0, x0 + 1, x0, x0 + 1 across and y0, y0, y0 + 1, y0 + 1 down.
		const int32 QX0 = _mm_cvtsi128_si32(IX), QY0 = _mm_cvtsi128_si32(IY);
		const __m128i OneToOne = _mm_and_si128(_mm_cmpeq_epi32(IX, _mm_add_epi32(_mm_shuffle_epi32(IX, 0), _mm_setr_epi32(0, 1, 0, 1))),
			_mm_cmpeq_epi32(IY, _mm_add_epi32(_mm_shuffle_epi32(IY, 0), _mm_setr_epi32(0, 0, 1, 1))));
		if (Mask == 15u && !M.bSRGB && M.TexelStride == 4 && (M.Layout == ETexelLayout::B8G8R8A8 || M.Layout == ETexelLayout::R8G8B8A8)
			&& _mm_movemask_epi8(OneToOne) == 0xffff && QX0 >= 0 && QY0 >= 0 && QX0 + 1 < E.X && QY0 + 1 < E.Y)
		{
			// A quad read 1:1: its texels are two pairs on two rows, each pair read at once; each
			// texel's codes decode as TexelChannels decodes them.
			const uint8* Top = TexelAt(M, QX0, QY0);
#if RHI_WIDE_LANES
			if (bWide)
			{
				ReadRowPairsWide(M.Layout == ETexelLayout::B8G8R8A8, Top, uint64(E.X) * 4u, reinterpret_cast<float*>(&Out[0]), reinterpret_cast<float*>(&Out[1]),
					reinterpret_cast<float*>(&Out[2]), reinterpret_cast<float*>(&Out[3]));
				return;
			}
#endif
			const __m128i Texels = _mm_unpacklo_epi64(_mm_loadl_epi64(reinterpret_cast<const __m128i*>(Top)),
				_mm_loadl_epi64(reinterpret_cast<const __m128i*>(Top + uint64(E.X) * 4u)));
			const __m128i Zero = _mm_setzero_si128();
			const __m128i Low = _mm_unpacklo_epi8(Texels, Zero), High = _mm_unpackhi_epi8(Texels, Zero);
			StoreChannels(M, Out[0], RHIShaderUnormOfCodes(_mm_unpacklo_epi16(Low, Zero)));
			StoreChannels(M, Out[1], RHIShaderUnormOfCodes(_mm_unpackhi_epi16(Low, Zero)));
			StoreChannels(M, Out[2], RHIShaderUnormOfCodes(_mm_unpacklo_epi16(High, Zero)));
			StoreChannels(M, Out[3], RHIShaderUnormOfCodes(_mm_unpackhi_epi16(High, Zero)));
			return;
		}
		int32 XS[4], YS[4];
		_mm_storeu_si128(reinterpret_cast<__m128i*>(XS), IX);
		_mm_storeu_si128(reinterpret_cast<__m128i*>(YS), IY);
		if (HasSideBySideBlend(M.Layout))
		{
			// The four channels of each texel decoded together, as DecodeIn gives them.
			for (int32 P = 0; P < 4; ++P)
			{
				if (!(Mask & (1u << P))) continue;
				const int32 X = XS[P], Y = YS[P];
				if (X >= 0 && Y >= 0 && X < E.X && Y < E.Y) StoreChannels(M, Out[P], TexelChannels(M, TexelAt(M, X, Y)));
				else StoreRead(Out[P], Fetch(M, S, X, Y));
			}
			return;
		}
		for (int32 P = 0; P < 4; ++P)
		{
			if (!(Mask & (1u << P))) continue;
			const int32 X = XS[P], Y = YS[P];
			StoreRead(Out[P], X >= 0 && Y >= 0 && X < E.X && Y < E.Y ? DecodeAt(M, TexelAt(M, X, Y)) : Fetch(M, S, X, Y));
		}
#else
		for (int32 P = 0; P < 4; ++P)
		{
			if (!(Mask & (1u << P))) continue;
			const float U = UV[P].X * float(E.X);
			const float V = UV[P].Y * float(E.Y);
			const int32 X = FloorToTexel(U), Y = FloorToTexel(V);
			StoreRead(Out[P], X >= 0 && Y >= 0 && X < E.X && Y < E.Y ? DecodeAt(M, TexelAt(M, X, Y)) : Fetch(M, S, X, Y));
		}
#endif
		return;
	}
	for (int32 P = 0; P < 4; ++P)
		if (Mask & (1u << P)) StoreRead(Out[P], SampleMip(M, S, UV[P], bLinear));
}

// A quad's four reads at one level, each what SampleLevelOf gives it: the level being the same
// for the four, the mips are picked once.
void SampleQuadOf(FSampleSource& Src, const FVector2f (&UV)[4], float Level, uint32 Mask, FVector4f (&Out)[4])
{
	if (!Src.Texture)
	{
		for (int32 P = 0; P < 4; ++P)
			if (Mask & (1u << P)) Out[P] = FVector4f(0, 0, 0, 0);
		return;
	}
	const FSamplerStateInitializerRHI& S = *Src.State;
	const int32 MaxMip = Src.MaxMip;
	// One mip: every level clamps to it (a NaN too), and a trilinear read there is its linear one.
	if (MaxMip == 0)
	{
		SampleMipQuad(Src.Mip(0), S, UV, Src.bLinear || Src.bTrilinear, Mask, Out, Src.bWide);
		return;
	}
	Level = FMath::Clamp(Level, 0.f, float(MaxMip));
	if (Src.bTrilinear)
	{
		FLinearColor A[4];
		const int32 M0 = int32(std::floor(Level));
		const int32 M1 = FMath::Min(M0 + 1, MaxMip);
		const float F = Level - float(M0);
		SampleMipQuad(Src.Mip(M0), S, UV, true, Mask, A);
		if (F <= 0.f || M1 == M0)
		{
			for (int32 P = 0; P < 4; ++P)
				if (Mask & (1u << P)) Out[P] = ToVector(A[P]);
			return;
		}
		FLinearColor B[4];
		SampleMipQuad(Src.Mip(M1), S, UV, true, Mask, B);
		for (int32 P = 0; P < 4; ++P)
			if (Mask & (1u << P)) Out[P] = ToVector(A[P] * (1.f - F) + B[P] * F);
		return;
	}
	SampleMipQuad(Src.Mip(FMath::Clamp(int32(std::floor(Level + 0.5f)), 0, MaxMip)), S, UV, Src.bLinear, Mask, Out, Src.bWide);
}

#if defined(__SSE2__)
// The reads most textured UI quads make: a one-mip, single-sample 8-bit texture of four linear
// channels read by point, which the derivatives cannot move off its one level. Resolved once per
// draw and thread, so that such a quad's reads skip the source look-up and the level pick.
struct FPointQuadSource
{
	const FRHITexture* Bound = nullptr;
	const FRHISamplerState* Sampler = nullptr;
	int32 BoundSlice = 0;
	uint64 DrawId = 0;
	const uint8* Data = nullptr;	// null where the binding reads otherwise
	FIntPoint Extent = FIntPoint(0, 0);
	uint64 RowBytes = 0;
	bool bBGRA = false;
	bool bWide = false;

	void Resolve(const FRHITexture* InBound, const FRHISamplerState* InSampler, int32 InSlice, uint64 InDrawId)
	{
		*this = FPointQuadSource();
		Bound = InBound;
		Sampler = InSampler;
		BoundSlice = InSlice;
		DrawId = InDrawId;
		const FRHITexture* Texture = InBound;
		int32 Slice = InSlice;
		if (!Readable(Texture, Slice) || Texture->GetNumMips() != 1) return;
		const FSamplerStateInitializerRHI& State = SamplerOf(InSampler);
		if (State.Filter != SF_Point && State.Filter != SF_AnisotropicPoint) return;
		const FMipView View(Texture, 0, Slice);
		if (!View.Data || View.bSRGB || View.TexelStride != 4 || (View.Layout != ETexelLayout::B8G8R8A8 && View.Layout != ETexelLayout::R8G8B8A8)) return;
		Data = View.Data;
		Extent = View.Extent;
		RowBytes = uint64(View.Extent.X) * 4u;
		bBGRA = View.Layout == ETexelLayout::B8G8R8A8;
		bWide = AreWideLanesEnabled();
	}
};

constinit thread_local FPointQuadSource GPointQuadSource RHI_STARTUP_THREAD_LOCAL;

// Whether a quad's pixels' nearest texels (placed as PlaceQuadNearest places them) lie as a 2x2
// block, x0, x0 + 1 across and y0, y0 + 1 down, with (x0, y0) its top left texel.
inline bool PointQuadOneToOne(const FPointQuadSource& Src, const FVector2f (&UV)[4], int32& OutX0, int32& OutY0)
{
	const __m128 U01 = _mm_unpacklo_ps(_mm_load_ss(&UV[0].X), _mm_load_ss(&UV[1].X)), U23 = _mm_unpacklo_ps(_mm_load_ss(&UV[2].X), _mm_load_ss(&UV[3].X));
	const __m128 V01 = _mm_unpacklo_ps(_mm_load_ss(&UV[0].Y), _mm_load_ss(&UV[1].Y)), V23 = _mm_unpacklo_ps(_mm_load_ss(&UV[2].Y), _mm_load_ss(&UV[3].Y));
	const __m128i IX = FloorToTexel4(_mm_mul_ps(_mm_movelh_ps(U01, U23), _mm_set1_ps(float(Src.Extent.X))));
	const __m128i IY = FloorToTexel4(_mm_mul_ps(_mm_movelh_ps(V01, V23), _mm_set1_ps(float(Src.Extent.Y))));
	const __m128i OneToOne = _mm_and_si128(_mm_cmpeq_epi32(IX, _mm_add_epi32(_mm_shuffle_epi32(IX, 0), _mm_setr_epi32(0, 1, 0, 1))),
		_mm_cmpeq_epi32(IY, _mm_add_epi32(_mm_shuffle_epi32(IY, 0), _mm_setr_epi32(0, 0, 1, 1))));
	OutX0 = _mm_cvtsi128_si32(IX);
	OutY0 = _mm_cvtsi128_si32(IY);
	return _mm_movemask_epi8(OneToOne) == 0xffff;
}

// The 2x2 texels from Top on into the reads of the pixels of Mask, each code's float(code) / 255.f
// as the decoder's table holds it (the double nearest 1/255 times an exact code rounds to the
// correctly rounded quotient).
inline void ReadPointQuadBlock(const FPointQuadSource& Src, const uint8* Top, uint32 Mask, FVector4f (&Out)[4])
{
	const __m128i Texels = _mm_unpacklo_epi64(_mm_loadl_epi64(reinterpret_cast<const __m128i*>(Top)),
		_mm_loadl_epi64(reinterpret_cast<const __m128i*>(Top + Src.RowBytes)));
	const __m128i Zero = _mm_setzero_si128();
	const __m128i Low = _mm_unpacklo_epi8(Texels, Zero), High = _mm_unpackhi_epi8(Texels, Zero);
	const __m128i Codes[4] = {_mm_unpacklo_epi16(Low, Zero), _mm_unpackhi_epi16(Low, Zero), _mm_unpacklo_epi16(High, Zero), _mm_unpackhi_epi16(High, Zero)};
	for (int32 P = 0; P < 4; ++P)
	{
		if (!(Mask & (1u << P))) continue;
		__m128 C = RHIShaderUnormOfCodes(Codes[P]);
		if (Src.bBGRA) C = _mm_shuffle_ps(C, C, _MM_SHUFFLE(3, 0, 1, 2));
		_mm_storeu_ps(&Out[P].X, C);
	}
}

#if RHI_WIDE_LANES
// ReadPointQuadBlock with a row of two texels to each eight-lane register: the division of an
// exact code by 255 is correctly rounded, as the table's own quotient was.
RHI_WIDE_TARGET void ReadPointQuadBlockWide(const FPointQuadSource& Src, const uint8* Top, uint32 Mask, FVector4f (&Out)[4])
{
	const __m256 Scale = _mm256_set1_ps(255.f);
	__m256 Upper = _mm256_div_ps(_mm256_cvtepi32_ps(_mm256_cvtepu8_epi32(_mm_loadl_epi64(reinterpret_cast<const __m128i*>(Top)))), Scale);
	__m256 Lower = _mm256_div_ps(_mm256_cvtepi32_ps(_mm256_cvtepu8_epi32(_mm_loadl_epi64(reinterpret_cast<const __m128i*>(Top + Src.RowBytes)))), Scale);
	if (Src.bBGRA)
	{
		Upper = _mm256_permute_ps(Upper, _MM_SHUFFLE(3, 0, 1, 2));
		Lower = _mm256_permute_ps(Lower, _MM_SHUFFLE(3, 0, 1, 2));
	}
	if (Mask == 15u)
	{
		_mm256_storeu_ps(&Out[0].X, Upper);
		_mm256_storeu_ps(&Out[2].X, Lower);
		return;
	}
	if (Mask & 1u) _mm_storeu_ps(&Out[0].X, _mm256_castps256_ps128(Upper));
	if (Mask & 2u) _mm_storeu_ps(&Out[1].X, _mm256_extractf128_ps(Upper, 1));
	if (Mask & 4u) _mm_storeu_ps(&Out[2].X, _mm256_castps256_ps128(Lower));
	if (Mask & 8u) _mm_storeu_ps(&Out[3].X, _mm256_extractf128_ps(Lower, 1));
}
#endif

// The thread's point source for this binding in the draw it shades; null outside a draw and where
// the binding reads otherwise.
inline const FPointQuadSource* PointQuadSourceFor(const FRHITexture* T, const FRHISamplerState* Sampler, int32 Slice)
{
	const uint64 DrawId = GetShadingDrawId();
	if (DrawId == 0) return nullptr;
	FPointQuadSource& Src = GPointQuadSource;
	if (Src.DrawId != DrawId || Src.Bound != T || Src.Sampler != Sampler || Src.BoundSlice != Slice) Src.Resolve(T, Sampler, Slice, DrawId);
	return Src.Data ? &Src : nullptr;
}

// The quad's reads through a point source; false, with nothing written, where the quad's texels
// take the general read.
inline bool ReadPointQuadFrom(const FPointQuadSource& Src, const FVector2f (&UV)[4], uint32 Mask, FVector4f (&Out)[4])
{
	int32 X0 = 0, Y0 = 0;
	if (!PointQuadOneToOne(Src, UV, X0, Y0)) return false;
	const FIntPoint E = Src.Extent;
	if (X0 < 0 || Y0 < 0 || X0 + 1 >= E.X || Y0 + 1 >= E.Y)
	{
		// A quad at the texture's edge, whose helper pixels read past it: the pixels it shades
		// read their texels one by one where all of them lie inside, as the per-pixel read of a
		// texel inside the mip does; else the address modes decide.
		for (int32 P = 0; P < 4; ++P)
		{
			const int32 X = X0 + (P & 1), Y = Y0 + (P >> 1);
			if ((Mask & (1u << P)) && (X < 0 || Y < 0 || X >= E.X || Y >= E.Y)) return false;
		}
		for (int32 P = 0; P < 4; ++P)
		{
			if (!(Mask & (1u << P))) continue;
			int32 Word = 0;
			std::memcpy(&Word, Src.Data + uint64(Y0 + (P >> 1)) * Src.RowBytes + uint64(X0 + (P & 1)) * 4u, 4);
			const __m128i Codes = _mm_unpacklo_epi16(_mm_unpacklo_epi8(_mm_cvtsi32_si128(Word), _mm_setzero_si128()), _mm_setzero_si128());
			__m128 C = RHIShaderUnormOfCodes(Codes);
			if (Src.bBGRA) C = _mm_shuffle_ps(C, C, _MM_SHUFFLE(3, 0, 1, 2));
			_mm_storeu_ps(&Out[P].X, C);
		}
		return true;
	}
	const uint8* Top = Src.Data + uint64(Y0) * Src.RowBytes + uint64(X0) * 4u;
#if RHI_WIDE_LANES
	if (Src.bWide)
	{
		ReadPointQuadBlockWide(Src, Top, Mask, Out);
		return true;
	}
#endif
	ReadPointQuadBlock(Src, Top, Mask, Out);
	return true;
}

// The quad's reads through the thread's point source for this draw; false, with nothing written,
// where the binding or the quad's texels take the general read.
inline bool ReadPointQuad(const FRHITexture* T, const FRHISamplerState* Sampler, int32 Slice, const FVector2f (&UV)[4], uint32 Mask, FVector4f (&Out)[4])
{
	const FPointQuadSource* Src = PointQuadSourceFor(T, Sampler, Slice);
	return Src && ReadPointQuadFrom(*Src, UV, Mask, Out);
}
#endif

// Where a run's reads go: pixel P of quad K at Base + K * QuadStride + P * PixelStride, four floats.
struct FQuadRunReads
{
	uint8* Base = nullptr;
	uint64 QuadStride = 0, PixelStride = 0;
	float* At(int32 K, int32 P) const { return reinterpret_cast<float*>(Base + uint64(K) * QuadStride + uint64(P) * PixelStride); }
};

#if defined(__SSE2__)
// The UVs of a quad's four pixels at interpolant I, as UV(I) reads them: false where the pixels have
// no such interpolant. The run's inputs were made before the run was shaded, so they are read whole.
[[gnu::always_inline]] inline bool QuadRunUV(const FPixelShaderInput (&In)[4], int32 I, __m128& OutU, __m128& OutV)
{
	if (I >= In[0].NumInterpolants || I >= In[1].NumInterpolants || I >= In[2].NumInterpolants || I >= In[3].NumInterpolants) return false;
	const __m128 A = _mm_loadu_ps(&In[0].Interpolants[I].X), B = _mm_loadu_ps(&In[1].Interpolants[I].X);
	const __m128 C = _mm_loadu_ps(&In[2].Interpolants[I].X), D = _mm_loadu_ps(&In[3].Interpolants[I].X);
	const __m128 AB = _mm_unpacklo_ps(A, B), CD = _mm_unpacklo_ps(C, D);
	OutU = _mm_movelh_ps(AB, CD);
	OutV = _mm_movehl_ps(CD, AB);
	return true;
}

// Where a quad's pixels' nearest texels (placed as PlaceQuadNearest places them) lie as a 2x2
// block, x0, x0 + 1 across and y0, y0 + 1 down, with (x0, y0) its top left texel. Inlined whole
// into the eight-lane loop, whose registers' upper halves a call out to four-lane code would have
// to wait on.
[[gnu::always_inline]] inline bool PointQuadRunPlace(const FPointQuadSource& Src, const FPixelShaderInput (&In)[4], int32 I, int32& OutX0, int32& OutY0)
{
	__m128 U, V;
	if (!QuadRunUV(In, I, U, V)) return false;
	const __m128i IX = FloorToTexel4(_mm_mul_ps(U, _mm_set1_ps(float(Src.Extent.X))));
	const __m128i IY = FloorToTexel4(_mm_mul_ps(V, _mm_set1_ps(float(Src.Extent.Y))));
	const __m128i OneToOne = _mm_and_si128(_mm_cmpeq_epi32(IX, _mm_add_epi32(_mm_shuffle_epi32(IX, 0), _mm_setr_epi32(0, 1, 0, 1))),
		_mm_cmpeq_epi32(IY, _mm_add_epi32(_mm_shuffle_epi32(IY, 0), _mm_setr_epi32(0, 0, 1, 1))));
	OutX0 = _mm_cvtsi128_si32(IX);
	OutY0 = _mm_cvtsi128_si32(IY);
	return _mm_movemask_epi8(OneToOne) == 0xffff;
}

#if RHI_WIDE_LANES
// The 2x2 texels from Top on into the pixels of Mask, each to its place, as ReadPointQuadBlockWide
// reads them.
RHI_WIDE_TARGET inline void ReadPointBlockWideTo(const FPointQuadSource& Src, const uint8* Top, uint32 Mask, float* Out0, float* Out1, float* Out2, float* Out3)
{
	const __m256 Scale = _mm256_set1_ps(255.f);
	__m256 Upper = _mm256_div_ps(_mm256_cvtepi32_ps(_mm256_cvtepu8_epi32(_mm_loadl_epi64(reinterpret_cast<const __m128i*>(Top)))), Scale);
	__m256 Lower = _mm256_div_ps(_mm256_cvtepi32_ps(_mm256_cvtepu8_epi32(_mm_loadl_epi64(reinterpret_cast<const __m128i*>(Top + Src.RowBytes)))), Scale);
	if (Src.bBGRA)
	{
		Upper = _mm256_permute_ps(Upper, _MM_SHUFFLE(3, 0, 1, 2));
		Lower = _mm256_permute_ps(Lower, _MM_SHUFFLE(3, 0, 1, 2));
	}
	if (Mask & 1u) _mm_storeu_ps(Out0, _mm256_castps256_ps128(Upper));
	if (Mask & 2u) _mm_storeu_ps(Out1, _mm256_extractf128_ps(Upper, 1));
	if (Mask & 4u) _mm_storeu_ps(Out2, _mm256_castps256_ps128(Lower));
	if (Mask & 8u) _mm_storeu_ps(Out3, _mm256_extractf128_ps(Lower, 1));
}
#endif

// The run's quads read 1:1, as ReadPointQuadFrom reads each (with bWide its eight-lane block
// reads); the others are left, their bits in the mask returned.
template <bool bWide>
[[gnu::always_inline]] inline uint32 ReadPointQuadRunAs(const FPointQuadSource& Src, const FPixelShaderQuadRun& Run, int32 I, const FQuadRunReads& Reads)
{
	uint32 Rest = 0;
	const FIntPoint E = Src.Extent;
	for (int32 K = 0; K < Run.NumQuads; ++K)
	{
		const uint32 Mask = Run.Mask[K];
		if (!Mask) continue;
		int32 X0 = 0, Y0 = 0;
		if (!PointQuadRunPlace(Src, Run.In[K], I, X0, Y0))
		{
			Rest |= 1u << K;
			continue;
		}
		if (X0 < 0 || Y0 < 0 || X0 + 1 >= E.X || Y0 + 1 >= E.Y)
		{
			// At the texture's edge: the pixels of the mask one by one where all of them lie inside.
			bool bInside = true;
			for (int32 P = 0; P < 4; ++P)
			{
				const int32 X = X0 + (P & 1), Y = Y0 + (P >> 1);
				if ((Mask & (1u << P)) && (X < 0 || Y < 0 || X >= E.X || Y >= E.Y)) bInside = false;
			}
			if (!bInside)
			{
				Rest |= 1u << K;
				continue;
			}
			for (int32 P = 0; P < 4; ++P)
			{
				if (!(Mask & (1u << P))) continue;
				int32 Word = 0;
				std::memcpy(&Word, Src.Data + uint64(Y0 + (P >> 1)) * Src.RowBytes + uint64(X0 + (P & 1)) * 4u, 4);
				const __m128i Codes = _mm_unpacklo_epi16(_mm_unpacklo_epi8(_mm_cvtsi32_si128(Word), _mm_setzero_si128()), _mm_setzero_si128());
				__m128 C = RHIShaderUnormOfCodes(Codes);
				if (Src.bBGRA) C = _mm_shuffle_ps(C, C, _MM_SHUFFLE(3, 0, 1, 2));
				_mm_storeu_ps(Reads.At(K, P), C);
			}
			continue;
		}
		const uint8* Top = Src.Data + uint64(Y0) * Src.RowBytes + uint64(X0) * 4u;
#if RHI_WIDE_LANES
		if constexpr (bWide)
		{
			ReadPointBlockWideTo(Src, Top, Mask, Reads.At(K, 0), Reads.At(K, 1), Reads.At(K, 2), Reads.At(K, 3));
			continue;
		}
#endif
		FVector4f Texels[4];
		ReadPointQuadBlock(Src, Top, Mask, Texels);
		for (int32 P = 0; P < 4; ++P)
			if (Mask & (1u << P)) _mm_storeu_ps(Reads.At(K, P), _mm_loadu_ps(&Texels[P].X));
	}
	return Rest;
}

uint32 ReadPointQuadRun(const FPointQuadSource& Src, const FPixelShaderQuadRun& Run, int32 I, const FQuadRunReads& Reads)
{
	return ReadPointQuadRunAs<false>(Src, Run, I, Reads);
}

#if RHI_WIDE_LANES
RHI_WIDE_TARGET uint32 ReadPointQuadRunWide(const FPointQuadSource& Src, const FPixelShaderQuadRun& Run, int32 I, const FQuadRunReads& Reads)
{
	return ReadPointQuadRunAs<true>(Src, Run, I, Reads);
}
#endif
#endif

// Quad K of a run read the general way, each pixel of its mask to its place.
void SampleQuadOfRun(const FRHITexture* T, const FRHISamplerState* Sampler, const FPixelShaderQuadRun& Run, int32 K, int32 I, int32 Slice,
	const FQuadRunReads& Reads)
{
	const FPixelShaderInput (&In)[4] = Run.In[K];
	const uint32 Mask = Run.Mask[K];
	const FVector2f UV[4] = {In[0].UV(I), In[1].UV(I), In[2].UV(I), In[3].UV(I)};
	FVector4f Texels[4];
	SampleQuad(T, Sampler, UV, In[0].DUVDX(I), In[0].DUVDY(I), Mask, Texels, Slice);
	for (int32 P = 0; P < 4; ++P)
		if (Mask & (1u << P)) std::memcpy(Reads.At(K, P), &Texels[P], sizeof(FVector4f));
}

void SampleQuadRunTo(const FRHITexture* T, const FRHISamplerState* Sampler, const FPixelShaderQuadRun& Run, int32 I, int32 Slice, const FQuadRunReads& Reads)
{
	uint32 Rest = Run.NumQuads >= 32 ? ~0u : (1u << Run.NumQuads) - 1u;
#if defined(__SSE2__)
	if (const FPointQuadSource* Src = T ? PointQuadSourceFor(T, Sampler, Slice) : nullptr)
	{
#if RHI_WIDE_LANES
		Rest = Src->bWide ? ReadPointQuadRunWide(*Src, Run, I, Reads) : ReadPointQuadRun(*Src, Run, I, Reads);
#else
		Rest = ReadPointQuadRun(*Src, Run, I, Reads);
#endif
	}
#endif
	for (; Rest; Rest &= Rest - 1) SampleQuadOfRun(T, Sampler, Run, std::countr_zero(Rest), I, Slice, Reads);
}
}

FVector4f SampleLevel(const FRHITexture* T, const FRHISamplerState* Sampler, FVector2f UV, float Level, int32 Slice)
{
	if (!T) return FVector4f(0, 0, 0, 0);
	return SampleLevelOf(SourceFor(T, Sampler, Slice), UV, Level);
}

FVector4f Sample(const FRHITexture* T, const FRHISamplerState* Sampler, FVector2f UV, FVector2f DX, FVector2f DY, int32 Slice)
{
	if (!T) return FVector4f(0, 0, 0, 0);
	FSampleSource& Src = SourceFor(T, Sampler, Slice);
	return SampleLevelOf(Src, UV, LevelOf(Src, DX, DY));
}

void SampleQuad(const FRHITexture* T, const FRHISamplerState* Sampler, const FVector2f (&UV)[4], FVector2f DX, FVector2f DY, uint32 Mask,
	FVector4f (&Out)[4], int32 Slice)
{
	if (!T)
	{
		for (int32 P = 0; P < 4; ++P)
			if (Mask & (1u << P)) Out[P] = FVector4f(0, 0, 0, 0);
		return;
	}
#if defined(__SSE2__)
	if (ReadPointQuad(T, Sampler, Slice, UV, Mask, Out)) return;
#endif
	FSampleSource& Src = SourceFor(T, Sampler, Slice);
	SampleQuadOf(Src, UV, LevelOf(Src, DX, DY), Mask, Out);
}

void SampleQuadRun(const FRHITexture* T, const FRHISamplerState* Sampler, const FPixelShaderQuadRun& Run, int32 I, FVector4f (*Out)[4], int32 Slice)
{
	SampleQuadRunTo(T, Sampler, Run, I, Slice, FQuadRunReads{reinterpret_cast<uint8*>(Out), sizeof(FVector4f) * 4, sizeof(FVector4f)});
}

void SampleQuadRunToOutputs(const FRHITexture* T, const FRHISamplerState* Sampler, const FPixelShaderQuadRun& Run, int32 I, int32 Target, int32 Slice)
{
	SampleQuadRunTo(T, Sampler, Run, I, Slice,
		FQuadRunReads{reinterpret_cast<uint8*>(&Run.Out[0][0].Color[Target]), sizeof(FPixelShaderOutput) * 4, sizeof(FPixelShaderOutput)});
}

void SampleLevelQuad(const FRHITexture* T, const FRHISamplerState* Sampler, const FVector2f (&UV)[4], float Level, uint32 Mask, FVector4f (&Out)[4],
	int32 Slice)
{
	if (!T)
	{
		for (int32 P = 0; P < 4; ++P)
			if (Mask & (1u << P)) Out[P] = FVector4f(0, 0, 0, 0);
		return;
	}
	// One mip: every level reads level 0.
#if defined(__SSE2__)
	if (ReadPointQuad(T, Sampler, Slice, UV, Mask, Out)) return;
#endif
	SampleQuadOf(SourceFor(T, Sampler, Slice), UV, Level, Mask, Out);
}

template <int32 Bytes>
static bool FlatFootprintAllAlike(const uint8* First, uint64 RowBytes, uint64 Stride, int32 Columns, int32 Rows)
{
	for (int32 R = 0; R < Rows; ++R)
	{
		const uint8* Row = First + uint64(R) * RowBytes;
		for (int32 K = 0; K < Columns; ++K)
			if (std::memcmp(Row + uint64(K) * Stride, First, size_t(Bytes)) != 0) return false;
	}
	return true;
}

const uint8* FindFlatFootprintTexel(const uint8* Data, FIntPoint E, uint64 Stride, int32 TexelBytes, const FVector2f (&UV)[4], uint32 Mask)
{
	if (!Data || TexelBytes < 1) return nullptr;
	int32 MinX, MinY, MaxX, MaxY;
	if (!FlatFootprintCorners(E, UV, Mask, MinX, MinY, MaxX, MaxY) || MinX < 0 || MinY < 0 || MaxX - MinX > 1 || MaxY - MinY > 1 || MaxX + 1 >= E.X || MaxY + 1 >= E.Y) return nullptr;
	const uint8* First = Data + (uint64(MinY) * uint64(E.X) + uint64(MinX)) * Stride;
	const int32 Columns = MaxX + 2 - MinX, Rows = MaxY + 2 - MinY;
	// Called once a quad: the common texel sizes compare at a size the compiler knows, in
	// registers, rather than through a library call a texel.
	switch (TexelBytes)
	{
	case 4:
		return FlatFootprintAllAlike<4>(First, uint64(E.X) * Stride, Stride, Columns, Rows) ? First : nullptr;
	case 8:
		return FlatFootprintAllAlike<8>(First, uint64(E.X) * Stride, Stride, Columns, Rows) ? First : nullptr;
	default:
		break;
	}
	for (int32 R = 0; R < Rows; ++R)
	{
		const uint8* Row = First + uint64(R) * uint64(E.X) * Stride;
		for (int32 K = 0; K < Columns; ++K)
			if (std::memcmp(Row + uint64(K) * Stride, First, size_t(TexelBytes)) != 0) return nullptr;
	}
	return First;
}

bool BlendKeptTexelValue(EPixelFormat Format, bool bSRGB, const uint8* Texel, FVector4f& Out)
{
	float C[4];
	if (Format == PF_FloatRGBA)
	{
		uint16 Bits[4];
		std::memcpy(Bits, Texel, 8);
		for (int32 K = 0; K < 4; ++K)
		{
			if (Bits[K] == 0x3C00u) C[K] = 1.f;
			else if (Bits[K] == 0x0000u) C[K] = 0.f;
			else if (Bits[K] == 0x8000u) C[K] = -0.f;
			else return false;
		}
		Out = FVector4f(C[0], C[1], C[2], C[3]);
		return true;
	}
	if (Format != PF_B8G8R8A8 && Format != PF_R8G8B8A8) return false;
	for (int32 K = 0; K < 4; ++K)
	{
		if (Texel[K] != 0 && Texel[K] != 255) return false;
		// Alpha is linear; colour goes through the sRGB table where the texture is sRGB.
		const bool bTable = bSRGB && K != 3;
		C[K] = bTable ? FLinearColor::sRGBToLinearTable[Texel[K]] : float(Texel[K]) / 255.f;
		if (C[K] != 0.f && C[K] != 1.f) return false;
	}
	Out = Format == PF_B8G8R8A8 ? FVector4f(C[2], C[1], C[0], C[3]) : FVector4f(C[0], C[1], C[2], C[3]);
	return true;
}

const FFlatCopySource& FlatCopySourceOf(const FRHITexture* Bound, const FRHISamplerState* Sampler, bool bLevelZero)
{
	thread_local FFlatCopySource Source RHI_STARTUP_THREAD_LOCAL;
	const uint64 Draw = GetShadingDrawId();
	if (Draw != 0 && Source.Draw == Draw && Source.Bound == Bound && Source.Sampler == Sampler && Source.bLevelZero == bLevelZero) return Source;
	Source = FFlatCopySource();
	Source.Bound = Bound;
	Source.Sampler = Sampler;
	Source.Draw = Draw;
	Source.bLevelZero = bLevelZero;
	const FRHITexture* Texture = Bound ? Bound->GetReferencedTexture() : nullptr;
	if (!Texture || Texture->GetDesc().ArraySize < 1) return Source;
	if (bLevelZero)
	{
		if (!Sampler || (Sampler->Initializer.Filter != SF_Bilinear && Sampler->Initializer.Filter != SF_Point)) return Source;
	}
	else if (Texture->GetNumMips() != 1)
	{
		return Source;
	}
	const EPixelFormat Format = Texture->GetFormat();
	const int32 Bytes = Format == PF_FloatRGBA ? 8 : (Format == PF_B8G8R8A8 || Format == PF_R8G8B8A8) ? 4 : 0;
	if (Bytes == 0 || int32(Texture->GetBytesPerTexel()) != Bytes) return Source;
	Source.Data = Texture->GetMipData(0);
	Source.Extent = Texture->GetSizeXY();
	Source.Stride = uint64(Texture->GetNumSamples()) * uint64(Bytes);
	Source.TexelBytes = Bytes;
	Source.Format = Format;
	Source.bSRGB = Texture->IsSRGB();
	return Source;
}

bool ReadFlatCopyQuad(const FFlatCopySource& Source, const FVector2f (&UV)[4], uint32 Mask, FVector4f (&Out)[4])
{
	const uint8* Texel = FindFlatFootprintTexel(Source.Data, Source.Extent, Source.Stride, Source.TexelBytes, UV, Mask);
	FVector4f Value;
	if (!Texel || !BlendKeptTexelValue(Source.Format, Source.bSRGB, Texel, Value)) return false;
	for (int32 I = 0; I < 4; ++I)
		if (Mask & (1u << I)) Out[I] = Value;
	return true;
}

FVector4f Load(const FRHITexture* T, FIntPoint P, int32 Mip, int32 Slice)
{
	if (!Readable(T, Slice) || Mip < 0 || Mip >= int32(T->GetNumMips())) return FVector4f(0, 0, 0, 0);
	// As ReadTexel reads sample 0, with the layouts data rows use most read in place.
	const FIntPoint E = T->GetDesc().GetMipExtent(Mip);
	if (P.X < 0 || P.Y < 0 || P.X >= E.X || P.Y >= E.Y) return FVector4f(0, 0, 0, 0);
	const uint8* Texel = T->GetMipData(Mip, Slice) + (uint64(P.Y) * uint64(E.X) + uint64(P.X)) * uint64(T->GetNumSamples()) * T->GetBytesPerTexel();
	const ETexelLayout Layout = LayoutOf(T->GetFormat());
	return ToVector(DecodeIn(Layout, T->GetFormat(), T->IsSRGB(), Layout == ETexelLayout::FloatRGBA ? RHIHalfFloatValues() : nullptr, Texel));
}

FVector4f LoadSample(const FRHITexture* T, FIntPoint P, int32 SampleIndex)
{
	int32 Slice = 0;
	if (!Readable(T, Slice)) return FVector4f(0, 0, 0, 0);
	return ToVector(T->ReadTexel(P.X, P.Y, 0, 0, SampleIndex));
}
}
