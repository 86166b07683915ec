/*
 * Computes per-element flags for where grapheme clusters start and where words and lines may
 * break, using ICU iterators where they could be made and the engine's iterators otherwise. A span
 * of paragraphs goes to one iterator slot as a single string, and a forward walk matches the
 * slot's boundaries against the element offsets. A full layout copies flags from the kept layout
 * where paragraphs match, while a reused parse recomputes a stretch around the edit until new and
 * old flags agree. Line flags, and word flags under phrase wrap, must be filled before they are
 * merged into the final break opportunities.
 */
#include "HAL/IConsoleManager.h"
#include "HAL/ThreadScratch.h"
#include "Internationalization/BreakIterator.h"
#include "Internationalization/Internationalization.h"
#include "Tasks/Task.h"
#include "Text/VessaTextBreakIterators.h"
#include "Text/VessaTextLayoutContext.h"

#include <unicode/brkiter.h>
#include <unicode/locid.h>
#include <unicode/utext.h>

#include <algorithm>
#include <cstring>
#include <memory>
#include <type_traits>

namespace
{
// The parameters' PhraseWrap value that asks for dictionary word boundaries between ideographs.
constexpr uint8 PhraseWrapCJKDictionary = 1;

// Precomposed syllables only; conjoining jamo do not match, so SkipHangulRun stops at them.
bool IsHangulSyllable(int32 C)
{
	return C >= 0xAC00 && C <= 0xD7A3;
}

// The viramas of Devanagari, Bengali, Gujarati, Oriya, Telugu and Malayalam, in that order.
bool IsConjunctLinker(int32 C)
{
	return C == 0x094D || C == 0x09CD || C == 0x0ACD || C == 0x0B4D || C == 0x0C4D || C == 0x0D4D;
}

// Signs such as nuktas, and the zero width joiner U+200D, that ContinuesConjunct steps over
// without counting them as linkers.
bool IsConjunctExtender(int32 C)
{
	return C == 0x093C || C == 0x09BC || C == 0x0ABC || C == 0x0B3C || C == 0x0C3C || C == 0x0D3B || C == 0x0D3C || C == 0x200D;
}

// Both ends of a range are inclusive, so a single code point is written as {X, X}.
bool InRanges(int32 C, std::initializer_list<std::pair<int32, int32>> Ranges)
{
	for (const std::pair<int32, int32>& Range : Ranges)
	{
		if (C >= Range.first && C <= Range.second)
		{
			return true;
		}
	}
	return false;
}
} // namespace

struct FVessaBreakIteratorSlot::FIcu
{
	std::unique_ptr<icu::BreakIterator> Iterator;
	// utext_openUChars reuses this struct on each SetText, which ICU allows only if it was
	// initialised this way or opened before.
	UText Text = UTEXT_INITIALIZER;
	~FIcu() { utext_close(&Text); }
};

// Defined here because the owning pointer to FIcu needs the complete type to destroy it.
FVessaBreakIteratorSlot::FVessaBreakIteratorSlot() = default;
FVessaBreakIteratorSlot::~FVessaBreakIteratorSlot() = default;

bool FVessaBreakIteratorSlot::HasIcuIterator() const
{
	return Icu && Icu->Iterator;
}

// The text is referenced, not copied, so the caller's buffer must stay alive and unmoved until
// ClearText. A null text counts as empty whatever Length says.
void FVessaBreakIteratorSlot::SetText(const TCHAR* InText, int32 Length)
{
	Text = InText;
	TextLength = InText ? Length : 0;
	Position = 0;
	if (HasIcuIterator())
	{
		UErrorCode Status = U_ZERO_ERROR;
		// ICU gets a real buffer even for null text. The cast below relies on TCHAR being a 16-bit
		// unit like UChar.
		static const UChar Empty[1] = {0};
		utext_openUChars(&Icu->Text, InText ? reinterpret_cast<const UChar*>(InText) : Empty, TextLength, &Status);
		Status = U_ZERO_ERROR;
		Icu->Iterator->setText(&Icu->Text, Status);
		return;
	}
	if (!EngineIterator)
	{
		// Made on first use, and only reached by a slot without an ICU iterator.
		EngineIterator = Kind == 0 ? FBreakIterator::CreateCharacterBoundaryIterator().ToSharedPtr()
			: Kind == 1			   ? FBreakIterator::CreateWordBreakIterator().ToSharedPtr()
								   : FBreakIterator::CreateLineBreakIterator().ToSharedPtr();
	}
	EngineIterator->SetStringRef(InText, TextLength);
}

void FVessaBreakIteratorSlot::ClearText()
{
	if (HasIcuIterator())
	{
		// Opening the empty text makes ICU let go of the caller's buffer, which may be freed after
		// the walk.
		SetText(nullptr, 0);
	}
	else if (EngineIterator)
	{
		EngineIterator->ClearString();
	}
	Text = nullptr;
	TextLength = 0;
}

// Returns the next boundary, or -1 at the end, whichever iterator answers; Position keeps the same
// value.
int32 FVessaBreakIteratorSlot::Next()
{
	if (HasIcuIterator())
	{
		const int32 B = Icu->Iterator->next();
		return Position = (B == icu::BreakIterator::DONE ? -1 : B);
	}
	return Position = (EngineIterator ? EngineIterator->MoveToNext() : -1);
}

// Finds the first boundary strictly after Offset, with no Hangul handling. On the ICU path an
// offset outside the text gives -1 without moving the iterator.
int32 FVessaBreakIteratorSlot::FollowingRaw(int32 Offset)
{
	if (HasIcuIterator())
	{
		if (Offset < 0 || Offset >= TextLength)
		{
			return Position = -1;
		}
		const int32 B = Icu->Iterator->following(Offset);
		return Position = (B == icu::BreakIterator::DONE ? -1 : B);
	}
	return Position = (EngineIterator ? EngineIterator->MoveToFollowing(Offset) : -1);
}

// Moves an offset inside a Hangul run to the run's last syllable, so that breaks between syllables
// of one word are passed over. With syllables at 3 to 6, offset 3 gives 6, and the boundary looked
// up next is 7 or later. Other slots, other characters and per-syllable wrapping return the offset
// unchanged.
int32 FVessaBreakIteratorSlot::SkipHangulRun(int32 Offset) const
{
	if (Kind != 2 || !Text || Offset < 0 || Offset >= TextLength || !IsHangulSyllable(Text[Offset]) || !VessaUI::IsHangulWrappedPerWord())
	{
		return Offset;
	}
	while (Offset + 1 < TextLength && IsHangulSyllable(Text[Offset + 1]))
	{
		++Offset;
	}
	return Offset;
}

int32 FVessaBreakIteratorSlot::Following(int32 Offset)
{
	return FollowingRaw(SkipHangulRun(Offset));
}

// Drops the old iterators and text, then makes new ones for the culture. Either all three slots
// get an ICU iterator or none does; in the second case the slots fall back to the engine's
// iterators.
void FVessaBreakIteratorSet::ResetForCulture(const FString& Name)
{
	CultureName = Name;
	++Generation;
	for (int32 K = 0; K < 3; ++K)
	{
		Slots[K].Kind = uint8(K);
		Slots[K].Icu.reset();
		Slots[K].Position = 0;
		Slots[K].Text = nullptr;
		Slots[K].TextLength = 0;
	}
	std::string Ascii;
	Ascii.reserve(Name.Len());
	for (int32 I = 0; I < Name.Len(); ++I)
	{
		// icu::Locale takes a char string, so anything beyond ASCII is replaced rather than cut to
		// a wrong letter.
		Ascii.push_back(Name[I] > 0x7F ? '?' : char(Name[I]));
	}
	const icu::Locale Locale(Ascii.c_str());
	bIcuReady = false;
	if (Locale.isBogus())
	{
		return;
	}
	std::unique_ptr<icu::BreakIterator> Made[3];
	UErrorCode Status = U_ZERO_ERROR;
	Made[0].reset(icu::BreakIterator::createCharacterInstance(Locale, Status));
	Status = U_FAILURE(Status) ? Status : U_ZERO_ERROR;
	UErrorCode WordStatus = U_ZERO_ERROR;
	Made[1].reset(icu::BreakIterator::createWordInstance(Locale, WordStatus));
	UErrorCode LineStatus = U_ZERO_ERROR;
	Made[2].reset(icu::BreakIterator::createLineInstance(Locale, LineStatus));
	// Nothing has been moved into the slots yet, so returning here cannot leave a set that mixes
	// ICU and engine iterators.
	if (U_FAILURE(Status) || U_FAILURE(WordStatus) || U_FAILURE(LineStatus) || !Made[0] || !Made[1] || !Made[2])
	{
		return;
	}
	for (int32 K = 0; K < 3; ++K)
	{
		Slots[K].Icu = MakeUnique<FVessaBreakIteratorSlot::FIcu>();
		Slots[K].Icu->Iterator = std::move(Made[K]);
	}
	bIcuReady = true;
}

namespace VessaUI
{
// The culture is compared on each call, so a language change takes effect at the next walk. The
// reset destroys the iterators, so pointers into a slot must not be kept across a call.
FVessaBreakIteratorSet& GetSharedBreakIterators()
{
	// The shared set has no lock: a layout run on another thread gets a set of that thread's own.
	static FVessaBreakIteratorSet GameThreadSet;
	constinit thread_local TThreadScratch<FVessaBreakIteratorSet> OtherThreadSet;
	FVessaBreakIteratorSet& Set = IsInGameThread() ? GameThreadSet : OtherThreadSet.Get();
	const FString Current = FInternationalization::Get().GetCurrentCulture()->GetName();
	// Generation 0 marks a set that was never reset, which is needed because an empty culture name
	// would otherwise compare equal to an unset one.
	if (Set.Generation == 0 || !Set.CultureName.Equals(Current, ESearchCase::CaseSensitive))
	{
		Set.ResetForCulture(Current);
	}
	return Set;
}

// The variable is looked up once but its value is read on each call. If it does not exist, words
// are kept whole.
bool IsHangulWrappedPerWord()
{
	static IConsoleVariable* const Variable = IConsoleManager::Get().FindConsoleVariable(TEXT("Localization.HangulTextWrappingMethod"));
	return !Variable || Variable->GetInt() != 0;
}

// ComputeBreakBitsWith tests for U+0915 to U+0D3A before it calls this, so a range added outside
// those bounds needs that test widened too.
bool IsIndicConjunctConsonant(int32 C)
{
	return InRanges(C, {{0x0915, 0x0939}, {0x0958, 0x095F}, {0x0978, 0x097F}, {0x0995, 0x09A8}, {0x09AA, 0x09B0}, {0x09B2, 0x09B2},
						   {0x09B6, 0x09B9}, {0x09DC, 0x09DD}, {0x09DF, 0x09DF}, {0x09F0, 0x09F1}, {0x0A95, 0x0AA8}, {0x0AAA, 0x0AB0},
						   {0x0AB2, 0x0AB3}, {0x0AB5, 0x0AB9}, {0x0AF9, 0x0AF9}, {0x0B15, 0x0B28}, {0x0B2A, 0x0B30}, {0x0B32, 0x0B33},
						   {0x0B35, 0x0B39}, {0x0B5C, 0x0B5D}, {0x0B5F, 0x0B5F}, {0x0B71, 0x0B71}, {0x0C15, 0x0C28}, {0x0C2A, 0x0C39},
						   {0x0C58, 0x0C5A}, {0x0D15, 0x0D3A}});
}

// Kana, Bopomofo and Hangul count as well as ideographs, so under phrase wrap a break between any
// two of them needs a word boundary.
bool IsCjkCodePoint(int32 C)
{
	return InRanges(C, {{0x2E80, 0x2FDF}, {0x3040, 0x318F}, {0x31A0, 0x31FF}, {0x3400, 0x4DBF}, {0x4E00, 0x9FFF}, {0xAC00, 0xD7AF},
						   {0xF900, 0xFAFF}, {0x20000, 0x3134F}});
}

// Scripts such as Thai, Lao, Myanmar and Khmer, written without spaces between words, where a
// boundary can depend on the whole run.
bool IsComplexContextCodePoint(int32 C)
{
	return InRanges(C, {{0x0E00, 0x0EFF}, {0x1000, 0x109F}, {0x1780, 0x17FF}, {0x1950, 0x19FF}, {0x1A20, 0x1AAF}, {0xA9E0, 0xA9FF},
						   {0xAA60, 0xAADF}});
}
} // namespace VessaUI

// The span points into this context's text and arrays and must not be used after they change. It
// reaches to the last paragraph's End, not its ContentEnd, so what lies between the two is
// iterated as well.
FVessaBreakSpan FVessaTextLayoutContext::MakeBreakSpan(int32 FirstParagraph, int32 LastParagraph) const
{
	FVessaBreakSpan Span;
	Span.Text = *ElementText;
	Span.TextLength = ElementText.Len();
	Span.Offsets = &ElementTextOffsets;
	Span.CodePoints = &ElementCodePoints;
	Span.First = Paragraphs[FirstParagraph].FirstElement;
	Span.End = Paragraphs[LastParagraph].End;
	Span.FirstOffset = Span.OffsetOf(Span.First);
	Span.EndOffset = Span.OffsetOf(Span.End);
	return Span;
}

namespace
{
// Never stops: a whole span's bits.
struct FNoBreakStop
{
	// Read by if constexpr, so that a walk without a stop compiles to a loop that never asks.
	static constexpr bool bNever = true;
	bool operator()(int32, bool) const { return false; }
};

template <typename FStop>
struct TBreakStop
{
	static constexpr bool bNever = false;
	FStop& Stop;
	bool operator()(int32 Element, bool bBit) const { return Stop(Element, bBit); }
};

// Whether no code point of [0, Count) is at or above U+0300, where the combining marks begin:
// then every element starts its own cluster. Each keystroke into a long line asks this of the
// whole line, so the blocks are tested without a branch per code point, which vectorises.
bool AllBelowCombiningMarks(const int32* CodePoints, int32 Count)
{
	constexpr int32 Block = 64;
	int32 I = 0;
	// With 150 code points, two blocks cover 0 to 127 and the loop below tests the last 22.
	for (; I + Block <= Count; I += Block)
	{
		int32 Above = 0;
		for (int32 K = 0; K < Block; ++K)
		{
			Above |= CodePoints[I + K] > 0x2FF ? 1 : 0;
		}
		if (Above != 0)
		{
			return false;
		}
	}
	for (; I < Count; ++I)
	{
		if (CodePoints[I] > 0x2FF)
		{
			return false;
		}
	}
	return true;
}

// Whether a grapheme boundary before a consonant is taken back because a virama joins it to
// the consonant before.
bool ContinuesConjunct(const FVessaBreakSpan& Span, int32 E)
{
	// Walks back over linkers and extenders, never past the span's first element, and needs at
	// least one linker with a consonant before it. For U+0915 U+094D U+0937 with E on the third, J
	// steps from 1 to 0, Linkers is 1 and U+0915 is a consonant, so the cluster continues.
	int32 J = E - 1;
	int32 Linkers = 0;
	while (J >= Span.First && (IsConjunctExtender(Span.CodePointOf(J)) || IsConjunctLinker(Span.CodePointOf(J))))
	{
		Linkers += IsConjunctLinker(Span.CodePointOf(J)) ? 1 : 0;
		--J;
	}
	return Linkers > 0 && J >= Span.First && VessaUI::IsIndicConjunctConsonant(Span.CodePointOf(J));
}

// The body of ComputeBreakBits, made once per kind of stop so that the per-element loop calls
// neither the stop nor the iterator slot out of line.
template <typename FStop>
void ComputeBreakBitsWith(int32& ElementsComputed, EVessaBreakKind Kind, const FVessaBreakSpan& Span, int32 From, int32 To, FVessaTextBits& Bits,
	const FStop& Stop, int32& OutLast)
{
	// OutLast is the last element whose flag was written; From - 1 says that none was, as when the
	// clipped range below is empty.
	OutLast = From - 1;
	const int32 I0 = FMath::Max(From, Span.First);
	const int32 Last = FMath::Min(To, Span.End);
	if (I0 >= Last)
	{
		return;
	}
	check(Last <= Bits.Num());
	uint8* const Out = Bits.GetData();
	if (Kind == EVessaBreakKind::Grapheme)
	{
		// Over the whole span, which for an edit is the whole paragraph: a plain scan of the
		// code points.
		const int32* const CodePoints = Span.CodePoints->GetData();
		const bool bSimple = AllBelowCombiningMarks(CodePoints + Span.First, Span.End - Span.First);
		if (bSimple)
		{
			if constexpr (FStop::bNever)
			{
				// Each flag is one byte, so the whole range can be filled at once, with no
				// iterator involved.
				std::memset(Out + I0, 1, size_t(Last - I0));
				OutLast = Last - 1;
				ElementsComputed += Last - I0;
			}
			else
			{
				for (int32 E = I0; E < Last; ++E)
				{
					Out[E] = 1;
					OutLast = E;
					++ElementsComputed;
					// The stop is asked here too, so that an incremental caller ends early on
					// simple text as well.
					if (Stop(E, true))
					{
						break;
					}
				}
			}
			return;
		}
	}
	FVessaBreakIteratorSet& Set = VessaUI::GetSharedBreakIterators();
	FVessaBreakIteratorSlot& Slot = Set.Slots[Kind == EVessaBreakKind::Grapheme ? 0 : (Kind == EVessaBreakKind::Word ? 1 : 2)];
	const bool bLineSlot = Kind == EVessaBreakKind::Line;
	// The slot sees only the span's text, so its boundaries, and W and D below, count from
	// FirstOffset.
	Slot.SetText(Span.Text + Span.FirstOffset, Span.EndOffset - Span.FirstOffset);

	const int32 Diff = Span.OffsetOf(I0) - Span.FirstOffset;
	int32 W = 0;
	if (Diff < 1)
	{
		// At the span's start the walk wants the first boundary after 0. A line walk first passes
		// a leading Hangul run: syllables at 0 to 3 give Moved = 3, and FollowingRaw(3) answers 4
		// or later.
		const int32 Moved = bLineSlot ? Slot.SkipHangulRun(Slot.Position) : Slot.Position;
		W = Moved != Slot.Position ? Slot.FollowingRaw(Moved) : Slot.Next();
	}
	else
	{
		// One unit back, because the answer is strictly after the offset given: with Diff = 10,
		// asking from 9 can still find a boundary at 10.
		W = Slot.Following(Diff - 1);
	}
	// From a boundary the line slot's next one is ICU's next, unless the boundary starts a run
	// of Hangul syllables the slot skips: ask ICU directly, and the slot only then.
	icu::BreakIterator* const Icu = Slot.HasIcuIterator() ? Slot.Icu->Iterator.get() : nullptr;
	const TCHAR* const SlotText = Slot.Text;
	const int32 SlotLength = Slot.TextLength;
	auto Step = [&]() -> int32
	{
		if (!Icu)
		{
			// The engine path goes through Following for lines, as Next would not skip Hangul
			// runs.
			return bLineSlot ? Slot.Following(Slot.Position) : Slot.Next();
		}
		const int32 P = Slot.Position;
		if (bLineSlot && SlotText && P >= 0 && P < SlotLength && IsHangulSyllable(SlotText[P]))
		{
			return Slot.Following(P);
		}
		const int32 B = Icu->next();
		// Position is written back by hand because this call bypasses the slot, and the Hangul
		// test of the next step reads it.
		return Slot.Position = (B == icu::BreakIterator::DONE ? -1 : B);
	};
	const int32* const Offsets = Span.Offsets ? Span.Offsets->GetData() : nullptr;
	const int32 OffsetCount = Span.Offsets ? Span.Offsets->Num() : 0;
	const int32 FirstOffset = Span.FirstOffset;
	// Kept in locals and handed back after the loop (or before a stop is asked, which may look):
	// each flag byte stored may alias anything reached through a reference, which would be read
	// and written again for every element.
	const int32 TextLength = Span.TextLength;
	const int32 SpanFirst = Span.First;
	const bool bGrapheme = Kind == EVessaBreakKind::Grapheme;
	int32 Done = OutLast;
	int32 Computed = 0;
	for (int32 E = I0; E < Last; ++E)
	{
		// An element past the offset table sits at the text's end. An offset of 57 in a span that
		// starts at 50 gives D = 7, and the flag is set if a boundary falls on 7.
		const int32 D = (E >= 0 && E < OffsetCount ? Offsets[E] : TextLength) - FirstOffset;
		// Boundaries that fall between two elements are passed over here. Once W is -1 there are
		// no more, and the remaining flags come out as 0.
		while (W != -1 && W < D)
		{
			W = Step();
		}
		bool bBit = W == D;
		if (E == SpanFirst)
		{
			// The walk starts with a boundary after 0, so it cannot report the span's own start:
			// that is always a cluster start and never a word or line break.
			bBit = bGrapheme;
		}
		else if (bGrapheme && bBit)
		{
			// A consonant joined to the one before by a virama continues its cluster.
			const int32 C = Span.CodePointOf(E);
			if (C >= 0x0915 && C <= 0x0D3A && VessaUI::IsIndicConjunctConsonant(C) && ContinuesConjunct(Span, E))
			{
				bBit = false;
			}
		}
		Out[E] = bBit ? 1 : 0;
		Done = E;
		++Computed;
		if constexpr (!FStop::bNever)
		{
			OutLast = Done;
			ElementsComputed += Computed;
			// Zeroed so that the add after the loop does not count these elements twice.
			Computed = 0;
			if (Stop(E, bBit))
			{
				break;
			}
		}
	}
	OutLast = Done;
	ElementsComputed += Computed;
	// The slot outlives the span, so it must not keep a pointer into the text.
	Slot.ClearText();
}

// Holds the callable by reference, which works for a temporary because the walk ends before the
// full expression does.
template <typename FStop>
void ComputeBreakBitsUntil(int32& ElementsComputed, EVessaBreakKind Kind, const FVessaBreakSpan& Span, int32 From, int32 To, FVessaTextBits& Bits,
	FStop&& Stop, int32& OutLast)
{
	ComputeBreakBitsWith(ElementsComputed, Kind, Span, From, To, Bits, TBreakStop<std::remove_reference_t<FStop>>{Stop}, OutLast);
}
} // namespace

// Stop is asked after an element's flag has been stored; answering true ends the walk with that
// element as OutLast.
void FVessaTextLayoutContext::ComputeBreakBits(EVessaBreakKind Kind, const FVessaBreakSpan& Span, int32 From, int32 To, FVessaTextBits& Bits,
	TFunctionRef<bool(int32 Element, bool bBit)> Stop, int32& OutLast)
{
	ComputeBreakBitsUntil(BreakElementsComputed, Kind, Span, From, To, Bits, Stop, OutLast);
}

void FVessaTextLayoutContext::ComputeParagraphBreaks(EVessaBreakKind Kind, FVessaTextBits& Bits, const FVessaTextBits* DonorBits)
{
	if (Paragraphs.IsEmpty())
	{
		return;
	}
	const FVessaTextIncrementalLayoutState* State = DonorBits ? IncrementalState : nullptr;
	// Paragraphs taken over from the kept layout copy their bits; the rest are computed in runs
	// of consecutive paragraphs, one span each.
	int32 PendingFirst = -1;
	// Computes the open run up to LastPending as one span and closes it; does nothing if no run is
	// open.
	auto Flush = [&](int32 LastPending)
	{
		if (PendingFirst < 0)
		{
			return;
		}
		const FVessaBreakSpan Span = MakeBreakSpan(PendingFirst, LastPending);
		int32 Last = 0;
		ComputeBreakBitsWith(BreakElementsComputed, Kind, Span, Span.First, Span.End, Bits, FNoBreakStop{}, Last);
		PendingFirst = -1;
	};
	for (int32 P = 0; P < Paragraphs.Num(); ++P)
	{
		const FVessaTextParagraph& Paragraph = Paragraphs[P];
		if (State && State->Paragraphs.IsValidIndex(Paragraph.KeptIndex))
		{
			// The open run must end before this paragraph, or the later flush would span it and
			// compute its copied flags again.
			Flush(P - 1);
			const int32 From = State->Paragraphs[Paragraph.KeptIndex].FirstElement;
			for (int32 E = Paragraph.FirstElement; E < Paragraph.ContentEnd; ++E)
			{
				// Same place in the kept paragraph: if that starts at 40 and this one at 100,
				// element 105 takes flag 45. A flag the donor lacks reads as false.
				const int32 D = From + E - Paragraph.FirstElement;
				Bits[E] = DonorBits->IsValidIndex(D) && (*DonorBits)[D];
			}
			continue;
		}
		const bool bHasDonor = State && (State->Paragraphs.IsValidIndex(Paragraph.PrefixDonor) || State->Paragraphs.IsValidIndex(Paragraph.SuffixDonor));
		// Below 64 elements the paragraph joins the pending run and is computed whole, the same
		// limit as in RecomputeEditedParagraphBreaks.
		if (bHasDonor && Paragraph.ContentEnd - Paragraph.FirstElement >= 64)
		{
			Flush(P - 1);
			ComputeParagraphBreaksWithDonors(Kind, Bits, *DonorBits, P);
			continue;
		}
		if (PendingFirst < 0)
		{
			PendingFirst = P;
		}
	}
	Flush(Paragraphs.Num() - 1);
	// A span fixes the flag of its first element only, and copied flags come from another place in
	// the text, so each paragraph's start is set here.
	for (const FVessaTextParagraph& Paragraph : Paragraphs)
	{
		if (Paragraph.FirstElement < Paragraph.ContentEnd)
		{
			Bits[Paragraph.FirstElement] = Kind == EVessaBreakKind::Grapheme;
		}
	}
}

// Tells whether boundaries near this element may come from a dictionary, so that a restart or stop
// inside its run could give other results. CJK matters for words only, as ICU segments it by
// dictionary there.
bool FVessaTextLayoutContext::NeedsBreakContext(EVessaBreakKind Kind, int32 Element) const
{
	if (Kind == EVessaBreakKind::Grapheme)
	{
		return false;
	}
	const int32 C = ElementCodePoints[Element];
	return VessaUI::IsComplexContextCodePoint(C) || (Kind == EVessaBreakKind::Word && VessaUI::IsCjkCodePoint(C));
}

// Takes the start and end of a changed paragraph from kept ones, which may differ, and recomputes
// the middle. IncrementalState must be set. The paragraph's first flag is left to
// ComputeParagraphBreaks.
void FVessaTextLayoutContext::ComputeParagraphBreaksWithDonors(EVessaBreakKind Kind, FVessaTextBits& Bits, const FVessaTextBits& DonorBits, int32 ParagraphIndex)
{
	const FVessaTextParagraph& Paragraph = Paragraphs[ParagraphIndex];
	const FVessaTextIncrementalLayoutState& State = *IncrementalState;
	const FVessaTextParagraph* Prefix = State.Paragraphs.IsValidIndex(Paragraph.PrefixDonor) ? &State.Paragraphs[Paragraph.PrefixDonor] : nullptr;
	const FVessaTextParagraph* Suffix = State.Paragraphs.IsValidIndex(Paragraph.SuffixDonor) ? &State.Paragraphs[Paragraph.SuffixDonor] : nullptr;
	const int32 First = Paragraph.FirstElement;
	const int32 ContentEnd = Paragraph.ContentEnd;
	const int32 PrefixCount = Prefix ? FMath::Clamp(Paragraph.CommonPrefix, 0, ContentEnd - First) : 0;
	const int32 SuffixCount = Suffix ? FMath::Clamp(Paragraph.CommonSuffix, 0, ContentEnd - First) : 0;
	auto DonorBit = [&DonorBits](int32 D) { return DonorBits.IsValidIndex(D) && DonorBits[D]; };
	for (int32 K = 0; K < PrefixCount; ++K)
	{
		Bits[First + K] = DonorBit(Prefix->FirstElement + K);
	}
	for (int32 K = 0; K < SuffixCount; ++K)
	{
		// Aligned on the content ends: with this content ending at 200, the donor's at 180 and a
		// suffix of 30, flags 150 to 179 go to 170 to 199. Where prefix and suffix overlap, the
		// suffix wins.
		Bits[ContentEnd - SuffixCount + K] = DonorBit(Suffix->ContentEnd - SuffixCount + K);
	}

	// Restart two boundaries back, and more than 31 units before the first changed element, so
	// that the iterator sees the context its rules look back on.
	const FVessaBreakSpan Span = MakeBreakSpan(ParagraphIndex, ParagraphIndex);
	const int32 Changed = First + PrefixCount;
	int32 H = Changed;
	while (H > First && NeedsBreakContext(Kind, H - 1))
	{
		--H;
	}
	int32 Restart = First;
	bool bFirstMet = false;
	// With the change at offset 100 and boundaries at 90, 80 and 68, 90 is skipped as the first
	// met, 80 is only 20 units back, and 68, at 32, becomes the restart. If none qualifies, the
	// walk starts from the paragraph's beginning.
	for (int32 J = H - 1; J > First; --J)
	{
		if (!Bits[J])
		{
			continue;
		}
		if (!bFirstMet)
		{
			bFirstMet = true;
			continue;
		}
		if (Span.OffsetOf(Changed) - Span.OffsetOf(J) > 31)
		{
			Restart = J;
			break;
		}
	}
	// A dictionary-broken run that reaches into the copied suffix is computed whole.
	int32 G = ContentEnd - SuffixCount;
	while (G < ContentEnd && NeedsBreakContext(Kind, G))
	{
		++G;
	}
	// Maps an element to its donor counterpart; in the example above it is -20, so element 175
	// reads flag 155.
	const int32 Shift = Suffix ? Suffix->ContentEnd - ContentEnd : 0;
	int32 Last = 0;
	// Once a new boundary past G is also a donor boundary, the two walks are in step and the
	// copied flags after it stand.
	ComputeBreakBitsUntil(BreakElementsComputed, Kind, Span, FMath::Max(First, Restart + 1), ContentEnd, Bits,
		[&](int32 A, bool bBit) { return bBit && Suffix && A >= G && A > Restart && DonorBit(A + Shift); }, Last);
}

// Bits must already hold the old flags moved to their new places. The outputs give the first and
// last changed elements, both inclusive, or -1 when nothing outside the edit changed.
void FVessaTextLayoutContext::RecomputeEditedParagraphBreaks(EVessaBreakKind Kind, FVessaTextBits& Bits, bool bAllowPartial, int32& OutFirstChanged,
	int32& OutLastChanged)
{
	OutFirstChanged = -1;
	OutLastChanged = -1;
	if (!Paragraphs.IsValidIndex(EditParagraph) || Bits.Num() < NumElements())
	{
		return;
	}
	const FVessaTextParagraph& P = Paragraphs[EditParagraph];
	const FVessaBreakSpan Span = MakeBreakSpan(EditParagraph, EditParagraph);
	const int32 H = FMath::Clamp(EditFirst, P.FirstElement, P.ContentEnd);
	// One past the last inserted element; a pure deletion gives D equal to H.
	const int32 D = FMath::Max(H, FMath::Min(EditFirst + EditNewCount, P.ContentEnd));
	if (bAllowPartial && P.ContentEnd - P.FirstElement >= 64)
	{
		// Scripts that break by dictionary (and, for words, CJK) need the whole run around the edit.
		auto NeedsContext = [this, Kind](int32 E) { return NeedsBreakContext(Kind, E); };
		int32 L = H;
		while (L > P.FirstElement && NeedsContext(L - 1)) --L;
		// Restart two boundaries back, and at least 32 units before the edit, so that the
		// iterator sees the context the rules look back on.
		int32 Restart = P.FirstElement;
		bool bFirstMet = false;
		for (int32 J = L - 1; J > P.FirstElement; --J)
		{
			if (!Bits[J]) continue;
			if (!bFirstMet)
			{
				bFirstMet = true;
				continue;
			}
			if (Span.OffsetOf(H) - Span.OffsetOf(J) > 31)
			{
				Restart = J;
				break;
			}
		}
		int32 O = D;
		while (O < P.ContentEnd && NeedsContext(O)) ++O;
		// The flag at Restart is already known to be set, so the walk begins one element later.
		const int32 E = Restart > P.FirstElement ? Restart + 1 : P.FirstElement;
		// The old flags to the paragraph's end, copied in one block: the recomputation usually
		// stops a few elements past the edit, but may run on to the end.
		TArray<uint8> Old;
		// Bits are overwritten in place, and both the stop and the comparison below still need the
		// old values.
		Old.Append(Bits.GetData() + E, P.ContentEnd - E);
		int32 Last = E - 1;
		ComputeBreakBitsUntil(BreakElementsComputed, Kind, Span, E, P.ContentEnd, Bits,
			[&](int32 A, bool bBit) { return bBit && A >= O && A > Restart && Old[A - E] != 0; }, Last);
		for (int32 K = E; K <= Last; ++K)
		{
			// Inserted elements have no old flag to compare with, so they are left out of the
			// reported range.
			if ((K >= H && K < D) || Bits[K] == (Old[K - E] != 0)) continue;
			if (OutFirstChanged == -1 || K < OutFirstChanged) OutFirstChanged = K;
			OutLastChanged = FMath::Max(OutLastChanged, K);
		}
	}
	else
	{
		int32 Last = 0;
		ComputeBreakBitsWith(BreakElementsComputed, Kind, Span, Span.First, Span.End, Bits, FNoBreakStop{}, Last);
		if (P.FirstElement < P.ContentEnd)
		{
			// No old flags were saved on this path, so the whole content is reported as changed.
			OutFirstChanged = P.FirstElement;
			OutLastChanged = P.ContentEnd - 1;
		}
	}
	if (P.FirstElement < P.ContentEnd)
	{
		Bits[P.FirstElement] = Kind == EVessaBreakKind::Grapheme;
	}
}

void FVessaTextLayoutContext::ComputeGraphemeBoundaries()
{
	const int32 N = NumElements();
	ChangedBoundaryFirst = -1;
	ChangedBoundaryEnd = -1;
	// The parse kept the last layout's cluster starts, moved past the edit.
	if (bParseReused && ClusterStartBits.Num() == N)
	{
		RecomputeEditedParagraphBreaks(EVessaBreakKind::Grapheme, ClusterStartBits, true, ChangedBoundaryFirst, ChangedBoundaryEnd);
		return;
	}
	// Copying fills a paragraph only up to ContentEnd, so an element beyond it keeps this value
	// and starts a cluster of its own.
	ClusterStartBits.Init(true, N);
	ComputeParagraphBreaks(EVessaBreakKind::Grapheme, ClusterStartBits,
		bUseIncrementalState && IncrementalState ? &IncrementalState->ClusterStartBits : nullptr);
}

// Returns false, before touching any flags, when the kept ones cannot be patched and a full
// computation is needed. True means that BreakOpportunityBits are up to date.
bool FVessaTextLayoutContext::RecomputeEditedLineBreaks()
{
	const int32 N = NumElements();
	const bool bPhrase = Params->PhraseWrap == PhraseWrapCJKDictionary;
	const FVessaTextIncrementalLayoutState* State = IncrementalState;
	if (!bParseReused || !State || !State->bHasLineBreakBits || (bPhrase && !State->bHasWordBreakBits) || LineBreakBits.Num() != N ||
		BreakOpportunityBits.Num() != N || (bPhrase && WordBreakBits.Num() != N))
	{
		return false;
	}
	if (!Paragraphs.IsValidIndex(EditParagraph))
	{
		return true;
	}
	FVessaTextParagraph& P = Paragraphs[EditParagraph];
	int32 LineFirst = -1, LineLast = -1, WordFirst = -1, WordLast = -1;
	RecomputeEditedParagraphBreaks(EVessaBreakKind::Line, LineBreakBits, true, LineFirst, LineLast);
	if (bPhrase)
	{
		RecomputeEditedParagraphBreaks(EVessaBreakKind::Word, WordBreakBits, true, WordFirst, WordLast);
	}
	// Merging also reads the records' unit starts, so the reshaped elements, or the whole
	// paragraph without a window, are merged again even if no line or word flag changed.
	int32 E = bReshapedWindow ? ReshapedFirst : P.FirstElement;
	int32 D = bReshapedWindow ? ReshapedEnd : P.ContentEnd;
	for (const auto& [First, Last] : {TPair<int32, int32>(LineFirst, LineLast), TPair<int32, int32>(WordFirst, WordLast)})
	{
		if (First < 0) continue;
		E = FMath::Min(E, First);
		D = FMath::Max(D, Last + 1);
	}
	// Widened by one on each side, because merging an element also looks at the code point before
	// it. A change in [20, 25) merges [19, 26), within the paragraph's content.
	const int32 I = FMath::Max(P.FirstElement, E - 1);
	const int32 End = FMath::Min(D + 1, P.ContentEnd);
	if (I >= End)
	{
		return true;
	}
	TBitArray<> Before;
	Before.Init(false, End - I);
	for (int32 K = I; K < End; ++K) Before[K - I] = BreakOpportunityBits[K];
	MergeBreakOpportunities(I, End);
	if (bReshapedWindow)
	{
		// A changed break outside the reshaped words ends the reuse of the kept segments there.
		for (int32 K = I; K < End; ++K)
		{
			if (BreakOpportunityBits[K] == Before[K - I]) continue;
			// In a paragraph with content 100 to 200, a changed break at 130 limits the prefix to
			// 30 elements and the suffix to 69.
			P.ReusedPrefix = FMath::Min(P.ReusedPrefix, FMath::Max(K - P.FirstElement, 0));
			P.ReusedSuffix = FMath::Min(P.ReusedSuffix, FMath::Max(P.ContentEnd - K - 1, 0));
		}
	}
	return true;
}

void FVessaTextLayoutContext::ComputeLineBreakOpportunities()
{
	if (RecomputeEditedLineBreaks())
	{
		return;
	}
	const int32 N = NumElements();
	// When a reused parse could not be patched, no donors are used and the paragraphs are computed
	// from the text.
	const FVessaTextIncrementalLayoutState* State = bUseIncrementalState && !bParseReused ? IncrementalState : nullptr;
	LineBreakBits.Init(false, N);
	ComputeParagraphBreaks(EVessaBreakKind::Line, LineBreakBits, State && State->bHasLineBreakBits ? &State->LineBreakBits : nullptr);
	if (Params->PhraseWrap == PhraseWrapCJKDictionary)
	{
		WordBreakBits.Init(false, N);
		ComputeParagraphBreaks(EVessaBreakKind::Word, WordBreakBits, State && State->bHasWordBreakBits ? &State->WordBreakBits : nullptr);
	}
	BreakOpportunityBits.Init(false, N);
	MergeBreakOpportunities(0, N);
}

// Rewrites the final flags in [First, End) from the line flags, the word flags under phrase wrap,
// and the unit starts. The range is clipped, so an empty one does nothing.
void FVessaTextLayoutContext::MergeBreakOpportunities(int32 First, int32 End)
{
	const bool bPhrase = Params->PhraseWrap == PhraseWrapCJKDictionary;
	const int32 I0 = FMath::Max(First, 0);
	const int32 I1 = FMath::Min(End, NumElements());
	if (I0 >= I1)
	{
		return;
	}
	check(I1 <= LineBreakBits.Num() && I1 <= BreakOpportunityBits.Num());
	const uint8* const LineBits = LineBreakBits.GetData();
	uint8* const Out = BreakOpportunityBits.GetData();
	const FVessaTextElementRecord* const Records = ElementRecords.GetData();
	const int32* const CodePoints = ElementCodePoints.GetData();
	for (int32 I = I0; I < I1; ++I)
	{
		bool bBit = LineBits[I] != 0;
		if (bBit && bPhrase && I > 0 && VessaUI::IsCjkCodePoint(CodePoints[I]) && VessaUI::IsCjkCodePoint(CodePoints[I - 1]))
		{
			// The word flag is consulted only where a line break exists, so phrase wrap can remove
			// breaks between CJK characters but not add them.
			bBit = WordBreakBits.IsValidIndex(I) && WordBreakBits[I];
		}
		// A break inside a unit is dropped, so that a line cannot start in the middle of one.
		Out[I] = bBit && Records[I].bUnitStart ? 1 : 0;
	}
}
