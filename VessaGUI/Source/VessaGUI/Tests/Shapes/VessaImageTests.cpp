/*
 * Builds image and custom mesh visuals in a small test world and reads back the vertices, indices,
 * textures and colours they produce. A test changes a brush or a mesh source, then calls Built,
 * which updates the geometry, waits for any worker still using it and returns a reference. That
 * reference is to the visual's live geometry, so values to be compared across two builds are
 * copied out first. Other tests read the dirty flags between builds to see how much work a change
 * asks for.
 */
#include "Materials/MaterialInterface.h"
#include "Slate/SlateTextureAtlasInterface.h"
#include "UObject/ScriptClass.h"
#include "Misc/OutputDeviceRedirector.h"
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
	// Start and size in texture coordinates: the region covers U from 0.25 to 0.75 and V from 0 to
	// 0.5, whichever atlas is set. Two sprites on one atlas therefore differ only as objects.
	FSlateAtlasData GetSlateAtlasData() const override { return FSlateAtlasData(Atlas, FVector2D(0.25, 0.0), FVector2D(0.5, 0.5)); }
	// Null until a test sets it.
	UTexture* Atlas = nullptr;
};

namespace
{
class VessaImageVisual : public FShapesWorld
{
protected:
	// The default of 100 by 100 puts the edges at -50 and 50, which the rounded box checks count
	// on.
	UVessaImage* Image(float W = 100.0f, float H = 100.0f) { return MakeVisual<UVessaImage>(W, H); }
	static const FVessaUIGeometry& Built(UVessaVisualBatchMesh* V)
	{
		V->UpdateGeometry();
		// A large mesh moves its vertices into canvas space on a worker; a canvas waits for that
		// before it draws, and so does the test before it reads or builds again.
		while (V->GetGeometry()->bInUse.load() != 0)
		{
			// Gives up the time slice so that the worker can finish even when cores are scarce.
			FPlatformProcess::YieldThread();
		}
		return *V->GetGeometry();
	}
};
}

TEST_F(VessaImageVisual, NewImageDrawsTheWhiteSpriteAsAQuad)
{
	UVessaImage* I = Image();
	EXPECT_EQ(I->GetBrush().ResourceObject, White);
	// An image starts with the Image draw type, while a brush made on its own starts with Box.
	EXPECT_EQ(I->GetBrush().DrawAs, EVessaUIImageBrushDrawType::Image);
	EXPECT_TRUE(I->IsListeningToSprite());
	const FVessaUIGeometry& G = Built(I);
	EXPECT_EQ(G.LocalVertices.Num(), 4);
	EXPECT_EQ(G.Texture.Get(), White->GetAtlasTexture());
	// The natural size comes from the white sprite, 4 by 4, and not from the 100 by 100 widget.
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
	// The count is one centre vertex plus four corners of segments + 1 vertices each: 6 segments
	// give 1 + 4 * 7 = 29. Segments are held between 1 and 32, so 0 and -4 give 9 like 1 does, and
	// 1000 gives 1 + 4 * 33 = 133.
	for (const FCase& C : {FCase{0, 9}, FCase{1, 9}, FCase{1000, 133}, FCase{-4, 9}, FCase{6, 29}})
	{
		FVessaUIImageBrush Brush = I->GetBrush();
		Brush.DrawAs = EVessaUIImageBrushDrawType::RoundedBox;
		Brush.CornerSegments = C.Segments;
		// Far beyond half the side, so each radius is cut to 50 and the box turns into a circle.
		Brush.CornerRadius = FVector4f(500.0f, 500.0f, 500.0f, 500.0f);
		I->SetBrush(Brush);
		const FVessaUIGeometry& G = Built(I);
		ASSERT_EQ(G.LocalVertices.Num(), C.Vertices) << C.Segments;
		// A fan around the centre has one triangle per rim vertex: 29 vertices make 28 triangles,
		// or 84 indices.
		EXPECT_EQ(G.Indices.Num(), 3 * (C.Vertices - 1));
		// Radii at the limit: every rim point on the circle of radius 50.
		for (int32 V = 1; V < G.LocalVertices.Num(); ++V)
		{
			// Vertex 0 is the centre and is left out. Y runs to the right and Z upwards.
			const FVector3f P = G.LocalVertices[V].Position;
			EXPECT_NEAR(std::sqrt(P.Y * P.Y + P.Z * P.Z), 50.0f, 1e-3f);
		}
	}
	// The brush's corners run X top-left, Y top-right, Z bottom-right, W bottom-left.
	FVessaUIImageBrush Brush = I->GetBrush();
	// One segment means two vertices per corner, so the corner at place n, counted from 0, starts
	// at vertex 1 + 2n.
	Brush.CornerSegments = 1;
	Brush.CornerRadius = FVector4f(10.0f, 0.0f, 0.0f, 0.0f);
	I->SetBrush(Brush);
	const FVessaUIGeometry& G = Built(I);
	// Top-left is the fourth corner: vertices 7 and 8.
	EXPECT_FLOAT_EQ(G.LocalVertices[7].Position.Y, -40.0f);
	EXPECT_FLOAT_EQ(G.LocalVertices[7].Position.Z, 50.0f);
	// The first corner is the bottom-left one. Its radius is 0, so its vertices sit on the corner
	// itself.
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
	// A plain texture is not a sprite, so the image drops the registration it had for the white
	// one.
	EXPECT_FALSE(I->IsListeningToSprite());
	const FVessaUIGeometry& Quad = Built(I);
	EXPECT_EQ(Quad.LocalVertices.Num(), 4) << "no margins: a simple quad";
	EXPECT_EQ(Quad.Texture.Get(), Texture);
	EXPECT_FLOAT_EQ(I->GetPreferredWidth(), 32.0f);

	Brush.Margin = FMargin(0.25f, 0.25f, 0.25f, 0.25f);
	I->SetBrush(Brush);
	// Margins cut the quad into nine parts, which share a grid of 4 by 4 vertices.
	EXPECT_EQ(Built(I).LocalVertices.Num(), 16);

	Brush.DrawAs = EVessaUIImageBrushDrawType::Tiled;
	I->SetBrush(Brush);
	const FVessaUIGeometry& Tiles = Built(I);
	// 100 wide with tiles of 32: four columns, the last 4 wide; as many rows.
	EXPECT_EQ(Tiles.LocalVertices.Num(), 4 * 4 * 4);
	// Each tile has four vertices of its own, so 12 and 13 belong to the fourth tile of the first
	// row, which is 100 - 3 * 32 = 4 wide.
	EXPECT_FLOAT_EQ(Tiles.LocalVertices[13].Position.Y - Tiles.LocalVertices[12].Position.Y, 4.0f);

	I->SetBrushFillAmount(1.5f);
	// Fill amounts above 1 are cut to 1.
	EXPECT_FLOAT_EQ(I->GetBrush().FillAmount, 1.0f);

	// A tint multiplies the widget's colour, truncating.
	Brush.DrawAs = EVessaUIImageBrushDrawType::Image;
	Brush.TintColor = FColor(128, 128, 128, 255);
	I->SetBrush(Brush);
	I->SetColor(FColor(255, 127, 0, 255));
	// Per channel, 127 * 128 / 255 is 63.7 and becomes 63, while 255 * 128 / 255 stays 128.
	EXPECT_EQ(Built(I).VertexAttributes[0].Color, FColor(128, 63, 0, 255));

	// A material draws with the white texture.
	UMaterial* Material = NewObject<UMaterial>(GetTransientPackage());
	I->SetBrush_Material(Material);
	EXPECT_EQ(I->GetMaterialToCreateGeometry(), Material);
	EXPECT_EQ(I->GetTextureToCreateGeometry(), WhiteTexture);

	// No sprite and a size of 0 x 10 keeps the default UVs.
	FVessaUIImageBrush Empty;
	// A new brush starts on the white sprite, so having no sprite takes an explicit null.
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
	// The brush is not set again: the image asks the sprite for its atlas each time, so the change
	// shows at once.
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
	// Setting a fresh brush must also register the image with the white sprite, not just store the
	// pointer.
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
	// An empty mesh still leaves the render flag set.
	EXPECT_TRUE(G.bRenderFlag);
	EXPECT_EQ(Mesh->GetTextureToCreateGeometry(), WhiteTexture);

	UVessaCustomMeshSource_CurvyPlane* Source = NewObject<UVessaCustomMeshSource_CurvyPlane>(Mesh);
	Mesh->SetCustomMesh(Source);
	EXPECT_GT(Built(Mesh).LocalVertices.Num(), 0);
	// Setting the source it already has must not mark anything dirty, so the flags are compared
	// before and after.
	const uint8 Before = Mesh->GetVertexDirtyFlags();
	Mesh->SetCustomMesh(Source);
	EXPECT_EQ(Mesh->GetVertexDirtyFlags(), Before);
}

namespace
{
// Collects log lines while it is in scope: the constructor registers it with the redirector and
// the destructor takes it out again, so it must not outlive its block.
struct FCustomMeshLog : public FOutputDevice
{
	TArray<FString> Lines;
	FCustomMeshLog() { FOutputDeviceRedirector::Get()->AddOutputDevice(this); }
	~FCustomMeshLog() override { FOutputDeviceRedirector::Get()->RemoveOutputDevice(this); }
	// Takes messages of every category and verbosity, so readers have to filter by text.
	void Serialize(const TCHAR* Message, ELogVerbosity::Type, const FName&) override { Lines.Add(Message); }
};
}

TEST_F(VessaImageVisual, CustomMeshRefillsReplaceTheSourcesStripInsteadOfStackingIt)
{
	UVessaWidget* Widget = nullptr;
	UVessaCustomMesh* Mesh = MakeVisual<UVessaCustomMesh>(400.0f, 100.0f, &Widget);
	// Outside the visual, so that holding the source does not hold the visual.
	UVessaCustomMeshSource_Cylinder* Cylinder = NewObject<UVessaCustomMeshSource_Cylinder>(GetTransientPackage());
	Mesh->SetCustomMesh(Cylinder);
	const FVessaUIGeometry& First = Built(Mesh);
	// Each segment boundary has two vertices, so 24 vertices are 11 segments, and at six indices
	// each those make 66.
	ASSERT_EQ(First.LocalVertices.Num(), 24);
	// Copied by value, as the builds below may overwrite what First refers to.
	const FVector3f CanvasCorner = First.VertexAttributes[3].Position;
	const float WideEnd = First.LocalVertices[22].Position.Y;
	const float Row = First.VertexAttributes[3].UV1.X;
	EXPECT_NE(CanvasCorner, FVector3f(0.0f, 0.0f, 0.0f));

	// A colour tween refills every frame: the strip is replaced, its canvas positions and data
	// row stay, and the new colour reaches every vertex.
	for (int32 Step = 0; Step < 3; ++Step)
	{
		// Blue differs in every round, so a colour left over from the round before would be
		// noticed.
		Mesh->SetColor(FColor(10, 20, uint8(30 + Step), 255));
		const FVessaUIGeometry& G = Built(Mesh);
		// A strip added to the old one would give 48 here in the first round.
		ASSERT_EQ(G.LocalVertices.Num(), 24) << Step;
		ASSERT_EQ(G.VertexAttributes.Num(), 24) << Step;
		EXPECT_EQ(G.Indices.Num(), 66) << Step;
		EXPECT_EQ(G.VertexAttributes[3].Position, CanvasCorner) << Step;
		EXPECT_EQ(G.VertexAttributes[3].UV1.X, Row) << Step;
		EXPECT_EQ(G.VertexAttributes[23].Color.B, uint8(30 + Step)) << Step;
	}
	// A resize refills with positions only.
	Widget->SetWidth(200.0f);
	const FVessaUIGeometry& Narrow = Built(Mesh);
	EXPECT_EQ(Narrow.LocalVertices.Num(), 24);
	EXPECT_EQ(Narrow.Indices.Num(), 66);
	EXPECT_LT(Narrow.LocalVertices[22].Position.Y, WideEnd - 1.0f);

	// The source sees the visual's own geometry, and no longer once the visual is gone.
	EXPECT_EQ(Cylinder->GetBoundGeometry(), Mesh->GetGeometry().Get());
	// Once the visual is gone nothing else holds the source, and it has to survive the collection
	// to be asked about its geometry.
	Cylinder->AddToRoot();
	Widget->DestroyWidget();
	CollectGarbage();
	FVector2D UV(-7.0, -7.0);
	EXPECT_EQ(Cylinder->GetBoundGeometry(), nullptr);
	EXPECT_FALSE(Cylinder->GetHitUVbyFaceIndex(nullptr, 0, FVector(0.0, 0.0, 0.0), UV));
	Cylinder->RemoveFromRoot();
}

TEST_F(VessaImageVisual, CustomMeshCylinderRefusesMoreSegmentsThanIndicesCanName)
{
	UVessaCustomMesh* Mesh = MakeVisual<UVessaCustomMesh>(400.0f, 100.0f);
	UVessaCustomMeshSource_Cylinder* Cylinder = NewObject<UVessaCustomMeshSource_Cylinder>(Mesh);
	Mesh->SetCustomMesh(Cylinder);
	struct FCase
	{
		float Angle;
		int32 Vertices;
	};
	// 200000 degrees is 31115 segments; 250000 would be 38891.
	const float Inf = std::numeric_limits<float>::infinity();
	// 31115 segments need 62232 vertices and 38891 would need 77784; the last vertex a 16-bit
	// index can name, 65535, lies between. The closing 45 degrees shows that the mesh fills again
	// after being refused.
	for (const FCase& C : {FCase{200000.0f, 2 * 31115 + 2}, FCase{250000.0f, 0}, FCase{-1e30f, 0}, FCase{Inf, 0}, FCase{45.0f, 24}})
	{
		// Made anew for each case, so warnings of an earlier case are not counted again.
		FCustomMeshLog Log;
		Cylinder->CylinderArcAngle = C.Angle;
		// The angle is written straight into the field, which tells the visual nothing, so the
		// rebuild has to be asked for.
		Mesh->MarkAllDirty();
		const FVessaUIGeometry& G = Built(Mesh);
		EXPECT_EQ(G.LocalVertices.Num(), C.Vertices) << C.Angle;
		// Six indices per segment, with (vertices - 2) / 2 segments: 24 vertices give 11 segments
		// and 66 indices.
		EXPECT_EQ(G.Indices.Num(), C.Vertices ? 6 * (C.Vertices - 2) / 2 : 0) << C.Angle;
		int32 Warnings = 0;
		for (const FString& Line : Log.Lines)
		{
			Warnings += Line.Contains(TEXT("segments; the mesh is left empty")) ? 1 : 0;
		}
		EXPECT_EQ(Warnings, C.Vertices ? 0 : 1) << C.Angle;
	}
}

TEST_F(VessaImageVisual, ScriptCustomMeshDrawsItsSourceUnlessItBuildsItsOwn)
{
	// Kept in statics so that a repeated run in the same process reuses the classes instead of
	// creating the same names again.
	static UClass* Plain = nullptr;
	static UClass* Building = nullptr;
	if (!Plain)
	{
		Plain = UE::CoreUObject::CreateScriptClass(UVessaCustomMesh::StaticClass(), TEXT("ScriptCustomMeshPlain"));
		Building = UE::CoreUObject::CreateScriptClass(UVessaCustomMesh::StaticClass(), TEXT("ScriptCustomMeshBuilding"));
		// Overrides the event on this class only. The helper is looked up by parameter name in the
		// event's parameter block.
		UE::CoreUObject::OverrideEvent(Building, TEXT("ReceiveOnUpdateGeometry"), [](UObject*, UFunction* F, void* Parms) {
			UVessaUIGeometryHelper* Helper = *F->GetParam<UVessaUIGeometryHelper*>(Parms, TEXT("InGeometryHelper"));
			Helper->AddVertexSimple(FVector(0.0, 1.0, 1.0), FColor(1, 2, 3, 4), FVector2D(0.0, 0.0));
		});
	}
	struct FCase
	{
		UClass* Class;
		int32 Vertices;
	};
	// 24 is the cylinder's own strip; 1 means the script's single vertex stands and the source was
	// not drawn.
	for (const FCase& C : {FCase{Plain, 24}, FCase{Building, 1}})
	{
		UVessaWidget* Widget = VessaWidgetTests::MakeWidget(World, *C.Class->GetName());
		Root->AddChild(Widget);
		Widget->SetWidth(400.0f);
		Widget->SetHeight(100.0f);
		auto* Mesh = static_cast<UVessaCustomMesh*>(Widget->CreateNewVisual(C.Class));
		VessaWidgetTests::StartTree(Root);
		Mesh->SetCustomMesh(NewObject<UVessaCustomMeshSource_Cylinder>(Mesh));
		EXPECT_EQ(Built(Mesh).LocalVertices.Num(), C.Vertices) << TCHAR_TO_UTF8(*C.Class->GetName());
		// The colour change forces a second fill, which must replace the first and not add to it.
		Mesh->SetColor(FColor(9, 9, 9, 255));
		EXPECT_EQ(Built(Mesh).LocalVertices.Num(), C.Vertices) << TCHAR_TO_UTF8(*C.Class->GetName());
	}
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
	// Building settles the pending changes, so the flags read next come from the following brush
	// alone.
	Built(I);
	constexpr uint8 Shape = UVessaVisualBatchMesh::VertexDirtyTriangles | UVessaVisualBatchMesh::VertexDirtyPosition;
	I->SetBrush_SlateSprite(Region(Page));
	EXPECT_EQ(I->GetVertexDirtyFlags() & Shape, 0) << "the same atlas keeps the quad";
	// Any UV bit will do here; the check after the change of atlas wants the whole mask.
	EXPECT_NE(I->GetVertexDirtyFlags() & UVessaVisualBatchMesh::VertexDirtyUV, 0);
	Built(I);
	I->SetBrush_SlateSprite(Region(OtherPage));
	EXPECT_EQ(I->GetVertexDirtyFlags() & UVessaVisualBatchMesh::VertexDirtyUV, UVessaVisualBatchMesh::VertexDirtyUV);
	EXPECT_EQ(Built(I).Texture.Get(), OtherPage) << "another atlas is drawn from";
}
