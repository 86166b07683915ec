#pragma once
// The text reading of the built-in UI shader: glyph quads of a text visual, told apart by the
// render kind its widget-data row carries (0x3F01 bitmap, 0x3F02 distance field, 0x3F03
// multichannel distance field in the high half of column 0).
#include "VessaUIShaders.h"

namespace VessaUITextShading
{
// The straight, sRGB-encoded colour of a text pixel, or false when the element is no text.
// Reads, per quad: UV0 the atlas place, UV1.y its page, UV2.x the layer code (layer mode, bold
// dilation and 128 x paint slot), UV2.y the fill coordinate, UV3 the fill progress and the
// glow boost, interpolant 3 zw the paint coordinate. Per text: columns 4-12 of the widget row
// (the style block) and the paint row named by column 0's low half (its row + 1).
bool ShadeText(const FVessaUIBasePS::FParameters& P, const FPixelShaderInput& In, const FVector4f& Vertex, FVector4f& OutColor);

// ShadeText for the pixels of Mask of a quad of one text's widget row, the atlas read at the four
// pixels at once where they read it in one place and page; the pixels shaded come back as bits,
// each with what ShadeText gives it.
uint32 ShadeTextQuad(const FVessaUIBasePS::FParameters& P, const FPixelShaderInput (&In)[4], uint32 Mask, FVector4f (&OutColor)[4]);
}
