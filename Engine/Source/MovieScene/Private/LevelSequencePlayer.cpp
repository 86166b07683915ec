/*
 * Supplies the owning actor's world as playback context, or null without an owning actor.
 */
#include "LevelSequencePlayer.h"

#include "Engine/World.h"
#include "GameFramework/Actor.h"

UObject* ULevelSequencePlayer::GetPlaybackContext() const
{
	const AActor* Actor = GetTypedOuter<AActor>();
	return Actor ? static_cast<UObject*>(Actor->GetWorld()) : nullptr;
}
