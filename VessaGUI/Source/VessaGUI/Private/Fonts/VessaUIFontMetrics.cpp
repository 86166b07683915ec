// Vertical metrics, decorations and kerning of the FreeType font.
#include "Fonts/VessaUIFontData_FreeTypeRender.h"
#include "Fonts/VessaGlyphRasterServices.h"

#include <ft2build.h>
#include FT_FREETYPE_H
#include FT_TRUETYPE_TABLES_H

#include <bit>
#include <cmath>

// Results are in pixels at Size, with the descender as a positive depth below the baseline. Every
// failing path returns before the first output is written, so the caller's values survive a false.
// A scalable face asked for FreeType metrics uses its sized metrics, a face without usable tables
// uses a bitmap strike, and the rest scale table values by the em.
bool UVessaUIFontData_FreeTypeRender::ComputeVerticalMetrics(
	FT_Face InFace, EVessaUIFontVerticalMetrics Source, float Size, float& OutAscender, float& OutDescender, float& OutLineHeight)
{
	if (!InFace)
	{
		return false;
	}
	const bool bScalable = FT_IS_SCALABLE(InFace) && InFace->units_per_EM != 0;
	if (bScalable && Source == EVessaUIFontVerticalMetrics::FreeType)
	{
		// The sized metrics below belong to the face's current size, so the size must be set
		// before they are read.
		if (SetCharSize(InFace, Size) != 0)
		{
			return false;
		}
		// FreeType gives these in 26.6 fixed point, 64 units to a pixel: 1216 becomes 19. Its
		// descender is negative below the baseline, hence the sign change on the next line.
		OutAscender = static_cast<float>(InFace->size->metrics.ascender) / 64.f;
		OutDescender = static_cast<float>(-InFace->size->metrics.descender) / 64.f;
		OutLineHeight = static_cast<float>(InFace->size->metrics.height) / 64.f;
		return true;
	}

	const TT_HoriHeader* Hhea = static_cast<const TT_HoriHeader*>(FT_Get_Sfnt_Table(InFace, FT_SFNT_HHEA));
	const TT_OS2* Os2 = static_cast<const TT_OS2*>(FT_Get_Sfnt_Table(InFace, FT_SFNT_OS2));
	// FreeType marks an absent OS/2 table with version 0xFFFF; its other fields must not be read.
	if (Os2 && Os2->version == 0xFFFF)
	{
		Os2 = nullptr;
	}
	const TT_Header* Head = static_cast<const TT_Header*>(FT_Get_Sfnt_Table(InFace, FT_SFNT_HEAD));
	// FreeType fills units_per_EM for scalable faces only, so a bitmap face that still carries a
	// head table takes its em from there.
	const int32 UnitsPerEm = InFace->units_per_EM != 0 ? InFace->units_per_EM : (Head ? Head->Units_Per_EM : 0);

	// Strikes are the last resort: either there is no em to scale table values by, or a bitmap
	// face has neither hhea nor OS/2 values to scale.
	bool bUseStrikes = false;
	if (UnitsPerEm == 0)
	{
		if (bScalable)
		{
			return false;
		}
		bUseStrikes = true;
	}
	else if (!bScalable && !Hhea && !Os2)
	{
		bUseStrikes = true;
	}
	if (bUseStrikes)
	{
		// A face of bitmap strikes alone: the strike drawn at this size, scaled to it.
		const int32 Strike = FT_HAS_FIXED_SIZES(InFace) ? VessaUI::SelectStrike(InFace, Size) : -1;
		// y_ppem is the divisor of the scale below, so a strike reporting zero counts as a
		// failure.
		if (Strike < 0 || FT_Select_Size(InFace, Strike) != 0 || InFace->size->metrics.y_ppem == 0)
		{
			return false;
		}
		const FT_Size_Metrics& Metrics = InFace->size->metrics;
		// At Size 20 a strike of 16 pixels per em gives 1.25, so an ascender of 832 (13 pixels)
		// comes out as 16.25.
		const float Scale = Size / static_cast<float>(Metrics.y_ppem);
		OutAscender = static_cast<float>(Metrics.ascender) / 64.f * Scale;
		OutDescender = static_cast<float>(-Metrics.descender) / 64.f * Scale;
		OutLineHeight = static_cast<float>(Metrics.height) / 64.f * Scale;
		return true;
	}

	// Ascender, descender and line gap in font units, the descender already positive, so A + D + G
	// is the full line.
	double A = 0, D = 0, G = 0;
	if (Hhea)
	{
		A = Hhea->Ascender;
		D = -Hhea->Descender;
		G = Hhea->Line_Gap;
	}
	else if (bScalable)
	{
		A = InFace->ascender;
		D = -InFace->descender;
		// The face stores no gap, only the whole line. With height 2500, ascender 1900 and
		// descender -500 the gap is 2500 - 2400 = 100.
		G = InFace->height - (InFace->ascender - InFace->descender);
	}
	// Only bitmap faces borrow from OS/2 here, when hhea is absent or holds zeros. The typographic
	// values come first and the Win values stand in when those are zero too.
	if (((A == 0 && D == 0) || (!Hhea && !bScalable)) && Os2 && !bScalable)
	{
		if (Os2->sTypoAscender == 0 && Os2->sTypoDescender == 0)
		{
			A = Os2->usWinAscent;
			D = Os2->usWinDescent;
			G = 0;
		}
		else
		{
			A = Os2->sTypoAscender;
			D = -Os2->sTypoDescender;
			G = Os2->sTypoLineGap;
		}
	}
	// Pixels per font unit: Size 20 over an em of 2000 is 0.01, so an ascender of 1900 becomes 19.
	const double S = static_cast<double>(Size) / UnitsPerEm;
	if (Os2)
	{
		// Bit 7 of fsSelection is the font's own request to use its typographic metrics; it counts
		// only for the Platform source.
		const bool bUseTypo = (Os2->fsSelection & (1u << 7)) != 0;
		const double WinA = Os2->usWinAscent;
		const double WinD = Os2->usWinDescent;
		const bool bTypo = Source == EVessaUIFontVerticalMetrics::Typo || (Source == EVessaUIFontVerticalMetrics::Platform && bUseTypo);
		if (bTypo)
		{
			A = Os2->sTypoAscender;
			D = -Os2->sTypoDescender;
			G = Os2->sTypoLineGap;
		}
		else if (Source == EVessaUIFontVerticalMetrics::Win)
		{
			OutAscender = static_cast<float>(WinA * S);
			OutDescender = static_cast<float>(WinD * S);
			OutLineHeight = static_cast<float>((WinA + WinD) * S);
			return true;
		}
		else if (Source == EVessaUIFontVerticalMetrics::Platform)
		{
			OutAscender = static_cast<float>(WinA * S);
			OutDescender = static_cast<float>(WinD * S);
			// The line is the larger of the Win sum and A + D + G. With a Win sum of 2200 and A +
			// D + G of 2400 it is 2400; with a Win sum of 2500 it stays 2500.
			OutLineHeight = static_cast<float>((WinA + WinD + FMath::Max(0.0, (A + D + G) - (WinA + WinD))) * S);
			return true;
		}
	}
	double Ascender = A * S;
	double Descender = D * S;
	double LineHeight = (A + D + G) * S;
	// Scalable faces have already returned for this source, so only bitmap faces with tables get
	// here. Whole pixels match the rounding FreeType applies to sized metrics.
	if (Source == EVessaUIFontVerticalMetrics::FreeType)
	{
		Ascender = std::ceil(Ascender);
		Descender = std::ceil(Descender);
		LineHeight = std::floor(LineHeight + 0.5);
	}
	OutAscender = static_cast<float>(Ascender);
	OutDescender = static_cast<float>(Descender);
	OutLineHeight = static_cast<float>(LineHeight);
	return true;
}

// A failure is not cached, so the next call tries the face again.
bool UVessaUIFontData_FreeTypeRender::GetVerticalMetrics(
	int32 FontIndex, float Size, float& OutAscender, float& OutDescender, float& OutLineHeight)
{
	CheckDependencies();
	// Keyed by the exact float: two sizes a bit apart may hint differently.
	const FMetricsKey Key{FontIndex, std::bit_cast<uint32>(Size)};
	if (const FVerticalMetricsEntry* Found = VerticalMetricsCache.Find(Key))
	{
		OutAscender = Found->Ascender;
		OutDescender = Found->Descender;
		OutLineHeight = Found->LineHeight;
		return true;
	}
	FT_Face IndexFace = GetFace(FontIndex);
	FVerticalMetricsEntry Entry;
	// A fallback is measured by this font's settings, so every line of one text has one rhythm.
	if (!IndexFace || !ComputeVerticalMetrics(IndexFace, VerticalMetrics, Size, Entry.Ascender, Entry.Descender, Entry.LineHeight))
	{
		return false;
	}
	// Ascender and descender keep their ratio but are made to add up to Size. At Size 20, 18 and 6
	// become 15 and 5. When the sum is not positive there is no ratio to keep, and a split of 80
	// to 20 is used.
	if (LineHeightType == EVessaUIDynamicFontLineHeightType::FontSizeAsLineHeight)
	{
		const float Sum = Entry.Ascender + Entry.Descender;
		if (Sum > 0.f)
		{
			Entry.Ascender = Size * Entry.Ascender / Sum;
			Entry.Descender = Size * Entry.Descender / Sum;
		}
		else
		{
			Entry.Ascender = 0.8f * Size;
			Entry.Descender = 0.2f * Size;
		}
		Entry.LineHeight = Size;
	}
	// The entry is stored after the adjustment above. Neither VerticalMetrics nor LineHeightType
	// is part of the key, so an entry holds only for the settings it was computed under.
	VerticalMetricsCache.Add(Key, Entry);
	OutAscender = Entry.Ascender;
	OutDescender = Entry.Descender;
	OutLineHeight = Entry.LineHeight;
	return true;
}

float UVessaUIFontData_FreeTypeRender::GetLineHeight(float Size)
{
	float A = 0, D = 0, L = 0;
	return GetVerticalMetrics(0, Size, A, D, L) ? L : Size;
}

float UVessaUIFontData_FreeTypeRender::GetAscender(float Size)
{
	float A = 0, D = 0, L = 0;
	return GetVerticalMetrics(0, Size, A, D, L) ? A : Super::GetAscender(Size);
}

float UVessaUIFontData_FreeTypeRender::GetDescender(float Size)
{
	float A = 0, D = 0, L = 0;
	return GetVerticalMetrics(0, Size, A, D, L) ? D : Super::GetDescender(Size);
}

// Half the distance from the baseline to the middle of the ascender-descender span, negated. It
// uses FreeType metrics whatever VerticalMetrics is set to, and does not go through the cache.
float UVessaUIFontData_FreeTypeRender::GetVerticalCenterOffset(float Size)
{
	FT_Face Own = GetFace(0);
	if (!Own)
	{
		return Size;
	}
	if (FT_IS_SCALABLE(Own))
	{
		if (SetCharSize(Own, Size) != 0)
		{
			return 0.f;
		}
		// Dividing by 128 is 64 for the fixed point and 2 for the half. Ascender 1216 and
		// descender -320 give -896 / 128 = -7, the same as (19 - 5) * -0.5 in the bitmap branch.
		return -static_cast<float>(Own->size->metrics.ascender + Own->size->metrics.descender) / 128.f;
	}
	float A = 0, D = 0, L = 0;
	if (!ComputeVerticalMetrics(Own, EVessaUIFontVerticalMetrics::FreeType, Size, A, D, L))
	{
		return 0.f;
	}
	return (A - D) * -0.5f;
}

// Values are cached as fractions of the em, so one entry per font serves every size and is
// multiplied by Size at the end.
bool UVessaUIFontData_FreeTypeRender::GetDecorationMetrics(int32 FontIndex, float Size, float& OutUnderlinePosition,
	float& OutUnderlineThickness, float& OutStrikePosition, float& OutStrikeThickness)
{
	CheckDependencies();
	const FDecorationEntry* Entry = DecorationCache.Find(FontIndex);
	if (!Entry)
	{
		FDecorationEntry Computed;
		FT_Face IndexFace = GetFace(FontIndex);
		if (!IndexFace)
		{
			return false;
		}
		if (FT_IS_SCALABLE(IndexFace) && IndexFace->units_per_EM != 0 && IndexFace->underline_thickness > 0)
		{
			const float Em = static_cast<float>(IndexFace->units_per_EM);
			Computed.bValid = true;
			Computed.UnderlinePosition = static_cast<float>(IndexFace->underline_position) / Em;
			Computed.UnderlineThickness = static_cast<float>(IndexFace->underline_thickness) / Em;
			const TT_OS2* Os2 = static_cast<const TT_OS2*>(FT_Get_Sfnt_Table(IndexFace, FT_SFNT_OS2));
			if (Os2 && Os2->version != 0xFFFF && Os2->yStrikeoutSize > 0)
			{
				Computed.StrikeThickness = static_cast<float>(Os2->yStrikeoutSize) / Em;
				// OS/2 gives the top of the strike, so half its thickness is taken off to reach
				// the centre, which is also what FreeType reports for the underline. Position 600
				// and size 100 in an em of 2000 give 0.275.
				Computed.StrikePosition = (static_cast<float>(Os2->yStrikeoutPosition) - static_cast<float>(Os2->yStrikeoutSize) * 0.5f) / Em;
			}
			else
			{
				Computed.StrikeThickness = Computed.UnderlineThickness;
				// Without a strike in the font the line sits near 0.3 of the line height, as thick
				// as the underline.
				Computed.StrikePosition = static_cast<float>(IndexFace->height) * 0.3f / Em - Computed.StrikeThickness * 0.5f;
			}
		}
		// Stored even when the face has no usable underline, so its tables are not read again on
		// later calls.
		Entry = &DecorationCache.Add(FontIndex, Computed);
	}
	if (!Entry->bValid)
	{
		return false;
	}
	OutUnderlinePosition = Entry->UnderlinePosition * Size;
	OutUnderlineThickness = Entry->UnderlineThickness * Size;
	OutStrikePosition = Entry->StrikePosition * Size;
	OutStrikeThickness = Entry->StrikeThickness * Size;
	return true;
}

float UVessaUIFontData_FreeTypeRender::GetKerning(uint32 CharA, uint32 CharB, float Size)
{
	CheckDependencies();
	if (!bHasKerning)
	{
		return 0.f;
	}
	// Kerning holds only inside one face: both characters must be drawn by the same font.
	int32 FontA = 0, FontB = 0;
	uint32 GlyphA = 0, GlyphB = 0;
	if (!ResolveCharacter(CharA, FontA, GlyphA) || !ResolveCharacter(CharB, FontB, GlyphB) || FontA != FontB)
	{
		return 0.f;
	}
	FT_Face Shared = GetFace(FontA);
	// Default kerning is scaled and grid-fitted to the face's current size, so the size must be
	// set before FT_Get_Kerning.
	if (!Shared || !FT_IS_SCALABLE(Shared) || SetCharSize(Shared, Size) != 0)
	{
		return 0.f;
	}
	FT_Vector Kerning{};
	if (FT_Get_Kerning(Shared, GlyphA, GlyphB, FT_KERNING_DEFAULT, &Kerning) != 0)
	{
		return 0.f;
	}
	return static_cast<float>(Kerning.x) / 64.f;
}
