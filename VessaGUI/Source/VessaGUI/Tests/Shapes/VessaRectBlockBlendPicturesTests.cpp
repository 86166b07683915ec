// Rounded blocks whose drop shadows and outer glows blend by modes of their own, drawn as a
// player sees them: the whole canvas through the renderer into a render target, compared with the
// reference pictures in Pictures/ beside these tests.
#include "Engine/TextureRenderTarget2D.h"
#include "Shapes/VessaLayerStyle.h"
#include "VessaPictureTest.h"
#include "VessaShapesTestWorld.h"

#include <algorithm>
#include <functional>

namespace VessaRectBlockBlendPictures
{
const TCHAR* const ReferenceFolder = TEXT("VessaGUI/Source/VessaGUI/Tests/Pictures");

class FBlendPictures : public VessaShapeTests::FShapesWorld
{
protected:
	void Open(FIntPoint Size)
	{
		Target = VessaPictureTest::DrawRootIntoTarget(Root, Size);
		ASSERT_NE(Target, nullptr);
	}
	UVessaWidget* Block(FVector2D Centre, FVector2D Size, FColor Color, float Radius)
	{
		UVessaWidget* Widget = VessaWidgetTests::MakeWidget(World, TEXT("Part"));
		Root->AddChild(Widget);
		Widget->SetWidth(float(Size.X));
		Widget->SetHeight(float(Size.Y));
		Widget->SetAnchoredPosition(Centre);
		UVessaRectBlock* Face = Cast<UVessaRectBlock>(Widget->CreateNewVisual(UVessaRectBlock::StaticClass()));
		Face->SetCornerRadiusUnitMode(EVessaRectBlockUnitMode::Value);
		Face->SetCornerRadius(FVector4f(Radius, Radius, Radius, Radius));
		Face->SetColor(Color);
		return Widget;
	}
	static void Style(UVessaWidget* Widget, const FVessaLayerEffects& Effects)
	{
		UVessaLayerStyle* LayerStyle = Widget->AddComponent<UVessaLayerStyle>();
		LayerStyle->SetStyle(Effects);
	}
	VessaPictureTest::FPicture Draw()
	{
		VessaWidgetTests::StartTree(Root);
		for (int32 Index = 0; Index < 3; ++Index)
		{
			Frame();
			World->SendAllEndOfFrameUpdates();
		}
		return VessaPictureTest::CaptureCanvas(Canvas);
	}
	static FString Reference(const TCHAR* Name) { return VessaPictureTest::ReferencePath(ReferenceFolder, Name); }

	UTextureRenderTarget2D* Target = nullptr;
};

// A drop shadow thrown down and to the right, and an outer glow, both in Mode.
FVessaLayerEffects ShadowAndGlow(EVessaUIBlendMode Mode, FColor ShadowColor, FColor GlowColor)
{
	FVessaStyleDropShadow Shadow;
	Shadow.BlendMode = Mode;
	Shadow.Color = ShadowColor;
	Shadow.Opacity = 1.0f;
	Shadow.bUseGlobalLight = false;
	Shadow.Angle = 135.0f;
	Shadow.Distance = 14.0f;
	Shadow.Size = 8.0f;
	Shadow.Spread = 0.5f;
	FVessaLayerEffects Effects;
	Effects.DropShadows = {Shadow};
	Effects.OuterGlow.bEnabled = true;
	Effects.OuterGlow.BlendMode = Mode;
	Effects.OuterGlow.Color = GlowColor;
	Effects.OuterGlow.Opacity = 1.0f;
	Effects.OuterGlow.Size = 10.0f;
	Effects.OuterGlow.Range = 1.0f;
	return Effects;
}
} // namespace VessaRectBlockBlendPictures

using VessaRectBlockBlendPictures::FBlendPictures;

// Three rounded blocks over coloured bars, each with a blue drop shadow and an orange outer
// glow in one mode: multiplied, the shadow darkens each bar by its own colour and the glow tints
// it; screened, both lighten the bars; added, they brighten them further. The bars show through
// every effect, as they would under the block's own fill in that mode.
TEST_F(FBlendPictures, DropShadowsAndOuterGlowsBlendWithTheBarsUnderTheBlockByTheirModes)
{
	Open(FIntPoint(300, 160));
	Block(FVector2D(0, 0), FVector2D(300, 160), FColor(70, 74, 86), 0.f);
	const FColor Bars[] = {FColor(224, 108, 117), FColor(229, 192, 123), FColor(152, 195, 121), FColor(86, 182, 194), FColor(97, 175, 239),
		FColor(198, 120, 221)};
	for (int32 Index = 0; Index < 6; ++Index)
	{
		Block(FVector2D(-125.0 + Index * 50.0, 0.0), FVector2D(30, 120), Bars[Index], 0.f);
	}
	const EVessaUIBlendMode Modes[] = {EVessaUIBlendMode::Multiply, EVessaUIBlendMode::Screen, EVessaUIBlendMode::Additive};
	for (int32 Index = 0; Index < 3; ++Index)
	{
		UVessaWidget* Face = Block(FVector2D(-95.0 + Index * 95.0, 12.0), FVector2D(60, 44), FColor(236, 236, 240), 10.f);
		Style(Face, VessaRectBlockBlendPictures::ShadowAndGlow(Modes[Index], FColor(80, 60, 170), FColor(255, 170, 40)));
	}
	EXPECT_PICTURE(Draw(), Reference(TEXT("RectBlock.OuterEffectsInBlendModes")));
}

// Where only a block's solid drop shadow reaches, the pixel is the background and the shadow
// colour put together by the shadow's mode. The target stores sRGB and the renderer blends in
// linear light, so the formulas run on the decoded colours: the background as drawn beside the
// shadow and the shadow as it covers the background in plain alpha.
TEST_F(FBlendPictures, ASolidDropShadowGivesTheBackgroundAndItsColourByItsMode)
{
	const FColor Background(200, 120, 60);
	const FColor ShadowColor(60, 140, 220);
	struct FCase
	{
		const char* Name;
		EVessaUIBlendMode Mode;
		std::function<float(float, float)> Blend;
	};
	// Alpha first: it gives the shadow's own colour as drawn.
	const FCase Cases[] = {
		{"alpha", EVessaUIBlendMode::Alpha, [](float, float S) { return S; }},
		{"multiply", EVessaUIBlendMode::Multiply, [](float B, float S) { return B * S; }},
		{"screen", EVessaUIBlendMode::Screen, [](float B, float S) { return 1.f - (1.f - B) * (1.f - S); }},
		{"additive", EVessaUIBlendMode::Additive, [](float B, float S) { return std::min(B + S, 1.f); }},
		{"darken", EVessaUIBlendMode::Darken, [](float B, float S) { return std::min(B, S); }},
		{"difference", EVessaUIBlendMode::Difference, [](float B, float S) { return std::abs(B - S); }},
		// Back to plain alpha, the block's draw goes back to its batch without the copy.
		{"alpha again", EVessaUIBlendMode::Alpha, [](float, float S) { return S; }},
	};
	Open(FIntPoint(120, 80));
	Block(FVector2D(0, 0), FVector2D(120, 80), Background, 0.f);
	UVessaWidget* Face = Block(FVector2D(-20, 10), FVector2D(40, 30), FColor(255, 255, 255), 0.f);
	FColor ShadowAsDrawn;
	for (const FCase& Case : Cases)
	{
		SCOPED_TRACE(Case.Name);
		FVessaStyleDropShadow Shadow;
		Shadow.BlendMode = Case.Mode;
		Shadow.Color = ShadowColor;
		Shadow.Opacity = 1.0f;
		Shadow.bUseGlobalLight = false;
		// Light from the left: the shadow lies 30 units to the right of the block, solid to its edge.
		Shadow.Angle = 180.0f;
		Shadow.Distance = 30.0f;
		Shadow.Size = 2.0f;
		Shadow.Spread = 1.0f;
		FVessaLayerEffects Effects;
		Effects.DropShadows = {Shadow};
		if (UVessaLayerStyle* Existing = Face->GetComponent<UVessaLayerStyle>())
		{
			Existing->SetStyle(Effects);
		}
		else
		{
			Style(Face, Effects);
		}
		const VessaPictureTest::FPicture Drawn = Draw();
		ASSERT_FALSE(Drawn.IsEmpty());
		// The block spans x 20..60 and y 15..45 of the picture (y down); its shadow 50..90.
		const FColor Got = Drawn.At(80, 30);
		const FColor Under = Drawn.At(105, 30);
		EXPECT_EQ(Under, Drawn.At(5, 5)) << "past the shadow the background is untouched";
		EXPECT_EQ(Drawn.At(40, 30), FColor(255, 255, 255, 255)) << "the block lies over its shadow";
		if (Case.Mode == EVessaUIBlendMode::Alpha)
		{
			ShadowAsDrawn = Got;
			EXPECT_NEAR(Got.R, ShadowColor.R, 4);
			EXPECT_NEAR(Got.G, ShadowColor.G, 4);
			EXPECT_NEAR(Got.B, ShadowColor.B, 4);
			continue;
		}
		auto Expected = [&](uint8 B, uint8 S) {
			const FLinearColor Mixed(Case.Blend(FLinearColor(FColor(B, 0, 0)).R, FLinearColor(FColor(S, 0, 0)).R), 0.f, 0.f);
			return float(Mixed.ToFColorSRGB().R);
		};
		EXPECT_NEAR(float(Got.R), Expected(Under.R, ShadowAsDrawn.R), 2.5f);
		EXPECT_NEAR(float(Got.G), Expected(Under.G, ShadowAsDrawn.G), 2.5f);
		EXPECT_NEAR(float(Got.B), Expected(Under.B, ShadowAsDrawn.B), 2.5f);
	}
}
