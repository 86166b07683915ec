#pragma once
// The UI sequence track: nests a UI sequence on one binding of another sequence, so that the
// nested sequence's root binding stands for whatever the parent binding stands for. The
// re-targeting is the UI sequence system's, over the "VessaUI Sequence" component.
#include "CoreMinimal.h"
#include "EntitySystem/MovieSceneEntitySystemLinker.h"
#include "Tracks/MovieSceneSubTrack.h"

namespace VessaUI
{
// The root binding of a nested UI sequence and the nested sequence's ID.
struct FUISequenceRootOperand
{
	FGuid RootBindingGuid;
	FMovieSceneSequenceID SequenceID;
};
// "VessaUI Sequence", made once per process and copied to child entities.
VESSAGUI_API UE::MovieScene::TComponentTypeID<FUISequenceRootOperand> GetUISequenceComponent();
}

class UVessaUISequenceSection : public UMovieSceneSubSection
{
	UCLASS_BODY(UVessaUISequenceSection, UMovieSceneSubSection, VessaGUI)

public:
	void ImportEntityImpl(UMovieSceneEntitySystemLinker* EntityLinker, const UE::MovieScene::FMovieSceneEntityImportParams& Params,
		UE::MovieScene::FImportedEntity* OutImportedEntity) override;
};

class UVessaUISequenceTrack : public UMovieSceneSubTrack
{
	UCLASS_BODY(UVessaUISequenceTrack, UMovieSceneSubTrack, VessaGUI)

public:
	bool SupportsType(TSubclassOf<UMovieSceneSection> SectionClass) const override { return SectionClass.Get() == UVessaUISequenceSection::StaticClass(); }
	UMovieSceneSection* CreateNewSection() override;
};

class UVessaUISequenceSystem : public UMovieSceneEntitySystem
{
	UCLASS_BODY(UVessaUISequenceSystem, UMovieSceneEntitySystem, VessaGUI)

public:
	UVessaUISequenceSystem();
	void OnRun() override;
};

// The classes the reflected members above name: their registration needs them complete by
// the end of any file that includes this one, and including them last keeps include cycles harmless.
#include "MovieSceneSequence.h"
