// Maps, sets, bulk array growth and string formatting against the standard library doing the same work.
#include "CoreMinimal.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdio>
#include <string>
#include <unordered_map>
#include <unordered_set>
#include <vector>

namespace
{
// Keys share their beginning and end and differ only in the number, so comparing two of them has
// to go past the common "Widget_".
TArray<FString> MakeKeys(int32 Count)
{
	TArray<FString> Keys;
	for (int32 I = 0; I < Count; ++I) Keys.Add(FString::Printf(TEXT("Widget_%d_Name"), I));
	return Keys;
}

// Looks up each key in turn, wrapping at the end, so every lookup is a hit. Building the keys and
// the map is done before the timed loop.
void BM_TMapStringFind(benchmark::State& State)
{
	const TArray<FString> Keys = MakeKeys(static_cast<int32>(State.range(0)));
	TMap<FString, int32> Map;
	for (int32 I = 0; I < Keys.Num(); ++I) Map.Add(Keys[I], I);
	int32 I = 0;
	for (auto _ : State)
	{
		benchmark::DoNotOptimize(Map.Find(Keys[I]));
		I = (I + 1) % Keys.Num();
	}
}
BENCHMARK(BM_TMapStringFind)->Arg(64)->Arg(4096);

void BM_StdUnorderedMapStringFind(benchmark::State& State)
{
	const TArray<FString> Keys = MakeKeys(static_cast<int32>(State.range(0)));
	std::unordered_map<std::u16string, int32> Map;
	for (int32 I = 0; I < Keys.Num(); ++I) Map.emplace(Keys[I].GetStdString(), I);
	int32 I = 0;
	for (auto _ : State)
	{
		// The map is keyed by std::u16string, so the timed lookup includes getting that form of
		// the key from the FString.
		benchmark::DoNotOptimize(Map.find(Keys[I].GetStdString()));
		I = (I + 1) % Keys.Num();
	}
}
BENCHMARK(BM_StdUnorderedMapStringFind)->Arg(64)->Arg(4096);

// Slides a window of 1024 keys along: the first pass removes 0 and adds 1024, leaving 1 to 1024.
// The count is the same after each pass, so this measures steady churn, not growth.
void BM_TMapIntAddRemove(benchmark::State& State)
{
	TMap<int32, int32> Map;
	for (int32 I = 0; I < 1024; ++I) Map.Add(I, I);
	int32 K = 0;
	for (auto _ : State)
	{
		Map.Remove(K);
		Map.Add(K + 1024, K);
		++K;
	}
}
BENCHMARK(BM_TMapIntAddRemove);

void BM_StdUnorderedMapIntAddRemove(benchmark::State& State)
{
	std::unordered_map<int32, int32> Map;
	for (int32 I = 0; I < 1024; ++I) Map.emplace(I, I);
	int32 K = 0;
	for (auto _ : State)
	{
		// The same sliding window as the TMap version, so that both maps see the same sequence of
		// keys.
		Map.erase(K);
		Map.emplace(K + 1024, K);
		++K;
	}
}
BENCHMARK(BM_StdUnorderedMapIntAddRemove);

void BM_FStringPrintf(benchmark::State& State)
{
	// The number is padded to eight places, so the text ends in ".120", a space, three spaces of
	// padding and "3.142".
	for (auto _ : State) benchmark::DoNotOptimize(FString::Printf(TEXT("[%s].%d %8.3f"), TEXT("UVessaCanvas::SetSortOrder"), 120, 3.14159));
}
BENCHMARK(BM_FStringPrintf);

void BM_Snprintf(benchmark::State& State)
{
	char Buf[128];
	for (auto _ : State)
	{
		std::snprintf(Buf, sizeof Buf, "[%s].%d %8.3f", "UVessaCanvas::SetSortOrder", 120, 3.14159);
		// snprintf only fills a stack buffer; making a std::string of it gives this side an owning
		// string as well, as FString::Printf returns one.
		benchmark::DoNotOptimize(std::string(Buf));
	}
}
BENCHMARK(BM_Snprintf);

void BM_FNameFromExistingText(benchmark::State& State)
{
	// Seed puts the name in the table before the timing starts. The loop spells it in lower case,
	// and since FName compares without regard to case, each pass finds the existing entry instead
	// of adding one.
	const FName Seed(TEXT("BenchExistingName_7"));
	for (auto _ : State) benchmark::DoNotOptimize(FName(TEXT("benchexistingname_7")));
}
BENCHMARK(BM_FNameFromExistingText);

// Growing arrays in bulk, as text layout does for every paragraph, against std::vector.
void BM_TArraySetNumZeroedBytes(benchmark::State& State)
{
	const int32 Count = static_cast<int32>(State.range(0));
	TArray<uint8> Bytes;
	for (auto _ : State)
	{
		// Reset empties the array but keeps its memory, so after the first pass the loop measures
		// zeroing the bytes, not allocating them.
		Bytes.Reset();
		Bytes.SetNumZeroed(Count);
		benchmark::DoNotOptimize(Bytes.GetData());
	}
}
BENCHMARK(BM_TArraySetNumZeroedBytes)->Arg(64)->Arg(4096);

void BM_StdVectorResizeBytes(benchmark::State& State)
{
	const size_t Count = static_cast<size_t>(State.range(0));
	std::vector<uint8> Bytes;
	for (auto _ : State)
	{
		Bytes.clear();
		// resize value-initialises the new elements, so the bytes are zeroed here too, and clear
		// keeps the capacity as Reset does.
		Bytes.resize(Count);
		benchmark::DoNotOptimize(Bytes.data());
	}
}
BENCHMARK(BM_StdVectorResizeBytes)->Arg(64)->Arg(4096);

// A small plain record with no member initialisers: 14 bytes of fields, padded to 16 by the
// alignment of its int32 and floats.
struct FBenchRecord
{
	int32 Index;
	float X;
	float Y;
	uint16 Flags;
};

void BM_TArrayAddDefaultedRecords(benchmark::State& State)
{
	const int32 Count = static_cast<int32>(State.range(0));
	TArray<FBenchRecord> Records;
	for (auto _ : State)
	{
		Records.Reset();
		Records.AddDefaulted(Count);
		benchmark::DoNotOptimize(Records.GetData());
	}
}
BENCHMARK(BM_TArrayAddDefaultedRecords)->Arg(64)->Arg(4096);

void BM_TArrayInitInts(benchmark::State& State)
{
	const int32 Count = static_cast<int32>(State.range(0));
	TArray<int32> Ints;
	for (auto _ : State)
	{
		// Sets the length and fills every element with -1 in one call, as assign does in the
		// std::vector version.
		Ints.Init(INDEX_NONE, Count);
		benchmark::DoNotOptimize(Ints.GetData());
	}
}
BENCHMARK(BM_TArrayInitInts)->Arg(64)->Arg(4096);

void BM_StdVectorAssignInts(benchmark::State& State)
{
	const size_t Count = static_cast<size_t>(State.range(0));
	std::vector<int32> Ints;
	for (auto _ : State)
	{
		Ints.assign(Count, INDEX_NONE);
		benchmark::DoNotOptimize(Ints.data());
	}
}
BENCHMARK(BM_StdVectorAssignInts)->Arg(64)->Arg(4096);

void BM_TBitArrayInitAndSetRanges(benchmark::State& State)
{
	const int32 Count = static_cast<int32>(State.range(0));
	TBitArray<> Bits;
	for (auto _ : State)
	{
		Bits.Init(false, Count);
		// Sets runs of 40 bits every 97, a spacing that starts them at varying places within a
		// word. For 100 bits only the run at 3 fits; for 4096 there are 42 runs, 1680 bits set.
		for (int32 Start = 3; Start + 40 < Count; Start += 97) Bits.SetRange(Start, 40, true);
		benchmark::DoNotOptimize(Bits.CountSetBits());
	}
}
BENCHMARK(BM_TBitArrayInitAndSetRanges)->Arg(100)->Arg(4096);

void BM_StdVectorBoolAssignAndFillRanges(benchmark::State& State)
{
	const size_t Count = static_cast<size_t>(State.range(0));
	std::vector<bool> Bits;
	for (auto _ : State)
	{
		Bits.assign(Count, false);
		// The end of the fill is exclusive, so this sets the same 40 bits as SetRange with a
		// length of 40.
		for (size_t Start = 3; Start + 40 < Count; Start += 97) std::fill(Bits.begin() + Start, Bits.begin() + Start + 40, true);
		benchmark::DoNotOptimize(std::count(Bits.begin(), Bits.end(), true));
	}
}
BENCHMARK(BM_StdVectorBoolAssignAndFillRanges)->Arg(100)->Arg(4096);
}

// Sets of pointers filled from empty, as widget trees gather their members.
void BM_TSetAddPointers(benchmark::State& State)
{
	const int32 Count = static_cast<int32>(State.range(0));
	std::vector<int64> Objects(static_cast<size_t>(Count));
	for (auto _ : State)
	{
		// The set is made anew on each pass, so its growth from empty and its destruction are part
		// of the time. The pointers are distinct neighbours, 8 bytes apart, so no add meets a
		// duplicate.
		TSet<const int64*> Set;
		for (const int64& Object : Objects) Set.Add(&Object);
		benchmark::DoNotOptimize(Set.Num());
	}
}
BENCHMARK(BM_TSetAddPointers)->Arg(16)->Arg(4096);

void BM_StdUnorderedSetInsertPointers(benchmark::State& State)
{
	const int32 Count = static_cast<int32>(State.range(0));
	std::vector<int64> Objects(static_cast<size_t>(Count));
	for (auto _ : State)
	{
		std::unordered_set<const int64*> Set;
		for (const int64& Object : Objects) Set.insert(&Object);
		benchmark::DoNotOptimize(Set.size());
	}
}
BENCHMARK(BM_StdUnorderedSetInsertPointers)->Arg(16)->Arg(4096);

void BM_TArrayConvertInts(benchmark::State& State)
{
	TArray<int32> Ints;
	for (int32 I = 0; I < State.range(0); ++I) Ints.Add(I);
	for (auto _ : State)
	{
		// Building the wider array inside the loop means each pass pays for its allocation as well
		// as for widening every element from 32 to 64 bits.
		const TArray<int64> Wide(Ints);
		benchmark::DoNotOptimize(Wide.GetData());
	}
}
BENCHMARK(BM_TArrayConvertInts)->Arg(64)->Arg(4096);

void BM_StdVectorConvertInts(benchmark::State& State)
{
	std::vector<int32> Ints;
	for (int32 I = 0; I < State.range(0); ++I) Ints.push_back(I);
	for (auto _ : State)
	{
		const std::vector<int64> Wide(Ints.begin(), Ints.end());
		benchmark::DoNotOptimize(Wide.data());
	}
}
BENCHMARK(BM_StdVectorConvertInts)->Arg(64)->Arg(4096);

BENCHMARK_MAIN();
