// The cost of laying a tree out again after one leaf changed: a 1,000-widget tree of a
// vertical stack of horizontal stacks of uniform grids; each iteration one leaf's width changes
// and the UI manager lays the tree out until it is clean, with the allocations of that pass,
// beside the floor: a plain loop computing the same rectangles with the stack and grid formulas.
#include "Core/VessaUIManagerWorldSubsystem.h"
#include "Core/VessaWidget.h"
#include "Engine/World.h"
#include "Layout/VessaLayoutContainerStackBox.h"
#include "Layout/VessaLayoutContainerUniformGridPanel.h"
#include "Layout/VessaPanelSlot.h"
#include "UObject/UObjectGlobals.h"

#include <benchmark/benchmark.h>

#include "BenchAllocationCounter.h"

namespace
{
// 1 root + 10 rows + 30 grids + 960 leaves = 1,001 widgets.
constexpr int32 Rows = 10;
constexpr int32 GridsPerRow = 3;
constexpr int32 GridColumns = 8;
constexpr int32 LeavesPerGrid = 32;

struct FLayoutScene
{
	FLayoutScene()
	{
		World = UWorld::CreateWorld(EWorldType::Game, false, FName(TEXT("LayoutBench")));
		World->AddToRoot();
		World->BeginPlay();
		Manager = UVessaUIManagerWorldSubsystem::Get(World);
		Root = Make(nullptr, 1920, 1080);
		Root->CreateNewLayoutContainer(UVessaLayoutContainerVerticalBox::StaticClass());
		for (int32 R = 0; R < Rows; ++R)
		{
			UVessaWidget* Row = Make(Root, 0, 0);
			Row->CreateNewLayoutContainer(UVessaLayoutContainerHorizontalBox::StaticClass());
			for (int32 G = 0; G < GridsPerRow; ++G)
			{
				UVessaWidget* Grid = Make(Row, 0, 0);
				Grid->CreateNewLayoutContainer(UVessaLayoutContainerUniformGridPanel::StaticClass());
				for (int32 L = 0; L < LeavesPerGrid; ++L)
				{
					UVessaWidget* Leaf = Make(Grid, 20, 12);
					if (UVessaPanelSlot* Slot = Leaf->GetPanelSlot())
					{
						Slot->SetRow(L / GridColumns);
						Slot->SetColumn(L % GridColumns);
					}
					Leaves.Add(Leaf);
				}
			}
		}
		UVessaWidget::RegisterHierarchy(Root);
		Manager->Tick(1.f / 60.f);
	}
	~FLayoutScene()
	{
		World->DestroyWorld(false);
		World->RemoveFromRoot();
		CollectGarbage();
	}
	UVessaWidget* Make(UVessaWidget* Parent, double Width, double Height)
	{
		UVessaWidget* Widget = NewObject<UVessaWidget>(World);
		Widget->SetSizeDelta(FVector2D(Width, Height));
		if (Parent)
		{
			Parent->AddChild(Widget);
		}
		return Widget;
	}

	UWorld* World = nullptr;
	UVessaUIManagerWorldSubsystem* Manager = nullptr;
	UVessaWidget* Root = nullptr;
	TArray<UVessaWidget*> Leaves;
};

void LayoutAfterOneLeafChanged(benchmark::State& State)
{
	FLayoutScene Scene;
	UVessaWidget* Leaf = Scene.Leaves[Scene.Leaves.Num() / 2];
	uint64_t Allocations = 0;
	int64 Iteration = 0;
	for (auto _ : State)
	{
		Leaf->SetWidth((Iteration++ & 1) ? 20.f : 26.f);
		UVessaWidget::MarkLayoutDirty(Leaf, false);
		const uint64_t Before = GAllocations.load(std::memory_order_relaxed);
		Scene.Manager->Tick(1.f / 60.f);
		Allocations += GAllocations.load(std::memory_order_relaxed) - Before;
	}
	benchmark::DoNotOptimize(Scene.Root->GetHeight());
	State.counters["allocs_per_pass"] = benchmark::Counter(static_cast<double>(Allocations), benchmark::Counter::kAvgIterations);
}
BENCHMARK(LayoutAfterOneLeafChanged);

// The floor: the same rectangles from the formulas, every leaf, nothing else.
void PlainStackAndGridFormulas(benchmark::State& State)
{
	TArray<FVector2D> LeafSizes;
	LeafSizes.Init(FVector2D(20, 12), Rows * GridsPerRow * LeavesPerGrid);
	TArray<FVector4> Rects;
	Rects.SetNum(LeafSizes.Num());
	int64 Iteration = 0;
	for (auto _ : State)
	{
		LeafSizes[LeafSizes.Num() / 2].X = (Iteration++ & 1) ? 20.0 : 26.0;
		double Y = 0;
		for (int32 R = 0; R < Rows; ++R)
		{
			double X = 0;
			double RowHeight = 0;
			for (int32 G = 0; G < GridsPerRow; ++G)
			{
				const int32 First = (R * GridsPerRow + G) * LeavesPerGrid;
				// A uniform grid's cell is the largest leaf.
				FVector2D Cell(0, 0);
				for (int32 L = 0; L < LeavesPerGrid; ++L)
				{
					Cell.X = FMath::Max(Cell.X, LeafSizes[First + L].X);
					Cell.Y = FMath::Max(Cell.Y, LeafSizes[First + L].Y);
				}
				for (int32 L = 0; L < LeavesPerGrid; ++L)
				{
					Rects[First + L] = FVector4(X + (L % GridColumns) * Cell.X, Y + (L / GridColumns) * Cell.Y, Cell.X, Cell.Y);
				}
				const int32 GridRows = (LeavesPerGrid + GridColumns - 1) / GridColumns;
				X += Cell.X * GridColumns;
				RowHeight = FMath::Max(RowHeight, Cell.Y * GridRows);
			}
			Y += RowHeight;
		}
		benchmark::DoNotOptimize(Rects.GetData());
	}
}
BENCHMARK(PlainStackAndGridFormulas);
}

BENCHMARK_MAIN();
