/*
 * Checks the order, thread and logging of render commands in two modes. Without a started thread,
 * commands wait in a queue until they are flushed; after StartRenderingThread they run on a
 * separate thread. Each test that starts the thread also stops it, because the first test depends
 * on the queued mode.
 */
#include "RenderingThread.h"

#include <gtest/gtest.h>

#include <atomic>
#include <thread>

namespace
{
struct FLogScope
{
	// Taking the log once discards entries left by earlier commands.
	FLogScope() { SetRenderCommandLogging(true); TakeRenderCommandLog(); }
	~FLogScope() { SetRenderCommandLogging(false); }
};
}

TEST(RenderingThreadTest, DeterministicQueueRunsAtFlushInOrderWithNames)
{
	FLogScope Log;
	TArray<int32> Order;
	bool bOnRenderThread = false;
	ENQUEUE_RENDER_COMMAND(First)([&](FRHICommandListImmediate&) {
		Order.Add(1);
		bOnRenderThread = IsInRenderingThread();
		// Enqueued from the render thread: runs at once, before Second.
		ENQUEUE_RENDER_COMMAND(Nested)([&](FRHICommandListImmediate&) { Order.Add(2); });
	});
	ENQUEUE_RENDER_COMMAND(Second)([&](FRHICommandListImmediate&) { Order.Add(3); });
	EXPECT_TRUE(Order.IsEmpty());
	FlushRenderingCommands();
	EXPECT_EQ(Order, TArray<int32>({1, 2, 3}));
	EXPECT_TRUE(bOnRenderThread);
	EXPECT_FALSE(IsInRenderingThread());
	EXPECT_EQ(TakeRenderCommandLog(), TArray<FString>({u"First", u"Nested", u"Second"}));
}

TEST(RenderingThreadTest, RealThreadRunsCommandsAndFenceWaits)
{
	StartRenderingThread();
	std::atomic<int32> Count{0};
	std::thread::id RenderId;
	for (int32 I = 0; I < 100; ++I)
		ENQUEUE_RENDER_COMMAND(Count)([&, I] { if (I == 0) RenderId = std::this_thread::get_id(); Count++; });
	FRenderCommandFence Fence;
	Fence.BeginFence();
	Fence.Wait();
	EXPECT_TRUE(Fence.IsFenceComplete());
	EXPECT_EQ(Count.load(), 100);
	// RenderId is not atomic; reading it here relies on the fence having waited for the first
	// command.
	EXPECT_NE(RenderId, std::this_thread::get_id());
	StopRenderingThread();
}

TEST(RenderingThreadTest, RecordingScopeHoldsCommandsUntilItCloses)
{
	StartRenderingThread();
	std::atomic<int32> Count{0};
	{
		FRenderCommandRecordingScope Scope;
		ENQUEUE_RENDER_COMMAND(A)([&] { Count++; });
		{
			// Closing the inner scope must not release B while the outer one is open.
			FRenderCommandRecordingScope Inner;
			ENQUEUE_RENDER_COMMAND(B)([&] { Count++; });
		}
		// Gives the render thread time to run a command released too early.
		std::this_thread::sleep_for(std::chrono::milliseconds(20));
		EXPECT_EQ(Count.load(), 0);
	}
	FlushRenderingCommands();
	EXPECT_EQ(Count.load(), 2);
	StopRenderingThread();
}
