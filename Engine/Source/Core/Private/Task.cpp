#include "Tasks/Task.h"

#include <algorithm>
#include <condition_variable>
#include <deque>
#include <mutex>
#include <thread>
#include <vector>

#include <pthread.h>

namespace
{
std::thread::id GGameThreadId = std::this_thread::get_id();
std::atomic<bool> GUseThreading{true};

// One condition for all completions: waits are rare and short, and this keeps a task small.
// Never destroyed: detached workers may still signal it while static objects go away at exit.
std::mutex& GDoneMutex = *new std::mutex;
std::condition_variable& GDoneCondition = *new std::condition_variable;

class FWorkerPool
{
public:
	static FWorkerPool& Get()
	{
		static FWorkerPool* Pool = new FWorkerPool; // lives to process exit; workers are detached
		return *Pool;
	}

	int32 NumWorkers() const { return static_cast<int32>(Workers); }

	void Push(UE::Tasks::Private::FTaskBase* Task)
	{
		{
			std::lock_guard Lock(Mutex);
			Queue.push_back(Task);
		}
		Condition.notify_one();
	}

private:
	FWorkerPool()
	{
		const unsigned Hw = std::max(2u, std::thread::hardware_concurrency());
		Workers = std::min(Hw - 1, 16u);
		for (unsigned I = 0; I < Workers; ++I)
		{
			std::thread T([this] { Run(); });
			pthread_setname_np(T.native_handle(), ("Worker #" + std::to_string(I)).c_str());
			T.detach();
		}
	}

	void Run()
	{
		for (;;)
		{
			UE::Tasks::Private::FTaskBase* Task;
			{
				std::unique_lock Lock(Mutex);
				Condition.wait(Lock, [this] { return !Queue.empty(); });
				Task = Queue.front();
				Queue.pop_front();
			}
			// A waiter may have claimed and run it already.
			if (Task->TryClaim()) Task->RunClaimed();
			Task->Release();
		}
	}

	unsigned Workers = 0;
	std::mutex Mutex;
	std::condition_variable Condition;
	std::deque<UE::Tasks::Private::FTaskBase*> Queue;
};
}

namespace UE::Tasks
{
namespace Private
{
void FTaskBase::RunClaimed()
{
	ExecuteBody();
	{
		std::lock_guard Lock(GDoneMutex);
		State.store(Done, std::memory_order_release);
	}
	GDoneCondition.notify_all();
}

void FTaskBase::Wait()
{
	if (IsCompleted()) return;
	if (TryClaim())
	{
		RunClaimed();
		return;
	}
	std::unique_lock Lock(GDoneMutex);
	GDoneCondition.wait(Lock, [this] { return IsCompleted(); });
}

void Schedule(FTaskBase* Task)
{
	if (!ShouldUseThreadingForPerformance())
	{
		if (Task->TryClaim()) Task->RunClaimed();
		Task->Release();
		return;
	}
	FWorkerPool::Get().Push(Task);
}
}

int32 GetNumWorkerThreads() { return ShouldUseThreadingForPerformance() ? FWorkerPool::Get().NumWorkers() : 0; }
}

bool ShouldUseThreadingForPerformance() { return GUseThreading.load(std::memory_order_relaxed); }
void SetUseThreadingForPerformance(bool bEnable) { GUseThreading.store(bEnable, std::memory_order_relaxed); }
bool IsInGameThread() { return std::this_thread::get_id() == GGameThreadId; }
void SetGameThreadToCurrent() { GGameThreadId = std::this_thread::get_id(); }
