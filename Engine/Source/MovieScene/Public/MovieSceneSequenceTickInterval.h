#pragma once
// How often a player is ticked: an interval (0: every frame), an evaluation budget, whether it
// ticks while the game is paused, and whether the interval may be rounded to the engine's
// granularity so that players of nearby intervals share one group.
#include "CoreMinimal.h"
#include "UObject/Object.h"

struct FMovieSceneSequenceTickInterval
{
	USTRUCT_BODY(FMovieSceneSequenceTickInterval, MovieScene)

	// Intervals are grouped at this many milliseconds when rounding is allowed.
	static constexpr int32 GranularityMs = 10;

	// The interval in whole milliseconds: the nearest one, or the nearest multiple of the
	// granularity when rounding is allowed.
	int32 RoundTickIntervalMs() const;

	friend bool operator==(const FMovieSceneSequenceTickInterval& A, const FMovieSceneSequenceTickInterval& B)
	{
		return A.TickIntervalSeconds == B.TickIntervalSeconds && A.EvaluationBudgetMicroseconds == B.EvaluationBudgetMicroseconds
			&& A.bTickWhenPaused == B.bTickWhenPaused && A.bAllowRounding == B.bAllowRounding;
	}
	friend bool operator!=(const FMovieSceneSequenceTickInterval& A, const FMovieSceneSequenceTickInterval& B) { return !(A == B); }

	UPROPERTY(TickIntervalSeconds)
	float TickIntervalSeconds = 0.0f;
	UPROPERTY(EvaluationBudgetMicroseconds)
	float EvaluationBudgetMicroseconds = 0.0f;
	UPROPERTY(bTickWhenPaused)
	bool bTickWhenPaused = false;
	UPROPERTY(bAllowRounding)
	bool bAllowRounding = true;
};
