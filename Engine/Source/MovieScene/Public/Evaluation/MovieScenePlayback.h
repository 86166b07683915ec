/*
 * Holds the two times of an update with their frame rate and direction, and adds the player's
 * status and flags on top. The constructors fix the times and derive the direction from them. The
 * setters only add an override or a flag afterwards, so a time written later leaves the direction
 * as it was.
 */
#pragma once
// The time range one update evaluates and the context it runs in.
#include "CoreMinimal.h"
#include "Math/Range.h"
#include "Misc/FrameRate.h"
#include "Misc/Optional.h"
#include "UObject/Object.h"

UENUM(EMovieScenePlayerStatus, uint8, MovieScene, Stopped, Playing, Scrubbing, Jumping, Stepping, Paused)

enum class EPlayDirection : uint8
{
	Forwards,
	Backwards,
};

// From the previous time to the current one, in the direction of play.
struct FMovieSceneEvaluationRange
{
	FMovieSceneEvaluationRange() = default;
	// A range of a single point: both times are equal and the direction stays Forwards.
	FMovieSceneEvaluationRange(FFrameTime InTime, FFrameRate InRate) : PreviousTime(InTime), CurrentTime(InTime), FrameRate(InRate) {}
	// The current time comes first. Playing from 20 back to 10 is passed as (10, 20), and 10 < 20
	// gives Backwards; equal times give Forwards.
	FMovieSceneEvaluationRange(FFrameTime InCurrent, FFrameTime InPrevious, FFrameRate InRate)
		: PreviousTime(InPrevious), CurrentTime(InCurrent), FrameRate(InRate),
		  Direction(InCurrent < InPrevious ? EPlayDirection::Backwards : EPlayDirection::Forwards) {}

	// The override when set, else the end of the range in the direction of play.
	FFrameTime GetTime() const { return TimeOverride.IsSet() ? TimeOverride.GetValue() : CurrentTime; }
	FFrameTime GetPreviousTime() const { return PreviousTime; }
	FFrameRate GetFrameRate() const { return FrameRate; }
	EPlayDirection GetDirection() const { return Direction; }
	// Changes what GetTime returns and nothing else: CurrentTime, PreviousTime and Direction keep
	// their values.
	void SetTimeOverride(FFrameTime Time) { TimeOverride = Time; }

	FFrameTime PreviousTime;
	FFrameTime CurrentTime;
	FFrameRate FrameRate{30, 1};
	EPlayDirection Direction = EPlayDirection::Forwards;
	TOptional<FFrameTime> TimeOverride;
};

struct FMovieSceneContext : FMovieSceneEvaluationRange
{
	FMovieSceneContext() = default;
	// Copies the whole range, a time override included; the flags start false.
	FMovieSceneContext(const FMovieSceneEvaluationRange& InRange, EMovieScenePlayerStatus InStatus)
		: FMovieSceneEvaluationRange(InRange), Status(InStatus) {}

	EMovieScenePlayerStatus GetStatus() const { return Status; }
	bool HasJumped() const { return bHasJumped; }
	bool IsSilent() const { return bSilent; }
	bool IsPreRoll() const { return bSectionPreRoll; }
	FMovieSceneContext& SetHasJumped(bool b) { bHasJumped = b; return *this; }
	FMovieSceneContext& SetIsSilent(bool b) { bSilent = b; return *this; }
	FMovieSceneContext& SetIsPreRoll(bool b) { bSectionPreRoll = b; return *this; }

	EMovieScenePlayerStatus Status = EMovieScenePlayerStatus::Stopped;
	bool bHasJumped = false;
	bool bSilent = false;
	bool bSectionPreRoll = false;
};
