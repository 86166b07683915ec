/*
 * Checks the colour, texture and default-texture helpers against exact values. The last test edits
 * the shared settings object and counts log lines, and its steps depend on order because the
 * helper remembers a failure it has already reported.
 */
#include "Library/VessaUIUtils.h"

#include "Core/VessaGUISettings.h"
#include "Engine/Texture2D.h"
#include "Misc/OutputDeviceCapture.h"

#include <gtest/gtest.h>

// Each channel is A x B / 255 with the fraction dropped: 128 x 128 / 255 = 64.25 gives 64, and 1 x
// 254 / 255 = 0.996 gives 0, where rounding would give 1.
TEST(VessaUIUtils, MultiplyColorTruncatesEachChannel)
{
	struct FCase
	{
		FColor A, B, Expected;
	};
	const FCase Cases[] = {
		{FColor(255, 255, 255, 255), FColor(10, 20, 30, 40), FColor(10, 20, 30, 40)},
		{FColor(128, 128, 128, 128), FColor(128, 128, 128, 128), FColor(64, 64, 64, 64)},
		{FColor(255, 0, 255, 1), FColor(254, 200, 1, 254), FColor(254, 0, 1, 0)},
	};
	for (const FCase& Case : Cases)
	{
		EXPECT_EQ(MultiplyColor(Case.A, Case.B), Case.Expected) << TCHAR_TO_UTF8(*Case.A.ToString()) << " x " << TCHAR_TO_UTF8(*Case.B.ToString());
	}
}

TEST(VessaUIUtils, HsvConversionsSkipTheSrgbStep)
{
	EXPECT_EQ(FVessaUIUtils::HsvToColor(FVector(0.0, 1.0, 1.0)), FColor(255, 0, 0, 255));
	EXPECT_EQ(FVessaUIUtils::HsvToColor(FVector(120.0, 1.0, 0.5)), FColor(0, 128, 0, 255)) << "0.5 is stored as byte 128, not sRGB-encoded";
	// Blue would be 3 x 255 and is cut to 255; a saturation of 2 drives the other channels to 3 x
	// (1 - 2) = -3, which is cut to 0.
	EXPECT_EQ(FVessaUIUtils::HsvToColor(FVector(240.0, 2.0, 3.0)), FColor(0, 0, 255, 255)) << "channels are clamped";

	const FVector Hsv = FVessaUIUtils::ColorToHsv(FColor(0, 0, 128, 255));
	EXPECT_NEAR(Hsv.X, 240.0, 1e-4);
	EXPECT_NEAR(Hsv.Y, 1.0, 1e-6);
	EXPECT_NEAR(Hsv.Z, 128.0 / 255.0, 1e-6);
	EXPECT_EQ(FVessaUIUtils::HsvToColor(FVessaUIUtils::ColorToHsv(FColor(200, 100, 50, 255))), FColor(200, 100, 50, 255));
}

TEST(VessaUIUtils, SolidTextureIsFilledAndReadableOnTheCpu)
{
	UTexture2D* Texture = FVessaUIUtils::CreateSolidTexture(3, FColor(10, 20, 30, 40).DWColor(), GetTransientPackage(), TEXT("SolidUtilsTexture"));
	ASSERT_NE(Texture, nullptr);
	EXPECT_EQ(Texture->GetName(), FString(TEXT("SolidUtilsTexture")));
	EXPECT_EQ(Texture->GetOuter(), GetTransientPackage());
	EXPECT_EQ(Texture->GetPixelFormat(), PF_B8G8R8A8);
	ASSERT_EQ(Texture->GetNumMips(), 1);
	// One mip of 3 x 3 pixels at 4 bytes each, 36 bytes.
	EXPECT_EQ(Texture->GetPlatformData()->Mips[0].BulkData.GetBulkDataSize(), 3 * 3 * 4);
	EXPECT_FALSE(Texture->GetPlatformData()->Mips[0].BulkData.IsLocked());
	// At a UV of 1.0, 1.0 x 3 points at texel 3, one past the last index 2, so this corner checks
	// that the read stays inside the texture.
	for (const FVector2D UV : {FVector2D(0.0, 0.0), FVector2D(0.5, 0.5), FVector2D(1.0, 1.0)})
	{
		FColor Pixel;
		ASSERT_TRUE(ReadTexturePixel(Texture, UV, Pixel));
		EXPECT_EQ(Pixel, FColor(10, 20, 30, 40));
	}
	EXPECT_EQ(FVessaUIUtils::CreateSolidTexture(0, 0, GetTransientPackage(), TEXT("NoSolidTexture")), nullptr);
}

TEST(VessaUIUtils, DefaultWhiteTextureIsRefusedWhenTheSettingNamesNone)
{
	// This object is shared by the whole process, so a changed setting would leak into later
	// tests.
	UVessaGUISettings* Settings = GetMutableDefault<UVessaGUISettings>();
	const auto Saved = Settings->DefaultWhiteSolidTexture;

	UTexture2D* White = FVessaUIUtils::CreateSolidTexture(2, 0xFFFFFFFFu, GetTransientPackage(), TEXT("UtilsWhite"));
	Settings->DefaultWhiteSolidTexture = White;
	EXPECT_EQ(FVessaUIUtils::GetDefaultWhiteTexture(), White);

	// Not a 2-D texture: refused like a missing one.
	Settings->DefaultWhiteSolidTexture = FSoftObjectPath(NewObject<UObject>(GetTransientPackage(), TEXT("UtilsNotATexture")));
	{
		// Scoped to its block, so each count covers only the calls made there.
		FOutputDeviceCapture Capture;
		EXPECT_EQ(FVessaUIUtils::GetDefaultWhiteTexture(), nullptr);
		EXPECT_EQ(Capture.CountContaining(TEXT("[FVessaUIUtils::GetDefaultWhiteTexture].230 Load default texture error!")), 1);
	}

	Settings->DefaultWhiteSolidTexture = nullptr;
	{
		FOutputDeviceCapture Capture;
		EXPECT_EQ(FVessaUIUtils::GetDefaultWhiteTexture(), nullptr);
		// Reported again although no success came in between: the setting differs from the one
		// that failed above.
		EXPECT_EQ(Capture.CountContaining(TEXT("[FVessaUIUtils::GetDefaultWhiteTexture].230 Load default texture error! Missing some content of VessaUI plugin, reinstall this plugin may fix the issue.")), 1);
	}

	// Asked again while the content stays missing: still refused, but said only once.
	{
		FOutputDeviceCapture Capture;
		for (int32 Call = 0; Call < 3; ++Call)
		{
			EXPECT_EQ(FVessaUIUtils::GetDefaultWhiteTexture(), nullptr);
		}
		EXPECT_EQ(Capture.CountContaining(TEXT("Load default texture error!")), 0);
	}
	// Content that comes back is found again, and a later loss is reported anew.
	Settings->DefaultWhiteSolidTexture = White;
	EXPECT_EQ(FVessaUIUtils::GetDefaultWhiteTexture(), White);
	Settings->DefaultWhiteSolidTexture = nullptr;
	{
		FOutputDeviceCapture Capture;
		EXPECT_EQ(FVessaUIUtils::GetDefaultWhiteTexture(), nullptr);
		EXPECT_EQ(Capture.CountContaining(TEXT("Load default texture error!")), 1);
	}
	// Reached even when a check fails, because this test uses only EXPECT; an ASSERT would return
	// before the setting is put back.
	Settings->DefaultWhiteSolidTexture = Saved;
}
