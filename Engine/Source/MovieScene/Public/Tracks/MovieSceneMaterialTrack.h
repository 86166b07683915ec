#pragma once
// The base of tracks that animate the parameters of one material of their binding's objects.
// Which material, and how it becomes a dynamic instance the parameters can be written into, is
// the derived track's (and its systems') to say.
#include "CoreMinimal.h"
#include "MovieSceneTrack.h"
#include "Sections/MovieSceneParameterSection.h"

class UMovieSceneMaterialTrack : public UMovieSceneSectionListTrack
{
	UCLASS_BODY(UMovieSceneMaterialTrack, UMovieSceneSectionListTrack, MovieScene, CLASS_Abstract)

public:
	bool SupportsType(TSubclassOf<UMovieSceneSection> SectionClass) const override;
	UMovieSceneSection* CreateNewSection() override;

	// Keys go into the first section; a track without one gets a new section over all time.
	void AddScalarParameterKey(FName ParameterName, FFrameNumber Time, float Value);
	void AddColorParameterKey(FName ParameterName, FFrameNumber Time, const FLinearColor& Value);

private:
	UMovieSceneParameterSection* FirstParameterSection();
};
