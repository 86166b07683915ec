// The page stack of the screen UI: pushing a page onto a player's stack of 100 pages and
// popping it again, which re-sorts, re-places and re-activates the whole stack both times,
// beside two floors: a push and a pop of the same pointers on a plain vector, and the same
// refresh done on plain records (a name-keyed map and a stack of names: each page looked up,
// given its sort order, then its activity from the top down).
#include "CoreGlobals.h"
#include "Engine/World.h"
#include "Screen/VessaScreenUISubsystem.h"
#include "UObject/UObjectGlobals.h"

#include <benchmark/benchmark.h>

#include <vector>

namespace
{
constexpr int32 StackDepth = 100;

struct FBenchScene
{
	UWorld* World = nullptr;
	UVessaScreenUISubsystem* Screen = nullptr;
	TArray<UVessaWidget*> Pages;
	UVessaWidget* Extra = nullptr;

	FBenchScene()
	{
		World = UWorld::CreateWorld(EWorldType::Game, false, FName(TEXT("ScreenBench")));
		World->AddToRoot();
		World->BeginPlay();
		Screen = UVessaScreenUISubsystem::GetForWorld(World);
		for (int32 Index = 0; Index <= StackDepth; ++Index)
		{
			UVessaWidget* Page = NewObject<UVessaWidget>(World);
			UVessaWidget::RegisterHierarchy(Page);
			Pages.Add(Page);
		}
		Extra = Pages.Pop();
		for (int32 Index = 0; Index < StackDepth; ++Index)
		{
			Screen->PushUI(FName(*FString::Printf(TEXT("Page%d"), Index)), Pages[Index], EVessaUIScreenPageCachePolicy::KeepAlive, true);
		}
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

void BM_PushAndPopOnAStackOf100(benchmark::State& State)
{
	FBenchScene& S = Scene();
	const FName Name(TEXT("Extra"));
	for (auto _ : State)
	{
		// Kept alive, so the pop leaves the widget for the next push.
		S.Screen->PushUI(Name, S.Extra, EVessaUIScreenPageCachePolicy::KeepAlive, true);
		S.Screen->PopUI(nullptr);
	}
	if (S.Screen->GetStackDepth(nullptr) != StackDepth)
	{
		State.SkipWithError("the stack did not return to its depth");
	}
	State.SetItemsProcessed(State.iterations() * 2);
}
BENCHMARK(BM_PushAndPopOnAStackOf100);

void BM_FloorVectorPushAndPop(benchmark::State& State)
{
	FBenchScene& S = Scene();
	std::vector<UVessaWidget*> Stack(S.Pages.begin(), S.Pages.end());
	for (auto _ : State)
	{
		Stack.push_back(S.Extra);
		benchmark::DoNotOptimize(Stack.data());
		Stack.pop_back();
		benchmark::ClobberMemory();
	}
	State.SetItemsProcessed(State.iterations() * 2);
}
BENCHMARK(BM_FloorVectorPushAndPop);

struct FPlainPage
{
	int32 SortOrder = 0;
	bool bActive = false;
	bool bHidePrevious = true;
	int64 Serial = 0;
};

void BM_FloorPlainRecordsRefresh(benchmark::State& State)
{
	TMap<FName, FPlainPage> Pages;
	TArray<FName> Stack;
	for (int32 Index = 0; Index < StackDepth; ++Index)
	{
		const FName Name(*FString::Printf(TEXT("Page%d"), Index));
		Pages.Add(Name, FPlainPage());
		Stack.Add(Name);
	}
	const FName Extra(TEXT("Extra"));
	Pages.Add(Extra, FPlainPage());
	int64 Serial = 0;
	auto Refresh = [&]() {
		for (int32 Index = 0; Index < Stack.Num(); ++Index)
		{
			if (FPlainPage* Page = Pages.Find(Stack[Index]))
			{
				Page->SortOrder = 1000 + 10 * Index;
			}
		}
		bool bBelowHider = false;
		for (int32 Index = Stack.Num() - 1; Index >= 0; --Index)
		{
			if (FPlainPage* Page = Pages.Find(Stack[Index]))
			{
				Page->bActive = !bBelowHider;
				Page->Serial = ++Serial;
				bBelowHider = bBelowHider || Page->bHidePrevious;
			}
		}
	};
	for (auto _ : State)
	{
		Stack.Add(Extra);
		Refresh();
		Stack.Pop();
		Pages.FindChecked(Extra).bActive = false;
		Refresh();
		benchmark::ClobberMemory();
	}
	State.SetItemsProcessed(State.iterations() * 2);
}
BENCHMARK(BM_FloorPlainRecordsRefresh);
}

BENCHMARK_MAIN();
