#pragma once
// A point of view placed in the world: the camera looks along its component's forward axis from
// the component's location. How wide it sees is the viewing player's projection.
#include "CoreMinimal.h"
#include "Camera/CameraTypes.h"
#include "Components/SceneComponent.h"

class UCameraComponent : public USceneComponent
{
	UCLASS_BODY(UCameraComponent, USceneComponent, Engine)
};
