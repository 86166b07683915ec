#pragma once
// The one set of character, word and line break iterators every layout's break computation
// shares. It follows the engine's current culture, not a text's own language, and has no lock:
// break computations run on the game thread only.
#include "CoreMinimal.h"
#include "Templates/UniquePtr.h"

class IBreakIterator;

struct VESSAGUI_API FVessaBreakIteratorSlot
{
	FVessaBreakIteratorSlot();
	~FVessaBreakIteratorSlot();

	// 0 character, 1 word, 2 line.
	uint8 Kind = 0;
	// The last boundary returned: 0 after a new text, -1 once exhausted.
	int32 Position = 0;
	const TCHAR* Text = nullptr;
	int32 TextLength = 0;
	// Serves when ICU has no iterator for the culture.
	TSharedPtr<IBreakIterator> EngineIterator;

	bool HasIcuIterator() const;
	void SetText(const TCHAR* InText, int32 Length);
	void ClearText();
	// The next boundary, -1 when exhausted.
	int32 Next();
	// The next boundary after the offset; on the line slot a run of Hangul syllables offers no
	// break inside itself unless the engine asks for per-syllable wrapping.
	int32 Following(int32 Offset);
	// ICU's following operation without the Hangul rule.
	int32 FollowingRaw(int32 Offset);
	// The offset moved to the last syllable of the Hangul run it starts, when the rule is on.
	int32 SkipHangulRun(int32 Offset) const;

	struct FIcu;
	TUniquePtr<FIcu> Icu;
};

struct VESSAGUI_API FVessaBreakIteratorSet
{
	FString CultureName;
	// 0 until the iterators are first made; raised by every rebuild.
	int32 Generation = 0;
	bool bIcuReady = false;
	// Character, word, line.
	FVessaBreakIteratorSlot Slots[3];

	void ResetForCulture(const FString& Name);
};

namespace VessaUI
{
// The process-wide set, rebuilt first when the engine's current culture has changed. Off the
// game thread each thread has a set of its own.
VESSAGUI_API FVessaBreakIteratorSet& GetSharedBreakIterators();
// Whether the engine wraps Korean per word: "Localization.HangulTextWrappingMethod" absent or not 0.
VESSAGUI_API bool IsHangulWrappedPerWord();
VESSAGUI_API bool IsIndicConjunctConsonant(int32 CodePoint);
VESSAGUI_API bool IsCjkCodePoint(int32 CodePoint);
VESSAGUI_API bool IsComplexContextCodePoint(int32 CodePoint);
} // namespace VessaUI
