#pragma once
// A canvas's queue of background callables: any thread may submit, one drainer at a time runs
// them in submission order on a task of the engine's task system, and the game thread can wait
// for all of them. A waiter that finds no task running drains the queue itself, so a wait never
// hangs on a worker that is slow to be scheduled.
#include "CoreTypes.h"
#include "HAL/CriticalSection.h"
#include "Tasks/Task.h"
#include "Templates/Function.h"

#include <atomic>

#ifndef VESSAGUI_API
#define VESSAGUI_API
#endif

class VESSAGUI_API FVessaCanvasAsyncFunctionQueue
{
public:
	using FJob = TUniqueFunction<void()>;

	FVessaCanvasAsyncFunctionQueue();
	// Runs what is still queued before it goes (see the source for why nothing is dropped).
	~FVessaCanvasAsyncFunctionQueue();
	FVessaCanvasAsyncFunctionQueue(const FVessaCanvasAsyncFunctionQueue&) = delete;
	FVessaCanvasAsyncFunctionQueue& operator=(const FVessaCanvasAsyncFunctionQueue&) = delete;

	// Until this is called every submitted job runs at once on the submitting thread.
	// Returns the previous state.
	bool Enable() { return bEnabled.exchange(true); }
	bool IsEnabled() const { return bEnabled.load(); }

	// Queues the job behind every job submitted before it; runs it at once when disabled.
	void Submit(FJob&& Job);

	// Returns once every job submitted before the call has run and no drainer is left.
	void VessaWaitForAsyncJob();

	int32 GetPendingCount() const { return PendingCount.load(); }
	bool IsBusy() const { return bBusy.load(); }
	// The handle of the last launched drain task (empty before the first launch).
	UE::Tasks::FTask GetCurrentTask() const;

	// Submit on a queue that may be absent, as the canvas does before it has made one.
	static void Submit(FVessaCanvasAsyncFunctionQueue* Queue, FJob&& Job);

private:
	struct FNode
	{
		std::atomic<FNode*> Next{nullptr};
		FJob Job;
	};

	void LaunchDrainTask();
	// Entered only by the thread that won bBusy.
	void Drain();
	// Drain wrapped so that waiters can tell when no thread is still inside it.
	void RunDrain();

	// Producers swap themselves in at Head; the drainer owns Tail, a dummy whose successor is
	// the next job.
	std::atomic<FNode*> Head;
	FNode* Tail;
	std::atomic<int32> PendingCount{0};
	mutable FCriticalSection TaskSection;
	UE::Tasks::FTask CurrentTask;
	// Launch number of CurrentTask: a task launched later may store its handle first.
	uint32 CurrentTaskLaunch = 0;
	std::atomic<uint32> LaunchCount{0};
	std::atomic<bool> bEnabled{false};
	std::atomic<bool> bBusy{false};
	// Threads inside Drain, its closing checks included. A drainer still reads this object
	// after it has given up bBusy, so the object may only go once this is 0.
	std::atomic<int32> ActiveDrainers{0};
};
