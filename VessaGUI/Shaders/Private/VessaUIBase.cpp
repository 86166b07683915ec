// The built-in UI shader: what every section drawn without a material goes through.
//
// Contract, held by the renderer's pictures:
// - the vertex stage places the UI vertex by position × VessaUI_MVP and hands on its colour and
//   its four UV sets;
// - the pixel stage writes premultiplied colour: vertex colour × main texture at UV0, the colour
//   raised to VessaUI_GammaValues.x (a gamma-2.2 view takes colours as stored with x = 1, a linear
//   target gets them linearised with x = 2.2) and multiplied by alpha;
// - the two clip masks scale alpha by their red channel at the pixel's place in the view (white
//   masks clip nothing);
// - VessaUI_BlendParams.x is the blend mode as drawn: with a backdrop bound, modes 4 to 26 of
//   EVessaUIBlendMode blend against the backdrop at pixel − VessaUI_BlendParams.zw with the
//   standard separable and non-separable formulas; mode 3 (Dissolve) keeps a pixel whole or
//   drops it by a noise threshold on its alpha;
// - the world-space variants test against the scene depth and, with depth fade, fade alpha
//   over VessaUI_SceneDepthBlend units in front of it.
// Readings of the data textures (render layers, clip rows, rounded rectangles, paints, text
// coverage) are added with the layouts that define them.
#include "VessaUIShaders.h"
#include "VessaUIShaderMath.h"

namespace
{
void MainVS(const FVertexShaderInput& In, FVertexShaderOutput& Out, const FRHIShaderBindings& Bindings)
{
	const FVessaUIBaseVS::FParameters& P = Bindings.As<FVessaUIBaseVS::FParameters>();
	const FVector4f& Position = In.Attributes[0];
	Out.Position = P.VessaUI_MVP.TransformFVector4(FVector4f(Position.X, Position.Y, Position.Z, 1.f));
	Out.Interpolants[0] = In.Attributes[1];
	Out.Interpolants[1] = FVector4f(In.Attributes[2].X, In.Attributes[2].Y, In.Attributes[3].X, In.Attributes[3].Y);
	Out.Interpolants[2] = FVector4f(In.Attributes[4].X, In.Attributes[4].Y, In.Attributes[5].X, In.Attributes[5].Y);
	Out.NumInterpolants = 3;
}

bool MainPS(const FPixelShaderInput& In, FPixelShaderOutput& Out, const FRHIShaderBindings& Bindings)
{
	using namespace VessaUIShaderMath;
	const FVessaUIBasePS::FParameters& P = Bindings.As<FVessaUIBasePS::FParameters>();
	const FVessaUIBasePS::FPermutationDomain Domain(Bindings.PermutationId);

	const FVector4f Vertex = In.Get(0);
	const FVector4f Texel = SampleTexture(P.VessaUI_MainTex, P.VessaUI_MainTexSampler, In.UV(1), In.DUVDX(1), In.DUVDY(1));
	FVector4f Color(Vertex.X * Texel.X, Vertex.Y * Texel.Y, Vertex.Z * Texel.Z, Vertex.W * Texel.W);
	Color = ApplyGamma(Color, P.VessaUI_GammaValues.X);

	const FVector2f ViewUV(In.SvPosition.X * P.VessaUI_ViewSizeInv.X, In.SvPosition.Y * P.VessaUI_ViewSizeInv.Y);
	Color.W *= SampleMask(P.VessaUI_MaskTex0, P.VessaUI_MaskTexSampler0, ViewUV);
	Color.W *= SampleMask(P.VessaUI_MaskTex1, P.VessaUI_MaskTexSampler1, ViewUV);

	if (Domain.Get<FVessaUIBasePS::FWorldSpace>())
	{
		float Fade = 1.f;
		if (!SceneDepthVisible(P.VessaUI_SceneDepthTex, P.VessaUI_SceneDepthTexSampler, P.VessaUI_SceneDepthTextureScaleOffset, In.SvPosition,
				P.VessaUI_ViewSizeInv, Domain.Get<FVessaUIBasePS::FDepthFade>() ? P.VessaUI_SceneDepthBlend : 0.f, Fade))
		{
			return false;
		}
		Color.W *= Fade;
	}

	const int32 Mode = static_cast<int32>(P.VessaUI_BlendParams.X);
	if (Mode == 3 && !Dissolve(In.SvPosition, Color.W)) return false;
	FVector4f Premultiplied(Color.X * Color.W, Color.Y * Color.W, Color.Z * Color.W, Color.W);
	if (Domain.Get<FVessaUIBasePS::FBackdrop>() && P.VessaUI_BackdropTex && Mode >= 4)
	{
		const FIntPoint Pixel(int32(In.SvPosition.X - P.VessaUI_BlendParams.Z), int32(In.SvPosition.Y - P.VessaUI_BlendParams.W));
		Premultiplied = BlendWithBackdrop(Mode, Premultiplied, RHIShader::Load(P.VessaUI_BackdropTex, Pixel));
	}
	Out.Color[0] = Premultiplied;
	return true;
}
}

IMPLEMENT_SHADER_ENTRY_POINT("/Plugin/VessaGUI/Private/VessaUIBase", "MainVS", &MainVS)
IMPLEMENT_SHADER_ENTRY_POINT("/Plugin/VessaGUI/Private/VessaUIBase", "MainPS", &MainPS)
