#pragma once
// Rasterising single glyphs on a FreeType face: hinted coverage at four quarter-pixel phases for
// small text, colour glyphs from bitmap strikes or colour layers, and the strike choice. Pure
// functions of their arguments except for the face's load state: one caller per face at a time.
#include "CoreMinimal.h"

struct FT_FaceRec_;
typedef struct FT_FaceRec_* FT_Face;

// A colour glyph as rendered, margin included.
struct FVessaColorGlyph
{
	// 1 a colour-strike bitmap, 2 rendered from colour layers.
	uint8 Kind = 0;
	int32 Width = 0;
	int32 Height = 0;
	// Left edge from the pen; top edge above the baseline.
	float Left = 0.f;
	float Top = 0.f;
	float Advance = 0.f;
	// The pixel size the bitmap was produced for.
	float Size = 0.f;
	// Blue, green, red, alpha, not premultiplied.
	TArray<uint8> Pixels;
};

struct FVessaCoverageRasterRequest
{
	// 26.6 units.
	int32 Size = 0;
	// EVessaUICoverageHinting: Auto 0, Autohint 1, None 2.
	uint8 Hinting = 0;
	float Bold = 0.f;
	// Horizontal shear per unit of height.
	float Slant = 0.f;
};

struct FVessaColorRasterRequest
{
	int32 PixelSize = 0;
	// Margin as a fraction of the size.
	float MarginRatio = 0.f;
};

namespace VessaUI
{
// The raster of a hinted coverage glyph. (The atlas's answer for one is the global
// FVessaCoverageGlyph.)
struct FVessaCoverageGlyph
{
	// One column more than the glyph for the sub-pixel shifts.
	int32 Width = 0;
	int32 Height = 0;
	int32 Left = 0;
	int32 Top = 0;
	// Byte k of a pixel: the coverage of the glyph shifted right by k quarter pixels.
	TArray<uint8> Pixels;
	uint8 bAutohinted = 0;
};

VESSAGUI_API bool RenderCoverageGlyph(FT_Face Face, uint32 GlyphIndex, const FVessaCoverageRasterRequest& Request, FVessaCoverageGlyph& Out);
VESSAGUI_API bool RenderColorGlyph(FT_Face Face, uint32 GlyphIndex, const FVessaColorRasterRequest& Request, FVessaColorGlyph& Out);
// A glyph of a face that has only plain (not colour) bitmap strikes, as white texels whose alpha
// is the strike's coverage, so that the text's colour tints it. An empty glyph (a space) gives
// its advance only.
VESSAGUI_API bool RenderStrikeGlyph(FT_Face Face, uint32 GlyphIndex, const FVessaColorRasterRequest& Request, FVessaColorGlyph& Out);
// 0 none, 1 colour-strike bitmap, 2 COLR layers, 3 a COLR paint or an SVG document.
VESSAGUI_API int32 ClassifyColorGlyph(FT_Face Face, uint32 GlyphIndex);
VESSAGUI_API bool HasColorStrikes(FT_Face Face);
VESSAGUI_API bool HasColorLayers(FT_Face Face, uint32 GlyphIndex);
// The strike for a pixel size: the exact one, else the next larger, else the largest; -1 for none.
VESSAGUI_API int32 SelectStrike(FT_Face Face, float PixelSize);
// Preferred when it holds the glyph, else the first other strike that does, smallest first.
VESSAGUI_API int32 FindUsableStrike(FT_Face Face, uint32 GlyphIndex, int32 PreferredStrike);
VESSAGUI_API bool GetScaledStrikeAdvance(FT_Face Face, uint32 GlyphIndex, float PixelSize, float& OutAdvance);
// Size buckets: whole pixels to 32, then steps of 2, 4 and 8 up to 256.
VESSAGUI_API int32 QuantizeColorGlyphSize(float PixelSize);
VESSAGUI_API float GetSmallTextMaxPixelSize();
VESSAGUI_API bool IsSmallTextCoverageOn();
// Whether a TrueType program holds INSTCTRL, skipping the data of push instructions.
VESSAGUI_API bool ProgramHasInstctrl(const uint8* Program, int64 Length);
}
