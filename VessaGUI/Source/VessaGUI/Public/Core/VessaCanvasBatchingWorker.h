#pragma once
// A canvas's draw-call batching off the game thread. The game thread submits rebuild requests;
// a task of the engine's task system takes every request queued so far, throws all but the
// newest away and builds that one, so a burst of rebuilds within a frame costs one build. The
// game thread collects the newest result and can wait for the work in flight, running it
// itself when no task has started it.
//
// The worker does not know what a request or a result holds: the canvas gives it the routine
// that turns a request into a result. A result must be default-constructible into the empty
// result (no draw calls), and both must be movable.
#include "CoreTypes.h"
#include "HAL/CriticalSection.h"
#include "HAL/PlatformProcess.h"
#include "Misc/ScopeLock.h"
#include "Tasks/Task.h"
#include "Templates/Function.h"

#include <atomic>
#include <memory>
#include <utility>

namespace VessaGUI::Private
{
// One producer, one consumer, a dummy node at the consumer's end. The consumer role may move
// between threads as long as each hand-over is ordered (the batching worker's busy flag and
// the game thread's waits order it).
template <typename T>
class TVessaSpscQueue
{
public:
	TVessaSpscQueue() : Head(new FNode), Tail(Head) {}
	~TVessaSpscQueue()
	{
		while (Tail)
		{
			FNode* Next = Tail->Next.load(std::memory_order_acquire);
			delete Tail;
			Tail = Next;
		}
	}
	TVessaSpscQueue(const TVessaSpscQueue&) = delete;
	TVessaSpscQueue& operator=(const TVessaSpscQueue&) = delete;

	// Producer only.
	void Enqueue(T&& Item)
	{
		FNode* Node = new FNode;
		Node->Item = std::move(Item);
		FNode* Previous = Head;
		Head = Node;
		// The item is written before the link that makes it visible.
		Previous->Next.store(Node, std::memory_order_release);
	}

	// Consumer only: moves the next item out and frees the old dummy.
	bool Dequeue(T& Out)
	{
		FNode* Next = Tail->Next.load(std::memory_order_acquire);
		if (!Next) return false;
		Out = std::move(Next->Item);
		// What stays in the new dummy is an empty item, not the moved-from husk.
		Next->Item = T();
		delete Tail;
		Tail = Next;
		return true;
	}

	bool IsEmpty() const { return Tail->Next.load(std::memory_order_acquire) == nullptr; }

private:
	struct FNode
	{
		std::atomic<FNode*> Next{nullptr};
		T Item{};
	};
	FNode* Head;
	FNode* Tail;
};
}

template <typename RequestType, typename ResultType>
class TVessaCanvasBatchingWorker
{
public:
	using FRequest = RequestType;
	using FResult = ResultType;
	// Runs on a worker (or on a waiting thread), one call at a time; it may consume the request.
	using FBuildFunction = TFunction<ResultType(RequestType& Request)>;

	explicit TVessaCanvasBatchingWorker(FBuildFunction InBuild) : Build(std::move(InBuild)) {}
	~TVessaCanvasBatchingWorker() { VessaDiscardAsyncJob(); }
	TVessaCanvasBatchingWorker(const TVessaCanvasBatchingWorker&) = delete;
	TVessaCanvasBatchingWorker& operator=(const TVessaCanvasBatchingWorker&) = delete;

	// Fresh, empty queues in place of the old ones, and the worker takes requests again.
	void EnableBatchingWorker()
	{
		// A run still in flight reads the queue pointers; let it finish before they change.
		if (bEnabled.load()) WaitForBatching();
		auto NewRequests = std::make_shared<FRequestQueue>();
		auto NewResults = std::make_shared<FResultQueue>();
		RequestQueue.swap(NewRequests);
		ResultQueue.swap(NewResults);
		bEnabled.exchange(true);
		bBusy.exchange(false);
	}

	// Game thread. A disabled worker drops the request.
	void SubmitRequest(RequestType Request)
	{
		if (bEnabled.load() && RequestQueue)
		{
			// Counted before it is visible (see RunBatching's closing check).
			PendingCount.fetch_add(1);
			RequestQueue->Enqueue(std::move(Request));
			LaunchBatchingTask();
		}
	}

	// Game thread. Moves the newest finished result into Out (older ones are dropped); false,
	// with Out untouched, when nothing finished since the last call.
	bool TakeBatchingResult(ResultType& Out)
	{
		if (!ResultQueue || ResultQueue->IsEmpty()) return false;
		while (ResultQueue->Dequeue(Out))
		{
		}
		return true;
	}

	// Game thread. Returns once no request is pending and no run is in flight.
	void WaitForBatching()
	{
		if (LaunchCount.load() == WaitedLaunchCount && !bBusy.load() && PendingCount.load() == 0 && ActiveRunners.load() == 0)
		{
			return;
		}
		for (;;)
		{
			UE::Tasks::FTask Task;
			int32 SeenLaunchCount;
			{
				FScopeLock Lock(TaskSection);
				Task = CurrentTask;
				SeenLaunchCount = LaunchCount.load();
			}
			if (!Task.IsCompleted())
			{
				// Runs the task here when no worker has taken it yet.
				Task.Wait();
			}
			else if (bBusy.load())
			{
				FPlatformProcess::YieldThread();
			}
			else if (PendingCount.load() == 0)
			{
				if (ActiveRunners.load() == 0)
				{
					WaitedLaunchCount = SeenLaunchCount;
					return;
				}
				FPlatformProcess::YieldThread();
			}
			else
			{
				bool bExpected = false;
				if (bBusy.compare_exchange_strong(bExpected, true)) RunBatchingGuarded();
			}
		}
	}

	// Game thread. Stops the worker: waits for the run in flight and forgets every request and
	// result. EnableBatchingWorker starts it again.
	void VessaDiscardAsyncJob()
	{
		if (!bEnabled.exchange(false)) return;
		WaitForBatching();
		UE::Tasks::FTask Released;
		{
			FScopeLock Lock(TaskSection);
			Released = std::move(CurrentTask);
		}
		RequestQueue.reset();
		ResultQueue.reset();
		PendingCount.exchange(0);
		bBusy.exchange(false);
	}

	bool IsEnabled() const { return bEnabled.load(); }
	bool IsBusy() const { return bBusy.load(); }
	int32 GetPendingCount() const { return PendingCount.load(); }
	int32 GetLaunchCount() const { return LaunchCount.load(); }
	UE::Tasks::FTask GetCurrentTask() const
	{
		FScopeLock Lock(TaskSection);
		return CurrentTask;
	}

private:
	using FRequestQueue = VessaGUI::Private::TVessaSpscQueue<RequestType>;
	using FResultQueue = VessaGUI::Private::TVessaSpscQueue<ResultType>;

	void LaunchBatchingTask()
	{
		bool bExpected = false;
		if (!bBusy.compare_exchange_strong(bExpected, true)) return;
		const int32 Launch = LaunchCount.fetch_add(1) + 1;
		// Launched outside the section: with threading off the task runs right here, and no
		// batching runs while the section is held.
		UE::Tasks::FTask Task = UE::Tasks::Launch(TEXT("VessaCanvasDrawCallBatching"), [this] { RunBatchingGuarded(); });
		UE::Tasks::FTask Previous;
		{
			FScopeLock Lock(TaskSection);
			// A later launch (from the run just started) may have stored its handle already.
			if (Launch > CurrentTaskLaunch)
			{
				Previous = std::exchange(CurrentTask, std::move(Task));
				CurrentTaskLaunch = Launch;
			}
		}
	}

	void RunBatchingGuarded()
	{
		ActiveRunners.fetch_add(1);
		RunBatching();
		// Last touch of this object by the runner.
		ActiveRunners.fetch_sub(1);
	}

	// Entered only by the thread that won bBusy.
	void RunBatching()
	{
		std::shared_ptr<FRequestQueue> Requests = RequestQueue;
		std::shared_ptr<FResultQueue> Results = ResultQueue;
		if (Requests && Results)
		{
			RequestType Kept{};
			RequestType Next{};
			bool bAny = false;
			while (Requests->Dequeue(Next))
			{
				// The older request goes unbuilt.
				Kept = std::move(Next);
				Next = RequestType();
				bAny = true;
				PendingCount.fetch_sub(1);
			}
			if (bAny) Results->Enqueue(Build(Kept));
		}
		// Cleared before the count is read again: a request submitted while the flag was still
		// set found it set and left the launch to us.
		bBusy.store(false);
		if (bEnabled.load() && PendingCount.load() > 0) LaunchBatchingTask();
	}

	FBuildFunction Build;
	// The queue pointers change on the game thread only while no run is in flight.
	std::shared_ptr<FRequestQueue> RequestQueue;
	std::shared_ptr<FResultQueue> ResultQueue;
	mutable FCriticalSection TaskSection;
	UE::Tasks::FTask CurrentTask;
	int32 CurrentTaskLaunch = 0;
	std::atomic<bool> bEnabled{false};
	std::atomic<bool> bBusy{false};
	std::atomic<int32> PendingCount{0};
	std::atomic<int32> LaunchCount{0};
	// Game thread only.
	int32 WaitedLaunchCount = 0;
	// Threads inside RunBatching, its closing checks included; the object may only go once
	// this is 0.
	std::atomic<int32> ActiveRunners{0};
};

#include "Core/VessaUIBatch.h"

using FVessaCanvasBatchingWorker = TVessaCanvasBatchingWorker<FVessaUIBatchRequest, FVessaUIBatchResult>;
