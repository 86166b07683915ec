#pragma once
// The UI input module: event systems, input users, input modules and raycasters.
#include "CoreTypes.h"
#include "HAL/IConsoleManager.h"
#include "Modules/ModuleInterface.h"

class FVessaGUIInputModule : public IModuleInterface
{
};

// At or above this many traced world-space root canvases the cheap per-canvas tests go to the
// task graph's workers; 0 keeps everything on the game thread.
extern TAutoConsoleVariable<int32> CVarVessaUIParallelRaycastMinCanvases;
