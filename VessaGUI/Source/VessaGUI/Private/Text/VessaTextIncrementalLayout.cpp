// The kept state of a text's last layout: whether the next layout may use it (same font setup,
// same faces), which of its parameters changed, and whether a kept line can stand for a new one.
#include "Core/VessaGUIConsoleVariables.h"
#include "Engine/Texture.h"
#include "Fonts/VessaUIFontData_BaseObject.h"
#include "Fonts/VessaUIFontEmojiData.h"
#include "Core/VessaUIRichTextImageData_BaseObject.h"
#include "Internationalization/Internationalization.h"
#include "Text/VessaTextEditMode.h"
#include "Text/VessaTextLayoutContext.h"

#include <algorithm>
#include <bit>
#include <cstddef>
#include <cstring>
#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace
{
bool SameString(const FString& A, const FString& B)
{
	return A.Len() == B.Len() && A.Equals(B, ESearchCase::CaseSensitive);
}

bool WrapsWith(const FVessaTextLayoutParams& P)
{
	return P.OverflowType == 1 || P.bAutoWrapText;
}

// Replaces Items[First, End) by Replacement, moving what follows once: a keystroke moves the
// lines after it by one place instead of taking them out and rotating them back in.
// When the window is the whole array (every line relaid, as in a text of one line) the two
// arrays trade storage; Replacement is then left with the old items.
template <typename T>
void SpliceWindow(TArray<T>& Items, int32 First, int32 End, TArray<T>& Replacement)
{
	if (First == 0 && End == Items.Num())
	{
		std::swap(Items, Replacement);
		return;
	}
	const int32 NewCount = Replacement.Num();
	VessaTextEdit::ResizeWindow(Items, First, End - First, NewCount);
	for (int32 I = 0; I < NewCount; ++I)
	{
		Items[First + I] = Replacement[I];
	}
}

// The first item of a line's range whose key reaches Key, the keys rising through the range.
template <typename T, typename FKey>
int32 IncrementalLayout_FirstAtOrAfter(const TArray<T>& Items, int32 First, int32 End, int32 Key, FKey KeyOf)
{
	const T* Found = std::partition_point(Items.GetData() + First, Items.GetData() + End, [&](const T& Item) { return KeyOf(Item) < Key; });
	return int32(Found - Items.GetData());
}

// Moves glyphs [First, End) of a line by Shift, their placed X following their unplaced one, and
// renumbers their elements and sources by what the edit added before them. Kept out of line, as
// the stops' version below: inlined, the shift and bounds became the caller's variables, whose
// addresses its lambdas take, and were read again from the stack for every glyph of the line.
__attribute__((noinline)) void IncrementalLayout_ShiftGlyphs(
	FVessaTextDisplayGlyph* Glyphs, FVector2f* Unplaced, int32 First, int32 End, float Shift, float PlacedX, int32 ElementDelta, int32 SourceDelta)
{
	for (int32 G = First; G < End; ++G)
	{
		const float X = Unplaced[G].X + Shift;
		Unplaced[G].X = X;
		FVessaTextDisplayGlyph& Glyph = Glyphs[G];
		Glyph.X = X + PlacedX;
		Glyph.Element += ElementDelta;
		Glyph.SourceIndex += SourceDelta;
	}
}

// Adds Shift to the source of stops [0, Count); a stop without a source keeps none. Every later
// line of a long text takes this each keystroke, so four stops go as three vectors: the sources
// are words 2, 5, 8 and 11 of the twelve, and only those lanes take the shift.
void IncrementalLayout_ShiftStopSources(FVessaTextCaretStop* Stops, int32 Count, int32 Shift)
{
	static_assert(sizeof(FVessaTextCaretStop) == 12 && offsetof(FVessaTextCaretStop, SourceIndex) == 8, "four stops are three vectors");
	int32 K = 0;
#if defined(__SSE2__)
	const __m128i None = _mm_set1_epi32(-1);
	const __m128i Shift0 = _mm_setr_epi32(0, 0, Shift, 0);
	const __m128i Shift1 = _mm_setr_epi32(0, Shift, 0, 0);
	const __m128i Shift2 = _mm_setr_epi32(Shift, 0, 0, Shift);
	auto Step = [None](__m128i* At, __m128i LaneShift)
	{
		const __m128i V = _mm_loadu_si128(At);
		_mm_storeu_si128(At, _mm_add_epi32(V, _mm_andnot_si128(_mm_cmpeq_epi32(V, None), LaneShift)));
	};
	for (; K + 4 <= Count; K += 4)
	{
		__m128i* const At = reinterpret_cast<__m128i*>(Stops + K);
		Step(At, Shift0);
		Step(At + 1, Shift1);
		Step(At + 2, Shift2);
	}
#endif
	for (; K < Count; ++K)
	{
		Stops[K].SourceIndex += Stops[K].SourceIndex != -1 ? Shift : 0;
	}
}

// ShiftGlyphs for caret stops [First, End); a stop without a source keeps none. The sources go in
// a pass of their own: mixed into this loop, the compiler gathered them into vectors through
// the stack, and each vector's load waited on the four stores that built it.
__attribute__((noinline)) void IncrementalLayout_ShiftStops(FVessaTextCaretStop* Stops, FVector2f* Unplaced, int32 First, int32 End, float Shift, float PlacedX, int32 SourceDelta)
{
	for (int32 K = First; K < End; ++K)
	{
		const float X = Unplaced[K].X + Shift;
		Unplaced[K].X = X;
		Stops[K].X = X + PlacedX;
	}
	if (SourceDelta != 0 && End > First)
	{
		IncrementalLayout_ShiftStopSources(Stops + First, End - First, SourceDelta);
	}
}

// A stretch of the display glyphs after an edit's window, in the kept numbering, and what each of
// its glyphs takes on as it moves: the rest of the edited line moves along X, a later line may
// be renumbered.
struct FIncrementalLayoutGlyphStretch
{
	int32 First = 0;
	int32 End = 0;
	float Shift = 0.f;
	float PlacedX = 0.f;
	bool bShiftX = false;
	int32 ElementDelta = 0;
	int32 SourceDelta = 0;
	// -1 keeps the glyph's line.
	int32 Line = -1;
};

// Moves the display glyphs and their unplaced positions from First to the end by Delta places,
// each one fixed up by its stretch as it is moved: the tail of a long text is passed over once,
// not moved and then walked again to renumber it. Stretches rise and lie inside [First, end);
// glyphs between them only move. With Delta > 0 the arrays grow first and the tail is moved from
// its end; the places the move leaves behind are the caller's to fill.
void IncrementalLayout_MoveGlyphTail(TArray<FVessaTextDisplayGlyph>& Glyphs, TArray<FVector2f>& Unplaced, int32 First, int32 Delta,
	const TArray<FIncrementalLayoutGlyphStretch>& Stretches)
{
	const int32 Num = Glyphs.Num();
	if (Delta > 0)
	{
		Glyphs.SetNum(Num + Delta);
		Unplaced.SetNum(Num + Delta);
	}
	FVessaTextDisplayGlyph* const G = Glyphs.GetData();
	FVector2f* const U = Unplaced.GetData();
	// Each block of glyphs takes its unplaced positions along while both are in cache.
	auto MoveRange = [&](int32 From, int32 To)
	{
		if (Delta != 0)
		{
			VessaTextEdit::MoveRangeFixing(G, From, To, Delta, [&](int32 BlockFirst, int32 BlockEnd) {
				std::memmove(static_cast<void*>(U + BlockFirst), U + BlockFirst - Delta, size_t(BlockEnd - BlockFirst) * sizeof(FVector2f));
			});
		}
	};
	// The stretch's values are taken into locals and its two kinds get a loop each: the glyph
	// stores could otherwise alias the stretch, and every field would be read again per glyph.
	auto MoveStretch = [&](const FIncrementalLayoutGlyphStretch& S)
	{
		const float Shift = S.Shift;
		const float PlacedX = S.PlacedX;
		const int32 ElementDelta = S.ElementDelta;
		const int32 SourceDelta = S.SourceDelta;
		const int32 Line = S.Line;
		const bool bShiftX = S.bShiftX;
		VessaTextEdit::MoveRangeFixing(G, S.First, S.End, Delta, [=](int32 BlockFirst, int32 BlockEnd) {
			if (Delta != 0)
			{
				std::memmove(static_cast<void*>(U + BlockFirst), U + BlockFirst - Delta, size_t(BlockEnd - BlockFirst) * sizeof(FVector2f));
			}
			if (bShiftX)
			{
				// The rest of the edited line: the placed X follows the unplaced one.
				for (int32 K = BlockFirst; K < BlockEnd; ++K)
				{
					FVessaTextDisplayGlyph& Glyph = G[K];
					const float X = U[K].X + Shift;
					U[K].X = X;
					Glyph.X = X + PlacedX;
					Glyph.Element += ElementDelta;
					Glyph.SourceIndex += SourceDelta;
					if (Line >= 0)
					{
						Glyph.Line = Line;
					}
				}
				return;
			}
			for (int32 K = BlockFirst; K < BlockEnd; ++K)
			{
				FVessaTextDisplayGlyph& Glyph = G[K];
				Glyph.Element += ElementDelta;
				Glyph.SourceIndex += SourceDelta;
				if (Line >= 0)
				{
					Glyph.Line = Line;
				}
			}
		});
	};
	if (Delta > 0)
	{
		int32 Next = Num;
		for (int32 I = Stretches.Num() - 1; I >= 0; --I)
		{
			MoveRange(Stretches[I].End, Next);
			MoveStretch(Stretches[I]);
			Next = Stretches[I].First;
		}
		MoveRange(First, Next);
	}
	else
	{
		int32 Next = First;
		for (const FIncrementalLayoutGlyphStretch& S : Stretches)
		{
			MoveRange(Next, S.First);
			MoveStretch(S);
			Next = S.End;
		}
		MoveRange(Next, Num);
		if (Delta < 0)
		{
			Glyphs.SetNum(Num + Delta);
			Unplaced.SetNum(Num + Delta);
		}
	}
}

// What an edit inside one line changed of it, spliced where it lies.
struct FIncrementalLayoutLineSplice
{
	FVessaTextLineLayout Line;
	int32 GlyphDelta = 0;
	int32 CaretDelta = 0;
};

// The one changed line, edited in place: the units the edit reached are placed again and what
// follows them on the line moves by the change in pen. On a movable line (see bMovable) every
// pen is an exact sum, so the moved positions are the ones a full layout of the line gives.
// Answers false, having changed nothing, where the line must be laid out whole.
// Later carries the lines after it that move and are renumbered, in the kept numbering; their
// glyphs are fixed up as the edit moves them.
bool IncrementalLayout_SpliceLine(
	FVessaTextLayoutContext& C, int32 I, TArray<FIncrementalLayoutGlyphStretch>& Later, FIncrementalLayoutLineSplice& Out)
{
	FVessaTextIncrementalLayoutState& S = *C.IncrementalState;
	FVessaTextLayoutResult& R = *C.Result;
	const FVessaTextLayoutParams& P = *C.Params;
	const FVessaTextLineLayout& Kept = S.LineLayouts[I];
	const FVessaTextLineSegment& NS = C.LineSegments[I];
	const FVessaTextLineSegment& KS = S.LineSegments[I];
	const int32 D = C.EditCountDelta;
	const bool bLast = I == C.LineSegments.Num() - 1;
	if (!C.bParseReused || !C.bReshapedWindow || !Kept.bMovable || Kept.bGlyphsPending || Kept.bLastLine != bLast || P.bRichText || P.HAlign > 2 ||
		C.bHasMarkupPaint || C.bTruncated || NS.First != KS.First || NS.End != KS.End + D ||
		(NS.HardBreak >= 0 ? NS.HardBreak != KS.HardBreak + D : KS.HardBreak >= 0) || Kept.EndImage != Kept.FirstImage ||
		Kept.EndEmoji != Kept.FirstEmoji || Kept.EndSegment != Kept.FirstSegment + 1 || !R.Lines.IsValidIndex(I) ||
		Kept.EndUnplacedCaret - Kept.FirstUnplacedCaret != R.Lines[I].Num())
	{
		return false;
	}

	// The elements placed again: the edit, what was shaped again or changed its cluster around
	// it, out to whole units.
	int32 A = FMath::Min(C.EditFirst, C.ReshapedFirst);
	int32 B = FMath::Max(C.EditFirst + C.EditNewCount, C.ReshapedEnd + 1);
	if (C.ChangedBoundaryFirst != -1)
	{
		A = FMath::Min(A, C.ChangedBoundaryFirst);
		B = FMath::Max(B, C.ChangedBoundaryEnd + 1);
	}
	if (A < NS.First || B >= NS.End || A >= B)
	{
		return false;
	}
	const TArray<FVessaTextElementRecord>& Records = C.ElementRecords;
	while (A > NS.First && !Records[A].bUnitStart)
	{
		--A;
	}
	while (B < NS.End && !Records[B].bUnitStart)
	{
		++B;
	}
	// The line's trailing white space must start past the window, as it did before.
	int32 T = NS.End;
	while (T > NS.First && Records[T - 1].bWhitespace)
	{
		--T;
	}
	if (B >= NS.End || T <= B || !VessaTextEdit::AreLineElementsMovable(C, A, B))
	{
		return false;
	}
	// One selection segment: the window continues the source on both sides.
	for (int32 J = FMath::Max(A - 1, NS.First); J < B; ++J)
	{
		if (C.Elements[J].SourceIndex + C.Elements[J].SourceLength != C.Elements[J + 1].SourceIndex)
		{
			return false;
		}
	}
	// A kept line no taller than the text's own face stays so when the window adds nothing taller:
	// in plain text only other faces reach past it. Otherwise the whole line is measured again.
	const FVessaTextVerticalMetrics Base = C.GetVerticalMetrics(C.EffectiveFontSize, 0);
	const float Half = (Base.LineHeight * C.LineSpacingPercent - Base.Ascent - Base.Descent) * 0.5f;
	float Top = Half + Base.Ascent;
	float Bottom = Half + Base.Descent;
	bool bBaseHeight = Kept.Top == Top && Kept.Height == Top + Bottom;
	for (int32 J = A; bBaseHeight && J < B; ++J)
	{
		bBaseHeight = Records[J].bNewline || Records[J].Face == 0;
	}
	if (!bBaseHeight)
	{
		C.ComputeLineMetrics(I, Top, Bottom);
	}
	if (Top != Kept.Top || Top + Bottom != Kept.Height)
	{
		return false;
	}

	// The kept line's stops and glyphs before and after the window; source indices rise along a
	// left-to-right line of plain text.
	TArray<FVessaTextCaretStop>& Stops = R.Lines[I];
	const int32 StopCount = Stops.Num() - 1;
	const int32 SourceA = C.Elements[A].SourceIndex;
	const int32 OldSourceB = C.Elements[B].SourceIndex - C.EditSourceDelta;
	auto StopSource = [](const FVessaTextCaretStop& Stop) { return Stop.SourceIndex; };
	const int32 StopA = IncrementalLayout_FirstAtOrAfter(Stops, 0, StopCount, SourceA, StopSource);
	const int32 OldStopB = IncrementalLayout_FirstAtOrAfter(Stops, StopA, StopCount, OldSourceB, StopSource);
	if (StopA >= StopCount || OldStopB >= StopCount || Stops[StopA].SourceIndex != SourceA || Stops[OldStopB].SourceIndex != OldSourceB)
	{
		return false;
	}
	auto GlyphElement = [](const FVessaTextDisplayGlyph& Glyph) { return Glyph.Element; };
	const int32 GlyphA = IncrementalLayout_FirstAtOrAfter(R.Glyphs, Kept.FirstGlyph, Kept.EndGlyph, A, GlyphElement);
	const int32 OldGlyphB = IncrementalLayout_FirstAtOrAfter(R.Glyphs, GlyphA, Kept.EndGlyph, B - D, GlyphElement);
	// The line's first stop stands at its pen's start, so it tells how far alignment moved the
	// line; its content ends where its trailing white space starts.
	const int32 CaretBase = Kept.FirstUnplacedCaret;
	const float OldDx = C.UnplacedCaretPositions[CaretBase].X;
	const float OldPenA = C.UnplacedCaretPositions[CaretBase + StopA].X - OldDx;
	const float OldPenB = C.UnplacedCaretPositions[CaretBase + OldStopB].X - OldDx;
	int32 OldStopT = StopCount;
	if (T < NS.End)
	{
		const int32 OldSourceT = C.Elements[T].SourceIndex - C.EditSourceDelta;
		OldStopT = IncrementalLayout_FirstAtOrAfter(Stops, OldStopB, StopCount, OldSourceT, StopSource);
		if (OldStopT >= StopCount || Stops[OldStopT].SourceIndex != OldSourceT)
		{
			return false;
		}
	}
	const float OldContentEnd = C.UnplacedCaretPositions[CaretBase + OldStopT].X - OldDx;

	// The window's units, placed as the full layout places them, from the pen the line had there.
	const float Baseline = -Top;
	const float Centre = -(Top + Bottom) * 0.5f;
	FVessaTextLayoutResult& Window = C.KeptResult;
	Window.Reset();
	Window.bGlyphsPending = false;
	C.Output = &Window;
	C.Pieces.Reset();
	C.JustifyExtra.Reset();
	C.CaretX.Reset();
	C.CaretX.AddZeroed(B - A);
	C.CaretBits.Init(false, B - A);
	float Pen = OldPenA;
	for (int32 F = A; F < B;)
	{
		int32 U = F + 1;
		while (U < B && !Records[U].bUnitStart)
		{
			++U;
		}
		C.PlaceUnit(F, U, false, 0, false, I, A, Pen, Baseline, Top, Bottom, Centre);
		F = U;
	}
	C.Output = C.Result;
	const float Delta = Pen - OldPenB;
	const float NewEnd = C.UnplacedCaretPositions[CaretBase + StopCount].X - OldDx + Delta;
	const float NewDx = VessaTextEdit::AlignLine(P, OldContentEnd + Delta);
	if (!VessaTextEdit::IsMovableLinePen(Pen) || !VessaTextEdit::IsMovableLinePen(NewEnd) || !VessaTextEdit::IsMovableLineOffset(NewDx, NewEnd) ||
		!Window.ImageTags.IsEmpty() || !Window.Emojis.IsEmpty())
	{
		Window.Reset();
		return false;
	}
	// Before the window the line moves only as its alignment moved; after it, by the change in
	// pen as well.
	const float PrefixShift = NewDx - OldDx;
	const float SuffixShift = Delta + PrefixShift;
	const FVector2f Placed = Kept.PlacedOffset;

	// Glyphs: the window's replace the kept ones; those after it move.
	const int32 NewGlyphs = Window.Glyphs.Num();
	const int32 OldGlyphs = OldGlyphB - GlyphA;
	auto CountVisible = [](const FVessaTextDisplayGlyph* Glyphs, int32 Count)
	{
		int32 Visible = 0;
		int32 LastElement = -1;
		for (int32 G = 0; G < Count; ++G)
		{
			if (Glyphs[G].bVisible && Glyphs[G].Element != LastElement)
			{
				++Visible;
				LastElement = Glyphs[G].Element;
			}
		}
		return Visible;
	};
	const int32 VisibleDelta = CountVisible(Window.Glyphs.GetData(), NewGlyphs) - CountVisible(R.Glyphs.GetData() + GlyphA, OldGlyphs);
	// The moves run over every glyph and stop of the line: raw pointers keep them to a few
	// instructions an item.
	if (PrefixShift != 0.f)
	{
		IncrementalLayout_ShiftGlyphs(R.Glyphs.GetData(), C.UnplacedGlyphPositions.GetData(), Kept.FirstGlyph, GlyphA, PrefixShift, Placed.X, 0, 0);
	}
	const int32 GlyphDelta = NewGlyphs - OldGlyphs;
	FIncrementalLayoutGlyphStretch Rest;
	Rest.First = OldGlyphB;
	Rest.End = Kept.EndGlyph;
	Rest.Shift = SuffixShift;
	Rest.PlacedX = Placed.X;
	Rest.bShiftX = true;
	Rest.ElementDelta = D;
	Rest.SourceDelta = C.EditSourceDelta;
	Later.Insert(Rest, 0);
	IncrementalLayout_MoveGlyphTail(R.Glyphs, C.UnplacedGlyphPositions, OldGlyphB, GlyphDelta, Later);
	for (int32 K = 0; K < NewGlyphs; ++K)
	{
		const FVessaTextDisplayGlyph& From = Window.Glyphs[K];
		const float X = From.X + NewDx;
		C.UnplacedGlyphPositions[GlyphA + K] = FVector2f(X, From.Y);
		FVessaTextDisplayGlyph& To = R.Glyphs[GlyphA + K];
		To = From;
		To.X = X + Placed.X;
		To.Y = From.Y + Placed.Y;
	}

	// Caret stops the same way; the end stop moves with the line's end.
	TArray<FVessaTextCaretStop>& NewStops = C.LineCarets;
	NewStops.Reset();
	const uint8* const CaretFlags = C.CaretBits.GetData();
	const float* const CaretX = C.CaretX.GetData();
	for (int32 J = A; J < B; ++J)
	{
		if (CaretFlags[J - A])
		{
			NewStops.Add({CaretX[J - A], Centre, C.CaretSourceIndex(J)});
		}
	}
	const int32 OldStopCount = OldStopB - StopA;
	if (PrefixShift != 0.f)
	{
		IncrementalLayout_ShiftStops(Stops.GetData(), C.UnplacedCaretPositions.GetData() + CaretBase, 0, StopA, PrefixShift, Placed.X, 0);
	}
	// The stops after the window take their shift as each block of them lands, their unplaced
	// positions already moved: a long line's stop tail is passed over once.
	VessaTextEdit::ResizeWindow(C.UnplacedCaretPositions, CaretBase + StopA, OldStopCount, NewStops.Num());
	FVector2f* const LineUnplaced = C.UnplacedCaretPositions.GetData() + CaretBase;
	const int32 SourceDelta = C.EditSourceDelta;
	VessaTextEdit::ResizeWindowFixingTail(Stops, StopA, OldStopCount, NewStops.Num(),
		[&Stops, LineUnplaced, SuffixShift, PlacedX = Placed.X, SourceDelta](int32 BlockFirst, int32 BlockEnd) {
			IncrementalLayout_ShiftStops(Stops.GetData(), LineUnplaced, BlockFirst, BlockEnd, SuffixShift, PlacedX, SourceDelta);
		});
	for (int32 K = 0; K < NewStops.Num(); ++K)
	{
		const FVessaTextCaretStop& From = NewStops[K];
		const float X = From.X + NewDx;
		LineUnplaced[StopA + K] = FVector2f(X, From.Y);
		Stops[StopA + K] = {X + Placed.X, From.Y + Placed.Y, From.SourceIndex};
	}
	Stops.Last().SourceIndex = NS.HardBreak >= 0 ? C.CaretSourceIndex(NS.HardBreak) : (bLast ? P.Text.Len() : -1);

	// The line's one segment reaches from its first element to its last.
	FVessaTextSegment& Segment = R.Segments[Kept.FirstSegment];
	FVector2f& SegmentX = C.UnplacedSegmentX[Kept.FirstSegment];
	SegmentX.X += PrefixShift;
	SegmentX.Y += SuffixShift;
	Segment.X0 = SegmentX.X + Placed.X;
	Segment.X1 = SegmentX.Y + Placed.X;
	Segment.SourceStart = C.Elements[NS.First].SourceIndex;
	const FVessaTextElement& LastElement = C.Elements[NS.End - 1];
	Segment.SourceEnd = LastElement.SourceIndex + LastElement.SourceLength;

	Out.Line = Kept;
	Out.Line.EndGlyph += GlyphDelta;
	Out.Line.EndUnplacedCaret += NewStops.Num() - OldStopCount;
	Out.Line.VisibleCharCount += VisibleDelta;
	Out.Line.bGlyphsPending = Window.bGlyphsPending;
	Out.Line.bLastLine = bLast;
	Out.GlyphDelta = GlyphDelta;
	Out.CaretDelta = NewStops.Num() - OldStopCount;
	Window.Reset();
	return true;
}

void FoldFaceHash(uint64& H, uint64 Value)
{
	H ^= Value + (H << 6) + (H >> 2) + 0x9e3779b97f4a7c15ull;
	H ^= H >> 31;
	H *= 0xbf58476d1ce4e5b9ull;
	H ^= H >> 27;
}
} // namespace

bool FVessaTextFontEnvironment::operator==(const FVessaTextFontEnvironment& O) const
{
	return Font == O.Font && FontTexture == O.FontTexture && EmojiData == O.EmojiData && RichTextImageData == O.RichTextImageData &&
		FontRevision == O.FontRevision && FaceCount == O.FaceCount && FaceListHash == O.FaceListHash &&
		EffectiveFontSize == O.EffectiveFontSize && FontSizeLimit == O.FontSizeLimit && LetterSpacing == O.LetterSpacing &&
		TabSize == O.TabSize && ExpandMeshSize == O.ExpandMeshSize && CanvasScale == O.CanvasScale &&
		DynamicPixelsPerUnit == O.DynamicPixelsPerUnit && ItalicShear == O.ItalicShear && bPixelSnap == O.bPixelSnap &&
		bWorldSpace == O.bWorldSpace && bScaledRaster == O.bScaledRaster && bKerning == O.bKerning && bLigatures == O.bLigatures &&
		bComplexShaping == O.bComplexShaping && bRichText == O.bRichText && bColorFaces == O.bColorFaces &&
		RichTextTagFilterFlags == O.RichTextTagFilterFlags && FlowDirection == O.FlowDirection && PhraseWrap == O.PhraseWrap &&
		HAlign == O.HAlign && TextJustify == O.TextJustify && LastLineAlign == O.LastLineAlign && SameString(Language, O.Language) &&
		SameString(CurrentCulture, O.CurrentCulture);
}

namespace VessaUI
{
uint64 HashFaceList(const FVessaFontFallbackChain& Chain)
{
	uint64 H = Chain.bPreferColorEmoji ? 1 : 0;
	for (const FVessaFontFallbackChainEntry& Entry : Chain.Entries)
	{
		FoldFaceHash(H, uint64(std::bit_cast<uint32>(Entry.Scale)) * 2 + (Entry.bPreferOverPrimary ? 1 : 0));
		FoldFaceHash(H, (uint64(uint32(Entry.Ranges.Num())) << 32) | uint32(Entry.Cultures.Num()));
		for (const FInt32Interval& Range : Entry.Ranges)
		{
			FoldFaceHash(H, (uint64(uint32(Range.Min)) << 32) | uint32(Range.Max));
		}
		for (const FString& Culture : Entry.Cultures)
		{
			FoldFaceHash(H, GetTypeHash(Culture.ToLower()));
		}
	}
	return H;
}

bool LayoutParamsEqual(const FVessaTextLayoutParams& K, const FVessaTextLayoutParams& P)
{
	// Text, box height, pivot, colour, line spacing and vertical alignment only move whole lines.
	return K.ContentWidth == P.ContentWidth && K.FontSpace.X == P.FontSpace.X && K.FontSize == P.FontSize && K.HAlign == P.HAlign &&
		K.OverflowType == P.OverflowType && K.WrappingPolicy == P.WrappingPolicy && K.PhraseWrap == P.PhraseWrap &&
		K.bUseKerning == P.bUseKerning && K.FontStyle == P.FontStyle && K.bUnderline == P.bUnderline && K.bStrikethrough == P.bStrikethrough &&
		K.TextTransform == P.TextTransform && K.FlowDirection == P.FlowDirection && SameString(K.Language, P.Language) &&
		K.TabSize == P.TabSize && K.TextJustify == P.TextJustify && K.LastLineAlign == P.LastLineAlign && K.bAutoWrapText == P.bAutoWrapText &&
		K.bRichText == P.bRichText && K.RichTextTagFilterFlags == P.RichTextTagFilterFlags && K.LineHeightPercentage == P.LineHeightPercentage &&
		K.WrapTextAt == P.WrapTextAt && K.ExpandMeshSize == P.ExpandMeshSize && K.DynamicPixelsPerUnit == P.DynamicPixelsPerUnit &&
		K.CanvasScale == P.CanvasScale && K.bWorldSpace == P.bWorldSpace && K.bPixelSnap == P.bPixelSnap &&
		K.bAllowLigatures == P.bAllowLigatures && K.bColorFaces == P.bColorFaces && K.Font == P.Font &&
		K.RichTextImageData == P.RichTextImageData && K.RichTextCustomStyleData == P.RichTextCustomStyleData;
}
} // namespace VessaUI

FVessaTextFontEnvironment FVessaTextLayoutContext::BuildFontEnvironment() const
{
	const FVessaTextLayoutParams& P = *Params;
	FVessaTextFontEnvironment Env;
	Env.Font = Font;
	Env.FontTexture = Font->GetFontTexture();
	Env.EmojiData = EmojiData;
	Env.RichTextImageData = RichTextImageData;
	Env.FontRevision = Font->GetFontStateHash();
	Env.FaceCount = Font->GetStyleFontBaseIndex();
	Env.FaceListHash = VessaUI::HashFaceList(Font->GetFallbackChain());
	Env.EffectiveFontSize = EffectiveFontSize;
	Env.FontSizeLimit = FontSizeLimit;
	Env.LetterSpacing = P.FontSpace.X;
	Env.TabSize = P.TabSize;
	Env.ExpandMeshSize = P.ExpandMeshSize;
	Env.CanvasScale = P.CanvasScale;
	Env.DynamicPixelsPerUnit = P.DynamicPixelsPerUnit;
	Env.ItalicShear = ItalicShear;
	Env.bPixelSnap = P.bPixelSnap;
	Env.bWorldSpace = P.bWorldSpace;
	Env.bScaledRaster = Font->IsPixelImageFont();
	Env.bKerning = bKerning;
	Env.bLigatures = bLigatures;
	Env.bComplexShaping = bComplexShaping;
	Env.bRichText = P.bRichText;
	Env.bColorFaces = P.bColorFaces;
	Env.RichTextTagFilterFlags = P.RichTextTagFilterFlags;
	Env.FlowDirection = P.FlowDirection;
	Env.PhraseWrap = P.PhraseWrap;
	Env.HAlign = P.HAlign;
	Env.TextJustify = P.TextJustify;
	Env.LastLineAlign = P.LastLineAlign;
	Env.Language = Cultures.IsEmpty() ? FString() : Cultures[0].Language;
	Env.CurrentCulture = FInternationalization::Get().GetCurrentCulture()->GetName();
	return Env;
}

void FVessaTextLayoutContext::CheckIncrementalState()
{
	if (!IncrementalState)
	{
		return;
	}
	FVessaTextIncrementalLayoutState& S = *IncrementalState;
	FontEnvironment = BuildFontEnvironment();
	bool bFacesSame = S.FaceIds.Num() == S.FaceIdentities.Num();
	for (int32 I = 0; bFacesSame && I < S.FaceIds.Num(); ++I)
	{
		bFacesSame = Font->GetFontIdentity(S.FaceIds[I]) == S.FaceIdentities[I];
	}
	// A pool that holds far more metrics than the kept glyphs name (most of a long text deleted,
	// say) starts again with a layout from nothing rather than be carried on.
	const bool bPoolOutgrown = S.GlyphMetrics.Num() > 2 * S.Glyphs.Num() + 1024;
	if (!S.bValid || !bFacesSame || S.FontEnvironment != FontEnvironment || bPoolOutgrown)
	{
		bUseIncrementalState = false;
		VessaUI::ResetIncrementalLayoutState(S);
		return;
	}
	bUseIncrementalState = true;

	const FVessaTextLayoutParams& K = S.Params;
	const FVessaTextLayoutParams& P = *Params;
	const bool bWrap = IsWrapping();
	bWrapSettingsUnchanged = WrapsWith(K) == bWrap;
	if (bWrapSettingsUnchanged && bWrap)
	{
		const float KeptWidth = K.WrapTextAt > 0.f ? K.WrapTextAt : K.ContentWidth;
		bWrapSettingsUnchanged = KeptWidth == WrapWidth && K.WrappingPolicy == P.WrappingPolicy && S.bHasLineBreakBits;
	}
	bLayoutParamsUnchanged = (bInPlaceDisplayList ? S.bDisplayListInPlaceValid : S.bDisplayListCopyValid) && VessaUI::LayoutParamsEqual(K, P);
	bStyleUnchanged = K.Color == P.Color && K.FontStyle == P.FontStyle && K.bUnderline == P.bUnderline && K.bStrikethrough == P.bStrikethrough &&
		K.FontSize == P.FontSize && K.bRichText == P.bRichText && K.RichTextTagFilterFlags == P.RichTextTagFilterFlags &&
		K.TextTransform == P.TextTransform && SameString(K.Language, P.Language) && K.Font == P.Font && K.RichTextImageData == P.RichTextImageData &&
		K.RichTextCustomStyleData == P.RichTextCustomStyleData;
}

bool FVessaTextLayoutContext::CanReuseKeptLine(int32 Line, int32 KeptLine, int32& OutElementShift, int32& OutSourceShift) const
{
	if (!IncrementalState || KeptLine < 0 || !LineSegments.IsValidIndex(Line))
	{
		return false;
	}
	const FVessaTextIncrementalLayoutState& S = *IncrementalState;
	if (KeptLine >= S.LineLayouts.Num() || KeptLine >= S.LineSegments.Num())
	{
		return false;
	}
	const FVessaTextLineLayout& Kept = S.LineLayouts[KeptLine];
	const bool bLast = Line == LineSegments.Num() - 1;
	if (Kept.bGlyphsPending || Kept.bLastLine != bLast)
	{
		return false;
	}
	const FVessaTextLineSegment& KS = S.LineSegments[KeptLine];
	const FVessaTextLineSegment& NS = LineSegments[Line];
	if ((KS.HardBreak >= 0) != (NS.HardBreak >= 0) || KS.End - KS.First != NS.End - NS.First)
	{
		return false;
	}
	OutElementShift = NS.First - KS.First;
	const int32 TextDelta = Params->Text.Len() - S.TextLength;
	if (!bParseReused)
	{
		bool bShiftKnown = false;
		int32 Shift = 0;
		auto Compare = [&](int32 J, int32 KJ)
		{
			if (!Elements.IsValidIndex(J) || !S.Elements.IsValidIndex(KJ) || Elements[J].SourceLength != S.Elements[KJ].SourceLength)
			{
				return false;
			}
			const int32 Own = Elements[J].SourceIndex - S.Elements[KJ].SourceIndex;
			const int32 OfStyle = Params->bRichText ? CaretSourceIndex(J) - S.CaretSourceIndex(KJ) : Own;
			if (Own != OfStyle || (bShiftKnown && Own != Shift))
			{
				return false;
			}
			Shift = Own;
			bShiftKnown = true;
			return true;
		};
		for (int32 J = NS.First; J < NS.End; ++J)
		{
			if (!Compare(J, J - OutElementShift))
			{
				return false;
			}
		}
		if (NS.HardBreak >= 0 && !Compare(NS.HardBreak, KS.HardBreak))
		{
			return false;
		}
		if (!bShiftKnown)
		{
			Shift = bLast ? TextDelta : 0;
		}
		if (bLast && Shift != TextDelta)
		{
			return false;
		}
		OutSourceShift = Shift;
		return true;
	}
	const int32 KeptLastElement = KS.HardBreak >= 0 ? KS.HardBreak : KS.End - 1;
	if (KeptLastElement < EditFirst && OutElementShift == 0)
	{
		if (bLast && EditSourceDelta != 0)
		{
			return false;
		}
		OutSourceShift = 0;
		return true;
	}
	if (KS.First >= EditOldEnd && OutElementShift == EditCountDelta)
	{
		OutSourceShift = EditSourceDelta;
		return true;
	}
	return false;
}

bool FVessaTextLayoutContext::EditDisplayListInPlace()
{
	if (!IncrementalState || !bUseIncrementalState || !bLayoutParamsUnchanged || VessaUI::IsCutOverflow(Params->OverflowType))
	{
		return false;
	}
	FVessaTextIncrementalLayoutState& S = *IncrementalState;
	FVessaTextLayoutResult& R = *Result;
	const int32 KeptCount = S.LineLayouts.Num();
	const int32 NewCount = LineSegments.Num();
	if (!S.bDisplayListInPlaceValid || bHasMarkupPaint || S.bHasMarkupPaint || S.ResultOwner != Result || S.ResultSerial != R.Serial ||
		KeptCount == 0 || NewCount == 0 || R.Lines.Num() != KeptCount || R.LineSerials.Num() != KeptCount)
	{
		return false;
	}
	int32 CaretCount = 0;
	for (const TArray<FVessaTextCaretStop>& Line : R.Lines)
	{
		CaretCount += Line.Num();
	}
	const FVessaTextLineLayout& KeptLast = S.LineLayouts.Last();
	if (KeptLast.EndGlyph != R.Glyphs.Num() || KeptLast.EndImage != R.ImageTags.Num() || KeptLast.EndEmoji != R.Emojis.Num() ||
		KeptLast.EndSegment != R.Segments.Num() || KeptLast.EndUnplacedCaret != CaretCount || S.UnplacedGlyphPositions.Num() != R.Glyphs.Num() ||
		S.UnplacedImagePositions.Num() != R.ImageTags.Num() || S.UnplacedEmojiPositions.Num() != R.Emojis.Num() ||
		S.UnplacedSegmentX.Num() != R.Segments.Num() || S.UnplacedCaretPositions.Num() != CaretCount)
	{
		return false;
	}

	// The unchanged lines at the start and at the end.
	int32 Prefix = 0;
	int32 ElementShift = 0;
	int32 SourceShift = 0;
	while (Prefix < NewCount && Prefix < KeptCount && SegmentReuse.IsValidIndex(Prefix) && SegmentReuse[Prefix] == Prefix &&
		CanReuseKeptLine(Prefix, Prefix, ElementShift, SourceShift) && ElementShift == 0 && SourceShift == 0)
	{
		++Prefix;
	}
	struct FSuffixLine
	{
		int32 ElementShift = 0;
		int32 SourceShift = 0;
	};
	TArray<FSuffixLine> Suffix;
	for (int32 N = NewCount - 1, K = KeptCount - 1; N >= Prefix && K >= Prefix; --N, --K)
	{
		if (!SegmentReuse.IsValidIndex(N) || SegmentReuse[N] != K || !CanReuseKeptLine(N, K, ElementShift, SourceShift))
		{
			break;
		}
		Suffix.Add(FSuffixLine{ElementShift, SourceShift});
	}
	// Found from the end; kept in ascending line order.
	for (int32 Low = 0, High = Suffix.Num() - 1; Low < High; ++Low, --High)
	{
		std::swap(Suffix[Low], Suffix[High]);
	}
	const int32 SuffixCount = Suffix.Num();
	const int32 NewMiddleEnd = NewCount - SuffixCount;
	const int32 KeptMiddleEnd = KeptCount - SuffixCount;

	UnplacedGlyphPositions = std::move(S.UnplacedGlyphPositions);
	UnplacedCaretPositions = std::move(S.UnplacedCaretPositions);
	UnplacedImagePositions = std::move(S.UnplacedImagePositions);
	UnplacedEmojiPositions = std::move(S.UnplacedEmojiPositions);
	UnplacedSegmentX = std::move(S.UnplacedSegmentX);
	const TArray<FVessaTextLineLayout>& KL = S.LineLayouts;
	// The later lines whose glyphs take new numbers, in the kept numbering, for the one pass that
	// moves the glyphs after the changed lines. A line without glyphs has nothing to renumber.
	auto RenumberedLaterLines = [&]()
	{
		TArray<FIncrementalLayoutGlyphStretch> Later;
		for (int32 Q = 0; Q < SuffixCount; ++Q)
		{
			const int32 Index = NewMiddleEnd + Q;
			const FSuffixLine& Shift = Suffix[Q];
			const FVessaTextLineLayout& KeptLine = KL[KeptMiddleEnd + Q];
			if ((Shift.ElementShift == 0 && Shift.SourceShift == 0 && Index == KeptMiddleEnd + Q) || KeptLine.FirstGlyph >= KeptLine.EndGlyph)
			{
				continue;
			}
			FIncrementalLayoutGlyphStretch& Stretch = Later.AddDefaulted_GetRef();
			Stretch.First = KeptLine.FirstGlyph;
			Stretch.End = KeptLine.EndGlyph;
			Stretch.ElementDelta = Shift.ElementShift;
			Stretch.SourceDelta = Shift.SourceShift;
			Stretch.Line = Index;
		}
		return Later;
	};

	// The changed lines with where they now stand in each array, and how much each array grew.
	TArray<FVessaTextLineLayout> Middle;
	int32 GlyphDelta = 0, ImageDelta = 0, EmojiDelta = 0, SegmentDelta = 0, CaretDelta = 0;
	FIncrementalLayoutLineSplice Splice;
	bool bSpliced = false;
	// Whether the glyphs of the later lines took their new numbers as they moved.
	bool bLaterGlyphsRenumbered = false;
	if (NewMiddleEnd == Prefix + 1 && KeptMiddleEnd == Prefix + 1)
	{
		TArray<FIncrementalLayoutGlyphStretch> Later = RenumberedLaterLines();
		bSpliced = IncrementalLayout_SpliceLine(*this, Prefix, Later, Splice);
	}
	if (bSpliced)
	{
		bLaterGlyphsRenumbered = true;
		Middle.Add(Splice.Line);
		GlyphDelta = Splice.GlyphDelta;
		CaretDelta = Splice.CaretDelta;
		R.LineSerials[Prefix] = ++GTextLineSerial;
	}
	else
	{
		// The changed lines, laid out on their own.
		KeptResult.Reset();
		Output = &KeptResult;
		for (int32 I = Prefix; I < NewMiddleEnd; ++I)
		{
			FVessaTextLineLayout& Line = Middle.AddDefaulted_GetRef();
			Line.bLastLine = I == NewCount - 1;
			LayoutLine(I, Line);
		}
		Output = Result;
		TArray<FVector2f> NewCarets;
		for (int32 M = 0; M < Middle.Num(); ++M)
		{
			Middle[M].FirstUnplacedCaret = NewCarets.Num();
			for (const FVessaTextCaretStop& Stop : KeptResult.Lines[M])
			{
				NewCarets.Add(FVector2f(Stop.X, Stop.Y));
			}
			Middle[M].EndUnplacedCaret = NewCarets.Num();
		}

		// Where the kept middle lines stand in each array; the new items take their place.
		auto WindowOf = [&](auto FirstOf, int32 Total, int32& OutFirst, int32& OutEnd)
		{
			OutFirst = Prefix < KeptCount ? FirstOf(KL[Prefix]) : Total;
			OutEnd = KeptMiddleEnd < KeptCount ? FirstOf(KL[KeptMiddleEnd]) : Total;
		};
		int32 GlyphFirst = 0, GlyphEnd = 0, ImageFirst = 0, ImageEnd = 0, EmojiFirst = 0, EmojiEnd = 0, SegmentFirst = 0, SegmentEnd = 0,
			  CaretFirst = 0, CaretEnd = 0;
		WindowOf([](const FVessaTextLineLayout& L) { return L.FirstGlyph; }, R.Glyphs.Num(), GlyphFirst, GlyphEnd);
		WindowOf([](const FVessaTextLineLayout& L) { return L.FirstImage; }, R.ImageTags.Num(), ImageFirst, ImageEnd);
		WindowOf([](const FVessaTextLineLayout& L) { return L.FirstEmoji; }, R.Emojis.Num(), EmojiFirst, EmojiEnd);
		WindowOf([](const FVessaTextLineLayout& L) { return L.FirstSegment; }, R.Segments.Num(), SegmentFirst, SegmentEnd);
		WindowOf([](const FVessaTextLineLayout& L) { return L.FirstUnplacedCaret; }, CaretCount, CaretFirst, CaretEnd);

		TArray<FVector2f> GlyphPositions;
		for (const FVessaTextDisplayGlyph& Glyph : KeptResult.Glyphs)
		{
			GlyphPositions.Add(FVector2f(Glyph.X, Glyph.Y));
		}
		TArray<FVector2D> ImagePositions;
		for (const FVessaUIText_RichTextImageTag& Image : KeptResult.ImageTags)
		{
			ImagePositions.Add(Image.Position);
		}
		TArray<FVector2D> EmojiPositions;
		for (const FVessaUIText_Emoji& Emoji : KeptResult.Emojis)
		{
			EmojiPositions.Add(Emoji.Position);
		}
		TArray<FVector2f> SegmentX;
		for (const FVessaTextSegment& Segment : KeptResult.Segments)
		{
			SegmentX.Add(FVector2f(Segment.X0, Segment.X1));
		}
		// How much each window grows, before the splices trade storage.
		GlyphDelta = KeptResult.Glyphs.Num() - (GlyphEnd - GlyphFirst);
		ImageDelta = KeptResult.ImageTags.Num() - (ImageEnd - ImageFirst);
		EmojiDelta = KeptResult.Emojis.Num() - (EmojiEnd - EmojiFirst);
		SegmentDelta = KeptResult.Segments.Num() - (SegmentEnd - SegmentFirst);
		CaretDelta = NewCarets.Num() - (CaretEnd - CaretFirst);
		if (GlyphFirst == 0 && GlyphEnd == R.Glyphs.Num())
		{
			SpliceWindow(R.Glyphs, GlyphFirst, GlyphEnd, KeptResult.Glyphs);
			SpliceWindow(UnplacedGlyphPositions, GlyphFirst, GlyphEnd, GlyphPositions);
		}
		else
		{
			// The glyphs after the window move once, each later line renumbered as its block lands,
			// as the splice of one line moves them.
			const TArray<FIncrementalLayoutGlyphStretch> Later = RenumberedLaterLines();
			IncrementalLayout_MoveGlyphTail(R.Glyphs, UnplacedGlyphPositions, GlyphEnd, GlyphDelta, Later);
			const int32 NewGlyphCount = KeptResult.Glyphs.Num();
			FVessaTextDisplayGlyph* const To = R.Glyphs.GetData() + GlyphFirst;
			FVector2f* const ToPositions = UnplacedGlyphPositions.GetData() + GlyphFirst;
			for (int32 K = 0; K < NewGlyphCount; ++K)
			{
				To[K] = KeptResult.Glyphs[K];
				ToPositions[K] = GlyphPositions[K];
			}
			bLaterGlyphsRenumbered = true;
		}
		SpliceWindow(R.ImageTags, ImageFirst, ImageEnd, KeptResult.ImageTags);
		SpliceWindow(UnplacedImagePositions, ImageFirst, ImageEnd, ImagePositions);
		SpliceWindow(R.Emojis, EmojiFirst, EmojiEnd, KeptResult.Emojis);
		SpliceWindow(UnplacedEmojiPositions, EmojiFirst, EmojiEnd, EmojiPositions);
		SpliceWindow(R.Segments, SegmentFirst, SegmentEnd, KeptResult.Segments);
		SpliceWindow(UnplacedSegmentX, SegmentFirst, SegmentEnd, SegmentX);
		SpliceWindow(UnplacedCaretPositions, CaretFirst, CaretEnd, NewCarets);

		TArray<uint64> NewSerials;
		for (int32 M = 0; M < Middle.Num(); ++M)
		{
			NewSerials.Add(++GTextLineSerial);
		}
		SpliceWindow(R.Lines, Prefix, KeptMiddleEnd, KeptResult.Lines);
		SpliceWindow(R.LineSerials, Prefix, KeptMiddleEnd, NewSerials);


		for (FVessaTextLineLayout& Line : Middle)
		{
			Line.FirstGlyph += GlyphFirst;
			Line.EndGlyph += GlyphFirst;
			Line.FirstImage += ImageFirst;
			Line.EndImage += ImageFirst;
			Line.FirstEmoji += EmojiFirst;
			Line.EndEmoji += EmojiFirst;
			Line.FirstSegment += SegmentFirst;
			Line.EndSegment += SegmentFirst;
			Line.FirstUnplacedCaret += CaretFirst;
			Line.EndUnplacedCaret += CaretFirst;
		}
	}

	// The line records: the prefix as it was, the new lines, the suffix moved by how much each
	// window grew. A long text has hundreds of lines: they are taken over in three copies.
	LineLayouts.Reset(NewCount);
	LineLayouts.Append(KL.GetData(), Prefix);
	LineLayouts.Append(Middle.GetData(), Middle.Num());
	LineLayouts.Append(KL.GetData() + KeptMiddleEnd, SuffixCount);
	FVessaTextLineLayout* const SuffixLines = LineLayouts.GetData() + NewMiddleEnd;
	for (int32 Q = 0; Q < SuffixCount; ++Q)
	{
		FVessaTextLineLayout& Line = SuffixLines[Q];
		Line.FirstGlyph += GlyphDelta;
		Line.EndGlyph += GlyphDelta;
		Line.FirstImage += ImageDelta;
		Line.EndImage += ImageDelta;
		Line.FirstEmoji += EmojiDelta;
		Line.EndEmoji += EmojiDelta;
		Line.FirstSegment += SegmentDelta;
		Line.EndSegment += SegmentDelta;
		Line.FirstUnplacedCaret += CaretDelta;
		Line.EndUnplacedCaret += CaretDelta;

		// A moved line says so: its indices and its serial are new.
		const int32 Index = NewMiddleEnd + Q;
		// In locals: the stores below could otherwise alias the shift and read it again per item.
		const int32 ElementShift = Suffix[Q].ElementShift;
		const int32 SourceShift = Suffix[Q].SourceShift;
		if (ElementShift == 0 && SourceShift == 0 && Index == KeptMiddleEnd + Q)
		{
			continue;
		}
		if (!bLaterGlyphsRenumbered)
		{
			FVessaTextDisplayGlyph* const Glyphs = R.Glyphs.GetData();
			for (int32 G = Line.FirstGlyph; G < Line.EndGlyph; ++G)
			{
				FVessaTextDisplayGlyph& Glyph = Glyphs[G];
				Glyph.Element += ElementShift;
				Glyph.SourceIndex += SourceShift;
				Glyph.Line = Index;
			}
		}
		TArray<FVessaTextCaretStop>& LineStops = R.Lines[Index];
		if (SourceShift != 0)
		{
			IncrementalLayout_ShiftStopSources(LineStops.GetData(), LineStops.Num(), SourceShift);
		}
		FVessaTextSegment* const Segments = R.Segments.GetData();
		for (int32 K = Line.FirstSegment; K < Line.EndSegment; ++K)
		{
			Segments[K].SourceStart += SourceShift;
			Segments[K].SourceEnd += SourceShift;
			Segments[K].Line = Index;
		}
		R.LineSerials[Index] = ++GTextLineSerial;
	}

	const float Spacing = Params->FontSpace.Y;
	float Y = 0.f;
	PenY = 0.f;
	bool bPending = false;
	for (FVessaTextLineLayout& Line : LineLayouts)
	{
		Line.Y = Y;
		Y -= Line.Height + Spacing;
		PenY += Line.Height + Spacing;
		bPending |= Line.bGlyphsPending;
	}
	RelaidLineBits.Init(false, NewCount);
	for (int32 I = Prefix; I < NewMiddleEnd && !bSpliced; ++I)
	{
		RelaidLineBits[I] = true;
	}
	R.bGlyphsPending = bPending;
	KeptResult.Reset();
	return true;
}
