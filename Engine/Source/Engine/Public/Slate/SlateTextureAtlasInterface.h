#pragma once
// An object that draws as a region of a shared atlas texture (the engine's atlas sprites): what
// draws it takes the texture and the UV rectangle from the atlas data.
#include "CoreMinimal.h"
#include "UObject/Class.h"
#include "UObject/Object.h"

class UTexture;

struct FSlateAtlasData
{
	FSlateAtlasData() = default;
	FSlateAtlasData(UTexture* InAtlasTexture, FVector2D InStartUV, FVector2D InSizeUV)
		: AtlasTexture(InAtlasTexture), StartUV(InStartUV), SizeUV(InSizeUV)
	{
	}

	UTexture* AtlasTexture = nullptr;
	FVector2D StartUV = FVector2D(0.0, 0.0);
	FVector2D SizeUV = FVector2D(1.0, 1.0);
};

class USlateTextureAtlasInterface : public UInterface
{
	UINTERFACE_BODY(USlateTextureAtlasInterface, Engine)
};

class ISlateTextureAtlasInterface
{
	IINTERFACE_BODY(ISlateTextureAtlasInterface, USlateTextureAtlasInterface)

public:
	virtual FSlateAtlasData GetSlateAtlasData() const = 0;
};
