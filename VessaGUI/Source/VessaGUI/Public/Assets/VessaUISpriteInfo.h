#pragma once
// FVessaUISpriteInfo: where a sprite sits in the texture it draws from: its rectangle in texels,
// its nine-slice border, the transparent padding trimmed from it and the UV rectangles.
#include "CoreMinimal.h"
#include "Layout/Margin.h"
#include "Math/Vector2D.h"
#include "UObject/NoExportTypes.h"
#include "UObject/Object.h"

struct FVessaUISpriteInfo
{
	USTRUCT_BODY(FVessaUISpriteInfo, VessaGUI)

	UPROPERTY(Width)
	uint16 Width = 0;
	UPROPERTY(Height)
	uint16 Height = 0;
	UPROPERTY(Border, CPF_Edit)
	FMargin Border;
	UPROPERTY(Padding, CPF_Edit)
	FMargin Padding;
	// V grows downwards: MinUV.Y is the image's top edge.
	UPROPERTY(MinUV)
	FVector2f MinUV = FVector2f(0.0f, 0.0f);
	UPROPERTY(MaxUV)
	FVector2f MaxUV = FVector2f(1.0f, 1.0f);
	UPROPERTY(BorderMinUV)
	FVector2f BorderMinUV = FVector2f(0.0f, 0.0f);
	UPROPERTY(BorderMaxUV)
	FVector2f BorderMaxUV = FVector2f(1.0f, 1.0f);

	// A value counts when it is less or greater than 0, so a NaN counts as none.
	static bool IsSet(float Value) { return Value < 0.0f || Value > 0.0f; }
	bool HasBorder() const { return IsSet(Border.Left) || IsSet(Border.Top) || IsSet(Border.Right) || IsSet(Border.Bottom); }
	bool HasPadding() const { return IsSet(Padding.Left) || IsSet(Padding.Top) || IsSet(Padding.Right) || IsSet(Padding.Bottom); }

	// The rectangle (x, y, w, h) in texels of a texture whose texels are tw x th in UV units;
	// false when nothing changed.
	VESSAGUI_API bool ApplyUV(int32 X, int32 Y, int32 W, int32 H, float TexelWidth, float TexelHeight);
	// As ApplyUV inside the UV region (offset X, Y and scale Z, W).
	VESSAGUI_API bool ApplyUVInRect(int32 X, int32 Y, int32 W, int32 H, float TexelWidth, float TexelHeight, const FVector4f& Rect);
	// The border UVs from the border in texels.
	VESSAGUI_API bool ApplyBorderUV(float TexelWidth, float TexelHeight);
};
