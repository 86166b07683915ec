#include "Misc/OutputDeviceCapture.h"
#include "VessaTweenTestFixture.h"

namespace
{
class VessaTweenSequence : public FTweenWorldTest
{
protected:
	// A linear float tween of the cell from 0 to 1.
	UVessaTweenerFloat* Child(float& Cell, float Duration)
	{
		UVessaTweenerFloat* T = UVessaTweenBPLibrary::FloatTo(Target, FVessaTweenFloatGetterFunction(),
			FVessaTweenFloatSetterFunction::CreateLambda([&Cell](float V) { Cell = V; }), 1.0f, Duration);
		T->SetEase(EVessaTweenEase::Linear);
		return T;
	}
	UVessaTweenerSequence* Sequence()
	{
		UVessaTweenerSequence* S = UVessaTweenBPLibrary::CreateSequence(Target);
		S->SetTickType(EVessaTweenTickType::Manual);
		return S;
	}
};
}

TEST_F(VessaTweenSequence, AppendPlacesAfterJoinWithTheLastAndChildrenLeaveTheManager)
{
	float A = 0, B = 0, C = 0;
	UVessaTweenerSequence* S = Sequence();
	UVessaTweenerFloat* TA = Child(A, 1.0f);
	UVessaTweenerFloat* TB = Child(B, 2.0f);
	UVessaTweenerFloat* TC = Child(C, 0.5f);
	S->Append(Target, TA)->Append(Target, TB)->Join(Target, TC);
	EXPECT_FLOAT_EQ(TB->delay, 1.0f);
	EXPECT_FLOAT_EQ(TC->delay, 1.0f);
	EXPECT_FLOAT_EQ(S->duration, 3.0f);
	EXPECT_FALSE(Manager->tweenerList.Contains(TA));
	EXPECT_TRUE(Manager->tweenerList.Contains(S));
	// Refusals: itself, a duplicate, a virtual tween, a parent into its child.
	UVessaTweenerSequence* Parent = Sequence();
	Parent->Append(Target, S);
	S->Append(Target, S)->Append(Target, TA)->Append(Target, UVessaTweenBPLibrary::CreateVirtualTweener(Target, 1.0f))->Append(Target, Parent);
	EXPECT_EQ(S->tweenerList.Num(), 3);
	EXPECT_FLOAT_EQ(S->duration, 3.0f);

	for (int32 I = 0; I < 16; ++I) Manager->ManualTick(0.1f);
	EXPECT_FLOAT_EQ(A, 1.0f);
	EXPECT_NEAR(B, 0.3f, 1e-3f);
	EXPECT_FLOAT_EQ(C, 1.0f);
	// Adding after the sequence has advanced is refused.
	float D = 0;
	Parent->Append(Target, Child(D, 1.0f));
	EXPECT_EQ(Parent->tweenerList.Num(), 1);
}

TEST_F(VessaTweenSequence, InsertPrependAndIntervalsMoveTheTimeline)
{
	float A = 0, B = 0, P = 0;
	UVessaTweenerSequence* S = Sequence();
	UVessaTweenerFloat* TA = Child(A, 1.0f);
	UVessaTweenerFloat* TB = Child(B, 1.0f);
	S->Insert(Target, -1.0f, TA);
	EXPECT_FLOAT_EQ(TA->delay, 0.0f);
	S->Insert(Target, 2.0f, TB);
	EXPECT_FLOAT_EQ(S->duration, 3.0f);
	UVessaTweenerFloat* TP = Child(P, 0.5f);
	TP->SetDelay(0.2f);
	S->Prepend(Target, TP);
	EXPECT_FLOAT_EQ(TP->delay, 0.2f);
	EXPECT_FLOAT_EQ(TA->delay, 0.7f);
	EXPECT_FLOAT_EQ(TB->delay, 2.7f);
	EXPECT_FLOAT_EQ(S->duration, 3.7f);
	S->PrependInterval(Target, 0.3f)->AppendInterval(Target, 1.0f)->AppendInterval(Target, -1.0f);
	EXPECT_FLOAT_EQ(TP->delay, 0.5f);
	EXPECT_FLOAT_EQ(S->duration, 5.0f);
}

// A tweener plays in one sequence at a time: a second sequence refuses it with a warning, so the
// child is not advanced twice a frame.
TEST_F(VessaTweenSequence, ASecondSequenceRefusesAChildTheFirstHolds)
{
	float A = 0;
	UVessaTweenerSequence* First = Sequence();
	UVessaTweenerSequence* Second = Sequence();
	UVessaTweenerFloat* TA = Child(A, 1.0f);
	First->Append(Target, TA);
	FOutputDeviceCapture Capture;
	Second->Append(Target, TA)->Insert(Target, 0.5f, TA)->Prepend(Target, TA);
	EXPECT_TRUE(Second->tweenerList.IsEmpty());
	EXPECT_EQ(Capture.CountContaining(TEXT("a tweener plays in one sequence at a time")), 3);
	Manager->ManualTick(0.25f);
	EXPECT_NEAR(A, 0.25f, 1e-4f) << "advanced once";
}

// A prepended child with a negative loop count takes no cycles' room: nothing moves earlier.
TEST_F(VessaTweenSequence, PrependingANeverEndingChildMovesOthersOnlyByItsDelay)
{
	float A = 0, P = 0;
	UVessaTweenerSequence* S = Sequence();
	UVessaTweenerFloat* TA = Child(A, 1.0f);
	S->Insert(Target, 1.0f, TA);
	UVessaTweenerFloat* TP = Child(P, 1.0f);
	TP->SetLoop(EVessaTweenLoop::Yoyo, -2);
	TP->SetDelay(0.25f);
	S->Prepend(Target, TP);
	EXPECT_FLOAT_EQ(TA->delay, 1.25f);
	EXPECT_FLOAT_EQ(S->duration, 2.25f);
}

TEST_F(VessaTweenSequence, LoopingChildrenTakeTheirCyclesOnTheTimeline)
{
	struct FCase
	{
		EVessaTweenLoop Type;
		int32 Count;
		float ExpectedDuration;
		int32 ExpectedCount;
	};
	// Endless plays once; count 0 still plays its one cycle and takes its room; -2 adds nothing.
	const FCase Cases[] = {{EVessaTweenLoop::Restart, -1, 1.0f, 1}, {EVessaTweenLoop::Restart, 0, 1.0f, 0}, {EVessaTweenLoop::Restart, 3, 3.0f, 3},
		{EVessaTweenLoop::Yoyo, -2, 0.0f, -2}};
	for (const FCase& Case : Cases)
	{
		float Cell = 0;
		UVessaTweenerSequence* S = Sequence();
		UVessaTweenerFloat* T = Child(Cell, 1.0f);
		T->SetLoop(Case.Type, Case.Count);
		S->Append(Target, T);
		EXPECT_FLOAT_EQ(S->duration, Case.ExpectedDuration) << Case.Count;
		EXPECT_EQ(T->loopCount, Case.ExpectedCount) << Case.Count;
		if (Case.Count == 0)
		{
			// The child's cycle ends with the sequence, not after it.
			bool bSequenceDone = false;
			S->onCompleteDelegate.AddLambda([&]() { bSequenceDone = true; EXPECT_FLOAT_EQ(Cell, 1.0f); });
			for (int32 I = 0; I < 12 && !bSequenceDone; ++I) Manager->ManualTick(0.1f);
			EXPECT_TRUE(bSequenceDone);
		}
	}
}

TEST_F(VessaTweenSequence, AYoyoSequencePlaysTheTimelineBackwardsInItsSecondCycle)
{
	float A = 0, B = 0;
	UVessaTweenerSequence* S = Sequence();
	S->Append(Target, Child(A, 1.0f))->Append(Target, Child(B, 2.0f));
	S->SetLoop(EVessaTweenLoop::Yoyo, 2);
	for (int32 I = 0; I < 30; ++I) Manager->ManualTick(0.1f); // the end of the first cycle
	EXPECT_FLOAT_EQ(A, 1.0f);
	EXPECT_NEAR(B, 1.0f, 0.01f);
	for (int32 I = 0; I < 10; ++I) Manager->ManualTick(0.1f); // 1 s into the second cycle
	EXPECT_NEAR(B, 0.5f, 0.06f);
	EXPECT_FLOAT_EQ(A, 1.0f);
	for (int32 I = 0; I < 15; ++I) Manager->ManualTick(0.1f);
	EXPECT_FLOAT_EQ(B, 0.0f);
	EXPECT_NEAR(A, 0.5f, 0.06f);
	for (int32 I = 0; I < 10; ++I) Manager->ManualTick(0.1f);
	EXPECT_FLOAT_EQ(A, 0.0f);
	EXPECT_FALSE(Manager->tweenerList.Contains(S));
}

TEST_F(VessaTweenSequence, GotoResetsChildrenAndSeeksInOneCall)
{
	float A = 0, B = 0;
	UVessaTweenerSequence* S = Sequence();
	S->Append(Target, Child(A, 1.0f))->Append(Target, Child(B, 2.0f));
	for (int32 I = 0; I < 25; ++I) Manager->ManualTick(0.1f);
	S->Goto(1.5f);
	EXPECT_FLOAT_EQ(A, 1.0f);
	EXPECT_FLOAT_EQ(B, 0.25f);
	S->Restart();
	EXPECT_FLOAT_EQ(A, 0.0f);
	EXPECT_FLOAT_EQ(B, 0.0f);
}

TEST_F(VessaTweenSequence, CallbacksFireOnTheFrameThatReachesTheirTime)
{
	UVessaTweenerSequence* S = Sequence();
	TArray<float> FiredAt;
	S->AppendCallback(FVessaTweenSimpleDynamicDelegate());
	S->InsertCallbackNative(1.0f, [&]() { FiredAt.Add(S->elapsedTime); });
	S->InsertCallbackNative(0.0f, [&]() { FiredAt.Add(S->elapsedTime); });
	EXPECT_EQ(S->tweenerList.Num(), 3);
	EXPECT_FLOAT_EQ(S->duration, 1.0f);
	Manager->ManualTick(0.5f);
	Manager->ManualTick(0.4998f);
	ASSERT_EQ(FiredAt.Num(), 1);
	EXPECT_FLOAT_EQ(FiredAt[0], 0.5f);
	Manager->ManualTick(0.0002f);
	ASSERT_EQ(FiredAt.Num(), 2);
}

// A sequence inside a sequence: the outer one drives it on its own time axis, turns its children
// with every restart cycle and puts them back to their start values when it restarts.
TEST_F(VessaTweenSequence, ANestedSequenceFollowsTheOuterTimelineItsLoopsAndItsRestart)
{
	float A = 0, B = 0, C = 0;
	UVessaTweenerSequence* Inner = Sequence();
	Inner->Append(Target, Child(B, 1.0f))->Append(Target, Child(C, 1.0f));
	UVessaTweenerSequence* Outer = Sequence();
	Outer->Append(Target, Child(A, 1.0f))->Append(Target, Inner);
	Outer->SetLoop(EVessaTweenLoop::Restart, 2);
	EXPECT_FLOAT_EQ(Inner->delay, 1.0f);
	EXPECT_FLOAT_EQ(Outer->duration, 3.0f);
	EXPECT_FALSE(Manager->tweenerList.Contains(Inner)) << "only the outer sequence drives it";

	struct FStep
	{
		int32 Frames;
		float A, B, C;
	};
	// Frames of 0.25 s: the inner sequence starts at 1 s; the second cycle starts at 3 s with
	// everything back at its start.
	const FStep Steps[] = {
		{2, 0.5f, 0.0f, 0.0f},
		{4, 1.0f, 0.5f, 0.0f},
		{4, 1.0f, 1.0f, 0.5f},
		{3, 0.25f, 0.0f, 0.0f},
		{4, 1.0f, 0.25f, 0.0f},
	};
	float Time = 0.0f;
	for (const FStep& Step : Steps)
	{
		for (int32 Frame = 0; Frame < Step.Frames; ++Frame)
		{
			Manager->ManualTick(0.25f);
			Time += 0.25f;
		}
		EXPECT_NEAR(A, Step.A, 1e-4f) << "at " << Time << " s";
		EXPECT_NEAR(B, Step.B, 1e-4f) << "at " << Time << " s";
		EXPECT_NEAR(C, Step.C, 1e-4f) << "at " << Time << " s";
	}
	Outer->Restart();
	EXPECT_FLOAT_EQ(A, 0.0f);
	EXPECT_FLOAT_EQ(B, 0.0f);
	EXPECT_FLOAT_EQ(C, 0.0f);
	EXPECT_FALSE(Inner->started);
}

// A callback that jumps its own sequence again starts a jump inside the jump; the sixteenth one
// deep is refused, so the chain ends instead of running out of stack, and the sequence plays on.
TEST_F(VessaTweenSequence, JumpsStartedFromInsideAJumpStopSixteenDeep)
{
	float A = 0;
	UVessaTweenerSequence* S = Sequence();
	S->Append(Target, Child(A, 1.0f));
	int32 Fired = 0;
	S->InsertCallbackNative(0.25f, [&]() {
		++Fired;
		S->Goto(0.5f);
	});
	Manager->ManualTick(0.1f);
	ASSERT_EQ(Fired, 0);
	S->Goto(0.5f);
	EXPECT_EQ(Fired, 16) << "one jump from outside and fifteen from inside it";
	EXPECT_EQ(S->nestingDepth, 0);
	EXPECT_NEAR(A, 0.5f, 1e-4f);
	S->Goto(0.5f);
	EXPECT_EQ(Fired, 32) << "the limit counts the jumps in progress, not the jumps so far";
}
