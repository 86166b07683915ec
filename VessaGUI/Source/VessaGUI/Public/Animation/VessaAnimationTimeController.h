#pragma once
// The time controller the animation component gives its players: it follows the world's time
// dilation (the dilated kind, ticked with the dilated delta) or undoes it (the undilated kind),
// and keeps its state where the player can read it without a call: inside the player while the
// controller is that player's own.
#include "CoreMinimal.h"
#include "MovieSceneTimeController.h"
#include "UObject/WeakObjectPtr.h"

class UWorld;

struct FVessaAnimationTimeState
{
	double AccumulatedSeconds = 0.0;
	FFrameTime StartTime;
	FFrameRate StartRate;
	bool bStartKnown = false;
};

struct VESSAGUI_API FVessaAnimationTimeController : FMovieSceneTimeController
{
	explicit FVessaAnimationTimeController(bool bInDilated) : bDilated(bInDilated) {}

	bool IsDilated() const { return bDilated; }
	FVessaAnimationTimeState& GetState() { return *State; }
	// The state moves into Host (a player's field) and is read there from then on.
	void HostStateIn(FVessaAnimationTimeState& Host);
	// The state moves back into the controller.
	void TakeStateBack();
	bool IsStateHosted() const { return State != &OwnState; }
	// The current-time rule: the start at the asked rate plus the accumulated seconds.
	static FFrameTime CurrentTimeFrom(const FVessaAnimationTimeState& State, const FQualifiedFrameTime& InCurrentTime);

protected:
	void OnStartPlaying(const FQualifiedFrameTime& InStartTime) override;
	void OnStopPlaying(const FQualifiedFrameTime& InStopTime) override;
	FFrameTime OnRequestCurrentTime(const FQualifiedFrameTime& InCurrentTime, float InPlayRate, FFrameRate InDisplayRate) override;

	FVessaAnimationTimeState OwnState;
	FVessaAnimationTimeState* State = &OwnState;
	bool bDilated;
};

struct VESSAGUI_API FVessaAnimationTimeController_Dilated : FVessaAnimationTimeController
{
	FVessaAnimationTimeController_Dilated() : FVessaAnimationTimeController(true) {}

protected:
	void OnTick(float DeltaSeconds, float InPlayRate) override { State->AccumulatedSeconds += static_cast<double>(DeltaSeconds) * InPlayRate; }
};

struct VESSAGUI_API FVessaAnimationTimeController_Undilated : FVessaAnimationTimeController
{
	explicit FVessaAnimationTimeController_Undilated(UWorld* InWorld);

protected:
	void OnTick(float DeltaSeconds, float InPlayRate) override;

	TWeakObjectPtr<UWorld> World;
};
