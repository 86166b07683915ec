#include "Materials/MaterialInterface.h"
#include "Slate/SlateTextureAtlasInterface.h"
#include "Visuals/VessaCustomMesh.h"
#include "Visuals/VessaImage.h"
#include "VessaShapesTestWorld.h"

using VessaShapeTests::FShapesWorld;

// An engine atlas sprite: a region of a shared texture, drawn from that texture.
class UVessaTestAtlasSprite : public UObject, public ISlateTextureAtlasInterface
{
	UCLASS_BODY(UVessaTestAtlasSprite, UObject, VessaGUITests)
	IMPLEMENTS_INTERFACE(ISlateTextureAtlasInterface)

public:
	FSlateAtlasData GetSlateAtlasData() const override { return FSlateAtlasData(Atlas, FVector2D(0.25, 0.0), FVector2D(0.5, 0.5)); }
	UTexture* Atlas = nullptr;
};

namespace
{
class VessaImageVisual : public FShapesWorld
{
protected:
	UVessaImage* Image(float W = 100.0f, float H = 100.0f) { return MakeVisual<UVessaImage>(W, H); }
	static const FVessaUIGeometry& Built(UVessaVisualBatchMesh* V)
	{
		V->UpdateGeometry();
		return *V->GetGeometry();
	}
};
}

TEST_F(VessaImageVisual, NewImageDrawsTheWhiteSpriteAsAQuad)
{
	UVessaImage* I = Image();
	EXPECT_EQ(I->GetBrush().ResourceObject, White);
	EXPECT_EQ(I->GetBrush().DrawAs, EVessaUIImageBrushDrawType::Image);
	EXPECT_TRUE(I->IsListeningToSprite());
	const FVessaUIGeometry& G = Built(I);
	EXPECT_EQ(G.LocalVertices.Num(), 4);
	EXPECT_EQ(G.Texture.Get(), White->GetAtlasTexture());
	EXPECT_FLOAT_EQ(I->GetPreferredWidth(), 4.0f);
	EXPECT_FLOAT_EQ(I->GetPreferredHeight(), 4.0f);
	EXPECT_EQ(I->SpriteRenderGetSprite_Implementation(), White);
}

TEST_F(VessaImageVisual, RoundedBoxSegmentsAndClampedRadii)
{
	UVessaImage* I = Image();
	struct FCase
	{
		int32 Segments;
		int32 Vertices;
	};
	for (const FCase& C : {FCase{0, 9}, FCase{1, 9}, FCase{1000, 133}, FCase{-4, 9}, FCase{6, 29}})
	{
		FVessaUIImageBrush Brush = I->GetBrush();
		Brush.DrawAs = EVessaUIImageBrushDrawType::RoundedBox;
		Brush.CornerSegments = C.Segments;
		Brush.CornerRadius = FVector4f(500.0f, 500.0f, 500.0f, 500.0f);
		I->SetBrush(Brush);
		const FVessaUIGeometry& G = Built(I);
		ASSERT_EQ(G.LocalVertices.Num(), C.Vertices) << C.Segments;
		EXPECT_EQ(G.Indices.Num(), 3 * (C.Vertices - 1));
		// Radii at the limit: every rim point on the circle of radius 50.
		for (int32 V = 1; V < G.LocalVertices.Num(); ++V)
		{
			const FVector3f P = G.LocalVertices[V].Position;
			EXPECT_NEAR(std::sqrt(P.Y * P.Y + P.Z * P.Z), 50.0f, 1e-3f);
		}
	}
	// The brush's corners run X top-left, Y top-right, Z bottom-right, W bottom-left.
	FVessaUIImageBrush Brush = I->GetBrush();
	Brush.CornerSegments = 1;
	Brush.CornerRadius = FVector4f(10.0f, 0.0f, 0.0f, 0.0f);
	I->SetBrush(Brush);
	const FVessaUIGeometry& G = Built(I);
	// Top-left is the fourth corner: vertices 7 and 8.
	EXPECT_FLOAT_EQ(G.LocalVertices[7].Position.Y, -40.0f);
	EXPECT_FLOAT_EQ(G.LocalVertices[7].Position.Z, 50.0f);
	EXPECT_FLOAT_EQ(G.LocalVertices[1].Position.Y, -50.0f);
	EXPECT_FLOAT_EQ(G.LocalVertices[1].Position.Z, -50.0f);
}

TEST_F(VessaImageVisual, TexturesBoxesTilesAndFill)
{
	UVessaImage* I = Image();
	UTexture2D* Texture = VessaWidgetTests::MakeCoordinateTexture(32, 32);
	FVessaUIImageBrush Brush;
	Brush.ResourceObject = Texture;
	Brush.DrawAs = EVessaUIImageBrushDrawType::Box;
	I->SetBrush(Brush);
	EXPECT_FALSE(I->IsListeningToSprite());
	const FVessaUIGeometry& Quad = Built(I);
	EXPECT_EQ(Quad.LocalVertices.Num(), 4) << "no margins: a simple quad";
	EXPECT_EQ(Quad.Texture.Get(), Texture);
	EXPECT_FLOAT_EQ(I->GetPreferredWidth(), 32.0f);

	Brush.Margin = FMargin(0.25f, 0.25f, 0.25f, 0.25f);
	I->SetBrush(Brush);
	EXPECT_EQ(Built(I).LocalVertices.Num(), 16);

	Brush.DrawAs = EVessaUIImageBrushDrawType::Tiled;
	I->SetBrush(Brush);
	const FVessaUIGeometry& Tiles = Built(I);
	// 100 wide with tiles of 32: four columns, the last 4 wide; as many rows.
	EXPECT_EQ(Tiles.LocalVertices.Num(), 4 * 4 * 4);
	EXPECT_FLOAT_EQ(Tiles.LocalVertices[13].Position.Y - Tiles.LocalVertices[12].Position.Y, 4.0f);

	I->SetBrushFillAmount(1.5f);
	EXPECT_FLOAT_EQ(I->GetBrush().FillAmount, 1.0f);

	// A tint multiplies the widget's colour, truncating.
	Brush.DrawAs = EVessaUIImageBrushDrawType::Image;
	Brush.TintColor = FColor(128, 128, 128, 255);
	I->SetBrush(Brush);
	I->SetColor(FColor(255, 127, 0, 255));
	EXPECT_EQ(Built(I).VertexAttributes[0].Color, FColor(128, 63, 0, 255));

	// A material draws with the white texture.
	UMaterial* Material = NewObject<UMaterial>(GetTransientPackage());
	I->SetBrush_Material(Material);
	EXPECT_EQ(I->GetMaterialToCreateGeometry(), Material);
	EXPECT_EQ(I->GetTextureToCreateGeometry(), WhiteTexture);

	// No sprite and a size of 0 x 10 keeps the default UVs.
	FVessaUIImageBrush Empty;
	Empty.ResourceObject = nullptr;
	Empty.ImageSize = FVector2f(0.0f, 10.0f);
	I->SetBrush(Empty);
	const FVessaUISpriteInfo Info = I->GetBrushSpriteInfo();
	EXPECT_EQ(Info.MinUV, FVector2f(0.0f, 0.0f));
	EXPECT_EQ(Info.MaxUV, FVector2f(1.0f, 1.0f));
}

TEST_F(VessaImageVisual, AnAtlasSpriteDrawsFromItsAtlasTexture)
{
	UVessaImage* I = Image();
	UVessaTestAtlasSprite* Sprite = NewObject<UVessaTestAtlasSprite>(GetTransientPackage());
	Sprite->Atlas = VessaWidgetTests::MakeCoordinateTexture(32, 32);
	I->SetBrush_SlateSprite(Sprite);
	EXPECT_FALSE(I->IsListeningToSprite());
	EXPECT_EQ(Built(I).Texture.Get(), Sprite->Atlas);
	EXPECT_EQ(I->GetMaterialToCreateGeometry(), nullptr);
	Sprite->Atlas = nullptr;
	EXPECT_EQ(I->GetTextureToCreateGeometry(), WhiteTexture) << "an atlas sprite without its atlas draws white";
}

// Wherever a brush is made it starts on the white sprite, except in a class default object,
// which is made before content loads.
TEST_F(VessaImageVisual, ABrushStartsOnTheWhiteSprite)
{
	const FVessaUIImageBrush Brush;
	EXPECT_EQ(Brush.ResourceObject, White);
	EXPECT_EQ(Brush.DrawAs, EVessaUIImageBrushDrawType::Box);
	EXPECT_EQ(GetDefault<UVessaImage>()->GetBrush().ResourceObject, nullptr);
	UVessaImage* I = Image();
	I->SetBrush(FVessaUIImageBrush());
	EXPECT_TRUE(I->IsListeningToSprite());
	EXPECT_EQ(Built(I).Texture.Get(), White->GetAtlasTexture());
}

TEST_F(VessaImageVisual, SpriteChangesMoveTheRegistration)
{
	UVessaImage* I = Image();
	UVessaUISpriteData* Other = NewObject<UVessaUISpriteData>(GetTransientPackage());
	Other->SpriteTexture = VessaWidgetTests::MakeCoordinateTexture(8, 6);
	Other->SpriteInfo.Width = 8;
	Other->SpriteInfo.Height = 6;
	I->SetBrush_VessaUISprite(Other);
	EXPECT_TRUE(I->IsListeningToSprite());
	EXPECT_FLOAT_EQ(I->GetPreferredWidth(), 8.0f);
	EXPECT_FLOAT_EQ(I->GetPreferredHeight(), 6.0f);
	I->SetBrush_VessaUISprite(nullptr);
	EXPECT_FALSE(I->IsListeningToSprite());
	// Without a sprite the brush's own size is the natural size.
	EXPECT_FLOAT_EQ(I->GetPreferredWidth(), 32.0f);
}

TEST_F(VessaImageVisual, CustomMeshWithoutASource)
{
	UVessaCustomMesh* Mesh = MakeVisual<UVessaCustomMesh>(100.0f, 100.0f);
	EXPECT_TRUE(Mesh->SupportsDrawCallBatching());
	const FVessaUIGeometry& G = Built(Mesh);
	EXPECT_EQ(G.LocalVertices.Num(), 0);
	EXPECT_TRUE(G.bRenderFlag);
	EXPECT_EQ(Mesh->GetTextureToCreateGeometry(), WhiteTexture);

	UVessaCustomMeshSource_CurvyPlane* Source = NewObject<UVessaCustomMeshSource_CurvyPlane>(Mesh);
	Mesh->SetCustomMesh(Source);
	EXPECT_GT(Built(Mesh).LocalVertices.Num(), 0);
	const uint8 Before = Mesh->GetVertexDirtyFlags();
	Mesh->SetCustomMesh(Source);
	EXPECT_EQ(Mesh->GetVertexDirtyFlags(), Before);
}

// Moving to another region of the same atlas only moves the texture coordinates; another atlas
// or another kind of resource rebuilds the quad.
TEST_F(VessaImageVisual, AnotherRegionOfTheSameAtlasOnlyMovesTheUVs)
{
	UVessaImage* I = Image();
	UTexture2D* Page = VessaWidgetTests::MakeCoordinateTexture(32, 32);
	UTexture2D* OtherPage = VessaWidgetTests::MakeCoordinateTexture(32, 32);
	auto Region = [](UTexture* Atlas) {
		UVessaTestAtlasSprite* Sprite = NewObject<UVessaTestAtlasSprite>();
		Sprite->Atlas = Atlas;
		return Sprite;
	};
	I->SetBrush_SlateSprite(Region(Page));
	Built(I);
	constexpr uint8 Shape = UVessaVisualBatchMesh::VertexDirtyTriangles | UVessaVisualBatchMesh::VertexDirtyPosition;
	I->SetBrush_SlateSprite(Region(Page));
	EXPECT_EQ(I->GetVertexDirtyFlags() & Shape, 0) << "the same atlas keeps the quad";
	EXPECT_NE(I->GetVertexDirtyFlags() & UVessaVisualBatchMesh::VertexDirtyUV, 0);
	Built(I);
	I->SetBrush_SlateSprite(Region(OtherPage));
	EXPECT_EQ(I->GetVertexDirtyFlags() & UVessaVisualBatchMesh::VertexDirtyUV, UVessaVisualBatchMesh::VertexDirtyUV);
	EXPECT_EQ(Built(I).Texture.Get(), OtherPage) << "another atlas is drawn from";
}
