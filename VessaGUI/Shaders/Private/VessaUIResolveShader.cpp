// The multisample resolve: one triangle over the whole viewport from the vertex id; every
// pixel is the mean of its samples. Permutation 0 reads 8 samples, 1 reads 4, 2 reads 2.
#include "VessaUIShaders.h"

#include "RHIQuadShading.h"

#include <algorithm>
#include <cstring>
#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace
{
void VessaUIResolveVS(const FVertexShaderInput& In, FVertexShaderOutput& Out, const FRHIShaderBindings&)
{
	const float X = (In.VertexId & 1u) ? 3.f : -1.f;
	const float Y = (In.VertexId & 2u) ? 3.f : -1.f;
	Out.Position = FVector4f(X, Y, 0.f, 1.f);
	Out.NumInterpolants = 0;
}

int32 ResolveSampleCount(const FRHIShaderBindings& Bindings)
{
	const FVessaUIResolveShaderPS::FPermutationDomain Domain(Bindings.PermutationId);
	static constexpr int32 SamplesByKind[3] = {8, 4, 2};
	return SamplesByKind[std::clamp(Domain.Get<FVessaUIResolveShaderPS::FSampleCountKind>(), 0, 2)];
}

bool VessaUIResolvePS(const FPixelShaderInput& In, FPixelShaderOutput& Out, const FRHIShaderBindings& Bindings)
{
	const FVessaUIResolveShaderPS::FParameters& P = Bindings.As<FVessaUIResolveShaderPS::FParameters>();
	const int32 Samples = ResolveSampleCount(Bindings);
	const FIntPoint Pixel(int32(In.SvPosition.X), int32(In.SvPosition.Y));
	FVector4f Sum(0, 0, 0, 0);
	for (int32 Sample = 0; Sample < Samples; ++Sample) Sum = Sum + RHIShader::LoadSample(P.Tex, Pixel, Sample);
	Out.Color[0] = Sum * (1.f / float(Samples));
	return true;
}

#if !defined(__SSE2__)
// float(B) / 255.f for every code, as the 8-bit formats decode without sRGB.
struct FResolveUnormTable
{
	float Values[256];
	constexpr FResolveUnormTable() : Values()
	{
		for (int32 B = 0; B < 256; ++B) Values[B] = float(B) / 255.f;
	}
};
constexpr FResolveUnormTable GResolveUnorm8;
#endif

// The samples of one 8-bit texel summed in their order, channel by channel in memory order, and
// scaled: the pixel entry's operations on the values its sample reads decode.
inline void ResolveTexelInMemoryOrder(const uint8* Texel, int32 Samples, float Scale, float (&Out)[4])
{
#if defined(__SSE2__)
	const __m128i Zero = _mm_setzero_si128();
	const __m128 Max = _mm_set1_ps(255.f);
	auto Decode = [&](int32 Word) {
		const __m128i Codes = _mm_unpacklo_epi16(_mm_unpacklo_epi8(_mm_cvtsi32_si128(Word), Zero), Zero);
		// An IEEE division rounds as the decoder's does.
		return _mm_div_ps(_mm_cvtepi32_ps(Codes), Max);
	};
	int32 First = 0;
	std::memcpy(&First, Texel, 4);
	bool bSame = true;
	for (int32 Sample = 1; Sample < Samples && bSame; ++Sample) bSame = std::memcmp(Texel + Sample * 4, Texel, 4) == 0;
	__m128 Sum = _mm_setzero_ps();
	if (bSame)
	{
		// Samples alike (the inside of every shape) are decoded once and summed as they come.
		const __m128 Value = Decode(First);
		for (int32 Sample = 0; Sample < Samples; ++Sample) Sum = _mm_add_ps(Sum, Value);
	}
	else
	{
		for (int32 Sample = 0; Sample < Samples; ++Sample)
		{
			int32 Word = 0;
			std::memcpy(&Word, Texel + Sample * 4, 4);
			Sum = _mm_add_ps(Sum, Decode(Word));
		}
	}
	_mm_storeu_ps(Out, _mm_mul_ps(Sum, _mm_set1_ps(Scale)));
#else
	const float* U = GResolveUnorm8.Values;
	float Sum[4] = {0.f, 0.f, 0.f, 0.f};
	for (int32 Sample = 0; Sample < Samples; ++Sample)
		for (int32 C = 0; C < 4; ++C) Sum[C] = Sum[C] + U[Texel[Sample * 4 + C]];
	for (int32 C = 0; C < 4; ++C) Out[C] = Sum[C] * Scale;
#endif
}

// The quad entry reads the samples of 8-bit linear targets in place; any other texture, and any
// pixel outside it, goes through the pixel entry.
uint32 VessaUIResolveQuadPS(const FPixelShaderInput (&In)[4], uint32 Mask, FPixelShaderOutput (&Out)[4], const FRHIShaderBindings& Bindings)
{
	const FVessaUIResolveShaderPS::FParameters& P = Bindings.As<FVessaUIResolveShaderPS::FParameters>();
	const int32 Samples = ResolveSampleCount(Bindings);
	const FRHITexture* Texture = P.Tex ? P.Tex->GetReferencedTexture() : nullptr;
	const EPixelFormat Format = Texture ? Texture->GetFormat() : PF_Unknown;
	const bool bInPlace = Texture && (Format == PF_B8G8R8A8 || Format == PF_R8G8B8A8) && !Texture->IsSRGB() && Texture->GetNumMips() >= 1
		&& int32(Texture->GetNumSamples()) >= Samples && Texture->GetBytesPerTexel() == 4;
	const FIntPoint Extent = bInPlace ? Texture->GetDesc().GetMipExtent(0) : FIntPoint(0, 0);
	const uint8* Base = bInPlace ? Texture->GetMipData(0, 0) : nullptr;
	const uint64 TexelStride = bInPlace ? uint64(Texture->GetNumSamples()) * 4u : 0u;
	const float Scale = 1.f / float(Samples);
	uint32 Kept = 0;
	for (int32 I = 0; I < 4; ++I)
	{
		if (!(Mask & (1u << I))) continue;
		Kept |= 1u << I;
		const int32 X = int32(In[I].SvPosition.X), Y = int32(In[I].SvPosition.Y);
		if (!Base || X < 0 || Y < 0 || X >= Extent.X || Y >= Extent.Y)
		{
			VessaUIResolvePS(In[I], Out[I], Bindings);
			continue;
		}
		float Channels[4];
		ResolveTexelInMemoryOrder(Base + (uint64(Y) * uint64(Extent.X) + uint64(X)) * TexelStride, Samples, Scale, Channels);
		Out[I].Color[0] = Format == PF_B8G8R8A8 ? FVector4f(Channels[2], Channels[1], Channels[0], Channels[3])
												 : FVector4f(Channels[0], Channels[1], Channels[2], Channels[3]);
	}
	return Kept;
}

const bool GVessaUIResolveQuadEntry = (RHIShader::RegisterQuadFunction(&VessaUIResolvePS, &VessaUIResolveQuadPS), true);
}

IMPLEMENT_SHADER_ENTRY_POINT("/Plugin/VessaGUI/Private/VessaUIResolveShader", "VessaUIResolveVS", &VessaUIResolveVS)
IMPLEMENT_SHADER_ENTRY_POINT("/Plugin/VessaGUI/Private/VessaUIResolveShader", "VessaUIResolvePS", &VessaUIResolvePS)
