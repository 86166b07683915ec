#pragma once
// The image visual: one brush (a sprite, a texture or a material) drawn as a quad, a nine-slice
// box or border, tiles, a partial fill or a tessellated rounded box. The base of the extension
// module's shapes and lines.
#include "CoreMinimal.h"
#include "Assets/VessaUISpriteData_BaseObject.h"
#include "Assets/VessaUISpriteRenderInterface.h"
#include "Geometry/VessaUIImageBrush.h"
#include "Materials/MaterialInterface.h"
#include "Visuals/VessaVisualBatchMesh.h"

class UVessaImage : public UVessaVisualBatchMesh, public IVessaUISpriteRenderInterface
{
	UCLASS_BODY(UVessaImage, UVessaVisualBatchMesh, VessaGUI)
	IMPLEMENTS_INTERFACE(IVessaUISpriteRenderInterface)

public:
	static constexpr int32 MaxCornerSegments = 32;

	UVessaImage();

	UFUNCTION(GetBrush, FUNC_BlueprintCallable)
	FVessaUIImageBrush GetBrush() const { return Brush; }
	UFUNCTION(SetBrush, FUNC_BlueprintCallable, "Value")
	void SetBrush(const FVessaUIImageBrush& Value);
	UFUNCTION(SetBrushTintColor, FUNC_BlueprintCallable, "Value")
	void SetBrushTintColor(FColor Value);
	// Clamped to 0..1.
	UFUNCTION(SetBrushFillAmount, FUNC_BlueprintCallable, "Value")
	void SetBrushFillAmount(float Value);
	UFUNCTION(SetBrushFromMaterial, FUNC_BlueprintCallable, "InMaterial")
	void SetBrushFromMaterial(UMaterialInterface* InMaterial);
	UFUNCTION(SetBrush_Material, FUNC_BlueprintCallable, "Value")
	void SetBrush_Material(UMaterialInterface* Value);
	UFUNCTION(SetBrush_Texture, FUNC_BlueprintCallable, "Value")
	void SetBrush_Texture(UTexture* Value);
	// An engine atlas sprite: an object that draws as a region of a shared atlas texture.
	UFUNCTION(SetBrush_SlateSprite, FUNC_BlueprintCallable, "Value")
	void SetBrush_SlateSprite(UObject* Value);
	UFUNCTION(SetBrush_VessaUISprite, FUNC_BlueprintCallable, "Value")
	void SetBrush_VessaUISprite(UVessaUISpriteData_BaseObject* Value);

	// The sprite the builders draw: the sprite's own, or one made from the brush.
	FVessaUISpriteInfo GetBrushSpriteInfo() const;
	bool IsListeningToSprite() const { return bListening; }
	FVector2f GetNativeSize() const { return NativeSize; }
	// A triangle fan around the centre with 1..32 segments per corner; radii (X top-left, Y
	// top-right, Z bottom-right, W bottom-left) clamped to half the shorter side.
	static void BuildRoundedBox(FVessaUIGeometry& G, float Width, float Height, const FVector2f& Pivot, const FVessaUISpriteInfo& Sprite,
		const FVector4f& CornerRadius, int32 CornerSegments, FColor Color, bool bNormals, bool bTriangles, bool bPositions, bool bUVs, bool bColors);

	UVessaUISpriteData_BaseObject* SpriteRenderGetSprite_Implementation() override { return GetSpriteResource(); }
	void ApplyAtlasTextureChange_Implementation() override;

	void BeginDestroy() override;
	void OnAttached() override;
	void OnDetached() override;
	float GetPreferredWidth() const override;
	float GetPreferredHeight() const override;
	UTexture* GetTextureToCreateGeometry() override;
	UMaterialInterface* GetMaterialToCreateGeometry() override;
	void OnBeforeCreateOrUpdateGeometry() override;
	void OnUpdateGeometry(FVessaUIGeometry& InGeometry, bool bTriangleChanged, bool bVertexPositionChanged, bool bVertexUVChanged,
		bool bVertexColorChanged) override;

protected:
	UVessaUISpriteData_BaseObject* GetSpriteResource() const;
	void RefreshNativeSize();
	void StartListening();
	void StopListening();
	// The texture and material of the geometry are asked for again at the next update.
	void RefreshTextureAndMaterial();
	// Puts a texture-like resource in the brush; the material changes only when it was one.
	void ReplaceBrushResource(UObject* Value);

	UPROPERTY(Brush, CPF_Edit)
	FVessaUIImageBrush Brush;
	bool bListening = false;
	// The sprite's padded size; -1 where no sprite gives one.
	FVector2f NativeSize = FVector2f(-1.0f, -1.0f);
};
