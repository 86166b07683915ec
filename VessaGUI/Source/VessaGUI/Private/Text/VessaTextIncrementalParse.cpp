// The incremental parse: an edited text is compared with the one the kept layout was made from,
// only the elements around the edit are read again, and they are spliced into what the kept
// layout found. Every paragraph the edit did not touch is taken over where it stands.
#include "Core/VessaGUIConsoleVariables.h"
#include "Fonts/VessaUIFontData_BaseObject.h"
#include "Tasks/Task.h"
#include "Text/VessaTextEditMode.h"

#include <algorithm>
#include <cstring>
#include <utility>

namespace
{
void CompactElementStyles(TArray<FVessaTextElementRecord>& Records, TArray<FVessaTextCharStyle>& Styles)
{
	TArray<int32> Remap;
	Remap.Init(-1, Styles.Num());
	TArray<FVessaTextCharStyle> Used;
	for (FVessaTextElementRecord& Record : Records)
	{
		int32& To = Remap[Record.StyleIndex];
		if (To < 0)
		{
			To = Used.Add(Styles[Record.StyleIndex]);
		}
		Record.StyleIndex = To;
	}
	Styles = std::move(Used);
}

bool IsLowSurrogateUnit(TCHAR C)
{
	return C >= 0xDC00 && C <= 0xDFFF;
}

bool IsLineBreakCodePoint(uint32 C)
{
	return C == '\r' || C == '\n';
}

// How far past its start a kept element is affected by an edit: the unit after it may join it
// (a low surrogate, a joiner, a joiner and an emoji).
int32 ElementReach(const FVessaTextElement& E, const FString& OldText)
{
	const int32 End = E.SourceIndex + E.SourceLength;
	if (End >= OldText.Len())
	{
		return End + 1;
	}
	const TCHAR Next = OldText[End];
	if (Next == 0x200D)
	{
		return End + (End + 1 < OldText.Len() && IsLowSurrogateUnit(OldText[End + 1]) ? 3 : 2);
	}
	return End + (IsLowSurrogateUnit(Next) ? 2 : 1);
}

bool HasAnyOf(const FString& Text, int32 From, int32 To, const TCHAR* Units)
{
	From = FMath::Max(From, 0);
	To = FMath::Min(To, Text.Len());
	for (int32 I = From; I < To; ++I)
	{
		for (const TCHAR* U = Units; *U; ++U)
		{
			if (Text[I] == *U)
			{
				return true;
			}
		}
	}
	return false;
}

} // namespace

namespace VessaTextEdit
{
void ResizeBitWindow(FVessaTextBits& Bits, int32 First, int32 OldCount, int32 NewCount)
{
	const int32 Num = Bits.Num();
	First = FMath::Clamp(First, 0, Num);
	OldCount = FMath::Clamp(OldCount, 0, Num - First);
	NewCount = FMath::Max(NewCount, 0);
	const int32 Delta = NewCount - OldCount;
	const int32 Tail = First + OldCount;
	if (Delta > 0)
	{
		Bits.Insert(false, Tail, Delta);
	}
	else if (Delta < 0)
	{
		Bits.RemoveAt(Tail + Delta, -Delta);
	}
	Bits.SetRange(First, NewCount, false);
}

bool CheckMarkupSafety(const FVessaTextLayoutContext& C, int32 Prefix, int32 OldEnd, int32 NewEnd, int32 ReadStart, int32 ReadEnd)
{
	const FVessaTextIncrementalLayoutState& S = *C.IncrementalState;
	const FString& OldText = S.Params.Text;
	const FString& NewText = C.Params->Text;
	if (HasAnyOf(OldText, Prefix, OldEnd, TEXT("<>;&")) || HasAnyOf(NewText, Prefix, NewEnd, TEXT("<>;&")) ||
		HasAnyOf(NewText, ReadStart, ReadEnd, TEXT("&<>")))
	{
		return false;
	}
	// Inside a tag: a '<' before the edit with no '>' after it, or a '>' after it with no '<'.
	for (int32 I = FMath::Min(ReadStart, Prefix) - 1; I >= 0; --I)
	{
		if (NewText[I] == '>')
		{
			break;
		}
		if (NewText[I] == '<')
		{
			return false;
		}
	}
	for (int32 I = FMath::Max(NewEnd, ReadEnd); I < NewText.Len(); ++I)
	{
		if (NewText[I] == '<')
		{
			break;
		}
		if (NewText[I] == '>')
		{
			return false;
		}
	}
	// Inside an entity.
	if (HasAnyOf(NewText, Prefix - 16, Prefix, TEXT("&")) || HasAnyOf(NewText, NewEnd, NewEnd + 16, TEXT(";")))
	{
		return false;
	}
	// Where markup stood between two kept elements.
	for (int32 E = 0; E + 1 < S.Elements.Num(); ++E)
	{
		const int32 End = S.Elements[E].SourceIndex + S.Elements[E].SourceLength;
		const int32 NextStart = S.Elements[E + 1].SourceIndex;
		if (End >= Prefix)
		{
			break;
		}
		if (Prefix > End && Prefix < NextStart)
		{
			return false;
		}
	}
	return true;
}

} // namespace VessaTextEdit

bool FVessaTextLayoutContext::TryIncrementalParse()
{
	bParseReused = false;
	EditParagraph = -1;
	if (!IncrementalState || !bUseIncrementalState || !bIncrementalParse || !bStyleUnchanged)
	{
		return false;
	}
	FVessaTextIncrementalLayoutState& S = *IncrementalState;
	const int32 Count = S.Elements.Num();
	if (S.ProvisionalParagraphCount != 0 || S.Paragraphs.IsEmpty() || S.ElementRecords.Num() != Count || S.ElementStyles.IsEmpty() ||
		S.ElementBits.Num() != Count ||
		S.ElementTextOffsets.Num() != Count || S.ElementCodePoints.Num() != Count || S.ClusterStartBits.Num() != Count ||
		S.UnitStartBits.Num() != Count)
	{
		return false;
	}
	const bool bRich = Params->bRichText;
	const FString& OldText = S.Params.Text;
	const FString& NewText = Params->Text;
	const int32 OldLength = OldText.Len();
	const int32 NewLength = NewText.Len();
	const int32 Shorter = FMath::Min(OldLength, NewLength);
	// Over the raw units: the common start and end of a long text are nearly all of it.
	const TCHAR* const OldUnits = *OldText;
	const TCHAR* const NewUnits = *NewText;
	// A library compare per 64 units, then four units at a time up to the first block that
	// differs, then unit by unit.
	constexpr int32 Run = 64;
	int32 Prefix = 0;
	while (Prefix + Run <= Shorter && std::memcmp(OldUnits + Prefix, NewUnits + Prefix, Run * sizeof(TCHAR)) == 0)
	{
		Prefix += Run;
	}
	while (Prefix + 4 <= Shorter && std::memcmp(OldUnits + Prefix, NewUnits + Prefix, 4 * sizeof(TCHAR)) == 0)
	{
		Prefix += 4;
	}
	while (Prefix < Shorter && OldUnits[Prefix] == NewUnits[Prefix])
	{
		++Prefix;
	}
	int32 Suffix = 0;
	while (Suffix + Run <= Shorter - Prefix &&
		std::memcmp(OldUnits + OldLength - Run - Suffix, NewUnits + NewLength - Run - Suffix, Run * sizeof(TCHAR)) == 0)
	{
		Suffix += Run;
	}
	while (Suffix + 4 <= Shorter - Prefix &&
		std::memcmp(OldUnits + OldLength - 4 - Suffix, NewUnits + NewLength - 4 - Suffix, 4 * sizeof(TCHAR)) == 0)
	{
		Suffix += 4;
	}
	while (Suffix < Shorter - Prefix && OldUnits[OldLength - 1 - Suffix] == NewUnits[NewLength - 1 - Suffix])
	{
		++Suffix;
	}
	const int32 OldEnd = OldLength - Suffix;
	const int32 NewEnd = NewLength - Suffix;
	const int32 SourceDelta = NewLength - OldLength;

	TArray<FVessaTextElement, TInlineAllocator<16>> NewElements;
	int32 First = Count;
	int32 WindowEnd = Count;
	FVessaTextCharStyle NewStyle = BaseStyle;
	// The kept entry NewStyle was taken from, which the new elements share when it still matches.
	int32 NewStyleFrom = -1;
	const bool bIdentical = Prefix == OldLength && Prefix == NewLength;
	const auto ContentCount = [](const FVessaTextParagraph& P) { return P.ContentEnd - P.FirstElement; };
	const auto ParagraphOf = [&S](int32 Element)
	{
		int32 Lo = 0;
		int32 Hi = S.Paragraphs.Num() - 1;
		while (Lo < Hi)
		{
			const int32 Mid = (Lo + Hi + 1) / 2;
			if (S.Paragraphs[Mid].FirstElement <= Element)
			{
				Lo = Mid;
			}
			else
			{
				Hi = Mid - 1;
			}
		}
		return Lo;
	};
	const bool bShapeCacheUsable = GVessaGUITextShapeCache.Get() != 0 && IsInGameThread();
	const bool bRightToLeft = Params->FlowDirection == uint8(EVessaTextFlowDirection::RightToLeft);

	if (!bIdentical)
	{
		// The first element the edit can reach: a cheap bound by bisection, then the exact reach.
		int32 Lo = 0;
		int32 Hi = Count;
		while (Lo < Hi)
		{
			const int32 Mid = (Lo + Hi) / 2;
			const FVessaTextElement& E = S.Elements[Mid];
			if (E.SourceIndex + E.SourceLength + 3 > Prefix)
			{
				Hi = Mid;
			}
			else
			{
				Lo = Mid + 1;
			}
		}
		First = Lo;
		while (First < Count && ElementReach(S.Elements[First], OldText) <= Prefix)
		{
			++First;
		}

		// A long paragraph is only worth the splice when its edited part can be measured alone.
		if (!(bIncrementalMeasure && (!bComplexShaping || (!bRightToLeft && bShapeCacheUsable))))
		{
			int32 Touched = First;
			while (Touched < Count && S.Elements[Touched].SourceIndex + S.Elements[Touched].SourceLength <= Prefix)
			{
				++Touched;
			}
			if (ContentCount(S.Paragraphs[ParagraphOf(FMath::Min(Touched, Count - 1))]) >= 64)
			{
				return false;
			}
		}

		// Read the new text until it meets the kept elements again.
		const int32 ReadStart = First < Count ? S.Elements[First].SourceIndex : Prefix;
		int32 Read = ReadStart;
		int32 Cursor = First;
		for (;;)
		{
			if (Read >= NewEnd)
			{
				const int32 OldPoint = Read - SourceDelta;
				while (Cursor < Count && S.Elements[Cursor].SourceIndex < OldPoint)
				{
					++Cursor;
				}
				if (OldPoint >= OldLength || (Cursor < Count && S.Elements[Cursor].SourceIndex == OldPoint) ||
					(Cursor > 0 && S.Elements[Cursor - 1].SourceIndex + S.Elements[Cursor - 1].SourceLength == OldPoint))
				{
					break;
				}
			}
			if (Read >= NewLength)
			{
				return false;
			}
			if (bRich && (NewText[Read] == '<' || NewText[Read] == '>' || NewText[Read] == '&'))
			{
				return false;
			}
			NewElements.Add(VessaUI::ReadTextElement(*NewText, NewLength, Read));
			++Read;
		}
		const int32 ReadEnd = Read;
		WindowEnd = Cursor;

		if (bRich)
		{
			for (int32 E = FMath::Max(First - 1, 0); E <= FMath::Min(WindowEnd, Count - 1); ++E)
			{
				if (S.ElementRecords[E].bInlineImage)
				{
					return false;
				}
			}
		}

		// What was read again and came out the same is not part of the window.
		int32 NewFront = 0;
		int32 NewBack = NewElements.Num();
		while (NewFront < NewBack && First < WindowEnd && NewElements[NewFront].SourceIndex + NewElements[NewFront].SourceLength <= Prefix &&
			NewElements[NewFront] == S.Elements[First])
		{
			++NewFront;
			++First;
		}
		while (NewFront < NewBack && First < WindowEnd)
		{
			const FVessaTextElement& N = NewElements[NewBack - 1];
			const FVessaTextElement& K = S.Elements[WindowEnd - 1];
			if (N.SourceIndex < NewEnd || N.CodePoint != K.CodePoint || N.SourceLength != K.SourceLength || N.bEmojiCluster != K.bEmojiCluster ||
				N.bFromEntity != K.bFromEntity || N.SourceIndex != K.SourceIndex + SourceDelta)
			{
				break;
			}
			--NewBack;
			--WindowEnd;
		}
		NewElements.RemoveAt(NewBack, NewElements.Num() - NewBack);
		NewElements.RemoveAt(0, NewFront);

		// Line breaks change paragraphs: the full path handles them.
		if (NewElements.IsEmpty() && First == WindowEnd)
		{
			return false;
		}
		for (const FVessaTextElement& N : NewElements)
		{
			if (IsLineBreakCodePoint(N.CodePoint))
			{
				return false;
			}
		}
		for (int32 E = First; E < WindowEnd; ++E)
		{
			if (IsLineBreakCodePoint(S.Elements[E].CodePoint))
			{
				return false;
			}
		}
		if (WindowEnd < Count && S.ElementRecords[WindowEnd].bNewlinePairSecond)
		{
			return false;
		}
		if (NewElements.IsEmpty() && First > 0 && S.ElementRecords[First - 1].bNewline && WindowEnd < Count && S.ElementRecords[WindowEnd].bNewline)
		{
			return false;
		}

		EditParagraph = ParagraphOf(First);
		const FVessaTextParagraph& Edited = S.Paragraphs[EditParagraph];
		if (First < Edited.FirstElement || WindowEnd > Edited.ContentEnd)
		{
			EditParagraph = -1;
			return false;
		}
		const int32 WillHave = ContentCount(Edited) + NewElements.Num() - (WindowEnd - First);
		if (WillHave >= 64)
		{
			if (!bIncrementalMeasure)
			{
				EditParagraph = -1;
				return false;
			}
			if (bComplexShaping)
			{
				// A window is shaped only in a paragraph that needs no bidirectional processing
				// before the edit or after it. Glyphs kept from one that did were shaped in its
				// runs' directions: with its last right-to-left character gone the whole
				// paragraph may read the other way.
				bool bBidi = Edited.BidiCount > 0;
				for (const FVessaTextElement& N : NewElements)
				{
					bBidi = bBidi || VessaUI::RequiresBidiProcessing(N.CodePoint);
				}
				if (bBidi || bRightToLeft || !bShapeCacheUsable)
				{
					EditParagraph = -1;
					return false;
				}
			}
		}

		if (bRich)
		{
			if (!VessaTextEdit::CheckMarkupSafety(*this, Prefix, OldEnd, NewEnd, ReadStart, ReadEnd))
			{
				EditParagraph = -1;
				return false;
			}
			const bool bBeforeUsable = First > 0 && !S.ElementRecords[First - 1].bNewline;
			const FName BeforeLanguage = bBeforeUsable ? S.StyleOf(S.ElementRecords[First - 1]).Language : NAME_None;
			for (int32 E = First; E < WindowEnd; ++E)
			{
				if (S.StyleOf(S.ElementRecords[E]).Language != BeforeLanguage)
				{
					EditParagraph = -1;
					return false;
				}
			}
			if (!NewElements.IsEmpty())
			{
				// The new elements take the style of what they were typed into.
				const int32 BeforeEnd = First > 0 ? S.Elements[First - 1].SourceIndex + S.Elements[First - 1].SourceLength : 0;
				const int32 NewStart = NewElements[0].SourceIndex;
				bool bChosen = false;
				if (NewStart > BeforeEnd)
				{
					if (First < Count && NewStart == S.Elements[First].SourceIndex && S.ElementBits[First])
					{
						NewStyleFrom = S.ElementRecords[First].StyleIndex;
						NewStyle = S.ElementStyles[NewStyleFrom];
						bChosen = true;
					}
					else if (First == Count && NewStart == OldLength)
					{
						NewStyle = S.FinalStyle;
						bChosen = true;
					}
				}
				else if (First > 0)
				{
					NewStyleFrom = S.ElementRecords[First - 1].StyleIndex;
					NewStyle = S.ElementStyles[NewStyleFrom];
					bChosen = true;
				}
				else if (First < WindowEnd)
				{
					NewStyleFrom = S.ElementRecords[First].StyleIndex;
					NewStyle = S.ElementStyles[NewStyleFrom];
					bChosen = true;
				}
				else if (WindowEnd < Count && !S.ElementBits[WindowEnd])
				{
					NewStyleFrom = S.ElementRecords[WindowEnd].StyleIndex;
					NewStyle = S.ElementStyles[NewStyleFrom];
					bChosen = true;
				}
				else if (OldLength == 0)
				{
					NewStyle = S.FinalStyle;
					bChosen = true;
				}
				if (!bChosen || (!NewStyle.Language.IsNone() && !S.CultureIndexCache.Contains(NewStyle.Language)))
				{
					EditParagraph = -1;
					return false;
				}
				// No tag stands right before a new element, and none of them is an image.
				NewStyle.TagEvent = 0;
				NewStyle.bTagIsHyperlink = false;
				NewStyle.ImageName = NAME_None;
				NewStyle.ImageWidth = 0.f;
				NewStyle.ImageHeight = 0.f;
				NewStyle.ImageAlign = 0;
			}
		}
	}

	// The splice: from here on the edit is taken.
	const int32 OldCount = WindowEnd - First;
	const int32 NewCount = NewElements.Num();
	OldWindowElements.Reset();
	OldWindowSourceIndex.Reset();
	OldWindowShaperValues.Reset();
	OldWindowShaperBits.Init(false, OldCount);
	int32 OldTabs = 0;
	int32 OldBidi = 0;
	int32 OldSpecial = 0;
	for (int32 E = First; E < WindowEnd; ++E)
	{
		const FVessaTextElementRecord& Record = S.ElementRecords[E];
		OldWindowElements.Add(S.Elements[E]);
		// The state's arrays are still its own here: they are taken over below.
		OldWindowSourceIndex.Add(bRich ? S.CaretSourceIndex(E) : S.Elements[E].SourceIndex);
		OldWindowShaperValues.Add(Record.Script);
		OldWindowShaperBits[E - First] = Record.bOwnScript != 0;
		OldTabs += Record.bTab ? 1 : 0;
		OldBidi += VessaUI::RequiresBidiProcessing(S.Elements[E].CodePoint) ? 1 : 0;
		OldSpecial += (Record.bInlineImage || Record.bEmoji) ? 1 : 0;
	}
	bParseReused = true;
	EditFirst = First;
	EditNewCount = NewCount;
	EditOldEnd = WindowEnd;
	EditCountDelta = NewCount - OldCount;
	EditSourceDelta = SourceDelta;
	EditTextDelta = 0;
	bPositionsShifted = false;

	// The kept arrays are taken over where they lie and the window is spliced into them: a
	// keystroke moves the tail of each array once instead of copying every element. The state
	// gets them back at commit; until then nothing reads them from the state in edit mode.
	const int32 OldFirstOffset = First < Count ? S.ElementTextOffsets[First] : S.ElementText.Len();
	const int32 OldEndOffset = WindowEnd < Count ? S.ElementTextOffsets[WindowEnd] : S.ElementText.Len();
	Elements = std::move(S.Elements);
	ElementBits = std::move(S.ElementBits);
	ElementText = std::move(S.ElementText);
	ElementTextOffsets = std::move(S.ElementTextOffsets);
	ElementCodePoints = std::move(S.ElementCodePoints);
	ElementRecords = std::move(S.ElementRecords);
	ElementStyles = std::move(S.ElementStyles);
	Glyphs = std::move(S.Glyphs);
	ClusterStartBits = std::move(S.ClusterStartBits);
	UnitStartBits = std::move(S.UnitStartBits);
	LineBreakBits = std::move(S.LineBreakBits);
	WordBreakBits = std::move(S.WordBreakBits);
	BreakOpportunityBits = std::move(S.BreakOpportunityBits);
	TagSpans = S.TagSpans;
	SpecialElements = S.SpecialElements;
	SpecialBoxes = S.SpecialBoxes;
	if (!S.Cultures.IsEmpty())
	{
		Cultures = S.Cultures;
	}
	CultureIndexCache = S.CultureIndexCache;
	FinalStyle = S.FinalStyle;
	bEndsWithTag = S.bEndsWithTag;
	bHasMarkupPaint = S.bHasMarkupPaint;

	if (NewCount > 0 || OldCount > 0)
	{
		const int32 NewStyleIndex = NewCount > 0 ? AddElementStyle(bRich ? NewStyle : BaseStyle, NewStyleFrom) : 0;
		// Everything after the window moves, and its source and text offsets move with it as each
		// block lands.
		int32 SliceLength = 0;
		for (const FVessaTextElement& N : NewElements)
		{
			SliceLength += N.SourceLength;
		}
		EditTextDelta = SliceLength - (OldEndOffset - OldFirstOffset);
		const int32 TextDelta = EditTextDelta;
		VessaTextEdit::ResizeWindowFixingTail(Elements, First, OldCount, NewCount, [&Items = Elements, SourceDelta](int32 BlockFirst, int32 BlockEnd) {
			if (SourceDelta != 0)
			{
				FVessaTextElement* const Data = Items.GetData();
				for (int32 E = BlockFirst; E < BlockEnd; ++E)
				{
					Data[E].SourceIndex += SourceDelta;
				}
			}
		});
		VessaTextEdit::ResizeWindow(ElementCodePoints, First, OldCount, NewCount);
		VessaTextEdit::ResizeWindowFixingTail(ElementTextOffsets, First, OldCount, NewCount, [&Offsets = ElementTextOffsets, TextDelta](int32 BlockFirst, int32 BlockEnd) {
			if (TextDelta != 0)
			{
				// Four at a time, which the compiler turns into one vector add: at -O2 it leaves a
				// loop of unknown length scalar.
				int32* const Data = Offsets.GetData();
				int32 E = BlockFirst;
				for (; E + 4 <= BlockEnd; E += 4)
				{
					Data[E] += TextDelta;
					Data[E + 1] += TextDelta;
					Data[E + 2] += TextDelta;
					Data[E + 3] += TextDelta;
				}
				for (; E < BlockEnd; ++E)
				{
					Data[E] += TextDelta;
				}
			}
		});
		// The records after the window take, as they move, the glyph shift a keystroke nearly
		// always makes: one glyph per element. The reshaping of the edit walks them again only
		// when its glyphs came out otherwise (VessaTextEdit::RecordGlyphPreShift).
		const int32 GlyphPreShift = EditCountDelta;
		VessaTextEdit::ResizeWindowFixingTail(ElementRecords, First, OldCount, NewCount, [&Records = ElementRecords, GlyphPreShift](int32 BlockFirst, int32 BlockEnd) {
			if (GlyphPreShift != 0)
			{
				// Line-break elements keep what they were given: only content elements point into glyphs.
				FVessaTextElementRecord* const Data = Records.GetData();
				for (int32 E = BlockFirst; E < BlockEnd; ++E)
				{
					Data[E].FirstGlyph += Data[E].bNewline ? 0 : GlyphPreShift;
				}
			}
		});
		for (int32 I = 0; I < NewCount; ++I)
		{
			ElementCodePoints[First + I] = 0;
			ElementTextOffsets[First + I] = 0;
			ElementRecords[First + I] = FVessaTextElementRecord();
		}
		VessaTextEdit::ResizeBitWindow(ElementBits, First, OldCount, NewCount);
		VessaTextEdit::ResizeBitWindow(ClusterStartBits, First, OldCount, NewCount);
		VessaTextEdit::ResizeBitWindow(UnitStartBits, First, OldCount, NewCount);
		for (FVessaTextBits* Bits : {&LineBreakBits, &WordBreakBits, &BreakOpportunityBits})
		{
			if (Bits->Num() == Count)
			{
				VessaTextEdit::ResizeBitWindow(*Bits, First, OldCount, NewCount);
			}
		}
		FString Slice;
		for (const FVessaTextElement& N : NewElements)
		{
			Slice.AppendChars(*NewText + N.SourceIndex, N.SourceLength);
		}
		// One move of the text after the window.
		ElementText.GetStdString().replace(size_t(OldFirstOffset), size_t(OldEndOffset - OldFirstOffset), Slice.GetStdString());

		int32 Offset = OldFirstOffset;
		// The emoji typed: no image is ever typed.
		TArray<const FVessaUIFontEmojiDataItem*, TInlineAllocator<16>> NewEmojiEntries;
		NewEmojiEntries.SetNumZeroed(NewCount);
		for (int32 I = 0; I < NewCount; ++I)
		{
			const int32 E = First + I;
			Elements[E] = NewElements[I];
			ElementCodePoints[E] = int32(NewElements[I].CodePoint);
			ElementTextOffsets[E] = Offset;
			Offset += NewElements[I].SourceLength;
			FVessaTextElementRecord& Record = ElementRecords[E];
			const FVessaTextCharStyle& Style = bRich ? NewStyle : BaseStyle;
			Record.StyleIndex = NewStyleIndex;
			bHasMarkupPaint |= Style.PaintPriority > 0;
			NewEmojiEntries[I] = ClassifyElement(E, Record);
		}
		// Typed text whose style no neighbour's entry matches adds an entry; the ones no record
		// points at any more are dropped before they outnumber the records.
		if (ElementStyles.Num() > ElementRecords.Num() + 64)
		{
			CompactElementStyles(ElementRecords, ElementStyles);
		}

		// Everything after the window moves.
		const int32 After = First + NewCount;
		if (SourceDelta != 0 || EditTextDelta != 0)
		{
			// The elements, their text offsets and their carets' source indices moved as the
			// window was resized.
			bPositionsShifted = true;
		}
		if (bRich)
		{
			auto MarkupBefore = [this](int32 E)
			{
				const int32 PreviousEnd = E > 0 ? Elements[E - 1].SourceIndex + Elements[E - 1].SourceLength : 0;
				return Elements[E].SourceIndex > PreviousEnd;
			};
			if (NewCount > 0)
			{
				ElementBits[First] = MarkupBefore(First);
			}
			if (After < Elements.Num())
			{
				ElementBits[After] = MarkupBefore(After);
			}
			else
			{
				const int32 LastEnd = Elements.IsEmpty() ? 0 : Elements.Last().SourceIndex + Elements.Last().SourceLength;
				bEndsWithTag = LastEnd < NewLength;
			}
			// Tags at or after where the old text resumes moved with it.
			for (FVessaRichTextTagSpan& Span : TagSpans)
			{
				if (Span.OpenSourceIndex >= OldEnd)
				{
					Span.FirstElement += EditCountDelta;
					Span.OpenSourceIndex += SourceDelta;
				}
				if (Span.bClosed && Span.CloseSourceIndex >= OldEnd)
				{
					Span.LastElement += EditCountDelta;
					Span.CloseSourceIndex += SourceDelta;
				}
			}
		}

		// The boxes go with their elements; an image after the window keeps its tags' source.
		SpecialElements.Reset();
		SpecialBoxes.Reset();
		const int32 KeptSpecials = FMath::Min(S.SpecialElements.Num(), S.SpecialBoxes.Num());
		for (int32 K = 0; K < KeptSpecials && S.SpecialElements[K] < First; ++K)
		{
			SpecialElements.Add(S.SpecialElements[K]);
			SpecialBoxes.Add(S.SpecialBoxes[K]);
		}
		for (int32 E = First; E < After; ++E)
		{
			if (ElementRecords[E].bInlineImage || ElementRecords[E].bEmoji)
			{
				SpecialElements.Add(E);
				SpecialBoxes.AddDefaulted_GetRef().EmojiEntry = NewEmojiEntries[E - First];
			}
		}
		for (int32 K = 0; K < KeptSpecials; ++K)
		{
			if (S.SpecialElements[K] >= WindowEnd)
			{
				SpecialElements.Add(S.SpecialElements[K] + EditCountDelta);
				FVessaTextSpecialBox& Box = SpecialBoxes.Add_GetRef(S.SpecialBoxes[K]);
				Box.StyleSourceIndex += ElementRecords[S.SpecialElements[K] + EditCountDelta].bInlineImage ? SourceDelta : 0;
			}
		}
	}

	Paragraphs = S.Paragraphs;
	for (int32 I = 0; I < Paragraphs.Num(); ++I)
	{
		FVessaTextParagraph& P = Paragraphs[I];
		if (I == EditParagraph)
		{
			int32 NewTabs = 0;
			int32 NewBidi = 0;
			int32 NewSpecial = 0;
			for (int32 E = First; E < First + NewCount; ++E)
			{
				const FVessaTextElementRecord& Record = ElementRecords[E];
				NewTabs += Record.bTab ? 1 : 0;
				NewBidi += VessaUI::RequiresBidiProcessing(Elements[E].CodePoint) ? 1 : 0;
				NewSpecial += (Record.bInlineImage || Record.bEmoji) ? 1 : 0;
			}
			P.ContentEnd += EditCountDelta;
			P.End += EditCountDelta;
			P.TabCount += NewTabs - OldTabs;
			P.BidiCount += NewBidi - OldBidi;
			P.SpecialCount += NewSpecial - OldSpecial;
			P.bHasTabs = P.TabCount > 0;
			P.bHashed = false;
			P.KeptIndex = -1;
			P.bKept = false;
			P.bStylesIdentical = false;
			P.PrefixDonor = I;
			P.SuffixDonor = I;
			P.CommonPrefix = EditFirst - P.FirstElement;
			P.CommonSuffix = P.ContentEnd - (EditFirst + EditNewCount);
			P.ReusedPrefix = 0;
			P.ReusedSuffix = 0;
			continue;
		}
		if (EditParagraph >= 0 && I > EditParagraph)
		{
			P.FirstElement += EditCountDelta;
			P.ContentEnd += EditCountDelta;
			P.End += EditCountDelta;
		}
		P.KeptIndex = I;
		P.bKept = true;
		P.bStylesIdentical = true;
		P.PrefixDonor = -1;
		P.SuffixDonor = -1;
		P.CommonPrefix = 0;
		P.CommonSuffix = 0;
		P.ReusedPrefix = 0;
		P.ReusedSuffix = 0;
	}
	if (EditParagraph >= 0)
	{
		ReshapedFirst = Paragraphs[EditParagraph].FirstElement;
		ReshapedEnd = Paragraphs[EditParagraph].ContentEnd;
	}

	// An image or emoji outside the window measures as it did, or nothing kept can be trusted.
	bool bSpecialsHold = true;
	for (const int32 E : SpecialElements)
	{
		if (E >= First && E < First + NewCount)
		{
			continue;
		}
		const FVessaTextElementRecord& Record = ElementRecords[E];
		const FVessaTextSpecialBox* Box = SpecialBoxOf(E);
		if (!Box)
		{
			bSpecialsHold = false;
			break;
		}
		if (Record.bEmoji)
		{
			const FVessaUIFontEmojiDataItem* Now = nullptr;
			if (!ResolveFontEmoji(E, Record, Now) || Now != Box->EmojiEntry)
			{
				bSpecialsHold = false;
				break;
			}
		}
		const FVessaGlyphMetrics Metrics = GetInlineObjectMetrics(E);
		if (Metrics.Width != Box->Width || Metrics.Height != Box->Height || Metrics.Advance != Record.GlyphAdvance)
		{
			bSpecialsHold = false;
			break;
		}
	}
	if (!bSpecialsHold)
	{
		VessaUI::ResetIncrementalLayoutState(S);
		bUseIncrementalState = false;
		bWrapSettingsUnchanged = false;
		bLayoutParamsUnchanged = false;
		bStyleUnchanged = false;
		bParseReused = false;
		bPositionsShifted = false;
		EditParagraph = -1;
		ElementRecords.Reset();
		ElementStyles.Reset();
		Glyphs.Reset();
		Paragraphs.Reset();
		SpecialElements.Reset();
		SpecialBoxes.Reset();
		Cultures.SetNum(FMath::Min(Cultures.Num(), 1));
		CultureIndexCache.Reset();
		return false;
	}
	return true;
}
