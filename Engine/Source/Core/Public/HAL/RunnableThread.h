#pragma once
// An OS thread running an FRunnable, named so that debuggers, top and crash reports show what
// it is (the OS keeps the first 15 bytes of the name).
#include "Containers/UnrealString.h"

#include <atomic>
#include <thread>

class FRunnable;

enum EThreadPriority
{
	TPri_Normal,
	TPri_AboveNormal,
	TPri_BelowNormal,
	TPri_Highest,
	TPri_Lowest,
	TPri_SlightlyBelowNormal,
	TPri_TimeCritical,
};

class FRunnableThread
{
public:
	// Starts the thread and returns once the runnable's Init has run on it; null when the
	// runnable is null or no thread could be made. Priority and affinity are hints we do not
	// apply (the game runs unprivileged).
	CORE_API static FRunnableThread* Create(FRunnable* InRunnable, const TCHAR* ThreadName, uint32 InStackSize = 0,
		EThreadPriority InThreadPri = TPri_Normal, uint64 InThreadAffinityMask = 0);

	// Waits for the thread to end; deleting a running thread first asks its runnable to stop.
	CORE_API virtual ~FRunnableThread();

	CORE_API void WaitForCompletion();
	// Asks the runnable to stop and, when bShouldWait, waits for the thread to end.
	CORE_API bool Kill(bool bShouldWait = true);

	const FString& GetThreadName() const { return ThreadName; }
	// The OS thread id (as gettid gives it); valid once Create has returned.
	uint32 GetThreadID() const { return ThreadID; }

private:
	FRunnableThread() = default;

	FRunnable* Runnable = nullptr;
	FString ThreadName;
	uint32 ThreadID = 0;
	std::thread Thread;
};
