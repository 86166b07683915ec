#include "Text/VessaTextLayoutContext.h"

#include "HAL/ThreadScratch.h"
#include "Core/VessaGUIConsoleVariables.h"
#include "Core/VessaUIRichTextImageData_BaseObject.h"
#include "Fonts/VessaUIFontData_BaseObject.h"
#include "Fonts/VessaFontDependencyPass.h"
#include "Fonts/VessaUIFontEmojiData.h"
#include "Text/VessaTextEditMode.h"

#include <bit>
#include <utility>

std::atomic<uint64> GTextLayoutSerial{0};
std::atomic<uint64> GTextLineSerial{0};

namespace
{
// The caret stop arrays of lines a reset let go, kept on their thread for the lines of the next
// layout there: made afresh, each line took an allocation every layout and a free at the next.
// A bounded number, so that one long text leaves no large store behind.
constexpr int32 MaxSpareCaretLines = 4096;

TArray<TArray<FVessaTextCaretStop>>& SpareCaretLines()
{
	constinit thread_local TThreadScratch<TArray<TArray<FVessaTextCaretStop>>> SpareOfThread;
	return SpareOfThread.Get();
}
} // namespace

TArray<FVessaTextCaretStop> VessaTextEdit::TakeSpareCaretLine()
{
	TArray<TArray<FVessaTextCaretStop>>& Spare = SpareCaretLines();
	return Spare.IsEmpty() ? TArray<FVessaTextCaretStop>() : Spare.Pop();
}

void FVessaTextLayoutResult::Reset()
{
	Glyphs.Reset();
	TArray<TArray<FVessaTextCaretStop>>& Spare = SpareCaretLines();
	for (TArray<FVessaTextCaretStop>& Line : Lines)
	{
		if (Spare.Num() >= MaxSpareCaretLines)
		{
			break;
		}
		if (Line.Max() > 0)
		{
			Line.Reset();
			Spare.Add(std::move(Line));
		}
	}
	Lines.Reset();
	CustomTags.Reset();
	CustomTagElementRanges.Reset();
	ImageTags.Reset();
	Emojis.Reset();
	Segments.Reset();
	TextSize = FVector2f(0.f, 0.f);
	bTruncated = false;
	bGlyphsPending = false;
	VisibleCharCount = 0;
	ElementCount = 0;
	BoxRect = FVessaTextRect();
	TextRect = FVessaTextRect();
	LineRects.Reset();
	PaintKeys.Reset();
	PaintRunBoxes.Reset();
	LineSerials.Reset();
	Looks.Reset();
	GlyphMetrics.Reset();
	GlyphMetricsSerial = 0;
}

namespace
{
// Bit for bit, so that a look is only ever shared by glyphs that read the very same values: a
// zero of either sign, or a NaN, stays what its glyph was given.
bool GlyphLookBitsEqual(float A, float B)
{
	return std::bit_cast<uint32>(A) == std::bit_cast<uint32>(B);
}

bool GlyphLookStripsEqual(const FVessaTextDecorationStrip& A, const FVessaTextDecorationStrip& B)
{
	return GlyphLookBitsEqual(A.BearingY, B.BearingY) && GlyphLookBitsEqual(A.Height, B.Height) && GlyphLookBitsEqual(A.U, B.U) && GlyphLookBitsEqual(A.V0, B.V0) &&
		GlyphLookBitsEqual(A.V1, B.V1) && A.AtlasSlice == B.AtlasSlice;
}

bool GlyphLooksEqual(const FVessaTextGlyphLook& A, const FVessaTextGlyphLook& B)
{
	const FVessaTextDisplayStyle& X = A.Style;
	const FVessaTextDisplayStyle& Y = B.Style;
	return GlyphLookBitsEqual(X.FontSize, Y.FontSize) && X.Color == Y.Color && X.bHasColor == Y.bHasColor && X.bHasTint == Y.bHasTint &&
		X.Tint == Y.Tint && X.bBold == Y.bBold && X.bItalic == Y.bItalic && X.bSyntheticBold == Y.bSyntheticBold &&
		X.bSyntheticItalic == Y.bSyntheticItalic && X.bUnderline == Y.bUnderline && X.bStrikethrough == Y.bStrikethrough &&
		X.Script == Y.Script && X.PaintIndex == Y.PaintIndex && X.bPaintOff == Y.bPaintOff && GlyphLookBitsEqual(A.FontSize, B.FontSize) &&
		GlyphLookBitsEqual(A.Ascent, B.Ascent) && GlyphLookBitsEqual(A.Descent, B.Descent) && GlyphLookStripsEqual(A.Underline, B.Underline) &&
		GlyphLookStripsEqual(A.Strikethrough, B.Strikethrough);
}
} // namespace

int32 FVessaTextLayoutResult::AddLook(const FVessaTextGlyphLook& Look)
{
	// Usually a handful: the text's styles, sizes and script offsets. Past that only the latest
	// are looked at, so a text of many styles is not searched whole once a glyph.
	constexpr int32 SearchedWhole = 64;
	constexpr int32 SearchedLatest = 8;
	const int32 Stop = Looks.Num() <= SearchedWhole ? 0 : Looks.Num() - SearchedLatest;
	for (int32 I = Looks.Num() - 1; I >= Stop; --I)
	{
		if (GlyphLooksEqual(Looks[I], Look))
		{
			return I;
		}
	}
	return Looks.Add(Look);
}

void FVessaTextLayoutResult::SetStyle(FVessaTextDisplayGlyph& Glyph, const FVessaTextDisplayStyle& Style)
{
	FVessaTextGlyphLook Look = LookOf(Glyph);
	Look.Style = Style;
	Glyph.Look = AddLook(Look);
}

void FVessaTextLayoutResult::ClearMarks(FVessaTextDisplayGlyph& Glyph)
{
	const FVessaTextDisplayStyle& Style = StyleOf(Glyph);
	if (Style.bUnderline || Style.bStrikethrough)
	{
		FVessaTextGlyphLook Look = LookOf(Glyph);
		Look.Style.bUnderline = false;
		Look.Style.bStrikethrough = false;
		Glyph.Look = AddLook(Look);
	}
}

namespace VessaUI
{
bool IsIncrementalLayoutEnabled()
{
	return GVessaGUITextIncrementalLayout.Get() != 0;
}

void CreateIncrementalLayoutState(TUniquePtr<FVessaTextIncrementalLayoutState>& Box)
{
	Box = MakeUnique<FVessaTextIncrementalLayoutState>();
}

void DestroyIncrementalLayoutState(TUniquePtr<FVessaTextIncrementalLayoutState>& Box)
{
	Box.reset();
}

void ResetIncrementalLayoutState(FVessaTextIncrementalLayoutState& State)
{
	State = FVessaTextIncrementalLayoutState();
}

void DiscardIncrementalLayoutState(TUniquePtr<FVessaTextIncrementalLayoutState>& Box)
{
	if (Box)
	{
		ResetIncrementalLayoutState(*Box);
	}
}

bool HasComplexShaping(UVessaUIFontData_BaseObject* Font)
{
	return Font && Font->GetHarfBuzzFont(0, 16.f) != nullptr;
}

void LayoutText(const FVessaTextLayoutParams& Params, FVessaTextLayoutResult& Result, TUniquePtr<FVessaTextIncrementalLayoutState>* StateSlot)
{
	if (!Params.Font.IsValid())
	{
		Result.Reset();
		Result.Serial = ++GTextLayoutSerial;
		return;
	}
	FVessaTextIncrementalLayoutState* State = StateSlot ? StateSlot->get() : nullptr;
	if (State && !IsIncrementalLayoutEnabled())
	{
		ResetIncrementalLayoutState(*State);
		State = nullptr;
	}
	const FFontDependencyPass FontChecks;
	FVessaTextLayoutContext Context(Params, Result, State);
	Context.Run();
}
} // namespace VessaUI

// The working arrays of a layout keep their storage on their thread from one layout to the next.
// A long text's arrays are large enough that the allocator hands out fresh pages for each one,
// and touching those again costs more than what most phases compute in them.
#define VESSA_TEXT_LAYOUT_SCRATCH(X) \
	X(KeptResult) X(Elements) X(ElementTextOffsets) X(ElementCodePoints) X(ElementRecords) X(ElementStyles) X(Glyphs) X(GlyphMetrics) X(ClusterStartBits) \
	X(UnitStartBits) X(LineBreakBits) X(WordBreakBits) X(BreakOpportunityBits) X(Paragraphs) X(LineSegments) X(SegmentReuse) \
	X(LineLayouts) X(UnplacedGlyphPositions) X(UnplacedCaretPositions) X(UnplacedSegmentX) X(ShapeChars) \
	X(ShapeExtraCodePoints) X(ShapeLevels) X(Pieces) X(JustifyExtra) X(CaretX) X(CaretBits) X(LineRuns) X(LineLevels) \
	X(LineCarets) X(ScratchUnitStarts) X(UnitElements) X(Opportunities) X(CharNumbers) X(RelaidLineBits)

namespace
{
struct FVessaTextLayoutScratch
{
#define VESSA_TEXT_SCRATCH_MEMBER(Name) decltype(FVessaTextLayoutContext::Name) Name;
	VESSA_TEXT_LAYOUT_SCRATCH(VESSA_TEXT_SCRATCH_MEMBER)
#undef VESSA_TEXT_SCRATCH_MEMBER
	// Text lengths of the last layouts, and the longest text the arrays grew for since they were
	// last given back to the allocator.
	int32 RecentLengths[4] = {};
	int32 NextRecent = 0;
	int32 GrownFor = 0;

	// Whether the arrays, grown for one long text, are now far larger than what the last few
	// layouts asked of them. Edits of one long text keep their storage; a single huge layout
	// among short ones does not pin its memory for the thread's life.
	bool ShouldRelease(int32 Length)
	{
		RecentLengths[NextRecent] = Length;
		NextRecent = (NextRecent + 1) % 4;
		GrownFor = FMath::Max(GrownFor, Length);
		int32 Recent = 0;
		for (const int32 Each : RecentLengths)
		{
			Recent = FMath::Max(Recent, Each);
		}
		constexpr int32 AlwaysKept = 16384;
		if (GrownFor <= AlwaysKept || GrownFor <= 4 * int64(Recent))
		{
			return false;
		}
		GrownFor = Recent;
		return true;
	}
};

template <typename T>
int64 ScratchArrayBytes(const T& Array)
{
	if constexpr (requires { Array.GetAllocatedSize(); })
	{
		return int64(Array.GetAllocatedSize());
	}
	else
	{
		return 0;
	}
}

FVessaTextLayoutScratch& VessaTextLayoutScratch()
{
	constinit thread_local TThreadScratch<FVessaTextLayoutScratch> ScratchOfThread;
	return ScratchOfThread.Get();
}
} // namespace

FVessaTextLayoutContext::FVessaTextLayoutContext(const FVessaTextLayoutParams& InParams, FVessaTextLayoutResult& InResult,
	FVessaTextIncrementalLayoutState* InState)
	: Params(&InParams)
	, Result(&InResult)
	, Output(&InResult)
	, IncrementalState(InState)
	, TextLengthForScratch(InParams.Text.Len())
{
	FinalStyle.Color = FColor(0, 0, 0, 255);
	FinalStyle.Tint = FColor(255, 255, 255, 255);
	// Everything in the scratch is empty: it was reset when the last layout gave it back.
	FVessaTextLayoutScratch& Scratch = VessaTextLayoutScratch();
#define VESSA_TEXT_SCRATCH_TAKE(Name) std::swap(Name, Scratch.Name);
	VESSA_TEXT_LAYOUT_SCRATCH(VESSA_TEXT_SCRATCH_TAKE)
#undef VESSA_TEXT_SCRATCH_TAKE
}

FVessaTextLayoutContext::~FVessaTextLayoutContext()
{
	FVessaTextLayoutScratch& Scratch = VessaTextLayoutScratch();
	if (Scratch.ShouldRelease(TextLengthForScratch))
	{
		// This layout was short: what it grew itself is regrown cheaply by the next one.
#define VESSA_TEXT_SCRATCH_FREE(Name) \
	Name = decltype(Name)();         \
	Scratch.Name = decltype(Name)();
		VESSA_TEXT_LAYOUT_SCRATCH(VESSA_TEXT_SCRATCH_FREE)
#undef VESSA_TEXT_SCRATCH_FREE
		return;
	}
#define VESSA_TEXT_SCRATCH_GIVE(Name) \
	Name.Reset();                    \
	std::swap(Name, Scratch.Name);
	VESSA_TEXT_LAYOUT_SCRATCH(VESSA_TEXT_SCRATCH_GIVE)
#undef VESSA_TEXT_SCRATCH_GIVE
}

int64 VessaUI::GetTextLayoutScratchBytes()
{
	FVessaTextLayoutScratch& Scratch = VessaTextLayoutScratch();
	int64 Bytes = 0;
#define VESSA_TEXT_SCRATCH_BYTES(Name) Bytes += ScratchArrayBytes(Scratch.Name);
	VESSA_TEXT_LAYOUT_SCRATCH(VESSA_TEXT_SCRATCH_BYTES)
#undef VESSA_TEXT_SCRATCH_BYTES
	return Bytes;
}
#undef VESSA_TEXT_LAYOUT_SCRATCH

bool FVessaTextLayoutContext::IsWrapping() const
{
	return Params->OverflowType == 1 || Params->bAutoWrapText;
}

void FVessaTextLayoutContext::Run()
{
	Prepare();
	bParseReused = TryIncrementalParse();
	if (!bParseReused)
	{
		ParseMarkup();
		BuildElementText();
		BuildElementRecords();
	}
	MatchReusableParagraphs();
	ComputeGraphemeBoundaries();
	ShapeParagraphs();
	if (IsWrapping())
	{
		ComputeLineBreakOpportunities();
	}
	ExtendReusedPrefixSuffix();
	SegmentLines();
	RunTabPass();
	if (bInPlaceDisplayList && EditDisplayListInPlace())
	{
		bEditedInPlace = true;
	}
	else
	{
		bEditedInPlace = false;
		Result->Reset();
		// The style and sized looks last made may name looks of the emptied result.
		DisplayStyleIndex = -1;
		ForgetSizedLooks();
		LayoutLines();
		if (bInPlaceDisplayList)
		{
			HandOffLinesInPlace();
		}
		else
		{
			HandOffLines();
		}
	}
	PlaceParagraphs();
	CopyGlyphMetricsToResult();
	CommitLayout();
}

void FVessaTextLayoutContext::Prepare()
{
	const FVessaTextLayoutParams& P = *Params;
	Font = P.Font.Get();
	RichTextImageData = P.RichTextImageData.Get();
	EmojiData = Font ? Font->EmojiData : nullptr;
	if (EmojiData && !IsValid(EmojiData))
	{
		EmojiData = nullptr;
	}

	FontSizeLimit = Font->GetMaxRasterSize();
	EffectiveFontSize = FMath::Max(FMath::Min(P.FontSize, FontSizeLimit), 0.f);

	bPixelSnap = P.bPixelSnap;
	CanvasScale = P.CanvasScale;
	RasterScale = CanvasScale * P.DynamicPixelsPerUnit;
	InvCanvasScale = CanvasScale != 0.f ? 1.f / CanvasScale : 0.f;
	InvRasterScale = RasterScale != 0.f ? 1.f / RasterScale : 0.f;

	// Pixel-image fonts rasterise again for a render scale other than 1.
	bScaledRaster = false;
	const bool bFontScales = Font->IsPixelImageFont();
	if (P.bWorldSpace)
	{
		bPixelSnap = false;
		bScaledRaster = RasterScale != 1.f && bFontScales;
	}
	else
	{
		bScaledRaster = CanvasScale != 1.f || (RasterScale != 1.f && bFontScales);
	}

	Font->SetGlyphMeshExpansion(P.ExpandMeshSize);
	FVessaFontRenderParams RenderParams;
	Font->GetRenderParams(RenderParams, P.ExpandMeshSize);
	ItalicShear = RenderParams.ItalicShear;

	bKerning = P.bUseKerning && Font->SupportsKerning();
	bLigatures = P.bAllowLigatures && P.FontSpace.X == 0.f;

	bBold = P.FontStyle == 1 || P.FontStyle == 3;
	bItalic = P.FontStyle == 2 || P.FontStyle == 3;

	BaseStyle = FVessaTextCharStyle();
	BaseStyle.bBold = bBold;
	BaseStyle.bItalic = bItalic;
	BaseStyle.bUnderline = P.bUnderline;
	BaseStyle.bStrikethrough = P.bStrikethrough;
	BaseStyle.FontSize = EffectiveFontSize;
	BaseStyle.Color = P.Color;
	if (P.bRichText)
	{
		VessaUI::ResetRichTextState(RichTextState);
		RichTextState.BaseSize = EffectiveFontSize;
		RichTextState.BaseColor = P.Color;
		RichTextState.bBaseBold = bBold;
		RichTextState.bBaseItalic = bItalic;
		RichTextState.bBaseUnderline = P.bUnderline;
		RichTextState.bBaseStrikethrough = P.bStrikethrough;
		for (int32 Bit = 0; Bit < FVessaRichTextReader::PermissionCount; ++Bit)
		{
			RichTextState.Permissions[Bit] = ((uint32(P.RichTextTagFilterFlags) >> Bit) & 1u) != 0;
		}
		BaseStyle.Language = NAME_None;
		BaseStyle.PaintKey = NAME_None;
		BaseStyle.PaintPriority = 0;
		BaseStyle.bPaintOff = 0;
	}

	LineHeight = Font->GetLineHeight(EffectiveFontSize);
	CurrentLineHeight = LineHeight;
	LineSpacingPercent = FMath::Max(P.LineHeightPercentage, 0.f);
	WrapWidth = P.WrapTextAt > 0.f ? P.WrapTextAt : P.ContentWidth;

	Cultures.Reset();
	Cultures.Add(VessaUI::GetPrioritizedCultureNames(P.Language));
	// The shaper resolved the same language for the kept layout already.
	if (IncrementalState && !IncrementalState->Cultures.IsEmpty())
	{
		const FString& KeptLanguage = IncrementalState->Cultures[0].Language;
		if (KeptLanguage.Len() == Cultures[0].Language.Len() && KeptLanguage.Equals(Cultures[0].Language, ESearchCase::CaseSensitive))
		{
			Cultures[0].ShaperLanguage = IncrementalState->Cultures[0].ShaperLanguage;
		}
	}
	CultureIndexCache.Reset();

	bIncrementalParse = GVessaGUITextIncrementalParse.Get() != 0;
	bIncrementalMeasure = GVessaGUITextIncrementalMeasure.Get() != 0;
	bInPlaceDisplayList = GVessaGUITextInPlaceDisplayList.Get() != 0;

	const FVessaFontFallbackChain& Chain = Font->GetFallbackChain();
	FaceScales.SetNum(Chain.Entries.Num());
	for (int32 Face = 0; Face < Chain.Entries.Num(); ++Face)
	{
		FaceScales[Face] = Chain.Entries[Face].Scale;
	}
	bComplexShaping = VessaUI::HasComplexShaping(Font);

	bUseIncrementalState = false;
	bWrapSettingsUnchanged = false;
	bLayoutParamsUnchanged = false;
	bStyleUnchanged = false;
	CheckIncrementalState();
	TakeKeptGlyphMetrics();
}

void FVessaTextLayoutContext::TakeKeptGlyphMetrics()
{
	if (IncrementalState)
	{
		// Swapped rather than moved: the state keeps this layout's spare storage until the commit
		// swaps the pools back.
		std::swap(GlyphMetrics, IncrementalState->GlyphMetrics);
	}
	GlyphMetrics.EnsureStarted();
	// Whatever was asked before names entries of the pool given up.
	GlyphMetricsMemo = nullptr;
	CharMetricsMemo.Reset();
	LastElementMetricsSource = -1;
}

int32 FVessaTextLayoutContext::ElementMetricsIndex(int32 Element)
{
	const FVessaTextElementRecord& Record = ElementRecords[Element];
	if (Record.bInlineImage || Record.bEmoji || Record.GlyphCount <= 0)
	{
		return GlyphMetrics.Add(ElementMetrics(Element));
	}
	// Like metrics with a like advance are one entry, so the last one answers for the next.
	const int32 Source = Glyphs[Record.FirstGlyph].MetricsIndex;
	const uint32 AdvanceBits = std::bit_cast<uint32>(Record.GlyphAdvance);
	if (Source != LastElementMetricsSource || AdvanceBits != LastElementAdvanceBits)
	{
		LastElementMetricsIndex = GlyphMetrics.Add(ElementMetrics(Element));
		LastElementMetricsSource = Source;
		LastElementAdvanceBits = AdvanceBits;
	}
	return LastElementMetricsIndex;
}

void FVessaTextLayoutContext::CopyGlyphMetricsToResult()
{
	TArray<FVessaUICharData>& Copy = Result->GlyphMetrics;
	if (Result->GlyphMetricsSerial != GlyphMetrics.GetSerial() || Copy.Num() > GlyphMetrics.Num())
	{
		Copy.Reset();
		Result->GlyphMetricsSerial = GlyphMetrics.GetSerial();
	}
	const int32 From = Copy.Num();
	if (From < GlyphMetrics.Num())
	{
		Copy.Append(&GlyphMetrics[From], GlyphMetrics.Num() - From);
	}
}

uint8 FVessaTextLayoutContext::CultureIndexFor(FName Language)
{
	if (Language.IsNone())
	{
		return 0;
	}
	if (const uint8* Cached = CultureIndexCache.Find(Language))
	{
		return *Cached;
	}
	const FString Name = Language.ToString();
	uint8 Index = 0;
	if (!Cultures.IsEmpty() && Name.Equals(Cultures[0].Language, ESearchCase::IgnoreCase))
	{
		Index = 0;
	}
	else if (Cultures.Num() <= 255)
	{
		Index = uint8(Cultures.Add(VessaUI::GetPrioritizedCultureNames(Name)));
		// The shaper resolved this language for the kept layout already.
		if (IncrementalState)
		{
			FVessaTextCultureEntry& Added = Cultures[Index];
			for (const FVessaTextCultureEntry& Kept : IncrementalState->Cultures)
			{
				if (Kept.Language.Equals(Added.Language, ESearchCase::CaseSensitive))
				{
					Added.ShaperLanguage = Kept.ShaperLanguage;
					break;
				}
			}
		}
	}
	CultureIndexCache.Add(Language, Index);
	return Index;
}

void FVessaTextLayoutContext::RunTabPass()
{
	for (const FVessaTextParagraph& Paragraph : Paragraphs)
	{
		if (!Paragraph.bHasTabs || (Paragraph.bKept && bWrapSettingsUnchanged))
		{
			continue;
		}
		for (int32 S = Paragraph.FirstSegment; S < Paragraph.EndSegment; ++S)
		{
			const FVessaTextLineSegment& Segment = LineSegments[S];
			float X = 0.f;
			for (int32 E = Segment.First; E < Segment.End; ++E)
			{
				FVessaTextElementRecord& Record = ElementRecords[E];
				if (Record.bNewlinePairSecond)
				{
					continue;
				}
				if (Record.bTab && Record.bUnitStart)
				{
					TabAdvanceAt(E, X);
				}
				X += Record.AdvanceWithSpacing;
			}
		}
	}
}
