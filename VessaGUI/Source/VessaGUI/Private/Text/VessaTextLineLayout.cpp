// Line layout: every line segment becomes a line of placed glyphs, inline objects, caret stops
// and selection segments, laid out with its top at y = 0 and its pen starting at x = 0; the
// placement stage moves the lines to their final places afterwards.
#include "Fonts/VessaUIFontData_BaseObject.h"
#include "Text/VessaRichTextReader.h"
#include "Text/VessaTextEditMode.h"
#include "Text/VessaTextLayoutContext.h"

#include <algorithm>
#include <bit>
#include <limits>

namespace
{
constexpr float SizeTolerance = 0.0001f;

enum : uint8
{
	HAlignLeft = 0,
	HAlignCenter = 1,
	HAlignRight = 2,
	HAlignJustify = 3,
};
enum : uint8
{
	JustifyAuto = 0,
	JustifyInterWord = 1,
	JustifyInterCharacter = 2,
	JustifyNone = 3,
};
enum : uint8
{
	LastLineCenter = 2,
	LastLineEnd = 3,
	LastLineJustify = 4,
};

bool IsSkipped(const FVessaTextElementRecord& Record)
{
	return Record.bNewlinePairSecond;
}

// Multiples of 1/128 below 2^17 add and subtract without rounding.
bool LineLayout_OnGrid(float Value)
{
	const float Scaled = Value * 128.f;
	return FMath::Abs(Value) < 131072.f && Scaled == FMath::FloorToFloat(Scaled);
}
} // namespace

namespace VessaTextEdit
{
bool AreLineElementsMovable(const FVessaTextLayoutContext& C, int32 First, int32 End)
{
	for (int32 J = First; J < End; ++J)
	{
		const FVessaTextElementRecord& R = C.ElementRecords[J];
		// A unit of more than one caret stop places its inner stops at fractions of its width.
		if (R.bNewlinePairSecond || R.BidiLevel != 0 || R.bParagraphRtl || R.bTab || R.bInlineImage || R.bEmoji ||
			(J != First && !R.bUnitStart && R.bCaretStop) || R.GlyphAdvance < 0.f || !LineLayout_OnGrid(R.GlyphAdvance) ||
			R.LetterSpacing < 0.f || !LineLayout_OnGrid(R.LetterSpacing))
		{
			return false;
		}
		for (int32 G = R.FirstGlyph; G < R.FirstGlyph + R.GlyphCount; ++G)
		{
			if (!C.Glyphs.IsValidIndex(G) || !LineLayout_OnGrid(C.Glyphs[G].Advance) || !LineLayout_OnGrid(C.Glyphs[G].OffsetX))
			{
				return false;
			}
		}
	}
	return true;
}

bool IsMovableLinePen(float Pen)
{
	return Pen >= 0.f && LineLayout_OnGrid(Pen);
}

bool IsMovableLineOffset(float Dx, float EndPen)
{
	return LineLayout_OnGrid(Dx) && LineLayout_OnGrid(EndPen + Dx);
}

float AlignLine(const FVessaTextLayoutParams& P, float R)
{
	const float L = 0.f;
	const float Width = P.ContentWidth;
	return P.HAlign == HAlignCenter ? Width * 0.5f - (L + R) * 0.5f : P.HAlign == HAlignRight ? Width - R : -L;
}
} // namespace VessaTextEdit

namespace VessaUI
{
bool IsCjkJustifyCodePoint(int32 C)
{
	return (C >= 0x2E80 && C <= 0x312F) || (C >= 0x3190 && C <= 0x4DBF) || (C >= 0x4E00 && C <= 0x9FFF) || (C >= 0xF900 && C <= 0xFAFF) ||
		(C >= 0xFE30 && C <= 0xFE4F) || (C >= 0xFF00 && C <= 0xFF60) || (C >= 0xFFE0 && C <= 0xFFE6) || (C >= 0x20000 && C <= 0x3134F);
}

bool IsCutOverflow(uint8 OverflowType)
{
	return OverflowType == 2 || OverflowType == 3 || OverflowType == 4;
}
} // namespace VessaUI

FVessaTextVerticalMetrics FVessaTextLayoutContext::LookUpVerticalMetrics(float Size, int32 Face)
{
	const uint64 Key = (uint64(std::bit_cast<uint32>(Size)) << 32) | uint32(Face);
	FVessaTextVerticalMetrics Metrics;
	if (const FVessaTextVerticalMetrics* Known = VerticalMetricsCache.Find(Key))
	{
		Metrics = *Known;
	}
	else
	{
		// A face that cannot say is measured by the font's own metrics.
		if (!Font->GetVerticalMetrics(Face, Size, Metrics.Ascent, Metrics.Descent, Metrics.LineHeight))
		{
			Metrics.Ascent = Font->GetAscender(Size);
			Metrics.Descent = Font->GetDescender(Size);
			Metrics.LineHeight = Font->GetLineHeight(Size);
		}
		VerticalMetricsCache.Add(Key, Metrics);
	}
	MetricsCacheSize = Size;
	MetricsCacheFace = Face;
	MetricsCacheAscent = Metrics.Ascent;
	MetricsCacheDescent = Metrics.Descent;
	MetricsCacheLineHeight = Metrics.LineHeight;
	return Metrics;
}

void FVessaTextLayoutContext::ComputeLineMetrics(int32 SegmentIndex, float& OutTop, float& OutBottom)
{
	const FVessaTextLineSegment& Segment = LineSegments[SegmentIndex];
	const FVessaTextVerticalMetrics Base = GetVerticalMetrics(EffectiveFontSize, 0);
	const float Half = (Base.LineHeight * LineSpacingPercent - Base.Ascent - Base.Descent) * 0.5f;
	float Top = Half + Base.Ascent;
	float Bottom = Half + Base.Descent;
	// Objects centred or hung from an edge only grow the line by what they lack after the text.
	int32 SetAsideCount = 0;
	const FVessaTextElementRecord* const Records = ElementRecords.GetData();
	const bool bPlain = !Params->bRichText;
	for (int32 E = Segment.First; E < Segment.End; ++E)
	{
		const FVessaTextElementRecord& Record = Records[E];
		// Plain text on the primary face is what the base metrics above already hold; its style
		// is not looked up.
		if (Record.bNewline || (bPlain && Record.Face == 0 && !Record.bInlineImage && !Record.bEmoji))
		{
			continue;
		}
		const FVessaTextCharStyle& Style = StyleOf(Record);
		const float O = Style.BaselineOffset;
		if (Record.bInlineImage)
		{
			if (Style.ImageAlign == uint8(EVessaRichTextImageAlign::Baseline))
			{
				Top = FMath::Max(Top, O + Record.Metrics.Height);
				Bottom = FMath::Max(Bottom, -O);
			}
			else
			{
				++SetAsideCount;
			}
			continue;
		}
		if (Record.bEmoji)
		{
			++SetAsideCount;
			continue;
		}
		if (!Params->bRichText && Record.Face == 0)
		{
			continue;
		}
		const float Scale = FaceScales.IsValidIndex(Record.Face) ? FaceScales[Record.Face] : 1.f;
		const FVessaTextVerticalMetrics M = GetVerticalMetrics(Scale * Style.FontSize, Record.Face);
		const float H = (M.LineHeight * LineSpacingPercent - M.Ascent - M.Descent) * 0.5f;
		Top = FMath::Max(Top, H + M.Ascent + O);
		Bottom = FMath::Max(Bottom, H + M.Descent - O);
	}
	for (int32 E = Segment.First; SetAsideCount > 0 && E < Segment.End; ++E)
	{
		const FVessaTextElementRecord& Record = Records[E];
		const bool bImage = Record.bInlineImage && StyleOf(Record).ImageAlign != uint8(EVessaRichTextImageAlign::Baseline);
		if (Record.bNewline || !(bImage || Record.bEmoji))
		{
			continue;
		}
		--SetAsideCount;
		const float Gap = Record.Metrics.Height - (Top + Bottom);
		if (Gap <= 0.f)
		{
			continue;
		}
		const uint8 Align = Record.bEmoji ? uint8(EVessaRichTextImageAlign::Middle) : StyleOf(Record).ImageAlign;
		if (Align == uint8(EVessaRichTextImageAlign::Top))
		{
			Bottom += Gap;
		}
		else if (Align == uint8(EVessaRichTextImageAlign::Bottom))
		{
			Top += Gap;
		}
		else
		{
			Top += Gap * 0.5f;
			Bottom += Gap * 0.5f;
		}
	}
	OutTop = Top;
	OutBottom = Bottom;
}

void FVessaTextLayoutContext::LayoutLines()
{
	const bool bCut = VessaUI::IsCutOverflow(Params->OverflowType);
	const bool bReuseAllowed = bUseIncrementalState && bLayoutParamsUnchanged && !bCut && !bInPlaceDisplayList && !bHasMarkupPaint;
	const bool bStopTest = bCut && Params->bAutoWrapText && Params->ContentHeight > 0.f;
	const float Spacing = Params->FontSpace.Y;
	LineLayouts.Reset();
	LineLayouts.Reserve(LineSegments.Num());
	PenY = 0.f;
	float Y = 0.f;
	for (int32 I = 0; I < LineSegments.Num(); ++I)
	{
		bool bStopHere = false;
		if (bStopTest && I + 1 < LineSegments.Num())
		{
			float Top0 = 0.f, Bottom0 = 0.f, Top1 = 0.f, Bottom1 = 0.f;
			ComputeLineMetrics(I, Top0, Bottom0);
			ComputeLineMetrics(I + 1, Top1, Bottom1);
			if (PenY + (Top0 + Bottom0) + Spacing + (Top1 + Bottom1) > Params->ContentHeight + SizeTolerance)
			{
				bStopAfterLine = true;
				bStopHere = true;
			}
		}
		FVessaTextLineLayout Line;
		Line.Y = Y;
		Line.bLastLine = I == LineSegments.Num() - 1;
		const int32 Kept = SegmentReuse.IsValidIndex(I) ? SegmentReuse[I] : -1;
		int32 ElementShift = 0;
		int32 SourceShift = 0;
		if (bReuseAllowed && Kept >= 0 && CanReuseKeptLine(I, Kept, ElementShift, SourceShift))
		{
			ReuseKeptLine(I, Kept, SourceShift, Line);
		}
		else
		{
			LayoutLine(I, Line);
		}
		LineLayouts.Add(Line);
		PenY += Spacing + CurrentLineHeight;
		if (bTruncated && bRecordTruncation)
		{
			VisibleLineCount = LineLayouts.Num();
			TruncatedHeight = PenY;
			bRecordTruncation = false;
		}
		if (bStopHere)
		{
			bStopAfterLine = false;
			break;
		}
		Y -= Spacing + CurrentLineHeight;
	}
}

void FVessaTextLayoutContext::LayoutLine(int32 Segment, FVessaTextLineLayout& OutLine)
{
	OutLine.FirstGlyph = Output->Glyphs.Num();
	OutLine.FirstImage = Output->ImageTags.Num();
	OutLine.FirstEmoji = Output->Emojis.Num();
	OutLine.FirstSegment = Output->Segments.Num();
	const bool bSavedPending = Output->bGlyphsPending;
	Output->bGlyphsPending = false;
	LayoutLineContent(Segment);
	OutLine.bGlyphsPending = Output->bGlyphsPending;
	Output->bGlyphsPending |= bSavedPending;
	OutLine.EndGlyph = Output->Glyphs.Num();
	OutLine.EndImage = Output->ImageTags.Num();
	OutLine.EndEmoji = Output->Emojis.Num();
	OutLine.EndSegment = Output->Segments.Num();
	OutLine.Height = CurrentLineHeight;
	OutLine.Top = CurrentLineTop;
	OutLine.bMovable = bCurrentLineMovable;
	// Only cutting a line hides or adds glyphs after they were placed: else the count taken
	// while placing them holds.
	int32 Visible = LineVisibleCount;
	if (VessaUI::IsCutOverflow(Params->OverflowType))
	{
		Visible = 0;
		int32 LastElement = -1;
		const FVessaTextDisplayGlyph* const Placed = Output->Glyphs.GetData();
		for (int32 G = OutLine.FirstGlyph; G < OutLine.EndGlyph; ++G)
		{
			const FVessaTextDisplayGlyph& Glyph = Placed[G];
			if (Glyph.bVisible && Glyph.Element != LastElement)
			{
				++Visible;
				LastElement = Glyph.Element;
			}
		}
	}
	OutLine.VisibleCharCount = Visible;
}

void FVessaTextLayoutContext::LayoutLineContent(int32 SegmentIndex)
{
	const FVessaTextLineSegment& Segment = LineSegments[SegmentIndex];
	const int32 S = Segment.First;
	const int32 E = Segment.End;
	const int32 B = Segment.HardBreak;
	const int32 Count = E - S;
	const bool bLastSegment = SegmentIndex == LineSegments.Num() - 1;
	// Read through plain pointers: in a function this large the compiler calls the checked
	// accessors out of line, through the PLT.
	const FVessaTextElementRecord* const Records = ElementRecords.GetData();
	const FVessaTextElement* const Items = Elements.GetData();

	LineVisibleCount = 0;
	LineVisibleElement = -1;
	float Top = 0.f, Bottom = 0.f;
	ComputeLineMetrics(SegmentIndex, Top, Bottom);
	CurrentLineHeight = Top + Bottom;
	CurrentLineTop = Top;
	const float Baseline = -Top;
	const float Centre = -(Top + Bottom) * 0.5f;

	bool bRtl = bComplexShaping && Params->FlowDirection == uint8(EVessaTextFlowDirection::RightToLeft);
	for (int32 J = S; J < E; ++J)
	{
		if (!IsSkipped(Records[J]))
		{
			bRtl = Records[J].bParagraphRtl != 0;
			break;
		}
	}
	const uint8 ParagraphLevel = bRtl ? 1 : 0;

	// Trailing white space takes the paragraph's level, so it stays at the line's logical end.
	LineLevels.SetNumUninitialized(Count);
	uint8* const Levels = LineLevels.GetData();
	for (int32 J = S; J < E; ++J)
	{
		Levels[J - S] = Records[J].BidiLevel;
	}
	int32 T = E;
	for (int32 J = E - 1; J >= S; --J)
	{
		const FVessaTextElementRecord& Record = Records[J];
		if (!Record.bWhitespace && !IsSkipped(Record))
		{
			break;
		}
		Levels[J - S] = ParagraphLevel;
		T = J;
	}

	LineRuns.Reset();
	for (int32 J = S; J < E; ++J)
	{
		const FVessaTextElementRecord& Record = Records[J];
		if (IsSkipped(Record))
		{
			continue;
		}
		const uint8 Level = Levels[J - S];
		if (LineRuns.IsEmpty() ||
			(Record.bUnitStart && (Level != LineRuns.Last().Level || Record.RunId != Records[LineRuns.Last().First].RunId)))
		{
			LineRuns.Add({J, J + 1, Level});
		}
		else
		{
			LineRuns.Last().End = J + 1;
		}
	}
	if (!LineRuns.IsEmpty())
	{
		uint8 Highest = 0;
		uint8 Lowest = 255;
		for (const FLineRun& Run : LineRuns)
		{
			Highest = FMath::Max(Highest, Run.Level);
			Lowest = FMath::Min(Lowest, Run.Level);
		}
		const int32 LowestOdd = (Lowest & 1) ? Lowest : Lowest + 1;
		FLineRun* const Runs = LineRuns.GetData();
		const int32 RunCount = LineRuns.Num();
		for (int32 V = Highest; V >= LowestOdd; --V)
		{
			for (int32 R = 0; R < RunCount;)
			{
				if (Runs[R].Level < V)
				{
					++R;
					continue;
				}
				int32 End = R;
				while (End < RunCount && Runs[End].Level >= V)
				{
					++End;
				}
				std::reverse(Runs + R, Runs + End);
				R = End;
			}
		}
	}

	JustifyExtra.Reset();
	JustifyExtra.AddZeroed(Count);
	CaretX.Reset();
	CaretX.AddZeroed(Count);
	CaretBits.Init(false, Count);
	Pieces.Reset();
	EllipsisGlyph = -1;
	bEndCaretOverride = false;

	const bool bHiddenLine = bTruncated;
	const bool bJustified = !bTruncated && JustifyLine(SegmentIndex, T);

	const int32 FirstGlyph = Output->Glyphs.Num();
	const int32 FirstImage = Output->ImageTags.Num();
	const int32 FirstEmoji = Output->Emojis.Num();
	const int32 FirstSegment = Output->Segments.Num();
	float Pen = 0.f;
	for (const FLineRun& Run : LineRuns)
	{
		const bool bOdd = (Run.Level & 1) != 0;
		// Units of the run, placed backwards when the run reads right to left.
		auto NextUnitEnd = [Records, &Run](int32 F)
		{
			int32 U = F + 1;
			while (U < Run.End && (IsSkipped(Records[U]) || !Records[U].bUnitStart))
			{
				++U;
			}
			return U;
		};
		if (!bOdd)
		{
			for (int32 F = Run.First; F < Run.End;)
			{
				const int32 U = NextUnitEnd(F);
				PlaceUnit(F, U, false, Run.Level, F >= T, SegmentIndex, S, Pen, Baseline, Top, Bottom, Centre);
				F = U;
			}
		}
		else
		{
			ScratchUnitStarts.Reset();
			for (int32 F = Run.First; F < Run.End; F = NextUnitEnd(F))
			{
				ScratchUnitStarts.Add(F);
			}
			for (int32 K = ScratchUnitStarts.Num() - 1; K >= 0; --K)
			{
				const int32 F = ScratchUnitStarts[K];
				const int32 U = K + 1 < ScratchUnitStarts.Num() ? ScratchUnitStarts[K + 1] : Run.End;
				PlaceUnit(F, U, true, Run.Level, F >= T, SegmentIndex, S, Pen, Baseline, Top, Bottom, Centre);
			}
		}
	}

	const bool bExcludePaint = bHasMarkupPaint && Output == Result;
	FVessaTextDisplayGlyph* const Placed = Output->Glyphs.GetData();
	for (const FVessaTextLinePiece& Piece : Pieces)
	{
		if (!Piece.bTrailingWhitespace)
		{
			continue;
		}
		for (int32 G = Piece.FirstGlyph; G < Piece.EndGlyph; ++G)
		{
			Placed[G].Style.bUnderline = false;
			Placed[G].Style.bStrikethrough = false;
			if (bExcludePaint)
			{
				ExcludeFromPaint(G);
			}
		}
	}

	if (bHiddenLine)
	{
		HiddenImages.Reset();
		HiddenEmojis.Reset();
		for (FVessaTextLinePiece& Piece : Pieces)
		{
			HidePiece(Piece, HiddenImages, HiddenEmojis);
		}
		RemoveHiddenInlineObjects(HiddenImages, HiddenEmojis);
	}
	else
	{
		TruncateLine(SegmentIndex, bRtl, Pen, Baseline, bStopAfterLine, FirstGlyph, FirstImage, FirstEmoji);
	}

	float EndX = 0.f;
	if (bEndCaretOverride)
	{
		EndX = EndCaretX;
	}
	else
	{
		for (int32 J = E - 1; J >= S; --J)
		{
			if (IsSkipped(Records[J]))
			{
				continue;
			}
			for (const FVessaTextLinePiece& Piece : Pieces)
			{
				if (J >= Piece.FirstElement && J < Piece.EndElement)
				{
					EndX = Piece.bRtl ? Piece.X : Piece.X + Piece.Width + Piece.Extra;
					break;
				}
			}
			break;
		}
	}

	// The stops go straight into the line's own array, sized once.
	TArray<FVessaTextCaretStop>& LineStops = Output->Lines.Emplace_GetRef(VessaTextEdit::TakeSpareCaretLine());
	const float* const Carets = CaretX.GetData();
	const uint8* const CaretFlags = CaretBits.GetData();
	LineStops.Reserve(int32(std::count(CaretFlags, CaretFlags + Count, uint8(1))) + 1);
	for (int32 J = S; J < E; ++J)
	{
		if (CaretFlags[J - S])
		{
			LineStops.Add({Carets[J - S], Centre, CaretSourceIndex(J)});
		}
	}
	const int32 EndSource = B >= 0 ? CaretSourceIndex(B) : (bLastSegment ? Params->Text.Len() : -1);
	LineStops.Add({EndX, Centre, EndSource});

	const FVessaTextLinePiece* const LinePieces = Pieces.GetData();
	for (int32 P = 0; P < Pieces.Num(); ++P)
	{
		const FVessaTextLinePiece& Piece = LinePieces[P];
		if (Piece.bHidden)
		{
			continue;
		}
		const int32 SourceStart = Items[Piece.FirstElement].SourceIndex;
		const FVessaTextElement& Last = Items[Piece.EndElement - 1];
		const int32 SourceEnd = Last.SourceIndex + Last.SourceLength;
		const float X0 = Piece.X;
		const float X1 = Piece.X + Piece.Width + Piece.Extra;
		if (Output->Segments.Num() > FirstSegment && P > 0 && !LinePieces[P - 1].bHidden && LinePieces[P - 1].Level == Piece.Level)
		{
			FVessaTextSegment& Previous = Output->Segments.Last();
			const FVessaTextLinePiece& Before = LinePieces[P - 1];
			const int32 BeforeStart = Items[Before.FirstElement].SourceIndex;
			const FVessaTextElement& BeforeLast = Items[Before.EndElement - 1];
			const int32 BeforeEnd = BeforeLast.SourceIndex + BeforeLast.SourceLength;
			const bool bContinues = Piece.bRtl ? SourceEnd == BeforeStart : SourceStart == BeforeEnd;
			if (bContinues)
			{
				Previous.SourceStart = FMath::Min(Previous.SourceStart, SourceStart);
				Previous.SourceEnd = FMath::Max(Previous.SourceEnd, SourceEnd);
				Previous.X0 = FMath::Min(Previous.X0, X0);
				Previous.X1 = FMath::Max(Previous.X1, X1);
				continue;
			}
		}
		FVessaTextSegment& Added = Output->Segments.AddDefaulted_GetRef();
		Added.Line = SegmentIndex;
		Added.SourceStart = SourceStart;
		Added.SourceEnd = SourceEnd;
		Added.X0 = X0;
		Added.X1 = X1;
		Added.bRtl = Piece.bRtl;
	}

	bool bCounted = false;
	float L = 0.f;
	float R = 0.f;
	auto Count2 = [&bCounted, &L, &R](float A, float Z)
	{
		if (!bCounted)
		{
			L = A;
			R = Z;
			bCounted = true;
			return;
		}
		L = FMath::Min(L, A);
		R = FMath::Max(R, Z);
	};
	const bool bNegativeSpacing = Params->FontSpace.X < 0.f;
	for (const FVessaTextLinePiece& Piece : Pieces)
	{
		if (Piece.bTrailingWhitespace || Piece.bHidden)
		{
			continue;
		}
		Count2(Piece.X, Piece.X + Piece.Width + Piece.Extra);
		if (!bNegativeSpacing)
		{
			continue;
		}
		// Glyphs pulled together may reach out past their pen boxes.
		for (int32 G = Piece.FirstGlyph; G < Piece.EndGlyph; ++G)
		{
			const FVessaTextDisplayGlyph& Glyph = Output->Glyphs.GetData()[G];
			if (!Glyph.bMetricsFinal)
			{
				continue;
			}
			float Left = Glyph.X + Glyph.Metrics.BearingX;
			float Right = Left + Glyph.Metrics.Width;
			if (Glyph.Style.bSyntheticItalic)
			{
				const float A = ItalicShear * Glyph.Metrics.BearingY;
				const float Z = ItalicShear * (Glyph.Metrics.BearingY - Glyph.Metrics.Height);
				Left += FMath::Min(A, Z);
				Right += FMath::Max(A, Z);
			}
			Count2(Left, Right);
		}
	}
	if (EllipsisGlyph >= 0)
	{
		const FVessaTextDisplayGlyph& Glyph = Output->Glyphs[EllipsisGlyph];
		Count2(Glyph.X + Glyph.Adjust, Glyph.X + Glyph.Adjust + Glyph.Advance);
	}
	if (bCounted && !bRtl)
	{
		L = 0.f;
	}
	if (!bCounted)
	{
		L = R = 0.f;
	}

	uint8 Align = Params->HAlign;
	if (Align == HAlignJustify)
	{
		Align = HAlignLeft;
		if (!bJustified && (B != -1 || bLastSegment))
		{
			Align = Params->LastLineAlign == LastLineCenter ? uint8(HAlignCenter) : Params->LastLineAlign == LastLineEnd ? uint8(HAlignRight) : uint8(HAlignLeft);
		}
	}
	if (bRtl && Align != HAlignCenter)
	{
		Align = Align == HAlignLeft ? uint8(HAlignRight) : Align == HAlignRight ? uint8(HAlignLeft) : Align;
	}
	const float Width = Params->ContentWidth;
	const float Dx = Align == HAlignCenter ? Width * 0.5f - (L + R) * 0.5f : Align == HAlignRight ? Width - R : -L;
	// Only an edit in place asks for it.
	bCurrentLineMovable = IncrementalState && bInPlaceDisplayList && Params->HAlign <= HAlignRight && !bRtl && !bHiddenLine && !bJustified &&
		!bTruncated && EllipsisGlyph < 0 && !bEndCaretOverride && !bHasMarkupPaint && !Params->bRichText && !bNegativeSpacing && bCounted &&
		Dx == VessaTextEdit::AlignLine(*Params, R) && VessaTextEdit::IsMovableLinePen(Pen) && VessaTextEdit::IsMovableLineOffset(Dx, Pen) &&
		VessaTextEdit::AreLineElementsMovable(*this, S, E);
	OffsetLineOutputs(FirstGlyph, FirstImage, FirstEmoji, FirstSegment, LineStops, Dx);
}

void FVessaTextLayoutContext::ExcludeFromPaint(int32 Glyph)
{
	if (PaintExcludedGlyphs.Num() <= Glyph)
	{
		PaintExcludedGlyphs.Add(false, Glyph + 1 - PaintExcludedGlyphs.Num());
	}
	PaintExcludedGlyphs[Glyph] = true;
}

namespace
{
// A placed glyph is made in its slot by force: made out of line, as the compiler chose, each
// glyph took two calls that passed every value through a record of pointers on the stack.
template <typename MakeType>
__attribute__((always_inline)) inline FVessaTextDisplayGlyph& EmplacePlacedGlyph(TArray<FVessaTextDisplayGlyph>& Glyphs, const MakeType& Make)
{
	if (Glyphs.Num() == Glyphs.Max())
	{
		Glyphs.Reserve(Glyphs.Max() < 4 ? 4 : Glyphs.Max() + Glyphs.Max() / 2 + 16);
	}
	return VessaTextEdit::EmplaceMade(Glyphs, Make);
}
} // namespace

__attribute__((flatten)) void FVessaTextLayoutContext::PlaceUnit(int32 F, int32 End, bool bRtl, uint8 Level, bool bInTrailingWhitespace, int32 Segment,
	int32 SegmentFirst, float& InOutPenX, float BaselineY, float Top, float Bottom, float CentreY)
{
	// Read through plain pointers: in a function this large the compiler calls the checked
	// accessors out of line, through the PLT, for every element and glyph.
	const FVessaTextElementRecord* const Records = ElementRecords.GetData();
	const FVessaTextElement* const Items = Elements.GetData();
	const FVessaTextElementRecord& First = Records[F];
	const FVessaTextCharStyle& FirstStyle = StyleOf(First);
	float W = 0.f;
	int32 Stops = 0;
	for (int32 J = F; J < End; ++J)
	{
		W += Records[J].GlyphAdvance;
		Stops += (J == F || Records[J].bCaretStop) ? 1 : 0;
	}
	float U = First.bUnitStart ? First.LetterSpacing : 0.f;
	if (JustifyExtra.IsValidIndex(F - SegmentFirst))
	{
		U += JustifyExtra.GetData()[F - SegmentFirst];
	}
	const float X0 = bRtl ? InOutPenX + U : InOutPenX;
	const float GlyphBaseline = BaselineY + FirstStyle.BaselineOffset;

	// Built in place: a piece put together on the stack is copied out whole right after its small
	// fields were written, which the processor cannot forward.
	FVessaTextLinePiece& Piece = Pieces.AddDefaulted_GetRef();
	Piece.FirstElement = F;
	Piece.EndElement = End;
	Piece.FirstGlyph = Output->Glyphs.Num();
	Piece.X = InOutPenX;
	Piece.Width = W;
	Piece.Extra = U;
	Piece.Level = Level;
	Piece.bRtl = bRtl;
	Piece.bWhitespace = First.bWhitespace;
	Piece.bImage = First.bInlineImage;
	Piece.bTrailingWhitespace = bInTrailingWhitespace;

	// White space, images and emoji: one glyph for the whole unit, measured at the element's size.
	auto NewUnitGlyph = [&](uint8 Kind, float Y) -> FVessaTextDisplayGlyph&
	{
		const FVessaTextVerticalMetrics M = GetVerticalMetrics(FirstStyle.FontSize, 0);
		const FVessaTextElement& Source = Items[F];
		return EmplacePlacedGlyph(Output->Glyphs, [&]
		{
			return FVessaTextDisplayGlyph{
				.Kind = Kind,
				.CodePoint = int32(Source.CodePoint),
				.Element = F,
				.SourceIndex = Source.SourceIndex,
				.Line = Segment,
				.X = X0,
				.Y = Y,
				.Metrics = First.Metrics,
				.FontSize = 0.f,
				.Advance = U + W,
				.Adjust = bRtl ? -U : 0.f,
				.Ascent = M.Ascent,
				.Descent = M.Descent,
				.PaintRunBox = -1,
				.Style = DisplayStyleOf(First),
				.Underline = {},
				.Strikethrough = {},
				.bMetricsFinal = false,
				.bVisible = false,
			};
		});
	};

	if (First.bInlineImage || First.bEmoji)
	{
		FVessaTextDisplayGlyph& Glyph = NewUnitGlyph(First.bInlineImage ? 2 : 3, BaselineY);
		const float Cx = X0 + W * 0.5f;
		const float BoxWidth = First.Metrics.Width;
		const float BoxHeight = First.Metrics.Height;
		if (First.bInlineImage)
		{
			float Cy = CentreY;
			switch (EVessaRichTextImageAlign(FirstStyle.ImageAlign))
			{
			case EVessaRichTextImageAlign::Baseline:
				Cy = GlyphBaseline + BoxHeight * 0.5f;
				break;
			case EVessaRichTextImageAlign::Top:
				Cy = BaselineY + Top - BoxHeight * 0.5f;
				break;
			case EVessaRichTextImageAlign::Bottom:
				Cy = BaselineY - Bottom + BoxHeight * 0.5f;
				break;
			default:
				break;
			}
			FVessaUIText_RichTextImageTag& Image = Output->ImageTags.AddDefaulted_GetRef();
			Image.TagName = FirstStyle.ImageName;
			Image.Position = FVector2D(Cx, Cy);
			Image.Size = FVector2D(BoxWidth, BoxHeight);
			Image.TintColor = FirstStyle.bHasColor ? FirstStyle.Color : FColor(255, 255, 255, 255);
			Piece.ImageIndex = Output->ImageTags.Num() - 1;
		}
		else
		{
			AddDecorationsIfAny(Glyph, First, 0.f);
			const FVessaTextElement& Element = Items[F];
			FVessaUIText_Emoji& Emoji = Output->Emojis.AddDefaulted_GetRef();
			Emoji.EmojiCode = Element.CodePoint;
			if (Element.bFromEntity)
			{
				const uint32 C = Element.CodePoint;
				if (C >= 0x10000)
				{
					Emoji.Sequence.AppendChar(TCHAR(0xD800 + ((C - 0x10000) >> 10)));
					Emoji.Sequence.AppendChar(TCHAR(0xDC00 + ((C - 0x10000) & 0x3FF)));
				}
				else
				{
					Emoji.Sequence.AppendChar(TCHAR(C));
				}
			}
			else
			{
				Emoji.Sequence = Params->Text.Mid(Element.SourceIndex, Element.SourceLength);
			}
			Emoji.Position = FVector2D(Cx, CentreY);
			Emoji.Size = FVector2D(BoxWidth, BoxHeight);
			Piece.EmojiIndex = Output->Emojis.Num() - 1;
		}
	}
	else
	{
		const FVessaTextGlyph* const Shapes = Glyphs.GetData();
		int32 Excluded = -1;
		if (First.bWhitespace)
		{
			FVessaTextDisplayGlyph& Glyph = NewUnitGlyph(1, GlyphBaseline);
			AddDecorationsIfAny(Glyph, First, 0.f);
			for (int32 G = First.FirstGlyph; G < First.FirstGlyph + First.GlyphCount; ++G)
			{
				if (Shapes[G].Advance != 0.f)
				{
					Excluded = G;
					break;
				}
			}
		}
		// Elements with glyphs, in glyph order: the shaper may have reordered them. A unit is
		// mostly one element, and its elements are mostly in glyph order already, so the order is
		// only written out and sorted when it is not.
		int32 Total = 0;
		bool bInGlyphOrder = true;
		int32 LastFirstGlyph = std::numeric_limits<int32>::min();
		for (int32 J = F; J < End; ++J)
		{
			const FVessaTextElementRecord& Record = Records[J];
			if (Record.GlyphCount > 0)
			{
				// Equal starts go through the sort too, which decides their order as it always did.
				bInGlyphOrder = bInGlyphOrder && Record.FirstGlyph > LastFirstGlyph;
				LastFirstGlyph = Record.FirstGlyph;
				Total += Record.GlyphCount;
			}
		}
		float Pen = X0;
		int32 K = 0;
		// Kept inline by force: out of line, each glyph's record is made through two calls.
		auto PlaceElementGlyphs = [&](int32 J) __attribute__((always_inline))
		{
			const FVessaTextElementRecord& Record = Records[J];
			const FVessaTextElement& Source = Items[J];
			for (int32 G = Record.FirstGlyph; G < Record.FirstGlyph + Record.GlyphCount; ++G, ++K)
			{
				const FVessaTextGlyph& Shaped = Shapes[G];
				if (G != Excluded)
				{
					const bool bFirstRtl = bRtl && K == 0;
					const bool bLastLtr = !bRtl && K == Total - 1;
					const FVessaTextVerticalMetrics M = GetVerticalMetrics(Shaped.Scale, Record.Face);
					FVessaTextDisplayGlyph& Glyph = EmplacePlacedGlyph(Output->Glyphs, [&]() __attribute__((always_inline))
					{
						return FVessaTextDisplayGlyph{
							.Kind = 0,
							.CodePoint = int32(Source.CodePoint),
							.Element = J,
							.SourceIndex = Source.SourceIndex,
							.Line = Segment,
							.X = Pen + Shaped.OffsetX,
							.Y = GlyphBaseline + Shaped.OffsetY,
							.Metrics = Shaped.Metrics,
							.FontSize = Shaped.Scale,
							.Advance = Shaped.Advance + ((bFirstRtl || bLastLtr) ? U : 0.f),
							.Adjust = -Shaped.OffsetX - (bFirstRtl ? U : 0.f),
							.Ascent = M.Ascent - Shaped.OffsetY,
							.Descent = M.Descent + Shaped.OffsetY,
							.PaintRunBox = -1,
							.Style = DisplayStyleOf(Record),
							.Underline = {},
							.Strikethrough = {},
							.bMetricsFinal = !Shaped.Metrics.bPending,
							.bVisible = true,
						};
					});
					AddDecorationsIfAny(Glyph, Record, Shaped.OffsetY);
					if (J != LineVisibleElement)
					{
						++LineVisibleCount;
						LineVisibleElement = J;
					}
					if (Shaped.Metrics.bPending)
					{
						Output->bGlyphsPending = true;
					}
				}
				Pen += Shaped.Advance;
			}
		};
		if (bInGlyphOrder)
		{
			for (int32 J = F; J < End; ++J)
			{
				if (Records[J].GlyphCount > 0)
				{
					PlaceElementGlyphs(J);
				}
			}
		}
		else
		{
			UnitElements.Reset();
			for (int32 J = F; J < End; ++J)
			{
				if (Records[J].GlyphCount > 0)
				{
					UnitElements.Add(J);
				}
			}
			UnitElements.Sort([Records](int32 A, int32 Z) { return Records[A].FirstGlyph < Records[Z].FirstGlyph; });
			for (const int32 J : UnitElements)
			{
				PlaceElementGlyphs(J);
			}
		}
	}

	float* const Carets = CaretX.GetData();
	uint8* const CaretFlags = CaretBits.GetData();
	int32 I = 0;
	for (int32 J = F; J < End; ++J)
	{
		if (J != F && !Records[J].bCaretStop)
		{
			continue;
		}
		const float Fraction = float(I) / float(Stops);
		Carets[J - SegmentFirst] = bRtl ? X0 + W * (1.f - Fraction) : X0 + W * Fraction;
		CaretFlags[J - SegmentFirst] = 1;
		++I;
	}

	InOutPenX += U + W;
	Piece.EndGlyph = Output->Glyphs.Num();
}

bool FVessaTextLayoutContext::JustifyLine(int32 SegmentIndex, int32 TrailingStart)
{
	const FVessaTextLayoutParams& P = *Params;
	if (P.HAlign != HAlignJustify || P.TextJustify == JustifyNone)
	{
		return false;
	}
	const FVessaTextLineSegment& Segment = LineSegments[SegmentIndex];
	const bool bEndsParagraph = Segment.HardBreak != -1 || SegmentIndex == LineSegments.Num() - 1;
	if ((bEndsParagraph && P.LastLineAlign != LastLineJustify) || bStopAfterLine)
	{
		return false;
	}
	const float Target = IsWrapping() ? FMath::Min(P.ContentWidth, WrapWidth) : P.ContentWidth;
	float Sum = 0.f;
	int32 Previous = -1;
	Opportunities.Reset();
	for (int32 J = Segment.First; J < TrailingStart; ++J)
	{
		const FVessaTextElementRecord& Record = ElementRecords[J];
		if (IsSkipped(Record))
		{
			continue;
		}
		Sum += Record.AdvanceWithSpacing;
		if (!Record.bUnitStart)
		{
			continue;
		}
		if (Previous >= 0)
		{
			const FVessaTextElementRecord& PRecord = ElementRecords[Previous];
			const int32 Pc = int32(Elements[Previous].CodePoint);
			const int32 Qc = int32(Elements[J].CodePoint);
			bool bOpportunity = false;
			if (PRecord.bWhitespace || Pc == 0xA0)
			{
				bOpportunity = true;
			}
			else if (P.TextJustify == JustifyInterWord)
			{
				bOpportunity = false;
			}
			else if (VessaUI::IsCjkJustifyCodePoint(Pc) || VessaUI::IsCjkJustifyCodePoint(Qc))
			{
				bOpportunity = true;
			}
			else if (P.TextJustify != JustifyInterCharacter || PRecord.bInlineImage || PRecord.bEmoji || Record.bInlineImage || Record.bEmoji)
			{
				bOpportunity = false;
			}
			else
			{
				bOpportunity = !(VessaUI::IsJoiningScriptCodePoint(Pc) && VessaUI::IsJoiningScriptCodePoint(Qc));
			}
			if (bOpportunity)
			{
				Opportunities.Add(Previous);
			}
		}
		Previous = J;
	}
	const float Spare = Target - Sum;
	if (Opportunities.IsEmpty() || Spare <= SizeTolerance)
	{
		return false;
	}
	const float Each = Spare / float(Opportunities.Num());
	for (const int32 Unit : Opportunities)
	{
		JustifyExtra[Unit - Segment.First] += Each;
	}
	return true;
}

void FVessaTextLayoutContext::OffsetLineOutputs(int32 FirstGlyph, int32 FirstImage, int32 FirstEmoji, int32 FirstSegment,
	TArray<FVessaTextCaretStop>& Carets, float Dx)
{
	if (Dx == 0.f)
	{
		return;
	}
	for (int32 G = FirstGlyph; G < Output->Glyphs.Num(); ++G)
	{
		Output->Glyphs[G].X += Dx;
	}
	for (FVessaTextCaretStop& Stop : Carets)
	{
		Stop.X += Dx;
	}
	for (int32 I = FirstImage; I < Output->ImageTags.Num(); ++I)
	{
		Output->ImageTags[I].Position.X += Dx;
	}
	for (int32 I = FirstEmoji; I < Output->Emojis.Num(); ++I)
	{
		Output->Emojis[I].Position.X += Dx;
	}
	for (int32 I = FirstSegment; I < Output->Segments.Num(); ++I)
	{
		Output->Segments[I].X0 += Dx;
		Output->Segments[I].X1 += Dx;
	}
}

void FVessaTextLayoutContext::ReuseKeptLine(int32 SegmentIndex, int32 KeptLine, int32 SourceShift, FVessaTextLineLayout& OutLine)
{
	const FVessaTextIncrementalLayoutState& State = *IncrementalState;
	const FVessaTextLineLayout& Kept = State.LineLayouts[KeptLine];
	const int32 ElementShift = LineSegments[SegmentIndex].First - State.LineSegments[KeptLine].First;
	OutLine.FirstGlyph = Output->Glyphs.Num();
	OutLine.FirstImage = Output->ImageTags.Num();
	OutLine.FirstEmoji = Output->Emojis.Num();
	OutLine.FirstSegment = Output->Segments.Num();
	for (int32 G = Kept.FirstGlyph; G < Kept.EndGlyph; ++G)
	{
		FVessaTextDisplayGlyph& Glyph = Output->Glyphs.Add_GetRef(State.DisplayGlyphs[G]);
		Glyph.Element += ElementShift;
		Glyph.SourceIndex += SourceShift;
		Glyph.Line = SegmentIndex;
	}
	for (int32 I = Kept.FirstImage; I < Kept.EndImage; ++I)
	{
		Output->ImageTags.Add(State.ImageTags[I]);
	}
	for (int32 I = Kept.FirstEmoji; I < Kept.EndEmoji; ++I)
	{
		Output->Emojis.Add(State.Emojis[I]);
	}
	for (int32 I = Kept.FirstSegment; I < Kept.EndSegment; ++I)
	{
		FVessaTextSegment& Segment = Output->Segments.Add_GetRef(State.Segments[I]);
		Segment.SourceStart += SourceShift;
		Segment.SourceEnd += SourceShift;
		Segment.Line = SegmentIndex;
	}
	TArray<FVessaTextCaretStop>& Carets = Output->Lines.Add_GetRef(State.Lines[KeptLine]);
	for (FVessaTextCaretStop& Stop : Carets)
	{
		if (Stop.SourceIndex != -1)
		{
			Stop.SourceIndex += SourceShift;
		}
	}
	OutLine.EndGlyph = Output->Glyphs.Num();
	OutLine.EndImage = Output->ImageTags.Num();
	OutLine.EndEmoji = Output->Emojis.Num();
	OutLine.EndSegment = Output->Segments.Num();
	OutLine.Height = Kept.Height;
	OutLine.Top = Kept.Top;
	OutLine.bMovable = Kept.bMovable;
	OutLine.VisibleCharCount = Kept.VisibleCharCount;
	OutLine.bGlyphsPending = false;
	CurrentLineHeight = Kept.Height;
	CurrentLineTop = Kept.Top;
}
