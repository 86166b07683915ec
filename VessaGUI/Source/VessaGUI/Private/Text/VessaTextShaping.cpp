#include "Core/VessaUIRichTextImageData_BaseObject.h"
#include "HAL/ThreadScratch.h"
#include "Fonts/VessaUIFontData_BaseObject.h"
#include "Assets/VessaUISpriteData_BaseObject.h"
#include "Fonts/VessaUIFontEmojiData.h"
#include "Text/VessaTextEditMode.h"

#include <bit>
#include <cmath>
#include <cstddef>
#include <cstring>
#include <limits>

namespace
{
// The parameters' WrappingPolicy value that lets a word longer than the line be cut.
constexpr uint8 AllowPerCharacterWrapping = 1;
constexpr float SizeToleranceTextShaping = 0.0001f;

void ScaleMetrics(FVessaGlyphMetrics& Metrics, float Factor)
{
	Metrics.Width *= Factor;
	Metrics.Height *= Factor;
	Metrics.BearingX *= Factor;
	Metrics.BearingY *= Factor;
	Metrics.Advance *= Factor;
}

// Asked of every element, and twice of most in MarkUnits: the four flags share the record's
// first flag byte, and the four tests combine into one test of it.
bool IsSpecial(const FVessaTextElementRecord& Record)
{
	return (Record.bNewline | Record.bNewlinePairSecond | Record.bInlineImage | Record.bEmoji) != 0;
}

// How far right a paragraph's ink reaches once the record at Pen is drawn: a box's whole
// advance, or each of its glyphs' own right edge.
float InkReach(const FVessaTextElementRecord& Record, float Pen, float Ink, const FVessaTextGlyph* Shapes, int32 ShapeCount,
	const FVessaTextGlyphMetricsPool& Pool)
{
	if (Record.bInlineImage || Record.bEmoji || Record.bWhitespace)
	{
		return FMath::Max(Ink, Pen + Record.GlyphAdvance);
	}
	float GlyphPen = Pen;
	for (int32 G = Record.FirstGlyph; G < Record.FirstGlyph + Record.GlyphCount && G < ShapeCount; ++G)
	{
		const FVessaTextGlyph& Glyph = Shapes[G];
		const FVessaGlyphMetrics& Metrics = Pool[Glyph.MetricsIndex];
		Ink = FMath::Max(Ink, GlyphPen + Glyph.OffsetX + Metrics.BearingX + Metrics.Width);
		GlyphPen += Glyph.Advance;
	}
	return Ink;
}

// The shaper's per-character answers, with the script list's length taken once: a paragraph
// reads them element after element, and the record writes in between would otherwise make its
// bound be loaded again.
struct FShapedCharInfoReader
{
	explicit FShapedCharInfoReader(const FVessaShapeCharInfo& InInfo) : Info(InInfo), ScriptCount(InInfo.Scripts.Num()) {}
	void Take(FVessaTextElementRecord& Record, int32 Index) const
	{
		// Every answer is read before any is stored, and each bit's bound is the one its own
		// checked read tests: between stores the two tests are one.
		const uint32 I = uint32(Index);
		const int32 Script = I < uint32(ScriptCount) ? Info.Scripts.GetData()[I] : 0;
		const bool bOwnScript = Info.OwnScriptBits.IsValidIndex(Index) && Info.OwnScriptBits[Index];
		const bool bWordStart = Info.WordStartBits.IsValidIndex(Index) && Info.WordStartBits[Index];
		const bool bSafeBreak = Info.SafeBreakBits.IsValidIndex(Index) && Info.SafeBreakBits[Index];
		Record.Script = Script;
		Record.bOwnScript = bOwnScript ? 1 : 0;
		Record.bWordStart = bWordStart ? 1 : 0;
		Record.bSafeBreak = bSafeBreak ? 1 : 0;
	}

	const FVessaShapeCharInfo& Info;
	int32 ScriptCount;
};
} // namespace

namespace VessaUI
{
bool IsNoLineStart(int32 C)
{
	switch (C)
	{
	case '!': case ')': case ',': case '.': case ':': case ';': case '?': case ']': case '}':
	case 0x2019: case 0x201D: case 0x3001: case 0x3002: case 0x3009: case 0x300B: case 0x300D: case 0x300F: case 0x3011:
	case 0x3015: case 0x3017: case 0x3019: case 0x301B: case 0xFF01: case 0xFF09: case 0xFF0C: case 0xFF0E: case 0xFF1A:
	case 0xFF1B: case 0xFF1F: case 0xFF3D: case 0xFF5D: case 0xFF60:
		return true;
	default:
		return false;
	}
}

bool IsNoLineEnd(int32 C)
{
	switch (C)
	{
	case '(': case '[': case '{': case 0x2018: case 0x201C: case 0x3008: case 0x300A: case 0x300C: case 0x300E: case 0x3010:
	case 0x3014: case 0x3016: case 0x3018: case 0x301A: case 0xFF08: case 0xFF3B: case 0xFF5B: case 0xFF5F:
		return true;
	default:
		return false;
	}
}

bool IsJoiningScriptCodePoint(int32 C)
{
	if (C >= 0x0600 && C <= 0x077F)
	{
		return !((C >= 0x0660 && C <= 0x066C) || (C >= 0x06F0 && C <= 0x06F9));
	}
	static constexpr int32 Ranges[][2] = {{0x07C0, 0x07FF}, {0x0840, 0x08FF}, {0x1800, 0x18AF}, {0xA840, 0xA87F}, {0xFB50, 0xFDFF},
		{0xFE70, 0xFEFC}, {0x10AC0, 0x10AFF}, {0x10B80, 0x10BAF}, {0x10D00, 0x10D3F}, {0x10EC0, 0x10EFF}, {0x10F30, 0x10FDF},
		{0x11660, 0x1167F}, {0x1E900, 0x1E95F}};
	for (const auto& Range : Ranges)
	{
		if (C >= Range[0] && C <= Range[1])
		{
			return true;
		}
	}
	return false;
}
} // namespace VessaUI

uint8 FVessaTextLayoutContext::FaceStyleBits(int32 Face)
{
	if (const uint8* Cached = FaceStyleCache.Find(Face))
	{
		return *Cached;
	}
	// The style enumeration's values are the bits: 1 bold, 2 italic, 3 both.
	const uint8 Bits = uint8(Font->GetStyleOfFontIndex(Face)) & 3u;
	FaceStyleCache.Add(Face, Bits);
	return Bits;
}

bool FVessaTextLayoutContext::IsColorFace(int32 Face)
{
	if (const uint8* Cached = FaceColorCache.Find(Face))
	{
		return *Cached != 0;
	}
	const bool bColor = Font->IsColorFontIndex(Face);
	FaceColorCache.Add(Face, bColor ? 1 : 0);
	return bColor;
}

float FVessaTextLayoutContext::FaceScaleOf(int32 Face) const
{
	return FaceScales.IsValidIndex(Face) ? FaceScales[Face] : 1.f;
}

FVessaClusterFontChoice FVessaTextLayoutContext::ResolveClusterFace(const int32* CodePoints, int32 Count, const FVessaTextCharStyle& Style,
	uint8 Culture)
{
	FVessaClusterFontRequest Request;
	Request.CodePoints = CodePoints;
	Request.CodePointCount = Count;
	Request.PreferredFace = Font->SelectStyleFontIndex(Style.bBold, Style.bItalic);
	const uint64 MemoKey = Count == 1 && CodePoints[0] >= 0
		? (uint64(uint32(CodePoints[0])) << 32) | (uint64(uint32(Request.PreferredFace) & 0xFFFFFFu) << 8) | uint64(Culture)
		: 0;
	if (MemoKey != 0)
	{
		if (const FVessaClusterFontChoice* Known = SingleCodePointFaces.Find(MemoKey))
		{
			return *Known;
		}
	}
	const FVessaTextCultureEntry* Entry = Cultures.IsValidIndex(Culture) ? &Cultures[Culture] : (Cultures.IsEmpty() ? nullptr : &Cultures[0]);
	if (Entry)
	{
		Request.CultureNames = Entry->CultureNames.GetData();
		Request.CultureNameCount = Entry->CultureNames.Num();
	}
	Request.bWantEmoji = VessaUI::IsEmojiSequence(CodePoints, Count);
	Request.bAllowColorFaces = Params->bColorFaces;
	// The font's own resolver notes a cluster that no face has.
	const FVessaClusterFontChoice Choice = VessaUI::ChooseFaceForCodePoints(Font, Request);
	if (MemoKey != 0)
	{
		SingleCodePointFaces.Add(MemoKey, Choice);
	}
	return Choice;
}

namespace
{
// Where the font is asked and how its answer is scaled back into layout units.
struct FRasterPlan
{
	float RasterSize = 0.f;
	float Scale = 1.f;
};
} // namespace

static FRasterPlan PlanRaster(const FVessaTextLayoutContext& C, float Size, bool bColorFace)
{
	FRasterPlan Plan;
	const bool bWorld = C.Params->bWorldSpace;
	if (C.bScaledRaster)
	{
		const bool bCanvas = C.bPixelSnap || C.RasterScale == 1.f;
		const float S = bCanvas ? C.CanvasScale : C.RasterScale;
		float I = bCanvas ? C.InvCanvasScale : C.InvRasterScale;
		float R = FMath::Max(FMath::Min(C.FontSizeLimit, S * Size), 0.f);
		if (R > 0.f && S * Size > R)
		{
			I *= (S * Size) / R;
		}
		if (bColorFace && bWorld && R > 0.f)
		{
			const float M = FMath::Min(C.FontSizeLimit, 64.f);
			if (M > R)
			{
				I *= R / M;
				R = M;
			}
		}
		Plan.RasterSize = R;
		Plan.Scale = I;
		return Plan;
	}
	Plan.RasterSize = Size;
	if (bColorFace && bWorld && Size > 0.f)
	{
		// Colour glyphs in world space are rasterised large and scaled down, never drawn small.
		const float M = FMath::Min(C.FontSizeLimit, 64.f);
		if (Size < M)
		{
			Plan.RasterSize = M;
			Plan.Scale = Size / M;
		}
	}
	return Plan;
}

int32 FVessaTextLayoutContext::GetCharMetricsIndex(int32 PreviousCodePoint, int32 CodePoint, int32 Face, float Size, bool bSyntheticBold,
	bool bColorFace)
{
	const FRasterPlan Plan = PlanRaster(*this, Size, bColorFace);
	FCharMetricsKey Key;
	Key.Face = Face;
	Key.CodePoint = CodePoint;
	Key.SizeBits = std::bit_cast<uint32>(Size);
	Key.Flags = uint8((bSyntheticBold ? 1 : 0) | (bColorFace ? 2 : 0));
	int32 Index = FVessaTextGlyphMetricsPool::NoMetrics;
	if (const int32* Known = CharMetricsMemo.Find(Key))
	{
		Index = *Known;
	}
	else
	{
		const uint32 Code = uint32(FMath::Max(CodePoint, 0));
		FVessaGlyphMetrics Metrics = Face < 0 ? Font->GetCharData(Code, Plan.RasterSize, bSyntheticBold)
											  : Font->GetCharDataForCharInFont(Face, Code, Plan.RasterSize, bSyntheticBold);
		ScaleMetrics(Metrics, Plan.Scale);
		Index = GlyphMetrics.Add(Metrics);
		// Provisional metrics are asked again: the glyph may be final by then.
		if (!Metrics.bPending)
		{
			CharMetricsMemo.Add(Key, Index);
		}
	}
	if (bKerning && PreviousCodePoint != 0)
	{
		const float Kerning = Font->GetKerning(uint32(PreviousCodePoint), uint32(FMath::Max(CodePoint, 0)), Plan.RasterSize) * Plan.Scale;
		FVessaGlyphMetrics Kerned = GlyphMetrics[Index];
		Kerned.BearingX += Kerning;
		Kerned.Advance += Kerning;
		// The unkerned entry when the sum left its bits as they were.
		Index = GlyphMetrics.Add(Kerned);
	}
	return Index;
}

FVessaTextLayoutContext::FGlyphMetricsMemoEntry* FVessaTextLayoutContext::TakeGlyphMetricsMemo(uint64& OutStamp)
{
	struct FTable
	{
		TArray<FGlyphMetricsMemoEntry> Slots;
		uint64 LastStamp = 0;
	};
	constinit thread_local TThreadScratch<FTable> TableOfThread;
	FTable& Table = TableOfThread.Get();
	if (Table.Slots.Num() != GlyphMetricsMemoSlots)
	{
		Table.Slots.SetNum(GlyphMetricsMemoSlots);
	}
	// A layout inside another takes its own stamp; the outer one's entries it overwrites are asked
	// again, never answered with another layout's metrics.
	OutStamp = ++Table.LastStamp;
	return Table.Slots.GetData();
}

int32 FVessaTextLayoutContext::AskGlyphMetrics(const FCharMetricsKey& Key, float Scale, bool bSyntheticBold, bool bColorFace)
{
	if (!GlyphMetricsMemo)
	{
		GlyphMetricsMemo = TakeGlyphMetricsMemo(GlyphMetricsStamp);
	}
	// Not asked again: the caller looked the key up just now, and a memo taken here carries a
	// stamp no entry has yet.
	FGlyphMetricsMemoEntry& Slot = GlyphMetricsMemo[int32(GetTypeHash(Key) & uint32(GlyphMetricsMemoSlots - 1))];
	const int32 Face = Key.Face;
	const int32 GlyphId = Key.CodePoint;
	const FRasterPlan Plan = PlanRaster(*this, Scale, bColorFace);
	FVessaGlyphMetrics Metrics = Font->GetCharDataForGlyph(Face, uint32(FMath::Max(GlyphId, 0)), Plan.RasterSize, bSyntheticBold);
	ScaleMetrics(Metrics, Plan.Scale);
	const int32 Index = GlyphMetrics.Add(Metrics);
	// Provisional metrics are asked again: the glyph may be final by then.
	if (!Metrics.bPending)
	{
		Slot.Key = Key;
		Slot.Stamp = GlyphMetricsStamp;
		Slot.MetricsIndex = Index;
	}
	return Index;
}

FVessaGlyphMetrics FVessaTextLayoutContext::SetSpecialBox(int32 Element)
{
	const FVessaGlyphMetrics Metrics = GetInlineObjectMetrics(Element);
	if (FVessaTextSpecialBox* Box = SpecialBoxOf(Element))
	{
		Box->Width = Metrics.Width;
		Box->Height = Metrics.Height;
	}
	return Metrics;
}

FVessaGlyphMetrics FVessaTextLayoutContext::GetInlineObjectMetrics(int32 Element)
{
	const FVessaTextElementRecord& Record = ElementRecords[Element];
	const FVessaTextCharStyle& Style = StyleOf(Record);
	FVessaGlyphMetrics Metrics;
	float S = Style.FontSize;
	float Width = S;
	if (Record.bInlineImage)
	{
		S = Style.ImageHeight > 0.f ? Style.ImageHeight : Style.FontSize;
		Width = S;
		if (Style.ImageWidth > 0.f)
		{
			Width = Style.ImageWidth;
		}
		else if (RichTextImageData && IsValid(RichTextImageData))
		{
			int32 PixelWidth = 0;
			int32 PixelHeight = 0;
			// An image without height keeps the square size rather than dividing by zero.
			if (RichTextImageData->GetImageSize(Style.ImageName, PixelWidth, PixelHeight) && PixelHeight > 0)
			{
				Width = S * float(PixelWidth) / float(PixelHeight);
			}
		}
	}
	else if (const FVessaUIFontEmojiDataItem* Entry = Record.bEmoji ? EmojiEntryOf(Element) : nullptr; Entry && !Entry->Frames.IsEmpty())
	{
		UVessaUISpriteData_BaseObject* Frame = Entry->Frames[0].Get();
		if (Frame && IsValid(Frame))
		{
			const FVessaUISpriteInfo& Info = Frame->GetSpriteInfo();
			if (Info.Height > 0)
			{
				Width = S * float(Info.Width) / float(Info.Height);
			}
		}
	}
	Metrics.Width = Width;
	Metrics.Height = S;
	Metrics.Advance = Width;
	return Metrics;
}

namespace
{
// A whole paragraph's units, advances and pen positions in one pass over its records, as
// MarkUnits from its first element, ComputeAdvances and then MeasureParagraph would leave them:
// each record's own answers are final once its turn has passed, so the later passes can take it
// while it is still in hand. What the units test of the record before is carried, not read
// again: the stores into each record would make it be loaded anew.
float MarkAndMeasureParagraph(FVessaTextLayoutContext& C, int32 First, int32 End, uint8& OutHasContent)
{
	const float Spacing = C.Params->FontSpace.X;
	FVessaTextElementRecord* const Records = C.ElementRecords.GetData();
	const int32* const CodePoints = C.ElementCodePoints.GetData();
	const uint8* const ClusterBits = C.ClusterStartBits.GetData();
	const uint32 ClusterBitCount = uint32(C.ClusterStartBits.Num());
	uint8* const UnitBits = C.UnitStartBits.GetData();
	const uint32 UnitBitCount = uint32(C.UnitStartBits.Num());
	const bool bTrackInk = Spacing < 0.f;
	const FVessaTextGlyph* const Shapes = C.Glyphs.GetData();
	const int32 ShapeCount = C.Glyphs.Num();
	FVessaTextElementRecord* UnitRecord = nullptr;
	float Sum = 0.f;
	// The tab stops' pen, which passes over the second of a line-break pair only, and the
	// measured pen, which passes over both of its elements.
	float X = 0.f;
	float Pen = 0.f;
	float Ink = -std::numeric_limits<float>::max();
	bool bPreviousSpecial = false;
	int32 PreviousRunId = 0;
	OutHasContent = 0;
	for (int32 K = First; K < End; ++K)
	{
		FVessaTextElementRecord& Record = Records[K];
		const bool bSpecial = IsSpecial(Record);
		const bool bCluster = uint32(K) >= ClusterBitCount || ClusterBits[K] != 0;
		const bool bStart = K == First || bSpecial || bPreviousSpecial
			|| (bCluster && (Record.RunId != PreviousRunId || Record.bUnitStartAllowed));
		bPreviousSpecial = bSpecial;
		PreviousRunId = Record.RunId;
		Record.bUnitStart = bStart ? 1 : 0;
		if (uint32(K) < UnitBitCount)
		{
			UnitBits[K] = bStart ? 1 : 0;
		}
		Record.bCaretStop = (bStart || bCluster) ? 1 : 0;
		if (!bStart)
		{
			Record.LetterSpacing = 0.f;
			Sum += Record.GlyphAdvance;
			// Its spacing added as a sum, so that a negative zero comes out as it always has.
			Record.AdvanceWithSpacing = Record.GlyphAdvance + Record.LetterSpacing;
		}
		else
		{
			if (UnitRecord)
			{
				UnitRecord->UnitAdvance = Sum;
			}
			UnitRecord = &Record;
			Sum = Record.GlyphAdvance;
			// No joining script starts below Arabic: most elements need no range test.
			const int32 CodePoint = CodePoints[K];
			const bool bNoSpacing = Spacing == 0.f || Record.bInlineImage || (CodePoint >= 0x0600 && VessaUI::IsJoiningScriptCodePoint(CodePoint));
			Record.LetterSpacing = bNoSpacing ? 0.f : Spacing;
			Record.AdvanceWithSpacing = Record.GlyphAdvance + Record.LetterSpacing;
			if (Record.bTab)
			{
				// The tab's unit is its stop's advance, which is final here.
				C.TabAdvanceAt(K, X);
				UnitRecord = nullptr;
			}
		}
		if (!Record.bNewlinePairSecond)
		{
			X += Record.AdvanceWithSpacing;
		}
		if (Record.bNewline || Record.bNewlinePairSecond)
		{
			continue;
		}
		if (bTrackInk)
		{
			Ink = InkReach(Record, Pen, Ink, Shapes, ShapeCount, C.GlyphMetrics);
		}
		Pen += Record.AdvanceWithSpacing;
		Record.PenX = Pen;
		OutHasContent = 1;
	}
	if (UnitRecord)
	{
		UnitRecord->UnitAdvance = Sum;
	}
	if (!OutHasContent)
	{
		return 0.f;
	}
	return bTrackInk ? FMath::Max(Pen, Ink) : Pen;
}
} // namespace

void FVessaTextLayoutContext::ShapeParagraphs()
{
	if (bParseReused && IncrementalState)
	{
		VessaTextEdit::ShapeParagraphsInEditMode(*this);
		return;
	}
	Glyphs.Reset();
	NextRunId = 0;
	MaxParagraphWidth = 0.f;
	PendingGlyphCount = 0;
	// Every element's bit is written where its record's unit start is; line breaks are never
	// marked and always start a unit.
	UnitStartBits.Init(true, NumElements());
	for (int32 P = 0; P < Paragraphs.Num(); ++P)
	{
		FVessaTextParagraph& Paragraph = Paragraphs[P];
		Paragraph.FirstGlyph = Glyphs.Num();
		Paragraph.FirstRun = NextRunId;
		const int32 PendingBefore = PendingGlyphCount;
		if (Paragraph.KeptIndex >= 0 && IncrementalState)
		{
			CopyKeptParagraphShaping(P, Paragraph.KeptIndex);
		}
		else if (bParseReused && P == EditParagraph && IncrementalState && IncrementalState->Paragraphs.IsValidIndex(P))
		{
			VessaTextEdit::ReshapeEditedParagraph(*this, P);
		}
		else
		{
			if (Paragraph.FirstElement < Paragraph.ContentEnd)
			{
				if (!bComplexShaping || !ShapeParagraphComplex(P))
				{
					ShapeElements(Paragraph.FirstElement, Paragraph.FirstElement, Paragraph.ContentEnd);
				}
				Paragraph.NaturalWidth = MarkAndMeasureParagraph(*this, Paragraph.FirstElement, Paragraph.ContentEnd, Paragraph.bHasContent);
			}
			else
			{
				Paragraph.NaturalWidth = MeasureParagraph(Paragraph.FirstElement, Paragraph.ContentEnd, Paragraph.bHasContent, -1);
			}
		}
		Paragraph.EndGlyph = Glyphs.Num();
		Paragraph.EndRun = NextRunId;
		Paragraph.ProvisionalGlyphCount = PendingGlyphCount - PendingBefore;
		Paragraph.bHasProvisionalGlyphs = Paragraph.ProvisionalGlyphCount > 0;
		if (Paragraph.bHasContent)
		{
			MaxParagraphWidth = FMath::Max(MaxParagraphWidth, Paragraph.NaturalWidth);
		}
	}
	VessaUI::ReleaseShapedRuns(ShapedRuns);
}

bool FVessaTextLayoutContext::ShapeParagraphComplex(int32 Paragraph)
{
	const FVessaTextParagraph& Para = Paragraphs[Paragraph];
	const int32 First = Para.FirstElement;
	const int32 End = Para.ContentEnd;
	BuildShapeChars(First, First, End, ShapeChars, ShapeExtraCodePoints);
	const FVessaShapeParams ShapeParams = VessaTextEdit::MakeShapeParams(*this);
	uint8 bParagraphRtl = 0;
	// Held until the runs are appended: the memo may let the paragraph go meanwhile.
	FVessaShapedParagraphRef Kept;
	if (!VessaUI::ShapeParagraph(ShapeChars, ShapeParams, ShapedRuns, bParagraphRtl, ShapeLevels, ShapeCharInfo, Kept))
	{
		return false;
	}
	const TArray<FVessaShapedRun>& Runs = Kept ? Kept->Runs : ShapedRuns;
	const FShapedCharInfoReader CharInfo(ShapeCharInfo);
	const int32 LevelCount = ShapeLevels.Num();
	const uint8* Levels = ShapeLevels.GetData();
	const int32 GlyphEnd = Glyphs.Num();
	FVessaTextElementRecord* Records = ElementRecords.GetData();
	for (int32 E = First; E < End; ++E)
	{
		FVessaTextElementRecord& Record = Records[E];
		const int32 Index = E - First;
		Record.bParagraphRtl = bParagraphRtl;
		Record.BidiLevel = Index < LevelCount ? Levels[Index] : bParagraphRtl;
		Record.RunId = -1;
		Record.FirstGlyph = GlyphEnd;
		Record.GlyphCount = 0;
		Record.GlyphAdvance = 0.f;
		Record.AdvanceWithSpacing = 0.f;
		Record.bUnitStartAllowed = 1;
		CharInfo.Take(Record, Index);
		if (Record.bInlineImage || Record.bEmoji)
		{
			Record.GlyphAdvance = SetSpecialBox(E).Advance;
		}
	}
	const int32 FirstNewGlyph = Glyphs.Num();
	if (VessaTextEdit::AppendAsksGlyphMetrics(*this))
	{
		AppendShapedRuns(Runs, First, NextRunId, End);
	}
	else
	{
		AppendShapedRuns(Runs, First, NextRunId);
		FillGlyphMetrics(Paragraph, FirstNewGlyph, Glyphs.Num());
		VessaTextEdit::CloseGlyphRanges(*this, First, End, FirstNewGlyph);
	}
	return true;
}

namespace VessaTextEdit
{
bool AppendAsksGlyphMetrics(const FVessaTextLayoutContext& C)
{
	// Otherwise FillGlyphMetrics takes them from the kept state's cache or from donor paragraphs.
	return !C.IncrementalState || (!C.bUseIncrementalState && !C.bParseReused);
}

FVessaShapeParams MakeShapeParams(FVessaTextLayoutContext& C)
{
	FVessaShapeParams ShapeParams;
	ShapeParams.Font = C.Font;
	ShapeParams.bKerning = C.bKerning ? 1 : 0;
	ShapeParams.bLigatures = C.bLigatures ? 1 : 0;
	ShapeParams.FlowDirection = C.Params->FlowDirection;
	// The culture list keeps the languages the shaper resolves.
	ShapeParams.Cultures = &C.Cultures;
	ShapeParams.ExtraCodePoints = C.ShapeExtraCodePoints.IsEmpty() ? nullptr : &C.ShapeExtraCodePoints;
	ShapeParams.bAllowColorFaces = C.Params->bColorFaces ? 1 : 0;
	return ShapeParams;
}

void TakeShapedCharInfo(FVessaTextLayoutContext& C, int32 Element, int32 Index)
{
	FVessaTextElementRecord& Record = C.ElementRecords[Element];
	FShapedCharInfoReader(C.ShapeCharInfo).Take(Record, Index);
	if (Record.bInlineImage || Record.bEmoji)
	{
		Record.GlyphAdvance = C.SetSpecialBox(Element).Advance;
	}
}

void CloseGlyphRanges(FVessaTextLayoutContext& C, int32 First, int32 End, int32 FirstNewGlyph)
{
	int32 RunningEnd = FirstNewGlyph;
	for (int32 E = First; E < End; ++E)
	{
		FVessaTextElementRecord& Record = C.ElementRecords[E];
		if (Record.RunId >= 0 && Record.GlyphCount > 0)
		{
			RunningEnd = Record.FirstGlyph + Record.GlyphCount;
		}
		else
		{
			// Glyph ranges stay contiguous for elements without glyphs of their own.
			Record.FirstGlyph = RunningEnd;
		}
	}
}

} // namespace VessaTextEdit

void FVessaTextLayoutContext::BuildShapeChars(int32 ParagraphFirst, int32 First, int32 End, TArray<FVessaShapeChar>& OutChars,
	TArray<int32>& OutExtraCodePoints)
{
	OutChars.Reset();
	OutExtraCodePoints.Reset();
	if (End <= First)
	{
		return;
	}
	OutChars.Reserve(End - First);
	// The tables are read through pointers with their bounds taken once: every append in the loop
	// would otherwise make each bound and data pointer be loaded again.
	const FVessaTextElementRecord* Records = ElementRecords.GetData();
	const FVessaTextElement* Source = Elements.GetData();
	const int32* CodePoints = ElementCodePoints.GetData();
	const uint8* ClusterBits = ClusterStartBits.GetData();
	const uint32 ClusterBitCount = uint32(ClusterStartBits.Num());
	const uint8* TagBits = ElementBits.GetData();
	const uint32 TagBitCount = bLigatures ? uint32(ElementBits.Num()) : 0u;
	// Neighbouring elements mostly share a style: its fields are read again only when it changes.
	int32 StyleIndex = -1;
	float Size = 0.f;
	uint8 bBold = 0;
	uint8 bItalic = 0;
	int32 ExtraCount = 0;
	for (int32 E = First; E < End; ++E)
	{
		const FVessaTextElementRecord& Record = Records[E];
		if (Record.StyleIndex != StyleIndex)
		{
			StyleIndex = Record.StyleIndex;
			const FVessaTextCharStyle& Style = StyleOf(Record);
			Size = Style.FontSize;
			bBold = Style.bBold ? 1 : 0;
			bItalic = Style.bItalic ? 1 : 0;
		}
		const bool bClusterStart = uint32(E) >= ClusterBitCount || ClusterBits[E] != 0;
		const bool bNoShape = IsSpecial(Record);
		int32 ExtraStart = 0;
		int32 ExtraHere = 0;
		if (!bNoShape)
		{
			ExtraStart = ExtraCount;
			// Most elements are one code point in as many units as it takes: only the others
			// have code points of their own to append.
			const FVessaTextElement& Element = Source[E];
			if (!Element.bFromEntity && Element.SourceLength > (Element.CodePoint >= 0x10000 ? 2 : 1))
			{
				AppendExtraCodePoints(E, OutExtraCodePoints);
				ExtraHere = OutExtraCodePoints.Num() - ExtraCount;
				ExtraCount = OutExtraCodePoints.Num();
			}
		}
		// Made in its slot with every field written once, rather than made default first.
		VessaTextEdit::EmplaceMade(OutChars, [&]() __attribute__((always_inline))
		{
			return FVessaShapeChar{
				.CodePoint = uint32(CodePoints[E]),
				.Size = Size,
				.bBold = bBold,
				.bItalic = bItalic,
				.bNoShape = uint8(bNoShape ? 1 : 0),
				.bSegmentStart = uint8(bClusterStart ? 1 : 0),
				// No ligature reaches across a markup tag.
				.bRunSplit = uint8(E != ParagraphFirst && bClusterStart && uint32(E) < TagBitCount && TagBits[E] != 0 ? 1 : 0),
				.ExtraCodePointStart = ExtraStart,
				.ExtraCodePointCount = ExtraHere,
				.CultureIndex = Record.CultureIndex,
			};
		});
	}
}

void FVessaTextLayoutContext::AppendShapedRuns(const TArray<FVessaShapedRun>& Runs, int32 ParagraphFirst, int32 FirstRunId, int32 CloseEnd)
{
	// The metrics are asked in the same glyph order as FillGlyphMetrics would ask them, while
	// the new glyph is still in hand instead of on a second pass over all of them.
	const bool bMetricsNow = VessaTextEdit::AppendAsksGlyphMetrics(*this);
	const int32 FirstNewGlyph = Glyphs.Num();
	// The glyph ranges are closed as each run's records go by, while they are still in cache,
	// rather than on a pass of their own over the paragraph. That takes runs in logical order,
	// one after another (the gaps between them are closed as they are reached), and the
	// metrics of their glyphs asked already.
	bool bCloseHere = CloseEnd >= 0 && bMetricsNow;
	for (int32 R = 0, PreviousEnd = 0; bCloseHere && R < Runs.Num(); ++R)
	{
		bCloseHere = Runs[R].FirstChar >= PreviousEnd && Runs[R].EndChar >= Runs[R].FirstChar && ParagraphFirst + Runs[R].EndChar <= CloseEnd;
		PreviousEnd = Runs[R].EndChar;
	}
	int32 Closed = ParagraphFirst;
	int32 RunningEnd = FirstNewGlyph;
	auto CloseRange = [&RunningEnd](FVessaTextElementRecord& Record)
	{
		if (Record.RunId >= 0 && Record.GlyphCount > 0)
		{
			RunningEnd = Record.FirstGlyph + Record.GlyphCount;
		}
		else
		{
			// Glyph ranges stay contiguous for elements without glyphs of their own.
			Record.FirstGlyph = RunningEnd;
		}
	};
	auto CloseUpTo = [&](int32 To)
	{
		for (; Closed < To; ++Closed)
		{
			CloseRange(ElementRecords.GetData()[Closed]);
		}
	};
	// Plain text has one style, and a run's characters mostly share one face: the answers that
	// served the last character mostly serve the next.
	const bool bOneStyle = ElementStyles.Num() == 1;
	const bool bOneStyleItalic = bOneStyle && ElementStyles[0].bItalic;
	int32 StyleBitsFace = std::numeric_limits<int32>::min();
	uint8 StyleBitsOfFace = 0;
	auto LacksItalic = [&](int32 Face)
	{
		if (Face != StyleBitsFace)
		{
			StyleBitsFace = Face;
			StyleBitsOfFace = FaceStyleBits(Face);
		}
		return !(StyleBitsOfFace & 2u);
	};
	// Read through a pointer with the count taken once: the checked accessor tests the index
	// again after every glyph appended, whose stores may alias the array's own fields.
	FVessaTextElementRecord* const Records = ElementRecords.GetData();
	const uint32 RecordCount = uint32(ElementRecords.Num());
	int32 RunId = FirstRunId;
	for (const FVessaShapedRun& Run : Runs)
	{
		const int32 Id = RunId++;
		const float Scale = Run.Size * Run.FaceScale;
		for (const FVessaShapedGlyph& Shaped : Run.Glyphs)
		{
			const int32 E = ParagraphFirst + Shaped.CharIndex;
			if (uint32(E) >= RecordCount)
			{
				continue;
			}
			const FVessaTextGlyph& Made = VessaTextEdit::EmplaceMade(Glyphs, [&]() __attribute__((always_inline))
			{
				return FVessaTextGlyph{
					.MetricsIndex = bMetricsNow ? GetGlyphMetricsIndex(Shaped.FaceIndex, Shaped.GlyphId, Scale, Run.bSyntheticBold != 0, Run.bColorFace != 0)
												: FVessaTextGlyphMetricsPool::NoMetrics,
					.Advance = Shaped.XAdvance,
					.OffsetX = Shaped.XOffset,
					.OffsetY = Shaped.YOffset,
					.Element = E,
					.Scale = Scale,
					.Face = Shaped.FaceIndex,
					.GlyphId = Shaped.GlyphId,
					.bSyntheticBold = Run.bSyntheticBold,
					.bColorFace = Run.bColorFace,
				};
			});
			PendingGlyphCount += MetricsOf(Made).bPending ? 1 : 0;
			// A glyph of an element closed already would leave its range stale.
			bCloseHere &= E >= Closed;
			FVessaTextElementRecord& Record = Records[E];
			if (Record.RunId != Id || Record.GlyphCount == 0)
			{
				Record.FirstGlyph = Glyphs.Num() - 1;
				Record.GlyphCount = 0;
				Record.GlyphAdvance = 0.f;
				Record.Face = Shaped.FaceIndex;
			}
			++Record.GlyphCount;
			Record.GlyphAdvance += Shaped.XAdvance;
			Record.RunId = Id;
		}
		if (bCloseHere)
		{
			CloseUpTo(ParagraphFirst + Run.FirstChar);
		}
		for (int32 C = Run.FirstChar; C < Run.EndChar; ++C)
		{
			const int32 E = ParagraphFirst + C;
			if (uint32(E) >= RecordCount)
			{
				continue;
			}
			FVessaTextElementRecord& Record = Records[E];
			if (Record.RunId != Id)
			{
				Record.RunId = Id;
				Record.GlyphCount = 0;
			}
			if (Record.GlyphCount == 0)
			{
				Record.Face = Run.FaceIndex;
				Record.bUnitStartAllowed = Run.Glyphs.IsEmpty() ? 1 : 0;
			}
			Record.bSyntheticBold = Run.bSyntheticBold;
			const bool bItalic = bOneStyle ? bOneStyleItalic : StyleOf(Record).bItalic;
			Record.bSyntheticItalic = bItalic && LacksItalic(Record.Face);
			if (bCloseHere)
			{
				CloseRange(Record);
			}
		}
		Closed = FMath::Max(Closed, ParagraphFirst + Run.EndChar);
	}
	NextRunId = RunId;
	if (bCloseHere)
	{
		CloseUpTo(CloseEnd);
	}
	else if (CloseEnd >= 0)
	{
		VessaTextEdit::CloseGlyphRanges(*this, ParagraphFirst, CloseEnd, FirstNewGlyph);
	}
}
void FVessaTextLayoutContext::ShapeElements(int32 ParagraphFirst, int32 First, int32 End)
{
	int32 PreviousCodePoint = 0;
	int32 PreviousFace = -1;
	if (First > ParagraphFirst && !IsSpecial(ElementRecords[First - 1]))
	{
		PreviousCodePoint = ElementCodePoints[First - 1];
		PreviousFace = ElementRecords[First - 1].Face;
	}
	bool bClusterMode = true;
	int32 ClusterFace = 0;
	for (int32 J = First; J < End; ++J)
	{
		FVessaTextElementRecord& Record = ElementRecords[J];
		if (Record.bNewline || Record.bNewlinePairSecond)
		{
			continue;
		}
		Record.RunId = -1;
		Record.BidiLevel = 0;
		Record.bParagraphRtl = 0;
		Record.bUnitStartAllowed = 1;
		Record.FirstGlyph = Glyphs.Num();
		Record.GlyphCount = 1;
		const int32 GlyphIndex = Glyphs.AddDefaulted();
		Glyphs[GlyphIndex].Element = J;

		if (Record.bInlineImage || Record.bEmoji)
		{
			const FVessaGlyphMetrics Metrics = SetSpecialBox(J);
			Record.Face = 0;
			Record.bSyntheticBold = StyleOf(Record).bBold && !IsColorFace(0) && !(FaceStyleBits(0) & 1u);
			Record.bSyntheticItalic = StyleOf(Record).bItalic && !(FaceStyleBits(0) & 2u);
			Record.GlyphAdvance = Metrics.Advance;
			Glyphs[GlyphIndex].MetricsIndex = GlyphMetrics.Add(Metrics);
			Glyphs[GlyphIndex].Advance = Metrics.Advance;
			PreviousCodePoint = 0;
			PreviousFace = -1;
			continue;
		}

		const int32 CodePoint = Record.bTab ? 0x20 : ElementCodePoints[J];
		const bool bClusterStart = J == ParagraphFirst || J == First || !ClusterStartBits.IsValidIndex(J) || ClusterStartBits[J];
		int32 Face = 0;
		if (bClusterStart)
		{
			int32 ClusterEnd = J + 1;
			while (ClusterEnd < End && ClusterStartBits.IsValidIndex(ClusterEnd) && !ClusterStartBits[ClusterEnd]
				&& !IsSpecial(ElementRecords[ClusterEnd]))
			{
				++ClusterEnd;
			}
			ScratchCodePoints.Reset();
			ScratchCodePoints.Add(CodePoint);
			AppendExtraCodePoints(J, ScratchCodePoints);
			for (int32 K = J + 1; K < ClusterEnd; ++K)
			{
				ScratchCodePoints.Add(ElementRecords[K].bTab ? 0x20 : ElementCodePoints[K]);
				AppendExtraCodePoints(K, ScratchCodePoints);
			}
			const FVessaClusterFontChoice Choice = ResolveClusterFace(ScratchCodePoints.GetData(), ScratchCodePoints.Num(), StyleOf(Record), Record.CultureIndex);
			if (Choice.bCoversCluster || ClusterEnd - J == 1)
			{
				bClusterMode = true;
				ClusterFace = Choice.Face;
				Face = ClusterFace;
			}
			else
			{
				// No one face draws the whole cluster: its elements choose one by one.
				bClusterMode = false;
				ScratchCodePoints.Reset();
				ScratchCodePoints.Add(CodePoint);
				AppendExtraCodePoints(J, ScratchCodePoints);
				Face = ResolveClusterFace(ScratchCodePoints.GetData(), ScratchCodePoints.Num(), StyleOf(Record), Record.CultureIndex).Face;
			}
		}
		else if (bClusterMode)
		{
			Face = ClusterFace;
		}
		else
		{
			ScratchCodePoints.Reset();
			ScratchCodePoints.Add(CodePoint);
			AppendExtraCodePoints(J, ScratchCodePoints);
			Face = ResolveClusterFace(ScratchCodePoints.GetData(), ScratchCodePoints.Num(), StyleOf(Record), Record.CultureIndex).Face;
		}

		const bool bColor = IsColorFace(Face);
		const uint8 StyleBits = FaceStyleBits(Face);
		Record.Face = Face;
		const FVessaTextCharStyle& Style = StyleOf(Record);
		Record.bSyntheticBold = Style.bBold && !bColor && !(StyleBits & 1u);
		Record.bSyntheticItalic = Style.bItalic && !(StyleBits & 2u);
		const int32 KerningPrevious = (Face == 0 && PreviousFace == 0) ? PreviousCodePoint : 0;
		const float Size = FaceScaleOf(Face) * Style.FontSize;
		const int32 MetricsIndex = GetCharMetricsIndex(KerningPrevious, CodePoint, Face, Size, Record.bSyntheticBold != 0, bColor);
		const FVessaGlyphMetrics& Metrics = GlyphMetrics[MetricsIndex];
		Record.GlyphAdvance = Metrics.Advance;
		FVessaTextGlyph& Glyph = Glyphs[GlyphIndex];
		Glyph.MetricsIndex = MetricsIndex;
		PendingGlyphCount += Metrics.bPending ? 1 : 0;
		Glyph.Advance = Metrics.Advance;
		Glyph.Scale = Size;
		Glyph.bSyntheticBold = Record.bSyntheticBold;
		Glyph.bColorFace = bColor ? 1 : 0;
		PreviousFace = Face;
		PreviousCodePoint = ElementCodePoints[J];
	}
}

void FVessaTextLayoutContext::MarkUnits(int32 LowerBound, int32 ParagraphEnd, int32 First, int32 Last, bool bFullAdvances)
{
	const int32 LastMarked = FMath::Min(Last, ParagraphEnd - 1);
	const float Spacing = Params->FontSpace.X;
	// One pass marks the units and sums each one's advance as its elements go by: a unit's sum
	// is written when the next unit starts, adding the advances in the same order as a walk
	// from the unit's start would.
	FVessaTextElementRecord* UnitRecord = nullptr;
	float Sum = 0.f;
	if (First > LowerBound && First <= LastMarked)
	{
		// Marking from inside a paragraph: the unit that runs into the first marked element may
		// start before it (shaping may restart between the glyphs of one cluster, as between
		// conjoining jamo), and its kept sum counted advances, or an end, that this marking may
		// change. It is summed again from its kept start, which no mark made here can move. A
		// tab's unit is its stop's advance, which its unit start was given when it was measured.
		int32 Start = First - 1;
		while (Start > LowerBound && !ElementRecords[Start].bUnitStart)
		{
			--Start;
		}
		if (!ElementRecords[Start].bTab)
		{
			UnitRecord = &ElementRecords[Start];
			Sum = UnitRecord->GlyphAdvance;
			for (int32 K = Start + 1; K < First; ++K)
			{
				Sum += ElementRecords[K].GlyphAdvance;
			}
		}
	}
	// The tables through pointers with their bounds taken once: the record writes would
	// otherwise make every checked access load the bounds again.
	FVessaTextElementRecord* const Records = ElementRecords.GetData();
	const int32* const CodePoints = ElementCodePoints.GetData();
	const uint8* const ClusterBits = ClusterStartBits.GetData();
	const uint32 ClusterBitCount = uint32(ClusterStartBits.Num());
	uint8* const UnitBits = UnitStartBits.GetData();
	const uint32 UnitBitCount = uint32(UnitStartBits.Num());
	for (int32 K = First; K <= LastMarked; ++K)
	{
		FVessaTextElementRecord& Record = Records[K];
		const bool bCluster = uint32(K) >= ClusterBitCount || ClusterBits[K] != 0;
		const bool bStart = K <= LowerBound || IsSpecial(Record) || (K > 0 && IsSpecial(Records[K - 1]))
			|| (bCluster && (K == 0 || Record.RunId != Records[K - 1].RunId || Record.bUnitStartAllowed));
		Record.bUnitStart = bStart ? 1 : 0;
		if (uint32(K) < UnitBitCount)
		{
			UnitBits[K] = bStart ? 1 : 0;
		}
		Record.bCaretStop = (bStart || bCluster) ? 1 : 0;
		if (!bStart)
		{
			Record.LetterSpacing = 0.f;
			Sum += Record.GlyphAdvance;
			continue;
		}
		if (UnitRecord)
		{
			UnitRecord->UnitAdvance = Sum;
		}
		UnitRecord = &Record;
		Sum = Record.GlyphAdvance;
		// No joining script starts below Arabic: most elements need no range test.
		const int32 CodePoint = CodePoints[K];
		const bool bNoSpacing = Spacing == 0.f || Record.bInlineImage || (CodePoint >= 0x0600 && VessaUI::IsJoiningScriptCodePoint(CodePoint));
		Record.LetterSpacing = bNoSpacing ? 0.f : Spacing;
	}
	if (UnitRecord)
	{
		// The last unit may go on past the marked elements, up to the next unit start kept.
		for (int32 J = LastMarked + 1; J < ParagraphEnd && !Records[J].bUnitStart; ++J)
		{
			Sum += Records[J].GlyphAdvance;
		}
		UnitRecord->UnitAdvance = Sum;
	}
	ComputeAdvances(LowerBound, First, bFullAdvances ? ParagraphEnd - 1 : LastMarked);
}

void FVessaTextLayoutContext::EnsureTabMetrics()
{
	if (bTabMetricsReady)
	{
		return;
	}
	bTabMetricsReady = true;
	SpaceAdvance = EffectiveFontSize > 0.f ? GetCharMetrics(0, 0x20, 0, EffectiveFontSize, false, false).Advance : 0.f;
	TabStopWidth = (SpaceAdvance + Params->FontSpace.X) * FMath::Max(Params->TabSize, 0.f);
}

void FVessaTextLayoutContext::ApplyTabAdvance(int32 Element, float Advance)
{
	FVessaTextElementRecord& Record = ElementRecords[Element];
	Record.GlyphAdvance = Advance;
	Record.AdvanceWithSpacing = Advance;
	Record.UnitAdvance = Advance;
	Record.LetterSpacing = 0.f;
}

float FVessaTextLayoutContext::TabAdvanceAt(int32 Element, float X)
{
	EnsureTabMetrics();
	float Advance = 0.f;
	if (TabStopWidth > SizeToleranceTextShaping)
	{
		Advance = TabStopWidth - std::fmod(FMath::Max(X, 0.f), TabStopWidth);
		// A stop closer than half a space is skipped for the next one.
		if (Advance < SpaceAdvance * 0.5f)
		{
			Advance += TabStopWidth;
		}
	}
	ApplyTabAdvance(Element, Advance);
	return Advance;
}

void FVessaTextLayoutContext::ComputeAdvances(int32 LowerBound, int32 First, int32 Last)
{
	float X = First > LowerBound ? ElementRecords[First - 1].PenX : 0.f;
	// TabAdvanceAt writes only the record it is given, never the array.
	FVessaTextElementRecord* const Records = ElementRecords.GetData();
	for (int32 K = First; K <= Last; ++K)
	{
		FVessaTextElementRecord& Record = Records[K];
		Record.AdvanceWithSpacing = Record.GlyphAdvance + (Record.bUnitStart ? Record.LetterSpacing : 0.f);
		if (Record.bTab && Record.bUnitStart)
		{
			TabAdvanceAt(K, X);
		}
		if (!Record.bNewlinePairSecond)
		{
			X += Record.AdvanceWithSpacing;
		}
	}
}

float FVessaTextLayoutContext::MeasureParagraph(int32 First, int32 End, uint8& OutHasContent, int32 From)
{
	const float Spacing = Params->FontSpace.X;
	float Pen = 0.f;
	int32 Start = First;
	OutHasContent = 0;
	if (From > First && From <= End && Spacing >= 0.f)
	{
		Pen = ElementRecords[From - 1].PenX;
		OutHasContent = 1;
		Start = From;
	}
	const bool bTrackInk = Spacing < 0.f;
	float Ink = -std::numeric_limits<float>::max();
	FVessaTextElementRecord* const Records = ElementRecords.GetData();
	for (int32 K = Start; K < End; ++K)
	{
		FVessaTextElementRecord& Record = Records[K];
		if (Record.bNewline || Record.bNewlinePairSecond)
		{
			continue;
		}
		if (bTrackInk)
		{
			Ink = InkReach(Record, Pen, Ink, Glyphs.GetData(), Glyphs.Num(), GlyphMetrics);
		}
		Pen += Record.AdvanceWithSpacing;
		Record.PenX = Pen;
		OutHasContent = 1;
	}
	if (!OutHasContent)
	{
		return 0.f;
	}
	return bTrackInk ? FMath::Max(Pen, Ink) : Pen;
}

void FVessaTextLayoutContext::SegmentLines()
{
	LineSegments.Reset();
	SegmentReuse.Reset();
	for (int32 P = 0; P < Paragraphs.Num(); ++P)
	{
		FVessaTextParagraph& Paragraph = Paragraphs[P];
		Paragraph.FirstSegment = LineSegments.Num();
		const int32 HardBreak = Paragraph.ContentEnd < NumElements() ? Paragraph.ContentEnd : -1;
		const FVessaTextIncrementalLayoutState* Kept = bWrapSettingsUnchanged ? IncrementalState : nullptr;
		if (Kept && Kept->Paragraphs.IsValidIndex(Paragraph.KeptIndex))
		{
			const FVessaTextParagraph& KP = Kept->Paragraphs[Paragraph.KeptIndex];
			CopyKeptSegments(Paragraph.KeptIndex, KP.FirstSegment, Paragraph.FirstElement - KP.FirstElement, HardBreak, Paragraph.bStylesIdentical);
		}
		else
		{
			int32 Start = Paragraph.FirstElement;
			if (Kept && Kept->Paragraphs.IsValidIndex(Paragraph.PrefixDonor))
			{
				// Lines whose every deciding element lies in the identical beginning are the donor's.
				const FVessaTextParagraph& D = Kept->Paragraphs[Paragraph.PrefixDonor];
				const int32 Shift = Paragraph.FirstElement - D.FirstElement;
				for (int32 K = D.FirstSegment; K < D.EndSegment; ++K)
				{
					const FVessaTextLineSegment& Segment = Kept->LineSegments[K];
					if (Segment.ScanEnd - D.FirstElement >= Paragraph.ReusedPrefix)
					{
						break;
					}
					AppendSegment(Segment.First + Shift, Segment.End + Shift, -1, Segment.ScanEnd + Shift, K);
					Start = Segment.End + Shift;
				}
			}
			SegmentParagraph(P, Start, HardBreak);
		}
		Paragraphs[P].EndSegment = LineSegments.Num();
	}
}

void FVessaTextLayoutContext::AppendSegment(int32 First, int32 End, int32 HardBreak, int32 ScanEnd, int32 Reuse)
{
	FVessaTextLineSegment& Segment = LineSegments.AddDefaulted_GetRef();
	Segment.First = First;
	Segment.End = End;
	Segment.HardBreak = HardBreak;
	Segment.ScanEnd = ScanEnd;
	SegmentReuse.Add(Reuse);
}

void FVessaTextLayoutContext::SegmentParagraph(int32 ParagraphIndex, int32 Start, int32 HardBreak)
{
	const FVessaTextParagraph& Paragraph = Paragraphs[ParagraphIndex];
	const int32 ContentEnd = Paragraph.ContentEnd;
	const bool bWrap = IsWrapping();
	const FVessaTextIncrementalLayoutState* Kept = bWrapSettingsUnchanged ? IncrementalState : nullptr;
	for (;;)
	{
		if (Kept && Kept->Paragraphs.IsValidIndex(Paragraph.SuffixDonor) && Paragraph.ReusedSuffix > 0 && Start >= ContentEnd - Paragraph.ReusedSuffix)
		{
			// From here on the lines are the donor's, moved to this paragraph's end.
			const FVessaTextParagraph& D = Kept->Paragraphs[Paragraph.SuffixDonor];
			const int32 DonorStart = Start + D.ContentEnd - ContentEnd;
			for (int32 K = D.FirstSegment; K < D.EndSegment && Kept->LineSegments[K].First <= DonorStart; ++K)
			{
				if (Kept->LineSegments[K].First == DonorStart)
				{
					CopyKeptSegments(Paragraph.SuffixDonor, K, ContentEnd - D.ContentEnd, HardBreak, true);
					return;
				}
			}
		}
		if (!bWrap || Start >= ContentEnd)
		{
			AppendSegment(Start, ContentEnd, HardBreak, ContentEnd, -1);
			return;
		}
		float X = 0.f;
		int32 LastBreak = -1;
		int32 BreakAt = -1;
		int32 ScanAt = ContentEnd;
		const FVessaTextElementRecord* const Records = ElementRecords.GetData();
		const uint8* const BreakBits = BreakOpportunityBits.GetData();
		const uint32 BreakBitCount = uint32(BreakOpportunityBits.Num());
		for (int32 K = Start; K < ContentEnd; ++K)
		{
			const FVessaTextElementRecord& Record = Records[K];
			if (Record.bNewlinePairSecond)
			{
				continue;
			}
			if (K > Start && uint32(K) < BreakBitCount && BreakBits[K] != 0)
			{
				LastBreak = K;
			}
			// White space never breaks a line: trailing spaces hang past the width.
			if (Record.bUnitStart && !Record.bWhitespace && X + Record.UnitAdvance > WrapWidth + SizeToleranceTextShaping)
			{
				if (LastBreak > Start)
				{
					BreakAt = LastBreak;
				}
				else if (Params->WrappingPolicy == AllowPerCharacterWrapping && K > Start)
				{
					for (int32 N = K; N > Start; --N)
					{
						const bool bUnitStart = !UnitStartBits.IsValidIndex(N) || UnitStartBits[N];
						if (bUnitStart && !VessaUI::IsNoLineStart(ElementCodePoints[N]) && !VessaUI::IsNoLineEnd(ElementCodePoints[N - 1]))
						{
							BreakAt = N;
							break;
						}
					}
				}
				if (BreakAt >= 0)
				{
					ScanAt = K;
					break;
				}
			}
			if (Record.bTab && Record.bUnitStart)
			{
				TabAdvanceAt(K, X);
			}
			X += Record.AdvanceWithSpacing;
		}
		if (BreakAt < 0)
		{
			AppendSegment(Start, ContentEnd, HardBreak, ContentEnd, -1);
			return;
		}
		AppendSegment(Start, BreakAt, -1, ScanAt, -1);
		Start = BreakAt;
	}
}
