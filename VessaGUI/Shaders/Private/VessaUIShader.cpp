// The UI's material shaders: a UI vertex (carried out of its render layer by the layer's row)
// placed by the view, the material's emissive colour
// raised to _VessaUIGammaValues.x as the built-in shader does, with its opacity as alpha in the
// form the material's blend state reads (straight, premultiplied for alpha composite);
// the world-space variants hide what lies behind the scene depth and, with depth fade, fade
// over _SceneDepthBlend units in front of it.
#include "MaterialShader.h"
#include "SceneView.h"
#include "VessaUIDataReading.h"
#include "VessaUIShaderMath.h"
#include "VessaUIShaders.h"

namespace
{
void MainVSUIShader(const FVertexShaderInput& In, FVertexShaderOutput& Out, const FRHIShaderBindings& Bindings)
{
	// Vertices under a render layer are placed by their layer's row, as the built-in shader places them.
	static const FName LayerTableName(TEXT("VessaUI_RenderLayerTable"));
	static const FName WidgetDataName(TEXT("VessaUI_RenderLayerWidgetData"));
	const FVector3f Canvas = VessaUIDataReading::CanvasPosition(Bindings.GetTexture(LayerTableName), Bindings.GetTexture(WidgetDataName),
		VessaUIDataReading::WidgetRowOf(In.Attributes[3].X), FVector3f(In.Attributes[0].X, In.Attributes[0].Y, In.Attributes[0].Z));
	const FVector4f Local(Canvas.X, Canvas.Y, Canvas.Z, 1.f);
	const FRHIUniformBuffer* View = Bindings.GetUniformBuffer(TEXT("View"));
	Out.Position = View ? View->As<FViewUniformShaderParameters>().WorldToClip.TransformFVector4(Local) : Local;
	Out.Interpolants[0] = In.Attributes[1];
	Out.Interpolants[1] = FVector4f(In.Attributes[2].X, In.Attributes[2].Y, In.Attributes[3].X, In.Attributes[3].Y);
	Out.Interpolants[2] = FVector4f(In.Attributes[4].X, In.Attributes[4].Y, In.Attributes[5].X, In.Attributes[5].Y);
	Out.NumInterpolants = 3;
}

bool MainPSUIShader(const FPixelShaderInput& In, FPixelShaderOutput& Out, const FRHIShaderBindings& Bindings)
{
	const FMaterial* Material = GetBoundMaterial(Bindings);
	if (!Material) return false;
	FMaterialPixelParameters Pixel;
	const FVector4f Vertex = In.Get(0);
	Pixel.VertexColor = FLinearColor(Vertex.X, Vertex.Y, Vertex.Z, Vertex.W);
	for (int32 Set = 0; Set < 4; ++Set)
	{
		const int32 Slot = 1 + Set / 2;
		const bool bHigh = (Set % 2) != 0;
		const FVector4f V = In.Get(Slot);
		Pixel.TexCoords[Set] = bHigh ? FVector2f(V.Z, V.W) : FVector2f(V.X, V.Y);
		if (Slot < In.NumInterpolants)
		{
			Pixel.TexCoordsDDX[Set] = bHigh ? FVector2f(In.DDX[Slot].Z, In.DDX[Slot].W) : FVector2f(In.DDX[Slot].X, In.DDX[Slot].Y);
			Pixel.TexCoordsDDY[Set] = bHigh ? FVector2f(In.DDY[Slot].Z, In.DDY[Slot].W) : FVector2f(In.DDY[Slot].X, In.DDY[Slot].Y);
		}
	}
	Pixel.SvPosition = In.SvPosition;
	Pixel.bFrontFace = In.bIsFrontFace;
	Pixel.Proxy = GetBoundMaterialProxy(Bindings);
	Pixel.Material = Material;
	const FRHIUniformBuffer* View = Bindings.GetUniformBuffer(TEXT("View"));
	if (View) Pixel.Time = View->As<FViewUniformShaderParameters>().GameTime;
	FMaterialPixelOutputs Outputs;
	Material->Evaluate(Pixel, Outputs);
	if (Material->IsMasked() && Outputs.OpacityMask < Material->GetOpacityMaskClipValue()) return false;

	const float Alpha = Material->IsTranslucent() ? FMath::Clamp(Outputs.Opacity, 0.f, 1.f) : 1.f;
	FVector4f Color = VessaUIShaderMath::ApplyGamma(
		FVector4f(Outputs.EmissiveColor.R, Outputs.EmissiveColor.G, Outputs.EmissiveColor.B, Alpha), Bindings.GetVector(TEXT("_VessaUIGammaValues")).X);

	// The world-space types read the scene depth from the UI's depth buffer.
	if (const FRHIUniformBuffer* Depth = Bindings.GetUniformBuffer(TEXT("VessaUIWorldRenderDepthTexUB")))
	{
		const FVessaUIWorldRenderDepthTexUB& DepthTex = Depth->As<FVessaUIWorldRenderDepthTexUB>();
		const FVector4f Size = View ? View->As<FViewUniformShaderParameters>().ViewSizeAndInvSize : FVector4f(1, 1, 1, 1);
		float Fade = 1.f;
		const float FadeDistance = Bindings.GetInt(TEXT("_SceneDepthFade")) != 0 ? Bindings.GetFloat(TEXT("_SceneDepthBlend")) : 0.f;
		if (!VessaUIShaderMath::SceneDepthVisible(DepthTex._SceneDepthTex, DepthTex._SceneDepthTexSampler,
				Bindings.GetVector(TEXT("_SceneDepthTextureScaleOffset")), In.SvPosition, FVector2f(Size.Z, Size.W), FadeDistance, Fade))
		{
			return false;
		}
		Color.W *= Fade;
	}
	if (Material->GetBlendMode() == BLEND_AlphaComposite) Color = FVector4f(Color.X * Color.W, Color.Y * Color.W, Color.Z * Color.W, Color.W);
	Out.Color[0] = Color;
	return true;
}
}

IMPLEMENT_SHADER_ENTRY_POINT("/Plugin/VessaGUI/Private/VessaUIShader", "MainVS", &MainVSUIShader, TEXT("VessaUI_RenderLayerWidgetData"),
	TEXT("VessaUI_RenderLayerTable"))
IMPLEMENT_SHADER_ENTRY_POINT("/Plugin/VessaGUI/Private/VessaUIShader", "MainPS", &MainPSUIShader, TEXT("_VessaUIGammaValues"),
	TEXT("_SceneDepthTextureScaleOffset"), TEXT("_SceneDepthBlend"), TEXT("_SceneDepthFade"))
