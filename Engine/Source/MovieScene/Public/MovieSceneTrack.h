#pragma once
// A track: the sections that animate one aspect of a binding (or of the whole scene).
#include "CoreMinimal.h"
#include "MovieSceneSection.h"

class UMovieSceneTrack : public UObject
{
	UCLASS_BODY(UMovieSceneTrack, UObject, MovieScene, CLASS_Abstract)

public:
	virtual const TArray<UMovieSceneSection*> GetAllSections() const { return TArray<UMovieSceneSection*>(); }
	virtual bool SupportsType(TSubclassOf<UMovieSceneSection> SectionClass) const { (void)SectionClass; return false; }
	virtual UMovieSceneSection* CreateNewSection() { return nullptr; }
	virtual void AddSection(UMovieSceneSection& Section) { (void)Section; }
	virtual void RemoveSection(UMovieSceneSection& Section) { (void)Section; }
	virtual FName GetTrackName() const { return GetFName(); }
	bool IsEvalDisabled() const { return bIsEvalDisabled; }
	void SetEvalDisabled(bool bDisabled) { bIsEvalDisabled = bDisabled; }

	UPROPERTY(bIsEvalDisabled)
	bool bIsEvalDisabled = false;
};

// A track with a list of sections of its own, the common case.
class UMovieSceneSectionListTrack : public UMovieSceneTrack
{
	UCLASS_BODY(UMovieSceneSectionListTrack, UMovieSceneTrack, MovieScene, CLASS_Abstract)

public:
	const TArray<UMovieSceneSection*> GetAllSections() const override;
	void AddSection(UMovieSceneSection& Section) override { Sections.AddUnique(&Section); }
	void RemoveSection(UMovieSceneSection& Section) override { Sections.Remove(&Section); }
	// A new section of the track's kind, added to the track.
	UMovieSceneSection* AddNewSection()
	{
		UMovieSceneSection* Section = CreateNewSection();
		if (Section)
		{
			AddSection(*Section);
		}
		return Section;
	}

	UPROPERTY(Sections, CPF_Instanced)
	TArray<TObjectPtr<UMovieSceneSection>> Sections;
};

// A track the user may give a display name of its own.
class UMovieSceneNameableTrack : public UMovieSceneTrack
{
	UCLASS_BODY(UMovieSceneNameableTrack, UMovieSceneTrack, MovieScene, CLASS_Abstract)

public:
	UPROPERTY(DisplayName)
	FText DisplayName;
};
