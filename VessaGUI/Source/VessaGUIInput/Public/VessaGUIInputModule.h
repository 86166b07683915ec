#pragma once
// The UI input module: event systems, input users, input modules and raycasters, the
// event-system actors, the viewport client and the navigation scopes.
#include "CoreTypes.h"
#include "HAL/IConsoleManager.h"
#include "Modules/ModuleInterface.h"

class FVessaGUIInputModule : public IModuleInterface
{
public:
	void StartupModule() override;
	void ShutdownModule() override;
};

// At or above this many traced world-space root canvases the cheap per-canvas tests go to the
// task graph's workers; 0 keeps everything on the game thread.
extern TAutoConsoleVariable<int32> CVarVessaUIParallelRaycastMinCanvases;
