/*
 * Hooks string keys into the sequence's playback. The section keeps its keys in one string channel
 * and hands that channel's times out as its trigger times, with Trigger as the override run for a
 * hook. The track holds the sections and accepts this one section class.
 */
#pragma once
// The animation event track: keys carrying event names; playing across a key broadcasts its
// name to the widget's animation component and its user widget.
#include "CoreMinimal.h"
#include "Channels/MovieSceneStringChannel.h"
#include "MovieSceneTrack.h"
#include "Sections/MovieSceneHookSection.h"

class UVessaUIAnimEventSection : public UMovieSceneHookSection
{
	UCLASS_BODY(UVessaUIAnimEventSection, UMovieSceneHookSection, VessaGUI)

public:
	UVessaUIAnimEventSection();

	EMovieSceneChannelProxyType CacheChannelProxy() override;
	void Trigger(const TSharedRef<const UE::MovieScene::FSharedPlaybackState>& State, const UE::MovieScene::FEvaluationHookParams& Params) const override;
	TArray<FFrameNumber> GetTriggerTimes() const override { return EventChannel.GetTimes(); }

	UPROPERTY(EventChannel)
	FMovieSceneStringChannel EventChannel;
};

class UVessaUIAnimEventTrack : public UMovieSceneNameableTrack
{
	UCLASS_BODY(UVessaUIAnimEventTrack, UMovieSceneNameableTrack, VessaGUI)

public:
	// Compares for the exact class, so a class derived from the event section is refused too.
	bool SupportsType(TSubclassOf<UMovieSceneSection> SectionClass) const override { return SectionClass.Get() == UVessaUIAnimEventSection::StaticClass(); }
	UMovieSceneSection* CreateNewSection() override;
	const TArray<UMovieSceneSection*> GetAllSections() const override;
	// Adding a section that is already in the list changes nothing.
	void AddSection(UMovieSceneSection& Section) override { Sections.AddUnique(&Section); }
	void RemoveSection(UMovieSceneSection& Section) override { Sections.Remove(&Section); }

	UPROPERTY(Sections, CPF_Instanced)
	TArray<TObjectPtr<UMovieSceneSection>> Sections;
};
