// The kept state of a text's last layout: whether the next layout may use it (same font setup,
// same faces), which of its parameters changed, and whether a kept line can stand for a new one.
#include "Core/VessaGUIConsoleVariables.h"
#include "Engine/Texture.h"
#include "Fonts/VessaUIFontData_BaseObject.h"
#include "Fonts/VessaUIFontEmojiData.h"
#include "Core/VessaUIRichTextImageData_BaseObject.h"
#include "Internationalization/Internationalization.h"
#include "Text/VessaTextLayoutContext.h"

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
