/*
 * Carries render commands from the threads that enqueue them to the thread acting as render
 * thread. Commands go straight into one shared first-in, first-out queue, or into a per-thread
 * list submitted as a batch when the outermost recording scope closes, a fence begins or a flush
 * is made. Waiting rests on two counters: a waiter notes Pushed and is done once Completed reaches
 * it. With no render thread running, a wait drains the queue on the calling thread.
 */
#include "RenderingThread.h"

#include "HAL/ThreadScratch.h"

#include <condition_variable>
#include <deque>
#include <mutex>
#include <thread>
#include <vector>

#include <pthread.h>

namespace
{
using FCommandPtr = std::unique_ptr<UE::RenderCommand::FCommand>;

thread_local bool GIsRenderThread = false;
thread_local int32 GRecordingDepth = 0;
constinit thread_local TThreadScratch<std::vector<FCommandPtr>> GRecorded;

struct FRenderQueue
{
	std::mutex Mutex;
	std::condition_variable Changed;
	std::deque<FCommandPtr> Queue;
	// Both counters only grow and are guarded by Mutex. With 5 pushed and 3 completed, a fence
	// begun now holds 5 and waits for two more.
	uint64 Pushed = 0;
	uint64 Completed = 0;
	bool bThreaded = false;
	bool bStopping = false;
	std::thread Thread;
	std::mutex LogMutex;
	bool bLogging = false;
	TArray<FString> Log;

	static FRenderQueue& Get()
	{
		static FRenderQueue* Q = new FRenderQueue; // the render thread may outlive static teardown
		return *Q;
	}

	void Run(UE::RenderCommand::FCommand& Command)
	{
		{
			// Released before Execute: a command that enqueues another runs it inline through Run,
			// which would deadlock on a held LogMutex.
			std::lock_guard Lock(LogMutex);
			if (bLogging) Log.Add(FString(Command.Name));
		}
		Command.Execute(FRHICommandListImmediate::Get());
	}

	void Push(std::vector<FCommandPtr>&& Batch)
	{
		if (Batch.empty()) return;
		{
			std::lock_guard Lock(Mutex);
			for (auto& C : Batch) Queue.push_back(std::move(C));
			Pushed += Batch.size();
		}
		// Batch refers to the caller's own list, so this drops the emptied pointers and leaves it
		// ready for new recording.
		Batch.clear();
		Changed.notify_all();
	}

	// Runs every queued command on the calling thread, which acts as the render thread.
	void DrainHere()
	{
		const bool bWas = GIsRenderThread;
		// While set, commands enqueued by a running command execute inline. The old value is
		// restored for nested drains.
		GIsRenderThread = true;
		for (;;)
		{
			FCommandPtr C;
			{
				std::lock_guard Lock(Mutex);
				if (Queue.empty()) break;
				C = std::move(Queue.front());
				Queue.pop_front();
			}
			Run(*C);
			{
				std::lock_guard Lock(Mutex);
				++Completed;
			}
			Changed.notify_all();
		}
		GIsRenderThread = bWas;
	}

	void ThreadMain()
	{
		GIsRenderThread = true;
		for (;;)
		{
			FCommandPtr C;
			{
				std::unique_lock Lock(Mutex);
				Changed.wait(Lock, [this] { return bStopping || !Queue.empty(); });
				// Stopping takes effect only on an empty queue, so commands already queued still
				// run.
				if (Queue.empty()) return;
				C = std::move(Queue.front());
				Queue.pop_front();
			}
			Run(*C);
			{
				// Counted after the command has run, never when it is taken, or a waiter could
				// wake too early.
				std::lock_guard Lock(Mutex);
				++Completed;
			}
			Changed.notify_all();
		}
	}

	void WaitFor(uint64 Value)
	{
		bool bThreadedNow;
		{
			std::lock_guard Lock(Mutex);
			bThreadedNow = bThreaded;
		}
		if (!bThreadedNow)
		{
			DrainHere();
			return;
		}
		std::unique_lock Lock(Mutex);
		Changed.wait(Lock, [&] { return Completed >= Value; });
	}
};

void SubmitRecorded()
{
	FRenderQueue::Get().Push(std::move(GRecorded.Get()));
}
}

namespace UE::RenderCommand
{
void Enqueue(std::unique_ptr<FCommand> Command)
{
	// On the render thread a command runs at once, ahead of everything still queued, even inside a
	// recording scope.
	if (GIsRenderThread)
	{
		FRenderQueue::Get().Run(*Command);
		return;
	}
	if (GRecordingDepth > 0)
	{
		GRecorded.Get().push_back(std::move(Command));
		return;
	}
	std::vector<FCommandPtr> One;
	One.push_back(std::move(Command));
	FRenderQueue::Get().Push(std::move(One));
}
}

bool IsInRenderingThread() { return GIsRenderThread; }
bool IsInParallelRenderingThread() { return GIsRenderThread; }
bool IsInActualRenderingThread() { return GIsRenderThread; }

void StartRenderingThread()
{
	FRenderQueue& Q = FRenderQueue::Get();
	std::lock_guard Lock(Q.Mutex);
	if (Q.bThreaded) return;
	Q.bThreaded = true;
	Q.bStopping = false;
	Q.Thread = std::thread([&Q] { Q.ThreadMain(); });
	pthread_setname_np(Q.Thread.native_handle(), "RenderThread");
}

void StopRenderingThread()
{
	FRenderQueue& Q = FRenderQueue::Get();
	{
		std::lock_guard Lock(Q.Mutex);
		if (!Q.bThreaded) return;
		Q.bStopping = true;
	}
	Q.Changed.notify_all();
	// Joined without the lock, which the thread needs to finish the queue. bThreaded stays true
	// until then, so waiters do not start draining beside it.
	Q.Thread.join();
	std::lock_guard Lock(Q.Mutex);
	Q.bThreaded = false;
	Q.bStopping = false;
}

bool IsRenderingThreadRunning()
{
	FRenderQueue& Q = FRenderQueue::Get();
	std::lock_guard Lock(Q.Mutex);
	return Q.bThreaded;
}

void FlushRenderingCommands()
{
	// The render thread would be waiting for itself.
	if (GIsRenderThread) return;
	SubmitRecorded();
	FRenderQueue& Q = FRenderQueue::Get();
	uint64 Target;
	{
		std::lock_guard Lock(Q.Mutex);
		Target = Q.Pushed;
	}
	Q.WaitFor(Target);
}

void SetRenderCommandLogging(bool bEnable)
{
	FRenderQueue& Q = FRenderQueue::Get();
	std::lock_guard Lock(Q.LogMutex);
	Q.bLogging = bEnable;
}

TArray<FString> TakeRenderCommandLog()
{
	FRenderQueue& Q = FRenderQueue::Get();
	std::lock_guard Lock(Q.LogMutex);
	TArray<FString> Out = std::move(Q.Log);
	Q.Log.Reset();
	return Out;
}

FRenderCommandRecordingScope::FRenderCommandRecordingScope() { ++GRecordingDepth; }

FRenderCommandRecordingScope::~FRenderCommandRecordingScope()
{
	// Scopes nest: closing an inner one, depth 2 to 1, submits nothing.
	if (--GRecordingDepth == 0) SubmitRecorded();
}

void FRenderCommandFence::BeginFence(bool)
{
	SubmitRecorded();
	FRenderQueue& Q = FRenderQueue::Get();
	std::lock_guard Lock(Q.Mutex);
	FenceValue = Q.Pushed;
}

bool FRenderCommandFence::IsFenceComplete() const
{
	FRenderQueue& Q = FRenderQueue::Get();
	std::lock_guard Lock(Q.Mutex);
	// Only compares and runs nothing. Without a render thread, progress comes from Wait or a
	// flush.
	return Q.Completed >= FenceValue;
}

void FRenderCommandFence::Wait(bool) const
{
	if (GIsRenderThread) return;
	FRenderQueue::Get().WaitFor(FenceValue);
}
