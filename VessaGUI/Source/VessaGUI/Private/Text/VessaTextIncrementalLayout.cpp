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
	if (!S.bValid || !bFacesSame || S.FontEnvironment != FontEnvironment)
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
			const int32 OfStyle = Params->bRichText ? ElementRecords[J].StyleSourceIndex - S.ElementRecords[KJ].StyleSourceIndex : Own;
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

	// The changed lines, laid out on their own.
	KeptResult.Reset();
	Output = &KeptResult;
	TArray<FVessaTextLineLayout> Middle;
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

	UnplacedGlyphPositions = std::move(S.UnplacedGlyphPositions);
	UnplacedCaretPositions = std::move(S.UnplacedCaretPositions);
	UnplacedImagePositions = std::move(S.UnplacedImagePositions);
	UnplacedEmojiPositions = std::move(S.UnplacedEmojiPositions);
	UnplacedSegmentX = std::move(S.UnplacedSegmentX);

	// Where the kept middle lines stand in each array; the new items take their place.
	const TArray<FVessaTextLineLayout>& KL = S.LineLayouts;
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
	const int32 GlyphDelta = KeptResult.Glyphs.Num() - (GlyphEnd - GlyphFirst);
	const int32 ImageDelta = KeptResult.ImageTags.Num() - (ImageEnd - ImageFirst);
	const int32 EmojiDelta = KeptResult.Emojis.Num() - (EmojiEnd - EmojiFirst);
	const int32 SegmentDelta = KeptResult.Segments.Num() - (SegmentEnd - SegmentFirst);
	const int32 CaretDelta = NewCarets.Num() - (CaretEnd - CaretFirst);
	SpliceWindow(R.Glyphs, GlyphFirst, GlyphEnd, KeptResult.Glyphs);
	SpliceWindow(UnplacedGlyphPositions, GlyphFirst, GlyphEnd, GlyphPositions);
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

	// The line records: the prefix as it was, the new lines moved to the window, the suffix moved
	// by how much each window grew.
	LineLayouts.Reset(NewCount);
	for (int32 I = 0; I < Prefix; ++I)
	{
		LineLayouts.Add(KL[I]);
	}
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
		LineLayouts.Add(Line);
	}
	for (int32 Q = 0; Q < SuffixCount; ++Q)
	{
		FVessaTextLineLayout Line = KL[KeptMiddleEnd + Q];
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
		LineLayouts.Add(Line);

		// A moved line says so: its indices and its serial are new.
		const int32 Index = NewMiddleEnd + Q;
		const FSuffixLine& Shift = Suffix[Q];
		if (Shift.ElementShift == 0 && Shift.SourceShift == 0 && Index == KeptMiddleEnd + Q)
		{
			continue;
		}
		for (int32 G = Line.FirstGlyph; G < Line.EndGlyph; ++G)
		{
			FVessaTextDisplayGlyph& Glyph = R.Glyphs[G];
			Glyph.Element += Shift.ElementShift;
			Glyph.SourceIndex += Shift.SourceShift;
			Glyph.Line = Index;
		}
		for (FVessaTextCaretStop& Stop : R.Lines[Index])
		{
			if (Stop.SourceIndex != -1)
			{
				Stop.SourceIndex += Shift.SourceShift;
			}
		}
		for (int32 K = Line.FirstSegment; K < Line.EndSegment; ++K)
		{
			R.Segments[K].SourceStart += Shift.SourceShift;
			R.Segments[K].SourceEnd += Shift.SourceShift;
			R.Segments[K].Line = Index;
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
	for (int32 I = Prefix; I < NewMiddleEnd; ++I)
	{
		RelaidLineBits[I] = true;
	}
	R.bGlyphsPending = bPending;
	KeptResult.Reset();
	return true;
}
