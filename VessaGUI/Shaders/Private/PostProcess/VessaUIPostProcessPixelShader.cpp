// Pixel shaders of the post-process passes. The copy samples MainTex at the quad's UV; the
// colour-correcting copy takes linear colour to display gamma; the blending copy scales the
// source alpha by BlendAlpha for the pass's blend state to composite with. The mesh-region copy
// projects the pixel's local point by LocalToClip, maps it to the screen's UV through
// MainTextureScaleOffset and reads the screen there (flipped vertically when IsRenderTarget,
// whose rows run bottom-up); both permutations read alike, the switch is kept for callers.
#include "VessaUIShaders.h"

#include "RHIQuadShading.h"
#include "RHIResources.h"
#include "RHIShadingDraw.h"

#include <algorithm>
#include <cmath>
#include <cstring>

namespace
{
bool SimpleCopyTargetPS(const FPixelShaderInput& In, FPixelShaderOutput& Out, const FRHIShaderBindings& Bindings)
{
	const FVessaUISimpleCopyTargetPS::FParameters& P = Bindings.As<FVessaUISimpleCopyTargetPS::FParameters>();
	const FVessaUISimpleCopyTargetPS::FPermutationDomain Domain(Bindings.PermutationId);
	FVector4f Color = RHIShader::Sample(P.MainTex, P.MainTexSampler, In.UV(0), In.DUVDX(0), In.DUVDY(0));
	if (Domain.Get<FVessaUISimpleCopyTargetPS::FColorCorrection>())
	{
		auto Encode = [](float V) { return std::pow(std::max(V, 0.f), 1.f / 2.2f); };
		Color = FVector4f(Encode(Color.X), Encode(Color.Y), Encode(Color.Z), Color.W);
	}
	if (Domain.Get<FVessaUISimpleCopyTargetPS::FBlendAlpha>()) Color.W *= P.BlendAlpha;
	Out.Color[0] = Color;
	return true;
}

// A copy's source as its flat quads read it, resolved once per draw and thread: the texels of a
// one-mip texture of a format whose flat values are known, else nothing.
struct FUICopyFlatSource
{
	const FRHITexture* Bound = nullptr;
	const FRHISamplerState* Sampler = nullptr;
	uint64 Draw = 0;
	const uint8* Data = nullptr;	// null: every quad is sampled
	FIntPoint Extent = FIntPoint(0, 0);
	uint64 Stride = 0;
	int32 TexelBytes = 0;
	EPixelFormat Format = PF_Unknown;
	bool bSRGB = false;
};

const FUICopyFlatSource& UICopyFlatSourceOf(const FRHITexture* Bound, const FRHISamplerState* Sampler)
{
	thread_local FUICopyFlatSource Source RHI_STARTUP_THREAD_LOCAL;
	const uint64 Draw = RHIShader::GetShadingDrawId();
	if (Draw != 0 && Source.Draw == Draw && Source.Bound == Bound && Source.Sampler == Sampler) return Source;
	Source = FUICopyFlatSource();
	Source.Bound = Bound;
	Source.Sampler = Sampler;
	Source.Draw = Draw;
	const FRHITexture* Texture = Bound ? Bound->GetReferencedTexture() : nullptr;
	if (!Texture || Texture->GetNumMips() != 1 || Texture->GetDesc().ArraySize < 1) return Source;
	const EPixelFormat Format = Texture->GetFormat();
	const int32 Bytes = Format == PF_FloatRGBA ? 8 : (Format == PF_B8G8R8A8 || Format == PF_R8G8B8A8) ? 4 : 0;
	if (Bytes == 0 || int32(Texture->GetBytesPerTexel()) != Bytes) return Source;
	// Every filter of a one-mip texture reads the bilinear footprint or one texel of it.
	Source.Data = Texture->GetMipData(0);
	Source.Extent = Texture->GetSizeXY();
	Source.Stride = uint64(Texture->GetNumSamples()) * uint64(Bytes);
	Source.TexelBytes = Bytes;
	Source.Format = Format;
	Source.bSRGB = Texture->IsSRGB();
	return Source;
}

// The value of a texel every channel of which a bilinear blend gives back bit for bit, whatever
// its weights: c x w1 + c x w2 is c for c = 0 (and -0) and for c = 1, since w1 = 1 - w2 rounded
// differs from it by at most half an ulp below 1 and the sum rounds back to 1. False for any
// other texel.
bool UICopyBlendKeptValue(const FUICopyFlatSource& Source, const uint8* Texel, FVector4f& Out)
{
	if (Source.TexelBytes == 8)
	{
		uint16 Bits[4];
		std::memcpy(Bits, Texel, 8);
		float C[4];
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
	float C[4];
	for (int32 K = 0; K < 4; ++K)
	{
		if (Texel[K] != 0 && Texel[K] != 255) return false;
		// Alpha is linear; colour goes through the sRGB table where the texture is sRGB.
		const bool bTable = Source.bSRGB && K != 3;
		C[K] = bTable ? FLinearColor::sRGBToLinearTable[Texel[K]] : float(Texel[K]) / 255.f;
		if (C[K] != 0.f && C[K] != 1.f) return false;
	}
	Out = Source.Format == PF_B8G8R8A8 ? FVector4f(C[2], C[1], C[0], C[3]) : FVector4f(C[0], C[1], C[2], C[3]);
	return true;
}

// The reads of a quad whose footprints all lie on texels of one such value (a cleared target, a
// flat fill): each read is that value. False, with nothing written, where a footprint leaves the
// texture or holds other texels.
bool UICopyFlatQuad(const FUICopyFlatSource& Source, const FVector2f (&UV)[4], uint32 Mask, FVector4f (&Out)[4])
{
	const uint8* Texel = RHIShader::FindFlatFootprintTexel(Source.Data, Source.Extent, Source.Stride, Source.TexelBytes, UV, Mask);
	FVector4f Value;
	if (!Texel || !UICopyBlendKeptValue(Source, Texel, Value)) return false;
	for (int32 I = 0; I < 4; ++I)
		if (Mask & (1u << I)) Out[I] = Value;
	return true;
}

// The copy's quad entry: the four reads go through the quad sampler, which gives each the bytes
// the pixel entry's read gives it (or, over a flat source, are that source's value, which every
// read there gives); the rest is the pixel entry's.
uint32 SimpleCopyTargetQuadPS(const FPixelShaderInput (&In)[4], uint32 Mask, FPixelShaderOutput (&Out)[4], const FRHIShaderBindings& Bindings)
{
	const FVessaUISimpleCopyTargetPS::FParameters& P = Bindings.As<FVessaUISimpleCopyTargetPS::FParameters>();
	const FVessaUISimpleCopyTargetPS::FPermutationDomain Domain(Bindings.PermutationId);
	if (Domain.Get<FVessaUISimpleCopyTargetPS::FColorCorrection>())
	{
		uint32 Kept = 0;
		for (int32 I = 0; I < 4; ++I)
			if ((Mask & (1u << I)) && SimpleCopyTargetPS(In[I], Out[I], Bindings)) Kept |= 1u << I;
		return Kept;
	}
	int32 First = 0;
	while (First < 4 && !(Mask & (1u << First))) ++First;
	if (First == 4) return 0;
	const FVector2f UV[4] = {In[0].UV(0), In[1].UV(0), In[2].UV(0), In[3].UV(0)};
	FVector4f Colors[4];
	if (!P.MainTex || !UICopyFlatQuad(UICopyFlatSourceOf(P.MainTex, P.MainTexSampler), UV, Mask, Colors))
		RHIShader::SampleQuad(P.MainTex, P.MainTexSampler, UV, In[First].DUVDX(0), In[First].DUVDY(0), Mask, Colors);
	const bool bBlendAlpha = Domain.Get<FVessaUISimpleCopyTargetPS::FBlendAlpha>();
	for (int32 I = 0; I < 4; ++I)
	{
		if (!(Mask & (1u << I))) continue;
		if (bBlendAlpha) Colors[I].W *= P.BlendAlpha;
		Out[I].Color[0] = Colors[I];
	}
	return Mask;
}

bool CopyMeshRegionPS(const FPixelShaderInput& In, FPixelShaderOutput& Out, const FRHIShaderBindings& Bindings)
{
	const FVessaUICopyMeshRegionPS::FParameters& P = Bindings.As<FVessaUICopyMeshRegionPS::FParameters>();
	const FVector4f Local = In.Get(0);
	const FVector4f Clip = P.LocalToClip.TransformFVector4(FVector4f(Local.X, Local.Y, Local.Z, 1.f));
	if (Clip.W <= 1e-4f)
	{
		Out.Color[0] = FVector4f(0.f, 0.f, 0.f, 0.f);
		return true;
	}
	FVector2f UV(Clip.X / Clip.W * 0.5f + 0.5f, 0.5f - Clip.Y / Clip.W * 0.5f);
	if (P.IsRenderTarget != 0.f) UV.Y = 1.f - UV.Y;
	const FVector4f& S = P.MainTextureScaleOffset;
	UV = FVector2f(UV.X * S.X + S.Z, UV.Y * S.Y + S.W);
	Out.Color[0] = RHIShader::SampleLevel(P.MainTex, P.MainTexSampler, UV, 0.f);
	return true;
}
}

namespace
{
const bool GSimpleCopyTargetQuadEntry = (RHIShader::RegisterQuadFunction(&SimpleCopyTargetPS, &SimpleCopyTargetQuadPS), true);
}

IMPLEMENT_SHADER_ENTRY_POINT("/Plugin/VessaGUI/Private/PostProcess/VessaUIPostProcessPixelShader", "CopyMeshRegionPS", &CopyMeshRegionPS)
IMPLEMENT_SHADER_ENTRY_POINT("/Plugin/VessaGUI/Private/PostProcess/VessaUIPostProcessPixelShader", "SimpleCopyTargetPS", &SimpleCopyTargetPS)
