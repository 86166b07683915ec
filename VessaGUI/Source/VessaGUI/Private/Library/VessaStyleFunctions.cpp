#include "Library/VessaStyleFunctions.h"
#include "VessaPaintEvaluation.h"

#include "Core/VessaGUISettings.h"
#include "Engine/Texture2D.h"
#include "HAL/CriticalSection.h"
#include "Library/VessaGradient.h"
#include "Library/VessaGradientCache.h"
#include "Misc/ScopeLock.h"

#include <cmath>

namespace
{
struct FCachedGradient
{
	FVessaGradient Gradient;
	bool bValid = false;
};

// Texts are keys as FString compares them: ignoring case, like the reader.
constexpr int32 MaxCachedGradients = 256;

FCriticalSection& GradientCacheLock()
{
	static FCriticalSection Lock;
	return Lock;
}

TMap<FString, FCachedGradient>& GradientCache()
{
	static TMap<FString, FCachedGradient> Cache;
	return Cache;
}

// What a text is read into: the gradient's own construction default.
FVessaGradient DefaultGradient()
{
	return FVessaGradient();
}

// The shader's paint evaluation owns the curves, so CPU and GPU paints agree.
float SrgbDecodeChannel(float C) { return VessaPaint::SrgbDecode(C); }

float SrgbEncodeChannel(float C) { return VessaPaint::SrgbEncode(C); }
}

bool ParseGradientCached(const FString& Text, FVessaGradient& OutGradient)
{
	FScopeLock Lock(&GradientCacheLock());
	TMap<FString, FCachedGradient>& Cache = GradientCache();
	const FCachedGradient* Entry = Cache.Find(Text);
	if (!Entry)
	{
		// Emptied rather than trimmed: presets are few, and a flood of distinct texts is better
		// forgotten at once than sorted by age.
		if (Cache.Num() > MaxCachedGradients - 1) Cache.Empty();
		FCachedGradient Parsed;
		Parsed.Gradient = DefaultGradient();
		Parsed.bValid = FVessaGradient::ParseText(Text, Parsed.Gradient);
		Entry = &Cache.Add(Text, std::move(Parsed));
	}
	if (!Entry->bValid) return false;
	OutGradient = Entry->Gradient;
	return true;
}

bool FindGradientPreset(FName Name, FVessaGradient& OutGradient)
{
	const UVessaGUISettings* Settings = GetDefault<UVessaGUISettings>();
	const FString* Text = Settings ? Settings->GradientPresets.Find(Name) : nullptr;
	return Text && ParseGradientCached(*Text, OutGradient);
}

FVector2f AngleDistanceToOffset(float AngleDegrees, float Distance)
{
	const float Radians = AngleDegrees * (UE_PI / 180.f);
	return FVector2f(-std::cos(Radians) * Distance, -std::sin(Radians) * Distance);
}

FVector2f GetTextureSurfaceSize(const UTexture* Texture)
{
	if (!Texture) return FVector2f(1.f, 1.f);
	return FVector2f(FMath::Max(Texture->GetSurfaceWidth(), 1.f), FMath::Max(Texture->GetSurfaceHeight(), 1.f));
}

FVector3f SrgbToLinear(const FVector3f& Color)
{
	return FVector3f(SrgbDecodeChannel(Color.X), SrgbDecodeChannel(Color.Y), SrgbDecodeChannel(Color.Z));
}

FVector3f LinearToSrgb(const FVector3f& Color)
{
	return FVector3f(SrgbEncodeChannel(Color.X), SrgbEncodeChannel(Color.Y), SrgbEncodeChannel(Color.Z));
}


UObject* VessaLoadSoftObject(const FSoftObjectPtr& Reference)
{
	return Reference.IsNull() ? nullptr : Reference.LoadSynchronous();
}

int32 VessaGradientCache::Num()
{
	FScopeLock Lock(&GradientCacheLock());
	return GradientCache().Num();
}

bool VessaGradientCache::Contains(const FString& Text)
{
	FScopeLock Lock(&GradientCacheLock());
	return GradientCache().Contains(Text);
}
