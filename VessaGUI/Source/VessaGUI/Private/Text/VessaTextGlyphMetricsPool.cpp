#include "Text/VessaTextGlyphMetricsPool.h"

#include <atomic>
#include <bit>

namespace
{
std::atomic<uint64> GGlyphMetricsPoolSerial{0};

// Every field below is compared and hashed: a field added to the metrics must be added here too,
// or two metrics differing only in it would share an entry.
static_assert(sizeof(FVessaGlyphMetrics) == 14 * sizeof(uint32), "the glyph metrics' fields are the ones the pool compares");

uint32 Bits(float Value)
{
	return std::bit_cast<uint32>(Value);
}

// Alike by their bits, not by float equality: metrics at -0 must not read back as +0, and a
// value is always found again, NaN or not.
bool SameBits(const FVessaGlyphMetrics& A, const FVessaGlyphMetrics& B)
{
	return Bits(A.Width) == Bits(B.Width) && Bits(A.Height) == Bits(B.Height) && Bits(A.BearingX) == Bits(B.BearingX) &&
		Bits(A.BearingY) == Bits(B.BearingY) && Bits(A.Advance) == Bits(B.Advance) && Bits(A.U0) == Bits(B.U0) && Bits(A.V0) == Bits(B.V0) &&
		Bits(A.U1) == Bits(B.U1) && Bits(A.V1) == Bits(B.V1) && A.AtlasSlice == B.AtlasSlice && A.FontIndex == B.FontIndex &&
		A.GlyphIndex == B.GlyphIndex && A.bPending == B.bPending && A.bColor == B.bColor && A.bTextColored == B.bTextColored &&
		Bits(A.ColorRasterSize) == Bits(B.ColorRasterSize);
}

uint32 HashBits(const FVessaGlyphMetrics& M)
{
	uint32 H = HashCombineFast(Bits(M.Width), Bits(M.Height));
	H = HashCombineFast(H, HashCombineFast(Bits(M.BearingX), Bits(M.BearingY)));
	H = HashCombineFast(H, HashCombineFast(Bits(M.Advance), Bits(M.U0)));
	H = HashCombineFast(H, HashCombineFast(Bits(M.V0), Bits(M.U1)));
	H = HashCombineFast(H, HashCombineFast(Bits(M.V1), uint32(M.AtlasSlice)));
	H = HashCombineFast(H, HashCombineFast(uint32(M.FontIndex), M.GlyphIndex));
	H = HashCombineFast(H, HashCombineFast(uint32(M.bPending) | (uint32(M.bColor) << 8) | (uint32(M.bTextColored) << 16), Bits(M.ColorRasterSize)));
	return H;
}
} // namespace

void FVessaTextGlyphMetricsPool::Reset()
{
	Values.Reset();
	Values.AddDefaulted();
	Slots.Reset();
	Serial = ++GGlyphMetricsPoolSerial;
}

void FVessaTextGlyphMetricsPool::Rehash(int32 SlotCount)
{
	Slots.Reset();
	Slots.SetNumZeroed(SlotCount);
	const uint32 Mask = uint32(SlotCount - 1);
	// Entry 0 is found through NoMetrics, never looked up: zero metrics added are an entry too.
	for (int32 I = 1; I < Values.Num(); ++I)
	{
		uint32 Slot = HashBits(Values[I]) & Mask;
		while (Slots[int32(Slot)] != 0)
		{
			Slot = (Slot + 1) & Mask;
		}
		Slots[int32(Slot)] = I + 1;
	}
}

int32 FVessaTextGlyphMetricsPool::Add(const FVessaGlyphMetrics& Metrics)
{
	EnsureStarted();
	// At most half the slots in use keeps the probes short.
	if (Slots.Num() < 2 * Values.Num())
	{
		Rehash(FMath::Max(64, int32(FMath::RoundUpToPowerOfTwo(uint32(4 * Values.Num())))));
	}
	const uint32 Mask = uint32(Slots.Num() - 1);
	uint32 Slot = HashBits(Metrics) & Mask;
	for (int32 Held = Slots[int32(Slot)]; Held != 0; Held = Slots[int32(Slot)])
	{
		if (SameBits(Values[Held - 1], Metrics))
		{
			return Held - 1;
		}
		Slot = (Slot + 1) & Mask;
	}
	const int32 Index = Values.Add(Metrics);
	Slots[int32(Slot)] = Index + 1;
	return Index;
}
