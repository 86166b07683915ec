/*
 * Groups the options that a sequence actor stores and passes to its player on initialization. The
 * player keeps its own copy, so later edits to the actor's settings do not reach it until they are
 * handed over again. The player's rate and loop count are read from and written to that copy.
 */
#pragma once
// How a player plays its sequence.
#include "CoreMinimal.h"
#include "MovieSceneSequenceTickInterval.h"

UENUM(EMovieSceneCompletionModeOverride, uint8, MovieScene, None, ForceKeepState, ForceRestoreState)

struct FMovieSceneSequenceLoopCount
{
	USTRUCT_BODY(FMovieSceneSequenceLoopCount, MovieScene)

	// Extra loops after the first play; -1 loops for ever.
	UPROPERTY(Value)
	int32 Value = 0;
};

struct FMovieSceneSequencePlaybackSettings
{
	USTRUCT_BODY(FMovieSceneSequencePlaybackSettings, MovieScene)

	UPROPERTY(bAutoPlay)
	bool bAutoPlay = false;
	// A Value of 2 gives three passes in all, and the default of 0 gives one.
	UPROPERTY(LoopCount)
	FMovieSceneSequenceLoopCount LoopCount;
	UPROPERTY(TickInterval)
	FMovieSceneSequenceTickInterval TickInterval;
	UPROPERTY(PlayRate)
	float PlayRate = 1.0f;
	// An offset added to the start of the playback range, not an absolute position, so 0 begins at
	// the range's first frame.
	UPROPERTY(StartTime)
	float StartTime = 0.0f;
	UPROPERTY(bRandomStartTime)
	bool bRandomStartTime = false;
	UPROPERTY(bDisableMovementInput)
	bool bDisableMovementInput = false;
	UPROPERTY(bDisableLookAtInput)
	bool bDisableLookAtInput = false;
	UPROPERTY(bHidePlayer)
	bool bHidePlayer = false;
	UPROPERTY(bHideHud)
	bool bHideHud = false;
	UPROPERTY(bDisableCameraCuts)
	bool bDisableCameraCuts = false;
	UPROPERTY(FinishCompletionStateOverride)
	EMovieSceneCompletionModeOverride FinishCompletionStateOverride = EMovieSceneCompletionModeOverride::None;
	UPROPERTY(bPauseAtEnd)
	bool bPauseAtEnd = false;
	UPROPERTY(bInheritTickIntervalFromOwner)
	bool bInheritTickIntervalFromOwner = true;
	UPROPERTY(bDynamicWeighting)
	bool bDynamicWeighting = false;
};
