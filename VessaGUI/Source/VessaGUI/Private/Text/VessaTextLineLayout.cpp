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
				Top = FMath::Max(Top, O + SpecialHeightOf(E));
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
		const float Gap = SpecialHeightOf(E) - (Top + Bottom);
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

namespace
{
// Room for a unit's glyphs, made once for all of them with the growth one glyph at a time
// would have reached.
void ReservePlacedGlyphs(TArray<FVessaTextDisplayGlyph>& Glyphs, int32 Count)
{
	const int32 Need = Glyphs.Num() + Count;
	int32 Max = Glyphs.Max();
	if (Need > Max)
	{
		while (Need > Max)
		{
			Max = Max < 4 ? 4 : Max + Max / 2 + 16;
		}
		Glyphs.Reserve(Max);
	}
}

// Built in place, each field once: a piece put together on the stack is copied out whole right
// after its small fields were written, which the processor cannot forward.
__attribute__((always_inline)) inline void EmplacePiece(TArray<FVessaTextLinePiece>& Pieces, int32 F, int32 End, int32 FirstGlyph, int32 EndGlyph,
	float X, float W, float U, uint8 Level, bool bRtl, const FVessaTextElementRecord& First, bool bTrailing, int32 ImageIndex, int32 EmojiIndex)
{
	VessaTextEdit::EmplaceMade(Pieces, [&]() __attribute__((always_inline))
	{
		return FVessaTextLinePiece{
			.FirstElement = F,
			.EndElement = End,
			.FirstGlyph = FirstGlyph,
			.EndGlyph = EndGlyph,
			.X = X,
			.Width = W,
			.Extra = U,
			.Level = Level,
			.bRtl = bRtl,
			.bWhitespace = First.bWhitespace,
			.bImage = First.bInlineImage,
			.bTrailingWhitespace = bTrailing,
			.bHidden = false,
			.ImageIndex = ImageIndex,
			.EmojiIndex = EmojiIndex,
		};
	});
}

// White space, images and emoji: one glyph for the whole unit, measured at the element's size.
__attribute__((always_inline)) inline FVessaTextDisplayGlyph& PlaceUnitGlyph(FVessaTextLayoutContext& C, TArray<FVessaTextDisplayGlyph>& Placed,
	uint8 Kind, int32 F, const FVessaTextElementRecord& First, const FVessaTextCharStyle& FirstStyle, const FVessaTextElement& Source, int32 Segment,
	float X0, float Y, float U, float W, bool bRtl)
{
	const FVessaTextVerticalMetrics M = C.GetVerticalMetrics(FirstStyle.FontSize, 0);
	return VessaTextEdit::EmplaceMade(Placed, [&]() __attribute__((always_inline))
	{
		return FVessaTextDisplayGlyph{
			.Kind = Kind,
			.bMetricsFinal = false,
			.bVisible = false,
			.CodePoint = int32(Source.CodePoint),
			.Element = F,
			.SourceIndex = Source.SourceIndex,
			.Line = Segment,
			.X = X0,
			.Y = Y,
			.MetricsIndex = C.ElementMetricsIndex(F),
			.Advance = U + W,
			.Adjust = bRtl ? -U : 0.f,
			.PaintRunBox = -1,
			.Look = C.SizedLookOf(C.DisplayLookOf(First), 0.f, M.Ascent, M.Descent),
		};
	});
}

// What placing a unit's shaped glyphs carries from glyph to glyph, kept in locals while the
// glyphs are stored: a byte store may alias any member, so members would be read again after
// every glyph.
struct FShapedGlyphPlacement
{
	const FVessaTextGlyph* Shapes = nullptr;
	int32 Segment = 0;
	// Per unit.
	int32 Excluded = -1;
	int32 Total = 0;
	float U = 0.f;
	float GlyphBaseline = 0.f;
	bool bRtl = false;
	float Pen = 0.f;
	int32 K = 0;
	// Distinct elements among the visible glyphs, the last of them, and whether a glyph waits
	// for its image.
	int32 Visible = 0;
	int32 VisibleElement = -1;
	bool bPending = false;
	// The vertical metrics last asked for.
	bool bHaveMetrics = false;
	float MetricsScale = 0.f;
	int32 MetricsFace = 0;
	FVessaTextVerticalMetrics Metrics;
};

// One shaped glyph made a display glyph at X on the line and its baseline, with the advance and adjustment its
// place in the unit gives it, and counted for the line.
__attribute__((always_inline)) inline void PlaceGlyph(FVessaTextLayoutContext& C, TArray<FVessaTextDisplayGlyph>& Placed, int32 J, const FVessaTextElementRecord& Record,
	const FVessaTextDisplayStyle& Style, int32 Look, int32 CodePoint, int32 SourceIndex, const FVessaTextGlyph& Shaped, FShapedGlyphPlacement& P, float X, float Baseline, float Advance, float Adjust)
{
	const int32 Face = Record.Face;
	if (!P.bHaveMetrics || Shaped.Scale != P.MetricsScale || Face != P.MetricsFace)
	{
		P.Metrics = C.GetVerticalMetrics(Shaped.Scale, Face);
		P.MetricsScale = Shaped.Scale;
		P.MetricsFace = Face;
		P.bHaveMetrics = true;
	}
	const FVessaTextVerticalMetrics& M = P.Metrics;
	const bool bShapedPending = C.MetricsOf(Shaped).bPending != 0;
	FVessaTextDisplayGlyph& Glyph = VessaTextEdit::EmplaceMade(Placed, [&]() __attribute__((always_inline))
	{
		return FVessaTextDisplayGlyph{
			.Kind = 0,
			.bMetricsFinal = !bShapedPending,
			.bVisible = true,
			.CodePoint = CodePoint,
			.Element = J,
			.SourceIndex = SourceIndex,
			.Line = P.Segment,
			.X = X + Shaped.OffsetX,
			.Y = Baseline + Shaped.OffsetY,
			.MetricsIndex = Shaped.MetricsIndex,
			.Advance = Advance,
			.Adjust = Adjust,
			.PaintRunBox = -1,
			.Look = C.SizedLookOf(Look, Shaped.Scale, M.Ascent - Shaped.OffsetY, M.Descent + Shaped.OffsetY),
		};
	});
	if (Style.bUnderline || Style.bStrikethrough)
	{
		C.AddDecorations(Glyph, Record, Shaped.OffsetY);
	}
	if (J != P.VisibleElement)
	{
		++P.Visible;
		P.VisibleElement = J;
	}
	P.bPending = P.bPending || bShapedPending;
}

// The element's glyphs, each placed after the one before; the unit's spacing goes to its first
// glyph when it reads right to left, and to its last otherwise.
__attribute__((always_inline)) inline void PlaceShapedGlyphs(FVessaTextLayoutContext& C, TArray<FVessaTextDisplayGlyph>& Placed, int32 J,
	const FVessaTextElementRecord& Record, const FVessaTextElement& Source, FShapedGlyphPlacement& P)
{
	const int32 CodePoint = int32(Source.CodePoint);
	const int32 SourceIndex = Source.SourceIndex;
	const int32 G0 = Record.FirstGlyph;
	const int32 G1 = G0 + Record.GlyphCount;
	// One style for all the element's glyphs: the style last made answers each of them.
	const FVessaTextDisplayStyle& Style = C.DisplayStyleOf(Record);
	const int32 Look = C.DisplayLook;
	for (int32 G = G0; G < G1; ++G, ++P.K)
	{
		const FVessaTextGlyph& Shaped = P.Shapes[G];
		if (G != P.Excluded)
		{
			const bool bFirstRtl = P.bRtl && P.K == 0;
			const bool bLastLtr = !P.bRtl && P.K == P.Total - 1;
			const float U = P.U;
			PlaceGlyph(C, Placed, J, Record, Style, Look, CodePoint, SourceIndex, Shaped, P, P.Pen, P.GlyphBaseline, Shaped.Advance + ((bFirstRtl || bLastLtr) ? U : 0.f),
				-Shaped.OffsetX - (bFirstRtl ? U : 0.f));
		}
		P.Pen += Shaped.Advance;
	}
}
// PlaceShapedGlyphs for an element of one glyph that is its unit's only one.
__attribute__((always_inline)) inline void PlaceOneShapedGlyph(FVessaTextLayoutContext& C, TArray<FVessaTextDisplayGlyph>& Placed, int32 J,
	const FVessaTextElementRecord& Record, const FVessaTextElement& Source, FShapedGlyphPlacement& P, float X0, float U, float GlyphBaseline, bool bRtl)
{
	const FVessaTextGlyph& Shaped = P.Shapes[Record.FirstGlyph];
	const FVessaTextDisplayStyle& Style = C.DisplayStyleOf(Record);
	PlaceGlyph(C, Placed, J, Record, Style, C.DisplayLook, int32(Source.CodePoint), Source.SourceIndex, Shaped, P, X0, GlyphBaseline, Shaped.Advance + U,
		-Shaped.OffsetX - (bRtl ? U : 0.f));
}
// A line's runs in visual order, each unit placed by Place. Made whole, with every call in it
// inlined but PlaceUnit's: the array appends of the glyphs and pieces are otherwise left out of
// line, a call per glyph. Kept out of its one caller, and its Place not marked always-inline:
// either way GCC takes the body in before flattening it and leaves those appends as calls.
// Place, the pen and the glyph state are its own copies, which stay in registers from unit to
// unit: through references, every glyph field stored would make them be read again.
template <typename FPlace>
__attribute__((flatten, noinline)) void PlaceLineRuns(const TArray<FVessaTextLayoutContext::FLineRun>& LineRuns, const int32* UnitStarts, int32 UnitCount, FPlace Place,
	FShapedGlyphPlacement& InOutShaping, float& InOutPen)
{
	FShapedGlyphPlacement Shaping = InOutShaping;
	float Pen = InOutPen;
	for (const FVessaTextLayoutContext::FLineRun& Run : LineRuns)
	{
		// The run's units: from its first element to the next run's first unit, or the line's end.
		const int32 K0 = int32(std::lower_bound(UnitStarts, UnitStarts + UnitCount, Run.First) - UnitStarts);
		int32 K1 = K0 + 1;
		while (K1 < UnitCount && UnitStarts[K1] < Run.End)
		{
			++K1;
		}
		// Placed backwards when the run reads right to left.
		if ((Run.Level & 1) == 0)
		{
			for (int32 K = K0; K < K1; ++K)
			{
				Place(UnitStarts[K], K + 1 < K1 ? UnitStarts[K + 1] : Run.End, false, Run.Level, Shaping, Pen);
			}
		}
		else
		{
			for (int32 K = K1 - 1; K >= K0; --K)
			{
				Place(UnitStarts[K], K + 1 < K1 ? UnitStarts[K + 1] : Run.End, true, Run.Level, Shaping, Pen);
			}
		}
	}
	InOutShaping = Shaping;
	InOutPen = Pen;
}
} // namespace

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

	// The first element the line keeps decides its direction.
	int32 FirstKept = S;
	while (FirstKept < E && IsSkipped(Records[FirstKept]))
	{
		++FirstKept;
	}
	const bool bRtl = FirstKept < E ? Records[FirstKept].bParagraphRtl != 0
									: bComplexShaping && Params->FlowDirection == uint8(EVessaTextFlowDirection::RightToLeft);
	const uint8 ParagraphLevel = bRtl ? 1 : 0;

	// Trailing white space takes the paragraph's level, so it stays at the line's logical end.
	int32 T = E;
	for (int32 J = E - 1; J >= S; --J)
	{
		const FVessaTextElementRecord& Record = Records[J];
		if (!Record.bWhitespace && !IsSkipped(Record))
		{
			break;
		}
		T = J;
	}

	// Runs and the units in them, in one pass over the records: a run starts at a unit whose
	// level or shaping run differs from the run before, so every run starts a unit as well.
	LineRuns.Reset();
	ScratchUnitStarts.SetNumUninitialized(Count);
	int32* const UnitStarts = ScratchUnitStarts.GetData();
	int32 UnitCount = 0;
	if (FirstKept < E)
	{
		FLineRun Run{FirstKept, FirstKept + 1, FirstKept >= T ? ParagraphLevel : Records[FirstKept].BidiLevel};
		int32 RunId = Records[FirstKept].RunId;
		UnitStarts[UnitCount++] = FirstKept;
		for (int32 J = FirstKept + 1; J < E; ++J)
		{
			const FVessaTextElementRecord& Record = Records[J];
			if (IsSkipped(Record))
			{
				continue;
			}
			if (Record.bUnitStart)
			{
				const uint8 Level = J >= T ? ParagraphLevel : Record.BidiLevel;
				if (Level != Run.Level || Record.RunId != RunId)
				{
					LineRuns.Add(Run);
					Run.First = J;
					Run.Level = Level;
					RunId = Record.RunId;
				}
				UnitStarts[UnitCount++] = J;
			}
			Run.End = J + 1;
		}
		LineRuns.Add(Run);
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
	// A unit of one element of text or white space, nearly every unit, is placed here as
	// PlaceUnit would place it, with what its glyphs need kept in locals from unit to unit.
	TArray<FVessaTextDisplayGlyph>& LineGlyphs = Output->Glyphs;
	FShapedGlyphPlacement Shaping;
	Shaping.Shapes = Glyphs.GetData();
	Shaping.Segment = SegmentIndex;
	Shaping.Visible = LineVisibleCount;
	Shaping.VisibleElement = LineVisibleElement;
	float* const LineCaretX = CaretX.GetData();
	uint8* const LineCaretFlags = CaretBits.GetData();
	// JustifyLine has filled these already; nothing placed here changes them.
	const float* const Justify = JustifyExtra.GetData();
	const uint32 JustifyCount = uint32(JustifyExtra.Num());
	const FVessaTextCharStyle* const Styles = ElementStyles.GetData();
	// What does not change along the line is taken by value, so that it stays in registers.
	auto Place = [this, Records, Items, Styles, Justify, JustifyCount, S, T, SegmentIndex, Baseline, Top, Bottom, Centre, LineCaretX, LineCaretFlags,
					 &LineGlyphs](int32 F, int32 U, bool bRunRtl, uint8 Level, FShapedGlyphPlacement& Shaping, float& Pen)
	{
		const FVessaTextElementRecord& First = Records[F];
		if (U != F + 1 || First.bInlineImage || First.bEmoji)
		{
			LineVisibleCount = Shaping.Visible;
			LineVisibleElement = Shaping.VisibleElement;
			float UnitPen = Pen;
			PlaceUnit(F, U, bRunRtl, Level, F >= T, SegmentIndex, S, UnitPen, Baseline, Top, Bottom, Centre);
			Pen = UnitPen;
			Shaping.Visible = LineVisibleCount;
			Shaping.VisibleElement = LineVisibleElement;
			return;
		}
		const FVessaTextCharStyle& FirstStyle = Styles[First.StyleIndex];
		float W = 0.f;
		W += First.GlyphAdvance;
		const int32 Total = First.GlyphCount > 0 ? First.GlyphCount : 0;
		float Spacing = First.bUnitStart ? First.LetterSpacing : 0.f;
		if (uint32(F - S) < JustifyCount)
		{
			Spacing += Justify[F - S];
		}
		const float X0 = bRunRtl ? Pen + Spacing : Pen;
		const float GlyphBaseline = Baseline + FirstStyle.BaselineOffset;
		int32 Excluded = -1;
		if (First.bWhitespace)
		{
			for (int32 G = First.FirstGlyph; G < First.FirstGlyph + First.GlyphCount; ++G)
			{
				if (Shaping.Shapes[G].Advance != 0.f)
				{
					Excluded = G;
					break;
				}
			}
		}
		const int32 UnitGlyphs = First.bWhitespace ? 1 : 0;
		const int32 ShapedGlyphs = Total - (Excluded >= 0 ? 1 : 0);
		const int32 PieceFirstGlyph = LineGlyphs.Num();
		ReservePlacedGlyphs(LineGlyphs, UnitGlyphs + ShapedGlyphs);
		EmplacePiece(Pieces, F, U, PieceFirstGlyph, PieceFirstGlyph + UnitGlyphs + ShapedGlyphs, Pen, W, Spacing, Level, bRunRtl, First, F >= T, -1, -1);
		if (UnitGlyphs)
		{
			FVessaTextDisplayGlyph& Glyph = PlaceUnitGlyph(*this, LineGlyphs, 1, F, First, FirstStyle, Items[F], SegmentIndex, X0, GlyphBaseline, Spacing, W, bRunRtl);
			AddDecorationsIfAny(Glyph, First, 0.f);
		}
		if (ShapedGlyphs == 1 && Total == 1)
		{
			// One glyph, nearly every element of a text: it is both the unit's first and its last,
			// so the spacing goes to it whichever way the run reads.
			PlaceOneShapedGlyph(*this, LineGlyphs, F, First, Items[F], Shaping, X0, Spacing, GlyphBaseline, bRunRtl);
		}
		else if (ShapedGlyphs > 0)
		{
			Shaping.Excluded = Excluded;
			Shaping.Total = Total;
			Shaping.U = Spacing;
			Shaping.GlyphBaseline = GlyphBaseline;
			Shaping.bRtl = bRunRtl;
			Shaping.Pen = X0;
			Shaping.K = 0;
			PlaceShapedGlyphs(*this, LineGlyphs, F, First, Items[F], Shaping);
		}
		// The unit's one caret stop, at fraction 0 of its width.
		const float Fraction = 0.f;
		LineCaretX[F - S] = bRunRtl ? X0 + W * (1.f - Fraction) : X0 + W * Fraction;
		LineCaretFlags[F - S] = 1;
		Pen += Spacing + W;
	};
	PlaceLineRuns(LineRuns, UnitStarts, UnitCount, Place, Shaping, Pen);
	LineVisibleCount = Shaping.Visible;
	LineVisibleElement = Shaping.VisibleElement;
	if (Shaping.bPending)
	{
		Output->bGlyphsPending = true;
	}

	const bool bExcludePaint = bHasMarkupPaint && Output == Result;
	FVessaTextDisplayGlyph* const Placed = Output->Glyphs.GetData();
	// Only units from T on are trailing white space.
	for (int32 P = 0; T < E && P < Pieces.Num(); ++P)
	{
		const FVessaTextLinePiece& Piece = Pieces.GetData()[P];
		if (!Piece.bTrailingWhitespace)
		{
			continue;
		}
		for (int32 G = Piece.FirstGlyph; G < Piece.EndGlyph; ++G)
		{
			Result->ClearMarks(Placed[G]);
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

	const FVessaTextLinePiece* const LinePieces = Pieces.GetData();
	const int32 PieceCount = Pieces.Num();
	float EndX = 0.f;
	if (bEndCaretOverride)
	{
		EndX = EndCaretX;
	}
	else
	{
		int32 LastKept = E - 1;
		while (LastKept >= S && IsSkipped(Records[LastKept]))
		{
			--LastKept;
		}
		// Pieces hold disjoint units, and a line read left to right ends with its last one.
		for (int32 P = PieceCount - 1; LastKept >= S && P >= 0; --P)
		{
			const FVessaTextLinePiece& Piece = LinePieces[P];
			if (LastKept >= Piece.FirstElement && LastKept < Piece.EndElement)
			{
				EndX = Piece.bRtl ? Piece.X : Piece.X + Piece.Width + Piece.Extra;
				break;
			}
		}
	}

	// The stops go straight into the line's own array, sized once.
	TArray<FVessaTextCaretStop>& LineStops = Output->Lines.Emplace_GetRef(VessaTextEdit::TakeSpareCaretLine());
	{
		const float* const Carets = CaretX.GetData();
		const uint8* const CaretFlags = CaretBits.GetData();
		const int32 StopCount = int32(std::count(CaretFlags, CaretFlags + Count, uint8(1))) + 1;
		LineStops.Reserve(StopCount);
		LineStops.SetNumUninitialized(StopCount);
		FVessaTextCaretStop* Stop = LineStops.GetData();
		// What CaretSourceIndex answers for an element of the line, asked once for all of them.
		if (Params->bRichText)
		{
			for (int32 J = S; J < E; ++J)
			{
				if (CaretFlags[J - S])
				{
					*Stop++ = {Carets[J - S], Centre, Records[J].bInlineImage ? CaretSourceIndex(J) : Items[J].SourceIndex};
				}
			}
		}
		else
		{
			for (int32 J = S; J < E; ++J)
			{
				if (CaretFlags[J - S])
				{
					*Stop++ = {Carets[J - S], Centre, Items[J].SourceIndex};
				}
			}
		}
		const int32 EndSource = B >= 0 ? CaretSourceIndex(B) : (bLastSegment ? Params->Text.Len() : -1);
		*Stop = {EndX, Centre, EndSource};
	}

	// Selection segments and the line's horizontal extent in one pass over the pieces. A segment
	// stays open while the next piece continues it, and is appended once it is closed.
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
	FVessaTextSegment Open;
	bool bOpen = false;
	bool bBeforeShown = false;
	uint8 BeforeLevel = 0;
	int32 BeforeStart = 0;
	int32 BeforeEnd = 0;
	for (int32 P = 0; P < PieceCount; ++P)
	{
		const FVessaTextLinePiece& Piece = LinePieces[P];
		if (Piece.bHidden)
		{
			bBeforeShown = false;
			continue;
		}
		const int32 SourceStart = Items[Piece.FirstElement].SourceIndex;
		const FVessaTextElement& Last = Items[Piece.EndElement - 1];
		const int32 SourceEnd = Last.SourceIndex + Last.SourceLength;
		const float X0 = Piece.X;
		const float X1 = Piece.X + Piece.Width + Piece.Extra;
		if (bBeforeShown && BeforeLevel == Piece.Level && (Piece.bRtl ? SourceEnd == BeforeStart : SourceStart == BeforeEnd))
		{
			Open.SourceStart = FMath::Min(Open.SourceStart, SourceStart);
			Open.SourceEnd = FMath::Max(Open.SourceEnd, SourceEnd);
			Open.X0 = FMath::Min(Open.X0, X0);
			Open.X1 = FMath::Max(Open.X1, X1);
		}
		else
		{
			if (bOpen)
			{
				Output->Segments.Add(Open);
			}
			Open.Line = SegmentIndex;
			Open.SourceStart = SourceStart;
			Open.SourceEnd = SourceEnd;
			Open.X0 = X0;
			Open.X1 = X1;
			Open.bRtl = Piece.bRtl;
			bOpen = true;
		}
		bBeforeShown = true;
		BeforeLevel = Piece.Level;
		BeforeStart = SourceStart;
		BeforeEnd = SourceEnd;

		if (Piece.bTrailingWhitespace)
		{
			continue;
		}
		Count2(X0, X1);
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
			const FVessaGlyphMetrics& Metrics = MetricsOf(Glyph);
			float Left = Glyph.X + Metrics.BearingX;
			float Right = Left + Metrics.Width;
			if (Result->StyleOf(Glyph).bSyntheticItalic)
			{
				const float A = ItalicShear * Metrics.BearingY;
				const float Z = ItalicShear * (Metrics.BearingY - Metrics.Height);
				Left += FMath::Min(A, Z);
				Right += FMath::Max(A, Z);
			}
			Count2(Left, Right);
		}
	}
	if (bOpen)
	{
		Output->Segments.Add(Open);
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

__attribute__((flatten, noinline)) void FVessaTextLayoutContext::PlaceUnit(int32 F, int32 End, bool bRtl, uint8 Level, bool bInTrailingWhitespace, int32 Segment,
	int32 SegmentFirst, float& InOutPenX, float BaselineY, float Top, float Bottom, float CentreY)
{
	// Read through plain pointers: in a function this large the compiler calls the checked
	// accessors out of line, through the PLT, for every element and glyph.
	const FVessaTextElementRecord* const Records = ElementRecords.GetData();
	const FVessaTextElement* const Items = Elements.GetData();
	const FVessaTextElementRecord& First = Records[F];
	const FVessaTextCharStyle& FirstStyle = StyleOf(First);
	// The unit's width, caret stops and glyphs in one pass over its records. The shaper may
	// have reordered the glyphs of its elements: they are mostly one element, and mostly in
	// glyph order already, so their order is only written out and sorted when it is not.
	float W = 0.f;
	int32 Stops = 0;
	int32 Total = 0;
	bool bInGlyphOrder = true;
	int32 LastFirstGlyph = std::numeric_limits<int32>::min();
	for (int32 J = F; J < End; ++J)
	{
		const FVessaTextElementRecord& Record = Records[J];
		W += Record.GlyphAdvance;
		Stops += (J == F || Record.bCaretStop) ? 1 : 0;
		if (Record.GlyphCount > 0)
		{
			// Equal starts go through the sort too, which decides their order as it always did.
			bInGlyphOrder = bInGlyphOrder && Record.FirstGlyph > LastFirstGlyph;
			LastFirstGlyph = Record.FirstGlyph;
			Total += Record.GlyphCount;
		}
	}
	float U = First.bUnitStart ? First.LetterSpacing : 0.f;
	if (JustifyExtra.IsValidIndex(F - SegmentFirst))
	{
		U += JustifyExtra.GetData()[F - SegmentFirst];
	}
	const float X0 = bRtl ? InOutPenX + U : InOutPenX;
	const float GlyphBaseline = BaselineY + FirstStyle.BaselineOffset;

	const bool bObject = First.bInlineImage || First.bEmoji;
	const FVessaTextGlyph* const Shapes = Glyphs.GetData();
	// White space draws its unit glyph in place of its first glyph that advances.
	int32 Excluded = -1;
	if (!bObject && First.bWhitespace)
	{
		for (int32 G = First.FirstGlyph; G < First.FirstGlyph + First.GlyphCount; ++G)
		{
			if (Shapes[G].Advance != 0.f)
			{
				Excluded = G;
				break;
			}
		}
	}
	// White space, images and emoji: one glyph for the whole unit, measured at the element's size.
	const int32 UnitGlyphs = (bObject || First.bWhitespace) ? 1 : 0;
	const int32 ShapedGlyphs = bObject ? 0 : Total - (Excluded >= 0 ? 1 : 0);
	TArray<FVessaTextDisplayGlyph>& Placed = Output->Glyphs;
	const int32 PieceFirstGlyph = Placed.Num();
	ReservePlacedGlyphs(Placed, UnitGlyphs + ShapedGlyphs);

	EmplacePiece(Pieces, F, End, PieceFirstGlyph, PieceFirstGlyph + UnitGlyphs + ShapedGlyphs, InOutPenX, W, U, Level, bRtl, First,
		bInTrailingWhitespace, First.bInlineImage ? Output->ImageTags.Num() : -1, !First.bInlineImage && First.bEmoji ? Output->Emojis.Num() : -1);
	if (UnitGlyphs)
	{
		const uint8 Kind = First.bInlineImage ? 2 : First.bEmoji ? 3 : 1;
		FVessaTextDisplayGlyph& Glyph =
			PlaceUnitGlyph(*this, Placed, Kind, F, First, FirstStyle, Items[F], Segment, X0, bObject ? BaselineY : GlyphBaseline, U, W, bRtl);
		if (!First.bInlineImage)
		{
			AddDecorationsIfAny(Glyph, First, 0.f);
		}
	}

	if (bObject)
	{
		const float Cx = X0 + W * 0.5f;
		const FVessaTextSpecialBox* const Box = SpecialBoxOf(F);
		const float BoxWidth = Box ? Box->Width : 0.f;
		const float BoxHeight = Box ? Box->Height : 0.f;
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
		}
		else
		{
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
		}
	}
	else if (ShapedGlyphs > 0)
	{
		FShapedGlyphPlacement P;
		P.Shapes = Shapes;
		P.Segment = Segment;
		P.Excluded = Excluded;
		P.Total = Total;
		P.U = U;
		P.GlyphBaseline = GlyphBaseline;
		P.bRtl = bRtl;
		P.Pen = X0;
		P.Visible = LineVisibleCount;
		P.VisibleElement = LineVisibleElement;
		if (bInGlyphOrder)
		{
			for (int32 J = F; J < End; ++J)
			{
				if (Records[J].GlyphCount > 0)
				{
					PlaceShapedGlyphs(*this, Placed, J, Records[J], Items[J], P);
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
				PlaceShapedGlyphs(*this, Placed, J, Records[J], Items[J], P);
			}
		}
		LineVisibleCount = P.Visible;
		LineVisibleElement = P.VisibleElement;
		if (P.bPending)
		{
			Output->bGlyphsPending = true;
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
		// The first stop's fraction is 0 whatever the count: no division.
		const float Fraction = I == 0 ? 0.f : float(I) / float(Stops);
		Carets[J - SegmentFirst] = bRtl ? X0 + W * (1.f - Fraction) : X0 + W * Fraction;
		CaretFlags[J - SegmentFirst] = 1;
		++I;
	}

	InOutPenX += U + W;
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
		// The kept glyph names a look of the last layout's result, which this layout emptied.
		if (Glyph.Look != -1)
		{
			Glyph.Look = State.DisplayLooks.IsValidIndex(Glyph.Look) ? Result->AddLook(State.DisplayLooks[Glyph.Look]) : -1;
		}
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
