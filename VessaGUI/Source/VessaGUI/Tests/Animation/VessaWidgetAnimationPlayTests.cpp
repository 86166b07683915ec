/*
 * Plays a fade of opacity from 0 to 1 over two seconds through the component and checks timing,
 * handles, notices and tickers. Time moves only when a test steps the world, at 0.1 s a frame, so
 * expected times and frame counts can be worked out by hand. A handle names one run of a player,
 * not the player itself: when a run ends its player may be parked as a spare and later serve
 * another run under a higher serial. Settings on the component, such as the tick interval or the
 * pause choice, are set before the play they are meant for.
 */
#include "VessaAnimationTestFixture.h"

#include "Animation/VessaUIAnimationTicker.h"

#include <gtest/gtest.h>

#include <limits>

using VessaAnimationTests::FAnimationWorld;
using VessaAnimationTests::FScopedCVar;

namespace
{
// Frames of 0.1 s until the instance is no longer active; -1 when it still runs after Limit.
int32 FramesUntilEnd(FAnimationWorld& W, const FVessaUIAnimationHandle& Handle, int32 Limit)
{
	// Counting starts at 1, so the result includes the frame in which the instance ended.
	for (int32 Frame = 1; Frame <= Limit; ++Frame)
	{
		W.Frame();
		if (!W.Component->IsHandleActive(Handle))
		{
			return Frame;
		}
	}
	return -1;
}
}

TEST(VessaWidgetAnimationPlay, LoopCountsPlayOnceThriceOrForever)
{
	const struct
	{
		// Positive counts are exact: three loops of 2 s take 60 frames. Zero and negative counts
		// both mean endless play.
		int32 Loops;
		int32 ExpectedFrames;
	} Cases[] = {{1, 20}, {3, 60}, {0, -1}, {-2, -1}};
	for (const auto& Case : Cases)
	{
		FAnimationWorld W;
		UVessaWidgetAnimation* Animation = W.MakeOpacityAnimation(TEXT("Fade"));
		int32 Finished = 0;
		W.Component->OnPlayerFinished.AddLambda([&Finished](FVessaUIAnimationHandle) { ++Finished; });
		const FVessaUIAnimationHandle Handle = W.Component->PlayAnimation(Animation, 0.0f, Case.Loops);
		ASSERT_TRUE(W.Component->IsAnimationPlaying(Handle)) << Case.Loops;
		// The limit of 80 lies beyond the 60 frames of the longest finite case, so -1 can only
		// come from the endless ones.
		const int32 Frames = FramesUntilEnd(W, Handle, 80);
		// A loop of 2 s at 0.1 s a frame ends on its 20th frame (allowing for the float deltas).
		if (Case.ExpectedFrames < 0)
		{
			EXPECT_EQ(Frames, -1) << Case.Loops;
			EXPECT_EQ(Finished, 0) << Case.Loops;
		}
		else
		{
			EXPECT_NEAR(Frames, Case.ExpectedFrames, 1) << Case.Loops;
			EXPECT_EQ(Finished, 1) << Case.Loops;
		}
	}
}

TEST(VessaWidgetAnimationPlay, SpeedLosesItsSignAndZeroStillMoves)
{
	FAnimationWorld W;
	UVessaWidgetAnimation* Animation = W.MakeOpacityAnimation(TEXT("Fade"));
	// Only the size of the rate counts, as direction comes from the play mode. At rate 2 the 2 s
	// fade takes 1 s, which is 10 frames.
	const FVessaUIAnimationHandle Fast = W.Component->PlayAnimation(Animation, 0.0f, 1, EVessaUIAnimationPlayMode::Forward, -2.0f);
	EXPECT_FLOAT_EQ(Fast.GetPlayer()->GetPlayRate(), 2.0f);
	EXPECT_TRUE(W.Component->IsAnimationPlayingForward(Fast));
	EXPECT_NEAR(FramesUntilEnd(W, Fast, 40), 10, 1);
	// A rate of zero is raised to a tiny positive one, so the player never holds a rate of exactly
	// 0.
	const FVessaUIAnimationHandle Still = W.Component->PlayAnimation(Animation, 0.0f, 1, EVessaUIAnimationPlayMode::Forward, 0.0f);
	EXPECT_FLOAT_EQ(Still.GetPlayer()->GetPlayRate(), 1e-8f);
}

TEST(VessaWidgetAnimationPlay, StartTimesPlaceTheFirstFrame)
{
	const struct
	{
		EVessaUIAnimationPlayMode Mode;
		float Start;
		// Reverse play counts its start time back from the end: 2.0 - 0.5 = 1.5. Forward play
		// clamps to the range, whose last frame is number 59 of 60 at 30 frames a second, hence
		// 59/30 for infinity.
		float Expected;
	} Cases[] = {
		{EVessaUIAnimationPlayMode::Reverse, 0.5f, 1.5f},
		// The jump target is 0, the range start, from which reverse play begins at the end.
		{EVessaUIAnimationPlayMode::Reverse, 3.0f, 2.0f},
		{EVessaUIAnimationPlayMode::Forward, -1.0f, 0.0f},
		{EVessaUIAnimationPlayMode::Forward, 0.5f, 0.5f},
		// Times that do not convert to frames count as 0 or stop at the range end.
		{EVessaUIAnimationPlayMode::Forward, std::numeric_limits<float>::quiet_NaN(), 0.0f},
		{EVessaUIAnimationPlayMode::Forward, std::numeric_limits<float>::infinity(), 59.0f / 30.0f},
	};
	for (const auto& Case : Cases)
	{
		FAnimationWorld W;
		UVessaWidgetAnimation* Animation = W.MakeOpacityAnimation(TEXT("Fade"));
		const FVessaUIAnimationHandle Handle = W.Component->PlayAnimation(Animation, Case.Start, 1, Case.Mode);
		EXPECT_NEAR(W.Component->GetAnimationCurrentTime(Handle), Case.Expected, 1e-3) << Case.Start;
		EXPECT_EQ(W.Component->IsAnimationPlayingForward(Handle), Case.Mode == EVessaUIAnimationPlayMode::Forward);
	}
}

TEST(VessaWidgetAnimationPlay, EndTimesCutTheRangeToAtLeastOneFrame)
{
	const struct
	{
		// The fade has 60 frames at 30 a second. An end of zero or less means the whole range, and
		// one past the end is cut back to it. An end of 0.01 s is only 0.3 of a frame and is
		// raised to 1, so a player never gets an empty range.
		float End;
		int32 Frames;
	} Cases[] = {{0.0f, 60}, {-1.0f, 60}, {5.0f, 60}, {std::numeric_limits<float>::infinity(), 60}, {0.01f, 1}, {1.0f, 30}};
	for (const auto& Case : Cases)
	{
		FAnimationWorld W;
		UVessaWidgetAnimation* Animation = W.MakeOpacityAnimation(TEXT("Fade"));
		const FVessaUIAnimationHandle Handle = W.Component->PlayAnimationTimeRange(Animation, 0.0f, Case.End);
		ASSERT_TRUE(Handle.GetPlayer()) << Case.End;
		EXPECT_EQ(Handle.GetPlayer()->GetDurationFrames(), Case.Frames) << Case.End;
	}
}

TEST(VessaWidgetAnimationPlay, DirectEvaluationWritesTheCurveThroughTheSetter)
{
	FAnimationWorld W;
	UVessaWidgetAnimation* Animation = W.MakeOpacityAnimation(TEXT("Fade"));
	const FVessaUIAnimationHandle Handle = W.Component->PlayAnimation(Animation);
	EXPECT_TRUE(Handle.GetPlayer()->HasDirectEvaluator());
	// The first value is written by the play call itself, before any frame has run.
	EXPECT_FLOAT_EQ(W.Target->GetRenderOpacity(), 0.0f);
	// Ten frames are 1 s, half of the fade, so the opacity is 0.5.
	W.Frames(10);
	EXPECT_NEAR(W.Target->GetRenderOpacity(), 0.5f, 1e-3);
	EXPECT_TRUE(Handle.GetPlayer()->TickedLite());
	// This makes 22 frames in all, two more than the fade needs, so float error in the deltas
	// cannot leave it running.
	W.Frames(12);
	EXPECT_FALSE(W.Component->IsHandleActive(Handle));
	// Keep state: the last frame's value stays.
	EXPECT_NEAR(W.Target->GetRenderOpacity(), 1.0f, 0.02);
}

TEST(VessaWidgetAnimationPlay, PauseAnswersTheTimeAndResumeGoesOn)
{
	FAnimationWorld W;
	UVessaWidgetAnimation* Animation = W.MakeOpacityAnimation(TEXT("Fade"));
	const FVessaUIAnimationHandle Handle = W.Component->PlayAnimation(Animation);
	W.Frames(5);
	const float Paused = W.Component->PauseAnimation(Handle);
	EXPECT_NEAR(Paused, 0.5f, 1e-3);
	// Pausing a paused instance changes nothing and answers the same time again.
	EXPECT_NEAR(W.Component->PauseAnimation(Handle), Paused, 1e-6);
	EXPECT_TRUE(W.Component->IsAnimationPaused(Handle));
	W.Frames(3);
	EXPECT_NEAR(W.Component->GetAnimationCurrentTime(Handle), Paused, 1e-6);
	EXPECT_TRUE(Handle.GetPlayer()->TickedLite());
	W.Component->ResumeAnimation(Handle);
	// Five frames before the pause and five after it make 1.0 s. The three frames spent paused
	// must not count.
	W.Frames(5);
	EXPECT_NEAR(W.Component->GetAnimationCurrentTime(Handle), 1.0f, 1e-3);
	// A null animation and an empty handle are accepted and answer a time of 0.
	EXPECT_EQ(W.Component->PauseAnimationsOf(nullptr), 0.0f);
	EXPECT_EQ(W.Component->GetAnimationCurrentTime(FVessaUIAnimationHandle()), 0.0f);
}

TEST(VessaWidgetAnimationPlay, PauseAtEndKeepsTheInstanceUntilStopped)
{
	FAnimationWorld W;
	W.Component->bPauseAtEnd = true;
	UVessaWidgetAnimation* Animation = W.MakeOpacityAnimation(TEXT("Fade"));
	int32 Finished = 0;
	W.Component->OnPlayerFinished.AddLambda([&Finished](FVessaUIAnimationHandle) { ++Finished; });
	const FVessaUIAnimationHandle Handle = W.Component->PlayAnimation(Animation);
	// Thirty frames are 3 s, a second past the end. The instance is held there as paused, so the
	// finish notice waits for the explicit stop below.
	W.Frames(30);
	EXPECT_TRUE(W.Component->IsAnimationPaused(Handle));
	EXPECT_EQ(Finished, 0);
	W.Component->StopAnimation(Handle);
	EXPECT_EQ(Finished, 1);
	EXPECT_FALSE(W.Component->IsHandleActive(Handle));
}

TEST(VessaWidgetAnimationInstances, HandlesNameOneInstanceAndSparesWaitAFrame)
{
	FAnimationWorld W;
	UVessaWidgetAnimation* Animation = W.MakeOpacityAnimation(TEXT("Fade"));
	const FVessaUIAnimationHandle First = W.Component->PlayAnimation(Animation);
	const FVessaUIAnimationHandle Second = W.Component->PlayAnimation(Animation);
	EXPECT_NE(First.GetPlayer(), Second.GetPlayer());
	// When several instances play the same animation, the search answers the newest one. The calls
	// below that take an animation instead of a handle therefore act on Second.
	EXPECT_EQ(W.Component->FindAnimationInstance(Animation), Second);

	// Forward on an instance playing forward changes its speed only.
	W.Frames(3);
	const float Before = W.Component->GetAnimationCurrentTime(Second);
	const FVessaUIAnimationHandle Again = W.Component->PlayAnimationForward(Animation, 2.0f);
	EXPECT_EQ(Again, Second);
	EXPECT_FLOAT_EQ(Second.GetPlayer()->GetPlayRate(), 2.0f);
	EXPECT_NEAR(W.Component->GetAnimationCurrentTime(Second), Before, 1e-6);
	// Reverse flips it.
	W.Component->PlayAnimationReverse(Animation);
	EXPECT_FALSE(W.Component->IsAnimationPlayingForward(Second));

	// A player ended in this frame is not handed out again before the next frame.
	UVessaWidgetAnimationPlayer* Parked = First.GetPlayer();
	// First's player goes to the spares here, yet the play that follows in the same frame gets a
	// different player. Only after W.Frame() is the parked one given out again.
	W.Component->StopAnimation(First);
	ASSERT_EQ(W.Component->SparePlayers.Num(), 1);
	const FVessaUIAnimationHandle SameFrame = W.Component->PlayAnimation(Animation);
	EXPECT_NE(SameFrame.GetPlayer(), Parked);
	W.Frame();
	const FVessaUIAnimationHandle NextFrame = W.Component->PlayAnimation(Animation);
	EXPECT_EQ(NextFrame.GetPlayer(), Parked);
	// The old and the new handle now share one player, and only the serial tells them apart.
	// Without the higher serial, First would appear to be playing again.
	EXPECT_GT(NextFrame.GetSerial(), First.GetSerial());
	EXPECT_FALSE(W.Component->IsAnimationPlaying(First));
	EXPECT_TRUE(W.Component->IsAnimationPlaying(NextFrame));
}

TEST(VessaWidgetAnimationInstances, AtMostTheMaximumIsParkedAndReuseCanBeOff)
{
	{
		FAnimationWorld W;
		UVessaWidgetAnimation* Animation = W.MakeOpacityAnimation(TEXT("Fade"));
		TArray<FVessaUIAnimationHandle> Handles;
		for (int32 Index = 0; Index < 3; ++Index)
		{
			Handles.Add(W.Component->PlayAnimation(Animation));
		}
		for (const FVessaUIAnimationHandle& Handle : Handles)
		{
			W.Component->StopAnimation(Handle);
		}
		// Two of the three stopped players are kept. The third finds the list full and loses its
		// evaluation instance instead of being parked.
		EXPECT_EQ(W.Component->SparePlayers.Num(), 2);
		EXPECT_FALSE(Handles[2].GetPlayer()->HasValidEvaluationInstance());
	}
	{
		// Declared before W and so destroyed after it, which keeps reuse off for the whole life of
		// this world.
		FScopedCVar Reuse(TEXT("VessaUI.Animation.ReusePlayers"), 0);
		FAnimationWorld W;
		UVessaWidgetAnimation* Animation = W.MakeOpacityAnimation(TEXT("Fade"));
		W.Component->StopAnimation(W.Component->PlayAnimation(Animation));
		EXPECT_EQ(W.Component->SparePlayers.Num(), 0);
	}
}

TEST(VessaWidgetAnimationNotices, StartsAndEndsReachEveryListenerInOrder)
{
	FAnimationWorld W;
	UVessaWidgetAnimation* Animation = W.MakeOpacityAnimation(TEXT("Fade"));
	TArray<FString> Log;
	W.Component->OnPlayerStarted.AddLambda([&Log](FVessaUIAnimationHandle) { Log.Add(TEXT("PlayerStarted")); });
	W.Component->OnPlayerFinished.AddLambda([&Log, &W](FVessaUIAnimationHandle Handle) {
		Log.Add(TEXT("PlayerFinished"));
		// By then the handle no longer names a running instance.
		EXPECT_FALSE(W.Component->IsHandleActive(Handle));
	});
	W.Component->PlayAnimation(Animation);
	// 25 frames are 2.5 s, enough for the 2 s fade to end by itself.
	W.Frames(25);
	const TArray<FString> Expected = {TEXT("PlayerStarted"), TEXT("PlayerFinished")};
	EXPECT_EQ(Log, Expected);
}

TEST(VessaWidgetAnimationNotices, AQueuedStopOfAnEndedInstanceDoesNothing)
{
	FAnimationWorld W;
	UVessaWidgetAnimation* Animation = W.MakeOpacityAnimation(TEXT("Fade"));
	int32 Finished = 0;
	W.Component->OnPlayerFinished.AddLambda([&Finished](FVessaUIAnimationHandle) { ++Finished; });
	// An end of 0.01 s gives a range of one frame, 1/30 s, shorter than a single step of 0.1 s.
	// The natural end and the queued stop therefore fall close together, and the finish must still
	// be told once only.
	const FVessaUIAnimationHandle Handle = W.Component->PlayAnimationTimeRange(Animation, 0.0f, 0.01f);
	W.Component->QueueStopAnimation(Handle);
	W.Frames(3);
	EXPECT_EQ(Finished, 1);
	// Queued plays run on the tick manager's latent actions.
	W.Component->QueuePlayAnimation(Animation);
	EXPECT_FALSE(W.Component->HasPlayingAnimation(Animation));
	W.Frame();
	EXPECT_TRUE(W.Component->HasPlayingAnimation(Animation));
}

TEST(VessaWidgetAnimationTicker, TickerKeysGroupIntervalsAndPauseChoices)
{
	FAnimationWorld W;
	UVessaWidgetAnimation* Animation = W.MakeOpacityAnimation(TEXT("Fade"));
	const FVessaUIAnimationHandle A = W.Component->PlayAnimation(Animation);
	// An interval of 0.0004 s is too small to make a key of its own, so B joins the ticker of A.
	W.Component->TickIntervalSeconds = 0.0004f;
	const FVessaUIAnimationHandle B = W.Component->PlayAnimation(Animation);
	ASSERT_TRUE(A.GetPlayer()->Ticker);
	EXPECT_EQ(A.GetPlayer()->Ticker, B.GetPlayer()->Ticker);
	// The interval goes back to 0 so that the pause choice is the only thing that sets C apart.
	W.Component->TickIntervalSeconds = 0.0f;
	W.Component->SetAffectedByGamePause(false);
	const FVessaUIAnimationHandle C = W.Component->PlayAnimation(Animation);
	EXPECT_NE(C.GetPlayer()->Ticker, A.GetPlayer()->Ticker);

	// A paused player is ticked once more, then leaves the list; a resume lists it again.
	UVessaUIAnimationTicker* Ticker = A.GetPlayer()->Ticker;
	EXPECT_EQ(Ticker->NumPlayers(), 2);
	W.Component->PauseAnimation(A);
	W.Frame();
	// B is still listed. A has left, and its index is INDEX_NONE so that it does not point into a
	// list it is no longer in.
	EXPECT_EQ(Ticker->NumPlayers(), 1);
	EXPECT_EQ(A.GetPlayer()->TickerIndex, INDEX_NONE);
	W.Component->ResumeAnimation(A);
	// The resume lists the player at once, without waiting for a frame.
	EXPECT_EQ(Ticker->NumPlayers(), 2);
}

TEST(VessaWidgetAnimationTime, DilationSlowsOnlyTheInstancesThatFollowIt)
{
	const struct
	{
		bool bFollow;
		float Expected;
	} Cases[] = {{true, 0.5f}, {false, 1.0f}};
	for (const auto& Case : Cases)
	{
		FAnimationWorld W;
		W.World->SetTimeDilation(0.5f);
		W.Component->SetAffectedByTimeDilation(Case.bFollow);
		UVessaWidgetAnimation* Animation = W.MakeOpacityAnimation(TEXT("Fade"));
		const FVessaUIAnimationHandle Handle = W.Component->PlayAnimation(Animation);
		// Ten frames are 1 s of undilated time. At a dilation of 0.5 an instance that follows it
		// reaches 0.5 s, and one that does not reaches 1.0 s.
		W.Frames(10);
		EXPECT_NEAR(W.Component->GetAnimationCurrentTime(Handle), Case.Expected, 1e-3) << Case.bFollow;
		EXPECT_EQ(Handle.GetPlayer()->IsTimeControllerDilated(), Case.bFollow);
	}
}
