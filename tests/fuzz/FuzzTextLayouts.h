/*
 * Compares two layouts in step, from glyphs through lines and segments to the totals, and aborts
 * at the first difference with a message naming the kind of thing that differs. The parts come
 * before the rectangles and sizes, so a misplaced glyph is reported as such and not as a wrong
 * total.
 */
#pragma once
// What the text fuzz programs check of a layout kept from edits: that it agrees with a layout of
// the same text from nothing in every glyph, caret stop, segment and rectangle.
#include "FuzzSupport.h"
#include "Text/VessaTextLayoutResult.h"

inline void MvFuzzCheckSameLayout(const FVessaTextLayoutResult& A, const FVessaTextLayoutResult& B)
{
	// Each count is checked before its loop, because the loop runs to A's count and indexes B with
	// it: with five glyphs against three, it would read past B's end.
	MV_FUZZ_CHECK(A.Glyphs.Num() == B.Glyphs.Num(), "as many glyphs as a full layout");
	for (int32 G = 0; G < A.Glyphs.Num(); ++G)
	{
		const FVessaTextDisplayGlyph& X = A.Glyphs[G];
		const FVessaTextDisplayGlyph& Y = B.Glyphs[G];
		MV_FUZZ_CHECK(X.Kind == Y.Kind && X.CodePoint == Y.CodePoint && X.Element == Y.Element && X.SourceIndex == Y.SourceIndex &&
				X.Line == Y.Line && X.bVisible == Y.bVisible,
			"each glyph stands for what it stands for in a full layout");
		// Equality is exact, with no tolerance, so a position that differs only by rounding fails
		// too.
		MV_FUZZ_CHECK(X.X == Y.X && X.Y == Y.Y && X.Advance == Y.Advance && X.Adjust == Y.Adjust, "each glyph where a full layout puts it");
		// Each glyph is looked up through its own layout, so the resolved metrics, sizes and
		// colours are compared.
		MV_FUZZ_CHECK(A.MetricsOf(X) == B.MetricsOf(Y) && A.FontSizeOf(X) == B.FontSizeOf(Y) && A.StyleOf(X).Color == B.StyleOf(Y).Color &&
				A.UnderlineOf(X) == B.UnderlineOf(Y) && A.StrikethroughOf(X) == B.StrikethroughOf(Y),
			"each glyph drawn as in a full layout");
	}
	MV_FUZZ_CHECK(A.Lines.Num() == B.Lines.Num(), "as many lines as a full layout");
	for (int32 L = 0; L < A.Lines.Num(); ++L)
	{
		// Lines may hold different numbers of stops, so this check is repeated for every line.
		MV_FUZZ_CHECK(A.Lines[L].Num() == B.Lines[L].Num(), "as many caret stops on each line as a full layout");
		for (int32 S = 0; S < A.Lines[L].Num(); ++S)
		{
			const FVessaTextCaretStop& X = A.Lines[L][S];
			const FVessaTextCaretStop& Y = B.Lines[L][S];
			MV_FUZZ_CHECK(X.X == Y.X && X.Y == Y.Y && X.SourceIndex == Y.SourceIndex, "each caret stop as in a full layout");
		}
	}
	MV_FUZZ_CHECK(A.Segments.Num() == B.Segments.Num(), "as many segments as a full layout");
	for (int32 S = 0; S < A.Segments.Num(); ++S)
	{
		const FVessaTextSegment& X = A.Segments[S];
		const FVessaTextSegment& Y = B.Segments[S];
		MV_FUZZ_CHECK(X.Line == Y.Line && X.SourceStart == Y.SourceStart && X.SourceEnd == Y.SourceEnd && X.X0 == Y.X0 && X.X1 == Y.X1 &&
				X.bRtl == Y.bRtl,
			"each segment as in a full layout");
	}
	MV_FUZZ_CHECK(A.LineRects == B.LineRects && A.TextRect == B.TextRect && A.BoxRect == B.BoxRect, "the rectangles of a full layout");
	MV_FUZZ_CHECK(A.TextSize == B.TextSize && A.VisibleCharCount == B.VisibleCharCount && A.ElementCount == B.ElementCount &&
			A.bTruncated == B.bTruncated,
		"the size and counts of a full layout");
	// Tag ranges are compared by content, emoji by number.
	MV_FUZZ_CHECK(A.CustomTagElementRanges == B.CustomTagElementRanges && A.Emojis.Num() == B.Emojis.Num(), "the tags and emoji of a full layout");
}
