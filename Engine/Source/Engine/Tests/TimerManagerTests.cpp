/*
 * Drives a bare FTimerManager by hand, with no world or engine around it. The tests set timers
 * whose callbacks count or record their calls in test locals, pass chosen frame lengths to Tick,
 * and then compare the counts, the firing order and the remaining time.
 */
#include "TimerManager.h"

#include <gtest/gtest.h>

TEST(TimerManagerTest, LoopingTimerFiresOncePerElapsedPeriodFirstAfterOnePeriod)
{
	FTimerManager M;
	int32 Fires = 0;
	FTimerHandle H;
	M.SetTimer(H, [&] { ++Fires; }, 1.0f, true);
	EXPECT_TRUE(M.IsTimerActive(H));
	EXPECT_FLOAT_EQ(M.GetTimerRemaining(H), 1.0f);
	M.Tick(0.5f);
	EXPECT_EQ(Fires, 0);
	M.Tick(0.5f);
	EXPECT_EQ(Fires, 1);
	// The timer has run 1.0 s, so this brings it to 4.25 s: it fires at 2, 3 and 4 within one
	// Tick, and 0.75 s is left until 5.
	M.Tick(3.25f); // three more periods elapsed
	EXPECT_EQ(Fires, 4);
	EXPECT_NEAR(M.GetTimerRemaining(H), 0.75f, 1e-5);
}

TEST(TimerManagerTest, FirstDelayOneShotAndNextTick)
{
	FTimerManager M;
	TArray<int32> Fired;
	FTimerHandle Once, Delayed;
	M.SetTimer(Once, [&] { Fired.Add(1); }, 0.2f, false);
	M.SetTimer(Delayed, [&] { Fired.Add(2); }, 1.0f, true, 0.1f);
	M.SetTimerForNextTick([&] { Fired.Add(3); });
	// 0.15 s is past the 0.1 s first delay but short of the 0.2 s one-shot. The next-tick callback
	// comes first although it was set last.
	M.Tick(0.15f);
	EXPECT_EQ(Fired, TArray<int32>({3, 2}));
	M.Tick(0.1f);
	EXPECT_EQ(Fired, TArray<int32>({3, 2, 1}));
	EXPECT_FALSE(M.TimerExists(Once));
	EXPECT_FLOAT_EQ(M.GetTimerRemaining(Once), -1.0f);
	M.SetTimer(Delayed, [] {}, 0.0f, false); // a rate of 0 clears
	EXPECT_FALSE(Delayed.IsValid());
}

TEST(TimerManagerTest, ClearFromInsideItsOwnCallbackAndPause)
{
	FTimerManager M;
	int32 Fires = 0;
	FTimerHandle H;
	M.SetTimer(H, [&] { ++Fires; M.ClearTimer(H); }, 0.1f, true);
	M.Tick(1.0f); // ten periods due, but cleared on the first call
	EXPECT_EQ(Fires, 1);
	EXPECT_FALSE(M.TimerExists(H));

	int32 Paused = 0;
	FTimerHandle P;
	M.SetTimer(P, [&] { ++Paused; }, 1.0f, true);
	M.Tick(0.25f);
	M.PauseTimer(P);
	EXPECT_TRUE(M.IsTimerPaused(P));
	EXPECT_FALSE(M.IsTimerActive(P));
	M.Tick(5.0f);
	EXPECT_EQ(Paused, 0);
	EXPECT_FLOAT_EQ(M.GetTimerRemaining(P), 0.75f);
	M.UnPauseTimer(P);
	M.Tick(0.75f);
	EXPECT_EQ(Paused, 1);
}

TEST(TimerManagerTest, TimerSetDuringATickStartsCountingAtTheNext)
{
	FTimerManager M;
	int32 Inner = 0;
	FTimerHandle Outer, In;
	M.SetTimer(Outer, [&] { M.SetTimer(In, [&] { ++Inner; }, 0.5f, false); }, 1.0f, false);
	M.Tick(1.0f);
	EXPECT_EQ(Inner, 0);
	EXPECT_TRUE(M.IsTimerPending(In));
	M.Tick(0.5f);
	EXPECT_EQ(Inner, 1);
}
