/*
 * Checks how a sprite finds the texture and UVs it draws with, from its own texture, a dynamic
 * atlas page or a static atlas page. The sprite tests mostly create a sprite, ask for its atlas
 * texture, which is the call that resolves it, and then read its tag, UVs and flags, so that call
 * has to come first. Messages are counted through a log device that listens only while it is in
 * scope. Settings are changed on the shared default objects and put back at the end of each test
 * that touches them.
 */
#include "Assets/VessaUIDynamicSpriteAtlasManager.h"
#include "Assets/VessaUISpriteData.h"
#include "Assets/VessaUIStaticSpriteAtlasData.h"
#include "Core/VessaGUISettings.h"
#include "Core/VessaUISettings.h"
#include "Engine/Engine.h"
#include "Engine/Texture2D.h"
#include "Misc/OutputDeviceRedirector.h"
#include "UObject/UObjectGlobals.h"

#include <gtest/gtest.h>

#include <limits>

namespace
{
// Collects log lines from construction to destruction, so a count covers just the calls made while
// the object lives. It registers its own address and must stay where it was built.
struct FSpriteLog : public FOutputDevice
{
	FSpriteLog() { FOutputDeviceRedirector::Get()->AddOutputDevice(this); }
	~FSpriteLog() override { FOutputDeviceRedirector::Get()->RemoveOutputDevice(this); }
	void Serialize(const TCHAR* Message, ELogVerbosity::Type, const FName&) override { Lines.Add(Message); }
	// Counts the lines that contain the text, not the occurrences: a line that holds it twice adds
	// 1.
	int32 Count(const TCHAR* Text) const
	{
		int32 N = 0;
		for (const FString& Line : Lines)
		{
			N += Line.Contains(Text) ? 1 : 0;
		}
		return N;
	}
	TArray<FString> Lines;
};

// An engine with its subsystems, the dynamic atlas manager among them.
struct FScopedEngine
{
	FScopedEngine()
	{
		Old = GEngine;
		Engine = NewObject<UEngine>();
		// Rooted because a plain pointer in this struct does not keep the engine alive through
		// garbage collection.
		Engine->AddToRoot();
		// Made global before Init, so code run by Init that looks up GEngine finds this engine and
		// not the old one.
		GEngine = Engine;
		Engine->Init();
	}
	~FScopedEngine()
	{
		// GEngine goes back first: at no time does it point at an engine that is no longer rooted.
		GEngine = Old;
		Engine->RemoveFromRoot();
	}
	UEngine* Engine = nullptr;
	UEngine* Old = nullptr;
};

// Gives a BGRA texture whose texels tell their place: blue is the column and green the row, both
// wrapping at 256, with red 200 and alpha 255. Other formats are created but not filled, since the
// loop writes 4 bytes per texel.
UTexture2D* MakeTexture(int32 W, int32 H, EPixelFormat Format = PF_B8G8R8A8)
{
	UTexture2D* Texture = UTexture2D::CreateTransient(W, H, Format);
	if (Format == PF_B8G8R8A8)
	{
		uint8* Bytes = static_cast<uint8*>(Texture->GetPlatformData()->Mips[0].BulkData.Lock(LOCK_READ_WRITE));
		for (int32 Y = 0; Y < H; ++Y)
		{
			for (int32 X = 0; X < W; ++X)
			{
				uint8* P = Bytes + (Y * W + X) * 4;
				P[0] = static_cast<uint8>(X);
				P[1] = static_cast<uint8>(Y);
				P[2] = 200;
				P[3] = 255;
			}
		}
		Texture->GetPlatformData()->Mips[0].BulkData.Unlock();
	}
	// Comes after the unlock, so the render resource is built from the filled mip.
	Texture->UpdateResource();
	return Texture;
}

} // namespace

TEST(VessaUISpriteInfo, BorderUVsFollowTheBorderOnce)
{
	FVessaUISpriteInfo Info;
	EXPECT_EQ(Info.MaxUV, FVector2f(1.0f, 1.0f));
	EXPECT_EQ(Info.BorderMaxUV, FVector2f(1.0f, 1.0f));
	Info.Border = FMargin(2.0f);
	// The arguments are the size of one texel in UVs: 2 texels of 1/64 move the border 0.03125 in
	// from each side, which gives 0.03125 and 0.96875. The result tells whether a UV changed, so
	// the same call again returns false.
	EXPECT_TRUE(Info.ApplyBorderUV(1.0f / 64.0f, 1.0f / 64.0f));
	EXPECT_EQ(Info.BorderMinUV, FVector2f(0.03125f, 0.03125f));
	EXPECT_EQ(Info.BorderMaxUV, FVector2f(0.96875f, 0.96875f));
	EXPECT_FALSE(Info.ApplyBorderUV(1.0f / 64.0f, 1.0f / 64.0f));
	EXPECT_TRUE(Info.HasBorder());
	EXPECT_FALSE(Info.HasPadding());
	{
		// A NaN counts as 0: a border or padding of NaNs is none, one real value beside them is one.
		const float NaN = std::numeric_limits<float>::quiet_NaN();
		FVessaUISpriteInfo Odd;
		Odd.Border = FMargin(NaN);
		Odd.Padding = FMargin(NaN, NaN, NaN, NaN);
		EXPECT_FALSE(Odd.HasBorder());
		EXPECT_FALSE(Odd.HasPadding());
		// A negative side counts too: the check is for a value other than 0, not for one above it.
		Odd.Padding.Bottom = -1.0f;
		EXPECT_TRUE(Odd.HasPadding());
	}

	// The last argument is an offset and a size as fractions of the rectangle: U runs from 0.5 to
	// 0.5 + 0.5 = 1, V from 0 to 0 + 1 = 1.
	EXPECT_TRUE(Info.ApplyUVInRect(0, 0, 256, 128, 1.0f / 256.0f, 1.0f / 128.0f, FVector4f(0.5f, 0.0f, 0.5f, 1.0f)));
	EXPECT_EQ(Info.MinUV, FVector2f(0.5f, 0.0f));
	EXPECT_EQ(Info.MaxUV, FVector2f(1.0f, 1.0f));
	EXPECT_FALSE(Info.ApplyUVInRect(0, 0, 256, 128, 1.0f / 256.0f, 1.0f / 128.0f, FVector4f(0.5f, 0.0f, 0.5f, 1.0f)));
}

TEST(VessaUISpriteData, NewSpritesAndTexturesThatCannotBePacked)
{
	UVessaUISpriteData* Fresh = NewObject<UVessaUISpriteData>();
	EXPECT_EQ(Fresh->PackingType, EVessaUISpritePackingType::Dynamic);
	EXPECT_EQ(Fresh->GetPackingTag(), FName(TEXT("Main")));
	EXPECT_TRUE(Fresh->bUseEdgePixelPadding);
	EXPECT_FALSE(Fresh->IsIndividual());
	EXPECT_EQ(Fresh->GetAtlasTexture(), nullptr) << "no texture: not resolved";
	EXPECT_FALSE(Fresh->IsInitialized());

	// A tagged texture the atlas cannot take draws from itself with full-texture UVs.
	UTexture2D* Float = UTexture2D::CreateTransient(16, 8, PF_FloatRGBA);
	UVessaUISpriteData* Sprite = UVessaUISpriteData::CreateVessaUISpriteData(nullptr, Float, FMargin(2.0f, 1.0f, 2.0f, 1.0f), FName(TEXT("Main")));
	ASSERT_NE(Sprite, nullptr);
	EXPECT_EQ(Sprite->GetAtlasTexture(), Float);
	EXPECT_TRUE(Sprite->GetPackingTag().IsNone());
	EXPECT_TRUE(Sprite->IsIndividual());
	const FVessaUISpriteInfo& Info = Sprite->GetSpriteInfo();
	EXPECT_EQ(Info.MinUV, FVector2f(0.0f, 0.0f));
	EXPECT_EQ(Info.MaxUV, FVector2f(1.0f, 1.0f));
	// The border is scaled by the texture's own size: 2 / 16 and 1 / 8 are both 0.125, and the far
	// side is 1 - 0.125 = 0.875.
	EXPECT_EQ(Info.BorderMinUV, FVector2f(0.125f, 0.125f));
	EXPECT_EQ(Info.BorderMaxUV, FVector2f(0.875f, 0.875f));
	EXPECT_TRUE(Sprite->IsInitialized());

	FColor Pixel;
	EXPECT_FALSE(Sprite->ReadPixel(FVector2D(0.5, 0.5), Pixel)) << "only static atlases read pixels";
	EXPECT_FALSE(Sprite->SupportReadPixel());

	// Without an atlas manager a tagged sprite cannot pack: it says so and draws on its own.
	FSpriteLog Log;
	UTexture2D* Plain = MakeTexture(8, 8);
	UVessaUISpriteData* Lonely = UVessaUISpriteData::CreateVessaUISpriteData(nullptr, Plain, FMargin(), FName(TEXT("Main")));
	// The failed pack returns null this one time and clears the tag. The second call below then
	// takes the untagged path and returns the sprite's own texture.
	EXPECT_EQ(Lonely->GetAtlasTexture(), nullptr);
	EXPECT_EQ(Log.Count(TEXT("Pack Sprite fail. Will automatically clear PackingTag to make it valid.")), 1);
	EXPECT_TRUE(Lonely->GetPackingTag().IsNone());
	EXPECT_EQ(Lonely->GetAtlasTexture(), Plain) << "the next use resolves it as untagged";
}

TEST(VessaUISpriteData, DefaultWhiteSolidFollowsAChangedSetting)
{
	// The default object is shared by the whole process, so the old value is kept here and
	// restored on the last line.
	UVessaGUISettings* Settings = GetMutableDefault<UVessaGUISettings>();
	const auto Saved = Settings->DefaultWhiteSolidSprite;
	UVessaUISpriteData* First = NewObject<UVessaUISpriteData>(GetTransientPackage(), TEXT("SpriteDataFirstWhite"));
	UVessaUISpriteData* Second = NewObject<UVessaUISpriteData>(GetTransientPackage(), TEXT("SpriteDataSecondWhite"));

	// The kept sprite is still alive when the setting moves on: the new one must win all the same,
	// and the old one is no longer held in memory for the plug-in.
	Settings->DefaultWhiteSolidSprite = First;
	EXPECT_EQ(UVessaUISpriteData::GetDefaultWhiteSolid(), First);
	EXPECT_TRUE(First->IsRooted());
	Settings->DefaultWhiteSolidSprite = Second;
	EXPECT_EQ(UVessaUISpriteData::GetDefaultWhiteSolid(), Second);
	// The old sprite is released by the GetDefaultWhiteSolid call above, not by the assignment to
	// the setting, so this check is only valid after that call.
	EXPECT_FALSE(First->IsRooted());
	EXPECT_TRUE(Second->IsRooted());
	Settings->DefaultWhiteSolidSprite = First;
	EXPECT_EQ(UVessaUISpriteData::GetDefaultWhiteSolid(), First);

	Settings->DefaultWhiteSolidSprite = nullptr;
	{
		FSpriteLog Log;
		EXPECT_EQ(UVessaUISpriteData::GetDefaultWhiteSolid(), nullptr);
		EXPECT_EQ(Log.Count(TEXT("[UVessaUISpriteData::GetDefaultWhiteSolid]")), 1);
	}
	// An empty setting also releases the sprite that was kept until now.
	EXPECT_FALSE(First->IsRooted());
	Settings->DefaultWhiteSolidSprite = Saved;
}

TEST(VessaUISpriteData, SizeWarningAboveTheAtlasLimitStillCreates)
{
	UVessaUISettings* Settings = GetMutableDefault<UVessaUISettings>();
	FVessaUIAtlasSettings Three;
	Three.SpaceBetweenSprites = 3;
	// A tag of its own gives this test its spacing without touching the settings of other tags.
	Settings->AtlasSettingForSpecificPackingTag.Add(FName(TEXT("Wide")), Three);
	struct FCase
	{
		int32 Width;
		int32 Warnings;
	};
	// The spacing counts on both sides: 4090 + 2 * 3 = 4096 passes quietly, 4091 + 6 = 4097 warns
	// once. The sprite is created either way.
	for (const FCase Case : {FCase{4090, 0}, FCase{4091, 1}})
	{
		// A new log for each width, so the counts do not add up over the cases.
		FSpriteLog Log;
		UTexture2D* Texture = UTexture2D::CreateTransient(Case.Width, 1, PF_B8G8R8A8);
		EXPECT_NE(UVessaUISpriteData::CreateVessaUISpriteData(nullptr, Texture, FMargin(), FName(TEXT("Wide"))), nullptr);
		EXPECT_EQ(Log.Count(TEXT("Target texture width or height is too large!")), Case.Warnings) << Case.Width;
	}
	Settings->AtlasSettingForSpecificPackingTag.Remove(FName(TEXT("Wide")));
	EXPECT_EQ(UVessaUISpriteData::CreateVessaUISpriteData(nullptr, nullptr, FMargin(), NAME_None), nullptr);
}

TEST(VessaUISpriteData, TaggedSpritesPackOnFirstUseAndRenderersRegisterOnce)
{
	FScopedEngine Engine;
	UTexture2D* Texture = MakeTexture(100, 50);
	UVessaUISpriteData* Sprite = UVessaUISpriteData::CreateVessaUISpriteData(nullptr, Texture, FMargin(10.0f), FName(TEXT("PackTest")));
	// Creating a tagged sprite does not pack it; the GetAtlasTexture call below does.
	EXPECT_FALSE(Sprite->IsInitialized());
	UTexture* Page = Sprite->GetAtlasTexture();
	ASSERT_NE(Page, nullptr);
	EXPECT_NE(Page, Texture);
	EXPECT_TRUE(Sprite->IsInitialized());
	const FVessaUISpriteInfo& Info = Sprite->GetSpriteInfo();
	// Spacing 2 on a 2048 page: the sprite sits 2 texels in, its border 10 further.
	EXPECT_EQ(Info.MinUV, FVector2f(2.0f / 2048.0f, 2.0f / 2048.0f));
	// The 100 × 50 texture ends at 2 + 100 = 102 and 2 + 50 = 52 texels.
	EXPECT_EQ(Info.MaxUV, FVector2f(102.0f / 2048.0f, 52.0f / 2048.0f));
	EXPECT_EQ(Info.BorderMinUV, FVector2f(12.0f / 2048.0f, 12.0f / 2048.0f));
	FVessaUIDynamicSpriteAtlasData* Atlas = UVessaUIDynamicSpriteAtlasManager::FindAtlas(FName(TEXT("PackTest")));
	ASSERT_NE(Atlas, nullptr);

	// Sprite data objects serve as renderers here: the list takes a UObject and the test only
	// compares pointers.
	UObject* First = NewObject<UVessaUISpriteData>();
	UObject* Second = NewObject<UVessaUISpriteData>();
	Sprite->AddRenderSprite(First);
	Sprite->AddRenderSprite(First);
	Sprite->AddRenderSprite(Second);
	EXPECT_EQ(Atlas->RenderSpriteArray.Num(), 2);
	// Removing an object that was never added leaves the list as it is.
	Sprite->RemoveRenderSprite(NewObject<UVessaUISpriteData>());
	EXPECT_EQ(Atlas->RenderSpriteArray.Num(), 2);
	Sprite->RemoveRenderSprite(First);
	ASSERT_EQ(Atlas->RenderSpriteArray.Num(), 1);
	EXPECT_EQ(Atlas->RenderSpriteArray[0].Get(), Second);
	// Untagged or static sprites keep out of the atlas lists.
	UVessaUISpriteData* Untagged = UVessaUISpriteData::CreateVessaUISpriteData(nullptr, Texture, FMargin(), NAME_None);
	Untagged->AddRenderSprite(First);
	EXPECT_EQ(Atlas->RenderSpriteArray.Num(), 1);
	EXPECT_EQ(Untagged->GetAtlasTexture(), Texture);
}

TEST(VessaUIStaticSpriteAtlasData, PagesAreMadeOnceFromTheStoredMipsAndReadBack)
{
	UVessaUIStaticSpriteAtlasData* Atlas = NewObject<UVessaUIStaticSpriteAtlasData>();
	TArray<uint8> Pixels;
	// One 4 × 4 page with its mips at 4 bytes per texel, largest first: 64 bytes, then 16 for 2 ×
	// 2 and 4 for 1 × 1.
	Pixels.SetNum(64 + 16 + 4);
	for (int32 Index = 0; Index < Pixels.Num(); ++Index)
	{
		// Each byte holds its own offset, so a value read back tells where it came from. The last
		// mip starts at 64 + 16 = 80 and thus reads 80 to 83.
		Pixels[Index] = static_cast<uint8>(Index);
	}
	Atlas->SetBuildData({4}, Pixels);
	UTexture2D* Page = Atlas->GetAtlasTexture(0);
	ASSERT_NE(Page, nullptr);
	EXPECT_TRUE(Page->GetName().StartsWith(TEXT("VessaUIStaticSpriteAtlasData_Texture_")));
	ASSERT_EQ(Page->GetNumMips(), 3);
	EXPECT_EQ(Page->GetPlatformData()->Mips[1].SizeX, 2);
	const uint8* Last = static_cast<const uint8*>(Page->GetPlatformData()->Mips[2].BulkData.LockReadOnly());
	EXPECT_EQ(Last[0], 80);
	EXPECT_EQ(Last[3], 83);
	Page->GetPlatformData()->Mips[2].BulkData.Unlock();
	// The build bytes are gone once the page exists, so the ReadPixel calls below work without
	// them.
	EXPECT_EQ(Atlas->GetPixelDataForBuild().Num(), 0);
	EXPECT_EQ(Atlas->GetAtlasTexture(1), nullptr);
	EXPECT_EQ(Atlas->GetAtlasTexture(0), Page) << "made once";

	struct FCase
	{
		double U, V;
		int32 Texel;
	};
	// Coordinates outside 0 to 1 are clamped, not wrapped: (1, 1) is the last texel, 3 * 4 + 3 =
	// 15, and (-0.5, 0.5) is column 0 of row 2, 2 * 4 + 0 = 8. With wrapping, -0.5 would land in
	// column 2 and give 10.
	for (const FCase Case : {FCase{1.0, 1.0, 15}, FCase{-0.5, 0.5, 8}, FCase{0.6, 0.0, 2}})
	{
		FColor Pixel;
		ASSERT_TRUE(Atlas->ReadPixel(0, FVector2D(Case.U, Case.V), Pixel));
		// Blue is the first byte of a texel, so its value is the texel's offset, index * 4.
		EXPECT_EQ(Pixel.B, Case.Texel * 4) << Case.U << ", " << Case.V;
	}
	FColor Pixel;
	EXPECT_FALSE(Atlas->ReadPixel(1, FVector2D(0.0, 0.0), Pixel));

	// A static sprite is never individual, whatever its tag, and reads through its atlas.
	UVessaUISpriteData* Sprite = NewObject<UVessaUISpriteData>();
	Sprite->PackingType = EVessaUISpritePackingType::Static;
	Sprite->PackingAtlas = Atlas;
	EXPECT_FALSE(Sprite->IsIndividual());
	EXPECT_EQ(Sprite->GetAtlasTexture(), Page);
	// The new sprite's UVs span the whole page, so its (1, 1) is texel 15 and blue is 15 * 4 = 60.
	ASSERT_TRUE(Sprite->ReadPixel(FVector2D(1.0, 1.0), Pixel));
	EXPECT_EQ(Pixel.B, 60);
}
