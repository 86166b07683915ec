// Shaping the paragraph an edit touched. A long paragraph is shaped again only in a window
// around the edit, bounded by points where shaping may restart; the glyphs on either side are
// the kept layout's, moved to their new places.
#include "Text/VessaTextEditMode.h"

#include <algorithm>
#include <bit>


namespace
{
// The cache empties itself at CacheLimit entries; twice as many slots keep probing short.
constexpr int32 CacheLimit = 8192;
constexpr int32 CacheSlots = 16384;

bool SameGlyphKey(const FVessaTextGlyph& A, const FVessaTextGlyph& B)
{
	return A.Face != -1 && A.Face == B.Face && A.GlyphId == B.GlyphId && A.Scale == B.Scale && A.bSyntheticBold == B.bSyntheticBold &&
		A.bColorFace == B.bColorFace;
}
} // namespace

void FVessaTextLayoutContext::FillGlyphMetrics(int32 Paragraph, int32 First, int32 End)
{
	FVessaTextLayoutContext& C = *this;
	if (C.bParseReused && C.IncrementalState)
	{
		VessaTextEdit::FillGlyphMetricsCached(C, First, End);
		return;
	}
	// A changed paragraph's glyphs at the same distance from a donor's start or end are often the
	// donor's own glyphs: their metrics need not be asked again.
	const FVessaTextIncrementalLayoutState* S = C.bUseIncrementalState ? C.IncrementalState : nullptr;
	const FVessaTextParagraph* PrefixDonor = nullptr;
	const FVessaTextParagraph* SuffixDonor = nullptr;
	if (S && C.Paragraphs.IsValidIndex(Paragraph))
	{
		const FVessaTextParagraph& P = C.Paragraphs[Paragraph];
		PrefixDonor = S->Paragraphs.IsValidIndex(P.PrefixDonor) ? &S->Paragraphs[P.PrefixDonor] : nullptr;
		SuffixDonor = S->Paragraphs.IsValidIndex(P.SuffixDonor) ? &S->Paragraphs[P.SuffixDonor] : nullptr;
	}
	for (int32 G = First; G < End; ++G)
	{
		FVessaTextGlyph& Glyph = C.Glyphs[G];
		const FVessaTextGlyph* Kept = nullptr;
		auto Try = [&](int32 K, const FVessaTextParagraph& D)
		{
			if (!Kept && K >= D.FirstGlyph && K < D.EndGlyph && S->Glyphs.IsValidIndex(K))
			{
				const FVessaTextGlyph& Candidate = S->Glyphs[K];
				if (!C.MetricsOf(Candidate).bPending && SameGlyphKey(Candidate, Glyph))
				{
					Kept = &Candidate;
				}
			}
		};
		if (PrefixDonor)
		{
			Try(PrefixDonor->FirstGlyph + (G - First), *PrefixDonor);
		}
		if (SuffixDonor)
		{
			Try(SuffixDonor->EndGlyph - (End - G), *SuffixDonor);
		}
		// The kept glyphs' indices are good here: the layout took the kept state's pool.
		Glyph.MetricsIndex = Kept ? Kept->MetricsIndex
								  : C.GetGlyphMetricsIndex(Glyph.Face, Glyph.GlyphId, Glyph.Scale, Glyph.bSyntheticBold != 0, Glyph.bColorFace != 0);
		C.PendingGlyphCount += C.MetricsOf(Glyph).bPending ? 1 : 0;
	}
}

namespace VessaTextEdit
{
// The glyph shift the parse gave the content records after the edit as it moved them: one glyph
// per element the edit added. What the reshaping shifts them by is what its glyphs differ from it.
int32 RecordGlyphPreShift(const FVessaTextLayoutContext& C)
{
	return C.bParseReused ? C.EditCountDelta : 0;
}

// Where a record's glyphs were in the kept glyph array, before the splice.
int32 KeptFirstGlyph(const FVessaTextLayoutContext& C, int32 E)
{
	const FVessaTextElementRecord& Record = C.ElementRecords[E];
	const bool bPreShifted = E >= C.EditFirst + C.EditNewCount && !Record.bNewline;
	return Record.FirstGlyph - (bPreShifted ? RecordGlyphPreShift(C) : 0);
}

// Takes the parse's shift back off the records after the edit when no reshaping follows.
void UndoRecordGlyphPreShift(FVessaTextLayoutContext& C)
{
	const int32 Shift = RecordGlyphPreShift(C);
	if (Shift == 0)
	{
		return;
	}
	FVessaTextElementRecord* const Records = C.ElementRecords.GetData();
	for (int32 E = C.EditFirst + C.EditNewCount; E < C.ElementRecords.Num(); ++E)
	{
		Records[E].FirstGlyph -= Records[E].bNewline ? 0 : Shift;
	}
}

void GetEditRange(const FVessaTextLayoutContext& C, int32 Paragraph, int32& OutFirst, int32& OutLast);
bool ReshapeWindowElements(FVessaTextLayoutContext& C, int32 Paragraph);
bool ReshapeWindowComplex(FVessaTextLayoutContext& C, int32 Paragraph);

void FillGlyphMetricsCached(FVessaTextLayoutContext& C, int32 First, int32 End)
{
	// The kept cache is an open-addressed table of CacheSlots entries (a free slot has scale 0,
	// which no cached glyph has); the entry after the table counts the entries in it.
	// Its entries name entries of the kept pool, which this layout holds: both live and are
	// emptied with the state.
	TArray<FVessaTextGlyphMetricsEntry>& Table = C.IncrementalState->GlyphMetricsCache;
	auto Clear = [&Table]()
	{
		Table.Reset();
		Table.SetNum(CacheSlots + 1);
	};
	if (Table.Num() != CacheSlots + 1)
	{
		Clear();
	}
	for (int32 G = First; G < End; ++G)
	{
		FVessaTextGlyph& Glyph = C.Glyphs[G];
		const uint32 Hash = HashCombineFast(HashCombineFast(uint32(Glyph.Face), uint32(Glyph.GlyphId)),
			HashCombineFast(std::bit_cast<uint32>(Glyph.Scale), uint32(Glyph.bSyntheticBold) + 2u * uint32(Glyph.bColorFace)));
		auto Matches = [&Glyph](const FVessaTextGlyphMetricsEntry& E)
		{
			return E.Face == Glyph.Face && E.GlyphId == Glyph.GlyphId && E.Scale == Glyph.Scale && E.bSyntheticBold == Glyph.bSyntheticBold &&
				E.bColorFace == Glyph.bColorFace;
		};
		int32 Slot = int32(Hash & uint32(CacheSlots - 1));
		while (Table[Slot].Scale != 0.f && !Matches(Table[Slot]))
		{
			Slot = (Slot + 1) & (CacheSlots - 1);
		}
		if (Table[Slot].Scale != 0.f)
		{
			Glyph.MetricsIndex = Table[Slot].MetricsIndex;
			continue;
		}
		Glyph.MetricsIndex = C.GetGlyphMetricsIndex(Glyph.Face, Glyph.GlyphId, Glyph.Scale, Glyph.bSyntheticBold != 0, Glyph.bColorFace != 0);
		// Provisional metrics are asked again next time.
		if (C.MetricsOf(Glyph).bPending || !(Glyph.Scale > 0.f))
		{
			continue;
		}
		if (Table[CacheSlots].GlyphId >= CacheLimit)
		{
			Clear();
			Slot = int32(Hash & uint32(CacheSlots - 1));
		}
		FVessaTextGlyphMetricsEntry& Entry = Table[Slot];
		Entry.Face = Glyph.Face;
		Entry.GlyphId = Glyph.GlyphId;
		Entry.Scale = Glyph.Scale;
		Entry.bSyntheticBold = Glyph.bSyntheticBold;
		Entry.bColorFace = Glyph.bColorFace;
		Entry.MetricsIndex = Glyph.MetricsIndex;
		++Table[CacheSlots].GlyphId;
	}
}

void ResetElementShaping(FVessaTextLayoutContext& C, int32 Element)
{
	FVessaTextElementRecord& Record = C.ElementRecords[Element];
	FVessaTextElementRecord Fresh;
	Fresh.StyleIndex = Record.StyleIndex;
	Fresh.bNewline = Record.bNewline;
	Fresh.bNewlinePairSecond = Record.bNewlinePairSecond;
	Fresh.bWhitespace = Record.bWhitespace;
	Fresh.bTab = Record.bTab;
	Fresh.bInlineImage = Record.bInlineImage;
	Fresh.bEmoji = Record.bEmoji;
	Fresh.CultureIndex = Record.CultureIndex;
	Fresh.bShapedText = Record.bShapedText;
	Record = Fresh;
}

void GetEditRange(const FVessaTextLayoutContext& C, int32 Paragraph, int32& OutFirst, int32& OutLast)
{
	const FVessaTextParagraph& P = C.Paragraphs[Paragraph];
	const int32 S = FMath::Clamp(C.EditFirst, P.FirstElement, P.ContentEnd);
	const int32 E = FMath::Max(S, FMath::Min(C.EditFirst + C.EditNewCount, P.ContentEnd));
	OutFirst = FMath::Max(P.FirstElement, S - 1);
	OutLast = FMath::Clamp(E, P.FirstElement, P.ContentEnd - 1);
	if (C.ChangedBoundaryFirst != -1)
	{
		OutFirst = FMath::Max(P.FirstElement, FMath::Min(OutFirst, C.ChangedBoundaryFirst));
		OutLast = FMath::Min(P.ContentEnd - 1, FMath::Max(OutLast, C.ChangedBoundaryEnd));
	}
}

// New glyphs are shaped onto the end of the glyph array, past every kept glyph; this moves them
// into the place of the kept range [OldStart, OldEnd) and re-bases the glyph ranges of the
// elements [First, End) that point at them. The kept glyphs after the range take the edit's
// element delta as they move: one pass over every glyph after the edit, not two.
void SpliceNewGlyphs(FVessaTextLayoutContext& C, int32 Tail, int32 OldStart, int32 OldEnd, int32 First, int32 End)
{
	const int32 NewCount = C.Glyphs.Num() - Tail;
	const int32 OldCount = OldEnd - OldStart;
	const int32 Delta = NewCount - OldCount;
	const int32 ElementDelta = C.EditCountDelta;
	TArray<FVessaTextGlyph, TInlineAllocator<64>> NewGlyphs;
	NewGlyphs.Append(C.Glyphs.GetData() + Tail, NewCount);
	C.Glyphs.SetNum(Tail, false);
	if (Delta > 0)
	{
		C.Glyphs.SetNum(Tail + Delta, false);
	}
	FVessaTextGlyph* const Data = C.Glyphs.GetData();
	if (Delta != 0 || ElementDelta != 0)
	{
		VessaTextEdit::MoveRangeFixing(Data, OldEnd, Tail, Delta, [Data, ElementDelta](int32 BlockFirst, int32 BlockEnd) {
			for (int32 G = BlockFirst; G < BlockEnd; ++G)
			{
				Data[G].Element += ElementDelta;
			}
		});
	}
	if (Delta < 0)
	{
		C.Glyphs.SetNum(Tail + Delta, false);
	}
	std::copy(NewGlyphs.GetData(), NewGlyphs.GetData() + NewCount, C.Glyphs.GetData() + OldStart);
	const int32 Rebase = OldStart - Tail;
	for (int32 E = First; E < End; ++E)
	{
		C.ElementRecords[E].FirstGlyph += Rebase;
	}
	C.GlyphCountDelta = NewCount - OldCount;
	C.SplicedGlyphFirst = OldStart;
	C.SplicedGlyphEnd = OldStart + NewCount;
}

// The edited paragraph's records past the window whose glyph and run numbers are still to move:
// the window's measure, which passes over them anyway, moves them on its way.
struct FReshapeDeferredShift
{
	int32 First = 0;
	int32 End = 0;
};

void ReshapeShiftRecords(FVessaTextLayoutContext& C, int32 First, int32 End)
{
	FVessaTextElementRecord* const Records = C.ElementRecords.GetData();
	const int32 GlyphDelta = C.GlyphCountDelta - RecordGlyphPreShift(C);
	const int32 RunDelta = C.RunCountDelta;
	for (int32 E = First; E < End; ++E)
	{
		FVessaTextElementRecord& Record = Records[E];
		Record.FirstGlyph += GlyphDelta;
		Record.RunId += Record.RunId != -1 ? RunDelta : 0;
	}
}

// With bDeferEdited the edited paragraph's records after the first one past the window are left
// for FinishWindow (the first one is read by the window's unit marking).
FReshapeDeferredShift ShiftAfterParagraph(FVessaTextLayoutContext& C, int32 Paragraph, int32 FirstElementAfter, bool bDeferEdited = false)
{
	FReshapeDeferredShift Deferred;
	// Line-break elements keep what they were given: only content elements point into glyphs.
	// These passes run over everything after the edit: raw pointers keep them to a few
	// instructions an item. A keystroke's records mostly took their glyph shift in the parse.
	if (C.GlyphCountDelta != 0 || C.RunCountDelta != 0)
	{
		C.bPositionsShifted = true;
	}
	if (C.GlyphCountDelta != RecordGlyphPreShift(C) || C.RunCountDelta != 0)
	{
		for (int32 P = Paragraph; P < C.Paragraphs.Num(); ++P)
		{
			const FVessaTextParagraph& Para = C.Paragraphs[P];
			const int32 First = FMath::Max(Para.FirstElement, FirstElementAfter);
			int32 End = Para.ContentEnd;
			if (bDeferEdited && P == Paragraph && First + 1 < End)
			{
				Deferred = {First + 1, End};
				End = First + 1;
			}
			ReshapeShiftRecords(C, First, End);
		}
	}
	// The glyphs after the edit took its element delta as SpliceNewGlyphs moved them.
	for (int32 P = Paragraph + 1; P < C.Paragraphs.Num(); ++P)
	{
		FVessaTextParagraph& Para = C.Paragraphs[P];
		Para.FirstGlyph += C.GlyphCountDelta;
		Para.EndGlyph += C.GlyphCountDelta;
		Para.FirstRun += C.RunCountDelta;
		Para.EndRun += C.RunCountDelta;
	}
	return Deferred;
}

// The window's unit marks and the paragraph's measure from the window on; moves the deferred
// records.
void FinishWindow(FVessaTextLayoutContext& C, int32 Paragraph, int32 First, int32 End, const FReshapeDeferredShift& Deferred);

void ShapeParagraphsInEditMode(FVessaTextLayoutContext& C)
{
	C.GlyphCountDelta = 0;
	C.RunCountDelta = 0;
	C.MaxParagraphWidth = 0.f;
	if (C.Paragraphs.IsValidIndex(C.EditParagraph) && C.IncrementalState->Paragraphs.IsValidIndex(C.EditParagraph))
	{
		ReshapeEditedParagraph(C, C.EditParagraph);
	}
	else
	{
		UndoRecordGlyphPreShift(C);
	}
	for (const FVessaTextParagraph& Paragraph : C.Paragraphs)
	{
		if (Paragraph.bHasContent)
		{
			C.MaxParagraphWidth = FMath::Max(C.MaxParagraphWidth, Paragraph.NaturalWidth);
		}
	}
	C.NextRunId = C.Paragraphs.IsEmpty() ? 0 : C.Paragraphs.Last().EndRun;
}

void ReshapeEditedParagraph(FVessaTextLayoutContext& C, int32 Paragraph)
{
	FVessaTextParagraph& P = C.Paragraphs[Paragraph];
	const FVessaTextParagraph& K = C.IncrementalState->Paragraphs[Paragraph];
	C.GlyphCountDelta = 0;
	C.RunCountDelta = 0;
	C.bReshapedWindow = false;
	// The glyph array holds every kept glyph; the paragraph's are at its kept range.
	const int32 Tail = C.Glyphs.Num();
	if (K.FirstGlyph < 0 || K.FirstGlyph > K.EndGlyph || K.EndGlyph > Tail)
	{
		UndoRecordGlyphPreShift(C);
		return;
	}
	if (C.bIncrementalMeasure && P.ContentEnd - P.FirstElement >= 64)
	{
		C.bReshapedWindow = C.bComplexShaping ? ReshapeWindowComplex(C, Paragraph) : ReshapeWindowElements(C, Paragraph);
	}
	if (!C.bReshapedWindow)
	{
		C.Glyphs.SetNum(Tail, false);
		for (int32 E = P.FirstElement; E < P.ContentEnd; ++E)
		{
			ResetElementShaping(C, E);
		}
		P.PrefixDonor = -1;
		P.SuffixDonor = -1;
		P.ReusedPrefix = 0;
		P.ReusedSuffix = 0;
		C.NextRunId = K.FirstRun;
		if (P.FirstElement < P.ContentEnd)
		{
			if (!C.bComplexShaping || !C.ShapeParagraphComplex(Paragraph))
			{
				C.ShapeElements(P.FirstElement, P.FirstElement, P.ContentEnd);
			}
			C.MarkUnits(P.FirstElement, P.ContentEnd, P.FirstElement, P.ContentEnd - 1, true);
		}
		P.NaturalWidth = C.MeasureParagraph(P.FirstElement, P.ContentEnd, P.bHasContent, -1);
		const int32 NewCount = C.Glyphs.Num() - Tail;
		SpliceNewGlyphs(C, Tail, K.FirstGlyph, K.EndGlyph, P.FirstElement, P.ContentEnd);
		C.RunCountDelta = C.NextRunId - K.EndRun;
		P.FirstGlyph = K.FirstGlyph;
		P.EndGlyph = K.FirstGlyph + NewCount;
		P.FirstRun = K.FirstRun;
		P.EndRun = C.NextRunId;
		C.ReshapedFirst = P.FirstElement;
		C.ReshapedEnd = P.ContentEnd;
		ShiftAfterParagraph(C, Paragraph, P.ContentEnd);
	}
	// The edit path runs only on a kept layout without provisional glyphs: only the new glyphs
	// are looked at. The unit-start bits of the elements marked again were written as they were
	// marked; the others' are the kept ones.
	P.ProvisionalGlyphCount = 0;
	for (int32 G = FMath::Max(C.SplicedGlyphFirst, P.FirstGlyph); G < FMath::Min(C.SplicedGlyphEnd, P.EndGlyph); ++G)
	{
		P.ProvisionalGlyphCount += C.MetricsOf(C.Glyphs[G]).bPending ? 1 : 0;
	}
	P.bHasProvisionalGlyphs = P.ProvisionalGlyphCount > 0;
}

bool ReshapeWindowElements(FVessaTextLayoutContext& C, int32 Paragraph)
{
	FVessaTextParagraph& P = C.Paragraphs[Paragraph];
	const FVessaTextIncrementalLayoutState& S = *C.IncrementalState;
	const FVessaTextParagraph& K = S.Paragraphs[Paragraph];
	const int32 First = P.FirstElement;
	const int32 End = P.ContentEnd;
	if (First >= End)
	{
		return false;
	}
	auto ClusterBit = [&C](int32 E) { return !C.ClusterStartBits.IsValidIndex(E) || C.ClusterStartBits[E]; };
	int32 RangeFirst = 0;
	int32 RangeLast = 0;
	GetEditRange(C, Paragraph, RangeFirst, RangeLast);
	int32 I = RangeFirst;
	while (I > First && !ClusterBit(I))
	{
		--I;
	}
	// The cluster after the edited one is redone too: its kerning pair changed.
	int32 J = RangeLast + 1;
	for (int32 Found = 0; J < End; ++J)
	{
		if (ClusterBit(J) && ++Found == 2)
		{
			break;
		}
	}
	const int32 OldStart = I == First ? K.FirstGlyph : KeptFirstGlyph(C, I);
	const int32 OldEnd = J == End ? K.EndGlyph : KeptFirstGlyph(C, J);
	if (OldStart < K.FirstGlyph || OldEnd > K.EndGlyph || OldStart > OldEnd)
	{
		return false;
	}
	const int32 Tail = C.Glyphs.Num();
	for (int32 E = I; E < J; ++E)
	{
		ResetElementShaping(C, E);
	}
	C.ShapeElements(First, I, J);
	SpliceNewGlyphs(C, Tail, OldStart, OldEnd, I, J);
	C.RunCountDelta = 0;
	C.NextRunId = K.EndRun;
	P.FirstGlyph = K.FirstGlyph;
	P.EndGlyph = K.EndGlyph + C.GlyphCountDelta;
	P.FirstRun = K.FirstRun;
	P.EndRun = K.EndRun;
	const FReshapeDeferredShift Deferred = ShiftAfterParagraph(C, Paragraph, J, true);
	FinishWindow(C, Paragraph, I, J, Deferred);
	return true;
}

bool ReshapeWindowComplex(FVessaTextLayoutContext& C, int32 Paragraph)
{
	FVessaTextParagraph& P = C.Paragraphs[Paragraph];
	const FVessaTextIncrementalLayoutState& S = *C.IncrementalState;
	const FVessaTextParagraph& K = S.Paragraphs[Paragraph];
	const int32 First = P.FirstElement;
	const int32 End = P.ContentEnd;
	if (First >= End)
	{
		return false;
	}
	auto Rec = [&C](int32 E) -> const FVessaTextElementRecord& { return C.ElementRecords[E]; };
	auto ContinuesRun = [&](int32 E)
	{
		return E > First && Rec(E).RunId != -1 && Rec(E).RunId == Rec(E - 1).RunId && VessaUI::IsWordCacheScript(uint32(Rec(E).Script));
	};
	int32 RangeFirst = 0;
	int32 RangeLast = 0;
	GetEditRange(C, Paragraph, RangeFirst, RangeLast);

	const int32 KeptRangeLast = RangeLast;
	int32 O = First;
	int32 Last = End;
	int32 Pre = First;
	int32 Carried = 0;
	bool bAccepted = false;
	// Typing must stay cheap: two windows shaped without one being accepted means the edit's
	// surroundings keep moving, and the paragraph is shaped whole instead.
	int32 ShapeCalls = 0;
	for (int32 Mode = 0; Mode < 2 && !bAccepted; ++Mode)
	{
		const bool bUseSafeBreaks = Mode == 0;
		// Shaping restarts where the kept layout's words start or where HarfBuzz said a cluster can
		// be shaped apart from what precedes it. A word start holds for any text; a safe break held
		// for the old text only, so the window reaches one such point past each end of the edit and
		// that inner point must come out safe in the new shaping too.
		// When that check fails the window is looked for again from word starts alone.
		auto Restart = [&](int32 E) { return Rec(E).bWordStart != 0 || (bUseSafeBreaks && Rec(E).bSafeBreak != 0); };
		// Start two safe points back, and never inside a run whose words carry their neighbours.
		RangeLast = KeptRangeLast;
		O = RangeFirst;
		while (O > First && !Restart(O))
		{
			--O;
		}
		int32 InnerFirst = -1;
		if (O > First)
		{
			InnerFirst = Rec(O).bWordStart ? -1 : O;
			--O;
			while (O > First && !Restart(O))
			{
				--O;
			}
		}
		while (ContinuesRun(O))
		{
			--O;
		}
		Carried = 0;
		for (int32 E = O - 1; E >= First; --E)
		{
			if (Rec(E).bOwnScript)
			{
				Carried = Rec(E).Script;
				break;
			}
		}
		// Nothing before the window has a script of its own: those elements were shaped in the
		// script of the first one after them, which the edit may have brought or taken away.
		if (O > First && Carried == 0)
		{
			return false;
		}
		Pre = FMath::Max(First, O - 8);
		int32 InnerLast = -1;
		auto FindEnd = [&](int32 From)
		{
			int32 L = FMath::Min(From, End);
			while (L < End && !Restart(L))
			{
				++L;
			}
			InnerLast = -1;
			if (L < End)
			{
				InnerLast = Rec(L).bWordStart ? -1 : L;
				++L;
				while (L < End && !Restart(L))
				{
					++L;
				}
			}
			while (L < End && ContinuesRun(L))
			{
				++L;
			}
			return L;
		};

		Last = FindEnd(RangeLast + 1);
		bAccepted = false;
		for (int32 Attempt = 0; Attempt < 2 && !bAccepted; ++Attempt)
		{
			int32 Post = FMath::Min(End, Last + 8);
			int32 NextCluster = Last + 1;
			while (NextCluster < End && C.ClusterStartBits.IsValidIndex(NextCluster) && !C.ClusterStartBits[NextCluster])
			{
				++NextCluster;
			}
			Post = FMath::Min(End, FMath::Max(Post, NextCluster));
			if (O >= Last)
			{
				return false;
			}
			if (ShapeCalls == 2)
			{
				return false;
			}
			++ShapeCalls;
			C.BuildShapeChars(First, Pre, Post, C.ShapeChars, C.ShapeExtraCodePoints);
			const FVessaShapeParams ShapeParams = MakeShapeParams(C);
			FVessaShapeRange Range;
			Range.First = O - Pre;
			Range.End = Last - Pre;
			Range.CarriedScript = Carried;
			Range.bResolveLeading = O == First ? 1 : 0;
			if (!VessaUI::ShapeTextRange(C.ShapeChars, ShapeParams, Range, C.ShapedRuns, C.ShapeCharInfo))
			{
				return false;
			}
			if (O == First && !C.ShapeCharInfo.bAnyOwnScript)
			{
				return false;
			}
			auto RestartsInWindow = [&](int32 E)
			{
				const int32 Bit = E - O;
				const FVessaShapeCharInfo& Info = C.ShapeCharInfo;
				return (Info.WordStartBits.IsValidIndex(Bit) && Info.WordStartBits[Bit]) || (Info.SafeBreakBits.IsValidIndex(Bit) && Info.SafeBreakBits[Bit]);
			};
			if ((InnerFirst > O && InnerFirst < Last && !RestartsInWindow(InnerFirst)) ||
				(InnerLast > O && InnerLast < Last && !RestartsInWindow(InnerLast)))
			{
				if (!bUseSafeBreaks)
				{
					return false;
				}
				break;
			}
			if (Last == End)
			{
				bAccepted = true;
				break;
			}
			// The script in force where the window ends must be the one the kept text after it saw.
			int32 Seam = 0;
			for (int32 E = Last - 1; E >= RangeLast && Seam == 0; --E)
			{
				Seam = Rec(E).bOwnScript ? Rec(E).Script : 0;
			}
			for (int32 W = C.OldWindowShaperBits.Num() - 1; W >= 0 && Seam == 0; --W)
			{
				Seam = C.OldWindowShaperBits[W] && C.OldWindowShaperValues.IsValidIndex(W) ? C.OldWindowShaperValues[W] : 0;
			}
			for (int32 E = RangeFirst - 1; E >= First && Seam == 0; --E)
			{
				Seam = Rec(E).bOwnScript ? Rec(E).Script : 0;
			}
			if (Seam == 0 || C.ShapeCharInfo.LastScript == 0)
			{
				return false;
			}
			if (Seam == C.ShapeCharInfo.LastScript)
			{
				bAccepted = true;
				break;
			}
			int32 Next = Last;
			while (Next < End - 1 && !Rec(Next).bOwnScript)
			{
				++Next;
			}
			RangeLast = Next;
			Last = FindEnd(RangeLast + 1);
		}
	}
	if (!bAccepted)
	{
		return false;
	}

	const int32 OldStart = O == First ? K.FirstGlyph : KeptFirstGlyph(C, O);
	const int32 OldEnd = Last == End ? K.EndGlyph : KeptFirstGlyph(C, Last);
	if (OldStart < K.FirstGlyph || OldEnd > K.EndGlyph || OldStart > OldEnd)
	{
		return false;
	}
	int32 FirstNewRun = K.FirstRun;
	if (O > First && Rec(O - 1).RunId != -1 && Rec(O - 1).RunId == Rec(O).RunId)
	{
		FirstNewRun = Rec(O - 1).RunId;
	}
	else
	{
		int32 LastBefore = K.FirstRun - 1;
		for (int32 E = First; E < O; ++E)
		{
			LastBefore = FMath::Max(LastBefore, Rec(E).RunId);
		}
		FirstNewRun = LastBefore + 1;
	}
	int32 RunAfter = K.EndRun;
	bool bLastRunHasElement = false;
	for (int32 E = Last; E < End; ++E)
	{
		if (Rec(E).RunId != -1)
		{
			RunAfter = Rec(E).RunId;
			bLastRunHasElement = E == Last;
			break;
		}
	}
	const bool bMergeLast = C.ShapeCharInfo.bContinuesPastRange && bLastRunHasElement;

	// The window's first cluster is safe in its own buffer whatever preceded it, and starts its
	// run there: it keeps what the shaping of the whole text said. Taken as a word start, a later
	// edit would restart shaping at it as at a point that holds for any text, inside a run of
	// ligatures whose pairs the edit moved.
	const uint8 bFirstSafeBreak = Rec(O).bSafeBreak;
	const uint8 bFirstWordStart = Rec(O).bWordStart;
	const int32 Tail = C.Glyphs.Num();
	for (int32 E = O; E < Last; ++E)
	{
		ResetElementShaping(C, E);
		FVessaTextElementRecord& Record = C.ElementRecords[E];
		const int32 Index = E - O;
		Record.FirstGlyph = Tail;
		TakeShapedCharInfo(C, E, Index);
	}
	C.ElementRecords[O].bSafeBreak = bFirstSafeBreak;
	C.ElementRecords[O].bWordStart = bFirstWordStart;
	C.AppendShapedRuns(C.ShapedRuns, Pre, FirstNewRun);
	FillGlyphMetricsCached(C, Tail, C.Glyphs.Num());
	CloseGlyphRanges(C, O, Last, Tail);
	const int32 LastNewRun = C.NextRunId - 1;
	SpliceNewGlyphs(C, Tail, OldStart, OldEnd, O, Last);
	C.RunCountDelta = (bMergeLast ? LastNewRun : LastNewRun + 1) - RunAfter;
	C.NextRunId = K.EndRun + C.RunCountDelta;
	P.FirstGlyph = K.FirstGlyph;
	P.EndGlyph = K.EndGlyph + C.GlyphCountDelta;
	P.FirstRun = K.FirstRun;
	P.EndRun = C.NextRunId;
	const FReshapeDeferredShift Deferred = ShiftAfterParagraph(C, Paragraph, Last, true);
	FinishWindow(C, Paragraph, O, Last, Deferred);
	return true;
}

void FinishWindow(FVessaTextLayoutContext& C, int32 Paragraph, int32 First, int32 End, const FReshapeDeferredShift& Deferred)
{
	FVessaTextParagraph& P = C.Paragraphs[Paragraph];
	C.MarkUnits(P.FirstElement, P.ContentEnd, First, End, P.bHasTabs);
	if (P.bHasTabs && C.Params->FontSpace.X < 0.f && First > P.FirstElement)
	{
		C.ComputeAdvances(P.FirstElement, P.FirstElement, First - 1);
	}
	// The paragraph's measure from the window on, as MeasureParagraph takes it, moving the
	// deferred records as it passes them. With negative spacing the measure reads the glyphs
	// through the records: those are moved first.
	if (C.Params->FontSpace.X >= 0.f && First > P.FirstElement && First <= P.ContentEnd &&
		(Deferred.First >= Deferred.End || (Deferred.First >= First && Deferred.End <= P.ContentEnd)))
	{
		FVessaTextElementRecord* const Records = C.ElementRecords.GetData();
		const int32 GlyphDelta = C.GlyphCountDelta - RecordGlyphPreShift(C);
		const int32 RunDelta = C.RunCountDelta;
		float Pen = Records[First - 1].PenX;
		auto Measure = [&Pen](FVessaTextElementRecord& Record)
		{
			if (!Record.bNewline && !Record.bNewlinePairSecond)
			{
				Pen += Record.AdvanceWithSpacing;
				Record.PenX = Pen;
			}
		};
		const int32 DeferredFirst = Deferred.First < Deferred.End ? Deferred.First : P.ContentEnd;
		for (int32 K = First; K < DeferredFirst; ++K)
		{
			Measure(Records[K]);
		}
		for (int32 K = DeferredFirst; K < P.ContentEnd; ++K)
		{
			FVessaTextElementRecord& Record = Records[K];
			Record.FirstGlyph += GlyphDelta;
			Record.RunId += Record.RunId != -1 ? RunDelta : 0;
			Measure(Record);
		}
		P.bHasContent = 1;
		P.NaturalWidth = Pen;
	}
	else
	{
		ReshapeShiftRecords(C, Deferred.First, Deferred.End);
		P.NaturalWidth = C.MeasureParagraph(P.FirstElement, P.ContentEnd, P.bHasContent, First);
	}
	P.ReusedPrefix = First - P.FirstElement;
	P.ReusedSuffix = FMath::Max(P.ContentEnd - End - 1, 0);
	C.ReshapedFirst = First;
	C.ReshapedEnd = End;
}
} // namespace VessaTextEdit
