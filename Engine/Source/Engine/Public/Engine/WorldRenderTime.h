#pragma once
// When each world was last drawn, in that world's own time: whatever draws a world's view
// notes it, and work that only matters while a world is seen (hosts that paint into textures)
// reads it. A world never drawn answers a time of 0.
#include "CoreMinimal.h"

class UWorld;

ENGINE_API void NoteWorldRendered(const UWorld* World);
ENGINE_API double GetWorldLastRenderTime(const UWorld* World);
