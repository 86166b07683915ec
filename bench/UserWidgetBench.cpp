// Making a user widget from its class's design tree of 1,000 widgets: the tree instantiation
// alone (template copy, reference repair, member filling) and the whole creation (with the
// widget's initialisation and registration), beside the object system's own floor, a
// DuplicateObject of the same archetype tree. Allocations per instantiation are counted. Then a
// for-each adapter reordering its kept copies, per copy at two list lengths.
#include "CoreGlobals.h"
#include "Engine/World.h"
#include "UObject/ObjectDuplication.h"
#include "UObject/ScriptClass.h"
#include "UObject/UObjectGlobals.h"
#include "UserWidget/VessaUIForAdapter.h"
#include "UserWidget/VessaUserWidget.h"
#include "UserWidget/VessaWidgetGeneratedClass.h"

#include <algorithm>

#include <benchmark/benchmark.h>

#include "BenchAllocationCounter.h"

class UBenchAdapterOwner : public UVessaUserWidget
{
	UCLASS_BODY(UBenchAdapterOwner, UVessaUserWidget, UserWidgetBench)

public:
	UPROPERTY(Items)
	TArray<TObjectPtr<UObject>> Items;
};

namespace
{
constexpr int32 TreeSize = 1000;

// A generated class whose design tree is a root and 999 widgets, ten children per widget,
// breadth first, each with its own display name, as the asset loader leaves it: archetypes
// inside the class object.
UVessaWidgetGeneratedClass* MakeDesignClass()
{
	UVessaWidgetGeneratedClass* Class = static_cast<UVessaWidgetGeneratedClass*>(
		UE::CoreUObject::CreateScriptClass(UVessaUserWidget::StaticClass(), TEXT("WBP_Bench1000_C"), nullptr, UVessaWidgetGeneratedClass::StaticClass()));
	UVessaWidgetTree* Tree = NewObject<UVessaWidgetTree>(Class, FName(TEXT("WidgetTree")), RF_ArchetypeObject);
	Class->WidgetTree = Tree;
	TArray<UVessaWidget*> All;
	for (int32 Index = 0; Index < TreeSize; ++Index)
	{
		const FString Name = FString::Printf(TEXT("W%d"), Index);
		UVessaWidget* Widget = NewObject<UVessaWidget>(Tree, UVessaWidget::StaticClass(), FName(*Name), RF_ArchetypeObject);
		Widget->SetDisplayName(Name);
		if (Index == 0)
		{
			Tree->RootWidget = Widget;
		}
		else
		{
			Widget->SetParentBeforeAwake(All[(Index - 1) / 10]);
		}
		All.Add(Widget);
	}
	return Class;
}

struct FBenchScene
{
	UWorld* World = nullptr;
	UVessaWidgetGeneratedClass* Class = nullptr;
	FBenchScene()
	{
		World = UWorld::CreateWorld(EWorldType::Game, false, FName(TEXT("UserWidgetBench")));
		World->AddToRoot();
		World->BeginPlay();
		Class = MakeDesignClass();
	}
	~FBenchScene()
	{
		World->DestroyWorld(false);
		World->RemoveFromRoot();
		CollectGarbage();
	}
};

FBenchScene& Scene()
{
	static FBenchScene Value;
	return Value;
}

void Report(benchmark::State& State, uint64_t Allocations)
{
	State.SetItemsProcessed(State.iterations() * TreeSize);
	State.counters["allocs_per_instantiation"] = benchmark::Counter(static_cast<double>(Allocations), benchmark::Counter::kAvgIterations);
}

// Between batches the made trees are collected, outside the timing.
void CollectEvery(benchmark::State& State, int64_t& Made)
{
	if (++Made % 64 == 0)
	{
		State.PauseTiming();
		CollectGarbage();
		State.ResumeTiming();
	}
}

void BM_InstantiateWidgetTree(benchmark::State& State)
{
	FBenchScene& Bench = Scene();
	uint64_t Allocations = 0;
	int64_t Made = 0;
	for (auto _ : State)
	{
		State.PauseTiming();
		UVessaUserWidget* Widget = NewObject<UVessaUserWidget>(Bench.World, Bench.Class);
		State.ResumeTiming();
		const uint64_t Before = GAllocations.load(std::memory_order_relaxed);
		UVessaUserWidget::InstantiateWidgetTree(Widget, Bench.Class, Bench.Class->WidgetTree);
		Allocations += GAllocations.load(std::memory_order_relaxed) - Before;
		benchmark::DoNotOptimize(Widget->GetWidgetTree());
		State.PauseTiming();
		Widget->MarkAsGarbage();
		State.ResumeTiming();
		CollectEvery(State, Made);
	}
	Report(State, Allocations);
}
BENCHMARK(BM_InstantiateWidgetTree)->Unit(benchmark::kMillisecond);

void BM_CreateWidgetInstance(benchmark::State& State)
{
	FBenchScene& Bench = Scene();
	uint64_t Allocations = 0;
	int64_t Made = 0;
	for (auto _ : State)
	{
		const uint64_t Before = GAllocations.load(std::memory_order_relaxed);
		UVessaUserWidget* Widget = UVessaUserWidget::CreateWidgetInstance(Bench.World, Bench.Class);
		Allocations += GAllocations.load(std::memory_order_relaxed) - Before;
		benchmark::DoNotOptimize(Widget);
		State.PauseTiming();
		Widget->DestroyWidget();
		State.ResumeTiming();
		CollectEvery(State, Made);
	}
	Report(State, Allocations);
}
BENCHMARK(BM_CreateWidgetInstance)->Unit(benchmark::kMillisecond);

// The floor: the object system duplicating the same archetype tree, nothing else.
void BM_DuplicateObjectFloor(benchmark::State& State)
{
	FBenchScene& Bench = Scene();
	uint64_t Allocations = 0;
	int64_t Made = 0;
	for (auto _ : State)
	{
		const uint64_t Before = GAllocations.load(std::memory_order_relaxed);
		UVessaWidgetTree* Copy = DuplicateObject(Bench.Class->WidgetTree.Get(), Bench.World);
		Allocations += GAllocations.load(std::memory_order_relaxed) - Before;
		benchmark::DoNotOptimize(Copy);
		State.PauseTiming();
		Copy->MarkAsGarbage();
		State.ResumeTiming();
		CollectEvery(State, Made);
	}
	Report(State, Allocations);
}
BENCHMARK(BM_DuplicateObjectFloor)->Unit(benchmark::kMillisecond);

// Reversing the items keeps every copy and moves all of them: the cost per copy must not grow
// with the length of the list.
void BM_ForAdapterReorderCopies(benchmark::State& State)
{
	const int32 Count = int32(State.range(0));
	UWorld* World = UWorld::CreateWorld(EWorldType::Game, false, FName(TEXT("ForAdapterBench")));
	World->AddToRoot();
	World->BeginPlay();
	UBenchAdapterOwner* Owner = NewObject<UBenchAdapterOwner>(World);
	UVessaWidget* List = NewObject<UVessaWidget>(World);
	List->SetDisplayName(TEXT("List"));
	UVessaWidget* Row = NewObject<UVessaWidget>(World);
	Row->SetDisplayName(TEXT("Row"));
	Row->SetParentBeforeAwake(List);
	FVessaWidgetEachBinding Binding;
	Binding.HostWidgetName = TEXT("List");
	Binding.TemplateWidgetName = TEXT("Row");
	Binding.SourceName = TEXT("Items");
	Binding.bInPanel = true;
	for (int32 Index = 0; Index < Count; ++Index)
	{
		Owner->Items.Add(NewObject<UObject>(World));
	}
	UVessaUIForAdapter* Adapter = NewObject<UVessaUIForAdapter>(Owner);
	Adapter->Initialize(Owner, Binding, List, Row);
	if (Adapter->GetCopies().Num() != Count)
	{
		State.SkipWithError("the adapter made no copy per item");
	}
	for (auto _ : State)
	{
		std::reverse(Owner->Items.GetData(), Owner->Items.GetData() + Owner->Items.Num());
		Adapter->Refresh();
		benchmark::DoNotOptimize(Adapter->GetCopies().Num());
	}
	State.SetItemsProcessed(int64_t(State.iterations()) * Count);
	World->DestroyWorld(false);
	World->RemoveFromRoot();
	CollectGarbage();
}
BENCHMARK(BM_ForAdapterReorderCopies)->Arg(200)->Arg(2000)->Unit(benchmark::kMillisecond);
}

BENCHMARK_MAIN();
