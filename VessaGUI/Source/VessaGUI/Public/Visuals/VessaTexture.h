#pragma once
// The texture visual: a whole texture, or the UVRect part of it, drawn stretched, nine-sliced,
// tiled or partly filled over the widget's rectangle. Its SpriteInfo describes the texture as a
// sprite; tiling repeats it by texture coordinates beyond 1, so its address mode must wrap.
#include "CoreMinimal.h"
#include "Assets/VessaUISpriteInfo.h"
#include "Visuals/VessaTextureBase.h"
#include "Visuals/VessaUISpriteTypes.h"

class UVessaTexture : public UVessaTextureBase
{
	UCLASS_BODY(UVessaTexture, UVessaTextureBase, VessaGUI)

public:
	UFUNCTION(GetDrawType, FUNC_BlueprintCallable)
	EVessaUISpriteDrawType GetDrawType() const { return DrawType; }
	UFUNCTION(SetDrawType, FUNC_BlueprintCallable, "Value")
	void SetDrawType(EVessaUISpriteDrawType Value);
	UFUNCTION(GetPixelsPerUnitMultiplier, FUNC_BlueprintCallable)
	float GetPixelsPerUnitMultiplier() const { return PixelsPerUnitMultiplier; }
	UFUNCTION(SetPixelsPerUnitMultiplier, FUNC_BlueprintCallable, "Value")
	void SetPixelsPerUnitMultiplier(float Value);
	UFUNCTION(GetSpriteInfo, FUNC_BlueprintCallable)
	FVessaUISpriteInfo GetSpriteInfo() const { return SpriteInfo; }
	// Only Width, Height, Border and Padding are compared: the UVs follow from them.
	UFUNCTION(SetSpriteInfo, FUNC_BlueprintCallable, "Value")
	void SetSpriteInfo(const FVessaUISpriteInfo& Value);
	UFUNCTION(GetUVRect, FUNC_BlueprintCallable)
	FVector4f GetUVRect() const { return UVRect; }
	UFUNCTION(SetUVRect, FUNC_BlueprintCallable, "Value")
	void SetUVRect(const FVector4f& Value);
	UFUNCTION(GetFillMethod, FUNC_BlueprintCallable)
	EVessaUISpriteFillMethod GetFillMethod() const { return FillMethod; }
	UFUNCTION(SetFillMethod, FUNC_BlueprintCallable, "Value")
	void SetFillMethod(EVessaUISpriteFillMethod Value);
	UFUNCTION(GetFillOrigin, FUNC_BlueprintCallable)
	uint8 GetFillOrigin() const { return FillOrigin; }
	UFUNCTION(SetFillOrigin, FUNC_BlueprintCallable, "Value")
	void SetFillOrigin(uint8 Value);
	UFUNCTION(GetFillDirectionFlip, FUNC_BlueprintCallable)
	bool GetFillDirectionFlip() const { return FillDirectionFlip; }
	UFUNCTION(SetFillDirectionFlip, FUNC_BlueprintCallable, "Value")
	void SetFillDirectionFlip(bool Value);
	UFUNCTION(GetFillAmount, FUNC_BlueprintCallable)
	float GetFillAmount() const { return FillAmount; }
	UFUNCTION(SetFillAmount, FUNC_BlueprintCallable, "Value")
	void SetFillAmount(float Value);

	void SetTexture(UTexture* Value) override;
	void OnSizeChanged(bool bPivotChanged, bool bWidthChanged, bool bHeightChanged) override;
	void OnUpdateGeometry(FVessaUIGeometry& InGeometry, bool bTriangleChanged, bool bVertexPositionChanged, bool bVertexUVChanged,
		bool bVertexColorChanged) override;

protected:
	// Reads the texture's size into SpriteInfo and, unless tiling, maps it into UVRect.
	void RefreshSpriteInfo();

	UPROPERTY(DrawType, CPF_Edit | CPF_Protected)
	EVessaUISpriteDrawType DrawType = EVessaUISpriteDrawType::Normal;
	UPROPERTY(PixelsPerUnitMultiplier, CPF_Edit | CPF_Protected | CPF_BlueprintReadWrite)
	float PixelsPerUnitMultiplier = 1.0f;
	UPROPERTY(SpriteInfo, CPF_Edit | CPF_Protected)
	FVessaUISpriteInfo SpriteInfo;
	// (U offset, V offset, U extent, V extent) in the texture's UV space.
	UPROPERTY(UVRect, CPF_Edit | CPF_Protected)
	FVector4f UVRect = FVector4f(0.0f, 0.0f, 1.0f, 1.0f);
	UPROPERTY(FillMethod, CPF_Edit | CPF_Protected)
	EVessaUISpriteFillMethod FillMethod = EVessaUISpriteFillMethod::Horizontal;
	UPROPERTY(FillOrigin, CPF_Edit | CPF_Protected)
	uint8 FillOrigin = 0;
	UPROPERTY(FillDirectionFlip, CPF_Edit | CPF_Protected)
	bool FillDirectionFlip = false;
	UPROPERTY(FillAmount, CPF_Edit | CPF_Protected)
	float FillAmount = 1.0f;
};
