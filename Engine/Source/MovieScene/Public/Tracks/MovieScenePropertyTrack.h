/*
 * Stores which property a track animates and generates one concrete track class per value type.
 * SetPropertyNameAndPath fills the shared FMovieScenePropertyBinding, and the getters and
 * GetTrackName read it back. The classes made by the macro add no state of their own: they differ
 * in the section class they accept and create.
 */
#pragma once
// Tracks that animate one property of their binding's objects, named by the property's name
// and its path from the object (a top-level property has the same name and path).
#include "CoreMinimal.h"
#include "MovieSceneTrack.h"
#include "Sections/MovieScenePropertySections.h"

struct FMovieScenePropertyBinding
{
	USTRUCT_BODY(FMovieScenePropertyBinding, MovieScene)

	FMovieScenePropertyBinding() = default;
	FMovieScenePropertyBinding(FName InPropertyName, const FString& InPropertyPath)
		: PropertyName(InPropertyName), PropertyPath(FName(*InPropertyPath)) {}
	// Compares two names, not text: name "Level" with path "Level" is top level, while name "X"
	// with path "Offset.X" is not.
	bool IsTopLevel() const { return PropertyName == PropertyPath; }

	UPROPERTY(PropertyName)
	FName PropertyName;
	UPROPERTY(PropertyPath)
	FName PropertyPath;
};

class UMovieScenePropertyTrack : public UMovieSceneSectionListTrack
{
	UCLASS_BODY(UMovieScenePropertyTrack, UMovieSceneSectionListTrack, MovieScene, CLASS_Abstract)

public:
	void SetPropertyNameAndPath(FName InPropertyName, const FString& InPropertyPath)
	{
		PropertyBinding = FMovieScenePropertyBinding(InPropertyName, InPropertyPath);
	}
	const FMovieScenePropertyBinding& GetPropertyBinding() const { return PropertyBinding; }
	FName GetPropertyName() const { return PropertyBinding.PropertyName; }
	FName GetPropertyPath() const { return PropertyBinding.PropertyPath; }
	// The name alone, without the path, so tracks for "Offset.X" and "Scale.X" both answer "X".
	FName GetTrackName() const override { return PropertyBinding.PropertyName; }

	UPROPERTY(PropertyBinding)
	FMovieScenePropertyBinding PropertyBinding;
};

// SupportsType asks for exactly SectionClass, so a section class derived from it is refused. The
// new section has the track as its outer, and RF_Transactional lets undo record changes to it.
#define MOVIESCENE_PROPERTY_TRACK(TrackClass, SectionClass) \
	class TrackClass : public UMovieScenePropertyTrack \
	{ \
		UCLASS_BODY(TrackClass, UMovieScenePropertyTrack, MovieScene) \
\
	public: \
		bool SupportsType(TSubclassOf<UMovieSceneSection> Class) const override { return Class.Get() == SectionClass::StaticClass(); } \
		UMovieSceneSection* CreateNewSection() override \
		{ \
			return NewObject<SectionClass>(this, NAME_None, RF_Transactional); \
		} \
	};

MOVIESCENE_PROPERTY_TRACK(UMovieSceneFloatTrack, UMovieSceneFloatSection)
MOVIESCENE_PROPERTY_TRACK(UMovieSceneDoubleTrack, UMovieSceneDoubleSection)
MOVIESCENE_PROPERTY_TRACK(UMovieSceneBoolTrack, UMovieSceneBoolSection)
MOVIESCENE_PROPERTY_TRACK(UMovieSceneRotatorTrack, UMovieSceneRotatorSection)
MOVIESCENE_PROPERTY_TRACK(UMovieSceneDoubleVectorTrack, UMovieSceneDoubleVectorSection)
MOVIESCENE_PROPERTY_TRACK(UMovieSceneFloatVectorTrack, UMovieSceneFloatVectorSection)
MOVIESCENE_PROPERTY_TRACK(UMovieSceneColorTrack, UMovieSceneColorSection)

#undef MOVIESCENE_PROPERTY_TRACK
