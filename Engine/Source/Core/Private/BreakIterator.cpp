/*
 * Finds character, word and line boundaries in UTF-16 text with ICU's root-locale rules. The three
 * factories return the same class, which differs only in the ICU iterator it creates. A caller
 * sets the text and then steps from boundary to boundary until INDEX_NONE. If ICU cannot supply an
 * iterator, each UTF-16 unit counts as a piece of its own.
 */
#include "Internationalization/BreakIterator.h"

#include "HAL/IConsoleManager.h"

#include <unicode/brkiter.h>
#include <unicode/utext.h>

#include <memory>

// How text layouts wrap Korean: whole words (1) or any syllable (0). Read by the layouts'
// own line breaking.
static FAutoConsoleVariable CVarHangulTextWrappingMethod(TEXT("Localization.HangulTextWrappingMethod"), 1,
	TEXT("0: PerSyllable, 1: PerWord (default)."));

namespace
{
enum class EKind : uint8
{
	Character,
	Word,
	Line,
};

class FIcuRootBreakIterator final : public IBreakIterator
{
public:
	explicit FIcuRootBreakIterator(EKind Kind)
	{
		UErrorCode Status = U_ZERO_ERROR;
		const icu::Locale& Root = icu::Locale::getRoot();
		switch (Kind)
		{
		case EKind::Character: Iterator.reset(icu::BreakIterator::createCharacterInstance(Root, Status)); break;
		case EKind::Word: Iterator.reset(icu::BreakIterator::createWordInstance(Root, Status)); break;
		case EKind::Line: Iterator.reset(icu::BreakIterator::createLineInstance(Root, Status)); break;
		}
		if (U_FAILURE(Status))
		{
			// A null Iterator is the signal for the fallback that the moving methods test for.
			Iterator.reset();
		}
		// Opens Text on an empty string, so the object can be queried before the first
		// SetStringRef.
		ClearString();
	}
	~FIcuRootBreakIterator() override { utext_close(&Text); }

	void SetStringRef(const TCHAR* InText, int32 Length) override
	{
		UErrorCode Status = U_ZERO_ERROR;
		// ICU refers to the caller's buffer and does not copy it, so the buffer must stay alive
		// and unchanged while this iterator uses it.
		utext_openUChars(&Text, reinterpret_cast<const UChar*>(InText), InText ? Length : 0, &Status);
		TextLength = U_SUCCESS(Status) && InText ? Length : 0;
		if (Iterator)
		{
			Status = U_ZERO_ERROR;
			Iterator->setText(&Text, Status);
		}
		Position = 0;
	}
	void ClearString() override
	{
		// Static because the UText keeps pointing at it after this call returns.
		static const UChar Empty[1] = {0};
		SetStringRef(reinterpret_cast<const TCHAR*>(Empty), 0);
	}
	int32 GetCurrentPosition() const override { return Position; }
	int32 ResetToBeginning() override
	{
		Position = Iterator ? Store(Iterator->first()) : 0;
		return Position;
	}
	int32 MoveToNext() override
	{
		// Without ICU's rules every unit is its own piece.
		if (!Iterator)
		{
			// A text of length 3 gives 1, 2, 3 and then INDEX_NONE. Since that is negative, later
			// calls keep returning it until the position is reset.
			Position = Position >= 0 && Position < TextLength ? Position + 1 : INDEX_NONE;
			return Position;
		}
		return Position = Store(Iterator->next());
	}
	int32 MoveToFollowing(int32 Offset) override
	{
		if (!Iterator)
		{
			Position = Offset >= 0 && Offset < TextLength ? Offset + 1 : INDEX_NONE;
			return Position;
		}
		if (Offset < 0 || Offset >= TextLength)
		{
			// Nothing can follow the end of the text, so an Offset equal to TextLength is refused
			// along with those outside it.
			return Position = INDEX_NONE;
		}
		return Position = Store(Iterator->following(Offset));
	}

private:
	// Maps ICU's end marker to INDEX_NONE, so callers have one value to test for.
	static int32 Store(int32 Boundary) { return Boundary == icu::BreakIterator::DONE ? INDEX_NONE : Boundary; }

	std::unique_ptr<icu::BreakIterator> Iterator;
	UText Text = UTEXT_INITIALIZER;
	int32 TextLength = 0;
	int32 Position = 0;
};
} // namespace

TSharedRef<IBreakIterator> FBreakIterator::CreateCharacterBoundaryIterator()
{
	return MakeShared<FIcuRootBreakIterator>(EKind::Character);
}

TSharedRef<IBreakIterator> FBreakIterator::CreateWordBreakIterator()
{
	return MakeShared<FIcuRootBreakIterator>(EKind::Word);
}

TSharedRef<IBreakIterator> FBreakIterator::CreateLineBreakIterator()
{
	return MakeShared<FIcuRootBreakIterator>(EKind::Line);
}
