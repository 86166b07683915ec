#pragma once
// Async work: background execution with a future, and work posted to the game thread,
// which runs it at its next drain (once a frame).
#include "CoreTypes.h"
#include "Async/Future.h"
#include "Tasks/Task.h"

#include <memory>
#include <thread>
#include <type_traits>
#include <utility>

enum class EAsyncExecution
{
	TaskGraph,
	TaskGraphMainThread,
	Thread,
	ThreadIfForkSafe,
	ThreadPool,
	LargeThreadPool,
};

namespace ENamedThreads
{
enum Type : int32
{
	UnusedAnchor = -1,
	RHIThread,
	GameThread,
	ActualRenderingThread,
	AnyThread,
	AnyHiPriThreadNormalTask,
	AnyHiPriThreadHiPriTask,
	AnyNormalThreadNormalTask,
	AnyNormalThreadHiPriTask,
	AnyBackgroundThreadNormalTask,
	AnyBackgroundHiPriTask,
	GameThread_Local,
};
}

namespace UE::Core::Private
{
struct FPostedWork
{
	virtual ~FPostedWork() = default;
	virtual void Run() = 0;
};
template <typename F>
struct TPostedWork final : FPostedWork
{
	explicit TPostedWork(F&& In) : Body(std::move(In)) {}
	void Run() override { Body(); }
	F Body;
};
CORE_API void PostToGameThread(std::unique_ptr<FPostedWork> Work);
}

class FTaskGraphInterface
{
public:
	CORE_API static FTaskGraphInterface& Get();
	// Runs what was posted to the thread before this call; work posted while it runs waits
	// for the next call. Only the game thread is a named thread here.
	CORE_API void ProcessThreadUntilIdle(ENamedThreads::Type Thread);
	CORE_API int32 GetNumPendingGameThreadTasks() const;
	CORE_API int32 GetNumWorkerThreads() const { return UE::Tasks::GetNumWorkerThreads(); }
};

template <typename F>
void AsyncTask(ENamedThreads::Type Thread, F&& Function)
{
	using FnType = std::decay_t<F>;
	if (Thread == ENamedThreads::GameThread || Thread == ENamedThreads::GameThread_Local)
	{
		UE::Core::Private::PostToGameThread(std::make_unique<UE::Core::Private::TPostedWork<FnType>>(FnType(std::forward<F>(Function))));
		return;
	}
	UE::Tasks::Launch(u"AsyncTask", FnType(std::forward<F>(Function)));
}

template <typename F>
auto Async(EAsyncExecution Execution, F&& Function) -> TFuture<std::invoke_result_t<std::decay_t<F>&>>
{
	using ResultType = std::invoke_result_t<std::decay_t<F>&>;
	auto Promise = std::make_shared<std::promise<ResultType>>();
	TFuture<ResultType> Future(Promise->get_future().share());
	auto Body = [Promise, Fn = std::decay_t<F>(std::forward<F>(Function))]() mutable {
		if constexpr (std::is_void_v<ResultType>)
		{
			Fn();
			Promise->set_value();
		}
		else
		{
			Promise->set_value(Fn());
		}
	};
	switch (Execution)
	{
	case EAsyncExecution::TaskGraphMainThread:
		AsyncTask(ENamedThreads::GameThread, std::move(Body));
		break;
	case EAsyncExecution::Thread:
	case EAsyncExecution::ThreadIfForkSafe:
		std::thread(std::move(Body)).detach();
		break;
	default:
		UE::Tasks::Launch(u"Async", std::move(Body));
		break;
	}
	return Future;
}
