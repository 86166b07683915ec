// The multisample resolve: one triangle over the whole viewport from the vertex id; every
// pixel is the mean of its samples. Permutation 0 reads 8 samples, 1 reads 4, 2 reads 2.
#include "VessaUIShaders.h"

namespace
{
void VessaUIResolveVS(const FVertexShaderInput& In, FVertexShaderOutput& Out, const FRHIShaderBindings&)
{
	const float X = (In.VertexId & 1u) ? 3.f : -1.f;
	const float Y = (In.VertexId & 2u) ? 3.f : -1.f;
	Out.Position = FVector4f(X, Y, 0.f, 1.f);
	Out.NumInterpolants = 0;
}

bool VessaUIResolvePS(const FPixelShaderInput& In, FPixelShaderOutput& Out, const FRHIShaderBindings& Bindings)
{
	const FVessaUIResolveShaderPS::FParameters& P = Bindings.As<FVessaUIResolveShaderPS::FParameters>();
	const FVessaUIResolveShaderPS::FPermutationDomain Domain(Bindings.PermutationId);
	static constexpr int32 SamplesByKind[3] = {8, 4, 2};
	const int32 Samples = SamplesByKind[std::clamp(Domain.Get<FVessaUIResolveShaderPS::FSampleCountKind>(), 0, 2)];
	const FIntPoint Pixel(int32(In.SvPosition.X), int32(In.SvPosition.Y));
	FVector4f Sum(0, 0, 0, 0);
	for (int32 Sample = 0; Sample < Samples; ++Sample) Sum = Sum + RHIShader::LoadSample(P.Tex, Pixel, Sample);
	Out.Color[0] = Sum * (1.f / float(Samples));
	return true;
}
}

IMPLEMENT_SHADER_ENTRY_POINT("/Plugin/VessaGUI/Private/VessaUIResolveShader", "VessaUIResolveVS", &VessaUIResolveVS)
IMPLEMENT_SHADER_ENTRY_POINT("/Plugin/VessaGUI/Private/VessaUIResolveShader", "VessaUIResolvePS", &VessaUIResolvePS)
