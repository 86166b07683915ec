#pragma once
// What the renderer, the visuals and the interaction components read of a canvas's camera.
// The renderer keeps this interface beside a weak reference to its canvas and reads the canvas
// through nothing else, so it never needs the canvas's own headers.
#include "CoreMinimal.h"

class IVessaCanvasViewProvider
{
public:
	virtual ~IVessaCanvasViewProvider() = default;
	virtual FVector GetViewLocation() = 0;
	virtual FRotator GetViewRotation() = 0;
	virtual FMatrix GetProjectionMatrix() = 0;
	// The canvas wants a depth buffer during its screen-space pass.
	virtual bool IsViewDepthTestEnabled() = 0;
	// The fraction of the viewport's resolution the screen-space pass may render at.
	virtual float GetViewRenderScale() = 0;
	// The controller id of the local player whose viewport region the canvas draws into, or -1
	// when the canvas covers the whole viewport.
	virtual int32 GetViewportControllerId() = 0;
};
