// Batching a canvas's draw entries into draw calls: 10,000 quads under one texture and material,
// side by side, beside the floor, a plain loop that concatenates the same vertices and indices.
// Both copy the entry list first, since batching consumes it.
// And colour changes among 10,000 widgets of a canvas (one widget, and one in a hundred), a whole
// frame of the manager's passes: the partial update and preparation beside the full ones, with
// the allocations of a frame.
#include "Core/VessaCanvas.h"
#include "Core/VessaCanvasDrawEntry.h"
#include "Core/VessaUIDrawCall.h"
#include "Core/VessaWidget.h"
#include "CoreGlobals.h"
#include "Engine/World.h"
#include "Visuals/VessaVisualBatchMesh.h"

#include <benchmark/benchmark.h>

#include <atomic>
#include <cstdlib>
#include <new>

#include "BenchAllocationCounter.h"

class UBenchCanvasQuad : public UVessaVisualBatchMesh
{
	UCLASS_BODY(UBenchCanvasQuad, UVessaVisualBatchMesh, CanvasBatchBench)

public:
	void OnUpdateGeometry(FVessaUIGeometry& G, bool, bool, bool, bool) override
	{
		G.LocalVertices.SetNum(4);
		G.VertexAttributes.SetNum(4);
		for (int32 i = 0; i < 4; ++i)
		{
			G.LocalVertices[i] = FVessaUILocalVertex();
			G.LocalVertices[i].Position = FVector3f(0.0f, float((i & 1) * 10), float((i >> 1) * 10));
			G.VertexAttributes[i].Color = GetFinalColor();
		}
		G.Indices = {0, 3, 2, 0, 1, 3};
	}
};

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

// A world whose canvas draws 10,000 quads.
struct FCanvasScene
{
	FCanvasScene()
	{
		World = UWorld::CreateWorld(EWorldType::Game, false, FName(TEXT("CanvasBatchBenchWorld")));
		World->BeginPlay();
		Root = NewObject<UVessaWidget>(World);
		Root->SetWidth(2000.0f);
		Root->SetHeight(2000.0f);
		for (int32 Index = 0; Index < Elements; ++Index)
		{
			UVessaWidget* W = NewObject<UVessaWidget>(World);
			Root->AddChild(W);
			W->SetWidth(10.0f);
			W->SetHeight(10.0f);
			W->SetAnchoredPosition(FVector2D((Index % 100) * 12.0 - 600.0, (Index / 100) * 12.0 - 600.0));
			Quads.Add(static_cast<UBenchCanvasQuad*>(W->CreateNewVisual(UBenchCanvasQuad::StaticClass())));
			Widgets.Add(W);
		}
		UVessaWidget::RegisterHierarchy(Root);
		Canvas = Root->AddComponent<UVessaCanvas>();
		for (int32 Warm = 0; Warm < 3; ++Warm)
		{
			Frame();
		}
	}
	~FCanvasScene() { World->DestroyWorld(false); }
	void Frame()
	{
		++GFrameCounter;
		World->Tick(LEVELTICK_All, 0.016f);
		World->SendAllEndOfFrameUpdates();
	}
	UWorld* World = nullptr;
	UVessaWidget* Root = nullptr;
	UVessaCanvas* Canvas = nullptr;
	TArray<UVessaWidget*> Widgets;
	TArray<UBenchCanvasQuad*> Quads;
};

// Changed is how many widgets, spread evenly over the 10,000, change colour each frame.
void ColourChangeFrames(benchmark::State& State, bool bFull, int32 Changed = 1)
{
	FCanvasScene Scene;
	uint64_t Allocations = 0;
	uint8 Shade = 0;
	const int32 Stride = Elements / Changed;
	for (auto _ : State)
	{
		const uint64_t Before = GAllocations.load(std::memory_order_relaxed);
		++Shade;
		for (int32 Index = Stride / 2; Index < Elements; Index += Stride)
		{
			Scene.Quads[Index]->SetColor(FColor(Shade, 100, 100, 255));
			if (!bFull)
			{
				Scene.Canvas->MarkWidgetDirty(Scene.Widgets[Index], true);
			}
		}
		if (bFull)
		{
			Scene.Canvas->MarkAllDirty(true);
		}
		Scene.Frame();
		Allocations += GAllocations.load(std::memory_order_relaxed) - Before;
	}
	State.counters["AllocationsPerFrame"] = benchmark::Counter(static_cast<double>(Allocations) / static_cast<double>(State.iterations()));
}

void BM_ColourChangePartialFrame10000(benchmark::State& State)
{
	ColourChangeFrames(State, false);
}
BENCHMARK(BM_ColourChangePartialFrame10000);

void BM_ColourChangeFullFrame10000(benchmark::State& State)
{
	ColourChangeFrames(State, true);
}
BENCHMARK(BM_ColourChangeFullFrame10000);

// One in a hundred widgets changed: the partial frame's cost should follow the 100, not the 10,000.
void BM_ColourChangeOnePercentPartialFrame10000(benchmark::State& State)
{
	ColourChangeFrames(State, false, Elements / 100);
}
BENCHMARK(BM_ColourChangeOnePercentPartialFrame10000);

void BM_ColourChangeOnePercentFullFrame10000(benchmark::State& State)
{
	ColourChangeFrames(State, true, Elements / 100);
}
BENCHMARK(BM_ColourChangeOnePercentFullFrame10000);
}

BENCHMARK_MAIN();
