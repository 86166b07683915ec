// The visible-pixel hit test on a real texture visual and the sprite-sheet player driven by the
// world's frames.
#include "Extensions/UISpriteSheetTexturePlayer.h"
#include "Extensions/VessaVisualCustomRaycast_VisiblePixel.h"
#include "VessaExtensionsTestWorld.h"
#include "Visuals/VessaTexture.h"

namespace VessaVisiblePixelAndSpriteSheetTests
{
// Left texel and right texel of a 2 x 1 texture.
UTexture2D* TwoTexels(FColor Left, FColor Right)
{
	UTexture2D* Texture = UTexture2D::CreateTransient(2, 1, PF_B8G8R8A8);
	FColor* Texels = static_cast<FColor*>(Texture->GetPlatformData()->Mips[0].BulkData.Lock(LOCK_READ_WRITE));
	Texels[0] = Left;
	Texels[1] = Right;
	Texture->GetPlatformData()->Mips[0].BulkData.Unlock();
	Texture->UpdateResource();
	return Texture;
}

class FVessaVisiblePixelWorld : public VessaExtensionsTests::FExtensionsWorld
{
protected:
	// A trace through the widget plane at local Y, from in front to behind.
	bool HitsAt(UVessaVisualCustomRaycast_VisiblePixel* Test, UVessaVisual* Visual, double Y)
	{
		FVector Point, Normal;
		return Test->Raycast(Visual, FVector(-50.0, Y, 0.0), FVector(50.0, Y, 0.0), Point, Normal);
	}
};
}

using VessaVisiblePixelAndSpriteSheetTests::FVessaVisiblePixelWorld;

TEST_F(FVessaVisiblePixelWorld, HitsOnlyWhereTheChosenChannelIsAboveTheThreshold)
{
	UVessaTexture* Visual = MakeVisual<UVessaTexture>(100.0f, 100.0f);
	Visual->SetTexture(VessaVisiblePixelAndSpriteSheetTests::TwoTexels(FColor(200, 10, 30, 26), FColor(200, 10, 30, 25)));
	Built(Visual);
	UVessaVisualCustomRaycast_VisiblePixel* Test = NewObject<UVessaVisualCustomRaycast_VisiblePixel>(World);
	EXPECT_FLOAT_EQ(Test->GetVisibilityThreshold(), 0.1f);
	EXPECT_EQ(Test->GetPixelChannel(), 3);
	// Alpha 26 / 255 is just above 0.1, 25 / 255 just below.
	EXPECT_TRUE(HitsAt(Test, Visual, -25.0));
	EXPECT_FALSE(HitsAt(Test, Visual, 25.0));
	// Beside the quad nothing is hit.
	EXPECT_FALSE(HitsAt(Test, Visual, 80.0));

	struct FCase
	{
		uint8 Channel;
		float Threshold;
		bool bHit;
	};
	// Red 200, green 10, blue 30; a channel past alpha tests red.
	const FCase Cases[] = {{0, 0.5f, true}, {1, 0.5f, false}, {2, 0.1f, true}, {2, 0.2f, false}, {7, 0.7f, true}, {7, 0.8f, false}};
	for (const FCase& Case : Cases)
	{
		Test->SetPixelChannel(Case.Channel);
		Test->SetVisibilityThreshold(Case.Threshold);
		EXPECT_EQ(HitsAt(Test, Visual, 25.0), Case.bHit) << int32(Case.Channel) << " " << Case.Threshold;
	}
}

TEST_F(FVessaVisiblePixelWorld, NeverHitsATextureItCannotRead)
{
	UVessaVisualCustomRaycast_VisiblePixel* Test = NewObject<UVessaVisualCustomRaycast_VisiblePixel>(World);
	Test->SetVisibilityThreshold(-1.0f);
	UVessaTexture* Visual = MakeVisual<UVessaTexture>(100.0f, 100.0f);
	Visual->SetTexture(UTexture2D::CreateTransient(2, 2, PF_R16F));
	Built(Visual);
	EXPECT_FALSE(HitsAt(Test, Visual, 0.0));
	// Not a batch-mesh visual at all.
	EXPECT_FALSE(HitsAt(Test, nullptr, 0.0));
}

TEST_F(FVessaVisiblePixelWorld, SpriteSheetRunsRowByRowAndClampsToTheLastRow)
{
	UVessaWidget* Widget = nullptr;
	UVessaTexture* Visual = MakeVisual<UVessaTexture>(64.0f, 64.0f, &Widget);
	UUISpriteSheetTexturePlayer* Player = Widget->AddComponent<UUISpriteSheetTexturePlayer>();
	ASSERT_NE(Player, nullptr);
	// Without a texture there is nothing to play.
	Player->Stop();
	Player->Play();
	EXPECT_FALSE(Player->GetIsPlaying());

	Visual->SetTexture(VessaExtensionsTests::MakeSolidTexture(8, 8, FColor::White));
	Player->SetFps(24.0f);
	Player->Play();
	ASSERT_TRUE(Player->GetIsPlaying());
	EXPECT_NEAR(Player->GetDuration(), 64.0f / 24.0f, 1e-5f);
	EXPECT_EQ(Visual->GetUVRect(), FVector4f(0.0f, 0.0f, 0.125f, 0.125f));

	Player->OnUpdateAnimation(9);
	EXPECT_EQ(Visual->GetUVRect(), FVector4f(0.125f, 0.125f, 0.125f, 0.125f));
	// Past the last cell the row stays on the last one.
	Player->OnUpdateAnimation(70);
	EXPECT_EQ(Visual->GetUVRect(), FVector4f(0.75f, 0.875f, 0.125f, 0.125f));
	// The world's frames drive the clock: 0.5 s at 24 fps is frame 12, row 1, column 4.
	for (int32 K = 0; K < 3 && Player->GetElapsedTime() <= 0.0f; ++K)
	{
		Frame(0.5f);
	}
	EXPECT_FLOAT_EQ(Player->GetElapsedTime(), 0.5f);
	EXPECT_EQ(Visual->GetUVRect(), FVector4f(0.5f, 0.125f, 0.125f, 0.125f));

	// A 3 x 2 sheet: frame 7 is row min(2, 1) = 1, column 1.
	Player->SetWidthCount(3);
	Player->SetHeightCount(2);
	EXPECT_TRUE(Player->GetIsPlaying());
	EXPECT_NEAR(Player->GetDuration(), 0.25f, 1e-6f);
	Player->OnUpdateAnimation(7);
	const FVector4f Rect = Visual->GetUVRect();
	EXPECT_FLOAT_EQ(Rect.X, 1.0f / 3.0f);
	EXPECT_FLOAT_EQ(Rect.Y, 0.5f);
	EXPECT_FLOAT_EQ(Rect.Z, 1.0f / 3.0f);
	EXPECT_FLOAT_EQ(Rect.W, 0.5f);

	Player->SetWidthCount(0);
	EXPECT_FALSE(Player->GetIsPlaying());
	EXPECT_FALSE(Player->CanPlay());
}

TEST_F(FVessaVisiblePixelWorld, SpriteSheetKeepsPlayingWhileItsVisualIsAwayAndShowsFramesWhenItIsBack)
{
	UVessaWidget* Widget = nullptr;
	UVessaTexture* Visual = MakeVisual<UVessaTexture>(64.0f, 64.0f, &Widget);
	Visual->SetTexture(VessaExtensionsTests::MakeSolidTexture(8, 8, FColor::White));
	UUISpriteSheetTexturePlayer* Player = Widget->AddComponent<UUISpriteSheetTexturePlayer>();
	ASSERT_NE(Player, nullptr);
	Player->SetFps(24.0f);
	Player->Stop();
	Player->Play();
	ASSERT_TRUE(Player->GetIsPlaying());

	Widget->RemoveVisual();
	Frame(0.25f);
	Frame(0.25f);
	EXPECT_TRUE(Player->GetIsPlaying());

	UVessaTexture* Back = static_cast<UVessaTexture*>(Widget->CreateNewVisual(UVessaTexture::StaticClass()));
	Back->SetTexture(VessaExtensionsTests::MakeSolidTexture(8, 8, FColor::White));
	EXPECT_EQ(Back->GetUVRect(), FVector4f(0.0f, 0.0f, 1.0f, 1.0f));
	Frame(0.25f);
	EXPECT_TRUE(Player->GetIsPlaying());
	// The clock ran on while the visual was away: a cell past the first one shows now.
	EXPECT_NE(Back->GetUVRect(), FVector4f(0.0f, 0.0f, 1.0f, 1.0f));
	EXPECT_FLOAT_EQ(Back->GetUVRect().Z, 0.125f);
	EXPECT_GT(Player->GetElapsedTime(), 0.25f);
}
