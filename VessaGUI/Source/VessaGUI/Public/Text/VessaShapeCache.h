#pragma once
// The word cache of the text shaper: runs cut into words that can be shaped alone, a context
// glyph set per face telling which glyphs contextual lookups may change, and a process-wide
// least-recently-used cache of shaped words under a byte budget. Game thread only.
#include "CoreMinimal.h"
#include "Containers/BitArray.h"
#include "Templates/Function.h"

#include <atomic>

struct hb_font_t;
struct FVessaShapeChar;

// A face as the cache knows it: its font data object (weak reference) and that object's
// revision. No object means no key: such faces are shaped whole.
struct FVessaShapeFaceKey
{
	int32 ObjectIndex = 0;
	int32 ObjectSerial = 0;
	int32 Revision = 0;

	bool IsSet() const { return ObjectIndex != 0 || ObjectSerial != 0; }
	bool operator==(const FVessaShapeFaceKey&) const = default;
};

// Which glyphs of a face take part in contextual lookups. Glyphs past the bits count as such,
// so an invalid or empty set makes every glyph a context glyph.
struct FVessaContextGlyphSet
{
	uint8 bValid = 0;
	TBitArray<> Bits;

	bool IsContextGlyph(uint32 Glyph) const { return Glyph >= uint32(Bits.Num()) || Bits[int32(Glyph)]; }
};

// A glyph as HarfBuzz gives it, in 26.6 units; the cluster counts from the word's first code point.
struct FVessaShapeRawGlyph
{
	uint32 GlyphId = 0;
	int32 Cluster = 0;
	int32 XAdvance = 0;
	int32 XOffset = 0;
	int32 YOffset = 0;
	// HarfBuzz's unsafe-to-break flag: shaping may not restart at this glyph's cluster.
	uint8 bUnsafeToBreak = 0;

	bool operator==(const FVessaShapeRawGlyph&) const = default;
};

// A piece of a run shaped as one. A block of raw glyphs may serve several words: its first word
// holds it (WordsInBlock n), the others hold none (WordsInBlock 0).
struct FVessaShapeWord
{
	int32 FirstChar = 0;
	int32 EndChar = 0;
	int32 FirstCodePoint = 0;
	int32 FirstGlyph = -1;
	int32 GlyphCount = 0;
	int32 WordsInBlock = 1;
	// Where the word's glyphs lie once ShapeWords returns: in the run's raw glyphs, or in the
	// cache itself when every word of the run was found there. Valid until the cache is next
	// stored to or emptied.
	const FVessaShapeRawGlyph* Glyphs = nullptr;
};

struct FVessaShapeWordKey
{
	FVessaShapeFaceKey FaceKey;
	float PixelSize = 0.f;
	uint32 Script = 0;
	uint64 Language = 0;
	// Bit 0 right to left, 1 kerning, 2 ligatures, 3 'calt' switched off.
	uint8 Flags = 0;
	// The script's words carry their neighbouring code points.
	uint8 bNeedsContext = 0;
	int32 LeadingContext = 0;
	int32 WordLength = 0;
	// Leading context, the word, trailing context.
	TArray<int32, TInlineAllocator<32>> CodePoints;
};

// One run as the word path sees it: the shaper's code points and the run's settings.
struct FVessaShapeWordRun
{
	const TArray<FVessaShapeChar>* Chars = nullptr;
	const int32* CharToCodePoint = nullptr;
	const int32* CodePoints = nullptr;
	int32 CodePointCount = 0;
	int32 FirstChar = 0;
	int32 EndChar = 0;
	hb_font_t* HbFont = nullptr;
	bool bRtl = false;
	// The run part of every word key.
	FVessaShapeWordKey Key;
};

class VESSAGUI_API FVessaShapeCache
{
public:
	static FVessaShapeCache& Get();
	~FVessaShapeCache() { ClearWords(); }

	// The face's set, built on the run's HarfBuzz font the first time the face is met.
	const FVessaContextGlyphSet& GetContextGlyphSet(const FVessaShapeFaceKey& FaceKey, hb_font_t* HbFont);
	// Appends the word's cached glyphs to Out and answers true when the word is cached.
	bool FindWord(const FVessaShapeWordKey& Key, TArray<FVessaShapeRawGlyph>& Out);
	// The word's cached glyphs, or null; they stay put until the cache is next stored to or emptied.
	const TArray<FVessaShapeRawGlyph>* FindWordGlyphs(const FVessaShapeWordKey& Key);
	void AddWord(const FVessaShapeWordKey& Key, const FVessaShapeRawGlyph* Glyphs, int32 GlyphCount);
	// Destroys every cached word, and the shaper's memo of whole paragraphs with them; the budget
	// stays.
	void ClearWords();
	void ClearContextSets();
	// An emptying asked for while the cache was busy or off the game thread, done now unless the
	// cache is busy.
	void TakePendingFlush();

	int32 NumWords() const { return EntryCount; }
	int64 GetBytesUsed() const { return BytesUsed; }
	int32 NumContextSets() const;
	bool IsBusy() const { return Busy > 0; }

	// Raised around every lookup and store; an emptying asked for meanwhile waits.
	int32 Busy = 0;

private:
	struct FEntry
	{
		uint64 Hash = 0;
		FVessaShapeWordKey Key;
		TArray<FVessaShapeRawGlyph> Glyphs;
		int64 Bytes = 0;
		FEntry* Older = nullptr;
		FEntry* Newer = nullptr;
	};
	// The entries by recency, least recent first.
	FEntry* Oldest = nullptr;
	FEntry* Newest = nullptr;
	int32 EntryCount = 0;
	// Entries by hash, one per hash: open addressing with linear probing, a power of two of
	// slots at most half full; a null entry is an empty slot.
	struct FSlot
	{
		uint64 Hash = 0;
		FEntry* Entry = nullptr;
	};
	TArray<FSlot> Slots;
	bool bWordsExist = false;
	int32 MaxEntries = 0;
	int64 BytesUsed = 0;
	int64 BudgetBytes = -1;
	bool bTrimHandlerRegistered = false;

	void EvictLeastRecent();
	FSlot* FindSlot(uint64 Hash);
	void InsertSlot(uint64 Hash, FEntry* Entry);
	void EraseSlot(FSlot* Slot);
	void Unlink(FEntry* Entry);
	void LinkNewest(FEntry* Entry);
	void DestroyEntry(FEntry* Entry);
};

namespace VessaUI
{
// The word key's hash: XXH3 over the key's header and code points.
VESSAGUI_API uint64 HashWordKey(const FVessaShapeWordKey& Key);
VESSAGUI_API uint32 HashFaceKey(const FVessaShapeFaceKey& Key);
// Builds a face's context glyph set from its layout tables; invalid when the face cannot be cut
// into words safely.
VESSAGUI_API FVessaContextGlyphSet BuildContextGlyphSet(hb_font_t* HbFont);
// Fills the run's words and raw glyphs: cached words are taken from the cache, the others
// shaped in blocks through ShapeBlock (code points [first, end), clusters from first).
VESSAGUI_API void ShapeWords(const FVessaShapeWordRun& Run, const FVessaContextGlyphSet& Set, TArray<FVessaShapeRawGlyph>& OutRaw,
	TArray<FVessaShapeWord, TInlineAllocator<32>>& OutWords,
	TFunctionRef<void(int32 FirstCodePoint, int32 EndCodePoint, TArray<FVessaShapeRawGlyph>& Out)> ShapeBlock);
// "VessaGUI.Text.ShapeCacheFlush": empties the words and the context sets now, or at the next
// use when the cache is busy or this is not the game thread.
VESSAGUI_API void FlushShapeCache();
// The engine's memory trim: empties the words, now or at the next use.
VESSAGUI_API void OnShapeCacheMemoryTrim();
} // namespace VessaUI
