// The UI library routines beside their floors in the same run:
// - DuplicateWidget of a 1,000-widget subtree (each widget with a visual, a component and, under
//   its stacking parent, a panel slot) beside the object system's DuplicateObject of the same
//   objects; time and allocations per copy.
// - RelocateFocusFrom on a panel of 1,000 selectables holding two users' focus, so that each
//   user's scope default (its first selectable, outside the panel) is resolved and focused,
//   beside a plain loop that picks the nearest of the same 1,000 rectangles.
#include "Core/VessaUIInputServices.h"
#include "Core/VessaWidget.h"
#include "Engine/GameInstance.h"
#include "Engine/LocalPlayer.h"
#include "Engine/World.h"
#include "Layout/VessaLayoutContainerStackBox.h"
#include "Math/Box2D.h"
#include "Library/VessaFocusSnapshot.h"
#include "Library/VessaNamedSlotHost.h"
#include "Library/VessaUIBPLibrary.h"
#include "UObject/ObjectDuplication.h"
#include "UISelectable.h"
#include "UObject/UObjectGlobals.h"
#include "VessaUINavigationScope.h"
#include "VessaUINavigationStack.h"
#include "Visuals/VessaVisualEmpty.h"

#include <benchmark/benchmark.h>

#include <limits>

#include "BenchAllocationCounter.h"

namespace
{
constexpr int32 SubtreeSize = 1000;

struct FLibraryBenchScene
{
	FLibraryBenchScene()
	{
		GameInstance = NewObject<UGameInstance>(GetTransientPackage(), UGameInstance::StaticClass());
		GameInstance->AddToRoot();
		GameInstance->Init();
		World = UWorld::CreateWorld(EWorldType::Game, false, NAME_None, GameInstance);
		World->AddToRoot();
		GameInstance->SetWorld(World);
		FString Error;
		GameInstance->CreateLocalPlayer(0, Error, false);
		GameInstance->CreateLocalPlayer(1, Error, false);
		World->BeginPlay();

		// Ten children per widget, breadth first; every parent stacks its children.
		Parent = Make(nullptr);
		Source = Make(nullptr);
		All = {Source};
		for (int32 Index = 1; Index < SubtreeSize; ++Index)
		{
			UVessaWidget* Holder = All[(Index - 1) / 10];
			if (!Holder->GetLayoutContainer())
			{
				Holder->CreateNewLayoutContainer(UVessaLayoutContainerStackBox::StaticClass());
			}
			All.Add(Make(Holder));
		}
		UVessaWidget::RegisterHierarchy(Source);
		UVessaWidget::RegisterHierarchy(Parent);

		// Focus: each user's scope holds its default first, then the panel of 1,000 selectable
		// rectangles in a grid.
		UVessaWidget* ScopeOne = NewObject<UVessaWidget>(World);
		UVessaWidget* ScopeZero = NewObject<UVessaWidget>(World);
		ScopeOne->AddChild(ScopeZero);
		Default = NewObject<UVessaWidget>(World);
		Default->SetSizeDelta(FVector2D(20, 10));
		Default->AddComponent<UUISelectable>();
		ScopeZero->AddChild(Default);
		Panel = NewObject<UVessaWidget>(World);
		ScopeZero->AddChild(Panel);
		for (int32 Index = 0; Index < SubtreeSize; ++Index)
		{
			UVessaWidget* Item = NewObject<UVessaWidget>(World);
			Item->SetSizeDelta(FVector2D(20, 10));
			Item->SetAnchoredPosition(FVector2D((Index % 40) * 25.0, (Index / 40) * 15.0));
			Item->AddComponent<UUISelectable>();
			Panel->AddChild(Item);
			Items.Add(Item);
			Rects.Add(FBox2D(FVector2D((Index % 40) * 25.0, (Index / 40) * 15.0), FVector2D((Index % 40) * 25.0 + 20, (Index / 40) * 15.0 + 10)));
		}
		UVessaWidget::RegisterHierarchy(ScopeOne);
		Services = UVessaUIInputServices::Get(World);
		if (UVessaUINavigationStack* Stack = UVessaUINavigationStack::Get(World))
		{
			int32 User = 1;
			for (UVessaWidget* Holder : {ScopeOne, ScopeZero})
			{
				UVessaUINavigationScope* Scope = Holder->AddComponent<UVessaUINavigationScope>();
				Scope->SetUserIndex(User--);
				Stack->PushScope(Scope);
			}
		}
	}
	~FLibraryBenchScene()
	{
		World->DestroyWorld(false);
		World->RemoveFromRoot();
		GameInstance->Shutdown();
		GameInstance->RemoveFromRoot();
		CollectGarbage();
	}
	UVessaWidget* Make(UVessaWidget* InParent)
	{
		UVessaWidget* Widget = NewObject<UVessaWidget>(World);
		Widget->CreateNewVisual(UVessaVisualEmpty::StaticClass());
		Widget->AddComponent<UVessaNamedSlotHost>();
		if (InParent)
		{
			InParent->AddChild(Widget);
		}
		return Widget;
	}

	UGameInstance* GameInstance = nullptr;
	UWorld* World = nullptr;
	UVessaWidget* Parent = nullptr;
	UVessaWidget* Source = nullptr;
	UVessaWidget* Panel = nullptr;
	UVessaWidget* Default = nullptr;
	UVessaUIInputServices* Services = nullptr;
	// The source subtree, breadth first.
	TArray<UVessaWidget*> All;
	TArray<UVessaWidget*> Items;
	TArray<FBox2D> Rects;
};

FLibraryBenchScene& LibraryScene()
{
	static FLibraryBenchScene Value;
	return Value;
}

void ReportCopies(benchmark::State& State, uint64_t Allocations)
{
	State.SetItemsProcessed(State.iterations() * SubtreeSize);
	State.counters["allocs_per_copy"] = benchmark::Counter(static_cast<double>(Allocations), benchmark::Counter::kAvgIterations);
}

void CollectEveryFew(benchmark::State& State, int64_t& Made)
{
	if (++Made % 32 == 0)
	{
		State.PauseTiming();
		CollectGarbage();
		State.ResumeTiming();
	}
}

int32 CountSubtree(UVessaWidget* Widget)
{
	int32 Count = 1;
	for (UVessaWidget* Child : Widget->GetChildren())
	{
		Count += CountSubtree(Child);
	}
	return Count;
}

void BM_DuplicateWidget(benchmark::State& State)
{
	FLibraryBenchScene& Bench = LibraryScene();
	// A copy that falls short of the whole subtree would time the wrong work.
	UVessaWidget* Probe = UVessaUIBPLibrary::DuplicateWidget(Bench.World, Bench.Source, Bench.Parent);
	const int32 Copied = Probe ? CountSubtree(Probe) : 0;
	if (Probe)
	{
		Probe->DestroyWidget();
	}
	if (Copied != SubtreeSize)
	{
		State.SkipWithError("the copy does not hold the whole subtree");
		return;
	}
	uint64_t Allocations = 0;
	int64_t Made = 0;
	for (auto _ : State)
	{
		const uint64_t Before = GAllocations.load(std::memory_order_relaxed);
		UVessaWidget* Copy = UVessaUIBPLibrary::DuplicateWidget(Bench.World, Bench.Source, Bench.Parent);
		Allocations += GAllocations.load(std::memory_order_relaxed) - Before;
		benchmark::DoNotOptimize(Copy);
		State.PauseTiming();
		if (Copy)
		{
			Copy->DestroyWidget();
		}
		State.ResumeTiming();
		CollectEveryFew(State, Made);
	}
	ReportCopies(State, Allocations);
}
BENCHMARK(BM_DuplicateWidget)->Unit(benchmark::kMillisecond);

// The floor: each widget of the subtree (with its visual and components) copied by the object
// system alone, without hierarchy, registration or reference repair.
void BM_DuplicateObjectOfTheSameObjects(benchmark::State& State)
{
	FLibraryBenchScene& Bench = LibraryScene();
	uint64_t Allocations = 0;
	int64_t Made = 0;
	TArray<UVessaWidget*> Copies;
	Copies.Reserve(SubtreeSize);
	for (auto _ : State)
	{
		const uint64_t Before = GAllocations.load(std::memory_order_relaxed);
		for (UVessaWidget* Widget : Bench.All)
		{
			Copies.Add(DuplicateObject(Widget, Bench.World));
		}
		Allocations += GAllocations.load(std::memory_order_relaxed) - Before;
		benchmark::DoNotOptimize(Copies.GetData());
		State.PauseTiming();
		for (UVessaWidget* Copy : Copies)
		{
			Copy->MarkAsGarbage();
		}
		Copies.Reset();
		State.ResumeTiming();
		CollectEveryFew(State, Made);
	}
	ReportCopies(State, Allocations);
}
BENCHMARK(BM_DuplicateObjectOfTheSameObjects)->Unit(benchmark::kMillisecond);

void BM_RelocateFocusFrom(benchmark::State& State)
{
	FLibraryBenchScene& Bench = LibraryScene();
	if (!Bench.Services)
	{
		State.SkipWithError("no input services");
		return;
	}
	int32 Moved = 0;
	for (auto _ : State)
	{
		State.PauseTiming();
		Bench.Services->SetFocusedWidget(Bench.Items[500], 0);
		Bench.Services->SetFocusedWidget(Bench.Items[999], 1);
		State.ResumeTiming();
		Moved += VessaUIFocus::RelocateFocusFrom(Bench.Panel, nullptr);
	}
	benchmark::DoNotOptimize(Moved);
	// Both users should land on their scope's default; anything else measures the wrong road.
	if (Bench.Services->GetFocusedWidget(0) != Bench.Default || Bench.Services->GetFocusedWidget(1) != Bench.Default)
	{
		State.SkipWithError("the scope default did not take the focus");
	}
	State.SetItemsProcessed(State.iterations() * SubtreeSize);
}
BENCHMARK(BM_RelocateFocusFrom)->Unit(benchmark::kMicrosecond);

// The floor: the nearest of the same rectangles to a point, in a plain loop.
void BM_NearestRectangleLoop(benchmark::State& State)
{
	FLibraryBenchScene& Bench = LibraryScene();
	const FVector2D Point(512.0, 200.0);
	for (auto _ : State)
	{
		int32 Best = -1;
		double BestDistance = std::numeric_limits<double>::max();
		for (int32 Index = 0; Index < Bench.Rects.Num(); ++Index)
		{
			const FBox2D& Rect = Bench.Rects[Index];
			const double DX = FMath::Max(FMath::Max(Rect.Min.X - Point.X, 0.0), Point.X - Rect.Max.X);
			const double DY = FMath::Max(FMath::Max(Rect.Min.Y - Point.Y, 0.0), Point.Y - Rect.Max.Y);
			const double Distance = DX * DX + DY * DY;
			if (Distance < BestDistance)
			{
				BestDistance = Distance;
				Best = Index;
			}
		}
		benchmark::DoNotOptimize(Best);
	}
	State.SetItemsProcessed(State.iterations() * SubtreeSize);
}
BENCHMARK(BM_NearestRectangleLoop)->Unit(benchmark::kMicrosecond);
} // namespace

BENCHMARK_MAIN();
