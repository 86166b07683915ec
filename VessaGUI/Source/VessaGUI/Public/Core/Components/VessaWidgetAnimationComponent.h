#pragma once
// The widget animation player. Behaviour components find the nearest one through
// GetAnimationPlayer; the players' playback belongs to the animation system.
#include "CoreMinimal.h"
#include "Core/VessaUIBehaviour.h"

class UVessaWidgetAnimationComponent : public UVessaUIBehaviour
{
	UCLASS_BODY(UVessaWidgetAnimationComponent, UVessaUIBehaviour, VessaGUI)
};
