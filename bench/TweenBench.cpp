// A frame of many live tweens: 10k to 100k endless float tweens with mixed eases, stepped
// through the tick helpers of a game world as the engine ticks them, all on one tick type and
// spread over the four, and on one type with setters bound weakly to an object as a widget's
// tweens bind theirs, on a fresh heap and on one in use a while. Beside them the floor: a plain loop evaluating the same eases over the
// same values into the same storage. Allocations a frame are counted (0 once warm).
#include "BenchGameWorld.h"

#include "CoreGlobals.h"
#include "Engine/GameInstance.h"
#include "Engine/World.h"
#include "UObject/UObjectGlobals.h"
#include "VessaTweenBPLibrary.h"
#include "VessaTweenManager.h"
#include "VessaTweenTickHelper.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <atomic>
#include <cstdlib>
#include <new>
#include <random>
#include <vector>

#include "BenchAllocationCounter.h"

namespace
{
constexpr float FrameSeconds = 1.0f / 60.0f;

// One game instance with its manager and one game world with its tick helpers.
struct FTweenScene : FBenchGameWorld
{
	UObject* Context = nullptr;
	AVessaTweenTickHelperActor* Helper = nullptr;
	TArray<UActorComponent*> HelperComponents;
	std::vector<float> Values;

	enum class ESetter
	{
		Lambda,
		WeakLambda,
		// Weakly bound, made on a heap whose small blocks come back in no order, as a game's do
		// once it has run a while: bindings made one after another then lie far apart.
		WeakLambdaUsedHeap
	};

	// Blocks of a weak binding's size, half of them freed in a shuffled order and half kept so
	// that the freed ones stay apart.
	struct FUsedHeap
	{
		std::vector<void*> Kept;
		explicit FUsedHeap(int32 Count)
		{
			std::vector<void*> Blocks(static_cast<size_t>(Count) * 2);
			for (void*& Block : Blocks) Block = ::operator new(40);
			std::shuffle(Blocks.begin(), Blocks.end(), std::mt19937(17));
			for (size_t Index = 0; Index < Blocks.size(); ++Index)
				if (Index % 2)
					::operator delete(Blocks[Index]);
				else
					Kept.push_back(Blocks[Index]);
		}
		~FUsedHeap()
		{
			for (void* Block : Kept) ::operator delete(Block);
		}
	};
	FUsedHeap UsedHeap;

	explicit FTweenScene(int32 Count, bool bFourTypes, ESetter Setter = ESetter::Lambda)
		: UsedHeap(Setter == ESetter::WeakLambdaUsedHeap ? Count : 0)
	{
		World->Tick(LEVELTICK_All, FrameSeconds); // the world's frame delta, read by the helpers
		for (AActor* Actor : World->GetAllActors())
			if (AVessaTweenTickHelperActor* H = Cast<AVessaTweenTickHelperActor>(Actor)) Helper = H;
		for (UActorComponent* C : Helper->GetInstanceComponents()) HelperComponents.Add(C);
		Context = NewObject<UObject>(World);
		Values.assign(static_cast<size_t>(Count), 0.0f);
		static const EVessaTweenTickType Types[] = {EVessaTweenTickType::PrePhysics, EVessaTweenTickType::DuringPhysics, EVessaTweenTickType::PostPhysics,
			EVessaTweenTickType::PostUpdateWork};
		for (int32 Index = 0; Index < Count; ++Index)
		{
			float* Slot = &Values[static_cast<size_t>(Index)];
			const FVessaTweenFloatSetterFunction Set = Setter != ESetter::Lambda
				? FVessaTweenFloatSetterFunction::CreateWeakLambda(Context, [Slot](float V) { *Slot = V; })
				: FVessaTweenFloatSetterFunction::CreateLambda([Slot](float V) { *Slot = V; });
			UVessaTweenerFloat* T = UVessaTweenBPLibrary::FloatTo(Context, FVessaTweenFloatGetterFunction(), Set, 100.0f, DurationOf(Index));
			T->SetEase(static_cast<EVessaTweenEase>(Index % 28))->SetLoop(EVessaTweenLoop::Restart, -1);
			T->SetTickType(bFourTypes ? Types[Index % 4] : EVessaTweenTickType::DuringPhysics);
		}
	}
	~FTweenScene()
	{
		TearDown();
		CollectGarbage();
	}
	static float DurationOf(int32 Index) { return 1.0f + static_cast<float>(Index % 7) * 0.25f; }

	// One engine frame of the helpers: the actor and its three components, in tick-group order.
	void Frame()
	{
		HelperComponents[0]->TickComponent(FrameSeconds, LEVELTICK_All, nullptr);
		Helper->Tick(FrameSeconds);
		HelperComponents[1]->TickComponent(FrameSeconds, LEVELTICK_All, nullptr);
		HelperComponents[2]->TickComponent(FrameSeconds, LEVELTICK_All, nullptr);
		++GFrameCounter;
		GFrameNumber = static_cast<uint32>(GFrameCounter);
	}
};

void RunFrames(benchmark::State& State, bool bFourTypes, FTweenScene::ESetter Setter = FTweenScene::ESetter::Lambda)
{
	FTweenScene Scene(static_cast<int32>(State.range(0)), bFourTypes, Setter);
	for (int32 Warm = 0; Warm < 3; ++Warm) Scene.Frame();
	const uint64_t Before = GAllocations.load();
	for (auto _ : State)
	{
		Scene.Frame();
		benchmark::DoNotOptimize(Scene.Values.data());
	}
	State.counters["allocs_per_frame"] = static_cast<double>(GAllocations.load() - Before) / static_cast<double>(State.iterations());
	State.SetItemsProcessed(State.iterations() * State.range(0));
}

void BM_TweenFrame_OneType(benchmark::State& State) { RunFrames(State, false); }
void BM_TweenFrame_FourTypes(benchmark::State& State) { RunFrames(State, true); }
void BM_TweenFrame_WeakSetters(benchmark::State& State) { RunFrames(State, false, FTweenScene::ESetter::WeakLambda); }
void BM_TweenFrame_WeakSettersUsedHeap(benchmark::State& State) { RunFrames(State, false, FTweenScene::ESetter::WeakLambdaUsedHeap); }

// The floor: the same eases over the same values, written to the same storage, with the
// elapsed time kept within a cycle as an endless loop keeps it.
void BM_PlainLoop_SameEases(benchmark::State& State)
{
	const int32 Count = static_cast<int32>(State.range(0));
	std::vector<float> Values(static_cast<size_t>(Count), 0.0f);
	std::vector<float> Elapsed(static_cast<size_t>(Count), 0.0f);
	std::vector<float (*)(float, float, float, float)> Curves(static_cast<size_t>(Count));
	for (int32 Index = 0; Index < Count; ++Index) Curves[static_cast<size_t>(Index)] = VessaTweenEase::GetBuiltInCurve(static_cast<EVessaTweenEase>(Index % 28));
	const uint64_t Before = GAllocations.load();
	for (auto _ : State)
	{
		for (int32 Index = 0; Index < Count; ++Index)
		{
			const size_t I = static_cast<size_t>(Index);
			const float Duration = FTweenScene::DurationOf(Index);
			float T = Elapsed[I] + FrameSeconds;
			if (T >= Duration) T -= Duration;
			Elapsed[I] = T;
			Values[I] = Curves[I](100.0f, 0.0f, T, Duration);
		}
		benchmark::DoNotOptimize(Values.data());
	}
	State.counters["allocs_per_frame"] = static_cast<double>(GAllocations.load() - Before) / static_cast<double>(State.iterations());
	State.SetItemsProcessed(State.iterations() * State.range(0));
}
}

BENCHMARK(BM_TweenFrame_OneType)->Arg(10000)->Arg(50000)->Arg(100000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_TweenFrame_FourTypes)->Arg(10000)->Arg(50000)->Arg(100000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_TweenFrame_WeakSetters)->Arg(10000)->Arg(100000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_TweenFrame_WeakSettersUsedHeap)->Arg(10000)->Arg(100000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_PlainLoop_SameEases)->Arg(10000)->Arg(50000)->Arg(100000)->Unit(benchmark::kMillisecond);

BENCHMARK_MAIN();
