#pragma once
// UVessaUISpriteData: a sprite asset. With dynamic packing and a packing tag it draws from the
// tag's shared atlas textures instead of its own texture.
#include "CoreMinimal.h"
#include "Assets/VessaUISpriteData_BaseObject.h"
#include "Engine/Texture2D.h"


UENUM(EVessaUISpritePackingType, uint8, VessaGUI, Static = 0, Dynamic = 1)

class UVessaUISpriteData : public UVessaUISpriteData_BaseObject
{
	UCLASS_BODY(UVessaUISpriteData, UVessaUISpriteData_BaseObject, VessaGUI)

public:
	UTexture* GetAtlasTexture() override { return AtlasTexture; }
	const FVessaUISpriteInfo& GetSpriteInfo() override { return SpriteInfo; }
	bool IsIndividual() const override { return PackingTag.IsNone() && PackingAtlas == nullptr; }
	bool ReadPixel(const FVector2D& InUV, FColor& OutPixel) const override;
	bool SupportReadPixel() const override { return false; }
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
	TObjectPtr<UObject> PackingAtlas;
	UPROPERTY(AtlasTextureIndex, CPF_Edit)
	int32 AtlasTextureIndex = 0;
	UPROPERTY(PackingTag, CPF_Edit)
	FName PackingTag = FName(TEXT("Main"));
	UPROPERTY(bUseEdgePixelPadding, CPF_Edit)
	bool bUseEdgePixelPadding = true;
	UPROPERTY(AtlasTexture, CPF_Transient)
	TObjectPtr<UTexture2D> AtlasTexture;

protected:
	bool bInitialized = false;
};
