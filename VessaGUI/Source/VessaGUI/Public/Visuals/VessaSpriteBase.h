#pragma once
// The part of the sprite visual that owns the sprite reference: it keeps the visual in the
// renderer list of the sprite's atlas (so a rebuilt atlas reaches it), answers the canvas's
// texture and material questions and the widget's preferred size. The concrete visual decides
// how the sprite covers the widget.
#include "CoreMinimal.h"
#include "Assets/VessaUISpriteData_BaseObject.h"
#include "Assets/VessaUISpriteRenderInterface.h"
#include "Materials/MaterialInterface.h"
#include "Visuals/VessaVisualBatchMesh.h"

class UVessaSpriteBase : public UVessaVisualBatchMesh, public IVessaUISpriteRenderInterface
{
	UCLASS_BODY(UVessaSpriteBase, UVessaVisualBatchMesh, VessaGUI, CLASS_Abstract)
	IMPLEMENTS_INTERFACE(IVessaUISpriteRenderInterface)

public:
	UVessaSpriteBase();

	UFUNCTION(GetSprite, FUNC_BlueprintCallable)
	UVessaUISpriteData_BaseObject* GetSprite() const { return Sprite; }
	// A missing sprite selects the default white one; a sprite of the same atlas keeps the
	// registration and the geometry's texture and only moves the UVs.
	UFUNCTION(SetSprite, FUNC_BlueprintCallable, "Value", "bSetSize")
	void SetSprite(UVessaUISpriteData_BaseObject* Value, bool bSetSize);
	UFUNCTION(GetOverrideMaterial, FUNC_BlueprintCallable)
	UMaterialInterface* GetOverrideMaterial() const { return OverrideMaterial; }
	UFUNCTION(SetOverrideMaterial, FUNC_BlueprintCallable, "Value")
	void SetOverrideMaterial(UMaterialInterface* Value);
	// Sizes the widget to the sprite with its padding.
	UFUNCTION(SetSizeFromSpriteData, FUNC_BlueprintCallable)
	void SetSizeFromSpriteData();

	bool IsRegisteredWithSprite() const { return bRegisteredWithSprite; }

	UVessaUISpriteData_BaseObject* SpriteRenderGetSprite_Implementation() override { return Sprite; }
	void ApplyAtlasTextureChange_Implementation() override;

	void BeginDestroy() override;
	void OnWidgetStarted() override;
	void OnWidgetStopped() override;
	float GetPreferredWidth() const override { return NativeWidth; }
	float GetPreferredHeight() const override { return NativeHeight; }
	bool GetPixelAtUV(const FVector2D& UV, FColor& OutColor) override;
	UTexture* GetTextureToCreateGeometry() override;
	UMaterialInterface* GetMaterialToCreateGeometry() override { return OverrideMaterial; }
	void OnBeforeCreateOrUpdateGeometry() override;

protected:
	bool IsSpriteLive() const;
	void RefreshNativeSize();
	void RegisterWithSprite();
	void UnregisterFromSprite();
	// Puts the default white sprite in place of a missing or dying one.
	void EnsureSprite();
	// SetSprite stored another sprite.
	virtual void OnSpriteChanged() {}

	UPROPERTY(Sprite, CPF_Edit | CPF_Protected)
	TObjectPtr<UVessaUISpriteData_BaseObject> Sprite;
	UPROPERTY(OverrideMaterial, CPF_Edit | CPF_Protected)
	TObjectPtr<UMaterialInterface> OverrideMaterial;
	bool bRegisteredWithSprite = false;
	// The sprite's size with its padding; -1 without a sprite.
	float NativeWidth = -1.0f;
	float NativeHeight = -1.0f;
};
