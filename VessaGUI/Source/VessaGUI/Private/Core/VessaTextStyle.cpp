/*
 * Compares text styles, decides whether their effects draw, and measures how far the glyph face
 * and its effects reach. Paints resolve their gradient through a preset first, and both
 * HasGradient and HasGradientPaint build on that choice. The extent methods take the caller's base
 * distance and add dilation, widths and softness to it, and they never answer a negative number.
 */
#include "Core/VessaTextStyle.h"

#include "Library/VessaGradientAsset.h"

#include <cmath>

const FVessaGradient& FVessaTextPaint::GetEffectiveGradient() const
{
	// A preset destroyed under the paint must not be read: the paint's own gradient stands in.
	return IsValid(Preset) && !Preset->IsUnreachable() ? Preset->Gradient : Gradient;
}

bool FVessaTextPaint::HasGradient() const
{
	return bEnabled && GetEffectiveGradient().IsSet();
}

namespace
{
// Written as two comparisons, so NaN on either side counts as no difference.
bool FloatDiffers(float A, float B)
{
	return A < B || A > B;
}
} // namespace

// Colours are compared in packed form through DWColor(), floats exactly and without a tolerance.
bool FVessaTextStyle::operator==(const FVessaTextStyle& O) const
{
	return !FloatDiffers(FaceSoftness, O.FaceSoftness) && !FloatDiffers(FaceDilate, O.FaceDilate)
		&& OutlineColor.DWColor() == O.OutlineColor.DWColor() && !FloatDiffers(OutlineWidth, O.OutlineWidth)
		&& !FloatDiffers(OutlineSoftness, O.OutlineSoftness) && UnderlayColor.DWColor() == O.UnderlayColor.DWColor()
		&& !FloatDiffers(UnderlayOffset.X, O.UnderlayOffset.X) && !FloatDiffers(UnderlayOffset.Y, O.UnderlayOffset.Y)
		&& !FloatDiffers(UnderlaySoftness, O.UnderlaySoftness) && !FloatDiffers(UnderlayDilate, O.UnderlayDilate)
		&& GlowColor.DWColor() == O.GlowColor.DWColor() && !FloatDiffers(GlowWidth, O.GlowWidth)
		&& !FloatDiffers(GlowPower, O.GlowPower) && !FloatDiffers(FillDimAlpha, O.FillDimAlpha)
		&& !FloatDiffers(FillFadeWidth, O.FillFadeWidth) && FacePaint == O.FacePaint && OutlinePaint == O.OutlinePaint
		&& OverlayPaint == O.OverlayPaint && OverlayBlend == O.OverlayBlend
		&& PaintBoxHorizontal == O.PaintBoxHorizontal && PaintBoxVertical == O.PaintBoxVertical;
}

bool FVessaTextStyle::HasEffects() const
{
	// "Not <= 0" rather than "> 0": a NaN width still counts as drawn.
	const bool bOutline = OutlineColor.A != 0 && !(OutlineWidth <= 0.f);
	const bool bGlow = GlowColor.A != 0 && !(GlowWidth <= 0.f);
	return bOutline || bGlow || UnderlayColor.A != 0;
}

float FVessaTextStyle::GetFaceExtent(float Base) const
{
	// Half the softness lies outside the edge: base 1, dilate 0.5 and softness 1 give 2.
	return FMath::Max(0.f, Base + FaceDilate + 0.5f * FaceSoftness);
}

float FVessaTextStyle::GetEffectExtent(float Base, float GlowBoost) const
{
	// The effects overlap instead of stacking, so the largest reach wins. With Dilated 1.5, an
	// outline of width 2 and softness 1 reaches 4, while a glow of width 3 with boost 1 reaches (1
	// + 1) * 3 + 1.5 = 7.5, so 7.5 is the result.
	const float Dilated = Base + FaceDilate;
	float Extent = 0.f;
	if (OutlineColor.A != 0 && OutlineWidth > 0.f)
	{
		Extent = FMath::Max(0.f, Dilated + OutlineWidth + 0.5f * OutlineSoftness);
	}
	if (GlowColor.A != 0 && GlowWidth > 0.f)
	{
		const float Glow = (FMath::Max(GlowBoost, 0.f) + 1.f) * GlowWidth + Dilated;
		if (Glow > Extent)
		{
			Extent = Glow;
		}
	}
	if (UnderlayColor.A != 0)
	{
		// The outline is part of the shadow's silhouette whether or not it is drawn.
		const float Offset = std::sqrt(UnderlayOffset.X * UnderlayOffset.X + UnderlayOffset.Y * UnderlayOffset.Y);
		Extent = FMath::Max(Extent, Offset + Dilated + 0.5f * UnderlaySoftness + UnderlayDilate + OutlineWidth);
	}
	return FMath::Max(Extent, 0.f);
}

bool FVessaTextStyle::HasGradientPaint() const
{
	return FacePaint.HasGradient() || OutlinePaint.HasGradient() || OverlayPaint.HasGradient();
}
