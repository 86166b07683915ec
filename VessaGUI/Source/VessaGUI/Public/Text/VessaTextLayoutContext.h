#pragma once
// The text engine's entry, LayoutText, and the working object of one layout: the context that the
// driver's phases read and fill in a fixed order, from the parameters to the layout result.
#include "CoreMinimal.h"
#include <bit>
#include "Containers/BitArray.h"
#include "Core/VessaTextCharStyle.h"
#include "Core/VessaTextLayoutParams.h"
#include "Text/VessaClusterFontSelection.h"
#include "Text/VessaRichTextReader.h"
#include "Text/VessaTextBits.h"
#include "Text/VessaTextCultureEntry.h"
#include "Text/VessaTextElement.h"
#include "Text/VessaTextIncrementalLayoutState.h"
#include "Text/VessaTextLayoutResult.h"
#include "Text/VessaTextLineRecords.h"
#include "Text/VessaTextShaper.h"

class UVessaUIFontData_BaseObject;
class UVessaUIFontEmojiData;
class UVessaUIRichTextImageData_BaseObject;

// An element's metrics: an image's or emoji's box, or its first glyph's metrics, with the
// element's whole advance. The box does not need the glyphs, which an edit may not have placed yet.
// Box is the element's special box, asked for only when it is an image or emoji.
template <typename FBoxOf>
inline FVessaGlyphMetrics ElementMetricsOf(const FVessaTextElementRecord& Record, const FVessaTextGlyph* Glyphs, const FVessaTextGlyphMetricsPool& Pool, FBoxOf&& BoxOf)
{
	FVessaGlyphMetrics Metrics;
	if (Record.bInlineImage || Record.bEmoji)
	{
		if (const FVessaTextSpecialBox* Box = BoxOf())
		{
			Metrics.Width = Box->Width;
			Metrics.Height = Box->Height;
		}
	}
	else if (Record.GlyphCount > 0)
	{
		Metrics = Pool[Glyphs[Record.FirstGlyph].MetricsIndex];
	}
	Metrics.Advance = Record.GlyphAdvance;
	return Metrics;
}

// Which break kind ComputeBreakBits is asked for.
enum class EVessaBreakKind : uint8
{
	Grapheme = 0,
	Line = 1,
	Word = 2,
};

// A stretch of elements handed to the break computation.
struct FVessaBreakSpan
{
	const TCHAR* Text = nullptr;
	int32 TextLength = 0;
	const TArray<int32>* Offsets = nullptr;
	const TArray<int32>* CodePoints = nullptr;
	int32 First = 0;
	int32 End = 0;
	int32 FirstOffset = 0;
	int32 EndOffset = 0;

	// At or past the offset table's end an element starts at the text's end.
	int32 OffsetOf(int32 Element) const
	{
		return Offsets && Element >= 0 && Element < Offsets->Num() ? (*Offsets)[Element] : TextLength;
	}
	int32 CodePointOf(int32 Element) const { return (*CodePoints)[Element]; }
};

struct VESSAGUI_API FVessaTextLayoutContext
{
	FVessaTextLayoutContext(const FVessaTextLayoutParams& InParams, FVessaTextLayoutResult& InResult,
		FVessaTextIncrementalLayoutState* InState);
	FVessaTextLayoutContext(const FVessaTextLayoutContext&) = delete;
	FVessaTextLayoutContext& operator=(const FVessaTextLayoutContext&) = delete;
	~FVessaTextLayoutContext();

	// The driver: every phase in order.
	void Run();

	// Phases and their parts.
	void Prepare();
	bool TryIncrementalParse();
	void ParseMarkup();
	void BuildElementText();
	void BuildElementRecords();
	// Returns the emoji entry an emoji is drawn from.
	const FVessaUIFontEmojiDataItem* ClassifyElement(int32 Element, FVessaTextElementRecord& Record);
	bool ResolveFontEmoji(int32 Element, const FVessaTextElementRecord& Record, const FVessaUIFontEmojiDataItem*& OutEntry);
	FString GetElementString(int32 Element) const;
	uint8 CultureIndexFor(FName Language);
	void MatchReusableParagraphs();
	void CopyKeptParagraphShaping(int32 Paragraph, int32 KeptParagraph);
	bool ElementLayoutIdentical(int32 Element, int32 KeptElement, int32 Paragraph, int32 KeptParagraph, bool bFromEnd) const;
	void CopyKeptSegments(int32 KeptParagraph, int32 FromSegment, int32 Shift, int32 HardBreak, bool bKeepReuse);
	void ComputeGraphemeBoundaries();
	void ComputeParagraphBreaks(EVessaBreakKind Kind, FVessaTextBits& Bits, const FVessaTextBits* DonorBits);
	// A changed long paragraph: the bits its prefix and suffix donors share are copied, and only
	// the window between them is computed, until the new bits meet the suffix donor's again.
	void ComputeParagraphBreaksWithDonors(EVessaBreakKind Kind, FVessaTextBits& Bits, const FVessaTextBits& DonorBits, int32 Paragraph);
	// Scripts whose breaks depend on a dictionary (and, for words, CJK) need their whole run.
	bool NeedsBreakContext(EVessaBreakKind Kind, int32 Element) const;
	// Edit mode: the bits of paragraph EditParagraph around the edit, computed until they agree
	// with the kept ones again. Reports the elements outside the edit whose bits changed.
	void RecomputeEditedParagraphBreaks(EVessaBreakKind Kind, FVessaTextBits& Bits, bool bAllowPartial, int32& OutFirstChanged, int32& OutLastChanged);
	void ComputeLineBreakOpportunities();
	// The line-break phase in edit mode, over the kept bits; false when they cannot serve.
	bool RecomputeEditedLineBreaks();
	void MergeBreakOpportunities(int32 First, int32 End);
	FVessaBreakSpan MakeBreakSpan(int32 FirstParagraph, int32 LastParagraph) const;
	void ShapeParagraphs();
	bool ShapeParagraphComplex(int32 Paragraph);
	void BuildShapeChars(int32 ParagraphFirst, int32 First, int32 End, TArray<FVessaShapeChar>& OutChars, TArray<int32>& OutExtraCodePoints);
	// With CloseEnd, also closes the glyph ranges of the records from ParagraphFirst to CloseEnd
	// (as CloseGlyphRanges does), which takes the metrics asked while the glyphs are made.
	void AppendShapedRuns(const TArray<FVessaShapedRun>& Runs, int32 ParagraphFirst, int32 FirstRunId, int32 CloseEnd = -1);
	void FillGlyphMetrics(int32 Paragraph, int32 First, int32 End);
	void ShapeElements(int32 ParagraphFirst, int32 First, int32 End);
	FVessaClusterFontChoice ResolveClusterFace(const int32* CodePoints, int32 Count, const FVessaTextCharStyle& Style, uint8 Culture);
	// The metrics' entry in GlyphMetrics; a Face below 0 takes the face the font itself picks for
	// the code point, its fallbacks included.
	int32 GetCharMetricsIndex(int32 PreviousCodePoint, int32 CodePoint, int32 Face, float Size, bool bSyntheticBold, bool bColorFace);
	FVessaGlyphMetrics GetCharMetrics(int32 PreviousCodePoint, int32 CodePoint, int32 Face, float Size, bool bSyntheticBold, bool bColorFace)
	{
		return GlyphMetrics[GetCharMetricsIndex(PreviousCodePoint, CodePoint, Face, Size, bSyntheticBold, bColorFace)];
	}
	// Nearly every glyph of a long text is answered by the memo: that answer is inline, straight
	// into the caller's glyph, and only a miss calls out.
	int32 GetGlyphMetricsIndex(int32 Face, int32 GlyphId, float Scale, bool bSyntheticBold, bool bColorFace)
	{
		const FCharMetricsKey Key{Face, GlyphId, std::bit_cast<uint32>(Scale), uint8((bSyntheticBold ? 1 : 0) | (bColorFace ? 2 : 0))};
		if (GlyphMetricsMemo)
		{
			const FGlyphMetricsMemoEntry& Slot = GlyphMetricsMemo[int32(GetTypeHash(Key) & uint32(GlyphMetricsMemoSlots - 1))];
			if (Slot.Stamp == GlyphMetricsStamp && Slot.Key == Key)
			{
				return Slot.MetricsIndex;
			}
		}
		return AskGlyphMetrics(Key, Scale, bSyntheticBold, bColorFace);
	}
	const FVessaGlyphMetrics& MetricsOf(const FVessaTextGlyph& Glyph) const { return GlyphMetrics[Glyph.MetricsIndex]; }
	// Placed glyphs name the same pool until the result is given its copy.
	const FVessaGlyphMetrics& MetricsOf(const FVessaTextDisplayGlyph& Glyph) const { return GlyphMetrics[Glyph.MetricsIndex]; }
	// The entry of ElementMetrics(Element), which a white space, image or emoji glyph names.
	int32 ElementMetricsIndex(int32 Element);
	// Gives the result the pool's entries its glyphs name.
	void CopyGlyphMetricsToResult();
	// Takes the kept state's pool, which the kept glyphs name, for this layout's glyphs to add to.
	void TakeKeptGlyphMetrics();
	FVessaGlyphMetrics GetInlineObjectMetrics(int32 Element);
	// An image's or emoji's metrics, kept in its special box.
	FVessaGlyphMetrics SetSpecialBox(int32 Element);
	const FVessaUIFontEmojiDataItem* EmojiEntryOf(int32 Element) const { return VessaUI::FindEmojiEntry(SpecialElements, SpecialBoxes, Element); }
	void MarkUnits(int32 LowerBound, int32 ParagraphEnd, int32 First, int32 Last, bool bFullAdvances);
	void ComputeAdvances(int32 LowerBound, int32 First, int32 Last);
	float MeasureParagraph(int32 First, int32 End, uint8& OutHasContent, int32 From);
	void ExtendReusedPrefixSuffix();
	void SegmentLines();
	void SegmentParagraph(int32 Paragraph, int32 Start, int32 HardBreak);
	void AppendSegment(int32 First, int32 End, int32 HardBreak, int32 ScanEnd, int32 Reuse);
	float TabAdvanceAt(int32 Element, float X);
	void RunTabPass();
	// Whether the kept state may be used, and what changed since it was made.
	void CheckIncrementalState();
	FVessaTextFontEnvironment BuildFontEnvironment() const;
	bool EditDisplayListInPlace();
	bool CanReuseKeptLine(int32 Line, int32 KeptLine, int32& OutElementShift, int32& OutSourceShift) const;

	// Line layout.
	void LayoutLines();
	void LayoutLine(int32 Segment, FVessaTextLineLayout& OutLine);
	void LayoutLineContent(int32 Segment);
	void PlaceUnit(int32 First, int32 End, bool bRtl, uint8 Level, bool bInTrailingWhitespace, int32 Segment, int32 SegmentFirst,
		float& InOutPenX, float BaselineY, float Top, float Bottom, float CentreY);
	void ComputeLineMetrics(int32 Segment, float& OutTop, float& OutBottom);
	FVessaTextVerticalMetrics GetVerticalMetrics(float Size, int32 Face)
	{
		// Glyph after glyph asks for the same size and face: the last answer needs no map lookup.
		if (Size == MetricsCacheSize && Face == MetricsCacheFace)
		{
			FVessaTextVerticalMetrics Last;
			Last.Ascent = MetricsCacheAscent;
			Last.Descent = MetricsCacheDescent;
			Last.LineHeight = MetricsCacheLineHeight;
			return Last;
		}
		return LookUpVerticalMetrics(Size, Face);
	}
	FVessaTextVerticalMetrics LookUpVerticalMetrics(float Size, int32 Face);
	bool JustifyLine(int32 Segment, int32 TrailingStart);
	void OffsetLineOutputs(int32 FirstGlyph, int32 FirstImage, int32 FirstEmoji, int32 FirstSegment, TArray<FVessaTextCaretStop>& Carets, float Dx);
	void ReuseKeptLine(int32 Segment, int32 KeptLine, int32 SourceShift, FVessaTextLineLayout& OutLine);
	// Marks a display glyph as outside every paint run.
	void ExcludeFromPaint(int32 Glyph);
	// The source index a caret stop of the element reports; inline, as the caret loops ask it for
	// every element of a line.
	int32 CaretSourceIndex(int32 Element) const
	{
		// Only markup places images.
		if (Params->bRichText)
		{
			return VessaUI::CaretSourceIndexOf(Elements, ElementRecords, SpecialElements, SpecialBoxes, Element);
		}
		return Elements.IsValidIndex(Element) ? Elements.GetData()[Element].SourceIndex : -1;
	}
	// Null for an element that is neither an image nor an emoji.
	FVessaTextSpecialBox* SpecialBoxOf(int32 Element) { return VessaUI::FindSpecialBox(SpecialElements, SpecialBoxes, Element); }
	const FVessaTextSpecialBox* SpecialBoxOf(int32 Element) const { return VessaUI::FindSpecialBox(SpecialElements, SpecialBoxes, Element); }
	float SpecialHeightOf(int32 Element) const
	{
		const FVessaTextSpecialBox* Box = SpecialBoxOf(Element);
		return Box ? Box->Height : 0.f;
	}
	FVessaGlyphMetrics ElementMetrics(int32 Element) const
	{
		return ElementMetricsOf(ElementRecords[Element], Glyphs.GetData(), GlyphMetrics, [this, Element] { return SpecialBoxOf(Element); });
	}

	// Line overflow.
	void TruncateLine(int32 Segment, bool bRtl, float PenEnd, float BaselineY, bool bStop, int32 FirstGlyph, int32 FirstImage, int32 FirstEmoji);
	int32 CountFittingPieces(float Limit, bool bRtl, float PenEnd) const;
	void ApplyMiddleEllipsis(int32 Segment, bool bRtl, float PenEnd, float BaselineY);
	FVessaTextEllipsisGlyph MakeEllipsisGlyph(int32 Element);
	void PlaceEllipsis(int32 Segment, int32 Element, const FVessaTextEllipsisGlyph& Glyph, float X, bool bRtl, float BaselineY);
	void HidePiece(FVessaTextLinePiece& Piece, TArray<int32>& Images, TArray<int32>& Emojis);
	void RemoveHiddenInlineObjects(TArray<int32>& Images, TArray<int32>& Emojis);
	void OffsetLinePieces(int32 FirstGlyph, int32 FirstImage, int32 FirstEmoji, float Dx);

	// Output stages.
	FVessaTextDisplayStyle MakeDisplayStyle(const FVessaTextElementRecord& Record);
	// MakeDisplayStyle for glyph after glyph: the elements of a run share a style entry and their
	// synthetic flags, so the style last made mostly serves the next glyph too. Its look, named
	// in the result, is DisplayLook.
	const FVessaTextDisplayStyle& DisplayStyleOf(const FVessaTextElementRecord& Record)
	{
		const uint8 Flags = uint8((Record.bSyntheticBold != 0 ? 1 : 0) | (Record.bSyntheticItalic != 0 ? 2 : 0));
		if (Record.StyleIndex != DisplayStyleIndex || Flags != DisplayStyleFlags)
		{
			MakeDisplayLook(Record, Flags);
		}
		return DisplayStyle;
	}
	void MakeDisplayLook(const FVessaTextElementRecord& Record, uint8 Flags);
	int32 DisplayLookOf(const FVessaTextElementRecord& Record)
	{
		DisplayStyleOf(Record);
		return DisplayLook;
	}
	// The look of Base with a glyph's size and reach. A run's glyphs share one, and the white space
	// between them another: the last of each answers nearly every glyph of a line.
	int32 SizedLookOf(int32 Base, float FontSize, float Ascent, float Descent)
	{
		FSizedLook& Slot = SizedLooks[FontSize == 0.f ? 1 : 0];
		if (Slot.Base == Base && Slot.FontSize == std::bit_cast<uint32>(FontSize) && Slot.Ascent == std::bit_cast<uint32>(Ascent) &&
			Slot.Descent == std::bit_cast<uint32>(Descent))
		{
			return Slot.Look;
		}
		return MakeSizedLook(Slot, Base, FontSize, Ascent, Descent);
	}
	void ForgetSizedLooks()
	{
		SizedLooks[0] = FSizedLook();
		SizedLooks[1] = FSizedLook();
	}
	void AddDecorations(FVessaTextDisplayGlyph& Glyph, const FVessaTextElementRecord& Record, float OffsetY);
	// Most glyphs have neither strip: those need no call.
	void AddDecorationsIfAny(FVessaTextDisplayGlyph& Glyph, const FVessaTextElementRecord& Record, float OffsetY)
	{
		const FVessaTextDisplayStyle& Style = Result->StyleOf(Glyph);
		if (Style.bUnderline || Style.bStrikethrough)
		{
			AddDecorations(Glyph, Record, OffsetY);
		}
	}
	FVessaTextDecorationStrip BuildDecorationStrip(int32 Kind, const FVessaTextElementRecord& Record, float OffsetY, bool& bOutProvisional);
	void HandOffLines();
	void HandOffLinesInPlace();
	void PlaceParagraphs();
	void ComputeTextBounds(float BoxLeft, float BlockTop);
	void BuildPaintRuns();
	void RestoreLinePositions(int32 Line, float Dx, float Dy);
	void CommitLayout();
	void RecordUsedFace(int32 Face);

	const FVessaTextCharStyle& StyleOf(const FVessaTextElementRecord& Record) const { return ElementStyles[Record.StyleIndex]; }
	// The table index of a style: entry Candidate, or else the last entry, when the style differs
	// from it in nothing but its source index; otherwise a new entry.
	int32 AddElementStyle(const FVessaTextCharStyle& Style, int32 Candidate = -1);

	// Whether the text wraps: vertical overflow, or auto-wrapping asked for.
	bool IsWrapping() const;
	int32 NumElements() const { return Elements.Num(); }

	const FVessaTextLayoutParams* Params = nullptr;
	FVessaTextLayoutResult* Result = nullptr;
	FVessaTextLayoutResult* Output = nullptr;
	FVessaTextIncrementalLayoutState* IncrementalState = nullptr;
	// The text's length, read while the parameters are sure to live: the working arrays are
	// given back by it when the context goes.
	int32 TextLengthForScratch = 0;
	bool bUseIncrementalState = false;
	bool bWrapSettingsUnchanged = false;
	bool bLayoutParamsUnchanged = false;
	bool bStyleUnchanged = false;
	FVessaTextFontEnvironment FontEnvironment;
	bool bIncrementalParse = false;
	bool bIncrementalMeasure = false;
	bool bInPlaceDisplayList = false;
	bool bParseReused = false;
	int32 EditFirst = -1;
	int32 EditNewCount = -1;
	int32 EditOldEnd = -1;
	int32 EditCountDelta = -1;
	int32 EditSourceDelta = -1;
	int32 EditTextDelta = -1;
	int32 EditParagraph = -1;
	// The window an edit replaced, as the kept layout had it: its elements, their source positions
	// (with markup the style's, which for an image is where its tags began), and the Script and
	// bOwnScript of their records.
	TArray<FVessaTextElement> OldWindowElements;
	TArray<int32> OldWindowSourceIndex;
	TArray<int32> OldWindowShaperValues;
	TBitArray<> OldWindowShaperBits;
	bool bReshapedWindow = false;
	int32 ReshapedFirst = -1;
	int32 ReshapedEnd = -1;
	int32 ChangedBoundaryFirst = -1;
	int32 ChangedBoundaryEnd = -1;
	// Elements whose break bits this layout computed, all kinds together.
	int32 BreakElementsComputed = 0;
	int32 GlyphCountDelta = 0;
	// Where the edited paragraph's newly shaped glyphs went in the glyph array.
	int32 SplicedGlyphFirst = 0;
	int32 SplicedGlyphEnd = 0;
	int32 RunCountDelta = 0;
	bool bPositionsShifted = false;
	bool bEditedInPlace = false;
	FVessaTextBits RelaidLineBits;
	TArray<FVector2f> UnplacedGlyphPositions;
	TArray<FVector2f> UnplacedCaretPositions;
	TArray<FVector2D> UnplacedImagePositions;
	TArray<FVector2D> UnplacedEmojiPositions;
	TArray<FVector2f> UnplacedSegmentX;
	FVessaTextLayoutResult KeptResult;
	bool bHasMarkupPaint = false;
	TMap<FName, int32> PaintKeyIndex;
	FVessaTextBits PaintExcludedGlyphs;
	// The display style DisplayStyleOf made last, for this style entry and synthetic flags.
	int32 DisplayStyleIndex = -1;
	uint8 DisplayStyleFlags = 0;
	FVessaTextDisplayStyle DisplayStyle;
	int32 DisplayLook = -1;
	struct FSizedLook
	{
		// No look is its own base, so a forgotten slot never answers.
		int32 Base = -2;
		uint32 FontSize = 0;
		uint32 Ascent = 0;
		uint32 Descent = 0;
		int32 Look = -1;
	};
	FSizedLook SizedLooks[2];
	int32 MakeSizedLook(FSizedLook& Slot, int32 Base, float FontSize, float Ascent, float Descent);
	// The placing code's last vertical-metrics lookup.
	float MetricsCacheSize = -1.f;
	int32 MetricsCacheFace = -1;
	float MetricsCacheAscent = 0.f;
	float MetricsCacheDescent = 0.f;
	float MetricsCacheLineHeight = 0.f;
	FVessaTextCharStyle FinalStyle;
	bool bEndsWithTag = false;
	TArray<int32> SpecialElements;
	// One per entry of SpecialElements.
	TArray<FVessaTextSpecialBox> SpecialBoxes;

	// Font state, set by Prepare.
	UVessaUIFontData_BaseObject* Font = nullptr;
	UVessaUIRichTextImageData_BaseObject* RichTextImageData = nullptr;
	UVessaUIFontEmojiData* EmojiData = nullptr;
	float EffectiveFontSize = 0.f;
	float FontSizeLimit = 0.f;
	bool bPixelSnap = false;
	float CanvasScale = 1.f;
	float RasterScale = 1.f;
	float InvCanvasScale = 1.f;
	float InvRasterScale = 1.f;
	bool bScaledRaster = false;
	bool bKerning = false;
	bool bLigatures = false;
	bool bComplexShaping = false;
	float LineHeight = 0.f;
	float LineSpacingPercent = 0.f;
	float WrapWidth = 0.f;
	float ItalicShear = 0.f;
	bool bBold = false;
	bool bItalic = false;

	FVessaRichTextReader RichTextState;
	FVessaTextCharStyle BaseStyle;
	TArray<FVessaTextCharStyle> StyleRecords;
	TArray<FVessaTextElement> Elements;
	// A markup tag stood right before the element.
	FVessaTextBits ElementBits;
	TArray<FVessaRichTextTagSpan> TagSpans;
	// By size and face.
	TMap<uint64, FVessaTextVerticalMetrics> VerticalMetricsCache;
	// By size: underline position and thickness, strikethrough position and thickness; W of the
	// second is 1 when the font has them.
	TMap<float, TPair<FVector4f, bool>> DecorationMetricsCache;
	TMap<int32, uint8> FaceStyleCache;
	TMap<int32, uint8> FaceColorCache;
	TArray<float> FaceScales;
	TArray<FVessaTextCultureEntry> Cultures;
	TMap<FName, uint8> CultureIndexCache;
	TArray<int32> ScratchCodePoints;
	bool bTabMetricsReady = false;
	float SpaceAdvance = 0.f;
	float TabStopWidth = 0.f;
	TArray<FVessaTextGlyph> Glyphs;
	// What Glyphs' metrics indices name, and with a kept state what its glyphs' indices name too:
	// the state's pool, taken over for the layout and given back at commit.
	FVessaTextGlyphMetricsPool GlyphMetrics;
	int32 NextRunId = 0;
	// Glyphs whose metrics were provisional when shaping wrote them, this layout so far.
	int32 PendingGlyphCount = 0;
	// The shaper's input and output for the paragraph being shaped.
	TArray<FVessaShapeChar> ShapeChars;
	TArray<int32> ShapeExtraCodePoints;
	TArray<FVessaShapedRun> ShapedRuns;
	TArray<uint8> ShapeLevels;
	FVessaShapeCharInfo ShapeCharInfo;
	TArray<FVessaTextElementRecord> ElementRecords;
	// The styles the records index; never shrinks while records point into it.
	TArray<FVessaTextCharStyle> ElementStyles;
	FString ElementText;
	TArray<int32> ElementTextOffsets;
	TArray<int32> ElementCodePoints;
	FVessaTextBits ClusterStartBits;
	FVessaTextBits UnitStartBits;
	FVessaTextBits LineBreakBits;
	FVessaTextBits WordBreakBits;
	FVessaTextBits BreakOpportunityBits;
	TArray<FVessaTextParagraph> Paragraphs;
	TArray<FVessaTextLineSegment> LineSegments;
	TArray<int32> SegmentReuse;
	TArray<FVessaTextLineLayout> LineLayouts;
	float MaxParagraphWidth = 0.f;

	// Line layout state.
	float CurrentLineHeight = 0.f;
	// The part of it above the baseline.
	float CurrentLineTop = 0.f;
	bool bCurrentLineMovable = false;
	float PenY = 0.f;
	bool bTruncated = false;
	bool bStopAfterLine = false;
	float TruncatedHeight = 0.f;
	bool bRecordTruncation = false;
	int32 VisibleLineCount = 0;
	TArray<FVessaTextLinePiece> Pieces;
	// Distinct elements among the visible glyphs placed so far on the line, and the last of them.
	int32 LineVisibleCount = 0;
	int32 LineVisibleElement = -1;
	// Per element of the line being laid out.
	TArray<float> JustifyExtra;
	TArray<float> CaretX;
	// A byte each: read and written inline for every element of a line.
	FVessaTextBits CaretBits;
	// The display glyph of the line's ellipsis, or -1.
	int32 EllipsisGlyph = -1;
	float EndCaretX = 0.f;
	bool bEndCaretOverride = false;
	// Image and emoji records of hidden pieces, removed once the line is cut.
	TArray<int32> HiddenImages;
	TArray<int32> HiddenEmojis;
	// The ellipsis last made, and the style element it was made for.
	FVessaTextEllipsisGlyph Ellipsis;
	int32 EllipsisStyleElement = -1;
	// Per-line scratch of the line layout: runs and their visual order.
	struct FLineRun
	{
		int32 First = 0;
		int32 End = 0;
		uint8 Level = 0;
	};
	TArray<FLineRun> LineRuns;
	TArray<uint8> LineLevels;
	TArray<FVessaTextCaretStop> LineCarets;
	TArray<int32> ScratchUnitStarts;
	TArray<int32> UnitElements;
	TArray<int32> Opportunities;
	// Each element's visible-character number, or -1.
	TArray<int32> CharNumbers;

private:
	// What one layout has asked the font already; a layout sees one unchanging font.
	struct FCharMetricsKey
	{
		int32 Face = 0;
		int32 CodePoint = 0;
		uint32 SizeBits = 0;
		uint8 Flags = 0;
		bool operator==(const FCharMetricsKey&) const = default;
		friend uint32 GetTypeHash(const FCharMetricsKey& Key)
		{
			return HashCombineFast(HashCombineFast(uint32(Key.Face), uint32(Key.CodePoint)), HashCombineFast(Key.SizeBits, Key.Flags));
		}
	};
	// Entries of GlyphMetrics.
	TMap<FCharMetricsKey, int32> CharMetricsMemo;
	// Glyphs asked already, direct-mapped by their key's hash: a long text asks for the same few
	// glyphs thousands of times, and a short one its few twice. The table outlives the layout on
	// its thread, so no layout fills it anew; an entry answers only the layout whose stamp it
	// carries, and names an entry of that layout's GlyphMetrics.
	struct FGlyphMetricsMemoEntry
	{
		FCharMetricsKey Key;
		int32 MetricsIndex = FVessaTextGlyphMetricsPool::NoMetrics;
		uint64 Stamp = 0;
	};
	// The last element metrics made an entry: a text's spaces share a few.
	int32 LastElementMetricsSource = -1;
	uint32 LastElementAdvanceBits = 0;
	int32 LastElementMetricsIndex = FVessaTextGlyphMetricsPool::NoMetrics;
	static constexpr int32 GlyphMetricsMemoSlots = 512;
	FGlyphMetricsMemoEntry* GlyphMetricsMemo = nullptr;
	uint64 GlyphMetricsStamp = 0;
	// The thread's table, and a stamp no entry in it carries yet.
	static FGlyphMetricsMemoEntry* TakeGlyphMetricsMemo(uint64& OutStamp);
	// A miss of GetGlyphMetrics' look-up: the font is asked, and a final answer kept.
	int32 AskGlyphMetrics(const FCharMetricsKey& Key, float Scale, bool bSyntheticBold, bool bColorFace);
	// Faces chosen for clusters of one code point, by code point, preferred face and culture.
	TMap<uint64, FVessaClusterFontChoice> SingleCodePointFaces;

	// The face's style bits (1 bold, 2 italic) and colour flag, asked once per layout.
	uint8 FaceStyleBits(int32 Face);
	bool IsColorFace(int32 Face);
	float FaceScaleOf(int32 Face) const;
	// Appends the code points an element stands for beyond its own.
	void AppendExtraCodePoints(int32 Element, TArray<int32>& Out) const;
	void EnsureTabMetrics();
	void ApplyTabAdvance(int32 Element, float Advance);
	void ComputeBreakBits(EVessaBreakKind Kind, const FVessaBreakSpan& Span, int32 From, int32 To, FVessaTextBits& Bits,
		TFunctionRef<bool(int32 Element, bool bBit)> Stop, int32& OutLast);
	// The style with the custom styles of the open spans applied.
	FVessaTextCharStyle ApplyOpenTagStyles(const TMap<FName, FVessaUIRichTextCustomStyleItemData>* StyleMap,
		const TArray<int32>& OpenSpans, const FVessaTextCharStyle& Style) const;
};

namespace VessaUI
{
// Lays the parameters out into the result. StateSlot is the holder's kept state, or null. A text
// without a live font gets an empty result with a new serial.
VESSAGUI_API void LayoutText(const FVessaTextLayoutParams& Params, FVessaTextLayoutResult& Result,
	TUniquePtr<FVessaTextIncrementalLayoutState>* StateSlot);
// Bytes the calling thread keeps in its layout working arrays between layouts.
VESSAGUI_API int64 GetTextLayoutScratchBytes();
// Whether a font offers a shaping face for its primary face.
VESSAGUI_API bool HasComplexShaping(UVessaUIFontData_BaseObject* Font);
// Characters that may not begin, resp. end, a line when a word is cut.
VESSAGUI_API bool IsNoLineStart(int32 CodePoint);
VESSAGUI_API bool IsNoLineEnd(int32 CodePoint);
// Joining scripts, whose units take no letter spacing.
VESSAGUI_API bool IsJoiningScriptCodePoint(int32 CodePoint);
// Characters around which justification may add space.
VESSAGUI_API bool IsCjkJustifyCodePoint(int32 CodePoint);
// The hash of a font's face list that a kept layout state records.
VESSAGUI_API uint64 HashFaceList(const FVessaFontFallbackChain& Chain);
// Whether two parameter sets break lines and place glyphs alike: everything but the text, the box
// height, the pivot, the colour, the line spacing and the vertical alignment.
VESSAGUI_API bool LayoutParamsEqual(const FVessaTextLayoutParams& Kept, const FVessaTextLayoutParams& Params);
// Truncate, Ellipsis and MiddleEllipsis: overflow that cuts lines.
VESSAGUI_API bool IsCutOverflow(uint8 OverflowType);
} // namespace VessaUI
