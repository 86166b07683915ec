// The costs of UI events on their hot paths: firing a typed event delegate (with nothing bound,
// one native listener, one script target) beside a loop of std::function calls, the floor of
// any callback; and delivering a pointer event through its dispatcher beside a direct virtual
// call of the native handler.
#include "Event/VessaPointerClickInterface.h"
#include "Event/VessaUIEventDelegate.h"
#include "UObject/UObjectGlobals.h"

#include <functional>

#include <benchmark/benchmark.h>

namespace
{
class UBenchEventTarget : public UObject, public IVessaPointerClickInterface
{
	UCLASS_BODY(UBenchEventTarget, UObject, VessaGUIBench)
	IMPLEMENTS_INTERFACE(IVessaPointerClickInterface)

public:
	UFUNCTION(OnFloat, FUNC_BlueprintCallable, "Value")
	void OnFloat(float Value) { Sum += Value; }
	UFUNCTION(OnAsset, FUNC_BlueprintCallable, "Value")
	void OnAsset(UObject* Value) { Sum += Value ? 1.0 : 0.0; }
	bool OnPointerClick_Implementation(UVessaPointerEventData* EventData) override
	{
		benchmark::DoNotOptimize(EventData);
		++Clicks;
		return true;
	}
	double Sum = 0.0;
	int64 Clicks = 0;
};

void FireUnbound(benchmark::State& State)
{
	FVessaUIEventDelegate_Float Event;
	for (auto _ : State)
	{
		Event.FireEvent(1.f);
		benchmark::ClobberMemory();
	}
}
BENCHMARK(FireUnbound);

void FireOneListener(benchmark::State& State)
{
	FVessaUIEventDelegate_Float Event;
	double Sum = 0.0;
	Event.RegisterLambda([&Sum](float Value) { Sum += Value; });
	for (auto _ : State)
	{
		Event.FireEvent(1.f);
	}
	benchmark::DoNotOptimize(Sum);
}
BENCHMARK(FireOneListener);

void FireOneScriptTarget(benchmark::State& State)
{
	UBenchEventTarget* Target = NewObject<UBenchEventTarget>();
	Target->AddToRoot();
	FVessaUIEventDelegate_Float Event;
	Event.AddTarget(Target, TEXT("OnFloat"));
	for (auto _ : State)
	{
		Event.FireEvent(1.f);
	}
	benchmark::DoNotOptimize(Target->Sum);
	Target->RemoveFromRoot();
}
BENCHMARK(FireOneScriptTarget);

// An object value: the function is found once, the value's class checked on every call.
void FireOneObjectScriptTarget(benchmark::State& State)
{
	UBenchEventTarget* Target = NewObject<UBenchEventTarget>();
	Target->AddToRoot();
	FVessaUIEventDelegate_Asset Event;
	Event.AddTarget(Target, TEXT("OnAsset"));
	for (auto _ : State)
	{
		Event.FireEvent(Target);
	}
	benchmark::DoNotOptimize(Target->Sum);
	Target->RemoveFromRoot();
}
BENCHMARK(FireOneObjectScriptTarget);

// The floor: one call through a type-erased callable.
void StdFunctionCall(benchmark::State& State)
{
	double Sum = 0.0;
	std::function<void(float)> Callback = [&Sum](float Value) { Sum += Value; };
	benchmark::DoNotOptimize(Callback);
	for (auto _ : State)
	{
		Callback(1.f);
	}
	benchmark::DoNotOptimize(Sum);
}
BENCHMARK(StdFunctionCall);

void ExecuteOnPointerClick(benchmark::State& State)
{
	UBenchEventTarget* Target = NewObject<UBenchEventTarget>();
	Target->AddToRoot();
	UVessaPointerEventData* Data = NewObject<UVessaPointerEventData>();
	Data->AddToRoot();
	for (auto _ : State)
	{
		benchmark::DoNotOptimize(IVessaPointerClickInterface::Execute_OnPointerClick(Target, Data));
	}
	Target->RemoveFromRoot();
	Data->RemoveFromRoot();
}
BENCHMARK(ExecuteOnPointerClick);

// The peer: the native handler called through the interface, as code that already holds the
// interface would.
void DirectVirtualCall(benchmark::State& State)
{
	UBenchEventTarget* Target = NewObject<UBenchEventTarget>();
	Target->AddToRoot();
	UVessaPointerEventData* Data = NewObject<UVessaPointerEventData>();
	IVessaPointerClickInterface* Interface = Target;
	benchmark::DoNotOptimize(Interface);
	for (auto _ : State)
	{
		benchmark::DoNotOptimize(Interface->OnPointerClick_Implementation(Data));
	}
	Target->RemoveFromRoot();
}
BENCHMARK(DirectVirtualCall);
}

BENCHMARK_MAIN();
