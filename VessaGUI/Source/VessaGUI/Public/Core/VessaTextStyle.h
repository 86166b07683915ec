#pragma once
// How a text's glyphs are drawn beyond their plain fill: face softness and dilation, outline,
// underlay (drop shadow), glow, the fill-progress dimming and the gradient paints.
#include "CoreMinimal.h"
#include "Core/VessaTextPaint.h"
#include "Math/Color.h"

UENUM(EVessaTextOverlayBlend, uint8, VessaGUI, Normal, Add)
UENUM(EVessaTextPaintBox, uint8, VessaGUI, TextBlock, ContentBox, Line, Glyph, Run)

struct VESSAGUI_API FVessaTextStyle
{
	USTRUCT_BODY(FVessaTextStyle, VessaGUI)

	UPROPERTY(FaceSoftness, CPF_Edit)
	float FaceSoftness = 0.f;
	UPROPERTY(FaceDilate, CPF_Edit)
	float FaceDilate = 0.f;
	UPROPERTY(OutlineColor, CPF_Edit)
	FColor OutlineColor = FColor(0, 0, 0, 0);
	UPROPERTY(OutlineWidth, CPF_Edit)
	float OutlineWidth = 0.f;
	UPROPERTY(OutlineSoftness, CPF_Edit)
	float OutlineSoftness = 0.f;
	UPROPERTY(UnderlayColor, CPF_Edit)
	FColor UnderlayColor = FColor(0, 0, 0, 0);
	UPROPERTY(UnderlayOffset, CPF_Edit)
	FVector2f UnderlayOffset = FVector2f(0.05f, 0.05f);
	UPROPERTY(UnderlaySoftness, CPF_Edit)
	float UnderlaySoftness = 0.f;
	UPROPERTY(UnderlayDilate, CPF_Edit)
	float UnderlayDilate = 0.f;
	UPROPERTY(GlowColor, CPF_Edit)
	FColor GlowColor = FColor(255, 255, 255, 0);
	UPROPERTY(GlowWidth, CPF_Edit)
	float GlowWidth = 0.f;
	UPROPERTY(GlowPower, CPF_Edit)
	float GlowPower = 1.0f;
	UPROPERTY(FillDimAlpha, CPF_Edit)
	float FillDimAlpha = 0.35f;
	UPROPERTY(FillFadeWidth, CPF_Edit)
	float FillFadeWidth = 0.15f;
	UPROPERTY(FacePaint, CPF_Edit)
	FVessaTextPaint FacePaint;
	UPROPERTY(OutlinePaint, CPF_Edit)
	FVessaTextPaint OutlinePaint;
	UPROPERTY(OverlayPaint, CPF_Edit)
	FVessaTextPaint OverlayPaint;
	UPROPERTY(OverlayBlend, CPF_Edit)
	EVessaTextOverlayBlend OverlayBlend = EVessaTextOverlayBlend::Normal;
	UPROPERTY(PaintBoxHorizontal, CPF_Edit)
	EVessaTextPaintBox PaintBoxHorizontal = EVessaTextPaintBox::TextBlock;
	UPROPERTY(PaintBoxVertical, CPF_Edit)
	EVessaTextPaintBox PaintBoxVertical = EVessaTextPaintBox::TextBlock;

	// Whether any of outline, glow or underlay is visible.
	bool HasEffects() const;
	// How far the face reaches beyond a glyph of that base extent.
	float GetFaceExtent(float Base) const;
	// How far the effects reach beyond a glyph of that base extent; the glow grows with the boost.
	float GetEffectExtent(float Base, float GlowBoost) const;
	// Whether a face, outline or overlay paint uses a gradient.
	bool HasGradientPaint() const;

	// Floats differ only when one is less or greater than the other, so NaN never differs.
	bool operator==(const FVessaTextStyle& Other) const;
	bool operator!=(const FVessaTextStyle& Other) const { return !(*this == Other); }
};
