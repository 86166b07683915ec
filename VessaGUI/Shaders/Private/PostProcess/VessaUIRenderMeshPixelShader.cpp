// The render-mesh pass's pixel stage: the processed region at the mesh's first UV, tinted by
// TintColor (alpha = strength) per TintMode (multiply, blend towards, add), its alpha scaled by
// the element mask's alpha at that UV (mask permutation) and by the element's clip (the row of
// ClipDataTex named by UV1.x, at the pixel's point in the canvas, its masks in VessaUI_MaskTex0/1);
// behind the scene depth it is dropped, and with depth fade it fades out over SceneDepthBlend
// units in front of it. The blend state composites by that alpha.
#include "VessaUIShaders.h"
#include "VessaUIDataReading.h"
#include "VessaUIShaderMath.h"

namespace
{
FVector4f Tint(const FVector4f& Color, const FVector4f& TintColor, int32 Mode)
{
	const float S = std::clamp(TintColor.W, 0.f, 1.f);
	auto Each = [&](float C, float T) {
		switch (Mode)
		{
		case 1: return C + (T - C) * S;
		case 2: return C + T * S;
		default: return C * (1.f + (T - 1.f) * S);
		}
	};
	return FVector4f(Each(Color.X, TintColor.X), Each(Color.Y, TintColor.Y), Each(Color.Z, TintColor.Z), Color.W);
}

// The element's clip: the row of ClipDataTex that its vertices name in UV1.x, at the pixel's point
// in the canvas, as the built-in shader clips the element's neighbours.
float RenderMeshClip(const FVessaUIRenderMeshPS::FParameters& P, const FPixelShaderInput& In)
{
	return VessaUIDataReading::ElementClipCoverage(P, In, 2);
}

bool RenderMeshPS(const FPixelShaderInput& In, FPixelShaderOutput& Out, const FRHIShaderBindings& Bindings)
{
	using namespace VessaUIShaderMath;
	const FVessaUIRenderMeshPS::FParameters& P = Bindings.As<FVessaUIRenderMeshPS::FParameters>();
	const FVessaUIRenderMeshPS::FPermutationDomain Domain(Bindings.PermutationId);
	const FVector2f UV = In.UV(0);
	FVector4f Color = Tint(RHIShader::SampleLevel(P.MainTex, P.MainTexSampler, UV, 0.f), P.TintColor, P.TintMode);
	float Alpha = Color.W;
	if (Domain.Get<FVessaUIRenderMeshPS::FMaskTexture>()) Alpha *= RHIShader::SampleLevel(P.MaskTex, P.MaskTexSampler, UV, 0.f).W;
	const float Clip = RenderMeshClip(P, In);
	if (Clip <= 0.f) return false;
	Alpha *= Clip;
	if (Domain.Get<FVessaUIRenderMeshPS::FSceneDepth>())
	{
		float Fade = 1.f;
		const float FadeDistance = Domain.Get<FVessaUIRenderMeshPS::FDepthFade>() ? P.SceneDepthBlend : 0.f;
		if (!SceneDepthVisible(P.SceneDepthTex, P.SceneDepthTexSampler, P.SceneDepthTextureScaleOffset, In.SvPosition, P.ViewSizeInv, FadeDistance, Fade))
			return false;
		Alpha *= Fade;
	}
	Out.Color[0] = FVector4f(Color.X, Color.Y, Color.Z, Alpha);
	return true;
}
}

IMPLEMENT_SHADER_ENTRY_POINT("/Plugin/VessaGUI/Private/PostProcess/VessaUIRenderMeshPixelShader", "RenderMeshPS", &RenderMeshPS)
