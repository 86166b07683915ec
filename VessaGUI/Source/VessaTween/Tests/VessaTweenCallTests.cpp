/*
 * Steps a game world frame by frame and checks when delayed, repeated, frame-counted and per-frame
 * tweens call back, how a damped spring moves and comes to rest, and how a script call reaches the
 * library. A bound Ping leaves an entry in Target->Calls, so a test learns of a call by counting
 * entries after a frame, and times are known only to one frame. The spring tests step by hand at a
 * fixed length, which makes their step counts exact.
 */
#include "VessaTweenTestFixture.h"

namespace
{
class VessaTweenCalls : public FTweenWorldTest
{
protected:
	FVessaTweenSimpleDynamicDelegate Ping()
	{
		FVessaTweenSimpleDynamicDelegate D;
		D.BindUFunction(Target, FName(TEXT("Ping")));
		return D;
	}
	int32 Pings() const { return Target->Calls.FilterByPredicate([](const FString& C) { return C == TEXT("ping"); }).Num(); }
};
}

TEST_F(VessaTweenCalls, RepeatCallCallsAfterTheDelayThenEveryIntervalAndCompletesOneIntervalLater)
{
	// Delay 1, interval 2 and count 3 put the calls at 1, 3 and 5 s; completion waits out one more
	// interval, to 7 s.
	UVessaTweener* T = UVessaTweenBPLibrary::RepeatCall(Target, Ping(), 1.0f, 2.0f, 3);
	ASSERT_NE(T, nullptr);
	TArray<float> CallTimes;
	float CompletedAt = -1.0f;
	T->onCompleteDelegate.AddLambda([&]() { CompletedAt = T->elapsedTime; });
	int32 Seen = 0;
	// Eighty frames of 0.1 s give 8 s, enough for the end at 7 s; a negative CompletedAt means
	// completion is still to come.
	for (int32 I = 1; I <= 80 && CompletedAt < 0.0f; ++I)
	{
		Frame(0.1f);
		if (Pings() > Seen)
		{
			Seen = Pings();
			CallTimes.Add(0.1f * static_cast<float>(I));
		}
	}
	ASSERT_EQ(CallTimes.Num(), 3);
	EXPECT_NEAR(CallTimes[0], 1.0f, 0.11f);
	EXPECT_NEAR(CallTimes[1], 3.0f, 0.11f);
	EXPECT_NEAR(CallTimes[2], 5.0f, 0.11f);
	EXPECT_NEAR(CompletedAt, 7.0f, 0.11f);
}

TEST_F(VessaTweenCalls, RepeatCountsZeroOneAndNegative)
{
	bool bCompleted = false;
	UVessaTweener* None = UVessaTweenBPLibrary::RepeatCall(Target, Ping(), 0.0f, 0.1f, 0);
	None->onCompleteDelegate.AddLambda([&bCompleted]() { bCompleted = true; });
	// A count of 0 yields a tweener that is already killed, not null, so handlers can still be
	// attached; the completion one stays silent.
	EXPECT_TRUE(None->killed);
	UVessaTweener* Endless = UVessaTweenBPLibrary::RepeatCall(Target, Ping(), 0.0f, 0.1f, -1);
	for (int32 I = 0; I < 30; ++I) Frame(0.1f);
	EXPECT_GE(Pings(), 25);
	EXPECT_TRUE(Manager->tweenerList.Contains(Endless));
	EXPECT_FALSE(bCompleted);
	Target->Calls.Reset();
	UVessaTweenBPLibrary::RepeatCall(Target, Ping(), 0.2f, 0.1f, 1);
	// Killed before the frames run, or its calls would be counted with the single one due after
	// 0.2 s.
	Endless->Kill(false);
	for (int32 I = 0; I < 10; ++I) Frame(0.1f);
	EXPECT_EQ(Pings(), 1);
}

TEST_F(VessaTweenCalls, DelayFrameCallCountsEngineFramesAlsoAcrossTheWrap)
{
	struct FCase
	{
		uint64 StartCounter;
		int32 Count;
		int32 ExpectedFramesLater;
	};
	const uint64 Saved = GFrameCounter;
	// Two below the 32-bit limit, so a count of 5 runs through frame numbers 4294967294,
	// 4294967295, 0, 1, 2 and 3.
	const uint64 NearWrap = (uint64(1) << 32) - 2;
	// Each case starts at its own frame: the manager's once-a-frame guard remembers frame numbers.
	const FCase Cases[] = {{1000, 3, 3}, {2000, 1, 1}, {3000, 0, 0}, {4000, -3, 0}, {NearWrap, 5, 5}, {NearWrap - 10, 0, 0}, {NearWrap - 20, -3, 0}};
	for (const FCase& Case : Cases)
	{
		GFrameCounter = Case.StartCounter;
		GFrameNumber = static_cast<uint32>(GFrameCounter);
		Target->Calls.Reset();
		UVessaTweener* T = UVessaTweenBPLibrary::DelayFrameCall(Target, Case.Count, Ping());
		TArray<float> Progress;
		T->onUpdateDelegate.AddLambda([&Progress](float P) { Progress.Add(P); });
		int32 FramesLater = -1;
		for (int32 I = 0; I < 10 && FramesLater < 0; ++I)
		{
			const uint32 ThisFrame = GFrameNumber;
			Frame();
			// Unsigned subtraction survives the wrap: 3 - 4294967294 gives 5.
			if (Pings() > 0) FramesLater = static_cast<int32>(ThisFrame - static_cast<uint32>(Case.StartCounter));
		}
		EXPECT_EQ(FramesLater, Case.ExpectedFramesLater) << Case.StartCounter << " " << Case.Count;
		ASSERT_FALSE(Progress.IsEmpty());
		EXPECT_EQ(Progress.Last(), 1.0f);
		if (Case.Count == 1) { EXPECT_EQ(Progress[0], 0.0f); }
	}
	GFrameCounter = Saved;
	GFrameNumber = static_cast<uint32>(Saved);
}

TEST_F(VessaTweenCalls, AFrameTweenWithAutoKillOffPausesAndRestartWaitsAgain)
{
	UVessaTweenerFrame* T = UVessaTweenBPLibrary::CreateFrameTweener(Target, 2);
	T->SetAutoKill(false);
	int32 Starts = 0, Completes = 0;
	T->onStartDelegate.AddLambda([&Starts]() { ++Starts; });
	T->onCompleteDelegate.AddLambda([&Completes]() { ++Completes; });
	for (int32 I = 0; I < 5; ++I) Frame();
	EXPECT_EQ(Completes, 1);
	EXPECT_TRUE(T->paused);
	// The count of 2 is waited out again: the first frame after the restart is frame 0, so
	// completion comes in the third.
	T->Restart();
	Frame();
	Frame();
	EXPECT_EQ(Completes, 1);
	Frame();
	EXPECT_EQ(Completes, 2);
	EXPECT_EQ(Starts, 2);
}

TEST_F(VessaTweenCalls, UpdateTweensReportTheScaledDeltaUntilKilledEvenWhilePaused)
{
	UVessaTweenerUpdate* T = UVessaTweenBPLibrary::CreateUpdateTweener(Target);
	T->SetTimeScale(2.0f)->SetAffectByGamePause(false);
	TArray<float> Deltas;
	T->onUpdateDelegate.AddLambda([&Deltas](float D) { Deltas.Add(D); });
	Frame(0.016f);
	World->SetPaused(true);
	Frame(0.016f);
	EXPECT_EQ(Deltas.Num(), 2);
	for (const float D : Deltas) EXPECT_FLOAT_EQ(D, 0.032f);
	T->Kill(false);
	Frame(0.016f);
	EXPECT_EQ(Deltas.Num(), 2);
	EXPECT_FALSE(Manager->tweenerList.Contains(T));
}

TEST_F(VessaTweenCalls, DelayCallRunsOnTheFirstStepReachingItsTime)
{
	UVessaTweener* Zero = UVessaTweenBPLibrary::DelayCall(Target, 0.0f, Ping());
	EXPECT_EQ(Pings(), 0);
	Frame(0.1f);
	EXPECT_EQ(Pings(), 1);
	EXPECT_FALSE(Manager->tweenerList.Contains(Zero));
	// Ignoring the pause but following dilation: it keeps going at the dilated pace.
	UVessaTweener* Paused = UVessaTweenBPLibrary::DelayCall(Target, 0.32f, Ping(), false, true);
	World->SetPaused(true);
	World->SetTimeDilation(0.5f);
	// Each frame adds 0.1 * 0.5 = 0.05 s, so six reach 0.30, short of 0.32, and the seventh
	// reaches 0.35.
	for (int32 I = 0; I < 6; ++I) Frame(0.1f);
	EXPECT_EQ(Pings(), 1);
	Frame(0.1f);
	EXPECT_EQ(Pings(), 2);
	(void)Paused;
}

TEST(VessaSpring, StepRulesAndBranches)
{
	FVessaSpringParams Params;
	FVessaSpringState State;
	State.Target = 1.0f;
	int32 Steps = 0;
	while (StepSpring(Params, State, 1.0f / 60.0f) && Steps < 1000) ++Steps;
	// Steps counts the calls that returned true; the last call returned false and makes 65. It
	// also snapped the value onto the target, which allows the exact comparisons below.
	EXPECT_EQ(Steps + 1, 65);
	EXPECT_EQ(State.Value, 1.0f);
	EXPECT_EQ(State.Velocity, 0.0f);

	// A zero or negative step changes nothing and only reports whether it is away from rest.
	FVessaSpringState Away;
	Away.Target = 2.0f;
	EXPECT_TRUE(StepSpring(Params, Away, 0.0f));
	EXPECT_TRUE(StepSpring(Params, Away, -1.0f));
	EXPECT_EQ(Away.Value, 0.0f);

	// Critically damped and undamped.
	FVessaSpringParams Critical;
	// Critical damping is 2 * sqrt(Stiffness * Mass) = 2 * sqrt(100) = 20; after 0.1 s the value
	// is near 0.26.
	Critical.Damping = 20.0f;
	FVessaSpringState C;
	C.Target = 1.0f;
	StepSpring(Critical, C, 0.1f);
	EXPECT_GT(C.Value, 0.0f);
	EXPECT_LT(C.Value, 1.0f);
	FVessaSpringParams Undamped;
	Undamped.Damping = 0.0f;
	FVessaSpringState U;
	U.Target = 1.0f;
	bool bMoving = true;
	// Without damping the swing keeps its size, so 6000 steps, or 100 s, never find it both slow
	// and near the target.
	for (int32 I = 0; I < 6000 && bMoving; ++I) bMoving = StepSpring(Undamped, U, 1.0f / 60.0f);
	EXPECT_TRUE(bMoving);
}

TEST_F(VessaTweenCalls, ASpringFloatRestsAtItsTargetAndWakesForANewOne)
{
	FVessaTweenFloatSetterDynamic Setter;
	Setter.BindUFunction(Target, FName(TEXT("SetValue")));
	UVessaTweenerSpring* Spring = UVessaTweenBPLibrary::SpringFloat(Target, 0.0f, 1.0f, Setter);
	ASSERT_NE(Spring, nullptr);
	EXPECT_FALSE(Spring->autoKill);
	// Manual ticks let the loop use the same 1/60 s step as the plain spring test, hence the same
	// 65 steps.
	Spring->SetTickType(EVessaTweenTickType::Manual);
	int32 Steps = 0;
	bool bCompleted = false;
	Spring->onCompleteDelegate.AddLambda([&bCompleted]() { bCompleted = true; });
	while (!bCompleted && Steps < 200)
	{
		Manager->ManualTick(1.0f / 60.0f);
		++Steps;
	}
	EXPECT_EQ(Steps, 65);
	EXPECT_EQ(Target->Value, 1.0f);
	EXPECT_TRUE(Spring->atRest);
	EXPECT_TRUE(Spring->paused);
	// Within the rest distance it stays; far away it wakes.
	Spring->SetTarget(1.005f);
	EXPECT_TRUE(Spring->paused);
	Spring->SetVelocity(5.0f);
	EXPECT_TRUE(Spring->paused);
	// Velocity alone did not wake it; it is cleared so that the wake below is due to the new
	// target.
	Spring->SetVelocity(0.0f);
	Spring->SetTarget(3.0f);
	EXPECT_FALSE(Spring->paused);
	Manager->ManualTick(1.0f / 60.0f);
	EXPECT_GT(Target->Value, 1.0f);
}

TEST_F(VessaTweenCalls, AScriptReachesTheScriptFormOfAnOverloadedNameAndItStartsFromItsStartValue)
{
	UObject* Library = UVessaTweenBPLibrary::StaticClass()->GetDefaultObject();
	UFunction* FloatTo = Library->FindFunction(TEXT("FloatTo"));
	ASSERT_NE(FloatTo, nullptr);
	EXPECT_EQ(FloatTo->NumParms, 8);
	struct
	{
		// ProcessEvent reads this struct as raw memory, so the fields must follow the function's
		// parameters in order and type, with the return value last; the ParmsSize check catches a
		// difference in size.
		UObject* WorldContextObject;
		FVessaTweenFloatSetterDynamic setter;
		float startValue;
		float endValue;
		float duration;
		float delay;
		EVessaTweenEase ease;
		UVessaTweener* ReturnValue;
	} Parms{Target, FVessaTweenFloatSetterDynamic(), 10.0f, 20.0f, 1.0f, 0.5f, EVessaTweenEase::Linear, nullptr};
	Parms.setter.BindUFunction(Target, FName(TEXT("SetValue")));
	ASSERT_EQ(FloatTo->ParmsSize, sizeof(Parms));
	Target->Value = 99.0f; // not read: a script tween starts from its start value
	Library->ProcessEvent(FloatTo, &Parms);
	ASSERT_NE(Parms.ReturnValue, nullptr);
	EXPECT_FLOAT_EQ(Parms.ReturnValue->delay, 0.5f);
	EXPECT_EQ(Parms.ReturnValue->easeType, EVessaTweenEase::Linear);
	// The first frame uses up the delay and the second covers half of the 1 s duration: 10 + (20 -
	// 10) * 0.5 = 15.
	Frame(0.5f);
	Frame(0.5f);
	EXPECT_FLOAT_EQ(Target->Value, 15.0f);
}
