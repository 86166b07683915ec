// The scroll views' per-frame work: one inertia step of 1,000 coasting views, beside a plain loop
// that applies the same exponential decay and writes the same content positions; and the recycle
// pass of a 100,000-item list moved by one row, beside writing one cell's position directly.
#include <cmath>
#include <cstddef>

#include "BenchAllocationCounter.h"

#include "Assets/VessaUISpriteData.h"
#include "Core/VessaCanvas.h"
#include "Core/VessaGUISettings.h"
#include "Engine/Engine.h"
#include "Engine/GameInstance.h"
#include "Engine/World.h"
#include "Interaction/UIRecyclableScrollView.h"
#include "Interaction/UIScrollView.h"
#include "UObject/UObjectGlobals.h"

#include <benchmark/benchmark.h>

class UScrollBenchCell : public UVessaUIBehaviour, public IUIRecyclableScrollViewCell
{
	UCLASS_BODY(UScrollBenchCell, UVessaUIBehaviour, ScrollBench)
	IMPLEMENTS_INTERFACE(IUIRecyclableScrollViewCell)
};

class UScrollBenchSource : public UObject, public IUIRecyclableScrollViewDataSource
{
	UCLASS_BODY(UScrollBenchSource, UObject, ScrollBench)
	IMPLEMENTS_INTERFACE(IUIRecyclableScrollViewDataSource)

public:
	int32 GetItemCount_Implementation() override { return 100000; }
	void SetCell_Implementation(UVessaUIBehaviour*, int32 Index) override { LastIndex = Index; }

	int32 LastIndex = 0;
};

namespace
{
constexpr int32 ViewCount = 1000;
constexpr float FrameSeconds = 1.f / 60.f;

struct FScrollScene
{
	FScrollScene()
	{
		Engine = NewObject<UEngine>(GetTransientPackage(), UEngine::StaticClass());
		Engine->AddToRoot();
		Engine->Init();
		GEngine = Engine;
		GameInstance = NewObject<UGameInstance>(GetTransientPackage(), UGameInstance::StaticClass());
		GameInstance->AddToRoot();
		GameInstance->Init();
		World = UWorld::CreateWorld(EWorldType::Game, false, NAME_None, GameInstance);
		World->AddToRoot();
		GameInstance->SetWorld(World);
		World->BeginPlay();
		Root = NewObject<UVessaWidget>(World);
		Root->AddToRoot();
		Root->AddCanvasComponent();
		Root->SetWidth(800.f);
		Root->SetHeight(600.f);
		for (int32 Index = 0; Index < ViewCount; ++Index)
		{
			UVessaWidget* View = MakeWidget(Root, 200.f, 200.f);
			UVessaWidget* Content = MakeWidget(View, 200.f, 1.0e7f);
			UUIScrollView* Scroll = View->AddComponent<UUIScrollView>();
			Scroll->SetVertical(true);
			Scroll->SetHorizontal(false);
			Scroll->SetContent(Content);
			Views.Add(Scroll);
			Contents.Add(Content);
		}

		UVessaWidget* ListView = MakeWidget(Root, 200.f, 200.f);
		ListContent = MakeWidget(ListView, 200.f, 200.f);
		ListContent->SetPivot(FVector2D(0, 1));
		UVessaWidget* Template = MakeWidget(ListContent, 200.f, 20.f);
		Template->AddComponent<UScrollBenchCell>();
		Source = NewObject<UScrollBenchSource>(World);
		Source->AddToRoot();
		List = ListView->AddComponent<UUIRecyclableScrollView>();
		List->SetHorizontal(false);
		List->SetContent(ListContent);
		List->SetCellTemplate(Template);
		UVessaWidget::RegisterHierarchy(Root);
		List->SetDataSource(Source);
		for (UUIScrollView* Scroll : Views)
		{
			Scroll->ScrollToStart();
		}
		// A frame, so that the world has a frame time for the views to read.
		World->Tick(LEVELTICK_All, FrameSeconds);
	}
	~FScrollScene()
	{
		Source->RemoveFromRoot();
		Root->RemoveFromRoot();
		World->DestroyWorld(false);
		World->RemoveFromRoot();
		GameInstance->Shutdown();
		GameInstance->RemoveFromRoot();
		Engine->PreExit();
		Engine->RemoveFromRoot();
		GEngine = nullptr;
	}

	UVessaWidget* MakeWidget(UVessaWidget* Parent, float Width, float Height)
	{
		UVessaWidget* Widget = NewObject<UVessaWidget>(World);
		Widget->SetParent(Parent);
		Widget->SetWidth(Width);
		Widget->SetHeight(Height);
		return Widget;
	}

	UEngine* Engine = nullptr;
	UGameInstance* GameInstance = nullptr;
	UWorld* World = nullptr;
	UVessaWidget* Root = nullptr;
	TArray<UUIScrollView*> Views;
	TArray<UVessaWidget*> Contents;
	UVessaWidget* ListContent = nullptr;
	UUIRecyclableScrollView* List = nullptr;
	UScrollBenchSource* Source = nullptr;
};

FScrollScene& Scene()
{
	static FScrollScene Instance;
	return Instance;
}

void ReportPer(benchmark::State& State, int64_t Items, uint64_t Allocations, const char* Name)
{
	State.SetItemsProcessed(State.iterations() * Items);
	State.counters[Name] = benchmark::Counter(static_cast<double>(Items) * State.iterations(), benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
	State.counters["allocs_per_item"] = static_cast<double>(Allocations) / (static_cast<double>(State.iterations()) * Items);
}

// Every view coasts from the same speed: velocity set, one inertia step.
void BM_ScrollViewInertiaStep(benchmark::State& State)
{
	FScrollScene& S = Scene();
	uint64_t Allocations = 0;
	for (auto _ : State)
	{
		const uint64_t Before = GAllocations.load();
		for (UUIScrollView* Scroll : S.Views)
		{
			Scroll->SetVelocity(FVector2D(0.0, 600.0));
			Scroll->UpdateInertia(FrameSeconds);
		}
		Allocations += GAllocations.load() - Before;
		benchmark::ClobberMemory();
	}
	ReportPer(State, ViewCount, Allocations, "ns_per_view");
}
BENCHMARK(BM_ScrollViewInertiaStep)->Unit(benchmark::kMicrosecond);

// The floor: the same decay and the same position write, with no range, readiness or events.
void BM_PlainDecayAndPositionWrite(benchmark::State& State)
{
	FScrollScene& S = Scene();
	uint64_t Allocations = 0;
	const double Decay = std::exp(-0.135 * 50.0 * FrameSeconds);
	for (auto _ : State)
	{
		const uint64_t Before = GAllocations.load();
		for (UVessaWidget* Content : S.Contents)
		{
			const double Velocity = 600.0 * Decay;
			const FVector Location = Content->GetRelativeLocation();
			Content->SetRelativeLocation(FVector(Location.X, Location.Y, Location.Z + Velocity * FrameSeconds));
		}
		Allocations += GAllocations.load() - Before;
		benchmark::ClobberMemory();
	}
	ReportPer(State, ViewCount, Allocations, "ns_per_view");
}
BENCHMARK(BM_PlainDecayAndPositionWrite)->Unit(benchmark::kMicrosecond);

// One row forward and back: each offset change recycles one line of the 12-cell pool.
void BM_RecycleOneRow(benchmark::State& State)
{
	FScrollScene& S = Scene();
	uint64_t Allocations = 0;
	double Offset = 0.0;
	for (auto _ : State)
	{
		const uint64_t Before = GAllocations.load();
		Offset = Offset > 0.0 ? 0.0 : 25.0;
		S.List->SetScrollOffset(FVector2D(0.0, Offset));
		Allocations += GAllocations.load() - Before;
		benchmark::DoNotOptimize(S.Source->LastIndex);
	}
	ReportPer(State, 1, Allocations, "ns_per_move");
}
BENCHMARK(BM_RecycleOneRow)->Unit(benchmark::kMicrosecond);

// The floor: the content and one cell moved by hand.
void BM_PlainContentAndCellMove(benchmark::State& State)
{
	FScrollScene& S = Scene();
	UVessaWidget* Cell = S.List->GetCacheCellList()[0].Widget;
	uint64_t Allocations = 0;
	double Offset = 0.0;
	for (auto _ : State)
	{
		const uint64_t Before = GAllocations.load();
		Offset = Offset > 0.0 ? 0.0 : 25.0;
		const FVector Location = S.ListContent->GetRelativeLocation();
		S.ListContent->SetRelativeLocation(FVector(Location.X, Location.Y, Offset));
		const FVector2D Position = Cell->GetAnchoredPosition();
		Cell->SetAnchoredPosition(FVector2D(Position.X, Offset > 0.0 ? -250.0 : -10.0));
		Allocations += GAllocations.load() - Before;
		benchmark::ClobberMemory();
	}
	ReportPer(State, 1, Allocations, "ns_per_move");
}
BENCHMARK(BM_PlainContentAndCellMove)->Unit(benchmark::kMicrosecond);
}

BENCHMARK_MAIN();
