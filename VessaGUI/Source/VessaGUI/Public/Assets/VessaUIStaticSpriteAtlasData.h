#pragma once
// A prebuilt atlas: square pages whose texels are stored in the asset and turned into textures
// the first time a page is needed, after which the stored texels are dropped.
#include "CoreMinimal.h"
#include "Containers/EnumAsByte.h"
#include "Engine/Texture2D.h"
#include "Engine/TextureDefines.h"
#include "UObject/Object.h"

#include <utility>

class UVessaUIStaticSpriteAtlasData : public UObject
{
	UCLASS_BODY(UVessaUIStaticSpriteAtlasData, UObject, VessaGUI)

public:
	UFUNCTION(GetAtlasTexture, FUNC_BlueprintCallable, "Index")
	UTexture2D* GetAtlasTexture(int32 Index);
	// The texel of a page at a UV of that page.
	UFUNCTION(ReadPixel, FUNC_BlueprintCallable, "InTextureIndex", "InUV", "OutPixel")
	bool ReadPixel(int32 InTextureIndex, const FVector2D& InUV, FColor& OutPixel);

	int32 GetNumPages() const { return AtlasTextureArray.Num(); }
	// What an atlas build writes: the page edges and, page after page, each page's mips from
	// the largest.
	void SetBuildData(TArray<int32> InSizes, TArray<uint8> InPixels)
	{
		TextureSizeArray = std::move(InSizes);
		TexturePixelDataForBuild = std::move(InPixels);
	}
	const TArray<uint8>& GetPixelDataForBuild() const { return TexturePixelDataForBuild; }

protected:
	void CreateAtlasTextures();

	UPROPERTY(AtlasTextureUseSRGB, CPF_Edit)
	bool AtlasTextureUseSRGB = true;
	UPROPERTY(AtlasTextureFilter, CPF_Edit)
	TEnumAsByte<TextureFilter> AtlasTextureFilter = TF_Trilinear;
	UPROPERTY(AtlasTextureArray, CPF_Transient)
	TArray<TObjectPtr<UTexture2D>> AtlasTextureArray;
	UPROPERTY(TextureSizeArray)
	TArray<int32> TextureSizeArray;
	UPROPERTY(TexturePixelDataForBuild)
	TArray<uint8> TexturePixelDataForBuild;
	bool bTexturesCreated = false;
};
