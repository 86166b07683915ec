#pragma once
// The two shared pieces of the style records: one brush that paints one part, and the set of
// brushes, foreground colours and sounds a control shows per interaction state. Neither carries
// override flags: a record that holds one always takes it whole.
#include "CoreMinimal.h"
#include "Layout/Margin.h"
#include "Shapes/VessaRectBlock.h"
#include "Sound/SoundBase.h"
#include "UObject/NoExportTypes.h"
#include "UObject/Object.h"

#ifndef VESSAGUICONTROLS_API
#define VESSAGUICONTROLS_API
#endif

namespace VessaUIStyle
{
// Colours of the style tables are written as 0xRRGGBB with a separate alpha.
inline FColor Hex(uint32 RGB, uint8 Alpha = 255)
{
	return FColor(static_cast<uint8>((RGB >> 16) & 0xFF), static_cast<uint8>((RGB >> 8) & 0xFF), static_cast<uint8>(RGB & 0xFF), Alpha);
}
}

struct FVessaUIFaceBrush
{
	USTRUCT_BODY(FVessaUIFaceBrush, VessaGUIControls)

	// Sprite data or a texture; anything else paints as no image.
	UPROPERTY(Image, CPF_Edit)
	TObjectPtr<UObject> Image;
	UPROPERTY(Tint, CPF_Edit)
	FColor Tint = FColor(255, 255, 255, 255);
	UPROPERTY(ScaleMode, CPF_Edit)
	EVessaRectBlockTextureScaleMode ScaleMode = EVessaRectBlockTextureScaleMode::Stretch;
	UPROPERTY(DrawMode, CPF_Edit)
	EVessaRectBlockTextureDrawMode DrawMode = EVessaRectBlockTextureDrawMode::Image;
	UPROPERTY(Margin, CPF_Edit)
	FMargin Margin = FMargin(0.0f, 0.0f, 0.0f, 0.0f);
	// A hint for authors; painting a face never reads it.
	UPROPERTY(ImageSize, CPF_Edit)
	FVector2D ImageSize = FVector2D(0.0, 0.0);

	bool operator==(const FVessaUIFaceBrush& Other) const
	{
		return Image == Other.Image && Tint == Other.Tint && ScaleMode == Other.ScaleMode && DrawMode == Other.DrawMode
			&& Margin == Other.Margin && ImageSize == Other.ImageSize;
	}
};

struct FVessaUIStateFaces
{
	USTRUCT_BODY(FVessaUIStateFaces, VessaGUIControls)

	// Every other state falls back to Normal when its own brush has no image.
	UPROPERTY(Normal, CPF_Edit)
	FVessaUIFaceBrush Normal;
	UPROPERTY(Hovered, CPF_Edit)
	FVessaUIFaceBrush Hovered;
	UPROPERTY(Pressed, CPF_Edit)
	FVessaUIFaceBrush Pressed;
	UPROPERTY(Disabled, CPF_Edit)
	FVessaUIFaceBrush Disabled;
	UPROPERTY(Focused, CPF_Edit)
	FVessaUIFaceBrush Focused;
	UPROPERTY(bTintForeground, CPF_Edit)
	bool bTintForeground = false;
	UPROPERTY(NormalForeground, CPF_Edit)
	FColor NormalForeground = FColor(255, 255, 255, 255);
	UPROPERTY(HoveredForeground, CPF_Edit)
	FColor HoveredForeground = FColor(255, 255, 255, 255);
	UPROPERTY(PressedForeground, CPF_Edit)
	FColor PressedForeground = FColor(255, 255, 255, 255);
	UPROPERTY(DisabledForeground, CPF_Edit)
	FColor DisabledForeground = FColor(255, 255, 255, 128);
	UPROPERTY(FocusedForeground, CPF_Edit)
	FColor FocusedForeground = FColor(255, 255, 255, 255);
	UPROPERTY(bUsePressedPadding, CPF_Edit)
	bool bUsePressedPadding = false;
	UPROPERTY(PressedPadding, CPF_Edit)
	FMargin PressedPadding = FMargin(12.0f, 5.0f, 12.0f, 3.0f);
	UPROPERTY(HoveredSound, CPF_Edit)
	TObjectPtr<USoundBase> HoveredSound;
	UPROPERTY(PressedSound, CPF_Edit)
	TObjectPtr<USoundBase> PressedSound;
	UPROPERTY(ClickedSound, CPF_Edit)
	TObjectPtr<USoundBase> ClickedSound;

	bool operator==(const FVessaUIStateFaces& Other) const
	{
		return Normal == Other.Normal && Hovered == Other.Hovered && Pressed == Other.Pressed && Disabled == Other.Disabled
			&& Focused == Other.Focused && bTintForeground == Other.bTintForeground && NormalForeground == Other.NormalForeground
			&& HoveredForeground == Other.HoveredForeground && PressedForeground == Other.PressedForeground
			&& DisabledForeground == Other.DisabledForeground && FocusedForeground == Other.FocusedForeground
			&& bUsePressedPadding == Other.bUsePressedPadding && PressedPadding == Other.PressedPadding
			&& HoveredSound == Other.HoveredSound && PressedSound == Other.PressedSound && ClickedSound == Other.ClickedSound;
	}
};
