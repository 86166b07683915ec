/*
 * Queues work for the game thread and runs it there. PostToGameThread appends under a mutex, and
 * ProcessThreadUntilIdle takes the whole queue and runs it in posting order.
 */
#include "Async/Async.h"

#include <mutex>
#include <vector>

namespace
{
std::mutex GGameThreadQueueMutex;
std::vector<std::unique_ptr<UE::Core::Private::FPostedWork>> GGameThreadQueue;
}

namespace UE::Core::Private
{
void PostToGameThread(std::unique_ptr<FPostedWork> Work)
{
	std::lock_guard Lock(GGameThreadQueueMutex);
	GGameThreadQueue.push_back(std::move(Work));
}
}

FTaskGraphInterface& FTaskGraphInterface::Get()
{
	static FTaskGraphInterface Instance;
	return Instance;
}

void FTaskGraphInterface::ProcessThreadUntilIdle(ENamedThreads::Type Thread)
{
	if (Thread != ENamedThreads::GameThread && Thread != ENamedThreads::GameThread_Local) return;
	check(IsInGameThread());
	std::vector<std::unique_ptr<UE::Core::Private::FPostedWork>> Batch;
	{
		std::lock_guard Lock(GGameThreadQueueMutex);
		// The swap empties the queue under the lock and lets the work run outside it. A running
		// item can therefore post more without deadlocking; that new work waits for the next call.
		Batch.swap(GGameThreadQueue);
	}
	for (auto& Work : Batch) Work->Run();
}

int32 FTaskGraphInterface::GetNumPendingGameThreadTasks() const
{
	std::lock_guard Lock(GGameThreadQueueMutex);
	return static_cast<int32>(GGameThreadQueue.size());
}
