// Tiled images as a player sees them: the canvas through the renderer into a render target,
// compared with the reference pictures in Pictures/ beside these tests.
#include "Engine/TextureRenderTarget2D.h"
#include "Misc/OutputDeviceCapture.h"
#include "VessaPictureTest.h"
#include "VessaShapesTestWorld.h"
#include "Visuals/VessaImage.h"

namespace VessaTiledImagePictures
{
const TCHAR* const ReferenceFolder = TEXT("VessaGUI/Source/VessaGUI/Tests/Pictures");

// A square texture of two colours in a checker of Cell-texel squares.
UTexture2D* Checker(int32 Size, int32 Cell, FColor A, FColor B)
{
	UTexture2D* Texture = UTexture2D::CreateTransient(Size, Size, PF_B8G8R8A8);
	uint8* Texels = static_cast<uint8*>(Texture->GetPlatformData()->Mips[0].BulkData.Lock(LOCK_READ_WRITE));
	for (int32 Y = 0; Y < Size; ++Y)
	{
		for (int32 X = 0; X < Size; ++X)
		{
			const FColor C = ((X / Cell) + (Y / Cell)) % 2 ? B : A;
			uint8* T = Texels + (Y * Size + X) * 4;
			T[0] = C.B;
			T[1] = C.G;
			T[2] = C.R;
			T[3] = C.A;
		}
	}
	Texture->GetPlatformData()->Mips[0].BulkData.Unlock();
	Texture->UpdateResource();
	return Texture;
}
} // namespace VessaTiledImagePictures

namespace VTI = VessaTiledImagePictures;

class FTiledImagePictures : public VessaShapeTests::FShapesWorld
{
protected:
	UVessaImage* Tiled(FVector2D Centre, FVector2D Size, UTexture2D* Texture)
	{
		UVessaWidget* Widget = VessaWidgetTests::MakeWidget(World, TEXT("Tiles"));
		Root->AddChild(Widget);
		Widget->SetWidth(float(Size.X));
		Widget->SetHeight(float(Size.Y));
		Widget->SetAnchoredPosition(Centre);
		UVessaImage* Image = Cast<UVessaImage>(Widget->CreateNewVisual(UVessaImage::StaticClass()));
		FVessaUIImageBrush Brush;
		Brush.ResourceObject = Texture;
		// A texture's tile is the brush's image size.
		Brush.ImageSize = FVector2f(float(Texture->GetSizeX()), float(Texture->GetSizeY()));
		Brush.DrawAs = EVessaUIImageBrushDrawType::Tiled;
		Image->SetBrush(Brush);
		return Image;
	}
};

// Left, 16-texel checker tiles fill their box, the last column and row cut short; right, tiles of
// one texel would need 151 x 121 quads, more than 16-bit indices reach: that image is left out
// with a warning instead of drawing triangles that wrap back onto its first tiles.
TEST_F(FTiledImagePictures, TilesBeyondWhatOneElementCanIndexAreLeftOutWithAWarning)
{
	UTextureRenderTarget2D* Target = VessaPictureTest::DrawRootIntoTarget(Root, FIntPoint(320, 160));
	ASSERT_NE(Target, nullptr);
	UVessaImage* Fits = Tiled(FVector2D(-80.0, 0.0), FVector2D(150.0, 120.0), VTI::Checker(16, 8, FColor(229, 192, 123), FColor(86, 182, 194)));
	UVessaImage* TooMany = Tiled(FVector2D(80.0, 0.0), FVector2D(150.0, 120.0), VTI::Checker(1, 1, FColor(224, 108, 117), FColor(224, 108, 117)));
	FOutputDeviceCapture Capture;
	VessaWidgetTests::StartTree(Root);
	for (int32 Index = 0; Index < 3; ++Index)
	{
		Frame();
		World->SendAllEndOfFrameUpdates();
	}
	EXPECT_EQ(Fits->GetGeometry()->VertexAttributes.Num(), 4 * 10 * 8);
	EXPECT_EQ(TooMany->GetGeometry()->VertexAttributes.Num(), 0);
	EXPECT_GE(Capture.CountContaining(TEXT("151 x 121 tiles need more vertices than one UI element can draw")), 1);
	EXPECT_PICTURE(VessaPictureTest::CaptureCanvas(Canvas), VessaPictureTest::ReferencePath(VTI::ReferenceFolder, TEXT("Image.TiledBeyondTheIndexLimit")));
}
