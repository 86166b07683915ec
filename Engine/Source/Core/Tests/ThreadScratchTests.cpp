#include "HAL/ThreadScratch.h"

#include <gtest/gtest.h>

#include <cxxabi.h>
#include <pthread.h>

#include <atomic>
#include <cstdlib>
#include <numeric>
#include <thread>
#include <vector>

namespace
{
// Any address inside this program names it to the runtime as the owner of a handler it registers.
char ThisProgram = 0;

// Counts its lives per test (the tag), and says whether it is still alive: a scratch read after
// its destructor finds bAlive false even where the memory behind it was not handed out again.
template <int Tag>
struct TCounted
{
	static inline std::atomic<int32> Made{0};
	static inline std::atomic<int32> Destroyed{0};
	std::vector<int32> Values;
	bool bAlive = true;
	TCounted() { ++Made; }
	~TCounted()
	{
		bAlive = false;
		++Destroyed;
	}
};

int64 SumOf(const std::vector<int32>& Values) { return std::accumulate(Values.begin(), Values.end(), int64(0)); }

// Runs Function at the calling thread's end as the runtime runs a thread_local's destructor.
// Registered before the thread made any scratch, it runs after every thread-local made later.
void AtThreadEnd(void (*Function)(void*), void* Argument) { __cxxabiv1::__cxa_thread_atexit(Function, Argument, &ThisProgram); }

constinit thread_local TThreadScratch<TCounted<1>> PerThread;
constinit thread_local TThreadScratch<TCounted<2>> ReadAtEnd;
constinit thread_local TThreadScratch<TCounted<3>> UsedLate;
constinit thread_local TThreadScratch<TCounted<4>> ReadByStatics;
}

TEST(ThreadScratch, EachThreadKeepsItsOwnUntilItsEnd)
{
	using FCounted = TCounted<1>;
	FCounted& Mine = PerThread.Get();
	EXPECT_EQ(&Mine, &PerThread.Get());
	Mine.Values = {1, 2, 3};
	EXPECT_EQ(FCounted::Made, 1);

	const FCounted* Theirs = nullptr;
	bool bTheirsStartedEmpty = false;
	std::thread Other([&]
		{
			FCounted& Own = PerThread.Get();
			bTheirsStartedEmpty = Own.Values.empty();
			Own.Values.assign(1000, 1);
			Theirs = &Own;
		});
	Other.join();
	EXPECT_NE(Theirs, &Mine);
	EXPECT_TRUE(bTheirsStartedEmpty);
	EXPECT_EQ(FCounted::Made, 2);
	EXPECT_EQ(FCounted::Destroyed, 1) << "the other thread's end destroys its own, and only that";
	EXPECT_EQ(Mine.Values, (std::vector<int32>{1, 2, 3}));
}

TEST(ThreadScratch, AThreadLocalsDestructorFindsItWhole)
{
	using FCounted = TCounted<2>;
	struct FSeen
	{
		int64 Sum = -1;
		bool bAlive = false;
		int32 DestroyedBefore = -1;
	} Seen;
	std::thread Game([&]
		{
			AtThreadEnd(
				[](void* Argument)
				{
					FSeen& Out = *static_cast<FSeen*>(Argument);
					FCounted& Scratch = ReadAtEnd.Get();
					Out.Sum = SumOf(Scratch.Values);
					Out.bAlive = Scratch.bAlive;
					Out.DestroyedBefore = FCounted::Destroyed;
				},
				&Seen);
			ReadAtEnd.Get().Values.assign(1000, 5);
		});
	Game.join();
	EXPECT_EQ(Seen.Sum, 5000);
	EXPECT_TRUE(Seen.bAlive);
	EXPECT_EQ(Seen.DestroyedBefore, 0);
	EXPECT_EQ(FCounted::Made, 1) << "the same object, not a new one";
	EXPECT_EQ(FCounted::Destroyed, 1);
}

// After the scratch of a thread is gone, a handler the C library runs later still gets storage,
// and that is reclaimed too: nothing leaks and nothing is read after its end.
TEST(ThreadScratch, UsedAfterTheThreadsEndItIsMadeAgainAndReclaimed)
{
	using FCounted = TCounted<3>;
	pthread_key_t LateKey;
	ASSERT_EQ(pthread_key_create(&LateKey,
				  [](void* Argument)
				  {
					  FCounted& Scratch = UsedLate.Get();
					  Scratch.Values.push_back(9);
					  *static_cast<bool*>(Argument) = Scratch.bAlive;
				  }),
		0);
	bool bLateAlive = false;
	std::thread Game([&]
		{
			UsedLate.Get().Values.assign(100, 1);
			pthread_setspecific(LateKey, &bLateAlive);
		});
	Game.join();
	pthread_key_delete(LateKey);
	EXPECT_TRUE(bLateAlive);
	EXPECT_GE(FCounted::Made, 1);
	EXPECT_EQ(FCounted::Destroyed, FCounted::Made);
}

// exit() runs the main thread's thread_local destructors before the static ones; the main
// thread's scratch has to outlast both.
TEST(ThreadScratch, TheMainThreadKeepsItForTheStaticDestructors)
{
	GTEST_FLAG_SET(death_test_style, "threadsafe");
	EXPECT_EXIT(
		{
			ReadByStatics.Get().Values.assign(1000, 3);
			struct FReader
			{
				~FReader()
				{
					const TCounted<4>& Scratch = ReadByStatics.Get();
					if (!Scratch.bAlive || SumOf(Scratch.Values) != 3000) std::_Exit(2);
				}
			};
			static FReader Reader;
			std::exit(0);
		},
		::testing::ExitedWithCode(0), "");
}
