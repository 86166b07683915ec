#pragma once
// The render thread and its command queue. Commands run in the order they were enqueued;
// one enqueued on the render thread itself runs at once.
//
// Two modes: threaded (a real render thread drains the queue as commands arrive) and
// deterministic (for tests: the queue runs on the flushing thread at FlushRenderingCommands,
// which counts as the render thread while it does).
#include "CoreTypes.h"
#include "Containers/Array.h"
#include "Containers/UnrealString.h"
#include "RHICommandList.h"

#include <memory>
#include <type_traits>
#include <utility>

#define RENDERCORE_API

namespace UE::RenderCommand
{
struct FCommand
{
	explicit FCommand(const TCHAR* InName) : Name(InName) {}
	virtual ~FCommand() = default;
	virtual void Execute(FRHICommandListImmediate& RHICmdList) = 0;
	const TCHAR* Name;
};

template <typename F>
struct TLambdaCommand final : FCommand
{
	TLambdaCommand(const TCHAR* InName, F&& In) : FCommand(InName), Body(std::move(In)) {}
	void Execute(FRHICommandListImmediate& RHICmdList) override
	{
		if constexpr (std::is_invocable_v<F&, FRHICommandListImmediate&>) Body(RHICmdList);
		else Body();
	}
	F Body;
};

RENDERCORE_API void Enqueue(std::unique_ptr<FCommand> Command);

struct FEnqueuer
{
	const TCHAR* Name;
	template <typename F>
	void operator()(F&& Lambda) const
	{
		Enqueue(std::make_unique<TLambdaCommand<std::decay_t<F>>>(Name, std::decay_t<F>(std::forward<F>(Lambda))));
	}
};
}

#define ENQUEUE_RENDER_COMMAND(Type) ::UE::RenderCommand::FEnqueuer{TEXT(#Type)}

RENDERCORE_API bool IsInRenderingThread();
RENDERCORE_API bool IsInParallelRenderingThread();
RENDERCORE_API bool IsInActualRenderingThread();

// Starts the real render thread (threaded mode). Without it, the queue is deterministic.
RENDERCORE_API void StartRenderingThread();
RENDERCORE_API void StopRenderingThread();
RENDERCORE_API bool IsRenderingThreadRunning();

// Returns once every command enqueued before the call has run.
RENDERCORE_API void FlushRenderingCommands();

// Names of executed commands, in execution order, while logging is on.
RENDERCORE_API void SetRenderCommandLogging(bool bEnable);
RENDERCORE_API TArray<FString> TakeRenderCommandLog();

// Commands enqueued inside the scope are held and reach the render thread together when the
// outermost scope closes, so the render thread never sees half a pass.
class FRenderCommandRecordingScope
{
public:
	RENDERCORE_API FRenderCommandRecordingScope();
	RENDERCORE_API ~FRenderCommandRecordingScope();
	FRenderCommandRecordingScope(const FRenderCommandRecordingScope&) = delete;
	FRenderCommandRecordingScope& operator=(const FRenderCommandRecordingScope&) = delete;
};

class FRenderCommandFence
{
public:
	RENDERCORE_API void BeginFence(bool bSyncToRHIAndGPU = false);
	RENDERCORE_API bool IsFenceComplete() const;
	RENDERCORE_API void Wait(bool bProcessGameThreadTasks = false) const;

private:
	uint64 FenceValue = 0;
};
