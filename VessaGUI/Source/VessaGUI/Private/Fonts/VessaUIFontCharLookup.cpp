// Turning a character into char data: which font of the chain draws it, then the kind's cache,
// rasteriser and the atlas.
#include "Fonts/VessaUIFontData_FreeTypeRender.h"

#include "CoreGlobals.h"
#include "Internationalization/Internationalization.h"
#include "Core/VessaUISettings.h"
#include "Fonts/VessaGlyphRasterQueue.h"
#include "Fonts/VessaGlyphRasterServices.h"
#include "Text/VessaClusterFontSelection.h"
#include "Text/VessaTextCultureEntry.h"
#include "Text/VessaTextElement.h"

#include <ft2build.h>
#include FT_FREETYPE_H
#include FT_ADVANCES_H
#include FT_TRUETYPE_TABLES_H

namespace
{
// Unscaled, unhinted, no bitmaps, transforms ignored: the outline as the file stores it.
constexpr FT_Int32 OutlineProbeLoadFlags = 0x80B;
// Unscaled, transforms ignored.
constexpr FT_Int32 LinearAdvanceLoadFlags = 0x801;

// The culture names every lookup of a single character is matched with; rebuilt when the
// current culture changes. Character lookup runs on the game thread only.
const FVessaTextCultureEntry& CurrentCultureNames()
{
	static FVessaTextCultureEntry Entry;
	static bool bBuilt = false;
	const FString Current = FInternationalization::Get().GetCurrentCulture()->GetName();
	if (!bBuilt || !Entry.Language.Equals(Current, ESearchCase::CaseSensitive))
	{
		Entry = VessaUI::GetPrioritizedCultureNames(Current);
		// Overwritten with the exact name asked for, since that is what the next call compares
		// against.
		Entry.Language = Current;
		bBuilt = true;
	}
	// A reference to the shared entry: a later call after a culture change rewrites it, so
	// pointers into its names are good for immediate use only.
	return Entry;
}
}

// The three go together because each depends on which face an index stands for.
void UVessaUIFontData_FreeTypeRender::ClearHasGlyphCache()
{
	HasGlyphBits.Empty();
	HasGlyphIdentities.Empty();
	ColorKinds.Empty();
}

// Answers are kept per character as two 64-bit masks, one for fonts already tested and one for
// those that have the glyph. Indices outside 0 to 63 have no bit and are worked out on each call.
bool UVessaUIFontData_FreeTypeRender::HasGlyph(int32 FontIndex, uint32 CharCode)
{
	FT_Face IndexFace = GetFace(FontIndex);
	if (!IndexFace)
	{
		return false;
	}
	const bool bCached = FontIndex >= 0 && FontIndex <= 63;
	const uint64 Bit = bCached ? uint64(1) << FontIndex : 0;
	if (bCached)
	{
		// A font of the chain that changed its face answers differently from now on.
		const FVessaFontIdentity Identity = GetFontIdentity(FontIndex);
		if (HasGlyphIdentities.Num() <= FontIndex)
		{
			HasGlyphIdentities.SetNum(FontIndex + 1);
		}
		if (!(HasGlyphIdentities[FontIndex] == Identity))
		{
			// A default identity marks a slot not recorded yet, so there is nothing stale to drop.
			// Replacing a real one clears the answers of all fonts, since the masks are shared.
			if (!(HasGlyphIdentities[FontIndex] == FVessaFontIdentity()))
			{
				ClearHasGlyphCache();
				// The clear has just emptied this array, and the assignment below needs the slot.
				HasGlyphIdentities.SetNum(FontIndex + 1);
			}
			HasGlyphIdentities[FontIndex] = Identity;
		}
		// Tested tells a remembered "no" from a font not asked yet; Present alone would read the
		// same for both.
		if (const FHasGlyphBits* Entry = HasGlyphBits.Find(CharCode); Entry && (Entry->Tested & Bit))
		{
			return (Entry->Present & Bit) != 0;
		}
	}

	bool bHas = false;
	if (const FT_UInt Glyph = FT_Get_Char_Index(IndexFace, CharCode); Glyph != 0)
	{
		if (!FT_HAS_COLOR(IndexFace))
		{
			bHas = true;
		}
		else if (SupportsColorGlyphs())
		{
			// A colour form that is not drawn counts as missing, so the next font is tried.
			bHas = GetGlyphColorKind(FontIndex, Glyph) != 3;
		}
		else
		{
			// A colour face drawn by a kind without colour glyphs has only its outlines to offer.
			bHas = FT_IS_SCALABLE(IndexFace) && FT_Load_Glyph(IndexFace, Glyph, OutlineProbeLoadFlags) == 0
				&& IndexFace->glyph->format == FT_GLYPH_FORMAT_OUTLINE && IndexFace->glyph->outline.n_points > 0;
		}
	}
	if (bCached)
	{
		// Bounds the map at 65,536 characters; a further new one empties it first. Identities
		// stay, as they are still right, and answers are simply worked out again.
		if (HasGlyphBits.Num() > 65535 && !HasGlyphBits.Contains(CharCode))
		{
			HasGlyphBits.Empty();
		}
		FHasGlyphBits& Entry = HasGlyphBits.FindOrAdd(CharCode);
		Entry.Tested |= Bit;
		Entry.Present = bHas ? (Entry.Present | Bit) : (Entry.Present & ~Bit);
	}
	return bHas;
}

bool UVessaUIFontData_FreeTypeRender::IsColorFontIndex(int32 FontIndex)
{
	if (!SupportsColorGlyphs())
	{
		return false;
	}
	FT_Face IndexFace = GetFace(FontIndex);
	return IndexFace && FT_HAS_COLOR(IndexFace);
}

// Chooses the font of the chain that draws the character. If none does, it answers glyph 0 of font
// 0 and still returns true; false means the primary is not loaded either, and the outputs are then
// untouched.
bool UVessaUIFontData_FreeTypeRender::ResolveCharacter(uint32 CharCode, int32& OutFontIndex, uint32& OutGlyphIndex)
{
	const int32 CodePoint = int32(CharCode);
	const FVessaTextCultureEntry& Cultures = CurrentCultureNames();
	FVessaClusterFontRequest Request;
	// The request points at this local and at the shared culture entry, so it must not outlive the
	// call.
	Request.CodePoints = &CodePoint;
	Request.CodePointCount = 1;
	Request.CultureNames = Cultures.CultureNames.GetData();
	Request.CultureNameCount = Cultures.CultureNames.Num();
	Request.bWantEmoji = VessaUI::IsEmojiSequence(&CodePoint, 1);
	const FVessaClusterFontChoice Choice = VessaUI::ChooseFaceForCodePoints(this, Request);
	if (Choice.bFound)
	{
		if (FT_Face ChosenFace = GetFace(Choice.Face))
		{
			// The choice names a face, not a glyph, so the glyph is looked up here. A zero falls
			// through to the primary's missing glyph.
			if (const FT_UInt Glyph = FT_Get_Char_Index(ChosenFace, CharCode); Glyph != 0)
			{
				OutFontIndex = Choice.Face;
				OutGlyphIndex = Glyph;
				return true;
			}
		}
	}
	// No face of the chain has it: the primary's missing-glyph glyph, when there is a primary.
	CheckDependencies();
	LoadFace();
	if (!IsFaceLoaded())
	{
		return false;
	}
	OutFontIndex = 0;
	OutGlyphIndex = 0;
	return true;
}

// Advance at Size without loading an image: a matching bitmap strike of a colour face goes first,
// then the font-unit advance scaled by Size. 600 units of 1000 at size 20 give 12. Failures give
// 0.
float UVessaUIFontData_FreeTypeRender::GetLinearAdvance(int32 FontIndex, uint32 GlyphIndex, float Size)
{
	FT_Face IndexFace = GetFace(FontIndex);
	if (!IndexFace)
	{
		return 0.f;
	}
	if (FT_HAS_COLOR(IndexFace) && FT_HAS_FIXED_SIZES(IndexFace))
	{
		float StrikeAdvance = 0.f;
		if (VessaUI::GetScaledStrikeAdvance(IndexFace, GlyphIndex, Size, StrikeAdvance))
		{
			return StrikeAdvance;
		}
	}
	int32 UnitsPerEm = IndexFace->units_per_EM;
	// Faces without scalable outlines can report zero here; the head table may still hold the
	// value.
	if (UnitsPerEm == 0)
	{
		const TT_Header* Head = static_cast<const TT_Header*>(FT_Get_Sfnt_Table(IndexFace, FT_SFNT_HEAD));
		UnitsPerEm = Head ? Head->Units_Per_EM : 0;
	}
	FT_Fixed Advance = 0;
	if (UnitsPerEm == 0 || FT_Get_Advance(IndexFace, GlyphIndex, LinearAdvanceLoadFlags, &Advance) != 0)
	{
		return 0.f;
	}
	return float(double(Advance) * Size / UnitsPerEm);
}

FVessaUICharData UVessaUIFontData_FreeTypeRender::GetCharData(uint32 CharCode, float Size, bool bBold)
{
	int32 FontIndex = 0;
	uint32 GlyphIndex = 0;
	if (!ResolveCharacter(CharCode, FontIndex, GlyphIndex))
	{
		return FVessaUICharData();
	}
	return GetCharDataForGlyph(FontIndex, GlyphIndex, Size, bBold);
}

// Stays in the given font, with no fallback along the chain: a character it lacks becomes its
// glyph 0.
FVessaUICharData UVessaUIFontData_FreeTypeRender::GetCharDataForCharInFont(int32 FontIndex, uint32 CharCode, float Size, bool bBold)
{
	FT_Face IndexFace = GetFace(FontIndex);
	const uint32 Glyph = IndexFace ? FT_Get_Char_Index(IndexFace, CharCode) : 0;
	return GetCharDataForGlyph(FontIndex, Glyph, Size, bBold);
}

FVessaUICharData UVessaUIFontData_FreeTypeRender::GetCharDataForGlyph(int32 FontIndex, uint32 GlyphIndex, float Size, bool bBold)
{
	CheckDependencies();
	// A rebuild requested in this frame waits for a later one, so glyph data already handed out
	// this frame keeps its place in the atlas. The reset has to come before the lookup, whose cell
	// it would otherwise discard.
	if (bRebuildPending && GFrameCounter != RebuildRequestFrame)
	{
		ResetAtlas();
	}
	return LookupGlyph(FontIndex, GlyphIndex, Size, bBold);
}

// Tries the cheapest source first: colour glyphs, then the cache, a bitmap strike, the background
// queue, and last a raster on the spot. A queued glyph answers with pending data until
// ProcessRasterResults places it.
FVessaUICharData UVessaUIFontData_FreeTypeRender::LookupGlyph(int32 FontIndex, uint32 GlyphIndex, float Size, bool bBold)
{
	FVessaUICharData Empty;
	// Failures still say which glyph they stand for.
	Empty.FontIndex = FontIndex;
	Empty.GlyphIndex = GlyphIndex;
	if (Size <= 0.f)
	{
		return Empty;
	}
	if (IsColorFontIndex(FontIndex))
	{
		const int32 Kind = GetGlyphColorKind(FontIndex, GlyphIndex);
		// Other kinds go on to the outline path below.
		if (Kind == 1 || Kind == 2)
		{
			FVessaUICharData Color = GetColorGlyphCharData(FontIndex, GlyphIndex, Size);
			Color.FontIndex = FontIndex;
			Color.GlyphIndex = GlyphIndex;
			return Color;
		}
	}
	// A kind that draws bold itself asks for the plain image and widens the advance.
	const bool bWidenForBold = bBold && SynthesizesBold();
	// When the kind draws bold itself, plain and bold text share one cached image under the plain
	// key.
	const bool bBakedBold = bBold && !bWidenForBold;
	FVessaUICharData Found;
	bool bHave = FindCachedCharData(FontIndex, GlyphIndex, Size, bBakedBold, Found);
	if (!bHave)
	{
		FT_Face IndexFace = GetFace(FontIndex);
		if (IndexFace && !FT_IS_SCALABLE(IndexFace))
		{
			// No outlines to rasterise: a plain bitmap font draws from its strike, as colour
			// strikes do, in the text's colour.
			if (!FT_HAS_COLOR(IndexFace))
			{
				FVessaUICharData Strike = GetStrikeGlyphCharData(FontIndex, GlyphIndex, Size);
				Strike.FontIndex = FontIndex;
				Strike.GlyphIndex = GlyphIndex;
				return Strike;
			}
			// A colour face with neither outlines nor a drawable colour form still takes up its
			// advance.
			Empty.Advance = GetLinearAdvance(FontIndex, GlyphIndex, Size);
			return Empty;
		}
		float SampleSize = 0.f, Range = 0.f, BoldStrength = 0.f;
		if (IndexFace && VessaUISettings::IsAsyncGlyphRasterization() && GetAsyncRasterParams(bBakedBold, SampleSize, Range, BoldStrength))
		{
			// Size-independent kinds use size 0, so requests at 12 and at 48 share one entry.
			// ProcessRasterResults rebuilds this key to remove it, so both must be formed alike.
			const FFieldKey Key{uint32(FontIndex), GlyphIndex, IsSizeIndependent() ? 0.f : Size, uint8(bBakedBold)};
			// Asked before the budget, so a glyph already waiting does not use up a synchronous
			// raster.
			if (PendingFieldGlyphs.Contains(Key))
			{
				return MakePendingCharData(FontIndex, GlyphIndex, Size, bBold);
			}
			if (!TryConsumeSyncGlyphBudget())
			{
				TSharedPtr<FVessaGlyphRasterQueue> Queue = GetRasterQueue();
				// Without a registered face the worker could not serve the request, so the glyph
				// is rastered here even over budget.
				if (Queue.IsValid() && Queue->HasEntriesFor(uint32(FontIndex)))
				{
					FVessaGlyphRasterRequest Request;
					Request.Kind = 0;
					Request.FaceSlot = uint32(FontIndex);
					Request.GlyphIndex = GlyphIndex;
					// FileSize and FileValue say where the result is to be cached; EmSize, Spread
					// and Bold steer the raster itself.
					Request.FileSize = Size;
					Request.FileValue = bBakedBold ? 1.f : 0.f;
					Request.EmSize = SampleSize;
					Request.Spread = Range;
					Request.Bold = BoldStrength;
					Queue->Enqueue(Request);
					PendingFieldGlyphs.Add(Key);
					// Puts this font among those TickRasterRequests visits to collect results.
					AddToRasterRequests();
					return MakePendingCharData(FontIndex, GlyphIndex, Size, bBold);
				}
			}
		}
		FVessaGlyphImage Image;
		if (!IndexFace || !RasterizeGlyph(FontIndex, GlyphIndex, Size, bBakedBold, Image))
		{
			return Empty;
		}
		FVessaUICharData Placed = Empty;
		if (!InsertPaddedGlyph(Image, Placed))
		{
			return Empty;
		}
		AddCachedCharData(FontIndex, GlyphIndex, Size, bBakedBold, Placed);
		// Read back so that the first answer goes through the same lookup as later ones; Placed
		// stands in if the cache does not return it.
		bHave = FindCachedCharData(FontIndex, GlyphIndex, Size, bBakedBold, Found);
		if (!bHave)
		{
			Found = Placed;
		}
	}
	if (bWidenForBold)
	{
		// Found is a local copy, so the cached advance stays plain.
		Found.Advance += GetBoldRatio() * Size;
	}
	Found.FontIndex = FontIndex;
	Found.GlyphIndex = GlyphIndex;
	return Found;
}
