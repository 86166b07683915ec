#pragma once
// UVessaUISpriteData_BaseObject: the type every sprite slot of the UI accepts. Concrete sprite
// types say which texture holds the sprite and where in it the sprite lies.
#include "CoreMinimal.h"
#include "Assets/VessaUISpriteInfo.h"
#include "Engine/Texture.h"
#include "Misc/AssertionMacros.h"

class IVessaUISpriteRenderInterface;

class UVessaUISpriteData_BaseObject : public UObject
{
	UCLASS_BODY(UVessaUISpriteData_BaseObject, UObject, VessaGUI, CLASS_Abstract)

public:
	UFUNCTION(GetAtlasTexture, FUNC_BlueprintCallable)
	virtual UTexture* GetAtlasTexture() PURE_VIRTUAL(UVessaUISpriteData_BaseObject::GetAtlasTexture, return nullptr;);
	UFUNCTION(GetSpriteInfo, FUNC_BlueprintCallable)
	virtual const FVessaUISpriteInfo& GetSpriteInfo() PURE_VIRTUAL(UVessaUISpriteData_BaseObject::GetSpriteInfo, static const FVessaUISpriteInfo Empty;
																	  return Empty;);
	UFUNCTION(IsIndividual, FUNC_BlueprintCallable | FUNC_BlueprintPure)
	virtual bool IsIndividual() const PURE_VIRTUAL(UVessaUISpriteData_BaseObject::IsIndividual, return false;);
	UFUNCTION(ReadPixel, FUNC_BlueprintCallable, "InUV", "OutPixel")
	virtual bool ReadPixel(const FVector2D& InUV, FColor& OutPixel) const PURE_VIRTUAL(UVessaUISpriteData_BaseObject::ReadPixel, (void)InUV;
		(void)OutPixel; return false;);
	virtual bool SupportReadPixel() const PURE_VIRTUAL(UVessaUISpriteData_BaseObject::SupportReadPixel, return false;);
	// A renderer that draws this sprite comes and goes.
	virtual void AddRenderSprite(UObject* Renderer) { (void)Renderer; }
	virtual void RemoveRenderSprite(UObject* Renderer) { (void)Renderer; }
};
