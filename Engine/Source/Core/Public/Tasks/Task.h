#pragma once
// Background tasks: launched with a debug name, reference-counted handles with a completed
// flag and a wait. A waiter runs a task that no worker has claimed yet instead of blocking,
// so a wait never depends on a worker being scheduled.
#include "CoreTypes.h"

#include <atomic>
#include <utility>

namespace UE::Tasks
{
namespace Private
{
class FTaskBase
{
public:
	explicit FTaskBase(const TCHAR* InDebugName) : DebugName(InDebugName) {}
	virtual ~FTaskBase() = default;

	void AddRef() { RefCount.fetch_add(1, std::memory_order_relaxed); }
	void Release()
	{
		if (RefCount.fetch_sub(1, std::memory_order_acq_rel) == 1) delete this;
	}
	int32 GetRefCount() const { return RefCount.load(std::memory_order_relaxed); }
	bool IsCompleted() const { return State.load(std::memory_order_acquire) == Done; }
	const TCHAR* GetDebugName() const { return DebugName; }

	// Claim the task for this thread; false when a worker or another waiter has it.
	bool TryClaim()
	{
		uint8 Expected = Queued;
		return State.compare_exchange_strong(Expected, Running, std::memory_order_acq_rel);
	}
	CORE_API void RunClaimed();
	CORE_API void Wait();

protected:
	virtual void ExecuteBody() = 0;

private:
	enum : uint8 { Queued, Running, Done };
	std::atomic<int32> RefCount{1};
	std::atomic<uint8> State{Queued};
	const TCHAR* DebugName;
};

template <typename F>
class TTaskImpl final : public FTaskBase
{
public:
	TTaskImpl(const TCHAR* Name, F&& InBody) : FTaskBase(Name), Body(std::move(InBody)) {}

protected:
	void ExecuteBody() override
	{
		Body();
		F Empty = std::move(Body); // the body's captures go with the run, not with the last handle
		(void)Empty;
	}

private:
	F Body;
};

// Queues the task for the workers (or runs it at once when threading is off); takes one reference.
CORE_API void Schedule(FTaskBase* Task);
}

class FTask
{
public:
	FTask() = default;
	explicit FTask(Private::FTaskBase* In) : Impl(In) {}
	FTask(const FTask& O) : Impl(O.Impl) { if (Impl) Impl->AddRef(); }
	FTask(FTask&& O) noexcept : Impl(std::exchange(O.Impl, nullptr)) {}
	FTask& operator=(FTask O) noexcept { std::swap(Impl, O.Impl); return *this; }
	~FTask() { if (Impl) Impl->Release(); }

	bool IsValid() const { return Impl != nullptr; }
	// An empty handle counts as completed.
	bool IsCompleted() const { return !Impl || Impl->IsCompleted(); }
	bool Wait() const
	{
		if (Impl) Impl->Wait();
		return true;
	}
	int32 GetRefCount() const { return Impl ? Impl->GetRefCount() : 0; }
	const TCHAR* GetDebugName() const { return Impl ? Impl->GetDebugName() : u""; }

private:
	Private::FTaskBase* Impl = nullptr;
};

template <typename F>
FTask Launch(const TCHAR* DebugName, F&& Body)
{
	auto* Task = new Private::TTaskImpl<std::decay_t<F>>(DebugName, std::decay_t<F>(std::forward<F>(Body)));
	FTask Handle(Task);
	Task->AddRef();
	Private::Schedule(Task);
	return Handle;
}

// Number of worker threads (0 when threading is off).
CORE_API int32 GetNumWorkerThreads();
}


// When false everything runs on the calling thread, in order: deterministic tests use this.
CORE_API bool ShouldUseThreadingForPerformance();
CORE_API void SetUseThreadingForPerformance(bool bEnable);

CORE_API bool IsInGameThread();
// The thread that calls this becomes the game thread (the main thread by default).
CORE_API void SetGameThreadToCurrent();
