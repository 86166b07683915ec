/*
 * Checks how a text style is compared, how far its effects reach beyond the glyphs, and when it
 * counts as having a gradient paint. The extents are worked out from widths, softness, dilation
 * and offset, and the widest effect decides. A paint counts once it is enabled and its effective
 * gradient, the preset's if one is set, has stops.
 */
#include "Core/VessaTextStyle.h"

#include "Library/VessaGradientAsset.h"
#include "UObject/UObjectGlobals.h"

#include <gtest/gtest.h>

#include <limits>

TEST(VessaTextStyle, EqualityComparesEveryFieldAndNaNNeverDiffers)
{
	const FVessaTextStyle Base;
	EXPECT_TRUE(Base == FVessaTextStyle());

	FVessaTextStyle Box = Base;
	Box.PaintBoxVertical = EVessaTextPaintBox::Glyph;
	EXPECT_FALSE(Base == Box);

	FVessaTextStyle Offset = Base;
	Offset.UnderlayOffset.Y = 0.06f;
	EXPECT_FALSE(Base == Offset);

	FVessaTextStyle Colour = Base;
	Colour.GlowColor.A = 1;
	EXPECT_FALSE(Base == Colour);

	// NaN is unequal even to itself, so a plain field-by-field == would report a difference here.
	// A style that differs from another just by a NaN therefore counts as unchanged.
	FVessaTextStyle NaN = Base;
	NaN.FaceSoftness = std::numeric_limits<float>::quiet_NaN();
	EXPECT_TRUE(Base == NaN);
	EXPECT_TRUE(NaN == NaN);

	// Two presets of equal content are still two presets.
	UVessaGradientAsset* PresetA = NewObject<UVessaGradientAsset>(GetTransientPackage());
	UVessaGradientAsset* PresetB = NewObject<UVessaGradientAsset>(GetTransientPackage());
	FVessaTextStyle WithA = Base;
	WithA.FacePaint.Preset = PresetA;
	FVessaTextStyle WithB = Base;
	WithB.FacePaint.Preset = PresetB;
	EXPECT_FALSE(WithA == WithB);
	FVessaTextStyle WithAAgain = Base;
	WithAAgain.FacePaint.Preset = PresetA;
	EXPECT_TRUE(WithA == WithAAgain);
}

TEST(VessaTextStyle, EffectsAndExtents)
{
	FVessaTextStyle Style;
	Style.OutlineWidth = 2.f;
	Style.OutlineColor = FColor(255, 0, 0, 0);
	EXPECT_FALSE(Style.HasEffects()) << "an outline without alpha is not drawn";
	Style.UnderlayColor = FColor(0, 0, 0, 1);
	Style.UnderlayOffset = FVector2f(0.f, 0.f);
	EXPECT_TRUE(Style.HasEffects()) << "an underlay shows whatever its offset";

	FVessaTextStyle Underlay;
	Underlay.UnderlayColor = FColor(0, 0, 0, 255);
	Underlay.UnderlayOffset = FVector2f(3.f, 4.f);
	Underlay.OutlineWidth = 1.f;
	// The offset (3, 4) has length 5, and the outline width adds 1.
	EXPECT_FLOAT_EQ(Underlay.GetEffectExtent(0.f, 0.f), 6.f) << "the invisible outline still widens the shadow";

	FVessaTextStyle Glow;
	Glow.GlowColor = FColor(255, 255, 255, 255);
	Glow.GlowWidth = 2.f;
	Glow.FaceDilate = 0.5f;
	Glow.OutlineColor = FColor(0, 0, 0, 255);
	Glow.OutlineWidth = 1.f;
	Glow.OutlineSoftness = 2.f;
	// Outline: 1 + 0.5 + 1 + 1 = 3.5; glow: (1 + 1) * 2 + 1.5 = 5.5.
	EXPECT_FLOAT_EQ(Glow.GetEffectExtent(1.f, 1.f), 5.5f);
	// Lowering the second argument from 1 to -3 pulls the glow in below the outline's 3.5. The
	// result is the larger of the two reaches, not their sum.
	EXPECT_FLOAT_EQ(Glow.GetEffectExtent(1.f, -3.f), 3.5f);
	EXPECT_EQ(FVessaTextStyle().GetEffectExtent(-10.f, 0.f), 0.f);

	Glow.FaceSoftness = 1.f;
	// Dilation 0.5, half the softness 0.5 and the argument 2 make 3. With -5 the sum is -4, which
	// is raised to 0.
	EXPECT_FLOAT_EQ(Glow.GetFaceExtent(2.f), 3.f);
	EXPECT_EQ(Glow.GetFaceExtent(-5.f), 0.f);
}

TEST(VessaTextStyle, GradientPaintNeedsAnEnabledPaintWithStops)
{
	FVessaTextStyle Style;
	EXPECT_FALSE(Style.HasGradientPaint());
	Style.OverlayPaint.bEnabled = true;
	EXPECT_FALSE(Style.HasGradientPaint()) << "no stops";
	Style.OverlayPaint.Gradient.Stops.Add(FVessaGradientStop(0.f, FColor(255, 0, 0, 255)));
	EXPECT_TRUE(Style.HasGradientPaint());

	// A preset replaces the paint's own gradient, for better or worse.
	UVessaGradientAsset* Empty = NewObject<UVessaGradientAsset>(GetTransientPackage());
	// The paint still holds its red stop, but the empty preset hides it until SetGradient copies
	// that stop into the asset.
	Style.OverlayPaint.Preset = Empty;
	EXPECT_FALSE(Style.HasGradientPaint());
	int32 Notices = 0;
	Empty->OnGradientChangedEvent.AddLambda([&Notices] { ++Notices; });
	Empty->SetGradient(Style.OverlayPaint.Gradient);
	EXPECT_EQ(Notices, 1);
	EXPECT_TRUE(Style.HasGradientPaint());
}
