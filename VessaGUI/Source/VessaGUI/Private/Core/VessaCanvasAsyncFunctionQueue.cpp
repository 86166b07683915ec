#include "Core/VessaCanvasAsyncFunctionQueue.h"

#include "HAL/PlatformProcess.h"
#include "Misc/ScopeLock.h"

#include <utility>

FVessaCanvasAsyncFunctionQueue::FVessaCanvasAsyncFunctionQueue()
{
	FNode* Dummy = new FNode;
	Head.store(Dummy);
	Tail = Dummy;
}

FVessaCanvasAsyncFunctionQueue::~FVessaCanvasAsyncFunctionQueue()
{
	if (bEnabled.exchange(false))
	{
		VessaWaitForAsyncJob();
		UE::Tasks::FTask Released;
		{
			FScopeLock Lock(TaskSection);
			Released = std::move(CurrentTask);
		}
	}
	// Jobs are queued work that someone counts on (a geometry stays busy until its transform
	// has run), so whatever the wait did not take is run here rather than thrown away.
	while (FNode* Next = Tail->Next.load(std::memory_order_acquire))
	{
		FJob Job = std::move(Next->Job);
		delete Tail;
		Tail = Next;
		if (Job) Job();
	}
	PendingCount.store(0);
	delete Tail;
}

void FVessaCanvasAsyncFunctionQueue::Submit(FVessaCanvasAsyncFunctionQueue* Queue, FJob&& Job)
{
	if (Queue)
	{
		Queue->Submit(std::move(Job));
		return;
	}
	FJob Local = std::move(Job);
	if (Local) Local();
}

void FVessaCanvasAsyncFunctionQueue::Submit(FJob&& Job)
{
	if (!bEnabled.load())
	{
		FJob Local = std::move(Job);
		if (Local) Local();
		return;
	}
	// Counted before it is visible, so a drainer that finds the list empty still sees work
	// pending and starts again.
	PendingCount.fetch_add(1);
	FNode* Node = new FNode;
	Node->Job = std::move(Job);
	FNode* Previous = Head.exchange(Node, std::memory_order_acq_rel);
	Previous->Next.store(Node, std::memory_order_release);
	LaunchDrainTask();
}

void FVessaCanvasAsyncFunctionQueue::LaunchDrainTask()
{
	bool bExpected = false;
	if (!bBusy.compare_exchange_strong(bExpected, true)) return;
	const uint32 Launch = LaunchCount.fetch_add(1) + 1;
	// Launched outside the section: with threading off the task runs right here, and jobs
	// never run while the section is held.
	UE::Tasks::FTask Task = UE::Tasks::Launch(TEXT("VessaCanvasAsyncFunction"), [this] { RunDrain(); });
	UE::Tasks::FTask Previous;
	{
		FScopeLock Lock(TaskSection);
		if (Launch > CurrentTaskLaunch)
		{
			Previous = std::exchange(CurrentTask, std::move(Task));
			CurrentTaskLaunch = Launch;
		}
	}
}

void FVessaCanvasAsyncFunctionQueue::RunDrain()
{
	ActiveDrainers.fetch_add(1);
	Drain();
	// Last touch of this object by the drainer.
	ActiveDrainers.fetch_sub(1);
}

void FVessaCanvasAsyncFunctionQueue::Drain()
{
	for (;;)
	{
		FNode* Next = Tail->Next.load(std::memory_order_acquire);
		if (!Next) break;
		{
			FJob Job = std::move(Next->Job);
			delete Tail;
			Tail = Next;
			if (Job) Job();
		}
		PendingCount.fetch_sub(1);
	}
	// Cleared before the count is read again: a job submitted while the flag was still set
	// found it set and left the launch to us.
	bBusy.store(false);
	if (bEnabled.load() && PendingCount.load() > 0) LaunchDrainTask();
}

UE::Tasks::FTask FVessaCanvasAsyncFunctionQueue::GetCurrentTask() const
{
	FScopeLock Lock(TaskSection);
	return CurrentTask;
}

void FVessaCanvasAsyncFunctionQueue::VessaWaitForAsyncJob()
{
	for (;;)
	{
		UE::Tasks::FTask Task = GetCurrentTask();
		if (Task.IsCompleted())
		{
			if (bBusy.load())
			{
				// A drain task is being started, or a drainer is finishing its last job.
				FPlatformProcess::YieldThread();
			}
			else if (PendingCount.load() == 0)
			{
				if (ActiveDrainers.load() == 0) return;
				FPlatformProcess::YieldThread();
			}
			else
			{
				bool bExpected = false;
				if (bBusy.compare_exchange_strong(bExpected, true)) RunDrain();
			}
		}
		else
		{
			// Runs the task here when no worker has taken it yet.
			Task.Wait();
		}
	}
}
