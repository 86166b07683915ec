#pragma once
// What the text visual hands the text geometry builder for one build: colours, effects, fill
// segments, the small-text block and the paint slots. The builder only reads it; arrays and
// gradients are referenced, not copied, and must outlive the build.
#include "CoreMinimal.h"
#include "Core/VessaGUISettings.h"
#include "Core/VessaTextStyle.h"
#include "Library/VessaGradient.h"
#include "Visuals/VessaTextFillSegment.h"

class UVessaUIFontData_BaseObject;

// Recolours the characters of one rich-text custom tag (an index into the result's CustomTags).
struct FVessaTextTagColor
{
	int32 TagIndex = 0;
	FColor Color = FColor(255, 255, 255, 255);
};

// The distance-field font's numbers the effect quads grow by.
struct FVessaTextFieldParams
{
	// Of the field, in atlas texels.
	float Spread = 0.f;
	// Texels of margin around each glyph in the atlas, and how many of them the glyph's quad
	// already covers.
	float AtlasMargin = 0.f;
	float MarginTaken = 0.f;
	// One atlas texel in UV units.
	float TexelSize = 0.f;
};

// Where the builder reports its small-text counts.
struct FVessaTextSmallTextReport
{
	int32 FacesDrawn = 0;
	int32 GlyphsPending = 0;
};

// One paint slot. Slot 1 holds the style's face, outline and overlay paints; slots 2..9 one
// named rich-text gradient each, as their face gradient. A slot with no gradient is not in use.
struct FVessaTextPaintSlot
{
	const FVessaGradient* FaceGradient = nullptr;
	const FVessaGradient* OutlineGradient = nullptr;
	const FVessaGradient* OverlayGradient = nullptr;
	EVessaTextPaintBox BoxHorizontal = EVessaTextPaintBox::TextBlock;
	EVessaTextPaintBox BoxVertical = EVessaTextPaintBox::TextBlock;
	// Width over height of the painted box, for the gradient's angles and circles.
	float Aspect = 1.f;

	bool IsInUse() const { return FaceGradient || OutlineGradient || OverlayGradient; }
};

struct FVessaTextBuildParams
{
	static constexpr int32 NumPaintSlots = 10;

	// Synthetic italic: horizontal shift per unit of height above the baseline.
	float Slant = 0.f;
	bool bWriteNormals = false;
	FColor Color = FColor(255, 255, 255, 255);
	// Multiplies the alpha of the glyphs' own colours and of tag colours.
	float Alpha = 1.f;
	const TArray<FVessaTextFillSegment>* FillSegments = nullptr;
	// For glyphs outside every fill segment.
	float FillProgress = 0.f;
	float GlowBoost = 0.f;

	// Drop copy of bitmap fonts, the offset in units of the font size (drawn when the colour has
	// alpha and the offset is not zero).
	FColor UnderlayColor = FColor(0, 0, 0, 0);
	FVector2f UnderlayOffset = FVector2f(0.f, 0.f);
	// Eight outline copies of bitmap fonts, the width in units of the font size.
	FColor OutlineColor = FColor(0, 0, 0, 0);
	float OutlineWidth = 0.f;

	const TArray<FVessaTextTagColor>* TagColors = nullptr;
	// A per-character geometry modifier is attached: underlines and strikethroughs are drawn
	// glyph by glyph instead of merged.
	bool bPerCharacterGeometry = false;

	bool bDistanceField = false;
	bool bFieldEffects = false;
	bool bUnderlayLayer = false;
	bool bOutlineLayer = false;
	float BoldDilation = 0.f;
	// The style's effect extent and its glow extent; quads grow by the larger.
	FVector2f EffectExtents = FVector2f(0.f, 0.f);
	FVessaTextFieldParams FieldParams;

	// Small text drawn from the font's coverage glyphs.
	bool bSmallTextRaster = false;
	UVessaUIFontData_BaseObject* SmallTextFont = nullptr;
	// Screen pixels per local unit, and the factor from a glyph's size to its coverage size.
	float SmallTextRasterScale = 0.f;
	float SmallTextSizeScale = 0.f;
	// The largest pixel size drawn from coverage glyphs.
	float SmallTextMaxPixelSize = 0.f;
	// Where local (0, 0) falls inside a screen pixel.
	FVector2f SmallTextPixelOffset = FVector2f(0.f, 0.f);
	float SmallTextContrast = 1.f;
	// Raises the value a small-text face carries by 16, for texts drawn into render targets.
	bool bSmallTextToRenderTarget = false;
	EVessaSmallTextEffectFace SmallTextEffectFace = EVessaSmallTextEffectFace::Auto;
	// The outline width when an outline is on, else 0.
	float SmallTextOutlineWidth = 0.f;
	FVessaTextSmallTextReport* SmallTextReport = nullptr;

	// Slot 0 means no paint.
	FVessaTextPaintSlot PaintSlots[NumPaintSlots];
	// A paint key of the layout result (its index in PaintKeys) to its slot 2..9; 0 none.
	TArray<uint8> PaintSlotOfKey;
	// Evaluate the paints into vertex colours instead of tagging vertices for the shader.
	bool bPaintOnCpu = false;
	// Used on the CPU only (there only the face phase applies).
	FVessaPaintTransform PaintTransform;
	// The colour of painted faces: the text tint with the text alpha.
	FColor PaintBaseColor = FColor(255, 255, 255, 255);
	// 0 to 1.
	float TextAlpha = 1.f;
};
