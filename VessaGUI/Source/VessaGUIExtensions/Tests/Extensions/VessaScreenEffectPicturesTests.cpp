// Screen effects as a player sees them: drawn through the renderer into a 320 x 200 target over a
// striped and spotted backdrop, and compared with the reference pictures in Pictures/ beside
// these tests.
#include "Engine/TextureRenderTarget2D.h"
#include "Extensions/VessaBackgroundBlur.h"
#include "Extensions/VessaGlass.h"
#include "Shapes/VessaRectBlock.h"
#include "Shapes/VessaShapeBlendGroup.h"
#include "VessaExtensionsTestWorld.h"
#include "VessaPictureTest.h"

namespace VessaScreenEffectPictures
{
const TCHAR* const ReferenceFolder = TEXT("VessaGUI/Source/VessaGUIExtensions/Tests/Pictures");
const FIntPoint PictureSize(320, 200);
} // namespace VessaScreenEffectPictures

namespace VSEP = VessaScreenEffectPictures;

class FVessaScreenEffectPictures : public VessaExtensionsTests::FExtensionsWorld
{
protected:
	void SetUp() override
	{
		FExtensionsWorld::SetUp();
		Target = VessaPictureTest::DrawRootIntoTarget(Root, VSEP::PictureSize);
		ASSERT_NE(Target, nullptr);
		// Something for the effects to work on: a dark screen with coloured bars and spots.
		Block(Root, FVector2D(0, 0), FVector2D(VSEP::PictureSize), FColor(27, 30, 38), 0.f);
		const FColor Colors[] = {FColor(224, 108, 117), FColor(229, 192, 123), FColor(152, 195, 121), FColor(86, 182, 194), FColor(97, 175, 239),
			FColor(198, 120, 221)};
		for (int32 Index = 0; Index < 6; ++Index)
		{
			Block(Root, FVector2D(-135.0 + Index * 54.0, 0), FVector2D(24, 200), Colors[Index], 0.f);
			Block(Root, FVector2D(-108.0 + Index * 54.0, Index % 2 ? 60.0 : -60.0), FVector2D(30, 30), Colors[5 - Index], 15.f);
		}
	}

	UVessaWidget* Add(UVessaWidget* Parent, FVector2D Centre, FVector2D Size)
	{
		UVessaWidget* Widget = VessaExtensionsTests::MakeWidget(World, TEXT("Part"));
		Parent->AddChild(Widget);
		Widget->SetWidth(float(Size.X));
		Widget->SetHeight(float(Size.Y));
		Widget->SetAnchoredPosition(Centre);
		return Widget;
	}
	UVessaWidget* Block(UVessaWidget* Parent, FVector2D Centre, FVector2D Size, FColor Color, float Radius)
	{
		UVessaWidget* Widget = Add(Parent, Centre, Size);
		UVessaRectBlock* Face = Cast<UVessaRectBlock>(Widget->CreateNewVisual(UVessaRectBlock::StaticClass()));
		Face->SetCornerRadiusUnitMode(EVessaRectBlockUnitMode::Value);
		Face->SetCornerRadius(FVector4f(Radius, Radius, Radius, Radius));
		Face->SetColor(Color);
		return Widget;
	}
	VessaPictureTest::FPicture Draw()
	{
		VessaExtensionsTests::StartTree(Root);
		// One frame: what it draws is what a player sees from the first frame on.
		Frame();
		World->SendAllEndOfFrameUpdates();
		return VessaPictureTest::CaptureCanvas(Canvas);
	}
	FString Reference(const TCHAR* Name) const { return VessaPictureTest::ReferencePath(VSEP::ReferenceFolder, Name); }

	UTextureRenderTarget2D* Target = nullptr;
};

// A blurred pane larger than the panel that clips it: the backdrop is blurred inside the
// panel's rounded bounds only, and stays sharp around it.
TEST_F(FVessaScreenEffectPictures, ABlurredPaneInsideAClipBlursOnlyWithinTheClip)
{
	UVessaWidget* Panel = Add(Root, FVector2D(0, 0), FVector2D(180, 110));
	Panel->SetClipping(EVessaWidgetClipping::ClipToBounds);
	Panel->SetClippingCornerRadius(FVector4f(16, 16, 16, 16));
	UVessaWidget* Pane = Add(Panel, FVector2D(30, 0), FVector2D(280, 180));
	UVessaBackgroundBlur* Blur = Cast<UVessaBackgroundBlur>(Pane->CreateNewVisual(UVessaBackgroundBlur::StaticClass()));
	ASSERT_NE(Blur, nullptr);
	Blur->SetBlurStrength(1.f);
	EXPECT_PICTURE(Draw(), Reference(TEXT("Blur.InsideClip")));
}

// A glass pane over a shape blend group of three members takes the group's outline: the members'
// smoothly joined shapes are glass, the rest of the pane's rectangle shows the backdrop.
TEST_F(FVessaScreenEffectPictures, AGlassPaneOverAShapeBlendGroupTakesTheGroupsOutline)
{
	UVessaWidget* Pane = Add(Root, FVector2D(0, 0), FVector2D(260, 120));
	UVessaGlass* Glass = Cast<UVessaGlass>(Pane->CreateNewVisual(UVessaGlass::StaticClass()));
	ASSERT_NE(Glass, nullptr);
	Glass->SetGlassTint(FColor(255, 255, 255, 255), 0.25f);
	const FVector2D Places[] = {FVector2D(-80, 0), FVector2D(0, 20), FVector2D(80, 0)};
	for (const FVector2D& Place : Places)
	{
		UVessaWidget* Member = Add(Pane, Place, FVector2D(70, 70));
		UVessaRectBlock* Shape = Cast<UVessaRectBlock>(Member->CreateNewVisual(UVessaRectBlock::StaticClass()));
		Shape->SetCornerRadiusUnitMode(EVessaRectBlockUnitMode::Value);
		Shape->SetCornerRadius(FVector4f(35, 35, 35, 35));
		// The members lend the group their shapes and draw nothing themselves.
		Shape->SetColor(FColor(255, 255, 255, 0));
	}
	VessaExtensionsTests::StartTree(Root);
	UVessaShapeBlendGroup* Group = Pane->AddComponent<UVessaShapeBlendGroup>();
	Group->SetSmoothness(24.f);
	VessaExtensionsTests::StartTree(Root);
	Group->Refresh();
	Glass->SetShape(EVessaGlassShape::ShapeBlend);
	const VessaPictureTest::FPicture Drawn = Draw();
	EXPECT_TRUE(Glass->HasBlendBounds());
	EXPECT_PICTURE(Drawn, Reference(TEXT("Glass.ShapeBlendGroup")));
}
