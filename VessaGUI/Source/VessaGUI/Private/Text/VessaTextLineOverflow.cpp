// Cutting a line that does not fit: hiding its last pieces, ending it with "…", or replacing
// pieces around its middle by "…". Hidden pieces keep their display glyphs with their marks
// cleared, so glyph ranges of the line stay as line layout made them.
#include "Fonts/VessaUIFontData_BaseObject.h"
#include "Text/VessaTextLayoutContext.h"

#include <cmath>

namespace
{
// Slack added to each limit a width is tested against, so rounding in summed advances doesn't cut
// a line that fits exactly: a piece ending at 100.00005 still fits a width of 100.
constexpr float SizeToleranceTextLineOverflow = 0.0001f;
constexpr uint32 EllipsisCodePoint = 0x2026;

enum : uint8
{
	// Compared directly with Params->OverflowType, so these numbers must stay equal to the values
	// that setting uses.
	OverflowTruncate = 2,
	OverflowEllipsis = 3,
	OverflowMiddleEllipsis = 4,
};

// Extra lies to the right of a piece in left-to-right text and to its left in right-to-left text,
// so there the piece proper begins at X + Extra.
float PieceStart(const FVessaTextLinePiece& Piece)
{
	return Piece.bRtl ? Piece.X + Piece.Extra : Piece.X;
}

// Distance from the line's logical start to the far side of the piece, without its Extra, so that
// both directions can be tested against one limit. Right to left with PenEnd 200, X 40 and Extra 2
// it is 200 - 42 = 158.
float PieceFarEdge(const FVessaTextLinePiece& Piece, bool bRtl, float PenEnd)
{
	return bRtl ? PenEnd - PieceStart(Piece) : PieceStart(Piece) + Piece.Width;
}

// Covers what the measured glyph depends on. Colour is left out on purpose: PlaceEllipsis takes
// the display style from the element's own record, so one measured ellipsis can serve differently
// coloured text.
bool SameEllipsisStyle(const FVessaTextCharStyle& A, const FVessaTextCharStyle& B)
{
	return A.FontSize == B.FontSize && A.bBold == B.bBold && A.bItalic == B.bItalic && A.Language == B.Language;
}
} // namespace

// Counts pieces in logical order up to the first non-blank one that passes Limit. Whitespace is
// never tested, so blanks hanging over the edge don't overflow a line. With "ab" ending at 30, a
// space at 35, "cd" at 60 and Limit 50 the result is 2, the space included. An empty line gives 0,
// which equals its piece count and so means "all fit".
int32 FVessaTextLayoutContext::CountFittingPieces(float Limit, bool bRtl, float PenEnd) const
{
	const int32 N = Pieces.Num();
	for (int32 I = 0; I < N; ++I)
	{
		const FVessaTextLinePiece& Piece = Pieces[bRtl ? N - 1 - I : I];
		if (Piece.bWhitespace)
		{
			continue;
		}
		if (PieceFarEdge(Piece, bRtl, PenEnd) > Limit + SizeToleranceTextLineOverflow)
		{
			return I;
		}
	}
	return N;
}

// Cuts the current line at its logical end. bStop asks for the cut even when every piece fits.
// FirstGlyph, FirstImage and FirstEmoji must be the output positions where this line begins,
// because the final shift moves everything from there to the end of the arrays.
void FVessaTextLayoutContext::TruncateLine(int32 Segment, bool bRtl, float PenEnd, float BaselineY, bool bStop, int32 FirstGlyph,
	int32 FirstImage, int32 FirstEmoji)
{
	const uint8 Overflow = Params->OverflowType;
	if (!VessaUI::IsCutOverflow(Overflow) || bTruncated)
	{
		return;
	}
	// The middle is cut only when auto wrap is off. With it on, this mode ends the line like the
	// plain ellipsis if the text wraps, and otherwise cuts without one.
	if (Overflow == OverflowMiddleEllipsis && !Params->bAutoWrapText)
	{
		ApplyMiddleEllipsis(Segment, bRtl, PenEnd, BaselineY);
		return;
	}
	const float Width = Params->ContentWidth;
	const int32 N = Pieces.Num();
	int32 Fitting = CountFittingPieces(Width, bRtl, PenEnd);
	if (Fitting == N && !bStop)
	{
		return;
	}
	// The context's own flag makes later calls return at the top, so one line at most is cut by
	// this path.
	bTruncated = true;
	Output->bTruncated = true;
	bRecordTruncation = true;
	const bool bWantEllipsis = Overflow == OverflowEllipsis || (Overflow == OverflowMiddleEllipsis && IsWrapping());
	// Reached through bStop with nothing too wide: the flags are the whole result, and no piece is
	// touched.
	if (Overflow == OverflowTruncate && Fitting == N)
	{
		return;
	}
	auto Logical = [this, bRtl, N](int32 I) -> FVessaTextLinePiece& { return Pieces[bRtl ? N - 1 - I : I]; };

	// The ellipsis takes its style from the last non-blank piece that fits, so it looks like the
	// text it follows.
	int32 StyleElement = -1;
	for (int32 I = Fitting - 1; I >= 0 && StyleElement < 0; --I)
	{
		if (!Logical(I).bWhitespace)
		{
			StyleElement = Logical(I).FirstElement;
		}
	}
	// With no such piece the first logical piece gives the style, and on a line without pieces the
	// segment's first element does. When the text has no elements the minimum is -1, which skips
	// the ellipsis below.
	if (StyleElement < 0)
	{
		StyleElement = N > 0 ? Logical(0).FirstElement : FMath::Min(LineSegments[Segment].First, NumElements() - 1);
	}

	bool bPlaceEllipsis = false;
	FVessaTextEllipsisGlyph Glyph;
	if (bWantEllipsis && StyleElement >= 0)
	{
		Glyph = MakeEllipsisGlyph(StyleElement);
		// Pieces are counted again with room reserved: at Width 100 and an advance of 12 they must
		// end by 88. An ellipsis wider than the line is not placed, and Fitting drops to 0 so that
		// everything is hidden.
		if (Glyph.Advance <= Width + SizeToleranceTextLineOverflow)
		{
			Fitting = CountFittingPieces(Width - Glyph.Advance, bRtl, PenEnd);
			bPlaceEllipsis = true;
		}
		else
		{
			Fitting = 0;
		}
	}

	HiddenImages.Reset();
	HiddenEmojis.Reset();
	// Image and emoji indices are gathered first and removed after the loop, since a removal in
	// between would shift the indices held by pieces still to be hidden.
	for (int32 I = Fitting; I < N; ++I)
	{
		HidePiece(Logical(I), HiddenImages, HiddenEmojis);
	}
	RemoveHiddenInlineObjects(HiddenImages, HiddenEmojis);

	// Blanks just before the cut lose their marks too, but their pieces are not flagged as hidden.
	for (int32 I = Fitting - 1; I >= 0 && Logical(I).bWhitespace; --I)
	{
		const FVessaTextLinePiece& Piece = Logical(I);
		for (int32 G = Piece.FirstGlyph; G < Piece.EndGlyph; ++G)
		{
			Result->ClearMarks(Output->Glyphs[G]);
		}
	}

	// Finds the outer edge of the kept text. Blanks are skipped so the ellipsis sits against the
	// last word: a piece at X 0 with Width 30 and Extra 2 puts it at 32.
	float Edge = bRtl ? PenEnd : 0.f;
	for (int32 I = 0; I < Fitting; ++I)
	{
		const FVessaTextLinePiece& Piece = Logical(I);
		if (Piece.bWhitespace)
		{
			continue;
		}
		Edge = bRtl ? FMath::Min(Edge, Piece.X) : FMath::Max(Edge, Piece.X + Piece.Width + Piece.Extra);
	}

	const float Spacing = Params->FontSpace.X;
	float Dx = 0.f;
	if (bPlaceEllipsis)
	{
		// The ellipsis must be appended before OffsetLinePieces so that it moves with the line.
		// Right to left with Edge 60, advance 12 and spacing 2 it is placed at 48 and Dx is -46,
		// which brings it to X = 2, the room its spacing takes on the left.
		PlaceEllipsis(Segment, StyleElement, Glyph, bRtl ? Edge - Glyph.Advance : Edge, bRtl, BaselineY);
		Dx = bRtl ? Spacing - (Edge - Glyph.Advance) : 0.f;
	}
	else
	{
		// Without an ellipsis a right-to-left line is moved so that its leftmost kept edge is at
		// 0.
		Dx = bRtl ? -Edge : 0.f;
	}
	OffsetLinePieces(FirstGlyph, FirstImage, FirstEmoji, Dx);
}

// Chooses a range of logical pieces [CutFirst, CutEnd), closes the gap to the ellipsis width, then
// hides the range. Text before the cut keeps its place, so no shift of the whole line follows.
void FVessaTextLayoutContext::ApplyMiddleEllipsis(int32 Segment, bool bRtl, float PenEnd, float BaselineY)
{
	const float Width = Params->ContentWidth;
	const int32 Count = Pieces.Num();
	if (CountFittingPieces(Width, bRtl, PenEnd) == Count)
	{
		return;
	}
	// The context's bTruncated is left alone here, so later lines can still be cut in their own
	// middle.
	Output->bTruncated = true;
	auto Logical = [this, bRtl, Count](int32 I) -> FVessaTextLinePiece& { return Pieces[bRtl ? Count - 1 - I : I]; };

	// Trailing whitespace takes no part in choosing the cut, but it is still among the Count
	// pieces that move with the tail.
	int32 N = Count;
	while (N > 0 && Logical(N - 1).bTrailingWhitespace)
	{
		--N;
	}
	if (N == 0)
	{
		return;
	}
	TArray<float, TInlineAllocator<64>> Widths;
	float Total = 0.f;
	for (int32 I = 0; I < N; ++I)
	{
		Widths.Add(Logical(I).Width + Logical(I).Extra);
		Total += Widths.Last();
	}

	// The cut starts at the piece over the middle and grows on the side that keeps the halves
	// nearer in width.
	int32 CutFirst = 0;
	float Left = 0.f;
	// Widths 10, 20, 30, 20 total 80: Left grows to 30 and stops at the third piece, as 30 + 30
	// passes 40, which leaves Right at 20. The bound on CutFirst keeps at least one piece in the
	// cut.
	while (CutFirst + 1 < N && Left + Widths[CutFirst] <= Total * 0.5f)
	{
		Left += Widths[CutFirst];
		++CutFirst;
	}
	int32 CutEnd = CutFirst + 1;
	float Right = Total - Left - Widths[CutFirst];

	const float Spacing = Params->FontSpace.X;
	FVessaTextEllipsisGlyph Glyph;
	int32 StyleElement = -1;
	// Each turn that doesn't end the loop adds one piece to the cut, so it finishes at the latest
	// when all N pieces are cut.
	for (;;)
	{
		// The style comes from the nearest non-blank piece left of the cut, then right of it, then
		// from the first piece. It is looked up each turn because the cut may have swallowed the
		// previous choice, and a new style can change the ellipsis width.
		int32 Candidate = -1;
		for (int32 I = CutFirst - 1; I >= 0 && Candidate < 0; --I)
		{
			Candidate = Logical(I).bWhitespace ? -1 : Logical(I).FirstElement;
		}
		for (int32 I = CutEnd; I < N && Candidate < 0; ++I)
		{
			Candidate = Logical(I).bWhitespace ? -1 : Logical(I).FirstElement;
		}
		if (Candidate < 0)
		{
			Candidate = Logical(0).FirstElement;
		}
		if (StyleElement < 0 || !SameEllipsisStyle(StyleOf(ElementRecords[StyleElement]), StyleOf(ElementRecords[Candidate])))
		{
			Glyph = MakeEllipsisGlyph(Candidate);
			StyleElement = Candidate;
		}
		const float F = Glyph.Advance + Spacing;
		if (F + Left + Right <= Width + SizeToleranceTextLineOverflow || (CutFirst == 0 && CutEnd == N))
		{
			break;
		}
		const bool bRightLeft = CutEnd < N;
		const bool bLeftLeft = CutFirst > 0;
		// Compares how uneven the halves would be after dropping a piece on either side. With Left
		// 30, Right 20 and both neighbours 20 wide, dropping left leaves a difference of 10 and
		// dropping right 30, so the left one goes. A tie drops the right one.
		if (bRightLeft && (!bLeftLeft || std::fabs(Left - Widths[CutFirst - 1] - Right) >= std::fabs(Left - (Right - Widths[CutEnd]))))
		{
			Right -= Widths[CutEnd];
			++CutEnd;
		}
		else
		{
			--CutFirst;
			Left -= Widths[CutFirst];
		}
	}
	// Blanks bordering the cut join it, so the ellipsis touches words on both sides.
	while (CutFirst > 0 && Logical(CutFirst - 1).bWhitespace)
	{
		--CutFirst;
	}
	while (CutEnd < N && Logical(CutEnd).bWhitespace)
	{
		++CutEnd;
	}
	bool bPlaceEllipsis = true;
	if (Glyph.Advance > Width + SizeToleranceTextLineOverflow)
	{
		CutFirst = 0;
		CutEnd = N;
		bPlaceEllipsis = false;
	}

	// P is the cut's edge towards the logical start and Q the point where text resumes. Left to
	// right with P 30, spacing 2 and advance 12, Q is 44.
	const FVessaTextLinePiece& FirstCut = Logical(CutFirst);
	const float P = bRtl ? FirstCut.X + FirstCut.Width + FirstCut.Extra : FirstCut.X;
	const float Gap = bPlaceEllipsis ? Spacing + Glyph.Advance : 0.f;
	const float Q = bRtl ? P - Gap : P + Gap;
	const int32 SegmentFirst = LineSegments[Segment].First;
	if (CutEnd < Count)
	{
		const FVessaTextLinePiece& Resume = Logical(CutEnd);
		const float Delta = bRtl ? Q - (Resume.X + Resume.Width + Resume.Extra) : Q - Resume.X;
		// Glyphs, inline objects, caret positions and the piece itself must move by the same
		// Delta, or hit positions would part from what is drawn.
		for (int32 I = CutEnd; I < Count && Delta != 0.f; ++I)
		{
			FVessaTextLinePiece& Piece = Logical(I);
			for (int32 G = Piece.FirstGlyph; G < Piece.EndGlyph; ++G)
			{
				Output->Glyphs[G].X += Delta;
			}
			if (Piece.ImageIndex >= 0)
			{
				Output->ImageTags[Piece.ImageIndex].Position.X += Delta;
			}
			if (Piece.EmojiIndex >= 0)
			{
				Output->Emojis[Piece.EmojiIndex].Position.X += Delta;
			}
			for (int32 J = Piece.FirstElement; J < Piece.EndElement; ++J)
			{
				CaretX[J - SegmentFirst] += Delta;
			}
			Piece.X += Delta;
		}
	}

	// The second half of a newline pair is passed over, so this is the element whose hiding
	// decides where the end caret goes.
	int32 LastElement = -1;
	for (int32 J = LineSegments[Segment].End - 1; J >= SegmentFirst; --J)
	{
		if (!ElementRecords[J].bNewlinePairSecond)
		{
			LastElement = J;
			break;
		}
	}
	HiddenImages.Reset();
	HiddenEmojis.Reset();
	for (int32 I = CutFirst; I < CutEnd; ++I)
	{
		FVessaTextLinePiece& Piece = Logical(I);
		for (int32 J = Piece.FirstElement; J < Piece.EndElement; ++J)
		{
			// Carets of hidden elements gather at the near side of the ellipsis. If the line's
			// last element is hidden, its end caret goes to the far side instead.
			CaretX[J - SegmentFirst] = P;
			if (J == LastElement)
			{
				EndCaretX = Q;
				bEndCaretOverride = true;
			}
		}
		HidePiece(Piece, HiddenImages, HiddenEmojis);
	}
	RemoveHiddenInlineObjects(HiddenImages, HiddenEmojis);
	if (bPlaceEllipsis)
	{
		PlaceEllipsis(Segment, StyleElement, Glyph, bRtl ? P - Glyph.Advance : P, bRtl, BaselineY);
	}
}

// Measures the ellipsis in an element's style, reusing the previous result while size, weight,
// slant and language agree.
FVessaTextEllipsisGlyph FVessaTextLayoutContext::MakeEllipsisGlyph(int32 Element)
{
	const FVessaTextElementRecord& Record = ElementRecords[Element];
	if (EllipsisStyleElement >= 0 && ElementRecords.IsValidIndex(EllipsisStyleElement) &&
		SameEllipsisStyle(StyleOf(ElementRecords[EllipsisStyleElement]), StyleOf(Record)))
	{
		return Ellipsis;
	}
	const FVessaTextCharStyle& Style = StyleOf(Record);
	FVessaTextEllipsisGlyph Out;
	bool bMade = false;
	if (bComplexShaping)
	{
		bool bAnyFace = false;
		const int32 FaceCount = FMath::Max(Font->GetStyleFontBaseIndex(), 1);
		// Shaping is tried only if one of the font's own style faces has the character; otherwise
		// the lookup by cluster below picks a face.
		for (int32 Face = 0; Face < FaceCount && !bAnyFace; ++Face)
		{
			bAnyFace = Font->HasGlyph(Face, EllipsisCodePoint);
		}
		if (bAnyFace)
		{
			TArray<FVessaShapeChar> Chars;
			FVessaShapeChar& Char = Chars.AddDefaulted_GetRef();
			Char.CodePoint = EllipsisCodePoint;
			Char.Size = Style.FontSize;
			Char.bBold = Style.bBold;
			Char.bItalic = Style.bItalic;
			Char.CultureIndex = Record.CultureIndex;
			FVessaShapeParams ShapeParams;
			ShapeParams.Font = Font;
			ShapeParams.bKerning = bKerning;
			ShapeParams.bLigatures = bLigatures;
			ShapeParams.FlowDirection = Params->FlowDirection;
			ShapeParams.Cultures = &Cultures;
			ShapeParams.bAllowColorFaces = Params->bColorFaces;
			TArray<FVessaShapedRun> Runs;
			uint8 bRtl = 0;
			if (VessaUI::ShapeTextRun(Chars, ShapeParams, Runs, bRtl) && !Runs.IsEmpty() && !Runs[0].Glyphs.IsEmpty())
			{
				const FVessaShapedRun& Run = Runs[0];
				const FVessaShapedGlyph& First = Run.Glyphs[0];
				const float Scale = Run.Size * Run.FaceScale;
				Out.MetricsIndex = GetGlyphMetricsIndex(First.FaceIndex, First.GlyphId, Scale, Run.bSyntheticBold != 0, Run.bColorFace != 0);
				// Metrics and face come from the first shaped glyph alone, while the advance sums
				// all glyphs of all runs.
				for (const FVessaShapedRun& Each : Runs)
				{
					for (const FVessaShapedGlyph& G : Each.Glyphs)
					{
						Out.Advance += G.XAdvance;
					}
				}
				Out.Face = First.FaceIndex;
				Out.FontSize = Scale;
				Out.bSyntheticBold = Run.bSyntheticBold != 0;
				Out.bSyntheticItalic = Style.bItalic && (FaceStyleBits(First.FaceIndex) & 2) == 0;
				bMade = true;
			}
		}
	}
	if (!bMade)
	{
		const int32 Code = int32(EllipsisCodePoint);
		const FVessaClusterFontChoice Choice = ResolveClusterFace(&Code, 1, Style, Record.CultureIndex);
		const int32 Face = Choice.Face;
		const bool bColor = IsColorFace(Face);
		const uint8 Bits = FaceStyleBits(Face);
		Out.Face = Face;
		Out.FontSize = FaceScaleOf(Face) * Style.FontSize;
		// Bits 1 and 2 say the face is already bold or italic, so a style is synthesised only
		// where the face lacks it. Colour faces are not emboldened.
		Out.bSyntheticBold = Style.bBold && !bColor && (Bits & 1) == 0;
		Out.bSyntheticItalic = Style.bItalic && (Bits & 2) == 0;
		Out.MetricsIndex = GetCharMetricsIndex(0, Code, Face, Out.FontSize, Out.bSyntheticBold, bColor);
		Out.Advance = GlyphMetrics[Out.MetricsIndex].Advance;
	}
	Out.bProvisional = GlyphMetrics[Out.MetricsIndex].bPending != 0;
	// A provisional glyph is asked again next time: it may be final by then.
	if (!Out.bProvisional)
	{
		Ellipsis = Out;
		EllipsisStyleElement = Element;
	}
	return Out;
}

// Appends the glyph after the existing ones, so glyph ranges held by pieces stay valid. It borrows
// the element and source index of the text it is styled after.
void FVessaTextLayoutContext::PlaceEllipsis(int32 Segment, int32 Element, const FVessaTextEllipsisGlyph& EllipsisIn, float X, bool bRtl,
	float BaselineY)
{
	const FVessaTextElementRecord& Record = ElementRecords[Element];
	const float Spacing = Params->FontSpace.X;
	const FVessaTextVerticalMetrics M = GetVerticalMetrics(EllipsisIn.FontSize, EllipsisIn.Face);
	FVessaTextDisplayGlyph& Glyph = Output->Glyphs.AddDefaulted_GetRef();
	Glyph.Kind = 0;
	Glyph.CodePoint = int32(EllipsisCodePoint);
	Glyph.Element = Element;
	Glyph.SourceIndex = Elements[Element].SourceIndex;
	Glyph.Line = Segment;
	Glyph.X = X;
	Glyph.Y = BaselineY + StyleOf(Record).BaselineOffset;
	Glyph.MetricsIndex = EllipsisIn.MetricsIndex;
	Glyph.Advance = Spacing + EllipsisIn.Advance;
	// Right to left the spacing lies left of the glyph, hence the negative adjustment that matches
	// the shift in TruncateLine.
	Glyph.Adjust = bRtl ? -Spacing : 0.f;
	FVessaTextGlyphLook Look;
	Look.Style = MakeDisplayStyle(Record);
	Look.Style.bSyntheticBold = EllipsisIn.bSyntheticBold;
	Look.Style.bSyntheticItalic = EllipsisIn.bSyntheticItalic;
	Look.FontSize = EllipsisIn.FontSize;
	Look.Ascent = M.Ascent;
	Look.Descent = M.Descent;
	Glyph.Look = Result->AddLook(Look);
	Glyph.bMetricsFinal = !EllipsisIn.bProvisional;
	Glyph.bVisible = false;
	AddDecorations(Glyph, Record, 0.f);
	if (EllipsisIn.bProvisional)
	{
		Output->bGlyphsPending = true;
	}
	EllipsisGlyph = Output->Glyphs.Num() - 1;
}

// Empties a piece without removing its glyph entries. Its inline objects are handed to the
// caller's lists, which must then go through RemoveHiddenInlineObjects.
void FVessaTextLayoutContext::HidePiece(FVessaTextLinePiece& Piece, TArray<int32>& Images, TArray<int32>& Emojis)
{
	Piece.bHidden = true;
	const bool bExcludePaint = bHasMarkupPaint && Output == Result;
	for (int32 G = Piece.FirstGlyph; G < Piece.EndGlyph; ++G)
	{
		FVessaTextDisplayGlyph& Glyph = Output->Glyphs[G];
		Result->ClearMarks(Glyph);
		Glyph.bMetricsFinal = false;
		Glyph.bVisible = false;
		if (bExcludePaint)
		{
			ExcludeFromPaint(G);
		}
	}
	if (Piece.ImageIndex >= 0)
	{
		Images.Add(Piece.ImageIndex);
		// With -1 the piece no longer names a record, and the later renumbering passes it by.
		Piece.ImageIndex = -1;
	}
	if (Piece.EmojiIndex >= 0)
	{
		Emojis.Add(Piece.EmojiIndex);
		Piece.EmojiIndex = -1;
	}
}

void FVessaTextLayoutContext::RemoveHiddenInlineObjects(TArray<int32>& Images, TArray<int32>& Emojis)
{
	// From the highest index down, so the indices still to go stay valid.
	Images.Sort([](int32 A, int32 B) { return A > B; });
	for (const int32 I : Images)
	{
		Output->ImageTags.RemoveAt(I);
	}
	Emojis.Sort([](int32 A, int32 B) { return A > B; });
	for (const int32 I : Emojis)
	{
		Output->Emojis.RemoveAt(I);
	}
	// Pieces after a removed record point one lower.
	for (FVessaTextLinePiece& Piece : Pieces)
	{
		// The descending order matters here as well. After removing 1 and 3, index 4 becomes 3 and
		// then 2; taken upwards, it would stop at 3.
		for (const int32 I : Images)
		{
			Piece.ImageIndex -= (Piece.ImageIndex > I) ? 1 : 0;
		}
		for (const int32 I : Emojis)
		{
			Piece.EmojiIndex -= (Piece.EmojiIndex > I) ? 1 : 0;
		}
	}
	Images.Reset();
	Emojis.Reset();
}

// Moves everything from the given positions to the end of the output, so it is correct only while
// this line is the last one there. CaretX and Pieces hold just the current line and are moved
// whole.
void FVessaTextLayoutContext::OffsetLinePieces(int32 FirstGlyph, int32 FirstImage, int32 FirstEmoji, float Dx)
{
	if (Dx == 0.f)
	{
		return;
	}
	for (int32 G = FirstGlyph; G < Output->Glyphs.Num(); ++G)
	{
		Output->Glyphs[G].X += Dx;
	}
	for (int32 I = FirstImage; I < Output->ImageTags.Num(); ++I)
	{
		Output->ImageTags[I].Position.X += Dx;
	}
	for (int32 I = FirstEmoji; I < Output->Emojis.Num(); ++I)
	{
		Output->Emojis[I].Position.X += Dx;
	}
	for (float& X : CaretX)
	{
		X += Dx;
	}
	for (FVessaTextLinePiece& Piece : Pieces)
	{
		Piece.X += Dx;
	}
}
