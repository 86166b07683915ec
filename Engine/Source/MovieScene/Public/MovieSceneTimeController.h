#pragma once
// What a player asks for its time while it plays. The engine has one controller per clock
// source; a player may be given one of its own.
#include "CoreMinimal.h"
#include "Misc/QualifiedFrameTime.h"
#include "Misc/Optional.h"

enum class EUpdateClockSource : uint8;

struct MOVIESCENE_API FMovieSceneTimeController
{
	virtual ~FMovieSceneTimeController() = default;

	void Tick(float DeltaSeconds, float InPlayRate) { OnTick(DeltaSeconds, InPlayRate); }
	void StartPlaying(const FQualifiedFrameTime& InStartTime)
	{
		PlaybackStartTime = InStartTime;
		OnStartPlaying(InStartTime);
	}
	void StopPlaying(const FQualifiedFrameTime& InStopTime)
	{
		OnStopPlaying(InStopTime);
		PlaybackStartTime.Reset();
	}
	// The time the player is at now, given the time it was at (InCurrentTime, at its rate).
	FFrameTime RequestCurrentTime(const FQualifiedFrameTime& InCurrentTime, float InPlayRate, FFrameRate InDisplayRate)
	{
		return OnRequestCurrentTime(InCurrentTime, InPlayRate, InDisplayRate);
	}
	bool HasPlaybackStarted() const { return PlaybackStartTime.IsSet(); }
	TOptional<FQualifiedFrameTime> GetPlaybackStartTime() const { return PlaybackStartTime; }

	// The engine's controller for a clock source.
	static TSharedPtr<FMovieSceneTimeController> MakeForClockSource(EUpdateClockSource Source);

protected:
	virtual void OnTick(float DeltaSeconds, float InPlayRate) { (void)DeltaSeconds; (void)InPlayRate; }
	virtual void OnStartPlaying(const FQualifiedFrameTime& InStartTime) { (void)InStartTime; }
	virtual void OnStopPlaying(const FQualifiedFrameTime& InStopTime) { (void)InStopTime; }
	virtual FFrameTime OnRequestCurrentTime(const FQualifiedFrameTime& InCurrentTime, float InPlayRate, FFrameRate InDisplayRate) = 0;

private:
	TOptional<FQualifiedFrameTime> PlaybackStartTime;
};

// Game time: the deltas of the ticks, scaled by the play rate.
struct MOVIESCENE_API FMovieSceneTimeController_Tick : FMovieSceneTimeController
{
protected:
	void OnTick(float DeltaSeconds, float InPlayRate) override { Accumulated += static_cast<double>(DeltaSeconds) * InPlayRate; }
	void OnStartPlaying(const FQualifiedFrameTime& InStartTime) override { Start = InStartTime; Accumulated = 0.0; }
	FFrameTime OnRequestCurrentTime(const FQualifiedFrameTime& InCurrentTime, float InPlayRate, FFrameRate InDisplayRate) override;

	TOptional<FQualifiedFrameTime> Start;
	double Accumulated = 0.0;
};

// Wall-clock time since playback started.
struct MOVIESCENE_API FMovieSceneTimeController_PlatformClock : FMovieSceneTimeController
{
protected:
	void OnStartPlaying(const FQualifiedFrameTime& InStartTime) override;
	FFrameTime OnRequestCurrentTime(const FQualifiedFrameTime& InCurrentTime, float InPlayRate, FFrameRate InDisplayRate) override;

	TOptional<FQualifiedFrameTime> Start;
	double StartSeconds = 0.0;
};

// One display frame per tick, whatever time passed.
struct MOVIESCENE_API FMovieSceneTimeController_PlayEveryFrame : FMovieSceneTimeController
{
protected:
	void OnTick(float DeltaSeconds, float InPlayRate) override { (void)DeltaSeconds; Frames += InPlayRate; }
	void OnStartPlaying(const FQualifiedFrameTime& InStartTime) override { Start = InStartTime; Frames = 0.0; }
	FFrameTime OnRequestCurrentTime(const FQualifiedFrameTime& InCurrentTime, float InPlayRate, FFrameRate InDisplayRate) override;

	TOptional<FQualifiedFrameTime> Start;
	double Frames = 0.0;
};
