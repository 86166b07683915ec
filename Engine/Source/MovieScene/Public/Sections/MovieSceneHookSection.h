#pragma once
// A section that calls code of its own while it is evaluated: at its begin and end, and for
// every trigger point (key) playback passes.
#include "CoreMinimal.h"
#include "Evaluation/MovieScenePlayback.h"
#include "EntitySystem/MovieScenePlaybackCapabilities.h"
#include "MovieSceneSection.h"

namespace UE::MovieScene
{
struct FEvaluationHookParams
{
	FMovieSceneContext Context;
	FMovieSceneSequenceID SequenceID;
	FGuid ObjectBindingID;
	// The key passed, for trigger hooks.
	int32 TriggerIndex = INDEX_NONE;
};
}

class UMovieSceneHookSection : public UMovieSceneSection
{
	UCLASS_BODY(UMovieSceneHookSection, UMovieSceneSection, MovieScene, CLASS_Abstract)

public:
	virtual void Begin(const TSharedRef<const UE::MovieScene::FSharedPlaybackState>& State, const UE::MovieScene::FEvaluationHookParams& Params) const
	{
		(void)State;
		(void)Params;
	}
	virtual void Update(const TSharedRef<const UE::MovieScene::FSharedPlaybackState>& State, const UE::MovieScene::FEvaluationHookParams& Params) const
	{
		(void)State;
		(void)Params;
	}
	virtual void End(const TSharedRef<const UE::MovieScene::FSharedPlaybackState>& State, const UE::MovieScene::FEvaluationHookParams& Params) const
	{
		(void)State;
		(void)Params;
	}
	virtual void Trigger(const TSharedRef<const UE::MovieScene::FSharedPlaybackState>& State, const UE::MovieScene::FEvaluationHookParams& Params) const
	{
		(void)State;
		(void)Params;
	}
	// The times of the trigger points, sorted; the default has none.
	virtual TArray<FFrameNumber> GetTriggerTimes() const { return TArray<FFrameNumber>(); }

	bool bRequiresRangedHook = false;
	bool bRequiresTriggerHooks = false;
};
