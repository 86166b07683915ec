/*
 * Tests two ways of handing canvas work to the task system: a queue that runs every submitted job
 * in order, and a batching worker that builds from the newest pending request and keeps the newest
 * result. Timing is forced rather than hoped for. Held workers keep a launched task unstarted,
 * gates stop a job midway, and turning threading off makes work run inside the submit call. Two
 * load tests then let real threads race and check order and totals. Waiting on the queue or worker
 * is also what lets the tests read plain variables that the jobs wrote.
 */
#include "Core/VessaCanvasAsyncFunctionQueue.h"
#include "Core/VessaCanvasBatchingWorker.h"
#include "Tasks/Task.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <memory>
#include <mutex>
#include <thread>
#include <vector>

namespace
{
// A door that threads wait at until it opens.
class FGate
{
public:
	// The flag changes under the mutex so that a thread between its check and its sleep in Wait
	// cannot miss the notification. Notifying after the lock is gone spares the woken thread a
	// second block.
	void Open()
	{
		{
			std::lock_guard Lock(Mutex);
			bOpen = true;
		}
		Condition.notify_all();
	}
	// The predicate covers spurious wake-ups and a gate that is already open. Nothing closes a
	// gate again, so later waits return at once.
	void Wait()
	{
		std::unique_lock Lock(Mutex);
		Condition.wait(Lock, [this] { return bOpen; });
	}

private:
	std::mutex Mutex;
	std::condition_variable Condition;
	bool bOpen = false;
};

// Keeps every worker of the task system busy, so a task launched meanwhile stays queued until
// a waiter claims it or the workers are let go. This is what makes bursts deterministic.
class FHeldWorkers
{
public:
	// Launches one blocking task per worker thread and spins until all have started. Returning
	// sooner would leave a worker free to pick up the task under test.
	FHeldWorkers()
	{
		const int32 NumWorkers = UE::Tasks::GetNumWorkerThreads();
		for (int32 I = 0; I < NumWorkers; ++I)
		{
			Holders.push_back(UE::Tasks::Launch(TEXT("HoldWorker"), [this] {
				Started.fetch_add(1);
				Gate.Wait();
			}));
		}
		while (Started.load() < NumWorkers) std::this_thread::yield();
	}
	// The holder tasks use Gate and Started through this, so they must finish before those members
	// are destroyed.
	~FHeldWorkers() { Release(); }
	void Release()
	{
		Gate.Open();
		for (UE::Tasks::FTask& Holder : Holders) Holder.Wait();
		// Makes a repeated call harmless: after an explicit release, the destructor finds no
		// holders left to wait for.
		Holders.clear();
	}

private:
	FGate Gate;
	std::atomic<int32> Started{0};
	std::vector<UE::Tasks::FTask> Holders;
};

// Switches threading off for a scope. The destructor switches it on again even when an ASSERT
// leaves the test early, so later tests are not affected.
struct FThreadingOff
{
	FThreadingOff() { SetUseThreadingForPerformance(false); }
	~FThreadingOff() { SetUseThreadingForPerformance(true); }
};

// Opens the gate after a pause and tells whether the waiter had already returned by then.
std::thread OpenLater(FGate& Gate, const std::atomic<bool>& bWaiterReturned, std::atomic<bool>& bReturnedEarly)
{
	// The thread keeps references to the caller's locals, so the caller has to join it before they
	// go out of scope.
	return std::thread([&Gate, &bWaiterReturned, &bReturnedEarly] {
		std::this_thread::sleep_for(std::chrono::milliseconds(50));
		// Sampled before the gate opens, because afterwards the waiter is allowed to return. The
		// pause gives a waiter that returns too early time to show it; a correct one cannot pass,
		// however the threads are scheduled.
		bReturnedEarly = bWaiterReturned.load();
		Gate.Open();
	});
}
}

TEST(VessaCanvasAsyncFunctionQueue, DisabledOrMissingQueueRunsTheJobAtOnceOnTheCallingThread)
{
	// Enable is not called, so the queue is in its initial, disabled state.
	FVessaCanvasAsyncFunctionQueue Queue;
	auto Token = std::make_shared<int>(0);
	std::thread::id RanOn;
	Queue.Submit([Token, &RanOn] { RanOn = std::this_thread::get_id(); });
	EXPECT_EQ(RanOn, std::this_thread::get_id());
	// The job captured a copy of Token, which made the count 2. A count of 1 shows that the copy
	// is gone.
	EXPECT_EQ(Token.use_count(), 1) << "the job is destroyed once it has run";
	EXPECT_EQ(Queue.GetPendingCount(), 0);
	EXPECT_FALSE(Queue.GetCurrentTask().IsValid()) << "no task is launched for it";
	Queue.VessaWaitForAsyncJob();

	bool bRan = false;
	FVessaCanvasAsyncFunctionQueue::Submit(nullptr, [&bRan] { bRan = true; });
	EXPECT_TRUE(bRan);
}

TEST(VessaCanvasAsyncFunctionQueue, WaiterRunsAnUnclaimedDrainItselfInSubmissionOrder)
{
	// Declared before the queue, so it is destroyed after it and the workers stay held for the
	// whole test.
	FHeldWorkers Held;
	FVessaCanvasAsyncFunctionQueue Queue;
	Queue.Enable();
	std::vector<int32> Order;
	std::vector<std::thread::id> Threads;
	for (int32 I = 1; I <= 3; ++I)
	{
		// The vectors need no lock: with the workers held, the jobs can run only on the thread
		// that waits.
		Queue.Submit([I, &Order, &Threads] {
			Order.push_back(I);
			Threads.push_back(std::this_thread::get_id());
		});
	}
	EXPECT_TRUE(Order.empty());
	EXPECT_EQ(Queue.GetPendingCount(), 3);
	EXPECT_TRUE(Queue.IsBusy());
	EXPECT_FALSE(Queue.GetCurrentTask().IsCompleted());

	Queue.VessaWaitForAsyncJob();
	EXPECT_EQ(Order, (std::vector<int32>{1, 2, 3}));
	for (const std::thread::id& Id : Threads) EXPECT_EQ(Id, std::this_thread::get_id());
	EXPECT_EQ(Queue.GetPendingCount(), 0);
	EXPECT_FALSE(Queue.IsBusy());
	EXPECT_TRUE(Queue.GetCurrentTask().IsCompleted());
	EXPECT_EQ(std::u16string(Queue.GetCurrentTask().GetDebugName()), u"VessaCanvasAsyncFunction");
}

TEST(VessaCanvasAsyncFunctionQueue, WaitDuringARunningDrainReturnsOnlyOnceTheQueueIsEmptyAndTheTaskDone)
{
	FVessaCanvasAsyncFunctionQueue Queue;
	Queue.Enable();
	FGate Started;
	FGate Release;
	// A plain bool is enough, because it is read after the wait, when the drain has finished.
	bool bSecondRan = false;
	Queue.Submit([&] {
		Started.Open();
		Release.Wait();
	});
	Queue.Submit([&] { bSecondRan = true; });
	// Makes sure a worker is already inside the first job. Otherwise the waiter could claim the
	// drain itself and block on a gate.
	Started.Wait();

	std::atomic<bool> bWaitReturned{false};
	// Starts as true so that the check fails unless the opener thread really stored false.
	std::atomic<bool> bReturnedEarly{true};
	std::thread Opener = OpenLater(Release, bWaitReturned, bReturnedEarly);
	Queue.VessaWaitForAsyncJob();
	bWaitReturned = true;
	Opener.join();

	EXPECT_FALSE(bReturnedEarly.load()) << "the wait returned while the first job was still running";
	EXPECT_TRUE(bSecondRan);
	EXPECT_EQ(Queue.GetPendingCount(), 0);
	EXPECT_TRUE(Queue.GetCurrentTask().IsCompleted());
}

TEST(VessaCanvasAsyncFunctionQueue, DestroyingAQueueRunsEveryQueuedJobOnceAndFreesIt)
{
	FHeldWorkers Held;
	auto Queue = std::make_unique<FVessaCanvasAsyncFunctionQueue>();
	Queue->Enable();
	auto Token = std::make_shared<int>(0);
	int32 Runs = 0;
	for (int32 I = 0; I < 3; ++I) Queue->Submit([Token, &Runs] { ++Runs; });
	EXPECT_EQ(Runs, 0);
	// No worker is free, so the destructor has to run the three jobs on this thread. Runs goes
	// from 0 to 3, and the count of Token falls from 4 to 1.
	Queue.reset();
	EXPECT_EQ(Runs, 3);
	EXPECT_EQ(Token.use_count(), 1);
}

TEST(VessaCanvasAsyncFunctionQueue, WithThreadingOffAJobSubmittedFromAJobRunsAfterIt)
{
	FThreadingOff Off;
	FVessaCanvasAsyncFunctionQueue Queue;
	Queue.Enable();
	std::vector<int32> Order;
	// The inner job is submitted while the outer one is still running. If it ran on the spot,
	// Order would be 2, 1.
	Queue.Submit([&] {
		Queue.Submit([&] { Order.push_back(2); });
		Order.push_back(1);
	});
	EXPECT_EQ(Order, (std::vector<int32>{1, 2})) << "both ran before Submit returned, in submission order";
	EXPECT_EQ(Queue.GetPendingCount(), 0);
	EXPECT_FALSE(Queue.IsBusy());
	Queue.VessaWaitForAsyncJob();
}

TEST(VessaCanvasAsyncFunctionQueue, ManyProducersEveryJobRunsOnceAndEachProducersJobsInOrder)
{
	constexpr int32 NumProducers = 4;
	constexpr int32 JobsEach = 5000;
	FVessaCanvasAsyncFunctionQueue Queue;
	Queue.Enable();
	// Plain memory: only one drainer at a time may touch it.
	int32 LastSeen[NumProducers] = {};
	int32 OutOfOrder = 0;
	int32 Runs = 0;
	std::vector<std::thread> Producers;
	for (int32 P = 0; P < NumProducers; ++P)
	{
		Producers.emplace_back([&, P] {
			for (int32 Seq = 1; Seq <= JobsEach; ++Seq)
			{
				// Checks order per producer: job 8 of a producer must find 7 as the last one seen.
				// Jobs of different producers may interleave freely.
				Queue.Submit([&, P, Seq] {
					if (LastSeen[P] != Seq - 1) ++OutOfOrder;
					LastSeen[P] = Seq;
					++Runs;
				});
			}
		});
	}
	// Waiting while the producers still submit sets this thread against the workers for the right
	// to drain.
	for (int32 I = 0; I < 20; ++I) Queue.VessaWaitForAsyncJob();
	// The joins come before the last wait, since a producer still running could add jobs after
	// that wait returned.
	for (std::thread& Producer : Producers) Producer.join();
	Queue.VessaWaitForAsyncJob();
	EXPECT_EQ(Runs, NumProducers * JobsEach);
	EXPECT_EQ(OutOfOrder, 0);
	EXPECT_EQ(Queue.GetPendingCount(), 0);
}

namespace
{
// Token lets a test see through its use count when a request has been destroyed.
struct FTestRequest
{
	int32 Id = 0;
	std::shared_ptr<int> Token;
};
struct FTestResult
{
	// The value -1 is no request id, so it marks a result that was not filled in.
	int32 BuiltFrom = -1;
};
using FTestWorker = TVessaCanvasBatchingWorker<FTestRequest, FTestResult>;
}

TEST(VessaCanvasBatchingWorker, BurstBeforeTheTaskStartsBuildsOnceFromTheNewestRequest)
{
	FHeldWorkers Held;
	int32 Builds = 0;
	FVessaCanvasBatchingWorker Worker([&Builds](FVessaUIBatchRequest& Request) {
		++Builds;
		FVessaUIBatchResult Result;
		Result.Stamp = Request.Stamp;
		Result.CullRectMin = Request.CullRectMin;
		Result.CullRectMax = Request.CullRectMax;
		Result.bCull = Request.bCull;
		return Result;
	});
	Worker.EnableBatchingWorker();
	for (uint64 Stamp = 1; Stamp <= 3; ++Stamp)
	{
		FVessaUIBatchRequest Request;
		Request.Stamp = Stamp;
		// The x value follows the stamp, so (3, 2) in the result can come only from the third
		// request.
		Request.CullRectMax = FVector2D(double(Stamp), 2.0);
		Request.bCull = true;
		Worker.SubmitRequest(std::move(Request));
	}
	EXPECT_EQ(Worker.GetLaunchCount(), 1) << "one task for the whole burst";
	EXPECT_EQ(Worker.GetPendingCount(), 3);

	FVessaUIBatchResult Out;
	// No request uses stamp 99, so any write to Out would show.
	Out.Stamp = 99;
	EXPECT_FALSE(Worker.TakeBatchingResult(Out));
	EXPECT_EQ(Out.Stamp, 99u) << "nothing finished, the output is untouched";

	// The workers are held, so the build runs on this thread.
	Worker.WaitForBatching();
	EXPECT_EQ(Builds, 1);
	EXPECT_EQ(Worker.GetPendingCount(), 0);
	ASSERT_TRUE(Worker.TakeBatchingResult(Out));
	EXPECT_EQ(Out.Stamp, 3u);
	EXPECT_EQ(Out.CullRectMax, FVector2D(3.0, 2.0));
	EXPECT_TRUE(Out.bCull);
	// The build function does not set this field or FirstBackMergeIndex, so both checks see the
	// defaults of the result type.
	EXPECT_TRUE(Out.bNoBackMerge);
	EXPECT_EQ(Out.FirstBackMergeIndex, -1);
	EXPECT_FALSE(Worker.TakeBatchingResult(Out)) << "the one result was taken";
	EXPECT_EQ(std::u16string(Worker.GetCurrentTask().GetDebugName()), u"VessaCanvasDrawCallBatching");
}

TEST(VessaCanvasBatchingWorker, OlderRequestsOfABurstAreDestroyedUnbuilt)
{
	FHeldWorkers Held;
	std::vector<int32> BuiltIds;
	FTestWorker Worker([&BuiltIds](FTestRequest& Request) {
		BuiltIds.push_back(Request.Id);
		return FTestResult{Request.Id};
	});
	Worker.EnableBatchingWorker();
	std::vector<std::shared_ptr<int>> Tokens;
	for (int32 Id = 1; Id <= 3; ++Id)
	{
		// Tokens keeps one reference and the request the other. A final count of 1 therefore
		// proves that requests 1 and 2 were released although they were not built.
		Tokens.push_back(std::make_shared<int>(Id));
		Worker.SubmitRequest(FTestRequest{Id, Tokens.back()});
	}
	Worker.WaitForBatching();
	EXPECT_EQ(BuiltIds, (std::vector<int32>{3}));
	for (const std::shared_ptr<int>& Token : Tokens) EXPECT_EQ(Token.use_count(), 1) << "request " << *Token << " still held";
}

TEST(VessaCanvasBatchingWorker, TakingResultsKeepsOnlyTheNewest)
{
	FThreadingOff Off;
	int32 Builds = 0;
	FTestWorker Worker([&Builds](FTestRequest& Request) {
		++Builds;
		return FTestResult{Request.Id};
	});
	Worker.EnableBatchingWorker();
	for (int32 Id = 1; Id <= 3; ++Id) Worker.SubmitRequest(FTestRequest{Id, nullptr});
	EXPECT_EQ(Builds, 3) << "with threading off every request is built as it comes";
	FTestResult Out;
	// Three results are ready. Taking one returns number 3 and drops 1 and 2, so the next call
	// finds nothing and leaves Out alone.
	ASSERT_TRUE(Worker.TakeBatchingResult(Out));
	EXPECT_EQ(Out.BuiltFrom, 3);
	EXPECT_FALSE(Worker.TakeBatchingResult(Out));
	EXPECT_EQ(Out.BuiltFrom, 3);
}

TEST(VessaCanvasBatchingWorker, DisabledWorkerDropsRequestsAndWaitsReturnAtOnce)
{
	int32 Builds = 0;
	FTestWorker Worker([&Builds](FTestRequest& Request) {
		++Builds;
		return FTestResult{Request.Id};
	});
	auto Token = std::make_shared<int>(0);
	// Unlike the disabled queue, which runs a job at once, a disabled worker destroys the request
	// without building it.
	Worker.SubmitRequest(FTestRequest{1, Token});
	EXPECT_EQ(Token.use_count(), 1);
	Worker.WaitForBatching();
	FTestResult Out;
	EXPECT_FALSE(Worker.TakeBatchingResult(Out));
	EXPECT_EQ(Builds, 0);
	EXPECT_EQ(Worker.GetLaunchCount(), 0);
	EXPECT_EQ(Worker.GetPendingCount(), 0);
}

TEST(VessaCanvasBatchingWorker, DiscardWaitsForTheRunningBuildThenLeavesBothQueuesEmpty)
{
	FGate BuildStarted;
	FGate Release;
	std::atomic<int32> Finished{0};
	FTestWorker Worker([&](FTestRequest& Request) {
		if (Request.Id == 1)
		{
			BuildStarted.Open();
			Release.Wait();
		}
		Finished.fetch_add(1);
		return FTestResult{Request.Id};
	});
	Worker.EnableBatchingWorker();
	Worker.SubmitRequest(FTestRequest{1, nullptr});
	// Request 2 must arrive after build 1 has begun. Submitted earlier, it could replace request
	// 1, and Finished would reach 1 instead of 2.
	BuildStarted.Wait();
	Worker.SubmitRequest(FTestRequest{2, nullptr});

	std::atomic<bool> bDiscardReturned{false};
	std::atomic<bool> bReturnedEarly{true};
	std::thread Opener = OpenLater(Release, bDiscardReturned, bReturnedEarly);
	Worker.VessaDiscardAsyncJob();
	bDiscardReturned = true;
	Opener.join();

	EXPECT_FALSE(bReturnedEarly.load()) << "the discard returned while a build was running";
	EXPECT_EQ(Finished.load(), 2) << "the run in flight and the pending request were finished, not abandoned";
	EXPECT_FALSE(Worker.IsEnabled());
	EXPECT_FALSE(Worker.IsBusy());
	EXPECT_EQ(Worker.GetPendingCount(), 0);
	FTestResult Out;
	EXPECT_FALSE(Worker.TakeBatchingResult(Out)) << "their results went with the queues";

	Worker.SubmitRequest(FTestRequest{3, nullptr});
	EXPECT_EQ(Worker.GetPendingCount(), 0) << "a discarded worker drops requests";

	// Discarding disables the worker but does not end its use; enabling it again brings it back.
	Worker.EnableBatchingWorker();
	Worker.SubmitRequest(FTestRequest{4, nullptr});
	Worker.WaitForBatching();
	ASSERT_TRUE(Worker.TakeBatchingResult(Out));
	EXPECT_EQ(Out.BuiltFrom, 4);
}

TEST(VessaCanvasBatchingWorker, ResultsFollowTheSubmissionsUnderLoad)
{
	constexpr int32 NumRequests = 20000;
	// Plain memory: only one build runs at a time.
	int32 Builds = 0;
	int32 LastBuilt = 0;
	int32 BuiltBackwards = 0;
	FTestWorker Worker([&](FTestRequest& Request) {
		++Builds;
		// Ids may be skipped when requests pile up, but they must rise: 3 then 7 is fine, 7 then 3
		// is not.
		if (Request.Id <= LastBuilt) ++BuiltBackwards;
		LastBuilt = Request.Id;
		return FTestResult{Request.Id};
	});
	Worker.EnableBatchingWorker();
	int32 LastTaken = 0;
	int32 TakenBackwards = 0;
	FTestResult Out;
	for (int32 Id = 1; Id <= NumRequests; ++Id)
	{
		Worker.SubmitRequest(FTestRequest{Id, nullptr});
		// Taking at every seventh id lets results pile up between takes and also mixes takes with
		// running builds.
		if (Id % 7 == 0 && Worker.TakeBatchingResult(Out))
		{
			if (Out.BuiltFrom <= LastTaken) ++TakenBackwards;
			LastTaken = Out.BuiltFrom;
		}
		if (Id % 1000 == 0) Worker.WaitForBatching();
	}
	Worker.WaitForBatching();
	// The last take in the loop is at 19999, as 20000 is not a multiple of 7, so the result for
	// the last request is still here to collect.
	if (Worker.TakeBatchingResult(Out)) LastTaken = Out.BuiltFrom;
	EXPECT_EQ(LastTaken, NumRequests);
	EXPECT_EQ(TakenBackwards, 0);
	EXPECT_EQ(BuiltBackwards, 0);
	// The exact number depends on how many requests were merged, so only the upper bound is fixed.
	EXPECT_LE(Builds, NumRequests);
	EXPECT_EQ(Worker.GetPendingCount(), 0);
}
