// Batching a canvas's draw entries into draw calls: 10,000 quads under one texture and material,
// side by side, beside the floor, a plain loop that concatenates the same vertices and indices.
// Both copy the entry list first, since batching consumes it.
#include "Core/VessaCanvasDrawEntry.h"
#include "Core/VessaUIDrawCall.h"

#include <benchmark/benchmark.h>

namespace
{
constexpr int32 Elements = 10000;

TArray<FVessaCanvasDrawEntry> MakeEntries()
{
	TArray<FVessaCanvasDrawEntry> Entries;
	Entries.Reserve(Elements);
	for (int32 Index = 0; Index < Elements; ++Index)
	{
		TSharedPtr<FVessaUIGeometry> G = MakeShared<FVessaUIGeometry>();
		G->VertexAttributes.SetNum(4);
		G->Indices = {0, 3, 2, 0, 1, 3};
		const double X = (Index % 100) * 12.0 - 600.0;
		const double Y = (Index / 100) * 12.0 - 600.0;
		G->CanvasBounds = FBox2D(FVector2D(X, Y), FVector2D(X + 10.0, Y + 10.0));
		FVessaCanvasDrawEntry& Entry = Entries.AddDefaulted_GetRef();
		Entry.Kind = static_cast<uint8>(EVessaUIDrawCallKind::Batch);
		Entry.Element = G;
	}
	return Entries;
}

void BM_BatchDrawEntries10000(benchmark::State& State)
{
	const TArray<FVessaCanvasDrawEntry> Source = MakeEntries();
	const TArray<const FVessaSectionElementList*> NoSections;
	TArray<FVessaUIDrawCall> Calls;
	for (auto _ : State)
	{
		TArray<FVessaCanvasDrawEntry> Entries = Source;
		FVessaUIBatchResultInfo Info;
		BatchDrawEntries(FVector2D(-700.0, -700.0), FVector2D(700.0, 700.0), Entries, Calls, true, NoSections, Info);
		benchmark::DoNotOptimize(Calls.GetData());
	}
	State.SetItemsProcessed(State.iterations() * Elements);
	State.counters["DrawCalls"] = Calls.Num();
}
BENCHMARK(BM_BatchDrawEntries10000);

void BM_ConcatenateFloor10000(benchmark::State& State)
{
	const TArray<FVessaCanvasDrawEntry> Source = MakeEntries();
	TArray<FVessaUIVertexAttribute> Vertices;
	TArray<uint16> Indices;
	for (auto _ : State)
	{
		TArray<FVessaCanvasDrawEntry> Entries = Source;
		Vertices.Reset();
		Indices.Reset();
		for (const FVessaCanvasDrawEntry& Entry : Entries)
		{
			const uint16 Base = static_cast<uint16>(Vertices.Num());
			Vertices.Append(Entry.Element->VertexAttributes);
			for (const uint16 I : Entry.Element->Indices)
			{
				Indices.Add(static_cast<uint16>(Base + I));
			}
		}
		benchmark::DoNotOptimize(Vertices.GetData());
		benchmark::DoNotOptimize(Indices.GetData());
	}
	State.SetItemsProcessed(State.iterations() * Elements);
}
BENCHMARK(BM_ConcatenateFloor10000);
}

BENCHMARK_MAIN();
