// Taking paragraphs over from the text's last layout: unchanged paragraphs are paired with
// their kept versions by hash and then compared in full; a changed paragraph is given kept
// neighbours that may share its beginning and end, and after shaping the leading and trailing
// elements that came out exactly as before are counted.
#include "Hash/CityHash.h"
#include "Text/VessaTextLayoutContext.h"

#include <bit>
#include <cstring>

namespace
{
// Mixes V into H so that the result depends on the order of calls; both hash functions below must
// fold their values in a fixed order.
void Fold(uint64& H, uint64 V)
{
	H ^= V + 0x9e3779b97f4a7c15ull + (H << 6) + (H >> 2);
	H = (H ^ (H >> 31)) * 0xbf58476d1ce4e5b9ull;
	H ^= H >> 27;
}

// A one-to-one mix that spreads differences over all 64 bits. It is used for addresses, which tend
// to differ in few bits; a null address stays 0.
uint64 MurmurFinalise(uint64 K)
{
	K ^= K >> 33;
	K *= 0xff51afd7ed558ccdull;
	K ^= K >> 33;
	K *= 0xc4ceb9fe1a85ec53ull;
	K ^= K >> 33;
	return K;
}

// Hashes the exact bit pattern, so 0 and -0 differ here although they compare equal. That can cost
// a pairing but can't cause a wrong one, since pairs are compared in full.
uint32 FloatBits(float F)
{
	return std::bit_cast<uint32>(F);
}

// The tables a paragraph is read from: the current layout's or the kept state's.
struct FParagraphTables
{
	// The members are references: the struct is cheap to build, but it must not outlive the layout
	// or state it reads.
	const FString& Text;
	const TArray<int32>& Offsets;
	const TArray<FVessaTextElementRecord>& Records;
	const TArray<FVessaTextCharStyle>& Styles;
	const TArray<FVessaTextElement>& Elements;
	const FVessaTextBits& ElementBits;
	const TArray<int32>& Specials;
	const TArray<FVessaTextSpecialBox>& SpecialBoxes;

	const FVessaTextCharStyle& StyleOf(const FVessaTextElementRecord& Record) const { return Styles[Record.StyleIndex]; }

	// An index past the last element gives the text length, so OffsetOf(E + 1) is a valid end for
	// the last element too.
	int32 OffsetOf(int32 Element) const { return Offsets.IsValidIndex(Element) ? Offsets[Element] : Text.Len(); }
	bool BitOf(int32 Element) const { return ElementBits.IsValidIndex(Element) && ElementBits[Element]; }
	const FVessaTextSpecialBox* BoxOf(int32 Element) const { return VessaUI::FindSpecialBox(Specials, SpecialBoxes, Element); }
	const FVessaUIFontEmojiDataItem* EmojiEntryOf(int32 Element) const { return VessaUI::FindEmojiEntry(Specials, SpecialBoxes, Element); }
};

// Hashes what shaping depends on: text, element boundaries, flags, font size, language and the
// size of inline objects. Colour and similar values go to HashParagraphStyle, so a recoloured
// paragraph can still be found by its content.
uint64 HashParagraphContent(const FVessaTextParagraph& P, const FParagraphTables& T, TFunctionRef<FVessaGlyphMetrics(int32)> InlineMetrics)
{
	const int32 Begin = T.OffsetOf(P.FirstElement);
	const int32 End = T.OffsetOf(P.ContentEnd);
	uint64 H = CityHash64(reinterpret_cast<const char*>(*T.Text + Begin), uint32(FMath::Max(End - Begin, 0)) * sizeof(TCHAR));
	for (int32 E = P.FirstElement; E < P.ContentEnd; ++E)
	{
		const FVessaTextElementRecord& R = T.Records[E];
		const FVessaTextElement& El = T.Elements[E];
		const FVessaTextCharStyle& S = T.StyleOf(R);
		// Each property has its own bit. ParagraphsIdentical compares the same properties, so a
		// flag added here needs a matching comparison there.
		const uint32 Flags = (S.bBold ? 1u : 0u) | (S.bItalic ? 2u : 0u) | (R.bInlineImage ? 4u : 0u) | (R.bEmoji ? 8u : 0u) |
			(R.bWhitespace ? 16u : 0u) | (R.bTab ? 32u : 0u) | (El.bFromEntity ? 64u : 0u) | (El.bEmojiCluster == 1 ? 128u : 0u) |
			(T.BitOf(E) ? 256u : 0u);
		// Offsets are taken from the paragraph's start, so a paragraph that merely moved hashes
		// the same: offset 105 in one beginning at 100 folds as 5.
		Fold(H, (uint64(uint32(T.OffsetOf(E) - Begin)) << 32) | Flags);
		Fold(H, (uint64(FloatBits(S.FontSize)) << 32) | GetTypeHash(S.Language));
		// An inline object can change size while its text stays the same, so its metrics are part
		// of the hash.
		if (R.bInlineImage || R.bEmoji)
		{
			const FVessaGlyphMetrics M = InlineMetrics(E);
			Fold(H, (uint64(FloatBits(M.Width)) << 32) | FloatBits(M.Height));
			Fold(H, FloatBits(M.Advance));
			// The entry's address is hashed, not its contents, so the value has meaning only while
			// the entries stay where they are.
			Fold(H, MurmurFinalise(uint64(UPTRINT(T.EmojiEntryOf(E)))));
		}
	}
	return H;
}

// Covers values that leave the shaped content alone. Size, weight, slant and language are absent
// because the content hash already holds them. An empty paragraph gives 0.
uint64 HashParagraphStyle(const FVessaTextParagraph& P, const FParagraphTables& T)
{
	uint64 H = 0;
	for (int32 E = P.FirstElement; E < P.ContentEnd; ++E)
	{
		const FVessaTextCharStyle& S = T.StyleOf(T.Records[E]);
		Fold(H, (uint64(S.Color.ToPackedARGB()) << 32) | S.Tint.ToPackedARGB());
		Fold(H, uint64(S.bUnderline) | uint64(S.bStrikethrough) << 1 | uint64(S.bHasColor) << 2 | uint64(S.bHasTint) << 3);
		Fold(H, (uint64(uint32(S.ScriptShift)) << 40) | (uint64(S.ImageAlign) << 32) | uint32(S.bPaintOff));
		Fold(H, FloatBits(S.BaselineOffset));
		// Image values and paint keys are folded only when in use, which keeps plain text cheap.
		// TextStylesEqual compares them regardless.
		if (!S.ImageName.IsNone())
		{
			Fold(H, (uint64(GetTypeHash(S.ImageName)) << 32) | FloatBits(S.ImageWidth));
			Fold(H, FloatBits(S.ImageHeight));
		}
		if (S.PaintPriority != 0)
		{
			Fold(H, (uint64(GetTypeHash(S.PaintKey)) << 32) | uint32(S.PaintPriority));
		}
	}
	return H;
}

// A field added to the style must be added here as well, or text that differs only in it would
// pass as unchanged and keep its old look.
bool TextStylesEqual(const FVessaTextCharStyle& A, const FVessaTextCharStyle& B)
{
	return A.bBold == B.bBold && A.bItalic == B.bItalic && A.bUnderline == B.bUnderline && A.bStrikethrough == B.bStrikethrough &&
		A.FontSize == B.FontSize && A.Color == B.Color && A.bHasColor == B.bHasColor && A.bHasTint == B.bHasTint && A.Tint == B.Tint &&
		A.ScriptShift == B.ScriptShift && A.BaselineOffset == B.BaselineOffset && A.ImageName == B.ImageName && A.ImageWidth == B.ImageWidth &&
		A.ImageHeight == B.ImageHeight && A.ImageAlign == B.ImageAlign && A.Language == B.Language && A.PaintKey == B.PaintKey &&
		A.PaintPriority == B.PaintPriority && A.bPaintOff == B.bPaintOff;
}

// Floats are compared exactly: the smallest difference simply means the element is not reused.
// bIgnoreAdvance is for tabs, whose advance may differ without the glyph differing.
bool GlyphMetricsEqual(const FVessaGlyphMetrics& A, const FVessaGlyphMetrics& B, bool bIgnoreAdvance)
{
	return A.Width == B.Width && A.Height == B.Height && A.BearingX == B.BearingX && A.BearingY == B.BearingY &&
		(bIgnoreAdvance || A.Advance == B.Advance) && A.U0 == B.U0 && A.V0 == B.V0 && A.U1 == B.U1 && A.V1 == B.V1 &&
		A.AtlasSlice == B.AtlasSlice && A.FontIndex == B.FontIndex && A.GlyphIndex == B.GlyphIndex && A.bPending == B.bPending &&
		A.bColor == B.bColor && A.ColorRasterSize == B.ColorRasterSize;
}

// Lengths are compared first, so memcmp stays within both slices, and empty slices are equal
// without reading any text.
bool SameSlice(const FParagraphTables& A, int32 AFirst, int32 AEnd, const FParagraphTables& B, int32 BFirst, int32 BEnd)
{
	const int32 Length = AEnd - AFirst;
	if (Length != BEnd - BFirst)
	{
		return false;
	}
	return Length == 0 || std::memcmp(*A.Text + AFirst, *B.Text + BFirst, size_t(Length) * sizeof(TCHAR)) == 0;
}

// The full check behind a hash match, since different paragraphs can share a hash. Positions are
// compared relative to each paragraph's start, so the two may lie anywhere in their texts.
bool ParagraphsIdentical(const FVessaTextParagraph& P, const FParagraphTables& T, TFunctionRef<FVessaGlyphMetrics(int32)> InlineMetrics,
	const FVessaTextParagraph& K, const FParagraphTables& KT)
{
	// A kept paragraph with provisional glyphs is refused, as its metrics may have changed since.
	// Equal element counts let the loop below index both sides by the same I.
	if (K.bHasProvisionalGlyphs || P.ContentEnd - P.FirstElement != K.ContentEnd - K.FirstElement)
	{
		return false;
	}
	const int32 PBegin = T.OffsetOf(P.FirstElement);
	const int32 KBegin = KT.OffsetOf(K.FirstElement);
	if (!SameSlice(T, PBegin, T.OffsetOf(P.ContentEnd), KT, KBegin, KT.OffsetOf(K.ContentEnd)))
	{
		return false;
	}
	for (int32 I = 0; I < P.ContentEnd - P.FirstElement; ++I)
	{
		const int32 E = P.FirstElement + I;
		const int32 KE = K.FirstElement + I;
		const FVessaTextElementRecord& R = T.Records[E];
		const FVessaTextElementRecord& KR = KT.Records[KE];
		const FVessaTextElement& El = T.Elements[E];
		const FVessaTextElement& KEl = KT.Elements[KE];
		const FVessaTextCharStyle& S = T.StyleOf(R);
		const FVessaTextCharStyle& KS = KT.StyleOf(KR);
		if (T.OffsetOf(E) - PBegin != KT.OffsetOf(KE) - KBegin || El.bEmojiCluster != KEl.bEmojiCluster || El.bFromEntity != KEl.bFromEntity ||
			T.BitOf(E) != KT.BitOf(KE) || R.bInlineImage != KR.bInlineImage || R.bEmoji != KR.bEmoji ||
			((R.bInlineImage || R.bEmoji) && T.EmojiEntryOf(E) != KT.EmojiEntryOf(KE)) || R.bWhitespace != KR.bWhitespace || R.bTab != KR.bTab || R.bShapedText != KR.bShapedText || S.FontSize != KS.FontSize ||
			S.bBold != KS.bBold || S.bItalic != KS.bItalic || S.Language != KS.Language)
		{
			return false;
		}
		if (R.bInlineImage || R.bEmoji)
		{
			const FVessaGlyphMetrics M = InlineMetrics(E);
			// The kept size comes from two places: width and height from the special box, the
			// advance from the record. A missing box counts as a difference.
			const FVessaTextSpecialBox* KBox = KT.BoxOf(KE);
			if (!KBox || M.Width != KBox->Width || M.Height != KBox->Height || M.Advance != KR.GlyphAdvance)
			{
				return false;
			}
		}
	}
	return true;
}

// Counts equal elements from one end, up to the length of the shorter paragraph. "abcX" against
// "abcY" gives 3 from the start and 0 from the end. Only text and element boundaries are looked
// at, so the result is an upper limit that ElementLayoutIdentical narrows after shaping.
int32 CommonTextLength(const FVessaTextParagraph& P, const FParagraphTables& T, const FVessaTextParagraph& K, const FParagraphTables& KT,
	bool bFromEnd)
{
	const int32 Count = FMath::Min(P.ContentEnd - P.FirstElement, K.ContentEnd - K.FirstElement);
	const int32 PBase = bFromEnd ? T.OffsetOf(P.ContentEnd) : T.OffsetOf(P.FirstElement);
	const int32 KBase = bFromEnd ? KT.OffsetOf(K.ContentEnd) : KT.OffsetOf(K.FirstElement);
	for (int32 I = 0; I < Count; ++I)
	{
		const int32 E = bFromEnd ? P.ContentEnd - 1 - I : P.FirstElement + I;
		const int32 KE = bFromEnd ? K.ContentEnd - 1 - I : K.FirstElement + I;
		const int32 PAt = T.OffsetOf(E);
		const int32 KAt = KT.OffsetOf(KE);
		const int32 PRel = bFromEnd ? PBase - PAt : PAt - PBase;
		const int32 KRel = bFromEnd ? KBase - KAt : KAt - KBase;
		// Equal text is not enough: both elements must also lie at the same distance from the
		// chosen end.
		if (PRel != KRel || !SameSlice(T, PAt, T.OffsetOf(E + 1), KT, KAt, KT.OffsetOf(KE + 1)))
		{
			return I;
		}
	}
	return Count;
}
} // namespace

// Runs in three steps: hash both sides, pair identical paragraphs, then choose donors for the
// unpaired ones. Donors depend on the finished pairing, so that step must come last.
void FVessaTextLayoutContext::MatchReusableParagraphs()
{
	if (!bUseIncrementalState || bParseReused || !IncrementalState)
	{
		return;
	}
	FVessaTextIncrementalLayoutState& S = *IncrementalState;
	const FParagraphTables Current{ElementText, ElementTextOffsets, ElementRecords, ElementStyles, Elements, ElementBits, SpecialElements, SpecialBoxes};
	const FParagraphTables Kept{S.ElementText, S.ElementTextOffsets, S.ElementRecords, S.ElementStyles, S.Elements, S.ElementBits, S.SpecialElements,
		S.SpecialBoxes};
	auto CurrentMetrics = [this](int32 E) { return GetInlineObjectMetrics(E); };
	// The kept glyphs name entries of the pool this layout took from the state.
	auto KeptMetrics = [this, &S](int32 E) { return ElementMetricsOf(S.ElementRecords[E], S.Glyphs.GetData(), GlyphMetrics, [&S, E] { return S.SpecialBoxOf(E); }); };

	for (FVessaTextParagraph& P : Paragraphs)
	{
		P.ContentHash = HashParagraphContent(P, Current, CurrentMetrics);
		P.StyleHash = HashParagraphStyle(P, Current);
		P.bHashed = true;
	}
	// Kept paragraphs by hash, lowest index first; each list is walked from its head.
	TMap<uint64, TArray<int32>> ByHash;
	for (int32 K = 0; K < S.Paragraphs.Num(); ++K)
	{
		FVessaTextParagraph& KP = S.Paragraphs[K];
		// The hashes stay with the paragraph, so one hashed by an earlier layout is not hashed
		// again.
		if (!KP.bHashed)
		{
			KP.ContentHash = HashParagraphContent(KP, Kept, KeptMetrics);
			KP.StyleHash = HashParagraphStyle(KP, Kept);
			KP.bHashed = true;
		}
		ByHash.FindOrAdd(KP.ContentHash).Add(K);
	}
	// For each hash, the position in its list before which everything is taken. A text with many
	// equal paragraphs then pairs first with first and second with second, without searching each
	// list from the start again.
	TMap<uint64, int32> Heads;
	TBitArray<> Taken;
	Taken.Init(false, S.Paragraphs.Num());
	for (FVessaTextParagraph& P : Paragraphs)
	{
		const TArray<int32>* Chain = ByHash.Find(P.ContentHash);
		if (!Chain)
		{
			continue;
		}
		int32& Head = Heads.FindOrAdd(P.ContentHash);
		for (int32 C = Head; C < Chain->Num(); ++C)
		{
			const int32 K = (*Chain)[C];
			// Taken keeps a kept paragraph from being given to two current ones.
			if (Taken[K] || !ParagraphsIdentical(P, Current, CurrentMetrics, S.Paragraphs[K], Kept))
			{
				continue;
			}
			P.KeptIndex = K;
			Taken[K] = true;
			const FVessaTextParagraph& KP = S.Paragraphs[K];
			// Content is already known to match; this records whether the look does too. The hash
			// settles most differences cheaply, and equal hashes are confirmed field by field.
			P.bStylesIdentical = P.StyleHash == KP.StyleHash;
			for (int32 I = 0; P.bStylesIdentical && I < P.ContentEnd - P.FirstElement; ++I)
			{
				P.bStylesIdentical = TextStylesEqual(StyleOf(ElementRecords[P.FirstElement + I]), S.StyleOf(S.ElementRecords[KP.FirstElement + I]));
			}
			break;
		}
		// Advances over taken entries at the front only. An entry that failed the comparison stays
		// available to later paragraphs.
		while (Head < Chain->Num() && Taken[(*Chain)[Head]])
		{
			++Head;
		}
	}

	// Donors: the untaken kept paragraphs in the gap between the kept neighbours.
	TArray<int32> NextKept;
	// For each paragraph, the kept index of the next paired one after it, or the kept count if
	// there is none. With kept indices 0, none, 3 and four kept paragraphs this gives 3, 3, 4.
	NextKept.SetNumUninitialized(Paragraphs.Num());
	int32 Later = S.Paragraphs.Num();
	for (int32 I = Paragraphs.Num() - 1; I >= 0; --I)
	{
		NextKept[I] = Later;
		if (Paragraphs[I].KeptIndex >= 0)
		{
			Later = Paragraphs[I].KeptIndex;
		}
	}
	int32 Before = -1;
	for (int32 I = 0; I < Paragraphs.Num(); ++I)
	{
		FVessaTextParagraph& P = Paragraphs[I];
		if (P.KeptIndex >= 0)
		{
			Before = P.KeptIndex;
			continue;
		}
		const int32 Last = NextKept[I];
		// K walks up and L down to the first untaken paragraph on either side of the gap. In the
		// example above the middle paragraph has Before 0 and Last 3, so it gets 1 as prefix donor
		// and 2 as suffix donor.
		int32 K = Before + 1;
		while (K < S.Paragraphs.Num() && Taken[K])
		{
			++K;
		}
		int32 L = Last - 1;
		while (L >= 0 && Taken[L])
		{
			--L;
		}
		// Nothing is left in the gap, or paragraphs changed places so that the pair before lies
		// after the pair behind; such a paragraph is given no donor.
		if (K >= Last || L < K)
		{
			continue;
		}
		// Donors are not marked as taken, so several changed paragraphs in one gap share the same
		// two.
		P.PrefixDonor = K;
		P.SuffixDonor = L;
		const FVessaTextParagraph& KP = S.Paragraphs[K];
		const FVessaTextParagraph& LP = S.Paragraphs[L];
		P.CommonPrefix = CommonTextLength(P, Current, KP, Kept, false);
		int32 Suffix = CommonTextLength(P, Current, LP, Kept, true);
		// Prefix and suffix must not overlap in the new paragraph, nor in the old one when a
		// single donor serves both. For "aaa" against a kept "aa" both counts start at 2; the
		// suffix falls to 1 here and to 0 below, since the prefix already uses both kept elements.
		Suffix = FMath::Min(Suffix, (P.ContentEnd - P.FirstElement) - P.CommonPrefix);
		if (K == L)
		{
			Suffix = FMath::Min(Suffix, (KP.ContentEnd - KP.FirstElement) - P.CommonPrefix);
		}
		P.CommonSuffix = FMath::Max(Suffix, 0);
	}
}

// Tells whether an element was shaped exactly as its kept counterpart. Both sides must already be
// shaped, as their glyphs, runs and advances are read. bFromEnd selects the paragraph end from
// which glyph and run numbers are measured.
bool FVessaTextLayoutContext::ElementLayoutIdentical(int32 E, int32 KE, int32 Paragraph, int32 KeptParagraph, bool bFromEnd) const
{
	const FVessaTextIncrementalLayoutState& S = *IncrementalState;
	const FVessaTextParagraph& P = Paragraphs[Paragraph];
	const FVessaTextParagraph& K = S.Paragraphs[KeptParagraph];
	const FVessaTextElementRecord& R = ElementRecords[E];
	const FVessaTextElementRecord& KR = S.ElementRecords[KE];
	const FVessaTextElement& El = Elements[E];
	const FVessaTextElement& KEl = S.Elements[KE];
	// A tab's advance depends on where its line starts.
	const bool bTab = R.bTab && R.bUnitStart;
	if (El.CodePoint != KEl.CodePoint || El.bEmojiCluster != KEl.bEmojiCluster || El.bFromEntity != KEl.bFromEntity ||
		!GlyphMetricsEqual(ElementMetrics(E), ElementMetricsOf(KR, S.Glyphs.GetData(), GlyphMetrics, [&S, KE] { return S.SpecialBoxOf(KE); }), bTab) || R.GlyphCount != KR.GlyphCount || R.Face != KR.Face || R.BidiLevel != KR.BidiLevel ||
		R.bParagraphRtl != KR.bParagraphRtl || R.bNewline != KR.bNewline || R.bNewlinePairSecond != KR.bNewlinePairSecond ||
		R.bWhitespace != KR.bWhitespace || R.bTab != KR.bTab || R.bInlineImage != KR.bInlineImage || R.bEmoji != KR.bEmoji ||
		((R.bInlineImage || R.bEmoji) && EmojiEntryOf(E) != S.EmojiEntryOf(KE)) || R.bShapedText != KR.bShapedText || R.bUnitStartAllowed != KR.bUnitStartAllowed ||
		R.bUnitStart != KR.bUnitStart || R.bCaretStop != KR.bCaretStop || R.bSyntheticBold != KR.bSyntheticBold ||
		R.bSyntheticItalic != KR.bSyntheticItalic || !TextStylesEqual(StyleOf(R), S.StyleOf(KR)))
	{
		return false;
	}
	if (!bTab && (R.AdvanceWithSpacing != KR.AdvanceWithSpacing || R.GlyphAdvance != KR.GlyphAdvance || R.LetterSpacing != KR.LetterSpacing ||
					 R.UnitAdvance != KR.UnitAdvance))
	{
		return false;
	}
	// Absolute glyph numbers shift with any edit before them, so distances are compared. From the
	// end, glyph 11 with EndGlyph 12 matches kept glyph 10 with EndGlyph 11: both are -1.
	const int32 GlyphBase = bFromEnd ? P.EndGlyph : P.FirstGlyph;
	const int32 KeptGlyphBase = bFromEnd ? K.EndGlyph : K.FirstGlyph;
	if (R.FirstGlyph - GlyphBase != KR.FirstGlyph - KeptGlyphBase)
	{
		return false;
	}
	// A RunId of -1 marks an element without a run and has no distance to measure, so either both
	// are -1 or both distances must agree.
	if ((R.RunId == -1) != (KR.RunId == -1) ||
		(R.RunId != -1 && R.RunId - (bFromEnd ? P.EndRun : P.FirstRun) != KR.RunId - (bFromEnd ? K.EndRun : K.FirstRun)))
	{
		return false;
	}
	// GlyphCount was found equal above, so one index serves both glyph ranges.
	for (int32 G = 0; G < R.GlyphCount; ++G)
	{
		const FVessaTextGlyph& A = Glyphs[R.FirstGlyph + G];
		const FVessaTextGlyph& B = S.Glyphs[KR.FirstGlyph + G];
		if (!GlyphMetricsEqual(MetricsOf(A), MetricsOf(B), false) || A.Advance != B.Advance || A.OffsetX != B.OffsetX || A.OffsetY != B.OffsetY ||
			A.Scale != B.Scale)
		{
			return false;
		}
	}
	// A bit outside its array reads as false on both sides.
	const bool bCluster = ClusterStartBits.IsValidIndex(E) && ClusterStartBits[E];
	const bool bKeptCluster = S.ClusterStartBits.IsValidIndex(KE) && S.ClusterStartBits[KE];
	if (bCluster != bKeptCluster)
	{
		return false;
	}
	// Break opportunities matter only to wrapped text, and they can be compared only if the kept
	// state recorded them.
	if (IsWrapping() && S.bHasLineBreakBits)
	{
		const bool bBreak = BreakOpportunityBits.IsValidIndex(E) && BreakOpportunityBits[E];
		const bool bKeptBreak = S.BreakOpportunityBits.IsValidIndex(KE) && S.BreakOpportunityBits[KE];
		if (bBreak != bKeptBreak)
		{
			return false;
		}
	}
	return true;
}

// Turns the text-based limits of MatchReusableParagraphs into counts of elements that really came
// out the same, stopping at the first difference from either end. It must run after shaping. Fully
// paired paragraphs are skipped.
void FVessaTextLayoutContext::ExtendReusedPrefixSuffix()
{
	if (!bUseIncrementalState || bParseReused || !IncrementalState)
	{
		return;
	}
	const FVessaTextIncrementalLayoutState& S = *IncrementalState;
	for (int32 I = 0; I < Paragraphs.Num(); ++I)
	{
		FVessaTextParagraph& P = Paragraphs[I];
		if (P.KeptIndex >= 0)
		{
			continue;
		}
		if (S.Paragraphs.IsValidIndex(P.PrefixDonor))
		{
			const FVessaTextParagraph& D = S.Paragraphs[P.PrefixDonor];
			while (P.ReusedPrefix < P.CommonPrefix &&
				ElementLayoutIdentical(P.FirstElement + P.ReusedPrefix, D.FirstElement + P.ReusedPrefix, I, P.PrefixDonor, false))
			{
				++P.ReusedPrefix;
			}
		}
		if (S.Paragraphs.IsValidIndex(P.SuffixDonor))
		{
			const FVessaTextParagraph& D = S.Paragraphs[P.SuffixDonor];
			// The suffix may grow only into elements the prefix has not claimed, so no element is
			// counted twice.
			int32 Limit = FMath::Min(P.CommonSuffix, (P.ContentEnd - P.FirstElement) - P.ReusedPrefix);
			if (P.SuffixDonor == P.PrefixDonor)
			{
				Limit = FMath::Min(Limit, (D.ContentEnd - D.FirstElement) - P.ReusedPrefix);
			}
			// Works backwards from ContentEnd: a count of 0 compares the last elements, 1 the ones
			// before them.
			while (P.ReusedSuffix < Limit &&
				ElementLayoutIdentical(P.ContentEnd - 1 - P.ReusedSuffix, D.ContentEnd - 1 - P.ReusedSuffix, I, P.SuffixDonor, true))
			{
				++P.ReusedSuffix;
			}
		}
	}
}

// Takes over the shaping of a kept paragraph instead of shaping again. Both must have the same
// content and element count. Glyphs are appended, so P.FirstGlyph must equal the current glyph
// count on entry, and P.FirstRun the next run number; otherwise the rebased indices would point at
// other paragraphs' data.
void FVessaTextLayoutContext::CopyKeptParagraphShaping(int32 ParagraphIndex, int32 KeptParagraph)
{
	const FVessaTextIncrementalLayoutState& S = *IncrementalState;
	FVessaTextParagraph& P = Paragraphs[ParagraphIndex];
	const FVessaTextParagraph& K = S.Paragraphs[KeptParagraph];
	const int32 ElementShift = P.FirstElement - K.FirstElement;
	for (int32 G = K.FirstGlyph; G < K.EndGlyph; ++G)
	{
		FVessaTextGlyph& Glyph = Glyphs.Add_GetRef(S.Glyphs[G]);
		Glyph.Element += ElementShift;
		// Copied glyphs may still be pending, and this layout keeps its own count of those.
		PendingGlyphCount += MetricsOf(Glyph).bPending ? 1 : 0;
	}
	// Reserves as many run numbers as the kept paragraph used, so runs shaped later don't collide
	// with the copied ones.
	NextRunId += K.EndRun - K.FirstRun;
	for (int32 E = P.FirstElement; E < P.ContentEnd; ++E)
	{
		const FVessaTextElementRecord& From = S.ElementRecords[E - ElementShift];
		FVessaTextElementRecord& To = ElementRecords[E];
		if (From.bInlineImage || From.bEmoji)
		{
			const FVessaTextSpecialBox* FromBox = S.SpecialBoxOf(E - ElementShift);
			FVessaTextSpecialBox* ToBox = SpecialBoxOf(E);
			// The box holds the inline object's width and height apart from the record, so they
			// are copied separately.
			if (FromBox && ToBox)
			{
				ToBox->Width = FromBox->Width;
				ToBox->Height = FromBox->Height;
			}
		}
		// StyleIndex is not among the copied fields: the element keeps its current style, so a
		// paragraph that was only recoloured gets its new colours on the old shaping.
		To.GlyphAdvance = From.GlyphAdvance;
		To.LetterSpacing = From.LetterSpacing;
		To.AdvanceWithSpacing = From.AdvanceWithSpacing;
		To.UnitAdvance = From.UnitAdvance;
		To.GlyphCount = From.GlyphCount;
		To.Face = From.Face;
		To.BidiLevel = From.BidiLevel;
		To.bParagraphRtl = From.bParagraphRtl;
		To.bUnitStartAllowed = From.bUnitStartAllowed;
		To.bUnitStart = From.bUnitStart;
		// Mirrors bUnitStart and must be written along with it.
		UnitStartBits[E] = From.bUnitStart != 0;
		To.bCaretStop = From.bCaretStop;
		To.bSyntheticBold = From.bSyntheticBold;
		To.bSyntheticItalic = From.bSyntheticItalic;
		To.Script = From.Script;
		To.bOwnScript = From.bOwnScript;
		To.bWordStart = From.bWordStart;
		To.bSafeBreak = From.bSafeBreak;
		To.PenX = From.PenX;
		// Rebases from the old glyph range to the new: with the kept paragraph at 40, an element
		// at 43 and the new paragraph at 50, the result is 53.
		To.FirstGlyph = From.FirstGlyph - K.FirstGlyph + P.FirstGlyph;
		To.RunId = From.RunId == -1 ? -1 : From.RunId - K.FirstRun + P.FirstRun;
	}
	P.NaturalWidth = K.NaturalWidth;
	P.bHasContent = K.bHasContent;
}

// Appends a kept paragraph's line segments from FromSegment on, so lines before it can be laid out
// afresh and the rest taken over. If FromSegment is at or past the paragraph's end, nothing is
// added.
void FVessaTextLayoutContext::CopyKeptSegments(int32 KeptParagraph, int32 FromSegment, int32 Shift, int32 HardBreak, bool bKeepReuse)
{
	const FVessaTextIncrementalLayoutState& S = *IncrementalState;
	const int32 End = S.Paragraphs[KeptParagraph].EndSegment;
	for (int32 K = FromSegment; K < End; ++K)
	{
		const FVessaTextLineSegment& Kept = S.LineSegments[K];
		// Element indices all move by Shift: a segment 10 to 20 with ScanEnd 21 and Shift 3
		// becomes 13 to 23 with 24. Only the last segment carries the caller's HardBreak; the
		// others pass -1. The kept segment's index is passed along if bKeepReuse is set, otherwise
		// -1.
		AppendSegment(Kept.First + Shift, Kept.End + Shift, K == End - 1 ? HardBreak : -1, Kept.ScanEnd + Shift, bKeepReuse ? K : -1);
	}
}
