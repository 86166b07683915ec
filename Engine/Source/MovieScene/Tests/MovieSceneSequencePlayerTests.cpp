/*
 * Plays small sequences in a real UWorld and checks what reaches the bound objects. FPlayerWorld
 * builds the world, a target, a sequence and a player; Frames then advances that world, and its
 * tick manager evaluates the players registered with it. The helpers further down add more
 * sequences, targets and players to the same world. A player goes through InitializeForTick,
 * Initialize and Play in that order. Play and Stop act on the target at once, while the values in
 * between come from world ticks or from an explicit jump.
 */
#include "Containers/Ticker.h"
#include "CoreGlobals.h"
#include "Engine/World.h"
#include "MovieScene.h"
#include "MovieSceneSequence.h"
#include "MovieSceneSequencePlayer.h"
#include "MovieSceneSequenceTickManager.h"
#include "MovieSceneTracksComponentTypes.h"
#include "Tracks/MovieScenePropertyTrack.h"

#include <gtest/gtest.h>

class UPlayerTestTarget : public UObject
{
	UCLASS_BODY(UPlayerTestTarget, UObject, MovieSceneTests)

public:
	UPROPERTY(Level)
	float Level = 0.0f;
	UPROPERTY(bShown)
	bool bShown = false;
	UPROPERTY(Offset)
	FVector Offset = FVector(0.0, 0.0, 0.0);

	// The bool track's writes to bShown arrive through this setter, which is what lets the tests
	// count them. A write that repeats the current value is counted too.
	UFUNCTION(SetShown, FUNC_None, "bValue")
	void SetShown(bool bValue)
	{
		bShown = bValue;
		++ShownCalls;
	}
	// Not a reflected property, so no track can drive it; it changes in SetShown alone.
	int32 ShownCalls = 0;
};

// A sequence whose bindings find their objects by path.
class UPlayerTestSequence : public UMovieSceneSequence
{
	UCLASS_BODY(UPlayerTestSequence, UMovieSceneSequence, MovieSceneTests)

public:
	UPlayerTestSequence()
	{
		// The class default object is left without a movie scene; each real instance gets one of
		// its own.
		if (!HasAnyFlags(RF_ClassDefaultObject))
		{
			MovieScene = CreateDefaultSubobject<UMovieScene>(TEXT("MovieScene"));
		}
	}
	UMovieScene* GetMovieScene() const override { return MovieScene; }
	const FMovieSceneBindingReferences* GetBindingReferences() const override { return &References; }
	FMovieSceneBindingReferences* GetBindingReferences() override { return &References; }

	UPROPERTY(MovieScene, CPF_Instanced)
	TObjectPtr<UMovieScene> MovieScene;
	UPROPERTY(References)
	FMovieSceneBindingReferences References;
};

namespace
{
// Owns a world with one target, one sequence on it and one player that is registered for ticking
// but not yet initialized with the sequence. Tests choose their settings first and then call
// Initialize themselves. The pointers are to be used only while the fixture lives, since its
// destructor destroys the world.
struct FPlayerWorld
{
	FPlayerWorld()
	{
		// Counts up across fixtures, giving PlayerWorld1, PlayerWorld2 and so on, so worlds made
		// in one process do not share a name and the path names of their objects differ.
		static int32 Serial = 0;
		World = UWorld::CreateWorld(EWorldType::Game, false, FName(*FString::Printf(TEXT("PlayerWorld%d"), ++Serial)));
		World->BeginPlay();
		Target = NewObject<UPlayerTestTarget>(World);
		Sequence = NewObject<UPlayerTestSequence>(World);
		UMovieScene* Scene = Sequence->MovieScene;
		// With 60000 ticks a second the range of 120000 ticks lasts 2 s, which is 60 frames at the
		// display rate of 30.
		Scene->SetTickResolutionDirectly(FFrameRate(60000, 1));
		Scene->SetDisplayRate(FFrameRate(30, 1));
		Scene->SetPlaybackRange(FFrameNumber(0), 120000);
		const FGuid Guid = Scene->AddPossessable(TEXT("Target"), UPlayerTestTarget::StaticClass());
		// The binding holds the target's path, so the target has to exist, under its final name
		// and outer, before this line.
		Sequence->References.AddBinding(Guid, Target->GetPathName());
		UMovieSceneFloatTrack* Track = Scene->AddTrack<UMovieSceneFloatTrack>(Guid);
		Track->SetPropertyNameAndPath(FName(TEXT("Level")), TEXT("Level"));
		Section = static_cast<UMovieSceneFloatSection*>(Track->AddNewSection());
		Section->SetRange(TRange<FFrameNumber>(FFrameNumber(0), FFrameNumber(120000)));
		// A straight line from 0 at 0 s to 2 at 2 s: Level equals the sequence time in seconds,
		// and the tests below read one as the other.
		Section->FloatCurve.AddLinearKey(FFrameNumber(0), 0.0f);
		Section->FloatCurve.AddLinearKey(FFrameNumber(120000), 2.0f);
		UMovieSceneBoolTrack* Bool = Scene->AddTrack<UMovieSceneBoolTrack>(Guid);
		Bool->SetPropertyNameAndPath(FName(TEXT("bShown")), TEXT("bShown"));
		UMovieSceneBoolSection* Shown = static_cast<UMovieSceneBoolSection*>(Bool->AddNewSection());
		// A single key holds true for the whole play, so bShown tells whether the sequence has
		// acted on the target.
		Shown->BoolCurve.AddKey(FFrameNumber(0), true);
		Player = NewObject<UMovieSceneSequencePlayer>(World);
		Player->InitializeForTick(World);
	}
	~FPlayerWorld() { World->DestroyWorld(false); }
	// Ticks the world Count times by Delta seconds; ten frames at the default step are 1 s of play
	// at normal rate.
	void Frames(int32 Count, float Delta = 0.1f)
	{
		for (int32 Index = 0; Index < Count; ++Index)
		{
			// No engine loop runs here, so the frame counter is moved by hand; each tick then
			// counts as a new frame.
			++GFrameCounter;
			World->Tick(LEVELTICK_All, Delta);
		}
	}

	UWorld* World = nullptr;
	UPlayerTestTarget* Target = nullptr;
	UPlayerTestSequence* Sequence = nullptr;
	UMovieSceneFloatSection* Section = nullptr;
	UMovieSceneSequencePlayer* Player = nullptr;
};
}

// A loop count of 1 means one repeat after the first pass, so the whole play lasts 4 s and the
// finish is told once, at the end of the second pass.
TEST(MovieSceneSequencePlayer, PlaysLoopsAndFinishesThroughTheWorldTickManager)
{
	FPlayerWorld W;
	FMovieSceneSequencePlaybackSettings Settings;
	Settings.LoopCount.Value = 1;
	W.Player->Initialize(W.Sequence, Settings);
	// 120000 ticks / 60000 per second * 30 display frames per second = 60.
	EXPECT_EQ(W.Player->GetDurationFrames(), 60);
	int32 Finished = 0;
	W.Player->OnNativeFinished.BindLambda([&Finished] { ++Finished; });
	W.Player->Play();
	// No frame has run yet: Play itself evaluates the start of the sequence, with exactly one
	// write of bShown.
	EXPECT_TRUE(W.Target->bShown);
	EXPECT_EQ(W.Target->ShownCalls, 1);
	W.Frames(10);
	EXPECT_NEAR(W.Target->Level, 1.0f, 1e-3);
	// 25 frames are 2.5 s: one full pass of 2 s and 0.5 s of the second, hence one loop and a
	// level of 0.5.
	W.Frames(15);
	EXPECT_EQ(W.Player->GetCurrentNumLoops(), 1);
	EXPECT_NEAR(W.Target->Level, 0.5f, 1e-3);
	EXPECT_EQ(Finished, 0);
	// 41 frames make 4.1 s. The frame beyond 4 s keeps the check clear of rounding in the summed
	// steps.
	W.Frames(16);
	EXPECT_EQ(Finished, 1);
	EXPECT_EQ(W.Player->GetPlaybackStatus(), EMovieScenePlayerStatus::Stopped);
}

// Playing backwards from time 0 would have nothing to play, so the player moves to the end first.
// Five frames then bring it from 2.0 s to 1.5 s.
TEST(MovieSceneSequencePlayer, ReverseFromTheStartBeginsAtTheEndAndJumpsDoNotPlay)
{
	FPlayerWorld W;
	W.Player->Initialize(W.Sequence, FMovieSceneSequencePlaybackSettings());
	W.Player->PlayReverse();
	EXPECT_NEAR(W.Player->GetCurrentTime().AsSeconds(), 2.0, 1e-3);
	W.Frames(5);
	EXPECT_NEAR(W.Player->GetCurrentTime().AsSeconds(), 1.5, 1e-3);
	// The jump evaluates at once, with no frame in between, and the player goes on playing from
	// the new time.
	W.Player->SetPlaybackPosition(FMovieSceneSequencePlaybackParams(0.25f, EUpdatePositionMethod::Jump));
	EXPECT_NEAR(W.Target->Level, 0.25f, 1e-3);
	EXPECT_TRUE(W.Player->IsPlaying());
	// 100 s lies far beyond the range and is held inside it. The end of the range is exclusive, so
	// the resulting time stays below 2.0.
	W.Player->SetPlaybackPosition(FMovieSceneSequencePlaybackParams(100.0f, EUpdatePositionMethod::Jump));
	EXPECT_LT(W.Player->GetCurrentTime().AsSeconds(), 2.0);
}

// Runs the same player twice, first restoring the target on stop, then keeping the last values and
// pausing at the end.
TEST(MovieSceneSequencePlayer, RestoreStateOnStopAndPauseAtEnd)
{
	FPlayerWorld W;
	// The curve runs from 0 to 2, so a level of 5 can only be the value from before the play.
	W.Target->Level = 5.0f;
	FMovieSceneSequencePlaybackSettings Settings;
	Settings.FinishCompletionStateOverride = EMovieSceneCompletionModeOverride::ForceRestoreState;
	W.Player->Initialize(W.Sequence, Settings);
	W.Player->Play();
	W.Frames(3);
	EXPECT_NEAR(W.Target->Level, 0.3f, 1e-3);
	// The old values are back as soon as Stop returns; no further frame is needed.
	W.Player->Stop();
	EXPECT_FLOAT_EQ(W.Target->Level, 5.0f);
	EXPECT_FALSE(W.Target->bShown);

	Settings.FinishCompletionStateOverride = EMovieSceneCompletionModeOverride::ForceKeepState;
	Settings.bPauseAtEnd = true;
	W.Player->Initialize(W.Sequence, Settings);
	int32 Finished = 0;
	W.Player->OnNativeFinished.BindLambda([&Finished] { ++Finished; });
	W.Player->Play();
	// 2.5 s of ticking passes the 2 s end. The finish is told although the player ends up paused,
	// not stopped, and the wider tolerance below allows for a last evaluated time just short of 2
	// s.
	W.Frames(25);
	EXPECT_EQ(Finished, 1);
	EXPECT_TRUE(W.Player->IsPaused());
	EXPECT_NEAR(W.Target->Level, 2.0f, 0.01);
}

TEST(MovieSceneSequencePlayer, EasingBlendsTowardsTheValueBeforeAnimation)
{
	FPlayerWorld W;
	W.Target->Level = 1.0f;
	W.Section->Easing.bManualEaseIn = true;
	// 60000 ticks are 1 s, so the section's weight climbs from 0 to 1 during the first ten frames.
	W.Section->Easing.ManualEaseInDuration = 60000;
	W.Player->Initialize(W.Sequence, FMovieSceneSequencePlaybackSettings());
	W.Player->Play();
	// At time 0 the ease has weight 0, so the target keeps the value it had, not the curve's 0.
	EXPECT_FLOAT_EQ(W.Target->Level, 1.0f);
	W.Frames(5);
	// Half way into the ease: half the curve (0.5 * 0.5) and half the value before (0.5 * 1).
	EXPECT_NEAR(W.Target->Level, 0.75f, 1e-3);
}

namespace
{
// A two-second sequence bound to Target whose one float section drives its level; the caller
// keys the section.
struct FPlayerTestsLevelSequence
{
	// The movie scene and its section belong to Sequence; Guid is handed out so a caller can add
	// more tracks to the same binding.
	UPlayerTestSequence* Sequence = nullptr;
	FGuid Guid;
	UMovieSceneFloatSection* Section = nullptr;
};
// Uses the same rates and 2 s range as the world's own sequence, but leaves the curve empty.
// Target must already have its final path, because the binding stores the path name.
FPlayerTestsLevelSequence PlayerTests_LevelSequence(FPlayerWorld& W, UObject* Target)
{
	FPlayerTestsLevelSequence Made;
	Made.Sequence = NewObject<UPlayerTestSequence>(W.World);
	UMovieScene* Scene = Made.Sequence->MovieScene;
	Scene->SetTickResolutionDirectly(FFrameRate(60000, 1));
	Scene->SetDisplayRate(FFrameRate(30, 1));
	Scene->SetPlaybackRange(FFrameNumber(0), 120000);
	Made.Guid = Scene->AddPossessable(TEXT("Target"), UPlayerTestTarget::StaticClass());
	Made.Sequence->References.AddBinding(Made.Guid, Target->GetPathName());
	UMovieSceneFloatTrack* Track = Scene->AddTrack<UMovieSceneFloatTrack>(Made.Guid);
	Track->SetPropertyNameAndPath(FName(TEXT("Level")), TEXT("Level"));
	Made.Section = static_cast<UMovieSceneFloatSection*>(Track->AddNewSection());
	Made.Section->SetRange(TRange<FFrameNumber>(FFrameNumber(0), FFrameNumber(120000)));
	return Made;
}

// A second sequence on the world's target that holds its level at one value.
UPlayerTestSequence* PlayerTests_ConstantLevel(FPlayerWorld& W, float Value)
{
	// One key is enough: the curve has that value before, at and after it.
	const FPlayerTestsLevelSequence Made = PlayerTests_LevelSequence(W, W.Target);
	Made.Section->FloatCurve.AddLinearKey(FFrameNumber(0), Value);
	return Made.Sequence;
}
}

// Two players drive the same Level with constants, A with 2 and B with 6, over a starting value of
// 10. The cases differ in whether the weights count and whether they add up to at least one.
TEST(MovieSceneSequencePlayer, DynamicallyWeightedPlayersBlendOneValueByTheirWeightsAndRestoreWhatWasBefore)
{
	struct FCase
	{
		const char* Name;
		bool bDynamic;
		double WeightA, WeightB;
		float Blended;     // both playing
		float AfterAStops; // A stopped and restored, B still playing
	};
	// Weights 1 and 3: (1*2 + 3*6) / 4 = 5, and B alone gives 3*6 / 3 = 6. Weights 0.25 and 0.25
	// leave 0.5 for the starting value: 0.25*2 + 0.25*6 + 0.5*10 = 7, and B alone gives 0.25*6 +
	// 0.75*10 = 9. Without dynamic weighting the weights play no part and B, started last, sets 6.
	const FCase Cases[] = {
		{"each player owns the value: the later one's stands", false, 1.0, 3.0, 6.0f, 6.0f},
		{"weights of four: the weighted mean", true, 1.0, 3.0, 5.0f, 6.0f},
		{"weights of half: the rest from the value before", true, 0.25, 0.25, 7.0f, 9.0f},
	};
	for (const FCase& Case : Cases)
	{
		SCOPED_TRACE(Case.Name);
		// A new world for each case, so no player or saved value of one case reaches the next.
		FPlayerWorld W;
		W.Target->Level = 10.0f;
		FMovieSceneSequencePlaybackSettings Settings;
		Settings.bDynamicWeighting = Case.bDynamic;
		Settings.FinishCompletionStateOverride = EMovieSceneCompletionModeOverride::ForceRestoreState;
		UMovieSceneSequencePlayer* A = W.Player;
		A->Initialize(PlayerTests_ConstantLevel(W, 2.0f), Settings);
		// The fixture registers only its own player, so the second one has to be registered with
		// the same world here, before Initialize.
		UMovieSceneSequencePlayer* B = NewObject<UMovieSceneSequencePlayer>(W.World);
		B->InitializeForTick(W.World);
		B->Initialize(PlayerTests_ConstantLevel(W, 6.0f), Settings);
		A->SetWeight(Case.WeightA);
		B->SetWeight(Case.WeightB);
		A->Play();
		B->Play();
		W.Frames(2);
		EXPECT_NEAR(W.Target->Level, Case.Blended, 1e-4);
		// A's stop must not put back 10 while B still plays; the frame after it lets the blend
		// settle on B alone.
		A->Stop();
		W.Frames(1);
		EXPECT_NEAR(W.Target->Level, Case.AfterAStops, 1e-4);
		if (Case.bDynamic)
		{
			// With the last player gone nothing holds the value any more, so the saved 10 returns
			// without a further frame.
			B->Stop();
			EXPECT_FLOAT_EQ(W.Target->Level, 10.0f) << "the value from before either played";
		}
	}
}

// Covers two separate duties of the tick manager: running queued actions and turning tick
// intervals into whole milliseconds by which they can be grouped.
TEST(MovieSceneSequenceTickManager, LatentActionsRunAfterTheTickAndIntervalsGroupByMilliseconds)
{
	FPlayerWorld W;
	UMovieSceneSequenceTickManager* Manager = UMovieSceneSequenceTickManager::Get(W.World);
	// Any object inside the world leads to the same manager as the world itself.
	ASSERT_EQ(Manager, UMovieSceneSequenceTickManager::Get(W.Target));
	bool bRan = false;
	// Adding queues the action without running it; the next world tick does. The lambda refers to
	// a local, which outlives that tick.
	Manager->AddLatentAction(FMovieSceneSequenceLatentActionDelegate::CreateLambda([&bRan] { bRan = true; }));
	EXPECT_FALSE(bRan);
	W.Frames(1);
	EXPECT_TRUE(bRan);
	FMovieSceneSequenceTickInterval A;
	FMovieSceneSequenceTickInterval B;
	// 0.4 ms comes out the same as the default interval, so both fall into one group.
	B.TickIntervalSeconds = 0.0004f;
	EXPECT_EQ(A.RoundTickIntervalMs(), B.RoundTickIntervalMs());
	B.bAllowRounding = false;
	// 0.016 s is 16 ms with rounding off and becomes 20 with it on.
	B.TickIntervalSeconds = 0.016f;
	EXPECT_EQ(B.RoundTickIntervalMs(), 16);
	B.bAllowRounding = true;
	EXPECT_EQ(B.RoundTickIntervalMs(), 20);
}

namespace
{
// Another play on a target of its own: Level from 0 to 2 over 2 s and bShown on, as the
// world's own sequence; the player ticks with the world's tick manager.
struct FPlayerTestsOwnPlay
{
	UPlayerTestTarget* Target = nullptr;
	UMovieSceneSequencePlayer* Player = nullptr;
};
// Hands the player back initialized but not started, so a caller can bind its callbacks before
// Play. Target and sequence are new on each call, so several of these plays share nothing but the
// world and its tick manager.
FPlayerTestsOwnPlay PlayerTests_OwnPlay(FPlayerWorld& W, const FMovieSceneSequencePlaybackSettings& Settings)
{
	FPlayerTestsOwnPlay Play;
	Play.Target = NewObject<UPlayerTestTarget>(W.World);
	const FPlayerTestsLevelSequence Made = PlayerTests_LevelSequence(W, Play.Target);
	Made.Section->FloatCurve.AddLinearKey(FFrameNumber(0), 0.0f);
	Made.Section->FloatCurve.AddLinearKey(FFrameNumber(120000), 2.0f);
	UMovieSceneBoolTrack* Bool = Made.Sequence->MovieScene->AddTrack<UMovieSceneBoolTrack>(Made.Guid);
	Bool->SetPropertyNameAndPath(FName(TEXT("bShown")), TEXT("bShown"));
	auto* Shown = static_cast<UMovieSceneBoolSection*>(Bool->AddNewSection());
	Shown->BoolCurve.AddKey(FFrameNumber(0), true);
	Play.Player = NewObject<UMovieSceneSequencePlayer>(W.World);
	Play.Player->InitializeForTick(W.World);
	Play.Player->Initialize(Made.Sequence, Settings);
	return Play;
}
}

// Three plays on separate targets run through the same four frames. If each player's update ran
// the systems for all of them, the setters would be called several times a frame.
TEST(MovieSceneSequencePlayer, PlayersTickedInOneFrameAreEvaluatedTogetherAndEachValueWrittenOnce)
{
	FPlayerWorld W;
	TArray<FPlayerTestsOwnPlay> Plays;
	for (int32 Index = 0; Index < 3; ++Index)
	{
		Plays.Add(PlayerTests_OwnPlay(W, FMovieSceneSequencePlaybackSettings()));
		Plays.Last().Player->Play();
	}
	// Taken after Play, whose own evaluations already wrote bShown, so the differences below count
	// the ticked frames alone.
	TArray<int32> CallsBefore;
	for (const FPlayerTestsOwnPlay& Play : Plays)
	{
		EXPECT_TRUE(Play.Target->bShown);
		CallsBefore.Add(Play.Target->ShownCalls);
	}
	W.Frames(4);
	for (int32 Index = 0; Index < Plays.Num(); ++Index)
	{
		SCOPED_TRACE(Index);
		EXPECT_NEAR(Plays[Index].Target->Level, 0.4f, 1e-3);
		// One run of the systems a frame for all plays: no play's values are written again
		// by another's evaluation.
		EXPECT_EQ(Plays[Index].Target->ShownCalls - CallsBefore[Index], 4);
	}
}

// One play ends in the middle of a frame in which another has already been ticked. The end
// callback records what it sees and stops that other play, whose restored values must then survive
// the rest of the frame and the frames after it.
TEST(MovieSceneSequencePlayer, AFinishSeesTheFramesEvaluationsAndAStopInItsCallbackRestoresForGood)
{
	FPlayerWorld W;
	// The world's player ticks first: its update of the frame is queued when the other ends.
	W.Target->Level = 5.0f;
	FMovieSceneSequencePlaybackSettings Restoring;
	Restoring.FinishCompletionStateOverride = EMovieSceneCompletionModeOverride::ForceRestoreState;
	W.Player->Initialize(W.Sequence, Restoring);
	FMovieSceneSequencePlaybackSettings Fast;
	Fast.FinishCompletionStateOverride = EMovieSceneCompletionModeOverride::ForceKeepState;
	// At double rate the 2 s sequence is over after about 1 s, when the world's player is half way
	// through its own.
	Fast.PlayRate = 2.0f;
	const FPlayerTestsOwnPlay Other = PlayerTests_OwnPlay(W, Fast);
	// The curves give no negative values, so a -1 left over would show that the callback did not
	// run.
	float OwnLevelAtEnd = -1.0f;
	float WorldLevelAtEnd = -1.0f;
	double WorldTimeAtEnd = -1.0;
	// Runs inside a world tick and writes to locals of this test, which are still alive then.
	Other.Player->OnNativeFinished.BindLambda([&] {
		OwnLevelAtEnd = Other.Target->Level;
		WorldLevelAtEnd = W.Target->Level;
		WorldTimeAtEnd = W.Player->GetCurrentTime().AsSeconds();
		W.Player->Stop();
	});
	W.Player->Play();
	Other.Player->Play();
	// The limit of 15 frames ends the loop even if no finish comes, and at 1.5 s it is still short
	// of the world player's own end.
	for (int32 Frame = 0; Frame < 15 && Other.Player->IsPlaying(); ++Frame)
	{
		W.Frames(1);
	}
	EXPECT_EQ(Other.Player->GetPlaybackStatus(), EMovieScenePlayerStatus::Stopped);
	EXPECT_NEAR(OwnLevelAtEnd, 2.0f, 0.01f) << "the last evaluation ran before the end was told";
	EXPECT_GT(WorldTimeAtEnd, 0.9);
	// The curve's level is its time in seconds.
	EXPECT_NEAR(WorldLevelAtEnd, WorldTimeAtEnd, 1e-3) << "a play ticked earlier in the frame is evaluated";
	EXPECT_FLOAT_EQ(W.Target->Level, 5.0f);
	EXPECT_FALSE(W.Target->bShown);
	// Two more frames would expose an update left in the queue; the restoring player has to stay
	// at 5 while the keeping one holds its last level.
	W.Frames(2);
	EXPECT_FLOAT_EQ(W.Target->Level, 5.0f) << "nothing queued brings the stopped play back";
	EXPECT_NEAR(Other.Target->Level, 2.0f, 0.01f);
}

namespace
{
// Getter and setter both flip the sign, so a value passed through the pair comes back unchanged
// while the stored Offset shows which route was taken. The fourth component has no counterpart in
// an FVector and is 0.
UE::MovieScene::FDoubleIntermediateVector PlayerTests_GetMirroredOffset(const UObject* Object)
{
	const FVector& Offset = static_cast<const UPlayerTestTarget*>(Object)->Offset;
	return {-Offset.X, -Offset.Y, -Offset.Z, 0.0};
}
void PlayerTests_SetMirroredOffset(UObject* Object, const UE::MovieScene::FDoubleIntermediateVector& Value)
{
	static_cast<UPlayerTestTarget*>(Object)->Offset = FVector(-Value.X, -Value.Y, -Value.Z);
}
}

// The player first writes Offset directly. An accessor registered in the middle of the play must
// take over from the next frame on, without a new Initialize.
TEST(MovieSceneSequencePlayer, AnAccessorRegisteredDuringPlayCarriesTheNextWrites)
{
	FPlayerWorld W;
	UMovieScene* Scene = W.Sequence->MovieScene;
	// The fixture adds a single possessable, so the first binding is its target.
	const FGuid Guid = Scene->GetBindings()[0].ObjectGuid;
	UMovieSceneDoubleVectorTrack* Track = Scene->AddTrack<UMovieSceneDoubleVectorTrack>(Guid);
	Track->SetPropertyNameAndPath(FName(TEXT("Offset")), TEXT("Offset"));
	auto* Section = static_cast<UMovieSceneDoubleVectorSection*>(Track->AddNewSection());
	Section->SetRange(TRange<FFrameNumber>(FFrameNumber(0), FFrameNumber(120000)));
	// All three channels follow the same line, so each component equals the time in seconds.
	for (int32 Channel = 0; Channel < 3; ++Channel)
	{
		Section->GetChannel(Channel).AddLinearKey(FFrameNumber(0), 0.0);
		Section->GetChannel(Channel).AddLinearKey(FFrameNumber(120000), 2.0);
	}
	W.Player->Initialize(W.Sequence, FMovieSceneSequencePlaybackSettings());
	W.Player->Play();
	W.Frames(5);
	EXPECT_NEAR(W.Target->Offset.X, 0.5, 1e-3) << "written to the property's memory";
	// The table is shared by the whole process and this entry stays in it after the test, so later
	// plays on Offset of this class use the mirrored pair.
	FMovieSceneTracksComponentTypes::Get()->Accessors.DoubleVector.Add(
		UPlayerTestTarget::StaticClass(), FName(TEXT("Offset")), &PlayerTests_GetMirroredOffset, &PlayerTests_SetMirroredOffset);
	W.Frames(1);
	// Six frames are 0.6 s, and the setter stores that negated. A stale route would leave 0.6.
	EXPECT_NEAR(W.Target->Offset.X, -0.6, 1e-3) << "the route is looked up again once an accessor is registered";
	EXPECT_NEAR(W.Target->Offset.Z, -0.6, 1e-3);
}
