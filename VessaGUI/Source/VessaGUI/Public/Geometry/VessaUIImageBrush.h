#pragma once
// FVessaUIImageBrush: how an image-like visual draws its resource: which builder (DrawAs and the
// fill method), the image's size and nine-slice margins, the UV region and the fill.
#include "CoreMinimal.h"
#include "Layout/Margin.h"
#include "UObject/NoExportTypes.h"
#include "UObject/Object.h"

UENUM(EVessaUIImageBrushDrawType, uint8, VessaGUI, None = 0, Box = 1, Border = 2, Image = 3, Tiled = 4, Filled = 5, RoundedBox = 6)
UENUM(EVessaUIImageBrushFillMethod, uint8, VessaGUI, Horizontal = 0, Vertical = 1, Radial90 = 2, Radial180 = 3, Radial360 = 4)
// The radial origins: each radial builder reads FillOrigin with its own enumeration (the 180 and
// 360 orders differ).
UENUM(EVessaUISpriteFillOriginType_Radial90, uint8, VessaGUI, BottomLeft = 0, TopLeft = 1, TopRight = 2, BottomRight = 3)
UENUM(EVessaUISpriteFillOriginType_Radial180, uint8, VessaGUI, Bottom = 0, Left = 1, Top = 2, Right = 3)
UENUM(EVessaUISpriteFillOriginType_Radial360, uint8, VessaGUI, Bottom = 0, Right = 1, Top = 2, Left = 3)

struct alignas(16) FVessaUIImageBrush
{
	USTRUCT_BODY(FVessaUIImageBrush, VessaGUI)

	FVessaUIImageBrush();

	// Sprite data, texture or material; the default white solid sprite unless set.
	UPROPERTY(ResourceObject, CPF_Edit)
	TObjectPtr<UObject> ResourceObject;
	// Multiplied channel by channel (a * b / 255) with the widget's final colour.
	UPROPERTY(TintColor, CPF_Edit)
	FColor TintColor = FColor(255, 255, 255, 255);
	UPROPERTY(DrawAs, CPF_Edit)
	EVessaUIImageBrushDrawType DrawAs = EVessaUIImageBrushDrawType::Box;
	// Also the tile size of Tiled.
	UPROPERTY(ImageSize, CPF_Edit)
	FVector2f ImageSize = FVector2f(32.0f, 32.0f);
	// Nine-slice borders as fractions of ImageSize.
	UPROPERTY(Margin, CPF_Edit)
	FMargin Margin;
	// UV offset (X, Y) and scale (Z, W).
	UPROPERTY(UVRegion, CPF_Edit)
	FVector4f UVRegion = FVector4f(0.0f, 0.0f, 1.0f, 1.0f);
	UPROPERTY(PixelsPerUnitMultiplier, CPF_Edit)
	float PixelsPerUnitMultiplier = 1.0f;
	UPROPERTY(FillAmount, CPF_Edit)
	float FillAmount = 1.0f;
	UPROPERTY(FillMethod, CPF_Edit)
	EVessaUIImageBrushFillMethod FillMethod = EVessaUIImageBrushFillMethod::Horizontal;
	UPROPERTY(FillOrigin, CPF_Edit)
	uint8 FillOrigin = 0;
	UPROPERTY(FillDirectionFlip, CPF_Edit)
	bool FillDirectionFlip = false;
	UPROPERTY(CornerRadius, CPF_Edit)
	FVector4f CornerRadius = FVector4f(8.0f, 8.0f, 8.0f, 8.0f);
	UPROPERTY(CornerSegments, CPF_Edit)
	int32 CornerSegments = 6;
};
