/*
 * Creates the actor's sequence player and initialises it with the asset and playback settings,
 * then for ticking.
 */
#include "LevelSequenceActor.h"

#include "Engine/World.h"

ALevelSequenceActor::ALevelSequenceActor()
{
	if (!HasAnyFlags(RF_ClassDefaultObject))
	{
		SequencePlayer = CreateDefaultSubobject<ULevelSequencePlayer>(TEXT("AnimationPlayer"));
	}
}

void ALevelSequenceActor::SetSequence(ULevelSequence* InSequence)
{
	LevelSequenceAsset = InSequence;
	InitializePlayer();
}

void ALevelSequenceActor::InitializePlayer()
{
	// Arriving too early is harmless: SetSequence and PostInitializeComponents both come here, so
	// the later call completes the setup.
	if (!SequencePlayer || !LevelSequenceAsset || !GetWorld())
	{
		return;
	}
	SequencePlayer->Initialize(LevelSequenceAsset, PlaybackSettings);
	SequencePlayer->InitializeForTick(this);
}

void ALevelSequenceActor::PostInitializeComponents()
{
	Super::PostInitializeComponents();
	InitializePlayer();
}
