// Maps, sets and string formatting against the standard library doing the same work.
#include "CoreMinimal.h"

#include <benchmark/benchmark.h>

#include <cstdio>
#include <string>
#include <unordered_map>

namespace
{
TArray<FString> MakeKeys(int32 Count)
{
	TArray<FString> Keys;
	for (int32 I = 0; I < Count; ++I) Keys.Add(FString::Printf(TEXT("Widget_%d_Name"), I));
	return Keys;
}

void BM_TMapStringFind(benchmark::State& State)
{
	const TArray<FString> Keys = MakeKeys(static_cast<int32>(State.range(0)));
	TMap<FString, int32> Map;
	for (int32 I = 0; I < Keys.Num(); ++I) Map.Add(Keys[I], I);
	int32 I = 0;
	for (auto _ : State)
	{
		benchmark::DoNotOptimize(Map.Find(Keys[I]));
		I = (I + 1) % Keys.Num();
	}
}
BENCHMARK(BM_TMapStringFind)->Arg(64)->Arg(4096);

void BM_StdUnorderedMapStringFind(benchmark::State& State)
{
	const TArray<FString> Keys = MakeKeys(static_cast<int32>(State.range(0)));
	std::unordered_map<std::u16string, int32> Map;
	for (int32 I = 0; I < Keys.Num(); ++I) Map.emplace(Keys[I].GetStdString(), I);
	int32 I = 0;
	for (auto _ : State)
	{
		benchmark::DoNotOptimize(Map.find(Keys[I].GetStdString()));
		I = (I + 1) % Keys.Num();
	}
}
BENCHMARK(BM_StdUnorderedMapStringFind)->Arg(64)->Arg(4096);

void BM_TMapIntAddRemove(benchmark::State& State)
{
	TMap<int32, int32> Map;
	for (int32 I = 0; I < 1024; ++I) Map.Add(I, I);
	int32 K = 0;
	for (auto _ : State)
	{
		Map.Remove(K);
		Map.Add(K + 1024, K);
		++K;
	}
}
BENCHMARK(BM_TMapIntAddRemove);

void BM_StdUnorderedMapIntAddRemove(benchmark::State& State)
{
	std::unordered_map<int32, int32> Map;
	for (int32 I = 0; I < 1024; ++I) Map.emplace(I, I);
	int32 K = 0;
	for (auto _ : State)
	{
		Map.erase(K);
		Map.emplace(K + 1024, K);
		++K;
	}
}
BENCHMARK(BM_StdUnorderedMapIntAddRemove);

void BM_FStringPrintf(benchmark::State& State)
{
	for (auto _ : State) benchmark::DoNotOptimize(FString::Printf(TEXT("[%s].%d %8.3f"), TEXT("UVessaCanvas::SetSortOrder"), 120, 3.14159));
}
BENCHMARK(BM_FStringPrintf);

void BM_Snprintf(benchmark::State& State)
{
	char Buf[128];
	for (auto _ : State)
	{
		std::snprintf(Buf, sizeof Buf, "[%s].%d %8.3f", "UVessaCanvas::SetSortOrder", 120, 3.14159);
		benchmark::DoNotOptimize(std::string(Buf));
	}
}
BENCHMARK(BM_Snprintf);

void BM_FNameFromExistingText(benchmark::State& State)
{
	const FName Seed(TEXT("BenchExistingName_7"));
	for (auto _ : State) benchmark::DoNotOptimize(FName(TEXT("benchexistingname_7")));
}
BENCHMARK(BM_FNameFromExistingText);
}

BENCHMARK_MAIN();
