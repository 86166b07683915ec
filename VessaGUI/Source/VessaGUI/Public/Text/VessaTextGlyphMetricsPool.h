#pragma once
// The metrics values a text's shaped glyphs name by index. A long text has thousands of glyphs
// and a few hundred distinct metrics among them: a glyph that names its metrics instead of
// carrying them is a third of the size, and an edit moves every glyph after it.
#include "CoreMinimal.h"
#include "Text/VessaTextElement.h"

struct VESSAGUI_API FVessaTextGlyphMetricsPool
{
	// The zero metrics of a glyph that has none: what entry 0 holds once the pool is started.
	static constexpr int32 NoMetrics = 0;

	// Unchecked: every index a glyph holds was handed out by this pool since it was last emptied.
	const FVessaGlyphMetrics& operator[](int32 Index) const { return Values.GetData()[Index]; }
	int32 Num() const { return Values.Num(); }
	// Changes whenever the pool is emptied, so that a copy of its entries can tell it still holds
	// a prefix of this pool.
	uint64 GetSerial() const { return Serial; }

	// The entry holding these metrics bit for bit, made if there is none. An entry is never
	// changed: metrics measured again (a glyph that was pending and is final now) are another
	// entry, so no index handed out ever reads other values.
	int32 Add(const FVessaGlyphMetrics& Metrics);
	// Empties the pool to its entry 0 under a new serial, keeping its storage.
	void Reset();
	// Starts a pool that holds nothing yet (made, or moved from).
	void EnsureStarted()
	{
		if (Values.IsEmpty())
		{
			Reset();
		}
	}

private:
	TArray<FVessaGlyphMetrics> Values;
	// Open addressing over the values' bits: each slot an entry's index plus one, 0 when free.
	TArray<int32> Slots;
	uint64 Serial = 0;

	void Rehash(int32 SlotCount);
};
