/*
 * Checks the helpers that turn style text and values into drawing data: gradient parsing through a
 * shared cache, named presets, shadow offsets, colour curves, hashing, texture sizes and soft
 * references. The cache belongs to the whole process, so its tests compare counts before and after
 * a call instead of expecting it to start empty. Parsed texts and failed ones both take an entry,
 * and the cache empties itself when a new text would exceed 256 entries. The last test puts that
 * emptying under load from four threads.
 */
#include "Library/VessaStyleFunctions.h"

#include "Core/VessaGUISettings.h"
#include "Engine/Texture2D.h"
#include "Library/VessaGradient.h"
#include "Library/VessaGradientCache.h"

#include <gtest/gtest.h>

#include <atomic>
#include <thread>
#include <vector>

// A texture with a surface of a given size.
class USurfaceTestTexture : public UTexture
{
	UCLASS_BODY(USurfaceTestTexture, UTexture, VessaGUITests)

public:
	float GetSurfaceWidth() const override { return Width; }
	float GetSurfaceHeight() const override { return Height; }
	// A size of 0 stands for a texture that has no surface yet, which is the state a new object
	// starts in.
	float Width = 0.f;
	float Height = 0.f;
};

TEST(VessaGradientCache, TheTwoHundredAndFiftySeventhTextEmptiesTheCache)
{
	FVessaGradient Out;
	const FString First = TEXT("linear-gradient(red, white 1%)");
	ASSERT_TRUE(ParseGradientCached(First, Out));
	ASSERT_TRUE(VessaGradientCache::Contains(First));
	// Entries left by earlier tests count too, so the starting size is read and not assumed to be
	// 1.
	int32 Largest = VessaGradientCache::Num();
	bool bEmptied = false;
	// The loop begins at 2 because the 1% text is already cached. Up to 398 further texts are
	// enough to pass the limit of 256 from any starting size.
	for (int32 I = 2; I < 400 && !bEmptied; ++I)
	{
		const int32 Before = VessaGradientCache::Num();
		ASSERT_TRUE(ParseGradientCached(FString::Printf(TEXT("linear-gradient(red, white %d%%)"), I), Out));
		Largest = FMath::Max(Largest, VessaGradientCache::Num());
		// A smaller count after a successful parse can only mean that the cache was emptied during
		// that call.
		if (VessaGradientCache::Num() < Before)
		{
			bEmptied = true;
			EXPECT_EQ(Before, 256);
			EXPECT_EQ(VessaGradientCache::Num(), 1) << "only the new text is left";
		}
	}
	ASSERT_TRUE(bEmptied);
	EXPECT_EQ(Largest, 256);
	EXPECT_FALSE(VessaGradientCache::Contains(First)) << "read again when next asked for";
	ASSERT_TRUE(ParseGradientCached(First, Out));
	EXPECT_EQ(Out.Stops.Num(), 2);
	EXPECT_FLOAT_EQ(Out.Stops[1].Position, 0.01f);
}

TEST(VessaGradientCache, FailuresStayCachedAndKeysIgnoreCase)
{
	FVessaGradient Out;
	// An arbitrary marker value: if a failed parse wrote to the output, the check for 12 below
	// would catch it.
	Out.Angle = 12.f;
	const FString Broken = TEXT("linear-gradient(red, nocolour)");
	EXPECT_FALSE(ParseGradientCached(Broken, Out));
	EXPECT_TRUE(VessaGradientCache::Contains(Broken));
	const int32 Num = VessaGradientCache::Num();
	EXPECT_FALSE(ParseGradientCached(Broken, Out));
	EXPECT_EQ(VessaGradientCache::Num(), Num);
	EXPECT_EQ(Out.Angle, 12.f) << "a failure leaves the output alone";

	ASSERT_TRUE(ParseGradientCached(TEXT("radial-gradient(circle, gold, navy)"), Out));
	const int32 WithRadial = VessaGradientCache::Num();
	FVessaGradient Shouted;
	ASSERT_TRUE(ParseGradientCached(TEXT("RADIAL-GRADIENT(CIRCLE, GOLD, NAVY)"), Shouted));
	EXPECT_EQ(VessaGradientCache::Num(), WithRadial) << "one entry for both spellings";
	EXPECT_EQ(Shouted, Out);
	EXPECT_EQ(Out.Type, EVessaPaintType::Radial);
}

TEST(VessaGradientPresets, PresetsReadThroughTheCache)
{
	UVessaGUISettings* Settings = GetMutableDefault<UVessaGUISettings>();
	// The settings are the class default object, which the whole process shares, so the map is
	// copied here and put back at the end.
	const TMap<FName, FString> Saved = Settings->GradientPresets;
	Settings->GradientPresets.Add(TEXT("Sunset"), TEXT("linear-gradient(to right, orange, purple)"));
	// The closing bracket is left out, so the preset exists but its text cannot be parsed.
	Settings->GradientPresets.Add(TEXT("Broken"), TEXT("linear-gradient(orange, purple"));

	FVessaGradient Out;
	// FName comparison ignores case, so "sunset" finds "Sunset". The direction "to right" becomes
	// 90 degrees.
	EXPECT_TRUE(FindGradientPreset(TEXT("sunset"), Out));
	EXPECT_EQ(Out.Angle, 90.f);
	ASSERT_EQ(Out.Stops.Num(), 2);
	EXPECT_EQ(Out.Stops[0].Color, FColor(255, 165, 0, 255));
	EXPECT_FALSE(FindGradientPreset(TEXT("Broken"), Out));
	EXPECT_FALSE(FindGradientPreset(TEXT("Missing"), Out));
	EXPECT_FALSE(FindGradientPreset(NAME_None, Out));
	Settings->GradientPresets = Saved;
}

TEST(VessaStyleFunctions, OffsetsTransferCurvesHashAndSizes)
{
	struct FOffsetCase
	{
		float Angle, Distance;
		FVector2f Expected;
	};
	// The offset points away from the angle: minus the distance times (cos, sin). For 90 degrees
	// and 2 this gives (0, -2), with a tiny error in X because the float cosine is not exactly 0,
	// hence the tolerance.
	const FOffsetCase Offsets[] = {
		{0.f, 10.f, FVector2f(-10.f, 0.f)},
		{90.f, 2.f, FVector2f(0.f, -2.f)},
		{180.f, 1.f, FVector2f(1.f, 0.f)},
		{45.f, 0.f, FVector2f(0.f, 0.f)},
	};
	for (const FOffsetCase& Case : Offsets)
	{
		const FVector2f Got = AngleDistanceToOffset(Case.Angle, Case.Distance);
		EXPECT_NEAR(Got.X, Case.Expected.X, 1e-5f) << Case.Angle;
		EXPECT_NEAR(Got.Y, Case.Expected.Y, 1e-5f) << Case.Angle;
	}

	// The three channels take three paths: the power curve for 0.5, clamping to 0 for -1, and for
	// 0.001 the linear part, 0.001 x 12.92 = 0.01292.
	const FVector3f Encoded = LinearToSrgb(FVector3f(0.5f, -1.f, 0.001f));
	EXPECT_NEAR(Encoded.X, 0.7354f, 1e-4f);
	EXPECT_EQ(Encoded.Y, 0.f);
	EXPECT_NEAR(Encoded.Z, 0.01292f, 1e-6f) << "the straight segment near black";
	// Here 2 is clamped to 1, and 0.04 lies just within the linear part, so it is divided by
	// 12.92.
	const FVector3f Decoded = SrgbToLinear(FVector3f(0.5f, 2.f, 0.04f));
	EXPECT_NEAR(Decoded.X, 0.2140f, 1e-4f);
	EXPECT_EQ(Decoded.Y, 1.f);
	EXPECT_NEAR(Decoded.Z, 0.04f / 12.92f, 1e-7f);
	const FVector3f RoundTrip = SrgbToLinear(LinearToSrgb(FVector3f(0.2f, 0.6f, 0.9f)));
	EXPECT_NEAR(RoundTrip.X, 0.2f, 1e-5f);
	EXPECT_NEAR(RoundTrip.Z, 0.9f, 1e-5f);

	// A fixed result pins the hash, so any change to its mixing shows up here. The order of the
	// arguments matters, and three zeros give 0.
	EXPECT_EQ(VessaHash3(1, 2, 3), 0x04569F7Cu);
	EXPECT_EQ(VessaHash3(0, 0, 0), 0u);
	EXPECT_NE(VessaHash3(3, 2, 1), VessaHash3(1, 2, 3));
	EXPECT_EQ(VessaHash3(static_cast<uint32>(-1), 0, 0), VessaHash3(0xffffffffu, 0, 0));

	USurfaceTestTexture* Texture = NewObject<USurfaceTestTexture>();
	EXPECT_EQ(GetTextureSurfaceSize(nullptr), FVector2f(1.f, 1.f));
	EXPECT_EQ(GetTextureSurfaceSize(Texture), FVector2f(1.f, 1.f)) << "no surface yet";
	Texture->Width = 64.f;
	Texture->Height = 0.5f;
	// Each side is raised to at least 1 on its own: 64 stays while 0.5 becomes 1.
	EXPECT_EQ(GetTextureSurfaceSize(Texture), FVector2f(64.f, 1.f));
}

TEST(VessaStyleFunctions, SoftReferencesLoadWhenSet)
{
	// The texture gets a name so that a soft reference, which works by path, can find it again.
	USurfaceTestTexture* Texture = NewObject<USurfaceTestTexture>(GetTransientPackage(), TEXT("SoftLoadedTexture"));
	EXPECT_EQ(VessaLoadSoftObject(FSoftObjectPtr()), nullptr);
	EXPECT_EQ(VessaLoadSoftObject(FSoftObjectPtr(Texture)), Texture);
	EXPECT_EQ(VessaLoadSoftObject(TSoftObjectPtr<UTexture>(Texture)), Texture);
	EXPECT_EQ(VessaLoadSoftObject(TSoftObjectPtr<UTexture2D>(FSoftObjectPath(TEXT("/Game/Missing/NoSuchTexture.NoSuchTexture")))), nullptr);
}

TEST(VessaGradientCache, ThreadsShareTheCacheSafely)
{
	// Enough distinct texts that the cache also empties itself while the threads run.
	constexpr int32 NumThreads = 4;
	// The 600 numbers give 600 different unreadable texts but only 100 readable ones, so threads
	// share the readable keys while the unreadable ones push the cache past 256.
	constexpr int32 TextsPerThread = 150;
	std::atomic<int32> Wrong{0};
	std::vector<std::thread> Threads;
	for (int32 T = 0; T < NumThreads; ++T)
	{
		Threads.emplace_back([T, &Wrong]
		{
			for (int32 I = 0; I < TextsPerThread; ++I)
			{
				// Thread 1 starts at 150 % 100 = 50, a text that thread 0 also asks for.
				const int32 Percent = (T * TextsPerThread + I) % 100;
				const FString Text = FString::Printf(TEXT("linear-gradient(to top, navy, teal %d%%, white)"), Percent);
				FVessaGradient Out;
				const bool bRead = ParseGradientCached(Text, Out);
				// Errors are counted in an atomic and checked once on the main thread. The
				// direction "to top" is angle 0, and the middle stop must carry this thread's own
				// percentage, which would expose a result mixed up with another thread's.
				if (!bRead || Out.Stops.Num() != 3 || FMath::Abs(Out.Stops[1].Position - Percent * 0.01f) > 1e-6f || Out.Angle != 0.f) ++Wrong;
				FVessaGradient Unreadable;
				if (ParseGradientCached(FString::Printf(TEXT("linear-gradient(navy, %d)"), T * TextsPerThread + I), Unreadable)) ++Wrong;
			}
		});
	}
	// Joining must come before the count is read and before the vector goes, since destroying a
	// std::thread that is still joinable ends the program.
	for (std::thread& Thread : Threads) Thread.join();
	EXPECT_EQ(Wrong.load(), 0);
	EXPECT_LE(VessaGradientCache::Num(), 256);
}
