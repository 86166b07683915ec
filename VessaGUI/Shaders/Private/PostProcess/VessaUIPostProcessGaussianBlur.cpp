// One direction of the separable Gaussian: nine taps BlurStrength apart along the pass's axis
// (a UV step, so a strength of f / size is f pixels), weighted by a Gaussian of σ = 2 taps and
// normalised. A zero step samples the centre nine times and leaves the image as it was.
#include "VessaUIShaders.h"

#include <cmath>

namespace
{
bool GaussianBlurPS(const FPixelShaderInput& In, FPixelShaderOutput& Out, const FRHIShaderBindings& Bindings)
{
	const FVessaUIPostProcessGaussianBlurPS::FParameters& P = Bindings.As<FVessaUIPostProcessGaussianBlurPS::FParameters>();
	static const float* const Weights = [] {
		static float W[5];
		float Total = 0.f;
		for (int32 I = 0; I < 5; ++I)
		{
			W[I] = std::exp(-float(I * I) / 8.f);
			Total += I == 0 ? W[I] : 2.f * W[I];
		}
		for (float& Weight : W) Weight /= Total;
		return W;
	}();
	const FVector2f UV = In.UV(0);
	FVector4f Sum = RHIShader::SampleLevel(P.MainTex, P.MainTexSampler, UV, 0.f) * Weights[0];
	for (int32 I = 1; I < 5; ++I)
	{
		const FVector2f Offset = P.BlurStrength * float(I);
		Sum += RHIShader::SampleLevel(P.MainTex, P.MainTexSampler, UV + Offset, 0.f) * Weights[I];
		Sum += RHIShader::SampleLevel(P.MainTex, P.MainTexSampler, UV - Offset, 0.f) * Weights[I];
	}
	Out.Color[0] = Sum;
	return true;
}
}

IMPLEMENT_SHADER_ENTRY_POINT("/Plugin/VessaGUI/Private/PostProcess/VessaUIPostProcessGaussianBlur", "GaussianBlurPS", &GaussianBlurPS)
