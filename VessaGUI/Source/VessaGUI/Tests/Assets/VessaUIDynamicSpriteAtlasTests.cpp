/*
 * Packs sprites into a dynamic atlas and reads the atlas texels back to see where each pixel went.
 * The fixture starts an engine and gives one packing tag an atlas of 256 texels with a spacing of
 * 2, so rectangles and UVs can be worked out by hand. Sprite texels hold their own coordinates,
 * which makes a misplaced copy visible. The manager keeps one group per tag; a group owns the
 * atlas textures and lists the packed sprites and the renderers showing them. Those renderers
 * decide what may be evicted or trimmed, and they are told when a repack moves their sprite.
 */
#include "Assets/VessaUIDynamicSpriteAtlasManager.h"
#include "Assets/VessaUISpriteData.h"
#include "Assets/VessaUISpriteRenderInterface.h"
#include "Core/VessaUISettings.h"
#include "Engine/Engine.h"
#include "RenderingThread.h"
#include "TextureResource.h"
#include "VessaWidgetTestTypes.h"

#include <gtest/gtest.h>

#include <cstring>

namespace
{
// A renderer that only reports which sprite it shows and records when it is told of an atlas
// change. Order and OnApply are static, so all instances write one common log and a test can run
// code in the middle of a notification.
class UTestSpriteRenderer : public UObject, public IVessaUISpriteRenderInterface
{
	UCLASS_BODY(UTestSpriteRenderer, UObject, VessaGUITests)
	IMPLEMENTS_INTERFACE(IVessaUISpriteRenderInterface)

public:
	UVessaUISpriteData_BaseObject* SpriteRenderGetSprite_Implementation() override { return Shown; }
	void ApplyAtlasTextureChange_Implementation() override
	{
		// Logged before the hook runs, so a hook sees a count of 1 during the first notification.
		Order.Add(this);
		if (OnApply)
		{
			OnApply();
		}
	}

	// The group asks for this sprite to judge whether a listed renderer is still valid. Setting it
	// to null makes the entry invalid, and it is dropped at the next pruning.
	UVessaUISpriteData_BaseObject* Shown = nullptr;
	static TArray<UTestSpriteRenderer*> Order;
	static TFunction<void()> OnApply;
};
TArray<UTestSpriteRenderer*> UTestSpriteRenderer::Order;
TFunction<void()> UTestSpriteRenderer::OnApply;

const FName Tag(TEXT("AtlasTest"));

// An engine with its subsystems, and the test tag set to 256 texels with a spacing of 2.
class VessaUIDynamicSpriteAtlas : public testing::Test
{
protected:
	void SetUp() override
	{
		Engine = NewObject<UEngine>(GetTransientPackage(), UEngine::StaticClass());
		// Rooted because garbage collection would otherwise be free to take the engine; TearDown
		// removes the root again.
		Engine->AddToRoot();
		Engine->Init();
		GEngine = Engine;
		FVessaUIAtlasSettings Settings;
		Settings.AtlasTextureMaxSize = EVessaUIAtlasTextureSizeType::SIZE_256x256;
		Settings.SpaceBetweenSprites = 2;
		GetMutableDefault<UVessaUISettings>()->AtlasSettingForSpecificPackingTag.Add(Tag, Settings);
		Manager = UVessaUIDynamicSpriteAtlasManager::Get();
		UTestSpriteRenderer::Order.Reset();
	}
	void TearDown() override
	{
		GetMutableDefault<UVessaUISettings>()->AtlasSettingForSpecificPackingTag.Remove(Tag);
		// A hook may capture locals of the test body, which are gone by now, so it is cleared
		// before the engine shuts down.
		UTestSpriteRenderer::OnApply = nullptr;
		// Queued render work has to finish before the engine it uses is taken down.
		FlushRenderingCommands();
		Engine->PreExit();
		Engine->RemoveFromRoot();
		GEngine = nullptr;
	}

	// A sprite whose texel (x, y) is (x, y, 7, 255) as B, G, R, A.
	static UVessaUISpriteData* MakeSprite(int32 W, int32 H, bool bResource = true)
	{
		UTexture2D* Texture = VessaWidgetTests::MakeCoordinateTexture(W, H, 255, bResource);
		UVessaUISpriteData* Sprite = NewObject<UVessaUISpriteData>(GetTransientPackage());
		Sprite->SpriteTexture = Texture;
		Sprite->PackingTag = Tag;
		return Sprite;
	}

	static FColor AtlasTexel(UTexture2D* Atlas, int32 X, int32 Y)
	{
		// Pixel copies are queued for the render thread, so they must be finished before the
		// memory is read.
		FlushRenderingCommands();
		// Rows follow each other without a gap, four bytes a texel in the order B, G, R, A. FColor
		// takes R, G, B, A, so a sprite texel (x, y) reads back as FColor(7, y, x, 255).
		const uint8* T = Atlas->GetResource()->TextureRHI->GetMipData(0) + (Y * Atlas->GetSizeX() + X) * 4;
		return FColor(T[2], T[1], T[0], T[3]);
	}

	static int32 NameNumber(const UObject* Texture)
	{
		const FString Prefix(TEXT("VessaUIDynamicSpriteAtlasData_Texture_"));
		const FString Name = Texture->GetName();
		EXPECT_TRUE(Name.StartsWith(Prefix)) << TCHAR_TO_UTF8(*Name);
		// The number after the prefix grows with each atlas texture made, which lets the tests
		// count textures across groups.
		return FCString::Atoi(*Name.Mid(Prefix.Len()));
	}

	UEngine* Engine = nullptr;
	UVessaUIDynamicSpriteAtlasManager* Manager = nullptr;
};
}

TEST_F(VessaUIDynamicSpriteAtlas, ASpriteFillingTheAtlasFitsAndOneTexelMoreDoesNot)
{
	ASSERT_NE(Manager, nullptr);
	FVessaUIDynamicSpriteAtlasData* Group = UVessaUIDynamicSpriteAtlasManager::FindOrAddAtlas(Tag);
	ASSERT_NE(Group, nullptr);
	// A new group has no texture until this is called.
	Group->EnsureFirstAtlas();
	ASSERT_EQ(Group->AtlasTextureArray.Num(), 1);
	UTexture2D* First = Group->AtlasTextureArray[0];
	EXPECT_EQ(First->GetSizeX(), 256);
	EXPECT_EQ(First->CompressionSettings, TC_EditorIcon);
	EXPECT_EQ(First->LODGroup, TEXTUREGROUP_UI);
	const int32 FirstNumber = NameNumber(First);

	// 252 plus a spacing of 2 on both sides is exactly 256. The sprite covers texels 2 to 253, so
	// its UVs run from 2/256 to 254/256, and atlas texel (253, 253) is sprite texel (251, 251).
	UVessaUISpriteData* Fits = MakeSprite(252, 252);
	ASSERT_TRUE(Group->PackSprite(Fits));
	EXPECT_EQ(Fits->AtlasTexture, First);
	EXPECT_EQ(Fits->SpriteInfo.MinUV, FVector2f(2.0f / 256.0f, 2.0f / 256.0f));
	EXPECT_EQ(Fits->SpriteInfo.MaxUV, FVector2f(254.0f / 256.0f, 254.0f / 256.0f));
	EXPECT_EQ(Fits->SpriteInfo.Width, 252);
	EXPECT_EQ(AtlasTexel(First, 2, 2), FColor(7, 0, 0, 255));
	EXPECT_EQ(AtlasTexel(First, 253, 253), FColor(7, 251, 251, 255));

	// 253 wide needs 257 with its spacing: no atlas can take it, and the attempt leaves a new,
	// empty one. The fitting sprite is shown, so nothing is evicted for it.
	UTestSpriteRenderer* Renderer = NewObject<UTestSpriteRenderer>(GetTransientPackage());
	Renderer->Shown = Fits;
	Fits->AddRenderSprite(Renderer);
	UVessaUISpriteData* TooWide = MakeSprite(253, 252);
	EXPECT_FALSE(Group->PackSprite(TooWide));
	ASSERT_EQ(Group->AtlasTextureArray.Num(), 2);
	EXPECT_EQ(NameNumber(Group->AtlasTextureArray[1]), FirstNumber + 1);
	EXPECT_EQ(Fits->AtlasTexture, First) << "a shown sprite stays packed";

	// Names go on across groups and disposals.
	UVessaUIDynamicSpriteAtlasManager::DisposeAtlasByPackingTag(Tag);
	EXPECT_EQ(UVessaUIDynamicSpriteAtlasManager::FindAtlas(Tag), nullptr);
	// Disposing the group also clears the texture from the sprites that were packed in it.
	EXPECT_EQ(Fits->AtlasTexture, nullptr);
	FVessaUIDynamicSpriteAtlasData* Again = UVessaUIDynamicSpriteAtlasManager::FindOrAddAtlas(Tag);
	Again->EnsureFirstAtlas();
	// The failed attempt used up FirstNumber + 1, so the next texture gets + 2.
	EXPECT_EQ(NameNumber(Again->AtlasTextureArray[0]), FirstNumber + 2);
}

TEST_F(VessaUIDynamicSpriteAtlas, EdgePaddingRepeatsEdgeAndCornerTexels)
{
	FVessaUIDynamicSpriteAtlasData* Group = UVessaUIDynamicSpriteAtlasManager::FindOrAddAtlas(Tag);
	Group->EnsureFirstAtlas();
	UVessaUISpriteData* Sprite = MakeSprite(100, 50);
	ASSERT_TRUE(Group->PackSprite(Sprite));
	UTexture2D* Atlas = Group->AtlasTextureArray[0];
	// Placed at the rectangle's origin plus the spacing.
	EXPECT_EQ(Sprite->SpriteInfo.MinUV, FVector2f(2.0f / 256.0f, 2.0f / 256.0f));
	struct FCase
	{
		// The 100 x 50 sprite starts at (2, 2) and covers columns 2 to 101 and rows 2 to 51, with
		// gaps two texels wide around it. Subtracting 2 and clamping to the sprite gives the
		// source texel: (103, 10) becomes (99, 8), and (50, 0) becomes (48, 0).
		int32 X, Y;
		FColor Expected;
	};
	const FCase Cases[] = {
		{0, 10, FColor(7, 8, 0, 255)},	  // left gap: the left column
		{103, 10, FColor(7, 8, 99, 255)}, // right gap: the right column
		{50, 0, FColor(7, 0, 48, 255)},	  // top gap: the top row
		{50, 53, FColor(7, 49, 48, 255)}, // bottom gap: the bottom row
		{0, 0, FColor(7, 0, 0, 255)},	  // corners: the corner texels
		{103, 0, FColor(7, 0, 99, 255)},
		{1, 53, FColor(7, 49, 0, 255)},
		{102, 52, FColor(7, 49, 99, 255)},
		{104, 10, FColor(0, 0, 0, 0)},	  // beyond the gap: untouched
	};
	for (const FCase& C : Cases)
	{
		EXPECT_EQ(AtlasTexel(Atlas, C.X, C.Y), C.Expected) << C.X << ", " << C.Y;
	}

	// Without edge padding the gap stays transparent.
	UVessaUISpriteData* Plain = MakeSprite(10, 10);
	Plain->bUseEdgePixelPadding = false;
	ASSERT_TRUE(Group->PackSprite(Plain));
	// The UV is turned back into a texel index. Adding 0.5 before the cast rounds to the nearest
	// integer, so a float slightly too small does not lose a whole texel.
	const int32 X = int32(Plain->SpriteInfo.MinUV.X * 256.0f + 0.5f);
	const int32 Y = int32(Plain->SpriteInfo.MinUV.Y * 256.0f + 0.5f);
	EXPECT_EQ(AtlasTexel(Atlas, X, Y), FColor(7, 0, 0, 255));
	EXPECT_EQ(AtlasTexel(Atlas, X - 1, Y), FColor(0, 0, 0, 0));
}

TEST_F(VessaUIDynamicSpriteAtlas, PackingWithoutResourcesOrInTheWrongFormat)
{
	FVessaUIDynamicSpriteAtlasData* Group = UVessaUIDynamicSpriteAtlasManager::FindOrAddAtlas(Tag);
	Group->EnsureFirstAtlas();
	UVessaUISpriteData* NoResource = MakeSprite(8, 8, false);
	EXPECT_TRUE(Group->PackSprite(NoResource)) << "placed and given UVs without pixels";
	EXPECT_EQ(AtlasTexel(Group->AtlasTextureArray[0], 2, 2), FColor(0, 0, 0, 0));
	// The area counts the spacing on both sides: 8 + 2 + 2 = 12 each way.
	EXPECT_EQ(Group->GetPackedArea(NoResource), 12 * 12);

	UVessaUISpriteData* Grey = NewObject<UVessaUISpriteData>(GetTransientPackage());
	Grey->SpriteTexture = UTexture2D::CreateTransient(8, 8, PF_R8);
	Grey->PackingTag = Tag;
	EXPECT_FALSE(Group->PackSprite(Grey));
	EXPECT_FALSE(Group->PackSprite(nullptr));
	// A refused sprite leaves no entry behind; only NoResource is listed.
	EXPECT_EQ(Group->SpriteDataArray.Num(), 1);
}

TEST_F(VessaUIDynamicSpriteAtlas, EvictionStopsAtTheAreaGoalAndRepacksWhatStays)
{
	FVessaUIDynamicSpriteAtlasData* Group = UVessaUIDynamicSpriteAtlasManager::FindOrAddAtlas(Tag);
	Group->EnsureFirstAtlas();
	UVessaUISpriteData* A = MakeSprite(100, 100);
	UVessaUISpriteData* Shown = MakeSprite(100, 100);
	UVessaUISpriteData* C = MakeSprite(20, 20);
	UVessaUISpriteData* D = MakeSprite(20, 20);
	for (UVessaUISpriteData* S : {A, Shown, C, D})
	{
		ASSERT_TRUE(Group->PackSprite(S));
		// Marked as initialized so that the eviction can be seen to take the mark away again.
		S->SetInitialized(true);
	}
	UTestSpriteRenderer* First = NewObject<UTestSpriteRenderer>(GetTransientPackage());
	UTestSpriteRenderer* Second = NewObject<UTestSpriteRenderer>(GetTransientPackage());
	First->Shown = Shown;
	Second->Shown = Shown;
	Shown->AddRenderSprite(First);
	Shown->AddRenderSprite(Second);
	// Adding the same renderer twice must not list it twice, or it would be told twice.
	Shown->AddRenderSprite(First);
	EXPECT_EQ(Group->RenderSpriteArray.Num(), 2);

	// A goal of one 104 x 104 area takes A alone: C and D stay, in their order.
	EXPECT_EQ(Group->EvictUnusedSprites(104 * 104), 1);
	EXPECT_FALSE(A->IsInitialized());
	EXPECT_EQ(A->AtlasTexture, nullptr);
	ASSERT_EQ(Group->SpriteDataArray.Num(), 3);
	EXPECT_EQ(Group->SpriteDataArray[0], Shown);
	EXPECT_EQ(Group->SpriteDataArray[1], C);
	EXPECT_EQ(Group->SpriteDataArray[2], D);
	EXPECT_EQ(UTestSpriteRenderer::Order, (TArray<UTestSpriteRenderer*>{Second, First})) << "renderers are told from the last to the first";
	EXPECT_EQ(AtlasTexel(Group->AtlasTextureArray[0], 2, 2), FColor(7, 0, 0, 255)) << "the first kept sprite is copied to its new place";

	// The manager's eviction takes every unused sprite and tells the bound listeners.
	int32 Changes = 0;
	Manager->OnAtlasChanged.AddLambda([&Changes] { ++Changes; });
	// C and D go now, and the listeners are told once for the call, not once per sprite. The
	// second call finds nothing to evict and stays silent.
	EXPECT_EQ(UVessaUIDynamicSpriteAtlasManager::EvictUnusedSpritesByPackingTag(Tag), 2);
	EXPECT_EQ(Changes, 1);
	EXPECT_EQ(Group->SpriteDataArray.Num(), 1);
	EXPECT_EQ(UVessaUIDynamicSpriteAtlasManager::EvictUnusedSpritesByPackingTag(Tag), 0);
	EXPECT_EQ(Changes, 1);
	EXPECT_EQ(UVessaUIDynamicSpriteAtlasManager::EvictUnusedSpritesByPackingTag(FName(TEXT("NeverUsed"))), 0);
}

TEST_F(VessaUIDynamicSpriteAtlas, TrimKeepsTheEmptyGroupDisposeRemovesIt)
{
	int32 Changes = 0;
	Manager->OnAtlasChanged.AddLambda([&Changes] { ++Changes; });
	const FName Unused(TEXT("NeverUsed"));
	EXPECT_FALSE(UVessaUIDynamicSpriteAtlasManager::TrimAtlasByPackingTag(Unused));
	UVessaUIDynamicSpriteAtlasManager::DisposeAtlasByPackingTag(Unused);
	EXPECT_EQ(Changes, 1) << "disposing a tag without a group still tells";

	FVessaUIDynamicSpriteAtlasData* Group = UVessaUIDynamicSpriteAtlasManager::FindOrAddAtlas(Tag);
	// Creating the group is itself a change that listeners hear of.
	EXPECT_EQ(Changes, 2);
	EXPECT_FALSE(UVessaUIDynamicSpriteAtlasManager::TrimAtlasByPackingTag(Tag)) << "no texture yet";
	Group->EnsureFirstAtlas();
	UVessaUISpriteData* Sprite = MakeSprite(16, 16);
	ASSERT_TRUE(Group->PackSprite(Sprite));
	UTestSpriteRenderer* Renderer = NewObject<UTestSpriteRenderer>(GetTransientPackage());
	Renderer->Shown = Sprite;
	Sprite->AddRenderSprite(Renderer);
	// A renderer showing a sprite of another tag is dropped as invalid.
	UTestSpriteRenderer* Stray = NewObject<UTestSpriteRenderer>(GetTransientPackage());
	UVessaUISpriteData* Other = MakeSprite(4, 4);
	Other->PackingTag = Unused;
	Stray->Shown = Other;
	// Put into the list directly, so the group holds an entry whose sprite belongs to another tag.
	Group->RenderSpriteArray.Add(Stray);
	// The trim is refused because Renderer still shows Sprite. It prunes the list all the same,
	// which leaves Renderer as the only entry.
	EXPECT_FALSE(UVessaUIDynamicSpriteAtlasManager::TrimAtlasByPackingTag(Tag));
	EXPECT_EQ(Group->RenderSpriteArray.Num(), 1);

	// With nothing shown, the entry no longer holds the atlas, and the trim counts this one group.
	// The group itself stays in the map with no textures, while a dispose takes it out.
	Renderer->Shown = nullptr;
	EXPECT_EQ(UVessaUIDynamicSpriteAtlasManager::TrimUnusedAtlases(), 1);
	FVessaUIDynamicSpriteAtlasData* Trimmed = UVessaUIDynamicSpriteAtlasManager::FindAtlas(Tag);
	ASSERT_NE(Trimmed, nullptr);
	EXPECT_EQ(Trimmed->AtlasTextureArray.Num(), 0);
	EXPECT_EQ(Sprite->AtlasTexture, nullptr);
	UVessaUIDynamicSpriteAtlasManager::DisposeAtlasByPackingTag(Tag);
	EXPECT_EQ(UVessaUIDynamicSpriteAtlasManager::FindAtlas(Tag), nullptr);
}

TEST_F(VessaUIDynamicSpriteAtlas, ARepackSurvivesRenderersThatPruneTheListAndAddTags)
{
	FVessaUIDynamicSpriteAtlasData* Group = UVessaUIDynamicSpriteAtlasManager::FindOrAddAtlas(Tag);
	Group->EnsureFirstAtlas();
	UVessaUISpriteData* Unused = MakeSprite(8, 8);
	UVessaUISpriteData* Shown = MakeSprite(8, 8);
	ASSERT_TRUE(Group->PackSprite(Unused));
	ASSERT_TRUE(Group->PackSprite(Shown));
	TArray<UTestSpriteRenderer*> Renderers;
	for (int32 i = 0; i < 3; ++i)
	{
		UTestSpriteRenderer* Renderer = NewObject<UTestSpriteRenderer>(GetTransientPackage());
		Renderer->Shown = Shown;
		Shown->AddRenderSprite(Renderer);
		Renderers.Add(Renderer);
	}
	// The first renderer told stops showing the others' sprite, prunes the list and brings
	// enough new tags for the map of groups to grow.
	TArray<FName> Extra;
	UTestSpriteRenderer::OnApply = [&] {
		// Renderers are told from the last to the first, so this acts only while Renderers[2] is
		// being told, with the other two still to come.
		if (UTestSpriteRenderer::Order.Num() != 1)
		{
			return;
		}
		Renderers[0]->Shown = nullptr;
		Renderers[1]->Shown = nullptr;
		for (int32 i = 0; i < 64; ++i)
		{
			// A number of 0 in an FName means no suffix, so i + 1 gives each of the 64 names a
			// number of its own.
			Extra.Add(FName(TEXT("AtlasTestExtra"), i + 1));
			UVessaUIDynamicSpriteAtlasManager::FindOrAddAtlas(Extra.Last());
		}
		// This removes two entries from the list that the repack is going through.
		UVessaUIDynamicSpriteAtlasManager::FindAtlas(Tag)->RemoveInvalidEntries();
	};
	EXPECT_EQ(UVessaUIDynamicSpriteAtlasManager::EvictUnusedSpritesByPackingTag(Tag), 1);
	// All three are still told, although two had left the list after the first call. The repack
	// must therefore not depend on the live list keeping its length.
	EXPECT_EQ(UTestSpriteRenderer::Order, (TArray<UTestSpriteRenderer*>{Renderers[2], Renderers[1], Renderers[0]}));
	EXPECT_EQ(UVessaUIDynamicSpriteAtlasManager::FindAtlas(Tag), Group) << "the group stays where it was";
	// Only Renderers[2] still shows the sprite.
	EXPECT_EQ(Group->RenderSpriteArray.Num(), 1);
	EXPECT_EQ(Group->SpriteDataArray.Num(), 1);
	for (const FName& Name : Extra)
	{
		UVessaUIDynamicSpriteAtlasManager::DisposeAtlasByPackingTag(Name);
	}
}

TEST_F(VessaUIDynamicSpriteAtlas, ANegativeSpacingFromTheConfigPacksWithoutAGap)
{
	// Changed before the group exists, so the group is made under the negative value. GetSpacing
	// answers 0 for it, and a sprite of 256 x 256 then fills the atlas with UVs from 0 to 1.
	GetMutableDefault<UVessaUISettings>()->AtlasSettingForSpecificPackingTag.Find(Tag)->SpaceBetweenSprites = -3;
	FVessaUIDynamicSpriteAtlasData* Group = UVessaUIDynamicSpriteAtlasManager::FindOrAddAtlas(Tag);
	Group->EnsureFirstAtlas();
	EXPECT_EQ(Group->GetSpacing(), 0);
	UVessaUISpriteData* Whole = MakeSprite(256, 256);
	ASSERT_TRUE(Group->PackSprite(Whole));
	EXPECT_EQ(Whole->SpriteInfo.MinUV, FVector2f(0.0f, 0.0f));
	EXPECT_EQ(Whole->SpriteInfo.MaxUV, FVector2f(1.0f, 1.0f));
}
