#pragma once
// The text engine's unit of text is an element: one code point, or a whole emoji sequence laid
// out as one unit. Each element gets a layout record, and the elements fall into paragraphs at
// line breaks. The code-point tests here are shared by the engine and the fonts.
#include "CoreMinimal.h"
#include "Core/VessaTextCharStyle.h"
#include "Fonts/VessaUICharData.h"

struct FVessaUIFontEmojiDataItem;

struct FVessaTextElement
{
	uint32 CodePoint = 0;
	// UTF-16 units of the parameters' text.
	int32 SourceIndex = 0;
	int32 SourceLength = 0;
	// 0 or 1: the element starts an emoji presentation sequence. A byte, as the flag after it:
	// the element takes 16 bytes, and a keystroke moves every element after it.
	uint8 bEmojiCluster = 0;
	// Written as a character entity: the element's text is its code point, not its source slice.
	uint8 bFromEntity = 0;

	bool operator==(const FVessaTextElement&) const = default;
};

// The metrics a font returns for one glyph.
using FVessaGlyphMetrics = FVessaUICharData;

struct FVessaTextElementRecord
{
	// The element's style snapshot, in the layout's style table: the elements of a run share one
	// entry, so a record stays small enough for the passes over a long text to stay in cache, and
	// for a keystroke's move of every record after it to stay short. What only images and emoji
	// have is kept beside the list of them (FVessaTextSpecialBox), not here.
	int32 StyleIndex = 0;
	int32 Face = 0;
	int32 FirstGlyph = 0;
	int32 GlyphCount = 0;
	int32 RunId = -1;
	float GlyphAdvance = 0.f;
	float LetterSpacing = 0.f;
	float AdvanceWithSpacing = 0.f;
	float UnitAdvance = 0.f;
	// The pen after the element, from the paragraph's start.
	float PenX = 0.f;
	int32 Script = 0;
	uint8 CultureIndex = 0;

	// Shaping results.
	uint8 BidiLevel = 0;

	// The flags take a bit each: as bytes they were a sixth of the record.
	bool bNewline : 1 = false;
	bool bNewlinePairSecond : 1 = false;
	bool bInlineImage : 1 = false;
	// Drawn from the font's emoji data.
	bool bEmoji : 1 = false;
	// A space or tab that is not an inline image.
	bool bWhitespace : 1 = false;
	bool bTab : 1 = false;
	// Drawn from shaped glyphs: neither white space, inline image nor emoji.
	bool bShapedText : 1 = false;
	bool bParagraphRtl : 1 = false;
	// Cleared for an element merged into the cluster of an earlier one in a run with glyphs.
	bool bUnitStartAllowed : 1 = true;
	// A unit (what breaking, spacing and carets treat as indivisible) starts here.
	bool bUnitStart : 1 = true;
	bool bCaretStop : 1 = true;
	bool bSyntheticBold : 1 = false;
	bool bSyntheticItalic : 1 = false;
	bool bOwnScript : 1 = false;
	bool bWordStart : 1 = false;
	// Shaping may restart here: no glyph of this cluster was unsafe to break.
	bool bSafeBreak : 1 = false;
};

// What an inline image or emoji has beyond its record, one per entry of the layout's list of them
// (in element order). Every other element's metrics are its first glyph's, and its caret reports
// its own source index.
struct FVessaTextSpecialBox
{
	const FVessaUIFontEmojiDataItem* EmojiEntry = nullptr;
	float Width = 0.f;
	float Height = 0.f;
	// An image's caret reports where the tags before it began, not its placeholder's source.
	int32 StyleSourceIndex = 0;

	bool operator==(const FVessaTextSpecialBox&) const = default;
};

struct FVessaTextParagraph
{
	int32 FirstElement = 0;
	// The paragraph's line-break element, or the element count for the last paragraph.
	int32 ContentEnd = 0;
	// The next paragraph's first element: after the line break, or its CR LF pair.
	int32 End = 0;
	bool bHasTabs = false;
	int32 TabCount = 0;
	int32 BidiCount = 0;
	// Inline images and emoji.
	int32 SpecialCount = 0;

	int32 FirstGlyph = 0;
	int32 EndGlyph = 0;
	int32 FirstRun = 0;
	int32 EndRun = 0;
	float NaturalWidth = 0.f;
	uint8 bHasContent = 0;
	int32 ProvisionalGlyphCount = 0;
	uint8 bHasProvisionalGlyphs = 0;
	int32 FirstSegment = 0;
	int32 EndSegment = 0;

	// Reuse of the kept layout's paragraphs.
	uint64 ContentHash = 0;
	uint64 StyleHash = 0;
	bool bHashed = false;
	int32 KeptIndex = -1;
	int32 PrefixDonor = -1;
	int32 SuffixDonor = -1;
	int32 CommonPrefix = 0;
	int32 CommonSuffix = 0;
	int32 ReusedPrefix = 0;
	int32 ReusedSuffix = 0;
	bool bKept = false;
	bool bStylesIdentical = false;
};

namespace VessaUI
{
// Reads the element at InOutPosition of a text of Length UTF-16 units. On return the position
// is that of the element's last unit: the caller steps past it.
VESSAGUI_API FVessaTextElement ReadTextElement(const TCHAR* Text, int32 Length, int32& InOutPosition);
// Right-to-left scripts and the bidi controls.
VESSAGUI_API bool RequiresBidiProcessing(uint32 CodePoint);
// Whether a cluster's code points ask to be drawn as an emoji: joiners, keycaps, the emoji
// variation selector, skin tones, tags and flag pairs say so outright; a text variation selector
// right after the first code point says no; otherwise the first code point's default decides.
VESSAGUI_API bool IsEmojiSequence(const int32* CodePoints, int32 Count);
inline bool IsEmojiSequence(const TArray<int32>& CodePoints) { return IsEmojiSequence(CodePoints.GetData(), CodePoints.Num()); }
// The slot of Element in a list of elements in ascending order, or -1 when it is not in it.
inline int32 FindSpecialSlot(const TArray<int32>& Specials, int32 Element)
{
	int32 Lo = 0;
	int32 Hi = Specials.Num();
	const int32* const Data = Specials.GetData();
	while (Lo < Hi)
	{
		const int32 Mid = (Lo + Hi) / 2;
		if (Data[Mid] < Element)
		{
			Lo = Mid + 1;
		}
		else
		{
			Hi = Mid;
		}
	}
	return Lo < Specials.Num() && Data[Lo] == Element ? Lo : -1;
}
// The box kept for Element beside that list, or null when Element is neither an image nor an emoji.
inline const FVessaTextSpecialBox* FindSpecialBox(const TArray<int32>& Specials, const TArray<FVessaTextSpecialBox>& Boxes, int32 Element)
{
	const int32 Slot = FindSpecialSlot(Specials, Element);
	return Slot >= 0 && Slot < Boxes.Num() ? &Boxes[Slot] : nullptr;
}
inline FVessaTextSpecialBox* FindSpecialBox(const TArray<int32>& Specials, TArray<FVessaTextSpecialBox>& Boxes, int32 Element)
{
	const int32 Slot = FindSpecialSlot(Specials, Element);
	return Slot >= 0 && Slot < Boxes.Num() ? &Boxes[Slot] : nullptr;
}
// The emoji entry an emoji is drawn from; null for any other element.
inline const FVessaUIFontEmojiDataItem* FindEmojiEntry(const TArray<int32>& Specials, const TArray<FVessaTextSpecialBox>& Boxes, int32 Element)
{
	const FVessaTextSpecialBox* Box = FindSpecialBox(Specials, Boxes, Element);
	return Box ? Box->EmojiEntry : nullptr;
}
// The source index a caret stop of a rich text's element reports: an image's placeholder reports
// where its tags began, every other element its own source; -1 past the elements.
inline int32 CaretSourceIndexOf(const TArray<FVessaTextElement>& Elements, const TArray<FVessaTextElementRecord>& Records,
	const TArray<int32>& Specials, const TArray<FVessaTextSpecialBox>& Boxes, int32 Element)
{
	if (Records.IsValidIndex(Element) && Records.GetData()[Element].bInlineImage)
	{
		if (const FVessaTextSpecialBox* Box = FindSpecialBox(Specials, Boxes, Element))
		{
			return Box->StyleSourceIndex;
		}
	}
	return Elements.IsValidIndex(Element) ? Elements.GetData()[Element].SourceIndex : -1;
}
} // namespace VessaUI
