// Rounded-rectangle blocks rebuilt whole (quad, attributes and the 192-byte shader row of each of
// 10,000 blocks), beside a plain loop writing the same four vertices and row bytes per block.
#include "BenchUIDefaults.h"

#include "Core/VessaCanvas.h"
#include "Core/VessaWidget.h"
#include "Shapes/VessaRectBlock.h"
#include "RenderingThread.h"
#include "UObject/UObjectGlobals.h"

#include <benchmark/benchmark.h>

#include <cstring>

namespace
{
constexpr int32 BlockCount = 10000;

struct FBlockScene
{
	FBlockScene()
	{
		Root = NewObject<UVessaWidget>(GetTransientPackage());
		Root->AddToRoot();
		Root->AddCanvasComponent();
		for (int32 I = 0; I < BlockCount; ++I)
		{
			UVessaWidget* Child = NewObject<UVessaWidget>(Root);
			Root->AddChild(Child);
			Child->SetWidth(100.0f + float(I % 7));
			Child->SetHeight(40.0f);
			UVessaRectBlock* Block = static_cast<UVessaRectBlock*>(Child->CreateNewVisual(UVessaRectBlock::StaticClass()));
			Block->SetEnableBorder(true);
			Block->SetEnableOuterShadow(true);
			Blocks.Add(Block);
		}
		UVessaWidget::RegisterHierarchy(Root);
	}
	~FBlockScene()
	{
		Root->RemoveFromRoot();
	}

	FBenchUIDefaults Defaults;
	UVessaWidget* Root = nullptr;
	TArray<UVessaRectBlock*> Blocks;
};

void BM_RectBlockRebuild(benchmark::State& State)
{
	FBlockScene Scene;
	// Row writes are gathered and go up once a frame, as the UI manager has them.
	UVessaUIDataAsTexture* Widgets = Scene.Root->GetCanvasComponent() ? Scene.Root->GetCanvasComponent()->GetWidgetPropertyDataAsTexture() : nullptr;
	for (auto _ : State)
	{
		Scene.Defaults.Data->BeginBatch();
		if (Widgets) Widgets->BeginBatch();
		for (UVessaRectBlock* Block : Scene.Blocks)
		{
			Block->MarkAllDirty();
			Block->UpdateGeometry();
		}
		// The queued rows go up once a frame.
		Scene.Defaults.Data->FlushPendingRowUpdates();
		if (Widgets) Widgets->FlushPendingRowUpdates();
		// The render thread applies them beside the next frame, not on this thread's time; it
		// hands the queues' storage back as it would between frames.
		State.PauseTiming();
		FlushRenderingCommands();
		State.ResumeTiming();
	}
	State.SetItemsProcessed(State.iterations() * BlockCount);
}
BENCHMARK(BM_RectBlockRebuild)->Unit(benchmark::kMillisecond);

// The floor: four vertices and one zeroed row written per block, nothing decided.
void BM_PlainQuadAndRowLoop(benchmark::State& State)
{
	TArray<FVessaUILocalVertex> Local;
	TArray<FVessaUIVertexAttribute> Attributes;
	Local.SetNum(4 * BlockCount);
	Attributes.SetNum(4 * BlockCount);
	TArray<uint8> Rows;
	Rows.SetNumZeroed(192 * BlockCount);
	for (auto _ : State)
	{
		for (int32 I = 0; I < BlockCount; ++I)
		{
			const float W = 100.0f + float(I % 7);
			for (int32 V = 0; V < 4; ++V)
			{
				const float X = (V & 1) ? W * 0.5f + 1.0f : -W * 0.5f - 1.0f;
				const float Y = (V & 2) ? 21.0f : -21.0f;
				Local[4 * I + V].Position = FVector3f(0.0f, X, Y);
				FVessaUIVertexAttribute& A = Attributes[4 * I + V];
				A.Position = FVector3f(0.0f, X, Y);
				A.Color = FColor(255, 255, 255, 255);
				A.UV0 = FVector2f((V & 1) ? 1.0f : 0.0f, (V & 2) ? 0.0f : 1.0f);
				std::memcpy(&A.UV3.X, &I, 4);
			}
			uint8* Row = Rows.GetData() + 192 * I;
			std::memset(Row, 0, 192);
			std::memcpy(Row + 8, &W, 4);
		}
		benchmark::DoNotOptimize(Rows.GetData());
		benchmark::DoNotOptimize(Attributes.GetData());
	}
	State.SetItemsProcessed(State.iterations() * BlockCount);
}
BENCHMARK(BM_PlainQuadAndRowLoop)->Unit(benchmark::kMillisecond);
}

BENCHMARK_MAIN();
