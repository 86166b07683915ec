#pragma once
// A sequence of a level: a movie scene whose bindings find their objects by path (absolute, or
// below the world it plays in) or by custom binding.
#include "CoreMinimal.h"
#include "MovieScene.h"
#include "MovieSceneBindingReferences.h"
#include "MovieSceneSequence.h"

class ULevelSequence : public UMovieSceneSequence
{
	UCLASS_BODY(ULevelSequence, UMovieSceneSequence, MovieScene)

public:
	ULevelSequence();

	UMovieScene* GetMovieScene() const override { return MovieScene; }
	const FMovieSceneBindingReferences* GetBindingReferences() const override { return &BindingReferences; }
	FMovieSceneBindingReferences* GetBindingReferences() override { return &BindingReferences; }

	UPROPERTY(MovieScene, CPF_Instanced)
	TObjectPtr<UMovieScene> MovieScene;
	UPROPERTY(BindingReferences)
	FMovieSceneBindingReferences BindingReferences;
};
