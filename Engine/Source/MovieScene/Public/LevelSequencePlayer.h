#pragma once
// The player of a level sequence actor. It plays in its actor's world and keeps the objects its
// bindings found (State): once found, a binding is not looked up again until its objects die
// or someone invalidates it.
#include "CoreMinimal.h"
#include "MovieSceneSequencePlayer.h"

class ULevelSequencePlayer : public UMovieSceneSequencePlayer
{
	UCLASS_BODY(ULevelSequencePlayer, UMovieSceneSequencePlayer, MovieScene)

public:
	UObject* GetPlaybackContext() const override;
	bool CachesBoundObjects() const override { return true; }
};
