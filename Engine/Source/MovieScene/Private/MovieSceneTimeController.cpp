/*
 * Gives playback its current time from one of three clocks picked by a factory: ticked time,
 * wall-clock time or a count of frames. Each clock adds its progress to the start time, converted
 * to the caller's frame rate, and hands the caller's own time back while no start is set. A
 * separate helper turns a tick interval in seconds into milliseconds.
 */
#include "MovieSceneTimeController.h"
#include "MovieScene.h"
#include "MovieSceneSequenceTickInterval.h"

#include "HAL/PlatformTime.h"

#include <cmath>

TSharedPtr<FMovieSceneTimeController> FMovieSceneTimeController::MakeForClockSource(EUpdateClockSource Source)
{
	switch (Source)
	{
	case EUpdateClockSource::Tick: return MakeShared<FMovieSceneTimeController_Tick>();
	case EUpdateClockSource::PlayEveryFrame: return MakeShared<FMovieSceneTimeController_PlayEveryFrame>();
	// Audio and timecode clocks have no source of their own here; they follow the wall clock.
	default: return MakeShared<FMovieSceneTimeController_PlatformClock>();
	}
}

FFrameTime FMovieSceneTimeController_Tick::OnRequestCurrentTime(const FQualifiedFrameTime& InCurrentTime, float InPlayRate, FFrameRate InDisplayRate)
{
	(void)InPlayRate;
	(void)InDisplayRate;
	if (!Start.IsSet())
	{
		return InCurrentTime.Time;
	}
	const FFrameTime StartAtRate = Start.GetValue().ConvertTo(InCurrentTime.Rate);
	// Accumulated is in seconds, so multiplying by the rate gives frames: a start of 48 at 24 fps
	// with 0.5 accumulated answers 60.
	return FFrameTime::FromDecimal(StartAtRate.AsDecimal() + Accumulated * InCurrentTime.Rate.AsDecimal());
}

void FMovieSceneTimeController_PlatformClock::OnStartPlaying(const FQualifiedFrameTime& InStartTime)
{
	Start = InStartTime;
	StartSeconds = FPlatformTime::Seconds();
}

FFrameTime FMovieSceneTimeController_PlatformClock::OnRequestCurrentTime(const FQualifiedFrameTime& InCurrentTime, float InPlayRate, FFrameRate InDisplayRate)
{
	(void)InDisplayRate;
	if (!Start.IsSet())
	{
		return InCurrentTime.Time;
	}
	const double Elapsed = (FPlatformTime::Seconds() - StartSeconds) * InPlayRate;
	return FFrameTime::FromDecimal(Start.GetValue().ConvertTo(InCurrentTime.Rate).AsDecimal() + Elapsed * InCurrentTime.Rate.AsDecimal());
}

FFrameTime FMovieSceneTimeController_PlayEveryFrame::OnRequestCurrentTime(const FQualifiedFrameTime& InCurrentTime, float InPlayRate, FFrameRate InDisplayRate)
{
	(void)InPlayRate;
	if (!Start.IsSet())
	{
		return InCurrentTime.Time;
	}
	// The count is in display frames and must be rescaled before it is added: 10 frames at 30 fps
	// become 8000 at a rate of 24000. The local hides the member, hence this->.
	const FFrameTime Frames = FFrameRate::TransformTime(FFrameTime::FromDecimal(this->Frames), InDisplayRate, InCurrentTime.Rate);
	return FFrameTime::FromDecimal(Start.GetValue().ConvertTo(InCurrentTime.Rate).AsDecimal() + Frames.AsDecimal());
}

int32 FMovieSceneSequenceTickInterval::RoundTickIntervalMs() const
{
	const double Seconds = TickIntervalSeconds > 0.0f ? static_cast<double>(TickIntervalSeconds) : 0.0;
	const int32 Ms = static_cast<int32>(std::lround(Seconds * 1000.0));
	if (!bAllowRounding)
	{
		return Ms;
	}
	// Rounds to the nearest multiple: with a granularity of 5, 33 ms becomes 7 steps, so 35 ms.
	return static_cast<int32>(std::lround(static_cast<double>(Ms) / GranularityMs)) * GranularityMs;
}
