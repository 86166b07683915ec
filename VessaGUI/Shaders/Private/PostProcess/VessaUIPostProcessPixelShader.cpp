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
	if (!P.MainTex || !RHIShader::ReadFlatCopyQuad(RHIShader::FlatCopySourceOf(P.MainTex, P.MainTexSampler, false), UV, Mask, Colors))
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
