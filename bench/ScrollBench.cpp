// The scroll views' per-frame work: one inertia step of 1,000 coasting views, beside a plain loop
// that applies the same exponential decay and writes the same content positions; one view flung
// past its end again and again for 10,000 frames (decay, brake and elastic return), beside the same
// formulas on two doubles; 1,000 idle views ticking; and the recycle pass of a 100,000-item list,
// moved by one row, dragged a line per frame and jumped to its end, beside writing one cell's
// position directly.
#include "BenchGameWorld.h"

#include <cmath>
#include <cstddef>

#include "BenchAllocationCounter.h"

#include "Assets/VessaUISpriteData.h"
#include "Core/VessaCanvas.h"
#include "Core/VessaGUISettings.h"
#include "Engine/Engine.h"
#include "Engine/GameInstance.h"
#include "Engine/World.h"
#include "Interaction/UIListEntry.h"
#include "Interaction/UIListView.h"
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

// Counts the cells the list fills, so a pass reports how much of its pool it rebound.
class UScrollBenchListView : public UUIListView
{
	UCLASS_BODY(UScrollBenchListView, UUIListView, ScrollBench)

public:
	void SetCell_Implementation(UVessaUIBehaviour* Component, int32 Index) override
	{
		++SetCellCalls;
		Super::SetCell_Implementation(Component, Index);
	}

	int64 SetCellCalls = 0;
};

class UScrollBenchItem : public UObject
{
	UCLASS_BODY(UScrollBenchItem, UObject, ScrollBench)
};

namespace
{
constexpr int32 ViewCount = 1000;
constexpr int32 ListItemCount = 100000;
constexpr int32 FlingFrames = 10000;
constexpr double FlingSpeed = 5000.0;
constexpr float FrameSeconds = 1.f / 60.f;

struct FScrollScene : FBenchGameWorld
{
	FScrollScene()
		: FBenchGameWorld(EEngine::Started)
	{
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
		// Content 300 in a 200 viewport: a hard fling overshoots either end by hundreds of units.
		UVessaWidget* FlingView = MakeWidget(Root, 200.f, 200.f);
		FlingContent = MakeWidget(FlingView, 200.f, 300.f);
		Fling = FlingView->AddComponent<UUIScrollView>();
		Fling->SetVertical(true);
		Fling->SetHorizontal(false);
		Fling->SetAllowOverscroll(true);
		Fling->SetContent(FlingContent);

		UVessaWidget* ItemsView = MakeWidget(Root, 200.f, 200.f);
		UVessaWidget* ItemsContent = MakeWidget(ItemsView, 200.f, 200.f);
		ItemsContent->SetPivot(FVector2D(0, 1));
		UVessaWidget* EntryTemplate = MakeWidget(ItemsContent, 200.f, 20.f);
		EntryTemplate->AddComponent<UUIListEntry>();
		Items = ItemsView->AddComponent<UScrollBenchListView>();
		Items->SetHorizontal(false);
		Items->SetContent(ItemsContent);
		Items->SetCellTemplate(EntryTemplate);

		UVessaWidget::RegisterHierarchy(Root);
		List->SetDataSource(Source);
		for (UUIScrollView* Scroll : Views)
		{
			Scroll->ScrollToStart();
		}
		// A frame, so that the world has a frame time for the views to read and the components start.
		World->Tick(LEVELTICK_All, FrameSeconds);
		TArray<UObject*> ItemObjects;
		ItemObjects.Reserve(ListItemCount);
		for (int32 Index = 0; Index < ListItemCount; ++Index)
		{
			ItemObjects.Add(NewObject<UScrollBenchItem>(World));
		}
		Items->SetListItems(ItemObjects);
		World->Tick(LEVELTICK_All, FrameSeconds);
	}
	~FScrollScene()
	{
		Source->RemoveFromRoot();
		Root->RemoveFromRoot();
	}

	UVessaWidget* MakeWidget(UVessaWidget* Parent, float Width, float Height)
	{
		UVessaWidget* Widget = NewObject<UVessaWidget>(World);
		Widget->SetParent(Parent);
		Widget->SetWidth(Width);
		Widget->SetHeight(Height);
		return Widget;
	}

	UVessaWidget* Root = nullptr;
	TArray<UUIScrollView*> Views;
	TArray<UVessaWidget*> Contents;
	UVessaWidget* ListContent = nullptr;
	UUIRecyclableScrollView* List = nullptr;
	UScrollBenchSource* Source = nullptr;
	UVessaWidget* FlingContent = nullptr;
	UUIScrollView* Fling = nullptr;
	UScrollBenchListView* Items = nullptr;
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

// One view flung past an end whenever it comes to rest, in alternating directions, for 10,000 frames
// of a fixed step: coasting decay, braking outside the range and the elastic return with its snap.
void BM_FlingPastEndTenThousandFrames(benchmark::State& State)
{
	FScrollScene& S = Scene();
	uint64_t Allocations = 0;
	int64_t Flings = 0;
	for (auto _ : State)
	{
		const uint64_t Before = GAllocations.load();
		double Direction = 1.0;
		for (int32 Frame = 0; Frame < FlingFrames; ++Frame)
		{
			if (!S.Fling->IsMoving())
			{
				S.Fling->SetVelocity(FVector2D(0.0, FlingSpeed * Direction));
				Direction = -Direction;
				++Flings;
			}
			S.Fling->UpdateInertia(FrameSeconds);
		}
		Allocations += GAllocations.load() - Before;
		benchmark::ClobberMemory();
	}
	ReportPer(State, FlingFrames, Allocations, "ns_per_frame");
	State.counters["flings_per_run"] = static_cast<double>(Flings) / static_cast<double>(State.iterations());
}
BENCHMARK(BM_FlingPastEndTenThousandFrames)->Unit(benchmark::kMicrosecond);

// The floor: the same decay, brake, elastic return and snap on one position and one speed.
void BM_PlainFlingFormulasOnTwoDoubles(benchmark::State& State)
{
	const double Lo = 0.0;
	const double Hi = 100.0;
	const double Decay = std::exp(-0.135 * 50.0 * FrameSeconds);
	const double Elastic = std::exp(-10.0 * FrameSeconds);
	int64_t Flings = 0;
	for (auto _ : State)
	{
		double X = 0.0;
		double V = 0.0;
		double Direction = 1.0;
		for (int32 Frame = 0; Frame < FlingFrames; ++Frame)
		{
			if (V == 0.0 && X >= Lo && X <= Hi)
			{
				V = FlingSpeed * Direction;
				Direction = -Direction;
				++Flings;
			}
			const double Target = X < Lo ? Lo : (X > Hi ? Hi : X);
			const double D = X - Target;
			if (std::fabs(D) > 0.01)
			{
				if (V != 0.0 && (V > 0.0) == (D > 0.0))
				{
					V -= std::fabs(D) * 50.0 * (V > 0.0 ? 1.0 : -1.0) * FrameSeconds;
					X += V * FrameSeconds;
				}
				else
				{
					V = 0.0;
					const double Remaining = D * Elastic;
					X = std::fabs(Remaining) >= 0.01 ? Target + Remaining : Target;
				}
			}
			else if (std::fabs(V) > 0.01)
			{
				V *= Decay;
				X += V * FrameSeconds;
			}
			else
			{
				V = 0.0;
			}
		}
		benchmark::DoNotOptimize(X);
		benchmark::DoNotOptimize(V);
	}
	State.SetItemsProcessed(State.iterations() * FlingFrames);
	State.counters["ns_per_frame"] = benchmark::Counter(static_cast<double>(FlingFrames) * State.iterations(), benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
	State.counters["flings_per_run"] = static_cast<double>(Flings) / static_cast<double>(State.iterations());
}
BENCHMARK(BM_PlainFlingFormulasOnTwoDoubles)->Unit(benchmark::kMicrosecond);

// What a frame costs 1,000 views that are neither dragged nor coasting.
void BM_IdleScrollViewsTick(benchmark::State& State)
{
	FScrollScene& S = Scene();
	for (UUIScrollView* Scroll : S.Views)
	{
		Scroll->SetVelocity(FVector2D(0.0, 0.0));
	}
	uint64_t Allocations = 0;
	for (auto _ : State)
	{
		const uint64_t Before = GAllocations.load();
		for (UUIScrollView* Scroll : S.Views)
		{
			Scroll->Tick(FrameSeconds);
		}
		Allocations += GAllocations.load() - Before;
		benchmark::ClobberMemory();
	}
	ReportPer(State, ViewCount, Allocations, "ns_per_view");
}
BENCHMARK(BM_IdleScrollViewsTick)->Unit(benchmark::kMicrosecond);

// A list of 100,000 item objects dragged steadily one line (20 units) per frame, turning at the ends.
void BM_ListViewDragOneLinePerFrame(benchmark::State& State)
{
	FScrollScene& S = Scene();
	const double End = S.Items->GetScrollableExtent().Y;
	double Offset = 0.0;
	double Step = 20.0;
	int64_t Passes = 0;
	const int64_t CallsBefore = S.Items->SetCellCalls;
	uint64_t Allocations = 0;
	for (auto _ : State)
	{
		const uint64_t Before = GAllocations.load();
		if (Offset + Step > End || Offset + Step < 0.0)
		{
			Step = -Step;
		}
		Offset += Step;
		S.Items->SetScrollOffset(FVector2D(0.0, Offset));
		++Passes;
		Allocations += GAllocations.load() - Before;
	}
	ReportPer(State, 1, Allocations, "ns_per_pass");
	State.counters["set_cell_per_pass"] = static_cast<double>(S.Items->SetCellCalls - CallsBefore) / static_cast<double>(Passes);
}
BENCHMARK(BM_ListViewDragOneLinePerFrame)->Unit(benchmark::kMicrosecond);

// The same list jumped from its start to its end and back: every pass moves every line it passes,
// filling a cell for each item on the way.
void BM_ListViewJumpToEnd(benchmark::State& State)
{
	FScrollScene& S = Scene();
	const double End = S.Items->GetScrollableExtent().Y;
	bool bAtEnd = false;
	int64_t Passes = 0;
	const int64_t CallsBefore = S.Items->SetCellCalls;
	uint64_t Allocations = 0;
	for (auto _ : State)
	{
		const uint64_t Before = GAllocations.load();
		bAtEnd = !bAtEnd;
		S.Items->SetScrollOffset(FVector2D(0.0, bAtEnd ? End : 0.0));
		++Passes;
		Allocations += GAllocations.load() - Before;
	}
	ReportPer(State, 1, Allocations, "ns_per_pass");
	State.counters["set_cell_per_pass"] = static_cast<double>(S.Items->SetCellCalls - CallsBefore) / static_cast<double>(Passes);
}
BENCHMARK(BM_ListViewJumpToEnd)->Unit(benchmark::kMicrosecond);

// The floor of a jump's landing: the pool's cells placed and filled by hand with the items the
// start or the end of the list shows.
void BM_PlainPoolRefill(benchmark::State& State)
{
	FScrollScene& S = Scene();
	const TArray<FUIRecyclableScrollViewCellContainer> Cells = S.Items->GetCacheCellList();
	const int32 Pool = Cells.Num();
	bool bAtEnd = false;
	uint64_t Allocations = 0;
	for (auto _ : State)
	{
		const uint64_t Before = GAllocations.load();
		bAtEnd = !bAtEnd;
		const int32 First = bAtEnd ? ListItemCount - Pool : 0;
		for (int32 Index = 0; Index < Pool; ++Index)
		{
			const FUIRecyclableScrollViewCellContainer& Cell = Cells[Index];
			const FVector2D Position = Cell.Widget->GetAnchoredPosition();
			Cell.Widget->SetAnchoredPosition(FVector2D(Position.X, -20.0 * (First + Index) - 10.0));
			IUIRecyclableScrollViewDataSource::Execute_SetCell(S.Items, Cell.CellComponent, First + Index);
		}
		Allocations += GAllocations.load() - Before;
	}
	ReportPer(State, 1, Allocations, "ns_per_pass");
	// The cells were moved behind the list's back: it lays them out again.
	S.Items->SetScrollOffset(FVector2D(0.0, 0.0));
	S.Items->RecreateList();
}
BENCHMARK(BM_PlainPoolRefill)->Unit(benchmark::kMicrosecond);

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
