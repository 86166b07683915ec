// Screen effects as the renderer draws them into a canvas's target: a blur kept inside the clip of
// its widget, and a glass pane that takes the outline of its shape blend group.
#include "Engine/TextureRenderTarget2D.h"
#include "Extensions/VessaBackgroundBlur.h"
#include "Extensions/VessaGlass.h"
#include "Shapes/VessaRectBlock.h"
#include "Shapes/VessaShapeBlendGroup.h"
#include "TextureResource.h"
#include "VessaExtensionsTestWorld.h"
#include "Visuals/VessaTexture.h"

namespace
{
constexpr int32 EffectPictureWidth = 96;
constexpr int32 EffectPictureHeight = 64;

// The root canvas draws into a 96 × 64 target each frame over a backdrop of 8-pixel vertical
// stripes, red from x = -48 on, then blue, and so on; canvas (0, 0) is the target's centre, y up.
class FVessaScreenEffectPixels : public VessaExtensionsTests::FExtensionsWorld
{
protected:
	void SetUp() override
	{
		FExtensionsWorld::SetUp();
		// The canvas sizes its target by its widget: one canvas unit to a pixel.
		Root->SetWidth(float(EffectPictureWidth));
		Root->SetHeight(float(EffectPictureHeight));
		Target = NewObject<UTextureRenderTarget2D>(World);
		Target->InitCustomFormat(EffectPictureWidth, EffectPictureHeight, PF_B8G8R8A8, true);
		Target->UpdateResourceImmediate(true);
		Canvas->SetRenderTargetUpdateMode(EVessaCanvasRenderTargetUpdateMode::Always);
		Canvas->SetRenderMode(EVessaRenderMode::RenderTarget);
		Canvas->SetRenderTarget(Target);

		UTexture2D* Stripes = UTexture2D::CreateTransient(EffectPictureWidth, EffectPictureHeight, PF_B8G8R8A8);
		FColor* Texels = static_cast<FColor*>(Stripes->GetPlatformData()->Mips[0].BulkData.Lock(LOCK_READ_WRITE));
		for (int32 Y = 0; Y < EffectPictureHeight; ++Y)
			for (int32 X = 0; X < EffectPictureWidth; ++X)
				Texels[Y * EffectPictureWidth + X] = (X / 8) % 2 == 0 ? FColor(255, 0, 0, 255) : FColor(0, 0, 255, 255);
		Stripes->GetPlatformData()->Mips[0].BulkData.Unlock();
		Stripes->UpdateResource();
		UVessaWidget* Backdrop = Add(Root, FVector2D(0, 0), FVector2D(EffectPictureWidth, EffectPictureHeight));
		Cast<UVessaTexture>(Backdrop->CreateNewVisual(UVessaTexture::StaticClass()))->SetTexture(Stripes);
	}

	UVessaWidget* Add(UVessaWidget* Parent, FVector2D Centre, FVector2D Size)
	{
		UVessaWidget* W = VessaExtensionsTests::MakeWidget(World, TEXT("Part"));
		Parent->AddChild(W);
		W->SetWidth(float(Size.X));
		W->SetHeight(float(Size.Y));
		W->SetAnchoredPosition(Centre);
		return W;
	}
	void Draw()
	{
		VessaExtensionsTests::StartTree(Root);
		for (int32 Index = 0; Index < 3; ++Index)
		{
			Frame();
			World->SendAllEndOfFrameUpdates();
		}
		FlushRenderingCommands();
	}
	FLinearColor At(float X, float Y) const
	{
		const int32 Px = FMath::Clamp(FMath::FloorToInt32(X + EffectPictureWidth * 0.5f), 0, EffectPictureWidth - 1);
		const int32 Py = FMath::Clamp(FMath::FloorToInt32(EffectPictureHeight * 0.5f - Y), 0, EffectPictureHeight - 1);
		return Target->GameThread_GetRenderTargetResource()->GetRenderTargetTexture()->ReadTexel(Px, Py);
	}

	UTextureRenderTarget2D* Target = nullptr;
};

// A stripe's own colour, red or blue, with none of its neighbour mixed in.
bool IsSharpEffectStripe(const FLinearColor& C)
{
	return (C.R > 0.98f && C.B < 0.02f) || (C.B > 0.98f && C.R < 0.02f);
}
} // namespace

// The blur covers more than its clipped parent: inside the clip the stripes run together, outside
// it the backdrop stays as sharp as it was drawn.
TEST_F(FVessaScreenEffectPixels, ABlurInsideAClipBlursOnlyWithinTheClip)
{
	UVessaWidget* Clip = Add(Root, FVector2D(0, 0), FVector2D(32, 32));
	Clip->SetClipping(EVessaWidgetClipping::ClipToBounds);
	UVessaWidget* Pane = Add(Clip, FVector2D(0, 0), FVector2D(80, 48));
	UVessaBackgroundBlur* Blur = Cast<UVessaBackgroundBlur>(Pane->CreateNewVisual(UVessaBackgroundBlur::StaticClass()));
	ASSERT_NE(Blur, nullptr);
	Blur->SetBlurStrength(30.f);
	Draw();

	// Stripe centres: x = -44 (red), -36 (blue), ... every 8 units.
	for (const float X : {-12.f, -4.f, 4.f, 12.f})
	{
		EXPECT_FALSE(IsSharpEffectStripe(At(X, 0.f))) << "inside the clip at " << X;
	}
	for (const float X : {-36.f, -28.f, 28.f, 36.f})
	{
		const FLinearColor C = At(X, 0.f);
		EXPECT_TRUE(IsSharpEffectStripe(C)) << "outside the clip at " << X << ": " << C.R << " " << C.G << " " << C.B;
	}
	EXPECT_TRUE(IsSharpEffectStripe(At(-4.f, 20.f))) << "above the clip, inside the blur's rectangle";
}

// The pane is wider than its two members; in shape-blend mode only the members' outline is glass
// (tinted fully green here), the gap between them keeps the backdrop. A rounded-rectangle pane
// tints the gap too.
TEST_F(FVessaScreenEffectPixels, GlassOverAShapeBlendGroupTakesTheGroupsOutline)
{
	UVessaWidget* Pane = Add(Root, FVector2D(0, 0), FVector2D(80, 40));
	UVessaGlass* Glass = Cast<UVessaGlass>(Pane->CreateNewVisual(UVessaGlass::StaticClass()));
	ASSERT_NE(Glass, nullptr);
	Glass->SetGlassTint(FColor(0, 255, 0, 255), 1.f);
	Glass->SetHighlight(FColor::White, 0.f, 0.f, 0.f);
	Glass->SetInnerShadow(0.f, 0.f);
	Glass->SetCornerRadius(FVector4f(0.f, 0.f, 0.f, 0.f));
	for (const float X : {-28.f, 28.f})
	{
		UVessaWidget* Member = Add(Pane, FVector2D(X, 0), FVector2D(16, 16));
		UVessaRectBlock* Block = Cast<UVessaRectBlock>(Member->CreateNewVisual(UVessaRectBlock::StaticClass()));
		// The members lend the group their shapes and draw nothing themselves.
		Block->SetColor(FColor(255, 255, 255, 0));
	}
	VessaExtensionsTests::StartTree(Root);
	UVessaShapeBlendGroup* Group = Pane->AddComponent<UVessaShapeBlendGroup>();
	Group->SetSmoothness(0.f);
	VessaExtensionsTests::StartTree(Root);
	Group->Refresh();

	auto IsGreen = [](const FLinearColor& C) { return C.G > 0.9f && C.R < 0.1f && C.B < 0.1f; };
	Glass->SetShape(EVessaGlassShape::RoundedRect);
	Draw();
	EXPECT_TRUE(IsGreen(At(0.f, 0.f))) << "a rounded-rectangle pane covers the gap";
	EXPECT_TRUE(IsGreen(At(-28.f, 0.f)));

	Glass->SetShape(EVessaGlassShape::ShapeBlend);
	Draw();
	ASSERT_TRUE(Glass->HasBlendBounds());
	for (const float X : {-28.f, -22.f, 28.f, 33.f})
	{
		const FLinearColor C = At(X, 0.f);
		EXPECT_TRUE(IsGreen(C)) << "on a member at " << X << ": " << C.R << " " << C.G << " " << C.B;
	}
	for (const FVector2D P : {FVector2D(0, 0), FVector2D(-10, 0), FVector2D(-28, 14), FVector2D(38, 0)})
	{
		const FLinearColor C = At(float(P.X), float(P.Y));
		EXPECT_TRUE(IsSharpEffectStripe(C)) << "off the members at " << P.X << "," << P.Y << ": " << C.R << " " << C.G << " " << C.B;
	}
}
