// Pixel shaders of the post-process passes. The copy samples MainTex at the quad's UV; the
// colour-correcting copy takes linear colour to display gamma; the blending copy scales the
// source alpha by BlendAlpha for the pass's blend state to composite with. The mesh-region copy
// projects the pixel's local point by LocalToClip, maps it to the screen's UV through
// MainTextureScaleOffset and reads the screen there (flipped vertically when IsRenderTarget,
// whose rows run bottom-up); both permutations read alike, the switch is kept for callers.
#include "VessaUIShaders.h"

#include <algorithm>
#include <cmath>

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

IMPLEMENT_SHADER_ENTRY_POINT("/Plugin/VessaGUI/Private/PostProcess/VessaUIPostProcessPixelShader", "CopyMeshRegionPS", &CopyMeshRegionPS)
IMPLEMENT_SHADER_ENTRY_POINT("/Plugin/VessaGUI/Private/PostProcess/VessaUIPostProcessPixelShader", "SimpleCopyTargetPS", &SimpleCopyTargetPS)
