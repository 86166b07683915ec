/*
 * Checks the scheduling promises that callers build on: who runs a task, how often ParallelFor
 * visits an index, and when work posted to the game thread runs. Tests that depend on the
 * threading switch set it through FThreadingScope, which puts the former value back. The
 * game-thread test drains the queue by hand, so it controls when the posted work runs.
 */
#include "CoreMinimal.h"
#include "Async/ParallelFor.h"
#include "Tasks/Task.h"

#include <gtest/gtest.h>

#include <atomic>
#include <thread>
#include <vector>

namespace
{
struct FThreadingScope
{
	// The initialiser reads the old value before the body replaces it.
	explicit FThreadingScope(bool bOn) : bWas(ShouldUseThreadingForPerformance()) { SetUseThreadingForPerformance(bOn); }
	~FThreadingScope() { SetUseThreadingForPerformance(bWas); }
	bool bWas;
};
}

TEST(TaskTest, WaitRunsAnUnclaimedTaskOnTheWaitingThread)
{
	FThreadingScope Threads(true);
	// Keep every worker busy so the task under test cannot be claimed by one.
	const int32 Workers = UE::Tasks::GetNumWorkerThreads();
	// Holds the blockers in their loops until the checks are done; setting it before Task.Wait
	// would let a worker claim the task.
	std::atomic<bool> Release{false};
	std::atomic<int32> Started{0};
	std::vector<UE::Tasks::FTask> Blockers;
	for (int32 I = 0; I < Workers; ++I)
		Blockers.push_back(UE::Tasks::Launch(u"Blocker", [&] { ++Started; while (!Release) std::this_thread::yield(); }));
	while (Started < Workers) std::this_thread::yield();

	std::thread::id RanOn;
	UE::Tasks::FTask Task = UE::Tasks::Launch(u"Inline", [&] { RanOn = std::this_thread::get_id(); });
	EXPECT_FALSE(Task.IsCompleted());
	Task.Wait();
	EXPECT_TRUE(Task.IsCompleted());
	EXPECT_EQ(RanOn, std::this_thread::get_id());
	Release = true;
	for (auto& B : Blockers) B.Wait();
}

TEST(TaskTest, HandlesCountReferencesAndEmptyIsCompleted)
{
	FThreadingScope Threads(false);
	UE::Tasks::FTask Empty;
	EXPECT_TRUE(Empty.IsCompleted());
	UE::Tasks::FTask T = UE::Tasks::Launch(u"Counted", [] {});
	EXPECT_TRUE(T.IsCompleted()); // threading off: ran at launch
	EXPECT_EQ(T.GetRefCount(), 1);
	UE::Tasks::FTask Copy = T;
	EXPECT_EQ(T.GetRefCount(), 2);
}

TEST(ParallelForTest, EveryIndexOnceWithAndWithoutThreading)
{
	for (bool bThreads : {false, true})
	{
		FThreadingScope Threads(bThreads);
		std::vector<std::atomic<int32>> Hits(10007);
		ParallelFor(u"Test", 10007, 16, [&](int32 I) { Hits[I].fetch_add(1); });
		for (auto& H : Hits) ASSERT_EQ(H.load(), 1) << "threads " << bThreads;
	}
}

TEST(ParallelForTest, NestedCallsFinish)
{
	FThreadingScope Threads(true);
	std::atomic<int64> Sum{0};
	ParallelFor(u"Outer", 64, 1, [&](int32 I) {
		ParallelFor(u"Inner", 64, 1, [&](int32 J) { Sum += I * 64 + J; });
	});
	// I * 64 + J takes each value from 0 to 4095 once, so the sum is 4096 * 4095 / 2 = 8386560; a
	// lost inner call would lower it.
	EXPECT_EQ(Sum.load(), (4096LL * 4095) / 2);
}

#include "Async/Async.h"

TEST(AsyncTest, GameThreadWorkRunsAtTheNextDrainOnly)
{
	TArray<int32> Order;
	AsyncTask(ENamedThreads::GameThread, [&] {
		Order.Add(1);
		// Posted while draining: waits for the next drain.
		AsyncTask(ENamedThreads::GameThread, [&] { Order.Add(2); });
	});
	// Posting alone runs nothing; the two drains below are told apart by what Order holds after
	// each.
	EXPECT_TRUE(Order.IsEmpty());
	FTaskGraphInterface::Get().ProcessThreadUntilIdle(ENamedThreads::GameThread);
	EXPECT_EQ(Order, TArray<int32>({1}));
	FTaskGraphInterface::Get().ProcessThreadUntilIdle(ENamedThreads::GameThread);
	EXPECT_EQ(Order, TArray<int32>({1, 2}));
}

TEST(AsyncTest, ThreadPoolFutureCarriesTheResult)
{
	TFuture<int32> F = Async(EAsyncExecution::ThreadPool, [] { return 42; });
	EXPECT_EQ(F.Get(), 42);
	EXPECT_TRUE(F.IsReady());
}
