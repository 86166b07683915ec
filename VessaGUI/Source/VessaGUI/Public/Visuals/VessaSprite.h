#pragma once
// The sprite visual: a sprite drawn stretched, nine-sliced, tiled or partly filled over the
// widget's rectangle. Tiling an atlas sprite lays one quad per tile; a sprite with a texture of
// its own tiles by texture coordinates instead.
#include "CoreMinimal.h"
#include "Visuals/VessaSpriteBase.h"
#include "Visuals/VessaUISpriteTypes.h"

class UVessaSprite : public UVessaSpriteBase
{
	UCLASS_BODY(UVessaSprite, UVessaSpriteBase, VessaGUI)

public:
	UFUNCTION(GetSpriteDrawType, FUNC_BlueprintCallable)
	EVessaUISpriteDrawType GetSpriteDrawType() const { return DrawType; }
	UFUNCTION(SetDrawType, FUNC_BlueprintCallable, "Value")
	void SetDrawType(EVessaUISpriteDrawType Value);
	UFUNCTION(GetPixelsPerUnitMultiplier, FUNC_BlueprintCallable)
	float GetPixelsPerUnitMultiplier() const { return PixelsPerUnitMultiplier; }
	UFUNCTION(SetPixelsPerUnitMultiplier, FUNC_BlueprintCallable, "Value")
	void SetPixelsPerUnitMultiplier(float Value);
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

	int32 GetTileColumns() const { return TileColumns; }
	int32 GetTileRows() const { return TileRows; }
	float GetLastTileWidth() const { return LastTileWidth; }
	float GetLastTileHeight() const { return LastTileHeight; }

	void OnWidgetStarted() override;
	void OnSizeChanged(bool bPivotChanged, bool bWidthChanged, bool bHeightChanged) override;
	void OnUpdateGeometry(FVessaUIGeometry& InGeometry, bool bTriangleChanged, bool bVertexPositionChanged, bool bVertexUVChanged,
		bool bVertexColorChanged) override;

protected:
	void OnSpriteChanged() override;
	// Re-counts the tiles along the width and/or the height for the Tiled draw type.
	void RefreshTiling(bool bColumns, bool bRows);

	UPROPERTY(DrawType, CPF_Edit | CPF_Protected)
	EVessaUISpriteDrawType DrawType = EVessaUISpriteDrawType::Normal;
	UPROPERTY(PixelsPerUnitMultiplier, CPF_Edit | CPF_Protected | CPF_BlueprintReadWrite)
	float PixelsPerUnitMultiplier = 1.0f;
	UPROPERTY(FillMethod, CPF_Edit | CPF_Protected)
	EVessaUISpriteFillMethod FillMethod = EVessaUISpriteFillMethod::Horizontal;
	UPROPERTY(FillOrigin, CPF_Edit | CPF_Protected)
	uint8 FillOrigin = 0;
	UPROPERTY(FillDirectionFlip, CPF_Edit | CPF_Protected)
	bool FillDirectionFlip = false;
	UPROPERTY(FillAmount, CPF_Edit | CPF_Protected)
	float FillAmount = 1.0f;
	// One column more than whole tiles fit; the last is LastTileWidth wide.
	int32 TileColumns = 0;
	int32 TileRows = 0;
	float LastTileWidth = 0.0f;
	float LastTileHeight = 0.0f;
};
