/*
 * Picks the face of a font that draws one cluster of characters. SelectClusterFace ranks the faces
 * by the first code point and the request's cultures, then takes the first that has the glyphs and
 * is of the wanted kind, colour or text, keeping weaker matches as fallbacks. It asks about glyphs
 * only through callbacks; ChooseFaceForCodePoints binds them to a real font and hands failures to
 * NoteMissingCharacter. That function and HasNotedMissingCharacter share one locked set of fonts,
 * so a font is logged once.
 */
#include "Text/VessaClusterFontSelection.h"

#include "Core/VessaGUILog.h"
#include "HAL/CriticalSection.h"
#include "Misc/ScopeLock.h"
#include "UObject/WeakObjectPtr.h"

#include <unicode/uchar.h>

namespace VessaUI
{
namespace
{
// Code points that ride on the character before them and so never decide a face by themselves.
bool IsSequenceModifier(int32 C)
{
	// In Unicode these are the zero width joiner, the variation selectors, the tag characters and
	// the supplementary variation selectors.
	return C == 0x200D || (C >= 0xFE00 && C <= 0xFE0F) || (C >= 0xE0020 && C <= 0xE007F) || (C >= 0xE0100 && C <= 0xE01EF);
}

bool CoversCodePoint(const FVessaFontFallbackChainEntry& Entry, int32 C)
{
	// No ranges means no restriction, not empty coverage.
	if (Entry.Ranges.Num() == 0)
	{
		return true;
	}
	for (const FInt32Interval& Range : Entry.Ranges)
	{
		if (Range.Contains(C))
		{
			return true;
		}
	}
	return false;
}

// Used as ranks: SelectClusterFace makes one pass over the faces for each value.
enum class ECultureMatch : uint8
{
	Match,
	NoCultures,
	Other,
};

ECultureMatch MatchCultures(const FVessaFontFallbackChainEntry* Entry, const FVessaClusterFontRequest& Request)
{
	// A face outside the table ranks like one without cultures, between a match and a mismatch.
	if (!Entry || Entry->Cultures.Num() == 0)
	{
		return ECultureMatch::NoCultures;
	}
	for (const FString& Culture : Entry->Cultures)
	{
		for (int32 I = 0; I < Request.CultureNameCount; ++I)
		{
			if (Culture.Equals(Request.CultureNames[I], ESearchCase::IgnoreCase))
			{
				return ECultureMatch::Match;
			}
		}
	}
	return ECultureMatch::Other;
}

FCriticalSection& MissingFontsLock()
{
	static FCriticalSection Lock;
	return Lock;
}

// Hold MissingFontsLock while using the returned set. Its weak pointers do not keep a listed font
// alive.
TSet<TWeakObjectPtr<const UObject>>& MissingFonts()
{
	static TSet<TWeakObjectPtr<const UObject>> Fonts;
	return Fonts;
}
} // namespace

FVessaClusterFontChoice SelectClusterFace(const FVessaFontFallbackChain& FaceTable, int32 FaceCount,
	const FVessaClusterFontRequest& Request, TFunctionRef<bool(int32 Face, int32 CodePoint)> HasGlyph,
	TFunctionRef<bool(int32 Face)> IsColorFace)
{
	FVessaClusterFontChoice Choice;
	if (!Request.CodePoints || Request.CodePointCount <= 0)
	{
		return Choice;
	}
	const int32 C = Request.CodePoints[0];
	// Face 0 stays a candidate even when FaceCount is zero.
	const int32 N = FMath::Max(FaceCount, 1);
	const TArray<FVessaFontFallbackChainEntry>& Entries = FaceTable.Entries;
	auto EntryOf = [&Entries](int32 Face) { return Face >= 0 && Face < Entries.Num() ? &Entries[Face] : nullptr; };
	// A face the table does not describe is meant for every character.
	auto Covers = [&](int32 Face)
	{
		const FVessaFontFallbackChainEntry* Entry = EntryOf(Face);
		return !Entry || CoversCodePoint(*Entry, C);
	};

	// AddUnique leaves a face at its first and best rank, so later passes may offer it again.
	TArray<int32, TInlineAllocator<16>> Candidates;
	auto AddCandidate = [&Candidates](int32 Face) { Candidates.AddUnique(Face); };
	// A preferred index at or past N is taken without a range check; the loops below would not
	// reach it.
	if (Request.PreferredFace >= 1 && (Request.PreferredFace >= N || Request.PreferredFace >= Entries.Num() || Covers(Request.PreferredFace)))
	{
		AddCandidate(Request.PreferredFace);
	}
	// ECultureMatch::Other is left out here: a face made for other cultures must not go before the
	// primary face.
	for (const ECultureMatch Pass : {ECultureMatch::Match, ECultureMatch::NoCultures})
	{
		for (int32 Face = 1; Face < N; ++Face)
		{
			const FVessaFontFallbackChainEntry* Entry = EntryOf(Face);
			if (Entry && Entry->bPreferOverPrimary && Covers(Face) && MatchCultures(Entry, Request) == Pass)
			{
				AddCandidate(Face);
			}
		}
	}
	AddCandidate(0);
	// With face 1 lacking cultures, face 2 matching the request and neither preferred over the
	// primary, the order is 0, 2, 1.
	for (const ECultureMatch Pass : {ECultureMatch::Match, ECultureMatch::NoCultures, ECultureMatch::Other})
	{
		for (int32 Face = 1; Face < N; ++Face)
		{
			if (Covers(Face) && MatchCultures(EntryOf(Face), Request) == Pass)
			{
				AddCandidate(Face);
			}
		}
	}

	enum class EClass : uint8
	{
		Color,
		Text,
		Either,
	};
	const EClass Wanted = !Request.bWantEmoji ? EClass::Text : (FaceTable.bPreferColorEmoji ? EClass::Color : EClass::Either);
	// A cluster that starts with a modifier skips the glyph test for it, or a face without that
	// glyph would be refused.
	const bool bTestFirst = !IsSequenceModifier(C);
	auto CoversRest = [&](int32 Face)
	{
		for (int32 I = 1; I < Request.CodePointCount; ++I)
		{
			const int32 Next = Request.CodePoints[I];
			if (!IsSequenceModifier(Next) && !HasGlyph(Face, Next))
			{
				return false;
			}
		}
		return true;
	};
	auto Answer = [&Choice](int32 Face, bool bColor, bool bCovers)
	{
		Choice.Face = Face;
		Choice.bFound = true;
		Choice.bCoversCluster = bCovers;
		Choice.bColorFace = bColor;
		return Choice;
	};

	// Both fallbacks keep the first face seen, so candidate order also decides among weaker
	// matches.
	int32 OtherCovering = INDEX_NONE;
	bool bOtherCoveringColor = false;
	int32 FirstUncovered[2] = {INDEX_NONE, INDEX_NONE}; // [0] wanted class, [1] the other
	bool bFirstUncoveredColor[2] = {false, false};
	for (const int32 Face : Candidates)
	{
		if (bTestFirst && !HasGlyph(Face, C))
		{
			continue;
		}
		// Without colour faces allowed every candidate left is a text face.
		const bool bColor = IsColorFace(Face);
		if (bColor && !Request.bAllowColorFaces)
		{
			continue;
		}
		const bool bCovers = CoversRest(Face);
		const bool bWantedClass = Wanted == EClass::Either || (Wanted == EClass::Color) == bColor;
		if (bCovers && bWantedClass)
		{
			return Answer(Face, bColor, true);
		}
		if (bCovers && OtherCovering == INDEX_NONE)
		{
			OtherCovering = Face;
			bOtherCoveringColor = bColor;
		}
		const int32 Slot = bWantedClass ? 0 : 1;
		if (!bCovers && FirstUncovered[Slot] == INDEX_NONE)
		{
			FirstUncovered[Slot] = Face;
			bFirstUncoveredColor[Slot] = bColor;
		}
	}
	// A whole cluster in the other kind of face beats a partly covered one in the wanted kind.
	if (OtherCovering != INDEX_NONE)
	{
		return Answer(OtherCovering, bOtherCoveringColor, true);
	}
	for (int32 Slot = 0; Slot < 2; ++Slot)
	{
		if (FirstUncovered[Slot] != INDEX_NONE)
		{
			return Answer(FirstUncovered[Slot], bFirstUncoveredColor[Slot], false);
		}
	}
	return Choice;
}

FVessaClusterFontChoice ChooseFaceForCodePoints(UVessaUIFontData_BaseObject* Font, const FVessaClusterFontRequest& Request)
{
	if (!Font)
	{
		return FVessaClusterFontChoice();
	}
	const FVessaFontFallbackChain& Table = Font->GetFallbackChain();
	const FVessaClusterFontChoice Choice = SelectClusterFace(Table, Font->GetStyleFontBaseIndex(), Request,
		[Font](int32 Face, int32 CodePoint) { return CodePoint >= 0 && Font->HasGlyph(Face, uint32(CodePoint)); },
		[Font](int32 Face) { return Font->IsColorFontIndex(Face); });
	if (!Choice.bFound && Request.CodePoints && Request.CodePointCount > 0)
	{
		NoteMissingCharacter(Font, Request.CodePoints[0]);
	}
	return Choice;
}

void NoteMissingCharacter(const UVessaUIFontData_BaseObject* Font, int32 CodePoint)
{
	// Controls, the byte order mark, modifiers and white space normally have no visible glyph, so
	// their absence is not reported.
	if (!Font || CodePoint < 0x20 || (CodePoint >= 0x7F && CodePoint <= 0x9F) || CodePoint == 0xFEFF || IsSequenceModifier(CodePoint)
		|| (CodePoint <= 0xFFFF && u_isUWhiteSpace(UChar32(CodePoint))))
	{
		return;
	}
	bool bFirst = false;
	{
		// The lock covers only the set; logging happens after this scope has released it.
		FScopeLock Lock(&MissingFontsLock());
		bool bAlreadyInSet = false;
		MissingFonts().Add(TWeakObjectPtr<const UObject>(Font), &bAlreadyInSet);
		bFirst = !bAlreadyInSet;
	}
	if (bFirst)
	{
		UE_LOG(LogVessaGUI, Log, TEXT("Font %s has no glyph for U+%04X in any of its faces; its further missing characters are not reported."),
			*Font->GetName(), uint32(CodePoint));
	}
}

bool HasNotedMissingCharacter(const UVessaUIFontData_BaseObject* Font)
{
	FScopeLock Lock(&MissingFontsLock());
	return MissingFonts().Contains(TWeakObjectPtr<const UObject>(Font));
}
} // namespace VessaUI
