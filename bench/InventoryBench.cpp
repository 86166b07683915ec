// The inventory's sorters (one insertion at a time, as they are written) on 500 items beside
// std::stable_sort of the same keys, and its filters beside a plain loop over the same items.
#include "CP_Inventory.h"
#include "InventoryFUClibrary.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <random>
#include <vector>

namespace
{
constexpr int32 ItemCount = 500;

struct FBenchInventory
{
	FBenchInventory()
	{
		Inventory = NewObject<UCP_Inventory>(GetTransientPackage());
		// Rooting keeps the inventory from being collected while the benchmarks hold it by a raw
		// pointer; the destructor undoes it.
		Inventory->AddToRoot();
		// With a fixed seed the draws repeat from run to run. Each item takes Count first and then
		// Weight, so an added draw shifts the keys of the items after it.
		std::mt19937 Random(42);
		std::uniform_int_distribution<int32> Count(1, 99);
		for (int32 I = 0; I < ItemCount; ++I)
		{
			UInventoryBaseItem* Item = NewObject<UInventoryBaseItem>(Inventory);
			Item->ItemData.Count = Count(Random);
			// Draws of 1 to 99 give weights from about 0.14 to 14.14; 500 items over 99 values
			// must contain ties.
			Item->ItemData.Weight = static_cast<float>(Count(Random)) / 7.f;
			// Indexes 0, 3, 6 up to 498 get "sword", 167 items; the other 333 get "shield".
			Item->ItemData.KeyWords = {I % 3 == 0 ? TEXT("sword") : TEXT("shield"), TEXT("iron")};
			Inventory->ItemDatas.Add(Item);
		}
	}
	~FBenchInventory() { Inventory->RemoveFromRoot(); }
	UCP_Inventory* Inventory = nullptr;
};

// Built on the first call, which callers make before their timed loop so that filling it is not
// measured. Whatever one benchmark writes to the items is still there for the next.
FBenchInventory& Shared()
{
	static FBenchInventory Made;
	return Made;
}
}

static void BM_SortItemXYByCount500(benchmark::State& State)
{
	UCP_Inventory* Inventory = Shared().Inventory;
	for (auto _ : State) Inventory->SortItemXYByCount(Inventory->ItemDatas, false);
}
BENCHMARK(BM_SortItemXYByCount500);

static void BM_SortItemXYByWeight500(benchmark::State& State)
{
	UCP_Inventory* Inventory = Shared().Inventory;
	for (auto _ : State) Inventory->SortItemXYByWeight(Inventory->ItemDatas, true);
}
BENCHMARK(BM_SortItemXYByWeight500);

// The floor: the same items ordered by the same key, and given their cells.
static void BM_StableSortByCount500(benchmark::State& State)
{
	UCP_Inventory* Inventory = Shared().Inventory;
	for (auto _ : State)
	{
		// Copying the pointers afresh makes each sort start from the array's order, not from its
		// own last result; the copy is timed too.
		std::vector<UInventoryBaseItem*> Order(Inventory->ItemDatas.GetData(), Inventory->ItemDatas.GetData() + Inventory->ItemDatas.Num());
		std::stable_sort(Order.begin(), Order.end(), [](const UInventoryBaseItem* A, const UInventoryBaseItem* B) { return A->ItemData.Count < B->ItemData.Count; });
		// Cells run along one row, (0, 0) to (499, 0), written to the shared items themselves.
		for (int32 I = 0; I < static_cast<int32>(Order.size()); ++I) Order[I]->ItemData.Location = FIntPoint(I, 0);
		benchmark::DoNotOptimize(Order.data());
	}
}
BENCHMARK(BM_StableSortByCount500);

static void BM_FilterItemSBYKeyWord500(benchmark::State& State)
{
	const TArray<UInventoryBaseItem*>& Items = Shared().Inventory->ItemDatas;
	for (auto _ : State) benchmark::DoNotOptimize(UInventoryFUClibrary::FilterItemSBYKeyWord(Items, {TEXT("SW")}));
}
BENCHMARK(BM_FilterItemSBYKeyWord500);

static void BM_FilterItemSBYCount500(benchmark::State& State)
{
	const TArray<UInventoryBaseItem*>& Items = Shared().Inventory->ItemDatas;
	for (auto _ : State) benchmark::DoNotOptimize(UInventoryFUClibrary::FilterItemSBYCount(Items, FIntPoint(10, 50)));
}
BENCHMARK(BM_FilterItemSBYCount500);

// The floor of both filters: one pass with the test written in place.
static void BM_PlainLoopCount500(benchmark::State& State)
{
	const TArray<UInventoryBaseItem*>& Items = Shared().Inventory->ItemDatas;
	for (auto _ : State)
	{
		// Starts empty in each pass, so its growth is timed. Both bounds are inclusive: 41 of the
		// 99 possible counts pass, about 207 items expected.
		TArray<UInventoryBaseItem*> Result;
		for (UInventoryBaseItem* Item : Items)
			if (Item->ItemData.Count >= 10 && Item->ItemData.Count <= 50) Result.Add(Item);
		benchmark::DoNotOptimize(Result.GetData());
	}
}
BENCHMARK(BM_PlainLoopCount500);

BENCHMARK_MAIN();
