#pragma once
// A section that chooses which material its objects draw: an object path channel keyed with
// material assets. Each section makes one entity carrying the channel; the engine evaluates it
// into the entity's object result, and the material systems of the track's kind put the chosen
// material on the bound objects. The track holding the section may add components of its own.
#include "CoreMinimal.h"
#include "Channels/MovieSceneObjectPathChannel.h"
#include "EntitySystem/MovieSceneEntitySystemTypes.h"
#include "MovieSceneSection.h"

class UMovieScenePrimitiveMaterialSection : public UMovieSceneSection, public IMovieSceneEntityProvider
{
	UCLASS_BODY(UMovieScenePrimitiveMaterialSection, UMovieSceneSection, MovieScene)

public:
	UMovieScenePrimitiveMaterialSection();

	EMovieSceneChannelProxyType CacheChannelProxy() override;
	void ImportEntityImpl(UMovieSceneEntitySystemLinker* EntityLinker, const UE::MovieScene::FMovieSceneEntityImportParams& Params,
		UE::MovieScene::FImportedEntity* OutImportedEntity) override;

	UPROPERTY(MaterialChannel)
	FMovieSceneObjectPathChannel MaterialChannel;
};
