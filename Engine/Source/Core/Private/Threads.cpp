#include "HAL/Event.h"
#include "HAL/Runnable.h"
#include "HAL/RunnableThread.h"

#include "CoreGlobals.h"

#include <chrono>
#include <pthread.h>
#include <sys/syscall.h>
#include <unistd.h>

void FEvent::Trigger()
{
	// Notified under the lock: a waiter that wakes may destroy the event at once, and must not
	// do so while this call still touches it.
	std::lock_guard Lock(Mutex);
	bTriggered = true;
	if (bManualReset) Condition.notify_all();
	else Condition.notify_one();
}

void FEvent::Reset()
{
	std::lock_guard Lock(Mutex);
	bTriggered = false;
}

bool FEvent::Wait(uint32 WaitTimeMs)
{
	std::unique_lock Lock(Mutex);
	const auto IsSet = [this] { return bTriggered; };
	if (WaitTimeMs == std::numeric_limits<uint32>::max())
	{
		Condition.wait(Lock, IsSet);
	}
	else if (!Condition.wait_for(Lock, std::chrono::milliseconds(WaitTimeMs), IsSet))
	{
		return false;
	}
	if (!bManualReset) bTriggered = false;
	return true;
}

namespace
{
// The OS keeps 15 bytes of a thread's name; cut at a character boundary so the name stays UTF-8.
std::string OsThreadName(const FString& Name)
{
	std::string Utf8 = Name.ToUTF8();
	if (Utf8.size() <= 15) return Utf8;
	size_t Cut = 15;
	while (Cut > 0 && (static_cast<unsigned char>(Utf8[Cut]) & 0xC0) == 0x80) --Cut;
	return Utf8.substr(0, Cut);
}
}

FRunnableThread* FRunnableThread::Create(FRunnable* InRunnable, const TCHAR* ThreadName, uint32, EThreadPriority, uint64)
{
	if (InRunnable == nullptr) return nullptr;
	FRunnableThread* NewThread = new FRunnableThread;
	NewThread->Runnable = InRunnable;
	NewThread->ThreadName = ThreadName ? ThreadName : TEXT("Unnamed");
	FEvent InitDone;
	std::atomic<uint32> StartedId{0};
	try
	{
		NewThread->Thread = std::thread([NewThread, &InitDone, &StartedId]
			{
				pthread_setname_np(pthread_self(), OsThreadName(NewThread->ThreadName).c_str());
				StartedId.store(static_cast<uint32>(::syscall(SYS_gettid)));
				const bool bInitialized = NewThread->Runnable->Init();
				InitDone.Trigger();
				if (bInitialized)
				{
					NewThread->Runnable->Run();
					NewThread->Runnable->Exit();
				}
			});
	}
	catch (const std::system_error& Error)
	{
		UE_LOG(LogHAL, Error, TEXT("Could not start the thread %s: %s"), *NewThread->ThreadName, Error.what());
		delete NewThread;
		return nullptr;
	}
	InitDone.Wait();
	NewThread->ThreadID = StartedId.load();
	return NewThread;
}

FRunnableThread::~FRunnableThread()
{
	if (!Thread.joinable()) return;
	// A runnable that deletes its own thread object cannot wait for itself.
	if (Thread.get_id() == std::this_thread::get_id()) Thread.detach();
	else Kill(true);
}

void FRunnableThread::WaitForCompletion()
{
	if (Thread.joinable() && Thread.get_id() != std::this_thread::get_id()) Thread.join();
}

bool FRunnableThread::Kill(bool bShouldWait)
{
	if (Runnable) Runnable->Stop();
	if (bShouldWait) WaitForCompletion();
	return true;
}
