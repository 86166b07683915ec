/*
 * Carries layer effects from editable settings to numbers a shader can read. FVessaLayerEffects
 * gathers the single-effect records, ResolveLayerEffects turns that bundle, with a pointer light
 * if one is given, into an FVessaResolvedLayerEffects, and that record is what gets drawn. Effects
 * that may occur several times sit in arrays and are enabled as soon as they are added; the single
 * ones start disabled, so a default bundle holds no enabled effect. Two bundles are compared
 * through defaulted equality all the way down. The bundle keeps its pattern textures by object
 * pointer, while the resolved record refers to them weakly.
 */
#pragma once
// Layer effects in the manner of a paint program's layer style (shadows, glows, overlays,
// satin, strokes, bevel) as plain records, and their resolved, render-ready form: float4 rows
// in a fixed block layout followed by sampled contour and gradient tables. The records clamp
// nothing; the resolver does.
#include "CoreMinimal.h"
#include "Engine/Texture.h"
#include "Shapes/VessaStyleContour.h"
#include "Shapes/VessaStyleGradient.h"
#include "UObject/NoExportTypes.h"
#include "VessaUIBlendMode.h"

// The numbers are written out, so an entry inserted between two others does not shift the values
// after it. Append new entries with fresh numbers and leave the existing ones alone.
UENUM(EVessaStyleGradientType, uint8, VessaGUI, Linear = 0, Radial = 1, Angle = 2, Reflected = 3, Diamond = 4)
UENUM(EVessaStyleGlowFill, uint8, VessaGUI, Color = 0, Gradient = 1)
UENUM(EVessaStyleTechnique, uint8, VessaGUI, Softer = 0, Precise = 1)
UENUM(EVessaStyleGlowSource, uint8, VessaGUI, Edge = 0, Center = 1)
UENUM(EVessaStyleBevelStyle, uint8, VessaGUI, InnerBevel = 0, OuterBevel = 1, Emboss = 2, PillowEmboss = 3, StrokeEmboss = 4)
UENUM(EVessaStyleBevelTechnique, uint8, VessaGUI, Smooth = 0, ChiselHard = 1, ChiselSoft = 2)
UENUM(EVessaStyleBevelDirection, uint8, VessaGUI, Up = 0, Down = 1)
UENUM(EVessaStyleStrokePosition, uint8, VessaGUI, Outside = 0, Inside = 1, Center = 2)
UENUM(EVessaStyleStrokeFill, uint8, VessaGUI, Color = 0, Gradient = 1, Pattern = 2)

struct FVessaStyleGradientFill
{
	// Shared by the gradient overlay and the stroke. The two glows hold a bare FVessaStyleGradient
	// instead, so they have no type, angle, scale or offset of their own to set.
	USTRUCT_BODY(FVessaStyleGradientFill, VessaGUI)

	UPROPERTY(Gradient, CPF_Edit)
	FVessaStyleGradient Gradient;
	UPROPERTY(Type, CPF_Edit)
	EVessaStyleGradientType Type = EVessaStyleGradientType::Linear;
	UPROPERTY(Angle, CPF_Edit)
	float Angle = 90.f;
	UPROPERTY(Scale, CPF_Edit)
	float Scale = 1.f;
	UPROPERTY(Offset, CPF_Edit)
	FVector2f Offset = FVector2f(0.f, 0.f);
	UPROPERTY(bReverse, CPF_Edit)
	bool bReverse = false;
	UPROPERTY(bAlignWithLayer, CPF_Edit)
	bool bAlignWithLayer = true;
	UPROPERTY(bDither, CPF_Edit)
	bool bDither = false;

	// Compares each member exactly, with no tolerance for floats, and picks up a field added later
	// by itself. A NaN in a float makes a record unequal even to its own copy.
	friend bool operator==(const FVessaStyleGradientFill&, const FVessaStyleGradientFill&) = default;
};

// Shared by the pattern overlay, the stroke and the bevel's texture. Pattern starts null, and a
// pattern without a texture does not count as an active effect.
struct FVessaStylePatternFill
{
	USTRUCT_BODY(FVessaStylePatternFill, VessaGUI)

	UPROPERTY(Pattern, CPF_Edit)
	TObjectPtr<UTexture> Pattern;
	UPROPERTY(Scale, CPF_Edit)
	float Scale = 1.f;
	UPROPERTY(Offset, CPF_Edit)
	FVector2f Offset = FVector2f(0.f, 0.f);
	UPROPERTY(bLinkWithLayer, CPF_Edit)
	bool bLinkWithLayer = true;

	// The texture is compared by pointer: two assets with identical pixels are different patterns,
	// and editing the pixels of one asset leaves the record equal.
	friend bool operator==(const FVessaStylePatternFill&, const FVessaStylePatternFill&) = default;
};

// Enabled by default because these records live in an array: adding one is already the wish to see
// it. Set bEnabled to false to keep the settings without the shadow.
struct FVessaStyleDropShadow
{
	USTRUCT_BODY(FVessaStyleDropShadow, VessaGUI)

	UPROPERTY(bEnabled, CPF_Edit)
	bool bEnabled = true;
	UPROPERTY(BlendMode, CPF_Edit)
	EVessaUIBlendMode BlendMode = EVessaUIBlendMode::Multiply;
	UPROPERTY(Color, CPF_Edit)
	FColor Color = FColor(0, 0, 0, 255);
	UPROPERTY(Opacity, CPF_Edit)
	float Opacity = 0.75f;
	// While true, the bundle's GlobalLightAngle replaces Angle, which stays stored for when the
	// flag is cleared. Both default to 120, so clearing the flag on an untouched shadow moves
	// nothing; with a global angle of 90 it would swing from 90 back to 120.
	UPROPERTY(bUseGlobalLight, CPF_Edit)
	bool bUseGlobalLight = true;
	UPROPERTY(Angle, CPF_Edit)
	float Angle = 120.f;
	UPROPERTY(Distance, CPF_Edit)
	float Distance = 5.f;
	UPROPERTY(Spread, CPF_Edit)
	float Spread = 0.f;
	UPROPERTY(Size, CPF_Edit)
	float Size = 5.f;
	UPROPERTY(Contour, CPF_Edit)
	FVessaStyleContour Contour;
	UPROPERTY(bAntiAliased, CPF_Edit)
	bool bAntiAliased = false;
	UPROPERTY(Noise, CPF_Edit)
	float Noise = 0.f;
	// The drop shadow alone has this switch; the inner shadow record has no counterpart.
	UPROPERTY(bLayerKnocksOut, CPF_Edit)
	bool bLayerKnocksOut = true;

	friend bool operator==(const FVessaStyleDropShadow&, const FVessaStyleDropShadow&) = default;
};

// Field for field the drop shadow with Choke in the place of Spread and without the knock-out
// switch. The two are separate types, so a field meant for both has to be added twice.
struct FVessaStyleInnerShadow
{
	USTRUCT_BODY(FVessaStyleInnerShadow, VessaGUI)

	UPROPERTY(bEnabled, CPF_Edit)
	bool bEnabled = true;
	UPROPERTY(BlendMode, CPF_Edit)
	EVessaUIBlendMode BlendMode = EVessaUIBlendMode::Multiply;
	UPROPERTY(Color, CPF_Edit)
	FColor Color = FColor(0, 0, 0, 255);
	UPROPERTY(Opacity, CPF_Edit)
	float Opacity = 0.75f;
	UPROPERTY(bUseGlobalLight, CPF_Edit)
	bool bUseGlobalLight = true;
	UPROPERTY(Angle, CPF_Edit)
	float Angle = 120.f;
	UPROPERTY(Distance, CPF_Edit)
	float Distance = 5.f;
	UPROPERTY(Choke, CPF_Edit)
	float Choke = 0.f;
	UPROPERTY(Size, CPF_Edit)
	float Size = 5.f;
	UPROPERTY(Contour, CPF_Edit)
	FVessaStyleContour Contour;
	UPROPERTY(bAntiAliased, CPF_Edit)
	bool bAntiAliased = false;
	UPROPERTY(Noise, CPF_Edit)
	float Noise = 0.f;

	friend bool operator==(const FVessaStyleInnerShadow&, const FVessaStyleInnerShadow&) = default;
};

// A single member of the bundle, not an array entry, hence disabled until asked for. It has no
// angle or distance and so takes nothing from the global light.
struct FVessaStyleOuterGlow
{
	USTRUCT_BODY(FVessaStyleOuterGlow, VessaGUI)

	UPROPERTY(bEnabled, CPF_Edit)
	bool bEnabled = false;
	UPROPERTY(BlendMode, CPF_Edit)
	EVessaUIBlendMode BlendMode = EVessaUIBlendMode::Screen;
	UPROPERTY(Opacity, CPF_Edit)
	float Opacity = 0.75f;
	UPROPERTY(Noise, CPF_Edit)
	float Noise = 0.f;
	// Chooses between Color and Gradient. The one not chosen keeps its value and still counts in
	// equality, so editing it makes the record differ although the look is the same.
	UPROPERTY(Fill, CPF_Edit)
	EVessaStyleGlowFill Fill = EVessaStyleGlowFill::Color;
	UPROPERTY(Color, CPF_Edit)
	FColor Color = FColor(255, 255, 190, 255);
	UPROPERTY(Gradient, CPF_Edit)
	FVessaStyleGradient Gradient;
	UPROPERTY(Technique, CPF_Edit)
	EVessaStyleTechnique Technique = EVessaStyleTechnique::Softer;
	UPROPERTY(Spread, CPF_Edit)
	float Spread = 0.f;
	UPROPERTY(Size, CPF_Edit)
	float Size = 5.f;
	UPROPERTY(Contour, CPF_Edit)
	FVessaStyleContour Contour;
	UPROPERTY(bAntiAliased, CPF_Edit)
	bool bAntiAliased = false;
	UPROPERTY(Range, CPF_Edit)
	float Range = 0.5f;
	UPROPERTY(Jitter, CPF_Edit)
	float Jitter = 0.f;

	friend bool operator==(const FVessaStyleOuterGlow&, const FVessaStyleOuterGlow&) = default;
};

// The outer glow's fields with Choke for Spread, plus Source, which has a meaning only inside the
// shape: the glow starts from the edge or from the centre.
struct FVessaStyleInnerGlow
{
	USTRUCT_BODY(FVessaStyleInnerGlow, VessaGUI)

	UPROPERTY(bEnabled, CPF_Edit)
	bool bEnabled = false;
	UPROPERTY(BlendMode, CPF_Edit)
	EVessaUIBlendMode BlendMode = EVessaUIBlendMode::Screen;
	UPROPERTY(Opacity, CPF_Edit)
	float Opacity = 0.75f;
	UPROPERTY(Noise, CPF_Edit)
	float Noise = 0.f;
	UPROPERTY(Fill, CPF_Edit)
	EVessaStyleGlowFill Fill = EVessaStyleGlowFill::Color;
	UPROPERTY(Color, CPF_Edit)
	FColor Color = FColor(255, 255, 190, 255);
	UPROPERTY(Gradient, CPF_Edit)
	FVessaStyleGradient Gradient;
	UPROPERTY(Technique, CPF_Edit)
	EVessaStyleTechnique Technique = EVessaStyleTechnique::Softer;
	UPROPERTY(Source, CPF_Edit)
	EVessaStyleGlowSource Source = EVessaStyleGlowSource::Edge;
	UPROPERTY(Choke, CPF_Edit)
	float Choke = 0.f;
	UPROPERTY(Size, CPF_Edit)
	float Size = 5.f;
	UPROPERTY(Contour, CPF_Edit)
	FVessaStyleContour Contour;
	UPROPERTY(bAntiAliased, CPF_Edit)
	bool bAntiAliased = false;
	UPROPERTY(Range, CPF_Edit)
	float Range = 0.5f;
	UPROPERTY(Jitter, CPF_Edit)
	float Jitter = 0.f;

	friend bool operator==(const FVessaStyleInnerGlow&, const FVessaStyleInnerGlow&) = default;
};

// Switching bEnabled on is not enough to see something: the nested Pattern also needs a texture,
// and Opacity must be above zero.
struct FVessaStylePatternOverlay
{
	USTRUCT_BODY(FVessaStylePatternOverlay, VessaGUI)

	UPROPERTY(bEnabled, CPF_Edit)
	bool bEnabled = false;
	UPROPERTY(BlendMode, CPF_Edit)
	EVessaUIBlendMode BlendMode = EVessaUIBlendMode::Alpha;
	UPROPERTY(Opacity, CPF_Edit)
	float Opacity = 1.f;
	UPROPERTY(Pattern, CPF_Edit)
	FVessaStylePatternFill Pattern;

	friend bool operator==(const FVessaStylePatternOverlay&, const FVessaStylePatternOverlay&) = default;
};

// Starts enabled, as the other array effects do. The nested Fill carries the geometry, while blend
// mode and opacity belong to the overlay.
struct FVessaStyleGradientOverlay
{
	USTRUCT_BODY(FVessaStyleGradientOverlay, VessaGUI)

	UPROPERTY(bEnabled, CPF_Edit)
	bool bEnabled = true;
	UPROPERTY(BlendMode, CPF_Edit)
	EVessaUIBlendMode BlendMode = EVessaUIBlendMode::Alpha;
	UPROPERTY(Opacity, CPF_Edit)
	float Opacity = 1.f;
	UPROPERTY(Fill, CPF_Edit)
	FVessaStyleGradientFill Fill;

	friend bool operator==(const FVessaStyleGradientOverlay&, const FVessaStyleGradientOverlay&) = default;
};

// The colour has an alpha byte of its own besides Opacity. The default is opaque red at full
// opacity, so a freshly added overlay is hard to miss.
struct FVessaStyleColorOverlay
{
	USTRUCT_BODY(FVessaStyleColorOverlay, VessaGUI)

	UPROPERTY(bEnabled, CPF_Edit)
	bool bEnabled = true;
	UPROPERTY(BlendMode, CPF_Edit)
	EVessaUIBlendMode BlendMode = EVessaUIBlendMode::Alpha;
	UPROPERTY(Color, CPF_Edit)
	FColor Color = FColor(255, 0, 0, 255);
	UPROPERTY(Opacity, CPF_Edit)
	float Opacity = 1.f;

	friend bool operator==(const FVessaStyleColorOverlay&, const FVessaStyleColorOverlay&) = default;
};

// Has its own Angle and no global light switch, so turning the global light leaves the satin as it
// is.
struct FVessaStyleSatin
{
	USTRUCT_BODY(FVessaStyleSatin, VessaGUI)

	UPROPERTY(bEnabled, CPF_Edit)
	bool bEnabled = false;
	UPROPERTY(BlendMode, CPF_Edit)
	EVessaUIBlendMode BlendMode = EVessaUIBlendMode::Multiply;
	UPROPERTY(Color, CPF_Edit)
	FColor Color = FColor(0, 0, 0, 255);
	UPROPERTY(Opacity, CPF_Edit)
	float Opacity = 0.5f;
	UPROPERTY(Angle, CPF_Edit)
	float Angle = 19.f;
	UPROPERTY(Distance, CPF_Edit)
	float Distance = 11.f;
	UPROPERTY(Size, CPF_Edit)
	float Size = 14.f;
	UPROPERTY(Contour, CPF_Edit)
	FVessaStyleContour Contour = GaussianContour();
	UPROPERTY(bAntiAliased, CPF_Edit)
	bool bAntiAliased = false;
	UPROPERTY(bInvert, CPF_Edit)
	bool bInvert = true;

	// A default member initialiser takes one expression, so the contour is built here and
	// returned. It must be static, since it runs while the satin is still being constructed. The
	// satin is the one effect that does not start from the contour type's own default.
	static FVessaStyleContour GaussianContour()
	{
		FVessaStyleContour C;
		C.Shape = EVessaStyleContourShape::Gaussian;
		return C;
	}
	friend bool operator==(const FVessaStyleSatin&, const FVessaStyleSatin&) = default;
};

// A stroke needs a positive Size as well as opacity to count as active; a size of 0 leaves an
// enabled stroke undrawn.
struct FVessaStyleStroke
{
	USTRUCT_BODY(FVessaStyleStroke, VessaGUI)

	UPROPERTY(bEnabled, CPF_Edit)
	bool bEnabled = true;
	UPROPERTY(Size, CPF_Edit)
	float Size = 3.f;
	UPROPERTY(Position, CPF_Edit)
	EVessaStyleStrokePosition Position = EVessaStyleStrokePosition::Outside;
	UPROPERTY(BlendMode, CPF_Edit)
	EVessaUIBlendMode BlendMode = EVessaUIBlendMode::Alpha;
	UPROPERTY(Opacity, CPF_Edit)
	float Opacity = 1.f;
	// Names which of Color, Gradient and Pattern paints the stroke. All three stay stored side by
	// side, so switching the fill and back loses nothing.
	UPROPERTY(Fill, CPF_Edit)
	EVessaStyleStrokeFill Fill = EVessaStyleStrokeFill::Color;
	UPROPERTY(Color, CPF_Edit)
	FColor Color = FColor(0, 0, 0, 255);
	UPROPERTY(Gradient, CPF_Edit)
	FVessaStyleGradientFill Gradient;
	UPROPERTY(Pattern, CPF_Edit)
	FVessaStylePatternFill Pattern;
	UPROPERTY(bOverprint, CPF_Edit)
	bool bOverprint = false;

	friend bool operator==(const FVessaStyleStroke&, const FVessaStyleStroke&) = default;
};

// Unlike the other effects it has no single blend mode or opacity: highlight and shadow each bring
// a mode, colour and opacity. It counts as active when either of them is visible, so hiding it by
// opacity means setting both to zero.
struct FVessaStyleBevelEmboss
{
	USTRUCT_BODY(FVessaStyleBevelEmboss, VessaGUI)

	UPROPERTY(bEnabled, CPF_Edit)
	bool bEnabled = false;
	UPROPERTY(Style, CPF_Edit)
	EVessaStyleBevelStyle Style = EVessaStyleBevelStyle::InnerBevel;
	UPROPERTY(Technique, CPF_Edit)
	EVessaStyleBevelTechnique Technique = EVessaStyleBevelTechnique::Smooth;
	UPROPERTY(Depth, CPF_Edit)
	float Depth = 1.f;
	UPROPERTY(Direction, CPF_Edit)
	EVessaStyleBevelDirection Direction = EVessaStyleBevelDirection::Up;
	UPROPERTY(Size, CPF_Edit)
	float Size = 5.f;
	UPROPERTY(Soften, CPF_Edit)
	float Soften = 0.f;
	// Governs both Angle and Altitude. The defaults, 120 and 30, equal the bundle's global ones,
	// so clearing the flag on default values changes nothing.
	UPROPERTY(bUseGlobalLight, CPF_Edit)
	bool bUseGlobalLight = true;
	UPROPERTY(Angle, CPF_Edit)
	float Angle = 120.f;
	UPROPERTY(Altitude, CPF_Edit)
	float Altitude = 30.f;
	UPROPERTY(GlossContour, CPF_Edit)
	FVessaStyleContour GlossContour;
	UPROPERTY(bGlossAntiAliased, CPF_Edit)
	bool bGlossAntiAliased = false;
	UPROPERTY(HighlightMode, CPF_Edit)
	EVessaUIBlendMode HighlightMode = EVessaUIBlendMode::Screen;
	UPROPERTY(HighlightColor, CPF_Edit)
	FColor HighlightColor = FColor(255, 255, 255, 255);
	UPROPERTY(HighlightOpacity, CPF_Edit)
	float HighlightOpacity = 0.75f;
	UPROPERTY(ShadowMode, CPF_Edit)
	EVessaUIBlendMode ShadowMode = EVessaUIBlendMode::Multiply;
	UPROPERTY(ShadowColor, CPF_Edit)
	FColor ShadowColor = FColor(0, 0, 0, 255);
	UPROPERTY(ShadowOpacity, CPF_Edit)
	float ShadowOpacity = 0.75f;
	// Gates Contour and its two companions below. GlossContour above is a separate curve and has
	// no such switch.
	UPROPERTY(bUseContour, CPF_Edit)
	bool bUseContour = false;
	UPROPERTY(Contour, CPF_Edit)
	FVessaStyleContour Contour;
	UPROPERTY(bContourAntiAliased, CPF_Edit)
	bool bContourAntiAliased = false;
	UPROPERTY(ContourRange, CPF_Edit)
	float ContourRange = 0.5f;
	UPROPERTY(bUseTexture, CPF_Edit)
	bool bUseTexture = false;
	UPROPERTY(Texture, CPF_Edit)
	FVessaStylePatternFill Texture;
	UPROPERTY(TextureDepth, CPF_Edit)
	float TextureDepth = 1.f;
	UPROPERTY(bTextureInvert, CPF_Edit)
	bool bTextureInvert = false;

	friend bool operator==(const FVessaStyleBevelEmboss&, const FVessaStyleBevelEmboss&) = default;
};

// Kept outside FVessaLayerEffects, so it takes no part in comparing bundles and is not resolved
// with them. A layer style preset stores it next to its bundle, with a flag saying whether it is
// included.
struct FVessaLayerStyleBlending
{
	USTRUCT_BODY(FVessaLayerStyleBlending, VessaGUI)

	UPROPERTY(BlendMode, CPF_Edit)
	EVessaUIBlendMode BlendMode = EVessaUIBlendMode::Alpha;
	UPROPERTY(Opacity, CPF_Edit)
	float Opacity = 1.f;

	friend bool operator==(const FVessaLayerStyleBlending&, const FVessaLayerStyleBlending&) = default;
};

// The bundle: every effect under one global light.
struct VESSAGUI_API FVessaLayerEffects
{
	USTRUCT_BODY(FVessaLayerEffects, VessaGUI)

	UPROPERTY(bEnabled, CPF_Edit)
	bool bEnabled = true;
	UPROPERTY(Scale, CPF_Edit)
	float Scale = 1.f;
	// A value below 1 counts as an active effect by itself: with 0.5 and no effect enabled the
	// bundle still has something to resolve.
	UPROPERTY(FillOpacity, CPF_Edit)
	float FillOpacity = 1.f;
	// Degrees.
	UPROPERTY(GlobalLightAngle, CPF_Edit)
	float GlobalLightAngle = 120.f;
	UPROPERTY(GlobalLightAltitude, CPF_Edit)
	float GlobalLightAltitude = 30.f;
	// Order matters to equality: the same two shadows swapped make a different bundle. The same
	// holds for the other effect arrays.
	UPROPERTY(DropShadows, CPF_Edit)
	TArray<FVessaStyleDropShadow> DropShadows;
	UPROPERTY(OuterGlow, CPF_Edit)
	FVessaStyleOuterGlow OuterGlow;
	UPROPERTY(PatternOverlay, CPF_Edit)
	FVessaStylePatternOverlay PatternOverlay;
	UPROPERTY(GradientOverlays, CPF_Edit)
	TArray<FVessaStyleGradientOverlay> GradientOverlays;
	UPROPERTY(ColorOverlays, CPF_Edit)
	TArray<FVessaStyleColorOverlay> ColorOverlays;
	UPROPERTY(Satin, CPF_Edit)
	FVessaStyleSatin Satin;
	UPROPERTY(InnerGlow, CPF_Edit)
	FVessaStyleInnerGlow InnerGlow;
	UPROPERTY(InnerShadows, CPF_Edit)
	TArray<FVessaStyleInnerShadow> InnerShadows;
	UPROPERTY(Strokes, CPF_Edit)
	TArray<FVessaStyleStroke> Strokes;
	UPROPERTY(BevelEmboss, CPF_Edit)
	FVessaStyleBevelEmboss BevelEmboss;

	// The effects are on and something would draw: a faded fill, or an enabled effect with
	// positive opacity, a pattern with a texture, a stroke with a size, a bevel with a visible
	// highlight or shadow.
	bool HasAnyActiveEffect() const;
	// The light an effect uses: the global altitude (or angle) when it follows the global
	// light, else its own.
	float GetEffectAltitude(bool bUseGlobalLight, float Own) const;
	// With a global angle of 90 and an own angle of 45, true gives 90 and false gives 45. Pass the
	// effect's own flag and value, not another effect's.
	float GetEffectAngle(bool bUseGlobalLight, float Own) const;

	friend bool operator==(const FVessaLayerEffects&, const FVessaLayerEffects&) = default;
};

// A light that follows the pointer, fed to the bevel: position relative to the widget's centre
// (x, y), height and radius; its colour and intensity.
struct FVessaLayerStyleLightInput
{
	// All zeros describe a light at the centre without height or radius, not the absence of one.
	// Absence is a null pointer to ResolveLayerEffects, and the layer style keeps a separate flag
	// for it.
	float Params[4] = {0.f, 0.f, 0.f, 0.f};
	FColor Color = FColor(255, 255, 255, 255);
	float Intensity = 1.f;

	friend bool operator==(const FVessaLayerStyleLightInput&, const FVessaLayerStyleLightInput&) = default;
};

// The render-ready form. Row 0: (effects, samples textures, fill opacity, extent); row 1: (first
// contour row, first gradient row, channels, 0); then seven rows per effect, 16 rows per contour
// table and 8 rows per gradient table.
struct VESSAGUI_API FVessaResolvedLayerEffects
{
	// Bounds the two header rows, the effects and their tables together. Four effects with two
	// contour tables and one gradient table take 2 + 28 + 32 + 8 = 70 rows and just fit; one more
	// effect would not.
	static constexpr int32 MaxRows = 70;
	static constexpr int32 RowsPerEffect = 7;
	// The row limit can bite first: four contour tables need 64 rows, and with the two header rows
	// that leaves 4, too few for even one effect's 7.
	static constexpr int32 MaxTables = 4;

	TArray<FVector4f> Rows;
	float MaxExtent = 0.f;
	// Filled up to ChannelCount, which therefore must not pass 3; entries beyond it carry no
	// meaning.
	uint8 ChannelBlendModes[3] = {0, 0, 0};
	int32 ChannelCount = 0;
	// Weak, so a held record does not keep a texture alive.
	TWeakObjectPtr<UTexture> Textures[2];

	// Read back from the first row, so the count has a single home. An empty record has no row 0,
	// which is why the size is tested first.
	int32 GetEffectCount() const { return Rows.Num() > 0 ? int32(Rows[0].X) : 0; }
	// Can turn false without a new resolve once the textures are destroyed, so ask at the time of
	// use and do not store the answer.
	bool HasTextures() const { return Textures[0].IsValid() || Textures[1].IsValid(); }
	void Reset();
};

// Fills Record from the bundle; false, with the record empty, when nothing is to be drawn.
VESSAGUI_API bool ResolveLayerEffects(const FVessaLayerEffects& Effects, FVessaResolvedLayerEffects& Record,
	const FVessaLayerStyleLightInput* Light = nullptr);
