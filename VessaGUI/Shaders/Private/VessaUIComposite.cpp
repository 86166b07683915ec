// The group composite: puts a group's texture back onto the layer below it.
//
// - The vertex stage makes one triangle that covers the whole viewport from the vertex id; the
//   pass's viewport is the group's rectangle in the parent's pixels, so only that is drawn.
// - The pixel at p reads the group texel at p − VessaUI_CompositeOrigins.xy. A ready-texture
//   group instead samples its texture at the UV of the pixel's point on the group's plane:
//   clip space → VessaUI_ClipToCanvas → VessaUI_CanvasToUV.
// - A dependent group is shown only where its underlay (the remembered group, texel
//   p − VessaUI_CompositeOrigins.zw) has coverage: colour × underlay alpha.
// - Colour × clamp(opacity) (VessaUI_CompositeParams.y), × the two clip masks at the pixel's
//   place in the view when clipping.
// - Modes 4 to 26 with a backdrop blend against the backdrop copy at p − VessaUI_CompositeFlags.yz
//   with VessaUIBase's formulas; Dissolve keeps or drops each pixel by its alpha.
// - The result is premultiplied; the blend state does the rest.
#include "VessaUIShaders.h"
#include "VessaUIShaderMath.h"

namespace
{
void MainVSUIComposite(const FVertexShaderInput& In, FVertexShaderOutput& Out, const FRHIShaderBindings&)
{
	const float X = (In.VertexId & 1u) ? 3.f : -1.f;
	const float Y = (In.VertexId & 2u) ? 3.f : -1.f;
	Out.Position = FVector4f(X, Y, 0.f, 1.f);
	Out.NumInterpolants = 0;
}

// The point of the group's plane (local x = 0) under a pixel, in the group's local space.
bool PixelToLocal(const FVessaUICompositePS::FParameters& P, const FVector4f& SvPosition, FVector4f& OutLocal)
{
	const FVector4f& Rect = P.VessaUI_ViewportRect;
	const float NdcX = (SvPosition.X - Rect.X) / Rect.Z * 2.f - 1.f;
	const float NdcY = 1.f - (SvPosition.Y - Rect.Y) / Rect.W * 2.f;
	const FVector4f P0 = P.VessaUI_ClipToCanvas.TransformFVector4(FVector4f(NdcX, NdcY, 0.f, 1.f));
	const FVector4f P1 = P.VessaUI_ClipToCanvas.TransformFVector4(FVector4f(0.f, 0.f, 1.f, 0.f));
	const float Z = std::abs(P1.X) > 1e-12f ? -P0.X / P1.X : 0.f;
	const FVector4f Local(P0.X + Z * P1.X, P0.Y + Z * P1.Y, P0.Z + Z * P1.Z, P0.W + Z * P1.W);
	if (std::abs(Local.W) < 1e-12f) return false;
	OutLocal = FVector4f(Local.X / Local.W, Local.Y / Local.W, Local.Z / Local.W, 1.f);
	return true;
}

bool MainPSUIComposite(const FPixelShaderInput& In, FPixelShaderOutput& Out, const FRHIShaderBindings& Bindings)
{
	using namespace VessaUIShaderMath;
	const FVessaUICompositePS::FParameters& P = Bindings.As<FVessaUICompositePS::FParameters>();
	const FVessaUICompositePS::FPermutationDomain Domain(Bindings.PermutationId);
	const FIntPoint Pixel(int32(In.SvPosition.X), int32(In.SvPosition.Y));
	const FVector4f& Origins = P.VessaUI_CompositeOrigins;

	FVector4f Color(0, 0, 0, 0);
	if (Domain.Get<FVessaUICompositePS::FReadyTexture>())
	{
		FVector4f Local;
		if (!PixelToLocal(P, In.SvPosition, Local)) return false;
		const FVector4f UV = P.VessaUI_CanvasToUV.TransformFVector4(Local);
		Color = RHIShader::SampleLevel(P.VessaUI_GroupTex, P.VessaUI_GroupTexSampler, FVector2f(UV.X, UV.Y), 0.f);
	}
	else
	{
		Color = RHIShader::Load(P.VessaUI_GroupTex, FIntPoint(Pixel.X - int32(Origins.X), Pixel.Y - int32(Origins.Y)));
	}

	if (P.VessaUI_CompositeFlags.X > 0.5f)
	{
		const float Coverage = RHIShader::Load(P.VessaUI_UnderlayTex, FIntPoint(Pixel.X - int32(Origins.Z), Pixel.Y - int32(Origins.W))).W;
		Color = Color * Coverage;
	}

	const float Opacity = std::clamp(P.VessaUI_CompositeParams.Y, 0.f, 1.f);
	float Scale = Opacity;
	if (Domain.Get<FVessaUICompositePS::FClip>())
	{
		const FVector4f& Rect = P.VessaUI_ViewportRect;
		const FVector2f ViewUV((In.SvPosition.X - Rect.X) / Rect.Z, (In.SvPosition.Y - Rect.Y) / Rect.W);
		Scale *= SampleMask(P.VessaUI_MaskTex0, P.VessaUI_MaskTexSampler0, ViewUV);
		Scale *= SampleMask(P.VessaUI_MaskTex1, P.VessaUI_MaskTexSampler1, ViewUV);
	}
	Color = Color * Scale;

	const int32 Mode = int32(P.VessaUI_CompositeParams.X);
	if (Mode == 3)
	{
		float Alpha = Color.W;
		if (Alpha <= 0.f || !Dissolve(In.SvPosition, Alpha)) return false;
		Color = FVector4f(Color.X / Color.W, Color.Y / Color.W, Color.Z / Color.W, 1.f);
	}
	else if (Domain.Get<FVessaUICompositePS::FBackdrop>() && Mode >= 4)
	{
		const FIntPoint BackdropPixel(Pixel.X - int32(P.VessaUI_CompositeFlags.Y), Pixel.Y - int32(P.VessaUI_CompositeFlags.Z));
		Color = BlendWithBackdrop(Mode, Color, RHIShader::Load(P.VessaUI_BackdropTex, BackdropPixel));
	}
	Out.Color[0] = Color;
	return true;
}
}

IMPLEMENT_SHADER_ENTRY_POINT("/Plugin/VessaGUI/Private/VessaUIComposite", "MainVS", &MainVSUIComposite)
IMPLEMENT_SHADER_ENTRY_POINT("/Plugin/VessaGUI/Private/VessaUIComposite", "MainPS", &MainPSUIComposite)
