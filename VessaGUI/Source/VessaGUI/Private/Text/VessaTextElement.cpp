#include "Text/VessaTextElement.h"

#include "Core/VessaEmojiProperties.h"
#include "Fonts/VessaUIFontEmojiData.h"
#include "Text/VessaTextElementRead.h"
#include "Text/VessaTextLayoutContext.h"

#include <bit>

namespace
{
bool IsHighSurrogate(TCHAR C)
{
	return C >= 0xD800 && C <= 0xDBFF;
}

bool IsLowSurrogate(TCHAR C)
{
	return C >= 0xDC00 && C <= 0xDFFF;
}

// The code point at Position, and where the next one starts. An unpaired surrogate is a code
// point of its own.
uint32 DecodeAt(const TCHAR* Text, int32 Length, int32 Position, int32& OutNext)
{
	const TCHAR C = Text[Position];
	if (IsHighSurrogate(C) && Position + 1 < Length && IsLowSurrogate(Text[Position + 1]))
	{
		OutNext = Position + 2;
		return 0x10000u + ((uint32(C) - 0xD800u) << 10) + (uint32(Text[Position + 1]) - 0xDC00u);
	}
	OutNext = Position + 1;
	return uint32(C);
}

bool IsVariationSelector(uint32 C)
{
	return (C >= 0xFE00 && C <= 0xFE0F) || (C >= 0xE0100 && C <= 0xE01EF);
}

bool IsRegionalIndicatorTextElement(uint32 C)
{
	return C >= 0x1F1E6 && C <= 0x1F1FF;
}

bool IsSkinTone(uint32 C)
{
	return C >= 0x1F3FB && C <= 0x1F3FF;
}

void AppendUtf16(FString& Out, uint32 CodePoint)
{
	if (CodePoint >= 0x10000)
	{
		const uint32 V = CodePoint - 0x10000;
		Out.AppendChar(TCHAR(0xD800 + (V >> 10)));
		Out.AppendChar(TCHAR(0xDC00 + (V & 0x3FF)));
	}
	else
	{
		Out.AppendChar(TCHAR(CodePoint));
	}
}
} // namespace

namespace VessaUI
{
FVessaTextElement ReadTextElement(const TCHAR* Text, int32 Length, int32& InOutPosition)
{
	const int32 I = InOutPosition;
	if (VessaTextRead::IsLoneAscii(Text, Length, I))
	{
		return VessaTextRead::LoneAsciiElement(Text, I);
	}
	int32 F = I;
	const uint32 D = DecodeAt(Text, Length, I, F);
	bool bPresentation = D > 0xA8 && IsEmojiPresentation(D);
	const bool bPictographic = D > 0xA8 && IsExtendedPictographic(D);
	const bool bKeycapBase = D == '#' || D == '*' || (D >= '0' && D <= '9');
	const bool bCandidate = bPresentation || bPictographic || bKeycapBase || IsRegionalIndicatorTextElement(D);
	bool bTextPresentation = false;
	bool bCluster = false;
	bool bDecided = false;

	auto Peek = [&](int32 At, int32& OutNext) -> int64 { return At < Length ? int64(DecodeAt(Text, Length, At, OutNext)) : -1; };

	int32 Next = F;
	int64 C = Peek(F, Next);
	if (C >= 0 && IsVariationSelector(uint32(C)))
	{
		if (bCandidate && C == 0xFE0F)
		{
			bPresentation = true;
		}
		else if (C == 0xFE0E)
		{
			bPresentation = false;
			bTextPresentation = true;
		}
		F = Next;
		C = Peek(F, Next);
	}
	if (bKeycapBase && C == 0x20E3)
	{
		F = Next;
		bCluster = !bTextPresentation;
		bDecided = true;
	}
	else if (IsRegionalIndicatorTextElement(D) && C >= 0 && IsRegionalIndicatorTextElement(uint32(C)))
	{
		F = Next;
		bCluster = true;
		bDecided = true;
	}
	else if (bPictographic && !bTextPresentation && C >= 0 && IsSkinTone(uint32(C)))
	{
		bCluster = true;
	}
	if (!bDecided && bPresentation)
	{
		bCluster = true;
	}
	if (bCluster)
	{
		while (F < Length)
		{
			C = Peek(F, Next);
			if (C == 0x200D)
			{
				int32 AfterNext = Next;
				const int64 Joined = Peek(Next, AfterNext);
				if (Joined < 0 || !IsExtendedPictographic(uint32(Joined)))
				{
					break;
				}
				F = AfterNext;
			}
			else if (C == 0x20E3 || C == 0xFE0E || C == 0xFE0F || IsSkinTone(uint32(C)) || (C >= 0xE0020 && C <= 0xE007F))
			{
				F = Next;
			}
			else
			{
				break;
			}
		}
	}
	FVessaTextElement Element;
	Element.CodePoint = D;
	Element.SourceIndex = I;
	Element.SourceLength = F - I;
	Element.bEmojiCluster = bCluster ? 1 : 0;
	Element.bFromEntity = 0;
	InOutPosition = F - 1;
	return Element;
}

bool RequiresBidiProcessing(uint32 C)
{
	return (C >= 0x0590 && C <= 0x08FF) || (C >= 0xFB1D && C <= 0xFDFF) || (C >= 0xFE70 && C <= 0xFEFF) || (C >= 0x10800 && C <= 0x10FFF)
		|| (C >= 0x1E800 && C <= 0x1EFFF) || C == 0x200E || C == 0x200F || (C >= 0x202A && C <= 0x202E) || (C >= 0x2066 && C <= 0x2069);
}

bool IsEmojiSequence(const int32* CodePoints, int32 Count)
{
	if (!CodePoints || Count <= 0 || (Count >= 2 && CodePoints[1] == 0xFE0E))
	{
		return false;
	}
	int32 RegionalIndicators = 0;
	for (int32 I = 0; I < Count; ++I)
	{
		const int32 C = CodePoints[I];
		if (C == 0x200D || C == 0x20E3 || C == 0xFE0F || (C >= 0x1F3FB && C <= 0x1F3FF) || (C >= 0xE0020 && C <= 0xE007F))
		{
			return true;
		}
		RegionalIndicators += (C >= 0x1F1E6 && C <= 0x1F1FF) ? 1 : 0;
	}
	return RegionalIndicators >= 2 || (CodePoints[0] >= 0 && IsEmojiPresentation(uint32(CodePoints[0])));
}
} // namespace VessaUI

FString FVessaTextLayoutContext::GetElementString(int32 ElementIndex) const
{
	const FVessaTextElement& Element = Elements[ElementIndex];
	FString Out;
	if (Element.bFromEntity)
	{
		AppendUtf16(Out, Element.CodePoint);
		return Out;
	}
	return Params->Text.Mid(Element.SourceIndex, Element.SourceLength);
}

void FVessaTextLayoutContext::BuildElementText()
{
	const int32 Count = Elements.Num();
	ElementText.Reset(Count + 4);
	// Room for every entry. The general path below fills the tables by appending, as sizing them
	// there would store every entry twice.
	ElementTextOffsets.Reset(Count);
	ElementCodePoints.Reset(Count);
	const FString& Source = Params->Text;
	// Plain text whose elements follow one another through the source is its own element text:
	// one copy of the whole instead of one append per element.
	bool bContiguous = !Params->bRichText;
	int32 Covered = 0;
	if (bContiguous)
	{
		// Sized once and written through pointers: an append per entry tests the room and reloads
		// the array after every store, which costs more than the zero fill written over here.
		ElementTextOffsets.SetNumUninitialized(Count);
		ElementCodePoints.SetNumUninitialized(Count);
		int32* const Offsets = ElementTextOffsets.GetData();
		int32* const CodePoints = ElementCodePoints.GetData();
		const FVessaTextElement* const Items = Elements.GetData();
		for (int32 E = 0; E < Count && bContiguous; ++E)
		{
			const FVessaTextElement& Element = Items[E];
			bContiguous = !Element.bFromEntity && Element.SourceIndex == Covered && Element.SourceLength >= 0;
			Offsets[E] = Covered;
			CodePoints[E] = int32(Element.CodePoint);
			Covered += Element.SourceLength;
		}
	}
	if (bContiguous && Covered <= Source.Len())
	{
		ElementText.AppendChars(*Source, Covered);
		return;
	}
	ElementTextOffsets.Reset();
	ElementCodePoints.Reset();
	for (int32 E = 0; E < Count; ++E)
	{
		const FVessaTextElement& Element = Elements[E];
		ElementTextOffsets.Add(ElementText.Len());
		ElementCodePoints.Add(int32(Element.CodePoint));
		const bool bImage = Params->bRichText && Element.CodePoint == 0x20 && StyleRecords.IsValidIndex(E) && !StyleRecords[E].ImageName.IsNone();
		if (bImage)
		{
			ElementText.AppendChar(TCHAR(' '));
		}
		else if (Element.bFromEntity)
		{
			AppendUtf16(ElementText, Element.CodePoint);
		}
		else
		{
			ElementText.AppendChars(*Source + Element.SourceIndex, Element.SourceLength);
		}
	}
}

namespace
{
// Every field but the source index, which each element keeps in its record.
bool StylesShareEntry(const FVessaTextCharStyle& A, const FVessaTextCharStyle& B)
{
	return A.bBold == B.bBold && A.bItalic == B.bItalic && A.bUnderline == B.bUnderline && A.bStrikethrough == B.bStrikethrough &&
		std::bit_cast<uint32>(A.FontSize) == std::bit_cast<uint32>(B.FontSize) && A.Color == B.Color && A.bHasColor == B.bHasColor &&
		A.bHasTint == B.bHasTint && A.Tint == B.Tint && A.ScriptShift == B.ScriptShift &&
		std::bit_cast<uint32>(A.BaselineOffset) == std::bit_cast<uint32>(B.BaselineOffset) && A.BoldPriority == B.BoldPriority &&
		A.ItalicPriority == B.ItalicPriority && A.UnderlinePriority == B.UnderlinePriority &&
		A.StrikethroughPriority == B.StrikethroughPriority && A.SizePriority == B.SizePriority && A.ColorPriority == B.ColorPriority &&
		A.ScriptPriority == B.ScriptPriority && A.TagEvent == B.TagEvent && A.TagName == B.TagName &&
		A.bTagIsHyperlink == B.bTagIsHyperlink && A.TagPriority == B.TagPriority && A.ImageName == B.ImageName &&
		std::bit_cast<uint32>(A.ImageWidth) == std::bit_cast<uint32>(B.ImageWidth) &&
		std::bit_cast<uint32>(A.ImageHeight) == std::bit_cast<uint32>(B.ImageHeight) && A.ImageAlign == B.ImageAlign &&
		A.Language == B.Language && A.PaintKey == B.PaintKey && A.PaintPriority == B.PaintPriority && A.bPaintOff == B.bPaintOff;
}
} // namespace

int32 FVessaTextLayoutContext::AddElementStyle(const FVessaTextCharStyle& Style, int32 Candidate)
{
	if (ElementStyles.IsValidIndex(Candidate) && StylesShareEntry(ElementStyles[Candidate], Style))
	{
		return Candidate;
	}
	if (ElementStyles.IsEmpty() || !StylesShareEntry(ElementStyles.Last(), Style))
	{
		ElementStyles.Add(Style);
	}
	return ElementStyles.Num() - 1;
}

namespace
{
// The record builder classifies every element: it calls this inline, with the culture index it
// keeps for the style, where a call per element would cost more than the work.
FORCEINLINE const FVessaUIFontEmojiDataItem* ClassifyElementAs(FVessaTextLayoutContext& C, int32 E, FVessaTextElementRecord& Record, uint8 CultureIndex)
{
	Record.CultureIndex = CultureIndex;
	const FVessaTextElement& Element = C.Elements.GetData()[E];
	const uint32 Code = Element.CodePoint;
	const bool bImage = Code == 0x20 && C.Params->bRichText && !C.StyleOf(Record).ImageName.IsNone();
	const FVessaUIFontEmojiDataItem* Entry = nullptr;
	Record.bInlineImage = bImage;
	Record.bEmoji = !bImage && Element.bEmojiCluster && C.ResolveFontEmoji(E, Record, Entry);
	Record.bWhitespace = !bImage && (Code == 0x20 || Code == '\t');
	Record.bTab = !bImage && Code == '\t';
	Record.bShapedText = !Record.bEmoji && !Record.bWhitespace && !bImage;
	return Record.bEmoji ? Entry : nullptr;
}
} // namespace

void FVessaTextLayoutContext::BuildElementRecords()
{
	const int32 Count = Elements.Num();
	ElementRecords.Reset(Count);
	ElementStyles.Reset();
	SpecialElements.Reset();
	SpecialBoxes.Reset();
	Paragraphs.Reset();
	bHasMarkupPaint = false;
	// Without markup every element has the base style: the records' default index is its entry.
	const bool bOneStyle = !Params->bRichText;
	if (bOneStyle)
	{
		ElementStyles.Add(BaseStyle);
		bHasMarkupPaint = BaseStyle.PaintPriority > 0;
	}
	// Each record is made once and classified while still in cache, not default-filled as a whole
	// array and written over on a second pass. It starts as a copy of a blank record: that is
	// stored with wide moves, where a record value-initialised in its slot is zero-filled by a
	// string store that is slow to start for so few bytes.
	static constexpr FVessaTextElementRecord BlankRecord{};
	// Inline at each of its three calls: made once per element, the call and its set-up were a
	// quarter of the builder's instructions.
	auto AddRecord = [this, bOneStyle](int32 E, bool bNewline, bool bPairSecond) __attribute__((always_inline)) -> FVessaTextElementRecord&
	{
		const FVessaTextCharStyle& Style = bOneStyle || !StyleRecords.IsValidIndex(E) ? BaseStyle : StyleRecords[E];
		FVessaTextElementRecord& Record = ElementRecords.Add_GetRef(BlankRecord);
		Record.StyleIndex = bOneStyle ? 0 : AddElementStyle(Style);
		Record.bNewline = bNewline;
		Record.bNewlinePairSecond = bPairSecond;
		bHasMarkupPaint |= Style.PaintPriority > 0;
		return Record;
	};
	// Paragraphs are closed as their line breaks are met, with the counts of their content.
	int32 First = 0;
	int32 TabCount = 0;
	int32 BidiCount = 0;
	int32 SpecialCount = 0;
	auto CloseParagraph = [&](int32 ContentEnd, int32 End)
	{
		FVessaTextParagraph& Paragraph = Paragraphs.AddDefaulted_GetRef();
		Paragraph.FirstElement = First;
		Paragraph.ContentEnd = ContentEnd;
		Paragraph.End = End;
		Paragraph.TabCount = TabCount;
		Paragraph.BidiCount = BidiCount;
		Paragraph.SpecialCount = SpecialCount;
		Paragraph.bHasTabs = TabCount > 0;
		First = End;
		TabCount = 0;
		BidiCount = 0;
		SpecialCount = 0;
	};
	// A style's culture index is asked once for each run of elements in it.
	int32 CultureStyle = -1;
	uint8 Culture = 0;
	for (int32 E = 0; E < Count; ++E)
	{
		const uint32 C = Elements[E].CodePoint;
		if (C == '\r' || C == '\n')
		{
			AddRecord(E, true, false);
			const uint32 Other = C == '\r' ? '\n' : '\r';
			if (E + 1 < Count && Elements[E + 1].CodePoint == Other)
			{
				AddRecord(E + 1, true, true);
				CloseParagraph(E, E + 2);
				++E;
			}
			else
			{
				CloseParagraph(E, E + 1);
			}
			continue;
		}
		FVessaTextElementRecord& Record = AddRecord(E, false, false);
		if (Record.StyleIndex != CultureStyle)
		{
			CultureStyle = Record.StyleIndex;
			Culture = CultureIndexFor(StyleOf(Record).Language);
		}
		const FVessaUIFontEmojiDataItem* const Entry = ClassifyElementAs(*this, E, Record, Culture);
		const bool bSpecial = Record.bInlineImage || Record.bEmoji;
		if (bSpecial)
		{
			SpecialElements.Add(E);
			FVessaTextSpecialBox& Box = SpecialBoxes.AddDefaulted_GetRef();
			Box.EmojiEntry = Entry;
			Box.StyleSourceIndex = !Record.bInlineImage ? 0 : StyleRecords.IsValidIndex(E) ? StyleRecords[E].SourceIndex : BaseStyle.SourceIndex;
		}
		TabCount += Record.bTab ? 1 : 0;
		// Nothing below Hebrew needs the bidi pass: most elements are told apart without the call.
		BidiCount += C >= 0x0590 && VessaUI::RequiresBidiProcessing(C) ? 1 : 0;
		SpecialCount += bSpecial ? 1 : 0;
	}
	CloseParagraph(Count, Count);
}

const FVessaUIFontEmojiDataItem* FVessaTextLayoutContext::ClassifyElement(int32 E, FVessaTextElementRecord& Record)
{
	return ClassifyElementAs(*this, E, Record, CultureIndexFor(StyleOf(Record).Language));
}

bool FVessaTextLayoutContext::ResolveFontEmoji(int32 E, const FVessaTextElementRecord& Record, const FVessaUIFontEmojiDataItem*& OutEntry)
{
	OutEntry = nullptr;
	if (!EmojiData || !IsValid(EmojiData))
	{
		return false;
	}
	if (const FVessaUIFontEmojiDataItem* Item = EmojiData->FindItemByText(GetElementString(E)))
	{
		OutEntry = Item;
		return true;
	}
	// A sequence the data lacks is better drawn whole by a colour face than as its first emoji.
	ScratchCodePoints.Reset();
	ScratchCodePoints.Add(int32(Elements[E].CodePoint));
	AppendExtraCodePoints(E, ScratchCodePoints);
	const FVessaClusterFontChoice Choice = ResolveClusterFace(ScratchCodePoints.GetData(), ScratchCodePoints.Num(), StyleOf(Record), Record.CultureIndex);
	if (Choice.bCoversCluster && Choice.bColorFace)
	{
		return false;
	}
	if (const FVessaUIFontEmojiDataItem* Item = EmojiData->FindItemByCode(Elements[E].CodePoint))
	{
		OutEntry = Item;
		return true;
	}
	return false;
}

void FVessaTextLayoutContext::AppendExtraCodePoints(int32 E, TArray<int32>& Out) const
{
	const FVessaTextElement& Element = Elements[E];
	if (Element.bFromEntity)
	{
		return;
	}
	const int32 Own = Element.CodePoint >= 0x10000 ? 2 : 1;
	if (Element.SourceLength <= Own)
	{
		return;
	}
	const TCHAR* Text = *Params->Text;
	const int32 Length = Params->Text.Len();
	const int32 End = FMath::Min(Element.SourceIndex + Element.SourceLength, Length);
	for (int32 Position = Element.SourceIndex + Own; Position < End;)
	{
		int32 Next = Position;
		Out.Add(int32(DecodeAt(Text, Length, Position, Next)));
		Position = Next;
	}
}
