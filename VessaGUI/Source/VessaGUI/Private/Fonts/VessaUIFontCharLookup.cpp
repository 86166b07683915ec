// Turning a character into char data: which font of the chain draws it, then the kind's cache,
// rasteriser and the atlas.
#include "Fonts/VessaUIFontData_FreeTypeRender.h"

#include "CoreGlobals.h"

#include <ft2build.h>
#include FT_FREETYPE_H

bool UVessaUIFontData_FreeTypeRender::HasGlyph(int32 FontIndex, uint32 CharCode)
{
	FT_Face IndexFace = GetFace(FontIndex);
	return IndexFace && FT_Get_Char_Index(IndexFace, CharCode) != 0;
}

FVessaUICharData UVessaUIFontData_FreeTypeRender::GetCharData(uint32 CharCode, float Size, bool bBold)
{
	CheckDependencies();
	// The font itself, then its fallbacks in order; a character none of them has draws the
	// primary's missing glyph.
	int32 FontIndex = 0;
	for (int32 Index = 0; Index <= Fallbacks.Num(); ++Index)
	{
		if (HasGlyph(Index, CharCode))
		{
			FontIndex = Index;
			break;
		}
	}
	return GetCharDataForCharInFont(FontIndex, CharCode, Size, bBold);
}

FVessaUICharData UVessaUIFontData_FreeTypeRender::GetCharDataForCharInFont(int32 FontIndex, uint32 CharCode, float Size, bool bBold)
{
	FT_Face IndexFace = GetFace(FontIndex);
	const uint32 Glyph = IndexFace ? FT_Get_Char_Index(IndexFace, CharCode) : 0;
	return GetCharDataForGlyph(IndexFace ? FontIndex : 0, Glyph, Size, bBold);
}

FVessaUICharData UVessaUIFontData_FreeTypeRender::GetCharDataForGlyph(int32 FontIndex, uint32 GlyphIndex, float Size, bool bBold)
{
	CheckDependencies();
	if (bRebuildPending && GFrameCounter > RebuildRequestFrame)
	{
		ResetAtlas();
	}
	return LookupGlyph(FontIndex, GlyphIndex, Size, bBold);
}

FVessaUICharData UVessaUIFontData_FreeTypeRender::LookupGlyph(int32 FontIndex, uint32 GlyphIndex, float Size, bool bBold)
{
	FVessaUICharData Empty;
	Empty.FontIndex = FontIndex;
	Empty.GlyphIndex = GlyphIndex;
	FT_Face IndexFace = GetFace(FontIndex);
	// Faces without outlines are drawn from their bitmap strikes, which this path does not read.
	if (Size <= 0.f || !IndexFace || !FT_IS_SCALABLE(IndexFace))
	{
		return Empty;
	}
	FVessaUICharData Found;
	if (FindCachedCharData(FontIndex, GlyphIndex, Size, bBold, Found))
	{
		return Found;
	}
	FVessaGlyphImage Image;
	if (!RasterizeGlyph(FontIndex, GlyphIndex, Size, bBold, Image))
	{
		return Empty;
	}
	FVessaUICharData Placed = Empty;
	if (!InsertPaddedGlyph(Image, Placed))
	{
		Empty.Advance = Image.Advance;
		return Empty;
	}
	AddCachedCharData(FontIndex, GlyphIndex, Size, bBold, Placed);
	FindCachedCharData(FontIndex, GlyphIndex, Size, bBold, Placed);
	return Placed;
}
