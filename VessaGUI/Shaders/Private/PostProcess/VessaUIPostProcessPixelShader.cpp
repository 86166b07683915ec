// Pixel shaders of the post-process passes. The copy samples MainTex at the quad's UV; the
// colour-correcting copy takes linear colour to display gamma; the blending copy scales the
// source alpha by BlendAlpha for the pass's blend state to composite with.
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
}

IMPLEMENT_SHADER_ENTRY_POINT("/Plugin/VessaGUI/Private/PostProcess/VessaUIPostProcessPixelShader", "SimpleCopyTargetPS", &SimpleCopyTargetPS)
