// The widget core's hot paths: moving a subtree every frame (notices at once or deferred to the
// manager's flush), the render-canvas lookup and redraw marks every canvas update makes, and
// tearing a large tree down beside freeing as many blocks of a widget's size.
#include "Core/VessaCanvas.h"
#include "Core/VessaGUIConsoleVariables.h"
#include "Core/VessaObjectDeletionEpoch.h"
#include "Core/VessaUIManagerWorldSubsystem.h"
#include "Core/VessaWidget.h"
#include "UObject/UObjectGlobals.h"

#include <benchmark/benchmark.h>

#include <malloc.h>

#include <climits>
#include <vector>

namespace
{
// A root with Count widgets below it, ten children per widget, breadth first.
UVessaWidget* BuildTree(UObject* Outer, int32 Count, TArray<UVessaWidget*>* OutAll = nullptr)
{
	UVessaWidget* Root = NewObject<UVessaWidget>(Outer);
	TArray<UVessaWidget*> All{Root};
	for (int32 Index = 0; Index < Count; ++Index)
	{
		UVessaWidget* Child = NewObject<UVessaWidget>(Outer);
		All[Index / 10]->AddChild(Child);
		All.Add(Child);
	}
	if (OutAll)
	{
		*OutAll = All;
	}
	return Root;
}

void MoveSubtree(benchmark::State& State, int32 Defer)
{
	const int32 Old = CVarVessaUIDeferTransformNotifications.GetValueOnGameThread();
	CVarVessaUIDeferTransformNotifications->Set(Defer);
	UVessaUIManagerWorldSubsystem* Manager = NewObject<UVessaUIManagerWorldSubsystem>();
	Manager->AddToRoot();
	UVessaWidget* Root = BuildTree(Manager, 1000);
	Root->AddCanvasComponent();
	UVessaWidget::RegisterHierarchy(Root);
	Manager->FlushTransformNotifications();
	double Y = 0;
	for (auto _ : State)
	{
		// Two moves a frame: the second is spared by the stale and pending flags.
		Root->SetRelativeLocation(FVector(0, Y += 1, 0));
		Root->SetRelativeLocation(FVector(0, Y += 1, 0));
		Manager->Tick(0.016f);
	}
	State.SetItemsProcessed(State.iterations() * 1001);
	Root->DestroyWidget();
	Manager->RemoveFromRoot();
	CollectGarbage();
	CVarVessaUIDeferTransformNotifications->Set(Old);
}

void BM_MoveSubtree1000_Immediate(benchmark::State& State)
{
	MoveSubtree(State, 0);
}
BENCHMARK(BM_MoveSubtree1000_Immediate);

void BM_MoveSubtree1000_Deferred(benchmark::State& State)
{
	MoveSubtree(State, 1);
}
BENCHMARK(BM_MoveSubtree1000_Deferred);

struct FCanvasTree
{
	FCanvasTree()
	{
		Holder = NewObject<UVessaUIManagerWorldSubsystem>();
		Holder->AddToRoot();
		Root = BuildTree(Holder, 10000, &All);
		Root->AddCanvasComponent();
		UVessaWidget::RegisterHierarchy(Root);
		VessaGUI::EnsureObjectDeletionTracking();
		for (UVessaWidget* W : All)
		{
			W->GetRenderCanvasKept();
		}
	}
	~FCanvasTree()
	{
		Root->DestroyWidget();
		Holder->RemoveFromRoot();
		CollectGarbage();
	}
	UVessaUIManagerWorldSubsystem* Holder;
	UVessaWidget* Root;
	TArray<UVessaWidget*> All;
};

void BM_GetRenderCanvas10000(benchmark::State& State)
{
	FCanvasTree Tree;
	for (auto _ : State)
	{
		for (UVessaWidget* W : Tree.All)
		{
			benchmark::DoNotOptimize(W->GetRenderCanvas());
		}
	}
	State.SetItemsProcessed(State.iterations() * Tree.All.Num());
}
BENCHMARK(BM_GetRenderCanvas10000);

void BM_MarkWidgetDirty10000(benchmark::State& State)
{
	FCanvasTree Tree;
	UVessaCanvas* Canvas = Tree.Root->GetCanvasComponent();
	for (auto _ : State)
	{
		for (UVessaWidget* W : Tree.All)
		{
			W->MarkWidgetDirty(false);
		}
		Canvas->ClearUpdateMarks();
	}
	State.SetItemsProcessed(State.iterations() * Tree.All.Num());
}
BENCHMARK(BM_MarkWidgetDirty10000);

void BM_DestroyTree10000(benchmark::State& State)
{
	UVessaUIManagerWorldSubsystem* Holder = NewObject<UVessaUIManagerWorldSubsystem>();
	Holder->AddToRoot();
	for (auto _ : State)
	{
		State.PauseTiming();
		UVessaWidget* Root = BuildTree(Holder, 10000);
		UVessaWidget::RegisterHierarchy(Root);
		State.ResumeTiming();
		Root->DestroyWidget();
		State.PauseTiming();
		CollectGarbage();
		State.ResumeTiming();
	}
	State.SetItemsProcessed(State.iterations() * 10001);
	Holder->RemoveFromRoot();
}
BENCHMARK(BM_DestroyTree10000)->Unit(benchmark::kMillisecond)->Iterations(5);

// The floor of the teardown: as many blocks of a widget's size freed with a plain delete.
void BM_PlainDeleteFloor10000(benchmark::State& State)
{
	// The frees alone, never the heap handing its freed top back to the system: that happens
	// only where nothing before this grew the heap and left it so (object memory is not taken
	// from this heap), and it is ten times the frees.
	mallopt(M_TRIM_THRESHOLD, INT_MAX);
	std::vector<char*> Blocks(10001, nullptr);
	for (auto _ : State)
	{
		State.PauseTiming();
		for (char*& Block : Blocks)
		{
			Block = new char[sizeof(UVessaWidget)];
			benchmark::DoNotOptimize(Block);
		}
		State.ResumeTiming();
		for (char* Block : Blocks)
		{
			delete[] Block;
		}
	}
	State.SetItemsProcessed(State.iterations() * 10001);
}
BENCHMARK(BM_PlainDeleteFloor10000)->Unit(benchmark::kMillisecond)->Iterations(5);
}

BENCHMARK_MAIN();
