#pragma once
// The types the widget animation component, its players and the user widget share: play
// modes, events and the per-animation bindings. The handle of one played instance comes with
// the player (VessaWidgetAnimationPlayer.h).
#include "CoreMinimal.h"
#include "UObject/Object.h"
#include "UObject/ScriptDelegates.h"

#include "MovieSceneSequence.h"

UENUM(EVessaUIAnimationPlayMode, uint8, VessaGUI, Forward = 0, Reverse = 1)
UENUM(EVessaUIAnimationEvent, uint8, VessaGUI, Started = 0, Finished = 1)

DECLARE_DYNAMIC_MULTICAST_DELEGATE_OneParam(FVessaUIAnimationObjectEvent, UMovieSceneSequence*, Animation);
DECLARE_DYNAMIC_MULTICAST_DELEGATE_OneParam(FVessaUIAnimEventDelegate, FName, EventName);
DECLARE_DYNAMIC_DELEGATE(FVessaUIAnimationDynamicEvent);

struct FVessaUIAnimationEventBinding
{
	USTRUCT_BODY(FVessaUIAnimationEventBinding, VessaGUI)

	UPROPERTY(Animation)
	TObjectPtr<UMovieSceneSequence> Animation;
	UPROPERTY(Delegate)
	FVessaUIAnimationDynamicEvent Delegate;
	UPROPERTY(Event)
	EVessaUIAnimationEvent Event = EVessaUIAnimationEvent::Started;
};
