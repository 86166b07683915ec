// The blur pyramid's steps. Each texel of the target is found at SvPosition × TargetTexel in
// the source. The down step averages the centre (weight 4) and the four diagonal samples one
// source texel away (VessaUI_FilterTexel = one source texel); the up step takes the tent of
// four edge samples two half-texels away (weight 1) and four diagonal ones one half-texel away
// (weight 2; VessaUI_FilterTexel = half a source texel).
#include "RenderGraphResources.h"
#include "VessaUIShaders.h"

namespace
{
FVector4f SampleSource(const FVessaUIPyramidParameters& P, FVector2f UV)
{
	return RHIShader::SampleLevel(P.VessaUI_SourceTex ? P.VessaUI_SourceTex->GetRHI() : nullptr, P.VessaUI_SourceSampler, UV, 0.f);
}

FVector2f TargetUV(const FPixelShaderInput& In, const FVessaUIPyramidParameters& P)
{
	return FVector2f(In.SvPosition.X * P.VessaUI_TargetTexel.X, In.SvPosition.Y * P.VessaUI_TargetTexel.Y);
}

bool DownPS(const FPixelShaderInput& In, FPixelShaderOutput& Out, const FRHIShaderBindings& Bindings)
{
	const FVessaUIPyramidParameters& P = Bindings.As<FVessaUIPyramidParameters>();
	const FVector2f UV = TargetUV(In, P);
	const FVector2f T(P.VessaUI_FilterTexel.X, P.VessaUI_FilterTexel.Y);
	FVector4f Sum = SampleSource(P, UV) * 4.f;
	Sum += SampleSource(P, UV + FVector2f(-T.X, -T.Y));
	Sum += SampleSource(P, UV + FVector2f(T.X, -T.Y));
	Sum += SampleSource(P, UV + FVector2f(-T.X, T.Y));
	Sum += SampleSource(P, UV + FVector2f(T.X, T.Y));
	Out.Color[0] = Sum / 8.f;
	return true;
}

bool UpPS(const FPixelShaderInput& In, FPixelShaderOutput& Out, const FRHIShaderBindings& Bindings)
{
	const FVessaUIPyramidParameters& P = Bindings.As<FVessaUIPyramidParameters>();
	const FVector2f UV = TargetUV(In, P);
	const FVector2f T(P.VessaUI_FilterTexel.X, P.VessaUI_FilterTexel.Y);
	FVector4f Sum = SampleSource(P, UV + FVector2f(-2.f * T.X, 0.f));
	Sum += SampleSource(P, UV + FVector2f(2.f * T.X, 0.f));
	Sum += SampleSource(P, UV + FVector2f(0.f, -2.f * T.Y));
	Sum += SampleSource(P, UV + FVector2f(0.f, 2.f * T.Y));
	Sum += SampleSource(P, UV + FVector2f(-T.X, -T.Y)) * 2.f;
	Sum += SampleSource(P, UV + FVector2f(T.X, -T.Y)) * 2.f;
	Sum += SampleSource(P, UV + FVector2f(-T.X, T.Y)) * 2.f;
	Sum += SampleSource(P, UV + FVector2f(T.X, T.Y)) * 2.f;
	Out.Color[0] = Sum / 12.f;
	return true;
}
}

IMPLEMENT_SHADER_ENTRY_POINT("/Plugin/VessaGUI/Private/VessaUIImageEffect", "DownPS", &DownPS)
IMPLEMENT_SHADER_ENTRY_POINT("/Plugin/VessaGUI/Private/VessaUIImageEffect", "UpPS", &UpPS)
