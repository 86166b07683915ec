// The task component's update timer: 100 tasks on one component, 10,000 timer steps.
#include "Engine/World.h"
#include "GameFramework/Actor.h"
#include "UObject/ScriptClass.h"
#include "UObject/UObjectGlobals.h"
#include "VessaTaskTypes.h"

#include <benchmark/benchmark.h>

class UBenchTask : public UVessaTask
{
	UCLASS_BODY(UBenchTask, UVessaTask, VessaTaskBench)
};

namespace
{
// A component holds one task per exact class, so each task gets a script class of its own.
const TArray<UClass*>& TaskClasses()
{
	static TArray<UClass*> Classes;
	if (Classes.IsEmpty())
	{
		for (int32 I = 0; I < 100; ++I)
		{
			UClass* Class = UE::CoreUObject::CreateScriptClass(UBenchTask::StaticClass(), *FString::Printf(TEXT("BP_BenchTask%d"), I));
			UE::CoreUObject::SetScriptDefault(Class, FName(TEXT("bUseMaximumCompletionTime")), TEXT("True"));
			Class->AddToRoot();
			Classes.Add(Class);
		}
	}
	return Classes;
}

// Arg 0: time limits far away (the plain step). Arg 1: time limits already passed, so every
// step times every task out again and raises its events.
void BM_TaskComponentTimer(benchmark::State& State)
{
	const TCHAR* Limit = State.range(0) == 0 ? TEXT("100000.0") : TEXT("0.0");
	for (UClass* Class : TaskClasses()) UE::CoreUObject::SetScriptDefault(Class, FName(TEXT("MaximumCompletionTimeSeconds")), Limit);
	for (auto _ : State)
	{
		State.PauseTiming();
		UWorld* World = UWorld::CreateWorld(EWorldType::Game, false);
		World->AddToRoot();
		World->BeginPlay();
		AActor* Holder = World->SpawnActor<AActor>();
		UVessaTaskComponent* Component = NewObject<UVessaTaskComponent>(Holder);
		Component->RegisterComponent();
		for (UClass* Class : TaskClasses()) Component->GiveTaskByClass(Class, nullptr);
		State.ResumeTiming();

		for (int32 Step = 0; Step < 10000; ++Step) World->Tick(LEVELTICK_All, 0.01f);
		benchmark::DoNotOptimize(Component->TaskData.Handles[99].RunningTime);

		State.PauseTiming();
		World->DestroyWorld();
		World->RemoveFromRoot();
		CollectGarbage();
		State.ResumeTiming();
	}
	State.SetItemsProcessed(State.iterations() * 100 * 10000);
}
BENCHMARK(BM_TaskComponentTimer)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);
}

BENCHMARK_MAIN();
