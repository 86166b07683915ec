// The object system: making and collecting many small objects, and finding a property by
// name, beside the standard library doing the nearest equivalent (heap nodes in a vector; a
// string-keyed hash lookup).
#include "UObject/Object.h"

#include <benchmark/benchmark.h>

#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

class UBenchSmall : public UObject
{
	UCLASS_BODY(UBenchSmall, UObject, ObjectBench)
public:
	UPROPERTY(A)
	int32 A = 0;
	UPROPERTY(B)
	float B = 0.f;
	UPROPERTY(Next)
	TObjectPtr<UBenchSmall> Next;
	UPROPERTY(Label)
	FString Label;
	UPROPERTY(Flags)
	TArray<int32> Flags;
	UPROPERTY(Last)
	double Last = 0;
};

static void BM_CreateAndCollect100k(benchmark::State& State)
{
	for (auto _ : State)
	{
		for (int32 I = 0; I < 100000; ++I)
		{
			UBenchSmall* Object = NewObject<UBenchSmall>();
			benchmark::DoNotOptimize(Object);
		}
		CollectGarbage();
	}
	State.SetItemsProcessed(State.iterations() * 100000);
}
BENCHMARK(BM_CreateAndCollect100k)->Unit(benchmark::kMillisecond);

struct FPlainSmall
{
	int32 A = 0;
	float B = 0.f;
	FPlainSmall* Next = nullptr;
	std::u16string Label;
	std::vector<int32> Flags;
	double Last = 0;
};

static void BM_StdCreateAndFree100k(benchmark::State& State)
{
	for (auto _ : State)
	{
		std::vector<std::unique_ptr<FPlainSmall>> Objects;
		for (int32 I = 0; I < 100000; ++I) Objects.push_back(std::make_unique<FPlainSmall>());
		benchmark::DoNotOptimize(Objects.data());
	}
	State.SetItemsProcessed(State.iterations() * 100000);
}
BENCHMARK(BM_StdCreateAndFree100k)->Unit(benchmark::kMillisecond);

static void BM_FindPropertyByName(benchmark::State& State)
{
	UClass* Class = UBenchSmall::StaticClass();
	const FName Names[] = {FName(TEXT("A")), FName(TEXT("Label")), FName(TEXT("Last")), FName(TEXT("Missing"))};
	int32 I = 0;
	for (auto _ : State)
	{
		benchmark::DoNotOptimize(Class->FindPropertyByName(Names[I++ & 3]));
	}
}
BENCHMARK(BM_FindPropertyByName);

static void BM_StdStringMapLookup(benchmark::State& State)
{
	std::unordered_map<std::string, int> Map{{"A", 0}, {"B", 1}, {"Next", 2}, {"Label", 3}, {"Flags", 4}, {"Last", 5}};
	const std::string Names[] = {"A", "Label", "Last", "Missing"};
	int32 I = 0;
	for (auto _ : State)
	{
		benchmark::DoNotOptimize(Map.find(Names[I++ & 3]));
	}
}
BENCHMARK(BM_StdStringMapLookup);

BENCHMARK_MAIN();
