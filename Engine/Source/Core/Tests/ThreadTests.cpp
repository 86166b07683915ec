/*
 * Exercises locks, events, runnable threads and counters with real threads. Exclusion is mostly
 * probed by a Try call from a second thread, since the owner of a critical section may enter it
 * again. In the lock tests the helper's answer is read only after join, which lets it be a plain
 * bool. FTestRunnable supplies a thread body that spins until it is told to stop and counts the
 * calls it receives.
 */
#include "CoreMinimal.h"
#include "HAL/Event.h"
#include "HAL/Runnable.h"
#include "HAL/RunnableThread.h"
#include "HAL/ThreadSafeCounter.h"
#include "Misc/ScopeLock.h"
#include "Misc/ScopeRWLock.h"

#include <gtest/gtest.h>

#include <pthread.h>
#include <thread>
#include <vector>

TEST(CriticalSectionTest, ReentrantAndExclusive)
{
	FCriticalSection Section;
	{
		FScopeLock Outer(&Section);
		FScopeLock Inner(Section);
		// Starts as true, so the check passes only if the other thread ran and was refused.
		bool bOtherGotIt = true;
		std::thread Other([&] { bOtherGotIt = Section.TryLock(); if (bOtherGotIt) Section.Unlock(); });
		Other.join();
		EXPECT_FALSE(bOtherGotIt);
		// Gives up one of two holds before the scope ends, so the section must stay owned.
		Inner.Unlock();
		std::thread Again([&] { bOtherGotIt = Section.TryLock(); if (bOtherGotIt) Section.Unlock(); });
		Again.join();
		EXPECT_FALSE(bOtherGotIt) << "still held once by the outer lock";
	}
	EXPECT_TRUE(Section.TryLock());
	Section.Unlock();

	// A plain integer, so a failure of exclusion can show as lost additions: 8 threads times 10000
	// must give 80000.
	int64 Total = 0;
	std::vector<std::thread> Workers;
	for (int32 T = 0; T < 8; ++T)
	{
		Workers.emplace_back([&] { for (int32 I = 0; I < 10000; ++I) { FScopeLock Lock(&Section); ++Total; } });
	}
	for (std::thread& Worker : Workers) Worker.join();
	EXPECT_EQ(Total, 80000);
}

TEST(RWLockTest, ReadersShareWritersExclude)
{
	FRWLock Lock;
	// Manual reset, because one trigger has to release both waiting readers.
	FEvent BothReading(true);
	FThreadSafeCounter Readers;
	auto Reader = [&]
	{
		FReadScopeLock Read(Lock);
		if (Readers.Increment() == 2) BothReading.Trigger();
		// Each reader holds its lock until both are in: proves they overlap.
		EXPECT_TRUE(BothReading.Wait(10000));
	};
	std::thread A(Reader), B(Reader);
	A.join();
	B.join();

	{
		FReadScopeLock Read(Lock);
		EXPECT_FALSE(Lock.TryWriteLock());
	}
	{
		FWriteScopeLock Write(Lock);
		bool bRead = true;
		std::thread C([&] { bRead = Lock.TryReadLock(); if (bRead) Lock.ReadUnlock(); });
		C.join();
		EXPECT_FALSE(bRead);
	}
}

TEST(EventTest, AutoAndManualReset)
{
	FEvent Auto;
	EXPECT_FALSE(Auto.Wait(1));
	// A trigger with nobody waiting is remembered, and the first wait uses it up.
	Auto.Trigger();
	EXPECT_TRUE(Auto.Wait(0));
	EXPECT_FALSE(Auto.Wait(0)) << "an auto-reset event releases one wait";

	FEvent Manual(true);
	Manual.Trigger();
	EXPECT_TRUE(Manual.Wait(0));
	EXPECT_TRUE(Manual.Wait(0));
	Manual.Reset();
	EXPECT_FALSE(Manual.Wait(0));

	FEvent Released;
	// The trigger may come before or after the wait begins; both orders must release the thread.
	std::thread Waiter([&] { EXPECT_TRUE(Released.Wait()); });
	Released.Trigger();
	Waiter.join();
}

namespace
{
// The counters and the stop flag are atomic because the worker and the test thread both touch
// them.
struct FTestRunnable : FRunnable
{
	bool bInitResult = true;
	std::atomic<bool> bStop{false};
	std::atomic<int32> Runs{0};
	std::atomic<int32> Exits{0};
	char SeenName[32] = {};
	bool Init() override
	{
		pthread_getname_np(pthread_self(), SeenName, sizeof(SeenName));
		return bInitResult;
	}
	uint32 Run() override
	{
		++Runs;
		while (!bStop) std::this_thread::yield();
		return 0;
	}
	void Stop() override { bStop = true; }
	void Exit() override { ++Exits; }
};
}

TEST(RunnableThreadTest, NamedThreadRunsStopsAndSkipsRunWhenInitFails)
{
	FTestRunnable Runnable;
	FRunnableThread* Thread = FRunnableThread::Create(&Runnable, TEXT("TarnNetListener"));
	ASSERT_NE(Thread, nullptr);
	EXPECT_STREQ(Runnable.SeenName, "TarnNetListener") << "Create returns after Init ran on the named thread";
	EXPECT_NE(Thread->GetThreadID(), 0u);
	EXPECT_EQ(Thread->GetThreadName().ToUTF8(), "TarnNetListener");
	// Run spins until Stop is called, so Kill(true) has to request the stop and wait for the end
	// before the counts are read.
	Thread->Kill(true);
	EXPECT_EQ(Runnable.Runs, 1);
	EXPECT_EQ(Runnable.Exits, 1);
	delete Thread;

	FTestRunnable Failing;
	Failing.bInitResult = false;
	FRunnableThread* Long = FRunnableThread::Create(&Failing, TEXT("VessaGlyphRasterWorkerThread"));
	// A failed Init still yields a thread object to wait for and delete, but neither Run nor Exit
	// is called.
	ASSERT_NE(Long, nullptr);
	Long->WaitForCompletion();
	EXPECT_STREQ(Failing.SeenName, "VessaGlyphRaste") << "the OS keeps 15 bytes";
	EXPECT_EQ(Failing.Runs, 0);
	EXPECT_EQ(Failing.Exits, 0);
	delete Long;

	EXPECT_EQ(FRunnableThread::Create(nullptr, TEXT("Nothing")), nullptr);
}

TEST(ThreadSafeCounterTest, ReturnConventions)
{
	// Increment and Decrement return the new value, the others the old one: Add(3) returns 5 and
	// leaves 8, then Subtract(1) returns 8 and leaves 7.
	FThreadSafeCounter Counter(5);
	EXPECT_EQ(Counter.Increment(), 6);
	EXPECT_EQ(Counter.Decrement(), 5);
	EXPECT_EQ(Counter.Add(3), 5);
	EXPECT_EQ(Counter.Subtract(1), 8);
	EXPECT_EQ(Counter.Set(10), 7);
	EXPECT_EQ(Counter.Reset(), 10);
	EXPECT_EQ(Counter.GetValue(), 0);
	FThreadSafeCounter64 Wide(1ll << 40);
	EXPECT_EQ(Wide.Increment(), (1ll << 40) + 1);
}
