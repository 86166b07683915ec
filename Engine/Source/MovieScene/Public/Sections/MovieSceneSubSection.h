#pragma once
// A section that plays another sequence inside its range.
#include "CoreMinimal.h"
#include "MovieSceneSection.h"
#include "MovieSceneSequenceID.h"

#include "EntitySystem/MovieSceneEntitySystemTypes.h"

class UMovieSceneSequence;

class UMovieSceneSubSection : public UMovieSceneSection, public IMovieSceneEntityProvider
{
	UCLASS_BODY(UMovieSceneSubSection, UMovieSceneSection, MovieScene)

public:
	UMovieSceneSequence* GetSequence() const { return SubSequence; }
	void SetSequence(UMovieSceneSequence* Sequence) { SubSequence = Sequence; MarkAsChanged(); }
	// The section's own ID, the same in every copy of it.
	FMovieSceneSequenceID GetSequenceID() const;
	// The section's entity carries the section; the linker plays the sub-sequence while it
	// is linked.
	void ImportEntityImpl(UMovieSceneEntitySystemLinker* EntityLinker, const UE::MovieScene::FMovieSceneEntityImportParams& Params,
		UE::MovieScene::FImportedEntity* OutImportedEntity) override;

	UPROPERTY(SubSequence)
	TObjectPtr<UMovieSceneSequence> SubSequence;
	// Frames of the sub-sequence before its playback start that the section begins at.
	UPROPERTY(StartFrameOffset)
	int32 StartFrameOffset = 0;
	UPROPERTY(TimeScale)
	double TimeScale = 1.0;
};

// The classes the reflected members above name: their registration needs them complete by
// the end of any file that includes this one, and including them last keeps include cycles harmless.
#include "MovieSceneSequence.h"
