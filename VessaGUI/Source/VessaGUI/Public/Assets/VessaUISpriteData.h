#pragma once
// UVessaUISpriteData: a sprite asset, a texture with a nine-slice border. It draws from its own
// texture, from a page of the dynamic atlas of its packing tag (packed on first use), or from a
// page of a prebuilt static atlas; it is resolved the first time its texture or info is asked for.
#include "CoreMinimal.h"
#include "Assets/VessaUISpriteData_BaseObject.h"
#include "Engine/Texture2D.h"

class UVessaUIStaticSpriteAtlasData;

UENUM(EVessaUISpritePackingType, uint8, VessaGUI, Static = 0, Dynamic = 1)

class UVessaUISpriteData : public UVessaUISpriteData_BaseObject
{
	UCLASS_BODY(UVessaUISpriteData, UVessaUISpriteData_BaseObject, VessaGUI)

public:
	UFUNCTION(CreateVessaUISpriteData, FUNC_BlueprintCallable | FUNC_Static, "Outer", "InSpriteTexture", "InBorder", "InPackingTag")
	static UVessaUISpriteData* CreateVessaUISpriteData(UObject* Outer, UTexture2D* InSpriteTexture, FMargin InBorder, FName InPackingTag);
	// The plug-in's white sprite, kept alive for the process; none when the content is missing.
	static UVessaUISpriteData* GetDefaultWhiteSolid();

	UFUNCTION(GetSpriteTexture, FUNC_BlueprintCallable | FUNC_BlueprintPure)
	UTexture2D* GetSpriteTexture() const { return SpriteTexture; }
	UFUNCTION(GetPackingTag, FUNC_BlueprintCallable | FUNC_BlueprintPure)
	FName GetPackingTag() const { return PackingTag; }
	UFUNCTION(HavePackingTag, FUNC_BlueprintCallable | FUNC_BlueprintPure)
	bool HavePackingTag() const { return !PackingTag.IsNone(); }

	UTexture* GetAtlasTexture() override;
	const FVessaUISpriteInfo& GetSpriteInfo() override;
	bool IsIndividual() const override;
	bool ReadPixel(const FVector2D& InUV, FColor& OutPixel) const override;
	bool SupportReadPixel() const override { return PackingAtlas != nullptr; }
	// A renderer of a dynamically packed sprite joins its atlas group once, weakly.
	void AddRenderSprite(UObject* Renderer) override;
	void RemoveRenderSprite(UObject* Renderer) override;

	bool IsInitialized() const { return bInitialized; }
	void SetInitialized(bool bValue) { bInitialized = bValue; }

	UPROPERTY(SpriteTexture, CPF_Edit)
	TObjectPtr<UTexture2D> SpriteTexture;
	UPROPERTY(SpriteInfo, CPF_Edit)
	FVessaUISpriteInfo SpriteInfo;
	UPROPERTY(PackingType, CPF_Edit)
	EVessaUISpritePackingType PackingType = EVessaUISpritePackingType::Dynamic;
	UPROPERTY(PackingAtlas, CPF_Edit)
	TObjectPtr<UVessaUIStaticSpriteAtlasData> PackingAtlas;
	UPROPERTY(AtlasTextureIndex, CPF_Edit)
	int32 AtlasTextureIndex = 0;
	UPROPERTY(PackingTag, CPF_Edit)
	FName PackingTag = FName(TEXT("Main"));
	UPROPERTY(bUseEdgePixelPadding, CPF_Edit)
	bool bUseEdgePixelPadding = true;
	UPROPERTY(AtlasTexture, CPF_Transient)
	TObjectPtr<UTexture2D> AtlasTexture;

protected:
	void InitSpriteData();

	bool bInitialized = false;
};

#include "Assets/VessaUIStaticSpriteAtlasData.h"
