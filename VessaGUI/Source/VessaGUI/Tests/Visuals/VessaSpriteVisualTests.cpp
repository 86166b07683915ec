/*
 * Checks the geometry that sprite, texture and empty visuals build, and which parts of it each
 * setter marks for rebuilding. The fixture puts one child under a canvas root; Start gives that
 * child a visual, and tests then change a property, read the marks, call UpdateGeometry and read
 * the vertices. UpdateGeometry clears the marks, so a test that checks the marks of one change
 * must update first. Atlas settings, default white assets and GEngine are process-wide, so SetUp
 * installs them and TearDown takes them out again.
 */
#include "Assets/VessaUIDynamicSpriteAtlasManager.h"
#include "Assets/VessaUISpriteData.h"
#include "Core/VessaCanvas.h"
#include "Core/VessaGUISettings.h"
#include "Core/VessaUIDataAsTexture.h"
#include "Core/VessaUISettings.h"
#include "Core/VessaWidget.h"
#include "Engine/Engine.h"
#include "Engine/Texture2D.h"
#include "Library/VessaUIUtils.h"
#include "RenderingThread.h"
#include "Visuals/VessaSprite.h"
#include "Visuals/VessaTexture.h"
#include "Visuals/VessaVisualEmpty.h"
#include "VessaWidgetTestTypes.h"

#include <gtest/gtest.h>

#include <cstring>

using VessaWidgetTests::MakeWidget;

namespace
{
const FName TagA(TEXT("SpriteVisualA"));
const FName TagB(TEXT("SpriteVisualB"));

UTexture2D* MakeTextureSpriteVisual(int32 W, int32 H) { return VessaWidgetTests::MakeCoordinateTexture(W, H); }

// With a tag, the sprite is meant for that tag's atlas and its size is left unset here. With
// NAME_None it stands alone, and its size is stored in 16 bits, so W and H must stay below 65536.
UVessaUISpriteData* MakeSpriteSpriteVisual(int32 W, int32 H, FName Tag)
{
	UVessaUISpriteData* Sprite = NewObject<UVessaUISpriteData>(GetTransientPackage());
	Sprite->SpriteTexture = MakeTextureSpriteVisual(W, H);
	Sprite->PackingTag = Tag;
	if (Tag.IsNone())
	{
		// A sprite with its own texture carries its size in its asset.
		Sprite->SpriteInfo.Width = uint16(W);
		Sprite->SpriteInfo.Height = uint16(H);
	}
	return Sprite;
}

// An engine with the atlas manager, two small atlas tags, the plug-in's default white sprite and
// texture, and a root widget with a canvas holding one 100 x 100 child, pivot 0.5.
class VessaImageVisuals : public testing::Test
{
protected:
	void SetUp() override
	{
		Engine = NewObject<UEngine>(GetTransientPackage(), UEngine::StaticClass());
		Engine->AddToRoot();
		Engine->Init();
		GEngine = Engine;
		FVessaUIAtlasSettings Atlas;
		Atlas.AtlasTextureMaxSize = EVessaUIAtlasTextureSizeType::SIZE_256x256;
		Atlas.SpaceBetweenSprites = 2;
		// These are the class default settings shared by the whole process; the entries stay until
		// TearDown removes them.
		GetMutableDefault<UVessaUISettings>()->AtlasSettingForSpecificPackingTag.Add(TagA, Atlas);
		GetMutableDefault<UVessaUISettings>()->AtlasSettingForSpecificPackingTag.Add(TagB, Atlas);

		// The defaults must be in place before a visual is created, because a new sprite visual
		// takes White straight away.
		White = MakeSpriteSpriteVisual(4, 4, NAME_None);
		WhiteTexture = MakeTextureSpriteVisual(2, 2);
		// Get hands out const settings, so the cast is what lets the test swap the defaults;
		// TearDown sets both back to null.
		UVessaGUISettings* Settings = const_cast<UVessaGUISettings*>(UVessaGUISettings::Get());
		Settings->DefaultWhiteSolidSprite = White;
		Settings->DefaultWhiteSolidTexture = WhiteTexture;

		Root = MakeWidget(nullptr, TEXT("Root"));
		Canvas = Root->AddCanvasComponent();
		Child = MakeWidget(nullptr, TEXT("Image"));
		Root->AddChild(Child);
		Child->SetWidth(100.0f);
		Child->SetHeight(100.0f);
	}
	void TearDown() override
	{
		UVessaGUISettings* Settings = const_cast<UVessaGUISettings*>(UVessaGUISettings::Get());
		Settings->DefaultWhiteSolidSprite = nullptr;
		Settings->DefaultWhiteSolidTexture = nullptr;
		for (UObject* Default : {static_cast<UObject*>(White), static_cast<UObject*>(WhiteTexture)})
		{
			// Unrooting has to come first: MarkAsGarbage asserts on an object that is still in the
			// root set.
			Default->RemoveFromRoot();
			Default->MarkAsGarbage();
		}
		// The plug-in's caches let go of the dead defaults before a later collection frees them.
		UVessaUISpriteData::GetDefaultWhiteSolid();
		FVessaUIUtils::GetDefaultWhiteTexture();
		UVessaUIDynamicSpriteAtlasManager::DisposeAtlasByPackingTag(TagA);
		UVessaUIDynamicSpriteAtlasManager::DisposeAtlasByPackingTag(TagB);
		GetMutableDefault<UVessaUISettings>()->AtlasSettingForSpecificPackingTag.Remove(TagA);
		GetMutableDefault<UVessaUISettings>()->AtlasSettingForSpecificPackingTag.Remove(TagB);
		// Waits for the render thread to finish what disposing the atlases queued, before the
		// engine shuts down.
		FlushRenderingCommands();
		Engine->PreExit();
		Engine->RemoveFromRoot();
		GEngine = nullptr;
	}

	// Creates a visual of class T on the child, starts the tree and makes sure the visual has a
	// data row. Creating it before StartTree lets the tree start with the visual in place.
	template <typename T>
	T* Start()
	{
		T* Visual = static_cast<T*>(Child->CreateNewVisual(T::StaticClass()));
		VessaWidgetTests::StartTree(Root);
		// A negative row means none was assigned while the tree started; the texture test compares
		// vertices with this row, so it is registered by hand.
		if (Visual->GetDataRow() < 0)
		{
			Canvas->RegisterWidgetDataRow(Visual);
		}
		return Visual;
	}

	// True if the visual is listed as a user of the tag's atlas; a tag whose atlas doesn't exist
	// gives false.
	static bool Registered(const UObject* Visual, FName Tag)
	{
		const FVessaUIDynamicSpriteAtlasData* Atlas = UVessaUIDynamicSpriteAtlasManager::FindAtlas(Tag);
		return Atlas && Atlas->RenderSpriteArray.Contains(TWeakObjectPtr<UObject>(const_cast<UObject*>(Visual)));
	}

	// Keeps the low four dirty bits and drops the rest. As the tests use them, 0x01 is positions,
	// 0x02 UVs and 0x04 triangles; 0x08 is set when the visual moves to another atlas.
	static uint8 Marks(const UVessaVisualBatchMesh* Visual) { return Visual->GetVertexDirtyFlags() & 0x0F; }

	UEngine* Engine = nullptr;
	UVessaUISpriteData* White = nullptr;
	UTexture2D* WhiteTexture = nullptr;
	UVessaWidget* Root = nullptr;
	UVessaWidget* Child = nullptr;
	UVessaCanvas* Canvas = nullptr;
};
}

TEST_F(VessaImageVisuals, TiledAtlasSpriteCountsOneColumnMoreThanWholeTilesFit)
{
	UVessaSprite* Visual = Start<UVessaSprite>();
	Visual->SetSprite(MakeSpriteSpriteVisual(32, 32, TagA), false);
	// The height is fixed at one tile, so the rows follow the same rule as the columns: one whole
	// tile plus an empty row, 2 in all.
	Child->SetHeight(32.0f);
	Visual->SetDrawType(EVessaUISpriteDrawType::Tiled);
	ASSERT_FALSE(Visual->GetSprite()->IsIndividual());

	struct FCase
	{
		float Width;
		int32 Columns;
		float Last;
	};
	// 100 / 32 fits 3 whole tiles (96 units), leaving a fourth column 4 wide. 64 fits exactly 2,
	// and the extra column is 0 wide but still counted. Width 0 gives no columns at all.
	for (const FCase& C : {FCase{100.0f, 4, 4.0f}, FCase{64.0f, 3, 0.0f}, FCase{0.0f, 0, 0.0f}})
	{
		Child->SetWidth(C.Width);
		EXPECT_EQ(Visual->GetTileColumns(), C.Columns) << C.Width;
		EXPECT_EQ(Visual->GetLastTileWidth(), C.Last) << C.Width;
		EXPECT_EQ(Visual->GetTileRows(), 2) << "32 high: one whole tile and an empty last row";
		Visual->UpdateGeometry();
		// Each tile is a quad of 4 vertices, empty ones included: 4 x 4 x 2 = 32 at width 100, 24
		// at 64 and 0 at 0.
		EXPECT_EQ(Visual->GetGeometry()->VertexAttributes.Num(), 4 * C.Columns * 2) << C.Width;
	}

	Child->SetWidth(100.0f);
	Visual->UpdateGeometry();
	const FVessaUIGeometry& G = *Visual->GetGeometry();
	// The fourth tile of the bottom row is the last 4 units of the widget's width.
	EXPECT_EQ(G.VertexAttributes[12].Position.Y, 46.0f);
	// Tile 3 starts at vertex 3 x 4 = 12. Position.Y is the horizontal axis, from -50 to 50, so
	// three tiles end at -50 + 96 = 46 and the last one reaches 50.
	EXPECT_EQ(G.VertexAttributes[13].Position.Y, 50.0f);

	// Widening by less than a tile keeps the columns: positions and UVs move, triangles do not.
	Child->SetWidth(110.0f);
	EXPECT_EQ(Visual->GetTileColumns(), 4);
	// 110 - 96 = 14, still less than a tile of 32, so no fifth column appears.
	EXPECT_EQ(Visual->GetLastTileWidth(), 14.0f);
	EXPECT_EQ(Marks(Visual), 0x03);
}

TEST_F(VessaImageVisuals, TiledIndividualSpriteRepeatsByTextureCoordinates)
{
	UVessaSprite* Visual = Start<UVessaSprite>();
	Visual->SetSprite(MakeSpriteSpriteVisual(32, 32, NAME_None), false);
	Visual->SetDrawType(EVessaUISpriteDrawType::Tiled);
	Child->SetWidth(80.0f);
	Visual->UpdateGeometry();
	const FVessaUIGeometry& G = *Visual->GetGeometry();
	ASSERT_EQ(G.VertexAttributes.Num(), 4);
	EXPECT_EQ(Visual->GetTileColumns(), 0) << "no tiling state for a sprite of its own";
	// A single quad covers the widget, and UVs above 1 do the repeating. Vertex 0 is the bottom
	// left and V grows downwards, so it gets 100 / 32 = 3.125.
	EXPECT_EQ(G.VertexAttributes[0].UV0, FVector2f(0.0f, 100.0f / 32.0f));
	// Vertex 3 is the top right: 80 / 32 = 2.5 tiles across, V at 0.
	EXPECT_EQ(G.VertexAttributes[3].UV0, FVector2f(80.0f / 32.0f, 0.0f));
}

TEST_F(VessaImageVisuals, SetSpriteKeepsTheRegistrationWithinOneAtlas)
{
	UVessaSprite* Visual = Start<UVessaSprite>();
	EXPECT_EQ(Visual->GetSprite(), White) << "a new sprite visual shows the default white sprite";
	UVessaUISpriteData* First = MakeSpriteSpriteVisual(16, 16, TagA);
	UVessaUISpriteData* Second = MakeSpriteSpriteVisual(8, 8, TagA);
	Visual->SetSprite(First, false);
	EXPECT_TRUE(Registered(Visual, TagA));
	Visual->UpdateGeometry();
	UObject* Page = Visual->GetGeometry()->Texture.Get();
	ASSERT_NE(Page, nullptr);
	EXPECT_EQ(Page, First->GetAtlasTexture());

	Visual->SetSprite(Second, false);
	EXPECT_EQ(Marks(Visual), 0x02) << "only the UVs";
	EXPECT_TRUE(Registered(Visual, TagA));
	// Checks that swapping sprites inside one atlas neither drops the visual's entry nor adds a
	// second.
	EXPECT_EQ(UVessaUIDynamicSpriteAtlasManager::FindAtlas(TagA)->RenderSpriteArray.Num(), 1);
	EXPECT_EQ(Visual->GetPreferredWidth(), 8.0f);
	Visual->UpdateGeometry();
	// The two products pick one component each, giving (MaxUV.X, MinUV.Y), the top right corner of
	// the sprite's place in the atlas.
	EXPECT_EQ(Visual->GetGeometry()->VertexAttributes[3].UV0, Second->GetSpriteInfo().MaxUV * FVector2f(1.0f, 0.0f) + Second->GetSpriteInfo().MinUV * FVector2f(0.0f, 1.0f));

	// Another atlas: the visual moves its registration and takes the other texture.
	UVessaUISpriteData* Other = MakeSpriteSpriteVisual(8, 8, TagB);
	Visual->SetSprite(Other, true);
	EXPECT_FALSE(Registered(Visual, TagA));
	EXPECT_TRUE(Registered(Visual, TagB));
	// Masked, because moving to another atlas may set other marks too and only this one matters
	// here.
	EXPECT_EQ(Marks(Visual) & 0x08, 0x08);
	EXPECT_EQ(Child->GetWidth(), 8.0f) << "bSetSize sizes the widget to the sprite";
	Visual->UpdateGeometry();
	EXPECT_EQ(Visual->GetGeometry()->Texture.Get(), Other->GetAtlasTexture());

	// None selects the default white sprite; again none changes nothing.
	Visual->SetSprite(nullptr, false);
	EXPECT_EQ(Visual->GetSprite(), White);
	// The default white sprite has no packing tag, so choosing it takes the visual out of the
	// atlas.
	EXPECT_FALSE(Registered(Visual, TagB));
	// Clears the marks left by the switch to the default; otherwise the zero check below would see
	// those instead of the effect of the second call.
	Visual->UpdateGeometry();
	Visual->SetSprite(nullptr, false);
	EXPECT_EQ(Marks(Visual), 0);
}

TEST_F(VessaImageVisuals, ARebuiltAtlasReachesTheVisualWithItsNewTexelPlace)
{
	UVessaSprite* Visual = Start<UVessaSprite>();
	UVessaUISpriteData* Unused = MakeSpriteSpriteVisual(40, 40, TagA);
	// Asking for the atlas texture is what gets this sprite packed, since no visual shows it. It
	// must happen before Shown is packed, so that Shown lands elsewhere and has a place to move
	// to.
	ASSERT_NE(Unused->GetAtlasTexture(), nullptr);
	UVessaUISpriteData* Shown = MakeSpriteSpriteVisual(16, 16, TagA);
	Visual->SetSprite(Shown, false);
	Visual->UpdateGeometry();
	const FVector2f Before = Visual->GetGeometry()->VertexAttributes[0].UV0;

	// Evicting the unused sprite repacks the shown one into the corner it left.
	EXPECT_EQ(UVessaUIDynamicSpriteAtlasManager::EvictUnusedSpritesByPackingTag(TagA), 1);
	// The eviction itself has to mark the UVs; nothing in the test touches the visual between the
	// two updates.
	EXPECT_EQ(Marks(Visual) & 0x02, 0x02);
	Visual->UpdateGeometry();
	const FVector2f After = Visual->GetGeometry()->VertexAttributes[0].UV0;
	EXPECT_NE(After, Before);
	// Vertex 0 is the bottom left corner, hence the smallest U with the largest V.
	EXPECT_EQ(After, FVector2f(Shown->GetSpriteInfo().MinUV.X, Shown->GetSpriteInfo().MaxUV.Y));
	EXPECT_EQ(Visual->GetGeometry()->Texture.Get(), Shown->GetAtlasTexture());
}

// Runs each setter on a sprite and a texture in the same state and expects the same marks from
// both. A setter that has no effect in the current draw type must leave the marks at 0.
TEST_F(VessaImageVisuals, SetterMarksFollowTheDrawTypeAndFillMethod)
{
	struct FCase
	{
		const char* Name;
		EVessaUISpriteDrawType DrawType;
		EVessaUISpriteFillMethod Method;
		// The lambdas below capture nothing, which is what lets them convert to this plain
		// function pointer.
		void (*Change)(UVessaSprite*, UVessaTexture*);
		uint8 Expected;
	};
	auto Origin = [](UVessaSprite* S, UVessaTexture* T) {
		S->SetFillOrigin(2);
		T->SetFillOrigin(2);
	};
	auto PixelsPerUnit = [](UVessaSprite* S, UVessaTexture* T) {
		S->SetPixelsPerUnitMultiplier(2.0f);
		T->SetPixelsPerUnitMultiplier(2.0f);
	};
	auto Amount = [](UVessaSprite* S, UVessaTexture* T) {
		S->SetFillAmount(0.5f);
		T->SetFillAmount(0.5f);
	};
	auto Method = [](UVessaSprite* S, UVessaTexture* T) {
		// The cases using this start from Horizontal, so Vertical is a real change; the 0x00 of
		// the sliced case therefore comes from the draw type and not from setting an equal value.
		S->SetFillMethod(EVessaUISpriteFillMethod::Vertical);
		T->SetFillMethod(EVessaUISpriteFillMethod::Vertical);
	};
	using D = EVessaUISpriteDrawType;
	using M = EVessaUISpriteFillMethod;
	// A radial 360 origin and a new fill method also rebuild triangles (0x07 = 0x01 + 0x02 +
	// 0x04), while a radial 90 origin or an amount only moves positions and UVs (0x03).
	const FCase Cases[] = {
		{"origin on a horizontal fill", D::Filled, M::Horizontal, Origin, 0x00},
		{"origin on a radial 90 fill", D::Filled, M::Radial90, Origin, 0x03},
		{"origin on a radial 360 fill", D::Filled, M::Radial360, Origin, 0x07},
		{"origin when not filled", D::Normal, M::Radial360, Origin, 0x00},
		{"pixels per unit on a normal image", D::Normal, M::Horizontal, PixelsPerUnit, 0x00},
		{"pixels per unit on a sliced image", D::Sliced, M::Horizontal, PixelsPerUnit, 0x01},
		{"pixels per unit on a frame", D::SlicedFrame, M::Horizontal, PixelsPerUnit, 0x01},
		{"amount on a fill", D::Filled, M::Horizontal, Amount, 0x03},
		{"amount when tiled", D::Tiled, M::Horizontal, Amount, 0x00},
		{"method on a fill", D::Filled, M::Horizontal, Method, 0x07},
		{"method when sliced", D::Sliced, M::Horizontal, Method, 0x00},
	};
	for (const FCase& C : Cases)
	{
		// New widgets for each case keep the values set by one case from leaking into the next.
		UVessaWidget* SpriteWidget = MakeWidget(nullptr, TEXT("S"));
		UVessaWidget* TextureWidget = MakeWidget(nullptr, TEXT("T"));
		Root->AddChild(SpriteWidget);
		Root->AddChild(TextureWidget);
		UVessaSprite* S = static_cast<UVessaSprite*>(SpriteWidget->CreateNewVisual(UVessaSprite::StaticClass()));
		UVessaTexture* T = static_cast<UVessaTexture*>(TextureWidget->CreateNewVisual(UVessaTexture::StaticClass()));
		VessaWidgetTests::StartTree(Root);
		S->SetDrawType(C.DrawType);
		T->SetDrawType(C.DrawType);
		S->SetFillMethod(C.Method);
		T->SetFillMethod(C.Method);
		S->UpdateGeometry();
		T->UpdateGeometry();
		// Stops the test if setup marks remain, since they would mix with those of the setter
		// under test.
		ASSERT_EQ(Marks(S), 0) << C.Name;
		C.Change(S, T);
		EXPECT_EQ(Marks(S), C.Expected) << "sprite: " << C.Name;
		EXPECT_EQ(Marks(T), C.Expected) << "texture: " << C.Name;
	}
}

TEST_F(VessaImageVisuals, NativeSizeOfTheSpriteWithItsPadding)
{
	UVessaSprite* Visual = Start<UVessaSprite>();
	UVessaUISpriteData* Plain = MakeSpriteSpriteVisual(20, 10, NAME_None);
	Visual->SetSprite(Plain, false);
	EXPECT_EQ(Visual->GetPreferredSize(), FVector2D(20.0, 10.0)) << "no padding: the pixel size";

	UVessaUISpriteData* Padded = MakeSpriteSpriteVisual(20, 10, NAME_None);
	Padded->SpriteInfo.Padding = FMargin(1.0f, 2.0f, 3.0f, 4.0f);
	Visual->SetSprite(Padded, true);
	// Padding is left, top, right, bottom: 20 + 1 + 3 = 24 wide and 10 + 2 + 4 = 16 high.
	EXPECT_EQ(Visual->GetPreferredSize(), FVector2D(24.0, 16.0));
	EXPECT_EQ(Child->GetSize(), FVector2D(24.0, 16.0));

	UVessaUISpriteData* Empty = NewObject<UVessaUISpriteData>(GetTransientPackage());
	Empty->PackingTag = NAME_None;
	Visual->SetSprite(Empty, false);
	EXPECT_EQ(Visual->GetPreferredSize(), FVector2D(-1.0, -1.0)) << "a zero-sized sprite";
}

TEST_F(VessaImageVisuals, TextureQuadCarriesItsTextureDataRowAndCorners)
{
	UVessaTexture* Visual = Start<UVessaTexture>();
	UTexture2D* Picture = MakeTextureSpriteVisual(8, 4);
	Visual->SetTexture(Picture);
	EXPECT_EQ(Visual->GetPreferredSize(), FVector2D(8.0, 4.0));
	UVessaUIDataAsTexture* Data = Canvas->GetWidgetPropertyDataAsTexture();
	// The batch is opened before the geometry update because the loop below looks for the row data
	// among the pending updates.
	Data->BeginBatch();
	Visual->UpdateGeometry();

	const FVessaUIGeometry& G = *Visual->GetGeometry();
	EXPECT_EQ(G.Texture.Get(), Picture);
	ASSERT_EQ(G.VertexAttributes.Num(), 4);
	// Corners run bottom left, bottom right, top left, top right, with Y to the right, Z up and X
	// fixed at 0. A 100 x 100 widget with its pivot in the middle spans -50 to 50.
	const FVector3f Corners[4] = {FVector3f(0, -50, -50), FVector3f(0, 50, -50), FVector3f(0, -50, 50), FVector3f(0, 50, 50)};
	const FVector2f UVs[4] = {FVector2f(0, 1), FVector2f(1, 1), FVector2f(0, 0), FVector2f(1, 0)};
	for (int32 i = 0; i < 4; ++i)
	{
		EXPECT_EQ(G.VertexAttributes[i].Position, Corners[i]) << i;
		EXPECT_EQ(G.VertexAttributes[i].UV0, UVs[i]) << i;
		// The vertex carries the row number as a float, which is exact for whole numbers up to
		// 2^24.
		EXPECT_EQ(G.VertexAttributes[i].UV1.X, float(Visual->GetDataRow())) << i;
	}
	// Two triangles that share the diagonal from vertex 0 to vertex 3.
	EXPECT_EQ(G.Indices, (TArray<uint16>{0, 3, 2, 0, 1, 3}));
	bool bColumn0 = false;
	for (const FVessaUIDataRowUpdate& U : Data->GetPendingUpdates())
	{
		if (U.X == 0 && U.Row == Visual->GetDataRow())
		{
			uint32 Word = 0;
			std::memcpy(&Word, Data->GetPendingBatch().GetData(U), 4);
			EXPECT_EQ(Word, 0x3F000000u);
			bColumn0 = true;
		}
	}
	// Without this flag the test would pass when no update for the visual's first column was
	// found, because the check inside the loop would never run.
	EXPECT_TRUE(bColumn0);

	// A resize rebuilds positions only: UVs, colours and the data row stay as they were.
	Visual->SetColor(FColor(10, 20, 30, 255));
	// Writes the new colour into the vertices first, so the resize that follows is the only
	// pending change.
	Visual->UpdateGeometry();
	Child->SetWidth(60.0f);
	Visual->UpdateGeometry();
	// Width 60 puts the right edge at 30; the height still gives -50.
	EXPECT_EQ(G.VertexAttributes[1].Position, FVector3f(0, 30, -50));
	for (int32 i = 0; i < 4; ++i)
	{
		EXPECT_EQ(G.VertexAttributes[i].UV0, UVs[i]) << i;
		EXPECT_EQ(G.VertexAttributes[i].UV1.X, float(Visual->GetDataRow())) << i;
		EXPECT_EQ(G.VertexAttributes[i].Color, FColor(10, 20, 30, 255)) << i;
	}

	// Its pixels read through the texture; none draws the default white texture.
	FColor Pixel;
	ASSERT_TRUE(Visual->GetPixelAtUV(FVector2D(0.9, 0.6), Pixel));
	// On the 8 x 4 texture, 0.9 x 8 = 7.2 and 0.6 x 4 = 2.4, so the read hits column 7, row 2,
	// which show up in red and green.
	EXPECT_EQ(Pixel, FColor(7, 2, 7, 255));
	Visual->SetTexture(nullptr);
	EXPECT_EQ(Visual->GetTexture(), WhiteTexture);
	Visual->UpdateGeometry();
	EXPECT_EQ(G.Texture.Get(), WhiteTexture);
}

TEST_F(VessaImageVisuals, TextureSpriteInfoMapsTheUVRectAndItsBorder)
{
	UVessaTexture* Visual = Start<UVessaTexture>();
	Visual->SetTexture(MakeTextureSpriteVisual(256, 128));
	FVessaUISpriteInfo Info;
	Info.Border.Left = 16.0f;
	Visual->SetSpriteInfo(Info);
	// The rectangle is offset then size, so the right half runs from U 0.5 to 0.5 + 0.5 = 1.
	Visual->SetUVRect(FVector4f(0.5f, 0.0f, 0.5f, 1.0f));
	const FVessaUISpriteInfo Got = Visual->GetSpriteInfo();
	// Width and height are those of the whole texture, not of the half that the rectangle selects.
	EXPECT_EQ(Got.Width, 256);
	EXPECT_EQ(Got.Height, 128);
	EXPECT_EQ(Got.MinUV, FVector2f(0.5f, 0.0f));
	EXPECT_EQ(Got.MaxUV, FVector2f(1.0f, 1.0f));
	// The left border is 16 of 256 texels, or 0.0625, added to the rectangle's start at 0.5.
	EXPECT_EQ(Got.BorderMinUV, FVector2f(0.5625f, 0.0f));
	EXPECT_EQ(Got.BorderMaxUV, FVector2f(1.0f, 1.0f));

	// A struct that differs only in its UVs changes nothing.
	Visual->UpdateGeometry();
	FVessaUISpriteInfo UVsOnly = Got;
	UVsOnly.MinUV = FVector2f(0.25f, 0.25f);
	Visual->SetSpriteInfo(UVsOnly);
	// The UVs in the struct are derived from the UV rectangle, so values passed in by the caller
	// are ignored.
	EXPECT_EQ(Visual->GetSpriteInfo().MinUV, FVector2f(0.5f, 0.0f));
	EXPECT_EQ(Marks(Visual), 0);

	// With a border the Sliced type draws nine slices.
	Visual->SetDrawType(EVessaUISpriteDrawType::Sliced);
	Visual->UpdateGeometry();
	// Nine slices share a 4 x 4 grid of vertices.
	EXPECT_EQ(Visual->GetGeometry()->VertexAttributes.Num(), 16);
	EXPECT_EQ(Visual->GetGeometry()->QuadLayout, EVessaUIQuadLayout::SlicedWithCenter);
}

TEST_F(VessaImageVisuals, TiledTextureTakesItsUVsFromTheWidgetSize)
{
	UVessaTexture* Visual = Start<UVessaTexture>();
	Visual->SetTexture(MakeTextureSpriteVisual(64, 64));
	Visual->SetDrawType(EVessaUISpriteDrawType::Tiled);
	EXPECT_EQ(Visual->GetSpriteInfo().MaxUV, FVector2f(1.0f, 1.0f)) << "UVs wait for the next size change";

	Child->SetWidth(200.0f);
	EXPECT_EQ(Visual->GetSpriteInfo().MinUV, FVector2f(0.0f, 0.0f));
	// 200 / 64 = 3.125 across and 100 / 64 = 1.5625 down; resizing the width refreshes both axes.
	EXPECT_EQ(Visual->GetSpriteInfo().MaxUV, FVector2f(3.125f, 1.5625f));
	Visual->UpdateGeometry();
	EXPECT_EQ(Visual->GetGeometry()->VertexAttributes[3].UV0, FVector2f(3.125f, 0.0f));
	// Tiling a texture stays one quad with UVs beyond 1, unlike the atlas sprite, which needs a
	// quad for each tile.
	EXPECT_EQ(Visual->GetGeometry()->QuadLayout, EVessaUIQuadLayout::SimpleQuad);

	Child->SetWidth(100.0f);
	EXPECT_EQ(Visual->GetSpriteInfo().MaxUV, FVector2f(1.5625f, 1.5625f));

	// Leaving Tiled keeps the tiled UVs until the UV rectangle next changes.
	Visual->SetDrawType(EVessaUISpriteDrawType::Normal);
	EXPECT_EQ(Visual->GetSpriteInfo().MaxUV, FVector2f(1.5625f, 1.5625f));
	Visual->SetUVRect(FVector4f(0.0f, 0.0f, 0.5f, 0.5f));
	EXPECT_EQ(Visual->GetSpriteInfo().MaxUV, FVector2f(0.5f, 0.5f));
}

TEST_F(VessaImageVisuals, EmptyVisualDrawsNothingWithTheWhiteTexture)
{
	UVessaVisualEmpty* Visual = Start<UVessaVisualEmpty>();
	Visual->UpdateGeometry();
	EXPECT_EQ(Visual->GetGeometry()->Texture.Get(), WhiteTexture);
	EXPECT_EQ(Visual->GetGeometry()->VertexAttributes.Num(), 0);
	FVessaClipShape Shape;
	// With no vertices there is no shape to clip to; the call returns false and puts the cause in
	// Reason.
	EXPECT_FALSE(Visual->GetClipShape(Shape));
	EXPECT_EQ(Shape.Reason, FString(TEXT("the element under it has not drawn yet")));
}
