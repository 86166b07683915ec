// The object system: making and collecting many small objects, collecting over a large live
// heap, and finding a property by name, beside the standard library doing the nearest
// equivalent (heap nodes in a vector; a mark and sweep over plain pointers; a string-keyed hash
// lookup).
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

// A collection over a live heap: a million reachable objects (a thousand rooted chains of a
// thousand) and ten thousand new garbage ones each frame. Only the collection is timed: it is
// the pause a frame with a large UI would pay.
constexpr int32 LiveChains = 1000;
constexpr int32 LiveChainLength = 1000;
constexpr int32 GarbagePerFrame = 10000;

static void BM_CollectLiveHeap(benchmark::State& State)
{
	TArray<UBenchSmall*> Heads;
	for (int32 C = 0; C < LiveChains; ++C)
	{
		UBenchSmall* Head = NewObject<UBenchSmall>();
		Head->AddToRoot();
		Heads.Add(Head);
		UBenchSmall* Tail = Head;
		for (int32 I = 1; I < LiveChainLength; ++I)
		{
			Tail->Next = NewObject<UBenchSmall>();
			Tail = Tail->Next;
		}
	}
	CollectGarbage();
	for (auto _ : State)
	{
		State.PauseTiming();
		for (int32 I = 0; I < GarbagePerFrame; ++I) benchmark::DoNotOptimize(NewObject<UBenchSmall>());
		State.ResumeTiming();
		CollectGarbage();
	}
	for (UBenchSmall* Head : Heads) Head->RemoveFromRoot();
	CollectGarbage();
	State.counters["Objects"] = static_cast<double>(LiveChains * LiveChainLength + GarbagePerFrame);
}
BENCHMARK(BM_CollectLiveHeap)->Unit(benchmark::kMillisecond);

struct FPlainNode
{
	FPlainNode* Next = nullptr;
	bool bMarked = false;
	FPlainSmall Payload;
};

// The same collection over plain pointers: mark along the chains from the roots, then sweep
// every node, freeing the unmarked ones.
static void BM_PlainMarkAndSweepLiveHeap(benchmark::State& State)
{
	std::vector<FPlainNode*> All;
	std::vector<FPlainNode*> Roots;
	All.reserve(static_cast<size_t>(LiveChains * LiveChainLength + GarbagePerFrame));
	for (int32 C = 0; C < LiveChains; ++C)
	{
		FPlainNode* Head = new FPlainNode();
		All.push_back(Head);
		Roots.push_back(Head);
		FPlainNode* Tail = Head;
		for (int32 I = 1; I < LiveChainLength; ++I)
		{
			Tail->Next = new FPlainNode();
			Tail = Tail->Next;
			All.push_back(Tail);
		}
	}
	for (auto _ : State)
	{
		State.PauseTiming();
		for (int32 I = 0; I < GarbagePerFrame; ++I) All.push_back(new FPlainNode());
		State.ResumeTiming();
		for (FPlainNode* Root : Roots)
			for (FPlainNode* Node = Root; Node && !Node->bMarked; Node = Node->Next) Node->bMarked = true;
		size_t Kept = 0;
		for (FPlainNode* Node : All)
		{
			if (!Node->bMarked)
			{
				delete Node;
				continue;
			}
			Node->bMarked = false;
			All[Kept++] = Node;
		}
		All.resize(Kept);
		benchmark::DoNotOptimize(All.data());
	}
	for (FPlainNode* Node : All) delete Node;
	State.counters["Objects"] = static_cast<double>(LiveChains * LiveChainLength + GarbagePerFrame);
}
BENCHMARK(BM_PlainMarkAndSweepLiveHeap)->Unit(benchmark::kMillisecond);

BENCHMARK_MAIN();
