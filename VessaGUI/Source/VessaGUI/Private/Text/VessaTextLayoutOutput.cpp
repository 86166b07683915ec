// What a layout hands on: the display style and strips of a placed glyph, the copy of the lines
// the next layout may reuse, the final placement of every line in the box with the visible
// characters and tag ranges, the bounds and paint runs, and the commit into the kept state.
#include "Engine/Texture.h"
#include "Fonts/VessaUIFontData_BaseObject.h"
#include "Text/VessaTextLayoutContext.h"

#include <utility>

namespace
{
// PlaceParagraphs tests for top and middle, and any other value takes the bottom branch.
enum : uint8
{
	VAlignTop = 0,
	VAlignMiddle = 1,
	VAlignBottom = 2,
};
constexpr uint8 PhraseWrapOff = 0;

// Both edges move to the middle of the U range, so 0.2 and 0.4 both become 0.3. A strip then
// samples one texture column along its whole length and can be stretched without showing the
// glyph's ends.
void CollapseHorizontally(FVessaGlyphMetrics& M)
{
	const float U = (M.U0 + M.U1) * 0.5f;
	M.U0 = U;
	M.U1 = U;
}
} // namespace

// Flattens the element's style for display. It can also append to the result's paint keys, so a
// call may change Result as well as return a value.
FVessaTextDisplayStyle FVessaTextLayoutContext::MakeDisplayStyle(const FVessaTextElementRecord& Record)
{
	const FVessaTextCharStyle& S = StyleOf(Record);
	FVessaTextDisplayStyle D;
	D.FontSize = S.FontSize;
	D.Color = S.Color;
	D.bHasColor = S.bHasColor;
	D.bHasTint = S.bHasTint;
	D.Tint = S.Tint;
	D.bBold = S.bBold;
	D.bItalic = S.bItalic;
	D.bUnderline = S.bUnderline;
	D.bStrikethrough = S.bStrikethrough;
	// Shifts other than 1 and 2 are shown as no script at all.
	D.Script = (S.ScriptShift == 1 || S.ScriptShift == 2) ? uint8(S.ScriptShift) : 0;
	D.bSyntheticBold = Record.bSyntheticBold != 0;
	D.bSyntheticItalic = Record.bSyntheticItalic != 0;
	// A colour opened after the paint wins over it.
	const bool bPaintIgnored = S.ColorPriority >= S.PaintPriority && (S.bHasColor || S.PaintPriority <= 0);
	// With colour priority 5 and paint priority 3, an element that has a colour drops the paint.
	// Without a colour the same priorities keep it, since the paint priority is above zero. A
	// paint priority of 0 with colour priority 0 counts as no paint.
	if (!bPaintIgnored)
	{
		// Switched-off paint is tested before the key, so its key is not registered here and
		// PaintIndex keeps its default.
		if (S.bPaintOff)
		{
			D.bPaintOff = S.bPaintOff;
		}
		else if (!S.PaintKey.IsNone())
		{
			// Each key gets one slot in PaintKeys. The map holds that slot's index, so array and
			// map must grow together, and BuildPaintRuns later relies on the same map.
			if (const int32* Known = PaintKeyIndex.Find(S.PaintKey))
			{
				D.PaintIndex = *Known;
			}
			else
			{
				D.PaintIndex = Result->PaintKeys.Add(S.PaintKey);
				PaintKeyIndex.Add(S.PaintKey, D.PaintIndex);
			}
		}
	}
	return D;
}

void FVessaTextLayoutContext::MakeDisplayLook(const FVessaTextElementRecord& Record, uint8 Flags)
{
	DisplayStyle = MakeDisplayStyle(Record);
	DisplayStyleIndex = Record.StyleIndex;
	DisplayStyleFlags = Flags;
	FVessaTextGlyphLook Look;
	Look.Style = DisplayStyle;
	// In the result even while a window of an edit is placed: its glyphs are copied over as they
	// are.
	DisplayLook = Result->AddLook(Look);
}

// Derives a look from Base with its own size, ascent and descent, and records in Slot the inputs
// that led to it. The floats are kept as bits, so comparing them is an exact integer test: 0 and
// -0 differ, and a NaN equals itself.
int32 FVessaTextLayoutContext::MakeSizedLook(FSizedLook& Slot, int32 Base, float FontSize, float Ascent, float Descent)
{
	// Taken by value, because AddLook below may grow the array this entry lives in. An invalid
	// Base starts from a default look.
	FVessaTextGlyphLook Look = Result->Looks.IsValidIndex(Base) ? Result->Looks[Base] : FVessaTextGlyphLook();
	Look.FontSize = FontSize;
	Look.Ascent = Ascent;
	Look.Descent = Descent;
	Slot.Base = Base;
	Slot.FontSize = std::bit_cast<uint32>(FontSize);
	Slot.Ascent = std::bit_cast<uint32>(Ascent);
	Slot.Descent = std::bit_cast<uint32>(Descent);
	Slot.Look = Result->AddLook(Look);
	return Slot.Look;
}

// Works on a copy of the glyph's look and registers the changed copy. Looks are referred to by
// index and may be shared, so editing the entry itself would put strips on other glyphs too.
void FVessaTextLayoutContext::AddDecorations(FVessaTextDisplayGlyph& Glyph, const FVessaTextElementRecord& Record, float OffsetY)
{
	FVessaTextGlyphLook Look = Result->LookOf(Glyph);
	bool bProvisional = false;
	if (Look.Style.bUnderline)
	{
		Look.Underline = BuildDecorationStrip(0, Record, OffsetY, bProvisional);
		// While the strip's glyph is still pending, the line is switched off in this look and the
		// output is marked as waiting for glyphs, so a provisional strip is not shown.
		if (bProvisional)
		{
			Look.Style.bUnderline = false;
			Output->bGlyphsPending = true;
		}
	}
	if (Look.Style.bStrikethrough)
	{
		Look.Strikethrough = BuildDecorationStrip(1, Record, OffsetY, bProvisional);
		if (bProvisional)
		{
			Look.Style.bStrikethrough = false;
			Output->bGlyphsPending = true;
		}
	}
	Glyph.Look = Result->AddLook(Look);
}

// Kind 0 builds an underline from the '_' glyph, any other kind a strikethrough from '-'. The
// glyph supplies the atlas area, and the font's decoration metrics, where it has them, supply
// height and position.
FVessaTextDecorationStrip FVessaTextLayoutContext::BuildDecorationStrip(int32 Kind, const FVessaTextElementRecord& Record, float OffsetY,
	bool& bOutProvisional)
{
	const float Size = StyleOf(Record).FontSize;
	// The strip's ink is a line glyph: from a fallback face when the primary one has none, never
	// the primary's missing-glyph box.
	FVessaGlyphMetrics M = GetCharMetrics(0, Kind == 0 ? '_' : '-', -1, Size, Record.bSyntheticBold != 0, false);
	bOutProvisional = M.bPending != 0;
	// Keyed by size alone, since the metrics are asked of face 0 each time. A failed query is
	// stored too, with false as its value, so a font without these metrics is asked once per size.
	const TPair<FVector4f, bool>* Known = DecorationMetricsCache.Find(Size);
	if (!Known)
	{
		float UnderPosition = 0.f, UnderThickness = 0.f, StrikePosition = 0.f, StrikeThickness = 0.f;
		const bool bHas = Font->GetDecorationMetrics(0, Size, UnderPosition, UnderThickness, StrikePosition, StrikeThickness);
		Known = &DecorationMetricsCache.Add(Size, TPair<FVector4f, bool>(FVector4f(UnderPosition, UnderThickness, StrikePosition, StrikeThickness), bHas));
	}
	if (Known->Value)
	{
		const float Position = Kind == 0 ? Known->Key.X : Known->Key.Z;
		const float Thickness = Kind == 0 ? Known->Key.Y : Known->Key.W;
		// Never thinner than one canvas pixel, or it could vanish.
		M.Height = FMath::Max(Thickness, InvCanvasScale);
		CollapseHorizontally(M);
		// With V collapsed as well, the strip samples a single point in the middle of the ink, and
		// its thickness comes from Height alone.
		const float V = (M.V0 + M.V1) * 0.5f;
		M.V0 = V;
		M.V1 = V;
		// Position is taken as the middle of the strip, so half the height is added to reach its
		// upper edge: height 2 at position -3 gives -2.
		M.BearingY = M.Height * 0.5f + Position;
	}
	else
	{
		// Without font metrics the glyph's own height, bearing and V range stay, and just the
		// horizontal range is collapsed.
		CollapseHorizontally(M);
	}
	FVessaTextDecorationStrip Strip;
	// Taking OffsetY off cancels a vertical shift of that size: an offset of 4 turns a bearing of
	// -2 into -6, which lands at -2 again on a glyph raised by 4.
	Strip.BearingY = M.BearingY - OffsetY;
	Strip.Height = M.Height;
	Strip.U = M.U0;
	Strip.V0 = M.V0;
	Strip.V1 = M.V1;
	Strip.AtlasSlice = M.AtlasSlice;
	return Strip;
}

// Copies the display list as it stands at the call. PlaceParagraphs later adds the box offset into
// the same result arrays, so the copy has to be taken before it to stay independent of the box.
void FVessaTextLayoutContext::HandOffLines()
{
	if (!IncrementalState)
	{
		return;
	}
	FVessaTextIncrementalLayoutState& S = *IncrementalState;
	S.bDisplayListCopyValid = !VessaUI::IsCutOverflow(Params->OverflowType);
	if (S.bDisplayListCopyValid)
	{
		S.LineLayouts = LineLayouts;
		S.DisplayGlyphs = Result->Glyphs;
		S.DisplayLooks = Result->Looks;
		S.Lines = Result->Lines;
		S.ImageTags = Result->ImageTags;
		S.Emojis = Result->Emojis;
		S.Segments = Result->Segments;
	}
	else
	{
		// A cut overflow leaves no reusable copy, and emptying the arrays keeps lines of an
		// earlier layout from lingering beside the cleared flag.
		S.LineLayouts.Reset();
		S.DisplayGlyphs.Reset();
		S.DisplayLooks.Reset();
		S.Lines.Reset();
		S.ImageTags.Reset();
		S.Emojis.Reset();
		S.Segments.Reset();
	}
}

// The in-place counterpart of HandOffLines: the display list stays in the result and just the
// positions are saved. It must run before PlaceParagraphs, because RestoreLinePositions treats
// these values as free of any box offset.
void FVessaTextLayoutContext::HandOffLinesInPlace()
{
	if (!IncrementalState || VessaUI::IsCutOverflow(Params->OverflowType))
	{
		return;
	}
	const FVessaTextLayoutResult& R = *Result;
	UnplacedGlyphPositions.Reset(R.Glyphs.Num());
	for (const FVessaTextDisplayGlyph& Glyph : R.Glyphs)
	{
		UnplacedGlyphPositions.Add(FVector2f(Glyph.X, Glyph.Y));
	}
	UnplacedImagePositions.Reset(R.ImageTags.Num());
	for (const FVessaUIText_RichTextImageTag& Image : R.ImageTags)
	{
		UnplacedImagePositions.Add(Image.Position);
	}
	UnplacedEmojiPositions.Reset(R.Emojis.Num());
	for (const FVessaUIText_Emoji& Emoji : R.Emojis)
	{
		UnplacedEmojiPositions.Add(Emoji.Position);
	}
	UnplacedSegmentX.Reset(R.Segments.Num());
	for (const FVessaTextSegment& Segment : R.Segments)
	{
		// Both components are horizontal here: X holds the segment's left value X0 and Y holds X1.
		UnplacedSegmentX.Add(FVector2f(Segment.X0, Segment.X1));
	}
	UnplacedCaretPositions.Reset();
	for (int32 L = 0; L < LineLayouts.Num() && L < R.Lines.Num(); ++L)
	{
		// Caret stops of all lines share one flat array, and each line keeps a half-open range
		// into it. Lines with 3 and 2 stops get 0 to 3 and 3 to 5.
		LineLayouts[L].FirstUnplacedCaret = UnplacedCaretPositions.Num();
		for (const FVessaTextCaretStop& Stop : R.Lines[L])
		{
			UnplacedCaretPositions.Add(FVector2f(Stop.X, Stop.Y));
		}
		LineLayouts[L].EndUnplacedCaret = UnplacedCaretPositions.Num();
	}
}

// Meant to run once per layout: it lowers PenY and TruncatedHeight and adds offsets onto existing
// positions, so a second run would shift a freshly laid out text twice.
void FVessaTextLayoutContext::PlaceParagraphs()
{
	const FVessaTextLayoutParams& P = *Params;
	FVessaTextLayoutResult& R = *Result;
	const float Spacing = P.FontSpace.Y;
	// One spacing comes off each height before use, so a pen at 75 with spacing 5 gives a block 70
	// high.
	PenY -= Spacing;
	TruncatedHeight -= Spacing;
	// A truncated text is aligned by its truncated height, while TextSize still reports the full
	// one.
	const float Block = bTruncated ? TruncatedHeight : PenY;

	R.TextSize = FVector2f(MaxParagraphWidth, PenY);
	R.ElementCount = NumElements();
	R.Serial = ++GTextLayoutSerial;

	const float W = P.ContentWidth;
	const float H = P.ContentHeight;
	const float BoxLeft = -P.PivotOffset.X * W;
	// Starts at the box centre relative to the pivot, with Y pointing up. For a height of 100,
	// pivot 0.5 and a block of 40, the block's top lands at 50 for top, 20 for middle and -10 for
	// bottom alignment.
	float BlockTop = (0.5f - P.PivotOffset.Y) * H;
	BlockTop += P.VAlign == VAlignTop ? H * 0.5f : P.VAlign == VAlignMiddle ? Block * 0.5f : Block - H * 0.5f;

	// Existing serials survive this call and just added entries start at zero, which lets an
	// untouched line keep its serial through an edit in place.
	R.LineSerials.SetNumZeroed(R.Lines.Num());
	const int32 LineCount = FMath::Min(LineLayouts.Num(), R.Lines.Num());
	for (int32 I = 0; I < LineCount; ++I)
	{
		FVessaTextLineLayout& Line = LineLayouts[I];
		const FVector2f Offset(BoxLeft, BlockTop + Line.Y);
		const bool bRelaid = bEditedInPlace && RelaidLineBits.IsValidIndex(I) && RelaidLineBits[I];
		// Freshly laid out lines still hold unplaced positions, so the offset is added. In an edit
		// in place, a kept line is already placed: it is rewritten if its offset changed and
		// otherwise left alone together with its serial.
		if (!bEditedInPlace || bRelaid)
		{
			for (FVessaTextCaretStop& Stop : R.Lines[I])
			{
				Stop.X += Offset.X;
				Stop.Y += Offset.Y;
			}
			for (int32 K = Line.FirstImage; K < Line.EndImage; ++K)
			{
				R.ImageTags[K].Position += FVector2D(Offset.X, Offset.Y);
			}
			for (int32 K = Line.FirstEmoji; K < Line.EndEmoji; ++K)
			{
				R.Emojis[K].Position += FVector2D(Offset.X, Offset.Y);
			}
			// Through a pointer: the checked accessor tests each index again after every store.
			FVessaTextDisplayGlyph* const Placed = R.Glyphs.GetData();
			for (int32 K = Line.FirstGlyph; K < Line.EndGlyph; ++K)
			{
				Placed[K].X += Offset.X;
				Placed[K].Y += Offset.Y;
			}
			for (int32 K = Line.FirstSegment; K < Line.EndSegment; ++K)
			{
				R.Segments[K].X0 += Offset.X;
				R.Segments[K].X1 += Offset.X;
			}
			if (!bEditedInPlace)
			{
				R.LineSerials[I] = ++GTextLineSerial;
			}
		}
		else if (Offset != Line.PlacedOffset)
		{
			// Rebuilt from the saved unplaced positions instead of adding the difference, so
			// repeated moves do not pile up rounding errors.
			RestoreLinePositions(I, Offset.X, Offset.Y);
			R.LineSerials[I] = ++GTextLineSerial;
		}
		// The next edit in place compares against this to tell whether the line moved.
		Line.PlacedOffset = Offset;
	}

	R.CustomTags.Reset();
	R.CustomTagElementRanges.Reset();
	// Only tag ranges need each element's character number; without markup the lines' own
	// counts, taken while their glyphs were still in cache, add up to the visible characters.
	if (P.bRichText)
	{
		CharNumbers.Reset();
		CharNumbers.Init(-1, NumElements());
		int32 Next = 0;
		int32 LastElement = -1;
		for (const FVessaTextDisplayGlyph& Glyph : R.Glyphs)
		{
			// Neighbouring glyphs of one element count as one character, and hidden glyphs do not
			// count. Visible glyphs of elements 0, 0 and 2 with a hidden one of element 1 between
			// give numbers 0, -1 and 1, and a count of 2.
			if (!Glyph.bVisible || Glyph.Element == LastElement)
			{
				continue;
			}
			if (CharNumbers.IsValidIndex(Glyph.Element) && CharNumbers[Glyph.Element] < 0)
			{
				CharNumbers[Glyph.Element] = Next;
			}
			++Next;
			LastElement = Glyph.Element;
		}
		R.VisibleCharCount = Next;
		for (const FVessaRichTextTagSpan& Span : TagSpans)
		{
			const int32 First = FMath::Max(Span.FirstElement, 0);
			// A tag left open reaches to the last element.
			const int32 Last = Span.bClosed ? Span.LastElement : NumElements() - 1;
			int32 Start = -1;
			int32 End = -1;
			for (int32 E = First; E <= Last && E < CharNumbers.Num(); ++E)
			{
				if (CharNumbers[E] < 0)
				{
					continue;
				}
				// Numbers follow glyph order, which need not match element order, so the lowest
				// and highest are sought over the whole span.
				Start = Start < 0 ? CharNumbers[E] : FMath::Min(Start, CharNumbers[E]);
				End = FMath::Max(End, CharNumbers[E]);
			}
			if (Start < 0)
			{
				// Nothing visible inside: an empty range where the span stood.
				int32 N = Next;
				for (int32 E = FMath::Max(Last + 1, 0); E < CharNumbers.Num(); ++E)
				{
					if (CharNumbers[E] >= 0)
					{
						N = CharNumbers[E];
						break;
					}
				}
				// The range is inclusive, so an end one below the start means empty: if the next
				// visible character is number 4, the tag gets 4 to 3. With none after the span,
				// the total count stands in for it.
				Start = N;
				End = N - 1;
			}
			FVessaUIText_RichTextCustomTag& Tag = R.CustomTags.AddDefaulted_GetRef();
			Tag.TagName = Span.TagName;
			Tag.CharIndexStart = Start;
			Tag.CharIndexEnd = End;
			Tag.bHyperlink = Span.bHyperlink;
			// Two entries per tag, first and last element, so the pair for CustomTags[i] sits at 2
			// * i and 2 * i + 1.
			R.CustomTagElementRanges.Add(Span.FirstElement);
			R.CustomTagElementRanges.Add(Last);
		}
	}
	else
	{
		int32 Sum = 0;
		for (const FVessaTextLineLayout& Line : LineLayouts)
		{
			Sum += Line.VisibleCharCount;
		}
		R.VisibleCharCount = Sum;
	}

	// Both calls read placed positions from the result, so they have to follow the loop that
	// applies the offsets.
	ComputeTextBounds(BoxLeft, BlockTop);
	BuildPaintRuns();
}

void FVessaTextLayoutContext::ComputeTextBounds(float BoxLeft, float BlockTop)
{
	const FVessaTextLayoutParams& P = *Params;
	FVessaTextLayoutResult& R = *Result;
	const float W = P.ContentWidth;
	const float H = P.ContentHeight;
	const float BoxBottom = -P.PivotOffset.Y * H;
	R.BoxRect = {BoxLeft, BoxLeft + W, BoxBottom, BoxBottom + H};
	const int32 LineCount = FMath::Min(LineLayouts.Num(), R.Lines.Num());
	int32 Kept = LineCount;
	if (bTruncated && VisibleLineCount > 0)
	{
		// Lines cut by truncation do not extend TextRect, though LineRects below still covers
		// them.
		Kept = FMath::Min(VisibleLineCount, LineCount);
	}
	if (Kept > 0)
	{
		const FVessaTextLineLayout& Last = LineLayouts[Kept - 1];
		// Line.Y is the line's top relative to the block and Height reaches down from it. With the
		// block's top at 50 and a last line at -40 of height 20, the bottom is -10.
		R.TextRect = {BoxLeft, BoxLeft + W, BlockTop + Last.Y - Last.Height, BlockTop + LineLayouts[0].Y};
	}
	else
	{
		// Without lines the rectangle is the full box width with no height, lying on the box's top
		// edge.
		R.TextRect = {BoxLeft, BoxLeft + W, BoxBottom + H, BoxBottom + H};
	}
	R.LineRects.Reset(LineCount);
	for (int32 I = 0; I < LineCount; ++I)
	{
		const FVessaTextLineLayout& Line = LineLayouts[I];
		FVessaTextRect& Rect = R.LineRects.AddDefaulted_GetRef();
		Rect.Bottom = BlockTop + Line.Y - Line.Height;
		Rect.Top = BlockTop + Line.Y;
		if (Line.EndSegment > Line.FirstSegment)
		{
			Rect.Left = R.Segments[Line.FirstSegment].X0;
			Rect.Right = R.Segments[Line.FirstSegment].X1;
			for (int32 K = Line.FirstSegment + 1; K < Line.EndSegment; ++K)
			{
				Rect.Left = FMath::Min(Rect.Left, R.Segments[K].X0);
				Rect.Right = FMath::Max(Rect.Right, R.Segments[K].X1);
			}
		}
		else
		{
			// A line without segments gets zero width, at its first caret stop or, lacking one, at
			// the box's left edge.
			const float X = R.Lines[I].IsEmpty() ? BoxLeft : R.Lines[I][0].X;
			Rect.Left = X;
			Rect.Right = X;
		}
	}
}

// Assigns saved position plus offset instead of adding to the current one, so it gives the same
// result however often it runs. The index checks end each loop where the saved copies end.
void FVessaTextLayoutContext::RestoreLinePositions(int32 LineIndex, float Dx, float Dy)
{
	FVessaTextLayoutResult& R = *Result;
	const FVessaTextLineLayout& Line = LineLayouts[LineIndex];
	if (R.Lines.IsValidIndex(LineIndex))
	{
		TArray<FVessaTextCaretStop>& Stops = R.Lines[LineIndex];
		// K runs through the flat caret array, and K minus the line's first index is the stop
		// within the line.
		for (int32 K = Line.FirstUnplacedCaret; K < Line.EndUnplacedCaret && K - Line.FirstUnplacedCaret < Stops.Num(); ++K)
		{
			if (UnplacedCaretPositions.IsValidIndex(K))
			{
				Stops[K - Line.FirstUnplacedCaret].X = UnplacedCaretPositions[K].X + Dx;
				Stops[K - Line.FirstUnplacedCaret].Y = UnplacedCaretPositions[K].Y + Dy;
			}
		}
	}
	for (int32 K = Line.FirstImage; K < Line.EndImage && UnplacedImagePositions.IsValidIndex(K); ++K)
	{
		R.ImageTags[K].Position = UnplacedImagePositions[K] + FVector2D(Dx, Dy);
	}
	for (int32 K = Line.FirstEmoji; K < Line.EndEmoji && UnplacedEmojiPositions.IsValidIndex(K); ++K)
	{
		R.Emojis[K].Position = UnplacedEmojiPositions[K] + FVector2D(Dx, Dy);
	}
	for (int32 K = Line.FirstGlyph; K < Line.EndGlyph && UnplacedGlyphPositions.IsValidIndex(K); ++K)
	{
		R.Glyphs[K].X = UnplacedGlyphPositions[K].X + Dx;
		R.Glyphs[K].Y = UnplacedGlyphPositions[K].Y + Dy;
	}
	for (int32 K = Line.FirstSegment; K < Line.EndSegment && UnplacedSegmentX.IsValidIndex(K); ++K)
	{
		R.Segments[K].X0 = UnplacedSegmentX[K].X + Dx;
		R.Segments[K].X1 = UnplacedSegmentX[K].Y + Dx;
	}
}

// Works in passes: find the paints that show, gather one box per run and stretch of line, lay the
// boxes end to end in the result, then point each glyph at its box.
void FVessaTextLayoutContext::BuildPaintRuns()
{
	FVessaTextLayoutResult& R = *Result;
	R.PaintRunBoxes.Reset();
	if (!bHasMarkupPaint)
	{
		return;
	}
	auto Excluded = [this](int32 G) { return PaintExcludedGlyphs.IsValidIndex(G) && PaintExcludedGlyphs[G]; };
	// A run is one paint tag (or custom paint span), told apart by its priority.
	TSet<int32> LiveRuns;
	for (int32 G = 0; G < R.Glyphs.Num(); ++G)
	{
		const FVessaTextDisplayGlyph& Glyph = R.Glyphs[G];
		// A run counts as live once at least one of its glyphs shows a paint, so a paint covered
		// entirely by later colours yields no boxes.
		if (!Excluded(G) && R.StyleOf(Glyph).PaintIndex != -1 && ElementRecords.IsValidIndex(Glyph.Element))
		{
			LiveRuns.Add(StyleOf(ElementRecords[Glyph.Element]).PaintPriority);
		}
	}
	struct FRun
	{
		int32 PaintIndex = 0;
		TArray<FVessaTextPaintRunBox> Boxes;
	};
	TArray<FRun> Runs;
	TMap<int32, int32> RunOfPriority;
	// Per glyph: its run and its box within the run, or -1.
	TArray<TPair<int32, int32>> Taken;
	Taken.Init(TPair<int32, int32>(-1, -1), R.Glyphs.Num());
	for (int32 G = 0; G < R.Glyphs.Num(); ++G)
	{
		FVessaTextDisplayGlyph& Glyph = R.Glyphs[G];
		Glyph.PaintRunBox = -1;
		if (Excluded(G) || !ElementRecords.IsValidIndex(Glyph.Element))
		{
			continue;
		}
		const FVessaTextCharStyle& Style = StyleOf(ElementRecords[Glyph.Element]);
		// Read from the element's style, not the glyph's look: a glyph whose own colour hides the
		// paint still widens the box, so the paint's extent does not shrink around it.
		const int32* PaintIndex = Style.PaintKey.IsNone() ? nullptr : PaintKeyIndex.Find(Style.PaintKey);
		if (Style.PaintPriority <= 0 || Style.bPaintOff || !PaintIndex || !LiveRuns.Contains(Style.PaintPriority))
		{
			continue;
		}
		int32* RunIndex = RunOfPriority.Find(Style.PaintPriority);
		if (!RunIndex)
		{
			FRun& Run = Runs.AddDefaulted_GetRef();
			Run.PaintIndex = *PaintIndex;
			RunIndex = &RunOfPriority.Add(Style.PaintPriority, Runs.Num() - 1);
		}
		// Fetched by index after any insertion, since growing Runs may move its elements.
		FRun& Run = Runs[*RunIndex];
		const float X0 = Glyph.X + Glyph.Adjust;
		const float X1 = X0 + Glyph.Advance;
		const FVessaTextGlyphLook& Look = R.LookOf(Glyph);
		const float Y0 = Glyph.Y - Look.Descent;
		const float Y1 = Glyph.Y + Look.Ascent;
		// Just the latest box is compared, so glyphs following each other on one line share a box
		// and a change of line opens a new one.
		if (!Run.Boxes.IsEmpty() && Run.Boxes.Last().Line == Glyph.Line)
		{
			FVessaTextPaintRunBox& Box = Run.Boxes.Last();
			Box.X0 = FMath::Min(Box.X0, X0);
			Box.X1 = FMath::Max(Box.X1, X1);
			Box.Y0 = FMath::Min(Box.Y0, Y0);
			Box.Y1 = FMath::Max(Box.Y1, Y1);
		}
		else
		{
			FVessaTextPaintRunBox& Box = Run.Boxes.AddDefaulted_GetRef();
			Box.PaintIndex = Run.PaintIndex;
			Box.Line = Glyph.Line;
			Box.X0 = X0;
			Box.X1 = X1;
			Box.Y0 = Y0;
			Box.Y1 = Y1;
		}
		// The box number is local to its run for now; its place in the flat array is unknown until
		// the earlier runs are complete.
		Taken[G] = TPair<int32, int32>(*RunIndex, Run.Boxes.Num() - 1);
	}
	TArray<int32> FirstBoxOfRun;
	for (FRun& Run : Runs)
	{
		float Total = 0.f;
		for (const FVessaTextPaintRunBox& Box : Run.Boxes)
		{
			Total += Box.X1 - Box.X0;
		}
		FirstBoxOfRun.Add(R.PaintRunBoxes.Num());
		float Offset = 0.f;
		for (FVessaTextPaintRunBox& Box : Run.Boxes)
		{
			// Boxes of one run are measured as if joined in a row: widths 100 and 60 give offsets
			// 0 and 100, both with a total of 160.
			Box.Offset = Offset;
			Box.Total = Total;
			Offset += Box.X1 - Box.X0;
			R.PaintRunBoxes.Add(Box);
		}
	}
	for (int32 G = 0; G < R.Glyphs.Num(); ++G)
	{
		if (Taken[G].Key >= 0)
		{
			// If the first run has two boxes, box 1 of the second run becomes index 2 + 1 = 3.
			R.Glyphs[G].PaintRunBox = FirstBoxOfRun[Taken[G].Key] + Taken[G].Value;
		}
	}
}

// FaceIds and FaceIdentities are parallel arrays, so both grow together and a known face is
// skipped. Needs a non-null IncrementalState, which CommitLayout checks first.
void FVessaTextLayoutContext::RecordUsedFace(int32 Face)
{
	if (Face < 0)
	{
		return;
	}
	FVessaTextIncrementalLayoutState& S = *IncrementalState;
	if (S.FaceIds.Contains(Face))
	{
		return;
	}
	S.FaceIds.Add(Face);
	S.FaceIdentities.Add(Font->GetFontIdentity(Face));
}

// Hands the working arrays over by moving them, so it belongs at the end of a layout: the
// context's arrays must not be read as layout data afterwards.
void FVessaTextLayoutContext::CommitLayout()
{
	if (!IncrementalState)
	{
		return;
	}
	FVessaTextIncrementalLayoutState& S = *IncrementalState;
	// The atlas was replaced while this layout ran: what it measured may not hold any more.
	if (!(FontEnvironment.FontTexture == TWeakObjectPtr<UTexture>(Font->GetFontTexture())))
	{
		VessaUI::ResetIncrementalLayoutState(S);
		return;
	}
	S.bValid = true;
	S.FontEnvironment = FontEnvironment;

	if (!bParseReused)
	{
		// A new parse rebuilds the face list from nothing. A reused parse keeps it and adds the
		// faces of the reshaped elements, so faces no longer in use may stay listed.
		S.FaceIds.Reset();
		S.FaceIdentities.Reset();
		if (bComplexShaping)
		{
			int32 LastFace = -1;
			for (const FVessaTextElementRecord& Record : ElementRecords)
			{
				if (Record.Face != LastFace)
				{
					RecordUsedFace(Record.Face);
					LastFace = Record.Face;
				}
			}
			for (const FVessaTextGlyph& Glyph : Glyphs)
			{
				// LastFace just saves lookups for runs of the same face; duplicates are still
				// caught in RecordUsedFace.
				if (Glyph.Face != LastFace)
				{
					RecordUsedFace(Glyph.Face);
					LastFace = Glyph.Face;
				}
			}
		}
	}
	else if (bComplexShaping && EditParagraph != -1)
	{
		for (int32 E = FMath::Max(ReshapedFirst, 0); E < ReshapedEnd && E < ElementRecords.Num(); ++E)
		{
			const FVessaTextElementRecord& Record = ElementRecords[E];
			RecordUsedFace(Record.Face);
			for (int32 G = Record.FirstGlyph; G < Record.FirstGlyph + Record.GlyphCount && G < Glyphs.Num(); ++G)
			{
				RecordUsedFace(Glyphs[G].Face);
			}
		}
	}

	S.Params = *Params;
	S.TextLength = Params->Text.Len();

	// Counted here because Paragraphs is moved into the state below.
	int32 Provisional = 0;
	for (const FVessaTextParagraph& Paragraph : Paragraphs)
	{
		Provisional += Paragraph.bHasProvisionalGlyphs ? 1 : 0;
	}
	S.ProvisionalParagraphCount = Provisional;

	S.Elements = std::move(Elements);
	S.ElementBits = std::move(ElementBits);
	S.ElementText = std::move(ElementText);
	S.ElementTextOffsets = std::move(ElementTextOffsets);
	S.ElementCodePoints = std::move(ElementCodePoints);
	S.ElementRecords = std::move(ElementRecords);
	S.ElementStyles = std::move(ElementStyles);
	S.Glyphs = std::move(Glyphs);
	// Swapped, so the context ends up holding the state's previous metrics array.
	std::swap(S.GlyphMetrics, GlyphMetrics);
	S.ClusterStartBits = std::move(ClusterStartBits);
	S.UnitStartBits = std::move(UnitStartBits);
	S.Paragraphs = std::move(Paragraphs);
	S.LineSegments = std::move(LineSegments);
	S.TagSpans = std::move(TagSpans);
	S.Cultures = std::move(Cultures);
	S.SpecialElements = std::move(SpecialElements);
	S.SpecialBoxes = std::move(SpecialBoxes);
	S.CultureIndexCache = CultureIndexCache;
	S.FinalStyle = FinalStyle;
	S.bEndsWithTag = bEndsWithTag;
	S.bHasMarkupPaint = bHasMarkupPaint;
	S.bHasLineBreakBits = IsWrapping();
	if (S.bHasLineBreakBits)
	{
		S.LineBreakBits = std::move(LineBreakBits);
		S.BreakOpportunityBits = std::move(BreakOpportunityBits);
	}
	else
	{
		S.LineBreakBits.Reset();
		S.BreakOpportunityBits.Reset();
	}
	// Word breaks are kept only when the text wraps and phrase wrapping is on; otherwise they are
	// emptied so bits of an earlier text cannot be paired with this one.
	S.bHasWordBreakBits = S.bHasLineBreakBits && Params->PhraseWrap != PhraseWrapOff;
	if (S.bHasWordBreakBits)
	{
		S.WordBreakBits = std::move(WordBreakBits);
	}
	else
	{
		S.WordBreakBits.Reset();
	}

	if (bInPlaceDisplayList)
	{
		// In this mode the result itself holds the display list, so the separate copy is dropped
		// and the state keeps the unplaced positions instead.
		S.bDisplayListCopyValid = false;
		S.DisplayGlyphs.Reset();
		S.DisplayLooks.Reset();
		S.Lines.Reset();
		S.ImageTags.Reset();
		S.Emojis.Reset();
		S.Segments.Reset();
		const FVessaTextLayoutResult& R = *Result;
		const int32 LastCaretEnd = LineLayouts.IsEmpty() ? 0 : LineLayouts.Last().EndUnplacedCaret;
		// Reuse in place needs a saved position for every entry in the result: 120 glyphs with 118
		// saved positions clear the flag. The counts must be compared before the moves below empty
		// the arrays.
		S.bDisplayListInPlaceValid = !VessaUI::IsCutOverflow(Params->OverflowType) && LineLayouts.Num() == R.Lines.Num() &&
			LineLayouts.Num() == R.LineSerials.Num() && UnplacedGlyphPositions.Num() == R.Glyphs.Num() &&
			UnplacedImagePositions.Num() == R.ImageTags.Num() && UnplacedEmojiPositions.Num() == R.Emojis.Num() &&
			UnplacedSegmentX.Num() == R.Segments.Num() && LastCaretEnd == UnplacedCaretPositions.Num();
		S.LineLayouts = std::move(LineLayouts);
		S.UnplacedGlyphPositions = std::move(UnplacedGlyphPositions);
		S.UnplacedCaretPositions = std::move(UnplacedCaretPositions);
		S.UnplacedImagePositions = std::move(UnplacedImagePositions);
		S.UnplacedEmojiPositions = std::move(UnplacedEmojiPositions);
		S.UnplacedSegmentX = std::move(UnplacedSegmentX);
		// Owner and serial together identify this exact layout: the serial changes when
		// PlaceParagraphs runs on the result again.
		S.ResultOwner = Result;
		S.ResultSerial = Result->Serial;
	}
	else
	{
		S.bDisplayListInPlaceValid = false;
		S.UnplacedGlyphPositions.Reset();
		S.UnplacedCaretPositions.Reset();
		S.UnplacedImagePositions.Reset();
		S.UnplacedEmojiPositions.Reset();
		S.UnplacedSegmentX.Reset();
		S.ResultOwner = nullptr;
		S.ResultSerial = 0;
	}
}
