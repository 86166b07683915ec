#pragma once
// A track of sub-sequence sections.
#include "CoreMinimal.h"
#include "MovieSceneTrack.h"
#include "Sections/MovieSceneSubSection.h"

class UMovieSceneSubTrack : public UMovieSceneSectionListTrack
{
	UCLASS_BODY(UMovieSceneSubTrack, UMovieSceneSectionListTrack, MovieScene)

public:
	bool SupportsType(TSubclassOf<UMovieSceneSection> SectionClass) const override
	{
		return SectionClass.Get() && SectionClass.Get()->IsChildOf(UMovieSceneSubSection::StaticClass());
	}
	UMovieSceneSection* CreateNewSection() override { return NewObject<UMovieSceneSubSection>(this, NAME_None, RF_Transactional); }
	// A sub-section playing Sequence from StartFrame for Duration frames.
	UMovieSceneSubSection* AddSequence(UMovieSceneSequence* Sequence, FFrameNumber StartFrame, int32 Duration);
};

// The classes the reflected members above name: their registration needs them complete by
// the end of any file that includes this one, and including them last keeps include cycles harmless.
#include "MovieSceneSequence.h"
