#pragma once
// An actor that plays a level sequence in its world through its own sequence player.
#include "CoreMinimal.h"
#include "GameFramework/Actor.h"
#include "LevelSequence.h"
#include "LevelSequencePlayer.h"
#include "MovieSceneSequencePlaybackSettings.h"

class ALevelSequenceActor : public AActor
{
	UCLASS_BODY(ALevelSequenceActor, AActor, MovieScene)

public:
	ALevelSequenceActor();

	ULevelSequencePlayer* GetSequencePlayer() const { return SequencePlayer; }
	ULevelSequence* GetSequence() const { return LevelSequenceAsset; }
	// Takes the sequence and readies the player for it (when the actor is in a world).
	void SetSequence(ULevelSequence* InSequence);
	// The player takes the sequence and the playback settings and ticks with the world.
	void InitializePlayer();
	void PostInitializeComponents() override;

	UPROPERTY(PlaybackSettings)
	FMovieSceneSequencePlaybackSettings PlaybackSettings;
	UPROPERTY(SequencePlayer, CPF_Transient)
	TObjectPtr<ULevelSequencePlayer> SequencePlayer;
	UPROPERTY(LevelSequenceAsset)
	TObjectPtr<ULevelSequence> LevelSequenceAsset;
};
