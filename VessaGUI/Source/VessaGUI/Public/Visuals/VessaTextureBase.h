#pragma once
// The part of the texture visual that owns the texture reference and answers the canvas's
// texture and material questions and the widget's preferred size. Without a texture the visual
// draws the default white texture.
#include "CoreMinimal.h"
#include "Engine/Texture.h"
#include "Materials/MaterialInterface.h"
#include "Visuals/VessaVisualBatchMesh.h"

class UVessaTextureBase : public UVessaVisualBatchMesh
{
	UCLASS_BODY(UVessaTextureBase, UVessaVisualBatchMesh, VessaGUI, CLASS_Abstract)

public:
	UFUNCTION(GetTexture, FUNC_BlueprintCallable)
	UTexture* GetTexture() const { return Texture; }
	// None stores the default white texture.
	UFUNCTION(SetTexture, FUNC_BlueprintCallable, "Value")
	virtual void SetTexture(UTexture* Value);
	UFUNCTION(GetOverrideMaterial, FUNC_BlueprintCallable)
	UMaterialInterface* GetOverrideMaterial() const { return OverrideMaterial; }
	UFUNCTION(SetOverrideMaterial, FUNC_BlueprintCallable, "Value")
	void SetOverrideMaterial(UMaterialInterface* Value);
	// Sizes the widget to the texture's surface.
	UFUNCTION(SetSizeFromTexture, FUNC_BlueprintCallable)
	void SetSizeFromTexture();

	float GetPreferredWidth() const override;
	float GetPreferredHeight() const override;
	bool GetPixelAtUV(const FVector2D& UV, FColor& OutColor) override;
	UTexture* GetTextureToCreateGeometry() override;
	UMaterialInterface* GetMaterialToCreateGeometry() override { return OverrideMaterial; }

protected:
	bool IsTextureLive() const;

	UPROPERTY(Texture, CPF_Edit | CPF_Protected)
	TObjectPtr<UTexture> Texture;
	UPROPERTY(OverrideMaterial, CPF_Edit | CPF_Protected)
	TObjectPtr<UMaterialInterface> OverrideMaterial;
};
