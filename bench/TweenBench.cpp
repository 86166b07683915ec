// A frame of many live tweens: 10k to 100k endless float tweens with mixed eases, stepped
// through the tick helpers of a game world as the engine ticks them, all on one tick type and
// spread over the four, and on one type with setters bound weakly to an object as a widget's
// tweens bind theirs. Beside them the floor: a plain loop evaluating the same eases over the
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

#include <atomic>
#include <cstdlib>
#include <new>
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
		WeakLambda
	};

	explicit FTweenScene(int32 Count, bool bFourTypes, ESetter Setter = ESetter::Lambda)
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
			const FVessaTweenFloatSetterFunction Set = Setter == ESetter::WeakLambda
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
BENCHMARK(BM_PlainLoop_SameEases)->Arg(10000)->Arg(50000)->Arg(100000)->Unit(benchmark::kMillisecond);

BENCHMARK_MAIN();
