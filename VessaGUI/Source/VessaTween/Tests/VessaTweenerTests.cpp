/*
 * Follows tweens through their life: start, cycles, completion, kill, restart, delay and
 * replacement, and then the rounding of the typed value tweens. Most tests tween a plain float
 * held in a local cell, move time on with Frame(seconds), and then look at the value, the logged
 * callbacks and whether the manager still lists the tween. The typed interpolation test needs no
 * world: it creates the tween objects itself and calls their step directly.
 */
#include "HAL/IConsoleManager.h"
#include "VessaTweenTestFixture.h"

namespace
{
// The getter and setter capture the cell's address, so a cell must stay in place for as long as
// its tween may still be stepped.
struct FFloatCell
{
	float Value = 0.0f;
	FVessaTweenFloatGetterFunction Getter() { return FVessaTweenFloatGetterFunction::CreateLambda([this]() { return Value; }); }
	FVessaTweenFloatSetterFunction Setter() { return FVessaTweenFloatSetterFunction::CreateLambda([this](float V) { Value = V; }); }
};

class VessaTweener : public FTweenWorldTest
{
protected:
	// The linear ease makes the value equal to start + (end - start) * progress, so the expected
	// numbers can be worked out by hand.
	UVessaTweenerFloat* MakeFloat(FFloatCell& Cell, float End, float Duration)
	{
		UVessaTweenerFloat* T = UVessaTweenBPLibrary::FloatTo(Target, Cell.Getter(), Cell.Setter(), End, Duration);
		if (T) T->SetEase(EVessaTweenEase::Linear);
		return T;
	}
	// Compares pointers in the manager's list, so it can be asked about a tween that has already
	// been dropped.
	bool IsListed(UVessaTweener* T) const { return Manager->tweenerList.Contains(T); }
};
}

TEST_F(VessaTweener, AYoyoOfTwoCyclesRunsThereAndBackThenIsDroppedWithoutKillCallbacks)
{
	FFloatCell Cell;
	UVessaTweenerFloat* T = MakeFloat(Cell, 1.0f, 1.0f);
	ASSERT_NE(T, nullptr);
	T->SetLoop(EVessaTweenLoop::Yoyo, 2);
	FTweenEventLog Log;
	Log.Watch(T);
	float Highest = 0.0f;
	// Two cycles of 1 s need about 20 frames of 0.1 s. The bound of 25 leaves room for rounding
	// and ends the loop if the tween is never dropped.
	for (int32 I = 0; I < 25 && IsListed(T); ++I)
	{
		Frame(0.1f);
		Highest = FMath::Max(Highest, Cell.Value);
	}
	EXPECT_FALSE(IsListed(T));
	// "start" comes once while "cycle-start" comes for both cycles. The second cycle ends at
	// update(0) because a yoyo runs back, and no "kill" follows a tween that ends by itself.
	EXPECT_EQ(Log.Milestones(), TArray<FString>({TEXT("cycle-start"), TEXT("start"), TEXT("update(1)"), TEXT("cycle-complete"), TEXT("cycle-start"),
									 TEXT("update(0)"), TEXT("cycle-complete"), TEXT("complete")}))
		<< Str(Log.Events);
	EXPECT_FLOAT_EQ(Highest, 1.0f);
	EXPECT_FLOAT_EQ(Cell.Value, 0.0f);
	EXPECT_GT(Log.Events.Num(), 16); // the in-between updates of both halves
}

TEST_F(VessaTweener, ADurationOfZeroStartsAndCompletesInOneFrameAndWritesTheEnd)
{
	FFloatCell Cell{2.0f};
	UVessaTweenerFloat* T = MakeFloat(Cell, 5.0f, 0.0f);
	FTweenEventLog Log;
	Log.Watch(T);
	EXPECT_FLOAT_EQ(Cell.Value, 2.0f); // nothing at the call
	Frame();
	EXPECT_FLOAT_EQ(Cell.Value, 5.0f);
	// With no duration there is no progress in between: the single update already carries 1, and
	// the whole set of callbacks falls into one frame.
	EXPECT_EQ(Log.Events, TArray<FString>({TEXT("cycle-start"), TEXT("start"), TEXT("update(1)"), TEXT("cycle-complete"), TEXT("complete")}));
	EXPECT_FALSE(IsListed(T));
}

TEST_F(VessaTweener, LoopSettingsDecideHowManyCyclesRun)
{
	struct FCase
	{
		EVessaTweenLoop Type;
		int32 Count;
		int32 ExpectedCycles; // -1: still running after many frames
	};
	// Once ignores its count of 5, a count of 0 still runs one cycle, and a negative count (-1 or
	// -7) runs without end.
	const FCase Cases[] = {{EVessaTweenLoop::Once, 5, 1}, {EVessaTweenLoop::Restart, 0, 1}, {EVessaTweenLoop::Restart, 1, 1},
		{EVessaTweenLoop::Restart, 3, 3}, {EVessaTweenLoop::Restart, -1, -1}, {EVessaTweenLoop::Incremental, -7, -1}};
	for (const FCase& Case : Cases)
	{
		FFloatCell Cell;
		UVessaTweenerFloat* T = MakeFloat(Cell, 1.0f, 0.3f);
		T->SetLoop(Case.Type, Case.Count);
		int32 Completes = 0;
		T->onCycleCompleteDelegate.AddLambda([&Completes]() { ++Completes; });
		// 4 s in all. Three cycles of 0.3 s are long over by then, and an endless tween reaches at
		// least 10 completions even if rounding stretches a cycle to four frames (40 / 4).
		for (int32 I = 0; I < 40; ++I) Frame(0.1f);
		if (Case.ExpectedCycles < 0)
		{
			EXPECT_TRUE(IsListed(T)) << static_cast<int>(Case.Type) << " " << Case.Count;
			EXPECT_GE(Completes, 10);
			// An endless tween has to be killed here, because its callbacks refer to Cell and
			// Completes, which end with this pass of the loop.
			T->Kill(false);
		}
		else
		{
			EXPECT_FALSE(IsListed(T)) << static_cast<int>(Case.Type) << " " << Case.Count;
			EXPECT_EQ(Completes, Case.ExpectedCycles) << static_cast<int>(Case.Type) << " " << Case.Count;
		}
	}
}

TEST_F(VessaTweener, ANegativeTimeScaleStandsStillButKeepsRunning)
{
	FFloatCell Cell;
	UVessaTweenerFloat* T = MakeFloat(Cell, 1.0f, 1.0f);
	Frame(0.5f);
	// A negative scale is stored as 0, so the tween neither runs backwards nor stops: both frames
	// below still send an update, at the unchanged progress of 0.5.
	T->SetTimeScale(-2.0f);
	EXPECT_EQ(T->GetTimeScale(), 0.0f);
	int32 Updates = 0;
	T->onUpdateDelegate.AddLambda([&Updates](float P) { EXPECT_FLOAT_EQ(P, 0.5f); ++Updates; });
	Frame(0.5f);
	Frame(0.5f);
	EXPECT_EQ(Updates, 2);
	EXPECT_TRUE(IsListed(T));
	EXPECT_FLOAT_EQ(Cell.Value, 0.5f);
}

TEST_F(VessaTweener, SettersBeforeTheStartApplyAndAfterItAreIgnored)
{
	FFloatCell Cell;
	UVessaTweenerFloat* T = MakeFloat(Cell, 1.0f, 1.0f);
	// A negative delay is stored as 0.
	T->SetDelay(-3.0f);
	EXPECT_EQ(T->delay, 0.0f);
	T->SetDelay(0.3f);
	// A null target clears the replacement: the key bits passed with it are dropped, and the tween
	// replaces nothing.
	T->SetReplaceTarget(nullptr, 0x4);
	EXPECT_EQ(T->replaceKey, 0u);
	EXPECT_FALSE(T->GetReplacesEarlierTweens());
	const uint64 Serial = T->creationSerial;
	EXPECT_GT(Serial, 0u);
	Frame(0.1f); // waiting, but the elapsed time counts
	// Only 0.1 s of the 0.3 s delay has passed, yet delay and ease are already fixed. For these
	// setters a tween counts as started once time has begun to run, not when the delay ends.
	T->SetDelay(0.0f);
	T->SetEase(EVessaTweenEase::InQuad);
	EXPECT_FLOAT_EQ(T->delay, 0.3f);
	EXPECT_EQ(T->easeType, EVessaTweenEase::Linear);
	T->SetAffectByGamePause(false); // these apply at any time
	EXPECT_FALSE(T->GetAffectByGamePause());
}

TEST_F(VessaTweener, ALaterTweenOnSharedKeyBitsReplacesTheEarlierOneWhenItStarts)
{
	FFloatCell A, B, C, D;
	UVessaTweenerFloat* First = MakeFloat(A, 1.0f, 1.0f);
	First->SetReplaceTarget(Target, 0x3);
	UVessaTweenerFloat* KeptPaused = MakeFloat(D, 1.0f, 1.0f);
	KeptPaused->SetReplaceTarget(Target, 0x8)->SetAutoKill(false);
	UVessaTweenerFloat* Other = MakeFloat(C, 1.0f, 1.0f);
	Other->SetReplaceTarget(Target, 0x4);
	FTweenEventLog FirstLog;
	FirstLog.Watch(First);
	Frame(0.1f);
	UVessaTweenerFloat* Second = MakeFloat(B, 1.0f, 1.0f);
	// 0x9 shares bit 0x1 with First (0x3) and bit 0x8 with KeptPaused, but none with Other (0x4).
	// The delay of 0.15 s outlasts the next frame and ends in the one after it, at 0.2 s.
	Second->SetReplaceTarget(Target, 0x9)->SetDelay(0.15f);
	Frame(0.1f);
	EXPECT_FALSE(First->killed); // the replacer has not started yet
	Frame(0.1f);
	EXPECT_TRUE(First->killed);
	EXPECT_EQ(FirstLog.Events.Last(), FString(TEXT("kill")));
	EXPECT_FALSE(FirstLog.Events.Contains(TEXT("complete")));
	// Without auto-kill a replaced tween is paused instead of killed, and so it stays listed.
	EXPECT_TRUE(KeptPaused->paused);
	EXPECT_FALSE(KeptPaused->killed);
	EXPECT_FALSE(Other->killed || Other->paused);
	// The killed flag is set as soon as the replacer starts; the list is checked after one more
	// tick.
	Frame(0.1f);
	EXPECT_FALSE(IsListed(First));
	EXPECT_TRUE(IsListed(KeptPaused));
}

TEST_F(VessaTweener, KillInsideAnUpdateFiresCompleteAndKillAndDropsItTheSameTick)
{
	FFloatCell Cell;
	UVessaTweenerFloat* T = MakeFloat(Cell, 1.0f, 1.0f);
	FTweenEventLog Log;
	Log.Watch(T);
	// Kill(true) sends "complete" before "kill", although the progress is just 0.1.
	T->onUpdateDelegate.AddLambda([T](float) { T->Kill(true); });
	Frame(0.1f);
	EXPECT_EQ(Log.Events, TArray<FString>({TEXT("cycle-start"), TEXT("start"), TEXT("update(0.1)"), TEXT("complete"), TEXT("kill")})) << Str(Log.Events);
	EXPECT_FALSE(IsListed(T));
}

TEST_F(VessaTweener, RestartInsideTheLastCompleteKeepsItRegisteredAndBeginsAgain)
{
	FFloatCell Cell;
	UVessaTweenerFloat* T = MakeFloat(Cell, 1.0f, 0.2f);
	T->SetDelay(0.1f);
	int32 Starts = 0, Restarts = 0;
	T->onStartDelegate.AddLambda([&Starts]() { ++Starts; });
	T->onCompleteDelegate.AddLambda([T, &Restarts]() {
		// Restarts counts completions, and only the first one restarts the tween; otherwise it
		// would never end.
		if (Restarts++ == 0) T->Restart();
	});
	// Delay and duration add up to 0.3 s, so four frames cover the first completion with one frame
	// to spare for rounding.
	for (int32 I = 0; I < 4; ++I) Frame(0.1f);
	EXPECT_EQ(Restarts, 1);
	EXPECT_TRUE(IsListed(T));
	EXPECT_FLOAT_EQ(Cell.Value, 0.0f); // restored to its start
	for (int32 I = 0; I < 5; ++I) Frame(0.1f);
	EXPECT_EQ(Starts, 2);
	EXPECT_EQ(Restarts, 2);
	EXPECT_FALSE(IsListed(T));
}

TEST_F(VessaTweener, GotoAndForceCompleteJumpWithTheirCallbacks)
{
	FFloatCell Cell;
	UVessaTweenerFloat* T = MakeFloat(Cell, 10.0f, 1.0f);
	T->SetAutoKill(false);
	// No frame has run yet, so the jump itself has to start the tween. Reaching the end with
	// auto-kill off pauses it and keeps it listed.
	T->Goto(1.0f);
	EXPECT_FLOAT_EQ(Cell.Value, 10.0f);
	EXPECT_TRUE(T->paused);
	Frame();
	EXPECT_TRUE(IsListed(T));

	FFloatCell Waiting{3.0f};
	UVessaTweenerFloat* W = MakeFloat(Waiting, 8.0f, 1.0f);
	W->SetDelay(5.0f);
	FTweenEventLog Log;
	Log.Watch(W);
	// The start value is read when ForceComplete starts the tween, so startFloat becomes this 4
	// and not the 3 from the time of creation. The 5 s delay is skipped.
	Waiting.Value = 4.0f;
	W->ForceComplete();
	EXPECT_FLOAT_EQ(Waiting.Value, 8.0f);
	EXPECT_FLOAT_EQ(W->startFloat, 4.0f);
	// Unlike a natural end, a forced one sends no "cycle-complete" but does send "kill".
	EXPECT_EQ(Log.Events, TArray<FString>({TEXT("cycle-start"), TEXT("start"), TEXT("update(1)"), TEXT("complete"), TEXT("kill")}));
}

TEST_F(VessaTweener, SetFromRunsFromTheConfiguredValueToTheCurrentOne)
{
	FFloatCell Cell{7.0f};
	UVessaTweenerFloat* T = MakeFloat(Cell, 1.0f, 0.2f);
	// The run now goes from 1 to 7. The middle, 1 + 6 * 0.5 = 4, would be the same in the other
	// direction; the end value of 7 is what proves the direction.
	T->SetFrom(true);
	Frame(0.1f);
	EXPECT_FLOAT_EQ(Cell.Value, 4.0f);
	Frame(0.1f);
	EXPECT_FLOAT_EQ(Cell.Value, 7.0f);
}

TEST(VessaValueTweeners, TypedInterpolationRoundsAndTruncatesAsStated)
{
	const auto Prepare = [](UVessaTweener* T) {
		// With a duration of 1 the time passed to TweenAndApplyValue is also the progress.
		T->duration = 1.0f;
		T->SetEase(EVessaTweenEase::Linear);
	};
	int32 Int = 0;
	UVessaTweenerInteger* I = NewObject<UVessaTweenerInteger>(GetTransientPackage());
	Prepare(I);
	I->setter = FVessaTweenIntSetterFunction::CreateLambda([&Int](int32 V) { Int = V; });
	I->endValue = 10;
	// 9.9 is cut to 9, so the end value appears only at the very end.
	I->TweenAndApplyValue(0.99f);
	EXPECT_EQ(Int, 9);
	I->TweenAndApplyValue(1.0f);
	EXPECT_EQ(Int, 10);
	I->endValue = -10;
	// -5.5 becomes -5: the cut goes towards zero, not down to -6.
	I->TweenAndApplyValue(0.55f);
	EXPECT_EQ(Int, -5);

	FColor Color;
	UVessaTweenerColor* C = NewObject<UVessaTweenerColor>(GetTransientPackage());
	Prepare(C);
	C->setter = FVessaTweenColorSetterFunction::CreateLambda([&Color](FColor V) { Color = V; });
	C->endValue = FColor(255, 255, 255, 255);
	// 127.5 is rounded to 128, where the integer tween would have cut it to 127.
	C->TweenAndApplyValue(0.5f);
	EXPECT_EQ(Color.R, 128);
	EXPECT_EQ(Color.A, 128);
	// Incremental from 100 to 200: then 200 to 255 (clamped), then 255 to 255.
	C->startValue = FColor(100, 100, 100, 100);
	C->endValue = FColor(200, 200, 200, 200);
	// The old end becomes the start and the range is added again: 200 + 100 = 300, held at 255 so
	// that the byte cannot wrap round.
	C->SetValueForIncremental();
	EXPECT_EQ(C->startValue.R, 200);
	EXPECT_EQ(C->endValue.R, 255);
	C->SetValueForIncremental();
	EXPECT_EQ(C->startValue.R, 255);
	EXPECT_EQ(C->endValue.R, 255);

	FRotator Rot;
	UVessaTweenerRotator* R = NewObject<UVessaTweenerRotator>(GetTransientPackage());
	Prepare(R);
	R->setter = FVessaTweenRotatorSetterFunction::CreateLambda([&Rot](const FRotator& V) { Rot = V; });
	// The angles are interpolated as plain numbers, so half-way between 170 and -170 is 0.
	R->startValue = FRotator(0, 170, 0);
	R->endValue = FRotator(0, -170, 0);
	R->TweenAndApplyValue(0.5f);
	EXPECT_NEAR(Rot.Yaw, 0.0, 1e-6); // through 0, not through 180

	FQuat Quat;
	UVessaTweenerQuaternion* Q = NewObject<UVessaTweenerQuaternion>(GetTransientPackage());
	Prepare(Q);
	Q->setter = FVessaTweenQuaternionSetterFunction::CreateLambda([&Quat](const FQuat& V) { Quat = V; });
	const FQuat Start = FRotator(10, 40, 0).Quaternion();
	Q->startValue = Start;
	// A quaternion and its negative are the same rotation. Blending the raw components half-way
	// would give all zeros, so the step has to handle the opposite sign; either sign is accepted
	// as the result.
	Q->endValue = Start * -1.0;
	Q->TweenAndApplyValue(0.5f);
	EXPECT_TRUE(Quat.Equals(Start, 1e-6) || Quat.Equals(Start * -1.0, 1e-6));
}

TEST_F(VessaTweener, AnUnboundGetterLeavesTheStartAndAWeakSetterStopsWithItsObject)
{
	float Written = -1.0f;
	UVessaTweenerFloat* T = UVessaTweenBPLibrary::FloatTo(Target, FVessaTweenFloatGetterFunction(),
		FVessaTweenFloatSetterFunction::CreateWeakLambda(Target, [&Written](float V) { Written = V; }), 4.0f, 1.0f);
	T->SetEase(EVessaTweenEase::Linear);
	Frame(0.5f);
	// With no getter the start stays 0, so the change is the whole 4 and half-way writes 2.
	EXPECT_FLOAT_EQ(T->changeFloat, 4.0f);
	EXPECT_FLOAT_EQ(Written, 2.0f);
	// A tween whose context object dies is dropped without callbacks at the next tick.
	bool bCalled = false;
	T->onKillDelegate.AddLambda([&bCalled]() { bCalled = true; });
	// Target is both the tween's context and the object the setter is bound to. Another write at
	// 0.6 s would have given 2.4.
	Target->MarkAsGarbage();
	Frame(0.1f);
	EXPECT_FLOAT_EQ(Written, 2.0f);
	EXPECT_FALSE(IsListed(T));
	EXPECT_FALSE(bCalled);
}
